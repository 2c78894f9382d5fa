/*
 * Tests the TLSF-backed named heaps: their bookkeeping, their registration and, in a leak-checked
 * build, what the leak checker sees through them. A block has an AllocationMetaData header below
 * the returned pointer, and a table stores the header offsets of the tracked blocks. Header and
 * table refer to each other, so allocating and freeing have to keep both in step, along with the
 * byte totals. The fixture's expectConsistent compares all of this with the blocks a test still
 * holds. Fixed cases come first, then random and threaded sequences run against the same check.
 */
#include "TesselRendererMemory.h"
#include "TesselRendererMemoryRegistry.h"
#include "platform/TesselRendererPlatformPoolMemory.h"
#include "renderer/support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

#if defined(TESSELR_LEAK_CHECKED_POOLS)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Logging = Tessel::Renderer::Logging;
namespace Memory = Tessel::Renderer::Memory;
using Memory::AllocationMetaData;
using Memory::TlsfAllocator;
using Tessel::Renderer::Testing::LogCapture;

namespace
{
// One value serves two cases: a free table slot holds it, and so does the header of a block that
// found the table full.
constexpr uint32_t kUntracked = TlsfAllocator::kUntracked;

// Builds the log text of a failed assertion, including the closing quote after the expression.
// Because of that quote, a search for 'p_AlignmentInBytes > 0u' does not match the longer
// assertion that begins the same way and goes on with a message.
std::string assertionText(const char* p_Expression)
{
  return std::string("ASSERT HIT: '") + p_Expression + "' | File: 'foundation/include/TesselRendererMemory.h'";
}

// A heap over a small pool of its own.
class NamedHeapTest : public ::testing::Test
{
protected:
  static constexpr uint64_t kPoolBytes = 4u << 20;

  void SetUp() override
  {
    // TLSF needs its memory aligned to 8 bytes on 64-bit platforms, which an array of uint64_t
    // provides.
    m_Pool.reset(new uint64_t[kPoolBytes / sizeof(uint64_t)]);
    m_Heap.init("Test", m_Pool.get(), kPoolBytes);
    // A fatal failure in SetUp skips the test body, so the tests can use the heap and its table
    // without checking again.
    ASSERT_NE(m_Heap.m_Tlsf, nullptr);
    ASSERT_NE(m_Heap.m_MemoryTrackingAllocationTable, nullptr);
  }

  uint32_t* table() { return m_Heap.m_MemoryTrackingAllocationTable; }
  // The value the table stores for a block: the bytes from the start of the pool to the header,
  // not to the pointer the caller got.
  uint32_t headerOffset(void* p_Memory)
  {
    return static_cast<uint32_t>(reinterpret_cast<uint8_t*>(TlsfAllocator::getMetaData(p_Memory)) -
                                 static_cast<uint8_t*>(m_Heap.m_Memory));
  }
  static uint32_t indexOf(void* p_Memory) { return TlsfAllocator::getMetaData(p_Memory)->allcationTableIdx; }

  // The bookkeeping invariants over the blocks the test holds.
  void expectConsistent(const std::vector<void*>& p_Live)
  {
    // p_Live has to name every block still allocated, or the counts below disagree. A failing
    // ASSERT leaves just this function, so callers that must stop wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_LE(m_Heap.m_AllocationTableSize, TlsfAllocator::kAllocationTableSlotCount);
    uint32_t bytes = 0u;
    uint32_t tracked = 0u;
    for (void* memory : p_Live)
    {
      const AllocationMetaData* metaData = TlsfAllocator::getMetaData(memory);
      bytes += metaData->sizeInBytes;
      // An untracked block has no slot to check, but its bytes are already added, since the totals
      // include it.
      if (metaData->allcationTableIdx == kUntracked)
        continue;
      ++tracked;
      ASSERT_LT(metaData->allcationTableIdx, m_Heap.m_AllocationTableSize);
      ASSERT_EQ(table()[metaData->allcationTableIdx], headerOffset(memory));
    }
    // Each tracked block was found in a slot that holds its own offset, so no two share one. With
    // equal counts, every used slot belongs to a block in p_Live and no stale entry remains.
    EXPECT_EQ(tracked, m_Heap.m_AllocationTableSize);
    // The totals add up requested sizes, without header or padding. The test's blocks carry
    // category 1, so both entries reach the same sum.
    EXPECT_EQ(m_Heap.m_AllocatedBytes[0], bytes);
    EXPECT_EQ(m_Heap.m_AllocatedBytes[1], bytes);
    // Used slots lie without gaps from 0, so everything from m_AllocationTableSize on must be
    // marked free.
    const uint32_t* firstFree = table() + m_Heap.m_AllocationTableSize;
    const uint32_t* end = table() + TlsfAllocator::kAllocationTableSlotCount;
    EXPECT_TRUE(std::all_of(firstFree, end, [](uint32_t p_Slot) { return p_Slot == kUntracked; }));
    EXPECT_EQ(tlsf_check(m_Heap.m_Tlsf), 0);
  }

  std::unique_ptr<uint64_t[]> m_Pool;
  TlsfAllocator m_Heap;
};
} // namespace

// The span is the distance from the start of TLSF's block to the caller's pointer, with the header
// inside it. It equals the alignment but is at least 16 bytes: alignment 8 gives 16, and alignment
// 64 gives 64, so that block must hold 100 + 64 = 164 bytes.
TEST_F(NamedHeapTest, HeaderAndSpanFollowTheAlignment)
{
  struct Case
  {
    const char* what;
    bool aligned;
    uint32_t alignment;
    uint32_t expectedAlignment;
    uint32_t expectedSpan;
  };
  const Case cases[] = {
      {"default", false, 0u, 1u, 16u},   {"aligned 1", true, 1u, 1u, 16u},   {"aligned 8", true, 8u, 8u, 16u},
      {"aligned 16", true, 16u, 16u, 16u}, {"aligned 32", true, 32u, 32u, 32u}, {"aligned 64", true, 64u, 64u, 64u},
      {"aligned 4096", true, 4096u, 4096u, 4096u},
  };
  for (const Case& c : cases)
  {
    void* memory = c.aligned ? m_Heap.allocateAligned(100u, c.alignment) : m_Heap.allocate(100u);
    ASSERT_NE(memory, nullptr) << c.what;
    const AllocationMetaData* metaData = TlsfAllocator::getMetaData(memory);
    EXPECT_EQ(metaData->alignmentInBytes, c.expectedAlignment) << c.what;
    EXPECT_EQ(metaData->sizeInBytes, 100u) << c.what;
    EXPECT_EQ(metaData->category, 1u) << c.what;
    // Even a block recorded with alignment 1 starts on an 8-byte boundary, hence the floor of 8.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(memory) % std::max(c.expectedAlignment, 8u), 0u) << c.what;
    // TLSF's block starts one span below the pointer.
    void* block = static_cast<uint8_t*>(memory) - c.expectedSpan;
    EXPECT_GE(tlsf_block_size(block), 100u + c.expectedSpan) << c.what;
    // TLSF can free a block only by the exact address it handed out, so the walk confirms that a
    // used block starts at the computed one. The callback is a plain function pointer and cannot
    // capture, so the address and the result flag travel through the user argument.
    std::pair<void*, bool> search(block, false);
    tlsf_walk_pool(
        tlsf_get_pool(m_Heap.m_Tlsf),
        [](void* p_Block, size_t, int p_Used, void* p_User) {
          auto* found = static_cast<std::pair<void*, bool>*>(p_User);
          if (p_Used && p_Block == found->first)
            found->second = true;
        },
        &search);
    EXPECT_TRUE(search.second) << c.what;
    expectConsistent({memory});
    m_Heap.free(memory);
    expectConsistent({});
  }
}

TEST_F(NamedHeapTest, ZeroByteRequestsGiveDistinctBlocks)
{
  void* first = m_Heap.allocate(0u);
  void* second = m_Heap.allocate(0u);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  EXPECT_EQ(TlsfAllocator::getMetaData(first)->sizeInBytes, 0u);
  expectConsistent({first, second});
  m_Heap.free(first);
  m_Heap.free(second);
  expectConsistent({});
}

// Removal fills the hole with the last entry, which keeps the table dense. With 10 live blocks and
// slot 5 freed, the offset in slot 9 moves to slot 5, that block's header changes its index from 9
// to 5, and slot 9 becomes free. Freeing the last slot moves nothing.
TEST_F(NamedHeapTest, FreeRemovesBySwappingWithTheLastSlot)
{
  struct Case
  {
    uint32_t liveCount;
    uint32_t freedSlot;
  };
  const Case cases[] = {{10u, 5u}, {10u, 9u}, {10u, 0u}, {1u, 0u}, {2u, 0u}, {2u, 1u}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.liveCount << " live, slot " << c.freedSlot);
    std::vector<void*> live;
    for (uint32_t i = 0u; i < c.liveCount; ++i)
    {
      live.push_back(m_Heap.allocate(8u + i));
      ASSERT_EQ(indexOf(live.back()), i);
    }
    const uint32_t lastSlot = c.liveCount - 1u;
    // The offset and the headers are copied before the release, because the release rewrites them.
    const uint32_t movedOffset = table()[lastSlot];
    std::vector<AllocationMetaData> headersBefore;
    for (void* memory : live)
      headersBefore.push_back(*TlsfAllocator::getMetaData(memory));

    m_Heap.free(live[c.freedSlot]);
    live.erase(live.begin() + c.freedSlot);
    headersBefore.erase(headersBefore.begin() + c.freedSlot);

    EXPECT_EQ(m_Heap.m_AllocationTableSize, lastSlot);
    EXPECT_EQ(table()[lastSlot], kUntracked);
    for (size_t i = 0u; i < live.size(); ++i)
    {
      // After the erase, the block that had the last slot is the last in 'live', unless it was the
      // one freed. Its index is the only one that may change.
      const bool moved = c.freedSlot != lastSlot && i + 1u == live.size();
      const uint32_t expectedIndex = moved ? c.freedSlot : headersBefore[i].allcationTableIdx;
      EXPECT_EQ(indexOf(live[i]), expectedIndex) << "block " << i;
    }
    if (c.freedSlot != lastSlot)
    {
      EXPECT_EQ(table()[c.freedSlot], movedOffset);
    }
    expectConsistent(live);
    for (void* memory : live)
      m_Heap.free(memory);
    expectConsistent({});
  }
}

TEST_F(NamedHeapTest, BlocksBeyondTheTableAreCountedButNotTracked)
{
  std::vector<void*> live;
  // One byte per block makes the expected byte total equal to the number of blocks.
  for (uint32_t i = 0u; i < TlsfAllocator::kAllocationTableSlotCount; ++i)
    live.push_back(m_Heap.allocate(1u));
  ASSERT_EQ(m_Heap.m_AllocationTableSize, TlsfAllocator::kAllocationTableSlotCount);
  const std::vector<uint32_t> tableBefore(table(), table() + TlsfAllocator::kAllocationTableSlotCount);

  // With the table full, this block gets the untracked index instead of a slot. The allocation
  // still succeeds and counts in the totals, and neither it nor its release may touch a table
  // entry.
  void* extra = m_Heap.allocate(1u);
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(indexOf(extra), kUntracked);
  EXPECT_EQ(m_Heap.m_AllocationTableSize, TlsfAllocator::kAllocationTableSlotCount);
  EXPECT_EQ(m_Heap.m_AllocatedBytes[0], TlsfAllocator::kAllocationTableSlotCount + 1u);
  EXPECT_TRUE(std::equal(tableBefore.begin(), tableBefore.end(), table()));
  live.push_back(extra);
  expectConsistent(live);

  m_Heap.free(extra);
  live.pop_back();
  EXPECT_EQ(m_Heap.m_AllocationTableSize, TlsfAllocator::kAllocationTableSlotCount);
  EXPECT_EQ(m_Heap.m_AllocatedBytes[0], TlsfAllocator::kAllocationTableSlotCount);
  EXPECT_TRUE(std::equal(tableBefore.begin(), tableBefore.end(), table()));

  // A slot freed by a tracked block is taken by the next allocation again.
  m_Heap.free(live.front());
  live.erase(live.begin());
  live.push_back(m_Heap.allocate(1u));
  // Freeing slot 0 pulled the entry of the last slot down into it, so the slot that became free is
  // the last one, not 0.
  EXPECT_EQ(indexOf(live.back()), TlsfAllocator::kAllocationTableSlotCount - 1u);
  expectConsistent(live);
  for (void* memory : live)
    m_Heap.free(memory);
  expectConsistent({});
}

TEST_F(NamedHeapTest, ReallocateFreeAndNullEdgeCases)
{
  LogCapture capture;
  m_Heap.free(nullptr);
  expectConsistent({});

  // Null with a size allocates at the default alignment, a block with size 0 is freed and gives
  // null, and null with size 0 does nothing. None of these is an error, so the log stays empty.
  void* memory = m_Heap.reallocate(nullptr, 40u);
  ASSERT_NE(memory, nullptr);
  EXPECT_EQ(TlsfAllocator::getMetaData(memory)->alignmentInBytes, 1u);
  EXPECT_EQ(TlsfAllocator::getMetaData(memory)->sizeInBytes, 40u);
  expectConsistent({memory});

  EXPECT_EQ(m_Heap.reallocate(memory, 0u), nullptr);
  expectConsistent({});
  EXPECT_EQ(m_Heap.reallocate(nullptr, 0u), nullptr);
  expectConsistent({});
  EXPECT_TRUE(capture.lines().empty());
}

TEST_F(NamedHeapTest, ReallocateKeepsContents)
{
  struct Case
  {
    const char* what;
    uint32_t alignment; // 0: default allocation
    uint32_t from;
    uint32_t to;
  };
  const Case cases[] = {
      {"grow", 0u, 100u, 5000u},          {"shrink", 0u, 5000u, 100u},
      {"grow aligned 64", 64u, 100u, 5000u}, {"shrink aligned 4096", 4096u, 5000u, 100u},
  };
  for (const Case& c : cases)
  {
    void* guard = m_Heap.allocate(16u); // keeps the block from simply being the pool's first
    void* memory = c.alignment ? m_Heap.allocateAligned(c.from, c.alignment) : m_Heap.allocate(c.from);
    ASSERT_NE(memory, nullptr) << c.what;
    // i * 7 runs through all 256 byte values before it repeats, so contents shifted by, say, 48
    // bytes would be noticed.
    for (uint32_t i = 0u; i < c.from; ++i)
      static_cast<uint8_t*>(memory)[i] = static_cast<uint8_t>(i * 7u);
    void* resized = m_Heap.reallocate(memory, c.to);
    ASSERT_NE(resized, nullptr) << c.what;
    // The result is recorded with alignment 1 even if the block was allocated at 64 or 4096. The
    // contents survive, but a caller must not count on the old alignment.
    EXPECT_EQ(TlsfAllocator::getMetaData(resized)->alignmentInBytes, 1u) << c.what;
    EXPECT_EQ(TlsfAllocator::getMetaData(resized)->sizeInBytes, c.to) << c.what;
    for (uint32_t i = 0u; i < std::min(c.from, c.to); ++i)
      ASSERT_EQ(static_cast<uint8_t*>(resized)[i], static_cast<uint8_t>(i * 7u)) << c.what << " byte " << i;
    expectConsistent({guard, resized});
    m_Heap.free(resized);
    m_Heap.free(guard);
    expectConsistent({});
  }
}

TEST_F(NamedHeapTest, ExhaustionIsLoggedAndChangesNothing)
{
  std::vector<void*> live = {m_Heap.allocate(100u), m_Heap.allocateAligned(100u, 32u)};
  const uint32_t tableSize = m_Heap.m_AllocationTableSize;
  const uint32_t bytes = m_Heap.m_AllocatedBytes[0];
  LogCapture capture;
  // The pool also holds TLSF's own control data, so a request for its whole size cannot fit.
  EXPECT_EQ(m_Heap.allocate(kPoolBytes), nullptr);
  EXPECT_EQ(m_Heap.allocateAligned(kPoolBytes, 64u), nullptr);
  // Adding a 16-byte span to 0xFFFFFFFF in 32 bits would wrap to 15 and look like a tiny request,
  // so null has to come back here too.
  EXPECT_EQ(m_Heap.allocate(0xFFFFFFFFu), nullptr);
  EXPECT_EQ(capture.count("TLSF allocator 'Test' failed to allocate memory...", Logging::kError), 3u);
  EXPECT_EQ(m_Heap.m_AllocationTableSize, tableSize);
  EXPECT_EQ(m_Heap.m_AllocatedBytes[0], bytes);
  expectConsistent(live);
  for (void* memory : live)
    m_Heap.free(memory);
}

// After a failed reallocation the old block is still the caller's: it stays listed,
// counted and intact, and can be freed later.
TEST_F(NamedHeapTest, FailedReallocationKeepsTheOldBlockTracked)
{
  std::vector<void*> live;
  for (uint32_t i = 0u; i < 5u; ++i)
    live.push_back(m_Heap.allocate(64u));
  void* aligned = m_Heap.allocateAligned(64u, 64u);
  live.push_back(aligned);
  for (void* memory : live)
    memset(memory, 0x77, 64u);
  LogCapture capture;
  // These blocks have slots 0, 2 and 5: the first, a middle one and the last, which removal by
  // swapping treats differently.
  for (void* memory : {live[0], live[2], aligned})
  {
    EXPECT_EQ(m_Heap.reallocate(memory, kPoolBytes), nullptr);
    ASSERT_NO_FATAL_FAILURE(expectConsistent(live));
    for (uint32_t i = 0u; i < 64u; ++i)
      ASSERT_EQ(static_cast<uint8_t*>(memory)[i], 0x77);
  }
  EXPECT_EQ(capture.count("TLSF allocator 'Test' failed to re-allocate memory...", Logging::kError), 3u);
  // A failed reallocation logs its own message alone, not the one for plain allocations as well.
  EXPECT_EQ(capture.count("failed to allocate memory", Logging::kError), 0u);
  for (void* memory : live)
    m_Heap.free(memory);
  expectConsistent({});
}

TEST_F(NamedHeapTest, ZeroAlignmentIsReportedAndHandledSafely)
{
  LogCapture capture;
  void* memory = m_Heap.allocateAligned(24u, 0u);
  EXPECT_EQ(capture.count(assertionText("p_AlignmentInBytes > 0u && \"Alignment has to be > 0\""), Logging::kError),
            1u);
  ASSERT_NE(memory, nullptr);
  // The assertion logs and lets the call go on, with alignment 0 treated as 1.
  EXPECT_EQ(TlsfAllocator::getMetaData(memory)->alignmentInBytes, 1u);
  expectConsistent({memory});

  // A header that lost its alignment gives no block start: the block is left alone.
  TlsfAllocator::getMetaData(memory)->alignmentInBytes = 0u;
  m_Heap.free(memory);
  EXPECT_EQ(capture.count(assertionText("p_AlignmentInBytes > 0u"), Logging::kError), 1u);
  // Resizing needs the same block start, so it gives null too. The count of 2 includes the message
  // from free() above.
  EXPECT_EQ(m_Heap.reallocate(memory, 48u), nullptr);
  EXPECT_EQ(capture.count(assertionText("p_AlignmentInBytes > 0u"), Logging::kError), 2u);
  expectConsistent({memory});
  TlsfAllocator::getMetaData(memory)->alignmentInBytes = 1u;
  m_Heap.free(memory);
  expectConsistent({});
}

TEST_F(NamedHeapTest, InconsistentTableIsReported)
{
  void* first = m_Heap.allocate(8u);
  void* second = m_Heap.allocate(8u);
  LogCapture capture;
  // The last slot's block claims another slot.
  TlsfAllocator::getMetaData(second)->allcationTableIdx = 7u;
  // 'first' has slot 0 of two, so the entry of slot 1 is moved into its place, and the header of
  // 'second' should say 1 but says 7. The mismatch is logged and the release still goes through.
  m_Heap.free(first);
  EXPECT_EQ(capture.count(assertionText("lastMetaData->allcationTableIdx == p_AllocationTableSize - 1u"), Logging::kError),
            1u);
  // The only tracked block claims slot 7 when it has slot 0.
  TlsfAllocator::getMetaData(second)->allcationTableIdx = 7u;
  // With one entry left there is nothing to swap, so the freed block itself has to carry index 0.
  m_Heap.free(second);
  EXPECT_EQ(capture.count(assertionText("metaData->allcationTableIdx == 0u"), Logging::kError), 1u);
  // A slot that should be free is not.
  table()[0] = 1234u;
  void* third = m_Heap.allocate(8u);
  EXPECT_EQ(capture.count(assertionText("p_AllocationTable[allocationTableIndex] == (uint32_t)-1"), Logging::kError),
            1u);
  // The 1234 was reported and then overwritten, so slot 0 matches the new block again.
  expectConsistent({third});
  m_Heap.free(third);
  EXPECT_EQ(m_Heap.m_AllocationTableSize, 0u);
}

TEST(NamedHeapCreateTest, HeapWithoutPoolHandsOutNothing)
{
  LogCapture capture;
  TlsfAllocator heap;
  heap.init("NoPool", nullptr, 1u << 20);
  EXPECT_EQ(capture.count(assertionText("p_Mem && \"No memory area provided\""), Logging::kError), 1u);
  EXPECT_STREQ(heap.m_Name, "NoPool");
  EXPECT_EQ(heap.allocate(16u), nullptr);
  EXPECT_EQ(heap.allocateAligned(16u, 64u), nullptr);
  // Null with a size is a plain allocation, yet a failure here logs the re-allocate message, so
  // the counts below are 2 and 1.
  EXPECT_EQ(heap.reallocate(nullptr, 16u), nullptr);
  heap.free(nullptr);
  EXPECT_EQ(capture.count("TLSF allocator 'NoPool' failed to allocate memory...", Logging::kError), 2u);
  EXPECT_EQ(capture.count("TLSF allocator 'NoPool' failed to re-allocate memory...", Logging::kError), 1u);
  EXPECT_EQ(heap.m_AllocationTableSize, 0u);
  EXPECT_EQ(heap.m_AllocatedBytes[0], 0u);
}

// Adds a seed to the fixture; each seed runs as a test of its own with a fresh heap.
class NamedHeapRandomTest : public NamedHeapTest, public ::testing::WithParamInterface<uint32_t>
{
};

TEST_P(NamedHeapRandomTest, InvariantsHoldAfterEveryOperation)
{
  // std::mt19937 gives the same sequence for the same seed, so a failing step can be repeated.
  std::mt19937 random(GetParam());
  std::vector<void*> live;
  LogCapture capture; // exhaustion is part of the sequence
  for (int step = 0; step < 3000; ++step)
  {
    const uint32_t op = random() % 100u;
    const uint32_t size = random() % 100u < 90u ? random() % 512u : random() % 200000u;
    // Of 100 values of op, 40 allocate, 20 allocate aligned, 15 reallocate and 25 free. With no
    // live block there is nothing to pick, so the step allocates.
    if (live.empty() || op < 40u)
    {
      if (void* memory = m_Heap.allocate(size))
        live.push_back(memory);
    }
    else if (op < 60u)
    {
      const uint32_t alignment = 1u << (random() % 10u);
      if (void* memory = m_Heap.allocateAligned(size, alignment))
      {
        ASSERT_EQ(reinterpret_cast<uintptr_t>(memory) % alignment, 0u);
        live.push_back(memory);
      }
    }
    else if (op < 75u)
    {
      const size_t pick = random() % live.size();
      // Null has two meanings here: for size 0 the block is gone and leaves the list, for any
      // other size the request failed and the old block is still held.
      if (void* memory = m_Heap.reallocate(live[pick], size))
        live[pick] = memory;
      else if (size == 0u)
        live.erase(live.begin() + pick);
    }
    else
    {
      const size_t pick = random() % live.size();
      m_Heap.free(live[pick]);
      live.erase(live.begin() + pick);
    }
    ASSERT_NO_FATAL_FAILURE(expectConsistent(live)) << "step " << step;
  }
  for (void* memory : live)
    m_Heap.free(memory);
  expectConsistent({});
  // Running out of memory may log errors, but no bookkeeping assertion may fire.
  EXPECT_EQ(capture.count("ASSERT HIT", Logging::kError), 0u);
}

INSTANTIATE_TEST_SUITE_P(Seeds, NamedHeapRandomTest, ::testing::Values(7u, 8u, 9u));

TEST_F(NamedHeapTest, ConcurrentUseKeepsTheBookkeepingConsistent)
{
  constexpr int kThreads = 4;
  // The outer vector has its full size before the threads start, so the references they take stay
  // valid. Each thread uses only its own list, which leaves the heap as the thing they share.
  std::vector<std::vector<void*>> kept(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([this, t, &kept] {
      std::mt19937 random(static_cast<uint32_t>(t));
      std::vector<void*>& live = kept[t];
      for (int step = 0; step < 4000; ++step)
      {
        if (live.empty() || random() % 2u == 0u)
        {
          if (void* memory = m_Heap.allocateAligned(random() % 256u, 1u << (random() % 7u)))
            live.push_back(memory);
        }
        else
        {
          const size_t pick = random() % live.size();
          m_Heap.free(live[pick]);
          live.erase(live.begin() + pick);
        }
      }
    });
  // The check reads the heap's fields without a lock, so it waits until the threads have ended.
  for (std::thread& thread : threads)
    thread.join();
  std::vector<void*> live;
  for (const std::vector<void*>& blocks : kept)
    live.insert(live.end(), blocks.begin(), blocks.end());
  expectConsistent(live);
  for (void* memory : live)
    m_Heap.free(memory);
  expectConsistent({});
}

// The heaps of the tags are created on first use and named; the registry lists the
// Vulkan heap and then the five named heaps in their fixed order.
TEST(NamedHeapRegistryTest, TypedHeapsAndRegistrationOrder)
{
  // This allocation makes sure the Lua heap exists before registerAllocators runs; the registry
  // must then list that same heap, not a second one.
  void* memory = Memory::allocate<Memory::LuaAllocator>(32u);
  ASSERT_NE(memory, nullptr);
  TlsfAllocator* lua = Memory::getAllocator<Memory::LuaAllocator>();
  ASSERT_NE(lua, nullptr);
  EXPECT_STREQ(lua->m_Name, "Lua");
  EXPECT_EQ(lua->m_MemorySize, 0x100000u);
  EXPECT_EQ(Memory::ensureAllocator<Memory::LuaAllocator>(), lua);
  memory = Memory::reallocate<Memory::LuaAllocator>(memory, 64u);
  ASSERT_NE(memory, nullptr);
  EXPECT_EQ(Memory::reallocate<Memory::LuaAllocator>(memory, 0u), nullptr);
  Memory::free<Memory::LuaAllocator>(nullptr);

  // The registry is global and may already hold entries, so positions are counted from its present
  // size.
  const size_t before = Memory::Internal::g_RegisteredAllocators.size();
  TlsfAllocator* vulkan = Memory::createVulkanAllocator();
  Memory::registerAllocators();
  const auto& registry = Memory::Internal::g_RegisteredAllocators;
  ASSERT_EQ(registry.size(), before + 6u);
  const char* const expected[] = {"Vulkan", "Main", "STL", "STLString", "Lua", "RapidJson"};
  for (size_t i = 0u; i < 6u; ++i)
    EXPECT_STREQ(registry[before + i]->m_Name, expected[i]);
  EXPECT_EQ(registry[before], vulkan);
  // 0x10000000 is 256 MiB, against 1 MiB for Lua and 320 MiB for STL.
  EXPECT_EQ(vulkan->m_MemorySize, 0x10000000u);
  EXPECT_EQ(registry[before + 4u], lua);
  EXPECT_EQ(registry[before + 2u]->m_MemorySize, 0x14000000u);
}

#if defined(TESSELR_LEAK_CHECKED_POOLS)
namespace
{
// A block of the Main heap of p_Size bytes that holds, at p_Offset, the only pointer to a malloc
// block. Apart from the caller, so that no copy of that pointer stays in a frame the checker reads.
__attribute__((noinline)) void* heapBlockHoldingAMallocBlock(uint32_t p_Size, uint32_t p_Offset)
{
  void* const block = Memory::allocate<Memory::MainAllocator>(p_Size);
  if (block == nullptr)
    return nullptr;
  void* const held = malloc(100u);
  // The leak checker by default looks for pointers at pointer-aligned places, so p_Offset has to
  // be a multiple of 8 on a 64-bit platform.
  memcpy(static_cast<uint8_t*>(block) + p_Offset, &held, sizeof(held));
  return block;
}

// A malloc block nothing points at, its address disguised.
__attribute__((noinline)) uintptr_t lostMallocBlock()
{
  // With every bit flipped the value no longer looks like the address; the caller flips it again
  // to get the pointer back.
  return reinterpret_cast<uintptr_t>(malloc(24u)) ^ ~uintptr_t(0);
}
} // namespace

// The leak checker finds what the heaps' blocks point at: malloc blocks held only by blocks of
// the Main heap, at its front and megabytes in (beyond the part of the pool given to the checker
// at first), are reachable; a block held by nothing is still a leak.
TEST(NamedHeapLeakCheckTest, BlocksOfTheHeapsKeepWhatTheyPointAtReachable)
{
  struct Holder
  {
    uint32_t size;
    uint32_t offset;
    void* block;
  };
  // The last holder keeps its pointer in the final 8 bytes of a 5 MiB block, at offset 5242872, so
  // the block must be visible to its very end.
  Holder holders[] = {{64u, 0u, nullptr}, {3u << 20, 2u << 20, nullptr}, {5u << 20, (5u << 20) - 8u, nullptr}};
  for (Holder& holder : holders)
  {
    holder.block = heapBlockHoldingAMallocBlock(holder.size, holder.offset);
    ASSERT_NE(holder.block, nullptr);
  }
  // The recoverable check returns 0 without leaks and 1 with some, and lets the process go on, so
  // it can run twice.
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "a malloc block held by a heap block was taken for a leak";

  const uintptr_t lost = lostMallocBlock();
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 1);
  // Freed here so that the leak check at process exit does not report it as well.
  free(reinterpret_cast<void*>(lost ^ ~uintptr_t(0)));

  for (const Holder& holder : holders)
  {
    // The pointer is read out before its holder is freed, because the holder has the only copy.
    void* held = nullptr;
    memcpy(&held, static_cast<uint8_t*>(holder.block) + holder.offset, sizeof(held));
    free(held);
    Memory::free<Memory::MainAllocator>(holder.block);
  }
}
#endif
