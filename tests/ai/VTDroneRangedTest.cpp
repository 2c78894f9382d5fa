// The ranged drone: its retreat and approach, and the counter skill after a quick series of
// hits.

#include "VTDroneTestWorld.h"

#include "VTDroneAIBehaviorRanged.h"

namespace VTDroneTest
{
namespace
{
using Vantrel::DroneAIBehaviorRanged;
using Vantrel::DroneAIBehaviorRangedData;

class DroneRanged : public DroneWorld
{
protected:
  void SetUp() override
  {
    DroneWorld::SetUp();
    m_Ranged = std::make_unique<DroneAIBehaviorRanged>(&m_RangedDesc);
    enemy = makeCharacter("enemy", glm::vec3(0.0f, 300.0f, 0.0f), 1u);
  }
  void TearDown() override
  {
    DroneWorld::TearDown();
    m_Ranged.reset();
  }

  Drone& spawnRanged(const glm::vec3& p_Position)
  {
    Drone& drone = spawnDrone("ranged", p_Position);
    drone.ai().stopBehavior();
    drone.ai().startBehavior(m_Ranged.get());
    data(drone).Vantrel::SkillBasedAIBehaviorData::setTarget(enemy.get(), false);
    return drone;
  }
  DroneAIBehaviorRangedData& data(Drone& p_Drone) const
  {
    return *static_cast<DroneAIBehaviorRangedData*>(p_Drone.ai().getAIBehaviorData());
  }
  // One hit costing the share of the drone's health.
  void hit(Drone& p_Drone, float p_Share, Tessel::Core::SkillMessageReactionData& p_Reaction)
  {
    p_Reaction = Tessel::Core::SkillMessageReactionData();
    p_Reaction.relativeHealthChange = -p_Share;
    p_Reaction.healthChange = -static_cast<int32_t>(p_Share * 100.0f);
    p_Reaction.reactionType = 5;
    m_Ranged->handleHitMessage(&p_Drone.actor(), enemy.get(), nullptr, nullptr, nullptr, p_Reaction);
  }

  Vantrel::DroneAIBehaviorRangedDesc m_RangedDesc;
  std::unique_ptr<DroneAIBehaviorRanged> m_Ranged;
  Ptr<GameObject> enemy;
};

// Defaults: engage distance 550 from the combat distance 100; the description keeps the
// eight values in their order.
TEST_F(DroneRanged, DefaultsAndDescription)
{
  EXPECT_EQ(m_Ranged->m_EngageDistance, 550.0f);
  EXPECT_EQ(m_Ranged->m_MaxAttackDistance, 1000.0f);
  EXPECT_EQ(m_Ranged->getTypeName(), Name32("DroneAIBehaviorRanged"));
  Vantrel::BaseDroneAIBehaviorDesc other;
  EXPECT_FALSE(m_Ranged->initFromDescription(other));
}

// Retreat with 0.4 s of budget left and the target 300 away: 0.4 * (1000 - 300) = 280 away
// from the target; a side wall within 625 pushes on top (500 gives 125).
TEST_F(DroneRanged, RetreatBacksAwayWithinItsBudget)
{
  Drone& drone = spawnRanged(glm::vec3(0.0f, 300.0f, -300.0f));
  DroneAIBehaviorRangedData& ranged = data(drone);
  m_Ranged->changeState(&ranged, static_cast<uint8_t>(DroneState::Custom0), &drone.ai());
  struct Case
  {
    float leftProbe;
    float push;
  };
  for (const Case c : {Case{-1.0f, 0.0f}, Case{625.0f, 0.0f}, Case{500.0f, 125.0f}})
  {
    ranged.m_RetreatTime = 1.4f;
    ranged.m_RetreatElapsed = 0.95f;
    ranged.m_Probes[Vantrel::DroneConst::kProbeLeft] = Vantrel::DroneProbe{glm::vec3(1.0f, 0.0f, 0.0f), c.leftProbe};
    ranged.m_Probes[Vantrel::DroneConst::kProbeRight].distance = -1.0f;
    ranged.m_DesiredMove = glm::vec3(0.0f);
    m_Ranged->handleStateCustom(0, &drone.ai(), &ranged, 0.05f);
    EXPECT_EQ(drone.state(), DroneState::Custom0);
    EXPECT_NEAR(ranged.m_DesiredMove.z, -280.0f, 1e-2f) << "left probe " << c.leftProbe;
    EXPECT_NEAR(ranged.m_DesiredMove.x, -c.push, 1e-2f) << "left probe " << c.leftProbe;
  }
  // The budget used up: back to Attack.
  ranged.m_RetreatElapsed = 1.4f;
  m_Ranged->handleStateCustom(0, &drone.ai(), &ranged, 0.05f);
  EXPECT_EQ(drone.state(), DroneState::Attack);
}

// Too far: the drone approaches (Custom1) until the target is inside the engage distance.
TEST_F(DroneRanged, ApproachesUntilEngaged)
{
  Drone& drone = spawnRanged(glm::vec3(0.0f, 300.0f, -1200.0f));
  m_Ranged->changeState(&data(drone), static_cast<uint8_t>(DroneState::Attack), &drone.ai());
  m_Ranged->handleStateAttack(&drone.ai(), &data(drone), 0.05f);
  EXPECT_EQ(drone.state(), DroneState::Custom1);
  data(drone).m_DesiredMove = glm::vec3(0.0f);
  m_Ranged->handleStateCustom(1, &drone.ai(), &data(drone), 0.05f);
  EXPECT_NEAR(data(drone).m_DesiredMove.z, 1100.0f, 1e-2f);
  drone.get()->setWorldPosition(glm::vec3(0.0f, 300.0f, -500.0f));
  m_Ranged->handleStateCustom(1, &drone.ai(), &data(drone), 0.05f);
  EXPECT_EQ(drone.state(), DroneState::Attack);
}

// Three hits 1 s apart costing 0.2 each qualify (count 3, damage 0.6): with a sure chance the
// counter skill starts; the series resets either way. A hit 2.5 s after the last starts anew.
TEST_F(DroneRanged, QuickSeriesOfHitsStartsTheCounterSkill)
{
  Drone& drone = spawnRanged(glm::vec3(0.0f, 300.0f, -300.0f));
  DroneAIBehaviorRangedData& ranged = data(drone);
  Tessel::Core::Skill counter(Name32("counter"));
  SkillManager::getInstance()->addSkill(&counter);
  m_Ranged->setCounterSkillName(Name32("counter"));
  struct Case
  {
    float chance;
    bool started;
  };
  for (const Case c : {Case{1.0f, true}, Case{0.0f, false}})
  {
    m_Ranged->setCounterSkillChance(c.chance);
    const size_t before = drone.actor().m_SkillActivations.size();
    Tessel::Core::SkillMessageReactionData reaction;
    for (int i = 0; i < 3; ++i)
    {
      ranged.m_TimeSinceLastHit += 1.0f;
      hit(drone, 0.2f, reaction);
    }
    EXPECT_EQ(ranged.m_HitSeriesCount, 0u);
    EXPECT_EQ(ranged.m_HitSeriesDamage, 0.0f);
    EXPECT_EQ(drone.actor().m_SkillActivations.size() > before, c.started) << "chance " << c.chance;
  }
  // A hit while the counter skill runs costs health, clears the reaction and leaves the series.
  Tessel::Core::SkillMessageReactionData reaction;
  ASSERT_NE(drone.actor().getCurrentSkillInstance(), nullptr);
  drone.stats().setHealth(1.0f);
  hit(drone, 0.2f, reaction);
  EXPECT_LT(drone.stats().getHealth(), 1.0f);
  EXPECT_EQ(reaction.reactionType, 0);
  EXPECT_EQ(reaction.relativeHealthChange, 0.0f);
  EXPECT_EQ(ranged.m_HitSeriesCount, 0u);

  drone.actor().finishCurrentSkillInstance();
  ranged.m_TimeSinceLastHit = 1.0f;
  hit(drone, 0.1f, reaction);
  ranged.m_TimeSinceLastHit = 2.5f;
  hit(drone, 0.1f, reaction);
  EXPECT_EQ(ranged.m_HitSeriesCount, 1u);
  SkillManager::getInstance()->clear();
}
} // namespace
} // namespace VTDroneTest
