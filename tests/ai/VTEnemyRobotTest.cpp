// The robot: its return home (turning inside 250 units, going idle with its event inside 100),
// the return onto the navigation mesh that always ends in attack, its skill test by sight and
// height, one movement controller per data, and its locomotion: paths toward its target, the
// acceleration capped at the speed ceiling, the slow-down in turns, its own top speed, the
// strafe choice close to the target, the stop at a waypoint too high, the path refreshed at
// most every quarter second, and its debug view.

#include "VTEnemyFamilyWorld.h"

#include "VTEnemyAIBehaviorRobot.h"

#include "TesselCoreDebugGeometry.h"

#include <glm/gtc/quaternion.hpp>

namespace VTAITest
{
namespace
{
using Vantrel::eEnemyState;
using Vantrel::EnemyAIBehaviorDataRobot;
using Vantrel::EnemyAIBehaviorRobot;

struct EventCount
{
  bool onEvent(EventArgs&)
  {
    ++count;
    return false;
  }
  uint32_t count = 0u;
};

class EnemyRobot : public ::testing::Test
{
protected:
  EnemyRobot()
  {
    actor.object->addComponent(Ptr<GameObjectComponent>(new SkeletalAnimationComponent()));
    behavior = std::make_unique<EnemyAIBehaviorRobot>(&desc);
    // The robot takes the first speed slot, whatever robots the process made before: its top
    // speed is the same in every order the tests run in, and a second and a half reach it.
    EnemyAIBehaviorDataRobot::resetCreationIndex();
    EnemyFamilyWorld::startEnemy(actor, *behavior);
  }
  ~EnemyRobot() override
  {
    AIWorld::ai(actor).stopBehavior();
    DebugGeometry::getInstance()->clear();
  }

  EnemyAIBehaviorDataRobot& data() { return EnemyFamilyWorld::dataOf<EnemyAIBehaviorDataRobot>(actor); }
  // The target becomes the robot's target and look target.
  void aimAt(const Combatant& p_Target)
  {
    data().setTarget(p_Target.get(), true);
    data().m_LookTarget = data().targetNode;
  }
  // Frames of the robot's own planning and movement, with the path finder answering.
  void walk(uint32_t p_Frames, float p_Seconds = 1.0f / 30.0f)
  {
    for (uint32_t frame = 0u; frame < p_Frames; ++frame)
    {
      PathFinder::getInstance()->processRequests();
      behavior->updateMovementGoal(&data(), p_Seconds);
      behavior->applyMovement(&data(), p_Seconds);
    }
  }

  Vantrel::EnemyAIBehaviorDescRobot desc;
  EnemyFamilyWorld world;
  Combatant player = world.makeTarget(glm::vec3(500.0f, 0.0f, 500.0f));
  Combatant actor = world.makeAIActor("robot");
  std::unique_ptr<EnemyAIBehaviorRobot> behavior;
};
} // namespace

TEST_F(EnemyRobot, ReturnHomeTurnsInsideItsRangeAndGoesIdleWithItsEventClose)
{
  EventCount arrived;
  auto connection =
      actor.get()->connect(EnemyAIBehaviorRobot::kArrivedHomeEvent, EventHandler::bind<&EventCount::onEvent>(&arrived));
  const glm::quat homeFacing = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f));
  const struct
  {
    const char* name;
    float distance;
    eEnemyState state;
    uint32_t events;
    bool turned;
  } cases[] = {
      {"180 from home: only turns", 180.0f, eEnemyState::ReturnToBase, 0u, true},
      {"99 from home: idle with the event", 99.0f, eEnemyState::Idle, 1u, false},
      {"400 from home: walks on", 400.0f, eEnemyState::ReturnToBase, 0u, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    arrived.count = 0u;
    data().m_HomePosition = glm::vec3(0.0f);
    data().m_HomeOrientation = homeFacing;
    actor.object->setWorldPosition(glm::vec3(c.distance, 0.0f, 0.0f));
    behavior->changeState(&data(), eEnemyState::ReturnToBase, &AIWorld::ai(actor));
    actor.actor().setDesiredYaw(0.0f);
    behavior->handleStateReturnToBase(&AIWorld::ai(actor), &data(), 0.1f);
    EXPECT_EQ(data().getState(), c.state);
    EXPECT_EQ(arrived.count, c.events);
    EXPECT_NEAR(actor.actor().getDesiredYaw(), c.turned ? 90.0f : 0.0f, 1e-3f);
    // The robot paths home by itself.
    EXPECT_NE(data().m_Path, nullptr);
    behavior->changeState(&data(), eEnemyState::Idle, &AIWorld::ai(actor));
  }
}

TEST_F(EnemyRobot, ReturnToTheMeshEndsInAttackOnceArrivedOrPassed)
{
  aimAt(player);
  const struct
  {
    const char* name;
    glm::vec3 position;
    eEnemyState state;
  } cases[] = {
      {"on its way: heads for the point", glm::vec3(-900.0f, 0.0f, 0.0f), eEnemyState::ReturnToValidNavmesh},
      {"passed the point, far away: arrived", glm::vec3(100.0f, 0.0f, 2000.0f), eEnemyState::Attack},
      {"at the point: arrived", glm::vec3(-700.5f, 0.0f, 0.0f), eEnemyState::Attack},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    behavior->changeState(&data(), eEnemyState::Idle, &AIWorld::ai(actor));
    data().m_CurrentState = static_cast<uint8_t>(eEnemyState::ReturnToValidNavmesh);
    data().validNavmeshPoint = glm::vec3(-700.0f, 0.0f, 0.0f);
    data().validNavmeshDirection = glm::vec3(1.0f, 0.0f, 0.0f);
    actor.object->setWorldPosition(c.position);
    behavior->handleStateReturnToValidNavmesh(&AIWorld::ai(actor), &data(), 0.1f);
    EXPECT_EQ(data().getState(), c.state);
    if (c.state == eEnemyState::ReturnToValidNavmesh)
    {
      // The actor controller's follow speed, as its speed provider answers it.
      const float speed = actor.actor().getFollowSpeed();
      EXPECT_GT(speed, 0.0f);
      EXPECT_FLOAT_EQ(data().m_MaxSpeed, speed);
      EXPECT_NEAR(glm::length(data().m_DesiredVelocity - glm::vec3(speed, 0.0f, 0.0f)), 0.0f, 1e-3f);
    }
    else
    {
      EXPECT_EQ(PathFinder::getInstance()->getLastPlacedAgent(), actor.get());
      EXPECT_EQ(data().validNavmeshDirection, glm::vec3(0.0f));
    }
  }
}

TEST_F(EnemyRobot, SkillsNeedSightFromStepHeightAndAHeightWithinTheLimit)
{
  Skill skill(Name32("robot_shot"));
  aimAt(player);
  bool blocked = false;
  GameObject::ms_LineOfSightTest = [&blocked](const glm::vec3&, const glm::vec3&, GameObject**) { return !blocked; };
  const struct
  {
    const char* name;
    float height;
    bool blocked;
    bool usable;
  } cases[] = {
      {"level and in sight", 0.0f, false, true},
      {"50 above: at the limit", 50.0f, false, true},
      {"51 above", 51.0f, false, false},
      {"51 below", -51.0f, false, false},
      {"out of sight", 0.0f, true, false},
  };
  for (const auto& c : cases)
  {
    blocked = c.blocked;
    player.object->setWorldPosition(glm::vec3(500.0f, c.height, 500.0f));
    EXPECT_EQ(behavior->isSkillEntryUsable(&data(), &skill), c.usable) << c.name;
  }
}

TEST_F(EnemyRobot, TheMovementControllerIsMadeOncePerData)
{
  auto* controller = data().m_MovementController.get();
  ASSERT_NE(controller, nullptr);
  EXPECT_FLOAT_EQ(controller->m_OverrideSpeedReference, behavior->m_FollowSpeedFactor);
  EXPECT_EQ(controller->m_EngineSwitch, 1u);
  data().m_CurrentSpeed = 120.0f;
  behavior->init(&AIWorld::ai(actor), &data());
  EXPECT_EQ(data().m_MovementController.get(), controller);
  EXPECT_EQ(data().m_CurrentSpeed, 0.0f);
  // The robot moves itself, whichever actor started last.
  EXPECT_FALSE(behavior->hasFlag(Vantrel::SkillBasedFlags::kFollowTarget));
  EXPECT_TRUE(behavior->hasFlag(Vantrel::SkillBasedFlags::kMovementCustomHandled));
}

TEST_F(EnemyRobot, WalksAPathTowardItsTargetAtItsOwnTopSpeed)
{
  aimAt(player);
  const float start = glm::length(player.get()->getWorldPosition() - actor.get()->getWorldPosition());
  walk(1u);
  ASSERT_NE(data().m_Path, nullptr);
  // A second and a half: up to the top speed, still short of the follow distance.
  walk(45u);
  const float top = behavior->m_FollowSpeedFactor * (1.0f + (static_cast<float>(data().getSpeedSlot()) - 20.0f) * 0.01f);
  EXPECT_FLOAT_EQ(data().m_MaxSpeed, top);
  EXPECT_GE(top, 0.8f * behavior->m_FollowSpeedFactor);
  EXPECT_LE(top, 1.19f * behavior->m_FollowSpeedFactor + 1e-3f);
  EXPECT_LT(glm::length(player.get()->getWorldPosition() - actor.get()->getWorldPosition()), start - 150.0f);
  EXPECT_FLOAT_EQ(data().m_CurrentSpeed, top);
  EXPECT_EQ(data().m_MoveAnimationName, EnemyAIBehaviorRobot::kMoveAnimation);
  EXPECT_EQ(actor.actor().m_ReactionAnimations.size(), 1u) << "the movement animation starts once";
  EXPECT_FLOAT_EQ(behavior->getCurrentMoveSpeed(&data()), data().m_CurrentSpeed);

  // A second robot of the same description has another top speed; the follow speed is shared.
  Combatant other = world.makeAIActor("robot_two", glm::vec3(0.0f, 0.0f, -500.0f));
  EnemyFamilyWorld::startEnemy(other, *behavior);
  auto& second = EnemyFamilyWorld::dataOf<EnemyAIBehaviorDataRobot>(other);
  EXPECT_NE(second.getSpeedSlot(), data().getSpeedSlot());
  EXPECT_EQ(behavior->getFollowSpeed(nullptr, &second), behavior->getFollowSpeed(nullptr, &data()));
  AIWorld::ai(other).stopBehavior();
}

TEST_F(EnemyRobot, TurnsCostSpeedAndAccelerationStopsAtTheCeiling)
{
  const struct
  {
    const char* name;
    float degrees;
    float factor;
  } turns[] = {{"30 degrees keep the speed", 30.0f, 1.0f},
               {"90 degrees halve it", 90.0f, 0.5f},
               {"135 degrees stop the robot", 135.0f, 0.0f},
               {"a reversal stops it", 180.0f, 0.0f}};
  for (const auto& c : turns)
  {
    SCOPED_TRACE(c.name);
    data().m_LastMoveDirection = glm::vec3(0.0f, 0.0f, 1.0f);
    data().m_CurrentSpeed = 200.0f;
    data().m_MaxSpeed = 1000.0f;
    const float radians = glm::radians(c.degrees);
    data().m_DesiredVelocity = glm::vec3(std::sin(radians), 0.0f, std::cos(radians)) * 5000.0f;
    // No acceleration: only the turn counts.
    behavior->m_Acceleration = 0.0f;
    behavior->applyMovement(&data(), 0.1f);
    EXPECT_NEAR(data().m_CurrentSpeed, 200.0f * c.factor, 0.05f);
  }
  behavior->m_Acceleration = 250.0f;
  // The speed grows by acceleration x time up to the ceiling, not up to the wanted speed;
  // the next step brings it straight down to a shorter remaining distance.
  data().m_LastMoveDirection = glm::vec3(0.0f, 0.0f, 1.0f);
  data().m_CurrentSpeed = 90.0f;
  data().m_MaxSpeed = 100.0f;
  data().m_DesiredVelocity = glm::vec3(0.0f, 0.0f, 95.0f);
  behavior->applyMovement(&data(), 0.1f);
  EXPECT_FLOAT_EQ(data().m_CurrentSpeed, 100.0f);
  behavior->applyMovement(&data(), 0.1f);
  EXPECT_FLOAT_EQ(data().m_CurrentSpeed, 95.0f);
}

TEST_F(EnemyRobot, AZeroStrafeCloseToTheTargetChoosesANewDirectionAndDropsThePath)
{
  behavior->setTrackingDistance(800.0f);
  behavior->setTrackingSpeed(200.0f);
  player.object->setWorldPosition(glm::vec3(0.0f, 0.0f, 400.0f));
  aimAt(player);
  walk(2u);
  data().m_WaitingForStrike = true;
  data().moveDirection = glm::vec3(0.0f);
  data().m_TimeToNextStrike = 1.0f;
  data().moveDirectionTime = 5.0f;
  ASSERT_NE(data().m_Path, nullptr);
  behavior->updateMovementGoal(&data(), 0.1f);
  EXPECT_TRUE(data().m_StrafeChosen);
  EXPECT_EQ(data().m_Path, nullptr);
  EXPECT_FLOAT_EQ(data().moveDirectionTime, 0.0f);
  EXPECT_FLOAT_EQ(data().m_MaxSpeed, 200.0f);
  // A side-step: full strafe speed until a third of a second before the strike.
  data().moveDirection = glm::vec3(1.0f, 0.0f, 0.0f);
  for (const auto& c : {std::pair{1.0f, 200.0f}, std::pair{0.165f, 100.0f}})
  {
    data().m_TimeToNextStrike = c.first;
    behavior->updateMovementGoal(&data(), 0.0f);
    EXPECT_NEAR(glm::length(data().m_DesiredVelocity), c.second, 0.1f) << c.first;
  }
}

TEST_F(EnemyRobot, AWaypointTooHighStopsAllMovementOutsideTheWayHome)
{
  aimAt(player);
  walk(2u);
  ASSERT_NE(data().m_Path, nullptr);
  actor.object->setWorldPosition(glm::vec3(0.0f, -60.0f, 0.0f));
  actor.actor().m_ReactionAnimations.clear();
  data().m_MoveAnimation.reset();
  data().m_DesiredVelocity = glm::vec3(0.0f, 0.0f, 100.0f);
  data().m_MaxSpeed = 100.0f;
  data().m_LastMoveDirection = glm::vec3(1.0f, 0.0f, 0.0f);
  const glm::vec3 before = actor.get()->getWorldPosition();
  behavior->applyMovement(&data(), 0.1f);
  EXPECT_EQ(actor.get()->getWorldPosition(), before);
  EXPECT_TRUE(actor.actor().m_ReactionAnimations.empty());
  EXPECT_EQ(data().m_LastMoveDirection, glm::vec3(1.0f, 0.0f, 0.0f));
  // On the way home the same waypoint is followed.
  data().m_CurrentState = static_cast<uint8_t>(eEnemyState::ReturnToBase);
  behavior->applyMovement(&data(), 0.1f);
  EXPECT_NE(actor.get()->getWorldPosition(), before);
}

TEST_F(EnemyRobot, ThePathGoalIsRefreshedAtMostEveryQuarterSecond)
{
  aimAt(player);
  walk(1u, 0.0f);
  ASSERT_NE(data().m_Path, nullptr);
  const uint32_t before = data().m_Path->m_TargetPositionUpdates;
  walk(6u, 0.04f);
  EXPECT_EQ(data().m_Path->m_TargetPositionUpdates, before + 0u) << "0.24 s";
  walk(1u, 0.04f);
  EXPECT_EQ(data().m_Path->m_TargetPositionUpdates, before + 1u) << "0.28 s";
}

TEST_F(EnemyRobot, SkillsAndHitsStopTheRobotAndDropItsPath)
{
  aimAt(player);
  walk(3u);
  ASSERT_NE(data().m_Path, nullptr);
  actor.actor().m_BeingHit = true;
  walk(1u);
  EXPECT_EQ(data().m_Path, nullptr);
  EXPECT_EQ(data().m_CurrentSpeed, 0.0f);
  EXPECT_EQ(data().m_DesiredVelocity, glm::vec3(0.0f));
  EXPECT_EQ(data().m_MoveAnimationName, EnemyAIBehaviorRobot::kStandAnimation);
  EXPECT_EQ(PathFinder::getInstance()->getOwnedPathCount(), 0u);
}

TEST_F(EnemyRobot, DebugViewDrawsTheWantedMotionAndThePath)
{
  aimAt(player);
  walk(3u);
  ASSERT_NE(data().m_Path, nullptr);
  DebugGeometry::getInstance()->clear();
  behavior->drawDebugGeometry(&AIWorld::ai(actor), &data());
  const auto& primitives = DebugGeometry::getInstance()->getPrimitives();
  ASSERT_GE(primitives.size(), 3u);
  EXPECT_EQ(primitives[0].kind, DebugGeometry::Kind::Arrow);
  EXPECT_EQ(primitives[0].colour, DebugGeometry::RED);
  EXPECT_EQ(primitives[1].kind, DebugGeometry::Kind::Sphere);
  const uint32_t lines = data().m_Path->getPointCount() - 1u;
  EXPECT_EQ(primitives.size(), 2u + lines);
  EXPECT_EQ(primitives.back().colour, DebugGeometry::GREEN) << "a valid path not walked to its end";
}
} // namespace VTAITest
