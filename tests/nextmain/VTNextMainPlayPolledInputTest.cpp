// The polled input of "NextMain": the gates, the move stick's short press on the pad and on
// other devices, mouse look, a dead player's camera, the free camera's flight and the wheels'
// stick memory. Events go through the input system's delivery as the engine's frame sends them.

#include "TesselCoreQuest.h"
#include "TesselCoreTimer.h"
#include "VTActionStateWorld.h"
#include "VTOnlinePlayerMessages.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

namespace
{
using namespace ActionStateTest;
using Vantrel::NextMainGameState;

// The binding set lists the polled actions the tests push.
struct PolledWorld
{
  World world;
  Vantrel::HardCodedGameplay& gameplay = *Vantrel::HardCodedGameplay::getInstance();

  PolledWorld()
  {
    tutorialClock = ClockManager::getInstance()->createClock(Name32(0xE95D30FCu));
    // The clock manager is shared by the whole process, so the clock's earlier state is noted
    // before it is stopped. The destructor starts the clock again only if it had been running.
    tutorialClockWasStopped = tutorialClock->isStopped();
    tutorialClock->stop();
    rapidjson::Document document;
    document.Parse(R"({"actions": [
      {"action": "move", "category": "movement", "inputs": ["pad_left_stick"]},
      {"action": "camera", "category": "camera", "inputs": ["pad_right_stick"]},
      {"action": "camera_mouse", "category": "camera", "inputs": ["mouse"]},
      {"action": "move_free_camera", "category": "camera", "inputs": ["pad_left_stick"]},
      {"action": "rotate_free_camera", "category": "camera", "inputs": ["pad_right_stick"]},
      {"action": "pick_drone", "category": "menu", "inputs": ["pad_right_stick"]},
      {"action": "message_move", "category": "menu", "inputs": ["mouse"]}]})");
    world.input->setActiveInputActionBindingSet(document, Name32("NextMain"), false, true);
    world.stats().setHealth(1.0f);
    // The short-press threshold in seconds. Pushes last 0.1 s by default, so the third one (0.3)
    // is still below it and the fourth (0.4) reaches it.
    world.state->m_InputTweakValue = 0.35f;
  }
  ~PolledWorld()
  {
    // The message panel's state is static, so an active panel or leftover slots would carry over
    // into the next test.
    Vantrel::PlayerMessages::resetPanelFlags();
    Vantrel::PlayerMessages::ms_WritingSlots.clear();
    Vantrel::PlayerMessages::ms_CurrentSlot = 0;
    if (!tutorialClockWasStopped)
      tutorialClock->start();
  }
  Clock* tutorialClock = nullptr;
  bool tutorialClockWasStopped = false;
  NextMainGameState& state() const { return *world.state; }
  void push(const char* p_Action, float p_X, float p_Y, float p_FrameTime = 0.1f)
  {
    // The frame time is read from the state while an event is handled, so it is set before the
    // delivery. One push stands for one frame: holding a stick for 0.4 s takes four.
    state().m_FrameTime = p_FrameTime;
    world.input->pushPolledEvent(Name32(p_Action), p_X, p_Y);
    world.input->deliverPolledEvents(&state());
  }
};

TEST(NextMainPlayPolledInput, TheMoveStickIsAShortPressUntilTheThreshold)
{
  struct Case
  {
    uint32_t device;
    float shortValue;
  };
  for (const Case& c : {Case{2u, 0.2f}, Case{1u, 0.025f}})
  {
    SCOPED_TRACE(c.device);
    PolledWorld w;
    w.world.input->setInputDeviceTypeUsedLast(c.device);
    const Name32 move("move");
    w.push("move", 0.0f, 1.0f);
    EXPECT_TRUE(w.world.input->getActionBindingShortPressFlag(move));
    EXPECT_FLOAT_EQ(w.world.input->getActionBindingShortPressValue(move), c.shortValue);
    w.push("move", 0.0f, 1.0f);
    w.push("move", 0.0f, 1.0f);
    EXPECT_TRUE(w.world.input->getActionBindingShortPressFlag(move)) << "0.3 s is below the threshold";
    w.push("move", 0.0f, 1.0f);
    EXPECT_FALSE(w.world.input->getActionBindingShortPressFlag(move)) << "the threshold is reached";
    EXPECT_EQ(w.world.input->getActionBindingShortPressValue(move), 0.0f);
    // Let go early: cleared, and the count starts again.
    w.push("move", 0.0f, 0.0f);
    EXPECT_EQ(w.state().m_MoveHoldTime, 0.0f);
    EXPECT_EQ(w.state().m_MoveAtRestMark, 1.0f);
    w.push("move", 1.0f, 0.0f);
    w.push("move", 0.0f, 0.0f);
    EXPECT_FALSE(w.world.input->getActionBindingShortPressFlag(move));
    EXPECT_EQ(w.state().m_MoveHoldTime, 0.0f);
  }
}

TEST(NextMainPlayPolledInput, LookNeedsALivingPlayerAndMouseLookForTheMouse)
{
  struct Case
  {
    const char* label;
    const char* action;
    bool mouseLook;
    float health;
    uint32_t moves;
  };
  const Case cases[] = {
      {"stick", "camera", false, 1.0f, 1u},
      {"mouse without mouse look", "camera_mouse", false, 1.0f, 0u},
      {"mouse with mouse look", "camera_mouse", true, 1.0f, 1u},
      {"dead player", "camera", false, 0.0f, 0u},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    PolledWorld w;
    w.world.input->setMouseLookEnabled(c.mouseLook);
    w.world.stats().setHealth(c.health);
    w.state().m_IdleInputTime = 3.0f;
    // The crash level's story runs: the first look the rules hear marks the crash as seen.
    QuestManager::getInstance()->add(Name32(0x27B0EB52u));
    w.push(c.action, 1.0f, 0.0f);
    // Looks are not counted directly. The crash flag stands in for them: it must be set in the
    // rows that expect one look and stay clear in the rows that expect none.
    EXPECT_EQ(w.gameplay.m_CrashAlreadyHappened, c.moves == 1u);
    QuestManager::getInstance()->clear();
    EXPECT_EQ(w.state().m_IdleInputTime, 3.0f) << "looking around is idle";
  }
}

TEST(NextMainPlayPolledInput, GatesHoldEveryPolledActionBack)
{
  static Clock s_Paused(Name32("paused_polled"));
  // A speed multiplier of 0 makes the clock count as paused, which is the first gate tried.
  s_Paused.setSpeedMultiplier(0.0f);
  PolledWorld w;
  w.state().m_GameClock = &s_Paused;
  w.push("move", 0.0f, 1.0f);
  EXPECT_EQ(w.state().m_PolledEventsHandled, 0u);
  // Each gate is opened again before the next is tried, so that a push held back has one cause. A
  // null clock does not hold input back, as the handled push at the end shows.
  w.state().m_GameClock = nullptr;
  w.world.module->setTutorialTextState(true, true);
  w.push("move", 0.0f, 1.0f);
  EXPECT_EQ(w.state().m_PolledEventsHandled, 0u);
  w.world.module->setTutorialTextState(false, false);
  // The crash level's interaction window lets two actions through, and no move.
  w.gameplay.m_CrashInteractionWindow = true;
  w.push("move", 0.0f, 1.0f);
  EXPECT_EQ(w.state().m_PolledEventsHandled, 0u);
  // The count of 1 also places the gates: the paused clock and the tutorial text stop a push
  // before the action-flow nodes, the crash window only after them.
  EXPECT_EQ(w.state().getActionFlowInputPushCount(), 1u) << "the action-flow nodes saw it before the rules";
  w.gameplay.m_CrashInteractionWindow = false;
  // The message panel's stick: pushed right past half way it moves to the next slot.
  for (int i = 0; i < 3; ++i)
    Vantrel::PlayerMessages::ms_WritingSlots.push_back(Vantrel::WritingSlot());
  Vantrel::PlayerMessages::ms_PanelActive = true;
  Vantrel::PlayerMessages::selectSlot(0);
  Vantrel::PlayerMessages::ms_StickRepeatTimers[0] = Vantrel::PlayerMessages::ms_StickRepeatTimers[1] = 0.0f;
  w.push("message_move", 0.8f, -0.25f);
  // This is the first push to be handled in the test: 0.8 on the x axis takes slot 0 to slot 1,
  // while -0.25 on y is short of half way.
  EXPECT_EQ(w.state().m_PolledEventsHandled, 1u);
  EXPECT_EQ(Vantrel::PlayerMessages::ms_CurrentSlot, 1);
}

TEST(NextMainPlayPolledInput, TheFreeCameraFliesAt650UnitsASecondAndInversionFlipsOnlyThePitch)
{
  PolledWorld w;
  Ptr<GameObject> freeCamera = w.world.makeCharacter("freeCamera", glm::vec3(0.0f));
  Ptr<GameObject> influenceObject(new GameObject(Name32("influence")));
  influenceObject->addComponent(Ptr<GameObjectComponent>(new InfluenceNodeControllerComponent()));
  // The free camera is reached through this component's default camera name, so the name must
  // match the object created above.
  influenceObject->findComponent<InfluenceNodeControllerComponent>()->setDefaultCameraName(Name32("freeCamera"), 0.0f);
  w.state().m_CameraInfluence = influenceObject->getComponent<InfluenceNodeControllerComponent>();
  w.state().m_FreeCameraMode = true;
  w.push("move_free_camera", 1.0f, 1.0f, 0.5f);
  // 650 units a second for 0.5 s is 325 on each axis. The two axes are scaled separately, so a
  // full diagonal covers more ground than a straight flight. Pushing forward goes towards negative
  // z.
  EXPECT_NEAR(freeCamera->getWorldPosition().x, 325.0f, 1e-3f);
  EXPECT_NEAR(freeCamera->getWorldPosition().z, -325.0f, 1e-3f);
  const auto pitchAfterTurn = [&](bool p_Inverted) {
    w.world.module->setVerticalLookInverted(p_Inverted);
    // Each turn starts from the identity orientation, so the second result is not added to the
    // first. A full stick for 0.5 s gives 0.5 radians, with the sign turned by the inversion.
    freeCamera->setWorldOrientation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    w.push("rotate_free_camera", 0.0f, 1.0f, 0.5f);
    return glm::pitch(freeCamera->getWorldOrientation());
  };
  EXPECT_NEAR(pitchAfterTurn(false), 0.5f, 1e-4f);
  EXPECT_NEAR(pitchAfterTurn(true), -0.5f, 1e-4f);
  w.world.module->setVerticalLookInverted(false);
}

TEST(NextMainPlayPolledInput, AWheelPickAlongTheOpeningDirectionWaitsForTheStickToMove)
{
  PolledWorld w;
  w.state().m_QuickSlotMenuOpen[0] = {true, 0};
  w.state().m_WheelStick[0] = 0.0f;
  w.state().m_WheelStick[1] = 1.0f;
  // The remembered opening direction is (0, 1). A pick at (0, 0.99) still counts as that same
  // push, so the memory is kept.
  w.push("pick_drone", 0.0f, 0.99f);
  EXPECT_EQ(w.state().m_WheelStick[1], 1.0f) << "still the opening direction";
  w.push("pick_drone", 1.0f, 0.0f);
  EXPECT_EQ(w.state().m_WheelStick[1], 0.0f) << "the first pick elsewhere clears the memory";
  // Read after the sideways pick, so the difference below can come only from the third push, which
  // goes the way that was ignored at first.
  const float pointer = w.state().m_QuickSlotShapes[0].targetPointerAngle;
  w.push("pick_drone", 0.0f, 1.0f);
  EXPECT_NE(w.state().m_QuickSlotShapes[0].targetPointerAngle, pointer) << "later picks that way steer";
}
} // namespace
