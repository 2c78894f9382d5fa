// The enemy families, step by step: what each family's own operations leave behind on the
// actor's engine components when they run as the enemy base drives them.

#include "VTEnemyFamilyWorld.h"

#include "VTEnemyAIBehaviorAndroid.h"
#include "VTEnemyAIBehaviorNanoBeast.h"

#include "TesselCoreModelComponent.h"

namespace VTAITest
{
namespace
{
using Vantrel::eEnemyState;
using Vantrel::EnemyAIBehaviorDataNanoBeast;
using Vantrel::EnemyAIBehaviorNanoBeast;

class EnemyLetterNanoBeast : public ::testing::Test
{
protected:
  EnemyLetterNanoBeast()
  {
    SkillManager::getInstance()->addSkill(&bite);
    auto* entry = static_cast<Vantrel::AIBehaviorSkillEntryDesc*>(desc.SkillEntry.addElementDesc());
    entry->SkillName = bite.getName();
    entry->SkillProbability = 1.0f;
    behavior = std::make_unique<EnemyAIBehaviorNanoBeast>(&desc);
    EnemyFamilyWorld::startEnemy(actor, *behavior);
  }
  ~EnemyLetterNanoBeast() override
  {
    AIWorld::ai(actor).stopBehavior();
    SkillManager::getInstance()->removeSkill(&bite);
    RouteManager::getInstance()->clear();
  }
  EnemyAIBehaviorDataNanoBeast& data() { return EnemyFamilyWorld::dataOf<EnemyAIBehaviorDataNanoBeast>(actor); }

  Skill bite{Name32("beast_bite")};
  Vantrel::EnemyAIBehaviorDescNanoBeast desc;
  EnemyFamilyWorld world;
  Combatant player = world.makeTarget(glm::vec3(0.0f, 0.0f, 3000.0f));
  Combatant actor = world.makeAIActor("beast");
  std::unique_ptr<EnemyAIBehaviorNanoBeast> behavior;
};
} // namespace

// A beast that leaves a flight waypoint to attack leaps at once; the walk it was given before
// is stopped in the object's own space, so a later direction without a space is not taken as
// a world direction.
TEST_F(EnemyLetterNanoBeast, TheLeapStopsTheWalkInTheObjectsOwnSpace)
{
  Route* route = RouteManager::getInstance()->createRoute(Name32("flight_path"));
  RouteWaypoint waypoint;
  waypoint.position = glm::vec3(0.0f, 200.0f, 0.0f);
  waypoint.moveType = 3u;
  route->addWaypoint(waypoint);
  data().m_Route = route;
  behavior->changeState(&data(), eEnemyState::Route, &AIWorld::ai(actor));
  data().setTarget(player.get(), true);
  behavior->changeState(&data(), eEnemyState::Attack, &AIWorld::ai(actor));
  ASSERT_TRUE(data().m_LeapAttackPending);

  // The beast was walking in world space when the leap comes.
  actor.actor().setMoveDirection(glm::vec3(1.0f, 0.0f, 0.0f), 300.0f, 2);
  data().moveDirection = glm::vec3(1.0f, 0.0f, 0.0f);
  behavior->handleStateAttack(&AIWorld::ai(actor), &data(), 0.016f, false);
  ASSERT_EQ(actor.actor().getSkillActivations().size(), 1u);
  EXPECT_EQ(actor.actor().getMoveDirection(), glm::vec3(0.0f));
  EXPECT_FLOAT_EQ(actor.actor().getDesiredSpeed(), 0.0f);
  EXPECT_EQ(actor.actor().m_MoveDirectionSpace, 0);
  EXPECT_EQ(data().moveDirection, glm::vec3(0.0f));
}

namespace
{
class EnemyLetterAndroid : public ::testing::Test
{
protected:
  EnemyLetterAndroid()
  {
    actor.object->addComponent(Ptr<GameObjectComponent>(new SkeletalAnimationComponent()));
    actor.object->addComponent(Ptr<GameObjectComponent>(new ModelComponent()));
  }
  ~EnemyLetterAndroid() override { AIWorld::ai(actor).stopBehavior(); }

  // An android that always guards when it may, strikes every two to three seconds and
  // strikes from up to 1000 units.
  void start(uint32_t p_Flags)
  {
    AIWorld::ai(actor).stopBehavior();
    Vantrel::EnemyAIBehaviorDescAndroid desc;
    desc.m_BlockChance = 1.0f;
    desc.StrikeIntervalMin = 2.0f;
    desc.StrikeIntervalMax = 3.0f;
    desc.MaxStrikeDistance = 1000.0f;
    desc.BehaviorFlags = p_Flags;
    behavior = std::make_unique<Vantrel::EnemyAIBehaviorAndroid>(&desc);
    EnemyFamilyWorld::startEnemy(actor, *behavior);
  }
  Vantrel::EnemyAIBehaviorDataAndroid& data()
  {
    return EnemyFamilyWorld::dataOf<Vantrel::EnemyAIBehaviorDataAndroid>(actor);
  }

  EnemyFamilyWorld world;
  Combatant player = world.makeTarget(glm::vec3(0.0f, 0.0f, 300.0f));
  Combatant actor = world.makeAIActor("android");
  std::unique_ptr<Vantrel::EnemyAIBehaviorAndroid> behavior;
};
} // namespace

// The android raises a guard only while the attack handler has it circle its target between
// two strikes; a running strike countdown alone (here: a behaviour that does not track its
// target between strikes) keeps it unguarded.
TEST_F(EnemyLetterAndroid, GuardsRiseOnlyWhileItCirclesBetweenStrikes)
{
  const struct
  {
    const char* name;
    uint32_t flags;
    bool guards;
  } cases[] = {{"tracking between strikes", Vantrel::SkillBasedFlags::kTrackTargetDuringStrikeInterval, true},
               {"only counting down", 0u, false}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    start(c.flags);
    data().setTarget(player.get(), true);
    behavior->changeState(&data(), eEnemyState::Attack, &AIWorld::ai(actor));
    // As the attack handler leaves them right after a strike: a fresh countdown to draw.
    data().m_StrikeTimer = 0.0f;
    data().strikeDelay = -1.0f;
    for (uint32_t frame = 0u; frame < 3u; ++frame)
      behavior->handleStateAttack(&AIWorld::ai(actor), &data(), 0.1f, true);
    ASSERT_GT(data().m_TimeToNextStrike, 0.0f);
    EXPECT_EQ(data().m_WaitingForStrike, c.guards);
    EXPECT_EQ(data().m_BlockMode != 0u, c.guards);
  }
}
} // namespace VTAITest
