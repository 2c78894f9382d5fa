#include "VTHardCodedGameplay.h"

#include "TesselCoreEventArgs.h"
#include "TesselCoreGameObject.h"
#include "VTOnlineBuffedEnemies.h"

// The spawn points' two events: a character a point spawned may be the revenge enemy another
// player met there, and a character the point lets go ends the revenge buff it carried.

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
// The character the event is about, when the arguments carry one.
GameObject* eventCharacter(const EventArgs* p_Args)
{
  const auto* args = dynamic_cast<const ObjectEventArgs*>(p_Args);
  return args != nullptr ? dynamic_cast<GameObject*>(args->getObject()) : nullptr;
}
} // namespace

bool HardCodedGameplay::onEventCharacterCreated(const EventArgs* p_Args)
{
  GameObject* character = eventCharacter(p_Args);
  if (character == nullptr)
    return false;
  if (Object* sender = p_Args->getSender())
    BuffedEnemies::bindBuffedEnemy(character, sender);
  return false;
}

bool HardCodedGameplay::onEventReleaseBuffedEnemy(const EventArgs* p_Args)
{
  GameObject* character = eventCharacter(p_Args);
  Object* sender = p_Args != nullptr ? p_Args->getSender() : nullptr;
  if (character != nullptr && sender != nullptr)
    BuffedEnemies::releaseBuffedEnemy(character, sender);
  return false;
}
} // namespace Vantrel
