#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// The lens flares' bright pass into the quarter-size "outputTex": the scene ("sceneTex") plus
// the bloom ("bloomTex", weight params.z), its luminance above params.x kept, times params.y.
//
// PerInstance: quarterSize (width, height, 1 / width, 1 / height), params ("LensflareParams0").

layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;

layout(binding = 0) uniform PerInstance
{
  vec4 quarterSize;
  vec4 params;
} perInstance;
layout(binding = 1) uniform sampler2D sceneTex;
layout(binding = 2) uniform sampler2D bloomTex;
layout(binding = 3, r11f_g11f_b10f) uniform writeonly image2D outputTex;

/* __DEBUG__ */
void main()
{
  const ivec2 texel = ivec2(gl_GlobalInvocationID.xy);
  const ivec2 size = imageSize(outputTex);
  if (any(greaterThanEqual(texel, size)))
    return;
  const vec2 uv = (vec2(texel) + 0.5) / vec2(size);
  const vec3 color = max(textureLod(sceneTex, uv, 0.0).rgb + textureLod(bloomTex, uv, 0.0).rgb * perInstance.params.z, vec3(0.0));
  const float luminance = dot(color, vec3(0.2126, 0.7152, 0.0722));
  const float bright = luminance > 0.0 ? max(luminance - perInstance.params.x, 0.0) / luminance : 0.0;
  imageStore(outputTex, texel, vec4(color * bright * perInstance.params.y, 1.0));
}
