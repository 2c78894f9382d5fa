// The permanent spawn points and the default speaker that the post-window start-up makes.

#include "TesselCoreSceneManager.h"
#include "TesselCoreSpawnPointComponent.h"
#include "TesselCoreTalkComponent.h"
#include "VTTestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using VantrelTest::TestWorld;

// Covers the state straight after start-up, before anything has spawned. The points are reached
// through the module's getters, so the world has to stay alive for the whole test.
TEST(VTAppScene, SpawnPointsStartEmptyWithTheirLimitsAndDescriptions)
{
  TestWorld world;
  const Vantrel::VantrelAppModule& module = *world.module;
  struct Case
  {
    GameObject* object;
    const char* name;
    uint32_t maxSpawnCount;
    Name32 description;
    // The default is built from the member above it, so name must stay declared before objectName.
    // A row that stops after the description uses its label as the object's name, as
    // spawnpoint_boss_skills does; a row such as "loot" gives the name separately and its label
    // serves only the trace.
    Name32 objectName = Name32(name);
    // Rows that leave this out expect a blank sequence name, so a point that gained a sequence by
    // accident would fail.
    Name32 sequence = Name32::Blank;
  };
  const Case cases[] = {
    {module.getLootSpawnPoint(), "loot", 32u, Name32("obj_loot"), Name32(0x2e6c6312u), Name32(0x072c0a07u)},
    {module.getEnemySkillsSpawnPoint(), "enemy skills", 32u, Name32::Blank, Name32(0xdf315383u)},
    {module.getHeroSkillsSpawnPoint(), "hero skills", 32u, Name32::Blank, Name32(0x7e4d7b9du)},
    {module.getBossSkillsSpawnPoint(), "spawnpoint_boss_skills", 32u, Name32::Blank},
    {module.getOnlineCorpseSpawnPoint(), "spawnpoint_online_corpse", 1u, Name32("obj_online_corpse")},
    {module.getOnlineBannersSpawnPoint(), "spawnpoint_online_banners", 2u, Name32("obj_online_banner")},
    {module.getOnlineMessagesSpawnPoint(), "spawnpoint_online_messages", 100u, Name32(0x92c85b32u)},
  };
  for (const Case& expected : cases)
  {
    SCOPED_TRACE(expected.name);
    // Asserted because every check after it goes through the pointer; a missing point ends the
    // test here instead of crashing it.
    ASSERT_NE(expected.object, nullptr);
    EXPECT_EQ(expected.object->getName(), expected.objectName);
    EXPECT_FALSE(expected.object->isOwnedByManager());
    EXPECT_EQ(expected.object->getLayer(), Name32(0xec072f6cu));
    EXPECT_NE(expected.object->findComponent<NodeComponent>(), nullptr);
    const SpawnPointComponent* spawnPoint = expected.object->findComponent<SpawnPointComponent>();
    ASSERT_NE(spawnPoint, nullptr);
    EXPECT_EQ(spawnPoint->getMaxSpawnCount(), expected.maxSpawnCount);
    // The limit says how many objects the point may have, the total how many it has made; a fresh
    // point has its limit set and a total of zero.
    EXPECT_EQ(spawnPoint->getTotalSpawnCount(), 0u);
    EXPECT_EQ(spawnPoint->getSpawnedObjectDescriptionName(), expected.description);
    EXPECT_EQ(spawnPoint->getSpawnedObjectSequenceName(), expected.sequence);
  }
}

// The speaker needs both a talk component and a data component, the latter holding the language as
// a variable.
TEST(VTAppScene, TheDefaultSpeakerTalksAndCarriesTheLanguageAsText)
{
  TestWorld world;
  GameObject* speaker = world.module->getDefaultSpeaker();
  ASSERT_NE(speaker, nullptr);
  EXPECT_EQ(speaker->getName(), Name32("default_speaker"));
  EXPECT_TRUE(speaker->isTicking());
  EXPECT_FALSE(speaker->isOwnedByManager());
  EXPECT_NE(speaker->findComponent<TalkComponent>(), nullptr);
  const GenericDataComponent* data = speaker->findComponent<GenericDataComponent>();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->getDataContainerSize(2u), 1u);
  // Only the type of the variable is compared, not its text, so the test does not depend on the
  // language the world starts in.
  EXPECT_EQ(data->getVariable(Name32("Language")).getTypeName(), Name32("String"));
}
} // namespace

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::String;
using VantrelTest::TestWorld;

// Reads a property as text for comparison. The type is checked before the value is taken, so a
// property that is absent or holds something other than a String yields "<unset>" and shows up as
// a plain mismatch in the failure message.
String propertyTextOf(const GameObject& p_Object, const char* p_Property)
{
  const Tessel::Foundation::NonRTTIAny value = p_Object.getAny(Name32(p_Property));
  return value.getTypeName() == Name32("String") ? value.getValue<String>() : String("<unset>");
}

// The table is in the order of the scene root's children, and position i in one is compared with
// position i in the other. Creating the cameras in another order, or hanging another node under
// the root, breaks this test.
TEST(VTAppCameras, FiveCamerasHangUnderTheSceneRootWithTheirClocksAndComponents)
{
  TestWorld world;
  const Vantrel::VantrelAppModule& module = *world.module;
  struct Case
  {
    GameObject* camera;
    Name32 name;
    Name32 clock;
    bool influenceController;
    bool chaseController;
  };
  const Case cases[] = {
    {module.getFreeCamera(), Name32("freeCamera"), Name32("DefaultClock"), false, false},
    {module.getAuxiliaryCamera(0u), Name32(0x2a7406a6u), Name32(0x5d44b1ecu), false, false},
    {module.getGameCamera(), Name32("gameCamera"), Name32("DefaultClock"), true, false},
    {module.getAuxiliaryCamera(1u), Name32(0x0f95d6bau), Name32("DefaultClock"), false, false},
    {module.getThirdPersonCamera(), Name32("thirdPersonCamera"), Name32("DefaultClock"), false, true},
  };
  const std::vector<Ptr<GameObject>>& root = SceneManager::getInstance()->getRootNode()->getChildren();
  // Has to be an assertion, since the loop indexes the children by the table's size.
  ASSERT_EQ(root.size(), std::size(cases));
  for (size_t i = 0u; i < std::size(cases); ++i)
  {
    const Case& expected = cases[i];
    SCOPED_TRACE(expected.name.getString().c_str());
    ASSERT_NE(expected.camera, nullptr);
    EXPECT_EQ(root[i].get(), expected.camera);
    EXPECT_EQ(expected.camera->getName(), expected.name);
    EXPECT_EQ(expected.camera->getClockName(), expected.clock);
    EXPECT_FALSE(expected.camera->isOwnedByManager());
    EXPECT_NE(expected.camera->findComponent<NodeComponent>(), nullptr);
    EXPECT_NE(expected.camera->findComponent<CameraComponent>(), nullptr);
    // Comparing presence with the flag works both ways: the game camera must have the influence
    // controller, and the other four must not.
    EXPECT_EQ(expected.camera->findComponent<InfluenceNodeControllerComponent>() != nullptr, expected.influenceController);
    EXPECT_EQ(expected.camera->findComponent<CameraControllerComponent>() != nullptr, expected.chaseController);
  }
  EXPECT_EQ(module.getFreeCamera()->getWorldPosition(), glm::vec3(0.0f));
}

// The two cameras are tied together by name: the game camera controls itself, takes
// thirdPersonCamera as its default camera, and both refer to char_hero. Renaming one of these
// objects means changing the matching property too.
TEST(VTAppCameras, TheGameCameraFollowsTheHeroThroughTheThirdPersonCamera)
{
  TestWorld world;
  const Vantrel::VantrelAppModule& module = *world.module;
  const GameObject& game = *module.getGameCamera();
  EXPECT_EQ(module.getGameCameraComponent().getLive(), game.findComponent<CameraComponent>());
  InfluenceNodeControllerComponent* influence = module.getInfluenceNodeCameraController().getLive();
  ASSERT_EQ(influence, game.findComponent<InfluenceNodeControllerComponent>());
  // 0x3ff has the lowest ten bits set.
  EXPECT_EQ(influence->getInfluenceNodeMask(), 0x3ffu);
  // Masked to the one bit under test, so other flags on the node may change freely. The line of
  // sight flags below are compared whole.
  EXPECT_EQ(game.getCodeNodeFlags() & 0x800u, 0x800u);
  EXPECT_EQ(game.getLineOfSightCheckFlags(), 1u);
  // Only the bit of value 2 leaves the engine's default mask.
  EXPECT_EQ(game.getLineOfSightCheckCollisionGroupMask(), GameObject().getLineOfSightCheckCollisionGroupMask() & ~0x2u);
  // Values are compared as text, character by character: "20000.0" and "20000" would differ
  // although the number is the same.
  const std::pair<const char*, const char*> gameProperties[] = {
    {"ControlledCameraName", "gameCamera"}, {"ControlledMainLightName", "mainLight"}, {"DefaultMainLightName", "light1"},
    {"ReferenceObjectName", "char_hero"},   {"ShadowLightRange", "20000.0"},          {"NearClipDistance", "10.0"},
    {"FarClipDistance", "200000.0"},        {"ShadowRenderingDistance", "5000.0"},     {"DefaultCameraName", "thirdPersonCamera"},
  };
  for (const auto& [property, text] : gameProperties)
    EXPECT_EQ(propertyTextOf(game, property), text) << property;

  const GameObject& chase = *module.getThirdPersonCamera();
  EXPECT_EQ(chase.findComponent<CameraControllerComponent>()->getCameraControllerConfigFlags() & 0x40u, 0x40u);
  EXPECT_EQ(chase.getCodeNodeFlags() & 0x800u, 0x800u);
  const std::pair<const char*, const char*> chaseProperties[] = {
    {"SensitivityRotation", "x:4 y:4"}, {"DesiredDistance", "435"}, {"ReferenceObjectName", "char_hero"},
    {"CameraControllerType", "Chase"},  {"MinimumDistance", "20"},  {"MaximumDistance", "2000"},
    {"WorldCollisionEnabled", "true"},  {"MinimumPitch", "-55.0"},
  };
  for (const auto& [property, text] : chaseProperties)
    EXPECT_EQ(propertyTextOf(chase, property), text) << property;
  // This property is known by its hash alone, so it cannot join the table, whose keys are plain
  // strings.
  EXPECT_EQ(chase.getAny(Name32(0xda192475u)).getValue<String>(), "0.99");
}

// Two different settings are tried, each in a fresh world, so a camera with a fixed field of view
// could match one of them at most.
TEST(VTAppCameras, TheThirdPersonFieldOfViewComesFromTheCameraSetting)
{
  for (const char* degrees : {"50", "60"})
  {
    // Through the setting's property, so that the player's settings file is left alone.
    TestWorld world([&](Application& p_Application) {
      p_Application.getApplicationModule()->setPropertyValue(Name32("GameCameraFOV"), degrees);
    });
    // The setting is in degrees and the camera reports radians: 50 becomes about 0.873 and 60
    // about 1.047.
    const float expected = std::stof(degrees) * 0.0174532924f;
    EXPECT_FLOAT_EQ(world.module->getThirdPersonCamera()->findComponent<CameraComponent>()->getFOVy(), expected) << degrees;
  }
}

TEST(VTAppCameras, TeardownTakesTheCamerasOffTheSceneRoot)
{
  {
    TestWorld world;
    // Shows that the root had children while the world lived; without it the final check would
    // also pass if no camera had ever been attached.
    EXPECT_FALSE(SceneManager::getInstance()->getRootNode()->getChildren().empty());
  }
  // The scene manager is still reachable after the world's end, so cameras left on its root would
  // be carried into the next test and upset the exact child count checked above.
  EXPECT_TRUE(SceneManager::getInstance()->getRootNode()->getChildren().empty());
}
} // namespace
