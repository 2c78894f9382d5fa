#pragma once
// Image barriers gathered into one vkCmdPipelineBarrier. Layout transitions that no command
// separates wait for the same earlier work, so one call with several image barriers and the union
// of their stages orders everything the separate calls did; the device synchronises once instead
// of once per image.

#include <vulkan/vulkan.h>

#include <array>
#include <cstdint>

namespace Tessel::Renderer
{
class ImageBarrierBatch
{
public:
  // The most image barriers one call carries; a full batch is recorded before the next is added.
  static constexpr uint32_t kCapacity = 16u;

  // Adds p_Barrier with the stages on either side of it. A barrier on memory the batch already
  // transitions (the same image, aspect, levels and layers overlapping) is a second transition
  // that must follow the first: the batch is recorded into p_CommandBuffer before it is added.
  void add(VkCommandBuffer p_CommandBuffer, const VkImageMemoryBarrier& p_Barrier, VkPipelineStageFlags p_SourceStages,
           VkPipelineStageFlags p_TargetStages)
  {
    if (m_Count == kCapacity || overlaps(p_Barrier))
      record(p_CommandBuffer);
    m_Barriers[m_Count++] = p_Barrier;
    m_SourceStages |= p_SourceStages;
    m_TargetStages |= p_TargetStages;
  }

  // Records what was gathered as one vkCmdPipelineBarrier (dependency flags 0, no memory or
  // buffer barriers) and empties the batch; nothing is recorded when it is empty or the command
  // buffer is null.
  void record(VkCommandBuffer p_CommandBuffer)
  {
    if (m_Count != 0u && p_CommandBuffer != VK_NULL_HANDLE)
      vkCmdPipelineBarrier(p_CommandBuffer, m_SourceStages, m_TargetStages, 0u, 0u, nullptr, 0u, nullptr, m_Count, m_Barriers.data());
    m_Count = 0u;
    m_SourceStages = 0u;
    m_TargetStages = 0u;
  }

  bool empty() const { return m_Count == 0u; }
  uint32_t size() const { return m_Count; }

private:
  // VK_REMAINING_MIP_LEVELS and VK_REMAINING_ARRAY_LAYERS reach to the end of the image.
  static bool rangesOverlap(uint32_t p_BaseA, uint32_t p_CountA, uint32_t p_BaseB, uint32_t p_CountB)
  {
    const uint64_t endA = p_CountA == VK_REMAINING_MIP_LEVELS ? UINT64_MAX : uint64_t(p_BaseA) + p_CountA;
    const uint64_t endB = p_CountB == VK_REMAINING_MIP_LEVELS ? UINT64_MAX : uint64_t(p_BaseB) + p_CountB;
    return uint64_t(p_BaseA) < endB && uint64_t(p_BaseB) < endA;
  }

  bool overlaps(const VkImageMemoryBarrier& p_Barrier) const
  {
    const VkImageSubresourceRange& range = p_Barrier.subresourceRange;
    for (uint32_t i = 0u; i < m_Count; ++i)
    {
      const VkImageSubresourceRange& held = m_Barriers[i].subresourceRange;
      if (m_Barriers[i].image == p_Barrier.image && (held.aspectMask & range.aspectMask) != 0u &&
          rangesOverlap(held.baseMipLevel, held.levelCount, range.baseMipLevel, range.levelCount) &&
          rangesOverlap(held.baseArrayLayer, held.layerCount, range.baseArrayLayer, range.layerCount))
        return true;
    }
    return false;
  }

  std::array<VkImageMemoryBarrier, kCapacity> m_Barriers = {};
  uint32_t m_Count = 0u;
  VkPipelineStageFlags m_SourceStages = 0u;
  VkPipelineStageFlags m_TargetStages = 0u;
};
} // namespace Tessel::Renderer
