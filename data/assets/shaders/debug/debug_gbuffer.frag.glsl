#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// The debug views' picture of the G-buffer and the lit scene, over "SceneColor" after the
// composite. "DebugViewMode".x names the view (the numbers of the debug views window). Pixels
// without a surface (albedo alpha 0) keep the composite, except in the scene-wide views. The
// G-buffer holds albedo with occlusion in alpha, the world normal with roughness in w, the screen
// motion and the emissive colour with the metalness in alpha. The polygon complexity view draws
// its own picture, so this pass leaves it the composite. The ambient occlusion view shows what the
// screen-space occlusion left for the lighting: white unoccluded, darker where occluded. In the
// dynamic objects view the mesh instances' program marks its pixels through the metalness channel
// (above 1): they show orange, shaded by their albedo's luminance, everything else grey. The
// images it reads hold the frame in the part the dynamic resolution gave it; the view shows that
// part over the whole picture.
layout(binding = 0) uniform PerFrame
{
  ivec4 debugViewMode;
  // xy: the share of the G-buffer and the lit scene the frame was rendered into.
  vec4 dynamicResolutionParams;
} perFrame;

layout(binding = 1) uniform sampler2D albedoImage;
layout(binding = 2) uniform sampler2D normalsImage;
layout(binding = 3) uniform sampler2D motionVectorsImage;
layout(binding = 4) uniform sampler2D sceneImage;
layout(binding = 5) uniform sampler2D emissiveImage;
layout(binding = 6) uniform sampler2D ambientOcclusionImage;

layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

#include "dynamic_resolution.glsl"

float luminance(vec3 p_Color)
{
  return dot(p_Color, vec3(0.2126, 0.7152, 0.0722));
}

vec3 heatmap(float p_Value)
{
  const float t = clamp(p_Value, 0.0, 1.0);
  return clamp(vec3(1.5 - abs(4.0 * t - 3.0), 1.5 - abs(4.0 * t - 2.0), 1.5 - abs(4.0 * t - 1.0)), 0.0, 1.0);
}

/* __DEBUG__ */
void main()
{
  const int view = perFrame.debugViewMode.x;
  // The view covers the whole picture; the images it shows hold the frame in their scaled part.
  const vec2 scale = dynamicResolutionScale(perFrame.dynamicResolutionParams);
  const ivec2 texel = scaledTexel(ivec2(gl_FragCoord.xy), scale);
  const vec4 albedo = texelFetch(albedoImage, texel, 0);
  const vec4 normals = texelFetch(normalsImage, texel, 0);
  const vec3 scene = texelFetch(sceneImage, texel, 0).rgb;
  const bool surface = albedo.a > 0.0;
  const bool sceneWide = (view >= 12 && view <= 17) || view == 18;
  if (view <= 0 || view == 19 || (!surface && !sceneWide))
    discard;

  vec3 color = albedo.rgb;
  if (view == 2 || view == 3)
    color = normalize(normals.xyz) * 0.5 + 0.5;
  else if (view == 4)
    color = vec3(texelFetch(emissiveImage, texel, 0).a);
  else if (view == 11)
  {
    // Metalness is 0 or 1 for real surfaces: values between 0.1 and 0.9 are marked red.
    const float metalness = texelFetch(emissiveImage, texel, 0).a;
    color = metalness > 0.1 && metalness < 0.9 ? vec3(1.0, 0.0, 0.0) : vec3(metalness);
  }
  else if (view == 5)
    color = vec3(albedo.a);
  else if (view == 6)
    color = vec3(normals.w);
  else if (view == 18)
    color = vec3(texture(ambientOcclusionImage, inUv * scale).r);
  else if (view == 8)
    color = vec3(abs(texelFetch(motionVectorsImage, texel, 0).xy) * 10.0, 0.0);
  else if (view == 9)
  {
    // Plausible albedo lies between 0.04 and 0.9 luminance: red below, blue above.
    const float value = luminance(albedo.rgb);
    color = value < 0.04 ? vec3(1.0, 0.0, 0.0) : value > 0.9 ? vec3(0.0, 0.0, 1.0) : vec3(value);
  }
  else if (view == 10)
  {
    const float high = max(albedo.r, max(albedo.g, albedo.b));
    const float low = min(albedo.r, min(albedo.g, albedo.b));
    const float saturation = high > 0.0 ? (high - low) / high : 0.0;
    color = saturation > 0.8 ? vec3(1.0, 0.0, 1.0) : vec3(luminance(albedo.rgb));
  }
  else if (view == 12)
    color = any(greaterThanEqual(scene / (vec3(1.0) + scene), vec3(0.999))) ? vec3(1.0, 0.0, 0.0) : vec3(luminance(scene / (vec3(1.0) + scene)));
  else if (view == 13)
    color = heatmap(log2(1.0 + luminance(scene)) / 4.0);
  else if (view >= 14 && view <= 16)
  {
    const float threshold = view == 14 ? 1.0 : view == 15 ? 2.0 : 10.0;
    color = luminance(scene) > threshold ? vec3(1.0, 0.0, 1.0) : vec3(luminance(scene / (vec3(1.0) + scene)));
  }
  else if (view == 20)
  {
    const float shade = luminance(albedo.rgb);
    color = texelFetch(emissiveImage, texel, 0).a > 1.5 ? vec3(1.0, 0.5, 0.1) * (0.4 + 0.6 * shade) : vec3(shade);
  }
  else if (view == 17)
  {
    // The left half before the post-processing (the lit scene tone-mapped), the right half after.
    if (inUv.x >= 0.5)
      discard;
    color = scene / (vec3(1.0) + scene);
  }
  outColor = vec4(color, 1.0);
}
