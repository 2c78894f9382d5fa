/*
 * Describes how vertex buffers feed shader inputs and converts those descriptions into the
 * structures Vulkan pipelines take. The setup functions append bindings and attributes to a
 * layout, and createInternalResources then translates them into Vulkan arrays plus a create info
 * that points at those arrays. Descriptions must therefore be complete before that step; later
 * appends have no effect on the Vulkan side until it runs again. No Vulkan object is created here,
 * only plain data held by the layout resource.
 */
#include "TesselRendererResourcesVertexLayoutVulkan.h"

#include "TesselRendererLogging.h"
#include "TesselRendererVulkanState.h"


namespace Tessel::Renderer::Resources::VertexLayoutVulkan
{
namespace
{
// One line of a layout table. The location and binding are explicit, so the order of the rows has
// no influence on which shader input an attribute feeds.
struct AttributeRow
{
  const char* semantic;
  uint8_t location;
  uint8_t binding;
  uint32_t offset;
  Format format;
};

void fill(Ref p_Ref, std::initializer_list<uint32_t> p_Strides, std::initializer_list<AttributeRow> p_Attributes)
{
  // Binding numbers follow from the position in the stride list: strides 44, 24, 4 become bindings
  // 0, 1, 2. Reordering the strides means renumbering the binding column of the attribute rows.
  uint8_t binding = 0u;
  for (const uint32_t stride : p_Strides)
    appendBinding(p_Ref, {stride, binding++});
  for (const AttributeRow& row : p_Attributes)
    appendAttribute(p_Ref, row.format, row.location, row.binding, row.offset, row.semantic);
}
} // namespace

void appendBinding(Ref p_Ref, const VertexBinding& p_Binding)
{
  SOA_RES(VertexLayout, descBindings, p_Ref).push_back(p_Binding);
}

void appendAttribute(Ref p_Ref, Format p_Format, uint8_t p_Location, uint8_t p_Binding, uint32_t p_Offset, const char* p_Semantic)
{
  // Only the hash of the semantic goes into the attribute, not the text pointer.
  const VertexAttribute attribute = {p_Format, p_Location, p_Binding, p_Offset, Foundation::Name(p_Semantic).m_Hash};
  SOA_RES(VertexLayout, descAttributes, p_Ref).push_back(attribute);
}

// Returns a copy, so changing the result does not change the layout; appendBinding does that.
Foundation::Vector<VertexBinding> getBindings(Ref p_Ref)
{
  return SOA_RES(VertexLayout, descBindings, p_Ref);
}

Foundation::Vector<VertexAttribute> getAttributes(Ref p_Ref)
{
  return SOA_RES(VertexLayout, descAttributes, p_Ref);
}

void setupLineLayout(Ref p_Ref)
{
  // Both attributes share one buffer: three floats take bytes 0 to 11, and the four colour bytes
  // start at 12, which gives the stride of 16.
  fill(p_Ref, {16u}, {{"POSITION", 0u, 0u, 0u, Format::kR32G32B32SFloat}, {"COLOR", 1u, 0u, 12u, Format::kB8G8R8A8UNorm}});
}

void setupMeshLayout(Ref p_Ref)
{
  // Each attribute has its own tightly packed buffer, hence offset 0 throughout and a binding
  // equal to the location. Strides are the format sizes: four 16-bit components make 8 bytes, two
  // make 4.
  fill(p_Ref, {8u, 4u, 8u, 8u, 4u, 8u, 4u, 8u},
       {{"POSITION", 0u, 0u, 0u, Format::kR16G16B16A16Float},
        {"TEXCOORD", 1u, 1u, 0u, Format::kR16G16Float},
        {"NORMAL", 2u, 2u, 0u, Format::kR16G16B16A16SNorm},
        {"TANGENT", 3u, 3u, 0u, Format::kR16G16B16A16SNorm},
        {"BLENDINDICES", 4u, 4u, 0u, Format::kR8G8B8A8UInt},
        {"BLENDWEIGHTS", 5u, 5u, 0u, Format::kR16G16B16A16Float},
        {"COLOR", 6u, 6u, 0u, Format::kR8G8B8A8UNorm}});
}

void setupPositionOnlyLayout(Ref p_Ref)
{
  // Format, stride and binding match the position stream of the mesh layout, so the same position
  // buffer fits both.
  fill(p_Ref, {8u}, {{"POSITION", 0u, 0u, 0u, Format::kR16G16B16A16Float}});
}

void setupImGuiLayout(Ref p_Ref)
{
  // One interleaved buffer: 8 bytes of position, 8 of texture coordinates and 4 of colour add up
  // to the stride of 20.
  fill(p_Ref, {20u},
       {{"POSITION", 0u, 0u, 0u, Format::kR32G32SFloat},
        {"TEXCOORD", 1u, 0u, 8u, Format::kR32G32SFloat},
        {"COLOR", 2u, 0u, 16u, Format::kR8G8B8A8UNorm}});
}

void setupApexClothLayout(Ref p_Ref)
{
  // Texture coordinates come from binding 0 although their location is 1. In binding 1, position,
  // normal and tangent start at 0, 12 and 24, and 12 + 12 + 16 bytes give the stride of 40.
  fill(p_Ref, {8u, 40u, 4u},
       {{"TEXCOORD", 1u, 0u, 0u, Format::kR32G32SFloat},
        {"POSITION", 0u, 1u, 0u, Format::kR32G32B32SFloat},
        {"NORMAL", 2u, 1u, 12u, Format::kR32G32B32SFloat},
        {"TANGENT", 3u, 1u, 24u, Format::kR32G32B32A32SFloat},
        {"BLENDINDICES", 4u, 1u, 0u, Format::kR16G16B16A16UInt},
        {"BLENDWEIGHTS", 5u, 1u, 0u, Format::kR32G32B32A32SFloat},
        {"COLOR", 6u, 2u, 0u, Format::kR8G8B8A8UNorm}});
}

void setupApexDestructibleLayout(Ref p_Ref)
{
  // Binding 0 interleaves 12 + 12 + 12 + 8 = 44 bytes, with a tangent of three floats. Binding 1
  // holds 8 bytes of indices followed by 16 bytes of weights, 24 in total, and binding 2 only the
  // colour.
  fill(p_Ref, {44u, 24u, 4u},
       {{"POSITION", 0u, 0u, 0u, Format::kR32G32B32SFloat},
        {"NORMAL", 2u, 0u, 12u, Format::kR32G32B32SFloat},
        {"TANGENT", 3u, 0u, 24u, Format::kR32G32B32SFloat},
        {"TEXCOORD", 1u, 0u, 36u, Format::kR32G32SFloat},
        {"BLENDINDICES", 4u, 1u, 0u, Format::kR16G16B16A16UInt},
        {"BLENDWEIGHTS", 5u, 1u, 8u, Format::kR32G32B32A32SFloat},
        {"COLOR", 6u, 2u, 0u, Format::kR8G8B8A8UNorm}});
}

RefList createBuiltInLayouts()
{
  using Builder = void (*)(Ref);
  const struct
  {
    const char* name;
    Builder builder;
  } layouts[] = {{"Line", &setupLineLayout},   {"Mesh", &setupMeshLayout},           {"PositionOnly", &setupPositionOnlyLayout},
                 {"ImGui", &setupImGuiLayout}, {"ApexCloth", &setupApexClothLayout}, {"ApexDestructible", &setupApexDestructibleLayout}};
  RefList refs;
  for (const auto& layout : layouts)
  {
    // A layout without a valid reference is left out, so the returned list can be shorter than the
    // table and its positions need not match the table's.
    const Ref ref = VertexLayout::createResource(Foundation::Name(layout.name));
    if (!ref.isValid())
      continue;
    // The builders only append. Without clearing, running one on a layout that already has
    // descriptions would declare binding 0 twice.
    SOA_RES(VertexLayout, descBindings, ref).clear();
    SOA_RES(VertexLayout, descAttributes, ref).clear();
    layout.builder(ref);
    refs.push_back(ref);
  }
  createInternalResources(refs);
  return refs;
}

void createInternalResources(const RefList& p_Refs)
{
  for (const Ref ref : p_Refs)
  {
    if (!VertexLayout::checkInternalRef(ref))
      continue;
    // An earlier creation does not cause a skip: the arrays are resized and overwritten in place,
    // so a repeated call picks up changed descriptions.
    VertexLayout::checkInternalResourcesNotCreated(ref);
    const Foundation::Vector<VertexBinding>& bindings = SOA_RES(VertexLayout, descBindings, ref);
    Foundation::Vector<VkVertexInputBindingDescription>& vulkanBindings = SOA_RES(VertexLayout, vulkanBindingDescriptions, ref);
    vulkanBindings.resize(bindings.size());
    // The field order differs between the two types: VertexBinding starts with the stride,
    // Vulkan's structure with the binding number. All bindings advance per vertex, none per
    // instance.
    for (size_t i = 0u; i < bindings.size(); ++i)
      vulkanBindings[i] = {bindings[i].binding, bindings[i].stride, VK_VERTEX_INPUT_RATE_VERTEX};
    const Foundation::Vector<VertexAttribute>& attributes = SOA_RES(VertexLayout, descAttributes, ref);
    Foundation::Vector<VkVertexInputAttributeDescription>& vulkanAttributes = SOA_RES(VertexLayout, vulkanAttributeDescriptions, ref);
    vulkanAttributes.resize(attributes.size());
    for (size_t i = 0u; i < attributes.size(); ++i)
    {
      const VertexAttribute& attribute = attributes[i];
      const VkFormat format = getVkFormat(attribute.format);
      VkFormatProperties properties = {};
      vkGetPhysicalDeviceFormatProperties(System::ms_VulkanPhysicalDevice, format, &properties);
      // Any buffer feature at all counts; the attribute is used either way.
      if (properties.bufferFeatures == 0u)
        TESSELR_ASSERT(false && "Vertex buffer format is not supported on this platform");
      vulkanAttributes[i] = {attribute.location, attribute.binding, format, attribute.offset};
    }
    // Filled last, because it stores pointers into the two arrays above and resizing them can move
    // their storage. The layout owns those arrays, so a copy of this structure is valid only while
    // they stay unchanged. An empty layout yields zero counts and null pointers, which Vulkan
    // accepts for draws without vertex buffers.
    VkPipelineVertexInputStateCreateInfo& inputState = SOA_RES(VertexLayout, vulkanVertexInputStateCreateInfo, ref);
    inputState = {};
    inputState.sType = VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO;
    inputState.vertexBindingDescriptionCount = uint32_t(vulkanBindings.size());
    inputState.pVertexBindingDescriptions = vulkanBindings.empty() ? nullptr : vulkanBindings.data();
    inputState.vertexAttributeDescriptionCount = uint32_t(vulkanAttributes.size());
    inputState.pVertexAttributeDescriptions = vulkanAttributes.empty() ? nullptr : vulkanAttributes.data();
    SOA_RES(VertexLayout, flags, ref) |= kInternalResourcesCreatedFlag;
  }
}

void destroyInternalResources(const RefList& p_Refs)
{
  for (const Ref ref : p_Refs)
  {
    if (!VertexLayout::checkInternalRef(ref))
      continue;
    VertexLayout::checkInternalResourcesCreated(ref);
    SOA_RES(VertexLayout, descAttributes, ref).clear();
    SOA_RES(VertexLayout, descBindings, ref).clear();
    SOA_RES(VertexLayout, flags, ref) &= uint8_t(~kInternalResourcesCreatedFlag);
  }
}

Foundation::Vector<VkVertexInputBindingDescription> getVkBindingDescriptions(Ref p_Ref)
{
  return SOA_RES(VertexLayout, vulkanBindingDescriptions, p_Ref);
}

Foundation::Vector<VkVertexInputAttributeDescription> getVkAttributeDescriptions(Ref p_Ref)
{
  return SOA_RES(VertexLayout, vulkanAttributeDescriptions, p_Ref);
}
} // namespace Tessel::Renderer::Resources::VertexLayoutVulkan
