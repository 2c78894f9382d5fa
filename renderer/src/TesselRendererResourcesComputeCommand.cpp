/*
 * Creates compute commands and records which buffers and images their programs use. create finds
 * or builds a pipeline in a cache keyed by the program ref; bindBuffer and bindImage then look up
 * a named binding in that pipeline's layout and store it in the command's list, kept sorted by
 * binding number. createInternalResources runs the shared steps, which hash the list, before the
 * Vulkan half, and destroyInternalResources also starts with the shared part. Commands of one
 * program share its cached pipeline until releaseCachedPipelines empties the caches.
 */
#include "TesselRendererResourcesComputeCommand.h"

#include "TesselRendererResourcesCommandInternal.h"

#include "TesselRendererBufferPoolManager.h"
#include "TesselRendererLogging.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesGpuProgram.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererStreamingSystem.h"

#include <algorithm>

namespace Tessel::Renderer::Resources
{
namespace
{
const Foundation::Name& computeDebugBufferBindingName()
{
  static const Foundation::Name name("DebugBuffer");
  return name;
}

bool isBufferBindingType(BindingType p_Type)
{
  return p_Type == BindingType::kUniformBuffer || p_Type == BindingType::kUniformBufferDynamic ||
         p_Type == BindingType::kStorageBuffer;
}

bool isImageBindingType(BindingType p_Type)
{
  return p_Type == BindingType::kCombinedImageSampler || p_Type == BindingType::kSampledImage ||
         p_Type == BindingType::kStorageImage;
}

// Name, stage and kind of binding must all match, so a buffer name that belongs to an image
// binding counts as not found. The result points into p_Bindings and is usable as long as that
// list is unchanged.
const ResourceBinding* findReflectedBinding(const Foundation::Vector<ResourceBinding>& p_Bindings, Foundation::Name p_BindingName,
                                   uint8_t p_ProgramType, bool (*p_Fits)(BindingType))
{
  for (const ResourceBinding& binding : p_Bindings)
  {
    if (binding.nameHash == p_BindingName.m_Hash && uint8_t(binding.gpuProgramType) == p_ProgramType && p_Fits(binding.type))
      return &binding;
  }
  return nullptr;
}

// The entry of the binding number; a new all-zero one when the list has none.
BoundResource& boundEntryFor(ResourceBindings& p_List, uint8_t p_Binding)
{
  for (BoundResource& entry : p_List)
  {
    if (entry.binding == p_Binding)
      return entry;
  }
  p_List.emplace_back();
  return p_List.back();
}

// computeBoundResourcesHash reads entries in list order, so sorting makes the hash independent of
// the order of the bind calls. Binding numbers do not repeat, because boundEntryFor reuses
// entries.
void sortBoundByBinding(ResourceBindings& p_List)
{
  std::sort(p_List.begin(), p_List.end(),
            [](const BoundResource& p_A, const BoundResource& p_B) { return p_A.binding < p_B.binding; });
}

// The layout has to be reflected and created before the pipeline that refers to it. If no layout
// ref can be had, neither cache gets an entry and the next create for this program tries again.
void createCachedComputePipeline(uint32_t p_Key, Ref p_GpuProgramRef)
{
  const Ref layoutRef = PipelineLayout::createResource(Foundation::Name("ComputeProgram"));
  if (!layoutRef.isValid())
    return;
  Foundation::Vector<ResourceBinding>().swap(SOA_RES(PipelineLayout, descResourceBindings, layoutRef));
  GpuProgram::reflectResourceBindings(layoutRef, RefList(1u, p_GpuProgramRef), 8u);
  RefList layouts(1u, layoutRef);
  PipelineLayout::createInternalResources(layouts);
  Internal::g_ComputePipelineLayoutCache[p_Key] = layoutRef;

  const Ref pipelineRef = Pipeline::createResource(Foundation::Name("ComputeProgram"));
  if (!pipelineRef.isValid())
    return;
  SOA_RES(Pipeline, descPipelineLayoutRef, pipelineRef) = layoutRef;
  SOA_RES(Pipeline, descComputeGpuProgramRef, pipelineRef) = p_GpuProgramRef;
  RefList pipelines(1u, pipelineRef);
  Pipeline::createInternalResources(pipelines);
  Internal::g_ComputePipelineCache[p_Key] = pipelineRef;
}

void releaseComputeCache(Foundation::HashMap<uint32_t, Ref>& p_Cache)
{
  for (const auto& entry : p_Cache)
  {
    // A creation that failed left nothing to destroy.
    if (entry.second.isValid())
      ResourceManager::release(entry.second);
  }
  p_Cache.clear();
}
} // namespace

namespace Internal
{
// Hashes the handle's bytes, not the program's contents, so the same ref finds the same cache
// entry.
uint32_t computeProgramKey(Ref p_ProgramRef)
{
  return djb2(&p_ProgramRef, sizeof(p_ProgramRef));
}

// Hashes raw bytes, so it relies on boundEntryFor starting entries at zero: fields that a setter
// leaves alone then do not differ between equal lists.
uint32_t computeBoundResourcesHash(const Foundation::Vector<BoundResource>& p_BoundResources)
{
  return djb2(p_BoundResources.data(), p_BoundResources.size() * sizeof(BoundResource));
}

// Mixes in the internalResourcesVersion of the bound images but not their refs, so a changed
// version shows up here while computeBoundResourcesHash stays the same. The result depends on
// entry order, and a list without images gives 42.
uint32_t computeBoundImagesHash(const Foundation::Vector<BoundResource>& p_BoundResources)
{
  uint64_t seed = 42u;
  for (const BoundResource& entry : p_BoundResources)
  {
    const Ref ref = entry.resourceRef;
    if (ref.d.id == kInvalidId || ref.d.generationId == kInvalidGenerationId || ref.d.typeId != ResourceType::kImage)
      continue;
    uint32_t v = SOA_RES(Image, internalResourcesVersion, ref);
    v = v ^ (v >> 4u);
    uint32_t e = (v << 5u) + (v ^ 0xDEADBEEFu);
    e = e ^ (e >> 11u);
    seed = seed ^ (uint64_t(e) + 0xC6A4A7935BD1E995ull + (seed << 6u) + (seed >> 2u));
  }
  return uint32_t(seed);
}

// Asked both when the debug buffer is bound and when it is removed. Removal compares refs, so the
// buffer must be the same one at both times.
Ref getDebugBufferRef()
{
  return BufferPoolManager::ms_DebugBuffer;
}
} // namespace Internal

// Binding a number that is already in the list overwrites its entry. An unknown name returns false
// and leaves the list as it was.
bool ResourceBindings::setBuffer(const Foundation::Vector<ResourceBinding>& p_Bindings, Foundation::Name p_BindingName,
                                 uint8_t p_ProgramType, Ref p_BufferRef, uint8_t p_UniformSlot, uint32_t p_Range,
                                 uint32_t p_Offset)
{
  // The size is read once here, so the entry does not follow a later change. p_BufferRef must
  // already be valid, which both bindBuffer methods check.
  if (p_Range == kWholeBufferRange)
    p_Range = SOA_RES(Buffer, descSizeInBytes, p_BufferRef);
  const ResourceBinding* binding = findReflectedBinding(p_Bindings, p_BindingName, p_ProgramType, &isBufferBindingType);
  if (binding == nullptr)
  {
    if (Logging::getMinimumLevel() <= Logging::kDebug)
      Logging::logMessage(Logging::kDebug, "Binding failed for buffer binding named '%s'!",
                          Internal::nameText(p_BindingName.m_Hash).c_str());
    return false;
  }
  BoundResource& entry = boundEntryFor(*this, binding->binding);
  entry.binding = binding->binding;
  entry.bindingType = binding->type;
  entry.resourceRef = p_BufferRef;
  entry.offset = p_Offset;
  entry.range = p_Range;
  entry.uniformSlot = p_UniformSlot;
  sortBoundByBinding(*this);
  return true;
}

bool ResourceBindings::setImage(const Foundation::Vector<ResourceBinding>& p_Bindings, Foundation::Name p_BindingName,
                                uint8_t p_ProgramType, Ref p_ImageRef, uint8_t p_Sampler, uint8_t p_ImageViewFlags,
                                uint8_t p_ArrayLayer, uint8_t p_MipLevel)
{
  const ResourceBinding* binding = findReflectedBinding(p_Bindings, p_BindingName, p_ProgramType, &isImageBindingType);
  if (binding == nullptr)
  {
    if (Logging::getMinimumLevel() <= Logging::kDebug)
    {
      Foundation::String message("Binding failed for image binding named '");
      message += Internal::nameText(p_BindingName.m_Hash);
      message += "'";
      Logging::logMessage(Logging::kDebug, "%s", message.c_str());
    }
    return false;
  }
  BoundResource& entry = boundEntryFor(*this, binding->binding);
  entry.binding = binding->binding;
  entry.bindingType = binding->type;
  entry.resourceRef = p_ImageRef;
  entry.image.mipLevel = p_MipLevel;
  entry.image.arrayLayer = p_ArrayLayer;
  entry.image.sampler = p_Sampler;
  entry.imageViewFlags = p_ImageViewFlags;
  sortBoundByBinding(*this);
  return true;
}

// A pipeline that could not be made does not stop the command. It is returned with an invalid
// pipelineRef, and its bind calls return false because commandLayoutBindings finds no layout.
Ref ComputeCommand::create(Foundation::Name p_Name, Ref p_GpuProgramRef)
{
  const uint32_t key = Internal::computeProgramKey(p_GpuProgramRef);
  auto cached = Internal::g_ComputePipelineCache.find(key);
  if (cached == Internal::g_ComputePipelineCache.end())
  {
    createCachedComputePipeline(key, p_GpuProgramRef);
    cached = Internal::g_ComputePipelineCache.find(key);
  }
  const Ref pipelineRef = cached != Internal::g_ComputePipelineCache.end() ? cached->second : Ref();

  const Ref ref = createResource(p_Name);
  if (!ref.isValid())
    return ref;
  SOA(pipelineRef, ref) = Ref();
  ResourceBindings().swap(SOA(descBoundResources, ref));
  SOA(descDispatchSize, ref) = glm::uvec3(1u);
  SOA(descFlags, ref) = 0u;
  SOA(dispatchIndirectOffset, ref) = 0xFFFFFFFFu;
  SOA(dispatchIndirectBufferRef, ref) = Ref();
  SOA(pipelineRef, ref) = pipelineRef;
  return ref;
}

// Needs the command's pipelineRef, since the binding list is reached through the pipeline and its
// layout. False means an invalid buffer, a broken chain of refs or a name that has no buffer
// binding in the compute stage.
bool ComputeCommand::bindBuffer(Ref p_ComputeCommandRef, Foundation::Name p_BindingName, Ref p_BufferRef, uint8_t p_UniformSlot,
                                uint32_t p_Range, uint32_t p_Offset)
{
  TESSELR_ASSERT(p_BufferRef.isValid());
  if (!p_BufferRef.isValid())
    return false;
  const Foundation::Vector<ResourceBinding>* bindings = Internal::commandLayoutBindings<ComputeCommand>(p_ComputeCommandRef);
  if (bindings == nullptr)
    return false;
  return SOA(descBoundResources, p_ComputeCommandRef)
      .setBuffer(*bindings, p_BindingName, uint8_t(GpuProgramType::kCompute), p_BufferRef, p_UniformSlot, p_Range, p_Offset);
}

bool ComputeCommand::bindImage(Ref p_ComputeCommandRef, Foundation::Name p_BindingName, Ref p_ImageRef, uint8_t p_Sampler,
                               uint8_t p_ImageViewFlags, uint8_t p_ArrayLayer, uint8_t p_MipLevel)
{
  TESSELR_ASSERT(p_ImageRef.isValid());
  if (!p_ImageRef.isValid())
    return false;
  const Foundation::Vector<ResourceBinding>* bindings = Internal::commandLayoutBindings<ComputeCommand>(p_ComputeCommandRef);
  if (bindings == nullptr)
    return false;
  return SOA(descBoundResources, p_ComputeCommandRef)
      .setImage(*bindings, p_BindingName, uint8_t(GpuProgramType::kCompute), p_ImageRef, p_Sampler, p_ImageViewFlags,
                p_ArrayLayer, p_MipLevel);
}

// The shared step passes over commands whose internal resources already exist, so it has to run
// before the Vulkan half. The result of bindBuffer is ignored, because a program may well have no
// DebugBuffer binding.
void ComputeCommand::createInternalResources(RefList& p_Refs)
{
  Internal::prepareCommandInternalResources<ComputeCommand>(
      p_Refs, [](Ref p_Ref, Ref p_DebugBuffer)
      { bindBuffer(p_Ref, computeDebugBufferBindingName(), p_DebugBuffer, kNoUniformSlot, kWholeBufferRange, 0u); });
  ComputeCommandVulkan::createInternalResources(p_Refs);
}

// The shared release acts on commands whose internal resources still exist, so it comes first.
void ComputeCommand::destroyInternalResources(RefList& p_Refs)
{
  Internal::releaseCommandInternalResources<ComputeCommand>(p_Refs);
  ComputeCommandVulkan::destroyInternalResources(p_Refs);
}

void ComputeCommand::destroyResource(Ref p_Ref)
{
  if (checkRef(p_Ref))
  {
    ResourceBindings().swap(SOA(descBoundResources, p_Ref));
    Foundation::Vector<uint32_t>().swap(SOA(dynamicOffsets, p_Ref));
  }
  destroyResourceCommon(p_Ref);
}

// Pipelines go before layouts, because a pipeline refers to its layout through
// descPipelineLayoutRef.
void ComputeCommand::releaseCachedPipelines()
{
  releaseComputeCache(Internal::g_ComputePipelineCache);
  releaseComputeCache(Internal::g_ComputePipelineLayoutCache);
}
} // namespace Tessel::Renderer::Resources
