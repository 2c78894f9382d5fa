#pragma once
// The column sets of resource types 0 to 22: one row per pool slot, indexed by a handle's id.
// Types with Vulkan objects split their columns into a DataVulkan half and the Data rest.

#include "TesselRendererResources.h"
#include "TesselRendererStatesVulkan.h"
#include "TesselRendererVulkanState.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <vector>

namespace Tessel::Renderer::Resources
{
// Records shared by several column sets.
struct RefPair
{
  Ref refs[2];
};
struct RefTriple
{
  Ref refs[3];
};
struct BoundingBox
{
  glm::vec3 min;
  glm::vec3 max;
};
// A buffer or image bound by name; kind 1 is a dynamic buffer, whose offset is passed at bind time.
struct BoundResource
{
  uint32_t name;
  uint8_t kind;
  uint8_t slot;
  Ref resourceRef;
};
struct MeshStreamSource
{
  const void* data;
  uint32_t sizeInBytes;
  uint32_t strideInBytes;
};
struct FramebufferAttachment
{
  Ref imageRef;
  uint16_t layer;
};
struct AttachmentDescription
{
  uint8_t format;
  uint8_t flags;
};
enum class GpuProgramType : uint8_t
{
  kVertex = 0u,
  kFragment,
  kGeometry,
  kCompute,
  kCount
};

// One vertex buffer of a vertex layout.
struct VertexBinding
{
  uint32_t stride;
  uint8_t binding;
};
// One shader input of a vertex layout; the semantic is a name hash the Vulkan side does not read.
struct VertexAttribute
{
  Format format;
  uint8_t location;
  uint8_t binding;
  uint32_t offset;
  uint32_t semantic;
};
// One resource of descriptor set 0, as the program reflection reports it.
struct ResourceBinding
{
  uint32_t nameHash;
  uint8_t binding;
  BindingType type;
  GpuProgramType programType;
  uint32_t value;
};
// A set-0 descriptor set written for one bound-resource list; version tells its contents.
struct DescriptorSetCacheEntry
{
  VkDescriptorSet set;
  uint32_t version;
};
using DescriptorSetCache = Foundation::HashMap<uint32_t, DescriptorSetCacheEntry>;

// Records whose layout belongs to the subsystem that fills them.
struct OpaqueRecord
{
  uint64_t words[2];
};
struct ListRecord
{
  Foundation::Vector<uint32_t> entries;
};
using StringColumn = Foundation::Vector<Foundation::String>;
template <typename T>
using ListColumn = Foundation::Vector<Foundation::Vector<T>>;

// ---- 0 Image --------------------------------------------------------------------------------
class ImageDataVulkan : public ResourceDataBase<ResourceType::kImage>
{
public:
  void resize(uint32_t p_Entries) override;
  Foundation::Vector<VkImage> vkImage;
  Foundation::Vector<VkImageView> vkImageView;
  Foundation::Vector<VkImageView> vkImageViewSecondary;
  Foundation::Vector<VkImageView> vkImageViewTertiary;
  ListColumn<Foundation::Vector<VkImageView>> vkSubresourceImageViews;
  Foundation::Vector<Vulkan::VulkanGpuMemoryAllocationInfo> vulkanGpuMemoryAllocationInfo;
};
class ImageData : public ImageDataVulkan
{
public:
  void resize(uint32_t p_Entries) override;
  Foundation::Vector<uint8_t> descQualityLevel;
  Foundation::Vector<uint8_t> descMemoryPoolType;
  Foundation::Vector<uint8_t> descMemoryPoolTag;
  Foundation::Vector<uint8_t> descSource;
  Foundation::Vector<uint8_t> descFormat;
  Foundation::Vector<uint16_t> descFlags;
  StringColumn descFileName;
  StringColumn descDirectory;
  Foundation::Vector<const void*> descData;
  Foundation::Vector<uint32_t> descDataSizeInBytes;
  Foundation::Vector<glm::uvec3> descDimensions;
  Foundation::Vector<uint16_t> descLayerCount;
  Foundation::Vector<uint8_t> descMipLevelCount;
  Foundation::Vector<uint8_t> descMipStrippingLevel;
  Foundation::Vector<uint32_t> memorySizeInBytes;
  // ImageType, written when the Vulkan image is created.
  Foundation::Vector<uint8_t> imageType;
  // Row pitch of mip 0, layer 0 of a linearly tiled image; 0 otherwise.
  Foundation::Vector<uint32_t> subresourceRowPitch;
  Foundation::Vector<uint32_t> streamingState;
  // Raised by every creation of the internal resources; consumers fold it into cache keys.
  Foundation::Vector<uint32_t> internalResourcesVersion;
};

// ---- 1 GpuProgram ---------------------------------------------------------------------------
class GpuProgramDataVulkan : public ResourceDataBase<ResourceType::kGpuProgram>
{
public:
  void resize(uint32_t p_Entries) override;
  Foundation::Vector<VkShaderModule> vkShaderModule;
  // Points at the program's descEntryPoint characters: that string must stay in place.
  Foundation::Vector<VkPipelineShaderStageCreateInfo> vulkanShaderStageCreateInfo;
};
class GpuProgramData : public GpuProgramDataVulkan
{
public:
  void resize(uint32_t p_Entries) override;
  // Relative to the shader source directory, "/" as separator.
  StringColumn descFileName;
  StringColumn descEntryPoint;
  Foundation::Vector<uint8_t> descGpuProgramType;
  // "#define NAME VALUE\n" lines; may be empty.
  StringColumn descPreprocessorDefines;
  // The process heap's vector, as the SPIR-V generator fills it: handed over without a copy.
  Foundation::Vector<std::vector<uint32_t>> spirv;
  // Name hashes of the base names of the files the last compilation included.
  ListColumn<uint32_t> includedFileNames;
};

// ---- 3 ComputeCommand -----------------------------------------------------------------------
class ComputeCommandDataVulkan : public ResourceDataBase<ResourceType::kComputeCommand>
{
public:
  void resize(uint32_t p_Entries) override;
  Foundation::Vector<VkDescriptorSet> vkDescriptorSet;
};
class ComputeCommandData : public ComputeCommandDataVulkan
{
public:
  void resize(uint32_t p_Entries) override;
  Foundation::Vector<Ref> pipelineRef;
  ListColumn<BoundResource> descBoundResources;
  Foundation::Vector<glm::uvec3> descDispatchSize;
  Foundation::Vector<uint8_t> descFlags;
  Foundation::Vector<uint32_t> gpuTimingIndex;
  Foundation::Vector<Ref> indirectBufferRef;
  ListColumn<uint8_t> dynamicOffsetIndices;
  ListColumn<uint32_t> dynamicOffsets;
  Foundation::Vector<uint32_t> indirectBufferOffsetInBytes;
  Foundation::Vector<uint32_t> pushConstantValue;
};

// ---- 4 DrawCommand --------------------------------------------------------------------------
class DrawCommandDataVulkan : public ResourceDataBase<ResourceType::kDrawCommand>
{
public:
  void resize(uint32_t p_Entries) override;
  Foundation::Vector<VkDescriptorSet> vkDescriptorSet;
  ListColumn<uint64_t> vkVertexBufferOffsets;
  ListColumn<VkBuffer> vkVertexBuffers;
  Foundation::Vector<uint64_t> vkIndexBufferOffset;
};
class DrawCommandData : public DrawCommandDataVulkan
{
public:
  void resize(uint32_t p_Entries) override;
  Foundation::Vector<uint32_t> descVertexCount;
  Foundation::Vector<uint32_t> descVertexBufferOffsetInBytes;
  Foundation::Vector<uint32_t> descIndexCount;
  Foundation::Vector<uint32_t> descIndexBufferOffsetInBytes;
  Foundation::Vector<uint32_t> descInstanceCount;
  Foundation::Vector<uint16_t> materialPassIndex;
  Foundation::Vector<uint32_t> sortKey;
  Foundation::Vector<Ref> meshInstanceRef;
  Foundation::Vector<Ref> meshRef;
  Foundation::Vector<uint8_t> subMeshIdx;
  Foundation::Vector<Ref> staticMeshRef;
  Foundation::Vector<Ref> customMeshInstanceRef;
  Foundation::Vector<Ref> materialRef;
  Foundation::Vector<Ref> pipelineRef;
  ListColumn<BoundResource> descBoundResources;
  ListColumn<Ref> descVertexBufferRefs;
  Foundation::Vector<Ref> descIndexBufferRef;
  Foundation::Vector<uint8_t> descFlags;
  Foundation::Vector<uint32_t> descIndirectBufferOffsetInBytes;
  Foundation::Vector<Ref> descIndirectBufferRef;
  ListColumn<uint8_t> dynamicOffsetIndices;
  ListColumn<uint32_t> dynamicOffsets;
  Foundation::Vector<uint64_t> userData;
  Foundation::Vector<uint32_t> skinningBufferIndex;
  Foundation::Vector<uint32_t> firstInstance;
  Foundation::Vector<uint32_t> visibilityMask;
  Foundation::Vector<float> distanceFactor;
  Foundation::Vector<uint32_t> gpuTimingIndex;
};

// ---- 5 Framebuffer --------------------------------------------------------------------------
class FramebufferDataVulkan : public ResourceDataBase<ResourceType::kFramebuffer>
{
public:
  void resize(uint32_t p_Entries) override;
  Foundation::Vector<VkFramebuffer> vkFramebuffer;
};
class FramebufferData : public FramebufferDataVulkan
{
public:
  void resize(uint32_t p_Entries) override;
  Foundation::Vector<Ref> descRenderPassRef;
  ListColumn<FramebufferAttachment> descAttachments;
  Foundation::Vector<glm::uvec2> descExtent;
  // Set: the framebuffer renders at the dynamic-resolution render size, not its images' size.
  BitSetColumn descDynamicResolutionScalingActive;
};

// ---- 6 Pipeline -----------------------------------------------------------------------------
class PipelineDataVulkan : public ResourceDataBase<ResourceType::kPipeline>
{
public:
  void resize(uint32_t p_Entries) override;
  Foundation::Vector<VkPipeline> vkPipeline;
};
class PipelineData : public PipelineDataVulkan
{
public:
  void resize(uint32_t p_Entries) override;
  Foundation::Vector<Ref> descVertexLayoutRef;
  Foundation::Vector<Ref> descPipelineLayoutRef;
  Foundation::Vector<Ref> descRenderPassRef;
  Foundation::Vector<Ref> descVertexGpuProgramRef;
  Foundation::Vector<Ref> descFragmentGpuProgramRef;
  Foundation::Vector<Ref> descGeometryGpuProgramRef;
  Foundation::Vector<Ref> descComputeGpuProgramRef;
  Foundation::Vector<DepthStencilState> descDepthStencilState;
  Foundation::Vector<InputAssemblyState> descInputAssemblyState;
  Foundation::Vector<RasterizationState> descRasterizationState;
  // One per colour attachment of the render pass, in attachment order.
  ListColumn<BlendState> descBlendStates;
};

// ---- 7 PipelineLayout -----------------------------------------------------------------------
class PipelineLayoutDataVulkan : public ResourceDataBase<ResourceType::kPipelineLayout>
{
public:
  void resize(uint32_t p_Entries) override;
  Foundation::Vector<VkPipelineLayout> vkPipelineLayout;
  // The layout of set 0; sets 1 and 2 are shared by every pipeline layout.
  Foundation::Vector<VkDescriptorSetLayout> vulkanDescriptorSetLayout;
  // By bound-resource key: the set-0 descriptor sets written so far.
  Foundation::Vector<DescriptorSetCache> vulkanDescriptorSetCache;
};
class PipelineLayoutData : public PipelineLayoutDataVulkan
{
public:
  void resize(uint32_t p_Entries) override;
  ListColumn<ResourceBinding> descResourceBindings;
};

// ---- 8 RenderPass ---------------------------------------------------------------------------
class RenderPassDataVulkan : public ResourceDataBase<ResourceType::kRenderPass>
{
public:
  void resize(uint32_t p_Entries) override;
  Foundation::Vector<VkRenderPass> vkRenderPass;
};
class RenderPassData : public RenderPassDataVulkan
{
public:
  void resize(uint32_t p_Entries) override;
  ListColumn<AttachmentDescription> descAttachmentDescs;
  Foundation::Vector<uint8_t> descFlags;
};

// ---- 9 VertexLayout -------------------------------------------------------------------------
class VertexLayoutDataVulkan : public ResourceDataBase<ResourceType::kVertexLayout>
{
public:
  void resize(uint32_t p_Entries) override;
  ListColumn<VkVertexInputBindingDescription> vulkanBindingDescriptions;
  ListColumn<VkVertexInputAttributeDescription> vulkanAttributeDescriptions;
  // Points into the two lists above; valid until they are rebuilt.
  Foundation::Vector<VkPipelineVertexInputStateCreateInfo> vulkanVertexInputStateCreateInfo;
};
class VertexLayoutData : public VertexLayoutDataVulkan
{
public:
  void resize(uint32_t p_Entries) override;
  ListColumn<VertexBinding> descBindings;
  ListColumn<VertexAttribute> descAttributes;
};

// ---- 10 Buffer ------------------------------------------------------------------------------
class BufferDataVulkan : public ResourceDataBase<ResourceType::kBuffer>
{
public:
  void resize(uint32_t p_Entries) override;
  Foundation::Vector<OpaqueRecord> vkDescriptorInfo;
  Foundation::Vector<VkBuffer> vkBuffer;
  Foundation::Vector<Vulkan::VulkanGpuMemoryAllocationInfo> vulkanGpuMemoryAllocationInfo;
};
class BufferData : public BufferDataVulkan
{
public:
  void resize(uint32_t p_Entries) override;
  Foundation::Vector<uint8_t> descMemoryPoolType;
  Foundation::Vector<uint8_t> descMemoryPoolTag;
  Foundation::Vector<uint16_t> descFlags;
  Foundation::Vector<uint8_t> descBufferType;
  Foundation::Vector<uint32_t> descSizeInBytes;
  Foundation::Vector<const void*> descData;
  Foundation::Vector<uint32_t> descDataStrideInBytes;
  Foundation::Vector<uint32_t> descDataElementCount;
  Foundation::Vector<uint32_t> descDataElementSizeInBytes;
  Foundation::Vector<void*> ownedData;
};

// ---- 11 Material ----------------------------------------------------------------------------
class MaterialData : public ResourceDataBase<ResourceType::kMaterial>
{
public:
  static constexpr uint32_t kParameterCount = 14u;
  void resize(uint32_t p_Entries) override;
  Foundation::Vector<glm::vec4> descParameters[kParameterCount];
  Foundation::Vector<uint8_t> descFlags;
  ListColumn<uint32_t> descMaterialPassNames;
  ListColumn<Foundation::String> descImageParameterNames;
  ListColumn<ListRecord> descImageParameters;
  Foundation::Vector<OpaqueRecord> materialDataBlock;
  ListColumn<uint32_t> materialPassInstanceIndices;
  ListColumn<Foundation::String> boundImageNames;
  Foundation::Vector<uint32_t> materialDataSlot;
};

// ---- 12 Camera ------------------------------------------------------------------------------
class CameraData : public ResourceDataBase<ResourceType::kCamera>
{
public:
  void resize(uint32_t p_Entries) override;
  Foundation::Vector<uint8_t> descProjectionType;
  Foundation::Vector<glm::vec3> descPosition;
  Foundation::Vector<glm::quat> descRotation;
  Foundation::Vector<float> descAspectRatio;
  Foundation::Vector<float> descFieldOfView;
  Foundation::Vector<float> descNearPlane;
  Foundation::Vector<float> descFarPlane;
  Foundation::Vector<glm::vec2> descJitter;
  Foundation::Vector<Ref> frustumRef;
  Foundation::Vector<glm::vec3> viewDirection;
  Foundation::Vector<glm::vec3> upDirection;
};

// ---- 13 Frustum -----------------------------------------------------------------------------
struct FrustumFloats24
{
  float values[24];
};
class FrustumData : public ResourceDataBase<ResourceType::kFrustum>
{
public:
  void resize(uint32_t p_Entries) override;
  Foundation::Vector<uint8_t> frustumFlags;
  Foundation::Vector<glm::vec2> nearFar;
  Foundation::Vector<glm::mat4> descViewMatrix;
  Foundation::Vector<glm::mat4> descProjectionMatrix;
  Foundation::Vector<glm::mat4> descUnjitteredProjectionMatrix;
  Foundation::Vector<glm::mat4> viewMatrix;
  Foundation::Vector<glm::mat4> inverseViewMatrix;
  Foundation::Vector<glm::mat4> inverseProjectionMatrix;
  Foundation::Vector<glm::mat4> viewProjectionMatrix;
  Foundation::Vector<glm::mat4> inverseViewProjectionMatrix;
  Foundation::Vector<glm::mat4> unjitteredViewProjectionMatrix;
  Foundation::Vector<glm::mat4> previousViewProjectionMatrix;
  Foundation::Vector<glm::mat4> previousViewMatrix;
  Foundation::Vector<glm::mat4> previousInverseProjectionMatrix;
  Foundation::Vector<glm::mat4> previousUnjitteredViewProjectionMatrix;
  Foundation::Vector<glm::vec3> position;
  Foundation::Vector<FrustumFloats24> planes;
  Foundation::Vector<FrustumFloats24> viewSpaceCorners;
  Foundation::Vector<FrustumFloats24> worldSpaceCorners;
};

// ---- 14 Mesh --------------------------------------------------------------------------------
class MeshData : public ResourceDataBase<ResourceType::kMesh>
{
public:
  void resize(uint32_t p_Entries) override;
  Foundation::Vector<uint8_t> importState;
  ListColumn<MeshStreamSource> descPositionStreams;
  ListColumn<MeshStreamSource> descUv0Streams;
  ListColumn<MeshStreamSource> descNormalStreams;
  ListColumn<MeshStreamSource> descTangentStreams;
  ListColumn<MeshStreamSource> descBlendIndexStreams;
  ListColumn<MeshStreamSource> descBlendWeightStreams;
  ListColumn<MeshStreamSource> descColorStreams;
  ListColumn<MeshStreamSource> descMorphWeightStreams;
  ListColumn<MeshStreamSource> descIndexStreams;
  ListColumn<uint32_t> descMaterialNamesPerSubMesh;
  ListColumn<uint32_t> vertexCountPerSubMesh;
  ListColumn<uint32_t> indexCountPerSubMesh;
  ListColumn<Ref> indexBufferPerSubMesh;
  ListColumn<Foundation::Vector<Ref>> vertexBuffersPerSubMesh;
  ListColumn<BoundingBox> boundingBoxPerSubMesh;
  ListColumn<glm::vec4> boundingSpherePerSubMesh;
  ListColumn<glm::vec3> subMeshCenters;
  Foundation::Vector<BoundingBox> boundingBox;
  Foundation::Vector<glm::vec4> boundingSphere;
};

// ---- 15 MeshInstance ------------------------------------------------------------------------
class MeshInstanceData : public ResourceDataBase<ResourceType::kMeshInstance>
{
public:
  void resize(uint32_t p_Entries) override;
  Foundation::Vector<uint32_t> sceneNodeIndex;
  Foundation::Vector<uint8_t> descFlags;
  Foundation::Vector<glm::vec3> descPosition;
  Foundation::Vector<glm::quat> descRotation;
  Foundation::Vector<glm::vec3> descScale;
  Foundation::Vector<float> maxDistance;
  Foundation::Vector<uint32_t> visibilityMask;
  Foundation::Vector<uint32_t> staticMeshIndex;
  Foundation::Vector<float> descBoundingSphereScale;
  ListColumn<uint32_t> materialPassInstanceIndices;
  Foundation::Vector<glm::vec4> shaderValue0;
  Foundation::Vector<glm::vec4> shaderValue1;
  Foundation::Vector<glm::vec4> shaderValue2;
  Foundation::Vector<glm::vec4> shaderValue3;
  Foundation::Vector<uint32_t> userValue0;
  Foundation::Vector<uint32_t> userValue1;
  Foundation::Vector<uint8_t> transformFlags;
  Foundation::Vector<Ref> meshRef;
  Foundation::Vector<glm::mat4> worldMatrix;
  Foundation::Vector<glm::mat4> previousWorldMatrix;
  Foundation::Vector<BoundingBox> meshBoundingBox;
  Foundation::Vector<BoundingBox> worldBoundingBox;
  Foundation::Vector<glm::vec4> worldBoundingSphere;
  ListColumn<Ref> drawCommandRefs;
  ListColumn<uint16_t> skinningBufferIndices;
  Foundation::Vector<float> distanceToCamera;
};

// ---- 16 StaticMeshInstance ------------------------------------------------------------------
class StaticMeshInstanceData : public ResourceDataBase<ResourceType::kStaticMeshInstance>
{
public:
  void resize(uint32_t p_Entries) override;
  Foundation::Vector<uint32_t> batchIndex;
  Foundation::Vector<glm::vec3> position;
  Foundation::Vector<glm::quat> rotation;
  Foundation::Vector<glm::vec3> scale;
  Foundation::Vector<float> boundingSphereScale;
  Foundation::Vector<OpaqueRecord> instanceData;
  Foundation::Vector<glm::vec4> worldBoundingSphere;
  Foundation::Vector<OpaqueRecord> batchEntry;
  Foundation::Vector<uint32_t> visibilityMask;
  Foundation::Vector<float> maxDistance;
};

// ---- 17 Light -------------------------------------------------------------------------------
class LightData : public ResourceDataBase<ResourceType::kLight>
{
public:
  static constexpr uint32_t kFloatColumnCount = 19u;
  void resize(uint32_t p_Entries) override;
  Foundation::Vector<uint8_t> descLightType;
  Foundation::Vector<uint8_t> descFlags;
  Foundation::Vector<glm::vec3> descPosition;
  Foundation::Vector<float> descRange;
  Foundation::Vector<float> descFloat5;
  Foundation::Vector<float> descFloat6;
  Foundation::Vector<glm::vec3> descHalfExtents;
  Foundation::Vector<glm::quat> descRotation;
  Foundation::Vector<float> descFloat9;
  Foundation::Vector<float> descFloat10;
  Foundation::Vector<float> descInnerConeAngle;
  Foundation::Vector<float> descOuterConeAngle;
  Foundation::Vector<Ref> descLightProjectorImageRef;
  Foundation::Vector<float> descFloat14;
  Foundation::Vector<glm::vec4> descVec15;
  Foundation::Vector<glm::vec3> descColor;
  Foundation::Vector<float> descIntensity;
  Foundation::Vector<float> descFloats18To23[6];
  Foundation::Vector<glm::vec4> boundingSphere;
  Foundation::Vector<uint32_t> gpuIndex;
  Foundation::Vector<float> fade;
  Foundation::Vector<float> floats27To30[4];
  Foundation::Vector<uint8_t> shadowSlot;
  Foundation::Vector<Ref> frustumRef;
  ListColumn<uint16_t> shadowViewIndices;
  Foundation::Vector<glm::vec3> boxMin;
  Foundation::Vector<glm::vec3> boxMax;
  Foundation::Vector<glm::mat4> boxTransform;
};

// ---- 18 FogVolume ---------------------------------------------------------------------------
class FogVolumeData : public ResourceDataBase<ResourceType::kFogVolume>
{
public:
  void resize(uint32_t p_Entries) override;
  Foundation::Vector<uint8_t> descFlags;
  Foundation::Vector<glm::vec3> descPosition;
  Foundation::Vector<glm::quat> descRotation;
  Foundation::Vector<glm::vec3> descHalfExtents;
  Foundation::Vector<glm::vec3> descColor;
  Foundation::Vector<float> descFloats6To9[4];
  Foundation::Vector<Ref> descImageRef;
  Foundation::Vector<glm::vec3> descVec11;
  Foundation::Vector<glm::vec3> descVec12;
  Foundation::Vector<float> descFloat13;
  Foundation::Vector<float> descFloat14;
  Foundation::Vector<glm::vec4> boundingSphere;
  Foundation::Vector<uint32_t> gpuIndex;
  Foundation::Vector<float> floats17To20[4];
  Foundation::Vector<glm::mat4> worldMatrix;
};

// ---- 19 IrradianceProbe ---------------------------------------------------------------------
class IrradianceProbeData : public ResourceDataBase<ResourceType::kIrradianceProbe>
{
public:
  void resize(uint32_t p_Entries) override;
  Foundation::Vector<uint8_t> descFlags;
  Foundation::Vector<uint8_t> descKind;
  Foundation::Vector<glm::vec3> descPosition;
  Foundation::Vector<glm::vec3> descHalfExtents;
  Foundation::Vector<glm::quat> descRotation;
  Foundation::Vector<float> descFloats6To11[6];
  Foundation::Vector<OpaqueRecord> coefficients;
  Foundation::Vector<glm::vec4> boundingSphere;
  Foundation::Vector<uint32_t> gpuIndex;
  Foundation::Vector<float> floats15To18[4];
  Foundation::Vector<glm::mat4> worldMatrix;
};

// ---- 20 SpecularProbe -----------------------------------------------------------------------
class SpecularProbeData : public ResourceDataBase<ResourceType::kSpecularProbe>
{
public:
  void resize(uint32_t p_Entries) override;
  Foundation::Vector<uint8_t> descFlags;
  Foundation::Vector<uint8_t> descKind;
  Foundation::Vector<glm::vec3> descPosition;
  Foundation::Vector<glm::vec3> descHalfExtents;
  Foundation::Vector<glm::quat> descRotation;
  Foundation::Vector<float> descFloats6To10[5];
  Foundation::Vector<Ref> descProbeImageRef;
  Foundation::Vector<glm::vec4> boundingSphere;
  Foundation::Vector<uint32_t> gpuIndex;
  Foundation::Vector<float> floats14To17[4];
  Foundation::Vector<glm::mat4> worldMatrix;
  Foundation::Vector<glm::mat4> inverseWorldMatrix;
};

// ---- 21 Decal -------------------------------------------------------------------------------
class DecalData : public ResourceDataBase<ResourceType::kDecal>
{
public:
  void resize(uint32_t p_Entries) override;
  Foundation::Vector<glm::vec3> descPosition;
  Foundation::Vector<glm::vec3> descHalfExtents;
  Foundation::Vector<glm::quat> descRotation;
  Foundation::Vector<float> descFloat4;
  Foundation::Vector<float> descFloat5;
  Foundation::Vector<glm::vec4> descVecs6To8[3];
  Foundation::Vector<uint8_t> descBytes9To12[4];
  Foundation::Vector<Ref> descImageRef;
  Foundation::Vector<uint32_t> descValue14;
  Foundation::Vector<glm::vec4> descVecs15To17[3];
  Foundation::Vector<Ref> descDecalMaskImageRef;
  Foundation::Vector<float> descFloat19;
  Foundation::Vector<float> descFloat20;
  Foundation::Vector<glm::vec4> boundingSphere;
  Foundation::Vector<uint32_t> gpuIndex;
  Foundation::Vector<float> floats23To26[4];
  ListColumn<Ref> imageRefs;
};

// ---- 22 CustomMeshInstance ------------------------------------------------------------------
class CustomMeshInstanceData : public ResourceDataBase<ResourceType::kCustomMeshInstance>
{
public:
  void resize(uint32_t p_Entries) override;
  Foundation::Vector<glm::mat4> worldMatrix;
  Foundation::Vector<uint16_t> skinningBufferIndex;
  Foundation::Vector<float> shaderValue;
  Foundation::Vector<uint32_t> userValue;
};
} // namespace Tessel::Renderer::Resources
