/*
 * Runs real compute dispatches and checks them by reading the output buffer back. The fixture
 * keeps two parallel lists, the commands and their uniform block numbers: createFillCommand
 * appends to both, dispatchAll creates the internal resources, writes the dynamic offsets and runs
 * the commands, and expectValues recomputes what each range must hold. The calls have to come in
 * that order, because the offset slots are read only once the internal resources exist. Around
 * this path the tests check pipeline sharing, recording on worker threads, the extra debug buffer
 * binding and shader prints.
 */
#include "TesselRendererBufferPoolManager.h"
#include "TesselRendererComputeCommandDispatcher.h"
#include "TesselRendererResourcePreparation.h"
#include "TesselRendererShaderDebugPrint.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererTaskScheduler.h"
#include "renderer/fixtures/commands/TesselRendererCommandGpuFixture.h"
#include "renderer/support/TesselRendererScopedBufferPools.h"
#include "renderer/support/TesselRendererScopedSystemScheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace Tessel::Renderer;
using namespace Tessel::Renderer::Resources;
using Foundation::Name;
using Testing::CommandGpuTest;

namespace
{
// One command fills 64 values of 4 bytes, so range r of the output starts at byte 256 * r.
constexpr uint32_t kValuesPerCommand = 64u;
// Vulkan lets a device demand at most 256 bytes of alignment for uniform buffer offsets, so
// multiples of 256 are valid dynamic offsets on any device.
constexpr uint32_t kUniformBlockStride = 256u;

class ComputeCommandGpuTest : public CommandGpuTest
{
protected:
  void SetUp() override
  {
    CommandGpuTest::SetUp();
    // A skip in the base returns only from the base's SetUp, so it has to be asked for here before
    // a program is created.
    if (IsSkipped())
      return;
    m_Program = createProgram("FillValues", "fill_values.comp.glsl", GpuProgramType::kCompute);
  }

  void useDebugBufferProgram()
  {
    // Replaces the program made in SetUp. Call it before createFillCommand, which reads m_Program
    // when it creates a command.
    m_Program = createProgram("FillValuesDebug", "fill_values.comp.glsl", GpuProgramType::kCompute, "#define WITH_DEBUG_BUFFER 1\n");
  }

  // Uniform blocks {scale, bias} at 256-byte steps: block k holds {k + 2, 1000 * k}.
  Ref createUniformBlocks(uint32_t p_Count)
  {
    // Counted in 32-bit words: a block spans 64 and only its first two are set, the rest stay
    // zero. Block 3 starts at word 192 and holds {5, 3000}.
    m_UniformData.assign(p_Count * kUniformBlockStride / 4u, 0u);
    for (uint32_t k = 0u; k < p_Count; ++k)
    {
      m_UniformData[k * kUniformBlockStride / 4u] = k + 2u;
      m_UniformData[k * kUniformBlockStride / 4u + 1u] = 1000u * k;
    }
    return createBuffer("FillUniforms", BufferType::kUniform, p_Count * kUniformBlockStride, m_UniformData.data());
  }

  // A command writing its values into its own range of the output, with uniform block p_Block.
  Ref createFillCommand(Ref p_Output, Ref p_Uniforms, uint32_t p_Range, uint32_t p_Block)
  {
    const Ref command = ComputeCommand::create(Name("Fill"), m_Program);
    // The output range is fixed here, at binding: range 1 covers bytes 256 to 511.
    EXPECT_TRUE(ComputeCommand::bindBuffer(command, Name("Output"), p_Output, kNoUniformSlot, kValuesPerCommand * 4u,
                                           p_Range * kValuesPerCommand * 4u));
    // Bound at offset 0 for all commands; which block a command reads is decided only by the
    // dynamic offset that dispatchAll writes.
    EXPECT_TRUE(ComputeCommand::setBuffer(command, Name("PerInstance"), p_Uniforms, kPerInstanceCompute, 16u, 0u));
    // 64 / 16 gives four groups in x, so one group has to cover 16 values for the range to be
    // filled.
    SOA_RES(ComputeCommand, descDispatchSize, command) = glm::uvec3(kValuesPerCommand / 16u, 1u, 1u);
    // Entry i of m_Blocks belongs to entry i of m_Commands, and expectValues takes i as the output
    // range too. Commands must therefore be created with p_Range counting up from 0.
    m_Commands.push_back(command);
    m_Blocks.push_back(p_Block);
    return command;
  }

  // Creates the listed commands' internal resources, points each at its uniform block and runs them.
  void dispatchAll()
  {
    ComputeCommand::createInternalResources(m_Commands);
    for (size_t i = 0u; i < m_Commands.size(); ++i)
    {
      const Foundation::Vector<uint8_t>& slots = SOA_RES(ComputeCommand, dynamicOffsetIndices, m_Commands[i]);
      // These checks guard the write below, where slots[0] is used as an index: the marker for "no
      // slot" must not get there. A failure leaves this helper only, not the calling test.
      ASSERT_EQ(slots.size(), 2u);
      ASSERT_NE(slots[0], kNoDynamicOffsetSlot);
      // Block 3 gives the byte offset 3 * 256 = 768.
      SOA_RES(ComputeCommand, dynamicOffsets, m_Commands[i])[slots[0]] = m_Blocks[i] * kUniformBlockStride;
    }
    runPrimary(
        [&](uint16_t p_Primary)
        {
          ComputeCommandDispatcher::dispatchComputeCommands(m_Commands, p_Primary);
          // Without this barrier the shader's writes need not be visible to a later copy or host
          // read. Both kinds of reader are named, in the access mask and in the stages.
          VkMemoryBarrier barrier = {};
          barrier.sType = VK_STRUCTURE_TYPE_MEMORY_BARRIER;
          barrier.srcAccessMask = VK_ACCESS_SHADER_WRITE_BIT;
          barrier.dstAccessMask = VK_ACCESS_TRANSFER_READ_BIT | VK_ACCESS_HOST_READ_BIT;
          vkCmdPipelineBarrier(CommandBufferManagerVulkan::getCommandBuffer(p_Primary), VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT,
                               VK_PIPELINE_STAGE_TRANSFER_BIT | VK_PIPELINE_STAGE_HOST_BIT, 0u, 1u, &barrier, 0u, nullptr, 0u,
                               nullptr);
        });
  }

  void expectValues(Ref p_Output)
  {
    const std::vector<uint8_t> bytes = readBack(p_Output, 0u, uint32_t(m_Commands.size()) * kValuesPerCommand * 4u);
    ASSERT_EQ(bytes.size(), m_Commands.size() * kValuesPerCommand * 4u);
    std::vector<uint32_t> values(bytes.size() / 4u);
    memcpy(values.data(), bytes.data(), bytes.size());
    // The expected value is i * scale + bias. For block 3, value 2 is 2 * 5 + 3000 = 3010, so a
    // wrong block or a wrong output range shows in the numbers.
    for (size_t c = 0u; c < m_Commands.size(); ++c)
      for (uint32_t i = 0u; i < kValuesPerCommand; ++i)
        ASSERT_EQ(values[c * kValuesPerCommand + i], i * (m_Blocks[c] + 2u) + 1000u * m_Blocks[c]) << "command " << c << " value " << i;
  }

  Ref m_Program;
  std::vector<uint32_t> m_UniformData;
  RefList m_Commands;
  std::vector<uint32_t> m_Blocks;
};
} // namespace

TEST_F(ComputeCommandGpuTest, CommandsOfOneProgramShareAPipelineAndWriteThroughTheirDynamicOffsets)
{
  const Ref output = createBuffer("FillOutput", BufferType::kStorage, 2u * kValuesPerCommand * 4u);
  const Ref uniforms = createUniformBlocks(4u);
  // Neither command uses block 0, so a dynamic offset left at 0 would give wrong values in both
  // ranges.
  const Ref first = createFillCommand(output, uniforms, 0u, 3u);
  const Ref second = createFillCommand(output, uniforms, 1u, 1u);
  const Ref pipeline = SOA_RES(ComputeCommand, pipelineRef, first);
  ASSERT_TRUE(Pipeline::areInternalResourcesCreated(pipeline));
  EXPECT_EQ(SOA_RES(ComputeCommand, pipelineRef, second), pipeline);
  EXPECT_EQ(Pipeline::ms_ActiveRefs.size(), 1u);
  EXPECT_EQ(PipelineLayout::ms_ActiveRefs.size(), 1u);
  EXPECT_EQ(m_Log.count("'ComputeProgram' of type 'Pipeline' already existing"), 0u);
  // This command is not in m_Commands, so dispatchAll leaves it alone; it only shows the default
  // of one group per axis.
  EXPECT_EQ(SOA_RES(ComputeCommand, descDispatchSize, ComputeCommand::create(Name("Defaults"), m_Program)), glm::uvec3(1u));

  dispatchAll();
  // Two buffers are bound, but only the uniform buffer takes a dynamic offset.
  EXPECT_EQ(SOA_RES(ComputeCommand, dynamicOffsets, first).size(), 1u);
  EXPECT_NE(SOA_RES(ComputeCommand, vkDescriptorSet, first), VkDescriptorSet(VK_NULL_HANDLE));
  EXPECT_NE(SOA_RES(ComputeCommand, vkDescriptorSet, first), SOA_RES(ComputeCommand, vkDescriptorSet, second))
      << "different output ranges, different sets";
  expectValues(output);

  // After a release the next command of the program builds a new pipeline.
  ResourceManager::initRegistry();
  ComputeCommand::releaseCachedPipelines();
  // The pipeline is queued exactly once, although two commands refer to it.
  EXPECT_EQ(ResourceManager::ms_PendingDestroys[ResourceType::kPipeline], RefList(1u, pipeline));
  const Ref third = ComputeCommand::create(Name("Fill"), m_Program);
  EXPECT_NE(SOA_RES(ComputeCommand, pipelineRef, third), pipeline);
  // Empties both queues by hand, so the refs released above do not stay pending after the test.
  ResourceManager::ms_PendingDestroys[ResourceType::kPipeline].clear();
  ResourceManager::ms_PendingDestroys[ResourceType::kPipelineLayout].clear();
}

TEST_F(ComputeCommandGpuTest, LongListsAreRecordedOnWorkersAndAllRun)
{
  constexpr uint32_t kCommands = 70u;
  const Ref output = createBuffer("FillOutput", BufferType::kStorage, kCommands * kValuesPerCommand * 4u);
  const Ref uniforms = createUniformBlocks(kCommands);
  // Block c for range c gives each command its own scale and bias: value 63 of the last one is 63
  // * 71 + 69000 = 73473.
  for (uint32_t c = 0u; c < kCommands; ++c)
    createFillCommand(output, uniforms, c, c);
  // Declared outside the block because the scheduler is gone when the count is compared. The
  // scheduler itself must live through dispatchAll.
  uint32_t threads = 0u;
  {
    Testing::ScopedSystemScheduler scheduler(3u);
    threads = scheduler.threadCount();
    dispatchAll();
  }
  // 70 commands in ranges of 32, 32 and 6, each thread's in its own secondary buffer: over 4
  // threads one range each, over 2 (a machine of two hardware threads) two buffers.
  EXPECT_EQ(g_ComputeCommandBuffersToChain.size(), std::min(threads, 3u));
  expectValues(output);
}

TEST_F(ComputeCommandGpuTest, TheDebugBufferIsBoundWhileTheInternalResourcesExist)
{
  useDebugBufferProgram();
  // The pools come after the program: it declares a debug buffer of its own, which the print
  // rewriting would declare a second time.
  const Testing::ScopedBufferPools pools;
  const Ref debugBuffer = BufferPoolManager::ms_DebugBuffer;
  ASSERT_TRUE(debugBuffer.isValid());
  const Ref output = createBuffer("FillOutput", BufferType::kStorage, kValuesPerCommand * 4u);
  const Ref uniforms = createUniformBlocks(1u);
  const Ref command = createFillCommand(output, uniforms, 0u, 0u);
  // A copy, so it keeps the two bindings as they were before the dispatch adds the debug buffer.
  const ResourceBindings before = SOA_RES(ComputeCommand, descBoundResources, command);
  ASSERT_EQ(before.size(), 2u);

  dispatchAll();
  // A reference into the command's data: the checks after destroyInternalResources read the then
  // current list through it.
  const ResourceBindings& bound = SOA_RES(ComputeCommand, descBoundResources, command);
  ASSERT_EQ(bound.size(), 3u);
  EXPECT_EQ(bound[2].resourceRef, debugBuffer);
  EXPECT_EQ(bound[2].uniformSlot, kNoUniformSlot);
  EXPECT_EQ(bound[2].range, BufferPoolManager::ms_DebugBufferSizeInBytes);
  expectValues(output);

  ComputeCommand::destroyInternalResources(m_Commands);
  EXPECT_FALSE(ComputeCommand::areInternalResourcesCreated(command));
  EXPECT_EQ(SOA_RES(ComputeCommand, vkDescriptorSet, command), VkDescriptorSet(VK_NULL_HANDLE));
  ASSERT_EQ(bound.size(), before.size());
  // Compares raw bytes, so the two original bindings have to come back unchanged in content and
  // order.
  EXPECT_EQ(memcmp(bound.data(), before.data(), bound.size() * sizeof(BoundResource)), 0);

  // Twice destroyed: reported, nothing changes.
  ComputeCommand::destroyInternalResources(m_Commands);
  EXPECT_EQ(m_Log.count("Internal resources not created", Logging::kError), 1u);
  // The error was provoked on purpose, so it is taken out of the captured log.
  m_Log.clear();
}

// The debug buffer the buffer pools make is the one programs print into and the frame's print
// reads: a real compute command's prints reach the log and the dashboard's counters.
TEST_F(ComputeCommandGpuTest, RendererBaseLetterAComputeCommandPrintsIntoTheBufferPoolsDebugBuffer)
{
  const Testing::ScopedBufferPools pools;
  ASSERT_TRUE(BufferPoolManager::ms_DebugBuffer.isValid());
  // Created after the pools, unlike in the test above, so that the debug buffer already exists
  // when the printing program is built.
  m_Program = createProgram("PrintFills", "print_fills.comp.glsl", GpuProgramType::kCompute);
  ASSERT_TRUE(GpuProgram::areInternalResourcesCreated(m_Program));
  const Ref output = createBuffer("FillOutput", BufferType::kStorage, kValuesPerCommand * 4u);
  const Ref uniforms = createUniformBlocks(2u);
  createFillCommand(output, uniforms, 0u, 1u);
  dispatchAll();
  const ResourceBindings& bound = SOA_RES(ComputeCommand, descBoundResources, m_Commands[0]);
  EXPECT_TRUE(std::any_of(bound.begin(), bound.end(), [](const BoundResource& p_Bound)
                          { return p_Bound.resourceRef == BufferPoolManager::ms_DebugBuffer; }));

  m_Log.clear();
  System::printDebugBuffer();
  std::vector<std::string> expected;
  // Block 1 has scale 3 and bias 1000, so value 5 is expected as "fill 5 = 1015".
  for (uint32_t i = 0u; i < kValuesPerCommand; ++i)
    expected.push_back("fill " + std::to_string(i) + " = " + std::to_string(i * 3u + 1000u));
  std::vector<std::string> printed;
  for (const Testing::LogCapture::Line& line : m_Log.lines())
  {
    // Cuts off whatever the log puts before the message.
    if (line.level == Logging::kInfo && line.text.find("fill ") != std::string::npos)
      printed.push_back(line.text.substr(line.text.find("fill ")));
  }
  // Shader invocations finish in no fixed order, so both lists are sorted as text before they are
  // compared.
  std::sort(printed.begin(), printed.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(printed, expected);
  const auto counter = Statistics::ms_CustomCounters.find(Name("Printed Fills").m_Hash);
  ASSERT_NE(counter, Statistics::ms_CustomCounters.end());
  EXPECT_EQ(uint32_t(counter->second.current), kValuesPerCommand);
  // A counter line has to be consumed as a counter and must not turn up as text as well.
  EXPECT_EQ(m_Log.count("CounterSet"), 0u);
  // Everything pending was read.
  EXPECT_EQ(*static_cast<const uint32_t*>(Buffer::getMappedMemory(BufferPoolManager::ms_DebugBuffer)), 0u);
}
