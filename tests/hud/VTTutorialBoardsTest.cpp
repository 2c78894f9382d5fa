// Tutorial boards: their alpha by the camera's distance and viewing angle, the spring that
// glides an attached board towards its anchor, and over frames in a small level: the
// round-robin fading pass, attaching and detaching, the event handlers, the level rules of
// activation and the death hint.
#include "TesselCoreApplication.h"
#include "TesselCoreCameraComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLevel.h"
#include "TesselCoreQuest.h"
#include "TesselUISystem.h"
#include "VTApplicationModule.h"
#include "VTTutorialBoards.h"
#include "VTTutorialHints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/constants.hpp>
#include <string>
#include <vector>

namespace
{
using Vantrel::TutorialHints::boardFadeAlpha;
using Vantrel::TutorialHints::smoothDamp;

// One call of boardFadeAlpha and its result. The board is at the origin, so the length of the
// camera vector is the distance.
struct FadeCase
{
  const char* what;
  glm::vec3 camera;
  glm::vec3 forward;
  bool enabled;
  float alpha;
};

TEST(TutorialHintsBoards, FadeByDistanceAndFacing)
{
  // The board stands at the origin; (0.9682458, 0, 0.25) faces the camera on +z at a cosine of 0.25.
  const glm::vec3 front(0.0f, 0.0f, 1.0f);
  // A unit vector, since 0.9682458 squared plus 0.25 squared is 1; its z part is therefore the
  // cosine towards a camera on +z.
  const glm::vec3 slanted(0.9682458f, 0.0f, 0.25f);
  // Past the near ramp the facing term is twice the cosine, squared, and capped at 1: a cosine of
  // 0.25 gives 0.5 * 0.5 = 0.25. From 1600 to 2000 the distance takes it down, so 1800 gives 200 /
  // 400 = 0.5. The result is never 0, because 0.001 is the floor, also with the hints switched
  // off.
  const FadeCase cases[] = {
    {"too close: nothing, raised to the least alpha", {0.0f, 0.0f, 100.0f}, front, true, 0.001f},
    {"the near ramp, by distance alone", {0.0f, 0.0f, 262.5f}, front, true, 0.5f},
    {"the near ramp ignores a slanted board", {0.0f, 0.0f, 262.5f}, slanted, true, 0.5f},
    {"head on in the middle range", {0.0f, 0.0f, 1000.0f}, front, true, 1.0f},
    {"slanted: twice the cosine, squared", {0.0f, 0.0f, 1000.0f}, slanted, true, 0.25f},
    {"fading out beyond 1600", {0.0f, 0.0f, 1800.0f}, front, true, 0.5f},
    {"at 1600 the full term", {0.0f, 0.0f, 1600.0f}, front, true, 1.0f},
    {"beyond 2000 nothing", {0.0f, 0.0f, 2500.0f}, front, true, 0.001f},
    {"turned away", {0.0f, 0.0f, -1000.0f}, front, true, 0.001f},
    {"additional hints switched off", {0.0f, 0.0f, 1000.0f}, front, false, 0.001f},
  };
  for (const FadeCase& test : cases)
    EXPECT_NEAR(boardFadeAlpha(test.camera, glm::vec3(0.0f), test.forward, test.enabled), test.alpha, 1e-4f) << test.what;
}

// The rate is 2 / 0.2 = 10, times the step of 0.1 gives x = 1, and k is 1 / (1 + x + 0.48 * x * x
// + 0.235 * x * x * x) = 1 / 2.715. The position then comes to 10 - 20 * k, about 2.63, and the
// velocity to 100 * k, about 36.8.
TEST(TutorialHintsBoards, SmoothDampStepsAndSettlesWithoutOvershoot)
{
  // One step of 0.1 s with a smoothing time of 0.2 s from rest: k = 1 / 2.715.
  glm::vec3 velocity(0.0f);
  // The velocity is passed by reference and carries the motion from one step to the next, so a
  // caller has to keep it between frames and use one per moving object.
  const glm::vec3 first = smoothDamp(glm::vec3(0.0f), glm::vec3(10.0f, 0.0f, -10.0f), velocity, 0.2f, 0.1f);
  const float k = 1.0f / 2.715f;
  EXPECT_NEAR(first.x, 10.0f - 20.0f * k, 1e-4f);
  EXPECT_NEAR(first.z, -10.0f + 20.0f * k, 1e-4f);
  // An axis that starts on its target with no velocity must stay there, whatever the others do.
  EXPECT_NEAR(first.y, 0.0f, 1e-6f);
  EXPECT_NEAR(velocity.x, 100.0f * k, 1e-3f);
  EXPECT_NEAR(velocity.z, -100.0f * k, 1e-3f);
  // Carried on at 60 frames a second the board closes in from one side and settles.
  glm::vec3 position = first;
  // 120 frames are 2 seconds, ten times the smoothing time. The asserts inside stop at the first
  // overshoot, so a failure names one frame and not all that follow.
  for (int frame = 0; frame < 120; ++frame)
  {
    position = smoothDamp(position, glm::vec3(10.0f, 0.0f, -10.0f), velocity, 0.2f, 1.0f / 60.0f);
    ASSERT_LE(position.x, 10.0f + 1e-4f) << frame;
    ASSERT_GE(position.z, -10.0f - 1e-4f) << frame;
  }
  EXPECT_NEAR(position.x, 10.0f, 1e-2f);
  EXPECT_NEAR(position.z, -10.0f, 1e-2f);
}

using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::Ref;
namespace Hints = Vantrel::TutorialHints;
namespace UI = Tessel::UI;

// A level "board_level" with a camera at the origin looking along +z, its tutorial sheet with
// eight boards 1000 units ahead facing the camera (board_N, logical name area_N, each with a
// title and a text), and the overlay anchor 100 units ahead in view space.
class TutorialHintsBoardWorld : public ::testing::Test
{
protected:
  // More than the six boards one frame fades, so a full pass takes two frames.
  static constexpr uint32_t kBoardCount = 8u;
  // A quarter of a second is exact in binary, so four frames add up to exactly one second and the
  // blend values can be compared step by step.
  static constexpr float kFrame = 0.25f;

  // The order is part of the set-up: the hints are initialised before the level changes, since
  // their handler reacts to the change, and the sheet, its boards and the anchor must exist by
  // then because the handler picks them up.
  void SetUp() override
  {
    application.setApplicationModule(module);
    UI::System::destroyAllShapes();
    InterpolatorManager::getInstance()->clear();
    // The board state is static and may still refer to shapes of an earlier test, which have just
    // been destroyed.
    Hints::ms_Boards = Hints::BoardState();
    Hints::initTutorialHints();
    // The numbered hints stay quiet.
    Hints::setHintDelay(1000.0f);
    camera = Ptr<GameObject>(new GameObject(Name32("board_camera")));
    camera->addComponent(Ptr<GameObjectComponent>(new CameraComponent()));
    std::string boards;
    for (uint32_t index = 0u; index < kBoardCount; ++index)
    {
      boards += std::string(index == 0u ? "" : ",") + R"({"name": "board_)" + std::to_string(index) +
                R"(", "logicalName": "area_)" + std::to_string(index) +
                R"(", "size": [0, 400, 0, 200], "children": [{"name": "hint_tutorial_title", "components": [{"type": "Text"}]},)" +
                R"({"name": "hint_tutorial_text", "components": [{"type": "Text"}]}]})";
    }
    // The sheet is found by its name, which is sheet_tutorial_ followed by the level's name, so it
    // must match the level entered at the end.
    sheet = createShape(R"({"name": "sheet_tutorial_board_level", "children": [)" + boards + "]}");
    anchor = createShape(R"({"name": "hint_tutorial_anchor"})");
    UI::Shape::setDerivedPosition3D(anchor, glm::vec3(0.0f, 0.0f, 100.0f));
    for (uint32_t index = 0u; index < kBoardCount; ++index)
    {
      const Ref board = this->board(index);
      // The boards are 10 units apart on x, so a rest position also tells which board it belongs
      // to: board 2 rests at x = 20.
      UI::Shape::setDerivedPosition3D(board, glm::vec3(static_cast<float>(index) * 10.0f, 0.0f, 1000.0f));
      // Its +z axis turned towards the camera.
      UI::Shape::setDerivedOrientation(board, glm::angleAxis(glm::pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f)));
      // The position and orientation were set directly, so the world matrix and the children have
      // to be brought up to date by hand.
      UI::Shape::updateWorldMatrixAndUpdateChildTransforms(board);
    }
    enterLevel("board_level");
  }
  // The level goes first, while the hints are still initialised, and the shapes go only after the
  // hints are shut down. All of this is static or singleton state that would outlive the fixture.
  void TearDown() override
  {
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
    Hints::shutdownTutorialHints();
    InterpolatorManager::getInstance()->clear();
    UI::System::destroyAllShapes();
    QuestManager::getInstance()->clear();
    Hints::ms_Boards = Hints::BoardState();
    Hints::ms_State.fill(0u);
    application.setPlayer(0u, Ptr<GameObject>());
  }

  // A sheet that cannot be created is recorded as a failure with the parser's message, but the
  // test runs on with an invalid reference.
  static Ref createShape(const std::string& p_Json)
  {
    rapidjson::Document document;
    document.Parse(p_Json.c_str());
    Tessel::Foundation::String error;
    const Ref shape = UI::System::createShape(document, Ref::Invalid, error);
    EXPECT_TRUE(shape.valid()) << error.c_str();
    return shape;
  }
  // The main level changes (its handler picks the sheet); the camera goes with it.
  void enterLevel(const char* p_Name)
  {
    Ptr<Level> level(new Level(Name32(p_Name)));
    level->setActiveCamera(camera.get());
    LevelManager::getInstance()->setMainLevel(level);
  }
  // Looks the board up by name on each call and does not cache it, so the result follows whatever
  // shapes exist at the moment.
  Ref board(uint32_t p_Index) const { return UI::System::findShapeByName(Name32("board_" + std::to_string(p_Index))); }
  // For valid references only: the pointer is dereferenced without a check.
  Tessel::UI3D::Shape& shape(Ref p_Shape) const { return *UI::System::getShape(p_Shape); }
  // The interpolators run before the hints, so a tween that ends in this frame is already over
  // when the hints look at it. The update counts checked further down depend on this order.
  void frame()
  {
    InterpolatorManager::getInstance()->update(kFrame);
    Hints::updateTutorialHints(kFrame);
  }
  // The anchor is placed in view space, and its offset equals a world position only while the
  // camera is at the origin looking along +z; after turning the camera this distance means
  // nothing.
  float distanceToAnchorTarget(uint32_t p_Index) const
  {
    return glm::length(UI::Shape::getDerivedPosition3D(board(p_Index)) - glm::vec3(0.0f, 0.0f, 100.0f));
  }
  // The sender lives only for this call, so the handlers have to do their work while the event is
  // being fired.
  static void fire(const char* p_Event, EventArgs* p_Args)
  {
    Object sender(Name32("board_test_sender"));
    sender.fireEvent(Name32(p_Event), p_Args);
  }

  Application application;
  Vantrel::VantrelAppModule* module = new Vantrel::VantrelAppModule(Name32("Ostrakon 2"));
  Ptr<GameObject> camera;
  Ref sheet;
  Ref anchor;
};

// One frame takes up to six boards and stops at the end of the list without wrapping, so eight
// boards go as six, then two, then six again.
TEST_F(TutorialHintsBoardWorld, FadingPassTakesSixBoardsPerFrameRoundRobin)
{
  ASSERT_EQ(Hints::ms_Boards.sheetBoards.size(), kBoardCount);
  // Which boards one frame fades (all face the camera at 1000 units: alpha 1).
  struct Step
  {
    const char* what;
    std::vector<uint32_t> faded;
  };
  const Step steps[] = {
    {"the first six", {0u, 1u, 2u, 3u, 4u, 5u}},
    {"the last two, the pass ends with the list", {6u, 7u}},
    {"from the start again", {0u, 1u, 2u, 3u, 4u, 5u}},
  };
  for (const Step& step : steps)
  {
    // 0.5 is a mark: a faded board ends up at 1, so a board that still has 0.5 was not touched.
    // The exact comparison works because 0.5 is stored without rounding.
    for (uint32_t index = 0u; index < kBoardCount; ++index)
      UI::Shape::setAlphaValue(board(index), 0.5f);
    frame();
    std::vector<uint32_t> faded;
    for (uint32_t index = 0u; index < kBoardCount; ++index)
    {
      if (UI::Shape::getAlphaValue(board(index)) != 0.5f)
      {
        EXPECT_FLOAT_EQ(UI::Shape::getAlphaValue(board(index)), 1.0f) << step.what;
        faded.push_back(index);
      }
    }
    EXPECT_EQ(faded, step.faded) << step.what;
  }
  // With the setting off every board gets the least alpha.
  module->setAny(Name32("AdditionalTutorialHintsEnabled"), Tessel::Foundation::NonRTTIAny(false, Name32("Bool")));
  // The third step left the pass after board 5, so the first frame takes boards 6 and 7 and the
  // second takes 0 to 5; together they reach every board.
  frame();
  frame();
  for (uint32_t index = 0u; index < kBoardCount; ++index)
    EXPECT_FLOAT_EQ(UI::Shape::getAlphaValue(board(index)), 0.001f) << index;
}

TEST_F(TutorialHintsBoardWorld, AttachedBoardGlidesToTheAnchorAndFliesBackWhenDetached)
{
  // The board is found here by its logical name, while the next test uses the shape name; either
  // one works.
  Hints::attachTutorialHintOverlay(Name32("area_2"));
  ASSERT_TRUE(Hints::isBoardAttached());
  EXPECT_EQ(Hints::ms_Boards.currentHint, board(2u));
  EXPECT_EQ(shape(board(2u)).getRenderPriority(), 150u);
  EXPECT_FLOAT_EQ(Hints::ms_Boards.followBlend, 1.0f);
  // In view at attachment: no fade-in of its own.
  EXPECT_FALSE(Interpolation::isAlive(Hints::ms_Boards.alphaTween));
  EXPECT_EQ(Hints::ms_Boards.restPosition, glm::vec3(20.0f, 0.0f, 1000.0f));

  // Frame by frame it closes in while the smoothing time shrinks, then locks to the anchor.
  struct Step
  {
    float followBlend;
    bool locked;
  };
  // The blend falls by the frame time, from 1 to 0 in four frames, and is not held at 0. From 0
  // down the board is placed on the anchor without smoothing, so it is expected within 0.001 of
  // it.
  const Step glide[] = {{0.75f, false}, {0.5f, false}, {0.25f, false}, {0.0f, true}, {-0.25f, true}};
  float last = distanceToAnchorTarget(2u);
  for (const Step& step : glide)
  {
    // Set again in each round to a value the fading pass would not produce here, so that a single
    // write by the pass in any frame is seen.
    UI::Shape::setAlphaValue(board(2u), 0.7f);
    frame();
    EXPECT_FLOAT_EQ(Hints::ms_Boards.followBlend, step.followBlend);
    const float distance = distanceToAnchorTarget(2u);
    if (step.locked)
      EXPECT_NEAR(distance, 0.0f, 1e-3f) << step.followBlend;
    else
      EXPECT_LT(distance, last) << step.followBlend;
    last = distance;
    // The fading pass leaves the attached board alone.
    EXPECT_FLOAT_EQ(UI::Shape::getAlphaValue(board(2u)), 0.7f);
  }
  EXPECT_EQ(shape(UI::Shape::findChildByName(board(2u), Name32("hint_tutorial_text"))).getDepthMode(), 0u);
  EXPECT_GT(shape(board(2u)).getWorldMatrixUpdateCount(), 5u);

  // Detached in view of its place it flies back over a second; the fading pass waits.
  shape(UI::Shape::findChildByName(board(2u), Name32("hint_tutorial_text"))).setDepthMode(0u);
  // A blank name attaches nothing and releases the current board, which then becomes the previous
  // hint until it is back in its place.
  Hints::attachTutorialHintOverlay(Name32::Blank);
  EXPECT_FALSE(Hints::isBoardAttached());
  EXPECT_EQ(Hints::ms_Boards.previousHint, board(2u));
  EXPECT_EQ(shape(board(2u)).getRenderPriority(), 200u);
  EXPECT_FALSE(Interpolation::isAlive(Hints::ms_Boards.alphaTween));
  ASSERT_TRUE(Interpolation::isAlive(Hints::ms_Boards.positionTween));
  UI::Shape::setAlphaValue(board(0u), 0.5f);
  // The flight takes four frames of 0.25 seconds. In the first three the tween is alive when the
  // hints run and they update the matrix; in the fourth the interpolator has already finished it,
  // so only 3 updates are added.
  const uint32_t updates = shape(board(2u)).getWorldMatrixUpdateCount();
  for (int step = 0; step < 4; ++step)
    frame();
  EXPECT_FLOAT_EQ(UI::Shape::getAlphaValue(board(0u)), 0.5f);
  // Kept in place while the flight runs: the fourth frame ends it.
  EXPECT_EQ(shape(board(2u)).getWorldMatrixUpdateCount(), updates + 3u);
  EXPECT_EQ(shape(UI::Shape::findChildByName(board(2u), Name32("hint_tutorial_text"))).getDepthMode(), 4u);
  frame();
  EXPECT_FALSE(Interpolation::isAlive(Hints::ms_Boards.positionTween));
  EXPECT_NEAR(glm::length(UI::Shape::getDerivedPosition3D(board(2u)) - glm::vec3(20.0f, 0.0f, 1000.0f)), 0.0f, 1e-2f);
  // A frame fades at most six of the eight boards, so the turn of board 0 can come one frame after
  // the pass has resumed.
  frame();
  EXPECT_FLOAT_EQ(UI::Shape::getAlphaValue(board(0u)), 1.0f);
}

TEST_F(TutorialHintsBoardWorld, DetachOutOfSightFadesFirstAndAReattachKeepsTheFirstRest)
{
  // Four frames bring the blend to 0, so the board is fixed to the anchor when it is released.
  Hints::attachTutorialHintOverlay(Name32("board_5"));
  for (int step = 0; step < 4; ++step)
    frame();
  // The camera turns away from the board's place: it fades out before the flight.
  camera->setWorldOrientation(glm::angleAxis(glm::pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f)));
  Hints::attachTutorialHintOverlay(Name32::Blank);
  EXPECT_TRUE(Interpolation::isAlive(Hints::ms_Boards.alphaTween));
  frame();
  frame();
  const glm::vec3 halfway = UI::Shape::getDerivedPosition3D(board(5u));
  // Attached again on its way back: the flight stops, the rest stays the first one.
  Hints::attachTutorialHintOverlay(Name32("board_5"));
  EXPECT_FALSE(Interpolation::isAlive(Hints::ms_Boards.positionTween));
  EXPECT_EQ(Hints::ms_Boards.restPosition, glm::vec3(50.0f, 0.0f, 1000.0f));
  EXPECT_EQ(UI::Shape::getDerivedPosition3D(board(5u)), halfway);
  // Turned back so that the resting place is in view again and the board flies without fading
  // first. The flight needs four of the six frames below.
  camera->setWorldOrientation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  Hints::attachTutorialHintOverlay(Name32::Blank);
  for (int step = 0; step < 6; ++step)
    frame();
  EXPECT_NEAR(glm::length(UI::Shape::getDerivedPosition3D(board(5u)) - glm::vec3(50.0f, 0.0f, 1000.0f)), 0.0f, 1e-2f);
}

TEST_F(TutorialHintsBoardWorld, EventHandlersShowAttachAndDetachByName)
{
  // The event arguments hold the addresses of these locals, so they are declared outside the loop
  // and last until all the events have been fired.
  GameObject area(Name32("area_3"));
  GameObject otherArea(Name32("area_4"));
  GameObject nameless(Name32::Blank);
  GameObject unknownArea(Name32("no_such_area"));
  const auto named = [](const char* p_Name) {
    return new AnyEventArgs(nullptr, Tessel::Foundation::NonRTTIAny(Name32(p_Name), Name32::Blank));
  };
  struct Step
  {
    const char* what;
    const char* event;
    EventArgs* args;
    int attached; // index of the attached board, -1 none
  };
  // The steps build on each other: the expected index is the state after the event, given
  // everything before it. Leaving area_4 must not release the board of area_3, and the attach
  // event without arguments must leave board 6 where it is.
  const Step steps[] = {
    {"an area without a name", "EventTriggerAreaEntered", new ObjectEventArgs(nullptr, &nameless, 0u), -1},
    {"an area matching no board", "EventTriggerAreaEntered", new ObjectEventArgs(nullptr, &unknownArea, 0u), -1},
    {"entering area_3", "EventTriggerAreaEntered", new ObjectEventArgs(nullptr, &area, 0u), 3},
    {"leaving another area", "EventTriggerAreaLeft", new ObjectEventArgs(nullptr, &otherArea, 0u), 3},
    {"leaving area_3", "EventTriggerAreaLeft", new ObjectEventArgs(nullptr, &area, 0u), -1},
    {"attach by event", "EventAttachTutorialHintOverlay", named("board_6"), 6},
    {"a plain argument is ignored", "EventAttachTutorialHintOverlay", nullptr, 6},
    {"detach by event", "EventDetachCurrentTutorialHintOverlay", nullptr, -1},
  };
  for (const Step& step : steps)
  {
    fire(step.event, step.args);
    if (step.attached < 0)
      EXPECT_FALSE(Hints::isBoardAttached()) << step.what;
    else
      EXPECT_EQ(Hints::ms_Boards.currentHint, board(static_cast<uint32_t>(step.attached))) << step.what;
  }
  // Hiding goes by the logical name and showing by the shape name, and both reach the same board
  // while its neighbour stays visible.
  fire("EventHideTutorialHint", named("area_1"));
  EXPECT_FALSE(UI::Shape::getVisible(board(1u)));
  EXPECT_TRUE(UI::Shape::getVisible(board(2u)));
  fire("EventShowTutorialHint", named("board_1"));
  EXPECT_TRUE(UI::Shape::getVisible(board(1u)));
  fire("EventFadeOutTutorialHintSheet", nullptr);
  // Only the interpolators are advanced, by half a second in all, so the change of alpha comes
  // from the sheet's own tween and not from the fading pass.
  for (int step = 0; step < 2; ++step)
    InterpolatorManager::getInstance()->update(kFrame);
  EXPECT_FLOAT_EQ(UI::Shape::getAlphaValue(sheet), 0.0f);
  fire("EventFadeInTutorialHintSheet", nullptr);
  for (int step = 0; step < 2; ++step)
    InterpolatorManager::getInstance()->update(kFrame);
  EXPECT_FLOAT_EQ(UI::Shape::getAlphaValue(sheet), 1.0f);

  // A level without a sheet: no boards, nothing attaches, the old sheet is hidden.
  enterLevel("bare_level");
  EXPECT_FALSE(Hints::ms_Boards.tutorialSheet.valid());
  EXPECT_TRUE(Hints::ms_Boards.sheetBoards.empty());
  EXPECT_FALSE(UI::Shape::getVisible(sheet));
  Hints::attachTutorialHintOverlay(Name32("board_1"));
  EXPECT_FALSE(Hints::isBoardAttached());
  // After shutdown the events reach nothing.
  enterLevel("board_level");
  Hints::shutdownTutorialHints();
  fire("EventAttachTutorialHintOverlay", named("board_6"));
  EXPECT_FALSE(Hints::isBoardAttached());
}

TEST_F(TutorialHintsBoardWorld, ActivationRulesByLevel)
{
  // The inputs are the level and the state of the park quest; the two flags are what is expected
  // after the sheet is switched on.
  struct Case
  {
    const char* level;
    int parkQuest; // -1 none, 0 inactive, 1 active
    bool armed;
    bool sheetVisible;
  };
  // The quest matters in the park only if it exists: without it the level behaves like any other,
  // and an inactive one blocks both the arming and the sheet. The intro level shows its sheet but
  // does not arm the hints.
  const Case cases[] = {
    {"board_level", -1, true, true},  {"intro_plane", -1, false, true}, {"park", -1, true, true},
    {"park", 1, true, true},          {"park", 0, false, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.level) + " " + std::to_string(c.parkQuest));
    QuestManager::getInstance()->clear();
    if (c.parkQuest >= 0)
      QuestManager::getInstance()->add(Name32("Tarvik_PAK"))->setQuestActive(c.parkQuest == 1);
    // Looked up first because board_level already has a sheet from SetUp and the park comes up
    // three times; creating it again would leave several shapes under one name.
    Ref levelSheet = UI::System::findShapeByName(Name32(std::string("sheet_tutorial_") + c.level));
    if (!levelSheet.valid())
      levelSheet = createShape(std::string(R"({"name": "sheet_tutorial_)") + c.level + R"("})");
    enterLevel(c.level);
    // Removes requests left by the previous case, so that the arm bit can only come from the call
    // under test.
    Hints::clearAllHints();
    // Starts from 0 so that the 3 seconds read afterwards must have been set by the call. The same
    // is done before switching off, which sets the delay too, and the blocked park case expects it
    // as well.
    Hints::setHintDelay(0.0f);
    Hints::setTutorialSheetActive(true);
    EXPECT_EQ(Hints::areHintsRequested(Hints::kArmBit), c.armed);
    EXPECT_FLOAT_EQ(Hints::getHintDelay(), 3.0f);
    EXPECT_EQ(UI::Shape::getVisible(levelSheet), c.sheetVisible);
    Hints::setHintDelay(0.0f);
    Hints::setTutorialSheetActive(false);
    EXPECT_FALSE(UI::Shape::getVisible(levelSheet));
    EXPECT_FLOAT_EQ(Hints::getHintDelay(), 3.0f);
  }

  // "detention_center": boards follow the quest's two checklist items.
  createShape(R"({"name": "sheet_tutorial_detention_center", "children": [{"name": "0x54A28A0B"}, {"name": "0x54A189CD"}, {"name": "other"}]})");
  Quest* quest = QuestManager::getInstance()->add(Name32("DET"));
  // One item is added as true and the other as false, so a rule that treated both boards alike
  // would fail one of the two checks. The quest must be complete before the sheet is switched on,
  // since that is when the items are read.
  quest->addChecklistItem(Name32(0x1145B6E3u), true);
  quest->addChecklistItem(Name32("PlayerDied"), false);
  enterLevel("detention_center");
  Hints::setTutorialSheetActive(true);
  EXPECT_TRUE(UI::Shape::getVisible(UI::System::findShapeByName(Name32(0x54A28A0Bu))));
  EXPECT_FALSE(UI::Shape::getVisible(UI::System::findShapeByName(Name32(0x54A189CDu))));
  EXPECT_TRUE(UI::Shape::getVisible(UI::System::findShapeByName(Name32("other"))));
}

TEST_F(TutorialHintsBoardWorld, DeathHintByPlayTimeAndExperience)
{
  // The experience is read from the player's stats, so the player needs that component and has to
  // be registered with the application; TearDown takes it out again.
  Ptr<GameObject> player(new GameObject(Name32("player")));
  player->addComponent(Ptr<GameObjectComponent>(new CharacterStatsComponent()));
  application.setPlayer(0u, player);
  struct Case
  {
    const char* what;
    double played;
    float experience;
    bool detached;
    bool deathHint;
  };
  // Two hours are 7200 seconds, and a play time of exactly that already counts as late: the board
  // then stays attached and no hint is requested. Before that the board is released in any case,
  // but the hint also needs some experience.
  const Case cases[] = {
    {"early with experience", 100.0, 50.0f, true, true},
    {"early without experience", 100.0, 0.0f, true, false},
    {"after two hours", 7200.0, 50.0f, false, false},
  };
  for (const Case& c : cases)
  {
    // Each case starts with a board attached and only the arm bit requested, so both the release
    // and the new request can be put down to the death.
    Hints::attachTutorialHintOverlay(Name32("board_1"));
    Hints::clearAllHints();
    Hints::requestHints(Hints::kArmBit);
    module->setTimePlayed(c.played);
    player->findComponent<CharacterStatsComponent>()->setCurrentExperience(c.experience);
    Hints::onPlayerDeath();
    EXPECT_EQ(!Hints::isBoardAttached(), c.detached) << c.what;
    EXPECT_EQ(Hints::areHintsRequested(0x80u), c.deathHint) << c.what;
    // The death hint takes the place of the arm bit, so exactly one of the two is requested after
    // the call.
    EXPECT_EQ(Hints::areHintsRequested(Hints::kArmBit), !c.deathHint) << c.what;
    // The late case keeps its board, so it is released here to give every case the same start.
    Hints::attachTutorialHintOverlay(Name32::Blank);
  }
}
} // namespace
