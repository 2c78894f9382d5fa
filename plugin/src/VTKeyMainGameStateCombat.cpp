// What the combat keys of the key-driven state ask and start: the attack with its combo
// follow-up, the mash continuation, the stick-direction parry while blocking, the evade and
// the jump, the finisher checks, and the tests of blocking, interrupting, cutscenes and the
// time an action still runs.


#include "VTKeyMainGameStateInput.h"

#include "TesselCoreCombat.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreItem.h"
#include "TesselCoreSkillManager.h"
#include "TesselCoreTimer.h"
#include "VTCombatHelper.h"
#include "VTGameplay.h"
#include "VTHUD3D.h"

#include <cmath>

namespace Vantrel
{
using namespace Tessel::Core;
using namespace KeyInput;

namespace
{
// The skill flag of an attack whose damage comes after its wind-up.
constexpr uint32_t kLateDamageSkillFlag = 0x40u;
const Name32 kHitFollowUpSkill(0x8622C3A3u);
const Name32 kBlockPoseSkill(0x79C179DFu);
// Up, down, right, left; the normal set, then the alternate one.
const Name32 kParrySkills[2][4] = {{Name32(0xC9FD4752u), Name32(0xA32FEFD9u), Name32(0xB0825AE5u), Name32(0x1268D69Eu)},
                                   {Name32(0x86D89A5Bu), Name32(0x127513A7u), Name32(0x29077CEEu), Name32(0x7ECDA255u)}};
// Indexed by the motion index in tryDodge. Entry 4 is the fallback when no direction applies, and
// entry 0 is started only for the evade key, so the order must match what getMotionIndex returns.
const Name32 kEvadeSkills[8] = {Name32(0xD2B9ABA0u), Name32(0x87513CC5u), Name32(0xD2B9AB97u), Name32(0x87563E00u),
                                Name32(0xD2B9ABA5u), Name32(0x87563E12u), Name32(0xD2B9ABA9u), Name32(0x87513CD7u)};
const Name32 kEvadeCooldown(0xEF1DC8FDu);
const Name32 kMovementRestrictedVariable(0x893D4D52u);
const Name32 kEventEvadeStarted(0xBCC66EC9u);
const Name32 kEvadeMeterVariable(0xD1EC3C54u);
const Name32 kEvadeMeterGain(0xCB9744CDu);
const Name32 kEvadeMeterFull(0x7DA86CA2u);
const Name32 kEvadeMeterRising(0x52259454u);
const Name32 kEvadeDrainVariable(0x7D5D42D6u);
const Name32 kEvadeDrainStep(0x745743CBu);
const Name32 kCombatHint("combat");


void setStaminaRegenerationDelay(float p_Seconds)
{
  if (HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr())
    gameplay->m_StaminaRegenerationDelay = p_Seconds;
}
} // namespace

// Either source is enough: the actor's flag, or a playing sequence on the player that asks for the
// cutscene state. Sequences on other objects do not count.
bool MainGameState::isPlayerInCutscene()
{
  const ActorControllerComponent* actor = m_PlayerActorController.getLive();
  if (actor != nullptr && (actor->getActorFlags() & 0x4000u) != 0u)
    return true;
  if (m_Player == nullptr)
    return false;
  TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
  for (const TimedActionSequenceInstance& instance : sequences->getInstances())
  {
    if (instance.getObject() == m_Player && instance.isPlaying() && instance.getNeedsCutsceneGameState())
      return true;
  }
  return false;
}

// Only a running skill (state 9) and the states from 10 up have a remaining time; any other state
// gives 0.
float MainGameState::getRemainingActionTime()
{
  const ActorControllerComponent* actor = m_PlayerActorController.getLive();
  if (actor == nullptr)
    return 0.0f;
  float remaining = 0.0f;
  const uint32_t state = actor->getActorState();
  if (state == 9u)
  {
    const SkillInstance* running = actor->getCurrentSkillInstance();
    const Skill* skill = running != nullptr ? running->getSkill() : nullptr;
    // A skill without a duration of its own falls back to its minimum state duration: 0 and 1.2
    // with 0.5 already run leaves 0.7.
    if (skill != nullptr)
      remaining = (skill->m_Duration > 1e-6f ? skill->m_Duration : skill->getMinSkillStateDuration()) - running->getCurrentTime();
  }
  else if (state >= 10u)
  {
    remaining = actor->_getTargetBlockedDuration() - actor->_getAlreadyBlockedFromBeingHit();
  }
  // Capped at one second, so 2.5 is reported as 1. There is no lower cap: an action past its
  // duration gives a negative value.
  return std::min(remaining, 1.0f);
}

// Two separate rules: outside the states 10 to 24 the running skill decides, inside them only the
// time already blocked, the state and the stamina do. tryDodge uses the answer as well.
bool MainGameState::canInterruptForBlock()
{
  const ActorControllerComponent* actor = m_PlayerActorController.getLive();
  if (actor == nullptr)
    return false;
  const SkillInstance* running = actor->getCurrentSkillInstance();
  // With no skill running there is nothing to protect, so interrupting is allowed.
  bool base = true;
  if (running != nullptr)
  {
    const Skill* skill = running->getSkill();
    // A running skill may be cut only if it carries the late damage flag and its first damage
    // message still lies ahead, that is, during the wind-up.
    base = skill != nullptr && (skill->m_Flags & kLateDamageSkillFlag) != 0u &&
           running->getTimeOfFirstDamageMessage() > running->getCurrentTime();
  }
  const uint32_t state = actor->getActorState();
  if (state < 10u || state > 24u)
    return base;
  const float blocked = actor->_getAlreadyBlockedFromBeingHit();
  // The first half second holds in each of these states, whatever the stamina.
  if (blocked < 0.5f)
    return false;
  const CharacterStatsComponent* stats = m_PlayerCharacterStats.getLive();
  const bool stamina = stats != nullptr && stats->getStamina() > 0.0f;
  switch (state)
  {
  case 10u:
    return stamina;
  case 18u:
  // Same stamina rule as state 10, but a quarter of a second later: at 0.6 state 10 may interrupt,
  // 18 and 19 may not yet.
  case 19u:
    return stamina && blocked >= 0.75f;
  case 15u:
  case 23u:
  case 24u:
    // Goes by what is left, not by what has passed, and needs no stamina: with a target of 1.5,
    // 1.0 blocked leaves 0.5 and passes, 0.9 leaves 0.6 and does not.
    return !(actor->_getTargetBlockedDuration() - blocked >= 0.55f);
  default:
    return false;
  }
}

// The parries and the block pose are known by the names the state asks for them under: the
// hero's selector may give them skills of other names.
bool MainGameState::isDirectionalParrySkill(const SkillInstance* p_Instance) const
{
  const Skill* skill = p_Instance != nullptr ? p_Instance->getSkill() : nullptr;
  if (skill == nullptr)
    return false;
  // Both sets are searched whatever m_AlternateDirectionalSkills says, so a parry stays recognized
  // if the set is switched while it runs.
  for (const auto& set : kParrySkills)
  {
    for (const Name32& name : set)
    {
      if (p_Instance->getActivationName() == name)
        return true;
    }
  }
  return false;
}

bool MainGameState::isCombatSelectorHint() const
{
  const SkeletalAnimationComponent* skeleton = m_PlayerSkeletalAnimation.getLive();
  return skeleton != nullptr && skeleton->getAnimationSelectorActionHint() == kCombatHint;
}

bool MainGameState::isMovementRestricted() const
{
  const GenericDataComponent* data = m_PlayerGenericData.getLive();
  // Without the data component the movement counts as unrestricted.
  return data != nullptr && data->getIntVariable(kMovementRestrictedVariable) != 0;
}

bool MainGameState::isBlockingForParry() const
{
  const ActorControllerComponent* actor = m_PlayerActorController.getLive();
  const SkillInstance* running = actor != nullptr ? actor->getCurrentSkillInstance() : nullptr;
  const Skill* skill = running != nullptr ? running->getSkill() : nullptr;
  if (skill == nullptr)
    return false;
  // The block pose counts from its start, a parry only after its minimum duration. That keeps one
  // parry from being replaced by the next at once, while still letting parries follow each other
  // as long as the block key stays down.
  const bool blockSkill = running->getActivationName() == kBlockPoseSkill || (isDirectionalParrySkill(running) && running->hasReachedMinSkillStateDuration());
  return blockSkill && virtualStatus(kAttackBlock) > 0.5f;
}

bool MainGameState::isPlayerBlocking() const
{
  // In the pad scheme the block is a state of its own, not a running skill. With duck and hop on
  // the movement keys, even a pad is judged by the running skill.
  if (!m_DuckHopBoundToMoveKeys && isPadInUse())
    return m_PadBlockActive;
  return isBlockingForParry();
}

bool MainGameState::canFinishLockedTarget(bool p_Flag) { return canFinishTarget(getLockedTarget(), p_Flag); }

// The last result sets the next range: at a range of 500 a finisher is refused at first, but stays
// available if it was in reach before. canPerformWeakpointFinisher shares the flag, so a hit in
// one widens the other too.
bool MainGameState::canFinishTarget(GameObject* p_Target, bool p_Flag)
{
  // The assignment is intended: losing the target also forgets the wide range, so the next target
  // starts at 400 again.
  if (p_Target == nullptr)
    return m_LockOnSearchWide = false;
  // A finisher once in range stays available a little further away.
  m_LockOnSearchWide = CombatHelper::canPerformFinisher(p_Target, m_PlayerActorController, m_PlayerCharacterStats,
                                                        m_LockOnSearchWide ? 600.0f : 400.0f, m_FinisherHealthThreshold,
                                                        m_FinisherEnergyCost, p_Flag);
  return m_LockOnSearchWide;
}

// Besides answering, this sets m_WeakpointTarget. Past the search for a piece the target stays set
// only if the result is true; the two earlier returns leave it as it was.
bool MainGameState::canPerformWeakpointFinisher(GameObject* p_Target)
{
  if (p_Target == nullptr)
    return m_LockOnSearchWide = false;
  GameObject* piece = CombatHelper::findFinishableGearPiece(p_Target, m_TargetedHitZone, m_PlayerActorController, m_PlayerCharacterStats,
                                                            m_LockOnSearchWide ? 600.0f : 400.0f, m_FinisherEnergyCost);
  m_LockOnSearchWide = piece != nullptr;
  if (piece == nullptr)
    return false;
  // The old target is kept before it is overwritten, but only while it is alive, so a dead one
  // does not replace an earlier remembered target.
  if (m_WeakpointTarget.getLive() != nullptr)
    m_PreviousWeakpointTarget = m_WeakpointTarget;
  CombatGearPieceComponent* gearPiece = piece->findComponent<CombatGearPieceComponent>();
  m_WeakpointTarget = gearPiece != nullptr ? WeakPtr<GameObjectComponent>(piece->getComponent<CombatGearPieceComponent>())
                                           : WeakPtr<GameObjectComponent>();
  if (gearPiece != nullptr && gearPiece->canWeakpointBeFinished())
    return true;
  // The piece was found but cannot be finished now, so the target must not stay behind as if it
  // could.
  m_WeakpointTarget = nullptr;
  return false;
}

bool MainGameState::tryJump()
{
  ActorControllerComponent* actor = m_PlayerActorController.getLive();
  CharacterStatsComponent* stats = m_PlayerCharacterStats.getLive();
  if (actor == nullptr || m_MoveSpeedFactor < 0.75f || virtualStatus(kInteract) > 0.5f)
    return false;
  if (stats == nullptr || stats->getStamina() < 1e-6f)
  {
    // Running dry ends the sprint as well, even though only a jump was asked for.
    m_StateFlags &= ~kStateSprinting;
    return false;
  }
  // Still turning towards where the player wants to go: no jump yet.
  if (actor->isTurning(0.5235988f) || isMovementRestricted())
    return false;
  // A stance that comes only from the hint, with no tracked object, is dropped before the jump. It
  // stays dropped if the jump is then refused.
  const ActorControllerComponent::MovementInstanceController* movement = actor->getMovementInstanceController();
  if ((movement == nullptr || movement->m_TrackedObject == nullptr) && isCombatSelectorHint())
    setCombatStance(false);
  const bool jumped = actor->jump(false);
  if (jumped)
  {
    // Paid only for a jump that took place. The test above asks for just a trace of stamina, not
    // for the full 25.
    stats->changeStaminaAbsolute(-25.0f);
    setStaminaRegenerationDelay(1.0f);
  }
  return jumped;
}

// Returns true once a direction was recognized while blocking, whether or not the parry skill
// started. The caller can therefore treat the input as used.
bool MainGameState::tryDirectionalParry(float p_X, float p_Y)
{
  const bool padScheme = isPadInUse() && !m_DuckHopBoundToMoveKeys;
  if (padScheme ? !isPlayerBlocking() : !isBlockingForParry())
    return false;
  const float y = m_LimbTargetSyncedToCamVert ? p_Y : -p_Y;
  // Vertical is tested before horizontal, so a diagonal goes up or down: x 0.7 with y 0.6 gives 0,
  // not 2. Within 0.5 of the center on both axes it stays -1 and nothing is asked for.
  int32_t direction = -1;
  if (y > 0.5f)
    direction = 0;
  else if (y < -0.5f)
    direction = 1;
  else if (p_X > 0.5f)
    direction = 2;
  else if (p_X < -0.5f)
    direction = 3;
  if (direction < 0)
    return false;
  m_PadDirectionalSkill = padScheme;
  activatePlayerSkill(kParrySkills[m_AlternateDirectionalSkills ? 1 : 0][direction], Name32(), 1.0f, 1.0f, 0u, true);
  // Requested, started or not: the parry takes the place of what waited.
  m_BufferedKey.virtualKey = 0u;
  // In the pad scheme the block has its own animation, which has to make way for the parry.
  if (padScheme)
    stopBlockAnimation(0.1f);
  return true;
}

// The press falls into one of three spans of the running skill. With a window from 0.3 to 0.6, a
// press at 0.2 is buffered, one at 0.4 starts the continuation and one at 0.7 is dropped. Only the
// started continuation returns true.
bool MainGameState::tryMashSkill(int32_t p_VirtualKey)
{
  ActorControllerComponent* actor = m_PlayerActorController.getLive();
  SkillInstance* running = actor != nullptr ? actor->getCurrentSkillInstance() : nullptr;
  const Skill* skill = running != nullptr ? running->getSkill() : nullptr;
  const float time = running != nullptr ? running->getCurrentTime() : 99.0f;
  SkeletalAnimationInstance* animation = running != nullptr ? running->getAnimationInstance() : nullptr;
  if (skill == nullptr || animation == nullptr || animation->hasEnded() || !skill->getMashSkillName().valid())
    return false;
  const glm::vec2 window = skill->getMashSkillTimeWindow();
  if (time < window.x)
  {
    // Too early: the press waits for the window.
    m_BufferedKey.virtualKey = static_cast<uint32_t>(p_VirtualKey);
    // Both flags are assigned on each early press, so the latest key wins: a vertical press clears
    // a waiting horizontal one, and any other key clears both.
    m_AttackHorizontalQueued = p_VirtualKey == static_cast<int32_t>(kAttackHorizontal);
    m_AttackVerticalQueued = p_VirtualKey == static_cast<int32_t>(kAttackVertical);
    return false;
  }
  if (time > window.y)
    return false;
  const float offset = skill->getMashSkillTimeOffset();
  SkillInstance* mash = activatePlayerSkill(skill->getMashSkillName(), Name32(), 1.0f, 1.0f, 0u, true);
  if (mash == nullptr)
    return false;
  mash->setTimePosition(offset);
  // The blend shortens only for presses in the first 0.05 s: 0.02 gives 0.23, and from 0.05 on it
  // stays at 0.2.
  animation->setBlendInTime(std::max(0.25f - time, 0.2f));
  animation->blendIn();
  // The skill and its animation are moved separately and need the same offset to stay in step.
  if (SkeletalAnimationInstance* mashAnimation = mash->getAnimationInstance())
    mashAnimation->setTimePosition(offset);
  if (const Skill* mashSkill = mash->getSkill())
    setStaminaRegenerationDelay(mashSkill->getMinSkillStateDuration() + 0.2f);
  // The continuation has used the press, so a queued attack must not follow it.
  m_AttackHorizontalQueued = false;
  m_AttackVerticalQueued = false;
  return true;
}

// Tries the combo follow-up first, then the skill after a hit reaction, and last a fresh light or
// heavy attack. A follow-up that was found but could not start ends the attempt, without falling
// back to a fresh attack.
bool MainGameState::tryActivateAttack(uint32_t p_Hand, bool p_PerfectAllowed, bool p_Vertical, bool p_Restart)
{
  ActorControllerComponent* actor = m_PlayerActorController.getLive();
  // The running instance serves both hands: the off hand's skills run on the same channel.
  SkillInstance* running = actor != nullptr ? actor->getCurrentSkillInstance() : nullptr;
  const CombatGearComponent* gear = m_PlayerCombatGear.getLive();
  const ItemType* weapon = gear != nullptr ? gear->getEquippedWeaponItemType(p_Hand) : nullptr;
  const uint32_t weaponFlags = weapon != nullptr ? weapon->getItemFlags() : 0u;
  // Both values share the bit 0x80; vertical adds 0x400 and horizontal 0x200.
  const uint32_t flags = p_Vertical ? 0x480u : 0x280u;
  if (running != nullptr && running->isInComboTimeWindow())
  {
    // The perfect window counts only if the caller allows it. It then halves the factor that
    // tryDodge fills with its evasion cost, and adds 16 to the flags.
    const bool perfect = p_PerfectAllowed && running->isInPerfectComboTimeWindow();
    const Name32 next = getNextComboSkillName(running, static_cast<int32_t>(p_Hand), static_cast<int32_t>(weaponFlags), p_Vertical ? 1 : 0,
                                              perfect);
    // Without a valid successor the code goes on to a fresh attack even though the combo window is
    // open.
    if (next.valid())
    {
      SkillInstance* started = activatePlayerSkill(next, Name32(), perfect ? 0.5f : 1.0f, 1.0f, flags + (perfect ? 16u : 0u), false);
      if (started != nullptr && perfect)
      {
        if (HUD3D* hud = HUD3D::getInstancePtr())
          hud->m_PerfectComboFlag = true;
      }
      return started != nullptr;
    }
  }
  else if (running == nullptr && m_TimeSinceHitReactionB < 1.0f)
  {
    // Reached only when no skill runs and the hit reaction timer is below one second; its result
    // is final, started or not.
    return activatePlayerSkill(kHitFollowUpSkill, Name32(), 1.0f, 1.0f, flags, false) != nullptr;
  }
  SkillInstance* started = p_Vertical ? activateHeavyAttack(p_Hand == 1u, p_PerfectAllowed, p_Restart)
                                      : activateLightAttack(static_cast<int32_t>(p_Hand), p_PerfectAllowed, p_Restart);
  // A fresh attack may come without a combo entry; it is then assigned one for the same hand.
  if (started != nullptr && started->m_ComboEntry == nullptr)
    assignWeaponComboSkill(started, p_Hand);
  return started != nullptr;
}

// Returns true only if an evade started. On false, m_DodgeRetryPending tells a press that should
// wait from one that is refused. A motion index of -1 takes the direction from the movement keys,
// while 0 to 7 sets it.
bool MainGameState::tryDodge(bool p_FromEvadeKey, int32_t p_MotionIndex)
{
  ActorControllerComponent* actor = m_PlayerActorController.getLive();
  CharacterStatsComponent* stats = m_PlayerCharacterStats.getLive();
  if (actor == nullptr || m_Player == nullptr)
    return false;
  const float stamina = stats != nullptr ? stats->getStamina() : 0.0f;
  // 1. The evade's cool-down: shortly before its end the evade is retried.
  if (const SkillManager::CooldownEntry* cooldown = SkillManager::getInstance()->getCooldownEntry(m_Player->getName(), kEvadeCooldown, false))
  {
    // With 0.15 s left the press is remembered, with 0.5 s left it is lost. Without stamina a
    // retry would fail anyway, so none is noted.
    if (cooldown->remaining < 0.2f && stamina > 1e-6f)
      m_DodgeRetryPending = true;
    return false;
  }
  // 2. A hit reaction refuses for its first part, waits in the middle and is interrupted late.
  bool restart = false;
  const uint32_t state = actor->getActorState();
  const float blocked = actor->_getAlreadyBlockedFromBeingHit();
  if (state == 10u || state == 19u)
  {
    const float late = state == 10u ? 0.5f : 0.75f;
    const float early = state == 10u ? 0.25f : 0.5f;
    // In state 10 a press at 0.3 waits and one at 0.5 interrupts; state 19 does the same a quarter
    // of a second later, at 0.5 and 0.75.
    if (blocked >= late)
    {
      restart = true;
    }
    else if (blocked >= early)
    {
      m_DodgeRetryPending = true;
      return false;
    }
  }
  // 3. Just before the running skill's dodge window the evade waits for it.
  SkillInstance* running = actor->getCurrentSkillInstance();
  const Skill* runningSkill = running != nullptr ? running->getSkill() : nullptr;
  if (state == 9u && runningSkill != nullptr)
  {
    // Only a window opening within the next 0.3 s makes the press wait. If it is further off, or
    // already open, the checks below decide.
    const float wait = runningSkill->getDodgeTimeWindow().x - running->getCurrentTime();
    if (wait > 0.0f && wait < 0.3f)
    {
      m_DodgeRetryPending = true;
      return false;
    }
  }
  // 4. and 5.
  if (!(stamina > 1e-6f))
    return false;
  // All waiting cases are behind, so a refusal from here on is final and must not be retried.
  m_DodgeRetryPending = false;
  if (state == 5u)
    return false;
  const CombatGearComponent* gear = m_PlayerCombatGear.getLive();
  // Too slow a movement refuses the evade unless the movement is restricted, since the speed could
  // then hardly be reached. Gear and its readiness are needed in both cases.
  if ((m_MoveSpeedFactor <= 0.8f && !isMovementRestricted()) || gear == nullptr || gear->m_EvadeReadiness < 0.5f)
    return false;
  // 6. and 7. The direction of the movement keys.
  const float forward = virtualStatus(kMoveForward);
  const float backward = virtualStatus(kMoveBackward);
  const float left = virtualStatus(kMoveLeft);
  const float right = virtualStatus(kMoveRight);
  ActorControllerComponent::MovementInstanceController* movement = actor->getMovementInstanceController();
  int32_t motion = p_MotionIndex;
  if (motion == -1)
  {
    // Around a tracked object in mode 1 the keys pick one of the directions: right alone gives the
    // vector (1, 0, 0), forward alone (0, 0, -1). Otherwise any key past 0.15 simply means entry
    // 0.
    if (movement != nullptr && movement->m_TrackedObject != nullptr && movement->m_Mode == 1u)
      motion = ActorControllerComponent::MovementInstanceController::getMotionIndex(glm::vec3(right - left, 0.0f, backward - forward));
    else
      motion = forward <= 0.15f && backward <= 0.15f && left <= 0.15f && right <= 0.15f ? -1 : 0;
  }
  Name32 evade = kEvadeSkills[4];
  // The fallback stays when no key is pressed, even if the caller gave a motion index. An index
  // taken from the keys also needs the movement controller.
  const bool still = forward < 1e-6f && backward < 1e-6f && left < 1e-6f && right < 1e-6f;
  if (!still && motion >= 0 && motion <= 7 && (movement != nullptr || p_MotionIndex != -1))
    evade = kEvadeSkills[motion];
  // Entry 0 is left to the evade key; another trigger gets only the remaining directions or the
  // fallback.
  if (evade == kEvadeSkills[0] && !p_FromEvadeKey)
    return false;
  // 8. and 9. Whether the evade interrupts the running action.
  const ItemType* weapon = gear->getEquippedWeaponItemType(0u);
  const uint32_t weaponFlags = weapon != nullptr ? weapon->getItemFlags() : 0u;
  // The time that must pass after dealt damage before an evade may cut the attack short; weapons
  // with one of these flags wait half as long.
  const float delay = (weaponFlags & (0x8000u | 0x10000u | 0x80000u)) != 0u ? 0.5f : 1.0f;
  const bool lateDamage = runningSkill != nullptr && (runningSkill->m_Flags & kLateDamageSkillFlag) != 0u;
  if (lateDamage)
  {
    // The damage the instance dealt, and its first message: late enough after either, or still
    // early in the swing, the evade may cut it short.
    const float damageTime = running->getRecordedDamageTime();
    const float time = running->getCurrentTime();
    // Both halves must hold. With damage at 0.6 and a delay of 0.5 the first passes from 1.1 on,
    // or while no damage was dealt; the second passes in the first 0.5 s or 0.2 s after the first
    // message.
    if ((damageTime <= 0.0f || time >= damageTime + delay) && (time > running->getTimeOfFirstMessage() + 0.2f || time < 0.5f))
      restart = true;
  }
  // Overwrites the decision so far in both directions: once half a second was blocked, only the
  // block rule counts. In state 12, for example, it withdraws an interruption granted above.
  if (blocked >= 0.5f)
    restart = canInterruptForBlock();
  if (m_EvadeChargesLeft < 1 && m_EvadeChargesEnabled)
    return false;
  // Placed after the overwrite on purpose of order: while the damage is still ahead, the evade may
  // interrupt whatever the block rule said.
  if (lateDamage && running->getTimeOfFirstDamageMessage() > running->getCurrentTime())
    restart = true;
  // 10. The request.
  const float cost = HardCodedGameplay::getImplantEvasionCostValue() + BuffManager::calculateEvasionCostModifier(m_Player);
  // The hint follows the movement restriction, and the last argument carries the decision whether
  // the running action may be interrupted.
  SkillInstance* started = activatePlayerSkill(evade, Name32(isMovementRestricted() ? "short" : "heavy"), cost, 1.0f, 0u, restart);
  if (started != nullptr)
  {
    m_Player->fireEvent(kEventEvadeStarted, nullptr);
    setStaminaRegenerationDelay(1.0f);
    // Each started evade sets the charge timer back to its full time and takes one charge; refused
    // requests cost nothing.
    m_EvadeChargeTimer = m_EvadeChargeTime;
    --m_EvadeChargesLeft;
    updateEvadeMeters();
  }
  // 12. The movement keeps the turn it had; the player stands for the evade.
  if (movement != nullptr)
    movement->m_TurnValue = actor->m_CurrentTurnValue;
  // Done before the result is tested, so a request that did not start also brings the desired
  // speed to zero.
  actor->setDesiredSpeed(0.0f);
  if (started == nullptr)
    return false;
  // An evade ends the gameplay's slow motion; a clock slowed by anyone else stays as it is.
  if (HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr(); gameplay != nullptr && gameplay->m_TimeDilationRemaining > 0.0f)
    gameplay->onEventResetTimeDilation(nullptr);
  // The evade replaces everything that was waiting. A key, evade or item use left pending would
  // otherwise fire right after it.
  m_BufferedKey.virtualKey = 0u;
  m_DodgeRetryPending = false;
  m_ItemUseRetryPending = false;
  return true;
}

// Called once for each started evade, so the gain and the step are amounts per evade, not per
// second. Each meter works only if the player's data has both of its variables.
void MainGameState::updateEvadeMeters()
{
  GenericDataComponent* data = m_PlayerGenericData.getLive();
  if (data == nullptr)
    return;
  if (data->hasVariable(kEvadeMeterVariable) && data->hasVariable(kEvadeMeterGain))
  {
    float meter = data->getFloatVariable(kEvadeMeterVariable);
    // A full meter is left alone, so the event for reaching full is not fired again with every
    // further evade.
    if (meter < 0.999999f)
    {
      meter = std::min(1.0f, meter + data->getFloatVariable(kEvadeMeterGain));
      data->setFloatVariable(kEvadeMeterVariable, meter);
      EventArgs args(m_Player, Name32(), 0u);
      // With a gain of 0.2, a meter at 0.7 goes to 0.9 and fires the rising event; the next evade
      // caps 1.1 at 1 and fires the full one.
      m_Player->fireAnimationEvent(meter > 0.999999f ? kEvadeMeterFull : kEvadeMeterRising, args, 1u);
    }
  }
  if (data->hasVariable(kEvadeDrainVariable) && data->hasVariable(kEvadeDrainStep))
  {
    const float drain = data->getFloatVariable(kEvadeDrainVariable);
    // Runs down towards zero and stops there: 0.3 with a step of 0.2 becomes 0.1, then 0. No event
    // is fired for this one.
    if (drain > 1e-6f)
      data->setFloatVariable(kEvadeDrainVariable, std::max(0.0f, drain - data->getFloatVariable(kEvadeDrainStep)));
  }
}
} // namespace Vantrel
