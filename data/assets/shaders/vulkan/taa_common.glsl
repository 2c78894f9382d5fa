// The temporal resolve shared by its compute and fragment forms. The including program declares
// sceneSampler, historySampler, motionVectorSampler, a history-data sampler and the "PerInstance"
// block below, then calls resolveTexel for one texel, or walks a 4 x 4 block row by row with
// taaBlockRow and resolveBlockTexel, which give each texel exactly what resolveTexel gives it.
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

// The view's "DynamicRes" block: the history holds the part of its image that last frame's
// dynamic resolution rendered, which may differ from this frame's.
layout(binding = 6) uniform PerView
{
  vec4 dynamicResolutionParams;
  vec4 previousDynamicResolutionParams;
} perView;

#include "dynamic_resolution.glsl"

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

// The history's contribution to a texel whose neighbourhood box, current colour and motion are
// known.
vec4 blendHistoryMoved(ivec2 texel, vec2 motion, vec3 current, float alpha, vec3 boxMin, vec3 boxMax, float historyRejection)
{
  const vec2 uv = (vec2(texel) + 0.5) * perInstance.renderSize.zw;
  const vec2 previousUv = uv - 0.5 * motion;
  const float rejection = isnan(historyRejection) ? 0.0 : clamp(historyRejection, 0.0, 1.0);
  float weight = TAA_HISTORY_WEIGHT * perInstance.jitterAndHistoryValid.z * mix(1.0, 0.5, rejection);
  // A texel that came from outside the picture, or whose motion is unknown, has no history.
  if (any(isnan(motion)) || any(lessThan(previousUv, vec2(0.0))) || any(greaterThan(previousUv, vec2(1.0))))
    weight = 0.0;
  // The history image keeps the full back-buffer size: a scaled frame reads its top-left part,
  // as large as last frame's render size.
  const vec2 historyScale = previousDynamicResolutionScale(perView.dynamicResolutionParams);
  const vec3 history = sanitise(textureLod(historySampler, previousUv * historyScale, 0.0).rgb);
  const vec3 clamped = yCoCgToRgb(clamp(rgbToYCoCg(history), boxMin, boxMax));
  return vec4(mix(current, clamped, weight), alpha);
}

// The motion vector of a texel of the render size, clamped to its edge.
vec2 motionAt(ivec2 texel)
{
  const ivec2 size = ivec2(perInstance.renderSize.xy);
  return texelFetch(motionVectorSampler, clamp(texel, ivec2(0), size - 1), 0).rg;
}

// The history's contribution to a texel whose neighbourhood box and current colour are known.
vec4 blendHistory(ivec2 texel, vec3 current, float alpha, vec3 boxMin, vec3 boxMax, float historyRejection)
{
  return blendHistoryMoved(texel, motionAt(texel), current, alpha, boxMin, boxMax, historyRejection);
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

// The neighbourhood of one row of a 4 x 4 block whose top-left texel is p_Origin: the six texels
// p_Origin + (-1..4, p_Row) fetched once, the range over the three of them (columns x - 1..x + 1)
// around each of the block's columns x = 0..3, and the block's four texels of the row as they
// stand. Three such rows give each texel of the middle one its box, the minimum and maximum over
// the nine entries resolveTexel takes.
struct TaaBlockRow
{
  vec3 low[4];
  vec3 high[4];
  vec4 texels[4];
};

TaaBlockRow taaBlockRow(ivec2 p_Origin, int p_Row)
{
  const ivec2 last = ivec2(perInstance.renderSize.xy) - 1;
  TaaBlockRow row;
  vec3 c[6];
  for (int column = 0; column < 6; ++column)
  {
    const vec4 value = texelFetch(sceneSampler, clamp(p_Origin + ivec2(column - 1, p_Row), ivec2(0), last), 0);
    if (column >= 1 && column <= 4)
      row.texels[column - 1] = value;
    c[column] = rgbToYCoCg(sanitise(value.rgb));
  }
  // Columns 1, 2 and 3, 4 are shared by two ranges each.
  const vec3 lowLeft = min(c[1], c[2]);
  const vec3 highLeft = max(c[1], c[2]);
  const vec3 lowRight = min(c[3], c[4]);
  const vec3 highRight = max(c[3], c[4]);
  row.low[0] = min(c[0], lowLeft);
  row.high[0] = max(c[0], highLeft);
  row.low[1] = min(lowLeft, c[3]);
  row.high[1] = max(highLeft, c[3]);
  row.low[2] = min(c[2], lowRight);
  row.high[2] = max(c[2], highRight);
  row.low[3] = min(lowRight, c[5]);
  row.high[3] = max(highRight, c[5]);
  return row;
}

// Texel p_Column of the row p_Row whose neighbours above and below are p_Above and p_Below, and
// whose motion is p_Motion: what resolveTexel gives it.
vec4 resolveBlockTexelMoved(ivec2 p_Texel, vec2 p_Motion, int p_Column, TaaBlockRow p_Above, TaaBlockRow p_Row, TaaBlockRow p_Below,
                            float p_Rejection)
{
  const vec3 boxMin = min(min(p_Above.low[p_Column], p_Row.low[p_Column]), p_Below.low[p_Column]);
  const vec3 boxMax = max(max(p_Above.high[p_Column], p_Row.high[p_Column]), p_Below.high[p_Column]);
  const vec4 centre = p_Row.texels[p_Column];
  return blendHistoryMoved(p_Texel, p_Motion, sanitise(centre.rgb), sceneAlpha(centre.a), boxMin, boxMax, p_Rejection);
}

// Texel p_Column of the row p_Row whose neighbours above and below are p_Above and p_Below: what
// resolveTexel gives it.
vec4 resolveBlockTexel(ivec2 p_Texel, int p_Column, TaaBlockRow p_Above, TaaBlockRow p_Row, TaaBlockRow p_Below, float p_Rejection)
{
  return resolveBlockTexelMoved(p_Texel, motionAt(p_Texel), p_Column, p_Above, p_Row, p_Below, p_Rejection);
}
