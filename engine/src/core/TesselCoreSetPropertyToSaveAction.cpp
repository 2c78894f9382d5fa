/*
 * Adds a property of an object to those a level saves, or removes it, and tells the shared
 * listener once the level has changed; without a level or an object nothing happens.
 */
#include "TesselCoreSetPropertyToSaveAction.h"

#include "TesselCoreLevel.h"

namespace Tessel::Core
{
void SetPropertyToSaveAction::execute(Level* p_Level, GameObject* p_Object, Foundation::Name32 p_Property, bool p_Save)
{
  if (p_Level == nullptr || p_Object == nullptr)
    return;
  if (p_Save)
  {
    p_Level->addPropertyToSave(p_Object, p_Property);
    if (ms_Listener != nullptr)
      ms_Listener->onPropertyToSaveAdded(p_Level, p_Object, p_Property);
  }
  else
  {
    p_Level->removePropertyToSave(p_Object, p_Property);
    if (ms_Listener != nullptr)
      ms_Listener->onPropertyToSaveRemoved(p_Level, p_Object, p_Property);
  }
}
} // namespace Tessel::Core
