#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// Depth only: the shadow layers keep nothing but the nearest depth, so the program writes the
// position and no fragment program runs.

#define PER_VIEW_BINDING 1
#include "uniforms_per_view.glsl"

layout(binding = 0) uniform PerInstance
{
  mat4 worldMatrix;
  mat4 previousWorldMatrix;
  uvec4 ids;
} perInstance;

#ifdef FEAT_SKINNING
// Three rows of four floats per bone, 256 bones per slot copy.
layout(binding = 2) readonly buffer SkinningBuffer
{
  vec4 boneRows[];
} skinning;
#endif

layout(location = 0) in vec4 inPosition;
#ifdef FEAT_SKINNING
layout(location = 4) in uvec4 inBlendIndices;
layout(location = 5) in vec4 inBlendWeights;
#endif

void main()
{
  vec3 position = inPosition.xyz;
#ifdef FEAT_SKINNING
  vec3 skinned = vec3(0.0);
  const uint firstRow = perInstance.ids.x * 768u;
  for (int i = 0; i < 4; ++i)
  {
    const uint row = firstRow + inBlendIndices[i] * 3u;
    const vec4 value = vec4(position, 1.0);
    skinned += inBlendWeights[i] * vec3(dot(skinning.boneRows[row], value), dot(skinning.boneRows[row + 1u], value),
                                        dot(skinning.boneRows[row + 2u], value));
  }
  position = skinned;
#endif
  gl_Position = perView.viewProjectionMatrix * (perInstance.worldMatrix * vec4(position, 1.0));
}
