// Melee attacks, the backstab, evades and the running jump: the operations that turn the
// attack and evade actions into the player's skills.

#include "TesselCoreAIBehavior.h"
#include "TesselCoreAIComponent.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreInteractionComponent.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreItem.h"
#include "TesselCorePhysics.h"
#include "TesselCorePlayerActionComponent.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreSkillManager.h"
#include "TesselCoreSoundSystem.h"
#include "VTApplicationModule.h"
#include "VTAppModuleAccess.h"
#include "VTGameplay.h"
#include "VTHUD3D.h"
#include "VTHardCodedGameplay.h"
#include "VTMathUtil.h"
#include "VTNextMainGameState.h"

#include <array>

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
// Turns an action request into a running player skill. Light and heavy attacks first add an aim
// hint, may be settled early by a backstab or mash skill, and otherwise go to a shared melee
// routine that picks a skill from movement state, combo windows and the special follow-up. The
// evade button becomes either a running jump or an evade whose direction comes from the stick. The
// request object carries names, flags and results between these steps, and a set m_PressHandled
// means the press is settled and its result is in m_SkillInstance.
const Name32 kRefusedSound(0xC152C7A5u);
const Name32 kCooldownText(0xAB77CA5Du);
const Name32 kPerfectComboSound(0x81C9EB3Fu);
const Name32 kAirAttackNearFloor(0xE752645Fu);
const Name32 kAirAttack(0x60849604u);
const Name32 kSprintAttack(0x24B777CBu);
const Name32 kLightAttack(0xDEA407CBu);
const Name32 kHeavyAttack(0x1436851Au);
const Name32 kSpecialFollowUp(0x8622C3A3u);
const Name32 kBackstab("attack_backstab");
const Name32 kEventBackstabbed(0xD7BC12BEu);
const Name32 kIdleState(0x46F5C7B4u);
const Name32 kAttackHorz("attack_horz");
const Name32 kAttackVert("attack_vert");
const Name32 kMoveAction("move");
const Name32 kHeroGroup(0x35D6A643u);
// A running cool-down under one of these names is enough to refuse an evade.
const std::array<Name32, 4> kEvadeCooldowns = {Name32("evade"), Name32(0x86D89A5Bu), Name32(0x127513A7u), Name32("roll")};
// Indexed by the motion index, 0 to 7. Entry 0 is also the fallback for an index out of range, and
// requestEvade accepts it only from the evade button.
const std::array<Name32, 8> kEvadeSkills = {Name32(0xD2B9ABA0u), Name32(0x87513CC5u), Name32(0xD2B9AB97u),
                                           Name32(0x87563E00u), Name32(0xD2B9ABA5u), Name32(0x87563E12u),
                                           Name32(0xD2B9ABA9u), Name32(0x87513CD7u)};
const Name32 kBackwardEvade(0xCD829B39u);
const Name32 kBackwardEvadeHint(0x66A9B959u);
const Name32 kEvadeLockedSkill(0x25952FC1u);
const Name32 kNoEvadeSelector(0x022CB370u);
const Name32 kEventEvaded(0xBCC66EC9u);
const Name32 kEvadeBoostAlias(0xEE0E5C7Du);
const Name32 kTurnProperty(0x45160C45u);
const Name32 kBarrier("barrier");
const Name32 kWeaponBlockSkill(0x0979DE2Bu);
// Every bit set except bit 3 and bit 31.
constexpr uint32_t kFloorMask = 0x7FFFFFF7u;
constexpr uint32_t kFlagLight = 0x200u;
constexpr uint32_t kFlagHeavy = 0x400u;
constexpr uint32_t kFlagFollowUp = 0x80u;
constexpr uint32_t kFlagPerfect = 0x10u;
constexpr float kStaminaEpsilon = 0.000001f;

// Missing stats count as no stamina.
float playerStamina(const CharacterStatsComponent* p_Stats) { return p_Stats != nullptr ? p_Stats->getStamina() : 0.0f; }
} // namespace

// Picks a skill by movement state, lets the special follow-up or a combo successor replace it,
// then activates it. Returns the started instance or null; a failed start is passed to the input
// queuing instead.
SkillInstance* NextMainGameState::requestMeleeAttack(ActionSkillRequest* p_Request)
{
  if (p_Request == nullptr || isQuickSelectWheelOpen())
    return nullptr;
  if (m_RecoveryCooldownRemaining > 0.0f)
  {
    SoundSystem::playUISound(kRefusedSound, false);
    if (VantrelAppModule* owner = appModule())
      owner->addGenericNotificationById(kCooldownText, Name32(), 5.0f, true, Name32(), false, 0u, Name32(), Name32());
    // A press refused during recovery must not come back by itself later, so its queue mark is
    // cleared.
    p_Request->m_Queued = 0u;
    return nullptr;
  }
  ActorControllerComponent* controller = actor();
  if (controller == nullptr)
    return nullptr;
  // Empty stamina only sends the notification here; the method goes on to choose a skill.
  if (playerStamina(stats()) <= 0.0f)
    notifyActionRefused(p_Request);
  if (SkeletalAnimationComponent* animation = skeleton())
    animation->addToAnimationEventFilterMask(1024u);

  // The attack by what the player is doing.
  const uint32_t state = controller->getActorState();
  const glm::vec3 position = m_PlayerObject != nullptr ? m_PlayerObject->getWorldPosition() : glm::vec3(0.0f);
  float floorHeight = 0.0f;
  Name32 skill;
  if (state == 5u)
  {
    // Only the middle of the airborne phase, between 0.35 and 0.7, allows an air attack; outside
    // it the skill name stays empty. A floor within 200 below selects the near-floor variant.
    const float phase = controller->m_AirborneProgress;
    if (phase < 0.7f && phase > 0.35f)
      skill = PhysXHelper::findNearestFloorBelow(position, floorHeight, 200.0f, kFloorMask, m_PlayerObject) ? kAirAttackNearFloor
                                                                                                              : kAirAttack;
  }
  else if (state == 6u || state == 7u)
  {
    // In these states the attack needs more than 50 of free height; closer to the floor no skill
    // is chosen.
    if (!PhysXHelper::findNearestFloorBelow(position, floorHeight, 50.0f, kFloorMask, m_PlayerObject))
      skill = kAirAttack;
  }
  else if ((m_SprintToggle || m_SprintHeld) && m_SprintCooldown <= 0.0f && state == 1u)
    skill = kSprintAttack;
  else if (p_Request->m_AttackKind == 0u)
  {
    skill = kLightAttack;
    // Assigned, not added, so flags from an earlier use of the request are dropped before the
    // later steps add theirs.
    p_Request->m_RequestFlags = kFlagLight;
  }
  else
  {
    skill = kHeavyAttack;
    p_Request->m_RequestFlags = kFlagHeavy;
  }

  // Read before any activation, because starting a skill replaces the current instance.
  SkillInstance* current = controller->getCurrentSkillInstance();
  const Skill* last = SkillManager::getInstance()->getSkillByName(controller->m_LastSkillName);
  // Stops the special follow-up from being offered directly after itself.
  const bool spent = last != nullptr && last->getCooldownAlias() == kSpecialFollowUp;
  if (CombatGearComponent* gear = m_CombatGear.getLive())
  {
    const ItemType* weapon = gear->getEquippedWeaponItemType(0u);
    p_Request->m_WeaponItemFlags = weapon != nullptr ? weapon->getItemFlags() : 0u;
  }
  // Only the two named attack actions qualify, and the lock must have fallen below 1.5.
  const bool specialOffered = !spent && m_SpecialFollowUpLock < 1.5f &&
                              (p_Request->m_ActionName == kAttackHorz || p_Request->m_ActionName == kAttackVert);
  // Replaces the chosen skill and sets the lock to 1.5, which makes specialOffered false until the
  // lock has dropped again.
  const auto takeSpecial = [&]() {
    skill = kSpecialFollowUp;
    p_Request->m_SelectorHint = Name32();
    p_Request->m_RequestFlags |= kFlagFollowUp;
    m_SpecialFollowUpLock = 1.5f;
  };
  // Clears the hold time of the kind just used; requests with another kind value leave both times
  // alone.
  const auto resetAttackTime = [&]() {
    if (p_Request->m_AttackKind == 0u)
      m_LightAttackHoldTime = 0.0f;
    else if (p_Request->m_AttackKind == 1u)
      m_HeavyAttackHoldTime = 0.0f;
  };

  SkillInstance* started = nullptr;
  if (current == nullptr)
  {
    // With no skill running, the special follow-up replaces the choice made by movement state,
    // even an empty one.
    if (specialOffered)
      takeSpecial();
  }
  else
  {
    p_Request->m_InComboWindow = current->isInComboTimeWindow() ? 1u : 0u;
    // The field is permission on the way in and result on the way out: it stays set only if the
    // press really fell in the perfect window.
    const bool perfect = p_Request->m_PerfectWindowAllowed != 0u && current->isInPerfectComboTimeWindow();
    p_Request->m_PerfectWindowAllowed = perfect ? 1u : 0u;
    if (perfect)
      p_Request->m_RequestFlags |= kFlagPerfect;
    if (p_Request->m_InComboWindow == 0u)
    {
      if (specialOffered)
        takeSpecial();
    }
    else
    {
      // The successor is that of the running skill; the activation below replaces the
      // instance with the one it starts.
      p_Request->m_SkillInstance = current;
      Name32 next = getNextComboSkillName(p_Request);
      // The instance was lent to the request just for the successor lookup and is cleared before
      // activation.
      p_Request->m_SkillInstance = nullptr;
      // A successor that is the special follow-up is dropped while its lock is above 1.5; the
      // press then falls through to the plain skill.
      if (next == kSpecialFollowUp && m_SpecialFollowUpLock > 1.5f)
        next = Name32();
      if (next.valid())
      {
        p_Request->m_SkillName = next;
        p_Request->m_SelectorHint = Name32();
        if (perfect)
          p_Request->m_ActivationValue0 = 0.5f;
        p_Request->m_RequestFlags |= kFlagFollowUp;
        started = tryActivatePlayerSkill(p_Request);
        if (started != nullptr)
        {
          // The HUD flag and the sound wait for a successful start, so a refused perfect hit gives
          // no false praise.
          if (perfect)
          {
            if (HUD3D* hud = HUD3D::getInstancePtr())
              hud->m_PerfectComboFlag = true;
            SoundSystem::playUISound(kPerfectComboSound, false);
          }
          resetAttackTime();
          // A combo successor returns here and so skips the combat stance call at the end.
          return started;
        }
      }
    }
  }

  // Reached when no successor exists or its start failed; the name is then overwritten with the
  // skill chosen earlier.
  if (started == nullptr)
  {
    p_Request->m_SkillName = skill;
    started = skill.valid() ? tryActivatePlayerSkill(p_Request) : nullptr;
    // Covers both an empty skill name and a refused start, so the press can still be queued.
    if (started == nullptr)
      checkAttackInputQueuing(p_Request);
  }
  if (started == nullptr)
    return nullptr;
  setCombatStance(true);
  resetAttackTime();
  return started;
}

// Sets the vertical hint and attack kind 1, tries the mash skill, then uses the shared melee
// routine unless the press is already handled.
SkillInstance* NextMainGameState::requestHeavyAttack(ActionSkillRequest* p_Request)
{
  if (p_Request == nullptr)
    return nullptr;
  // Values 5 to 8 are corners: 5 gives "up" here and "left" or "right" in requestLightAttack.
  // Other values keep the hint the request came with.
  switch (m_TargetLimb)
  {
  case 1:
  case 5:
  case 6:
    p_Request->m_SelectorHint = Name32("up");
    break;
  case 2:
  case 7:
  case 8:
    p_Request->m_SelectorHint = Name32("down");
    break;
  default:
    break;
  }
  p_Request->m_AttackKind = 1u;
  // The mash skill is tried only when heavy was used more recently than light and less than 0.65
  // ago: 0.3 against 0.5 passes, 0.7 against 0.9 does not.
  if (m_HeavyAttackHoldTime < m_LightAttackHoldTime && m_HeavyAttackHoldTime < 0.65f)
    tryActivateMashSkill(p_Request);
  SkillInstance* started = p_Request->m_PressHandled != 0u ? p_Request->m_SkillInstance : requestMeleeAttack(p_Request);
  if (started == nullptr)
    return nullptr;
  // Counts attacks of one kind in a row; a change of kind starts again at 1. Failed starts don't
  // count.
  if (m_LastAttackWasLight)
  {
    m_LastAttackWasLight = false;
    m_SameKindAttackCount = 1u;
  }
  else
    ++m_SameKindAttackCount;
  return started;
}

// Lines both characters up, holds the victim and starts the backstab. The outcome goes into the
// request, where requestLightAttack reads it; on false the press stays unhandled and the light
// attack carries on.
bool NextMainGameState::performBackstab(ActionSkillRequest* p_Request)
{
  GameObject* victim = getLockedTarget();
  ActorControllerComponent* controller = actor();
  if (p_Request == nullptr || victim == nullptr || controller == nullptr)
    return false;
  // A victim without an AI component or behaviour is not asked and counts as allowed.
  if (AIComponent* ai = victim->getComponent<AIComponent>().getLive(); ai != nullptr && ai->getAIBehavior() != nullptr)
  {
    if (!ai->getAIBehavior()->canBeBackstabbed(ai, ai->getAIBehaviorData()))
      return false;
  }
  victim->fireEvent(kEventBackstabbed, new ObjectEventArgs(m_PlayerObject, m_PlayerObject, 0u));

  float yaw = 0.0f;
  // One yaw serves both characters: the player faces the victim, and the victim is turned the same
  // way, which leaves its back to the player.
  controller->getYawToFace(victim, yaw, 0u, false);
  const glm::quat orientation = eulerAnglesToQuaternion(glm::vec3(0.0f, yaw, 0.0f));
  ActorControllerComponent* victimController = victim->getComponent<ActorControllerComponent>().getLive();
  for (ActorControllerComponent* turned : {controller, victimController})
  {
    // The victim may have no actor controller, in which case only the player is turned.
    if (turned == nullptr)
      continue;
    if (GameObject* object = turned->getGameObject())
      object->setWorldOrientation(orientation);
    turned->_setDesiredYaw(yaw);
    // Current yaw is matched to the desired yaw at once, so no turn remains to play out during the
    // backstab.
    turned->syncCurrentYaw();
    turned->updateTurnDirection(true);
    turned->stop(true, true);
  }
  if (victimController != nullptr)
  {
    // Uses the same 4 as the prompt cool-down set further down.
    victimController->_setTargetBlockedDuration(4.0f);
    // The held victim stands idle: the end of the backstab lets go only of an idle victim.
    if (victimController->getActorState() == 13u)
      victimController->setActorState(10u, false, kIdleState, nullptr, Name32());
    m_BackAttackVictimController = victim->getComponent<ActorControllerComponent>();
  }
  m_TakedownPromptCooldown = 4.0f;
  setFinisherTarget(victim->getComponent<CharacterStatsComponent>());

  p_Request->m_SkillName = kBackstab;
  p_Request->m_SelectorHint = Name32();
  p_Request->m_ActivationFlag = 1u;
  SkillInstance* started = tryActivatePlayerSkill(p_Request);
  // Stored even when null, so no older instance is left behind in the request.
  p_Request->m_SkillInstance = started;
  if (started == nullptr)
    return false;
  p_Request->m_PressHandled = 1u;
  p_Request->m_Consumed = 1u;
  return true;
}

// p_MotionIndex picks one of the eight directions, and -1 derives it from the stick. True means
// the evade skill started; on false the press may have been marked as queued for another try.
bool NextMainGameState::requestEvade(ActionSkillRequest* p_Request, bool p_FromEvadeButton, int32_t p_MotionIndex)
{
  ActorControllerComponent* controller = actor();
  if (p_Request == nullptr || controller == nullptr)
    return false;
  // Without a rules object the evade is not forbidden.
  if (const HardCodedGameplay* rules = HardCodedGameplay::getInstancePtr(); rules != nullptr && !rules->isEvadeAllowed())
    return false;
  if (isQuickSelectWheelOpen() || isSkillUseLocked(true) || areAttacksLocked())
    return false;
  const uint32_t state = controller->getActorState();
  if (state == 27u || state == 28u || currentMoveSpeedModifier() <= 0.5f)
    return false;
  CharacterStatsComponent* playerStats = stats();
  const float stamina = playerStamina(playerStats);
  // Only notifies; the refusal itself comes further down, after the cool-down and dodge window
  // checks.
  if (stamina <= 0.0f)
    notifyActionRefused(p_Request);

  // A running evade cool-down refuses; one about to end asks for the press again.
  for (Name32 name : kEvadeCooldowns)
  {
    const SkillManager::CooldownEntry* entry = SkillManager::getInstance()->getCooldownEntry(kHeroGroup, name, true);
    if (entry == nullptr)
      continue;
    // With 0.15 left the press is queued, with 0.5 it is simply lost. Without stamina nothing is
    // queued.
    if (entry->remaining < 0.2f && stamina > kStaminaEpsilon)
      p_Request->m_Queued = 1u;
    return false;
  }

  bool interrupt = false;
  SkillInstance* current = controller->getCurrentSkillInstance();
  if (state == 9u && current != nullptr && current->getSkill() != nullptr)
  {
    const Skill* running = current->getSkill();
    if (running->getName() == kEvadeLockedSkill && current->getCurrentTime() > 1.35f)
      return false;
    if ((running->m_Flags & 0x40u) != 0u)
    {
      const float firstDamage = current->getTimeOfFirstDamageMessage();
      // Allows breaking off such a skill half a second after its first damage: damage at 0.4 means
      // from 0.9 on. A time of 0 or less allows it at once.
      interrupt = firstDamage <= 0.0f || current->getCurrentTime() >= firstDamage + 0.5f;
    }
    const float dodgeStart = running->getDodgeTimeWindow().x;
    // A press up to 0.3 before the dodge window opens is queued: with a start of 0.8, a press at
    // 0.6 waits, while one at 0.4 goes on through the checks below.
    if (dodgeStart > current->getCurrentTime() && dodgeStart - current->getCurrentTime() < 0.3f)
    {
      p_Request->m_Queued = 1u;
      return false;
    }
  }
  if (stamina <= kStaminaEpsilon || state == 5u || state == 6u || state == 7u)
    return false;
  CombatGearComponent* gear = m_CombatGear.getLive();
  if (gear == nullptr || gear->m_EvadeReadiness < 0.5f)
    return false;

  // The direction of the evade.
  const Next::InputSystem* input = Globals::inputSystem;
  glm::vec2 stick(0.0f);
  if (input != nullptr)
    input->pollActionIDValue(kMoveAction, stick);
  // Compares the squared length, so the stick counts as at rest below a deflection of 0.001.
  const bool atRest = stick.x * stick.x + stick.y * stick.y < 1e-6f;
  int32_t motion = p_MotionIndex;
  MovementInstanceController* movement = controller->getMovementInstanceController();
  // An index given by the caller wins over the stick.
  if (motion == -1 && !atRest)
  {
    if (movement != nullptr && movement->m_HasMotionData && (movement->m_Mode == 1u || state == 9u))
    {
      movement->m_Mode = 1u;
      // Stick up is positive y and maps to negative z, hence the sign change.
      motion = MovementInstanceController::getMotionIndex(glm::vec3(stick.x, 0.0f, -stick.y));
    }
    else
    {
      // Without usable motion data the character turns quickly towards the stick and uses entry 0.
      // The short smooth time is then led back to m_TurnSmooth.
      controller->setTurnSpringSmoothTime(0.02f);
      // Real time: the turn settles in a tenth of a second whatever the game clock does.
      if (Interpolator* turn = InterpolatorManager::getInstance()->animate(
              controller, kTurnProperty, Tessel::Foundation::NonRTTIAny(m_TurnSmooth, Name32()), 0.1f, Interpolator::IM_Linear))
        turn->setClock(nullptr);
      motion = 0;
    }
  }
  Name32 skill;
  if (atRest && p_MotionIndex == -1)
  {
    skill = kBackwardEvade;
    // The character's own forward axis, negated: with the stick at rest the evade goes straight
    // back.
    if (m_PlayerObject != nullptr)
      controller->_setDesiredMoveDirectionWorldSpace(-(m_PlayerObject->getWorldOrientation() * glm::vec3(0.0f, 0.0f, 1.0f)));
    HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr();
    const Name32 hinted = gameplay != nullptr ? gameplay->getEvasiveMoveHintSkill() : Name32();
    p_Request->m_SelectorHint = hinted.valid() ? hinted : kBackwardEvadeHint;
  }
  else
    skill = motion >= 0 && motion < 8 ? kEvadeSkills[static_cast<size_t>(motion)] : kEvadeSkills[0];
  // Callers other than the evade button can't start the entry 0 evade, including when it was
  // reached as the fallback.
  if (skill == kEvadeSkills[0] && !p_FromEvadeButton)
    return false;

  // Evading out of a hit reaction.
  const float blocked = controller->_getAlreadyBlockedFromBeingHit();
  // Some hit reactions can be broken off once half a second is blocked; states 18 and 19 need
  // 0.75. States 15, 23 and 24 go by what is left: a target of 1.2 with 0.7 blocked leaves 0.5,
  // under 0.55, so the evade may interrupt.
  if (blocked >= 0.5f)
  {
    if (state == 10u || state == 16u || state == 25u)
      interrupt = true;
    else if (state == 18u || state == 19u)
      interrupt = blocked >= 0.75f;
    else if (state == 15u || state == 23u || state == 24u)
      interrupt = controller->_getTargetBlockedDuration() - blocked < 0.55f;
  }

  p_Request->m_SkillName = skill;
  // Keeps a hint set earlier, such as the one for the backward evade.
  if (!p_Request->m_SelectorHint.valid())
    p_Request->m_SelectorHint = Name32("heavy");
  HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr();
  // The modifier is added to the base, not multiplied: a base of 1 and a modifier of -0.2 give
  // 0.8.
  p_Request->m_ActivationValue0 = (gameplay != nullptr ? gameplay->getImplantEvasionCostValue() : 1.0f) +
                                  BuffManager::calculateEvasionCostModifier(m_PlayerObject);
  p_Request->m_ActivationFlag = interrupt ? 1u : 0u;
  SkillInstance* started = tryActivatePlayerSkill(p_Request);
  if (started != nullptr)
  {
    if (m_PlayerObject != nullptr)
      m_PlayerObject->fireEvent(kEventEvaded, nullptr);
    setStaminaRegenDelay(1.0f);
  }
  // This and the speed reset run even when the skill did not start.
  if (movement != nullptr)
    movement->m_TurnValue = controller->m_CurrentTurnValue;
  controller->setDesiredSpeed(0.0f);
  if (started != nullptr)
  {
    // Moves a running skill with this cool-down alias one second ahead as a reward for the evade.
    if (SkillInstance* boosted = controller->getSkillInstanceByCooldownAlias(kEvadeBoostAlias))
      boosted->m_CurrentTime += 1.0f;
  }
  return started != nullptr;
}

// Decides between a running jump and an evade. The jump is considered only with no movement
// controller or a last motion index of 0; other motions go straight to requestEvade.
bool NextMainGameState::onEvadeButton(ActionSkillRequest* p_Request)
{
  ActorControllerComponent* controller = actor();
  if (p_Request == nullptr || controller == nullptr || isSkillUseLocked(true) || areAttacksLocked())
    return false;
  if (CharacterControllerComponent* character = m_CharacterController.getLive(); character != nullptr && character->m_EvadeHoldFlag != 0u)
    return false;
  if (playerStamina(stats()) < kStaminaEpsilon || controller->getSkillSelectorName() == kNoEvadeSelector)
    return false;
  if (PlayerActionComponent* action = m_PlayerAction.getLive(); action != nullptr && action->m_InteractionFlag != 0u)
  {
    InteractionComponent* master = action->getMasterObject().getLive();
    GameObject* masterObject = master != nullptr ? master->getGameObject() : nullptr;
    // While the player interacts with a barrier the button does nothing here.
    if (masterObject != nullptr && masterObject->getName() == kBarrier)
      return false;
  }
  MovementInstanceController* movement = controller->getMovementInstanceController();
  if (movement == nullptr || movement->m_LastMotionIndex == 0)
  {
    // Below a desired speed of 100 the press is refused, from 100 up to 250 it becomes an evade,
    // and from 250 on a jump.
    if (m_DesiredMoveSpeed < 100.0f || controller->getActorState() == 0u)
      return false;
    if (m_DesiredMoveSpeed >= 250.0f)
    {
      if ((movement == nullptr || !movement->m_HasMotionData) && isInCombatStance())
        setCombatStance(false);
      const bool jumped = controller->jump(false);
      if (jumped)
      {
        // Stamina is taken only after the jump has started, so a refused jump costs nothing.
        if (CharacterStatsComponent* playerStats = stats())
          playerStats->changeStaminaAbsolute(-25);
        setStaminaRegenDelay(1.0f);
      }
      // A failed jump is not turned into an evade.
      return jumped;
    }
  }
  return requestEvade(p_Request, true, -1);
}

// Order matters: the backstab comes first, then the mash skill, then the normal melee attack, and
// each of the first two ends the method by marking the press as handled.
SkillInstance* NextMainGameState::requestLightAttack(ActionSkillRequest* p_Request)
{
  if (p_Request == nullptr)
    return nullptr;
  // Side zones are seen from the player: behind the target left and right swap.
  GameObject* target = getLockedTarget();
  // Without a locked target the sides are not swapped.
  const bool behind = target != nullptr && !isPlayerInFrontOf(target);
  switch (m_TargetLimb)
  {
  case 3:
  case 5:
  case 7:
    p_Request->m_SelectorHint = Name32(behind ? "right" : "left");
    break;
  case 4:
  case 6:
  case 8:
    p_Request->m_SelectorHint = Name32(behind ? "left" : "right");
    break;
  default:
    break;
  }
  p_Request->m_AttackKind = 0u;
  // The return value isn't needed, since success shows in m_PressHandled just below.
  if (backAttackAvailable())
    performBackstab(p_Request);
  if (p_Request->m_PressHandled != 0u)
    return p_Request->m_SkillInstance;
  // Mirror of the test in requestHeavyAttack; equal hold times pass neither, so one press can't
  // count as a mash for both kinds.
  if (m_LightAttackHoldTime < m_HeavyAttackHoldTime && m_LightAttackHoldTime < 0.65f)
  {
    tryActivateMashSkill(p_Request);
    if (p_Request->m_PressHandled != 0u)
      return p_Request->m_SkillInstance;
  }
  SkillInstance* started = requestMeleeAttack(p_Request);
  if (started == nullptr)
    return nullptr;
  // Shares its counter with requestHeavyAttack, which starts it again at 1 when the kind changes.
  if (m_LastAttackWasLight)
    ++m_SameKindAttackCount;
  else
  {
    m_LastAttackWasLight = true;
    m_SameKindAttackCount = 1u;
  }
  return started;
}

// Needs an attack input above 0.5, a skill running in state 9 and an equipped weapon with flag
// 0x100. It starts the skill on the controller directly, without a request, so no queuing takes
// place. True means the conditions were met and the skill was asked for, not that it started.
bool NextMainGameState::tryActivateWeaponBlockSkill()
{
  const Next::InputSystem* input = Globals::inputSystem;
  if (input == nullptr || (input->getActionValue(kAttackHorz) <= 0.5f && input->getActionValue(kAttackVert) <= 0.5f))
    return false;
  ActorControllerComponent* controller = actor();
  if (controller == nullptr || controller->getActorState() != 9u || controller->getCurrentSkillInstance() == nullptr)
    return false;
  CombatGearComponent* gear = m_CombatGear.getLive();
  const ItemType* weapon = gear != nullptr ? gear->getEquippedWeaponItemType(0u) : nullptr;
  if (weapon == nullptr || (weapon->getItemFlags() & 0x100u) == 0u)
    return false;
  controller->activateSkill(kWeaponBlockSkill, false, Name32(), 0u, Name32(), 1.0f, 1.0f, nullptr);
  return true;
}
} // namespace Vantrel
