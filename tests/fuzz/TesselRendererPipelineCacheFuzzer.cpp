// libFuzzer target: the pipeline cache file, read with its size bound and handed to the driver
// (lavapipe) as initial data. The driver keeps what fits it and drops the rest; whatever cache
// it makes gives data that makes a cache again.
// With TESSEL_FUZZ_SEED_DIR set, the program writes its seed corpus there and exits.

#include "TesselFuzzInputFile.h"
#include "TesselRendererLogging.h"
#include "TesselRendererSystemVulkan.h"

#include <vulkan/vulkan.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr uint64_t kMaximumSize = 1u << 20u;

struct Device
{
  VkInstance instance = VK_NULL_HANDLE;
  VkPhysicalDevice physicalDevice = VK_NULL_HANDLE;
  VkDevice device = VK_NULL_HANDLE;

  Device()
  {
    VkApplicationInfo application{};
    application.sType = VK_STRUCTURE_TYPE_APPLICATION_INFO;
    application.apiVersion = VK_API_VERSION_1_1;
    VkInstanceCreateInfo instanceInfo{};
    instanceInfo.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO;
    instanceInfo.pApplicationInfo = &application;
    uint32_t count = 1u;
    const float priority = 1.0f;
    VkDeviceQueueCreateInfo queue{};
    queue.sType = VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO;
    queue.queueCount = 1u;
    queue.pQueuePriorities = &priority;
    VkDeviceCreateInfo deviceInfo{};
    deviceInfo.sType = VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO;
    deviceInfo.queueCreateInfoCount = 1u;
    deviceInfo.pQueueCreateInfos = &queue;
    if (vkCreateInstance(&instanceInfo, nullptr, &instance) != VK_SUCCESS ||
        vkEnumeratePhysicalDevices(instance, &count, &physicalDevice) < 0 || physicalDevice == VK_NULL_HANDLE ||
        vkCreateDevice(physicalDevice, &deviceInfo, nullptr, &device) != VK_SUCCESS)
    {
      std::fprintf(stderr, "no Vulkan device (set VK_ICD_FILENAMES to lavapipe's)\n");
      std::abort();
    }
  }
  // Released at exit, before the leak check: the driver's allocations are not leaks of ours.
  ~Device()
  {
    if (device != VK_NULL_HANDLE)
      vkDestroyDevice(device, nullptr);
    if (instance != VK_NULL_HANDLE)
      vkDestroyInstance(instance, nullptr);
  }
};

Device& device()
{
  static Device s_Device;
  return s_Device;
}

// The cache the driver makes from p_Data; its data, or nothing when the driver refused it.
bool makeCache(const std::vector<uint8_t>& p_Data, std::vector<uint8_t>& p_Result)
{
  VkPipelineCacheCreateInfo info{};
  info.sType = VK_STRUCTURE_TYPE_PIPELINE_CACHE_CREATE_INFO;
  info.initialDataSize = p_Data.size();
  info.pInitialData = p_Data.empty() ? nullptr : p_Data.data();
  VkPipelineCache cache = VK_NULL_HANDLE;
  if (vkCreatePipelineCache(device().device, &info, nullptr, &cache) != VK_SUCCESS)
    return false;
  size_t size = 0u;
  bool read = vkGetPipelineCacheData(device().device, cache, &size, nullptr) == VK_SUCCESS;
  p_Result.resize(size);
  read = read && vkGetPipelineCacheData(device().device, cache, &size, p_Result.data()) == VK_SUCCESS;
  vkDestroyPipelineCache(device().device, cache, nullptr);
  return read;
}

int writeSeeds(const std::string& p_Directory)
{
  std::vector<uint8_t> empty;
  if (!makeCache({}, empty))
    return 1;
  std::vector<uint8_t> withTail = empty;
  withTail.insert(withTail.end(), 64u, 0xA5u);
  const std::pair<const char*, std::vector<uint8_t>> seeds[] = {{"driver.pcache", empty}, {"with_tail.pcache", withTail}};
  for (const auto& seed : seeds)
  {
    FILE* file = std::fopen((p_Directory + "/" + seed.first).c_str(), "wb");
    if (file == nullptr || std::fwrite(seed.second.data(), 1u, seed.second.size(), file) != seed.second.size() ||
        std::fclose(file) != 0)
      return 1;
  }
  return 0;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  // Each refused input would be a line or more: under fuzzing only errors are said.
  Tessel::Renderer::Logging::setMinimumLevel(Tessel::Renderer::Logging::kError + 1u);
  device();
  if (const char* seeds = Tessel::Fuzzing::seedDirectory())
    std::exit(writeSeeds(seeds));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_Data, size_t p_Size)
{
  const std::string path = Tessel::Fuzzing::writeInputFile("fuzz_input.pcache", p_Data, p_Size);
  const auto read = Tessel::Renderer::SystemVulkan::_readPipelineCacheFile(path.c_str(), kMaximumSize);
  if (read.size() != (p_Size <= kMaximumSize ? p_Size : 0u))
    std::abort();
  std::vector<uint8_t> data(read.begin(), read.end());
  std::vector<uint8_t> first;
  std::vector<uint8_t> second;
  if (makeCache(data, first) && !makeCache(first, second))
  {
    std::fprintf(stderr, "the data of a pipeline cache does not make a cache again\n");
    std::abort();
  }
  return 0;
}
