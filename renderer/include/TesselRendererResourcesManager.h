#pragma once
// The resource model's shared state: the type registry with the functions that create and
// destroy internal resources, the deferred release of resources, the shared destroy callbacks,
// the pool sizes read from the resource pool configuration and the registered types' report.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererResources.h"

#include <cstdint>
#include <span>
#include <mutex>

namespace Tessel::Renderer::Resources
{
using RefList = Foundation::Vector<Ref>;
// A run of Refs that lives elsewhere (a list, or scratch memory of the Frame Allocator), read only.
using RefSpan = std::span<const Ref>;
using InternalResourcesFunction = void (*)(RefList& p_Refs);
using DestroyResourceFunction = void (*)(Ref p_Ref);
using CreatedResourceFunction = void (*)(Ref p_Ref);

struct ResourceTypeRegistryEntry
{
  InternalResourcesFunction createInternalResourcesFunction = nullptr;
  InternalResourcesFunction destroyInternalResourcesFunction = nullptr;
  DestroyResourceFunction destroyResourceFunction = nullptr;
  uint16_t resourceTypeId = 0u;
};

// A registered type as the report and the dashboards walk it.
struct ResourceTypeEntry
{
  uint32_t typeName = 0u;
  const Foundation::Vector<Ref>* activeRefs = nullptr;
  const Foundation::Vector<uint32_t>* names = nullptr;
};

using PoolSizeMap = Foundation::HashMap<Foundation::Name, uint32_t, Foundation::NameHasher>;

class ResourceManager
{
public:
  // Called with the handle at the start of every destroy of every type, in the order added.
  static inline Foundation::Vector<DestroyResourceFunction> ms_DestroyCallbacks;
  // Called with the new handle at the end of every create of every type, in the order added.
  static inline Foundation::Vector<CreatedResourceFunction> ms_CreatedCallbacks;
  // 31 entries indexed by type id once initRegistry has run.
  static inline Foundation::Vector<ResourceTypeRegistryEntry> ms_ResourceTypeRegistry;
  // Per type id: released handles not yet destroyed.
  static inline Foundation::Vector<RefList> ms_PendingDestroys;
  // Recursive: a destroy function may release further resources of its own type.
  static inline std::recursive_mutex ms_TypeMutexes[ResourceType::kCount];
  static inline Foundation::Vector<ResourceTypeEntry> ms_ResourceTypeEntries;

  static inline PoolSizeMap ms_ResourcePoolSizes;
  static inline PoolSizeMap ms_RenderPassPoolSizes;
  static inline PoolSizeMap ms_OtherPoolSizes;

  // Sizes the registry and the pending lists to the 31 type ids, every entry empty.
  static void initRegistry();
  static void registerResourceType(uint16_t p_TypeId, InternalResourcesFunction p_CreateInternal,
                                   InternalResourcesFunction p_DestroyInternal, DestroyResourceFunction p_Destroy);
  // Registers a type with the report; the pool must be set up.
  template <typename Pool>
  static void addResourceTypeEntry(const char* p_TypeName)
  {
    ms_ResourceTypeEntries.push_back({Foundation::Name(p_TypeName).m_Hash, &Pool::ms_ActiveRefs, &Pool::ms_Data.name});
  }

  // Requests the destruction of the resource at the next processing of the pending destroys;
  // any thread. The invalid handle is ignored.
  static void release(Ref p_Ref);
  // Destroys every released resource: types 30 down to 0, per type the internal resources of
  // the whole batch before any slot. A handle released more than once is destroyed once.
  static void processPendingDestroys();

  // Reads "config/<name>.resource_pool_config.json" below the working directory into the three
  // maps. false, after its message, when the file is missing or malformed or holds a value
  // that is not a non-negative integer (that value is refused); p_Failure, when given, then
  // receives one line naming the file and the first problem.
  static bool loadResourcePoolConfig(const char* p_ConfigName, Foundation::String* p_Failure = nullptr);
  // The count stored under the name; 0 after a report when it is absent.
  static uint32_t getResourcePoolSize(Foundation::Name p_ResourceName);
  static uint32_t getRenderPassPoolSize(Foundation::Name p_RenderPassName);
  static uint32_t getOtherPoolSize(Foundation::Name p_OtherName);

  // Lists the live resources of every registered type, at most p_Limit per type, in one
  // warning; nothing when nothing is alive or development diagnostics are off.
  static void reportActiveResources(uint32_t p_Limit);
  // The report's text without the "Active Resources:" header; empty when nothing is alive.
  static Foundation::String buildActiveResourcesText(uint32_t p_Limit);
};

// The resource part of the renderer's start-up: reads the pool configuration, sets up the pools
// of types 0, 1, 3 to 22 and of the 21 render-pass types, fills the type registry, the shared
// destroy callbacks, the report's type list and the default names. false when the pool
// configuration cannot be used: the renderer must not start with pools of 0 slots.
bool initializeResourceModel(const char* p_PoolConfigName);

// The debug selection: handles the debug windows select and the debug passes outline.
extern Foundation::Vector<Ref> g_SelectedResources;
// Removes the first occurrence of p_Ref from the selection (the last entry takes its place).
void removeFromSelection(Ref p_Ref);
} // namespace Tessel::Renderer::Resources
