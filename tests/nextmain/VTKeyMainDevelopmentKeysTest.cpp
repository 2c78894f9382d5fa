// The key-driven state's development, option and photo-mode keys: the cameras and the game
// speed, the player's position, photo mode's own keys and the pad combinations of cheat mode.

#include "TesselCoreCameraComponent.h"
#include "TesselCoreCameraControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreClipBoard.h"
#include "TesselCoreInfluenceNodeControllerComponent.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCoreTimer.h"
#include "TesselFoundationTimeWarp.h"
#include "VTMainGameState.h"
#include "VTPlayWorld.h"

#include <gtest/gtest.h>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Vantrel::MainGameState;

// Virtual keys, as handleOptionKey receives them. The photo-mode and cheat tests below set raw key
// codes instead, so these numbers do not apply there.
enum OptionKey : uint32_t
{
  kIncreaseFovY = 82u,
  kCycleCameraDistance = 105u,
  kIncreaseGameSpeed = 113u,
  kDecreaseGameSpeed = 114u,
  kResetGameSpeed = 115u,
  kActivateFreeCamGameState = 122u,
  kKillSwitch = 132u,
  kShowPlayerPosition = 133u,
  kToggleAttackable = 135u,
};
// Given as a hash rather than a string; the fixture's free camera must carry this very name,
// because the state makes it the default camera when free-camera mode is switched on.
const Name32 kFreeCamera(0x0AB5C951u);

// Builds a level with a player and three cameras, then binds the singleton state to them. The
// order matters: camera() adds to the main level, so the level comes first, and the state can bind
// its camera components only once the cameras exist.
struct DevelopmentKeyWorld
{
  DevelopmentKeyWorld()
  {
    LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(Name32("development_level"))));
    Level* level = LevelManager::getInstance()->getMainLevel();
    player = PlayWorld::makeCharacter("player", glm::vec3(10.0f, 0.0f, -20.0f));
    thirdPerson = camera(Name32("thirdPersonCamera"));
    thirdPerson->addComponent(Ptr<GameObjectComponent>(new CameraControllerComponent()));
    gameCamera = camera(Name32("gameCamera"));
    gameCamera->addComponent(Ptr<GameObjectComponent>(new InfluenceNodeControllerComponent()));
    freeCamera = camera(kFreeCamera);
    level->setActiveCameraName(Name32("thirdPersonCamera"));
    // Gives the default camera a known value, so that leaving free-camera mode can be checked to
    // bring it back.
    influence().setDefaultCameraName(Name32("thirdPersonCamera"), -1.0f);
    MainGameState& s = state();
    s.m_Player = player.get();
    s.m_PlayerCharacterStats = player->getComponent<CharacterStatsComponent>();
    s.m_FreeCameraActive = false;
    // An EXPECT is used because gtest's ASSERT macros return from the function and cannot be used
    // in a constructor. A failed binding is reported, but the test body still runs.
    EXPECT_TRUE(s.bindCameraComponents());
  }
  // The state outlives this fixture and holds raw pointers into it, so they are cleared before the
  // members release their objects. The time warp is global as well; back at 1.0, each speed case
  // starts from the same value.
  ~DevelopmentKeyWorld()
  {
    MainGameState& s = state();
    s.m_Player = nullptr;
    s.m_PlayerCharacterStats = nullptr;
    s.m_Camera = nullptr;
    s.m_CameraController = nullptr;
    s.m_GameCamera = nullptr;
    s.m_InfluenceNodeController = nullptr;
    s.m_FreeCameraActive = false;
    s.m_CameraEditMode = false;
    Tessel::Foundation::TimeWarp::setTimeWarpModifier(1.0f);
  }
  // Needs a main level to be set, since it is used without a null check. The level and the
  // returned pointer both refer to the camera, and callers may add further components afterwards.
  static Ptr<GameObject> camera(Name32 p_Name)
  {
    Ptr<GameObject> object(new GameObject(p_Name));
    object->addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
    object->addComponent(Ptr<GameObjectComponent>(new CameraComponent()));
    LevelManager::getInstance()->getMainLevel()->addObject(object);
    return object;
  }
  static MainGameState& state() { return *MainGameState::getInstance(); }
  // Calls the option handler directly, so the entry steps of a normal key press do not run.
  static void press(uint32_t p_VirtualKey)
  {
    KeyEventArgs key;
    key.virtualKey = p_VirtualKey;
    state().handleOptionKey(key, p_VirtualKey);
  }
  CameraControllerComponent& controller() const { return *thirdPerson->findComponent<CameraControllerComponent>(); }
  InfluenceNodeControllerComponent& influence() const { return *gameCamera->findComponent<InfluenceNodeControllerComponent>(); }
  float freeFov() const { return freeCamera->findComponent<CameraComponent>()->getFOVy(); }

  // Declared first, so the game set-up exists before the constructor body runs and is destroyed
  // after the player and cameras.
  PlayWorld::GameSetUp setUp{Name32("Ostrakon 2")};
  Ptr<GameObject> player;
  Ptr<GameObject> thirdPerson;
  Ptr<GameObject> gameCamera;
  Ptr<GameObject> freeCamera;
};

// The field of view is in radians, and one step of 0.08726646 is 5 degrees. The first press comes
// before the free camera is on and must change nothing.
TEST(MainGameStateDevelopmentKeys, CameraKeysActOnTheFreeCameraOnlyOnceItIsOn)
{
  DevelopmentKeyWorld world;
  const float fov = world.freeFov();
  world.press(kIncreaseFovY);
  EXPECT_FLOAT_EQ(world.freeFov(), fov) << "no free camera yet";
  world.press(kActivateFreeCamGameState);
  EXPECT_TRUE(world.state().m_FreeCameraActive);
  EXPECT_EQ(world.influence().m_DefaultCameraName, kFreeCamera);
  world.press(kIncreaseFovY);
  EXPECT_NEAR(world.freeFov(), fov + 0.08726646f, 1e-6f);
  world.press(kActivateFreeCamGameState);
  EXPECT_FALSE(world.state().m_FreeCameraActive);
  EXPECT_EQ(world.influence().m_DefaultCameraName, Name32("thirdPersonCamera"));

  // The distance steps by 200 and wraps to the minimum beyond the maximum.
  CameraControllerComponent& controller = world.controller();
  // The minimum is set here because it is the value the wrap returns to: 700 + 200 gives 900, and
  // the next step to 1100 is beyond the maximum, so the distance becomes 150.
  controller.setMinimumDistance(150.0f);
  controller.setDesiredDistance(700.0f);
  world.press(kCycleCameraDistance);
  EXPECT_FLOAT_EQ(controller.getDesiredDistance(), 900.0f);
  world.press(kCycleCameraDistance);
  EXPECT_FLOAT_EQ(controller.getDesiredDistance(), 150.0f);
}

// Each key moves the warp by 0.1. Fifteen steps down from 1.0 would reach -0.5 without the floor,
// so the last row proves that it holds.
TEST(MainGameStateDevelopmentKeys, GameSpeedStepsStopAtTheirFloorAndTheResetKeepsTheWarp)
{
  struct Case
  {
    const char* label;
    std::vector<uint32_t> keys;
    float warp;
  } cases[] = {
      {"faster", {kIncreaseGameSpeed}, 1.1f},
      {"the reset only resets the speed clock", {kIncreaseGameSpeed, kResetGameSpeed}, 1.1f},
      {"slower stops at 0.1: no clock stops or runs backwards", std::vector<uint32_t>(15u, kDecreaseGameSpeed), 0.1f},
  };
  for (const Case& c : cases)
  {
    DevelopmentKeyWorld world;
    Clock* speed = ClockManager::getInstance()->createClock(Name32(0x22E2545Bu));
    // Starts the speed clock away from 1, so that the reset has something visible to undo.
    speed->setSpeedMultiplier(0.5f);
    for (uint32_t key : c.keys)
      world.press(key);
    EXPECT_NEAR(Tessel::Foundation::TimeWarp::getTimeWarpModifier(), c.warp, 1e-5f) << c.label;
    // Only the reset row checks the clock. Its warp is still 1.1, since the reset touches the
    // clock and not the warp.
    if (c.keys.back() == kResetGameSpeed)
    {
      EXPECT_FLOAT_EQ(speed->getSpeedMultiplier(), 1.0f) << c.label;
    }
  }
}

TEST(MainGameStateDevelopmentKeys, PlayerKeysKillToggleAttackableAndPrintThePosition)
{
  DevelopmentKeyWorld world;
  CharacterStatsComponent& stats = *world.player->findComponent<CharacterStatsComponent>();
  stats.setHealth(1.0f);
  stats.setAttackable(true);
  // Pressed twice to prove a toggle: a key that merely cleared the flag would pass the first check
  // and fail the second.
  world.press(kToggleAttackable);
  EXPECT_FALSE(stats.getAttackable());
  world.press(kToggleAttackable);
  EXPECT_TRUE(stats.getAttackable());
  world.press(kKillSwitch);
  EXPECT_FLOAT_EQ(stats.getHealth(), 0.0f);

  world.press(kShowPlayerPosition);
  const Tessel::Foundation::String first = ClipBoard::getClipBoardString();
  // Searching backwards from position 0 can match only at the start, so this is a prefix test;
  // whatever follows the coordinates is left open.
  EXPECT_EQ(first.rfind("Player Position: (10, 0, -20)", 0), 0u) << first;
  world.player->setWorldPosition(glm::vec3(12.5f, 0.0f, -20.0f));
  world.press(kShowPlayerPosition);
  // Only a difference is required, which shows that the second press read the new position instead
  // of leaving the old text on the clipboard.
  EXPECT_NE(ClipBoard::getClipBoardString(), first);
}

TEST(MainGameStateDevelopmentKeys, PhotoModeTakesEveryPressButTheMenuButton)
{
  DevelopmentKeyWorld world;
  MainGameState& state = world.state();
  Clock* clock = ClockManager::getInstance()->createClock(Name32(0xE95D30FCu));
  // Stopped up front because the escape step at the end relies on it.
  clock->stop();
  state.m_CameraEditMode = true;
  // These presses must be swallowed without ending photo mode, so both the return value and the
  // mode flag are checked after each one.
  for (uint32_t raw : {2u, 34u, 35u, 246u, 247u, 300u})
  {
    KeyEventArgs key;
    key.keyCode = raw;
    EXPECT_TRUE(state.onPhotoModeKeyPressed(key)) << raw;
    EXPECT_TRUE(state.m_CameraEditMode) << raw;
  }
  KeyEventArgs menu;
  menu.keyCode = 256u;
  // False hands the press back to the caller, so the menu button can still act while photo mode is
  // on.
  EXPECT_FALSE(state.onPhotoModeKeyPressed(menu));
  // Escape on a stopped game clock leaves photo mode and starts the clock.
  KeyEventArgs escape;
  escape.keyCode = 1u;
  EXPECT_TRUE(state.onPhotoModeKeyPressed(escape));
  EXPECT_FALSE(state.m_CameraEditMode);
  EXPECT_FALSE(clock->isStopped());
}

// Taking the press and toggling are separate results: the demo row reports the key as taken but
// leaves the player consuming stamina. In the first row, taking it also switches stamina use off,
// which is how invulnerability is read here.
TEST(MainGameStateDevelopmentKeys, CheatCombinationNeedsBothShouldersAndTheDevelopmentFlag)
{
  struct Case
  {
    const char* label;
    bool cheats;
    bool shoulders;
    uint32_t raw;
    bool demo;
    bool taken;
    bool invulnerable;
  } cases[] = {
      {"both shoulders and F8 toggle cheat mode", true, true, 66u, false, true, true},
      {"without the development flag nothing", false, true, 66u, false, false, false},
      {"without the shoulders nothing", true, false, 66u, false, false, false},
      {"another key is not a combination", true, true, 67u, false, false, false},
      {"the demo cutscene never toggles", true, true, 252u, true, true, false},
  };
  for (const Case& c : cases)
  {
    DevelopmentKeyWorld world;
    MainGameState& state = world.state();
    CharacterStatsComponent& stats = *world.player->findComponent<CharacterStatsComponent>();
    // Stamina use starts on, so a single toggle has a known direction: off means cheat mode was
    // entered.
    stats.setConsumingStamina(true);
    world.setUp.module->setCheatsEnabled(c.cheats);
    world.setUp.module->setStartingCutsceneName(c.demo ? Name32("TarvikDemo_as_LA_intro") : Name32());
    if (c.shoulders)
    {
      // The shoulders go through the input system because they must count as held; the key under
      // test is handed straight to the check.
      InputSystem::processKeyEvent(&state, 250u, true);
      InputSystem::processKeyEvent(&state, 251u, true);
    }
    KeyEventArgs key;
    key.keyCode = c.raw;
    EXPECT_EQ(state.checkCheatModeActivation(key), c.taken) << c.label;
    EXPECT_EQ(stats.getConsumingStamina(), !c.invulnerable) << c.label;
    // The pressed-key registry is static and outlives the fixture. Without the releases and the
    // reset, shoulders held in one row could still count in the row that expects none.
    if (c.shoulders)
    {
      InputSystem::processKeyEvent(&state, 250u, false);
      InputSystem::processKeyEvent(&state, 251u, false);
    }
    InputSystem::resetPressedKeyRegistry();
    world.setUp.module->setCheatsEnabled(false);
  }
}
} // namespace
