/*
 * Opens SDL windows, gives them a Vulkan surface and builds named swap chains on those surfaces,
 * exposing the back buffers as image resources. A window is addressed by its index in
 * ms_VulkanWindows and a swap chain by its name; a swap chain entry stores the handle of the
 * window it presents to. Control runs from createWindow to createOrUpdateSwapchain, which is also
 * the way to rebuild after a resize or a settings change. Teardown goes the other way:
 * destroySwapchain first, then destroyWindow, because Vulkan requires a surface to outlive its
 * swap chains. Rebuilding and destroying a swap chain wait for all frames first, so neither is
 * cheap.
 */
#include "TesselRendererSystemVulkan.h"

#include "TesselRendererDebuggingVulkan.h"
#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererLogging.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererSystemRenderStepExecution.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_vulkan.h>

#include <cstdlib>
#include <cstring>

namespace Tessel::Renderer::System
{
// Window handles are indexes into this list. Closing a window resets its element instead of
// erasing it, so the handles of other windows stay valid.
Foundation::Vector<WindowEntry> ms_VulkanWindows;
// Looked up by name. Elements move when the list grows or an entry is erased, so pointers into it
// are short-lived.
Foundation::Vector<SwapchainEntry> ms_VulkanSwapchains;
// Runs parallel to ms_VulkanSwapchains: index i in both lists means the same swap chain, so every
// push or erase must be done on both.
Foundation::Vector<VkResult> ms_VulkanSwapchainPresentResults;
} // namespace Tessel::Renderer::System

namespace Tessel::Renderer::SystemVulkan
{
namespace
{
// Covers only the mode bits; createWindow adds SDL_WINDOW_VULKAN. A mode without a case here
// yields 0, a plain window with the system's decorations.
uint32_t windowFlags(WindowMode p_Mode)
{
  switch (p_Mode)
  {
  case WindowMode::kBorderlessFullscreen:
    return SDL_WINDOW_BORDERLESS | SDL_WINDOW_MAXIMIZED;
  case WindowMode::kFullscreen:
    return SDL_WINDOW_FULLSCREEN;
  case WindowMode::kBorderlessWindowed:
    return SDL_WINDOW_BORDERLESS;
  default:
    return 0u;
  }
}

// Returns the index of the first free slot, growing the list only when none is free. With slots 0
// and 2 in use and 1 closed it returns 1. Growing may move the elements, so references to other
// window entries must not be held across this call.
uint16_t takeWindowSlot()
{
  // A slot is free only when both handles are null: a window whose surface creation failed still
  // owns its SDL window and keeps its slot.
  for (size_t i = 0u; i < System::ms_VulkanWindows.size(); ++i)
    if (System::ms_VulkanWindows[i].surface == VK_NULL_HANDLE && System::ms_VulkanWindows[i].sdlWindow == nullptr)
      return uint16_t(i);
  System::ms_VulkanWindows.push_back(WindowEntry());
  return uint16_t(System::ms_VulkanWindows.size() - 1u);
}

// Unset, empty and exactly "0" mean a real display. Other text turns headless on, so "1" does, but
// so do "false" and "00".
bool headlessDisplay()
{
  const char* value = getenv("TESSEL_HEADLESS");
  return value != nullptr && value[0] != '\0' && strcmp(value, "0") != 0;
}

// The window system's surface through SDL for a window on a display, else a headless one.
VkSurfaceKHR createSurface(WindowEntry& p_Window)
{
  // The window flag decides the path, so sdlWindow has to be stored in the entry before this call.
  // A null window also takes the headless path.
  VkSurfaceKHR surface = VK_NULL_HANDLE;
  if (p_Window.sdlWindow != nullptr && (SDL_GetWindowFlags(p_Window.sdlWindow) & SDL_WINDOW_VULKAN) != 0u)
  {
    // SDL creates the surface with the driver's own host allocations.
    if (SDL_Vulkan_CreateSurface(p_Window.sdlWindow, System::ms_VulkanInstance, &surface) != SDL_TRUE)
    {
      Logging::logMessage(Logging::kError, "Failed to create a window surface: %s", SDL_GetError());
      return VK_NULL_HANDLE;
    }
    // Remembered for destroyWindow, which must pass the same kind of allocation callbacks that the
    // surface was created with.
    p_Window.surfaceFromWindowSystem = true;
    p_Window.nativeWindow = uint64_t(SDL_GetWindowID(p_Window.sdlWindow));
    return surface;
  }
  // The function belongs to an instance extension, so it is looked up at run time; the lookup
  // gives null when the instance was created without that extension.
  auto createHeadless =
      reinterpret_cast<PFN_vkCreateHeadlessSurfaceEXT>(vkGetInstanceProcAddr(System::ms_VulkanInstance, "vkCreateHeadlessSurfaceEXT"));
  TESSELR_ASSERT(createHeadless != nullptr && "No surface extension for this window");
  if (createHeadless == nullptr)
    return VK_NULL_HANDLE;
  VkHeadlessSurfaceCreateInfoEXT createInfo = {};
  createInfo.sType = VK_STRUCTURE_TYPE_HEADLESS_SURFACE_CREATE_INFO_EXT;
  if (!TESSELR_VK_CHECK(createHeadless(System::ms_VulkanInstance, &createInfo, Vulkan::allocationCallbacks, &surface)))
    surface = VK_NULL_HANDLE;
  return surface;
}

// Drops the image resources that wrap the back buffers and empties imageRefs. It touches no swap
// chain object, so it works both before and after destroySwapchainObjects.
void releaseImageResources(SwapchainEntry& p_Entry)
{
  // Refs that are no longer alive are filtered out first, so a resource already destroyed
  // elsewhere is not destroyed again.
  Resources::RefList alive;
  for (const Resources::Ref ref : p_Entry.imageRefs)
    if (Resources::Image::isAlive(ref))
      alive.push_back(ref);
  // The swap chain owns image and views: the image resources only forget them.
  Resources::Image::destroyInternalResources(alive);
  for (const Resources::Ref ref : alive)
    Resources::Image::destroyResource(ref);
  p_Entry.imageRefs.clear();
}

// Destroys views, swap chain and semaphore and resets the fields, so a second call finds nothing
// to destroy. The GPU must be done with them: both callers run waitForAllFrames beforehand.
// imageRefs is left alone, so the caller must also run releaseImageResources.
void destroySwapchainObjects(SwapchainEntry& p_Entry)
{
  const VkDevice device = System::ms_VulkanDevice;
  // Views go before the swap chain because they refer to its images.
  for (VkImageView view : p_Entry.imageViews)
  {
    vkDestroyImageView(device, view, Vulkan::allocationCallbacks);
    DebuggingVulkan::countObjectDestroyed("(Vulkan) ImageView");
  }
  p_Entry.imageViews.clear();
  if (p_Entry.swapchain != VK_NULL_HANDLE)
  {
    vkDestroySwapchainKHR(device, p_Entry.swapchain, Vulkan::allocationCallbacks);
    DebuggingVulkan::countObjectDestroyed("(Vulkan) Swapchain");
  }
  p_Entry.swapchain = VK_NULL_HANDLE;
  // The images themselves are not destroyed one by one; they belong to the swap chain and went
  // with it.
  p_Entry.images.clear();
  if (p_Entry.imageAvailableSemaphore != VK_NULL_HANDLE)
  {
    vkDestroySemaphore(device, p_Entry.imageAvailableSemaphore, Vulkan::allocationCallbacks);
    DebuggingVulkan::countObjectDestroyed("(Vulkan) Semaphore");
  }
  p_Entry.imageAvailableSemaphore = VK_NULL_HANDLE;
  p_Entry.acquired = false;
}

// Inverts getVkFormat by trying each Format value in turn and returning the first match. It runs
// once per swap chain build, so the linear search costs little.
uint8_t swapchainImageFormat(VkFormat p_Format)
{
  for (uint8_t value = 0u; value < uint8_t(Format::kCount); ++value)
    if (getVkFormat(Format(value)) == p_Format)
      return value;
  TESSELR_ASSERT(false && "Failed to map format");
  return 0u;
}
} // namespace

// Appends the distinct sizes of p_Modes to p_List, last one first. SDL sorts modes from large to
// small and repeats a size for each refresh rate, so 1920x1080, 1920x1080, 1280x720 becomes
// 1280x720, 1920x1080. p_List is not cleared: entries from earlier calls stay and count as known.
void collectDisplayModes(const Foundation::Vector<std::pair<uint32_t, uint32_t>>& p_Modes,
                         Foundation::Vector<std::pair<uint32_t, uint32_t>>& p_List)
{
  // Counts down with an unsigned index, hence the test against 0 and the i - 1 access; an empty
  // list skips the loop.
  for (size_t i = p_Modes.size(); i > 0u; --i)
  {
    const std::pair<uint32_t, uint32_t>& mode = p_Modes[i - 1u];
    if (mode.first == 0u || mode.second == 0u)
      continue;
    bool listed = false;
    for (const std::pair<uint32_t, uint32_t>& known : p_List)
      listed = listed || known == mode;
    if (!listed)
      p_List.push_back(mode);
  }
}

namespace
{
void readDisplayModes(int32_t p_DisplayIndex)
{
  // SDL reports an error as a negative count, which leaves the loop below unentered and
  // ms_DisplayModes unchanged.
  const int count = SDL_GetNumDisplayModes(int(p_DisplayIndex));
  Foundation::Vector<std::pair<uint32_t, uint32_t>> modes;
  for (int i = 0; i < count; ++i)
  {
    // A mode that cannot be read is passed on as 0 x 0, which collectDisplayModes skips.
    SDL_DisplayMode mode = {};
    if (SDL_GetDisplayMode(int(p_DisplayIndex), i, &mode) != 0 || mode.w <= 0 || mode.h <= 0)
      modes.push_back({0u, 0u});
    else
      modes.push_back({uint32_t(mode.w), uint32_t(mode.h)});
  }
  collectDisplayModes(modes, ms_DisplayModes);
}
} // namespace

// Returns a handle even when SDL could not open the window, so a valid index alone does not prove
// that a window or surface exists. SDL's video subsystem must be running before the call.
uint16_t createWindow(const char* p_Title, VkExtent2D p_Dimensions, WindowMode p_WindowMode, int32_t p_DisplayIndex)
{
  readDisplayModes(p_DisplayIndex);
  // Off screen the window has no window-system surface; it presents through a headless one.
  const uint32_t flags = windowFlags(p_WindowMode) | (headlessDisplay() ? 0u : uint32_t(SDL_WINDOW_VULKAN));
  SDL_Window* sdlWindow = SDL_CreateWindow(p_Title, int(SDL_WINDOWPOS_CENTERED_DISPLAY(p_DisplayIndex)),
                                           int(SDL_WINDOWPOS_CENTERED_DISPLAY(p_DisplayIndex)), int(p_Dimensions.width),
                                           int(p_Dimensions.height), flags);
  TESSELR_ASSERT(sdlWindow);
  if (sdlWindow == nullptr)
    Logging::logMessage(Logging::kError, "Failed to create a window: %s", SDL_GetError());
  const uint16_t handle = takeWindowSlot();
  // This reference holds only until the list grows again; nothing between here and the return adds
  // a window.
  WindowEntry& entry = System::ms_VulkanWindows[handle];
  entry.sdlWindow = sdlWindow;
  entry.requestedExtent = p_Dimensions;
  entry.surface = createSurface(entry);
  if (entry.surface != VK_NULL_HANDLE)
    DebuggingVulkan::countObjectCreated("(Vulkan) Surface");
  return handle;
}

// Swap chains on this window must already be destroyed, since they are not looked for here. An
// out-of-range handle is ignored, and a slot that is already empty is simply reset again.
void destroyWindow(uint16_t p_WindowHandle)
{
  if (p_WindowHandle >= System::ms_VulkanWindows.size())
    return;
  WindowEntry& entry = System::ms_VulkanWindows[p_WindowHandle];
  if (entry.surface != VK_NULL_HANDLE)
  {
    // Vulkan wants matching callbacks at creation and destruction: null for a surface made by SDL,
    // the renderer's own for a headless one. The surface goes before the window it was made from.
    vkDestroySurfaceKHR(System::ms_VulkanInstance, entry.surface, entry.surfaceFromWindowSystem ? nullptr : Vulkan::allocationCallbacks);
    DebuggingVulkan::countObjectDestroyed("(Vulkan) Surface");
  }
  if (entry.sdlWindow != nullptr)
    SDL_DestroyWindow(entry.sdlWindow);
  // Clearing both handles is what marks the slot as free for takeWindowSlot.
  entry = WindowEntry();
}

// Changes the window only. Unlike resizeWindow it does not rebuild swap chains itself but raises
// the update flag at the end.
void setWindowMode(uint16_t p_WindowHandle, uint32_t p_Width, uint32_t p_Height, bool p_Bordered, bool p_Fullscreen)
{
  if (p_WindowHandle >= System::ms_VulkanWindows.size() || System::ms_VulkanWindows[p_WindowHandle].sdlWindow == nullptr)
    return;
  WindowEntry& entry = System::ms_VulkanWindows[p_WindowHandle];
  if (!p_Fullscreen)
    SDL_SetWindowBordered(entry.sdlWindow, p_Bordered ? SDL_TRUE : SDL_FALSE);
  SDL_SetWindowFullscreen(entry.sdlWindow, p_Fullscreen ? Uint32(SDL_WINDOW_FULLSCREEN) : Uint32(0u));
  SDL_SetWindowSize(entry.sdlWindow, int(p_Width), int(p_Height));
  SDL_SetWindowPosition(entry.sdlWindow, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  entry.requestedExtent = {p_Width, p_Height};
  Settings::setSwapchainUpdateRequired(true);
}

// Resizes the window and at once rebuilds the swap chains that present to it. A zero width or
// height is ignored, so the last usable size stays in requestedExtent.
void resizeWindow(uint16_t p_WindowHandle, uint32_t p_Width, uint32_t p_Height)
{
  if (p_WindowHandle >= System::ms_VulkanWindows.size() || p_Width == 0u || p_Height == 0u)
    return;
  WindowEntry& entry = System::ms_VulkanWindows[p_WindowHandle];
  if (entry.sdlWindow != nullptr)
    SDL_SetWindowSize(entry.sdlWindow, int(p_Width), int(p_Height));
  // A surface without a size of its own (headless) takes this one.
  entry.requestedExtent = {p_Width, p_Height};
  // The names are copied out first, so the rebuilds do not run inside a loop over the very list
  // that createOrUpdateSwapchain works on.
  Foundation::Vector<uint32_t> names;
  for (const SwapchainEntry& swapchain : System::ms_VulkanSwapchains)
    if (swapchain.windowHandle == p_WindowHandle)
      names.push_back(swapchain.name);
  for (const uint32_t name : names)
    createOrUpdateSwapchain(name, p_WindowHandle);
}

// The pointer leads into ms_VulkanSwapchains and is good only until an entry is added or erased.
// An unknown name trips the assertion and, where assertions are off, returns null.
SwapchainEntry* findSwapchainEntry(uint32_t p_SwapchainName)
{
  SwapchainEntry* entry = nullptr;
  for (SwapchainEntry& candidate : System::ms_VulkanSwapchains)
  {
    if (candidate.name == p_SwapchainName)
    {
      entry = &candidate;
      break;
    }
  }
  TESSELR_ASSERT(nullptr != entry);
  return entry;
}

// Picks the most wanted mode that the surface supports. With vsync off and only FIFO and MAILBOX
// offered, IMMEDIATE is not found and FIFO is returned; MAILBOX is not considered. p_Adaptive
// matters only with vsync on. p_Supported may be null when p_Count is 0.
VkPresentModeKHR choosePresentMode(bool p_Vsync, bool p_Adaptive, const VkPresentModeKHR* p_Supported, uint32_t p_Count)
{
  VkPresentModeKHR preferences[2] = {VK_PRESENT_MODE_FIFO_KHR, VK_PRESENT_MODE_FIFO_KHR};
  uint32_t preferenceCount = 1u;
  if (!p_Vsync)
  {
    preferences[1] = VK_PRESENT_MODE_IMMEDIATE_KHR;
    preferenceCount = 2u;
  }
  else if (p_Adaptive)
  {
    preferences[1] = VK_PRESENT_MODE_FIFO_RELAXED_KHR;
    preferenceCount = 2u;
  }
  // The list is read from the back, so index 1, the special wish, is tried before FIFO at index 0.
  // The decrement inside the test lets the unsigned index stop cleanly after 0.
  for (uint32_t i = preferenceCount; i-- > 0u;)
  {
    for (uint32_t j = 0u; j < p_Count; ++j)
    {
      if (p_Supported[j] == preferences[i])
      {
        Logging::logMessage(Logging::kInfo, "Using present mode '%u'...", uint32_t(preferences[i]));
        return preferences[i];
      }
    }
  }
  Logging::logMessage(Logging::kWarning, "Selected present mode is not supported, falling back to FIFO mode...");
  return VK_PRESENT_MODE_FIFO_KHR;
}

// Aims for three images within the surface's maximum, where 0 means no limit: 0 gives 3, 2 gives 2
// and 8 gives 3.
uint32_t chooseImageCount(uint32_t p_MaxImageCount)
{
  return p_MaxImageCount != 0u && p_MaxImageCount < 3u ? p_MaxImageCount : 3u;
}

// Builds the swap chain of this name, adding its entry on first use, or replaces the existing one.
// Returns false when none could be built. Failures before the old swap chain is destroyed, such as
// a zero extent, leave it in place; a failure of vkCreateSwapchainKHR leaves the entry without
// any. The entry stays registered in each case, so a later call can try again.
bool createOrUpdateSwapchain(const uint32_t& p_SwapchainName, uint16_t p_WindowHandle)
{
  bool found = false;
  for (const SwapchainEntry& candidate : System::ms_VulkanSwapchains)
    found = found || candidate.name == p_SwapchainName;
  if (!found)
  {
    System::ms_VulkanSwapchains.push_back(SwapchainEntry());
    // A new entry counts as out of date until the build has run to its end, where the result
    // becomes VK_SUCCESS.
    System::ms_VulkanSwapchainPresentResults.push_back(VK_ERROR_OUT_OF_DATE_KHR);
    System::ms_VulkanSwapchains.back().name = p_SwapchainName;
  }
  // Looked up only after the push above, which may have moved all entries.
  SwapchainEntry* entry = findSwapchainEntry(p_SwapchainName);
  if (entry == nullptr || p_WindowHandle >= System::ms_VulkanWindows.size())
    return false;
  // The position is needed to reach the matching element of ms_VulkanSwapchainPresentResults.
  const size_t entryIndex = size_t(entry - System::ms_VulkanSwapchains.data());
  const WindowEntry& window = System::ms_VulkanWindows[p_WindowHandle];
  entry->windowHandle = p_WindowHandle;
  entry->surface = window.surface;

  // The queried mode and format lists are scratch of the Frame Allocator, given back on every
  // way out: a re-creation allocates nothing on the heaps for them.
  Memory::FrameScope scratch;
  Logging::logMessage(Logging::kInfo, "Creating/updating Vulkan Swapchain '%s'...", Foundation::Name(p_SwapchainName).c_str());
  Logging::ScopedIndent indent;
  // Frames in flight may still use the old images, views and semaphore, which are destroyed
  // further down.
  waitForAllFrames();
  const VkPhysicalDevice physicalDevice = System::ms_VulkanPhysicalDevice;
  VkBool32 supported = VK_FALSE;
  TESSELR_VK_CHECK(vkGetPhysicalDeviceSurfaceSupportKHR(physicalDevice, System::ms_VulkanGraphicsAndComputeQueueFamilyIndex,
                                                        entry->surface, &supported));
  TESSELR_ASSERT(supported && "No support for surfaces available");
  if (supported != VK_TRUE)
    return false;
  VkSurfaceCapabilitiesKHR capabilities = {};
  TESSELR_VK_CHECK(vkGetPhysicalDeviceSurfaceCapabilitiesKHR(physicalDevice, entry->surface, &capabilities));
  VkExtent2D extent = capabilities.currentExtent;
  // A surface without its own size (headless) takes the window's.
  if (extent.width == 0xFFFFFFFFu)
    extent = window.requestedExtent;
  // A minimised window can report 0 x 0, and Vulkan does not allow a swap chain of that size.
  if (extent.width == 0u || extent.height == 0u)
    return false;

  VkPresentModeKHR presentMode = VK_PRESENT_MODE_FIFO_KHR;
  {
    Logging::logMessage(Logging::kInfo, "Checking present mode to use...");
    Logging::ScopedIndent modeIndent;
    uint32_t presentModeCount = 0u;
    TESSELR_VK_CHECK(vkGetPhysicalDeviceSurfacePresentModesKHR(physicalDevice, entry->surface, &presentModeCount, nullptr));
    TESSELR_ASSERT(presentModeCount > 0u && "Failed to locate any present mode");
    VkPresentModeKHR* modes = presentModeCount == 0u ? nullptr
                                                     : static_cast<VkPresentModeKHR*>(Memory::frameAllocate(
                                                           uint32_t(presentModeCount * sizeof(VkPresentModeKHR)), 4u));
    // Without a list the count must be 0 too, so that choosePresentMode reads nothing and falls
    // back to FIFO, which Vulkan requires every surface to support.
    if (modes == nullptr)
      presentModeCount = 0u;
    else
      TESSELR_VK_CHECK(vkGetPhysicalDeviceSurfacePresentModesKHR(physicalDevice, entry->surface, &presentModeCount, modes));
    presentMode = choosePresentMode(Settings::isVsyncEnabled(), Settings::isVsyncEnabled() && Settings::isVsyncAdaptive(), modes,
                                    presentModeCount);
  }
  uint32_t formatCount = 0u;
  TESSELR_VK_CHECK(vkGetPhysicalDeviceSurfaceFormatsKHR(physicalDevice, entry->surface, &formatCount, nullptr));
  TESSELR_ASSERT(formatCount > 0u && "No supported formats available");
  VkSurfaceFormatKHR* formats = formatCount == 0u ? nullptr
                                                  : static_cast<VkSurfaceFormatKHR*>(Memory::frameAllocate(
                                                        uint32_t(formatCount * sizeof(VkSurfaceFormatKHR)), 4u));
  if (formats == nullptr)
    formatCount = 0u;
  else
    TESSELR_VK_CHECK(vkGetPhysicalDeviceSurfaceFormatsKHR(physicalDevice, entry->surface, &formatCount, formats));
  // Format and colour space must match in the same list element; the right format paired with
  // another colour space does not count.
  bool formatFound = false;
  for (uint32_t i = 0u; i < formatCount; ++i)
    formatFound = formatFound ||
                  (formats[i].format == System::ms_VulkanSwapchainFormat && formats[i].colorSpace == System::ms_VulkanSwapchainColorSpace);
  // A swap chain in a format the surface does not offer is invalid: the surface's first one serves.
  VkSurfaceFormatKHR surfaceFormat = {System::ms_VulkanSwapchainFormat, System::ms_VulkanSwapchainColorSpace};
  // Kept on purpose: a surface without B8G8R8A8_SRGB (some headless and remote ones) would get
  // no valid swap chain at all; its first format serves, with the warning the README lists.
  if (!formatFound && formatCount > 0u)
  {
    surfaceFormat = formats[0];
    Logging::logMessage(Logging::kWarning, "Surface format and/or surface color space not supported, using format '%u'...",
                        uint32_t(surfaceFormat.format));
  }

  // The old swap chain has to go first: a surface can serve only one active swap chain, and the
  // old one is not handed over through oldSwapchain. From here until releaseImageResources runs,
  // the image resources still hold destroyed handles, so nothing may use them in between.
  if (entry->swapchain != VK_NULL_HANDLE)
  {
    Logging::logMessage(Logging::kInfo, "Destroying previous swapchain...");
    destroySwapchainObjects(*entry);
  }
  VkSwapchainCreateInfoKHR createInfo = {};
  createInfo.sType = VK_STRUCTURE_TYPE_SWAPCHAIN_CREATE_INFO_KHR;
  createInfo.surface = entry->surface;
  // The surface's minimum wins over the wish for three. With a minimum of 4 and a maximum of 8,
  // chooseImageCount gives 3 and the result is 4.
  createInfo.minImageCount = std::max(chooseImageCount(capabilities.maxImageCount), capabilities.minImageCount);
  createInfo.imageFormat = surfaceFormat.format;
  createInfo.imageColorSpace = surfaceFormat.colorSpace;
  createInfo.imageExtent = extent;
  createInfo.imageArrayLayers = 1u;
  // Transfer destination lets the frame blit its scene colour into the back buffer.
  const VkImageUsageFlags transferDestination = capabilities.supportedUsageFlags & VK_IMAGE_USAGE_TRANSFER_DST_BIT;
  createInfo.imageUsage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT | transferDestination;
  // False when the surface lacks transfer-destination usage, in which case the back buffer cannot
  // be the target of a blit.
  System::ms_BackbufferTransferEnabled = transferDestination != 0u;
  createInfo.imageSharingMode = VK_SHARING_MODE_EXCLUSIVE;
  createInfo.preTransform = VK_SURFACE_TRANSFORM_IDENTITY_BIT_KHR;
  createInfo.compositeAlpha = VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR;
  createInfo.presentMode = presentMode;
  createInfo.clipped = VK_TRUE;
  if (!TESSELR_VK_CHECK(vkCreateSwapchainKHR(System::ms_VulkanDevice, &createInfo, Vulkan::allocationCallbacks, &entry->swapchain)))
  {
    entry->swapchain = VK_NULL_HANDLE;
    // The old swap chain's images and views are gone: its image resources must not keep them.
    releaseImageResources(*entry);
    System::ms_VulkanSwapchainPresentResults[entryIndex] = VK_ERROR_OUT_OF_DATE_KHR;
    return false;
  }
  DebuggingVulkan::countObjectCreated("(Vulkan) Swapchain");
  Logging::logMessage(Logging::kInfo, "Created new swapchain (%u px x %u px)...", extent.width, extent.height);
  entry->extent = extent;

  // The driver may create more images than minImageCount asked for, so the real count is queried
  // and used from here on.
  uint32_t imageCount = 0u;
  TESSELR_VK_CHECK(vkGetSwapchainImagesKHR(System::ms_VulkanDevice, entry->swapchain, &imageCount, nullptr));
  Logging::logMessage(Logging::kInfo, "Retrieving %u swapchain images...", imageCount);
  entry->images.resize(imageCount);
  entry->imageViews.assign(imageCount, VK_NULL_HANDLE);
  TESSELR_VK_CHECK(vkGetSwapchainImagesKHR(System::ms_VulkanDevice, entry->swapchain, &imageCount, entry->images.data()));
  for (uint32_t i = 0u; i < imageCount; ++i)
  {
    VkImageViewCreateInfo viewInfo = {};
    viewInfo.sType = VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO;
    viewInfo.image = entry->images[i];
    viewInfo.viewType = VK_IMAGE_VIEW_TYPE_2D;
    viewInfo.format = surfaceFormat.format;
    viewInfo.components = {VK_COMPONENT_SWIZZLE_R, VK_COMPONENT_SWIZZLE_G, VK_COMPONENT_SWIZZLE_B, VK_COMPONENT_SWIZZLE_A};
    viewInfo.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0u, 1u, 0u, 1u};
    TESSELR_VK_CHECK(vkCreateImageView(System::ms_VulkanDevice, &viewInfo, Vulkan::allocationCallbacks, &entry->imageViews[i]));
    DebuggingVulkan::countObjectCreated("(Vulkan) ImageView");
  }

  // Must come before the loop that fills imageRefs, because it destroys what the list holds and
  // then clears it.
  releaseImageResources(*entry);
  entry->format = surfaceFormat.format;
  const uint8_t format = swapchainImageFormat(surfaceFormat.format);
  for (uint32_t i = 0u; i < imageCount; ++i)
  {
    // An invalid ref is skipped, so imageRefs can end up shorter than images.
    const Resources::Ref ref = Resources::Image::createResource(Foundation::Name(p_SwapchainName));
    if (!ref.isValid())
      continue;
    SOA_RES(Resources::Image, vkImage, ref) = entry->images[i];
    SOA_RES(Resources::Image, vkImageView, ref) = entry->imageViews[i];
    // A back buffer has one mip level and one layer, so its single view also serves as the only
    // subresource view.
    SOA_RES(Resources::Image, vkSubresourceImageViews, ref) = {Foundation::Vector<VkImageView>{entry->imageViews[i]}};
    SOA_RES(Resources::Image, descDimensions, ref) = glm::uvec3(extent.width, extent.height, 1u);
    SOA_RES(Resources::Image, descFlags, ref) = 7u;
    SOA_RES(Resources::Image, descFormat, ref) = format;
    entry->imageRefs.push_back(ref);
  }
  // Marked created without Vulkan objects of their own; their version counters move on.
  Resources::Image::createInternalResources(entry->imageRefs);

  VkSemaphoreCreateInfo semaphoreInfo = {};
  semaphoreInfo.sType = VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO;
  // destroySwapchainObjects removed the previous semaphore, so the new swap chain starts with an
  // unsignalled one, whatever state an earlier acquire left behind.
  TESSELR_VK_CHECK(vkCreateSemaphore(System::ms_VulkanDevice, &semaphoreInfo, Vulkan::allocationCallbacks, &entry->imageAvailableSemaphore));
  DebuggingVulkan::countObjectCreated("(Vulkan) Semaphore");
  entry->currentImageIndex = 0u;
  System::ms_VulkanSwapchainPresentResults[entryIndex] = VK_SUCCESS;
  return true;
}

// Removes the entry along with its Vulkan objects. An unknown name does nothing. Pointers obtained
// from findSwapchainEntry are invalid afterwards.
void destroySwapchain(const uint32_t& p_SwapchainName)
{
  // Copied because the reference may point at the name field of the entry that is erased below.
  const uint32_t name = p_SwapchainName;
  for (size_t i = 0u; i < System::ms_VulkanSwapchains.size();)
  {
    SwapchainEntry& entry = System::ms_VulkanSwapchains[i];
    if (entry.name != name)
    {
      ++i;
      continue;
    }
    Logging::logMessage(Logging::kInfo, "Destroying swapchain...");
    waitForAllFrames();
    // The wrapping resources let go of the images and views before these are destroyed.
    releaseImageResources(entry);
    destroySwapchainObjects(entry);
    // Both lists lose the same index to stay parallel. The loop does not advance after an erase,
    // as the next entry has moved into position i.
    System::ms_VulkanSwapchains.erase(System::ms_VulkanSwapchains.begin() + ptrdiff_t(i));
    System::ms_VulkanSwapchainPresentResults.erase(System::ms_VulkanSwapchainPresentResults.begin() + ptrdiff_t(i));
  }
}
} // namespace Tessel::Renderer::SystemVulkan
