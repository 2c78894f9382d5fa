#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

#define PER_VIEW_BINDING 1
#include "uniforms_per_view.glsl"

// One entry per instance: the first three rows of the world matrix.
struct InstancingEntry
{
  vec4 worldMatrixRows[3];
};

layout(binding = 3) readonly buffer InstancingBuffer
{
  InstancingEntry entries[];
} instancing;

// Visible instances, compacted by the culling: instance index to instancing entry.
layout(binding = 4) readonly buffer InstancingIndirectionBuffer
{
  uint indices[];
} indirection;

layout(location = 0) in vec4 inPosition;
layout(location = 1) in vec2 inUv;
layout(location = 2) in vec4 inNormal;

layout(location = 0) out vec2 outUv;
layout(location = 1) out vec3 outNormalWS;
// Clip positions for the motion vectors: static instances do not move, the camera may.
layout(location = 2) out vec4 outPositionCS;
layout(location = 3) out vec4 outPreviousPositionCS;

void main()
{
  const InstancingEntry entry = instancing.entries[indirection.indices[gl_InstanceIndex]];
  const vec4 position = vec4(inPosition.xyz, 1.0);
  const vec3 positionWS = vec3(dot(entry.worldMatrixRows[0], position), dot(entry.worldMatrixRows[1], position),
                               dot(entry.worldMatrixRows[2], position));
  const vec4 normal = vec4(inNormal.xyz, 0.0);
  outNormalWS = normalize(vec3(dot(entry.worldMatrixRows[0], normal), dot(entry.worldMatrixRows[1], normal),
                               dot(entry.worldMatrixRows[2], normal)));
  outUv = inUv;
  gl_Position = perView.viewProjectionMatrix * vec4(positionWS, 1.0);
  // Both ends unjittered: the jitter moves nothing.
  outPositionCS = perView.viewProjectionNoJitterMatrix * vec4(positionWS, 1.0);
  outPreviousPositionCS = perView.prevViewProjectionNoJitterMatrix * vec4(positionWS, 1.0);
}
