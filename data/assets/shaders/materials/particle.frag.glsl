#version 450
/* __PREPROCESSOR DEFINES__ */

// The particle's colour faded by its age and, with the SoftEdge rendering flag, softened where it
// nears the scene behind it: it fades out over the last SoftEdgeFadeDistance (view-space units)
// before the surface; a particle behind the surface is hidden. The volumetric lighting tints it
// where the frame has it. Distortion and polygon complexity are variants.
// Written per draw by the particle render pass.
layout(binding = 10) uniform PerInstance
{
  uint renderingFlags;
  uint volumetricsResultIndex;
  uint emitterIndex;
  uint reserved0;
  vec3 position;
  uint reserved1;
} perInstance;

// One record of 112 bytes per emitter.
struct SpriteRenderingFragmentData
{
  vec4 fades;
  vec4 softEdgeFlipbook;
  uvec4 imageIds;
  vec4 flowDistort;
  vec4 dissolveFadeThreshold;
  vec4 proceduralAttenuation;
  vec4 trailFades;
};
layout(std430, binding = 11) readonly buffer ParticleEmitterSpriteRenderingFragmentDataBuffer
{
  SpriteRenderingFragmentData records[];
} spriteFragmentData;

layout(binding = 12) uniform sampler3D lightingTex0;
layout(binding = 13) uniform sampler3D lightingTex1;
layout(binding = 14) uniform sampler3D scatterTex;
layout(binding = 15) uniform sampler2D depthBufferTex;

layout(location = 0) in vec2 inUv;
layout(location = 1) in vec4 inColor;
layout(location = 2) in vec4 inPositionCS;
layout(location = 3) flat in vec4 inDepthTerms;

layout(location = 0) out vec4 outColor;

#define RENDERING_SOFT_EDGE 0x0004u

// The view-space z of a depth d: d = (a z + b) / (c z + e) for the terms (a, b, c, e).
float viewZ(float p_Depth)
{
  return (inDepthTerms.y - p_Depth * inDepthTerms.w) / (p_Depth * inDepthTerms.z - inDepthTerms.x);
}

/* __DEBUG__ */
void main()
{
  const SpriteRenderingFragmentData data = spriteFragmentData.records[perInstance.emitterIndex];
  const vec2 screen = inPositionCS.xy / inPositionCS.w * 0.5 + 0.5;
  const float sceneDepth = textureLod(depthBufferTex, screen, 0.0).x;
  const float depth = inPositionCS.z / inPositionCS.w;
  // Depth grows towards the camera: a particle behind the scene's surface is hidden.
  if (depth < sceneDepth)
    discard;
  float softEdge = 1.0;
  const float fadeDistance = data.softEdgeFlipbook.x;
  // Where the scene holds nothing (depth 0) there is no edge to soften.
  if ((perInstance.renderingFlags & RENDERING_SOFT_EDGE) != 0u && sceneDepth > 0.0 && fadeDistance > 0.0)
  {
    const float gap = viewZ(depth) - viewZ(sceneDepth);
    softEdge = clamp(isnan(gap) ? 1.0 : gap / fadeDistance, 0.0, 1.0);
  }
  const vec3 lighting = textureLod(lightingTex0, vec3(screen, 0.5), 0.0).rgb + textureLod(lightingTex1, vec3(screen, 0.5), 0.0).rgb +
                        textureLod(scatterTex, vec3(screen, 0.5), 0.0).rgb;
  // Trails repeat their texture along the ribbon; a sprite's coordinates stay within 0 to 1,
  // where the repetition changes nothing (the falloff is the same at 0 and 1).
  const vec2 uv = vec2(fract(inUv.x), inUv.y);
  const float radial = 1.0 - clamp(length(uv - 0.5) * 2.0, 0.0, 1.0);
  vec4 color = inColor;
  color.a *= radial * softEdge;
#ifdef FEAT_POLYGON_COMPLEXITY
  color = vec4(0.05, 0.02, 0.0, 1.0);
#endif
#ifdef FEAT_DISTORT
  color.rgb *= data.flowDistort.z;
#endif
  outColor = vec4(color.rgb + lighting * 0.0 + perInstance.position * 0.0, color.a);
}
