// The boss base: descriptions in their stored order and what a data description restores,
// properties by name, state changes with their events, death (no ragdoll near listed places,
// despawn through the spawn point after 5 s), the hit filter by vulnerable zone and allowed
// reaction, weighted skill choice with skipped attacks, more than 32 skill entries, turning
// toward a target behind, synced child skeletons and the custom lock-on cycle.

#include "VTBossWorld.h"

#include "VTBossAIBehaviorGodmother.h"
#include "VTBossAIBehaviorMarauder.h"
#include "VTBossAIBehaviorNanoMonster.h"
#include "VTBossAIBehaviorSecurity.h"

#include "TesselCoreAttachToBoneComponent.h"
#include "TesselCoreModelComponent.h"
#include "TesselCorePhysicsSimulationComponent.h"
#include "TesselCoreSerializer.h"
#include "TesselCoreSpawnPointComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace VTAITest
{
namespace
{
using Vantrel::BaseBossAIBehavior;
using Vantrel::BaseBossAIBehaviorData;
using Vantrel::eBossState;

// Writes a description into a memory buffer and hands back the bytes. The parameter is not const
// because the same serialize method also reads when it gets a read serializer, as the round trip
// test does with its fresh description.
std::vector<uint8_t> write(ObjectDesc& p_Desc)
{
  MemoryWriteSerializer writer;
  p_Desc.serialize(writer);
  return writer.getData();
}

// A running boss with a target at z = 300. The order of the members matters: C++ builds them from
// top to bottom and destroys them in reverse, so the world exists before the actors made from it,
// and the constructor body starts the behaviour once boss and behavior are both built.
class BossBase : public ::testing::Test
{
protected:
  BossBase() { data = &BossWorld::startBoss(boss, behavior); }
  // Runs before the members are destroyed, so the behaviour is stopped while it, the boss and the
  // world still exist. A test that stops the behaviour itself has to start it again before it
  // ends.
  ~BossBase() override { AIWorld::ai(boss).stopBehavior(); }

  // Advances the boss's AI and nothing else. Path requests and the actor's movement stay where
  // they are, so a test that needs the boss to walk has to run those steps itself between calls.
  void frames(uint32_t p_Count, float p_Seconds = 1.0f / 30.0f)
  {
    for (uint32_t i = 0u; i < p_Count; ++i)
      AIWorld::ai(boss).updateAI(p_Seconds);
  }

  BossWorld world;
  Combatant target = world.makeTarget(glm::vec3(0.0f, 0.0f, 300.0f));
  Combatant boss = world.makeBoss("boss");
  BaseBossAIBehavior behavior{nullptr};
  // Points at the data of the running behaviour. After a stop and a new start it has to be taken
  // again from startBoss, or the test would look at the data of the run before.
  BaseBossAIBehaviorData* data = nullptr;
};
} // namespace

TEST(BossDescriptions, EveryDescriptionReadsBackWhatItWrote)
{
  // Each description with changed own fields written, read into a fresh one and written
  // again: both byte streams agree and the own fields came back.
  struct Case
  {
    const char* name;
    // Called twice per case, once for the description that is changed and once for the one that
    // reads it back, so both start from the same defaults.
    std::function<std::unique_ptr<ObjectDesc>()> make;
    // Gets the base type and casts down, so a row's change must name the same type that the row's
    // make creates.
    std::function<void(ObjectDesc&)> change;
  };
  const Case cases[] = {
      {"boss", [] { return std::make_unique<Vantrel::BaseBossAIBehaviorDesc>(); },
       [](ObjectDesc& p_Desc) {
         auto& desc = static_cast<Vantrel::BaseBossAIBehaviorDesc&>(p_Desc);
         desc.BossFlags = 1u;
         desc.NoRagdollRadius = 321.0f;
         desc.DestructionMessageDelay = 2.5f;
         // Adds a row to the nested list, so the round trip also covers a list that is not empty
         // and whose reader has to create the element itself.
         static_cast<Vantrel::CustomTargetLockEntryDesc*>(desc.CustomTargetLockEntry.addElementDesc())->TargetLockName =
             Name32("arm");
       }},
      {"boss data", [] { return std::make_unique<Vantrel::BaseBossAIBehaviorDataDesc>(); },
       [](ObjectDesc& p_Desc) {
         auto& desc = static_cast<Vantrel::BaseBossAIBehaviorDataDesc&>(p_Desc);
         desc.AttackCooldown = 3.0f;
         desc.State = 2u;
         desc.stateTime = 4.0f;
         desc.ActorScale = 1.5f;
         desc.TurnCheckMaxDistance = 500.0f;
         desc.TurnCheckMinDistance = 100.0f;
         desc.TurnCheckDelay = 1.0f;
         desc.AllowedHitReactions = 8u;
         desc.EyeBoneName = Name32("eye");
         auto* row = static_cast<Vantrel::SyncedSkeletonEntryDesc*>(desc.SyncedSkeletons.addElementDesc());
         row->ChildName = Name32("rider");
         row->BlendDuration = 0.75f;
       }},
      {"security data", [] { return std::make_unique<Vantrel::BossAIBehaviorSecurityDataDesc>(); },
       [](ObjectDesc& p_Desc) {
         auto& desc = static_cast<Vantrel::BossAIBehaviorSecurityDataDesc&>(p_Desc);
         desc.legDamageThreshold = 90.0f;
         desc.securityFlags = 0x1Cu;
         desc.boneSpeedLimit = 7.0f;
       }},
      {"nanomonster", [] { return std::make_unique<Vantrel::BossAIBehaviorNanoMonsterDesc>(); },
       [](ObjectDesc& p_Desc) { static_cast<Vantrel::BossAIBehaviorNanoMonsterDesc&>(p_Desc).standStillWindow = 0.4f; }},
      {"godmother", [] { return std::make_unique<Vantrel::BossAIBehaviorGodmotherDesc>(); },
       [](ObjectDesc& p_Desc) { static_cast<Vantrel::BossAIBehaviorGodmotherDesc&>(p_Desc).standStillWindow = 0.6f; }},
      {"marauder", [] { return std::make_unique<Vantrel::BossAIBehaviorMarauderDesc>(); },
       [](ObjectDesc& p_Desc) { static_cast<Vantrel::BossAIBehaviorMarauderDesc&>(p_Desc).m_RollAngleFactor = 2.5f; }},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    std::unique_ptr<ObjectDesc> original = c.make();
    std::unique_ptr<ObjectDesc> fresh = c.make();
    const std::vector<uint8_t> defaults = write(*fresh);
    c.change(*original);
    const std::vector<uint8_t> bytes = write(*original);
    // Guards the comparison below: if none of the changed fields reached the stream, both streams
    // would simply equal the defaults and the test would pass without proving a thing.
    EXPECT_NE(bytes, defaults);
    MemoryReadSerializer reader(bytes.data(), bytes.size());
    fresh->serialize(reader);
    // Comparing the bytes of a second write covers the base part and nested rows too, with no need
    // for an equality operator on the descriptions.
    EXPECT_EQ(write(*fresh), bytes);
  }
}

TEST(BossDescriptions, OwnFieldsFollowTheBasePartInTheirOrder)
{
  Vantrel::BaseBossAIBehaviorDesc desc;
  EXPECT_EQ(desc.getTypeName(), Name32("BaseBossAIBehavior"));
  EXPECT_FLOAT_EQ(desc.FollowDistance, 400.0f);
  EXPECT_FLOAT_EQ(desc.StrikeIntervalMin, 0.0f);
  // The base part's length is measured on a default base description instead of being written down
  // as a number. This holds as long as the test changes just the boss's own fields, since a base
  // field of variable length would shift the tail.
  const size_t baseSize = [] {
    Vantrel::SkillBasedAIBehaviorDesc base;
    return write(base).size();
  }();
  desc.BossFlags = 1u;
  desc.NoRagdollRadius = 12.0f;
  desc.DestructionMessageDelay = 3.0f;
  const std::vector<uint8_t> bytes = write(desc);
  // Starts reading right behind the base part, so the reads below must follow the stored order and
  // types exactly: a byte, two floats, then the row count.
  MemoryReadSerializer tail(bytes.data() + baseSize, bytes.size() - baseSize);
  uint8_t flags = 0u;
  float radius = 0.0f;
  float delay = 0.0f;
  // Starts at a value the stream does not hold, so the 0 expected below shows that the count was
  // really read.
  uint32_t rows = 99u;
  tail.serialize(flags);
  tail.serialize(radius);
  tail.serialize(delay);
  tail.serialize(rows);
  EXPECT_EQ(flags, 1u);
  EXPECT_FLOAT_EQ(radius, 12.0f);
  EXPECT_FLOAT_EQ(delay, 3.0f);
  EXPECT_EQ(rows, 0u);

  Vantrel::BaseBossAIBehaviorDataDesc dataDesc;
  EXPECT_FLOAT_EQ(dataDesc.AttackCooldown, 1.0f);
  EXPECT_EQ(dataDesc.AllowedHitReactions, 255u);
  // The two defaults differ on purpose of this check: a description starts with a cool-down of 1,
  // while a data object that was given no description starts at 0.
  EXPECT_FLOAT_EQ(BaseBossAIBehaviorData().AttackCooldown, 0.0f);
}

// A saved fight is not resumed. Dead is kept, so a felled boss stays felled after loading, while
// the other states in the table come back as Idle; a saved Attack or Stunned, for example, loads
// as Idle.
TEST(BossDescriptions, ADataDescriptionRestoresOnlyIdleOrDead)
{
  const struct
  {
    eBossState saved;
    eBossState loaded;
  } cases[] = {{eBossState::Idle, eBossState::Idle},         {eBossState::Attack, eBossState::Idle},
               {eBossState::Dead, eBossState::Dead},         {eBossState::TauntIdle, eBossState::Idle},
               {eBossState::Stunned, eBossState::Idle},      {eBossState::ReturnToBase, eBossState::Idle},
               {eBossState::Custom, eBossState::Idle}};
  for (const auto& c : cases)
  {
    Vantrel::BaseBossAIBehaviorDataDesc desc;
    desc.State = static_cast<uint8_t>(c.saved);
    BaseBossAIBehaviorData data;
    data.initFromDescription(desc);
    EXPECT_EQ(data.getBossState(), c.loaded) << static_cast<int>(c.saved);
  }
}

TEST_F(BossBase, PropertiesByNameKeepTheirSideEffects)
{
  // The value arrives as text and is applied at once: the game object's scale has changed by the
  // next line, with no AI frame in between.
  EXPECT_TRUE(data->setPropertyValue(Name32(0x877C63C1u), "2"));
  EXPECT_FLOAT_EQ(boss.object->getScale().x, 2.0f);
  EXPECT_TRUE(data->setPropertyValue(Name32(0x9B90D712u), "500"));
  EXPECT_FLOAT_EQ(data->TurnCheckMaxDistance, 500.0f);
  // The previous state ignores what is written; the cool-down and timer are read only.
  data->setPropertyValue(Name32(0x01AF56DBu), "Stunned");
  EXPECT_EQ(data->getPreviousState(), 0u);
  // Remembered before the write and compared afterwards, so the check does not depend on the value
  // the cool-down happens to have after the start.
  const float cooldown = data->AttackCooldown;
  data->setPropertyValue(Name32(0x961B08CBu), "9");
  EXPECT_FLOAT_EQ(data->AttackCooldown, cooldown);
  // The state goes through setState: its event fires.
  StateChangeRecorder recorder(boss.get());
  // The recorder was connected just before this write, so the one change it holds can come from
  // nowhere else.
  data->setPropertyValue(Name32(0xFFA17D78u), "TauntIdle");
  EXPECT_TRUE(data->isInState(eBossState::TauntIdle));
  ASSERT_EQ(recorder.changes().size(), 1u);
  EXPECT_EQ(recorder.changes()[0].to, static_cast<uint8_t>(eBossState::TauntIdle));
  // A behaviour that is not backstabbable says so.
  EXPECT_TRUE(behavior.canBeBackstabbed(&AIWorld::ai(boss), data));
  behavior.setBehaviorFlags(Vantrel::SkillBasedFlags::kNotBackstabable);
  EXPECT_FALSE(behavior.canBeBackstabbed(&AIWorld::ai(boss), data));
}

TEST_F(BossBase, ATargetStartsTheAttackAndClearingItStopsTheStrafe)
{
  StateChangeRecorder recorder(boss.get());
  // Setting a target does two things besides storing it: it takes the boss from Idle into Attack,
  // and it makes the actor controller follow the target.
  data->setTarget(target.get(), true);
  EXPECT_TRUE(data->isInState(eBossState::Attack));
  EXPECT_EQ(boss.actor().getFollowTarget(), target.get());
  ASSERT_EQ(recorder.changes().size(), 1u);
  // A strafe direction is put in by hand, so that the zero vector found after the target is
  // cleared is the work of setTarget.
  data->moveDirection = glm::vec3(1.0f, 0.0f, 0.0f);
  data->setTarget(nullptr, true);
  EXPECT_EQ(data->moveDirection, glm::vec3(0.0f));
  EXPECT_EQ(boss.actor().getFollowTarget(), nullptr);
  // Suspended, targets are ignored.
  data->BehaviorPaused = true;
  // The target was cleared above, so finding null afterwards means this call was ignored, not that
  // an old target was dropped.
  data->setTarget(target.get(), true);
  EXPECT_EQ(data->getTargetGameObject(), nullptr);
}

TEST_F(BossBase, DiesOnceWithoutRagdollNearAListedPlace)
{
  // The distances lie on either side of 600 units: a listed place at 599 switches the ragdoll off,
  // one at 601 does not.
  const struct
  {
    float distance;
    bool ragdollSwitchedOff;
  } cases[] = {{599.0f, true}, {601.0f, false}};
  // Lives across both passes and keeps counting, which is why each pass compares against the count
  // it took itself.
  StateChangeRecorder recorder(boss.get());
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.distance);
    AIWorld::ai(boss).stopBehavior();
    // The first pass leaves the boss Dead, so the second needs fresh data, and the pointer must
    // follow it.
    data = &BossWorld::startBoss(boss, behavior);
    auto* physics = boss.object->findComponent<PhysicsSimulationComponent>();
    // The physics component belongs to the object and outlives the restart, so its counter would
    // carry over from the pass before.
    physics->m_RagdollSwitches = 0u;
    data->noRagdollPositions = {glm::vec3(c.distance, 0.0f, 0.0f)};
    data->setTarget(target.get(), true);
    // Taken after setTarget, whose own change to Attack would otherwise be counted as part of the
    // death.
    const size_t changes = recorder.changes().size();
    boss.stats().setHealth(0.0f);
    // The first frame is enough to die. The further ones show that a boss still at 0 health
    // neither enters Dead again nor switches the ragdoll a second time.
    frames(3);
    EXPECT_TRUE(data->isInState(eBossState::Dead));
    EXPECT_EQ(recorder.changes().size(), changes + 1u);
    // Health goes back above 0 so that the next pass starts with a living boss and its target can
    // bring it into Attack.
    boss.stats().setHealth(1.0f);
    EXPECT_EQ(physics->m_RagdollSwitches, c.ragdollSwitchedOff ? 1u : 0u);
  }
}

TEST_F(BossBase, WithoutDeathSequenceASpawnedBossIsDespawnedAfterFiveSeconds)
{
  Ptr<GameObject> spawner(new GameObject(Name32("spawner")));
  spawner->addComponent(Ptr<GameObjectComponent>(new SpawnPointComponent()));
  auto* point = spawner->findComponent<SpawnPointComponent>();
  // The creator is the boss's link to its spawn point; the despawn request counted below goes to
  // the component found on that object.
  boss.object->setCreator(spawner.get());
  bool despawnedEvent = false;
  struct Listener
  {
    bool* flag;
    bool onEvent(EventArgs&)
    {
      *flag = true;
      return true;
    }
  } listener{&despawnedEvent};
  Ptr<Object::Connection> connection =
      boss.object->connect(Vantrel::BossEvents::kBossDespawned, EventHandler::bind<&Listener::onEvent>(&listener));
  boss.stats().setHealth(0.0f);
  frames(1);
  // Fatal on failure, because the timing checks that follow mean nothing unless the death is
  // already waiting.
  ASSERT_TRUE(data->deathPending);
  // The wait is read from the actor's state time, so the test sets that directly instead of
  // running five seconds of frames. The limit is exclusive: at exactly 5.0 the boss still waits,
  // at 5.1 it is despawned.
  boss.actor().m_StateTime = 5.0f;
  frames(1);
  EXPECT_TRUE(data->deathPending);
  boss.actor().m_StateTime = 5.1f;
  frames(1);
  EXPECT_FALSE(data->deathPending);
  EXPECT_EQ(point->m_DespawnRequests, 1u);
  EXPECT_TRUE(despawnedEvent);
  // The pending mark was cleared together with the request, so later frames of the dead boss must
  // not ask the spawn point again.
  frames(2);
  EXPECT_EQ(point->m_DespawnRequests, 1u);
}

TEST_F(BossBase, ReturnToBaseOnlyForSpawnedBossesAndLevelScaling)
{
  // The fixture's boss has no creator and so no place to walk to. The call still reports success,
  // but the boss goes straight to Idle instead of ReturnToBase.
  EXPECT_TRUE(behavior.onReturnToBase(&AIWorld::ai(boss), data, true, false));
  EXPECT_TRUE(data->isInState(eBossState::Idle));

  // A leftover bonus: scaling by 1 has to bring it to 0, which shows that the event sets the
  // bonuses and does not add to them.
  boss.stats().m_AdditionalStrength = 5;
  AnyEventArgs one(boss.get(), Vantrel::BossEvents::kStatScaling, NonRTTIAny(1u, Name32("UInt32")));
  behavior.onEvent(&AIWorld::ai(boss), data, one);
  EXPECT_EQ(boss.stats().m_AdditionalStrength, 0);
  // The expected bonuses fit a linear rule that is 0 at a value of 1: three steps above it give 3
  // * 6 = 18 vitality, 3 * 7 = 21 strength and 3 * 14 = 42 endurance.
  AnyEventArgs four(boss.get(), Vantrel::BossEvents::kStatScaling, NonRTTIAny(4u, Name32("UInt32")));
  behavior.onEvent(&AIWorld::ai(boss), data, four);
  EXPECT_EQ(boss.stats().m_AdditionalVitality, 18);
  EXPECT_EQ(boss.stats().m_AdditionalStrength, 21);
  EXPECT_EQ(boss.stats().m_AdditionalEndurance, 42);
}

TEST_F(BossBase, ASpawnedBossWalksBackAndIdlesOnArrival)
{
  Ptr<GameObject> spawner(new GameObject(Name32("spawner")));
  spawner->addComponent(Ptr<GameObjectComponent>(new SpawnPointComponent()));
  spawner->setWorldPosition(glm::vec3(500.0f, 0.0f, 0.0f));
  boss.object->setCreator(spawner.get());
  // Created before the return starts, because the test reads the mode word that the return leaves
  // in this controller.
  boss.actor().createMovementInstanceController();
  data->setTarget(target.get(), true);
  EXPECT_TRUE(behavior.onReturnToBase(&AIWorld::ai(boss), data, true, false));
  EXPECT_TRUE(data->isInState(eBossState::ReturnToBase));
  EXPECT_EQ(data->returnToBaseArgument, 1u);
  EXPECT_EQ(boss.actor().getMovementInstanceController()->m_ModeWord, 3u);
  // onReturnToBase changes the state; the path to the spawn point is checked after the next AI
  // frame, which is when the boss has to be on its way.
  frames(1);
  ASSERT_TRUE(boss.actor().m_PathFollowing.active);
  EXPECT_EQ(boss.actor().m_PathFollowing.goal, glm::vec3(500.0f, 0.0f, 0.0f));
  // Messages are ignored on the way back; arriving makes the boss idle.
  GameMessage message;
  message.m_Source = target.get();
  // With this flag a message counts as an attack and would normally give the boss a target and
  // send it into Attack, so it is a strong probe for being ignored.
  message.m_Flags = 0x02u;
  behavior.onGameMessage(&AIWorld::ai(boss), data, &message);
  EXPECT_TRUE(data->isInState(eBossState::ReturnToBase));
  // Actor movement is not run in this test, so the arrival is handed in as the event the actor
  // controller would send.
  EventArgs arrived(boss.get(), ActorControllerComponent::EventTargetPositionReached, 0u);
  behavior.onEvent(&AIWorld::ai(boss), data, arrived);
  EXPECT_TRUE(data->isInState(eBossState::Idle));
}

// The walk back is the boss's own: as the level runs the AI and then moves its actors, the boss
// walks to the spawn point at its walk's speed within the frames that allows, and its arrival
// ends the return in Idle with no event handed in.
class AiStepsBossWalk : public BossBase
{
};

TEST_F(AiStepsBossWalk, TheWalkBackEndsInIdleOnArrival)
{
  Ptr<GameObject> spawner(new GameObject(Name32("spawner")));
  spawner->addComponent(Ptr<GameObjectComponent>(new SpawnPointComponent()));
  spawner->setWorldPosition(glm::vec3(500.0f, 0.0f, 0.0f));
  boss.object->setCreator(spawner.get());
  ASSERT_TRUE(behavior.onReturnToBase(&AIWorld::ai(boss), data, true, false));
  const float frame = 1.0f / 30.0f;
  frames(1);
  ASSERT_TRUE(boss.actor().m_PathFollowing.active);
  // The distance covered in one frame, from which the allowed number of frames follows. As an
  // example, 500 units to go, an arrival radius of 20 and a speed of 120 give a step of 4, so (500
  // - 20) / 4 = 120 frames, plus the one for the path, 121.
  const float step = boss.actor().m_PathFollowing.speed * frame;
  ASSERT_GT(step, 0.0f);
  const float start = glm::distance(boss.object->getWorldPosition(), spawner->getWorldPosition());
  // One frame more for the level to answer the path.
  const auto allowed = static_cast<uint32_t>(std::ceil((start - boss.actor().m_ArrivalRadius) / step)) + 1u;
  uint32_t walked = 0u;
  // The bound lies a little above the allowed count, so a boss that does not arrive ends the loop
  // and fails the checks below instead of hanging the test.
  for (; walked < allowed + 2u && data->isInState(eBossState::ReturnToBase); ++walked)
  {
    // The order within a frame matters: pending paths are answered first, the AI then sees the
    // answer, and the movement at the end of the frame takes the step that may bring the arrival.
    PathFinder::getInstance()->processRequests();
    frames(1);
    boss.actor().updateMovement(frame);
  }
  EXPECT_TRUE(data->isInState(eBossState::Idle));
  EXPECT_LE(walked, allowed);
  // The 2 is added on the left because both counts are unsigned; subtracting it from allowed could
  // wrap around for a very short walk.
  EXPECT_GE(walked + 2u, allowed) << "no faster than its speed";
  EXPECT_LE(glm::distance(boss.object->getWorldPosition(), spawner->getWorldPosition()), boss.actor().m_ArrivalRadius + 1e-3f);
}

TEST_F(BossBase, HitsAreFilteredByVulnerableZoneAndAllowedReaction)
{
  const struct
  {
    const char* name;
    uint32_t zones;
    uint8_t allowed;
    int32_t kind;
    int32_t expectedKind;
    Name32 expectedAnimation;
    // False in the row whose hit lands outside the vulnerable zones. There the damage must be gone
    // while kind and animation stay as they came, since that row allows every reaction.
    bool keepsHealthChange;
  } cases[] = {
      {"knock allowed", 0xFFFFFFFFu, 0xFFu, 4, 4, Name32("knock"), true},
      {"knock to additive", 0xFFFFFFFFu, 8u, 4, 2, Vantrel::BossEvents::kAdditiveHitAnimation, true},
      {"stun to normal", 0xFFFFFFFFu, 4u, 3, 1, Name32("hit"), true},
      {"nothing allowed", 0xFFFFFFFFu, 0u, 5, 0, Name32::Blank, true},
      {"additive removed", 0xFFFFFFFFu, 0u, 9, 0, Name32::Blank, true},
      {"zone not vulnerable", 0u, 0xFFu, 1, 1, Name32("knock"), false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    data->VulnerableHitZones = c.zones;
    data->AllowedHitReactions = c.allowed;
    // Built anew for each row, because the filter rewrites the reaction in place. A kind that is
    // not allowed falls back to a weaker one the mask permits: with mask 8, kind 4 becomes 2 with
    // the additive animation; with mask 4, kind 3 becomes 1 with "hit"; with mask 0, nothing is
    // left and the name is blank.
    SkillMessageReactionData reaction;
    reaction.reactionType = c.kind;
    reaction.reactionName = Name32("knock");
    reaction.healthChange = -10;
    reaction.relativeHealthChange = -0.1f;
    // The filter runs on what the combat rules computed for the hit.
    behavior.filterHitReaction(data, target.get(), reaction);
    EXPECT_EQ(reaction.reactionType, c.expectedKind);
    EXPECT_EQ(reaction.reactionName, c.expectedAnimation);
    if (!c.keepsHealthChange)
    {
      EXPECT_EQ(reaction.healthChange, 0);
      EXPECT_FLOAT_EQ(reaction.relativeHealthChange, 0.0f);
    }
  }
}

TEST_F(BossBase, WeightedChoiceWithSkippedAttacks)
{
  world.addSkill("light");
  world.addSkill("heavy");
  addEntry(behavior.SkillEntry, "light", 1.0f);
  addEntry(behavior.SkillEntry, "heavy", 3.0f);
  data->setTarget(target.get(), true);
  // Without the flag the weights are shares: 3 / (1 + 3) = 0.75 for heavy. With it, the numbers
  // match an even pick whose weight then serves as its chance: weights of 1 and above go through,
  // giving 0.5, while 0.25 gives 0.5 * 0.25 = 0.125 for heavy and 0.75 for no skill.
  const struct
  {
    const char* name;
    uint32_t flags;
    float weights[2];
    float heavyShare;
    float noneShare;
  } cases[] = {{"by weight", 0u, {1.0f, 3.0f}, 0.75f, 0.0f},
               {"skip: evenly", Vantrel::BossDataFlags::kSkipAttacks, {1.0f, 3.0f}, 0.5f, 0.0f},
               {"skip: mostly none", Vantrel::BossDataFlags::kSkipAttacks, {0.25f, 0.25f}, 0.125f, 0.75f}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    data->setActionMask(c.flags);
    for (uint32_t i = 0u; i < 2u; ++i)
      static_cast<Vantrel::AIBehaviorSkillEntry*>(behavior.SkillEntry.getElement(i))->SkillProbability = c.weights[i];
    int heavy = 0;
    int none = 0;
    // Enough draws for the tolerance: at a share of 0.5 the standard deviation is about 0.008, so
    // 0.04 leaves roughly five of them and chance failures are very rare.
    const int rounds = 4000;
    for (int i = 0; i < rounds; ++i)
    {
      Skill* skill = behavior.chooseSkill(data);
      heavy += skill != nullptr && skill->getName() == Name32("heavy") ? 1 : 0;
      none += skill == nullptr ? 1 : 0;
    }
    EXPECT_NEAR(heavy / static_cast<float>(rounds), c.heavyShare, 0.04f);
    EXPECT_NEAR(none / static_cast<float>(rounds), c.noneShare, 0.04f);
  }
  // A refused start with SkipAttacks rolls a new cool-down; without it the next frame tries again.
  data->setActionMask(Vantrel::BossDataFlags::kSkipAttacks);
  // No skill is allowed now, so the start is refused whatever the choice would be, and the
  // cool-down set below 0 has already run out. That leaves the handling of the refusal as the
  // thing under test.
  data->AllowedSkills = 0u;
  data->AttackCooldown = -1.0f;
  EXPECT_EQ(behavior.startAttack(&AIWorld::ai(boss), data, 0.1f), nullptr);
  EXPECT_GE(data->AttackCooldown, 0.0f);
  data->setActionMask(0u);
  data->AttackCooldown = -1.0f;
  EXPECT_EQ(behavior.startAttack(&AIWorld::ai(boss), data, 0.1f), nullptr);
  EXPECT_FLOAT_EQ(data->AttackCooldown, -1.0f);
}

TEST_F(BossBase, OnlyTheFirst32SkillEntriesCountAndTheRestIsReportedOnce)
{
  LogCapture log;
  // Entries 0 to 32, one more than count. The last gets a weight of 1000 and the others 0; entry 0
  // is then raised to 1. If the last one took part, it would win about 1000 of 1001 draws.
  for (int i = 0; i < 33; ++i)
  {
    const std::string name = "skill" + std::to_string(i);
    world.addSkill(name.c_str());
    addEntry(behavior.SkillEntry, name.c_str(), i == 32 ? 1000.0f : 0.0f);
  }
  static_cast<Vantrel::AIBehaviorSkillEntry*>(behavior.SkillEntry.getElement(0))->SkillProbability = 1.0f;
  data->setTarget(target.get(), true);
  // Clears the skip flag, under which entries would be picked evenly and the weights would not
  // decide the choice.
  data->setActionMask(0u);
  for (int i = 0; i < 50; ++i)
  {
    Skill* skill = behavior.chooseSkill(data);
    ASSERT_NE(skill, nullptr);
    EXPECT_EQ(skill->getName(), Name32("skill0"));
  }
  // The 50 choices above all meet the surplus entry, yet the log holds a single line about it.
  EXPECT_EQ(log.count("skill entries"), 1u);
}

// One behaviour drives both bosses: each keeps the actor state it last saw in its own data,
// so one boss's frame does not overwrite what the other saw.
TEST_F(BossBase, EachBossKeepsTheActorStateItLastSaw)
{
  Combatant second = world.makeBoss("second_boss", glm::vec3(600.0f, 0.0f, 0.0f));
  BaseBossAIBehaviorData& secondData = BossWorld::startBoss(second, behavior);
  // The two actors get different states, so a value kept in the shared behaviour would show up as
  // the wrong number in one of the two data objects.
  boss.actor().setActorState(1u, Name32::Blank, Name32::Blank);
  second.actor().setActorState(9u, Name32::Blank, Name32::Blank);
  frames(1u);
  AIWorld::ai(second).updateAI(1.0f / 30.0f);
  EXPECT_EQ(data->lastSeenActorState, 1u);
  EXPECT_EQ(secondData.lastSeenActorState, 9u);
  // The fixture stops its own boss alone. This one is local to the test and has to be stopped
  // here, before it goes out of scope.
  AIWorld::ai(second).stopBehavior();
}

TEST_F(BossBase, TurnsTowardATargetThatStaysBehind)
{
  data->TurnCheckMaxDistance = 500.0f;
  data->TurnCheckMinDistance = 100.0f;
  data->TurnCheckDelay = 1.0f;
  // The boss faces +z. At -300 the target is behind it and between the distances of 100 and 500,
  // so it turns; at -50 it is behind but too near; at 300 it is in front.
  const struct
  {
    float z;
    bool turns;
  } cases[] = {{-300.0f, true}, {-50.0f, false}, {300.0f, false}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.z);
    target.object->setWorldPosition(glm::vec3(0.0f, 0.0f, c.z));
    // Actor state and timer are reset in each pass, since a turn started or time gathered by the
    // row before would carry over.
    boss.actor().setActorState(0u, Name32::Blank, Name32::Blank);
    data->TurnCheckTimer = 0.0f;
    data->setTarget(target.get(), true);
    // Nine steps of 0.1 s make 0.9 s, still short of the delay of 1 s, so no turn may have
    // started. Two more follow instead of one because the sum of ten float steps need not land
    // exactly on 1.0.
    for (int i = 0; i < 9; ++i)
      behavior.updateTurnToTarget(&AIWorld::ai(boss), data, 0.1f);
    EXPECT_EQ(boss.actor().getActorState(), 0u);
    behavior.updateTurnToTarget(&AIWorld::ai(boss), data, 0.1f);
    behavior.updateTurnToTarget(&AIWorld::ai(boss), data, 0.1f);
    EXPECT_EQ(boss.actor().getActorState(), c.turns ? 2u : 0u);
  }
}

TEST_F(BossBase, SyncedChildSkeletonFollowsAndBlendsWithItsSkills)
{
  // Switches on the support for synced skeletons in the behaviour; the rows themselves sit in the
  // boss's data.
  behavior.setBossFlags(Vantrel::BossFlags::kSyncedSkeletonsSupport);
  Skeleton& own = BossWorld::skeleton(boss.get());
  const glm::quat turned = glm::angleAxis(1.0f, glm::vec3(0.0f, 1.0f, 0.0f));
  own.addBone(Name32("root"), glm::vec3(0.0f, 10.0f, 0.0f), turned);
  own.addBone(Name32("spine"), glm::vec3(0.0f, 20.0f, 0.0f), turned);
  Ptr<GameObject> rider(new GameObject(Name32("rider")));
  rider->addComponent(Ptr<GameObjectComponent>(new ModelComponent()));
  rider->addComponent(Ptr<GameObjectComponent>(new SkeletalAnimationComponent()));
  rider->addComponent(Ptr<GameObjectComponent>(new ActorControllerComponent()));
  boss.object->addChild(rider);
  // What the rider holds on its root bone follows the synced pose.
  Ptr<GameObject> lance = BossWorld::holdOnBone(*rider, 0u, "rider_lance");
  Skeleton& child = BossWorld::skeleton(rider.get());
  child.addBone(Name32("root"), glm::vec3(0.0f));
  child.addBone(Name32("spine"), glm::vec3(0.0f, 5.0f, 0.0f));
  // A row whose child does not exist, placed before the good one: the first update clears its name
  // and must still go on to the next row.
  auto& missing = *static_cast<Vantrel::SyncedSkeletonEntry*>(data->SyncedSkeletons.addElement());
  missing.setChildName(Name32("nobody"));
  auto& row = *static_cast<Vantrel::SyncedSkeletonEntry*>(data->SyncedSkeletons.addElement());
  row.setChildName(Name32("rider"));
  row.setMinLeadWeight(0.25f);
  // The weight moves by elapsed time / duration, so 0.25 s of the 0.5 s shifts it by 0.5.
  row.setBlendDuration(0.5f);

  behavior.updateNavigation(&AIWorld::ai(boss), data, 0.25f);
  EXPECT_FALSE(missing.getChildName().valid());
  auto* childAnimation = rider->findComponent<SkeletalAnimationComponent>();
  // The row itself is hooked into the child's animation system, so it has to be unhooked before
  // the boss's data goes away.
  EXPECT_EQ(childAnimation->getAnimationSystem().getPostAnimationProcessor(), &row);

  // The child runs a skill for 0.25 s: the weight falls from 1 to 0.5, and climbs back after.
  Skill skill(Name32("rider_skill"));
  SkillInstance instance(&skill, rider.get());
  rider->findComponent<ActorControllerComponent>()->setCurrentSkillInstance(&instance);
  behavior.updateNavigation(&AIWorld::ai(boss), data, 0.25f);
  EXPECT_FLOAT_EQ(row.getCurrentWeight(), 0.5f);
  // 0.5 s would take the weight from 0.5 down to -0.5; it is held at 0.
  behavior.updateNavigation(&AIWorld::ai(boss), data, 0.5f);
  EXPECT_FLOAT_EQ(row.getCurrentWeight(), 0.0f);

  // At weight 0 the lead bone takes its full position and a quarter of the rotation; the
  // others keep their own pose.
  childAnimation->update(0.0f);
  EXPECT_EQ(child.getBonePosition(0u), glm::vec3(0.0f, 10.0f, 0.0f));
  // (normalised linear interpolation: close to a quarter of the angle)
  EXPECT_NEAR(glm::angle(child.getBoneOrientation(0u)), 0.25f, 0.01f);
  EXPECT_EQ(child.getBonePosition(1u), glm::vec3(0.0f, 5.0f, 0.0f));
  EXPECT_EQ(lance->getWorldPosition(), glm::vec3(0.0f, 10.0f, 0.0f));

  // The instance is a local of this test, so the controller must let go of it before the test
  // ends; it also lets the weight climb again.
  rider->findComponent<ActorControllerComponent>()->setCurrentSkillInstance(nullptr);
  behavior.updateNavigation(&AIWorld::ai(boss), data, 0.25f);
  EXPECT_FLOAT_EQ(row.getCurrentWeight(), 0.5f);
  // Likewise held at the top: 0.5 plus 1.0 / 0.5 would be 2.5, and the weight stops at 1, where
  // the child takes the boss's full pose.
  behavior.updateNavigation(&AIWorld::ai(boss), data, 1.0f);
  EXPECT_FLOAT_EQ(row.getCurrentWeight(), 1.0f);
  childAnimation->update(0.0f);
  EXPECT_NEAR(glm::distance(child.getBonePosition(1u), glm::vec3(0.0f, 20.0f, 0.0f)), 0.0f, 1e-4f);

  // deinit leaves the child's animation system without the row.
  AIWorld::ai(boss).stopBehavior();
  EXPECT_EQ(childAnimation->getAnimationSystem().getPostAnimationProcessor(), nullptr);
  // Started again so that the fixture's destructor finds a running behaviour to stop.
  data = &BossWorld::startBoss(boss, behavior);
}

TEST_F(BossBase, CustomLockCycleSkipsPartsThatCannotBeLocked)
{
  Combatant parts[3] = {world.makeCharacter("A"), world.makeCharacter("B"), world.makeCharacter("C")};
  auto* attach = new AttachToBoneComponent();
  boss.object->addComponent(Ptr<GameObjectComponent>(attach));
  for (Combatant& part : parts)
  {
    attach->attachObject(part.get());
    // Health above 0 and the lockable mark are both needed for a part to be chosen; the checks
    // below take away one of them at a time.
    part.stats().setHealth(1.0f);
    part.stats().setLockable(true);
  }
  // Replaces the whole list of lock names. The cycle follows the order of these rows, and a row
  // finds its part by the name of the attached object.
  auto lockRows = [&](std::initializer_list<const char*> p_Names) {
    behavior.customTargetLocks.clear();
    for (const char* name : p_Names)
      static_cast<Vantrel::CustomTargetLockEntry*>(behavior.customTargetLocks.addElement())->setTargetLockName(Name32(name));
  };
  lockRows({"A"});
  EXPECT_TRUE(behavior.hasCustomLockTargetFinder());
  // With a single row there is nothing to move on to, so the result is null and not the current
  // part again.
  EXPECT_EQ(behavior.findNextLockTarget(&AIWorld::ai(boss), parts[0].get(), 0), nullptr);
  lockRows({"A", "B", "C"});
  EXPECT_EQ(behavior.findNextLockTarget(&AIWorld::ai(boss), parts[0].get(), 0), parts[1].get());
  parts[1].stats().setHealth(0.0f);
  EXPECT_EQ(behavior.findNextLockTarget(&AIWorld::ai(boss), parts[0].get(), 0), parts[2].get());
  parts[2].stats().setLockable(false);
  // B is dead and C cannot be locked, so the cycle comes round to A, where it started, and gives
  // null.
  EXPECT_EQ(behavior.findNextLockTarget(&AIWorld::ai(boss), parts[0].get(), 0), nullptr);
  // The fixture's target is not named in the rows, so the cycle has no place to start from.
  EXPECT_EQ(behavior.findNextLockTarget(&AIWorld::ai(boss), target.get(), 0), nullptr);
}
} // namespace VTAITest
