#include "VTNextMainGameState.h"
#include "VTKeypad.h"
#include "VTLimbHighlighting.h"

#include "TesselCoreApplication.h"
#include "TesselCoreCombat.h"
#include "TesselCoreComponents.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreItem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreTimer.h"
#include "VTCombatHelper.h"
#include "VTGameplay.h"
#include "VTHUD3D.h"

namespace Vantrel
{

namespace
{
// The lock marker over the locked target: the bracket spans the target's bar height and the
// frame sits half way up.
void placeLockMarker(const Tessel::Core::GameObject* p_Target)
{
  UIEnemyMarker* marker = UIEnemyMarker::getInstancePtr();
  if (marker == nullptr || p_Target == nullptr)
    return;
  const Tessel::Core::CharacterStatsComponent* stats = p_Target->findComponent<Tessel::Core::CharacterStatsComponent>();
  const Tessel::Core::CharacterStatsBlueprint* blueprint = stats != nullptr ? stats->getCharacterStatsBlueprint() : nullptr;
  const float height = blueprint != nullptr ? blueprint->getHealthBarHeight() : 220.0f;
  const glm::vec3 bottom = p_Target->getWorldPosition();
  const glm::vec3 top = bottom + glm::vec3(0.0f, height, 0.0f);
  marker->updateHitZoneMarker(true, (top + bottom) * 0.5f, false, top, bottom, false, glm::vec3(0.0f));
}
} // namespace
using namespace Tessel::Core;

namespace
{
const Name32 kGameClock(0x22E2545Bu);
const Name32 kHudShape(0xE456D3EAu);
const Name32 kQuickSlotShapes[2] = {Name32(0xF359DFECu), Name32(0x754E1F67u)};
const Name32 kEventMasterInteractorSet(0x5A91A50Cu);

void logState(const char* p_Function, int p_Line, int p_Level, const Tessel::Foundation::String& p_Text)
{
  LogManager::getDefaultLog()->logMessage("plugin/src/VTNextMainGameState", p_Function, p_Line, p_Level, p_Text);
}
} // namespace

ActionSkillRequest::ActionSkillRequest(Name32 p_Action, uint32_t p_InputFlags, uint32_t p_AttackKind)
    : m_ActionName(p_Action),
      m_InputFlag0(static_cast<uint8_t>(p_InputFlags & 1u)),
      m_InputFlag1(static_cast<uint8_t>((p_InputFlags >> 1u) & 1u)),
      m_AttackKind(p_AttackKind),
      m_PerfectWindowAllowed(m_InputFlag0 == 0u ? 1u : 0u)
{
}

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
  NextMainGameState* state = static_cast<NextMainGameState*>(p_State);
  ++state->m_EventHandlerCalls[Index];
  return invokeMember(state, NextMainGameState::getEventConnections()[Index].handler,
                      static_cast<const EventArgs*>(&p_Args));
}

template <uint32_t... Indices>
constexpr std::array<EventHandler::Function, sizeof...(Indices)> makeForwarders(std::integer_sequence<uint32_t, Indices...>)
{
  return {&forwardEvent<Indices>...};
}

const auto kForwarders = makeForwarders(std::make_integer_sequence<uint32_t, NextMainGameState::kEventConnectionCount>());

bool forwardMasterInteractorSet(void* p_State, EventArgs& p_Args)
{
  return static_cast<NextMainGameState*>(p_State)->_onMasterInteractorSet(&p_Args);
}
} // namespace

EventHandler NextMainGameState::makeEventHandler(uint32_t p_Index)
{
  return EventHandler(this, p_Index < kEventConnectionCount ? kForwarders[p_Index] : nullptr);
}

NextMainGameState::NextMainGameState(const TaskDesc* p_Desc) : GameState(p_Desc)
{
  m_QuickSlotShapes[0].targetTilt[1] = 0.5f;
  m_QuickSlotShapes[1].targetTilt[1] = -0.5f;
  m_TargetLimbMemory.max_load_factor(1.0f);
  m_TargetLimbMemory.rehash(8u);
  for (int32_t i = 0; i < kSlotEntryCount; ++i)
  {
    m_Injectables.push_back(InjectableData());
    m_DroneSlots.push_back(PlayerDroneSlotData());
  }
  connectEventHandlers();
  // A null functor (failed allocation) leaves the state without a job; activation refuses it.
  setJobFunctor(new JobFunctor<NextMainGameState>(this, &NextMainGameState::update));
}

NextMainGameState::~NextMainGameState()
{
  disconnectEventHandlers();
  if (m_MasterInteractorConnected)
  {
    if (PlayerActionComponent* action = m_PlayerAction.getLive())
      action->disconnect(kEventMasterInteractorSet, EventHandler(this, &forwardMasterInteractorSet));
  }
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
  for (uint32_t i = 0; i < kEventConnectionCount; ++i)
    Object::Disconnect(getEventConnections()[i].event, makeEventHandler(i));
}

void NextMainGameState::onActivate()
{
  if (getJobFunctor() == nullptr)
  {
    logState("Vantrel::NextMainGameState::onActivate", __LINE__, 3,
             "No update job: the state cannot run and refuses activation.");
    setActive(false);
    return;
  }
  m_GameClock = ClockManager::getInstance()->getClock(kGameClock);
  TutorialHints::setTutorialSheetActive(true);
  m_PendingItemType = nullptr;
  m_ModuleRequestFlag = false;
  m_GameModeFlag = false;
  m_HudShapeId = ObjectID(kHudShape);
  m_QuickSlotShapes[0].shapeId = ObjectID(kQuickSlotShapes[0]);
  m_QuickSlotShapes[1].shapeId = ObjectID(kQuickSlotShapes[1]);
  m_InputBlockTimer = 0.15f;
  m_FrameCountdown = 10;
  m_QuickSlotValue = 1.0f;
  m_ValueB = 0.0f;
  m_CameraFlagA = false;
  if (!refreshPlayerCache())
    logState("Vantrel::NextMainGameState::onActivate", __LINE__, 2, "Could not cache player/camera data.");
  refreshCameraCache();
  if (PlayerActionComponent* action = m_PlayerAction.getLive(); action != nullptr && !m_MasterInteractorConnected)
  {
    action->connect(kEventMasterInteractorSet, EventHandler(this, &forwardMasterInteractorSet));
    m_MasterInteractorConnected = true;
  }
  readInputTweakables();
  applyCameraRequests(true);
  enableInfluenceNodeBits();
  rebuildWeaponSwapList();
  updateGearLevels();
  updateHelmetVisibility(false);
  if (HUD3D* hud = HUD3D::getInstancePtr())
  {
    hud->onGameStateActivated(&m_Injectables, &m_DroneSlots, areHudSlotsHidden());
    hud->applyHudLayout();
  }
}

bool NextMainGameState::areHudSlotsHidden() const
{
  // The levels with their own rules always show the slots.
  if (HardCodedGameplay::isSpecialRulesLevel(LevelManager::getInstance()->getMainLevelName()))
    return false;
  const GenericDataComponent* data = genericData();
  const int32_t* flag = data != nullptr ? const_cast<GenericDataComponent*>(data)->getVariableSlot(Name32(0x383CFE2Au)) : nullptr;
  return flag != nullptr && *flag != 0;
}

void NextMainGameState::onDeactivate()
{
  if (m_MasterInteractorConnected)
  {
    if (PlayerActionComponent* action = m_PlayerAction.getLive())
      action->disconnect(kEventMasterInteractorSet, EventHandler(this, &forwardMasterInteractorSet));
    m_MasterInteractorConnected = false;
  }
  if (m_AlternateStance)
    leaveBlockStance(0.2f);
  closeQuickSlotSelection0();
  closeQuickSlotSelection1();
  closeItemPickupPreview();
  updateHelmetVisibility(false);
  if (HUD3D* hud = HUD3D::getInstancePtr())
    hud->resetOnGameStateDeactivated();
  LimbHighlighting::clearAll();
  TutorialHints::setTutorialSheetActive(false);
  if (Keypad::isKeypadOpen())
    Keypad::closeKeypad(false, false);
}

bool NextMainGameState::refreshPlayerCache()
{
  Application* application = Application::getInstancePtr();
  m_PlayerObject = application != nullptr ? application->getPlayer(0u) : nullptr;
  GameObject* player = m_PlayerObject;
  if (player == nullptr)
  {
    m_ActorController = nullptr;
    m_Inventory = nullptr;
    m_CharacterStats = nullptr;
    m_CharacterController = nullptr;
    m_CombatGear = nullptr;
    m_PlayerAction = nullptr;
    m_GenericData = nullptr;
    m_SkeletalAnimation = nullptr;
    return false;
  }
  m_ActorController = player->getComponent<ActorControllerComponent>();
  m_Inventory = player->getComponent<InventoryComponent>();
  m_CharacterStats = player->getComponent<CharacterStatsComponent>();
  m_CharacterController = player->getComponent<CharacterControllerComponent>();
  m_CombatGear = player->getComponent<CombatGearComponent>();
  m_PlayerAction = player->getComponent<PlayerActionComponent>();
  m_GenericData = player->getComponent<GenericDataComponent>();
  m_SkeletalAnimation = player->getComponent<SkeletalAnimationComponent>();
  m_AnalogControl = Next::InputSystem::ms_GestureSensitivity.x > 1e-6f ||
                    (Globals::inputSystem != nullptr && Globals::inputSystem->getLastInputDeviceType() == 2u);
  return true;
}

void NextMainGameState::refreshCameraCache()
{
  Level* level = LevelManager::getInstance()->getMainLevel();
  m_CameraObject = level != nullptr ? level->getByName(Name32("GameplayCamera")) : nullptr;
  m_CameraFocusObject = level != nullptr ? level->getByName(Name32("GameplayCameraFocus")) : nullptr;
  if (m_CameraObject != nullptr)
  {
    m_Camera = m_CameraObject->getComponent<CameraComponent>();
    m_CameraController = m_CameraObject->getComponent<CameraControllerComponent>();
    m_CameraInfluence = m_CameraObject->getComponent<InfluenceNodeControllerComponent>();
  }
}

void NextMainGameState::readInputTweakables()
{
  Next::InputSystem* input = Globals::inputSystem;
  m_TurnSmoothMaxStick = input != nullptr ? input->getTweakable(Name32("TurnSmoothMaxStick"), 0.1f) : 0.1f;
  if (m_TurnSmoothMaxStick < 0.1f && (input == nullptr || input->getLastInputDeviceType() != 2u))
    m_TurnSmoothMaxStick *= 1.75f;
  m_TurnSmoothZeroStick = input != nullptr ? input->getTweakable(Name32("TurnSmoothZeroStick"), 0.225f) : 0.225f;
  m_InputTweakFlag = input != nullptr && input->getTweakable(Name32("InputTweakFlag"), 0.0f) != 0.0f;
  m_InputTweakValue = input != nullptr ? input->getTweakable(Name32("InputTweakValue"), 0.35f) : 0.35f;
  m_TurnSmooth = m_TurnSmoothZeroStick;
}

unsigned int NextMainGameState::update(float p_Seconds, JobData* p_Data)
{
  m_FrameTime = p_Seconds;
  m_AnalogControl = Next::InputSystem::ms_GestureSensitivity.x > 1e-6f ||
                    (Globals::inputSystem != nullptr && Globals::inputSystem->getLastInputDeviceType() == 2u);
  if (m_InputBlockTimer > 0.0f)
    m_InputBlockTimer = std::max(0.0f, m_InputBlockTimer - p_Seconds);
  m_TimeSinceBlockedHit += p_Seconds;
  timeSinceParry() += p_Seconds;
  if (m_BlockCooldown > 0.0f)
  {
    m_BlockCooldown -= p_Seconds;
    if (m_BlockCooldown <= 0.0f)
      m_BlockCooldownShortened = false;
  }
  if (m_FinisherStopwatch > 0.0f)
    m_FinisherStopwatch += p_Seconds;
  updateCombatStanceTimer(p_Seconds);
  updateAutoLock(p_Seconds);
  updateKeypadInputMode();
  updatePlayerMessageInputMode();
  applyCameraRequests(false);
  updateCameraAutoReturn(p_Seconds);
  updateHealingReminders(p_Seconds);
  updateRecoveryCooldown(p_Seconds);
  checkDiveAttackLanding();
  updateBlockStance();
  updateHitImmunity(p_Seconds);
  updateSprintStamina(p_Seconds);
  updateActionFlagsTimer(p_Seconds);
  processPendingKills();
  raiseCombatXPGainModifier();
  updateHuntedState(p_Seconds);
  updateInteractionInputState();
  updateDelayedHudFlag(p_Seconds);
  updateQuickSlotWheel(0, p_Seconds);
  updateQuickSlotWheel(1, p_Seconds);
  updateInjectableSlotHud(p_Seconds);
  CombatHelper::updateDelayedPlayerReaction(p_Seconds);
  if (HUD3D* hud = HUD3D::getInstancePtr())
  {
    hud->updateHud(hasLockedTarget(), &m_Injectables, &m_DroneSlots, areHudSlotsHidden(), p_Seconds);
    const Application* application = Application::getInstancePtr();
    const GameObject* player = application != nullptr ? application->getPlayer(0u) : nullptr;
    hud->updateHintMarkers(p_Seconds, player != nullptr ? player->getWorldPosition() : glm::vec3(0.0f), getLockedTarget(),
                           false);
  }
  TutorialHints::updateTutorialHints(p_Seconds);
  LimbHighlighting::update(p_Seconds);
  Keypad::updateKeypad(p_Seconds);
  placeLockMarker(getLockedTarget());
  if (UI3DHealthBar* bar = UI3DHealthBar::getInstancePtr())
    bar->update(p_Seconds, !(UI3DHealthBar::ms_ShowHealthDetails || UI3DHealthBar::ms_ShowSuperArmour ||
                             UI3DHealthBar::ms_ShowLevel));
  return 0u;
}

void NextMainGameState::updateAutoLock(float p_Seconds)
{
  if (!(m_AutoLockDelay > 0.0f) || isFinisherSequencePlaying())
    return;
  m_AutoLockDelay -= p_Seconds;
  if (m_AutoLockDelay > 0.0f || hasLockedTarget())
    return;
  const float narrow = 1.1780972f;
  const float wide = 6.2831855f;
  if (acquireTarget(m_AutoLockRange, &narrow, 0) == nullptr)
    acquireTarget(500.0f, &wide, 1);
}

void NextMainGameState::onWindowSizeChanged(const Rect2D& p_Rect)
{
  closeItemPickupPreview();
  if (HUD3D* hud = HUD3D::getInstancePtr())
    hud->applyHudLayout();
}

void NextMainGameState::onInputBindingsFileChanged(const Tessel::Foundation::String& p_BindingsName) {}

// The dispatcher, the pushed-input and the device-change handlers belong to the state's
// entry-point half; the actions reach the operations of this half from there.
bool NextMainGameState::onInputAction(Name32 p_Action, uint32_t p_Flags, float p_Value)
{
  m_ActionName = p_Action;
  // While the keypad is open its input actions drive it.
  if (Keypad::handleInputAction(p_Action))
    return true;
  // The lock toggle releases a locked target, else locks the best one in view, else the best
  // one close by in any direction; the intro level keeps its scripted lock.
  if (p_Action == Name32("toggle_target_lock"))
  {
    if (LevelManager::getInstance()->getMainLevelName() == Name32("intro_plane"))
      return true;
    if (hasLockedTarget())
    {
      unlockTarget(false);
      return true;
    }
    if (m_ActorController.getLive() == nullptr)
      return false;
    const float narrow = 1.1780972f;
    const float wide = 6.2831855f;
    if (acquireTarget(3000.0f, &narrow, 0) == nullptr)
      acquireTarget(500.0f, &wide, 1);
    return true;
  }
  return false;
}

bool NextMainGameState::onInputPushed(Name32 p_Action, float p_Value)
{
  return false;
}

bool NextMainGameState::onInputDeviceChanged(uint32_t p_DeviceType)
{
  m_InputDeviceValue = static_cast<int32_t>(p_DeviceType);
  return false;
}

// The drone and equipment handlers belong to the quick-slot code; until it lands they leave
// every event to the other handlers.
bool NextMainGameState::onDroneAttachedToPlayer(const EventArgs*) { return false; }
bool NextMainGameState::onDroneDetachedFromPlayer(const EventArgs*) { return false; }
bool NextMainGameState::onEquipItemEvent(const EventArgs*) { return false; }
bool NextMainGameState::onUnequipItemEvent(const EventArgs*) { return false; }

GameObject* NextMainGameState::getLockedTarget() const
{
  NodeComponent* node = m_LockedTarget.getLive();
  return node != nullptr ? node->getGameObject() : nullptr;
}

const Name32 NextMainGameState::kSelectionWheelActions[2] = {Name32("selection_wheel_drone"),
                                                             Name32("selection_wheel_injectable")};

void NextMainGameState::setSelectionWheelTimeout(float p_Seconds)
{
  if (!isActive() || Globals::inputSystem == nullptr)
    return;
  for (const Name32& action : kSelectionWheelActions)
    Globals::inputSystem->setUserInputActionEventBindingTimeout(action, p_Seconds);
}

ItemInstance* NextMainGameState::slotItem(bool p_Drone, uint32_t p_Index) const
{
  if (p_Index >= static_cast<uint32_t>(kSlotEntryCount))
    return nullptr;
  const int32_t index = static_cast<int32_t>(p_Index);
  return p_Drone ? m_DroneSlots[index].item.getLive() : m_Injectables[index].item.getLive();
}

void NextMainGameState::setSlotItem(bool p_Drone, uint32_t p_Index, Name32 p_TypeName)
{
  if (p_Index >= static_cast<uint32_t>(kSlotEntryCount))
    return;
  InventoryComponent* inventory = m_Inventory.getLive();
  if (inventory == nullptr)
  {
    GameObject* player = Application::hasInstance() ? Application::getInstance()->getPlayer(0u) : nullptr;
    inventory = player != nullptr ? player->findComponent<InventoryComponent>() : nullptr;
  }
  Ptr<ItemInstance> item = inventory != nullptr && p_TypeName.valid() ? inventory->getItem(p_TypeName) : Ptr<ItemInstance>();
  const int32_t index = static_cast<int32_t>(p_Index);
  if (p_Drone)
    m_DroneSlots[index].item = WeakPtr<ItemInstance>(item);
  else
    m_Injectables[index].item = WeakPtr<ItemInstance>(item);
}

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

void NextMainGameState::resetNewGameCounters()
{
  for (int32_t& counter : m_TutorialCounters)
    counter = 0;
}
} // namespace Vantrel
