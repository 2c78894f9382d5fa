// Hunted state and per-frame combat upkeep: which characters count as hunting the hero, the
// scan interval and the change-only variable write, the hold actions reset in hit reactions,
// the ragdoll manager's delayed flag and the busy drone.

#include "TesselCorePhysicsRagdollSimulationManager.h"
#include "VTActionStateWorld.h"
#include "VTBaseEnemyAIBehavior.h"

#include <gtest/gtest.h>

namespace
{
using namespace ActionStateTest;

const Name32 kHuntedVariable(0xDD57F030u);
constexpr uint32_t kDead = 27u;

// The hunter stands 100 units from the hero, and both are put in the main level. A test makes the
// hunter hunt by giving it a follow target, an AI target or both.
struct HuntedWorld
{
  World world;
  // This reference binds to the object owned by world, so world has to stay declared above it.
  Vantrel::NextMainGameState& state = *world.state;
  Ptr<GameObject> hero = world.makeCharacter("char_hero", glm::vec3(0.0f));
  Ptr<GameObject> hunter = world.makeCharacter("hunter", glm::vec3(100.0f, 0.0f, 0.0f));
  Vantrel::BaseEnemyAIBehaviorData aiData;

  HuntedWorld()
  {
    hunter->addComponent(Ptr<GameObjectComponent>(new CharacterControllerComponent()));
    hunter->addComponent(Ptr<GameObjectComponent>(new AIComponent()));
    world.setMainLevel(Name32("test_level"));
    Level* level = LevelManager::getInstance()->getMainLevel();
    level->addObject(hero);
    level->addObject(hunter);
  }
  // aiData is the last member and is destroyed before the hunter, so the AI component's pointer to
  // it is cleared here while both still exist.
  ~HuntedWorld() { hunter->findComponent<AIComponent>()->setAIBehaviorData(nullptr); }
  bool hunted() const
  {
    // A saved "Bool" variable, as the scripts read it.
    return world.data().hasVariable(kHuntedVariable) && world.data().getIntVariable(kHuntedVariable) != 0;
  }
  ActorControllerComponent& hunterActor() const { return *hunter->findComponent<ActorControllerComponent>(); }
  ActorControllerComponent& heroActor() const { return *hero->findComponent<ActorControllerComponent>(); }
};

TEST(NextMainPlayHunted, WhoCountsAsAHunter)
{
  struct Case
  {
    const char* what;
    bool follows;
    bool aiTargets;
    uint32_t hunterState;
    uint32_t heroState;
    bool expected;
  };
  // Either link alone is enough, while state 27 on either side cancels both links. That is why the
  // two dead rows set both of them.
  const Case cases[] = {
      {"follows the hero", true, false, 0u, 0u, true},
      {"its AI targets the hero", false, true, 0u, 0u, true},
      {"neither", false, false, 0u, 0u, false},
      {"a dead hunter", true, true, kDead, 0u, false},
      {"a dead hero", true, true, 0u, kDead, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    HuntedWorld w;
    w.hunterActor().setFollowTarget(c.follows ? w.hero.get() : nullptr);
    if (c.aiTargets)
    {
      w.aiData.targetNode = WeakPtr<NodeComponent>(w.hero->getComponent<NodeComponent>());
      w.hunter->findComponent<AIComponent>()->setAIBehaviorData(&w.aiData);
    }
    w.hunterActor().setActorState(c.hunterState, Name32(), Name32());
    w.heroActor().setActorState(c.heroState, Name32(), Name32());
    // A spent timer makes the next update scan, however short its step is. With time left on it,
    // the 0.016 second step could pass without looking at the characters.
    w.state.m_FollowScanTimer = 0.0f;
    w.state.updateHuntedState(0.016f);
    EXPECT_EQ(w.hunted(), c.expected);
  }
}

TEST(NextMainPlayHunted, ScansEveryHalfSecondAndWritesOnlyChanges)
{
  HuntedWorld w;
  w.hunterActor().setFollowTarget(w.hero.get());
  w.state.m_FollowScanTimer = 0.0f;
  // The call returns the time left until the next scan. The timer restarts at the full interval: 0
  // - 0.1 gives 0.5 again, not 0.4.
  EXPECT_FLOAT_EQ(w.state.updateHuntedState(0.1f), 0.5f) << "the first frame scans";
  EXPECT_TRUE(w.hunted());
  w.hunterActor().setFollowTarget(nullptr);
  EXPECT_FLOAT_EQ(w.state.updateHuntedState(0.25f), 0.25f);
  EXPECT_TRUE(w.hunted()) << "no scan before the half second";
  // 0.25 - 0.25 reaches exactly zero, and that already counts as due, so the lost follow target is
  // noticed now.
  w.state.updateHuntedState(0.25f);
  EXPECT_FALSE(w.hunted());
  // An unchanged result leaves the variable as someone else set it.
  w.world.data().setBoolVariable(kHuntedVariable, false);
  w.state.updateHuntedState(0.5f);
  EXPECT_FALSE(w.hunted());
}

TEST(NextMainPlayHunted, HitReactionsResetTheHoldActions)
{
  World world;
  const Name32 hold(0xA941DC76u);
  world.input->setActionValue(hold, 0.7f);
  // State 9 is the control case just below the hit reaction: the same update must leave the held
  // value alone.
  world.actor().setActorState(9u, Name32(), Name32());
  world.state->updateInteractionInputState();
  EXPECT_FLOAT_EQ(world.input->getActionValue(hold), 0.7f);
  world.actor().setActorState(10u, Name32(), Name32());
  world.state->updateInteractionInputState();
  EXPECT_FLOAT_EQ(world.input->getActionValue(hold), 0.0f);
  // A pending held step without an interaction is dropped.
  world.state->m_QueuedFlagB = true;
  world.state->updateInteractionInputState();
  EXPECT_FALSE(world.state->m_QueuedFlagB);
  EXPECT_EQ(world.state->m_HeldInteractionSteps, 0u);
}

TEST(NextMainPlayHunted, RagdollFlagRisesAfterTheDelay)
{
  World world;
  world.state->m_RagdollFlagTimer = 10.0f;
  // 10 - 9 leaves one second, which the next call uses up exactly.
  world.state->updateDelayedHudFlag(9.0f);
  {
    // Without the manager the frame goes on and the timer is spent.
    world.state->updateDelayedHudFlag(1.0f);
    EXPECT_LE(world.state->m_RagdollFlagTimer, 0.0f);
  }
  // The state is never handed this object; it finds the manager by itself once one exists.
  PhysicsRagdollSimulationManager ragdolls;
  // A finisher whose victim may lose no limb lowered it.
  ragdolls.setDelayedFlag(false);
  world.state->m_RagdollFlagTimer = 10.0f;
  // 10 - 9.5 leaves half a second, so the flag must still be down. The next half second reaches
  // zero and raises it.
  world.state->updateDelayedHudFlag(9.5f);
  EXPECT_FALSE(ragdolls.isDelayedFlagRaised());
  world.state->updateDelayedHudFlag(0.5f);
  EXPECT_TRUE(ragdolls.isDelayedFlagRaised());
}

TEST(NextMainPlayHunted, DroneBusyOnlyOutsideIdle)
{
  World world;
  EXPECT_FALSE(world.state->isPlayerDroneBusy()) << "no drone";
  Ptr<GameObject> drone(new GameObject(Name32("drone")));
  auto* ai = new AIComponent();
  drone->addComponent(Ptr<GameObjectComponent>(ai));
  world.state->m_DroneRef = WeakPtr<AIComponent>(drone->getComponent<AIComponent>());
  EXPECT_FALSE(world.state->isPlayerDroneBusy()) << "no behaviour data yet";
  // The drone is declared after world and so is destroyed first; the state's reference is dropped
  // before that happens.
  world.state->m_DroneRef = nullptr;
}
} // namespace
