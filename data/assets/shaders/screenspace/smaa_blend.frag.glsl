#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// The last step of the morphological anti-aliasing: each pixel of the unfiltered frame
// ("colorImage") mixed with its four neighbours by the blending weights ("weightsImage"): its own
// shares of its top and left neighbours, and the shares its bottom and right neighbours give
// it from their top and left edges. Where no weight is set the pixel is copied unchanged. With
// FEAT_COPY_ONLY (the step that runs while the anti-aliasing is off) every pixel is copied. Pixels
// the composite left uncovered (alpha 0) keep what the target was cleared to.

layout(binding = 0) uniform sampler2D colorImage;
#ifndef FEAT_COPY_ONLY
layout(binding = 1) uniform sampler2D weightsImage;
#endif

layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

/* __DEBUG__ */
void main()
{
  const ivec2 size = textureSize(colorImage, 0);
  const ivec2 texel = min(ivec2(gl_FragCoord.xy), size - 1);
  const vec4 color = texelFetch(colorImage, texel, 0);
  if (color.a == 0.0)
    discard;
#ifdef FEAT_COPY_ONLY
  outColor = color;
#else
  const vec4 own = texelFetch(weightsImage, texel, 0);
  const float fromBottom = texel.y + 1 < size.y ? texelFetch(weightsImage, texel + ivec2(0, 1), 0).g : 0.0;
  const float fromRight = texel.x + 1 < size.x ? texelFetch(weightsImage, texel + ivec2(1, 0), 0).a : 0.0;
  const vec4 shares = vec4(own.r, fromBottom, own.b, fromRight);
  const float total = shares.x + shares.y + shares.z + shares.w;
  if (total <= 0.0)
  {
    outColor = color;
    return;
  }
  const float scale = total > 1.0 ? 1.0 / total : 1.0;
  vec3 result = color.rgb * (1.0 - total * scale);
  result += texelFetch(colorImage, max(texel - ivec2(0, 1), ivec2(0)), 0).rgb * shares.x * scale;
  result += texelFetch(colorImage, min(texel + ivec2(0, 1), size - 1), 0).rgb * shares.y * scale;
  result += texelFetch(colorImage, max(texel - ivec2(1, 0), ivec2(0)), 0).rgb * shares.z * scale;
  result += texelFetch(colorImage, min(texel + ivec2(1, 0), size - 1), 0).rgb * shares.w * scale;
  outColor = vec4(result, color.a);
#endif
}
