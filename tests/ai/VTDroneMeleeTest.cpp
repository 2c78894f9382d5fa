// The melee drone over the drone behaviour: its attack range, its approach to the combat
// distance, the side it circles on between attacks and the circle itself.

#include "VTDroneTestWorld.h"

#include "VTDroneAIBehaviorMelee.h"

namespace VTDroneTest
{
namespace
{
using Vantrel::DroneAIBehaviorData;
using Vantrel::DroneAIBehaviorMelee;
using Vantrel::DroneAIBehaviorMeleeData;

class DroneMelee : public DroneWorld
{
protected:
  void SetUp() override
  {
    DroneWorld::SetUp();
    m_Melee = std::make_unique<DroneAIBehaviorMelee>(&m_MeleeDesc);
  }
  void TearDown() override
  {
    DroneWorld::TearDown();
    m_Melee.reset();
  }

  Drone& spawnMelee(const glm::vec3& p_Position)
  {
    m_Behavior.reset();
    Drone& drone = spawnDrone("melee", p_Position);
    drone.ai().stopBehavior();
    drone.ai().startBehavior(m_Melee.get());
    return drone;
  }
  DroneAIBehaviorMeleeData& data(Drone& p_Drone) const
  {
    return *static_cast<DroneAIBehaviorMeleeData*>(p_Drone.ai().getAIBehaviorData());
  }

  Vantrel::DroneAIBehaviorMeleeDesc m_MeleeDesc;
  std::unique_ptr<DroneAIBehaviorMelee> m_Melee;
};

// With the defaults (combat distance 100, attack range 400) the target is in range only
// within 350 horizontally.
TEST_F(DroneMelee, AttackRangeIsTheCombatDistancePlus250)
{
  Ptr<GameObject> enemy = makeCharacter("enemy", glm::vec3(0.0f), 1u);
  Drone& drone = spawnMelee(glm::vec3(0.0f, 300.0f, 0.0f));
  data(drone).Vantrel::SkillBasedAIBehaviorData::setTarget(enemy.get(), false);
  struct Case
  {
    float distance;
    bool inRange;
  };
  for (const Case c : {Case{300.0f, true}, Case{350.0f, true}, Case{360.0f, false}, Case{500.0f, false}})
  {
    drone.get()->setWorldPosition(glm::vec3(c.distance, 300.0f, 0.0f));
    EXPECT_EQ(m_Melee->isTargetInAttackRange(&data(drone)), c.inRange) << "at " << c.distance;
  }
}

// In Attack at 300 without a usable skill the drone heads for the point 100 before the
// target; while a skill runs it only turns.
TEST_F(DroneMelee, ApproachesToTheCombatDistance)
{
  Ptr<GameObject> enemy = makeCharacter("enemy", glm::vec3(0.0f, 300.0f, 300.0f), 1u);
  Drone& drone = spawnMelee(glm::vec3(0.0f, 300.0f, 0.0f));
  data(drone).Vantrel::SkillBasedAIBehaviorData::setTarget(enemy.get(), false);
  m_Melee->changeState(&data(drone), static_cast<uint8_t>(DroneState::Attack), &drone.ai());
  data(drone).m_DesiredMove = glm::vec3(0.0f);
  m_Melee->handleStateAttack(&drone.ai(), &data(drone), 0.05f);
  EXPECT_EQ(drone.state(), DroneState::Attack);
  EXPECT_NEAR(data(drone).m_DesiredMove.z, 200.0f, 1e-3f);
  EXPECT_NEAR(data(drone).m_DesiredMove.x, 0.0f, 1e-3f);
}

// The side of the circle follows the strike-interval direction mask and the side probes: a
// side counts only with an obstacle found farther than 450 there.
TEST_F(DroneMelee, CirclingSideFromMaskAndProbes)
{
  Drone& drone = spawnMelee(glm::vec3(0.0f, 300.0f, 0.0f));
  DroneAIBehaviorData& circling = data(drone);
  struct Case
  {
    uint32_t mask;
    float left;
    float right;
    float direction;
  };
  const Case cases[] = {
      {8u, -1.0f, 600.0f, 1.0f}, {8u, -1.0f, 450.0f, 0.0f}, {8u, 600.0f, -1.0f, 0.0f},
      {12u, 600.0f, 600.0f, 1.0f}, {4u, 600.0f, -1.0f, -1.0f}, {4u, 300.0f, 600.0f, 0.0f},
  };
  for (const Case& c : cases)
  {
    m_Melee->setAllowedTrackingDirections(c.mask);
    circling.m_Probes[Vantrel::DroneConst::kProbeLeft].distance = c.left;
    circling.m_Probes[Vantrel::DroneConst::kProbeRight].distance = c.right;
    m_Melee->resetCircling(&circling);
    EXPECT_EQ(circling.m_CircleDirection, c.direction) << "mask " << c.mask << " left " << c.left << " right " << c.right;
    EXPECT_EQ(circling.m_CircleDuration, -1.0f);
  }
  // All four directions: the urn picks a side, which the probes then allow.
  m_Melee->setAllowedTrackingDirections(15u);
  circling.m_Probes[Vantrel::DroneConst::kProbeLeft].distance = 600.0f;
  circling.m_Probes[Vantrel::DroneConst::kProbeRight].distance = 600.0f;
  m_Melee->resetCircling(&circling);
  EXPECT_EQ(std::fabs(circling.m_CircleDirection), 1.0f);
}

// Between attacks, with circling in its description, the drone circles its target at full
// speed: 0.5 rad/s over 0.1 s turns the heading by 0.05 rad at the combat distance. Without
// the flag (the drone default) it never circles.
TEST_F(DroneMelee, CirclesTheTargetBetweenAttacks)
{
  Ptr<GameObject> enemy = makeCharacter("enemy", glm::vec3(0.0f, 300.0f, 0.0f), 1u);
  Drone& drone = spawnMelee(glm::vec3(100.0f, 300.0f, 0.0f));
  DroneAIBehaviorMeleeData& circling = data(drone);
  circling.Vantrel::SkillBasedAIBehaviorData::setTarget(enemy.get(), false);
  m_Melee->changeState(&circling, static_cast<uint8_t>(DroneState::Strike), &drone.ai());
  circling.m_StrikeDuration = 3.0f;
  circling.m_StrikeElapsed = 0.0f;

  // The drone default: no circling.
  circling.m_DesiredMove = glm::vec3(0.0f);
  m_Melee->handleStateStrike(&drone.ai(), &circling, 0.1f);
  EXPECT_TRUE(circling.m_PlayMovementAnimations);
  EXPECT_NEAR(glm::length(circling.m_DesiredMove), 0.0f, 1e-3f);

  m_Melee->setBehaviorFlags(Vantrel::SkillBasedFlags::kTrackTargetDuringStrikeInterval);
  m_Melee->setAllowedTrackingDirections(8u);
  circling.m_CircleDirection = 1.0f;
  circling.m_CircleTime = 0.6f;  // past the ease-in
  circling.m_CircleDuration = 2.0f;
  circling.m_DesiredMove = glm::vec3(0.0f);
  m_Melee->handleStateStrike(&drone.ai(), &circling, 0.1f);
  EXPECT_FALSE(circling.m_PlayMovementAnimations);
  // One step along the circle of radius 100, turned by 0.05 rad, over 0.1 s.
  const glm::vec3 step = circling.m_DesiredMove * 0.1f;
  EXPECT_NEAR(glm::length(step), 100.0f * 2.0f * std::sin(0.025f), 1e-2f);
  EXPECT_NEAR(glm::length(glm::vec3(100.0f, 0.0f, 0.0f) + step), 100.0f, 0.2f);
  EXPECT_EQ(step.y, 0.0f);
}

// A melee data description of another type is refused and changes nothing.
TEST_F(DroneMelee, DataTakesOnlyItsOwnDescription)
{
  Drone& drone = spawnMelee(glm::vec3(0.0f, 300.0f, 0.0f));
  data(drone).m_MeleeDataParameter = 3.0f;
  Vantrel::BaseDroneAIBehaviorDataDesc other;
  EXPECT_FALSE(data(drone).initFromDescription(other));
  EXPECT_FALSE(data(drone).saveToDescription(other));
  Vantrel::DroneAIBehaviorMeleeDataDesc own;
  own.MeleeDataParameter = 7.0f;
  EXPECT_TRUE(data(drone).initFromDescription(own));
  EXPECT_EQ(data(drone).m_MeleeDataParameter, 7.0f);
  EXPECT_EQ(m_Melee->getTypeName(), Name32("DroneAIBehaviorMelee"));
}
} // namespace
} // namespace VTDroneTest
