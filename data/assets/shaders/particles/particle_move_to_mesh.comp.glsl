#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// Gives each live particle of the instance an origin on the target mesh, in the mesh's own
// space: a corner of one of its triangles, or any point of it with SpreadParticlesOnTriangles
// (a vertex, for a mesh without indices), the same for the particle from frame to frame; through
// the target's bones with SkinSpawnPositions, shifted along its normal with ShiftAlongNormals. The simulation places the origin with the target mesh
// instance's world matrix (its simulation-space matrix while the instance moves onto a mesh)
// and returns the particle to it.
layout(local_size_x = 64, local_size_y = 1, local_size_z = 1) in;

#include "particle_common.glsl"

layout(binding = 0) uniform PerInstance
{
  uint random;
  uint emitterType;
  uint poolSize;
  uint emissionFlags;
  uint currentListOffset;
  uint triangleCount;
  uint skinningIndex;
  uint zero0;
  float shiftNormalMin;
  float shiftNormalMax;
  float particlesDistribution;
  uint zero1;
} perInstance;

PARTICLE_INDEX_BUFFER(1)
PARTICLE_BUFFER(2)
PARTICLE_EXTENSION_BUFFER(3)
layout(std430, binding = 4) readonly buffer IndexBuffer { uint words[]; } meshIndices;
layout(std430, binding = 5) readonly buffer VertexBuffer { float values[]; } meshPositions;
layout(std430, binding = 6) readonly buffer UVBuffer { float values[]; } meshUvs;
layout(std430, binding = 7) readonly buffer NormalBuffer { float values[]; } meshNormals;
layout(std430, binding = 8) readonly buffer BlendIndicesBuffer { uint words[]; } meshBlendIndices;
layout(std430, binding = 9) readonly buffer BlendWeightsBuffer { float values[]; } meshBlendWeights;
layout(binding = 10) uniform sampler2D albedoTex;
layout(std430, binding = 11) readonly buffer SkinningBuffer { vec4 boneRows[]; } skinning;

#include "particle_mesh_common.glsl"

/* __DEBUG__ */
void main()
{
  const uint list = perInstance.currentListOffset;
  const uint alive = min(particleIndices.words[list], perInstance.poolSize);
  if (gl_GlobalInvocationID.x >= alive || meshVertexCount() == 0u)
    return;
  const uint particle = particleIndices.words[list + PARTICLE_LIST_HEADER + gl_GlobalInvocationID.x];
  // Seeded by the particle, so it keeps its point on the mesh.
  const uint seed = particle * 747796405u + 2891336453u;
  const uint flags = perInstance.emissionFlags;
  const MeshPoint point = sampleMesh(perInstance.triangleCount, seed, (flags & EMISSION_SPREAD_ON_TRIANGLES) != 0u,
                                     (flags & EMISSION_SKIN_SPAWN_POSITIONS) != 0u, perInstance.skinningIndex);
  vec3 target = point.position;
  if ((flags & EMISSION_SHIFT_ALONG_NORMALS) != 0u)
    target += point.normal * mix(perInstance.shiftNormalMin, perInstance.shiftNormalMax, particleRandom(seed + 3u));
  // The albedo at the point tints the particle as it arrives.
  if ((flags & EMISSION_COLOR_FROM_TEXTURE) != 0u)
  {
    const Particle record = particles.records[particle];
    particles.records[particle].colorSpin = packColorSpin(textureLod(albedoTex, point.uv, 0.0), particleAngularVelocity(record),
                                                          particleCollisionTimeout(record), particleReturnsToOrigin(record));
  }
  if (allFinite(target))
    extensions.records[particle].origin = target;
}
