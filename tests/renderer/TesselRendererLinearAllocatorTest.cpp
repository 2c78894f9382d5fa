/*
 * Checks the offset arithmetic, the failure behaviour and the saved-offset stack of the linear
 * allocator, then the frame memory helpers. Each LinearAllocatorTest case works on a small
 * allocator of its own from makeAllocator and reads m_Offset directly. The frame tests share the
 * process-wide g_FrameAllocator instead, so they call initFrameAllocator first and open a
 * FrameScope before they allocate.
 */
#include "TesselRendererFoundationAllocators.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>


using Tessel::Renderer::Memory::FrameScope;
using Tessel::Renderer::Memory::FrameVector;
using Tessel::Renderer::Memory::LinearAllocator;
namespace Logging = Tessel::Renderer::Logging;
namespace Memory = Tessel::Renderer::Memory;

namespace
{
LinearAllocator makeAllocator(uint32_t p_Capacity)
{
  LinearAllocator allocator;
  allocator.m_Name = "Test Allocator";
  allocator.m_Capacity = p_Capacity;
  return allocator;
}

} // namespace

TEST(LinearAllocatorTest, OffsetsFollowTheAlignmentRule)
{
  struct Case
  {
    uint32_t offsetBefore;
    uint32_t size;
    uint32_t alignment;
    uint32_t expectedStart;
    uint32_t expectedOffset;
  };
  const Case cases[] = {
      {0u, 4u, 64u, 0u, 4u},   // the first allocation starts at 0 whatever the alignment
      {8u, 4u, 4u, 12u, 16u},  // an aligned offset still moves up one whole step
      {7u, 1u, 1u, 8u, 9u},    // alignment 1 leaves one free byte
      {5u, 8u, 16u, 16u, 24u}, // rounded up to the alignment
  };
  for (const Case& c : cases)
  {
    LinearAllocator allocator = makeAllocator(1024u);
    // Setting the offset by hand reaches each starting point without earlier allocations. A
    // non-zero offset moves to the next multiple strictly above it: 8 with alignment 4 starts at
    // 12, and size 4 then leaves the offset at 16.
    allocator.m_Offset = c.offsetBefore;
    EXPECT_EQ(allocator.allocate(c.size, c.alignment), c.expectedStart) << c.offsetBefore << "/" << c.alignment;
    EXPECT_EQ(allocator.m_Offset, c.expectedOffset);
  }
}

TEST(LinearAllocatorTest, ExhaustionFailsWithoutChangingTheAllocator)
{
  Tessel::Renderer::Testing::LogCapture log;
  LinearAllocator allocator = makeAllocator(16u);
  EXPECT_EQ(allocator.allocate(16u, 4u), 0u);
  EXPECT_EQ(allocator.allocate(1u, 4u), LinearAllocator::kInvalidOffset);
  EXPECT_EQ(allocator.m_Offset, 16u);
  EXPECT_EQ(log.count("Linear allocator 'Test Allocator' failed to allocate memory...", Logging::kError), 1u);

  // tryAllocate fails the same way, silently; a size near 4 GiB must not wrap into range.
  EXPECT_EQ(allocator.tryAllocate(0xFFFFFFF0u, 4u), LinearAllocator::kInvalidOffset);
  // Still only the line from allocate. The size matters because 20 + 0xFFFFFFF0 is 4 in 32-bit
  // arithmetic, which would seem to fit a capacity of 16.
  EXPECT_EQ(log.count("Linear allocator"), 1u);
  EXPECT_EQ(allocator.m_Offset, 16u);
}

TEST(LinearAllocatorTest, NestedScopesRestoreTheirOffsets)
{
  LinearAllocator allocator = makeAllocator(1024u);
  allocator.allocate(10u, 4u);
  allocator.pushOffset();
  // Starts at 12, the next multiple of 4 after 10, and ends at 22, which the second push saves.
  allocator.allocate(10u, 4u);
  allocator.pushOffset();
  allocator.allocate(100u, 4u);
  allocator.popOffset();
  EXPECT_EQ(allocator.m_Offset, 22u);
  allocator.popOffset();
  EXPECT_EQ(allocator.m_Offset, 10u);
}

TEST(LinearAllocatorTest, PopOnEmptyStackReportsAndKeepsTheOffset)
{
  Tessel::Renderer::Testing::LogCapture log;
  LinearAllocator allocator = makeAllocator(1024u);
  allocator.allocate(10u, 4u);
  allocator.popOffset();
  EXPECT_EQ(allocator.m_Offset, 10u);
  EXPECT_EQ(log.count("ASSERT HIT: 'false == m_OffsetStack.empty()'", Logging::kError), 1u);
}

TEST(LinearAllocatorTest, ResetReturnsToTheStartAndDropsSavedOffsets)
{
  LinearAllocator allocator = makeAllocator(1024u);
  allocator.pushOffset();
  allocator.allocate(10u, 4u);
  allocator.pushOffset();
  allocator.reset();
  EXPECT_EQ(allocator.m_Offset, 0u);
  EXPECT_TRUE(allocator.m_OffsetStack.empty());
}

TEST(FrameAllocatorTest, FrameVectorGrowsByDoublingAndZeroFills)
{
  Memory::initFrameAllocator();
  FrameScope scope;
  FrameVector vector;
  ASSERT_TRUE(vector.resize(5u));
  EXPECT_EQ(vector.capacity(), 5u);
  for (uint32_t i = 0u; i < 5u; ++i)
    EXPECT_EQ(vector.data()[i], 0u);
  vector.data()[0] = 42u;
  const uint8_t* first = vector.data();
  // One byte past the capacity of 5 doubles it to 10. The data moves to a new block, so pointers
  // taken earlier, such as first, no longer point at the vector's contents.
  ASSERT_TRUE(vector.resize(6u));
  EXPECT_NE(vector.data(), first);
  EXPECT_EQ(vector.capacity(), 10u);
  EXPECT_EQ(vector.data()[0], 42u);
  EXPECT_EQ(vector.data()[5], 0u);
}

TEST(FrameAllocatorTest, ScopeRestoresTheOffsetAndFailureKeepsTheVector)
{
  Memory::initFrameAllocator();
  const uint32_t before = Memory::Internal::g_FrameAllocator.m_Offset;
  {
    FrameScope scope;
    FrameVector vector;
    ASSERT_TRUE(vector.resize(64u));
    EXPECT_FALSE(vector.resize(0x2000000u + 1u)); // more than the whole block
    EXPECT_EQ(vector.size(), 64u);
    // A refused resize must not use up the frame memory: a small allocation still succeeds
    // afterwards.
    EXPECT_NE(Memory::frameAllocate(32u, 32u), nullptr);
  }
  EXPECT_EQ(Memory::Internal::g_FrameAllocator.m_Offset, before);
}
