#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// The luminance histogram: each group of 16 x 16 threads bins the 64 x 32 texels of its block of
// "inputScene" (over the area the dynamic resolution renders, "PerView" xy the scale) and writes
// one row of "outputHistogramTexture": columns 0 to 15 the texel counts of 16 equal bins of log2
// luminance, column 16 their total (all in the red channel). A texel's bin is
// floor(16 * clamp(log2(L) * scale + bias, 0, 1)), the last bin taking the top of the range.
//
// PerInstance: (groups x, groups y, 0, 0), (0, 0, scale, bias), (2 hx, 2 hy, hx, hy) with hx x hy
// the size of the half-size scene.

layout(local_size_x = 16, local_size_y = 16, local_size_z = 1) in;

layout(binding = 0) uniform PerInstance
{
  uvec4 groups;
  vec4 scaleBias;
  uvec4 sizes;
} perInstance;
layout(binding = 1) uniform PerView
{
  vec4 dynamicResolutionParams;
} perView;
layout(binding = 2) uniform sampler2D inputScene;
layout(binding = 3, rgba32f) uniform writeonly image2D outputHistogramTexture;

shared uint s_Bins[16];

/* __DEBUG__ */
void main()
{
  const uint thread = gl_LocalInvocationIndex;
  if (thread < 16u)
    s_Bins[thread] = 0u;
  barrier();
  const uvec2 size = max(perInstance.sizes.zw, uvec2(1u));
  const vec2 scale = clamp(perView.dynamicResolutionParams.xy, vec2(0.0), vec2(1.0));
  const vec2 area = all(greaterThan(scale, vec2(0.0))) ? scale : vec2(1.0);
  const uvec2 origin = gl_WorkGroupID.xy * uvec2(64u, 32u);
  for (uint i = 0u; i < 8u; ++i)
  {
    const uvec2 texel = origin + gl_LocalInvocationID.xy * uvec2(4u, 2u) + uvec2(i & 3u, i >> 2u);
    if (any(greaterThanEqual(texel, size)))
      continue;
    const vec2 uv = (vec2(texel) + 0.5) / vec2(size) * area;
    const vec3 color = max(textureLod(inputScene, uv, 0.0).rgb, vec3(0.0));
    const float luminance = max(dot(color, vec3(0.2126, 0.7152, 0.0722)), 1e-6);
    const float position = clamp(log2(luminance) * perInstance.scaleBias.z + perInstance.scaleBias.w, 0.0, 1.0);
    atomicAdd(s_Bins[min(uint(position * 16.0), 15u)], 1u);
  }
  barrier();
  const uint row = gl_WorkGroupID.y * perInstance.groups.x + gl_WorkGroupID.x;
  if (thread < 17u && int(row) < imageSize(outputHistogramTexture).y)
  {
    uint value = 0u;
    if (thread < 16u)
      value = s_Bins[thread];
    else
      for (uint bin = 0u; bin < 16u; ++bin)
        value += s_Bins[bin];
    imageStore(outputHistogramTexture, ivec2(thread, row), vec4(float(value), 0.0, 0.0, 0.0));
  }
}
