#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

#define PER_VIEW_BINDING 1
#include "uniforms_per_view.glsl"

// Written per draw: world matrices, then skinning slot, instancing offset, draw and material ids.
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
layout(location = 1) in vec2 inUv;
layout(location = 2) in vec4 inNormal;
layout(location = 3) in vec4 inTangent;
layout(location = 4) in uvec4 inBlendIndices;
layout(location = 5) in vec4 inBlendWeights;
layout(location = 6) in vec4 inColor;

layout(location = 0) out vec2 outUv;
layout(location = 1) out vec3 outNormalWS;
// Clip positions of this frame and of the instance's previous transform, for the motion vectors.
layout(location = 2) out vec4 outPositionCS;
layout(location = 3) out vec4 outPreviousPositionCS;
#ifdef FEAT_VERTEX_COLOR
// The vertex-colour debug view shows the colour stream as it reaches the rasteriser.
layout(location = 4) out vec4 outColor;
#endif

#ifdef FEAT_SKINNING
vec3 skin(vec3 p_Value, float p_W)
{
  vec3 result = vec3(0.0);
  const uint firstRow = perInstance.ids.x * 768u;
  for (int i = 0; i < 4; ++i)
  {
    const uint row = firstRow + inBlendIndices[i] * 3u;
    const vec4 value = vec4(p_Value, p_W);
    result += inBlendWeights[i] * vec3(dot(skinning.boneRows[row], value), dot(skinning.boneRows[row + 1u], value),
                                       dot(skinning.boneRows[row + 2u], value));
  }
  return result;
}
#endif

void main()
{
  vec3 position = inPosition.xyz;
  vec3 normal = inNormal.xyz;
#ifdef FEAT_SKINNING
  position = skin(position, 1.0);
  normal = skin(normal, 0.0);
#else
  // The mesh layout always feeds all seven streams (missing ones from default data); streams
  // this variant does not use weigh nothing, but stay part of the interface.
  position += (vec3(inBlendIndices.xyz) + inBlendWeights.xyz) * 0.0;
#endif
  position += (inTangent.xyz + inColor.xyz) * 0.0;
  const vec4 positionWS = perInstance.worldMatrix * vec4(position, 1.0);
  outUv = inUv;
#ifdef FEAT_VERTEX_COLOR
  outColor = inColor;
#endif
  outNormalWS = normalize(mat3(perInstance.worldMatrix) * normal);
#ifdef FEAT_SHADOW_PASS
  outNormalWS = vec3(0.0, 0.0, 1.0);
#endif
  gl_Position = perView.viewProjectionMatrix * positionWS;
  // Both ends unjittered: the jitter moves nothing, the camera and the instance do.
  outPositionCS = perView.viewProjectionNoJitterMatrix * positionWS;
  outPreviousPositionCS = perView.prevViewProjectionNoJitterMatrix * (perInstance.previousWorldMatrix * vec4(position, 1.0));
}
