// The irradiance grid's upload on lavapipe with validation: what the recorded copy leaves in the
// device-local grid buffer, read back through a host-visible buffer, against the staging bytes.

#include "TesselRendererCommandBufferManagerVulkan.h"
#include "TesselRendererIrradianceGridManager.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererSystemVulkan.h"
#include "support/TesselRendererGpuReadback.h"
#include "support/TesselRendererSystemVulkanFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace Tessel::Renderer;
namespace Grid = Tessel::Renderer::IrradianceGridManager;
namespace GridState = Tessel::Renderer::IrradianceGridManager::Internal;
using Resources::Buffer;
using Resources::IrradianceProbe;
using Resources::Ref;
using Resources::RefList;

namespace
{
// Runs the grid manager on a started Vulkan system. The test picks the frame number itself through
// runFrame(), then compares the staging memory with the bytes that readBackGrid() fetches from the
// device.
class IrradianceGridGpuTest : public Testing::StartedSystemVulkanFixture
{
protected:
  IrradianceGridGpuTest() : StartedSystemVulkanFixture("irradiance-grid-gpu") {}

  // The resource types come first because Grid::init() creates buffers from them. The grid's state
  // is global, so it is shut down before the resolution and extents are set for this test.
  void setUpOnSystem() override
  {
    // Five buffers are the most the test below holds at once: two grid buffers, two staging
    // buffers and the read-back buffer.
    Buffer::initializeResourceType(8u, Resources::ResourceType::kBuffer);
    IrradianceProbe::initializeResourceType(16u, Resources::ResourceType::kIrradianceProbe);
    m_SavedFrameCounter = System::ms_FrameCounter;
    Grid::shutdown();
    GridState::g_GridResolution = glm::uvec3(4u, 2u, 4u);
    GridState::g_GridHalfExtents = glm::vec3(400.0f, 200.0f, 400.0f);
    Grid::init();
  }

  // The refs are gathered from the globals before Grid::shutdown(), and the GPU is idle before
  // their buffers are destroyed. The saved frame counter goes back last, since it is shared by the
  // whole renderer.
  void tearDownOnSystem() override
  {
    SystemVulkan::waitForAllFrames();
    RefList buffers;
    // m_ReadBack stays invalid in a test that reads nothing back, and a buffer without internal
    // resources has nothing to destroy.
    for (const Ref buffer : {GridState::g_GridBuffer, GridState::g_StagingBuffer, m_ReadBack})
      if (buffer.isValid() && Buffer::areInternalResourcesCreated(buffer))
        buffers.push_back(buffer);
    Buffer::destroyInternalResources(buffers);
    for (const Ref buffer : buffers)
      Buffer::destroyResource(buffer);
    for (uint32_t frame = 0u; frame < 3u; ++frame)
      Vulkan::processDeferredDeletions();
    Grid::shutdown();
    System::ms_FrameCounter = m_SavedFrameCounter;
  }

  // One frame's recording around the grid's update, submitted and waited for.
  void runFrame(uint32_t p_FrameCounter)
  {
    System::ms_FrameCounter = p_FrameCounter;
    const uint16_t entry = CommandBufferManagerVulkan::allocatePrimaryCommandBuffer(DeviceQueueHint::kGraphicsAndCompute);
    // An ASSERT_ macro needs a function returning void, and a failure leaves only this helper, not
    // the calling test.
    ASSERT_NE(entry, CommandBufferManagerVulkan::kInvalidEntry);
    CommandBufferManagerVulkan::beginPrimaryCommandBuffer(entry);
    const uint16_t previous = System::ms_CurrentPrimaryCommandBufferIndex;
    // updateBuffer() takes no command buffer; it records into the current primary one. This entry
    // is therefore made current for the call, and the previous index is put back before the
    // recording ends.
    System::ms_CurrentPrimaryCommandBufferIndex = entry;
    Grid::updateBuffer();
    System::ms_CurrentPrimaryCommandBufferIndex = previous;
    CommandBufferManagerVulkan::endPrimaryCommandBuffer(entry);
    EXPECT_TRUE(CommandBufferManagerVulkan::submitAndWait(entry, DeviceQueueHint::kGraphicsAndCompute));
    CommandBufferManagerVulkan::releaseCommandBuffer(entry);
  }

  // The grid buffer's bytes, copied on the GPU into a host-visible buffer.
  std::vector<uint8_t> readBackGrid()
  {
    // Made at the first call and reused by later ones; tearDownOnSystem() destroys it.
    if (!m_ReadBack.isValid())
    {
      m_ReadBack = Buffer::createResource(Foundation::Name("IrradianceGridReadBack"));
      SOA_RES(Buffer, descBufferType, m_ReadBack) = Resources::BufferType::kStorage;
      SOA_RES(Buffer, descMemoryPoolType, m_ReadBack) = uint8_t(Memory::GpuMemoryUsage::kReadBackBuffers);
      SOA_RES(Buffer, descMemoryPoolTag, m_ReadBack) = uint8_t(Memory::GpuMemoryLifetime::kDynamic);
      SOA_RES(Buffer, descSizeInBytes, m_ReadBack) = Grid::kGridBufferSizeInBytes;
      RefList refs(1u, m_ReadBack);
      Buffer::createInternalResources(refs);
    }
    const uint16_t entry = CommandBufferManagerVulkan::allocatePrimaryCommandBuffer(DeviceQueueHint::kGraphicsAndCompute);
    if (entry == CommandBufferManagerVulkan::kInvalidEntry)
      return {};
    CommandBufferManagerVulkan::beginPrimaryCommandBuffer(entry);
    CommandBufferManagerVulkan::copyBuffer(entry, GridState::g_GridBuffer, m_ReadBack);
    // Waiting for the submission does not by itself make the copy's writes visible to the host;
    // the barrier has to be recorded after the copy and before the recording ends.
    Testing::recordHostReadBarrier(CommandBufferManagerVulkan::getCommandBuffer(entry));
    CommandBufferManagerVulkan::endPrimaryCommandBuffer(entry);
    const bool done = CommandBufferManagerVulkan::submitAndWait(entry, DeviceQueueHint::kGraphicsAndCompute);
    CommandBufferManagerVulkan::releaseCommandBuffer(entry);
    const auto* memory = static_cast<const uint8_t*>(Buffer::getMappedMemory(m_ReadBack));
    if (!done || memory == nullptr)
      return {};
    // The bytes are copied out, so an earlier result stays intact when the next read-back
    // overwrites the mapped memory. A failure gives an empty vector, which the callers notice by
    // size or comparison.
    return std::vector<uint8_t>(memory, memory + Grid::kGridBufferSizeInBytes);
  }

  // Returns a snapshot, so the staging memory can be compared across frames; it is empty when the
  // buffer is not mapped.
  static std::vector<uint8_t> stagingBytes()
  {
    const auto* memory = static_cast<const uint8_t*>(Buffer::getMappedMemory(GridState::g_StagingBuffer));
    return memory != nullptr ? std::vector<uint8_t>(memory, memory + Grid::kGridBufferSizeInBytes) : std::vector<uint8_t>();
  }

  // Changes the probe's values only; the caller has to request the upload.
  static void setIrradiance(Ref p_Probe, float p_Value)
  {
    for (float& value : SOA_RES(IrradianceProbe, descIrradianceSH, p_Probe).values)
      value = p_Value;
  }

  Ref m_ReadBack;
  uint32_t m_SavedFrameCounter = 0u;
};
} // namespace

TEST_F(IrradianceGridGpuTest, UploadedBufferMatchesTheStagingBytesAndWaitsForTheCopyInFlight)
{
  ASSERT_TRUE(GridState::g_GridBuffer.isValid());
  ASSERT_TRUE(GridState::g_StagingBuffer.isValid());
  // 64 * 64 * 64 records of 48 bytes: the buffer is sized for the largest grid, not for the 4 x 2
  // x 4 cells used here.
  EXPECT_EQ(SOA_RES(Buffer, descSizeInBytes, GridState::g_GridBuffer), 12582912u);
  EXPECT_EQ(SOA_RES(Buffer, descMemoryPoolType, GridState::g_GridBuffer), 2u);
  EXPECT_EQ(SOA_RES(Buffer, descMemoryPoolType, GridState::g_StagingBuffer), 3u);
  EXPECT_FALSE(GridState::g_BufferUpdateRequested) << "nothing is uploaded before the first change";

  Grid::placeProbe(1u, false);
  // Cell (3, 1, 2) has index 3 + 4 * (1 + 2 * 2) = 23.
  Grid::placeProbe(GridState::encodeCellIndex({3u, 1u, 2u}), false);
  setIrradiance(GridState::g_ProbeRefs[0], 0.75f);
  setIrradiance(GridState::g_ProbeRefs[1], 2.0f);
  GridState::g_ProbeOffsets[1] = glm::vec3(50.0f, -25.0f, 0.0f);
  const Ref blend = IrradianceProbe::createResource(Foundation::Name("GpuTestBlendProbe"));
  // The bounding sphere is written by hand because no frame preparation runs here to derive it.
  SOA_RES(IrradianceProbe, boundingSphere, blend) = glm::vec4(0.0f, 0.0f, 0.0f, 150.0f);
  setIrradiance(blend, 0.5f);
  // Placing probes and writing their values raise no request, so the test raises it itself.
  GridState::g_BufferUpdateRequested = true;

  runFrame(100u);
  EXPECT_FALSE(GridState::g_BufferUpdateRequested);
  // The update gathers the probes that are not grid probes; the two placed ones must not appear in
  // the list.
  ASSERT_EQ(GridState::g_BlendProbeRefs.size(), 1u);
  EXPECT_EQ(GridState::g_BlendProbeRefs[0], blend);
  const std::vector<uint8_t> staged = stagingBytes();
  ASSERT_EQ(staged.size(), size_t(Grid::kGridBufferSizeInBytes));
  std::vector<uint8_t> expected(Grid::kGridBufferSizeInBytes);
  // Nothing has changed since the update, so filling a second block from the same state must give
  // the same bytes.
  Grid::fillStagingBuffer(expected.data());
  EXPECT_TRUE(staged == expected) << "the staging buffer holds the grid's records";
  const std::vector<uint8_t> device = readBackGrid();
  ASSERT_EQ(device.size(), staged.size());
  EXPECT_TRUE(device == staged) << "the grid buffer holds what was staged";
  uint32_t offsetWord = 0u;
  // The offset word sits 28 bytes into the record. Probe 0 has no offset, which is stored as 0x80
  // in each of the three axis bytes.
  std::memcpy(&offsetWord, device.data() + 1u * Grid::kCellRecordSizeInBytes + 28u, sizeof(offsetWord));
  EXPECT_EQ(offsetWord, 0x00808080u) << "cell (1, 0, 0) at its Morton record";

  // The next frame's request must not rewrite the staging memory the previous copy may still
  // read; the frame after that uploads.
  setIrradiance(GridState::g_ProbeRefs[0], 4.0f);
  GridState::g_BufferUpdateRequested = true;
  runFrame(101u);
  EXPECT_TRUE(GridState::g_BufferUpdateRequested);
  EXPECT_TRUE(stagingBytes() == staged);
  // Frame 102 is two frames after the upload of frame 100, and the request held back in frame 101
  // is served without being raised again.
  runFrame(102u);
  EXPECT_FALSE(GridState::g_BufferUpdateRequested);
  const std::vector<uint8_t> later = readBackGrid();
  // Probe 0 went from 0.75 to 4.0 in between, so an unchanged buffer would mean that the second
  // copy did not arrive.
  EXPECT_FALSE(later == device);
  EXPECT_TRUE(later == stagingBytes());

  // A second set-up finds both buffers made: each is reported in its own words, and two more are
  // made; the first two stay alive until given back here.
  const Ref firstGrid = GridState::g_GridBuffer;
  const Ref firstStaging = GridState::g_StagingBuffer;
  // Cleared so that the counts below cover only the second Grid::init().
  m_Log.clear();
  Grid::init();
  EXPECT_EQ(m_Log.count("ASSERT HIT: 'false == buffer.isValid()'", Logging::kError), 1u);
  EXPECT_EQ(m_Log.count("ASSERT HIT: 'false == stagingBuffer.isValid()'", Logging::kError), 1u);
  EXPECT_TRUE(Buffer::isAlive(GridState::g_GridBuffer) && !(GridState::g_GridBuffer == firstGrid));
  EXPECT_TRUE(Buffer::isAlive(GridState::g_StagingBuffer) && !(GridState::g_StagingBuffer == firstStaging));
  EXPECT_TRUE(Buffer::isAlive(firstGrid) && Buffer::isAlive(firstStaging));
  SystemVulkan::waitForAllFrames();
  // The globals now name the new pair, which tearDownOnSystem() destroys; the first pair is
  // reachable only through these two refs.
  RefList first = {firstGrid, firstStaging};
  Buffer::destroyInternalResources(first);
  for (const Ref buffer : first)
    Buffer::destroyResource(buffer);
}
