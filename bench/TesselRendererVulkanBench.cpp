// The GPU memory manager's sub-allocation against one device allocation per request, and the
// cost of an empty frame's begin and end, on whatever Vulkan device the loader offers.

#include "TesselRendererCommandBufferManagerVulkan.h"
#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererMemoryGpuMemoryManagerVulkan.h"
#include "TesselRendererSettings.h"
#include "TesselRendererStatesVulkan.h"
#include "TesselRendererSystemVulkan.h"
#include "TesselRendererResourcesPipelineVulkan.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

using namespace Tessel::Renderer;

namespace
{
// One Vulkan system for every benchmark of the program, without validation.
bool ensureVulkan()
{
  // The static is initialised once, by the first benchmark to get here. A failure is remembered
  // too: later calls return false without another try, and each benchmark then skips itself.
  static const bool started = []() {
    // The last argument, 0, leaves a value already set in the environment as it is.
    setenv("TESSEL_HEADLESS", "1", 0);
    Memory::initFrameAllocator();
    // Clears the validation bit alone and keeps the other flags. The cast is needed because the
    // bit operations promote to int. It comes ahead of the system's start, which the managers
    // below follow in turn.
    Settings::setFlags(uint8_t(Settings::getFlags() & ~Settings::kValidationEnabled));
    if (!SystemVulkan::initialize())
      return false;
    Memory::GpuMemoryManagerVulkan::initialize();
    StatesVulkan::initialize();
    CommandBufferManagerVulkan::initialize(0u);
    return true;
  }();
  return started;
}

// Builds a mask with one bit for each memory type the device reports, whatever its properties: 4
// types give 0xF. Vulkan allows at most 32 types, so the shift stays within the word.
uint32_t deviceLocalTypeBits()
{
  uint32_t bits = 0u;
  for (uint32_t i = 0u; i < System::ms_VulkanPhysicalDeviceMemoryProperties.memoryTypeCount; ++i)
    bits |= 1u << i;
  return bits;
}

void BM_GpuMemoryManagerAllocateFree(benchmark::State& p_State)
{
  if (!ensureVulkan())
  {
    p_State.SkipWithError("no Vulkan device");
    return;
  }
  const uint32_t size = uint32_t(p_State.range(0));
  const uint32_t typeBits = deviceLocalTypeBits();
  std::vector<Memory::GpuMemoryAllocation> allocations(64u);
  for (auto _ : p_State)
  {
    for (Memory::GpuMemoryAllocation& allocation : allocations)
      allocation = Memory::GpuMemoryManagerVulkan::allocate(Memory::GpuMemoryUsage::kBuffers, Memory::GpuMemoryLifetime::kVolatile,
                                                            size, 256u, typeBits);
    // One call gives back all 64 allocations, which works because they were made with this same
    // lifetime. At 64 KiB each, an iteration takes and returns 4 MiB, so usage does not grow with
    // the iteration count.
    Memory::GpuMemoryManagerVulkan::freeAll(Memory::GpuMemoryLifetime::kVolatile);
  }
  p_State.SetItemsProcessed(p_State.iterations() * int64_t(allocations.size()));
}
BENCHMARK(BM_GpuMemoryManagerAllocateFree)->Arg(256)->Arg(64 * 1024);

void BM_DedicatedDeviceMemoryAllocateFree(benchmark::State& p_State)
{
  if (!ensureVulkan())
  {
    p_State.SkipWithError("no Vulkan device");
    return;
  }
  VkMemoryAllocateInfo allocateInfo = {};
  allocateInfo.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO;
  allocateInfo.allocationSize = VkDeviceSize(p_State.range(0));
  // Index 0 exists on any device, since Vulkan reports at least one memory type.
  allocateInfo.memoryTypeIndex = 0u;
  // The same count as in the sub-allocation benchmark, so the items per second of the two can be
  // compared.
  std::vector<VkDeviceMemory> memories(64u);
  for (auto _ : p_State)
  {
    for (VkDeviceMemory& memory : memories)
      vkAllocateMemory(System::ms_VulkanDevice, &allocateInfo, Vulkan::allocationCallbacks, &memory);
    // Freed before the next round, so this loop holds no more than 64 device allocations at a
    // time; Vulkan limits how many may exist at once. The callbacks have to match those used for
    // allocating.
    for (VkDeviceMemory memory : memories)
      vkFreeMemory(System::ms_VulkanDevice, memory, Vulkan::allocationCallbacks);
  }
  p_State.SetItemsProcessed(p_State.iterations() * int64_t(memories.size()));
}
BENCHMARK(BM_DedicatedDeviceMemoryAllocateFree)->Arg(256)->Arg(64 * 1024);

void BM_EmptyFrameBeginAndEnd(benchmark::State& p_State)
{
  if (!ensureVulkan())
  {
    p_State.SkipWithError("no Vulkan device");
    return;
  }
  uint32_t frame = 0u;
  for (auto _ : p_State)
  {
    SystemVulkan::waitForFrame();
    SystemVulkan::submitAndPresent();
    ++frame;
    // Moves on only after the submit, so the next wait is for the next buffer's frame. With three
    // buffers the index runs 1, 2, 0, 1.
    System::ms_FrameBufferIndex = frame % System::ms_MultiBufferingBufferCount;
  }
  // Submitted frames may still be running on the device when the loop ends; waiting here keeps
  // them out of the benchmark that follows.
  SystemVulkan::waitForAllFrames();
}
BENCHMARK(BM_EmptyFrameBeginAndEnd);
// The cached set-0 descriptor set of a pipeline layout, looked up by key and version.
void BM_DescriptorSetCacheLookup(benchmark::State& p_State)
{
  using namespace Resources;
  if (!ensureVulkan())
  {
    p_State.SkipWithError("no Vulkan device");
    return;
  }
  // Created on the first call that gets past the Vulkan check, then shared by both arguments and
  // by repeated calls. Inside, the name table comes up before the first Name is made, and the
  // bindings are set before the internal resources are created from them.
  static const Ref layout = []() {
    Foundation::NameTable::init();
    PipelineLayout::initializeResourceType(4u, ResourceType::kPipelineLayout);
    const Ref ref = PipelineLayout::createResource(Foundation::Name("BenchLayout"));
    setResourceBindings(ref, {{0u, 0u, BindingType::kSampler, GpuProgramType::kFragment, 0u}});
    PipelineLayoutVulkan::createInternalResources({ref});
    return ref;
  }();
  const uint32_t keys = uint32_t(p_State.range(0));
  // Matches the layout's single binding: binding 0, a sampler.
  const Foundation::Vector<DescriptorResource> resources = {
      {0u, BindingType::kSampler, VK_NULL_HANDLE, 0u, 0u, VK_NULL_HANDLE, VK_IMAGE_LAYOUT_UNDEFINED, 0u}};
  // Requests every key once before timing, with the same version as the loop below, so the loop
  // measures lookups and not first allocations.
  for (uint32_t key = 0u; key < keys; ++key)
    PipelineLayoutVulkan::_allocateDescriptorSets(layout, resources, key, 1u);
  uint32_t key = 0u;
  for (auto _ : p_State)
  {
    benchmark::DoNotOptimize(PipelineLayoutVulkan::_allocateDescriptorSets(layout, resources, key, 1u));
    // Goes round the keys in order, so each of the others is looked up before a key comes up
    // again. With 16 keys, 15 is followed by 0. The key count must not be zero.
    key = (key + 1u) % keys;
  }
}
BENCHMARK(BM_DescriptorSetCacheLookup)->Arg(16)->Arg(1024);
} // namespace


BENCHMARK_MAIN();
