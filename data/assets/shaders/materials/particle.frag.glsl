#version 450
#extension GL_GOOGLE_include_directive : require
#extension GL_EXT_nonuniform_qualifier : require
/* __PREPROCESSOR DEFINES__ */

// The particle's colour faded by its age and, with the SoftEdge rendering flag, softened where it
// nears the scene behind it: it fades out over the last SoftEdgeFadeDistance (view-space units)
// before the surface; a particle behind the surface is hidden. A textured sprite (FEAT_TEXTURED)
// takes its colour and its shape from its texture, in the flipbook frame that its age reaches at
// FlipbookFramerate; an untextured one is a soft disc. Particles fade in beyond FadeNearDistance
// and out beyond FadeFarDistance from the camera; trails fade along the ribbon by their
// TrailFade values; with the Dissolve rendering flag the dissolve texture wears the sprite away
// over its life. Unless it is Emissive, the light that the Volumetrics pass finds arriving
// where the particle is lights it; the fog between the camera and the particle dims it and adds
// its scattered light. Distortion (unlit and unfogged) and polygon complexity are variants.
#include "global_resources.glsl"
#include "volumetrics_common.glsl"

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
layout(location = 4) flat in vec2 inAge;
layout(location = 5) in float inTrailDistance;

layout(location = 0) out vec4 outColor;

// The frame's values that the particles read: the depth mapping of the volumetric volumes, and
// the share of the depth image the scene is rendered into, which every variant tests against.
layout(binding = 16) uniform PerFrame
{
  vec4 volumetricsParameters2;
  // xy: the share of the full-size depth image the scene is rendered into.
  vec4 dynamicResolutionParams;
} perFrame;
#include "dynamic_resolution.glsl"

#define RENDERING_EMISSIVE 0x0002u
#define RENDERING_SOFT_EDGE 0x0004u
#define RENDERING_DISSOLVE 0x0080u
#define RENDERING_TRAIL 0x0200u

// The view-space z of a depth d: d = (a z + b) / (c z + e) for the terms (a, b, c, e).
float viewZ(float p_Depth)
{
  return (inDepthTerms.y - p_Depth * inDepthTerms.w) / (p_Depth * inDepthTerms.z - inDepthTerms.x);
}

// The share kept at a distance p_Distance of a fade in from p_Fades.x over p_Fades.y and out
// from p_Fades.z over p_Fades.w: the camera's FadeNear and FadeFar values, by the particle's depth
// in front of the camera, and a trail's TrailFadeStart and TrailFadeEnd values, by the distance
// from the particle back along its ribbon. An interval of 0 or below cuts sharply at its
// distance; a distance and interval of 0 fade nothing in, or nothing out.
float fadeBetween(vec4 p_Fades, float p_Distance)
{
  float kept = 1.0;
  if (p_Fades.y > 0.0)
    kept *= clamp((p_Distance - p_Fades.x) / p_Fades.y, 0.0, 1.0);
  else if (p_Fades.x > 0.0)
    kept *= p_Distance >= p_Fades.x ? 1.0 : 0.0;
  if (p_Fades.w > 0.0)
    kept *= 1.0 - clamp((p_Distance - p_Fades.z) / p_Fades.w, 0.0, 1.0);
  else if (p_Fades.z > 0.0)
    kept *= p_Distance <= p_Fades.z ? 1.0 : 0.0;
  return isnan(kept) ? 1.0 : kept;
}

// The sprite texture's coordinates in the flipbook frame that the particle's age reaches: frames
// run left to right, then top to bottom, and start again after the last one.
vec2 flipbookUv(vec2 p_Uv, uvec3 p_Flipbook)
{
  const uvec2 images = max(p_Flipbook.xy, uvec2(1u));
  const float seconds = isnan(inAge.x) ? 0.0 : max(inAge.x, 0.0);
  const uint frame = uint(seconds * float(p_Flipbook.z)) % (images.x * images.y);
  return (vec2(frame % images.x, frame / images.x) + clamp(p_Uv, 0.0, 1.0)) / vec2(images);
}

/* __DEBUG__ */
void main()
{
  // The scene's depth under the fragment: the depth image keeps the full size while the dynamic
  // resolution renders into a part of it.
  const vec2 screen = inPositionCS.xy / inPositionCS.w * 0.5 + 0.5;
  const vec2 depthScale = dynamicResolutionScale(perFrame.dynamicResolutionParams);
  const float sceneDepth = textureLod(depthBufferTex, screen * depthScale, 0.0).x;
  const float depth = inPositionCS.z / inPositionCS.w;
  // Depth grows towards the camera: a particle behind the scene's surface is hidden.
  if (depth < sceneDepth)
    discard;
  // The emitter's record is read field by field where it is needed: a CPU device loads every
  // word of a storage buffer per texel.
  const uint emitter = perInstance.emitterIndex;
  float softEdge = 1.0;
  // Where the scene holds nothing (depth 0) there is no edge to soften.
  if ((perInstance.renderingFlags & RENDERING_SOFT_EDGE) != 0u && sceneDepth > 0.0)
  {
    const float fadeDistance = spriteFragmentData.records[emitter].softEdgeFlipbook.x;
    if (fadeDistance > 0.0)
    {
      const float gap = viewZ(depth) - viewZ(sceneDepth);
      softEdge = clamp(isnan(gap) ? 1.0 : gap / fadeDistance, 0.0, 1.0);
    }
  }
  // Trails repeat their texture along the ribbon; a sprite's coordinates stay within 0 to 1,
  // where the repetition changes nothing.
  const vec2 uv = vec2(fract(inUv.x), inUv.y);
  vec4 color = inColor;
#ifdef FEAT_TEXTURED
  const uvec3 flipbook = floatBitsToUint(spriteFragmentData.records[emitter].softEdgeFlipbook.yzw);
  color *= sampleGlobalImage(spriteFragmentData.records[emitter].imageIds.x, flipbookUv(uv, flipbook));
#else
  color.a *= 1.0 - clamp(length(uv - 0.5) * 2.0, 0.0, 1.0);
#endif
  color.a *= softEdge;
  if ((perInstance.renderingFlags & RENDERING_DISSOLVE) != 0u)
  {
    // Dissolving: a texel stays while the dissolve texture's red there is above the particle's
    // share of its life, and fades out over the last DissolveFadeThreshold (x) before it.
    const float value = sampleGlobalImage(spriteFragmentData.records[emitter].imageIds.y, uv).r;
    const float share = isnan(inAge.y) ? 0.0 : inAge.y;
    color.a *= clamp((value - share) / max(spriteFragmentData.records[emitter].dissolveFadeThreshold.x, 1e-3), 0.0, 1.0);
  }
  color.a *= fadeBetween(spriteFragmentData.records[emitter].fades, -viewZ(depth));
  if ((perInstance.renderingFlags & RENDERING_TRAIL) != 0u)
    color.a *= fadeBetween(spriteFragmentData.records[emitter].trailFades, inTrailDistance);
#if !defined(FEAT_POLYGON_COMPLEXITY)
  // Every sprite pass blends "AlphaBlend", which hands the source alpha to the target: a texel
  // whose alpha comes out 0 would leave the scene's alpha at 0 there, and where the sky lies
  // behind the sprite (no G-buffer surface) the composite then takes the pixel for one nothing
  // covered and shows the clear colour in the sprite's transparent corners. Such a texel writes
  // nothing, so the target keeps its colour and its alpha, and skips the volume reads. The
  // textures are read above, where every texel of a quad runs (their level comes from the
  // neighbouring texels); what follows needs no derivatives.
  if (color.a == 0.0)
    discard;
#endif
#if defined(FEAT_POLYGON_COMPLEXITY)
  color = vec4(0.05, 0.02, 0.0, 1.0);
#elif defined(FEAT_DISTORT)
  // Distortion shows the scene behind it bent, not a surface of its own: neither lit nor fogged.
  color.rgb *= spriteFragmentData.records[emitter].flowDistort.z;
#else
  // The volumes' cell at the particle: across the screen, and along the view depth by the
  // volumes' depth mapping. The lighting volume holds the light arriving there weighted by the
  // phase towards the camera; over the whole sphere of directions (4 pi) it lights the sprite as
  // it lights the fog around it. The pass's two lighting volumes take turns; the result index
  // names this frame's.
  const float viewDepth = max(-viewZ(depth), 0.0);
  const float volumeDepth = volumetricsDepthCoordinate(viewDepth, perFrame.volumetricsParameters2);
  if ((perInstance.renderingFlags & RENDERING_EMISSIVE) == 0u)
  {
    const vec3 cell = vec3(screen, volumeDepth);
    const vec3 arriving = perInstance.volumetricsResultIndex == 0u ? textureLod(lightingTex0, cell, 0.0).rgb
                                                                    : textureLod(lightingTex1, cell, 0.0).rgb;
    color.rgb *= max(arriving, vec3(0.0)) * (4.0 * 3.14159265);
  }
  // The scatter volume's slice that ends at the particle's depth.
  const float slices = float(textureSize(scatterTex, 0).z);
  const vec4 scatter = textureLod(scatterTex, vec3(screen, max(volumeDepth * slices - 0.5, 0.5) / slices), 0.0);
  color.rgb = color.rgb * clamp(scatter.a, 0.0, 1.0) + max(scatter.rgb, vec3(0.0));
#endif
  outColor = color;
}
