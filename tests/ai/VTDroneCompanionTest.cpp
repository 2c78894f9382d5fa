// The player's companion drone: descriptions and properties, the case (docking, return
// flight, settling, recall), the override item, module orders with ammunition, line-of-fire
// refusals and feedback de-duplication, and the hover placement beside the player.

#include "VTDroneCompanionWorld.h"

#include "TesselCoreCharacterBodyDesc.h"
#include "TesselCoreLevelCollision.h"
#include "TesselCoreModelComponent.h"
#include "TesselCorePhysicsSimulationComponent.h"
#include "TesselCorePhysicsSkeleton.h"
#include "TesselCorePropertyArray.h"
#include "TesselCoreSerializer.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTMathUtil.h"

#include <cstring>

namespace VTDroneTest
{
namespace
{
using Vantrel::DroneAIBehaviorPlayerDataDesc;

class DroneCompanion : public CompanionWorld
{
};

template <typename Desc>
std::vector<uint8_t> serialized(Desc& p_Desc)
{
  MemoryWriteSerializer writer;
  p_Desc.serialize(writer);
  return writer.getData();
}

// A new description holds 10, 100, blank, blank; the four fields follow the drone
// behaviour's in the order float, float, Name32, Name32.
TEST_F(DroneCompanion, BehaviorDescriptionDefaultsAndFieldOrder)
{
  DroneAIBehaviorPlayerDesc desc;
  EXPECT_FLOAT_EQ(desc.TimeOut, 10.0f);
  EXPECT_FLOAT_EQ(desc.ReturnSpeed, 100.0f);
  EXPECT_FALSE(desc.DeploySequenceName.valid());
  EXPECT_FALSE(desc.DockSequenceName.valid());

  Vantrel::DroneAIBehaviorDesc base;
  const size_t baseSize = serialized(base).size();
  desc.TimeOut = 4.0f;
  desc.ReturnSpeed = 250.0f;
  desc.DeploySequenceName = Name32(0x11111111u);
  desc.DockSequenceName = Name32(0x22222222u);
  const std::vector<uint8_t> bytes = serialized(desc);
  ASSERT_EQ(bytes.size(), baseSize + 16u);
  float timeOut = 0.0f;
  uint32_t dock = 0u;
  std::memcpy(&timeOut, &bytes[baseSize], 4u);
  std::memcpy(&dock, &bytes[baseSize + 12u], 4u);
  EXPECT_FLOAT_EQ(timeOut, 4.0f);
  EXPECT_EQ(dock, 0x22222222u);

  DroneAIBehaviorPlayer behavior(&desc);
  DroneAIBehaviorPlayerDesc saved;
  ASSERT_TRUE(behavior.saveToDescription(saved));
  const std::vector<uint8_t> again = serialized(saved);
  ASSERT_EQ(again.size(), bytes.size());
  EXPECT_TRUE(std::equal(bytes.begin() + static_cast<std::ptrdiff_t>(baseSize), bytes.end(),
                         again.begin() + static_cast<std::ptrdiff_t>(baseSize)));
}

// Descriptions of another type are refused both ways and change nothing.
TEST_F(DroneCompanion, DescriptionsOfAnotherTypeAreRefused)
{
  DroneAIBehaviorPlayerDesc desc;
  desc.TimeOut = 3.0f;
  DroneAIBehaviorPlayer behavior(&desc);
  Vantrel::DroneAIBehaviorDesc other;
  other.setToDefault();
  EXPECT_FALSE(behavior.initFromDescription(other));
  EXPECT_FALSE(behavior.saveToDescription(other));
  EXPECT_FLOAT_EQ(behavior.getTimeOut(), 3.0f);

  DroneAIBehaviorPlayerData data;
  Vantrel::BaseDroneAIBehaviorDataDesc otherData;
  otherData.HoverHeight = 7.0f;
  EXPECT_FALSE(data.initFromDescription(otherData));
  EXPECT_FALSE(data.saveToDescription(otherData));
  EXPECT_FLOAT_EQ(data.getHoverHeight(), 300.0f);

  // Another class's description never sets the behaviour's values.
  DroneAIBehaviorPlayer fromOther(&other);
  EXPECT_FLOAT_EQ(fromOther.getTimeOut(), 10.0f);
  EXPECT_FLOAT_EQ(fromOther.getReturnSpeed(), 100.0f);
}

// The data description carries its fields in the order vec3, bool, float, float, Name32; the
// data copies the first four both ways, the override item only through its property.
TEST_F(DroneCompanion, DataDescriptionRoundTrip)
{
  DroneAIBehaviorPlayerDataDesc desc;
  EXPECT_FLOAT_EQ(desc.AuxValue, 0.0f);
  Vantrel::BaseDroneAIBehaviorDataDesc base;
  const size_t baseSize = serialized(base).size();
  desc.AuxOffset = glm::vec3(1.0f, 2.0f, 3.0f);
  desc.AuxFlag = true;
  desc.AuxValue = 7.0f;
  desc.ReturnSpeedScale = 5.0f;
  desc.OverrideDroneItemName = Name32(0x33333333u);
  const std::vector<uint8_t> bytes = serialized(desc);
  ASSERT_EQ(bytes.size(), baseSize + 12u + 1u + 8u + 4u);
  EXPECT_EQ(bytes[baseSize + 12u], 1u);
  float value = 0.0f;
  std::memcpy(&value, &bytes[baseSize + 13u], 4u);
  EXPECT_FLOAT_EQ(value, 7.0f);

  DroneAIBehaviorPlayerData data;
  ASSERT_TRUE(data.initFromDescription(desc));
  EXPECT_EQ(data.m_AuxOffset, desc.AuxOffset);
  EXPECT_TRUE(data.m_AuxFlag);
  EXPECT_FLOAT_EQ(data.m_AuxValue, 7.0f);
  EXPECT_FLOAT_EQ(data.m_ReturnSpeedScale, 5.0f);
  EXPECT_FALSE(data.m_OverrideDroneItemName.valid());
  DroneAIBehaviorPlayerDataDesc saved;
  ASSERT_TRUE(data.saveToDescription(saved));
  EXPECT_EQ(saved.AuxOffset, desc.AuxOffset);
  EXPECT_FLOAT_EQ(saved.ReturnSpeedScale, 5.0f);
  EXPECT_FALSE(saved.OverrideDroneItemName.valid());
}

// The properties follow the inherited lists in order and are found by name.
TEST_F(DroneCompanion, PropertiesByName)
{
  DroneAIBehaviorPlayerDesc desc;
  DroneAIBehaviorPlayer behavior(&desc);
  PropertyList behaviorList;
  behavior.addPropertiesToList(behaviorList);
  ASSERT_GE(behaviorList.size(), 4u);
  const uint32_t behaviorNames[] = {0xCC7ADA01u, 0x71A91098u, 0xAE51E6B7u, 0x3DE39CA1u};
  for (size_t i = 0u; i < 4u; ++i)
    EXPECT_EQ(behaviorList[behaviorList.size() - 4u + i].property->getName().getHash(), behaviorNames[i]) << i;

  DroneAIBehaviorPlayerData data;
  PropertyList dataList;
  data.addPropertiesToList(dataList);
  const uint32_t dataNames[] = {0x7B2A9102u, 0x2AEF3D7Fu, 0x8A9D5886u, 0x76349DF3u, 0x959EDA32u};
  ASSERT_GE(dataList.size(), 5u);
  for (size_t i = 0u; i < 5u; ++i)
    EXPECT_EQ(dataList[dataList.size() - 5u + i].property->getName().getHash(), dataNames[i]) << i;
  EXPECT_FLOAT_EQ(data.m_AuxValue, 250.0f);
  EXPECT_FLOAT_EQ(data.m_ReturnSpeedScale, 3.0f);
}

// The first frame finds the case on the player's bone, shows it and docks the drone at the
// case's place.
TEST_F(DroneCompanion, RestsDockedInTheCase)
{
  addBurstModule();
  Drone& drone = spawnCompanion();
  step();
  EXPECT_EQ(data(drone).m_CaseNode.getLive(), m_Case->findComponent<NodeComponent>());
  EXPECT_TRUE(m_Case->isActive());
  EXPECT_TRUE(drone.get()->findComponent<NodeComponent>()->isAttachedToBone());
  m_Player->setWorldPosition(glm::vec3(500.0f, 0.0f, 0.0f));
  // The bone carries the docked drone; the idle frame puts it back on the case.
  m_Companion->handleStateIdle(&drone.ai(), &data(drone), 0.05f);
  EXPECT_EQ(drone.state(), DroneState::Idle);
  const glm::vec3 expected = glm::vec3(500.0f, 0.0f, 0.0f) + kCaseLocal;
  EXPECT_NEAR(glm::length(drone.position() - expected), 0.0f, 1e-3f);
}

// Attack is refused; a deployed drone asked to go Idle from firing flies back instead.
TEST_F(DroneCompanion, StateRequestsOfTheCase)
{
  addBurstModule();
  Drone& drone = spawnCompanion();
  step();
  EXPECT_FALSE(m_Companion->changeState(&data(drone), static_cast<uint8_t>(DroneState::Attack), &drone.ai()));
  EXPECT_EQ(drone.state(), DroneState::Idle);
  struct Case
  {
    bool deployed;
    uint8_t expected;
  };
  for (const Case c : {Case{true, PlayerDroneState::kReturnFlight}, Case{false, 0u}})
  {
    setState(drone, PlayerDroneState::kFollowing);
    setState(drone, PlayerDroneState::kFiring);
    data(drone).m_Deployed = c.deployed;
    setState(drone, static_cast<uint8_t>(DroneState::Idle));
    EXPECT_EQ(data(drone).m_CurrentState, c.expected) << "deployed " << c.deployed;
  }
}

// With TimeOut 0 the return flight ends on its first frame and pops the drone into the case;
// settling without a dock sequence ends at once with EventDroneDocked.
TEST_F(DroneCompanion, ReturnFlightTimeOutPopsIntoTheCase)
{
  m_CompanionDesc.TimeOut = 0.0f;
  addBurstModule();
  Drone& drone = spawnCompanion();
  step();
  drone.get()->findComponent<NodeComponent>()->detachFromBone(true);
  drone.get()->setWorldPosition(glm::vec3(900.0f, 300.0f, 900.0f));
  data(drone).m_Deployed = true;
  setState(drone, PlayerDroneState::kReturnFlight);
  {
    Tessel::Foundation::ScopedCriticalSection lock(data(drone).m_PathLock);
    data(drone).m_MasterPath.m_Points = {drone.position(), glm::vec3(0.0f, 200.0f, 0.0f)};
  }
  m_Companion->handleStateCustom(1, &drone.ai(), &data(drone), 0.05f);
  EXPECT_EQ(data(drone).m_CurrentState, PlayerDroneState::kSettling);
  EXPECT_NEAR(drone.get()->getScale().x, 0.01f, 1e-6f);
  EXPECT_TRUE(drone.get()->isPropertyAnimated(Name32("Scale")));
  EXPECT_FALSE(data(drone).m_Deployed);
  m_Companion->handleStateCustom(0, &drone.ai(), &data(drone), 0.05f);
  EXPECT_EQ(drone.state(), DroneState::Idle);
  step();
  EXPECT_EQ(events(PlayerDroneEvents::EventDroneDocked), 1);
}

// The settling blend is 8 * dt without a clamp: a long frame overshoots the anchor.
TEST_F(DroneCompanion, SettlingBlendOvershootsOnLongFrames)
{
  m_CompanionDesc.DockSequenceName = Name32("dock");
  TimedActionSequenceManager::getInstance()->addSequence(Name32("dock"), Name32::Blank, {}, 5.0f);
  addBurstModule();
  Drone& drone = spawnCompanion();
  step();
  NodeComponent* node = drone.get()->findComponent<NodeComponent>();
  node->setLocalTransform(kCaseLocal, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  data(drone).m_Deployed = true;
  setState(drone, PlayerDroneState::kSettling);
  const glm::vec3 anchor = kCaseLocal + glm::vec3(0.0f, 70.0f, 0.0f);
  m_Companion->handleStateCustom(0, &drone.ai(), &data(drone), 0.25f);
  // Blend 2: the drone ends as far beyond the anchor as it started before it.
  EXPECT_NEAR(node->getLocalPosition().y, anchor.y + 70.0f, 1e-3f);
  EXPECT_EQ(data(drone).m_CurrentState, PlayerDroneState::kSettling);
}

// The player's death or the recall sequence calls the drone back; it settles once both are
// over.
TEST_F(DroneCompanion, RecallWaitsForThePlayer)
{
  addBurstModule();
  Drone& drone = spawnCompanion();
  step();
  setState(drone, PlayerDroneState::kFollowing);
  m_Player->findComponent<ActorControllerComponent>()->setActorState(27u, Name32::Blank, Name32::Blank);
  step();
  EXPECT_EQ(data(drone).m_CurrentState, PlayerDroneState::kRecall);
  step();
  EXPECT_EQ(data(drone).m_CurrentState, PlayerDroneState::kRecall);
  m_Player->findComponent<ActorControllerComponent>()->setActorState(0u, Name32::Blank, Name32::Blank);
  step();
  EXPECT_NE(data(drone).m_CurrentState, PlayerDroneState::kRecall);
}

// Setting the override to the current module clears it and still announces the change;
// "none" leaves the drone without a module at its next docked frame, with sub-model flags 3,
// and so does an unknown module.
TEST_F(DroneCompanion, OverrideItemAtTheNextDockedFrame)
{
  addBurstModule();
  Drone& drone = spawnCompanion();
  drone.get()->addComponent(Ptr<GameObjectComponent>(new ModelComponent()));
  step();
  step();
  const int before = events(Name32(0xACFC9D0Au));
  data(drone).setOverrideDroneItemName(Name32("item_drone_gun"));
  EXPECT_FALSE(data(drone).hasOverrideItem());
  step();
  EXPECT_EQ(events(Name32(0xACFC9D0Au)), before + 1);

  for (const char* item : {"none", "item_unknown"})
  {
    data(drone).setDroneItem(Name32("item_drone_gun"));
    data(drone).setOverrideDroneItemName(Name32(item));
    EXPECT_EQ(data(drone).getEffectiveDroneItemName(), Name32(item) == Name32("none") ? Name32::Blank : Name32(item));
    step();
    EXPECT_FALSE(data(drone).getDroneItemName().valid()) << item;
    EXPECT_FALSE(data(drone).hasOverrideItem()) << item;
    EXPECT_EQ(drone.get()->findComponent<ModelComponent>()->getSubModelVisibilityFlags(), 3u) << item;
  }
  EXPECT_EQ(countLog("item_unknown"), 1u);
}

// hasAmmo: cost 0 means the module's cost; no cost asks for the consumable module itself.
TEST_F(DroneCompanion, AmmunitionRules)
{
  struct Case
  {
    uint32_t moduleCost;
    uint32_t flags;
    int32_t cost;
    uint32_t ammo;
    uint32_t ownItems;
    bool expected;
  };
  const Case cases[] = {
      {0u, 16u, 0, 5u, 0u, false}, {0u, 16u, 0, 0u, 1u, true}, {0u, 0u, 0, 0u, 0u, true},
      {0u, 16u, -3, 5u, 0u, false}, {0u, 0u, -3, 0u, 0u, true}, {2u, 0u, 0, 1u, 0u, false},
      {2u, 0u, 0, 2u, 0u, true},    {1u, 0u, 0, 0u, 0u, false}, {1u, 0u, 3, 2u, 0u, false},
  };
  int index = 0;
  for (const Case& c : cases)
  {
    ItemTypeManager::getInstance()->clear();
    m_Player->findComponent<InventoryComponent>()->removeAll(false);
    SkillManager::getInstance()->clear();
    addBurstModule("item_drone_gun", c.flags, c.moduleCost);
    if (c.ammo > 0u)
      giveAmmo(c.ammo);
    if (c.ownItems > 0u)
      m_Player->findComponent<InventoryComponent>()->addItem(Name32("item_drone_gun"), c.ownItems);
    Drone& drone = m_Drones.empty() ? spawnCompanion() : m_Drones.back();
    data(drone).setDroneItem(Name32::Blank);
    data(drone).setDroneItem(Name32("item_drone_gun"));
    EXPECT_EQ(data(drone).hasAmmo(c.cost), c.expected) << "case " << index;
    ++index;
  }
}

// A use order deploys the drone and a repeat-fire module waits in 15 for the trigger; each
// trigger fires the first skill, later frames the repeat skill, a cancel the finish skill
// once; repeat shots use ammunition.
TEST_F(DroneCompanion, UseOrderTriggerAndBurst)
{
  addBurstModule();
  giveAmmo(10u);
  Drone& drone = spawnCompanion();
  step();
  fire(drone, PlayerDroneEvents::EventDroneUseModule);
  EXPECT_TRUE(data(drone).m_Deployed);
  EXPECT_FALSE(drone.get()->findComponent<NodeComponent>()->isAttachedToBone());
  EXPECT_FALSE(drone.stats().getConsumingMana());
  step();
  EXPECT_EQ(data(drone).m_CurrentState, PlayerDroneState::kFiring);
  EXPECT_GT(data(drone).getFireWindowRemaining(), 0.0f);

  fire(drone, PlayerDroneEvents::EventDroneTrigger);
  EXPECT_EQ(data(drone).m_ShotCount, 1u);
  EXPECT_TRUE(data(drone).m_Firing);
  step();
  EXPECT_EQ(activations(drone, "gun_first"), 1u);
  EXPECT_EQ(drone.state(), DroneState::CustomSkill);
  drone.actor().finishCurrentSkillInstance();
  step();
  EXPECT_EQ(data(drone).m_CurrentState, PlayerDroneState::kFiring);
  step();
  EXPECT_EQ(activations(drone, "gun_repeat"), 1u);
  drone.actor().finishCurrentSkillInstance();
  step();
  step();
  EXPECT_EQ(events(PlayerDroneEvents::EventDroneAmmoUsed), 1);

  fire(drone, PlayerDroneEvents::EventDroneCancel);
  EXPECT_FALSE(data(drone).m_Firing);
  drone.actor().finishCurrentSkillInstance();
  step();
  step();
  EXPECT_EQ(activations(drone, "gun_finish"), 1u);
  drone.actor().finishCurrentSkillInstance();
  run(60u);
  EXPECT_EQ(activations(drone, "gun_finish"), 1u);
  EXPECT_NE(data(drone).m_CurrentState, PlayerDroneState::kFiring);
}

// Two triggers within one window count two shots and fire the first skill again.
TEST_F(DroneCompanion, SecondTriggerFiresTheFirstSkillAgain)
{
  Drone& drone = spawnOrderedToFire(10u);
  for (int i = 0; i < 2; ++i)
  {
    fire(drone, PlayerDroneEvents::EventDroneTrigger);
    step();
    drone.actor().finishCurrentSkillInstance();
    step();
    fire(drone, PlayerDroneEvents::EventDroneCancel);
  }
  EXPECT_EQ(data(drone).m_ShotCount, 2u);
  EXPECT_EQ(activations(drone, "gun_first"), 2u);
}

// The line of fire is clear when the ray reaches the target's own body first: a wall (a box, or
// a mesh of the main level) or another character in the way blocks it, a character beside the
// ray does not. The characters' bodies (capsules, or the bodies of their physics bones) come
// from their descriptions, and the main level puts them where the characters stand.
TEST_F(DroneCompanion, AiStepsLineOfFireEndsOnTheTarget)
{
  struct Case
  {
    const char* name;
    glm::vec3 bystanderAt;
    int wall;
    const char* body;
    bool clear;
  };
  constexpr int kBoxWall = 1;
  constexpr int kLevelWall = 2;
  const char* const capsule = R"({"capsule": {"radius": 40, "height": 180}})";
  const char* const bones =
      R"({"physicsSkeleton": {"name": "skel_walker", "bones": [{"name": "chest", "radius": 40, "offset": [0, 40, 0]}]}})";
  const Case cases[] = {
      {"nothing in the way", glm::vec3(300.0f, 60.0f, 800.0f), 0, capsule, true},
      {"a character in the way", glm::vec3(0.0f, 60.0f, 800.0f), 0, capsule, false},
      {"a wall in the way", glm::vec3(300.0f, 60.0f, 800.0f), kBoxWall, capsule, false},
      {"a wall of the level in the way", glm::vec3(300.0f, 60.0f, 800.0f), kLevelWall, capsule, false},
      {"the target's own physics bone", glm::vec3(300.0f, 60.0f, 800.0f), 0, bones, true},
      {"a physics bone of another in the way", glm::vec3(0.0f, 60.0f, 800.0f), 0, bones, false},
  };
  for (const Case& c : cases)
  {
    TearDown();
    SetUp();
    PhysicsSkeletonManager::getInstance()->clear();
    addBurstModule("item_drone_gun", 256u, 1u);
    giveAmmo(5u);
    Ptr<GameObject> enemy = makeCharacter("enemy", glm::vec3(0.0f, 60.0f, 1500.0f), 2u);
    Ptr<GameObject> bystander = makeCharacter("bystander", c.bystanderAt, 2u);
    rapidjson::Document entry;
    entry.Parse(c.body);
    Tessel::Core::CharacterBodyDesc body;
    ASSERT_TRUE(body.read(entry)) << c.name;
    for (GameObject* character : {enemy.get(), bystander.get()})
    {
      character->addComponent(Ptr<GameObjectComponent>(new PhysicsSimulationComponent()));
      body.apply(*character);
    }
    if (c.wall == kBoxWall)
      addBox(glm::vec3(-2000.0f, 0.0f, 800.0f), glm::vec3(2000.0f, 2000.0f, 900.0f));
    if (c.wall == kLevelWall)
    {
      Tessel::Core::LevelGeometry::MeshEntry mesh;
      mesh.mesh = "renderer_procedural_cube";
      mesh.position = glm::vec3(0.0f, 1000.0f, 850.0f);
      mesh.scale = glm::vec3(4000.0f, 2000.0f, 100.0f);
      std::vector<glm::vec3> corners;
      ASSERT_TRUE(Tessel::Core::LevelCollision::buildTriangles(mesh, corners));
      PhysicsScene::getInstance()->addLevelMesh(std::move(corners), Name32("stone"),
                                                Tessel::Core::LevelCollision::kLevelGeometryGroup,
                                                LevelManager::getInstance()->getMainLevel());
    }
    LevelManager::getInstance()->getMainLevel()->syncPhysicsCharacters();
    EXPECT_EQ(PhysicsScene::getInstance()->getCharacterCount() + PhysicsScene::getInstance()->getBoneBodyCount(), 2u)
        << c.name;
    m_Player->findComponent<ActorControllerComponent>()->m_LookAtTarget = enemy.get();
    Drone& drone = spawnCompanion();
    step();
    fire(drone, PlayerDroneEvents::EventDroneUseModule);
    step();
    step();
    fire(drone, PlayerDroneEvents::EventDroneTrigger);
    step();
    ASSERT_EQ(data(drone).getRequestTargetObject(), enemy.get()) << c.name;
    EXPECT_EQ(data(drone).hasLineOfFire(), c.clear) << c.name;
    EXPECT_EQ(events(PlayerDroneEvents::EventDroneNoLineOfFire), c.clear ? 0 : 1) << c.name;
  }
  PhysicsSkeletonManager::getInstance()->clear();
}

// A deploy that ends without a trigger goes straight back without the finish skill.
TEST_F(DroneCompanion, NoFinishSkillWithoutAShot)
{
  addBurstModule();
  giveAmmo(10u);
  Drone& drone = spawnCompanion();
  step();
  fire(drone, PlayerDroneEvents::EventDroneUseModule);
  run(60u);
  EXPECT_EQ(activations(drone, "gun_finish"), 0u);
  EXPECT_NE(data(drone).m_CurrentState, PlayerDroneState::kFiring);
}

// Refusals: no ammunition, a target that cannot perceive the drone, a wall in the line of
// fire. The last two restart the fire window; each refusal is queued once within 0.2 s.
TEST_F(DroneCompanion, TriggerRefusalsAndFeedbackDeduplication)
{
  struct Case
  {
    const char* name;
    uint32_t ammo;
    bool perceptive;
    bool wall;
    Name32 event;
  };
  const Case cases[] = {
      {"no ammunition", 0u, true, false, PlayerDroneEvents::EventDroneOutOfAmmo},
      {"not engageable", 5u, false, false, PlayerDroneEvents::EventDroneTargetNotEngageable},
      {"no line of fire", 5u, true, true, PlayerDroneEvents::EventDroneNoLineOfFire},
  };
  for (const Case& c : cases)
  {
    TearDown();
    SetUp();
    addBurstModule("item_drone_gun", 256u, 1u);
    if (c.ammo > 0u)
      giveAmmo(c.ammo);
    Ptr<GameObject> enemy = makeCharacter("enemy", glm::vec3(0.0f, 100.0f, 1500.0f), 2u);
    auto* perception = new PerceptionComponent();
    perception->setPerceptionFlags(c.perceptive ? 0x5u : 0x1u);
    enemy->addComponent(Ptr<GameObjectComponent>(perception));
    m_Player->findComponent<ActorControllerComponent>()->m_LookAtTarget = enemy.get();
    if (c.wall)
      addBox(glm::vec3(-2000.0f, 0.0f, 800.0f), glm::vec3(2000.0f, 2000.0f, 900.0f));
    Drone& drone = spawnCompanion();
    step();
    fire(drone, PlayerDroneEvents::EventDroneUseModule);
    step();
    step();
    // Without ammunition the window closes at once and the drone flies back; the trigger
    // still counts within the window.
    ASSERT_GT(data(drone).getFireWindowRemaining(), 0.0f) << c.name;
    fire(drone, PlayerDroneEvents::EventDroneTrigger);
    fire(drone, PlayerDroneEvents::EventDroneTrigger);
    EXPECT_FALSE(data(drone).m_Firing) << c.name;
    EXPECT_EQ(data(drone).m_ShotCount, 0u) << c.name;
    if (c.ammo > 0u)
    {
      EXPECT_FLOAT_EQ(data(drone).timeInState, 0.0f) << c.name;
    }
    EXPECT_EQ(data(drone).getQueuedEventCount(), 1u) << c.name;
    data(drone).m_FeedbackTimer = 0.25f;
    fire(drone, PlayerDroneEvents::EventDroneTrigger);
    step();
    EXPECT_EQ(events(c.event), 2) << c.name;
  }
}

// A different feedback event goes out at once; the same one waits out 0.2 s.
TEST_F(DroneCompanion, FeedbackEventsWithinTwoTenths)
{
  addBurstModule();
  Drone& drone = spawnCompanion();
  DroneAIBehaviorPlayerData& d = data(drone);
  d.queueFeedbackEvent(PlayerDroneEvents::EventDroneOutOfAmmo);
  d.m_FeedbackTimer = 0.2f;
  d.queueFeedbackEvent(PlayerDroneEvents::EventDroneOutOfAmmo);
  d.queueFeedbackEvent(PlayerDroneEvents::EventDroneNoLineOfFire);
  d.m_FeedbackTimer = 0.21f;
  d.queueFeedbackEvent(PlayerDroneEvents::EventDroneNoLineOfFire);
  d.m_FeedbackTimer = 0.21f;
  d.queueFeedbackEvent(PlayerDroneEvents::EventDroneNoLineOfFire);
  step();
  EXPECT_EQ(events(PlayerDroneEvents::EventDroneOutOfAmmo), 1);
  EXPECT_EQ(events(PlayerDroneEvents::EventDroneNoLineOfFire), 3);
}

// While the drone waits for the trigger the ring fades in, stays on screen and shows the
// time left; once the window is gone it fades out.
TEST_F(DroneCompanion, ChargeRingFollowsTheFireWindow)
{
  using Tessel::UI3D::ClockworkComponent;
  using Tessel::UI3D::Shape;
  Tessel::UI3D::ShapeManager shapes;
  Shape* ring = shapes.createShape(Name32(0xFE67B753u));
  auto* dial = new Shape(Name32("dial"));
  ring->addChild(dial);
  dial->addComponent(ClockworkComponent::getComponentTypeName());
  Shape* parent = shapes.createShape(Name32("ring_frame"));
  auto* shadow = new Shape(Name32(0x41A65139u));
  parent->addChild(shadow);
  shadow->addComponent(ClockworkComponent::getComponentTypeName());
  ring->setAlphaValue(0.0f);

  Drone& drone = spawnOrderedToFire(5u);
  ASSERT_EQ(data(drone).m_CurrentState, PlayerDroneState::kFiring);
  // The ring appears once time has passed in the window.
  step();
  EXPECT_EQ(data(drone).m_ChargeRingShown, 0u);
  step();
  EXPECT_EQ(data(drone).m_ChargeRingShown, 1u);
  EXPECT_TRUE(ring->isPropertyAnimated(Name32("AlphaValue")));
  EXPECT_TRUE(parent->isPropertyAnimated(Name32("AlphaValue")));
  // Half a turn less the time spent: 2 pi / 2 s * (2 s - elapsed).
  const float remaining = data(drone).getFireWindowRemaining();
  EXPECT_NEAR(dial->getComponentByName<ClockworkComponent>()->getFillFraction(), remaining / 2.0f, 0.03f);
  EXPECT_LE(std::fabs(ring->getPosition().scaleX), 0.48f);

  fire(drone, PlayerDroneEvents::EventDroneTrigger);
  ring->setAlphaValue(1.0f);
  step();
  EXPECT_EQ(data(drone).m_ChargeRingShown, 0u);
  data(drone).hideChargeRing();
  EXPECT_FLOAT_EQ(ring->getAlphaValue(), 0.0f);
}

class DroneCompanionHover : public CompanionWorld
{
protected:
  Drone& deployed()
  {
    addBurstModule();
    Drone& drone = spawnCompanion();
    step();
    data(drone).m_Deployed = true;
    drone.get()->findComponent<NodeComponent>()->detachFromBone(true);
    data(drone).m_CustomSkillRequest.offset = glm::vec3(5.0f, 200.0f, 0.0f);
    m_Enemy = makeCharacter("enemy", glm::vec3(0.0f, 0.0f, 2000.0f), 2u);
    m_Player->findComponent<ActorControllerComponent>()->m_LookAtTarget = m_Enemy.get();
    data(drone).m_DesiredMove = glm::vec3(0.0f);
    return drone;
  }
  Ptr<GameObject> m_Enemy;
};

// An offset x of 5 puts home 5 units toward the player's -X side; the drone heads there.
TEST_F(DroneCompanionHover, HomeMirrorsTheOffset)
{
  Drone& drone = deployed();
  m_Companion->hoverBesideMaster(&drone.ai(), &data(drone), 0.05f);
  EXPECT_NEAR(glm::length(data(drone).m_LastHoverPosition - glm::vec3(-5.0f, 200.0f, 0.0f)), 0.0f, 1e-3f);
}

// Both sides of home blocked: the drone keeps a clear last point even far from home, else
// it searches beside itself and moves 50 beyond the candidate that has a clear shot.
TEST_F(DroneCompanionHover, BlockedHomeKeepsTheLastPointOrSearches)
{
  Drone& drone = deployed();
  // A wall in front of home only.
  addBox(glm::vec3(-100.0f, 0.0f, 400.0f), glm::vec3(100.0f, 1000.0f, 450.0f));
  const glm::vec3 last(600.0f, 200.0f, 0.0f);
  data(drone).m_LastHoverPosition = last;
  m_Companion->hoverBesideMaster(&drone.ai(), &data(drone), 0.05f);
  EXPECT_NEAR(glm::length(data(drone).m_LastHoverPosition - last), 0.0f, 1e-3f);

  data(drone).m_LastHoverPosition = glm::vec3(0.0f, 200.0f, 0.0f);
  drone.get()->setWorldPosition(glm::vec3(0.0f, 200.0f, 0.0f));
  m_Companion->measureProbes(&data(drone));
  m_Companion->hoverBesideMaster(&drone.ai(), &data(drone), 0.05f);
  const glm::vec3 goal = data(drone).m_LastHoverPosition;
  EXPECT_NEAR(std::fabs(goal.x), 250.0f, 1e-2f) << goal.x;
  EXPECT_NEAR(goal.z, 0.0f, 1e-2f);
}

// A target without a skeleton is aimed at its position; one whose skeleton lacks the aimed
// bone at its position raised by the hover height.
TEST_F(DroneCompanionHover, AimPoints)
{
  Drone& drone = deployed();
  glm::vec3 point;
  EXPECT_EQ(m_Companion->getAimPoint(point, &data(drone), m_Enemy.get()), m_Enemy->getWorldPosition());
  auto* skeleton = new SkeletalAnimationComponent();
  skeleton->setBoneLocalPosition(Name32("spine"), glm::vec3(0.0f, 90.0f, 0.0f));
  skeleton->setDefaultBoneName(Name32("spine"));
  m_Enemy->addComponent(Ptr<GameObjectComponent>(skeleton));
  data(drone).m_HoverHeight = 120.0f;
  drone.actor().setCurrentAimedBone(Name32("head"));
  m_Companion->getAimPoint(point, &data(drone), m_Enemy.get());
  EXPECT_NEAR(point.y, 120.0f, 1e-4f);
  drone.actor().setCurrentAimedBone(Name32::Blank);
  m_Companion->getAimPoint(point, &data(drone), m_Enemy.get());
  EXPECT_NEAR(point.y, 90.0f, 1e-4f);
}

// With dt of 0.2 s the pitch correction reaches its target in one frame; the post entry is
// created once and carries the correction.
TEST_F(DroneCompanionHover, PitchCorrectionReachesItsTarget)
{
  Drone& drone = deployed();
  const glm::vec3 point = drone.position() + glm::vec3(0.0f, 1000.0f, 1000.0f);
  m_Companion->aimAt(&data(drone), point, true, false, 0.2f);
  const glm::quat once = data(drone).m_PitchCorrection;
  m_Companion->aimAt(&data(drone), point, true, false, 0.2f);
  EXPECT_NEAR(std::fabs(glm::dot(once, data(drone).m_PitchCorrection)), 1.0f, 1e-5f);
  const glm::vec3 angles = Vantrel::quaternionToEulerAngles(once);
  EXPECT_NEAR(std::fabs(angles.x), 0.7853982f, 1e-3f);
  auto* skeleton = drone.get()->findComponent<SkeletalAnimationComponent>();
  ASSERT_EQ(skeleton->getPostEntryCount(), 1u);
  EXPECT_EQ(skeleton->findPostEntry(Name32("pitch_correction"))->getBoneName(), Name32("RigSled"));
}

// The sled bone has an orientation of its own (pitched 0.3 down in the drone's frame): the
// correction is measured from it, and once the skeleton applies its post entries the sled
// points at the aim point. The next frame takes the old correction off first, so it stays.
TEST_F(DroneCompanionHover, AiStepsSledBonePitchesTowardTheAimPoint)
{
  Drone& drone = deployed();
  auto* skeleton = drone.get()->findComponent<SkeletalAnimationComponent>();
  const uint16_t sled = skeleton->getSkeleton().addBone(Name32("RigSled"), glm::vec3(0.0f),
                                                        glm::angleAxis(0.3f, glm::vec3(1.0f, 0.0f, 0.0f)));
  drone.get()->setWorldOrientation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  const glm::vec3 point = drone.position() + glm::vec3(0.0f, 1000.0f, 1000.0f);
  for (int frame = 0; frame < 2; ++frame)
  {
    SCOPED_TRACE(frame);
    m_Companion->aimAt(&data(drone), point, true, false, 0.2f);
    skeleton->update(0.2f);
    glm::quat sledOrientation(1.0f, 0.0f, 0.0f, 0.0f);
    ASSERT_TRUE(skeleton->getSkeleton().getBoneWorldOrientation(sled, sledOrientation));
    const glm::vec3 forward = sledOrientation * glm::vec3(0.0f, 0.0f, 1.0f);
    EXPECT_NEAR(glm::dot(forward, glm::normalize(point - drone.position())), 1.0f, 1e-4f);
    // The correction turns the sled up from its own pitch, not by the 45 degrees the node needs.
    EXPECT_NEAR(std::fabs(Vantrel::quaternionToEulerAngles(data(drone).m_PitchCorrection).x), 0.7853982f + 0.3f, 1e-3f);
  }
}
} // namespace
} // namespace VTDroneTest
