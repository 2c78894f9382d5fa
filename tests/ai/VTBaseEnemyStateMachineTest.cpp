// The enemy state machine frame by frame: transitions with their state-change events, strike
// timing, chase and leash limits, the way home, reachability requests, teams and threat
// tiers, and the values each actor must keep for itself.

#include "VTBaseEnemyTestWorld.h"
#include "VTNextMainGameState.h"

namespace VTBaseEnemyTest
{
namespace
{
using Vantrel::eEnemyAction::kAttack;
using Vantrel::eEnemyAction::kInformOthers;

struct EventLog
{
  bool onEvent(EventArgs& p_Args)
  {
    names.push_back(current);
    return false;
  }
  Name32 current;
  std::vector<Name32> names;
};
} // namespace

TEST_F(EnemyWorld, HostileHitSendsTheEnemyIntoAttackWithOneStateChange)
{
  Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
  step();
  hitBy(enemy, player.get());
  // No step runs between the hit and this check, so the transition has to happen while the hit
  // itself is handled, not in the next update.
  EXPECT_EQ(enemy.state(), eEnemyState::Attack);
  // An assertion that ends the test here keeps the next two lines from indexing an empty vector.
  ASSERT_EQ(enemy.recorder->changes.size(), 1u);
  EXPECT_EQ(enemy.recorder->changes[0].from, eEnemyState::Idle);
  EXPECT_EQ(enemy.recorder->changes[0].to, eEnemyState::Attack);
  EXPECT_EQ(enemy.data().getTargetGameObject(), player.get());

  // A friendly hit changes nothing.
  Enemy& other = spawnEnemy("other", glm::vec3(100.0f, 0.0f, 0.0f));
  hitBy(other, enemy.get());
  EXPECT_EQ(other.state(), eEnemyState::Idle);
  EXPECT_TRUE(other.recorder->changes.empty());
}

// The target and the chase timer are handled apart. While the first target is valid, a hit by
// someone else leaves it in place but still counts as contact, so the chase starts over.
TEST_F(EnemyWorld, SecondAttackerKeepsTheFreshTargetButResetsTheChase)
{
  Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
  Ptr<GameObject> second = makeCharacter("second_attacker", glm::vec3(300.0f, 0.0f, 0.0f), 1u);
  hitBy(enemy, player.get());
  // A value well above zero makes the reset visible; a timer that had never run would pass the
  // check below without any reset.
  enemy.data().chaseTimer = 3.0f;
  step(1.0f);
  hitBy(enemy, second.get());
  EXPECT_EQ(enemy.data().getTargetGameObject(), player.get());
  EXPECT_EQ(enemy.data().chaseTimer, 0.0f);

  // A target that has become invalid gives way to the next attacker.
  player->findComponent<CharacterStatsComponent>()->setAttackable(false);
  hitBy(enemy, second.get());
  EXPECT_EQ(enemy.data().getTargetGameObject(), second.get());
}

// The band runs from 200 to 300 units. At 100 the target is too close and at 400 too far, so the
// timer stays at 0; at 250 it gains the whole 0.25 s of the frame.
TEST_F(EnemyWorld, StrikeWaitRunsOnlyInsideTheStrikeBand)
{
  m_Desc.MinStrikeDistance = 200.0f;
  m_Desc.MaxStrikeDistance = 300.0f;
  const struct
  {
    float distance;
    bool counts;
  } cases[] = {{100.0f, false}, {250.0f, true}, {400.0f, false}};
  Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
  for (const auto& test : cases)
  {
    player->setWorldPosition(glm::vec3(0.0f, 0.0f, test.distance));
    enemy.data().setTarget(player.get(), true);
    // One enemy runs through all three cases, so the timer is cleared each time. Otherwise the
    // 0.25 s gained at 250 units would still be there at 400 and look like counted time.
    enemy.data().m_StrikeTimer = 0.0f;
    step(0.25f);
    EXPECT_FLOAT_EQ(enemy.data().m_StrikeTimer, test.counts ? 0.25f : 0.0f) << test.distance;
  }
  // A frame shorter than a microsecond moves no timer.
  const float alive = enemy.data().aliveTime;
  // The step is a tenth of a microsecond long. The comparison after it is exact, so even a tiny
  // addition to the timer would show.
  step(1e-7f);
  EXPECT_EQ(enemy.data().aliveTime, alive);
}

// With two charges the first two calls return the token 0.001 s and take the count from 2 to 0.
// The third has no charge left and falls back to the interval, where the maximum of 4.0 and the
// modifier's 0.5 give 2.0.
TEST_F(EnemyWorld, StrikeIntervalSpendsChargesFirst)
{
  // A probability of 1 takes chance out of spending a charge, so the expected sequence is fixed.
  m_Desc.AttackChargeProbability = 1.0f;
  m_Desc.StrikeIntervalMax = 4.0f;
  m_Desc.StrikeIntervalMin = -1.0f;
  Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
  BaseEnemyAIBehaviorData& data = enemy.data();
  data.m_AttackChainCharges = 2;
  data.StrikeIntervalModifier = glm::vec2(1.0f, 0.5f);
  const float expected[] = {0.001f, 0.001f, 2.0f};
  for (float value : expected)
  {
    // A negative delay means that no interval is pending. Without this line the second call would
    // hand back the interval of the first and spend no charge.
    data.strikeDelay = -1.0f;
    EXPECT_FLOAT_EQ(behavior().computeNextStrikeInterval(&data), value);
  }
  EXPECT_EQ(data.m_AttackChainCharges, 0);
  // A pending interval stays until it is used.
  EXPECT_FLOAT_EQ(behavior().computeNextStrikeInterval(&data), 2.0f);
}

TEST_F(EnemyWorld, AttackChargesRefillOnePerCooldown)
{
  m_Desc.AttackChargeCountMax = 2;
  m_Desc.AttackChargeCooldown = 1.0f;
  Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
  EXPECT_EQ(enemy.data().m_AttackChainCharges, 0);
  // Eleven frames make 1.1 s, just past the cooldown of 1 s. Ten would depend on how ten additions
  // of 0.1f happen to round.
  for (int frame = 0; frame < 11; ++frame)
    step(0.1f);
  EXPECT_EQ(enemy.data().m_AttackChainCharges, 1);
  // Another 3 s would be time for three more charges, but the maximum of 2 stops the count after
  // one.
  for (int frame = 0; frame < 30; ++frame)
    step(0.1f);
  EXPECT_EQ(enemy.data().m_AttackChainCharges, 2);
}

TEST_F(EnemyWorld, ChaseLimitSendsTheEnemyHome)
{
  m_Desc.MaxStrikeDistance = 300.0f;
  m_Desc.ReturnToBaseTimeout = 2.0f;
  Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
  // The enemy has to settle first so that it knows its base; until then returnToBase refuses, as
  // ReturnHomeNeedsAKnownBase shows.
  settle(enemy);
  hitBy(enemy, player.get());
  ASSERT_EQ(enemy.state(), eEnemyState::Attack);
  int frames = 0;
  // The frame limit keeps the test from hanging if the enemy never gives up; the state check after
  // the loop then reports it.
  while (enemy.state() == eEnemyState::Attack && frames < 100)
  {
    step(0.1f);
    ++frames;
  }
  EXPECT_EQ(enemy.state(), eEnemyState::ReturnToBase);
  // More than the two seconds of chasing, well before the end of the loop.
  EXPECT_GT(frames, 20);
  EXPECT_LT(frames, 25);
  // The timer goes back to zero on the way out of the chase, so the next one gets its full time
  // instead of starting near the limit.
  EXPECT_EQ(enemy.data().chaseTimer, 0.0f);
  // Comparing the whole history also rules out extra transitions, such as a detour through Idle
  // between the two.
  EXPECT_EQ(enemy.recorder->targets(), (std::vector<eEnemyState>{eEnemyState::Attack, eEnemyState::ReturnToBase}));
  const auto& queued = enemy.get()->getQueuedEvents();
  // Calling back() on an empty container is undefined, so the test must stop here if nothing was
  // queued.
  ASSERT_FALSE(queued.empty());
  EXPECT_EQ(queued.back().name, Vantrel::EnemyEvents::kReturnHomeRunning);

  // A per-actor override of the limit wins.
  Enemy& patient = spawnEnemy("patient", glm::vec3(0.0f));
  settle(patient);
  // An override of zero switches the limit off rather than making it expire at once: the 50 frames
  // below make 5 s, well past the timeout of 2 s, and the enemy is still attacking.
  patient.data().m_ReturnThresholdOverride = 0.0f;
  hitBy(patient, player.get());
  for (int frame = 0; frame < 50; ++frame)
    step(0.1f);
  EXPECT_EQ(patient.state(), eEnemyState::Attack);
}

TEST_F(EnemyWorld, LeavingTheLeashSendsTheEnemyHomeUnlessItMayNotGo)
{
  Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
  settle(enemy);
  hitBy(enemy, player.get());
  // The enemy itself is moved, not its target, because the leash is measured from the base where
  // it settled. A single step is enough to react.
  enemy.get()->setWorldPosition(glm::vec3(0.0f, 0.0f, 1200.0f));
  step();
  EXPECT_EQ(enemy.state(), eEnemyState::ReturnToBase);

  Enemy& bound = spawnEnemy("bound", glm::vec3(0.0f));
  settle(bound);
  hitBy(bound, player.get());
  // This takes one permission out of the mask and leaves the others, so the attack goes on and
  // only the way home is barred.
  bound.data().setActionMask(bound.data().getAllowedActions() & ~Vantrel::eEnemyAction::kReturnToBase);
  bound.get()->setWorldPosition(glm::vec3(0.0f, 0.0f, 1200.0f));
  step();
  EXPECT_EQ(bound.state(), eEnemyState::Attack);
  // The refusal is logged, which tells a forbidden return apart from a leash that was never
  // checked.
  EXPECT_EQ(countLog("can't return to base, returning to base not allowed"), 1u);
}

// The two distances lie one unit on either side of the limit of 50. The reached-base event must
// agree with the state: raised at 49, silent at 51.
TEST_F(EnemyWorld, ArrivalHomeEndsTheWayHomeOnlyWithinFiftyUnits)
{
  const struct
  {
    float distance;
    eEnemyState expected;
  } cases[] = {{49.0f, eEnemyState::Idle}, {51.0f, eEnemyState::ReturnToBase}};
  for (const auto& test : cases)
  {
    Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
    settle(enemy);
    hitBy(enemy, player.get());
    ASSERT_TRUE(enemy.ai().returnToBase(false, true));
    ASSERT_EQ(enemy.state(), eEnemyState::ReturnToBase);
    bool reached = false;
    enemy.get()->connect(Vantrel::EnemyEvents::kHasReachedBase,
                         EventHandler(&reached, [](void* p_Flag, EventArgs&) {
                           *static_cast<bool*>(p_Flag) = true;
                           return false;
                         }));
    // The 30 units of height test how the distance is measured. In the first case the straight
    // line would be about 57.5 units, beyond the limit, so the enemy arrives at 49 only if height
    // is left out.
    enemy.get()->setWorldPosition(glm::vec3(test.distance, 30.0f, 0.0f));
    settle(enemy);
    EXPECT_EQ(enemy.state(), test.expected) << test.distance;
    EXPECT_EQ(reached, test.expected == eEnemyState::Idle) << test.distance;
    // Each case spawns a new enemy under the same name, so the old one is stopped before the next
    // begins.
    enemy.ai().stopBehavior();
  }
}

// The enemy is deliberately not settled, so it has no base yet. The request must return false, say
// why in the log and leave the state alone.
TEST_F(EnemyWorld, ReturnHomeNeedsAKnownBase)
{
  Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
  EXPECT_FALSE(enemy.ai().returnToBase(false, true));
  EXPECT_EQ(countLog("can't return to base, base transform not set!"), 1u);
  EXPECT_EQ(enemy.state(), eEnemyState::Idle);
}

TEST_F(EnemyWorld, DeathEndsInTheDeadState)
{
  Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
  hitBy(enemy, player.get());
  enemy.stats().setHealth(0.0f);
  // Setting the health changes no state by itself here; the update that follows is where the enemy
  // is expected to turn Dead.
  step();
  EXPECT_EQ(enemy.state(), eEnemyState::Dead);
  EXPECT_EQ(enemy.recorder->targets(), (std::vector<eEnemyState>{eEnemyState::Attack, eEnemyState::Dead}));
  // Dead enemies do not follow an ally's fight.
  hitBy(enemy, player.get());
  // Dead is final against a hit: the same call that takes an idle enemy into Attack changes
  // nothing here.
  EXPECT_EQ(enemy.state(), eEnemyState::Dead);
}

// Both conditions must hold. The first ally has the inform permission and the leader's group and
// joins in; the second lacks the permission and the third belongs to group 2, so both stay Idle.
TEST_F(EnemyWorld, AlliesFollowAStateChangeOnlyWhenTheyInformEachOther)
{
  const struct
  {
    uint32_t mask;
    uint32_t groups;
    eEnemyState expected;
  } cases[] = {{kAttack | kInformOthers, 1u, eEnemyState::Attack},
               {kAttack, 1u, eEnemyState::Idle},
               {kAttack | kInformOthers, 2u, eEnemyState::Idle}};
  for (const auto& test : cases)
  {
    Enemy& leader = spawnEnemy("leader", glm::vec3(0.0f));
    Enemy& ally = spawnEnemy("ally", glm::vec3(200.0f, 0.0f, 0.0f));
    leader.data().setGroup(1u);
    leader.data().setActionMask(leader.data().getAllowedActions() | kInformOthers);
    ally.data().setGroup(test.groups);
    // The ally's mask is replaced outright, unlike the leader's, which only gains a bit. The ally
    // therefore holds exactly the permissions listed in its case.
    ally.data().setActionMask(test.mask);
    hitBy(leader, player.get());
    // The event is built by hand and sent straight to the ally, so the result depends on the
    // ally's own filtering and not on how events travel between actors.
    AIBehaviorStateChangedEventArgs args(leader.get(), &leader.data(), 0u, 1u);
    ally.ai().sendEvent(args);
    EXPECT_EQ(ally.state(), test.expected) << test.mask << " " << test.groups;
    leader.ai().stopBehavior();
    ally.ai().stopBehavior();
  }
}

TEST_F(EnemyWorld, NewTargetRaisesTheTargetChangeEventsInOrder)
{
  Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
  Ptr<GameObject> second = makeCharacter("second", glm::vec3(100.0f, 0.0f, 0.0f), 1u);
  // The first target is set before any watch is connected, so the events of this change stay out
  // of the record.
  enemy.data().setTarget(player.get(), true);
  std::vector<std::pair<Object*, Name32>> raised;
  // All watches append to one shared vector. That is what makes the order visible across three
  // different objects, which separate records could not show.
  struct Watch
  {
    std::vector<std::pair<Object*, Name32>>* raised;
    Object* object;
    Name32 name;
    bool onEvent(EventArgs&)
    {
      raised->push_back({object, name});
      return false;
    }
  };
  NodeComponent* playerNode = player->findComponent<NodeComponent>();
  ASSERT_NE(playerNode, nullptr);
  // The order of this array is the expected order of the events: the old target is released, the
  // enemy announces the change, then the new target is told. They are raised on different kinds of
  // object: a node component, the enemy's actor and a game object.
  Watch watches[] = {{&raised, playerNode, Vantrel::EnemyEvents::kNoLongerTarget},
                     {&raised, &enemy.actor(), Vantrel::EnemyEvents::kCurrentEnemyChanged},
                     {&raised, second.get(), Vantrel::EnemyEvents::kBecameTarget}};
  for (Watch& watch : watches)
    watch.object->connect(watch.name, EventHandler::bind<&Watch::onEvent>(&watch));
  enemy.data().setTarget(second.get(), true);
  ASSERT_EQ(raised.size(), 3u);
  for (size_t i = 0; i < 3u; ++i)
    EXPECT_EQ(raised[i].second, watches[i].name) << i;
  EXPECT_EQ(enemy.data().getTargetGameObject(), second.get());
}

// At a check interval of 0.5 s, the 5 s of each loop leave room for about ten checks. An unchanged
// target position must still cost a single request.
TEST_F(EnemyWorld, ReachabilityRequestsAreThrottled)
{
  m_Desc.ReachabilityCheckInterval = 0.5f;
  PathFinder* finder = PathFinder::getInstance();
  const uint32_t a = finder->addNode(glm::vec3(0.0f), 600.0f);
  const uint32_t b = finder->addNode(glm::vec3(0.0f, 0.0f, 1000.0f), 600.0f);
  finder->link(a, b);
  // At 900 units the player is outside the first node's 600 but well inside the second's, so the
  // question of a path between the two nodes really arises. The later position at 700 keeps this
  // so.
  player->setWorldPosition(glm::vec3(0.0f, 0.0f, 900.0f));
  Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
  enemy.data().setTarget(player.get(), true);
  // Counting from here leaves out requests made while the scene was set up.
  const uint32_t before = finder->getRequestCount();
  for (int frame = 0; frame < 50; ++frame)
    step(0.1f);
  // One request: later checks would only repeat it.
  EXPECT_EQ(finder->getRequestCount() - before, 1u);
  EXPECT_FALSE(enemy.data().targetPosReachable);

  // A target that moved on is asked for again, once.
  player->setWorldPosition(glm::vec3(0.0f, 0.0f, 700.0f));
  for (int frame = 0; frame < 50; ++frame)
    step(0.1f);
  EXPECT_EQ(finder->getRequestCount() - before, 2u);
}

TEST_F(EnemyWorld, TeamLeaderIsTheNearestAndChangesOnlyForAMuchNearerMember)
{
  m_Desc.BehaviorFlags |= Vantrel::SkillBasedFlags::kCanTeamUpOtherEnemies;
  m_Desc.TeamLeaderBuffName = Name32("buff_leader");
  m_Desc.TeamMemberBuffName = Name32("buff_member");
  // With the target at the origin, the z coordinate of an enemy is its distance from it.
  player->setWorldPosition(glm::vec3(0.0f));
  Enemy& nearest = spawnEnemy("nearest", glm::vec3(0.0f, 0.0f, 300.0f));
  Enemy& middle = spawnEnemy("middle", glm::vec3(0.0f, 0.0f, 400.0f));
  Enemy& far = spawnEnemy("far", glm::vec3(0.0f, 0.0f, 900.0f));
  Enemy* team[] = {&nearest, &middle, &far};
  for (Enemy* enemy : team)
    enemy->data().setTarget(player.get(), true);
  // The team forms over several updates, so the roles are read after a few frames and not after
  // the first.
  for (int frame = 0; frame < 3; ++frame)
    step(0.1f);
  for (Enemy* enemy : team)
  {
    EXPECT_TRUE(enemy->data().teamActive);
    EXPECT_EQ(enemy->data().teamFollower, enemy != &nearest);
    EXPECT_EQ(enemy->gear().hasBuff(Name32("buff_leader")), enemy == &nearest);
    EXPECT_EQ(enemy->gear().hasBuff(Name32("buff_member")), enemy != &nearest);
  }
  // Slightly nearer is not enough, nor exactly half as far (150 against the leader's 300);
  // less than half as far is.
  struct Move
  {
    float distance;
    bool middleLeads;
  };
  // The moves build on one another. Up to 150 the leader at 300 keeps its role; at 149 the roles
  // swap, and the move to 100 shows that the new leader stays in place.
  for (const Move& move : {Move{250.0f, false}, Move{150.0f, false}, Move{149.0f, true}, Move{100.0f, true}})
  {
    middle.get()->setWorldPosition(glm::vec3(0.0f, 0.0f, move.distance));
    for (int frame = 0; frame < 3; ++frame)
      step(0.1f);
    EXPECT_EQ(middle.data().teamFollower, !move.middleLeads) << move.distance;
    EXPECT_EQ(nearest.data().teamFollower, move.middleLeads) << move.distance;
  }
  // The leader buff has to move with the role, so the former leader must lose it as the new one
  // gains it.
  EXPECT_TRUE(middle.gear().hasBuff(Name32("buff_leader")));
  EXPECT_FALSE(nearest.gear().hasBuff(Name32("buff_leader")));

  // Alone near the target, an enemy leaves its team and loses both buffs.
  for (Enemy* partner : {&middle, &far})
  {
    // Health and actor state are both set, so that the partners count as dead whichever of the two
    // is looked at.
    partner->stats().setHealth(0.0f);
    partner->actor().setActorState(Vantrel::EnemyActorState::kDead, Name32::Blank, Name32::Blank);
  }
  for (int frame = 0; frame < 6; ++frame)
    step(0.1f);
  EXPECT_FALSE(nearest.data().teamActive);
  // The nearest enemy came into this part as a follower, so this is the buff it really has to
  // lose.
  EXPECT_FALSE(nearest.gear().hasBuff(Name32("buff_member")));
  EXPECT_FALSE(nearest.gear().hasBuff(Name32("buff_leader")));
}

// The tier does not simply grow with the level difference: 9 levels give tier 4, 16 give 3 and 20
// give 0. An enemy below the player's level gets none, and a tier set beforehand stays.
TEST_F(EnemyWorld, ThreatTierFollowsTheFoldedLevelDifference)
{
  CharacterStatsBlueprint blueprint(Name32("enemy_blueprint"));
  CharacterStatsBlueprint noTier(Name32("no_tier"));
  // This flag keeps a blueprint out of the tiers: levels 17 against 1 give tier 3 with the plain
  // blueprint and 0 with this one.
  noTier.m_Flags = 1u;
  const struct
  {
    uint32_t enemyLevel;
    uint32_t playerLevel;
    float startTier;
    CharacterStatsBlueprint* blueprint;
    float expected;
  } cases[] = {{21u, 1u, 0.0f, &blueprint, 0.0f}, {17u, 1u, 0.0f, &blueprint, 3.0f}, {5u, 1u, 0.0f, &blueprint, 2.0f},
               {10u, 1u, 0.0f, &blueprint, 4.0f}, {2u, 1u, 0.0f, &blueprint, 0.0f},  {17u, 1u, 1.0f, &blueprint, 1.0f},
               {17u, 1u, 0.0f, &noTier, 0.0f},    {1u, 9u, 0.0f, &blueprint, 0.0f}};
  // The player's level comes from the action-driven game's player, not from an object of
  // the player's name.
  TaskDesc gameDesc(Name32("NextMain"));
  Vantrel::NextMainGameState game(&gameDesc);
  Ptr<GameObject> hero = makeCharacter("hero_in_game", glm::vec3(0.0f), 1u);
  game.m_CharacterStats = hero->getComponent<CharacterStatsComponent>();
  // Level 30 is above every enemy level in the table. If the tier were worked out from this
  // object, each enemy would rank below the player and the cases expecting 2, 3 or 4 would fail.
  player->findComponent<CharacterStatsComponent>()->setCharacterLevel(30u);
  Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
  for (const auto& test : cases)
  {
    enemy.stats().setCharacterLevel(test.enemyLevel);
    // The tier is written anew for each case because an existing one is kept. The 3 from the
    // second case would otherwise survive into the third, which expects 2.
    enemy.stats().setThreatTier(test.startTier);
    enemy.stats().setCharacterStatsBlueprint(test.blueprint);
    hero->findComponent<CharacterStatsComponent>()->setCharacterLevel(test.playerLevel);
    // The event is what starts the calculation, so levels, blueprint and starting tier must all be
    // in place before it is sent.
    AnyEventArgs args(enemy.get(), Vantrel::EnemyEvents::kLevelSet,
                      Tessel::Foundation::NonRTTIAny(test.enemyLevel, Name32::Blank));
    enemy.ai().sendEvent(args);
    EXPECT_EQ(enemy.stats().getThreatTier(), test.expected) << test.enemyLevel << " vs " << test.playerLevel;
  }
}

// One behaviour object serves every actor of its description: what an update watches from
// frame to frame must belong to the actor, not to the behaviour.
TEST_F(EnemyWorld, ActorStateWatchIsKeptPerActor)
{
  m_Desc.BehaviorFlags |= Vantrel::SkillBasedFlags::kTrackTargetDuringStrikeInterval;
  m_Desc.TrackingDistance = 800.0f;
  Enemy& chasing = spawnEnemy("chasing", glm::vec3(0.0f));
  Enemy& standing = spawnEnemy("standing", glm::vec3(0.0f, 0.0f, 1900.0f));
  chasing.data().setTarget(player.get(), true);
  standing.data().setTarget(player.get(), true);
  chasing.actor().setActorState(Vantrel::EnemyActorState::kFollowing, Name32::Blank, Name32::Blank);
  // The two draws differ, so a value leaking from one actor to the other would be noticed.
  chasing.data().sharedRandomDraw = 0.7f;
  standing.data().sharedRandomDraw = 0.3f;
  standing.actor().setActorState(Vantrel::EnemyActorState::kExecutingSkill, Name32::Blank, Name32::Blank);
  step();
  EXPECT_TRUE(chasing.data().m_TargetOutOfStrikeRange);
  EXPECT_FALSE(standing.data().m_TargetOutOfStrikeRange);
  // These numbers are the actor states set above, following and executing a skill, as seen by the
  // last update. Kept in the shared behaviour, they would both show whichever actor was updated
  // last.
  EXPECT_EQ(chasing.data().lastActorState, 4);
  EXPECT_EQ(standing.data().lastActorState, 9);
  EXPECT_EQ(chasing.data().sharedRandomDraw, 0.7f);
  // Going into skill execution discards this actor's draw and leaves -1, while the following actor
  // keeps its 0.7.
  EXPECT_EQ(standing.data().sharedRandomDraw, -1.0f);

  // Leaving the follow state clears the flag of that actor only.
  chasing.actor().setActorState(Vantrel::EnemyActorState::kStanding, Name32::Blank, Name32::Blank);
  standing.actor().setActorState(Vantrel::EnemyActorState::kFollowing, Name32::Blank, Name32::Blank);
  step();
  EXPECT_FALSE(chasing.data().m_TargetOutOfStrikeRange);
  EXPECT_FALSE(standing.data().m_TargetOutOfStrikeRange);
}

// An actor that cannot get back onto the mesh would otherwise report itself every frame.
TEST_F(EnemyWorld, OffMeshIsReportedOncePerStay)
{
  PathFinder* finder = PathFinder::getInstance();
  finder->addNode(glm::vec3(0.0f), 200.0f);
  Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
  // The mesh reaches 200 units from the origin, so this point lies 300 units outside it.
  const glm::vec3 off(500.0f, 0.0f, 0.0f);
  enemy.get()->setWorldPosition(off);
  for (int call = 0; call < 5; ++call)
    behavior().returnToNavmeshIfNeeded(&enemy.data(), &enemy.ai());
  EXPECT_EQ(countLog("We are out!!!!!"), 1u);
  EXPECT_EQ(enemy.state(), eEnemyState::ReturnToValidNavmesh);

  enemy.get()->setWorldPosition(glm::vec3(0.0f));
  // Being back on the mesh returns false and also ends the stay, which is what allows the next
  // departure to be reported again.
  EXPECT_FALSE(behavior().returnToNavmeshIfNeeded(&enemy.data(), &enemy.ai()));
  enemy.get()->setWorldPosition(off);
  behavior().returnToNavmeshIfNeeded(&enemy.data(), &enemy.ai());
  // The log count runs through the whole test, so two means one report for each stay.
  EXPECT_EQ(countLog("We are out!!!!!"), 2u);
}

TEST_F(EnemyWorld, StandingOnTheNearestMeshPointStaysPut)
{
  PathFinder* finder = PathFinder::getInstance();
  finder->addNode(glm::vec3(0.0f), 200.0f);
  // At 100 units the enemy is inside the mesh's 200, so there is nowhere to return to and its
  // state must not change.
  Enemy& enemy = spawnEnemy("enemy", glm::vec3(100.0f, 0.0f, 0.0f));
  EXPECT_FALSE(behavior().returnToNavmeshIfNeeded(&enemy.data(), &enemy.ai()));
  EXPECT_EQ(enemy.state(), eEnemyState::Idle);
}

// An idle enemy that may roam walks off from its base between pauses, and the next roam
// brings it back; nothing roams while another game state is on top.
TEST_F(EnemyWorld, RoamingIdleEnemyMovesAwayFromItsBaseAndComesBack)
{
  GameStateManager states;
  // The factories must be registered before createGameState asks for states of these names.
  GameStateManager::registerObjectFactory(new GameStateManager::SpecializedFactory<GameState>(Name32(0x2EB9C399u)));
  GameStateManager::registerObjectFactory(new GameStateManager::SpecializedFactory<GameState>(Name32("Menu")));
  states.createGameState(Name32(0x2EB9C399u));
  states.createGameState(Name32("Menu"));
  m_Desc.BehaviorFlags |= Vantrel::SkillBasedFlags::kRoamWhileIdle;
  // Equal minimum and maximum fix the random pause at 0.5 s, and the next line does the same for
  // the distance, so both can be checked as exact values.
  m_Desc.MinMaxRoamingTime = glm::vec2(0.5f, 0.5f);
  m_Desc.MinMaxRoamingDistance = glm::vec2(300.0f, 300.0f);
  m_Desc.RoamingSpeed = 120.0f;
  Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
  settle(enemy);
  const glm::vec3 base = enemy.data().m_HomePosition;

  struct Case
  {
    const char* topState;
    bool roams;
  };
  for (const Case& c : {Case{"Menu", false}, Case{nullptr, true}})
  {
    SCOPED_TRACE(c.topState != nullptr ? c.topState : "Main");
    states.popAllGameStates();
    states.pushGameState(c.topState != nullptr ? Name32(c.topState) : Name32(0x2EB9C399u));
    enemy.actor().m_MoveRequests.clear();
    // A countdown of zero makes a roam due in the next step, so the game state on top is all that
    // decides between the two cases.
    enemy.data().m_RoamCountdown = 0.0f;
    step(0.1f);
    ASSERT_EQ(enemy.actor().m_MoveRequests.size(), c.roams ? 1u : 0u);
    // The countdown starts again even when the menu holds the roam back, so a blocked roam is
    // dropped until the next pause and not caught up the moment the menu closes.
    EXPECT_FLOAT_EQ(enemy.data().m_RoamCountdown, 0.5f);
  }
  // This is a copy because the list of requests grows below, which could leave a reference
  // dangling.
  const ActorControllerComponent::PathFollowing away = enemy.actor().m_MoveRequests.back();
  // The direction is left open, so only the distance from the base is checked.
  EXPECT_NEAR(glm::length(away.goal - base), 300.0f, 0.01f);
  EXPECT_FLOAT_EQ(away.speed, 120.0f);
  EXPECT_FALSE(away.run);
  // Walking 300 units at 120 per second takes 2.5 s, so the timeout leaves half a second to spare.
  EXPECT_FLOAT_EQ(away.timeout, 3.0f);

  // Arrived and paused: the next roam leads back home.
  enemy.get()->setWorldPosition(away.goal);
  // Eight frames make 0.8 s: longer than one pause of 0.5 s but shorter than two, so exactly one
  // more roam is due.
  for (int frame = 0; frame < 8; ++frame)
    step(0.1f);
  ASSERT_EQ(enemy.actor().m_MoveRequests.size(), 2u);
  EXPECT_NEAR(glm::length(enemy.actor().m_MoveRequests.back().goal - base), 0.0f, 0.01f);
  EXPECT_EQ(enemy.state(), eEnemyState::Idle);
  states.popAllGameStates();
  states.destroyAllGameStates();
}

// After the navigation mesh changes, a base left off the mesh is put back where the actor can
// walk: the spawn point when the actor keeps it as its base, else the mesh point nearest it.
TEST_F(EnemyWorld, BaseOffTheChangedMeshIsRepaired)
{
  struct Case
  {
    const char* label;
    bool meshNodes;
    glm::vec3 base;
    bool spawnAsBase;
    glm::vec3 repaired;
    bool pending;
  };
  const glm::vec3 spawn(40.0f, 0.0f, 0.0f);
  // The mesh reaches 200 units from the origin, so a base at 50 is left alone and one at 900 needs
  // repair. The actor stands at the origin, which is therefore its own mesh point. The last case
  // has no mesh to repair to, so base and pending flag both stay.
  const Case cases[] = {
      {"base on the mesh", true, glm::vec3(50.0f, 0.0f, 0.0f), false, glm::vec3(50.0f, 0.0f, 0.0f), false},
      {"off the mesh, to the actor's mesh point", true, glm::vec3(900.0f, 0.0f, 0.0f), false, glm::vec3(0.0f), false},
      {"off the mesh, to the spawn point", true, glm::vec3(900.0f, 0.0f, 0.0f), true, spawn, false},
      {"no mesh yet: retried", false, glm::vec3(900.0f, 0.0f, 0.0f), false, glm::vec3(900.0f, 0.0f, 0.0f), true}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    PathFinder::getInstance()->clear();
    if (c.meshNodes)
      PathFinder::getInstance()->addNode(glm::vec3(0.0f), 200.0f);
    Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f, 0.0f, 0.0f));
    settle(enemy);
    // The base is overwritten after settling, since settling is what gives the enemy its base in
    // the first place.
    enemy.data().m_HomePosition = c.base;
    enemy.data().m_FallbackHomePosition = spawn;
    enemy.data().m_FallbackHomeOrientation = glm::angleAxis(1.0f, glm::vec3(0.0f, 1.0f, 0.0f));
    // The spawn position is filled in for every case; this flag alone decides whether the repair
    // may use it.
    enemy.data().m_HasFallbackHome = c.spawnAsBase;
    enemy.actor().m_NavigationRefreshPending = true;
    step(0.1f);
    EXPECT_NEAR(glm::length(enemy.data().m_HomePosition - c.repaired), 0.0f, 0.01f);
    EXPECT_EQ(enemy.actor().m_NavigationRefreshPending, c.pending);
    if (c.spawnAsBase)
    {
      // The orientation must come along with the position: the fallback was turned by 1 radian
      // about the vertical axis, and that angle is read back here.
      EXPECT_NEAR(glm::angle(enemy.data().m_HomeOrientation), 1.0f, 1e-4f);
    }
    enemy.ai().stopBehavior();
  }
}

// The way home's own sequence ends with the way home, and only the actor's own.
TEST_F(EnemyWorld, LeavingTheWayHomeCancelsItsSequence)
{
  Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
  Enemy& other = spawnEnemy("other", glm::vec3(500.0f, 0.0f, 0.0f));
  settle(enemy);
  hitBy(enemy, player.get());
  ASSERT_TRUE(enemy.ai().returnToBase(false, true));
  ASSERT_EQ(enemy.state(), eEnemyState::ReturnToBase);
  TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
  // The manager is shared, so it is emptied first and again at the end, and no sequence carries
  // over into or out of this test.
  sequences->clear();
  sequences->addSequence(Name32(0x6101438Fu), Name32::Blank, {}, 10.0f, Name32::Blank);
  sequences->playActionSequence(Name32(0x6101438Fu), enemy.get(), 0u);
  // The same sequence runs on a second actor, so cancelling it by name alone would stop this one
  // too and fail the last check.
  sequences->playActionSequence(Name32(0x6101438Fu), other.get(), 0u);

  // A hostile hit breaks off the way home. The cancellation is checked without a step in between,
  // so it has to be part of leaving the state.
  hitBy(enemy, player.get());
  EXPECT_EQ(enemy.state(), eEnemyState::Attack);
  EXPECT_EQ(sequences->getActionSequenceInstance(Name32(0x6101438Fu), enemy.get()), nullptr);
  EXPECT_NE(sequences->getActionSequenceInstance(Name32(0x6101438Fu), other.get()), nullptr);
  sequences->clear();
}
} // namespace VTBaseEnemyTest
