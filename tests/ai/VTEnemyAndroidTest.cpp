// The android: guard decisions while it waits for its strike, the movement hint kept across
// state changes, a lethal hit turned into its collapse or absorbed by phase, the events of
// its own object, its finishing rule and its dismemberment names.

#include "VTEnemyFamilyWorld.h"

#include "TesselCoreModelComponent.h"
#include "TesselCorePhysicsRagdollSimulationManager.h"
#include "VTEnemyAIBehaviorAndroid.h"
#include "VTGameStates.h"

namespace VTAITest
{
namespace
{
using Vantrel::EnemyAIBehaviorAndroid;
using Vantrel::EnemyAIBehaviorDataAndroid;
using Vantrel::eEnemyState;

const Name32 kDeath("android_death");

// The constructor starts the behaviour on a real AI actor and the destructor stops it, so each
// test works on live data. Tests either call the behaviour's handlers directly with that data or
// fire events on the actor's object, then read the outcome from the data, the actor and the
// skeleton.
class EnemyAndroid : public ::testing::Test
{
protected:
  EnemyAndroid()
  {
    // skeleton() and the bone tests dereference what findComponent returns, so both components
    // must be on the object before a test body runs.
    actor.object->addComponent(Ptr<GameObjectComponent>(new SkeletalAnimationComponent()));
    actor.object->addComponent(Ptr<GameObjectComponent>(new ModelComponent()));
    EnemyFamilyWorld::startEnemy(actor, behavior);
    // data() reads the behaviour data of the actor's AI component, so the target is set after
    // startEnemy.
    data().setTarget(player.get(), true);
    world.armWithSword(player, 20);
  }
  // The body of the destructor runs before any member is destroyed, so the behaviour, the actor
  // and the world still exist while the AI lets go of them.
  ~EnemyAndroid() override { AIWorld::ai(actor).stopBehavior(); }

  EnemyAIBehaviorDataAndroid& data() { return EnemyFamilyWorld::dataOf<EnemyAIBehaviorDataAndroid>(actor); }
  SkeletalAnimationComponent& skeleton() { return *actor.object->findComponent<SkeletalAnimationComponent>(); }
  GenericDataComponent& variables() { return *actor.object->findComponent<GenericDataComponent>(); }
  // A hit of the player; p_Lethal leaves the android one point of health.
  VTCombatTest::Hit& lethalHit(bool p_Lethal)
  {
    // Both health values are written on each call, so a second hit in the same test does not start
    // from what the first one left.
    actor.stats()._setExternalCombinedHealth(100);
    actor.stats().setHealthAbsolute(p_Lethal ? 1 : 100);
    // Each call replaces the Hit that the fixture owns. The reference returned by an earlier call
    // dangles from here on, so a test must finish reading one hit before it makes the next.
    hit = std::make_unique<VTCombatTest::Hit>(player.get());
    behavior.handleHitMessage(&actor.actor(), player.get(), &hit->message, nullptr, &hit->instance, hit->reaction);
    return *hit;
  }

  // Declaration order matters: the world makes both combatants and so comes first. Destruction
  // runs in reverse, so the Hit, which was given the player's object, goes before the player.
  EnemyFamilyWorld world;
  Combatant player = world.makeTarget(glm::vec3(0.0f, 0.0f, 200.0f));
  Combatant actor = world.makeAIActor("android");
  EnemyAIBehaviorAndroid behavior{nullptr};
  std::unique_ptr<VTCombatTest::Hit> hit;
};
} // namespace

TEST_F(EnemyAndroid, GuardDecisionsOnlyWhileWaitingForTheStrike)
{
  // Chances of 1 and 0 take the luck out of the decision. The last two rows keep the chance at 1
  // and spoil one other condition each, so it is that condition that stops the guard.
  const struct
  {
    const char* name;
    float chance;
    bool waiting;
    bool usingSkill;
    bool guards;
  } cases[] = {{"always guards", 1.0f, true, false, true},
               {"never guards", 0.0f, true, false, false},
               {"not waiting", 1.0f, false, false, false},
               {"performing a skill", 1.0f, true, true, false}};
  Skill swing(Name32("swing"));
  SkillInstance running(&swing, actor.get());
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    behavior.setBlockChance(c.chance);
    // Starting from mode 2 makes a refusal visible: the rows that do not guard must bring it down
    // to 0, not merely leave it alone.
    data().setBlockMode(2u);
    // With the time at 0 a decision is due in this update. A value from 4 to 8 afterwards shows
    // that a new one was taken, which the block mode alone would not, as it was already nonzero.
    data().m_NextBlockModeTime = 0.0f;
    data().m_WaitingForStrike = c.waiting;
    actor.actor().setCurrentSkillInstance(c.usingSkill ? &running : nullptr);
    behavior.handleStateAttack(&AIWorld::ai(actor), &data(), 0.1f, true);
    if (c.guards)
    {
      EXPECT_NE(data().m_BlockMode, 0u);
      EXPECT_GE(data().m_NextBlockModeTime, 4.0f);
      EXPECT_LE(data().m_NextBlockModeTime, 8.0f);
    }
    else
    {
      EXPECT_EQ(data().m_BlockMode, 0u);
      EXPECT_EQ(data().m_NextBlockModeTime, 0.0f);
      EXPECT_EQ(skeleton().getAnimationSelectorActionHint(), Name32("combat"));
    }
  }
  // The last row leaves the actor pointing at a local skill instance. It ends with this body,
  // while the fixture is torn down later, so the pointer is cleared first.
  actor.actor().setCurrentSkillInstance(nullptr);
}

// A guard is named by the swing it is held across.
TEST_F(EnemyAndroid, GuardHintsNameTheSwingTheyAreHeldAcross)
{
  const struct
  {
    uint8_t mode;
    const char* hint;
  } cases[] = {{0u, "combat"}, {1u, "horizontal"}, {2u, "vertical"}};
  for (const auto& c : cases)
  {
    // Both times start away from 0 so that a reset shows. Mode 1 takes the stance time from 1 to 0
    // and the timer from 3 to 0; mode 0 resets the timer too but keeps the stance time at 1.
    data().m_ParryStanceTime = 1.0f;
    data().m_BlockModeTimer = 3.0f;
    data().setBlockMode(c.mode);
    EXPECT_EQ(skeleton().getAnimationSelectorActionHint(), Name32(c.hint)) << c.hint;
    EXPECT_EQ(data().m_BlockModeTimer, 0.0f);
    EXPECT_EQ(data().m_ParryStanceTime, c.mode == 0u ? 1.0f : 0.0f);
  }
}

TEST_F(EnemyAndroid, StateChangesKeepTheMovementHint)
{
  // The move animation is replayed only when two things hold: a hint other than combat or none,
  // and actor state 4. The first two rows fail on the hint, the third on the state.
  const struct
  {
    const char* hint;
    uint32_t actorState;
    bool replaysMove;
  } cases[] = {{"combat", 4u, false}, {"none", 4u, false}, {"vertical", 0u, false}, {"vertical", 4u, true}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::string(c.hint) + " " + std::to_string(c.actorState));
    actor.actor().setActorState(c.actorState, Name32(), Name32());
    skeleton().setAnimationSelectorActionHint(Name32(c.hint));
    // Stopping everything after the hint is set leaves changeState as the only source of a playing
    // move animation, and keeps one round's replay out of the next.
    skeleton().stopAllAnimations();
    behavior.changeState(&data(), eEnemyState::Idle, &AIWorld::ai(actor));
    EXPECT_EQ(skeleton().isAnimationPlaying(Name32("move")) != nullptr, c.replaysMove);
    if (Name32(c.hint) != Name32("combat") && Name32(c.hint) != Name32("none"))
    {
      EXPECT_EQ(skeleton().getAnimationSelectorActionHint(), Name32(c.hint));
    }
  }
}

TEST_F(EnemyAndroid, LethalHitsOnlyMatterWithADeathSequence)
{
  // No death sequence is set yet, so even a lethal hit leaves no reaction pending. The second hit
  // has the sequence but is not lethal: both conditions are needed.
  lethalHit(true);
  EXPECT_FALSE(actor.actor().isHitReactionPending());
  behavior.setDeathActionSequence(kDeath);
  lethalHit(false);
  EXPECT_FALSE(actor.actor().isHitReactionPending());
  EXPECT_TRUE(actor.actor().m_ReactionAnimations.empty());
}

// Without the phase variable, or with it at 0, a lethal hit collapses the android.
TEST_F(EnemyAndroid, LethalHitCollapsesTheAndroidInItsFirstPhase)
{
  behavior.setDeathActionSequence(kDeath);
  // The round without the variable has to come first, because once set it stays on the actor.
  for (const bool withVariable : {false, true})
  {
    SCOPED_TRACE(withVariable ? "phase 0" : "no phase variable");
    if (withVariable)
      variables().setIntVariable(EnemyAIBehaviorAndroid::kPhaseVariable, 0);
    // The first round ends in Custom0. Going back to Attack and clearing the reactions makes the
    // checks below speak for this round's hit alone.
    behavior.changeState(&data(), eEnemyState::Attack, &AIWorld::ai(actor));
    actor.actor().m_ReactionAnimations.clear();
    VTCombatTest::Hit& struck = lethalHit(true);
    EXPECT_EQ(data().getState(), eEnemyState::Custom0);
    EXPECT_EQ(struck.reaction.healthChange, 0);
    EXPECT_EQ(actor.actor().getStoredHitReactionData().healthChange, 0);
    ASSERT_EQ(actor.actor().m_ReactionAnimations.size(), 1u);
    EXPECT_EQ(actor.actor().m_ReactionAnimations[0].first, EnemyAIBehaviorAndroid::kCollapseAnimation);
    // The list of played sequences is not cleared between the rounds, so the check looks at its
    // last entry and not at its length.
    const auto& played = TimedActionSequenceManager::getInstance()->getPlayed();
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.back().name, kDeath);
    // Every later hit by a skill is taken without further work.
    EXPECT_TRUE(behavior.onHitBySkill(&AIWorld::ai(actor), &data(), player.get(), &struck.instance, &struck.message));
  }
}

TEST_F(EnemyAndroid, LaterPhasesAbsorbALethalHitOrFallToATakedown)
{
  behavior.setDeathActionSequence(kDeath);
  variables().setIntVariable(EnemyAIBehaviorAndroid::kPhaseVariable, 1);
  VTCombatTest::Hit& absorbed = lethalHit(true);
  EXPECT_EQ(absorbed.reaction.healthChange, 0);
  EXPECT_TRUE(actor.actor().isHitReactionPending());
  EXPECT_EQ(actor.actor().getStoredHitReactionData().healthChange, 0);
  EXPECT_TRUE(actor.actor().m_ReactionAnimations.empty());
  EXPECT_NE(data().getState(), eEnemyState::Custom0);

  // In the takedown state the same hit plays the takedown reaction and lets the android fall.
  actor.actor().setActorState(20u, Name32(), Name32());
  // This call replaces the Hit that absorbed refers to, so the checks on that one stand above it.
  // The absorbed hit added no reaction animation, which is why exactly one is expected below.
  lethalHit(true);
  ASSERT_EQ(actor.actor().m_ReactionAnimations.size(), 1u);
  EXPECT_EQ(actor.actor().m_ReactionAnimations[0].second, Name32(0xAA0F9F49u));
  EXPECT_EQ(actor.actor().getActorState(), 22u);
}

TEST_F(EnemyAndroid, FinishedOnlyInThePhaseThatAllowsIt)
{
  // A missing phase variable is not the same as phase 0 here: without it the android cannot be
  // finished, although a lethal hit treats both cases alike and collapses it.
  EXPECT_FALSE(data().canBeFinished());
  variables().setIntVariable(EnemyAIBehaviorAndroid::kPhaseVariable, 0);
  EXPECT_TRUE(data().canBeFinished());
  variables().setIntVariable(EnemyAIBehaviorAndroid::kPhaseVariable, 2);
  EXPECT_FALSE(data().canBeFinished());
}

// The finishing-move rule asks the android's data: only in the phase that allows it may the
// player finish it, however weak and close it is.
TEST_F(EnemyAndroid, GameCoreLetterTheFinisherRuleAsksTheAndroidsPhase)
{
  // The flag, health and mana are set once and hold for all the rows, so a different answer can
  // come only from the phase.
  actor.actor().addActorFlags(0x10000u);
  actor.stats().setHealth(0.1f);
  player.stats().setManaAbsolute(100);
  // A phase of -1 means that the variable is not written at all. That row must stay first, since
  // later rows leave the variable set.
  const struct
  {
    const char* name;
    int32_t phase;
    bool finishable;
  } cases[] = {{"no phase yet", -1, false}, {"first phase", 0, true}, {"later phase", 2, false}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    if (c.phase >= 0)
      variables().setIntVariable(EnemyAIBehaviorAndroid::kPhaseVariable, c.phase);
    EXPECT_EQ(Vantrel::CombatHelper::canPerformFinisher(actor.get(), player.record.actorController,
                                                        player.record.characterStats, 400.0f, 0.25f, 100, false),
              c.finishable);
  }
}

// A takedown that cuts the struck part off takes the limb the android's body has for it.
TEST_F(EnemyAndroid, AiStepsATakedownCutsOffTheLimbItsBodyHasForThePart)
{
  Ptr<GameObject> lower(new GameObject(Name32("lowerbody")));
  actor.object->addChild(lower);
  Tessel::Core::SkillMessageReactionData reaction;
  // The hit names the upper body, but the android's own mapping turns that into lowerbody, the
  // name of the child added above. So that child is the one cut off.
  reaction.hitPartName = Name32("upperbody");
  actor.actor().setStoredHitReactionData(reaction);
  // Both names are passed in holding the takedown's values and are overwritten by the check, so
  // the dismembering reaction takes the takedown's place.
  Name32 animation = EnemyAIBehaviorAndroid::kCollapseAnimation;
  Name32 name(0xAA0F9F49u);
  actor.actor().backstabRiposteDismemberCheck(animation, name);
  // The cut-off lower body stays the android's child, lost to its body.
  EXPECT_TRUE(lower->isSeveredFromBody());
  EXPECT_EQ(lower->getParent(), actor.get());
  EXPECT_EQ(Tessel::Core::PhysicsRagdollSimulationManager::findLimb(actor.get(), Name32("upperbody")), nullptr);
  EXPECT_EQ(animation, ActorControllerComponent::kDismemberingReaction);
  EXPECT_EQ(name, ActorControllerComponent::kDismemberingReaction);
}

TEST_F(EnemyAndroid, DismembermentNamesMapToItsOwnBody)
{
  // The mapping is a single step: the hash in the second row becomes upperbody and is not mapped
  // on to lowerbody as the first row would do. Names without a mapping pass through unchanged.
  const struct
  {
    Name32 in;
    Name32 out;
  } cases[] = {{Name32("upperbody"), Name32("lowerbody")},
               {Name32(0x62FEB7B0u), Name32("upperbody")},
               {Name32("lowerbody"), Name32("lowerbody")},
               {Name32("arm_left"), Name32("arm_left")}};
  for (const auto& c : cases)
  {
    Name32 name = c.in;
    behavior.checkDismembermentLogicalName(&AIWorld::ai(actor), &data(), name);
    EXPECT_EQ(name, c.out) << c.in.getString();
  }
}

TEST_F(EnemyAndroid, StateResetEventDropsAMovingOrStrikingAndroidToStanding)
{
  const struct
  {
    uint32_t state;
    bool resets;
  } cases[] = {{2u, false}, {4u, true}, {9u, true}};
  for (const auto& c : cases)
  {
    // Cleared in each round, or the flag raised for state 4 would still be up when state 9 is
    // tried.
    data().m_StateResetByEvent = false;
    actor.actor().setActorState(c.state, Name32(), Name32());
    actor.object->fireEvent(EnemyAIBehaviorAndroid::kStateResetEvent, nullptr);
    EXPECT_EQ(data().m_StateResetByEvent, c.resets) << c.state;
    EXPECT_EQ(actor.actor().getActorState(), c.resets ? 0u : c.state) << c.state;
  }
}

TEST_F(EnemyAndroid, BoneEventsReadTheSkeleton)
{
  // Turning the z axis by 2 radians about x gives (0, -sin 2, cos 2), about (0, -0.91, -0.42). Its
  // negative y is what counts as pointing down.
  Skeleton* bones = actor.object->findComponent<ModelComponent>()->getSkeleton();
  // The reference bone turned half over about x: its z axis points down.
  bones->addBone(EnemyAIBehaviorAndroid::kReferenceBone, glm::vec3(100.0f, 0.0f, 0.0f),
                 glm::angleAxis(2.0f, glm::vec3(1.0f, 0.0f, 0.0f)));
  bones->addBone(EnemyAIBehaviorAndroid::kAlignBone, glm::vec3(0.0f, 0.0f, 0.0f));
  actor.object->fireEvent(EnemyAIBehaviorAndroid::kBoneCheckEvent, nullptr);
  EXPECT_TRUE(data().m_BoneZAxisDown);

  const uint32_t syncs = actor.actor().m_YawSyncs;
  actor.object->fireEvent(EnemyAIBehaviorAndroid::kRealignEvent, nullptr);
  EXPECT_EQ(actor.actor().m_YawSyncs, syncs + 1u);
  // The actor now faces from the align bone towards the reference bone (+x).
  const glm::vec3 forward = actor.object->getWorldOrientation() * glm::vec3(0.0f, 0.0f, 1.0f);
  // The align bone at the origin and the reference bone at x = 100 give the direction (1, 0, 0).
  // The check takes either sign of x.
  EXPECT_NEAR(std::fabs(forward.x), 1.0f, 1e-4f);
}

// A skeleton without the bones the events read is left alone and said once per actor.
TEST_F(EnemyAndroid, BoneEventsWithoutTheirBonesAreReportedOnce)
{
  actor.object->findComponent<ModelComponent>()->getSkeleton()->addBone(Name32("spine"), glm::vec3(0.0f));
  // Raised beforehand, so that an event which finds no bone and leaves the flag alone can be told
  // from one that works out false.
  data().m_BoneZAxisDown = true;
  const glm::quat facing = actor.object->getWorldOrientation();
  std::vector<std::string> lines;
  // The listener holds a reference to the local lines, so the previous listener is put back before
  // this body ends.
  Log::Listener previous = LogManager::getDefaultLog()->setListener(
      [&lines](const LogEntry& p_Entry) { lines.push_back(std::string(p_Entry.text.c_str())); });
  for (int round = 0; round < 3; ++round)
  {
    actor.object->fireEvent(EnemyAIBehaviorAndroid::kBoneCheckEvent, nullptr);
    actor.object->fireEvent(EnemyAIBehaviorAndroid::kRealignEvent, nullptr);
  }
  LogManager::getDefaultLog()->setListener(previous);
  EXPECT_TRUE(data().m_BoneZAxisDown);
  EXPECT_EQ(actor.object->getWorldOrientation(), facing);
  size_t reports = 0u;
  for (const std::string& line : lines)
    reports += line.find("has no bone") != std::string::npos ? 1u : 0u;
  // Three rounds fire six events of two kinds, yet one line is expected: the two events share the
  // single report.
  EXPECT_EQ(reports, 1u);
}

TEST_F(EnemyAndroid, EventsStayConnectedOnlyBetweenInitAndDeinit)
{
  ASSERT_TRUE(data().chargeStartConnection);
  // Holding a reference of its own keeps the connection object alive past deinit, so it can still
  // be asked whether it is connected.
  Ptr<Object::Connection> charge = data().chargeStartConnection;
  behavior.deinit(&AIWorld::ai(actor), &data(), false);
  // The charge handlers every enemy connects go with the android's own.
  EXPECT_FALSE(charge->isConnected());
  // State 9 is one that the reset event would turn into 0, so an actor still in 9 shows that no
  // handler ran.
  actor.actor().setActorState(9u, Name32(), Name32());
  actor.object->fireEvent(EnemyAIBehaviorAndroid::kStateResetEvent, nullptr);
  EXPECT_FALSE(data().m_StateResetByEvent);
  EXPECT_EQ(actor.actor().getActorState(), 9u);
  // A second start connects once again, not twice.
  behavior.init(&AIWorld::ai(actor), &data());
  behavior.init(&AIWorld::ai(actor), &data());
  actor.object->fireEvent(EnemyAIBehaviorAndroid::kStateResetEvent, nullptr);
  EXPECT_TRUE(data().m_StateResetByEvent);
  EXPECT_EQ(actor.object->getQueryFlags() & 0x1000000u, 0x1000000u);
}

// Data that goes away without a deinit takes its handlers off the actor's object.
TEST_F(EnemyAndroid, DestroyedDataLeavesNoHandlerBehind)
{
  // This data belongs to no behaviour; its handlers sit on the same object beside those of the
  // fixture's data.
  auto extra = std::make_unique<EnemyAIBehaviorDataAndroid>();
  extra->connectEvents(actor.get());
  ASSERT_TRUE(extra->m_StateResetConnection);
  Ptr<Object::Connection> connection = extra->m_StateResetConnection;
  extra.reset();
  EXPECT_FALSE(connection->isConnected());
  actor.actor().setActorState(9u, Name32(), Name32());
  // The fixture's own handler must still answer. A handler left bound to the destroyed data would
  // be called on freed memory here.
  actor.object->fireEvent(EnemyAIBehaviorAndroid::kStateResetEvent, nullptr);
  EXPECT_TRUE(data().m_StateResetByEvent);
}

TEST_F(EnemyAndroid, ActivationWithoutADeathSequenceStartsTheMainStateCountdown)
{
  world.main->m_FinisherActiveTimer = 0.0f;
  behavior.onActivate(&AIWorld::ai(actor), &data());
  EXPECT_EQ(actor.stats().m_ActivationValue, 50.0f);
  EXPECT_EQ(world.main->m_FinisherActiveTimer, 0.5f);
  // The timer is put back to 0 so that the 0.5 of the first activation cannot be taken for the
  // second one's work. With a death sequence set, activation leaves it at 0.
  world.main->m_FinisherActiveTimer = 0.0f;
  behavior.setDeathActionSequence(kDeath);
  behavior.onActivate(&AIWorld::ai(actor), &data());
  EXPECT_EQ(world.main->m_FinisherActiveTimer, 0.0f);
}
} // namespace VTAITest
