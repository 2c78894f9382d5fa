#pragma once
// The action that marks (or unmarks) one property of a level object to be saved with its
// level. The game may listen: one listener hears every mark and unmark the action makes.

#include "TesselFoundationName32.h"

namespace Tessel::Core
{
class GameObject;
class Level;

class SetPropertyToSaveAction
{
public:
  class Listener
  {
  public:
    virtual ~Listener() = default;
    virtual void onPropertyToSaveAdded(Level* p_Level, GameObject* p_Object, Foundation::Name32 p_Property) = 0;
    virtual void onPropertyToSaveRemoved(Level* p_Level, GameObject* p_Object, Foundation::Name32 p_Property) = 0;
  };

  // The one listener; null when nobody listens.
  static inline Listener* ms_Listener = nullptr;

  // Marks the property of the object in the level (or takes the mark away) and tells the
  // listener. Nothing without a level or an object.
  static void execute(Level* p_Level, GameObject* p_Object, Foundation::Name32 p_Property, bool p_Save);
};
} // namespace Tessel::Core
