/*
 * Brings the Vulkan renderer up and down and drives the start and end of each frame. Start-up runs
 * in dependency order: SDL, the driver's host heap, instance, physical device, queues, device,
 * descriptor pool, frame fences and semaphores, and pipeline cache; a failure takes back what was
 * made. A frame begins by waiting for its buffering slot's fence, then frees old objects and
 * acquires swap chain images, and it ends with one submit, the present and a periodic check for
 * outdated swap chains. A mask of pending fences ties both halves together: only a successful
 * submit sets a bit and only a completed wait clears it.
 */
#include "TesselRendererSystemVulkan.h"
#include "TesselFoundationWholeFile.h"

#include "TesselRendererCommandBufferManagerVulkan.h"
#include "TesselRendererDebuggingVulkan.h"
#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererFrameRegions.h"
#include "TesselRendererLogging.h"
#include "TesselRendererMemory.h"
#include "TesselRendererMemoryGpuMemoryManagerVulkan.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererSettings.h"
#include "TesselRendererStatesVulkan.h"
#include "TesselRendererSystem.h"

#include <SDL2/SDL.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace Tessel::Renderer::SystemVulkan
{
namespace
{
// Marks "no index" for device hints and queue families alike. It is no usable index, so range
// checks reject it too.
constexpr uint32_t kNone = 0xFFFFFFFFu;
// Serves both as the number of descriptors of each general type and as the limit on sets allocated
// from the pool.
constexpr uint32_t kDescriptorPoolSizePerType = 65536u;
// The global sampler set takes one sampler descriptor per SamplerType, so this number has to grow
// when a sampler type is added.
constexpr uint32_t kDescriptorPoolSamplers = 5u;
// Cache files are a few MiB at most; anything larger is not ours.
constexpr uint64_t kMaximumPipelineCacheSize = 256ull * 1024ull * 1024ull;
// Spaces out the surface queries in reconfigure, which would otherwise ask the driver about each
// swap chain in every frame.
constexpr uint64_t kSurfaceCheckIntervalInMs = 1000u;

// Set only at the very end of a successful initialize. It makes shutdown do nothing after a failed
// start.
bool g_Initialized = false;
bool g_SdlInitialized = false;
// The device lets slots of the global image array stay unwritten.
bool g_PartiallyBoundImages = false;
// Objects the GPU may still be using, kept in the order they were queued until
// processDeferredDeletions destroys them.
Foundation::Vector<DeferredVulkanDeletion> g_DeferredVulkanDeletions;
uint64_t g_LastSurfaceCheckInMs = 0u;
bool g_SurfaceCheckStarted = false;

bool validationEnabled()
{
  return (Settings::getFlags() & Settings::kValidationEnabled) != 0u;
}

// Unset, empty and exactly "0" mean no; any other text means yes, even "false".
bool headless()
{
  const char* value = getenv("TESSEL_HEADLESS");
  return value != nullptr && value[0] != '\0' && strcmp(value, "0") != 0;
}

uint64_t steadyMilliseconds()
{
  // The steady clock does not jump when the system time is changed, so differences between two
  // readings stay meaningful. The value itself is no calendar time.
  return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

bool containsName(const Foundation::Vector<const char*>& p_Names, const char* p_Name)
{
  for (const char* name : p_Names)
    if (strcmp(name, p_Name) == 0)
      return true;
  return false;
}

// Enables each requested name the implementation offers, in the implementation's order.
template <typename Properties, typename NameOf>
Foundation::Vector<const char*> enableAvailable(const Foundation::Vector<Properties>& p_Available,
                                                const Foundation::Vector<const char*>& p_Requested, NameOf p_NameOf,
                                                const char* p_FoundFormat, const char* p_EnablingFormat)
{
  // Offering A, B, C against a request for C, A gives A, C. A name that is requested but not
  // offered is simply absent, and callers find that out by comparing sizes or through
  // containsName.
  Foundation::Vector<const char*> enabled;
  for (const Properties& properties : p_Available)
  {
    Logging::logMessage(Logging::kInfo, p_FoundFormat, p_NameOf(properties));
    for (const char* requested : p_Requested)
    {
      // The check against the names already enabled keeps a name from being listed twice when the
      // implementation reports it more than once or it is requested twice.
      if (strcmp(requested, p_NameOf(properties)) == 0 && !containsName(enabled, requested))
      {
        Logging::logMessage(Logging::kInfo, p_EnablingFormat, requested);
        // Stores the pointer from the request, not the one from the properties. The property
        // arrays are local to the callers' query blocks and are gone by the time the instance or
        // device is created.
        enabled.push_back(requested);
      }
    }
  }
  return enabled;
}

// Keeps a heap that already exists, so a repeated start reuses it. A failed creation is not
// reported here; initialize looks at the heap and its memory right after this call.
void setUpVulkanHeap()
{
  if (System::ms_VulkanAllocator == nullptr)
    System::ms_VulkanAllocator = Memory::createVulkanAllocator();
  installAllocationCallbacks(System::ms_VulkanAllocator);
}

// Optional layers and extensions that are missing cost only a warning; the function fails only
// when vkCreateInstance does.
bool createInstance()
{
  Logging::logMessage(Logging::kInfo, "Creating Vulkan Instance...");
  Logging::ScopedIndent indent;
  VkApplicationInfo applicationInfo = {};
  applicationInfo.sType = VK_STRUCTURE_TYPE_APPLICATION_INFO;
  applicationInfo.pApplicationName = "Tessel";
  applicationInfo.pEngineName = "Tessel";
  // Version 1.1 makes vkGetPhysicalDeviceFeatures2 a core function, which createDevice calls
  // directly.
  applicationInfo.apiVersion = VK_API_VERSION_1_1;

  // The window system's surface on Linux is X11 through SDL; headless runs use the headless surface.
  Foundation::Vector<const char*> requestedExtensions = {VK_KHR_SURFACE_EXTENSION_NAME, "VK_KHR_xlib_surface",
                                                         "VK_KHR_xcb_surface", "VK_EXT_headless_surface"};
  Foundation::Vector<const char*> requestedLayers;
  if (validationEnabled())
  {
    requestedExtensions.push_back(VK_EXT_DEBUG_UTILS_EXTENSION_NAME);
    requestedLayers.push_back("VK_LAYER_KHRONOS_validation");
  }
  if ((Settings::getFlags() & Settings::kRenderdocLayerEnabled) != 0u)
    requestedLayers.push_back("VK_LAYER_RENDERDOC_Capture");

  Foundation::Vector<const char*> layers;
  {
    Logging::logMessage(Logging::kInfo, "Querying available Vulkan instance layers...");
    Logging::ScopedIndent layerIndent;
    uint32_t count = 0u;
    // The first call only reports the count. The second fills the array and may return fewer
    // entries, so the vector is cut to the count it reports.
    vkEnumerateInstanceLayerProperties(&count, nullptr);
    Foundation::Vector<VkLayerProperties> available(count);
    vkEnumerateInstanceLayerProperties(&count, available.data());
    available.resize(count);
    layers = enableAvailable(available, requestedLayers, [](const VkLayerProperties& p) { return p.layerName; },
                             "Found: '%s'...", "Enabling: '%s'...");
    if (layers.size() != requestedLayers.size())
      Logging::logMessage(Logging::kWarning, "Failed to enable some layers...");
  }
  Foundation::Vector<const char*> extensions;
  {
    Logging::logMessage(Logging::kInfo, "Querying available Vulkan instance extensions...");
    Logging::ScopedIndent extensionIndent;
    uint32_t count = 0u;
    vkEnumerateInstanceExtensionProperties(nullptr, &count, nullptr);
    Foundation::Vector<VkExtensionProperties> available(count);
    vkEnumerateInstanceExtensionProperties(nullptr, &count, available.data());
    available.resize(count);
    extensions = enableAvailable(available, requestedExtensions, [](const VkExtensionProperties& p) { return p.extensionName; },
                                 "Found: '%s'...", "Enabling: '%s'...");
    // The request names several window system extensions at once, so a system that offers only
    // some of them reaches this warning and still goes on.
    if (extensions.size() != requestedExtensions.size())
      Logging::logMessage(Logging::kWarning, "Failed to enable some extensions...");
  }

  Logging::logMessage(Logging::kInfo, "Creating Vulkan instance...");
  Logging::ScopedIndent createIndent;
  const bool debugUtils = containsName(extensions, VK_EXT_DEBUG_UTILS_EXTENSION_NAME);
  // Chained into the instance's create info, it also covers messages from creating and destroying
  // the instance, when the separate messenger does not exist. It has to stay alive until
  // vkCreateInstance returns and is then used again for the lasting messenger.
  const VkDebugUtilsMessengerCreateInfoEXT messengerInfo = DebuggingVulkan::getDefaultMessengerCreateInfo();
  VkInstanceCreateInfo createInfo = {};
  createInfo.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO;
  createInfo.pNext = debugUtils ? &messengerInfo : nullptr;
  createInfo.pApplicationInfo = &applicationInfo;
  createInfo.enabledLayerCount = uint32_t(layers.size());
  createInfo.ppEnabledLayerNames = layers.empty() ? nullptr : layers.data();
  createInfo.enabledExtensionCount = uint32_t(extensions.size());
  createInfo.ppEnabledExtensionNames = extensions.empty() ? nullptr : extensions.data();
  // The instance is created without the custom allocation callbacks, and destroyStartUpObjects
  // destroys it without them too. Vulkan requires the two to agree.
  const bool created = TESSELR_VK_CHECK(vkCreateInstance(&createInfo, nullptr, &System::ms_VulkanInstance));
  DebuggingVulkan::countObjectCreated("(Vulkan) Instance");
  if (!created)
  {
    // The output handle has no defined value after a failure; null keeps the clean-up from
    // destroying it.
    System::ms_VulkanInstance = VK_NULL_HANDLE;
    return false;
  }
  if (debugUtils)
    DebuggingVulkan::createDebugUtilsMessenger(&messengerInfo);
  return true;
}

// Lists the devices, lets choosePhysicalDevice decide, and stores the chosen device's properties,
// features and memory layout in System, where the later start-up steps read them.
bool pickPhysicalDevice()
{
  uint32_t deviceCount = 0u;
  TESSELR_VK_CHECK(vkEnumeratePhysicalDevices(System::ms_VulkanInstance, &deviceCount, nullptr));
  TESSELR_ASSERT(deviceCount >= 1u && "No Vulkan capable device found");
  // Without a device the selection below would have no element to index, so the start ends here
  // with a recorded failure.
  if (deviceCount == 0u)
    return false;
  Logging::logMessage(Logging::kInfo, "Found %u available physical devices...", deviceCount);
  Foundation::Vector<VkPhysicalDevice> devices(deviceCount);
  TESSELR_VK_CHECK(vkEnumeratePhysicalDevices(System::ms_VulkanInstance, &deviceCount, devices.data()));
  Foundation::Vector<VkPhysicalDeviceType> types(deviceCount);
  for (uint32_t i = 0u; i < deviceCount; ++i)
  {
    VkPhysicalDeviceProperties properties;
    vkGetPhysicalDeviceProperties(devices[i], &properties);
    Foundation::Name registered(properties.deviceName);
    (void)registered;
    types[i] = properties.deviceType;
  }
  uint32_t selectedIndex = kNone;
  const uint32_t chosen = choosePhysicalDevice(types.data(), deviceCount, Settings::getGpuDeviceIdHint(), &selectedIndex);
  // Writes the decision back to the settings. When there is neither a discrete GPU nor a usable
  // hint, this is kNone, so the fallback to device 0 is not stored as if it had been chosen.
  Settings::setGpuDeviceIdHint(selectedIndex);
  System::ms_VulkanPhysicalDevice = devices[chosen];
  vkGetPhysicalDeviceProperties(System::ms_VulkanPhysicalDevice, &System::ms_VulkanPhysicalDeviceProperties);
  vkGetPhysicalDeviceFeatures(System::ms_VulkanPhysicalDevice, &System::ms_VulkanPhysicalDeviceFeatures);
  const VkPhysicalDeviceProperties& properties = System::ms_VulkanPhysicalDeviceProperties;
  Logging::logMessage(Logging::kInfo,
                      "Using physical device '%s': 'Driver Ver. %u, API Ver. %u, Vendor ID %u, Device ID %u, Device Type %u'...",
                      properties.deviceName, properties.driverVersion, properties.apiVersion, properties.vendorID,
                      properties.deviceID, uint32_t(properties.deviceType));

  Logging::logMessage(Logging::kInfo, "Querying available memory heaps...");
  Logging::ScopedIndent indent;
  vkGetPhysicalDeviceMemoryProperties(System::ms_VulkanPhysicalDevice, &System::ms_VulkanPhysicalDeviceMemoryProperties);
  // Sizes are in bytes and shown in units of 1048576: a heap of 8589934592 bytes is logged as
  // 8192.00 MB.
  for (uint32_t j = 0u; j < System::ms_VulkanPhysicalDeviceMemoryProperties.memoryHeapCount; ++j)
    Logging::logMessage(Logging::kInfo, "Memory heap #%u: '%.2f MB'", j,
                        double(float(System::ms_VulkanPhysicalDeviceMemoryProperties.memoryHeaps[j].size) / 1048576.0f));
  return true;
}

// Succeeds as soon as one family offers both graphics and compute. A separate transfer family is
// optional, and its index stays kNone when there is none.
bool pickQueueFamilies()
{
  Logging::logMessage(Logging::kInfo, "Retrieving compute and graphics queues...");
  Logging::ScopedIndent indent;
  uint32_t queueCount = 0u;
  vkGetPhysicalDeviceQueueFamilyProperties(System::ms_VulkanPhysicalDevice, &queueCount, nullptr);
  TESSELR_ASSERT(queueCount >= 1u && "No graphics/compute queues found");
  Logging::logMessage(Logging::kInfo, "Found %u available queues...", queueCount);
  Foundation::Vector<VkQueueFamilyProperties> families(queueCount);
  vkGetPhysicalDeviceQueueFamilyProperties(System::ms_VulkanPhysicalDevice, &queueCount, families.data());
  chooseQueueFamilies(families.data(), queueCount, &System::ms_VulkanGraphicsAndComputeQueueFamilyIndex,
                      &System::ms_VulkanTransferQueueFamilyIndex);
  TESSELR_ASSERT(System::ms_VulkanGraphicsAndComputeQueueFamilyIndex != (uint32_t)-1 && "Unable to locate a matching queue");
  return System::ms_VulkanGraphicsAndComputeQueueFamilyIndex != kNone;
}

// Enables a core feature when the device has it and names it in the log when not.
void enableFeature(VkBool32 p_Supported, VkBool32& p_Enabled, const char* p_Name)
{
  p_Enabled = p_Supported;
  if (p_Supported == VK_FALSE)
    Logging::logMessage(Logging::kWarning, "Device feature '%s' not supported...", p_Name);
}

// Creates the logical device with whatever part of the wanted extensions and features the hardware
// has. Missing ones are logged or left out, and the results are kept in flags so that other code
// can adapt.
bool createDevice()
{
  Foundation::Vector<const char*> extensions;
  {
    Logging::logMessage(Logging::kInfo, "Querying available device extensions...");
    Logging::ScopedIndent indent;
    uint32_t count = 0u;
    vkEnumerateDeviceExtensionProperties(System::ms_VulkanPhysicalDevice, nullptr, &count, nullptr);
    Foundation::Vector<VkExtensionProperties> available(count);
    vkEnumerateDeviceExtensionProperties(System::ms_VulkanPhysicalDevice, nullptr, &count, available.data());
    available.resize(count);
    const Foundation::Vector<const char*> wanted = {"VK_EXT_debug_marker",
                                                    VK_KHR_SWAPCHAIN_EXTENSION_NAME,
                                                    "VK_EXT_shader_subgroup_ballot",
                                                    VK_EXT_DESCRIPTOR_INDEXING_EXTENSION_NAME,
                                                    VK_KHR_GET_MEMORY_REQUIREMENTS_2_EXTENSION_NAME,
                                                    VK_KHR_DEDICATED_ALLOCATION_EXTENSION_NAME,
                                                    VK_KHR_IMAGE_FORMAT_LIST_EXTENSION_NAME};
    extensions = enableAvailable(available, wanted, [](const VkExtensionProperties& p) { return p.extensionName; },
                                 "Found: '%s'", "Enabling: '%s'");
  }

  const VkPhysicalDeviceFeatures& supported = System::ms_VulkanPhysicalDeviceFeatures;
  // Starts with everything off, so a feature is on only if it is listed here and supported. Code
  // that needs another core feature has to add a line to this list.
  VkPhysicalDeviceFeatures features = {};
  enableFeature(supported.independentBlend, features.independentBlend, "independentBlend");
  enableFeature(supported.fillModeNonSolid, features.fillModeNonSolid, "fillModeNonSolid");
  enableFeature(supported.samplerAnisotropy, features.samplerAnisotropy, "samplerAnisotropy");
  enableFeature(supported.wideLines, features.wideLines, "wideLines");
  enableFeature(supported.shaderStorageImageExtendedFormats, features.shaderStorageImageExtendedFormats,
                "shaderStorageImageExtendedFormats");
  enableFeature(supported.textureCompressionBC, features.textureCompressionBC, "textureCompressionBC");
  enableFeature(supported.shaderStorageImageWriteWithoutFormat, features.shaderStorageImageWriteWithoutFormat,
                "shaderStorageImageWriteWithoutFormat");
  enableFeature(supported.geometryShader, features.geometryShader, "geometryShader");
  enableFeature(supported.fragmentStoresAndAtomics, features.fragmentStoresAndAtomics, "fragmentStoresAndAtomics");

  // Non-uniform indexing of the global image array, only where the device offers it.
  VkPhysicalDeviceDescriptorIndexingFeaturesEXT indexingFeatures = {};
  indexingFeatures.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_DESCRIPTOR_INDEXING_FEATURES_EXT;
  const bool descriptorIndexing = containsName(extensions, VK_EXT_DESCRIPTOR_INDEXING_EXTENSION_NAME);
  if (descriptorIndexing)
  {
    // This structure receives what the device supports, while indexingFeatures holds what will be
    // requested. Keeping them apart stops the remaining supported features from being switched on
    // along the way.
    VkPhysicalDeviceDescriptorIndexingFeaturesEXT available = {};
    available.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_DESCRIPTOR_INDEXING_FEATURES_EXT;
    VkPhysicalDeviceFeatures2 features2 = {};
    features2.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2;
    features2.pNext = &available;
    vkGetPhysicalDeviceFeatures2(System::ms_VulkanPhysicalDevice, &features2);
    enableFeature(available.shaderSampledImageArrayNonUniformIndexing,
                  indexingFeatures.shaderSampledImageArrayNonUniformIndexing, "shaderSampledImageArrayNonUniformIndexing");
    enableFeature(available.descriptorBindingPartiallyBound, indexingFeatures.descriptorBindingPartiallyBound,
                  "descriptorBindingPartiallyBound");
    // Reads back the requested value, so the flag is true only when the feature will really be on
    // in the created device.
    g_PartiallyBoundImages = indexingFeatures.descriptorBindingPartiallyBound == VK_TRUE;
  }
  else
  {
    Logging::logMessage(Logging::kWarning, "Device extension '%s' not supported...", VK_EXT_DESCRIPTOR_INDEXING_EXTENSION_NAME);
  }

  // Both queue infos point at this one value, so it must outlive the vkCreateDevice call.
  const float priority = 0.0f;
  VkDeviceQueueCreateInfo queueInfos[2] = {};
  uint32_t queueInfoCount = 0u;
  // Vulkan wants each queue family at most once in this list. That holds because
  // chooseQueueFamilies never gives the same family to both roles.
  for (const uint32_t family : {System::ms_VulkanGraphicsAndComputeQueueFamilyIndex, System::ms_VulkanTransferQueueFamilyIndex})
  {
    if (family == kNone)
      continue;
    VkDeviceQueueCreateInfo& info = queueInfos[queueInfoCount++];
    info.sType = VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO;
    info.queueFamilyIndex = family;
    info.queueCount = 1u;
    info.pQueuePriorities = &priority;
  }

  VkDeviceCreateInfo createInfo = {};
  createInfo.sType = VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO;
  // The structure belongs to the descriptor indexing extension, so it is chained only when that
  // extension is enabled.
  createInfo.pNext = descriptorIndexing ? &indexingFeatures : nullptr;
  createInfo.queueCreateInfoCount = queueInfoCount;
  createInfo.pQueueCreateInfos = queueInfos;
  createInfo.enabledExtensionCount = uint32_t(extensions.size());
  createInfo.ppEnabledExtensionNames = extensions.empty() ? nullptr : extensions.data();
  createInfo.pEnabledFeatures = &features;
  const bool created = TESSELR_VK_CHECK(
      vkCreateDevice(System::ms_VulkanPhysicalDevice, &createInfo, Vulkan::allocationCallbacks, &System::ms_VulkanDevice));
  DebuggingVulkan::countObjectCreated("(Vulkan) Device");
  if (!created)
  {
    // A null device tells the clean-up to skip all objects that belong to a device and to go
    // straight on to the instance.
    System::ms_VulkanDevice = VK_NULL_HANDLE;
    Logging::logMessage(Logging::kRenderError, "Failed to create the Vulkan device on '%s'...",
                        System::ms_VulkanPhysicalDeviceProperties.deviceName);
    return false;
  }
  // Queue 0 is the only one in each family, as both were requested with a queue count of 1.
  vkGetDeviceQueue(System::ms_VulkanDevice, System::ms_VulkanGraphicsAndComputeQueueFamilyIndex, 0u,
                   &System::ms_VulkanGraphicsAndComputeQueue);
  if (System::ms_VulkanTransferQueueFamilyIndex != kNone)
    vkGetDeviceQueue(System::ms_VulkanDevice, System::ms_VulkanTransferQueueFamilyIndex, 0u, &System::ms_VulkanTransferQueue);
  // Extension functions have to be looked up through the device, so this can happen only after its
  // creation and only when the extension is enabled.
  if (containsName(extensions, "VK_EXT_debug_marker"))
    DebuggingVulkan::loadDebugMarkerFunctions();
  // Dedicated allocation builds on the extended memory requirements query, so one of the two
  // extensions alone is of no use.
  System::ms_VulkanDedicatedAllocationEnabled = containsName(extensions, VK_KHR_GET_MEMORY_REQUIREMENTS_2_EXTENSION_NAME) &&
                                                containsName(extensions, VK_KHR_DEDICATED_ALLOCATION_EXTENSION_NAME);
  return true;
}

bool createDescriptorPool()
{
  Logging::logMessage(Logging::kInfo, "Creating Descriptor Pool...");
  Logging::ScopedIndent indent;
  using Resources::BindingType;
  // With 2 buffers, 3 global image bindings and 1024 slots, for example, the sampled images would
  // come to 65536 + 2 * 3 * 1024 = 71680. Those system values must therefore be final before the
  // pool is created.
  const VkDescriptorPoolSize poolSizes[] = {
      {Resources::getVkDescriptorType(BindingType::kUniformBuffer), kDescriptorPoolSizePerType},
      {Resources::getVkDescriptorType(BindingType::kUniformBufferDynamic), kDescriptorPoolSizePerType},
      {Resources::getVkDescriptorType(BindingType::kCombinedImageSampler), kDescriptorPoolSizePerType},
      {Resources::getVkDescriptorType(BindingType::kStorageImage), kDescriptorPoolSizePerType},
      {Resources::getVkDescriptorType(BindingType::kStorageBuffer), kDescriptorPoolSizePerType},
      // Beside the commands' own, both global image sets with every binding's slots.
      {Resources::getVkDescriptorType(BindingType::kSampledImage),
       kDescriptorPoolSizePerType + System::ms_MultiBufferingBufferCount * System::ms_VulkanGlobalImageBindingCount *
                                        System::ms_VulkanGlobalImageDescriptorSetSize},
      {Resources::getVkDescriptorType(BindingType::kSampler), kDescriptorPoolSamplers},
  };
  VkDescriptorPoolCreateInfo createInfo = {};
  createInfo.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO;
  // Single sets are returned to the pool, both by the deferred deletion of descriptor sets and by
  // the teardown of the global sampler set. Vulkan forbids that for a pool without this flag.
  createInfo.flags = VK_DESCRIPTOR_POOL_CREATE_FREE_DESCRIPTOR_SET_BIT;
  createInfo.maxSets = kDescriptorPoolSizePerType;
  createInfo.poolSizeCount = uint32_t(sizeof(poolSizes) / sizeof(poolSizes[0]));
  createInfo.pPoolSizes = poolSizes;
  const bool created = TESSELR_VK_CHECK(
      vkCreateDescriptorPool(System::ms_VulkanDevice, &createInfo, Vulkan::allocationCallbacks, &System::ms_VulkanDescriptorPool));
  DebuggingVulkan::countObjectCreated("(Vulkan) DescriptorPool");
  return created;
}

// Makes one fence and one semaphore per buffered frame. Both lists have
// ms_MultiBufferingBufferCount entries and are indexed by the frame index modulo that count.
bool createFrameSynchronisation()
{
  bool created = true;
  System::ms_VulkanFrameFences.assign(System::ms_MultiBufferingBufferCount, VK_NULL_HANDLE);
  for (VkFence& fence : System::ms_VulkanFrameFences)
  {
    VkFenceCreateInfo createInfo = {};
    createInfo.sType = VK_STRUCTURE_TYPE_FENCE_CREATE_INFO;
    createInfo.flags = VK_FENCE_CREATE_SIGNALED_BIT;
    // The creation stands to the left of the &&, so it is still tried for the remaining fences
    // after one has failed, and the flag remembers the failure.
    created = TESSELR_VK_CHECK(vkCreateFence(System::ms_VulkanDevice, &createInfo, Vulkan::allocationCallbacks, &fence)) && created;
    DebuggingVulkan::countObjectCreated("(Vulkan) Fence");
  }
  // Leaves all fences unsignalled, the state vkQueueSubmit demands. Here the flag comes first,
  // because resetting a fence that was not created would be invalid.
  created = created && TESSELR_VK_CHECK(vkResetFences(System::ms_VulkanDevice, System::ms_MultiBufferingBufferCount,
                                                      System::ms_VulkanFrameFences.data()));
  // Bit i set means that fence i belongs to a submit nobody has waited for yet. The mask has 32
  // bits, which also caps the number of buffered frames.
  System::ms_VulkanPendingFenceMask = 0u;
  // Signalled by a frame's submit and waited for by its present, so the image is shown only after
  // rendering has finished.
  System::ms_VulkanRenderFinishedSemaphores.assign(System::ms_MultiBufferingBufferCount, VK_NULL_HANDLE);
  for (VkSemaphore& semaphore : System::ms_VulkanRenderFinishedSemaphores)
  {
    VkSemaphoreCreateInfo createInfo = {};
    createInfo.sType = VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO;
    created = TESSELR_VK_CHECK(vkCreateSemaphore(System::ms_VulkanDevice, &createInfo, Vulkan::allocationCallbacks, &semaphore)) &&
              created;
    DebuggingVulkan::countObjectCreated("(Vulkan) Semaphore");
  }
  return created;
}

// A missing or refused file gives empty data and thus an empty cache, not a failed start. Vulkan
// also starts with an empty cache when the stored data does not match the driver or device.
bool createPipelineCache()
{
  TESSELR_ASSERT(nullptr == System::ms_VulkanPipelineCache);
  const Foundation::String path = _getPipelineCacheFilePath();
  Logging::logMessage(Logging::kInfo, "Loading pipeline cache '%s'...", path.c_str());
  const Foundation::Vector<uint8_t> data = _readPipelineCacheFile(path.c_str(), kMaximumPipelineCacheSize);
  VkPipelineCacheCreateInfo createInfo = {};
  createInfo.sType = VK_STRUCTURE_TYPE_PIPELINE_CACHE_CREATE_INFO;
  createInfo.initialDataSize = data.size();
  createInfo.pInitialData = data.empty() ? nullptr : data.data();
  const bool created = TESSELR_VK_CHECK(
      vkCreatePipelineCache(System::ms_VulkanDevice, &createInfo, Vulkan::allocationCallbacks, &System::ms_VulkanPipelineCache));
  DebuggingVulkan::countObjectCreated("(Vulkan) PipelineCache");
  return created;
}

void storePipelineCache()
{
  // Lets shutdown call this without knowing whether a cache was made.
  if (System::ms_VulkanPipelineCache == VK_NULL_HANDLE)
    return;
  const Foundation::String path = _getPipelineCacheFilePath();
  Logging::logMessage(Logging::kInfo, "Storing pipeline cache to '%s'...", path.c_str());
  // Usual two-step query: the first call gives the needed size, the second fills the buffer and
  // may lower the size. The file is therefore written with size and not with the length of the
  // vector.
  size_t size = 0u;
  if (!TESSELR_VK_CHECK(vkGetPipelineCacheData(System::ms_VulkanDevice, System::ms_VulkanPipelineCache, &size, nullptr)))
    return;
  Foundation::Vector<uint8_t> data(size);
  // A failed query leaves no valid cache data: the file of an earlier run stays as it is.
  if (size == 0u ||
      !TESSELR_VK_CHECK(vkGetPipelineCacheData(System::ms_VulkanDevice, System::ms_VulkanPipelineCache, &size, data.data())))
    return;
  _writePipelineCacheFile(path.c_str(), data.data(), size);
}

// Gives the counter name for a resource type. The strings have to equal those used when the
// objects are counted as created, or the two sides would not cancel out. Null means the type is
// not handled.
const char* categoryOf(VulkanResourceType p_Type)
{
  switch (p_Type)
  {
  case VulkanResourceType::kBuffer:
    return "(Vulkan) Buffer";
  case VulkanResourceType::kImage:
    return "(Vulkan) Image";
  case VulkanResourceType::kImageView:
    return "(Vulkan) ImageView";
  case VulkanResourceType::kShaderModule:
    return "(Vulkan) ShaderModule";
  case VulkanResourceType::kCommandPool:
    return "(Vulkan) CommandPool";
  case VulkanResourceType::kDescriptorPool:
    return "(Vulkan) DescriptorPool";
  case VulkanResourceType::kPipelineLayout:
    return "(Vulkan) PipelineLayout";
  case VulkanResourceType::kDescriptorSetLayout:
    return "(Vulkan) DescriptorSetLayout";
  case VulkanResourceType::kPipeline:
    return "(Vulkan) Pipeline";
  case VulkanResourceType::kRenderPass:
    return "(Vulkan) RenderPass";
  case VulkanResourceType::kDescriptorSet:
    return "(Vulkan) DescriptorSet";
  case VulkanResourceType::kFramebuffer:
    return "(Vulkan) Framebuffer";
  default:
    return nullptr;
  }
}

// Destroys one object at once, so the caller must be sure the GPU is done with it. A new resource
// type needs a case in both this switch and categoryOf; without the latter it is rejected before
// anything is destroyed.
void destroyVulkanObject(const DeferredVulkanDeletion& p_Entry)
{
  const VkDevice device = System::ms_VulkanDevice;
  const VkAllocationCallbacks* callbacks = Vulkan::allocationCallbacks;
  const uint64_t handle = p_Entry.handle;
  const char* category = categoryOf(p_Entry.type);
  if (category == nullptr)
  {
    TESSELR_ASSERT(false && "Unhandled resource type");
    return;
  }
  // Done before the object goes, because the driver may hand out the same handle value again for a
  // new object.
  DebuggingVulkan::removeObjectName(handle);
  switch (p_Entry.type)
  {
  case VulkanResourceType::kBuffer:
    vkDestroyBuffer(device, reinterpret_cast<VkBuffer>(handle), callbacks);
    break;
  case VulkanResourceType::kImage:
    vkDestroyImage(device, reinterpret_cast<VkImage>(handle), callbacks);
    break;
  case VulkanResourceType::kImageView:
    vkDestroyImageView(device, reinterpret_cast<VkImageView>(handle), callbacks);
    break;
  case VulkanResourceType::kShaderModule:
    vkDestroyShaderModule(device, reinterpret_cast<VkShaderModule>(handle), callbacks);
    break;
  case VulkanResourceType::kCommandPool:
    vkDestroyCommandPool(device, reinterpret_cast<VkCommandPool>(handle), callbacks);
    break;
  case VulkanResourceType::kDescriptorPool:
    vkDestroyDescriptorPool(device, reinterpret_cast<VkDescriptorPool>(handle), callbacks);
    break;
  case VulkanResourceType::kPipelineLayout:
    vkDestroyPipelineLayout(device, reinterpret_cast<VkPipelineLayout>(handle), callbacks);
    break;
  case VulkanResourceType::kDescriptorSetLayout:
    vkDestroyDescriptorSetLayout(device, reinterpret_cast<VkDescriptorSetLayout>(handle), callbacks);
    break;
  case VulkanResourceType::kPipeline:
    vkDestroyPipeline(device, reinterpret_cast<VkPipeline>(handle), callbacks);
    break;
  case VulkanResourceType::kRenderPass:
    vkDestroyRenderPass(device, reinterpret_cast<VkRenderPass>(handle), callbacks);
    break;
  case VulkanResourceType::kDescriptorSet:
  {
    const VkDescriptorSet set = reinterpret_cast<VkDescriptorSet>(handle);
    // A set can only be returned to the pool it came from, so the pool is carried along in the
    // queue entry. Other types leave that field unused.
    TESSELR_VK_CHECK(vkFreeDescriptorSets(device, p_Entry.pool, 1u, &set));
    break;
  }
  case VulkanResourceType::kFramebuffer:
    vkDestroyFramebuffer(device, reinterpret_cast<VkFramebuffer>(handle), callbacks);
    break;
  default:
    break;
  }
  DebuggingVulkan::countObjectDestroyed(category);
}

// Serves both a start that failed half way and the regular end. Each stage is tested for
// existence, and objects go before what they depend on: device children, device, messenger,
// instance.
void destroyStartUpObjects()
{
  const VkDevice device = System::ms_VulkanDevice;
  if (device != VK_NULL_HANDLE)
  {
    // After a partly failed creation the list can hold null handles. Vulkan's destroy functions
    // accept those and do nothing.
    for (VkSemaphore semaphore : System::ms_VulkanRenderFinishedSemaphores)
    {
      vkDestroySemaphore(device, semaphore, Vulkan::allocationCallbacks);
      DebuggingVulkan::countObjectDestroyed("(Vulkan) Semaphore");
    }
    for (VkFence fence : System::ms_VulkanFrameFences)
    {
      vkDestroyFence(device, fence, Vulkan::allocationCallbacks);
      DebuggingVulkan::countObjectDestroyed("(Vulkan) Fence");
    }
    // The global image sets are taken down while the pool and the device still exist.
    Resources::Image::destroyGlobalImageDescriptorSets();
    if (System::ms_VulkanPipelineCache != VK_NULL_HANDLE)
    {
      vkDestroyPipelineCache(device, System::ms_VulkanPipelineCache, Vulkan::allocationCallbacks);
      DebuggingVulkan::countObjectDestroyed("(Vulkan) PipelineCache");
    }
    if (System::ms_VulkanDescriptorPool != VK_NULL_HANDLE)
    {
      vkDestroyDescriptorPool(device, System::ms_VulkanDescriptorPool, Vulkan::allocationCallbacks);
      DebuggingVulkan::countObjectDestroyed("(Vulkan) DescriptorPool");
    }
    // The queues have no destroy call of their own; they vanish with the device, and their handles
    // are only set to null below.
    vkDestroyDevice(device, Vulkan::allocationCallbacks);
    DebuggingVulkan::countObjectDestroyed("(Vulkan) Device");
  }
  if (System::ms_VulkanInstance != VK_NULL_HANDLE)
  {
    // The messenger is a child of the instance and has to be destroyed before it.
    DebuggingVulkan::destroyDebugUtilsMessenger();
    vkDestroyInstance(System::ms_VulkanInstance, nullptr);
    DebuggingVulkan::countObjectDestroyed("(Vulkan) Instance");
  }
  // Everything returns to its state before the start, so that initialize can run again and no
  // later test mistakes a stale handle for a live object.
  System::ms_VulkanRenderFinishedSemaphores.clear();
  System::ms_VulkanFrameFences.clear();
  System::ms_VulkanPendingFenceMask = 0u;
  System::ms_VulkanPipelineCache = VK_NULL_HANDLE;
  System::ms_VulkanGlobalImageDescriptorSet = VK_NULL_HANDLE;
  System::ms_VulkanGlobalImageDescriptorSetLayout = VK_NULL_HANDLE;
  System::ms_VulkanDescriptorPool = VK_NULL_HANDLE;
  System::ms_VulkanDevice = VK_NULL_HANDLE;
  System::ms_VulkanInstance = VK_NULL_HANDLE;
  System::ms_VulkanPhysicalDevice = VK_NULL_HANDLE;
  System::ms_VulkanGraphicsAndComputeQueue = VK_NULL_HANDLE;
  System::ms_VulkanTransferQueue = VK_NULL_HANDLE;
  System::ms_VulkanGraphicsAndComputeQueueFamilyIndex = kNone;
  System::ms_VulkanTransferQueueFamilyIndex = kNone;
  System::ms_VulkanDedicatedAllocationEnabled = false;
  // These pointers were obtained for the destroyed device and must not be called for another one.
  // createDevice loads them anew when the extension is present.
  Vulkan::vkDebugMarkerSetObjectTagEXT = nullptr;
  Vulkan::vkDebugMarkerSetObjectNameEXT = nullptr;
  Vulkan::vkCmdDebugMarkerBeginEXT = nullptr;
  Vulkan::vkCmdDebugMarkerEndEXT = nullptr;
  Vulkan::vkCmdDebugMarkerInsertEXT = nullptr;
}

// Records one layout change for a swap chain image. The callers pass the access masks and stages,
// since the start and the end of a frame need opposite directions.
void recordImageBarrier(VkCommandBuffer p_CommandBuffer, VkImage p_Image, VkImageLayout p_From, VkImageLayout p_To,
                        VkAccessFlags p_SrcAccess, VkAccessFlags p_DstAccess, VkPipelineStageFlags p_SrcStage,
                        VkPipelineStageFlags p_DstStage)
{
  TESSELR_ASSERT(p_CommandBuffer != nullptr);
  // A swap chain without a usable image or a frame without a command buffer simply records
  // nothing.
  if (p_CommandBuffer == VK_NULL_HANDLE || p_Image == VK_NULL_HANDLE)
    return;
  VkImageMemoryBarrier barrier = {};
  barrier.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
  barrier.srcAccessMask = p_SrcAccess;
  barrier.dstAccessMask = p_DstAccess;
  barrier.oldLayout = p_From;
  barrier.newLayout = p_To;
  // Both families are ignored because the image stays with the same queue family; no ownership is
  // handed over.
  barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.image = p_Image;
  // Covers the colour aspect of mip level 0 and array layer 0.
  barrier.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0u, 1u, 0u, 1u};
  vkCmdPipelineBarrier(p_CommandBuffer, p_SrcStage, p_DstStage, 0u, 0u, nullptr, 0u, nullptr, 1u, &barrier);
}

// Closing the main window asks for an orderly shutdown; the program driving the renderer ends it.
void pollWindowEvents()
{
  if ((Settings::getFlags() & Settings::kEventPollingDisabled) != 0u)
    return;
  const uint32_t mainName = Foundation::Name("Main").m_Hash;
  // Events are polled only while the main swap chain has an SDL window. Otherwise the queue is
  // left alone for the program to read.
  const SwapchainEntry* mainEntry = nullptr;
  for (const SwapchainEntry& entry : System::ms_VulkanSwapchains)
  {
    if (entry.name == mainName && entry.windowHandle < System::ms_VulkanWindows.size() &&
        System::ms_VulkanWindows[entry.windowHandle].sdlWindow != nullptr)
    {
      mainEntry = &entry;
      break;
    }
  }
  if (mainEntry == nullptr)
    return;
  SDL_Event event;
  // Empties the whole queue each frame. Events other than a close request are taken out and
  // dropped.
  while (SDL_PollEvent(&event) != 0)
  {
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)
    {
      Logging::logMessage(Logging::kInfo, "Window closed, shutdown requested...");
      System::ms_ShutdownRequested = true;
    }
  }
}

// Runs at the start of a frame and marks which swap chains take part in it. submitAndPresent
// relies on the acquired flag alone, so it is cleared first for each entry.
void acquireSwapchainImages(VkCommandBuffer p_CommandBuffer)
{
  for (size_t i = 0u; i < System::ms_VulkanSwapchains.size(); ++i)
  {
    SwapchainEntry& entry = System::ms_VulkanSwapchains[i];
    entry.acquired = false;
    // A swap chain whose last acquire or present did not return VK_SUCCESS sits out until
    // reconfigure has rebuilt it. The results list runs parallel to the swap chain list.
    if (!System::ms_RenderToWindows || System::ms_VulkanSwapchainPresentResults[i] != VK_SUCCESS || entry.swapchain == VK_NULL_HANDLE)
      continue;
    const VkResult result = vkAcquireNextImageKHR(System::ms_VulkanDevice, entry.swapchain, UINT64_MAX, entry.imageAvailableSemaphore,
                                                  VK_NULL_HANDLE, &entry.currentImageIndex);
    // VK_SUBOPTIMAL_KHR still delivers an image and signals the semaphore, so that image has to be
    // used like any other.
    if (result != VK_SUCCESS && result != VK_SUBOPTIMAL_KHR)
    {
      // An out-of-date surface is normal after a resize and is not reported as an error; other
      // failures are.
      if (result != VK_ERROR_OUT_OF_DATE_KHR)
        TESSELR_VK_CHECK(result);
      // The stored result keeps this swap chain out of later frames and makes the next check
      // rebuild it.
      System::ms_VulkanSwapchainPresentResults[i] = result;
      continue;
    }
    // Only an acquired image may change its layout; its semaphore is waited for at the submit.
    entry.acquired = true;
    // Starting from UNDEFINED discards the old contents, so the frame has to draw the image anew.
    // The source stage equals the stage at which the submit waits for the semaphore, so the layout
    // change cannot happen before the image is available.
    recordImageBarrier(p_CommandBuffer, entry.images[entry.currentImageIndex], VK_IMAGE_LAYOUT_UNDEFINED,
                       VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, 0u, VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT,
                       VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT);
  }
}

Resources::Ref firstImageRef(const SwapchainEntry& p_Entry)
{
  // With no images the reference is invalid, and reconfigure then takes the current size as 0 by
  // 0.
  return p_Entry.imageRefs.empty() ? Resources::Ref() : p_Entry.imageRefs[0];
}

// At most once per second: swap chains whose presentation failed, whose surface changed size
// or whose update the settings ask for are made anew; a new one or a request reloads the
// configuration.
void reconfigure()
{
  const uint64_t now = steadyMilliseconds();
  // The first call only starts the clock, so the first check comes a full interval later. destroy
  // clears the flag for the next start.
  if (!g_SurfaceCheckStarted)
  {
    g_SurfaceCheckStarted = true;
    g_LastSurfaceCheckInMs = now;
  }
  else if (now - g_LastSurfaceCheckInMs >= kSurfaceCheckIntervalInMs)
  {
    bool recreated = false;
    for (size_t i = 0u; i < System::ms_VulkanSwapchains.size(); ++i)
    {
      SwapchainEntry& entry = System::ms_VulkanSwapchains[i];
      VkSurfaceCapabilitiesKHR capabilities = {};
      TESSELR_VK_CHECK(vkGetPhysicalDeviceSurfaceCapabilitiesKHR(System::ms_VulkanPhysicalDevice, entry.surface, &capabilities));
      const Resources::Ref imageRef = firstImageRef(entry);
      const glm::uvec3 dimensions = imageRef.isValid() ? SOA_RES(Resources::Image, descDimensions, imageRef) : glm::uvec3(0u);
      // A width of 0xFFFFFFFF means the surface takes its size from the swap chain, so there is
      // nothing to compare. Otherwise a surface of 1920 by 1080 with images of 1280 by 720 counts
      // as changed.
      const bool sizeChanged = capabilities.currentExtent.width != 0xFFFFFFFFu &&
                               (capabilities.currentExtent.width != dimensions.x || capabilities.currentExtent.height != dimensions.y);
      // Any result other than VK_SUCCESS counts here, including a merely suboptimal one. The
      // update request from the settings applies to the first swap chain only.
      const bool rebuild = System::ms_VulkanSwapchainPresentResults[i] != VK_SUCCESS || (i == 0u && Settings::ms_SwapchainUpdateRequired) ||
                           sizeChanged;
      if (!rebuild)
        continue;
      const uint32_t name = entry.name;
      // The call stands first in the expression so that it runs even when an earlier swap chain
      // has already set the flag.
      recreated = createOrUpdateSwapchain(name, entry.windowHandle) || recreated;
      Settings::setSwapchainUpdateRequired(false);
    }
    g_LastSurfaceCheckInMs = now;
    if (recreated)
      System::ms_ConfigurationReloadPending = 1u;
  }
  // Stands outside the timed check, so a reload requested elsewhere is served in the same frame. A
  // rebuild above raises the flag and is served here at once.
  if (System::ms_ConfigurationReloadPending != 0u)
  {
    if (System::ms_ReloadConfigurationFunction != nullptr)
      System::ms_ReloadConfigurationFunction();
    System::ms_ConfigurationReloadPending = 0u;
  }
}
} // namespace

// ---- Device and queue choice -----------------------------------------------------------------
uint32_t choosePhysicalDevice(const VkPhysicalDeviceType* p_Types, uint32_t p_Count, uint32_t p_Hint,
                              uint32_t* p_SelectedIndex)
{
  // Two answers are kept: chosen is the device to use, selected is what the settings should
  // remember. For the types integrated, discrete, discrete and no hint both are 1; a hint of 2
  // makes both 2, and a hint of 7 is out of range and leaves 1. With integrated devices only and
  // no hint, chosen is 0 and selected stays kNone.
  uint32_t chosen = kNone;
  uint32_t selected = kNone;
  for (uint32_t i = 0u; i < p_Count; ++i)
  {
    if (p_Types[i] == VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU && chosen == kNone)
    {
      chosen = i;
      selected = i;
      Logging::logMessage(Logging::kInfo, "Selected first available discrete GPU with device id %u as the fallback...", i);
    }
  }
  if (chosen == kNone)
  {
    chosen = 0u;
    Logging::logMessage(Logging::kInfo, "Selected first available device as the fallback...");
  }
  // A valid hint wins over the device type, so the settings can also force an integrated GPU.
  if (p_Hint != kNone && p_Hint < p_Count)
  {
    chosen = p_Hint;
    selected = p_Hint;
    Logging::logMessage(Logging::kInfo, "Using device with id %u selected via settings!", p_Hint);
  }
  else
  {
    Logging::logMessage(Logging::kInfo, "Using selected fallback GPU device!");
  }
  *p_SelectedIndex = selected;
  return chosen;
}

void chooseQueueFamilies(const VkQueueFamilyProperties* p_Families, uint32_t p_Count, uint32_t* p_GraphicsAndCompute,
                         uint32_t* p_Transfer)
{
  *p_GraphicsAndCompute = kNone;
  *p_Transfer = kNone;
  // Takes the first match for each role. A family with graphics, compute and transfer followed by
  // a transfer-only one gives 0 and 1. With a single family the transfer index remains kNone.
  for (uint32_t i = 0u; i < p_Count; ++i)
  {
    const VkQueueFlags flags = p_Families[i].queueFlags;
    const VkQueueFlags graphicsAndCompute = VK_QUEUE_GRAPHICS_BIT | VK_QUEUE_COMPUTE_BIT;
    // Because of the else branch one family never fills both roles. A second family with graphics
    // and compute may still become the transfer family if it reports the transfer bit.
    if ((flags & graphicsAndCompute) == graphicsAndCompute && *p_GraphicsAndCompute == kNone)
    {
      *p_GraphicsAndCompute = i;
      Logging::logMessage(Logging::kInfo, "Using queue #%u for graphics and compute...", i);
    }
    else if ((flags & VK_QUEUE_TRANSFER_BIT) != 0u && *p_Transfer == kNone)
    {
      *p_Transfer = i;
      Logging::logMessage(Logging::kInfo, "Using queue #%u for transfers..", i);
    }
  }
}

// ---- Allocation callbacks --------------------------------------------------------------------
void installAllocationCallbacks(Memory::TlsfAllocator* p_Heap)
{
  // A null heap switches back to the driver's own allocator. Objects must be destroyed with
  // callbacks compatible with those of their creation, so the heap must not be exchanged while
  // objects made with it exist.
  System::ms_VulkanAllocator = p_Heap;
  System::ms_VulkanAllocationCallbacks = {};
  System::ms_VulkanAllocationCallbacks.pfnAllocation = &_vulkanAllocate;
  System::ms_VulkanAllocationCallbacks.pfnReallocation = &_vulkanReallocate;
  System::ms_VulkanAllocationCallbacks.pfnFree = &_vulkanFree;
  Vulkan::allocationCallbacks = p_Heap != nullptr ? &System::ms_VulkanAllocationCallbacks : nullptr;
}

VKAPI_ATTR void* VKAPI_CALL _vulkanAllocate(void*, size_t p_Size, size_t p_Alignment, VkSystemAllocationScope)
{
  // Null is how the driver learns of a failure; it reports that as out of host memory. The heap
  // takes 32-bit sizes, so larger requests are refused and not truncated.
  Memory::TlsfAllocator* heap = System::ms_VulkanAllocator;
  if (heap == nullptr || p_Size > UINT32_MAX || p_Alignment > UINT32_MAX)
    return nullptr;
  return heap->allocateAligned(uint32_t(p_Size), uint32_t(p_Alignment));
}

VKAPI_ATTR void* VKAPI_CALL _vulkanReallocate(void*, void* p_Original, size_t p_Size, size_t p_Alignment,
                                              VkSystemAllocationScope p_Scope)
{
  Memory::TlsfAllocator* heap = System::ms_VulkanAllocator;
  if (heap == nullptr)
    return nullptr;
  std::lock_guard lock(heap->m_Mutex);
  // Vulkan defines both special cases: a null original acts as an allocation, and a size of 0 acts
  // as a free.
  if (p_Original == nullptr)
    return _vulkanAllocate(nullptr, p_Size, p_Alignment, p_Scope);
  if (p_Size == 0u)
  {
    heap->free(p_Original);
    return nullptr;
  }
  // The new block is obtained before the old one is touched. If that fails, the original stays
  // valid, as Vulkan requires of a failed reallocation.
  void* memory = _vulkanAllocate(nullptr, p_Size, p_Alignment, p_Scope);
  if (memory == nullptr)
    return nullptr;
  const uint32_t oldSize = Memory::TlsfAllocator::getMetaData(p_Original)->sizeInBytes;
  // Copies the smaller of the two sizes: growing from 64 to 256 bytes copies 64, and shrinking
  // from 256 to 64 copies 64 as well.
  memcpy(memory, p_Original, oldSize < p_Size ? oldSize : p_Size);
  heap->free(p_Original);
  return memory;
}

VKAPI_ATTR void VKAPI_CALL _vulkanFree(void*, void* p_Memory)
{
  // The driver is allowed to pass null here, and that must do nothing.
  if (p_Memory != nullptr && System::ms_VulkanAllocator != nullptr)
    System::ms_VulkanAllocator->free(p_Memory);
}

// ---- Pipeline cache file ---------------------------------------------------------------------
Foundation::String _getPipelineCacheFilePath()
{
  // Two 32-bit numbers take at most 10 digits each, so the name needs no more than 29 bytes with
  // its terminator. Vendor 10 and device 20 give "10_20.pcache", and each GPU model so has its own
  // cache file.
  char name[64];
  snprintf(name, sizeof(name), "%u_%u.pcache", System::ms_VulkanPhysicalDeviceProperties.vendorID,
           System::ms_VulkanPhysicalDeviceProperties.deviceID);
  // The parts are joined without adding a separator, so the working directory has to end with one.
  Foundation::String path(Settings::ms_WorkingDirectory.c_str());
  path.append("media/pipeline_caches/");
  path.append(name);
  return path;
}

Foundation::Vector<uint8_t> _readPipelineCacheFile(const char* p_Path, uint64_t p_MaximumSize)
{
  // A refused read, for example of a file above the maximum size, is only logged. The caller
  // treats empty data as having no cache.
  Foundation::Vector<uint8_t> data;
  const ::Tessel::Foundation::WholeFile file = ::Tessel::Foundation::readWholeFile(p_Path, p_MaximumSize, data);
  if (file.refused())
    Logging::logMessage(Logging::kWarning, "Failed reading '%s': %s", p_Path, file.reason.c_str());
  return data;
}

bool _writePipelineCacheFile(const char* p_Path, const void* p_Data, size_t p_Size)
{
  // Writes to a temporary name and renames it over the real one at the end. An interrupted or
  // failed write therefore leaves the earlier cache file intact.
  Foundation::String temporaryPath(p_Path);
  temporaryPath.append(".tmp");
  FILE* file = fopen(temporaryPath.c_str(), "wb");
  if (file == nullptr)
    return false;
  // The length is checked first and the file is closed in either case. Buffered data may only
  // reach the disk in fclose, so its result counts as part of the write.
  const bool written = fwrite(p_Data, 1u, p_Size, file) == p_Size;
  const bool closed = fclose(file) == 0;
  if (!written || !closed || rename(temporaryPath.c_str(), p_Path) != 0)
  {
    // A file that opened and still was not written (a full disk, a folder in the cache's place)
    // costs the next start its compiled pipelines: said once, and the earlier file kept.
    const int error = errno;
    // The error number was copied beforehand, since remove may overwrite errno and the message
    // would then give the wrong reason.
    remove(temporaryPath.c_str());
    Logging::logMessage(Logging::kWarning, "Failed to store the pipeline cache to '%s': %s", p_Path, strerror(error));
    return false;
  }
  return true;
}

// ---- Start-up and shutdown -------------------------------------------------------------------
bool isInitialized()
{
  return g_Initialized;
}

void _initializeSdl()
{
  // Without a display the offscreen driver still gives SDL's event queue.
  if (headless())
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  else
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  // SDL's events would take SIGINT and SIGTERM and turn them into a quit event that only a
  // window's event loop reads: a quit signal during a headless start was swallowed, and the run
  // went on. The programs handle the signals themselves (or take the default end).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // SDL reports a failure as a negative number; any value but 0 is one.
  const uint32_t sdlResult = uint32_t(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS));
  TESSELR_ASSERT(sdlResult == 0u && "Failed to init. SDL");
  // Remembers success so that destroy quits the subsystems only if they were started. A failure
  // here does not by itself end initialize.
  g_SdlInitialized = sdlResult == 0u;
}

// Returns true only when everything is in place. On failure it records a reason for the program to
// show and takes back the Vulkan objects made so far.
bool initialize()
{
  Logging::logMessage(Logging::kInfo, "Initializing Renderer System (Vulkan)...");
  Logging::ScopedIndent indent;
  _initializeSdl();
  setUpVulkanHeap();
  // Without its heap every host allocation of the driver fails (an address-space limit leaves
  // no room for it): the driver is not asked at all.
  if (System::ms_VulkanAllocator == nullptr || System::ms_VulkanAllocator->m_Memory == nullptr)
  {
    // The shift by 20 turns bytes into whole megabytes: 67108864 becomes 64.
    const uint64_t megabytes = System::ms_VulkanAllocator != nullptr ? System::ms_VulkanAllocator->m_MemorySize >> 20u : 0u;
    System::recordStartFailure(Foundation::String("the ") + std::to_string(megabytes).c_str() +
                               " MB heap of the Vulkan driver could not be reserved");
    return false;
  }
  // The clean-up is still needed without an instance, because it also resets the handles and queue
  // indices.
  if (!createInstance())
  {
    Logging::logMessage(Logging::kRenderError, "Failed to initialize Vulkan: no instance could be created...");
    System::recordStartFailure("no Vulkan instance could be created");
    destroyStartUpObjects();
    return false;
  }
  bool deviceReady = false;
  {
    Logging::logMessage(Logging::kInfo, "Creating Vulkan device...");
    Logging::ScopedIndent deviceIndent;
    // Each step uses the results of the one before it, and the short-circuit stops at the first
    // failure.
    deviceReady = pickPhysicalDevice() && pickQueueFamilies() && createDevice();
    deviceReady = deviceReady && createDescriptorPool();
  }
  deviceReady = deviceReady && createFrameSynchronisation() && createPipelineCache();
  if (!deviceReady)
  {
    Logging::logMessage(Logging::kRenderError, "Failed to initialize Vulkan: no usable device...");
    System::recordStartFailure("no usable Vulkan device");
    destroyStartUpObjects();
    return false;
  }
  // Comes after the chain because the global image sets are allocated from the descriptor pool.
  Resources::Image::createGlobalImageDescriptorSets();
  g_Initialized = true;
  return true;
}

// First half of the end: it saves the pipeline cache and finishes the GPU's work but keeps the
// device. destroy does the rest.
void shutdown()
{
  if (!g_Initialized)
    return;
  storePipelineCache();
  waitForAllFrames();
  // All entries may go regardless of their age, as no submitted frame is still running.
  processDeferredDeletions(true);
}

void destroy()
{
  // The frame fences do not cover presentation, so the whole device is brought to rest before swap
  // chains and their images disappear.
  if (System::ms_VulkanDevice != VK_NULL_HANDLE)
    vkDeviceWaitIdle(System::ms_VulkanDevice);
  // The name is read anew from the front each time, and the loop ends only because
  // destroySwapchain removes the entry from the list.
  while (!System::ms_VulkanSwapchains.empty())
  {
    const uint32_t name = System::ms_VulkanSwapchains.front().name;
    destroySwapchain(name);
  }
  for (uint16_t handle = 0u; handle < uint16_t(System::ms_VulkanWindows.size()); ++handle)
    destroyWindow(handle);
  System::ms_VulkanWindows.clear();
  // A second pass catches whatever has been queued since shutdown ran, while the device is still
  // there to destroy it.
  processDeferredDeletions(true);
  if (CommandBufferManagerVulkan::isInitialized())
    CommandBufferManagerVulkan::destroy();
  Memory::GpuMemoryManagerVulkan::destroy();
  // Samplers and their descriptor set need the live device and pool, so this has to come before
  // destroyStartUpObjects.
  if (System::ms_VulkanDevice != VK_NULL_HANDLE)
    StatesVulkan::destroyVulkanObjects();
  StatesVulkan::destroy();
  destroyStartUpObjects();
  if (g_SdlInitialized)
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  g_SdlInitialized = false;
  g_SurfaceCheckStarted = false;
  System::ms_CurrentPrimaryCommandBufferIndex = Vulkan::kNoCommandBuffer;
  g_Initialized = false;
}

// ---- Fences ----------------------------------------------------------------------------------
bool waitForFrameFence(uint32_t p_BufferingIndex)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Wait For Frame", 0x80ff00ff);
  const uint32_t bit = 1u << p_BufferingIndex;
  // A fence without its bit has no submit that would signal it, and waiting on it with no time
  // limit would never return.
  if (p_BufferingIndex >= System::ms_VulkanFrameFences.size() || (System::ms_VulkanPendingFenceMask & bit) == 0u)
    return false;
  VkFence& fence = System::ms_VulkanFrameFences[p_BufferingIndex];
  if (!TESSELR_VK_CHECK(vkWaitForFences(System::ms_VulkanDevice, 1u, &fence, VK_TRUE, UINT64_MAX)))
    return false;
  // The bit is cleared only after both the wait and the reset have succeeded, so a cleared bit
  // also means the fence is ready for the next submit.
  if (!TESSELR_VK_CHECK(vkResetFences(System::ms_VulkanDevice, 1u, &fence)))
    return false;
  System::ms_VulkanPendingFenceMask &= ~bit;
  return true;
}

void waitForAllFrames()
{
  TESSELR_PROFILE_SCOPE("Renderer", "Wait For All Frames", 0x80ff00ff);
  // Slots without a pending submit return at once, so this is cheap when the GPU is already idle.
  for (uint32_t i = 0u; i < System::ms_MultiBufferingBufferCount; ++i)
    waitForFrameFence(i);
  System::noteAllFrameFencesWaited();
}

void flushAllFrames()
{
  waitForAllFrames();
  // With no frame in flight, memory still held back for the GPU can be released without waiting
  // further frames.
  Memory::GpuMemoryManagerVulkan::releaseDeferredAllocations(true);
}

// ---- Deferred deletion -----------------------------------------------------------------------
void queueDeferredDeletion(VulkanResourceType p_Type, uint64_t p_Handle, VkDescriptorPool p_Pool)
{
  // Lets callers pass on handles that were never created.
  if (p_Handle == 0u)
    return;
  // The waiting count starts at 0. The pool matters only for descriptor sets, which must be freed
  // into it.
  g_DeferredVulkanDeletions.push_back({p_Type, 0u, p_Handle, p_Pool});
}

void processDeferredDeletions(bool p_All)
{
  // Compacts the list in place: entries that have to wait longer move to the front in their old
  // order, the others are destroyed. An entry passes two calls with its count going from 0 to 2
  // and is destroyed by the third. With p_All the age is ignored, so the caller must have waited
  // for the GPU first.
  size_t kept = 0u;
  for (size_t i = 0u; i < g_DeferredVulkanDeletions.size(); ++i)
  {
    // Works on a copy, because the write to the kept position may overwrite an earlier slot of the
    // same list.
    DeferredVulkanDeletion entry = g_DeferredVulkanDeletions[i];
    if (!p_All && entry.framesWaited < 2u)
    {
      ++entry.framesWaited;
      g_DeferredVulkanDeletions[kept++] = entry;
      continue;
    }
    destroyVulkanObject(entry);
  }
  g_DeferredVulkanDeletions.resize(kept);
}

uint32_t getDeferredDeletionCount()
{
  return uint32_t(g_DeferredVulkanDeletions.size());
}

// ---- Frame begin and end ---------------------------------------------------------------------
void waitForFrame()
{
  // Starts a frame. The fence wait comes first, since all that follows reuses or frees things that
  // the previous frame in this buffering slot may still have been using on the GPU.
  const uint32_t bufferingIndex = System::ms_FrameBufferIndex % System::ms_MultiBufferingBufferCount;
  waitForFrameFence(bufferingIndex);
  System::noteFrameFenceWaited();
  Memory::GpuMemoryManagerVulkan::releaseDeferredAllocations(false);
  {
    TESSELR_PROFILE_SCOPE("Renderer", "Prepare Command Buffers", 0x80ff00ff);
    pollWindowEvents();
    processDeferredDeletions(false);
    // Command pools may be reset only when none of their buffers is still executing, which the
    // fence wait above ensures for this slot.
    CommandBufferManagerVulkan::resetCommandPools();
    const uint16_t primary = CommandBufferManagerVulkan::allocatePrimaryCommandBuffer(DeviceQueueHint::kGraphicsAndCompute);
    System::ms_CurrentPrimaryCommandBufferIndex = primary;
    if (primary != CommandBufferManagerVulkan::kInvalidEntry)
      CommandBufferManagerVulkan::beginPrimaryCommandBuffer(primary);
    // The layout changes of the acquired images are recorded here, so the primary command buffer
    // must already have begun.
    acquireSwapchainImages(CommandBufferManagerVulkan::getCommandBuffer(primary));
    Resources::Image::updateGlobalImageDescriptorSets();
    Resources::Image::flushPendingUploads();
    DebuggingVulkan::setDebugContext("After Begin Frame");
  }
}

void submitAndPresent()
{
  // Ends the frame that waitForFrame began, using the same formula for the slot so that both
  // address the same fence and semaphore.
  const uint32_t bufferingIndex = System::ms_FrameBufferIndex % System::ms_MultiBufferingBufferCount;
  const uint16_t primary = System::ms_CurrentPrimaryCommandBufferIndex;
  const VkCommandBuffer commandBuffer = CommandBufferManagerVulkan::getCommandBuffer(primary);
  TESSELR_ASSERT(commandBuffer != nullptr);
  if (commandBuffer == VK_NULL_HANDLE || bufferingIndex >= System::ms_VulkanFrameFences.size())
    return;

  // Only images acquired this frame are presented, each waited for at colour output.
  Foundation::Vector<VkSwapchainKHR> swapchains;
  Foundation::Vector<uint32_t> imageIndices;
  Foundation::Vector<VkSemaphore> waitSemaphores;
  Foundation::Vector<VkPipelineStageFlags> waitStages;
  Foundation::Vector<size_t> presentedEntries;
  for (size_t i = 0u; i < System::ms_VulkanSwapchains.size(); ++i)
  {
    SwapchainEntry& entry = System::ms_VulkanSwapchains[i];
    if (!entry.acquired)
      continue;
    // Presentation needs this layout, and the barrier has to be recorded before the command buffer
    // is ended below. No destination access is given, because the semaphore makes the image
    // visible to the present.
    recordImageBarrier(commandBuffer, entry.images[entry.currentImageIndex], VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
                       VK_IMAGE_LAYOUT_PRESENT_SRC_KHR, VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT, 0u,
                       VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT);
    swapchains.push_back(entry.swapchain);
    imageIndices.push_back(entry.currentImageIndex);
    waitSemaphores.push_back(entry.imageAvailableSemaphore);
    waitStages.push_back(VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT);
    // Keeps the position in the full list, since entries that were not acquired leave gaps.
    presentedEntries.push_back(i);
    // The image goes back to the presentation engine and must not be drawn to or presented again
    // without a new acquire.
    entry.acquired = false;
  }
  CommandBufferManagerVulkan::endPrimaryCommandBuffer(primary);
  const bool present = !swapchains.empty();
  const VkSemaphore renderFinished = System::ms_VulkanRenderFinishedSemaphores[bufferingIndex];
  bool submitted = false;
  {
    TESSELR_PROFILE_SCOPE("Renderer", "Queue Submit", 0x80ff00ff);
    VkSubmitInfo submitInfo = {};
    submitInfo.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
    submitInfo.waitSemaphoreCount = uint32_t(waitSemaphores.size());
    submitInfo.pWaitSemaphores = waitSemaphores.empty() ? nullptr : waitSemaphores.data();
    submitInfo.pWaitDstStageMask = waitStages.empty() ? nullptr : waitStages.data();
    submitInfo.commandBufferCount = 1u;
    submitInfo.pCommandBuffers = &commandBuffer;
    // Without a present nobody would wait for the semaphore. It would stay signalled, and the next
    // submit in this slot could not validly signal it again.
    submitInfo.signalSemaphoreCount = present ? 1u : 0u;
    submitInfo.pSignalSemaphores = present ? &renderFinished : nullptr;
    // Only a successful submit signals the fence; waiting for one that never comes would hang.
    submitted = TESSELR_VK_CHECK(vkQueueSubmit(System::ms_VulkanGraphicsAndComputeQueue, 1u, &submitInfo,
                                               System::ms_VulkanFrameFences[bufferingIndex]));
    if (submitted)
      System::ms_VulkanPendingFenceMask |= 1u << bufferingIndex;
  }
  // After a failed submit the semaphore is never signalled, so a present waiting for it must not
  // be issued.
  if (present && submitted)
  {
    TESSELR_PROFILE_SCOPE("Renderer", "Queue Present", 0x80ff00ff);
    Foundation::Vector<VkResult> results(swapchains.size(), VK_SUCCESS);
    VkPresentInfoKHR presentInfo = {};
    presentInfo.sType = VK_STRUCTURE_TYPE_PRESENT_INFO_KHR;
    // One semaphore is enough for all swap chains, because the single submit renders to all of
    // them.
    presentInfo.waitSemaphoreCount = 1u;
    presentInfo.pWaitSemaphores = &renderFinished;
    presentInfo.swapchainCount = uint32_t(swapchains.size());
    presentInfo.pSwapchains = swapchains.data();
    presentInfo.pImageIndices = imageIndices.data();
    presentInfo.pResults = results.data();
    vkQueuePresentKHR(System::ms_VulkanGraphicsAndComputeQueue, &presentInfo);
    // Each result goes to its own swap chain's entry.
    for (size_t k = 0u; k < presentedEntries.size(); ++k)
    {
      // If the swap chains 0 and 2 were acquired, results[1] belongs to entry 2 and not to entry
      // 1. Any value but VK_SUCCESS keeps that swap chain from acquiring until it is rebuilt.
      System::ms_VulkanSwapchainPresentResults[presentedEntries[k]] = results[k];
      if (results[k] == VK_ERROR_OUT_OF_DATE_KHR || results[k] == VK_SUBOPTIMAL_KHR)
        Logging::logMessage(Logging::kInfo, "Swapchain has been invalidated...");
      else if (results[k] != VK_SUCCESS)
        Logging::logMessage(Logging::kError, "ASSERT HIT: 'Failed to present. Error code is %d.' | File: '%s' | Line: '%d'",
                            int(results[k]), __FILE__, __LINE__);
    }
  }
  {
    TESSELR_PROFILE_SCOPE("Renderer", "Reconfigure Renderer", 0x80ff00ff);
    // Runs after the present, so the results just stored are taken into account and no acquired
    // image is waiting to be shown.
    reconfigure();
  }
  DebuggingVulkan::setDebugContext("After End Frame");
  // The buffer is no longer open for recording, so code that runs between frames finds no current
  // one.
  System::ms_CurrentPrimaryCommandBufferIndex = Vulkan::kNoCommandBuffer;
}
} // namespace Tessel::Renderer::SystemVulkan
