// The state object: one instance, its members' starting values, the thirty-four global event
// connections made and removed by name, the per-frame job and the push of "NextMain".

#include "TesselCoreLog.h"
#include "VTActionStateWorld.h"

#include <gtest/gtest.h>

namespace
{
using namespace ActionStateTest;
using Vantrel::NextMainGameState;

// Adds up, row by row of the connection table, the global connections held for the row's event and
// a handler built anew for p_State. Rebuilding works because a handler made later still matches
// the connected one. The row index picks the handler, so the table's order and makeEventHandler
// have to stay in step.
uint32_t connectedCount(NextMainGameState& p_State)
{
  uint32_t connected = 0u;
  const auto& table = NextMainGameState::getEventConnections();
  for (uint32_t i = 0; i < table.size(); ++i)
    connected += Object::getGlobalConnectionCount(table[i].event, p_State.makeEventHandler(i));
  return connected;
}

// The member names in the cases serve only as failure labels; each value is read straight from the
// state of a new World, before anything is activated or updated.
TEST(ActionStateObject, StartsWithTheValuesOfItsMemberTable)
{
  World world;
  const NextMainGameState& s = *world.state;
  struct Case
  {
    const char* member;
    float actual;
    float expected;
  } cases[] = {
      {"m_WalkSpeed", s.m_WalkSpeed, 175.0f},
      {"m_RunSpeed", s.m_RunSpeed, 500.0f},
      {"m_SprintSpeed", s.m_SprintSpeed, 750.0f},
      {"m_MaxStickMagnitude", s.m_MaxStickMagnitude, 1.0f},
      {"m_LightAttackHoldTime", s.m_LightAttackHoldTime, 10.0f},
      {"m_HeavyAttackHoldTime", s.m_HeavyAttackHoldTime, 10.0f},
      {"m_TimeSinceBlockedHit", s.m_TimeSinceBlockedHit, 10.0f},
      {"m_HintTimer", s.m_HintTimer, 595.0f},
      {"m_AutoLockRange", s.m_AutoLockRange, 1500.0f},
      {"m_FinisherStopwatch", s.m_FinisherStopwatch, -1.0f},
      {"m_FinisherManaCost", s.m_FinisherManaCost, -1.0f},
      {"m_CameraBlendB", s.m_CameraBlendB, 0.5f},
      {"m_QuickSlotValue", s.m_QuickSlotValue, 1.0f},
      {"sixth input timer", s.m_InputTimers[5], 1.0f},
      {"first quick slot tilt", s.m_QuickSlotShapes[0].targetTilt[1], 0.5f},
      {"second quick slot tilt", s.m_QuickSlotShapes[1].targetTilt[1], -0.5f},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(c.actual, c.expected) << c.member;
  EXPECT_TRUE(s.m_TargetLimbChanged);
  EXPECT_TRUE(s.m_TargetFlagA);
  EXPECT_TRUE(s.m_ModuleFlagA);
  EXPECT_EQ(s.m_TargetHitZones.size(), 0u);
  EXPECT_EQ(s.m_TargetLimbMemory.max_load_factor(), 1.0f);
  // A lower bound, since the standard library may round a requested bucket count up by its own
  // rule.
  EXPECT_GE(s.m_TargetLimbMemory.bucket_count(), 8u);
  // The sizes are asserted, not merely expected, because the loop below indexes five entries of
  // both arrays.
  ASSERT_EQ(s.m_Injectables.size(), 5);
  ASSERT_EQ(s.m_DroneSlots.size(), 5);
  for (int32_t i = 0; i < 5; ++i)
  {
    EXPECT_EQ(s.m_Injectables[i].item.getLive(), nullptr);
    EXPECT_EQ(s.m_Injectables[i].highlightTimerA, 0.0f);
    EXPECT_FALSE(s.m_DroneSlots[i].firstSkillName.valid());
    EXPECT_FALSE(s.m_DroneSlots[i].isActiveModule);
  }
  EXPECT_FALSE(s.m_QuickSlotShapes[0].shapeId.valid());
}

// The state is built directly instead of through a World, which brings a state of its own and
// would set off the singleton assertion too early.
TEST(ActionStateObject, IsTheOneInstanceAndConnectsItsThirtyFourEvents)
{
  AssertionRecorder recorder;
  // The message list is static, so what earlier tests left in it must go before emptiness can mean
  // anything.
  AssertionRecorder::messages().clear();
  TaskDesc desc(Name32("NextMain"));
  auto first = std::make_unique<NextMainGameState>(&desc);
  EXPECT_TRUE(AssertionRecorder::messages().empty());
  EXPECT_EQ(NextMainGameState::getEventConnections().size(), 34u);
  EXPECT_EQ(connectedCount(*first), 34u);
  {
    // The second state lives only inside these braces: its destruction as well as its construction
    // is over when the first one's connections are counted again.
    NextMainGameState second(&desc);
    // Must end the test when the list is empty, as front() on an empty container is undefined.
    ASSERT_FALSE(AssertionRecorder::messages().empty());
    EXPECT_EQ(AssertionRecorder::messages().front(), "Tried to create already existing Singleton object");
  }
  // The first keeps its own connections whatever became of the second.
  EXPECT_EQ(connectedCount(*first), 34u);
}

TEST(ActionStateObject, DestroyedStateLeavesNoHandlerBehind)
{
  TaskDesc desc(Name32("NextMain"));
  auto state = std::make_unique<NextMainGameState>(&desc);
  // The handlers have to be made while the state lives. After the reset they serve only as keys
  // for looking up connections and are not called.
  std::vector<EventHandler> handlers;
  for (uint32_t i = 0; i < 34u; ++i)
    handlers.push_back(state->makeEventHandler(i));
  state.reset();
  EXPECT_FALSE(NextMainGameState::hasInstance());
  const auto& table = NextMainGameState::getEventConnections();
  for (uint32_t i = 0; i < 34u; ++i)
    EXPECT_EQ(Object::getGlobalConnectionCount(table[i].event, handlers[i]), 0u) << table[i].handlerName;
  // Firing the events afterwards reaches nothing of the old state.
  Object sender(Name32("sender"));
  // A handler still connected here would run on a destroyed state.
  for (const auto& connection : table)
    EXPECT_FALSE(sender.fireEvent(connection.event, nullptr));
}

TEST(ActionStateObject, JobRunsEachFrameAndStoresTheFrameTime)
{
  World world;
  ASSERT_NE(world.state->getJobFunctor(), nullptr);
  // The block-impact clock counts on from where the state left it (nothing has hit yet).
  const float sinceBlockImpact = world.state->m_TimeSinceBlockedHit;
  world.state->runUpdateJob(0.25f);
  world.state->runUpdateJob(0.5f);
  // The frame time is replaced by each run, so only the second value remains, while the clock
  // below adds both: 0.25 + 0.5 = 0.75.
  EXPECT_FLOAT_EQ(world.state->m_FrameTime, 0.5f);
  EXPECT_FLOAT_EQ(world.state->m_TimeSinceBlockedHit, sinceBlockImpact + 0.75f);
}

TEST(ActionStateObject, WithoutItsJobTheStateRefusesActivationAndSaysSo)
{
  std::vector<std::string> errors;
  Log* log = LogManager::getDefaultLog();
  Log::Listener previous = log->setListener([&errors](const LogEntry& p_Entry) {
    // Keeps only entries of level 3 and above, so that ordinary log lines do not disturb the count
    // of exactly one error.
    if (p_Entry.level >= 3)
      errors.emplace_back(p_Entry.text.c_str());
  });
  {
    TaskDesc desc(Name32("NextMain"));
    // The failure is armed only around the constructor; the call with two zeros afterwards ends
    // it, so activation runs with allocations working normally.
    failNextCategorizedAllocations(0u, 1u);
    NextMainGameState state(&desc);
    failNextCategorizedAllocations(0u, 0u);
    EXPECT_EQ(state.getJobFunctor(), nullptr);
    // Set active first, so that the inactive state found afterwards shows that onActivate itself
    // took the activation back.
    state.setActive(true);
    state.onActivate();
    EXPECT_FALSE(state.isActive());
  }
  // The listener holds a reference to the local vector, so the previous one must be back before
  // this test returns.
  log->setListener(previous);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "No update job: the state cannot run and refuses activation.");
}

TEST(ActionStateObject, PushIsLoggedByNameAndActivationNamesTheShapes)
{
  World world;
  // The cameras the activation takes over: with them it also counts the ghost's frames.
  Level* level = LevelManager::getInstance()->getMainLevel();
  Ptr<GameObject> gameCamera(new GameObject(Name32("gameCamera")));
  gameCamera->addComponent(Ptr<GameObjectComponent>(new CameraComponent()));
  Ptr<GameObject> thirdPerson(new GameObject(Name32("thirdPersonCamera")));
  thirdPerson->addComponent(Ptr<GameObjectComponent>(new CameraComponent()));
  thirdPerson->addComponent(Ptr<GameObjectComponent>(new CameraControllerComponent()));
  level->addObject(gameCamera);
  level->addObject(thirdPerson);
  std::vector<std::string> lines;
  Log* log = LogManager::getDefaultLog();
  Log::Listener previous = log->setListener([&lines](const LogEntry& p_Entry) { lines.emplace_back(p_Entry.text.c_str()); });
  const bool pushed = GameStateManager::getInstance()->pushGameState(Name32("NextMain"));
  // Restored before the first ASSERT, which could leave the function early and keep a listener
  // that refers to a dead vector.
  log->setListener(previous);
  ASSERT_TRUE(pushed);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Pushing game state 'NextMain'"), lines.end());
  EXPECT_TRUE(world.state->isActive());
  EXPECT_FLOAT_EQ(world.state->m_InputBlockTimer, 0.15f);
  EXPECT_EQ(world.state->m_FrameCountdown, 10);
  EXPECT_EQ(world.state->m_HudShapeId.getName(), Name32(0xE456D3EAu));
  EXPECT_EQ(world.state->m_QuickSlotShapes[1].shapeId.getName(), Name32(0x754E1F67u));
  EXPECT_EQ(world.state->m_PlayerObject, world.player.get());
}

// The five entries have the indices 0 to 4, so 5 is the first one outside. Reading there gives an
// empty name, and writing at 7 changes none of the five.
TEST(ActionStateObject, QuickSlotEntriesOutsideTheFiveAreNotTouched)
{
  World world;
  EXPECT_EQ(world.state->getQuickSlotItemName1(5u), Name32());
  world.state->setQuickSlotItem2(7u, Name32("stim"));
  for (int32_t i = 0; i < 5; ++i)
    EXPECT_EQ(world.state->m_Injectables[i].item.getLive(), nullptr);
}
} // namespace
