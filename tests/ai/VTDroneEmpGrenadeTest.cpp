// The EMP grenade module: the grenade sticks to the nearest suitable object it hits, powers
// the drone up (state 16) and detonates by time or by the trigger, with or without
// ammunition; module shots draw their particle trail.

#include "VTDroneCompanionWorld.h"

#include "TesselCoreGameActions.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreQuest.h"
#include "TesselCoreRangedCombatComponent.h"
#include "TesselCoreSkeletalAnimationComponent.h"

namespace VTDroneTest
{
namespace
{
using Projectile = RangedCombatComponent::Projectile;

class DroneEmpGrenade : public CompanionWorld
{
protected:
  void SetUp() override
  {
    CompanionWorld::SetUp();
    ItemDataDroneModuleDesc module;
    module.DroneSkillName = Name32("emp_throw");
    module.DroneSkillRequiredAmmo = 1u;
    module.TrailEffectName = Name32("trail_fx");
    module.TrailSpeed = 1000.0f;
    addModule("item_drone_emp_grenade", module);
    addSkill("emp_throw");
    addSkill("drone_player_attack_emp_grenade_damage_low");
    addSkill("drone_player_attack_emp_grenade_damage_high");
    TimedActionSequenceManager::getInstance()->addSequence(Name32("GLBL_as_emp_grenade_power_state_change"),
                                                           Name32::Blank, {}, 2.0f);
    ParticleTrailAction::getInstance().clear();
  }

  Drone& spawnGrenadeDrone()
  {
    Drone& drone = spawnCompanion("item_drone_emp_grenade");
    drone.get()->addComponent(Ptr<GameObjectComponent>(new RangedCombatComponent()));
    // The listener is set when the behaviour starts on the drone.
    drone.ai().stopBehavior();
    drone.ai().startBehavior(m_Companion.get());
    Vantrel::DroneAIBehaviorPlayerDataDesc desc;
    desc.MasterName = m_Player->getName();
    desc.DroneItem = Name32("item_drone_emp_grenade");
    data(drone).initFromDescription(desc);
    for (const Name32 event : {PlayerDroneEvents::EventDroneAmmoUsed, PlayerDroneEvents::EventDroneOutOfAmmo})
      data(drone).connect(event, EventHandler::bind<&EventCounter::onEvent>(&m_Events[event.getHash()]));
    step();
    return drone;
  }

  Projectile* launch(Drone& p_Drone, const glm::vec3& p_Position)
  {
    Projectile projectile;
    projectile.gameObject = Ptr<GameObject>(new GameObject(Name32("grenade")));
    projectile.gameObject->addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
    projectile.gameObject->addComponent(Ptr<GameObjectComponent>(new RigidBodyComponent()));
    projectile.gameObject->setWorldPosition(p_Position);
    projectile.rigidBody = projectile.gameObject->getComponent<RigidBodyComponent>();
    projectile.startTime = 1.0f;
    projectile.armed = 1u;
    return p_Drone.get()->findComponent<RangedCombatComponent>()->launchProjectile(projectile);
  }

  // A wall panel (no actor) or an actor that the grenade may stick to.
  Ptr<GameObject> makeAnchor(const char* p_Name, const glm::vec3& p_Position, bool p_Actor)
  {
    Ptr<GameObject> anchor = p_Actor ? makeCharacter(p_Name, p_Position, 2u) : Ptr<GameObject>(new GameObject(Name32(p_Name)));
    if (!p_Actor)
    {
      anchor->addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
      anchor->setWorldPosition(p_Position);
      LevelManager::getInstance()->getMainLevel()->addObject(anchor);
    }
    anchor->addComponent(Ptr<GameObjectComponent>(new GenericDataComponent()));
    return anchor;
  }

  bool hit(Drone& p_Drone, Projectile* p_Projectile, GameObject* p_Object)
  {
    return p_Drone.get()->findComponent<RangedCombatComponent>()->onProjectileHit(p_Projectile, p_Object);
  }
};

// A candidate exactly at the reach does not qualify; the grenade still powers the drone and
// stays with the component.
TEST_F(DroneEmpGrenade, ReachIsStrict)
{
  Drone& drone = spawnGrenadeDrone();
  struct Case
  {
    float distance;
    bool attached;
  };
  for (const Case c : {Case{150.0f, false}, Case{149.0f, true}})
  {
    Ptr<GameObject> panel = makeAnchor("panel", glm::vec3(c.distance, 100.0f, 0.0f), false);
    Projectile* grenade = launch(drone, glm::vec3(0.0f, 100.0f, 0.0f));
    setState(drone, PlayerDroneState::kFollowing);
    EXPECT_EQ(hit(drone, grenade, panel.get()), !c.attached) << c.distance;
    EXPECT_EQ(data(drone).m_CurrentState, PlayerDroneState::kGrenadePowered);
    EXPECT_EQ(data(drone).m_Grenade, grenade);
    EXPECT_FLOAT_EQ(grenade->endTime, 3.0f);
    EXPECT_EQ(grenade->gameObject->getParent() == panel.get(), c.attached) << c.distance;
  }
}

// When both the hit object and the skill's target qualify, the grenade ends on the second;
// a bone attachment facing straight up uses the identity orientation.
TEST_F(DroneEmpGrenade, SecondCandidateWinsAndUpFacesIdentity)
{
  Drone& drone = spawnGrenadeDrone();
  Ptr<GameObject> panel = makeAnchor("panel", glm::vec3(50.0f, 100.0f, 0.0f), false);
  Ptr<GameObject> robot = makeAnchor("robot", glm::vec3(-50.0f, 100.0f, 0.0f), false);
  auto* skeleton = new SkeletalAnimationComponent();
  skeleton->setBoneLocalPosition(Name32("chest"), glm::vec3(0.0f, 50.0f, 0.0f));
  robot->addComponent(Ptr<GameObjectComponent>(skeleton));
  robot->findComponent<GenericDataComponent>()->addVariable(
      Name32(0x3886BC1Du), Tessel::Foundation::NonRTTIAny(Name32("chest"), Name32("Name32")));
  robot->findComponent<GenericDataComponent>()->addVariable(
      Name32(0xE3D003A2u), Tessel::Foundation::NonRTTIAny(glm::vec3(0.0f, 1.0f, 0.0f), Name32("Vector3")));
  Skill* thrower = m_Skills.front();
  SkillInstance instance(thrower, drone.get());
  instance.setTarget(robot.get());
  Projectile* grenade = launch(drone, glm::vec3(0.0f, 100.0f, 0.0f));
  grenade->skillInstance = &instance;
  EXPECT_FALSE(hit(drone, grenade, panel.get()));
  NodeComponent* node = grenade->gameObject->findComponent<NodeComponent>();
  EXPECT_EQ(node->getAttachBoneNode(), robot->findComponent<NodeComponent>());
  EXPECT_NEAR(std::fabs(node->getLocalOrientation().w), 1.0f, 1e-6f);
  EXPECT_EQ(data(drone).m_GrenadeAnchor.getLive(), robot->findComponent<NodeComponent>());
  EXPECT_EQ(grenade->rigidBody.getLive()->getSyncDirection(), 1u);
}

// A bone attachment holds the grenade at the named bone (not the skeleton's first one) with
// the anchor's offset turned by the bone's orientation.
TEST_F(DroneEmpGrenade, AiStepsGrenadeSitsAtTheNamedBone)
{
  Drone& drone = spawnGrenadeDrone();
  Ptr<GameObject> robot = makeAnchor("robot", glm::vec3(-50.0f, 100.0f, 0.0f), false);
  robot->setWorldOrientation(glm::angleAxis(1.5707964f, glm::vec3(0.0f, 1.0f, 0.0f)));
  auto* skeleton = new SkeletalAnimationComponent();
  robot->addComponent(Ptr<GameObjectComponent>(skeleton));
  skeleton->setBoneLocalPosition(Name32("pelvis"), glm::vec3(0.0f, 20.0f, 0.0f));
  skeleton->setBoneLocalPosition(Name32("chest"), glm::vec3(0.0f, 50.0f, 10.0f));
  const uint16_t chest = skeleton->getSkeleton().getBoneIndex(Name32("chest"));
  const glm::quat chestTurn = glm::angleAxis(0.5f, glm::vec3(1.0f, 0.0f, 0.0f));
  skeleton->getSkeleton().setBoneOrientation(chest, chestTurn);
  auto* anchorData = robot->findComponent<GenericDataComponent>();
  anchorData->addVariable(Name32(0x3886BC1Du), Tessel::Foundation::NonRTTIAny(Name32("chest"), Name32("Name32")));
  const glm::vec3 offset(0.0f, 0.0f, 15.0f);
  anchorData->addVariable(Name32(0x35D35F4Eu), Tessel::Foundation::NonRTTIAny(offset, Name32("Vector3")));
  Projectile* grenade = launch(drone, glm::vec3(0.0f, 100.0f, 0.0f));
  EXPECT_FALSE(hit(drone, grenade, robot.get()));
  NodeComponent* node = grenade->gameObject->findComponent<NodeComponent>();
  EXPECT_EQ(node->getAttachBoneIndex(), chest);
  glm::vec3 bonePosition(0.0f);
  glm::quat boneOrientation(1.0f, 0.0f, 0.0f, 0.0f);
  ASSERT_TRUE(skeleton->getSkeleton().getBoneWorldPosition(chest, bonePosition));
  ASSERT_TRUE(skeleton->getSkeleton().getBoneWorldOrientation(chest, boneOrientation));
  const glm::vec3 expected = bonePosition + boneOrientation * offset;
  EXPECT_NEAR(glm::length(grenade->gameObject->getWorldPosition() - expected), 0.0f, 1e-3f);
  // The robot's node alone would put it at (-35, 100, 0).
  EXPECT_GT(glm::length(grenade->gameObject->getWorldPosition() - glm::vec3(-35.0f, 100.0f, 0.0f)), 40.0f);
}

// Detonation by time: on a wall no ammunition is needed and none is used; on an actor it
// needs ammunition and skips the blast without it. Either way the drone flies back.
TEST_F(DroneEmpGrenade, DetonatesWhenThePowerStateEnds)
{
  struct Case
  {
    bool actor;
    uint32_t ammo;
    uint32_t blasts;
    int ammoUsed;
  };
  const Case cases[] = {{false, 0u, 1u, 0}, {true, 0u, 0u, 0}, {true, 3u, 1u, 1}};
  for (const Case& c : cases)
  {
    TearDown();
    SetUp();
    if (c.ammo > 0u)
      giveAmmo(c.ammo);
    Drone& drone = spawnGrenadeDrone();
    Ptr<GameObject> anchor = makeAnchor("anchor", glm::vec3(50.0f, 100.0f, 0.0f), c.actor);
    Projectile* grenade = launch(drone, glm::vec3(0.0f, 100.0f, 0.0f));
    hit(drone, grenade, anchor.get());
    run(39u);
    EXPECT_EQ(data(drone).m_CurrentState, PlayerDroneState::kGrenadePowered);
    run(3u);
    EXPECT_EQ(activations(drone, "drone_player_attack_emp_grenade_damage_low"), c.blasts) << c.actor << c.ammo;
    EXPECT_EQ(events(PlayerDroneEvents::EventDroneAmmoUsed), c.ammoUsed) << c.actor << c.ammo;
    EXPECT_EQ(data(drone).m_Grenade, nullptr);
    EXPECT_FLOAT_EQ(grenade->elapsedTime, grenade->endTime - 0.25f);
    EXPECT_NE(data(drone).m_CurrentState, PlayerDroneState::kGrenadePowered);
  }
}

// The trigger detonates at once: strong when the world says so; on a wall without
// ammunition use; on an actor without ammunition it re-arms and reports it.
TEST_F(DroneEmpGrenade, TriggerDetonates)
{
  struct Case
  {
    bool actor;
    uint32_t ammo;
    bool strong;
    const char* skill;
    int ammoUsed;
    int outOfAmmo;
  };
  const Case cases[] = {
      {false, 0u, false, "drone_player_attack_emp_grenade_damage_low", 0, 0},
      {true, 2u, true, "drone_player_attack_emp_grenade_damage_high", 1, 0},
      {true, 0u, false, nullptr, 0, 1},
  };
  for (const Case& c : cases)
  {
    TearDown();
    SetUp();
    QuestManager::getInstance()->clear();
    if (c.strong)
      QuestManager::getInstance()->add(Name32("GLBL"))->addChecklistItem(Name32("MVEmpGrenadePowerState"), true);
    if (c.ammo > 0u)
      giveAmmo(c.ammo);
    Drone& drone = spawnGrenadeDrone();
    Ptr<GameObject> anchor = makeAnchor("anchor", glm::vec3(50.0f, 100.0f, 0.0f), c.actor);
    Projectile* grenade = launch(drone, glm::vec3(0.0f, 100.0f, 0.0f));
    hit(drone, grenade, anchor.get());
    fire(drone, PlayerDroneEvents::EventDroneTrigger);
    if (c.skill != nullptr)
    {
      EXPECT_EQ(activations(drone, c.skill), 1u) << c.skill;
    }
    EXPECT_EQ(grenade->armed, c.skill == nullptr ? 1u : 0u);
    EXPECT_EQ(data(drone).m_CurrentState, PlayerDroneState::kReturnFlight);
    step();
    EXPECT_EQ(events(PlayerDroneEvents::EventDroneAmmoUsed), c.ammoUsed);
    EXPECT_EQ(events(PlayerDroneEvents::EventDroneOutOfAmmo), c.outOfAmmo);
    QuestManager::getInstance()->clear();
  }
}

// Shots (message type 7) draw the module's trail from the message toward its source; other
// messages add no trail, and a module without a trail speed gives its trail the fixed time.
TEST_F(DroneEmpGrenade, ModuleShotsDrawTheirTrail)
{
  Drone& drone = spawnGrenadeDrone();
  GameMessage message;
  message.setMessageType(7u);
  message.m_WorldPosition = glm::vec3(0.0f, 100.0f, 0.0f);
  message.m_SourcePosition = glm::vec3(0.0f, 100.0f, 500.0f);
  message.m_BoneName = Name32("muzzle");
  EXPECT_FALSE(data(drone).onSkillInstanceMessage(nullptr, &message));
  ASSERT_EQ(ParticleTrailAction::getInstance().getRuns().size(), 1u);
  const ParticleTrailActionData& trail = ParticleTrailAction::getInstance().getRuns()[0].data;
  EXPECT_NEAR(trail.length, 500.0f, 1e-3f);
  EXPECT_NEAR(trail.direction.z, 1.0f, 1e-6f);
  EXPECT_NEAR(trail.duration, 0.5f + 0.33f, 1e-5f);
  EXPECT_EQ(trail.flags, 512u);
  EXPECT_EQ(trail.boneName, Name32("muzzle"));
  EXPECT_EQ(ParticleTrailAction::getInstance().getRuns()[0].object, drone.get());

  message.setMessageType(3u);
  data(drone).onSkillInstanceMessage(nullptr, &message);
  EXPECT_EQ(ParticleTrailAction::getInstance().getRuns().size(), 1u);

  // A trail without a speed lingers for its fixed time instead of dividing by zero.
  ItemDataDroneModuleDesc still;
  still.DroneSkillName = Name32("emp_throw");
  still.TrailEffectName = Name32("trail_fx");
  still.TrailSpeed = 0.0f;
  addModule("item_drone_still_trail", still);
  data(drone).setDroneItem(Name32("item_drone_still_trail"));
  message.setMessageType(7u);
  data(drone).onSkillInstanceMessage(nullptr, &message);
  ASSERT_EQ(ParticleTrailAction::getInstance().getRuns().size(), 2u);
  EXPECT_FLOAT_EQ(ParticleTrailAction::getInstance().getRuns()[1].data.duration, 0.33f);
}
} // namespace
} // namespace VTDroneTest
