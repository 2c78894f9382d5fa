
/*
 * Builds and tears down the key-driven main game state, ties it to engine events and farms out its
 * hint work to a thread pool. The constructor fills the key-name map, sets update as the job
 * functor and connects one handler per entry of the event table; the destructor disconnects the
 * same entries before it drops its cached references. For the hints, submitHintJobs copies the
 * player's position and the lock-on into members that the jobs read, and waitForHintJobs has to
 * run before those members are released or rewritten. The remaining methods answer questions about
 * bindings, input devices, sprinting and the locked target from the state's own fields.
 */
#include "VTKeyMainGameStateInput.h"

#include "TesselCoreApplication.h"
#include "TesselCoreCombat.h"
#include "TesselCoreConversationGameState.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreThreadPool.h"
#include "VTCombatHelper.h"
#include "VTGameplay.h"
#include "VTHUD3D.h"
#include "VTLimbHighlighting.h"

namespace Vantrel
{
using namespace Tessel::Core;
using namespace KeyInput;

namespace
{
// releaseBufferedInteract reads this action's value to learn whether interact is still down, then
// sets it to zero.
const Name32 kInteractAction("interact");

// The virtual keys by name, in the order the key table lists them.
const std::pair<const char*, uint32_t> kVirtualKeys[MainGameState::kVirtualKeyCount] = {
    {"VK_MOVE_FORWARD", kMoveForward},
    {"VK_MOVE_BACKWARD", kMoveBackward},
    {"VK_MOVE_LEFT", kMoveLeft},
    {"VK_MOVE_RIGHT", kMoveRight},
    {"VK_MOVE_CAM_FORWARD", kMoveCamForward},
    {"VK_MOVE_CAM_BACKWARD", kMoveCamBackward},
    {"VK_MOVE_CAM_LEFT", kMoveCamLeft},
    {"VK_MOVE_CAM_RIGHT", kMoveCamRight},
    {"VK_MOVE_CAM_UP", kMoveCamUp},
    {"VK_MOVE_CAM_DOWN", kMoveCamDown},
    {"VK_INCREASE_FOVY", kIncreaseFovY},
    {"VK_DECREASE_FOVY", kDecreaseFovY},
    {"VK_LOOK_LEFT", kLookLeft},
    {"VK_LOOK_RIGHT", kLookRight},
    {"VK_LOOK_UP", kLookUp},
    {"VK_LOOK_DOWN", kLookDown},
    {"VK_LOOK_CAM_LEFT", kLookCamLeft},
    {"VK_LOOK_CAM_RIGHT", kLookCamRight},
    {"VK_LOOK_CAM_UP", kLookCamUp},
    {"VK_LOOK_CAM_DOWN", kLookCamDown},
    {"VK_INTERACT", kInteract},
    {"VK_ATTACK_HORIZONTAL", kAttackHorizontal},
    {"VK_ATTACK_VERTICAL", kAttackVertical},
    {"VK_ATTACK_BLOCK", kAttackBlock},
    {"VK_ACTION_DRONE", kActionDrone},
    {"VK_ACTION_SPECIAL", kActionSpecial},
    {"VK_JUMP", kJump},
    {"VK_DODGE", kDodge},
    {"VK_TOGGLE_INVENTORY", kToggleInventory},
    {"VK_TOGGLE_GUI", kToggleGui},
    {"VK_SPRINT", kSprint},
    {"VK_WALK", kWalk},
    {"VK_EXIT", kExit},
    {"VK_TOGGLE_FREE_CAMERA", kToggleFreeCamera},
    {"VK_SHOW_MENU", kShowMenu},
    {"VK_TOGGLE_TARGET_LOCK", kToggleTargetLock},
    {"VK_CYCLE_CAMERA_DISTANCE", kCycleCameraDistance},
    {"VK_TOGGLE_GAME_PAUSED", kToggleGamePaused},
    {"VK_USE_ITEM", kUseItem},
    {"VK_ATTACK_FINISHER", kAttackFinisher},
    {"VK_QUICKSAVE", kQuickSave},
    {"VK_QUICKLOAD", kQuickLoad},
    {"VK_AUTOSAVE", kAutoSave},
    {"VK_AUTOLOAD", kAutoLoad},
    {"VK_SELECT_STANCE", kSelectStance},
    {"VK_CYCLE_STANCE", kCycleStance},
    {"VK_SELECT_OFF_HAND_WEAPON", kSelectOffHandWeapon},
    {"VK_SELECT_SPELL", kSelectSpell},
    {"VK_LOCK_NEXT_ENEMY_EAST", kLockNextEnemyEast},
    {"VK_LOCK_NEXT_ENEMY_WEST", kLockNextEnemyWest},
    {"VK_LOCK_NEXT_LIMB_EAST", kLockNextLimbEast},
    {"VK_LOCK_NEXT_LIMB_WEST", kLockNextLimbWest},
    {"VK_SWAP_INJECTABLES", kSwapInjectables},
    {"VK_SWAP_DRONE_SKILLS", kSwapDroneSkills},
    {"VK_SWAP_WEAPONS", kSwapWeapons},
    {"VK_TOGGLE_CAM_VERT_LOOK_INVERTED", kToggleCamVertLookInverted},
    {"VK_TOGGLE_CAM_HORZ_LOOK_INVERTED", kToggleCamHorzLookInverted},
    {"VK_RESET_HIT_ZONE", kResetHitZone},
    {"VK_TOGGLE_SOFT_LOCK", kToggleSoftLock},
    {"VK_TOGGLE_ARMOR_LIGHTS", kToggleArmorLights},
    {"VK_SHIFT_RIGHT_STICK", kShiftRightStick},
    {"VK_CHARGE_DRONE_SKILL", kChargeDroneSkill},
    {"VK_WRITE_MESSAGE", kWriteMessage},
    {"VK_PLACE_BANNER", kPlaceBanner},
    {"VK_TOGGLE_CURSOR_LOCKED", kToggleCursorLocked},
    {"VK_INCREASE_GAME_SPEED", kIncreaseGameSpeed},
    {"VK_DECREASE_GAME_SPEED", kDecreaseGameSpeed},
    {"VK_RESET_GAME_SPEED", kResetGameSpeed},
    {"VK_ACTIVATE_FREE_CAM_GAME_STATE", kActivateFreeCamGameState},
    {"VK_PLACE_PLAYER_IN_FRONT_OF_CAM", kPlacePlayerInFrontOfCam},
    {"VK_KILL_SWITCH", kKillSwitch},
    {"VK_SHOW_PLAYER_POSITION", kShowPlayerPosition},
    {"VK_TOGGLE_DEBUG_PANEL", kToggleDebugPanel},
    {"VK_PUSH_EDITING_GAMESTATE", kPushEditingGamestate},
    {"VK_PUSH_EDITING_GAMESTATE_KEEP_CAMERA_XFORM", kPushEditingGamestateKeepCameraXform},
    {"VK_TOGGLE_ATTACKABLE", kToggleAttackable},
};

// The default log must exist by the time a state is constructed, because the constructor already
// writes through here.
void logState(const char* p_Function, int p_Line, int p_Level, const Tessel::Foundation::String& p_Text)
{
  LogManager::getDefaultLog()->logMessage("plugin/src/VTMainGameState", p_Function, p_Line, p_Level, p_Text);
}

// An EventHandler carries a plain function and a state pointer, so the table index is baked into
// the function as a template argument. The member to call is looked up in the event table when the
// event arrives. The cast relies on the handler having been made with a MainGameState pointer, as
// makeEventHandler does.
template <uint32_t Index>
bool forwardEvent(void* p_State, EventArgs& p_Args)
{
  MainGameState* state = static_cast<MainGameState*>(p_State);
  return invokeMember(state, MainGameState::getEventConnections()[Index].handler, static_cast<const EventArgs*>(&p_Args));
}

// Expands the index pack into an array: indices 0, 1, 2 give forwardEvent<0>, forwardEvent<1>,
// forwardEvent<2>, in that order.
template <uint32_t... Indices>
constexpr std::array<EventHandler::Function, sizeof...(Indices)> makeForwarders(std::integer_sequence<uint32_t, Indices...>)
{
  return {&forwardEvent<Indices>...};
}

// Slot i calls the handler of entry i of the event table. The length comes from kHandlerCount, so
// a longer table gets its forwarders without a change here.
const auto kForwarders = makeForwarders(std::make_integer_sequence<uint32_t, MainGameState::kHandlerCount>());
} // namespace

// The table is built on the first call. An entry's position is its identity, since connecting,
// disconnecting and forwarding all use the same index. kHandlerCount must match the number of
// rows: more rows do not compile, while fewer leave default entries at the end that connectEvents
// would still walk over.
const std::array<MainGameState::EventConnection, MainGameState::kHandlerCount>& MainGameState::getEventConnections()
{
  static const std::array<EventConnection, kHandlerCount> s_Connections = {{
      {LevelManager::EventMainLevelAboutToChange, &MainGameState::onMainLevelAboutToChange, "onMainLevelAboutToChange"},
      {LevelManager::EventMainLevelChanged, &MainGameState::onMainLevelChanged, "onMainLevelChanged"},
      {Name32(0x8D4AA74Cu), &MainGameState::onIgnoredEvent, "onIgnoredEvent"},
      {Name32("EventUnlockTarget"), &MainGameState::onCharacterReset, "onCharacterReset"},
      {Name32(0x97BAA630u), &MainGameState::onRefreshLockedTarget, "onRefreshLockedTarget"},
      {Name32(0x8E60CD89u), &MainGameState::onTargetOutOfReach, "onTargetOutOfReach"},
      {Name32(0x726B997Au), &MainGameState::onLockedTargetEvent, "onLockedTargetEvent"},
      {Name32(0xFDE4D0F3u), &MainGameState::onCharacterFocused, "onCharacterFocused"},
      {Name32(0x245AE932u), &MainGameState::onCharacterUnfocused, "onCharacterUnfocused"},
      {ConversationGameState::EventConversationGamestateDeactivated, &MainGameState::onConversationGameStateDeactivated,
       "onConversationGameStateDeactivated"},
      {Name32(0xEB70FC6Bu), &MainGameState::onPendingLockTargetEvent, "onPendingLockTargetEvent"},
      {Name32(0x413A1A85u), &MainGameState::onPlayObjectSequence, "onPlayObjectSequence"},
      {Name32(0x3979E130u), &MainGameState::onPlayerQuestEvent, "onPlayerQuestEvent"},
      {Name32(0x0CD06688u), &MainGameState::onUpperBodyEvent, "onUpperBodyEvent"},
      {Name32(0x342431F9u), &MainGameState::onHighlightLimb, "onHighlightLimb"},
      {Name32(0x3DB28EDCu), &MainGameState::onHighlightLimbAlternate, "onHighlightLimbAlternate"},
      {Name32(0xF1EE2738u), &MainGameState::onRemoveLimbHighlight, "onRemoveLimbHighlight"},
      {Name32(0xB84ACD89u), &MainGameState::onRemoveAllLimbHighlights, "onRemoveAllLimbHighlights"},
      {Name32(0xEB4CC64Au), &MainGameState::onSetFadeInDelay, "onSetFadeInDelay"},
  }};
  return s_Connections;
}

// Connecting and disconnecting both come through here, so the same index yields the same pair of
// state and function both times. An index of kHandlerCount or more gives a handler with no
// function instead of reading past the forwarders.
EventHandler MainGameState::makeEventHandler(uint32_t p_Index)
{
  return EventHandler(this, p_Index < kHandlerCount ? kForwarders[p_Index] : nullptr);
}

// The player stays null after construction; refreshPlayerReferences finds it when the state is
// activated.
MainGameState::MainGameState(const TaskDesc* p_Desc) : GameState(p_Desc)
{
  for (const auto& [name, code] : kVirtualKeys)
    m_VirtualKeyMap[name] = code;
  // The key-driven state shows the scene's layers 1 and 8.
  m_InheritedSetting = 1u;
  // One bit per layer: 9 is 1 + 8, binary 1001.
  m_SceneVisibilityMask = 9u;
  m_InheritedSetting2 = 9u;
  m_Player = nullptr;
  m_PlayerGhost = nullptr;
  setJobFunctor(new JobFunctor<MainGameState>(this, &MainGameState::update));
  connectEvents();
  m_BufferedKey = KeyEventArgs();
  logState("Vantrel::MainGameState::MainGameState", __LINE__, 0, "loading default bindings...");
  logState("Vantrel::MainGameState::MainGameState", __LINE__, 0, "DONE");
}

// The handlers carry a raw pointer to this state, so both groups are disconnected first; otherwise
// an event could reach a state that has already let go of its references. The activation group is
// skipped when it is not connected.
MainGameState::~MainGameState()
{
  disconnectActivationHandlers();
  disconnectEvents();
  m_BlockAnimation = nullptr;
  // Fixed arrays keep their elements in place: release what they hold before the arrays go.
  for (uint32_t i = 0; i < m_ComponentScratch.size(); ++i)
    m_ComponentScratch[i] = WeakPtr<GameObjectComponent>();
  m_ComponentScratch.clear();
  m_LockedTargetNode = nullptr;
  m_FinishingHints.clear();
  for (uint8_t i = 0; i < m_HitZoneEntries.size(); ++i)
    m_HitZoneEntries[i].gearPiece = nullptr;
  m_HitZoneEntries.clear();
  m_Player = nullptr;
  m_PlayerDrone = nullptr;
  m_PlayerGhost = nullptr;
  m_PlayerActorController = nullptr;
  m_PlayerInventory = nullptr;
  m_PlayerCharacterStats = nullptr;
  m_PlayerCombatGear = nullptr;
  m_PlayerAction = nullptr;
  m_PlayerGenericData = nullptr;
  m_PlayerSkeletalAnimation = nullptr;
  m_KeySequenceBindings.clear();
}

void MainGameState::connectEvents()
{
  for (uint32_t i = 0; i < kHandlerCount; ++i)
  {
    // The engine keeps the connection until it is disconnected by name and handler.
    Ptr<Object::Connection> connection =
        Object::Connect(getEventConnections()[i].event, makeEventHandler(i), 0u, false, false, nullptr);
    connection = nullptr;
  }
}

// Nothing is kept from connectEvents: each handler is made again from its index, which works
// because makeEventHandler returns the same pair for it.
void MainGameState::disconnectEvents()
{
  for (uint32_t i = 0; i < kHandlerCount; ++i)
    Object::Disconnect(getEventConnections()[i].event, makeEventHandler(i));
}

void MainGameState::refreshHudMarker()
{
  HUD3D* hud = HUD3D::getInstancePtr();
  if (hud == nullptr)
  {
    logState("Vantrel::MainGameState::refreshHudMarker", __LINE__, 2, "No HUD: the interaction marker stays.");
    return;
  }
  const PlayerActionComponent* action = m_PlayerAction.getLive();
  // An action component that is gone gives the HUD an empty reference, so the display is updated
  // in that case too instead of keeping the last object.
  hud->updateInteractionDisplay(action != nullptr ? action->getMasterObject() : HUD3D::InteractionRef(), 0.0f, 1.0f, false);
}

namespace
{
const char* const kHintJobNames[MainGameState::kHintJobCount] = {"updateHints", "updateARHints", "updateInteractorHints"};
const Name32 kMarkedByFinderItem(0x8b200dddu);

// Made on first use and kept for the program's life; re-armed every frame.
ThreadPoolJobDelegateBased* hintJob(uint32_t p_Index)
{
  // The slots belong to the program and not to one state, so two states must not have hint jobs
  // under way at once. They are filled without a lock; only submitting and waiting call this
  // function, and the jobs themselves do not.
  static std::array<std::unique_ptr<ThreadPoolJobDelegateBased>, MainGameState::kHintJobCount> s_Jobs;
  if (!s_Jobs[p_Index])
    s_Jobs[p_Index] = std::make_unique<ThreadPoolJobDelegateBased>(Name32(kHintJobNames[p_Index]));
  return s_Jobs[p_Index].get();
}
} // namespace

namespace
{
// The strong reference that owns the object: the one held when it is the same, else the
// one of its parent's children or of the main level's objects.
Ptr<GameObject> strongReference(GameObject* p_Object, const Ptr<GameObject>& p_Held)
{
  if (p_Object == nullptr)
    return Ptr<GameObject>();
  // The common case of an unchanged target ends here, without a walk through either list.
  if (p_Held.get() == p_Object)
    return p_Held;
  // Objects are matched by address. The parent's children are searched before the level's own
  // list, and a match in either returns the owner's reference.
  if (const GameObject* parent = p_Object->getParent())
  {
    for (uint32_t i = 0u; i < parent->getChildCount(); ++i)
    {
      const Ptr<GameObject>& child = parent->getChildPtrByIndex(i);
      if (child.get() == p_Object)
        return child;
    }
  }
  if (const Level* level = LevelManager::getInstance()->getMainLevel())
  {
    for (const Ptr<GameObject>& object : level->getObjects())
    {
      if (object.get() == p_Object)
        return object;
    }
  }
  // An object that neither list holds yields an empty reference, so the hint jobs then see no
  // locked target.
  return Ptr<GameObject>();
}
} // namespace

// Call this once the frame's m_HintJobDeltaTime is set, since the jobs read it and it is not
// written here. What is stored below must stay unchanged until waitForHintJobs returns.
void MainGameState::submitHintJobs()
{
  // The jobs see the player and the lock-on as they are now, whatever the frame does to them.
  GameObject* player = m_Player;
  // Without a player the jobs get the origin as the position.
  m_HintJobPlayerPosition = player != nullptr ? player->getWorldPosition() : glm::vec3(0.0f);
  // The strong reference keeps the target alive while the jobs run, even if the level drops it
  // meanwhile. The previous reference is passed in so that an unchanged target needs no search.
  m_HintJobLockedTarget = strongReference(getLockedTarget(), m_HintJobLockedTarget);
  ThreadPool* pool = Application::getFastPathSkeletalAnimThreadPool();
  for (uint32_t index = 0u; index < kHintJobCount; ++index)
  {
    ThreadPoolJobDelegateBased* job = hintJob(index);
    // The index travels as the pointer value itself, so no memory has to outlive this loop: index
    // 2 becomes the address 2 and the delegate turns it back into 2.
    job->setArgument(reinterpret_cast<void*>(static_cast<uintptr_t>(index)));
    job->setDelegate([this](void* p_Argument) { runHintJob(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p_Argument))); });
    // A job the pool refuses is not run here instead; its hints miss this round. One accepted job
    // is enough to make waitForHintJobs wait.
    if (pool->tryEnqueue(job))
      m_HintJobsSubmitted = true;
  }
}

// Returns at once when the pool accepted no job since the last wait, so it can be called without a
// matching submit.
void MainGameState::waitForHintJobs()
{
  if (!m_HintJobsSubmitted)
    return;
  // Waiting for the last job alone would leave the first two to chance.
  ThreadPool* pool = Application::getFastPathSkeletalAnimThreadPool();
  for (uint32_t index = 0u; index < kHintJobCount; ++index)
    pool->wait(hintJob(index));
  m_HintJobsSubmitted = false;
  // Released only after all the waits, because the last job passes the bare pointer of this
  // reference to the HUD.
  m_HintJobLockedTarget = nullptr;
}

// Runs on a pool thread. Indices 0 and 1 go to the scripted gameplay and index 2 to the HUD's
// markers. The result is false on each path, and the delegate that calls this ignores it.
bool MainGameState::runHintJob(uint32_t p_Index)
{
  if (p_Index >= kHintJobCount)
    return false;
  // Each counter is written by the job of its own index, so the three jobs do not compete for one.
  // The range test above has to come first, as the index is used directly.
  ++m_HintJobRuns[p_Index];
  if (p_Index != 2u)
  {
    // The scripted gameplay's two hint updates write only their own shapes and fields.
    if (HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr())
    {
      if (p_Index == 0u)
        gameplay->updateInteractorHints(m_HintJobDeltaTime);
      else
        gameplay->updateARHints(m_HintJobDeltaTime);
    }
    return false;
  }
  HUD3D* hud = HUD3D::getInstancePtr();
  if (hud == nullptr)
    return false;
  // Owning the item is not enough, its 0x8 flag must be set as well. With no player, inventory or
  // item the value stays false and the markers are still updated.
  bool markedByFinder = false;
  const InventoryComponent* inventory = m_Player != nullptr ? m_Player->findComponent<InventoryComponent>() : nullptr;
  if (inventory != nullptr)
  {
    // Held as a strong reference so that the instance outlives the flag test below.
    const Ptr<ItemInstance> item = inventory->getItem(kMarkedByFinderItem);
    markedByFinder = item.isValid() && (item->getInstanceFlags() & 0x8u) != 0u;
  }
  hud->updateHintMarkers(m_HintJobDeltaTime, m_HintJobPlayerPosition, m_HintJobLockedTarget.get(), markedByFinder);
  return false;
}

// Moves a value towards its target like a critically damped spring, without overshooting from
// rest. The caller keeps p_Velocity between calls, and p_SmoothTime must not be zero. For example,
// current 10, target 0, velocity 0, smooth time 1 and 0.5 seconds give omega 2, x 1 and k 0.368;
// change and temp are both 10, so the result is 20 * 0.368 = 7.37 and the velocity becomes -7.37.
float MainGameState::smoothDamp(float p_Current, float p_Target, float& p_Velocity, float p_SmoothTime, float p_Seconds)
{
  const float omega = 2.0f / p_SmoothTime;
  const float x = omega * p_Seconds;
  const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = p_Current - p_Target;
  const float temp = (p_Velocity + omega * change) * p_Seconds;
  p_Velocity = (p_Velocity - omega * temp) * k;
  return p_Target + (change + temp) * k;
}

// Eight sets lie in one row: the pad's four presets at 0 to 3, those of other devices at 4 to 7.
// Presets above 3 fall back to 0, so preset 2 off the pad is set 6, and preset 9 on the pad is set
// 0.
uint32_t MainGameState::bindingSetIndex(uint32_t p_Preset, uint32_t p_Device)
{
  const uint32_t preset = p_Preset > 3u ? 0u : p_Preset;
  return p_Device == kDevicePad ? preset : 4u + preset;
}

// Gives the stored set itself and not a copy, so a write through the reference changes the
// bindings in use.
MainGameState::BindingSet& MainGameState::getBindingSet(uint32_t p_Preset, uint32_t p_Device)
{
  return m_BindingSets[bindingSetIndex(p_Preset, p_Device)];
}

void MainGameState::setBindingSet(uint32_t p_Preset, uint32_t p_Device, const BindingSet& p_Set)
{
  BindingSet& target = getBindingSet(p_Preset, p_Device);
  // A caller may hand back the very reference it got from getBindingSet; copying a set onto itself
  // is skipped.
  if (&target != &p_Set)
    target = p_Set;
}

// Preset 3 is the custom one. It is overwritten with preset 0 of the same device, and the other
// device's custom set stays as it is.
void MainGameState::resetCustomBindings(uint32_t p_Device) { setBindingSet(3u, p_Device, getBindingSet(0u, p_Device)); }

// Element 0 of the pair is for the pad and element 1 for keyboard and mouse. Device 0 means the
// one used last; if that is still unknown, or is neither of the two, the answer is false.
bool MainGameState::boundFor(const bool (&p_Pair)[2], uint32_t p_Device)
{
  uint32_t device = p_Device;
  if (device == 0u)
    device = Globals::inputSystem != nullptr ? Globals::inputSystem->getInputDeviceTypeUsedLast() : 0u;
  if (device == kDeviceKeyboardMouse)
    return p_Pair[1];
  if (device == kDevicePad)
    return p_Pair[0];
  return false;
}

// The setting only matters while the pad was used last; on another device the move keys count as
// bound whatever the setting says.
bool MainGameState::isDuckHopOnMoveKeys() const
{
  const uint32_t device = Globals::inputSystem != nullptr ? Globals::inputSystem->getInputDeviceTypeUsedLast() : 0u;
  return m_DuckHopBoundToMoveKeys || device != kDevicePad;
}

// The sprint flag alone is not enough: the player must also move faster than 500 and have held
// sprint for more than 1.0. A speed of 600 after 0.8 is therefore not yet sprinting, nor is a
// speed of exactly 500.
bool MainGameState::isPlayerSprinting() const
{
  if ((m_StateFlags & kStateSprinting) == 0u)
    return false;
  const ActorControllerComponent* actor = m_PlayerActorController.getLive();
  return actor != nullptr && actor->getCurrentMoveSpeed() > 500.0f && m_SprintHoldTime > 1.0f;
}

// Once m_HintBDone is set, or while the player's stats are gone, the request is dropped and the
// old value stays.
void MainGameState::setHintBPending(bool p_Pending)
{
  if (m_PlayerCharacterStats.getLive() != nullptr && !m_HintBDone)
    m_HintBPending = p_Pending;
}

bool MainGameState::isPlayerFirstChildActive() const
{
  // The child count is tested before index 0 is read; a missing player or a player without
  // children counts as inactive.
  const GameObject* child = m_Player != nullptr && m_Player->getChildCount() > 0u ? m_Player->getChildByIndex(0u) : nullptr;
  return child != nullptr && child->isActive();
}

// Camera edit mode and the buffered key are cleared in any case. The interact key is released only
// if its action still reads above 0.5, so a key that is already up gets no second release.
void MainGameState::releaseBufferedInteract()
{
  m_CameraEditMode = false;
  m_BufferedKey = KeyEventArgs();
  Next::InputSystem* input = Globals::inputSystem;
  if (input == nullptr || input->getActionValue(kInteractAction) <= 0.5f)
    return;
  releaseHeldKey(kInteract);
  input->setActionValue(kInteractAction, 0.0f);
}

// Auto-repeats are refused first, so a held key starts its sequence once. True means that a bound
// sequence was handed to the manager; an unbound key gives false.
bool MainGameState::playKeySequence(const KeyEventArgs& p_Key)
{
  if (p_Key.repeat)
    return false;
  const auto found = m_KeySequenceBindings.find(p_Key.keyCode);
  if (found == m_KeySequenceBindings.end())
    return false;
  TimedActionSequenceManager::getInstance()->playActionSequence(found->second, nullptr, 0u);
  return true;
}

// The lock is a weak reference to the target's node, so a target that has been destroyed reads as
// null here without any clean-up.
GameObject* MainGameState::getLockedTarget() const
{
  NodeComponent* node = m_LockedTargetComponent.getLive();
  return node != nullptr ? node->getGameObject() : nullptr;
}

// Null clears the lock. Only the node component is remembered, so an object without a live one
// reads back as no target.
void MainGameState::setLockedTarget(GameObject* p_Target)
{
  m_LockedTargetComponent = p_Target != nullptr ? p_Target->getComponent<NodeComponent>() : WeakPtr<NodeComponent>();
}

} // namespace Vantrel
