/*
 * Checks how GPU memory is carved up, first on a bare block and then through the whole Vulkan
 * memory manager. The block tests work on offsets alone and need no device. The manager tests run
 * against a made-up device that hands out host memory and records each live piece with its memory
 * type, so a test can tell which type served a request and whether the memory was given back. The
 * fixture fills in the heap and type tables, starts the manager with them before a test, then
 * destroys it and expects the record to be empty. The manager's state and the device's are both
 * static, so a test that leaves something behind would disturb the next one.
 */
#include "TesselRendererFoundationName.h"
#include "TesselRendererMemoryGpuMemoryManagerVulkan.h"
#include "TesselRendererStatistics.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <vector>

using namespace Tessel::Renderer;
using Memory::GpuMemoryAllocation;
using Memory::GpuMemoryBlock;
using Memory::GpuMemoryLifetime;
using Memory::GpuMemoryManagerVulkan;
using Memory::GpuMemoryUsage;
using Memory::GpuSubAllocationType;

namespace
{
// VkDeviceSize keeps the products built on this constant in 64 bits; call sites that pass a size
// to the manager narrow it to uint32_t themselves.
constexpr VkDeviceSize kMiB = 1024u * 1024u;

// The steps run in order on one block of 1024 bytes, so an expected offset depends on the ranges
// placed before it.
TEST(GpuMemoryBlockTest, RangesRespectAlignment)
{
  // After 0..10 is taken, alignment 16 moves the second range to 16..24 and leaves 10..16 free;
  // four bytes at alignment 4 then fit at 12. The last step fails although plenty of bytes are
  // free: the one multiple of 1024 inside the block is 0, and that is occupied.
  const struct
  {
    VkDeviceSize size;
    VkDeviceSize alignment;
    VkDeviceSize expectedOffset;
  } steps[] = {
      {10u, 1u, 0u},
      {8u, 16u, 16u},
      // First fit: the gap left by the alignment before it.
      {4u, 4u, 12u},
      {1u, 256u, 256u},
      {100u, 1024u, GpuMemoryBlock::kNoSpace},
  };
  GpuMemoryBlock block(1024u);
  for (const auto& step : steps)
    EXPECT_EQ(block.allocate(step.size, step.alignment, 1u, GpuSubAllocationType::kLinear), step.expectedOffset)
        << step.size << "/" << step.alignment;
  // 10 + 8 + 4 + 1 = 23: bytes lost to alignment are not counted as used, and the request that
  // found no room adds nothing.
  EXPECT_EQ(block.usedBytes(), 23u);
}

// Vulkan's buffer-image granularity asks that linear and optimal resources do not share a page of
// that size. The block takes the granularity with the request, not at construction, so one block
// can be asked under different rules.
TEST(GpuMemoryBlockTest, LinearAndOptimalNeverSharePage)
{
  // With pages of 1024 bytes, page 0 ends up holding linear ranges at 0, 100 and 200, and page 1
  // optimal ranges at 1024 and 1124. The search starts again from the front for a new request,
  // which is why the third buffer lands at 200, behind the first two, and not behind the image.
  constexpr VkDeviceSize kGranularity = 1024u;
  GpuMemoryBlock block(8u * kGranularity);
  EXPECT_EQ(block.allocate(100u, 4u, kGranularity, GpuSubAllocationType::kLinear), 0u);
  // Same kind shares the page.
  EXPECT_EQ(block.allocate(100u, 4u, kGranularity, GpuSubAllocationType::kLinear), 100u);
  // An image goes to the next page.
  EXPECT_EQ(block.allocate(100u, 4u, kGranularity, GpuSubAllocationType::kOptimal), kGranularity);
  // A buffer after the image goes to the page after.
  EXPECT_EQ(block.allocate(100u, 4u, kGranularity, GpuSubAllocationType::kLinear), 200u);
  // Another image cannot follow the buffers on their page; it sits right after the first image.
  EXPECT_EQ(block.allocate(100u, 4u, kGranularity, GpuSubAllocationType::kOptimal), kGranularity + 100u);

  // A gap that would end on the page of a range of the other kind is skipped.
  GpuMemoryBlock gapped(4u * kGranularity);
  // This range is freed again below, which opens the gap 0..100 in front of a linear range that
  // stays at 100..200 on the same page.
  const VkDeviceSize first = gapped.allocate(100u, 4u, kGranularity, GpuSubAllocationType::kLinear);
  EXPECT_EQ(gapped.allocate(100u, 4u, kGranularity, GpuSubAllocationType::kLinear), 100u);
  EXPECT_EQ(gapped.allocate(100u, 4u, kGranularity, GpuSubAllocationType::kOptimal), kGranularity);
  EXPECT_TRUE(gapped.free(first));
  // Fifty bytes would fit at 0, but the linear range at 100 shares page 0, so the optimal range
  // moves on to 1124, right behind the one at 1024..1124.
  EXPECT_EQ(gapped.allocate(50u, 4u, kGranularity, GpuSubAllocationType::kOptimal), kGranularity + 100u);
  // Without granularity the gap is used.
  EXPECT_EQ(gapped.allocate(50u, 4u, 1u, GpuSubAllocationType::kOptimal), 0u);
}

// A range is identified by its start offset when it is freed, and freed space has to become usable
// again in pieces of other sizes.
TEST(GpuMemoryBlockTest, FreedRangesAreReused)
{
  GpuMemoryBlock block(300u);
  const VkDeviceSize a = block.allocate(100u, 1u, 1u, GpuSubAllocationType::kLinear);
  const VkDeviceSize b = block.allocate(100u, 1u, 1u, GpuSubAllocationType::kLinear);
  const VkDeviceSize c = block.allocate(100u, 1u, 1u, GpuSubAllocationType::kLinear);
  // Three ranges of 100 fill the 300 bytes exactly, so even a single byte must be refused.
  EXPECT_EQ(block.allocate(1u, 1u, 1u, GpuSubAllocationType::kLinear), GpuMemoryBlock::kNoSpace);
  EXPECT_TRUE(block.free(b));
  // Freeing a range twice, or passing an offset where no live range starts, returns false and must
  // leave the accounting unchanged.
  EXPECT_FALSE(block.free(b));
  EXPECT_FALSE(block.free(150u));
  // The hole 100..200 is split: 60 bytes go to 100..160 and the next 40 fill 160..200 without a
  // remainder.
  EXPECT_EQ(block.allocate(60u, 1u, 1u, GpuSubAllocationType::kLinear), 100u);
  EXPECT_EQ(block.allocate(40u, 1u, 1u, GpuSubAllocationType::kLinear), 160u);
  EXPECT_TRUE(block.free(a));
  EXPECT_TRUE(block.free(c));
  // With both outer ranges gone, the two pieces in the middle remain as separate ranges of 60 and
  // 40 bytes; neighbours are not merged while in use.
  EXPECT_EQ(block.rangeCount(), 2u);
  EXPECT_EQ(block.usedBytes(), 100u);
}

// A device whose memory is plain host memory, so that mapped pointers are real.
struct FakeDevice
{
  // Maps a live memory handle to its host storage and the memory type it was requested from. An
  // entry exists from allocate to release, so the size of the map is the number of device
  // allocations outstanding.
  static std::map<VkDeviceMemory, std::pair<void*, uint32_t>>& memories()
  {
    static std::map<VkDeviceMemory, std::pair<void*, uint32_t>> map;
    return map;
  }
  // The number of coming allocate calls that shall fail. A test sets it through the returned
  // reference, and a failed call takes one off.
  static uint32_t& failures()
  {
    static uint32_t count = 0u;
    return count;
  }
  static VkResult allocate(uint32_t p_TypeIndex, VkDeviceSize p_Size, VkDeviceMemory* p_Memory)
  {
    // A failing call returns before it touches the output handle or the map, so it leaves no trace
    // in the count of live memories.
    if (failures() > 0u)
    {
      --failures();
      return VK_ERROR_OUT_OF_DEVICE_MEMORY;
    }
    // The address of the storage doubles as the handle, which makes handles unique among live
    // allocations.
    void* storage = malloc(size_t(p_Size));
    *p_Memory = reinterpret_cast<VkDeviceMemory>(storage);
    memories()[*p_Memory] = {storage, p_TypeIndex};
    return VK_SUCCESS;
  }
  static void release(VkDeviceMemory p_Memory)
  {
    auto found = memories().find(p_Memory);
    // An unknown handle, such as one released a second time, fails the test here and returns
    // before the iterator is dereferenced.
    ASSERT_NE(found, memories().end());
    // This is the C library's free, the counterpart of the malloc in allocate; the struct has no
    // member of that name that would hide it.
    free(found->second.first);
    memories().erase(found);
  }
  // Hands out the start of the storage, not an offset into it. A handle that is not live makes
  // at() throw.
  static VkResult map(VkDeviceMemory p_Memory, void** p_Data)
  {
    *p_Data = memories().at(p_Memory).first;
    return VK_SUCCESS;
  }
};

// Starts the manager on the fake device with a small, fixed memory layout, and checks after the
// test that the device got back what it gave out.
class GpuMemoryManagerTest : public ::testing::Test
{
protected:
  static constexpr VkMemoryPropertyFlags kDeviceLocal = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
  static constexpr VkMemoryPropertyFlags kHost = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;

  // Type 0 device-local on heap 0 (64 MiB), type 1 host on heap 1 (32 MiB), type 2 host cached on heap 1.
  void SetUp() override
  {
    // The two host types differ just in the cached flag and share heap 1, so a test can tell a
    // preference between types from a limit on a heap.
    m_Properties.memoryHeapCount = 2u;
    m_Properties.memoryHeaps[0] = {64u * kMiB, VK_MEMORY_HEAP_DEVICE_LOCAL_BIT};
    m_Properties.memoryHeaps[1] = {32u * kMiB, 0u};
    m_Properties.memoryTypeCount = 3u;
    m_Properties.memoryTypes[0] = {kDeviceLocal, 0u};
    m_Properties.memoryTypes[1] = {kHost, 1u};
    m_Properties.memoryTypes[2] = {kHost | VK_MEMORY_PROPERTY_HOST_CACHED_BIT, 1u};
    start();
  }
  void TearDown() override
  {
    // destroy comes before the check, because live allocations and kept blocks are given back to
    // the device only then.
    GpuMemoryManagerVulkan::destroy();
    EXPECT_TRUE(FakeDevice::memories().empty());
    // The failure count is static and outlives the fixture; a remainder would make allocations
    // fail in a later test.
    FakeDevice::failures() = 0u;
  }
  // Hands the current m_Properties to the manager. A test that edits the properties has to call
  // this again for the manager to see them.
  void start(VkDeviceSize p_Granularity = 1024u)
  {
    Memory::GpuMemoryDevice device;
    device.allocateMemory = &FakeDevice::allocate;
    device.freeMemory = &FakeDevice::release;
    device.mapMemory = &FakeDevice::map;
    GpuMemoryManagerVulkan::initialize(m_Properties, p_Granularity, device);
  }
  static uint32_t typeOf(const GpuMemoryAllocation& p_Allocation)
  {
    // Reads the type from the device's own record, not from the manager. It throws for memory that
    // is not live, so tests assert that an allocation succeeded before asking for its type.
    return FakeDevice::memories().at(p_Allocation.memory).second;
  }

  // As a member it is built before SetUp runs, so messages from the manager's start are captured
  // too.
  Testing::LogCapture m_Log;
  VkPhysicalDeviceMemoryProperties m_Properties = {};
};

TEST_F(GpuMemoryManagerTest, HeapLimitsAreEightyPercent)
{
  // The cap is an integer that rounds down: 80% of 67108864 bytes is 53687091.2, so 53687091 is
  // expected.
  EXPECT_EQ(GpuMemoryManagerVulkan::ms_HeapSizeLimits[0], VkDeviceSize(64u * kMiB * 8u / 10u));
  m_Properties.memoryHeaps[0].size = 1000u * kMiB;
  // A heap of three bytes makes the rounding visible: 3 * 8 / 10 gives 2.
  m_Properties.memoryHeaps[1].size = 3u;
  start();
  EXPECT_EQ(GpuMemoryManagerVulkan::ms_HeapSizeLimits[0], 800u * kMiB);
  EXPECT_EQ(GpuMemoryManagerVulkan::ms_HeapSizeLimits[1], 2u);
}

// The mask 0x7 allows all three types, so the choice comes from the usage alone: device-local for
// images and buffers, plain host memory for staging, cached host memory for reading back.
TEST_F(GpuMemoryManagerTest, UsageClassesPickTheirMemory)
{
  const struct
  {
    GpuMemoryUsage usage;
    uint32_t expectedType;
    bool mapped;
  } cases[] = {
      {GpuMemoryUsage::kImages, 0u, false},         {GpuMemoryUsage::kBuffers, 0u, false},
      {GpuMemoryUsage::kStagingBuffers, 1u, true},  {GpuMemoryUsage::kReadBackBuffers, 2u, true},
      {GpuMemoryUsage::kStagingImages, 1u, true},
  };
  for (const auto& c : cases)
  {
    const GpuMemoryAllocation allocation = GpuMemoryManagerVulkan::allocate(c.usage, GpuMemoryLifetime::kStatic, 4096u, 256u, 0x7u);
    ASSERT_NE(allocation.allocation, nullptr) << unsigned(c.usage);
    EXPECT_EQ(typeOf(allocation), c.expectedType) << unsigned(c.usage);
    EXPECT_EQ(allocation.mappedData != nullptr, c.mapped) << unsigned(c.usage);
    EXPECT_EQ(allocation.offset % 256u, 0u);
    EXPECT_EQ(allocation.usage, c.usage);
    EXPECT_EQ(allocation.size, 4096u);
    // The write goes through the mapped pointer into real storage, so the pointer has to be valid
    // for the full size of the allocation.
    if (c.mapped)
      memset(allocation.mappedData, 0xAB, allocation.size);
  }
  EXPECT_TRUE(GpuMemoryManagerVulkan::isGpuOnly(GpuMemoryUsage::kImages));
  EXPECT_TRUE(GpuMemoryManagerVulkan::isHostVisible(GpuMemoryUsage::kStagingImages));
  // An unknown usage is neither GPU-only nor host-visible, so the two queries are not opposites of
  // one another.
  EXPECT_FALSE(GpuMemoryManagerVulkan::isGpuOnly(GpuMemoryUsage::kUnknown));
  EXPECT_FALSE(GpuMemoryManagerVulkan::isHostVisible(GpuMemoryUsage::kUnknown));
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);
}

TEST_F(GpuMemoryManagerTest, SmallRequestsShareOneBlockAndLargeOnesGetTheirOwn)
{
  std::vector<GpuMemoryAllocation> small;
  for (int i = 0; i < 8; ++i)
    small.push_back(GpuMemoryManagerVulkan::allocate(GpuMemoryUsage::kBuffers, GpuMemoryLifetime::kStatic, 1000u, 64u, 0x1u));
  for (size_t i = 1u; i < small.size(); ++i)
  {
    // The same memory handle shows that the requests share a block. The offsets may lie more than
    // 1000 apart, since alignment 64 moves the next start from 1000 to 1024.
    EXPECT_EQ(small[i].memory, small[0].memory);
    EXPECT_GE(small[i].offset, small[i - 1u].offset + 1000u);
  }
  // One byte over half a block is the smallest size expected to get memory of its own, starting at
  // offset 0.
  const VkDeviceSize blockSize = GpuMemoryManagerVulkan::getBlockSize(0u);
  const GpuMemoryAllocation large = GpuMemoryManagerVulkan::allocate(GpuMemoryUsage::kImages, GpuMemoryLifetime::kStatic,
                                                                     uint32_t(blockSize / 2u + 1u), 64u, 0x1u);
  EXPECT_NE(large.memory, small[0].memory);
  EXPECT_EQ(large.offset, 0u);
  const Memory::GpuMemoryTypeStatistics statistics = GpuMemoryManagerVulkan::getMemoryTypeStatistics(0u);
  EXPECT_EQ(statistics.blockCount, 1u);
  EXPECT_EQ(statistics.dedicatedCount, 1u);
  EXPECT_EQ(statistics.allocationCount, 9u);
  // Used bytes count what was asked for, 8 * 1000 plus the large request, while heap usage below
  // counts the shared block in full, however little of it is taken.
  EXPECT_EQ(statistics.usedBytes, 8000u + blockSize / 2u + 1u);
  EXPECT_EQ(GpuMemoryManagerVulkan::getHeapUsage(0u), blockSize + blockSize / 2u + 1u);
}

TEST_F(GpuMemoryManagerTest, FreeWaitsForTheFramesInFlight)
{
  // The request is 5 MiB. That the device's record shrinks by one at the end shows it had device
  // memory of its own; a lone shared block would have been kept when it ran empty.
  const GpuMemoryAllocation allocation =
      GpuMemoryManagerVulkan::allocate(GpuMemoryUsage::kImages, GpuMemoryLifetime::kDynamic, 40u * kMiB / 8u, 64u, 0x1u);
  ASSERT_NE(allocation.allocation, nullptr);
  const size_t memoriesBefore = FakeDevice::memories().size();
  GpuMemoryManagerVulkan::free(allocation);
  // A second free of the same allocation must not queue it again, or the memory would be released
  // twice.
  GpuMemoryManagerVulkan::free(allocation);
  EXPECT_EQ(GpuMemoryManagerVulkan::getDeferredReleaseCount(), 1u);
  // The lifetime's count drops as soon as free is called, although the memory stays with the
  // device until the deferred release.
  EXPECT_EQ(GpuMemoryManagerVulkan::getAllocationCount(GpuMemoryLifetime::kDynamic), 0u);
  // A release call without force stands for one frame. Two of them leave the memory alone and the
  // third gives it back, so work still in flight cannot lose its memory.
  for (int frame = 0; frame < 2; ++frame)
  {
    GpuMemoryManagerVulkan::releaseDeferredAllocations(false);
    EXPECT_EQ(GpuMemoryManagerVulkan::getDeferredReleaseCount(), 1u) << frame;
    EXPECT_EQ(FakeDevice::memories().size(), memoriesBefore);
  }
  GpuMemoryManagerVulkan::releaseDeferredAllocations(false);
  EXPECT_EQ(GpuMemoryManagerVulkan::getDeferredReleaseCount(), 0u);
  EXPECT_EQ(FakeDevice::memories().size(), memoriesBefore - 1u);

  // Forced: everything queued goes at once.
  for (int i = 0; i < 3; ++i)
    GpuMemoryManagerVulkan::free(
        GpuMemoryManagerVulkan::allocate(GpuMemoryUsage::kBuffers, GpuMemoryLifetime::kDynamic, 512u, 16u, 0x1u));
  EXPECT_EQ(GpuMemoryManagerVulkan::getDeferredReleaseCount(), 3u);
  GpuMemoryManagerVulkan::releaseDeferredAllocations(true);
  EXPECT_EQ(GpuMemoryManagerVulkan::getDeferredReleaseCount(), 0u);
  EXPECT_EQ(GpuMemoryManagerVulkan::getMemoryTypeStatistics(0u).allocationCount, 0u);
}

// freeAll skips the deferred queue: the type's count is zero right after the call and nothing is
// waiting. Other lifetimes stay as they are.
TEST_F(GpuMemoryManagerTest, FreeAllReleasesOneLifetimeAtOnce)
{
  const GpuMemoryAllocation kept =
      GpuMemoryManagerVulkan::allocate(GpuMemoryUsage::kBuffers, GpuMemoryLifetime::kStatic, 256u, 16u, 0x1u);
  const GpuMemoryAllocation volatileOne =
      GpuMemoryManagerVulkan::allocate(GpuMemoryUsage::kStagingBuffers, GpuMemoryLifetime::kVolatile, 256u, 16u, 0x2u);
  GpuMemoryManagerVulkan::allocate(GpuMemoryUsage::kStagingBuffers, GpuMemoryLifetime::kVolatile, 256u, 16u, 0x2u);
  EXPECT_EQ(GpuMemoryManagerVulkan::getAllocationCount(GpuMemoryLifetime::kVolatile), 2u);
  GpuMemoryManagerVulkan::freeAll(GpuMemoryLifetime::kVolatile);
  EXPECT_EQ(GpuMemoryManagerVulkan::getAllocationCount(GpuMemoryLifetime::kVolatile), 0u);
  EXPECT_EQ(GpuMemoryManagerVulkan::getMemoryTypeStatistics(1u).allocationCount, 0u);
  // Freeing what freeAll released does nothing.
  GpuMemoryManagerVulkan::free(volatileOne);
  EXPECT_EQ(GpuMemoryManagerVulkan::getDeferredReleaseCount(), 0u);
  EXPECT_EQ(GpuMemoryManagerVulkan::getAllocationCount(GpuMemoryLifetime::kStatic), 1u);
  EXPECT_EQ(GpuMemoryManagerVulkan::getMemoryTypeStatistics(0u).allocationCount, 1u);
  (void)kept;
}

TEST_F(GpuMemoryManagerTest, HeapCapFallsBackToOtherTypesThenFails)
{
  // Heap 0 holds 51.2 MiB: six 8 MiB blocks, or dedicated memory up to the cap.
  std::vector<GpuMemoryAllocation> allocations;
  // Six requests take 48 MiB of the 51.2 MiB cap; a seventh would need 56 MiB.
  for (int i = 0; i < 6; ++i)
    allocations.push_back(GpuMemoryManagerVulkan::allocate(GpuMemoryUsage::kImages, GpuMemoryLifetime::kStatic,
                                                           uint32_t(8u * kMiB), 256u, 0x1u | 0x2u));
  for (const GpuMemoryAllocation& allocation : allocations)
  {
    ASSERT_NE(allocation.allocation, nullptr);
    EXPECT_EQ(typeOf(allocation), 0u);
  }
  EXPECT_LE(GpuMemoryManagerVulkan::getHeapUsage(0u), GpuMemoryManagerVulkan::ms_HeapSizeLimits[0]);
  // The device-local heap is at its cap: the image falls back to host memory it may use.
  const GpuMemoryAllocation fallback = GpuMemoryManagerVulkan::allocate(GpuMemoryUsage::kImages, GpuMemoryLifetime::kStatic,
                                                                        uint32_t(8u * kMiB), 256u, 0x1u | 0x2u);
  ASSERT_NE(fallback.allocation, nullptr);
  // The mask 0x1 | 0x2 leaves out the cached type, so type 1 is the one fallback. Its heap has a
  // cap of 25.6 MiB, enough for 8 MiB.
  EXPECT_EQ(typeOf(fallback), 1u);
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);

  // Device-local only and no room: reported, nothing handed out.
  const GpuMemoryAllocation refused = GpuMemoryManagerVulkan::allocate(GpuMemoryUsage::kImages, GpuMemoryLifetime::kStatic,
                                                                       uint32_t(8u * kMiB), 256u, 0x1u);
  // A refusal comes back as an allocation with null handles, so callers must test it before use.
  EXPECT_EQ(refused.allocation, nullptr);
  EXPECT_EQ(refused.memory, VkDeviceMemory(VK_NULL_HANDLE));
  EXPECT_EQ(m_Log.count("Failed to allocate GPU memory", Logging::kError), 1u);
}

// A request that no memory type can serve is reported as the failed result, once per request.
TEST_F(GpuMemoryManagerTest, RendererBaseLetterARefusedRequestIsReportedAsTheFailedResult)
{
  // The cases fail for different reasons: an empty mask leaves no candidate, type 0 cannot be
  // mapped for staging, and 60 MiB exceeds both caps, 51.2 MiB and 25.6 MiB.
  const struct
  {
    const char* label;
    GpuMemoryUsage usage;
    uint32_t size;
    uint32_t memoryTypeBits;
  } cases[] = {
      {"no type allowed", GpuMemoryUsage::kBuffers, 4096u, 0u},
      {"host memory on a device-only type", GpuMemoryUsage::kStagingBuffers, 4096u, 0x1u},
      {"larger than every heap's cap", GpuMemoryUsage::kImages, uint32_t(60u * kMiB), 0x1u | 0x2u},
  };
  for (const auto& c : cases)
  {
    // Clearing the log per case makes the count below cover a single request.
    m_Log.clear();
    const GpuMemoryAllocation refused =
        GpuMemoryManagerVulkan::allocate(c.usage, GpuMemoryLifetime::kStatic, c.size, 256u, c.memoryTypeBits);
    EXPECT_EQ(refused.allocation, nullptr) << c.label;
    EXPECT_EQ(m_Log.count("ASSERT HIT: 'result && \"Failed to allocate GPU memory\"'", Logging::kError), 1u) << c.label;
  }
  // Refused requests must not leave anything in the lifetime's count.
  EXPECT_EQ(GpuMemoryManagerVulkan::getAllocationCount(GpuMemoryLifetime::kStatic), 0u);
}

TEST_F(GpuMemoryManagerTest, FailedDeviceAllocationIsRetriedElsewhere)
{
  // The device refuses four calls in a row, so memory can come from the fifth call at the
  // earliest. The mask 0x3 gives the manager a second type to turn to.
  FakeDevice::failures() = 4u;
  const GpuMemoryAllocation allocation =
      GpuMemoryManagerVulkan::allocate(GpuMemoryUsage::kBuffers, GpuMemoryLifetime::kStatic, 4096u, 16u, 0x3u);
  ASSERT_NE(allocation.allocation, nullptr);
}

TEST_F(GpuMemoryManagerTest, EmptyBlocksAreGivenBackButOneStays)
{
  // Eight quarters at alignment 16 fill exactly two shared blocks, since a quarter is still small
  // enough not to get memory of its own.
  const VkDeviceSize quarter = GpuMemoryManagerVulkan::getBlockSize(0u) / 4u;
  for (int i = 0; i < 8; ++i)
    GpuMemoryManagerVulkan::allocate(GpuMemoryUsage::kBuffers, GpuMemoryLifetime::kLevelResources, uint32_t(quarter), 16u, 0x1u);
  EXPECT_EQ(GpuMemoryManagerVulkan::getMemoryTypeStatistics(0u).blockCount, 2u);
  // Both blocks run empty here. One goes back to the device and the other stays, which spares the
  // next request a device allocation.
  GpuMemoryManagerVulkan::freeAll(GpuMemoryLifetime::kLevelResources);
  EXPECT_EQ(GpuMemoryManagerVulkan::getMemoryTypeStatistics(0u).blockCount, 1u);
  EXPECT_EQ(GpuMemoryManagerVulkan::getMemoryTypeStatistics(0u).usedBytes, 0u);
  // The kept block serves the next request.
  const GpuMemoryAllocation again =
      GpuMemoryManagerVulkan::allocate(GpuMemoryUsage::kBuffers, GpuMemoryLifetime::kStatic, 64u, 16u, 0x1u);
  EXPECT_EQ(again.offset, 0u);
  EXPECT_EQ(GpuMemoryManagerVulkan::getMemoryTypeStatistics(0u).blockCount, 1u);
}

TEST_F(GpuMemoryManagerTest, StatisticsSplitHostAndDeviceMemory)
{
  GpuMemoryManagerVulkan::allocate(GpuMemoryUsage::kBuffers, GpuMemoryLifetime::kStatic, 1000u, 16u, 0x1u);
  GpuMemoryManagerVulkan::allocate(GpuMemoryUsage::kStagingBuffers, GpuMemoryLifetime::kStatic, 3000u, 16u, 0x2u);
  // The table is filled when this is called, so it must follow the allocations it is to show. Used
  // bytes are the requested sizes; total bytes are the whole blocks behind them.
  GpuMemoryManagerVulkan::updateStatistics();
  const Statistics::MemoryUsage device = Statistics::memoryUsageTable[Foundation::Name("GPU Mem. (DEV)").m_Hash];
  const Statistics::MemoryUsage host = Statistics::memoryUsageTable[Foundation::Name("GPU Mem. (HO)").m_Hash];
  EXPECT_EQ(device.usedInBytes, 1000u);
  EXPECT_EQ(device.totalInBytes, GpuMemoryManagerVulkan::getBlockSize(0u));
  EXPECT_EQ(host.usedInBytes, 3000u);
  EXPECT_EQ(host.totalInBytes, GpuMemoryManagerVulkan::getBlockSize(1u));

  // A device whose every type is device-local publishes no host memory.
  GpuMemoryManagerVulkan::destroy();
  // Types 1 and 2 are now host-visible and device-local at once, so staging can still be served
  // but counts as device memory.
  m_Properties.memoryTypes[1].propertyFlags |= kDeviceLocal;
  m_Properties.memoryTypes[2].propertyFlags |= kDeviceLocal;
  start();
  GpuMemoryManagerVulkan::allocate(GpuMemoryUsage::kStagingBuffers, GpuMemoryLifetime::kStatic, 3000u, 16u, 0x2u);
  GpuMemoryManagerVulkan::updateStatistics();
  const Statistics::MemoryUsage none = Statistics::memoryUsageTable[Foundation::Name("GPU Mem. (HO)").m_Hash];
  // The earlier update left 3000 used bytes under this name, so zero shows that the entry is reset
  // and not left stale.
  EXPECT_EQ(none.totalInBytes, 0u);
  EXPECT_EQ(none.usedInBytes, 0u);
}
} // namespace
