#include "TesselRendererResources.h"

#include "TesselRendererRenderPassData.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesManager.h"

namespace Tessel::Renderer::Resources
{
namespace
{
template <typename Pool>
void setUpResourceType(const char* p_TypeName, uint16_t p_TypeId)
{
  Pool::initializeResourceType(ResourceManager::getResourcePoolSize(Foundation::Name(p_TypeName)), p_TypeId);
}

template <typename Pool>
void registerWithReport(const char* p_TypeName)
{
  ResourceManager::addResourceTypeEntry<Pool>(p_TypeName);
}

template <typename Pool>
void setUpRenderPassType(const char* p_Name, void (*p_Deinit)(Ref) = nullptr)
{
  System::registerRenderPassType<Pool>(p_Name, ResourceManager::getRenderPassPoolSize(Foundation::Name(p_Name)),
                                       nullptr, p_Deinit);
}

void registerTypeFunctions()
{
  using RM = ResourceManager;
  RM::registerResourceType(ResourceType::kImage, &Image::createInternalResources, &Image::releaseInternalResources,
                           &Image::destroyResource);
  RM::registerResourceType(ResourceType::kGpuProgram, &GpuProgram::createInternalResources,
                           &GpuProgram::destroyInternalResourcesAndLists, &GpuProgram::destroyResource);
  RM::registerResourceType(ResourceType::kComputeCommand, &ComputeCommand::createInternalResources,
                           &ComputeCommand::destroyInternalResources, &ComputeCommand::destroyResource);
  RM::registerResourceType(ResourceType::kDrawCommand, &DrawCommand::createInternalResources,
                           &DrawCommand::destroyInternalResources, &DrawCommand::destroyResource);
  RM::registerResourceType(ResourceType::kFramebuffer, &Framebuffer::createInternalResources,
                           &Framebuffer::destroyInternalResources, &Framebuffer::destroyResource);
  RM::registerResourceType(ResourceType::kPipeline, &Pipeline::createInternalResources,
                           &Pipeline::destroyInternalResources, &Pipeline::destroyResource);
  RM::registerResourceType(ResourceType::kPipelineLayout, &PipelineLayout::createInternalResources,
                           &PipelineLayout::destroyInternalResources, &PipelineLayout::destroyResource);
  RM::registerResourceType(ResourceType::kRenderPass, &RenderPass::createInternalResources,
                           &RenderPass::destroyInternalResources, &RenderPass::destroyResource);
  RM::registerResourceType(ResourceType::kVertexLayout, &VertexLayout::createInternalResources,
                           &VertexLayout::destroyInternalResources, &VertexLayout::destroyResource);
  RM::registerResourceType(ResourceType::kBuffer, &Buffer::createInternalResources, &Buffer::destroyInternalResources,
                           &Buffer::destroyResource);
  RM::registerResourceType(ResourceType::kMaterial, &Material::createInternalResources,
                           &Material::destroyInternalResources, &Material::destroyResource);
  RM::registerResourceType(ResourceType::kCamera, nullptr, nullptr, &Camera::destroyResource);
  RM::registerResourceType(ResourceType::kFrustum, nullptr, nullptr, &Frustum::destroyResource);
  RM::registerResourceType(ResourceType::kMesh, &Mesh::createInternalResources, &Mesh::destroyInternalResources,
                           &Mesh::destroyResource);
  RM::registerResourceType(ResourceType::kMeshInstance, &MeshInstance::createInternalResources,
                           &MeshInstance::destroyInternalResources, &MeshInstance::destroyResource);
  RM::registerResourceType(ResourceType::kStaticMeshInstance, nullptr, nullptr, &StaticMeshInstance::destroyResource);
  RM::registerResourceType(ResourceType::kLight, nullptr, nullptr, &Light::destroyResource);
  RM::registerResourceType(ResourceType::kFogVolume, nullptr, nullptr, &FogVolume::destroyResource);
  RM::registerResourceType(ResourceType::kIrradianceProbe, nullptr, nullptr, &IrradianceProbe::destroyResource);
  RM::registerResourceType(ResourceType::kSpecularProbe, nullptr, nullptr, &SpecularProbe::destroyResource);
  RM::registerResourceType(ResourceType::kDecal, nullptr, nullptr, &Decal::destroyResource);
  RM::registerResourceType(ResourceType::kCustomMeshInstance, &CustomMeshInstance::markInternalResourcesCreated,
                           &CustomMeshInstance::markInternalResourcesDestroyed, &CustomMeshInstance::destroyResource);
}
} // namespace

bool initializeResourceModel(const char* p_PoolConfigName)
{
  if (!ResourceManager::loadResourcePoolConfig(p_PoolConfigName))
    return false;

  setUpResourceType<Image>("Image", ResourceType::kImage);
  setUpResourceType<Buffer>("Buffer", ResourceType::kBuffer);
  setUpResourceType<VertexLayout>("VertexLayout", ResourceType::kVertexLayout);
  setUpResourceType<RenderPass>("RenderPass", ResourceType::kRenderPass);
  setUpResourceType<GpuProgram>("GpuProgram", ResourceType::kGpuProgram);
  setUpResourceType<PipelineLayout>("PipelineLayout", ResourceType::kPipelineLayout);
  setUpResourceType<Pipeline>("Pipeline", ResourceType::kPipeline);
  setUpResourceType<DrawCommand>("DrawCommand", ResourceType::kDrawCommand);
  setUpResourceType<ComputeCommand>("ComputeCommand", ResourceType::kComputeCommand);
  setUpResourceType<Framebuffer>("Framebuffer", ResourceType::kFramebuffer);
  setUpResourceType<Material>("Material", ResourceType::kMaterial);
  setUpResourceType<Camera>("Camera", ResourceType::kCamera);
  setUpResourceType<Frustum>("Frustum", ResourceType::kFrustum);
  setUpResourceType<Light>("Light", ResourceType::kLight);
  setUpResourceType<Decal>("Decal", ResourceType::kDecal);
  setUpResourceType<FogVolume>("FogVolume", ResourceType::kFogVolume);
  setUpResourceType<IrradianceProbe>("IrradianceProbe", ResourceType::kIrradianceProbe);
  setUpResourceType<SpecularProbe>("SpecularProbe", ResourceType::kSpecularProbe);
  setUpResourceType<Mesh>("Mesh", ResourceType::kMesh);
  setUpResourceType<MeshInstance>("MeshInstance", ResourceType::kMeshInstance);
  setUpResourceType<StaticMeshInstance>("StaticMeshInstance", ResourceType::kStaticMeshInstance);
  setUpResourceType<CustomMeshInstance>("CustomMeshInstance", ResourceType::kCustomMeshInstance);

  using namespace RenderPasses;
  System::ms_RenderPassTypeRegistry.clear();
  setUpRenderPassType<PassPool<GenericMeshData>>("GenericMesh");
  setUpRenderPassType<PassPool<CustomData>>("Custom");
  setUpRenderPassType<PassPool<ImguiData>>("Imgui");
  setUpRenderPassType<PassPool<ShadowsData>>("Shadows");
  setUpRenderPassType<PassPool<GenericFullscreenData>>("GenericFullscreen");
  setUpRenderPassType<PassPool<GenericFullscreenComputeData>>("GenericFullscreenCompute");
  setUpRenderPassType<PassPool<GenericParticleData>>("GenericParticle");
  setUpRenderPassType<PassPool<DebugLineData>>("DebugLine");
  setUpRenderPassType<PassPool<DebugGeometryData>>("DebugGeometry");
  setUpRenderPassType<PassPool<LightingData>>("Lighting");
  setUpRenderPassType<PassPool<IrradianceData>>("Irradiance");
  setUpRenderPassType<PassPool<VolumetricsData>>("Volumetrics");
  setUpRenderPassType<PassPool<PerPixelPickingData>>("PerPixelPicking");
  setUpRenderPassType<PassPool<BloomData>>("Bloom");
  setUpRenderPassType<PassPool<GenerateHiZData>>("GenerateHiZ");
  setUpRenderPassType<PassPool<MotionBlurData>>("MotionBlur");
  setUpRenderPassType<PassPool<BaseData, MotionBlurRenderStep1Tag>>("MotionBlurRenderStep1");
  setUpRenderPassType<PassPool<LensflaresData>>("Lensflares");
  setUpRenderPassType<PassPool<RefractionData>>("Refraction");
  setUpRenderPassType<TemporalAA>("TemporalAA", &TemporalAA::deinit);
  setUpRenderPassType<PassPool<EyeAdaptationData>>("EyeAdaptation");

  ResourceManager::initRegistry();
  registerTypeFunctions();
  ResourceManager::ms_DestroyCallbacks.clear();
  ResourceManager::ms_DestroyCallbacks.push_back(&removeFromSelection);

  ResourceManager::ms_ResourceTypeEntries.clear();
  registerWithReport<Image>("Image");
  registerWithReport<Buffer>("Buffer");
  registerWithReport<VertexLayout>("VertexLayout");
  registerWithReport<RenderPass>("RenderPass");
  registerWithReport<GpuProgram>("GpuProgram");
  registerWithReport<PipelineLayout>("PipelineLayout");
  registerWithReport<Pipeline>("Pipeline");
  registerWithReport<DrawCommand>("DrawCommand");
  registerWithReport<ComputeCommand>("ComputeCommand");
  registerWithReport<Framebuffer>("Framebuffer");
  registerWithReport<Material>("Material");
  registerWithReport<Camera>("Camera");
  registerWithReport<Frustum>("Frustum");
  registerWithReport<Light>("Light");
  registerWithReport<Decal>("Decal");
  registerWithReport<FogVolume>("FogVolume");
  registerWithReport<IrradianceProbe>("IrradianceProbe");
  registerWithReport<SpecularProbe>("SpecularProbe");
  registerWithReport<Mesh>("Mesh");
  registerWithReport<MeshInstance>("MeshInstance");
  registerWithReport<StaticMeshInstance>("StaticMeshInstance");
  registerWithReport<CustomMeshInstance>("CustomMeshInstance");

  const uint32_t defaultName = Foundation::Name("renderer_default").m_Hash;
  Image::ms_DefaultResourceName = defaultName;
  Material::ms_DefaultResourceName = defaultName;
  Mesh::ms_DefaultResourceName = defaultName;
  return true;
}
} // namespace Tessel::Renderer::Resources
