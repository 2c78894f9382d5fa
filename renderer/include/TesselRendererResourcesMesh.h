#pragma once
// Mesh resources (type 14): sub-meshes of up to eight vertex streams and one index stream each,
// in Buffers of their own, with boxes, spheres and texture-streaming weights.

#include "TesselRendererResourceColumns.h"
#include "TesselRendererResourcesManager.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>

namespace Tessel::Renderer::Resources
{
// The vertex slots of a sub-mesh, in the order of its vertex buffers.
namespace MeshVertexSlot
{
enum Enum : uint8_t
{
  kPosition = 0u,
  kUV0,
  kNormal,
  kTangent,
  kBlendIndices,
  kBlendWeights,
  kColor,
  kMorphWeights,
  kCount
};
} // namespace MeshVertexSlot

class Mesh : public ResourcePool<ResourceType::kMesh, MeshData>
{
public:
  // Bytes per vertex that a missing stream of each slot is served with.
  static constexpr uint32_t kDefaultBytesPerVertex[MeshVertexSlot::kCount] = {8u, 4u, 8u, 8u, 4u, 8u, 4u, 8u};

  // Takes a slot and resets its columns: memory category Static, every list empty, bounds zero.
  // The invalid handle when the pool is exhausted.
  static Ref createResource(Foundation::Name p_Name);
  // Turns each mesh's description into vertex and index Buffers, bounds and streaming weights,
  // then drops the stream records (the creator's blocks are only read during the call).
  static void createInternalResources(RefList& p_MeshRefs);
  // Releases the meshes' own Buffers (never the shared default ones), all in one batch.
  static void destroyInternalResources(RefList& p_MeshRefs);
  // Releases the material names and returns the slot.
  static void destroyResource(Ref p_MeshRef);

  // Reads a Wavefront OBJ file into a mesh of one sub-mesh per shape, every position scaled by
  // p_Scale, every sub-mesh given p_MaterialName; its buffers are created at once. The invalid
  // handle when the file cannot be read or used or the pool is exhausted.
  static Ref createFromObjFile(Foundation::Name p_Name, Foundation::Name p_MaterialName, const char* p_FilePath,
                               float p_Scale);

  // Geometry of half-precision streams (positions 8 bytes, texture coordinates 4 bytes each).
  // Half the length of the triangle's longest edge.
  static float computeTriangleExtent(const MeshStreamData& p_Positions, uint32_t p_Index0, uint32_t p_Index1,
                                     uint32_t p_Index2);
  // The box of the positions; the empty box (min +max float, max -max float) without any.
  static BoundingBox computeBoundingBox(const MeshStreamData& p_Positions);
  // Centred on the box, radius to the farthest position.
  static glm::vec4 computeBoundingSphere(const MeshStreamData& p_Positions, const BoundingBox& p_Box);
  // The smallest sphere around both (centre xyz, radius w); a zero radius counts as no sphere yet.
  static glm::vec4 mergeBoundingSpheres(const glm::vec4& p_Sphere, const glm::vec4& p_Added);
  // UV extents of the largest triangle and its extent (not yet divided by the mesh radius);
  // (1, 1, 1) without texture coordinates. Triangles naming a missing vertex are passed over.
  static glm::vec3 computeStreamingWeights(const MeshStreamData& p_Positions, const MeshStreamData& p_UV0,
                                           const MeshStreamData& p_Indices);

  // The shared buffer that serves a missing stream of the slot; invalid while none exists.
  static Ref getDefaultBuffer(uint8_t p_Slot);
};
} // namespace Tessel::Renderer::Resources
