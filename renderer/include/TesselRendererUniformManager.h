#pragma once
// The uniform manager: six persistently mapped uniform buffers with their per-frame-slot bump
// allocators and the per-material block pool, the named uniform parameters in one CPU-side
// block, the named uniform buffers assembled from them, and the per-frame, per-view and
// per-render-pass copies of those buffers into GPU memory.

#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererFoundationContainers.h"
#include "TesselRendererFoundationJSONHelper.h"
#include "TesselRendererLightClustering.h"
#include "TesselRendererResources.h"
#include "TesselRendererVulkanState.h"

#include <glm/vec3.hpp>

#include <atomic>
#include <cstdint>
#include <cstring>

namespace Tessel::Renderer::Memory
{
// A bump allocator that worker threads share: one atomic add per allocation, no alignment step.
struct AtomicLinearAllocator
{
  static constexpr uint32_t kInvalidOffset = 0xFFFFFFFFu;

  // The absolute offset, or kInvalidOffset once the region is exhausted (reported once per reset).
  uint32_t allocate(uint32_t p_SizeInBytes);
  void reset(uint32_t p_Start);

  const char* m_Name = "Unnamed";
  // Bytes available from m_Start.
  uint32_t m_Capacity = 0u;
  std::atomic<uint64_t> m_Cursor{0u};
  uint32_t m_Start = 0u;
  std::atomic<bool> m_ExhaustionReported{false};
};

// One fixed-size block of mapped memory: where the CPU writes it and its offset in the buffer.
struct MemoryBlock
{
  uint8_t* cpuPointer = nullptr;
  uint32_t offset = 0u;
};

// A stack of free blocks with a fixed capacity.
class MemoryBlockAllocator
{
public:
  explicit MemoryBlockAllocator(uint32_t p_Capacity);
  ~MemoryBlockAllocator();
  MemoryBlockAllocator(const MemoryBlockAllocator&) = delete;
  MemoryBlockAllocator& operator=(const MemoryBlockAllocator&) = delete;

  // false, after a report, when no block is free.
  bool take(MemoryBlock& p_Block);
  // Reports an overflow and keeps the stack as it was.
  void giveBack(const MemoryBlock& p_Block);
  void clear() { m_MemoryBlocks.count = 0u; }
  uint32_t size() const { return m_MemoryBlocks.count; }
  uint32_t capacity() const { return m_Capacity; }

private:
  // The free blocks: storage from the "Main" heap on first use, and how many of it are free.
  struct BlockStack
  {
    MemoryBlock* entries = nullptr;
    uint32_t count = 0u;
    bool empty() const { return count == 0u; }
  };

  bool _ensureStorage();

  BlockStack m_MemoryBlocks;
  uint32_t m_Capacity = 0u;
};
} // namespace Tessel::Renderer::Memory

namespace Tessel::Renderer::System
{
// Run at the end of every renderer configuration reload, in registration order; never shrinks.
extern Foundation::Vector<void (*)()> ms_ReloadFinishedCallbacks;
} // namespace Tessel::Renderer::System

namespace Tessel::Renderer
{
namespace Internal
{
// A named uniform buffer: stretches of the parameter block, concatenated.
struct CachedUniformBuffer
{
  static constexpr uint32_t ms_MaxDataReferenceCount = 32u;

  uint32_t dataReferences[ms_MaxDataReferenceCount] = {};
  uint8_t dataReferencesCount = 0u;
  uint8_t frequency = 0u;
  uint32_t dataSize = 0u;
  // Gathered bytes in the Frame Allocator; valid until the end of the frame of the gather.
  const uint8_t* data = nullptr;
};
} // namespace Internal

// Frequency codes of cached uniform buffers.
namespace UniformFrequency
{
enum Enum : uint8_t
{
  kNone = 0u,
  kPerView = 1u,
  kPerFrame = 2u,
  kPerRenderPass = 3u,
};
} // namespace UniformFrequency

// A data reference: offset in bits 0-15, size in bits 16-31.
constexpr uint32_t makeUniformDataReference(uint32_t p_Offset, uint32_t p_Size)
{
  return (p_Offset & 0xFFFFu) | (p_Size << 16u);
}
constexpr uint32_t getUniformDataOffset(uint32_t p_Reference) { return p_Reference & 0xFFFFu; }
constexpr uint32_t getUniformDataSize(uint32_t p_Reference) { return p_Reference >> 16u; }

struct UniformParameterDescription
{
  const char* name;
  uint32_t offset;
  uint32_t size;
};

class UniformManager
{
public:
  static constexpr uint32_t kPerInstanceBufferSize = 0x1000000u;
  static constexpr uint32_t kStaticPerInstanceBufferSize = 0x800000u;
  static constexpr uint32_t kPerMaterialBufferSize = 0x100000u;
  static constexpr uint32_t kPerFrameBufferSize = 0x200000u;
  static constexpr uint32_t kPerViewBufferSize = 0x800000u;
  static constexpr uint32_t kPerRenderPassBufferSize = 0x200000u;
  static constexpr uint32_t kPerMaterialBlockSize = 256u;
  static constexpr uint32_t kPerMaterialBlockCount = kPerMaterialBufferSize / kPerMaterialBlockSize;
  static constexpr uint32_t kUniformAlignment = 256u;
  static constexpr uint32_t ms_MaxPerFrameUniformBufferSizeInBytes = 2048u;
  static constexpr uint32_t ms_MaxPerViewUniformBufferSizeInBytes = 2048u;
  static constexpr uint32_t ms_MaxPerRenderPassUniformBufferSizeInBytes = 2048u;
  static constexpr uint32_t ms_MaxStaticPerInstanceUniformMemorySizeInBytes = 0x800000u;
  static constexpr uint32_t kUniformParameterDataSize = 3696u;
  static constexpr uint32_t kHaltonSampleCount = 1024u;
  static constexpr uint32_t kInvalidOffset = 0xFFFFFFFFu;

  // ---- Buffers, allocators, material blocks, Halton table --------------------------------
  static void init();
  // End of frame: publishes slot 0's use and resets the allocators of the current slot.
  static void updateUniformBufferBindings();
  static void onConfigurationReloaded();
  static void shutdown();

  // Allocators without buffers, as init sets them (also used where no GPU is needed).
  static void initAllocators();
  static void fillHaltonSamples();
  // Every block of the material buffer on the free stack, offset 0 taken first.
  static void fillMaterialBlocks(uint8_t* p_MappedMemory);

  // Per-instance space in the current slot; kInvalidOffset when the region is exhausted, and
  // the caller skips the draw. Any thread.
  static uint32_t allocatePerInstanceMemory(uint32_t p_SizeInBytes);
  // Gives each compute command with a "PerInstance" binding its own copy of the block in this
  // frame's per-instance memory (size rounded up to 256 bytes) and points its dynamic offset there.
  static void writeComputePerInstanceData(const Foundation::Vector<Resources::Ref>& p_ComputeCommandRefs, const void* p_Block,
                                          uint32_t p_BlockSize);
  static bool takePerMaterialBlock(Memory::MemoryBlock& p_Block);
  static void returnPerMaterialBlock(const Memory::MemoryBlock& p_Block);

  // ---- Parameters -------------------------------------------------------------------------
  static void registerUniformParameters();
  static const UniformParameterDescription* getUniformParameterDescriptions(uint32_t& p_Count);
  // The data reference, or 0 when there is no such parameter.
  static uint32_t findUniformParameter(const char* p_Name);
  // The parameter's bytes in the parameter block.
  static uint8_t* getUniformParameterData(const char* p_Name);

  // ---- Definitions ------------------------------------------------------------------------
  static void loadUniformBuffers(const Foundation::JsonValue& p_UniformBuffers);

  // ---- Gather and populate -----------------------------------------------------------------
  static void updateCachedUniformBuffers(uint8_t p_Frequency);
  static void populateGpuMemoryPerFrame();
  static void populateGpuMemoryPerView(uint16_t p_ViewIndex);
  static void populateGpuMemoryPerRenderPass(const uint32_t* p_RenderPassKey);
  struct CachedUniformBufferData
  {
    const uint8_t* data;
    uint32_t dataSize;
  };
  static CachedUniformBufferData getCachedUniformBufferData(uint32_t p_NameHash);
  // kInvalidOffset for a buffer never populated.
  static uint32_t getPerFrameOffset(uint32_t p_BufferName);
  // A key never populated reads 0, with a warning.
  static uint32_t getPerViewOffset(uint32_t p_BufferName, uint16_t p_ViewIndex);
  static uint32_t getPerRenderPassOffset(uint32_t p_BufferName, uint32_t p_RenderPassKey);

  // ---- Per-frame, per-view and per-frustum-set values -----------------------------------
  // The sky model's state comes from the sky module; the background irradiance is left to the irradiance code.
  static void updateCachedPerFrameUniformBufferData();
  static void updateCachedPerViewUniformBufferData(uint16_t p_ViewIndex);
  static void updateCachedPerFrustumSetUniformBufferData(uint8_t p_FrustumSetIndex);

  // Buffers and their mapped memory.
  static inline Resources::Ref ms_PerInstanceUniformBuffer;
  static inline Resources::Ref ms_StaticPerInstanceUniformBuffer;
  static inline Resources::Ref ms_PerMaterialUniformBuffer;
  static inline Resources::Ref ms_PerFrameUniformBuffer;
  static inline Resources::Ref ms_PerViewUniformBuffer;
  static inline Resources::Ref ms_PerRenderPassUniformBuffer;
  static inline uint8_t* ms_GpuPerInstanceMemory = nullptr;
  static inline uint8_t* ms_GpuStaticPerInstanceMemory = nullptr;
  static inline uint8_t* ms_GpuPerMaterialMemory = nullptr;
  static inline uint8_t* ms_GpuPerFrameMemory = nullptr;
  static inline uint8_t* ms_GpuPerViewMemory = nullptr;
  static inline uint8_t* ms_GpuPerRenderPassMemory = nullptr;

  static inline Memory::AtomicLinearAllocator ms_PerInstanceAllocators[System::ms_MultiBufferingBufferCount];
  static inline Memory::LinearAllocator ms_PerFrameAllocators[System::ms_MultiBufferingBufferCount];
  static inline Memory::LinearAllocator ms_PerViewAllocators[System::ms_MultiBufferingBufferCount];
  static inline Memory::LinearAllocator ms_PerRenderPassAllocators[System::ms_MultiBufferingBufferCount];
  static inline Memory::MemoryBlockAllocator ms_PerMaterialMemoryBlocks{kPerMaterialBlockCount};

  static inline glm::vec3 ms_HaltonSamples[kHaltonSampleCount] = {};
  alignas(16) static inline uint8_t ms_UniformParameterData[kUniformParameterDataSize] = {};

  // Typed access to the parameter block; parameters are byte-packed, so no alignment is assumed.
  template <typename T>
  static void writeParameter(uint32_t p_Offset, const T& p_Value)
  {
    memcpy(ms_UniformParameterData + p_Offset, &p_Value, sizeof(T));
  }
  template <typename T>
  static T readParameter(uint32_t p_Offset)
  {
    T value;
    memcpy(&value, ms_UniformParameterData + p_Offset, sizeof(T));
    return value;
  }
  static inline Foundation::HashMap<uint32_t, uint32_t> ms_UniformParameters;
  static inline Foundation::HashMap<uint32_t, Internal::CachedUniformBuffer> ms_CachedUniformBuffers;
  static inline Foundation::HashMap<uint32_t, uint32_t> ms_PerFrameOffsets;
  static inline Foundation::HashMap<uint32_t, Foundation::HashMap<uint16_t, uint32_t>> ms_PerViewOffsets;
  static inline Foundation::HashMap<uint32_t, Foundation::HashMap<uint32_t, uint32_t>> ms_PerRenderPassOffsets;

  static inline bool ms_HistoryResetPending = false;
  static inline bool ms_ParticleHistoryResetPending = false;

  // The frame's views (Frustum Refs by view index), filled by the frame before the per-view and
  // per-frustum-set updates.
  static inline Foundation::Vector<Resources::Ref> ms_ViewFrustums;
  // Beside System::ms_FrustumSets, by the same index: the Light Refs of each set's shadow-casting
  // local lights, filled by the lighting preparation every frame.
  static inline Foundation::Vector<Foundation::Vector<Resources::Ref>>& ms_ShadowCastingLights =
      LightClustering::ms_VisibleShadowCastingLights;
  // The frame's particle switch as the reload callback reads it.
  static inline bool ms_ParticleSystemEnabled = false;
};
} // namespace Tessel::Renderer
