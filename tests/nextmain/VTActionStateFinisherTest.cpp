// Finishing moves: the end of the sequence noticed once, the hold interrupted by a hit and the
// energy cost with its cache.

#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTActionStateWorld.h"
#include "VTUIEnemyMarker.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using namespace ActionStateTest;

// Each case registers and plays the sequence under this name, so a recorded name that differs from
// it stands for some other sequence.
const Name32 kSequence("finisher_backstab");

// The first call after the end does all the handing back: it drops the sequence pointer, raises
// actor flag 0x4000000, sets the camera's follow flag to 1 and turns the early sync on. The actor
// flag is then removed by hand, so a second call that repeated the work would raise it again and
// fail the test.
TEST(ActionStateFinisher, SequenceEndIsNoticedOnce)
{
  // In the last row the sequence still runs, but the recorded name does not match it, so it counts
  // as ended just like the cancelled one.
  struct Case
  {
    const char* label;
    Name32 recordedName;
    bool cancel;
    bool playing;
  } cases[] = {
      {"playing", kSequence, false, true},
      {"cancelled", kSequence, true, false},
      {"same instance, other name", Name32("other_sequence"), false, false},
  };
  for (const Case& c : cases)
  {
    World world;
    TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
    sequences->addSequence(kSequence, Name32(), {}, 2.0f);
    Ptr<GameObject> camera(new GameObject(Name32("camera")));
    camera->addComponent(Ptr<GameObjectComponent>(new CameraControllerComponent()));
    world.state->m_CameraController = camera->getComponent<CameraControllerComponent>();
    // Starts at 0 so that the 1 expected after the end must have been written by the call under
    // test.
    camera->findComponent<CameraControllerComponent>()->m_FollowFlag = 0u;
    world.state->m_FinisherSequence = sequences->playActionSequence(kSequence, world.player.get(), 0u);
    world.state->m_FinisherSequenceName = c.recordedName;
    if (c.cancel)
      sequences->cancelActionSequence(world.state->m_FinisherSequence);
    Level::ms_SyncCCTsEarly = false;
    EXPECT_EQ(world.state->isFinisherSequencePlaying(), c.playing) << c.label;
    EXPECT_EQ((world.actor().getActorFlags() & 0x4000000u) != 0u, !c.playing) << c.label;
    EXPECT_EQ(world.state->m_FinisherSequence == nullptr, !c.playing) << c.label;
    EXPECT_EQ(camera->findComponent<CameraControllerComponent>()->m_FollowFlag, c.playing ? 0u : 1u) << c.label;
    EXPECT_EQ(Level::ms_SyncCCTsEarly, !c.playing) << c.label;
    // Later calls only keep the early sync in step with the lock.
    world.actor().removeActorFlags(0x4000000u);
    Ptr<GameObject> target = world.makeCharacter("target", glm::vec3(0.0f, 0.0f, 300.0f));
    world.state->setLockedTarget(target.get());
    if (!c.playing)
    {
      EXPECT_FALSE(world.state->isFinisherSequencePlaying()) << c.label;
      EXPECT_EQ(world.actor().getActorFlags() & 0x4000000u, 0u) << c.label;
      // The first call ran without a locked target and left this true; with a target locked the
      // later call turns it off.
      EXPECT_FALSE(Level::ms_SyncCCTsEarly) << c.label;
    }
    sequences->cancelAllSequences();
  }
  // The switch is static and outlives the World, so it is left at true for whatever test runs
  // next.
  Level::ms_SyncCCTsEarly = true;
}

// The prompt rises over a locked enemy whose finisher is offered, the player holds the
// finisher button, and a hit lets the hold go.
TEST(ActionStateFinisher, HitInterruptsTheHold)
{
  World world;
  // Declared before the marker so that it is destroyed after it.
  Tessel::UI3D::ShapeManager shapes;
  Vantrel::UIEnemyMarker marker;
  ASSERT_NE(marker.promptRingShape, nullptr);
  world.input->setActiveInputActionBindingSet(Name32("NextMain"), true, true);
  Vantrel::NextMainGameState& state = *world.state;
  const Ptr<GameObject> enemy = world.offerFinisher();
  ASSERT_TRUE(state.isFinisherAvailable());
  ASSERT_TRUE(state.m_FinisherHoldActive) << "the prompt rose";
  // A press takes three steps: the action's stored value, a queued event carrying the same 0.6,
  // and the delivery to the state. The hold counts as in progress once the event has been
  // delivered.
  world.input->setActionValue(Name32("execute_finisher"), 0.6f);
  world.input->pushPolledEvent(Name32("execute_finisher"), 0.6f, 0.0f);
  world.input->deliverPolledEvents(&state);
  ASSERT_TRUE(state.isFinisherHoldInProgress());
  ASSERT_GT(state.m_FinisherStopwatch, 0.0f);
  auto* ring = marker.promptRingShape->getComponentByName<Tessel::UI3D::ClockworkComponent>();
  ASSERT_GT(ring->getClockworkAngle(), 0.0f) << "the ring shows the hold";
  state.interruptFinisherHold();
  EXPECT_FALSE(state.isFinisherHoldInProgress());
  EXPECT_FALSE(state.m_FinisherHoldActive);
  // A running hold reads above 0 here, while -1 says that no hold is being timed.
  EXPECT_FLOAT_EQ(state.m_FinisherStopwatch, -1.0f);
  // The interruption disables the action and zeroes its value, so the 0.6 stored for the press
  // above does not linger.
  EXPECT_FALSE(world.action(Name32("execute_finisher")));
  EXPECT_EQ(world.input->getActionValue(Name32("execute_finisher")), 0.0f);
  EXPECT_TRUE(marker.promptRingShape->isVisible());
  EXPECT_EQ(ring->getClockworkAngle(), 0.0f);
  world.withdrawFinisher();
}

// The cost starts at -1, which means not computed yet. The first query stores 20 * 1.5 = 30;
// doubling the factor changes nothing until a query passes true, which recomputes 20 * 2 = 40.
TEST(ActionStateFinisher, EnergyCostIsCachedUntilRecomputed)
{
  World world;
  float factor = 1.5f;
  // The lambda holds a reference to the local factor, so later changes to it reach the hook. The
  // hook itself is static and has to be cleared before the test returns, or it would refer to a
  // dead variable.
  BuffManager::ms_FinisherManaCost = [&factor](GameObject*, float& p_Cost) { p_Cost *= factor; };
  EXPECT_FLOAT_EQ(world.state->m_FinisherManaCost, -1.0f);
  // Without the finisher skill the base cost is 20.
  EXPECT_EQ(world.state->getFinisherManaCost(false), 30);
  factor = 2.0f;
  EXPECT_EQ(world.state->getFinisherManaCost(false), 30);
  EXPECT_EQ(world.state->getFinisherManaCost(true), 40);
  BuffManager::ms_FinisherManaCost = nullptr;
}

TEST(ActionStateFinisher, KeyMainLetterTheBaseCostIsTheFinisherSkillsEnergyChangeNegated)
{
  // The base is taken once per process: a fresh one asks for it with the skill present.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        World world;
        world.addSkill(Name32(0x3B043687u)).m_EnergyCost = -30;
        std::exit(world.state->getFinisherManaCost(true));
      },
      ::testing::ExitedWithCode(30), "");
}
} // namespace
