#pragma once
// The validation layer's messages in the renderer log, with the names of the renderer resources
// behind the handles they mention, and the per-category counting of Vulkan objects.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererFoundationName.h"

#include <vulkan/vulkan.h>

#include <cstddef>
#include <cstdint>

namespace Tessel::Renderer::DebuggingVulkan
{
constexpr size_t kMessageBufferSize = 2048u;

extern VkDebugUtilsMessengerEXT ms_DebugUtilsMessenger;
// Handle -> name hash of the resource or role the object belongs to; filled while validation
// is enabled. Guarded by the functions below: the messenger callback reads it on any thread.
extern Foundation::HashMap<uint64_t, uint32_t> g_VulkanObjectNames;

// Warnings and errors, general and validation messages, delivered to the callback.
VkDebugUtilsMessengerCreateInfoEXT getDefaultMessengerCreateInfo();
void createDebugUtilsMessenger(const VkDebugUtilsMessengerCreateInfoEXT* p_CreateInfo);
void destroyDebugUtilsMessenger();
void loadDebugMarkerFunctions();

VKAPI_ATTR VkBool32 VKAPI_CALL debugUtilsMessengerCallback(VkDebugUtilsMessageSeverityFlagBitsEXT p_Severity,
                                                           VkDebugUtilsMessageTypeFlagsEXT p_Types,
                                                           const VkDebugUtilsMessengerCallbackDataEXT* p_Data,
                                                           void* p_UserData);

// Copies the text into the buffer (at most p_OutputSize bytes with the terminator) and puts the
// object name in front of every "0x..." handle it mentions.
void _resolveObjectHandles(const char* p_Text, char* p_Output, size_t p_OutputSize);

// What the renderer is doing, shown with every message ("Unknown" at start).
void setDebugContext(const char* p_Context);
Foundation::String getDebugContext();

void countObjectCreated(const char* p_Category);
void countObjectDestroyed(const char* p_Category);
// Both only while validation is enabled.
void setObjectName(uint64_t p_Handle, Foundation::Name p_Name);
void removeObjectName(uint64_t p_Handle);
// "Unknown Object" for a handle without a name.
Foundation::Name lookupObjectName(uint64_t p_Handle);

template <typename Handle>
uint64_t handleValue(Handle p_Handle)
{
  return reinterpret_cast<uint64_t>(p_Handle);
}
} // namespace Tessel::Renderer::DebuggingVulkan
