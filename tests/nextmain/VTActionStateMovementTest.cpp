// Player movement and sprint: speeds by stick and mode, the caps of blocking and skills, the
// stamina drain and exhaustion, steering of movement-locked skills, the combat stance timer on
// release, control suspension and the player's action flags.

#include "VTActionStateWorld.h"

#include <gtest/gtest.h>

namespace
{
using namespace ActionStateTest;

struct MoveWorld
{
  World world;
  Vantrel::NextMainGameState& state = *world.state;
  MoveWorld()
  {
    state.m_FrameDelta = 1.0f / 30.0f;
    state.m_TurnSmoothMaxStick = 0.1f;
    state.m_TurnSmoothZeroStick = 0.225f;
    state.m_TurnSmooth = 0.225f;
    state.m_SpecialLevelLockFlag = false;
    world.actor().setActorState(1u, Name32(), Name32());
    Vantrel::NextMainGameState::ms_SprintLatch = false;
  }
  float speed() const { return world.actor().getDesiredSpeed(); }
};

TEST(ActionStateMovement, SpeedFollowsStickModeAndSprint)
{
  struct Case
  {
    const char* label;
    float stickY;
    bool sprintHeld;
    bool walkMode;
    float cooldown;
    float stamina;
    float speed;
  } cases[] = {
      {"run at 0.8 even with sprint held", 0.8f, true, false, 0.0f, 1.0f, 400.0f},
      {"sprint above 0.8", 0.9f, true, false, 0.0f, 1.0f, 675.0f},
      {"no sprint during the cool-down", 0.9f, true, false, 1.0f, 1.0f, 450.0f},
      {"no sprint without stamina", 0.9f, true, false, 0.0f, 0.0f, 450.0f},
      {"walk mode ignores sprint", 1.0f, true, true, 0.0f, 1.0f, 175.0f},
      {"run without sprint", 1.0f, false, false, 0.0f, 1.0f, 500.0f},
      {"stick beyond the maximum counts as it", 1.5f, false, false, 0.0f, 1.0f, 500.0f},
  };
  for (const Case& c : cases)
  {
    MoveWorld move;
    move.state.m_SprintHeld = c.sprintHeld;
    move.state.m_WalkMode = c.walkMode;
    move.state.m_SprintCooldown = c.cooldown;
    move.world.stats().setStamina(c.stamina);
    move.state.onMoveInput(0.0f, c.stickY);
    EXPECT_FLOAT_EQ(move.speed(), c.speed) << c.label;
    EXPECT_FLOAT_EQ(move.state.m_CurrentMoveSpeed, c.speed) << c.label;
    EXPECT_FLOAT_EQ(move.world.actor().getMoveDirection().z, -c.stickY) << c.label;
  }
}

TEST(ActionStateMovement, BlockingWithAPadAndSkillsCapTheSpeed)
{
  {
    MoveWorld move;
    Skill& block = move.world.addSkill(Name32(0x1268D69Eu));
    move.world.run(block, 1.0f, 1u);
    move.state.m_AnalogControl = true;
    move.state.m_AlternateStance = true;
    move.state.m_SprintHeld = true;
    ASSERT_TRUE(move.state.isPlayerBlocking());
    move.state.onMoveInput(0.0f, 1.0f);
    EXPECT_FLOAT_EQ(move.speed(), 175.0f);
  }
  {
    MoveWorld move;
    Skill& slow = move.world.addSkill(Name32("slow_walk"));
    slow.m_MaxMovementSpeed = 120.0f;
    SkillInstance* instance = move.world.run(slow, 0.05f, 1u);
    move.state.onMoveInput(0.0f, 1.0f);
    EXPECT_FLOAT_EQ(move.speed(), 500.0f) << "the cap waits 0.1 s into the skill";
    instance->m_CurrentTime = 0.2f;
    move.state.onMoveInput(0.0f, 1.0f);
    EXPECT_FLOAT_EQ(move.speed(), 120.0f);
  }
}

TEST(ActionStateMovement, MovementLockedSkillsSteerOnlyEarly)
{
  struct Case
  {
    const char* label;
    const char* skill;
    float time;
    bool steered;
  } cases[] = {
      {"before 0.075 s the stick moves as usual", "lunge", 0.05f, false},
      {"locked window steers", "lunge", 0.2f, true},
      {"dash past 0.025 s is not steered", "dash", 0.2f, false},
      {"after the minimum duration moves as usual", "lunge", 0.6f, false},
  };
  for (const Case& c : cases)
  {
    MoveWorld move;
    Skill& skill = move.world.addSkill(std::string(c.skill) == "dash" ? Name32(0xEF1DC8FDu) : Name32(c.skill), 0.5f);
    skill.m_MovementLocked = true;
    move.world.run(skill, c.time, 1u);
    move.state.onMoveInput(1.0f, 0.0f);
    EXPECT_EQ(move.world.actor().m_DesiredYawUpdates, c.steered ? 1u : 0u) << c.label;
    const bool moved = move.world.actor().getMoveDirection().x != 0.0f;
    EXPECT_EQ(moved, c.time < 0.075f || c.time >= 0.5f) << c.label;
  }
}

TEST(ActionStateMovement, SprintDrainsStaminaUntilExhaustion)
{
  struct Case
  {
    const char* label;
    float storedMagnitude;
    bool walkMode;
    uint32_t actorState;
    bool drains;
  } cases[] = {
      {"sprinting", 0.8f, false, 1u, true},
      {"walk mode drains too", 0.9f, true, 1u, true},
      {"stick below 0.8", 0.79f, false, 1u, false},
      {"not moving", 0.9f, false, 9u, false},
  };
  for (const Case& c : cases)
  {
    MoveWorld move;
    Ptr<GameObject> gameplay(new GameObject(Name32("gameplay_data")));
    gameplay->addComponent(Ptr<GameObjectComponent>(new GenericDataComponent()));
    gameplay->findComponent<GenericDataComponent>()->setFloatVariable(Name32(0x5381DB92u), 10.0f);
    move.world.module->setGameplayDataObject(gameplay);
    move.world.gear().m_LoadFactor = 0.5f;
    move.world.stats().setConsumingStamina(true);
    move.world.stats().setStamina(0.5f);
    move.world.actor().setActorState(c.actorState, Name32(), Name32());
    move.state.m_SprintHeld = true;
    move.state.m_WalkMode = c.walkMode;
    move.state.m_StickMagnitude = c.storedMagnitude;
    move.state.updateSprintStamina(0.1f);
    // (0.5 + 1) x 10 x 0.1 x 100 / 100 = 1.5 of the normalised stamina: exhausted.
    EXPECT_FLOAT_EQ(move.world.stats().getStamina(), c.drains ? -1.0f : 0.5f) << c.label;
    EXPECT_FLOAT_EQ(move.state.m_SprintCooldown, c.drains ? 2.0f : -0.1f) << c.label;
    move.world.module->setGameplayDataObject(Ptr<GameObject>());
  }
}

TEST(ActionStateMovement, SprintingNeedsTheStoredStickAndMovingState)
{
  MoveWorld move;
  move.state.m_SprintToggle = true;
  move.state.m_StickMagnitude = 0.71f;
  EXPECT_TRUE(move.state.isPlayerSprinting());
  move.state.m_StickMagnitude = 0.7f;
  EXPECT_FALSE(move.state.isPlayerSprinting());
  move.state.m_StickMagnitude = 1.0f;
  move.state.m_SprintCooldown = 0.5f;
  EXPECT_FALSE(move.state.isPlayerSprinting());
  // Standing idle ends the toggle; releasing the stick too.
  move.state.m_SprintCooldown = 0.0f;
  move.world.actor().setActorState(0u, Name32(), Name32());
  move.state.updateSprintStamina(0.0f);
  EXPECT_FALSE(move.state.m_SprintToggle);
  move.state.m_SprintToggle = true;
  move.state.onMoveInput(0.0f, 0.0f);
  EXPECT_FALSE(move.state.m_SprintToggle);
}

TEST(ActionStateMovement, ReleasingTheStickShortensTheCombatStanceTimer)
{
  struct Case
  {
    float timer;
    float left;
  } cases[] = {{4.0f, 1.5f}, {1.2f, 1.2f}};
  for (const Case& c : cases)
  {
    MoveWorld move;
    move.world.skeleton().setAnimationSelectorActionHint(Name32("combat"));
    move.state.m_CombatStanceTimeout = c.timer;
    move.state.onMoveInput(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(move.state.m_CombatStanceTimeout, c.left) << c.timer;
  }
}

TEST(ActionStateMovement, InputIsIgnoredWhenBlockedAirborneOrTakenByTheScript)
{
  MoveWorld move;
  move.state.m_InputBlocked[1] = 1u;
  move.state.onMoveInput(0.0f, 1.0f);
  EXPECT_EQ(move.state.m_MoveInput[1], 0.0f);
  move.state.m_InputBlocked[1] = 0u;
  move.world.actor().setActorState(5u, Name32(), Name32());
  move.state.onMoveInput(0.0f, 1.0f);
  EXPECT_EQ(move.state.m_MoveInput[1], 1.0f);
  EXPECT_EQ(move.speed(), 0.0f);
}

TEST(ActionStateMovement, ControlSuspensionAndActionFlags)
{
  MoveWorld move;
  EXPECT_FALSE(move.state.isPlayerControlSuspended());
  move.world.actor().addActorFlags(0x4000u);
  EXPECT_TRUE(move.state.isPlayerControlSuspended());
  move.world.actor().removeActorFlags(0x4000u);
  move.world.stats().setHealth(0.0f);
  EXPECT_TRUE(move.state.isPlayerControlSuspended());
  move.world.stats().setHealth(1.0f);
  TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
  sequences->addSequence(Name32("cutscene"), Name32(), {}, 5.0f);
  TimedActionSequenceInstance* sequence = sequences->playActionSequence(Name32("cutscene"), move.world.player.get(), 0u);
  auto* action = move.world.player->findComponent<PlayerActionComponent>();
  action->m_ActionSequence = sequence;
  EXPECT_FALSE(move.state.isPlayerControlSuspended());
  sequence->m_NeedsCutsceneGameState = true;
  EXPECT_TRUE(move.state.isPlayerControlSuspended());
  sequences->cancelAllSequences();
  EXPECT_FALSE(move.state.isPlayerControlSuspended());
  action->m_ActionSequence = nullptr;
  sequences->clear();

  move.state.m_ActionFlagsDelay = 0.25f;
  move.state.updateActionFlagsTimer(0.2f);
  EXPECT_EQ(action->getActionFlags(), 0u);
  move.state.updateActionFlagsTimer(0.1f);
  EXPECT_EQ(action->getActionFlags(), 3u);
  EXPECT_EQ(move.state.m_ActionFlagsDelay, 0.0f);
}
} // namespace
