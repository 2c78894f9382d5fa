if(TESSEL_SANITIZE STREQUAL "address")
  # Debian builds glslang without run-time type information, so UBSan's vptr checks on its
  # classes would need type_info objects that do not exist.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize=vptr -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # Its programs are started hundreds of times by the unit tests, each for a few tenths of a
  # second: linked at a fixed address, a start has no relocations to apply, which in a
  # position-independent program write to about 30 MB of the 100 a short test process touches.
  add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options(-fsanitize-ignorelist=${CMAKE_CURRENT_LIST_DIR}/TesselSanitizerIgnore.txt)
  endif()
elseif(TESSEL_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT TESSEL_SANITIZE STREQUAL "")
  message(FATAL_ERROR "TESSEL_SANITIZE must be empty, 'address' or 'thread'")
endif()
