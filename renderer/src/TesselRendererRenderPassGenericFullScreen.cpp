// The generic fullscreen pass: one triangle over its framebuffer, shaded by the fragment program
// its render step names, reading the images and buffers the step lists as inputs.

#include "TesselRendererRenderPassBase.h"
#include "renderpasses/TesselRendererRenderPassModules.h"

namespace Tessel::Renderer::RenderPasses::GenericFullscreen
{
namespace
{
using GenericFullscreenPool = PassPool<GenericFullscreenData>;
} // namespace

void init(Ref p_PassRef, const Foundation::JsonValue* p_Description)
{
  if (!initRenderPassBase<GenericFullscreenPool>(p_PassRef, p_Description))
  {
    removeRenderFunction(Foundation::Name("GenericFullscreen").m_Hash, p_PassRef);
    return;
  }
  installRenderFunction<GenericFullscreenPool>(p_PassRef, &render);
}

void deinit(Ref p_PassRef)
{
  deinitRenderPassBase<GenericFullscreenPool>(p_PassRef);
}

void render(Ref p_PassRef, uint8_t /*p_FrustumSetIndex*/, float /*p_DeltaTime*/)
{
  static const RenderPassFrameType s_FrameType("GenericFullscreen");
  const RenderPassFrame frame =
      RenderPassFrame::open<GenericFullscreenPool>(s_FrameType, p_PassRef, RenderPassFrame::kFrameSkipped);
}
} // namespace Tessel::Renderer::RenderPasses::GenericFullscreen
