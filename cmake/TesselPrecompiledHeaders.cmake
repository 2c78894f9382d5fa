# Precompiled headers: the standard library, glm and engine headers nearly every source of the
# engine core and the game module parses are compiled once per target instead of once per source
# (the game module compiles its sources one at a time). The headers are named as the sources name
# them, so the paths that assertion reports give for them stay what they are without them.
# ccache caches the sources compiled against them when its sloppiness admits precompiled headers
# (tools/build.sh and tools/fuzz.sh set it); GCC also needs -fpch-preprocess, Clang the
# precompiled header without its time stamp.
option(TESSEL_PRECOMPILED_HEADERS "Compile the widely included headers once per target" ON)

set(TESSEL_ENGINE_PRECOMPILED_HEADERS
  <algorithm> <cmath> <cstdint> <cstring> <functional> <map> <memory> <string> <unordered_map> <vector>
  <glm/glm.hpp> <glm/gtc/quaternion.hpp>
  [["TesselCoreGameObject.h"]] [["TesselCoreProperty.h"]] [["TesselCoreLog.h"]] [["TesselCoreCombat.h"]]
  [["TesselCoreLevel.h"]] [["TesselCoreApplication.h"]] [["TesselCoreComponentType.h"]] [["TesselCoreFixedArray.h"]]
  [["TesselCoreSerializer.h"]] [["TesselCoreSkeletalAnimationSystem.h"]] [["TesselCoreNodeComponent.h"]]
  [["TesselCoreAISkillSelector.h"]] [["TesselCoreActorControllerComponent.h"]] [["TesselCoreItem.h"]]
  [["TesselCoreCharacterStatsComponent.h"]] [["TesselCoreGameState.h"]])

# The game module's sources parse the engine's component, input, sound, quest and UI headers and
# the game's own application module, gameplay and main game states nearly as often as those of
# the list above: one in three or more of them includes each, so all but a few batches do.
set(TESSEL_GAME_PRECOMPILED_HEADERS ${TESSEL_ENGINE_PRECOMPILED_HEADERS}
  [["TesselCoreCombatGearComponent.h"]] [["TesselCoreGenericDataComponent.h"]] [["TesselCoreInventoryComponent.h"]]
  [["TesselCoreCharacterControllerComponent.h"]] [["TesselCoreInteractionComponent.h"]] [["TesselCoreAIComponent.h"]]
  [["TesselCoreCameraControllerComponent.h"]] [["TesselCorePlayerActionComponent.h"]]
  [["TesselCoreInfluenceNodeControllerComponent.h"]] [["TesselUI3DShape.h"]] [["TesselCoreSoundSystem.h"]]
  [["TesselCoreSkillManager.h"]] [["TesselCoreQuest.h"]] [["TesselCoreInputSystem.h"]] [["TesselUISystem.h"]]
  [["TesselCoreConversation.h"]]
  [["VTImplantItemData.h"]] [["VTCombatHelper.h"]] [["VTHintComponents.h"]] [["VTHardCodedGameplay.h"]]
  [["VTApplicationModule.h"]] [["VTNextMainGameState.h"]] [["VTMainGameState.h"]] [["VTHUD3D.h"]]
  [["VTOnlinePlayerMessages.h"]])

# tessel_precompile_engine_headers(<target>): a target of the engine core, which compiles its own.
function(tessel_precompile_engine_headers target)
  tessel_share_precompiled_headers(${target} ${target} ${TESSEL_ENGINE_PRECOMPILED_HEADERS})
endfunction()

# tessel_precompile_game_headers(<target>): a target of the game module, which compiles its own.
function(tessel_precompile_game_headers target)
  tessel_share_precompiled_headers(${target} ${target} ${TESSEL_GAME_PRECOMPILED_HEADERS})
endfunction()

# tessel_share_precompiled_headers(<target> <host> <headers>...): the host compiles the headers
# once and every other target given the same host reuses its precompiled header, which holds
# while they all take the host's compile flags and definitions (a mismatch is reported by
# -Winvalid-pch and the headers are then parsed as text).
function(tessel_share_precompiled_headers target host)
  if(NOT TESSEL_PRECOMPILED_HEADERS)
    return()
  endif()
  if(target STREQUAL host)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  else()
    target_precompile_headers(${target} REUSE_FROM ${host})
  endif()
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fpch-preprocess>
    "$<$<CXX_COMPILER_ID:Clang>:SHELL:-Xclang -fno-pch-timestamp>")
endfunction()

# The test programs' own sources all parse GoogleTest and much of the standard library and glm:
# the tests' entry (tessel_test_main) compiles them once for every test program, all of which
# take the same compile flags (tests/CMakeLists.txt sets the tree's level in one place).
set(TESSEL_TEST_PRECOMPILED_HEADERS
  <gtest/gtest.h>
  <algorithm> <array> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem> <fstream> <functional> <map>
  <memory> <optional> <set> <sstream> <string> <string_view> <unordered_map> <utility> <vector>
  <glm/glm.hpp> <glm/gtc/matrix_transform.hpp> <glm/gtc/quaternion.hpp>)

# The test programs that link the engine core, and those that link the game module, parse the
# same engine and game headers as the sources of those libraries besides the tests' own: each
# kind has a precompiled header of its own, made once for all its programs (tests/CMakeLists.txt).
set(TESSEL_ENGINE_TEST_PRECOMPILED_HEADERS ${TESSEL_TEST_PRECOMPILED_HEADERS} ${TESSEL_ENGINE_PRECOMPILED_HEADERS})
list(REMOVE_DUPLICATES TESSEL_ENGINE_TEST_PRECOMPILED_HEADERS)
set(TESSEL_GAME_TEST_PRECOMPILED_HEADERS ${TESSEL_TEST_PRECOMPILED_HEADERS} ${TESSEL_GAME_PRECOMPILED_HEADERS})
list(REMOVE_DUPLICATES TESSEL_GAME_TEST_PRECOMPILED_HEADERS)

# The benchmark programs are one source each, and each parses Google Benchmark, much of the
# standard library and glm: one of them compiles these once at the release flags every
# benchmark keeps (bench/CMakeLists.txt).
set(TESSEL_BENCH_PRECOMPILED_HEADERS
  <benchmark/benchmark.h>
  <algorithm> <atomic> <chrono> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem> <functional> <memory>
  <string> <thread> <vector>
  <glm/glm.hpp> <glm/gtc/quaternion.hpp>)

# The renderer library: every one of its batches parses the foundation's allocators, containers,
# log, profiler, task scheduler and JSON helpers (and rapidjson through them), and all but the
# foundation's own parse the Vulkan headers and glm. Only the foundation's headers are named, so
# the foundation's sources meet nothing of the renderer above them.
set(TESSEL_RENDERER_PRECOMPILED_HEADERS
  <algorithm> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <functional> <memory> <mutex> <string>
  <unordered_map> <vector>
  <vulkan/vulkan.h> <glm/glm.hpp> <glm/gtc/quaternion.hpp>
  [["TesselRendererLogging.h"]] [["TesselRendererProfiler.h"]] [["TesselRendererFoundationJSONHelper.h"]]
  [["TesselRendererMemory.h"]] [["TesselRendererTaskScheduler.h"]] [["TesselRendererFoundationContainers.h"]]
  [["TesselRendererFoundationName.h"]])
