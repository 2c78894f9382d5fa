// Movement around the target: the choice of a free direction with blocked directions and
// navigation-mesh edges, the closeness rule, circling at a steady distance.

#include "VTAITestFixture.h"

#include "TesselMath2Util.h"

#include <limits>

namespace
{
using namespace VTAITest;
using Vantrel::SkillBasedAIBehaviorData;
namespace Dir = Vantrel::TrackingDirection;

const glm::vec3 kFront(0.0f, 0.0f, -1.0f);
const glm::vec3 kBack(0.0f, 0.0f, 1.0f);
const glm::vec3 kLeft(-1.0f, 0.0f, 0.0f);
const glm::vec3 kRight(1.0f, 0.0f, 0.0f);
const glm::vec3 kNone(0.0f);

class Movement : public ::testing::Test
{
protected:
  void SetUp() override { actor = world.makeAIActor("skirmisher"); }
  void TearDown() override { AIWorld::ai(actor).stopBehavior(); }
  void start()
  {
    ASSERT_TRUE(AIWorld::ai(actor).startBehavior(&behavior));
  }
  SkillBasedAIBehaviorData& data() { return skillData(actor); }
  // A wall across the world direction, 150 units from the actor.
  void wallAt(const glm::vec3& p_WorldDirection)
  {
    const glm::vec3 centre = actor.get()->getWorldPosition() + p_WorldDirection * 175.0f;
    const glm::vec3 half = glm::abs(glm::vec3(p_WorldDirection.z, 0.0f, p_WorldDirection.x)) * 100.0f +
                           glm::abs(p_WorldDirection) * 25.0f + glm::vec3(0.0f, 100.0f, 0.0f);
    PhysicsScene::getInstance()->addBox(centre - half, centre + half, Name32("stone"));
  }
  glm::vec3 choose()
  {
    behavior.findFreeDirections(&AIWorld::ai(actor), &data());
    return data().moveDirection;
  }

  AIWorld world;
  Combatant actor;
  SkillTestBehavior behavior;
};

// The actor faces world +z: its front is world +z, its left world +x.
TEST_F(Movement, BlockedDirectionsAreNeverChosen)
{
  struct Case
  {
    uint32_t allowed;
    std::vector<glm::vec3> walls;
    std::vector<glm::vec3> possible;
  };
  const glm::vec3 worldFront(0.0f, 0.0f, 1.0f), worldBack(0.0f, 0.0f, -1.0f), worldLeft(1.0f, 0.0f, 0.0f),
      worldRight(-1.0f, 0.0f, 0.0f);
  const Case kCases[] = {
      {Dir::kAll, {}, {kFront, kBack, kLeft, kRight}},
      {Dir::kAll, {worldFront, worldBack, worldLeft, worldRight}, {kNone}},
      {Dir::kFront, {worldFront}, {kNone}},
      {Dir::kLeft | Dir::kRight, {worldRight}, {kLeft}},
      {Dir::kAll, {worldFront, worldLeft}, {kBack, kRight}},
  };
  for (const Case& c : kCases)
  {
    PhysicsScene::getInstance()->clear();
    for (const glm::vec3& wall : c.walls)
      wallAt(wall);
    behavior.setAllowedTrackingDirections(c.allowed);
    AIWorld::ai(actor).startBehavior(&behavior);
    Tessel::Math2::Util::Detail::randomIntState() = 3u;
    for (int draw = 0; draw < 12; ++draw)
    {
      const glm::vec3 chosen = choose();
      EXPECT_NE(std::find(c.possible.begin(), c.possible.end(), chosen), c.possible.end())
          << "allowed " << c.allowed << " chose " << chosen.x << "," << chosen.z;
      EXPECT_EQ(data().moveDirectionDuration, 2.5f);
    }
  }
}

TEST_F(Movement, PerActorOverrideReplacesTheAllowedDirections)
{
  start();
  data().AllowedTrackingDirectionsOverride = Dir::kBack;
  EXPECT_EQ(behavior.getAllowedTrackingDirections(&data()), Dir::kBack);
  EXPECT_EQ(choose(), kBack);
  EXPECT_EQ(behavior.pickTrackingDirection(&data(), Dir::kFront), kNone) << "a bit the actor may not use";
}

TEST_F(Movement, EdgeOfTheNavigationMeshCountsAsBlocked)
{
  // At the east edge of the mesh: the actor's left (world +x) leads off it.
  actor.get()->setWorldPosition(glm::vec3(kCellSpacing + kCellRadius - 5.0f, 0.0f, 0.0f));
  actor.actor().m_MoveSpeed = 600.0f; // one probe interval reaches 120 units ahead
  behavior.setAllowedTrackingDirections(Dir::kLeft | Dir::kRight);
  start();
  for (int draw = 0; draw < 8; ++draw)
    EXPECT_EQ(choose(), kRight);

  // Walking left anyway: the check fails and points back toward the mesh.
  data().moveDirection = kLeft;
  glm::vec3 replacement(0.0f);
  EXPECT_FALSE(behavior.validateMoveDirection(&AIWorld::ai(actor), &data(), replacement));
  EXPECT_EQ(replacement, kRight);
  data().moveDirection = kRight;
  EXPECT_TRUE(behavior.validateMoveDirection(&AIWorld::ai(actor), &data(), replacement));
}

TEST_F(Movement, CloseTargetRemovesFrontOnlyWhileTracking)
{
  Combatant target = world.makeTarget();
  behavior.setAllowedTrackingDirections(Dir::kFront);
  start();
  data().setTarget(target.get(), true);
  struct Case
  {
    bool tracking;
    float distance;
    glm::vec3 expected;
  };
  const Case kCases[] = {{true, 399.0f, kNone}, {true, 400.0f, kFront}, {false, 100.0f, kFront}};
  for (const Case& c : kCases)
  {
    behavior.setBehaviorFlags(c.tracking ? Vantrel::SkillBasedFlags::kTrackTargetDuringStrikeInterval : 0u);
    target.get()->setWorldPosition(glm::vec3(0.0f, 0.0f, -c.distance));
    EXPECT_EQ(choose(), c.expected) << c.distance;
  }
  behavior.setBehaviorFlags(Vantrel::SkillBasedFlags::kTrackDirectionLocked);
  choose();
  EXPECT_EQ(data().moveDirectionDuration, std::numeric_limits<float>::max());
}

TEST_F(Movement, CirclingKeepsItsRadiusWithinFiveUnits)
{
  Combatant target = world.makeTarget(glm::vec3(0.0f));
  start();
  data().setTarget(target.get(), true);
  struct Case
  {
    float distance;
    float radius;
  };
  // The first call takes the true distance; later ones keep it while within 5 units.
  const Case kCases[] = {{400.0f, 400.0f}, {404.0f, 400.0f}, {406.0f, 406.0f}, {402.0f, 406.0f}};
  for (const Case& c : kCases)
  {
    actor.get()->setWorldPosition(glm::vec3(c.distance, 0.0f, 0.0f));
    glm::vec3 direction(0.0f, 0.0f, 1.0f);
    behavior.keepDistanceWhileCircling(&data(), 100.0f, 0.1f, direction);
    EXPECT_FLOAT_EQ(data().circlingDistance, c.radius) << c.distance;
    // The step heads for the circle point in the direction of the move.
    const glm::vec3 next = glm::vec3(c.distance, 0.0f, 10.0f);
    const glm::vec3 goal = glm::normalize(next) * c.radius;
    const glm::vec3 expected = glm::normalize(goal - actor.get()->getWorldPosition());
    EXPECT_NEAR(direction.x, expected.x, 1e-4f);
    EXPECT_NEAR(direction.z, expected.z, 1e-4f);
  }
}

TEST_F(Movement, MoveSpeedUsesTheTrackingSpeedOnlyWhileTracking)
{
  start();
  actor.actor().m_MoveSpeed = 250.0f;
  data().setMoveSpeedModifier(2.0f);
  behavior.setTrackingSpeed(120.0f);
  EXPECT_EQ(behavior.getMoveSpeed(&AIWorld::ai(actor), &data(), true), 500.0f);
  behavior.setBehaviorFlags(Vantrel::SkillBasedFlags::kTrackTargetDuringStrikeInterval);
  EXPECT_EQ(behavior.getMoveSpeed(&AIWorld::ai(actor), &data(), true), 240.0f);
}

// The free direction is drawn with the integer generator, one draw per choice: a seeded run
// repeats its choices.
class GameCoreLetterMovement : public Movement
{
};

TEST_F(GameCoreLetterMovement, TheDirectionIsOneDrawOfTheIntegerGenerator)
{
  behavior.setAllowedTrackingDirections(Dir::kAll);
  start();
  const glm::vec3 kCandidates[] = {kFront, kBack, kLeft, kRight};
  uint32_t& state = Tessel::Math2::Util::Detail::randomIntState();
  for (uint32_t seed : {1u, 7u, 42u, 1000u, 123457u})
  {
    state = seed;
    const int32_t expected = Tessel::Math2::Util::randomInt(0, 3);
    const uint32_t afterOneDraw = state;
    state = seed;
    EXPECT_EQ(behavior.pickTrackingDirection(&data(), Dir::kAll), kCandidates[expected]) << "seed " << seed;
    EXPECT_EQ(state, afterOneDraw) << "seed " << seed;
  }
  // Two candidates: the draw picks between the two in their order.
  state = 5u;
  const int32_t expected = Tessel::Math2::Util::randomInt(0, 1);
  state = 5u;
  EXPECT_EQ(behavior.pickTrackingDirection(&data(), Dir::kBack | Dir::kRight), expected == 0 ? kBack : kRight);
}
} // namespace
