/*
 * Keeps the global arrays of sampled images, in which an image's id is its slot. Two copies of the
 * descriptor set exist, one for each parity of the frame index, so that one can be written while a
 * frame using the other is still in flight. Changes to an image are queued for both copies, and
 * updateGlobalImageDescriptorSets applies only the queue of the current parity, leaving the other
 * for its own turn. Nothing is applied until the default image has a view, since that view fills
 * the slots first.
 */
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
  // Frame index 6 selects set 0 and 7 selects set 1.
  return System::ms_FrameBufferIndex & 1u;
}

VkImageView viewOfImageNamed(const char* p_Name)
{
  const auto it = Image::ms_NameResourceMap.find(Foundation::Name(p_Name).m_Hash);
  if (it == Image::ms_NameResourceMap.end() || !it->second.isValid())
    return VK_NULL_HANDLE;
  return SOA_RES(Image, vkImageView, it->second);
}

VkImageView defaultImageView()
{
  return viewOfImageNamed(Image::kDefaultImageName);
}

// What a slot of the binding shows without a texture of that dimensionality. Without the cube or
// volume default the 2D one stands in: written, but no program may sample it there.
VkImageView defaultViewOfBinding(uint32_t p_Binding)
{
  const char* name = p_Binding == Image::kGlobalImageBindingCube ? Image::kDefaultCubeImageName
                     : p_Binding == Image::kGlobalImageBinding3D ? Image::kDefaultVolumeImageName
                                                                 : Image::kDefaultImageName;
  const VkImageView view = viewOfImageNamed(name);
  return view != VK_NULL_HANDLE ? view : defaultImageView();
}

// Programs sample a slot through the array of its view's dimensionality only.
uint32_t bindingOfImage(Ref p_ImageRef)
{
  const ImageType type = ImageType(SOA_RES(Image, imageType, p_ImageRef));
  if (type == ImageType::kCube)
    return Image::kGlobalImageBindingCube;
  if (type == ImageType::k3D)
    return Image::kGlobalImageBinding3D;
  return Image::kGlobalImageBinding2D;
}

// p_Info is stored as a pointer, so it must outlive the vkUpdateDescriptorSets call that reads the
// write. Null is passed for queued records, whose pointer is set only when they are applied.
VkWriteDescriptorSet slotWrite(VkDescriptorSet p_Set, uint32_t p_Binding, uint32_t p_Slot, const VkDescriptorImageInfo* p_Info)
{
  VkWriteDescriptorSet write = {};
  write.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
  write.dstSet = p_Set;
  write.dstBinding = p_Binding;
  write.dstArrayElement = p_Slot;
  write.descriptorCount = 1u;
  write.descriptorType = VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE;
  write.pImageInfo = p_Info;
  return write;
}
} // namespace

void Image::createGlobalImageDescriptorSets()
{
  VkDescriptorSetLayoutBinding bindings[System::ms_VulkanGlobalImageBindingCount] = {};
  for (uint32_t i = 0u; i < System::ms_VulkanGlobalImageBindingCount; ++i)
  {
    // Each binding is an array with one element per image slot, and all have the same size so that
    // an image id can index any of them.
    bindings[i].binding = i;
    bindings[i].descriptorType = VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE;
    bindings[i].descriptorCount = System::ms_VulkanGlobalImageDescriptorSetSize;
    bindings[i].stageFlags = VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT | VK_SHADER_STAGE_COMPUTE_BIT;
  }
  VkDescriptorSetLayoutCreateInfo layoutInfo = {};
  layoutInfo.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO;
  layoutInfo.bindingCount = System::ms_VulkanGlobalImageBindingCount;
  layoutInfo.pBindings = bindings;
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
      // A failed set stays null and the other is still tried; both the first fill and the queue
      // skip null sets.
      ms_VulkanGlobalImageDescriptorSets[set] = VK_NULL_HANDLE;
      continue;
    }
    DebuggingVulkan::countObjectCreated("(Vulkan) DescriptorSet");
    DebuggingVulkan::setObjectName(DebuggingVulkan::handleValue(ms_VulkanGlobalImageDescriptorSets[set]),
                                   Foundation::Name("Global Image Descriptor Set"));
  }
  System::ms_VulkanGlobalImageDescriptorSet = ms_VulkanGlobalImageDescriptorSets[0];
  // The table records which binding holds each slot's own view. For a slot not written since the
  // fill, a first move to the cube binding just writes the 2D default once more.
  for (Foundation::Vector<uint8_t>& slotBindings : ms_GlobalImageSlotBindings)
    slotBindings.assign(System::ms_VulkanGlobalImageDescriptorSetSize, uint8_t(kGlobalImageBinding2D));
  ms_GlobalImageDescriptorSetsFilled = false;
}

void Image::destroyGlobalImageDescriptorSets()
{
  for (VkDescriptorSet& set : ms_VulkanGlobalImageDescriptorSets)
  {
    // Sets go back to the pool before the layout is destroyed, and nulling each handle makes a
    // second call skip them.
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
  for (Foundation::Vector<uint8_t>& slotBindings : ms_GlobalImageSlotBindings)
    slotBindings.clear();
  ms_GlobalImageDescriptorSetsFilled = false;
}

void Image::updateGlobalImageDescriptor(Ref p_ImageRef)
{
  // Drops a queued write for the same slot, so each queue holds at most one per slot and break can
  // end the search. The last record fills the gap: with slots 4, 7, 9 queued, updating 7 leaves 4,
  // 9 and then appends 7. Order between different slots does not matter.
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
  // An image without a view shows the 2D default, so it counts as 2D whatever its type.
  const uint32_t binding = view != VK_NULL_HANDLE ? bindingOfImage(p_ImageRef) : kGlobalImageBinding2D;
  if (view == VK_NULL_HANDLE)
    view = defaultImageView();
  // With no default either, nothing is queued, and an older write for the slot is already gone.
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
    // The info pointer stays null because the record is copied into the queue; an address taken
    // here would refer to the local copy.
    record.write = slotWrite(ms_VulkanGlobalImageDescriptorSets[set], binding, p_ImageRef.d.id, nullptr);
    pendingWrites(set).push_back(record);
  }
}

void Image::updateGlobalImageDescriptorSets()
{
  const uint32_t slotCount = System::ms_VulkanGlobalImageDescriptorSetSize;
  if (!ms_GlobalImageDescriptorSetsFilled)
  {
    const VkImageView defaultView = defaultImageView();
    const auto it = ms_NameResourceMap.find(Foundation::Name(kDefaultImageName).m_Hash);
    const Ref defaultImageRef = it != ms_NameResourceMap.end() ? it->second : Ref();
    TESSELR_ASSERT(defaultImageRef.isValid());
    // Without the default image the sets stay unfilled (and unbound) until it exists.
    if (defaultView == VK_NULL_HANDLE)
      return;
    // One info per binding serves all its slots, and the array has to live until the update call
    // below. Every slot gets a view here, so an id without an image still finds one.
    VkDescriptorImageInfo imageInfos[System::ms_VulkanGlobalImageBindingCount] = {};
    for (uint32_t binding = 0u; binding < System::ms_VulkanGlobalImageBindingCount; ++binding)
      imageInfos[binding] = {VK_NULL_HANDLE, defaultViewOfBinding(binding), VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
    for (VkDescriptorSet set : ms_VulkanGlobalImageDescriptorSets)
    {
      if (set == VK_NULL_HANDLE)
        continue;
      std::vector<VkWriteDescriptorSet> writes;
      // With 3 bindings and 1000 slots this makes 3000 writes, sent in a single call for each set.
      writes.reserve(size_t(slotCount) * System::ms_VulkanGlobalImageBindingCount);
      for (uint32_t binding = 0u; binding < System::ms_VulkanGlobalImageBindingCount; ++binding)
        for (uint32_t slot = 0u; slot < slotCount; ++slot)
          writes.push_back(slotWrite(set, binding, slot, &imageInfos[binding]));
      vkUpdateDescriptorSets(Vulkan::device, uint32_t(writes.size()), writes.data(), 0u, nullptr);
    }
    ms_GlobalImageDescriptorSetsFilled = true;
  }
  const uint32_t parity = currentParity();
  System::ms_VulkanGlobalImageDescriptorSet = ms_VulkanGlobalImageDescriptorSets[parity];
  Foundation::Vector<uint8_t>& slotBindings = ms_GlobalImageSlotBindings[parity];
  if (slotBindings.size() != slotCount)
    slotBindings.assign(slotCount, uint8_t(kGlobalImageBinding2D));
  // Taken by reference because pImageInfo must point at the queue's own imageInfo; the queue must
  // not grow during the loop, which could move its records.
  for (PendingImageDescriptorWrite& record : pendingWrites(parity))
  {
    record.write.pImageInfo = &record.imageInfo;
    // Slots queued before the sets existed are written into the set of this frame.
    record.write.dstSet = ms_VulkanGlobalImageDescriptorSets[parity];
    if (record.write.dstSet == VK_NULL_HANDLE)
      continue;
    // A slot whose view moves to another binding leaves no stale view in the one it held.
    uint8_t& heldBinding = slotBindings[record.write.dstArrayElement];
    // If slot 12 held a 2D view and now gets a cube one, its 2D element is first set back to the
    // 2D default, then the cube element is written and the table notes the cube binding.
    if (heldBinding != record.write.dstBinding)
    {
      const VkDescriptorImageInfo resetInfo = {VK_NULL_HANDLE, defaultViewOfBinding(heldBinding), VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
      const VkWriteDescriptorSet reset = slotWrite(record.write.dstSet, heldBinding, record.write.dstArrayElement, &resetInfo);
      vkUpdateDescriptorSets(Vulkan::device, 1u, &reset, 0u, nullptr);
    }
    vkUpdateDescriptorSets(Vulkan::device, 1u, &record.write, 0u, nullptr);
    heldBinding = uint8_t(record.write.dstBinding);
  }
  // Only this parity's queue is emptied; the same changes wait in the other until its set is
  // current. Records skipped for a null set are dropped as well.
  pendingWrites(parity).clear();
}
} // namespace Tessel::Renderer::Resources
