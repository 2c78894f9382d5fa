// The robot's own movement controller in the level's frame: its directional move set blends by
// the way the robot walks against the way it faces, and plays at its speed over the reference.

#include "VTEnemyFamilyWorld.h"

#include "VTEnemyAIBehaviorRobot.h"

#include "TesselCoreLevel.h"

#include <glm/gtc/quaternion.hpp>

namespace VTAITest
{
namespace
{
using Vantrel::EnemyAIBehaviorDataRobot;
using Vantrel::EnemyAIBehaviorRobot;

constexpr float kRobotFrame = 1.0f / 30.0f;

class EnemyLetterRobot : public ::testing::Test
{
protected:
  EnemyLetterRobot()
  {
    auto* skeleton = new SkeletalAnimationComponent();
    // The animation set's move group: eight directions, forward first, clockwise.
    SkeletalAnimationComponent::AnimationGroup move;
    move.name = EnemyAIBehaviorRobot::kMoveAnimation;
    for (const char* name : {"move_f", "move_fr", "move_r", "move_br", "move_b", "move_bl", "move_l", "move_fl"})
      move.animations.emplace_back(name);
    skeleton->m_AnimationGroups.push_back(move);
    actor.object->addComponent(Ptr<GameObjectComponent>(skeleton));
    behavior = std::make_unique<EnemyAIBehaviorRobot>(&desc);
    // The robot takes the first speed slot, whatever robots the process made before: its top
    // speed is the same in every order the tests run in.
    EnemyAIBehaviorDataRobot::resetCreationIndex();
    EnemyFamilyWorld::startEnemy(actor, *behavior);
  }
  ~EnemyLetterRobot() override { AIWorld::ai(actor).stopBehavior(); }

  EnemyAIBehaviorDataRobot& data() { return EnemyFamilyWorld::dataOf<EnemyAIBehaviorDataRobot>(actor); }

  Vantrel::EnemyAIBehaviorDescRobot desc;
  EnemyFamilyWorld world;
  Combatant player = world.makeTarget(glm::vec3(0.0f, 0.0f, 1000.0f));
  Combatant actor = world.makeAIActor("robot");
  std::unique_ptr<EnemyAIBehaviorRobot> behavior;
};
} // namespace

// Facing +x while it walks toward +z the robot steps to its right: the level's frame gives the
// move set's right-hand animation the whole weight and plays it at the robot's speed over the
// follow speed it was made for.
TEST_F(EnemyLetterRobot, TheMoveSetBlendsByTheWalkAgainstTheFacing)
{
  actor.object->setWorldOrientation(glm::angleAxis(1.5707963f, glm::vec3(0.0f, 1.0f, 0.0f)));
  data().setTarget(player.get(), true);
  data().m_LookTarget = data().targetNode;
  // The robot's own steps without the actors' turning: it keeps facing +x while it walks. Each
  // step hands the controller the speed it has before it accelerates again; whether 45 steps
  // reach its top speed depends on its speed slot, which each robot's data takes in turn.
  float handedSpeed = 0.0f;
  for (int frame = 0; frame < 45; ++frame)
  {
    PathFinder::getInstance()->processRequests();
    behavior->updateMovementGoal(&data(), kRobotFrame);
    handedSpeed = data().m_CurrentSpeed;
    behavior->applyMovement(&data(), kRobotFrame);
  }
  SkeletalAnimationInstance* move = data().m_MoveAnimation.getLive();
  ASSERT_NE(move, nullptr);
  ASSERT_EQ(move->getSubAnimationCount(), 8u);
  LevelManager::getInstance()->getMainLevel()->updateActors(kRobotFrame);
  for (uint32_t i = 0u; i < 8u; ++i)
    EXPECT_NEAR(move->getBlendWeight(i), i == 2u ? 1.0f : 0.0f, 1e-3f) << "direction " << i;
  ASSERT_GT(handedSpeed, 0.0f);
  EXPECT_NEAR(move->m_PlaySpeed, handedSpeed / behavior->m_FollowSpeedFactor, 1e-4f);
  EXPECT_NE(move->m_PlaySpeed, 1.0f);
}

// Half way between forward and right the two share the weight.
TEST_F(EnemyLetterRobot, ADiagonalWalkSharesTheWeightOfTwoDirections)
{
  actor.object->setWorldOrientation(glm::angleAxis(0.3926991f, glm::vec3(0.0f, 1.0f, 0.0f)));
  data().setTarget(player.get(), true);
  data().m_LookTarget = data().targetNode;
  for (int frame = 0; frame < 10; ++frame)
  {
    PathFinder::getInstance()->processRequests();
    behavior->updateMovementGoal(&data(), kRobotFrame);
    behavior->applyMovement(&data(), kRobotFrame);
  }
  SkeletalAnimationInstance* move = data().m_MoveAnimation.getLive();
  ASSERT_NE(move, nullptr);
  LevelManager::getInstance()->getMainLevel()->updateActors(kRobotFrame);
  // 22.5 degrees to the robot's right of its forward axis: forward and front-right share it.
  EXPECT_NEAR(move->getBlendWeight(0u), 0.5f, 1e-2f);
  EXPECT_NEAR(move->getBlendWeight(1u), 0.5f, 1e-2f);
  EXPECT_NEAR(move->getBlendWeight(0u) + move->getBlendWeight(1u), 1.0f, 1e-4f);
}
} // namespace VTAITest

namespace VTAITest
{
// Walking home, the robot turns back to fight when it is still within 0.3 of its engage
// distance from home (300 of 1000) and its living target is closer than 500.
TEST_F(EnemyLetterRobot, OnTheWayHomeANearTargetTurnsItBackToAttack)
{
  const struct
  {
    const char* name;
    float fromHome;
    float targetDistance;
    bool targetAlive;
    Vantrel::eEnemyState state;
  } cases[] = {
      {"290 from home, target 400 away", 290.0f, 400.0f, true, Vantrel::eEnemyState::Attack},
      {"290 from home, target 600 away", 290.0f, 600.0f, true, Vantrel::eEnemyState::ReturnToBase},
      {"310 from home, target 400 away", 310.0f, 400.0f, true, Vantrel::eEnemyState::ReturnToBase},
      {"290 from home, no target", 290.0f, 400.0f, false, Vantrel::eEnemyState::ReturnToBase},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    data().m_HomePosition = glm::vec3(0.0f);
    actor.object->setWorldPosition(glm::vec3(c.fromHome, 0.0f, 0.0f));
    player.object->setWorldPosition(glm::vec3(c.fromHome, 0.0f, c.targetDistance));
    data().setTarget(c.targetAlive ? player.get() : nullptr, true);
    behavior->changeState(&data(), Vantrel::eEnemyState::ReturnToBase, &AIWorld::ai(actor));
    behavior->handleStateReturnToBase(&AIWorld::ai(actor), &data(), 0.1f);
    EXPECT_EQ(data().getState(), c.state);
    behavior->changeState(&data(), Vantrel::eEnemyState::Idle, &AIWorld::ai(actor));
  }
}
} // namespace VTAITest
