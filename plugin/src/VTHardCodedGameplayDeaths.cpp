#include "VTHardCodedGameplay.h"

#include "TesselCoreEventArgs.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreLootTypeManager.h"
#include "TesselCoreSpawnPointComponent.h"
#include "VTPropertyNames.h"

// A death ends what the rules keep for the dead: the object that closes a stretch of the game
// takes every generated loot type and remembered mutilation with it, the player's death
// forgets the mutilations, and a spawned character's death frees its spawn point to draw anew.

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
const Name32 kLootResetObject(0x0692F749u);
const Name32 kSpawnPointType("SpawnPoint");
} // namespace

bool HardCodedGameplay::onEventDied(const EventArgs* p_Args)
{
  Object* sender = p_Args != nullptr ? p_Args->getSender() : nullptr;
  if (sender == nullptr)
    return false;
  if (sender->getName() == kLootResetObject)
  {
    for (LootType* generated : m_GeneratedLootTypes)
      LootTypeManager::getInstance()->destroy(generated, false);
    m_GeneratedLootTypes.clear();
    m_MissingLimbMasks.clear();
    return false;
  }
  if (m_Player.player != nullptr && sender == m_Player.player)
  {
    m_MissingLimbMasks.clear();
    return false;
  }
  if (sender->getTypeName() != kGameObjectType)
    return false;
  // A spawned character's creator is its spawn point's object.
  const GameObject* creator = static_cast<const GameObject*>(sender)->getCreator();
  const SpawnPointComponent* point = creator != nullptr ? creator->findComponent<SpawnPointComponent>() : nullptr;
  if (point != nullptr && point->getTypeName() == kSpawnPointType)
    m_MissingLimbMasks.erase(creator->getName().getHash());
  return false;
}
} // namespace Vantrel
