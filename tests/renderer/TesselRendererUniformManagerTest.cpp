/*
 * Runs UniformManager without a GPU: registered parameters are gathered into cached buffers,
 * copied into host memory and read back at the offsets the manager recorded. The usual path is
 * define, fillParameter, updateCachedUniformBuffers, a populate call and then an offset lookup,
 * while endFrame switches the buffering slot and resets its allocators. The manager's state is
 * static, so the fixture rebuilds it before each test. Further tests cover per-instance
 * allocation, material blocks, the Halton table and the flags set on a configuration reload.
 */
#include "TesselRendererStatistics.h"
#include "TesselRendererUniformManager.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

using namespace Tessel::Renderer;
using Testing::LogCapture;

namespace
{
constexpr uint32_t kInvalid = UniformManager::kInvalidOffset;

// The manager's per-frame state without GPU buffers: host memory stands in for the mapped
// buffers, so that every copy can be read back.
class UniformManagerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Memory::initFrameAllocator();
    System::ms_CurrentBufferingIndex = 0u;
    // Static containers keep their entries from one test to the next, so they are emptied before
    // parameters are registered again.
    UniformManager::ms_UniformParameters.clear();
    UniformManager::ms_CachedUniformBuffers.clear();
    UniformManager::ms_PerFrameOffsets.clear();
    UniformManager::ms_PerViewOffsets.clear();
    UniformManager::ms_PerRenderPassOffsets.clear();
    UniformManager::registerUniformParameters();
    UniformManager::initAllocators();
    memset(UniformManager::ms_UniformParameterData, 0, sizeof(UniformManager::ms_UniformParameterData));
    UniformManager::ms_GpuPerFrameMemory = m_PerFrameMemory.data();
    UniformManager::ms_GpuPerViewMemory = m_PerViewMemory.data();
    UniformManager::ms_GpuPerRenderPassMemory = m_PerRenderPassMemory.data();
    // Comes last so that messages logged during the setup do not enter the counts of a test.
    m_Log.clear();
  }
  void TearDown() override
  {
    // The vectors behind these pointers die with the fixture, while the static pointers live on.
    UniformManager::ms_GpuPerFrameMemory = nullptr;
    UniformManager::ms_GpuPerViewMemory = nullptr;
    UniformManager::ms_GpuPerRenderPassMemory = nullptr;
    UniformManager::ms_CachedUniformBuffers.clear();
    Memory::Internal::g_FrameAllocator.reset();
  }

  // Defines buffers from JSON text, as the renderer configuration's "uniformBuffers" list.
  void define(const char* p_Json)
  {
    Foundation::JsonDocument document;
    document.Parse<rapidjson::kParseCommentsFlag>(p_Json);
    ASSERT_FALSE(document.HasParseError());
    UniformManager::loadUniformBuffers(document);
  }

  // Overwrites the whole value of a registered parameter with one byte. The reference from the
  // lookup yields both position and size in the shared data block. Cached buffers take the value
  // over in updateCachedUniformBuffers, so fill first.
  void fillParameter(const char* p_Name, uint8_t p_Value)
  {
    const uint32_t reference = UniformManager::findUniformParameter(p_Name);
    memset(UniformManager::ms_UniformParameterData + getUniformDataOffset(reference), p_Value, getUniformDataSize(reference));
  }

  // Moves on to another buffering slot. The index has to change first, because
  // updateUniformBufferBindings resets the allocators of the slot that is current when it runs,
  // not those of the slot just finished.
  void endFrame(uint32_t p_NextIndex)
  {
    System::ms_CurrentBufferingIndex = p_NextIndex;
    Memory::Internal::g_FrameAllocator.reset();
    UniformManager::updateUniformBufferBindings();
  }

  LogCapture m_Log;
  // Zero-filled, so a byte that was never copied can be told from a parameter filled with another
  // value.
  std::vector<uint8_t> m_PerFrameMemory = std::vector<uint8_t>(UniformManager::kPerFrameBufferSize, 0u);
  std::vector<uint8_t> m_PerViewMemory = std::vector<uint8_t>(UniformManager::kPerViewBufferSize, 0u);
  std::vector<uint8_t> m_PerRenderPassMemory = std::vector<uint8_t>(UniformManager::kPerRenderPassBufferSize, 0u);
};

// Gives the key under which the manager files buffers, views' offsets and statistics.
uint32_t nameHash(const char* p_Name)
{
  return Foundation::Name(p_Name).m_Hash;
}
} // namespace

TEST_F(UniformManagerTest, PerFrameBuffersGetAlignedOffsetsInTheirSlot)
{
  define(R"([{"name": "A", "frequency": "PerFrame", "entries": ["HaltonSamples"]},
             {"name": "B", "frequency": "PerFrame", "entries": ["ViewMatrix", "CameraPositionWS"]}])");
  struct Case
  {
    uint32_t slot;
    uint32_t start;
  };
  // Every allocation after the first of a slot moves up by a full 256 bytes first.
  const Case cases[] = {{0u, 0u}, {1u, 0x100000u}};
  // The same two buffers are populated once in each slot, so the second round must replace the
  // offsets recorded by the first.
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.slot);
    System::ms_CurrentBufferingIndex = c.slot;
    UniformManager::updateCachedUniformBuffers(UniformFrequency::kPerFrame);
    UniformManager::populateGpuMemoryPerFrame();
    // Compared as a set, since the test does not depend on which of the two buffers is placed
    // first.
    std::set<uint32_t> offsets = {UniformManager::getPerFrameOffset(nameHash("A")), UniformManager::getPerFrameOffset(nameHash("B"))};
    // An offset that is already aligned still moves: slot 1 starts at 0x100000, so its buffers
    // land at 0x100100 and 0x100200. At offset 0 nothing is skipped, which gives 0 and 256 in slot
    // 0.
    const uint32_t first = c.start == 0u ? 0u : c.start + 256u;
    EXPECT_EQ(offsets, (std::set<uint32_t>{first, first + 256u}));
  }
  // An unknown per-frame name gives the invalid offset, unlike the per-view and per-pass lookups
  // of a missing key, which give 0.
  EXPECT_EQ(UniformManager::getPerFrameOffset(nameHash("NeverDefined")), kInvalid);
}

TEST_F(UniformManagerTest, GatheredBytesArriveAtTheRecordedOffsets)
{
  define(R"([{"name": "Camera", "frequency": "PerView", "entries": ["ViewMatrix", "CameraPositionWS"]},
             {"name": "Pass", "frequency": "PerRenderPass", "entries": ["ViewportSize"]},
             {"name": "Empty", "frequency": "PerView"}])");
  // A different byte per parameter shows both the order of the entries and where one ends and the
  // next begins.
  fillParameter("ViewMatrix", 0x11u);
  fillParameter("CameraPositionWS", 0x22u);
  fillParameter("ViewportSize", 0x33u);

  for (uint16_t view = 0u; view < 2u; ++view)
  {
    UniformManager::updateCachedUniformBuffers(UniformFrequency::kPerView);
    UniformManager::populateGpuMemoryPerView(view);
  }
  const uint32_t passKey = nameHash("LightingPass");
  UniformManager::updateCachedUniformBuffers(UniformFrequency::kPerRenderPass);
  UniformManager::populateGpuMemoryPerRenderPass(&passKey);

  // Entries are packed in the order of the definition with no gap: 64 bytes of ViewMatrix, then 16
  // of CameraPositionWS, 80 in total.
  std::vector<uint8_t> expected(64u, 0x11u);
  expected.insert(expected.end(), 16u, 0x22u);
  const uint32_t view0 = UniformManager::getPerViewOffset(nameHash("Camera"), 0u);
  const uint32_t view1 = UniformManager::getPerViewOffset(nameHash("Camera"), 1u);
  // Two views must not share a place, or the second copy would overwrite what the first view
  // reads.
  EXPECT_NE(view0, view1);
  for (const uint32_t offset : {view0, view1})
    EXPECT_EQ(std::vector<uint8_t>(m_PerViewMemory.begin() + offset, m_PerViewMemory.begin() + offset + 80), expected);
  const uint32_t passOffset = UniformManager::getPerRenderPassOffset(nameHash("Pass"), passKey);
  EXPECT_EQ(std::vector<uint8_t>(m_PerRenderPassMemory.begin() + passOffset, m_PerRenderPassMemory.begin() + passOffset + 16),
            std::vector<uint8_t>(16u, 0x33u));
  // An empty buffer still gets its place.
  EXPECT_EQ(UniformManager::ms_PerViewOffsets[nameHash("Empty")].size(), 2u);
  const auto camera = UniformManager::getCachedUniformBufferData(nameHash("Camera"));
  EXPECT_EQ(camera.dataSize, 80u);
  EXPECT_NE(camera.data, nullptr);
  const auto missing = UniformManager::getCachedUniformBufferData(nameHash("Missing"));
  EXPECT_EQ(missing.data, nullptr);
  EXPECT_EQ(missing.dataSize, 0u);
  // Checked before the deliberate misses below, so that the two warnings counted at the end can
  // come from them alone.
  EXPECT_EQ(m_Log.count("never populated"), 0u);

  // A lookup of a key that was never filled reads 0, but says so.
  EXPECT_EQ(UniformManager::getPerViewOffset(nameHash("Camera"), 7u), 0u);
  EXPECT_EQ(UniformManager::getPerRenderPassOffset(nameHash("Pass"), nameHash("OtherPass")), 0u);
  EXPECT_EQ(m_Log.count("never populated", Logging::kWarning), 2u);
}

TEST_F(UniformManagerTest, OversizedBufferIsReportedAndCopiedWhole)
{
  // LocalLightViewProjectionMatrices takes 1024 bytes and may be listed twice. Exact therefore has
  // 2048 bytes and Over has 2048 + 16 = 2064.
  define(R"([{"name": "Exact", "frequency": "PerView", "entries": ["LocalLightViewProjectionMatrices", "LocalLightViewProjectionMatrices"]},
             {"name": "Over", "frequency": "PerView", "entries": ["LocalLightViewProjectionMatrices", "LocalLightViewProjectionMatrices", "NearFar"]}])");
  fillParameter("NearFar", 0x5Au);
  UniformManager::updateCachedUniformBuffers(UniformFrequency::kPerView);
  UniformManager::populateGpuMemoryPerView(0u);
  // One error for two buffers: 2048 bytes are still within the limit, 2064 are not.
  EXPECT_EQ(m_Log.count("ms_MaxPerViewUniformBufferSizeInBytes", Logging::kError), 1u);
  const uint32_t offset = UniformManager::getPerViewOffset(nameHash("Over"), 0u);
  // NearFar occupies bytes 2048 to 2063 of the buffer, so its first and last byte show that the
  // copy was not cut at the limit.
  EXPECT_EQ(m_PerViewMemory[offset + 2048u], 0x5Au);
  EXPECT_EQ(m_PerViewMemory[offset + 2063u], 0x5Au);
}

TEST_F(UniformManagerTest, ExhaustedRegionRecordsNoOffsetAndCopiesNothing)
{
  define(R"([{"name": "Big", "frequency": "PerFrame", "entries": ["LocalLightViewProjectionMatrices"]}])");
  fillParameter("LocalLightViewProjectionMatrices", 0x77u);
  // 1 MiB per slot: with 1024-byte buffers moving up 1280 bytes at a time, the region ends
  // after 820 frames' worth of populates.
  uint32_t populates = 0u;
  // An offset exists only after a populate, hence the check at the end. The cap of 2000 ends the
  // loop should the region never run out.
  do
  {
    UniformManager::updateCachedUniformBuffers(UniformFrequency::kPerFrame);
    UniformManager::populateGpuMemoryPerFrame();
    ++populates;
  } while (UniformManager::getPerFrameOffset(nameHash("Big")) != kInvalid && populates < 2000u);
  // The 819th buffer starts at 818 * 1280 = 1047040 and ends at 1048064, inside the 1048576 bytes.
  // The 820th would start at 1048320 and end at 1049344, so it fails.
  EXPECT_EQ(populates, 820u);
  EXPECT_EQ(m_Log.count("Linear allocator '(Uniform) Per Frame' failed to allocate memory...", Logging::kError), 1u);
  // Slot 1 was never written.
  EXPECT_TRUE(std::all_of(m_PerFrameMemory.begin() + 0x100000, m_PerFrameMemory.end(), [](uint8_t p_Byte) { return p_Byte == 0u; }));

  // Reset at the frame end, the slot hands out its start again.
  endFrame(1u);
  // Two frame ends are needed: the first makes slot 1 current and resets that one, and slot 0 is
  // reset when it becomes current again.
  endFrame(0u);
  UniformManager::updateCachedUniformBuffers(UniformFrequency::kPerFrame);
  UniformManager::populateGpuMemoryPerFrame();
  // The valid offset replaces the invalid one that the failed populate had left.
  EXPECT_EQ(UniformManager::getPerFrameOffset(nameHash("Big")), 0u);
}

TEST_F(UniformManagerTest, PerInstanceAllocationFailsVisiblyWhenExhausted)
{
  struct Case
  {
    uint32_t slot;
    uint32_t start;
  };
  const Case cases[] = {{0u, 0u}, {1u, 0x800000u}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.slot);
    System::ms_CurrentBufferingIndex = c.slot;
    m_Log.clear();
    // Unlike the per-frame buffers, the first allocation of slot 1 sits exactly at the start of
    // the slot, and the next follows directly after 256 bytes.
    EXPECT_EQ(UniformManager::allocatePerInstanceMemory(256u), c.start);
    EXPECT_EQ(UniformManager::allocatePerInstanceMemory(512u), c.start + 256u);
    // Asks for the full 8 MiB of a slot of which 768 bytes are already taken. The failure lasts:
    // the 256 bytes requested next would fit, yet are refused as well.
    EXPECT_EQ(UniformManager::allocatePerInstanceMemory(0x800000u), kInvalid);
    // Every further allocation of the frame fails too, reported once.
    EXPECT_EQ(UniformManager::allocatePerInstanceMemory(256u), kInvalid);
    // Two calls failed, but one message is expected; the log is cleared per case so that slot 0
    // does not count towards slot 1.
    EXPECT_EQ(m_Log.count("Linear allocator '(Uniform) Per Instance' failed to allocate memory..."), 1u);
  }
  // Making slot 0 current again lifts the failure and starts it over at 0.
  endFrame(0u);
  EXPECT_EQ(UniformManager::allocatePerInstanceMemory(256u), 0u);
}

TEST_F(UniformManagerTest, PerInstanceAllocationsOfManyThreadsNeverOverlap)
{
  constexpr uint32_t kThreads = 8u;
  constexpr uint32_t kAllocationsPerThread = 2000u;
  // Sized before the threads start and not resized afterwards. A thread appends to its own inner
  // list, so the test itself needs no lock.
  std::vector<std::vector<uint32_t>> offsets(kThreads);
  std::vector<std::thread> threads;
  for (uint32_t t = 0u; t < kThreads; ++t)
    threads.emplace_back([&offsets, t]() {
      for (uint32_t i = 0u; i < kAllocationsPerThread; ++i)
        offsets[t].push_back(UniformManager::allocatePerInstanceMemory(256u));
    });
  for (std::thread& thread : threads)
    thread.join();
  // A set drops duplicates, so an offset handed out twice would make it smaller than 16000.
  std::set<uint32_t> all;
  for (const auto& list : offsets)
    all.insert(list.begin(), list.end());
  // 16000 blocks of 256 bytes: half of the region fits 16384, so none fails.
  EXPECT_EQ(all.size(), size_t(kThreads * kAllocationsPerThread));
  EXPECT_EQ(all.count(kInvalid), 0u);
  // 15999 * 256 = 4095744. With 16000 different offsets, this highest value also shows that the
  // threads left no gaps.
  EXPECT_EQ(*all.rbegin(), (kThreads * kAllocationsPerThread - 1u) * 256u);
}

TEST_F(UniformManagerTest, FrameEndResetsOnlyTheCurrentSlotAndPublishesSlotZero)
{
  define(R"([{"name": "A", "frequency": "PerView", "entries": ["ViewMatrix"]}])");
  UniformManager::updateCachedUniformBuffers(UniformFrequency::kPerView);
  UniformManager::populateGpuMemoryPerView(0u);
  UniformManager::populateGpuMemoryPerView(1u);
  UniformManager::allocatePerInstanceMemory(1024u);
  // Stands at 320 here: view 0 takes bytes 0 to 63, view 1 starts at 256 and adds another 64.
  const uint32_t slot0ViewOffset = UniformManager::ms_PerViewAllocators[0].m_Offset;

  endFrame(1u);
  EXPECT_EQ(UniformManager::ms_PerViewAllocators[0].m_Offset, slot0ViewOffset);
  // Offsets count from the start of the whole buffer, so a reset slot 1 stands at 0x400000 and not
  // at 0.
  EXPECT_EQ(UniformManager::ms_PerViewAllocators[1].m_Offset, 0x400000u);
  const auto& usage = Statistics::memoryUsageTable;
  // Slot 1 is current by now, but the published figures are those of slot 0.
  EXPECT_EQ(usage.at(nameHash("UniformPerView")).usedInBytes, 256u + 64u);
  EXPECT_EQ(usage.at(nameHash("UniformPerView")).totalInBytes, 0x400000u);
  EXPECT_EQ(usage.at(nameHash("UniformPerInstance")).usedInBytes, 1024u);
  EXPECT_EQ(usage.at(nameHash("UniformPerFrame")).usedInBytes, 0u);
  EXPECT_EQ(usage.at(nameHash("UniformPerRenderPass")).totalInBytes, 0x100000u);
  // Offsets outlive the frame.
  EXPECT_EQ(UniformManager::ms_PerViewOffsets[nameHash("A")].size(), 2u);

  // Now slot 0 is current and loses its 320 bytes.
  endFrame(0u);
  EXPECT_EQ(UniformManager::ms_PerViewAllocators[0].m_Offset, 0u);
}

TEST_F(UniformManagerTest, MaterialBlocksComeFromTheBottomOfTheBuffer)
{
  std::vector<uint8_t> memory(UniformManager::kPerMaterialBufferSize);
  UniformManager::fillMaterialBlocks(memory.data());
  std::vector<Memory::MemoryBlock> taken;
  Memory::MemoryBlock block;
  // Drains the list until a call returns false. That last call is the one that logs the error
  // counted below.
  while (UniformManager::takePerMaterialBlock(block))
    taken.push_back(block);
  // 4096 blocks of 256 bytes fill 1 MiB, so the last one starts at 4095 * 256 = 0xFFF00.
  ASSERT_EQ(taken.size(), 4096u);
  EXPECT_EQ(taken.front().offset, 0u);
  EXPECT_EQ(taken[1].offset, 256u);
  EXPECT_EQ(taken.back().offset, 0xFFF00u);
  EXPECT_EQ(taken.back().cpuPointer, memory.data() + 0xFFF00u);
  EXPECT_EQ(m_Log.count("m_MemoryBlocks.empty()", Logging::kError), 1u);
  EXPECT_EQ(m_Log.count("ASSERT HIT: '!m_MemoryBlocks.empty()'", Logging::kError), 1u);

  // A returned block is the next one taken.
  UniformManager::returnPerMaterialBlock(taken[5]);
  // The list works last in, first out: the block from offset 1280 comes back at once.
  ASSERT_TRUE(UniformManager::takePerMaterialBlock(block));
  EXPECT_EQ(block.offset, taken[5].offset);

  // Without a mapping the offsets stay valid.
  UniformManager::fillMaterialBlocks(nullptr);
  ASSERT_TRUE(UniformManager::takePerMaterialBlock(block));
  EXPECT_EQ(block.cpuPointer, nullptr);
  EXPECT_EQ(block.offset, 0u);
  // Leaves blocks with null CPU pointers behind, so nothing in the static list refers to the local
  // vector once the test is over.
  UniformManager::fillMaterialBlocks(nullptr);
}

TEST_F(UniformManagerTest, HaltonTableHoldsRadicalInversesInBases2And3And4)
{
  UniformManager::fillHaltonSamples();
  struct Case
  {
    uint32_t index;
    glm::vec3 value;
  };
  // Index i holds the value for i + 1, so the table does not begin with zeros. Index 3 stands for
  // 4: binary 100 mirrors to 1/8, ternary 11 to 1/3 + 1/9 = 0.444, and 10 in base 4 to 1/16.
  const Case cases[] = {
      {0u, {0.5f, 0.33333334f, 0.25f}},
      {1u, {0.25f, 0.6666667f, 0.5f}},
      {2u, {0.75f, 0.11111112f, 0.75f}},
      {3u, {0.125f, 0.44444448f, 0.0625f}},
      {1023u, {0.00048828125f, 0.6438043f, 0.000244140625f}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.index);
    for (int k = 0; k < 3; ++k)
      EXPECT_FLOAT_EQ(UniformManager::ms_HaltonSamples[c.index][k], c.value[k]);
  }
}

TEST_F(UniformManagerTest, ConfigurationReloadAsksForHistoryResets)
{
  struct Case
  {
    bool particlesEnabled;
    bool particleReset;
  };
  // The general history reset is expected in both cases, the particle reset just when the particle
  // system is disabled.
  const Case cases[] = {{true, false}, {false, true}};
  for (const Case& c : cases)
  {
    // Cleared per case, so a flag found set must come from the callbacks that follow.
    UniformManager::ms_HistoryResetPending = false;
    UniformManager::ms_ParticleHistoryResetPending = false;
    UniformManager::ms_ParticleSystemEnabled = c.particlesEnabled;
    // Calls the registered callbacks directly, which stands in for a real reload of the
    // configuration.
    for (auto callback : System::ms_ConfigurationReloadedCallbacks)
      callback();
    EXPECT_TRUE(UniformManager::ms_HistoryResetPending);
    EXPECT_EQ(UniformManager::ms_ParticleHistoryResetPending, c.particleReset);
  }
  // SetUp does not touch these static flags, so the test puts them back itself.
  UniformManager::ms_ParticleSystemEnabled = false;
  UniformManager::ms_HistoryResetPending = false;
  UniformManager::ms_ParticleHistoryResetPending = false;
}
