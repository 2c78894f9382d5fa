// The backstab of the enemy the player's movement tracks, carried by a pair of timed action
// sequences with both actors placed 150 units apart, and the block stance of the pad.

#include "VTMainGameState.h"

#include "TesselCoreAIBehavior.h"
#include "TesselCoreAINavigation.h"
#include "TesselCoreCombat.h"
#include "TesselCoreSkillManager.h"
#include "VTCombatHelper.h"
#include "VTMathUtil.h"

#include <glm/gtc/quaternion.hpp>

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
const Name32 kNotBackstabbable(0x25BD29B8u);
const Name32 kEventBackstabbed(0xD7BC12BEu);
const Name32 kPlayerBackstabSequence(0x5BB0EFE6u);
const Name32 kVictimBackstabSequence(0x88454CB9u);
const Name32 kBlockAnimation("block");
const Name32 kBlockStanceAnimation(0x46F5C7B4u);
const Name32 kQueuedTakeOverA(0xB62574F4u);
const Name32 kQueuedTakeOverB(0x62C36EF0u);
const Name32 kBlockBoneGroup("RigSpine4");
// This cool-down applies unless the victim's sequence is longer than 6, in which case
// performBackstab derives a longer one from its length.
constexpr float kBackstabCooldown = 4.0f;
constexpr float kBackstabSpacing = 150.0f;
constexpr uint32_t kActorFlagRestored = 0x80000u;

// Both actors take the one orientation that faces the player towards the victim.
void faceYaw(ActorControllerComponent& p_Actor, const glm::quat& p_Orientation, float p_Yaw)
{
  // The object's orientation and the controller's yaw are set separately, so both get the new
  // heading; the orientation alone would leave the controller with its old desired yaw.
  if (GameObject* object = p_Actor.getGameObject())
    object->setWorldOrientation(p_Orientation);
  p_Actor._setDesiredYaw(p_Yaw);
  p_Actor.syncCurrentYaw();
  p_Actor.updateTurnDirection(true);
  p_Actor.stop(true, true);
}
} // namespace

// The candidate is the tracked object or, failing that, one found nearby. The controller
// canAttackFromBehind returns is compared with the last victim's, so the cool-down holds back a
// repeat on the same enemy but not a stab at another.
bool MainGameState::canBackstab()
{
  ActorControllerComponent* actor = m_PlayerActorController.getLive();
  // A null actor also gives a null movement, so the single test below covers the later uses of
  // actor.
  const ActorControllerComponent::MovementInstanceController* movement = actor != nullptr ? actor->getMovementInstanceController() : nullptr;
  if (!m_PlayerHudEnabled || movement == nullptr)
    return false;
  const CharacterStatsComponent* stats = m_PlayerCharacterStats.getLive();
  // Both halves must hold to refuse: stamina at 0 passes while none is being consumed, and so does
  // 0.5 while some is.
  if (stats == nullptr || (stats->getStaminaAbsolute() < 1e-6f && stats->getConsumingStamina()))
    return false;
  GameObject* victim = movement->m_TrackedObject;
  if (victim == nullptr)
    victim = actor->findClosestTarget(500.0f, 1.5707964f, 2u, 0u, 0u, false, 8u, 0u, 1.0f, 1.0f);
  if (victim == nullptr || victim->getNameAsChild() == kNotBackstabbable)
    return false;
  const ActorControllerComponent* behind = CombatHelper::canAttackFromBehind(victim, m_PlayerActorController, m_PlayerCharacterStats);
  if (behind == nullptr)
    return false;
  // The same victim only once its cool-down has run out.
  return behind != m_LastBackstabVictim.getLive() || m_BackstabCooldown <= 0.0f;
}

// The refusals all come before the event is fired, so a false return has turned no one, started no
// sequence and left the cool-down as it was. After that point the stab goes through, even if the
// actors cannot be placed.
bool MainGameState::performBackstab()
{
  if (!canBackstab())
    return false;
  ActorControllerComponent* actor = m_PlayerActorController.getLive();
  GameObject* victim = actor->getMovementInstanceController()->m_TrackedObject;
  // A victim found only by the nearby search is not tracked: there is no one to stab.
  if (victim == nullptr || m_Player == nullptr)
    return false;
  // A victim without an AI component skips both the behaviour's veto and the event, and is still
  // stabbed.
  if (AIComponent* ai = victim->getComponent<AIComponent>().getLive())
  {
    if (ai->getAIBehavior() != nullptr && !ai->getAIBehavior()->canBeBackstabbed(ai, ai->getAIBehaviorData()))
      return false;
    victim->fireEvent(kEventBackstabbed, new EventArgs(m_Player, kEventBackstabbed, 0u));
  }
  float yaw = 0.0f;
  actor->getYawToFace(victim, yaw, 0u, false);
  const glm::quat facing = eulerAnglesToQuaternion(glm::vec3(0.0f, yaw, 0.0f));
  faceYaw(*actor, facing, yaw);
  ActorControllerComponent* victimActor = victim->getComponent<ActorControllerComponent>().getLive();
  if (victimActor != nullptr)
  {
    faceYaw(*victimActor, facing, yaw);
    victimActor->_setTargetBlockedDuration(4.0f);
  }
  m_LastBackstabVictim = victim->getComponent<ActorControllerComponent>();
  m_BackstabCooldown = kBackstabCooldown;

  TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
  // A length of 6.5 gives a cool-down of 7.5, while a length of 6 or an unknown sequence keeps the
  // 4 set above.
  if (const TimedActionSequenceManager::Sequence* victimSequence = sequences->getByName(kVictimBackstabSequence);
      victimSequence != nullptr && victimSequence->length > 6.0f)
    m_BackstabCooldown = victimSequence->length + 1.0f;
  SkillManager::getInstance()->deletePassiveSkillInstances(victim);
  // An instance the victim already has is started again instead of a second one being played on
  // the same object.
  if (TimedActionSequenceInstance* playing = sequences->getActionSequenceInstance(kVictimBackstabSequence, victim))
    playing->start();
  else
    sequences->playActionSequence(kVictimBackstabSequence, victim, 0u);
  sequences->playActionSequence(kPlayerBackstabSequence, m_Player, 0u);

  // The victim stands 150 units ahead of the player, the player 150 units behind the victim.
  const glm::vec3 ahead = m_Player->getWorldPosition() + m_Player->getWorldOrientation() * glm::vec3(0.0f, 0.0f, kBackstabSpacing);
  PathFinder* victimPaths = victimActor != nullptr ? victimActor->getPathFinder() : nullptr;
  // A victim without a controller or path finder, or one that cannot be placed, leaves the player
  // where he stands too.
  if (victimPaths != nullptr && victimPaths->placeActor(victim, ahead))
  {
    // Measured from where the victim really ended up, not from the requested point, so the spacing
    // holds even if placeActor settled on another spot. With a heading along +Z and the victim at
    // z 150, the player goes to z 0.
    const glm::vec3 behindVictim = victim->getWorldPosition() - victim->getWorldOrientation() * glm::vec3(0.0f, 0.0f, kBackstabSpacing);
    if (PathFinder* playerPaths = actor->getPathFinder())
      playerPaths->placeActor(m_Player, behindVictim);
  }
  m_FinisherTarget = victim;
  return true;
}

SkeletalAnimationInstance* MainGameState::getBlockAnimation() const
{
  const SkeletalAnimationComponent* skeleton = m_BlockAnimationSkeleton.getLive();
  // The skeleton is checked before the stored animation is touched: the pointer is used only while
  // the skeleton it was played on is alive and still the player's.
  if (skeleton == nullptr || skeleton != m_PlayerSkeletalAnimation.getLive() || m_BlockAnimation == nullptr)
    return nullptr;
  return m_BlockAnimation->hasEnded() ? nullptr : m_BlockAnimation;
}

void MainGameState::startPadBlock()
{
  if (!canInterruptForBlock())
    return;
  ActorControllerComponent* actor = m_PlayerActorController.getLive();
  SkeletalAnimationComponent* skeleton = m_PlayerSkeletalAnimation.getLive();
  if (actor == nullptr || skeleton == nullptr)
    return;
  if (SkillInstance* running = actor->getCurrentSkillInstance())
    running->cancel();
  m_PadBlockActive = true;
  if (SkeletalAnimationInstance* previous = getBlockAnimation())
    previous->blendOut(0.0f);
  actor->removeActorFlags(kActorFlagRestored);
  if (actor->getActorState() == 0u)
  {
    // Leaving the stance first replays its entry, unless the stance animation is already in.
    const SkeletalAnimationInstance* stance = skeleton->isAnimationPlaying(kBlockStanceAnimation);
    // A stance animation that is blending out counts as not settled, so the stance is left and
    // entered again.
    const bool stanceSettled = stance != nullptr && !stance->isBlendingOut();
    if (!stanceSettled && isCombatSelectorHint())
      setCombatStance(false);
  }
  setCombatStance(true);
  SkeletalAnimationInstance::PlaybackInfo playback;
  playback.addAnimationFlags(4096u | 0x1000000u | 0x2000000u);
  playback.flags &= ~256u;
  playback.boneGroup = kBlockBoneGroup;
  playback.priority = 40u;
  playback.blendTime = 0.15f;
  SkeletalAnimationSystem& animations = skeleton->getAnimationSystem();
  const SkeletalAnimationInstance* weighted = animations.getFirstWeightConsumingAnimation();
  if (weighted != nullptr && (weighted->getName() == kQueuedTakeOverA || weighted->getName() == kQueuedTakeOverB))
    animations._playQueuedAnimationIfApplicable(100u);
  // The selector hint is read here, after the stance change above, so the block is chosen with the
  // hint as it then stands.
  m_BlockAnimation = skeleton->playAnimation(kBlockAnimation, skeleton->getAnimationSelectorActionHint(), playback, false);
  // Must be stored along with m_BlockAnimation, because getBlockAnimation rejects an animation
  // whose skeleton does not match.
  m_BlockAnimationSkeleton = m_PlayerSkeletalAnimation;
  m_SkillStartTimer = 5.0f;
}
} // namespace Vantrel
