// Finishing moves, attacks from behind and the severing hit of the player's drone.

#include "VTCombatHelper.h"

#include "VTCombatHelperInternal.h"
#include "VTSkillBasedAIBehavior.h"
#include "VTWorldFrame.h"

#include "TesselCorePhysics.h"
#include "TesselCorePhysicsRagdollSimulationManager.h"
#include "TesselMath2.h"
#include "TesselMath2Util.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace Vantrel
{
using namespace Tessel::Core;
using namespace CombatDetail;

namespace
{
// The texts for the three refusals that canPerformFinisher tells the player about.
constexpr Name32 kNotEnoughEnergy{0xD323534Fu};
constexpr Name32 kTooHealthy{0xF5568323u};
constexpr Name32 kTooFar{0x479DD2BCu};
// This bit belongs to the stats blueprint, while kFinishable is read from the actor's flags.
constexpr uint32_t kNeverFinishable = 0x200u;
constexpr uint32_t kFinishable = 0x10000u;
constexpr uint32_t kBackstabRayMask = 0x40000001u;
constexpr Name32 kSeveredVariable{0x0CB625DFu};
constexpr Name32 kSeveredVariable2{0xD59C2378u};
constexpr Name32 kSeveredReaction{0x6218266Cu};
constexpr Name32 kDismemberedEvent{0x199BCD2Bu};
constexpr Name32 kPlayerSeveredEvent{0x95C2C7C6u};
constexpr Name32 kSeveredAnimationEvent{0x66E78EA5u};
constexpr Name32 kNoDamageBlueprint{0x4D183445u};

// Remembers the text before looking for the module, so the last notification is recorded even if
// nothing can be displayed. With p_Notify false the earlier record stays as it was.
void notify(bool p_Notify, Name32 p_Text)
{
  if (!p_Notify)
    return;
  CombatHelper::ms_LastFinisherNotification = p_Text;
  if (VantrelAppModule* module = appModule())
    module->addGenericNotificationById(p_Text, Name32(), 5.0f, true, Name32(), false, 0u, Name32(), Name32());
}

// Brings an angle into the range from -pi to pi by whole turns, both ends included: 4.0 becomes
// about -2.283.
float wrapAngle(float p_Angle)
{
  while (p_Angle > kPi)
    p_Angle -= 2.0f * kPi;
  while (p_Angle < -kPi)
    p_Angle += 2.0f * kPi;
  return p_Angle;
}

uint32_t partBit(int32_t p_BodyPart)
{
  // Cases 4 and 6 share a bit, as do 3 and 5, because kBodyPartNames gives both members of such a
  // pair the same name. Part 0 and unknown parts give no bit.
  switch (p_BodyPart)
  {
  case 1:
    return 1u;
  case 2:
    return 2u;
  case 4:
  case 6:
    return 4u;
  case 3:
  case 5:
    return 8u;
  case 8:
    return 16u;
  case 7:
    return 32u;
  default:
    return 0u;
  }
}
} // namespace

Name32 CombatHelper::ms_LastFinisherNotification;

// The order of the checks decides which reason the player sees, as the first failure ends the
// method. Energy, health and distance failures can notify; the others refuse silently.
bool CombatHelper::canPerformFinisher(GameObject* p_Target, WeakPtr<ActorControllerComponent> p_PlayerActor,
                                      WeakPtr<CharacterStatsComponent> p_PlayerStats, float p_MaxDistance,
                                      float p_HealthThreshold, int32_t p_EnergyMultiple, bool p_Notify)
{
  if (p_Target == nullptr)
    return false;
  ActorControllerComponent* actor = p_PlayerActor.get();
  CharacterStatsComponent* stats = p_PlayerStats.get();
  if (actor == nullptr || stats == nullptr)
    return false;
  // The cost is a multiple of the player's cost factor. With multiple 2 and factor 50, 99 mana is
  // refused and 100 is enough.
  if (static_cast<float>(stats->getManaAbsolute()) < static_cast<float>(p_EnergyMultiple) * stats->getEnergyCostFactor())
  {
    notify(p_Notify, kNotEnoughEnergy);
    return false;
  }
  if (actor->getActorState() >= 10u)
    return false;
  // A behaviour may keep its actor from being finished (a phase of a fight, a boss).
  if (AIComponent* ai = p_Target->findComponent<AIComponent>())
  {
    // Behaviour data of another class casts to null and does not stand in the way.
    auto* data = dynamic_cast<SkillBasedAIBehaviorData*>(ai->getAIBehaviorData());
    if (data != nullptr && !data->canBeFinished())
      return false;
  }
  CharacterStatsComponent* targetStats = p_Target->findComponent<CharacterStatsComponent>();
  if (targetStats == nullptr || !targetStats->getKillable())
    return false;
  ActorControllerComponent* targetActor = p_Target->findComponent<ActorControllerComponent>();
  if (targetActor == nullptr)
    return false;
  CharacterStatsBlueprint* blueprint = targetStats->getCharacterStatsBlueprint();
  // A target without a blueprint passes. Targets with this bit are the ones
  // findFinishableGearPiece accepts, through their weak points.
  if (blueprint != nullptr && (blueprint->getBlueprintFlags() & kNeverFinishable) != 0u)
    return false;
  if ((targetActor->getActorFlags() & kFinishable) == 0u)
    return false;
  // Health equal to the threshold still allows the finisher.
  if (targetStats->getHealth() > p_HealthThreshold)
  {
    notify(p_Notify, kTooHealthy);
    return false;
  }
  const glm::vec3 offset = p_Target->getWorldPosition() - actor->getGameObject()->getWorldPosition();
  // Squared lengths are compared, which saves the square root. The separate limit of 100 on height
  // refuses a target on a different level even when p_MaxDistance is generous.
  if (glm::dot(offset, offset) > p_MaxDistance * p_MaxDistance || std::fabs(offset.y) > 100.0f)
  {
    notify(p_Notify, kTooFar);
    return false;
  }
  return true;
}

// Returns the target's controller when the attacker stands behind the target, looks at it and has
// a free line, otherwise null. Both the attacker's view of the target and the match of the two
// headings are needed: either alone would also accept other positions.
ActorControllerComponent* CombatHelper::canAttackFromBehind(GameObject* p_Target, WeakPtr<ActorControllerComponent> p_AttackerActor,
                                                            WeakPtr<CharacterStatsComponent> p_AttackerStats)
{
  ActorControllerComponent* actor = p_AttackerActor.get();
  CharacterStatsComponent* stats = p_AttackerStats.get();
  if (p_Target == nullptr || actor == nullptr || stats == nullptr || actor->getActorState() == 9u)
    return nullptr;
  // Empty stamina refuses only if the stats report that stamina is being consumed.
  if (static_cast<float>(stats->getStaminaAbsolute()) < 1e-6f && stats->getConsumingStamina())
    return nullptr;

  GameObject* attacker = actor->getGameObject();
  const glm::quat& q = attacker->getWorldOrientation();
  // These are the x and z parts of the +z axis turned by the orientation, the same forward axis
  // the hit reactions use.
  const float forwardX = 2.0f * (q.x * q.z + q.w * q.y);
  const float forwardZ = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
  float dx = p_Target->getWorldPosition().x - attacker->getWorldPosition().x;
  float dz = p_Target->getWorldPosition().z - attacker->getWorldPosition().z;
  const float length = std::sqrt(dx * dx + dz * dz);
  // With both at the same spot on the ground there is no direction to divide out. The product then
  // stays near 0, the angle comes out near 1.571 and the attack is refused.
  if (length > 1e-8f)
  {
    dx /= length;
    dz /= length;
  }
  const float facing = Tessel::Math2::acos(std::clamp(dx * forwardX + dz * forwardZ, -1.0f, 1.0f)).valueRadians();
  if (facing > 0.5497787f)
    return nullptr;

  float attackerYaw = wrapAngle(Tessel::Math2::getYaw(q, true).valueRadians());
  float targetYaw = wrapAngle(Tessel::Math2::getYaw(p_Target->getWorldOrientation(), true).valueRadians());
  // Shifts the target by a full turn when the two yaws lie on opposite sides of the pi seam.
  // Attacker 3.0 and target -3.0 look 6.0 apart; after the shift the target is 3.283 and the
  // difference 0.283.
  if (targetYaw - attackerYaw > kPi)
    targetYaw -= 2.0f * kPi;
  else if (attackerYaw - targetYaw > kPi)
    targetYaw += 2.0f * kPi;
  // A small value means both look the same way, which together with the facing test puts the
  // attacker at the target's back.
  const float heading = std::fabs(targetYaw - attackerYaw);
  const float distance = glm::length(p_Target->getWorldPosition() - attacker->getWorldPosition());

  // The ray leaves 150 above the attacker's position and follows its forward axis, not the line to
  // the target. Anything in the mask met before the target's distance refuses the attack.
  const glm::vec3 rayStart = attacker->getWorldPosition() + glm::vec3(0.0f, 150.0f, 0.0f);
  const glm::vec3 worldForward(2.0f * (q.x * q.z + q.w * q.y), 2.0f * (q.y * q.z - q.w * q.x), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
  RaycastHit hit;
  if (PhysicsScene::getInstance()->raycast(rayStart, worldForward, distance, kBackstabRayMask, &hit) && hit.distance >= 0.0f &&
      hit.distance < distance)
    return nullptr;

  // Beyond 162.5 the angles get stricter. A heading of 0.5 passes at distance 150 but fails at
  // 200, where 0.471 is the limit. Nothing passes beyond 227.5.
  if (distance > 227.5f || (heading > 0.4712389f && distance > 162.5f) || heading > 0.5497787f ||
      (distance > 162.5f && facing > 0.4712389f))
    return nullptr;
  ActorControllerComponent* targetActor = p_Target->findComponent<ActorControllerComponent>();
  if (targetActor == nullptr)
    return nullptr;
  // A target in a state other than 0 has to be close and nearly aligned, within about 18 degrees.
  if (targetActor->getActorState() != 0u && (distance > 162.5f || heading > 0.3141593f))
    return nullptr;
  // The target's behaviour may keep it from being stabbed in the back.
  AIComponent* ai = p_Target->findComponent<AIComponent>();
  // A target without an AI component is refused, whereas one whose component has no behaviour is
  // accepted.
  if (ai == nullptr)
    return nullptr;
  if (AIBehavior* behavior = ai->getAIBehavior())
  {
    if (!behavior->canBeBackstabbed(ai, ai->getAIBehaviorData()))
      return nullptr;
  }
  return targetActor;
}

// Runs through its refusals first and writes to the reaction only once the part is sure to come
// off.
void CombatHelper::applyDroneDismemberment(CombatantComponents& p_Attacker, GameMessage* p_Message,
                                           CombatantComponents& p_Defender, ReactionData& p_Reaction)
{
  GameObject* attacker = objectOf(p_Attacker.actorController);
  GameObject* defender = objectOf(p_Defender.actorController);
  CharacterStatsComponent* stats = p_Defender.characterStats.getLive();
  if (attacker == nullptr || defender == nullptr || stats == nullptr || attacker->getName() != kDronePlayer)
    return;
  MainGameState* main = mainState();
  const int32_t part = main != nullptr ? main->m_TargetedHitZone : 0;
  // Keeps the index inside the nine names. Part 0 passes here but is turned away at the random
  // test.
  if (part < 0 || part >= 9)
    return;
  GameObject* child = defender->getChildByName(kBodyPartNames[part]);
  if (child == nullptr)
    return;
  // Damage is a negative change, so this asks whether the hit takes more than is left: health 0.2
  // with change -0.3 goes on, with -0.2 it does not.
  if (!(stats->getHealth() < -p_Reaction.relativeHealthChange))
    return;
  if (stats->getAnatomyHint() != 0u && stats->getAnatomyHint() != 13u)
    return;
  float threshold = p_Reaction.dismembermentThreshold;
  if (threshold < 1e-6f)
  {
    // Without a gear piece on the part the reaction's threshold stands.
    if (CombatGearPieceComponent* piece = child->findComponent<CombatGearPieceComponent>())
    {
      const float pieceThreshold = piece->getDismembermentThreshold();
      // The change is negative and so lowers the piece's threshold: 0.8 with -0.3 gives 0.5. With
      // state bit 0x20 set the full 0.8 stands. The random number must exceed the result, so a
      // lower threshold severs more often.
      if (pieceThreshold > threshold)
        threshold = (piece->getStateFlags() & 0x20u) != 0u ? pieceThreshold : pieceThreshold + p_Reaction.relativeHealthChange;
    }
  }
  if (!(Tessel::Math2::Util::randomFloat(0.0f, 1.0f) > threshold) || part <= 0)
    return;

  p_Reaction.reactionName = kSeveredReaction;
  if (GenericDataComponent* data = defender->findComponent<GenericDataComponent>())
  {
    for (Name32 variable : {kSeveredVariable, kSeveredVariable2})
    {
      // Only variables the defender already has are written; nothing is added to its data.
      if (data->hasVariable(variable))
        data->setIntVariable(variable, static_cast<int32_t>(partBit(part)));
    }
  }
  PhysicsRagdollSimulationManager::dismember(defender, kBodyPartNames[part]);
  if (NextMainGameState* next = nextState())
    next->setFinisherTarget(p_Defender.characterStats);
  defender->fireEvent(kDismemberedEvent, new ObjectEventArgs(defender, nullptr, 0u));
  if (GameObject* player = getPlayer())
    player->fireEvent(kPlayerSeveredEvent, new AnyEventArgs(player, Tessel::Foundation::NonRTTIAny(kBodyPartNames[part], Name32())));
  EventArgs args(defender, Name32(), 0u);
  defender->fireAnimationEvent(kSeveredAnimationEvent, args, 1u);
  // This blueprint loses the part but no health. The change can be cleared only here, since the
  // lethal test and the threshold above were worked out from it.
  if (stats->getCharacterStatsBlueprintName() == kNoDamageBlueprint)
  {
    p_Reaction.healthChange = 0;
    p_Reaction.relativeHealthChange = 0.0f;
  }
  if (OnlineStatistics::hasInstance())
    OnlineStatistics::getInstance()->countKill(true, kBodyPartNames[part]);
}
} // namespace Vantrel
