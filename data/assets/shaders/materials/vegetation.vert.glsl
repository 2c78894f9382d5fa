#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

#define PER_VIEW_BINDING 1
#include "uniforms_per_view.glsl"

// Written per vegetation draw: identity matrices, then the mesh height in world units, the first
// strand of the mesh in the skinning buffer (in the half this frame wrote), the draw command and
// the material.
layout(binding = 0) uniform PerInstance
{
  mat4 worldMatrix;
  mat4 previousWorldMatrix;
  uvec4 ids;
} perInstance;

// Per strand three bones of four rows: rows 0 to 2 of the bone's world matrix, then its tint.
layout(binding = 3) readonly buffer VegetationSkinningBuffer
{
  vec4 strandRows[];
} vegetationSkinning;

layout(location = 0) in vec4 inPosition;
layout(location = 1) in vec2 inUv;
layout(location = 2) in vec4 inNormal;
layout(location = 3) in vec4 inTangent;
layout(location = 4) in uvec4 inBlendIndices;
layout(location = 5) in vec4 inBlendWeights;
layout(location = 6) in vec4 inColor;

layout(location = 0) out vec2 outUv;
layout(location = 1) out vec3 outNormalWS;
layout(location = 2) out vec4 outPositionCS;
layout(location = 3) out vec4 outPreviousPositionCS;
layout(location = 4) out vec3 outTint;

vec3 applyBone(uint p_FirstRow, vec4 p_Value)
{
  return vec3(dot(vegetationSkinning.strandRows[p_FirstRow], p_Value),
              dot(vegetationSkinning.strandRows[p_FirstRow + 1u], p_Value),
              dot(vegetationSkinning.strandRows[p_FirstRow + 2u], p_Value));
}

void main()
{
  const uint strand = perInstance.ids.y + uint(gl_InstanceIndex);
  const uint firstRow = strand * 12u;
  vec3 position = inPosition.xyz;
  // The mesh layout always feeds all seven streams; the unused ones weigh nothing.
  position += (vec3(inBlendIndices.xyz) + inBlendWeights.xyz + inTangent.xyz + inColor.xyz) * 0.0;
  const vec3 normalWS = normalize(applyBone(firstRow, vec4(inNormal.xyz, 0.0)));
  vec3 positionWS;
#ifdef FEAT_VEGETATION_STATIC
  // Rigid strands: the root bone carries the whole mesh, its height scale included.
  positionWS = applyBone(firstRow, vec4(position, 1.0));
#else
  // Simulated strands: each half of the mesh's height runs along one segment, from the bone at
  // its lower node to the bone at its upper node; the bones' translations are the nodes.
  const float halfHeight = max(float(perInstance.ids.x) * 0.5, 0.01);
  const float along = clamp(position.y / halfHeight, 0.0, 2.0);
  const vec4 across = vec4(position.x, 0.0, position.z, 1.0);
  const uint lower = along <= 1.0 ? 0u : 1u;
  const float blend = along - float(lower);
  positionWS = mix(applyBone(firstRow + lower * 4u, across), applyBone(firstRow + (lower + 1u) * 4u, across), blend);
#endif
  outUv = inUv;
  outNormalWS = normalWS;
  outTint = vegetationSkinning.strandRows[firstRow + 3u].rgb;
  const vec4 worldPosition = perInstance.worldMatrix * vec4(positionWS, 1.0);
  gl_Position = perView.viewProjectionMatrix * worldPosition;
  // Both ends unjittered: the jitter moves nothing, the camera and the instance do.
  outPositionCS = perView.viewProjectionNoJitterMatrix * worldPosition;
  outPreviousPositionCS = perView.prevViewProjectionNoJitterMatrix * (perInstance.previousWorldMatrix * vec4(positionWS, 1.0));
}
