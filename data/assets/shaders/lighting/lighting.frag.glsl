#version 450
#extension GL_GOOGLE_include_directive : require
#extension GL_EXT_nonuniform_qualifier : require
/* __PREPROCESSOR DEFINES__ */

// Deferred lighting of the G-buffer in one fullscreen triangle: the sun and the clustered local
// lights with a Lambert diffuse and a GGX specular term (dielectric, F0 0.04), the clustered
// decals, specular probes and fog volumes, the irradiance the Irradiance pass computed, and the
// G-buffer's emission. With LIGHTING_SHADOWS the lights are shadowed from the Shadows pass's
// buffer ("shadowBufferTex", a step input: the cascades first, then one layer per shadow-casting
// local light); a frame without that pass builds the program without it. Pixels without a surface
// (depth 0, the clear of the reversed depth) are left black with alpha 0. With
// LIGHTING_VOLUMETRICS the Volumetrics pass's scatter volume ("scatterTex", a step input) fogs the
// result: what lies between the camera and the surface dims it and adds its scattered light.
// With LIGHTING_AMBIENT_OCCLUSION the ambient terms (the irradiance and the specular probes, not
// the direct light) are multiplied by the screen-space ambient occlusion ("ambientOcclusionTex", a
// step input that holds 1 where nothing is occluded or the occlusion passes are switched off).
// Decal masks, projector images and specular probe cubes are sampled from the global image set
// by the ids their records hold.

#define LIGHTING_PER_FRAME_BINDING 0
#define LIGHTING_PER_VIEW_BINDING 1
#define LIGHTING_PER_RENDER_PASS_BINDING 2
#include "global_resources.glsl"
#include "lighting_buffers.glsl"
#include "lighting_uniforms.glsl"
#include "dynamic_resolution.glsl"

layout(std430, binding = 3) readonly buffer lightBuffer { LightEntry lights[]; } lightData;
layout(std430, binding = 4) readonly buffer extendedLightBuffer { ExtendedLightEntry entries[]; } extendedLightData;
layout(std430, binding = 5) readonly buffer decalBuffer { DecalEntry decals[]; } decalData;
layout(std430, binding = 6) readonly buffer specularProbeBuffer { SpecularProbeEntry probes[]; } specularProbeData;
layout(std430, binding = 7) readonly buffer resourceIndexBuffer { uint words[]; } resourceIndexData;
// Per material 14 vectors; vector 1 holds the albedo colour.
layout(std430, binding = 8) readonly buffer materialDataBuffer { vec4 constants[]; } materialData;
layout(std430, binding = 9) readonly buffer irradianceGridBuffer { vec4 probes[]; } irradianceGridData;
layout(binding = 10) uniform sampler2D irradianceTex;
layout(binding = 11) uniform sampler2D depthBufferHalfTex;
layout(binding = 12) uniform sampler2D depthBufferQuarterTex;
// The step's inputs.
layout(binding = 13) uniform sampler2D albedoTex;
layout(binding = 14) uniform sampler2D normalsTex;
layout(binding = 15) uniform sampler2D emissiveTex;
layout(binding = 16) uniform sampler2D depthBufferTex;
layout(std430, binding = 17) readonly buffer fogVolumeBuffer { FogVolumeEntry volumes[]; } fogVolumeData;
#ifdef LIGHTING_SHADOWS
layout(binding = 18) uniform sampler2DArrayShadow shadowBufferTex;
#endif
#ifdef LIGHTING_VOLUMETRICS
#include "volumetrics_common.glsl"
layout(binding = 19) uniform sampler3D scatterTex;
#endif

#ifdef LIGHTING_AMBIENT_OCCLUSION
layout(binding = 20) uniform sampler2D ambientOcclusionTex;
#endif

layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;

const float kPi = 3.14159265;
const float kDielectricF0 = 0.04;
// World units are centimetres; local lights fall off over metres.
const float kUnitsPerMeter = 100.0;
const float kLocalLightScale = 0.01;
const float kShadowBias = 0.002;
// Local lights project in perspective: their depth crowds towards 1, so a fixed bias would
// swallow whole objects. One minus the depth grows as the near plane over the distance, so this
// offset is a fixed share (2 %) of the distance to the light.
const float kLocalShadowRelativeBias = 0.02;
const uint kShadowCastingFlag = 2u;
const uint kNoShadowSlot = 0xFFu;
const uint kMaterialVectorCount = 14u;

struct Surface
{
  vec3 position;
  vec3 normal;
  vec3 view;
  vec3 diffuseColor;
  float roughness;
};

float shadowFactorAt(vec4 clipPosition, float layer, bool perspective)
{
#ifdef LIGHTING_SHADOWS
  const vec3 ndc = clipPosition.xyz / clipPosition.w;
  if (any(greaterThan(abs(ndc.xy), vec2(1.0))) || ndc.z <= 0.0 || ndc.z >= 1.0)
    return -1.0;
  const float bias = perspective ? (1.0 - ndc.z) * kLocalShadowRelativeBias : kShadowBias;
  return texture(shadowBufferTex, vec4(ndc.xy * 0.5 + 0.5, layer, ndc.z - bias));
#else
  return 1.0;
#endif
}

float sunShadow(vec3 position)
{
  const uint splitCount = min(uint(perView.shadowParameters0.x), uint(LIGHTING_MAX_PSSM_SPLITS));
  for (uint split = 0u; split < splitCount; ++split)
  {
    const float shadow = shadowFactorAt(perView.pssmViewProjectionMatrices[split] * vec4(position, 1.0), float(split), false);
    if (shadow >= 0.0)
      return shadow;
  }
  return 1.0;
}

// The shadow over the point of the light record at lightSlot; typeAndFlags is the record's type and
// flags word, already read.
float localShadow(uint lightSlot, uint typeAndFlags, vec3 position)
{
  if ((((typeAndFlags >> 16) & 0xFFu) & kShadowCastingFlag) == 0u)
    return 1.0;
  const uint shadowSlot = lightData.lights[lightSlot].shadowSlot;
  if (shadowSlot >= uint(LIGHTING_MAX_LOCAL_SHADOWS))
    return 1.0;
  const float layer = perView.shadowParameters0.x + float(shadowSlot);
  const float shadow = shadowFactorAt(perView.localLightViewProjectionMatrices[shadowSlot] * vec4(position, 1.0), layer, true);
  return shadow < 0.0 ? 1.0 : mix(1.0, shadow, lightData.lights[lightSlot].shadowFading);
}

// Schlick's power of Fresnel's term in multiplications: pow() costs a logarithm and an
// exponential per pixel, and this runs for every light.
float fifthPower(float value)
{
  const float square = value * value;
  return square * square * value;
}

// Lambert plus GGX with Smith visibility and Schlick's Fresnel, times the light's radiance.
vec3 shade(Surface surface, vec3 toLight, vec3 radiance)
{
  const float nDotL = max(dot(surface.normal, toLight), 0.0);
  if (nDotL <= 0.0)
    return vec3(0.0);
  const vec3 halfVector = normalize(toLight + surface.view);
  const float nDotV = max(dot(surface.normal, surface.view), 1e-4);
  const float nDotH = max(dot(surface.normal, halfVector), 0.0);
  const float vDotH = max(dot(surface.view, halfVector), 0.0);
  const float alpha = surface.roughness * surface.roughness;
  const float alpha2 = alpha * alpha;
  const float d = nDotH * nDotH * (alpha2 - 1.0) + 1.0;
  const float distribution = alpha2 / (kPi * d * d);
  const float k = alpha * 0.5;
  const float visibility = 0.25 / ((nDotL * (1.0 - k) + k) * (nDotV * (1.0 - k) + k));
  const float fresnel = kDielectricF0 + (1.0 - kDielectricF0) * fifthPower(1.0 - vDotH);
  const vec3 diffuse = surface.diffuseColor / kPi * perFrame.lightingWeights0.x;
  const vec3 specular = vec3(distribution * visibility * fresnel) * perFrame.lightingWeights0.y;
  return (diffuse * (1.0 - fresnel) + specular) * radiance * nDotL;
}

// Smooth to zero at the light's radius, inverse square in metres inside it.
float distanceFalloff(float distance, float radius)
{
  const float ratio = distance / max(radius, 1e-3);
  const float window = clamp(1.0 - ratio * ratio * ratio * ratio, 0.0, 1.0);
  const float meters = distance / kUnitsPerMeter;
  return window * window / (1.0 + meters * meters);
}

// True where shade() gives zero: the light comes from behind the surface.
bool facesAway(Surface surface, vec3 toLight)
{
  return max(dot(surface.normal, toLight), 0.0) <= 0.0;
}

// The light record at lightSlot of the light buffer. A pixel reads each field of the record
// only once the tests before it leave the light a contribution: on the CPU rasteriser every field
// a pixel reads is a load of its own, and most pixels of a cluster lie outside most of its lights.
vec3 localLight(uint lightSlot, Surface surface)
{
  // The extended entries, like the lights, hold one slot per buffering index: a light's index
  // counts within its frame's slot.
  const uint extendedSlot = (perFrame.frameParameters0.w & 1u) * LIGHTING_MAX_EXTENDED_LIGHTS;
  const uint typeAndFlags = lightData.lights[lightSlot].typeAndFlags;
  const uint type = typeAndFlags & 0xFFu;
  if (type == 2u)
  {
    // A box light shines along its direction wherever its box holds the point.
    const int extendedLightIndex = lightData.lights[lightSlot].extendedLightIndex;
    if (extendedLightIndex < 0)
      return vec3(0.0);
    const vec3 local = (extendedLightData.entries[extendedSlot + uint(extendedLightIndex)].boxMatrix * vec4(surface.position, 1.0)).xyz;
    if (any(greaterThan(abs(local), vec3(1.0))))
      return vec3(0.0);
    const vec3 toLight = -lightData.lights[lightSlot].direction;
    if (facesAway(surface, toLight))
      return vec3(0.0);
    const vec3 radiance = lightData.lights[lightSlot].color * lightData.lights[lightSlot].intensity * kLocalLightScale;
    const float edge = clamp((1.0 - max(abs(local.x), abs(local.z))) * 8.0, 0.0, 1.0);
    return shade(surface, toLight, radiance * edge) * localShadow(lightSlot, typeAndFlags, surface.position);
  }
  const float radius = lightData.lights[lightSlot].radius;
  const vec3 toLight = lightData.lights[lightSlot].position - surface.position;
  const float distance = length(toLight);
  if (distance >= radius)
    return vec3(0.0);
  const vec3 direction = toLight / max(distance, 1e-3);
  if (facesAway(surface, direction))
    return vec3(0.0);
  float attenuation = distanceFalloff(distance, radius);
  vec3 projected = vec3(1.0);
  if (type == 1u)
  {
    const float cone = clamp((dot(-direction, lightData.lights[lightSlot].direction) - lightData.lights[lightSlot].cosOuterConeAngle) *
                                 lightData.lights[lightSlot].inverseConeAngleRange,
                             0.0, 1.0);
    attenuation *= cone * cone;
    if (attenuation <= 0.0)
      return vec3(0.0);
    const int extendedLightIndex = lightData.lights[lightSlot].extendedLightIndex;
    if (extendedLightIndex >= 0)
    {
      // A projector spot lights the inside of its projection with its image, scaled by its
      // projector value.
      const vec4 clip = extendedLightData.entries[extendedSlot + uint(extendedLightIndex)].projectorViewProjectionMatrix * vec4(surface.position, 1.0);
      const vec2 ndc = clip.xy / max(clip.w, 1e-4);
      if (clip.w <= 0.0 || any(greaterThan(abs(ndc), vec2(1.0))))
        return vec3(0.0);
      attenuation *= max(extendedLightData.entries[extendedSlot + uint(extendedLightIndex)].projectorScalar, 0.0);
      if (attenuation <= 0.0)
        return vec3(0.0);
      projected = sampleGlobalImage(extendedLightData.entries[extendedSlot + uint(extendedLightIndex)].projectorImageId, ndc * 0.5 + 0.5).rgb;
    }
  }
  if (attenuation <= 0.0)
    return vec3(0.0);
  const vec3 radiance = lightData.lights[lightSlot].color * lightData.lights[lightSlot].intensity * kLocalLightScale;
  return shade(surface, direction, radiance * projected * attenuation) * localShadow(lightSlot, typeAndFlags, surface.position);
}

// The cluster whose box holds the point: tiles measured at the far boundary of the point's slice,
// where the clustering sized the boxes.
uint clusterOf(vec3 viewPosition)
{
  const float depth = max(-viewPosition.z, 1.0);
  const uint slice = min(uint(log(depth) / log(CLUSTER_DEPTH_SLICE_BASE) * float(CLUSTER_DEPTH_SLICE_COUNT)),
                         uint(CLUSTER_DEPTH_SLICE_COUNT - 1));
  const float sliceFar = pow(CLUSTER_DEPTH_SLICE_BASE, float(slice + 1u) / float(CLUSTER_DEPTH_SLICE_COUNT));
  const float t = (sliceFar - perView.nearFar.x) / max(perView.nearFar.y - perView.nearFar.x, 1e-3);
  const vec2 crossSection = mix(perView.nearFarWidthHeight.xy, perView.nearFarWidthHeight.zw, t);
  const vec2 tile = viewPosition.xy / crossSection * vec2(CLUSTER_COUNT_X, CLUSTER_COUNT_Y) +
                    vec2(CLUSTER_COUNT_X / 2, CLUSTER_COUNT_Y / 2);
  const uvec2 xy = uvec2(clamp(tile, vec2(0.0), vec2(CLUSTER_COUNT_X - 1, CLUSTER_COUNT_Y - 1)));
  return xy.x + uint(CLUSTER_COUNT_X) * xy.y + uint(CLUSTER_COUNT_X * CLUSTER_COUNT_Y) * slice;
}

uint clusterWord(uint slotWordOffset, uint cluster, uint word)
{
  return CLUSTER_LIST_WORD(resourceIndexData.words, slotWordOffset, cluster, word);
}

// A list of an even count of 16-bit words starts on a 32-bit word: its six counts are its first
// three 32-bit words, read once for every category.
#if (CLUSTER_RESOURCE_LIST_WORDS & 1) != 0
#error "a cluster's resource list must hold an even count of 16-bit words"
#endif
uvec3 clusterCountWords(uint slotWordOffset, uint cluster)
{
  const uint first = slotWordOffset + cluster * uint(CLUSTER_RESOURCE_LIST_WORDS / 2);
  return uvec3(resourceIndexData.words[first], resourceIndexData.words[first + 1u], resourceIndexData.words[first + 2u]);
}

uint clusterCount(uvec3 countWords, uint category)
{
  return min((countWords[category >> 1u] >> ((category & 1u) * 16u)) & 0xFFFFu, uint(CLUSTER_MAX_ENTRIES_PER_CATEGORY));
}

/* __DEBUG__ */
void main()
{
  const ivec2 texel = ivec2(gl_FragCoord.xy);
  const float depth = texelFetch(depthBufferTex, texel, 0).r;
  if (depth <= 0.0)
  {
    outColor = vec4(0.0);
    return;
  }
  // The outputs keep the full size; the scene fills the part of them the dynamic resolution gives.
  const vec2 uv = (vec2(texel) + 0.5) * perRenderPass.viewportSize.xy / dynamicResolutionScale(perView.dynamicResolutionParams);
  const vec4 world = perView.inverseViewProjectionMatrix * vec4(uv * 2.0 - 1.0, depth, 1.0);
  const vec4 albedo = texelFetch(albedoTex, texel, 0);
  const vec4 normalAndRoughness = texelFetch(normalsTex, texel, 0);

  Surface surface;
  surface.position = world.xyz / world.w;
  surface.normal = normalize(normalAndRoughness.xyz);
  surface.view = normalize(perView.cameraPositionWS.xyz - surface.position);
  surface.roughness = clamp(normalAndRoughness.w, 0.05, 1.0);
  surface.diffuseColor = mix(vec3(1.0), albedo.rgb, clamp(perFrame.lightingWeights1.z, 0.0, 1.0));

  const uint buffering = perFrame.frameParameters0.w & 1u;
  const uint cluster = clusterOf((perView.viewMatrix * vec4(surface.position, 1.0)).xyz);
  const uint indexSlot = buffering * uint(CLUSTER_COUNT * CLUSTER_RESOURCE_LIST_SIZE / 4);
  const uvec3 countWords = clusterCountWords(indexSlot, cluster);

  // Decals first: they change the surface the lights see.
  // Each record's fields are read where the pixel still needs them (see localLight).
  // Each category's loop stands behind a test of its count: on the CPU rasteriser a loop that no
  // pixel of a SIMD group enters still runs its body once with every pixel masked off, whereas a
  // branch that none of them takes is jumped over.
  const uint decalCount = clusterCount(countWords, CLUSTER_CATEGORY_DECALS);
  if (decalCount > 0u)
  {
    for (uint i = 0u; i < decalCount; ++i)
    {
      const uint index = clusterWord(indexSlot, cluster, 6u + 6u * i + CLUSTER_CATEGORY_DECALS);
      const uint decalSlot = buffering * LIGHTING_MAX_DECALS + index;
      const vec4 projected = decalData.decals[decalSlot].viewProjectionMatrix * vec4(surface.position, 1.0);
      const vec3 local = projected.xyz / projected.w;
      if (any(greaterThan(abs(local.xy), vec2(1.0))) || local.z < 0.0 || local.z > 1.0)
        continue;
      // The mask image over the projection's square, faded towards its border.
      const vec2 border = clamp((1.0 - abs(local.xy)) * 8.0, 0.0, 1.0);
      const float maskTexel = clamp(sampleGlobalImage(decalData.decals[decalSlot].maskImageId, local.xy * 0.5 + 0.5).r, 0.0, 1.0);
      const float mask = maskTexel * border.x * border.y * clamp(decalData.decals[decalSlot].decalScalar, 0.0, 1.0);
      const vec3 decalColor = materialData.constants[decalData.decals[decalSlot].materialId * kMaterialVectorCount + 1u].rgb *
                              decalData.decals[decalSlot].vectorA.rgb;
      surface.diffuseColor = mix(surface.diffuseColor, clamp(decalColor, vec3(0.0), vec3(1.0)), mask);
    }
  }

  vec3 lit = vec3(0.0);
  // The sun.
  const vec3 sunColor = perFrame.directionalLightColorAndIntensity.rgb * perFrame.directionalLightColorAndIntensity.w;
  // A surface facing away from the sun gets none of its light: its cascades are not looked up.
  const vec3 sunDirection = normalize(perFrame.directionalLightDirWS.xyz);
  if (!facesAway(surface, sunDirection))
    lit += shade(surface, sunDirection, sunColor) * sunShadow(surface.position);

  const uint lightCount = clusterCount(countWords, CLUSTER_CATEGORY_LIGHTS);
  if (lightCount > 0u)
  {
    for (uint i = 0u; i < lightCount; ++i)
    {
      const uint index = clusterWord(indexSlot, cluster, 6u + 6u * i + CLUSTER_CATEGORY_LIGHTS);
      lit += localLight(buffering * LIGHTING_MAX_LIGHTS + index, surface);
    }
  }

#ifdef LIGHTING_AMBIENT_OCCLUSION
  const float ambientOcclusion = clamp(texelFetch(ambientOcclusionTex, texel, 0).r, 0.0, 1.0);
#else
  const float ambientOcclusion = 1.0;
#endif
  // Irradiance from the Irradiance pass, as diffuse ambient.
  lit += surface.diffuseColor * texelFetch(irradianceTex, texel, 0).rgb * perFrame.lightingWeights0.z * ambientOcclusion;

  // Specular probes: inside a probe's box the surface reflects the probe's cube image along the
  // mirrored view direction (in the probe's frame, blurrier mips for rougher surfaces), by its
  // Fresnel term and gloss, faded at the box's faces.
  // Outside a probe's box the reflection is weighted by zero: the probe's image is not read there.
  const uint probeCount = clusterCount(countWords, CLUSTER_CATEGORY_SPECULAR_PROBES);
  if (probeCount > 0u)
  {
    const vec3 mirrored = reflect(-surface.view, surface.normal);
    const float fresnel = kDielectricF0 + (1.0 - kDielectricF0) * fifthPower(1.0 - max(dot(surface.normal, surface.view), 0.0));
    const float gloss = 1.0 - surface.roughness;
    for (uint i = 0u; i < probeCount; ++i)
    {
      const uint index = clusterWord(indexSlot, cluster, 6u + 6u * i + CLUSTER_CATEGORY_SPECULAR_PROBES);
      const uint probeSlot = buffering * LIGHTING_MAX_SPECULAR_PROBES + index;
      const mat4 worldToLocal = specularProbeData.probes[probeSlot].worldToLocalMatrix;
      const vec3 local = (worldToLocal * vec4(surface.position, 1.0)).xyz;
      const float inside = clamp((1.0 - max(max(abs(local.x), abs(local.y)), abs(local.z))) * 4.0, 0.0, 1.0);
      if (inside <= 0.0)
        continue;
      // A probe's box is its rotation scaled by its half extents, so the rows of its world-to-local
      // matrix, just read, are its axes over their half extents: the probe's frame comes from them
      // rather than from a second matrix of the record (on the CPU rasteriser every column read is
      // a load per pixel).
      const mat3 rows = transpose(mat3(worldToLocal));
      const mat3 probeAxes = mat3(normalize(rows[0]), normalize(rows[1]), normalize(rows[2]));
      const uint imageId = specularProbeData.probes[probeSlot].imageId;
      const float mipCount = float(textureQueryLevels(samplerCube(globalImagesCube[nonuniformEXT(imageId)], linearClampSampler)));
      const vec3 reflection = sampleGlobalImageCube(imageId, transpose(probeAxes) * mirrored, surface.roughness * max(mipCount - 1.0, 0.0)).rgb;
      lit += reflection * (fresnel * gloss * gloss * inside * specularProbeData.probes[probeSlot].fading) *
             perFrame.lightingWeights0.w * ambientOcclusion;
    }
  }

  // Modulative lights multiply what the regular ones gave.
  // Where a modulative light's weight is zero it multiplies by one.
  const uint modulativeCount = clusterCount(countWords, CLUSTER_CATEGORY_MODULATIVE_LIGHTS);
  if (modulativeCount > 0u)
  {
    for (uint i = 0u; i < modulativeCount; ++i)
    {
      const uint index = clusterWord(indexSlot, cluster, 6u + 6u * i + CLUSTER_CATEGORY_MODULATIVE_LIGHTS);
      const uint lightSlot = buffering * LIGHTING_MAX_LIGHTS + index;
      const float distance = length(lightData.lights[lightSlot].position - surface.position);
      const float weight = clamp(distanceFalloff(distance, lightData.lights[lightSlot].radius) * perFrame.lightingWeights1.x, 0.0, 1.0);
      if (weight <= 0.0)
        continue;
      lit *= mix(vec3(1.0), lightData.lights[lightSlot].color * lightData.lights[lightSlot].intensity, weight);
    }
  }

  lit += texelFetch(emissiveTex, texel, 0).rgb;

  // Fog volumes in front of the surface: their colour over the lit surface by their density.
  // Outside a volume's box its fog has no density.
  const uint fogCount = clusterCount(countWords, CLUSTER_CATEGORY_FOG_VOLUMES);
  if (fogCount > 0u)
  {
    for (uint i = 0u; i < fogCount; ++i)
    {
      const uint index = clusterWord(indexSlot, cluster, 6u + 6u * i + CLUSTER_CATEGORY_FOG_VOLUMES);
      const uint volumeSlot = buffering * LIGHTING_MAX_FOG_VOLUMES + index;
      const vec3 local = (fogVolumeData.volumes[volumeSlot].worldToLocalMatrix * vec4(surface.position, 1.0)).xyz;
      const float inside = clamp(1.0 - max(max(abs(local.x), abs(local.y)), abs(local.z)), 0.0, 1.0);
      if (inside <= 0.0)
        continue;
      const float amount = 1.0 - exp(-max(fogVolumeData.volumes[volumeSlot].density, 0.0) * inside *
                                     length(perView.cameraPositionWS.xyz - surface.position) / kUnitsPerMeter);
      lit = mix(lit, fogVolumeData.volumes[volumeSlot].color * sunColor * 0.1, clamp(amount, 0.0, 1.0));
    }
  }

#ifdef LIGHTING_VOLUMETRICS
  {
    // The slice of the scatter volume that ends at the surface's view depth.
    const float viewDepth = max(-(perView.viewMatrix * vec4(surface.position, 1.0)).z, 0.0);
    const float slices = float(textureSize(scatterTex, 0).z);
    const float slice = volumetricsDepthCoordinate(viewDepth, perFrame.volumetricsParameters2) * slices;
    const vec4 scatter = textureLod(scatterTex, vec3(uv, max(slice - 0.5, 0.5) / slices), 0.0);
    lit = lit * clamp(scatter.a, 0.0, 1.0) + max(scatter.rgb, vec3(0.0));
  }
#endif

  // Per-cluster resource counts as an overlay: the category of the overlay mode, red over green.
  const uint overlay = floatBitsToUint(perFrame.lightingWeights1.w);
  if (overlay != 0u && overlay <= 6u)
  {
    const float count = float(clusterWord(indexSlot, cluster, overlay - 1u)) / 8.0;
    lit = mix(lit, vec3(clamp(count, 0.0, 1.0), clamp(1.0 - count, 0.0, 1.0), 0.0), 0.5);
  }

  outColor = vec4(lit, 1.0);
}
