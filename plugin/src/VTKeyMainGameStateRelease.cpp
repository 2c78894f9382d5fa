// The key-driven state leaving the top of the stack, and the key releases, clicks and cursor
// movements it turns into lock switches, quick items, block ends and camera turns. Also the
// highlight of a hit zone's gear pieces and the localized name of a virtual key's key.

#include "VTKeyMainGameStateInput.h"

#include "VTDroneAIBehaviorPlayer.h"

#include "TesselCoreCombat.h"
#include "TesselCoreConversation.h"
#include "TesselCoreCursor.h"
#include "TesselCoreGameState.h"
#include "TesselCoreLog.h"
#include "TesselCorePerceptionComponent.h"
#include "TesselCoreRangedCombatComponent.h"
#include "TesselCoreTaskManager.h"
#include "TesselFoundationStringUtil.h"
#include "TesselUI3DShape.h"
#include "VTBaseDroneAIBehavior.h"
#include "VTHUD3D.h"
#include "VTHardCodedGameplay.h"
#include "VTLimbHighlighting.h"
#include "VTUI3DHealthBar.h"
#include "VTUIEnemyMarker.h"
#include "VTWorldFrame.h"

#include <cmath>

namespace Vantrel
{
using namespace Tessel::Core;
using namespace KeyInput;
using Tessel::Foundation::NonRTTIAny;

namespace
{
const Name32 kDemoNodes[2] = {Name32(0x0B7AB13Au), Name32(0x415AC25Au)};
const Name32 kInfluenceProperty(0xBA536936u);
const Name32 kNoInteractFadeNode(0xB58BEFF2u);
const Name32 kSprintTurnProperty(0x45160C45u);
const Name32 kCameraPitchProperty(0x83F6E9C6u);
// This value also stands in the skill request file as the jump attack's skill name; here it is
// compared with the name of a running skill's state.
const Name32 kHeldStateName(0xE752645Fu);
const Name32 kReleaseEvent(0xD04C52A1u);
const Name32 kCursorBlockingSequence(0x43C961EDu);
const Name32 kBlockSkill("block");
constexpr uint32_t kAttackFilterBit = 0x400u;

// A null controller, or one without a camera influence node, counts as no demo node, so a caller
// can pass the result of getLive() unchecked.
bool isDemoNode(const InfluenceNodeControllerComponent* p_Influence)
{
  const GameObject* node = p_Influence != nullptr ? p_Influence->getCameraInfluenceNode() : nullptr;
  return node != nullptr && (node->getName() == kDemoNodes[0] || node->getName() == kDemoNodes[1]);
}
} // namespace

// Passing null skips the two choices that depend on the next state's name: dropping the lock and
// stopping the actor.
void MainGameState::onDeactivate() { onDeactivate(nullptr); }

// The order matters in two places. The relock candidate is saved before the unlock and restored
// after it, and the player's references are refreshed before the stats and actor are read near the
// end. With a null p_Next the input resets still run, but the actor is not stopped.
void MainGameState::onDeactivate(GameState* p_Next)
{
  // 1.
  if (Log* log = LogManager::getDefaultLog())
    log->logMessage("plugin/src/VTMainGameState", "Vantrel::MainGameState::onDeactivate", __LINE__, 8,
                    "MainGameState deactivated: " + Tessel::Foundation::StringUtil::toString(TaskManager::getTotalFrameCounter()));
  // 2a. to 2c. (The key input the rest restores is static in this engine: it always exists.)
  if (m_Player != nullptr && !isPlayerFirstChildActive())
    setPlayerChildrenActive(true);
  // The scripted gameplay's sounds of the state stop with it.
  if (HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr())
    gameplay->onMainGameStateDeactivated();
  // -1 marks the slot as not being held, the same value the release of the use-item key writes.
  m_QuickSlotHoldTime[0] = -1.0f;
  if (HUD3D* hud = HUD3D::getInstancePtr())
    hud->resetOnGameStateDeactivated();
  // The hold is only forgotten here. The release of the interact key calls releaseInteraction()
  // instead, which is not wanted for a hold that ends because the state changes.
  if (m_InteractionHoldTime > 0.0f)
    m_InteractionHoldTime = 0.0f;
  // The ring is hidden only if a charge was running, so a marker ring shown for another reason is
  // left alone.
  if (m_FinisherChargeTime > 0.0f)
  {
    m_FinisherChargeTime = 0.0f;
    m_FinisherChargeDuration = 0.0f;
    if (UIEnemyMarker* marker = UIEnemyMarker::getInstancePtr())
      marker->setRingProgress(false, 0.0f);
  }
  // These are static settings of the input system and outlive this state, so leaving sets them for
  // whichever state reads the keys next.
  Next::InputSystem::setSuccessiveRepeatTimeOut(100u);
  Next::InputSystem::setInitialRepeatTimeOut(500u);
  Next::InputSystem::setClickTimeOut(500u);
  // 2d. The lock stays, except for a cutscene; its relock candidate with it.
  GameObject* locked = getLockedTarget();
  // Copied before unlockTarget can change it, and written back below.
  const WeakPtr<NodeComponent> relock = m_RelockTarget;
  if (p_Next != nullptr && p_Next->getName() == Name32("CutsceneGameState"))
    unlockTarget(true, false, true, true);
  // The test uses the target read before the unlock. A lock dropped for the cutscene therefore
  // still leaves its relock candidate, while leaving without a lock clears the candidate.
  m_RelockTarget = locked != nullptr ? relock : WeakPtr<NodeComponent>();
  // 2e. and 2g. The handlers activation connected, on the player and global ones.
  disconnectActivationHandlers();
  // The drone's aim data stops hearing of the player's shots.
  RangedCombatComponent* ranged = m_Player != nullptr ? m_Player->findComponent<RangedCombatComponent>() : nullptr;
  BaseDroneAIBehaviorData* drone = getDroneData();
  // The listener is removed only when it is this drone's data, so another listener stays
  // connected. The cast is needed because the Listener part of the object can have a different
  // address from the data itself.
  if (ranged != nullptr && drone != nullptr && ranged->getListener() == dynamic_cast<RangedCombatComponent::Listener*>(drone))
    ranged->setListener(nullptr);
  // 2f. to 2h.
  Cursor::setLocked(false, false);
  // An empty event has virtual key 0, which the release handler reads as nothing buffered. Without
  // this a press from before the change could be replayed when the state returns.
  m_BufferedKey = KeyEventArgs();
  if (CameraShakeEffect* shake = m_CameraShakeEffect.getLive())
  {
    shake->setStartTime(0.0f);
    shake->setIntensity(0.0f);
  }
  // Releasing the sprint key normally clears this flag, but that release may come while another
  // state has the input.
  m_StateFlags &= ~kStateSprintRequested;
  refreshPlayerReferences();
  // The base's own deactivation (its form with the next state only forwards to this one).
  GameState::onDeactivate();
  // 2i. The player rests while another state plays.
  if (m_Player == nullptr)
    return;
  if (CharacterStatsComponent* stats = m_PlayerCharacterStats.getLive())
    stats->unload();
  if (PerceptionComponent* perception = m_Player->findComponent<PerceptionComponent>())
    perception->setPerceptionEnabled(false);
  ActorControllerComponent* actor = m_PlayerActorController.getLive();
  if (actor == nullptr || p_Next == nullptr)
    return;
  // Before NextUI or Menu the actor gets the stop with both arguments false, and none at all in
  // actor state 4. Before a state of another name it gets the stop with both arguments true,
  // whatever its actor state.
  if (p_Next->getName() == Name32("NextUI") || p_Next->getName() == Name32("Menu"))
  {
    if (actor->getActorState() != 4u)
      actor->stop(false, false);
  }
  else
  {
    actor->stop(true, true);
  }
}

void MainGameState::onWindowSizeChanged(const Rect2D& p_Rect)
{
  // A height of 0 keeps the last ratio and avoids a division by zero. A window of 1920 by 1080
  // gives about 1.78, which onEventCursorMoved uses to scale the horizontal free camera offset.
  if (p_Rect.height > 0u)
    m_WindowAspect = static_cast<float>(p_Rect.width) / static_cast<float>(p_Rect.height);
  if (HUD3D* hud = HUD3D::getInstancePtr())
    hud->applyHudLayout();
}

// Ends long attack holds without waiting for the player to let go. Both held flags drop at once,
// but only a key held longer than 0.5 gets a made-up release: one held for 0.4 keeps its hold time
// and waits for its real release.
void MainGameState::releaseHeldAttackKey()
{
  m_AttackHorizontalHeld = false;
  m_AttackVerticalHeld = false;
  for (const uint32_t attackKey : {kAttackHorizontal, kAttackVertical})
  {
    if (InputSystem::getVirtualKeyHoldTime(attackKey) <= 0.5f)
      continue;
    releaseHeldKey(attackKey);
    // Without the reset a second call would find the same long hold and release the key again.
    InputSystem::resetVirtualKeyHoldTime(attackKey);
  }
}

// Sends a made-up release through the same handler as a real one, so both end an attack by the
// same steps. The event lives on the stack, so the handler must not keep the pointer.
void MainGameState::releaseHeldKey(uint32_t p_VirtualKey)
{
  KeyEventArgs release;
  release.object = this;
  release.keyName = kHeldKeyReleaseName;
  // There is no physical key behind this release, so the virtual key's number fills both code
  // fields.
  release.keyCode = p_VirtualKey;
  release.virtualKey = p_VirtualKey;
  onEventKeyReleased(&release);
}

// Works in two parts. The bookkeeping of held flags and the buffered press comes first and also
// runs in a cutscene or with an inactive player, so a key let go then does not stay marked as
// held. The switch that acts on the player comes last. A missing event, blocked input and the end
// of the switch return false; the exits between them return m_InputResult.
bool MainGameState::onEventKeyReleased(const KeyEventArgs* p_Key)
{
  // The development key's slow-motion request ends with the key, whatever else waits.
  if (p_Key != nullptr && p_Key->getKey() == 85u)
    m_TimeDilationKeyHeld = false;
  if (p_Key == nullptr || m_InputBlockTimer > 0.0f)
    return false;
  const KeyEventArgs& key = *p_Key;
  // The raw code tells which physical input was let go, the virtual key which action it is bound
  // to. The ranges below test the raw code, the switch tests the virtual key.
  const uint32_t raw = key.getKey();
  const uint32_t k = key.getVirtualKey();
  // 2. A held attack that was buffered goes with its key.
  if (k == kAttackHorizontal)
  {
    // A queued attack stays buffered although its key is up; step 7 then marks it as released.
    // Only a press that was not queued yet is forgotten.
    if (m_BufferedKey.virtualKey == kAttackHorizontal && !m_AttackHorizontalQueued)
      m_BufferedKey = KeyEventArgs();
    m_AttackHorizontalHeld = false;
  }
  else if (k == kAttackVertical)
  {
    if (m_BufferedKey.virtualKey == kAttackVertical && !m_AttackVerticalQueued)
      m_BufferedKey = KeyEventArgs();
    m_AttackVerticalHeld = false;
  }
  // 3. The character-editor demo ends with its key.
  if (raw == 246u && !key.isRepeat() && isDemoNode(m_InfluenceNodeController.getLive()))
  {
    TimedActionSequenceManager::getInstance()->playActionSequence(Name32("E3_as_character_editor_end"), nullptr, 0u);
    ms_CharacterEditorDemoStarted = false;
  }
  // 4. to 6.
  if (m_FinisherChargeTime > 0.0f && key.isRepeat())
    return m_InputResult;
  if (k == kInteract)
    m_InteractPressed = false;
  // This does not look at which key was released: a buffered block is dropped by the release of
  // another key too, so step 7 does not meet one.
  if (m_BufferedKey.virtualKey == kAttackBlock)
    m_BufferedKey = KeyEventArgs();
  if (key.isRepeat())
  {
    const PlayerActionComponent* action = m_PlayerAction.getLive();
    const InteractionComponent* master = action != nullptr ? action->getMasterObject().getLive() : nullptr;
    // Repeats are swallowed while the master object of the player's action carries this flag; a
    // first release still goes through.
    if (master != nullptr && (master->m_FlagWord & 0x10000000u) != 0u)
      return m_InputResult;
  }
  // 7. A buffered press is replayed as released once its key is up.
  if (m_BufferedKey.virtualKey != 0u && k == m_BufferedKey.virtualKey)
  {
    // The attack keys are judged by their current status and not by the event alone. With a status
    // of 0.7 after the event the buffered press still counts as held, with 0.5 or less it counts
    // as released.
    if (k == kAttackHorizontal)
      m_BufferedKeyReleased = !(virtualStatus(kAttackHorizontal) > 0.5f);
    else if (k == kAttackVertical)
      m_BufferedKeyReleased = virtualStatus(kAttackVertical) <= 0.5f;
    else
      m_BufferedKeyReleased = true;
  }
  // 8. to 10.
  if (isPlayerInCutscene() && k >= kToggleTargetLock && k <= kJump)
    return m_InputResult;
  // Releasing one of these raw codes ends the directional skill mark that activateLightAttack
  // sets. The aim mode changes only when no skill runs or the running one has passed its minimum
  // duration, so a skill that has just started keeps the mode it began with.
  if (raw >= 268u && raw <= 275u)
  {
    m_PadDirectionalSkill = false;
    const ActorControllerComponent* actor = m_PlayerActorController.getLive();
    const SkillInstance* skill = actor != nullptr ? actor->getCurrentSkillInstance() : nullptr;
    if (skill == nullptr || skill->hasReachedMinSkillStateDuration())
      m_HitZoneAimMode = m_AimInputValid ? 0 : 3;
  }
  if (m_Player == nullptr || !m_Player->isActive())
    return m_InputResult;
  // 11.
  switch (k)
  {
  case kInteract:
  {
    if (!key.isRepeat())
    {
      InfluenceNodeControllerComponent* influence = m_InfluenceNodeController.getLive();
      const GameObject* node = influence != nullptr ? influence->getCameraInfluenceNode() : nullptr;
      // The fade also runs when the controller has no node at all; only the one excepted node
      // keeps its influence.
      if (influence != nullptr && (node == nullptr || node->getName() != kNoInteractFadeNode))
        animateOnRealTime(influence, kInfluenceProperty, NonRTTIAny(0.0f, Name32("Float")), 1.0f, 0u);
      if (m_InteractionHoldTime > 0.0f)
        releaseInteraction();
      m_InteractionObjectName = Name32();
      // The charge is cancelled only once the key's status is down to 0, so a second input that
      // still holds interact keeps it going.
      if (m_FinisherChargeTime > 0.0f && virtualStatus(kInteract) <= 0.0f)
      {
        m_FinisherChargeDuration = 0.0f;
        m_FinisherChargeTime = 0.0f;
        if (UIEnemyMarker* marker = UIEnemyMarker::getInstancePtr())
          marker->setRingProgress(false, 0.0f);
      }
    }
    break;
  }
  case kAttackHorizontal:
    // The charged attack is released before and again after the vertical key's steps.
    m_StateFlags &= ~4u;
    releaseChargedAttack();
    releaseAttackKey(kAttackVertical);
    releaseChargedAttack();
    break;
  case kAttackVertical:
    releaseAttackKey(kAttackVertical);
    releaseChargedAttack();
    break;
  case kAttackBlock:
    releaseBlockKey();
    break;
  case kSprint:
    releaseSprintKey(key);
    break;
  case kUseItem:
    if (!key.isRepeat())
    {
      m_QuickSlotHoldTime[0] = -1.0f;
      if (HUD3D* hud = HUD3D::getInstancePtr())
        hud->showActionSlot(0, false, true, 0.0f);
    }
    break;
  case 131u: // the soft-lock toggle, held in the toggleable lock mode
    if (m_LockMode == 2)
    {
      // The vector has to be cleared along with its valid flag, because activateLightAttack reads
      // m_AimInput without asking m_AimInputValid. A leftover value would go on choosing the left
      // or right attack.
      m_AimInputValid = false;
      m_AimInput[0] = m_AimInput[1] = 0.0f;
      m_LimbAimDelay = -1.0f;
      m_HitZoneAimMode = 2;
    }
    break;
  default:
    break;
  }
  return false;
}

// Lets a running attack go on once its key is up. The key argument is not read, so both attack
// keys take the same steps. In the held state the animation and the release event are left alone,
// and only the charging ends.
void MainGameState::releaseAttackKey(uint32_t)
{
  SkeletalAnimationComponent* skeleton = m_PlayerSkeletalAnimation.getLive();
  // Done before the check for a running skill, so the filter bit is removed even when there is
  // nothing to release.
  if (skeleton != nullptr)
    skeleton->removeFromAnimationEventFilterMask(kAttackFilterBit);
  const ActorControllerComponent* actor = m_PlayerActorController.getLive();
  SkillInstance* skill = actor != nullptr ? actor->getCurrentSkillInstance() : nullptr;
  if (skill == nullptr)
    return;
  const bool held = skill->getCurrentStateName() == kHeldStateName;
  // An animation waiting on its last frame would stay there after the release, so it is taken out
  // of that mode.
  if (SkeletalAnimationInstance* animation = skill->getAnimationInstance(); animation != nullptr && !held &&
                                                                           animation->m_Playback.mode == SkeletalAnimationInstance::PlaybackInfo::kHoldLastFrame)
    animation->m_Playback.mode = 0u;
  if (!held && skeleton != nullptr)
    skeleton->fireEvent(kReleaseEvent, new EventArgs(skeleton->getGameObject(), Name32(), 0u));
  if (skill->getSkill() != nullptr && skill->getSkill()->getChargeable())
    skill->setCharging(false);
}

// Ends the block in one of two ways, matching how it is shown: as a skill that is deactivated, or
// as a pad block pose that is blended out.
void MainGameState::releaseBlockKey()
{
  m_StateFlags &= ~kKeyFlagBlock;
  // The skill form applies without a pad, or when the duck and hop are bound to the move keys.
  // Letting go 0.05 s into the block leaves a cancel delay of 0.15 s; letting go at 0.3 s ends it
  // at once.
  if (m_DuckHopBoundToMoveKeys || !isPadInUse())
  {
    ActorControllerComponent* actor = m_PlayerActorController.getLive();
    // The block need not be the running skill any more, and another skill must not be cut off by
    // this key. A skill found here also proves that actor is not null, which the deactivation
    // relies on.
    const SkillInstance* skill = actor != nullptr ? actor->getCurrentSkillInstance() : nullptr;
    if (skill == nullptr || skill->getActivationName() != kBlockSkill)
      return;
    // A block ends no sooner than 0.2 s after it began; the update ends a late one.
    if (skill->getCurrentTime() >= 0.2f)
      actor->deactivateSkill(kBlockSkill);
    else
      m_BlockCancelDelay = 0.2f - skill->getCurrentTime();
    return;
  }
  stopBlockAnimation(0.2f);
}

// Raw codes outside 244 to 499 only withdraw the sprint request. Codes inside that range also
// restore the turning and can become a dodge if the key was just tapped.
void MainGameState::releaseSprintKey(const KeyEventArgs& p_Key)
{
  const uint32_t raw = p_Key.getKey();
  if (raw < 244u || raw > 499u)
  {
    m_StateFlags &= ~kStateSprintRequested;
    return;
  }
  m_SprintReleaseTime = 0.0f;
  ActorControllerComponent* actor = m_PlayerActorController.getLive();
  ActorControllerComponent::MovementInstanceController* movement = actor != nullptr ? actor->getMovementInstanceController() : nullptr;
  // Applies only while the movement controller tracks an object; otherwise the actor's turning is
  // left as it is.
  if (movement != nullptr && movement->m_TrackedObject != nullptr)
  {
    movement->m_Mode = 1u;
    actor->setTurnSpringSmoothTime(0.3f);
    if (Tessel::Core::Interpolator* spring = actor->animate(kSprintTurnProperty, 0.05f, 0.2f, 0u))
      spring->setClock(nullptr);
  }
  // This code returns before the flag is cleared below, so its release leaves the sprint request
  // standing and does not dodge.
  if (raw == 258u)
    return;
  // Without an actor the state counts as 0, which is one of the states that allow a dodge.
  const uint32_t state = actor != nullptr ? actor->getActorState() : 0u;
  const bool dodgeState = state == 0u || state == 1u || state == 9u || state == 10u || state == 19u;
  // A short press dodges and a long one was a sprint: a hold of 0.15 dodges, one of 0.4 only ends
  // the sprint. A hold time of practically 0 counts as a tap only while the sprint cooldown runs.
  // With a dodge binding of its own the sprint key does not dodge.
  if (!isDodgeBound(0u) && m_SprintHoldTime < 0.3f && (m_SprintHoldTime > 1e-6f || m_SprintCooldown > 0.0f) && dodgeState)
    tryDodge(true, -1);
  m_StateFlags &= ~kStateSprintRequested;
}

// Clicks need a live, active player with an actor. Target switches further need a camera of type 4
// or 5 with an enemy node, which canSwitch gathers.
bool MainGameState::onEventKeyClicked(const KeyEventArgs* p_Key)
{
  const ActorControllerComponent* actor = m_PlayerActorController.getLive();
  if (p_Key == nullptr || actor == nullptr || m_Player == nullptr || !m_Player->isActive())
    return false;
  // Both directions of an axis are added up to measure how far the look leaves the clicked axis. A
  // left click with look-up at 0.4 is a diagonal and does not switch, as it must stay under 0.25.
  const float vertical = virtualStatus(kLookUp) + virtualStatus(kLookDown);
  const float horizontal = virtualStatus(kLookLeft) + virtualStatus(kLookRight);
  const CameraControllerComponent* camera = m_CameraController.getLive();
  const uint32_t type = camera != nullptr ? camera->getCameraControllerType() : 0u;
  const bool canSwitch = camera != nullptr && camera->m_EnemyNode != nullptr && (type == 4u || type == 5u);
  const uint32_t device = inputDevice();
  const bool knownDevice = device == kDeviceKeyboardMouse || device == kDevicePad;
  switch (p_Key->getVirtualKey())
  {
  case kLookLeft:
  case kLookRight:
    // The direction numbers are 0 for up, 2 for right, 4 for down and 6 for left.
    if (canSwitch && vertical < 0.25f && m_RightStickLocksEnemies)
      switchLockTarget(p_Key->getVirtualKey() == kLookLeft ? 6 : 2, 2500.0f, false);
    break;
  case kLookUp:
  case kLookDown:
    if (canSwitch && horizontal < 0.25f && m_RightStickLocksEnemies)
      switchLockTarget(p_Key->getVirtualKey() == kLookUp ? 0 : 4, 2500.0f, false);
    break;
  case kActionDrone:
    clickDroneAction();
    break;
  case kUseItem:
  case kSwapInjectables:
  {
    // Use and swap share a key when one of them has no binding. Without a swap binding, or on an
    // unknown device, the click uses the item; with swap bound but not use, it selects the next
    // item. With both bound the click does nothing here.
    if (!knownDevice || !isSwapInjectablesBound(device))
      useQuickItem();
    else if (!isUseItemBound(device))
      selectNextQuickItem();
    if (knownDevice && (!isSwapInjectablesBound(device) || !isUseItemBound(device)))
    {
      if (HUD3D* hud = HUD3D::getInstancePtr())
        hud->showActionSlot(0, true, true, 0.0f);
    }
    break;
  }
  case kShiftRightStick:
    if (canSwitch)
    {
      // The side the move keys lean to first; without the stick lock every side in turn.
      const bool right = virtualStatus(kMoveLeft) <= virtualStatus(kMoveRight);
      // The chain stops at the first side where the switch succeeds. Equal move statuses, such as
      // no move key pressed, start with the right. When the right stick switches locks, only the
      // first side is tried.
      if (!switchLockTarget(right ? 2 : 6, 2500.0f, true) && !m_RightStickLocksEnemies)
        switchLockTarget(right ? 6 : 2, 2500.0f, true) || switchLockTarget(0, 2500.0f, true) || switchLockTarget(4, 2500.0f, true);
    }
    break;
  default:
    break;
  }
  return m_InputResult;
}

// Shows the drone command as accepted, then picks one action for the click: swap the module, send
// the drone to the current interaction, or fire its skill.
void MainGameState::clickDroneAction()
{
  const uint32_t device = inputDevice();
  const bool knownDevice = device == kDeviceKeyboardMouse || device == kDevicePad;
  if (!(knownDevice && isSpareBound(device) && isActionDroneBound(device)) && m_DroneCommandShape != nullptr)
  {
    m_DroneCommandShape->setVisible(true);
    if (Tessel::UI3D::ParticleEffectComponent* effect = UI3DHealthBar::getParticleEffect(m_DroneCommandShape))
    {
      // Turning the effect off and on again starts it over, even if it is still running from the
      // last click.
      effect->setParticleEffectEnabled(false);
      effect->setParticleEffectEnabled(true);
    }
    m_DroneCommandHoldTime = -1.0f;
    if (auto* clockwork = m_DroneCommandShape->getComponentByName<Tessel::UI3D::ClockworkComponent>())
      clockwork->setClockworkAngle(0.0f);
  }
  AIComponent* drone = m_PlayerDroneAI.getLive();
  // Without its own binding the drone key's click swaps the drone's module.
  if (!knownDevice || !isActionDroneBound(device))
  {
    if (drone != nullptr)
      cycleDroneModule();
    return;
  }
  // With both keys bound, or without a drone, the click ends here, after the feedback above.
  if (isSpareBound(device) || drone == nullptr)
    return;
  if (const InteractionComponent* interaction = m_CurrentInteraction.getLive())
  {
    if (BaseDroneAIBehaviorData* data = getDroneData())
      data->setInteractionTarget(interaction->getGameObject());
    // The interaction is used up by this click, so the next one can reach the drone's skill unless
    // a new interaction has been found.
    m_CurrentInteraction = nullptr;
    return;
  }
  // With a lock the drone fires only at its own target and with a module chosen for it.
  const auto* data = dynamic_cast<const DroneAIBehaviorPlayerData*>(getDroneData());
  if (getLockedTarget() == nullptr || (m_DroneTarget.getLive() != nullptr && data != nullptr && data->getOverrideDroneItemName().valid()))
    activateDroneSkill();
  else
    notifyTextId(Name32(0x05C9105Cu));
}

bool MainGameState::onEventCursorMoved(const CursorEventArgs* p_Args)
{
  CameraControllerComponent* camera = m_CameraController.getLive();
  // Motion counts only while the cursor is locked; a free cursor belongs to the interface and must
  // not turn the camera.
  if (p_Args == nullptr || camera == nullptr || !Cursor::isLocked())
    return m_InputResult;
  if (TimedActionSequenceManager::getInstance()->isActionSequencePlaying(kCursorBlockingSequence) ||
      GameStateManager::getInstance()->getTopGameStateName() == Name32("Menu"))
    return m_InputResult;
  // The frame's cursor motion, which the frame's cursor aim takes and clears.
  cursorDelta[0] += p_Args->deltaX;
  cursorDelta[1] += p_Args->deltaY;
  // A pitch animation still running would work against the player's own movement.
  camera->stopAnimatingProperty(kCameraPitchProperty);
  const VantrelAppModule* game = gameModule();
  // "vertical_look_inverted" is kept as the X axis setting, "horizontal_look_inverted" as the Y.
  const bool invertVertical = game != nullptr && game->getCameraXAxisInverted();
  const bool invertHorizontal = game != nullptr && game->getCameraYAxisInverted();
  // The look turns by radians; the camera takes degrees.
  const float s = m_LookSensitivity * kDegreesPerRadian;
  // Without a lock the motion turns the camera directly. With one it only shifts the free camera
  // offset, and that only when limb locking is not sticky.
  if (getLockedTargetStrict() == nullptr)
  {
    // A conversation in state 2 keeps the camera still, but the motion has already been added to
    // cursorDelta above.
    for (const ConversationInstance& conversation : ConversationManager::getInstance()->getInstances())
    {
      if (conversation.getInstanceState() == 2)
        return m_InputResult;
    }
    // With a sensitivity of 1, a deltaY of 0.01 gives 57.3 * 0.01 * 0.66, about 0.38 degrees.
    camera->adjustPitchBy(s * p_Args->deltaY * 0.66f * (invertVertical ? -1.0f : 1.0f));
    const bool moved = p_Args->deltaX != 0.0f || p_Args->deltaY != 0.0f;
    // The type test keeps later movements from saving type 1 over the controller type remembered
    // by the first one.
    if (moved && camera->getCameraControllerType() != 1u && !m_FreeCameraActive)
    {
      camera->m_SavedControllerType = static_cast<uint8_t>(camera->getCameraControllerType());
      camera->setCameraControllerType(1u);
      // The new controller starts from the view the camera last had, so the change of type does
      // not make the picture jump.
      camera->setDesiredYaw(camera->getPreviousYaw());
      camera->setDesiredPitch(camera->getPreviousPitch());
      applyCameraControllerSensitivity();
      m_CursorLookTimer = 0.5f;
    }
    if (moved)
      camera->adjustYawBy(s * p_Args->deltaX * -0.66f * (invertHorizontal ? -1.0f : 1.0f));
  }
  else if (m_NonStickyLimbLocking)
  {
    // The aspect ratio widens the horizontal offset: at 1.78 a deltaX of 0.01 shifts it by 0.89,
    // while the same deltaY shifts the vertical one by 0.5.
    const float yaw = p_Args->deltaX * 50.0f * m_WindowAspect;
    m_FreeCameraOffset[0] += invertHorizontal ? -yaw : yaw;
    m_FreeCameraOffset[1] += invertVertical ? -p_Args->deltaY * 50.0f : p_Args->deltaY * 50.0f;
  }
  return m_InputResult;
}

bool MainGameState::onEventCursorWheelMoved(const CursorWheelEventArgs*) { return m_InputResult; }

void MainGameState::highlightHitZone(int32_t p_HitZone, int32_t p_GroupKey, int32_t p_Flags, float p_Duration,
                                     const Tessel::Math2::Color& p_Color)
{
  // The 8-bit index relies on the table holding at most 255 entries. The loop does not stop at a
  // match, since several entries can belong to one hit zone.
  for (uint8_t i = 0; i < m_HitZoneEntries.size(); ++i)
  {
    const HitZoneBoneEntry& entry = m_HitZoneEntries[i];
    // Gear pieces are held weakly, so an entry whose piece is gone is passed over.
    CombatGearPieceComponent* piece = entry.hitZone == p_HitZone ? entry.gearPiece.getLive() : nullptr;
    if (piece != nullptr)
      LimbHighlighting::highlightObject(p_HitZone, p_GroupKey, static_cast<uint32_t>(p_Flags), p_Duration, p_Color, piece->getGameObject(),
                                        entry.gearPieceName);
  }
}

// Goes from the action back to a key by searching the bindings for the virtual key's name. A blank
// string means that there is no state yet or that no key is bound.
Tessel::Foundation::String MainGameState::getLocalizedKeyName(const std::string& p_VirtualKeyName)
{
  const MainGameState* state = getInstancePtr();
  const VantrelAppModule* game = gameModule();
  if (state == nullptr)
    return Tessel::Foundation::StringUtil::Blank;
  // The keyboard set of the control scheme in use, walked in key order.
  const uint32_t scheme = game != nullptr ? game->getControlScheme() : 0u;
  const BindingSet& set = state->m_BindingSets[bindingSetIndex(scheme, kDeviceKeyboardMouse)];
  for (const auto& [keyName, virtualKeyName] : set)
  {
    // If two keys are bound to the same virtual key, the first in key order gives the name.
    if (virtualKeyName == p_VirtualKeyName)
      return InputSystem::getKeyboardLocalizedName(InputSystem::getKeyMapKeyCode(Tessel::Foundation::String(keyName.c_str())));
  }
  return Tessel::Foundation::StringUtil::Blank;
}
} // namespace Vantrel
