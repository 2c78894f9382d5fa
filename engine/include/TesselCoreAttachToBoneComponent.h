#pragma once

#include "TesselCoreComponentType.h"
#include "TesselCoreGameObject.h"

#include <algorithm>
#include <vector>

namespace Tessel::Core
{
// Objects attached to the bones of a character, found by name.
class AttachToBoneComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("AttachToBone")

  void attachObject(GameObject* p_Object) { m_Attached.push_back(p_Object); }
  // The attach entries by position (null past the end or for an entry without an object).
  uint32_t getAttachEntryCount() const { return static_cast<uint32_t>(m_Attached.size()); }
  GameObject* getAttachedObject(uint32_t p_Index) const { return p_Index < m_Attached.size() ? m_Attached[p_Index] : nullptr; }
  void detachObject(GameObject* p_Object)
  {
    m_Attached.erase(std::remove(m_Attached.begin(), m_Attached.end(), p_Object), m_Attached.end());
  }
  GameObject* getAttachedObjectByName(Foundation::Name32 p_Name) const
  {
    for (GameObject* object : m_Attached)
    {
      if (object != nullptr && object->getName() == p_Name)
        return object;
    }
    return nullptr;
  }
  // The description the component is made again from (a level change, a save game): the names
  // of the objects attached now, in attach order, as their owner leaves a level that may take
  // the objects with it.
  void updateInternalDescription();
  const std::vector<Foundation::Name32>& getDescribedObjectNames() const { return m_DescribedNames; }

private:
  std::vector<GameObject*> m_Attached;
  std::vector<Foundation::Name32> m_DescribedNames;
};
} // namespace Tessel::Core
