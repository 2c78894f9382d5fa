#ifndef INSTANCE_CULLING_COMMON_GLSL
#define INSTANCE_CULLING_COMMON_GLSL

// The static mesh instance records as the instancing fill packs them.
struct InstanceCullingEntry
{
  vec4 worldBoundingSphere;
  vec4 worldAabbMin;
  vec4 worldAabbMax;
  uint groupFirstDrawIndirectBatchIndex;
  uint groupInstancingBufferOffset;
  uint groupDrawIndirectBatchCount;
  uint cullingData;
};

// Indirect draw records are 20 bytes (five words): index count, instance count, first index,
// vertex offset, first instance.
const uint kDrawIndirectWords = 5u;
const uint kInstanceCountWord = 1u;

layout(binding = 0) uniform PerInstance
{
  mat4 viewMatrix;
  mat4 projectionMatrix;
  // Plane i: normal in xyz, distance in w; a point p is inside when dot(n, p) + d >= 0.
  vec4 planes[6];
  uint instancingEntryCount;
  uint reserved0;
  uint hizWidth;
  uint hizHeight;
  vec3 mainFrustumOrigin;
  uint reserved1;
  vec2 nearFar;
  uvec2 reserved2;
} perInstance;

layout(std430, binding = 1) writeonly buffer IndirectionBuffer
{
  uint instancingEntryIndices[];
} indirection;

layout(std430, binding = 2) readonly buffer InstanceCullingBuffer
{
  InstanceCullingEntry entries[];
} instanceCulling;

layout(std430, binding = 3) buffer IndirectDrawBuffer
{
  uint words[];
} indirectDraw;

bool isSphereInsideFrustum(vec4 p_Sphere)
{
  for (uint plane = 0u; plane < 6u; ++plane)
  {
    const vec4 p = perInstance.planes[plane];
    if (dot(p.xyz, p_Sphere.xyz) + p.w < -p_Sphere.w)
      return false;
  }
  return true;
}

// Counts the visible entry in every draw list of its group and records it in the group's
// range of the indirection buffer; the draws fetch entry indirection[firstInstance + instance].
void appendVisibleEntry(uint p_EntryIndex, InstanceCullingEntry p_Entry)
{
  uint slot = 0u;
  for (uint batch = 0u; batch < p_Entry.groupDrawIndirectBatchCount; ++batch)
  {
    const uint word = (p_Entry.groupFirstDrawIndirectBatchIndex + batch) * kDrawIndirectWords + kInstanceCountWord;
    if (word >= uint(indirectDraw.words.length()))
      break;
    const uint previous = atomicAdd(indirectDraw.words[word], 1u);
    if (batch == 0u)
      slot = previous;
  }
  const uint target = p_Entry.groupInstancingBufferOffset + slot;
  if (p_Entry.groupDrawIndirectBatchCount > 0u && target < uint(indirection.instancingEntryIndices.length()))
    indirection.instancingEntryIndices[target] = p_EntryIndex;
}

#endif
