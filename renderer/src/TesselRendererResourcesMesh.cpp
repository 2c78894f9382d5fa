/*
 * Turns the vertex and index streams a creator attached to a mesh into GPU buffers, bounds and
 * streaming weights, and releases them again. Creation walks the sub meshes, reads half-precision
 * positions on the CPU for the bounds, uploads one buffer per vertex slot or falls back to a
 * default, then drops the stream records. State lives in the columns of ms_Data, indexed by the
 * mesh id, and a flag per mesh records whether the internal resources exist. Streams therefore
 * have to be attached after createResource and before createInternalResources, and
 * destroyInternalResources works only on meshes that completed creation.
 */
#include "TesselRendererResourcesMesh.h"

#include "TesselRendererBufferPoolManager.h"
#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererMemoryGpuMemoryManagerVulkan.h"
#include "TesselRendererRayTracer.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"

#include <glm/gtc/packing.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace Tessel::Renderer::Resources
{
// Named rather than anonymous: the library is built in unity batches.
namespace MeshBuild
{
// A position is four 16-bit halves, of which three are used, and a texture coordinate is two.
// Other element sizes are refused by isReadableHalfStream.
constexpr uint32_t kPositionElementSize = 8u;
constexpr uint32_t kUV0ElementSize = 4u;
// The order has to match the MeshVertexSlot values and the slotRecords table in buildSubMesh,
// because all are indexed by slot.
constexpr const char* kSlotSuffixes[MeshVertexSlot::kCount] = {
    "_MeshPosition", "_MeshUV0", "_MeshNormal", "_MeshTangent", "_MeshBlendIndices", "_MeshBlendWeights",
    "_MeshColor", "_MeshMorphWeights"};
// Byte a missing stream of each slot reads as: a missing colour is white, everything else zero.
constexpr uint8_t kSlotFillBytes[MeshVertexSlot::kCount] = {0x00u, 0x00u, 0x00u, 0x00u, 0x00u, 0x00u, 0xFFu, 0x00u};
// Buffers the buffer pools share between meshes carry this flag and are never released with one.
constexpr uint8_t kSharedBufferFlag = 1u << 1;

// An inverted box is the neutral start for min/max merging: the first point replaces both corners,
// and merging an empty box into another leaves that one unchanged.
BoundingBox emptyBox()
{
  return {glm::vec3(FLT_MAX), glm::vec3(-FLT_MAX)};
}

// Half-precision streams are read element after element; anything else cannot be read as one.
bool isReadableHalfStream(const MeshStreamData& p_Stream, uint32_t p_ElementSize)
{
  // A stride of 0 counts as tightly packed. Interleaved data is refused because the readers step
  // by the element size and ignore the stride.
  return p_Stream.data != nullptr && p_Stream.elementCount > 0u && p_Stream.elementSize == p_ElementSize &&
         (p_Stream.strideInBytes == p_ElementSize || p_Stream.strideInBytes == 0u);
}

// Does no checks of its own: the stream has to pass isReadableHalfStream and the index has to be
// below elementCount. Index 3 reads the 8 bytes from offset 24, and the fourth half is dropped.
glm::vec3 readPosition(const MeshStreamData& p_Positions, uint32_t p_Index)
{
  uint16_t halves[4];
  // The byte copy avoids an aligned access, as the creator's block carries no alignment guarantee.
  // Widening to size_t keeps the offset from wrapping for large indices.
  memcpy(halves, static_cast<const uint8_t*>(p_Positions.data) + size_t(p_Index) * kPositionElementSize, sizeof(halves));
  return glm::vec3(glm::unpackHalf1x16(halves[0]), glm::unpackHalf1x16(halves[1]), glm::unpackHalf1x16(halves[2]));
}

// Same preconditions as readPosition, with 4-byte elements: index 3 starts at byte 12.
glm::vec2 readUV(const MeshStreamData& p_UV0, uint32_t p_Index)
{
  uint16_t halves[2];
  memcpy(halves, static_cast<const uint8_t*>(p_UV0.data) + size_t(p_Index) * kUV0ElementSize, sizeof(halves));
  return glm::vec2(glm::unpackHalf1x16(halves[0]), glm::unpackHalf1x16(halves[1]));
}

// Widens 16-bit indices to 32 bits so callers handle one type. Any size other than 2 is read as 4
// bytes, so isUsableIndexStream has to have accepted the stream. Position 5 of a 16-bit stream
// starts at byte 10.
uint32_t readIndex(const MeshStreamData& p_Indices, uint32_t p_Position)
{
  const uint8_t* element = static_cast<const uint8_t*>(p_Indices.data) + size_t(p_Position) * p_Indices.elementSize;
  if (p_Indices.elementSize == 2u)
  {
    uint16_t index;
    memcpy(&index, element, sizeof(index));
    return index;
  }
  uint32_t index;
  memcpy(&index, element, sizeof(index));
  return index;
}

// Accepts tightly packed 16-bit or 32-bit indices only. The result decides whether a sub mesh gets
// an index buffer, a non-zero index count and computed streaming weights.
bool isUsableIndexStream(const MeshStreamData& p_Indices)
{
  return p_Indices.data != nullptr && p_Indices.elementCount > 0u &&
         (p_Indices.elementSize == 2u || p_Indices.elementSize == 4u) &&
         (p_Indices.strideInBytes == p_Indices.elementSize || p_Indices.strideInBytes == 0u);
}

// A record of the column, or an absent one when the creator pushed too few.
const MeshStreamData& streamOf(const Foundation::Vector<MeshStreamData>& p_Records, uint32_t p_SubMesh)
{
  // Static because a reference to it is returned. Its null data and zero count make the upload
  // loop choose the default buffer for that slot.
  static const MeshStreamData absent = {nullptr, 0u, 0u, 0u};
  return p_SubMesh < p_Records.size() ? p_Records[p_SubMesh] : absent;
}

// Creates and uploads one buffer. With p_Source the stride, count and element size are passed on
// as well; without it p_PlainData is handed over as one contiguous block of p_SizeInBytes. The
// buffer copies out of memory the caller owns, so that memory has to stay valid until the function
// returns.
Ref createUploadedBuffer(Foundation::Name p_Name, uint8_t p_BufferType, uint8_t p_MemoryCategory, uint32_t p_SizeInBytes,
                         const MeshStreamData* p_Source, const void* p_PlainData)
{
  const Ref bufferRef = Buffer::createResource(p_Name);
  // The invalid reference is handed back and stored by the caller, so the slot positions in the
  // vertex buffer list do not shift. isOwnBuffer skips it on release.
  if (!bufferRef.isValid())
    return bufferRef;
  SOA_RES(Buffer, descBufferType, bufferRef) = p_BufferType;
  SOA_RES(Buffer, descSizeInBytes, bufferRef) = p_SizeInBytes;
  SOA_RES(Buffer, descMemoryPoolTag, bufferRef) = p_MemoryCategory;
  if (p_Source != nullptr)
  {
    SOA_RES(Buffer, descData, bufferRef) = p_Source->data;
    SOA_RES(Buffer, descDataStrideInBytes, bufferRef) = p_Source->strideInBytes;
    SOA_RES(Buffer, descDataElementCount, bufferRef) = p_Source->elementCount;
    SOA_RES(Buffer, descDataElementSizeInBytes, bufferRef) = p_Source->elementSize;
  }
  else
  {
    SOA_RES(Buffer, descData, bufferRef) = p_PlainData;
  }
  // The description has to be complete before this call, which creates the buffer from it. The
  // list exists because the Buffer interface works on batches.
  RefList single = {bufferRef};
  Buffer::createInternalResources(single);
  // The creator's block is only valid during the call.
  SOA_RES(Buffer, descData, bufferRef) = nullptr;
  return bufferRef;
}

// A missing stream is served by the shared default buffer of its slot. Where that does not
// exist or is too small for the vertex count, the mesh gets a filled buffer of its own instead,
// so that no draw ever reads past a buffer's end.
Ref defaultVertexBuffer(const Foundation::String& p_MeshName, uint8_t p_Slot, uint8_t p_MemoryCategory,
                        uint32_t p_VertexCount)
{
  const Ref defaultBufferToUse = Mesh::getDefaultBuffer(p_Slot);
  // Computed in 64 bits so a large vertex count cannot wrap to a small size and pass the
  // comparison below. With 4 bytes per vertex, 1000 vertices would need 4000 bytes.
  const uint64_t p_DefaultVertexDataSizeInBytes = uint64_t(p_VertexCount) * Mesh::kDefaultBytesPerVertex[p_Slot];
  TESSELR_ASSERT(defaultBufferToUse.isValid() && "Unknown default buffer type");
  if (defaultBufferToUse.isValid())
  {
    const uint32_t defaultSize = SOA_RES(Buffer, descSizeInBytes, defaultBufferToUse);
    TESSELR_ASSERT(SOA_RES(Buffer, descSizeInBytes, defaultBufferToUse) >= p_DefaultVertexDataSizeInBytes);
    if (defaultSize >= p_DefaultVertexDataSizeInBytes)
      return defaultBufferToUse;
  }
  if (p_DefaultVertexDataSizeInBytes == 0u || p_DefaultVertexDataSizeInBytes > UINT32_MAX)
    return defaultBufferToUse;
  const uint32_t sizeInBytes = static_cast<uint32_t>(p_DefaultVertexDataSizeInBytes);
  // Filling with the slot's byte gives the private buffer the same default for every vertex. It
  // may be a local vector because the upload finishes before the return.
  Foundation::Vector<uint8_t> filled(sizeInBytes, kSlotFillBytes[p_Slot]);
  return createUploadedBuffer(Foundation::Name((p_MeshName + kSlotSuffixes[p_Slot]).c_str()), BufferType::kVertex,
                              p_MemoryCategory, sizeInBytes, nullptr, filled.data());
}

void resetList(auto& p_List)
{
  // Swapping with an empty temporary also frees the capacity, which clear() would keep for as long
  // as the mesh slot exists.
  std::remove_reference_t<decltype(p_List)>().swap(p_List);
}

// Fills the entries of one sub mesh in the per sub mesh columns and merges its bounds into those
// of the mesh. The columns have to be sized beforehand, as they are written by index.
void buildSubMesh(Ref p_MeshRef, uint32_t p_SubMesh, const Foundation::String& p_MeshName, uint8_t p_MemoryCategory)
{
  MeshData& data = Mesh::ms_Data;
  const uint32_t id = p_MeshRef.d.id;
  // Listed in slot order so that the upload loop can treat all streams alike. streamOf covers
  // columns that are shorter than the sub mesh count.
  const MeshStreamData* slotRecords[MeshVertexSlot::kCount] = {
      &streamOf(data.descPositionStreams[id], p_SubMesh),
      &streamOf(data.descUv0Streams[id], p_SubMesh),
      &streamOf(data.descNormalStreams[id], p_SubMesh),
      &streamOf(data.descTangentStreams[id], p_SubMesh),
      &streamOf(data.descBlendIndexStreams[id], p_SubMesh),
      &streamOf(data.descBlendWeightStreams[id], p_SubMesh),
      &streamOf(data.descColorStreams[id], p_SubMesh),
      &streamOf(data.descMorphWeightStreams[id], p_SubMesh)};
  const MeshStreamData& positions = *slotRecords[MeshVertexSlot::kPosition];
  const MeshStreamData& uv0 = *slotRecords[MeshVertexSlot::kUV0];
  // Indexed directly, unlike the vertex streams, because the sub mesh count is the size of this
  // very column.
  const MeshStreamData& indexData = data.descIndexStreams[id][p_SubMesh];

  const uint32_t vertexCount = positions.elementCount;
  TESSELR_ASSERT(vertexCount > 0u && "No position data available");
  // Only the CPU-side calculations depend on this. Positions in another format are still uploaded
  // as they are, but add nothing to the box and get a zero sphere.
  const bool positionsReadable = isReadableHalfStream(positions, kPositionElementSize);
  if (vertexCount > 0u && !positionsReadable)
    Logging::logMessage(Logging::kError, "Mesh '%s': the positions of sub mesh %u are not 8-byte half vectors!",
                        p_MeshName.c_str(), p_SubMesh);

  // Bounds.
  const BoundingBox box = positionsReadable ? Mesh::computeBoundingBox(positions) : emptyBox();
  data.boundingBoxPerSubMesh[id][p_SubMesh] = box;
  BoundingBox& meshBox = data.boundingBox[id];
  meshBox.min = glm::min(meshBox.min, box.min);
  meshBox.max = glm::max(meshBox.max, box.max);
  const glm::vec4 sphere = positionsReadable ? Mesh::computeBoundingSphere(positions, box) : glm::vec4(0.0f);
  data.boundingSpherePerSubMesh[id][p_SubMesh] = sphere;
  // The mesh sphere starts with radius 0, which the merge treats as empty, so the first sub mesh's
  // sphere is taken over unchanged.
  data.boundingSphere[id] = Mesh::mergeBoundingSpheres(data.boundingSphere[id], sphere);

  const bool indicesUsable = isUsableIndexStream(indexData);
  // If an input is missing, the entry keeps the (1, 1, 1) it was initialised with.
  if (uv0.data != nullptr && positionsReadable && indicesUsable)
    data.streamingWeightsPerSubMesh[id][p_SubMesh] = Mesh::computeStreamingWeights(positions, uv0, indexData);

  // Kept in step with the index buffer below: unusable indices give a count of 0 together with an
  // invalid buffer reference.
  data.indexCountPerSubMesh[id][p_SubMesh] = indicesUsable ? indexData.elementCount : 0u;
  data.vertexCountPerSubMesh[id][p_SubMesh] = vertexCount;

  // The position in this list is the slot number, so each pass of the loop has to push exactly one
  // reference, a default or even an invalid one included.
  Foundation::Vector<Ref>& vertexBuffers = data.vertexBuffersPerSubMesh[id][p_SubMesh];
  vertexBuffers.reserve(MeshVertexSlot::kCount);
  for (uint8_t slot = 0u; slot < MeshVertexSlot::kCount; ++slot)
  {
    const MeshStreamData& record = *slotRecords[slot];
    // 1000 positions of 8 bytes make 8000. The product is 64-bit so that one beyond the 32-bit
    // buffer size is detected instead of wrapping.
    const uint64_t bytes = uint64_t(record.elementCount) * record.elementSize;
    if (bytes != 0u && record.data != nullptr && bytes <= UINT32_MAX)
      vertexBuffers.push_back(createUploadedBuffer(Foundation::Name((p_MeshName + kSlotSuffixes[slot]).c_str()),
                                                   BufferType::kVertex, p_MemoryCategory,
                                                   static_cast<uint32_t>(bytes), &record, nullptr));
    else
      vertexBuffers.push_back(defaultVertexBuffer(p_MeshName, slot, p_MemoryCategory, vertexCount));
  }

  TESSELR_ASSERT(indexData.elementSize == 4u || indexData.elementSize == 2u);
  TESSELR_ASSERT(indexData.data != nullptr && indexData.elementCount > 0u && indexData.elementCount % 3u == 0u);
  // The element size selects the index type of the buffer. 36 indices of 2 bytes become a 72-byte
  // kIndex16 buffer.
  if (indicesUsable)
    data.indexBufferPerSubMesh[id][p_SubMesh] = createUploadedBuffer(
        Foundation::Name((p_MeshName + "_MeshIndex").c_str()),
        indexData.elementSize == 2u ? BufferType::kIndex16 : BufferType::kIndex32, p_MemoryCategory,
        indexData.elementCount * indexData.elementSize, nullptr, indexData.data);
}

// Prepares the columns of one mesh, builds each sub mesh, then finishes what needs the whole mesh.
// A mesh that fails the checks at the top is left untouched.
void createMeshInternalResources(Ref p_MeshRef)
{
  Memory::FrameScope scratchScope;
  if (!Mesh::checkInternalRef(p_MeshRef) || !Mesh::checkRef(p_MeshRef))
    return;
  // A second creation would orphan the first set of buffers.
  if (!Mesh::checkInternalResourcesNotCreated(p_MeshRef))
    return;

  MeshData& data = Mesh::ms_Data;
  const uint32_t id = p_MeshRef.d.id;
  const Foundation::String meshName = Internal::nameText(data.name[id]);
  Logging::logMessage(Logging::kDebug, "Creating internal resources for mesh '%s'", meshName.c_str());
  const uint8_t memoryCategory = data.descMemoryCategory[id];

  // The index streams define how many sub meshes there are. The other columns are expected to hold
  // one record for each, with empty records for streams the mesh lacks.
  const size_t subMeshCount = data.descIndexStreams[id].size();
  TESSELR_ASSERT(SOA_RES(Mesh, descMaterialNamesPerSubMesh, p_MeshRef).size() == subMeshCount);
  const auto& positionDatas = data.descPositionStreams[id];
  const auto& uv0Datas = data.descUv0Streams[id];
  const auto& colorDatas = data.descColorStreams[id];
  const auto& normalDatas = data.descNormalStreams[id];
  const auto& tangentDatas = data.descTangentStreams[id];
  const auto& blendIndicesDatas = data.descBlendIndexStreams[id];
  const auto& blendWeightsDatas = data.descBlendWeightStreams[id];
  const auto& morphWeightsDatas = data.descMorphWeightStreams[id];
  TESSELR_ASSERT(positionDatas.size() == subMeshCount);
  TESSELR_ASSERT(uv0Datas.size() == subMeshCount);
  TESSELR_ASSERT(colorDatas.size() == subMeshCount);
  TESSELR_ASSERT(normalDatas.size() == subMeshCount);
  TESSELR_ASSERT(tangentDatas.size() == subMeshCount);
  TESSELR_ASSERT(blendIndicesDatas.size() == subMeshCount);
  TESSELR_ASSERT(blendWeightsDatas.size() == subMeshCount);
  TESSELR_ASSERT(morphWeightsDatas.size() == subMeshCount);

  auto& aabbsPerSubMesh = data.boundingBoxPerSubMesh[id];
  auto& boundingSpheresPerSubMeshArray = data.boundingSpherePerSubMesh[id];
  auto& streamingWeightsPerSubMeshArray = data.streamingWeightsPerSubMesh[id];
  auto& vertexBuffers = data.vertexBuffersPerSubMesh[id];
  auto& indexBuffers = data.indexBufferPerSubMesh[id];
  auto& indexCounts = data.indexCountPerSubMesh[id];
  auto& vertexCounts = data.vertexCountPerSubMesh[id];
  TESSELR_ASSERT(aabbsPerSubMesh.empty());
  // All columns are sized before the loop, because buildSubMesh writes by index and holds
  // references into them. The initial values are also the results for a sub mesh whose streams
  // cannot be used.
  aabbsPerSubMesh.assign(subMeshCount, emptyBox());
  TESSELR_ASSERT(boundingSpheresPerSubMeshArray.empty());
  boundingSpheresPerSubMeshArray.assign(subMeshCount, glm::vec4(0.0f));
  TESSELR_ASSERT(streamingWeightsPerSubMeshArray.empty());
  streamingWeightsPerSubMeshArray.assign(subMeshCount, glm::vec3(1.0f));
  TESSELR_ASSERT(vertexBuffers.empty());
  vertexBuffers.assign(subMeshCount, Foundation::Vector<Ref>());
  TESSELR_ASSERT(indexBuffers.empty());
  indexBuffers.assign(subMeshCount, Ref());
  TESSELR_ASSERT(indexCounts.empty());
  indexCounts.assign(subMeshCount, 0u);
  TESSELR_ASSERT(vertexCounts.empty());
  vertexCounts.assign(subMeshCount, 0u);

  // Replaces the zero box from createResource, which would otherwise pull the origin into the
  // bounds of a mesh that lies away from it.
  data.boundingBox[id] = emptyBox();
  data.boundingSphere[id] = glm::vec4(0.0f);

  for (uint32_t subMesh = 0u; subMesh < subMeshCount; ++subMesh)
    buildSubMesh(p_MeshRef, subMesh, meshName, memoryCategory);

  // Triangle sizes are relative to the whole mesh; a mesh without extent keeps them absolute.
  const float meshRadius = data.boundingSphere[id].w;
  if (subMeshCount > 0u && meshRadius > 0.0f)
  {
    // Runs after the loop because the radius is final only once all spheres are merged. An extent
    // of 2.5 in a mesh of radius 10 becomes 0.25; the two texture weights in x and y stay as they
    // are.
    for (glm::vec3& weights : streamingWeightsPerSubMeshArray)
      weights.z /= meshRadius;
  }

  // Called once buffers, counts and bounds are in place, and before the stream records are
  // dropped.
  RayTracer::onMeshCreated(p_MeshRef);

  // The records point into the creator's memory, so they must not outlast the call. The material
  // names are kept, as they are not tied to such a block.
  resetList(data.descIndexStreams[id]);
  resetList(data.descPositionStreams[id]);
  resetList(data.descUv0Streams[id]);
  resetList(data.descColorStreams[id]);
  resetList(data.descNormalStreams[id]);
  resetList(data.descTangentStreams[id]);
  resetList(data.descBlendIndexStreams[id]);
  resetList(data.descBlendWeightStreams[id]);
  resetList(data.descMorphWeightStreams[id]);
  // Set last, so the mesh counts as created only when everything above is filled in.
  data.flags[id] |= kInternalResourcesCreatedFlag;
}

// Decides whether a buffer may be released with its mesh. Invalid and already destroyed references
// are refused first, since reading the flags of a dead buffer would look at a slot that may belong
// to another.
bool isOwnBuffer(Ref p_BufferRef)
{
  if (!p_BufferRef.isValid() || !Buffer::isAlive(p_BufferRef))
    return false;
  // The two default buffers serve the missing streams of many meshes, so releasing one here would
  // take it from all the others.
  if (p_BufferRef == BufferPoolManager::ms_DefaultDataBufferZero ||
      p_BufferRef == BufferPoolManager::ms_DefaultDataBufferUIntMax)
    return false;
  return (SOA_RES(Buffer, flags, p_BufferRef) & kSharedBufferFlag) == 0u;
}
} // namespace MeshBuild

using namespace MeshBuild;

// Resets all columns of the new id, because an id can be reused and would otherwise show the lists
// of its previous mesh. Creation also asserts that the per sub mesh lists are empty.
Ref Mesh::createResource(Foundation::Name p_Name)
{
  const Ref ref = ResourcePool::createResource(p_Name);
  if (!ref.isValid())
    return ref;
  const uint32_t id = ref.d.id;
  ms_Data.flags[id] = 0u;
  ms_Data.descMemoryCategory[id] = uint8_t(Memory::GpuMemoryLifetime::kStatic);
  resetList(ms_Data.descIndexStreams[id]);
  resetList(ms_Data.descPositionStreams[id]);
  resetList(ms_Data.descUv0Streams[id]);
  resetList(ms_Data.descColorStreams[id]);
  resetList(ms_Data.descNormalStreams[id]);
  resetList(ms_Data.descTangentStreams[id]);
  resetList(ms_Data.descBlendIndexStreams[id]);
  resetList(ms_Data.descBlendWeightStreams[id]);
  resetList(ms_Data.descMorphWeightStreams[id]);
  resetList(ms_Data.descMaterialNamesPerSubMesh[id]);
  resetList(ms_Data.vertexCountPerSubMesh[id]);
  resetList(ms_Data.indexCountPerSubMesh[id]);
  resetList(ms_Data.indexBufferPerSubMesh[id]);
  resetList(ms_Data.vertexBuffersPerSubMesh[id]);
  resetList(ms_Data.boundingBoxPerSubMesh[id]);
  resetList(ms_Data.boundingSpherePerSubMesh[id]);
  resetList(ms_Data.streamingWeightsPerSubMesh[id]);
  ms_Data.boundingBox[id] = {glm::vec3(0.0f), glm::vec3(0.0f)};
  ms_Data.boundingSphere[id] = glm::vec4(0.0f);
  return ref;
}

void Mesh::createInternalResources(RefList& p_MeshRefs)
{
  for (const Ref meshRef : p_MeshRefs)
    createMeshInternalResources(meshRef);
}

// Collects the buffers of all given meshes first and releases them in one batch at the end. Meshes
// without internal resources are skipped, and the mesh references themselves stay alive.
void Mesh::destroyInternalResources(RefList& p_MeshRefs)
{
  RefList releaseList;
  for (const Ref meshRef : p_MeshRefs)
  {
    if (!checkInternalRef(meshRef) || !checkRef(meshRef))
      continue;
    if (!checkInternalResourcesCreated(meshRef))
      continue;
    const uint32_t id = meshRef.d.id;
    Logging::logMessage(Logging::kDebug, "Destroying internal resources for mesh '%s'",
                        Internal::nameText(ms_Data.name[id]).c_str());
    for (const Ref indexBuffer : ms_Data.indexBufferPerSubMesh[id])
    {
      if (isOwnBuffer(indexBuffer))
        releaseList.push_back(indexBuffer);
    }
    for (const Foundation::Vector<Ref>& subMeshBuffers : ms_Data.vertexBuffersPerSubMesh[id])
    {
      for (const Ref vertexBuffer : subMeshBuffers)
      {
        if (isOwnBuffer(vertexBuffer))
          releaseList.push_back(vertexBuffer);
      }
    }
    // Emptied once the references are collected, so a mesh that occurs twice in the list cannot
    // add its buffers a second time. It also leaves the columns ready for another creation.
    resetList(ms_Data.vertexBuffersPerSubMesh[id]);
    resetList(ms_Data.indexBufferPerSubMesh[id]);
    resetList(ms_Data.streamingWeightsPerSubMesh[id]);
    resetList(ms_Data.indexCountPerSubMesh[id]);
    resetList(ms_Data.vertexCountPerSubMesh[id]);
    resetList(ms_Data.boundingBoxPerSubMesh[id]);
    resetList(ms_Data.boundingSpherePerSubMesh[id]);
    RayTracer::onMeshDestroyed(meshRef);
    ms_Data.flags[id] &= static_cast<uint8_t>(~kInternalResourcesCreatedFlag);
  }
  if (releaseList.empty())
    return;
  // The static-buffer warning and the CPU-side blocks are the Buffer type's own release steps.
  Buffer::destroyInternalResources(releaseList);
  // The references are given up only after the internal resources are gone, because the release
  // step above still looks the buffers up through them.
  for (const Ref bufferRef : releaseList)
    Buffer::destroyResource(bufferRef);
}

void Mesh::destroyResource(Ref p_MeshRef)
{
  // The material names are the one description list that creation does not clear, so their storage
  // is freed here, before the reference is given up.
  releaseListStorage<Mesh>(ms_Data.descMaterialNamesPerSubMesh, p_MeshRef);
  destroyResourceCommon(p_MeshRef);
}

float Mesh::computeTriangleExtent(const MeshStreamData& p_Positions, uint32_t p_Index0, uint32_t p_Index1,
                                  uint32_t p_Index2)
{
  const glm::vec3 p0 = readPosition(p_Positions, p_Index0);
  const glm::vec3 p1 = readPosition(p_Positions, p_Index1);
  const glm::vec3 p2 = readPosition(p_Positions, p_Index2);
  const glm::vec3 e0 = p1 - p0;
  const glm::vec3 e1 = p2 - p1;
  const glm::vec3 e2 = p0 - p2;
  // Comparing squared lengths needs just one square root, taken for the winner.
  const float longest = std::max({glm::dot(e0, e0), glm::dot(e1, e1), glm::dot(e2, e2)});
  return 0.5f * std::sqrt(longest);
}

// An unreadable or empty stream returns the inverted box, whose min is above its max, so callers
// have to allow for that.
BoundingBox Mesh::computeBoundingBox(const MeshStreamData& p_Positions)
{
  BoundingBox box = emptyBox();
  if (!isReadableHalfStream(p_Positions, kPositionElementSize))
    return box;
  for (uint32_t i = 0u; i < p_Positions.elementCount; ++i)
  {
    const glm::vec3 position = readPosition(p_Positions, i);
    box.min = glm::min(box.min, position);
    box.max = glm::max(box.max, position);
  }
  return box;
}

// Centres the sphere on the box and takes the farthest vertex as radius, which encloses all
// vertices but is not always the smallest such sphere. For the corners of a cube from 0 to 2 the
// centre is (1, 1, 1) and the radius about 1.73. p_Box has to come from the same positions.
glm::vec4 Mesh::computeBoundingSphere(const MeshStreamData& p_Positions, const BoundingBox& p_Box)
{
  if (!isReadableHalfStream(p_Positions, kPositionElementSize))
    return glm::vec4(0.0f);
  const glm::vec3 centre = (p_Box.min + p_Box.max) * 0.5f;
  float largestSquared = 0.0f;
  for (uint32_t i = 0u; i < p_Positions.elementCount; ++i)
  {
    const glm::vec3 offset = readPosition(p_Positions, i) - centre;
    largestSquared = std::max(largestSquared, glm::dot(offset, offset));
  }
  return glm::vec4(centre, std::sqrt(largestSquared));
}

// Returns the smallest sphere around both, with the centre in xyz and the radius in w. A p_Sphere
// of radius 0 counts as empty and is replaced, whatever its centre.
glm::vec4 Mesh::mergeBoundingSpheres(const glm::vec4& p_Sphere, const glm::vec4& p_Added)
{
  if (p_Sphere.w == 0.0f)
    return p_Added;
  const glm::vec3 centre(p_Sphere);
  const glm::vec3 d = glm::vec3(p_Added) - centre;
  const float distSquared = glm::dot(d, d);
  const float delta = p_Added.w - p_Sphere.w;
  // One sphere lies inside the other when the radii differ by at least the centre distance, and
  // the larger one is then the answer. This also catches equal centres, which would divide by zero
  // below.
  if (delta * delta >= distSquared)
    return delta > 0.0f ? p_Added : p_Sphere;
  const float dist = std::sqrt(distSquared);
  // The new centre moves along the connecting line until both far sides are touched. Radii 1 and 2
  // at distance 5 give delta 1, t = 6 * 0.1 = 0.6, so the centre moves by 3 and the radius is 4,
  // spanning -1 to 7.
  const float t = (dist + delta) * (0.5f / dist);
  return glm::vec4(centre + d * t, (dist + p_Sphere.w + p_Added.w) * 0.5f);
}

// Finds the triangle with the longest edge and returns the width and height of its texture
// coordinates in x and y, and its extent in z. Edges 3, 4, 5 with coordinates (0, 0), (0.5, 0),
// (0, 0.25) give (0.5, 0.25, 2.5). The caller later divides z by the mesh radius.
glm::vec3 Mesh::computeStreamingWeights(const MeshStreamData& p_Positions, const MeshStreamData& p_UV0,
                                        const MeshStreamData& p_Indices)
{
  if (p_UV0.data == nullptr)
    return glm::vec3(1.0f);
  if (!isReadableHalfStream(p_Positions, kPositionElementSize) || !isUsableIndexStream(p_Indices))
    return glm::vec3(1.0f);
  const bool uvReadable = isReadableHalfStream(p_UV0, kUV0ElementSize);
  // A stream that exists but is not in half format gets a count of 0, so every corner reads as (0,
  // 0) and both texture weights end at the 0.01 minimum. A null stream returns ones instead.
  const uint32_t uvCount = uvReadable ? p_UV0.elementCount : 0u;
  float best = 0.0f;
  // These starting values remain if no triangle has any extent, which makes the result (1, 1, 0).
  glm::vec2 uvMin(0.0f);
  glm::vec2 uvMax(1.0f);
  // An incomplete triangle at the end is ignored: 7 indices give the triangles starting at 0 and
  // 3.
  for (uint32_t first = 0u; first + 2u < p_Indices.elementCount; first += 3u)
  {
    const uint32_t corners[3] = {readIndex(p_Indices, first), readIndex(p_Indices, first + 1u),
                                 readIndex(p_Indices, first + 2u)};
    // A triangle that refers to a vertex beyond the stream is left out, since readPosition does
    // not check its index.
    if (corners[0] >= p_Positions.elementCount || corners[1] >= p_Positions.elementCount ||
        corners[2] >= p_Positions.elementCount)
      continue;
    const float extent = computeTriangleExtent(p_Positions, corners[0], corners[1], corners[2]);
    // Of equally large triangles the first one counts, and triangles collapsed to a point never
    // do.
    if (extent <= best)
      continue;
    best = extent;
    // Starts inverted over the unit range so that the corners of this triangle replace the values
    // of the previous best one.
    uvMin = glm::vec2(1.0f);
    uvMax = glm::vec2(0.0f);
    for (const uint32_t corner : corners)
    {
      // A vertex without a texture coordinate of its own reads as (0, 0).
      const glm::vec2 uv = corner < uvCount ? readUV(p_UV0, corner) : glm::vec2(0.0f);
      uvMin = glm::min(uvMin, uv);
      uvMax = glm::max(uvMax, uv);
    }
  }
  const float weightU = uvMax.x - uvMin.x;
  const float weightV = uvMax.y - uvMin.y;
  // The floor of 0.01 keeps both texture weights above zero when the triangle's coordinates
  // collapse to a line or a point.
  return glm::vec3(weightU > 0.01f ? weightU : 0.01f, weightV > 0.01f ? weightV : 0.01f, best);
}

// Colour has its own default because a missing colour must read as white, while the other slots
// read as zero. The buffers belong to BufferPoolManager, and a slot out of range gives an invalid
// reference.
Ref Mesh::getDefaultBuffer(uint8_t p_Slot)
{
  if (p_Slot >= MeshVertexSlot::kCount)
    return Ref();
  return p_Slot == MeshVertexSlot::kColor ? BufferPoolManager::ms_DefaultDataBufferUIntMax
                                          : BufferPoolManager::ms_DefaultDataBufferZero;
}
} // namespace Tessel::Renderer::Resources
