/*
 * Moves uniform parameter values from the CPU to the GPU in two stages. updateCachedUniformBuffers
 * gathers the parameters of one frequency into a contiguous block per buffer, then the matching
 * populate method copies those blocks into mapped memory and records the offsets under the buffer
 * name, plus the view or render pass where one applies. The getters look these offsets up later.
 * Gathering must come before populating, because the copy takes whatever block was gathered last.
 */
#include "TesselRendererUniformManager.h"

#include "TesselRendererFoundationName.h"
#include "TesselRendererProfiler.h"

#include <cstring>

namespace Tessel::Renderer
{
namespace
{
constexpr uint32_t kUniformProfileColor = 0x3F7FBFu;

uint32_t currentSlot()
{
  return System::ms_FrameBufferIndex % System::ms_MultiBufferingBufferCount;
}

// Copies one gathered buffer into the mapped memory of its frequency; the offset, or
// kInvalidOffset when the region is exhausted (nothing is copied then).
uint32_t copyToGpuMemory(Memory::LinearAllocator& p_Allocator, uint8_t* p_MappedMemory,
                         const Internal::CachedUniformBuffer& p_Buffer)
{
  const uint32_t offset = p_Allocator.allocate(p_Buffer.dataSize, UniformManager::kUniformAlignment);
  // Translates the allocator's failure value into the manager's own, so the recorded offsets use a
  // single marker.
  if (offset == Memory::LinearAllocator::kInvalidOffset)
    return UniformManager::kInvalidOffset;
  // The range stays reserved and its offset is returned even when there is nothing to copy from or
  // to.
  if (p_MappedMemory != nullptr && p_Buffer.data != nullptr && p_Buffer.dataSize != 0u)
    memcpy(p_MappedMemory + offset, p_Buffer.data, p_Buffer.dataSize);
  return offset;
}
} // namespace

void UniformManager::updateCachedUniformBuffers(uint8_t p_Frequency)
{
  TESSELR_PROFILE_SCOPE("UniformManager", "updateCachedUniformBuffers", kUniformProfileColor);
  for (auto& [name, buffer] : ms_CachedUniformBuffers)
  {
    if (buffer.frequency != p_Frequency)
      continue;
    // Each call takes a new block, so pointers obtained earlier through getCachedUniformBufferData
    // do not see the new values. On failure the buffer keeps a null pointer, which the copy to the
    // GPU checks for.
    uint8_t* data = static_cast<uint8_t*>(Memory::frameAllocate(buffer.dataSize, 4u));
    buffer.data = data;
    if (data == nullptr)
      continue;
    // Packs the parameters back to back in reference order, without padding. Sizes of 64, 16 and 4
    // bytes land at 0, 64 and 80, so dataSize must be at least 84.
    for (uint32_t i = 0u; i < buffer.dataReferencesCount; ++i)
    {
      const uint32_t reference = buffer.dataReferences[i];
      memcpy(data, ms_UniformParameterData + getUniformDataOffset(reference), getUniformDataSize(reference));
      data += getUniformDataSize(reference);
    }
  }
}

void UniformManager::populateGpuMemoryPerFrame()
{
  TESSELR_PROFILE_SCOPE("UniformManager", "populateGpuMemoryPerFrame", kUniformProfileColor);
  Memory::LinearAllocator& allocator = ms_PerFrameAllocators[currentSlot()];
  for (const auto& ub : ms_CachedUniformBuffers)
  {
    if (ub.second.frequency != UniformFrequency::kPerFrame)
      continue;
    TESSELR_ASSERT(ub.second.dataSize <= ms_MaxPerFrameUniformBufferSizeInBytes);
    // Also records the invalid offset when the region is exhausted, replacing the previous one, so
    // a stale offset is not reused.
    ms_PerFrameOffsets[ub.first] = copyToGpuMemory(allocator, ms_GpuPerFrameMemory, ub.second);
  }
}

// There is one gathered block per buffer, shared by all views. To give views 0 and 1 different
// values, the parameters have to be gathered again between the two calls; each call then records
// its own offset.
void UniformManager::populateGpuMemoryPerView(uint16_t p_ViewIndex)
{
  TESSELR_PROFILE_SCOPE("UniformManager", "populateGpuMemoryPerView", kUniformProfileColor);
  Memory::LinearAllocator& allocator = ms_PerViewAllocators[currentSlot()];
  for (const auto& ub : ms_CachedUniformBuffers)
  {
    if (ub.second.frequency != UniformFrequency::kPerView)
      continue;
    TESSELR_ASSERT(ub.second.dataSize <= ms_MaxPerViewUniformBufferSizeInBytes);
    ms_PerViewOffsets[ub.first][p_ViewIndex] = copyToGpuMemory(allocator, ms_GpuPerViewMemory, ub.second);
  }
}

void UniformManager::populateGpuMemoryPerRenderPass(const uint32_t* p_RenderPassKey)
{
  TESSELR_PROFILE_SCOPE("UniformManager", "populateGpuMemoryPerRenderPass", kUniformProfileColor);
  Memory::LinearAllocator& allocator = ms_PerRenderPassAllocators[currentSlot()];
  for (const auto& ub : ms_CachedUniformBuffers)
  {
    if (ub.second.frequency != UniformFrequency::kPerRenderPass)
      continue;
    TESSELR_ASSERT(ub.second.dataSize <= UniformManager::ms_MaxPerRenderPassUniformBufferSizeInBytes);
    // The key is read through the pointer for each matching buffer, so it must not be null. It is
    // a name hash, which the getter below turns back into text for its warning.
    ms_PerRenderPassOffsets[ub.first][*p_RenderPassKey] = copyToGpuMemory(allocator, ms_GpuPerRenderPassMemory, ub.second);
  }
}

// An unknown name gives null and size 0. A known buffer can also have a null pointer with a
// nonzero size, if it was not gathered or its allocation failed, so callers should test the
// pointer.
UniformManager::CachedUniformBufferData UniformManager::getCachedUniformBufferData(uint32_t p_NameHash)
{
  const auto it = ms_CachedUniformBuffers.find(p_NameHash);
  if (it == ms_CachedUniformBuffers.end())
    return {nullptr, 0u};
  return {it->second.data, it->second.dataSize};
}

// Looks up without inserting. The invalid offset can mean either that the buffer was never
// populated or that its region was exhausted.
uint32_t UniformManager::getPerFrameOffset(uint32_t p_BufferName)
{
  const auto it = ms_PerFrameOffsets.find(p_BufferName);
  return it != ms_PerFrameOffsets.end() ? it->second : kInvalidOffset;
}

// A key never filled still reads 0 for the caller, but no longer silently: offset 0 is another
// buffer's data.
uint32_t UniformManager::getPerViewOffset(uint32_t p_BufferName, uint16_t p_ViewIndex)
{
  auto& offsets = ms_PerViewOffsets[p_BufferName];
  // The lookup inserts missing keys, so the warning appears once per key and the method must not
  // run alongside other users of the map. A buffer whose region was exhausted has a key already,
  // so it returns the invalid offset without a warning.
  const auto [it, inserted] = offsets.try_emplace(p_ViewIndex, 0u);
  if (inserted)
    Logging::logMessage(Logging::kWarning, "Uniform buffer '%s' was never populated for view %u!",
                        Foundation::Name(p_BufferName).c_str(), uint32_t(p_ViewIndex));
  return it->second;
}

uint32_t UniformManager::getPerRenderPassOffset(uint32_t p_BufferName, uint32_t p_RenderPassKey)
{
  auto& offsets = ms_PerRenderPassOffsets[p_BufferName];
  // As for views, a missing key is stored with 0 until populateGpuMemoryPerRenderPass overwrites
  // it.
  const auto [it, inserted] = offsets.try_emplace(p_RenderPassKey, 0u);
  if (inserted)
    Logging::logMessage(Logging::kWarning, "Uniform buffer '%s' was never populated for render pass '%s'!",
                        Foundation::Name(p_BufferName).c_str(), Foundation::Name(p_RenderPassKey).c_str());
  return it->second;
}
} // namespace Tessel::Renderer
