#include "VTMainGameState.h"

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

namespace
{
const Name32 kInteractKeyName(0xF1BFEB82u);
const Name32 kInteractAction("interact");
constexpr uint32_t kInteractVirtualKey = 85u;
constexpr uint32_t kDevicePad = 2u;
constexpr uint32_t kDeviceKeyboardMouse = 1u;

// The virtual keys by name, in the order the key table lists them.
const std::pair<const char*, uint32_t> kVirtualKeys[MainGameState::kVirtualKeyCount] = {
    {"VK_MOVE_FORWARD", 64u},
    {"VK_MOVE_BACKWARD", 65u},
    {"VK_MOVE_LEFT", 66u},
    {"VK_MOVE_RIGHT", 67u},
    {"VK_MOVE_CAM_FORWARD", 72u},
    {"VK_MOVE_CAM_BACKWARD", 73u},
    {"VK_MOVE_CAM_LEFT", 74u},
    {"VK_MOVE_CAM_RIGHT", 75u},
    {"VK_MOVE_CAM_UP", 76u},
    {"VK_MOVE_CAM_DOWN", 77u},
    {"VK_INCREASE_FOVY", 82u},
    {"VK_DECREASE_FOVY", 83u},
    {"VK_LOOK_LEFT", 68u},
    {"VK_LOOK_RIGHT", 69u},
    {"VK_LOOK_UP", 70u},
    {"VK_LOOK_DOWN", 71u},
    {"VK_LOOK_CAM_LEFT", 78u},
    {"VK_LOOK_CAM_RIGHT", 79u},
    {"VK_LOOK_CAM_UP", 80u},
    {"VK_LOOK_CAM_DOWN", 81u},
    {"VK_INTERACT", 85u},
    {"VK_ATTACK_HORIZONTAL", 86u},
    {"VK_ATTACK_VERTICAL", 87u},
    {"VK_ATTACK_BLOCK", 88u},
    {"VK_ACTION_DRONE", 89u},
    {"VK_ACTION_SPECIAL", 91u},
    {"VK_JUMP", 99u},
    {"VK_DODGE", 100u},
    {"VK_TOGGLE_INVENTORY", 101u},
    {"VK_TOGGLE_GUI", 121u},
    {"VK_SPRINT", 92u},
    {"VK_WALK", 93u},
    {"VK_EXIT", 14u},
    {"VK_TOGGLE_FREE_CAMERA", 106u},
    {"VK_SHOW_MENU", 108u},
    {"VK_TOGGLE_TARGET_LOCK", 84u},
    {"VK_CYCLE_CAMERA_DISTANCE", 105u},
    {"VK_TOGGLE_GAME_PAUSED", 107u},
    {"VK_USE_ITEM", 94u},
    {"VK_ATTACK_FINISHER", 90u},
    {"VK_QUICKSAVE", 109u},
    {"VK_QUICKLOAD", 110u},
    {"VK_AUTOSAVE", 111u},
    {"VK_AUTOLOAD", 112u},
    {"VK_SELECT_STANCE", 95u},
    {"VK_CYCLE_STANCE", 96u},
    {"VK_SELECT_OFF_HAND_WEAPON", 97u},
    {"VK_SELECT_SPELL", 98u},
    {"VK_LOCK_NEXT_ENEMY_EAST", 116u},
    {"VK_LOCK_NEXT_ENEMY_WEST", 117u},
    {"VK_LOCK_NEXT_LIMB_EAST", 118u},
    {"VK_LOCK_NEXT_LIMB_WEST", 119u},
    {"VK_SWAP_INJECTABLES", 124u},
    {"VK_SWAP_DRONE_SKILLS", 125u},
    {"VK_SWAP_WEAPONS", 126u},
    {"VK_TOGGLE_CAM_VERT_LOOK_INVERTED", 128u},
    {"VK_TOGGLE_CAM_HORZ_LOOK_INVERTED", 129u},
    {"VK_RESET_HIT_ZONE", 130u},
    {"VK_TOGGLE_SOFT_LOCK", 131u},
    {"VK_TOGGLE_ARMOR_LIGHTS", 134u},
    {"VK_SHIFT_RIGHT_STICK", 136u},
    {"VK_CHARGE_DRONE_SKILL", 127u},
    {"VK_WRITE_MESSAGE", 137u},
    {"VK_PLACE_BANNER", 138u},
    {"VK_TOGGLE_CURSOR_LOCKED", 120u},
    {"VK_INCREASE_GAME_SPEED", 113u},
    {"VK_DECREASE_GAME_SPEED", 114u},
    {"VK_RESET_GAME_SPEED", 115u},
    {"VK_ACTIVATE_FREE_CAM_GAME_STATE", 122u},
    {"VK_PLACE_PLAYER_IN_FRONT_OF_CAM", 123u},
    {"VK_KILL_SWITCH", 132u},
    {"VK_SHOW_PLAYER_POSITION", 133u},
    {"VK_TOGGLE_DEBUG_PANEL", 102u},
    {"VK_PUSH_EDITING_GAMESTATE", 103u},
    {"VK_PUSH_EDITING_GAMESTATE_KEEP_CAMERA_XFORM", 104u},
    {"VK_TOGGLE_ATTACKABLE", 135u},
};

void logState(const char* p_Function, int p_Line, int p_Level, const Tessel::Foundation::String& p_Text)
{
  LogManager::getDefaultLog()->logMessage("plugin/src/VTMainGameState", p_Function, p_Line, p_Level, p_Text);
}

template <uint32_t Index>
bool forwardEvent(void* p_State, EventArgs& p_Args)
{
  MainGameState* state = static_cast<MainGameState*>(p_State);
  return invokeMember(state, MainGameState::getEventConnections()[Index].handler, static_cast<const EventArgs*>(&p_Args));
}

template <uint32_t... Indices>
constexpr std::array<EventHandler::Function, sizeof...(Indices)> makeForwarders(std::integer_sequence<uint32_t, Indices...>)
{
  return {&forwardEvent<Indices>...};
}

const auto kForwarders = makeForwarders(std::make_integer_sequence<uint32_t, MainGameState::kHandlerCount>());
} // namespace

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

EventHandler MainGameState::makeEventHandler(uint32_t p_Index)
{
  return EventHandler(this, p_Index < kHandlerCount ? kForwarders[p_Index] : nullptr);
}

MainGameState::MainGameState(const TaskDesc* p_Desc) : GameState(p_Desc)
{
  for (const auto& [name, code] : kVirtualKeys)
    m_VirtualKeyMap[name] = code;
  // The key-driven state shows the scene's layers 1 and 8.
  m_InheritedSetting = 1u;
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
  hud->updateInteractionDisplay(action != nullptr ? action->getMasterObject() : HUD3D::InteractionRef(), 0.0f, 1.0f, false);
}

namespace
{
const char* const kHintJobNames[MainGameState::kHintJobCount] = {"updateHints", "updateARHints", "updateInteractorHints"};
const Name32 kMarkedByFinderItem(0x8b200dddu);

// Made on first use and kept for the program's life; re-armed every frame.
ThreadPoolJobDelegateBased* hintJob(uint32_t p_Index)
{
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
  if (p_Held.get() == p_Object)
    return p_Held;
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
  return Ptr<GameObject>();
}
} // namespace

void MainGameState::submitHintJobs()
{
  // The jobs see the player and the lock-on as they are now, whatever the frame does to them.
  GameObject* player = m_Player;
  m_HintJobPlayerPosition = player != nullptr ? player->getWorldPosition() : glm::vec3(0.0f);
  m_HintJobLockedTarget = strongReference(getLockedTarget(), m_HintJobLockedTarget);
  ThreadPool* pool = Application::getFastPathSkeletalAnimThreadPool();
  for (uint32_t index = 0u; index < kHintJobCount; ++index)
  {
    ThreadPoolJobDelegateBased* job = hintJob(index);
    job->setArgument(reinterpret_cast<void*>(static_cast<uintptr_t>(index)));
    job->setDelegate([this](void* p_Argument) { runHintJob(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p_Argument))); });
    if (pool->tryEnqueue(job))
      m_HintJobsSubmitted = true;
  }
}

void MainGameState::waitForHintJobs()
{
  if (!m_HintJobsSubmitted)
    return;
  // Waiting for the last job alone would leave the first two to chance.
  ThreadPool* pool = Application::getFastPathSkeletalAnimThreadPool();
  for (uint32_t index = 0u; index < kHintJobCount; ++index)
    pool->wait(hintJob(index));
  m_HintJobsSubmitted = false;
  m_HintJobLockedTarget = nullptr;
}

bool MainGameState::runHintJob(uint32_t p_Index)
{
  if (p_Index >= kHintJobCount)
    return false;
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
  bool markedByFinder = false;
  const InventoryComponent* inventory = m_Player != nullptr ? m_Player->findComponent<InventoryComponent>() : nullptr;
  if (inventory != nullptr)
  {
    const Ptr<ItemInstance> item = inventory->getItem(kMarkedByFinderItem);
    markedByFinder = item.isValid() && (item->getInstanceFlags() & 0x8u) != 0u;
  }
  hud->updateHintMarkers(m_HintJobDeltaTime, m_HintJobPlayerPosition, m_HintJobLockedTarget.get(), markedByFinder);
  return false;
}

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

uint32_t MainGameState::bindingSetIndex(uint32_t p_Preset, uint32_t p_Device)
{
  const uint32_t preset = p_Preset > 3u ? 0u : p_Preset;
  return p_Device == kDevicePad ? preset : 4u + preset;
}

MainGameState::BindingSet& MainGameState::getBindingSet(uint32_t p_Preset, uint32_t p_Device)
{
  return m_BindingSets[bindingSetIndex(p_Preset, p_Device)];
}

void MainGameState::setBindingSet(uint32_t p_Preset, uint32_t p_Device, const BindingSet& p_Set)
{
  BindingSet& target = getBindingSet(p_Preset, p_Device);
  if (&target != &p_Set)
    target = p_Set;
}

void MainGameState::resetCustomBindings(uint32_t p_Device) { setBindingSet(3u, p_Device, getBindingSet(0u, p_Device)); }

bool MainGameState::boundFor(const bool (&p_Pair)[2], uint32_t p_Device)
{
  uint32_t device = p_Device;
  if (device == 0u)
    device = Globals::inputSystem != nullptr ? Globals::inputSystem->getLastInputDeviceType() : 0u;
  if (device == kDeviceKeyboardMouse)
    return p_Pair[1];
  if (device == kDevicePad)
    return p_Pair[0];
  return false;
}

bool MainGameState::isDuckHopOnMoveKeys() const
{
  const uint32_t device = Globals::inputSystem != nullptr ? Globals::inputSystem->getLastInputDeviceType() : 0u;
  return m_DuckHopBoundToMoveKeys || device != kDevicePad;
}

bool MainGameState::isPlayerSprinting() const
{
  if ((m_StateFlags & kStateSprinting) == 0u)
    return false;
  const ActorControllerComponent* actor = m_PlayerActorController.getLive();
  return actor != nullptr && actor->getCurrentMoveSpeed() > 500.0f && m_SprintHoldTime > 1.0f;
}

void MainGameState::setHintBPending(bool p_Pending)
{
  if (m_PlayerCharacterStats.getLive() != nullptr && !m_HintBDone)
    m_HintBPending = p_Pending;
}

bool MainGameState::isPlayerFirstChildActive() const
{
  const GameObject* child = m_Player != nullptr && m_Player->getChildCount() > 0u ? m_Player->getChildByIndex(0u) : nullptr;
  return child != nullptr && child->isActive();
}

void MainGameState::releaseBufferedInteract()
{
  m_CameraEditMode = false;
  m_BufferedKey = KeyEventArgs();
  Next::InputSystem* input = Globals::inputSystem;
  if (input == nullptr || input->getActionValue(kInteractAction) <= 0.5f)
    return;
  KeyEventArgs release;
  release.object = this;
  release.keyName = kInteractKeyName;
  release.keyCode = kInteractVirtualKey;
  release.virtualKey = kInteractVirtualKey;
  onEventKeyReleased(&release);
  input->setActionValue(kInteractAction, 0.0f);
}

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

GameObject* MainGameState::getLockedTarget() const
{
  NodeComponent* node = m_LockedTargetComponent.getLive();
  return node != nullptr ? node->getGameObject() : nullptr;
}

void MainGameState::setLockedTarget(GameObject* p_Target)
{
  m_LockedTargetComponent = p_Target != nullptr ? p_Target->getComponent<NodeComponent>() : WeakPtr<NodeComponent>();
}

} // namespace Vantrel
