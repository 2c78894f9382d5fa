/*
 * Makes the renderer's built-in storage buffer and its built-in vertex layouts. Work runs in two
 * stages: the describe functions create the resources and fill in their descriptions, then
 * createDefaultBuffersAndVertexLayouts passes the valid Refs on to have their internal resources
 * made from those descriptions.
 */
#include "TesselRendererSystemDefaults.h"

#include "TesselRendererProfiler.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesVertexLayoutVulkan.h"
#include "TesselRendererSystemRenderProcess.h"

namespace Tessel::Renderer::System
{
namespace DefaultBuffersDetail
{
struct DefaultVertexLayout
{
  const char* name;
  // Works on a resource that already exists, so it may run only once createResource has returned a
  // valid Ref.
  void (*define)(Resources::Ref);
};

// Pipelines find their layout by name; a material pass that names none gets "Mesh".
constexpr DefaultVertexLayout kDefaultVertexLayouts[kDefaultVertexLayoutCount] = {
    {"Line", &Resources::VertexLayoutVulkan::setupLineLayout},
    {"Mesh", &Resources::VertexLayoutVulkan::setupMeshLayout},
    {"PositionOnly", &Resources::VertexLayoutVulkan::setupPositionOnlyLayout},
    {"ImGui", &Resources::VertexLayoutVulkan::setupImGuiLayout},
    {"ApexCloth", &Resources::VertexLayoutVulkan::setupApexClothLayout},
    {"ApexDestructible", &Resources::VertexLayoutVulkan::setupApexDestructibleLayout},
};
} // namespace DefaultBuffersDetail

namespace Defaults
{
Resources::Ref describeDefaultBuffer()
{
  const Resources::Ref ref = Resources::Buffer::createResource(Foundation::Name("renderer_default"));
  // An invalid Ref has no slot to describe, so it goes back before the writes below; the caller
  // tests it again.
  if (!ref.isValid())
    return ref;
  SOA_RES(Resources::Buffer, descBufferType, ref) = Resources::BufferType::kStorage;
  SOA_RES(Resources::Buffer, descSizeInBytes, ref) = kDefaultBufferSizeInBytes;
  return ref;
}

void describeDefaultVertexLayouts(Resources::RefList& p_Created, Resources::RefList& p_StaticResources)
{
  for (const DefaultBuffersDetail::DefaultVertexLayout& layout : DefaultBuffersDetail::kDefaultVertexLayouts)
  {
    const Resources::Ref ref = Resources::VertexLayout::createResource(Foundation::Name(layout.name));
    // A layout that gets no slot is left out of both lists, and the remaining ones are still
    // described.
    if (!ref.isValid())
      continue;
    // A reused slot must not keep the lists of the layout it held before.
    Resources::releaseListStorage<Resources::VertexLayout>(Resources::VertexLayout::ms_Data.descBindings, ref);
    Resources::releaseListStorage<Resources::VertexLayout>(Resources::VertexLayout::ms_Data.descAttributes, ref);
    // Has to follow both releases, which would otherwise drop the lists it has just set up.
    layout.define(ref);
    p_Created.push_back(ref);
    p_StaticResources.push_back(ref);
  }
}
} // namespace Defaults

void createDefaultBuffersAndVertexLayouts()
{
  TESSELR_PROFILE_SCOPE("Renderer", "Create Default Buffers And Vertex Layouts", 0x80FF00FF);
  // The default buffer is reached by name only and is not listed with the static resources.
  const Resources::Ref buffer = Defaults::describeDefaultBuffer();
  if (buffer.isValid())
  {
    // Count first, then value: a list of one Ref, since creation works on lists.
    Resources::RefList buffers(1u, buffer);
    Resources::Buffer::createInternalResources(buffers);
  }

  Resources::RefList layouts;
  layouts.reserve(kDefaultVertexLayoutCount);
  Defaults::describeDefaultVertexLayouts(layouts, ms_StaticResources);
  // Takes the local list because ms_StaticResources also collects images, materials and meshes,
  // whose Refs do not belong to this type.
  Resources::VertexLayout::createInternalResources(layouts);
}
} // namespace Tessel::Renderer::System
