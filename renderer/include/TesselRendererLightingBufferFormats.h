#pragma once
// The byte layout of the six lighting buffers that the lighting, volumetrics and debug shaders
// read: one record per visible light, extended light, decal, fog volume and specular probe, and
// one index list per view-space cluster. The layout is a contract with the shaders, which see it
// through data/assets/shaders/vulkan/lighting_buffers.glsl; every offset is checked below and the
// shader include is checked against the same offsets by a test. Fields the writers leave alone
// are zero.

#include "TesselRendererResources.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstddef>
#include <cstdint>

namespace Tessel::Renderer::Lighting
{
// Capacities of one buffer slot; the clustering stops adding entries at these limits.
constexpr uint32_t kMaxVisibleLights = 128u;
constexpr uint32_t kMaxExtendedLights = 128u;
constexpr uint32_t kMaxVisibleDecals = 128u;
constexpr uint32_t kMaxVisibleFogVolumes = 32u;
constexpr uint32_t kMaxVisibleSpecularProbes = 32u;
// Every visible resource gets one cull item; the limits together fill them exactly.
constexpr uint32_t kMaxClusterCullItems = kMaxVisibleLights + kMaxVisibleDecals + kMaxVisibleFogVolumes + kMaxVisibleSpecularProbes;

// The view-space cluster grid: 16 x 8 tiles, 24 exponential depth slices.
constexpr uint32_t kClusterCountX = 16u;
constexpr uint32_t kClusterCountY = 8u;
constexpr uint32_t kDepthSliceCount = 24u;
constexpr uint32_t kClustersPerSlice = kClusterCountX * kClusterCountY;
constexpr uint32_t kClusterCount = kClustersPerSlice * kDepthSliceCount;
// Slice s spans the view depths kDepthSliceBase^(s / 24) to kDepthSliceBase^((s + 1) / 24).
constexpr float kDepthSliceBase = 200000.0f;
constexpr float kDepthSliceExponentStep = 0.041666668f;

constexpr uint32_t kCategoryCount = 6u;
constexpr uint32_t kMaxEntriesPerCategory = 64u;

// Light types (descLightType) and light flags (descFlags) as the clustering reads them.
constexpr uint8_t kPointLight = 0u;
constexpr uint8_t kSpotLight = 1u;
constexpr uint8_t kBoxLight = 2u;
// Types 3 to 5 are the modulative lights.
constexpr uint8_t kLastRegularLightType = 2u;
constexpr uint8_t kLastModulativeLightType = 5u;
constexpr uint8_t kShadowCastingLightFlag = 1u << 1;
constexpr uint8_t kProjectorLightFlag = 1u << 2;

// What a cluster entry indexes.
namespace Category
{
enum Enum : uint16_t
{
  kLights = 0u,            // lights of types 0 to 2, into the light buffer
  kFogVolumes = 1u,        // into the fog volume buffer
  kIrradianceProbes = 2u,  // no entries; its count is always 0
  kSpecularProbes = 3u,    // into the specular probe buffer
  kDecals = 4u,            // into the decal buffer
  kModulativeLights = 5u,  // lights of types 3 to 5, into the light buffer
};
} // namespace Category

// 112 bytes. Lights of types 0 to 2 come first, then types 3 to 5, in one index space.
struct LightEntry
{
  glm::vec3 position;
  float radius;
  // Squared; modulative lights blend each channel from 1 by their fading first.
  glm::vec3 color;
  float intensity;
  glm::vec3 direction;
  float lightScalarC;
  glm::vec3 axisX;
  float shadowFading;
  // Type in bits 0 to 7, flags in bits 16 to 23.
  uint32_t typeAndFlags;
  // Index of the light's ExtendedLightEntry; -1 when it has none.
  int32_t extendedLightIndex;
  float modulationScalar;
  uint32_t name;
  // Spot lights only: cos(outer angle) and 1 / (cos(inner angle) - cos(outer angle)).
  float cosOuterConeAngle;
  float inverseConeAngleRange;
  float lightScalarD;
  float spotScalar;
  float lightScalarA;
  float lightScalarB;
  uint32_t shadowSlot;
  // The light's place in the shadow matrix list: after the cascades.
  uint32_t shadowMatrixIndex;
};

// 160 bytes, for box lights and projector lights (one entry serves both).
struct ExtendedLightEntry
{
  glm::mat4 boxMatrix;
  glm::mat4 projectorViewProjectionMatrix;
  uint32_t projectorImageId;
  float projectorScalar;
  uint32_t reserved0[2];
  glm::vec4 projectorVector;
};

// 272 bytes.
struct DecalEntry
{
  glm::mat4 viewMatrix;
  glm::mat4 viewProjectionMatrix;
  // Byte A in bits 0 to 7, the flags in 8 to 15, byte B in 16 to 23, byte C in 24 to 31.
  uint32_t packedBytes;
  float decalScalar;
  uint32_t materialId;
  uint32_t maskImageId;
  glm::vec4 vectorA;
  glm::vec4 vectorB;
  glm::vec4 vectorC;
  glm::vec4 vectorD;
  glm::vec4 vectorE;
  glm::vec4 vectorF;
  glm::vec3 projectionDirection;
  uint32_t reserved0;
  glm::vec3 tangent;
  uint32_t reserved1;
};

// 144 bytes.
struct FogVolumeEntry
{
  glm::mat4 worldToLocalMatrix;
  glm::vec3 color;
  float density;
  float shape;
  float fogScalarB;
  uint32_t reserved0[2];
  glm::vec3 fogVectorA;
  float fogScalarC;
  glm::vec3 fogVectorB;
  float fogScalarD;
  // 0xFFFFFFFF without a noise image.
  uint32_t noiseImageId;
  uint32_t reserved1[3];
};

// 192 bytes.
struct SpecularProbeEntry
{
  glm::vec4 boundingSphere;
  glm::mat4 worldMatrix;
  glm::mat4 worldToLocalMatrix;
  uint32_t imageId;
  uint32_t probeByteA;
  uint32_t reserved0[2];
  float fading;
  float probeScalarB;
  uint32_t reserved1;
  float shape;
  float probeScalarC;
  uint32_t reserved2[3];
};

// 780 bytes: the count of each category, then row r holds entry r of every category.
struct ClusterResourceList
{
  uint16_t counts[kCategoryCount];
  uint16_t entries[kMaxEntriesPerCategory][kCategoryCount];
};

static_assert(sizeof(LightEntry) == 112u);
static_assert(offsetof(LightEntry, radius) == 12u && offsetof(LightEntry, color) == 16u);
static_assert(offsetof(LightEntry, intensity) == 28u && offsetof(LightEntry, direction) == 32u);
static_assert(offsetof(LightEntry, lightScalarC) == 44u && offsetof(LightEntry, axisX) == 48u);
static_assert(offsetof(LightEntry, shadowFading) == 60u && offsetof(LightEntry, typeAndFlags) == 64u);
static_assert(offsetof(LightEntry, extendedLightIndex) == 68u && offsetof(LightEntry, modulationScalar) == 72u);
static_assert(offsetof(LightEntry, name) == 76u && offsetof(LightEntry, cosOuterConeAngle) == 80u);
static_assert(offsetof(LightEntry, inverseConeAngleRange) == 84u && offsetof(LightEntry, lightScalarD) == 88u);
static_assert(offsetof(LightEntry, spotScalar) == 92u && offsetof(LightEntry, lightScalarA) == 96u);
static_assert(offsetof(LightEntry, lightScalarB) == 100u && offsetof(LightEntry, shadowSlot) == 104u);
static_assert(offsetof(LightEntry, shadowMatrixIndex) == 108u);

static_assert(sizeof(ExtendedLightEntry) == 160u);
static_assert(offsetof(ExtendedLightEntry, projectorViewProjectionMatrix) == 64u);
static_assert(offsetof(ExtendedLightEntry, projectorImageId) == 128u && offsetof(ExtendedLightEntry, projectorScalar) == 132u);
static_assert(offsetof(ExtendedLightEntry, projectorVector) == 144u);

static_assert(sizeof(DecalEntry) == 272u);
static_assert(offsetof(DecalEntry, viewProjectionMatrix) == 64u && offsetof(DecalEntry, packedBytes) == 128u);
static_assert(offsetof(DecalEntry, decalScalar) == 132u && offsetof(DecalEntry, materialId) == 136u);
static_assert(offsetof(DecalEntry, maskImageId) == 140u && offsetof(DecalEntry, vectorA) == 144u);
static_assert(offsetof(DecalEntry, vectorB) == 160u && offsetof(DecalEntry, vectorC) == 176u);
static_assert(offsetof(DecalEntry, vectorD) == 192u && offsetof(DecalEntry, vectorE) == 208u);
static_assert(offsetof(DecalEntry, vectorF) == 224u && offsetof(DecalEntry, projectionDirection) == 240u);
static_assert(offsetof(DecalEntry, tangent) == 256u);

static_assert(sizeof(FogVolumeEntry) == 144u);
static_assert(offsetof(FogVolumeEntry, color) == 64u && offsetof(FogVolumeEntry, density) == 76u);
static_assert(offsetof(FogVolumeEntry, shape) == 80u && offsetof(FogVolumeEntry, fogScalarB) == 84u);
static_assert(offsetof(FogVolumeEntry, fogVectorA) == 96u && offsetof(FogVolumeEntry, fogScalarC) == 108u);
static_assert(offsetof(FogVolumeEntry, fogVectorB) == 112u && offsetof(FogVolumeEntry, fogScalarD) == 124u);
static_assert(offsetof(FogVolumeEntry, noiseImageId) == 128u);

static_assert(sizeof(SpecularProbeEntry) == 192u);
static_assert(offsetof(SpecularProbeEntry, worldMatrix) == 16u && offsetof(SpecularProbeEntry, worldToLocalMatrix) == 80u);
static_assert(offsetof(SpecularProbeEntry, imageId) == 144u && offsetof(SpecularProbeEntry, probeByteA) == 148u);
static_assert(offsetof(SpecularProbeEntry, fading) == 160u && offsetof(SpecularProbeEntry, probeScalarB) == 164u);
static_assert(offsetof(SpecularProbeEntry, shape) == 172u && offsetof(SpecularProbeEntry, probeScalarC) == 176u);

static_assert(sizeof(ClusterResourceList) == 780u);
static_assert(offsetof(ClusterResourceList, entries) == 12u);

// One buffering slot of each buffer; a buffer holds two.
constexpr uint32_t kLightSlotSizeInBytes = kMaxVisibleLights * uint32_t(sizeof(LightEntry));
constexpr uint32_t kExtendedLightSlotSizeInBytes = kMaxExtendedLights * uint32_t(sizeof(ExtendedLightEntry));
constexpr uint32_t kDecalSlotSizeInBytes = kMaxVisibleDecals * uint32_t(sizeof(DecalEntry));
constexpr uint32_t kFogVolumeSlotSizeInBytes = kMaxVisibleFogVolumes * uint32_t(sizeof(FogVolumeEntry));
constexpr uint32_t kSpecularProbeSlotSizeInBytes = kMaxVisibleSpecularProbes * uint32_t(sizeof(SpecularProbeEntry));
constexpr uint32_t kResourceIndexSlotSizeInBytes = kClusterCount * uint32_t(sizeof(ClusterResourceList));
static_assert(kLightSlotSizeInBytes == 0x3800u && kExtendedLightSlotSizeInBytes == 0x5000u);
static_assert(kDecalSlotSizeInBytes == 0x8800u && kFogVolumeSlotSizeInBytes == 0x1200u);
static_assert(kSpecularProbeSlotSizeInBytes == 0x1800u && kResourceIndexSlotSizeInBytes == 0x249000u);

// The entry encoders: each builds one record from the resource's columns, with the per-frame
// values (fading, shadow fading, shadow slot) the preparation of visible resources wrote. The
// record is zeroed first. false, with nothing written, when a reference the entry must carry
// (projector frustum or image, decal material or mask, probe image) is not valid.
bool encodeLightEntry(Resources::Ref p_LightRef, int32_t p_ExtendedLightIndex, uint32_t p_PssmSplitCount, LightEntry& p_Entry);
// Box lights and projector lights only.
bool encodeExtendedLightEntry(Resources::Ref p_LightRef, ExtendedLightEntry& p_Entry);
bool encodeDecalEntry(Resources::Ref p_DecalRef, DecalEntry& p_Entry);
void encodeFogVolumeEntry(Resources::Ref p_FogVolumeRef, FogVolumeEntry& p_Entry);
bool encodeSpecularProbeEntry(Resources::Ref p_ProbeRef, SpecularProbeEntry& p_Entry);

// Whether a light needs an ExtendedLightEntry: a box light or a projector light.
bool needsExtendedLightEntry(Resources::Ref p_LightRef);
} // namespace Tessel::Renderer::Lighting
