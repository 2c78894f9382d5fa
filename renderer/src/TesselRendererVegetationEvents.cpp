/*
 * Collects vegetation events and hands them to listeners in one pass. pushEvent claims a place in
 * a fixed array through an atomic counter, so several threads can push; fireEvents then delivers
 * the cut events in push order, followed by the force events merged by event name and source, and
 * resets the counter. An event reaches the listener whose key equals its source. Listener changes
 * asked for during delivery wait in a queue until the walk is over. initEventStack has to run
 * first, as pushes without the array are dropped.
 */
#include "TesselRendererVegetationEvents.h"

#include "TesselRendererLogging.h"
#include "TesselRendererMemory.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererStatistics.h"

#include <atomic>
#include <cstring>

namespace Tessel::Renderer::VegetationSystem
{
Foundation::Vector<VegetationEventListener> eventListeners;
Foundation::Vector<VegetationEventArgs> eventHistory;

namespace
{
struct VegetationEventStackEntry
{
  uint8_t type;
  uint32_t eventName;
  uint8_t flags;
  uint32_t source;
  glm::vec3 position;
};

// A listener change asked for by a callback while the listeners are walked.
struct VegetationListenerChange
{
  // For a removal only the listener's key is filled in and read.
  bool add;
  VegetationEventListener listener;
};

VegetationEventStackEntry* g_EventStack = nullptr;
// Counts attempts, not stored entries, so it can exceed the capacity; the excess is what
// fireEvents reports as dropped.
std::atomic<uint64_t> g_EventStackCount{0u};
// Made on first use.
Foundation::HashMap<uint32_t, VegetationEventArgs>& forceMergeMap()
{
  static Foundation::HashMap<uint32_t, VegetationEventArgs> s_Map;
  return s_Map;
}
bool g_Delivering = false;
Foundation::Vector<VegetationListenerChange> g_PendingListenerChanges;

void appendVegetationListener(const VegetationEventListener& p_Listener)
{
  for (const VegetationEventListener& listener : eventListeners)
  {
    if (listener.key == p_Listener.key)
    {
      Logging::logMessage(Logging::kWarning, "Duplicate vegetation event listener '%s' rejected!",
                          Foundation::NameTable::copyString(p_Listener.key).c_str());
      return;
    }
  }
  if (eventListeners.size() == eventListeners.capacity())
    eventListeners.reserve(eventListeners.empty() ? 1u : eventListeners.size() * 2u);
  eventListeners.push_back(p_Listener);
}

void eraseVegetationListener(uint32_t p_Key)
{
  for (auto it = eventListeners.begin(); it != eventListeners.end(); ++it)
  {
    if (it->key == p_Key)
    {
      // The erase invalidates the iterator, so the loop must end here. Keys are unique in the
      // list, so there is no second match to look for.
      eventListeners.erase(it);
      return;
    }
  }
}

VegetationEventArgs toVegetationEventArgs(const VegetationEventStackEntry& p_Entry)
{
  VegetationEventArgs args;
  args.eventName = p_Entry.eventName;
  args.source = p_Entry.source;
  args.type = p_Entry.type;
  args.flags = p_Entry.flags;
  args.position = p_Entry.position;
  return args;
}

// The listeners are walked by index over an array that no callback can change meanwhile.
void deliverVegetationEvent(const VegetationEventArgs& p_Args)
{
  const size_t count = eventListeners.size();
  for (size_t i = 0u; i < count; ++i)
  {
    const VegetationEventListener listener = eventListeners[i];
    if (listener.key != p_Args.source)
      continue;
    // A matching listener without a callback still leaves a row in the history.
    if (listener.callback != nullptr)
      listener.callback(&p_Args, listener.userData);
    eventHistory.push_back(p_Args);
  }
}

// djb2 over the event name's and the source's bytes in memory order, each taken as signed.
uint32_t vegetationForceMergeKey(uint32_t p_EventName, uint32_t p_Source)
{
  uint8_t bytes[8];
  std::memcpy(bytes, &p_EventName, 4u);
  std::memcpy(bytes + 4u, &p_Source, 4u);
  // The sign matters: from 5381 a first byte of 0x01 gives 5381 * 33 + 1 = 177574, while 0xFF
  // counts as -1 and gives 177572.
  uint32_t hash = 5381u;
  for (const uint8_t byte : bytes)
    hash = hash * 33u + uint32_t(int32_t(int8_t(byte)));
  return hash;
}
} // namespace

void addEventListener(Foundation::Name p_Key, void* p_UserData, VegetationEventCallback p_Callback)
{
  const VegetationEventListener listener{p_Key.m_Hash, p_UserData, p_Callback};
  if (g_Delivering)
  {
    g_PendingListenerChanges.push_back({true, listener});
    return;
  }
  appendVegetationListener(listener);
}

void removeEventListener(Foundation::Name p_Key)
{
  if (g_Delivering)
  {
    g_PendingListenerChanges.push_back({false, VegetationEventListener{p_Key.m_Hash, nullptr, nullptr}});
    return;
  }
  eraseVegetationListener(p_Key.m_Hash);
}

void initEventStack()
{
  if (g_EventStack != nullptr)
    return;
  // A failed allocation has been reported by the heap.
  g_EventStack = static_cast<VegetationEventStackEntry*>(Memory::allocate<Memory::MainAllocator>(kEventStackCapacity * sizeof(VegetationEventStackEntry)));
  g_EventStackCount.store(0u, std::memory_order_relaxed);
}

void pushEvent(uint8_t p_Type, uint32_t p_EventName, uint8_t p_Flags, uint32_t p_Source, const glm::vec3& p_Position)
{
  // Each caller gets its own index, so no two write the same entry. The relaxed order does not
  // publish the entry's contents: pushing threads must have finished, and been synchronised with,
  // before fireEvents reads them.
  const uint64_t oldSize = g_EventStackCount.fetch_add(1u, std::memory_order_relaxed);
  if (oldSize >= kEventStackCapacity || g_EventStack == nullptr)
  {
    // Reported once per update, in the words of the fixed stacks; the delivery warns how many
    // were dropped.
    constexpr uint64_t Capacity = kEventStackCapacity;
    if (oldSize == Capacity)
      TESSELR_ASSERT(oldSize + 1u <= Capacity && "Stack overflow");
    return;
  }
  g_EventStack[oldSize] = VegetationEventStackEntry{p_Type, p_EventName, p_Flags, p_Source, p_Position};
}

uint32_t pendingEventCount()
{
  const uint64_t count = g_EventStackCount.load(std::memory_order_relaxed);
  if (g_EventStack == nullptr)
    return 0u;
  return uint32_t(count < kEventStackCapacity ? count : kEventStackCapacity);
}

void fireEvents()
{
  TESSELR_PROFILE_SCOPE("Renderer", "Vegetation: Fire Events", 0x80ff00ff);
  static const Foundation::Name kTimingName("Vegetation: Fire Events");
  Statistics::ScopedCpuTiming timing(kTimingName);

  // Tested before delivery, so the history may pass the limit within one call and is then emptied
  // as a whole at the next.
  if (eventHistory.size() > kEventHistoryLimit)
    eventHistory.clear();
  Foundation::HashMap<uint32_t, VegetationEventArgs>& merged = forceMergeMap();
  merged.clear();

  const uint64_t pushed = g_EventStackCount.load(std::memory_order_relaxed);
  if (pushed > kEventStackCapacity)
    Logging::logMessage(Logging::kWarning, "Vegetation event stack full: %u event(s) dropped!",
                        uint32_t(pushed - kEventStackCapacity));

  g_Delivering = true;
  // The count is read again on each pass, so an event that a callback pushes during this loop is
  // handled in the same call.
  for (uint32_t i = 0u; i < pendingEventCount(); ++i)
  {
    const VegetationEventStackEntry& entry = g_EventStack[i];
    if (entry.type == VegetationEventType::kCut)
    {
      deliverVegetationEvent(toVegetationEventArgs(entry));
    }
    else if (entry.type == VegetationEventType::kForce)
    {
      const uint32_t key = vegetationForceMergeKey(entry.eventName, entry.source);
      const auto found = merged.find(key);
      // Later forces count more: x values 0, 4 and 8 give (0 + 4) / 2 = 2, then (2 + 8) / 2 = 5,
      // not the mean 4. Only the position is merged; the flags stay those of the first event.
      if (found == merged.end())
        merged.emplace(key, toVegetationEventArgs(entry));
      else
        found->second.position = (found->second.position + entry.position) * 0.5f;
    }
  }
  for (const auto& entry : merged)
    deliverVegetationEvent(entry.second);
  g_Delivering = false;
  g_EventStackCount.store(0u, std::memory_order_relaxed);

  // Changes asked for by callbacks apply in the order they were asked for.
  Foundation::Vector<VegetationListenerChange> changes;
  // The swap empties the queue before the changes are applied. A duplicate added during delivery
  // is rejected here, not at the moment it was asked for.
  changes.swap(g_PendingListenerChanges);
  for (const VegetationListenerChange& change : changes)
  {
    if (change.add)
      appendVegetationListener(change.listener);
    else
      eraseVegetationListener(change.listener.key);
  }
}
} // namespace Tessel::Renderer::VegetationSystem
