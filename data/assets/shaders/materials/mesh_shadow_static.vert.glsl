#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// Depth only, for the static instances the culling kept in this layer's view.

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

void main()
{
  const InstancingEntry entry = instancing.entries[indirection.indices[gl_InstanceIndex]];
  const vec4 position = vec4(inPosition.xyz, 1.0);
  const vec3 positionWS = vec3(dot(entry.worldMatrixRows[0], position), dot(entry.worldMatrixRows[1], position),
                               dot(entry.worldMatrixRows[2], position));
  gl_Position = perView.viewProjectionMatrix * vec4(positionWS, 1.0);
}
