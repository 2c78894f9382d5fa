#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// The adaptation, one thread. The target luminance is the mean of the bin centres of the reduced
// histogram's row 0 between the fractions adaptationParams0.x and .y of its total (the darkest
// and the brightest texels left out), turned back into luminance through scale and bias and
// limited to [adaptationParams0.z, adaptationParams0.w] (when w > z). The stored luminance moves
// towards it by 1 - exp(-deltaTime * speed), speed adaptationParams1.x when brightening and .y
// when darkening; with history weight 0 (a history reset) or a stored value that is not a
// positive number it takes the target at once. A frame that takes no time leaves it as it is
// (see below). "EyeAdaptation" holds (adapted luminance, exposure = adaptationParams1.z * 0.5 /
// adapted, target, 0); the composite multiplies by the exposure.
//
// PerInstance: adaptationParams0; (history weight, deltaTime, adaptationParams1.x, .y);
// (scale, bias, adaptationParams1.z, 0).

layout(local_size_x = 1, local_size_y = 1, local_size_z = 1) in;

layout(binding = 0) uniform PerInstance
{
  vec4 adaptationParams0;
  vec4 historyDeltaParams;
  vec4 scaleBiasParams;
} perInstance;
layout(binding = 1) uniform sampler2D inputHistogramReducedTexture;
layout(std430, binding = 2) buffer EyeAdaptation
{
  vec4 values;
} eyeAdaptationData;

/* __DEBUG__ */
void main()
{
  const float total = texelFetch(inputHistogramReducedTexture, ivec2(16, 0), 0).r;
  const float low = clamp(perInstance.adaptationParams0.x, 0.0, 1.0) * total;
  const float high = max(clamp(perInstance.adaptationParams0.y, 0.0, 1.0) * total, low);
  float below = 0.0;
  float weight = 0.0;
  float sum = 0.0;
  for (int bin = 0; bin < 16; ++bin)
  {
    const float count = texelFetch(inputHistogramReducedTexture, ivec2(bin, 0), 0).r;
    const float inside = max(min(below + count, high) - max(below, low), 0.0);
    sum += inside * (float(bin) + 0.5) / 16.0;
    weight += inside;
    below += count;
  }
  const float scale = perInstance.scaleBiasParams.x;
  const float position = weight > 0.0 ? sum / weight : 0.5;
  float target = exp2(scale != 0.0 ? (position - perInstance.scaleBiasParams.y) / scale : 0.0);
  if (perInstance.adaptationParams0.w > perInstance.adaptationParams0.z)
    target = clamp(target, max(perInstance.adaptationParams0.z, 1e-4), perInstance.adaptationParams0.w);
  target = max(target, 1e-4);

  const float previous = eyeAdaptationData.values.x;
  const bool history = perInstance.historyDeltaParams.x > 0.0 && !isnan(previous) && !isinf(previous) && previous > 0.0;
  // A frame that takes no time (a probe capture's face, a paused frame) shows something the eye
  // is not looking at: it leaves the adaptation where it was. Without an adaptation yet it leaves
  // none, so that the first frame that takes time starts from what the eye sees.
  if (perInstance.historyDeltaParams.y <= 0.0)
  {
    if (!history)
      eyeAdaptationData.values = vec4(0.0, 0.0, target, 0.0);
    return;
  }
  const float speed = target > previous ? perInstance.historyDeltaParams.z : perInstance.historyDeltaParams.w;
  const float rate = 1.0 - exp(-max(perInstance.historyDeltaParams.y, 0.0) * max(speed, 0.0));
  const float adapted = history ? mix(previous, target, rate) : target;
  eyeAdaptationData.values = vec4(adapted, perInstance.scaleBiasParams.z * 0.5 / adapted, target, 0.0);
}
