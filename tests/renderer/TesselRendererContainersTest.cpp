/*
 * Exercises the renderer's strings, vectors, hash maps and allocator adaptors, judging much of it
 * by the heaps behind them. A heap is picked by a tag type, and its live-byte counter shows
 * whether a container spilled out of its in-place storage and later gave the memory back. The
 * balance checks read the counter first, use the container in an inner scope, and compare once its
 * destructor has run. Block headers tell which allocation path a request took.
 */
#include "TesselRendererFoundationContainers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Foundation = Tessel::Renderer::Foundation;
namespace Memory = Tessel::Renderer::Memory;
using Foundation::String;

namespace
{
// Used for deallocation alone. An allocation through this tag elsewhere in the process would
// create its heap and break the null check below.
struct UntouchedHeap
{
  static constexpr const char* kName = "Untouched";
  static constexpr uint64_t kPoolSize = 0x10000u;
};
struct SmallHeap
{
  static constexpr const char* kName = "Small";
  static constexpr uint64_t kPoolSize = 0x100000u;
};

// A heap that does not exist yet counts as zero bytes, so a baseline may be read before the first
// allocation.
uint32_t liveBytes(Memory::TlsfAllocator* p_Heap)
{
  return p_Heap ? p_Heap->m_AllocatedBytes[0] : 0u;
}

struct alignas(16) Vec4
{
  float values[4];
};

struct alignas(32) Wide
{
  float values[8];
};
} // namespace

TEST(AllocatorAdaptorTest, DeallocationNeverCreatesAHeap)
{
  Foundation::EASTLAllocator<UntouchedHeap> adaptor;
  int local = 0;
  adaptor.deallocate(nullptr, 16u);
  // With no heap behind the tag, even a non-null pointer that no allocator handed out must be
  // passed over without creating one.
  adaptor.deallocate(&local, 4u);
  EXPECT_EQ(Memory::getAllocator<UntouchedHeap>(), nullptr);
}

TEST(AllocatorAdaptorTest, OverloadChoiceFollowsTheElementAlignment)
{
  Foundation::Vector<double> doubles(4u);
  // The header holds the alignment that was asked for, not that of the address: 1 here, although
  // the elements are doubles.
  EXPECT_EQ(Memory::TlsfAllocator::getMetaData(doubles.data())->alignmentInBytes, 1u) << "8-byte elements take the direct path";

  // Lambdas without captures convert to plain function pointers, so different element types share
  // one table. Each release must mirror its allocate in type and heap.
  struct Case
  {
    const char* what;
    void* (*allocate)();
    void (*release)(void*);
    uint32_t headerAlignment;
    uintptr_t pointerAlignment;
  };
  const Case cases[] = {
      {"16-byte vectors take the aligned path",
       [] { return static_cast<void*>(Foundation::StdAllocator<Vec4, SmallHeap>().allocate(2u)); },
       [](void* p) { Foundation::StdAllocator<Vec4, SmallHeap>().deallocate(static_cast<Vec4*>(p), 2u); },
       16u, 16u},
      {"32-byte alignment takes the aligned path with a 32-byte span",
       [] { return static_cast<void*>(Foundation::StdAllocator<Wide, SmallHeap>().allocate(2u)); },
       [](void* p) { Foundation::StdAllocator<Wide, SmallHeap>().deallocate(static_cast<Wide*>(p), 2u); }, 32u, 32u},
      {"bucket arrays ask for alignment 8",
       [] { return Foundation::EASTLAllocator<SmallHeap>().allocate(64u, 8u, 0u); },
       [](void* p) { Foundation::EASTLAllocator<SmallHeap>().deallocate(p, 0u); }, 8u, 8u},
  };
  for (const Case& c : cases)
  {
    void* memory = c.allocate();
    ASSERT_NE(memory, nullptr) << c.what;
    EXPECT_EQ(Memory::TlsfAllocator::getMetaData(memory)->alignmentInBytes, c.headerAlignment) << c.what;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(memory) % c.pointerAlignment, 0u) << c.what;
    // Read while the block is still live, so the release has to bring the count strictly below it.
    const uint32_t before = liveBytes(Memory::getAllocator<SmallHeap>());
    c.release(memory);
    EXPECT_LT(liveBytes(Memory::getAllocator<SmallHeap>()), before) << c.what;
  }
}

TEST(StringTest, ShortTextsStayInPlaceLongOnesOverflowToTheStringHeap)
{
  const std::string longest(31u, 'x');
  String inPlace(longest.c_str());
  EXPECT_TRUE(inPlace.isInPlace());

  const uint32_t before = liveBytes(Memory::getAllocator<Memory::STLStringAllocator>());
  {
    String overflow(longest.c_str());
    // 31 characters still fit in place, so this 32nd one forces the move to the heap.
    overflow += "y";
    EXPECT_FALSE(overflow.isInPlace());
    EXPECT_EQ(overflow.size(), 32u);
    EXPECT_STREQ(overflow.c_str(), (longest + "y").c_str());
    EXPECT_GT(liveBytes(Memory::getAllocator<Memory::STLStringAllocator>()), before);

    // The move must leave its source empty, and clear() must bring the new owner back to in-place
    // storage.
    String moved(std::move(overflow));
    EXPECT_TRUE(overflow.empty());
    EXPECT_EQ(moved.size(), 32u);
    moved.clear();
    EXPECT_TRUE(moved.isInPlace());
  }
  EXPECT_EQ(liveBytes(Memory::getAllocator<Memory::STLStringAllocator>()), before);
}

TEST(StringTest, ConcatenationAndSearch)
{
  EXPECT_EQ("" + String("abc"), String("abc"));
  EXPECT_EQ("abc" + String(), String("abc"));
  EXPECT_EQ("media/" + String("names_table.json"), String("media/names_table.json"));

  String path("a\\b\\c.json");
  path.replace('\\', '/');
  EXPECT_EQ(path, "a/b/c.json");
  EXPECT_TRUE(path.contains(".json"));
  EXPECT_FALSE(path.contains(".lua"));
  EXPECT_TRUE(String("abc") < String("abd"));
  EXPECT_TRUE(String("ab") < String("abc"));
}

TEST(FixedVectorTest, OverflowMovesToTheHeapAndComesBack)
{
  const uint32_t before = liveBytes(Memory::getAllocator<Memory::STLAllocator>());
  {
    Foundation::FixedVector<String, 4> vector;
    for (int i = 0; i < 4; ++i)
      vector.push_back(String(std::to_string(i).c_str()));
    EXPECT_TRUE(vector.isInPlace());
    vector.push_back(String("4"));
    EXPECT_FALSE(vector.isInPlace());
    ASSERT_EQ(vector.size(), 5u);
    for (uint32_t i = 0; i < 5u; ++i)
      EXPECT_EQ(vector[i], String(std::to_string(i).c_str()));
    // The last element fills the hole: 0,1,2,3,4 becomes 0,4,2,3, so indices and order do not
    // survive this call.
    vector.erase_unsorted(&vector[1]);
    EXPECT_EQ(vector[1], String("4"));
    EXPECT_EQ(vector.size(), 4u);
  }
  EXPECT_EQ(liveBytes(Memory::getAllocator<Memory::STLAllocator>()), before);
}

TEST(FixedHashMapTest, InsertFindClearAndRehash)
{
  using Map = Foundation::FixedHashMap<uint32_t, 8, 7>;
  auto map = std::make_unique<Map>();
  EXPECT_EQ(map->bucketCount(), 7u);
  for (uint32_t key = 0u; key < 20u; ++key)
    *map->findOrInsert(key * 7u) = key; // all collide in bucket 0 until the first rehash
  EXPECT_EQ(map->size(), 20u);
  // More than 14 means the table grew past twice its first 7 buckets, and the lookups below must
  // still find every key.
  EXPECT_GT(map->bucketCount(), 14u);
  for (uint32_t key = 0u; key < 20u; ++key)
  {
    ASSERT_NE(map->find(key * 7u), nullptr);
    EXPECT_EQ(*map->find(key * 7u), key);
  }
  EXPECT_EQ(map->find(3u), nullptr);

  uint32_t visited = 0u;
  map->forEach([&](uint32_t, uint32_t) { ++visited; });
  EXPECT_EQ(visited, 20u);

  const uint32_t buckets = map->bucketCount();
  // Clearing drops the entries but keeps the grown bucket array. Key 7 was present before, so
  // finding it afterwards would expose a stale chain.
  map->clear();
  EXPECT_EQ(map->size(), 0u);
  EXPECT_EQ(map->bucketCount(), buckets);
  EXPECT_EQ(map->find(7u), nullptr);
  *map->findOrInsert(7u) = 1u;
  EXPECT_EQ(*map->find(7u), 1u);
}

TEST(FixedHashMapTest, NewEntriesGoToTheHeadOfTheirChain)
{
  auto map = std::make_unique<Foundation::FixedHashMap<uint32_t, 8, 7>>();
  *map->findOrInsert(3u) = 1u;
  *map->findOrInsert(10u) = 2u; // same bucket as 3
  std::vector<uint32_t> order;
  map->forEach([&](uint32_t p_Key, uint32_t) { order.push_back(p_Key); });
  // The walk starts at the head of a chain, so within a bucket the later key comes out first.
  EXPECT_EQ(order, (std::vector<uint32_t>{10u, 3u}));
}
