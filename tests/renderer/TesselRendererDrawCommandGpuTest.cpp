/*
 * Draws a small quad through DrawCommandDispatcher into an off-screen target and checks the result
 * pixel by pixel. The fixture's SetUp builds the target first, then the vertex layout, shaders,
 * pipeline layout and pipeline, and finally the buffers that a draw command refers to. Each test
 * makes its command with createQuadCommand, passes a dispatch callback to renderFrame and hands
 * the pixels read back to expectQuad. The tests cover a direct dispatch, a list long enough to be
 * split between threads, and precompiled buffers replayed over several frames. Two of them also
 * read the global g_DrawCommandBuffersToChain to see how many command buffers a dispatch produced.
 */
#include "TesselRendererDrawCommandDispatcher.h"
#include "TesselRendererResourcesVertexLayoutVulkan.h"
#include "renderer/fixtures/commands/TesselRendererCommandGpuFixture.h"
#include "renderer/support/TesselRendererScopedSystemScheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

using namespace Tessel::Renderer;
using namespace Tessel::Renderer::Resources;
using Foundation::Name;
using Testing::CommandGpuTest;

namespace
{
// An even size puts clip-space x = 0 exactly between columns 3 and 4, so no pixel centre lies on
// the quad's inner edge.
constexpr uint32_t kTargetSize = 8u;
using Testing::Pixel;
const Pixel kCleared = {0u, 0u, 0u, 255u};
const Pixel kGreen = {0u, 255u, 0u, 255u};

// Half-float positions (x, y, z, 1) of a quad over the left half of clip space.
constexpr uint16_t kMinusOne = 0xBC00u;
// Half floats have a sign bit, five exponent bits biased by 15 and ten mantissa bits: 0x3C00 has
// exponent 15 and so is 1, and 0xBC00 is the same with the sign set.
constexpr uint16_t kZero = 0x0000u;
constexpr uint16_t kOne = 0x3C00u;
const uint16_t kQuadPositions[] = {kMinusOne, kMinusOne, kZero, kOne, kZero,     kMinusOne, kZero, kOne,
                                   kZero,     kOne,      kZero, kOne, kMinusOne, kOne,      kZero, kOne};
// Two triangles that share the diagonal from vertex 0 (-1, -1) to vertex 2 (0, 1).
const uint16_t kQuadIndices[] = {0u, 1u, 2u, 0u, 2u, 3u};
// Two per-instance blocks 256 bytes apart: red, then green. The draws take the second.
struct InstanceColours
{
  // 64 floats of 4 bytes put green at byte 256, the largest alignment Vulkan lets a device demand
  // for uniform buffer offsets, so that offset is valid on every device. The elements not listed
  // are zero.
  float red[64] = {1.0f, 0.0f, 0.0f, 1.0f};
  float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
};
const InstanceColours kInstanceColours;

class DrawCommandGpuTest : public CommandGpuTest
{
protected:
  void SetUp() override
  {
    CommandGpuTest::SetUp();
    // A skip raised in the base SetUp only returns from that function, so it has to be tested here
    // before any resource is created.
    if (IsSkipped())
      return;
    m_Target = createColourPassTarget("DrawPass", "DrawTarget", kTargetSize);

    m_VertexLayout = VertexLayout::createResource(Name("PositionOnly"));
    VertexLayoutVulkan::setupPositionOnlyLayout(m_VertexLayout);
    VertexLayoutVulkan::createInternalResources({m_VertexLayout});
    const Ref vertex = createProgram("FlatVS", "flat.vert.glsl", GpuProgramType::kVertex);
    const Ref fragment = createProgram("FlatFS", "flat.frag.glsl", GpuProgramType::kFragment);
    const Ref layout = PipelineLayout::createResource(Name("FlatLayout"));
    // The layout takes its bindings from both shader stages, so the programs must exist before it,
    // and it must be filled in before its internal resources are created.
    GpuProgram::reflectResourceBindings(layout, {vertex, fragment}, 8u);
    RefList layouts(1u, layout);
    PipelineLayout::createInternalResources(layouts);
    m_Pipeline = Pipeline::createResource(Name("FlatPipeline"));
    SOA_RES(Pipeline, descPipelineLayoutRef, m_Pipeline) = layout;
    // The pipeline is built against the target's render pass, which is why the target is created
    // at the top of SetUp.
    SOA_RES(Pipeline, descRenderPassRef, m_Pipeline) = m_Target.renderPass;
    SOA_RES(Pipeline, descVertexLayoutRef, m_Pipeline) = m_VertexLayout;
    SOA_RES(Pipeline, descVertexGpuProgramRef, m_Pipeline) = vertex;
    SOA_RES(Pipeline, descFragmentGpuProgramRef, m_Pipeline) = fragment;
    SOA_RES(Pipeline, descRasterizationState, m_Pipeline) = RasterizationState::kDoubleSided;
    SOA_RES(Pipeline, descDepthStencilState, m_Pipeline) = DepthStencilState::kDefaultNoDepthTestAndWrite;
    SOA_RES(Pipeline, descBlendStates, m_Pipeline) = {BlendState::kDefault};
    RefList pipelines(1u, m_Pipeline);
    Pipeline::createInternalResources(pipelines);
    ASSERT_TRUE(Pipeline::areInternalResourcesCreated(m_Pipeline));

    m_Positions = createBuffer("QuadPositions", BufferType::kVertex, sizeof(kQuadPositions), kQuadPositions);
    m_Indices = createBuffer("QuadIndices", BufferType::kIndex16, sizeof(kQuadIndices), kQuadIndices);
    m_Colours = createBuffer("QuadColours", BufferType::kUniform, sizeof(kInstanceColours), &kInstanceColours);
  }

  void TearDown() override
  {
    // GoogleTest calls TearDown even after a skipped SetUp, so the context may be null here. The
    // precompiled buffers go before the base class tears down its own part.
    if (ms_Context != nullptr)
      DrawCommandDispatcher::destroyPrecompiledCommandBuffers();
    CommandGpuTest::TearDown();
  }

  // The indexed quad in green, with its internal resources.
  Ref createQuadCommand()
  {
    const Ref command = DrawCommand::create(Name("Quad"));
    SOA_RES(DrawCommand, pipelineRef, command) = m_Pipeline;
    SOA_RES(DrawCommand, descVertexBufferRefs, command) = {m_Positions};
    SOA_RES(DrawCommand, descIndexBufferRef, command) = m_Indices;
    SOA_RES(DrawCommand, descIndexCount, command) = 6u;
    // Binds 16 bytes, one colour, at base offset 0, which is the red block. Vulkan adds the
    // dynamic offset to this base at draw time.
    EXPECT_TRUE(DrawCommand::bindBuffer(command, Name("PerInstance"), uint8_t(GpuProgramType::kFragment), m_Colours,
                                        DrawUniformSlot::kPerInstanceFragment, 16u, 0u));
    RefList commands(1u, command);
    DrawCommand::createInternalResources(commands);
    // Maps each uniform slot to its position in dynamicOffsets. Only the fragment block is bound
    // here, so it gets position 0 and the vertex slot holds the marker for no offset.
    const Foundation::Vector<uint8_t>& slots = SOA_RES(DrawCommand, dynamicOffsetIndices, command);
    EXPECT_EQ(slots.size(), kDrawCommandDynamicOffsetSlotCount);
    EXPECT_EQ(slots[DrawUniformSlot::kPerInstanceFragment], 0u);
    EXPECT_EQ(slots[DrawUniformSlot::kPerInstanceVertex], kNoDynamicOffsetSlot);
    // Moves the binding from byte 0 to byte 256. If the dispatcher ignored this offset the quad
    // would come out red and expectQuad would fail.
    SOA_RES(DrawCommand, dynamicOffsets, command)[0] = offsetof(InstanceColours, green);
    return command;
  }

  // One frame: clears the target, runs p_Dispatch inside the render pass, reads the target back.
  std::vector<Pixel> renderFrame(uint32_t p_BufferingIndex, const std::function<void(uint16_t)>& p_Dispatch)
  {
    // Set before rendering, so that the dispatch callback already runs under this index.
    System::ms_CurrentBufferingIndex = p_BufferingIndex;
    return renderIntoTarget(m_Target, p_Dispatch);
  }

  // The quad covers the left half: green there, the clear colour on the right.
  static void expectQuad(const std::vector<Pixel>& p_Pixels, bool p_Drawn)
  {
    // Checked first because the loop indexes the pixels row by row up to 8 * 8 - 1 = 63. A failed
    // ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_EQ(p_Pixels.size(), kTargetSize * kTargetSize);
    for (uint32_t y = 0u; y < kTargetSize; ++y)
      for (uint32_t x = 0u; x < kTargetSize; ++x)
      {
        // With p_Drawn, columns 0 to 3 must be green and 4 to 7 cleared; without it the whole
        // image must be cleared.
        const Pixel expected = p_Drawn && x < kTargetSize / 2u ? kGreen : kCleared;
        ASSERT_EQ(p_Pixels[y * kTargetSize + x], expected) << "pixel " << x << ", " << y;
      }
  }

  ColourPassTarget m_Target;
  Ref m_VertexLayout;
  Ref m_Pipeline;
  Ref m_Positions;
  Ref m_Indices;
  Ref m_Colours;
};
} // namespace

TEST_F(DrawCommandGpuTest, AnIndexedDrawReachesTheImageThroughItsDynamicOffset)
{
  const Ref command = createQuadCommand();
  EXPECT_EQ(SOA_RES(DrawCommand, vkVertexBuffers, command).size(), 1u);
  EXPECT_EQ(SOA_RES(DrawCommand, vkVertexBufferOffsets, command), Foundation::Vector<uint64_t>(1u, 0u));
  const RefList commands(1u, command);
  expectQuad(renderFrame(0u,
                         [&](uint16_t p_Primary)
                         { DrawCommandDispatcher::dispatchDrawCommands(p_Primary, commands, m_Target.renderPass, m_Target.framebuffer, 0u); }),
             true);
  EXPECT_EQ(g_DrawCommandBuffersToChain.size(), 1u);

  // An empty list records nothing and leaves the last call's chain alone.
  expectQuad(renderFrame(0u,
                         [&](uint16_t p_Primary)
                         { DrawCommandDispatcher::dispatchDrawCommands(p_Primary, RefList(), m_Target.renderPass, m_Target.framebuffer, 0u); }),
             false);
  EXPECT_EQ(g_DrawCommandBuffersToChain.size(), 1u);

  // Destroyed and created again: the same descriptor set from the layout's cache.
  const VkDescriptorSet set = SOA_RES(DrawCommand, vkDescriptorSet, command);
  RefList refs = commands;
  DrawCommand::destroyInternalResources(refs);
  // Destroying empties the derived arrays, while the description fields and dynamicOffsets stay,
  // so the command can be created again without being filled in anew.
  EXPECT_TRUE(SOA_RES(DrawCommand, vkVertexBuffers, command).empty());
  EXPECT_TRUE(SOA_RES(DrawCommand, dynamicOffsetIndices, command).empty());
  DrawCommand::createInternalResources(refs);
  EXPECT_EQ(SOA_RES(DrawCommand, vkDescriptorSet, command), set);
  EXPECT_EQ(SOA_RES(DrawCommand, dynamicOffsets, command)[0], offsetof(InstanceColours, green)) << "kept offsets";
}

TEST_F(DrawCommandGpuTest, LongListsAreRecordedOnWorkersInsideThePass)
{
  // Must be in place before the dispatch, and lives to the end of the test because its thread
  // count is read again below.
  Testing::ScopedSystemScheduler scheduler(3u);
  // Every worker's buffer must continue the pass with the framebuffer's viewport and scissor.
  const RefList commands(70u, createQuadCommand());
  const std::vector<Pixel> pixels = renderFrame(
      0u, [&](uint16_t p_Primary)
      { DrawCommandDispatcher::dispatchDrawCommands(p_Primary, commands, m_Target.renderPass, m_Target.framebuffer, 0u); });
  expectQuad(pixels, true);
  // 70 draws in ranges of 32, 32 and 6, each thread's in its own secondary buffer: over 4
  // threads one range each, over 2 (a machine of two hardware threads) two buffers.
  EXPECT_EQ(g_DrawCommandBuffersToChain.size(), std::min(scheduler.threadCount(), 3u));
}

TEST_F(DrawCommandGpuTest, PrecompiledDrawsAreExecutedInEveryLaterFrame)
{
  const RefList commands(1u, createQuadCommand());
  const uint16_t precompiled = DrawCommandDispatcher::allocatePrecompiledCommandBuffer();
  ASSERT_NE(precompiled, DrawCommandDispatcher::kNoPrecompiledCommandBuffer);
  const auto dispatch = [&](uint8_t p_Record, const RefList& p_Commands)
  {
    // p_Record is copied because it is a parameter that ends when the outer lambda returns. The
    // list is held by reference and must outlive the returned callback.
    return [&, p_Record](uint16_t p_Primary)
    {
      DrawCommandDispatcher::dispatchDrawCommandsPrecompiled(p_Primary, precompiled, p_Record, p_Commands, m_Target.renderPass,
                                                             m_Target.framebuffer, 0u);
    };
  };
  struct Frame
  {
    uint32_t bufferingIndex;
    uint8_t record;
    bool emptyList;
    bool drawn;
  };
  // The frames run in order and build on each other. The second uses index 1 although the
  // recording was made under index 0, so one recording has to serve both indices. The last records
  // the quad again after the empty list, showing that the slot can be refilled.
  const Frame frames[] = {
      {0u, 1u, false, true},
      // Later frames without the record flag still draw what was recorded.
      {1u, 0u, false, true},
      {0u, 0u, false, true},
      {1u, 0u, false, true},
      // Recording an empty list empties the draws of every buffering index.
      {0u, 1u, true, false},
      {1u, 0u, true, false},
      {0u, 1u, false, true},
  };
  for (const Frame& frame : frames)
  {
    SCOPED_TRACE(testing::Message() << "buffering index " << frame.bufferingIndex << ", record " << int(frame.record));
    // The conditional yields a temporary, whose life the reference extends to the end of the
    // iteration, so the callback can still read it during renderFrame.
    const RefList& list = frame.emptyList ? RefList() : commands;
    expectQuad(renderFrame(frame.bufferingIndex, dispatch(frame.record, list)), frame.drawn);
    // Recording an empty list leaves the slot reported as not recorded, so the flag matches the
    // expected drawing in each frame.
    EXPECT_EQ(DrawCommandDispatcher::isPrecompiledCommandBufferRecorded(precompiled), frame.drawn);
  }
  DrawCommandDispatcher::releasePrecompiledCommandBuffer(precompiled);
  // This second allocation is not released here; TearDown destroys the precompiled buffers.
  EXPECT_EQ(DrawCommandDispatcher::allocatePrecompiledCommandBuffer(), precompiled) << "a released slot is reused";
}
