#include "TesselCoreCameraControllerComponent.h"
#include "TesselCoreChaseCamera.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreInfluenceNodeComponent.h"
#include "TesselCoreInfluenceNodeControllerComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLevelContent.h"
#include "TesselCoreSceneManager.h"
#include "TesselCoreSkeletalAnimationComponent.h"

#include "TesselEngineDataRoot.h"

#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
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

// The camera's yaw is its own: an object that turns on the spot is first seen from where the
// camera stood, the camera comes round behind it over the next seconds, and a new placement
// takes the facing at once. A turn back (half round) and turns to either side.
TEST(EngineChaseCamera, ItsYawTrailsTheWayItsObjectFaces)
{
  struct Case
  {
    const char* name;
    float degrees;
  };
  const Case cases[] = {{"right", 90.0f}, {"left", -90.0f}, {"back", 179.0f}};
  for (const Case& turn : cases)
  {
    SCOPED_TRACE(turn.name);
    Ptr<GameObject> camera(new GameObject(Name32("chase")));
    camera->addComponent(Ptr<GameObjectComponent>(new CameraControllerComponent()));
    Ptr<GameObject> still(new GameObject(Name32("still")));
    still->addComponent(Ptr<GameObjectComponent>(new CameraControllerComponent()));
    Ptr<GameObject> player(new GameObject(Name32("player")));
    ASSERT_TRUE(ChaseCamera::follow(*camera, *player, 1.0f / 60.0f));
    const glm::vec3 before = camera->getWorldPosition();
    const float radius = glm::length(glm::vec2(before.x, before.z));

    player->setWorldOrientation(glm::angleAxis(glm::radians(turn.degrees), glm::vec3(0.0f, 1.0f, 0.0f)));
    ChaseCamera::place(*still, *player);
    const glm::vec3 behind = still->getWorldPosition();
    ASSERT_GT(glm::distance(before, behind), radius) << "the turn does not move the place behind the object";

    ChaseCamera::follow(*camera, *player, 1.0f / 60.0f);
    EXPECT_LT(glm::distance(camera->getWorldPosition(), before), 0.1f * radius) << "the camera turned with the object at once";
    for (int frame = 0; frame < 29; ++frame)
      ChaseCamera::follow(*camera, *player, 1.0f / 60.0f);
    const float halfway = glm::distance(camera->getWorldPosition(), behind);
    EXPECT_GT(halfway, 0.1f * radius) << "half a second after the turn the camera is behind the object already";
    EXPECT_LT(halfway, glm::distance(before, behind) * 0.9f) << "half a second after the turn the camera has not come round";
    EXPECT_NEAR(glm::length(glm::vec2(camera->getWorldPosition().x, camera->getWorldPosition().z)), radius, 1.0f)
        << "the camera left its distance while it came round";
    for (int frame = 0; frame < 600; ++frame)
      ChaseCamera::follow(*camera, *player, 1.0f / 60.0f);
    EXPECT_LT(glm::distance(camera->getWorldPosition(), behind), 0.5f);

    player->setWorldOrientation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    ChaseCamera::place(*camera, *player);
    EXPECT_LT(glm::distance(camera->getWorldPosition(), before), 1e-3f) << "a new placement does not take the facing at once";
  }
}

// A look starts where the camera stands: each placement leaves the yaw and pitch it stood at as
// the controller's previous ones. In the free orbit the camera stands at the desired yaw about
// its object instead of trailing the object's facing; back in the follow type it trails the
// facing again from there, without a jump.
TEST(EngineChaseCamera, AFreeOrbitStandsAtTheDesiredYawAndEveryPlacementLeavesItsView)
{
  Ptr<GameObject> camera(new GameObject(Name32("chase")));
  auto* controller = new CameraControllerComponent();
  camera->addComponent(Ptr<GameObjectComponent>(controller));
  Ptr<GameObject> player(new GameObject(Name32("player")));
  // Facing +x: the camera's yaw is 90 degrees.
  player->setWorldOrientation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
  ASSERT_TRUE(ChaseCamera::follow(*camera, *player, 1.0f / 60.0f));
  EXPECT_NEAR(controller->getPreviousYaw(), 90.0f, 1e-3f);
  EXPECT_NEAR(controller->getPreviousPitch(), 20.053523f, 1e-3f) << "the placement's pitch is not the one it stood at";
  EXPECT_LT(camera->getWorldPosition().x, -100.0f) << "the camera does not stand behind the object";

  struct Step
  {
    const char* what;
    uint32_t type;
    float desiredYaw;
    float desiredPitch;
    float standsAtYaw; // the previous yaw the placement leaves (degrees)
  };
  const Step steps[] = {
      {"a follow type keeps trailing the facing", 3u, 0.0f, 0.0f, 90.0f},
      {"the free orbit stands at the desired yaw", CameraControllerComponent::kFreeOrbitType, 0.0f, 35.0f, 0.0f},
      {"turned on further", CameraControllerComponent::kFreeOrbitType, -45.0f, 35.0f, -45.0f},
  };
  for (const Step& step : steps)
  {
    SCOPED_TRACE(step.what);
    controller->setCameraControllerType(step.type);
    controller->setDesiredYaw(step.desiredYaw);
    controller->setDesiredPitch(step.desiredPitch);
    ChaseCamera::follow(*camera, *player, 1.0f / 60.0f);
    EXPECT_NEAR(controller->getPreviousYaw(), step.standsAtYaw, 1e-3f);
    const glm::vec3 view = camera->getWorldOrientation() * glm::vec3(0.0f, 0.0f, 1.0f);
    EXPECT_NEAR(glm::degrees(std::atan2(view.x, view.z)), step.standsAtYaw, 0.1f) << "the camera does not look the way its yaw says";
    if (step.desiredPitch != 0.0f)
      EXPECT_NEAR(controller->getPreviousPitch(), step.desiredPitch, 1e-3f);
  }

  // Back in the follow type: the first frame is where the orbit left it, later ones come round.
  controller->setCameraControllerType(3u);
  ChaseCamera::follow(*camera, *player, 1.0f / 60.0f);
  EXPECT_NEAR(controller->getPreviousYaw(), -45.0f, 3.0f) << "the return to the follow type jumped";
  for (int frame = 0; frame < 600; ++frame)
    ChaseCamera::follow(*camera, *player, 1.0f / 60.0f);
  EXPECT_NEAR(controller->getPreviousYaw(), 90.0f, 0.5f) << "the camera did not come round behind the object";
}

// The game's own update of a controller: after a long age the camera stands behind its reference
// object at once, a fresh update moves nothing, and without the object in the main level it stays.
TEST(EngineChaseCamera, ControllerUpdateFollowsItsReferenceByTheTimeSinceTheLastUpdate)
{
  Ptr<Level> level(new Level(Name32("chase_level")));
  Ptr<GameObject> player(new GameObject(Name32("char_hero")));
  level->addObject(player);
  LevelManager::getInstance()->setMainLevel(level);
  Ptr<GameObject> camera(new GameObject(Name32("chase")));
  auto* controller = new CameraControllerComponent();
  camera->addComponent(Ptr<GameObjectComponent>(controller));
  controller->setReferenceObjectName(Name32("char_hero"));
  Ptr<GameObject> still(new GameObject(Name32("still")));
  still->addComponent(Ptr<GameObjectComponent>(new CameraControllerComponent()));

  ASSERT_TRUE(ChaseCamera::follow(*camera, *player, 1.0f / 60.0f));
  player->setWorldPosition(glm::vec3(600.0f, 0.0f, 200.0f));
  controller->setTimeSinceLastUpdate(0.0f);
  controller->update(nullptr);
  ChaseCamera::place(*still, *player);
  EXPECT_GT(glm::distance(camera->getWorldPosition(), still->getWorldPosition()), 100.0f) << "a fresh update jumped";

  controller->setTimeSinceLastUpdate(99.0f);
  controller->update(nullptr);
  EXPECT_LT(glm::distance(camera->getWorldPosition(), still->getWorldPosition()), 1e-2f);

  LevelManager::getInstance()->setMainLevel(Ptr<Level>());
  const glm::vec3 before = camera->getWorldPosition();
  player->setWorldPosition(glm::vec3(-600.0f, 0.0f, 0.0f));
  controller->setTimeSinceLastUpdate(99.0f);
  controller->update(nullptr);
  EXPECT_EQ(camera->getWorldPosition(), before);
}

// A controller that tracks a bone follows that bone of its own reference object (the camera's
// value still names the player), looking at the bone itself over the shoulder; a bone the
// object's skeleton lacks, or none, leaves the camera on the player's chest.
TEST(EngineChaseCamera, ATrackedBoneOfTheControllersReferenceIsFollowed)
{
  Ptr<Level> level(new Level(Name32("tracked_bone_level")));
  Ptr<GameObject> player(new GameObject(Name32("char_hero")));
  Ptr<GameObject> target(new GameObject(Name32("tracked_target")));
  auto* animation = new SkeletalAnimationComponent();
  target->addComponent(Ptr<GameObjectComponent>(animation));
  animation->setBoneLocalPosition(Name32("tracked_head"), glm::vec3(0.0f, 230.0f, 0.0f));
  target->setWorldPosition(glm::vec3(0.0f, 0.0f, 300.0f));
  level->addObject(player);
  level->addObject(target);
  LevelManager::getInstance()->setMainLevel(level);

  const struct
  {
    const char* what;
    const char* bone;
    const char* followed;
    glm::vec3 point; // facing +z, the shoulder 45 to +x
  } cases[] = {
      {"the target's head", "tracked_head", "tracked_target", {45.0f, 230.0f, 300.0f}},
      {"a bone the target lacks", "tracked_tail", "char_hero", {45.0f, 140.0f, 0.0f}},
      {"no tracked bone", nullptr, "char_hero", {45.0f, 140.0f, 0.0f}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    Ptr<GameObject> camera(new GameObject(Name32("tracking_chase")));
    auto* controller = new CameraControllerComponent();
    camera->addComponent(Ptr<GameObjectComponent>(controller));
    camera->set(Name32("ReferenceObjectName"), "char_hero");
    controller->setReferenceObjectName(Name32("tracked_target"));
    if (c.bone != nullptr)
      controller->setTrackedBoneName(Name32(c.bone));
    ASSERT_TRUE(ChaseCamera::followReference(*camera, 1.0f / 60.0f));
    ChaseCamera::Placement placement;
    ASSERT_TRUE(ChaseCamera::getPlacement(*camera, placement));
    EXPECT_EQ(placement.reference, Name32(c.followed));
    EXPECT_EQ(placement.bone, c.followed == std::string("tracked_target") ? Name32(c.bone) : Name32::Blank);
    EXPECT_LT(glm::distance(placement.point, c.point), 1e-3f);
    const glm::vec3 view = camera->getWorldOrientation() * glm::vec3(0.0f, 0.0f, 1.0f);
    EXPECT_GT(glm::dot(view, glm::normalize(c.point - camera->getWorldPosition())), 0.9999f) << "it looks at the point";
  }
  LevelManager::getInstance()->setMainLevel(Ptr<Level>());
}

// The frame's step of the main level's active camera: it takes its default camera's transform
// until an influence node in reach of its controller's reference object is switched on, then
// stands where that node puts it, and is given back to the default camera when the node is
// switched off. Switching on a node of a kind the controller does not react to, or one out of
// reach, moves nothing. All along the active camera tells its default camera's placement.
TEST(EngineChaseCamera, AnInfluenceNodeSwitchedOnTakesTheActiveCameraAndGivesItBackSwitchedOff)
{
  // The nodes come from the level's content file, switched off, as a shipped level places them.
  Tessel::Testing::TemporaryDataRoot data;
  data.writeLevel("influence_chase_level", R"({"objects": [
    {"name": "overlook", "position": [0, 0, 0],
     "influenceNode": {"mask": 1, "radius": 1000, "active": false, "camera": {"position": [0, 900, -300], "target": [0, 0, 0]}}},
    {"name": "other_kind", "position": [0, 0, 0],
     "influenceNode": {"mask": 2, "radius": 1000, "active": false, "camera": {"position": [500, 50, 0], "target": [0, 0, 0]}}},
    {"name": "far_away", "position": [5000, 0, 0],
     "influenceNode": {"mask": 1, "radius": 1000, "active": false, "camera": {"position": [5000, 50, 0], "target": [5000, 0, 0]}}}]})");
  Ptr<Level> level(new Level(Name32("influence_chase_level")));
  ASSERT_EQ(LevelContent::load(*level), 3u);
  Ptr<GameObject> player(new GameObject(Name32("char_hero")));
  level->addObject(player);
  LevelManager::getInstance()->setMainLevel(level);

  Ptr<GameObject> chase(new GameObject(Name32("influence_chase_default")));
  auto* follow = new CameraControllerComponent();
  chase->addComponent(Ptr<GameObjectComponent>(follow));
  follow->setReferenceObjectName(Name32("char_hero"));
  chase->set(Name32("CameraControllerType"), "Chase");
  Ptr<GameObject> game(new GameObject(Name32("influence_chase_game")));
  auto* influence = new InfluenceNodeControllerComponent();
  game->addComponent(Ptr<GameObjectComponent>(influence));
  influence->setInfluenceNodeMask(0x1u);
  influence->setDefaultCustomObjectName(Name32("char_hero"));
  influence->setDefaultCameraName(Name32("influence_chase_default"), 0.0f);
  SceneNode* root = SceneManager::getInstance()->getRootNode();
  root->addChild(chase, false);
  root->addChild(game, false);
  level->setActiveCamera(game.get());

  struct Step
  {
    const char* what;
    const char* node; // switched on or off before the frame
    bool on;
    const char* inCharge; // null: the default camera has the active one
  };
  const Step steps[] = {
      {"every node off", nullptr, false, nullptr},
      {"a node of another kind on", "other_kind", true, nullptr},
      {"a node out of reach on", "far_away", true, nullptr},
      {"the node in reach on", "overlook", true, "overlook"},
      {"it stays in charge", nullptr, false, "overlook"},
      {"the node in reach off", "overlook", false, nullptr},
  };
  for (const Step& step : steps)
  {
    SCOPED_TRACE(step.what);
    if (step.node != nullptr)
      level->getByName(Name32(step.node))->findComponent<InfluenceNodeComponent>()->setInfluenceNodeActive(step.on);
    player->setWorldPosition(player->getWorldPosition() + glm::vec3(0.0f, 0.0f, 5.0f));
    ChaseCamera::update(1.0f / 60.0f);
    const GameObject* expected = step.inCharge != nullptr ? level->getByName(Name32(step.inCharge)) : nullptr;
    EXPECT_EQ(influence->getCameraInfluenceNode(), expected);
    if (expected != nullptr)
    {
      EXPECT_LT(glm::distance(game->getWorldPosition(), glm::vec3(0, 900, -300)), 1e-3f);
      const glm::vec3 view = game->getWorldOrientation() * glm::vec3(0.0f, 0.0f, 1.0f);
      EXPECT_GT(glm::dot(view, glm::normalize(glm::vec3(0, -900, 300))), 0.999f);
    }
    else
    {
      EXPECT_EQ(game->getWorldPosition(), chase->getWorldPosition());
    }
    ChaseCamera::Placement told;
    ChaseCamera::Placement own;
    ASSERT_TRUE(ChaseCamera::getPlacement(*game, told));
    ASSERT_TRUE(ChaseCamera::getPlacement(*chase, own));
    EXPECT_EQ(told.point, own.point);
    EXPECT_EQ(told.controller, follow);
  }

  level->setActiveCamera(nullptr);
  root->removeChild(chase.get());
  root->removeChild(game.get());
  ChaseCamera::update(1.0f / 60.0f);
  LevelManager::getInstance()->setMainLevel(Ptr<Level>());
}
} // namespace
