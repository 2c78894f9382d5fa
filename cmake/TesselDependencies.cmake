# Every dependency comes from Debian's packages (tools/setup.sh installs them).
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(Vulkan REQUIRED)
find_package(SDL2 REQUIRED)
find_package(RapidJSON REQUIRED)
find_package(glm REQUIRED)
pkg_check_modules(LZ4 REQUIRED IMPORTED_TARGET liblz4)

if(TESSEL_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(TESSEL_BUILD_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()

# stb ships as headers (libstb-dev), with the implementations compiled once in our library.
find_path(STB_INCLUDE_DIR stb_sprintf.h PATH_SUFFIXES stb REQUIRED)
pkg_check_modules(MICROPROFILE REQUIRED IMPORTED_TARGET microprofile)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
# Lua 5.3: the engine's scripting environment and the renderer's scripts.
pkg_check_modules(LUA REQUIRED IMPORTED_TARGET lua5.3)
