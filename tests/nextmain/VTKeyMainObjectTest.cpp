// The key-driven state object: its starting values, the virtual-key table, the nineteen
// global event connections made at construction and gone with the object, the binding-set
// and bound-key accessors and the small operations other subsystems call.

#include "VTActionStateWorld.h"
#include "VTMainGameState.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using namespace ActionStateTest;
using Vantrel::MainGameState;

// Builds the handler of each table entry anew and asks how many global connections match it. That
// works because a handler made twice for the same index and state compares equal. The sum equals
// the table size when each entry is connected once.
uint32_t connectedCount(MainGameState& p_State)
{
  uint32_t connected = 0u;
  const auto& table = MainGameState::getEventConnections();
  for (uint32_t i = 0; i < table.size(); ++i)
    connected += Object::getGlobalConnectionCount(table[i].event, p_State.makeEventHandler(i));
  return connected;
}

// Reads the state right after the world is built, before the test changes anything. Integers and
// flags are cast to float so that one table can hold them all; values this small convert exactly.
TEST(KeyMainObject, StartsWithTheValuesOfItsMemberTable)
{
  World world;
  const MainGameState& s = *MainGameState::getInstance();
  struct Case
  {
    // Printed when a row fails, because the loop's own expression would not tell which member was
    // wrong.
    const char* member;
    float actual;
    float expected;
  } cases[] = {
      {"m_FinisherHealthThreshold", s.m_FinisherHealthThreshold, 0.25f},
      {"the first inherited setting", static_cast<float>(s.m_InheritedSetting), 1.0f},
      {"the scene visibility mask", static_cast<float>(s.m_SceneVisibilityMask), 9.0f},
      {"the third inherited setting", static_cast<float>(s.m_InheritedSetting2), 9.0f},
      {"m_ItemUseCooldown", s.m_ItemUseCooldown, -1.0f},
      {"m_EvadeChargeTime", s.m_EvadeChargeTime, 1.5f},
      {"m_AttackAnimFilterDelay", s.m_AttackAnimFilterDelay, -1.0f},
      {"m_LimbAimDelay", s.m_LimbAimDelay, -1.0f},
      {"m_InfluenceResetTimer", s.m_InfluenceResetTimer, -1.0f},
      {"m_MoveSpeedFactor", s.m_MoveSpeedFactor, 1.0f},
      {"m_AutoTargetTimer", s.m_AutoTargetTimer, -1.0f},
      {"m_TimeSinceHorizontalAttack", s.m_TimeSinceHorizontalAttack, 10.0f},
      {"m_TimeSinceVerticalAttack", s.m_TimeSinceVerticalAttack, 10.0f},
      {"m_DroneCooldown", s.m_DroneCooldown, -1.0f},
      {"m_DroneCommandHoldTime", s.m_DroneCommandHoldTime, -1.0f},
      {"m_ControllerCheckTimer", s.m_ControllerCheckTimer, 2.0f},
      {"m_MoveSpeed", s.m_MoveSpeed, 500.0f},
      {"m_SprintSpeed", s.m_SprintSpeed, 800.0f},
      {"m_LookSensitivity", s.m_LookSensitivity, 3.0f},
      {"first quick-slot hold", s.m_QuickSlotHoldTime[0], -1.0f},
      {"second quick-slot hold", s.m_QuickSlotHoldTime[1], -1.0f},
      {"m_HitZoneRefreshFrames", static_cast<float>(s.m_HitZoneRefreshFrames), -1.0f},
      {"m_LastHitZone", static_cast<float>(s.m_LastHitZone), -1.0f},
      {"m_EvadeChargesLeft", static_cast<float>(s.m_EvadeChargesLeft), 3.0f},
      {"m_FinisherEnergyCost", static_cast<float>(s.m_FinisherEnergyCost), 20.0f},
      {"m_DroneIndicatorState", static_cast<float>(s.m_DroneIndicatorState), 2.0f},
      {"m_DroneTargetBone", static_cast<float>(s.m_DroneTargetBone), -1.0f},
      {"first target gear flag", static_cast<float>(s.m_TargetGearFlags[0]), -1.0f},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(c.actual, c.expected) << c.member;
  EXPECT_TRUE(s.m_LimbNamesEnabled && s.m_LimbHitlightsEnabled && s.m_LimbHighlightingEnabled && s.m_LimbTargetingUiEnabled);
  EXPECT_TRUE(s.m_RefreshRequested);
  EXPECT_TRUE(s.m_CameraBobbingEnabled);
  EXPECT_FALSE(s.m_DuckHopBoundToMoveKeys);
  EXPECT_EQ(s.m_OverlaySheetId.getName(), Name32(0x36E9122Au));
  EXPECT_EQ(s.m_PhotoModeSheetId.getName(), Name32("sheet_photo_mode"));
  EXPECT_EQ(s.m_DeathScreenSheetId.getName(), Name32("sheet_death_screen"));
  EXPECT_EQ(s.m_HunterConsumables[0], Name32("hero_consumable_hunter_cloak"));
  EXPECT_EQ(s.m_HunterConsumables[1], Name32("hero_consumable_hunter_trap"));
  // The scratch list and the buffered key start empty. A keyCharacter of 0 stands for no buffered
  // key, the same value releaseBufferedInteract puts back.
  EXPECT_EQ(s.m_ComponentScratch.size(), 0u);
  EXPECT_EQ(s.m_BufferedKey.keyCharacter, 0u);
  EXPECT_TRUE(MainGameState::getInstance()->hasUpdateJob());
}

TEST(KeyMainObject, VirtualKeyTableHasSeventySixDistinctCodes)
{
  World world;
  const std::map<std::string, uint32_t>& keys = *MainGameState::getInstance()->getVirtualKeyMap();
  // An assertion rather than an expectation, as the comparisons below mean little if the table has
  // the wrong size.
  ASSERT_EQ(keys.size(), MainGameState::kVirtualKeyCount);
  // A set keeps one copy of equal codes, so two names sharing a code would leave it one short of
  // the map. Equal sizes prove that no code is used twice.
  std::set<uint32_t> codes;
  for (const auto& [name, code] : keys)
    codes.insert(code);
  EXPECT_EQ(codes.size(), keys.size());
  EXPECT_EQ(keys.at("VK_INTERACT"), 85u);
  EXPECT_EQ(keys.at("VK_EXIT"), 14u);
  EXPECT_EQ(keys.at("VK_TOGGLE_ATTACKABLE"), 135u);
}

TEST(KeyMainObject, ConnectsNineteenHandlersAndLeavesNoneAfterDestruction)
{
  // Without the application's states: this test owns the one instance.
  auto state = std::make_unique<MainGameState>(nullptr);
  EXPECT_EQ(connectedCount(*state), MainGameState::kHandlerCount);
  // The handlers are collected while the state is alive, since makeEventHandler is one of its
  // members. Afterwards they serve purely as search keys for connections left behind and are not
  // called.
  std::vector<EventHandler> handlers;
  for (uint32_t i = 0; i < MainGameState::kHandlerCount; ++i)
    handlers.push_back(state->makeEventHandler(i));
  state.reset();
  // The destructor must also clear the instance pointer, or getInstance would go on handing out a
  // deleted state.
  EXPECT_FALSE(MainGameState::hasInstance());
  uint32_t left = 0u;
  for (uint32_t i = 0; i < MainGameState::kHandlerCount; ++i)
    left += Object::getGlobalConnectionCount(MainGameState::getEventConnections()[i].event, handlers[i]);
  EXPECT_EQ(left, 0u);
}

TEST(KeyMainObject, FadeInDelayEventStoresItsFloatAndLeavesTheEventToOthers)
{
  World world;
  MainGameState* state = MainGameState::getInstance();
  // An unrelated object fires the event, so the state can be reached through its global connection
  // alone and not as the sender.
  Object sender;
  const bool consumed = sender.fireEvent(
      Name32(0xEB4CC64Au), new AnyEventArgs(&sender, Tessel::Foundation::NonRTTIAny(1.25f, Name32::Blank)));
  // The handler stores the value but reports the event as not consumed, so that other listeners
  // still get it.
  EXPECT_FALSE(consumed);
  EXPECT_FLOAT_EQ(state->m_FadeInDelay, 1.25f);
  // A payload of another type leaves the delay as it is.
  sender.fireEvent(Name32(0xEB4CC64Au), new IntEventArgs(&sender, 7));
  // A handler that converted the int payload would have stored 7 here.
  EXPECT_FLOAT_EQ(state->m_FadeInDelay, 1.25f);
}

// The eight slots hold four presets for the pad, device 2, followed by four for the keyboard. A
// preset above 3 falls back to 0, and the keyboard adds 4: preset 2 on device 1 gives 2 + 4 = 6,
// and preset 5 gives 0 + 4 = 4. Device 0 is treated like the keyboard, so preset 1 gives slot 5.
TEST(KeyMainObject, BindingSetsByPresetAndDevice)
{
  World world;
  MainGameState* state = MainGameState::getInstance();
  struct Case
  {
    uint32_t preset;
    uint32_t device;
    uint32_t slot;
  } cases[] = {{0u, 2u, 0u}, {3u, 2u, 3u}, {4u, 2u, 0u}, {9u, 2u, 0u}, {0u, 1u, 4u}, {2u, 1u, 6u}, {5u, 1u, 4u}, {1u, 0u, 5u}};
  // Addresses are compared, not contents, because different slots may hold equal sets.
  for (const Case& c : cases)
    EXPECT_EQ(&state->getBindingSet(c.preset, c.device), &state->m_BindingSets[c.slot]) << c.preset << "/" << c.device;

  MainGameState::BindingSet pad;
  pad["KC_X360_PAD_A"] = "VK_JUMP";
  // Writing follows the same fallback as reading: preset 7 is out of range, so the set lands in
  // slot 0.
  state->setBindingSet(7u, 2u, pad);
  EXPECT_EQ(state->m_BindingSets[0].at("KC_X360_PAD_A"), "VK_JUMP");
  // getBindingSet returns a reference to the stored set, so here the setter is handed its own
  // target. A setter that cleared the slot before copying would lose the entry.
  state->setBindingSet(0u, 2u, state->getBindingSet(0u, 2u));
  EXPECT_EQ(state->m_BindingSets[0].size(), 1u);
  // For device 2 the custom preset is slot 3, which takes over the contents of slot 0. Slot 7, the
  // custom preset of the keyboard, has to stay untouched.
  state->resetCustomBindings(2u);
  EXPECT_EQ(state->m_BindingSets[3].at("KC_X360_PAD_A"), "VK_JUMP");
  EXPECT_TRUE(state->m_BindingSets[7].empty());
}

// Device 0 asks for whichever device was used last, while 1 and 2 name the keyboard and the pad
// regardless of that. Device 3 gives false even though the pad is current and has the dodge bound.
TEST(KeyMainObject, BoundKeysByDevice)
{
  World world;
  MainGameState* state = MainGameState::getInstance();
  state->m_DodgeBound[0] = true;  // pad
  state->m_DodgeBound[1] = false; // keyboard and mouse
  struct Case
  {
    uint32_t current;
    uint32_t device;
    bool bound;
  } cases[] = {{2u, 0u, true}, {1u, 0u, false}, {1u, 2u, true}, {2u, 1u, false}, {2u, 3u, false}};
  for (const Case& c : cases)
  {
    world.input->setInputDeviceTypeUsedLast(c.current);
    EXPECT_EQ(state->isDodgeBound(c.device), c.bound) << c.current << "/" << c.device;
  }
  world.input->setInputDeviceTypeUsedLast(2u);
  // On the pad the answer follows the flag. On the keyboard it is true even with the flag off, as
  // the last check shows.
  EXPECT_FALSE(state->isDuckHopOnMoveKeys());
  state->m_DuckHopBoundToMoveKeys = true;
  EXPECT_TRUE(state->isDuckHopOnMoveKeys());
  state->m_DuckHopBoundToMoveKeys = false;
  world.input->setInputDeviceTypeUsedLast(1u);
  EXPECT_TRUE(state->isDuckHopOnMoveKeys());
}

TEST(KeyMainObject, SprintNeedsTheSprintBitWhateverTheSpeed)
{
  World world;
  MainGameState* state = MainGameState::getInstance();
  state->m_PlayerActorController = world.player->getComponent<ActorControllerComponent>();
  ActorControllerComponent* actor = state->m_PlayerActorController.getLive();
  ASSERT_NE(actor, nullptr);
  // 900 is above the sprint speed of 800, so the first refusal can come from the missing sprint
  // bit alone.
  actor->m_CurrentMoveSpeed = 900.0f;
  state->m_SprintHoldTime = 2.0f;
  state->m_StateFlags = 0u;
  EXPECT_FALSE(state->isPlayerSprinting());
  state->m_StateFlags = MainGameState::kStateSprinting;
  EXPECT_TRUE(state->isPlayerSprinting());
  // The bit is not enough either: the sprint must also have been held for a while. A hold of 1 s
  // is too short and 2 s is enough.
  state->m_SprintHoldTime = 1.0f;
  EXPECT_FALSE(state->isPlayerSprinting());
}

TEST(KeyMainObject, SmoothDampMovesTowardsTheTargetWithoutOvershoot)
{
  // smoothDamp takes the velocity by reference and updates it, so the same variable must go into
  // every step of one motion and be set to 0 before a new one.
  float velocity = 0.0f;
  float value = 10.0f;
  for (int i = 0; i < 200; ++i)
  {
    value = MainGameState::smoothDamp(value, 0.0f, velocity, 0.3f, 1.0f / 60.0f);
    // Checked at each step, because an overshoot could swing back to 0 and go unnoticed at the
    // end. The small tolerance covers rounding.
    ASSERT_GE(value, -1e-4f) << i;
  }
  EXPECT_NEAR(value, 0.0f, 1e-3f);
  // One step from rest: omega 2 / 0.5 = 4, x = 0.4.
  velocity = 0.0f;
  // x is omega times the time step, 4 * 0.1. The polynomial approximates e^x, so k is the decay
  // over one step: 1 / 1.49184, about 0.670.
  const float x = 0.4f;
  const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  // Starting at 1 with target 0 and no velocity, temp is 0.4. The new value is 1.4 * 0.670, about
  // 0.938, and the new velocity is -1.6 * 0.670, about -1.073.
  const float temp = (4.0f * 1.0f) * 0.1f;
  EXPECT_NEAR(MainGameState::smoothDamp(1.0f, 0.0f, velocity, 0.5f, 0.1f), (1.0f + temp) * k, 1e-6f);
  EXPECT_NEAR(velocity, (-4.0f * temp) * k, 1e-6f);
}

// The request is dropped silently while one condition is missing. The test opens them one after
// another: first there are no player stats, then the hint is already done, and at last both are in
// order.
TEST(KeyMainObject, HintBPendingNeedsLiveStatsAndAnOpenHint)
{
  World world;
  MainGameState* state = MainGameState::getInstance();
  state->setHintBPending(true);
  EXPECT_FALSE(state->m_HintBPending);
  state->m_PlayerCharacterStats = world.player->getComponent<CharacterStatsComponent>();
  state->m_HintBDone = true;
  state->setHintBPending(true);
  EXPECT_FALSE(state->m_HintBPending);
  state->m_HintBDone = false;
  state->setHintBPending(true);
  EXPECT_TRUE(state->m_HintBPending);
}

TEST(KeyMainObject, ReleasingTheBufferedInteractSendsOneKeyRelease)
{
  World world;
  MainGameState* state = MainGameState::getInstance();
  state->m_CameraEditMode = true;
  state->m_BufferedKey.keyCharacter = 'e';
  state->m_InputBlockTimer = 0.0f;
  state->m_InteractPressed = true;
  // Leaving the camera edit mode and emptying the buffer happen whether or not the interact key is
  // held. The release itself depends on the action value, which is still 0 here.
  state->releaseBufferedInteract();
  EXPECT_FALSE(state->m_CameraEditMode);
  EXPECT_EQ(state->m_BufferedKey.keyCharacter, 0u);
  EXPECT_TRUE(state->m_InteractPressed) << "no interact held, no release";

  // The buffer is already empty at this point, so the second call shows that the release depends
  // on the held action and not on a buffered key.
  world.input->setActionValue(Name32("interact"), 1.0f);
  state->releaseBufferedInteract();
  EXPECT_FALSE(state->m_InteractPressed) << "the interact key's release reached the state";
  EXPECT_FLOAT_EQ(world.input->getActionValue(Name32("interact")), 0.0f);
}
} // namespace
