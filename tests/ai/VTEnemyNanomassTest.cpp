// The nanomass: weakened and without a living creature of its own it regenerates and offers
// its interaction as far as its target's mana allows; a completed interaction stops it once
// and costs the target mana; a hit below the spawn threshold starts the spawn skill once and
// every spawned creature takes its share of the health; in player-hit mode one skill's hits
// on the player play its sequence; and each event connection is kept by itself, so a missing
// player never strands the spawn handler.

#include "VTEnemyFamilyWorld.h"

#include "VTEnemyAIBehaviorNanomass.h"
#include "VTGameStates.h"

#include "TesselCorePhysicsSimulationComponent.h"
#include "TesselCoreStateMachine.h"

#include <algorithm>

namespace VTAITest
{
namespace
{
using Vantrel::eEnemyState;
using Vantrel::EnemyAIBehaviorDataNanomass;
using Vantrel::EnemyAIBehaviorNanomass;

// Fixture with a nanomass, a player and the interaction child that the behaviour finds by name.
// The helpers dereference what they look up, so the child and its components must exist before one
// of them is called.
class EnemyNanomass : public ::testing::Test
{
protected:
  EnemyNanomass()
  {
    // The player has to be known before the behaviour starts, because starting it connects the
    // handler for hits on the player; without a player that connection fails.
    world.main->m_Player = player.get();
    actor.object->addComponent(Ptr<GameObjectComponent>(new SkeletalAnimationComponent()));
    actor.object->addComponent(Ptr<GameObjectComponent>(new SpawnPointComponent()));
    Ptr<GameObject> child(new GameObject(EnemyAIBehaviorNanomass::kInteractionChild));
    child->addComponent(Ptr<GameObjectComponent>(new StateMachineComponent()));
    child->addComponent(Ptr<GameObjectComponent>(new InteractionComponent()));
    actor.object->addChild(child);
    machine().setCurrentStateName(EnemyAIBehaviorNanomass::kInteractionOffline);
    // An odd health makes the rounding visible when it is shared out: half of 45 is 22.5, which
    // ends as 22 and 23.
    actor.stats()._setExternalCombinedHealth(45);
    player.stats().setMaxMana(100);
    // Started last, when the spawn point, the child and the player that it works with are all in
    // place.
    EnemyFamilyWorld::startEnemy(actor, behavior);
  }
  ~EnemyNanomass() override
  {
    // The behaviour stops while the player is still known, so its handlers can be undone; only
    // then does the world let go of the player.
    AIWorld::ai(actor).stopBehavior();
    world.main->m_Player = nullptr;
  }

  EnemyAIBehaviorDataNanomass& data() { return EnemyFamilyWorld::dataOf<EnemyAIBehaviorDataNanomass>(actor); }
  GameObject& child() { return *actor.object->getChildByName(EnemyAIBehaviorNanomass::kInteractionChild); }
  StateMachineInstance& machine() { return *child().findComponent<StateMachineComponent>()->getFSMInstance(); }
  InteractionComponent& interaction() { return *child().findComponent<InteractionComponent>(); }
  SpawnPointComponent& spawnPoint() { return *actor.object->findComponent<SpawnPointComponent>(); }
  // The spawn point reports a new creature.
  void spawned(const Combatant& p_Creature)
  {
    spawnPoint().fireEvent(SpawnPointComponent::EventObjectSpawned,
                           new ObjectEventArgs(actor.get(), p_Creature.get(), 0u));
  }
  // Both name and object must match, which lets a test tell a sequence played on the creature from
  // one played on the nanomass.
  size_t played(Name32 p_Sequence, GameObject* p_Object) const
  {
    const auto& list = TimedActionSequenceManager::getInstance()->getPlayed();
    return static_cast<size_t>(std::count_if(list.begin(), list.end(), [&](const auto& p_Played) {
      return p_Played.name == p_Sequence && p_Played.object == p_Object;
    }));
  }

  EnemyFamilyWorld world;
  Combatant player = world.makeTarget(glm::vec3(0.0f, 0.0f, 2000.0f));
  Combatant actor = world.makeAIActor("nanomass");
  EnemyAIBehaviorNanomass behavior{nullptr};
};
} // namespace

TEST_F(EnemyNanomass, InteractionFollowsHealthCreatureAndMana)
{
  // Weakened means strictly below half health, so 0.5 offers nothing. The interaction costs 20
  // mana: 20 is enough, while 19 withdraws the offer but leaves the regeneration running. Without
  // a target no mana is asked for, and a living creature stops both.
  const struct
  {
    const char* name;
    float health;
    bool target;
    int32_t mana;
    bool creatureAlive;
    bool offered;
    bool regenerates;
  } cases[] = {
      {"healthy", 0.8f, true, 50, false, false, false},
      {"exactly at the threshold", 0.5f, true, 50, false, false, false},
      {"weakened, target can pay", 0.4f, true, 50, false, true, true},
      {"weakened, target has exactly the cost", 0.4f, true, 20, false, true, true},
      {"weakened, target one short", 0.4f, true, 19, false, false, true},
      {"weakened, no target", 0.4f, false, 0, false, true, true},
      {"weakened, a creature of its own lives", 0.4f, true, 50, true, false, false},
  };
  // Made outside the loop so that it lives through all the cases; only the case that stores it in
  // the data counts it as the nanomass's own creature.
  Combatant creature = world.makeAIActor("creature", glm::vec3(5000.0f, 0.0f, 0.0f));
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    actor.stats().setHealth(c.health);
    data().setTarget(c.target ? player.get() : nullptr, true);
    player.stats().setManaAbsolute(c.mana);
    data().m_SpawnedActor = c.creatureAlive ? creature.object->getComponent<ActorControllerComponent>()
                                            : WeakPtr<ActorControllerComponent>();
    // The cases share one nanomass, so a single frame must also take back an offer made by the
    // case before, as from 20 mana to 19.
    EnemyFamilyWorld::frames(actor, 1u, 0.1f);
    EXPECT_EQ(machine().getCurrentStateName(), c.offered ? EnemyAIBehaviorNanomass::kInteractionOffered
                                                         : EnemyAIBehaviorNanomass::kInteractionOffline);
    EXPECT_EQ(interaction().isInteractorIgnored(), !c.offered);
    EXPECT_EQ(actor.stats().getRegenerateHealth(), c.regenerates);
  }
}

TEST_F(EnemyNanomass, CompletedInteractionStopsItOnceAndCostsTheTargetMana)
{
  behavior.setInteractionAnimation(Name32("absorb"));
  data().setTarget(player.get(), true);
  player.stats().setManaAbsolute(50);
  // Setting the state by hand stands in for a player who has finished the interaction; the next
  // frame has to notice it.
  machine().setCurrentStateName(EnemyAIBehaviorNanomass::kInteractionCompleted);
  EnemyFamilyWorld::frames(actor, 1u, 0.1f);
  EXPECT_EQ(data().getState(), eEnemyState::Custom0);
  EXPECT_EQ(actor.actor().getActorState(), 29u);
  EXPECT_NE(actor.object->findComponent<SkeletalAnimationComponent>()->isAnimationPlaying(Name32("absorb")), nullptr);
  // The cost of 20 is taken from the target: 50 - 20 = 30. The machine is still in its completed
  // state afterwards, so a payment made on every frame would show in the frames that follow.
  EXPECT_EQ(player.stats().getManaAbsolute(), 30);
  // The machine stays completed: no second entry, no second payment.
  EnemyFamilyWorld::frames(actor, 3u, 0.1f);
  EXPECT_EQ(player.stats().getManaAbsolute(), 30);
}

TEST_F(EnemyNanomass, DeadNanomassWithdrawsItsInteraction)
{
  EnemyFamilyWorld::frames(actor, 1u, 0.1f);
  // Offered by hand, against what death requires. Otherwise the check could pass merely because
  // the interaction had been withdrawn before.
  interaction().setInteractorIgnored(false);
  behavior.changeState(&data(), eEnemyState::Dead, &AIWorld::ai(actor));
  EnemyFamilyWorld::frames(actor, 1u, 0.1f);
  EXPECT_TRUE(interaction().isInteractorIgnored());
}

TEST_F(EnemyNanomass, SpawnSkillFiresOnceBelowItsThreshold)
{
  Skill spawn(EnemyAIBehaviorNanomass::kSpawnSkill);
  // The manager is given the address of a local skill, so the skill is removed again at the end of
  // this test, before it goes out of scope.
  SkillManager::getInstance()->addSkill(&spawn);
  // The order matters: the last case is below the threshold as well, and does not fire only
  // because the third has already used the skill. With a threshold of 0 a health of 0.1 is not
  // below it.
  const struct
  {
    const char* name;
    float threshold;
    float health;
    bool fires;
  } cases[] = {
      {"threshold 0 never fires", 0.0f, 0.1f, false},
      {"above the threshold", 0.3f, 0.5f, false},
      {"below it", 0.3f, 0.2f, true},
      {"below it again: once only", 0.3f, 0.1f, false},
  };
  VTCombatTest::Hit hit(player.get());
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    data().m_SpawnHealthThreshold = c.threshold;
    actor.stats().setHealth(c.health);
    // Activations add up over the cases, so each one is judged by the growth of the list.
    const size_t before = actor.actor().getSkillActivations().size();
    behavior.onHitBySkill(&AIWorld::ai(actor), &data(), player.get(), &hit.instance, &hit.message);
    const auto& list = actor.actor().getSkillActivations();
    ASSERT_EQ(list.size(), before + (c.fires ? 1u : 0u));
    if (c.fires)
    {
      EXPECT_EQ(list.back().skill->getName(), EnemyAIBehaviorNanomass::kSpawnSkill);
    }
  }
  EXPECT_TRUE(data().m_SpawnSkillUsed);
  SkillManager::getInstance()->removeSkill(&spawn);
}

TEST_F(EnemyNanomass, SpawnedCreaturesShareItsHealth)
{
  // The creature gets the share rounded down and the nanomass keeps the rest: 45 * 0.5 = 22.5
  // gives 22, and 45 - 22 = 23. A share of 0 leaves the creature its own 99 instead of setting it
  // to 0.
  const struct
  {
    const char* name;
    float share;
    int32_t creature;
    int32_t own;
  } cases[] = {
      {"half of 45", 0.5f, 22, 23},
      {"all of it", 1.0f, 45, 0},
      {"no share", 0.0f, 99, 45},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    Combatant creature = world.makeAIActor("creature");
    creature.stats()._setExternalCombinedHealth(99);
    // Back to the full 45, since the case before may have left only 23 or nothing to share.
    actor.stats().setHealth(1.0f);
    data().m_SpawnHealthShare = c.share;
    spawned(creature);
    EXPECT_EQ(creature.stats().getHealthAbsolute(), c.creature);
    EXPECT_EQ(actor.stats().getHealthAbsolute(), c.own);
  }
}

TEST_F(EnemyNanomass, TracksTheLastCreatureAndPlaysItsDeathSequenceOnIt)
{
  behavior.setSpawnDeathSequence(Name32("creature_dies"));
  // Here the spawn point creates the object itself, unlike in the spawned() helper, so it also has
  // a creature to despawn later.
  spawnPoint().setSpawnedObjectDescriptionName(Name32("nanite"));
  data().m_SpawnSkillUsed = true;
  GameObject* creature = spawnPoint().spawnObject(actor.get(), Name32(), 0u, glm::vec3(0.0f), glm::vec3(0.0f),
                                                  Name32(), 0u);
  ASSERT_NE(creature, nullptr);
  // The data tracks a creature through its actor controller, so the new object needs one before
  // the frame in which it is expected to be picked up.
  creature->addComponent(Ptr<GameObjectComponent>(new ActorControllerComponent()));
  EnemyFamilyWorld::frames(actor, 1u, 0.1f);
  ASSERT_EQ(data().m_SpawnedActor.getLive(), creature->findComponent<ActorControllerComponent>());
  // The nanomass dies, but the sequence has to play on the creature, which is why the count is
  // taken for that object.
  behavior.changeState(&data(), eEnemyState::Dead, &AIWorld::ai(actor));
  EXPECT_EQ(played(Name32("creature_dies"), creature), 1u);
  // The spawn point empties: the creature is let go.
  behavior.changeState(&data(), eEnemyState::Idle, &AIWorld::ai(actor));
  spawnPoint().despawnAll(true);
  EnemyFamilyWorld::frames(actor, 1u, 0.1f);
  EXPECT_EQ(data().m_SpawnedActor.getLive(), nullptr);
}

TEST_F(EnemyNanomass, EachHandlerStaysConnectedOnceAcrossInitAndDeinit)
{
  // No player: the player-hit connection fails, the spawn handler is still made and must
  // still be undone by deinit; the next init connects it once, not twice.
  AIWorld::ai(actor).stopBehavior();
  world.main->m_Player = nullptr;
  // The two connections are reported separately: the one to the player is missing while the one to
  // the spawn point stands.
  EnemyFamilyWorld::startEnemy(actor, behavior);
  EXPECT_FALSE(data().m_HandlersConnected);
  EXPECT_TRUE(data().isSpawnHandlerConnected());
  behavior.deinit(&AIWorld::ai(actor), &data(), false);
  EXPECT_FALSE(data().isSpawnHandlerConnected());
  // Two calls without a deinit between them: the second must find the spawn handler connected and
  // leave it at that.
  behavior.init(&AIWorld::ai(actor), &data());
  behavior.init(&AIWorld::ai(actor), &data());
  Combatant creature = world.makeAIActor("creature");
  creature.stats()._setExternalCombinedHealth(99);
  data().m_SpawnHealthShare = 0.5f;
  actor.stats().setHealth(1.0f);
  // With two handlers the second would share out the remaining 23 again, and the nanomass would
  // end at 12 instead of 23.
  spawned(creature);
  // One transfer: 22 to the creature, 23 kept (a second handler would halve again).
  EXPECT_EQ(creature.stats().getHealthAbsolute(), 22);
  EXPECT_EQ(actor.stats().getHealthAbsolute(), 23);

  // A stopped behaviour leaves no handler on the spawn point.
  AIWorld::ai(actor).stopBehavior();
  // Full health again, so that a handler still connected would show as a drop from 45 to 23.
  actor.stats().setHealth(1.0f);
  spawned(creature);
  EXPECT_EQ(actor.stats().getHealthAbsolute(), 45);
  // Started again so that the fixture's destructor finds a running behaviour to stop.
  EnemyFamilyWorld::startEnemy(actor, behavior);
}

TEST_F(EnemyNanomass, PlayerHitModeAnswersOneSkillOnThePlayer)
{
  uint32_t propertyChanges = 0u;
  // Counts the property change events of the nanomass; switching the mode must raise exactly one.
  struct Counter
  {
    bool onEvent(EventArgs&)
    {
      ++*count;
      return false;
    }
    uint32_t* count;
  } counter{&propertyChanges};
  auto connection =
      actor.object->connect(Object::EventPropertiesChanged, EventHandler::bind<&Counter::onEvent>(&counter));
  // Switching the mode connects the handler for hits on the player at once, without another init.
  data().setPlayerHitMode(true);
  EXPECT_EQ(propertyChanges, 1u);
  EXPECT_TRUE(data().m_HandlersConnected);
  data().setPlayerHitSequence(Name32("pulse"));
  PropertyList list;
  // The mode decides which settings are listed. The last entry is compared by name hash here and
  // again after the switch back, where it must be a different one.
  data().addPropertiesToList(list);
  EXPECT_EQ(list.back().property->getName(), Name32(0xD6D8240Eu));

  const struct
  {
    const char* name;
    Name32 skill;
    uint32_t plays;
  } cases[] = {{"the driving skill", EnemyAIBehaviorNanomass::kPlayerHitSkill, 1u}, {"another skill", Name32("slap"), 0u}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    VTCombatTest::Hit hit(actor.get(), c.skill);
    // The event below carries no arguments, so the skill can only be learned from the player's
    // record of what last affected it. That record must be set before the event is fired.
    player.actor().setSkillLastAffectedBy(&hit.instance, false);
    const size_t before = played(Name32("pulse"), actor.get());
    player.object->fireEvent(ActorControllerComponent::EventHitBySkill, nullptr);
    EXPECT_EQ(played(Name32("pulse"), actor.get()), before + c.plays);
    // The hit is local to this pass of the loop, so the player must not keep its address beyond
    // it.
    player.actor().setSkillLastAffectedBy(nullptr, false);
  }

  // Its own instance of that skill ending resets the ragdoll.
  auto* physics = new PhysicsSimulationComponent();
  actor.object->addComponent(Ptr<GameObjectComponent>(physics));
  VTCombatTest::Hit own(actor.get(), EnemyAIBehaviorNanomass::kPlayerHitSkill);
  // The notice is given directly for an instance whose owner is the nanomass; no event from the
  // player is involved.
  data().onSkillInstanceFinished(&own.instance);
  EXPECT_EQ(physics->m_RagdollSetting, 25);
  // Two switches that end with the ragdoll enabled: it is turned off and on again, not merely left
  // on.
  EXPECT_EQ(physics->m_RagdollSwitches, 2u);
  EXPECT_TRUE(physics->isRagdollEnabled());

  // Back in the default mode the handler is gone and the spawn settings are listed.
  data().setPlayerHitMode(false);
  EXPECT_FALSE(data().m_HandlersConnected);
  // The same skill that played the sequence above, so an unchanged count can only come from the
  // mode.
  VTCombatTest::Hit hit(actor.get(), EnemyAIBehaviorNanomass::kPlayerHitSkill);
  player.actor().setSkillLastAffectedBy(&hit.instance, false);
  const size_t before = played(Name32("pulse"), actor.get());
  player.object->fireEvent(ActorControllerComponent::EventHitBySkill, nullptr);
  EXPECT_EQ(played(Name32("pulse"), actor.get()), before);
  player.actor().setSkillLastAffectedBy(nullptr, false);
  // Emptied so that the last entry belongs to the list of the present mode.
  list.clear();
  data().addPropertiesToList(list);
  EXPECT_EQ(list.back().property->getName(), Name32(0x9E3872EFu));
}
} // namespace VTAITest
