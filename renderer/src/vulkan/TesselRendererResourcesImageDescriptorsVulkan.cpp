#include "TesselRendererDebuggingVulkan.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererVulkanState.h"

#include <vector>

namespace Tessel::Renderer::Resources
{
namespace
{
Foundation::Vector<PendingImageDescriptorWrite>& pendingWrites(uint32_t p_Set)
{
  return Image::ms_PendingGlobalImageDescriptorWrites[p_Set];
}

uint32_t currentParity()
{
  return System::ms_CurrentBufferingIndex & 1u;
}

VkImageView defaultImageView()
{
  const auto it = Image::ms_NameResourceMap.find(Foundation::Name(Image::kDefaultImageName).m_Hash);
  if (it == Image::ms_NameResourceMap.end() || !it->second.isValid())
    return VK_NULL_HANDLE;
  return SOA_RES(Image, vkImageView, it->second);
}
} // namespace

void Image::createGlobalImageDescriptorSets()
{
  VkDescriptorSetLayoutBinding binding = {};
  binding.binding = 0u;
  binding.descriptorType = VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE;
  binding.descriptorCount = System::ms_VulkanGlobalImageDescriptorSetSize;
  binding.stageFlags = VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT | VK_SHADER_STAGE_COMPUTE_BIT;
  VkDescriptorSetLayoutCreateInfo layoutInfo = {};
  layoutInfo.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO;
  layoutInfo.bindingCount = 1u;
  layoutInfo.pBindings = &binding;
  VkDescriptorSetLayout& layout = System::ms_VulkanGlobalImageDescriptorSetLayout;
  if (!TESSELR_VK_CHECK(vkCreateDescriptorSetLayout(Vulkan::device, &layoutInfo, Vulkan::allocationCallbacks, &layout)))
  {
    layout = VK_NULL_HANDLE;
    return;
  }
  DebuggingVulkan::countObjectCreated("(Vulkan) DescriptorSetLayout");
  DebuggingVulkan::setObjectName(DebuggingVulkan::handleValue(layout), Foundation::Name("Global Image Descriptor Set Layout"));
  for (uint32_t set = 0u; set < 2u; ++set)
  {
    VkDescriptorSetAllocateInfo allocateInfo = {};
    allocateInfo.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO;
    allocateInfo.descriptorPool = System::ms_VulkanDescriptorPool;
    allocateInfo.descriptorSetCount = 1u;
    allocateInfo.pSetLayouts = &layout;
    if (!TESSELR_VK_CHECK(vkAllocateDescriptorSets(Vulkan::device, &allocateInfo, &ms_VulkanGlobalImageDescriptorSets[set])))
    {
      ms_VulkanGlobalImageDescriptorSets[set] = VK_NULL_HANDLE;
      continue;
    }
    DebuggingVulkan::countObjectCreated("(Vulkan) DescriptorSet");
    DebuggingVulkan::setObjectName(DebuggingVulkan::handleValue(ms_VulkanGlobalImageDescriptorSets[set]),
                                   Foundation::Name("Global Image Descriptor Set"));
  }
  System::ms_VulkanGlobalImageDescriptorSet = ms_VulkanGlobalImageDescriptorSets[0];
  ms_GlobalImageDescriptorSetsFilled = false;
}

void Image::destroyGlobalImageDescriptorSets()
{
  for (VkDescriptorSet& set : ms_VulkanGlobalImageDescriptorSets)
  {
    if (set != VK_NULL_HANDLE && Vulkan::device != VK_NULL_HANDLE)
    {
      TESSELR_VK_CHECK(vkFreeDescriptorSets(Vulkan::device, System::ms_VulkanDescriptorPool, 1u, &set));
      DebuggingVulkan::countObjectDestroyed("(Vulkan) DescriptorSet");
    }
    set = VK_NULL_HANDLE;
  }
  VkDescriptorSetLayout& layout = System::ms_VulkanGlobalImageDescriptorSetLayout;
  if (layout != VK_NULL_HANDLE && Vulkan::device != VK_NULL_HANDLE)
  {
    vkDestroyDescriptorSetLayout(Vulkan::device, layout, Vulkan::allocationCallbacks);
    DebuggingVulkan::countObjectDestroyed("(Vulkan) DescriptorSetLayout");
  }
  layout = VK_NULL_HANDLE;
  System::ms_VulkanGlobalImageDescriptorSet = VK_NULL_HANDLE;
  for (Foundation::Vector<PendingImageDescriptorWrite>& writes : ms_PendingGlobalImageDescriptorWrites)
    writes.clear();
  ms_GlobalImageDescriptorSetsFilled = false;
}

void Image::updateGlobalImageDescriptor(Ref p_ImageRef)
{
  for (uint32_t set = 0u; set < 2u; ++set)
  {
    Foundation::Vector<PendingImageDescriptorWrite>& writes = pendingWrites(set);
    for (size_t i = 0u; i < writes.size(); ++i)
    {
      if (writes[i].write.dstArrayElement == p_ImageRef.d.id)
      {
        writes[i] = writes.back();
        writes.pop_back();
        break;
      }
    }
  }
  VkImageView view = SOA(vkImageView, p_ImageRef);
  if (view == VK_NULL_HANDLE)
    view = defaultImageView();
  if (view == VK_NULL_HANDLE)
    return;
  TESSELR_ASSERT(p_ImageRef.d.id < System::ms_VulkanGlobalImageDescriptorSetSize);
  // A slot outside the array must not be written.
  if (p_ImageRef.d.id >= System::ms_VulkanGlobalImageDescriptorSetSize)
    return;
  for (uint32_t set = 0u; set < 2u; ++set)
  {
    PendingImageDescriptorWrite record = {};
    record.imageInfo = {VK_NULL_HANDLE, view, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
    record.write.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
    record.write.dstSet = ms_VulkanGlobalImageDescriptorSets[set];
    record.write.dstBinding = 0u;
    record.write.dstArrayElement = p_ImageRef.d.id;
    record.write.descriptorCount = 1u;
    record.write.descriptorType = VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE;
    pendingWrites(set).push_back(record);
  }
}

void Image::updateGlobalImageDescriptorSets()
{
  if (!ms_GlobalImageDescriptorSetsFilled)
  {
    const VkImageView defaultView = defaultImageView();
    const auto it = ms_NameResourceMap.find(Foundation::Name(kDefaultImageName).m_Hash);
    const Ref defaultImageRef = it != ms_NameResourceMap.end() ? it->second : Ref();
    TESSELR_ASSERT(defaultImageRef.isValid());
    // Without the default image the sets stay unfilled (and unbound) until it exists.
    if (defaultView == VK_NULL_HANDLE)
      return;
    const VkDescriptorImageInfo imageInfo = {VK_NULL_HANDLE, defaultView, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
    for (VkDescriptorSet set : ms_VulkanGlobalImageDescriptorSets)
    {
      if (set == VK_NULL_HANDLE)
        continue;
      std::vector<VkWriteDescriptorSet> writes(System::ms_VulkanGlobalImageDescriptorSetSize);
      for (uint32_t slot = 0u; slot < System::ms_VulkanGlobalImageDescriptorSetSize; ++slot)
      {
        VkWriteDescriptorSet& write = writes[slot];
        write = {};
        write.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
        write.dstSet = set;
        write.dstBinding = 0u;
        write.dstArrayElement = slot;
        write.descriptorCount = 1u;
        write.descriptorType = VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE;
        write.pImageInfo = &imageInfo;
      }
      vkUpdateDescriptorSets(Vulkan::device, uint32_t(writes.size()), writes.data(), 0u, nullptr);
    }
    ms_GlobalImageDescriptorSetsFilled = true;
  }
  const uint32_t parity = currentParity();
  System::ms_VulkanGlobalImageDescriptorSet = ms_VulkanGlobalImageDescriptorSets[parity];
  for (PendingImageDescriptorWrite& record : pendingWrites(parity))
  {
    record.write.pImageInfo = &record.imageInfo;
    // Slots queued before the sets existed are written into the set of this frame.
    record.write.dstSet = ms_VulkanGlobalImageDescriptorSets[parity];
    if (record.write.dstSet != VK_NULL_HANDLE)
      vkUpdateDescriptorSets(Vulkan::device, 1u, &record.write, 0u, nullptr);
  }
  pendingWrites(parity).clear();
}
} // namespace Tessel::Renderer::Resources
