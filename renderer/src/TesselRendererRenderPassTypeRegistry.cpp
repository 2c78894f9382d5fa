/*
 * Registers the renderer's render pass types, each under a name from one fixed table.
 * registerRenderPassTypes hands a table index, a pool type and the pass's callbacks to a small
 * helper, which looks up the name, asks the resource manager for the pool size kept under that
 * name, and forwards it all to registerRenderPassType. The index is the only link between a name
 * and its callbacks, so the table and the calls must stay in the same order.
 */
#include "TesselRendererRenderPassTypeRegistry.h"

#include "TesselRendererLogging.h"
#include "TesselRendererRenderPassData.h"
#include "TesselRendererResourcesManager.h"
#include "renderpasses/TesselRendererRenderPassModules.h"

namespace Tessel::Renderer::System
{
// The position is the index used in registerRenderPassTypes: "Shadows" stands at 3 and
// "Volumetrics" at 11. Inserting a name in the middle shifts the later ones and pairs them with
// the wrong callbacks.
const char* const kRenderPassTypeNames[kRenderPassTypeCount] = {
    "GenericMesh", "Custom",      "Imgui",           "Shadows",    "GenericFullscreen", "GenericFullscreenCompute",
    "GenericParticle", "DebugLine", "DebugGeometry", "Lighting",   "Irradiance",        "Volumetrics",
    "PerPixelPicking", "Bloom",     "GenerateHiZ",   "MotionBlur", "MotionBlurRenderStep1", "Lensflares",
    "Refraction",  "TemporalAA",  "EyeAdaptation"};

namespace
{
// Pool cannot be deduced from the arguments, so callers name it explicitly. p_EarlyInit stays null
// for types that need no earlier step.
template <typename Pool>
void registerPassType(uint32_t p_Index, PassJsonCallback p_Init, void (*p_Deinit)(Resources::Ref),
                      PassJsonCallback p_EarlyInit = nullptr)
{
  const char* typeName = kRenderPassTypeNames[p_Index];
  // The size is looked up by type name, so renaming a table entry also changes which pool size is
  // found.
  const uint32_t poolSize = Resources::ResourceManager::getRenderPassPoolSize(Foundation::Name(typeName));
  registerRenderPassType<Pool>(typeName, poolSize, p_Init, p_Deinit, p_EarlyInit);
}
} // namespace

void registerRenderPassTypes()
{
  using namespace RenderPasses;
  Logging::ScopedIndent indent;
  registerPassType<PassPool<GenericMeshData>>(0u, &GenericMesh::init, &GenericMesh::deinit);
  registerPassType<PassPool<CustomData>>(1u, &Custom::init, &Custom::deinit);
  registerPassType<PassPool<ImguiData>>(2u, &Imgui::init, &Imgui::deinit);
  // Shadows and Bloom are the types that also pass an early init callback.
  registerPassType<PassPool<ShadowsData>>(3u, &Shadows::init, &Shadows::deinit, &Shadows::earlyInit);
  registerPassType<PassPool<GenericFullscreenData>>(4u, &GenericFullscreen::init, &GenericFullscreen::deinit);
  registerPassType<PassPool<GenericFullscreenComputeData>>(5u, &GenericFullscreenCompute::init,
                                                           &GenericFullscreenCompute::deinit);
  registerPassType<PassPool<GenericParticleData>>(6u, &GenericParticle::init, &GenericParticle::deinit);
  registerPassType<PassPool<DebugLineData>>(7u, &DebugLine::init, &DebugLine::deinit);
  registerPassType<PassPool<DebugGeometryData>>(8u, &DebugGeometry::init, &DebugGeometry::deinit);
  registerPassType<PassPool<LightingData>>(9u, &Lighting::init, &Lighting::deinit);
  registerPassType<PassPool<IrradianceData>>(10u, &Irradiance::init, &Irradiance::deinit);
  registerPassType<PassPool<VolumetricsData>>(11u, &Volumetrics::init, &Volumetrics::deinit);
  registerPassType<PassPool<PerPixelPickingData>>(12u, &PerPixelPicking::init, &PerPixelPicking::deinit);
  registerPassType<PassPool<BloomData>>(13u, &Bloom::init, &Bloom::deinit, &Bloom::earlyInit);
  registerPassType<PassPool<GenerateHiZData>>(14u, &GenerateHiZ::init, &GenerateHiZ::deinit);
  registerPassType<PassPool<MotionBlurData>>(15u, &MotionBlur::init, &MotionBlur::deinit);
  registerPassType<PassPool<MotionBlurRenderStep1Data>>(16u, &MotionBlurRenderStep1::init, &MotionBlurRenderStep1::deinit);
  registerPassType<PassPool<LensflaresData>>(17u, &Lensflares::init, &Lensflares::deinit);
  registerPassType<PassPool<RefractionData>>(18u, &Refraction::init, &Refraction::deinit);
  // TemporalAA is handed over directly as the pool type instead of being wrapped in PassPool.
  registerPassType<TemporalAA>(19u, &TemporalAAPass::init, &TemporalAAPass::deinit);
  registerPassType<PassPool<EyeAdaptationData>>(20u, &EyeAdaptation::init, &EyeAdaptation::deinit);
}
} // namespace Tessel::Renderer::System
