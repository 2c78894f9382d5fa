// The new government patrol: its combat mode chosen by the distance to its target, its
// shield and its permissions, the minimum time of each mode, the shield piece and hint of
// the Shield mode, the queued mode event, the pending mode of teamed-up actors and the
// attack settings each mode answers.

#include "VTEnemyFamilyWorld.h"

#include "VTEnemyAIBehaviorNewGovernmentPatrol.h"

namespace VTAITest
{
namespace
{
using Vantrel::EnemyAIBehaviorDataNewGovernmentPatrol;
using Vantrel::EnemyAIBehaviorNewGovernmentPatrol;
using Patrol = EnemyAIBehaviorNewGovernmentPatrol;
namespace Mode = Vantrel::ePatrolCombatMode;

// The fixture sets up one patrol actor and its target, with the target passed to setTarget. Tests
// write the behaviour data directly and then call setMode or a single attack frame, so each
// condition of a mode change can be tried alone.
class EnemyNewGovernmentPatrol : public ::testing::Test
{
protected:
  // The skeleton and the shield child are attached before startEnemy, so the behaviour starts on a
  // complete actor. shieldPiece() relies on this child, since it dereferences the lookup without a
  // check.
  EnemyNewGovernmentPatrol()
  {
    actor.object->addComponent(Ptr<GameObjectComponent>(new SkeletalAnimationComponent()));
    Ptr<GameObject> shield(new GameObject(Patrol::kShieldPieceName));
    shield->addComponent(Ptr<GameObjectComponent>(new CombatGearPieceComponent()));
    actor.object->addChild(shield);
    EnemyFamilyWorld::startEnemy(actor, behavior);
    data().setTarget(player.get(), true);
  }
  // The behaviour is stopped in the destructor body, while all members still exist; behavior is
  // declared last and is therefore the first member destroyed afterwards.
  ~EnemyNewGovernmentPatrol() override { AIWorld::ai(actor).stopBehavior(); }

  EnemyAIBehaviorDataNewGovernmentPatrol& data()
  {
    return EnemyFamilyWorld::dataOf<EnemyAIBehaviorDataNewGovernmentPatrol>(actor);
  }
  CombatGearPieceComponent& shieldPiece()
  {
    return *actor.object->getChildByName(Patrol::kShieldPieceName)->findComponent<CombatGearPieceComponent>();
  }
  // The target goes on the z axis, so p_Distance is the real distance only while the actor stands
  // at the origin.
  void placeTarget(float p_Distance) { player.object->setWorldPosition(glm::vec3(0.0f, 0.0f, p_Distance)); }
  // Calls the attack handler directly instead of running world frames; p_Seconds is added to the
  // mode time the test has set.
  void attackFrame(float p_Seconds) { behavior.handleStateAttack(&AIWorld::ai(actor), &data(), p_Seconds, true); }

  // Must stay declared before player and actor, whose initializers call it.
  EnemyFamilyWorld world;
  Combatant player = world.makeTarget(glm::vec3(0.0f, 0.0f, 2000.0f));
  Combatant actor = world.makeAIActor("patrol");
  EnemyAIBehaviorNewGovernmentPatrol behavior{nullptr};
};
} // namespace

TEST_F(EnemyNewGovernmentPatrol, StartsInRangeWithItsFarFollowDistance)
{
  EXPECT_EQ(data().m_Mode, Mode::kRange);
  EXPECT_TRUE(actor.object->getQueuedEvents().empty());
  behavior.postInit(&AIWorld::ai(actor), &data());
  EXPECT_EQ(actor.actor().getFollowDistance(), 7500.0f);
}

// A close target after the minimum time: Shield while the shield may be used and holds,
// NoShield otherwise; the close mode distance itself counts as close.
TEST_F(EnemyNewGovernmentPatrol, CloseTargetsChooseShieldOrNoShield)
{
  const struct
  {
    const char* name;
    bool shieldAllowed;
    float shieldPoints;
    float distance;
    // Seconds already spent in Range: 3 are enough to leave it, 2 are not.
    float modeTime;
    uint8_t mode;
  } cases[] = {{"shield up", true, 100.0f, 550.0f, 3.0f, Mode::kShield},
               {"shield not allowed", false, 100.0f, 400.0f, 3.0f, Mode::kNoShield},
               {"shield broken", true, 0.0f, 400.0f, 3.0f, Mode::kNoShield},
               {"too soon", true, 100.0f, 400.0f, 2.0f, Mode::kRange},
               {"not close", true, 100.0f, 551.0f, 3.0f, Mode::kRange}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Written directly because setMode would also zero the mode time and queue an event on a
    // change.
    data().m_Mode = Mode::kRange;
    data().m_ShieldAllowed = c.shieldAllowed;
    data().ShieldCurrentDurability = c.shieldPoints;
    data().m_ModeTime = c.modeTime;
    placeTarget(c.distance);
    // A frame of zero seconds leaves the mode time exactly as the row gives it.
    attackFrame(0.0f);
    EXPECT_EQ(data().m_Mode, c.mode);
  }
}

TEST_F(EnemyNewGovernmentPatrol, FarTargetsReturnToRangeOnlyAfterItsMinimumTime)
{
  data().setMode(Mode::kShield);
  placeTarget(1000.0f);
  // Long enough to leave Shield, so at 1000 units only the distance keeps the mode.
  data().m_ModeTime = 8.0f;
  attackFrame(0.1f);
  EXPECT_EQ(data().m_Mode, Mode::kShield) << "the range mode distance itself is not far";
  placeTarget(1200.0f);
  // Now the target is far, but 7.0 s plus the 0.1 s frame is still too short.
  data().m_ModeTime = 7.0f;
  attackFrame(0.1f);
  EXPECT_EQ(data().m_Mode, Mode::kShield);
  data().m_ModeTime = 7.5f;
  attackFrame(0.1f);
  EXPECT_EQ(data().m_Mode, Mode::kRange);
  // Distance and time (1200 units, 20 s) both favour Range from here on, so the missing permission
  // alone holds NoShield.
  data().m_RangeAllowed = false;
  data().setMode(Mode::kNoShield);
  data().m_ModeTime = 20.0f;
  attackFrame(0.1f);
  EXPECT_EQ(data().m_Mode, Mode::kNoShield);
}

TEST_F(EnemyNewGovernmentPatrol, EnteringAModeSetsTheShieldPieceAndQueuesItsEvent)
{
  auto* skeleton = actor.object->findComponent<SkeletalAnimationComponent>();
  shieldPiece().setStateFlags(0x101u);
  data().setMode(Mode::kShield);
  // 0x129 is 0x101 with 0x28 added: entering Shield sets its own bits and keeps those already
  // there.
  EXPECT_EQ(shieldPiece().getStateFlags(), 0x129u);
  EXPECT_EQ(skeleton->getAnimationSelectorActionHint(), Patrol::kShieldActionHint);
  // An assertion that ends the test, because the next check indexes the first event.
  ASSERT_EQ(actor.object->getQueuedEvents().size(), 1u);
  EXPECT_EQ(actor.object->getQueuedEvents()[0].name, Patrol::kModeChangedEvent);
  // The same mode again changes nothing.
  data().m_ModeTime = 1.0f;
  data().setMode(Mode::kShield);
  EXPECT_EQ(actor.object->getQueuedEvents().size(), 1u);
  EXPECT_EQ(data().m_ModeTime, 1.0f);
  // Leaving for NoShield clears every bit of the piece.
  data().setMode(Mode::kNoShield);
  EXPECT_EQ(shieldPiece().getStateFlags(), 0u);
  // The change went through after only 1 s in Shield: setMode does not hold a solo actor to the
  // minimum time, and a real change restarts the clock.
  EXPECT_EQ(data().m_ModeTime, 0.0f);
  EXPECT_EQ(actor.object->getQueuedEvents().size(), 2u);
}

TEST_F(EnemyNewGovernmentPatrol, ASkillInProgressKeepsTheModeOfASoloActor)
{
  // The state has to be set before the request, which is then dropped and leaves the starting
  // mode.
  actor.actor().setActorState(9u, Name32(), Name32());
  data().setMode(Mode::kShield);
  EXPECT_EQ(data().m_Mode, Mode::kRange);
}

// A teamed-up actor asked too early remembers the mode as pending and takes it once the
// minimum time has passed; a pending mode it may not use is corrected.
TEST_F(EnemyNewGovernmentPatrol, TeamedUpActorsChangeThroughTheirPendingMode)
{
  data().teamActive = true;
  // Enough time in Range, so the teamed-up actor's first request takes effect at once.
  data().m_ModeTime = 3.0f;
  data().setMode(Mode::kShield);
  ASSERT_EQ(data().m_Mode, Mode::kShield);
  // Too early to leave Shield, so the next request only fills m_PendingMode.
  data().m_ModeTime = 1.0f;
  data().setMode(Mode::kRange);
  EXPECT_EQ(data().m_Mode, Mode::kShield);
  EXPECT_EQ(data().m_PendingMode, Mode::kRange);
  // The first frame brings the time to 7.1 s, still too short; the second brings it to 7.6 s and
  // the pending mode is taken.
  data().m_ModeTime = 7.0f;
  attackFrame(0.1f);
  EXPECT_EQ(data().m_Mode, Mode::kShield);
  attackFrame(0.5f);
  EXPECT_EQ(data().m_Mode, Mode::kRange);

  // Range is pending but both Range and Shield are forbidden below, which leaves NoShield as the
  // corrected choice.
  data().m_PendingMode = Mode::kRange;
  data().m_Mode = Mode::kNoShield;
  data().m_RangeAllowed = false;
  data().m_ShieldAllowed = false;
  data().m_ModeTime = 3.0f;
  attackFrame(0.1f);
  EXPECT_EQ(data().m_PendingMode, Mode::kNoShield);
  EXPECT_EQ(data().m_Mode, Mode::kNoShield);
}

TEST_F(EnemyNewGovernmentPatrol, EachModeAnswersItsOwnAttackSettings)
{
  const struct
  {
    uint8_t mode;
    float followSpeed;
    float followDistance;
    uint32_t flags;
    float strikeDistance;
    float intervalMax;
    float intervalMin;
    // Compared with getTrackingDistance, and the next field with getTrackingSpeed. Only Range has
    // a catch-up speed (130) different from its follow speed (313).
    float catchUpDistance;
    float catchUpSpeed;
  } cases[] = {{Mode::kRange, 313.0f, 7500.0f, 8u, 2500.0f, 1.25f, 0.75f, 1000.0f, 130.0f},
               {Mode::kShield, 146.0f, 300.0f, 0u, 1500.0f, 2.5f, 1.5f, 400.0f, 146.0f},
               {Mode::kNoShield, 201.0f, 300.0f, 0u, 1500.0f, 1.75f, 0.75f, 700.0f, 201.0f}};
  AIComponent* ai = &AIWorld::ai(actor);
  for (const auto& c : cases)
  {
    SCOPED_TRACE(static_cast<int>(c.mode));
    // Setting the field alone is enough, as the getters answer from the mode in the data.
    data().m_Mode = c.mode;
    EXPECT_EQ(behavior.getFollowSpeed(ai, &data()), c.followSpeed);
    EXPECT_EQ(behavior.getFollowDistance(ai, &data()), c.followDistance);
    EXPECT_EQ(behavior.getBehaviorFlags(ai, &data()), c.flags);
    EXPECT_EQ(behavior.getMaxStrikeDistance(ai, &data()), c.strikeDistance);
    EXPECT_EQ(behavior.getStrikeIntervalMax(ai, &data()), c.intervalMax);
    EXPECT_EQ(behavior.getStrikeIntervalMin(ai, &data()), c.intervalMin);
    EXPECT_EQ(behavior.getTrackingDistance(ai, &data()), c.catchUpDistance);
    EXPECT_EQ(behavior.getTrackingSpeed(ai, &data()), c.catchUpSpeed);
  }
  // Teamed up, the follow distance is the supporting member's own or 300.
  data().teamActive = true;
  data().teamFollower = true;
  // The loop leaves the actor in NoShield, whose solo distance is 300, so an answer of 420 can
  // only come from the teamed-up rule.
  data().m_CloseFollowDistance = 420.0f;
  EXPECT_EQ(behavior.getFollowDistance(ai, &data()), 420.0f);
  // Zero counts as no distance of its own, and the answer falls back to 300.
  data().m_CloseFollowDistance = 0.0f;
  EXPECT_EQ(behavior.getFollowDistance(ai, &data()), 300.0f);
}
} // namespace VTAITest
