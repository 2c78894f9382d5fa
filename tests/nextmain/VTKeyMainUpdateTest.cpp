// The key-driven state's frame: a frame too short to count, buffered attacks and keys, the
// cursor aim's thresholds, the death timer, and the hint jobs finished on every way out.

#include "TesselCoreApplication.h"
#include "TesselCoreCombat.h"
#include "TesselCoreCursor.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreThreadPool.h"
#include "TesselUI3DShape.h"
#include "VTHardCodedGameplay.h"
#include "VTMainGameState.h"
#include "VTUI3DHealthBar.h"
#include "VTPlayWorld.h"

#include <gtest/gtest.h>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Vantrel::MainGameState;

struct KeyUpdateWorld
{
  KeyUpdateWorld()
  {
    LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(Name32("update_level"))));
    player = PlayWorld::makeCharacter("player", glm::vec3(0.0f));
    MainGameState& s = state();
    s.m_Player = player.get();
    s.m_PlayerActorController = player->getComponent<ActorControllerComponent>();
    s.m_PlayerCharacterStats = player->getComponent<CharacterStatsComponent>();
    stats().setHealth(1.0f);
    stats().setStamina(1.0f);
    s.m_BufferedKey = MainGameState::KeyEventArgs();
    s.m_DeathTimer = 0.0f;
    TimedActionSequenceManager::getInstance()->clear();
    // The state runs with the cursor locked (its activation locks it), which lets keyboard
    // and mouse attack presses through; the frame's buffering is what these tests drive, so
    // they do not depend on whatever cursor an earlier test left.
    cursorWasLocked = Cursor::isLocked();
    Cursor::setLocked(true, false);
  }
  ~KeyUpdateWorld()
  {
    for (uint32_t code : pressed)
      InputSystem::processKeyEvent(&state(), code, false);
    InputSystem::resetVirtualKeyMapping();
    InputSystem::resetPressedKeyRegistry();
    MainGameState& s = state();
    s.setLockedTarget(nullptr);
    s.m_Player = nullptr;
    s.m_PlayerActorController = nullptr;
    s.m_PlayerCharacterStats = nullptr;
    s.m_BufferedKey = MainGameState::KeyEventArgs();
    TimedActionSequenceManager::getInstance()->clear();
    Cursor::setLocked(cursorWasLocked, false);
  }
  static MainGameState& state() { return *MainGameState::getInstance(); }
  CharacterStatsComponent& stats() const { return *player->findComponent<CharacterStatsComponent>(); }
  void hold(uint32_t p_VirtualKey, uint32_t p_KeyCode)
  {
    InputSystem::setVirtualKey(p_VirtualKey, p_KeyCode, 0u, false, false, false);
    InputSystem::processKeyEvent(&state(), p_KeyCode, true);
    pressed.push_back(p_KeyCode);
  }

  PlayWorld::GameSetUp setUp{Name32("Ostrakon 2")};
  Ptr<GameObject> player;
  std::vector<uint32_t> pressed;
  bool cursorWasLocked = false;
};

TEST(MainGameStateUpdate, AFrameTooShortChangesNothing)
{
  KeyUpdateWorld world;
  MainGameState& state = world.state();
  const float before = state.m_TimeSinceHorizontalAttack;
  const uint32_t runs = state.getHintJobRuns(2u);
  EXPECT_EQ(state.update(0.0000005f, nullptr), 0u);
  EXPECT_FLOAT_EQ(state.m_TimeSinceHorizontalAttack, before);
  EXPECT_EQ(state.getHintJobRuns(2u), runs);
}

TEST(MainGameStateUpdate, PendingAttacksAreBufferedOnceTheirKeysPassHalfWay)
{
  KeyUpdateWorld world;
  MainGameState& state = world.state();
  // Both attack keys held after refused presses (the presses mark them held).
  world.hold(86u, 30u);
  world.hold(87u, 31u);
  state.update(1.0f / 60.0f, nullptr);
  EXPECT_EQ(state.m_BufferedKey.virtualKey, 87u) << "both pass in one frame: the vertical one stays";
  EXPECT_FALSE(state.m_AttackHorizontalHeld);
  EXPECT_FALSE(state.m_AttackVerticalHeld);
}

TEST(MainGameStateUpdate, BufferedKeyStaysUntilTakenAndGoesWithoutStamina)
{
  KeyUpdateWorld world;
  MainGameState& state = world.state();
  state.m_BufferedKey.virtualKey = 86u;
  state.m_BufferedKey.keyCode = 30u;
  state.update(1.0f / 60.0f, nullptr);
  EXPECT_EQ(state.m_BufferedKey.virtualKey, 86u) << "no handler took it: offered again next frame";
  EXPECT_EQ(state.m_BufferedKey.keyCode, 30u);
  world.stats().setStamina(0.0f);
  state.update(1.0f / 60.0f, nullptr);
  EXPECT_EQ(state.m_BufferedKey.virtualKey, 0u);
}

TEST(MainGameStateUpdate, CursorMotionMovesTheAimAboveItsThreshold)
{
  struct Case
  {
    const char* label;
    float motion;
    int32_t zone;
    bool moves;
  } cases[] = {
      {"below the threshold", 0.0004f, 0, false},
      {"above the threshold", 0.002f, 0, true},
      {"sticky locking on a zone ignores small motion", 0.004f, 3, false},
  };
  for (const Case& c : cases)
  {
    KeyUpdateWorld world;
    MainGameState& state = world.state();
    world.setUp.module->setStickyLimbLockingEnabled(true);
    state.m_TargetedHitZone = c.zone;
    state.m_ManualLookOffset[0] = 0.0f;
    state.m_ManualLookOffset[1] = 0.0f;
    state.m_LockedLookIdleTime = 0.0f;
    state.cursorDelta[0] = c.motion;
    state.cursorDelta[1] = c.motion;
    state.update(1.0f, nullptr);
    EXPECT_EQ(state.m_ManualLookOffset[0] != 0.0f, c.moves) << c.label;
    EXPECT_FLOAT_EQ(state.cursorDelta[0], 0.0f) << c.label;
  }
}

TEST(MainGameStateUpdate, DeathSequencePlaysAfterTwoSecondsAtZeroHealth)
{
  KeyUpdateWorld world;
  MainGameState& state = world.state();
  world.stats().setHealth(0.0f);
  // The level data's death sequence, five seconds long.
  TimedActionSequenceManager::getInstance()->addSequence(Name32(0xDDAC876Du), Name32(), {}, 5.0f);
  const auto deathPlays = [] {
    uint32_t plays = 0u;
    for (const auto& played : TimedActionSequenceManager::getInstance()->getPlayed())
      plays += played.name == Name32(0xDDAC876Du) ? 1u : 0u;
    return plays;
  };
  for (int frame = 0; frame < 4; ++frame)
    state.update(0.5f, nullptr);
  EXPECT_EQ(deathPlays(), 0u) << "exactly 2 s is not yet past 2";
  state.update(0.1f, nullptr);
  EXPECT_EQ(deathPlays(), 1u);
  state.update(0.1f, nullptr);
  EXPECT_EQ(deathPlays(), 1u) << "once while it plays";
  world.stats().setHealth(0.5f);
  state.update(0.1f, nullptr);
  EXPECT_FLOAT_EQ(state.m_DeathTimer, 0.0f);
}

// The floating bar over the locked-on enemy shows only while an implant lets the player see the
// enemy's health details; the other implant flags leave it hidden.
TEST(MainGameStateUpdate, TheEnemyBarShowsWithTheHealthDetailsImplant)
{
  using Totals = Vantrel::ImplantModifierTotals;
  const struct
  {
    const char* label;
    size_t flag;
    bool shown;
  } cases[] = {
      {"the health details", Totals::kShowEnemyHealthDetails, true},
      {"the battery refill, the first flag", Totals::kBatteryRefillsInjectable, false},
      {"the super armour alone", Totals::kShowEnemySuperArmour, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    KeyUpdateWorld world;
    MainGameState& state = world.state();
    Vantrel::UI3DHealthBar bar;
    Tessel::UI3D::Shape floating(Name32("key_update_enemy_bar"));
    bar.targetBarShape = &floating;
    Ptr<GameObject> enemy = PlayWorld::makeCharacter("enemy", glm::vec3(0.0f, 0.0f, 300.0f));
    bar.target = enemy->getComponent<CharacterStatsComponent>();
    auto& flags = Vantrel::HardCodedGameplay::ms_ImplantAbilityFlags;
    flags.fill(false);
    flags[c.flag] = true;
    state.update(1.0f / 60.0f, nullptr);
    EXPECT_EQ(floating.isVisible(), c.shown);
    flags.fill(false);
    bar.targetBarShape = nullptr;
  }
}

TEST(MainGameStateUpdate, HintJobsAreFinishedAlsoWhenTheFrameEndsEarly)
{
  KeyUpdateWorld world;
  MainGameState& state = world.state();
  Ptr<GameObject> enemy = PlayWorld::makeCharacter("enemy", glm::vec3(0.0f, 0.0f, 300.0f));
  state.setLockedTarget(enemy.get());
  const float evadeTimer = state.m_EvadeChargeTimer = 0.75f;
  Next::InputSystem* input = Globals::inputSystem;
  Globals::inputSystem = nullptr;
  uint32_t runs[MainGameState::kHintJobCount] = {};
  for (uint32_t job = 0u; job < MainGameState::kHintJobCount; ++job)
    runs[job] = state.getHintJobRuns(job);
  EXPECT_EQ(state.update(1.0f / 30.0f, nullptr), 1u) << "no input system: the frame ends";
  Globals::inputSystem = input;
  for (uint32_t job = 0u; job < MainGameState::kHintJobCount; ++job)
    EXPECT_EQ(state.getHintJobRuns(job), runs[job] + 1u) << "job " << job;
  EXPECT_EQ(Application::getFastPathSkeletalAnimThreadPool()->getQueuedCount(), 0u);
  EXPECT_FLOAT_EQ(state.m_EvadeChargeTimer, evadeTimer) << "the steps after the end do not run";
  EXPECT_FALSE(state.m_HintJobLockedTarget) << "the jobs' hold on the target ends with them";
  EXPECT_EQ(state.update(1.0f / 30.0f, nullptr), 0u);
  EXPECT_EQ(state.getHintJobRuns(2u), runs[2] + 2u);
}
} // namespace

namespace
{
TEST(MainGameStateKeyRelease, AHitLetsGoOfAnAttackKeyHeldOverHalfASecond)
{
  const struct
  {
    const char* label;
    float held;
    bool released;
  } cases[] = {{"a short press stays", 0.3f, false}, {"a long hold is let go of", 0.7f, true}};
  for (const auto& c : cases)
  {
    KeyUpdateWorld world;
    MainGameState& state = world.state();
    // Both attack keys pressed and refused: the presses mark them held.
    world.hold(86u, 30u);
    world.hold(87u, 31u);
    InputSystem::updateHeldKeys(nullptr, c.held);
    state.m_InputBlockTimer = 0.0f;
    state.m_AttackHorizontalQueued = false;
    ASSERT_TRUE(state.m_AttackHorizontalHeld && state.m_AttackVerticalHeld) << c.label;
    state.m_BufferedKey.keyCode = 30u;
    state.m_BufferedKey.virtualKey = 86u;
    state.releaseHeldAttackKey();
    EXPECT_FALSE(state.m_AttackHorizontalHeld) << c.label;
    EXPECT_FALSE(state.m_AttackVerticalHeld) << c.label;
    // The state's own release drops the buffered attack as the player's would.
    EXPECT_EQ(state.m_BufferedKey.virtualKey, c.released ? 0u : 86u) << c.label;
    EXPECT_NEAR(InputSystem::getVirtualKeyHoldTime(86u), c.released ? 0.0f : c.held, 1e-5f) << c.label;
  }
}
} // namespace
