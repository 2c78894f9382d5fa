// The input-action dispatch of "NextMain": every named action of the state's binding set
// passes a chain of gates, is normalised by the player's button-behaviour settings, gets one
// skill request and runs the one handler of its name. The engine is never told that an action
// was consumed.

#include "VTNextMainGameState.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCameraComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreCursor.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreInfluenceNodeControllerComponent.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreInteractionComponent.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreItem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCorePlayerActionComponent.h"
#include "TesselCoreQuest.h"
#include "TesselCoreSettingsManager.h"
#include "TesselCoreSoundSystem.h"
#include "TesselCoreTimer.h"
#include "TesselFoundationAssert.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTAppModuleAccess.h"
#include "VTApplicationModule.h"
#include "VTBaseDroneAIBehavior.h"
#include "VTCameraNames.h"
#include "VTGameStates.h"
#include "VTGameVariableNames.h"
#include "VTInputDeviceKinds.h"
#include "VTItemFlags.h"
#include "VTLevelNames.h"
#include "VTNextUIImplantRules.h"
#include "VTGameplay.h"
#include "VTHUD3D.h"
#include "VTKeypad.h"
#include "VTTutorialHints.h"
#include "VTUIMenu.h"

#include <cmath>

namespace Vantrel
{
using namespace Tessel::Core;
using Tessel::Foundation::String;

namespace
{
// The halfway mark for an action's value to count as held; the shape tests use the same number as
// an alpha limit.
constexpr float kHeld = 0.5f;
// The bit in the flags that marks an action as replayed from the queue and not freshly pressed.
constexpr uint32_t kQueuedFlag = 1u;
constexpr uint32_t kActorFlagInputSuspended = 0x4000u;

const Name32 kDroneBannerItem(0x1E7C357Cu);
const Name32 kTutorialClock(0xE95D30FCu);
const Name32 kPauseAction(0x095A878Du);
const Name32 kEquipOfferedAction(0xD4B46F4Bu);
const Name32 kDebugStateAction(0x46526876u);
const Name32 kShortcutAction(0x1C19BD78u);
const Name32 kIgnoredMessageAction(0xDBA13BFEu);
const Name32 kDeniedSound(0xC152C7A5u);
const Name32 kEquipSound(0x580E8ADEu);
const Name32 kLookPromptSound(0xF2DE7F61u);
const Name32 kNotPossibleText(0x05C9105Cu);
const Name32 kEquippedText(0x19720BC7u);
const Name32 kChargeFullText(0x7D7F91EDu);
const Name32 kChargeRefusedText(0x695AA4A4u);
const Name32 kItemPopupSequence(0xEF2F7428u);
const Name32 kShortcutSequence(0x722FE0FBu);
const Name32 kExoQuest(0x21C12F93u);
// The quick-item action also plays the recording of an item just received.
const Name32 kQuickItemAction(0x7C5B3E89u);
const Name32 kExoQuestQuickSlotItem(0x1145B6E3u);
const Name32 kExoQuestLookItem(0x64258344u);
const Name32 kLookPromptShape(0x7658FBE6u);
const Name32 kLookPromptTextShape(0x9E69BC9Fu);
const Name32 kLookOffText(0xA8311AB1u);
const Name32 kLookOnText(0xA8311AB2u);
const Name32 kImplantHintItem(0xC62376B5u);
const Name32 kNoSprintSelector(0x022CB370u);
const Name32 kCinematicProperty(0xBA536936u);
const Name32 kZoomOverlayShape(0xE456D3EAu);
const Name32 kOpenInventoryEvent(0x9495FA5Cu);
const Name32 kInventoryTutorialA(0x904FA7FAu);
const Name32 kInventoryTutorialB(0xC31A87B0u);
const Name32 kFreeCamera("freeCamera");
const Name32 kEvadeBlockSkill("evade_block");
constexpr uint32_t kImplantTypeFlag = 0x200u;
constexpr uint32_t kTutorialWeaponFlag = 0x80u;
// Five degrees in radians, added or taken away with each press.
constexpr float kFieldOfViewStep = 0.0872664600610733f;

// An action known by its text and by the slot number of its name (base, base_1 .. base_4).
struct SlotFamily
{
  // Builds the names once: for "activate_drone" slot 0 is the bare text and slot 3 is
  // "activate_drone_3".
  explicit SlotFamily(const char* p_Base)
  {
    names[0] = Name32(p_Base);
    for (int32_t i = 1; i < NextMainGameState::kSlotEntryCount; ++i)
      names[i] = Name32((String(p_Base) + "_" + String(std::to_string(i).c_str())).c_str());
  }
  // Returns -1 for a name outside the family, so callers must test for 0 or more; slot 0 is a
  // valid match.
  int32_t slotOf(Name32 p_Action) const
  {
    for (int32_t i = 0; i < NextMainGameState::kSlotEntryCount; ++i)
    {
      if (names[i] == p_Action)
        return i;
    }
    return -1;
  }
  Name32 names[NextMainGameState::kSlotEntryCount];
};

// The families are built on first use and then kept. Their spelling, "injectible" included, is
// part of the action names and must match the bindings.
const SlotFamily& chargeInjectables() { static const SlotFamily s("charge_injectible"); return s; }
const SlotFamily& activateDrones() { static const SlotFamily s("activate_drone"); return s; }
const SlotFamily& reactivateDrones() { static const SlotFamily s("reactivate_drone"); return s; }
const SlotFamily& deactivateDrones() { static const SlotFamily s("deactivate_drone"); return s; }
const SlotFamily& activateInjectables() { static const SlotFamily s("activate_injectible"); return s; }
const SlotFamily& showInjectableWheels() { static const SlotFamily s("show_injectible_wheel"); return s; }
const SlotFamily& hideInjectableWheels() { static const SlotFamily s("hide_injectible_wheel"); return s; }
const SlotFamily& showDroneWheels() { static const SlotFamily s("show_drone_wheel"); return s; }
const SlotFamily& hideDroneWheels() { static const SlotFamily s("hide_drone_wheel"); return s; }

bool isOneOf(Name32 p_Action, std::initializer_list<const char*> p_Names)
{
  for (const char* name : p_Names)
  {
    if (p_Action == Name32(name))
      return true;
  }
  return false;
}

Tessel::UI3D::Shape* shapeWithId(Name32 p_Name)
{
  return Tessel::UI3D::ShapeManager::hasInstance() ? Tessel::UI3D::ShapeManager::getInstance()->getObjectByID(p_Name.getHash())
                                                   : nullptr;
}

// Visibility alone is not enough, since a shape that is fading can still be visible. The alpha
// must lie strictly above the limit.
bool isShapeShown(const Tessel::UI3D::Shape* p_Shape, float p_Alpha)
{
  return p_Shape != nullptr && p_Shape->isVisible() && p_Shape->getAlphaValue() > p_Alpha;
}

// A missing quest or checklist item counts as not done, so locks that wait for it stay closed.
bool isQuestItemDone(Name32 p_Quest, Name32 p_Item)
{
  const Quest* quest = QuestManager::getInstance()->getByName(p_Quest);
  return quest != nullptr && quest->hasChecklistItem(p_Item) && quest->isDone(p_Item);
}

Name32 mainLevelName()
{
  return LevelManager::getInstance()->getMainLevelName();
}

Name32 topStateName()
{
  GameStateManager* states = GameStateManager::getInstancePtr();
  return states != nullptr ? states->getTopGameStateName() : Name32();
}

float polled(Name32 p_Action)
{
  return Globals::inputSystem != nullptr ? Globals::inputSystem->getActionValue(p_Action) : 0.0f;
}

void notify(const String& p_Text)
{
  if (VantrelAppModule* module = appModule())
    module->addGenericNotification(p_Text, Name32(), 5.0f, false, Name32(), false, 0u, Name32());
}

// Refusals go to the debug log, because they are a normal part of play and would crowd the default
// log.
void logGate(Name32 p_Action, const char* p_Reason)
{
  if (Log* log = LogManager::getDefaultDebugLog())
    log->logMessage(__FILE__, "Vantrel::NextMainGameState::onInputAction", __LINE__, 1,
                    "Action '" + p_Action.toString() + "' ignored: " + p_Reason + ".");
}

void logDispatch(int p_Level, const String& p_Text)
{
  if (Log* log = LogManager::getDefaultLog())
    log->logMessage(__FILE__, "Vantrel::NextMainGameState::onInputAction", __LINE__, p_Level, p_Text);
}

// The message-editor actions: the only ones the open editor lets through.
bool isMessageEditorAction(Name32 p_Action)
{
  return p_Action == kIgnoredMessageAction ||
         isOneOf(p_Action, {"message_up", "message_down", "message_left", "message_right", "message_move", "message_rotate",
                            "message_select", "message_category_prev", "message_category_next", "message_color_prev",
                            "message_color_next", "message_rate_pos", "message_rate_neg", "message_abort"});
}

// The directional block actions: the parry or evade skill by stance and by whether the look
// inversion agrees with the limb-targeting camera sync.
Name32 directionalDefenceSkill(Name32 p_Action, bool p_SettingsAgree, bool p_EvadeStance)
{
  // The four columns are agreeing evade, agreeing parry, differing evade and differing parry, in
  // that order; the index below relies on it.
  struct Row
  {
    const char* action;
    const char* skills[4];
  };
  static const Row kRows[] = {
      {"block_up", {"evade_duck", "parry_down", "evade_hop", "parry_up"}},
      {"block_down", {"evade_hop", "parry_up", "evade_duck", "parry_down"}},
      {"block_left", {"evade_right", "parry_right", "evade_left", "parry_left"}},
      {"block_right", {"evade_left", "parry_left", "evade_right", "parry_right"}},
  };
  // For block_up with differing settings and the evade stance the column is 2 + 0, which gives
  // evade_hop; the same press in the parry stance gives column 3, parry_up.
  const int32_t column = (p_SettingsAgree ? 0 : 2) + (p_EvadeStance ? 0 : 1);
  for (const Row& row : kRows)
  {
    if (p_Action == Name32(row.action))
      return Name32(row.skills[column]);
  }
  // An unknown action gives an empty name, which leaves the request without a skill of its own.
  return Name32();
}
} // namespace

// With no input system the stick stays at zero, and the direction is worked out from that.
int32_t NextMainGameState::getLockNextTargetDirectionFromMove()
{
  glm::vec2 stick(0.0f);
  if (Globals::inputSystem != nullptr)
    Globals::inputSystem->pollActionIDValue(Name32("move"), stick);
  return getLockNextTargetDirection(stick.x, stick.y);
}

bool NextMainGameState::isDroneActive() const
{
  return isPlayerDroneBusy();
}

bool NextMainGameState::isDroneCarryingBanner() const
{
  if (!isDroneActive())
    return false;
  // The drone pointer is read without a test of its own, so this line depends on the isDroneActive
  // check above it.
  const auto* data = dynamic_cast<const BaseDroneAIBehaviorData*>(m_DroneRef.getLive()->getAIBehaviorData());
  return data != nullptr && data->getDroneItemName() == kDroneBannerItem;
}

// A text on the screen holds the game when its clock stands still. A missing clock counts as
// standing still, so the text holds then as well.
bool NextMainGameState::isTutorialTextHolding()
{
  const VantrelAppModule* module = appModule();
  if (module == nullptr || !module->isTutorialTextVisible())
    return false;
  const Clock* clock = ClockManager::getInstance()->getClock(kTutorialClock);
  return clock == nullptr || clock->isEffectivelyStopped();
}

// A multiplier below 1e-6 counts as paused, which avoids comparing a float with exact zero.
// Without a game clock the game counts as running.
bool NextMainGameState::isGamePaused() const
{
  return m_GameClock != nullptr && m_GameClock->getEffectiveSpeedMultiplier() < 1e-6f;
}

// The delay is raised and not lowered: a request for 0.5 leaves a remaining 2.0 as it is, but
// replaces a remaining 0.2.
void NextMainGameState::delayStaminaRegeneration(float p_Seconds)
{
  HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr();
  if (gameplay != nullptr && gameplay->m_StaminaRegenerationDelay < p_Seconds)
    gameplay->m_StaminaRegenerationDelay = p_Seconds;
}

void NextMainGameState::playUISound(Name32 p_Sound)
{
  SoundSystem::playUISound(p_Sound, false);
}

void NextMainGameState::playShortcutSequence()
{
  TimedActionSequenceManager::getInstance()->playActionSequence(kShortcutSequence, nullptr, 0u);
}

namespace
{
// The seconds the game has been played: the time the bindings are evaluated at.
float playTime()
{
  const Application* application = Application::getInstancePtr();
  const ApplicationModule* module = application != nullptr ? application->getApplicationModule() : nullptr;
  return module != nullptr ? static_cast<float>(module->getTimePlayed()) : 0.0f;
}
} // namespace

// Turns the directions held at this moment into queued actions, so that a block button pressed
// after the direction still gives a directional defence.
void NextMainGameState::requeueHeldBlockDirections()
{
  // With a wheel open the directions belong to the wheel, as they do in the block branch of
  // dispatchAction.
  if (isQuickSelectWheelOpen())
    return;
  if (Globals::inputSystem != nullptr)
  {
    for (const char* direction : {"block_up", "block_down", "block_left", "block_right"})
    {
      const Name32 action(direction);
      // The binding is evaluated now, because the value polled below could otherwise date from the
      // last regular check.
      if (Next::UserInputActionEvent* binding = Globals::inputSystem->getActionBinding(action))
        binding->check(m_FrameTime, Application::hasInstance() ? static_cast<uint32_t>(Application::getInstance()->getFrameCount()) : 0u,
                       playTime());
      if (polled(action) > kHeld)
        queueAction(action);
    }
  }
  m_SameKindAttackCount = 0u;
}

// The zoom needs an enabled influence controller with a current node. An object ready for
// interaction or a running finisher rules it out. The cinematic-camera action asks this before it
// switches on.
bool NextMainGameState::canZoom() const
{
  const InfluenceNodeControllerComponent* influence = m_CameraInfluence.getLive();
  if (influence == nullptr || influence->m_Enabled == 0u || influence->getCameraInfluenceNode() == nullptr)
    return false;
  const PlayerActionComponent* action = m_PlayerAction.getLive();
  if (action != nullptr && action->getMasterObject().getLive() != nullptr)
    return false;
  return !isFinisherSequencePlaying();
}

void NextMainGameState::activateZoom()
{
  // The flag also steers applyCameraControllerSensitivity, which uses 100 on all axes while it is
  // set.
  m_ZoomActive = true;
  if (InfluenceNodeControllerComponent* influence = m_CameraInfluence.getLive())
    influence->setDefaultCameraName(Name32("auxCamera"), 0.35f);
  TimedActionSequenceManager::getInstance()->playActionSequence(Name32(0xD04403E2u), m_PlayerObject, 0u);
}

// Undoes activateZoom step by step. It plays the same sequence as leaveFaceCameraMode in the
// camera code, so a change to that sequence shows in both places.
void NextMainGameState::deactivateZoom()
{
  m_ZoomActive = false;
  if (InfluenceNodeControllerComponent* influence = m_CameraInfluence.getLive())
    influence->setDefaultCameraName(kThirdPersonCamera, 0.35f);
  TimedActionSequenceManager::getInstance()->playActionSequence(Name32(0x59554A63u), m_PlayerObject, 0u);
}

// Returns the reason of the first gate that refuses, as text for the log, or null when the action
// may pass. It changes nothing, so the order affects just which reason is reported.
const char* NextMainGameState::findDispatchGate(Name32 p_Action, uint32_t p_Flags) const
{
  static const Name32 kLight("attack_horz");
  static const Name32 kHeavy("attack_vert");
  if ((p_Action == kLight || p_Action == kHeavy) && isDroneCarryingBanner())
    return "the drone carries its banner";
  // The action that dismisses the text must get through, or the player could not end the hold.
  if (p_Action != Name32("skip_tutorial_text") && isTutorialTextHolding())
    return "a tutorial text holds the game";
  // The editor takes over the controls while it is open, so ordinary actions such as attacks wait
  // until it closes.
  if (isPlayerMessageScreenOpen() && !isMessageEditorAction(p_Action))
    return "the player-message editor is open";
  // Letting the toggle key go is accepted during a pause; otherwise the alternative prompt would
  // stay on after the key had been released.
  if (isGamePaused() && p_Action != kPauseAction && p_Action != Name32("interact_alternative_toggle_up"))
    return "the game is paused";
  // One queued name is remembered. If attack_horz was queued and jump after it, m_ActionName holds
  // jump and the replayed attack_horz is dropped here.
  if ((p_Flags & kQueuedFlag) != 0u && p_Action != m_ActionName)
    return "another action was queued after it";
  // The small tolerance lets a timer that has run down to a tiny remainder count as finished.
  if (m_InputBlockTimer > 1e-6f)
    return "input is locked";
  if (const HardCodedGameplay* rules = HardCodedGameplay::getInstancePtr(); rules != nullptr && !rules->isInputActionAllowed(p_Action))
    return "the scripted rules refuse it";
  return nullptr;
}

// Runs the gates on the name as it arrived, then rewrites the name by the player's settings,
// handles the actions that work without control of the player, and passes the rest to
// dispatchAction. The order matters, since later steps see the rewritten name.
bool NextMainGameState::onInputAction(Name32 p_Action, uint32_t p_Flags, float p_Value)
{
  if (const char* gate = findDispatchGate(p_Action, p_Flags))
  {
    logGate(p_Action, gate);
    return false;
  }
  ++m_ActionsDispatched;
  // Preparation.
  m_IdleInputTime = 0.0f;
  // When an item's recording is waiting, the press is used up by it and the quick item itself is
  // not used.
  if (HardCodedGameplay* rules = HardCodedGameplay::getInstancePtr(); rules != nullptr && p_Action == kQuickItemAction &&
                                                                     rules->playPendingItemConversation())
    return false;
  // The copy may be renamed below. p_Action keeps the name that the gates judged.
  Name32 action = p_Action;
  VantrelAppModule* module = appModule();
  // With jump behaviour 1 one button first starts the sprint and then jumps, which the
  // toggle_sprint_jump branch carries out.
  if (action == Name32("jump") && module != nullptr && module->getJumpBindingBehavior() == 1u)
    action = Name32("toggle_sprint_jump");
  // Built after the jump renaming, so the request starts with the final name; the evade renaming
  // below has to change both.
  ActionSkillRequest request(action, p_Flags, 0u);
  // Without a game module behaviour 1 applies, in which the sprint button is neither renamed nor
  // handled in advance here.
  const uint8_t evadeSprint = module != nullptr ? module->getEvadeSprintBindingBehavior() : 1u;
  if (action == Name32("activate_sprint"))
  {
    // The local name picks the branch and the request's name is what gets queued, so the two must
    // change together.
    if (evadeSprint == 0u)
      action = request.m_ActionName = Name32("evade");
    else if (evadeSprint == 2u)
    {
      const ActorControllerComponent* controller = actor();
      const bool noSprint = (controller != nullptr && controller->getSkillSelectorName() == kNoSprintSelector) ||
                            mainLevelName() == kIntroLevel;
      if (!noSprint)
      {
        // Behaviour 2 tells a tap from a hold: under 0.25 seconds, or with the sprint toggled on,
        // the press goes to the evade button if sprint jumping is enabled. Otherwise it starts a
        // held sprint.
        if ((m_SprintHeldTime < 0.25f || m_SprintToggle) && m_SprintJumpMode)
          onEvadeButton(&request);
        else
          m_SprintHeld = true;
      }
    }
  }
  // In this mode the press was an evade and no sprint was begun, so its release has nothing to
  // end.
  if (action == Name32("deactivate_sprint") && evadeSprint == 0u)
    return false;
  if (isOneOf(action, {"cycle_drone_module", "cycle_injectible"}) || showDroneWheels().slotOf(action) >= 0 ||
      showInjectableWheels().slotOf(action) >= 0)
  {
    // The lock covers both quick-slot swaps and both kinds of wheel. It ends when the quest's
    // checklist item is done.
    if (mainLevelName() == kDetentionCenter && !isQuestItemDone(kExoQuest, kExoQuestQuickSlotItem))
    {
      logDispatch(1, "Quick slots stay locked in the detention centre until its quest step.");
      return false;
    }
  }
  if (action == Name32("kill_player"))
  {
    if (CharacterStatsComponent* playerStats = stats())
      playerStats->setHealth(0.0f);
  }
  // The pending type is tested here because equipOfferedItem reads it without a check of its own.
  if (action == kEquipOfferedAction && m_PendingItemType != nullptr)
    equipOfferedItem();
  if (action == Name32("toggle_vertical_look_inverted"))
    answerLookInversionPrompt();
  // Flow events receive the rewritten name, and they receive it before the input block below, so a
  // scripted sequence can react while the player has no control.
  handleActionFlowEventNodesOnInputAction(action, p_Flags);
  // This has to stand before the input block, because it removes the very flag that suspends the
  // input.
  if (action == Name32("enable_player_input") && areCheatsEnabled())
  {
    if (ActorControllerComponent* controller = actor())
      controller->removeActorFlags(kActorFlagInputSuspended);
    notify("Player Input Enabled");
  }
  if (isPlayerInputBlocked())
  {
    // Releases get through so that a block, sprint or attack begun before the input was blocked
    // can still end. Without them the button would seem held for as long as the block lasts.
    const bool passes =
        isOneOf(action, {"progress_interact_end", "deactivate_block", "deactivate_sprint", "attack_vert_release",
                         "attack_horz_release", "interact_alternative_toggle_up", "deactivate_quick_compare",
                         "progress_interact_alternative_end"}) ||
        (isOneOf(action, {"cycle_drone_module", "cycle_injectible"}) && topStateName() != Name32("ConversationGameState")) ||
        (action == Name32("skip_tutorial_text") && module != nullptr && module->isTutorialTextVisible());
    if (!passes)
    {
      logGate(action, "the player's input is blocked");
      return false;
    }
  }
  const int32_t chargeSlot = chargeInjectables().slotOf(action);
  if (chargeSlot >= 0)
  {
    bool full = false;
    // The call reports through its last argument whether the refusal came from a full charge,
    // which decides between the two messages.
    if (!tryChargeInjectable(chargeSlot, false, true, true, false, &full))
      showDeniedNotification(full ? kChargeFullText : kChargeRefusedText);
  }
  // A request is queued again only when the dispatch ran to its end and something marked it so. A
  // branch that returns false thereby also drops the retry.
  if (dispatchAction(request, action))
  {
    if (request.m_Queued != 0u)
      queueAction(request.m_ActionName);
  }
  return false;
}

// Works in two chains. The first gives the action to one combat, interaction or quick-slot branch;
// the second, after the keypad, serves stance, cursor, menus and cameras. A return of false skips
// the second chain and the queueing.
bool NextMainGameState::dispatchAction(ActionSkillRequest& p_Request, Name32 p_Action)
{
  const bool queued = p_Request.m_InputFlag0 != 0u;
  // The slot families assign this inside the conditions, so a branch body sees the slot of the
  // family that matched.
  int32_t slot = -1;
  if (p_Action == Name32("attack_horz"))
  {
    // A fresh press begins a new record. A replay from the queue still belongs to the earlier
    // press and must not wipe it.
    if (!queued)
      m_LightPressUsed = false;
    if (requestLightAttack(&p_Request) != nullptr)
    {
      if (queued)
      {
        // The queued attack has been carried out, so its name is removed to keep it from running
        // again.
        m_ActionName = Name32();
        // The button may have been released while the attack waited. Its release is then queued
        // after it, or the attack would behave as if the button were still held.
        if (polled(p_Action) < kHeld)
          queueAction(Name32("attack_horz_release"));
      }
      // The time still refers to the previous press here: a second press after 0.2 seconds can
      // start the mash skill, one after 0.4 cannot. The reset below must therefore come later.
      if (m_LightButtonTime <= 0.3f && !queued)
        tryActivateMashSkill(&p_Request);
    }
    if (!queued)
      m_LightButtonTime = 0.0f;
    // Notes that this press has led to a skill; onAttackButtonReleased is reached separately when
    // the button goes up.
    if (p_Request.m_SkillInstance != nullptr)
      m_LightPressUsed = true;
  }
  else if (p_Action == Name32("attack_horz_release") || p_Action == Name32("attack_vert_release"))
  {
    ++m_AttackReleases;
    onAttackButtonReleased(&p_Request);
  }
  else if (p_Action == Name32("attack_vert"))
  {
    if (!queued)
      m_HeavyPressUsed = false;
    // Kind 1 marks the request as a heavy attack and has to be set before the request is made.
    p_Request.m_AttackKind = 1u;
    requestHeavyAttack(&p_Request);
    if (p_Request.m_SkillInstance != nullptr)
    {
      if (queued)
      {
        m_ActionName = Name32();
        if (polled(p_Action) < kHeld)
          queueAction(Name32("attack_vert_release"));
      }
      if (m_HeavyButtonTime <= 0.3f && !queued)
        tryActivateMashSkill(&p_Request);
      // Unlike the light attack, the time is reset only if a skill started, so a refused heavy
      // press does not count as the first of a quick pair.
      if (!queued)
        m_HeavyButtonTime = 0.0f;
      m_HeavyPressUsed = true;
    }
  }
  else if (p_Action == Name32("block_directional"))
    requeueHeldBlockDirections();
  else if (p_Action == Name32("pick_body_part_west"))
    stepHitZone(0);
  else if (p_Action == Name32("pick_body_part_east"))
    stepHitZone(4);
  else if (p_Action == Name32("activate_block"))
  {
    // A press with this flag is refused while the follow-up lock is below 1.5, and the false
    // result keeps it out of the queue.
    if (p_Request.m_InputFlag1 != 0u && m_SpecialFollowUpLock < 1.5f)
      return false;
    const ActorControllerComponent* controller = actor();
    const SkillInstance* running = controller != nullptr ? controller->getCurrentSkillInstance() : nullptr;
    // During an attack that has not yet dealt its first damage, a fresh press restarts the block
    // window instead of raising the guard. With damage due at 0.6 and the skill at 0.4 this
    // applies; at 0.7 it does not. It needs implant ability flag 5.
    if (!queued && m_BlockWindowTime > 1.0f && running != nullptr &&
        running->getTimeOfFirstDamageMessage() > running->getCurrentTime() && HardCodedGameplay::ms_ImplantAbilityFlags[5])
      m_BlockWindowTime = 0.0f;
    else if (tryActivateWeaponBlockSkill() || tryEnterBlockStance(&p_Request))
    {
      delayStaminaRegeneration(0.5f);
      // A successful block settles the press. When both attempts fail, it stays pending only if
      // the request asked to be queued.
      m_BlockPressPending = false;
    }
    else
      m_BlockPressPending = p_Request.m_Queued != 0u;
  }
  else if (p_Action == Name32("deactivate_block"))
    leaveBlockStance(0.2f);
  else if (isOneOf(p_Action, {"block_up", "block_down", "block_left", "block_right"}))
  {
    // An open wheel uses the directions for picking, so no defence may start from them.
    if (isQuickSelectWheelOpen())
      return false;
    m_SameKindAttackCount = 0u;
    const VantrelAppModule* module = appModule();
    const bool vertical = p_Action == Name32("block_up") || p_Action == Name32("block_down");
    bool agree = true;
    // The camera inversion and the sync setting are compared, not combined: both on or both off
    // counts as agreeing. Up and down use one pair of settings, left and right the other. Without
    // a module they agree.
    if (module != nullptr)
      agree = vertical ? module->getCameraXAxisInverted() == module->getLimbTargetSyncedToCamVert()
                       : module->getCameraYAxisInverted() == module->getLimbTargetSyncedToCamHorz();
    p_Request.m_SkillName = directionalDefenceSkill(p_Action, agree, m_EvadeStance);
    const ActorControllerComponent* controller = actor();
    const SkillInstance* running = controller != nullptr ? controller->getCurrentSkillInstance() : nullptr;
    // Marks a follow-up out of the running evade-and-block skill, so that the activation can tell
    // it from a defence started afresh.
    p_Request.m_ActivationFlag = running != nullptr && running->getSkillName() == kEvadeBlockSkill ? 1u : 0u;
    p_Request.m_NoRestartBeforeMinDuration = 1u;
    if (tryActivatePlayerSkill(&p_Request) != nullptr)
      delayStaminaRegeneration(0.5f);
  }
  else if (p_Action == Name32("toggle_sprint"))
  {
    // The toggle answers in actor state 1 alone; in other states the press changes nothing.
    if (actorState() == 1u)
      m_SprintToggle = !m_SprintToggle;
  }
  else if (p_Action == Name32("toggle_sprint_jump"))
  {
    if (actorState() == 1u)
    {
      // The first press switches the sprint on. A further press while sprinting goes to the evade
      // button, provided the cooldown has run out; during the cooldown it merely keeps the toggle
      // set.
      if ((m_SprintToggle || m_SprintHeld) && m_SprintCooldown <= 0.0f)
        onEvadeButton(&p_Request);
      else
        m_SprintToggle = true;
    }
  }
  else if (p_Action == Name32("activate_sprint"))
  {
    const ActorControllerComponent* controller = actor();
    // On the death screen the same button asks the loading state for another hint, so this test
    // has to come before the movement cases.
    if (isDeathScreenShown())
    {
      auto* loading = dynamic_cast<LevelLoadingGameState*>(GameStateManager::getInstance()->getGameStateByName(Name32("LevelLoading")));
      if (loading != nullptr)
        loading->changeHint();
    }
    else if (hasLockedTarget() && (actorState() == 0u || m_StickMagnitude < 0.15f))
      requestEvade(&p_Request, true, -1);
    else if (!((controller != nullptr && controller->getSkillSelectorName() == kNoSprintSelector) || mainLevelName() == kIntroLevel))
    {
      // The held time is reset on release, so a value below 0.25 means that the sprint has hardly
      // begun.
      if (m_SprintHeldTime < 0.25f && m_SprintJumpMode)
        onEvadeButton(&p_Request);
      else
        m_SprintHeld = true;
    }
  }
  else if (p_Action == Name32("deactivate_sprint"))
  {
    m_SprintHeld = false;
    // Without this reset the next tap would be judged by the length of the last sprint.
    m_SprintHeldTime = 0.0f;
  }
  else if (p_Action == Name32("activate_walk"))
    m_WalkMode = true;
  else if (p_Action == Name32("deactivate_walk"))
    m_WalkMode = false;
  else if (p_Action == Name32("evade"))
  {
    // Presses on the death screen are swallowed, so no evade is requested for a dead player.
    if (!isDeathScreenShown())
    {
      const bool pad = Globals::inputSystem != nullptr && Globals::inputSystem->getInputDeviceTypeUsedLast() == kGamepadDevice;
      // Away from the gamepad a sprinting player gets the evade-button action, while the pad asks
      // for a plain evade.
      if (!pad && isPlayerSprinting())
        onEvadeButton(&p_Request);
      else
        requestEvade(&p_Request, true, -1);
    }
  }
  else if (p_Action == Name32("jump"))
    onEvadeButton(&p_Request);
  else if (p_Action == Name32("skip_tutorial_text"))
    confirmTutorialText();
  else if (isOneOf(p_Action, {"interact", "interact_alternative", "interact_message", "interact_alternative_message"}))
    dispatchInteraction(p_Request, p_Action);
  else if (isOneOf(p_Action, {"progress_interact_start", "progress_interact_alternative_start", "progress_interact_end",
                              "progress_interact_alternative_end"}))
  {
    const PlayerActionComponent* action = m_PlayerAction.getLive();
    InteractionComponent* interactor = action != nullptr ? action->getMasterObject().getLive() : nullptr;
    const bool alternative = p_Action == Name32("progress_interact_alternative_start") ||
                             p_Action == Name32("progress_interact_alternative_end");
    // The alternative start and end need an object that offers an alternative action. Plain ones
    // need just an object in reach and no interaction block.
    if (interactor != nullptr && !m_InteractionBlocked && (!alternative || interactor->getAlternativeGameActionData() != nullptr))
    {
      if (p_Action == Name32("progress_interact_start") || p_Action == Name32("progress_interact_alternative_start"))
        startHoldInteraction(alternative ? 1u : 0u);
      else
        cancelHoldInteraction();
    }
  }
  else if (p_Action == Name32("interact_alternative_toggle_down") || p_Action == Name32("interact_alternative_toggle_up"))
  {
    const bool down = p_Action == Name32("interact_alternative_toggle_down");
    // The mode is set before the object is looked up, so it follows the key even with nothing in
    // reach; dispatchInteraction reads it later.
    m_AlternativeInteractionMode = down;
    const PlayerActionComponent* action = m_PlayerAction.getLive();
    const WeakPtr<InteractionComponent> interactor = action != nullptr ? action->getMasterObject() : WeakPtr<InteractionComponent>();
    HUD3D* hud = HUD3D::getInstancePtr();
    if (interactor.getLive() != nullptr && hud != nullptr)
    {
      hud->showInteractionPrompt(interactor, down);
      hud->updateChargeMeter(interactor, 1.0f, 1.0f, down);
    }
  }
  else if ((slot = activateDrones().slotOf(p_Action)) >= 0)
    useDroneSlot(slot, false);
  else if ((slot = reactivateDrones().slotOf(p_Action)) >= 0)
    useDroneSlot(slot, true);
  else if ((slot = deactivateDrones().slotOf(p_Action)) >= 0)
    fireDroneSlotEvent(slot);
  else if (p_Action == Name32("execute_finisher"))
  {
    if (hasLockedTarget())
      activateFinisher();
  }
  else if ((slot = activateInjectables().slotOf(p_Action)) >= 0)
    tryActivateInjectable(slot, &p_Request);
  else if (p_Action == Name32("cycle_drone_module"))
  {
    // While the item pop-up runs, the swap is ignored so that the module does not change behind
    // it.
    if (TimedActionSequenceManager::getInstance()->getActionSequenceInstance(kItemPopupSequence) == nullptr)
    {
      WeakPtr<ItemInstance>& remembered = m_QuickSlotItems[0][1];
      const ItemInstance* item = remembered.getLive();
      // A remembered module that is no longer a favourite is forgotten, and the selection then
      // gets no type to return to.
      if (item != nullptr && !item->isFavorite())
      {
        remembered = WeakPtr<ItemInstance>();
        item = nullptr;
      }
      selectDroneModule(0, item != nullptr ? item->getItemType() : nullptr, true);
    }
  }
  else if (p_Action == Name32("cycle_injectible"))
  {
    // The first entry is read below, so an empty list has to be turned away; a list longer than
    // the slot count is refused too.
    if (m_Injectables.size() < 1 || m_Injectables.size() > kSlotEntryCount)
      logDispatch(3, "The injectable quick slots hold no entry to swap.");
    else
    {
      m_QuickSlotItems[1][0] = m_Injectables[0].item;
      WeakPtr<ItemInstance>& remembered = m_QuickSlotItems[1][1];
      const ItemInstance* first = m_QuickSlotItems[1][0].getLive();
      const ItemInstance* item = remembered.getLive();
      // The remembered item is dropped when it is no longer equipped or has the same type as the
      // current one, because swapping to it would change nothing.
      if (item != nullptr && (!item->isEquipped() || (first != nullptr && first->getItemType() == item->getItemType())))
      {
        remembered = WeakPtr<ItemInstance>();
        item = nullptr;
      }
      // The last argument is true only with a remembered item, so it tells a swap back from a
      // selection with no target.
      selectInjectable(0, item != nullptr ? item->getItemType() : nullptr, item != nullptr);
    }
  }
  else if (p_Action == Name32("cycle_weapon"))
    swapWeapon();
  else if ((slot = showInjectableWheels().slotOf(p_Action)) >= 0)
    openInjectableWheel(slot);
  else if ((slot = hideInjectableWheels().slotOf(p_Action)) >= 0)
  {
    // The wheel closes on the release of the slot that opened it. If slot 2 is open, a late
    // release of slot 1 leaves it alone.
    if (m_QuickSlotMenuOpen[1].selection == slot)
      closeQuickSlotSelection(1);
  }
  else if (p_Action == Name32("pick_injectible_west") || p_Action == Name32("pick_injectible_east"))
    pickInjectableSlotByDirection(m_QuickSlotMenuOpen[1].selection, p_Action == Name32("pick_injectible_west") ? 2 : 6);
  else if ((slot = showDroneWheels().slotOf(p_Action)) >= 0)
    openDroneModuleWheel(slot);
  else if ((slot = hideDroneWheels().slotOf(p_Action)) >= 0)
  {
    if (m_QuickSlotMenuOpen[0].selection == slot)
      closeQuickSlotSelection(0);
  }
  else if (p_Action == Name32("pick_drone_west") || p_Action == Name32("pick_drone_east"))
    pickDroneSlotByDirection(m_QuickSlotMenuOpen[0].selection, p_Action == Name32("pick_drone_west") ? 2 : 6);
  else if (p_Action == Name32("execute_finisher_started"))
  {
    if (Globals::inputSystem != nullptr)
      Globals::inputSystem->setUserInputActionEventBindingTimeout(Name32("execute_finisher"), 0.5f);
  }
  else if (p_Action == Name32("activate_cinematic_camera") || p_Action == Name32("deactivate_cinematic_camera"))
  {
    const bool on = p_Action == Name32("activate_cinematic_camera");
    InfluenceNodeControllerComponent* influence = m_CameraInfluence.getLive();
    // Switching on needs a permitted zoom and the overlay on screen. Switching off needs neither,
    // so the effect can be ended after those conditions have gone.
    if (influence != nullptr && (!on || (canZoom() && isShapeShown(shapeWithId(kZoomOverlayShape), kHeld))))
    {
      if (Interpolator* interpolator = influence->animate(kCinematicProperty, on ? 1.0f : 0.0f, 1.0f, 0u))
        interpolator->setClock(nullptr);
    }
  }
  else if (p_Action == Name32("toggle_target_lock"))
    toggleTargetLock();
  else if (p_Action == Name32("toggle_gear_lights"))
    toggleGearLights();
  else if (p_Action == Name32("toggle_god_mode") || p_Action == Name32("toggle_god_mode_no_items"))
  {
    if (areCheatsEnabled())
      toggleCheatMode(p_Action == Name32("toggle_god_mode"));
  }
  else if (p_Action == Name32("activate_quick_compare"))
    showItemPickupComparison();
  else if (p_Action == Name32("deactivate_quick_compare"))
    showItemPickupDetails();
  else if (p_Action == Name32("lock_next_target"))
  {
    // While an item is on offer or a scripted item lock is active the target stays, since the
    // player is busy with the item.
    if (m_PendingItemType == nullptr && !HardCodedGameplay::isScriptedItemLockActive())
      lockNextTargetInDirection(getLockNextTargetDirectionFromMove(), 3000.0f);
  }
  else if (p_Action == kDebugStateAction)
  {
    if (areCheatsEnabled())
      GameStateManager::getInstance()->pushGameState(Name32("DevDebugGameState"));
  }
  else if (isMessageEditorAction(p_Action))
  {
    // The panel's inputs mean nothing while it is closed.
    if (PlayerMessages::isPanelActive())
      dispatchMessageEditorAction(p_Action);
  }
  else if (p_Action == Name32("place_banner"))
    PlayerBanners::placeBanner(false);
  else if (p_Action == Name32("show_statistics"))
    GameStateManager::getInstance()->pushGameState(Name32("ShowOnlineStatisticsGameState"));
  // The trailing handlers.
  if (Keypad::handleInputAction(p_Action))
    return true;
  if (p_Action == Name32("toggle_stance"))
    m_EvadeStance = !m_EvadeStance;
  else if (isOneOf(p_Action, {"lock_cursor", "unlock_cursor", "toggle_cursor_locked"}))
  {
    // The toggle flips the present state, and the two other names set it outright, so repeating
    // one of them does no harm.
    if (p_Action == Name32("toggle_cursor_locked"))
      Cursor::setLocked(!Cursor::isLocked(), false);
    else
      Cursor::setLocked(p_Action == Name32("lock_cursor"), false);
  }
  else if (p_Action == Name32("open_inventory"))
  {
    // A refusal ends the dispatch with false, which also keeps the request from being queued for
    // later.
    if (!openInventory())
      return false;
  }
  else if (p_Action == Name32("open_menu"))
  {
    // An item pop-up is closed first and the menu stays shut; it takes a second press to open it.
    // The menu also needs this state to be on top.
    if (TimedActionSequenceManager::getInstance()->getActionSequenceInstance(kItemPopupSequence) != nullptr)
      closeItemPickupPreview();
    else if (topStateName() == Name32("NextMain"))
    {
      if (VantrelAppModule* module = appModule())
        module->openIngameMenu(false);
    }
  }
  else if (p_Action == Name32("pop_game_state"))
    GameStateManager::getInstance()->popGameState(true);
  else if (p_Action == Name32("activate_zoom_in"))
    activateZoom();
  else if (p_Action == Name32("deactivate_zoom_in"))
    deactivateZoom();
  else if (p_Action == kShortcutAction)
    playShortcutSequence();
  else if (p_Action == Name32("toggle_free_camera"))
  {
    if (areCheatsEnabled())
      toggleFreeCamera();
  }
  else if (p_Action == Name32("free_camera_fovy_increase") || p_Action == Name32("free_camera_fovy_decrease"))
  {
    // Only the free camera's switch is a developer action; its field of view follows the keys.
    GameObject* freeCamera = findMainLevelObject(kFreeCamera);
    CameraComponent* camera = freeCamera != nullptr ? freeCamera->findComponent<CameraComponent>() : nullptr;
    // The free camera may be absent from a level, in which case the keys do nothing.
    if (camera != nullptr)
      camera->setFOVy(camera->getFOVy() + (p_Action == Name32("free_camera_fovy_increase") ? kFieldOfViewStep : -kFieldOfViewStep));
  }
  return true;
}

// Picks the object's main action (0) or its alternative (1) from the key and the toggle mode,
// after the conditions common to all four actions have been met.
void NextMainGameState::dispatchInteraction(ActionSkillRequest& p_Request, Name32 p_Action)
{
  if (m_InteractionBlocked)
    return;
  const PlayerActionComponent* action = m_PlayerAction.getLive();
  InteractionComponent* interactor = action != nullptr ? action->getMasterObject().getLive() : nullptr;
  const VantrelAppModule* module = appModule();
  const bool promptShown = module != nullptr && module->isInteractorShapeShown();
  // The prompt must be on screen, so the player cannot use something that is not offered. A
  // finisher, running or being held, takes precedence.
  if (interactor == nullptr || isFinisherSequencePlaying() || m_FinisherHoldProgress > 0.0f || !promptShown)
    return;
  const bool message = p_Action == Name32("interact_message") || p_Action == Name32("interact_alternative_message");
  const bool alternative = p_Action == Name32("interact_alternative") || p_Action == Name32("interact_alternative_message");
  const bool flag1 = p_Request.m_InputFlag1 != 0u;
  if (!alternative)
  {
    // In alternative mode the plain key is silent. The alternative key takes action 1 if the
    // object has one, and falls back to action 0 only in that mode.
    if (!m_AlternativeInteractionMode)
      performInteraction(0u, flag1, message);
  }
  else if (interactor->getAlternativeGameActionData() != nullptr)
    performInteraction(1u, flag1, message);
  else if (m_AlternativeInteractionMode)
    performInteraction(0u, flag1, message);
}

void NextMainGameState::dispatchMessageEditorAction(Name32 p_Action)
{
  struct Move
  {
    const char* action;
    int32_t direction;
  };
  // The directions count clockwise in eighths of a turn from 0 at the top, so right is 2, down 4
  // and left 6.
  static const Move kMoves[] = {{"message_up", 0}, {"message_down", 4}, {"message_left", 6}, {"message_right", 2}};
  for (const Move& move : kMoves)
  {
    if (p_Action == Name32(move.action))
    {
      PlayerMessages::navigate(move.direction);
      return;
    }
  }
  if (p_Action == Name32("message_rotate"))
    PlayerMessages::toggleVertical();
  else if (p_Action == Name32("message_select"))
    PlayerMessages::confirm();
  else if (p_Action == Name32("message_category_prev") || p_Action == Name32("message_category_next"))
    PlayerMessages::changeCategory(p_Action == Name32("message_category_prev") ? -1 : 1);
  else if (p_Action == Name32("message_color_prev") || p_Action == Name32("message_color_next"))
    PlayerMessages::changeColour(p_Action == Name32("message_color_prev") ? 255 : 1);
  else if (p_Action == Name32("message_rate_pos") || p_Action == Name32("message_rate_neg"))
    PlayerMessages::rateMessage(p_Action == Name32("message_rate_pos"));
  else if (p_Action == Name32("message_abort"))
    PlayerMessages::closePanel(false);
  // The pad's remaining message input is taken and does nothing.
}

// Without a controller the state is 0, which tests of the form "above 1" treat as free to act.
uint32_t NextMainGameState::actorState() const
{
  const ActorControllerComponent* controller = actor();
  return controller != nullptr ? controller->getActorState() : 0u;
}

bool NextMainGameState::isDeathScreenShown() const
{
  // The limit of 0.99 waits until the sheet has practically faded in, so buttons keep their normal
  // meaning during the fade.
  return isShapeShown(shapeWithId(Name32("sheet_death_screen")), 0.99f);
}

// Equips what the pick-up preview offers, by kind: weapon, implant or drone module. The caller
// must have checked that an item is pending.
void NextMainGameState::equipOfferedItem()
{
  // Held in a local, because the type is still needed after announce has closed the preview.
  ItemType* type = m_PendingItemType;
  InventoryComponent* inventory = m_Inventory.getLive();
  Ptr<ItemInstance> item = inventory != nullptr ? inventory->getItem(type->getName()) : Ptr<ItemInstance>();
  VantrelAppModule* module = appModule();
  // Shared by the three kinds and called after success, so a refused item stays on offer.
  const auto announce = [&]() {
    if (module != nullptr)
      module->addGenericNotificationById(type->getDescriptiveName(), Name32(), 5.0f, false, Name32(), false, 0u,
                                         kEquippedText, Name32());
    closeItemPickupPreview();
  };
  if (type->isWeapon())
  {
    // Ends silently when the weapon is not in the inventory; a busy actor, tested next, is told
    // that it is not possible.
    if (!item || isPlayerInputBlocked())
      return;
    if (actorState() > 1u)
    {
      showDeniedNotification(kNotPossibleText);
      return;
    }
    CombatGearComponent* gear = m_CombatGear.getLive();
    if (gear != nullptr)
    {
      // The old weapon is marked as a favourite before it leaves the slot, because afterwards the
      // slot no longer names it.
      if (ItemInstance* current = gear->getCombatGearSlotItemInstance(0u).getLive())
        current->setFavorite(true);
      item->setFavorite(true);
      gear->setCombatGearSlotItemInstance(0u, item);
    }
    playUISound(kEquipSound);
    announce();
    if ((type->getItemFlags() & kTutorialWeaponFlag) != 0u)
      TutorialHints::requestHints(512u);
    // Rebuilt last, when the slot and both favourite marks have their new values.
    rebuildWeaponSwapList();
  }
  else if ((type->getItemFlags() & kImplantTypeFlag) != 0u)
  {
    // The equip call makes the decision. A missing item and a refused one end in the same denied
    // sound and message.
    if (item && VTHelper::tryEquipImplant(item.get(), nullptr))
    {
      announce();
      // The equipped implant's modifiers count from now on.
      if (HardCodedGameplay* scripted = HardCodedGameplay::getInstancePtr())
        scripted->updatePlayerImplantModifiers();
      refreshInjectableSlots(type->getName());
      // Its hint teaches once: after it has played, equipping the implant asks for nothing.
      if (type->getName() == kImplantHintItem && TutorialHints::getWord(TutorialHints::shownHint20) == 0)
        TutorialHints::requestHints(33u);
      // The mark is removed only on success, so a refused implant still shows as new.
      item->setNew(false);
    }
    else
    {
      playUISound(kDeniedSound);
      showDeniedNotification(kNotPossibleText);
    }
  }
  else if ((type->getItemFlags() & kDroneModuleCategory) != 0u)
  {
    if (item)
      item->setFavorite(true);
    // The pad uses slot 0. Other devices take the first empty slot from 1 up: with 1 and 2 taken
    // it is 3. When all are full, slot 4 stays chosen and its module is replaced.
    int32_t slot = 4;
    if (Globals::inputSystem != nullptr && Globals::inputSystem->getInputDeviceTypeUsedLast() == kGamepadDevice)
      slot = 0;
    else
    {
      for (int32_t i = 1; i < kSlotEntryCount; ++i)
      {
        if (!getDroneSlotItemTypeName(static_cast<uint32_t>(i)).valid())
        {
          slot = i;
          break;
        }
      }
    }
    selectDroneModule(slot, type, false);
    announce();
  }
}

// The same action is bound outside the prompt too, so the prompt must be visible before the press
// counts as an answer.
void NextMainGameState::answerLookInversionPrompt()
{
  if (!isShapeShown(shapeWithId(kLookPromptShape), kHeld))
    return;
  const Quest* quest = QuestManager::getInstance()->getByName(kExoQuest);
  // Once the checklist item is done the question is closed, even if the prompt is still fading
  // out.
  if (quest == nullptr || (quest->hasChecklistItem(kExoQuestLookItem) && quest->isDone(kExoQuestLookItem)))
    return;
  VantrelAppModule* module = appModule();
  if (module == nullptr)
    return;
  const bool inverted = !module->getCameraXAxisInverted();
  module->setVerticalLookInverted(inverted);
  // The setting is stored as text beside the live flag, so that the choice can outlast the
  // session.
  if (SettingsManager* settings = SettingsManager::getInstancePtr())
    settings->setValue(Name32("vertical_look_inverted"), inverted ? "true" : "false");
  // The main menu writes the settings file; it exists from start-up on, so its absence is a
  // broken start-up. The flag is already in the settings and reaches the file with the next
  // write.
  auto* menu = dynamic_cast<UIMenu*>(GameStateManager::getInstance()->getGameStateByName(Name32("Menu")));
  if (TESSEL_FATAL_ASSERT(menu != nullptr, "Accessing a non-initialized Singleton object!"))
    menu->saveSettingsIfChanged();
  if (Tessel::UI3D::Shape* text = shapeWithId(kLookPromptTextShape))
  {
    // The prompt shows the new state at once, by swapping the text for the one that belongs to it.
    if (auto* component = text->getComponentByName<Tessel::UI3D::TextComponent>())
      component->setLocalizedStringID(inverted ? kLookOnText : kLookOffText);
  }
  playUISound(kLookPromptSound);
}

bool NextMainGameState::openInventory()
{
  // Too early after activation, or under another state, the press is ignored without a message. It
  // returns true because this is not a refusal, and false would tell the dispatcher that it was
  // one.
  if (m_TimeSinceActivation < 0.5f || topStateName() != Name32("NextMain"))
    return true;
  const HardCodedGameplay* rules = HardCodedGameplay::getInstancePtr();
  // A moving state above 1, blocked input or the scripted rules refuse the inventory, and here the
  // player is told.
  if (actorState() > 1u || isPlayerInputBlocked() || (rules != nullptr && !rules->isInGameMenuAllowed()))
  {
    showDeniedNotification(kNotPossibleText);
    return false;
  }
  if (m_PlayerObject != nullptr)
  {
    // The event system takes the arguments over.
    m_PlayerObject->fireEvent(kOpenInventoryEvent, new ObjectEventArgs(m_PlayerObject, m_PendingItemType, 0u));
  }
  // The preview closes after the event, since the event still carries the offered item type.
  closeItemPickupPreview();
  if (VantrelAppModule* module = appModule())
  {
    const Name32 shown = module->getTutorialText().textId;
    // Opening the inventory is what these two texts ask for, so they are taken down; other
    // tutorial texts stay.
    if (module->isTutorialTextVisible() && (shown == kInventoryTutorialA || shown == kInventoryTutorialB))
      module->hideTutorialText();
  }
  return true;
}

// Switches between the free and the third-person camera by changing the influence controller's
// default, with a blend of 2.0 both ways.
void NextMainGameState::toggleFreeCamera()
{
  GameObject* freeCamera = findMainLevelObject(kFreeCamera);
  InfluenceNodeControllerComponent* influence = m_CameraInfluence.getLive();
  if (freeCamera != nullptr && m_CameraObject != nullptr)
  {
    // The free camera is placed at the present view, so that the switch starts where the player
    // was looking and not where the camera was last left.
    freeCamera->setWorldPosition(m_CameraObject->getWorldPosition());
    freeCamera->setWorldOrientation(m_CameraObject->getWorldOrientation());
  }
  if (influence == nullptr)
    return;
  // The controller's default camera decides the direction of the switch, not m_FreeCameraMode, so
  // any default other than the third-person camera leads back to it.
  if (influence->m_DefaultCameraName == kThirdPersonCamera)
  {
    influence->setDefaultCameraName(kFreeCamera, 2.0f);
    m_FreeCameraMode = true;
    // A running smoothing animation would override the fixed 0.2, so it is stopped first. The mode
    // flag set above keeps applyCameraControllerSensitivity from starting another.
    influence->stopAnimatingProperty(Name32("GlobalSmoothTimeCamera"));
    influence->setGlobalSmoothTimeCamera(0.2f);
    notify("Free Camera Mode activated");
  }
  else
  {
    influence->setDefaultCameraName(kThirdPersonCamera, 2.0f);
    m_FreeCameraMode = false;
    influence->setGlobalSmoothTimeCamera(1.0f);
    notify("Free Camera Mode deactivated");
  }
}
} // namespace Vantrel
