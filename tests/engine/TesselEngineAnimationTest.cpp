// Property animation on clocks and the scene node's parent transform: an animation moves its
// property over the clock's time (slow motion, a stopped clock, real time), finishes at the
// target, can be stopped or replaced, and leaves with its object. Timed sequences play on
// their clock until their length; a cinematic's camera action hands the camera it names over to
// a controller type.

#include "TesselCoreCameraControllerComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreSceneManager.h"
#include "TesselCoreTimedActionSequenceData.h"
#include "TesselCoreTimer.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>
#include <rapidjson/document.h>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::NonRTTIAny;

const Name32 kAlpha("AlphaValue");
const Name32 kPosition("Position");

class PropertyAnimation : public ::testing::Test
{
protected:
  void TearDown() override
  {
    InterpolatorManager::getInstance()->clear();
    ClockManager::getInstance()->clear();
  }
  static void frames(int p_Count, float p_Seconds)
  {
    for (int i = 0; i < p_Count; ++i)
      InterpolatorManager::getInstance()->update(p_Seconds);
  }
};

TEST_F(PropertyAnimation, FloatFollowsItsClock)
{
  struct Case
  {
    const char* name;
    float speed;
    bool stopped;
    bool realTime;
    float afterHalfSecond;
  };
  const Case cases[] = {
      {"default clock", 1.0f, false, false, 0.5f},
      {"slow motion", 0.5f, false, false, 0.25f},
      {"stopped clock", 1.0f, true, false, 0.0f},
      {"real time ignores a stopped clock", 1.0f, true, true, 0.5f},
  };
  for (const Case& testCase : cases)
  {
    Clock* clock = ClockManager::getInstance()->getClock(Name32("DefaultClock"));
    ASSERT_NE(clock, nullptr);
    clock->setSpeedMultiplier(testCase.speed);
    testCase.stopped ? clock->stop() : clock->start();
    GameObject object(Name32("fader"));
    object.addDynamicValue(kAlpha, NonRTTIAny(0.0f, Name32::Blank));
    Interpolator* interpolator = object.animate(kAlpha, 1.0f, 1.0f, Interpolator::IM_Linear);
    ASSERT_NE(interpolator, nullptr) << testCase.name;
    if (testCase.realTime)
      interpolator->setClock(nullptr);
    frames(5, 0.1f);
    EXPECT_NEAR(object.getAny(kAlpha).getValue<float>(), testCase.afterHalfSecond, 1e-4f) << testCase.name;
    EXPECT_TRUE(object.isPropertyAnimated(kAlpha)) << testCase.name;
    clock->start();
    clock->setSpeedMultiplier(1.0f);
    frames(30, 0.1f);
    EXPECT_FLOAT_EQ(object.getAny(kAlpha).getValue<float>(), 1.0f) << testCase.name;
    EXPECT_FALSE(object.isPropertyAnimated(kAlpha)) << testCase.name;
  }
  EXPECT_EQ(InterpolatorManager::getInstance()->getRunningCount(), 0u);
}

TEST_F(PropertyAnimation, StopReplaceAndMissingProperty)
{
  GameObject object(Name32("mover"));
  object.setWorldPosition(glm::vec3(0.0f));
  Interpolator* glide = object.animate(kPosition, NonRTTIAny(glm::vec3(10.0f, 0.0f, 0.0f), Name32::Blank), 1.0f, 0u);
  ASSERT_NE(glide, nullptr);
  glide->setClock(nullptr);
  frames(3, 0.1f);
  EXPECT_NEAR(object.getWorldPosition().x, 3.0f, 1e-4f);

  object.stopAnimatingProperty(kPosition);
  EXPECT_FALSE(object.isPropertyAnimated(kPosition));
  frames(3, 0.1f);
  EXPECT_NEAR(object.getWorldPosition().x, 3.0f, 1e-4f);

  // A new animation of the same property replaces the running one and starts where it is.
  object.animate(kPosition, NonRTTIAny(glm::vec3(0.0f, 4.0f, 0.0f), Name32::Blank), 2.0f, 0u);
  object.animate(kPosition, NonRTTIAny(glm::vec3(3.0f, 0.0f, 0.0f), Name32::Blank), 1.0f, 0u);
  frames(20, 0.1f);
  EXPECT_EQ(object.getWorldPosition(), glm::vec3(3.0f, 0.0f, 0.0f));

  // Zero duration: at once. A property the object lacks: nothing starts.
  object.animate(Name32("Orientation"), NonRTTIAny(glm::angleAxis(1.0f, glm::vec3(0.0f, 1.0f, 0.0f)), Name32::Blank),
                 0.0f, 0u);
  EXPECT_NEAR(glm::angle(object.getWorldOrientation()), 1.0f, 1e-4f);
  EXPECT_EQ(object.animate(Name32("NoSuchProperty"), 1.0f, 1.0f, 0u), nullptr);
  EXPECT_FALSE(object.isPropertyAnimated(Name32("NoSuchProperty")));
}

TEST_F(PropertyAnimation, AnObjectTakesItsAnimationsAlong)
{
  {
    GameObject object(Name32("short_lived"));
    object.addDynamicValue(kAlpha, NonRTTIAny(0.0f, Name32::Blank));
    object.animate(kAlpha, 1.0f, 1.0f, 0u);
    EXPECT_EQ(InterpolatorManager::getInstance()->getRunningCount(), 1u);
  }
  EXPECT_EQ(InterpolatorManager::getInstance()->getRunningCount(), 0u);
  // Nothing writes into the freed object.
  frames(2, 0.5f);
}

TEST(SceneNode, ChildFollowsItsParentWhenUpdated)
{
  Ptr<GameObject> parent(new GameObject(Name32("root")));
  Ptr<GameObject> child(new GameObject(Name32("child")));
  parent->setWorldPosition(glm::vec3(1.0f, 0.0f, 0.0f));
  child->setWorldPosition(glm::vec3(1.0f, 0.0f, 2.0f));
  parent->addChild(child);
  EXPECT_EQ(child->getLocalPosition(), glm::vec3(0.0f, 0.0f, 2.0f));

  // A quarter turn about +y and a move: the child stays at its place relative to the parent.
  parent->setWorldOrientation(glm::angleAxis(glm::half_pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f)));
  parent->setWorldPosition(glm::vec3(5.0f, 0.0f, 0.0f));
  EXPECT_EQ(child->getWorldPosition(), glm::vec3(1.0f, 0.0f, 2.0f));
  parent->updateFromParent();
  const glm::vec3 moved = child->getWorldPosition();
  EXPECT_NEAR(moved.x, 7.0f, 1e-4f);
  EXPECT_NEAR(moved.y, 0.0f, 1e-4f);
  EXPECT_NEAR(moved.z, 0.0f, 1e-4f);
  EXPECT_EQ(child->getUpdateFromParentCount(), 1u);
}
} // namespace

namespace
{
TEST(TimedSequences, PlayOnTheirClockUntilTheirLength)
{
  using Tessel::Core::TimedActionSequenceManager;
  TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
  sequences->clear();
  Clock* slow = ClockManager::getInstance()->createClock(Name32("SlowClock"));
  slow->setSpeedMultiplier(0.5f);
  sequences->addSequence(Name32("banner"), Name32::Blank, {}, 1.0f);
  sequences->addSequence(Name32("slow_banner"), Name32::Blank, {}, 1.0f, Name32("SlowClock"));

  // An undeclared sequence is recorded and plays nothing.
  EXPECT_EQ(sequences->playActionSequence(Name32("unknown"), nullptr, 0u), nullptr);
  EXPECT_FALSE(sequences->isActionSequencePlaying(Name32("unknown")));
  ASSERT_NE(sequences->playActionSequence(Name32("banner"), nullptr, 0u), nullptr);
  ASSERT_NE(sequences->playActionSequence(Name32("slow_banner"), nullptr, 0u), nullptr);
  for (int i = 0; i < 6; ++i)
    sequences->update(0.2f);
  EXPECT_FALSE(sequences->isActionSequencePlaying(Name32("banner")));
  TimedActionSequenceInstance* slowRun = sequences->getActionSequenceInstance(Name32("slow_banner"));
  ASSERT_NE(slowRun, nullptr);
  EXPECT_NEAR(slowRun->getCurrentTime(), 0.6f, 1e-4f);
  EXPECT_FLOAT_EQ(slowRun->getSequenceLength(), 1.0f);
  // Moved onto real time, it ends sooner.
  slowRun->setClockName(Name32("DefaultClock"));
  sequences->update(0.4f);
  EXPECT_FALSE(sequences->isActionSequencePlaying(Name32("slow_banner")));
  EXPECT_EQ(sequences->getActionSequenceInstance(Name32("slow_banner")), nullptr);
  EXPECT_TRUE(sequences->getInstances().empty());
  EXPECT_EQ(sequences->getPlayed().size(), 3u);

  // A cancelled sequence stops at once.
  TimedActionSequenceInstance* run = sequences->playActionSequence(Name32("banner"), nullptr, 0u);
  sequences->cancelActionSequence(run);
  EXPECT_FALSE(sequences->isActionSequencePlaying(Name32("banner")));
  sequences->clear();
  ClockManager::getInstance()->clear();
}

// A sequence's camera action gives the camera of that name (here one kept at the scene's root,
// as the game keeps its cameras) the controller type as the sequence reaches it; an action with
// a type but no camera, or a type beyond a byte, makes its sequence malformed.
TEST(StandInCombatSequences, ACinematicHandsTheNamedCameraOverToItsControllerType)
{
  TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
  sequences->clear();
  rapidjson::Document document;
  document.Parse(R"({"sequences": [
    {"name": "test_cinematic", "length": 1.0, "actions": [{"time": 0.5, "camera": "test_orbit_camera", "cameraControllerType": 1}]},
    {"name": "test_no_camera", "length": 1.0, "actions": [{"time": 0.0, "cameraControllerType": 1}]},
    {"name": "test_wide_type", "length": 1.0, "actions": [{"time": 0.0, "camera": "test_orbit_camera", "cameraControllerType": 256}]}]})");
  ASSERT_FALSE(document.HasParseError());
  EXPECT_EQ(TimedActionSequenceData::load(document, "test"), 1u);
  EXPECT_EQ(sequences->getByName(Name32("test_no_camera")), nullptr);
  EXPECT_EQ(sequences->getByName(Name32("test_wide_type")), nullptr);

  Ptr<GameObject> camera(new GameObject(Name32("test_orbit_camera")));
  auto* controller = new CameraControllerComponent();
  camera->addComponent(Ptr<GameObjectComponent>(controller));
  controller->setCameraControllerType(4u);
  SceneManager::getInstance()->getRootNode()->addChild(camera, false);
  ASSERT_NE(sequences->playActionSequence(Name32("test_cinematic"), nullptr, 0u), nullptr);
  sequences->update(0.25f);
  EXPECT_EQ(controller->getCameraControllerType(), 4u);
  sequences->update(0.3f);
  EXPECT_EQ(controller->getCameraControllerType(), 1u);
  SceneManager::getInstance()->getRootNode()->removeChild(camera.get());
  sequences->clear();
}
} // namespace
