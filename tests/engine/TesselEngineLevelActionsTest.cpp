// Level descriptions that add components to their objects and run game actions on them, the
// log line of each event fired on a placed object, and the players' potential target taken
// from the placed content.
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreAttachToBoneComponent.h"
#include "TesselCoreCameraComponent.h"
#include "TesselCoreCameraControllerComponent.h"
#include "TesselCoreCatenaryComponent.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreCharacterStatsBlueprintManager.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreInfluenceNodeComponent.h"
#include "TesselCoreInfluenceNodeControllerComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLevelContent.h"
#include "TesselCoreLog.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCorePhysics.h"
#include "TesselCorePhysicsSimulationComponent.h"
#include "TesselCorePhysicsSkeleton.h"
#include "TesselCoreSpawnPointComponent.h"
#include "TesselCoreSpecialGameplayObjectsManager.h"
#include "TesselFoundationGlobals.h"
#include "TesselUISystem.h"

#include "TesselEngineDataRoot.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::String;

class LevelActionsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_PreviousListener = LogManager::getDefaultLog()->setListener([this](const LogEntry& p_Entry) {
      m_Lines.push_back(std::string(p_Entry.text.c_str()));
    });
    LevelContent::setActionRunner(Name32("Mark"), [this](GameObject& p_Object, const rapidjson::Value& p_Entry, String& p_Reason) {
      if (!p_Entry.HasMember("value") || !p_Entry["value"].IsInt())
      {
        p_Reason = "no value";
        return false;
      }
      m_Runs.push_back(std::string(p_Object.getName().getString().c_str()) + "=" + std::to_string(p_Entry["value"].GetInt()));
      return true;
    });
  }
  void TearDown() override
  {
    LevelContent::setActionRunner(Name32("Mark"), LevelContent::ActionRunner());
    LogManager::getDefaultLog()->setListener(m_PreviousListener);
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
    LevelManager::getInstance()->destroyLevels();
  }
  void writeLevel(const char* p_Name, const std::string& p_Text) { m_Data.writeLevel(p_Name, p_Text); }
  size_t countLines(const std::string& p_Part) const
  {
    size_t count = 0u;
    for (const std::string& line : m_Lines)
      count += line.find(p_Part) != std::string::npos ? 1u : 0u;
    return count;
  }

  Tessel::Testing::TemporaryDataRoot m_Data;
  Log::Listener m_PreviousListener;
  std::vector<std::string> m_Lines;
  std::vector<std::string> m_Runs;
};

TEST_F(LevelActionsTest, ComponentsAndActionsReachThePlacedObjects)
{
  writeLevel("actions_test", R"({"objects": [
      {"name": "enemy", "position": [0, 0, 400], "components": ["Node", "CharacterStats", "NoSuchType", 7]},
      {"name": "panel", "components": "Node"}],
    "actions": [
      {"object": "panel", "action": "Mark", "value": 1},
      {"object": "enemy", "action": "Mark", "value": 2},
      {"object": "panel", "action": "Mark"},
      {"object": "nobody", "action": "Mark", "value": 3},
      {"object": "panel", "action": "Unknown"},
      {"action": "Mark", "value": 4},
      "not an action"]})");
  Level* level = LevelManager::getInstance()->createLevel(Name32("actions_test"));
  ASSERT_EQ(LevelContent::load(*level), 2u);
  const GameObject* enemy = level->getByName(Name32("enemy"));
  ASSERT_NE(enemy, nullptr);
  EXPECT_NE(enemy->findComponent<NodeComponent>(), nullptr);
  EXPECT_NE(enemy->findComponent<CharacterStatsComponent>(), nullptr);
  EXPECT_EQ(enemy->getComponentCount(), 2u);
  EXPECT_EQ(level->getByName(Name32("panel"))->getComponentCount(), 0u);
  // In file order; every refused entry is reported and the rest still run.
  EXPECT_EQ(m_Runs, (std::vector<std::string>{"panel=1", "enemy=2"}));
  EXPECT_EQ(countLines("An unknown component type on the level object 'enemy'"), 2u);
  EXPECT_EQ(countLines("The components of the level object 'panel'"), 1u);
  EXPECT_EQ(countLines("The level action 'Mark' on 'panel'"), 1u);
  EXPECT_EQ(countLines("is refused: no value"), 1u);
  EXPECT_EQ(countLines("names no placed object 'nobody'"), 1u);
  EXPECT_EQ(countLines("No game action 'Unknown' runs level actions"), 1u);
  EXPECT_EQ(countLines("A level action without an object or an action name"), 2u);
  EXPECT_TRUE(LevelContent::hasActionRunner(Name32("Mark")));
  EXPECT_FALSE(LevelContent::hasActionRunner(Name32("Unknown")));
}

// A level's screen shapes come up with its content and go when the next level's content is
// placed, a level without sheets or without a content file included; a sheet that cannot be
// read is reported and the others still come up.
TEST_F(LevelActionsTest, ALevelsSheetsComeUpWithItsContentAndGoWithTheNext)
{
  fs::create_directories(m_Data.path() / "sheets");
  std::ofstream(m_Data.path() / "sheets" / "level_shapes.json")
      << R"({"name": "level_shapes_sheet", "children": [{"name": "level_shape_one", "visible": false}]})";
  writeLevel("sheets_test", R"({"sheets": ["sheets/level_shapes.json", "sheets/missing.json", 7], "objects": []})");
  writeLevel("sheets_other", R"({"objects": []})");
  writeLevel("sheets_malformed", R"({"sheets": "sheets/level_shapes.json", "objects": []})");
  const Name32 sheet("level_shapes_sheet");
  auto placeAndCount = [&](const char* p_Level) {
    Level* level = LevelManager::getInstance()->createLevel(Name32(p_Level));
    LevelContent::load(*level);
    std::vector<Tessel::Foundation::Ref> roots;
    Tessel::UI::Shape::collectRootShapes(roots);
    size_t count = 0u;
    for (Tessel::Foundation::Ref root : roots)
      count += Tessel::UI::Shape::getName(root) == sheet ? 1u : 0u;
    return count;
  };
  EXPECT_EQ(placeAndCount("sheets_test"), 1u);
  EXPECT_TRUE(Tessel::UI::System::findShapeByName(Name32("level_shape_one")).valid());
  EXPECT_EQ(countLines("sheets/missing.json"), 1u);
  EXPECT_EQ(countLines("A level sheet of"), 1u);
  EXPECT_EQ(placeAndCount("sheets_other"), 0u) << "a level without sheets leaves none of the one before";
  EXPECT_EQ(placeAndCount("sheets_test"), 1u) << "placed again, its sheets come up once";
  EXPECT_EQ(placeAndCount("sheets_absent"), 0u) << "a level without a content file leaves none either";
  EXPECT_EQ(placeAndCount("sheets_malformed"), 0u);
  EXPECT_EQ(countLines("The sheets of"), 1u);
}

// A spawn point takes the most objects it holds from the level's settings, as the dressed spawns
// of the levels need.
TEST_F(LevelActionsTest, ASpawnPointTakesItsMostObjectsFromTheSettings)
{
  writeLevel("spawn_limit_test", R"({"objects": [
      {"name": "limited_spawn", "components": ["Node", "SpawnPoint"], "settings": {"SpawnPoint": {"MaxSpawnCount": "2"}}}]})");
  Level* level = LevelManager::getInstance()->createLevel(Name32("spawn_limit_test"));
  LevelManager::getInstance()->setMainLevelName(Name32("spawn_limit_test"));
  ASSERT_EQ(LevelContent::load(*level), 1u);
  auto* point = level->getByName(Name32("limited_spawn"))->findComponent<SpawnPointComponent>();
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->getMaxSpawnCount(), 2u);
  for (int spawn = 0; spawn < 3; ++spawn)
    point->spawnObject(nullptr, Name32::Blank, 0u, glm::vec3(0.0f), glm::vec3(0.0f), Name32::Blank, 0u);
  EXPECT_EQ(point->getSpawnCount(), 2u);
  EXPECT_EQ(countLines("is no text or no property"), 0u);
}

// Children hang below children, as a line's grip below its holder, and objects and children take
// their generic data from the level: truth values, whole numbers and other numbers each as
// such; a value of another kind, or variables without generic data, are reported.
TEST_F(LevelActionsTest, ChildrenHangDeepAndObjectsTakeTheirVariables)
{
  writeLevel("variables_test", R"({"objects": [
      {"name": "line", "components": ["Node", "GenericData"], "variables": {"0xC99B25FA": true, "count": 3, "speed": 1.5, "label": "x"},
       "children": [{"name": "0x248F1001", "components": ["Node"],
                     "children": [{"name": "grip", "components": ["Node", "GenericData"], "variables": {"open": false}}]}]},
      {"name": "bare", "variables": {"open": true}}]})");
  Level* level = LevelManager::getInstance()->createLevel(Name32("variables_test"));
  ASSERT_EQ(LevelContent::load(*level), 2u);
  const GameObject* line = level->getByName(Name32("line"));
  ASSERT_NE(line, nullptr);
  const auto* data = line->findComponent<GenericDataComponent>();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->getIntVariable(Name32(0xC99B25FAu)), 1);
  EXPECT_EQ(data->getIntVariable(Name32("count")), 3);
  EXPECT_FLOAT_EQ(data->getFloatVariable(Name32("speed")), 1.5f);
  EXPECT_FALSE(data->hasVariable(Name32("label")));
  const GameObject* holder = line->getChildByName(Name32(0x248F1001u));
  ASSERT_NE(holder, nullptr);
  const GameObject* grip = holder->getChildByName(Name32("grip"));
  ASSERT_NE(grip, nullptr);
  ASSERT_NE(grip->findComponent<GenericDataComponent>(), nullptr);
  EXPECT_TRUE(grip->findComponent<GenericDataComponent>()->hasVariable(Name32("open")));
  EXPECT_EQ(grip->findComponent<GenericDataComponent>()->getIntVariable(Name32("open")), 0);
  EXPECT_EQ(countLines("The variable 'label' of the level object 'line'"), 1u);
  EXPECT_EQ(countLines("The variables of the level object 'bare'"), 1u);
}

// A line's cable hangs below its holder with its points in file order, and is one of the level's
// catenaries; a cable without points or with a bad point is reported and left out, its object
// still placed.
TEST_F(LevelActionsTest, CablesHangWithTheirPointsAndBadOnesAreLeftOut)
{
  writeLevel("cables_test", R"({"objects": [
      {"name": "line", "components": ["Node"],
       "children": [{"name": "0x248F1001", "components": ["Node"],
                     "children": [{"name": "0xE554DE40", "cable": [[0, 150, 40], [200, 200, 240], [400, 250, 440]]}]}]},
      {"name": "post", "cable": [[10, 20, 30]]},
      {"name": "no_points", "cable": []},
      {"name": "bad_point", "cable": [[0, 0, 0], [1, "up", 2]]},
      {"name": "not_a_list", "cable": 4}]})");
  Level* level = LevelManager::getInstance()->createLevel(Name32("cables_test"));
  ASSERT_EQ(LevelContent::load(*level), 5u);
  const GameObject* holder = level->getByName(Name32("line"))->getChildByName(Name32(0x248F1001u));
  ASSERT_NE(holder, nullptr);
  const GameObject* cableObject = holder->getChildByName(Name32(0xE554DE40u));
  ASSERT_NE(cableObject, nullptr);
  const auto* cable = cableObject->findComponent<CatenaryComponent>();
  ASSERT_NE(cable, nullptr);
  ASSERT_EQ(cable->getSteps(), 3);
  EXPECT_EQ(cable->getPoint(0), glm::vec3(0.0f, 150.0f, 40.0f));
  EXPECT_EQ(cable->getPoint(1), glm::vec3(200.0f, 200.0f, 240.0f));
  EXPECT_EQ(cable->getPoint(2), glm::vec3(400.0f, 250.0f, 440.0f));
  const auto* post = level->getByName(Name32("post"))->findComponent<CatenaryComponent>();
  ASSERT_NE(post, nullptr);
  EXPECT_EQ(post->getSteps(), 1);
  EXPECT_EQ(level->getGameObjectManager().getComponentArray(CatenaryComponent::getComponentTypeName()).size(), 2u);
  for (const char* bad : {"no_points", "bad_point", "not_a_list"})
  {
    SCOPED_TRACE(bad);
    ASSERT_NE(level->getByName(Name32(bad)), nullptr);
    EXPECT_EQ(level->getByName(Name32(bad))->findComponent<CatenaryComponent>(), nullptr);
    EXPECT_EQ(countLines(std::string("The cable of the level object '") + bad + "'"), 1u);
  }
}

// Objects placed ahead of the level's first frame (as the level becomes the main level) are in
// the level at once; their actions wait for the level's next update and run once; a level
// whose content is placed already places nothing more.
TEST_F(LevelActionsTest, PlacedObjectsStartWithTheLevelsNextUpdate)
{
  writeLevel("placed_early", R"({"objects": [{"name": "first"}, {"name": "second"}],
    "actions": [{"object": "second", "action": "Mark", "value": 7}]})");
  Level* level = LevelManager::getInstance()->createLevel(Name32("placed_early"));
  EXPECT_EQ(LevelContent::placeObjects(*level), 2u);
  EXPECT_TRUE(level->isContentPlaced());
  EXPECT_EQ(level->getObjects().size(), 2u);
  EXPECT_TRUE(m_Runs.empty()) << "the actions ran before the level's update";
  EXPECT_EQ(LevelContent::placeObjects(*level), 0u);
  LevelContent::update(*level, 1.0f / 60.0f);
  EXPECT_EQ(m_Runs, std::vector<std::string>{"second=7"});
  LevelContent::update(*level, 1.0f / 60.0f);
  EXPECT_EQ(m_Runs, std::vector<std::string>{"second=7"}) << "the actions ran twice";
  EXPECT_EQ(level->getObjects().size(), 2u);
}

// A placed object may face a point along its +z (as game cameras look) and be named by a hash.
TEST_F(LevelActionsTest, PlacedObjectsFaceTheirLookAtPointAndMayBeNamedByAHash)
{
  writeLevel("facing_test", R"({"objects": [
      {"name": "0x68E80D06", "position": [0, 150025, -60], "lookAt": [0, 150025, -400], "components": ["Node", "Camera"]},
      {"name": "watcher", "position": [0, 0, 0], "lookAt": [100, 0, 100]},
      {"name": "still", "position": [5, 0, 0], "lookAt": [5, 0, 0]},
      {"name": "broken", "lookAt": [1, 2]}]})");
  Level* level = LevelManager::getInstance()->createLevel(Name32("facing_test"));
  ASSERT_EQ(LevelContent::load(*level), 3u);
  const struct
  {
    Name32 name;
    glm::vec3 forward;
  } cases[] = {{Name32(0x68e80d06u), glm::vec3(0.0f, 0.0f, -1.0f)},
               {Name32("watcher"), glm::normalize(glm::vec3(1.0f, 0.0f, 1.0f))},
               {Name32("still"), glm::vec3(0.0f, 0.0f, 1.0f)}};
  for (const auto& c : cases)
  {
    const GameObject* object = level->getByName(c.name);
    ASSERT_NE(object, nullptr) << c.name.toHexString().c_str();
    const glm::vec3 forward = object->getWorldOrientation() * glm::vec3(0.0f, 0.0f, 1.0f);
    EXPECT_NEAR(glm::distance(forward, c.forward), 0.0f, 1e-5f) << c.name.toHexString().c_str();
  }
  EXPECT_NE(level->getByName(Name32(0x68e80d06u))->findComponent<CameraComponent>(), nullptr);
  EXPECT_EQ(countLines("with a bad position or look-at point"), 1u);
}

TEST_F(LevelActionsTest, PlacedObjectsLogTheirEventsAndOthersDoNot)
{
  writeLevel("events_test", R"({"objects": [{"name": "panel"}]})");
  Level* level = LevelManager::getInstance()->createLevel(Name32("events_test"));
  ASSERT_EQ(LevelContent::load(*level), 1u);
  GameObject* panel = level->getByName(Name32("panel"));
  ASSERT_NE(panel, nullptr);
  panel->fireEvent(Name32("KeypadSolved"), nullptr);
  GameObject other(Name32("other"));
  other.fireEvent(Name32("KeypadSolved"), nullptr);
  EXPECT_EQ(countLines("event KeypadSolved on panel"), 1u);
  EXPECT_EQ(countLines("event KeypadSolved on other"), 0u);
}

TEST_F(LevelActionsTest, ObjectsTheLevelSpawnsLogTheirEventsAsPlacedOnesDo)
{
  rapidjson::Document descriptions;
  descriptions.Parse(R"({"objects": [{"name": "spawned_guard", "components": ["Node", "CharacterStats"]}]})");
  ASSERT_TRUE(SpecialGameplayObjectsManager::load(descriptions));
  writeLevel("spawn_events_test", R"({"objects": [{"name": "guard_spawn", "components": ["Node", "SpawnPoint"]}],
    "actions": [{"object": "guard_spawn", "action": "SpawnObjects", "description": "spawned_guard"}]})");
  Level* level = LevelManager::getInstance()->createLevel(Name32("spawn_events_test"));
  ASSERT_EQ(LevelContent::load(*level), 1u);
  const SpawnPointComponent* point = level->getByName(Name32("guard_spawn"))->findComponent<SpawnPointComponent>();
  ASSERT_EQ(point->getSpawnedObjects().size(), 1u);
  GameObject* guard = point->getSpawnedObjects().front().get();
  ASSERT_EQ(guard->getName(), Name32("spawned_guard"));
  guard->fireEvent(Name32("EventDied"), nullptr);
  EXPECT_EQ(countLines("event EventDied on spawned_guard"), 1u);
  // A character the game spawns of the same description does not.
  Ptr<GameObject> other = SpecialGameplayObjectsManager::createObject(*SpecialGameplayObjectsManager::getObjectDesc(Name32("spawned_guard")));
  other->fireEvent(Name32("EventDied"), nullptr);
  EXPECT_EQ(countLines("event EventDied on spawned_guard"), 1u);
  SpecialGameplayObjectsManager::clear();
}

// A spawn point whose entry waits for an event ("on") spawns nothing as the level starts and its
// objects each time the event fires on it, as far as its most objects allow (said once they are
// reached); the spawned ones log their events as the level's do. An "on"
// that is no name is refused.
TEST_F(LevelActionsTest, ASpawnPointWaitingForAnEventSpawnsEachTimeItFires)
{
  rapidjson::Document descriptions;
  descriptions.Parse(R"({"objects": [{"name": "ambusher", "components": ["Node", "CharacterStats"]}]})");
  ASSERT_TRUE(SpecialGameplayObjectsManager::load(descriptions));
  writeLevel("spawn_on_event_test", R"({"objects": [
      {"name": "ambush_spawn", "components": ["Node", "SpawnPoint"], "settings": {"SpawnPoint": {"MaxSpawnCount": "3"}}},
      {"name": "idle_spawn", "components": ["Node", "SpawnPoint"]}],
    "actions": [
      {"object": "ambush_spawn", "action": "SpawnObjects", "description": "ambusher", "count": 2, "on": "ambush_called"},
      {"object": "idle_spawn", "action": "SpawnObjects", "description": "ambusher", "on": ""}]})");
  Level* level = LevelManager::getInstance()->createLevel(Name32("spawn_on_event_test"));
  LevelManager::getInstance()->setMainLevelName(Name32("spawn_on_event_test"));
  ASSERT_EQ(LevelContent::load(*level), 2u);
  GameObject* ambush = level->getByName(Name32("ambush_spawn"));
  const SpawnPointComponent* point = ambush->findComponent<SpawnPointComponent>();
  EXPECT_EQ(point->getSpawnCount(), 0u) << "nothing spawns before the event";
  EXPECT_EQ(countLines("is refused: \"on\" is no event name"), 1u);

  ambush->fireEvent(Name32("ambush_called"), nullptr);
  ASSERT_EQ(point->getSpawnCount(), 2u);
  EXPECT_TRUE(level->containsObject(point->getSpawnedObjects().back().get()));
  point->getSpawnedObjects().back()->fireEvent(Name32("EventDied"), nullptr);
  EXPECT_EQ(countLines("event EventDied on ambusher"), 1u);
  ambush->fireEvent(Name32("ambush_called"), nullptr);
  EXPECT_EQ(point->getSpawnCount(), 3u);
  EXPECT_EQ(countLines("The spawn point 'ambush_spawn' holds its most objects; its event 'ambush_called' spawns no more"), 1u);
  ambush->fireEvent(Name32("other_event"), nullptr);
  EXPECT_EQ(point->getSpawnCount(), 3u);
  EXPECT_EQ(level->getByName(Name32("idle_spawn"))->findComponent<SpawnPointComponent>()->getSpawnCount(), 0u);
  SpecialGameplayObjectsManager::clear();
}

// A level's object fires the events its data names, as its sender: once as the level starts, or
// each time an event fires on it; entries without an event name, or with an "on" that is no name,
// are refused.
TEST_F(LevelActionsTest, AnObjectFiresTheEventsItsLevelNames)
{
  struct Heard
  {
    std::vector<std::string> senders;
    static bool onEvent(void* p_Heard, EventArgs& p_Args)
    {
      const Object* sender = p_Args.getSender();
      static_cast<Heard*>(p_Heard)->senders.push_back(sender != nullptr ? sender->getName().getString().c_str() : "none");
      return false;
    }
  };
  Heard announced;
  Heard released;
  const Name32 announce(0xFDE4D0F3u);
  const Name32 release(0x245AE932u);
  Object::Connect(announce, EventHandler(&announced, &Heard::onEvent), 0u, false, false, nullptr);
  Object::Connect(release, EventHandler(&released, &Heard::onEvent), 0u, false, false, nullptr);
  writeLevel("fire_event_test", R"({"objects": [{"name": "warden"}, {"name": "bystander"}],
    "actions": [
      {"object": "warden", "action": "FireEvent", "event": "0xFDE4D0F3"},
      {"object": "warden", "action": "FireEvent", "on": "EventDied", "event": "0x245AE932"},
      {"object": "bystander", "action": "FireEvent"},
      {"object": "bystander", "action": "FireEvent", "on": 7, "event": "0x245AE932"}]})");
  Level* level = LevelManager::getInstance()->createLevel(Name32("fire_event_test"));
  ASSERT_EQ(LevelContent::load(*level), 2u);
  EXPECT_EQ(announced.senders, (std::vector<std::string>{"warden"}));
  EXPECT_TRUE(released.senders.empty()) << "nothing fired on the warden yet";
  GameObject* warden = level->getByName(Name32("warden"));
  GameObject* bystander = level->getByName(Name32("bystander"));
  ASSERT_NE(warden, nullptr);
  ASSERT_NE(bystander, nullptr);
  bystander->fireEvent(Name32("EventDied"), nullptr);
  EXPECT_TRUE(released.senders.empty()) << "the bystander's refused entries link nothing";
  // The sender of the event that fires on the warden is not the sender of the one it fires.
  warden->fireEvent(Name32("EventDied"), new EventArgs(bystander, Name32::Blank, 0u));
  warden->fireEvent(Name32("EventDied"), nullptr);
  EXPECT_EQ(released.senders, (std::vector<std::string>{"warden", "warden"}));
  EXPECT_EQ(announced.senders.size(), 1u);
  EXPECT_EQ(countLines("The level action 'FireEvent' on 'bystander'"), 2u);
  EXPECT_EQ(countLines("is refused: no \"event\" name"), 1u);
  Object::Disconnect(announce, EventHandler(&announced, &Heard::onEvent));
  Object::Disconnect(release, EventHandler(&released, &Heard::onEvent));
}

// A placed character takes its stats blueprint from the level, with the kind's shown name and
// icon the blueprint data gives; a name the data lacks, or an object without stats, is reported.
TEST_F(LevelActionsTest, APlacedCharacterTakesItsBlueprintFromTheLevel)
{
  rapidjson::Document blueprints;
  blueprints.Parse(R"({"blueprints": [{"name": "level_warden", "flags": 1, "archetypeName": "txt_level_warden",
                                        "archetypeIcon": "icon_level_warden"}]})");
  CharacterStatsBlueprintManager::getInstance()->initFromDocument(blueprints);
  writeLevel("blueprint_test", R"({"objects": [
      {"name": "warden", "components": ["Node", "CharacterStats"], "blueprint": "level_warden"},
      {"name": "stranger", "components": ["Node", "CharacterStats"], "blueprint": "no_such_blueprint"},
      {"name": "statue", "components": ["Node"], "blueprint": "level_warden"}]})");
  Level* level = LevelManager::getInstance()->createLevel(Name32("blueprint_test"));
  ASSERT_EQ(LevelContent::load(*level), 3u);
  const auto* warden = level->getByName(Name32("warden"))->findComponent<CharacterStatsComponent>();
  ASSERT_NE(warden, nullptr);
  const CharacterStatsBlueprint* blueprint = warden->getCharacterStatsBlueprint();
  ASSERT_NE(blueprint, nullptr);
  EXPECT_EQ(blueprint->getName(), Name32("level_warden"));
  EXPECT_EQ(blueprint->getBlueprintFlags(), 1u);
  EXPECT_EQ(blueprint->getArchetypeName(), Name32("txt_level_warden"));
  EXPECT_EQ(blueprint->getArchetypeIcon(), Name32("icon_level_warden"));
  EXPECT_EQ(level->getByName(Name32("stranger"))->findComponent<CharacterStatsComponent>()->getCharacterStatsBlueprint(), nullptr);
  EXPECT_EQ(countLines("The blueprint of the level object 'stranger'"), 1u);
  EXPECT_EQ(countLines("The blueprint of the level object 'statue'"), 1u);
}

TEST_F(LevelActionsTest, ANonListOfActionsRunsNone)
{
  writeLevel("bad_actions_test", R"({"objects": [{"name": "panel"}], "actions": {"object": "panel", "action": "Mark", "value": 1}})");
  Level* level = LevelManager::getInstance()->createLevel(Name32("bad_actions_test"));
  EXPECT_EQ(LevelContent::load(*level), 1u);
  EXPECT_TRUE(m_Runs.empty());
  EXPECT_EQ(countLines("are not a list; none runs"), 1u);
}
} // namespace

namespace
{
// Influence nodes come from the level's entries; a camera controller that synchronises its
// camera configuration moves its camera to the nearest node that reaches its reference object
// with a kind its mask holds, and lets a node it took go when none reaches any more.
TEST_F(LevelActionsTest, ASyncPutsTheCameraWhereTheNearestNodeInReachSays)
{
  writeLevel("influence_test", R"({"objects": [
      {"name": "near_node", "position": [100, 0, 0],
       "influenceNode": {"mask": 1, "radius": 200, "camera": {"position": [1, 2, 3], "target": [1, 2, 10]}}},
      {"name": "far_node", "position": [250, 0, 0],
       "influenceNode": {"mask": 3, "radius": 400, "camera": {"position": [4, 5, 6], "target": [14, 5, 6]}}},
      {"name": "menu_node", "position": [-1000, 0, 0],
       "influenceNode": {"mask": 4, "radius": 50, "object": "menu_hero", "camera": {"position": [7, 8, 9], "target": [7, 8, 0]}}},
      {"name": "no_radius", "influenceNode": {"mask": 1, "camera": {"position": [0, 0, 0], "target": [0, 0, 1]}}},
      {"name": "no_camera", "influenceNode": {"mask": 1, "radius": 10}},
      {"name": "no_list", "influenceNode": 5},
      {"name": "hero"}, {"name": "menu_hero"}, {"name": "other_hero"}]})");
  Ptr<Level> level(new Level(Name32("influence_test")));
  ASSERT_EQ(LevelContent::load(*level), 9u);
  EXPECT_EQ(countLines("needs a mask, a radius of 0 or more and a camera position and target"), 3u);
  LevelManager::getInstance()->setMainLevel(level);

  GameObject camera(Name32("camera"));
  auto* controller = new InfluenceNodeControllerComponent();
  camera.addComponent(Ptr<GameObjectComponent>(controller));
  struct Case
  {
    const char* reference;
    glm::vec3 at;
    uint32_t mask;
    const char* node; // null: no node in charge
    glm::vec3 cameraAt;
    glm::vec3 view;
  };
  const glm::vec3 kept(-1.0f);
  const Case cases[] = {
      {"hero", {0, 0, 0}, 0xffu, "near_node", {1, 2, 3}, {0, 0, 1}},
      {"hero", {0, 0, 0}, 0x2u, "far_node", {4, 5, 6}, {1, 0, 0}},    // the nearer node is of another kind
      {"hero", {-150, 0, 0}, 0xffu, "far_node", {4, 5, 6}, {1, 0, 0}}, // out of the near node's reach
      {"hero", {0, 0, 0}, 0x8u, nullptr, kept, {0, 0, 1}},             // no node of the kind
      {"menu_hero", {-1000, 0, 0}, 0xffu, "menu_node", {7, 8, 9}, {0, 0, -1}},
      {"other_hero", {-1000, 0, 0}, 0xffu, nullptr, kept, {0, 0, 1}}, // the menu node serves another object
      {"nobody", {0, 0, 0}, 0xffu, nullptr, kept, {0, 0, 1}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.reference) + " mask " + std::to_string(c.mask));
    GameObject* reference = level->getByName(Name32(c.reference));
    if (reference != nullptr)
      reference->setWorldPosition(c.at);
    // Each case starts from a node in charge that a sync chose, and a camera elsewhere.
    controller->setInfluenceNodeMask(0x1u);
    controller->setDefaultCustomObjectName(Name32("hero"));
    level->getByName(Name32("hero"))->setWorldPosition(glm::vec3(0.0f));
    controller->syncCameraConfiguration();
    camera.setWorldPosition(kept);
    camera.setWorldOrientation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (reference != nullptr)
      reference->setWorldPosition(c.at);

    controller->setInfluenceNodeMask(c.mask);
    controller->setDefaultCustomObjectName(Name32(c.reference));
    controller->syncCameraConfiguration();
    const GameObject* expected = c.node != nullptr ? level->getByName(Name32(c.node)) : nullptr;
    EXPECT_EQ(controller->getCameraInfluenceNode(), expected);
    EXPECT_EQ(controller->getBlendWeight(), expected != nullptr ? 1.0f : 0.0f);
    EXPECT_LT(glm::length(camera.getWorldPosition() - c.cameraAt), 1.0e-4f);
    EXPECT_GT(glm::dot(camera.getWorldOrientation() * glm::vec3(0.0f, 0.0f, 1.0f), c.view), 0.999f);
  }

  // A node put in charge by someone else is not let go by a sync that finds none.
  GameObject pulled(Name32("pulled"));
  controller->m_CameraInfluenceNode = &pulled;
  controller->setBlendWeight(0.5f);
  controller->setDefaultCustomObjectName(Name32("nobody"));
  controller->syncCameraConfiguration();
  EXPECT_EQ(controller->getCameraInfluenceNode(), &pulled);
  EXPECT_EQ(controller->getBlendWeight(), 0.5f);
}
} // namespace

namespace
{
// The camera nodes of the grid come from the level's entries. A grid camera controller takes the
// node whose cell holds the object its camera follows (and names it its default camera); an
// influence camera controller takes the nearest influence node of any kind reaching that object.
// Without such a place, or without the object, the camera stays where it is.
TEST_F(LevelActionsTest, CameraControllersTakeThePlaceTheFollowedObjectStandsIn)
{
  writeLevel("camera_grid_test", R"({"objects": [
      {"name": "cam_gate", "position": [10, 20, 30], "cameraGridNode": {"centre": [0, 0, 0], "halfExtents": [100, 50, 100]}},
      {"name": "cam_hall", "position": [40, 50, 60], "cameraGridNode": {"centre": [300, 0, 0], "halfExtents": [100, 50, 100]}},
      {"name": "no_cell", "cameraGridNode": {"centre": [0, 0, 0], "halfExtents": [-1, 1, 1]}},
      {"name": "hall_node", "position": [300, 0, 0],
       "influenceNode": {"mask": 8, "radius": 150, "camera": {"position": [7, 8, 9], "target": [7, 8, 20]}}},
      {"name": "hero"}]})");
  Ptr<Level> level(new Level(Name32("camera_grid_test")));
  ASSERT_EQ(LevelContent::load(*level), 5u);
  EXPECT_EQ(countLines("needs a centre and half extents of 0 or more"), 1u);
  LevelManager::getInstance()->setMainLevel(level);

  GameObject camera(Name32("camera"));
  auto* follow = new CameraControllerComponent();
  auto* grid = new GridNodeCameraControllerComponent();
  auto* influence = new InfluenceNodeCameraControllerComponent();
  for (GameObjectComponent* component : std::initializer_list<GameObjectComponent*>{follow, grid, influence})
    camera.addComponent(Ptr<GameObjectComponent>(component));
  struct Case
  {
    const char* followed;
    glm::vec3 at;
    const char* gridCamera; // null: the grid leaves the camera
    glm::vec3 influenceCamera;
  };
  const glm::vec3 kept(-1.0f);
  const Case cases[] = {
      {"hero", {50, 0, -80}, "cam_gate", kept},
      {"hero", {350, 40, 0}, "cam_hall", {7, 8, 9}},
      {"hero", {900, 0, 0}, nullptr, kept},
      {"nobody", {0, 0, 0}, nullptr, kept},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.followed) + " at x " + std::to_string(c.at.x));
    level->getByName(Name32("hero"))->setWorldPosition(c.at);
    follow->setReferenceObjectName(Name32(c.followed));
    grid->setDefaultCameraName(Name32("cam_before"));
    camera.setWorldPosition(kept);
    grid->syncCameraConfiguration();
    const GameObject* gridCamera = c.gridCamera != nullptr ? level->getByName(Name32(c.gridCamera)) : nullptr;
    EXPECT_EQ(grid->getDefaultCameraName(), gridCamera != nullptr ? gridCamera->getName() : Name32("cam_before"));
    EXPECT_EQ(camera.getWorldPosition(), gridCamera != nullptr ? gridCamera->getWorldPosition() : kept);

    camera.setWorldPosition(kept);
    influence->syncCameraConfiguration();
    EXPECT_EQ(camera.getWorldPosition(), c.influenceCamera);
  }
  LevelManager::getInstance()->setMainLevel(Ptr<Level>());
}
} // namespace

namespace
{
// A level file named by the level's hash is found whether or not the program has named the
// level by its text by then (naming it makes the text known to every later look-up).
TEST_F(LevelActionsTest, AFileNamedByTheHashIsFoundOnceTheTextIsKnown)
{
  const Name32 hashOnly(0x51C0FFEEu);
  writeLevel(hashOnly.toHexString().c_str(), R"({"objects": [{"name": "by_hash"}]})");
  EXPECT_TRUE(LevelContent::exists(hashOnly));

  const Name32 named("level_named_in_code");
  writeLevel(named.toHexString().c_str(), R"({"objects": [{"name": "by_hash_of_a_name"}]})");
  EXPECT_TRUE(LevelContent::exists(named));
  Level level(named);
  EXPECT_EQ(LevelContent::load(level), 1u);

  // With both files the one named by the text is taken.
  writeLevel("level_named_in_code", R"({"objects": [{"name": "by_text"}, {"name": "second"}]})");
  Level again(named);
  EXPECT_EQ(LevelContent::load(again), 2u);
}
} // namespace

namespace
{
// The characters' bodies in the physics scene come from the level's entries and the objects'
// descriptions: the capsule of a character controller, the physics skeleton of a physics
// simulation (bone bodies around the model's bones of those names or at their offsets). A ray
// names the controller or the bone's instance it strikes; a malformed body is reported and left
// out.
class AiStepsCharacterBodies : public LevelActionsTest
{
protected:
  void TearDown() override
  {
    PhysicsScene::getInstance()->clear();
    PhysicsSkeletonManager::getInstance()->clear();
    LevelActionsTest::TearDown();
  }
};

constexpr uint32_t kDynamic = PhysicsScene::kQueryDynamic;

TEST_F(AiStepsCharacterBodies, CapsulesAndPhysicsBonesComeFromTheLevel)
{
  PhysicsScene::getInstance()->clear();
  writeLevel("bodies_test", R"({"objects": [
      {"name": "walker", "position": [0, 0, 500], "components": ["Node", "CharacterController"],
       "capsule": {"radius": 40, "height": 180}},
      {"name": "fallen", "position": [300, 0, 500], "components": ["Node", "Model", "PhysicsSimulation"],
       "physicsSkeleton": {"name": "skel_fallen", "bones": [{"name": "head", "radius": 15, "offset": [0, 20, 0]},
                                                            {"name": "pelvis", "radius": 25, "offset": [0, 100, 0]}]}},
      {"name": "shapeless", "position": [-300, 0, 500], "components": ["Node", "CharacterController"],
       "capsule": {"radius": -1, "height": 180}},
      {"name": "nameless", "components": ["Node", "PhysicsSimulation"], "physicsSkeleton": {"bones": []}}]})");
  Level* level = LevelManager::getInstance()->createLevel(Name32("bodies_test"));
  ASSERT_EQ(LevelContent::load(*level), 4u);
  GameObject* fallen = level->getByName(Name32("fallen"));
  ASSERT_NE(fallen, nullptr);
  // The model holds the head bone where it lies; the pelvis, which it lacks, sits at its offset.
  fallen->findComponent<ModelComponent>()->getSkeleton()->addBone(Name32("head"), glm::vec3(0.0f, 30.0f, 40.0f));
  level->syncPhysicsCharacters();
  EXPECT_EQ(PhysicsScene::getInstance()->getCharacterCount(), 1u);
  EXPECT_EQ(PhysicsScene::getInstance()->getBoneBodyCount(), 2u);
  EXPECT_EQ(countLines("The capsule, physics skeleton or bones of the level object 'shapeless'"), 1u);
  EXPECT_EQ(countLines("The capsule, physics skeleton or bones of the level object 'nameless'"), 1u);

  struct Case
  {
    const char* name;
    glm::vec3 origin;
    glm::vec3 direction;
    const char* tag;
    const char* object;
    float distance;
  };
  const glm::vec3 along(0.0f, 0.0f, 1.0f);
  const Case cases[] = {
      {"the walker's capsule", glm::vec3(0.0f, 100.0f, 0.0f), along, "CharacterController", "walker", 460.0f},
      {"the head at its bone", glm::vec3(300.0f, 30.0f, 0.0f), along, "PhysicsBoneInstance", "fallen", 525.0f},
      {"the pelvis at its offset", glm::vec3(300.0f, 100.0f, 0.0f), along, "PhysicsBoneInstance", "fallen", 475.0f},
      // Out of the walker's capsule, through where the head's offset would put it.
      {"nothing at the head's offset", glm::vec3(0.0f, 20.0f, 500.0f), glm::vec3(1.0f, 0.0f, 0.0f), "", "", 0.0f},
      {"no capsule for the malformed one", glm::vec3(-300.0f, 100.0f, 0.0f), along, "", "", 0.0f},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    RaycastHit hit;
    const bool hits = PhysicsScene::getInstance()->raycast(c.origin, c.direction, 2000.0f, 0xFFFFFFFFu, &hit, kDynamic);
    ASSERT_EQ(hits, c.tag[0] != '\0');
    if (!hits)
      continue;
    EXPECT_NEAR(hit.distance, c.distance, 1e-2f);
    EXPECT_EQ(hit.objectType, Name32(c.tag));
    const GameObject* struck = nullptr;
    if (hit.objectType == Name32("CharacterController"))
      struck = static_cast<CharacterControllerComponent*>(hit.object)->getGameObject();
    else
      struck = static_cast<PhysicsBoneInstance*>(hit.object)->simulation->getGameObject();
    EXPECT_EQ(struck, level->getByName(Name32(c.object)));
  }
  // A simulation that goes takes its bodies with it.
  fallen->removeComponent(PhysicsSimulationComponent::getComponentTypeName());
  EXPECT_EQ(PhysicsScene::getInstance()->getBoneBodyCount(), 0u);
}

// A boss's parts: physics bones known only by their hash keep it, a bone marked simulated starts
// simulated (the others do not), and a child with a bone is attached through its parent's
// AttachToBone component; one whose parent has none stays a plain child, with a report.
TEST_F(AiStepsCharacterBodies, SimulatedBonesAndChildrenOnBonesComeFromTheLevel)
{
  writeLevel("parts_test", R"({"objects": [
      {"name": "boss", "components": ["Node", "PhysicsSimulation", "AttachToBone"],
       "physicsSkeleton": {"name": "skel_boss", "bones": [{"name": "0x2B7746E1", "radius": 30, "simulated": true},
                                                          {"name": "spine", "radius": 30}]},
       "children": [{"name": "0x60E31DDF", "components": ["Node", "CharacterStats"], "bone": "0x2B7746E1"},
                    {"name": "0x2B7746E1", "components": ["Node"]}]},
      {"name": "loose", "components": ["Node"], "children": [{"name": "arm", "components": ["Node"], "bone": "spine"}]},
      {"name": "odd", "components": ["Node", "PhysicsSimulation"],
       "physicsSkeleton": {"name": "skel_odd", "bones": [{"name": "leg", "radius": 30, "simulated": 1}]}}]})");
  Level* level = LevelManager::getInstance()->createLevel(Name32("parts_test"));
  ASSERT_EQ(LevelContent::load(*level), 3u);
  const PhysicsSkeleton* skeleton = PhysicsSkeletonManager::getInstance()->getByName(Name32("skel_boss"));
  ASSERT_NE(skeleton, nullptr);
  const PhysicsBone* leg = skeleton->getPhysicsBone(Name32(0x2B7746E1u));
  const PhysicsBone* spine = skeleton->getPhysicsBone(Name32("spine"));
  ASSERT_NE(leg, nullptr) << "the bone keeps its hash";
  ASSERT_NE(spine, nullptr);
  EXPECT_EQ(PhysicsBone::ms_Datas[leg->getIndex()].state, 2u);
  EXPECT_EQ(PhysicsBone::ms_Datas[spine->getIndex()].state, 0u);

  GameObject* boss = level->getByName(Name32("boss"));
  ASSERT_NE(boss, nullptr);
  const auto* attach = boss->findComponent<AttachToBoneComponent>();
  ASSERT_NE(attach, nullptr);
  ASSERT_EQ(attach->getAttachEntryCount(), 1u) << "only the child with a bone";
  EXPECT_EQ(attach->getAttachedObject(0u), boss->getChildByName(Name32(0x60E31DDFu)));
  EXPECT_EQ(attach->getAttachedBoneName(attach->getAttachedObject(0u)), Name32(0x2B7746E1u));
  EXPECT_NE(boss->getChildByName(Name32(0x2B7746E1u)), nullptr);
  ASSERT_NE(level->getByName(Name32("loose")), nullptr);
  EXPECT_NE(level->getByName(Name32("loose"))->getChildByName(Name32("arm")), nullptr);
  EXPECT_EQ(countLines("The child 'arm' of the level object 'loose'"), 1u);
  EXPECT_EQ(countLines("The capsule, physics skeleton or bones of the level object 'odd'"), 1u);
}

// The hero's description carries its body as a level entry does.
TEST_F(AiStepsCharacterBodies, AnObjectDescriptionGivesItsCharacterItsBody)
{
  rapidjson::Document document;
  document.Parse(R"({"objects": [{"name": "char_hero", "components": ["Node", "CharacterController", "PhysicsSimulation"],
      "capsule": {"radius": 35, "height": 175},
      "physicsSkeleton": {"name": "skel_hero", "bones": [{"name": "head", "radius": 12}]}},
    {"name": "char_posed", "components": ["Node", "Model"],
      "skeleton": [{"name": "RigSpine4", "position": [0, 127, 0]}, {"name": "RigFaceJaw", "position": [0, 156, 5], "parent": "RigSpine4"}]},
    {"name": "char_unposed", "components": ["Node", "Model"], "skeleton": [{"name": "RigSpine4"}]}]})");
  ASSERT_TRUE(SpecialGameplayObjectsManager::load(document));
  const SpecialObjectDesc* desc = SpecialGameplayObjectsManager::getObjectDesc(Name32("char_hero"));
  ASSERT_NE(desc, nullptr);
  const Ptr<GameObject> hero = SpecialGameplayObjectsManager::createObject(*desc);
  // The model's skeleton is built with the bones, where the description puts them; a bone
  // without a place leaves the skeleton without bones.
  const Ptr<GameObject> posed = SpecialGameplayObjectsManager::createObject(*SpecialGameplayObjectsManager::getObjectDesc(Name32("char_posed")));
  const Ptr<GameObject> unposed =
      SpecialGameplayObjectsManager::createObject(*SpecialGameplayObjectsManager::getObjectDesc(Name32("char_unposed")));
  SpecialGameplayObjectsManager::clear();
  posed->setWorldPosition(glm::vec3(10.0f, 0.0f, -400.0f));
  Skeleton& bones = *posed->findComponent<ModelComponent>()->getSkeleton();
  ASSERT_EQ(bones.getBoneCount(), 2u);
  glm::vec3 jaw(0.0f);
  ASSERT_TRUE(bones.getBoneWorldPosition(bones.getBoneIndex(Name32("RigFaceJaw")), jaw));
  EXPECT_EQ(jaw, glm::vec3(10.0f, 156.0f, -395.0f));
  // The jaw hangs under the spine: it goes where the spine takes it.
  ASSERT_EQ(bones.getBoneParent(bones.getBoneIndex(Name32("RigFaceJaw"))), bones.getBoneIndex(Name32("RigSpine4")));
  bones.setBonePosition(bones.getBoneIndex(Name32("RigSpine4")), glm::vec3(0.0f, 117.0f, 0.0f));
  bones.updateBonesFromParents();
  EXPECT_EQ(bones.getBonePosition(bones.getBoneIndex(Name32("RigFaceJaw"))), glm::vec3(0.0f, 146.0f, 5.0f));
  EXPECT_EQ(unposed->findComponent<ModelComponent>()->getSkeleton()->getBoneCount(), 0u);
  const auto* controller = hero->findComponent<CharacterControllerComponent>();
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->getCapsuleRadius(), 35.0f);
  EXPECT_EQ(controller->m_CapsuleHeight, 175.0f);
  const auto* simulation = hero->findComponent<PhysicsSimulationComponent>();
  ASSERT_NE(simulation, nullptr);
  EXPECT_EQ(simulation->getPhysicsSkeletonName(), Name32("skel_hero"));
  const PhysicsSkeleton* skeleton = PhysicsSkeletonManager::getInstance()->getByName(Name32("skel_hero"));
  ASSERT_NE(skeleton, nullptr);
  ASSERT_NE(skeleton->getPhysicsBone(Name32("head")), nullptr);
  EXPECT_EQ(skeleton->getPhysicsBone(Name32("head"))->getRadius(), 12.0f);
}
} // namespace

namespace
{
// The UI demo's enemy as the shipped level places it: its capsule and its physics bones stand
// in the physics scene, and a dodge's root motion carries it, the bodies with it.
TEST(AiStepsShippedEnemy, TheDemoEnemysBodyGoesWithItsDodge)
{
  const String previousRoot = Tessel::Foundation::Globals::getGlobalStringID(Tessel::Foundation::Globals::kGlobalStringDataRoot);
  // The tests run in a copy of the shipped data.
  Tessel::Foundation::Globals::setGlobalString(Tessel::Foundation::Globals::kGlobalStringDataRoot,
                                               String((fs::current_path().string() + "/").c_str()));
  PhysicsScene::getInstance()->clear();
  LevelManager* levels = LevelManager::getInstance();
  Level* level = levels->createLevel(Name32("ui_demo"));
  ASSERT_TRUE(levels->setMainLevelName(Name32("ui_demo")));
  ASSERT_GT(LevelContent::load(*level), 0u);
  GameObject* enemy = level->getByName(Name32("demo_enemy"));
  ASSERT_NE(enemy, nullptr);
  const auto* controller = enemy->findComponent<CharacterControllerComponent>();
  ASSERT_NE(controller, nullptr);
  EXPECT_GT(controller->getCapsuleRadius(), 0.0f);
  ASSERT_NE(enemy->findComponent<PhysicsSimulationComponent>(), nullptr);

  // What a ray level with the enemy's chest and head meets, crossing where the enemy stands.
  auto struck = [](const glm::vec3& p_Origin) {
    RaycastHit hit;
    if (!PhysicsScene::getInstance()->raycast(p_Origin, glm::vec3(1.0f, 0.0f, 0.0f), 2000.0f, 0xFFFFFFFFu, &hit,
                                              PhysicsScene::kQueryDynamic))
      return Name32();
    return hit.objectType;
  };
  level->syncPhysicsCharacters();
  EXPECT_EQ(PhysicsScene::getInstance()->getCharacterCount(), 1u);
  EXPECT_GE(PhysicsScene::getInstance()->getBoneBodyCount(), 3u);
  const glm::vec3 start = enemy->getWorldPosition();
  EXPECT_EQ(struck(glm::vec3(-500.0f, 100.0f, start.z)), Name32("CharacterController"));

  // A backward dodge of 150 units over 0.4 s; the enemy faces +z.
  Skill dodge(Name32("dodge_back"));
  dodge.m_Duration = 0.4f;
  dodge.m_RootMotion = glm::vec3(0.0f, 0.0f, -150.0f);
  enemy->findComponent<ActorControllerComponent>()->activateSkill(&dodge, false, Name32(), 0u, Name32(), 1.0f, 1.0f, nullptr);
  for (int frame = 0; frame < 30; ++frame)
  {
    level->syncPhysicsCharacters();
    level->updateActors(1.0f / 60.0f);
  }
  level->syncPhysicsCharacters();
  EXPECT_NEAR(glm::distance(enemy->getWorldPosition(), start - glm::vec3(0.0f, 0.0f, 150.0f)), 0.0f, 1e-2f);
  EXPECT_EQ(struck(glm::vec3(-500.0f, 100.0f, start.z)), Name32()) << "the old place is empty";
  EXPECT_EQ(struck(glm::vec3(-500.0f, 100.0f, start.z - 150.0f)), Name32("CharacterController"));
  // Above the capsule, through where the head's body now sits.
  EXPECT_EQ(struck(glm::vec3(-500.0f, 190.0f, start.z - 150.0f)), Name32("PhysicsBoneInstance"));

  levels->setMainLevel(Ptr<Level>());
  levels->destroyLevels();
  PhysicsScene::getInstance()->clear();
  PhysicsSkeletonManager::getInstance()->clear();
  Tessel::Foundation::Globals::setGlobalString(Tessel::Foundation::Globals::kGlobalStringDataRoot, previousRoot);
}
} // namespace
