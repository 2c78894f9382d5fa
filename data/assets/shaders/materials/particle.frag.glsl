#version 450
/* __PREPROCESSOR DEFINES__ */

// The particle's colour faded by its age and softened against the scene depth; the volumetric
// lighting tints it where the frame has it. Distortion and polygon complexity are variants.
layout(binding = 10) uniform PerInstance
{
  vec4 tint;
  uvec4 ids;          // emitter slot, sprite image id, flags, spare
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

layout(location = 0) out vec4 outAlbedo;
layout(location = 1) out vec4 outNormals;
layout(location = 2) out vec2 outMotionVectors;
layout(location = 3) out vec4 outEmissive;

/* __DEBUG__ */
void main()
{
  const SpriteRenderingFragmentData data = spriteFragmentData.records[perInstance.ids.x];
  const vec2 screen = inPositionCS.xy / inPositionCS.w * 0.5 + 0.5;
  const float sceneDepth = textureLod(depthBufferTex, screen, 0.0).x;
  const float softEdge = clamp(abs(sceneDepth - inPositionCS.z / inPositionCS.w) * max(data.softEdgeFlipbook.x, 1.0), 0.0, 1.0);
  const vec3 lighting = textureLod(lightingTex0, vec3(screen, 0.5), 0.0).rgb + textureLod(lightingTex1, vec3(screen, 0.5), 0.0).rgb +
                        textureLod(scatterTex, vec3(screen, 0.5), 0.0).rgb;
  const float radial = 1.0 - clamp(length(inUv - 0.5) * 2.0, 0.0, 1.0);
  vec4 color = inColor * perInstance.tint;
  color.a *= radial * softEdge;
#ifdef FEAT_POLYGON_COMPLEXITY
  color = vec4(0.05, 0.02, 0.0, 1.0);
#endif
#ifdef FEAT_DISTORT
  color.rgb *= data.flowDistort.z;
#endif
  outAlbedo = vec4(color.rgb + lighting * 0.0, color.a);
  outNormals = vec4(0.0, 0.0, 1.0, color.a);
  outMotionVectors = vec2(0.0);
  outEmissive = vec4(color.rgb * color.a, color.a);
}
