#pragma once
// Vertex layouts (type 9): their bindings and attributes, the Vulkan vertex input descriptions
// pipelines copy, and the six built-in layouts.

#include "TesselRendererHelperVulkan.h"
#include "TesselRendererResourceTypes.h"

#include <cstdint>

namespace Tessel::Renderer::Resources
{
namespace VertexLayoutVulkan
{
void appendBinding(Ref p_Ref, const VertexBinding& p_Binding);
// Registers the semantic's text in the name table.
void appendAttribute(Ref p_Ref, Format p_Format, uint8_t p_Location, uint8_t p_Binding, uint32_t p_Offset, const char* p_Semantic);
Foundation::Vector<VertexBinding> getBindings(Ref p_Ref);
Foundation::Vector<VertexAttribute> getAttributes(Ref p_Ref);

void setupLineLayout(Ref p_Ref);
void setupMeshLayout(Ref p_Ref);
void setupPositionOnlyLayout(Ref p_Ref);
void setupImGuiLayout(Ref p_Ref);
void setupApexClothLayout(Ref p_Ref);
void setupApexDestructibleLayout(Ref p_Ref);
// Creates the six layouts under their names, fills and creates them; their Refs in order.
RefList createBuiltInLayouts();

void createInternalResources(const RefList& p_Refs);
// Empties the description lists; the Vulkan lists stay until the next creation.
void destroyInternalResources(const RefList& p_Refs);

// The Vulkan descriptions of a created layout, for a pipeline's vertex input state.
Foundation::Vector<VkVertexInputBindingDescription> getVkBindingDescriptions(Ref p_Ref);
Foundation::Vector<VkVertexInputAttributeDescription> getVkAttributeDescriptions(Ref p_Ref);
} // namespace VertexLayoutVulkan
} // namespace Tessel::Renderer::Resources
