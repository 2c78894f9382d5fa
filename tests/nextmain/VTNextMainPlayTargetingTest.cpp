// The per-frame upkeep of a lock (sight probes, the loading state's claim on the frame, steps
// skipped for expired components or missing singletons), the locked target's hit zones and
// their ring, the direction sectors of the lock switch and the finisher sequence names.

#include "TesselCoreLog.h"
#include "TesselCoreModelComponent.h"
#include "TesselCorePhysicsRagdollSimulationManager.h"
#include "VTActionStateWorld.h"
#include "VTMainGameState.h"

#include "TesselCoreApexClothComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace ActionStateTest;
using Vantrel::NextMainGameState;

// The log lines written while one lives.
class LogCapture
{
public:
  // The listener that was installed before is kept and goes back in the destructor, so captures
  // can nest as long as they end in reverse order, as scoped objects do.
  LogCapture()
  {
    m_Previous = LogManager::getDefaultLog()->setListener([this](const LogEntry& p_Entry) {
      m_Lines.emplace_back(p_Entry.text.c_str());
    });
  }
  ~LogCapture() { LogManager::getDefaultLog()->setListener(m_Previous); }
  // The installed callback holds this object's address, and each destructor reinstalls a listener;
  // a copy would restore the old one while the first capture is still in use.
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  // Counts lines, not occurrences: a line that holds the part twice adds one. The match is a
  // plain, case-sensitive substring search.
  size_t count(const std::string& p_Part) const
  {
    size_t found = 0u;
    for (const std::string& line : m_Lines)
      found += line.find(p_Part) != std::string::npos ? 1u : 0u;
    return found;
  }

private:
  std::vector<std::string> m_Lines;
  Log::Listener m_Previous;
};

// Lines of sight are blocked while the flag is set; each probe is counted.
struct SightWorld
{
  // The world comes first among the members because the enemy is made through it, and it is
  // destroyed after them.
  World world;
  Ptr<GameObject> enemy;
  Ptr<GameObject> camera;
  // Read by the probe at the time of the call, so a test can open or close the line of sight
  // between two frames without installing a new hook.
  bool blocked = false;
  int probes = 0;

  // Leaves the state locked on a living enemy with a reference camera in place, so a test can go
  // straight to the sight check.
  SightWorld()
  {
    enemy = world.makeCharacter("enemy", glm::vec3(0.0f, 0.0f, 400.0f));
    enemy->findComponent<CharacterStatsComponent>()->setHealth(1.0f);
    camera = Ptr<GameObject>(new GameObject(Name32("gameCamera")));
    camera->setWorldPosition(glm::vec3(0.0f, 200.0f, -300.0f));
    world.actor().setReferenceCamera(camera.get());
    world.state->setLockedTarget(enemy.get());
    // The counter is static and keeps its value from one test to the next; the first test below
    // compares exact values and needs it to start at zero.
    NextMainGameState::ms_SightProbeCounter = 0u;
    // True means a clear line, hence the negated flag. The hook leaves the hit object untouched,
    // so what stands in the way is not part of these tests.
    GameObject::ms_LineOfSightTest = [this](const glm::vec3&, const glm::vec3&, GameObject**) {
      ++probes;
      return !blocked;
    };
  }
  // The hook is static but captures this object; left installed, the next probe would write to a
  // counter that no longer exists.
  ~SightWorld() { GameObject::ms_LineOfSightTest = nullptr; }
  SightWorld(const SightWorld&) = delete;
  SightWorld& operator=(const SightWorld&) = delete;
};

TEST(NextMainPlayUpdate, OneSightProbePerFrameAndTheLockDropsAfterThreeUnseenSeconds)
{
  SightWorld sight;
  NextMainGameState& state = *sight.world.state;
  // Eight frames take the counter through its cycle twice: 1, 2, 3, 0 and again 1, 2, 3, 0. Each
  // frame still makes a single probe, whatever the counter's value.
  for (int frame = 0; frame < 8; ++frame)
  {
    sight.probes = 0;
    state.updateLockSightCheck(0.1f);
    EXPECT_EQ(sight.probes, 1) << "frame " << frame;
    EXPECT_EQ(NextMainGameState::ms_SightProbeCounter, static_cast<uint32_t>((frame + 1) % 4)) << "frame " << frame;
  }
  EXPECT_FLOAT_EQ(state.m_LockSightGraceTimer, 3.0f) << "a seen target keeps the full grace";

  sight.blocked = true;
  // 29 steps of 0.1 s use up 2.9 s of the 3 s grace, which leaves about 0.1 s. The next step is
  // 0.11 s rather than 0.1 s, so the total of 3.01 s is past the limit whatever rounding the
  // repeated additions bring.
  for (int frame = 0; frame < 29; ++frame)
    state.updateLockSightCheck(0.1f);
  EXPECT_EQ(state.getLockedTarget(), sight.enemy.get()) << "2.9 s unseen keeps the lock";
  state.updateLockSightCheck(0.11f);
  EXPECT_EQ(state.getLockedTarget(), nullptr) << "past 3 s unseen the lock drops";
  // The memory is keyed by the target's name, not by its pointer, so the entry can be found again
  // after the lock has gone.
  EXPECT_EQ(state.m_TargetLimbMemory.count(sight.enemy->getName()), 1u) << "the aim is remembered for a later lock";
}

TEST(NextMainPlayUpdate, ASeenProbeRestoresTheGraceAndTheLockModeSkipsTheCheck)
{
  SightWorld sight;
  NextMainGameState& state = *sight.world.state;
  sight.blocked = true;
  // Twenty blocked steps of 0.1 s take 2 s off the grace of 3 s. The comparison allows a tolerance
  // because the error of the 0.1 steps adds up.
  for (int frame = 0; frame < 20; ++frame)
    state.updateLockSightCheck(0.1f);
  EXPECT_NEAR(state.m_LockSightGraceTimer, 1.0f, 1e-4f);
  sight.blocked = false;
  // One seen probe is enough: the timer jumps from about 1 s back to the full 3 s instead of
  // climbing by the frame's time.
  state.updateLockSightCheck(0.1f);
  EXPECT_FLOAT_EQ(state.m_LockSightGraceTimer, 3.0f);

  sight.blocked = true;
  // With this variable at 1 the check makes no probe and leaves the lock alone. The 40 steps below
  // come to 4 s, longer than the grace, so a check that still ran would have dropped the lock.
  sight.world.data().setIntVariable(Name32("TargetLockMode"), 1);
  sight.probes = 0;
  for (int frame = 0; frame < 40; ++frame)
    state.updateLockSightCheck(0.1f);
  EXPECT_EQ(sight.probes, 0);
  EXPECT_EQ(state.getLockedTarget(), sight.enemy.get());
}

TEST(NextMainPlayUpdate, TheLoadingStateClaimsTheWholeFrame)
{
  World world;
  auto* loading = dynamic_cast<Vantrel::LevelLoadingGameState*>(
      GameStateManager::getInstance()->getGameStateByName(Name32("LevelLoading")));
  ASSERT_NE(loading, nullptr);
  // This timer serves as the witness: it moves when the update gets past the loading state's claim
  // and stays at zero when the frame ends there.
  world.state->m_HitZoneAimTimer = 0.0f;
  Vantrel::LevelLoadingGameState::ms_GameModeActive = true;
  // With frames left to finish, the loading state takes the frame; at zero, further down, the same
  // call with the same step goes through although the mode flag is still set.
  loading->m_FramesToFinish = 5;
  world.state->update(0.5f, nullptr);
  EXPECT_FLOAT_EQ(world.state->m_HitZoneAimTimer, 0.0f);
  loading->m_FramesToFinish = 0;
  world.state->update(0.5f, nullptr);
  EXPECT_GT(world.state->m_HitZoneAimTimer, 0.0f);
}

TEST(NextMainPlayUpdate, AnExpiredPlayerComponentSkipsItsStepsAndTheFrameGoesOn)
{
  SightWorld sight;
  NextMainGameState& state = *sight.world.state;
  {
    // The local pointer is the component's owner, so the component dies at the closing brace and
    // the state is left with an expired reference. The inner scope is what makes this happen
    // before the first update; the stats below work the same way.
    Ptr<ActorControllerComponent> gone(new ActorControllerComponent());
    state.m_ActorController = gone;
  }
  {
    Ptr<CharacterStatsComponent> gone(new CharacterStatsComponent());
    state.m_CharacterStats = gone;
  }
  LogCapture log;
  AssertionRecorder assertions;
  // The messages are shared by all recorders, so what earlier tests left has to go before the
  // check for emptiness means anything.
  AssertionRecorder::messages().clear();
  // The delay is shorter than one 0.1 s step, so the heal falls due while the stats are already
  // gone. That brings the update to the step that logs the lost healing.
  state.m_CountdownB = 0.01f;
  state.update(0.1f, nullptr);
  state.update(0.1f, nullptr);
  EXPECT_TRUE(AssertionRecorder::messages().empty());
  EXPECT_GT(log.count("A player component has expired; skipping the lock-on sight check"), 0u);
  EXPECT_GT(log.count("No player stats: the implant healing is lost"), 0u);
  EXPECT_GT(state.m_TimeSinceFinisherKill, 1.1f) << "the timers after the skipped steps still run";
}

TEST(NextMainPlayUpdate, FinisherTimersAndTheExhaustionBand)
{
  World world;
  NextMainGameState& state = *world.state;
  // Half health leaves room for the heal of 0.25, so the result of 0.75 shows the full amount.
  world.stats().setHealth(0.5f);
  Vantrel::HardCodedGameplay::setImplantHealingTotal(0.25f);
  // After the first step of 0.1 s, 0.05 s remain and nothing is healed; the second step passes
  // zero and heals; the third finds the delay already spent.
  state.m_CountdownB = 0.15f;
  state.m_HitImmunityTimer = 0.75f;
  state.m_TakedownPromptCooldown = 4.0f;
  state.update(0.1f, nullptr);
  EXPECT_FLOAT_EQ(world.stats().getHealth(), 0.5f);
  state.update(0.1f, nullptr);
  EXPECT_FLOAT_EQ(world.stats().getHealth(), 0.75f) << "the heal comes once the delay runs out";
  state.update(0.1f, nullptr);
  EXPECT_FLOAT_EQ(world.stats().getHealth(), 0.75f) << "and only once";
  // Three steps of 0.1 s have passed: 0.75 - 0.3 = 0.45 here and 4.0 - 0.3 = 3.7 for the prompt.
  EXPECT_NEAR(state.m_HitImmunityTimer, 0.45f, 1e-5f);
  EXPECT_NEAR(state.m_TakedownPromptCooldown, 3.7f, 1e-5f);
  // The total is set through a static function and would otherwise carry over into later tests.
  Vantrel::HardCodedGameplay::setImplantHealingTotal(0.0f);

  // One second moves the count by 0.2 towards zero, but from -1 to 0, both ends included, it stays
  // put. So 2.0 falls to 1.8 and -3.0 rises to -2.8, while -1.0, -0.5 and 0.0 do not change.
  const struct
  {
    float start;
    float expected;
  } exhaustion[] = {{2.0f, 1.8f}, {-0.5f, -0.5f}, {0.0f, 0.0f}, {-1.0f, -1.0f}, {-3.0f, -2.8f}};
  for (const auto& c : exhaustion)
  {
    state.m_ExhaustionCount = c.start;
    state.updateExhaustion(1.0f);
    EXPECT_NEAR(state.m_ExhaustionCount, c.expected, 1e-5f) << "from " << c.start;
  }
}

TEST(NextMainPlayUpdate, HeldButtonsAreQueuedAgain)
{
  World world;
  NextMainGameState& state = *world.state;
  // Later checks compare against this count, so actions already waiting in the queue do not
  // disturb them.
  const size_t before = world.input->getQueuedActionCount();
  world.input->setActionValue(Name32("attack_horz"), 1.0f);
  world.input->setActionValue(Name32("attack_vert"), 1.0f);
  // Both buttons are held, and these flags tell them apart: the light press has not been used and
  // is queued again, the heavy one has been used and is not.
  state.m_LightPressUsed = false;
  state.m_HeavyPressUsed = true;
  world.actor().setActorState(1u, Name32(), Name32());
  state.requeueHeldActions();
  EXPECT_EQ(world.input->getQueuedActionCount(), before + 1u) << "only the light attack whose press started nothing";
  state.m_RecoveryCooldownRemaining = 0.5f;
  state.requeueHeldActions();
  EXPECT_EQ(world.input->getQueuedActionCount(), before + 1u) << "not while the skill cools down";
  // The cool-down is cleared again so that the actor's state, 9 instead of 1, is the one thing
  // left that can hold the action back.
  state.m_RecoveryCooldownRemaining = 0.0f;
  world.actor().setActorState(9u, Name32(), Name32());
  state.requeueHeldActions();
  EXPECT_EQ(world.input->getQueuedActionCount(), before + 1u) << "not in a skill";
}

// An enemy ahead of the player and facing it, with a skeleton whose bones carry the names of
// the limbs' weak points.
struct HitZoneWorld
{
  World world;
  Ptr<GameObject> enemy;
  // The enemy's stats component is given this object's address, so it has to be a member and not a
  // local of the constructor.
  CharacterStatsBlueprint blueprint{Name32("grunt")};

  // Each entry of the list becomes both a limb and a bone. The blank bone, when asked for, goes in
  // before the others.
  explicit HitZoneWorld(const std::vector<int32_t>& p_Limbs, bool p_BlankBone = false)
  {
    enemy = world.makeCharacter("enemy", glm::vec3(0.0f, 0.0f, -400.0f));
    enemy->addComponent(Ptr<GameObjectComponent>(new ModelComponent()));
    enemy->findComponent<CharacterStatsComponent>()->setHealth(1.0f);
    enemy->findComponent<CharacterStatsComponent>()->setCharacterStatsBlueprint(&blueprint);
    enemy->findComponent<ActorControllerComponent>()->addActorFlags(0x10000u);
    Skeleton* skeleton = enemy->findComponent<ModelComponent>()->getSkeleton();
    if (p_BlankBone)
      skeleton->addBone(Name32(), glm::vec3(0.0f));
    skeleton->addBone(Name32("RigRoot"), glm::vec3(0.0f));
    for (int32_t limb : p_Limbs)
    {
      // Limb 3 gets "bone_3" both as its weak point's name and as its skeleton bone. The state
      // finds zones by comparing these names, so the two must stay equal.
      const Name32 bone(("bone_" + std::to_string(limb)).c_str());
      world.addLimb(*enemy, limb, bone);
      skeleton->addBone(bone, glm::vec3(0.0f, 10.0f * static_cast<float>(limb), 0.0f));
    }
  }
  // Keeps the order of the state's list, so a comparison checks the order of the zones as well as
  // which are there.
  std::vector<int32_t> zones() const
  {
    std::vector<int32_t> parts;
    for (const Vantrel::TargetHitZoneData& zone : world.state->m_TargetHitZones)
      parts.push_back(zone.m_BodyPart);
    return parts;
  }
};

TEST(NextMainPlayHitZone, TheLockListsTheZonesTheSkeletonCarriesAndTheUnlockEmptiesIt)
{
  // The gaps at 4, 6 and 7 show that the list follows the skeleton and is not a plain run of
  // numbers. The index and name stored in each zone must also agree with the skeleton, where
  // "RigRoot" takes a place ahead of the limbs.
  HitZoneWorld hit({1, 2, 3, 5, 8});
  NextMainGameState& state = *hit.world.state;
  state.setLockedTarget(hit.enemy.get());
  EXPECT_EQ(hit.zones(), (std::vector<int32_t>{1, 2, 3, 5, 8}));
  for (const Vantrel::TargetHitZoneData& zone : state.m_TargetHitZones)
    EXPECT_EQ(hit.enemy->findComponent<ModelComponent>()->getSkeleton()->getBoneName(zone.m_BoneIndex), zone.m_BoneName);
  state.unlockTarget(true);
  EXPECT_TRUE(state.m_TargetHitZones.empty());

  // This enemy still has the bone "RigRoot"; as no weak point bears that name, the lock gives an
  // empty list.
  HitZoneWorld noSkeletonBones({});
  noSkeletonBones.world.state->setLockedTarget(noSkeletonBones.enemy.get());
  EXPECT_TRUE(noSkeletonBones.zones().empty());
}

TEST(NextMainPlayHitZone, StepsGoAroundTheRingOfTheTargetsZones)
{
  // The first step lands on zone 2 in either direction. East then runs 2, 8, 4, 6, 1, 5, 3, 7 and
  // back to 2, and west is the same ring in reverse. With only 1, 2, 3, 6 and 7 present, the step
  // east from 2 passes over 8 and 4 to reach 6, and the one from 1 passes over 5 to reach 3.
  const struct
  {
    const char* label;
    std::vector<int32_t> limbs;
    int32_t direction;
    std::vector<int32_t> expected;
  } cases[] = {
      {"east from none, all limbs", {1, 2, 3, 4, 5, 6, 7, 8}, 4, {2, 8, 4, 6, 1, 5, 3, 7, 2}},
      {"west from none, all limbs", {1, 2, 3, 4, 5, 6, 7, 8}, 0, {2, 7, 3, 5, 1, 6, 4, 8, 2}},
      {"missing zones are passed over", {1, 2, 3, 6, 7}, 4, {2, 6, 1, 3, 7, 2}},
  };
  for (const auto& c : cases)
  {
    // Each case gets a world of its own, so its first step starts with no zone chosen.
    HitZoneWorld hit(c.limbs);
    NextMainGameState& state = *hit.world.state;
    state.setLockedTarget(hit.enemy.get());
    std::vector<int32_t> visited;
    for (size_t step = 0; step < c.expected.size(); ++step)
    {
      EXPECT_TRUE(state.stepHitZone(c.direction)) << c.label;
      visited.push_back(state.m_TargetLimb);
    }
    EXPECT_EQ(visited, c.expected) << c.label;
  }
}

TEST(NextMainPlayHitZone, ANinthZoneIsLoggedAndSkipped)
{
  // A bone without a name matches the body part that has no weak point.
  HitZoneWorld hit({1, 2, 3, 4, 5, 6, 7, 8}, true);
  LogCapture log;
  AssertionRecorder assertions;
  AssertionRecorder::messages().clear();
  hit.world.state->setLockedTarget(hit.enemy.get());
  EXPECT_TRUE(AssertionRecorder::messages().empty());
  // The list has room for eight. The blank bone brings in body part 0, which takes the first
  // place, so 1 to 7 fill the rest and 8 is left out with one log line and no assertion.
  EXPECT_EQ(hit.zones(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(log.count("skipping body part 8"), 1u);
}

TEST(NextMainPlayHitZone, TheRequestedZoneWaitsForTheSkillsEarlyPhase)
{
  HitZoneWorld hit({1, 3, 5});
  NextMainGameState& state = *hit.world.state;
  state.setLockedTarget(hit.enemy.get());
  Skill& slash = hit.world.addSkill(Name32("slash"));
  // A time below zero means that no skill is run, and that case must come first because later ones
  // leave a skill running. Without wind-up, 0.15 s is early and 0.3 s is too late. With flag 0x100
  // and a wind-up of 0.2 s, 0.3 s is accepted again and 0.5 s refused. The last case is accepted
  // at 0.5 s because its release time of 0.4 s has passed.
  const struct
  {
    const char* label;
    float time;
    uint32_t flags;
    float windUp;
    float releaseTimeout;
    bool applied;
  } cases[] = {
      {"no skill yet", -1.0f, 0u, 0.0f, -1.0f, true},
      {"early in the skill", 0.15f, 0u, 0.0f, -1.0f, true},
      {"past the early phase", 0.3f, 0u, 0.0f, -1.0f, false},
      {"wind-up still counts", 0.3f, 0x100u, 0.2f, -1.0f, true},
      {"past the wind-up", 0.5f, 0x100u, 0.2f, -1.0f, false},
      {"charged attack past its release", 0.5f, 0u, 0.0f, 0.4f, true},
  };
  int32_t zone = 1;
  for (const auto& c : cases)
  {
    if (c.time >= 0.0f)
    {
      slash.m_WindUpTime = c.windUp;
      slash.m_ChargeReleaseTimeout = c.releaseTimeout;
      SkillInstance* instance = hit.world.run(slash, c.time);
      // The flags belong to the running instance, not to the skill, so they can be set only after
      // the run has started.
      instance->m_Flags = c.flags;
    }
    // The zone alternates, starting with 3. Both refused cases ask for 3 while the key-driven
    // state still holds 1 from the case before, which is what lets the inequality below detect a
    // change that should not happen.
    zone = zone == 1 ? 3 : 1;
    // Both fields are reset for each case; otherwise the values of an accepted request would still
    // stand when the next one is refused.
    state.m_AimedHitZone = 0;
    state.m_TargetLimbChanged = false;
    EXPECT_EQ(state.setAimedHitZone(zone), c.applied) << c.label;
    EXPECT_EQ(state.m_AimedHitZone, c.applied ? zone : 0) << c.label;
    EXPECT_EQ(state.m_TargetLimbChanged, c.applied) << c.label;
    const Vantrel::MainGameState& keyDriven = *Vantrel::MainGameState::getInstance();
    if (c.applied)
    {
      EXPECT_EQ(keyDriven.m_LastHitZone, zone) << c.label;
      EXPECT_EQ(keyDriven.m_TargetedHitZone, zone) << c.label;
    }
    else
      EXPECT_NE(keyDriven.m_TargetedHitZone, zone) << c.label << ": the key-driven state keeps its zone";
  }
}

TEST(NextMainPlayHitZone, FinisherAvailabilityFollowsTheCachedDecision)
{
  HitZoneWorld hit({3, 5});
  NextMainGameState& state = *hit.world.state;
  state.setLockedTarget(hit.enemy.get());
  state.finisherAvailable() = true;
  // The aimed limb is 5 while the decision names limb 3 and has no zone name, so neither can
  // match. Once the decision's limb is 5, that alone is enough, still without a zone name.
  state.m_TargetLimb = 5;
  NextMainGameState::FinisherDecision decision;
  decision.limb = 3;
  decision.zoneName = Tessel::Core::Name32();
  state.m_EnemyInfo[hit.enemy.get()] = decision;
  EXPECT_FALSE(state.matchesFinisherDecision(decision)) << "another zone of another limb";
  decision.limb = 5;
  EXPECT_TRUE(state.matchesFinisherDecision(decision));

  state.unlockTarget(false);
  state.updateFinisherAvailability();
  EXPECT_FALSE(state.isFinisherAvailable()) << "no lock, no finisher";
  EXPECT_FALSE(state.backAttackAvailable());
  EXPECT_FLOAT_EQ(state.m_FinisherHoldProgress, 0.0f);

  state.setLockedTarget(hit.enemy.get());
  state.m_TargetLimb = 5;
  // Health goes to zero after the lock is taken, so it is the availability update that finds the
  // target dead and lets go of it.
  hit.enemy->findComponent<CharacterStatsComponent>()->setHealth(0.0f);
  state.updateFinisherAvailability();
  EXPECT_EQ(state.getLockedTarget(), nullptr) << "a dead target is unlocked";
  // The lookup creates an empty entry if there is none, so limb 0 covers both a missing memory and
  // one without a zone; the 5 aimed at above must not appear.
  EXPECT_EQ(state.m_TargetLimbMemory[hit.enemy->getName()].limb, 0) << "without remembering its zone";
}

TEST(NextMainPlayLockSwitch, TheMoveStickSectorChoosesTheDirection)
{
  const float pi = 3.14159265f;
  // The angle runs counter-clockwise from the right, but the directions are numbered clockwise
  // from up: 0 up, 2 right, 4 down, 6 left. Each sector is pi/4 wide and centred on its direction,
  // so the border between 2 and 1 lies at pi/8. Sector 2 spans the zero angle, which is why an
  // angle just below a full turn gives 2 again. This is not the numbering of the hit-zone steps,
  // where 4 is east.
  const struct
  {
    const char* label;
    float angle;
    int32_t expected;
  } cases[] = {
      {"right", 0.0f, 2},           {"just below pi/8", pi / 8.0f - 0.01f, 2},
      {"just above pi/8", pi / 8.0f + 0.01f, 1}, {"up", pi / 2.0f, 0},
      {"up left", 3.0f * pi / 4.0f, 7},          {"left", pi, 6},
      {"down left", 5.0f * pi / 4.0f, 5},        {"down", 3.0f * pi / 2.0f, 4},
      {"down right", 7.0f * pi / 4.0f, 3},       {"just below full turn", 2.0f * pi - 0.01f, 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NextMainGameState::getLockNextTargetDirection(std::cos(c.angle), std::sin(c.angle)), c.expected) << c.label;
  EXPECT_EQ(NextMainGameState::getLockNextTargetDirection(0.0f, 0.0f), 2) << "at rest";
}

TEST(NextMainPlayFinisher, SequenceNamesForWeaponAndLimb)
{
  TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
  sequences->clear();
  // The only registered sequence. In the failure cases each role is looked up on its own: for
  // "hero_hand2" the attacker gets its "fail" name, while target and camera fall back to the names
  // with the limb. The successful cases get their names although nothing is registered for them.
  sequences->addSequence(Name32("Finisher_as_hand2_fail_attacker"), Name32(), {}, 1.0f, Name32());
  const Name32 heavyWeapon(0x3F1B6E4Cu);
  // The name is put together from the selector without "hero_", the limb and the role:
  // "hero_hand1" with "head" gives "Finisher_as_hand1_head_attacker". A part that is not
  // recognised drops out with its underscore, so an unknown selector without a limb leaves
  // "Finisher_as_attacker". The heavy weapon turns "mounted2" into "mounted4".
  const struct
  {
    const char* label;
    const char* selector;
    Name32 weapon;
    Name32 limb;
    bool success;
    const char* attacker;
    const char* target;
    const char* camera;
  } cases[] = {
      {"hand and head", "hero_hand1", Name32(), Name32("head"), true, "Finisher_as_hand1_head_attacker",
       "Finisher_as_hand1_head_target", "Finisher_as_hand1_head_camera"},
      {"left arm", "hero_hand6", Name32(), Name32(0xAAA4A629u), true, "Finisher_as_hand6_armL_attacker",
       "Finisher_as_hand6_armL_target", "Finisher_as_hand6_armL_camera"},
      {"right leg", "hero_mounted1", Name32(), Name32(0x35FFC481u), true, "Finisher_as_mounted1_legR_attacker",
       "Finisher_as_mounted1_legR_target", "Finisher_as_mounted1_legR_camera"},
      {"lower body as upper body", "hero_mounted3", Name32(), Name32("lowerbody"), true,
       "Finisher_as_mounted3_upperbody_attacker", "Finisher_as_mounted3_upperbody_target",
       "Finisher_as_mounted3_upperbody_camera"},
      {"second mount with its heavy weapon", "hero_mounted2", heavyWeapon, Name32(0x35FFC47Bu), true,
       "Finisher_as_mounted4_legL_attacker", "Finisher_as_mounted4_legL_target", "Finisher_as_mounted4_legL_camera"},
      {"second mount otherwise", "hero_mounted2", Name32(), Name32(0xAAA4A62Fu), true, "Finisher_as_mounted2_armR_attacker",
       "Finisher_as_mounted2_armR_target", "Finisher_as_mounted2_armR_camera"},
      {"unknown selector and no limb", "hero_unarmed", Name32(), Name32(), true, "Finisher_as_attacker", "Finisher_as_target",
       "Finisher_as_camera"},
      {"failure with a registered attacker only", "hero_hand2", Name32(), Name32("head"), false,
       "Finisher_as_hand2_fail_attacker", "Finisher_as_hand2_head_target", "Finisher_as_hand2_head_camera"},
      {"failure without failure sequences", "hero_hand3", Name32(), Name32("head"), false, "Finisher_as_hand3_head_attacker",
       "Finisher_as_hand3_head_target", "Finisher_as_hand3_head_camera"},
  };
  for (const auto& c : cases)
  {
    const NextMainGameState::FinisherSequenceNames names =
        NextMainGameState::getHumanoidFinisherNames(Name32(c.selector), c.weapon, c.limb, c.success);
    EXPECT_EQ(names.attacker, c.attacker) << c.label;
    EXPECT_EQ(names.target, c.target) << c.label;
    EXPECT_EQ(names.camera, c.camera) << c.label;
  }
  // Weak points use the prefix in capitals and "generic" in place of a limb. The function takes no
  // weapon, so "mounted2" stays as it is.
  const NextMainGameState::FinisherSequenceNames weakPoint = NextMainGameState::getWeakpointFinisherNames(Name32("hero_mounted2"));
  EXPECT_EQ(weakPoint.attacker, "FINISHER_as_mounted2_generic_attacker") << "no weapon rule for weak points";
  EXPECT_EQ(weakPoint.camera, "FINISHER_as_mounted2_generic_camera");
  sequences->clear();
}

TEST(NextMainPlayFinisher, ALimbFinisherPlaysBothSequencesAndUnlocks)
{
  HitZoneWorld hit({1});
  NextMainGameState& state = *hit.world.state;
  TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
  sequences->clear();
  // These names must equal what the selector "hero_hand1" and the zone "head" produce below; with
  // any other spelling the finisher would not find its sequences.
  sequences->addSequence(Name32("Finisher_as_hand1_head_attacker"), Name32(), {}, 2.0f, Name32());
  sequences->addSequence(Name32("Finisher_as_hand1_head_target"), Name32(), {}, 2.0f, Name32());
  hit.world.actor().setSkillSelectorName(Name32("hero_hand1"));
  state.setLockedTarget(hit.enemy.get());
  // The enemy's head and its right leg wear cloth.
  ApexClothComponent* cloth[2] = {};
  const Name32 clothParts[2] = {Name32("head"), Name32(0x35FFC481u)};
  for (int i = 0; i < 2; ++i)
  {
    // A child of that name may already be there from the limb's setup; it is then reused, so the
    // cloth sits on the part that the lookup by name returns.
    GameObject* part = hit.enemy->getChildByName(clothParts[i]);
    if (part == nullptr)
    {
      Ptr<GameObject> added(new GameObject(clothParts[i]));
      hit.enemy->addChild(added);
      part = added.get();
    }
    // The part owns the component; the array keeps a plain pointer for the checks at the end of
    // the test.
    cloth[i] = new ApexClothComponent();
    part->addComponent(Ptr<GameObjectComponent>(cloth[i]));
  }

  state.activateFinisher();
  EXPECT_EQ(state.m_FinisherSequence, nullptr) << "nothing while no finisher is offered";

  // The decision is planted by hand under the enemy's pointer, together with the flag that offers
  // the finisher. The same call that did nothing before now has both.
  NextMainGameState::FinisherDecision decision;
  decision.zoneName = Name32("head");
  decision.mayBeSevered = true;
  state.m_EnemyInfo[hit.enemy.get()] = decision;
  state.finisherAvailable() = true;
  state.activateFinisher();
  // Asserted rather than expected, since the checks that follow make sense only once the finisher
  // has started.
  ASSERT_NE(state.m_FinisherSequence, nullptr);
  EXPECT_EQ(state.m_FinisherSequenceName, Name32("Finisher_as_hand1_head_attacker"));
  EXPECT_NE(sequences->getActionSequenceInstance(Name32("Finisher_as_hand1_head_target"), hit.enemy.get()), nullptr);
  // The lock is gone, yet the finisher keeps its own reference to the enemy. The cached decisions
  // are dropped as well, so none of them outlives the finisher's start.
  EXPECT_EQ(state.getLockedTarget(), nullptr);
  EXPECT_EQ(state.getFinisherTarget(), hit.enemy.get());
  EXPECT_TRUE(state.m_EnemyInfo.empty());
  // The severed head's cloth follows its bones; the leg's stays simulated.
  EXPECT_EQ(cloth[0]->getApexClothBoneTransformSource(), 2u);
  EXPECT_EQ(cloth[1]->getApexClothBoneTransformSource(), 0u);
  EXPECT_FLOAT_EQ(state.m_HitImmunityTimer, 0.75f);
  EXPECT_FLOAT_EQ(state.m_CountdownB, 1.0f) << "the finisher's heal waits a second";
  EXPECT_FALSE(hit.world.category(Name32(0x514EB665u))) << "the camera input waits for the sequence";
  sequences->clear();
}
} // namespace
