/*
 * Creates buffers on a Vulkan device and checks them by reading their bytes back, by counting log
 * lines and by counting live Vulkan buffers. A test describes a buffer through makeBuffer, passes
 * the ref to Buffer::createInternalResources and, unless it releases the buffer itself, leaves it
 * in m_Buffers for TearDown. Releasing happens in two stages: the slot is freed first, and the
 * Vulkan object leaves a deferred queue some frame starts later. That queue and the buffer pool
 * outlive a single test, so the fixture sets the pool up anew and drains the queue.
 */
#include "TesselRendererFoundationName.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererVulkanState.h"
#include "support/TesselRendererGpuReadback.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererTestVulkan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <string>
#include <vector>

namespace Logging = Tessel::Renderer::Logging;
namespace Memory = Tessel::Renderer::Memory;
namespace Resources = Tessel::Renderer::Resources;
namespace Vulkan = Tessel::Renderer::Vulkan;
namespace Statistics = Tessel::Renderer::Statistics;
namespace Testing = Tessel::Renderer::Testing;
using Resources::Buffer;
using Resources::Ref;
using Resources::RefList;
using Tessel::Renderer::Foundation::Name;
using Tessel::Renderer::Foundation::NameTable;
using Tessel::Renderer::Testing::LogCapture;
using Tessel::Renderer::Testing::VulkanGpuTest;

namespace
{
// Holds the refs that TearDown has to release and the log lines the tests count. A test that
// releases a buffer by hand must take it out of m_Buffers, or it would be released twice.
class BufferGpuTest : public VulkanGpuTest
{
protected:
  void SetUp() override
  {
    // The skip macro returns from SetUp, so without a device neither the names nor the pool are
    // set up.
    if (!beginGpuTest())
      GTEST_SKIP() << ms_SkipReason;
    NameTable::init();
    // Sixteen slots cover the largest test, which keeps its ten buffers alive until TearDown.
    Buffer::initializeResourceType(16u, Resources::ResourceType::kBuffer);
    m_Log.clear();
  }
  void TearDown() override
  {
    // gtest runs TearDown after a skipped SetUp too; without a context there is nothing to
    // release.
    if (ms_Context == nullptr)
      return;
    if (!m_Buffers.empty())
    {
      // Vulkan objects go first and slots second, because destroyResource asserts on a buffer
      // whose internal resources still exist.
      Buffer::destroyInternalResources(m_Buffers);
      for (const Ref ref : m_Buffers)
        Buffer::destroyResource(ref);
    }
    // A released buffer is given up on the third frame start, so three calls empty the queue
    // before the validation errors are checked.
    for (uint32_t frame = 0u; frame < 3u; ++frame)
      Vulkan::processDeferredDeletions();
    expectNoValidationErrors();
  }

  // Takes a slot and fills in the description only; the Vulkan buffer comes with
  // createInternalResources. The data is stored as a bare pointer, so the caller's bytes must live
  // until that call is done.
  Ref makeBuffer(const char* p_Name, uint8_t p_Type, uint8_t p_Pool, uint32_t p_Size, const void* p_Data = nullptr)
  {
    const Ref ref = Buffer::createResource(Name(p_Name));
    SOA_RES(Buffer, descBufferType, ref) = p_Type;
    SOA_RES(Buffer, descMemoryPoolType, ref) = p_Pool;
    // The staging check below expects no volatile allocation while these buffers are alive, so
    // their own memory needs another lifetime.
    SOA_RES(Buffer, descMemoryPoolTag, ref) = uint8_t(Memory::GpuMemoryLifetime::kDynamic);
    SOA_RES(Buffer, descSizeInBytes, ref) = p_Size;
    SOA_RES(Buffer, descData, ref) = p_Data;
    return ref;
  }

  // The buffer's bytes, copied on the GPU into a read-back buffer.
  std::vector<uint8_t> readBack(Ref p_Buffer)
  {
    // Reads the whole described size from offset 0; the Vulkan buffer must exist by then.
    return Testing::readBackBuffer(*ms_Context, SOA_RES(Buffer, vkBuffer, p_Buffer), 0u,
                                   SOA_RES(Buffer, descSizeInBytes, p_Buffer));
  }

  RefList m_Buffers;
  LogCapture m_Log;
};

// Counts up from 1, so a zero in a read-back cannot have come from the source. The bytes would
// wrap to 0 after 255, but the tests use 64 at most.
std::vector<uint8_t> sequence(uint32_t p_Count)
{
  std::vector<uint8_t> bytes(p_Count);
  std::iota(bytes.begin(), bytes.end(), uint8_t(1u));
  return bytes;
}
} // namespace

TEST_F(BufferGpuTest, InitialDataArrivesThroughStaging)
{
  const std::vector<uint8_t> source = sequence(48u);
  // Stride, count and elementSize go straight into the description. With all three at zero the
  // data counts as one packed block.
  struct Case
  {
    const char* label;
    uint8_t type;
    uint32_t size;
    const void* data;
    uint32_t stride, count, elementSize;
    std::vector<uint8_t> expected;
  };
  std::vector<uint8_t> repeated;
  // Sixteen copies of one word make 64 bytes. The four bytes differ from each other, so a swapped
  // byte order would show.
  for (uint32_t i = 0u; i < 16u; ++i)
    repeated.insert(repeated.end(), {0x11u, 0x22u, 0x33u, 0x44u});
  const std::vector<uint8_t> allOnes(64u, 0xFFu);
  // One changed byte at either end breaks the repetition; a comparison that left out the first or
  // last word would lose it.
  std::vector<uint8_t> lastDiffers = repeated;
  lastDiffers.back() = 0x45u;
  std::vector<uint8_t> firstDiffers = repeated;
  firstDiffers.front() = 0x10u;
  // Picks four bytes at offsets 0, 16 and 32, which are the values 1-4, 17-20 and 33-36, packed
  // into 12 bytes.
  std::vector<uint8_t> strided;
  for (uint32_t i = 0u; i < 3u; ++i)
    strided.insert(strided.end(), source.begin() + i * 16u, source.begin() + i * 16u + 4u);
  // A stride with a count of zero still means one packed block, here the first 20 bytes. Size 18
  // is four words and two bytes over, so it cannot be written as whole words. The last case reads
  // offsets 0 and 8, which hold the same word.
  const Case cases[] = {
      {"plain", Resources::BufferType::kVertex, 48u, source.data(), 0u, 0u, 0u, source},
      {"strided", Resources::BufferType::kStorage, 12u, source.data(), 16u, 3u, 4u, strided},
      {"one layout column 0", Resources::BufferType::kIndex32, 20u, source.data(), 16u, 0u, 4u,
       std::vector<uint8_t>(source.begin(), source.begin() + 20)},
      {"indirect without data", Resources::BufferType::kIndirect, 64u, nullptr, 0u, 0u, 0u, std::vector<uint8_t>(64u, 0u)},
      // Contents of one repeated word are written by the device; the word keeps its byte order.
      {"one word repeated", Resources::BufferType::kVertex, 64u, repeated.data(), 0u, 0u, 0u, repeated},
      {"one byte everywhere", Resources::BufferType::kStorage, 64u, allOnes.data(), 0u, 0u, 0u, allOnes},
      {"repeated but the last byte", Resources::BufferType::kVertex, 64u, lastDiffers.data(), 0u, 0u, 0u, lastDiffers},
      {"repeated but the first byte", Resources::BufferType::kVertex, 64u, firstDiffers.data(), 0u, 0u, 0u,
       firstDiffers},
      {"one byte everywhere, not whole words", Resources::BufferType::kVertex, 18u, allOnes.data(), 0u, 0u, 0u,
       std::vector<uint8_t>(18u, 0xFFu)},
      {"one word repeated, strided", Resources::BufferType::kVertex, 8u, repeated.data(), 8u, 2u, 4u,
       std::vector<uint8_t>(repeated.begin(), repeated.begin() + 8)},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    const Ref ref = makeBuffer(c.label, c.type, uint8_t(Memory::GpuMemoryUsage::kBuffers), c.size, c.data);
    SOA_RES(Buffer, descDataStrideInBytes, ref) = c.stride;
    SOA_RES(Buffer, descDataElementCount, ref) = c.count;
    SOA_RES(Buffer, descDataElementSizeInBytes, ref) = c.elementSize;
    RefList refs(1u, ref);
    Buffer::createInternalResources(refs);
    m_Buffers.push_back(ref);
    EXPECT_TRUE(Buffer::areInternalResourcesCreated(ref));
    EXPECT_EQ(readBack(ref), c.expected);
  }
  // The log is not cleared between cases, so this covers all of them.
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);
  // Staging memory is gone with the call.
  EXPECT_EQ(Vulkan::getGpuMemoryAllocationCount(uint8_t(Memory::GpuMemoryLifetime::kVolatile)), 0u);
}

// Four elements of 4 bytes need 16 bytes, but the buffer has 8. The source is long enough, as the
// last element ends at 3 * 16 + 4 = 52 of 64 bytes.
TEST_F(BufferGpuTest, StridedDataThatDoesNotFitIsRefused)
{
  const std::vector<uint8_t> source = sequence(64u);
  const Ref ref = makeBuffer("OverlongStrided", Resources::BufferType::kVertex, uint8_t(Memory::GpuMemoryUsage::kBuffers),
                             8u, source.data());
  SOA_RES(Buffer, descDataStrideInBytes, ref) = 16u;
  SOA_RES(Buffer, descDataElementCount, ref) = 4u;
  SOA_RES(Buffer, descDataElementSizeInBytes, ref) = 4u;
  RefList refs(1u, ref);
  Buffer::createInternalResources(refs);
  m_Buffers.push_back(ref);
  EXPECT_EQ(m_Log.count("Refusing the upload of buffer 'OverlongStrided': 4 elements of 4 bytes at a stride of 16 "
                        "bytes do not fit its 8 bytes!",
                        Logging::kError),
            1u);
  // Only the upload is refused; the buffer itself exists and TearDown releases it as usual.
  EXPECT_TRUE(Buffer::areInternalResourcesCreated(ref));
}

TEST_F(BufferGpuTest, ContractReportsAndOddTypes)
{
  // 10 % 4 leaves 2, which trips the size check; the 16 bytes of the next buffer pass it, so one
  // report is expected.
  const Ref storage = makeBuffer("OddStorage", Resources::BufferType::kStorage, uint8_t(Memory::GpuMemoryUsage::kBuffers), 10u);
  const Ref unknownType = makeBuffer("UnknownType", 6u, uint8_t(Memory::GpuMemoryUsage::kBuffers), 16u);
  RefList refs = {storage, unknownType};
  Buffer::createInternalResources(refs);
  m_Buffers = refs;
  EXPECT_EQ(m_Log.count("SOA(descSizeInBytes, bufferRef) % sizeof(uint32_t) == 0", Logging::kError), 1u);
  EXPECT_EQ(m_Log.count("Failed to map buffer type", Logging::kError), 1u);
  EXPECT_NE(SOA_RES(Buffer, vkBuffer, unknownType), VK_NULL_HANDLE);

  m_Log.clear();
  RefList again(1u, storage);
  // A second creation trips both the created mark and the handle check. The handle must stay as it
  // was, or the first Vulkan buffer could no longer be released.
  const VkBuffer before = SOA_RES(Buffer, vkBuffer, storage);
  Buffer::createInternalResources(again);
  EXPECT_EQ(m_Log.count("Internal resources already created", Logging::kError), 1u);
  EXPECT_EQ(m_Log.count("vkBuffer == nullptr", Logging::kError), 1u);
  EXPECT_EQ(SOA_RES(Buffer, vkBuffer, storage), before);

  m_Log.clear();
  // Copied while the slot is alive, because the memory is freed by hand after the slot is gone.
  const Vulkan::VulkanGpuMemoryAllocationInfo memory = SOA_RES(Buffer, vulkanGpuMemoryAllocationInfo, storage);
  Buffer::destroyResource(storage);
  EXPECT_EQ(m_Log.count("false == areInternalResourcesCreated(p_BufferRef)", Logging::kError), 1u);
  EXPECT_FALSE(Buffer::isAlive(storage));
  // The slot is gone with its Vulkan objects still there: hand them over as the release would.
  Vulkan::queueDeferredDeletion(Vulkan::kDeferredBuffer, reinterpret_cast<uint64_t>(before));
  Vulkan::freeGpuMemory(memory);
  m_Buffers = {unknownType};

  // Device-local memory has no host address.
  m_Log.clear();
  EXPECT_EQ(Buffer::getMappedMemory(unknownType), nullptr);
  EXPECT_EQ(m_Log.count("Memory is not mappable", Logging::kError), 1u);

  // An empty list still runs one transfer.
  RefList empty;
  Buffer::createInternalResources(empty);
}

// The slots die in processPendingDestroys, while the Vulkan buffers stay counted until the third
// processDeferredDeletions. m_Buffers stays empty, since the test does the release itself.
TEST_F(BufferGpuTest, VulkanBuffersGoAwayThreeFrameStartsAfterRelease)
{
  const uint32_t counter = Name("(Vulkan) Buffer").m_Hash;
  // Other buffers may be counted already, so the test compares against this starting value.
  const int32_t before = Statistics::getResourceCount(counter);
  const std::vector<uint8_t> source = sequence(32u);
  RefList refs;
  for (const char* name : {"FrameBufferA", "FrameBufferB"})
    refs.push_back(makeBuffer(name, Resources::BufferType::kUniform, uint8_t(Memory::GpuMemoryUsage::kBuffers), 32u,
                              source.data()));
  refs.push_back(makeBuffer("FrameBufferC", Resources::BufferType::kUniform, uint8_t(Memory::GpuMemoryUsage::kBuffers), 32u));
  Buffer::createInternalResources(refs);
  EXPECT_EQ(Statistics::getResourceCount(counter), before + 3);

  Resources::ResourceManager::initRegistry();
  // processPendingDestroys finds the destroy functions through this entry; without one the type
  // would only be reported.
  Resources::ResourceManager::registerResourceType(Resources::ResourceType::kBuffer, &Buffer::createInternalResources,
                                                   &Buffer::destroyInternalResources, &Buffer::destroyResource);
  for (const Ref ref : refs)
    Resources::ResourceManager::release(ref);
  Resources::ResourceManager::processPendingDestroys();
  for (const Ref ref : refs)
    EXPECT_FALSE(Buffer::isAlive(ref));
  // The count stays at before + 3 after the first and second frame start and drops to before on
  // the third.
  for (int32_t frame = 0; frame < 2; ++frame)
  {
    Vulkan::processDeferredDeletions();
    EXPECT_EQ(Statistics::getResourceCount(counter), before + 3) << "frame start " << frame + 1;
  }
  Vulkan::processDeferredDeletions();
  EXPECT_EQ(Statistics::getResourceCount(counter), before);
}
