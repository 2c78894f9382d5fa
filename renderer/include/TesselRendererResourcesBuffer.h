#pragma once
// Buffer resources (type 10): a linear block of GPU memory of one usage kind, with its initial
// contents uploaded through staging buffers.

#include "TesselRendererResourceColumns.h"
#include "TesselRendererMemoryGpuMemoryManagerVulkan.h"
#include "TesselRendererResourcesManager.h"

#include <cstdint>

namespace Tessel::Renderer::Resources
{
namespace BufferType
{
enum Enum : uint8_t
{
  kVertex = 0u,
  kIndex16,
  kIndex32,
  kUniform,
  kStorage,
  kIndirect,
  kCount
};
} // namespace BufferType

// Display name; "Unknown" for values outside the enumeration. The memory columns hold
// Memory::GpuMemoryUsage and Memory::GpuMemoryLifetime values.
const char* getBufferTypeName(uint8_t p_BufferType);

class Buffer : public ResourcePool<ResourceType::kBuffer, BufferData>
{
public:
  // Takes a slot and puts the buffer's columns to their creation values.
  static Ref createResource(Foundation::Name p_Name);
  // Creates the Vulkan buffers and memory of the list and uploads their initial data; returns
  // once the GPU has finished every upload.
  static void createInternalResources(RefList& p_BufferRefs);
  // As createInternalResources, for buffers whose whole contents are one repeated 32-bit word:
  // the device writes it, so no host copy of the contents is made or read.
  static void createInternalResourcesFilled(RefList& p_BufferRefs, uint32_t p_Word);
  // Hands the Vulkan buffers and memory to deferred deletion and frees the owned data.
  static void destroyInternalResources(RefList& p_BufferRefs);
  static void destroyResource(Ref p_BufferRef);
  // The host address of a staging or read-back buffer; null, after a report, for others.
  static void* getMappedMemory(Ref p_BufferRef);
  // The developer window that lists the live buffers.
  static void drawUi(bool* p_Open);

private:
  // p_FillWord, when given, is the contents of every buffer of the list.
  static void _createInternalResources(RefList& p_BufferRefs, const uint32_t* p_FillWord);
};
} // namespace Tessel::Renderer::Resources
