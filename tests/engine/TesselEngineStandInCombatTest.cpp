// The stand-in's combat as the game meets it: the skill loader reads an attack's timing (its
// marks, hit windows with their hit definitions, start offset) and its blows' volumes from the
// data, the shipped attacks carry them, and a running skill's blow strikes by that volume: the
// actors in front of its owner, within reach and hostile to it, once each, not one whose dodge
// is in its evasion window; the blow's outcome is settled as it arrives.

#include "TesselCoreAIBehavior.h"
#include "TesselCoreAIComponent.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreCombatReport.h"
#include "TesselCoreDataManagers.h"
#include "TesselCoreGameMessageManager.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCorePhysicsSimulationComponent.h"
#include "TesselCorePhysicsSkeleton.h"
#include "TesselCoreSkillLibrary.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreSkillManager.h"
#include "TesselFoundationJsonUtil.h"

#include <glm/gtc/quaternion.hpp>
#include "TesselEngineSkillText.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace Tessel::Core;
using Tessel::Foundation::Name32;

namespace
{
constexpr float kFrame = 0.1f;

class StandInCombatSkillData : public ::testing::Test
{
protected:
  ~StandInCombatSkillData() override { SkillLibrary::clear(); }
};

TEST_F(StandInCombatSkillData, TheLoaderReadsTheAttacksTimingAndItsBlowsVolume)
{
  EXPECT_TRUE(TesselEngineTest::loadSkillText(R"({"skills": [{"name": "cleave", "duration": 1.2, "startOffset": 0.25,
      "messageTimes": [0.1, 0.5], "messageEntries": [{"type": 64, "reach": 400},
        {"type": 128, "reach": 250, "arc": 90, "height": 150, "zones": 49}],
      "timingMarks": [{"time": 0.5, "name": "0x7EF56DFF"}, {"time": 0.9, "name": "late"}],
      "hitDefinitions": [{"flags": 128, "messageFlags": 2048, "maxWindowLength": 0.6, "direction": [1, 0], "hitKind": 3},
                         {"flags": 16777216}],
      "hitWindows": [{"time": 0.5, "hitDefinition": 1}, {"time": 0.8, "hitDefinition": 0}],
      "evasionTimeWindow": [0.0, 0.3]}]})")
                  .empty());
  const Skill* skill = SkillLibrary::getSkill(Name32("cleave"));
  ASSERT_NE(skill, nullptr);
  EXPECT_FLOAT_EQ(skill->m_StartOffset, 0.25f);
  ASSERT_EQ(skill->m_TimingMarks.size(), 2u);
  EXPECT_FLOAT_EQ(skill->m_TimingMarks[0].time, 0.5f);
  EXPECT_EQ(skill->m_TimingMarks[0].name, Name32(0x7EF56DFFu));
  EXPECT_EQ(skill->m_TimingMarks[1].name, Name32("late"));
  ASSERT_EQ(skill->m_HitDefinitions.size(), 2u);
  const Skill::HitDefinition& first = skill->m_HitDefinitions[0];
  EXPECT_EQ(first.flags, 0x80u);
  EXPECT_EQ(first.messageFlags, 0x800u);
  EXPECT_FLOAT_EQ(first.maxWindowLength, 0.6f);
  EXPECT_EQ(first.direction, glm::vec2(1.0f, 0.0f));
  EXPECT_EQ(first.hitKind, 3u);
  EXPECT_EQ(skill->m_HitDefinitions[1].flags, 0x1000000u);
  EXPECT_EQ(skill->m_HitDefinitions[1].direction, glm::vec2(0.0f)) << "a member left out keeps its default";
  ASSERT_EQ(skill->m_HitWindows.size(), 2u);
  EXPECT_FLOAT_EQ(skill->m_HitWindows[1].time, 0.8f);
  EXPECT_EQ(skill->m_HitWindows[0].hitDefinition, 1u);
  const Skill::MessageEntry& blow = skill->m_MessageEntries[1];
  EXPECT_FLOAT_EQ(blow.reach, 250.0f);
  EXPECT_NEAR(blow.arc, glm::radians(90.0f), 1e-5f);
  EXPECT_FLOAT_EQ(blow.height, 150.0f);
  EXPECT_EQ(blow.zones, 49u);
  EXPECT_NEAR(skill->m_MessageEntries[0].arc, glm::radians(180.0f), 1e-5f) << "a blow without an arc strikes the front half";
  EXPECT_EQ(skill->m_EvasionTimeWindow, glm::vec2(0.0f, 0.3f));
}

TEST_F(StandInCombatSkillData, AMalformedTimingOrVolumeSkipsTheSkill)
{
  const char* cases[] = {
      R"("hitWindows": [{"time": 0.5, "hitDefinition": 0}])",
      R"("hitDefinitions": [{}], "hitWindows": [{"time": 0.5, "hitDefinition": 1}])",
      R"("hitDefinitions": [{}], "hitWindows": [{"time": -0.1, "hitDefinition": 0}])",
      R"("hitDefinitions": [{"direction": [1]}])",
      R"("hitDefinitions": [{"hitKind": 256}])",
      R"("timingMarks": [{"time": 0.5}])",
      R"("timingMarks": [{"time": 0.1, "name": "a"}, {"time": 0.1, "name": "a"}, {"time": 0.1, "name": "a"},
          {"time": 0.1, "name": "a"}, {"time": 0.1, "name": "a"}, {"time": 0.1, "name": "a"},
          {"time": 0.1, "name": "a"}, {"time": 0.1, "name": "a"}, {"time": 0.1, "name": "a"}])",
      R"("startOffset": -1)",
      R"("messageEntries": [{"type": 128, "reach": 200, "arc": -10}])",
      R"("messageEntries": [{"type": 128, "reach": -200}])",
      R"("evasionTimeWindow": [0.4, 0.1])",
  };
  for (const char* member : cases)
  {
    SCOPED_TRACE(member);
    const std::vector<std::string> reports = TesselEngineTest::loadSkillText(std::string(R"({"skills": [{"name": "broken", )") + member + "}]}");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(SkillLibrary::getSkill(Name32("broken")), nullptr);
    SkillLibrary::clear();
  }
}

// Every shipped skill that strikes carries its hit window at the moment of its blow, the
// definition it names, and a blow with a reach; the bosses' sweep also has its timing mark.
TEST_F(StandInCombatSkillData, TheShippedAttacksCarryTheirTimingAndVolume)
{
  rapidjson::Document skills;
  ASSERT_TRUE(Tessel::Foundation::JsonUtil::loadFromFile("bin/SkillManager.bin", skills));
  SkillLibrary::load(skills, "SkillManager.bin");
  uint32_t strikers = 0u;
  for (const rapidjson::Value& entry : skills["skills"].GetArray())
  {
    const Skill* skill = SkillLibrary::getSkill(nameFromDataText(entry["name"].GetString()));
    ASSERT_NE(skill, nullptr) << entry["name"].GetString();
    for (size_t i = 0u; i < skill->m_MessageEntries.size(); ++i)
    {
      const Skill::MessageEntry& message = skill->m_MessageEntries[i];
      if ((message.messageType & 0x180u) == 0u)
        continue;
      SCOPED_TRACE(entry["name"].GetString());
      ++strikers;
      EXPECT_GT(message.reach > 0.0f ? message.reach : skill->getTargetRange(), 0.0f) << "a blow without reach strikes nobody";
      const float time = skill->m_MessageTimes.at(i);
      const bool windowed = std::any_of(skill->m_HitWindows.begin(), skill->m_HitWindows.end(), [&](const Skill::HitWindow& w) {
        return std::fabs(w.time - time) < 1e-4f && w.hitDefinition < skill->m_HitDefinitions.size();
      });
      EXPECT_TRUE(windowed) << "no hit window at the blow's moment " << time;
    }
  }
  EXPECT_GE(strikers, 10u);
  const Skill* sweep = SkillLibrary::getSkill(Name32("arena_boss_sweep"));
  ASSERT_NE(sweep, nullptr);
  ASSERT_EQ(sweep->m_TimingMarks.size(), 1u);
  EXPECT_EQ(sweep->m_TimingMarks[0].name, Name32(0x7EF56DFFu));
  EXPECT_EQ(sweep->m_HitDefinitions.at(0).hitKind, 3u);
  const Skill* dodge = SkillLibrary::getSkill(Name32("demo_enemy_dodge_back"));
  ASSERT_NE(dodge, nullptr);
  EXPECT_GT(dodge->m_EvasionTimeWindow.y, dodge->m_EvasionTimeWindow.x) << "the demo enemy's dodge evades";
}

// The victims' side of the combat rules: a victim that holds up a skill of the name "guard"
// blocks (reaction 7), one in a parry window answers with no reaction, anyone else takes a
// quarter of its health.
class GuardingBehavior : public AIBehavior
{
public:
  GuardingBehavior() : AIBehavior(nullptr) {}
  bool onHitReaction(ActorControllerComponent* p_Victim, GameObject*, GameMessage* p_Message, GameMessageHitEntry* p_Entry,
                     SkillInstance*, SkillMessageReactionData& p_Reaction) override
  {
    hitKinds.push_back(p_Message->m_HitKind);
    swings.push_back(p_Message->getMessageDirection());
    if (p_Entry != nullptr)
      entries.push_back(*p_Entry);
    const SkillInstance* running = p_Victim->getCurrentSkillInstance();
    if (running != nullptr && running->isInsideParryTimeWindow())
      return true;
    if (running != nullptr && running->getSkillName() == Name32("guard"))
    {
      p_Reaction.reactionType = 7;
      return true;
    }
    p_Reaction.reactionType = 1;
    p_Reaction.relativeHealthChange = -0.25f;
    return true;
  }
  // The actors that took a plain message (a warning).
  bool onGameMessage(AIComponent* p_Component, AIBehaviorData*, GameMessage*) override
  {
    warned.push_back(p_Component);
    return false;
  }
  std::vector<uint32_t> hitKinds;
  std::vector<glm::vec3> swings;
  std::vector<GameMessageHitEntry> entries;
  std::vector<AIComponent*> warned;
};

// A behaviour's data that lets its actor's limbs be aimed at or not, and notes what it was asked.
class LimbAimData : public AIBehaviorData
{
public:
  bool canLimbBeAimed(Name32 p_Limb) const override
  {
    asked.push_back(p_Limb);
    return aimable;
  }
  bool aimable = true;
  mutable std::vector<Name32> asked;
};

std::string readFile(const std::filesystem::path& p_Path)
{
  std::ifstream in(p_Path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class StandInCombatHitDelivery : public ::testing::Test
{
protected:
  StandInCombatHitDelivery()
  {
    level = LevelManager::getInstance()->createLevel(Name32("hit_arena"));
    LevelManager::getInstance()->setMainLevelName(Name32("hit_arena"));
    GameMessageManager::getInstance()->clear();
    std::string pattern = (std::filesystem::temp_directory_path() / "tessel-combat-XXXXXX").string();
    EXPECT_NE(mkdtemp(pattern.data()), nullptr);
    directory = pattern;
    EXPECT_TRUE(CombatReport::setFile((directory / "combat.txt").string()));

    swing.m_Duration = 1.0f;
    swing.m_MessageTimes = {0.05f, 0.3f};
    Skill::MessageEntry warning;
    warning.messageType = 0x40u;
    warning.reach = 500.0f;
    Skill::MessageEntry blow;
    blow.messageType = 0x80u;
    blow.reach = 250.0f;
    blow.arc = glm::radians(120.0f);
    blow.height = 200.0f;
    swing.m_MessageEntries = {warning, blow};
    swing.m_HitDefinitions = {Skill::HitDefinition{0x80u, 0u, 0.6f, glm::vec2(1.0f, 0.0f), 2u}};
    swing.m_HitWindows = {Skill::HitWindow{0.3f, 0u}};
    guard.m_Duration = 2.0f;
    parry.m_Duration = 2.0f;
    parry.m_ParryTimeWindow = glm::vec2(0.0f, 1.0f);
    dodge.m_Duration = 1.0f;
    dodge.m_EvasionTimeWindow = glm::vec2(0.0f, 0.5f);
  }
  ~StandInCombatHitDelivery() override
  {
    for (const Ptr<GameObject>& object : actors)
      if (auto* ai = object->findComponent<AIComponent>())
        ai->stopBehavior();
    CombatReport::setFile("");
    GameMessageManager::getInstance()->clear();
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
    LevelManager::getInstance()->destroyLevels();
    std::error_code error;
    std::filesystem::remove_all(directory, error);
  }

  GameObject& addActor(const char* p_Name, const glm::vec3& p_Position, uint32_t p_Faction)
  {
    Ptr<GameObject> object(new GameObject(Name32(p_Name)));
    object->addComponent(Ptr<GameObjectComponent>(new ActorControllerComponent()));
    object->addComponent(Ptr<GameObjectComponent>(new CharacterStatsComponent()));
    object->addComponent(Ptr<GameObjectComponent>(new AIComponent()));
    object->findComponent<CharacterStatsComponent>()->setHealth(1.0f);
    object->findComponent<CharacterStatsComponent>()->setFaction(p_Faction);
    object->setWorldPosition(p_Position);
    level->addObject(object);
    object->findComponent<AIComponent>()->startBehavior(&behavior);
    actors.push_back(object);
    return *object;
  }
  void frames(uint32_t p_Count)
  {
    for (uint32_t i = 0u; i < p_Count; ++i)
      level->updateActors(kFrame);
  }
  std::vector<std::string> reportLines(const char* p_Kind)
  {
    std::vector<std::string> lines;
    std::istringstream text(readFile(directory / "combat.txt"));
    for (std::string line; std::getline(text, line);)
      if (line.rfind(p_Kind, 0) == 0)
        lines.push_back(line);
    return lines;
  }
  // What the report says of the blows so far: the strikes, then the misses.
  std::vector<std::string> blowLines()
  {
    std::vector<std::string> lines = reportLines("hit ");
    for (const std::string& miss : reportLines("miss "))
      lines.push_back(miss);
    return lines;
  }
  // Ends one case of a table: its actors leave the level, so the next case starts with none.
  void removeActors()
  {
    for (const Ptr<GameObject>& object : actors)
    {
      object->findComponent<AIComponent>()->stopBehavior();
      level->removeObject(object.get());
    }
    actors.clear();
  }
  // Ends one case and starts the next one's report afresh.
  void nextCase()
  {
    removeActors();
    EXPECT_TRUE(CombatReport::setFile((directory / "combat.txt").string()));
  }

  Level* level = nullptr;
  GuardingBehavior behavior;
  std::vector<Ptr<GameObject>> actors;
  std::filesystem::path directory;
  Skill swing{Name32("swing")};
  Skill guard{Name32("guard")};
  Skill parry{Name32("parry")};
  Skill dodge{Name32("dodge")};
};

// One blow of an attacker at the origin facing +z on one victim: who is struck, with what
// outcome, and what the combat report says of it (the distance from where the blow left and
// its reach). The victim's defence starts after the blow's warning has left, so that the blow
// that arrives meets it.
TEST_F(StandInCombatHitDelivery, ABlowStrikesTheFoesInsideItsVolumeOnceAndMeetsTheirDefence)
{
  enum class Defence
  {
    None,
    Guard,
    Parry,
    Dodge,
  };
  struct Case
  {
    const char* name;
    glm::vec3 position;
    uint32_t faction;
    Defence defence;
    bool aimed;
    const char* line;
    float health;
  };
  const Case cases[] = {
      {"in reach in front", {0.0f, 0.0f, 200.0f}, 1u, Defence::None, true, "hit 0 attacker victim swing hit -0.250 200.0 250.0", 0.75f},
      {"in reach to the side of the arc", {150.0f, 0.0f, 150.0f}, 1u, Defence::None, false, "hit 0 attacker victim swing hit -0.250 212.1 250.0", 0.75f},
      {"out of reach", {0.0f, 0.0f, 300.0f}, 1u, Defence::None, true, "miss 0 attacker victim swing out-of-reach 300.0 250.0", 1.0f},
      {"above the blow's height", {0.0f, 260.0f, 100.0f}, 1u, Defence::None, true, "miss 0 attacker victim swing out-of-reach 100.0 250.0", 1.0f},
      {"behind", {0.0f, 0.0f, -100.0f}, 1u, Defence::None, true, "miss 0 attacker victim swing outside-arc 100.0 250.0", 1.0f},
      {"not hostile", {0.0f, 0.0f, 200.0f}, 0u, Defence::None, true, "", 1.0f},
      {"dodging", {0.0f, 0.0f, 200.0f}, 1u, Defence::Dodge, true, "miss 0 attacker victim swing evaded 200.0 250.0", 1.0f},
      {"blocking", {0.0f, 0.0f, 200.0f}, 1u, Defence::Guard, true, "hit 0 attacker victim swing blocked 0.000 200.0 250.0", 1.0f},
      {"parrying", {0.0f, 0.0f, 200.0f}, 1u, Defence::Parry, true, "hit 0 attacker victim swing parried 0.000 200.0 250.0", 1.0f},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    GameObject& attacker = addActor("attacker", glm::vec3(0.0f), 0u);
    GameObject& victim = addActor("victim", c.position, c.faction);
    attacker.findComponent<ActorControllerComponent>()->activateSkill(&swing, false, Name32(), 0u, Name32(), 1.0f, 1.0f,
                                                                      c.aimed ? &victim : nullptr);
    frames(1u);
    Skill* defence = c.defence == Defence::Guard ? &guard : c.defence == Defence::Parry ? &parry : c.defence == Defence::Dodge ? &dodge : nullptr;
    if (defence != nullptr)
      victim.findComponent<ActorControllerComponent>()->activateSkill(defence, false, Name32(), 0u, Name32(), 1.0f, 1.0f, nullptr);
    frames(6u);
    const std::vector<std::string> lines = blowLines();
    if (c.line[0] == '\0')
      EXPECT_TRUE(lines.empty()) << lines.front();
    else
      EXPECT_EQ(lines, std::vector<std::string>{c.line}) << "struck once, or missed once";
    EXPECT_NEAR(victim.findComponent<CharacterStatsComponent>()->getHealth(), c.health, 1e-6f);
    EXPECT_NEAR(attacker.findComponent<CharacterStatsComponent>()->getHealth(), 1.0f, 1e-6f) << "never its owner";
    nextCase();
  }
  EXPECT_EQ(behavior.hitKinds.front(), 2u) << "the blow carries its hit window's kind";
  // Its owner faces ahead, the blow is swung across: the side a parry has to meet is the swing's.
  EXPECT_EQ(behavior.swings.front(), glm::vec3(1.0f, 0.0f, 0.0f)) << "the blow carries its hit window's swing";
}

// A blow's height band reaches either way from where it left and meets the victim's body from
// its feet up to its capsule's top: a blow from a hovering striker strikes the head below it.
TEST_F(StandInCombatHitDelivery, ABlowFromAboveMeetsTheVictimsBody)
{
  const struct
  {
    const char* name;
    float feet;
    float capsuleHeight;
    const char* line;
  } cases[] = {
      {"the head inside the band", 0.0f, 180.0f, "hit 0 attacker victim swing hit -0.250 150.0 250.0"},
      {"no body: the feet below the band", 0.0f, 0.0f, "miss 0 attacker victim swing out-of-reach 150.0 250.0"},
      {"the whole body below the band", -200.0f, 180.0f, "miss 0 attacker victim swing out-of-reach 150.0 250.0"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    GameObject& attacker = addActor("attacker", glm::vec3(0.0f, 300.0f, 0.0f), 0u);
    GameObject& victim = addActor("victim", glm::vec3(0.0f, c.feet, 150.0f), 1u);
    auto* body = new CharacterControllerComponent();
    body->m_CapsuleHeight = c.capsuleHeight;
    victim.addComponent(Ptr<GameObjectComponent>(body));
    attacker.findComponent<ActorControllerComponent>()->activateSkill(&swing, false, Name32(), 0u, Name32(), 1.0f, 1.0f, &victim);
    frames(7u);
    const std::vector<std::string> lines = blowLines();
    EXPECT_EQ(lines, std::vector<std::string>{c.line});
    nextCase();
  }
}

// A blow of no reach of its own and no target range strikes nobody, not even the locked target
// standing next to its owner; a foe who stands inside a sweep all round is struck from behind.
TEST_F(StandInCombatHitDelivery, ABlowWithoutReachStrikesNobodyAndASweepStrikesAllRound)
{
  GameObject& attacker = addActor("attacker", glm::vec3(0.0f), 0u);
  GameObject& target = addActor("target", glm::vec3(0.0f, 0.0f, 50.0f), 1u);
  GameObject& behind = addActor("behind", glm::vec3(0.0f, 0.0f, -150.0f), 1u);
  swing.m_MessageEntries[1].reach = 0.0f;
  attacker.findComponent<ActorControllerComponent>()->activateSkill(&swing, false, Name32(), 0u, Name32(), 1.0f, 1.0f, &target);
  frames(11u);
  EXPECT_TRUE(reportLines("hit ").empty());
  EXPECT_NEAR(target.findComponent<CharacterStatsComponent>()->getHealth(), 1.0f, 1e-6f);

  swing.m_MessageEntries[1].reach = 200.0f;
  swing.m_MessageEntries[1].arc = glm::radians(360.0f);
  attacker.findComponent<ActorControllerComponent>()->activateSkill(&swing, false, Name32(), 0u, Name32(), 1.0f, 1.0f, &target);
  frames(6u);
  EXPECT_EQ(reportLines("hit ").size(), 2u);
  EXPECT_NEAR(behind.findComponent<CharacterStatsComponent>()->getHealth(), 0.75f, 1e-6f);
}

// Judges skills as a game's validator does: refuses one skill with a code and resolves one name
// into another skill; it keeps what it was asked.
class RefusingValidator : public SkillValidator
{
public:
  Skill* getSkill(ActorControllerComponent*, const Name32& p_Name) override
  {
    asked.push_back(p_Name);
    return p_Name == Name32("alias") ? resolved : SkillManager::getInstance()->getSkillByName(p_Name);
  }
  int validateSkill(ActorControllerComponent*, Skill* p_Skill) override
  {
    judged.push_back(p_Skill);
    return p_Skill == refused ? 2 : 0;
  }
  Skill* refused = nullptr;
  Skill* resolved = nullptr;
  std::vector<Name32> asked;
  std::vector<Skill*> judged;
};

// The controller's validator is asked before every start: a skill it refuses does not start
// (no instance, no warning sent, the running skill goes on) and the report names the refusal
// with its code; one it allows starts; a name is resolved by the validator, not by the manager.
TEST_F(StandInCombatHitDelivery, ASkillTheValidatorRefusesDoesNotStart)
{
  GameObject& attacker = addActor("attacker", glm::vec3(0.0f), 0u);
  GameObject& victim = addActor("victim", glm::vec3(0.0f, 0.0f, 200.0f), 1u);
  auto* controller = attacker.findComponent<ActorControllerComponent>();
  Skill forbidden(Name32("forbidden"));
  forbidden.m_Duration = 1.0f;
  forbidden.m_MessageTimes = {0.0f};
  forbidden.m_MessageEntries = {swing.m_MessageEntries[0]};
  RefusingValidator validator;
  validator.refused = &forbidden;
  validator.resolved = &swing;
  controller->setSkillValidator(&validator);

  SkillInstance* running = controller->activateSkill(&guard, false, Name32(), 0u, Name32(), 1.0f, 1.0f, nullptr);
  ASSERT_NE(running, nullptr);
  EXPECT_EQ(controller->activateSkill(&forbidden, true, Name32(), 0u, Name32(), 1.0f, 1.0f, &victim), nullptr);
  frames(2u);
  EXPECT_EQ(controller->getCurrentSkillInstance(), running) << "the refused skill took nothing over";
  EXPECT_TRUE(behavior.warned.empty()) << "no warning of a refused attack";
  EXPECT_EQ(controller->getSkillActivations().size(), 1u);
  EXPECT_EQ(reportLines("refused "), std::vector<std::string>{"refused 0 attacker forbidden 2"});

  SkillInstance* aliased = controller->activateSkill(Name32("alias"), true, Name32(), 0u, Name32(), 1.0f, 1.0f, &victim);
  ASSERT_NE(aliased, nullptr);
  EXPECT_EQ(aliased->getSkill(), &swing) << "the validator's skill for the name";
  EXPECT_EQ(validator.asked, std::vector<Name32>{Name32("alias")});
  EXPECT_EQ(validator.judged, (std::vector<Skill*>{&guard, &forbidden, &swing}));
  EXPECT_EQ(reportLines("refused ").size(), 1u);
  controller->setSkillValidator(nullptr);
}
} // namespace

namespace
{
// A skill started without a target is aimed at the actor its owner's movement keeps in view (a
// lock-on): the owner turns to it when it lies within the skill's angle limit, and the blow
// strikes; beyond the limit the owner keeps its facing and the blow passes the foe at its side.
TEST_F(StandInCombatHitDelivery, ASkillTurnsItsOwnerToTheLockedFoeWithinItsAngleLimit)
{
  struct Case
  {
    const char* name;
    float angleLimit;
    const char* line;
  };
  const Case cases[] = {
      {"within the limit", glm::radians(120.0f), "hit 0 attacker victim swing hit -0.250 200.0 250.0"},
      {"beyond the limit", glm::radians(30.0f), "miss 0 attacker victim swing outside-arc 200.0 250.0"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    GameObject& attacker = addActor("attacker", glm::vec3(0.0f), 0u);
    GameObject& victim = addActor("victim", glm::vec3(200.0f, 0.0f, 0.0f), 1u);
    auto* controller = attacker.findComponent<ActorControllerComponent>();
    controller->createMovementInstanceController();
    controller->getMovementInstanceController()->setTrackedObject(&victim);
    swing.m_AngleLimit = c.angleLimit;
    SkillInstance* instance = controller->activateSkill(&swing, false, Name32(), 0u, Name32(), 1.0f, 1.0f, nullptr);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->getTarget(), &victim);
    frames(6u);
    const std::vector<std::string> lines = blowLines();
    EXPECT_EQ(lines, std::vector<std::string>{c.line});
    nextCase();
  }
}
// A skill started without a target takes the actor its owner's movement keeps in view, else the
// actor last given to the owner as its closest target (as a drone is given its module's target
// before it starts the module's skill); the owner itself or an object that is no actor is none.
TEST_F(StandInCombatHitDelivery, ASkillStartedWithoutATargetTakesTheTrackedElseTheClosestActor)
{
  GameObject& owner = addActor("owner", glm::vec3(0.0f), 0u);
  GameObject& locked = addActor("locked", glm::vec3(200.0f, 0.0f, 0.0f), 1u);
  GameObject& closest = addActor("closest", glm::vec3(0.0f, 0.0f, 200.0f), 1u);
  Ptr<GameObject> prop(new GameObject(Name32("prop")));
  level->addObject(prop);
  auto* controller = owner.findComponent<ActorControllerComponent>();
  controller->createMovementInstanceController();
  struct Case
  {
    const char* name;
    GameObject* tracked;
    GameObject* closest;
    GameObject* target;
  };
  const Case cases[] = {
      {"tracked only", &locked, nullptr, &locked},
      {"tracked and closest", &locked, &closest, &locked},
      {"closest only", nullptr, &closest, &closest},
      {"closest is the owner", nullptr, &owner, nullptr},
      {"closest is no actor", nullptr, prop.get(), nullptr},
      {"neither", nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    controller->getMovementInstanceController()->setTrackedObject(c.tracked);
    controller->setClosestTarget(c.closest);
    SkillInstance* instance = controller->activateSkill(&guard, true, Name32(), 0u, Name32(), 1.0f, 1.0f, nullptr);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->getTarget(), c.target);
  }
  level->removeObject(prop.get());
}

// A blow of an attacker that aims at one of its victim's limbs strikes that limb's bone when the
// victim's behaviour data lets the limb be aimed at; refused, or aimed at no limb, the blow
// touches no bone. The combat report says what the behaviour answered when it was asked.
TEST_F(StandInCombatHitDelivery, AnAimedBlowStrikesTheLimbTheVictimLetsBeAimedAt)
{
  const Name32 arm("arm_left");
  struct Case
  {
    const char* name;
    uint32_t limb;
    bool aimable;
    bool struckArm;
    bool asked;
    const char* reported; // the report's line of the question, nullptr for none
  };
  const Case cases[] = {{"aimable limb", 3u, true, true, true, "attacker victim arm_left yes"},
                        {"limb refused", 3u, false, false, true, "attacker victim arm_left no"},
                        {"no limb aimed", 0u, true, false, false, nullptr}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    GameObject& attacker = addActor("attacker", glm::vec3(0.0f), 0u);
    GameObject& victim = addActor("victim", glm::vec3(0.0f, 0.0f, 200.0f), 1u);
    Ptr<GameObject> limb(new GameObject(arm));
    victim.addChild(limb);
    LimbAimData data;
    data.aimable = c.aimable;
    victim.findComponent<AIComponent>()->setAIBehaviorData(&data);
    auto* aiming = attacker.findComponent<ActorControllerComponent>();
    aiming->m_AimedLimb = c.limb;
    aiming->setCurrentAimedBone(c.limb != 0u ? arm : Name32());
    behavior.entries.clear();
    aiming->activateSkill(&swing, false, Name32(), 0u, Name32(), 1.0f, 1.0f, &victim);
    frames(7u);
    ASSERT_EQ(behavior.entries.size(), 1u) << "the blow strikes once";
    const GameMessageHitEntry& entry = behavior.entries.front();
    if (c.struckArm)
    {
      EXPECT_EQ(entry.boneName, arm);
      ASSERT_EQ(entry.hitBoneCount, 1u);
      EXPECT_EQ(entry.hitBones[0].object, limb.get());
      EXPECT_EQ(entry.hitBones[0].hitZone, 3u);
    }
    else
    {
      EXPECT_FALSE(entry.boneName.valid());
      EXPECT_EQ(entry.hitBoneCount, 0u);
    }
    EXPECT_EQ(!data.asked.empty(), c.asked);
    if (!data.asked.empty())
      EXPECT_EQ(data.asked.front(), arm);
    // aim <frame> <attacker> <victim> <bone> <yes or no>
    const std::vector<std::string> asked = reportLines("aim ");
    if (c.reported == nullptr)
      EXPECT_TRUE(asked.empty()) << asked.front();
    else
    {
      ASSERT_EQ(asked.size(), 1u);
      EXPECT_EQ(asked.front().substr(asked.front().find(' ', 4u) + 1u), c.reported);
    }
    nextCase();
  }
}
// A blow aimed at no limb strikes the hit object of the victim's body nearest its striker, among
// the simulated bones (state 2) of the victim's physics skeleton that have a child object of their
// name; a bone that is not simulated, or one without such a child, is passed over, and a victim
// with none is struck as a whole.
TEST_F(StandInCombatHitDelivery, AnUnaimedBlowStrikesTheNearestSimulatedBoneWithAHitObject)
{
  struct Bone
  {
    const char* name;
    float z; // the bone's offset towards the attacker is negative
    uint8_t state;
    bool child;
  };
  struct Case
  {
    const char* name;
    std::vector<Bone> bones;
    const char* struck; // null: the victim as a whole
  };
  const Case cases[] = {
      {"the nearer of two simulated bones", {{"leg_far", 40.0f, 2u, true}, {"leg_near", -40.0f, 2u, true}}, "leg_near"},
      {"a nearer bone not simulated", {{"leg_far", 40.0f, 2u, true}, {"leg_near", -40.0f, 0u, true}}, "leg_far"},
      {"a nearer bone without a hit object", {{"leg_far", 40.0f, 2u, true}, {"leg_near", -40.0f, 2u, false}}, "leg_far"},
      {"no simulated bone", {{"leg_far", 40.0f, 0u, true}}, nullptr},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    PhysicsSkeletonManager::getInstance()->clear();
    addActor("attacker", glm::vec3(0.0f), 0u);
    GameObject& victim = addActor("victim", glm::vec3(0.0f, 0.0f, 200.0f), 1u);
    auto* simulation = new PhysicsSimulationComponent();
    simulation->m_PhysicsSkeletonName = Name32("victim_skeleton");
    victim.addComponent(Ptr<GameObjectComponent>(simulation));
    PhysicsSkeleton* skeleton = PhysicsSkeletonManager::getInstance()->create(Name32("victim_skeleton"));
    std::vector<Ptr<GameObject>> children;
    for (const Bone& bone : c.bones)
    {
      PhysicsBone* added = skeleton->addPhysicsBone(Name32(bone.name));
      added->setOffset(glm::vec3(0.0f, 60.0f, bone.z));
      PhysicsBone::ms_Datas[added->getIndex()].state = bone.state;
      if (bone.child)
      {
        children.emplace_back(new GameObject(Name32(bone.name)));
        victim.addChild(children.back());
      }
    }
    behavior.entries.clear();
    actors[0]->findComponent<ActorControllerComponent>()->activateSkill(&swing, false, Name32(), 0u, Name32(), 1.0f, 1.0f, &victim);
    frames(7u);
    ASSERT_EQ(behavior.entries.size(), 1u) << "the blow strikes once";
    const GameMessageHitEntry& entry = behavior.entries.front();
    if (c.struck == nullptr)
    {
      EXPECT_EQ(entry.hitBoneCount, 0u);
      EXPECT_FALSE(entry.boneName.valid());
    }
    else
    {
      EXPECT_EQ(entry.boneName, Name32(c.struck));
      ASSERT_EQ(entry.hitBoneCount, 1u);
      ASSERT_NE(entry.hitBones[0].object, nullptr);
      EXPECT_EQ(entry.hitBones[0].object->getName(), Name32(c.struck));
    }
    removeActors();
  }
  PhysicsSkeletonManager::getInstance()->clear();
}

// The events of a skill's animation as the game hears them: read from the skill data with its
// animation, fired by the actor that plays it, once each as the running skill passes their time,
// with the actor as sender and the event's value; none while the animation does not play, and
// none of a skill that stopped running before their time.
class StandInCombatAnimationEvents : public ::testing::Test
{
protected:
  struct Heard
  {
    Name32 event;
    const Object* sender = nullptr;
    Name32 valueType;
    glm::vec3 vector{0.0f};
    Name32 objectName;
    float skillTime = 0.0f;
  };

  StandInCombatAnimationEvents()
  {
    level = LevelManager::getInstance()->createLevel(Name32("event_arena"));
    LevelManager::getInstance()->setMainLevelName(Name32("event_arena"));
    for (const char* event : kEvents)
      Object::Connect(Name32(event), EventHandler(this, &StandInCombatAnimationEvents::hear), 0u, false, false, nullptr);
  }
  ~StandInCombatAnimationEvents() override
  {
    for (const char* event : kEvents)
      Object::Disconnect(Name32(event), EventHandler(this, &StandInCombatAnimationEvents::hear));
    SkillLibrary::clear();
    GameMessageManager::getInstance()->clear();
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
    LevelManager::getInstance()->destroyLevels();
  }

  static bool hear(void* p_Test, EventArgs& p_Args)
  {
    auto* test = static_cast<StandInCombatAnimationEvents*>(p_Test);
    Heard heard;
    heard.event = p_Args.getName();
    heard.sender = p_Args.getSender();
    if (p_Args.getType() == EventArgs::kTypeAny)
    {
      const Tessel::Foundation::NonRTTIAny& value = static_cast<AnyEventArgs&>(p_Args).getValue();
      heard.valueType = value.getTypeName();
      if (const glm::vec3* vector = value.getPointer<glm::vec3>(); vector != nullptr && heard.valueType == Name32("Vector3"))
        heard.vector = *vector;
      if (const Name32* name = value.getPointer<Name32>(); name != nullptr && heard.valueType == Name32("ObjectName"))
        heard.objectName = *name;
    }
    const SkillInstance* running = test->controller != nullptr ? test->controller->getCurrentSkillInstance() : nullptr;
    heard.skillTime = running != nullptr ? running->getCurrentTime() : -1.0f;
    test->heard.push_back(heard);
    return false;
  }

  GameObject& addActor(bool p_WithSkeleton)
  {
    actor = Ptr<GameObject>(new GameObject(Name32("performer")));
    actor->addComponent(Ptr<GameObjectComponent>(new ActorControllerComponent()));
    if (p_WithSkeleton)
      actor->addComponent(Ptr<GameObjectComponent>(new SkeletalAnimationComponent()));
    level->addObject(actor);
    controller = actor->findComponent<ActorControllerComponent>();
    return *actor;
  }
  void frames(uint32_t p_Count)
  {
    for (uint32_t i = 0u; i < p_Count; ++i)
      level->updateActors(kFrame);
  }
  std::vector<Name32> heardEvents() const
  {
    std::vector<Name32> events;
    for (const Heard& heard : heard)
      events.push_back(heard.event);
    return events;
  }

  static constexpr const char* kEvents[] = {"grip", "lift", "aim", "drop"};
  static constexpr const char* kSkills = R"({"skills": [
      {"name": "carry", "duration": 1.0, "animation": {"name": "hero_carry", "length": 1.0, "releasePoint": 0.0, "events": [
        {"time": 0.55, "name": "drop"}, {"time": 0.0, "name": "grip", "object": "crate"},
        {"time": 0.25, "name": "lift", "vector": [0, 20, 5]}, {"time": 0.35, "name": "aim"}]}},
      {"name": "interrupt", "duration": 1.0}]})";
  Level* level = nullptr;
  Ptr<GameObject> actor;
  ActorControllerComponent* controller = nullptr;
  std::vector<Heard> heard;
};

TEST_F(StandInCombatAnimationEvents, EachEventGoesOutOnceAtItsTimeFromTheActorWithItsValue)
{
  ASSERT_TRUE(TesselEngineTest::loadSkillText(kSkills).empty());
  GameObject& performer = addActor(true);
  ASSERT_NE(controller->activateSkill(Name32("carry"), false, Name32(), 0u, Name32(), 1.0f, 1.0f, nullptr), nullptr);
  // The event at the start goes out with the start.
  ASSERT_EQ(heardEvents(), std::vector<Name32>{Name32("grip")});
  frames(3);
  EXPECT_EQ(heardEvents(), (std::vector<Name32>{Name32("grip"), Name32("lift")})) << "0.25 s is passed at 0.3 s, 0.35 s not";
  frames(12);
  ASSERT_EQ(heardEvents(), (std::vector<Name32>{Name32("grip"), Name32("lift"), Name32("aim"), Name32("drop")}))
      << "each once, in the order of their times";
  const float expectedTimes[] = {0.0f, 0.3f, 0.4f, 0.6f};
  for (size_t i = 0u; i < heard.size(); ++i)
  {
    EXPECT_EQ(heard[i].sender, &performer) << i;
    EXPECT_NEAR(heard[i].skillTime, expectedTimes[i], 1e-4f) << i;
  }
  EXPECT_EQ(heard[0].valueType, Name32("ObjectName"));
  EXPECT_EQ(heard[0].objectName, Name32("crate"));
  EXPECT_EQ(heard[1].valueType, Name32("Vector3"));
  EXPECT_EQ(heard[1].vector, glm::vec3(0.0f, 20.0f, 5.0f));
  EXPECT_FALSE(heard[2].valueType.valid()) << "an event without a value carries none";
}

TEST_F(StandInCombatAnimationEvents, NoEventGoesOutWithoutTheAnimationOrAfterTheSkillStopped)
{
  ASSERT_TRUE(TesselEngineTest::loadSkillText(kSkills).empty());
  addActor(true);
  ASSERT_NE(controller->activateSkill(Name32("carry"), false, Name32(), 0u, Name32(), 1.0f, 1.0f, nullptr), nullptr);
  frames(3);
  // Another skill takes over before the rest of the events are due.
  ASSERT_NE(controller->activateSkill(Name32("interrupt"), true, Name32(), 0u, Name32(), 1.0f, 1.0f, nullptr), nullptr);
  frames(15);
  EXPECT_EQ(heardEvents(), (std::vector<Name32>{Name32("grip"), Name32("lift")}));

  heard.clear();
  level->removeObject(actor.get());
  addActor(false);
  ASSERT_NE(controller->activateSkill(Name32("carry"), false, Name32(), 0u, Name32(), 1.0f, 1.0f, nullptr), nullptr);
  frames(15);
  EXPECT_TRUE(heard.empty()) << "an actor without a skeleton plays no animation";
}

TEST_F(StandInCombatAnimationEvents, AnEventOutsideItsAnimationOrWithTwoValuesSkipsTheSkill)
{
  for (const char* event : {R"({"time": 1.5, "name": "grip"})", R"({"time": -0.1, "name": "grip"})",
                            R"({"time": 0.5, "name": "grip", "vector": [0, 1, 0], "object": "crate"})",
                            R"({"name": "grip"})", R"({"time": 0.5})"})
  {
    const std::string json = std::string(R"({"skills": [{"name": "bad_carry", "duration": 1.0, "animation": {"name": "a",
        "length": 1.0, "releasePoint": 0.0, "events": [)") + event + "]}}]}";
    EXPECT_FALSE(TesselEngineTest::loadSkillText(json).empty()) << event;
    EXPECT_EQ(SkillLibrary::getSkill(Name32("bad_carry")), nullptr) << event;
    SkillLibrary::clear();
  }
}
} // namespace
