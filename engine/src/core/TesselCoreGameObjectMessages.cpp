/*
 * Registers, finds and removes messages for a game object by handing the object itself to the
 * message manager singleton as the lookup key; no list is kept here.
 */
#include "TesselCoreGameMessageManager.h"
#include "TesselCoreGameObject.h"

namespace Tessel::Core
{
GameMessage* GameObject::registerMessage(const GameMessageDesc& p_Desc)
{
  GameMessageDesc desc = p_Desc;
  // Whatever creator or owner the caller's description named is overwritten in the copy.
  desc.creator = this;
  desc.owner = this;
  return GameMessageManager::getInstance()->create(desc);
}

bool GameObject::unregisterMessage(Foundation::Name32 p_Name)
{
  GameMessageManager* manager = GameMessageManager::getInstance();
  GameMessage* message = manager->findMessage(this, p_Name);
  return message != nullptr && manager->remove(message, true);
}

GameMessage* GameObject::getRegisteredMessage(Foundation::Name32 p_Name) const
{
  return GameMessageManager::getInstance()->findMessage(this, p_Name);
}
} // namespace Tessel::Core
