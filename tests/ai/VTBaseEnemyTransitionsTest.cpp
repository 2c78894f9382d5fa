// The enemy's less travelled transitions: the widened leash after turning back from the way
// home, an unreachable target, the relaxed stance, alerts and AI-group membership.

#include "TesselCoreAISkillSelector.h"
#include "TesselCoreApplication.h"
#include "TesselCoreSpawnPointComponent.h"
#include "VTBaseEnemyTestWorld.h"

namespace VTBaseEnemyTest
{
namespace
{
void addTransitionSkeleton(Enemy& p_Enemy)
{
  p_Enemy.get()->addComponent(Ptr<GameObjectComponent>(new SkeletalAnimationComponent()));
}
} // namespace

TEST_F(EnemyWorld, TurningBackFromTheWayHomeWidensTheLeashForThirtySeconds)
{
  Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
  settle(enemy);
  hitBy(enemy, player.get());
  ASSERT_TRUE(enemy.ai().returnToBase(false, true));
  hitBy(enemy, player.get());
  ASSERT_EQ(enemy.state(), eEnemyState::Attack);
  BaseEnemyAIBehaviorData& data = enemy.data();
  EXPECT_TRUE(data.leashBlendActive);
  EXPECT_FLOAT_EQ(data.leashBlendFrom, 2500.0f);
  EXPECT_FLOAT_EQ(data.leashBlendTo, 1000.0f);

  step(3.0f);
  EXPECT_NEAR(behavior().getLeashDistance(nullptr, &data), 2500.0f * 0.9f + 1000.0f * 0.1f, 0.01f);
  for (int frame = 0; frame < 10; ++frame)
    step(3.0f);
  EXPECT_FALSE(data.leashBlendActive);
  EXPECT_EQ(data.m_MaxEngageDistanceOverride, -1.0f);
  EXPECT_EQ(behavior().getLeashDistance(nullptr, &data), 1000.0f);
}

TEST_F(EnemyWorld, UnreachableTargetSendsTheEnemyHome)
{
  m_Desc.MaxStrikeDistance = 300.0f;
  PathFinder* finder = PathFinder::getInstance();
  finder->addNode(glm::vec3(0.0f), 300.0f);
  finder->addNode(glm::vec3(3000.0f, 0.0f, 3000.0f), 300.0f);
  player->setWorldPosition(glm::vec3(3000.0f, 0.0f, 3000.0f));
  m_Desc.MaxSpawnPointDistance = 10000.0f;
  Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
  settle(enemy);
  hitBy(enemy, player.get());
  for (int frame = 0; frame < 3; ++frame)
    step();
  EXPECT_EQ(enemy.recorder->targets(), (std::vector<eEnemyState>{eEnemyState::Attack, eEnemyState::TargetUnreachable,
                                                                 eEnemyState::ReturnToBase}));
}

using AiStepsRelaxed = EnemyWorld;

// The hit asks for the combat stance through the action hint; the relaxed state lasts until
// the combat idle that the selector gives for it plays without blending.
TEST_F(AiStepsRelaxed, TheStateEndsOnceTheCombatIdlePlaysWithoutBlending)
{
  const Name32 combatIdle("idle_combat_sword");
  Enemy& relaxed = spawnEnemy("relaxed", glm::vec3(0.0f));
  addTransitionSkeleton(relaxed);
  auto* skeleton = relaxed.get()->findComponent<SkeletalAnimationComponent>();
  skeleton->m_HasAnimationSelector = true;
  skeleton->m_Selections.push_back({Name32("idle"), Name32("combat"), combatIdle});
  relaxed.data().setState(eEnemyState::Relaxed);
  step();
  EXPECT_EQ(relaxed.state(), eEnemyState::Relaxed);

  // The selector's name alone is the equipment's animation set, not a stance.
  skeleton->setAnimationSelectorName(Name32("combat"));
  step();
  EXPECT_EQ(relaxed.state(), eEnemyState::Relaxed);

  hitBy(relaxed, player.get());
  EXPECT_EQ(skeleton->getAnimationSelectorActionHint(), Name32("combat"));
  // The skeleton takes the new hint up with its combat idle, blending in.
  const SkeletalAnimationInstance* idle = skeleton->isAnimationPlaying(combatIdle);
  ASSERT_NE(idle, nullptr);
  EXPECT_GT(idle->m_Playback.blendTime, 0.1f);
  step();
  step();
  EXPECT_EQ(relaxed.state(), eEnemyState::Relaxed) << "still blending in";
  step();
  step();
  EXPECT_EQ(relaxed.recorder->targets(), (std::vector<eEnemyState>{eEnemyState::Relaxed, eEnemyState::Attack}));

  // Without a skeleton there is no stance to wait for.
  Enemy& bare = spawnEnemy("bare", glm::vec3(100.0f, 0.0f, 0.0f));
  bare.data().setState(eEnemyState::Relaxed);
  step();
  EXPECT_EQ(bare.recorder->targets(), (std::vector<eEnemyState>{eEnemyState::Relaxed, eEnemyState::Idle}));
}

TEST_F(EnemyWorld, AlertsSetTheirHintAndOnlyOneAttacks)
{
  const struct
  {
    Name32 event;
    Name32 hint;
    eEnemyState expected;
  } cases[] = {{Vantrel::EnemyEvents::kAlert, Name32(0xAA0F9F49u), eEnemyState::Attack},
               {Vantrel::EnemyEvents::kAlertNoAttack, Name32(0x94453F6Eu), eEnemyState::Idle}};
  for (const auto& test : cases)
  {
    Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
    addTransitionSkeleton(enemy);
    auto* skeleton = enemy.get()->findComponent<SkeletalAnimationComponent>();
    skeleton->setAnimationSelectorActionHint(Name32("calm"));
    enemy.actor().addActorFlags(8u);
    EventArgs alert(enemy.get(), test.event, 0u);
    enemy.ai().sendEvent(alert);
    EXPECT_EQ(enemy.state(), test.expected);
    EXPECT_EQ(skeleton->getAnimationSelectorActionHint(), test.hint);
    EXPECT_EQ(enemy.data().m_SavedActionHint, Name32("calm"));
    EXPECT_EQ(enemy.data().m_ReactionPauseTime, 1.5f);
    EXPECT_EQ(enemy.actor().getActorFlags() & 8u, 0u);
    enemy.ai().stopBehavior();
  }
}

TEST_F(EnemyWorld, OnlyTheGroupBitOfTheActionMaskTouchesGroupMembership)
{
  AIGroupBehaviorManager* groups = AIGroupBehaviorManager::getInstance();
  GroupAIController* group = groups->createGroup(Name32("pack"), 4u);
  Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
  BaseEnemyAIBehaviorData& data = enemy.data();
  hitBy(enemy, player.get());
  ASSERT_EQ(enemy.state(), eEnemyState::Attack);
  const uint32_t requests = groups->getSpotRequestCount();
  data.setActionMask(data.getAllowedActions() ^ Vantrel::eEnemyAction::kRoaming);
  EXPECT_EQ(groups->getSpotRequestCount(), requests);
  data.setActionMask(data.getAllowedActions() | Vantrel::eEnemyAction::kNotJoiningAIGroups);
  EXPECT_EQ(groups->getSpotRequestCount(), requests);
  data.setActionMask(data.getAllowedActions() & ~Vantrel::eEnemyAction::kNotJoiningAIGroups);
  EXPECT_EQ(groups->getSpotRequestCount(), requests + 1u);
  EXPECT_TRUE(group->isMember(&data));
  data.setActionMask(data.getAllowedActions() | Vantrel::eEnemyAction::kNotJoiningAIGroups);
  EXPECT_FALSE(group->isMember(&data));
  EXPECT_EQ(data.m_GroupController, nullptr);
}

TEST_F(EnemyWorld, BetweenStrikesTheEnemyMovesAroundItsTarget)
{
  m_Desc.BehaviorFlags |= Vantrel::SkillBasedFlags::kTrackTargetDuringStrikeInterval;
  m_Desc.MaxStrikeDistance = 500.0f;
  m_Desc.StrikeIntervalMax = 5.0f;
  m_Desc.TrackingSpeed = 120.0f;
  player->setWorldPosition(glm::vec3(0.0f, 0.0f, 300.0f));
  Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
  settle(enemy);
  hitBy(enemy, player.get());
  enemy.data().m_StrikeTimer = 0.0f;
  step();
  EXPECT_TRUE(enemy.data().m_WaitingForStrike);
  EXPECT_GT(enemy.data().m_TimeToNextStrike, 0.0f);
  EXPECT_GT(glm::length(enemy.actor().getDesiredMoveDirectionWorldSpace()), 0.5f);
  EXPECT_GT(enemy.actor().getDesiredSpeed(), 0.0f);
  EXPECT_TRUE(enemy.actor().getSkillActivations().empty());
}

TEST_F(EnemyWorld, BackstabFollowsTheFlagAndTheActionBit)
{
  Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
  EXPECT_TRUE(behavior().canBeBackstabbed(&enemy.ai(), &enemy.data()));
  enemy.data().setActionMask(enemy.data().getAllowedActions() | Vantrel::eEnemyAction::kNotBackstabable);
  EXPECT_FALSE(behavior().canBeBackstabbed(&enemy.ai(), &enemy.data()));
  enemy.data().setActionMask(enemy.data().getAllowedActions() & ~Vantrel::eEnemyAction::kNotBackstabable);
  behavior().setBehaviorFlags(behavior().SkillBasedAIBehavior::getBehaviorFlags() |
                              Vantrel::SkillBasedFlags::kNotBackstabable);
  EXPECT_FALSE(behavior().canBeBackstabbed(&enemy.ai(), &enemy.data()));
}
TEST_F(EnemyWorld, IncomingAttackIsCounteredOnlyWhileFighting)
{
  Skill counter(Name32("counter_slash"));
  SkillManager::getInstance()->addSkill(&counter);
  m_Desc.CounterSkillName = counter.getName();
  m_Desc.CounterSkillProbability = 1.0f;
  Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
  GameMessage incoming;
  incoming.setMessageType(0x40u);
  incoming.m_Source = player.get();
  enemy.ai().sendGameMessage(&incoming);
  EXPECT_TRUE(enemy.actor().getSkillActivations().empty());
  hitBy(enemy, player.get());
  enemy.ai().sendGameMessage(&incoming);
  ASSERT_EQ(enemy.actor().getSkillActivations().size(), 1u);
  EXPECT_EQ(enemy.actor().getSkillActivations()[0].skill, &counter);
  // Without the Counter action the attack goes unanswered.
  enemy.actor().finishCurrentSkillInstance();
  enemy.data().setActionMask(enemy.data().getAllowedActions() & ~Vantrel::eEnemyAction::kCounter);
  enemy.ai().sendGameMessage(&incoming);
  EXPECT_EQ(enemy.actor().getSkillActivations().size(), 1u);
}

TEST_F(EnemyWorld, RepeatedActivationWhileASkillRunsIsRefusedAfterTheSecond)
{
  Skill slash(Name32("slash"));
  Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
  const bool started[] = {true, true, false, false};
  for (bool expected : started)
    EXPECT_EQ(behavior().activateSkill(&enemy.ai(), &enemy.data(), &slash, false, false, 0u, nullptr) != nullptr,
              expected);
  enemy.actor().finishCurrentSkillInstance();
  EXPECT_NE(behavior().activateSkill(&enemy.ai(), &enemy.data(), &slash, false, false, 0u, nullptr), nullptr);
  EXPECT_EQ(enemy.data().repetitionCount, 1u);
}

TEST_F(EnemyWorld, RouteIsWalkedWaypointByWaypointThenTheEnemyIdles)
{
  Route route(Name32("patrol"));
  route.addWaypoint(glm::vec3(0.0f));
  route.addWaypoint(glm::vec3(500.0f, 0.0f, 0.0f));
  Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
  enemy.data().m_Route = &route;
  step();
  EXPECT_EQ(enemy.state(), eEnemyState::Route);
  step();
  EXPECT_EQ(enemy.data().m_RouteWaypointIndex, 1u);
  EXPECT_EQ(enemy.data().currentRouteName, Name32("patrol"));
  enemy.get()->setWorldPosition(glm::vec3(480.0f, 0.0f, 0.0f));
  step();
  EXPECT_EQ(enemy.state(), eEnemyState::Idle);
  EXPECT_FALSE(enemy.data().currentRouteName.valid());
  EXPECT_EQ(enemy.data().m_Route, nullptr);
  step();
  EXPECT_EQ(enemy.recorder->targets(), (std::vector<eEnemyState>{eEnemyState::Route, eEnemyState::Idle}));
}

TEST_F(EnemyWorld, TransitionAnimationHoldsTheEnemyUntilItEnds)
{
  // A 1-second stand-up: the enemy stays in the transition for the animation's length.
  SkeletalAnimationSystem::setAnimationLength(Name32("stand_up"), 1.0f);
  Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
  addTransitionSkeleton(enemy);
  enemy.data().setTransitionAnimationName(Name32("stand_up"));
  EXPECT_EQ(enemy.state(), eEnemyState::Transition);
  EXPECT_EQ(enemy.actor().getActorState(), Vantrel::EnemyActorState::kRouteIdlePose);
  auto* skeleton = enemy.get()->findComponent<SkeletalAnimationComponent>();
  const SkeletalAnimationInstance* standUp = skeleton->isAnimationPlaying(Name32("stand_up"));
  ASSERT_NE(standUp, nullptr);
  EXPECT_TRUE(standUp->m_Playback.hasAnimationFlag(0x200u));
  for (int frame = 0; frame < 9; ++frame)
    step();
  EXPECT_EQ(enemy.state(), eEnemyState::Transition);
  step(0.15f);
  EXPECT_EQ(enemy.recorder->targets(), (std::vector<eEnemyState>{eEnemyState::Transition, eEnemyState::Idle}));
  EXPECT_FALSE(enemy.data().m_TransitionAnimation.valid());
  EXPECT_EQ(skeleton->isAnimationPlaying(Name32("stand_up")), nullptr);
  SkeletalAnimationSystem::clearAnimationLengths();
}

TEST_F(EnemyWorld, TransitionEndsAsItsAnimationBlendsOut)
{
  SkeletalAnimationSystem::setAnimationLength(Name32("stand_up"), 1.0f);
  Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
  addTransitionSkeleton(enemy);
  enemy.data().setTransitionAnimationName(Name32("stand_up"));
  auto* skeleton = enemy.get()->findComponent<SkeletalAnimationComponent>();
  skeleton->isAnimationPlaying(Name32("stand_up"))->m_Playback.blendTime = 0.35f;
  for (int frame = 0; frame < 6; ++frame)
    step();
  EXPECT_EQ(enemy.state(), eEnemyState::Transition);
  step();
  step();
  EXPECT_EQ(enemy.state(), eEnemyState::Idle);
  // The blending transition was the one playing animation: idle follows it.
  const SkeletalAnimationInstance* idle = skeleton->getAnimationSystem().findPlaying(Name32(0x46F5C7B4u));
  EXPECT_NE(idle, nullptr);
  SkeletalAnimationSystem::clearAnimationLengths();
}

TEST_F(EnemyWorld, DeathOfASpawnedEnemyQueuesOneDespawn)
{
  Ptr<GameObject> spawner(new GameObject(Name32("spawner")));
  spawner->addComponent(Ptr<GameObjectComponent>(new SpawnPointComponent()));
  Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
  enemy.get()->setCreator(spawner.get());
  enemy.actor().setActorState(Vantrel::EnemyActorState::kDead, Name32::Blank, Name32::Blank);
  // The body has lain longer than the despawn wait.
  enemy.actor().m_StateTime = 5.1f;
  for (int frame = 0; frame < 5; ++frame)
    step();
  const auto& queued = LevelManager::getInstance()->getMainLevel()->getQueuedDespawns();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].objectName, Name32("enemy"));
  EXPECT_EQ(queued[0].spawnPoint.getLive(), spawner->findComponent<SpawnPointComponent>());
  EXPECT_EQ(enemy.state(), eEnemyState::Dead);
  EXPECT_FALSE(enemy.data().handleDeath);
}
TEST_F(EnemyWorld, InformedAllyJoinsTheFightOnlyWellInsideItsLeash)
{
  const struct
  {
    float leashShare;
    eEnemyState expected;
  } cases[] = {{0.9f, eEnemyState::Attack}, {0.97f, eEnemyState::Idle}};
  for (const auto& test : cases)
  {
    Enemy& caller = spawnEnemy("caller", glm::vec3(0.0f, 0.0f, 1900.0f));
    Enemy& ally = spawnEnemy("ally", glm::vec3(0.0f, 0.0f, 2000.0f - 1000.0f * test.leashShare));
    caller.data().setGroup(1u);
    ally.data().setGroup(1u);
    caller.data().setActionMask(caller.data().getAllowedActions() | Vantrel::eEnemyAction::kInformOthers);
    hitBy(caller, player.get());
    GameMessage inform;
    inform.setMessageType(0x800u);
    inform.m_Source = caller.get();
    ally.ai().sendGameMessage(&inform);
    EXPECT_EQ(ally.state(), test.expected) << test.leashShare;
    EXPECT_EQ(ally.data().getTargetGameObject(), test.expected == eEnemyState::Attack ? player.get() : nullptr);
    caller.ai().stopBehavior();
    ally.ai().stopBehavior();
  }
}
// An enemy at the origin that starts p_Charge at the player, who stands at p_Goal at the end of a
// two-node path, and hears the charge's start.
class EnemyCharge : public EnemyWorld
{
protected:
  Enemy& startCharge(Skill& p_Charge, const glm::vec3& p_Goal)
  {
    m_Desc.ChargeSpeed = 500.0f;
    // A charge is a skill of a length: the actor runs it in its skill state.
    p_Charge.m_Duration = 5.0f;
    PathFinder* finder = PathFinder::getInstance();
    finder->link(finder->addNode(glm::vec3(0.0f), 600.0f), finder->addNode(p_Goal, 600.0f));
    player->setWorldPosition(p_Goal);
    Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
    enemy.data().setTarget(player.get(), true);
    enemy.actor().activateSkill(&p_Charge, false, Name32::Blank, 0u, Name32::Blank, 1.0f, 1.0f, player.get());
    enemy.get()->fireEvent(Vantrel::EnemyEvents::kStartCharge, nullptr);
    return enemy;
  }
};

TEST_F(EnemyCharge, ChargeFollowsItsPathAndEndsOnTheSecondStep)
{
  Skill charge(Name32("charge"));
  Enemy& enemy = startCharge(charge, glm::vec3(0.0f, 0.0f, 1000.0f));
  EXPECT_EQ(enemy.data().chargeSkill, Name32("charge"));
  ASSERT_TRUE(enemy.data().chargePath);
  step(0.1f);
  step(0.1f);
  const float travelled = enemy.get()->getWorldPosition().z;
  EXPECT_GT(travelled, 1.0f);
  EXPECT_LE(travelled, 100.0f + 1e-3f);

  enemy.get()->fireEvent(Vantrel::EnemyEvents::kChargeStep, nullptr);
  EXPECT_NE(enemy.actor().getCurrentSkillInstance(), nullptr);
  enemy.get()->fireEvent(Vantrel::EnemyEvents::kChargeStep, nullptr);
  EXPECT_EQ(enemy.actor().getCurrentSkillInstance(), nullptr);
  EXPECT_FALSE(enemy.data().chargeSkill.valid());
  EXPECT_FALSE(enemy.data().chargePath);
}
// A charge lasts as long as its skill runs: once the skill has ended (run out, or cut off by
// the engine) the enemy no longer slides along the charge's path.
TEST_F(EnemyCharge, ChargeEndsWithItsSkill)
{
  Skill charge(Name32("charge"));
  Enemy& enemy = startCharge(charge, glm::vec3(0.0f, 0.0f, 1000.0f));
  step(0.1f);
  ASSERT_TRUE(enemy.data().chargePath);
  enemy.actor().finishCurrentSkillInstance();
  ASSERT_NE(enemy.actor().getActorState(), 9u);
  const float before = enemy.get()->getWorldPosition().z;
  step(0.1f);
  EXPECT_FALSE(enemy.data().chargeSkill.valid());
  EXPECT_FALSE(enemy.data().chargePath);
  EXPECT_NEAR(enemy.get()->getWorldPosition().z, before, 1e-3f) << "the charge went on without its skill";
}
// An enemy whose object goes (destroyed with its level or on its own) stops its behaviour as it
// goes: it leaves its AI group instead of staying listed there after it is gone.
TEST_F(EnemyWorld, AiStepsADestroyedEnemyLeavesItsGroup)
{
  GroupAIController* group = AIGroupBehaviorManager::getInstance()->createGroup(Name32("pack"), 4u);
  for (const bool removedComponent : {false, true})
  {
    SCOPED_TRACE(removedComponent ? "its AI component removed" : "its object destroyed");
    Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
    BaseEnemyAIBehaviorData& data = enemy.data();
    hitBy(enemy, player.get());
    ASSERT_TRUE(group->registerMember(enemy.get(), &data));
    data.m_GroupController = group;
    ASSERT_EQ(group->getMemberCount(), 1u);
    if (removedComponent)
    {
      enemy.object->removeComponent(AIComponent::getComponentTypeName());
    }
    else
    {
      LevelManager::getInstance()->getMainLevel()->removeObject(enemy.get());
      enemy.object.reset();
    }
    EXPECT_EQ(group->getMemberCount(), 0u);
    if (removedComponent)
      LevelManager::getInstance()->getMainLevel()->removeObject(enemy.get());
    m_Enemies.pop_back();
  }
}

} // namespace VTBaseEnemyTest

namespace VTBaseEnemyTest
{
// The fight takes the combat stance from a plain one and gives it back when the enemy idles;
// a stance of another name is left as it is both ways.
TEST_F(EnemyWorld, GameCoreLetterTheFightTakesAndLeavesTheCombatStance)
{
  const struct
  {
    const char* before;
    const char* fighting;
    const char* idle;
  } cases[] = {{"none", "combat", "none"}, {"combat", "combat", "none"}, {"calm", "calm", "calm"}};
  for (const auto& test : cases)
  {
    SCOPED_TRACE(test.before);
    Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
    addTransitionSkeleton(enemy);
    settle(enemy);
    auto* skeleton = enemy.get()->findComponent<SkeletalAnimationComponent>();
    skeleton->setAnimationSelectorActionHint(Name32(test.before));
    hitBy(enemy, player.get());
    ASSERT_EQ(enemy.state(), eEnemyState::Attack);
    EXPECT_EQ(skeleton->getAnimationSelectorActionHint(), Name32(test.fighting));
    ASSERT_TRUE(behavior().changeState(&enemy.data(), eEnemyState::Idle, &enemy.ai()));
    EXPECT_EQ(skeleton->getAnimationSelectorActionHint(), Name32(test.idle));
    enemy.ai().stopBehavior();
  }
}

// A charge carries the enemy past its locomotion: the enemy must face where its path goes, not
// keep the facing it had when the charge began.
TEST_F(EnemyCharge, GameCoreLetterAChargeTurnsTheEnemyAlongItsPath)
{
  Skill charge(Name32("charge"));
  Enemy& enemy = startCharge(charge, glm::vec3(1000.0f, 0.0f, 0.0f));
  ASSERT_TRUE(enemy.data().chargePath);
  step(0.1f);
  step(0.1f);
  ASSERT_GT(enemy.get()->getWorldPosition().x, 1.0f) << "the charge moves the enemy toward the target";
  const glm::vec3 facing = enemy.get()->getWorldOrientation() * glm::vec3(0.0f, 0.0f, 1.0f);
  EXPECT_GT(facing.x, 0.99f);
}

// The enemy's skill requests by name go to the engine as names: a generic request (a plunge, a
// combo's next blow) stands for the actor's own skill through its selector, and a name the
// selector does not know is the skill's own.
TEST_F(EnemyWorld, GameCoreLetterASkillRequestedByNameIsTheSkillTheSelectorNames)
{
  Skill own(Name32("heavy_plunge"));
  Skill plain(Name32("slash"));
  SkillManager::getInstance()->addSkill(&own);
  SkillManager::getInstance()->addSkill(&plain);
  SkillSelector selector;
  selector.m_Entries.push_back(SkillSelector::Entry{Name32("plunge"), Name32::Blank, {own.getName()}});
  const struct
  {
    const char* request;
    const Skill* started;
  } cases[] = {{"plunge", &own}, {"slash", &plain}};
  for (const auto& test : cases)
  {
    SCOPED_TRACE(test.request);
    Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
    enemy.actor().m_SkillSelector = &selector;
    SkillInstance* instance = behavior().activateSkillByName(&enemy.ai(), &enemy.data(), Name32(test.request), false,
                                                             false, 0u, player.get());
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->getSkill(), test.started);
    EXPECT_EQ(instance->m_ActivationName, Name32(test.request));
    enemy.actor().m_SkillSelector = nullptr;
    enemy.ai().stopBehavior();
  }
}

// A hit answers its sender, except a skill that strikes on the player's behalf: the enemy then
// turns on the player, not on whatever carried the blow.
TEST_F(EnemyWorld, GameCoreLetterAHitForThePlayerTurnsTheEnemyOnThePlayer)
{
  const struct
  {
    const char* name;
    uint32_t skillFlags;
    bool turnsOnPlayer;
  } cases[] = {{"a plain skill", 0u, false}, {"the player's flag", 0x40000u, true}, {"other flags", 0x20000u, false}};
  for (const auto& test : cases)
  {
    SCOPED_TRACE(test.name);
    auto application = std::make_unique<Application>();
    application->setPlayer(0u, player);
    Ptr<GameObject> carrier = makeCharacter("carrier", glm::vec3(0.0f, 0.0f, 500.0f), 1u);
    Skill blow(Name32("blow"));
    blow.m_Flags = test.skillFlags;
    SkillInstance* instance = carrier->findComponent<ActorControllerComponent>()->activateSkill(
        &blow, false, Name32::Blank, 0u, Name32::Blank, 1.0f, 1.0f, nullptr);
    ASSERT_NE(instance, nullptr);
    Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
    settle(enemy);
    enemy.ai().sendHitBySkill(carrier.get(), instance, nullptr);
    EXPECT_EQ(enemy.state(), eEnemyState::Attack);
    EXPECT_EQ(enemy.data().getTargetGameObject(), test.turnsOnPlayer ? player.get() : carrier.get());
    enemy.ai().stopBehavior();
    LevelManager::getInstance()->getMainLevel()->removeObject(carrier.get());
  }
}

// The charge's start may name the run it plays: the enemy plays it as its one animation; a start
// without a name plays nothing.
TEST_F(EnemyWorld, GameCoreLetterAChargeStartPlaysTheRunItNames)
{
  Skill charge(Name32("charge"));
  for (const bool named : {true, false})
  {
    SCOPED_TRACE(named ? "named run" : "no name");
    Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
    addTransitionSkeleton(enemy);
    auto* skeleton = enemy.get()->findComponent<SkeletalAnimationComponent>();
    enemy.actor().activateSkill(&charge, false, Name32::Blank, 0u, Name32::Blank, 1.0f, 1.0f, player.get());
    enemy.get()->fireEvent(Vantrel::EnemyEvents::kStartCharge,
                           named ? static_cast<EventArgs*>(new AnyEventArgs(
                                       enemy.get(), Tessel::Foundation::NonRTTIAny(Name32("charge_run"), Name32("Name32"))))
                                 : nullptr);
    EXPECT_EQ(enemy.data().chargeSkill, charge.getName());
    EXPECT_EQ(skeleton->isAnimationPlaying(Name32("charge_run")) != nullptr, named);
    enemy.ai().stopBehavior();
  }
}

// The way home starts from the ground: an enemy in the air walks nowhere, and one that no path
// engine carries is put back at its base.
TEST_F(EnemyWorld, GameCoreLetterTheWayHomeStartsFromTheGround)
{
  const struct
  {
    const char* name;
    bool onGround;
    bool agent;
    bool walks;
    bool teleported;
  } cases[] = {{"on the ground", true, false, true, false},
               {"in the air, carried by the path engine", false, true, false, false},
               {"in the air, no path engine", false, false, false, true}};
  for (const auto& test : cases)
  {
    SCOPED_TRACE(test.name);
    Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
    auto* body = new CharacterControllerComponent();
    enemy.object->addComponent(Ptr<GameObjectComponent>(body));
    settle(enemy);
    hitBy(enemy, player.get());
    enemy.get()->setWorldPosition(glm::vec3(0.0f, 0.0f, 1500.0f));
    // The engine's physics and path engine report where the body is.
    body->setOnGround(test.onGround);
    body->m_HasPathFindingAgent = test.agent;
    ASSERT_TRUE(behavior().onReturnToBase(&enemy.ai(), &enemy.data(), false, true));
    EXPECT_EQ(enemy.actor().m_PathFollowing.active, test.walks);
    EXPECT_EQ(enemy.get()->getWorldPosition().z, test.teleported ? 0.0f : 1500.0f);
    enemy.ai().stopBehavior();
  }
}

// The order to go home: the strafe the fight left in the locomotion stops with the enemy, and
// the way home starts only while the actor's state lets it act.
TEST_F(EnemyWorld, GameCoreLetterGoingHomeStopsTheStrafeAndWaitsForAStateThatActs)
{
  m_Desc.SkillEntry.clear();
  m_Desc.BehaviorFlags |= Vantrel::SkillBasedFlags::kTrackTargetDuringStrikeInterval;
  m_Desc.AllowedTrackingDirections = 4u | 8u;
  m_Desc.TrackingSpeed = 200.0f;
  m_Desc.MaxStrikeDistance = 600.0f;
  for (const bool acts : {true, false})
  {
    SCOPED_TRACE(acts ? "state allows actions" : "state allows no actions");
    Enemy& enemy = spawnEnemy("enemy", player->getWorldPosition() - glm::vec3(0.0f, 0.0f, 300.0f));
    settle(enemy);
    hitBy(enemy, player.get());
    ASSERT_EQ(enemy.state(), eEnemyState::Attack);
    // The engine gives a walking actor its locomotion.
    enemy.actor().createMovementInstanceController();
    for (int i = 0; i < 4; ++i)
      step();
    ActorControllerComponent::MovementInstanceController* movement = enemy.actor().getMovementInstanceController();
    ASSERT_NE(movement, nullptr);
    const glm::vec3 strafe = movement->getLastMovement();
    ASSERT_GT(glm::dot(strafe, strafe), 0.0f) << "the fight strafes";
    // The engine's actor state, not the behaviour, decides whether the actor may act.
    enemy.actor().m_StateAllowsActions = acts;
    ASSERT_TRUE(behavior().onReturnToBase(&enemy.ai(), &enemy.data(), false, true));
    EXPECT_EQ(enemy.state(), eEnemyState::ReturnToBase);
    EXPECT_EQ(enemy.actor().m_PathFollowing.active, acts);
    if (acts)
    {
      EXPECT_EQ(movement->getLastMovement(), glm::vec3(0.0f));
    }
    enemy.ai().stopBehavior();
  }
}
} // namespace VTBaseEnemyTest
