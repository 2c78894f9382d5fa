// Tutorial boards: their alpha by the camera's distance and viewing angle, and the spring that
// glides an attached board towards its anchor.
#include "VTTutorialBoards.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Vantrel::TutorialHints::boardFadeAlpha;
using Vantrel::TutorialHints::smoothDamp;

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
  const glm::vec3 slanted(0.9682458f, 0.0f, 0.25f);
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

TEST(TutorialHintsBoards, SmoothDampStepsAndSettlesWithoutOvershoot)
{
  // One step of 0.1 s with a smoothing time of 0.2 s from rest: k = 1 / 2.715.
  glm::vec3 velocity(0.0f);
  const glm::vec3 first = smoothDamp(glm::vec3(0.0f), glm::vec3(10.0f, 0.0f, -10.0f), velocity, 0.2f, 0.1f);
  const float k = 1.0f / 2.715f;
  EXPECT_NEAR(first.x, 10.0f - 20.0f * k, 1e-4f);
  EXPECT_NEAR(first.z, -10.0f + 20.0f * k, 1e-4f);
  EXPECT_NEAR(first.y, 0.0f, 1e-6f);
  EXPECT_NEAR(velocity.x, 100.0f * k, 1e-3f);
  EXPECT_NEAR(velocity.z, -100.0f * k, 1e-3f);
  // Carried on at 60 frames a second the board closes in from one side and settles.
  glm::vec3 position = first;
  for (int frame = 0; frame < 120; ++frame)
  {
    position = smoothDamp(position, glm::vec3(10.0f, 0.0f, -10.0f), velocity, 0.2f, 1.0f / 60.0f);
    ASSERT_LE(position.x, 10.0f + 1e-4f) << frame;
    ASSERT_GE(position.z, -10.0f - 1e-4f) << frame;
  }
  EXPECT_NEAR(position.x, 10.0f, 1e-2f);
  EXPECT_NEAR(position.z, -10.0f, 1e-2f);
}
} // namespace
