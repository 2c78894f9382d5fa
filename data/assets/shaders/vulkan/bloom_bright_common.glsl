#ifndef BLOOM_BRIGHT_COMMON_GLSL
#define BLOOM_BRIGHT_COMMON_GLSL

// The bloom's bright pass. Each thread covers a 2 x 2 block of the half-size scene ("inputTex"),
// so a group of 8 x 8 threads covers 16 x 16 texels of mip 0 of "BrightImage": the thread writes
// its four texels of mip 0 and their mean into mip 1; the group folds 2 x 2 threads into mip 2
// and 4 x 4 threads into mip 3. With BLOOM_WRITE_LUMINANCE the group also writes the mean log2
// luminance of its 16 x 16 texels into its texel of "LumImage".
//
// Bright part of a colour c with luminance L: c * max(L - threshold, 0) / L, with the luminance
// first limited to bloomParameters0.x (fireflies), scaled by bloomParameters0.y and tinted by
// bloomParameters1.rgb; the threshold is bloomParameters1.w.
//
// PerInstance: halfSize (the size of mip 0), two unused words, bloomParameters0, bloomParameters1.

layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;

layout(binding = 0) uniform PerInstance
{
  uvec2 halfSize;
  uvec2 unused;
  vec4 bloomParameters0;
  vec4 bloomParameters1;
} perInstance;
layout(binding = 1) uniform sampler2D inputTex;
layout(binding = 2, r11f_g11f_b10f) uniform writeonly image2D output0Tex;
layout(binding = 3, r11f_g11f_b10f) uniform writeonly image2D output1Tex;
layout(binding = 4, r11f_g11f_b10f) uniform writeonly image2D output2Tex;
layout(binding = 5, r11f_g11f_b10f) uniform writeonly image2D output3Tex;
#ifdef BLOOM_WRITE_LUMINANCE
layout(binding = 6, r32f) uniform writeonly image2D outputLumTex;
#endif

shared vec3 s_Colors[64];
shared float s_LogLuminance[64];

float luminanceOf(vec3 p_Color)
{
  return dot(p_Color, vec3(0.2126, 0.7152, 0.0722));
}

vec3 brightPart(vec3 p_Color)
{
  const vec3 color = max(p_Color, vec3(0.0));
  const float luminance = luminanceOf(color);
  if (luminance <= 0.0)
    return vec3(0.0);
  const float limited = min(luminance, perInstance.bloomParameters0.x);
  const float bright = max(limited - perInstance.bloomParameters1.w, 0.0) * perInstance.bloomParameters0.y;
  return color * (bright / luminance) * perInstance.bloomParameters1.rgb;
}

void writeLevel(int p_Level, ivec2 p_Texel, vec3 p_Color)
{
  const vec4 value = vec4(p_Color, 1.0);
  if (p_Level == 0 && all(lessThan(p_Texel, imageSize(output0Tex))))
    imageStore(output0Tex, p_Texel, value);
  else if (p_Level == 1 && all(lessThan(p_Texel, imageSize(output1Tex))))
    imageStore(output1Tex, p_Texel, value);
  else if (p_Level == 2 && all(lessThan(p_Texel, imageSize(output2Tex))))
    imageStore(output2Tex, p_Texel, value);
  else if (p_Level == 3 && all(lessThan(p_Texel, imageSize(output3Tex))))
    imageStore(output3Tex, p_Texel, value);
}

void brightPass()
{
  const ivec2 thread = ivec2(gl_GlobalInvocationID.xy);
  const ivec2 size = ivec2(max(perInstance.halfSize, uvec2(1u)));
  const uint local = gl_LocalInvocationIndex;
  vec3 sum = vec3(0.0);
  float logSum = 0.0;
  // Where the scene image has the size of mip 0, every sample falls on a texel centre, where the
  // bilinear filter returns that texel alone: the texel is read directly, which costs a CPU
  // device a quarter of the filtered sample.
  const bool texelForTexel = textureSize(inputTex, 0) == size;
  for (int i = 0; i < 4; ++i)
  {
    const ivec2 texel = thread * 2 + ivec2(i & 1, i >> 1);
    const ivec2 clamped = min(texel, size - 1);
    vec3 scene;
    if (texelForTexel)
      scene = texelFetch(inputTex, clamped, 0).rgb;
    else
      scene = textureLod(inputTex, (vec2(clamped) + 0.5) / vec2(size), 0.0).rgb;
    const vec3 bright = brightPart(scene);
    writeLevel(0, texel, bright);
    sum += bright;
    logSum += log2(max(luminanceOf(max(scene, vec3(0.0))), 1e-5));
  }
  s_Colors[local] = sum * 0.25;
  s_LogLuminance[local] = logSum * 0.25;
  writeLevel(1, thread, sum * 0.25);
  barrier();
  const uvec2 inGroup = gl_LocalInvocationID.xy;
  if (all(equal(inGroup & 1u, uvec2(0u))))
  {
    const uint base = local;
    const vec3 mean = (s_Colors[base] + s_Colors[base + 1u] + s_Colors[base + 8u] + s_Colors[base + 9u]) * 0.25;
    writeLevel(2, thread >> 1, mean);
  }
  barrier();
  if (all(equal(inGroup & 3u, uvec2(0u))))
  {
    vec3 mean = vec3(0.0);
    for (uint y = 0u; y < 4u; ++y)
      for (uint x = 0u; x < 4u; ++x)
        mean += s_Colors[local + y * 8u + x];
    writeLevel(3, thread >> 2, mean / 16.0);
  }
#ifdef BLOOM_WRITE_LUMINANCE
  if (local == 0u)
  {
    float logMean = 0.0;
    for (uint i = 0u; i < 64u; ++i)
      logMean += s_LogLuminance[i];
    const ivec2 tile = ivec2(gl_WorkGroupID.xy);
    if (all(lessThan(tile, imageSize(outputLumTex))))
      imageStore(outputLumTex, tile, vec4(logMean / 64.0));
  }
#endif
}

#endif
