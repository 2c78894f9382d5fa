#version 450
#extension GL_GOOGLE_include_directive : require
#extension GL_EXT_nonuniform_qualifier : require
/* __PREPROCESSOR DEFINES__ */

// Template of the node graph editor's "Fragment Output": the editor writes the code of each linked
// slot where the slot's marker stands and saves the result as mesh_node_graph_example.frag.hlsl.
// The generated code names only the helpers below, so it reads the same as HLSL and as GLSL.
#define tslVec2 vec2
#define tslVec3 vec3
#define tslVec4 vec4
#define tslLerp(p_A, p_B, p_T) mix(p_A, p_B, p_T)
#define tslSaturate(p_X) clamp(p_X, 0.0, 1.0)

#include "global_resources.glsl"

#define tslSample(p_Texture, p_Sampler, p_Uv) texture(sampler2D(p_Texture, p_Sampler), p_Uv)
#define tslSampleBindless(p_Sampler, p_Uv, p_Id) texture(sampler2D(globalImages[nonuniformEXT(p_Id)], p_Sampler), p_Uv)
#define tslSampleBindless3D(p_Sampler, p_Uvw, p_Id) texture(sampler3D(globalImages3D[nonuniformEXT(p_Id)], p_Sampler), p_Uvw)
#define tslSampleBindlessCube(p_Sampler, p_Direction, p_Id)                                                               \
  texture(samplerCube(globalImagesCube[nonuniformEXT(p_Id)], p_Sampler), p_Direction)

// The material's textures.
layout(set = 3, binding = 0) uniform texture2D albedoTex;
layout(set = 3, binding = 1) uniform texture2D normalTex;
layout(set = 3, binding = 2) uniform texture2D parameterTex;

// x: seconds since the renderer started.
layout(binding = 1) uniform NodeGraphParameters
{
  mat4 viewProjectionMatrix;
  vec4 timeParameters;
} nodeGraph;

layout(location = 0) in vec2 inUv;
layout(location = 1) in vec3 inNormalWS;
layout(location = 2) in vec4 inPositionCS;
layout(location = 3) in vec4 inPreviousPositionCS;
layout(location = 4) in vec4 inColor;

// The G-buffer: albedo and occlusion, world normal and roughness, screen motion, emissive.
layout(location = 0) out vec4 outAlbedo;
layout(location = 1) out vec4 outNormals;
layout(location = 2) out vec2 outMotionVectors;
layout(location = 3) out vec4 outEmissive;

void main()
{
  // The generic inputs.
  const vec2 uv = inUv;
  const float time = nodeGraph.timeParameters.x;
  const vec4 vertexColor = inColor;
  const vec3 worldPosition = inPositionCS.xyz / inPositionCS.w;

  // The generic outputs.
  vec3 albedo = vec3(1.0);
  float alpha = 1.0;
  vec3 normal = normalize(inNormalWS);
  float roughness = 0.5;
  vec3 emissive = vec3(0.0);
  float alphaClip = 0.0;
  {
//%ALBEDO%
//%ALPHA%
//%NORMAL%
//%ROUGHNESS%
//%EMISSIVE%
  }
  {
//%ALPHA_CLIP%
  }
#ifdef NODE_GRAPH_ALPHA_CLIP
  if (alpha < alphaClip)
    discard;
#endif

  outAlbedo = vec4(clamp(albedo, vec3(0.0), vec3(1.0)), 1.0);
  outNormals = vec4(normalize(normal), roughness);
  outMotionVectors = inPositionCS.xy / inPositionCS.w - inPreviousPositionCS.xy / inPreviousPositionCS.w;
  outEmissive = vec4(emissive, 1.0);
}
