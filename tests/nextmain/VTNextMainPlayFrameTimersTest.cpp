// The frame's own timers of the per-frame job: the attack and button timers counting up (the
// light press after the combo window is no follow-up), the move and look waits counting down
// with the stop at the end of the move wait, and the lock let go inside the locked
// character's lock-break distance.

#include "TesselCoreCombat.h"
#include "VTActionStateWorld.h"
#include "VTMainGameState.h"

#include <gtest/gtest.h>

namespace
{
using namespace ActionStateTest;
using Vantrel::NextMainGameState;

TEST(NextMainPlayUpdate, TheAttackAndButtonTimersCountUpEveryFrame)
{
  World world;
  NextMainGameState& state = *world.state;
  // Each timer counts on from where the state left it.
  struct
  {
    const char* label;
    const float& value;
    float before;
  } timers[] = {{"light attack", state.m_LightAttackHoldTime, 0.0f}, {"heavy attack", state.m_HeavyAttackHoldTime, 0.0f},
                {"light button", state.m_LightButtonTime, 0.0f},     {"heavy button", state.m_HeavyButtonTime, 0.0f},
                {"block window", state.m_BlockWindowTime, 0.0f},      {"block impact", state.m_TimeSinceBlockedHit, 0.0f},
                {"sprint held", state.m_SprintHeldTime, 0.0f}};
  for (auto& timer : timers)
    timer.before = timer.value;
  const uint32_t flowUpdates = state.getActionFlowUpdateCount();
  for (int frame = 0; frame < 4; ++frame)
    state.update(0.1f, nullptr);
  for (const auto& timer : timers)
    EXPECT_NEAR(timer.value - timer.before, 0.4f, 1e-5f) << timer.label;
  EXPECT_EQ(state.getActionFlowUpdateCount(), flowUpdates + 4u) << "the action-flow nodes see every frame";
  EXPECT_FLOAT_EQ(state.m_FrameTime, 0.1f);
}

TEST(NextMainPlayUpdate, TheEndOfTheMoveWaitStopsAPlayerWhoseStickRests)
{
  const struct
  {
    const char* label;
    float before;
    float stick;
    bool stops;
  } cases[] = {
      {"the wait ends with the stick at rest", 0.05f, 0.0f, true},
      {"the wait ends with the stick pushed", 0.05f, 0.8f, false},
      {"the wait goes on", 0.5f, 0.0f, false},
      {"no wait at all", 0.0f, 0.0f, false},
  };
  for (const auto& c : cases)
  {
    World world;
    NextMainGameState& state = *world.state;
    world.input->setPolledActionValue(Name32("move"), glm::vec2(c.stick, 0.0f));
    state.m_LastStick[0] = 1.0f; // keeps the at-rest stop of the moving player out of the way
    world.actor().setMoveDirection(glm::vec3(0.0f, 0.0f, 1.0f));
    state.m_MoveBlockTime = c.before;
    state.m_LookBlockTime = 0.3f;
    state.updateFrameTimers(0.1f);
    EXPECT_EQ(world.actor().getMoveDirection() == glm::vec3(0.0f), c.stops) << c.label;
    EXPECT_NEAR(state.m_MoveBlockTime, c.before - 0.1f, 1e-5f) << c.label;
    EXPECT_NEAR(state.m_LookBlockTime, 0.2f, 1e-5f) << c.label;
  }
}

TEST(NextMainPlayUpdate, ALightPressAfterTheComboWindowIsNoMashFollowUp)
{
  World world;
  NextMainGameState& state = *world.state;
  // A light press some frames ago (the state's clock of the light button starts on it).
  state.update(1.0f, nullptr);
  state.onInputAction(Name32("attack_horz"), 0u, 1.0f);
  state.update(0.2f, nullptr);
  EXPECT_LE(state.m_LightButtonTime, 0.3f) << "a press now would follow the last one up";
  state.update(0.2f, nullptr);
  EXPECT_GT(state.m_LightButtonTime, 0.3f) << "the window has passed: the next press starts afresh";
}

// The player locked onto an enemy the movement controller tracks; the enemy's blueprint says
// how close the player may come before the lock lets go.
struct LockDistanceWorld
{
  World world;
  Ptr<GameObject> enemy;
  CharacterStatsBlueprint blueprint{Name32("brute")};

  explicit LockDistanceWorld(float p_Distance)
  {
    enemy = world.makeCharacter("enemy", glm::vec3(p_Distance * 0.6f, 50.0f, p_Distance * 0.8f));
    enemy->findComponent<CharacterStatsComponent>()->setHealth(1.0f);
    enemy->findComponent<CharacterStatsComponent>()->setCharacterStatsBlueprint(&blueprint);
    blueprint.m_LockBreakDistance = 150.0f;
    world.state->setLockedTarget(enemy.get());
    world.actor().createMovementInstanceController();
    world.actor().getMovementInstanceController()->setTrackedObject(enemy.get());
  }
};

TEST(NextMainPlayUpdate, TheLockLetsGoInsideTheLockBreakDistance)
{
  const struct
  {
    const char* label;
    float distance;
    bool kept;
  } cases[] = {{"far enough", 400.0f, true}, {"just outside", 151.0f, true}, {"inside", 100.0f, false}};
  for (const auto& c : cases)
  {
    LockDistanceWorld lock(c.distance);
    lock.world.state->updateLockDistance();
    EXPECT_EQ(lock.world.state->getLockedTarget() == lock.enemy.get(), c.kept) << c.label;
  }
  LockDistanceWorld untracked(100.0f);
  untracked.world.actor().getMovementInstanceController()->setTrackedObject(nullptr);
  untracked.world.state->updateLockDistance();
  EXPECT_EQ(untracked.world.state->getLockedTarget(), untracked.enemy.get()) << "nothing tracked: the job ends";
}
TEST(NextMainPlayUpdate, TheFrameDrivesTheKeyDrivenStatesFootstepMessage)
{
  World world;
  GameMessage footstep;
  Vantrel::MainGameState::getInstance()->m_FootstepMessage = &footstep;
  NextMainGameState::ms_FootstepHoldTimer = 0.0f;
  NextMainGameState::ms_FootstepFloor = 0.0f;
  world.actor().setCurrentSpeedValues(500.0f, 500.0f);
  world.state->update(0.25f, nullptr);
  EXPECT_FLOAT_EQ(footstep.m_Value, 250.0f) << "a running player is heard";
  Vantrel::MainGameState::getInstance()->m_FootstepMessage = nullptr;
}
} // namespace
