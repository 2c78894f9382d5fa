/*
 * Runs the main in-game state: an engine job calls update each frame, while engine events reach
 * member handlers through a table of connections. update moves shared timers, the target lock, the
 * HUD and the input state forward in a fixed order, and much of it reads m_FrameTime, which
 * updateFrameTimers stores partway through. The constructor fills the slot lists, connects the
 * events and installs the job, and the destructor undoes the connections. Drone and injectable
 * slots hold weak references to inventory items and are read and set through slotItem and
 * setSlotItem.
 */
#include "VTNextMainGameState.h"
#include "VTKeypad.h"
#include "VTLevelItemPickups.h"
#include "VTLevelPlayerDrone.h"
#include "VTLimbHighlighting.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCameraControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreItem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCorePlayerActionComponent.h"
#include "TesselCoreTimer.h"
#include "TesselUI3DShapeManager.h"
#include "VTCombatHelper.h"
#include "VTGameplay.h"
#include "VTHUD3D.h"
#include "VTUI3DHealthBar.h"

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
const Name32 kEventMasterInteractorSet(0x5A91A50Cu);

// Messages are filed under update's name whichever function calls this; the line passed in tells
// the callers apart. Without a default log the message is dropped.
void logUpdateStep(int p_Line, const char* p_Text)
{
  if (Log* log = LogManager::getDefaultLog())
    log->logMessage("plugin/src/VTNextMainGameState", "Vantrel::NextMainGameState::update", p_Line, 0, p_Text);
}

} // namespace

// Splits the two low bits of p_InputFlags into separate bytes and allows the perfect window only
// when bit 0 is clear. Flags 2 give 0 and 1 with the window allowed; flags 3 give 1 and 1 with it
// refused. Members are initialised in declaration order, so m_InputFlag0 has to be declared before
// m_PerfectWindowAllowed, which reads it.
ActionSkillRequest::ActionSkillRequest(Name32 p_Action, uint32_t p_InputFlags, uint32_t p_AttackKind)
    : m_ActionName(p_Action),
      m_InputFlag0(static_cast<uint8_t>(p_InputFlags & 1u)),
      m_InputFlag1(static_cast<uint8_t>((p_InputFlags >> 1u) & 1u)),
      m_AttackKind(p_AttackKind),
      m_PerfectWindowAllowed(m_InputFlag0 == 0u ? 1u : 0u)
{
}

// A row's position is its identity: the same index selects the event name, the member handler, the
// forwarding function and the call counter. When adding a row, raise kEventConnectionCount with
// it, because a count that is too large leaves empty rows at the end and one that is too small
// does not compile.
const std::array<NextMainGameState::EventConnection, NextMainGameState::kEventConnectionCount>& NextMainGameState::getEventConnections()
{
  static const std::array<EventConnection, kEventConnectionCount> s_Connections = {{
      {Name32(0x17B52A3Du), &NextMainGameState::onSpawnPointActionEvent, "onSpawnPointActionEvent"},
      {Name32(0x12888396u), &NextMainGameState::onClearPendingItemType, "onClearPendingItemType"},
      {Name32(0x70CB7FECu), &NextMainGameState::onLockOnTimerEvent, "onLockOnTimerEvent"},
      {Name32(0x6D09E29Eu), &NextMainGameState::onCameraSnapRequest, "onCameraSnapRequest"},
      {Name32(0x4F61D638u), &NextMainGameState::onCameraYawRequest, "onCameraYawRequest"},
      {Name32(0x3B3A5369u), &NextMainGameState::onCameraPitchRequest, "onCameraPitchRequest"},
      {Name32("EventMainLevelChanged"), &NextMainGameState::onMainLevelChanged, "onMainLevelChanged"},
      {Name32("EventMainLevelAboutToChange"), &NextMainGameState::onMainLevelAboutToChange, "onMainLevelAboutToChange"},
      {Name32(0xEB4CC64Au), &NextMainGameState::onFadeEvent, "onFadeEvent"},
      {Name32(0xCE8C69A7u), &NextMainGameState::onDroneAttachedToPlayer, "onDroneAttachedToPlayer"},
      {Name32(0x077F7599u), &NextMainGameState::onDroneDetachedFromPlayer, "onDroneDetachedFromPlayer"},
      {Name32(0x413A1A85u), &NextMainGameState::onFinisherTargetReaction, "onFinisherTargetReaction"},
      {Name32(0x3AB8E1F1u), &NextMainGameState::onEquipItemEvent, "onEquipItemEvent"},
      {Name32(0x941BA72Au), &NextMainGameState::onUnequipItemEvent, "onUnequipItemEvent"},
      {Name32(0x9B5BCE7Du), &NextMainGameState::onOpenCharacterEditor, "onOpenCharacterEditor"},
      {Name32(0x38E4E162u), &NextMainGameState::onIgnoredEvent, "onIgnoredEvent"},
      {Name32(0xFDE4D0F3u), &NextMainGameState::onTargetObjectEvent, "onTargetObjectEvent"},
      {Name32(0x245AE932u), &NextMainGameState::onFocusReleased, "onFocusReleased"},
      {Name32(0x9D9B6F85u), &NextMainGameState::onRecoverySkillEvent, "onRecoverySkillEvent"},
      {Name32(0x5B18DA13u), &NextMainGameState::onPlayerItemsChanged, "onPlayerItemsChanged"},
      {Name32(0x1A07DC36u), &NextMainGameState::onPlayerObjectEvent, "onPlayerObjectEvent"},
      {Name32(0xF77B2816u), &NextMainGameState::onSafeZoneEntered, "onSafeZoneEntered"},
      {Name32(0x6FB39A50u), &NextMainGameState::onHealthRestoreEvent, "onHealthRestoreEvent"},
      {Name32(0x43051D3Fu), &NextMainGameState::onPlayerHealthEvent, "onPlayerHealthEvent"},
      {Name32(0xE05F0C20u), &NextMainGameState::onActorControllerEvent, "onActorControllerEvent"},
      {Name32(0x47853EE0u), &NextMainGameState::onForgetTargetEvent, "onForgetTargetEvent"},
      {Name32("EventDied"), &NextMainGameState::onDied, "onDied"},
      {Name32(0x0DA608F6u), &NextMainGameState::onLockTargetRequest, "onLockTargetRequest"},
      {Name32(0xF998AC7Au), &NextMainGameState::onTargetLimbRequest, "onTargetLimbRequest"},
      {Name32(0xADE81AAFu), &NextMainGameState::onUnlockTargetRequest, "onUnlockTargetRequest"},
      {Name32(0xEB70FC6Bu), &NextMainGameState::onRelockCandidateEvent, "onRelockCandidateEvent"},
      {Name32(0xAC5A32A1u), &NextMainGameState::onHideWeaponEffects, "onHideWeaponEffects"},
      {Name32(0x764E8F0Du), &NextMainGameState::onShowWeaponEffects, "onShowWeaponEffects"},
      {Name32(0x14264B99u), &NextMainGameState::onTypedObjectEvent, "onTypedObjectEvent"},
  }};
  return s_Connections;
}

namespace
{
// One forwarding function per connection: the engine's handler is an object and a plain
// function, so each table row gets its own function that calls its member.
template <uint32_t Index>
bool forwardEvent(void* p_State, EventArgs& p_Args)
{
  // The void pointer has to come from a NextMainGameState pointer, as it does in makeEventHandler,
  // or this cast gives a wrong address.
  NextMainGameState* state = static_cast<NextMainGameState*>(p_State);
  // The call is counted before the handler runs, so the count includes calls whose handler returns
  // false.
  ++state->m_EventHandlerCalls[Index];
  return invokeMember(state, NextMainGameState::getEventConnections()[Index].handler,
                      static_cast<const EventArgs*>(&p_Args));
}

// Expands the index sequence into one forwardEvent instance per index, so entry 3 of the result
// calls the handler in row 3 of the connection table.
template <uint32_t... Indices>
constexpr std::array<EventHandler::Function, sizeof...(Indices)> makeForwarders(std::integer_sequence<uint32_t, Indices...>)
{
  return {&forwardEvent<Indices>...};
}

const auto kForwarders = makeForwarders(std::make_integer_sequence<uint32_t, NextMainGameState::kEventConnectionCount>());

} // namespace

bool NextMainGameState::forwardMasterInteractorEvent(void* p_State, EventArgs& p_Args)
{
  return static_cast<NextMainGameState*>(p_State)->_onMasterInteractorSet(&p_Args);
}

// Connecting and disconnecting both build their handler here, which gives them the same object and
// function pair for a given row. An index past the table yields a handler with a null function.
EventHandler NextMainGameState::makeEventHandler(uint32_t p_Index)
{
  return EventHandler(this, p_Index < kEventConnectionCount ? kForwarders[p_Index] : nullptr);
}

NextMainGameState::NextMainGameState(const TaskDesc* p_Desc) : GameState(p_Desc)
{
  // Activation sets the input lock; until then no stale value may hold actions back.
  m_InputBlockTimer = 0.0f;
  m_QuickSlotShapes[0].targetTilt[1] = 0.5f;
  m_QuickSlotShapes[1].targetTilt[1] = -0.5f;
  // A load factor of 1 with at least 8 buckets lets the map take 8 entries before it has to
  // rehash.
  m_TargetLimbMemory.max_load_factor(1.0f);
  m_TargetLimbMemory.rehash(8u);
  // Both lists get exactly kSlotEntryCount entries, because slotItem and setSlotItem check an
  // index against that constant and not against the list size.
  for (int32_t i = 0; i < kSlotEntryCount; ++i)
  {
    m_Injectables.push_back(InjectableData());
    m_DroneSlots.push_back(PlayerDroneSlotData());
  }
  // Connected after the slot lists are filled, so an event that arrives from here on finds its
  // slots in place.
  connectEventHandlers();
  registerItemPickupAction();
  registerPlayerDroneAction();
  // A null functor (failed allocation) leaves the state without a job; activation refuses it.
  setJobFunctor(new JobFunctor<NextMainGameState>(this, &NextMainGameState::update));
}

NextMainGameState::~NextMainGameState()
{
  disconnectEventHandlers();
  unregisterItemPickupAction();
  unregisterPlayerDroneAction();
  // This connection sits on the player's action component and not in the table, so it has its own
  // flag and is undone separately. If the component is already gone, there is nothing left to
  // disconnect from.
  if (m_MasterInteractorConnected)
  {
    if (PlayerActionComponent* action = m_PlayerAction.getLive())
      action->disconnect(kEventMasterInteractorSet, EventHandler(this, &forwardMasterInteractorEvent));
  }
  if (m_InjectionUsedConnected && m_PlayerObject != nullptr)
    m_PlayerObject->disconnect(Name32(0x9EE2DEB0u), EventHandler(this, &forwardInjectionUsedEvent));
  // Fixed arrays keep their elements in place: release what they hold before the arrays go.
  for (int32_t i = 0; i < m_Catenaries.size(); ++i)
    m_Catenaries[i] = WeakPtr<GameObjectComponent>();
  m_Catenaries.clear();
}

void NextMainGameState::connectEvents()
{
  for (uint32_t i = 0; i < kEventConnectionCount; ++i)
  {
    // The engine keeps the connection until it is disconnected by name and handler.
    Ptr<Object::Connection> connection =
        Object::Connect(getEventConnections()[i].event, makeEventHandler(i), 0u, false, false, nullptr);
    connection = nullptr;
  }
}

void NextMainGameState::disconnectEvents()
{
  // Each handler is built afresh from its index, and it matches the connected one because the
  // object and the forwarding function are the same.
  for (uint32_t i = 0; i < kEventConnectionCount; ++i)
    Object::Disconnect(getEventConnections()[i].event, makeEventHandler(i));
}

bool NextMainGameState::areHudSlotsHidden() const
{
  // The levels with their own rules always show the slots.
  if (HardCodedGameplay::isSpecialRulesLevel(LevelManager::getInstance()->getMainLevelName()))
    return false;
  // The slots are hidden only when the variable exists and is not zero; missing data or a missing
  // variable leaves them visible.
  const GenericDataComponent* data = genericData();
  const int32_t* flag = data != nullptr ? const_cast<GenericDataComponent*>(data)->getVariableSlot(Name32(0x383CFE2Au)) : nullptr;
  return flag != nullptr && *flag != 0;
}

// Advances the state by one frame and returns 0 on both paths. When the loading state claims the
// frame, nothing below runs, so the timers here stand still instead of catching up later.
unsigned int NextMainGameState::update(float p_Seconds, JobData* p_Data)
{
  // Nothing of the state runs while the loading state claims the frame.
  if (isFrameClaimedByLoading(p_Seconds))
    return 0u;
  m_SprintHeldTime += p_Seconds;
  m_DroneSlotTimer += p_Seconds;
  // Either source is enough to turn this on, and without an input system only the gesture
  // sensitivity counts.
  m_AnalogControl = Next::InputSystem::ms_GestureSensitivity.x > 1e-6f ||
                    (Globals::inputSystem != nullptr && Globals::inputSystem->getInputDeviceTypeUsedLast() == 2u);
  updateHitZoneAimTimer(p_Seconds);
  updatePlayerVisibilityNearCamera();
  if (HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr())
    gameplay->updateAttachmentPitch(p_Seconds);
  m_IdleInputTime += p_Seconds;
  if (const Application* application = Application::getInstancePtr();
      application != nullptr && application->getApplicationModule() != nullptr &&
      application->getApplicationModule()->isTutorialTextVisible())
    fadeOutDeathScreen();
  // Zero means the stopwatch is stopped, so whatever starts it has to store a value above zero or
  // it will never advance.
  if (m_FinisherStopwatch > 0.0f)
    m_FinisherStopwatch += p_Seconds;
  updateLockSightCheck(p_Seconds);
  updateTechScrapNotice();
  TutorialHints::updateTutorialHints(p_Seconds);
  m_TimeSinceActivation += p_Seconds;
  processPendingKills();
  raiseCombatXPGainModifier();
  updateHealingReminders(p_Seconds);
  updateFinisherTimers(p_Seconds);
  updateExhaustion(p_Seconds);
  // Until this call m_FrameTime still holds the previous frame's value, which is why the steps
  // above are given p_Seconds. A step that reads m_FrameTime belongs below this line.
  updateFrameTimers(p_Seconds);
  updateCameraAutoReturn(m_FrameTime);
  updateCameraPitchAssist(m_FrameTime);
  updateRecoveryCooldown(m_FrameTime);
  updateCombatStanceTimer(m_FrameTime);
  // The cooldown is not clamped: 0.010 left and a frame of 0.016 end at -0.006. Test it with a
  // comparison against zero, not for equality.
  if (m_TakedownPromptCooldown > 0.0f)
    m_TakedownPromptCooldown -= m_FrameTime;
  updateDelayedImplantHealing(m_FrameTime);
  updateHitImmunity(m_FrameTime);
  updateInjectableSlotHud(m_FrameTime);
  updateDelayedHudFlag(m_FrameTime);
  updateOutlineTimer(m_FrameTime);
  updateCatenaryGrab();
  updateFloorProbe();
  checkDiveAttackLanding();
  updateActionFlagsTimer(m_FrameTime);
  updateHuntedState(m_FrameTime);
  updateFinisherAvailability();
  updateFootstepNoise(m_FrameTime);
  updateDroneCooldowns(m_FrameTime);
  updateSoundListener();
  updateInteractionInputState();
  if (m_HoldInteractionRunning)
    updateHoldInteraction(m_HoldInteractionIndex);
  updateCursorLock();
  updateBlockStance();
  updateSprintStamina(m_FrameTime);
  updateKeypadInputMode();
  updatePlayerMessageInputMode();
  updateCursorAndVoice();
  applyRequestedHitZone();
  // Asking lets go of a finishing move that has ended.
  isFinisherSequencePlaying();
  updateOnlineAndEffects(p_Seconds);
  CombatHelper::updateDelayedPlayerReaction(p_Seconds);
  updateTargetHud();
  updateMoveSpeedAndPassiveSkills(p_Seconds);
  updateFadeIn(p_Seconds);
  updateInfluenceOverlay();
  updateHintsAndGhost(p_Seconds);
  requeueHeldActions();
  updateGroundPosition();
  closeWheelsWhileInputBlocked();
  updateFinisherGravity();
  applyCameraRequests(false);
  updateAutoLock(p_Seconds);
  updateMovementShakeStrength(p_Seconds);
  updateWeaponEffectActivations(p_Seconds);
  // Comes after updateAutoLock, so a target locked in this frame is already measured against its
  // lock-break distance.
  updateLockDistance();
  return 0u;
}

// Stores the frame time and moves the input, block, attack and move timers by it. The countdowns
// fall and the hold and since timers rise. The move check at the end returns early on most paths,
// so a new timer has to go above it.
void NextMainGameState::updateFrameTimers(float p_Seconds)
{
  // Runs before m_FrameTime is stored, so a node handler that reads that member still sees the
  // previous frame's time.
  handleActionFlowEventNodesOnUpdate();
  m_FrameTime = p_Seconds;
  // Keeps falling below zero after the block has ended, so only its sign tells whether input is
  // held back.
  m_InputBlockTimer -= p_Seconds;
  if (m_BlockCooldown > 0.0f)
  {
    m_BlockCooldown -= p_Seconds;
    // The shortened mark belongs to one cooldown and is cleared in the frame where that cooldown
    // runs out, so the next one starts without it.
    if (m_BlockCooldown <= 0.0f)
      m_BlockCooldownShortened = false;
  }
  updateQuickSlotWheel(0, p_Seconds);
  updateQuickSlotWheel(1, m_FrameTime);
  m_LightAttackHoldTime += m_FrameTime;
  m_HeavyAttackHoldTime += m_FrameTime;
  m_LightButtonTime += m_FrameTime;
  m_HeavyButtonTime += m_FrameTime;
  m_TimeSinceBlockedHit += m_FrameTime;
  m_BlockWindowTime += m_FrameTime;
  timeSinceParry() += m_FrameTime;
  // Taken before the subtraction, so that the end of the block can be told from a timer that ran
  // out earlier. With 0.010 left and a frame of 0.016 the code below runs once; in the next frame
  // the timer starts at -0.006 and the function returns.
  const bool moveWasBlocked = m_MoveBlockTime > 0.0f;
  m_MoveBlockTime -= m_FrameTime;
  m_LookBlockTime -= m_FrameTime;
  if (!moveWasBlocked || m_MoveBlockTime > 0.0f)
    return;
  // The wait for the move input is over: a stick at rest stops the player it held.
  glm::vec2 move(0.0f);
  // Without an input system the vector stays at zero, which counts as a stick at rest and also
  // stops the player.
  if (Globals::inputSystem != nullptr)
    Globals::inputSystem->pollActionIDValue(Name32("move"), move);
  if (std::fabs(move.x) < 1e-6f && std::fabs(move.y) < 1e-6f)
  {
    if (ActorControllerComponent* controller = m_ActorController.getLive())
      controller->setMoveDirection(glm::vec3(0.0f));
  }
}

void NextMainGameState::updateTargetHud()
{
  HUD3D* hud = HUD3D::getInstancePtr();
  // A missing HUD is logged and skips only this step; the health bar, the target markers and the
  // keypad are still updated.
  if (hud == nullptr)
    logSkippedStep("the HUD update", "No HUD");
  else
    hud->updateHud(hasLockedTarget(), &m_Injectables, &m_DroneSlots, areHudSlotsHidden(), m_FrameTime);
  // The second argument is true only when all three display options are off.
  if (UI3DHealthBar* bar = UI3DHealthBar::getInstancePtr())
    bar->update(m_FrameTime, !(UI3DHealthBar::ms_ShowHealthDetails || UI3DHealthBar::ms_ShowSuperArmour ||
                               UI3DHealthBar::ms_ShowLevel));
  updateTargetMarkers(m_LockedTarget);
  Keypad::updateKeypad(m_FrameTime);
}

// Releases the target lock once the player is closer to the tracked object than that object's
// blueprint allows. A missing controller, player, lock or blueprint ends the check without
// touching the lock.
void NextMainGameState::updateLockDistance()
{
  ActorControllerComponent* controller = m_ActorController.getLive();
  auto* movement = controller != nullptr ? controller->getMovementInstanceController() : nullptr;
  if (movement == nullptr)
    return;
  const CameraControllerComponent* camera = m_CameraController.getLive();
  // When the movement controller tracks nothing, it takes over the camera's enemy node, but only
  // for camera controller types 4 and 5. The tracked object is read after this so that a node set
  // here is used in the same frame.
  if (movement->m_TrackedObject == nullptr && camera != nullptr &&
      (camera->getCameraControllerType() == 4u || camera->getCameraControllerType() == 5u))
    movement->setTrackedObject(camera->m_EnemyNode);
  GameObject* tracked = movement->m_TrackedObject;
  if (tracked == nullptr || m_PlayerObject == nullptr || !hasLockedTarget())
    return;
  const CharacterStatsComponent* trackedStats = tracked->findComponent<CharacterStatsComponent>();
  const CharacterStatsBlueprint* blueprint = trackedStats != nullptr ? trackedStats->getCharacterStatsBlueprint() : nullptr;
  if (blueprint == nullptr)
    return;
  const glm::vec3 offset = tracked->getWorldPosition() - m_PlayerObject->getWorldPosition();
  // Only the horizontal distance counts: an offset of (3, 10, 4) measures 5, whatever the height
  // difference.
  if (glm::length(glm::vec2(offset.x, offset.z)) < blueprint->getLockBreakDistance())
  {
    logUpdateStep(__LINE__, "The player came inside the locked target's lock-break distance; releasing the lock.");
    // This call is a toggle, so it relies on the hasLockedTarget test above to be sure that there
    // is a lock to release.
    toggleTargetLock();
  }
}

// Waits out m_AutoLockDelay and then tries once to lock a target. After the attempt the delay is
// no longer above zero, so later calls return at once until something sets it again.
void NextMainGameState::updateAutoLock(float p_Seconds)
{
  // The delay does not run down while a finishing move plays; the remaining time is kept and
  // continues afterwards.
  if (!(m_AutoLockDelay > 0.0f) || isFinisherSequencePlaying())
    return;
  m_AutoLockDelay -= p_Seconds;
  // A target that is already locked when the delay ends uses up the attempt, and no new search is
  // made.
  if (m_AutoLockDelay > 0.0f || hasLockedTarget())
    return;
  const float narrow = 1.1780972f;
  const float wide = 6.2831855f;
  // The second search, with a range of 500 and the wide value, runs only when the first one finds
  // nothing.
  if (acquireTarget(m_AutoLockRange, &narrow, 0) == nullptr)
    acquireTarget(500.0f, &wide, 1);
}

// The drone and equipment events reach the quick-slot handlers.
bool NextMainGameState::onDroneAttachedToPlayer(const EventArgs* p_Args) { return onDroneAttached(p_Args); }
bool NextMainGameState::onDroneDetachedFromPlayer(const EventArgs* p_Args) { return onDroneDetached(p_Args); }
bool NextMainGameState::onEquipItemEvent(const EventArgs* p_Args) { return onInjectableEquipped(p_Args); }
bool NextMainGameState::onUnequipItemEvent(const EventArgs* p_Args) { return onInjectableUnequipped(p_Args); }

// Sets the charge of a known item type as a share of its maximum; a type without an entry in
// m_ItemCharges is ignored and none is created.
void NextMainGameState::setItemCharge(Name32 p_ItemType, float p_Fraction)
{
  const auto found = m_ItemCharges.find(p_ItemType);
  if (found == m_ItemCharges.end())
    return;
  // Clamped to the range 0 to 1: with a maximum of 40, a fraction of 0.25 stores 10 and a fraction
  // of 1.5 stores 40.
  const float fraction = p_Fraction < 0.0f ? 0.0f : (p_Fraction > 1.0f ? 1.0f : p_Fraction);
  found->second.current = fraction * found->second.maximum;
  // The quick slots holding the item show its charge on their clocks.
  HUD3D* hud = HUD3D::getInstancePtr();
  // Does not stop at the first match, since more than one slot can show the same item. Without a
  // HUD the charge is stored all the same and only the clocks are left alone.
  for (int32_t slot = 0; hud != nullptr && slot < kSlotEntryCount; ++slot)
  {
    if (hud->quickSlotItemNames[slot] == p_ItemType)
      hud->setQuickSlotClock(slot, found->second.maximum, found->second.current);
  }
}

// Null means either that nothing is locked or that the locked node no longer exists.
GameObject* NextMainGameState::getLockedTarget() const
{
  NodeComponent* node = m_LockedTarget.getLive();
  return node != nullptr ? node->getGameObject() : nullptr;
}

// Does nothing while the state is inactive, so a caller has to set the time-outs again after
// activation.
void NextMainGameState::setInputBindingTimeouts(float p_Seconds)
{
  if (!isActive())
    return;
  if (Globals::inputSystem == nullptr)
  {
    logUpdateStep(__LINE__, "No input system: the quick slot actions keep their binding time-outs.");
    return;
  }
  // The quick slot actions: each group's plain action and its four numbered ones.
  static const char* const s_Groups[] = {"activate_drone", "reactivate_drone", "activate_injectible", "show_drone_wheel",
                                         "show_injectible_wheel"};
  for (const char* group : s_Groups)
  {
    Globals::inputSystem->setUserInputActionEventBindingTimeout(Name32(group), p_Seconds);
    // Each group covers five names, for example "activate_drone" and then "activate_drone_1" to
    // "activate_drone_4", which makes 25 bindings in all.
    for (int i = 1; i <= 4; ++i)
      Globals::inputSystem->setUserInputActionEventBindingTimeout(Name32((std::string(group) + "_" + std::to_string(i)).c_str()),
                                                                  p_Seconds);
  }
}

ItemInstance* NextMainGameState::slotItem(bool p_Drone, uint32_t p_Index) const
{
  // The check is made on the unsigned value before the cast, so a huge index cannot turn into a
  // negative one.
  if (p_Index >= static_cast<uint32_t>(kSlotEntryCount))
    return nullptr;
  const int32_t index = static_cast<int32_t>(p_Index);
  return p_Drone ? m_DroneSlots[index].item.getLive() : m_Injectables[index].item.getLive();
}

// Looks the type up in the inventory and points the slot at the instance found. The slot holds
// only a weak reference, so it does not keep the item alive.
void NextMainGameState::setSlotItem(bool p_Drone, uint32_t p_Index, Name32 p_TypeName)
{
  if (p_Index >= static_cast<uint32_t>(kSlotEntryCount))
    return;
  // Falls back to player 0's inventory when the stored one is gone; the fallback serves this call
  // only and m_Inventory is left as it was.
  InventoryComponent* inventory = m_Inventory.getLive();
  if (inventory == nullptr)
  {
    GameObject* player = Application::hasInstance() ? Application::getInstance()->getPlayer(0u) : nullptr;
    inventory = player != nullptr ? player->findComponent<InventoryComponent>() : nullptr;
  }
  // An invalid name or a missing inventory gives a null item, and storing that empties the slot
  // instead of keeping its old item.
  Ptr<ItemInstance> item = inventory != nullptr && p_TypeName.valid() ? inventory->getItem(p_TypeName) : Ptr<ItemInstance>();
  const int32_t index = static_cast<int32_t>(p_Index);
  if (p_Drone)
    m_DroneSlots[index].item = WeakPtr<ItemInstance>(item);
  else
    m_Injectables[index].item = WeakPtr<ItemInstance>(item);
}

// The functions ending in 1 work on the drone slots and those ending in 2 on the injectable slots.
// An empty slot and an index out of range both give the blank name.
Name32 NextMainGameState::getQuickSlotItemName1(uint32_t p_Index) const
{
  ItemInstance* item = slotItem(true, p_Index);
  return item != nullptr ? item->getItemTypeName() : Name32::Blank;
}

Name32 NextMainGameState::getQuickSlotItemName2(uint32_t p_Index) const
{
  ItemInstance* item = slotItem(false, p_Index);
  return item != nullptr ? item->getItemTypeName() : Name32::Blank;
}

void NextMainGameState::setQuickSlotItem1(uint32_t p_Index, Name32 p_TypeName) { setSlotItem(true, p_Index, p_TypeName); }
void NextMainGameState::setQuickSlotItem2(uint32_t p_Index, Name32 p_TypeName) { setSlotItem(false, p_Index, p_TypeName); }

// Clears only the tutorial counters; slots, item charges and timers keep their values.
void NextMainGameState::resetNewGameCounters()
{
  for (int32_t& counter : m_TutorialCounters)
    counter = 0;
}
} // namespace Vantrel
