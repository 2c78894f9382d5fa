// Key presses of the key-driven state: the demo and development keys first, the remapping of
// a few keys (right-stick shift, the finisher on the interact key, the pad jump as sprint),
// the dispatch by virtual key and the buffering of a press refused while an action runs, which
// the update replays.

#include "VTKeyMainGameStateInput.h"

#include "TesselCoreApplication.h"
#include "TesselCoreAttachToBoneComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreCursor.h"
#include "TesselCoreGameState.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreItem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreSkillManager.h"
#include "TesselCoreTimer.h"
#include "TesselFoundationStringUtil.h"
#include "TesselMath2.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTApplicationModule.h"
#include "VTGameplay.h"
#include "VTHUD3D.h"
#include "VTHintComponents.h"
#include "VTMasterserverConnection.h"

#include <cmath>

namespace Vantrel
{
using namespace Tessel::Core;
using namespace KeyInput;
using Tessel::Foundation::NonRTTIAny;
using Tessel::Foundation::String;
using Tessel::UI3D::Shape;

namespace
{
// One of these parts attached to the locked target is enough to turn the shift on without the key.
const Name32 kShiftedParts[5] = {Name32(0x7F66C0DEu), Name32(0x3EF2D43Eu), Name32(0x0ED1B2BEu), Name32(0xE8202D3Du),
                                 Name32(0xB5F10184u)};
const Name32 kShiftedParent(0xB5F10184u);
const Name32 kShiftedBlueprints[2] = {Name32(0x62BF2940u), Name32(0xEAB90043u)};
// The first node counts in each use, the second only when the caller accepts either node.
const Name32 kDemoNodes[2] = {Name32(0x0B7AB13Au), Name32(0x415AC25Au)};
const Name32 kEditorStartSequence("E3_as_character_editor_start");
const Name32 kSwitchHeadSequence("E3_as_character_editor_switch_head");
const Name32 kDemoCutscene("TarvikDemo_as_LA_intro");
const Name32 kInfluenceProperty(0xBA536936u);
const Name32 kStanceProperty(0x3CDB783Du);
const Name32 kGameClock(0xE95D30FCu);
const Name32 kSprintAttackSlow(0x18865C63u);
const Name32 kSprintAttackFast(0x24B777CBu);
const Name32 kHintUp("up");
const Name32 kHintDown("down");
const Name32 kTextNotPossible(0x05C9105Cu);
const Name32 kTextFewWeaponSets(0xAB77CA5Du);
const Name32 kTextOnCooldown(0x6C428BE8u);
const Name32 kTextWeaponSet(0xC8455343u);
const Name32 kMenuShape(0xF26D1B15u);
const Name32 kBlockAlias("block");
const Name32 kUnbufferedAlias(0x748088D8u);
// A zero virtual key is what marks the buffer as empty. The other fields may still hold an old
// press, so test the virtual key before using them.
constexpr uint32_t kNoBufferedKey = 0u;

// Codes 500 and 501 lie above this range: handleJumpKey treats them like codes below 244, and
// completeKeyPress does not buffer them.
bool isPadKey(uint32_t p_Key) { return p_Key >= 244u && p_Key <= 499u; }
// Depends on the four look keys standing next to each other in the enumeration, with left first
// and down last.
bool isLookKey(uint32_t p_Key) { return p_Key >= kLookLeft && p_Key <= kLookDown; }

void playSequence(Name32 p_Sequence) { TimedActionSequenceManager::getInstance()->playActionSequence(p_Sequence, nullptr, 0u); }

Clock* gameClock()
{
  ClockManager* clocks = ClockManager::getInstance();
  return clocks != nullptr ? clocks->getClock(kGameClock) : nullptr;
}

// The object of the influence node the game camera's controller uses now, when there is one.
GameObject* demoNode(const InfluenceNodeControllerComponent* p_Influence)
{
  return p_Influence != nullptr ? p_Influence->getCameraInfluenceNode() : nullptr;
}

bool isDemoNode(const GameObject* p_Node, bool p_EitherNode)
{
  if (p_Node == nullptr)
    return false;
  return p_Node->getName() == kDemoNodes[0] || (p_EitherNode && p_Node->getName() == kDemoNodes[1]);
}

// A locked death screen that shows fully fades a little, so the menu opens over it.
void fadeDeathScreen(const ObjectID& p_Sheet, float p_Seconds)
{
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  Shape* sheet = shapes != nullptr ? shapes->getObjectByID(p_Sheet) : nullptr;
  // Alpha is set to 0.98 just below, under this limit of 0.99. A second press during the fade
  // therefore stops here and does not start another animation.
  if (sheet == nullptr || !(sheet->getAlphaValue() > 0.99f))
    return;
  sheet->setAlphaValue(0.98f);
  if (Interpolator* animation = sheet->animate(Name32("AlphaValue"), NonRTTIAny(0.0f, Name32("Float")), p_Seconds, 0u))
    animation->setClock(nullptr);
}

// The delay is one shared value and the last writer wins: dashForward sets it, and
// completeKeyPress sets it again for a press that was used.
void setStaminaRegenerationDelay(float p_Seconds)
{
  if (HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr())
    gameplay->m_StaminaRegenerationDelay = p_Seconds;
}
} // namespace

// A chain of filters in which the order decides which meaning of a key wins. A press that passes
// them all goes to dispatchKeyPress and normally on to completeKeyPress. The same method takes
// fresh presses and replays of the buffered one.
bool MainGameState::onEventKeyPressed(const KeyEventArgs* p_Key)
{
  constexpr uint32_t kTimeDilationKey = 85u;
  if (p_Key == nullptr)
    return m_InputResult;
  const KeyEventArgs& key = *p_Key;
  const uint32_t raw = key.getKey();
  // A replay is known by its address, not by its content. The event must therefore be passed on by
  // reference; a copy would look like a fresh press to bufferKey and to the cheat combination.
  const bool isBuffered = &key == &m_BufferedKey;
  // 1. and 2.
  if (!bindCameraComponents())
    return true;
  m_InputBlockTimer = 0.0f;
  if (isPadInUse())
    clearManualLookOffsets();
  // A slow-motion moment that waits for the player ends as soon as the player acts; the
  // development key asks for slow motion while it is held.
  HardCodedGameplay* rules = HardCodedGameplay::getInstancePtr();
  // The reset needs both the flag and remaining time, so slow motion that was started without the
  // flag survives key presses.
  if (rules != nullptr && rules->m_TimeDilationEndsOnInput && rules->m_TimeDilationRemaining > 0.0f)
    rules->onEventResetTimeDilation(nullptr);
  // Only noted here; the press goes on through the later steps like any other.
  if (raw == kTimeDilationKey)
    m_TimeDilationKeyHeld = true;
  // 3. Demo and development raw keys.
  InfluenceNodeControllerComponent* influence = m_InfluenceNodeController.getLive();
  // The static flag makes the start sequence play once, also across states that share it. Unlike
  // the next two checks this one does not return, so the key keeps its normal action.
  if (raw == 246u && !ms_CharacterEditorDemoStarted && isDemoNode(demoNode(influence), true))
  {
    playSequence(kEditorStartSequence);
    ms_CharacterEditorDemoStarted = true;
  }
  if ((raw == 250u || raw == 258u) && isDemoNode(demoNode(influence), true))
  {
    playSequence(kSwitchHeadSequence);
    return m_InputResult;
  }
  if (raw == 25u)
  {
    m_AlternateDirectionalSkills = !m_AlternateDirectionalSkills;
    return m_InputResult;
  }
  // 4.
  if (m_CameraEditMode && onPhotoModeKeyPressed(key))
    return m_InputResult;
  // 5. The right-stick shift: held, or a locked target whose parts lock like separate enemies.
  GameObject* locked = getLockedTarget();
  // The shift has two users in dispatchKeyPress: limb keys become enemy keys, and look keys switch
  // the locked target.
  bool shift = virtualStatus(kShiftRightStick) > 0.5f;
  if (!shift && locked != nullptr)
  {
    if (const AttachToBoneComponent* attach = locked->findComponent<AttachToBoneComponent>())
    {
      // Once shift is true the short circuit skips the remaining lookups.
      for (const Name32& part : kShiftedParts)
        shift = shift || attach->getAttachedObjectByName(part) != nullptr;
    }
    shift = shift || (locked->getParent() != nullptr && locked->getParent()->getName() == kShiftedParent);
    if (const CharacterStatsComponent* stats = locked->findComponent<CharacterStatsComponent>())
      shift = shift || stats->getCharacterStatsBlueprintName() == kShiftedBlueprints[0] ||
              stats->getCharacterStatsBlueprintName() == kShiftedBlueprints[1];
  }
  // 6. and 7.
  const uint32_t virtualKey = key.getVirtualKey();
  // Noted before the checks for repeats and cutscenes, so it is set even when one of them ends the
  // press.
  if (virtualKey == kInteract)
    m_InteractPressed = true;
  // True when a pad is in use and its moves are not taken by the duck and hop bindings.
  // dispatchKeyPress works out the same condition again, so both must stay alike.
  const bool padScheme = isPadInUse() && !m_DuckHopBoundToMoveKeys;
  // In the pad scheme a look press while blocking aims a parry, so it must not move the hit zone.
  // The key's own state is tested here and not shift, so a target that forces the shift still gets
  // its refresh.
  if (isLookKey(virtualKey) && (!padScheme || !isPlayerBlocking()) && locked != nullptr && m_TargetedHitZone != 0 &&
      virtualStatus(kShiftRightStick) < 0.5f)
    m_HitZoneRefreshFrames = 3;
  // 8. Repeats wait while the finisher charges or the master object holds them back.
  if (key.isRepeat())
  {
    // The charge time is set by kAttackFinisher in dispatchKeyPress; without this test the held
    // key would set it again on each repeat.
    if (m_FinisherChargeTime > 0.0f)
      return m_InputResult;
    const PlayerActionComponent* action = m_PlayerAction.getLive();
    const InteractionComponent* master = action != nullptr ? action->getMasterObject().getLive() : nullptr;
    if (master != nullptr && (master->m_FlagWord & (1u << 28)) != 0u)
      return m_InputResult;
  }
  // 9. to 11.
  if (virtualKey == kAttackBlock && (keyStatus(268u) > 0.5f || keyStatus(269u) > 0.5f || keyStatus(270u) > 0.5f || keyStatus(271u) > 0.5f))
    m_PadDirectionalSkill = padScheme;
  // These codes choose the aim mode whichever virtual key they are bound to.
  if (raw >= 268u && raw <= 275u)
    m_HitZoneAimMode = 3;
  // A fresh press replaces the waiting one and loses its perfect-combo mark. A replay keeps the
  // mark.
  if (m_BufferedKey.virtualKey != kNoBufferedKey && !isBuffered)
    m_BufferedKeyPerfectCombo = 0;
  // 12. The demo's look speed cycles 1, 2, 4.
  VantrelAppModule* application = gameModule();
  // The limits lie between the three speeds, so exact float equality is not needed: 1 is below 1.5
  // and gives 2, 2 gives 4, and 4 is at least 3 and gives 1. The press is not used up here.
  if (application != nullptr && application->getStartingCutsceneName() == kDemoCutscene && raw == 252u)
    m_LookSensitivity = m_LookSensitivity < 1.5f ? 2.0f : (m_LookSensitivity >= 3.0f ? 1.0f : 4.0f);
  // 13. and 14.
  if (checkCheatModeActivation(key))
    return m_InputResult;
  // Sequences are looked up by raw code, and only for keys without a virtual key, so a normal
  // binding wins over a sequence on the same key.
  if (virtualKey == 0u)
  {
    const auto found = m_KeySequenceBindings.find(raw);
    if (found != m_KeySequenceBindings.end())
    {
      playSequence(found->second);
      return m_InputResult;
    }
  }
  // 15. In a cutscene the combat keys wait, unless they confirm a skippable tutorial text.
  if (isPlayerInCutscene() && virtualKey >= kToggleTargetLock && virtualKey <= kJump)
  {
    // Bit 3 is the one for which handleInteractKey removes the actor's flags 0x4000 when the text
    // is confirmed.
    const bool confirmsText = application != nullptr && application->isTutorialTextVisible() &&
                              application->isTutorialTextSkippable() && (application->m_TutorialTextFlags & (1u << 3)) != 0u;
    if (!confirmsText)
      return m_InputResult;
  }
  // 16. and 17.
  const uint32_t previouslyBuffered = m_BufferedKey.virtualKey;
  // A fresh press of these pad codes discards the waiting press at once, whether or not the new
  // one succeeds. Other codes leave it in place.
  if (!isBuffered && raw >= 244u && raw <= 259u)
    m_BufferedKey.virtualKey = kNoBufferedKey;
  if (m_Player == nullptr || !m_Player->isActive())
    return m_InputResult;
  // Cleared right before the dispatch, so completeKeyPress sees only requests that belong to this
  // press. A stale request would put a key in the buffer that asked for no skill.
  m_SkillRequested = false;
  m_ItemUseRequested = false;
  return dispatchKeyPress(key, isBuffered, shift, previouslyBuffered);
}

// Remaps the key, tries a parry for move and look keys, then runs the action. handled records
// whether the press achieved something; completeKeyPress uses it to choose between clearing the
// buffer and filling it. The cases that return false skip that step, so their press is not
// buffered.
bool MainGameState::dispatchKeyPress(const KeyEventArgs& p_Key, bool p_IsBuffered, bool p_Shift, uint32_t p_PreviouslyBuffered)
{
  const uint32_t raw = p_Key.getKey();
  GameObject* locked = getLockedTarget();
  const bool padScheme = isPadInUse() && !m_DuckHopBoundToMoveKeys;
  ActorControllerComponent* actor = m_PlayerActorController.getLive();
  const uint32_t actorState = actor != nullptr ? actor->getActorState() : 0u;
  VantrelAppModule* game = gameModule();
  // Remapping on a working copy; the pad jump on the sprint buttons changes the event too.
  uint32_t k = p_Key.getVirtualKey();
  // A repeat stays an interaction, so holding the key until an enemy becomes finishable does not
  // start a finisher.
  if (k == kInteract && !p_Key.isRepeat() && (canFinishTarget(locked, false) || canPerformWeakpointFinisher(locked)))
    k = kAttackFinisher;
  if (p_Shift && k == kLockNextLimbEast)
    k = kLockNextEnemyEast;
  else if (p_Shift && k == kLockNextLimbWest)
    k = kLockNextEnemyWest;
  bool padJump = false;
  if (k == kJump && raw >= 244u && raw <= 275u)
  {
    padJump = true;
    if (raw == 258u || raw == 259u)
    {
      k = kSprint;
      // The event itself is changed, not just the working copy. If the press is buffered, it is
      // stored as a sprint, and the replay reaches handleSprintKey without passing this remap
      // again.
      const_cast<KeyEventArgs&>(p_Key).virtualKey = kSprint;
    }
  }
  // The directional parry while blocking.
  bool handled = false;
  if (!padScheme && k >= kMoveForward && k <= kMoveRight)
  {
    // The vertical axis is turned when the inversion and the limb setting are equal, both on or
    // both off. With forward held and both off, y goes from 1 to -1; with just one of them on, it
    // stays 1.
    float y = virtualStatus(kMoveForward) - virtualStatus(kMoveBackward);
    // The vertical look inversion ("vertical_look_inverted") is the module's X axis setting.
    if (game != nullptr && game->getCameraXAxisInverted() == game->getLimbTargetSyncedToCamVert())
      y = -y;
    handled = tryDirectionalParry(virtualStatus(kMoveRight) - virtualStatus(kMoveLeft), y);
  }
  else if (padScheme && locked != nullptr && isLookKey(k))
  {
    // The pad's look directions are used as they come, without the inversion handling of the move
    // keys.
    handled = tryDirectionalParry(virtualStatus(kLookRight) - virtualStatus(kLookLeft), virtualStatus(kLookUp) - virtualStatus(kLookDown));
  }
  // Sums and not differences: they measure how far an axis is pushed, whichever way. A press to
  // the left with up at 0.3 fails the limit of 0.25 below, so a diagonal push does not switch the
  // target.
  const float verticalLook = virtualStatus(kLookUp) + virtualStatus(kLookDown);
  const float horizontalLook = virtualStatus(kLookLeft) + virtualStatus(kLookRight);
  const bool replay = p_IsBuffered || m_BufferedKeyPerfectCombo != 0;
  switch (k)
  {
  case kLookLeft:
  case kLookRight:
    // The direction codes of these four look keys run clockwise in steps of two: 0 up, 2 right, 4
    // down and 6 left.
    if (verticalLook < 0.25f && p_Shift)
      lockSwitchTo(k == kLookLeft ? 6 : 2);
    break;
  case kLookUp:
  case kLookDown:
    if (horizontalLook < 0.25f && p_Shift)
      lockSwitchTo(k == kLookUp ? 0 : 4);
    break;
  case kToggleTargetLock:
  {
    // With code 259 the target is not locked again while these four codes point clearly somewhere.
    // Values of 0.4 on both axes give a length of about 0.57, above 0.5, although neither axis
    // alone would pass.
    const float x = keyStatus(268u) - keyStatus(269u);
    const float y = keyStatus(270u) - keyStatus(271u);
    if (!(raw == 259u && std::sqrt(x * x + y * y) > 0.5f))
      relockNearestTarget();
    break;
  }
  case kInteract:
    if (GameStateManager::getInstance()->getTopGameState() == this)
      handleInteractKey(p_Key);
    break;
  case kAttackHorizontal:
  case kAttackVertical:
    // With a free cursor the click belongs to the interface. Returning at once also keeps it from
    // being buffered and replayed as an attack.
    if (!isPadInUse() && !Cursor::isLocked())
      return false;
    handled = handleAttackKey(k, handled, replay);
    break;
  case kAttackBlock:
    // Held from the press to the release: the frame keeps the block going while it is set.
    m_StateFlags |= kKeyFlagBlock;
    // The block flag is already set at this point, so a block key pressed in the air still counts
    // as held.
    if (actor != nullptr && actor->isJumping())
      break;
    if (padScheme && isPadInUse())
    {
      startPadBlock();
      break;
    }
    m_AttackAnimFilterDelay = 0.1f;
    if (!handled)
    {
      // A refused block that could not interrupt the current action is buffered here directly,
      // outside the time windows of completeKeyPress. If it was allowed to interrupt and still
      // failed, it is not stored here.
      const bool interrupt = canInterruptForBlock();
      handled = tryActivateAttack(1u, replay, false, interrupt);
      if (!interrupt && !handled)
        bufferKey(p_Key);
    }
    break;
  case kActionDrone:
    // Without its own binding flag the press only starts the hold; the click and release decide.
    if (!p_Key.isRepeat())
      m_DroneCommandHoldTime = 0.0f;
    break;
  case kAttackFinisher:
    // Mode 0 is the finisher on the locked target and 1 the one on a weak point, tried only when
    // the first is not possible.
    m_FinisherMode = 0;
    if (!canFinishLockedTarget(false))
    {
      if (!canPerformWeakpointFinisher(locked))
        break;
      m_FinisherMode = 1;
    }
    // The charge lasts as long as the current action still needs, but at least half a second: 0.8
    // left gives 0.8, and 0.2 left gives 0.5.
    m_FinisherChargeDuration = m_FinisherChargeTime = std::max(0.5f, getRemainingActionTime());
    // The finisher may have come in on the interact key. A waiting interaction is dropped so that
    // it does not run after the finisher.
    if (m_BufferedKey.virtualKey == kInteract)
      m_BufferedKey.virtualKey = kNoBufferedKey;
    break;
  case kSprint:
    handled = handleSprintKey(p_Key, k, padJump, p_IsBuffered, handled);
    break;
  case kUseItem:
    // When swapping has its own binding, the item is used on the press. Otherwise the press just
    // starts timing the hold, and repeats must not restart that time.
    if (isSwapInjectablesBound(0u))
    {
      useQuickItem();
      if (HUD3D* hud = HUD3D::getInstancePtr())
        hud->showActionSlot(0, true, false, 0.0f);
    }
    else if (!p_Key.isRepeat())
    {
      m_QuickSlotHoldTime[0] = 0.0f;
    }
    break;
  case kSelectOffHandWeapon:
    // State 9 is the one in which completeKeyPress looks at the running skill; the weapon type is
    // not changed during it.
    if (actorState != 9u)
    {
      if (CombatGearComponent* gear = m_PlayerCombatGear.getLive())
      {
        gear->setCurrentOffHandWeaponType(0u);
        gear->_forceGearCombatValueUpdate();
      }
    }
    break;
  case kJump:
    handled = handleJumpKey(raw, handled);
    break;
  case kDodge:
    if (tryDodge(true, -1))
    {
      handled = true;
      m_BufferedKey.virtualKey = kNoBufferedKey;
    }
    break;
  case kToggleInventory:
    if (Application* application = Application::getInstancePtr(); application != nullptr && application->getGameMode() == "Demo")
      return false;
    handleInventoryKey();
    break;
  case kShowMenu:
    if (!togglePhotoMode())
      handleMenuKey();
    break;
  case kLockNextEnemyEast:
    lockSwitchTo(6);
    break;
  case kLockNextEnemyWest:
    if (cameraHasEnemy())
    {
      // The side the player moves towards is tried first, then the opposite one, then 0 and 4,
      // until a switch succeeds. Moving left gives 6, 2, 0, 4. With m_RightStickLocksEnemies set,
      // just the first direction is tried.
      const int32_t preferred = virtualStatus(kMoveLeft) > virtualStatus(kMoveRight) ? 6 : 2;
      const int32_t order[4] = {preferred, preferred == 2 ? 6 : 2, 0, 4};
      const uint32_t tries = m_RightStickLocksEnemies ? 1u : 4u;
      for (uint32_t i = 0; i < tries; ++i)
      {
        if (switchLockTarget(order[i], 2500.0f, false))
          break;
      }
    }
    break;
  case kLockNextLimbEast:
    // The key serves the parry first, and the limb changes only when no parry came of it.
    if (!isPadInUse() && !tryDirectionalParry(0.0f, -1.0f))
      cycleLimbTarget(4);
    break;
  case kLockNextLimbWest:
    if (!isPadInUse() && !tryDirectionalParry(0.0f, 1.0f))
      cycleLimbTarget(0);
    break;
  case kSwapInjectables:
    if (!p_Key.isRepeat())
      useHunterConsumable();
    break;
  case kSwapWeapons:
    swapWeaponSet(actorState);
    break;
  case kToggleCursorLocked:
  {
    Cursor::toggleLocked();
    const bool unlocked = !Cursor::isLocked();
    Cursor::setVisible(unlocked);
    initInputBindings();
    if (unlocked)
    {
      // The bindings are rebuilt between the toggle and this line, so the unlocked and visible
      // cursor is set again to have the last word.
      Cursor::setLocked(false, false);
      Cursor::setVisible(true);
    }
    break;
  }
  case kWriteMessage:
    PlayerMessages::beginWriting();
    break;
  case kPlaceBanner:
    PlayerBanners::placeBanner(false);
    break;
  default:
    // Gets the remapped key k, not the one in the event.
    handleOptionKey(p_Key, k);
    break;
  }
  return completeKeyPress(p_Key, k, handled, p_IsBuffered, p_PreviouslyBuffered);
}

// Settles the buffer after the action. A press that was used empties it. A refused one is stored
// only if it asked for a skill, queueing is on and the current action ends soon enough. The update
// then replays it.
bool MainGameState::completeKeyPress(const KeyEventArgs& p_Key, uint32_t p_VirtualKey, bool p_Handled, bool p_IsBuffered,
                                     uint32_t p_PreviouslyBuffered)
{
  VantrelAppModule* game = gameModule();
  ActorControllerComponent* actor = m_PlayerActorController.getLive();
  if (p_Handled)
  {
    // 6. A used press: nothing waits any more, and stamina rests while the skill runs.
    m_BufferedKey.virtualKey = kNoBufferedKey;
    m_BufferedKeyPerfectCombo = 0;
    SkillInstance* skill = actor != nullptr ? actor->getCurrentSkillInstance() : nullptr;
    const Skill* type = skill != nullptr ? skill->getSkill() : nullptr;
    // The delay covers the skill's shortest duration and 0.2 more, so 0.9 gives 1.1. Blocks, and
    // presses that left no skill running, set it to 0, which also replaces the value from
    // dashForward if that press was handled.
    setStaminaRegenerationDelay(type != nullptr && type->getCooldownAlias() != kBlockAlias ? type->m_MinSkillStateDuration + 0.2f : 0.0f);
    return m_InputResult;
  }
  if (m_SkillRequested && game != nullptr && game->isInputEventQueueingEnabled())
  {
    bool buffer = false;
    bool perfect = false;
    const uint32_t raw = p_Key.getKey();
    const uint32_t state = actor != nullptr ? actor->getActorState() : 0u;
    const bool neverBuffered = p_VirtualKey == kActionDrone || p_VirtualKey == kUseItem || p_VirtualKey == kLockNextEnemyEast ||
                               p_VirtualKey == kLockNextEnemyWest;
    const CharacterStatsComponent* stats = m_PlayerCharacterStats.getLive();
    // Missing statistics count as tired. Without stamina nothing is stored.
    const bool tired = stats == nullptr || stats->getStaminaAbsolute() < 1;
    if (actor != nullptr && !neverBuffered && !tired && raw != 500u && raw != 501u)
    {
      const float itemWindow = 0.8f;
      if (state == 5u)
      {
        // In state 5 the time since the last jump decides: a press at 0.45 is kept, one at 0.2 or
        // 0.7 is dropped.
        buffer = actor->getTimeSinceLastJump() > 0.3f && actor->getTimeSinceLastJump() < 0.6f;
      }
      else if (state >= 10u && state <= 21u)
      {
        // The time left is the whole blocked time less the part already served. With 1.0 in all
        // and 0.7 served, 0.3 remains and the press is kept; with 0.5 served just an item use gets
        // through, thanks to its wider window.
        const float window = m_ItemUseRequested ? itemWindow : 0.35f;
        if (actor->_getTargetBlockedDuration() - actor->_getAlreadyBlockedFromBeingHit() <= window)
        {
          // An item use does not go through the key buffer; it sets a flag of its own, so a
          // waiting attack is not overwritten.
          if (m_ItemUseRequested)
            m_ItemUseRetryPending = true;
          else
            buffer = true;
        }
      }
      else if (state == 9u)
      {
        const SkillInstance* skill = actor->getCurrentSkillInstance();
        const Skill* type = skill != nullptr ? skill->getSkill() : nullptr;
        if (type != nullptr && type->getCooldownAlias() != kUnbufferedAlias && type->getCooldownAlias() != kBlockAlias)
        {
          // The wait ends at the start of the combo window if that comes before the shortest
          // duration. With a duration of 1.2, a combo start of 0.9 and a window of 0.35, a press
          // at 0.6 has 0.3 to wait and is kept, while one at 0.5 has 0.4 and is dropped.
          float end = type->m_MinSkillStateDuration;
          const float comboStart = type->getComboTimeWindow().x;
          if (comboStart > 0.0f && comboStart < end)
            end = comboStart;
          // A negative time means that the skill sets none and the default applies. Zero is a real
          // value: the press is then kept only once the end has been reached.
          float window = type->getCustomInputQueuingTime();
          if (window < 0.0f)
            window = 0.35f;
          // Comes after the skill's own time so that the item window replaces it as well.
          if (m_ItemUseRequested)
            window = itemWindow;
          if (end - skill->getCurrentTime() <= window)
          {
            if (m_ItemUseRequested)
              m_ItemUseRetryPending = true;
            else
              buffer = true;
          }
          perfect = skill->isInPerfectComboTimeWindow();
        }
      }
    }
    if (buffer)
    {
      bufferKey(p_Key);
      // The mark is given only to a fresh press made while nothing was waiting, so hammering the
      // key does not earn it. A replay that is refused again keeps the mark it has.
      if (!p_IsBuffered)
        m_BufferedKeyPerfectCombo = p_PreviouslyBuffered == kNoBufferedKey && perfect ? 1 : 0;
    }
    else if (m_BufferedKey.virtualKey != kNoBufferedKey)
    {
      // The waiting press itself stays in the buffer; it loses just the mark.
      m_BufferedKeyPerfectCombo = 0;
    }
    else if (p_VirtualKey == kAttackHorizontal)
    {
      m_AttackHorizontalHeld = true;
    }
    else if (p_VirtualKey == kAttackVertical)
    {
      m_AttackVerticalHeld = true;
    }
  }
  // Not reached by presses that were handled, which return earlier.
  updateSprintRequest();
  return m_InputResult;
}

void MainGameState::bufferKey(const KeyEventArgs& p_Key)
{
  // A replay that is refused again is already in the buffer. Returning here also keeps its release
  // mark.
  if (&p_Key == &m_BufferedKey)
    return;
  // Compared before the copy, since afterwards both keys would be equal. The same key pressed
  // again keeps the release mark; another key starts without it.
  if (p_Key.virtualKey != m_BufferedKey.virtualKey)
    m_BufferedKeyReleased = false;
  m_BufferedKey = p_Key;
}

// Asks the active camera's controller first and falls back to the bound one when that camera has
// none. An enemy node alone is not enough; the controller must also be of type 4 or 5.
bool MainGameState::cameraHasEnemy() const
{
  LevelManager* levels = LevelManager::getInstance();
  Level* level = levels != nullptr ? levels->getMainLevel() : nullptr;
  GameObject* camera = level != nullptr ? level->getActiveCamera() : nullptr;
  const CameraControllerComponent* controller = camera != nullptr ? camera->findComponent<CameraControllerComponent>() : nullptr;
  if (controller == nullptr)
    controller = m_CameraController.getLive();
  return controller != nullptr && controller->m_EnemyNode != nullptr &&
         (controller->getCameraControllerType() == 4u || controller->getCameraControllerType() == 5u);
}

// Makes one attempt in the given direction, without the fallback directions of kLockNextEnemyWest.
void MainGameState::lockSwitchTo(int32_t p_Direction)
{
  if (cameraHasEnemy())
    switchLockTarget(p_Direction, 2500.0f, false);
}

void MainGameState::handleInteractKey(const KeyEventArgs& p_Key)
{
  // Repeats get through only while the hold time is still practically zero; after that, holding
  // the key does not interact again.
  if (p_Key.isRepeat() && m_InteractionHoldTime > 1e-6f)
    return;
  PlayerActionComponent* action = m_PlayerAction.getLive();
  if (action == nullptr || action->getMasterObject().getLive() == nullptr)
  {
    // Nothing to interact with: inside a camera influence node the press pulls the camera in.
    InfluenceNodeControllerComponent* influence = m_InfluenceNodeController.getLive();
    // This does not end the method, so a tutorial text can still be confirmed with the same press.
    if (!p_Key.isRepeat() && getLockedTarget() == nullptr && influence != nullptr && influence->getCameraInfluenceNode() != nullptr)
    {
      if (Interpolator* animation = influence->animate(kInfluenceProperty, NonRTTIAny(1.0f, Name32("Float")), 1.0f, 0u))
        animation->setClock(nullptr);
    }
  }
  ActorControllerComponent* actor = m_PlayerActorController.getLive();
  // State 5 refuses the interaction, and state 9 does so unless the running skill is just
  // finishing.
  if (action == nullptr || actor == nullptr || actor->getActorState() == 5u ||
      (actor->getActorState() == 9u && !action->isPlayerFinishingCurrentSkill()))
    return;
  VantrelAppModule* application = gameModule();
  if (application != nullptr && application->isTutorialTextVisible() && application->isTutorialTextSkippable())
  {
    // A reference, so that the bit set below is kept in the module for the next press.
    uint32_t& flags = application->m_TutorialTextFlags;
    // Shared by both ways of confirming a text: bit 4 starts the game clock, bit 3 removes actor
    // flags, and bit 5 changes the stance property, the last only for a text that is moved.
    auto applyFlagActions = [&](bool p_SetsStance) {
      if ((flags & (1u << 4)) != 0u)
      {
        if (Clock* clock = gameClock())
          clock->start();
      }
      if ((flags & (1u << 3)) != 0u)
        actor->removeActorFlags(0x4000u);
      if (p_SetsStance && (flags & (1u << 5)) != 0u && m_Player != nullptr)
        m_Player->setPropertyValue(kStanceProperty, "false");
    };
    if ((flags & (1u << 2)) != 0u)
    {
      // Bit 2 selects a text that is moved and not hidden. Bit 16 records that this was done, so
      // later presses neither move it again nor repeat the flag actions.
      if ((flags & (1u << 16)) == 0u)
      {
        application->moveTutorialText();
        flags |= 1u << 16;
        applyFlagActions(true);
      }
    }
    else
    {
      application->hideTutorialText();
      applyFlagActions(false);
    }
  }
  // Also runs after a text was confirmed, so one press can do both.
  interactWithMasterObject();
}

// Tries the special attacks before the plain one: backstab, sprint attack, mash skill, then
// tryActivateAttack. Each is tried only while the ones before it failed. The aim sets a selector
// hint for the duration of the call.
bool MainGameState::handleAttackKey(uint32_t p_VirtualKey, bool p_Handled, bool p_Replay)
{
  const bool horizontal = p_VirtualKey == kAttackHorizontal;
  bool handled = p_Handled;
  if (horizontal)
  {
    m_StateFlags |= 4u;
    m_AttackAnimFilterDelay = 0.1f;
  }
  if (SkeletalAnimationComponent* skeleton = m_PlayerSkeletalAnimation.getLive())
    skeleton->addToAnimationEventFilterMask(1024u);
  ActorControllerComponent* actor = m_PlayerActorController.getLive();
  const float x = m_AimInput[0];
  const float y = m_AimInput[1];
  Name32 hint;
  if (horizontal)
  {
    // Adds three quarters of a turn and wraps the result below a full turn: 3.1416 becomes 7.854
    // and then 1.571. One subtraction is enough for an angle below a full turn.
    float angle = Tessel::Math2::angleOf2D(x, y).valueRadians() + 4.712389f;
    if (angle >= 6.2831855f)
      angle -= 6.2831855f;
    const int32_t direction = getDirectionFromAngle(angle);
    // The sector must agree with the sign of x; otherwise no hint is given.
    if ((direction == 5 || direction == 7) && x < 0.0f)
      hint = kHintLeft;
    else if ((direction == 6 || direction == 8) && x > 0.0f)
      hint = kHintRight;
  }
  else if (y > 0.5f)
  {
    hint = kHintUp;
  }
  else if (y < -0.5f)
  {
    hint = kHintDown;
  }
  if (hint.valid() && actor != nullptr)
    actor->setSkillSelectorHint(hint);
  else
    restoreSkillSelectorHint();
  // Only a horizontal attack on a locked target can become a backstab.
  if (horizontal && getLockedTarget() != nullptr)
    handled = performBackstab();
  if (!handled && (m_StateFlags & kStateSprinting) != 0u)
  {
    // A speed factor of 0.5 takes the slow variant, 0.65 and above the fast one.
    const Name32 skill = m_MoveSpeedFactor < 0.65f ? kSprintAttackSlow : kSprintAttackFast;
    handled = activatePlayerSkill(skill, Name32(), 1.0f, 1.0f, 0u, false) != nullptr;
    if (handled)
    {
      // The hint belongs to this press alone. Each return after it is set has to restore it, or
      // the next skill would be chosen with an old direction.
      restoreSkillSelectorHint();
      return true;
    }
  }
  // The smaller time is the more recent attack. With 0.4 since the horizontal and 2.0 since the
  // vertical one, only a horizontal press counts as mashing; equal times count for neither.
  const bool lastWasThisKind = horizontal ? m_TimeSinceHorizontalAttack < m_TimeSinceVerticalAttack
                                          : m_TimeSinceHorizontalAttack > m_TimeSinceVerticalAttack;
  if (!handled && lastWasThisKind)
  {
    handled = tryMashSkill(static_cast<int32_t>(p_VirtualKey));
    if (handled)
    {
      restoreSkillSelectorHint();
      return true;
    }
  }
  if (!handled)
  {
    handled = tryActivateAttack(0u, p_Replay, !horizontal, false);
    // Just the plain attack resets its timer; sprint attacks and mash skills have returned before
    // this.
    if (handled)
      (horizontal ? m_TimeSinceHorizontalAttack : m_TimeSinceVerticalAttack) = 0.0f;
  }
  restoreSkillSelectorHint();
  return handled;
}

bool MainGameState::handleSprintKey(const KeyEventArgs& p_Key, uint32_t p_VirtualKey, bool p_PadJump, bool p_IsBuffered, bool p_Handled)
{
  bool handled = p_Handled;
  ActorControllerComponent* actor = m_PlayerActorController.getLive();
  // Read before the flag is set on the next line, otherwise it would be true each time and the
  // first press could already jump.
  const bool wasRequested = (m_StateFlags & kStateSprintRequested) != 0u;
  m_StateFlags |= kStateSprintRequested;
  const bool sprinting = (m_StateFlags & kStateSprinting) != 0u;
  const uint32_t raw = p_Key.getKey();
  // A second pad press at nearly full speed jumps: with a top speed of 600 the limit is 510.
  if (actor != nullptr && p_PadJump && wasRequested && actor->getCurrentMoveSpeed() >= 0.85f * actor->getTopSpeed())
  {
    tryJump();
    m_StateFlags &= ~kStateSprintRequested;
  }
  else if (actor != nullptr)
  {
    const CharacterStatsComponent* stats = m_PlayerCharacterStats.getLive();
    const CombatGearComponent* gear = m_PlayerCombatGear.getLive();
    const ActorControllerComponent::MovementInstanceController* movement = actor->getMovementInstanceController();
    // While sprinting, the two time limits do not apply. Otherwise the key must have been held for
    // at least 0.3 and let go less than 0.25 ago, which makes a quick second press a dash. A
    // separate jump binding rules the dash out.
    const bool dash = (m_SprintReleaseTime < 0.25f || sprinting) && (m_SprintHoldTime >= 0.3f || sprinting) &&
                      m_MoveStickMagnitude > 0.75f && actor->getCurrentMoveSpeed() > actor->getWalkSpeedThreshold() &&
                      stats != nullptr && stats->getStamina() > 0.0f && !(m_SprintCooldown > 0.0f) && isPadKey(raw) &&
                      movement != nullptr && movement->m_LastMotionIndex == 0 && gear != nullptr && gear->m_EvadeReadiness >= 0.5f &&
                      !isJumpBound(0u);
    // Code 258 dashes along the ground, the other pad codes with a jump.
    if (dash)
      dashForward(raw != 258u);
  }
  // Comes after the dash test, which still needs the hold time of the previous press.
  if (p_VirtualKey == kSprint && !isPlayerSprinting())
    m_SprintHoldTime = 0.0f;
  if (p_IsBuffered)
  {
    m_SprintReleaseTime = 0.0f;
    const uint32_t state = actor != nullptr ? actor->getActorState() : 0u;
    // A replayed sprint press becomes a dodge when dodging has no binding of its own. The hold
    // time was set to zero above unless the player sprints, so a short press qualifies.
    if (m_SprintHoldTime < 0.3f && !isDodgeBound(0u) && (state == 1u || state == 9u || state == 0u) && tryDodge(true, -1))
    {
      m_BufferedKey.virtualKey = kNoBufferedKey;
      handled = true;
    }
  }
  // The request set at the top lasts only for this method; completeKeyPress calls
  // updateSprintRequest afterwards for an unhandled press.
  m_StateFlags &= ~kStateSprintRequested;
  return handled;
}

void MainGameState::dashForward(bool p_Jump)
{
  ActorControllerComponent* actor = m_PlayerActorController.getLive();
  if (actor == nullptr || m_Player == nullptr)
    return;
  // The player's own forward direction is positive Z, turned into world space.
  actor->_setDesiredMoveDirectionWorldSpace(m_Player->getWorldOrientation() * glm::vec3(0.0f, 0.0f, 1.0f));
  // A jump that fails ends the dash before any stamina is taken.
  if (p_Jump && !tryJump())
    return;
  CharacterStatsComponent* stats = m_PlayerCharacterStats.getLive();
  // Cheat mode switches consumption off, and the dash then costs nothing.
  if (stats != nullptr && stats->getConsumingStamina())
  {
    setStaminaRegenerationDelay(1.0f);
    stats->changeStaminaAbsolute(-25.0f);
  }
}

bool MainGameState::handleJumpKey(uint32_t p_RawKey, bool p_Handled)
{
  bool handled = p_Handled;
  // At the first demo node the key changes the head and does not jump; the second node has no
  // effect here.
  if (isDemoNode(demoNode(m_InfluenceNodeController.getLive()), false))
  {
    playSequence(kSwitchHeadSequence);
    return handled;
  }
  ActorControllerComponent* actor = m_PlayerActorController.getLive();
  if (actor == nullptr)
    return handled;
  const ActorControllerComponent::MovementInstanceController* movement = actor->getMovementInstanceController();
  // Once these movement conditions hold, the dodge below is not tried, even if stamina, cooldown
  // or gear then refuse the dash.
  if ((m_StateFlags & kStateSprintRequested) != 0u && m_MoveStickMagnitude > 0.65f &&
      actor->getCurrentMoveSpeed() > actor->getWalkSpeedThreshold() && movement != nullptr && movement->m_LastMotionIndex == 0)
  {
    const CharacterStatsComponent* stats = m_PlayerCharacterStats.getLive();
    const CombatGearComponent* gear = m_PlayerCombatGear.getLive();
    if (stats != nullptr && stats->getStamina() > 0.0f && !(m_SprintCooldown > 0.0f) && gear != nullptr && gear->m_EvadeReadiness >= 0.5f)
      dashForward(true);
  }
  else if ((p_RawKey < 244u || p_RawKey >= 500u) &&
           (actor->getActorState() == 1u || actor->getActorState() == 9u || actor->getActorState() == 0u))
  {
    // Only codes outside the pad range come here: the jump key serves as a dodge for them.
    handled = tryDodge(true, -1);
  }
  // Reset so that the jump is not followed by a dash that counts the earlier hold.
  m_SprintHoldTime = 0.0f;
  return handled;
}

void MainGameState::handleInventoryKey()
{
  fadeDeathScreen(m_DeathScreenSheetId, 0.15f);
  GameStateManager* states = GameStateManager::getInstance();
  GameState* active = states->getTopGameState();
  const ActorControllerComponent* actor = m_PlayerActorController.getLive();
  // Refused in a conversation, in a cutscene and while the actor is in state 9. With no state on
  // top the screen opens without these checks, and a missing actor does not prevent it either.
  if (active == nullptr ||
      (active->getName() != Name32("ConversationGameState") && !isPlayerInCutscene() && (actor == nullptr || actor->getActorState() != 9u)))
    states->pushGameState(Name32("NextUI"));
  else
    notifyTextId(kTextNotPossible);
}

void MainGameState::handleMenuKey()
{
  // A stopped clock here means the game is still frozen although togglePhotoMode did not take the
  // press, for example because the sequence has ended. It is started before the cutscene check, so
  // the game resumes even when no menu opens.
  if (Clock* clock = gameClock(); clock != nullptr && clock->isStopped())
  {
    clock->start();
    m_CameraEditMode = false;
    if (Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr())
    {
      if (Shape* sheet = shapes->getObjectByID(m_PhotoModeSheetId))
        sheet->setVisible(false);
    }
  }
  if (isPlayerInCutscene())
    return;
  fadeDeathScreen(m_DeathScreenSheetId, 0.05f);
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  const Shape* menu = shapes != nullptr ? shapes->getShapeByName(kMenuShape) : nullptr;
  // A menu that is visible but fully faded counts as closed and may be opened again.
  if (menu != nullptr && menu->isVisible() && menu->getAlphaValue() >= 1e-6f)
    return;
  if (VantrelAppModule* game = gameModule())
    game->openIngameMenu(false);
}

void MainGameState::useHunterConsumable()
{
  // The mask keeps the index within the two entries, so 2 selects entry 0 and 3 entry 1.
  const Name32 name = m_HunterConsumables[m_SelectedHunterConsumable & 1];
  const Skill* skill = SkillManager::getInstance()->getSkillByName(name);
  if (skill == nullptr || m_Player == nullptr)
    return;
  // The cooldown is looked up under the player's name and the skill's alias, so skills that share
  // an alias block each other.
  if (SkillManager::getInstance()->isOnCooldown(m_Player->getName(), skill->_getCooldownAlias(), 0u))
  {
    notifyText(Tessel::UI3D::TextComponent::getLocalizedStringFromName(kTextOnCooldown));
    return;
  }
  if (ActorControllerComponent* actor = m_PlayerActorController.getLive())
    actor->activateSkill(name, false, Name32(), 0u, Name32(), 1.0f, 1.0f, nullptr);
}

void MainGameState::swapWeaponSet(uint32_t p_ActorState)
{
  // With fewer than two sets there is nothing to change to. This also keeps the remainder below
  // from dividing by zero.
  if (m_WeaponSetItems.size() < 2u)
  {
    notifyTextId(kTextFewWeaponSets);
    return;
  }
  // Changing is allowed only in states 0 and 1, and not in a cutscene. The selection has not moved
  // yet, so a refused press leaves set and gear in agreement.
  if ((p_ActorState != 0u && p_ActorState != 1u) || isPlayerInCutscene())
  {
    notifyTextId(kTextNotPossible);
    return;
  }
  // Wraps at the end: with three sets the selection goes 0, 1, 2 and back to 0.
  m_SelectedWeaponSet = (m_SelectedWeaponSet + 1) % static_cast<int32_t>(m_WeaponSetItems.size());
  const Name32 name = m_WeaponSetItems[static_cast<uint8_t>(m_SelectedWeaponSet)];
  if (CombatGearComponent* gear = m_PlayerCombatGear.getLive())
    gear->setCombatGearSlotItemType(0u, ItemTypeManager::getInstance()->getByName(name));
  if (const ItemType* type = ItemTypeManager::getInstance()->getByName(name))
  {
    String title = Tessel::UI3D::TextComponent::getLocalizedStringFromName(kTextWeaponSet);
    Tessel::Foundation::StringUtil::toUpper(title);
    bool found = false;
    // found is filled in by the call and decides below between the name and the replacement text,
    // so this call must come before the message is built.
    const String itemName = Tessel::UI3D::TextComponent::getLocalizedStringFromName(type->getDescriptiveName(), found);
    notifyText("<fx color=0xFF7BBAB9>" + title + "</fx> - " + (found ? itemName : String("(Name string missing)")), type->getIconNameSmall());
    if (HUD3D* hud = HUD3D::getInstancePtr())
      hud->updateWeaponCategoryIcon(nullptr);
  }
}
} // namespace Vantrel
