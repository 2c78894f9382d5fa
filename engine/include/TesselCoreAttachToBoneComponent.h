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

  void attachObject(GameObject* p_Object)
  {
    m_Attached.push_back(p_Object);
    m_AttachedBones.resize(m_Attached.size());
  }
  // The attach entries by position (null past the end or for an entry without an object).
  uint32_t getAttachEntryCount() const { return static_cast<uint32_t>(m_Attached.size()); }
  GameObject* getAttachedObject(uint32_t p_Index) const { return p_Index < m_Attached.size() ? m_Attached[p_Index] : nullptr; }
  void detachObject(GameObject* p_Object)
  {
    for (size_t i = m_Attached.size(); i-- > 0u;)
    {
      if (m_Attached[i] != p_Object)
        continue;
      m_Attached.erase(m_Attached.begin() + static_cast<std::ptrdiff_t>(i));
      if (i < m_AttachedBones.size())
        m_AttachedBones.erase(m_AttachedBones.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  // Hangs the object on a bone of this component's character (by name; a bone the skeleton
  // lacks stands for the character's own node) with a transform relative to the bone, and
  // lists it among the attached objects. Nothing without the nodes of both objects.
  void attachToBone(GameObject* p_Object, Foundation::Name32 p_Bone, const glm::vec3& p_Position, const glm::quat& p_Orientation,
                    bool p_Flag);
  // Lets the attached object go from its bone (keeping where the bone held it with the first
  // flag) and drops it from the list.
  void detachFromBone(GameObject* p_Object, bool p_KeepWorldTransform, bool p_Flag);
  // The bone an attached object hangs on (blank for one attached without a bone).
  Foundation::Name32 getAttachedBoneName(const GameObject* p_Object) const
  {
    for (size_t i = 0u; i < m_Attached.size(); ++i)
    {
      if (m_Attached[i] == p_Object)
        return i < m_AttachedBones.size() ? m_AttachedBones[i] : Foundation::Name32::Blank;
    }
    return Foundation::Name32::Blank;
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
  // The description the component is made again from when it loads (a level change): the
  // objects attached now, in attach order, each with its bone and its transform relative to
  // the bone, taken as their owner leaves a level that may take the objects with it.
  void updateInternalDescription();
  const std::vector<Foundation::Name32>& getDescribedObjectNames() const { return m_DescribedNames; }
  // Loading hangs every described object again on its bone with its transform: the object still
  // attached, else the main level's object of that name; one found nowhere stays out. The
  // description stands until the next update.
  void load() override;

private:
  struct DescribedAttachment
  {
    Foundation::Name32 bone;
    glm::vec3 position{0.0f};
    glm::quat orientation{1.0f, 0.0f, 0.0f, 0.0f};
    // Attached without a node on a bone: listed only.
    bool onBone = false;
  };
  std::vector<GameObject*> m_Attached;
  // The bone of each attached object, by position in m_Attached.
  std::vector<Foundation::Name32> m_AttachedBones;
  std::vector<Foundation::Name32> m_DescribedNames;
  std::vector<DescribedAttachment> m_Described;
};
} // namespace Tessel::Core
