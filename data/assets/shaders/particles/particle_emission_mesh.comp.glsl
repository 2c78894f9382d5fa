#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// Spawns the particles the emission preparation counted on the emission mesh: at a corner of one
// of its triangles, or anywhere on it with SpreadParticlesOnTriangles; through the bones of the
// instance's skinning with SkinSpawnPositions; tinted by the albedo at the point with
// ColorAccordingToTexture; scaled by the square root of the triangle's area with
// ScaleAccordingToArea; shifted along the normal with ShiftAlongNormals.
layout(local_size_x = 64, local_size_y = 1, local_size_z = 1) in;

#include "particle_emission_common.glsl"

layout(std430, binding = 6) readonly buffer IndexBuffer { uint words[]; } meshIndices;
layout(std430, binding = 7) readonly buffer VertexBuffer { float values[]; } meshPositions;
layout(std430, binding = 8) readonly buffer UVBuffer { float values[]; } meshUvs;
layout(std430, binding = 9) readonly buffer NormalBuffer { float values[]; } meshNormals;
layout(std430, binding = 10) readonly buffer BlendIndicesBuffer { uint words[]; } meshBlendIndices;
layout(std430, binding = 11) readonly buffer BlendWeightsBuffer { float values[]; } meshBlendWeights;
layout(binding = 12) uniform sampler2D albedoTex;
layout(std430, binding = 13) readonly buffer SkinningBuffer { vec4 boneRows[]; } skinning;

#include "particle_mesh_common.glsl"

/* __DEBUG__ */
void main()
{
  uint particle;
  uint seed;
  if (!beginParticle(particle, seed))
    return;
  SpawnPoint spawn = SpawnPoint(vec3(0.0), vec3(0.0), vec3(0.0, 1.0, 0.0), 1.0);
  vec4 tint = emission.records[perInstance.emitterIndex].tint;
  if (meshVertexCount() > 0u)
  {
    const uint flags = perInstance.emissionFlags;
    const MeshPoint point = sampleMesh(perInstance.triangleCount, seed + 1u, (flags & EMISSION_SPREAD_ON_TRIANGLES) != 0u,
                                       (flags & EMISSION_SKIN_SPAWN_POSITIONS) != 0u, perInstance.skinningIndex);
    spawn.offset = point.position;
    spawn.normal = point.normal;
    if ((flags & EMISSION_SCALE_BY_AREA) != 0u)
      spawn.scale = sqrt(point.area);
    if ((flags & EMISSION_COLOR_FROM_TEXTURE) != 0u)
      tint *= textureLod(albedoTex, point.uv, 0.0);
  }
  finishParticle(particle, seed, spawn, tint);
}
