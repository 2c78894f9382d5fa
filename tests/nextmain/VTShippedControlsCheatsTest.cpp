// The developers' pad combinations of the key-driven state on the shipped data: the cheat mode's
// sequences make the player invulnerable and vulnerable again, so the combination toggles both
// ways, and the debug state it pushes shows the debug panel until Escape takes it off the stack.

#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreGameState.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreTimedActionSequenceData.h"
#include "TesselFoundationJsonUtil.h"
#include "TesselUI3DShape.h"
#include "VTDevDebugGameState.h"
#include "VTMainGameState.h"
#include "VTPlayWorld.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Vantrel::MainGameState;

// Raw key codes in the same numbering as the 66, 252, 254 and 255 that the tests press. These four
// are only ever held down, and the others arrive as the press that completes a combination.
constexpr uint32_t kLeftTrigger = 250u;
constexpr uint32_t kRightTrigger = 251u;
constexpr uint32_t kLeftShoulder = 249u;
constexpr uint32_t kRightShoulder = 248u;

// The game with its shipped sequences, the player in a level and the key-driven state bound to it,
// cheats on.
struct CheatWorld
{
  explicit CheatWorld(bool p_WithShapes = false) : setUp(Name32("Ostrakon 2"), p_WithShapes)
  {
    rapidjson::Document sequences;
    // EXPECT and not ASSERT, because a fatal assertion returns from its function and gtest does
    // not allow that in a constructor. A failed load therefore carries on to the next line, with
    // the test already marked as failed.
    EXPECT_TRUE(Tessel::Foundation::JsonUtil::loadFromFile("bin/TimedActionSequenceManager.bin", sequences));
    TimedActionSequenceData::load(sequences, "bin/TimedActionSequenceManager.bin");
    LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(Name32("cheat_level"))));
    player = PlayWorld::makeCharacter("player", glm::vec3(10.0f, 0.0f, -20.0f));
    setUp.application->setPlayer(0u, player);
    // The state is a singleton that outlives this world and gets a raw pointer here. The player
    // member keeps the object alive, and the destructor clears the pointer again.
    state().m_Player = player.get();
    state().m_PlayerCharacterStats = player->getComponent<CharacterStatsComponent>();
    setUp.module->setCheatsEnabled(true);
  }
  // The body runs before the members are destroyed, so the keys go up while the state still has
  // its player, and the state lets go of the player before the last member reference to it is
  // dropped.
  ~CheatWorld()
  {
    for (uint32_t key : held)
      InputSystem::processKeyEvent(&state(), key, false);
    InputSystem::resetPressedKeyRegistry();
    state().m_Player = nullptr;
    state().m_PlayerCharacterStats = nullptr;
    setUp.module->setCheatsEnabled(false);
    TimedActionSequenceManager::getInstance()->cancelAllSequencesForObject(nullptr);
  }
  static MainGameState& state() { return *MainGameState::getInstance(); }
  // Calls add up, since nothing is released before the destructor: holding the two triggers and
  // later the two shoulders leaves all four down.
  void hold(std::initializer_list<uint32_t> p_Keys)
  {
    for (uint32_t key : p_Keys)
    {
      InputSystem::processKeyEvent(&state(), key, true);
      held.push_back(key);
    }
  }
  // A press of the raw key while the held keys stay down, then a frame of the sequences.
  bool press(uint32_t p_Raw)
  {
    KeyEventArgs key;
    key.keyCode = p_Raw;
    // The key goes straight to the combination check and not through processKeyEvent, so it is
    // never added to the held keys and needs no release.
    const bool taken = state().checkCheatModeActivation(key);
    // The check only starts a sequence; this frame lets its actions run, so a caller can read the
    // player's vulnerability right after the press.
    TimedActionSequenceManager::getInstance()->update(1.0f / 60.0f);
    return taken;
  }
  bool vulnerable() const { return player->findComponent<CharacterStatsComponent>()->getVulnerable(); }

  // Declared first, so it is built before the constructor body uses its application and module,
  // and destroyed after the player.
  PlayWorld::GameSetUp setUp;
  Ptr<GameObject> player;
  std::vector<uint32_t> held;
};

TEST(ShippedControlsCheats, TheShippedSequencesToggleTheCheatModeBothWays)
{
  struct Case
  {
    const char* label;
    uint32_t raw;
  };
  for (const Case& c : {Case{"F8, with items", 66u}, Case{"the pad's up, with items", 252u}, Case{"the pad's left, without items", 254u}})
  {
    SCOPED_TRACE(c.label);
    // A new world for each case: the previous destructor has released the triggers, and the new
    // player starts out vulnerable.
    CheatWorld world;
    world.hold({kLeftTrigger, kRightTrigger});
    ASSERT_TRUE(world.vulnerable());
    ASSERT_TRUE(world.press(c.raw));
    EXPECT_FALSE(world.vulnerable()) << "cheat mode on";
    ASSERT_TRUE(world.press(c.raw));
    EXPECT_TRUE(world.vulnerable()) << "cheat mode off again";
    ASSERT_TRUE(world.press(c.raw));
    EXPECT_FALSE(world.vulnerable()) << "and on once more";
  }
}

TEST(ShippedControlsCheats, ASequencesVulnerabilityIsZeroOrOne)
{
  struct Case
  {
    const char* text;
    uint32_t taken;
  } cases[] = {
      {R"({"sequences": [{"name": "cheat_test_on", "actions": [{"time": 0, "vulnerable": 0}]}]})", 1u},
      {R"({"sequences": [{"name": "cheat_test_two", "actions": [{"time": 0, "vulnerable": 2}]}]})", 0u},
      {R"({"sequences": [{"name": "cheat_test_text", "actions": [{"time": 0, "vulnerable": "no"}]}]})", 0u},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.text);
    rapidjson::Document document;
    document.Parse(c.text);
    ASSERT_FALSE(document.HasParseError());
    const Name32 name(document["sequences"][0]["name"].GetString());
    // The manager keeps its sequences for the whole process. If the test is repeated,
    // "cheat_test_on" is already there, so the load is expected to take 0 instead of 1, while the
    // lookup by name still finds it.
    const bool known = TimedActionSequenceManager::getInstance()->getByName(name) != nullptr;
    EXPECT_EQ(TimedActionSequenceData::load(document, "test"), known ? 0u : c.taken);
    EXPECT_EQ(TimedActionSequenceManager::getInstance()->getByName(name) != nullptr, c.taken == 1u);
  }
}

TEST(ShippedControlsDebugState, TheCombinationShowsTheDebugPanelUntilEscape)
{
  CheatWorld world(true);
  GameStateManager* manager = GameStateManager::getInstance();
  auto* debug = dynamic_cast<Vantrel::DevDebugGameState*>(manager->getGameStateByName(Name32("DevDebugGameState")));
  ASSERT_NE(debug, nullptr) << "the game registers the debug state";

  // Without the shoulders the combination prints the position only.
  world.hold({kLeftTrigger, kRightTrigger});
  // The press is taken with and without the shoulders, so its result cannot tell the two
  // combinations apart; the top state of the stack does.
  ASSERT_TRUE(world.press(255u));
  EXPECT_NE(manager->getTopGameState(), debug);
  world.hold({kLeftShoulder, kRightShoulder});
  ASSERT_TRUE(world.press(255u));
  ASSERT_EQ(manager->getTopGameState(), debug);
  Tessel::UI3D::Shape* sheet = debug->getSheet();
  ASSERT_NE(sheet, nullptr) << "the shipped debug panel";
  EXPECT_TRUE(sheet->isVisible());
  Tessel::UI3D::Shape* position = sheet->findChildByName(Vantrel::DevDebugGameState::kPositionShapeName);
  ASSERT_NE(position, nullptr);
  // These are the coordinates at which the world's constructor placed the player.
  EXPECT_EQ(position->getComponentByName<Tessel::UI3D::TextComponent>()->getText(), "Player Position: (10, 0, -20)");

  // Another key leaves the panel open; Escape closes it.
  world.setUp.input->reportInput("key_f1", true);
  world.setUp.input->reportInput("key_f1", false);
  // The reported key waits in the queue until this call hands it to the top state, here the debug
  // state.
  world.setUp.input->deliverQueuedKeyEvents(manager->getTopGameState());
  EXPECT_EQ(manager->getTopGameState(), debug);
  world.setUp.input->reportInput("key_escape", true);
  world.setUp.input->reportInput("key_escape", false);
  world.setUp.input->deliverQueuedKeyEvents(manager->getTopGameState());
  EXPECT_NE(manager->getTopGameState(), debug);
  EXPECT_FALSE(sheet->isVisible());
}
} // namespace
