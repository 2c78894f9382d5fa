#pragma once
// The pass modules behind the 21 render pass types: per type the functions the type registry
// ties to its name. Each init installs the type's render function in its instance's entry.

#include "TesselRendererFoundationJSONHelper.h"
#include "TesselRendererRenderPassTemporalAA.h"
#include "TesselRendererResources.h"

#include <cstdint>

namespace Tessel::Renderer::RenderPasses
{
#define TESSELR_RENDER_PASS_MODULE(p_Module)                                                   \
  namespace p_Module                                                                           \
  {                                                                                            \
  void init(Resources::Ref p_PassRef, const Foundation::JsonValue* p_Description);            \
  void deinit(Resources::Ref p_PassRef);                                                       \
  void render(Resources::Ref p_PassRef, uint8_t p_FrustumSetIndex, float p_DeltaTime);       \
  }

TESSELR_RENDER_PASS_MODULE(GenericMesh)
TESSELR_RENDER_PASS_MODULE(Custom)
TESSELR_RENDER_PASS_MODULE(Imgui)
TESSELR_RENDER_PASS_MODULE(Shadows)
TESSELR_RENDER_PASS_MODULE(GenericFullscreen)
TESSELR_RENDER_PASS_MODULE(GenericFullscreenCompute)
TESSELR_RENDER_PASS_MODULE(GenericParticle)
TESSELR_RENDER_PASS_MODULE(DebugLine)
TESSELR_RENDER_PASS_MODULE(DebugGeometry)
TESSELR_RENDER_PASS_MODULE(Lighting)
TESSELR_RENDER_PASS_MODULE(Irradiance)
TESSELR_RENDER_PASS_MODULE(Volumetrics)
TESSELR_RENDER_PASS_MODULE(PerPixelPicking)
TESSELR_RENDER_PASS_MODULE(Bloom)
TESSELR_RENDER_PASS_MODULE(GenerateHiZ)
TESSELR_RENDER_PASS_MODULE(MotionBlur)
TESSELR_RENDER_PASS_MODULE(MotionBlurRenderStep1)
TESSELR_RENDER_PASS_MODULE(Lensflares)
TESSELR_RENDER_PASS_MODULE(Refraction)
// The pass type's pool and tuning values are the TemporalAA class; its module functions live here.
TESSELR_RENDER_PASS_MODULE(TemporalAAPass)
TESSELR_RENDER_PASS_MODULE(EyeAdaptation)
#undef TESSELR_RENDER_PASS_MODULE

namespace Shadows
{
// Creates the images later passes look up by name while the steps are still being parsed.
void earlyInit(Resources::Ref p_PassRef, const Foundation::JsonValue* p_Description);
} // namespace Shadows

namespace Bloom
{
// Creates the size-dependent images while the steps are still being parsed.
void earlyInit(Resources::Ref p_PassRef, const Foundation::JsonValue* p_Description);
} // namespace Bloom

namespace Imgui
{
// Destroys the cached per-image draw commands stamped neither this nor the previous frame.
void evictImageCache();
// Releases what every Imgui pass shares: the cached per-image draw commands, the pipeline, its
// layout and the two buffers. The first step of a configuration reload; late in the shutdown.
void destroySharedResources();
} // namespace Imgui

namespace Lighting
{
// While *p_Open, the window "[TSL] Lighting Debug View"; its close button clears *p_Open.
void drawDebugViewUi(bool* p_Open);
} // namespace Lighting
} // namespace Tessel::Renderer::RenderPasses
