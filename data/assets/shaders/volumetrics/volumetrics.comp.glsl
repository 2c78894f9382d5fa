#version 450
#extension GL_GOOGLE_include_directive : require
/* __PREPROCESSOR DEFINES__ */

// Volumetric light of one volume cell per thread: the fog volumes around the cell's centre
// (jittered by the frame's sub-cell offset) give its density; the sun, shadowed through the
// cascades of the Shadows pass, and the clustered point and spot lights give the light it
// scatters towards the camera (Henyey-Greenstein phase). The result is blended with the previous
// frame's, reprojected through last frame's view-projection, except in the pass's first frame
// (jitter.w 0). outputTex: scattered light times density (rgb) and density (a); lightingTex: the
// light arriving at the cell, for lit particles.

#include "lighting_buffers.glsl"
#include "volumetrics_common.glsl"

layout(local_size_x = 4, local_size_y = 4, local_size_z = 4) in;

layout(binding = 0, rgba16f) uniform writeonly image3D outputTex;
layout(binding = 1) uniform sampler3D prevOutputTex;
layout(binding = 2, r11f_g11f_b10f) uniform writeonly image3D lightingTex;
layout(binding = 3) uniform sampler3D prevLightingTex;
layout(binding = 4) uniform sampler2D noiseTex;
layout(binding = 5) uniform sampler2DArrayShadow shadowBufferTex;
layout(std430, binding = 6) readonly buffer lightBuffer { LightEntry lights[]; } lightData;
layout(std430, binding = 7) readonly buffer extendedLightBuffer { ExtendedLightEntry entries[]; } extendedLightData;
layout(std430, binding = 8) readonly buffer fogVolumeBuffer { FogVolumeEntry volumes[]; } fogVolumeData;
layout(std430, binding = 9) readonly buffer resourceIndexBuffer { uint words[]; } resourceIndexData;
layout(binding = 10) uniform PerInstance
{
  mat4 inverseViewProjection;
  mat4 inverseProjection;
  mat4 previousViewProjection;
  // xyz: sub-cell offset in volume coordinates; w: 1 when the other slot holds last frame's result.
  vec4 jitter;
  vec4 nearFar;
  vec4 nearFarWidthHeight;
  vec4 cameraPosition;
  vec4 directionalLightDirWS;
  vec4 directionalLightColorAndIntensity;
  vec4 directionalLightProjectorParams;
  vec4 directionalLightProjectorTransform;
  mat4 directionalLightProjectorViewProjMatrix;
  vec4 skyModelSH[3];
  uvec4 frameParameters0;
  vec4 volumetricsParameters0;
  uvec4 volumetricsParameters1;
  vec4 volumetricsParameters2;
  mat4 pssmViewProjectionMatrices[5];
  mat4 localLightViewProjectionMatrices[16];
  vec4 shadowParameters0;
  vec4 lightingWeights0;
  vec4 irradianceGridWorldPosition;
  vec4 irradianceGridHalfExtents;
  uvec4 irradianceGridResolution;
  vec4 temporalParameters;
} perInstance;
layout(std430, binding = 11) readonly buffer irradianceGridBuffer { vec4 probes[]; } irradianceGrid;

const float kPi = 3.14159265;
const float kPhaseAnisotropy = 0.3;
const float kLocalLightScale = 0.01;
const float kShadowBias = 0.002;
// Share of the new frame in the blend with the reprojected history.
const float kNewFrameShare = 0.1;

float phase(float cosAngle)
{
  const float g2 = kPhaseAnisotropy * kPhaseAnisotropy;
  // x^1.5 as x * sqrt(x): one square root instead of a logarithm and an exponential per light.
  const float base = max(1.0 + g2 - 2.0 * kPhaseAnisotropy * cosAngle, 1e-4);
  return (1.0 - g2) / (4.0 * kPi * base * sqrt(base));
}

// The nearest split holding the position is looked up first and sampled once: the cells of one
// group fall into different splits, and a sample inside the search would be taken for each.
float sunShadow(vec3 position)
{
  const uint splitCount = min(uint(perInstance.shadowParameters0.x), 5u);
  vec4 coordinate = vec4(0.0);
  bool covered = false;
  for (uint split = 0u; split < splitCount && !covered; ++split)
  {
    const vec4 clip = perInstance.pssmViewProjectionMatrices[split] * vec4(position, 1.0);
    const vec3 ndc = clip.xyz / clip.w;
    if (any(greaterThan(abs(ndc.xy), vec2(1.0))) || ndc.z <= 0.0 || ndc.z >= 1.0)
      continue;
    coordinate = vec4(ndc.xy * 0.5 + 0.5, float(split), ndc.z - kShadowBias);
    covered = true;
  }
  return covered ? texture(shadowBufferTex, coordinate) : 1.0;
}

float distanceFalloff(float distance, float radius)
{
  const float ratio = distance / max(radius, 1e-3);
  const float window = clamp(1.0 - ratio * ratio * ratio * ratio, 0.0, 1.0);
  const float meters = distance / kVolumetricsUnitsPerMeter;
  return window * window / (1.0 + meters * meters);
}

// The light record at p_LightSlot of the light buffer. A cell reads each field of the record only
// once the tests before it leave the light a contribution: on the CPU rasteriser every field a cell
// reads is a load of its own, and most cells of a cluster lie outside most of its lights.
vec3 localLight(uint p_LightSlot, vec3 position, vec3 toCamera)
{
  const uint type = lightData.lights[p_LightSlot].typeAndFlags & 0xFFu;
  if (type > 1u)
    return vec3(0.0);
  const float radius = lightData.lights[p_LightSlot].radius;
  const vec3 toLight = lightData.lights[p_LightSlot].position - position;
  const float distance = length(toLight);
  if (distance >= radius)
    return vec3(0.0);
  const vec3 direction = toLight / max(distance, 1e-3);
  float attenuation = distanceFalloff(distance, radius);
  if (type == 1u)
  {
    const float cone = clamp((dot(-direction, lightData.lights[p_LightSlot].direction) - lightData.lights[p_LightSlot].cosOuterConeAngle) *
                                 lightData.lights[p_LightSlot].inverseConeAngleRange,
                             0.0, 1.0);
    attenuation *= cone * cone;
    // Outside the cone the light adds nothing: its colour is not read.
    if (attenuation <= 0.0)
      return vec3(0.0);
  }
  return lightData.lights[p_LightSlot].color * lightData.lights[p_LightSlot].intensity * kLocalLightScale * attenuation *
         phase(dot(direction, toCamera));
}

uint clusterOf(vec3 viewPosition)
{
  const float depth = max(-viewPosition.z, 1.0);
  const uint slice = min(uint(log(depth) / log(CLUSTER_DEPTH_SLICE_BASE) * float(CLUSTER_DEPTH_SLICE_COUNT)),
                         uint(CLUSTER_DEPTH_SLICE_COUNT - 1));
  const float sliceFar = pow(CLUSTER_DEPTH_SLICE_BASE, float(slice + 1u) / float(CLUSTER_DEPTH_SLICE_COUNT));
  const float t = (sliceFar - perInstance.nearFar.x) / max(perInstance.nearFar.y - perInstance.nearFar.x, 1e-3);
  const vec2 crossSection = mix(perInstance.nearFarWidthHeight.xy, perInstance.nearFarWidthHeight.zw, t);
  const vec2 tile = viewPosition.xy / crossSection * vec2(CLUSTER_COUNT_X, CLUSTER_COUNT_Y) +
                    vec2(CLUSTER_COUNT_X / 2, CLUSTER_COUNT_Y / 2);
  const uvec2 xy = uvec2(clamp(tile, vec2(0.0), vec2(CLUSTER_COUNT_X - 1, CLUSTER_COUNT_Y - 1)));
  return xy.x + uint(CLUSTER_COUNT_X) * xy.y + uint(CLUSTER_COUNT_X * CLUSTER_COUNT_Y) * slice;
}

uint clusterWord(uint slotWordOffset, uint cluster, uint word)
{
  return CLUSTER_LIST_WORD(resourceIndexData.words, slotWordOffset, cluster, word);
}

// A list of an even count of 16-bit words starts on a 32-bit word: its light count and its fog
// volume count (16-bit words 0 and 1) are its first 32-bit word, read once for both.
#if (CLUSTER_RESOURCE_LIST_WORDS & 1) != 0 || CLUSTER_CATEGORY_LIGHTS != 0 || CLUSTER_CATEGORY_FOG_VOLUMES != 1
#error "a cluster's light and fog volume counts must share its first 32-bit word"
#endif
uint clusterCountWord(uint slotWordOffset, uint cluster)
{
  return resourceIndexData.words[slotWordOffset + cluster * uint(CLUSTER_RESOURCE_LIST_WORDS / 2)];
}

/* __DEBUG__ */
void main()
{
  const ivec3 cell = ivec3(gl_GlobalInvocationID);
  const ivec3 size = imageSize(outputTex);
  if (any(greaterThanEqual(cell, size)))
    return;
  const vec3 resolution = vec3(size);
  const vec3 coordinate = (vec3(cell) + 0.5) / resolution + perInstance.jitter.xyz;
  const float viewDepth = volumetricsSliceDepth(coordinate.z * resolution.z, perInstance.volumetricsParameters0,
                                                perInstance.volumetricsParameters2, perInstance.nearFar);
  const vec3 position = volumetricsWorldPosition(perInstance.inverseViewProjection, perInstance.cameraPosition.xyz,
                                                 coordinate.xy, viewDepth);
  const vec3 toCamera = normalize(perInstance.cameraPosition.xyz - position);
  const vec4 viewRay = perInstance.inverseProjection * vec4(coordinate.xy * 2.0 - 1.0, 0.5, 1.0);
  const vec3 viewPosition = viewRay.xyz / viewRay.w * (viewDepth / max(-viewRay.z / viewRay.w, 1e-3));

  const uint buffering = perInstance.frameParameters0.w & 1u;
  const uint cluster = clusterOf(viewPosition);
  const uint indexSlot = buffering * uint(CLUSTER_COUNT * CLUSTER_RESOURCE_LIST_SIZE / 4);

  // Density and colour of the fog volumes holding the cell.
  float density = 0.0;
  vec3 albedo = vec3(0.0);
  const uint countWord = clusterCountWord(indexSlot, cluster);
  const uint fogCount = min(countWord >> 16u, uint(CLUSTER_MAX_ENTRIES_PER_CATEGORY));
  // Each category's loop stands behind a test of its count, as in the lighting program: on the
  // CPU rasteriser a loop that no cell of a SIMD group enters still runs its body once with every
  // cell masked off, whereas a branch that none of them takes is jumped over.
  if (fogCount > 0u)
  {
    for (uint i = 0u; i < fogCount; ++i)
    {
      const uint index = clusterWord(indexSlot, cluster, 6u + 6u * i + CLUSTER_CATEGORY_FOG_VOLUMES);
      // A volume of no density, or one the cell lies outside, adds nothing: its box and its colour
      // are read only where the cell still needs them.
      const uint volumeSlot = buffering * LIGHTING_MAX_FOG_VOLUMES + index;
      const float volumeDensity = max(fogVolumeData.volumes[volumeSlot].density, 0.0);
      if (volumeDensity <= 0.0)
        continue;
      const vec3 local = (fogVolumeData.volumes[volumeSlot].worldToLocalMatrix * vec4(position, 1.0)).xyz;
      const float inside = clamp((1.0 - max(max(abs(local.x), abs(local.y)), abs(local.z))) * 4.0, 0.0, 1.0);
      if (inside <= 0.0)
        continue;
      const float cellDensity = volumeDensity * inside;
      density += cellDensity;
      albedo += fogVolumeData.volumes[volumeSlot].color * cellDensity;
    }
  }
  albedo = density > 0.0 ? albedo / density : vec3(0.0);

  // The light arriving at the cell, weighted by the phase towards the camera.
  vec3 light = vec3(0.0);
  const vec3 sunColor = perInstance.directionalLightColorAndIntensity.rgb * perInstance.directionalLightColorAndIntensity.w;
  const vec3 sunDirection = normalize(perInstance.directionalLightDirWS.xyz);
  // Without sunlight the shadow term multiplies zero: its search and sample are skipped.
  if (any(greaterThan(abs(sunColor), vec3(0.0))))
    light += sunColor * sunShadow(position) * phase(dot(sunDirection, toCamera));
  const uint lightCount = min(countWord & 0xFFFFu, uint(CLUSTER_MAX_ENTRIES_PER_CATEGORY));
  if (lightCount > 0u)
  {
    for (uint i = 0u; i < lightCount; ++i)
    {
      const uint index = clusterWord(indexSlot, cluster, 6u + 6u * i + CLUSTER_CATEGORY_LIGHTS);
      light += localLight(buffering * LIGHTING_MAX_LIGHTS + index, position, toCamera);
    }
  }

  vec4 result = vec4(light * albedo * density, density);
  vec3 arriving = light;
  if (perInstance.jitter.w > 0.0)
  {
    // The same point in last frame's volume; outside it nothing is blended in.
    const vec4 clip = perInstance.previousViewProjection * vec4(position, 1.0);
    const vec2 previousUv = clip.xy / clip.w * 0.5 + 0.5;
    const vec3 previous = vec3(previousUv, volumetricsDepthCoordinate(viewDepth, perInstance.volumetricsParameters2));
    if (clip.w > 0.0 && all(greaterThanEqual(previous, vec3(0.0))) && all(lessThanEqual(previous, vec3(1.0))))
    {
      result = mix(textureLod(prevOutputTex, previous, 0.0), result, kNewFrameShare);
      arriving = mix(textureLod(prevLightingTex, previous, 0.0).rgb, arriving, kNewFrameShare);
    }
  }
  imageStore(outputTex, cell, max(result, vec4(0.0)));
  imageStore(lightingTex, cell, vec4(max(arriving, vec3(0.0)), 1.0));
}
