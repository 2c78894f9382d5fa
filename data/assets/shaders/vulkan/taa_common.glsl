// The temporal resolve shared by its compute and fragment forms. The including program declares
// sceneSampler, historySampler, motionVectorSampler, a history-data sampler and the "PerInstance"
// block below, then calls resolveTexel.
//
// The history is the previous frame's result, fetched where the motion vectors say the texel was
// (the vectors are this frame's minus last frame's position in normalised device coordinates).
// It is clamped into the box the 3 x 3 neighbourhood of the current image spans in YCoCg, so that
// disoccluded or changed texels cannot drag old colours along, and blended in with a weight that
// falls where the history data reports fast motion.

layout(binding = 4) uniform PerInstance
{
  // w, h, 1 / w, 1 / h of the frame's render size.
  vec4 renderSize;
  // xy: the sub-pixel offset the frame's camera was rendered with; z: 1.0, or 0.0 to discard the
  // history; w: unused.
  vec4 jitterAndHistoryValid;
} perInstance;

const float TAA_HISTORY_WEIGHT = 0.9;

vec3 rgbToYCoCg(vec3 c)
{
  return vec3(0.25 * c.r + 0.5 * c.g + 0.25 * c.b, 0.5 * c.r - 0.5 * c.b, -0.25 * c.r + 0.5 * c.g - 0.25 * c.b);
}

vec3 yCoCgToRgb(vec3 c)
{
  return vec3(c.x + c.y - c.z, c.x + c.z, c.x - c.y - c.z);
}

// Non-finite and negative input never reaches the history: it would stay there for good.
vec3 sanitise(vec3 c)
{
  return (any(isnan(c)) || any(isinf(c))) ? vec3(0.0) : max(c, vec3(0.0));
}

vec4 resolveTexel(ivec2 texel, float historyRejection)
{
  const ivec2 size = ivec2(perInstance.renderSize.xy);
  const vec4 currentTexel = texelFetch(sceneSampler, clamp(texel, ivec2(0), size - 1), 0);
  const vec3 current = sanitise(currentTexel.rgb);
  // The scene's alpha is handed on as it stands: an image nothing lit must stay all zeros.
  const float alpha = (isnan(currentTexel.a) || isinf(currentTexel.a)) ? 0.0 : currentTexel.a;
  vec3 boxMin = rgbToYCoCg(current);
  vec3 boxMax = boxMin;
  for (int y = -1; y <= 1; ++y)
  {
    for (int x = -1; x <= 1; ++x)
    {
      const vec3 neighbour = rgbToYCoCg(sanitise(texelFetch(sceneSampler, clamp(texel + ivec2(x, y), ivec2(0), size - 1), 0).rgb));
      boxMin = min(boxMin, neighbour);
      boxMax = max(boxMax, neighbour);
    }
  }
  const vec2 uv = (vec2(texel) + 0.5) * perInstance.renderSize.zw;
  const vec2 motion = texelFetch(motionVectorSampler, clamp(texel, ivec2(0), size - 1), 0).rg;
  const vec2 previousUv = uv - 0.5 * motion;
  const float rejection = isnan(historyRejection) ? 0.0 : clamp(historyRejection, 0.0, 1.0);
  float weight = TAA_HISTORY_WEIGHT * perInstance.jitterAndHistoryValid.z * mix(1.0, 0.5, rejection);
  // A texel that came from outside the picture, or whose motion is unknown, has no history.
  if (any(isnan(motion)) || any(lessThan(previousUv, vec2(0.0))) || any(greaterThan(previousUv, vec2(1.0))))
    weight = 0.0;
  // The history image keeps the full back-buffer size: a scaled frame reads its top-left part.
  const vec2 historyScale = perInstance.renderSize.xy / vec2(textureSize(historySampler, 0));
  const vec3 history = sanitise(textureLod(historySampler, previousUv * historyScale, 0.0).rgb);
  const vec3 clamped = yCoCgToRgb(clamp(rgbToYCoCg(history), boxMin, boxMax));
  return vec4(mix(current, clamped, weight), alpha);
}
