// Key presses of the key-driven state: the entry steps (camera binding, demo keys, key-bound
// sequences, the hit-zone and stick marks), the remapping of the pad jump, the keys whose
// effects the state owns, and the buffering of a refused block press with its drop by a pad
// button.

#include "TesselCoreCombat.h"
#include "TesselCoreCursor.h"
#include "TesselCoreItem.h"
#include "VTActionStateWorld.h"
#include "VTMainGameState.h"

#include <gtest/gtest.h>

namespace
{
using namespace ActionStateTest;
using Vantrel::MainGameState;

// The player in a main level that has the third-person camera, with "Main" on top.
struct KeyPressWorld
{
  World world;
  MainGameState& state = *MainGameState::getInstance();
  Ptr<GameObject> thirdPerson;

  KeyPressWorld()
  {
    thirdPerson = Ptr<GameObject>(new GameObject(Name32("thirdPersonCamera")));
    thirdPerson->addComponent(Ptr<GameObjectComponent>(new CameraComponent()));
    thirdPerson->addComponent(Ptr<GameObjectComponent>(new CameraControllerComponent()));
    LevelManager::getInstance()->getMainLevel()->addObject(thirdPerson);
    state.refreshPlayerReferences();
    TimedActionSequenceManager::getInstance()->clear();
  }
  ~KeyPressWorld() { TimedActionSequenceManager::getInstance()->clear(); }
  bool press(uint32_t p_Raw, uint32_t p_Virtual, bool p_Repeat = false)
  {
    KeyEventArgs key;
    key.keyCode = p_Raw;
    key.virtualKey = p_Virtual;
    key.repeat = p_Repeat;
    m_Last = key;
    return state.onEventKeyPressed(&m_Last);
  }
  bool release(uint32_t p_Raw, uint32_t p_Virtual)
  {
    KeyEventArgs key;
    key.keyCode = p_Raw;
    key.virtualKey = p_Virtual;
    return state.onEventKeyReleased(&key);
  }
  size_t played(Name32 p_Sequence) const
  {
    size_t count = 0u;
    for (const auto& entry : TimedActionSequenceManager::getInstance()->getPlayed())
      count += entry.name == p_Sequence ? 1u : 0u;
    return count;
  }
  KeyEventArgs m_Last;
};

TEST(MainGameStateKeyPress, WithoutAMainLevelEveryPressIsTakenWithoutEffect)
{
  KeyPressWorld w;
  LevelManager::getInstance()->setMainLevel(Ptr<Level>());
  w.state.m_CameraController = nullptr;
  w.state.m_InputBlockTimer = 1.0f;
  EXPECT_TRUE(w.press(25u, 0u));
  EXPECT_FALSE(w.state.m_AlternateDirectionalSkills);
  EXPECT_FLOAT_EQ(w.state.m_InputBlockTimer, 1.0f);
}

TEST(MainGameStateKeyPress, EntryStepsMarkAndEndWhereTheyShould)
{
  KeyPressWorld w;
  const Name32 bound("key_bound_sequence");
  w.state.m_KeySequenceBindings[47u] = bound;
  w.state.m_InputBlockTimer = 1.0f;
  // Raw key 25 toggles the second parry set and ends the press.
  w.press(25u, 0u);
  EXPECT_TRUE(w.state.m_AlternateDirectionalSkills);
  EXPECT_FLOAT_EQ(w.state.m_InputBlockTimer, 0.0f);
  w.press(25u, 0u);
  EXPECT_FALSE(w.state.m_AlternateDirectionalSkills);
  // An unbound key plays its sequence; a bound one does not.
  w.press(47u, 0u);
  EXPECT_EQ(w.played(bound), 1u);
  w.press(47u, 64u);
  EXPECT_EQ(w.played(bound), 1u);
  // Stick directions mark the aim mode; the interact key marks the press.
  w.state.m_HitZoneAimMode = 0;
  w.press(270u, 0u);
  EXPECT_EQ(w.state.m_HitZoneAimMode, 3);
  w.press(33u, 85u);
  EXPECT_TRUE(w.state.m_InteractPressed);
}

TEST(MainGameStateKeyPress, LookKeysRefreshTheHitZonesOfALockedTargetWithAZone)
{
  const struct
  {
    const char* label;
    bool locked;
    int32_t zone;
    uint32_t virtualKey;
    int32_t frames;
  } cases[] = {
      {"look up with a zone", true, 3, 70u, 3},
      {"look left with a zone", true, 3, 68u, 3},
      {"no zone", true, 0, 70u, -1},
      {"no lock", false, 3, 70u, -1},
      {"not a look key", true, 3, 64u, -1},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    KeyPressWorld w;
    Ptr<GameObject> enemy = w.world.makeCharacter("enemy", glm::vec3(0.0f, 0.0f, 300.0f));
    w.state.setLockedTarget(c.locked ? enemy.get() : nullptr);
    w.state.m_TargetedHitZone = c.zone;
    w.state.m_HitZoneRefreshFrames = -1;
    w.press(17u, c.virtualKey);
    EXPECT_EQ(w.state.m_HitZoneRefreshFrames, c.frames);
  }
}

TEST(MainGameStateKeyPress, DemoCutsceneCyclesTheLookSpeed)
{
  KeyPressWorld w;
  w.world.module->setStartingCutsceneName(Name32("TarvikDemo_as_LA_intro"));
  const float expected[] = {1.0f, 2.0f, 4.0f, 1.0f};
  for (const float speed : expected)
  {
    w.press(252u, 0u);
    EXPECT_FLOAT_EQ(w.state.m_LookSensitivity, speed);
  }
  w.world.module->setStartingCutsceneName(Name32());
  w.press(252u, 0u);
  EXPECT_FLOAT_EQ(w.state.m_LookSensitivity, 1.0f) << "outside the demo the key leaves the speed";
}

TEST(MainGameStateKeyPress, PadJumpOnTheSprintButtonsIsASprint)
{
  const struct
  {
    uint32_t raw;
    uint32_t virtualAfter;
  } cases[] = {{258u, 92u}, {259u, 92u}, {244u, 99u}, {57u, 99u}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.raw);
    KeyPressWorld w;
    w.state.m_SprintHoldTime = 0.5f;
    w.press(c.raw, 99u);
    EXPECT_EQ(w.m_Last.virtualKey, c.virtualAfter);
    // Both paths end with the hold time cleared (not sprinting); the request bit is the held
    // key's again.
    EXPECT_FLOAT_EQ(w.state.m_SprintHoldTime, 0.0f);
    EXPECT_EQ(w.state.m_StateFlags & MainGameState::kStateSprintRequested, 0u);
  }
}

TEST(MainGameStateKeyPress, KeysThatRefuseOrActOnTheirOwn)
{
  {
    SCOPED_TRACE("attack with the mouse while the cursor is free");
    KeyPressWorld w;
    Cursor::setLocked(false);
    EXPECT_FALSE(w.press(238u, 86u));
    EXPECT_EQ(w.state.m_StateFlags & 4u, 0u);
    Cursor::setLocked(true);
    w.press(238u, 86u);
    EXPECT_NE(w.state.m_StateFlags & 4u, 0u) << "a locked cursor attacks";
  }
  {
    SCOPED_TRACE("inventory in the demo");
    KeyPressWorld w;
    w.world.application->setGameMode("Demo");
    EXPECT_FALSE(w.press(23u, 101u));
  }
  {
    SCOPED_TRACE("off-hand weapon");
    KeyPressWorld w;
    w.world.gear().setCurrentOffHandWeaponType(3u);
    const uint32_t forced = w.world.gear().m_ForcedGearUpdates;
    w.world.actor().setActorState(9u, Name32(), Name32());
    w.press(19u, 97u);
    EXPECT_EQ(w.world.gear().getCurrentOffHandWeaponType(), 3u) << "not while a skill runs";
    w.world.actor().setActorState(0u, Name32(), Name32());
    w.press(19u, 97u);
    EXPECT_EQ(w.world.gear().getCurrentOffHandWeaponType(), 0u);
    EXPECT_EQ(w.world.gear().m_ForcedGearUpdates, forced + 1u);
  }
  {
    SCOPED_TRACE("cursor lock toggle");
    KeyPressWorld w;
    Cursor::setLocked(true);
    Cursor::setVisible(false);
    w.press(41u, 120u);
    EXPECT_FALSE(Cursor::isLocked());
    EXPECT_TRUE(Cursor::isVisible());
    w.press(41u, 120u);
    EXPECT_TRUE(Cursor::isLocked());
    EXPECT_FALSE(Cursor::isVisible());
  }
  {
    SCOPED_TRACE("item use without its own injectable binding starts the hold");
    KeyPressWorld w;
    w.release(20u, 94u);
    EXPECT_FLOAT_EQ(w.state.m_QuickSlotHoldTime[0], -1.0f) << "idle once the key is up";
    w.press(20u, 94u, true);
    EXPECT_FLOAT_EQ(w.state.m_QuickSlotHoldTime[0], -1.0f) << "a repeat does not";
    w.press(20u, 94u);
    EXPECT_FLOAT_EQ(w.state.m_QuickSlotHoldTime[0], 0.0f);
    w.release(20u, 94u);
  }
}

TEST(MainGameStateKeyPress, WeaponSwapCyclesTheSetsInStandingOrMoving)
{
  KeyPressWorld w;
  for (const char* name : {"sword", "axe", "spear"})
  {
    if (ItemTypeManager::getInstance()->getByName(Name32(name)) == nullptr)
      ItemTypeManager::getInstance()->addItemType(Name32(name), 0x2u);
    w.state.m_WeaponSetItems.push_back(Name32(name));
  }
  w.state.m_SelectedWeaponSet = 0;
  const struct
  {
    uint32_t actorState;
    int32_t selected;
    const char* equipped;
  } steps[] = {{0u, 1, "axe"}, {1u, 2, "spear"}, {9u, 2, "spear"}, {0u, 0, "sword"}};
  for (const auto& step : steps)
  {
    w.world.actor().setActorState(step.actorState, Name32(), Name32());
    w.press(16u, 126u);
    EXPECT_EQ(w.state.m_SelectedWeaponSet, step.selected);
    const ItemType* type = w.world.gear().getEquippedWeaponItemType(0u);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->getName(), Name32(step.equipped));
  }
  w.state.m_WeaponSetItems.clear();
  w.state.m_WeaponSetItems.push_back(Name32("sword"));
  w.press(16u, 126u);
  EXPECT_EQ(w.state.m_SelectedWeaponSet, 0) << "one set does not swap";
}

TEST(MainGameStateKeyPress, RefusedBlockIsBufferedUntilAPadButtonDropsIt)
{
  KeyPressWorld w;
  // Early in a hit reaction the block cannot interrupt: the press waits.
  w.world.actor().setActorState(10u, Name32(), Name32());
  w.world.actor()._setAlreadyBlockedFromBeingHit(0.3f);
  w.state.m_BufferedKeyReleased = true;
  w.press(42u, 88u);
  EXPECT_EQ(w.state.m_BufferedKey.virtualKey, 88u);
  EXPECT_EQ(w.state.m_BufferedKey.keyCode, 42u);
  EXPECT_FALSE(w.state.m_BufferedKeyReleased) << "a new key starts unreleased";
  EXPECT_FLOAT_EQ(w.state.m_AttackAnimFilterDelay, 0.1f);
  // The update replays the buffered press itself: it stays buffered while refused.
  w.state.onEventKeyPressed(&w.state.m_BufferedKey);
  EXPECT_EQ(w.state.m_BufferedKey.virtualKey, 88u);
  // A keyboard key leaves it; a pad button drops it.
  w.press(30u, 0u);
  EXPECT_EQ(w.state.m_BufferedKey.virtualKey, 88u);
  w.press(247u, 0u);
  EXPECT_EQ(w.state.m_BufferedKey.virtualKey, 0u);
}

TEST(MainGameStateKeyPress, InactivePlayerEndsThePressBeforeDispatch)
{
  KeyPressWorld w;
  w.world.player->setActive(false);
  w.state.m_SkillRequested = true;
  w.press(42u, 88u);
  EXPECT_TRUE(w.state.m_SkillRequested);
  EXPECT_EQ(w.state.m_BufferedKey.virtualKey, 0u);
  // An active player's press starts from no request (a key that requests no skill).
  w.world.player->setActive(true);
  w.press(30u, 0u);
  EXPECT_FALSE(w.state.m_SkillRequested);
}
} // namespace

namespace
{
// A slow-motion moment that waits for the player ends with the next press; one that does not
// wait, or is over, keeps the clock as it is.
TEST(ScriptedEventRuleKeyDriven, APressEndsTheDilationThatWaitsForThePlayer)
{
  struct Case
  {
    const char* what;
    bool endsOnInput;
    float remaining;
    float speedAfter;
  } cases[] = {
      {"waits for the player", true, 2.0f, 1.0f},
      {"runs its time out", false, 2.0f, 0.3f},
      {"already over", true, 0.0f, 0.3f},
  };
  for (const Case& c : cases)
  {
    KeyPressWorld w;
    Vantrel::HardCodedGameplay& gameplay = *Vantrel::HardCodedGameplay::getInstance();
    Clock* clock = ClockManager::getInstance()->createClock(Name32(0x4DD18179u));
    clock->setSpeedMultiplier(0.3f);
    gameplay.m_TimeDilationEndsOnInput = c.endsOnInput;
    gameplay.m_TimeDilationRemaining = c.remaining;
    w.press(47u, 0u);
    EXPECT_FLOAT_EQ(clock->getSpeedMultiplier(), c.speedAfter) << c.what;
    EXPECT_FLOAT_EQ(gameplay.m_TimeDilationRemaining, c.speedAfter == 1.0f ? 0.0f : c.remaining) << c.what;
    clock->setSpeedMultiplier(1.0f);
    gameplay.m_TimeDilationRemaining = 0.0f;
  }
  // The development key asks for slow motion while it is held.
  KeyPressWorld w;
  w.press(85u, 0u);
  EXPECT_TRUE(w.state.m_TimeDilationKeyHeld);
  KeyEventArgs release;
  release.keyCode = 85u;
  w.state.onEventKeyReleased(&release);
  EXPECT_FALSE(w.state.m_TimeDilationKeyHeld);
}
} // namespace
