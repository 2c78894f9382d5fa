/*
 * Runs GPU programs, pipelines and uniform buffers on a Vulkan device and checks them through
 * mapped memory, captured log lines and resource state. The fixture sizes the resource pools,
 * swaps in two empty global set layouts and gives each test a shader workspace. Its helpers lead
 * from a program to a reflected layout, a compute pipeline and a dispatch whose results the host
 * reads. Teardown goes the other way, pipelines before layouts before programs, and then steps the
 * deferred deletions before it looks for validation errors. Tests that install the fake clock or
 * change the frame buffer index put them back themselves.
 */
#include "TesselRendererFoundationDirectoryWatcher.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesGpuProgram.h"
#include "TesselRendererResourcesPipelineVulkan.h"
#include "TesselRendererShaderDebugPrint.h"
#include "TesselRendererStatesVulkan.h"
#include "TesselRendererSystemVulkan.h"
#include "TesselRendererUniformManager.h"
#include "TesselRendererVulkanState.h"
#include "renderer/fixtures/render8/TesselRendererShaderWorkspace.h"
#include "support/TesselRendererGpuReadback.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererScopedBufferPools.h"
#include "support/TesselRendererTestVulkan.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace Tessel::Renderer;
using Resources::Buffer;
using Resources::GpuProgram;
using Resources::GpuProgramType;
using Resources::Pipeline;
using Resources::PipelineLayout;
using Resources::Ref;
using Resources::RefList;
using Testing::LogCapture;
using Testing::ShaderWorkspace;
using Testing::VulkanGpuTest;

namespace
{
// Time in milliseconds as the directory watcher sees it. Only the hot reload test advances it, so
// a quiet period passes by addition and not by real waiting.
uint64_t s_NowMs = 0u;
uint64_t fakeClock()
{
  return s_NowMs;
}

// The counter is found by the hash of this exact name. It may already be above zero, so a test
// compares it with an earlier reading and not with a fixed number.
int32_t shaderModuleCount()
{
  return Statistics::getResourceCount(Foundation::Name("(Vulkan) ShaderModule").m_Hash);
}

class GpuProgramGpuTest : public VulkanGpuTest
{
protected:
  void SetUp() override
  {
    // GTEST_SKIP returns from SetUp at this point, so nothing below is created and the test body
    // does not run. GoogleTest still calls TearDown, which is why that method checks the context
    // first.
    if (!beginGpuTest())
      GTEST_SKIP() << ms_SkipReason;
    m_Workspace = std::make_unique<ShaderWorkspace>();
    Buffer::initializeResourceType(8u, Resources::ResourceType::kBuffer);
    PipelineLayout::initializeResourceType(8u, Resources::ResourceType::kPipelineLayout);
    Pipeline::initializeResourceType(8u, Resources::ResourceType::kPipeline);
    // Has to happen before the first PipelineLayout gets its internal resources, because these
    // handles become part of it.
    createGlobalSetLayouts();
    // Drops whatever set-up logged, so that the counts in a test start from zero.
    m_Log.clear();
  }

  void TearDown() override
  {
    // After a skipped SetUp there is no context, so there is no device on which the calls below
    // could destroy anything.
    if (ms_Context == nullptr)
      return;
    RefList pipelines;
    // The filter is needed because destroying something that has no internal resources logs an
    // error. Tests do leave such refs behind, for example the program without code and the
    // pipeline that was never created.
    for (const Ref ref : Pipeline::ms_ActiveRefs)
      if (Pipeline::areInternalResourcesCreated(ref))
        pipelines.push_back(ref);
    Pipeline::destroyInternalResources(pipelines);
    RefList layouts;
    for (const Ref ref : PipelineLayout::ms_ActiveRefs)
      if (PipelineLayout::areInternalResourcesCreated(ref))
        layouts.push_back(ref);
    PipelineLayout::destroyInternalResources(layouts);
    RefList programs;
    for (const Ref ref : GpuProgram::ms_ActiveRefs)
      if (GpuProgram::areInternalResourcesCreated(ref))
        programs.push_back(ref);
    // This variant also empties the kept SPIR-V, which plain destroyInternalResources leaves in
    // place for a later rebuild.
    GpuProgram::destroyInternalResourcesAndLists(programs);
    Buffer::destroyInternalResources(m_Buffers);
    // Destroyed objects are queued and not freed at once. Stepping the queue three times gives the
    // entries queued above their turn while the device and the set layouts still exist.
    for (uint32_t frame = 0u; frame < 3u; ++frame)
      Vulkan::processDeferredDeletions();
    destroyGlobalSetLayouts();
    m_Workspace.reset();
    // Comes last so that errors raised by the teardown itself count as well.
    expectNoValidationErrors();
  }

  // Sets 1 and 2 of every pipeline layout; the tests' shaders read nothing of them.
  void createGlobalSetLayouts()
  {
    // The binding count stays zero. Vulkan accepts an empty set layout, and it is needed here
    // because sets are positional: a pipeline layout with sets 1 and 2 must have a layout in each
    // of those places.
    VkDescriptorSetLayoutCreateInfo info = {};
    info.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO;
    // The globals are overwritten two lines down, so their earlier values are kept for
    // destroyGlobalSetLayouts to put back.
    m_SavedSamplerLayout = StatesVulkan::ms_VulkanGlobalSamplerDescriptorSetLayout;
    m_SavedImageLayout = System::ms_VulkanGlobalImageDescriptorSetLayout;
    vkCreateDescriptorSetLayout(Vulkan::device, &info, nullptr, &StatesVulkan::ms_VulkanGlobalSamplerDescriptorSetLayout);
    vkCreateDescriptorSetLayout(Vulkan::device, &info, nullptr, &System::ms_VulkanGlobalImageDescriptorSetLayout);
  }
  // Destroys first and restores second: once the saved handles are back in the globals, nothing
  // would name the two layouts made for the test.
  void destroyGlobalSetLayouts()
  {
    vkDestroyDescriptorSetLayout(Vulkan::device, StatesVulkan::ms_VulkanGlobalSamplerDescriptorSetLayout, nullptr);
    vkDestroyDescriptorSetLayout(Vulkan::device, System::ms_VulkanGlobalImageDescriptorSetLayout, nullptr);
    StatesVulkan::ms_VulkanGlobalSamplerDescriptorSetLayout = m_SavedSamplerLayout;
    System::ms_VulkanGlobalImageDescriptorSetLayout = m_SavedImageLayout;
  }

  // Makes the program in the workspace and asks for its module at once. Success is not checked
  // here: a program whose source gives no code still returns its ref, only without internal
  // resources, so a test that needs the module has to assert it. p_Defines is shader source text,
  // such as a complete #define line with its newline.
  Ref createProgram(const char* p_Name, const char* p_FileName, GpuProgramType p_Type, const char* p_Defines = "")
  {
    const Ref ref = m_Workspace->makeProgram(p_Name, p_FileName, p_Type, p_Defines);
    RefList refs(1u, ref);
    GpuProgram::createInternalResources(refs);
    return ref;
  }

  // A compute pipeline over the program, its layout reflected from it.
  std::pair<Ref, Ref> createComputePipeline(Ref p_Program)
  {
    const Ref layout = PipelineLayout::createResource(Foundation::Name("ComputeLayout"));
    // The order is fixed. Reflection fills the layout's binding list, creating the layout turns
    // that list into Vulkan objects, and the pipeline is then created against the finished layout.
    // The 8 ends up as userValue in each reflected binding.
    GpuProgram::reflectResourceBindings(layout, RefList(1u, p_Program), 8u);
    RefList layouts(1u, layout);
    PipelineLayout::createInternalResources(layouts);
    const Ref pipeline = Pipeline::createResource(Foundation::Name("ComputePipeline"));
    SOA_RES(Pipeline, descPipelineLayoutRef, pipeline) = layout;
    SOA_RES(Pipeline, descComputeGpuProgramRef, pipeline) = p_Program;
    RefList pipelines(1u, pipeline);
    Pipeline::createInternalResources(pipelines);
    return {layout, pipeline};
  }

  // Gives a storage buffer that the host can read through its mapping. It is zeroed, so a result
  // the shader never wrote reads back as 0 and not as leftover memory.
  Ref createStorageBuffer(const char* p_Name, uint32_t p_Size)
  {
    const Ref ref = Buffer::createResource(Foundation::Name(p_Name));
    SOA_RES(Buffer, descBufferType, ref) = Resources::BufferType::kStorage;
    SOA_RES(Buffer, descMemoryPoolType, ref) = uint8_t(Memory::GpuMemoryUsage::kReadBackBuffers);
    SOA_RES(Buffer, descMemoryPoolTag, ref) = uint8_t(Memory::GpuMemoryLifetime::kDynamic);
    SOA_RES(Buffer, descSizeInBytes, ref) = p_Size;
    RefList refs(1u, ref);
    Buffer::createInternalResources(refs);
    // Hands the buffer to TearDown, which destroys what is in this list and nothing else. Buffers
    // made in another way have to be destroyed by their test.
    m_Buffers.push_back(ref);
    memset(Buffer::getMappedMemory(ref), 0, p_Size);
    return ref;
  }

  // Dispatches the pipeline with the storage buffers bound by binding number and waits.
  void dispatch(std::pair<Ref, Ref> p_LayoutAndPipeline, const std::vector<std::pair<uint32_t, Ref>>& p_Buffers,
                uint32_t p_Groups)
  {
    // Plain names: clang 14 cannot capture structured bindings in the recording lambda.
    const Ref layout = p_LayoutAndPipeline.first;
    const Ref pipeline = p_LayoutAndPipeline.second;
    // One set with room for four storage buffers. The largest caller, the print test, binds two. A
    // layout with more of them, or with another descriptor type, needs a larger pool.
    VkDescriptorPoolSize poolSize = {VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 4u};
    VkDescriptorPoolCreateInfo poolInfo = {};
    poolInfo.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO;
    poolInfo.maxSets = 1u;
    poolInfo.poolSizeCount = 1u;
    poolInfo.pPoolSizes = &poolSize;
    VkDescriptorPool pool = VK_NULL_HANDLE;
    // The ASSERT macros need a function that returns void, and on failure they leave only this
    // helper. The calling test carries on with its own checks.
    ASSERT_EQ(vkCreateDescriptorPool(Vulkan::device, &poolInfo, nullptr, &pool), VK_SUCCESS);
    VkDescriptorSetLayout setLayout = SOA_RES(PipelineLayout, vulkanDescriptorSetLayout, layout);
    VkDescriptorSetAllocateInfo allocateInfo = {};
    allocateInfo.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO;
    allocateInfo.descriptorPool = pool;
    allocateInfo.descriptorSetCount = 1u;
    allocateInfo.pSetLayouts = &setLayout;
    VkDescriptorSet set = VK_NULL_HANDLE;
    ASSERT_EQ(vkAllocateDescriptorSets(Vulkan::device, &allocateInfo, &set), VK_SUCCESS);
    std::vector<VkDescriptorBufferInfo> infos;
    // Each write keeps a pointer to an element of infos. Without the reservation a later push_back
    // could move the elements, and the earlier pointers would dangle by the time
    // vkUpdateDescriptorSets reads them.
    infos.reserve(p_Buffers.size());
    std::vector<VkWriteDescriptorSet> writes;
    for (const auto& [binding, buffer] : p_Buffers)
    {
      infos.push_back({SOA_RES(Buffer, vkBuffer, buffer), 0u, VK_WHOLE_SIZE});
      VkWriteDescriptorSet write = {};
      write.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
      write.dstSet = set;
      // The number has to match the one the shader declares, not the position in p_Buffers. The
      // print test, for example, passes 0 and 102.
      write.dstBinding = binding;
      write.descriptorCount = 1u;
      write.descriptorType = VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
      write.pBufferInfo = &infos.back();
      writes.push_back(write);
    }
    vkUpdateDescriptorSets(Vulkan::device, uint32_t(writes.size()), writes.data(), 0u, nullptr);

    EXPECT_TRUE(Testing::runOneTimeCommands(*ms_Context, [&](VkCommandBuffer p_CommandBuffer) {
      vkCmdBindPipeline(p_CommandBuffer, VK_PIPELINE_BIND_POINT_COMPUTE, SOA_RES(Pipeline, vkPipeline, pipeline));
      // Only set 0 is bound. Sets 1 and 2 exist in the layout but may stay unbound, as the shaders
      // do not use them.
      vkCmdBindDescriptorSets(p_CommandBuffer, VK_PIPELINE_BIND_POINT_COMPUTE, SOA_RES(PipelineLayout, vkPipelineLayout, layout),
                              0u, 1u, &set, 0u, nullptr);
      vkCmdDispatch(p_CommandBuffer, p_Groups, 1u, 1u);
      // Waiting for the commands to finish does not by itself make shader writes visible to the
      // host. Without this barrier the mapped memory could still show the old contents.
      Testing::recordHostReadBarrier(p_CommandBuffer, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, VK_ACCESS_SHADER_WRITE_BIT);
    }));
    // Frees the set together with its pool. This is allowed only because the commands that used
    // the set have finished by now.
    vkDestroyDescriptorPool(Vulkan::device, pool, nullptr);
  }

  static uint32_t firstWord(Ref p_Buffer) { return *static_cast<const uint32_t*>(Buffer::getMappedMemory(p_Buffer)); }

  LogCapture m_Log;
  std::unique_ptr<ShaderWorkspace> m_Workspace;
  // Buffers from createStorageBuffer, in order of creation. TearDown destroys them after the
  // programs.
  RefList m_Buffers;
  VkDescriptorSetLayout m_SavedSamplerLayout = VK_NULL_HANDLE;
  VkDescriptorSetLayout m_SavedImageLayout = VK_NULL_HANDLE;
};
} // namespace

// Follows one module through its life: compiled, destroyed, rebuilt from the SPIR-V kept in
// memory, then rebuilt from the cache files after a restart. The log line about compiling is what
// tells these paths apart, so the log is cleared before each rebuild.
TEST_F(GpuProgramGpuTest, ProgramGetsItsModuleFromCompiledOrCachedCode)
{
  const int32_t modulesBefore = shaderModuleCount();
  const Ref fragment = createProgram("ReflectFS", "reflect.frag.glsl", GpuProgramType::kFragment);
  ASSERT_TRUE(GpuProgram::areInternalResourcesCreated(fragment));
  EXPECT_NE(SOA_RES(GpuProgram, vkShaderModule, fragment), VkShaderModule(VK_NULL_HANDLE));
  const VkPipelineShaderStageCreateInfo& stage = SOA_RES(GpuProgram, vulkanShaderStageCreateInfo, fragment);
  EXPECT_EQ(stage.stage, VK_SHADER_STAGE_FRAGMENT_BIT);
  // The stage description holds its own copy of the module handle, so the two have to agree after
  // every creation.
  EXPECT_EQ(stage.module, SOA_RES(GpuProgram, vkShaderModule, fragment));
  EXPECT_STREQ(stage.pName, "main");
  EXPECT_EQ(shaderModuleCount(), modulesBefore + 1);
  // A copy on purpose: the list is emptied and refilled below, and a reference would end up being
  // compared with itself.
  const std::vector<uint32_t> compiled = SOA_RES(GpuProgram, spirv, fragment);

  // Destroyed twice: the second call is reported and queues nothing.
  RefList refs(1u, fragment);
  GpuProgram::destroyInternalResources(refs);
  EXPECT_EQ(SOA_RES(GpuProgram, vkShaderModule, fragment), VkShaderModule(VK_NULL_HANDLE));
  // Read after the first destroy, so whatever that call queued is already counted and any growth
  // must come from the second one.
  const uint32_t queued = SystemVulkan::getDeferredDeletionCount();
  GpuProgram::destroyInternalResources(refs);
  EXPECT_EQ(m_Log.count("Internal resources not created", Logging::kError), 1u);
  EXPECT_EQ(SystemVulkan::getDeferredDeletionCount(), queued);

  // The kept code makes a new module without compiling.
  m_Log.clear();
  GpuProgram::createInternalResources(refs);
  EXPECT_TRUE(GpuProgram::areInternalResourcesCreated(fragment));
  EXPECT_EQ(m_Log.count("Compiling GPU program"), 0u);

  // A restart: the code comes back from the cache files, not from glslang's compiler.
  GpuProgram::destroyInternalResourcesAndLists(refs);
  // The kept code has to be gone here. Otherwise the next creation could use it again, as in the
  // step before, and the cache files would not be tested.
  EXPECT_TRUE(SOA_RES(GpuProgram, spirv, fragment).empty());
  m_Workspace->restart();
  m_Log.clear();
  GpuProgram::createInternalResources(refs);
  EXPECT_TRUE(GpuProgram::areInternalResourcesCreated(fragment));
  EXPECT_EQ(SOA_RES(GpuProgram, spirv, fragment), compiled);
  EXPECT_EQ(m_Log.count("Compiling GPU program"), 0u);

  // A program without code gets no module and stays as it was.
  const Ref broken = createProgram("Broken", "broken.comp.glsl", GpuProgramType::kCompute);
  EXPECT_FALSE(GpuProgram::areInternalResourcesCreated(broken));
  EXPECT_EQ(SOA_RES(GpuProgram, vkShaderModule, broken), VkShaderModule(VK_NULL_HANDLE));
}

TEST_F(GpuProgramGpuTest, ReflectionGivesSetZeroBindingsWithDynamicFrequencyBlocks)
{
  const Ref vertex = createProgram("ReflectVS", "reflect.vert.glsl", GpuProgramType::kVertex);
  const Ref fragment = createProgram("ReflectFS", "reflect.frag.glsl", GpuProgramType::kFragment);
  const Ref layout = PipelineLayout::createResource(Foundation::Name("ReflectLayout"));
  GpuProgram::reflectResourceBindings(layout, {vertex, fragment}, 8u);

  using Resources::BindingType;
  // The table also pins how block names are matched: whole and with case. PerInstance, PerView and
  // PerFrame become dynamic uniform buffers, while PerFrameData and perframe, which differ by a
  // suffix or by case, stay plain ones.
  struct Expected
  {
    const char* name;
    uint8_t binding;
    BindingType type;
    GpuProgramType programType;
  };
  // Sorted by binding; the samplers and images of sets 1 and 2 are not listed.
  const Expected expected[] = {
      {"PerInstance", 0u, BindingType::kUniformBufferDynamic, GpuProgramType::kVertex},
      {"albedo", 1u, BindingType::kCombinedImageSampler, GpuProgramType::kFragment},
      {"PerView", 2u, BindingType::kUniformBufferDynamic, GpuProgramType::kVertex},
      {"PerFrame", 3u, BindingType::kUniformBufferDynamic, GpuProgramType::kFragment},
      {"PerFrameData", 4u, BindingType::kUniformBuffer, GpuProgramType::kFragment},
      {"perframe", 5u, BindingType::kUniformBuffer, GpuProgramType::kFragment},
      {"Lights", 6u, BindingType::kStorageBuffer, GpuProgramType::kFragment},
  };
  const auto& bindings = SOA_RES(PipelineLayout, descResourceBindings, layout);
  // Has to stop the test, because the loop runs to bindings.size() and would read past the end of
  // expected if the list were longer.
  ASSERT_EQ(bindings.size(), std::size(expected));
  for (size_t i = 0u; i < bindings.size(); ++i)
  {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(bindings[i].nameHash, Foundation::Name(expected[i].name).m_Hash);
    EXPECT_EQ(bindings[i].binding, expected[i].binding);
    EXPECT_EQ(bindings[i].type, expected[i].type);
    EXPECT_EQ(bindings[i].gpuProgramType, expected[i].programType);
    // The last argument of reflectResourceBindings comes back unchanged in every entry.
    EXPECT_EQ(bindings[i].userValue, 8u);
  }

  // The back end builds a valid layout from the list.
  RefList layouts(1u, layout);
  PipelineLayout::createInternalResources(layouts);
  EXPECT_TRUE(PipelineLayout::areInternalResourcesCreated(layout));

  // A second reflection replaces the list.
  const Ref other = PipelineLayout::createResource(Foundation::Name("EmptyLayout"));
  GpuProgram::reflectResourceBindings(other, {vertex}, 64u);
  // The vertex stage alone gives two entries, PerInstance and PerView. Reflecting an empty program
  // list afterwards leaves none, which shows that old entries are dropped and not added to.
  EXPECT_EQ(SOA_RES(PipelineLayout, descResourceBindings, other).size(), 2u);
  GpuProgram::reflectResourceBindings(other, {}, 64u);
  EXPECT_TRUE(SOA_RES(PipelineLayout, descResourceBindings, other).empty());
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);
}

TEST_F(GpuProgramGpuTest, PrintfInComputeProgramReachesTheLog)
{
  // Room for the buffer pools, whose debug buffer turns the print rewriting on.
  Buffer::initializeResourceType(32u, Resources::ResourceType::kBuffer);
  // Has to stand before createProgram, since print calls are rewritten when the source is
  // compiled. As a local it is released at the end of the test body, before TearDown runs.
  const Testing::ScopedBufferPools pools;
  const Ref debugBuffer = BufferPoolManager::ms_DebugBuffer;
  ASSERT_TRUE(debugBuffer.isValid());
  const Ref program = createProgram("Print", "print_invocations.comp.glsl", GpuProgramType::kCompute);
  ASSERT_TRUE(GpuProgram::areInternalResourcesCreated(program));
  const auto pipeline = createComputePipeline(program);
  ASSERT_TRUE(Pipeline::areInternalResourcesCreated(pipeline.second));
  // The debug buffer is reflected at 99 + the compute type.
  const auto& bindings = SOA_RES(PipelineLayout, descResourceBindings, pipeline.first);
  // Stops the test on another size because index 1 is read next. With 102 expected, the compute
  // type has the value 3: 99 + 3 = 102.
  ASSERT_EQ(bindings.size(), 2u);
  EXPECT_EQ(bindings[1].binding, 102u);
  EXPECT_EQ(bindings[1].nameHash, Foundation::Name("DebugBuffer").m_Hash);

  // 64 bytes are sixteen 32-bit words, room for one word per invocation: 8 groups of 2 make 16.
  const Ref results = createStorageBuffer("Results", 64u);
  // 16 invocations, enough words for the decoder to look.
  dispatch(pipeline, {{0u, results}, {102u, debugBuffer}}, 8u);
  // Checks that the program's own output is still right with the print code added to it.
  EXPECT_EQ(static_cast<const uint32_t*>(Buffer::getMappedMemory(results))[5], 15u);

  m_Log.clear();
  System::printDebugBuffer();
  // Sets are compared because invocations run in no fixed order, so neither do their lines. For
  // index 3 the line is "invocation 3 of 2: half=1.50000000 at
  // (3.00000000,1.00000000,-2.50000000)".
  std::set<std::string> expected;
  for (uint32_t index = 0u; index < 16u; ++index)
  {
    char line[160];
    snprintf(line, sizeof(line), "invocation %u of 2: half=%.8f at (%.8f,1.00000000,-2.50000000)", index, index * 0.5,
             double(index));
    expected.insert(line);
  }
  // Each line is cut to start at "invocation", so a prefix added by the logging does not matter to
  // the comparison.
  std::set<std::string> printed;
  for (const LogCapture::Line& line : m_Log.lines())
    if (line.level == Logging::kInfo && line.text.find("invocation") != std::string::npos)
      printed.insert(line.text.substr(line.text.find("invocation")));
  EXPECT_EQ(printed, expected);
  EXPECT_EQ(firstWord(debugBuffer), 0u);
}

TEST_F(GpuProgramGpuTest, HotReloadRebuildsProgramsAndPipelinesInPlace)
{
  const Ref program = createProgram("Counter", "counter.comp.glsl", GpuProgramType::kCompute, "#define VALUE 21\n");
  // The control program: it does not use the include that changes, so the watcher's reload must
  // leave its module alone.
  const Ref untouched = createProgram("Other", "reflect.vert.glsl", GpuProgramType::kVertex);
  const auto pipeline = createComputePipeline(program);
  const Ref results = createStorageBuffer("Results", 16u);
  dispatch(pipeline, {{0u, results}}, 1u);
  // The program's VALUE of 21 times a scale of 2 gives 42. Once the include sets the scale to 3,
  // the same dispatch gives 63.
  EXPECT_EQ(firstWord(results), 42u);
  const VkShaderModule untouchedModule = SOA_RES(GpuProgram, vkShaderModule, untouched);

  // Set before the watch begins, so that the watcher never mixes times from two clocks.
  Foundation::DirectoryWatcher::setClock(&fakeClock);
  GpuProgram::watchShaderSourceDirectory();
  // The include changes on disk; the watcher reports it once it has been quiet.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  m_Workspace->writeFile("assets/shaders/vulkan/counter_common.glsl", "#define COUNTER_SCALE 3u\n");
  // Until the watcher has seen the change, however long the file system takes to tell it
  // (CTest's TIMEOUT bounds a change that is never seen).
  while (m_Log.count("included by 'counter.comp.glsl' changed") == 0u)
  {
    // The loop ends on a log line, yet the checks below expect the rebuild to be complete. The
    // reload therefore has to be finished by the time update() returns.
    Foundation::DirectoryWatcher::update();
    // Fake time moves 300 ms per round while the loop really sleeps 10 ms, so the watcher's quiet
    // period is over after little real time.
    s_NowMs += 300u;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Ends the watch while the fake clock is still installed, and before the workspace with the
  // watched directory goes away in TearDown.
  Foundation::DirectoryWatcher::unwatchDirectory(Foundation::Name("GpuPrograms"));
  Foundation::DirectoryWatcher::setClock(nullptr);

  EXPECT_EQ(m_Log.count("GPU program source file 'vulkan/counter_common.glsl' changed, searching for affected GPU programs...",
                        Logging::kInfo),
            1u);
  EXPECT_EQ(m_Log.count("GPU program 'counter_common.glsl' included by 'counter.comp.glsl' changed...", Logging::kInfo), 1u);
  EXPECT_TRUE(GpuProgram::isAlive(program));
  EXPECT_TRUE(GpuProgram::areInternalResourcesCreated(program));
  EXPECT_TRUE(Pipeline::areInternalResourcesCreated(pipeline.second));
  EXPECT_EQ(SOA_RES(GpuProgram, vkShaderModule, untouched), untouchedModule);
  // Uses the refs made at the start. The reload rebuilt the pipeline behind its ref along with the
  // program, so the holder of the ref has nothing to renew.
  dispatch(pipeline, {{0u, results}}, 1u);
  EXPECT_EQ(firstWord(results), 63u);

  // Other files are ignored; a forced reload rebuilds everything, from the cache where it is valid.
  m_Log.clear();
  GpuProgram::reloadChangedGpuPrograms("notes.txt", false);
  EXPECT_TRUE(m_Log.lines().empty());
  GpuProgram::reloadAllGpuPrograms();
  EXPECT_EQ(m_Log.count("GPU program 'counter.comp.glsl' changed..."), 1u);
  EXPECT_EQ(m_Log.count("GPU program 'reflect.vert.glsl' changed..."), 1u);
  // Neither source has changed since its last build, so both rebuilds take their code from the
  // cache.
  EXPECT_EQ(m_Log.count("Compiling GPU program"), 0u);
  // Here the control program does get a new module: a forced reload does not ask whether the
  // source changed.
  EXPECT_NE(SOA_RES(GpuProgram, vkShaderModule, untouched), untouchedModule);
  dispatch(pipeline, {{0u, results}}, 1u);
  EXPECT_EQ(firstWord(results), 63u);
}

TEST_F(GpuProgramGpuTest, ShippedProgramsCompileAndShareOneLayout)
{
  m_Workspace = std::make_unique<ShaderWorkspace>(Testing::dataDirectory() / "assets" / "shaders");
  // The loader reads the config from the workspace, so the shipped file is copied there before the
  // load call.
  m_Workspace->writeFile("config/vulkan.gpu_program_config.json",
                         Testing::readTextFile(Testing::dataDirectory() / "config" / "vulkan.gpu_program_config.json"));
  GpuProgram::loadGpuProgramConfig("vulkan.gpu_program_config.json");
  // Every entry of the shipped config becomes a program: none is dropped on the way.
  const std::string config = Testing::readTextFile(Testing::dataDirectory() / "config" / "vulkan.gpu_program_config.json");
  // Counts the quoted key in the raw text instead of asking the loader, so the expected number is
  // independent of the code being tested. Each search resumes one character after the last hit.
  size_t entries = 0u;
  for (size_t at = config.find("\"fileName\""); at != std::string::npos; at = config.find("\"fileName\"", at + 1u))
    ++entries;
  // Without a lower bound, an empty config would pass the next check with 0 equal to 0.
  ASSERT_GE(entries, 100u);
  ASSERT_EQ(GpuProgram::ms_LoadedGpuPrograms.size(), entries);
  for (const Ref program : GpuProgram::ms_LoadedGpuPrograms)
  {
    SCOPED_TRACE(SOA_RES(GpuProgram, descFileName, program).c_str());
    EXPECT_TRUE(GpuProgram::areInternalResourcesCreated(program));
  }
  EXPECT_EQ(m_Log.count("failed"), 0u);

  // Vertex and fragment stages keep their set-0 bindings apart, so one layout holds both.
  const Ref vertex = GpuProgram::findByName(Foundation::Name("FullscreenTriangleVS"));
  const Ref fragment = GpuProgram::findByName(Foundation::Name("CompositeTintedFS"));
  const Ref layout = PipelineLayout::createResource(Foundation::Name("CompositeLayout"));
  GpuProgram::reflectResourceBindings(layout, {vertex, fragment}, 8u);
  std::set<uint8_t> bindings;
  for (const Resources::ReflectedBinding& binding : SOA_RES(PipelineLayout, descResourceBindings, layout))
    bindings.insert(binding.binding);
  // The set drops repeated numbers, so equal sizes mean that no two entries share a binding. A
  // shared number would make the list unusable as one Vulkan set layout.
  EXPECT_EQ(bindings.size(), SOA_RES(PipelineLayout, descResourceBindings, layout).size());
  EXPECT_EQ(bindings, (std::set<uint8_t>{1u, 3u, 4u, 5u, 6u, 7u}));
  RefList layouts(1u, layout);
  PipelineLayout::createInternalResources(layouts);
  EXPECT_TRUE(PipelineLayout::areInternalResourcesCreated(layout));

  GpuProgram::destroyConfigGpuPrograms();
  EXPECT_TRUE(GpuProgram::ms_LoadedGpuPrograms.empty());
  // The programs from the config are gone as resources, not merely without modules, so refs taken
  // earlier are dead from here on.
  EXPECT_FALSE(GpuProgram::isAlive(vertex));
}

TEST_F(GpuProgramGpuTest, UniformManagerCopiesReachTheMappedUniformBuffers)
{
  Memory::initFrameAllocator();
  // Slot 1 and not 0, because with slot 0 an offset that ignored the slot would still look right.
  System::ms_FrameBufferIndex = 1u;
  UniformManager::ms_UniformParameters.clear();
  UniformManager::init();
  for (const Ref buffer : {UniformManager::ms_PerInstanceUniformBuffer, UniformManager::ms_StaticPerInstanceUniformBuffer,
                           UniformManager::ms_PerMaterialUniformBuffer, UniformManager::ms_PerFrameUniformBuffer,
                           UniformManager::ms_PerViewUniformBuffer, UniformManager::ms_PerRenderPassUniformBuffer})
  {
    SCOPED_TRACE(Foundation::Name(SOA_RES(Buffer, name, buffer)).c_str());
    EXPECT_TRUE(Buffer::areInternalResourcesCreated(buffer));
    EXPECT_EQ(SOA_RES(Buffer, descBufferType, buffer), Resources::BufferType::kUniform);
  }
  EXPECT_EQ(m_Log.count("Failed to allocate"), 0u);
  EXPECT_EQ(UniformManager::ms_PerMaterialMemoryBlocks.size(), 4096u);

  // A per-frame buffer gathered and copied in slot 1, then read back by the GPU.
  Foundation::JsonDocument definitions;
  definitions.Parse(R"([{"name": "PerFrame", "frequency": "PerFrame", "entries": ["NearFar"]}])");
  UniformManager::loadUniformBuffers(definitions);
  const glm::vec4 nearFar(0.1f, 100.0f, 10.0f, 0.01f);
  // The value passes through three places: parameter storage, the cached buffer for its frequency,
  // and the mapped GPU memory. Each call reads what the one before it wrote, so the order cannot
  // change.
  memcpy(UniformManager::getUniformParameterData("NearFar"), &nearFar, sizeof(nearFar));
  UniformManager::updateCachedUniformBuffers(UniformFrequency::kPerFrame);
  UniformManager::populateGpuMemoryPerFrame();
  const uint32_t offset = UniformManager::getPerFrameOffset(Foundation::Name("PerFrame").m_Hash);
  // That is 1048576 + 256 = 1048832 bytes. The copy below starts at this offset, so a wrong value
  // would also fetch the wrong bytes.
  EXPECT_EQ(offset, 0x100000u + 256u);

  // The GPU copies the 16 bytes, four floats, into a buffer of its own. This shows that the data
  // is where GPU commands find it, which reading the host mapping alone would not.
  const Ref readBack = createStorageBuffer("UniformReadBack", 16u);
  EXPECT_TRUE(Testing::runOneTimeCommands(*ms_Context, [&](VkCommandBuffer p_CommandBuffer) {
    const VkBufferCopy region = {offset, 0u, 16u};
    vkCmdCopyBuffer(p_CommandBuffer, SOA_RES(Buffer, vkBuffer, UniformManager::ms_PerFrameUniformBuffer),
                    SOA_RES(Buffer, vkBuffer, readBack), 1u, &region);
    Testing::recordHostReadBarrier(p_CommandBuffer);
  }));
  glm::vec4 copied;
  memcpy(&copied, Buffer::getMappedMemory(readBack), sizeof(copied));
  // Exact comparison of floats is right here, as the bytes are only copied and never computed
  // with.
  EXPECT_EQ(copied, nearFar);

  // Shutdown gives four of the six buffers back; the other two belong to their users.
  const Ref staticPerInstance = UniformManager::ms_StaticPerInstanceUniformBuffer;
  const Ref perRenderPass = UniformManager::ms_PerRenderPassUniformBuffer;
  UniformManager::shutdown();
  EXPECT_EQ(UniformManager::ms_GpuPerFrameMemory, nullptr);
  // The three are the two uniform buffers left to their users and the read-back buffer of this
  // test.
  EXPECT_EQ(Buffer::ms_ActiveRefs.size(), 3u);
  // These two are not in m_Buffers, so TearDown would not destroy them.
  RefList remaining = {staticPerInstance, perRenderPass};
  Buffer::destroyInternalResources(remaining);
  // These are statics that outlive the test, so they are emptied here together with the frame
  // index and the frame allocator.
  UniformManager::ms_CachedUniformBuffers.clear();
  UniformManager::ms_PerMaterialMemoryBlocks.clear();
  System::ms_FrameBufferIndex = 0u;
  Memory::Internal::g_FrameAllocator.reset();
}

TEST_F(GpuProgramGpuTest, ChangedPathSelectsTheProgramsToRebuild)
{
  const Ref counter = createProgram("Counter", "counter.comp.glsl", GpuProgramType::kCompute, "#define VALUE 1\n");
  const Ref vertex = createProgram("ReflectVS", "reflect.vert.glsl", GpuProgramType::kVertex);
  // A pipeline that was never created stays that way.
  const Ref idle = Pipeline::createResource(Foundation::Name("IdlePipeline"));
  // Naming counter makes this pipeline a candidate whenever counter is rebuilt. A reload must not
  // create it as a side effect.
  SOA_RES(Pipeline, descComputeGpuProgramRef, idle) = counter;

  // One path and what it should cause. searches is 1 if the path gets as far as looking for
  // affected programs: "reflect.vert.glsl.bak" does but matches none, while "notes.txt" is turned
  // away earlier. The backslash path shows that the include is still found when written with that
  // separator.
  struct Case
  {
    const char* path;
    size_t searches;
    std::vector<const char*> rebuilt;
  };
  const Case cases[] = {
      {"reflect.vert.glsl", 1u, {"GPU program 'reflect.vert.glsl' changed..."}},
      {"vulkan\\counter_common.glsl", 1u, {"GPU program 'counter_common.glsl' included by 'counter.comp.glsl' changed..."}},
      {"reflect.vert.glsl.bak", 1u, {}},
      {"notes.txt", 0u, {}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.path);
    m_Log.clear();
    // Taken anew for each case, because an earlier case may have replaced the module.
    const VkShaderModule counterModule = SOA_RES(GpuProgram, vkShaderModule, counter);
    const VkShaderModule vertexModule = SOA_RES(GpuProgram, vkShaderModule, vertex);
    GpuProgram::reloadChangedGpuPrograms(c.path, false);
    EXPECT_EQ(m_Log.count("searching for affected GPU programs"), c.searches);
    // The total guards against extra rebuilds that the loop below would not notice. The search
    // line reads "changed, searching", so this pattern does not count it.
    EXPECT_EQ(m_Log.count(" changed..."), c.rebuilt.size());
    for (const char* line : c.rebuilt)
      EXPECT_EQ(m_Log.count(line), 1u);
    // Rebuilt programs have new modules; the others keep theirs.
    const bool counterRebuilt = m_Log.count("'counter.comp.glsl' changed...") != 0u;
    // Both forms of the message have the program's own file name directly before "changed...", so
    // one pattern finds a rebuild caused by the file itself or by an include.
    const bool vertexRebuilt = m_Log.count("'reflect.vert.glsl' changed...") != 0u;
    EXPECT_EQ(SOA_RES(GpuProgram, vkShaderModule, counter) != counterModule, counterRebuilt);
    EXPECT_EQ(SOA_RES(GpuProgram, vkShaderModule, vertex) != vertexModule, vertexRebuilt);
    EXPECT_TRUE(GpuProgram::areInternalResourcesCreated(counter));
    EXPECT_TRUE(GpuProgram::areInternalResourcesCreated(vertex));
    EXPECT_FALSE(Pipeline::areInternalResourcesCreated(idle));
  }
}
