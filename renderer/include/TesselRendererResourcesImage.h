#pragma once
// Image resources (type 0): their pool, the two-step release and the developer window.

#include "TesselRendererResourceColumns.h"
#include "TesselRendererResourcesManager.h"

namespace Tessel::Renderer::Resources
{
namespace ImageFlags
{
enum Enum : uint16_t
{
  // The resource does not own its Vulkan image (swap-chain images).
  kNotOwned = 1u << 0,
};
} // namespace ImageFlags

class Image : public ResourcePool<ResourceType::kImage, ImageData>
{
public:
  // Until images get their Vulkan objects here, creation keeps the created mark only.
  static void createInternalResources(RefList& p_ImageRefs);
  // Hands the images' GPU objects to deferred deletion; the Vulkan image only when owned.
  static void destroyInternalResources(RefList& p_ImageRefs);
  // The registry's destroy-internal function: warns about static images, then destroys.
  static void releaseInternalResources(RefList& p_ImageRefs);
  static void destroyResource(Ref p_ImageRef);
  // The developer window that lists, filters, sorts, previews and compares the live images.
  static void drawUi(bool* p_Open);
};
} // namespace Tessel::Renderer::Resources

namespace Tessel::Renderer::DebugViews
{
// Two images side by side in "[TSL] Image Comparison"; no close button when p_Open is null.
void drawImageComparison(bool* p_Open, Resources::Ref p_FirstImageRef, Resources::Ref p_SecondImageRef);
} // namespace Tessel::Renderer::DebugViews
