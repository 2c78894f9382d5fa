#include "TesselRendererPassOutputOwnership.h"

#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesFramebuffer.h"
#include "TesselRendererResourcesImage.h"

#include <algorithm>

namespace Tessel::Renderer::RenderPasses
{
namespace
{
bool contains(const Resources::RefList& p_Refs, Resources::Ref p_Ref)
{
  return std::find(p_Refs.begin(), p_Refs.end(), p_Ref) != p_Refs.end();
}
} // namespace

bool passWritesItsOutputsAlone(const Resources::RefList& p_PassFramebuffers)
{
  using Resources::Framebuffer;
  using Resources::Image;
  Resources::RefList images;
  for (const Resources::Ref framebuffer : p_PassFramebuffers)
  {
    if (!Framebuffer::isAlive(framebuffer))
      return false;
    for (const Resources::FramebufferAttachment& attachment : SOA_RES(Framebuffer, descAttachments, framebuffer))
    {
      if (!Image::isAlive(attachment.imageRef) || (SOA_RES(Image, descFlags, attachment.imageRef) & Resources::ImageFlags::kStorage) != 0u)
        return false;
      images.push_back(attachment.imageRef);
    }
  }
  for (const Resources::Ref framebuffer : Framebuffer::ms_ActiveRefs)
  {
    if (contains(p_PassFramebuffers, framebuffer))
      continue;
    for (const Resources::FramebufferAttachment& attachment : SOA_RES(Framebuffer, descAttachments, framebuffer))
      if (contains(images, attachment.imageRef))
        return false;
  }
  return true;
}
} // namespace Tessel::Renderer::RenderPasses
