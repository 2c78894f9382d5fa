// The chase camera's sweep from the point it circles to where it wants to stand: the level's
// ground and walls it meets on the way pull it in, and it keeps a margin off what it met, over
// the ground too when it looks up from below the point.

#include "TesselCoreCameraControllerComponent.h"
#include "TesselCoreChaseCamera.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLevelCollision.h"
#include "TesselCorePhysics.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <vector>

using namespace Tessel::Core;
using Tessel::Foundation::Name32;

namespace
{
// A square of ground about the origin at height 0, and a wall across +z at z = p_WallZ.
void placeGround(const Level& p_Level, float p_WallZ)
{
  PhysicsScene* scene = PhysicsScene::getInstance();
  const float e = 3000.0f;
  scene->addLevelMesh({{-e, 0.0f, -e}, {e, 0.0f, -e}, {e, 0.0f, e}, {-e, 0.0f, -e}, {e, 0.0f, e}, {-e, 0.0f, e}}, Name32("ground"),
                      LevelCollision::kLevelGeometryGroup, &p_Level);
  scene->addLevelMesh({{-e, -10.0f, p_WallZ}, {e, -10.0f, p_WallZ}, {e, 1000.0f, p_WallZ}, {-e, -10.0f, p_WallZ},
                       {e, 1000.0f, p_WallZ}, {-e, 1000.0f, p_WallZ}},
                      Name32("stone"), LevelCollision::kLevelGeometryGroup, &p_Level);
}
} // namespace

TEST(StandInPhysicsCameraSweep, TheCameraStaysOverTheGroundAndInFrontOfWalls)
{
  struct Case
  {
    const char* what;
    float pitch;    // degrees the controller asks for
    float wallZ;    // where the wall behind the object stands (it faces +z, the camera is at -z)
    float atLeast;  // the camera's least height over the ground
    float nearestZ; // the camera stands at or in front of this z
  };
  const Case cases[] = {
      {"looking down from above, nothing in the way", 20.0f, -5000.0f, 100.0f, -5000.0f},
      {"looking up from below the point: the ground holds it", -37.0f, -5000.0f, 9.0f, -5000.0f},
      {"steeply from below", -60.0f, -5000.0f, 9.0f, -5000.0f},
      {"a wall close behind the object", 20.0f, -200.0f, 100.0f, -190.0f},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    Ptr<Level> level(new Level(Name32("camera_sweep_level")));
    LevelManager::getInstance()->setMainLevel(level);
    placeGround(*level, c.wallZ);
    Ptr<GameObject> camera(new GameObject(Name32("chase")));
    auto* controller = new CameraControllerComponent();
    camera->addComponent(Ptr<GameObjectComponent>(controller));
    controller->m_MinimumPitch = -89.0f;
    controller->setDesiredPitch(c.pitch);
    Ptr<GameObject> player(new GameObject(Name32("player")));
    ASSERT_TRUE(ChaseCamera::place(*camera, *player));
    const glm::vec3 at = camera->getWorldPosition();
    EXPECT_GE(at.y, c.atLeast) << "the camera stands " << at.y << " over the ground";
    EXPECT_GE(at.z, c.nearestZ) << "the camera went through the wall";
    EXPECT_LT(at.z, 0.0f) << "the camera does not stand behind the object";
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
    PhysicsScene::getInstance()->removeLevelMeshes(level.get());
  }
}
