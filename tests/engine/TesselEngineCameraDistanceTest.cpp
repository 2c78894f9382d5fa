// The squared camera distances the engine takes for every object of the main level at the
// start of a frame, which world panels and level-of-detail rules read during the frame.

#include "TesselCoreGameObject.h"
#include "TesselCoreLevel.h"

#include <gtest/gtest.h>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;

TEST(EngineCameraDistance, ObjectsAndTheirChildrenTakeTheirDistanceFromTheActiveCamera)
{
  Level level(Name32("camera_distance_level"));
  Ptr<GameObject> camera(new GameObject(Name32("camera_distance_camera")));
  camera->setWorldPosition(glm::vec3(1.0f, 2.0f, 3.0f));
  Ptr<GameObject> parent(new GameObject(Name32("camera_distance_parent")));
  parent->setWorldPosition(glm::vec3(4.0f, 6.0f, 3.0f));
  Ptr<GameObject> child(new GameObject(Name32("camera_distance_child")));
  parent->addChild(child);
  child->setWorldPosition(glm::vec3(1.0f, 2.0f, 13.0f));
  level.addObject(camera);
  level.addObject(parent);

  // Without an active camera nothing is taken: the distance stays out of every range.
  level.cacheCameraDistances();
  EXPECT_GT(parent->getCachedCameraDistanceSq(), 1e30f);

  level.setActiveCamera(camera.get());
  level.cacheCameraDistances();
  EXPECT_FLOAT_EQ(parent->getCachedCameraDistanceSq(), 25.0f);
  EXPECT_FLOAT_EQ(child->getCachedCameraDistanceSq(), 100.0f);
  EXPECT_FLOAT_EQ(camera->getCachedCameraDistanceSq(), 0.0f);

  // The value is the frame's: a move shows at the next take.
  parent->setWorldPosition(glm::vec3(1.0f, 2.0f, 5.0f));
  EXPECT_FLOAT_EQ(parent->getCachedCameraDistanceSq(), 25.0f);
  level.cacheCameraDistances();
  EXPECT_FLOAT_EQ(parent->getCachedCameraDistanceSq(), 4.0f);
}
} // namespace
