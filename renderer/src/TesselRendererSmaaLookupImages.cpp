#include "TesselRendererSmaaLookupImages.h"

#include "TesselRendererFoundationName.h"
#include "TesselRendererLogging.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesImage.h"

#include <atomic>
#include <cstdint>

namespace Tessel::Renderer::SmaaLookupImages
{
namespace
{
std::atomic<bool> g_Warned{false};

enum class Fit : uint8_t
{
  kFits,
  kUnfit,
  // Its file did not load: the image upload has said so already.
  kNotLoaded,
};

// The image registered under the name itself: the fallback that a lookup by name gives for an
// unknown name is no lookup image.
Fit fitOf(const char* p_Name, const glm::uvec2& p_Size)
{
  const auto it = Resources::Image::ms_NameResourceMap.find(Foundation::Name(p_Name).m_Hash);
  if (it == Resources::Image::ms_NameResourceMap.end() || !Resources::Image::isAlive(it->second))
    return Fit::kUnfit;
  if (SOA_RES(Resources::Image, vkImage, it->second) == VK_NULL_HANDLE)
    return Fit::kNotLoaded;
  const glm::uvec3& dimensions = SOA_RES(Resources::Image, descDimensions, it->second);
  return dimensions.x == p_Size.x && dimensions.y == p_Size.y ? Fit::kFits : Fit::kUnfit;
}
} // namespace

bool check()
{
  const Fit area = fitOf(kAreaImageName, kAreaImageSize);
  const Fit search = fitOf(kSearchImageName, kSearchImageSize);
  if (area == Fit::kFits && search == Fit::kFits)
    return true;
  const char* unfit = area == Fit::kUnfit ? kAreaImageName : search == Fit::kUnfit ? kSearchImageName : nullptr;
  if (unfit != nullptr && !g_Warned.exchange(true))
  {
    const glm::uvec2 size = unfit == kAreaImageName ? kAreaImageSize : kSearchImageSize;
    Logging::logMessage(Logging::kWarning,
                        "SMAA lookup image '%s' is missing or not %ux%u, the anti-aliasing leaves the frame unfiltered...",
                        unfit, size.x, size.y);
  }
  return false;
}
} // namespace Tessel::Renderer::SmaaLookupImages
