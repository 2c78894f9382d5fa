#include "TesselRendererIrradianceGridManager.h"

#include "TesselRendererCommandBufferManagerVulkan.h"
#include "TesselRendererFrameParameters.h"
#include "TesselRendererLogging.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererRenderingIBL.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererVulkanState.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Tessel::Renderer::IrradianceGridManager
{
using namespace Internal;

namespace
{
// Frames the GPU may still be running; a copy recorded this many frames ago has finished,
// since the frame waits for the fence of its buffering index before it records.
constexpr uint32_t kFramesInFlight = 2u;
constexpr uint32_t kCenteredOffsetWord = 128u | (128u << 8u) | (128u << 16u);

void storeRecord(uint8_t* p_Destination, uint32_t p_CellIndex, const uint8_t* p_Record)
{
  const uint32_t morton = computeMortonIndex(decodeCellIndex(p_CellIndex));
  // Cells beyond the largest grid have no record; nothing is written outside the buffer.
  if (morton >= kMaxCellCount)
    return;
  std::memcpy(p_Destination + size_t(morton) * kCellRecordSizeInBytes, p_Record, kCellRecordSizeInBytes);
}

// The blend of every free-standing probe whose bounding sphere reaches the cell's box; false
// when none of positive weight does.
bool blendProbes(const glm::vec3& p_Center, float* p_Irradiance)
{
  float sums[kIrradianceSHFloatCount] = {};
  float totalWeight = 0.0f;
  for (const Resources::Ref probe : g_BlendProbeRefs)
  {
    const glm::vec4 sphere = SOA_RES(Resources::IrradianceProbe, boundingSphere, probe);
    const glm::vec3 distance = glm::max(glm::abs(p_Center - glm::vec3(sphere)) - g_CellHalfSize, glm::vec3(0.0f));
    if (glm::dot(distance, distance) > sphere.w * sphere.w)
      continue;
    const float weight = SOA_RES(Resources::IrradianceProbe, descBlendWeight, probe);
    if (!(weight > 0.0f))
      continue;
    const Resources::IrradianceSH& irradiance = SOA_RES(Resources::IrradianceProbe, descIrradianceSH, probe);
    for (uint32_t i = 0u; i < kIrradianceSHFloatCount; ++i)
      sums[i] += weight * irradiance.values[i];
    totalWeight += weight;
  }
  if (!(totalWeight > 0.0f))
    return false;
  const float inverse = 1.0f / totalWeight;
  for (uint32_t i = 0u; i < kIrradianceSHFloatCount; ++i)
    p_Irradiance[i] = sums[i] * inverse;
  return true;
}
} // namespace

void packCellIrradiance(const float* p_Irradiance, uint8_t* p_Record)
{
  Rendering::IBL::SHCoefficients coefficients = {};
  std::memcpy(coefficients.values, p_Irradiance, kIrradianceSHFloatCount * sizeof(float));
  coefficients.values[kIrradianceSHFloatCount] = 0.0f;
  Rendering::IBL::packIrradianceSH(coefficients, p_Record);
}

uint32_t packCellOffset(const glm::vec3& p_Offset, const glm::vec3& p_CellHalfSize)
{
  uint32_t word = 0u;
  for (int axis = 0; axis < 3; ++axis)
  {
    // A flat cell has only its centre.
    const float ratio = p_CellHalfSize[axis] != 0.0f ? p_Offset[axis] / p_CellHalfSize[axis] : 0.0f;
    float unit = ratio * 0.5f + 0.5f;
    unit = std::isnan(unit) ? 0.5f : std::clamp(unit, 0.0f, 1.0f);
    word |= uint32_t(std::round(unit * 255.0f)) << (8u * uint32_t(axis));
  }
  return word;
}

void fillStagingBuffer(uint8_t* p_Destination)
{
  uint8_t* destination = p_Destination;
  if (destination == nullptr)
  {
    destination = static_cast<uint8_t*>(SOA_RES(Resources::Buffer, vulkanGpuMemoryAllocationInfo, g_StagingBuffer).mappedData);
    TESSELR_ASSERT(destination != nullptr &&
                   "SOA(vulkanGpuMemoryAllocationInfo, p_BufferRef).mappedMemory != nullptr && \"Memory is not mappable\"");
    if (destination == nullptr)
      return;
    TESSELR_ASSERT(SOA_RES(Resources::Buffer, descSizeInBytes, g_StagingBuffer) >= kGridBufferSizeInBytes);
    if (SOA_RES(Resources::Buffer, descSizeInBytes, g_StagingBuffer) < kGridBufferSizeInBytes)
      return;
  }
  std::memset(destination, 0, kGridBufferSizeInBytes);

  uint8_t record[kCellRecordSizeInBytes];
  for (uint32_t k = 0u; k < uint32_t(g_ProbeRefs.size()); ++k)
  {
    const uint32_t cellIndex = g_ProbeCellIndices[k];
    // A probe outside the grid (a cell index a file or a pick gave) has no record.
    if (!isCellIndexValid(cellIndex))
      continue;
    std::memset(record, 0, sizeof(record));
    packCellIrradiance(SOA_RES(Resources::IrradianceProbe, descIrradianceSH, g_ProbeRefs[k]).values, record);
    const uint32_t offsetWord = packCellOffset(g_ProbeOffsets[k], g_CellHalfSize);
    std::memcpy(record + 28u, &offsetWord, sizeof(offsetWord));
    storeRecord(destination, cellIndex, record);
  }

  if (g_CellCount == 0u || g_GridResolution.x > kMaxResolution || g_GridResolution.y > kMaxResolution ||
      g_GridResolution.z > kMaxResolution)
    return;
  float irradiance[kIrradianceSHFloatCount];
  for (uint32_t z = 0u; z < g_GridResolution.z; ++z)
  {
    for (uint32_t y = 0u; y < g_GridResolution.y; ++y)
    {
      for (uint32_t x = 0u; x < g_GridResolution.x; ++x)
      {
        uint8_t* const cellRecord = destination + size_t(computeMortonIndex(glm::uvec3(x, y, z))) * kCellRecordSizeInBytes;
        uint32_t offsetWord = 0u;
        std::memcpy(&offsetWord, cellRecord + 28u, sizeof(offsetWord));
        if (offsetWord != 0u)
          continue;
        if (g_BlendProbeRefs.empty())
          continue;
        if (!blendProbes(computeCellCenter(encodeCellIndex(glm::uvec3(x, y, z))), irradiance))
          continue;
        std::memset(record, 0, sizeof(record));
        packCellIrradiance(irradiance, record);
        std::memcpy(record + 28u, &kCenteredOffsetWord, sizeof(kCenteredOffsetWord));
        std::memcpy(cellRecord, record, kCellRecordSizeInBytes);
      }
    }
  }
}

namespace
{
// Steps 3 to 6 of the update: fill, copy and barrier when an upload is due and allowed.
void uploadWhenRequested()
{
  if (!g_BufferUpdateRequested)
    return;
  if (!g_GridBuffer.isValid() || !g_StagingBuffer.isValid())
    return;
  // The previous copy out of the one staging buffer may still run on the GPU: the request
  // waits for a later frame rather than rewriting memory the copy reads.
  if (g_CopyRecorded && System::ms_FrameCounter - g_LastCopyFrame < kFramesInFlight)
    return;
  const uint16_t commandBuffer = System::ms_CurrentPrimaryCommandBufferIndex;
  if (CommandBufferManagerVulkan::getCommandBuffer(commandBuffer) == VK_NULL_HANDLE)
    return;

  fillStagingBuffer();
  CommandBufferManagerVulkan::copyBuffer(commandBuffer, g_StagingBuffer, g_GridBuffer);
  // The lighting passes later in the frame read what the copy wrote.
  CommandBufferManagerVulkan::transferToShaderReadBarrier(commandBuffer, g_GridBuffer);
  g_LastCopyFrame = System::ms_FrameCounter;
  g_CopyRecorded = true;
  g_BufferUpdateRequested = false;
}
} // namespace

void updateBuffer()
{
  TESSELR_PROFILE_SCOPE("Renderer", "Irradiance Grid: Update Buffer", 0x80ff00ff);
  static const Foundation::Name kTimingName("Irradiance Grid: Update Buffer");
  Statistics::ScopedCpuTiming timing(kTimingName);

  g_BlendProbeRefs.clear();
  for (const Resources::Ref probe : Resources::IrradianceProbe::ms_ActiveRefs)
  {
    if ((SOA_RES(Resources::IrradianceProbe, descFlags, probe) & Resources::kIrradianceProbeFlagGridProbe) == 0u)
      g_BlendProbeRefs.push_back(probe);
  }
  uploadWhenRequested();

  // The grid's placement for the per-frame uniforms. Until the first upload the grid buffer
  // holds no defined records, so the shaders see no grid (resolution 0) and light by the sun.
  g_FrameUniformInputs.irradianceGridWorldPosition = g_GridWorldPosition;
  g_FrameUniformInputs.irradianceGridHalfExtents = g_GridHalfExtents;
  g_FrameUniformInputs.irradianceGridResolution = g_CopyRecorded ? g_GridResolution : glm::uvec3(0u);
}
} // namespace Tessel::Renderer::IrradianceGridManager
