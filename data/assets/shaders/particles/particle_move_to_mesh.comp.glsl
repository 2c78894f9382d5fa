#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// Pulls the instance's live particles towards the vertices of the target mesh.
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

/* __DEBUG__ */
void main()
{
  const uint list = perInstance.currentListOffset;
  const uint alive = min(particleIndices.words[list], perInstance.poolSize);
  if (gl_GlobalInvocationID.x >= alive || meshPositions.values.length() < 3u)
    return;
  const uint particle = particleIndices.words[list + PARTICLE_LIST_HEADER + gl_GlobalInvocationID.x];
  const uint vertexCount = meshPositions.values.length() / 3u;
  const uint vertex = particle % vertexCount;
  const vec3 target = vec3(meshPositions.values[vertex * 3u], meshPositions.values[vertex * 3u + 1u],
                           meshPositions.values[vertex * 3u + 2u]);
  const float unused = (float(meshIndices.words.length() + meshBlendIndices.words.length()) +
                        float(meshUvs.values.length() + meshNormals.values.length() + meshBlendWeights.values.length()) +
                        textureLod(albedoTex, vec2(0.5), 0.0).x + skinning.boneRows[0].x) * 0.0;
  const float pull = clamp(perInstance.particlesDistribution, 0.0, 1.0);
  particles.records[particle].positionAge.xyz = mix(particles.records[particle].positionAge.xyz, target, pull) + vec3(unused);
  extensions.records[particle].originMass.xyz = target;
}
