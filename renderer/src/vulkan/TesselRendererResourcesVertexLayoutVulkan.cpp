#include "TesselRendererResourcesVertexLayoutVulkan.h"

#include "TesselRendererLogging.h"
#include "TesselRendererVulkanState.h"

#include <cstring>

namespace Tessel::Renderer::Resources::VertexLayoutVulkan
{
namespace
{
template <typename Record>
OpaqueRecord toRecord(const Record& p_Value)
{
  OpaqueRecord record = {};
  memcpy(&record, &p_Value, sizeof(Record));
  return record;
}

template <typename Record>
Foundation::Vector<Record> fromRecords(const Foundation::Vector<OpaqueRecord>& p_Records)
{
  Foundation::Vector<Record> values(p_Records.size());
  for (size_t i = 0u; i < p_Records.size(); ++i)
    memcpy(&values[i], &p_Records[i], sizeof(Record));
  return values;
}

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
  uint8_t binding = 0u;
  for (const uint32_t stride : p_Strides)
    appendBinding(p_Ref, {stride, binding++});
  for (const AttributeRow& row : p_Attributes)
    appendAttribute(p_Ref, row.format, row.location, row.binding, row.offset, row.semantic);
}
} // namespace

void appendBinding(Ref p_Ref, const VertexBinding& p_Binding)
{
  SOA_RES(VertexLayout, descBindings, p_Ref).push_back(toRecord(p_Binding));
}

void appendAttribute(Ref p_Ref, Format p_Format, uint8_t p_Location, uint8_t p_Binding, uint32_t p_Offset, const char* p_Semantic)
{
  const VertexAttribute attribute = {p_Format, p_Location, p_Binding, p_Offset, Foundation::Name(p_Semantic).m_Hash};
  SOA_RES(VertexLayout, descAttributes, p_Ref).push_back(toRecord(attribute));
}

Foundation::Vector<VertexBinding> getBindings(Ref p_Ref)
{
  return fromRecords<VertexBinding>(SOA_RES(VertexLayout, descBindings, p_Ref));
}

Foundation::Vector<VertexAttribute> getAttributes(Ref p_Ref)
{
  return fromRecords<VertexAttribute>(SOA_RES(VertexLayout, descAttributes, p_Ref));
}

void setupLineLayout(Ref p_Ref)
{
  fill(p_Ref, {16u}, {{"POSITION", 0u, 0u, 0u, Format::kR32G32B32SFloat}, {"COLOR", 1u, 0u, 12u, Format::kB8G8R8A8UNorm}});
}

void setupMeshLayout(Ref p_Ref)
{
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
  fill(p_Ref, {8u}, {{"POSITION", 0u, 0u, 0u, Format::kR16G16B16A16Float}});
}

void setupImGuiLayout(Ref p_Ref)
{
  fill(p_Ref, {20u},
       {{"POSITION", 0u, 0u, 0u, Format::kR32G32SFloat},
        {"TEXCOORD", 1u, 0u, 8u, Format::kR32G32SFloat},
        {"COLOR", 2u, 0u, 16u, Format::kR8G8B8A8UNorm}});
}

void setupApexClothLayout(Ref p_Ref)
{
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
    const Ref ref = VertexLayout::createResource(Foundation::Name(layout.name));
    if (!ref.isValid())
      continue;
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
    TESSELR_ASSERT(false == VertexLayout::areInternalResourcesCreated(ref) && "Internal resources already created");
    Foundation::Vector<OpaqueRecord>& bindingRecords = SOA_RES(VertexLayout, vkBindingDescriptions, ref);
    bindingRecords.clear();
    for (const VertexBinding& binding : getBindings(ref))
      bindingRecords.push_back(toRecord(VkVertexInputBindingDescription{binding.binding, binding.stride, VK_VERTEX_INPUT_RATE_VERTEX}));
    Foundation::Vector<OpaqueRecord>& attributeRecords = SOA_RES(VertexLayout, vkAttributeDescriptions, ref);
    attributeRecords.clear();
    for (const VertexAttribute& attribute : getAttributes(ref))
    {
      const VkFormat format = getVkFormat(attribute.format);
      VkFormatProperties properties = {};
      vkGetPhysicalDeviceFormatProperties(System::ms_VulkanPhysicalDevice, format, &properties);
      TESSELR_ASSERT(properties.bufferFeatures != 0u && "Vertex buffer format is not supported on this platform");
      attributeRecords.push_back(toRecord(VkVertexInputAttributeDescription{attribute.location, attribute.binding, format, attribute.offset}));
    }
    SOA_RES(VertexLayout, flags, ref) |= kInternalResourcesCreatedFlag;
  }
}

void destroyInternalResources(const RefList& p_Refs)
{
  for (const Ref ref : p_Refs)
  {
    if (!VertexLayout::checkInternalRef(ref))
      continue;
    TESSELR_ASSERT(VertexLayout::areInternalResourcesCreated(ref) && "Internal resources not created");
    SOA_RES(VertexLayout, descAttributes, ref).clear();
    SOA_RES(VertexLayout, descBindings, ref).clear();
    SOA_RES(VertexLayout, flags, ref) &= uint8_t(~kInternalResourcesCreatedFlag);
  }
}

Foundation::Vector<VkVertexInputBindingDescription> getVkBindingDescriptions(Ref p_Ref)
{
  return fromRecords<VkVertexInputBindingDescription>(SOA_RES(VertexLayout, vkBindingDescriptions, p_Ref));
}

Foundation::Vector<VkVertexInputAttributeDescription> getVkAttributeDescriptions(Ref p_Ref)
{
  return fromRecords<VkVertexInputAttributeDescription>(SOA_RES(VertexLayout, vkAttributeDescriptions, p_Ref));
}
} // namespace Tessel::Renderer::Resources::VertexLayoutVulkan
