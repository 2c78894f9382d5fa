#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// One pass of the light streaks: each texel is the sum of four samples of "inputTex" along the
// row, at 0, 1, 2 and 3 steps of params.x (in texture coordinates; negative steps go left),
// weighted by sampleColors. Four passes with steps growing by 4 make a streak of 256 steps.
//
// PerInstance: quarterSize, params (x the step, yzw unused), sampleColors[4].

layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;

layout(binding = 0) uniform PerInstance
{
  vec4 quarterSize;
  vec4 params;
  vec4 sampleColors[4];
} perInstance;
layout(binding = 1) uniform sampler2D inputTex;
layout(binding = 2, r11f_g11f_b10f) uniform writeonly image2D outputTex;

/* __DEBUG__ */
void main()
{
  const ivec2 texel = ivec2(gl_GlobalInvocationID.xy);
  const ivec2 size = imageSize(outputTex);
  if (any(greaterThanEqual(texel, size)))
    return;
  vec3 sum = vec3(0.0);
  // A step of whole texels puts every sample on a texel centre, where the bilinear filter returns
  // that texel alone: the texel is read directly, which costs a CPU device a quarter of the
  // filtered sample. The clamp to the row does what the sampler's clamp to the edge does; a step
  // longer than the row (or not finite) keeps the filtered samples, whose coordinates need no
  // integer range.
  const float stepInTexels = perInstance.params.x * float(size.x);
  const float wholeStep = round(stepInTexels);
  const ivec2 inputSize = textureSize(inputTex, 0);
  if (inputSize == size && abs(stepInTexels - wholeStep) < 1.0 / 256.0 && abs(wholeStep) <= float(size.x))
  {
    const int step = int(wholeStep);
    for (int i = 0; i < 4; ++i)
      sum += texelFetch(inputTex, ivec2(clamp(texel.x + step * i, 0, size.x - 1), texel.y), 0).rgb * perInstance.sampleColors[i].rgb;
  }
  else
  {
    const vec2 uv = (vec2(texel) + 0.5) / vec2(size);
    for (int i = 0; i < 4; ++i)
      sum += textureLod(inputTex, uv + vec2(perInstance.params.x * float(i), 0.0), 0.0).rgb * perInstance.sampleColors[i].rgb;
  }
  imageStore(outputTex, texel, vec4(sum, 1.0));
}
