#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// The scene's composite into "SceneColor": the lit scene ("SceneHDR") blended towards its motion
// blur ("MotionBlurBuffer", by its alpha), with the bloom (mip 0 of "BloomBlur") and the lens
// flares ("Lensflares0") added, times the exposure, through a Reinhard tone map. The exposure is 1, or with
// FEAT_EYE_ADAPTATION the one the eye adaptation keeps in "EyeAdaptationBuffer" (its y).
// The chromatic aberration reads the scene's red and blue from places moved away from and towards
// the picture's centre: "ChromaShiftParameters".x and .w scale their distance from it (1: in place).
// Pixels the G-buffer holds no surface for (albedo alpha 0, as its clear leaves it) and the sky
// did not cover (scene alpha 0, as the lighting leaves them) keep what "SceneColor" was cleared to.
// The scene and its post-processing images fill the part of their images that the dynamic
// resolution gave the frame ("DynamicResolutionParams".xy); the composite brings that part up to
// the whole picture.
layout(binding = 0) uniform PerFrame
{
  vec4 chromaShiftParameters;
  vec4 dynamicResolutionParams;
} perFrame;
layout(binding = 1) uniform sampler2D albedoImage;
layout(binding = 2) uniform sampler2D sceneImage;
layout(binding = 3) uniform sampler2D bloomImage;
layout(binding = 4) uniform sampler2D motionBlurImage;
layout(binding = 5) uniform sampler2D lensflareImage;
#ifdef FEAT_EYE_ADAPTATION
layout(std430, binding = 6) readonly buffer EyeAdaptation
{
  vec4 values;
} eyeAdaptationData;
#endif

layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

#include "dynamic_resolution.glsl"

const float kBloomStrength = 0.5;

/* __DEBUG__ */
void main()
{
  const ivec2 sceneSize = textureSize(sceneImage, 0);
  const vec2 scale = dynamicResolutionScale(perFrame.dynamicResolutionParams);
  const bool scaled = any(lessThan(scale, vec2(1.0)));
  // The place in the picture, and where the scaled images hold it; filtered reads stay half a
  // texel inside the rendered part, whose neighbours are left over from larger frames.
  const vec2 pictureUv = (floor(gl_FragCoord.xy) + 0.5) / vec2(sceneSize);
  const vec2 renderedLimit = (vec2(sceneSize) * scale - 0.5) / vec2(sceneSize);
  const vec2 uv = min(pictureUv * scale, renderedLimit);
  const ivec2 texel = scaled ? min(ivec2(uv * vec2(sceneSize)), sceneSize - 1) : ivec2(gl_FragCoord.xy);
  // Unscaled, the scene is its own texel, as the filter would return it.
  const vec4 sceneTexel = scaled ? textureLod(sceneImage, uv, 0.0) : texelFetch(sceneImage, texel, 0);
  // The G-buffer is asked only where the scene left its alpha at 0: everything lit or sky-covered
  // is drawn whatever the albedo holds.
  if (sceneTexel.a == 0.0 && texelFetch(albedoImage, texel, 0).a == 0.0)
    discard;
  vec3 scene = sceneTexel.rgb;
  // In place (both scales 1) the scene is its own texel, as the filter would return it.
  const float redScale = perFrame.chromaShiftParameters.x;
  const float blueScale = perFrame.chromaShiftParameters.w;
  if (redScale != 1.0)
    scene.r = textureLod(sceneImage, min((vec2(0.5) + (pictureUv - vec2(0.5)) * redScale) * scale, renderedLimit), 0.0).r;
  if (blueScale != 1.0)
    scene.b = textureLod(sceneImage, min((vec2(0.5) + (pictureUv - vec2(0.5)) * blueScale) * scale, renderedLimit), 0.0).b;
  const vec4 motionBlur = textureLod(motionBlurImage, uv, 0.0);
  scene = mix(scene, motionBlur.rgb, clamp(motionBlur.a, 0.0, 1.0));
  scene += textureLod(bloomImage, uv, 0.0).rgb * kBloomStrength;
  scene += textureLod(lensflareImage, uv, 0.0).rgb;
  float exposure = 1.0;
#ifdef FEAT_EYE_ADAPTATION
  const float adapted = eyeAdaptationData.values.y;
  if (!isnan(adapted) && !isinf(adapted) && adapted > 0.0)
    exposure = adapted;
#endif
  scene = max(scene * exposure, vec3(0.0));
  outColor = vec4(scene / (vec3(1.0) + scene), 1.0);
}
