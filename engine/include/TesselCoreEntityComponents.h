#pragma once
// The engine's entities and their data components, the record-based side of the scene beside
// the game objects: an entity is a record of a foundation object manager (EntityManager,
// addressed by Ref and found by name), and each component type keeps at most one record per
// entity. A component's Ref is the Ref of the entity that has it.

#include "TesselFoundationObjectManager.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <unordered_map>

namespace Tessel::Core
{
class EntityData : public Foundation::DataBase
{
public:
  void resize(uint32_t p_Capacity) override
  {
    layoutBlock(p_Capacity, {{&m_Names, Foundation::DataColumn<Foundation::Name32>::kWidth},
                             {&m_UniqueIds, Foundation::DataColumn<uint64_t>::kWidth},
                             {&m_ActiveIndices, Foundation::DataColumn<uint16_t>::kWidth}});
  }
};
using EntityManager = Foundation::ObjectManagerBase<EntityData>;

namespace Component
{
template <typename T>
class ComponentBaseInterface
{
public:
  // The component of the entity, invalid when the entity has none.
  static Foundation::Ref findRefByEntity(Foundation::Ref p_Entity)
  {
    const auto found = records().find(key(p_Entity));
    return found != records().end() && p_Entity.valid() ? found->second.entity : Foundation::Ref::Invalid;
  }
  static T* get(Foundation::Ref p_Component)
  {
    const auto found = records().find(key(p_Component));
    return found != records().end() && p_Component.valid() ? &found->second.data : nullptr;
  }
  // Gives the entity the component (kept when it has one).
  static T& add(Foundation::Ref p_Entity)
  {
    Record& record = records()[key(p_Entity)];
    record.entity = p_Entity;
    return record.data;
  }
  static void remove(Foundation::Ref p_Entity) { records().erase(key(p_Entity)); }
  static void clear() { records().clear(); }

private:
  struct Record
  {
    Foundation::Ref entity;
    T data;
  };
  // Slot and type of the entity; its name may change.
  static uint32_t key(Foundation::Ref p_Ref) { return p_Ref.index() | (p_Ref.typeIndex() << 16u); }
  static std::unordered_map<uint32_t, Record>& records()
  {
    static std::unordered_map<uint32_t, Record> s_Records;
    return s_Records;
  }
};

// Where an entity is in the world.
class Transform
{
public:
  static void setPosition(Foundation::Ref p_Component, const glm::vec3& p_Position)
  {
    if (Transform* transform = ComponentBaseInterface<Transform>::get(p_Component))
      transform->position = p_Position;
  }
  static void setOrientation(Foundation::Ref p_Component, const glm::quat& p_Orientation)
  {
    if (Transform* transform = ComponentBaseInterface<Transform>::get(p_Component))
      transform->orientation = p_Orientation;
  }
  glm::vec3 position{0.0f};
  glm::quat orientation{1.0f, 0.0f, 0.0f, 0.0f};
};

// The player's interaction with the objects around it: its master interactor is chosen anew
// on each update (counted), and the chosen one is handed back (invalid: none).
class PlayerAction
{
public:
  static Foundation::Ref updateMasterInteractor(Foundation::Ref p_Component)
  {
    PlayerAction* action = ComponentBaseInterface<PlayerAction>::get(p_Component);
    if (action == nullptr)
      return Foundation::Ref::Invalid;
    ++action->updates;
    return action->masterInteractor;
  }
  Foundation::Ref masterInteractor;
  uint32_t updates = 0u;
};
} // namespace Component
} // namespace Tessel::Core
