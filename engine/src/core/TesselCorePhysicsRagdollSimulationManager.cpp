// Severing limbs: a character's body parts are its named children; a severed one leaves the
// body and lies in the body's level as an object of its own.

#include "TesselCorePhysicsRagdollSimulationManager.h"

#include "TesselCoreAIBehavior.h"
#include "TesselCoreAIComponent.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreLevel.h"

#include <algorithm>

namespace Tessel::Core
{
namespace
{
bool holds(const Level& p_Level, const GameObject& p_Object)
{
  const auto& objects = p_Level.getObjects();
  return std::any_of(objects.begin(), objects.end(), [&](const Ptr<GameObject>& p_Held) { return p_Held.get() == &p_Object; });
}

// The level whose objects carry the body (the main level first).
Level* levelHolding(const GameObject& p_Body)
{
  const GameObject* top = &p_Body;
  while (top->getParent() != nullptr)
    top = top->getParent();
  LevelManager* levels = LevelManager::getInstance();
  if (Level* main = levels->getMainLevel(); main != nullptr && holds(*main, *top))
    return main;
  for (const Ptr<Level>& level : levels->getLevels())
  {
    if (level && holds(*level, *top))
      return level.get();
  }
  return nullptr;
}
} // namespace

GameObject* PhysicsRagdollSimulationManager::findLimb(GameObject* p_Body, Foundation::Name32 p_Part)
{
  if (p_Body == nullptr || !p_Part.valid())
    return nullptr;
  // A body built otherwise than the common one names its parts through its behaviour.
  if (AIComponent* ai = p_Body->findComponent<AIComponent>(); ai != nullptr && ai->getAIBehavior() != nullptr)
    ai->getAIBehavior()->checkDismembermentLogicalName(ai, ai->getAIBehaviorData(), p_Part);
  return p_Body->getChildByName(p_Part);
}

bool PhysicsRagdollSimulationManager::dismember(GameObject* p_Body, Foundation::Name32 p_Part)
{
  GameObject* limb = findLimb(p_Body, p_Part);
  if (limb == nullptr)
    return false;
  Ptr<GameObject> severed;
  for (uint32_t index = 0u; index < p_Body->getChildCount() && !severed; ++index)
  {
    if (p_Body->getChildByIndex(index) == limb)
      severed = p_Body->getChildPtrByIndex(index);
  }
  const glm::vec3 position = limb->getWorldPosition();
  const glm::quat orientation = limb->getWorldOrientation();
  Level* level = levelHolding(*p_Body);
  p_Body->removeChild(limb, false);
  // It falls from where it was cut off.
  severed->setWorldPosition(position);
  severed->setWorldOrientation(orientation);
  if (level != nullptr)
    level->addObject(severed);
  return true;
}
} // namespace Tessel::Core
