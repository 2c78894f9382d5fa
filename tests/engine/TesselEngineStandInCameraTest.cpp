// The chase camera as the game drives it: its pitch in degrees (the controller's and every
// caller's unit), the enemy influencer of a lock-on, the look-at displacement and the dynamic
// collision mask; the level's camera shakes on the view of their camera; an active camera named
// by a level found on a character's rig; and a rig's camera placed by its object description.

#include "TesselCoreCameraControllerComponent.h"
#include "TesselCoreCameraShake.h"
#include "TesselCoreChaseCamera.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreLevel.h"
#include "TesselCorePhysics.h"
#include "TesselCoreSceneManager.h"
#include "TesselCoreSpecialGameplayObjectsManager.h"
#include "TesselFoundationJsonUtil.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <string>

using namespace Tessel::Core;
using Tessel::Foundation::Name32;

namespace
{
// Where the camera looks when nothing moves it: the chest of the object, over its right shoulder.
const glm::vec3 kRestTarget(45.0f, 140.0f, 0.0f);

float elevationDegrees(const glm::vec3& p_From, const glm::vec3& p_To)
{
  const glm::vec3 d = p_To - p_From;
  return std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * 57.29578f;
}

struct ChaseWorld
{
  Ptr<Level> level{new Level(Name32("standin_camera_level"))};
  Ptr<GameObject> player{new GameObject(Name32("char_hero"))};
  Ptr<GameObject> camera{new GameObject(Name32("chase"))};
  CameraControllerComponent* controller = new CameraControllerComponent();
  ChaseWorld()
  {
    PhysicsScene::getInstance()->clear();
    level->addObject(player);
    LevelManager::getInstance()->setMainLevel(level);
    camera->addComponent(Ptr<GameObjectComponent>(controller));
  }
  ~ChaseWorld()
  {
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
    PhysicsScene::getInstance()->clear();
    CameraControllerComponent::ms_DynamicCollisionMask = CameraControllerComponent::kDefaultDynamicCollisionMask;
  }
  glm::vec3 place()
  {
    EXPECT_TRUE(ChaseCamera::place(*camera, *player));
    return camera->getWorldPosition();
  }
};

TEST(StandInChaseCamera, ThePitchIsInDegrees)
{
  ChaseWorld world;
  struct Case
  {
    float desired;
    float adjust;
    float maximum;
    float expected;
  } const cases[] = {
      {20.0f, 0.0f, 89.0f, 20.0f},
      {20.0f, 10.0f, 89.0f, 30.0f},  // the pitch assists' adjustPitchBy adds degrees
      {60.0f, 0.0f, 35.0f, 35.0f},   // bounded by the controller's maximum
      {-15.0f, 0.0f, 89.0f, -15.0f}, // below the point looked at
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.desired + c.adjust);
    world.controller->setMaximumPitch(c.maximum);
    world.controller->setDesiredPitch(c.desired);
    world.controller->adjustPitchBy(c.adjust);
    const glm::vec3 position = world.place();
    EXPECT_NEAR(elevationDegrees(kRestTarget, position), c.expected, 0.01f);
    EXPECT_NEAR(glm::distance(kRestTarget, position), 435.0f, 0.01f);
  }
}

// A look past the pitch range's bound keeps the desired pitch at the bound, so that turning
// back moves the view at once.
TEST(ShippedControlsChaseCamera, ALookPastABoundTurnsBackAtOnce)
{
  ChaseWorld world;
  world.controller->setMinimumPitch(-70.0f);
  world.controller->setMaximumPitch(70.0f);
  world.controller->setDesiredPitch(20.0f);
  struct Case
  {
    float adjust;
    float expected;
  } const cases[] = {{4000.0f, 70.0f}, {-10.0f, 60.0f}, {-4000.0f, -70.0f}, {15.0f, -55.0f}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.adjust);
    world.controller->adjustPitchBy(c.adjust);
    EXPECT_FLOAT_EQ(world.controller->getDesiredPitch(), c.expected);
    EXPECT_NEAR(elevationDegrees(kRestTarget, world.place()), c.expected, 0.01f);
  }
}

// What the pick report reads to tell the picture's pitch: the point a placement circled and the
// controller that placed it, kept until a frame of the camera system places the camera no more.
TEST(StandInChaseCamera, APlacementTellsThePointItCirclesUntilAFrameWithout)
{
  ChaseWorld world;
  ChaseCamera::Placement placement;
  EXPECT_FALSE(ChaseCamera::getPlacement(*world.camera, placement)) << "never placed";
  world.controller->setDesiredPitch(28.75f);
  const glm::vec3 position = world.place();
  ASSERT_TRUE(ChaseCamera::getPlacement(*world.camera, placement));
  EXPECT_LT(glm::distance(placement.point, kRestTarget), 1e-3f);
  EXPECT_EQ(placement.controller, world.controller);
  EXPECT_NEAR(elevationDegrees(placement.point, position), 28.75f, 0.01f);
  // The camera is no chase camera under the scene root: the next frame does not place it.
  ChaseCamera::update(1.0f / 60.0f);
  EXPECT_FALSE(ChaseCamera::getPlacement(*world.camera, placement));
}

TEST(StandInChaseCamera, ALockedEnemyAndTheLookAtDisplacementMoveTheView)
{
  ChaseWorld world;
  world.controller->setDesiredPitch(20.0f);
  const glm::vec3 rest = world.place();
  EXPECT_LT(rest.z, 0.0f) << "the camera starts behind the object";

  // Raised by the look-at displacement, the whole view moves up.
  world.controller->setLookAtDisplacement(glm::vec3(0.0f, 50.0f, 0.0f));
  EXPECT_NEAR(world.place().y - rest.y, 50.0f, 1e-3f);
  world.controller->setLookAtDisplacement(glm::vec3(0.0f));

  // An enemy to the object's right: at full weight the camera stands on the far side of the
  // object from it and looks half way towards it.
  Ptr<GameObject> enemy(new GameObject(Name32("standin_enemy")));
  enemy->setWorldPosition(glm::vec3(1000.0f, 0.0f, 0.0f));
  world.level->addObject(enemy);
  world.controller->setEnemyInfluencer(Name32("standin_enemy"));
  world.controller->setEnemyInfluencerWeight(1.0f);
  const glm::vec3 locked = world.place();
  EXPECT_LT(locked.x, -300.0f);
  const glm::vec3 forward = world.camera->getWorldOrientation() * glm::vec3(0.0f, 0.0f, 1.0f);
  EXPECT_GT(forward.x, 0.9f) << "the camera looks towards the enemy";
  // Half the weight turns it half way; without weight it stays where it was.
  world.controller->setEnemyInfluencerWeight(0.5f);
  const glm::vec3 half = world.place();
  EXPECT_LT(half.x, 0.0f);
  EXPECT_GT(half.x, locked.x);
  world.controller->setEnemyInfluencerWeight(0.0f);
  EXPECT_LT(glm::distance(world.place(), rest), 1e-3f);
  // An influencer the level does not have changes nothing.
  world.controller->setEnemyInfluencer(Name32("standin_nobody"));
  world.controller->setEnemyInfluencerWeight(1.0f);
  EXPECT_LT(glm::distance(world.place(), rest), 1e-3f);
}

TEST(StandInChaseCamera, WhatTheCollisionMaskNamesPullsTheCameraIn)
{
  ChaseWorld world;
  world.controller->setDesiredPitch(20.0f);
  const glm::vec3 free = world.place();
  // A wall behind the object, in group 2, 200 units behind the point looked at.
  PhysicsScene::getInstance()->addBox(glm::vec3(-500.0f, -100.0f, -210.0f), glm::vec3(500.0f, 1000.0f, -200.0f), Name32("wall"), 2u);
  EXPECT_LT(glm::distance(world.place(), free), 1e-3f) << "the default mask does not name the wall's group";
  CameraControllerComponent::ms_DynamicCollisionMask = 2u;
  const glm::vec3 pulled = world.place();
  EXPECT_GT(pulled.z, -200.0f) << "the camera stays in front of the wall";
  EXPECT_LT(glm::distance(kRestTarget, pulled), 220.0f);
  EXPECT_NEAR(elevationDegrees(kRestTarget, pulled), 20.0f, 0.01f);
}

TEST(StandInCameraShake, AnEffectShakesItsCameraForItsDurationAndGoes)
{
  CameraShakeEffectManager shakes;
  Ptr<CameraShakeEffect> effect = shakes.createEffect();
  effect->setCameraName(Name32("gameCamera"));
  effect->setDuration(1.0f);
  effect->setStartTime(0.0f);
  effect->setAmplitude(glm::vec3(2.0f));
  effect->setRotationAmplitude(glm::vec3(0.0f, 3.0f, 0.0f));
  effect->setFrequencies(3.0f, 1.9f, 2.5f);
  effect->setIntensity(0.5f);
  WeakPtr<CameraShakeEffect> watched(effect);
  effect = Ptr<CameraShakeEffect>();

  glm::vec3 offset(0.0f);
  glm::vec3 rotation(0.0f);
  float largest = 0.0f;
  float largestTurn = 0.0f;
  bool moved = false;
  glm::vec3 last(0.0f);
  for (int frame = 0; frame < 50; ++frame)
  {
    shakes.update(1.0f / 60.0f);
    ASSERT_TRUE(shakes.getShake(Name32("gameCamera"), offset, rotation));
    largest = std::max(largest, std::max(std::fabs(offset.x), std::max(std::fabs(offset.y), std::fabs(offset.z))));
    largestTurn = std::max(largestTurn, std::fabs(rotation.y));
    moved = moved || glm::distance(offset, last) > 1e-3f;
    last = offset;
    EXPECT_EQ(rotation.x, 0.0f);
  }
  EXPECT_TRUE(moved);
  EXPECT_LE(largest, 1.0f + 1e-4f) << "amplitude times intensity bounds the shake";
  EXPECT_GT(largest, 0.5f);
  EXPECT_GT(largestTurn, 0.5f);
  EXPECT_LE(largestTurn, 1.5f + 1e-4f);
  // Another camera is not shaken.
  EXPECT_FALSE(shakes.getShake(Name32("freeCamera"), offset, rotation));
  EXPECT_EQ(offset, glm::vec3(0.0f));
  // After its second the effect goes, and its holder sees it go.
  for (int frame = 0; frame < 20; ++frame)
    shakes.update(1.0f / 60.0f);
  EXPECT_EQ(shakes.getEffectCount(), 0u);
  EXPECT_EQ(watched.getLive(), nullptr);
  EXPECT_FALSE(shakes.getShake(Name32("gameCamera"), offset, rotation));

  // A running effect (-1) stays until it is removed; intensity 0 keeps the view still.
  Ptr<CameraShakeEffect> running = shakes.createEffect();
  running->setCameraName(Name32("gameCamera"));
  running->setDuration(-1.0f);
  running->setAmplitude(glm::vec3(0.1f));
  running->setFrequencies(3.0f, 1.9f, 2.5f);
  for (int frame = 0; frame < 600; ++frame)
    shakes.update(1.0f / 60.0f);
  ASSERT_TRUE(shakes.getShake(Name32("gameCamera"), offset, rotation));
  EXPECT_EQ(offset, glm::vec3(0.0f));
  EXPECT_EQ(shakes.getEffectCount(), 1u);
}

TEST(StandInActiveCamera, ANamedCameraIsFoundOnARigAndUnderTheSceneRoot)
{
  Ptr<Level> level(new Level(Name32("standin_editor_level")));
  Ptr<GameObject> character(new GameObject(Name32("char_hero_inventory")));
  Ptr<GameObject> rig(new GameObject(Name32(0xE67610DCu)));
  Ptr<GameObject> editorCamera(new GameObject(Name32(0x415AC25Au)));
  rig->addChild(editorCamera);
  character->addChild(rig);
  level->addObject(character);
  level->setActiveCameraName(Name32(0x415AC25Au));
  EXPECT_EQ(level->getActiveCamera(), editorCamera.get());

  Ptr<GameObject> rootCamera(new GameObject(Name32("standin_root_camera")));
  SceneManager::getInstance()->getRootNode()->addChild(rootCamera, false);
  level->setActiveCameraName(Name32("standin_root_camera"));
  EXPECT_EQ(level->getActiveCamera(), rootCamera.get());
  SceneManager::getInstance()->getRootNode()->removeChild(rootCamera.get());

  level->setActiveCameraName(Name32("standin_no_camera"));
  EXPECT_EQ(level->getActiveCamera(), nullptr);
}
} // namespace

namespace
{
// Where a described child stands and looks, in its parent's frame: the place and facing the
// description gives, taken again when the object is made anew from it (a new game), and what a
// malformed or pointless entry leaves as it was.
TEST(StandInDescribedPlacement, AChildStandsAndLooksWhereItsDescriptionSaysInItsParentsFrame)
{
  const struct
  {
    const char* child;
    // In the parent's frame; the place it was moved to when the description places nothing.
    glm::vec3 position;
    glm::vec3 looking;
  } cases[] = {
    {R"({"name": "cam", "position": [0, 10, 50], "lookAt": [0, 10, 0]})", {0.0f, 10.0f, 50.0f}, {0.0f, 0.0f, -1.0f}},
    {R"({"name": "cam", "position": [30, 0, 0]})", {30.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},
    {R"({"name": "cam", "position": [1, 2]})", {0.0f, 500.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},
    {R"({"name": "cam", "position": [5, 0, 0], "lookAt": [5, 0, 0]})", {5.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},
  };
  // The parent stands away from the origin, turned a quarter about the up axis: +z becomes +x.
  const glm::vec3 origin(100.0f, 0.0f, -20.0f);
  const glm::quat turn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f));
  for (const auto& entry : cases)
  {
    SCOPED_TRACE(entry.child);
    rapidjson::Document document;
    document.Parse((std::string(R"({"objects": [{"name": "rig", "components": ["Node"], "children": [)") + entry.child + "]}]}").c_str());
    ASSERT_TRUE(SpecialGameplayObjectsManager::load(document));
    const SpecialObjectDesc* desc = SpecialGameplayObjectsManager::getObjectDesc(Name32("rig"));
    ASSERT_NE(desc, nullptr);
    Ptr<GameObject> rig = SpecialGameplayObjectsManager::createObject(*desc);
    GameObject* camera = rig->getChildByName(Name32("cam"));
    ASSERT_NE(camera, nullptr);
    // Moved and turned with its parent, then made anew: it stands at its described place again.
    rig->setWorldPosition(origin);
    rig->setWorldOrientation(turn);
    rig->updateFromParent();
    camera->setWorldPosition(origin + turn * glm::vec3(0.0f, 500.0f, 0.0f));
    SpecialGameplayObjectsManager::initFromDescription(*rig, *desc);
    const glm::vec3 expected = origin + turn * entry.position;
    EXPECT_NEAR(glm::length(camera->getWorldPosition() - expected), 0.0f, 1e-3f);
    const glm::vec3 looking = camera->getWorldOrientation() * glm::vec3(0.0f, 0.0f, 1.0f);
    EXPECT_NEAR(glm::length(looking - turn * entry.looking), 0.0f, 1e-3f)
        << looking.x << " " << looking.y << " " << looking.z;
    SpecialGameplayObjectsManager::clear();
  }
}

// The shipped menu character carries its editor camera on its rig in front of it, looking back
// at its head, wherever the character stands and however it is turned.
TEST(StandInDescribedPlacement, TheMenuCharactersEditorCameraLooksAtItsHead)
{
  rapidjson::Document objects;
  ASSERT_TRUE(Tessel::Foundation::JsonUtil::loadFromFile("bin/SpecialGameObjectDescsManager.bin", objects));
  ASSERT_TRUE(SpecialGameplayObjectsManager::load(objects));
  const SpecialObjectDesc* desc = SpecialGameplayObjectsManager::getObjectDesc(Name32("char_hero_inventory"));
  ASSERT_NE(desc, nullptr);
  Ptr<GameObject> character = SpecialGameplayObjectsManager::createObject(*desc);
  SpecialGameplayObjectsManager::clear();
  GameObject* rig = character->getChildByName(Name32(0xE67610DCu));
  ASSERT_NE(rig, nullptr);
  GameObject* camera = rig->getChildByName(Name32(0x415AC25Au));
  ASSERT_NE(camera, nullptr);
  character->setWorldPosition(glm::vec3(-300.0f, 40.0f, 900.0f));
  character->setWorldOrientation(glm::angleAxis(glm::radians(140.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
  character->updateFromParent();
  const glm::vec3 head = character->getWorldPosition() + character->getWorldOrientation() * glm::vec3(0.0f, 164.0f, 0.0f);
  const glm::vec3 toHead = glm::normalize(head - camera->getWorldPosition());
  const glm::vec3 looking = camera->getWorldOrientation() * glm::vec3(0.0f, 0.0f, 1.0f);
  EXPECT_GT(glm::dot(toHead, looking), 0.98f);
  const float distance = glm::length(head - camera->getWorldPosition());
  EXPECT_GT(distance, 50.0f);
  EXPECT_LT(distance, 150.0f);
}

// The game hangs its cameras on the scene root and then looks them up in the main level by name.
TEST(StandInLevelLookup, AnObjectOnTheSceneRootIsFoundByNameAfterTheLevelsOwn)
{
  Ptr<Level> level(new Level(Name32("standin_lookup_level")));
  Ptr<GameObject> rootCamera(new GameObject(Name32("standin_lookup_camera")));
  Ptr<GameObject> rootShared(new GameObject(Name32("standin_lookup_shared")));
  Ptr<GameObject> levelShared(new GameObject(Name32("standin_lookup_shared")));
  SceneNode* root = SceneManager::getInstance()->getRootNode();
  root->addChild(rootCamera, false);
  root->addChild(rootShared, false);
  level->addObject(levelShared);

  EXPECT_EQ(level->getByName(Name32("standin_lookup_camera")), rootCamera.get());
  EXPECT_EQ(level->getByName(Name32("standin_lookup_shared")), levelShared.get());
  EXPECT_EQ(level->getByName(Name32("standin_lookup_nothing")), nullptr);

  root->removeChild(rootCamera.get());
  root->removeChild(rootShared.get());
  EXPECT_EQ(level->getByName(Name32("standin_lookup_camera")), nullptr);
}
} // namespace
