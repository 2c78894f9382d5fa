// The directional evade: the hint follows the desired move direction in the actor's frame,
// the selector maps it to a dodge (or a draw among the existing backward and sideways ones
// replaces a missing one), forward only when forced, the usable and cool-down tests and the
// interrupt rule of a running skill.

#include "VTEvadeSkills.h"

#include <set>

namespace
{
using namespace VTAITest;

// A fresh instance is built for each test, and the tests call the behaviour directly, then read
// the activations the controller recorded. The turned actor keeps world and own axes apart: a
// world direction used without conversion into the actor's frame would pick the wrong dodge.
class AiEvade : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The manager is a singleton that outlives the fixture, so dodges added by an earlier test
    // would otherwise count as existing ones here.
    SkillManager::getInstance()->clear();
    // Turned a quarter about the vertical axis: its own +z (forward) is world +x.
    actor.get()->setWorldOrientation(glm::angleAxis(1.5707964f, glm::vec3(0.0f, 1.0f, 0.0f)));
    // The behaviour has to be running before the target is written into the actor's behaviour data
    // on the next line.
    ASSERT_TRUE(AIWorld::ai(actor).startBehavior(&behavior));
    data().setTarget(target.get(), true);
  }
  // The behaviour is stopped here because the member behavior, declared last, is destroyed first,
  // while the actor still exists.
  void TearDown() override
  {
    AIWorld::ai(actor).stopBehavior();
    SkillManager::getInstance()->clear();
  }
  Vantrel::SkillBasedAIBehaviorData& data() { return skillData(actor); }
  ActorControllerComponent& controller() { return actor.actor(); }

  // Declared first because the initialisers of target and actor call into it, and members are
  // built in declaration order.
  AIWorld world;
  Combatant target = world.makeTarget(glm::vec3(300.0f, 0.0f, 0.0f));
  Combatant actor = world.makeAIActor("dodger");
  SkillTestBehavior behavior;
};

TEST_F(AiEvade, TheMoveDirectionPicksTheDodge)
{
  using H = EvadeHint;
  // An initializer_list does not own its elements. The rows that copy kAll share its array, so
  // kAll has to stay in scope as long as kCases is used.
  const std::initializer_list<H> kAll = {H::Forward, H::Backward, H::PositiveX, H::NegativeX};
  struct Case
  {
    const char* name;
    // With the quarter turn a world direction (x, y, z) reads (-z, y, x) in the actor's frame. The
    // row {0.1, 0, -1} becomes (1, 0, 0.1), so +X dominates, and {-1, 0, 0.1} becomes (-0.1, 0,
    // -1), which is backward.
    glm::vec3 worldDirection;
    bool force;
    std::initializer_list<H> skills;
    bool answer;
    // Expected skill names in start order, empty where the evade is refused.
    std::vector<Name32> started;
  };
  // World +x is the actor's forward, world -z its +X side.
  const Case kCases[] = {
      {"straight ahead is refused", {1.0f, 0.0f, 0.0f}, false, kAll, false, {}},
      {"straight ahead when forced", {1.0f, 0.0f, 0.0f}, true, kAll, true, {evadeSkillName(H::Forward)}},
      {"standing still keeps forward", {0.0f, 0.0f, 0.0f}, false, kAll, false, {}},
      {"backward", {-1.0f, 0.0f, 0.1f}, false, kAll, true, {evadeSkillName(H::Backward)}},
      {"own +X side", {0.1f, 0.0f, -1.0f}, false, kAll, true, {evadeSkillName(H::PositiveX)}},
      {"own -X side", {0.0f, 0.0f, 1.0f}, false, kAll, true, {evadeSkillName(H::NegativeX)}},
      {"missing side skill: the one existing dodge", {0.0f, 0.0f, 1.0f}, false, {H::Backward}, true,
       {evadeSkillName(H::Backward)}},
      {"missing forward skill when forced: a draw, not forward", {1.0f, 0.0f, 0.0f}, true, {H::PositiveX}, true,
       {evadeSkillName(H::PositiveX)}},
      {"missing forward skill: the drawn dodge is not forward", {1.0f, 0.0f, 0.0f}, false, {H::Backward}, true,
       {evadeSkillName(H::Backward)}},
      {"only a forward dodge: nothing to draw", {-1.0f, 0.0f, 0.0f}, false, {H::Forward}, false, {}},
      {"no dodge at all", {-1.0f, 0.0f, 0.0f}, false, {}, false, {}},
  };
  for (const Case& c : kCases)
  {
    SCOPED_TRACE(c.name);
    // Without this the dodges of the previous row would still exist and a "missing" one could be
    // found.
    SkillManager::getInstance()->clear();
    // Activations pile up in the controller, so they are emptied to let startedSkills() report
    // this row alone.
    controller().m_SkillActivations.clear();
    EvadeSkills skills(world, controller(), c.skills);
    controller()._setDesiredMoveDirectionWorldSpace(c.worldDirection);
    controller().setDesiredSpeed(300.0f);
    // Starts above 0 so that the reset is visible. The reset is expected on refused rows too.
    data().EvadeCurrentProbability = 0.7f;
    // Forward is refused by the dodge finally picked, not by the direction. Straight ahead with
    // all four dodges answers false, but with only the backward one the replacement is not
    // forward, so it answers true without force.
    EXPECT_EQ(behavior.tryEvade(&data(), c.force), c.answer);
    EXPECT_EQ(startedSkills(controller()), c.started);
    EXPECT_EQ(data().EvadeCurrentProbability, 0.0f);
    // A refused row has no activation, and back() on an empty vector would be undefined.
    if (!c.started.empty())
    {
      EXPECT_EQ(controller().getSkillActivations().back().target, target.get());
      EXPECT_EQ(controller().getDesiredSpeed(), 0.0f) << "the dodge moves the actor, not the locomotion";
    }
    // Reset while the local skills object is still alive, so that no selector of this row is left
    // when the next one begins.
    controller().m_SkillSelector = nullptr;
  }
}

TEST_F(AiEvade, AMissingHintDrawsAmongEveryExistingBackwardAndSidewaysDodge)
{
  EvadeSkills skills(world, controller(), {EvadeHint::Backward, EvadeHint::NegativeX});
  // A set folds repeated draws together, leaving just the distinct dodges.
  std::set<uint32_t> drawn;
  // If both dodges are equally likely, 64 draws miss one of them with a chance of 2 in 2^64, so
  // the random draw does not make the test flicker.
  for (int i = 0; i < 64; ++i)
  {
    // World -z is the actor's +X side, for which no dodge was added, so each pass has to draw.
    controller()._setDesiredMoveDirectionWorldSpace(glm::vec3(0.0f, 0.0f, -1.0f));
    ASSERT_TRUE(behavior.tryEvade(&data(), false));
    drawn.insert(controller().getSkillActivations().back().skill->getName().getHash());
  }
  // Equality checks both directions: each existing dodge came up, and nothing else did.
  EXPECT_EQ(drawn, (std::set<uint32_t>{evadeSkillName(EvadeHint::Backward).getHash(),
                                       evadeSkillName(EvadeHint::NegativeX).getHash()}));
  controller().m_SkillSelector = nullptr;
}

TEST_F(AiEvade, ACoolingDodgeStartsNothingAndStillAnswersTrue)
{
  EvadeSkills skills(world, controller(), {EvadeHint::Backward});
  controller()._setDesiredMoveDirectionWorldSpace(glm::vec3(-1.0f, 0.0f, 0.0f));
  controller().setDesiredSpeed(300.0f);

  // The cool-down is kept per actor name and skill name in the shared manager, which is why it is
  // lifted again below.
  SkillManager::getInstance()->setOnCooldown(actor.get()->getName(), evadeSkillName(EvadeHint::Backward), true);
  data().EvadeCurrentProbability = 0.4f;
  // True means that a dodge was chosen, not that it started: the activation list stays empty and
  // the speed stays at 300, yet the probability is spent.
  EXPECT_TRUE(behavior.tryEvade(&data(), false));
  EXPECT_TRUE(controller().getSkillActivations().empty());
  EXPECT_EQ(data().EvadeCurrentProbability, 0.0f);
  EXPECT_EQ(controller().getDesiredSpeed(), 300.0f);
  SkillManager::getInstance()->setOnCooldown(actor.get()->getName(), evadeSkillName(EvadeHint::Backward), false);

  controller().m_SkillSelector = nullptr;
}

TEST_F(AiEvade, ARunningSkillIsInterruptedOnlyInsideItsCancelWindow)
{
  struct Case
  {
    const char* name;
    bool running;
    bool insideWindow;
    // Bounds of the skill's own cancel window. Only both bounds below 0 forbid the interrupt: (-1,
    // 0.4) still allows it, (-1, -1) does not.
    glm::vec2 skillWindow;
    bool interrupt;
  };
  const Case kCases[] = {
      {"nothing running", false, false, {0.0f, 0.0f}, true},
      {"outside the cancel window", true, false, {0.0f, 0.0f}, false},
      {"inside the cancel window", true, true, {0.0f, 0.0f}, true},
      {"inside, one bound of the skill's window below 0", true, true, {-1.0f, 0.4f}, true},
      {"inside, a skill never cut short", true, true, {-1.0f, -1.0f}, false},
  };
  EvadeSkills skills(world, controller(), {EvadeHint::Backward});
  Skill& attack = world.addSkill("slash");
  for (const Case& c : kCases)
  {
    SCOPED_TRACE(c.name);
    // Lives for one pass only, and the controller holds a plain pointer to it, so the current
    // instance is set back to null before the pass ends.
    SkillInstance running(&attack, actor.get());
    running.m_InsideCancelWindow = c.insideWindow;
    attack.m_CancelTimeWindow = c.skillWindow;
    controller().setCurrentSkillInstance(c.running ? &running : nullptr);
    controller()._setDesiredMoveDirectionWorldSpace(glm::vec3(-1.0f, 0.0f, 0.0f));
    ASSERT_TRUE(behavior.tryEvade(&data(), false));
    // The dodge is requested in each row. The rule only decides the interrupt flag that goes with
    // the request.
    EXPECT_EQ(controller().getSkillActivations().back().interrupt, c.interrupt);
    controller().setCurrentSkillInstance(nullptr);
  }
  controller().m_SkillSelector = nullptr;
}

TEST_F(AiEvade, WithoutASelectorTheActorNeverDodges)
{
  // A dodge skill exists and the evade is forced, so the absent selector alone explains the
  // refusal. The probability is reset on this path as well.
  world.addSkill("dodge_back");
  controller()._setDesiredMoveDirectionWorldSpace(glm::vec3(-1.0f, 0.0f, 0.0f));
  data().EvadeCurrentProbability = 0.9f;
  EXPECT_FALSE(behavior.tryEvade(&data(), true));
  EXPECT_TRUE(controller().getSkillActivations().empty());
  EXPECT_EQ(data().EvadeCurrentProbability, 0.0f);
}
} // namespace

namespace
{
// The backward evade is a request by the backward hint itself: the actor's own selector names
// the dodge that stands for it, as for any generic request the engine is handed.
TEST_F(AiEvade, GameCoreLetterTheBackwardEvadeStartsTheDodgeTheSelectorNames)
{
  // The sideways dodge is there as a second candidate, so starting the backward one is a real
  // choice.
  EvadeSkills skills(world, controller(), {EvadeHint::Backward, EvadeHint::PositiveX});
  EXPECT_TRUE(behavior.activateBackwardEvade(&data()));
  EXPECT_EQ(startedSkills(controller()), std::vector<Name32>{evadeSkillName(EvadeHint::Backward)});
  ASSERT_NE(controller().getCurrentSkillInstance(), nullptr);
  // The instance keeps the name it was requested by, the hint, while the skill that runs is the
  // dodge.
  EXPECT_EQ(controller().getCurrentSkillInstance()->m_ActivationName, evadeHintName(EvadeHint::Backward));
  controller().m_SkillSelector = nullptr;
}
} // namespace
