#pragma once
// Events queued on game objects (GameObject::queueEvent) wait here until their delay has passed
// on the frame clock; the application fires them on their objects once a frame, after the
// module's own queue. An object that goes away takes its pending events with it.

#include "TesselFoundationName32.h"

#include <cstddef>
#include <cstdint>

namespace Tessel::Core
{
class EventArgs;
class GameObject;

namespace ObjectEventQueue
{
// Takes ownership of p_Args (null fires the object's default arguments).
void push(GameObject& p_Object, Foundation::Name32 p_Name, EventArgs* p_Args, float p_Delay);
// Counts p_Seconds off every pending event and fires those that are due, oldest first, on
// objects that still exist; events queued by their handlers wait for the next call. Returns how
// many were fired.
uint32_t deliver(float p_Seconds);
// The object is going: its pending events are dropped with their arguments.
void forget(const GameObject& p_Object);
size_t getPendingCount();
} // namespace ObjectEventQueue
} // namespace Tessel::Core
