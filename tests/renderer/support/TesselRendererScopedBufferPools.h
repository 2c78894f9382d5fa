#pragma once
// The buffer pools as the renderer's start makes them (its debug buffer among them), for tests
// that run commands and programs without the whole renderer. They are given up with the scope:
// the pools' own destroy, then every buffer they made, so that the next test of the process
// starts without them.

#include "TesselRendererBufferPoolManager.h"
#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesMaterial.h"

#include <algorithm>
#include <vector>

namespace Tessel::Renderer::Testing
{
class ScopedBufferPools
{
public:
  ScopedBufferPools() : m_Before(Resources::Buffer::ms_ActiveRefs.begin(), Resources::Buffer::ms_ActiveRefs.end())
  {
    // The default data buffers' contents pass through the frame allocator, and the material data
    // buffer has a block per material slot.
    if (Memory::Internal::g_FrameAllocatorMemory == nullptr)
      Memory::initFrameAllocator();
    if (Resources::Material::getPoolSize() == 0u)
      Resources::Material::initializeResourceType(4u, Resources::ResourceType::kMaterial);
    BufferPoolManager::init();
  }
  ~ScopedBufferPools()
  {
    BufferPoolManager::destroy();
    Resources::RefList made;
    for (const Resources::Ref ref : Resources::Buffer::ms_ActiveRefs)
    {
      if (std::find(m_Before.begin(), m_Before.end(), ref) == m_Before.end())
        made.push_back(ref);
    }
    Resources::RefList created;
    for (const Resources::Ref ref : made)
    {
      if (Resources::Buffer::areInternalResourcesCreated(ref))
        created.push_back(ref);
    }
    if (!created.empty())
      Resources::Buffer::destroyInternalResources(created);
    for (const Resources::Ref ref : made)
      Resources::Buffer::destroyResource(ref);
    BufferPoolManager::resetState();
  }
  ScopedBufferPools(const ScopedBufferPools&) = delete;
  ScopedBufferPools& operator=(const ScopedBufferPools&) = delete;

private:
  std::vector<Resources::Ref> m_Before;
};
} // namespace Tessel::Renderer::Testing
