#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// The screen's diffuse irradiance over the covered size: from the irradiance grid, trilinearly
// between the cells around the pixel that hold a record, where a grid is loaded; otherwise (and
// between cells without records) a constant ambient of the sun's colour, brighter for normals
// facing up. Pixels without a surface (depth 0, the clear of the reversed depth) get zero. A group
// covers 8 by 8 pixels; each thread a column of four of them, which mostly lie between the same
// eight cells: their records are then read and decoded once for the column.

#define LIGHTING_PER_VIEW_BINDING 3
#include "lighting_uniforms.glsl"

layout(local_size_x = 8, local_size_y = 2, local_size_z = 1) in;

#define PIXELS_PER_THREAD 4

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

// The spread bits of the next coordinate: the carry runs through the gaps, which the ones of the
// inverted mask fill.
uint nextSpreadBits(uint bits)
{
  return ((bits | ~0x09249249u) + 1u) & 0x09249249u;
}

// A cell record's 27 floats in seven groups of four: the direction bytes mapped back to [-1, 1],
// times the group's length; false when the cell at the Morton index holds no record.
bool cellRecord(uint morton, out vec4 groups[7])
{
  const uint base = morton * kRecordWords;
  if (base + kRecordWords > uint(irradianceGrid.words.length()) || irradianceGrid.words[base + 7u] == 0u)
    return false;
  const vec2 lengths01 = unpackHalf2x16(irradianceGrid.words[base + 8u]);
  const vec2 lengths23 = unpackHalf2x16(irradianceGrid.words[base + 9u]);
  const vec2 lengths45 = unpackHalf2x16(irradianceGrid.words[base + 10u]);
  const vec2 lengths6 = unpackHalf2x16(irradianceGrid.words[base + 11u]);
  const float lengths[7] = float[7](lengths01.x, lengths01.y, lengths23.x, lengths23.y, lengths45.x, lengths45.y, lengths6.x);
  for (uint group = 0u; group < 7u; ++group)
    groups[group] = (unpackUnorm4x8(irradianceGrid.words[base + group]) * 2.0 - 1.0) * lengths[group];
  return true;
}

// The basis at a normal times the cosine lobe's bands, divided by pi: the nine factors of a
// record's coefficients for that normal, the same for every cell around the pixel.
struct IrradianceBasis
{
  float factors[9];
};

IrradianceBasis irradianceBasis(vec3 n)
{
  IrradianceBasis basis;
  basis.factors[0] = 0.282095 * 1.0;
  basis.factors[1] = (0.488603 * n.y) * 0.666667;
  basis.factors[2] = (0.488603 * n.z) * 0.666667;
  basis.factors[3] = (0.488603 * n.x) * 0.666667;
  basis.factors[4] = (1.092548 * n.x * n.y) * 0.25;
  basis.factors[5] = (1.092548 * n.y * n.z) * 0.25;
  basis.factors[6] = (0.946176 * n.z * n.z - 0.315392) * 0.25;
  basis.factors[7] = (1.092548 * n.x * n.z) * 0.25;
  basis.factors[8] = (0.546274 * (n.x * n.x - n.y * n.y)) * 0.25;
  return basis;
}

// Irradiance over pi of a record's nine radiance coefficients per channel for the normal whose
// basis is given.
vec3 recordIrradiance(vec4 groups[7], IrradianceBasis basis)
{
  vec3 irradiance = vec3(0.0);
  // The 27 floats are the nine coefficients' colours in order, four to a group.
  irradiance += groups[0].xyz * basis.factors[0];
  irradiance += vec3(groups[0].w, groups[1].xy) * basis.factors[1];
  irradiance += vec3(groups[1].zw, groups[2].x) * basis.factors[2];
  irradiance += groups[2].yzw * basis.factors[3];
  irradiance += groups[3].xyz * basis.factors[4];
  irradiance += vec3(groups[3].w, groups[4].xy) * basis.factors[5];
  irradiance += vec3(groups[4].zw, groups[5].x) * basis.factors[6];
  irradiance += groups[5].yzw * basis.factors[7];
  irradiance += groups[6].xyz * basis.factors[8];
  return max(irradiance, vec3(0.0));
}

// The grid cell coordinate of a position, inside the grid.
vec3 gridCellOf(vec3 position, uvec3 resolution)
{
  const vec3 cellHalfSize = max(perView.irradianceGridHalfExtents.xyz / vec3(resolution), vec3(1e-3));
  const vec3 halfResolution = vec3((ivec3(resolution) - 1) / 2);
  return clamp((position - perView.irradianceGridWorldPosition.xyz) / (2.0 * cellHalfSize) + halfResolution, vec3(0.0),
               vec3(resolution - 1u));
}

// The Morton indices of the lower corner cell's coordinates (x, y, z) and of the upper one's,
// which stays on the last cell at the grid's end; a corner's index is one of each pair, or-ed.
void cornerSpreads(uvec3 base, uvec3 resolution, out uvec3 lower, out uvec3 upper)
{
  lower = uvec3(spreadBits(base.x), spreadBits(base.y) << 1u, spreadBits(base.z) << 2u);
  const uvec3 next = uvec3(nextSpreadBits(lower.x), nextSpreadBits(lower.y >> 1u) << 1u, nextSpreadBits(lower.z >> 2u) << 2u);
  upper = mix(lower, next, lessThan(base + 1u, resolution));
}

uint cornerMorton(uvec3 lower, uvec3 upper, uint corner)
{
  const uvec3 spread = mix(lower, upper, bvec3(uvec3(corner & 1u, (corner >> 1u) & 1u, (corner >> 2u) & 1u)));
  return spread.x | spread.y | spread.z;
}

float cornerWeight(vec3 f, uint corner)
{
  const vec3 w = mix(1.0 - f, f, vec3(uvec3(corner & 1u, (corner >> 1u) & 1u, (corner >> 2u) & 1u)));
  return w.x * w.y * w.z;
}

// Trilinear between the eight cells around one pixel's cell coordinate, summed with their weights
// over the cells that hold a record.
void accumulateCorners(vec3 cell, uvec3 resolution, vec3 normal, inout vec3 irradiance, inout float total)
{
  const IrradianceBasis basis = irradianceBasis(normal);
  const uvec3 base = min(uvec3(floor(cell)), resolution - 1u);
  uvec3 lower;
  uvec3 upper;
  cornerSpreads(base, resolution, lower, upper);
  for (uint corner = 0u; corner < 8u; ++corner)
  {
    const float weight = cornerWeight(cell - vec3(base), corner);
    vec4 groups[7];
    if (weight > 0.0 && cellRecord(cornerMorton(lower, upper, corner), groups))
    {
      irradiance += recordIrradiance(groups, basis) * weight;
      total += weight;
    }
  }
}

/* __DEBUG__ */
void main()
{
  const ivec2 column = ivec2(gl_WorkGroupID.xy) * 8 + ivec2(gl_LocalInvocationID.x, gl_LocalInvocationID.y * PIXELS_PER_THREAD);
  const ivec2 size = imageSize(outputTex);
  const uvec3 resolution = min(perView.irradianceGridResolution.xyz, uvec3(64u));
  const bool gridLoaded = all(greaterThan(perView.irradianceGridResolution.xyz, uvec3(0u)));

  bool covered[PIXELS_PER_THREAD];
  bool surface[PIXELS_PER_THREAD];
  vec3 normals[PIXELS_PER_THREAD];
  vec3 cells[PIXELS_PER_THREAD];
  vec3 irradiance[PIXELS_PER_THREAD];
  float totals[PIXELS_PER_THREAD];
  // The lower corner cell of the column's first pixel with a surface, and whether every pixel
  // with a surface shares it.
  uvec3 sharedBase = uvec3(0u);
  bool anySurface = false;
  bool columnShares = true;
  for (int i = 0; i < PIXELS_PER_THREAD; ++i)
  {
    const ivec2 pixel = column + ivec2(0, i);
    covered[i] = all(lessThan(pixel, size)) && all(lessThan(vec2(pixel), perInstance.coveredSize.xy));
    const float depth = covered[i] ? texelFetch(depthBufferTex, pixel, 0).r : 0.0;
    surface[i] = depth > 0.0;
    normals[i] = vec3(0.0, 1.0, 0.0);
    cells[i] = vec3(0.0);
    irradiance[i] = vec3(0.0);
    totals[i] = 0.0;
    if (!surface[i])
      continue;
    normals[i] = normalize(texelFetch(normalsTex, pixel, 0).xyz);
    if (!gridLoaded)
      continue;
    const vec2 uv = (vec2(pixel) + 0.5) / perInstance.coveredSize.xy;
    const vec4 world = perView.inverseViewProjectionMatrix * vec4(uv * 2.0 - 1.0, depth, 1.0);
    cells[i] = gridCellOf(world.xyz / world.w, resolution);
    const uvec3 base = min(uvec3(floor(cells[i])), resolution - 1u);
    if (!anySurface)
      sharedBase = base;
    columnShares = columnShares && all(equal(base, sharedBase));
    anySurface = true;
  }

  if (gridLoaded && anySurface)
  {
    if (columnShares)
    {
      uvec3 lower;
      uvec3 upper;
      cornerSpreads(sharedBase, resolution, lower, upper);
      IrradianceBasis bases[PIXELS_PER_THREAD];
      for (int i = 0; i < PIXELS_PER_THREAD; ++i)
        bases[i] = irradianceBasis(normals[i]);
      for (uint corner = 0u; corner < 8u; ++corner)
      {
        float weights[PIXELS_PER_THREAD];
        bool weighted = false;
        for (int i = 0; i < PIXELS_PER_THREAD; ++i)
        {
          weights[i] = surface[i] ? cornerWeight(cells[i] - vec3(sharedBase), corner) : 0.0;
          weighted = weighted || weights[i] > 0.0;
        }
        vec4 groups[7];
        if (!weighted || !cellRecord(cornerMorton(lower, upper, corner), groups))
          continue;
        for (int i = 0; i < PIXELS_PER_THREAD; ++i)
        {
          if (weights[i] > 0.0)
          {
            irradiance[i] += recordIrradiance(groups, bases[i]) * weights[i];
            totals[i] += weights[i];
          }
        }
      }
    }
    else
    {
      for (int i = 0; i < PIXELS_PER_THREAD; ++i)
        if (surface[i])
          accumulateCorners(cells[i], resolution, normals[i], irradiance[i], totals[i]);
    }
  }

  const vec3 sun = perView.directionalLightColorAndIntensity.rgb * perView.directionalLightColorAndIntensity.w;
  for (int i = 0; i < PIXELS_PER_THREAD; ++i)
  {
    if (!covered[i])
      continue;
    const ivec2 pixel = column + ivec2(0, i);
    if (!surface[i])
    {
      imageStore(outputTex, pixel, vec4(0.0));
      continue;
    }
    const vec3 value = totals[i] > 0.0 ? irradiance[i] / totals[i] : sun * kAmbientShare * (0.75 + 0.25 * normals[i].y);
    imageStore(outputTex, pixel, vec4(max(value, vec3(0.0)), 1.0));
  }
}
