#include "TesselRendererResourcesFramebuffer.h"

#include "TesselRendererLogging.h"
#include "TesselRendererRenderingDynamicResolution.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesImage.h"

namespace Tessel::Renderer::Resources
{
namespace
{
// Reaches the framebuffer columns the way the pool's own members do.
struct FramebufferColumns : Framebuffer
{
  static glm::uvec2 getExtent(Ref p_FramebufferRef)
  {
    // A handle that cannot index the columns has been reported and reads nothing further.
    if (!checkRef(p_FramebufferRef))
      return glm::uvec2(0u);
    TESSELR_ASSERT(false == SOA(descAttachments, p_FramebufferRef).empty());
    if (ms_Data.descDynamicResolutionScalingActive.test(p_FramebufferRef.d.id))
      return Rendering::DynamicResolution::g_CurrentResolution;
    const Foundation::Vector<FramebufferAttachment>& attachments = ms_Data.descAttachments[p_FramebufferRef.d.id];
    if (attachments.empty())
      return glm::uvec2(0u);
    const Ref imageRef = attachments[0].imageRef;
    if (!Image::checkRef(imageRef))
      return glm::uvec2(0u);
    const glm::uvec3& dimensions = SOA_RES(Image, descDimensions, imageRef);
    return glm::uvec2(dimensions.x, dimensions.y);
  }
};
} // namespace

glm::uvec2 getFramebufferExtent(Ref p_FramebufferRef)
{
  return FramebufferColumns::getExtent(p_FramebufferRef);
}
} // namespace Tessel::Renderer::Resources
