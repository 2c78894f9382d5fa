// An action trace: timed input actions queued through the input system drive "NextMain" for
// 300 frames with the player and two enemies in a small level. The skills started (names and
// selector hints), lock-on changes, refusals and the stamina sampled every half second form
// the transcript the test checks.
//
// The engine delivers queued actions to the top game state. The state's own input-action
// dispatcher is the entry-point half's, so a small dispatching state on top maps the trace's
// actions onto the state's operations the way the dispatcher does; the engine's frame runs
// "NextMain"'s per-frame job below it. The test world plays the skills (their time runs on,
// they end after their duration) and moves the player while the stick is held.

#include "TesselCoreCombat.h"
#include "TesselCoreInterpolator.h"
#include "TesselFoundationStringUtil.h"
#include "VTActionStateWorld.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace
{
using namespace ActionStateTest;
using Vantrel::ActionSkillRequest;
using Vantrel::NextMainGameState;

std::vector<std::string> g_Transcript;
uint32_t g_Frame = 0u;

void note(const std::string& p_Line)
{
  g_Transcript.push_back("f" + std::to_string(g_Frame) + " " + p_Line);
}

class TraceDispatcher : public GameState
{
public:
  explicit TraceDispatcher(const TaskDesc* p_Desc) : GameState(p_Desc) {}

  bool onInputAction(Name32 p_Action, uint32_t p_Flags, float p_Value) override
  {
    NextMainGameState& state = *NextMainGameState::getInstance();
    const std::string action = p_Action.toString().c_str();
    if (action == "attack_horz" || action == "attack_vert")
      attack(state, p_Action, p_Flags, action == "attack_vert" ? 1u : 0u);
    else if (action == "toggle_target_lock")
    {
      if (state.hasLockedTarget())
        state.unlockTarget(false);
      else
      {
        const float angle = 1.1780972f;
        state.acquireTarget(1500.0f, &angle, 0);
      }
    }
    else if (action == "lock_next_target")
      state.switchLockedTarget(static_cast<uint32_t>(p_Value), -1.0f);
    else if (action == "activate_sprint" || action == "deactivate_sprint")
      state.m_SprintHeld = action == "activate_sprint";
    else if (action == "activate_block")
    {
      ActionSkillRequest request(p_Action, p_Flags, 0u);
      request.m_SkillName = Name32(0x1268D69Eu);
      const size_t played = TimedActionSequenceManager::getInstance()->getPlayed().size();
      if (!state.tryEnterBlockStance(&request))
      {
        const auto& sequences = TimedActionSequenceManager::getInstance()->getPlayed();
        const bool feedback = sequences.size() > played && sequences.back().name == Name32(0x59B4704Bu);
        note(feedback ? "block refused with feedback" : "block refused");
      }
    }
    return true;
  }

private:
  // A light or heavy attack: the combo's follow-up inside the running skill's combo window,
  // else the first skill of its kind when no skill runs.
  static void attack(NextMainGameState& p_State, Name32 p_Action, uint32_t p_Flags, uint32_t p_Kind)
  {
    ActionSkillRequest request(p_Action, p_Flags, p_Kind);
    ActorControllerComponent* actor = p_State.m_ActorController.getLive();
    SkillInstance* running = actor->getCurrentSkillInstance();
    if (running != nullptr)
    {
      if (!running->isInComboTimeWindow())
      {
        note(std::string("attack ignored outside the combo window of ") + running->getSkillName().toString().c_str());
        return;
      }
      request.m_SkillInstance = running;
      request.m_InComboWindow = 1u;
      request.m_PerfectWindowAllowed = 0u;
      request.m_SkillName = p_State.getNextComboSkillName(&request);
    }
    else
      request.m_SkillName = Name32(p_Kind == 0u ? "slash" : "smash");
    if (!request.m_SkillName.valid())
      return;
    if (SkillInstance* started = p_State.tryActivatePlayerSkill(&request))
    {
      actor->setActorState(9u, Name32(), Name32());
      note(std::string("skill ") + started->getSkillName().toString().c_str() + " hint " +
           actor->getSkillSelectorHint().toString().c_str());
    }
  }
};

struct TimedAction
{
  uint32_t frame;
  const char* action;
  float value;
};

TEST(ActionStateTrace, TimedActionsDriveSkillsLockOnAndStamina)
{
  World world;
  g_Transcript.clear();
  // Skills: a light chain slash -> slash_2 -> (heavy) smash, each 0.5 s with its combo window
  // from 0.2 s to 0.45 s.
  Skill& slash = world.addSkill(Name32("slash"));
  Skill& slash2 = world.addSkill(Name32("slash_2"));
  Skill& smash = world.addSkill(Name32("smash"));
  world.addSkill(Name32(0x1268D69Eu));
  for (Skill* skill : {&slash, &slash2, &smash})
  {
    skill->m_Duration = 0.5f;
    skill->m_ComboTimeWindow = glm::vec2(0.2f, 0.45f);
  }
  slash.m_NextSkillInComboDefault = Name32("slash_2");
  slash2.m_NextSkillInComboHeavy = Name32("smash");
  ItemType* sword = ItemTypeManager::getInstance()->addItemType(Name32("sword"), 0x2u | 0x200000u);
  world.gear().setCombatGearSlotItemType(0u, sword);
  // Sprinting drains 0.6 of the stamina per second.
  Ptr<GameObject> gameplay(new GameObject(Name32("gameplay_data")));
  gameplay->addComponent(Ptr<GameObjectComponent>(new GenericDataComponent()));
  gameplay->findComponent<GenericDataComponent>()->setFloatVariable(Name32(0x5381DB92u), 0.6f);
  world.module->setGameplayDataObject(gameplay);
  world.stats().setConsumingStamina(true);
  world.stats().setStamina(1.0f);
  world.stats().setHealth(1.0f);
  // Two enemies ahead, the second to the left of the first.
  std::vector<Ptr<GameObject>> enemies;
  for (const auto& [name, position] : {std::pair{"grunt_a", glm::vec3(0.0f, 0.0f, 400.0f)}, std::pair{"grunt_b", glm::vec3(300.0f, 0.0f, 450.0f)}})
  {
    enemies.push_back(world.makeCharacter(name, position));
    enemies.back()->setTicking(true);
    enemies.back()->setVisibleLastFrame(true);
    enemies.back()->findComponent<CharacterStatsComponent>()->setHealth(1.0f);
  }
  // What the engine's target search finds ahead of the player.
  world.actor().setPotentialTarget(enemies[0].get());

  static const bool s_Registered =
      GameStateManager::registerObjectFactory(new GameStateManager::SpecializedFactory<TraceDispatcher>(Name32("ActionTrace")));
  ASSERT_TRUE(s_Registered);
  GameStateManager* states = GameStateManager::getInstance();
  ASSERT_NE(states->createGameState(Name32("ActionTrace")), nullptr);
  ASSERT_TRUE(states->pushGameState(Name32("NextMain")));
  // The shipped binding set: the lock toggle is a "combat" action, which the state switches on;
  // the switch to the next target stays off until a target is locked.
  world.state->initInputBindings();
  // The dispatcher only turns the delivered actions into the state's calls; the action-driven
  // state stays the one in front, whose job runs each frame.
  GameState* dispatcher = states->getGameStateByName(Name32("ActionTrace"));
  Ptr<GameObject> camera(new GameObject(Name32("camera")));
  camera->addComponent(Ptr<GameObjectComponent>(new CameraControllerComponent()));
  world.state->m_CameraController = camera->getComponent<CameraControllerComponent>();

  const std::vector<TimedAction> actions = {
      {10u, "attack_horz", 1.0f},     {25u, "attack_horz", 1.0f},     {40u, "attack_vert", 1.0f},
      {45u, "attack_horz", 1.0f},     {60u, "lock_next_target", 6.0f}, {70u, "toggle_target_lock", 1.0f},
      {90u, "lock_next_target", 6.0f}, {100u, "activate_sprint", 1.0f}, {220u, "deactivate_sprint", 1.0f},
      {230u, "activate_block", 1.0f}, {240u, "toggle_target_lock", 1.0f}, {270u, "attack_horz", 1.0f}};
  const float dt = 1.0f / 60.0f;
  GameObject* locked = nullptr;
  size_t next = 0u;
  for (g_Frame = 0u; g_Frame < 300u; ++g_Frame)
  {
    while (next < actions.size() && actions[next].frame == g_Frame)
    {
      world.input->queueInputAction(Name32(actions[next].action), 0u, actions[next].value);
      ++next;
    }
    // The skills play on and end after their duration; the held stick moves the player.
    ActorControllerComponent& actor = world.actor();
    if (SkillInstance* running = actor.getCurrentSkillInstance())
    {
      running->m_CurrentTime += dt;
      if (running->m_CurrentTime >= running->getSkill()->m_Duration)
      {
        actor.finishCurrentSkillInstance();
        actor.setActorState(0u, Name32(), Name32());
      }
    }
    const bool stickHeld = g_Frame >= 100u && g_Frame < 220u;
    if (actor.getCurrentSkillInstance() == nullptr)
      actor.setActorState(stickHeld ? 1u : 0u, Name32(), Name32());
    world.state->onMoveInput(0.0f, stickHeld ? 1.0f : 0.0f);
    // The engine's frame over the test's game-state stack: sequences and property animations
    // move, the queued actions reach the top state, then every active state's job runs.
    TimedActionSequenceManager::getInstance()->update(dt);
    InterpolatorManager::getInstance()->update(dt);
    world.input->deliverQueuedActions(dispatcher);
    for (GameState* state : std::vector<GameState*>(states->getStack()))
    {
      if (state->isActive())
        state->runUpdateJob(dt);
    }
    if (world.state->getLockedTarget() != locked)
    {
      locked = world.state->getLockedTarget();
      note(locked != nullptr ? std::string("lock ") + locked->getName().toString().c_str() : std::string("unlock"));
    }
    if (g_Frame % 30u == 29u)
    {
      char line[32];
      std::snprintf(line, sizeof(line), "stamina %.2f", world.stats().getStamina());
      note(line);
    }
  }
  states->popGameState();
  world.module->setGameplayDataObject(Ptr<GameObject>());
  TimedActionSequenceManager::getInstance()->clear();
  Vantrel::TutorialHints::showOverlayHint(Name32());
  NextMainGameState::ms_SprintLatch = false;
  NextMainGameState::ms_RefusalHintThreshold = 2.0f;
  NextMainGameState::ms_RefusalHintCount = 0;

  // Light, light, heavy follow each other inside the combo windows; an attack too early in the
  // heavy one is ignored. The switch to the next target is delivered only once a target is
  // locked. Sprinting drains 0.01 a frame until the stamina is gone; the block is then refused
  // with its feedback.
  const std::vector<std::string> expected = {
      "f10 skill slash hint sharp",
      "f25 skill slash_2 hint sharp",
      "f29 stamina 1.00",
      "f40 skill smash hint sharp",
      "f45 attack ignored outside the combo window of smash",
      "f59 stamina 1.00",
      "f70 lock grunt_a",
      "f89 stamina 1.00",
      "f90 lock grunt_b",
      "f119 stamina 0.80",
      "f149 stamina 0.50",
      "f179 stamina 0.20",
      "f209 stamina -0.01",
      "f230 block refused with feedback",
      "f239 stamina -0.01",
      "f240 unlock",
      "f269 stamina -0.01",
      "f270 skill slash hint sharp",
      "f299 stamina -0.01",
  };
  EXPECT_EQ(g_Transcript, expected);
}
} // namespace
