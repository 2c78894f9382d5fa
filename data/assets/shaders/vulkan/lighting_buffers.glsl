#ifndef LIGHTING_BUFFERS_GLSL
#define LIGHTING_BUFFERS_GLSL

// The records of the lighting buffers, as the renderer's light clustering writes them
// (std430 layout). Every buffer holds two slots; the frame's buffering index selects one, so a
// shader adds LIGHTING_SLOT_* entries per buffering index. Matrices are column-major.

#define LIGHTING_MAX_LIGHTS 128
#define LIGHTING_MAX_EXTENDED_LIGHTS 128
#define LIGHTING_MAX_DECALS 128
#define LIGHTING_MAX_FOG_VOLUMES 32
#define LIGHTING_MAX_SPECULAR_PROBES 32

#define LIGHT_ENTRY_SIZE 112
#define EXTENDED_LIGHT_ENTRY_SIZE 160
#define DECAL_ENTRY_SIZE 272
#define FOG_VOLUME_ENTRY_SIZE 144
#define SPECULAR_PROBE_ENTRY_SIZE 192
#define CLUSTER_RESOURCE_LIST_SIZE 780

// The cluster grid: cluster c = x + 16 * y + 128 * s; slice s spans the view depths
// 200000^(s / 24) to 200000^((s + 1) / 24).
#define CLUSTER_COUNT_X 16
#define CLUSTER_COUNT_Y 8
#define CLUSTER_DEPTH_SLICE_COUNT 24
#define CLUSTER_COUNT 3072
#define CLUSTER_DEPTH_SLICE_BASE 200000.0

// A ClusterResourceList is 390 16-bit words: six counts, then 64 rows of one entry per category.
// Entry r of category k is word 6 + 6 * r + k.
#define CLUSTER_CATEGORY_LIGHTS 0
#define CLUSTER_CATEGORY_FOG_VOLUMES 1
#define CLUSTER_CATEGORY_IRRADIANCE_PROBES 2
#define CLUSTER_CATEGORY_SPECULAR_PROBES 3
#define CLUSTER_CATEGORY_DECALS 4
#define CLUSTER_CATEGORY_MODULATIVE_LIGHTS 5
#define CLUSTER_MAX_ENTRIES_PER_CATEGORY 64
#define CLUSTER_RESOURCE_LIST_WORDS 390

struct LightEntry
{
  vec3 position;
  float radius;
  vec3 color;
  float intensity;
  vec3 direction;
  float lightScalarC;
  vec3 axisX;
  float shadowFading;
  uint typeAndFlags;
  int extendedLightIndex;
  float modulationScalar;
  uint name;
  float cosOuterConeAngle;
  float inverseConeAngleRange;
  float lightScalarD;
  float spotScalar;
  float lightScalarA;
  float lightScalarB;
  uint shadowSlot;
  uint shadowMatrixIndex;
};

struct ExtendedLightEntry
{
  mat4 boxMatrix;
  mat4 projectorViewProjectionMatrix;
  uint projectorImageId;
  float projectorScalar;
  uint reserved0[2];
  vec4 projectorVector;
};

struct DecalEntry
{
  mat4 viewMatrix;
  mat4 viewProjectionMatrix;
  uint packedBytes;
  float decalScalar;
  uint materialId;
  uint maskImageId;
  vec4 vectorA;
  vec4 vectorB;
  vec4 vectorC;
  vec4 vectorD;
  vec4 vectorE;
  vec4 vectorF;
  vec3 projectionDirection;
  uint reserved0;
  vec3 tangent;
  uint reserved1;
};

struct FogVolumeEntry
{
  mat4 worldToLocalMatrix;
  vec3 color;
  float density;
  float shape;
  float fogScalarB;
  uint reserved0[2];
  vec3 fogVectorA;
  float fogScalarC;
  vec3 fogVectorB;
  float fogScalarD;
  uint noiseImageId;
  uint reserved1[3];
};

struct SpecularProbeEntry
{
  vec4 boundingSphere;
  mat4 worldMatrix;
  mat4 worldToLocalMatrix;
  uint imageId;
  uint probeByteA;
  uint reserved0[2];
  float fading;
  float probeScalarB;
  uint reserved1;
  float shape;
  float probeScalarC;
  uint reserved2[3];
};

uint lightTypeOf(LightEntry light)
{
  return light.typeAndFlags & 0xFFu;
}

uint lightFlagsOf(LightEntry light)
{
  return (light.typeAndFlags >> 16) & 0xFFu;
}

// Reads 16-bit word p_Word of cluster p_Cluster from the index buffer seen as 32-bit words;
// p_SlotWordOffset is the first 32-bit word of the frame's slot.
#define CLUSTER_LIST_WORD(p_Buffer, p_SlotWordOffset, p_Cluster, p_Word)                               \
  ((p_Buffer[(p_SlotWordOffset) + ((p_Cluster) * CLUSTER_RESOURCE_LIST_WORDS + (p_Word)) / 2u] >>         \
    ((((p_Cluster) * CLUSTER_RESOURCE_LIST_WORDS + (p_Word)) & 1u) * 16u)) & 0xFFFFu)

#endif
