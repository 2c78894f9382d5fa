/*
 * Turns the vertex and index streams of a mesh into storage buffers for mesh emission, kept per
 * entry in the columns of ms_Data and found by the hash of the mesh name. An entry is made in one
 * of two ways: createMeshEmissionEntry has the engine initialise it and makes no buffers itself,
 * while createFromStreams copies in the stream descriptions and builds the buffers at once. Both
 * add the entry to ms_MeshEmissionEntries on success, which is the list the teardown walks. The
 * created flag ties the steps together, since creation sets it last and destruction acts only
 * where it is set. Buffers have to be released before the entry's slot, because their Refs are
 * read from the entry's columns.
 */
#include "TesselParticleSystemMeshEmissionEntry.h"

#include "TesselParticleSystemEngineCalls.h"
#include "TesselParticleSystemInternal.h"
#include "TesselRendererBufferPoolManager.h"
#include "TesselRendererMemoryGpuMemoryManagerVulkan.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesManager.h"
#include "TesselRendererResourcesMaterial.h"
#include "TesselRendererResourcesMesh.h"

#include <string>

namespace Tessel::ParticleSystem
{
namespace
{
namespace MER = Tessel::Renderer::Resources;
// Tested as a mask: flags of 3 give 3 & 2 = 2, so the buffer counts as shared, while flags of 1
// give 0.
constexpr uint8_t kSharedDefaultBufferFlag = 1u << 1;

// Returns a reference into the column, so the same call serves for reading and for assigning.
template <typename ColumnType>
typename ColumnType::value_type& meColumn(ColumnType& p_Column, InstanceRef p_Ref)
{
  return MeshEmissionEntry::lookup(p_Column, p_Ref);
}

// Tells borrowed buffers from owned ones. Creation and release both ask this, so a shared buffer
// is neither recorded as new nor destroyed along with an entry.
bool isSharedDefaultBuffer(InstanceRef p_BufferRef)
{
  return (MER::Buffer::lookup(MER::Buffer::ms_Data.flags, p_BufferRef) & kSharedDefaultBufferFlag) != 0u;
}

// The streams in the order their buffers are made, with their buffer columns and name suffixes.
struct MeshEmissionStreamBinding
{
  // Pointers to members let one loop serve all the streams; data.*binding.stream picks the column,
  // and the Ref then picks the row.
  Column<MeshEmissionStream> MeshEmissionEntryData::*stream;
  Column<InstanceRef> MeshEmissionEntryData::*buffer;
  const char* suffix;
};
// A further stream needs a row here, a column in the release table below and a place in the
// targets of writeModelStreams; without the release column its buffer would never be given back.
constexpr MeshEmissionStreamBinding kMeshEmissionStreamBindings[] = {
    {&MeshEmissionEntryData::indexSource, &MeshEmissionEntryData::indexBufferRef, "_MeshEmissionIndex"},
    {&MeshEmissionEntryData::positionSource, &MeshEmissionEntryData::positionBufferRef, "_MeshEmissionPosition"},
    {&MeshEmissionEntryData::normalSource, &MeshEmissionEntryData::normalBufferRef, "_MeshEmissionNormal"},
    {&MeshEmissionEntryData::uv0Source, &MeshEmissionEntryData::uv0BufferRef, "_MeshEmissionUV0"},
    {&MeshEmissionEntryData::blendIndicesSource, &MeshEmissionEntryData::blendIndicesBufferRef,
     "_MeshEmissionBlendIndices"},
    {&MeshEmissionEntryData::blendWeightsSource, &MeshEmissionEntryData::blendWeightsBufferRef,
     "_MeshEmissionBlendWeights"}};
// The buffer columns in declaration order, as their release walks them.
constexpr Column<InstanceRef> MeshEmissionEntryData::*kMeshEmissionBufferColumns[] = {
    &MeshEmissionEntryData::positionBufferRef,     &MeshEmissionEntryData::normalBufferRef,
    &MeshEmissionEntryData::uv0BufferRef,          &MeshEmissionEntryData::blendWeightsBufferRef,
    &MeshEmissionEntryData::blendIndicesBufferRef, &MeshEmissionEntryData::indexBufferRef};

// The result is worked out apart from the asserts, so callers can skip a bad Ref even where the
// asserts do not stop the program.
bool checkMeshEmissionEntry(InstanceRef p_Ref)
{
  const bool alive = MeshEmissionEntry::isAlive(p_Ref) && p_Ref.isValid();
  TESSELR_ASSERT(MeshEmissionEntry::isAlive(p_Ref) && "Ref is dead");
  const bool compatible = MeshEmissionEntry::isCompatible(p_Ref);
  TESSELR_ASSERT(MeshEmissionEntry::isCompatible(p_Ref) && "Wrong type");
  return alive && compatible;
}

// Makes the entry's buffers; false (the entry left without buffers) when one cannot be made.
bool createEntryBuffers(InstanceRef p_EntryRef, MER::RefList& p_NewBuffers)
{
  MeshEmissionEntryData& data = MeshEmissionEntry::ms_Data;
  const std::string entryName = MER::Internal::nameText(meColumn(data.name, p_EntryRef)).c_str();
  for (const MeshEmissionStreamBinding& binding : kMeshEmissionStreamBindings)
  {
    const MeshEmissionStream stream = meColumn(data.*binding.stream, p_EntryRef);
    // An entry named Rock gets Rock_MeshEmissionUV0 and so on, which keeps the buffers of one
    // entry apart by name.
    const std::string bufferName = entryName + binding.suffix;
    const Tessel::Renderer::Foundation::Name name(bufferName.c_str());
    // An empty stream keeps this shared buffer, so its column still names something that can be
    // bound.
    InstanceRef bufferRef = Tessel::Renderer::BufferPoolManager::ms_DefaultStorageDataBufferZero;
    if (stream.sizeInBytes != 0u)
    {
      bufferRef = MER::Buffer::createResource(name);
      // An exhausted pool hands out the invalid Ref: nothing may be written through it.
      if (!bufferRef.isValid())
        return false;
      MER::Buffer::lookup(MER::Buffer::ms_Data.descBufferType, bufferRef) = MER::BufferType::kStorage;
      MER::Buffer::lookup(MER::Buffer::ms_Data.descMemoryPoolTag, bufferRef) =
          uint8_t(Tessel::Renderer::Memory::GpuMemoryLifetime::kDynamic);
      MER::Buffer::lookup(MER::Buffer::ms_Data.descSizeInBytes, bufferRef) = stream.sizeInBytes;
      // Only the pointer is handed on; no stream bytes are copied in this function.
      MER::Buffer::lookup(MER::Buffer::ms_Data.descData, bufferRef) = stream.data;
      MER::Buffer::lookup(MER::Buffer::ms_Data.descDataStrideInBytes, bufferRef) = 0u;
      MER::Buffer::lookup(MER::Buffer::ms_Data.descDataElementCount, bufferRef) = 0u;
      MER::Buffer::lookup(MER::Buffer::ms_Data.descDataElementSizeInBytes, bufferRef) = 0u;
    }
    // Collects just the buffers this entry owns, so the caller can roll back or build the whole
    // list without touching the shared default.
    if (bufferRef.isValid() && !isSharedDefaultBuffer(bufferRef))
      p_NewBuffers.push_back(bufferRef);
    meColumn(data.*binding.buffer, p_EntryRef) = bufferRef;
    // The element count comes from the index stream alone: 72 bytes with a stride of 2 give 36
    // indices. The zero test covers an empty stream, whose stride may be 0 as well, and avoids a
    // division by zero.
    if (binding.stream == &MeshEmissionEntryData::indexSource)
      meColumn(data.indexCount, p_EntryRef) = stream.strideInBytes != 0u ? stream.sizeInBytes / stream.strideInBytes : 0u;
  }
  return true;
}

// What the Buffer type's registry entries do with the buffers: internal resources, then slots.
void releaseBuffers(MER::RefList& p_Buffers)
{
  if (p_Buffers.empty())
    return;
  const auto& registry = MER::ResourceManager::ms_ResourceTypeRegistry;
  // The size is tested before indexing, as the registry may be too short to hold a Buffer row.
  // With no registered function the Buffer type's own one is called directly.
  if (registry.size() > MER::ResourceType::kBuffer && registry[MER::ResourceType::kBuffer].destroyInternalResourcesFunction)
    registry[MER::ResourceType::kBuffer].destroyInternalResourcesFunction(p_Buffers);
  else
    MER::Buffer::destroyInternalResources(p_Buffers);
  // Slots go back one at a time, and only after the call above has dealt with the internal
  // resources of the whole list.
  for (const InstanceRef bufferRef : p_Buffers)
  {
    if (registry.size() > MER::ResourceType::kBuffer && registry[MER::ResourceType::kBuffer].destroyResourceFunction)
      registry[MER::ResourceType::kBuffer].destroyResourceFunction(bufferRef);
    else
      MER::Buffer::destroyResource(bufferRef);
  }
}
} // namespace

// Works entry by entry: a failure logs a message and skips that entry, and the rest of the list
// still runs. Nothing is returned, so a caller learns the outcome from
// areInternalResourcesCreated.
void MeshEmissionEntry::createInternalResources(MER::RefList& p_Refs)
{
  MeshEmissionEntryData& data = ms_Data;
  for (const InstanceRef entryRef : p_Refs)
  {
    if (!checkMeshEmissionEntry(entryRef))
      continue;
    TESSELR_ASSERT(false == areInternalResourcesCreated(entryRef) && "Internal resources already created");
    // Going on here would overwrite the buffer columns and lose the Refs of the first set, which
    // could then no longer be released.
    if (areInternalResourcesCreated(entryRef))
      continue;
    const uint32_t entryName = meColumn(data.name, entryRef);
    // The entry and its mesh share one name, so the entry's own name is the key into the mesh map.
    const auto meshIt = MER::Mesh::ms_NameResourceMap.find(entryName);
    if (meshIt == MER::Mesh::ms_NameResourceMap.end() || !meshIt->second.isValid())
    {
      Tessel::Renderer::Logging::logMessage(Tessel::Renderer::Logging::kWarning, "Failed to find mesh '%s'!",
                                            MER::Internal::nameText(entryName).c_str());
      continue;
    }
    const auto& materials = MER::Mesh::lookup(MER::Mesh::ms_Data.descMaterialNamesPerSubMesh, meshIt->second);
    // A mesh without materials has no material of its first sub-mesh to read the albedo from.
    const uint32_t materialName = materials.empty() ? 0u : materials[0];
    // The lookup runs even with no materials, using name 0; testing materials.empty() as well
    // keeps a material that happens to be stored under 0 from being accepted.
    const auto materialIt = MER::Material::ms_NameResourceMap.find(materialName);
    if (materials.empty() || materialIt == MER::Material::ms_NameResourceMap.end() || !materialIt->second.isValid())
    {
      Tessel::Renderer::Logging::logMessage(Tessel::Renderer::Logging::kWarning, "Failed to find material '%s'!",
                                            MER::Internal::nameText(materialName).c_str());
      continue;
    }
    const MeshEmissionStream indexStream = meColumn(data.indexSource, entryRef);
    // Without a stride the index count cannot be derived: 72 bytes with stride 0 are refused,
    // whereas 0 bytes with stride 0 pass and give a count of 0.
    if (indexStream.sizeInBytes != 0u && indexStream.strideInBytes == 0u)
    {
      Tessel::Renderer::Logging::logMessage(Tessel::Renderer::Logging::kWarning,
                                            "Mesh emission entry '%s' has an index stream without element size",
                                            MER::Internal::nameText(entryName).c_str());
      continue;
    }
    const Tessel::Renderer::Foundation::Name albedoBinding("AlbedoTexture");
    const auto& bindings = MER::Material::lookup(MER::Material::ms_Data.descImageNames, materialIt->second);
    const auto bindingIt = bindings.find(albedoBinding.m_Hash);
    // A material without this binding is no error: the name becomes 0, the image lookup runs with
    // that, and the entry is still built.
    const uint32_t albedoName = bindingIt != bindings.end() ? bindingIt->second : 0u;
    meColumn(data.albedoImageRef, entryRef) = MER::Image::findByName(Tessel::Renderer::Foundation::Name(albedoName));

    MER::RefList newBuffers;
    if (!createEntryBuffers(entryRef, newBuffers))
    {
      // Exhausted buffer pool: the buffers made so far go back, the entry stays without resources.
      for (const InstanceRef bufferRef : newBuffers)
        MER::Buffer::destroyResource(bufferRef);
      Tessel::Renderer::Logging::logMessage(Tessel::Renderer::Logging::kError,
                                            "No buffers left for mesh emission entry '%s'",
                                            MER::Internal::nameText(entryName).c_str());
      continue;
    }
    // Storage buffers must be whole 32-bit words. Six 2-byte indices make 12 bytes and pass; three
    // make 6 bytes and trip the assert.
    for (const InstanceRef bufferRef : newBuffers)
    {
      if (MER::Buffer::lookup(MER::Buffer::ms_Data.descBufferType, bufferRef) == MER::BufferType::kStorage)
        TESSELR_ASSERT(MER::Buffer::lookup(MER::Buffer::ms_Data.descSizeInBytes, bufferRef) % sizeof(uint32_t) == 0);
    }
    MER::Buffer::createInternalResources(newBuffers);
    // Set last, so that every skip above leaves the flag clear.
    meColumn(data.flags, entryRef) |= MER::kInternalResourcesCreatedFlag;
  }
}

// Gathers the owned buffers of all the entries first and releases them in one batch at the end.
void MeshEmissionEntry::destroyInternalResources(MER::RefList& p_Refs)
{
  MeshEmissionEntryData& data = ms_Data;
  MER::RefList buffers;
  for (const InstanceRef entryRef : p_Refs)
  {
    if (!checkMeshEmissionEntry(entryRef))
      continue;
    TESSELR_ASSERT(areInternalResourcesCreated(entryRef) && "Internal resources not created");
    if (!areInternalResourcesCreated(entryRef))
      continue;
    for (const auto column : kMeshEmissionBufferColumns)
    {
      const InstanceRef bufferRef = meColumn(data.*column, entryRef);
      if (bufferRef.isValid() && !isSharedDefaultBuffer(bufferRef))
        buffers.push_back(bufferRef);
    }
    // The buffer columns keep their old Refs, so this cleared flag is what stops a second call
    // from releasing the same buffers again.
    meColumn(data.flags, entryRef) &= static_cast<uint8_t>(~MER::kInternalResourcesCreatedFlag);
  }
  releaseBuffers(buffers);
}

// Does not release the entry's buffers; destroyInternalResources has to run first for an entry
// that has them.
void MeshEmissionEntry::destroyResource(InstanceRef p_Ref)
{
  destroyResourceCommon(p_Ref);
}

namespace Internal
{
// Does nothing if a live entry already has this name, or if p_Create is false or there is no
// model. An entry is listed only when the engine call succeeds; otherwise its slot is given back.
void createMeshEmissionEntry(Tessel::Foundation::Name32 p_MeshName, Tessel::Core::Model* p_Model, bool p_Create)
{
  const Tessel::Renderer::Foundation::Name name = toRendererName(p_MeshName);
  const auto existing = MeshEmissionEntry::ms_NameResourceMap.find(name.m_Hash);
  if (existing != MeshEmissionEntry::ms_NameResourceMap.end() && MeshEmissionEntry::isAlive(existing->second))
    return;
  if (!p_Create || p_Model == nullptr)
    return;
  const InstanceRef entryRef = MeshEmissionEntry::createResource(name);
  if (!entryRef.isValid())
    return;
  MeshEmissionEntryData& data = MeshEmissionEntry::ms_Data;
  // Cleared before the engine is called, so a stream it leaves alone reads as empty and later gets
  // the shared default buffer.
  for (const MeshEmissionStreamBinding& binding : kMeshEmissionStreamBindings)
    meColumn(data.*binding.stream, entryRef) = MeshEmissionStream{nullptr, 0u, 0u, 0u};
  meColumn(data.indexCount, entryRef) = 0u;
  const EngineCalls* engine = getEngineCalls();
  if (engine != nullptr && engine->initEmissionMeshResource(p_Model, entryRef._raw))
  {
    ms_MeshEmissionEntries.push_back(entryRef);
    return;
  }
  MeshEmissionEntry::destroyResource(entryRef);
}

void destroyAllMeshEmissionEntries()
{
  // Must come before the loop: once an entry is dead, checkMeshEmissionEntry rejects it and its
  // buffers would not be collected.
  MeshEmissionEntry::destroyInternalResources(ms_MeshEmissionEntries);
  for (const InstanceRef entryRef : ms_MeshEmissionEntries)
    MeshEmissionEntry::destroyResource(entryRef);
  ms_MeshEmissionEntries.clear();
}
} // namespace Internal

namespace MeshEmissionEntries
{
// Returns a ready entry or an invalid Ref. If a live entry has the name, that one is returned and
// p_Streams is ignored, without a check that its buffers exist.
InstanceRef createFromStreams(uint32_t p_MeshName, const EngineMeshStream* p_Streams)
{
  const auto existing = MeshEmissionEntry::ms_NameResourceMap.find(p_MeshName);
  if (existing != MeshEmissionEntry::ms_NameResourceMap.end() && MeshEmissionEntry::isAlive(existing->second))
    return existing->second;
  if (p_Streams == nullptr)
    return InstanceRef();
  const InstanceRef entryRef = MeshEmissionEntry::createResource(Tessel::Renderer::Foundation::Name(p_MeshName));
  if (!entryRef.isValid())
    return entryRef;
  meColumn(MeshEmissionEntry::ms_Data.indexCount, entryRef) = 0u;
  if (!writeModelStreams(entryRef._raw, p_Streams))
  {
    MeshEmissionEntry::destroyResource(entryRef);
    return InstanceRef();
  }
  MER::RefList created{entryRef};
  MeshEmissionEntry::createInternalResources(created);
  // The creation call returns nothing, so the flag is the only sign that it got through.
  if (!MeshEmissionEntry::areInternalResourcesCreated(entryRef))
  {
    // Its mesh or material is missing (reported by the creation): nothing may bind it.
    MeshEmissionEntry::destroyResource(entryRef);
    return InstanceRef();
  }
  // Listed only once complete, so the failure paths above can destroy the entry without leaving a
  // dead Ref in the list.
  ms_MeshEmissionEntries.push_back(entryRef);
  return entryRef;
}

// Takes the Ref as its raw integer, the form in which createMeshEmissionEntry passes it to the
// engine. p_Streams must point to kEngineMeshStreamCount elements. Only the source descriptions
// change; buffers made earlier stay as they are.
bool writeModelStreams(uint64_t p_EntryRef, const EngineMeshStream* p_Streams)
{
  InstanceRef entryRef;
  entryRef._raw = p_EntryRef;
  if (!MeshEmissionEntry::isAlive(entryRef) || !MeshEmissionEntry::isCompatible(entryRef) || p_Streams == nullptr)
    return false;
  const EngineMeshStream* streams = p_Streams;
  MeshEmissionEntryData& data = MeshEmissionEntry::ms_Data;
  // Indexed by the engine's stream order, which differs from kMeshEmissionStreamBindings: element
  // 2 is uv0 here but the normals there. Swapping them would feed one stream's data into the
  // other's buffer.
  Column<MeshEmissionStream> MeshEmissionEntryData::*const targets[kEngineMeshStreamCount] = {
      &MeshEmissionEntryData::indexSource,      &MeshEmissionEntryData::positionSource,
      &MeshEmissionEntryData::uv0Source,        &MeshEmissionEntryData::normalSource,
      &MeshEmissionEntryData::blendIndicesSource, &MeshEmissionEntryData::blendWeightsSource};
  for (uint32_t stream = 0u; stream < kEngineMeshStreamCount; ++stream)
    meColumn(data.*targets[stream], entryRef) =
        MeshEmissionStream{streams[stream].data, streams[stream].sizeInBytes, streams[stream].strideInBytes, 0u};
  return true;
}
} // namespace MeshEmissionEntries
} // namespace Tessel::ParticleSystem
