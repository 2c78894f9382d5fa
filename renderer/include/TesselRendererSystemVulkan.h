#pragma once
// The Vulkan system: start-up of instance, device and queues, the frame's begin and end with
// two frames in flight, deferred deletion of Vulkan objects, and shutdown.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererResources.h"
#include "TesselRendererSettings.h"
#include "TesselRendererVulkanState.h"

#include <vulkan/vulkan.h>

#include <cstdint>
#include <utility>

namespace Tessel::Renderer::Memory
{
class TlsfAllocator;
}

struct SDL_Window;

namespace Tessel::Renderer
{
enum class WindowMode : uint8_t
{
  kWindowed = 0u,
  kBorderlessFullscreen,
  kFullscreen,
  kBorderlessWindowed,
};

struct WindowEntry
{
  VkSurfaceKHR surface = VK_NULL_HANDLE;
  // The window system's id of the window; 0 without one.
  uint64_t nativeWindow = 0u;
  SDL_Window* sdlWindow = nullptr;
  // The size asked for; surfaces without their own extent take it.
  VkExtent2D requestedExtent = {0u, 0u};
  // Made by the window system's library, with the driver's own host allocations.
  bool surfaceFromWindowSystem = false;
};

struct SwapchainEntry
{
  VkSwapchainKHR swapchain = VK_NULL_HANDLE;
  Foundation::Vector<VkImageView> imageViews;
  Foundation::Vector<VkImage> images;
  Foundation::Vector<Resources::Ref> imageRefs;
  VkSemaphore imageAvailableSemaphore = VK_NULL_HANDLE;
  uint32_t currentImageIndex = 0u;
  uint16_t windowHandle = 0xFFFFu;
  VkSurfaceKHR surface = VK_NULL_HANDLE;
  uint32_t name = 0u;
  VkExtent2D extent = {0u, 0u};
  VkFormat format = VK_FORMAT_UNDEFINED;
  // The image of currentImageIndex was acquired this frame and waits for presentation.
  bool acquired = false;
};
} // namespace Tessel::Renderer

namespace Tessel::Renderer::System
{
extern Foundation::Vector<WindowEntry> ms_VulkanWindows;
extern Foundation::Vector<SwapchainEntry> ms_VulkanSwapchains;
extern Foundation::Vector<VkResult> ms_VulkanSwapchainPresentResults;
constexpr VkFormat ms_VulkanSwapchainFormat = VK_FORMAT_B8G8R8A8_SRGB;
constexpr VkColorSpaceKHR ms_VulkanSwapchainColorSpace = VK_COLOR_SPACE_SRGB_NONLINEAR_KHR;
// The renderer settings' request to re-create the first window's swap chain.
inline bool& ms_SwapchainUpdateRequired = Settings::ms_SwapchainUpdateRequired;
} // namespace Tessel::Renderer::System

namespace Tessel::Renderer::SystemVulkan
{
// Windows, surfaces and swap chains. Without a display (TESSEL_HEADLESS) windows get a
// headless surface.
uint16_t createWindow(const char* p_Title, VkExtent2D p_Dimensions, WindowMode p_WindowMode, int32_t p_DisplayIndex);
// Every distinct (width, height) among the display's modes, visited from the last mode to the
// first; filled when a window is created, empty before.
inline Foundation::Vector<std::pair<uint32_t, uint32_t>> ms_DisplayModes;
// Adds the modes of p_Modes (the display's order) to p_List, last first, without repeats;
// modes that could not be read are given as (0, 0) and skipped.
void collectDisplayModes(const Foundation::Vector<std::pair<uint32_t, uint32_t>>& p_Modes,
                         Foundation::Vector<std::pair<uint32_t, uint32_t>>& p_List);
void destroyWindow(uint16_t p_WindowHandle);
void setWindowMode(uint16_t p_WindowHandle, uint32_t p_Width, uint32_t p_Height, bool p_Bordered, bool p_Fullscreen);
// The window takes a new size between two frames: its swap chains are made anew at once, not at
// the next surface check. A size without area changes nothing.
void resizeWindow(uint16_t p_WindowHandle, uint32_t p_Width, uint32_t p_Height);
// True when a new swap chain was made; false when the surface has no area.
bool createOrUpdateSwapchain(const uint32_t& p_SwapchainName, uint16_t p_WindowHandle);
void destroySwapchain(const uint32_t& p_SwapchainName);
// Reports "nullptr != entry" and gives null when no swap chain has the name.
SwapchainEntry* findSwapchainEntry(uint32_t p_SwapchainName);
// The present mode for the vsync settings among the supported ones.
VkPresentModeKHR choosePresentMode(bool p_Vsync, bool p_Adaptive, const VkPresentModeKHR* p_Supported, uint32_t p_Count);
uint32_t chooseImageCount(uint32_t p_MaxImageCount);

// Brings the Vulkan system up; false, with the reason logged, when no usable device results.
bool initialize();
// Starts SDL's video and events (the offscreen driver without a display); a failure is
// reported and the start-up goes on without SDL.
void _initializeSdl();
// Stores the pipeline cache, waits for the frames in flight and destroys what waits for deletion.
void shutdown();
// Gives back what start-up created (device, instance, heap users); for processes that start
// the system more than once, such as tests. After shutdown.
void destroy();
bool isInitialized();

// Frame begin and end.
void waitForFrame();
void submitAndPresent();
// Waits for all frames and releases every deferred GPU allocation.
void flushAllFrames();

// True when it waited for a pending frame; false when nothing was pending or the wait failed
// (the failure is reported and the frame stays pending).
bool waitForFrameFence(uint32_t p_BufferingIndex);
void waitForAllFrames();

void queueDeferredDeletion(VulkanResourceType p_Type, uint64_t p_Handle, VkDescriptorPool p_Pool = VK_NULL_HANDLE);
void processDeferredDeletions(bool p_All);
uint32_t getDeferredDeletionCount();

Foundation::String _getPipelineCacheFilePath();
// Reads the cache file, at most p_MaximumSize bytes; empty when it is missing, empty or too large.
Foundation::Vector<uint8_t> _readPipelineCacheFile(const char* p_Path, uint64_t p_MaximumSize);
// Writes the data to a temporary file and moves it over the old one only when complete.
bool _writePipelineCacheFile(const char* p_Path, const void* p_Data, size_t p_Size);

// The driver's host allocations from the "Vulkan" heap.
VKAPI_ATTR void* VKAPI_CALL _vulkanAllocate(void* p_UserData, size_t p_Size, size_t p_Alignment,
                                            VkSystemAllocationScope p_Scope);
VKAPI_ATTR void* VKAPI_CALL _vulkanReallocate(void* p_UserData, void* p_Original, size_t p_Size, size_t p_Alignment,
                                              VkSystemAllocationScope p_Scope);
VKAPI_ATTR void VKAPI_CALL _vulkanFree(void* p_UserData, void* p_Memory);
// Installs the callbacks over the heap (created with Memory::createVulkanAllocator).
void installAllocationCallbacks(Memory::TlsfAllocator* p_Heap);

// Device choice: the hinted device when the hint is in range, else the first discrete GPU,
// else device 0. p_SelectedIndex receives what goes back as the hint (0xFFFFFFFF for device 0
// as the last fallback).
uint32_t choosePhysicalDevice(const VkPhysicalDeviceType* p_Types, uint32_t p_Count, uint32_t p_Hint,
                              uint32_t* p_SelectedIndex);
// Queue families: the first with graphics and compute, and the first other one with transfer.
void chooseQueueFamilies(const VkQueueFamilyProperties* p_Families, uint32_t p_Count, uint32_t* p_GraphicsAndCompute,
                         uint32_t* p_Transfer);
} // namespace Tessel::Renderer::SystemVulkan
