/*
 * Checks a TLSF allocator through its C interface: creation, alignment, resizing, exhaustion and
 * long random use of a 4 MiB pool. The fixture builds a fresh pool per test and notes the size of
 * its single free block. After freeing what they took, its tests call expectFullyCoalesced, which
 * fails if a block leaked or two free neighbours stayed unmerged. Pool state is read through walk,
 * which turns the allocator's callback into a list. The random test adds a map of live blocks and
 * judges the allocator's answers against it.
 */
#include "TesselRendererFoundationTlsf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace
{
struct PoolBlock
{
  void* memory;
  size_t bytes;
  bool used;
};

// The callback captures nothing, since it must convert to a plain function pointer, so the list
// travels through the user pointer. The result is a snapshot that the next malloc or free makes
// stale.
std::vector<PoolBlock> walk(tlsf_t p_Tlsf)
{
  std::vector<PoolBlock> blocks;
  tlsf_walk_pool(
      tlsf_get_pool(p_Tlsf),
      [](void* p_Memory, size_t p_Bytes, int p_Used, void* p_User) {
        static_cast<std::vector<PoolBlock>*>(p_User)->push_back({p_Memory, p_Bytes, p_Used != 0});
      },
      &blocks);
  return blocks;
}

// Returns 0 when no block is free, so a completely full pool also passes the upper bounds the
// tests place on this value.
size_t largestFreeBlock(tlsf_t p_Tlsf)
{
  size_t largest = 0u;
  for (const PoolBlock& block : walk(p_Tlsf))
    if (!block.used)
      largest = std::max(largest, block.bytes);
  return largest;
}

class TlsfTest : public ::testing::Test
{
protected:
  static constexpr size_t kPoolBytes = 4u << 20;

  void SetUp() override
  {
    // 524288 elements of uint64_t make up exactly 4 MiB and give the start address the 8-byte
    // alignment that creation insists on.
    m_Pool.reset(new uint64_t[kPoolBytes / sizeof(uint64_t)]);
    m_Tlsf = tlsf_create_with_pool(m_Pool.get(), kPoolBytes);
    ASSERT_NE(m_Tlsf, nullptr);
    const std::vector<PoolBlock> blocks = walk(m_Tlsf);
    ASSERT_EQ(blocks.size(), 1u);
    // Smaller than kPoolBytes, because the control structure takes its share of the same memory.
    m_InitialBlockBytes = blocks[0].bytes;
  }
  void TearDown() override { tlsf_destroy(m_Tlsf); }

  // Everything returned: the pool is one free block of its original size again.
  void expectFullyCoalesced()
  {
    EXPECT_EQ(tlsf_check(m_Tlsf), 0);
    const std::vector<PoolBlock> blocks = walk(m_Tlsf);
    // Has to stop here on a mismatch, as blocks[0] does not exist in an empty list.
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_FALSE(blocks[0].used);
    EXPECT_EQ(blocks[0].bytes, m_InitialBlockBytes);
  }

  // Holds the control structure as well as the blocks, so it must outlive tlsf_destroy. TearDown
  // runs before the members are destroyed, which keeps that order.
  std::unique_ptr<uint64_t[]> m_Pool;
  tlsf_t m_Tlsf = nullptr;
  size_t m_InitialBlockBytes = 0u;
};
} // namespace

TEST(TlsfCreateTest, RejectsAreasItCannotUse)
{
  alignas(16) static uint8_t area[64u << 10];
  EXPECT_EQ(tlsf_create_with_pool(nullptr, sizeof(area)), nullptr);
  EXPECT_EQ(tlsf_create_with_pool(area + 4, sizeof(area) - 4u), nullptr); // not 8-byte aligned
  EXPECT_EQ(tlsf_create_with_pool(area, tlsf_size()), nullptr);           // no room for a block
  tlsf_t tlsf = tlsf_create_with_pool(area, sizeof(area));
  ASSERT_NE(tlsf, nullptr);
  EXPECT_EQ(static_cast<void*>(tlsf), static_cast<void*>(area)); // control structure at the start
  EXPECT_EQ(tlsf_check(tlsf), 0);
}

TEST_F(TlsfTest, BlocksAreEightByteAlignedAndLargeEnough)
{
  // The sizes sit on both sides of 8 and 256. Size 0 must yield a real block too, not null.
  for (size_t bytes : {size_t(0u), size_t(1u), size_t(7u), size_t(8u), size_t(9u), size_t(255u), size_t(256u),
                       size_t(257u), size_t(1000u), size_t(70000u)})
  {
    void* memory = tlsf_malloc(m_Tlsf, bytes);
    ASSERT_NE(memory, nullptr) << bytes;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(memory) % 8u, 0u) << bytes;
    EXPECT_GE(tlsf_block_size(memory), bytes);
    memset(memory, 0xAB, bytes);
    EXPECT_EQ(tlsf_check(m_Tlsf), 0) << bytes;
    tlsf_free(m_Tlsf, memory);
  }
  tlsf_free(m_Tlsf, nullptr);
  expectFullyCoalesced();
}

TEST_F(TlsfTest, MemalignHonoursPowerOfTwoAlignments)
{
  // Blocks stay allocated until the end, so later requests have to work around the gaps that
  // earlier alignments left.
  std::vector<void*> blocks;
  for (size_t alignment : {1u, 2u, 4u, 8u, 16u, 32u, 64u, 128u, 256u, 4096u, 65536u})
    for (size_t bytes : {1u, 24u, 100u, 5000u})
    {
      void* memory = tlsf_memalign(m_Tlsf, alignment, bytes);
      ASSERT_NE(memory, nullptr) << alignment << " " << bytes;
      // Alignments below 8 still give 8-byte aligned memory, hence the lower limit: a request for
      // 2 is checked against 8.
      EXPECT_EQ(reinterpret_cast<uintptr_t>(memory) % std::max<size_t>(alignment, 8u), 0u) << alignment;
      memset(memory, 0x5A, bytes);
      blocks.push_back(memory);
      EXPECT_EQ(tlsf_check(m_Tlsf), 0) << alignment << " " << bytes;
    }
  for (void* memory : blocks)
    tlsf_free(m_Tlsf, memory);
  expectFullyCoalesced();
}

TEST_F(TlsfTest, MemalignRejectsAlignmentsThatAreNoPowerOfTwo)
{
  // 0 has no bit set and 24 (binary 11000) has two; a power of two has exactly one. The pool must
  // be untouched after both refusals.
  EXPECT_EQ(tlsf_memalign(m_Tlsf, 0u, 16u), nullptr);
  EXPECT_EQ(tlsf_memalign(m_Tlsf, 24u, 16u), nullptr);
  expectFullyCoalesced();
}

TEST_F(TlsfTest, ReallocEdgeCases)
{
  // Null allocates; size 0 frees.
  void* memory = tlsf_realloc(m_Tlsf, nullptr, 40u);
  ASSERT_NE(memory, nullptr);
  EXPECT_GE(tlsf_block_size(memory), 40u);
  EXPECT_EQ(tlsf_realloc(m_Tlsf, memory, 0u), nullptr);
  expectFullyCoalesced();

  // A failed growth leaves the block and its contents as they were.
  memory = tlsf_malloc(m_Tlsf, 64u);
  ASSERT_NE(memory, nullptr);
  memset(memory, 0x3C, 64u);
  // Cannot succeed: the whole pool size is asked for, but the control structure already occupies
  // part of it.
  EXPECT_EQ(tlsf_realloc(m_Tlsf, memory, kPoolBytes), nullptr);
  EXPECT_EQ(tlsf_check(m_Tlsf), 0);
  for (size_t i = 0u; i < 64u; ++i)
    ASSERT_EQ(static_cast<uint8_t*>(memory)[i], 0x3C);
  tlsf_free(m_Tlsf, memory);
  expectFullyCoalesced();
}

TEST_F(TlsfTest, ReallocGrowsIntoFreeNeighbourAndShrinksInPlace)
{
  void* first = tlsf_malloc(m_Tlsf, 100u);
  void* second = tlsf_malloc(m_Tlsf, 100u);
  // Keeps the freed second block from merging with the large free rest of the pool, so the growth
  // below has just that one gap to use.
  void* guard = tlsf_malloc(m_Tlsf, 100u);
  ASSERT_TRUE(first && second && guard);
  memset(first, 0x11, 100u);
  tlsf_free(m_Tlsf, second);
  EXPECT_EQ(tlsf_realloc(m_Tlsf, first, 200u), first); // takes over the freed neighbour
  EXPECT_EQ(tlsf_check(m_Tlsf), 0);
  EXPECT_EQ(tlsf_realloc(m_Tlsf, first, 40u), first);
  EXPECT_EQ(tlsf_check(m_Tlsf), 0);
  // 40 bytes are compared although 100 were filled, since the shrink gives up the contents beyond
  // the new size.
  for (size_t i = 0u; i < 40u; ++i)
    ASSERT_EQ(static_cast<uint8_t*>(first)[i], 0x11);
  tlsf_free(m_Tlsf, guard);
  tlsf_free(m_Tlsf, first);
  expectFullyCoalesced();
}

TEST_F(TlsfTest, ExhaustionReturnsNullAndEverythingComesBack)
{
  for (size_t bytes : {size_t(16u), size_t(1000u), size_t(100000u)})
  {
    // All three sizes run on the same pool, so a merge missed in one round would show before the
    // next begins.
    std::vector<void*> blocks;
    while (void* memory = tlsf_malloc(m_Tlsf, bytes))
      blocks.push_back(memory);
    EXPECT_GT(blocks.size(), 0u);
    EXPECT_EQ(tlsf_malloc(m_Tlsf, bytes), nullptr);
    // For 1000 bytes the limit is 1000 + 62 + 64 = 1126: a larger free block would mean that
    // malloc gave up too early.
    EXPECT_LT(largestFreeBlock(m_Tlsf), bytes + bytes / 16u + 64u); // nothing usable was left behind
    EXPECT_EQ(tlsf_check(m_Tlsf), 0);
    // Free in an interleaved order so both neighbour merges are exercised.
    for (size_t i = 0u; i < blocks.size(); i += 2u)
      tlsf_free(m_Tlsf, blocks[i]);
    for (size_t i = 1u; i < blocks.size(); i += 2u)
      tlsf_free(m_Tlsf, blocks[i]);
    expectFullyCoalesced();
  }
  EXPECT_EQ(tlsf_malloc(m_Tlsf, kPoolBytes), nullptr);
  EXPECT_EQ(tlsf_memalign(m_Tlsf, 64u, kPoolBytes), nullptr);
  // Rounding this size up must not wrap around to a small number that the pool could serve.
  EXPECT_EQ(tlsf_malloc(m_Tlsf, SIZE_MAX), nullptr);
  // Here size plus alignment is what would wrap: SIZE_MAX - 8 + 4096 comes to 4087 with a 64-bit
  // size_t, which would fit easily.
  EXPECT_EQ(tlsf_memalign(m_Tlsf, 4096u, SIZE_MAX - 8u), nullptr);
  expectFullyCoalesced();
}

// Long random sequences against a model of the live blocks: no overlap, alignment kept,
// contents survive until free and across realloc, and all memory comes back at the end.
class TlsfRandomTest : public TlsfTest, public ::testing::WithParamInterface<uint32_t>
{
protected:
  // Keeps the requested size, not the possibly larger one from tlsf_block_size, as only the
  // requested bytes are filled and compared.
  struct Live
  {
    size_t bytes;
    uint8_t fill;
  };

  // Of 100 draws, 70 give up to 256 bytes, 25 up to 8192 and 5 up to 262144. The rare large ones
  // use up most of the pool, while the small ones fragment it.
  size_t randomSize()
  {
    const uint32_t kind = m_Random() % 100u;
    if (kind < 70u)
      return m_Random() % 257u;
    if (kind < 95u)
      return m_Random() % 8193u;
    return m_Random() % 262145u;
  }

  // Checks a new block against the model, then fills and records it. A failed assertion leaves
  // just this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to end the test.
  void add(void* p_Memory, size_t p_Bytes, size_t p_Alignment)
  {
    ASSERT_EQ(reinterpret_cast<uintptr_t>(p_Memory) % p_Alignment, 0u);
    ASSERT_GE(tlsf_block_size(p_Memory), p_Bytes);
    const uintptr_t begin = reinterpret_cast<uintptr_t>(p_Memory);
    // The map is ordered by address and its blocks do not overlap each other, so comparing with
    // the nearest one on either side covers them all.
    auto next = m_Live.lower_bound(p_Memory);
    if (next != m_Live.end())
    {
      // A size of 0 counts as one byte; otherwise two empty blocks at the same address would pass.
      ASSERT_LE(begin + std::max<size_t>(p_Bytes, 1u), reinterpret_cast<uintptr_t>(next->first));
    }
    if (next != m_Live.begin())
    {
      auto prev = std::prev(next);
      ASSERT_LE(reinterpret_cast<uintptr_t>(prev->first) + std::max<size_t>(prev->second.bytes, 1u), begin);
    }
    const uint8_t fill = static_cast<uint8_t>(m_Random());
    memset(p_Memory, fill, p_Bytes);
    m_Live[p_Memory] = {p_Bytes, fill};
  }

  void expectIntact(void* p_Memory, size_t p_Bytes, uint8_t p_Fill)
  {
    const uint8_t* bytes = static_cast<const uint8_t*>(p_Memory);
    for (size_t i = 0u; i < p_Bytes; ++i)
      ASSERT_EQ(bytes[i], p_Fill) << "byte " << i << " of " << p_Bytes;
  }

  // Needs a non-empty map, because the remainder divides by its size. MatchesModel ensures this by
  // allocating whenever nothing is live.
  std::map<void*, Live>::iterator pickLive()
  {
    auto it = m_Live.begin();
    std::advance(it, m_Random() % m_Live.size());
    return it;
  }

  std::mt19937 m_Random;
  std::map<void*, Live> m_Live;
};

TEST_P(TlsfRandomTest, MatchesModel)
{
  m_Random.seed(GetParam());
  static const size_t kAlignments[] = {8u, 16u, 32u, 64u, 128u, 512u, 4096u};
  size_t failures = 0u;
  for (int step = 0; step < 20000; ++step)
  {
    const uint32_t op = m_Random() % 100u;
    // 55 of 100 draws allocate, 15 resize and 30 free, so the live set tends to grow until the
    // pool runs out.
    if (m_Live.empty() || op < 35u)
    {
      const size_t bytes = randomSize();
      void* memory = tlsf_malloc(m_Tlsf, bytes);
      if (memory == nullptr)
      {
        ++failures;
        // Good fit may round a request up to the next list, never further.
        ASSERT_LT(largestFreeBlock(m_Tlsf), bytes + bytes / 16u + 64u);
        continue;
      }
      ASSERT_NO_FATAL_FAILURE(add(memory, bytes, 8u));
    }
    else if (op < 55u)
    {
      const size_t alignment = kAlignments[m_Random() % std::size(kAlignments)];
      const size_t bytes = randomSize();
      void* memory = tlsf_memalign(m_Tlsf, alignment, bytes);
      if (memory == nullptr)
      {
        // The malloc limit is not applied here: a free block of sufficient size may still lack an
        // aligned address with enough room behind it.
        ++failures;
        continue;
      }
      ASSERT_NO_FATAL_FAILURE(add(memory, bytes, alignment));
    }
    else if (op < 70u)
    {
      auto it = pickLive();
      void* old = it->first;
      const Live live = it->second;
      // Size 0 would free the block and return null, which the branch below would mistake for a
      // failed resize and then read freed memory.
      const size_t bytes = std::max<size_t>(randomSize(), 1u);
      void* memory = tlsf_realloc(m_Tlsf, old, bytes);
      if (memory == nullptr)
      {
        ++failures;
        ASSERT_NO_FATAL_FAILURE(expectIntact(old, live.bytes, live.fill));
        continue;
      }
      // The old entry must go before add runs, or a block resized in place would be reported as
      // overlapping itself. The copy in live keeps its size and fill for the next check.
      m_Live.erase(it);
      // Has to come before add, which overwrites the block with a new fill.
      ASSERT_NO_FATAL_FAILURE(expectIntact(memory, std::min(bytes, live.bytes), live.fill));
      ASSERT_NO_FATAL_FAILURE(add(memory, bytes, 8u));
    }
    else
    {
      auto it = pickLive();
      ASSERT_NO_FATAL_FAILURE(expectIntact(it->first, it->second.bytes, it->second.fill));
      tlsf_free(m_Tlsf, it->first);
      m_Live.erase(it);
    }
    if (step % 64 == 0)
    {
      // Done on one step in 64, as a check of the whole pool at each step would slow the 20000
      // steps down.
      ASSERT_EQ(tlsf_check(m_Tlsf), 0) << "step " << step;
    }
  }
  ASSERT_EQ(tlsf_check(m_Tlsf), 0);
  EXPECT_GT(failures, 0u) << "the sequence should reach exhaustion at times";

  std::vector<void*> order;
  for (const auto& entry : m_Live)
    order.push_back(entry.first);
  // A random order mixes frees with no, one or two free neighbours; address order would not.
  std::shuffle(order.begin(), order.end(), m_Random);
  for (void* memory : order)
  {
    // Blocks still waiting are compared after others were freed, so a merge that writes into a
    // live neighbour is noticed.
    ASSERT_NO_FATAL_FAILURE(expectIntact(memory, m_Live[memory].bytes, m_Live[memory].fill));
    tlsf_free(m_Tlsf, memory);
  }
  expectFullyCoalesced();
}

INSTANTIATE_TEST_SUITE_P(Seeds, TlsfRandomTest, ::testing::Values(1u, 2u, 3u, 42u));
