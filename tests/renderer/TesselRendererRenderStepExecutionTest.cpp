/*
 * Checks step execution, the barrier tables, unloading and the built-in tasks by what they call,
 * log and leave behind, without reading back any pixels. Tests fill System's static lists by hand,
 * mostly with steps built by step(), run them through executeRenderSteps(), and compare the
 * strings that recording functions append to g_Calls. Since System's state is static, the fixture
 * resets the current frustum set and swaps the clustering hook before a test, then clears the
 * steps and restores the hook afterwards.
 */
#include "TesselRendererSystemRenderStepExecution.h"

#include "TesselRendererFoundationName.h"
#include "TesselRendererHelperVulkan.h"
#include "TesselRendererRenderConfig.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererSystemFrame.h"
#include "fixtures/render7/TesselRendererRenderPassTypesFixture.h"
#include "support/TesselRendererGpuScopeRecorder.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tessel::Renderer;
using Foundation::Name;
using Resources::Ref;
using Testing::LogCapture;

namespace
{
// What the steps called, in order: "cluster <set>", "pass <id> <set>", "task <name> <set>".
std::vector<std::string> g_Calls;

// std::to_string promotes the uint8_t to int, so set 2 is recorded as the digit 2 and not as a raw
// character.
void recordCluster(uint8_t p_FrustumSetIndex)
{
  g_Calls.push_back("cluster " + std::to_string(p_FrustumSetIndex));
}
void recordPass(Ref p_PassRef, uint8_t p_FrustumSetIndex, float)
{
  g_Calls.push_back("pass " + std::to_string(p_PassRef.d.id) + " " + std::to_string(p_FrustumSetIndex));
}
// A task gets the frame time first and the set after it, the reverse of a pass function. The time
// is left out of the string so that the expected calls stay exact.
void recordTaskA(float, uint8_t p_FrustumSetIndex)
{
  g_Calls.push_back("task A " + std::to_string(p_FrustumSetIndex));
}

// Writes into the scope recorder's event list instead of g_Calls, so that the task and the scope's
// enter and leave events form one sequence.
void markTaskInGpuScopes(float, uint8_t)
{
  Testing::GpuScopeRecorder::mark("task");
}

// The meaning of p_Operand depends on the kind: a pass index, a task index, a frustum set or two
// packed layouts. Images are named by the hash of their name in the key, which stays 0 when no
// name is given.
RenderStep step(uint8_t p_Kind, uint32_t p_Operand = 0u, const char* p_Key = nullptr)
{
  RenderStep result;
  result.kind = p_Kind;
  result.operand = p_Operand;
  result.key = p_Key != nullptr ? Name(p_Key).m_Hash : 0u;
  return result;
}

// Packs both layouts into one operand, the source in the low byte and the target in the next.
// ColorAttachment (4) to ShaderReadOnly (1) gives 4 | 1 << 8 = 260.
uint32_t layouts(MemoryBarrierImageLayout p_Source, MemoryBarrierImageLayout p_Target)
{
  return uint32_t(p_Source) | (uint32_t(p_Target) << 8u);
}

class RenderStepExecutionTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The name table has to be ready before the tests create names, and the image type before they
    // create or look up images.
    Foundation::NameTable::init();
    Resources::Image::initializeResourceType(8u, Resources::ResourceType::kImage);
    m_SavedCluster = System::Internal::g_ClusterLightingResources;
    System::Internal::g_ClusterLightingResources = &recordCluster;
    // The selected set outlives a frame, so a test that ended on set 2 would otherwise change the
    // first clustering call of the next one.
    System::ms_CurrentFrustumSetIndex = 0u;
    g_Calls.clear();
    m_Log.clear();
  }
  void TearDown() override
  {
    System::ms_RenderSteps.clear();
    System::ms_CurrentFrustumSetIndex = 0u;
    System::Internal::g_ClusterLightingResources = m_SavedCluster;
  }

  // Replaces the whole step list and executes it once, so one call stands for one frame. The
  // current frustum set carries over between calls, as it does between frames.
  static void run(std::initializer_list<RenderStep> p_Steps)
  {
    System::ms_RenderSteps.assign(p_Steps.begin(), p_Steps.end());
    System::executeRenderSteps(0.016f);
  }

  LogCapture m_Log;
  Testing::RenderPassTypesFixture m_Passes;
  void (*m_SavedCluster)(uint8_t) = nullptr;
};
} // namespace

TEST(RenderStepBarrierTables, LayoutsTranslateToVulkanLayoutStagesAndAccess)
{
  const VkPipelineStageFlags shaders =
      VK_PIPELINE_STAGE_VERTEX_SHADER_BIT | VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT | VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT;
  const VkPipelineStageFlags fragmentTests =
      VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT | VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT;
  // Layouts are given as raw bytes and not as enumerators, so that 6 and 255, which lie beyond the
  // last known layout 5, can be passed as well.
  const struct
  {
    uint8_t layout;
    VkImageLayout vkLayout;
    VkPipelineStageFlags stages;
    VkAccessFlags access;
  } cases[] = {
      {0u, VK_IMAGE_LAYOUT_UNDEFINED, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, 0u},
      {1u, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, shaders, VK_ACCESS_SHADER_READ_BIT},
      // Attachments are loaded as well as written: both accesses wait for the earlier writes.
      {2u, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL, fragmentTests,
       VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_READ_BIT | VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT},
      {3u, VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL, fragmentTests, 0u},
      {4u, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT,
       VK_ACCESS_COLOR_ATTACHMENT_READ_BIT | VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT},
      {5u, VK_IMAGE_LAYOUT_GENERAL, shaders, VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT},
      // Out of range: reported, then taken as undefined.
      {6u, VK_IMAGE_LAYOUT_UNDEFINED, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, 0u},
      {255u, VK_IMAGE_LAYOUT_UNDEFINED, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, 0u},
  };
  LogCapture log;
  for (const auto& c : cases)
  {
    // Cleared for each case, so that the count below covers a single lookup and a report from
    // layout 6 is not counted again for 255.
    log.clear();
    const ImageLayoutTransitionInfo info = System::getImageLayoutTransitionInfo(c.layout);
    EXPECT_EQ(info.layout, c.vkLayout) << int(c.layout);
    EXPECT_EQ(info.stages, c.stages) << int(c.layout);
    EXPECT_EQ(info.access, c.access) << int(c.layout);
    // Expects exactly one error for 6 and 255 and none for 0 to 5. The undefined layout 0 gives
    // the same result as an unknown one, so the log is what tells them apart.
    EXPECT_EQ(log.count("Unhandled image layout", Logging::kError), c.layout > 5u ? 1u : 0u) << int(c.layout);
  }
}

// Depth formats with stencil must name both aspects, since Vulkan by default wants a barrier on a
// combined format to cover depth and stencil together. Other values, among them 0, fall back to
// colour.
TEST(RenderStepBarrierTables, AspectFollowsTheImageFormat)
{
  const struct
  {
    Format format;
    VkImageAspectFlags aspect;
  } cases[] = {
      {Format::kD32SFloatS8UInt, VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT},
      {Format::kD24UNormS8UInt, VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT},
      {Format::kD16UNormS8UInt, VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT},
      {Format::kD32SFloat, VK_IMAGE_ASPECT_DEPTH_BIT},
      {Format::kD16UNorm, VK_IMAGE_ASPECT_DEPTH_BIT},
      {Format(0u), VK_IMAGE_ASPECT_COLOR_BIT},
      {Format(20u), VK_IMAGE_ASPECT_COLOR_BIT},
      {Format(37u), VK_IMAGE_ASPECT_COLOR_BIT},
  };
  for (const auto& c : cases)
    EXPECT_EQ(System::getImageAspectMask(uint8_t(c.format)), c.aspect) << int(c.format);
  // Formats are passed as plain bytes, so the number behind the enumerator counts as well as its
  // name.
  EXPECT_EQ(uint8_t(Format::kD24UNormS8UInt), 39u);
}

TEST(RenderStepBarrierTables, BarrierCoversEveryMipAndLayerOfTheImage)
{
  LogCapture log;
  Foundation::NameTable::init();
  Resources::Image::initializeResourceType(4u, Resources::ResourceType::kImage);
  const Ref cube = Resources::Image::createResource(Name("Cube"));
  // The description fields are written directly, and the barrier is built from them. Format 20 has
  // the colour aspect in the table above; 6 layers and 10 mips differ from each other and from 1,
  // so swapped or defaulted counts would fail.
  SOA_RES(Resources::Image, descFormat, cube) = 20u;
  SOA_RES(Resources::Image, descLayerCount, cube) = 6u;
  SOA_RES(Resources::Image, descMipLevelCount, cube) = 10u;

  const VkImageMemoryBarrier barrier = System::buildImageMemoryBarrier(
      cube, uint8_t(MemoryBarrierImageLayout::kColorAttachment), uint8_t(MemoryBarrierImageLayout::kShaderReadOnly));
  EXPECT_EQ(barrier.oldLayout, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
  EXPECT_EQ(barrier.newLayout, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
  // The layout table gives ColorAttachment read and write access, yet the source side keeps the
  // write alone: earlier writes have to be made available, while earlier reads have nothing to
  // hand on.
  EXPECT_EQ(barrier.srcAccessMask, VkAccessFlags(VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT));
  EXPECT_EQ(barrier.dstAccessMask, VkAccessFlags(VK_ACCESS_SHADER_READ_BIT));
  // With both families ignored the barrier changes the layout without moving the image to another
  // queue family.
  EXPECT_EQ(barrier.srcQueueFamilyIndex, VK_QUEUE_FAMILY_IGNORED);
  EXPECT_EQ(barrier.dstQueueFamilyIndex, VK_QUEUE_FAMILY_IGNORED);
  EXPECT_EQ(barrier.subresourceRange.aspectMask, VkImageAspectFlags(VK_IMAGE_ASPECT_COLOR_BIT));
  EXPECT_EQ(barrier.subresourceRange.baseMipLevel, 0u);
  EXPECT_EQ(barrier.subresourceRange.levelCount, 10u);
  EXPECT_EQ(barrier.subresourceRange.baseArrayLayer, 0u);
  EXPECT_EQ(barrier.subresourceRange.layerCount, 6u);
}

TEST_F(RenderStepExecutionTest, PassesAndTasksRunWithTheCurrentFrustumSet)
{
  const RenderPassEntry& first = m_Passes.addPass("GenericMesh", "Opaque");
  // The entry just added is the last one, so back() reaches it and its render function can be
  // replaced by the recorder.
  System::ms_RenderPassEntries.back().renderFunction = &recordPass;
  const RenderPassEntry& second = m_Passes.addPass("GenericFullscreen", "Tonemap");
  System::ms_RenderPassEntries.back().renderFunction = &recordPass;
  const std::string firstId = std::to_string(first.ref.d.id);
  const std::string secondId = std::to_string(second.ref.d.id);
  System::registerRenderStepTask("A", &recordTaskA);

  // Set 0 is clustered before the first pass. The switch to set 2 brings a second clustering, and
  // the task and the second pass then receive 2. Operands 0 and 1 pick the passes in the order
  // they were added, and operand 0 picks task A.
  run({step(RenderStepType::kRenderPass, 0u), step(RenderStepType::kSwitchCamera, 2u), step(RenderStepType::kTask, 0u),
       step(RenderStepType::kRenderPass, 1u)});

  EXPECT_EQ(g_Calls, (std::vector<std::string>{"cluster 0", "pass " + firstId + " 0", "cluster 2", "task A 2",
                                               "pass " + secondId + " 2"}));
  EXPECT_EQ(System::ms_CurrentFrustumSetIndex, 2u) << "the selection persists into the next frame";
}

// With profiling on, the GPU time of the task steps is measured under "Execute Task"; the task
// runs inside that scope.
TEST_F(RenderStepExecutionTest, RendererBaseLetterATaskStepRunsInsideItsGpuProfilerScope)
{
  Testing::GpuScopeRecorder recorder;
  System::registerRenderStepTask("GpuScoped", &markTaskInGpuScopes);
  // Registration appends to the task list, so the new task has the last index whatever was
  // registered before it.
  const uint32_t taskIndex = uint32_t(System::ms_Tasks.size() - 1u);

  run({step(RenderStepType::kTask, taskIndex)});

  EXPECT_EQ(Testing::GpuScopeRecorder::events(),
            (std::vector<std::string>{"enter Execute Task", "task", "leave Execute Task"}));
}

// A frame that has steps first clusters the set it inherits, then again when a switch selects a
// different set. Switching to the current set adds nothing, and an empty list clusters nothing at
// all.
TEST_F(RenderStepExecutionTest, ClusteringFollowsCameraSwitches)
{
  const struct
  {
    const char* what;
    uint8_t setBefore;
    std::vector<RenderStep> steps;
    std::vector<std::string> calls;
  } cases[] = {
      {"empty step list", 0u, {}, {}},
      {"same set twice", 0u,
       {step(RenderStepType::kSwitchCamera, 0u), step(RenderStepType::kSwitchCamera, 0u), step(RenderStepType::kDMAClear)},
       {"cluster 0"}},
      {"to set 1 and back", 0u,
       {step(RenderStepType::kSwitchCamera, 1u), step(RenderStepType::kDMAClear), step(RenderStepType::kSwitchCamera, 0u),
        step(RenderStepType::kDMAClear)},
       {"cluster 0", "cluster 1", "cluster 0"}},
      {"previous frame's set first", 1u,
       {step(RenderStepType::kSwitchCamera, 0u), step(RenderStepType::kDMAClear)},
       {"cluster 1", "cluster 0"}},
  };
  for (const auto& c : cases)
  {
    g_Calls.clear();
    // Set by hand because the last case needs a frame that inherits set 1: it clusters 1 first and
    // 0 after the switch.
    System::ms_CurrentFrustumSetIndex = c.setBefore;
    System::ms_RenderSteps.assign(c.steps.begin(), c.steps.end());
    System::executeRenderSteps(0.0f);
    EXPECT_EQ(g_Calls, c.calls) << c.what;
  }
}

TEST_F(RenderStepExecutionTest, StepsThatCannotRunWarnAndTheRestGoOn)
{
  const RenderPassEntry& pass = m_Passes.addPass("GenericMesh", "Opaque");
  System::ms_RenderPassEntries.back().renderFunction = &recordPass;
  const std::string passId = std::to_string(pass.ref.d.id);

  // Mixes a barrier on an unknown image, an unknown kind 42, synchronisation steps and a clear of
  // an unknown image. The valid pass comes last on purpose: its call shows that none of the steps
  // before it ended the loop.
  run({step(RenderStepType::kImageMemoryBarrier, layouts(MemoryBarrierImageLayout::kColorAttachment,
                                                         MemoryBarrierImageLayout::kShaderReadOnly),
            "NoSuchImage"),
       step(42u), step(RenderStepType::kSyncComputeToGraphics, 3u), step(RenderStepType::kSyncDMAToCompute),
       step(RenderStepType::kDMAClear, 0xFFFFFFFFu, "NoSuchImage"), step(RenderStepType::kRenderPass, 0u)});

  EXPECT_EQ(m_Log.count("Failed to execute image memory barrier: Image not found!", Logging::kWarning), 1u);
  EXPECT_EQ(m_Log.count("Tried to execute invalid render step!", Logging::kWarning), 1u);
  // The failing steps leave no trace among the calls, and clustering still happens once for the
  // frame.
  EXPECT_EQ(g_Calls, (std::vector<std::string>{"cluster 0", "pass " + passId + " 0"}));
}

// A DMA clear looks its image up and does no more: one that names no image is told once, in
// the first frame, and one whose image is there says nothing.
TEST_F(RenderStepExecutionTest, RendererLetterADmaClearLooksItsImageUp)
{
  // A missing name is told once for the process: each pass of a repeat misses a name of its own.
  static int s_Pass = 0;
  // The counter gives names such as DmaClearMissing1 and DmaClearMissing2, so a repeated run in
  // the same process still gets its one warning.
  const std::string missing = "DmaClearMissing" + std::to_string(++s_Pass);
  Resources::Image::createResource(Foundation::Name("DmaClearTarget"));
  for (int frame = 0; frame < 3; ++frame)
    run({step(RenderStepType::kDMAClear, 0u, "DmaClearTarget"), step(RenderStepType::kDMAClear, 0u, missing.c_str())});
  // Three frames miss the same name three times, but the message appears once.
  EXPECT_EQ(m_Log.count("DMAClear step: image '" + missing + "' not found!", Logging::kWarning), 1u);
  // Searches for the bare image name, so a message of any wording that mentions the existing image
  // would be found.
  EXPECT_EQ(m_Log.count("DmaClearTarget"), 0u);
  EXPECT_EQ(g_Calls, (std::vector<std::string>{"cluster 0", "cluster 0", "cluster 0"}));
}

// Going from undefined to shader-read-only would make contents readable that nothing has written.
// The other two cases differ from it in one layout each, showing that it takes the pair to cause
// the report.
TEST_F(RenderStepExecutionTest, UndefinedToShaderReadOnlyIsReported)
{
  Resources::Image::createResource(Name("SceneColor"));
  const struct
  {
    MemoryBarrierImageLayout source;
    MemoryBarrierImageLayout target;
    size_t reports;
  } cases[] = {
      {MemoryBarrierImageLayout::kUndefined, MemoryBarrierImageLayout::kShaderReadOnly, 1u},
      {MemoryBarrierImageLayout::kUndefined, MemoryBarrierImageLayout::kColorAttachment, 0u},
      {MemoryBarrierImageLayout::kColorAttachment, MemoryBarrierImageLayout::kShaderReadOnly, 0u},
  };
  for (const auto& c : cases)
  {
    m_Log.clear();
    run({step(RenderStepType::kImageMemoryBarrier, layouts(c.source, c.target), "SceneColor")});
    // The text searched for is the checked condition itself, as it appears in the log when it does
    // not hold.
    EXPECT_EQ(m_Log.count("p_SourceLayout != MemoryBarrierImageLayout::kUndefined || p_TargetLayout != "
                          "MemoryBarrierImageLayout::kShaderReadOnly",
                          Logging::kError),
              c.reports);
    // Makes sure that the lookup succeeded, so that a case with 0 reports did get as far as the
    // layout check.
    EXPECT_EQ(m_Log.count("Image not found"), 0u);
  }
}

namespace
{
std::vector<uint32_t> g_TornDown;
// Keeps the bare id, which can still be compared after the unload has emptied the pass list.
void recordDeinit(Ref p_PassRef)
{
  g_TornDown.push_back(p_PassRef.d.id);
}
} // namespace

// Fills each list by hand, unloads, and then checks both that the lists are empty and that the
// images and frustums they referred to are gone.
TEST_F(RenderStepExecutionTest, UnloadTearsPassesDownLastFirstAndEmptiesTheConfiguration)
{
  // The ids are copied out at once because the entries no longer exist when the order is compared.
  const uint32_t a = m_Passes.addPass("GenericMesh", "A").ref.d.id;
  const uint32_t b = m_Passes.addPass("GenericFullscreen", "B").ref.d.id;
  const uint32_t c = m_Passes.addPass("GenericMesh", "C").ref.d.id;
  // The three passes use two types, so the recorder is put on every registered type to see all the
  // teardowns in one sequence.
  for (RenderPassTypeDescriptor& descriptor : System::ms_RenderPassTypeRegistry)
    descriptor.deinit = &recordDeinit;
  g_TornDown.clear();

  const Ref image = Resources::Image::createResource(Name("ConfigImage"));
  System::ms_ConfigImages.push_back(image);
  System::ms_InitialImageLayouts.push_back({image, 0u, 1u});
  FrustumSet set;
  for (uint32_t i = 0u; i < kFrustumSetFrustumCount; ++i)
    set.frustumRefs.push_back(Resources::Frustum::createResource(Name("ActiveCamera_Set")));
  // The set is emptied by the unload, so one of its refs is kept to ask afterwards whether the
  // frustum is still alive.
  const Ref cascade = set.frustumRefs[0];
  System::ms_FrustumSets.push_back(set);
  System::ms_RenderSteps.push_back(step(RenderStepType::kSwitchCamera, 0u));
  // Any value other than 0 will do here: it shows that the unload resets the index, which would
  // otherwise point into a list that is now empty.
  System::ms_CurrentFrustumSetIndex = 3u;

  System::unloadRendererConfig();

  // Added as a, b, c and torn down as c, b, a, so a pass goes before the ones added ahead of it.
  EXPECT_EQ(g_TornDown, (std::vector<uint32_t>{c, b, a}));
  EXPECT_TRUE(System::ms_RenderPassEntries.empty());
  EXPECT_TRUE(System::ms_ConfigImages.empty());
  EXPECT_TRUE(System::ms_InitialImageLayouts.empty());
  EXPECT_FALSE(Resources::Image::isAlive(image));
  // Asking by name as well as by ref shows that the name no longer leads to the destroyed image.
  EXPECT_FALSE(Resources::Image::findByName(Name("ConfigImage")).isValid());
  EXPECT_TRUE(System::ms_RenderSteps.empty());
  EXPECT_TRUE(System::ms_FrustumSets.empty());
  EXPECT_FALSE(Resources::Frustum::isAlive(cascade));
  EXPECT_EQ(System::ms_CurrentFrustumSetIndex, 0u);
}

// Each channel falls back by itself: [1, 0.5] gets blue 0 and alpha 1, "red" turns into 0 without
// disturbing its neighbours, and a fifth element is ignored. A value that is no array, a missing
// key or a root that is no object gives opaque black.
TEST(RenderStepBuiltInTasks, ClearColorComesFromTheConfigurationWithOpaqueBlackForWhatIsMissing)
{
  const struct
  {
    const char* document;
    glm::vec4 expected;
  } cases[] = {
      {R"({"clearColor": [0.2, 0.4, 0.6, 0.5]})", glm::vec4(0.2f, 0.4f, 0.6f, 0.5f)},
      {R"({"clearColor": [1, 0.5]})", glm::vec4(1.0f, 0.5f, 0.0f, 1.0f)},
      {R"({"clearColor": [0.1, "red", 0.3, 1, 7]})", glm::vec4(0.1f, 0.0f, 0.3f, 1.0f)},
      {R"({"clearColor": "blue"})", glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)},
      {R"({"name": "NoColour"})", glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)},
      {R"([1, 2, 3])", glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)},
  };
  Foundation::JsonDocument saved;
  // Swapping moves the shared document out without a copy; the swap at the end brings it back, so
  // later tests do not see the last case parsed here.
  saved.Swap(System::ms_RendererConfigDocument);
  for (const auto& c : cases)
  {
    // Parsing replaces the document's previous root, so nothing carries over from one case to the
    // next.
    System::ms_RendererConfigDocument.Parse(c.document);
    EXPECT_EQ(System::getConfiguredClearColor(), c.expected) << c.document;
  }
  System::ms_RendererConfigDocument.Swap(saved);
}

TEST(RenderStepBuiltInTasks, ParsingRegistersTheBuiltInTasksOnce)
{
  Testing::RenderPassTypesFixture passes;
  Foundation::JsonDocument steps;
  steps.Parse(R"([{"type": "Task", "taskName": "BlitSceneColor"}, {"type": "Task", "taskName": "ClearSceneColor"}])");
  System::parseRenderSteps(steps);
  // The second parse appends its two steps to the first two, giving 4, but finds both tasks
  // already registered and leaves their number at 2.
  System::parseRenderSteps(steps);
  ASSERT_EQ(System::ms_Tasks.size(), 2u);
  ASSERT_EQ(System::ms_RenderSteps.size(), 4u);
  // The operand is the task's index in registration order and not its place in the JSON:
  // ClearSceneColor is 0 and BlitSceneColor is 1, although the blit is listed first.
  EXPECT_EQ(System::ms_RenderSteps[0].operand, 1u);
  EXPECT_EQ(System::ms_RenderSteps[1].operand, 0u);
}
