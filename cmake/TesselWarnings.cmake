# Warnings for our own targets; third-party headers come in as SYSTEM includes.
add_library(tessel_warnings INTERFACE)
target_compile_options(tessel_warnings INTERFACE -Wall -Wextra -Wno-unused-parameter)
# Assertion reports name sources relative to the tree (renderer/include/TesselRendererMemory.h).
add_compile_options(-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)
# In a unity build each source is an included file of its batch, so GCC takes a test's
# fixture in an anonymous namespace for a header's type and warns that a derived type "uses
# the anonymous namespace"; compiled alone the same source gives no such warning.
if(TESSEL_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(tessel_warnings INTERFACE -Wno-subobject-linkage)
endif()
# rapidjson's iterators declare == and != as members of a template that C++20 also tries with
# the arguments reversed; clang warns at each comparison in our sources, which are sound.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  target_compile_options(tessel_warnings INTERFACE -Wno-ambiguous-reversed-operator)
endif()
