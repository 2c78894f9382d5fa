// Severing limbs: a character's body parts are its named children; a severed one stays its
// body's child, cut off the living body.

#include "TesselCorePhysicsRagdollSimulationManager.h"

#include "TesselCoreAIBehavior.h"
#include "TesselCoreAIComponent.h"
#include "TesselCoreGameObject.h"

namespace Tessel::Core
{
GameObject* PhysicsRagdollSimulationManager::findLimb(GameObject* p_Body, Foundation::Name32 p_Part)
{
  if (p_Body == nullptr || !p_Part.valid())
    return nullptr;
  // A body built otherwise than the common one names its parts through its behaviour.
  if (AIComponent* ai = p_Body->findComponent<AIComponent>(); ai != nullptr && ai->getAIBehavior() != nullptr)
    ai->getAIBehavior()->checkDismembermentLogicalName(ai, ai->getAIBehaviorData(), p_Part);
  GameObject* limb = p_Body->getChildByName(p_Part);
  // What was cut off is no longer the living body's.
  return limb != nullptr && !limb->isSeveredFromBody() ? limb : nullptr;
}

bool PhysicsRagdollSimulationManager::dismember(GameObject* p_Body, Foundation::Name32 p_Part)
{
  GameObject* limb = findLimb(p_Body, p_Part);
  if (limb == nullptr)
    return false;
  limb->_setSeveredFromBody();
  return true;
}
} // namespace Tessel::Core
