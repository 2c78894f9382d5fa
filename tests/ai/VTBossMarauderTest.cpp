// The rolling boss: the rolling entry turns with the root's travel in the boss's own frame,
// and the attached particle effect emits with the boss's speed.

#include "VTBossWorld.h"

#include "TesselCoreAttachToBoneComponent.h"
#include "VTBossAIBehaviorMarauder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace VTAITest
{
namespace
{
using Vantrel::BossAIBehaviorMarauder;
using Vantrel::BossAIBehaviorMarauderData;

// Builds a boss with a root bone and an attached emitter object, then starts the behavior last,
// when both are in place. The tests change the boss's position, speed or current skill and call
// the navigation step directly, then read the roll from the skeletal post entry and the emission
// factor from the particle component. Members are built in declaration order, so world must stay
// ahead of boss, and the destructor stops the behavior before any of them goes.
class BossMarauder : public ::testing::Test
{
protected:
  BossMarauder()
  {
    BossWorld::skeleton(boss.get()).addBone(Name32("root"), glm::vec3(0.0f));
    emitterObject = world.makeCharacter("emitter");
    emitterObject.object->setName(BossAIBehaviorMarauder::kEmitterObjectName);
    emitterObject.object->addComponent(Ptr<GameObjectComponent>(new ParticleGpuEffectComponent()));
    auto* attach = new AttachToBoneComponent();
    attach->attachObject(emitterObject.get());
    boss.object->addComponent(Ptr<GameObjectComponent>(attach));
    data = &BossWorld::startBoss<BossAIBehaviorMarauderData>(boss, behavior);
  }
  ~BossMarauder() override { AIWorld::ai(boss).stopBehavior(); }

  void navigate(float p_Seconds = 0.1f) { behavior.updateNavigation(&AIWorld::ai(boss), data, p_Seconds); }
  SkeletalAnimationPostEntry* entry()
  {
    return boss.object->findComponent<SkeletalAnimationComponent>()->findPostEntry(BossAIBehaviorMarauder::kRollPostEntryID);
  }
  ParticleGpuEffectComponent& emitter() { return *emitterObject.object->findComponent<ParticleGpuEffectComponent>(); }

  BossWorld world;
  Combatant boss = world.makeBoss("marauder");
  Combatant emitterObject;
  BossAIBehaviorMarauder behavior{nullptr};
  BossAIBehaviorMarauderData* data = nullptr;
};
} // namespace

TEST_F(BossMarauder, RollsWithTheRootsTravelInItsOwnFrame)
{
  const float halfTurn = 3.14159265f;
  // The boss faces backwards: world -x is its own +x.
  boss.object->setWorldOrientation(glm::angleAxis(halfTurn, glm::vec3(0.0f, 1.0f, 0.0f)));
  navigate();
  ASSERT_NE(entry(), nullptr);
  EXPECT_EQ(entry()->getBoneName(), BossAIBehaviorMarauder::kRollBoneName);
  const struct
  {
    glm::vec3 worldMove;
    glm::vec3 axis;
    // One degree per unit travelled with the default factor. A world move of -50 along z is +50 in
    // the turned boss's frame and gives -50 degrees about x; a purely vertical move gives no roll.
    float degrees;
  } cases[] = {{glm::vec3(-100.0f, 0.0f, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f), 100.0f},
               {glm::vec3(0.0f, 0.0f, -50.0f), glm::vec3(1.0f, 0.0f, 0.0f), -50.0f},
               {glm::vec3(0.0f, 70.0f, 0.0f), glm::vec3(1.0f, 0.0f, 0.0f), 0.0f}};
  for (const auto& c : cases)
  {
    // Starting again from no rotation leaves only this case's roll to compare, not the sum with
    // earlier ones.
    entry()->m_Rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    boss.object->setWorldPosition(boss.object->getWorldPosition() + c.worldMove);
    navigate();
    const glm::quat expected = glm::angleAxis(glm::radians(c.degrees), c.axis);
    // A quaternion and its negative are the same rotation, hence the absolute value. The tolerance
    // lets the angle be off by about half a degree.
    EXPECT_NEAR(std::fabs(glm::dot(entry()->m_Rotation, expected)), 1.0f, 1e-5f) << c.degrees;
  }
}

TEST_F(BossMarauder, EmitsWithItsSpeedAndNotDuringSkills)
{
  navigate();
  EXPECT_TRUE(emitter().getGpuEmitterActive());
  EXPECT_FLOAT_EQ(emitter().getGpuEmissionRateFactor(), 0.0f);
  behavior.setFollowSpeed(400.0f);
  Skill skill(Name32("roll_attack"));
  SkillInstance instance(&skill, boss.get());
  const struct
  {
    float speed;
    bool skill;
    // Speed over the follow speed of 400, capped at 1: 200 gives 0.5 and 800 gives 1, not 2. A
    // running skill forces 0 even at speed 200.
    float factor;
  } cases[] = {{200.0f, false, 0.5f}, {800.0f, false, 1.0f}, {0.0f, false, 0.0f}, {200.0f, true, 0.0f}};
  for (const auto& c : cases)
  {
    boss.actor().m_CurrentMoveSpeed = c.speed;
    boss.actor().setCurrentSkillInstance(c.skill ? &instance : nullptr);
    navigate();
    EXPECT_FLOAT_EQ(emitter().getGpuEmissionRateFactor(), c.factor) << c.speed << " " << c.skill;
  }
  // The last case leaves the actor pointing at the local instance, which is gone before the
  // fixture's destructor stops the behavior.
  boss.actor().setCurrentSkillInstance(nullptr);
}

TEST(BossMarauderDescription, AFollowSpeedOfZeroIsReplacedAndReported)
{
  // Must exist before the behavior, whose constructor reads the description and reports the zero.
  LogCapture log;
  Vantrel::BossAIBehaviorMarauderDesc desc;
  desc.FollowSpeed = 0.0f;
  desc.m_RollAngleFactor = 3.0f;
  BossAIBehaviorMarauder behavior(&desc);
  EXPECT_GT(behavior.getFollowSpeed(), 0.0f);
  EXPECT_FLOAT_EQ(behavior.getRollAngleFactor(), 3.0f);
  EXPECT_GE(log.count("follow speed"), 1u);
}
} // namespace VTAITest
