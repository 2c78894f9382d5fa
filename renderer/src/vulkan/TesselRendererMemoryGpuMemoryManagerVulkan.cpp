/*
 * Hands out GPU memory by carving small requests out of shared blocks and giving large ones device
 * memory of their own. A request's usage selects a memory kind, the kind ranks the memory types,
 * and each type in turn is tried until one has room under its heap's cap. Each live allocation
 * sits in a list for its lifetime, from which it is released at once, in bulk, or after a delay
 * through the deferred queue. One mutex guards lists, blocks and heap counters; the
 * underscore-prefixed helpers that touch them expect the caller to hold it. On a CPU device,
 * allocations are also checked against the process's address-space limit.
 */
#include "TesselRendererMemoryGpuMemoryManagerVulkan.h"

#include "TesselRendererFoundationName.h"
#include "TesselRendererHelperVulkan.h"
#include "TesselRendererLogging.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererVulkanState.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdio>

#include <sys/resource.h>
#include <unistd.h>

namespace Tessel::Renderer::Memory
{
// The record behind a GpuAllocationHandle. It is created in _allocateFromType and deleted in
// _release, which reads the memory type and size back from it to undo the accounting.
struct GpuMemoryBlockAllocation
{
  // Null for memory of its own.
  struct BlockEntry* block;
  VkDeviceMemory memory;
  // Byte position inside the device memory; 0 for memory of its own.
  VkDeviceSize offset;
  VkDeviceSize size;
  uint32_t memoryTypeIndex;
  // Host address of this allocation, already advanced by its offset, or null if it was not
  // requested mapped.
  void* mappedData;
};

// Pairs the range bookkeeping of a block with the device memory behind it. Entries are allocated
// singly on the heap because allocations keep pointers to them, which must survive growth and
// erasure in the vector of blocks.
struct BlockEntry
{
  explicit BlockEntry(VkDeviceSize p_Size) : block(p_Size) {}
  GpuMemoryBlock block;
  VkDeviceMemory memory = VK_NULL_HANDLE;
  // Address of the block's first byte; null until a mapped request needs the block.
  void* mappedData = nullptr;
};

Foundation::Vector<VkDeviceSize> GpuMemoryManagerVulkan::ms_HeapSizeLimits;
// Indexed by GpuMemoryLifetime. An allocation leaves its list the moment it is freed, even if its
// memory is still waiting in the deferred queue.
Foundation::Vector<Foundation::Vector<GpuAllocationHandle>> GpuMemoryManagerVulkan::ms_AllocationsByLifetime;
Foundation::Vector<GpuMemoryManagerVulkan::DeferredRelease> GpuMemoryManagerVulkan::ms_DeferredReleases;
bool GpuMemoryManagerVulkan::ms_Initialized = false;
// Not recursive: a method that holds it must not call another one that locks it.
std::mutex GpuMemoryManagerVulkan::ms_BlockMutex;

namespace
{
// Memory kind per usage: 0 unknown, 1 device only, 2 written by the host, 3 read back by the host.
constexpr uint8_t kMemoryKinds[] = {0u, 1u, 1u, 2u, 3u, 2u};
// Indexed by GpuMemoryUsage, like the kinds above, so a new usage needs an entry at the same
// position in both tables.
constexpr const char* kUsageNames[] = {"Unknown", "Images", "Buffers", "Staging Buffers", "Read Back Buffers",
                                       "Staging Images"};
constexpr const char* kLifetimeNames[] = {"Unknown", "Static", "Dynamic", "Resolution Dependent", "Level Resources",
                                          "Volatile"};
constexpr VkDeviceSize kLargeHeapBlockSize = 64ull * 1024ull * 1024ull;
constexpr VkDeviceSize kSmallHeapLimit = 1024ull * 1024ull * 1024ull;
constexpr VkDeviceSize kMinimumBlockSize = 1024u;
// Counted in calls of releaseDeferredAllocations, not in time.
constexpr uint8_t kFramesToWait = 2u;
// Coherent memory is demanded along with visible memory so that host writes and reads need no
// explicit flush or invalidate.
constexpr VkMemoryPropertyFlags kHostAccess = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;

struct MemoryTypeState
{
  Foundation::Vector<BlockEntry*> blocks;
  // Counts shared and dedicated allocations together, including those waiting for their deferred
  // release.
  uint32_t allocationCount = 0u;
  uint32_t dedicatedCount = 0u;
  VkDeviceSize dedicatedBytes = 0u;
};

VkPhysicalDeviceMemoryProperties g_MemoryProperties = {};
VkDeviceSize g_Granularity = 1u;
// Table of the calls that allocate, free and map device memory. The manager reaches the device
// through it, so the initialize overload that takes a table decides what backs the memory.
GpuMemoryDevice g_Device;
Foundation::Vector<MemoryTypeState> g_MemoryTypes;
// Bytes taken from each heap: whole blocks plus dedicated memory, whatever part of a block is in
// use.
Foundation::Vector<VkDeviceSize> g_HeapUsage;

// Works for powers of two only: 100 aligned to 64 becomes 163 with its low six bits cleared, which
// is 128.
VkDeviceSize alignUp(VkDeviceSize p_Value, VkDeviceSize p_Alignment)
{
  return p_Alignment <= 1u ? p_Value : (p_Value + p_Alignment - 1u) & ~(p_Alignment - 1u);
}

// Unknown conflicts even with itself, as two unknown neighbours might be one linear and one
// optimal resource.
bool typesConflict(GpuSubAllocationType p_A, GpuSubAllocationType p_B)
{
  return p_A != p_B || p_A == GpuSubAllocationType::kUnknown;
}

// Vulkan's bufferImageGranularity forbids linear and optimal resources on one page. With a
// granularity of 1024, bytes 1499 and 1536 both divide to page 1 and so share it.
bool onSamePage(VkDeviceSize p_LastByteOfFirst, VkDeviceSize p_FirstByteOfSecond, VkDeviceSize p_Granularity)
{
  return p_LastByteOfFirst / p_Granularity == p_FirstByteOfSecond / p_Granularity;
}

uint8_t memoryKind(GpuMemoryUsage p_Usage)
{
  return p_Usage < GpuMemoryUsage::kCount ? kMemoryKinds[uint8_t(p_Usage)] : 0u;
}

// Optimal stands for tiled images; staging images count as linear because they are grouped with
// the buffers.
GpuSubAllocationType deriveSubAllocationType(GpuMemoryUsage p_Usage)
{
  switch (p_Usage)
  {
  case GpuMemoryUsage::kImages:
    return GpuSubAllocationType::kOptimal;
  case GpuMemoryUsage::kBuffers:
  case GpuMemoryUsage::kStagingBuffers:
  case GpuMemoryUsage::kReadBackBuffers:
  case GpuMemoryUsage::kStagingImages:
    return GpuSubAllocationType::kLinear;
  default:
    TESSELR_ASSERT(false && "Failed to derive suballocation type");
    return GpuSubAllocationType::kUnknown;
  }
}

// What a driver on host memory (a CPU rasterizer) still takes from the process's address space
// during the start, after the memory of the images and buffers: its descriptor pools and sets,
// and the pipelines it compiles with their code and the threads that build them.
constexpr VkDeviceSize kStartHostDriverHeadroom = 1024ull * 1024ull * 1024ull;
// What it takes once the start is over, its pipelines and sets built: the command memory of the
// frames and the code of a pipeline compiled later. The run's own requests beside it are what
// the start's last check kept (startRunWithHostRoomFor).
constexpr VkDeviceSize kRunHostDriverHeadroom = 64ull * 1024ull * 1024ull;
// Atomic because startRunWithHostRoomFor changes it without taking the manager's mutex, while
// allocations read it.
std::atomic<VkDeviceSize> g_HostDriverHeadroom{kStartHostDriverHeadroom};

// Whether an allocation of host-backed device memory would leave the driver less than its
// headroom under the process's address-space limit. Such a driver does not survive running out
// while it builds descriptor sets or pipelines, so the memory is refused up front instead, as an
// allocation the device could not make, which the caller reports. What is used is the address
// space the limit counts: every mapping, also the reserved pools of the heaps, the threads'
// stacks and the heap arenas' reservations, since the kernel refuses a mapping past the limit
// whatever of the earlier ones was ever touched.
bool leavesHostDriverTooLittle(VkDeviceSize p_Size, VkDeviceSize p_Headroom)
{
  // Other device types skip the check, as does a process without a limit or one whose usage cannot
  // be read: the answer is then false and the allocation goes ahead.
  if (Vulkan::physicalDeviceProperties.deviceType != VK_PHYSICAL_DEVICE_TYPE_CPU)
    return false;
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
    return false;
  unsigned long long pages = 0u;
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr)
    return false;
  // The first field of statm is the total size of the address space in pages, not the resident
  // part.
  const bool read = std::fscanf(statm, "%llu", &pages) == 1;
  std::fclose(statm);
  if (!read)
    return false;
  const VkDeviceSize used = VkDeviceSize(pages) * VkDeviceSize(sysconf(_SC_PAGESIZE));
  // With a limit of 4 GiB, 2.5 GiB in use and 1 GiB of headroom, a request of exactly 0.5 GiB
  // still passes and one byte more is refused.
  return used + p_Size + p_Headroom > VkDeviceSize(limit.rlim_cur);
}

VkResult vulkanAllocateMemory(uint32_t p_MemoryTypeIndex, VkDeviceSize p_Size, VkDeviceMemory* p_Memory)
{
  // A refusal uses the code of a real shortage, so callers handle both the same way.
  if (leavesHostDriverTooLittle(p_Size, g_HostDriverHeadroom.load(std::memory_order_relaxed)))
    return VK_ERROR_OUT_OF_DEVICE_MEMORY;
  VkMemoryAllocateInfo allocateInfo = {};
  allocateInfo.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO;
  allocateInfo.allocationSize = p_Size;
  allocateInfo.memoryTypeIndex = p_MemoryTypeIndex;
  // Running out is an expected outcome the manager answers with another memory type.
  return vkAllocateMemory(Vulkan::device, &allocateInfo, Vulkan::allocationCallbacks, p_Memory);
}

void vulkanFreeMemory(VkDeviceMemory p_Memory)
{
  vkFreeMemory(Vulkan::device, p_Memory, Vulkan::allocationCallbacks);
}

VkResult vulkanMapMemory(VkDeviceMemory p_Memory, void** p_Data)
{
  // The whole memory object is mapped once because Vulkan does not allow mapping one that is
  // already mapped; allocations sharing a block derive their addresses from this one pointer.
  const VkResult result = vkMapMemory(Vulkan::device, p_Memory, 0u, VK_WHOLE_SIZE, 0u, p_Data);
  // A driver on host memory that runs out of address space may report success with the
  // failed mapping's address (all bits set), which the first write would fault on.
  if (result == VK_SUCCESS && (*p_Data == nullptr || *p_Data == reinterpret_cast<void*>(~uintptr_t(0))))
  {
    *p_Data = nullptr;
    vkUnmapMemory(Vulkan::device, p_Memory);
    return VK_ERROR_MEMORY_MAP_FAILED;
  }
  return result;
}

// Must be asked before the device call; the usage counter is raised separately, after the
// allocation succeeded.
bool heapHasRoom(uint32_t p_HeapIndex, VkDeviceSize p_Size)
{
  return g_HeapUsage[p_HeapIndex] + p_Size <= GpuMemoryManagerVulkan::ms_HeapSizeLimits[p_HeapIndex];
}
} // namespace

// ---- GpuMemoryBlock --------------------------------------------------------------------------
VkDeviceSize GpuMemoryBlock::allocate(VkDeviceSize p_Size, VkDeviceSize p_Alignment, VkDeviceSize p_Granularity,
                                      GpuSubAllocationType p_Type)
{
  // Zero-sized ranges are refused because the search by offset needs distinct offsets and the
  // last-byte computation subtracts 1 from the size.
  if (p_Size == 0u || p_Size > m_Size)
    return kNoSpace;
  const VkDeviceSize alignment = std::max<VkDeviceSize>(p_Alignment, 1u);
  const VkDeviceSize granularity = std::max<VkDeviceSize>(p_Granularity, 1u);
  VkDeviceSize gapStart = 0u;
  // First fit over the gaps: pass i looks at the gap in front of range i, and the last pass at the
  // space behind the final range. Checking direct neighbours is enough for the page rule, since a
  // conflicting range further away is already kept off the page of the neighbour in between.
  for (size_t i = 0u; i <= m_Ranges.size(); ++i)
  {
    const Range* previous = i > 0u ? &m_Ranges[i - 1u] : nullptr;
    const Range* next = i < m_Ranges.size() ? &m_Ranges[i] : nullptr;
    const VkDeviceSize gapEnd = next != nullptr ? next->offset : m_Size;
    VkDeviceSize offset = alignUp(gapStart, alignment);
    // Example with granularity 1024 and alignment 256: a linear range ends at byte 1499 and an
    // optimal one is placed. 1500 aligns to 1536, still on page 1, so the offset moves on to 2048.
    // For powers of two, aligning to the larger value satisfies both.
    if (previous != nullptr && granularity > 1u && typesConflict(previous->type, p_Type) &&
        onSamePage(previous->offset + previous->size - 1u, offset, granularity))
      offset = alignUp(offset, std::max(alignment, granularity));
    // The offset is compared first because alignment can push it past the end of the gap, where
    // the unsigned subtraction would wrap to a huge size.
    const bool fits = offset <= gapEnd && p_Size <= gapEnd - offset;
    // Moving the offset cannot cure a clash at the far end, as it would only bring the range
    // closer to the next one, so the gap is skipped.
    const bool clashesWithNext = next != nullptr && granularity > 1u && typesConflict(p_Type, next->type) &&
                                 fits && onSamePage(offset + p_Size - 1u, next->offset, granularity);
    if (fits && !clashesWithNext)
    {
      // Inserting at i keeps the ranges sorted by offset, which both this walk and the binary
      // search in free depend on.
      m_Ranges.insert(m_Ranges.begin() + ptrdiff_t(i), Range{offset, p_Size, p_Type});
      m_UsedBytes += p_Size;
      return offset;
    }
    if (next != nullptr)
      gapStart = next->offset + next->size;
  }
  return kNoSpace;
}

// Takes the exact start offset that allocate returned; an offset inside a range or an unknown one
// changes nothing and yields false. Gaps are not stored, so neighbouring free space merges by
// itself.
bool GpuMemoryBlock::free(VkDeviceSize p_Offset)
{
  const auto found = std::lower_bound(m_Ranges.begin(), m_Ranges.end(), p_Offset,
                                      [](const Range& p_Range, VkDeviceSize p_Value) { return p_Range.offset < p_Value; });
  if (found == m_Ranges.end() || found->offset != p_Offset)
    return false;
  m_UsedBytes -= found->size;
  m_Ranges.erase(found);
  return true;
}

// ---- GpuMemoryManagerVulkan ------------------------------------------------------------------
const char* getGpuMemoryUsageName(GpuMemoryUsage p_Usage)
{
  return p_Usage < GpuMemoryUsage::kCount ? kUsageNames[uint8_t(p_Usage)] : "Unknown";
}

const char* getGpuMemoryLifetimeName(GpuMemoryLifetime p_Lifetime)
{
  return p_Lifetime < GpuMemoryLifetime::kCount ? kLifetimeNames[uint8_t(p_Lifetime)] : "Unknown";
}

void GpuMemoryManagerVulkan::initialize()
{
  VkPhysicalDeviceMemoryProperties memoryProperties = {};
  vkGetPhysicalDeviceMemoryProperties(Vulkan::physicalDevice, &memoryProperties);
  VkPhysicalDeviceProperties properties = {};
  vkGetPhysicalDeviceProperties(Vulkan::physicalDevice, &properties);
  GpuMemoryDevice device;
  device.allocateMemory = &vulkanAllocateMemory;
  device.freeMemory = &vulkanFreeMemory;
  device.mapMemory = &vulkanMapMemory;
  initialize(memoryProperties, properties.limits.bufferImageGranularity, device);
}

void GpuMemoryManagerVulkan::initialize(const VkPhysicalDeviceMemoryProperties& p_MemoryProperties,
                                        VkDeviceSize p_BufferImageGranularity, const GpuMemoryDevice& p_Device)
{
  Logging::logMessage(Logging::kInfo, "Initializing GPU Memory Manager...");
  // Has to run before the lock below, because destroy locks the same mutex.
  if (ms_Initialized)
    destroy();
  // A new initialization begins another start phase, so the larger headroom applies again until
  // startRunWithHostRoomFor lowers it.
  g_HostDriverHeadroom.store(kStartHostDriverHeadroom, std::memory_order_relaxed);
  std::lock_guard<std::mutex> lock(ms_BlockMutex);
  g_MemoryProperties = p_MemoryProperties;
  g_Granularity = std::max<VkDeviceSize>(p_BufferImageGranularity, 1u);
  g_Device = p_Device;
  ms_HeapSizeLimits.resize(p_MemoryProperties.memoryHeapCount);
  // A fifth of each heap stays out of the manager's reach: a 10 GiB heap is capped at about 8 GiB.
  for (uint32_t i = 0u; i < p_MemoryProperties.memoryHeapCount; ++i)
    ms_HeapSizeLimits[i] = VkDeviceSize(double(p_MemoryProperties.memoryHeaps[i].size) * 0.8);
  g_HeapUsage.assign(p_MemoryProperties.memoryHeapCount, 0u);
  g_MemoryTypes.clear();
  g_MemoryTypes.resize(p_MemoryProperties.memoryTypeCount);
  ms_AllocationsByLifetime.clear();
  ms_AllocationsByLifetime.resize(size_t(GpuMemoryLifetime::kCount));
  ms_DeferredReleases.clear();
  ms_Initialized = true;
}

// Releases everything, including deferred entries that have not waited their turn, so the GPU must
// have finished with all of it. Allocations go first because _release still updates the blocks and
// counters that are torn down afterwards. A second call returns at the flag.
void GpuMemoryManagerVulkan::destroy()
{
  std::lock_guard<std::mutex> lock(ms_BlockMutex);
  if (!ms_Initialized)
    return;
  for (Foundation::Vector<GpuAllocationHandle>& list : ms_AllocationsByLifetime)
  {
    for (GpuAllocationHandle allocation : list)
      _release(allocation);
    list.clear();
  }
  for (const DeferredRelease& release : ms_DeferredReleases)
    _release(release.allocation);
  ms_DeferredReleases.clear();
  for (MemoryTypeState& type : g_MemoryTypes)
  {
    for (BlockEntry* block : type.blocks)
    {
      // Freeing device memory also ends its mapping, so no unmap call is needed.
      g_Device.freeMemory(block->memory);
      delete block;
    }
  }
  g_MemoryTypes.clear();
  g_HeapUsage.clear();
  ms_HeapSizeLimits.clear();
  ms_Initialized = false;
}

// A 256 MiB heap gets blocks of 32 MiB, one above 1 GiB gets 64 MiB, and a 4096-byte heap gets
// 1024 instead of 512.
VkDeviceSize GpuMemoryManagerVulkan::getBlockSize(uint32_t p_MemoryTypeIndex)
{
  const VkDeviceSize heapSize = g_MemoryProperties.memoryHeaps[g_MemoryProperties.memoryTypes[p_MemoryTypeIndex].heapIndex].size;
  if (heapSize > kSmallHeapLimit)
    return kLargeHeapBlockSize;
  return std::max<VkDeviceSize>(heapSize / 8u, kMinimumBlockSize);
}

// Returns the best-scoring type among the allowed bits, or UINT32_MAX if none has the required
// flags. Preferred and avoided flags influence the ranking but exclude nothing; the loose mode
// drops them, leaving the lowest matching index.
uint32_t GpuMemoryManagerVulkan::_findMemoryType(uint32_t p_MemoryTypeBits, uint8_t p_MemoryKind, bool p_Loose)
{
  VkMemoryPropertyFlags required = 0u;
  VkMemoryPropertyFlags preferred = 0u;
  VkMemoryPropertyFlags avoided = 0u;
  if (p_MemoryKind == 2u || p_MemoryKind == 3u)
    required = kHostAccess;
  if (!p_Loose)
  {
    if (p_MemoryKind == 1u)
    {
      preferred = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
      avoided = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT;
    }
    else if (p_MemoryKind == 3u)
    {
      preferred = VK_MEMORY_PROPERTY_HOST_CACHED_BIT;
    }
  }
  uint32_t best = UINT32_MAX;
  int bestScore = 0;
  for (uint32_t i = 0u; i < g_MemoryProperties.memoryTypeCount; ++i)
  {
    const VkMemoryPropertyFlags flags = g_MemoryProperties.memoryTypes[i].propertyFlags;
    if ((p_MemoryTypeBits & (1u << i)) == 0u || (flags & required) != required)
      continue;
    // For device-only memory, a device-local type hidden from the host scores 1, one that is also
    // host visible 0, and a host-visible one outside the device -1.
    const int score = std::popcount(flags & preferred) - std::popcount(flags & avoided);
    // The strict comparison lets the lower index win a tie, and Vulkan lists the faster of
    // otherwise equal types first.
    if (best == UINT32_MAX || score > bestScore)
    {
      best = i;
      bestScore = score;
    }
  }
  return best;
}

// Adds a block to the type, starting at the regular size and halving after each refusal as long as
// the request fits. For 10 MiB with 64 MiB blocks it tries 64, 32 and 16. The size must not be 0,
// or the halving would never end.
bool GpuMemoryManagerVulkan::_createBlock(uint32_t p_MemoryTypeIndex, VkDeviceSize p_Size, bool p_Mapped,
                                          uint32_t* p_BlockIndex)
{
  const uint32_t heapIndex = g_MemoryProperties.memoryTypes[p_MemoryTypeIndex].heapIndex;
  // Near the cap, smaller blocks still serve the request.
  for (VkDeviceSize blockSize = getBlockSize(p_MemoryTypeIndex); blockSize >= p_Size; blockSize /= 2u)
  {
    if (!heapHasRoom(heapIndex, blockSize))
      continue;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    if (g_Device.allocateMemory(p_MemoryTypeIndex, blockSize, &memory) != VK_SUCCESS)
      continue;
    void* mapped = nullptr;
    // A failed mapping gives up on this memory type at once, without trying smaller sizes, and
    // returns the memory first so that nothing leaks.
    if (p_Mapped && !TESSELR_VK_CHECK(g_Device.mapMemory(memory, &mapped)))
    {
      g_Device.freeMemory(memory);
      return false;
    }
    BlockEntry* block = new BlockEntry(blockSize);
    block->memory = memory;
    block->mappedData = mapped;
    g_HeapUsage[heapIndex] += blockSize;
    Foundation::Vector<BlockEntry*>& blocks = g_MemoryTypes[p_MemoryTypeIndex].blocks;
    blocks.push_back(block);
    *p_BlockIndex = uint32_t(blocks.size() - 1u);
    return true;
  }
  return false;
}

// Serves a request from one memory type: dedicated memory for large sizes, otherwise the first
// block with a fitting gap, otherwise a new block. Null means this type could not serve it, and
// the caller moves on to the next.
GpuAllocationHandle GpuMemoryManagerVulkan::_allocateFromType(uint32_t p_MemoryTypeIndex, VkDeviceSize p_Size,
                                                              VkDeviceSize p_Alignment, GpuSubAllocationType p_Type,
                                                              bool p_Mapped)
{
  const uint32_t heapIndex = g_MemoryProperties.memoryTypes[p_MemoryTypeIndex].heapIndex;
  const bool hostVisible =
      (g_MemoryProperties.memoryTypes[p_MemoryTypeIndex].propertyFlags & VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT) != 0u;
  const bool mapped = p_Mapped && hostVisible;
  MemoryTypeState& type = g_MemoryTypes[p_MemoryTypeIndex];

  // With 64 MiB blocks, 32 MiB still goes into a block and anything larger gets its own memory, as
  // it would leave much of a block hard to use.
  if (p_Size > getBlockSize(p_MemoryTypeIndex) / 2u)
  {
    if (!heapHasRoom(heapIndex, p_Size))
      return nullptr;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    if (g_Device.allocateMemory(p_MemoryTypeIndex, p_Size, &memory) != VK_SUCCESS)
      return nullptr;
    void* mappedData = nullptr;
    if (mapped && !TESSELR_VK_CHECK(g_Device.mapMemory(memory, &mappedData)))
    {
      g_Device.freeMemory(memory);
      return nullptr;
    }
    // Counters change after every step that can fail, so the early returns above have nothing to
    // roll back.
    g_HeapUsage[heapIndex] += p_Size;
    ++type.dedicatedCount;
    type.dedicatedBytes += p_Size;
    ++type.allocationCount;
    return new GpuMemoryBlockAllocation{nullptr, memory, 0u, p_Size, p_MemoryTypeIndex, mappedData};
  }

  for (BlockEntry* block : type.blocks)
  {
    // A block first used by device-only requests is mapped once a host class needs it.
    if (mapped && block->mappedData == nullptr && !TESSELR_VK_CHECK(g_Device.mapMemory(block->memory, &block->mappedData)))
      continue;
    // The block applies alignment and page rule to offsets relative to its own start, which
    // matches the device since a block begins at offset 0 of its memory.
    const VkDeviceSize offset = block->block.allocate(p_Size, p_Alignment, g_Granularity, p_Type);
    if (offset != GpuMemoryBlock::kNoSpace)
    {
      ++type.allocationCount;
      void* mappedData = mapped && block->mappedData != nullptr ? static_cast<uint8_t*>(block->mappedData) + offset : nullptr;
      return new GpuMemoryBlockAllocation{block, block->memory, offset, p_Size, p_MemoryTypeIndex, mappedData};
    }
  }
  uint32_t blockIndex = 0u;
  if (!_createBlock(p_MemoryTypeIndex, p_Size, mapped, &blockIndex))
    return nullptr;
  BlockEntry* block = type.blocks[blockIndex];
  // An empty block places its first range at offset 0, which meets every alignment, and
  // _createBlock never makes one smaller than the request.
  const VkDeviceSize offset = block->block.allocate(p_Size, p_Alignment, g_Granularity, p_Type);
  TESSELR_ASSERT(offset != GpuMemoryBlock::kNoSpace && "A new block holds the request");
  if (offset == GpuMemoryBlock::kNoSpace)
    return nullptr;
  ++type.allocationCount;
  void* mappedData = mapped && block->mappedData != nullptr ? static_cast<uint8_t*>(block->mappedData) + offset : nullptr;
  return new GpuMemoryBlockAllocation{block, block->memory, offset, p_Size, p_MemoryTypeIndex, mappedData};
}

// Gives the memory back and deletes the record, so the handle is dangling afterwards. The caller
// must already have removed it from its lifetime list, or must drop the list entry itself, as
// freeAll does.
void GpuMemoryManagerVulkan::_release(GpuAllocationHandle p_Allocation)
{
  MemoryTypeState& type = g_MemoryTypes[p_Allocation->memoryTypeIndex];
  const uint32_t heapIndex = g_MemoryProperties.memoryTypes[p_Allocation->memoryTypeIndex].heapIndex;
  --type.allocationCount;
  if (p_Allocation->block == nullptr)
  {
    g_Device.freeMemory(p_Allocation->memory);
    g_HeapUsage[heapIndex] -= p_Allocation->size;
    --type.dedicatedCount;
    type.dedicatedBytes -= p_Allocation->size;
  }
  else
  {
    BlockEntry* block = p_Allocation->block;
    const bool freed = block->block.free(p_Allocation->offset);
    TESSELR_ASSERT(freed && "Allocation not found in its block");
    // One empty block per memory type stays for the next request.
    const size_t emptyBlocks =
        size_t(std::count_if(type.blocks.begin(), type.blocks.end(), [](const BlockEntry* p_Block) { return p_Block->block.empty(); }));
    // The count includes this block, so a value of 1 means it is the only empty one and is kept.
    // That avoids a device allocation and release each time a single resource comes and goes.
    if (block->block.empty() && emptyBlocks > 1u)
    {
      type.blocks.erase(std::find(type.blocks.begin(), type.blocks.end(), block));
      // The size has to be read before the entry is deleted two lines on.
      g_HeapUsage[heapIndex] -= block->block.size();
      g_Device.freeMemory(block->memory);
      delete block;
    }
  }
  delete p_Allocation;
}

// Tries the allowed memory types in order of preference and registers the result under its
// lifetime. Size 0, an unknown lifetime or a manager not initialized yields a default-constructed
// record, as does running out of memory on every type.
GpuMemoryAllocation GpuMemoryManagerVulkan::allocate(GpuMemoryUsage p_Usage, GpuMemoryLifetime p_Lifetime,
                                                     uint32_t p_Size, uint32_t p_Alignment, uint32_t p_MemoryTypeBits)
{
  GpuMemoryAllocation allocation;
  TESSELR_ASSERT(ms_Initialized && "GPU memory manager not initialized");
  TESSELR_ASSERT(p_Lifetime < GpuMemoryLifetime::kCount && "Unknown GPU memory lifetime");
  if (!ms_Initialized || p_Lifetime >= GpuMemoryLifetime::kCount || p_Size == 0u)
    return allocation;
  std::lock_guard<std::mutex> lock(ms_BlockMutex);
  const uint8_t kind = memoryKind(p_Usage);
  const bool mapped = kind == 2u || kind == 3u;
  GpuAllocationHandle handle = nullptr;
  // The loose pass lets device-only memory fall back to any type the resource allows once the
  // preferred heaps are at their cap; host kinds keep their need for mapped memory.
  for (const bool loose : {false, true})
  {
    uint32_t candidates = p_MemoryTypeBits;
    while (handle == nullptr)
    {
      const uint32_t typeIndex = _findMemoryType(candidates, kind, loose);
      if (typeIndex == UINT32_MAX)
        break;
      handle = _allocateFromType(typeIndex, p_Size, p_Alignment, deriveSubAllocationType(p_Usage), mapped);
      // Striking out the type just tried makes the next search return another one and guarantees
      // the loop ends, with UINT32_MAX once no bit is left.
      candidates &= ~(1u << typeIndex);
    }
    if (handle != nullptr)
      break;
  }
  const bool result = handle != nullptr;
  TESSELR_ASSERT(result && "Failed to allocate GPU memory");
  if (!result)
    return allocation;
  allocation.usage = p_Usage;
  allocation.lifetime = p_Lifetime;
  allocation.memoryTypeBits = p_MemoryTypeBits;
  allocation.offset = handle->offset;
  allocation.memory = handle->memory;
  allocation.size = p_Size;
  allocation.mappedData = handle->mappedData;
  allocation.allocation = handle;
  // This entry is what later entitles a record to be freed; free and freeNow ignore records they
  // cannot find in the list.
  ms_AllocationsByLifetime[size_t(p_Lifetime)].push_back(handle);
  return allocation;
}

// Compares handles without dereferencing the one in the caller's record, which may already be
// deleted. A second free of the same record therefore finds no match and returns false.
bool GpuMemoryManagerVulkan::_takeFromLifetimeList(const GpuMemoryAllocation& p_Allocation)
{
  Foundation::Vector<GpuAllocationHandle>& list = ms_AllocationsByLifetime[size_t(p_Allocation.lifetime)];
  for (GpuAllocationHandle& entry : list)
  {
    // Memory and offset guard against a stale record whose address a new allocation reuses.
    if (entry == p_Allocation.allocation && entry->memory == p_Allocation.memory && entry->offset == p_Allocation.offset)
    {
      // The last entry fills the hole, which avoids shifting the rest; the order of the list
      // carries no meaning.
      entry = list.back();
      list.pop_back();
      return true;
    }
  }
  return false;
}

// Queues the memory instead of releasing it, since command buffers still in flight may use it. Its
// bytes go on counting toward heap usage until the queue lets go of it.
void GpuMemoryManagerVulkan::free(const GpuMemoryAllocation& p_Allocation)
{
  if (p_Allocation.allocation == nullptr || p_Allocation.lifetime >= GpuMemoryLifetime::kCount)
    return;
  std::lock_guard<std::mutex> lock(ms_BlockMutex);
  if (ms_Initialized && _takeFromLifetimeList(p_Allocation))
    ms_DeferredReleases.push_back({0u, p_Allocation.allocation});
}

// Skips the queue, so the caller must know that the GPU no longer uses the memory.
void GpuMemoryManagerVulkan::freeNow(const GpuMemoryAllocation& p_Allocation)
{
  if (p_Allocation.allocation == nullptr || p_Allocation.lifetime >= GpuMemoryLifetime::kCount)
    return;
  std::lock_guard<std::mutex> lock(ms_BlockMutex);
  if (ms_Initialized && _takeFromLifetimeList(p_Allocation))
    _release(p_Allocation.allocation);
}

// Meant to be called once per frame. An entry starts at 0, is raised to 1 and 2 by the first two
// calls and is released by the third; forcing releases everything at once and requires an idle
// GPU.
void GpuMemoryManagerVulkan::releaseDeferredAllocations(bool p_Force)
{
  std::lock_guard<std::mutex> lock(ms_BlockMutex);
  for (size_t i = 0u; i < ms_DeferredReleases.size();)
  {
    DeferredRelease& release = ms_DeferredReleases[i];
    if (release.framesWaited < kFramesToWait && !p_Force)
    {
      ++release.framesWaited;
      ++i;
      continue;
    }
    _release(release.allocation);
    // The last entry moves into this slot and has not been looked at yet, so the index stays where
    // it is.
    release = ms_DeferredReleases.back();
    ms_DeferredReleases.pop_back();
  }
}

// Releases the allocations of one lifetime without the deferred wait. Entries of that lifetime
// that were freed earlier are no longer in the list and stay in the queue.
void GpuMemoryManagerVulkan::freeAll(GpuMemoryLifetime p_Lifetime)
{
  if (p_Lifetime >= GpuMemoryLifetime::kCount)
    return;
  std::lock_guard<std::mutex> lock(ms_BlockMutex);
  if (!ms_Initialized)
    return;
  Foundation::Vector<GpuAllocationHandle>& list = ms_AllocationsByLifetime[size_t(p_Lifetime)];
  for (GpuAllocationHandle allocation : list)
    _release(allocation);
  list.clear();
}

GpuMemoryTypeStatistics GpuMemoryManagerVulkan::getMemoryTypeStatistics(uint32_t p_MemoryTypeIndex)
{
  std::lock_guard<std::mutex> lock(ms_BlockMutex);
  GpuMemoryTypeStatistics statistics;
  if (p_MemoryTypeIndex >= g_MemoryTypes.size())
    return statistics;
  const MemoryTypeState& type = g_MemoryTypes[p_MemoryTypeIndex];
  statistics.blockCount = uint32_t(type.blocks.size());
  statistics.allocationCount = type.allocationCount;
  statistics.dedicatedCount = type.dedicatedCount;
  // Dedicated memory counts as fully used; blocks then add their used and unused parts.
  statistics.usedBytes = type.dedicatedBytes;
  for (const BlockEntry* block : type.blocks)
  {
    statistics.usedBytes += block->block.usedBytes();
    statistics.unusedBytes += block->block.size() - block->block.usedBytes();
  }
  return statistics;
}

VkDeviceSize GpuMemoryManagerVulkan::getHeapUsage(uint32_t p_HeapIndex)
{
  std::lock_guard<std::mutex> lock(ms_BlockMutex);
  return p_HeapIndex < g_HeapUsage.size() ? g_HeapUsage[p_HeapIndex] : 0u;
}

bool GpuMemoryManagerVulkan::startRunWithHostRoomFor(VkDeviceSize p_Bytes)
{
  // The start's headroom is not asked again on top of what the run takes: the run's requests
  // and the driver's later needs are all that is left to come.
  if (leavesHostDriverTooLittle(p_Bytes, kRunHostDriverHeadroom))
    return false;
  // Lowered only after the check passed; on refusal the start's headroom stays in force. With a 4
  // GiB limit, 2.5 GiB in use and 600 MiB to come, the start's 1 GiB would be too much, while 64
  // MiB fits.
  g_HostDriverHeadroom.store(kRunHostDriverHeadroom, std::memory_order_relaxed);
  return true;
}

// Allocations in the deferred queue are not included, unlike in the per-type statistics.
uint32_t GpuMemoryManagerVulkan::getAllocationCount(GpuMemoryLifetime p_Lifetime)
{
  std::lock_guard<std::mutex> lock(ms_BlockMutex);
  return p_Lifetime < GpuMemoryLifetime::kCount && size_t(p_Lifetime) < ms_AllocationsByLifetime.size()
             ? uint32_t(ms_AllocationsByLifetime[size_t(p_Lifetime)].size())
             : 0u;
}

// Sums the types into a host and a device figure. It takes no lock of its own because
// getMemoryTypeStatistics locks for each type, so the totals are not one snapshot across types.
void GpuMemoryManagerVulkan::updateStatistics()
{
  Statistics::MemoryUsage host;
  Statistics::MemoryUsage device;
  for (uint32_t i = 0u; i < uint32_t(g_MemoryTypes.size()); ++i)
  {
    const GpuMemoryTypeStatistics statistics = getMemoryTypeStatistics(i);
    // A type that is both device local and host visible counts as device memory.
    const bool deviceLocal = (g_MemoryProperties.memoryTypes[i].propertyFlags & VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT) != 0u;
    Statistics::MemoryUsage& sums = deviceLocal ? device : host;
    sums.totalInBytes += statistics.usedBytes + statistics.unusedBytes;
    sums.usedInBytes += statistics.usedBytes;
  }
  Statistics::ms_MemoryTrackingEntries[Foundation::Name("GPU Mem. (HO)").m_Hash] = host;
  Statistics::ms_MemoryTrackingEntries[Foundation::Name("GPU Mem. (DEV)").m_Hash] = device;
}

// Judges by the kind the usage asks for, not by the memory type an allocation ended up in.
bool GpuMemoryManagerVulkan::isGpuOnly(GpuMemoryUsage p_Usage)
{
  return memoryKind(p_Usage) == 1u;
}

bool GpuMemoryManagerVulkan::isHostVisible(GpuMemoryUsage p_Usage)
{
  const uint8_t kind = memoryKind(p_Usage);
  return kind == 2u || kind == 3u;
}
} // namespace Tessel::Renderer::Memory
