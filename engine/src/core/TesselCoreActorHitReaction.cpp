// The actor's hit reactions: the reaction that the combat rules settled for a hit plays as
// the actor state of its kind, and a takedown's reaction may cost the actor a limb; a hit (or
// anything else) that takes the last of its health kills it.

#include "TesselCoreSkillActorState.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreBodyLean.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombatReport.h"
#include "TesselCoreCombatGearPieceComponent.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreLatestRecord.h"
#include "TesselCoreLevel.h"
#include "TesselCoreModelComponent.h"
#include "TesselCorePhysicsRagdollSimulationManager.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselMath2Util.h"

#include <algorithm>
#include <cmath>

namespace Tessel::Core
{
namespace
{
constexpr uint32_t kDeadState = 27u;
// The stun rule's state: its own time holds the actor, a parry's recoil does not replace it.
constexpr uint32_t kStunnedState = 25u;
constexpr float kReactionSeconds = 0.5f;
// Below this a threshold counts as not given.
constexpr float kNoThreshold = 1e-6f;

// The skeleton the body is drawn with: its model's, else its animation's own; none without
// either, and then there is no pose to give it.
Skeleton* bodySkeletonOf(GameObject& p_Body)
{
  if (ModelComponent* model = p_Body.findComponent<ModelComponent>())
    return model->getSkeleton();
  if (SkeletalAnimationComponent* animation = p_Body.findComponent<SkeletalAnimationComponent>())
    return &animation->getSkeleton();
  return nullptr;
}
} // namespace

// The missed blow's reach is that of the blow that never came.
void ActorControllerComponent::reportSwingCutShort(const SkillInstance& p_Swing) const
{
  const Skill* skill = p_Swing.getSkill();
  const GameObject* owner = getGameObject();
  if (skill == nullptr || owner == nullptr || !CombatReport::isEnabled())
    return;
  const Skill::MessageEntry* blow = nullptr;
  for (const Skill::MessageEntry& entry : skill->m_MessageEntries)
  {
    if ((entry.messageType & (0x80u | 0x100u)) != 0u)
    {
      blow = &entry;
      break;
    }
  }
  if (blow == nullptr || !(p_Swing.getCurrentTime() < skill->getTimeOfFirstDamageMessage()))
    return;
  const GameObject* target = p_Swing.getTarget();
  if (target == nullptr && getMovementInstanceController() != nullptr)
    target = getMovementInstanceController()->m_TrackedObject;
  if (target == nullptr)
    return;
  const glm::vec3 way = target->getWorldPosition() - owner->getWorldPosition();
  CombatReport::blowMissed(owner, *target, &p_Swing, "cut-short", std::sqrt(way.x * way.x + way.z * way.z),
                           blow->reach > 0.0f ? blow->reach : skill->getTargetRange());
}

uint32_t ActorControllerComponent::getHitReactionState(int32_t p_ReactionType)
{
  switch (p_ReactionType)
  {
  case 0:
  case 14:
  case 15:
    // No reaction; a stun plays through the stun rule; an attack on a parryable skill is thrown back.
    return kNoHitReactionState;
  case 2:
  case 9:
    return kAdditiveHitReaction;
  case 3:
    return 25u;
  case 4:
  case 5:
  case 6:
    return 18u;
  case 7:
  case 8:
    return 15u;
  case 10:
    return 24u;
  case 11:
    return 19u;
  default:
    return 10u;
  }
}

void ActorControllerComponent::setStoredHitReactionData(const SkillMessageReactionData& p_Reaction)
{
  m_StoredHitReaction = p_Reaction;
  m_HitReactionPending = true;
}

void ActorControllerComponent::playStoredHitReaction()
{
  if (!m_HitReactionPending)
    return;
  m_HitReactionPending = false;
  const SkillMessageReactionData& reaction = m_StoredHitReaction;
  const uint32_t state = getHitReactionState(reaction.reactionType);
  const GameObject* owner = getGameObject();
  const CharacterStatsComponent* stats = owner != nullptr ? owner->findComponent<CharacterStatsComponent>() : nullptr;
  // The dead fall as their death has them; a reaction without an animation shows nothing.
  if (state == kNoHitReactionState || !reaction.reactionName.valid() || m_ActorState == kDeadState ||
      (stats != nullptr && !(stats->getHealth() > 0.0f)))
    return;
  if (state == kAdditiveHitReaction)
  {
    // Played on top of what the actor does.
    if (SkeletalAnimationComponent* skeleton = getSkeletalAnimationComponent())
      skeleton->playAnimation(reaction.reactionName, Foundation::Name32::Blank, SkeletalAnimationInstance::PlaybackInfo(), false);
    return;
  }
  const float length = SkeletalAnimationSystem::getAnimationLength(reaction.reactionName);
  m_TargetBlockedDuration = reaction.reactionDuration > 0.0f ? reaction.reactionDuration : length > 0.0f ? length : kReactionSeconds;
  m_AlreadyBlocked = 0.0f;
  cutCurrentSkillShort();
  m_HitReactionState = state;
  m_BeingHit = true;
  setActorState(state, true, reaction.reactionName, &reaction, reaction.secondReactionName);
  m_KnockBackLeft = 0.0f;
  if (reaction.reactionType == kKnockBackReaction && reaction.pushDistance > 0.0f && owner != nullptr)
  {
    glm::vec3 away = owner->getWorldPosition() - m_KnockBackSource;
    away.y = 0.0f;
    // A blow from the actor's own place pushes it back the way it faces.
    if (glm::length(away) < 1e-3f)
      away = -(owner->getWorldOrientation() * glm::vec3(0.0f, 0.0f, 1.0f));
    away.y = 0.0f;
    if (glm::length(away) > 1e-6f)
    {
      m_KnockBackVelocity = glm::normalize(away) * (reaction.pushDistance / kKnockBackSeconds);
      m_KnockBackLeft = reaction.pushDistance;
    }
  }
}

void ActorControllerComponent::cutCurrentSkillShort()
{
  SkillInstance* running = m_CurrentSkill;
  if (running == nullptr)
    return;
  m_CurrentSkill = nullptr;
  reportSwingCutShort(*running);
  keepLatest(m_DeactivatedSkills, running->getSkillName(), kKeptDeactivatedSkills);
  if (m_SkillListener != nullptr)
    m_SkillListener->onSkillInstanceFinished(running);
  fireSkillEvent(EventSkillEnded, running->getSkill());
}

void ActorControllerComponent::recoilFromParry()
{
  const GameObject* owner = getGameObject();
  const CharacterStatsComponent* stats = owner != nullptr ? owner->findComponent<CharacterStatsComponent>() : nullptr;
  if (m_ActorState == kStunnedState || m_ActorState == kDeadState || (stats != nullptr && !(stats->getHealth() > 0.0f)))
    return;
  // The recoil runs as a reaction does: it ends after its time, or when something else takes
  // the actor out of it.
  m_TargetBlockedDuration = kParriedRecoilSeconds;
  m_AlreadyBlocked = 0.0f;
  cutCurrentSkillShort();
  m_HitReactionPending = false;
  m_HitReactionState = kParriedActorState;
  m_BeingHit = true;
  setActorState(kParriedActorState, true, Foundation::Name32::Blank, nullptr, Foundation::Name32::Blank);
}

void ActorControllerComponent::updateDeath()
{
  GameObject* owner = getGameObject();
  CharacterStatsComponent* stats = owner != nullptr ? owner->findComponent<CharacterStatsComponent>() : nullptr;
  if (stats == nullptr)
    return;
  if (stats->getHealth() > 0.0f)
  {
    if (m_Died)
      m_BodyFall.stand(bodySkeletonOf(*owner));
    m_Died = false;
    return;
  }
  if (m_Died)
    return;
  m_Died = true;
  cutCurrentSkillShort();
  m_BeingHit = false;
  m_HitReactionPending = false;
  setActorState(kDeadState, true, Foundation::Name32::Blank, nullptr, Foundation::Name32::Blank);
  // The killer may have left the level since its blow; a dangling one names nobody.
  GameObject* killer = stats->getLastAttacker();
  const Level* level = LevelManager::getInstance()->getMainLevel();
  if (killer != nullptr && (killer == owner || level == nullptr || !level->containsObject(killer)))
    killer = nullptr;
  m_BodyFall.start(*owner, killer);
  owner->fireEvent(EventDied, new ObjectEventArgs(owner, killer, 0u));
}

void ActorControllerComponent::updateBodyPose(float p_Seconds)
{
  GameObject* owner = getGameObject();
  if (owner == nullptr)
    return;
  Skeleton* skeleton = bodySkeletonOf(*owner);
  if (m_BodyFall.getKind() != BodyFall::Kind::kStanding)
    m_BodyFall.advance(p_Seconds, skeleton, *owner);
  else if (skeleton != nullptr)
    skeleton->setBodyPose(BodyLean::turnOf(BodyLean::degreesOf(*this)), glm::vec3(0.0f));
}

void ActorControllerComponent::updateHitReaction(float p_Seconds)
{
  // A stun is over once its actor has left the stun's state (its behaviour moves on, a reaction
  // or its death takes it out): stun build-up counts for it again.
  if (m_StunFlag != 0u && m_ActorState != kStunnedState)
    m_StunFlag = 0u;
  playStoredHitReaction();
  if (!m_BeingHit)
  {
    m_KnockBackLeft = 0.0f;
    return;
  }
  m_AlreadyBlocked += p_Seconds;
  // Whatever the actor was put into meanwhile ends the reaction too.
  if (m_ActorState != m_HitReactionState)
  {
    m_BeingHit = false;
    m_KnockBackLeft = 0.0f;
    return;
  }
  if (m_KnockBackLeft > 0.0f)
  {
    // The push goes its whole distance whatever the frames' lengths.
    const float speed = glm::length(m_KnockBackVelocity);
    const float length = std::min(speed * p_Seconds, m_KnockBackLeft);
    m_KnockBackLeft -= length;
    const glm::vec3 step = speed > 0.0f ? m_KnockBackVelocity * (length / speed) : glm::vec3(0.0f);
    if (GameObject* owner = getGameObject())
    {
      if (auto* body = owner->findComponent<CharacterControllerComponent>())
        body->move(step, 0);
      else
        owner->setWorldPosition(owner->getWorldPosition() + step);
    }
  }
  if (m_AlreadyBlocked < m_TargetBlockedDuration)
    return;
  m_BeingHit = false;
  setActorState(0u, Foundation::Name32::Blank, Foundation::Name32::Blank);
  // A skill started during the reaction (a parry taken up under the blows) runs on.
  enterSkillActorState(*this);
}

void ActorControllerComponent::backstabRiposteDismemberCheck(Foundation::Name32& p_Animation, Foundation::Name32& p_Reaction)
{
  GameObject* owner = getGameObject();
  const SkillMessageReactionData& reaction = m_StoredHitReaction;
  GameObject* limb = PhysicsRagdollSimulationManager::findLimb(owner, reaction.hitPartName);
  if (limb == nullptr)
    return;
  float threshold = reaction.dismembermentThreshold;
  if (threshold < kNoThreshold)
  {
    if (const CombatGearPieceComponent* piece = limb->findComponent<CombatGearPieceComponent>())
      threshold = piece->getDismembermentThreshold();
  }
  // The threshold is the share of takedowns that leave the part on.
  if (!(Math2::Util::randomFloat(0.0f, 1.0f) > threshold) ||
      !PhysicsRagdollSimulationManager::dismember(owner, reaction.hitPartName))
    return;
  p_Animation = kDismemberingReaction;
  p_Reaction = kDismemberingReaction;
}
} // namespace Tessel::Core
