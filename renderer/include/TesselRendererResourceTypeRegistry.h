#pragma once
// The resource type registry under the render system's names: per type id the functions that
// create and destroy internal resources and destroy a resource, the deferred create, destroy
// and recreate lists with their mutexes, the destroy listeners and the registered types'
// report entries. The storage is the resource model's; these are its render-system views.

#include "TesselRendererResourcesManager.h"

#include <mutex>

namespace Tessel::Renderer::System
{
using Resources::RefList;
using Resources::ResourceTypeEntry;
using Resources::ResourceTypeRegistryEntry;

// typeId of an entry no type has filled (the type id of the invalid Ref).
constexpr uint16_t kUnfilledTypeId = Resources::kInvalidTypeId;

inline auto& ms_ResourceTypeRegistry = Resources::ResourceManager::ms_ResourceTypeRegistry;
inline auto& ms_PendingDestroyRefs = Resources::ResourceManager::ms_PendingDestroys;
// Resources whose internal resources are still to be created; 31 lists once registered.
inline Foundation::Vector<RefList> ms_PendingCreateRefs;
// Resources whose internal resources are to be destroyed and created again.
inline Foundation::Vector<RefList> ms_PendingRecreateRefs;
inline auto& ms_ResourceTypeMutexes = Resources::ResourceManager::ms_TypeMutexes;
inline auto& ms_ResourceDestroyedCallbacks = Resources::ResourceManager::ms_DestroyCallbacks;
inline auto& ms_ResourceTypeEntries = Resources::ResourceManager::ms_ResourceTypeEntries;

// The destroy listener the registration installs: drops the Ref from the debug selection.
void onResourceDestroyed(Resources::Ref p_Ref);

// Appends p_Ref to p_Lists[its type id] under that type's mutex; any thread. A Ref whose type
// names no list (the invalid Ref among them) is refused: false.
bool queueRef(Foundation::Vector<RefList>& p_Lists, Resources::Ref p_Ref);
inline bool queueCreate(Resources::Ref p_Ref) { return queueRef(ms_PendingCreateRefs, p_Ref); }
inline bool queueDestruction(Resources::Ref p_Ref) { return queueRef(ms_PendingDestroyRefs, p_Ref); }
inline bool queueRecreate(Resources::Ref p_Ref) { return queueRef(ms_PendingRecreateRefs, p_Ref); }

// Destroys every live resource of the types registered here, type ids 30 down to 0, each
// through its registry entry; the number destroyed. For the end of the process only.
uint32_t releaseLiveResources();

// Sizes the registry and the three pending lists to the 31 type ids (entries already filled
// stay), appends onResourceDestroyed and registers the 22 resource types with their pools from
// the loaded pool sizes, in their fixed order.
void registerResourceTypes();
} // namespace Tessel::Renderer::System
