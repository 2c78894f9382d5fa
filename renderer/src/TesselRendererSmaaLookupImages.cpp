#include "TesselRendererSmaaLookupImages.h"

#include "TesselRendererFoundationName.h"
#include "TesselRendererLogging.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesImage.h"

#include <atomic>

namespace Tessel::Renderer::SmaaLookupImages
{
namespace
{
std::atomic<bool> g_Warned{false};

// The image registered under the name itself: the fallback that a lookup by name gives for an
// unknown name is no lookup image.
bool fits(const char* p_Name, const glm::uvec2& p_Size)
{
  const auto it = Resources::Image::ms_NameResourceMap.find(Foundation::Name(p_Name).m_Hash);
  if (it == Resources::Image::ms_NameResourceMap.end() || !Resources::Image::isAlive(it->second))
    return false;
  const glm::uvec3& dimensions = SOA_RES(Resources::Image, descDimensions, it->second);
  return dimensions.x == p_Size.x && dimensions.y == p_Size.y;
}
} // namespace

bool check()
{
  const char* unfit = !fits(kAreaImageName, kAreaImageSize) ? kAreaImageName
                      : !fits(kSearchImageName, kSearchImageSize) ? kSearchImageName
                                                                  : nullptr;
  if (unfit == nullptr)
    return true;
  if (!g_Warned.exchange(true))
  {
    const glm::uvec2 size = unfit == kAreaImageName ? kAreaImageSize : kSearchImageSize;
    Logging::logMessage(Logging::kWarning,
                        "SMAA lookup image '%s' is missing or not %ux%u, the anti-aliasing leaves the frame unfiltered...",
                        unfit, size.x, size.y);
  }
  return false;
}
} // namespace Tessel::Renderer::SmaaLookupImages
