#pragma once
// Device memory for buffers and images: large device-memory blocks per memory type,
// sub-allocated with alignment and buffer-image granularity respected; large requests get a
// memory object of their own. Every heap is capped at 80 % of its size. Allocations are filed
// by lifetime so that a whole lifetime can be released at once, and single releases wait until
// the frames in flight that may still use the memory have finished.

#include "TesselRendererFoundationContainers.h"

#include <vulkan/vulkan.h>

#include <cstdint>
#include <mutex>

namespace Tessel::Renderer::Memory
{
enum class GpuMemoryUsage : uint8_t
{
  kUnknown = 0u,
  kImages,
  kBuffers,
  kStagingBuffers,
  kReadBackBuffers,
  kStagingImages,
  kCount
};

enum class GpuMemoryLifetime : uint8_t
{
  kUnknown = 0u,
  kStatic,
  kDynamic,
  kResolutionDependent,
  kLevelResources,
  kVolatile,
  kCount
};

const char* getGpuMemoryUsageName(GpuMemoryUsage p_Usage);
const char* getGpuMemoryLifetimeName(GpuMemoryLifetime p_Lifetime);

// How the bytes of a sub-allocation are laid out; linear and optimal resources must not share
// a page of the device's buffer-image granularity.
enum class GpuSubAllocationType : uint8_t
{
  kUnknown = 0u,
  kLinear,
  kOptimal,
};

// A range of one device-memory block handed out by offset; the block's memory stays outside.
class GpuMemoryBlock
{
public:
  static constexpr VkDeviceSize kNoSpace = ~VkDeviceSize(0u);

  explicit GpuMemoryBlock(VkDeviceSize p_Size) : m_Size(p_Size) {}

  // The offset of the new range, or kNoSpace when no gap holds it. Alignment and granularity
  // are powers of two.
  VkDeviceSize allocate(VkDeviceSize p_Size, VkDeviceSize p_Alignment, VkDeviceSize p_Granularity,
                        GpuSubAllocationType p_Type);
  // False when no range starts at the offset.
  bool free(VkDeviceSize p_Offset);

  VkDeviceSize size() const { return m_Size; }
  VkDeviceSize usedBytes() const { return m_UsedBytes; }
  uint32_t rangeCount() const { return uint32_t(m_Ranges.size()); }
  bool empty() const { return m_Ranges.empty(); }

private:
  struct Range
  {
    VkDeviceSize offset;
    VkDeviceSize size;
    GpuSubAllocationType type;
  };
  Foundation::Vector<Range> m_Ranges; // sorted by offset
  VkDeviceSize m_Size;
  VkDeviceSize m_UsedBytes = 0u;
};

// One allocation's bookkeeping; the handle the callers keep.
struct GpuMemoryBlockAllocation;
using GpuAllocationHandle = GpuMemoryBlockAllocation*;

struct GpuMemoryAllocation
{
  GpuMemoryUsage usage = GpuMemoryUsage::kUnknown;
  GpuMemoryLifetime lifetime = GpuMemoryLifetime::kUnknown;
  uint32_t memoryTypeBits = 0u;
  VkDeviceSize offset = 0u;
  VkDeviceMemory memory = VK_NULL_HANDLE;
  uint32_t size = 0u;
  // Host address of the allocation while its memory is mapped, else null.
  void* mappedData = nullptr;
  GpuAllocationHandle allocation = nullptr;
};

// What the manager asks of the device; replaced in tests by a fake device.
struct GpuMemoryDevice
{
  VkResult (*allocateMemory)(uint32_t p_MemoryTypeIndex, VkDeviceSize p_Size, VkDeviceMemory* p_Memory) = nullptr;
  void (*freeMemory)(VkDeviceMemory p_Memory) = nullptr;
  // Maps the whole memory object.
  VkResult (*mapMemory)(VkDeviceMemory p_Memory, void** p_Data) = nullptr;
};

struct GpuMemoryTypeStatistics
{
  uint32_t blockCount = 0u;
  uint32_t allocationCount = 0u;
  uint32_t dedicatedCount = 0u;
  VkDeviceSize usedBytes = 0u;
  VkDeviceSize unusedBytes = 0u;
};

class GpuMemoryManagerVulkan
{
public:
  struct DeferredRelease
  {
    uint8_t framesWaited;
    GpuAllocationHandle allocation;
  };

  // Over the device of the Vulkan start-up.
  static void initialize();
  // Over any device: the memory types and heaps, the buffer-image granularity and the calls.
  static void initialize(const VkPhysicalDeviceMemoryProperties& p_MemoryProperties,
                         VkDeviceSize p_BufferImageGranularity, const GpuMemoryDevice& p_Device);
  // Gives every block and dedicated memory back to the device at once; only after all frames
  // have finished and before the device goes away.
  static void destroy();
  static bool isInitialized() { return ms_Initialized; }

  // No valid allocation (all fields zero) when no memory type or no memory is left.
  static GpuMemoryAllocation allocate(GpuMemoryUsage p_Usage, GpuMemoryLifetime p_Lifetime, uint32_t p_Size,
                                      uint32_t p_Alignment, uint32_t p_MemoryTypeBits);
  // Queues the allocation for release after the frames in flight; a second free, or a free
  // after freeAll, does nothing.
  static void free(const GpuMemoryAllocation& p_Allocation);
  // Releases the allocation at once, for memory the device is known to be done with (a staging
  // buffer after the wait for its upload); a second call, or one after freeAll, does nothing.
  static void freeNow(const GpuMemoryAllocation& p_Allocation);
  // Releases queued allocations at the third call after their free, or all of them when forced.
  static void releaseDeferredAllocations(bool p_Force);
  // Releases every allocation of the lifetime at once.
  static void freeAll(GpuMemoryLifetime p_Lifetime);
  // Publishes "GPU Mem. (HO)" and "GPU Mem. (DEV)" in the statistics' memory usage table.
  static void updateStatistics();

  static bool isGpuOnly(GpuMemoryUsage p_Usage);
  static bool isHostVisible(GpuMemoryUsage p_Usage);

  static uint32_t getAllocationCount(GpuMemoryLifetime p_Lifetime);
  static uint32_t getDeferredReleaseCount() { return uint32_t(ms_DeferredReleases.size()); }
  static GpuMemoryTypeStatistics getMemoryTypeStatistics(uint32_t p_MemoryTypeIndex);
  // Device memory taken from the heap (whole blocks and dedicated memory).
  static VkDeviceSize getHeapUsage(uint32_t p_HeapIndex);

  // A program's last step of its start: whether p_Bytes more of the process's address space (what
  // its run takes later) still leave a driver on host memory what it takes while running, under
  // the address-space limit, so that the run does not fail its requests after a start that
  // succeeded. True on a device with memory of its own, or without a limit. From a true answer
  // on, allocations leave the driver its headroom of the run, no longer that of the start
  // (which the next initialize brings back).
  static bool startRunWithHostRoomFor(VkDeviceSize p_Bytes);

  // Sizes at which the manager works; requests above half a block get their own memory.
  static VkDeviceSize getBlockSize(uint32_t p_MemoryTypeIndex);

  static Foundation::Vector<VkDeviceSize> ms_HeapSizeLimits;
  static Foundation::Vector<Foundation::Vector<GpuAllocationHandle>> ms_AllocationsByLifetime;
  static Foundation::Vector<DeferredRelease> ms_DeferredReleases;

private:
  static uint32_t _findMemoryType(uint32_t p_MemoryTypeBits, uint8_t p_MemoryKind, bool p_Loose);
  static GpuAllocationHandle _allocateFromType(uint32_t p_MemoryTypeIndex, VkDeviceSize p_Size,
                                               VkDeviceSize p_Alignment, GpuSubAllocationType p_Type, bool p_Mapped);
  static bool _createBlock(uint32_t p_MemoryTypeIndex, VkDeviceSize p_Size, bool p_Mapped, uint32_t* p_BlockIndex);
  static void _release(GpuAllocationHandle p_Allocation);
  // Takes the allocation off its lifetime's list; false when it is not on it (freed already).
  static bool _takeFromLifetimeList(const GpuMemoryAllocation& p_Allocation);

  static bool ms_Initialized;
  static std::mutex ms_BlockMutex;
};
} // namespace Tessel::Renderer::Memory
