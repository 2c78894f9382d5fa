#pragma once
// The renderer's typed resource handles and the per-type resource data they index.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererLogging.h"
#include "TesselRendererSettings.h"

#include <vulkan/vulkan.h>
#include <cstdint>

namespace Tessel::Renderer::Resources
{
namespace ResourceType
{
enum Enum : uint16_t
{
  kImage = 0u,
  kGpuProgram, kCommandBuffer, kComputeCommand, kDrawCommand, kFramebuffer, kPipeline, kPipelineLayout, kRenderPass,
  kVertexLayout, kBuffer = 10u,
  kMaterial, kCamera, kFrustum, kMesh, kMeshInstance, kStaticMeshInstance, kLight, kFogVolume, kIrradianceProbe,
  kSpecularProbe, kDecal, kCustomMeshInstance, kRenderPasses, kParticleEmitter, kParticleEmitterInstance,
  kParticleMeshEmissionEntry, kForceField, kForceFieldInstance, kVectorField,
  kVectorFieldInstance = 30u,
  kCount
};
} // namespace ResourceType

constexpr uint32_t kInvalidId = 0xFFFFFFFFu;
constexpr uint16_t kInvalidGenerationId = 0xFFFFu;
constexpr uint16_t kInvalidTypeId = 0xFFFEu;

// 64 bits: id into the type's data, the generation the id had when the handle was made, the type.
union Ref
{
  struct Data
  {
    uint32_t id;
    uint16_t generationId;
    uint16_t typeId;
  } d;
  uint64_t _raw;

  constexpr Ref() : d{kInvalidId, kInvalidGenerationId, kInvalidTypeId} {}
  constexpr Ref(uint32_t p_Id, uint16_t p_GenerationId, uint16_t p_TypeId) : d{p_Id, p_GenerationId, p_TypeId} {}

  constexpr bool operator==(const Ref& p_Other) const { return _raw == p_Other._raw; }
  constexpr bool operator!=(const Ref& p_Other) const { return _raw != p_Other._raw; }
};
static_assert(sizeof(Ref) == 8u, "Handles are passed and stored as 64-bit values");

// Base of the per-type resource data: columns indexed by a handle's id.
template <uint16_t ResType>
class ResourceDataBase
{
public:
  virtual ~ResourceDataBase() = default;

  // Checks a handle against this data; false when its id cannot be used as an index here.
  bool checkRef(const Ref& p_Ref, const uint16_t* p_Generations) const
  {
    bool usable = true;
    TESSELR_ASSERT(p_Ref.d.id != kInvalidId && "Invalid ref used for lookup");
    usable = usable && p_Ref.d.id != kInvalidId;
    TESSELR_ASSERT(p_Ref.d.id < (uint32_t)this->size() && "Ref id out of bounds");
    usable = usable && p_Ref.d.id < (uint32_t)this->size();
    TESSELR_ASSERT(p_Ref.d.typeId == ResType && "Ref resource type does not match");
    usable = usable && p_Ref.d.typeId == ResType;
    if (usable && Settings::extendedChecksEnabled)
    {
      // A stale handle still indexes valid memory; the check only reports it.
      TESSELR_ASSERT(p_Generations[p_Ref.d.id] == p_Ref.d.generationId && "Resource is not alive anymore");
    }
    return usable;
  }
  bool checkRef(const Ref& p_Ref) const { return checkRef(p_Ref, generations.data()); }

  // Resizes the two base columns to exactly p_Count entries; added entries are zero.
  virtual void resize(uint32_t p_Count)
  {
    names.resize(p_Count);
    flags.resize(p_Count);
  }
  uint32_t size() const { return static_cast<uint32_t>(names.size()); }

  // Base columns: the name hash and the state flags of each entry.
  Foundation::Vector<uint32_t> names;
  Foundation::Vector<uint8_t> flags;
  // The current generation of each id; bumped when the resource is destroyed.
  Foundation::Vector<uint16_t> generations;
  // Ids not in use, taken from the back.
  Foundation::Vector<uint32_t> freeIds;
};

enum ResourceFlags : uint8_t
{
  kResourceFlagAlive = 1u << 0,
  kResourceFlagInternalResourcesCreated = 1u << 1,
};

class ImageData : public ResourceDataBase<ResourceType::kImage>
{
public:
  static constexpr uint32_t kPoolSize = 8192u;
  static ImageData& get();
};

namespace BufferType
{
enum Enum : uint8_t
{
  kVertex = 0u,
  kIndex16 = 1u,
  kIndex32 = 2u,
  kUniform = 3u,
  kStorage = 4u,
  kStorageIndirect = 5u,
};
} // namespace BufferType

namespace MemoryClass
{
enum Enum : uint8_t
{
  // Host-readable memory that stays mapped: GPU writes, CPU reads back.
  kGpuToCpu = 4u,
};
} // namespace MemoryClass

namespace Lifetime
{
enum Enum : uint8_t
{
  kDynamic = 0u,
  kStatic = 1u,
};
} // namespace Lifetime

struct BufferDesc
{
  uint8_t bufferType;
  uint8_t memoryClass;
  uint8_t lifetime;
  uint32_t sizeInBytes;
};

struct GpuMemoryAllocationInfo
{
  VkDeviceMemory memory;
  uint64_t sizeInBytes;
  // Null unless the memory is host-visible.
  void* mappedMemory;
};

class BufferData : public ResourceDataBase<ResourceType::kBuffer>
{
public:
  static constexpr uint32_t kPoolSize = 4096u;
  static BufferData& get();

  void resize(uint32_t p_Count) override;

  Foundation::Vector<uint8_t> descBufferType;
  Foundation::Vector<uint8_t> descMemoryClass;
  Foundation::Vector<uint8_t> descLifetime;
  Foundation::Vector<uint32_t> descSizeInBytes;
  Foundation::Vector<VkBuffer> vulkanBuffer;
  Foundation::Vector<GpuMemoryAllocationInfo> vulkanGpuMemoryAllocationInfo;
};

class ResourceManager
{
public:
  static const char* getTypeName(uint16_t p_TypeId);
  // Takes an id from the type's free list; the invalid handle when the pool is exhausted
  // or the type keeps no data yet.
  static Ref createResource(uint16_t p_TypeId, const char* p_Name);
  static Ref createResource(const char* p_Name, const BufferDesc& p_Desc);
  // Releases the GPU objects, retires the handle's generation and returns the id.
  static void destroyResource(const Ref& p_Ref);
  // The live resource of that name and type, or the invalid handle.
  static Ref getResourceByName(uint16_t p_TypeId, const char* p_Name);
};

class Buffer
{
public:
  static void createInternalResources(const Ref* p_BufferRefs, uint32_t p_Count);
  static void destroyInternalResources(const Ref& p_BufferRef);
  static void* getMappedMemory(const Ref& p_BufferRef);
};
} // namespace Tessel::Renderer::Resources

// The entry of p_Ref in the column p_Column of the resource data that `ResourceData` names in
// the calling scope. No checks: callers have checked the handle.
#define SOA(p_Column, p_Ref) (ResourceData::get().p_Column[(p_Ref).d.id])
