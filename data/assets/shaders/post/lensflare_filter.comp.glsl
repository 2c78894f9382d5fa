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

// The texel of the row at p_X, clamped to the row as the sampler's clamp to the edge does.
vec3 rowTexel(int p_X, int p_Y, int p_Width)
{
  return texelFetch(inputTex, ivec2(clamp(p_X, 0, p_Width - 1), p_Y), 0).rgb;
}

// Four texels of the row p_Spacing apart from p_First, each the sum of its samples p_Direction
// whole steps of p_Spacing texels apart: their samples fall on the seven texels p_First +
// (p_Offset..p_Offset + 6) * p_Spacing, each read once. The sums add the samples in the order a
// texel of its own adds them, so every texel comes out as it would alone.
void streakRun(int p_First, int p_Y, int p_Width, int p_Spacing, const int p_Direction, const int p_Offset)
{
  vec3 window[7];
  for (int m = 0; m < 7; ++m)
    window[m] = rowTexel(p_First + (m + p_Offset) * p_Spacing, p_Y, p_Width);
  for (int k = 0; k < 4; ++k)
  {
    const int x = p_First + k * p_Spacing;
    if (x >= p_Width)
      break;
    vec3 sum = vec3(0.0);
    for (int i = 0; i < 4; ++i)
      sum += window[k + i * p_Direction - p_Offset] * perInstance.sampleColors[i].rgb;
    imageStore(outputTex, ivec2(x, p_Y), vec4(sum, 1.0));
  }
}

/* __DEBUG__ */
void main()
{
  const ivec2 size = imageSize(outputTex);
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
    // Neighbouring texels of one streak share three of their four samples: an invocation takes
    // four texels one step apart. The row splits into tiles of four steps, whose invocation r
    // takes the texels r, r + step, r + 2 step and r + 3 step of the tile; the invocations left
    // over at the row's end have no texel.
    const int y = int(gl_GlobalInvocationID.y);
    const int step = int(wholeStep);
    const int spacing = max(abs(step), 1);
    const int invocation = int(gl_GlobalInvocationID.x);
    const int first = (invocation / spacing) * 4 * spacing + invocation % spacing;
    if (y >= size.y || first >= size.x)
      return;
    if (step > 0)
      streakRun(first, y, size.x, spacing, 1, 0);
    else if (step < 0)
      streakRun(first, y, size.x, spacing, -1, -3);
    else
      streakRun(first, y, size.x, spacing, 0, 0);
    return;
  }
  const ivec2 texel = ivec2(gl_GlobalInvocationID.xy);
  if (any(greaterThanEqual(texel, size)))
    return;
  vec3 sum = vec3(0.0);
  const vec2 uv = (vec2(texel) + 0.5) / vec2(size);
  for (int i = 0; i < 4; ++i)
    sum += textureLod(inputTex, uv + vec2(perInstance.params.x * float(i), 0.0), 0.0).rgb * perInstance.sampleColors[i].rgb;
  imageStore(outputTex, texel, vec4(sum, 1.0));
}
