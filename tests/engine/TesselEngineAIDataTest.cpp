// The AI of a level as the game's data gives it: the skills and skill selectors of the data,
// the shared behaviours made through the registered factories with their properties and array
// elements, and the level entry that starts one of them on an object with the data's selector
// and the actor's data properties; the level's AI frame runs them.

#include "TesselCoreAIBehavior.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCoreAttachToBoneComponent.h"
#include "TesselCoreSpecialGameplayObjectsManager.h"
#include "TesselCoreAIBehaviorLibrary.h"
#include "TesselCoreAIComponent.h"
#include "TesselCoreAINavigation.h"
#include "TesselCoreAISkillSelector.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreGameState.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLevelContent.h"
#include "TesselCoreLog.h"
#include "TesselCoreProperty.h"
#include "TesselCorePropertyArray.h"
#include "TesselCoreSkillLibrary.h"
#include "TesselCoreSkillManager.h"

#include "TesselEngineDataRoot.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::String;

namespace
{

// One move of the drill, a property array element.
class DrillMove : public PropertyArrayElement
{
public:
  void addPropertiesToList(PropertyList& p_List) const override
  {
    PropertyArrayElement::addPropertiesToList(p_List);
    static GenericPropertyConstRef<DrillMove, Name32> s_Move(Name32("Move"), &DrillMove::setMove, &DrillMove::getMove);
    p_List.push_back(PropertyEntry{&s_Move, reinterpret_cast<uintptr_t>(this)});
  }
  void setMove(const Name32& p_Move) { move = p_Move; }
  const Name32& getMove() const { return move; }
  Name32 move;
};

// The actor's data: the object it watches, by name.
class DrillData : public AIBehaviorData
{
public:
  void addPropertiesToList(PropertyList& p_List) const override
  {
    AIBehaviorData::addPropertiesToList(p_List);
    static GenericPropertyConstRef<DrillData, Name32> s_Watched(Name32("Watched"), &DrillData::setWatched,
                                                                &DrillData::getWatched);
    p_List.push_back(PropertyEntry{&s_Watched, reinterpret_cast<uintptr_t>(this)});
  }
  void addPropertyArraysToList(PropertyArrayList& p_List) const override
  {
    p_List.push_back(PropertyArrayEntry{const_cast<GenericPropertyArray<DrillMove>*>(&drills), 0u});
  }
  void setWatched(const Name32& p_Name) { watched = p_Name; }
  const Name32& getWatched() const { return watched; }
  Name32 watched;
  // The drills this actor runs, a property array of its own.
  GenericPropertyArray<DrillMove> drills{Name32("Drills")};
  // The frames the behaviour ran for this actor and the path it asked for.
  uint32_t updates = 0u;
  PathFinderPath* path = nullptr;
  bool pathAnsweredInUpdate = false;
  // What started the data, in order: its description, the behaviour's init.
  bool initFromDescription(const ObjectDesc& p_Desc) override
  {
    started.push_back("description");
    return AIBehaviorData::initFromDescription(p_Desc);
  }
  std::vector<std::string> started;
};

// A behaviour of the game's kind: a pace property, a list of moves, and per frame it asks a
// path of the path finder and sees whether the frame's answers came first.
class DrillBehavior : public AIBehavior
{
public:
  explicit DrillBehavior(const ObjectDesc* p_Desc) : AIBehavior(p_Desc) {}
  void addPropertiesToList(PropertyList& p_List) const override
  {
    AIBehavior::addPropertiesToList(p_List);
    static GenericProperty<DrillBehavior, float> s_Pace(Name32("Pace"), &DrillBehavior::setPace, &DrillBehavior::getPace);
    p_List.push_back(PropertyEntry{&s_Pace, reinterpret_cast<uintptr_t>(this)});
  }
  void addPropertyArraysToList(PropertyArrayList& p_List) const override
  {
    p_List.push_back(PropertyArrayEntry{const_cast<GenericPropertyArray<DrillMove>*>(&moves), 0u});
  }
  AIBehaviorData* createAIBehaviorData(AIComponent*) const override { return new DrillData(); }
  bool init(AIComponent*, AIBehaviorData* p_Data) override
  {
    static_cast<DrillData*>(p_Data)->started.push_back("init");
    return true;
  }
  void update(AIComponent* p_Component, AIBehaviorData* p_Data, float) override
  {
    auto* data = static_cast<DrillData*>(p_Data);
    if (data->path != nullptr)
      data->pathAnsweredInUpdate = data->path->getState() != PathFinderPath::State::Pending;
    else
      data->path = PathFinder::getInstance()->createPath(p_Component->getGameObject(), glm::vec3(100.0f, 0.0f, 0.0f),
                                                         nullptr, false);
    ++data->updates;
  }
  void setPace(float p_Pace) { pace = p_Pace; }
  float getPace() const { return pace; }
  float pace = 1.0f;
  GenericPropertyArray<DrillMove> moves{Name32("Moves")};
};

const Name32 kDrillType("DrillBehavior");

rapidjson::Document parse(const char* p_Text)
{
  rapidjson::Document document;
  document.Parse(p_Text);
  EXPECT_FALSE(document.HasParseError()) << p_Text;
  return document;
}

class AiStepsData : public ::testing::Test
{
protected:
  void SetUp() override
  {
    AIBehaviorManager::registerObjectFactory(new AIBehaviorManager::SpecializedFactory<DrillBehavior>(kDrillType));
    m_PreviousListener = LogManager::getDefaultLog()->setListener([this](const LogEntry& p_Entry) {
      m_Reports.push_back(std::string(p_Entry.text.c_str()));
    });
  }
  void TearDown() override
  {
    LogManager::getDefaultLog()->setListener(m_PreviousListener);
    AIBehaviorLibrary::clear();
    SkillLibrary::clear();
    SkillManager::getInstance()->clear();
  }
  size_t reportsWith(const std::string& p_Text) const
  {
    size_t count = 0u;
    for (const std::string& report : m_Reports)
      count += report.find(p_Text) != std::string::npos ? 1u : 0u;
    return count;
  }
  std::vector<std::string> m_Reports;
  Log::Listener m_PreviousListener;
};

// Each skill member the data gives lands in the skill; what is left out keeps the skill's
// default; a malformed skill or selector is reported and left out, a second declaration of a
// name keeps the first.
TEST_F(AiStepsData, SkillsAndSelectorsComeFromTheData)
{
  const rapidjson::Document data = parse(R"({
    "skills": [
      {"name": "lunge", "duration": 0.8, "cooldown": 3, "targetDistanceMin": 50, "targetDistanceMax": 300,
       "targetRange": 250, "angleLimit": 1.0, "rootMotion": [0, 0, 120], "messageTimes": [0.3],
       "messageEntries": [{"type": 128, "flags": 64, "reach": 200, "actionSequence": "lunge_spark"}]},
      {"name": "0x12345678"},
      {"name": "lunge", "duration": 5},
      {"name": "bad_duration", "duration": "long"},
      {"name": "bad_motion", "rootMotion": [1, 2]},
      {"name": "bad_entry", "messageEntries": [{"type": -1}]},
      {"duration": 1}
    ],
    "skillSelectors": [
      {"name": "fencer", "entries": [{"name": "evade", "hint": "back", "skills": ["lunge", "0x12345678"]},
                                     {"name": "attack", "skills": ["lunge"]}]},
      {"name": "bad_selector", "entries": [{"name": "evade"}]}
    ]})");
  EXPECT_EQ(SkillLibrary::load(data, "skills.bin"), 3u);

  Skill* lunge = SkillLibrary::getSkill(Name32("lunge"));
  ASSERT_NE(lunge, nullptr);
  EXPECT_EQ(SkillManager::getInstance()->getSkillByName(Name32("lunge")), lunge);
  EXPECT_FLOAT_EQ(lunge->m_Duration, 0.8f) << "the first declaration stays";
  EXPECT_FLOAT_EQ(lunge->m_CooldownTime, 3.0f);
  EXPECT_FLOAT_EQ(lunge->getTargetDistanceMin(), 50.0f);
  EXPECT_FLOAT_EQ(lunge->getTargetDistanceMax(), 300.0f);
  EXPECT_FLOAT_EQ(lunge->getTargetRange(), 250.0f);
  EXPECT_FLOAT_EQ(lunge->getAngleLimit(), 1.0f);
  EXPECT_EQ(lunge->m_RootMotion, glm::vec3(0.0f, 0.0f, 120.0f));
  EXPECT_EQ(lunge->m_MessageTimes, std::vector<float>{0.3f});
  ASSERT_EQ(lunge->m_MessageEntries.size(), 1u);
  EXPECT_EQ(lunge->m_MessageEntries[0].messageType, 128u);
  EXPECT_EQ(lunge->m_MessageEntries[0].messageFlags, 64u);
  EXPECT_FLOAT_EQ(lunge->m_MessageEntries[0].reach, 200.0f);
  EXPECT_EQ(lunge->m_MessageEntries[0].actionSequenceName, Name32("lunge_spark"));

  Skill* hashed = SkillLibrary::getSkill(Name32(0x12345678u));
  ASSERT_NE(hashed, nullptr);
  const Skill defaults{Name32("defaults")};
  EXPECT_EQ(hashed->m_Duration, defaults.m_Duration);
  EXPECT_EQ(hashed->getAngleLimit(), defaults.getAngleLimit());
  EXPECT_TRUE(hashed->m_MessageEntries.empty());

  for (const char* skipped : {"bad_duration", "bad_motion", "bad_entry"})
  {
    EXPECT_EQ(SkillLibrary::getSkill(Name32(skipped)), nullptr) << skipped;
    EXPECT_EQ(SkillManager::getInstance()->getSkillByName(Name32(skipped)), nullptr) << skipped;
    EXPECT_EQ(reportsWith(std::string("'") + skipped + "'"), 1u) << skipped;
  }
  EXPECT_EQ(reportsWith("A skill without a name"), 1u);

  SkillSelector* fencer = SkillLibrary::getSkillSelector(Name32("fencer"));
  ASSERT_NE(fencer, nullptr);
  EXPECT_EQ(fencer->getSkillNames(Name32("evade"), Name32("back")), (std::vector<Name32>{Name32("lunge"), Name32(0x12345678u)}));
  EXPECT_EQ(fencer->getSkillName(Name32("evade"), Name32("front")), Name32::Blank) << "a hint of its own";
  EXPECT_EQ(fencer->getSkillName(Name32("attack"), Name32("front")), Name32("lunge")) << "no hint answers every hint";
  EXPECT_EQ(SkillLibrary::getSkillSelector(Name32("bad_selector")), nullptr);
  EXPECT_EQ(reportsWith("'bad_selector'"), 1u);

  SkillLibrary::clear();
  EXPECT_EQ(SkillManager::getInstance()->getSkillByName(Name32("lunge")), nullptr) << "cleared skills leave the manager";
}

// A behaviour of the data is made through its type's factory, takes the properties and array
// elements listed and is found by its name, in the library and the behaviour manager; what does
// not take is reported and the rest still applies.
TEST_F(AiStepsData, BehavioursAreMadeByTheirFactoriesWithTheirProperties)
{
  const rapidjson::Document data = parse(R"({"behaviors": [
    {"name": "drill", "type": "DrillBehavior", "properties": {"Pace": "2.5", "Unknown": "1", "0x00000001": "2"},
     "arrays": {"Moves": [{"Move": "step"}, {"Move": "turn"}], "Missing": [{}]}},
    {"name": "slow_drill", "type": "DrillBehavior", "properties": {"Pace": "slow"}},
    {"name": "drill", "type": "DrillBehavior", "properties": {"Pace": "9"}},
    {"name": "ghost", "type": "NoSuchBehavior"},
    {"type": "DrillBehavior"}
  ]})");
  EXPECT_EQ(AIBehaviorLibrary::load(data, "behaviors.bin"), 2u);

  auto* drill = dynamic_cast<DrillBehavior*>(AIBehaviorLibrary::get(Name32("drill")));
  ASSERT_NE(drill, nullptr);
  EXPECT_EQ(drill->getName(), Name32("drill"));
  ASSERT_TRUE(AIBehaviorManager::hasInstance());
  EXPECT_EQ(AIBehaviorManager::getInstance()->getByName(Name32("drill")), drill);
  EXPECT_FLOAT_EQ(drill->pace, 2.5f) << "the first declaration stays";
  ASSERT_EQ(drill->moves.getElementsCount(), 2u);
  EXPECT_EQ(static_cast<DrillMove*>(drill->moves.getElement(0u))->move, Name32("step"));
  EXPECT_EQ(static_cast<DrillMove*>(drill->moves.getElement(1u))->move, Name32("turn"));
  EXPECT_EQ(reportsWith("'Unknown'"), 1u);
  EXPECT_EQ(reportsWith("'0x00000001'"), 1u);
  EXPECT_EQ(reportsWith("'Missing'"), 1u);

  auto* slow = dynamic_cast<DrillBehavior*>(AIBehaviorLibrary::get(Name32("slow_drill")));
  ASSERT_NE(slow, nullptr);
  EXPECT_EQ(reportsWith("'Pace' of the behaviour 'slow_drill'"), 1u) << "a text the property refuses";
  EXPECT_EQ(AIBehaviorLibrary::get(Name32("ghost")), nullptr);
  EXPECT_EQ(reportsWith("'NoSuchBehavior'"), 1u);
  EXPECT_EQ(reportsWith("A behaviour without a name or a type"), 1u);

  AIBehaviorLibrary::clear();
  EXPECT_EQ(AIBehaviorLibrary::get(Name32("drill")), nullptr);
}

// A level whose content file starts the data's behaviour on its objects.
class AiLevelDataEntry : public AiStepsData
{
protected:
  void SetUp() override
  {
    AiStepsData::SetUp();
    m_Root = std::make_unique<Tessel::Testing::TemporaryDataRoot>();
    SkillLibrary::load(parse(R"({"skillSelectors": [{"name": "drill_skills", "entries": [{"name": "a", "skills": ["b"]}]}]})"),
                       "skills.bin");
    AIBehaviorLibrary::load(parse(R"({"behaviors": [{"name": "drill", "type": "DrillBehavior"}]})"), "behaviors.bin");
    PathFinder::getInstance()->clear();
  }
  void TearDown() override
  {
    if (m_Level != nullptr)
    {
      for (GameObjectComponent* component : m_Level->getGameObjectManager().getComponentArray(AIComponent::getComponentTypeName()))
        static_cast<AIComponent*>(component)->stopBehavior();
    }
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
    LevelManager::getInstance()->destroyLevels();
    m_Level = nullptr;
    PathFinder::getInstance()->clear();
    m_Root.reset();
    AiStepsData::TearDown();
  }
  Level& loadLevel(const std::string& p_Objects)
  {
    m_Root->writeLevel("drill_yard", R"({"objects": [)" + p_Objects + "]}");
    m_Level = LevelManager::getInstance()->createLevel(Name32("drill_yard"));
    LevelManager::getInstance()->setMainLevelName(Name32("drill_yard"));
    LevelContent::load(*m_Level);
    return *m_Level;
  }
  static AIComponent* aiOf(const Level& p_Level, const char* p_Name)
  {
    GameObject* object = p_Level.getByName(Name32(p_Name));
    return object != nullptr ? object->findComponent<AIComponent>() : nullptr;
  }

  std::unique_ptr<Tessel::Testing::TemporaryDataRoot> m_Root;
  Level* m_Level = nullptr;
};

// The entry starts the behaviour with the selector and the data properties, after every object
// is placed (the data may name an object placed later); in the level's AI frame the path finder
// answers before the behaviours run.
TEST_F(AiLevelDataEntry, StartsTheDataBehaviourOnTheObject)
{
  Level& level = loadLevel(R"(
    {"name": "cadet", "components": ["ActorController", "AI"],
     "ai": {"behavior": "drill", "skillSelector": "drill_skills", "data": {"Watched": "sergeant"}}},
    {"name": "sergeant", "position": [0, 0, 300], "components": ["ActorController"]})");
  AIComponent* ai = aiOf(level, "cadet");
  ASSERT_NE(ai, nullptr);
  EXPECT_EQ(ai->getAIBehavior(), AIBehaviorLibrary::get(Name32("drill")));
  auto* data = dynamic_cast<DrillData*>(ai->getAIBehaviorData());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->watched, Name32("sergeant"));
  auto* controller = level.getByName(Name32("cadet"))->findComponent<ActorControllerComponent>();
  EXPECT_EQ(controller->getSkillSelector(), SkillLibrary::getSkillSelector(Name32("drill_skills")));
  EXPECT_EQ(controller->getSkillSelectorName(), Name32("drill_skills"));

  level.updateAI(0.1f);
  EXPECT_EQ(data->updates, 1u);
  ASSERT_NE(data->path, nullptr);
  level.updateAI(0.1f);
  EXPECT_EQ(data->updates, 2u);
  EXPECT_TRUE(data->pathAnsweredInUpdate) << "the path asked for last frame is answered before the behaviour runs";
  ai->setAIActive(false);
  level.updateAI(0.1f);
  EXPECT_EQ(data->updates, 2u) << "an inactive AI does not run";
}

// The entry's "dataArrays" add elements to the actor's own property arrays, in order, each with
// its properties; an array the data lacks, or one that is no list, is reported and left out.
TEST_F(AiLevelDataEntry, TheDataArraysFillTheActorsOwnPropertyArrays)
{
  Level& level = loadLevel(R"(
    {"name": "cadet", "components": ["ActorController", "AI"],
     "ai": {"behavior": "drill", "dataArrays": {"Drills": [{"Move": "march"}, {"Move": "halt"}], "Parades": [{"Move": "x"}]}}},
    {"name": "recruit", "components": ["ActorController", "AI"], "ai": {"behavior": "drill", "dataArrays": {"Drills": {"Move": "x"}}}})");
  auto* cadet = dynamic_cast<DrillData*>(aiOf(level, "cadet")->getAIBehaviorData());
  ASSERT_NE(cadet, nullptr);
  ASSERT_EQ(cadet->drills.getElementsCount(), 2u);
  EXPECT_EQ(static_cast<DrillMove*>(cadet->drills.getElement(0u))->move, Name32("march"));
  EXPECT_EQ(static_cast<DrillMove*>(cadet->drills.getElement(1u))->move, Name32("halt"));
  auto* recruit = dynamic_cast<DrillData*>(aiOf(level, "recruit")->getAIBehaviorData());
  ASSERT_NE(recruit, nullptr);
  EXPECT_EQ(recruit->drills.getElementsCount(), 0u);
  EXPECT_EQ(reportsWith("The array 'Parades' of the AI data of the level object 'cadet'"), 1u);
  EXPECT_EQ(reportsWith("The array 'Drills' of the AI data of the level object 'recruit'"), 1u);
}

// Objects placed ahead of the level's first frame start their AI with the level's next update,
// once, on the objects placed before.
TEST_F(AiLevelDataEntry, ObjectsPlacedEarlyStartTheirAIWithTheLevelsNextUpdate)
{
  m_Root->writeLevel("drill_yard", R"({"objects": [{"name": "cadet", "components": ["ActorController", "AI"],
                                                     "ai": {"behavior": "drill"}}]})");
  m_Level = LevelManager::getInstance()->createLevel(Name32("drill_yard"));
  LevelManager::getInstance()->setMainLevelName(Name32("drill_yard"));
  ASSERT_EQ(LevelContent::placeObjects(*m_Level), 1u);
  AIComponent* ai = aiOf(*m_Level, "cadet");
  ASSERT_NE(ai, nullptr);
  EXPECT_EQ(ai->getAIBehavior(), nullptr) << "the AI started before the level's update";
  LevelContent::update(*m_Level, 0.1f);
  EXPECT_EQ(ai->getAIBehavior(), AIBehaviorLibrary::get(Name32("drill")));
  const AIBehaviorData* data = ai->getAIBehaviorData();
  ASSERT_NE(data, nullptr);
  LevelContent::update(*m_Level, 0.1f);
  EXPECT_EQ(ai->getAIBehaviorData(), data) << "the AI started a second time";
}

// The actor's data is initialised from its description before the behaviour's init, so that
// what init finds for the actor stays.
TEST_F(AiLevelDataEntry, GameCoreLetterTheDataTakesItsDescriptionBeforeInit)
{
  Level& level = loadLevel(R"(
    {"name": "cadet", "components": ["ActorController", "AI"], "ai": {"behavior": "drill"}})");
  AIComponent* ai = aiOf(level, "cadet");
  ASSERT_NE(ai, nullptr);
  auto* data = dynamic_cast<DrillData*>(ai->getAIBehaviorData());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->started, (std::vector<std::string>{"description", "init"}));
}

// What the entry cannot start is reported and left out; the rest of the entry still applies.
TEST_F(AiLevelDataEntry, ReportsWhatItCannotStart)
{
  const struct
  {
    const char* name;
    const char* object;
    bool runs;
    const char* report;
  } cases[] = {
      {"no AI component", R"({"name": "x", "components": ["ActorController"], "ai": {"behavior": "drill"}})", false,
       "has no AI component"},
      {"unknown behaviour", R"({"name": "x", "components": ["AI"], "ai": {"behavior": "parade"}})", false,
       "names no behaviour of the data"},
      {"no behaviour named", R"({"name": "x", "components": ["AI"], "ai": {}})", false, "names no behaviour of the data"},
      {"unknown selector", R"({"name": "x", "components": ["ActorController", "AI"], "ai": {"behavior": "drill", "skillSelector": "none"}})",
       true, "skill selector"},
      {"selector without a controller", R"({"name": "x", "components": ["AI"], "ai": {"behavior": "drill", "skillSelector": "drill_skills"}})",
       true, "skill selector"},
      {"unknown data property", R"({"name": "x", "components": ["AI"], "ai": {"behavior": "drill", "data": {"Rank": "1", "Watched": "y"}}})",
       true, "'Rank'"},
  };
  for (const auto& test : cases)
  {
    SCOPED_TRACE(test.name);
    m_Reports.clear();
    Level& level = loadLevel(test.object);
    AIComponent* ai = aiOf(level, "x");
    EXPECT_EQ(ai != nullptr && ai->getAIBehavior() != nullptr, test.runs);
    EXPECT_EQ(reportsWith(test.report), 1u);
    if (test.runs && std::string(test.object).find("Watched") != std::string::npos)
      EXPECT_EQ(dynamic_cast<DrillData*>(ai->getAIBehaviorData())->watched, Name32("y"));
    TearDown();
    SetUp();
  }
}
// The game's own objects (the player's drone, the hero) come from their descriptions with their
// AI running the data's behaviour and their children hung on their bones; a behaviour the data
// lacks leaves the AI without one, and an attachment naming no child is reported and left out.
TEST_F(AiLevelDataEntry, DescribedObjectsRunTheirBehaviourAndHangTheirChildrenOnBones)
{
  ASSERT_TRUE(SpecialGameplayObjectsManager::load(parse(R"({"objects": [
      {"name": "drone", "components": ["Node", "ActorController", "CharacterStats", "AI"], "ai": {"behavior": "drill"}},
      {"name": "stray", "components": ["Node", "AI"], "ai": {"behavior": "no_such_behaviour"}},
      {"name": "carrier", "components": ["Node", "SkeletalAnimation", "AttachToBone"],
       "skeleton": [{"name": "back", "position": [0, 120, 0]}],
       "children": [{"name": "case", "components": ["Node"]}],
       "attachments": [{"object": "case", "bone": "back", "position": [0, 10, -30]}, {"object": "nobody", "bone": "back"},
                       {"object": "case"}]}]})")));
  const Ptr<GameObject> drone = SpecialGameplayObjectsManager::createObject(*SpecialGameplayObjectsManager::getObjectDesc(Name32("drone")));
  const Ptr<GameObject> stray = SpecialGameplayObjectsManager::createObject(*SpecialGameplayObjectsManager::getObjectDesc(Name32("stray")));
  const Ptr<GameObject> carrier =
      SpecialGameplayObjectsManager::createObject(*SpecialGameplayObjectsManager::getObjectDesc(Name32("carrier")));
  SpecialGameplayObjectsManager::clear();
  AIComponent* ai = drone->findComponent<AIComponent>();
  ASSERT_NE(ai, nullptr);
  EXPECT_EQ(ai->getAIBehavior(), AIBehaviorLibrary::get(Name32("drill")));
  EXPECT_NE(ai->getAIBehaviorData(), nullptr);
  EXPECT_EQ(stray->findComponent<AIComponent>()->getAIBehavior(), nullptr);
  const auto* bones = carrier->findComponent<AttachToBoneComponent>();
  ASSERT_NE(bones, nullptr);
  ASSERT_EQ(bones->getAttachEntryCount(), 1u);
  GameObject* held = bones->getAttachedObjectByName(Name32("case"));
  ASSERT_EQ(held, carrier->getChildByName(Name32("case")));
  EXPECT_EQ(bones->getAttachedBoneName(held), Name32("back"));
  const NodeComponent* node = held->findComponent<NodeComponent>();
  ASSERT_TRUE(node->isAttachedToBone());
  EXPECT_EQ(node->getLocalPosition(), glm::vec3(0.0f, 10.0f, -30.0f));
  EXPECT_EQ(reportsWith("The bone attachment 'nobody' of 'carrier' is none of its children"), 1u);
  ai->stopBehavior();
}

// The player's potential target is the nearest lockable character that is hostile to the
// player: the player's own drone, nearer, is none.
TEST_F(AiLevelDataEntry, ThePlayersPotentialTargetIsNoneOfItsOwnSide)
{
  Level& level = loadLevel(R"({"name": "hero", "position": [0, 0, 0], "faction": "player", "components": ["Node", "CharacterStats", "ActorController"]},
      {"name": "drone", "position": [0, 0, 50], "faction": "player", "components": ["Node", "CharacterStats"]},
      {"name": "enemy", "position": [0, 0, 400], "faction": "enemy", "components": ["Node", "CharacterStats"]})");
  Ptr<GameObject> hero;
  for (const Ptr<GameObject>& object : level.getObjects())
  {
    if (object->getName() == Name32("hero"))
      hero = object;
    if (auto* stats = object->findComponent<CharacterStatsComponent>())
      stats->setHealth(100.0f);
  }
  ASSERT_TRUE(hero);
  Application application;
  application.setPlayer(0u, hero);
  ActorControllerComponent* controller = hero->findComponent<ActorControllerComponent>();
  controller->setPotentialTarget(nullptr);
  level.setContentPlaced();
  LevelContent::update(level, 0.016f);
  ASSERT_NE(controller->getPotentialTarget(), nullptr);
  EXPECT_EQ(controller->getPotentialTarget()->getName(), Name32("enemy"));
  application.setPlayer(0u, Ptr<GameObject>());
}
} // namespace
