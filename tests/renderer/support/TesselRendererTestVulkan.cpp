/*
 * Brings up a minimal Vulkan instance, device, queue and command pool on a software device and
 * publishes the handles in the renderer's global Vulkan state, so that back-end code can run on
 * them. create() goes through instance, physical device and device in that order, each step using
 * the handle the one before it stored, and destroy() takes down however much was reached.
 * Validation warnings and errors arrive in a callback that gets the context as its user data and
 * collects them there. Tests record into command buffers from the context's own pool, and
 * submitAndWait() blocks until the queue has run them.
 */
#include "TesselRendererTestVulkan.h"

#include "TesselRendererCommandBufferManagerVulkan.h"
#include "TesselRendererMemoryGpuMemoryManagerVulkan.h"
#include "TesselRendererVulkanState.h"

#include <cstdio>
#include <cstring>

namespace Tessel::Renderer::Testing
{
namespace
{
constexpr const char* kValidationLayerName = "VK_LAYER_KHRONOS_validation";
// Command pools for the render thread and this many workers.
constexpr uint32_t kWorkerThreadCount = 4u;

bool hasInstanceLayer(const char* p_Name)
{
  // The first call only asks for the number of layers, the second fills the array. With no layers
  // the loop has nothing to visit and the result is false.
  uint32_t count = 0u;
  vkEnumerateInstanceLayerProperties(&count, nullptr);
  std::vector<VkLayerProperties> layers(count);
  vkEnumerateInstanceLayerProperties(&count, layers.data());
  for (const VkLayerProperties& layer : layers)
    if (strcmp(layer.layerName, p_Name) == 0)
      return true;
  return false;
}

bool hasInstanceExtension(const char* p_Name)
{
  uint32_t count = 0u;
  // With a null layer name, only extensions of the Vulkan implementation and of implicitly enabled
  // layers are listed, not one that an explicitly enabled layer alone provides.
  vkEnumerateInstanceExtensionProperties(nullptr, &count, nullptr);
  std::vector<VkExtensionProperties> extensions(count);
  vkEnumerateInstanceExtensionProperties(nullptr, &count, extensions.data());
  for (const VkExtensionProperties& extension : extensions)
    if (strcmp(extension.extensionName, p_Name) == 0)
      return true;
  return false;
}
} // namespace

VKAPI_ATTR VkBool32 VKAPI_CALL TestVulkanContext::_onValidationMessage(
    VkDebugUtilsMessageSeverityFlagBitsEXT p_Severity, VkDebugUtilsMessageTypeFlagsEXT,
    const VkDebugUtilsMessengerCallbackDataEXT* p_Data, void* p_UserData)
{
  // Warnings fail a GPU test as errors do.
  if ((p_Severity & (VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT)) != 0u)
  {
    // This is the pointer _createInstance() put in pUserData, so the context must stay at the same
    // address until destroy() has removed the messenger and the instance.
    auto* context = static_cast<TestVulkanContext*>(p_UserData);
    context->m_ErrorMessages.emplace_back(p_Data->pMessage != nullptr ? p_Data->pMessage : "");
    ++context->m_ValidationErrors;
    fprintf(stderr, "Vulkan validation message: %s\n", p_Data->pMessage);
  }
  // VK_FALSE lets the Vulkan call that caused the message carry on; VK_TRUE would make it fail.
  return VK_FALSE;
}

std::vector<std::string> TestVulkanContext::validationErrorMessages() const
{
  return m_ErrorMessages;
}

bool TestVulkanContext::create()
{
  // The chain stops at the first step that fails, and that step has set failureReason, which
  // destroy() leaves alone for the caller to read.
  if (!_createInstance() || !_pickPhysicalDevice() || !_createDevice())
  {
    destroy();
    return false;
  }
  // The two initialize() calls below are handed no device, so the globals are filled before them.
  Vulkan::instance = m_Instance;
  Vulkan::physicalDevice = m_PhysicalDevice;
  vkGetPhysicalDeviceProperties(m_PhysicalDevice, &Vulkan::physicalDeviceProperties);
  Vulkan::device = m_Device;
  Vulkan::queue = m_Queue;
  Vulkan::queueFamilyIndex = m_QueueFamilyIndex;
  // The device is created with a single queue, so no separate transfer queue is announced.
  System::ms_VulkanTransferQueueFamilyIndex = 0xFFFFFFFFu;
  System::ms_VulkanTransferQueue = VK_NULL_HANDLE;
  vkGetPhysicalDeviceFeatures(m_PhysicalDevice, &System::ms_VulkanPhysicalDeviceFeatures);
  vkGetPhysicalDeviceMemoryProperties(m_PhysicalDevice, &System::ms_VulkanPhysicalDeviceMemoryProperties);
  Vulkan::fetchDebugMarkerEntryPoints();
  Memory::GpuMemoryManagerVulkan::initialize();
  CommandBufferManagerVulkan::initialize(kWorkerThreadCount);
  return true;
}

bool TestVulkanContext::_createInstance()
{
  VkApplicationInfo applicationInfo = {};
  applicationInfo.sType = VK_STRUCTURE_TYPE_APPLICATION_INFO;
  applicationInfo.pApplicationName = "TesselRendererGpuTests";
  applicationInfo.apiVersion = VK_API_VERSION_1_1;

  // The layer and the extension are both optional: the instance is created without them too.
  // Without the extension no messenger exists, and the error count then stays at zero whatever the
  // tests do.
  m_ValidationLayerEnabled = hasInstanceLayer(kValidationLayerName);
  const bool debugUtils = hasInstanceExtension(VK_EXT_DEBUG_UTILS_EXTENSION_NAME);
  std::vector<const char*> layers;
  std::vector<const char*> extensions;
  if (m_ValidationLayerEnabled)
    layers.push_back(kValidationLayerName);
  if (debugUtils)
    extensions.push_back(VK_EXT_DEBUG_UTILS_EXTENSION_NAME);

  VkDebugUtilsMessengerCreateInfoEXT messengerInfo = {};
  messengerInfo.sType = VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT;
  messengerInfo.messageSeverity =
      VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT;
  messengerInfo.messageType = VK_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT |
                              VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT |
                              VK_DEBUG_UTILS_MESSAGE_TYPE_PERFORMANCE_BIT_EXT;
  messengerInfo.pfnUserCallback = &_onValidationMessage;
  messengerInfo.pUserData = this;

  VkInstanceCreateInfo instanceInfo = {};
  instanceInfo.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO;
  // A messenger can only be created from an existing instance; chaining its description here also
  // reports messages from vkCreateInstance and vkDestroyInstance themselves.
  instanceInfo.pNext = debugUtils ? &messengerInfo : nullptr;
  instanceInfo.pApplicationInfo = &applicationInfo;
  instanceInfo.enabledLayerCount = static_cast<uint32_t>(layers.size());
  instanceInfo.ppEnabledLayerNames = layers.data();
  instanceInfo.enabledExtensionCount = static_cast<uint32_t>(extensions.size());
  instanceInfo.ppEnabledExtensionNames = extensions.data();
  if (vkCreateInstance(&instanceInfo, nullptr, &m_Instance) != VK_SUCCESS)
  {
    failureReason = "vkCreateInstance failed";
    return false;
  }
  if (debugUtils)
  {
    // An extension function has to be looked up through the instance. If the lookup gives null,
    // m_Messenger stays null and destroy() skips it.
    auto createMessenger = reinterpret_cast<PFN_vkCreateDebugUtilsMessengerEXT>(
        vkGetInstanceProcAddr(m_Instance, "vkCreateDebugUtilsMessengerEXT"));
    if (createMessenger != nullptr)
      createMessenger(m_Instance, &messengerInfo, nullptr, &m_Messenger);
  }
  return true;
}

bool TestVulkanContext::_pickPhysicalDevice()
{
  uint32_t count = 0u;
  vkEnumeratePhysicalDevices(m_Instance, &count, nullptr);
  std::vector<VkPhysicalDevice> devices(count);
  vkEnumeratePhysicalDevices(m_Instance, &count, devices.data());
  for (VkPhysicalDevice device : devices)
  {
    VkPhysicalDeviceProperties properties;
    vkGetPhysicalDeviceProperties(device, &properties);
    // The first software device wins, wherever it is listed: with a discrete GPU at index 0 and
    // llvmpipe at index 1, index 1 is taken. A machine with only hardware devices fails here.
    if (properties.deviceType == VK_PHYSICAL_DEVICE_TYPE_CPU || strstr(properties.deviceName, "llvmpipe") != nullptr)
    {
      m_PhysicalDevice = device;
      return true;
    }
  }
  failureReason = "no lavapipe (llvmpipe) Vulkan device";
  return false;
}

bool TestVulkanContext::_createDevice()
{
  uint32_t familyCount = 0u;
  vkGetPhysicalDeviceQueueFamilyProperties(m_PhysicalDevice, &familyCount, nullptr);
  std::vector<VkQueueFamilyProperties> families(familyCount);
  vkGetPhysicalDeviceQueueFamilyProperties(m_PhysicalDevice, &familyCount, families.data());
  bool found = false;
  for (uint32_t i = 0u; i < familyCount && !found; ++i)
  {
    // Either capability is enough. If family 0 offers transfer only and family 1 compute, the
    // index becomes 1 and the loop ends, so a test cannot take graphics support for granted.
    if ((families[i].queueFlags & (VK_QUEUE_GRAPHICS_BIT | VK_QUEUE_COMPUTE_BIT)) != 0u)
    {
      m_QueueFamilyIndex = i;
      found = true;
    }
  }
  if (!found)
  {
    failureReason = "no graphics or compute queue";
    return false;
  }

  const float priority = 1.0f;
  VkDeviceQueueCreateInfo queueInfo = {};
  queueInfo.sType = VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO;
  queueInfo.queueFamilyIndex = m_QueueFamilyIndex;
  queueInfo.queueCount = 1u;
  queueInfo.pQueuePriorities = &priority;
  // No device extensions or optional features are requested, so they all stay disabled on this
  // device.
  VkDeviceCreateInfo deviceInfo = {};
  deviceInfo.sType = VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO;
  deviceInfo.queueCreateInfoCount = 1u;
  deviceInfo.pQueueCreateInfos = &queueInfo;
  if (vkCreateDevice(m_PhysicalDevice, &deviceInfo, nullptr, &m_Device) != VK_SUCCESS)
  {
    failureReason = "vkCreateDevice failed";
    return false;
  }
  vkGetDeviceQueue(m_Device, m_QueueFamilyIndex, 0u, &m_Queue);

  VkCommandPoolCreateInfo poolInfo = {};
  poolInfo.sType = VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO;
  // Lets a single command buffer be reset, and so recorded again, without resetting the whole
  // pool.
  poolInfo.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
  poolInfo.queueFamilyIndex = m_QueueFamilyIndex;
  if (vkCreateCommandPool(m_Device, &poolInfo, nullptr, &m_CommandPool) != VK_SUCCESS)
  {
    failureReason = "vkCreateCommandPool failed";
    return false;
  }
  return true;
}

// Also serves a create() that failed halfway: each handle is checked before use, and all are
// nulled at the end, so a second call finds nothing to destroy.
void TestVulkanContext::destroy()
{
  if (m_Device != VK_NULL_HANDLE)
  {
    // The back end's transfer objects and deferred deletions go before the device.
    Vulkan::shutdownResourceServices();
    // The pool and the device may only be destroyed once no submitted work is still running.
    vkDeviceWaitIdle(m_Device);
    if (m_CommandPool != VK_NULL_HANDLE)
      vkDestroyCommandPool(m_Device, m_CommandPool, nullptr);
    vkDestroyDevice(m_Device, nullptr);
  }
  // The messenger outlives the device, so messages about the device's destruction still reach the
  // context, but it must go before the instance that owns it.
  if (m_Messenger != VK_NULL_HANDLE)
  {
    auto destroyMessenger = reinterpret_cast<PFN_vkDestroyDebugUtilsMessengerEXT>(
        vkGetInstanceProcAddr(m_Instance, "vkDestroyDebugUtilsMessengerEXT"));
    if (destroyMessenger != nullptr)
      destroyMessenger(m_Instance, m_Messenger, nullptr);
  }
  if (m_Instance != VK_NULL_HANDLE)
    vkDestroyInstance(m_Instance, nullptr);
  m_CommandPool = VK_NULL_HANDLE;
  m_Device = VK_NULL_HANDLE;
  m_Messenger = VK_NULL_HANDLE;
  m_Instance = VK_NULL_HANDLE;
  m_PhysicalDevice = VK_NULL_HANDLE;
  m_Queue = VK_NULL_HANDLE;
  Vulkan::instance = VK_NULL_HANDLE;
  Vulkan::physicalDevice = VK_NULL_HANDLE;
  Vulkan::device = VK_NULL_HANDLE;
  Vulkan::queue = VK_NULL_HANDLE;
  // These entry points were fetched for the device just destroyed and must not be called
  // afterwards.
  Vulkan::vkDebugMarkerSetObjectTagEXT = nullptr;
  Vulkan::vkDebugMarkerSetObjectNameEXT = nullptr;
  Vulkan::vkCmdDebugMarkerBeginEXT = nullptr;
  Vulkan::vkCmdDebugMarkerEndEXT = nullptr;
  Vulkan::vkCmdDebugMarkerInsertEXT = nullptr;
}

// The buffer is returned unrecorded, and is a null handle when the allocation fails. One that is
// not freed goes with the pool in destroy().
VkCommandBuffer TestVulkanContext::allocateCommandBuffer()
{
  VkCommandBufferAllocateInfo allocateInfo = {};
  allocateInfo.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO;
  allocateInfo.commandPool = m_CommandPool;
  allocateInfo.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
  allocateInfo.commandBufferCount = 1u;
  VkCommandBuffer commandBuffer = VK_NULL_HANDLE;
  vkAllocateCommandBuffers(m_Device, &allocateInfo, &commandBuffer);
  return commandBuffer;
}

// The buffer must no longer be executing, which holds once submitAndWait() has returned true for
// it.
void TestVulkanContext::freeCommandBuffer(VkCommandBuffer p_CommandBuffer)
{
  vkFreeCommandBuffers(m_Device, m_CommandPool, 1u, &p_CommandBuffer);
}

// The buffers must have finished recording; they go to the queue as one batch, in the order of the
// vector.
bool TestVulkanContext::submitAndWait(const std::vector<VkCommandBuffer>& p_CommandBuffers)
{
  VkFenceCreateInfo fenceInfo = {};
  fenceInfo.sType = VK_STRUCTURE_TYPE_FENCE_CREATE_INFO;
  VkFence fence = VK_NULL_HANDLE;
  if (vkCreateFence(m_Device, &fenceInfo, nullptr, &fence) != VK_SUCCESS)
    return false;
  VkSubmitInfo submitInfo = {};
  submitInfo.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
  submitInfo.commandBufferCount = static_cast<uint32_t>(p_CommandBuffers.size());
  submitInfo.pCommandBuffers = p_CommandBuffers.data();
  bool done = vkQueueSubmit(m_Queue, 1u, &submitInfo, fence) == VK_SUCCESS;
  // Waits only after a successful submit: otherwise nothing would ever signal the fence, and a
  // wait without a time limit would hang. The fence is destroyed in either case.
  done = done && vkWaitForFences(m_Device, 1u, &fence, VK_TRUE, UINT64_MAX) == VK_SUCCESS;
  vkDestroyFence(m_Device, fence, nullptr);
  return done;
}
} // namespace Tessel::Renderer::Testing
