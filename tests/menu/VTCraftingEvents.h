#pragma once
// What the crafting tests listen for: the events a finished upgrade queues on the player, and
// a counter of the events of one name an object gets while the counter lives.

#include "TesselCoreObject.h"

namespace VTMenuTest
{
inline constexpr Tessel::Foundation::Name32 kEventWeaponMaxed{0x33cc98ecu};
inline constexpr Tessel::Foundation::Name32 kEventArmorSetMaxed{0xc8b663cfu};

class EventCount
{
public:
  EventCount(Tessel::Core::Object& p_Object, Tessel::Foundation::Name32 p_Event) : object(p_Object), event(p_Event)
  {
    object.connect(event, handler());
  }
  ~EventCount() { object.disconnect(event, handler()); }
  EventCount(const EventCount&) = delete;
  EventCount& operator=(const EventCount&) = delete;

  int count = 0;

private:
  bool onEvent(Tessel::Core::EventArgs&)
  {
    ++count;
    return false;
  }
  Tessel::Core::EventHandler handler() { return Tessel::Core::EventHandler::bind<&EventCount::onEvent>(this); }

  Tessel::Core::Object& object;
  Tessel::Foundation::Name32 event;
};
} // namespace VTMenuTest
