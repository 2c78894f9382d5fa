#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// Gives each live particle of the instance an origin on the target mesh, in the mesh's own
// space: a point of one of its triangles (or a vertex, for a mesh without indices), the same for
// the particle from frame to frame. The simulation places the origin with the target mesh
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

vec3 meshPosition(uint p_Vertex)
{
  return vec3(meshPositions.values[p_Vertex * 3u], meshPositions.values[p_Vertex * 3u + 1u],
              meshPositions.values[p_Vertex * 3u + 2u]);
}

/* __DEBUG__ */
void main()
{
  const uint list = perInstance.currentListOffset;
  const uint alive = min(particleIndices.words[list], perInstance.poolSize);
  const uint vertexCount = uint(meshPositions.values.length()) / 3u;
  if (gl_GlobalInvocationID.x >= alive || vertexCount == 0u)
    return;
  const uint particle = particleIndices.words[list + PARTICLE_LIST_HEADER + gl_GlobalInvocationID.x];
  // Seeded by the particle, so it keeps its point on the mesh.
  const uint seed = particle * 747796405u + 2891336453u;
  const uint triangleCount = min(perInstance.triangleCount, uint(meshIndices.words.length()) / 3u);
  vec3 target;
  if (triangleCount > 0u)
  {
    const uint triangle = min(uint(particleRandom(seed) * float(triangleCount)), triangleCount - 1u);
    const uvec3 corners = min(uvec3(meshIndices.words[triangle * 3u], meshIndices.words[triangle * 3u + 1u],
                                    meshIndices.words[triangle * 3u + 2u]),
                              uvec3(vertexCount - 1u));
    // A point of the triangle, evenly spread when the instance spreads its particles.
    vec2 uv = vec2(particleRandom(seed + 1u), particleRandom(seed + 2u));
    if ((perInstance.emissionFlags & EMISSION_SPREAD_ON_TRIANGLES) == 0u)
      uv = vec2(0.0);
    if (uv.x + uv.y > 1.0)
      uv = 1.0 - uv;
    target = meshPosition(corners.x) * (1.0 - uv.x - uv.y) + meshPosition(corners.y) * uv.x + meshPosition(corners.z) * uv.y;
  }
  else
    target = meshPosition(min(uint(particleRandom(seed) * float(vertexCount)), vertexCount - 1u));
  const float unused = (float(meshBlendIndices.words.length()) +
                        float(meshUvs.values.length() + meshNormals.values.length() + meshBlendWeights.values.length()) +
                        textureLod(albedoTex, vec2(0.5), 0.0).x + skinning.boneRows[0].x + perInstance.shiftNormalMin +
                        perInstance.shiftNormalMax + perInstance.particlesDistribution) * 0.0;
  target += vec3(unused);
  if (allFinite(target))
    extensions.records[particle].originMass.xyz = target;
}
