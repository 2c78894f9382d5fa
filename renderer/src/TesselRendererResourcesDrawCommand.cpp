/*
 * Creates draw commands, either blank, from a material pass or from a sub-mesh, binds their
 * resources and computes their sort keys. createForRenderPass calls createFromMesh for the passes
 * of one group, which goes through createFromMaterialPass to create. The pipeline is set before
 * anything is bound, because bindings are looked up through its layout; default buffers come first
 * and the material's own resources after them. The commands are returned without internal
 * resources, so createInternalResources has to follow.
 */
#include "TesselRendererResourcesDrawCommand.h"

#include "TesselRendererBufferPoolManager.h"
#include "TesselRendererLogging.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesCommandInternal.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesMaterial.h"
#include "TesselRendererResourcesMesh.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererUniformManager.h"

namespace Tessel::Renderer::Resources
{
namespace
{
// Sampler index that goes with the fallback image, in place of the one the material asked for.
constexpr uint8_t kDefaultImageSampler = 1u;

struct DefaultBufferRow
{
  const char* bindingName;
  // Points at the manager's ref and is read at bind time, so the table picks up a buffer that is
  // made after static initialization.
  const Ref* buffer;
  uint8_t vertexSlot;
  uint8_t fragmentSlot;
  // 0: the per-instance size the caller gives.
  uint32_t range;
};

// The uniform buffers have their own slot for each stage and a limited range; the last three have
// no slot and are bound whole. A name that the program does not declare is passed over at bind
// time.
const DefaultBufferRow kDefaultBufferRows[] = {
    {"PerInstance", &UniformManager::ms_PerInstanceUniformBuffer, DrawUniformSlot::kPerInstanceVertex,
     DrawUniformSlot::kPerInstanceFragment, 0u},
    {"PerMaterial", &UniformManager::ms_PerMaterialUniformBuffer, DrawUniformSlot::kPerMaterialVertex,
     DrawUniformSlot::kPerMaterialFragment, 256u},
    {"PerFrame", &UniformManager::ms_PerFrameUniformBuffer, DrawUniformSlot::kPerFrameVertex, DrawUniformSlot::kPerFrameFragment,
     2048u},
    {"PerView", &UniformManager::ms_PerViewUniformBuffer, DrawUniformSlot::kPerViewVertex, DrawUniformSlot::kPerViewFragment,
     2048u},
    {"PerRenderPass", &UniformManager::ms_PerRenderPassUniformBuffer, DrawUniformSlot::kPerRenderPassVertex,
     DrawUniformSlot::kPerRenderPassFragment, 2048u},
    {"SkinningBuffer", &BufferPoolManager::ms_SkinningBuffer, kNoUniformSlot, kNoUniformSlot, kWholeBufferRange},
    {"InstancingBuffer", &BufferPoolManager::ms_GlobalInstancingBuffer, kNoUniformSlot, kNoUniformSlot, kWholeBufferRange},
    {"TexturePatchBuffer", &BufferPoolManager::ms_GlobalTexturePatchBuffer, kNoUniformSlot, kNoUniformSlot, kWholeBufferRange},
};

// An unknown hash gives an invalid ref, which tells bindMaterialResource to move on to its next
// choice.
Ref findImageByNameHash(uint32_t p_NameHash)
{
  const auto it = Image::ms_NameResourceMap.find(p_NameHash);
  return it != Image::ms_NameResourceMap.end() ? it->second : Ref();
}
} // namespace

// Starts the command with neutral values: one instance, and no mesh, material or pipeline.
// pipelineRef has to be set before bindBuffer or bindImage can succeed.
Ref DrawCommand::create(Foundation::Name p_Name)
{
  const Ref ref = createResource(p_Name);
  if (!ref.isValid())
    return ref;
  SOA(descVertexCount, ref) = 0u;
  SOA(descVertexBufferOffsetInBytes, ref) = 0u;
  SOA(descIndexCount, ref) = 0u;
  SOA(descIndexBufferOffsetInBytes, ref) = 0u;
  SOA(descInstanceCount, ref) = 1u;
  SOA(baseMaterialPassIndex, ref) = MaterialPass::kInvalidBaseMaterialPassIndex;
  SOA(materialPassInstanceIndex, ref) = MaterialPass::kInvalidMaterialPassInstanceIndex;
  SOA(meshInstanceRef, ref) = Ref();
  SOA(meshRef, ref) = Ref();
  SOA(subMeshIdx, ref) = 0xFFu;
  SOA(emitterInstanceRef, ref) = Ref();
  SOA(customMeshInstanceRef, ref) = Ref();
  SOA(materialRef, ref) = Ref();
  SOA(pipelineRef, ref) = Ref();
  ResourceBindings().swap(SOA(descBoundResources, ref));
  Foundation::Vector<Ref>().swap(SOA(descVertexBufferRefs, ref));
  SOA(descIndexBufferRef, ref) = Ref();
  SOA(descFlags, ref) = 0u;
  SOA(descIndirectBufferOffsetInBytes, ref) = 0u;
  SOA(descIndirectBufferRef, ref) = Ref();
  Foundation::Vector<uint8_t>().swap(SOA(dynamicOffsetIndices, ref));
  Foundation::Vector<uint32_t>().swap(SOA(dynamicOffsets, ref));
  SOA(sortKey, ref) = 0u;
  SOA(instancingDataOffset, ref) = -1;
  SOA(boundResourcesHash, ref) = 0u;
  SOA(boundImagesHash, ref) = 0u;
  SOA(screenCoverage, ref) = 1.0f;
  SOA(staticMeshSetIndex, ref) = 0xFFFFFFFFu;
  return ref;
}

// The stage is part of the lookup, so a name reflected only for the vertex stage is not found for
// the fragment stage. An invalid buffer, a broken chain of refs or an unknown name returns false
// and changes nothing.
bool DrawCommand::bindBuffer(Ref p_DrawCommandRef, Foundation::Name p_BindingName, uint8_t p_ProgramType, Ref p_BufferRef,
                             uint8_t p_UniformSlot, uint32_t p_Range, uint32_t p_Offset)
{
  TESSELR_ASSERT(p_BufferRef.isValid());
  if (!p_BufferRef.isValid())
    return false;
  const Foundation::Vector<ResourceBinding>* bindings = Internal::commandLayoutBindings<DrawCommand>(p_DrawCommandRef);
  if (bindings == nullptr)
    return false;
  return SOA(descBoundResources, p_DrawCommandRef)
      .setBuffer(*bindings, p_BindingName, p_ProgramType, p_BufferRef, p_UniformSlot, p_Range, p_Offset);
}

bool DrawCommand::bindImage(Ref p_DrawCommandRef, Foundation::Name p_BindingName, uint8_t p_ProgramType, Ref p_ImageRef,
                            uint8_t p_Sampler, uint8_t p_ImageViewFlags, uint8_t p_ArrayLayer, uint8_t p_MipLevel)
{
  TESSELR_ASSERT(p_ImageRef.isValid());
  if (!p_ImageRef.isValid())
    return false;
  const Foundation::Vector<ResourceBinding>* bindings = Internal::commandLayoutBindings<DrawCommand>(p_DrawCommandRef);
  if (bindings == nullptr)
    return false;
  return SOA(descBoundResources, p_DrawCommandRef)
      .setImage(*bindings, p_BindingName, p_ProgramType, p_ImageRef, p_Sampler, p_ImageViewFlags, p_ArrayLayer, p_MipLevel);
}

void DrawCommand::createInternalResources(RefList& p_Refs)
{
  Internal::prepareCommandInternalResources<DrawCommand>(
      p_Refs,
      [](Ref p_Ref, Ref p_DebugBuffer)
      {
        static const Foundation::Name kDebugBuffer("DebugBuffer");
        // Both stages are tried, and one without the binding is ignored. If both report the same
        // binding number, the second call rewrites the same entry.
        for (const GpuProgramType stage : {GpuProgramType::kVertex, GpuProgramType::kFragment})
          bindBuffer(p_Ref, kDebugBuffer, uint8_t(stage), p_DebugBuffer, kNoUniformSlot, kWholeBufferRange, 0u);
      });
  DrawCommandVulkan::createInternalResources(p_Refs);
}

void DrawCommand::destroyInternalResources(RefList& p_Refs)
{
  Internal::releaseCommandInternalResources<DrawCommand>(p_Refs);
  DrawCommandVulkan::destroyInternalResources(p_Refs);
}

void DrawCommand::destroyResource(Ref p_Ref)
{
  if (checkRef(p_Ref))
  {
    Foundation::Vector<uint32_t>().swap(SOA(dynamicOffsets, p_Ref));
    ResourceBindings().swap(SOA(descBoundResources, p_Ref));
    Foundation::Vector<Ref>().swap(SOA(descVertexBufferRefs, p_Ref));
  }
  destroyResourceCommon(p_Ref);
}

// p_PassIndex is a position in the material's own list, whose values index
// Material::ms_MaterialPassInstances. p_MaterialRef is read without a check and must be valid.
Ref DrawCommand::createFromMaterialPass(Foundation::Name p_Name, Ref p_MaterialRef, uint32_t p_PassIndex,
                                        uint32_t p_PerInstanceVertexSize, uint32_t p_PerInstanceFragmentSize)
{
  const Foundation::Vector<uint32_t>& instanceIndices = SOA_RES(Material, materialPassInstanceIndices, p_MaterialRef);
  // A position past the end of the list becomes the invalid marker, which the size test below is
  // there to reject. That test runs before create, so a missing pass leaves no half-made command
  // behind.
  const uint32_t instanceIndex =
      p_PassIndex < instanceIndices.size() ? instanceIndices[p_PassIndex] : MaterialPass::kInvalidMaterialPassInstanceIndex;
  TESSELR_ASSERT(instanceIndex < Material::ms_MaterialPassInstances.size() && "Material pass has no instance");
  if (instanceIndex >= Material::ms_MaterialPassInstances.size())
    return Ref();

  const Ref ref = create(p_Name);
  if (!ref.isValid())
    return ref;
  const MaterialPassInstance& instance = Material::ms_MaterialPassInstances[instanceIndex];
  // Has to be set before the bind calls, which reach the binding list through it.
  SOA(pipelineRef, ref) = instance.pipelineRef;
  SOA(materialRef, ref) = p_MaterialRef;
  SOA(baseMaterialPassIndex, ref) = instance.baseMaterialPassIndex;
  SOA(materialPassInstanceIndex, ref) = instanceIndex;

  bindDefaultBuffers(ref, uint8_t(GpuProgramType::kVertex), p_PerInstanceVertexSize);
  bindDefaultBuffers(ref, uint8_t(GpuProgramType::kFragment), p_PerInstanceFragmentSize);

  if (instance.baseMaterialPassIndex < Material::ms_BaseMaterialPasses.size())
  {
    const uint16_t group = Material::ms_BaseMaterialPasses[instance.baseMaterialPassIndex].boundResourceGroupIndex;
    if (group != MaterialPass::kInvalidBoundResourceGroupIndex && group < Material::ms_BoundResourceGroups.size())
    {
      // Bound after the defaults, so a material resource with the same binding number replaces the
      // default one.
      for (const BoundResourceDesc& desc : Material::ms_BoundResourceGroups[group].resources)
        bindMaterialResource(ref, p_MaterialRef, desc);
    }
  }
  return ref;
}

// With p_PerInstanceSize 512, PerInstance gets a range of 512 while PerMaterial keeps 256. Results
// are ignored because a program need not use every buffer. A stage other than fragment takes the
// vertex slot.
void DrawCommand::bindDefaultBuffers(Ref p_DrawCommandRef, uint8_t p_ProgramType, uint32_t p_PerInstanceSize)
{
  const bool fragment = p_ProgramType == uint8_t(GpuProgramType::kFragment);
  for (const DefaultBufferRow& row : kDefaultBufferRows)
  {
    const uint32_t range = row.range == 0u ? p_PerInstanceSize : row.range;
    bindBuffer(p_DrawCommandRef, Foundation::Name(row.bindingName), p_ProgramType, *row.buffer,
               fragment ? row.fragmentSlot : row.vertexSlot, range, 0u);
  }
}

// Images are searched for in up to three steps. If resourceName 7 maps to 12, image 12 is tried,
// then image 7, then renderer_default. A mapped value of 0 counts as no mapping. If even the last
// is absent, bindImage refuses the invalid ref and nothing is bound.
void DrawCommand::bindMaterialResource(Ref p_DrawCommandRef, Ref p_MaterialRef, const BoundResourceDesc& p_Desc)
{
  if (p_Desc.resourceType == BoundResourceType::kBuffer)
  {
    const Ref buffer = Buffer::findByName(Foundation::Name(p_Desc.resourceName));
    // A size can be read only through a valid ref. For a missing buffer the 0 has no effect, as
    // bindBuffer rejects the ref.
    const uint32_t range = buffer.isValid() ? SOA_RES(Buffer, descSizeInBytes, buffer) : 0u;
    bindBuffer(p_DrawCommandRef, Foundation::Name(p_Desc.bindingName), p_Desc.stage, buffer, kNoUniformSlot, range, 0u);
    return;
  }
  if (p_Desc.resourceType != BoundResourceType::kImage)
  {
    TESSELR_ASSERT(false && "Resource type not found");
    return;
  }
  Ref image;
  const Foundation::HashMap<uint32_t, uint32_t>& imageNames = SOA_RES(Material, descImageNames, p_MaterialRef);
  const auto mapped = imageNames.find(p_Desc.resourceName);
  if (mapped != imageNames.end() && mapped->second != 0u)
    image = findImageByNameHash(mapped->second);
  if (!image.isValid())
    image = findImageByNameHash(p_Desc.resourceName);
  uint8_t sampler = p_Desc.sampler;
  if (!image.isValid())
  {
    image = findImageByNameHash(Foundation::Name("renderer_default").m_Hash);
    sampler = kDefaultImageSampler;
  }
  bindImage(p_DrawCommandRef, Foundation::Name(p_Desc.bindingName), p_Desc.stage, image, sampler, p_Desc.imageViewFlags, 0u, 0u);
}

// Adds a sub-mesh's geometry to a command from createFromMaterialPass. Mesh and material must be
// alive with their internal resources created, otherwise an invalid ref comes back.
// meshInstanceRef is left unset, and the caller has to fill it in for sorting by distance to work.
Ref DrawCommand::createFromMesh(Foundation::Name p_Name, Ref p_MaterialRef, uint32_t p_PassIndex, Ref p_MeshRef,
                                uint32_t p_SubMeshIdx)
{
  const bool meshAlive = Mesh::isAlive(p_MeshRef);
  TESSELR_ASSERT(Mesh::isAlive(p_MeshRef));
  const bool materialAlive = Material::isAlive(p_MaterialRef);
  TESSELR_ASSERT(Material::isAlive(p_MaterialRef));
  if (!meshAlive || !materialAlive)
    return Ref();
  const bool meshCreated = Resources::Mesh::areInternalResourcesCreated(p_MeshRef);
  TESSELR_ASSERT(Resources::Mesh::areInternalResourcesCreated(p_MeshRef));
  const bool materialCreated = Resources::Material::areInternalResourcesCreated(p_MaterialRef);
  TESSELR_ASSERT(Resources::Material::areInternalResourcesCreated(p_MaterialRef));
  if (!meshCreated || !materialCreated)
    return Ref();
  // Nothing is built for a sub-mesh the mesh does not have.
  const bool inRange = SOA_RES(Mesh, vertexBuffersPerSubMesh, p_MeshRef).size() > p_SubMeshIdx &&
                       SOA_RES(Mesh, indexBufferPerSubMesh, p_MeshRef).size() > p_SubMeshIdx &&
                       SOA_RES(Mesh, vertexCountPerSubMesh, p_MeshRef).size() > p_SubMeshIdx &&
                       SOA_RES(Mesh, indexCountPerSubMesh, p_MeshRef).size() > p_SubMeshIdx;
  TESSELR_ASSERT(SOA_RES(Mesh, vertexBuffersPerSubMesh, p_MeshRef).size() > p_SubMeshIdx);
  TESSELR_ASSERT(SOA_RES(Mesh, indexBufferPerSubMesh, p_MeshRef).size() > p_SubMeshIdx);
  TESSELR_ASSERT(SOA_RES(Mesh, vertexCountPerSubMesh, p_MeshRef).size() > p_SubMeshIdx);
  TESSELR_ASSERT(SOA_RES(Mesh, indexCountPerSubMesh, p_MeshRef).size() > p_SubMeshIdx);
  if (!inRange)
    return Ref();

  // The mesh checks are complete by now, so no command has to be undone on their account.
  const Ref ref = createFromMaterialPass(p_Name, p_MaterialRef, p_PassIndex, kMeshPerInstanceVertexSize,
                                         kMeshPerInstanceFragmentSize);
  if (!ref.isValid())
    return ref;
  const Foundation::Vector<Ref>& streams = SOA_RES(Mesh, vertexBuffersPerSubMesh, p_MeshRef)[p_SubMeshIdx];
  Foundation::Vector<Ref>& vertexBuffers = SOA(descVertexBufferRefs, ref);
  // create left this list empty, so it ends up with exactly the sub-mesh's streams in their order.
  vertexBuffers.insert(vertexBuffers.end(), streams.begin(), streams.end());
  SOA(descIndexBufferRef, ref) = SOA_RES(Mesh, indexBufferPerSubMesh, p_MeshRef)[p_SubMeshIdx];
  SOA(descVertexCount, ref) = SOA_RES(Mesh, vertexCountPerSubMesh, p_MeshRef)[p_SubMeshIdx];
  SOA(descIndexCount, ref) = SOA_RES(Mesh, indexCountPerSubMesh, p_MeshRef)[p_SubMeshIdx];
  SOA(subMeshIdx, ref) = uint8_t(p_SubMeshIdx);
  SOA(meshRef, ref) = p_MeshRef;
  return ref;
}

// Appends to p_Refs and to the lists per base pass without clearing them, so several meshes can be
// gathered in the same lists. A pass that belongs to another group, has no instance or yields no
// command is skipped.
void DrawCommand::createForRenderPass(Ref p_MaterialRef, Ref p_MeshRef, uint32_t p_SubMeshIdx, Foundation::Name p_GroupName,
                                      Foundation::Vector<RefList>& p_RefsPerBaseMaterialPass, RefList& p_Refs,
                                      const char* p_MeshInstanceName)
{
  // A copy: creating commands must not be affected by changes to the material's list.
  const Foundation::Vector<uint32_t> instanceIndices = SOA_RES(Material, materialPassInstanceIndices, p_MaterialRef);
  for (uint32_t i = 0u; i < instanceIndices.size(); ++i)
  {
    const uint32_t instanceIndex = instanceIndices[i];
    if (instanceIndex == MaterialPass::kInvalidMaterialPassInstanceIndex || instanceIndex >= Material::ms_MaterialPassInstances.size())
      continue;
    const uint16_t base = Material::ms_MaterialPassInstances[instanceIndex].baseMaterialPassIndex;
    if (base >= Material::ms_BaseMaterialPasses.size() || Material::ms_BaseMaterialPasses[base].group != p_GroupName.m_Hash)
      continue;
    // Mesh instance Rock and pass Opaque give Rock_Opaque_MeshInst. Without an instance name the
    // mesh's own name is read, so p_MeshRef must be valid even before createFromMesh checks it.
    const Foundation::String nameText =
        p_MeshInstanceName != nullptr
            ? Foundation::String(p_MeshInstanceName) + "_" + Internal::nameText(Material::ms_BaseMaterialPasses[base].name).c_str() + "_MeshInst"
            : Internal::nameText(SOA_RES(Mesh, name, p_MeshRef));
    const Foundation::Name name(nameText.c_str());
    // Passes i, the position in the material's list, and not instanceIndex, because
    // createFromMaterialPass does that lookup itself.
    const Ref ref = createFromMesh(name, p_MaterialRef, i, p_MeshRef, p_SubMeshIdx);
    if (!ref.isValid())
      continue;
    p_Refs.push_back(ref);
    // The outer list is indexed by base pass. With base 5 and a size of 2 it grows to 6, and
    // entries 2 to 4 stay empty.
    if (p_RefsPerBaseMaterialPass.size() < size_t(base) + 1u)
      p_RefsPerBaseMaterialPass.resize(size_t(base) + 1u);
    p_RefsPerBaseMaterialPass[base].push_back(ref);
  }
}

namespace
{
// The squared distance truncated to an integer of which only the low 32 bits count, so that
// keys stay comparable as plain integers; values past what a 64-bit integer holds (and NaN) are
// whole multiples of 2^32 or meaningless and give 0.
uint64_t distanceKey(const glm::vec3& p_Position, const glm::vec3& p_CameraPosition)
{
  // A position of (3, 4, 0) seen from the origin gives 25. Distances below 65536 units keep their
  // order, since their squares fit in 32 bits.
  const float dy = p_Position.y - p_CameraPosition.y;
  const float dx = p_Position.x - p_CameraPosition.x;
  const float dz = p_Position.z - p_CameraPosition.z;
  float squared = dy * dy;
  squared += dx * dx;
  squared += dz * dz;
  // Written as a negation so that NaN, which fails the comparison, is caught too; converting such
  // values to an integer is undefined.
  if (!(squared < 18446744073709551616.0f))
    return 0u;
  return static_cast<uint64_t>(squared) & 0xFFFFFFFFull;
}
} // namespace

// Under an ascending sort, order 1 puts near instances first, order 2 far ones first, and order 3
// places commands with the same pipeline side by side. Other orders, and commands that lack the
// ref their order needs, use the command's own id. p_CameraRef is read for orders 1 and 2 only.
void DrawCommand::updateSortKey(Ref p_DrawCommandRef, Ref p_CameraRef, uint8_t p_RenderOrder)
{
  uint64_t key = p_DrawCommandRef.d.id;
  if (p_RenderOrder == 1u || p_RenderOrder == 2u)
  {
    const Ref instanceRef = SOA(meshInstanceRef, p_DrawCommandRef);
    if (instanceRef.isValid())
    {
      key = distanceKey(SOA_RES(MeshInstance, descPosition, instanceRef), SOA_RES(Camera, descPosition, p_CameraRef));
      // Inverting all bits reverses the order: 25 becomes 0xFFFFFFFFFFFFFFE6, which is below the
      // 0xFFFFFFFFFFFFFFEF that 16 gives.
      if (p_RenderOrder == 2u)
        key = ~key;
    }
  }
  else if (p_RenderOrder == 3u)
  {
    const Ref pipelineRef = SOA(pipelineRef, p_DrawCommandRef);
    if (pipelineRef.isValid())
      key = pipelineRef.d.id;
  }
  SOA(sortKey, p_DrawCommandRef) = key;
}
} // namespace Tessel::Renderer::Resources
