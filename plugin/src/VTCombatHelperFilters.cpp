// The hits that do not count, the direction forms of the player's reaction name, the hit
// animation events and the player's delayed stagger.

#include "VTCombatHelper.h"

#include "VTArmorItemData.h"
#include "VTCombatHelperInternal.h"

#include "TesselCoreAnimationEventHandler.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace Vantrel
{
using namespace Tessel::Core;
using namespace CombatDetail;

namespace
{
// The two angle constants bound the sectors in chooseHitReactionName, in radians: 45 and 90
// degrees.
constexpr float kQuarterPi = 0.7853982f;
constexpr float kHalfPi = 1.5707964f;
constexpr Name32 kReactionBehind{0x57623C33u};
constexpr Name32 kReactionRight{0x2AA1A273u};
constexpr Name32 kReactionLeft{0x72518450u};

// The object the hit reaction events name as the struck part.
Tessel::Foundation::NonRTTIAny struckPartValue(const CombatHelper::ReactionData& p_Reaction)
{
  // The second bone, when it is set, takes the place of the hit part as the value the event
  // handlers receive.
  const Name32 part = p_Reaction.secondBoneName.valid() ? p_Reaction.secondBoneName : p_Reaction.hitPartName;
  return Tessel::Foundation::NonRTTIAny(part, Name32());
}
} // namespace

// Runs down separate rules and answers true at the first that applies. It only gives the answer:
// dropping the hit is left to the caller.
bool CombatHelper::isHitIgnored(GameMessage* p_Message, SkillInstance* p_Skill, CombatantComponents& p_Attacker,
                                CombatantComponents& p_Victim)
{
  // The victim comes from the stats, not from the controller, because a part of an actor can have
  // stats without a controller. That is why victimActor is tested for null below.
  GameObject* victim = objectOf(p_Victim.characterStats);
  const bool victimIsPlayer = isPlayer(victim);
  // The action-driven state's parry clock and immunity timer run only in its own update: while
  // another state covers it (the key-driven "Main" above it) they stand still and say nothing of
  // the player.
  NextMainGameState* next = nextState();
  if (next != nullptr && !next->isActive())
    next = nullptr;
  // The limit is exclusive: at 1.49 since the parry the hit is ignored, at 1.5 it goes on to the
  // next rules.
  if (victimIsPlayer && next != nullptr && next->getTimeSinceParry() < 1.5f)
    return true;
  // The whole flag word is compared, so 0x40 together with another bit does not match.
  if (p_Message != nullptr && p_Message->m_Flags == 0x40u)
    return true;
  ActorControllerComponent* victimActor = p_Victim.actorController.getLive();
  ActorControllerComponent* attackerActor = p_Attacker.actorController.getLive();
  // A victim in state 22 ignores hits from actors other than the player. Hits of the player, and
  // hits whose attacker has no live controller, still go on.
  if (victimActor != nullptr && victimActor->getActorState() == 22u && attackerActor != nullptr &&
      !isPlayer(attackerActor->getGameObject()))
    return true;
  if (victimIsPlayer)
  {
    MainGameState* main = mainState();
    // The static timer is counted down in updateDelayedPlayerReaction. The immunity timer of the
    // next state counts only while that state is active, since the pointer was cleared above
    // otherwise.
    if (ms_PlayerParryImmunityTime > 0.0f || (next != nullptr && next->m_HitImmunityTimer > 0.0f) ||
        TimedActionSequenceManager::getInstance()->isSomeActionSequencePlayingThatNeedsCutsceneGameState() ||
        (victimActor != nullptr && (victimActor->getActorFlags() & 0x4000u) != 0u) ||
        (main != nullptr && main->m_PostFinisherTimer > 0.0f))
      return true;
  }
  SkillInstance* current = victimActor != nullptr ? victimActor->getCurrentSkillInstance() : nullptr;
  // A blocking skill gets through only while the victim's own current skill is inside its parry
  // window. A victim with no running skill ignores it.
  if (isBlockingSkill(p_Skill) && (current == nullptr || !current->isInsideParryTimeWindow()))
    return true;
  // A hit without a message carries no special factor and so is not the special attack.
  if (skillAnswersTo(p_Skill, kSpecialAttack) && p_Message != nullptr && p_Message->m_SpecialFactor > 0.5f &&
      !skillAnswersTo(current, kSpecialDefence))
    return true;
  return false;
}

// Finds a side in two steps: a zone bit or a direction picks the left, right or behind form, then
// the angle is checked last and can overrule that choice.
Name32 CombatHelper::chooseHitReactionName(GameMessage* p_Message, CombatantComponents& p_Attacker,
                                           CombatantComponents& p_Victim, Name32 p_Default)
{
  Name32 result = p_Default;
  float angle = 0.0f;
  ActorControllerComponent* controller = p_Victim.actorController.getLive();
  GameObject* victim = controller != nullptr ? controller->getGameObject() : nullptr;
  GameObject* attacker = objectOf(p_Attacker.actorController);
  uint32_t zone = 0u;
  bool zoneKnown = true;
  // Without an attacking actor there is no side to read: the default stays.
  if (attacker == nullptr)
    return p_Default;
  if (attacker != victim)
  {
    zone = ActorControllerComponent::getHitZone(attacker, victim, false, &angle);
  }
  else
  {
    // The attacker struck itself, so its position says nothing about the side. The object of the
    // entry record stands in as the source when it is a different one.
    GameObject* entryObject =
        p_Message != nullptr && p_Message->m_EntryRecord != nullptr ? p_Message->m_EntryRecord->object : nullptr;
    if (entryObject != victim && entryObject != nullptr)
    {
      zone = ActorControllerComponent::getHitZone(entryObject, victim, false, &angle);
    }
    else if (victim != nullptr && p_Message != nullptr)
    {
      const glm::quat& orientation = victim->getWorldOrientation();
      const glm::vec3 forward = orientation * glm::vec3(0.0f, 0.0f, 1.0f);
      const glm::vec3 side = orientation * glm::vec3(1.0f, 0.0f, 0.0f);
      const glm::vec3& direction = p_Message->getWorldDirection();
      // The angle is 0 when the hit direction runs straight against the victim's forward axis and
      // pi when it runs along it. Height is left out of this product. The clamp keeps rounding
      // from pushing the value outside what acos accepts.
      angle = std::acos(std::clamp(-(forward.x * direction.x + forward.z * direction.z), -1.0f, 1.0f));
      const float sideValue = -glm::dot(side, direction);
      // Stays false in the outermost bands, below about 29.7 and above about 149.4 degrees, so the
      // zone table is skipped there.
      zoneKnown = false;
      if (angle < 0.5183628f)
        result = kReactionBehind;
      else if (angle < kHalfPi)
      {
        // The sign of sideValue picks the side. With angle 1.0 and sideValue 0.3 the zone is 32,
        // which the table below turns into kReactionRight.
        zone = sideValue >= 0.0f ? 32u : 16u;
        zoneKnown = true;
      }
      else if (angle < 2.607522f)
      {
        zone = sideValue >= 0.0f ? 2u : 4u;
        zoneKnown = true;
      }
    }
    else
    {
      // A same-object hit without a message or entry gives no side: the default stays.
      zoneKnown = false;
    }
  }
  if (zoneKnown)
  {
    // Two bits share each side, one per half of the circle. A zone that is not listed leaves the
    // default name in place.
    if (zone == 2u || zone == 32u)
      result = kReactionRight;
    else if (zone == 4u || zone == 16u)
      result = kReactionLeft;
    else if (zone == 8u)
      result = kReactionBehind;
  }
  // This test runs after the zone table on purpose: angle 0.6 with zone 32 first gives
  // kReactionRight, then becomes kReactionBehind because 0.6 is below 0.785. The upper limit can
  // matter only for angles from getHitZone, as acos ends at pi.
  if (angle < kQuarterPi)
    result = kReactionBehind;
  else if (angle > 7.0f * kQuarterPi)
    result = p_Default;
  return result;
}

void CombatHelper::fireHitReactionEvent(Name32 p_Name, uint32_t p_Flags, GameMessage* p_Message,
                                        CombatantComponents& p_Victim, ReactionData& p_Reaction,
                                        HitGearPieceInfo& p_Piece)
{
  if (!p_Name.valid() || p_Message == nullptr)
    return;
  GameObject* victim = objectOf(p_Victim.characterStats);
  if (victim == nullptr)
    return;
  ObjectAnyEventArgs args(victim, p_Message->m_Source, struckPartValue(p_Reaction),
                          p_Message->m_EntryRecord != nullptr ? static_cast<unsigned int>(p_Message->m_EntryRecord->entry) : 0u);
  AnimationEventHandler* emitterHandler =
      p_Message->m_Emitter != nullptr ? p_Message->m_Emitter->getAnimationEventHandler() : nullptr;
  if (emitterHandler != nullptr)
  {
    AnimationEventHandler* own = victim->getAnimationEventHandler();
    // The emitter's handler sits in the victim's slot for this one event. The victim's own
    // handler, even a null one, must go back afterwards, or its later animation events would reach
    // the emitter's handler.
    victim->setAnimationEventHandler(emitterHandler);
    victim->fireAnimationEvent(p_Name, args, p_Flags);
    victim->setAnimationEventHandler(own);
  }
  else
  {
    victim->fireAnimationEvent(p_Name, args, p_Flags);
  }
  ItemDataArmorPiece* armor = p_Piece.armorData.getLive();
  // The armour's handler hears the event as well, but only if bit 0 of the flags is set and the
  // hit names a real zone.
  if (p_Reaction.hitPartName != kZoneLessBone && armor != nullptr && (p_Flags & 1u) != 0u)
  {
    if (AnimationEventHandler* handler = armor->getAnimationEventHandler())
      handler->onAnimationEvent(p_Name, args);
  }
}

void CombatHelper::updateDelayedPlayerReaction(float p_Seconds)
{
  // This timer runs before the early return below, so it counts down even when no stagger is
  // pending. It may end slightly below zero; isHitIgnored tests for greater than zero.
  if (ms_PlayerParryImmunityTime > 0.0f)
    ms_PlayerParryImmunityTime -= p_Seconds;
  if (!(ms_DelayedPlayerReactionTime > 0.0f))
    return;
  ms_DelayedPlayerReactionTime -= p_Seconds;
  // The stagger starts in the one call that takes the timer to zero or below. With 0.030 left and
  // steps of 0.016, the first call leaves 0.014 and the second reaches -0.002 and goes on.
  if (ms_DelayedPlayerReactionTime > 0.0f)
    return;
  GameObject* player = getPlayer();
  ActorControllerComponent* actor = player != nullptr ? player->findComponent<ActorControllerComponent>() : nullptr;
  if (actor != nullptr)
  {
    actor->_setDesiredMoveDirectionWorldSpace(ms_LastStaggerDirection);
    // A fallback for when no animation starts. If one does, its length minus 0.65 replaces it: an
    // animation of 2.0 blocks for 1.35.
    actor->_setTargetBlockedDuration(0.8f);
    if (SkeletalAnimationInstance* stagger = actor->setActorState(25u, true, kStunAnimation, nullptr, ms_LastStaggerDirectionName))
    {
      stagger->setCycleType(0u);
      actor->_setTargetBlockedDuration(stagger->getLength() - 0.65f);
    }
  }
  ApplicationModule* module = Application::hasInstance() ? Application::getInstance()->getApplicationModule() : nullptr;
  // The hint waits for no stagger: it is requested even without a player actor, and is held back
  // only while tutorial text is active or visible.
  if (module == nullptr || (!module->isTutorialTextActive() && !module->isTutorialTextVisible()))
    TutorialHints::requestHints(0x401u);
}
} // namespace Vantrel
