#include "VTHardCodedGameplay.h"

#include "TesselCoreEventArgs.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreMorphMeshComponent.h"
#include "VTGameObjectNames.h"
#include "VTGameVariableNames.h"
#include "VTOnlineBuffedEnemies.h"

// The spawn points' two events: a character a point spawned may be the revenge enemy another
// player met there, and a character the point lets go ends the revenge buff it carried. A new
// character's data also learns from its head whether it is a woman.

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
const Name32 kFemaleHeadTemplate(0x98E28594u);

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
  const GameObject* head = character->getChildByName(kHeadChild);
  const MorphMeshComponent* morph = head != nullptr ? head->findComponent<MorphMeshComponent>() : nullptr;
  GenericDataComponent* data = character->findComponent<GenericDataComponent>();
  if (morph != nullptr && data != nullptr && data->hasVariable(kFemaleVariable))
    data->setBoolVariable(kFemaleVariable, morph->getBaseMorphMeshConfigurationName() == kFemaleHeadTemplate);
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
