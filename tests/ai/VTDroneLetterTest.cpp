// The drone base against its own steps: the destructible shell held at init and broken at
// death, the movement loop sound, the choice of a skill among the entries and the placement of
// a custom skill beside the master.

#include "VTDroneTestWorld.h"

#include "VTSkillBasedAIBehavior.h"

#include "TesselCoreApexDestructibleComponent.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreSoundComponent.h"
#include "TesselCoreSoundSystem.h"

#include <map>

namespace VTDroneTest
{
namespace DroneLetter
{
const Name32 kShellName(0x24553372u);
const Name32 kLoopSound(0x53FD93A3u);

class EnemyLetterDrone : public DroneWorld
{
protected:
  void TearDown() override
  {
    DroneWorld::TearDown();
    for (Tessel::Core::Skill* skill : m_Skills)
      delete skill;
    m_Skills.clear();
  }
  Tessel::Core::Skill* addSkill(const std::string& p_Name)
  {
    auto* skill = new Tessel::Core::Skill(Name32(p_Name.c_str()));
    m_Skills.push_back(skill);
    SkillManager::getInstance()->addSkill(skill);
    return skill;
  }
  void addEntry(const std::string& p_Skill, float p_Weight)
  {
    auto& entry = *static_cast<Vantrel::AIBehaviorSkillEntry*>(behavior().SkillEntry.addElement());
    entry.setSkillName(Name32(p_Skill.c_str()));
    entry.SkillProbability = p_Weight;
  }
  // A drone whose shell hangs on it as the named child, placed 20 above its origin, with a
  // model box 40 wide in its own space.
  Drone& spawnShelledDrone(ApexDestructibleComponent*& p_Shell)
  {
    Drone& drone = spawnDrone("drone", glm::vec3(100.0f, 300.0f, 0.0f));
    Ptr<GameObject> shell(new GameObject(kShellName));
    shell->addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
    shell->findComponent<NodeComponent>()->setLocalBoundingBox(glm::vec3(-20.0f, 0.0f, -20.0f),
                                                                glm::vec3(20.0f, 40.0f, 20.0f));
    p_Shell = new ApexDestructibleComponent();
    shell->addComponent(Ptr<GameObjectComponent>(p_Shell));
    shell->setWorldPosition(glm::vec3(100.0f, 320.0f, 0.0f));
    drone.get()->addChild(shell);
    // The shell is part of the drone before its behaviour starts.
    drone.ai().stopBehavior();
    drone.ai().startBehavior(&behavior());
    return drone;
  }

  std::vector<Tessel::Core::Skill*> m_Skills;
};

// At init the shell is held together, loaded and kept; at death it turns dynamic and takes
// radius damage at the middle of its box in the world, which breaks it.
TEST_F(EnemyLetterDrone, ShellIsHeldAtInitAndBreaksAtDeath)
{
  ApexDestructibleComponent* shell = nullptr;
  Drone& drone = spawnShelledDrone(shell);
  EXPECT_EQ(shell->getApexDestructibleCollisionGroup(), 31u);
  EXPECT_EQ(shell->getApexDestructibleFlags(), 2u);
  EXPECT_EQ(shell->getApexDestructibleCollisionMask(), 0u);
  EXPECT_TRUE(shell->getApexDestructibleActive());
  EXPECT_TRUE(shell->getApexDestructibleDisableStreaming());
  EXPECT_TRUE(shell->getApexDestructibleDisableDespawning());
  EXPECT_FALSE(shell->getApexDestructibleDynamic());
  step();
  EXPECT_TRUE(shell->getAppliedRadiusDamage().empty());

  drone.stats().setKillable(true);
  drone.stats().setHealth(0.0f);
  drone.actor().setActorState(27u, true, Name32::Blank, nullptr, Name32::Blank);
  step();
  ASSERT_EQ(drone.state(), DroneState::Dead);
  EXPECT_TRUE(shell->getApexDestructibleDynamic());
  EXPECT_EQ(shell->getApexDestructibleFlags(), 1u);
  ASSERT_EQ(shell->getAppliedRadiusDamage().size(), 1u);
  const ApexDestructibleComponent::RadiusDamage& damage = shell->getAppliedRadiusDamage()[0];
  EXPECT_EQ(damage.damage, 10.0f);
  EXPECT_EQ(damage.momentum, 0.05f);
  EXPECT_EQ(damage.radius, 50.0f);
  EXPECT_FALSE(damage.falloff);
  const glm::vec3 centre = drone.get()->getChildByName(kShellName)->getWorldPosition() + glm::vec3(0.0f, 20.0f, 0.0f);
  EXPECT_NEAR(glm::length(damage.position - centre), 0.0f, 1e-3f);
  EXPECT_TRUE(shell->isBroken());
}

// With MovementLoopSound the loop starts with the movement, its gain follows the speed (a
// fifth at rest, all at full follow speed) and death stops it. Without the flag nothing plays.
TEST_F(EnemyLetterDrone, MovementLoopSoundFollowsTheSpeed)
{
  Ptr<GameObject> master = makeCharacter("master", glm::vec3(0.0f, 0.0f, 0.0f), 2u);
  Drone& drone = spawnDrone("drone", glm::vec3(0.0f, 300.0f, 0.0f));
  auto* sound = new Tessel::Core::SoundComponent();
  drone.get()->addComponent(Ptr<GameObjectComponent>(sound));
  run(2u);
  EXPECT_TRUE(sound->getPlayedSoundEvents().empty());
  EXPECT_FALSE(Tessel::Core::SoundEventInstance::isAlive(drone.data().m_SoundEventInstance));

  behavior().setDroneFlags(Vantrel::DroneConst::kMovementLoopSound);
  run(2u);
  ASSERT_EQ(sound->getPlayedSoundEvents(), std::vector<Name32>{kLoopSound});
  ASSERT_TRUE(Tessel::Core::SoundEventInstance::isAlive(drone.data().m_SoundEventInstance));
  EXPECT_NEAR(Tessel::Core::SoundEventInstance::getGain(drone.data().m_SoundEventInstance), 0.2f, 1e-4f);

  // Its master far off and in sight: the drone speeds up to its follow speed.
  master->setWorldPosition(glm::vec3(0.0f, 0.0f, 2500.0f));
  drone.data().setMasterName(master->getName());
  run(20u);
  ASSERT_NEAR(drone.data().m_Speed, behavior().getFollowSpeed(), 1e-3f);
  EXPECT_NEAR(Tessel::Core::SoundEventInstance::getGain(drone.data().m_SoundEventInstance), 1.0f, 1e-4f);
  EXPECT_EQ(sound->getPlayedSoundEvents().size(), 1u);

  const Tessel::Foundation::Ref loop = drone.data().m_SoundEventInstance;
  drone.stats().setKillable(true);
  drone.actor().setActorState(27u, true, Name32::Blank, nullptr, Name32::Blank);
  step();
  ASSERT_EQ(drone.state(), DroneState::Dead);
  EXPECT_FALSE(Tessel::Core::SoundEventInstance::isAlive(loop));
}

// chooseSkill weighs the usable entries in the distance band whose bit is allowed, and of
// ten such entries only the first eight are ever chosen.
TEST_F(EnemyLetterDrone, ChooseSkillWeighsTheFirstEightCandidates)
{
  Ptr<GameObject> enemy = makeCharacter("enemy", glm::vec3(0.0f, 300.0f, 300.0f), 1u);
  for (int i = 0; i < 10; ++i)
  {
    addSkill("skill" + std::to_string(i));
    addEntry("skill" + std::to_string(i), 1.0f);
  }
  // Entry 1 only from 500 on, entry 2 only up to 100, entry 3 weighs nothing.
  m_Skills[1]->m_TargetDistanceMin = 500.0f;
  m_Skills[2]->m_TargetDistanceMax = 100.0f;
  static_cast<Vantrel::AIBehaviorSkillEntry*>(behavior().SkillEntry.getElement(3))->SkillProbability = 0.0f;
  Drone& drone = spawnDrone("drone", glm::vec3(0.0f, 300.0f, 0.0f));
  drone.data().Vantrel::SkillBasedAIBehaviorData::setTarget(enemy.get(), false);

  struct Case
  {
    const char* name;
    uint32_t allowed;
    std::vector<int> chosen; // the entries that may come up
  };
  const Case cases[] = {
      // Out of entries 0 to 9, 1 to 3 are not candidates: 0 and 4 to 9 make seven, all chosen.
      {"all allowed", 0xFFFFFFFFu, {0, 4, 5, 6, 7, 8, 9}},
      // With 1 to 3 usable ten candidates: 8 and 9 are never considered.
      {"band and weight open", 0xFFFFFFFFu, {0, 1, 2, 3, 4, 5, 6, 7}},
      {"only entries 5 and 9 allowed", (1u << 5) | (1u << 9), {5, 9}},
      {"nothing allowed", 0u, {}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const bool open = std::string(c.name) == "band and weight open";
    m_Skills[1]->m_TargetDistanceMin = open ? 0.0f : 500.0f;
    m_Skills[2]->m_TargetDistanceMax = open ? 0.0f : 100.0f;
    static_cast<Vantrel::AIBehaviorSkillEntry*>(behavior().SkillEntry.getElement(3))->SkillProbability = open ? 1.0f : 0.0f;
    drone.data().setAllowedSkills(c.allowed);
    std::map<int, int> counts;
    for (int round = 0; round < 2000; ++round)
    {
      Tessel::Core::Skill* skill = behavior().chooseSkill(&drone.ai(), &drone.data(), 300.0f * 300.0f);
      int index = -1;
      for (int i = 0; i < 10; ++i)
        index = skill == m_Skills[static_cast<size_t>(i)] ? i : index;
      ++counts[index];
    }
    std::vector<int> chosen;
    for (const auto& [index, count] : counts)
      if (index >= 0)
        chosen.push_back(index);
    EXPECT_EQ(chosen, c.chosen);
    EXPECT_EQ(counts.count(-1) != 0u, c.chosen.empty());
    EXPECT_EQ(drone.data().HasUsableSkill, !c.chosen.empty());
  }
}

// The custom skill's place is beside the master on the request's side; a line to the target
// blocked from there tries the other side, and then the place above. Out of Idle the drone
// stays where it is; without a master nothing happens.
TEST_F(EnemyLetterDrone, PrepareCustomSkillPlacesTheDroneBesideItsMaster)
{
  Ptr<GameObject> master = makeCharacter("master", glm::vec3(0.0f, 0.0f, 0.0f), 2u);
  Ptr<GameObject> enemy = makeCharacter("enemy", glm::vec3(0.0f, 50.0f, 2000.0f), 1u);
  Drone& drone = spawnDrone("drone", glm::vec3(0.0f, 300.0f, -200.0f));
  Vantrel::DroneCustomSkillRequest request;
  request.offset = glm::vec3(100.0f, 50.0f, 200.0f);
  request.target = enemy->getComponent<NodeComponent>();

  behavior().prepareCustomSkill(&drone.ai(), &drone.data(), request);
  EXPECT_EQ(drone.state(), DroneState::Idle);

  drone.data().setMasterName(master->getName());
  ASSERT_EQ(drone.data().m_Master, master.get());
  struct Case
  {
    const char* name;
    std::vector<std::pair<glm::vec3, glm::vec3>> boxes;
    glm::vec3 position;
  };
  const Case cases[] = {
      {"open", {}, glm::vec3(-100.0f, 50.0f, 200.0f)},
      {"own side blocked", {{glm::vec3(-150.0f, 0.0f, 500.0f), glm::vec3(-60.0f, 200.0f, 520.0f)}},
       glm::vec3(100.0f, 50.0f, 200.0f)},
      {"both sides blocked",
       {{glm::vec3(-150.0f, 0.0f, 500.0f), glm::vec3(-60.0f, 200.0f, 520.0f)},
        {glm::vec3(60.0f, 0.0f, 500.0f), glm::vec3(150.0f, 200.0f, 520.0f)}},
       glm::vec3(0.0f, 150.0f, 200.0f)},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    for (const auto& [low, high] : c.boxes)
      addBox(low, high);
    behavior().changeState(&drone.data(), static_cast<uint8_t>(DroneState::Idle), &drone.ai());
    behavior().prepareCustomSkill(&drone.ai(), &drone.data(), request);
    EXPECT_EQ(drone.state(), DroneState::PreparingCustomSkill);
    EXPECT_NEAR(glm::length(drone.data().m_CustomSkillPosition - c.position), 0.0f, 1e-3f);
    PhysicsScene::getInstance()->clear();
    PhysicsScene::getInstance()->addPlane(glm::vec3(0.0f, 1.0f, 0.0f), 0.0f, Name32("floor"), 0xFFFFu);
  }
  behavior().changeState(&drone.data(), static_cast<uint8_t>(DroneState::Strike), &drone.ai());
  behavior().prepareCustomSkill(&drone.ai(), &drone.data(), request);
  EXPECT_EQ(drone.state(), DroneState::PreparingCustomSkill);
  EXPECT_EQ(drone.data().m_CustomSkillPosition, drone.position());
}
} // namespace DroneLetter
} // namespace VTDroneTest
