// The depth pyramid, depth downsampling and picking passes of the shipped configuration in the
// whole renderer on lavapipe with validation: every pyramid level is the farthest-depth reduction
// of the level below, the picking queries find the meshes under positions and rectangles and
// refuse freed draw commands, the identifier image keeps its layouts over many frames, and a
// reload gives back everything the passes made. The system starts once per process; ctest runs
// each test on its own.

#include "TesselRendererDefaultScene.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererRenderPassData.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererResourceTypeRegistry.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesCamera.h"
#include "TesselRendererResourcesComputeCommand.h"
#include "TesselRendererResourcesDrawCommand.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererResourcesStaticMeshInstance.h"
#include "TesselRendererBufferPoolManager.h"
#include "TesselRendererSettings.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererSystem.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererSystemReload.h"
#include "TesselRendererSystemRenderProcess.h"
#include "TesselRendererSystemVulkan.h"
#include "renderpasses/TesselRendererRenderPassModules.h"
#include "renderpasses/TesselRendererRenderPassPerPixelPicking.h"
#include "support/TesselRendererGpuTimingEntries.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererSystemImageReadback.h"
#include "support/TesselRendererDataDirectoryTest.h"
#include "support/TesselRendererTestCamera.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

using namespace Tessel::Renderer;
using Foundation::Name;
using Resources::Ref;
using Testing::LogCapture;

namespace
{
constexpr float kHiZTestFrameTime = 1.0f / 60.0f;
constexpr uint32_t kHiZTestWidth = 320u;
constexpr uint32_t kHiZTestHeight = 180u;
using HiZTestPool = RenderPasses::PassPool<RenderPasses::GenerateHiZData>;
using PickingTestPool = RenderPasses::PassPool<RenderPasses::PerPixelPickingData>;
using ComputeTestPool = RenderPasses::PassPool<RenderPasses::GenericFullscreenComputeData>;

// A depth image as floats, one level of one layer.
struct HiZTestDepthLevel
{
  uint32_t width = 0u;
  uint32_t height = 0u;
  std::vector<float> texels;

  float at(uint32_t p_X, uint32_t p_Y) const { return texels[size_t(p_Y) * width + p_X]; }
};

HiZTestDepthLevel readHiZTestDepthLevel(Ref p_Image, VkImageAspectFlags p_Aspect, uint32_t p_Level, VkImageLayout p_Layout)
{
  const std::vector<uint8_t> bytes = Testing::readSystemImageLevel(p_Image, p_Aspect, 0u, p_Level, p_Layout, sizeof(float));
  const glm::uvec3 size = SOA_RES(Resources::Image, descDimensions, p_Image);
  HiZTestDepthLevel level;
  level.width = std::max(size.x >> p_Level, 1u);
  level.height = std::max(size.y >> p_Level, 1u);
  level.texels.resize(bytes.size() / sizeof(float));
  memcpy(level.texels.data(), bytes.data(), level.texels.size() * sizeof(float));
  EXPECT_EQ(level.texels.size(), size_t(level.width) * level.height);
  return level;
}

// The source texels [first, last] a target texel covers along one axis: at most four, so that
// odd sizes lose nothing (the rule the pyramid programs follow).
void hizTestSourceSpan(uint32_t p_Texel, uint32_t p_Source, uint32_t p_Target, uint32_t& p_First, uint32_t& p_Last)
{
  const uint32_t first = std::min(p_Texel * p_Source / p_Target, p_Source - 1u);
  const uint32_t end = ((p_Texel + 1u) * p_Source + p_Target - 1u) / p_Target;
  p_First = first;
  p_Last = std::min(std::clamp(end, first + 1u, first + 4u) - 1u, p_Source - 1u);
}

// The number of texels of p_Target that differ from the farthest (smallest, the depth being
// reversed) depth of the p_Source texels they cover.
uint32_t countWrongHiZReductions(const HiZTestDepthLevel& p_Source, const HiZTestDepthLevel& p_Target)
{
  uint32_t wrong = 0u;
  for (uint32_t y = 0u; y < p_Target.height; ++y)
    for (uint32_t x = 0u; x < p_Target.width; ++x)
    {
      uint32_t firstX, lastX, firstY, lastY;
      hizTestSourceSpan(x, p_Source.width, p_Target.width, firstX, lastX);
      hizTestSourceSpan(y, p_Source.height, p_Target.height, firstY, lastY);
      float farthest = p_Source.at(firstX, firstY);
      for (uint32_t sy = firstY; sy <= lastY; ++sy)
        for (uint32_t sx = firstX; sx <= lastX; ++sx)
          farthest = std::min(farthest, p_Source.at(sx, sy));
      wrong += p_Target.at(x, y) == farthest ? 0u : 1u;
    }
  return wrong;
}

bool holdsDifferentHiZDepths(const HiZTestDepthLevel& p_Level)
{
  const auto range = std::minmax_element(p_Level.texels.begin(), p_Level.texels.end());
  return range.first != range.second && *range.first != *range.second;
}

class HiZPickingPassesGpuTest : public Testing::RendererDataDirectoryTest
{
protected:
  HiZPickingPassesGpuTest() : RendererDataDirectoryTest("tessel-hiz-picking", "simple") {}

  static void renderFrames(uint32_t p_Count)
  {
    for (uint32_t frame = 0u; frame < p_Count; ++frame)
      System::renderFrame(kHiZTestFrameTime, 1.0f);
  }

  // The camera "ActiveCamera" at p_Position looking down -Z.
  static void makeCamera(const glm::vec3& p_Position)
  {
    Testing::createTestCamera("ActiveCamera", p_Position, glm::vec3(0.0f, 0.0f, -1.0f), float(kHiZTestWidth) / float(kHiZTestHeight));
  }

  static Ref makeCube(const char* p_Name, const glm::vec3& p_Position)
  {
    const Ref cube = Resources::MeshInstance::create(Name(p_Name));
    SOA_RES(Resources::MeshInstance, descMeshName, cube) = Name("renderer_default_cube").m_Hash;
    SOA_RES(Resources::MeshInstance, descPosition, cube) = p_Position;
    SOA_RES(Resources::MeshInstance, descScale, cube) = glm::vec3(100.0f);
    System::queueCreate(cube);
    return cube;
  }

  static Ref passNamed(const Foundation::Vector<Ref>& p_Passes, const Foundation::Vector<uint32_t>& p_Names, const char* p_Name)
  {
    for (const Ref pass : p_Passes)
      if (p_Names[pass.d.id] == Name(p_Name).m_Hash)
        return pass;
    return Ref();
  }

};
} // namespace

// "GenerateMainHiZ" fills every level of "HiZPrevFrame" with the farthest depth of the level below
// (level 0 from "GBufferDepth"), and "DepthHalf" and "DepthQuarter" do the same for the half and
// quarter depth images; all read back in the layouts the frame leaves them in.
TEST_F(HiZPickingPassesGpuTest, GenerateHiZPassEveryLevelIsTheReductionOfTheLevelBelow)
{
  LogCapture log;
  if (!startRenderer())
    GTEST_SKIP() << "no Vulkan device";
  Tessel::RendererHost::DefaultScene scene;
  ASSERT_TRUE(Tessel::RendererHost::buildDefaultScene(scene));
  for (uint32_t frame = 0u; frame < 3u; ++frame)
  {
    Tessel::RendererHost::updateDefaultScene(scene, kHiZTestFrameTime);
    System::renderFrame(kHiZTestFrameTime, 1.0f);
  }
  const Ref pass = passNamed(HiZTestPool::ms_ActiveRefs, HiZTestPool::ms_Data.descName, "GenerateMainHiZ");
  ASSERT_TRUE(pass.isValid());
  const Ref depthImage = Resources::Image::findByName(Name("GBufferDepth"));
  const Ref pyramid = Resources::Image::findByName(Name("HiZPrevFrame"));
  const uint32_t levels = SOA_RES(Resources::Image, descMipLevelCount, pyramid);
  EXPECT_EQ(levels, 8u) << "a 160 x 90 pyramid";
  EXPECT_EQ(SOA_RES(HiZTestPool, computeCommandRefs, pass).size(), size_t(levels));
  EXPECT_GT(Statistics::ms_CpuTimings.count(Name("(Render Pass) GenerateHiZ: GenerateMainHiZ").m_Hash), 0u);

  const HiZTestDepthLevel depth = readHiZTestDepthLevel(depthImage, VK_IMAGE_ASPECT_DEPTH_BIT, 0u, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL);
  ASSERT_TRUE(holdsDifferentHiZDepths(depth)) << "the scene drew nothing";
  HiZTestDepthLevel below = depth;
  for (uint32_t level = 0u; level < levels; ++level)
  {
    SCOPED_TRACE(level);
    const HiZTestDepthLevel current = readHiZTestDepthLevel(pyramid, VK_IMAGE_ASPECT_COLOR_BIT, level, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
    EXPECT_EQ(countWrongHiZReductions(below, current), 0u);
    below = current;
  }

  const HiZTestDepthLevel half = readHiZTestDepthLevel(Resources::Image::findByName(Name("GBufferDepthHalf")), VK_IMAGE_ASPECT_COLOR_BIT, 0u,
                                         VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
  const HiZTestDepthLevel quarter = readHiZTestDepthLevel(Resources::Image::findByName(Name("GBufferDepthQuarter")), VK_IMAGE_ASPECT_COLOR_BIT,
                                            0u, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
  EXPECT_EQ(half.width, kHiZTestWidth / 2u);
  EXPECT_EQ(quarter.width, kHiZTestWidth / 4u);
  EXPECT_EQ(countWrongHiZReductions(depth, half), 0u);
  EXPECT_EQ(countWrongHiZReductions(half, quarter), 0u);
  EXPECT_TRUE(holdsDifferentHiZDepths(quarter));
  for (const char* compute : {"DepthHalf", "DepthQuarter"})
  {
    const Ref computePass = passNamed(ComputeTestPool::ms_ActiveRefs, ComputeTestPool::ms_Data.descName, compute);
    ASSERT_TRUE(computePass.isValid()) << compute;
    EXPECT_EQ(SOA_RES(ComputeTestPool, computeCommandRefs, computePass).size(), 2u) << "no swapchain input: still the two variants";
  }
  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
  EXPECT_EQ(log.count("ASSERT HIT"), 0u);
  System::shutdown();
}

// The default scene's wall hides a static sphere on the ground behind it from the camera's start
// position (its whole box well inside the wall's outline, as a conservative test needs); a static
// cube stands in the open in front of the wall. With occlusion culling on, the main view's culling
// against the previous frame's pyramid leaves the sphere's indirect draws without instances from
// the second frame on and keeps the cube's; with it off, both are drawn.
TEST_F(HiZPickingPassesGpuTest, OcclusionCullingDropsTheStaticMeshBehindTheWall)
{
  using Resources::StaticMeshInstance;
  LogCapture log;
  if (!startRenderer())
    GTEST_SKIP() << "no Vulkan device";
  Tessel::RendererHost::DefaultScene scene;
  ASSERT_TRUE(Tessel::RendererHost::buildDefaultScene(scene));
  const auto makeStatic = [](const char* p_Mesh, const glm::vec3& p_Position, float p_Scale) {
    const Ref instance = StaticMeshInstance::createResource(Name(p_Mesh));
    SOA_RES(StaticMeshInstance, descMeshName, instance) = Name(p_Mesh).m_Hash;
    SOA_RES(StaticMeshInstance, descScale, instance) = glm::vec3(p_Scale);
    glm::mat4x3 matrix(p_Scale);
    matrix[3] = p_Position;
    SOA_RES(StaticMeshInstance, descWorldMatrix, instance) = matrix;
    return instance;
  };
  // Registered in this order, the sphere's group comes first in the indirect draw records.
  StaticMeshInstance::registerInstances({makeStatic("renderer_default_sphere", glm::vec3(0.0f, 40.0f, 300.0f), 40.0f),
                                         makeStatic("renderer_default_cube", glm::vec3(0.0f, 50.0f, 800.0f), 50.0f)});
  ASSERT_EQ(Resources::Internal::g_StaticMeshGroups.size(), 2u);
  const uint32_t hiddenBatches = uint32_t(Resources::Internal::g_StaticMeshGroups[0].drawCommandRefsPerSubMesh.size());
  const uint32_t cubeBatches = uint32_t(Resources::Internal::g_StaticMeshGroups[1].drawCommandRefsPerSubMesh.size());
  ASSERT_GT(hiddenBatches, 0u);
  ASSERT_GT(cubeBatches, 0u);

  // The instances each group's records draw after the frame's last culling (the main view's).
  const auto drawnInstances = [&]() {
    const uint32_t batches = hiddenBatches + cubeBatches;
    const std::vector<uint8_t> bytes = Testing::readSystemBuffer(BufferPoolManager::ms_GlobalInstancingIndirectDrawBuffer, 0u,
                                                                 batches * sizeof(Resources::InstanceDrawIndirectBufferEntry));
    std::vector<Resources::InstanceDrawIndirectBufferEntry> records(batches);
    EXPECT_EQ(bytes.size(), records.size() * sizeof(records[0]));
    if (bytes.size() == records.size() * sizeof(records[0]))
      memcpy(records.data(), bytes.data(), bytes.size());
    std::pair<uint32_t, uint32_t> drawn(0u, 0u);
    for (uint32_t batch = 0u; batch < batches; ++batch)
    {
      EXPECT_GT(records[batch].indexCount, 0u) << batch;
      (batch < hiddenBatches ? drawn.first : drawn.second) += records[batch].instanceCount;
    }
    return drawn;
  };

  struct Case
  {
    bool occlusionCulling;
    uint32_t hiddenInstances;
  };
  const Case cases[] = {{true, 0u}, {false, hiddenBatches}, {true, 0u}};
  for (const Case& testCase : cases)
  {
    SCOPED_TRACE(testCase.occlusionCulling);
    Settings::setOcclusionCullingEnabled(testCase.occlusionCulling);
    for (uint32_t frame = 0u; frame < 3u; ++frame)
    {
      Tessel::RendererHost::updateDefaultScene(scene, kHiZTestFrameTime);
      System::renderFrame(kHiZTestFrameTime, 1.0f);
    }
    const std::pair<uint32_t, uint32_t> drawn = drawnInstances();
    EXPECT_EQ(drawn.first, testCase.hiddenInstances) << "the sphere behind the wall";
    EXPECT_EQ(drawn.second, cubeBatches) << "the cube in the open";
  }
  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
  EXPECT_EQ(log.count("ASSERT HIT"), 0u);
  System::shutdown();
}

// Two cubes side by side: a position on each finds its draw command, the background none, a
// rectangle over both finds both once each, and a freed draw command is not returned. Over 100
// frames the identifier image goes from its render pass to the copy and back without a
// validation message.
TEST_F(HiZPickingPassesGpuTest, PerPixelPickingPassFindsTheMeshesUnderPositionsAndRectangles)
{
  LogCapture log;
  if (!startRenderer())
    GTEST_SKIP() << "no Vulkan device";
  makeCamera(glm::vec3(0.0f, 0.0f, 1200.0f));
  const Ref left = makeCube("PickingLeftCube", glm::vec3(-300.0f, 0.0f, 0.0f));
  const Ref right = makeCube("PickingRightCube", glm::vec3(300.0f, 0.0f, 0.0f));
  renderFrames(100u);
  SystemVulkan::waitForAllFrames();

  const Ref pass = passNamed(PickingTestPool::ms_ActiveRefs, PickingTestPool::ms_Data.descName, "Picking");
  ASSERT_TRUE(pass.isValid());
  const Ref buffer = SOA_RES(PickingTestPool, readBackBufferRef, pass);
  ASSERT_TRUE(Resources::Buffer::isAlive(buffer));
  EXPECT_EQ(SOA_RES(Resources::Buffer, descSizeInBytes, buffer), kHiZTestWidth * kHiZTestHeight * 4u);
  EXPECT_EQ(Statistics::ms_CustomCounters.at(Name("Render Pass 'Picking': Visible Draw Commands").m_Hash).current, 2u);

  // x = 300 / 1200 over tan(0.5) * aspect in normalised device coordinates.
  const float offset = 0.5f * (300.0f / 1200.0f) / (std::tan(0.5f) * float(kHiZTestWidth) / float(kHiZTestHeight));
  const Ref leftCommand = RenderPasses::PerPixelPicking::pickDrawCommand(pass, glm::vec2(0.5f - offset, 0.5f));
  const Ref rightCommand = RenderPasses::PerPixelPicking::pickDrawCommand(pass, glm::vec2(0.5f + offset, 0.5f));
  ASSERT_TRUE(Resources::DrawCommand::isAlive(leftCommand));
  ASSERT_TRUE(Resources::DrawCommand::isAlive(rightCommand));
  EXPECT_NE(leftCommand, rightCommand);
  EXPECT_EQ(SOA_RES(Resources::DrawCommand, meshInstanceRef, leftCommand), left);
  EXPECT_EQ(SOA_RES(Resources::DrawCommand, meshInstanceRef, rightCommand), right);
  EXPECT_FALSE(RenderPasses::PerPixelPicking::pickDrawCommand(pass, glm::vec2(0.5f, 0.5f)).isValid()) << "between the cubes";
  EXPECT_FALSE(RenderPasses::PerPixelPicking::pickDrawCommand(pass, glm::vec2(0.02f, 0.02f)).isValid()) << "the corner";

  Foundation::Vector<Ref> found(1u, Ref());
  RenderPasses::PerPixelPicking::pickDrawCommandsInRect(pass, glm::vec4(0.1f, 0.3f, 0.9f, 0.7f), found);
  ASSERT_EQ(found.size(), 3u) << "appended after what the vector held";
  std::set<uint32_t> foundIds;
  for (size_t i = 1u; i < found.size(); ++i)
    foundIds.insert(found[i].d.id);
  EXPECT_EQ(foundIds, (std::set<uint32_t>{leftCommand.d.id, rightCommand.d.id}));

  // The left cube goes; the identifiers still name its freed draw command until the next copy.
  System::queueDestruction(left);
  renderFrames(1u);
  EXPECT_FALSE(RenderPasses::PerPixelPicking::pickDrawCommand(pass, glm::vec2(0.5f - offset, 0.5f)).isValid());
  EXPECT_EQ(RenderPasses::PerPixelPicking::pickDrawCommand(pass, glm::vec2(0.5f + offset, 0.5f)), rightCommand);

  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
  EXPECT_EQ(log.count("ASSERT HIT"), 0u);
  System::shutdown();
}

// A reload gives back every compute command, buffer, render pass, framebuffer and timestamp index
// the passes made and takes as many again; the picking query of a torn-down pass finds nothing.
TEST_F(HiZPickingPassesGpuTest, GenerateHiZPassReloadGivesBackEveryRefAndTimestampIndex)
{
  LogCapture log;
  if (!startRenderer())
    GTEST_SKIP() << "no Vulkan device";
  makeCamera(glm::vec3(0.0f, 0.0f, 1200.0f));
  makeCube("ReloadCube", glm::vec3(0.0f));
  renderFrames(3u);
  const uint32_t timingEntries = Testing::allocatedTimingEntries();
  const size_t freeQueries = Statistics::ms_VulkanAvailableTimestampQueryIndices.size();
  const size_t computeCommands = Resources::ComputeCommand::ms_ActiveRefs.size();
  const size_t buffers = Resources::Buffer::ms_ActiveRefs.size();
  const size_t renderPasses = Resources::RenderPass::ms_ActiveRefs.size();
  const size_t framebuffers = Resources::Framebuffer::ms_ActiveRefs.size();

  System::reloadConfiguration();
  renderFrames(3u);
  EXPECT_EQ(Testing::allocatedTimingEntries(), timingEntries);
  EXPECT_EQ(Statistics::ms_VulkanAvailableTimestampQueryIndices.size(), freeQueries);
  EXPECT_EQ(Resources::ComputeCommand::ms_ActiveRefs.size(), computeCommands);
  EXPECT_EQ(Resources::Buffer::ms_ActiveRefs.size(), buffers);
  EXPECT_EQ(Resources::RenderPass::ms_ActiveRefs.size(), renderPasses);
  EXPECT_EQ(Resources::Framebuffer::ms_ActiveRefs.size(), framebuffers);

  // The pyramid's teardown alone gives back its eight commands and its timing entry, twice safely.
  const Ref hiz = passNamed(HiZTestPool::ms_ActiveRefs, HiZTestPool::ms_Data.descName, "GenerateMainHiZ");
  ASSERT_TRUE(hiz.isValid());
  for (uint32_t teardown = 0u; teardown < 2u; ++teardown)
  {
    SCOPED_TRACE(teardown);
    RenderPasses::GenerateHiZ::deinit(hiz);
    EXPECT_EQ(Resources::ComputeCommand::ms_ActiveRefs.size(), computeCommands - 8u);
    EXPECT_EQ(Testing::allocatedTimingEntries(), timingEntries - 1u);
    EXPECT_TRUE(SOA_RES(HiZTestPool, computeCommandRefs, hiz).empty());
    EXPECT_EQ(SOA_RES(HiZTestPool, depthBufferName, hiz), 0u);
    EXPECT_EQ(SOA_RES(HiZTestPool, hiZBufferName, hiz), 0u);
  }
  const Ref picking = passNamed(PickingTestPool::ms_ActiveRefs, PickingTestPool::ms_Data.descName, "Picking");
  ASSERT_TRUE(picking.isValid());
  RenderPasses::PerPixelPicking::deinit(picking);
  EXPECT_EQ(Resources::Buffer::ms_ActiveRefs.size(), buffers - 1u);
  EXPECT_FALSE(RenderPasses::PerPixelPicking::pickDrawCommand(picking, glm::vec2(0.5f)).isValid());
  System::shutdown();
  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
  EXPECT_EQ(log.count("ASSERT HIT"), 0u);
}
