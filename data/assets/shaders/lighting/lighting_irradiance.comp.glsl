#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// The screen's diffuse irradiance, one thread per pixel of the covered size: from the irradiance
// grid, trilinearly between its probes, when the grid holds probes; otherwise a constant ambient
// of the sun's colour, brighter for normals facing up. Pixels without a surface (depth 0, the
// clear of the reversed depth) get zero.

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
// One irradiance colour per probe, x fastest, then y, then z.
layout(std430, binding = 4) readonly buffer irradianceGridBuffer { vec4 probes[]; } irradianceGrid;
layout(binding = 5) uniform sampler2D depthBufferHalfTex;
layout(binding = 6) uniform sampler2D depthBufferQuarterTex;
layout(binding = 7, r11f_g11f_b10f) uniform writeonly image2D outputTex;

// A share of the sun's light that stands for the sky when there is no grid.
const float kAmbientShare = 0.03;

vec3 gridProbe(uvec3 cell)
{
  const uvec3 resolution = perView.irradianceGridResolution.xyz;
  const uvec3 clamped = min(cell, resolution - 1u);
  const uint index = clamped.x + resolution.x * (clamped.y + resolution.y * clamped.z);
  return index < uint(irradianceGrid.probes.length()) ? irradianceGrid.probes[index].rgb : vec3(0.0);
}

vec3 gridIrradiance(vec3 position)
{
  const uvec3 resolution = perView.irradianceGridResolution.xyz;
  const vec3 extents = max(perView.irradianceGridHalfExtents.xyz, vec3(1e-3));
  const vec3 local = clamp((position - perView.irradianceGridWorldPosition.xyz) / extents * 0.5 + 0.5, 0.0, 1.0);
  const vec3 cell = local * vec3(resolution - 1u);
  const uvec3 base = uvec3(floor(cell));
  const vec3 f = cell - vec3(base);
  vec3 result = vec3(0.0);
  for (uint corner = 0u; corner < 8u; ++corner)
  {
    const uvec3 offset = uvec3(corner & 1u, (corner >> 1u) & 1u, (corner >> 2u) & 1u);
    const vec3 w = mix(1.0 - f, f, vec3(offset));
    result += gridProbe(base + offset) * (w.x * w.y * w.z);
  }
  return result;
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
  if (all(greaterThan(perView.irradianceGridResolution.xyz, uvec3(0u))))
  {
    const vec2 uv = (vec2(pixel) + 0.5) / perInstance.coveredSize.xy;
    const vec4 world = perView.inverseViewProjectionMatrix * vec4(uv * 2.0 - 1.0, depth, 1.0);
    irradiance = gridIrradiance(world.xyz / world.w);
  }
  else
  {
    const vec3 sun = perView.directionalLightColorAndIntensity.rgb * perView.directionalLightColorAndIntensity.w;
    irradiance = sun * kAmbientShare * (0.75 + 0.25 * normal.y);
  }
  imageStore(outputTex, pixel, vec4(max(irradiance, vec3(0.0)), 1.0));
}
