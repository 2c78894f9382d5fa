// Player movement and sprint: speeds by stick and mode, the caps of blocking and skills, the
// stamina drain and exhaustion, steering of movement-locked skills, the combat stance timer on
// release, control suspension and the player's action flags.

#include "VTActionStateWorld.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

namespace
{
using namespace ActionStateTest;

struct MoveWorld
{
  World world;
  Vantrel::NextMainGameState& state = *world.state;
  Ptr<GameObject> gameplay;
  // The input tweakables read as the state caches them (the stick's turn smoothing at its
  // defaults) and a frame of 1/30 s.
  MoveWorld()
  {
    state.cacheInputTweakables();
    state.updateFrameTimers(1.0f / 30.0f);
    world.actor().setActorState(1u, Name32(), Name32());
    Vantrel::NextMainGameState::ms_SprintLatch = false;
  }
  ~MoveWorld()
  {
    if (gameplay)
      world.module->setGameplayDataObject(Ptr<GameObject>());
  }
  float speed() const { return world.actor().getDesiredSpeed(); }
  void press(const char* p_Action) { state.onInputAction(Name32(p_Action), 0u, 1.0f); }
  // The game's sprint drain, ten per second.
  void drainSprint()
  {
    gameplay = Ptr<GameObject>(new GameObject(Name32("gameplay_data")));
    gameplay->addComponent(Ptr<GameObjectComponent>(new GenericDataComponent()));
    gameplay->findComponent<GenericDataComponent>()->setFloatVariable(Name32(0x5381DB92u), 10.0f);
    world.module->setGameplayDataObject(gameplay);
    world.stats().setConsumingStamina(true);
  }
  // Sprinting with the stick pushed full until the stamina runs out: the sprint's cool-down
  // of two seconds starts; the frames given run it down.
  void exhaust(float p_Seconds)
  {
    drainSprint();
    world.stats().setStamina(0.01f);
    press("activate_sprint");
    state.onMoveInput(0.0f, 1.0f);
    state.updateSprintStamina(0.1f);
    ASSERT_FLOAT_EQ(state.m_SprintCooldown, 2.0f) << "the sprint ran out of stamina";
    state.updateSprintStamina(p_Seconds);
  }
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
    if (c.cooldown > 0.0f)
      move.exhaust(2.0f - c.cooldown);
    if (c.sprintHeld)
      move.press("activate_sprint");
    if (c.walkMode)
      move.press("activate_walk");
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
    // A pad in the player's hands, the block pressed (with stamina for it) and held, and
    // sprint held.
    Next::InputSystem::ms_GestureSensitivity = glm::vec2(1.0f);
    move.state.cachePlayerData();
    move.world.stats().setMaxStamina(100);
    move.world.stats().setStaminaAbsolute(50);
    move.world.input->setActionValue(Name32("activate_block"), 1.0f);
    move.press("activate_block");
    ASSERT_TRUE(move.state.m_AlternateStance) << "the stance took the press";
    Skill& block = move.world.addSkill(Name32(0x1268D69Eu));
    move.world.run(block, 1.0f, 1u);
    move.press("activate_sprint");
    ASSERT_TRUE(move.state.m_SprintHeld);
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
    move.drainSprint();
    move.world.gear().m_LoadFactor = 0.5f;
    move.world.stats().setStamina(0.5f);
    // Sprint held, the stick pushed as far as the case says while moving, then the actor's
    // state of the case.
    move.press("activate_sprint");
    if (c.walkMode)
      move.press("activate_walk");
    move.state.onMoveInput(0.0f, c.storedMagnitude);
    ASSERT_FLOAT_EQ(move.state.m_StickMagnitude, c.storedMagnitude) << c.label;
    move.world.actor().setActorState(c.actorState, Name32(), Name32());
    move.state.updateSprintStamina(0.1f);
    // (0.5 + 1) x 10 x 0.1 x 100 / 100 = 1.5 of the normalised stamina: exhausted.
    EXPECT_FLOAT_EQ(move.world.stats().getStamina(), c.drains ? -1.0f : 0.5f) << c.label;
    EXPECT_FLOAT_EQ(move.state.m_SprintCooldown, c.drains ? 2.0f : -0.1f) << c.label;
  }
}

TEST(ActionStateMovement, SprintingNeedsTheStoredStickAndMovingState)
{
  MoveWorld move;
  move.press("toggle_sprint");
  ASSERT_TRUE(move.state.m_SprintToggle);
  move.state.onMoveInput(0.0f, 0.71f);
  EXPECT_TRUE(move.state.isPlayerSprinting());
  move.state.onMoveInput(0.0f, 0.7f);
  EXPECT_FALSE(move.state.isPlayerSprinting());
  // Sprinting at full stick until the stamina ran out: half a second of the cool-down left.
  move.exhaust(1.5f);
  ASSERT_FLOAT_EQ(move.state.m_SprintCooldown, 0.5f);
  ASSERT_TRUE(move.state.m_SprintToggle);
  EXPECT_FALSE(move.state.isPlayerSprinting());
  // Standing idle ends the toggle (the cool-down over with the frame); releasing the stick too.
  move.world.actor().setActorState(0u, Name32(), Name32());
  move.state.updateSprintStamina(0.5f);
  EXPECT_FALSE(move.state.m_SprintToggle);
  move.world.actor().setActorState(1u, Name32(), Name32());
  move.press("toggle_sprint");
  ASSERT_TRUE(move.state.m_SprintToggle);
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
    // The lock-on timer event of the combat scripts sets the stance's time-out.
    Object sender(Name32("combat_script"));
    sender.fireEvent(Name32(0x70CB7FECu), new AnyEventArgs(&sender, Tessel::Foundation::NonRTTIAny(c.timer, Name32())));
    ASSERT_FLOAT_EQ(move.state.m_CombatStanceTimer, c.timer);
    move.state.onMoveInput(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(move.state.m_CombatStanceTimer, c.left) << c.timer;
  }
}

TEST(ActionStateMovement, InputIsIgnoredWhenBlockedAirborneOrTakenByTheScript)
{
  MoveWorld move;
  move.state.m_InputBlocked[1] = 1u;
  move.state.onMoveInput(0.0f, 1.0f);
  EXPECT_EQ(move.state.m_LastStick[1], 0.0f);
  move.state.m_InputBlocked[1] = 0u;
  move.world.actor().setActorState(5u, Name32(), Name32());
  move.state.onMoveInput(0.0f, 1.0f);
  EXPECT_EQ(move.state.m_LastStick[1], 1.0f);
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

  move.state.setActionFlagsDelay(0.25f);
  move.state.updateActionFlagsTimer(0.2f);
  EXPECT_EQ(action->getActionFlags(), 0u);
  move.state.updateActionFlagsTimer(0.1f);
  EXPECT_EQ(action->getActionFlags(), 3u);
  EXPECT_EQ(move.state.m_ActionFlagsTimer, 0.0f);
}
} // namespace

namespace
{
TEST(ActionStateMovement, StickSpeedIsWhatTheJumpButtonGoesBy)
{
  // The evade button jumps at a run and evades or does nothing below it, by the speed the move
  // stick gives.
  struct Case
  {
    const char* label;
    float stickY;
    bool walkMode;
    float desired;
    uint32_t jumps;
  } cases[] = {
      {"running", 1.0f, false, 500.0f, 1u},
      {"running at half the stick", 0.5f, false, 250.0f, 1u},
      {"walking", 1.0f, true, 175.0f, 0u},
      {"stick at rest", 0.0f, false, 0.0f, 0u},
  };
  for (const Case& c : cases)
  {
    MoveWorld move;
    move.world.stats().setStamina(1.0f);
    if (c.walkMode)
      move.press("activate_walk");
    move.state.onMoveInput(0.0f, c.stickY);
    EXPECT_FLOAT_EQ(move.state.m_DesiredMoveSpeed, c.desired) << c.label;
    ActionSkillRequest request(Name32("jump"), 0u, 0u);
    move.state.onEvadeButton(&request);
    EXPECT_EQ(move.world.actor().m_JumpsStarted, c.jumps) << c.label;
  }
}

TEST(ActionStateMovement, SprintDrainsAFreshPlayersStamina)
{
  // Nobody tells the player's stats to use up stamina: they do unless told otherwise.
  MoveWorld move;
  Ptr<GameObject> gameplay(new GameObject(Name32("gameplay_data")));
  gameplay->addComponent(Ptr<GameObjectComponent>(new GenericDataComponent()));
  gameplay->findComponent<GenericDataComponent>()->setFloatVariable(Name32(0x5381DB92u), 1.0f);
  move.world.module->setGameplayDataObject(gameplay);
  move.world.stats().setStamina(0.5f);
  move.press("activate_sprint");
  move.state.onMoveInput(0.0f, 1.0f);
  move.state.updateSprintStamina(0.1f);
  // (0 + 1) x 1 x 0.1 x 100 / 100 of the normalised stamina.
  EXPECT_FLOAT_EQ(move.world.stats().getStamina(), 0.4f);
  move.world.module->setGameplayDataObject(Ptr<GameObject>());
}
// The sprint's turn change (the stick's turning handed to the controller's spring) comes 0.2 s
// into the sprint, counted from the sprint's start, however long the sprint button was held
// before it: frames of 1/16 s. The stick's first frame pushed starts the sprint, which the
// movement sees from the next frame on, so the fifth frame of the push is the sprint's fourth,
// the first past 0.2 s.
TEST(ActionStateMovement, TheSprintsTurnChangeComesAFifthOfASecondIntoTheSprint)
{
  const float frame = 1.0f / 16.0f;
  struct Case
  {
    const char* label;
    int heldBefore;  // frames the sprint button is held with the stick at rest
    bool releaseFirst;  // the button pressed and let go once before
  } cases[] = {
      {"the button pressed as the stick is pushed", 0, false},
      {"the button pressed and let go before, pressed again with the stick", 0, true},
      {"the button held from the state's start, the stick pushed a second later", 16, false},
  };
  for (const Case& c : cases)
  {
    MoveWorld move;
    rapidjson::Document document;
    document.Parse(R"({"actions": [
      {"action": "move", "category": "movement", "inputs": ["Controller StickL"]},
      {"action": "activate_sprint", "category": "movement", "inputs": ["pad_l3"]},
      {"action": "deactivate_sprint", "category": "movement", "inputs": ["pad_l3"], "trigger": "release"}]})");
    move.world.input->setActiveInputActionBindingSet(document, Name32("NextMain"), false, true);
    move.world.stats().setHealth(1.0f);
    move.world.stats().setStamina(1.0f);
    move.state.setActive(true);
    move.state.onActivate();
    enum class Button
    {
      kKept,
      kPressed,
      kReleased
    };
    // A frame as the platform plays it: the sprint button's press or release reported by its
    // name, the stick's throw polled, the state's update, then the level's actors.
    const auto playFrame = [&](float p_Stick, Button p_Button) {
      if (p_Button != Button::kKept)
        move.world.input->reportInput("pad_l3", p_Button == Button::kPressed);
      move.world.input->deliverQueuedActions(&move.state);
      move.world.input->pushPolledEvent(Name32("move"), 0.0f, p_Stick);
      move.world.input->deliverPolledEvents(&move.state);
      move.state.update(frame, nullptr);
      LevelManager::getInstance()->getMainLevel()->updateActors(frame);
    };
    // The activation's short input lock passes first.
    for (int f = 0; f < 4; ++f)
      playFrame(0.0f, Button::kKept);
    if (c.releaseFirst)
    {
      playFrame(0.0f, Button::kPressed);
      playFrame(0.0f, Button::kKept);
      playFrame(0.0f, Button::kReleased);
    }
    if (c.heldBefore > 0)
    {
      playFrame(0.0f, Button::kPressed);
      for (int f = 1; f < c.heldBefore; ++f)
        playFrame(0.0f, Button::kKept);
    }
    int changedOn = 0;
    for (int f = 1; f <= 12 && changedOn == 0; ++f)
    {
      playFrame(1.0f, f == 1 && c.heldBefore == 0 ? Button::kPressed : Button::kKept);
      ASSERT_TRUE(move.state.isPlayerSprinting()) << c.label;
      // The walk gives the player its movement controller on its first step.
      auto* movement = move.world.actor().getMovementInstanceController();
      ASSERT_NE(movement, nullptr) << c.label << ": frame " << f;
      if (!movement->m_TurnFlag)
        changedOn = f;
    }
    EXPECT_EQ(changedOn, 5) << c.label;
    move.state.onDeactivate(nullptr);
  }
}

TEST(ActionStateMovement, TheKeypadOpeningStopsAWalkingHero)
{
  MoveWorld move;
  move.state.initInputBindings();
  // The stick is pushed in the frame the panel opens, after the panel's own stop.
  move.state.onMoveInput(0.0f, 1.0f);
  ASSERT_GT(move.speed(), 0.0f);
  Vantrel::NextMainGameState::setKeypadScreenVisible(true);
  move.state.updateKeypadInputMode();
  EXPECT_FALSE(move.world.category(Name32("movement")));
  EXPECT_FLOAT_EQ(move.speed(), 0.0f) << "the stick's release cannot reach him while the panel is open";
  Vantrel::NextMainGameState::setKeypadScreenVisible(false);
  move.state.updateKeypadInputMode();
  EXPECT_TRUE(move.world.category(Name32("movement")));
  EXPECT_FLOAT_EQ(move.speed(), 0.0f) << "closing the panel starts no walk";
  move.state.onMoveInput(0.0f, 1.0f);
  EXPECT_GT(move.speed(), 0.0f) << "the stick walks him again";
}
} // namespace
