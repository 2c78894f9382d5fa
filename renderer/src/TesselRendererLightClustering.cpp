/*
 * Manages the life of the six buffers that carry lighting data to the GPU. A table pairs each
 * static ref with a name and a size; init walks it to create the buffers, and shutdown releases
 * them and resets the refs. Both go through the resource type registry when it has a matching
 * function and otherwise call Buffer directly. getBufferForBinding puts a default buffer in place
 * of one that is not usable, so a buffer that failed to be created does not stop the rest.
 */
#include "TesselRendererLightClustering.h"

#include "TesselRendererBufferPoolManager.h"
#include "TesselRendererLightClusteringInternal.h"
#include "TesselRendererLogging.h"
#include "TesselRendererMemoryGpuMemoryManagerVulkan.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesManager.h"
#include "TesselRendererSystemFrame.h"

namespace Tessel::Renderer
{
namespace Internal
{
LightClusteringWarningStamps g_LightClusteringWarnings;

// The stamp moves only when a message is logged, so a condition that lasts repeats its warning at
// intervals. With stamp 100 and interval 60, frames up to 160 stay silent and 161 logs. The
// unsigned difference stays right when the counter wraps. Warnings that share a stamp also silence
// each other.
void logRateLimitedWarning(uint32_t& p_Stamp, uint32_t p_Interval, const char* p_Text)
{
  const uint32_t frame = System::ms_FrameCounter;
  if (frame - p_Stamp <= p_Interval)
    return;
  Logging::logMessage(Logging::kWarning, "%s", p_Text);
  p_Stamp = frame;
}
} // namespace Internal

namespace
{
using Resources::Buffer;
using Resources::Ref;
using Resources::RefList;

struct LightingBufferRow
{
  // Points at the static member itself, so init can store the new ref through the table.
  Ref* member;
  const char* name;
  uint32_t sizeInBytes;
};

// Creation order; the sizes are two slots of the formats' capacities.
LightingBufferRow kLightingBufferRows[] = {
    {&LightClustering::ms_LightBufferRef, "LightingLightBuffer", LightClustering::kLightBufferSizeInBytes},
    {&LightClustering::ms_ExtendedLightBufferRef, "LightingExtendedLightBuffer", LightClustering::kExtendedLightBufferSizeInBytes},
    {&LightClustering::ms_DecalBufferRef, "LightingDecalBuffer", LightClustering::kDecalBufferSizeInBytes},
    {&LightClustering::ms_FogVolumeBufferRef, "LightingFogVolumeBuffer", LightClustering::kFogVolumeBufferSizeInBytes},
    {&LightClustering::ms_SpecularProbeBufferRef, "LightingSpecularProbeBuffer", LightClustering::kSpecularProbeBufferSizeInBytes},
    {&LightClustering::ms_ResourceIndexBufferRef, "LightingResourceIndexBuffer", LightClustering::kResourceIndexBufferSizeInBytes},
};
// These checks tie each buffer to two slots: the writer picks one half by the frame buffer index,
// and a smaller buffer would put the second half past its end.
static_assert(LightClustering::kLightBufferSizeInBytes == 2u * Lighting::kLightSlotSizeInBytes);
static_assert(LightClustering::kExtendedLightBufferSizeInBytes == 2u * Lighting::kExtendedLightSlotSizeInBytes);
static_assert(LightClustering::kDecalBufferSizeInBytes == 2u * Lighting::kDecalSlotSizeInBytes);
static_assert(LightClustering::kFogVolumeBufferSizeInBytes == 2u * Lighting::kFogVolumeSlotSizeInBytes);
static_assert(LightClustering::kSpecularProbeBufferSizeInBytes == 2u * Lighting::kSpecularProbeSlotSizeInBytes);
static_assert(LightClustering::kResourceIndexBufferSizeInBytes == 2u * Lighting::kResourceIndexSlotSizeInBytes);

// Returns null when the registry has no buffer entry; callers must test for that and for each
// function pointer.
const Resources::ResourceTypeRegistryEntry* bufferRegistryEntry()
{
  const auto& registry = Resources::ResourceManager::ms_ResourceTypeRegistry;
  return Resources::ResourceType::kBuffer < registry.size() ? &registry[Resources::ResourceType::kBuffer] : nullptr;
}
} // namespace

void LightClustering::init()
{
  RefList buffers;
  for (const LightingBufferRow& row : kLightingBufferRows)
  {
    const Foundation::Name name(row.name);
    const Ref bufferRef = Buffer::createResource(name);
    *row.member = bufferRef;
    // An exhausted pool has been reported; the member stays invalid and is passed over.
    if (!bufferRef.isValid())
      continue;
    // The descriptors have to be filled in before the internal resources are created from them
    // below.
    SOA_RES(Buffer, descMemoryPoolType, bufferRef) = uint8_t(Memory::GpuMemoryUsage::kStagingBuffers);
    SOA_RES(Buffer, descMemoryPoolTag, bufferRef) = uint8_t(Memory::GpuMemoryLifetime::kStatic);
    SOA_RES(Buffer, descBufferType, bufferRef) = Resources::BufferType::kStorage;
    SOA_RES(Buffer, descSizeInBytes, bufferRef) = row.sizeInBytes;
    buffers.push_back(bufferRef);
  }
  if (buffers.empty())
    return;
  const Resources::ResourceTypeRegistryEntry* entry = bufferRegistryEntry();
  if (entry != nullptr && entry->createInternalResourcesFunction != nullptr)
    entry->createInternalResourcesFunction(buffers);
  else
    Buffer::createInternalResources(buffers);
}

void LightClustering::shutdown()
{
  // The specular probe buffer goes before the fog volume buffer here.
  Ref* const members[] = {&ms_LightBufferRef, &ms_ExtendedLightBufferRef, &ms_DecalBufferRef,
                          &ms_SpecularProbeBufferRef, &ms_FogVolumeBufferRef, &ms_ResourceIndexBufferRef};
  RefList buffers;
  for (Ref* member : members)
  {
    // The ref is copied and the member reset before anything is destroyed, so getBufferForBinding
    // returns the default buffer from here on.
    const Ref bufferRef = *member;
    *member = Ref();
    if (bufferRef.isValid())
      buffers.push_back(bufferRef);
  }
  if (buffers.empty())
    return;
  const Resources::ResourceTypeRegistryEntry* entry = bufferRegistryEntry();
  // A buffer may exist without internal resources; it is left out of this list but still destroyed
  // in the last loop.
  RefList created;
  for (const Ref bufferRef : buffers)
    if (Buffer::areInternalResourcesCreated(bufferRef))
      created.push_back(bufferRef);
  if (entry != nullptr && entry->destroyInternalResourcesFunction != nullptr)
    entry->destroyInternalResourcesFunction(created);
  else
    Buffer::destroyInternalResources(created);
  // Comes after the internal resources are gone, because those are found through the refs released
  // here.
  for (const Ref bufferRef : buffers)
  {
    if (entry != nullptr && entry->destroyResourceFunction != nullptr)
      entry->destroyResourceFunction(bufferRef);
    else
      Buffer::destroyResource(bufferRef);
  }
}

Ref LightClustering::getBufferForBinding(const Ref& p_Member)
{
  // Validity is tested first, as the other two checks look the ref up.
  if (p_Member.isValid() && Buffer::isAlive(p_Member) && Buffer::areInternalResourcesCreated(p_Member))
    return p_Member;
  return BufferPoolManager::ms_DefaultStorageDataBufferZero;
}
} // namespace Tessel::Renderer
