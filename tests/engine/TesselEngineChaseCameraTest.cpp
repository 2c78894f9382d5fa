#include "TesselCoreCameraControllerComponent.h"
#include "TesselCoreChaseCamera.h"
#include "TesselCoreGameObject.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

using namespace Tessel::Core;
using Tessel::Foundation::Name32;

namespace
{
// A chase camera trails its object: it starts exactly behind it, falls behind a walking object
// (so the object is seen moving), catches up once it stops, and takes a jump at once.
TEST(EngineChaseCamera, TrailsAWalkingObjectAndTakesJumpsAtOnce)
{
  Ptr<GameObject> camera(new GameObject(Name32("chase")));
  camera->addComponent(Ptr<GameObjectComponent>(new CameraControllerComponent()));
  Ptr<GameObject> player(new GameObject(Name32("player")));
  // Placed exactly behind the player each time, for comparison.
  Ptr<GameObject> still(new GameObject(Name32("still")));
  still->addComponent(Ptr<GameObjectComponent>(new CameraControllerComponent()));

  ASSERT_TRUE(ChaseCamera::follow(*camera, *player, 1.0f / 60.0f));
  ASSERT_TRUE(ChaseCamera::place(*still, *player));
  EXPECT_EQ(camera->getWorldPosition(), still->getWorldPosition()) << "the first placement is not exactly behind";

  // Walking right at 500 units a second for one second: the camera lags, but keeps up.
  for (int frame = 0; frame < 60; ++frame)
  {
    player->setWorldPosition(player->getWorldPosition() + glm::vec3(500.0f / 60.0f, 0.0f, 0.0f));
    ChaseCamera::follow(*camera, *player, 1.0f / 60.0f);
  }
  ChaseCamera::place(*still, *player);
  const float lag = still->getWorldPosition().x - camera->getWorldPosition().x;
  EXPECT_GT(lag, 100.0f);
  EXPECT_LT(lag, 200.0f);
  EXPECT_NEAR(camera->getWorldPosition().y, still->getWorldPosition().y, 1e-3f);

  // Standing still, it settles behind the object again.
  for (int frame = 0; frame < 180; ++frame)
    ChaseCamera::follow(*camera, *player, 1.0f / 60.0f);
  EXPECT_LT(glm::distance(camera->getWorldPosition(), still->getWorldPosition()), 0.5f);

  // A respawn far away, and a camera without a chase controller.
  player->setWorldPosition(glm::vec3(-3000.0f, 0.0f, 0.0f));
  ChaseCamera::follow(*camera, *player, 1.0f / 60.0f);
  ChaseCamera::place(*still, *player);
  EXPECT_EQ(camera->getWorldPosition(), still->getWorldPosition());
  Ptr<GameObject> plain(new GameObject(Name32("plain")));
  EXPECT_FALSE(ChaseCamera::follow(*plain, *player, 1.0f / 60.0f));
}
} // namespace
