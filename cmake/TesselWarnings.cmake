# Warnings for our own targets; third-party headers come in as SYSTEM includes.
add_library(tessel_warnings INTERFACE)
target_compile_options(tessel_warnings INTERFACE -Wall -Wextra -Wno-unused-parameter)
# Assertion reports name sources relative to the tree (renderer/include/TesselRendererMemory.h).
add_compile_options(-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)
