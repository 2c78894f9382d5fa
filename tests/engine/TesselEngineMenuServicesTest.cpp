// What the main menu asks of the engine: connected controllers, held sequences, the mouse's
// movement of a frame, a shape's three angles and fresh playthrough numbers.

#include "TesselCoreApplication.h"
#include "TesselCoreCameraComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreCursor.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreWin32ControllerInput.h"
#include "TesselCoreWin32InputDeviceHelper.h"
#include "TesselUI3DShape.h"

#include <gtest/gtest.h>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;

TEST(EngineMenuServices, TheControllerCountFollowsThePlatformsReports)
{
  Win32InputDeviceHelper::reset();
  EXPECT_EQ(Win32ControllerInput::getConnectedControllerCount(), 0u);
  Win32InputDeviceHelper::setPlatformConnected(0u, true);
  Win32InputDeviceHelper::setPlatformConnected(3u, true);
  Win32InputDeviceHelper::setPlatformConnected(9u, true);
  EXPECT_EQ(Win32ControllerInput::getConnectedControllerCount(), 2u);
  Win32InputDeviceHelper::setPlatformConnected(0u, false);
  EXPECT_EQ(Win32ControllerInput::getConnectedControllerCount(), 1u);
  Win32InputDeviceHelper::reset();
}

TEST(EngineMenuServices, AHeldSequenceKeepsItsTimeByItsHoldValue)
{
  TimedActionSequenceInstance instance(Name32("held"), nullptr, 10.0f);
  const struct
  {
    bool held;
    float value;
    float advanced;
  } cases[] = {{false, 1.0f, 1.0f}, {true, 1.0f, 0.0f}, {true, 0.5f, 0.5f}, {true, 0.0f, 1.0f}, {true, 7.0f, 0.0f}};
  for (const auto& c : cases)
  {
    instance.setCurrentTime(2.0f);
    instance.setHold(c.held, c.value);
    instance.update(1.0f);
    EXPECT_FLOAT_EQ(instance.getCurrentTime(), 2.0f + c.advanced) << c.held << " " << c.value;
  }
}

// The movement counts in a stick's throw (callers add the two): kMouseLookPixelsPerUnit pixels of
// a 180-pixel window are one.
TEST(EngineMenuServices, TheMouseMovementIsWhatWasDeliveredSinceTheLastFrame)
{
  Next::InputSystem input;
  // A pixel is a small share of a window's height.
  const float unit = Next::InputSystem::getMouseUnitsPerPixel();
  ASSERT_GT(unit, 0.0f);
  ASSERT_LE(unit, Next::InputSystem::kMouseLookReferenceHeight / (90.0f * Next::InputSystem::kMouseLookPixelsPerUnit));
  const auto near = [](const glm::vec2& p_Value, const glm::vec2& p_Wanted) {
    return glm::length(p_Value - p_Wanted) < 1e-5f;
  };
  input.queueCursorEvent(10.0f, 20.0f, 10.0f, 20.0f);
  input.deliverQueuedKeyEvents(nullptr);
  EXPECT_TRUE(near(input.getMouseAxisDelta(), glm::vec2(10.0f, 20.0f) * unit));
  input.queueCursorEvent(12.0f, 21.0f, 2.0f, 1.0f);
  input.queueCursorEvent(15.0f, 18.0f, 3.0f, -3.0f);
  input.deliverQueuedKeyEvents(nullptr);
  EXPECT_TRUE(near(input.getMouseAxisDelta(), glm::vec2(5.0f, -2.0f) * unit));
  // A frame without movement moves nothing.
  input.deliverQueuedKeyEvents(nullptr);
  EXPECT_EQ(input.getMouseAxisDelta(), glm::vec2(0.0f));
  EXPECT_TRUE(near(input.getMouseAxisValues(), glm::vec2(15.0f, 18.0f) * unit));
}

// The menu puts the cursor on an entry by setting its position; the platform reports that as a
// move, which is how the shapes learn what the cursor is over. The window's own reports of
// where the cursor is make no second move.
TEST(EngineMenuServices, PuttingTheCursorSomewhereReportsTheMove)
{
  Next::InputSystem input;
  Next::InputSystem* previous = Globals::inputSystem;
  Globals::inputSystem = &input;
  Cursor::notePosition(0, 0);
  const struct
  {
    bool noted;
    int x;
    int y;
    size_t queued;
  } cases[] = {{false, 40, 30, 1u}, {false, 40, 30, 0u}, {true, 50, 60, 0u}, {false, 7, 60, 1u}};
  for (const auto& c : cases)
  {
    if (c.noted)
      Cursor::notePosition(c.x, c.y);
    else
      Cursor::setPosition(c.x, c.y);
    EXPECT_EQ(input.getQueuedKeyEventCount(), c.queued) << c.noted << " " << c.x << " " << c.y;
    input.deliverQueuedKeyEvents(nullptr);
    EXPECT_EQ(Cursor::getPositionX(), c.x);
    if (c.queued != 0u)
      EXPECT_LT(glm::length(input.getMouseAxisValues() -
                            glm::vec2(static_cast<float>(c.x), static_cast<float>(c.y)) * Next::InputSystem::getMouseUnitsPerPixel()),
                1e-5f);
  }
  Globals::inputSystem = previous;
  Cursor::notePosition(0, 0);
}

TEST(EngineMenuServices, AShapeTurnsByThreeAnglesAndProjectsOntoTheScreen)
{
  Tessel::UI3D::Shape shape(Name32("turned"));
  shape.setRotation(glm::vec3(0.1f, 0.3f, 0.0f));
  const glm::vec3 angles = shape.getRotationAngles();
  EXPECT_NEAR(angles.x, 0.1f, 1e-5f);
  EXPECT_NEAR(angles.y, 0.3f, 1e-5f);
  EXPECT_NEAR(angles.z, 0.0f, 1e-5f);
  EXPECT_EQ(CameraComponent::getTransformedPositionProjectionOnly(glm::vec3(160.0f, 45.0f, 0.5f), glm::vec2(320.0f, 180.0f)),
            glm::vec2(0.5f, 0.25f));
  EXPECT_EQ(CameraComponent::getTransformedPositionProjectionOnly(glm::vec3(160.0f, 45.0f, 0.5f), glm::vec2(0.0f)), glm::vec2(0.5f));
}

TEST(EngineMenuServices, ANewPlaythroughNumberIsNeverZeroNorTheLastOne)
{
  ApplicationModule module(Name32("menu_services"));
  EXPECT_EQ(module.getPlaythroughID(), 0u);
  uint32_t last = 0u;
  for (int draw = 0; draw < 20; ++draw)
  {
    module.regeneratePlaythroughID();
    EXPECT_NE(module.getPlaythroughID(), 0u);
    EXPECT_NE(module.getPlaythroughID(), last);
    last = module.getPlaythroughID();
  }
  EXPECT_TRUE(module.saveGameLockReleased());
  module.setSaveGameLocked(true);
  EXPECT_FALSE(module.saveGameLockReleased());
}
} // namespace
