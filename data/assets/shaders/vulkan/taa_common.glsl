// The temporal resolve shared by its compute and fragment forms. The including program declares
// sceneSampler, historySampler, motionVectorSampler, a history-data sampler and the "PerInstance"
// block below, then calls resolveTexel for one texel or resolveQuad for a 2 x 2 quad, which gives
// each texel exactly what resolveTexel gives it.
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

// The history's contribution to a texel whose neighbourhood box and current colour are known.
vec4 blendHistory(ivec2 texel, vec3 current, float alpha, vec3 boxMin, vec3 boxMax, float historyRejection)
{
  const ivec2 size = ivec2(perInstance.renderSize.xy);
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

// The scene's alpha is handed on as it stands: an image nothing lit must stay all zeros.
float sceneAlpha(float a)
{
  return (isnan(a) || isinf(a)) ? 0.0 : a;
}

vec4 resolveTexel(ivec2 texel, float historyRejection)
{
  const ivec2 size = ivec2(perInstance.renderSize.xy);
  const vec4 currentTexel = texelFetch(sceneSampler, clamp(texel, ivec2(0), size - 1), 0);
  const vec3 current = sanitise(currentTexel.rgb);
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
  return blendHistory(texel, current, sceneAlpha(currentTexel.a), boxMin, boxMax, historyRejection);
}

// The quad whose top-left texel is p_Origin; result [i] is texel p_Origin + (i & 1, i >> 1). The
// four 3 x 3 neighbourhoods share one 4 x 4 block of the scene, fetched once: each box is the
// minimum and maximum over its nine entries of that block, as resolveTexel takes them.
void resolveQuad(ivec2 p_Origin, vec4 p_Rejection, out vec4 p_Result[4])
{
  const ivec2 last = ivec2(perInstance.renderSize.xy) - 1;
  // Per row of the block, the range over the columns of texel x = 0 (0..2) and x = 1 (1..3).
  vec3 rowMin[8];
  vec3 rowMax[8];
  vec4 centre[4];
  for (int row = 0; row < 4; ++row)
  {
    vec3 c[4];
    for (int column = 0; column < 4; ++column)
    {
      const vec4 value = texelFetch(sceneSampler, clamp(p_Origin + ivec2(column - 1, row - 1), ivec2(0), last), 0);
      if ((row == 1 || row == 2) && (column == 1 || column == 2))
        centre[(row - 1) * 2 + (column - 1)] = value;
      c[column] = rgbToYCoCg(sanitise(value.rgb));
    }
    const vec3 middleMin = min(c[1], c[2]);
    const vec3 middleMax = max(c[1], c[2]);
    rowMin[row * 2] = min(c[0], middleMin);
    rowMax[row * 2] = max(c[0], middleMax);
    rowMin[row * 2 + 1] = min(middleMin, c[3]);
    rowMax[row * 2 + 1] = max(middleMax, c[3]);
  }
  for (int i = 0; i < 4; ++i)
  {
    const int x = i & 1;
    const int y = i >> 1;
    const vec3 boxMin = min(min(rowMin[y * 2 + x], rowMin[(y + 1) * 2 + x]), rowMin[(y + 2) * 2 + x]);
    const vec3 boxMax = max(max(rowMax[y * 2 + x], rowMax[(y + 1) * 2 + x]), rowMax[(y + 2) * 2 + x]);
    p_Result[i] = blendHistory(p_Origin + ivec2(x, y), sanitise(centre[i].rgb), sceneAlpha(centre[i].a), boxMin, boxMax, p_Rejection[i]);
  }
}
