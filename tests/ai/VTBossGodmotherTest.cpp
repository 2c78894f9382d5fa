// The boss with a pose follower: the coupling fades while the follower performs a skill and
// comes back when it is idle, the follower's pose is pulled onto the boss's by the weight
// with its root always on the boss's root, and a minimum root blend just below 1 is taken
// as 1 instead of leaving the blend without a range.

#include "VTBossWorld.h"

#include "TesselCoreModelComponent.h"
#include "VTBossAIBehaviorGodmother.h"

#include <gtest/gtest.h>

namespace VTAITest
{
namespace
{
using Vantrel::BossAIBehaviorGodmother;
using Vantrel::BossAIBehaviorGodmotherData;

class BossGodmother : public ::testing::Test
{
protected:
  BossGodmother()
  {
    Skeleton& own = BossWorld::skeleton(boss.get());
    own.addBone(Name32("root"), glm::vec3(0.0f, 10.0f, 0.0f), turned);
    own.addBone(Name32("spine"), glm::vec3(0.0f, 20.0f, 0.0f), turned);
    follower = Ptr<GameObject>(new GameObject(BossAIBehaviorGodmother::kPoseFollowerChildName));
    follower->addComponent(Ptr<GameObjectComponent>(new ModelComponent()));
    follower->addComponent(Ptr<GameObjectComponent>(new SkeletalAnimationComponent()));
    follower->addComponent(Ptr<GameObjectComponent>(new ActorControllerComponent()));
    follower->addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
    boss.object->addChild(follower);
    Skeleton& child = BossWorld::skeleton(follower.get());
    child.addBone(Name32("root"), glm::vec3(0.0f));
    child.addBone(Name32("spine"), glm::vec3(0.0f, 4.0f, 0.0f));
    data = &BossWorld::startBoss<BossAIBehaviorGodmotherData>(boss, behavior);
  }
  ~BossGodmother() override { AIWorld::ai(boss).stopBehavior(); }

  void frame(float p_Seconds) { AIWorld::ai(boss).updateAI(p_Seconds); }
  SkeletalAnimationComponent& followerAnimation() { return *follower->findComponent<SkeletalAnimationComponent>(); }
  Skeleton& child() { return BossWorld::skeleton(follower.get()); }

  const glm::quat turned = glm::angleAxis(1.0f, glm::vec3(0.0f, 1.0f, 0.0f));
  BossWorld world;
  Combatant boss = world.makeBoss("godmother");
  Ptr<GameObject> follower;
  BossAIBehaviorGodmother behavior{nullptr};
  BossAIBehaviorGodmotherData* data = nullptr;
};
} // namespace

TEST_F(BossGodmother, CouplingFadesWithTheFollowersSkill)
{
  frame(0.0f);
  EXPECT_EQ(followerAnimation().getAnimationSystem().getPostAnimationProcessor(), data);
  Skill skill(Name32("grab"));
  SkillInstance instance(&skill, follower.get());
  follower->findComponent<ActorControllerComponent>()->setCurrentSkillInstance(&instance);
  frame(0.05f);
  EXPECT_FLOAT_EQ(data->getPoseFollowWeight(), 0.75f);
  frame(0.05f);
  EXPECT_FLOAT_EQ(data->getPoseFollowWeight(), 0.5f);
  frame(1.0f);
  EXPECT_FLOAT_EQ(data->getPoseFollowWeight(), 0.0f);
  follower->findComponent<ActorControllerComponent>()->setCurrentSkillInstance(nullptr);
  frame(1.0f);
  EXPECT_FLOAT_EQ(data->getPoseFollowWeight(), 1.0f);
  AIWorld::ai(boss).stopBehavior();
  EXPECT_EQ(followerAnimation().getAnimationSystem().getPostAnimationProcessor(), nullptr);
  data = &BossWorld::startBoss<BossAIBehaviorGodmotherData>(boss, behavior);
}

TEST_F(BossGodmother, PoseFollowsByTheWeight)
{
  frame(0.0f);
  // Something the follower holds on its spine goes where the new pose puts the bone.
  Ptr<GameObject> held(new GameObject(Name32("godmother_held")));
  auto* heldNode = new NodeComponent();
  held->addComponent(Ptr<GameObjectComponent>(heldNode));
  ASSERT_NE(LevelManager::getInstance()->getMainLevel(), nullptr);
  LevelManager::getInstance()->getMainLevel()->addObject(held);
  heldNode->attachToBone(follower->findComponent<NodeComponent>(), 1u, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), false);
  const struct
  {
    float weight;
    float rootAngle;
    float spineY;
  } cases[] = {{1.0f, 1.0f, 20.0f}, {0.0f, 0.25f, 4.0f}, {0.5f, 0.625f, 12.0f}};
  // The rotations blend by normalised linear interpolation: close to, not exactly, the
  // share of the angle.
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.weight);
    child().setBoneOrientation(0u, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    child().setBonePosition(0u, glm::vec3(0.0f));
    child().setBonePosition(1u, glm::vec3(0.0f, 4.0f, 0.0f));
    child().setBoneOrientation(1u, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    data->setPoseFollowWeight(c.weight);
    followerAnimation().update(0.0f);
    EXPECT_EQ(child().getBonePosition(0u), glm::vec3(0.0f, 10.0f, 0.0f));
    EXPECT_NEAR(glm::angle(child().getBoneOrientation(0u)), c.rootAngle, 0.01f);
    EXPECT_NEAR(child().getBonePosition(1u).y, c.spineY, 1e-4f);
    EXPECT_NEAR(held->getWorldPosition().y, c.spineY, 1e-4f);
  }
  LevelManager::getInstance()->getMainLevel()->removeObject(held.get());
}

TEST_F(BossGodmother, RootBlendJustBelowOneIsTakenAsOne)
{
  LogCapture log;
  EXPECT_TRUE(data->setPropertyValue(Name32(0x55C22C29u), "0.9999995"));
  EXPECT_FLOAT_EQ(data->getMinRootRotationBlend(), 1.0f);
  EXPECT_EQ(log.count("MinRootRotationBlend"), 1u);
  data->setPoseFollowBlendTime(0.0f);
  EXPECT_FLOAT_EQ(data->getPoseFollowBlendTime(), 0.2f);
  // The behaviour's window is saved and loaded though its listing depends on the flag.
  Vantrel::BossAIBehaviorGodmotherDesc desc;
  desc.standStillWindow = 0.7f;
  BossAIBehaviorGodmother loaded(&desc);
  EXPECT_FLOAT_EQ(loaded.standStillWindow, 0.0f);
  loaded.initFromDescription(desc);
  EXPECT_FLOAT_EQ(loaded.standStillWindow, 0.7f);
  Vantrel::BossAIBehaviorGodmotherDesc saved;
  loaded.saveToDescription(saved);
  EXPECT_FLOAT_EQ(saved.standStillWindow, 0.7f);
}
} // namespace VTAITest
