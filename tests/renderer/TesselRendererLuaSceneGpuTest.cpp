// The shipped Lua test scenes in the whole renderer on lavapipe with validation: activated in the
// script configuration they fill the scene with moving instances frame after frame, an edited
// scene file runs again in the running renderer, and destroyed scenes leave no instance behind.
// The renderer host runs the rotating-meshes scene too. The system starts once per process;
// ctest runs each test on its own.

#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererScriptManager.h"
#include "TesselRendererSystem.h"
#include "TesselRendererSystemFrame.h"
#include "support/TesselProcessRun.h"
#include "support/TesselRendererDataDirectoryTest.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

using namespace Tessel::Renderer;
using Foundation::Name;
using Resources::MeshInstance;
using Resources::Ref;

namespace
{
constexpr float kSceneFrameTime = 1.0f / 30.0f;
constexpr const char* kBothScenesActive = R"({
  "scripts": [
    {"fileName": "test_scenes/rotating_meshes.lua", "active": true},
    {"fileName": "test_scenes/swarm.lua", "active": true}
  ]
})";

size_t liveMeshInstancesNamed(const char* p_Name)
{
  size_t count = 0u;
  for (const Ref ref : MeshInstance::ms_ActiveRefs)
    if (SOA_RES(MeshInstance, name, ref) == Name(p_Name).m_Hash)
      ++count;
  return count;
}

class LuaSceneGpuTest : public Testing::RendererDataDirectoryTest
{
protected:
  LuaSceneGpuTest() : RendererDataDirectoryTest("tessel-lua-scenes", "simple") {}
};

TEST_F(LuaSceneGpuTest, ActivatedScenesMoveTheirMeshesRunAgainWhenEditedAndAreDestroyedCleanly)
{
  Testing::LogCapture log;
  m_Directory.writeFile("config/default.script_config.json", kBothScenesActive);
  if (!startRenderer())
    GTEST_SKIP() << "no Vulkan device";
  ASSERT_EQ(log.count("Exception occurred while executing script"), 0u);
  EXPECT_EQ(liveMeshInstancesNamed("RotatingMeshes"), 256u);
  EXPECT_EQ(liveMeshInstancesNamed("Swarm"), 128u);
  const Ref ringInstance = MeshInstance::findByName(Name("RotatingMeshes"));
  const Ref swarmInstance = MeshInstance::findByName(Name("Swarm"));
  ASSERT_TRUE(ringInstance.isValid());
  ASSERT_TRUE(swarmInstance.isValid());
  EXPECT_TRUE(MeshInstance::areInternalResourcesCreated(ringInstance));
  EXPECT_EQ(SOA_RES(MeshInstance, meshRef, ringInstance), Resources::Mesh::findByName(Name("octahedron")))
      << "the scenes draw the mesh loaded from assets/meshes/octahedron.obj";

  // Every frame's ticks move both scenes; the frame turns the placements into world matrices.
  std::vector<glm::vec3> ringPath;
  std::vector<glm::vec3> swarmPath;
  for (int frame = 0; frame < 4; ++frame)
  {
    System::renderFrame(kSceneFrameTime, 1.0f);
    ringPath.push_back(glm::vec3(SOA_RES(MeshInstance, worldMatrix, ringInstance)[3]));
    swarmPath.push_back(glm::vec3(SOA_RES(MeshInstance, worldMatrix, swarmInstance)[3]));
  }
  for (size_t frame = 1u; frame < ringPath.size(); ++frame)
  {
    EXPECT_GT(glm::length(ringPath[frame] - ringPath[frame - 1u]), 1e-3f) << "frame " << frame;
    EXPECT_GT(glm::length(swarmPath[frame] - swarmPath[frame - 1u]), 1e-3f) << "frame " << frame;
  }
  EXPECT_EQ(log.count("Failed executing script"), 0u);

  // Saving the scene file again runs it again: its ring is rebuilt with the new count, and the
  // old instances leave through the frame's destruction.
  {
    std::ofstream script("assets/scripts/test_scenes/rotating_meshes.lua", std::ios::binary | std::ios::trunc);
    script << "rotatingMeshes = rotatingMeshes or RotatingMeshes.new()\n"
              "rotatingMeshes:init(Name.new('octahedron'), 16, Vec3.new(100.0), Vec3.new(0.5), 300.0, false)\n"
              "function tick(deltaTime) rotatingMeshes:update(deltaTime) end\n";
  }
  // The script's reload comes when the renderer's file watch sees it, on its own thread: frames
  // run until it has (CTest's TIMEOUT bounds a reload that never comes).
  while (liveMeshInstancesNamed("RotatingMeshes") != 16u)
  {
    System::renderFrame(kSceneFrameTime, 1.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(liveMeshInstancesNamed("RotatingMeshes"), 16u);
  EXPECT_EQ(liveMeshInstancesNamed("Swarm"), 128u);
  EXPECT_FALSE(MeshInstance::isAlive(ringInstance));

  // A failing tick is reported and the frame goes on with the other scripts.
  ASSERT_TRUE(ScriptManager::Internal::runString(ScriptManager::Internal::g_LuaState,
                                                 "swarm = nil", "test"));
  // The edited ring only spins: its instances turn about +Y from frame to frame.
  const Ref editedRing = MeshInstance::findByName(Name("RotatingMeshes"));
  const glm::quat ringBefore = SOA_RES(MeshInstance, descOrientation, editedRing);
  System::renderFrame(kSceneFrameTime, 1.0f);
  System::renderFrame(kSceneFrameTime, 1.0f);
  EXPECT_EQ(log.count("Failed executing script"), 2u);
  EXPECT_LT(std::abs(glm::dot(SOA_RES(MeshInstance, descOrientation, editedRing), ringBefore)), 1.0f - 1e-6f);

  // Collecting the dropped swarm and destroying the ring release every scene instance.
  ASSERT_TRUE(ScriptManager::Internal::runString(ScriptManager::Internal::g_LuaState,
                                                 "collectgarbage() collectgarbage() rotatingMeshes:destroy()", "test"));
  for (int frame = 0; frame < 3; ++frame)
    System::renderFrame(kSceneFrameTime, 1.0f);
  EXPECT_EQ(liveMeshInstancesNamed("RotatingMeshes"), 0u);
  EXPECT_EQ(liveMeshInstancesNamed("Swarm"), 0u);
  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
  EXPECT_EQ(log.count("ASSERT HIT"), 0u);
  System::shutdown();
  EXPECT_EQ(ScriptManager::Internal::g_LuaState, nullptr);
}

// The renderer host headless on the working directory (a copy of data/), reporting the live
// resources every 5 frames; killed after 300 s (a slow machine is not a hang). The checks read
// the reports and the log, not the pictures: the frames are drawn at 320 x 180 instead of the
// shipped settings' 1920 x 1080.
Tessel::Testing::ProcessRun runHostReportingResources()
{
  return Tessel::Testing::runProcess("TESSEL_HEADLESS=1 '" TESSEL_RENDERER_HOST
                                     "' --headless --size 320x180 --frames 10 --report-every 5 --data . 2>&1");
}

// The MeshInstance count of the last report line (not the StaticMeshInstance count beside it); -1
// without one.
long lastReportedMeshInstanceCount(const std::string& p_Output)
{
  long count = -1;
  const std::regex pattern("\\bMeshInstance=([0-9]+)");
  for (std::sregex_iterator it(p_Output.begin(), p_Output.end(), pattern), end; it != end; ++it)
    count = std::stol((*it)[1].str());
  return count;
}

TEST(LuaSceneHostGpuTest, TheHostRunsTheRotatingMeshesSceneOnceItIsActive)
{
  if (!std::filesystem::exists("/usr/share/vulkan/icd.d/lvp_icd.json") && getenv("VK_ICD_FILENAMES") == nullptr)
    GTEST_SKIP() << "no Vulkan device";
  // Shipped inactive: the host's scene alone.
  const Tessel::Testing::ProcessRun inactive = runHostReportingResources();
  ASSERT_EQ(inactive.status, 0) << inactive.output.substr(0u, 6000u);
  const long sceneInstances = lastReportedMeshInstanceCount(inactive.output);

  std::ofstream("config/default.script_config.json", std::ios::binary | std::ios::trunc)
      << R"({"scripts": [{"fileName": "test_scenes/rotating_meshes.lua", "active": true}]})";
  const Tessel::Testing::ProcessRun active = runHostReportingResources();
  EXPECT_EQ(active.status, 0) << active.output.substr(0u, 6000u);
  EXPECT_EQ(lastReportedMeshInstanceCount(active.output), (sceneInstances < 0 ? 0 : sceneInstances) + 256)
      << active.output.substr(0u, 6000u);
  for (const char* failure : {"ASSERT HIT", "Exception occurred while executing script", "Failed executing script",
                              "Error/warning occured while loading obj file"})
    EXPECT_EQ(active.output.find(failure), std::string::npos) << failure;
}
} // namespace
