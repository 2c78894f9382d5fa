// Lock-on: switching by stick direction over a fixed candidate list (a part passed by once the
// object its hits go to is dead), the limb remembered per target, acquisition in the scripted
// level and with the doubled range, refusals, unlocking and holstering the weapon after a quiet
// period.

#include "TesselCorePhysicsSimulationComponent.h"
#include "TesselCoreQuest.h"
#include "VTActionStateWorld.h"

#include <gtest/gtest.h>

namespace
{
using namespace ActionStateTest;

// The player at the origin facing +z, the locked enemy 500 ahead and four candidates: two
// nearer to the sides, one nearer straight ahead and one farther straight ahead.
struct LockWorld
{
  World world;
  Ptr<GameObject> camera;
  Ptr<GameObject> current;
  std::vector<Ptr<GameObject>> candidates;

  // The camera controller is connected before the first lock, because locking also sets the
  // camera's mode. The player gets a physics component since the test that forgets a target reads
  // its flags. Without the far candidate, each remaining one is nearer than the current target at
  // 500.
  explicit LockWorld(bool p_WithFarCandidate = true)
  {
    world.player->addComponent(Ptr<GameObjectComponent>(new PhysicsSimulationComponent()));
    camera = Ptr<GameObject>(new GameObject(Name32("camera")));
    camera->addComponent(Ptr<GameObjectComponent>(new CameraControllerComponent()));
    world.state->m_CameraController = camera->getComponent<CameraControllerComponent>();
    current = enemy("current", glm::vec3(0.0f, 0.0f, 500.0f));
    enemy("left_near", glm::vec3(300.0f, 0.0f, 300.0f));
    enemy("right_near", glm::vec3(-300.0f, 0.0f, 300.0f));
    enemy("ahead_near", glm::vec3(0.0f, 0.0f, 200.0f));
    if (p_WithFarCandidate)
      enemy("ahead_far", glm::vec3(0.0f, 0.0f, 900.0f));
    world.state->setLockedTarget(current.get());
  }

  // Makes an enemy that can be locked: visible in the last frame and with health left. The one
  // named current is kept out of the candidate list, so tests that loop over the list leave the
  // locked enemy alone.
  Ptr<GameObject> enemy(const char* p_Name, const glm::vec3& p_Position)
  {
    Ptr<GameObject> object = world.makeCharacter(p_Name, p_Position);
    object->setTicking(true);
    object->setVisibleLastFrame(true);
    object->findComponent<CharacterStatsComponent>()->setHealth(1.0f);
    if (std::string(p_Name) != "current")
      candidates.push_back(object);
    return object;
  }

  // An empty text stands for no lock. The name is copied into the returned string within the same
  // statement, so no pointer into a temporary gets out.
  std::string lockedName() const
  {
    GameObject* locked = world.state->getLockedTarget();
    return locked != nullptr ? locked->getName().toString().c_str() : "";
  }
};

// Distances decide up and down. The side candidates are about 424 away, the ones ahead 200 and
// 900, and the current target 500. Up therefore leaves just the one at 900. When that one is
// missing, or lies beyond a maximum of 800, the widest visible candidate is taken instead. A
// maximum of -1 sets no limit.
TEST(ActionStateLockOn, SwitchPicksTheCandidateOfTheStickSector)
{
  struct Case
  {
    const char* label;
    uint32_t direction;
    float maxDistance;
    bool farCandidate;
    const char* expected;
  } cases[] = {
      {"up: never nearer", 0u, -1.0f, true, "ahead_far"},
      {"down: never farther", 4u, -1.0f, true, "ahead_near"},
      {"right side", 2u, -1.0f, true, "ahead_near"},
      {"left side", 6u, -1.0f, true, "left_near"},
      {"diagonal takes the straightest", 1u, -1.0f, true, "ahead_near"},
      {"up with all nearer: widest visible", 0u, -1.0f, false, "left_near"},
      {"up beyond the distance: widest within it", 0u, 800.0f, true, "left_near"},
  };
  for (const Case& c : cases)
  {
    LockWorld lock(c.farCandidate);
    auto* camera = lock.camera->findComponent<CameraControllerComponent>();
    // Switching depends on the camera's mode: types 4 and 5 are accepted in these tests, while
    // type 1 refuses.
    camera->m_CameraControllerType = 4u;
    EXPECT_TRUE(lock.world.state->switchLockedTarget(c.direction, c.maxDistance)) << c.label;
    EXPECT_EQ(lock.lockedName(), c.expected) << c.label;
    // The camera has to follow the new lock, so its enemy node is compared with the state's target
    // after each switch.
    EXPECT_EQ(camera->m_EnemyNode, lock.world.state->getLockedTarget()) << c.label;
  }
}

// Three candidates are ruled out, each for a different reason: not visible, no health, not
// lockable. That leaves the one at 200, which is taken for up although it is nearer than the
// current target, as the fallback accepts what the sector rule would pass over.
TEST(ActionStateLockOn, SwitchSkipsWhatCannotBeLocked)
{
  LockWorld lock;
  lock.camera->findComponent<CameraControllerComponent>()->m_CameraControllerType = 5u;
  for (const Ptr<GameObject>& candidate : lock.candidates)
  {
    if (candidate->getName() == Name32("ahead_far"))
      candidate->setVisibleLastFrame(false);
    if (candidate->getName() == Name32("left_near"))
      candidate->findComponent<CharacterStatsComponent>()->setHealth(0.0f);
    if (candidate->getName() == Name32("right_near"))
      candidate->findComponent<CharacterStatsComponent>()->m_Lockable = false;
  }
  EXPECT_TRUE(lock.world.state->switchLockedTarget(0u, -1.0f));
  EXPECT_EQ(lock.lockedName(), "ahead_near");

  // Without the lock-on camera nothing switches.
  lock.camera->findComponent<CameraControllerComponent>()->m_CameraControllerType = 1u;
  // A refused switch answers false and keeps the earlier lock instead of dropping it.
  EXPECT_FALSE(lock.world.state->switchLockedTarget(4u, -1.0f));
  EXPECT_EQ(lock.lockedName(), "ahead_near");
}

// A part whose hits go to another object (its message handler) is passed by once that object is
// dead, however alive the part itself is.
TEST(ActionStateLockOn, SwitchPassesByAPartWhoseMessageHandlerIsDead)
{
  struct Case
  {
    const char* label;
    bool withHandler;
    float handlerHealth;
    const char* expected;
  } cases[] = {
      {"no handler", false, 0.0f, "ahead_far"},
      {"a living handler", true, 1.0f, "ahead_far"},
      // Up with the far one passed by: the widest visible stands in.
      {"a dead handler", true, 0.0f, "left_near"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    // The lock on the current enemy gave the camera its lock-on mode.
    LockWorld lock;
    // Made without the fixture's helper, so it doesn't join the candidate list whose parts are
    // wired below.
    Ptr<GameObject> body = lock.world.makeCharacter("ahead_far_body", glm::vec3(0.0f, 0.0f, 950.0f));
    body->findComponent<CharacterStatsComponent>()->setHealth(c.handlerHealth);
    for (const Ptr<GameObject>& candidate : lock.candidates)
    {
      // In the first case the body is dead but connected to nothing, which shows that a dead
      // object nearby doesn't matter until the part's hits go to it.
      if (c.withHandler && candidate->getName() == Name32("ahead_far"))
        candidate->setGameMessageHandler(body);
    }
    EXPECT_TRUE(lock.world.state->switchLockedTarget(0u, -1.0f));
    EXPECT_EQ(lock.lockedName(), c.expected);
  }
}

// The limb and its aim direction are remembered per target. Switching away clears both, to limb 0
// and direction 0, and locking the first enemy again brings them back.
TEST(ActionStateLockOn, RelockingRestoresTheLastAimedLimb)
{
  LockWorld lock;
  auto& state = *lock.world.state;
  lock.camera->findComponent<CameraControllerComponent>()->m_CameraControllerType = 4u;
  lock.world.addLimb(*lock.current, 3, Name32("arm_r"));
  state.selectTargetLimb(3);
  // The direction is set to values that limb 3 doesn't have by itself, its own being (0, 1).
  // Getting 0.5 and -0.25 back proves that they were remembered and not looked up afresh.
  Vantrel::NextMainGameState::ms_LimbAimDirection[0] = 0.5f;
  Vantrel::NextMainGameState::ms_LimbAimDirection[1] = -0.25f;
  ASSERT_TRUE(state.switchLockedTarget(0u, -1.0f));
  EXPECT_EQ(state.m_TargetLimb, 0);
  EXPECT_EQ(Vantrel::NextMainGameState::ms_LimbAimDirection[0], 0.0f);
  ASSERT_TRUE(state.setLockedTarget(lock.current.get()));
  EXPECT_EQ(state.m_TargetLimb, 3);
  EXPECT_TRUE(state.m_TargetLimbChanged);
  EXPECT_FLOAT_EQ(Vantrel::NextMainGameState::ms_LimbAimDirection[0], 0.5f);
  EXPECT_FLOAT_EQ(Vantrel::NextMainGameState::ms_LimbAimDirection[1], -0.25f);
  EXPECT_FLOAT_EQ(state.m_LockSightGraceTimer, 3.0f);

  // A target that leaves the game is unlocked, remembered for re-locking and forgotten.
  state.forgetTarget(lock.current.get());
  // Forgetting does two separate things: the lock ends while the enemy stays available as the last
  // target, and its remembered limb is erased by name.
  EXPECT_EQ(state.getLockedTarget(), nullptr);
  EXPECT_EQ(state.getCurrentOrLastTarget(), lock.current.get());
  EXPECT_EQ(state.m_TargetLimbMemory.count(lock.current->getName()), 0u);
  EXPECT_NE(lock.world.player->findComponent<PhysicsSimulationComponent>()->getFlags() & 0x400u, 0u) << "the IK flag of no target";
  EXPECT_TRUE(lock.world.category(Name32(0x514EB665u)));
  EXPECT_FALSE(lock.world.category(Name32(0x26CB8BD2u)));
}

// The searched range tells which path was taken. An ordinary level searches 3000, a finished
// listed quest doubles that to 6000, and the scripted level leaves it at 0 because it doesn't
// search: it locks its fixed object, or nothing while the crash is still open.
TEST(ActionStateLockOn, AcquisitionHonoursTheScriptedLevelAndTheQuests)
{
  struct Case
  {
    const char* label;
    Name32 level;
    bool questDone;
    bool crashPending;
    // By name: another text may share the fixed object's hash.
    Name32 locked;
    float searchedRange;
  } cases[] = {
      {"ordinary", Name32("test_level"), false, false, Name32("found"), 3000.0f},
      {"listed quest done: twice the range", Name32("test_level"), true, false, Name32("found"), 6000.0f},
      {"scripted level: its fixed object", Name32(0x2D101D29u), false, false, Name32(0xE46125B9u), 0.0f},
      {"scripted level before the crash: no lock", Name32(0x2D101D29u), false, true, Name32::Blank, 0.0f},
  };
  for (const Case& c : cases)
  {
    World world;
    // The scripted rules decide whether a lock is allowed.
    Vantrel::HardCodedGameplay rules;
    world.setMainLevel(c.level);
    Ptr<GameObject> found = world.makeCharacter("found", glm::vec3(0.0f, 0.0f, 300.0f));
    Ptr<GameObject> fixed = world.makeCharacter("fixed", glm::vec3(0.0f, 0.0f, 100.0f));
    fixed->setName(Name32(0xE46125B9u));
    // The search is handed the enemy at 300, although the fixed object stands nearer at 100 in
    // each case. The fixed object can thus be locked just through the scripted rule.
    world.actor().setPotentialTarget(found.get());
    // Zeroed so that a range of 0 afterwards means that no search took place.
    world.actor().m_LastSearchRange = 0.0f;
    if (c.questDone)
      QuestManager::getInstance()->add(Name32("GLBL"))->addChecklistItem(Name32(0xDA8F6655u), true);
    if (c.crashPending)
      QuestManager::getInstance()->add(Name32(0x27B0EB52u))->addChecklistItem(Name32("CrashHappened"), false);
    const float angle = 1.1780972f;
    world.state->acquireTarget(3000.0f, &angle, 0);
    GameObject* locked = world.state->getLockedTarget();
    EXPECT_EQ(locked != nullptr ? locked->getName() : Name32::Blank, c.locked) << c.label;
    EXPECT_FLOAT_EQ(world.actor().m_LastSearchRange, c.searchedRange) << c.label;
    // Quests live in a shared manager; left in place, the finished item would double the range of
    // the following cases.
    QuestManager::getInstance()->clear();
  }
}

// With a step of 1 second, a standing player's 0.5 runs out, stops at 0 and holsters the weapon.
// Running takes 3 down to 2 but leaves 1 as it is, so the weapon stays drawn while the player
// runs. A running skill or a lock freezes the timer.
TEST(ActionStateLockOn, WeaponIsHolsteredAfterAQuietPeriod)
{
  struct Case
  {
    const char* label;
    uint32_t actorState;
    bool locked;
    float timer;
    float expected;
    bool holstered;
  } cases[] = {
      {"standing", 0u, false, 0.5f, 0.0f, true},
      {"running with little left", 1u, false, 1.0f, 1.0f, false},
      {"running with time left", 1u, false, 3.0f, 2.0f, false},
      {"skill runs", 9u, false, 0.5f, 0.5f, false},
      {"locked on", 0u, true, 0.5f, 0.5f, false},
  };
  for (const Case& c : cases)
  {
    World world;
    Ptr<GameObject> target = world.makeCharacter("target", glm::vec3(0.0f, 0.0f, 300.0f));
    if (c.locked)
      world.state->setLockedTarget(target.get());
    // The hint starts as combat, so finding none afterwards can only come from the holstering.
    world.skeleton().m_AnimationSelectorActionHint = Name32("combat");
    world.actor().setActorState(c.actorState, Name32(), Name32());
    world.state->m_CombatStanceTimer = c.timer;
    world.state->updateCombatStanceTimer(1.0f);
    EXPECT_FLOAT_EQ(world.state->m_CombatStanceTimer, c.expected) << c.label;
    EXPECT_EQ(world.skeleton().m_AnimationSelectorActionHint == Name32("none"), c.holstered) << c.label;
  }
}
} // namespace
