// A skill with a cool-down starts it for its owner under its alias when it is activated; the
// main level's actor frame counts it down until it ends, and while it runs no skill of the
// group starts.

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreLevel.h"
#include "TesselCoreSkillLibrary.h"
#include "TesselCoreSkillManager.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tessel::Core;
using Tessel::Foundation::Name32;

namespace
{
constexpr float kCooldownFrame = 0.1f;

// What the listener heard, in order: "started <skill>", "updated <skill> <hundredths left>", "ended <skill>".
class HeardCooldowns : public SkillManager::CooldownListener
{
public:
  void onCooldownStarted(const SkillManager::CooldownEntry& p_Entry) override { heard.push_back("started " + text(p_Entry)); }
  void onCooldownUpdated(const SkillManager::CooldownEntry& p_Entry) override
  {
    heard.push_back("updated " + text(p_Entry) + " " + std::to_string(static_cast<int>(p_Entry.remaining * 100.0f + 0.5f)));
  }
  void onCooldownEnded(const SkillManager::CooldownEntry& p_Entry) override { heard.push_back("ended " + text(p_Entry)); }
  static std::string text(const SkillManager::CooldownEntry& p_Entry)
  {
    return std::string(p_Entry.skillName.getString().c_str()) + " of " + p_Entry.ownerName.getString().c_str();
  }
  std::vector<std::string> heard;
};

class EngineSkillCooldown : public ::testing::Test
{
protected:
  EngineSkillCooldown()
  {
    level = LevelManager::getInstance()->createLevel(Name32("cooldown_arena"));
    LevelManager::getInstance()->setMainLevelName(Name32("cooldown_arena"));
    SkillManager::getInstance()->clear();
    SkillManager::getInstance()->setCooldownListener(&listener);
    hero = Ptr<GameObject>(new GameObject(Name32("hero")));
    hero->addComponent(Ptr<GameObjectComponent>(new ActorControllerComponent()));
    level->addObject(hero);
  }
  ~EngineSkillCooldown() override
  {
    SkillManager::getInstance()->setCooldownListener(nullptr);
    SkillLibrary::clear();
    SkillManager::getInstance()->clear();
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
    LevelManager::getInstance()->destroyLevels();
  }
  // The skills come from skill data, as the game's do: the library's loader reads each one's
  // cool-down time and alias.
  void loadSkills(const char* p_Json)
  {
    rapidjson::Document document;
    document.Parse(p_Json);
    ASSERT_FALSE(document.HasParseError()) << p_Json;
    ASSERT_GT(SkillLibrary::load(document, "skills.bin"), 0u);
  }
  bool activate(const char* p_Skill)
  {
    return hero->findComponent<ActorControllerComponent>()->activateSkill(Name32(p_Skill), false, Name32(), 0u, Name32(),
                                                                          1.0f, 1.0f, nullptr) != nullptr;
  }
  void frames(uint32_t p_Count)
  {
    for (uint32_t i = 0u; i < p_Count; ++i)
      level->updateActors(kCooldownFrame);
  }

  Level* level = nullptr;
  HeardCooldowns listener;
  Ptr<GameObject> hero;
};

// Each case activates its skills one after the other, a frame count before each, and lists what
// the listener hears and which activations the running cool-down refuses.
TEST_F(EngineSkillCooldown, AnActivatedSkillStartsCountsDownAndEndsItsCooldown)
{
  loadSkills(R"({"skills": [{"name": "stim", "duration": 0.1, "cooldown": 0.25},
      {"name": "dash_left", "duration": 0.1, "cooldown": 0.15, "cooldownAlias": "dash"},
      {"name": "dash_right", "duration": 0.1, "cooldown": 0.15, "cooldownAlias": "dash"},
      {"name": "slash", "duration": 0.1}]})");
  struct Step
  {
    uint32_t framesBefore;
    const char* skill;
    bool starts;
  };
  const struct Case
  {
    const char* name;
    std::vector<Step> steps;
    uint32_t framesAfter;
    std::vector<std::string> heard;
  } cases[] = {
      {"its own name without an alias: started, updated each frame, ended at 0",
       {{0u, "stim", true}},
       4u,
       {"started stim of hero", "updated stim of hero 15", "updated stim of hero 5", "ended stim of hero"}},
      {"while it runs the skill is refused; once ended it starts again",
       {{0u, "stim", true}, {1u, "stim", false}, {2u, "stim", true}},
       0u,
       {"started stim of hero", "updated stim of hero 15", "updated stim of hero 5", "ended stim of hero",
        "started stim of hero"}},
      {"the alias groups two skills: the second waits for the first's cool-down",
       {{0u, "dash_left", true}, {1u, "dash_right", false}, {1u, "dash_right", true}},
       0u,
       {"started dash of hero", "updated dash of hero 5", "ended dash of hero", "started dash of hero"}},
      {"another group is not held up", {{0u, "dash_left", true}, {0u, "stim", true}}, 0u,
       {"started dash of hero", "started stim of hero"}},
      {"a skill without a cool-down starts none", {{0u, "slash", true}, {0u, "slash", true}}, 3u, {}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    for (const Step& step : c.steps)
    {
      frames(step.framesBefore);
      EXPECT_EQ(activate(step.skill), step.starts) << step.skill;
    }
    frames(c.framesAfter);
    EXPECT_EQ(listener.heard, c.heard);
    // The next case starts with nothing cooling down.
    frames(10u);
    listener.heard.clear();
  }
}

// The cool-down query answers as the running cool-down stands: on from the start, off at its end,
// and the entry gives what is left of the duration.
TEST_F(EngineSkillCooldown, TheQueryFollowsTheRunningCooldown)
{
  loadSkills(R"({"skills": [{"name": "dash_left", "duration": 0.1, "cooldown": 0.25, "cooldownAlias": "dash"}]})");
  ASSERT_TRUE(activate("dash_left"));
  SkillManager* skills = SkillManager::getInstance();
  EXPECT_TRUE(skills->isOnCooldown(Name32("hero"), Name32("dash"), 0u));
  frames(1u);
  const SkillManager::CooldownEntry* entry = skills->getCooldownEntry(Name32("hero"), Name32("dash"), true);
  ASSERT_NE(entry, nullptr);
  EXPECT_NEAR(entry->remaining, 0.15f, 1e-4f);
  EXPECT_FLOAT_EQ(entry->duration, 0.25f);
  frames(2u);
  EXPECT_FALSE(skills->isOnCooldown(Name32("hero"), Name32("dash"), 0u));
  EXPECT_EQ(skills->getCooldownEntry(Name32("hero"), Name32("dash"), true), nullptr);
}
} // namespace
