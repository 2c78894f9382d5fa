/*
 * Decides whether the player can aim at a statue's limb while its shield holds, and marks the
 * statue's actor with a query flag.
 */
#include "VTEnemyAIBehaviorStatue.h"

#include "TesselCoreCombat.h"

namespace Vantrel
{
using Tessel::Core::ActorControllerComponent;
using Tessel::Core::AIComponent;
using Tessel::Core::GameObject;
using Tessel::Foundation::Name32;

Name32 EnemyAIBehaviorDataStatue::getTypeName() const
{
  return Name32(EnemyAIBehaviorDataStatueDesc::kTypeName);
}

// The answer is for the player the statue follows; another follow target, or none, gives false. A
// shield with durability left refuses only charged attacks, on covered limbs or with no limb aimed
// at.
bool EnemyAIBehaviorDataStatue::canLimbBeAimed(Name32 p_Limb) const
{
  ActorControllerComponent* controller = getActorController();
  GameObject* followed = controller != nullptr ? controller->getFollowTarget() : nullptr;
  if (followed == nullptr || !followed->_isPlayer())
    return false;
  auto* player = followed->findComponent<ActorControllerComponent>();
  if (player == nullptr)
    return true;
  Tessel::Core::SkillInstance* running = player->getCurrentSkillInstance();
  const bool charged = running != nullptr && running->isChargedAttack();
  const uint32_t limb = player->getAimedLimbNumber();
  // Limbs count from 1 and bits from 0: limb 3 tests bit 2, mask 4. The range check also keeps the
  // shift below 32.
  const bool protectedLimb = limb != 0u && limb <= 32u && (ShieldCoveredHitZones & (1u << (limb - 1u))) != 0u;
  return !(ShieldCurrentDurability > 0.0f && charged && (protectedLimb || limb == 0u));
}

bool EnemyAIBehaviorStatue::init(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data)
{
  if (GameObject* actor = p_Component != nullptr ? p_Component->getGameObject() : nullptr)
    actor->addQueryFlags(kStatueQueryFlag);
  return EnemyAIBehaviorAggressive::init(p_Component, p_Data);
}

bool EnemyAIBehaviorStatue::saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const
{
  EnemyAIBehaviorAggressive::saveToDescription(p_Desc);
  if (auto* desc = dynamic_cast<Tessel::Core::AIBehaviorDesc*>(&p_Desc))
    desc->setTypeName(getTypeName());
  return true;
}
} // namespace Vantrel
