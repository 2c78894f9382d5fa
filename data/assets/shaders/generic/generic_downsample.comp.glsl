#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// A half-size copy of the input, one output texel per thread: the bilinear sample between the
// four input texels it covers, over the area the dynamic resolution renders ("PerView" x and y
// are the current scale).

layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;

layout(binding = 0) uniform sampler2D inTex;
layout(binding = 1, r11f_g11f_b10f) uniform writeonly image2D outTex;
layout(binding = 2) uniform PerView
{
  vec4 dynamicResolutionParams;
} perView;

/* __DEBUG__ */
void main()
{
  const ivec2 texel = ivec2(gl_GlobalInvocationID.xy);
  const ivec2 size = imageSize(outTex);
  if (any(greaterThanEqual(texel, size)))
    return;
  const vec2 scale = clamp(perView.dynamicResolutionParams.xy, vec2(0.0), vec2(1.0));
  const vec2 uv = (vec2(texel) + 0.5) / vec2(size) * (all(greaterThan(scale, vec2(0.0))) ? scale : vec2(1.0));
  imageStore(outTex, texel, vec4(max(textureLod(inTex, uv, 0.0).rgb, vec3(0.0)), 1.0));
}
