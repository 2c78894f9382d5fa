#version 450
#extension GL_GOOGLE_include_directive : require
#extension GL_EXT_nonuniform_qualifier : require
/* __PREPROCESSOR DEFINES__ */

// Template of the node graph editor's "Vertex Output": the editor writes the code of each linked
// slot where the slot's marker stands and saves the result as mesh_node_graph_example.vert.hlsl.
// The generated code names only the helpers below, so it reads the same as HLSL and as GLSL.
#define tslVec2 vec2
#define tslVec3 vec3
#define tslVec4 vec4
#define tslLerp(p_A, p_B, p_T) mix(p_A, p_B, p_T)
#define tslSaturate(p_X) clamp(p_X, 0.0, 1.0)

#include "global_resources.glsl"

#define tslSample(p_Texture, p_Sampler, p_Uv) textureLod(sampler2D(p_Texture, p_Sampler), p_Uv, 0.0)
#define tslSampleBindless(p_Sampler, p_Uv, p_Id) textureLod(sampler2D(globalImages[nonuniformEXT(p_Id)], p_Sampler), p_Uv, 0.0)
#define tslSampleBindless3D(p_Sampler, p_Uvw, p_Id)                                                                       \
  textureLod(sampler3D(globalImages3D[nonuniformEXT(p_Id)], p_Sampler), p_Uvw, 0.0)
#define tslSampleBindlessCube(p_Sampler, p_Direction, p_Id)                                                               \
  textureLod(samplerCube(globalImagesCube[nonuniformEXT(p_Id)], p_Sampler), p_Direction, 0.0)

// The material's textures.
layout(set = 3, binding = 0) uniform texture2D albedoTex;
layout(set = 3, binding = 1) uniform texture2D normalTex;
layout(set = 3, binding = 2) uniform texture2D parameterTex;

layout(binding = 0) uniform PerInstance
{
  mat4 worldMatrix;
  mat4 previousWorldMatrix;
  uvec4 ids;
} perInstance;

// x: seconds since the renderer started.
layout(binding = 1) uniform NodeGraphParameters
{
  mat4 viewProjectionMatrix;
  vec4 timeParameters;
} nodeGraph;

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
layout(location = 4) out vec4 outColor;

void main()
{
  // The generic inputs.
  const vec2 uv = inUv;
  const float time = nodeGraph.timeParameters.x;
  const vec3 normal = normalize(mat3(perInstance.worldMatrix) * inNormal.xyz);
  const vec3 worldPosition = (perInstance.worldMatrix * vec4(inPosition.xyz, 1.0)).xyz;

  // The generic outputs.
  vec3 positionOffset = vec3(0.0);
  vec4 vertexColor = inColor;
  {
//%POSITION_OFFSET%
//%VERTEX_COLOR%
  }

  // The mesh layout always feeds all seven streams; the ones this shader does not use weigh nothing.
  const vec3 unused = (vec3(inBlendIndices.xyz) + inBlendWeights.xyz + inTangent.xyz) * 0.0;
  const vec4 positionWS = vec4(worldPosition + positionOffset + unused, 1.0);
  outUv = uv;
  outNormalWS = normal;
  outColor = vertexColor;
  gl_Position = nodeGraph.viewProjectionMatrix * positionWS;
  outPositionCS = gl_Position;
  outPreviousPositionCS = nodeGraph.viewProjectionMatrix * (perInstance.previousWorldMatrix * vec4(inPosition.xyz, 1.0));
}
