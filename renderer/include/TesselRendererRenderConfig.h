#pragma once
// The renderer configuration file: uniform buffers, render windows with their swap chains, the
// configuration images (render targets) and the render steps, all torn down and built again on
// every load.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererFoundationJSONHelper.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererResources.h"
#include "TesselRendererResourcesManager.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

namespace Tessel::Renderer
{
enum class RenderSize : uint8_t
{
  kFull = 1u,
  kHalf,
  kQuarter,
  kCubemap,
  kFullNative,
};

// Image description flags of configuration images.
namespace ImageUsageFlags
{
enum Enum : uint16_t
{
  kAttachment = 0x08u,
  kSampled = 0x10u,
  kStorage = 0x20u,
};
} // namespace ImageUsageFlags

constexpr uint8_t kImageFormatDepth = 41u;
constexpr uint8_t kImageFormatDefault = 21u;
// Image sources: render targets get a GPU image made from format, size, mips and flags.
constexpr uint8_t kImageSourceRenderTarget = 4u;
// Memory category of every configuration image, released as a whole by the teardown.
constexpr uint8_t kMemoryCategoryResolutionDependent = 3u;

struct InitialImageLayout
{
  Resources::Ref imageRef;
  uint8_t sourceLayout = 0u;
  uint8_t targetLayout = 0u;
};

// What one element of "images" asks for.
struct ConfigImageDesc
{
  Foundation::String name;
  glm::uvec3 dimensions = glm::uvec3(64u, 64u, 1u);
  uint8_t format = kImageFormatDefault;
  uint8_t mipLevelCount = 1u;
  uint16_t flags = ImageUsageFlags::kAttachment | ImageUsageFlags::kSampled;
  bool hasInitialLayout = false;
  MemoryBarrierImageLayout initialLayout = MemoryBarrierImageLayout::kUndefined;
};
} // namespace Tessel::Renderer

namespace Tessel::Renderer::System
{
// The last configuration file that parsed; null before.
extern Foundation::JsonDocument ms_RendererConfigDocument;
extern Foundation::Vector<uint16_t> ms_RenderWindows;
extern Foundation::Vector<uint32_t> ms_SwapchainNames;
extern Foundation::Vector<Resources::Ref> ms_ConfigImages;
// Transitions the next frame records, then empties.
extern Foundation::Vector<InitialImageLayout> ms_InitialImageLayouts;
// The layout each configuration image with an "initialLayout" rests in between frames (the
// target layout; the source is unused), kept as long as the image.
extern Foundation::Vector<InitialImageLayout> ms_ConfigImageLayouts;

// Reads working directory + "config/" + p_FileName, tears the previous configuration down and
// builds it again from the last file that parsed, then applies the settings' pass switches.
// false when the file could not be used (p_Failure, when given, then says why in one line): a
// configuration read before is rebuilt, and without one nothing is torn down or built. With
// p_Failure given (the first start) the build also stops at the first fault noted while it runs
// (noteConfigFault: a render step file or uniform buffer definitions that cannot be read, no
// usable render window, GPU memory that could not be allocated) and returns false with it.
bool loadRendererConfig(const Foundation::String& p_FileName, Foundation::String* p_Failure = nullptr);

// Size of a RenderSize value: the backbuffer (also for unknown values), its half or quarter, the
// cube-map processing resolution or the fixed native 1920 x 1080.
void computeRenderSize(glm::uvec2& p_Size, uint8_t p_RenderSize);
// The RenderSize of a text; unknown texts warn and give kFull.
RenderSize findRenderSize(const char* p_Text);
// The image format of a text ("Depth" or a table text); unknown texts warn and give the default.
uint8_t findImageFormat(const char* p_Text);
// The window mode of a text; unknown texts warn and give windowed (0).
uint8_t findWindowMode(const char* p_Text);
// ceil(log2) of the largest side in float; at least one level.
uint8_t computeMipLevelCount(const glm::uvec3& p_Dimensions);
// One element of "images" read into its description; false (after a warning) without a name.
// A key of the wrong type is warned about, naming p_File, and read as absent.
bool describeConfigImage(const Foundation::JsonValue& p_Image, ConfigImageDesc& p_Desc, const char* p_File = "");
// false, after a warning naming the image, for a side of 0 or one above what the device
// supports (the 3D limit when the depth is above 1); true without a device.
bool isConfigImageSizeSupported(const ConfigImageDesc& p_Desc);
// Creates the images of "images", their GPU objects and their initial layout transitions.
void createConfigImages(const Foundation::JsonValue& p_Images, const char* p_File = "");
} // namespace Tessel::Renderer::System
