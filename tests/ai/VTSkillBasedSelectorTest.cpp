// The actor's skill selector in skill choice: entries named generically resolve to the
// actor's own skills, entry look-ups by the resolved name, the candidates chooseSkill tries;
// and the buffs' move-speed modifier on the movement speeds.

#include "VTAITestFixture.h"

#include "TesselCoreLog.h"

namespace
{
using namespace VTAITest;
using Vantrel::SkillBasedAIBehaviorData;

class SkillSelectorChoice : public ::testing::Test
{
protected:
  void SetUp() override
  {
    actor = world.makeAIActor("guard");
    target = world.makeTarget(glm::vec3(0.0f, 0.0f, 300.0f));
    actor.actor().setSkillSelectorHint(Name32("left"));
  }
  void start(bool p_WithSelector = true)
  {
    if (p_WithSelector)
      actor.actor().m_SkillSelector = &selector;
    ASSERT_TRUE(AIWorld::ai(actor).startBehavior(&behavior));
    data().setTarget(target.get(), true);
    // The range test asks for a running skill.
    actor.actor().setCurrentSkillInstance(&running);
  }
  void TearDown() override
  {
    AIWorld::ai(actor).stopBehavior();
    actor.actor().m_SkillSelector = nullptr;
    Tessel::Core::BuffManager::clearHooks();
  }
  SkillBasedAIBehaviorData& data() { return skillData(actor); }
  Skill* choose(const char* p_Name, bool p_Shuffle)
  {
    data().repetitionCount = 0u;
    return behavior.chooseSkill(&AIWorld::ai(actor), &data(), Name32(p_Name), p_Shuffle);
  }

  AIWorld world;
  Combatant actor;
  Combatant target;
  SkillTestBehavior behavior;
  SkillSelector selector;
  Skill runningSkill{Name32("running")};
  SkillInstance running{&runningSkill, nullptr};
};
} // namespace

TEST_F(SkillSelectorChoice, GenericEntryResolvesThroughTheSelectorWithoutAReport)
{
  Skill& left = world.addSkill("guard_slash_left");
  selector.m_Entries.push_back({Name32("attack_light"), Name32("left"), {left.getName()}});
  selector.m_Entries.push_back({Name32("attack_heavy"), Name32("right"), {Name32("guard_smash_right")}});
  addEntry(behavior.SkillEntry, "attack_light");
  addEntry(behavior.SkillEntry, "attack_heavy");
  std::vector<std::string> lines;
  Log* log = LogManager::getDefaultLog();
  Log::Listener previous =
      log->setListener([&lines](const LogEntry& p_Entry) { lines.emplace_back(p_Entry.text.c_str()); });
  start();
  log->setListener(previous);

  const auto* light = static_cast<const Vantrel::AIBehaviorSkillEntry*>(behavior.SkillEntry.getElement(0u));
  const auto* heavy = static_cast<const Vantrel::AIBehaviorSkillEntry*>(behavior.SkillEntry.getElement(1u));
  EXPECT_EQ(light->skill, &left);
  EXPECT_EQ(light->SkillName, Name32("attack_light")) << "the generic name stays";
  // Under the hint "left" the heavy entry names nothing the skill manager knows.
  EXPECT_FALSE(heavy->SkillName.valid());
  EXPECT_EQ(lines.size(), 1u);

  // Look-ups by the actor's own skill name find the generic row.
  EXPECT_EQ(behavior.findSkillEntryIndex(left.getName(), &data()), 0);
  behavior.selectSkillEntryByName(left.getName(), &data(), true);
  EXPECT_EQ(data().currentSkillEntryName, left.getName());
  data().AllowedSkills = 0u;
  EXPECT_EQ(behavior.findSkillEntryIndex(left.getName(), &data()), -1) << "a row not allowed is not found";
  behavior.selectSkillEntryByName(left.getName(), &data(), true);
  EXPECT_FALSE(data().currentSkillEntryName.valid());
}

TEST_F(SkillSelectorChoice, ChooseSkillTriesWhatTheSelectorOffers)
{
  Skill& close = world.addSkill("close_only");
  close.m_TargetDistanceMax = 100.0f;
  Skill& far = world.addSkill("any_range");
  Skill& plain = world.addSkill("plain");
  selector.m_Entries.push_back({Name32("attack"), Name32::Blank, {close.getName(), far.getName()}});
  start();

  // Shuffled: every offered skill is a candidate, the one in range is taken whatever the order.
  for (int round = 0; round < 4; ++round)
    EXPECT_EQ(choose("attack", true), &far) << round;
  // Single choice: the selector's pick alone is tried (the stand-in offers its skills in turn).
  EXPECT_EQ(choose("attack", false), nullptr) << "out of range";
  EXPECT_EQ(choose("attack", false), &far);
  // Shuffled with nothing offered: the name itself; single choice with nothing offered: none.
  EXPECT_EQ(choose("plain", true), &plain);
  EXPECT_EQ(choose("plain", false), nullptr);
}

TEST_F(SkillSelectorChoice, WithoutSelectorTheNameIsTheCandidate)
{
  Skill& plain = world.addSkill("plain");
  start(false);
  EXPECT_EQ(choose("plain", true), &plain);
  EXPECT_EQ(choose("plain", false), &plain);
  EXPECT_EQ(choose("attack", false), nullptr);
}

TEST_F(SkillSelectorChoice, BuffsScaleTheMoveSpeeds)
{
  behavior.setTrackingSpeed(100.0f);
  behavior.setBehaviorFlags(Vantrel::SkillBasedFlags::kTrackTargetDuringStrikeInterval);
  start();
  data().MoveSpeedModifier = 2.0f;
  GameObject* seen = nullptr;
  Tessel::Core::BuffManager::ms_MoveSpeed = [&seen](GameObject* p_Object, float& p_Value, uint32_t, GameObject*) {
    seen = p_Object;
    p_Value *= 1.5f;
  };
  EXPECT_FLOAT_EQ(data().getMoveSpeedModifier(), 3.0f);
  EXPECT_EQ(seen, actor.get());
  EXPECT_FLOAT_EQ(behavior.getMoveSpeed(&AIWorld::ai(actor), &data(), true), 300.0f);
  Tessel::Core::BuffManager::ms_MoveSpeed = nullptr;
  EXPECT_FLOAT_EQ(data().getMoveSpeedModifier(), 2.0f);
}
