// Skill choice and activation: entry resolution, the range, aim and repetition tests, the
// combo window, the weighted defensive choice from a fixed seed and the movement check.

#include "VTAITestFixture.h"

#include "TesselCoreAISkillSelector.h"
#include "TesselCoreLog.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreSkeleton.h"
#include "TesselMath2Util.h"

#include <cmath>

namespace
{
using namespace VTAITest;
using Vantrel::SkillBasedAIBehavior;
using Vantrel::SkillBasedAIBehaviorData;

class SkillChoice : public ::testing::Test
{
protected:
  void SetUp() override
  {
    actor = world.makeAIActor("guard");
    target = world.makeTarget(glm::vec3(0.0f, 0.0f, 300.0f));
  }
  void start()
  {
    ASSERT_TRUE(AIWorld::ai(actor).startBehavior(&behavior));
    data().setTarget(target.get(), true);
  }
  void TearDown() override { AIWorld::ai(actor).stopBehavior(); }
  SkillBasedAIBehaviorData& data() { return skillData(actor); }
  // The actor runs a skill of its own (the range test asks for one).
  void runCurrentSkill()
  {
    actor.actor().setCurrentSkillInstance(&running);
  }

  AIWorld world;
  Combatant actor;
  Combatant target;
  SkillTestBehavior behavior;
  Skill runningSkill{Name32("running")};
  SkillInstance running{&runningSkill, nullptr};
};

TEST_F(SkillChoice, UnknownEntryIsReportedOnceAndBlanked)
{
  std::vector<std::string> lines;
  Log* log = LogManager::getDefaultLog();
  Log::Listener previous = log->setListener([&lines](const LogEntry& p_Entry) { lines.emplace_back(p_Entry.text.c_str()); });
  world.addSkill("slash");
  addEntry(behavior.SkillEntry, "slash");
  addEntry(behavior.SkillEntry, "missing_skill");
  behavior.setName(Name32("guard_behavior"));
  start();
  log->setListener(previous);
  const auto* known = static_cast<const Vantrel::AIBehaviorSkillEntry*>(behavior.SkillEntry.getElement(0u));
  const auto* unknown = static_cast<const Vantrel::AIBehaviorSkillEntry*>(behavior.SkillEntry.getElement(1u));
  EXPECT_NE(known->skill, nullptr);
  EXPECT_EQ(unknown->skill, nullptr);
  EXPECT_FALSE(unknown->SkillName.valid());
  ASSERT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& p_Line) { return p_Line.find("is not registered in the SkillManager") != std::string::npos; }),
            1);
}

TEST_F(SkillChoice, RangeAimAndRepetitionDecide)
{
  Skill& slash = world.addSkill("slash");
  addEntry(behavior.SkillEntry, "slash", 1.0f, 2u);
  start();
  runCurrentSkill();
  data().currentSkillEntryName = Name32("slash");

  struct Case
  {
    float maxDistance;
    float minDistance;
    float coneAngle;
    bool chosen;
  };
  // The target stands 300 in front of the actor.
  const Case kCases[] = {{0.0f, 0.0f, 0.0f, true},       {250.0f, 0.0f, 0.0f, false}, {300.0f, 0.0f, 0.0f, true},
                         {0.0f, 301.0f, 0.0f, false},    {0.0f, 0.0f, 0.1f, true}};
  for (const Case& c : kCases)
  {
    slash.m_TargetDistanceMax = c.maxDistance;
    slash.m_TargetDistanceMin = c.minDistance;
    slash.m_AimConeAngle = c.coneAngle;
    data().repetitionCount = 0u;
    EXPECT_EQ(behavior.chooseSkill(&AIWorld::ai(actor), &data(), Name32("slash"), false) != nullptr, c.chosen)
        << c.maxDistance << " " << c.minDistance;
  }

  // The target to the side falls out of a narrow aim cone.
  slash.m_AimConeAngle = 0.5f;
  target.get()->setWorldPosition(glm::vec3(300.0f, 0.0f, 0.0f));
  data().repetitionCount = 0u;
  EXPECT_EQ(behavior.chooseSkill(&AIWorld::ai(actor), &data(), Name32("slash"), false), nullptr);
  slash.m_AimConeAngle = 0.0f;

  // MaxRepetitions 2: the third choice in a row is refused.
  data().repetitionCount = 0u;
  EXPECT_EQ(behavior.chooseSkill(&AIWorld::ai(actor), &data(), Name32("slash"), false), &slash);
  EXPECT_EQ(behavior.chooseSkill(&AIWorld::ai(actor), &data(), Name32("slash"), false), &slash);
  EXPECT_EQ(behavior.chooseSkill(&AIWorld::ai(actor), &data(), Name32("slash"), false), nullptr);

  // No target, no skill; a cooling-down skill flagged for the test is skipped.
  data().repetitionCount = 0u;
  slash.m_Flags = 0x80000u;
  SkillManager::getInstance()->setOnCooldown(actor.get()->getName(), slash.getName(), true);
  EXPECT_EQ(behavior.chooseSkill(&AIWorld::ai(actor), &data(), Name32("slash"), false), nullptr);
  data().setTarget(nullptr, true);
  EXPECT_EQ(behavior.chooseSkill(&AIWorld::ai(actor), &data(), Name32("slash"), false), nullptr);
}

// The choice continues what the actor runs: with no skill running nothing is chosen.
TEST_F(SkillChoice, GameCoreLetterNothingIsChosenWhileTheActorRunsNoSkill)
{
  Skill& slash = world.addSkill("slash");
  addEntry(behavior.SkillEntry, "slash");
  start();
  EXPECT_EQ(behavior.chooseSkill(&AIWorld::ai(actor), &data(), Name32("slash"), false), nullptr);
  runCurrentSkill();
  EXPECT_EQ(behavior.chooseSkill(&AIWorld::ai(actor), &data(), Name32("slash"), false), &slash);
}

TEST_F(SkillChoice, ComboWindowOpensAfterItsStartAndClosesAfterItsEnd)
{
  Skill& first = world.addSkill("combo_1");
  Skill& second = world.addSkill("combo_2");
  first.m_ComboTimeWindow = glm::vec2(0.5f, 1.0f);
  second.m_AimConeAngle = 0.2f;
  start();
  SkillInstance instance(&first, actor.get());
  instance.setTarget(target.get());
  actor.actor().setCurrentSkillInstance(&instance);
  const struct
  {
    float time;
    bool activates;
  } kCases[] = {{0.5f, false}, {0.75f, true}, {1.0f, true}, {1.01f, false}};
  for (const auto& c : kCases)
  {
    actor.actor().setCurrentSkillInstance(&instance);
    instance.m_CurrentTime = c.time;
    const size_t before = actor.actor().getSkillActivations().size();
    EXPECT_EQ(behavior.tryActivateComboSkill(&AIWorld::ai(actor), &data(), Name32("combo_2")), c.activates) << c.time;
    EXPECT_EQ(actor.actor().getSkillActivations().size(), before + (c.activates ? 1u : 0u));
  }
  EXPECT_EQ(actor.actor().getSkillActivations().back().skill, &second);
  EXPECT_EQ(data().currentSkillEntryName, Name32("combo_2"));
  EXPECT_FALSE(behavior.tryActivateComboSkill(&AIWorld::ai(actor), &data(), Name32()));

  // A target high above counts ten times as high unless the vertical distance is ignored.
  actor.actor().setCurrentSkillInstance(&instance);
  instance.m_CurrentTime = 0.75f;
  second.m_TargetDistanceMax = 3000.0f;
  second.m_AimConeAngle = 1.6f;
  target.get()->setWorldPosition(glm::vec3(0.0f, 400.0f, 10.0f));
  EXPECT_FALSE(behavior.tryActivateComboSkill(&AIWorld::ai(actor), &data(), Name32("combo_2")));
  behavior.setBehaviorFlags(Vantrel::SkillBasedFlags::kIgnoreTargetDistanceY);
  EXPECT_TRUE(behavior.tryActivateComboSkill(&AIWorld::ai(actor), &data(), Name32("combo_2")));
}

// A follow-up asked for by a name the actor's selector stands for another skill runs that
// skill under the name asked for, so the game knows the instance by either.
TEST_F(SkillChoice, GameCoreLetterTheFollowUpRunsUnderTheNameItWasAskedFor)
{
  Skill& first = world.addSkill("combo_1");
  Skill& own = world.addSkill("riposte_own");
  first.m_ComboTimeWindow = glm::vec2(0.5f, 1.0f);
  own.m_AimConeAngle = 0.2f;
  Tessel::Core::SkillSelector selector;
  selector.m_Entries.push_back(Tessel::Core::SkillSelector::Entry{Name32("follow_up"), Name32::Blank, {Name32("riposte_own")}});
  actor.actor().m_SkillSelector = &selector;
  start();
  SkillInstance instance(&first, actor.get());
  instance.setTarget(target.get());
  instance.m_CurrentTime = 0.75f;
  actor.actor().setCurrentSkillInstance(&instance);
  ASSERT_TRUE(behavior.tryActivateComboSkill(&AIWorld::ai(actor), &data(), Name32("follow_up")));
  const SkillInstance* next = actor.actor().getCurrentSkillInstance();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->getSkill(), &own);
  EXPECT_EQ(next->getActivationName(), Name32("follow_up"));
  EXPECT_EQ(next->getTarget(), target.get());
  EXPECT_EQ(data().currentSkillEntryName, Name32("riposte_own"));
  actor.actor().m_SkillSelector = nullptr;
}

TEST_F(SkillChoice, WeightedDefensiveChoiceSkipsRowsOutOfRange)
{
  Skill& nearOnly = world.addSkill("dodge_near");
  Skill& far = world.addSkill("dodge_far");
  nearOnly.m_TargetRange = 100.0f; // the target is 300 away: out of range
  far.m_TargetRange = 1000.0f;
  addEntry(behavior.DefensiveSkillEntry, "dodge_near");
  addEntry(behavior.DefensiveSkillEntry, "dodge_far");
  start();
  // The draw r lies in [0, 2); only draws up to 1 reach the second row's running total.
  uint32_t chosen = 0u;
  uint32_t none = 0u;
  uint32_t& floatState = Tessel::Math2::Util::Detail::randomFloatState();
  uint32_t& intState = Tessel::Math2::Util::Detail::randomIntState();
  floatState = 7u;
  for (int i = 0; i < 200; ++i)
  {
    // The draw is the game's float generator's next value over [0, 2): one step of its state,
    // the integer generator untouched.
    const uint32_t before = floatState;
    const uint32_t intBefore = intState;
    const float r = Tessel::Math2::Util::randomFloat(0.0f, 2.0f);
    const uint32_t after = floatState;
    floatState = before;
    Skill* skill = behavior.chooseDefensiveSkill(&data());
    EXPECT_EQ(floatState, after) << "draw " << i;
    EXPECT_EQ(intState, intBefore) << "draw " << i;
    EXPECT_EQ(skill, r <= 1.0f ? &far : nullptr) << "draw " << i << " r " << r;
    (skill != nullptr ? chosen : none) += 1u;
  }
  EXPECT_GT(chosen, 60u);
  EXPECT_GT(none, 60u);

  // State 22 chooses nothing.
  actor.actor().setActorState(22u, Name32(), Name32());
  EXPECT_EQ(behavior.chooseDefensiveSkill(&data()), nullptr);
}

TEST_F(SkillChoice, SingleDefensiveRowNeedsRangeTargetAndItsBit)
{
  Skill& parry = world.addSkill("parry");
  parry.m_TargetRange = 400.0f;
  addEntry(behavior.DefensiveSkillEntry, "parry");
  start();
  EXPECT_EQ(behavior.chooseDefensiveSkill(&data()), &parry);
  data().AllowedDefensiveSkills = 0u;
  EXPECT_EQ(behavior.chooseDefensiveSkill(&data()), nullptr);
  data().AllowedDefensiveSkills = 1u;
  parry.m_TargetRange = 200.0f;
  EXPECT_EQ(behavior.chooseDefensiveSkill(&data()), nullptr);
  parry.m_TargetRange = 400.0f;
  SkillManager::getInstance()->setOnCooldown(actor.get()->getName(), parry.getName(), true);
  EXPECT_EQ(behavior.chooseDefensiveSkill(&data()), nullptr);
}

TEST_F(SkillChoice, MovementCheckFindsWallsFloorsAndKeepsTheMask)
{
  Skill& lunge = world.addSkill("lunge");
  lunge.m_MovementCheckDistance = 200.0f;
  lunge.m_MovementDirection = 1u;
  start();
  actor.get()->setLineOfSightCheckFlags(0x1u);
  GameObject* blocker = nullptr;
  bool blocked = false;
  GameObject::ms_LineOfSightTest = [&](const glm::vec3&, const glm::vec3&, GameObject** p_Hit) {
    *p_Hit = blocker;
    return !blocked;
  };
  struct Case
  {
    bool blocked;
    GameObject* hit;
    uint32_t result;
  };
  const Case kCases[] = {{false, nullptr, 0u}, {true, nullptr, 1u}, {true, target.get(), 0u}, {true, actor.get(), 1u}};
  for (const Case& c : kCases)
  {
    blocked = c.blocked;
    blocker = c.hit;
    EXPECT_EQ(data().checkSkillMovement(&lunge, 0.0f, 1u), c.result);
    EXPECT_EQ(actor.get()->getLineOfSightCheckFlags(), 0x1u);
  }
  blocked = false;
  // Floors: none below the probe, one 150 below, one 50 below.
  EXPECT_EQ(data().checkSkillMovement(&lunge, 0.0f, 2u), 2u);
  PhysicsScene::getInstance()->addBox(glm::vec3(-1000.0f, -160.0f, -1000.0f), glm::vec3(1000.0f, -150.0f, 1000.0f), Name32());
  EXPECT_EQ(data().checkSkillMovement(&lunge, 0.0f, 2u), 2u);
  PhysicsScene::getInstance()->addBox(glm::vec3(-1000.0f, -60.0f, -1000.0f), glm::vec3(1000.0f, -50.0f, 1000.0f), Name32());
  EXPECT_EQ(data().checkSkillMovement(&lunge, 0.0f, 2u), 0u);

  // Mode 0 asks both; the entry is usable only when both pass.
  lunge.m_MovementCheckMode = 0u;
  EXPECT_TRUE(behavior.isSkillEntryUsable(&data(), &lunge));
  blocked = true;
  EXPECT_FALSE(behavior.isSkillEntryUsable(&data(), &lunge));
  lunge.m_MovementCheckMode = 3u;
  EXPECT_TRUE(behavior.isSkillEntryUsable(&data(), &lunge));
}

// A skill that needs a clear line looks from its aim bone, where the bone stands in the actor's
// frame, to a point above the target; the target itself in the way is no obstacle. Without the
// bone in the skeleton, or without a skeleton, it looks from the body as a skill without a bone.
TEST_F(SkillChoice, ClearLineLeavesFromTheAimBone)
{
  Skill& shot = world.addSkill("shot");
  shot.m_Flags2 = 0x10000u;
  shot.m_AimBoneName = Name32("gun_arm");
  start();
  glm::vec3 from(0.0f);
  glm::vec3 to(0.0f);
  GameObject* blocker = nullptr;
  bool blocked = false;
  GameObject::ms_LineOfSightTest = [&](const glm::vec3& p_From, const glm::vec3& p_To, GameObject** p_Hit) {
    from = p_From;
    to = p_To;
    *p_Hit = blocker;
    return !blocked;
  };
  // No skeleton yet: the body's eye to the target's chest.
  EXPECT_TRUE(behavior.hasClearLineToTarget(&shot, actor.get(), target.get()));
  EXPECT_EQ(from, glm::vec3(0.0f, 150.0f, 0.0f));
  EXPECT_EQ(to, glm::vec3(0.0f, 100.0f, 300.0f));

  actor.object->addComponent(Ptr<GameObjectComponent>(new ModelComponent()));
  Skeleton& skeleton = *actor.object->findComponent<ModelComponent>()->getSkeleton();
  skeleton.addBone(Name32("spine"), glm::vec3(0.0f, 120.0f, 0.0f));
  // A skeleton without the bone still looks from the body.
  EXPECT_TRUE(behavior.hasClearLineToTarget(&shot, actor.get(), target.get()));
  EXPECT_EQ(from, glm::vec3(0.0f, 150.0f, 0.0f));

  skeleton.addBone(Name32("gun_arm"), glm::vec3(40.0f, 130.0f, 10.0f));
  // The actor turned a quarter about the vertical: the bone's offset turns with it.
  actor.get()->setWorldOrientation(glm::angleAxis(1.5707963f, glm::vec3(0.0f, 1.0f, 0.0f)));
  struct Case
  {
    bool blocked;
    GameObject* hit;
    bool clear;
  };
  const Case kCases[] = {{false, nullptr, true}, {true, target.get(), true}, {true, nullptr, false}, {true, actor.get(), false}};
  for (const Case& c : kCases)
  {
    blocked = c.blocked;
    blocker = c.hit;
    EXPECT_EQ(behavior.hasClearLineToTarget(&shot, actor.get(), target.get()), c.clear);
    EXPECT_NEAR(from.x, 10.0f, 1e-3f);
    EXPECT_NEAR(from.y, 130.0f, 1e-3f);
    EXPECT_NEAR(from.z, -40.0f, 1e-3f);
    EXPECT_EQ(to, glm::vec3(0.0f, 150.0f, 300.0f));
  }
  // A skill that does not ask for the line is never tested.
  shot.m_Flags2 = 0u;
  blocked = true;
  EXPECT_TRUE(behavior.hasClearLineToTarget(&shot, actor.get(), target.get()));
}
} // namespace
