/*
 * Fills the table that maps a resource type id to the functions creating and destroying resources
 * of that type, so other code can work on a bare Ref without knowing its class.
 * registerResourceTypes sizes the tables first, then registers one pool after another. Alongside
 * the registry, a second table of function pointers, one per type id, lets releaseLiveResources
 * empty the pools at shutdown. queueRef appends refs to per-type lists under the same per-type
 * mutexes that the shutdown release takes.
 */
#include "TesselRendererResourceTypeRegistry.h"

#include "TesselRendererLogging.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesImage.h"

namespace Tessel::Renderer::System
{
using namespace Resources;

namespace
{
// The three registry functions of a type, before its id is added. A null member means that the
// type has no such step, and releaseLive tests for that before calling.
struct TypeFunctions
{
  InternalResourcesFunction createInternal = nullptr;
  InternalResourcesFunction destroyInternal = nullptr;
  DestroyResourceFunction destroy = nullptr;
};

using ReleaseLiveFunction = uint32_t (*)();
// Per type id: destroys the type's live resources; set for every type registered here.
ReleaseLiveFunction g_ReleaseLive[ResourceType::kCount] = {};

// Destroys every live resource of the pool through its registry entry: the internal resources
// of those that have them as one list, then each resource.
template <typename Pool>
uint32_t releaseLive()
{
  const ResourceTypeRegistryEntry& entry = ms_ResourceTypeRegistry[Pool::ms_TypeId];
  // A copy, so that the loops below do not walk the pool's own list of active refs while the
  // destroy functions run.
  RefList live(Pool::ms_ActiveRefs.begin(), Pool::ms_ActiveRefs.end());
  if (live.empty() || entry.destroyResourceFunction == nullptr)
    return 0u;
  RefList withInternal;
  // Only refs whose internal resources exist may go to the internal destroy function. That call
  // has to come before the loop that destroys the resources themselves: Buffer::destroyResource,
  // for one, asserts that nothing internal is left.
  for (const Ref ref : live)
    if (Pool::areInternalResourcesCreated(ref))
      withInternal.push_back(ref);
  if (!withInternal.empty() && entry.destroyInternalResourcesFunction != nullptr)
    entry.destroyInternalResourcesFunction(withInternal);
  for (const Ref ref : live)
  {
    if (Logging::getMinimumLevel() <= Logging::kDebug)
      Logging::logMessage(Logging::kDebug, "Releasing '%s' of type '%s' at shutdown...",
                          Resources::Internal::nameText(Pool::lookup(Pool::ms_Data.name, ref)).c_str(),
                          getResourceTypeName(Pool::ms_TypeId));
    entry.destroyResourceFunction(ref);
  }
  // Counted from the copy, so it is the number that was live on entry.
  return static_cast<uint32_t>(live.size());
}

void fillRegistryEntry(uint16_t p_TypeId, const TypeFunctions& p_Functions)
{
  // Indexes the table directly, so sizeRegistry must have run before the first registration.
  ms_ResourceTypeRegistry[p_TypeId] = {p_Functions.createInternal, p_Functions.destroyInternal, p_Functions.destroy,
                                       p_TypeId};
}

template <typename Pool>
TypeFunctions functionsOf()
{
  return {&Pool::createInternalResources, &Pool::destroyInternalResources, &Pool::destroyResource};
}

template <typename Pool>
TypeFunctions withoutInternalResources()
{
  // For types that are plain data in their pool's columns: with both internal functions null,
  // releaseLive goes straight to destroying the resources.
  return {nullptr, nullptr, &Pool::destroyResource};
}

// The generic registration of one type: pool, type id, registry entry, report entry, default.
template <typename Pool>
void registerType(const char* p_TypeName, uint16_t p_TypeId, const TypeFunctions& p_Functions,
                  bool p_HasDefaultResource = false)
{
  // The pool size is looked up by type name, so the name given here must be the one the pool
  // configuration uses, and that configuration must be loaded beforehand.
  const uint32_t poolSize = ResourceManager::getResourcePoolSize(Foundation::Name(p_TypeName));
  Pool::initializeResourceType(poolSize, p_TypeId);
  fillRegistryEntry(p_TypeId, p_Functions);
  g_ReleaseLive[p_TypeId] = &releaseLive<Pool>;
  ResourceManager::addResourceTypeEntry<Pool>(p_TypeName);
  if (p_HasDefaultResource)
    Pool::ms_DefaultResourceName = Foundation::Name("renderer_default").m_Hash;
}

// Registered by hand rather than through registerType: its pool is set up the same way, but the
// internal destroy function is the variant that also deals with the type's lists.
void registerGpuProgramType()
{
  const uint32_t poolSize = ResourceManager::getResourcePoolSize(Foundation::Name("GpuProgram"));
  GpuProgram::initializeResourceType(poolSize, ResourceType::kGpuProgram);
  fillRegistryEntry(ResourceType::kGpuProgram, {&GpuProgram::createInternalResources,
                                                &GpuProgram::destroyInternalResourcesAndLists,
                                                &GpuProgram::destroyResource});
  g_ReleaseLive[ResourceType::kGpuProgram] = &releaseLive<GpuProgram>;
  ResourceManager::addResourceTypeEntry<GpuProgram>("GpuProgram");
}

// The type's own initialisation fills its registry entry and report entry.
void registerStaticMeshInstanceType()
{
  StaticMeshInstance::initializeResourceType(
      ResourceManager::getResourcePoolSize(Foundation::Name("StaticMeshInstance")));
  g_ReleaseLive[ResourceType::kStaticMeshInstance] = &releaseLive<StaticMeshInstance>;
}

void sizeRegistry()
{
  // Unfilled slots carry kUnfilledTypeId and null functions, which tells them from registered
  // types. resize gives this value only to slots it adds, so entries already present are kept
  // unless the registry was cleared first.
  const ResourceTypeRegistryEntry unfilled = {nullptr, nullptr, nullptr, kUnfilledTypeId};
  ms_ResourceTypeRegistry.resize(ResourceType::kCount, unfilled);
  ms_PendingCreateRefs.resize(ResourceType::kCount);
  ms_PendingDestroyRefs.resize(ResourceType::kCount);
  ms_PendingRecreateRefs.resize(ResourceType::kCount);
}
} // namespace

void onResourceDestroyed(Ref p_Ref)
{
  removeFromSelection(p_Ref);
}

bool queueRef(Foundation::Vector<RefList>& p_Lists, Ref p_Ref)
{
  const uint16_t typeId = p_Ref.d.typeId;
  // Checked before the lock, because the type id also indexes the mutex array. Before sizeRegistry
  // has run the lists are empty and the size test refuses the ref; false means that nothing was
  // queued. A ref queued twice is stored twice.
  if (!p_Ref.isValid() || typeId >= p_Lists.size() || typeId >= ResourceType::kCount)
    return false;
  std::lock_guard<std::recursive_mutex> lock(ms_ResourceTypeMutexes[typeId]);
  p_Lists[typeId].push_back(p_Ref);
  return true;
}

uint32_t releaseLiveResources()
{
  uint32_t released = 0u;
  // Types go from the highest id down to 0. The counter stays one above the id, since an unsigned
  // counter tested for >= 0 would wrap round and never end the loop.
  for (uint16_t typeIndex = ResourceType::kCount; typeIndex > 0u; --typeIndex)
  {
    const uint16_t typeId = typeIndex - 1u;
    if (g_ReleaseLive[typeId] == nullptr || typeId >= ms_ResourceTypeRegistry.size())
      continue;
    // Held while the type's destroy functions run. The mutex is recursive, so a function that
    // locks the same type again on this thread, as queueRef does, does not deadlock.
    std::lock_guard<std::recursive_mutex> lock(ms_ResourceTypeMutexes[typeId]);
    released += g_ReleaseLive[typeId]();
  }
  return released;
}

void registerResourceTypes()
{
  // Must come first: the registrations below write into the registry by index.
  sizeRegistry();
  ms_ResourceDestroyedCallbacks.push_back(&onResourceDestroyed);

  Logging::ScopedIndent indent;
  // Image names its internal destroy function differently, so the three functions are listed here
  // instead of being taken from functionsOf.
  registerType<Image>("Image", ResourceType::kImage,
                      {&Image::createInternalResources, &Image::destroyImages, &Image::destroyResource},
                      true);
  registerType<Buffer>("Buffer", ResourceType::kBuffer, functionsOf<Buffer>());
  registerType<VertexLayout>("VertexLayout", ResourceType::kVertexLayout, functionsOf<VertexLayout>());
  registerType<RenderPass>("RenderPass", ResourceType::kRenderPass, functionsOf<RenderPass>());
  registerGpuProgramType();
  registerType<PipelineLayout>("PipelineLayout", ResourceType::kPipelineLayout, functionsOf<PipelineLayout>());
  registerType<Pipeline>("Pipeline", ResourceType::kPipeline, functionsOf<Pipeline>());
  registerType<DrawCommand>("DrawCommand", ResourceType::kDrawCommand, functionsOf<DrawCommand>());
  registerType<ComputeCommand>("ComputeCommand", ResourceType::kComputeCommand, functionsOf<ComputeCommand>());
  registerType<Framebuffer>("Framebuffer", ResourceType::kFramebuffer, functionsOf<Framebuffer>());
  registerType<Material>("Material", ResourceType::kMaterial, functionsOf<Material>(), true);
  registerType<Camera>("Camera", ResourceType::kCamera, withoutInternalResources<Camera>());
  registerType<Frustum>("Frustum", ResourceType::kFrustum, withoutInternalResources<Frustum>());
  registerType<Light>("Light", ResourceType::kLight, withoutInternalResources<Light>());
  registerType<Decal>("Decal", ResourceType::kDecal, withoutInternalResources<Decal>());
  registerType<FogVolume>("FogVolume", ResourceType::kFogVolume, withoutInternalResources<FogVolume>());
  registerType<IrradianceProbe>("IrradianceProbe", ResourceType::kIrradianceProbe,
                                withoutInternalResources<IrradianceProbe>());
  registerType<SpecularProbe>("SpecularProbe", ResourceType::kSpecularProbe, withoutInternalResources<SpecularProbe>());
  registerType<Mesh>("Mesh", ResourceType::kMesh, functionsOf<Mesh>(), true);
  registerType<MeshInstance>("MeshInstance", ResourceType::kMeshInstance, functionsOf<MeshInstance>());
  registerStaticMeshInstanceType();
  registerType<CustomMeshInstance>("CustomMeshInstance", ResourceType::kCustomMeshInstance,
                                   {&CustomMeshInstance::markInternalResourcesCreated,
                                    &CustomMeshInstance::markInternalResourcesDestroyed,
                                    &CustomMeshInstance::destroyResource},
                                   true);
}
} // namespace Tessel::Renderer::System
