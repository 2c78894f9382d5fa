#pragma once
// The column sets of resource types 0 to 22: one row per pool slot, indexed by a handle's id.
// Types with Vulkan objects split their columns into a DataVulkan half and the Data rest.

#include "TesselRendererResources.h"
#include "TesselRendererStatesVulkan.h"
#include "TesselRendererVulkanState.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x3.hpp>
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
// Image fields of a bound resource; they share the storage of a buffer's offset.
struct BoundImageFields
{
  uint8_t mipLevel;
  uint8_t arrayLayer;
  uint8_t sampler;
  uint8_t reserved;
};
// One entry of a command's bound-resource list, 32 bytes. Descriptor sets are cached under a hash
// of the raw bytes, so every byte is a member and starts at zero.
struct BoundResource
{
  BoundResource() : BoundResource(0u, 0u, 0u, Ref()) {}
  BoundResource(uint8_t p_Binding, uint8_t p_BindingType, uint8_t p_ImageViewFlags, Ref p_ResourceRef)
      : binding(p_Binding), bindingType(BindingType(p_BindingType)), imageViewFlags(p_ImageViewFlags), reserved0{},
        resourceRef(p_ResourceRef), offset(0u), range(0u), uniformSlot(0u), reserved1{}
  {
  }

  uint8_t binding;
  BindingType bindingType;
  // Images: bit 0 one mip level and layer, bit 1 vulkanImageViewLinear, bit 2 vulkanImageViewSrgb,
  // bit 3 depth-stencil read-only layout.
  uint8_t imageViewFlags;
  uint8_t reserved0[5];
  Ref resourceRef;
  union
  {
    uint32_t offset;
    BoundImageFields image;
  };
  uint32_t range;
  // Dynamic-offset slot of a dynamic uniform buffer; 13: none.
  uint8_t uniformSlot;
  uint8_t reserved1[7];
};
static_assert(sizeof(BoundResource) == 32u, "Bound resources are hashed as 32-byte records");
// One stream of one sub-mesh in its creator's memory; absent when elementCount x elementSize is 0.
struct MeshStreamData
{
  const void* data;
  uint32_t elementCount;
  uint32_t elementSize;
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
  GpuProgramType gpuProgramType;
  uint32_t userValue;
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
  Foundation::Vector<VkImageView> vulkanImageViewLinear;
  Foundation::Vector<VkImageView> vulkanImageViewSrgb;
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
  Foundation::Vector<uint32_t> rowPitchInBytes;
  Foundation::Vector<uint32_t> streamingState;
  // Raised by every creation of the internal resources; consumers fold it into cache keys.
  Foundation::Vector<uint32_t> internalResourcesVersion;
  // Raised by every registration of the image with the streaming system.
  Foundation::Vector<uint32_t> streamingRegistrationCount;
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
// A command's bound-resource list, kept sorted by binding number.
class ResourceBindings : public Foundation::Vector<BoundResource>
{
public:
  // p_Range 0xFFFFFFFF: the buffer's whole size. False (nothing changed) when no buffer binding of
  // that name and program type exists.
  bool setBuffer(const Foundation::Vector<ResourceBinding>& p_Bindings, Foundation::Name p_BindingName, uint8_t p_ProgramType,
                 Ref p_BufferRef, uint8_t p_UniformSlot, uint32_t p_Range, uint32_t p_Offset);
  bool setImage(const Foundation::Vector<ResourceBinding>& p_Bindings, Foundation::Name p_BindingName, uint8_t p_ProgramType,
                Ref p_ImageRef, uint8_t p_Sampler, uint8_t p_ImageViewFlags, uint8_t p_ArrayLayer, uint8_t p_MipLevel);
};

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
  Foundation::Vector<ResourceBindings> descBoundResources;
  Foundation::Vector<glm::uvec3> descDispatchSize;
  // Bit 0: indirect dispatch.
  Foundation::Vector<uint8_t> descFlags;
  Foundation::Vector<uint32_t> dispatchIndirectOffset;
  Foundation::Vector<Ref> dispatchIndirectBufferRef;
  // Entry k: position in dynamicOffsets of the dynamic uniform buffer of slot 10 + k; 255 none.
  ListColumn<uint8_t> dynamicOffsetIndices;
  ListColumn<uint32_t> dynamicOffsets;
  Foundation::Vector<uint32_t> boundResourcesHash;
  Foundation::Vector<uint32_t> boundImagesHash;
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
  // 0xFFFF: none.
  Foundation::Vector<uint16_t> baseMaterialPassIndex;
  // 0xFFFFFFFF: none.
  Foundation::Vector<uint32_t> materialPassInstanceIndex;
  Foundation::Vector<Ref> meshInstanceRef;
  Foundation::Vector<Ref> meshRef;
  // 0xFF: none.
  Foundation::Vector<uint8_t> subMeshIdx;
  Foundation::Vector<Ref> emitterInstanceRef;
  Foundation::Vector<Ref> customMeshInstanceRef;
  Foundation::Vector<Ref> materialRef;
  Foundation::Vector<Ref> pipelineRef;
  Foundation::Vector<ResourceBindings> descBoundResources;
  ListColumn<Ref> descVertexBufferRefs;
  Foundation::Vector<Ref> descIndexBufferRef;
  // Bit 0: hidden, not collected; bit 1: indirect draw.
  Foundation::Vector<uint8_t> descFlags;
  Foundation::Vector<uint32_t> descIndirectBufferOffsetInBytes;
  Foundation::Vector<Ref> descIndirectBufferRef;
  // Entry k: position in dynamicOffsets of the dynamic uniform buffer of slot k; 255 none.
  ListColumn<uint8_t> dynamicOffsetIndices;
  ListColumn<uint32_t> dynamicOffsets;
  Foundation::Vector<uint64_t> sortKey;
  // -1: none.
  Foundation::Vector<int32_t> instancingDataOffset;
  Foundation::Vector<uint32_t> boundResourcesHash;
  Foundation::Vector<uint32_t> boundImagesHash;
  // Share of the screen (0 to 1) the owner covers; the image streaming weighs images by it.
  Foundation::Vector<float> screenCoverage;
  // 0xFFFFFFFF: none.
  Foundation::Vector<uint32_t> staticMeshSetIndex;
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
  Foundation::Vector<Ref> descGeometryGpuProgram;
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

// ---- 11 Material: MaterialData lives in TesselRendererResourcesMaterial.h -------------------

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
// Bit 0 of frustumFlags: the next preparation takes the current matrices as the previous
// frame's too (a camera cut).
constexpr uint8_t kFrustumHistoryReset = 0x01u;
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
  // Description, written by the creator; the stream records are dropped once the buffers exist.
  Foundation::Vector<uint8_t> descMemoryCategory;
  ListColumn<MeshStreamData> descIndexStreams;
  ListColumn<MeshStreamData> descPositionStreams;
  ListColumn<MeshStreamData> descUv0Streams;
  ListColumn<MeshStreamData> descColorStreams;
  ListColumn<MeshStreamData> descNormalStreams;
  ListColumn<MeshStreamData> descTangentStreams;
  ListColumn<MeshStreamData> descBlendIndexStreams;
  ListColumn<MeshStreamData> descBlendWeightStreams;
  ListColumn<MeshStreamData> descMorphWeightStreams;
  ListColumn<uint32_t> descMaterialNamesPerSubMesh;
  // Derived by createInternalResources.
  ListColumn<uint32_t> vertexCountPerSubMesh;
  ListColumn<uint32_t> indexCountPerSubMesh;
  ListColumn<Ref> indexBufferPerSubMesh;
  ListColumn<Foundation::Vector<Ref>> vertexBuffersPerSubMesh;
  ListColumn<BoundingBox> boundingBoxPerSubMesh;
  ListColumn<glm::vec4> boundingSpherePerSubMesh;
  // Per sub-mesh: u extent, v extent, triangle size relative to the mesh's sphere radius.
  ListColumn<glm::vec3> streamingWeightsPerSubMesh;
  Foundation::Vector<BoundingBox> boundingBox;
  Foundation::Vector<glm::vec4> boundingSphere;
};

// ---- 15 MeshInstance ------------------------------------------------------------------------
// Opaque to the renderer: handed to the generic mesh pass's per-instance data.
struct MeshInstanceUserData2
{
  uint32_t value0;
  uint32_t value1;
  float value2;
  uint32_t value3;
};
class MeshInstanceData : public ResourceDataBase<ResourceType::kMeshInstance>
{
public:
  void resize(uint32_t p_Entries) override;
  Foundation::Vector<uint32_t> descMeshName;
  Foundation::Vector<uint8_t> descFlags;
  Foundation::Vector<glm::vec3> descPosition;
  Foundation::Vector<glm::quat> descOrientation;
  Foundation::Vector<glm::vec3> descScale;
  Foundation::Vector<float> descRenderDistance;
  Foundation::Vector<uint32_t> descRenderPassMask;
  Foundation::Vector<uint32_t> descSubMeshVisibilityMask;
  Foundation::Vector<float> descBoundingSphereScale;
  ListColumn<uint32_t> descMaterialNamesPerSubMesh;
  Foundation::Vector<glm::vec4> descUserData0;
  Foundation::Vector<glm::vec4> descUserData1;
  Foundation::Vector<MeshInstanceUserData2> descUserData2;
  Foundation::Vector<glm::vec4> descUserData3;
  Foundation::Vector<uint32_t> frustumVisibilityMask;
  Foundation::Vector<uint32_t> renderDistanceMask;
  Foundation::Vector<uint8_t> transformFlags;
  Foundation::Vector<Ref> meshRef;
  Foundation::Vector<glm::mat4> worldMatrix;
  Foundation::Vector<glm::mat4> previousWorldMatrix;
  Foundation::Vector<BoundingBox> meshBoundingBox;
  Foundation::Vector<BoundingBox> worldBoundingBox;
  Foundation::Vector<glm::vec4> worldBoundingSphere;
  ListColumn<Ref> drawCommandRefs;
  ListColumn<uint16_t> skinningBufferIndices;
  Foundation::Vector<float> screenCoverage;
};

// ---- 16 StaticMeshInstance ------------------------------------------------------------------
class StaticMeshInstanceData : public ResourceDataBase<ResourceType::kStaticMeshInstance>
{
public:
  void resize(uint32_t p_Entries) override;
  // Name hash of the mesh to draw.
  Foundation::Vector<uint32_t> descMeshName;
  Foundation::Vector<glm::vec3> descPosition;
  Foundation::Vector<glm::quat> descRotation;
  // The instancing fill scales the mesh's bounding radius by the largest component.
  Foundation::Vector<glm::vec3> descScale;
  // Handed unchanged to the culling programs.
  Foundation::Vector<uint32_t> descCullingData;
  // Three basis columns and the translation; supplied by the creator.
  Foundation::Vector<glm::mat4x3> descWorldMatrix;
  // Centre and radius, written by the instancing fill.
  Foundation::Vector<glm::vec4> worldBoundingSphere;
  Foundation::Vector<BoundingBox> worldAabb;
  // Position inside the group's range of the instancing buffers; 0xFFFFFFFF from registration
  // until the next fill.
  Foundation::Vector<uint32_t> groupInstanceIndex;
  // 0 to 1, written by the distance update.
  Foundation::Vector<float> screenCoverage;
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
  // The first of the light entry's scalars; for a point light the radius of its emitting
  // sphere, which the debug shapes draw around the light.
  Foundation::Vector<float> descLightScalarA;
  Foundation::Vector<float> descLightScalarB;
  Foundation::Vector<glm::vec3> descHalfExtents;
  Foundation::Vector<glm::quat> descRotation;
  Foundation::Vector<float> descLightScalarC;
  Foundation::Vector<float> descModulationScalar;
  Foundation::Vector<float> descInnerConeAngle;
  Foundation::Vector<float> descOuterConeAngle;
  Foundation::Vector<Ref> descLightProjectorImageRef;
  Foundation::Vector<float> descProjectorScalar;
  Foundation::Vector<glm::vec4> descProjectorVector;
  Foundation::Vector<glm::vec3> descColor;
  Foundation::Vector<float> descIntensity;
  Foundation::Vector<float> descShadowStrength;
  Foundation::Vector<float> descLightScalarD;
  // Distance from a spot light at which its cone and frustum begin.
  Foundation::Vector<float> descNearPlane;
  Foundation::Vector<float> descMaxDistance;
  Foundation::Vector<float> descMaxShadowDistance;
  Foundation::Vector<float> descFadeRange;
  Foundation::Vector<glm::vec4> boundingSphere;
  // Bit c: render camera c may see the light.
  Foundation::Vector<uint32_t> visibilityMask;
  // The light's fade: written 1.0 by the light preparation, then by the clustering's distance
  // fade under the one name it reads for every lighting resource.
  Foundation::Vector<float> fading;
  Foundation::Vector<float> shadowFading;
  Foundation::Vector<float> sortDistanceSquared;
  Foundation::Vector<float> cameraDistance;
  Foundation::Vector<float> screenCoverage;
  Foundation::Vector<uint8_t> shadowSlot;
  Foundation::Vector<Ref> frustumRef;
  ListColumn<uint16_t> shadowViewIndices;
  // The light's local +X and -Y (the direction it shines) axes in world space.
  Foundation::Vector<glm::vec3> rightWS;
  Foundation::Vector<glm::vec3> directionWS;
  // World space to a box light's unit cube.
  Foundation::Vector<glm::mat4> inverseTransform;
};

// ---- 18 FogVolume ---------------------------------------------------------------------------
class FogVolumeData : public ResourceDataBase<ResourceType::kFogVolume>
{
public:
  void resize(uint32_t p_Entries) override;
  Foundation::Vector<uint8_t> descShape;
  Foundation::Vector<glm::vec3> descPosition;
  Foundation::Vector<glm::quat> descRotation;
  Foundation::Vector<glm::vec3> descHalfExtents;
  Foundation::Vector<glm::vec3> descColor;
  Foundation::Vector<float> descFogScalarA;
  Foundation::Vector<float> descFogScalarB;
  Foundation::Vector<float> descMaxDistance;
  Foundation::Vector<float> descFadeRange;
  Foundation::Vector<Ref> descNoiseImageRef;
  Foundation::Vector<glm::vec3> descFogVectorA;
  Foundation::Vector<glm::vec3> descFogVectorB;
  Foundation::Vector<float> descFogScalarC;
  Foundation::Vector<float> descFogScalarD;
  Foundation::Vector<glm::vec4> boundingSphere;
  Foundation::Vector<uint32_t> visibilityMask;
  // Distance fade, 1.0 = not faded; reset by the frame's preparation.
  Foundation::Vector<float> fading;
  Foundation::Vector<float> sortDistanceSquared;
  Foundation::Vector<float> cameraDistance;
  Foundation::Vector<float> screenCoverage;
  // World space to the volume's unit cube.
  Foundation::Vector<glm::mat4> inverseTransform;
};

// ---- 19 IrradianceProbe ---------------------------------------------------------------------
struct IrradianceSH
{
  float values[27];
};

class IrradianceProbeData : public ResourceDataBase<ResourceType::kIrradianceProbe>
{
public:
  void resize(uint32_t p_Entries) override;
  // Bit 0: the probe belongs to the irradiance grid.
  Foundation::Vector<uint8_t> descFlags;
  Foundation::Vector<uint8_t> descKind;
  Foundation::Vector<glm::vec3> descPosition;
  Foundation::Vector<glm::vec3> descHalfExtents;
  Foundation::Vector<glm::quat> descRotation;
  // The share of a free-standing probe where it fills empty grid cells; the first of the six
  // floats after the orientation.
  Foundation::Vector<float> descBlendWeight;
  Foundation::Vector<float> descFloats7To11[5];
  Foundation::Vector<OpaqueRecord> coefficients;
  Foundation::Vector<glm::vec4> boundingSphere;
  Foundation::Vector<uint32_t> gpuIndex;
  Foundation::Vector<float> floats15To16[2];
  // Squared distance to the camera's cell, the sort key of the grid editor's in-range list.
  Foundation::Vector<float> cameraDistance;
  Foundation::Vector<float> float18;
  // World space to the probe's unit cube.
  Foundation::Vector<glm::mat4> inverseTransform;
  // The 27 spherical-harmonics irradiance floats processing wrote (nine coefficients of red,
  // green and blue at 3k, 3k + 1, 3k + 2); all zero until then.
  Foundation::Vector<IrradianceSH> descIrradianceSH;
};
constexpr uint8_t kIrradianceProbeFlagGridProbe = 1u << 0;

// ---- 20 SpecularProbe -----------------------------------------------------------------------
class SpecularProbeData : public ResourceDataBase<ResourceType::kSpecularProbe>
{
public:
  void resize(uint32_t p_Entries) override;
  Foundation::Vector<uint8_t> descProbeByteA;
  Foundation::Vector<uint8_t> descShape;
  Foundation::Vector<glm::vec3> descPosition;
  Foundation::Vector<glm::vec3> descHalfExtents;
  Foundation::Vector<glm::quat> descRotation;
  Foundation::Vector<float> descFadeRange;
  Foundation::Vector<float> descProbeScalarB;
  Foundation::Vector<float> descProbeScalarC;
  Foundation::Vector<float> descProbeSortKey;
  Foundation::Vector<float> descMaxDistance;
  Foundation::Vector<Ref> descProbeImageRef;
  Foundation::Vector<glm::vec4> boundingSphere;
  Foundation::Vector<uint32_t> visibilityMask;
  Foundation::Vector<float> fading;
  Foundation::Vector<float> sortDistanceSquared;
  Foundation::Vector<float> cameraDistance;
  Foundation::Vector<float> screenCoverage;
  // The unit cube [-1, 1]^3 to the probe's box in world space, and back.
  Foundation::Vector<glm::mat4> transform;
  Foundation::Vector<glm::mat4> inverseTransform;
};

// ---- 21 Decal -------------------------------------------------------------------------------
class DecalData : public ResourceDataBase<ResourceType::kDecal>
{
public:
  void resize(uint32_t p_Entries) override;
  Foundation::Vector<glm::vec3> descPosition;
  Foundation::Vector<glm::vec3> descHalfExtents;
  Foundation::Vector<glm::quat> descRotation;
  Foundation::Vector<float> descDecalIntensity;
  Foundation::Vector<float> descDecalSortKey;
  Foundation::Vector<glm::vec4> descDecalVectorA;
  Foundation::Vector<glm::vec4> descDecalVectorB;
  Foundation::Vector<glm::vec4> descDecalVectorC;
  Foundation::Vector<uint8_t> descDecalByteC;
  Foundation::Vector<uint8_t> descDecalByteB;
  // Bits 3 and 4: a complex decal; bit 6: the decal is flipped.
  Foundation::Vector<uint8_t> descFlags;
  Foundation::Vector<uint8_t> descDecalByteA;
  Foundation::Vector<Ref> descMaterialRef;
  // Carried bit for bit into the decal's GPU entry, where the shaders read it as a float.
  Foundation::Vector<uint32_t> descDecalScalar;
  Foundation::Vector<glm::vec4> descDecalVectorD;
  Foundation::Vector<glm::vec4> descDecalVectorE;
  Foundation::Vector<glm::vec4> descDecalVectorF;
  Foundation::Vector<Ref> descDecalMaskImageRef;
  Foundation::Vector<float> descMaxDistance;
  Foundation::Vector<float> descFadeRange;
  Foundation::Vector<glm::vec4> boundingSphere;
  Foundation::Vector<uint32_t> visibilityMask;
  Foundation::Vector<float> fading;
  Foundation::Vector<float> sortDistanceSquared;
  Foundation::Vector<float> cameraDistance;
  Foundation::Vector<float> screenCoverage;
  ListColumn<Ref> imageRefs;
};

// ---- 22 CustomMeshInstance ------------------------------------------------------------------
class CustomMeshInstanceData : public ResourceDataBase<ResourceType::kCustomMeshInstance>
{
public:
  void resize(uint32_t p_Entries) override;
  Foundation::Vector<glm::mat4> worldMatrix;
  Foundation::Vector<uint16_t> skinningBufferIndex;
  Foundation::Vector<float> parameter;
  Foundation::Vector<uint32_t> parameterBits;
};
} // namespace Tessel::Renderer::Resources
