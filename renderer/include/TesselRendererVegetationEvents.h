#pragma once
// The vegetation's events: strands cut or pushed by a named cut or force entry are reported to the
// listener registered under that entry's name, at the end of the update that produced them. Cut
// events arrive one by one; force events are merged per event name and source, once per update.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererFoundationName.h"

#include <glm/vec3.hpp>

#include <cstdint>

namespace Tessel::Renderer::VegetationSystem
{
namespace VegetationEventType
{
enum Enum : uint8_t
{
  kCut = 0u,
  kForce = 1u,
};
} // namespace VegetationEventType

struct VegetationEventArgs
{
  // The mesh's event name, from its cut or force event.
  uint32_t eventName = 0u;
  // The name of the cut or force entry that caused the event.
  uint32_t source = 0u;
  uint8_t type = 0u;
  // The mesh's event flags, passed through.
  uint8_t flags = 0u;
  // Where the strand node met the entry; for merged force events the running average.
  glm::vec3 position = glm::vec3(0.0f);
};

using VegetationEventCallback = void (*)(const VegetationEventArgs* p_Args, void* p_UserData);

struct VegetationEventListener
{
  uint32_t key = 0u;
  void* userData = nullptr;
  VegetationEventCallback callback = nullptr;
};

constexpr uint32_t kEventStackCapacity = 1024u;
// The delivered history is emptied at the start of a delivery once it holds more than this.
constexpr uint32_t kEventHistoryLimit = 128u;

// In registration order; keys are unique.
extern Foundation::Vector<VegetationEventListener> eventListeners;
// The delivered events in delivery order; read by the editor's event list.
extern Foundation::Vector<VegetationEventArgs> eventHistory;

// A key that is already registered is refused with a warning. Called during a delivery (from a
// callback), the change takes effect once the delivery has finished.
void addEventListener(Foundation::Name p_Key, void* p_UserData, VegetationEventCallback p_Callback);
// Unknown keys change nothing; the others keep their order. Deferred like addEventListener.
void removeEventListener(Foundation::Name p_Key);

// Takes the event stack's storage from the main heap once; later calls do nothing. Without it
// (the heap failed) every push is dropped.
void initEventStack();
// Safe from many threads at once. A full stack drops the event; the delivery warns about it.
void pushEvent(uint8_t p_Type, uint32_t p_EventName, uint8_t p_Flags, uint32_t p_Source, const glm::vec3& p_Position);
// The events waiting for delivery (at most kEventStackCapacity).
uint32_t pendingEventCount();
// Delivers and forgets every pushed event; render thread, at the end of the update.
void fireEvents();
} // namespace Tessel::Renderer::VegetationSystem
