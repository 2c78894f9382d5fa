#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// The screen's diffuse irradiance, one thread per pixel of the covered size: from the irradiance
// grid, trilinearly between the cells around the pixel that hold a record, where a grid is
// loaded; otherwise (and between cells without records) a constant ambient of the sun's colour,
// brighter for normals facing up. Pixels without a surface (depth 0, the clear of the reversed
// depth) get zero.

#define LIGHTING_PER_VIEW_BINDING 3
#include "lighting_uniforms.glsl"

layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;

layout(binding = 0) uniform sampler2D depthBufferTex;
layout(binding = 1) uniform sampler2D normalsTex;
layout(binding = 2) uniform PerInstance
{
  // The covered size in pixels (x, y).
  vec4 coveredSize;
} perInstance;
// 48-byte cell records in Morton order of the cell coordinates: seven RGBA8 direction words of
// the spherical-harmonics groups, the probe's offset word (0: no record), then seven half-float
// group lengths.
layout(std430, binding = 4) readonly buffer irradianceGridBuffer { uint words[]; } irradianceGrid;
layout(binding = 5) uniform sampler2D depthBufferHalfTex;
layout(binding = 6) uniform sampler2D depthBufferQuarterTex;
layout(binding = 7, r11f_g11f_b10f) uniform writeonly image2D outputTex;

// A share of the sun's light that stands for the sky when there is no grid.
const float kAmbientShare = 0.03;

const uint kRecordWords = 12u;

// Each coordinate's ten bits spread to every third bit.
uint spreadBits(uint value)
{
  uint bits = value & 0x3FFu;
  bits = (bits | (bits << 16u)) & 0x030000FFu;
  bits = (bits | (bits << 8u)) & 0x0300F00Fu;
  bits = (bits | (bits << 4u)) & 0x030C30C3u;
  bits = (bits | (bits << 2u)) & 0x09249249u;
  return bits;
}

uint mortonIndex(uvec3 cell)
{
  return spreadBits(cell.x) | (spreadBits(cell.y) << 1u) | (spreadBits(cell.z) << 2u);
}

// Group g of the 27 floats: the direction bytes mapped back to [-1, 1], times the length.
vec4 shGroup(uint base, uint group, float groupLength)
{
  return (unpackUnorm4x8(irradianceGrid.words[base + group]) * 2.0 - 1.0) * groupLength;
}

// Irradiance over pi of the cell's nine radiance coefficients per channel for the normal; false
// when the cell holds no record.
bool cellIrradiance(uvec3 cell, vec3 normal, out vec3 irradiance)
{
  irradiance = vec3(0.0);
  const uint base = mortonIndex(cell) * kRecordWords;
  if (base + kRecordWords > uint(irradianceGrid.words.length()) || irradianceGrid.words[base + 7u] == 0u)
    return false;
  // The 27 floats are the nine coefficients' colours in order, four to a group.
  const vec2 lengths01 = unpackHalf2x16(irradianceGrid.words[base + 8u]);
  const vec2 lengths23 = unpackHalf2x16(irradianceGrid.words[base + 9u]);
  const vec2 lengths45 = unpackHalf2x16(irradianceGrid.words[base + 10u]);
  const vec2 lengths6 = unpackHalf2x16(irradianceGrid.words[base + 11u]);
  const vec4 g0 = shGroup(base, 0u, lengths01.x);
  const vec4 g1 = shGroup(base, 1u, lengths01.y);
  const vec4 g2 = shGroup(base, 2u, lengths23.x);
  const vec4 g3 = shGroup(base, 3u, lengths23.y);
  const vec4 g4 = shGroup(base, 4u, lengths45.x);
  const vec4 g5 = shGroup(base, 5u, lengths45.y);
  const vec4 g6 = shGroup(base, 6u, lengths6.x);
  const vec3 n = normal;
  // The basis at the normal times the cosine lobe's bands, divided by pi.
  irradiance += g0.xyz * (0.282095 * 1.0);
  irradiance += vec3(g0.w, g1.xy) * ((0.488603 * n.y) * 0.666667);
  irradiance += vec3(g1.zw, g2.x) * ((0.488603 * n.z) * 0.666667);
  irradiance += g2.yzw * ((0.488603 * n.x) * 0.666667);
  irradiance += g3.xyz * ((1.092548 * n.x * n.y) * 0.25);
  irradiance += vec3(g3.w, g4.xy) * ((1.092548 * n.y * n.z) * 0.25);
  irradiance += vec3(g4.zw, g5.x) * ((0.946176 * n.z * n.z - 0.315392) * 0.25);
  irradiance += g5.yzw * ((1.092548 * n.x * n.z) * 0.25);
  irradiance += g6.xyz * ((0.546274 * (n.x * n.x - n.y * n.y)) * 0.25);
  irradiance = max(irradiance, vec3(0.0));
  return true;
}

// Trilinear between the eight cells around the position, over the cells that hold a record;
// false when none does.
bool gridIrradiance(vec3 position, vec3 normal, out vec3 irradiance)
{
  irradiance = vec3(0.0);
  const uvec3 resolution = min(perView.irradianceGridResolution.xyz, uvec3(64u));
  const vec3 cellHalfSize = max(perView.irradianceGridHalfExtents.xyz / vec3(resolution), vec3(1e-3));
  const vec3 halfResolution = vec3((ivec3(resolution) - 1) / 2);
  const vec3 cell = clamp((position - perView.irradianceGridWorldPosition.xyz) / (2.0 * cellHalfSize) + halfResolution,
                          vec3(0.0), vec3(resolution - 1u));
  const uvec3 base = uvec3(floor(cell));
  const vec3 f = cell - vec3(base);
  float total = 0.0;
  for (uint corner = 0u; corner < 8u; ++corner)
  {
    const uvec3 offset = uvec3(corner & 1u, (corner >> 1u) & 1u, (corner >> 2u) & 1u);
    const vec3 w = mix(1.0 - f, f, vec3(offset));
    const float weight = w.x * w.y * w.z;
    vec3 value;
    if (weight > 0.0 && cellIrradiance(min(base + offset, resolution - 1u), normal, value))
    {
      irradiance += value * weight;
      total += weight;
    }
  }
  if (total <= 0.0)
    return false;
  irradiance /= total;
  return true;
}

/* __DEBUG__ */
void main()
{
  const ivec2 pixel = ivec2(gl_GlobalInvocationID.xy);
  const ivec2 size = imageSize(outputTex);
  if (any(greaterThanEqual(pixel, size)) || any(greaterThanEqual(vec2(pixel), perInstance.coveredSize.xy)))
    return;
  const float depth = texelFetch(depthBufferTex, pixel, 0).r;
  if (depth <= 0.0)
  {
    imageStore(outputTex, pixel, vec4(0.0));
    return;
  }
  const vec3 normal = normalize(texelFetch(normalsTex, pixel, 0).xyz);
  vec3 irradiance;
  bool fromGrid = false;
  if (all(greaterThan(perView.irradianceGridResolution.xyz, uvec3(0u))))
  {
    const vec2 uv = (vec2(pixel) + 0.5) / perInstance.coveredSize.xy;
    const vec4 world = perView.inverseViewProjectionMatrix * vec4(uv * 2.0 - 1.0, depth, 1.0);
    fromGrid = gridIrradiance(world.xyz / world.w, normal, irradiance);
  }
  if (!fromGrid)
  {
    const vec3 sun = perView.directionalLightColorAndIntensity.rgb * perView.directionalLightColorAndIntensity.w;
    irradiance = sun * kAmbientShare * (0.75 + 0.25 * normal.y);
  }
  imageStore(outputTex, pixel, vec4(max(irradiance, vec3(0.0)), 1.0));
}
