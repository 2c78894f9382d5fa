// The key-driven state's movement steps: the shaping of the move keys into direction and
// speed, the short hold after a tap, the speed cap of the player's data, the sprint's stamina
// and its conditions, the footstep range and the combat stance.

#include "TesselCoreCombat.h"
#include "TesselCoreInputSystem.h"
#include "VTMainGameState.h"
#include "VTPlayWorld.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Vantrel::MainGameState;

// Each test builds one of these worlds. MainGameState is a single shared instance, so the
// constructor points it at a new player and resets the fields the movement steps read, and the
// destructor takes the pointers back. Two worlds must not be alive at once: the second would
// repoint the state, and the first to go would null the pointers of the other. The tests then call
// a single step, such as applyMovement or updateSprint, with a chosen time step and read the
// result from the state or the player's components.
struct KeyMovementWorld
{
  KeyMovementWorld()
  {
    player = PlayWorld::makeCharacter("player", glm::vec3(0.0f));
    MainGameState& s = state();
    s.m_Player = player.get();
    s.m_PlayerActorController = player->getComponent<ActorControllerComponent>();
    s.m_PlayerCharacterStats = player->getComponent<CharacterStatsComponent>();
    s.m_PlayerGenericData = player->getComponent<GenericDataComponent>();
    s.m_PlayerCombatGear = player->getComponent<CombatGearComponent>();
    s.m_PlayerAction = player->getComponent<PlayerActionComponent>();
    s.m_PlayerSkeletalAnimation = player->getComponent<SkeletalAnimationComponent>();
    s.m_MoveSpeed = 500.0f;
    s.m_SprintSpeed = 800.0f;
    // Flags, timers and cooldowns live in the shared instance, so without this reset a sprint or a
    // tap hold from an earlier test would carry over into the next.
    s.m_StateFlags = 0u;
    s.m_MoveInputHoldTime = 0.0f;
    s.m_MoveInputActiveTime = 0.0f;
    s.m_SprintCooldown = 0.0f;
    s.m_SprintHoldTime = 0.0f;
    s.m_MoveSpeedFactor = 1.0f;
    for (float& key : s.smoothedMoveKeys)
      key = 0.0f;
    for (float& value : s.m_LastMoveInput)
      value = 0.0f;
    // Actor state 1 is the baseline. The tests that need another one set it themselves: 9 for the
    // sprint skill and 12 for the combat stance.
    actor().setActorState(1u, Name32(), Name32());
  }
  ~KeyMovementWorld()
  {
    MainGameState& s = state();
    s.m_Player = nullptr;
    s.m_PlayerActorController = nullptr;
    s.m_PlayerCharacterStats = nullptr;
    s.m_PlayerGenericData = nullptr;
    s.m_PlayerCombatGear = nullptr;
    s.m_PlayerAction = nullptr;
    s.m_PlayerSkeletalAnimation = nullptr;
    // The footstep test points this at a local variable of its own, so the state has to let go of
    // it here.
    s.m_FootstepMessage = nullptr;
    // The constructor does not set this entry or the data below. They are cleared so that nothing
    // tied to this player reaches the next world.
    s.moveSpeedModifierEntry = nullptr;
    s.m_MoveSpeedModifierData = nullptr;
  }
  static MainGameState& state() { return *MainGameState::getInstance(); }
  ActorControllerComponent& actor() const { return *player->findComponent<ActorControllerComponent>(); }
  CharacterStatsComponent& stats() const { return *player->findComponent<CharacterStatsComponent>(); }
  // Writes the smoothed key values straight into the state, so partial deflections such as 0.5 can
  // be tested without key events. The index order is forward, backward, left, right.
  void keys(float p_Forward, float p_Backward, float p_Left, float p_Right)
  {
    float* smoothed = state().smoothedMoveKeys;
    smoothed[0] = p_Forward;
    smoothed[1] = p_Backward;
    smoothed[2] = p_Left;
    smoothed[3] = p_Right;
  }

  // Declared before the player, so the game is set up before the constructor body runs and is torn
  // down after the player has been released.
  PlayWorld::GameSetUp setUp{Name32("Ostrakon 2")};
  Ptr<GameObject> player;
};

// Expected shaping curve, 6m^5 - 15m^4 + 10m^3. It maps 0 to 0, 0.5 to 0.5 and 1 to 1 and is flat
// at both ends. It does not clamp, so it holds for inputs from 0 to 1.
float smootherStep(float p_M) { return ((6.0f * p_M - 15.0f) * p_M + 10.0f) * p_M * p_M * p_M; }

TEST(MainGameStateMovement, MoveKeysBecomeAShapedDirectionAndSpeed)
{
  // Length of the half diagonal (0.5, 0, -0.5), the root of 0.25 + 0.25, about 0.707. Dividing by
  // it below turns that vector into a unit direction.
  const float diagonal = std::sqrt(0.5f);
  struct Case
  {
    const char* label;
    float forward, backward, left, right;
    // Deflection after shaping. Multiplied by the move speed of 500 it also gives the expected
    // desired speed.
    float magnitude;
    // Unit direction, with x as right minus left and z as backward minus forward, so forward is
    // -z.
    glm::vec3 direction;
  } cases[] = {
      {"full forward", 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, {0.0f, 0.0f, -1.0f}},
      {"half diagonal", 0.5f, 0.0f, 0.0f, 0.5f, smootherStep(diagonal), glm::vec3(0.5f, 0.0f, -0.5f) / diagonal},
      {"one key at 0.6", 0.0f, 0.0f, 0.6f, 0.0f, smootherStep(0.6f), {-1.0f, 0.0f, 0.0f}},
      {"both diagonals full", 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, glm::normalize(glm::vec3(1.0f, 0.0f, -1.0f))},
      {"below the dead zone", 0.2f, 0.0f, 0.0f, 0.0f, 0.0f, {0.0f, 0.0f, 0.0f}},
  };
  for (const Case& c : cases)
  {
    KeyMovementWorld world;
    world.keys(c.forward, c.backward, c.left, c.right);
    world.state().applyMovement(1.0f / 60.0f);
    EXPECT_NEAR(world.state().m_MoveStickMagnitude, c.magnitude, 1e-4f) << c.label;
    // Direction and speed treat a partial deflection differently. A key at 0.6 gives a direction
    // of length 0.6, the raw value, while the speed uses the shaped 0.683, about 341. For two full
    // keys the raw length is 1.41, so the direction is held to length 1.
    const glm::vec3 moved = world.actor().getMoveDirection();
    // The direction keeps the key deflection below a full one.
    const glm::vec3 expected = c.magnitude >= 1.0f || c.magnitude == 0.0f ? c.direction
                                                                            : c.direction * std::min(1.0f, glm::length(glm::vec3(
                                                                                                c.right - c.left, 0.0f, c.backward - c.forward)));
    EXPECT_NEAR(glm::length(moved - expected), 0.0f, 1e-4f) << c.label;
    EXPECT_NEAR(world.actor().getDesiredSpeed(), c.magnitude * 500.0f, 0.05f) << c.label;
  }
  // The curve lifts 0.707 to about 0.846, so two half-pressed keys count as a stronger push than
  // either key alone, which would stay at 0.5.
  EXPECT_GT(smootherStep(diagonal), 0.65f) << "half diagonal deflection can sprint";
  EXPECT_NEAR(smootherStep(0.6f), 0.68f, 0.01f);
}

TEST(MainGameStateMovement, ATapWhileTurningKeepsItsDirectionForAMoment)
{
  {
  // The extra scope destroys this world before the second one is built, as both drive the same
  // state instance.
  KeyMovementWorld world;
  MainGameState& state = world.state();
  // The desired yaw is what makes this tap a tap while turning. The second half of the test
  // repeats the same two steps without it and gets no hold.
  world.actor().setDesiredYaw(90.0f);
  world.keys(0.0f, 0.0f, 0.0f, 1.0f);
  state.applyMovement(0.05f);
  world.keys(0.0f, 0.0f, 0.0f, 0.0f);
  state.applyMovement(0.05f);
  // The release step leaves 0.15 s of hold. The next step of 0.1 s leaves 0.05 s, so the direction
  // stays. The one after that runs past zero and the player stands.
  EXPECT_FLOAT_EQ(state.m_MoveInputHoldTime, 0.15f);
  EXPECT_GT(world.actor().getMoveDirection().x, 0.9f) << "the tapped direction goes on";
  state.applyMovement(0.1f);
  EXPECT_GT(world.actor().getMoveDirection().x, 0.9f);
  state.applyMovement(0.1f);
  EXPECT_EQ(world.actor().getMoveDirection(), glm::vec3(0.0f)) << "0.15 s after the release it stands";
  // The remembered input is cleared with the end of the hold, so a later step cannot pick up the
  // old direction.
  EXPECT_FLOAT_EQ(state.m_LastMoveInput[0], 0.0f);
  }

  // Without turning a tap ends at once.
  KeyMovementWorld still;
  still.keys(0.0f, 0.0f, 0.0f, 1.0f);
  still.state().applyMovement(0.05f);
  still.keys(0.0f, 0.0f, 0.0f, 0.0f);
  still.state().applyMovement(0.05f);
  EXPECT_EQ(still.actor().getMoveDirection(), glm::vec3(0.0f));
}

TEST(MainGameStateMovement, SpeedModifierCapsTheSpeedBelowOne)
{
  struct Case
  {
    float modifier;
    float expected;
  } cases[] = {{0.5f, 300.0f}, {1.0f, 500.0f}, {1.5f, 500.0f}};
  for (const Case& c : cases)
  {
    KeyMovementWorld world;
    world.player->findComponent<GenericDataComponent>()->setFloatVariable(Name32("MoveSpeedModifier"), c.modifier);
    world.actor().setCurrentSpeedValues(0.0f, 600.0f);
    world.keys(1.0f, 0.0f, 0.0f, 0.0f);
    world.state().applyMovement(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(world.actor().getDesiredSpeed(), c.expected) << c.modifier;
    // The factor is stored as given, even at 1.5 where it has no effect on the speed.
    EXPECT_FLOAT_EQ(world.state().m_MoveSpeedFactor, c.modifier);
  }
}

TEST(MainGameStateMovement, SprintCostsStaminaWhileItsConditionsHold)
{
  struct Case
  {
    const char* label;
    float gearFactor;
    bool sprintSkill;
    float magnitude;
    bool sprinting;
    // Stamina lost over the ten frames of 0.1 s, so the value is also the cost per second.
    float staminaDrop;
  } cases[] = {
      {"running at full deflection", 1.0f, false, 1.0f, true, 0.15f},
      {"the sprint skill costs twice", 1.0f, true, 1.0f, true, 0.3f},
      {"gear too heavy", 0.4f, false, 1.0f, false, 0.0f},
      {"deflection too small", 1.0f, false, 0.6f, false, 0.0f},
  };
  for (const Case& c : cases)
  {
    KeyMovementWorld world;
    MainGameState& state = world.state();
    world.player->findComponent<CombatGearComponent>()->m_MovementSpeedFactor = c.gearFactor;
    world.stats().setMaxStamina(100);
    world.stats().setStamina(1.0f);
    world.stats().setConsumingStamina(true);
    // The state tells this skill by its name hash. The test also puts the actor into state 9 and
    // makes the skill the current one.
    Skill sprint(Name32(0xCC1902D8u));
    SkillInstance running(&sprint, world.player.get());
    if (c.sprintSkill)
    {
      world.actor().setActorState(9u, Name32(), Name32());
      world.actor().setCurrentSkillInstance(&running);
    }
    state.m_StateFlags = 1u;
    // Set directly because applyMovement does not run here. This is the shaped magnitude: 0.6 is
    // refused, whereas a key held at 0.6 would arrive as 0.68.
    state.m_MoveStickMagnitude = c.magnitude;
    for (int frame = 0; frame < 10; ++frame)
      EXPECT_EQ(state.updateSprint(0.1f), c.sprinting) << c.label;
    EXPECT_NEAR(world.stats().getStamina(), 1.0f - c.staminaDrop, 1e-4f) << c.label;
    // The skill instance is a local that dies before the world does, so the actor must drop it
    // first.
    world.actor().setCurrentSkillInstance(nullptr);
  }
}

TEST(MainGameStateMovement, EmptyStaminaStopsTheSprintForTwoSeconds)
{
  KeyMovementWorld world;
  MainGameState& state = world.state();
  world.stats().setMaxStamina(100);
  // Less than one step costs: 0.15 per second over 0.1 s is 0.015. The first update therefore
  // empties the stamina, still reports a sprint for that frame and starts the cooldown.
  world.stats().setStamina(0.01f);
  world.stats().setConsumingStamina(true);
  state.m_StateFlags = 1u;
  state.m_MoveStickMagnitude = 1.0f;
  EXPECT_TRUE(state.updateSprint(0.1f));
  EXPECT_FLOAT_EQ(state.m_SprintCooldown, 2.0f);
  // Stamina is refilled and the sprint bit set again, so that the cooldown is the one thing left
  // that can refuse the sprint.
  world.stats().setStamina(1.0f);
  state.m_StateFlags |= 1u;
  EXPECT_FALSE(state.updateSprint(0.1f)) << "the cooldown runs";
  // With the refused call before it this makes 2.1 s, just past the cooldown of 2 s, which leaves
  // room for rounding.
  for (int frame = 0; frame < 20; ++frame)
    state.updateSprint(0.1f);
  state.m_StateFlags |= 1u;
  EXPECT_TRUE(state.updateSprint(0.1f));
}

TEST(MainGameStateMovement, FootstepRangeRisesAndFallsWithinItsBounds)
{
  KeyMovementWorld world;
  MainGameState& state = world.state();
  GameMessage footstep;
  footstep.m_Value = 1.0f;
  state.m_FootstepMessage = &footstep;
  world.actor().setCurrentSpeedValues(0.0f, 600.0f);
  // Moving at the top speed makes the range grow: 1 + 250 = 251 after one second, then up to the
  // cap of 650. At speed 0 it shrinks by 1500 per second, so 0.1 s takes 650 down to 500.
  world.actor().m_CurrentMoveSpeed = 600.0f;
  state.updateFootstepRange(1.0f);
  EXPECT_FLOAT_EQ(footstep.m_Value, 251.0f) << "rises by 250 per second";
  for (int i = 0; i < 10; ++i)
    state.updateFootstepRange(1.0f);
  EXPECT_FLOAT_EQ(footstep.m_Value, 650.0f) << "at most 650";
  world.actor().m_CurrentMoveSpeed = 0.0f;
  state.updateFootstepRange(0.1f);
  EXPECT_FLOAT_EQ(footstep.m_Value, 500.0f) << "falls by 1500 per second";
  state.updateFootstepRange(1.0f);
  EXPECT_FLOAT_EQ(footstep.m_Value, 1.0f) << "never below 1";
}

TEST(MainGameStateMovement, CombatStanceHoldsTheHintFiveSecondsAfterTheFight)
{
  KeyMovementWorld world;
  MainGameState& state = world.state();
  SkeletalAnimationComponent& animation = *world.player->findComponent<SkeletalAnimationComponent>();
  world.actor().setActorState(12u, Name32(), Name32());
  state.updateCombatStance(0.1f);
  EXPECT_EQ(animation.getAnimationSelectorActionHint(), Name32("combat"));
  // While the actor is in state 12 the timer is held at the full 5 s, so the 0.1 s of this step is
  // not taken off. The countdown starts once the actor has left that state.
  EXPECT_FLOAT_EQ(state.m_SkillStartTimer, 5.0f);
  world.actor().setActorState(1u, Name32(), Name32());
  state.updateCombatStance(4.9f);
  EXPECT_EQ(animation.getAnimationSelectorActionHint(), Name32("combat"));
  // 0.1 s was left after the step of 4.9 s. This step overruns it, and the timer stops at exactly
  // 0 instead of going negative.
  state.updateCombatStance(0.2f);
  EXPECT_EQ(animation.getAnimationSelectorActionHint(), Name32("none"));
  EXPECT_FLOAT_EQ(state.m_SkillStartTimer, 0.0f);
}
} // namespace
