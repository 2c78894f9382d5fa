// A graphics device whose memory runs out in the middle of a run, for the tests that start a
// program and check how it ends: preloaded into the program (LD_PRELOAD), it refuses every
// device memory allocation, as a device out of memory does, once the program has presented as
// many frames as TESSEL_TEST_GPU_MEMORY_GONE_AFTER_FRAMES says. The program itself is unchanged:
// it calls the Vulkan loader's own entry points, which the preloaded ones stand in front of.

#include <vulkan/vulkan.h>

#include <dlfcn.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace
{
std::atomic<uint64_t> g_PresentedFrames{0u};

uint64_t framesBeforeTheMemoryIsGone()
{
  static const uint64_t s_Frames = [] {
    const char* text = std::getenv("TESSEL_TEST_GPU_MEMORY_GONE_AFTER_FRAMES");
    return text != nullptr ? std::strtoull(text, nullptr, 10) : UINT64_MAX;
  }();
  return s_Frames;
}

template <typename Function> Function loaderEntry(const char* p_Name)
{
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, p_Name));
}
} // namespace

extern "C" VKAPI_ATTR VkResult VKAPI_CALL vkQueuePresentKHR(VkQueue p_Queue, const VkPresentInfoKHR* p_Info)
{
  static const PFN_vkQueuePresentKHR s_Next = loaderEntry<PFN_vkQueuePresentKHR>("vkQueuePresentKHR");
  ++g_PresentedFrames;
  return s_Next(p_Queue, p_Info);
}

extern "C" VKAPI_ATTR VkResult VKAPI_CALL vkAllocateMemory(VkDevice p_Device, const VkMemoryAllocateInfo* p_Info,
                                                           const VkAllocationCallbacks* p_Allocator, VkDeviceMemory* p_Memory)
{
  static const PFN_vkAllocateMemory s_Next = loaderEntry<PFN_vkAllocateMemory>("vkAllocateMemory");
  if (g_PresentedFrames.load() >= framesBeforeTheMemoryIsGone())
    return VK_ERROR_OUT_OF_DEVICE_MEMORY;
  return s_Next(p_Device, p_Info, p_Allocator, p_Memory);
}
