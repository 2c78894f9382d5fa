/*
 * Runs the game action that puts a loot object into the main level. It settles the loot type,
 * builds the object from its special description or as a bare one, makes sure it has an inventory,
 * and then adds it to the level and to m_Drops. The action is a single shared instance, so m_Drops
 * gathers the drops of all its runs.
 */
#include "TesselCoreDropLootAction.h"

#include "TesselCoreInteractionComponent.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCoreSpecialGameplayObjectsManager.h"
#include "TesselCoreTakeLootAction.h"

namespace Tessel::Core
{
namespace
{
const Foundation::Name32 kDropLootTypeName("DropLoot");
} // namespace

DropLootActionData::DropLootActionData() : GameActionData(&CharacterStatsComponent::DropLoot::getInstance()) {}

CharacterStatsComponent::DropLoot::DropLoot() : GameAction(kDropLootTypeName) {}

CharacterStatsComponent::DropLoot& CharacterStatsComponent::DropLoot::getInstance()
{
  static DropLoot s_Action;
  return s_Action;
}

void CharacterStatsComponent::DropLoot::run(GameObject* p_Object, GameActionData* p_Data, void*, void*)
{
  // Data of another type gives null here, and the run then does nothing.
  const auto* data = dynamic_cast<const DropLootActionData*>(p_Data);
  Level* level = LevelManager::getInstance()->getMainLevel();
  if (data == nullptr || level == nullptr)
    return;
  // The override comes first; only without one is the dropping object's own initial loot type
  // used. If neither exists, the name stays unset and the object is still dropped.
  Foundation::Name32 lootType = data->getLootTypeOverride();
  if (!lootType.valid() && p_Object != nullptr)
  {
    if (const InventoryComponent* own = p_Object->findComponent<InventoryComponent>())
      lootType = own->getInitialLootTypeName();
  }
  Ptr<GameObject> drop;
  if (const SpecialObjectDesc* desc = SpecialGameplayObjectsManager::getObjectDesc(data->getProxyObject()))
    drop = SpecialGameplayObjectsManager::createObject(*desc);
  else
  {
    drop = Ptr<GameObject>(new GameObject(data->getProxyObject()));
    drop->addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
  }
  if (drop->findComponent<InventoryComponent>() == nullptr)
    drop->addComponent(Ptr<GameObjectComponent>(new InventoryComponent()));
  drop->setName(data->getOverrideObjectName().valid() ? data->getOverrideObjectName() : data->getProxyObject());
  drop->setWorldPosition(data->m_Position);
  drop->findComponent<InventoryComponent>()->setInitialLootTypeName(lootType);
  // A loot object the player can use is taken by using it, unless its description says otherwise.
  if (InteractionComponent* interaction = drop->findComponent<InteractionComponent>();
      interaction != nullptr && interaction->getDefaultGameActionData() == nullptr)
    interaction->setDefaultGameAction(TakeLootAction::getInstance().getTypeName());
  // Added last, so the level receives the object with its name, position, loot type and action
  // already set.
  level->addObject(drop);
  m_Drops.push_back(drop);
}
} // namespace Tessel::Core
