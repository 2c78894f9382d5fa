#pragma once
// Dropping loot into the level: the action data says which loot type fills the dropped
// object, where it lies and what object carries it; the action makes that object.

#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreGameAction.h"

#include <glm/vec3.hpp>

#include <vector>

namespace Tessel::Core
{
class DropLootActionData : public GameActionData
{
public:
  DropLootActionData();

  // The loot type the dropped object is filled from (blank: the dropping object's own
  // inventory's initial loot type).
  Foundation::Name32 getLootTypeOverride() const { return m_LootTypeOverride; }
  void setLootTypeOverride(Foundation::Name32 p_Name) { m_LootTypeOverride = p_Name; }
  // The dropped object's name (blank: the proxy object's name).
  Foundation::Name32 getOverrideObjectName() const { return m_OverrideObjectName; }
  void setOverrideObjectName(Foundation::Name32 p_Name) { m_OverrideObjectName = p_Name; }
  // The special object description the dropped object is made from (blank or unknown: a node
  // with an inventory).
  Foundation::Name32 getProxyObject() const { return m_ProxyObject; }
  void setProxyObject(Foundation::Name32 p_Name) { m_ProxyObject = p_Name; }
  // Where the dropped object lies, in world space.
  glm::vec3 m_Position{0.0f};

private:
  Foundation::Name32 m_LootTypeOverride;
  Foundation::Name32 m_OverrideObjectName;
  Foundation::Name32 m_ProxyObject;
};

// Puts one loot object per run into the main level: made from the proxy description, named,
// placed at the data's position, its inventory's initial loot type set to the loot type. The
// run's object (may be null) gives the loot type when the data overrides none. Without a main
// level nothing is dropped. A dropped object with an interaction component is taken by using it
// (the action "TakeLoot", TesselCoreTakeLootAction.h) when its interaction runs no other action.
// The dropped objects are kept (the level holds them too) so tests and the game can find them;
// clearDrops forgets them.
class CharacterStatsComponent::DropLoot : public GameAction
{
public:
  static DropLoot& getInstance();
  void run(GameObject* p_Object, GameActionData* p_Data, void* p_Argument1 = nullptr, void* p_Argument2 = nullptr) override;
  const std::vector<Ptr<GameObject>>& getDrops() const { return m_Drops; }
  void clearDrops() { m_Drops.clear(); }

private:
  DropLoot();
  std::vector<Ptr<GameObject>> m_Drops;
};
} // namespace Tessel::Core
