/*
 * Turns the resources bound to a command into the descriptor set that Vulkan binds for it. Each
 * bound entry is translated into a DescriptorResource, and the resulting list goes with two hashes
 * to the layout of the command's pipeline, which supplies the set. Creation of compute and draw
 * commands shares this path, as does the refresh of a command with new hashes. The created flag
 * gates it: creation skips commands that have the flag, while refresh and destruction skip those
 * that lack it.
 */
#include "TesselRendererResourcesCommandInternal.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesPipelineVulkan.h"

namespace Tessel::Renderer::Resources
{
namespace
{
// Bits of imageViewFlags, which can be combined. The first three choose a view in
// boundImageViewOf, where layer and mip win over sRGB and sRGB over linear: a value of 6 (2 + 4)
// yields the sRGB view. The depth bit plays no part there and changes only the layout.
constexpr uint8_t kLayerAndMipView = 1u;
constexpr uint8_t kLinearView = 2u;
constexpr uint8_t kSrgbView = 4u;
constexpr uint8_t kReadOnlyDepth = 8u;

VkImageView defaultSampledImageView()
{
  const auto it = Image::ms_NameResourceMap.find(Foundation::Name(Image::kDefaultImageName).m_Hash);
  return it != Image::ms_NameResourceMap.end() && Image::checkRef(it->second) ? SOA_RES(Image, vkImageView, it->second)
                                                                              : VkImageView(VK_NULL_HANDLE);
}

VkImageView boundImageViewOf(const BoundResource& p_Entry)
{
  const Ref image = p_Entry.resourceRef;
  if (!Image::checkRef(image))
    return VK_NULL_HANDLE;
  if ((p_Entry.imageViewFlags & kLayerAndMipView) != 0u)
  {
    const auto& layers = SOA_RES(Image, vkSubresourceImageViews, image);
    // The outer index is checked first because the inner vector exists only for a valid layer.
    // With 6 layers of 3 mips each, layer 5 mip 2 is found, while mip 3 falls through to the
    // assertion and a null view.
    if (p_Entry.image.arrayLayer < layers.size() && p_Entry.image.mipLevel < layers[p_Entry.image.arrayLayer].size())
      return layers[p_Entry.image.arrayLayer][p_Entry.image.mipLevel];
    TESSELR_ASSERT(false && "Image has no view of that mip level and array layer");
    return VK_NULL_HANDLE;
  }
  if ((p_Entry.imageViewFlags & kSrgbView) != 0u)
    return SOA_RES(Image, vulkanImageViewSrgb, image);
  if ((p_Entry.imageViewFlags & kLinearView) != 0u)
    return SOA_RES(Image, vulkanImageViewLinear, image);
  return SOA_RES(Image, vkImageView, image);
}

DescriptorResource descriptorResourceOfBound(const BoundResource& p_Entry)
{
  DescriptorResource resource = {};
  resource.binding = p_Entry.binding;
  resource.type = p_Entry.bindingType;
  resource.layout = VK_IMAGE_LAYOUT_UNDEFINED;
  switch (p_Entry.bindingType)
  {
  case BindingType::kUniformBuffer:
  case BindingType::kUniformBufferDynamic:
  case BindingType::kStorageBuffer:
    resource.buffer = SOA_RES(Buffer, vkBuffer, p_Entry.resourceRef);
    resource.offset = p_Entry.offset;
    resource.range = p_Entry.range;
    break;
  case BindingType::kCombinedImageSampler:
  case BindingType::kSampledImage:
  case BindingType::kStorageImage:
    resource.view = boundImageViewOf(p_Entry);
    // An image whose file did not load has no view: shaders sample the default image instead,
    // as the global image sets do.
    if (resource.view == VK_NULL_HANDLE && p_Entry.bindingType != BindingType::kStorageImage)
      resource.view = defaultSampledImageView();
    resource.layout = (p_Entry.imageViewFlags & kReadOnlyDepth) != 0u ? VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL
                                                                           : VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
    resource.samplerIndex = p_Entry.image.sampler;
    break;
  default:
    break;
  }
  return resource;
}

// Position in the dynamic offsets of each slotted dynamic uniform buffer; the count of all of them.
uint32_t fillComputeDynamicOffsetSlots(const ResourceBindings& p_Bound, Foundation::Vector<uint8_t>& p_Slots, uint8_t p_FirstSlot)
{
  // Vulkan takes one dynamic offset for each dynamic descriptor, so the position advances for
  // unslotted entries too. With p_FirstSlot 4, two slots and dynamic entries of uniformSlot 5, 1
  // and 4, the first sets p_Slots[1] to 0, the second sets nothing, the third sets p_Slots[0] to
  // 2, and the return value is 3.
  uint32_t position = 0u;
  for (const BoundResource& entry : p_Bound)
  {
    if (entry.bindingType != BindingType::kUniformBufferDynamic)
      continue;
    if (entry.uniformSlot >= p_FirstSlot && uint32_t(entry.uniformSlot - p_FirstSlot) < p_Slots.size())
      p_Slots[entry.uniformSlot - p_FirstSlot] = uint8_t(position);
    ++position;
  }
  return position;
}
} // namespace

namespace Internal
{
// A pipeline or layout reference that fails checkRef gives a null set, and callers store that null
// as it is. Entries keep their order in the list handed to the layout.
VkDescriptorSet allocateCommandDescriptorSet(Ref p_PipelineRef, const Foundation::Vector<BoundResource>& p_BoundResources,
                                             uint32_t p_BoundResourcesHash, uint32_t p_BoundImagesHash)
{
  if (!Pipeline::checkRef(p_PipelineRef))
    return VK_NULL_HANDLE;
  const Ref layoutRef = SOA_RES(Pipeline, descPipelineLayoutRef, p_PipelineRef);
  if (!PipelineLayout::checkRef(layoutRef))
    return VK_NULL_HANDLE;
  Foundation::Vector<DescriptorResource> resources;
  resources.reserve(p_BoundResources.size());
  for (const BoundResource& entry : p_BoundResources)
    resources.push_back(descriptorResourceOfBound(entry));
  return PipelineLayoutVulkan::_allocateDescriptorSets(layoutRef, resources, p_BoundResourcesHash, p_BoundImagesHash);
}
} // namespace Internal

// Commands whose internal resources are not created are left alone, hashes included. The former
// set is overwritten and not freed, since the layout's cache keeps it. The dynamic offset tables
// are not rebuilt here, so the number and order of dynamic uniform buffers must be the same as at
// creation.
void refreshCommandDescriptorSet(Ref p_CommandRef, uint32_t p_BoundResourcesHash, uint32_t p_BoundImagesHash)
{
  if (p_CommandRef.d.typeId == ResourceType::kDrawCommand)
  {
    if (!DrawCommand::checkRef(p_CommandRef) || !DrawCommand::areInternalResourcesCreated(p_CommandRef))
      return;
    SOA_RES(DrawCommand, boundResourcesHash, p_CommandRef) = p_BoundResourcesHash;
    SOA_RES(DrawCommand, boundImagesHash, p_CommandRef) = p_BoundImagesHash;
    SOA_RES(DrawCommand, vkDescriptorSet, p_CommandRef) =
        Internal::allocateCommandDescriptorSet(SOA_RES(DrawCommand, pipelineRef, p_CommandRef),
                                               SOA_RES(DrawCommand, descBoundResources, p_CommandRef), p_BoundResourcesHash,
                                               p_BoundImagesHash);
  }
  else if (p_CommandRef.d.typeId == ResourceType::kComputeCommand)
  {
    if (!ComputeCommand::checkRef(p_CommandRef) || !ComputeCommand::areInternalResourcesCreated(p_CommandRef))
      return;
    SOA_RES(ComputeCommand, boundResourcesHash, p_CommandRef) = p_BoundResourcesHash;
    SOA_RES(ComputeCommand, boundImagesHash, p_CommandRef) = p_BoundImagesHash;
    SOA_RES(ComputeCommand, vkDescriptorSet, p_CommandRef) =
        Internal::allocateCommandDescriptorSet(SOA_RES(ComputeCommand, pipelineRef, p_CommandRef),
                                               SOA_RES(ComputeCommand, descBoundResources, p_CommandRef), p_BoundResourcesHash,
                                               p_BoundImagesHash);
  }
}

namespace ComputeCommandVulkan
{
void createInternalResources(const RefList& p_Refs)
{
  const auto areInternalResourcesCreated = [](Ref p_Ref) { return ComputeCommand::areInternalResourcesCreated(p_Ref); };
  for (const Ref p_Ref : p_Refs)
  {
    if (!ComputeCommand::checkInternalRef(p_Ref))
      continue;
    const bool created = areInternalResourcesCreated(p_Ref);
    TESSELR_ASSERT(false == areInternalResourcesCreated(p_Ref) && "Internal resources already created");
    if (created)
      continue;
    Foundation::Vector<uint8_t>& slots = SOA_RES(ComputeCommand, dynamicOffsetIndices, p_Ref);
    // Both slots start as unused because the fill writes only those it finds an entry for. They
    // stand for kPerInstanceCompute and the slot after it.
    slots.assign(2u, kNoDynamicOffsetSlot);
    const ResourceBindings& bound = SOA_RES(ComputeCommand, descBoundResources, p_Ref);
    // resize zeroes only added elements: destroyInternalResources leaves this vector alone, so
    // offsets from an earlier creation survive up to the new count.
    SOA_RES(ComputeCommand, dynamicOffsets, p_Ref).resize(fillComputeDynamicOffsetSlots(bound, slots, kPerInstanceCompute), 0u);
    SOA_RES(ComputeCommand, vkDescriptorSet, p_Ref) =
        Internal::allocateCommandDescriptorSet(SOA_RES(ComputeCommand, pipelineRef, p_Ref), bound,
                                               SOA_RES(ComputeCommand, boundResourcesHash, p_Ref),
                                               SOA_RES(ComputeCommand, boundImagesHash, p_Ref));
    // Set even when the descriptor set came back null, which lets refreshCommandDescriptorSet
    // request one again later.
    SOA_RES(ComputeCommand, flags, p_Ref) |= kInternalResourcesCreatedFlag;
  }
}

void destroyInternalResources(const RefList& p_Refs)
{
  const auto areInternalResourcesCreated = [](Ref p_Ref) { return ComputeCommand::areInternalResourcesCreated(p_Ref); };
  for (const Ref p_Ref : p_Refs)
  {
    if (!ComputeCommand::checkInternalRef(p_Ref))
      continue;
    const bool created = areInternalResourcesCreated(p_Ref);
    TESSELR_ASSERT(areInternalResourcesCreated(p_Ref) && "Internal resources not created");
    if (!created)
      continue;
    // The set stays in the layout's cache, possibly shared with other commands.
    SOA_RES(ComputeCommand, vkDescriptorSet, p_Ref) = VK_NULL_HANDLE;
    SOA_RES(ComputeCommand, flags, p_Ref) &= uint8_t(~kInternalResourcesCreatedFlag);
  }
}
} // namespace ComputeCommandVulkan
} // namespace Tessel::Renderer::Resources
