// The ranged worker: the station bound by name, its mount point and the hand that holds it,
// the station cycle from a far target through walking, turning and mounting to operating,
// the aim held within the station's limits, firing only when aimed and the target is not
// close, and the ways out of the cycle (return to base, hits, foreign skills, attackers).

#include "VTEnemyFamilyWorld.h"

#include "VTEnemyAIBehaviorWorkerRanged.h"

#include "TesselCoreGameState.h"
#include "TesselCorePhysicsSimulationComponent.h"
#include "TesselCoreSkillManager.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace VTAITest
{
namespace
{
using Vantrel::eEnemyState;
using Vantrel::EnemyAIBehaviorDataWorkerRanged;
using Vantrel::EnemyAIBehaviorWorkerRanged;
using Worker = EnemyAIBehaviorWorkerRanged;

const Name32 kWorkerStationName("station_turret_a");

struct WorkerSpottedLog
{
  bool onEvent(EventArgs&)
  {
    ++count;
    return false;
  }
  uint32_t count = 0u;
};

// A behaviour whose skill choice for the station is a fixed skill.
class WorkerFixedSkillSource : public Vantrel::BaseEnemyAIBehavior
{
public:
  WorkerFixedSkillSource() : Vantrel::BaseEnemyAIBehavior(nullptr) {}
  Skill* selectAttackSkill(AIComponent*, Data*, float) override { return skill; }
  Skill* skill = nullptr;
};

class EnemyWorkerRanged : public ::testing::Test
{
protected:
  EnemyWorkerRanged()
  {
    actor.object->addComponent(Ptr<GameObjectComponent>(new SkeletalAnimationComponent()));
    station->setWorldPosition(glm::vec3(1000.0f, 0.0f, 0.0f));
    station->addComponent(Ptr<GameObjectComponent>(new PhysicsSimulationComponent()));
    LevelManager::getInstance()->getMainLevel()->addObject(station);
    EnemyFamilyWorld::startEnemy(actor, behavior);
    data().setStationName(kWorkerStationName);
  }
  ~EnemyWorkerRanged() override
  {
    AIWorld::ai(actor).stopBehavior();
    SkeletalAnimationSystem::clearAnimationLengths();
  }

  EnemyAIBehaviorDataWorkerRanged& data() { return EnemyFamilyWorld::dataOf<EnemyAIBehaviorDataWorkerRanged>(actor); }
  AIComponent& ai() { return AIWorld::ai(actor); }
  SkeletalAnimationComponent& skeleton() { return *actor.object->findComponent<SkeletalAnimationComponent>(); }
  PhysicsSimulationComponent& physics() { return *station->findComponent<PhysicsSimulationComponent>(); }
  void to(eEnemyState p_State) { behavior.changeState(&data(), p_State, &ai()); }
  void frame(float p_Seconds = 0.1f) { behavior.update(&ai(), &data(), p_Seconds); }
  // Plays the skeleton's animations on to their end.
  void finishAnimations() { skeleton().getAnimationSystem().advance(10.0f); }
  // Mounted and operating with the target at the point.
  void operateWithTargetAt(const glm::vec3& p_Target)
  {
    player.object->setWorldPosition(p_Target);
    data().setTarget(player.get(), true);
    data().m_StationEngaged = true;
    to(Worker::kOperateStation);
  }

  EnemyFamilyWorld world;
  Combatant player = world.makeTarget(glm::vec3(0.0f, 0.0f, 5000.0f));
  Combatant actor = world.makeAIActor("worker");
  Ptr<GameObject> station{new GameObject(kWorkerStationName)};
  EnemyAIBehaviorWorkerRanged behavior{nullptr};
};
} // namespace

TEST_F(EnemyWorkerRanged, TheStationIsBoundByItsNameInTheMainLevel)
{
  EXPECT_EQ(data().m_Station, station.get());
  EXPECT_EQ(data().m_StationName, kWorkerStationName);
  // The current name again looks nothing up.
  data().m_Station = nullptr;
  data().setStationName(kWorkerStationName);
  EXPECT_EQ(data().m_Station, nullptr);

  const struct
  {
    const char* name;
    Name32 stationName;
    GameObject* station;
  } cases[] = {{"known", kWorkerStationName, station.get()},
               {"unknown", Name32("no_such_station"), nullptr},
               {"blank", Name32::Blank, nullptr}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    data().m_StationName = Name32("previous");
    data().setStationName(c.stationName);
    EXPECT_EQ(data().m_Station, c.station);
    EXPECT_EQ(data().m_StationName, c.station != nullptr ? c.stationName : Name32::Blank);
  }
  data().reset();
  EXPECT_EQ(data().m_Station, nullptr);
  EXPECT_FALSE(data().m_StationName.valid());
}

TEST_F(EnemyWorkerRanged, TheHandHoldsTheStationAtItsMountPoint)
{
  station->setWorldOrientation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
  const glm::vec3 mount = data().getStationMountPoint();
  // The local x axis turned a quarter points to -z, the local z axis to +x.
  EXPECT_NEAR(mount.x, 1050.0f, 0.01f);
  EXPECT_NEAR(mount.z, -170.0f, 0.01f);

  physics().setFlags(0x101u);
  data().attachToStation();
  EXPECT_TRUE(data().m_AttachedToStation);
  EXPECT_EQ(physics().getFlags(), 0x189u);
  EXPECT_EQ(physics().getLeftHandAttachmentPoint(), actor.object->getName());
  data().detachFromStation();
  EXPECT_FALSE(data().m_AttachedToStation);
  EXPECT_EQ(physics().getFlags(), 0x101u);
  EXPECT_FALSE(physics().getLeftHandAttachmentPoint().valid());
  EXPECT_EQ(physics().getIKChainBuildCount(), 2u);

  // A station without physics: only the worker's own flag changes.
  station->removeComponent(PhysicsSimulationComponent::getComponentTypeName());
  data().attachToStation();
  EXPECT_TRUE(data().m_AttachedToStation);
}

TEST_F(EnemyWorkerRanged, AFarTargetSendsTheWorkerThroughTheStationCycle)
{
  SkeletalAnimationSystem::setAnimationLength(Worker::kMountStationAnimation, 1.0f);
  data().setTarget(player.get(), true);
  to(eEnemyState::Attack);
  behavior.handleStateAttack(&ai(), &data(), 0.1f, true);
  ASSERT_EQ(data().getState(), Worker::kGoToStation);
  EXPECT_TRUE(data().m_StationEngaged);
  const auto& walk = actor.actor().m_MoveRequests.back();
  EXPECT_EQ(walk.goal, data().getStationMountPoint());
  EXPECT_FLOAT_EQ(walk.speed, 1.5f * actor.actor().getSpeedForMoveType(2u));

  // The worker walks to the mount point at that speed, within the frames it allows, as the
  // level moves its actors after the AI; once the walk has ended it turns to the station's
  // heading.
  // The station stands beyond the test graph's cells: a cell at its mount point joins the
  // one at (500, 0, 0), and the way runs through that cell's centre.
  const glm::vec3 goal = walk.goal;
  const glm::vec3 corner(500.0f, 0.0f, 0.0f);
  PathFinder* finder = PathFinder::getInstance();
  finder->link(7u, finder->addNode(goal, kCellRadius));
  const float step = walk.speed * 0.1f;
  const float way = glm::distance(actor.object->getWorldPosition(), corner) + glm::distance(corner, goal);
  const auto walkFrames = static_cast<uint32_t>(std::ceil((way - actor.actor().m_ArrivalRadius) / step));
  for (uint32_t walked = 0u; walked < walkFrames; ++walked)
  {
    ASSERT_TRUE(actor.actor().hasPathFollowing()) << "arrived early, after " << walked << " frames";
    PathFinder::getInstance()->processRequests();
    frame();
    ASSERT_EQ(data().getState(), Worker::kGoToStation) << "still walking";
    actor.actor().updateMovement(0.1f);
  }
  EXPECT_FALSE(actor.actor().hasPathFollowing());
  EXPECT_LE(glm::distance(actor.object->getWorldPosition(), goal), actor.actor().m_ArrivalRadius + 1e-3f);
  frame();
  ASSERT_EQ(data().getState(), Worker::kTurnToStation);
  // It walked in facing along +x; it turns to the station's heading (+z) at its turn speed,
  // within the frames a quarter turn takes, and then mounts.
  const auto turnFrames = static_cast<uint32_t>(std::ceil(90.0f / (actor.actor().getTurnSpeed() * 0.1f)));
  for (uint32_t turned = 0u; turned <= turnFrames && data().getState() == Worker::kTurnToStation; ++turned)
  {
    actor.actor().updateMovement(0.1f);
    frame();
  }
  ASSERT_EQ(data().getState(), Worker::kMountStation);
  EXPECT_GT((actor.object->getWorldOrientation() * glm::vec3(0.0f, 0.0f, 1.0f)).z, 0.99f);
  EXPECT_NE(skeleton().isAnimationPlaying(Worker::kMountStationAnimation), nullptr);
  frame();
  EXPECT_EQ(data().getState(), Worker::kMountStation) << "the mount animation still plays";
  finishAnimations();
  frame();
  EXPECT_EQ(data().getState(), Worker::kOperateStation);
  EXPECT_TRUE(data().m_AttachedToStation);
  EXPECT_EQ(skeleton().getAnimationSelectorActionHint(), Worker::kOperateActionHint);
  EXPECT_EQ(physics().getLeftHandAttachmentPoint(), actor.object->getName());
  frame();
  EXPECT_EQ(data().getState(), Worker::kOperateStation);
  EXPECT_EQ(actor.object->getWorldPosition(), data().getStationMountPoint()) << "pinned to the mount point";
}

TEST_F(EnemyWorkerRanged, ANearVisibleTargetStopsTheWalkForAnAttack)
{
  player.object->setWorldPosition(glm::vec3(0.0f, 0.0f, 1000.0f));
  data().setTarget(player.get(), true);
  to(Worker::kGoToStation);
  actor.actor().setActorState(Vantrel::EnemyActorState::kFollowing, Name32::Blank, Name32::Blank);
  behavior.handleStateGoToStation(&ai(), data(), 0.1f);
  EXPECT_EQ(data().getState(), eEnemyState::Attack);
}

TEST_F(EnemyWorkerRanged, AReturnToBaseWhileOperatingDismountsFirst)
{
  SkeletalAnimationSystem::setAnimationLength(Worker::kDismountStationAnimation, 1.0f);
  operateWithTargetAt(glm::vec3(0.0f, 0.0f, 5000.0f));
  to(eEnemyState::ReturnToBase);
  ASSERT_EQ(data().getState(), Worker::kTurnToLeave);
  EXPECT_TRUE(data().m_ReturnToBasePending);
  frame();
  ASSERT_EQ(data().getState(), Worker::kDismountStation);
  EXPECT_FALSE(data().m_AttachedToStation);
  EXPECT_EQ(skeleton().getAnimationSelectorActionHint(), Worker::kCombatActionHint);
  frame();
  EXPECT_EQ(data().getState(), Worker::kDismountStation) << "the dismount animation still plays";
  finishAnimations();
  frame();
  EXPECT_EQ(data().getState(), eEnemyState::ReturnToBase);
  EXPECT_FALSE(data().m_ReturnToBasePending);

  // From any other state the return is not redirected.
  to(eEnemyState::Idle);
  to(eEnemyState::ReturnToBase);
  EXPECT_EQ(data().getState(), eEnemyState::ReturnToBase);
}

// Headings of the target seen from the mount point (degrees from the station's heading) and
// the yaw the worker turns to: within the limits it aims at the target, beyond them at the
// nearest limit, beyond a quarter turn straight along the station's heading.
TEST_F(EnemyWorkerRanged, AimStaysWithinTheStationLimits)
{
  const struct
  {
    float heading;
    float aim;
  } cases[] = {{20.0f, 20.0f}, {45.0f, 30.0f}, {-50.0f, -50.0f}, {-75.0f, -60.0f}, {120.0f, 0.0f}, {-100.0f, 0.0f}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.heading);
    const float heading = glm::radians(c.heading);
    operateWithTargetAt(data().getStationMountPoint() + 3000.0f * glm::vec3(std::sin(heading), 0.0f, std::cos(heading)));
    behavior.handleStateOperateStation(&ai(), data(), 0.1f);
    EXPECT_NEAR(actor.actor().getDesiredYaw(), c.aim, 0.01f);
    EXPECT_EQ(data().getState(), Worker::kOperateStation);
  }
}

// The worker fires the skill its source behaviour selects once it faces the aim yaw within
// 0.1 rad; a target nearer than the close combat distance makes it leave instead.
TEST_F(EnemyWorkerRanged, FiresWhenAimedUnlessTheTargetIsClose)
{
  AIBehaviorManager manager;
  WorkerFixedSkillSource source;
  Skill& shot = world.addSkill("station_shot");
  // Skills fired at the station carry a secondary name, so starting them keeps the worker there.
  shot.m_CooldownAlias = Name32("station");
  source.skill = &shot;
  manager.addByName(Name32("station_source"), &source);
  behavior.m_SkillSourceBehaviorName = Name32("station_source");
  // The source is looked up when an actor starts the behaviour.
  ai().stopBehavior();
  EnemyFamilyWorld::startEnemy(actor, behavior);
  data().setStationName(kWorkerStationName);
  ASSERT_EQ(behavior.m_SkillSourceBehavior, &source);

  const struct
  {
    const char* name;
    float distance;
    float actorYaw;
    bool fires;
    eEnemyState state;
  } cases[] = {{"aimed", 3000.0f, 0.0f, true, Worker::kOperateStation},
               {"still turning", 3000.0f, 0.15f, false, Worker::kOperateStation},
               {"at the close combat distance", 750.0f, 0.0f, true, Worker::kOperateStation},
               {"close", 749.0f, 0.0f, false, Worker::kTurnToLeave}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    actor.actor().finishCurrentSkillInstance();
    operateWithTargetAt(data().getStationMountPoint() + glm::vec3(0.0f, 0.0f, c.distance));
    actor.object->setWorldOrientation(glm::angleAxis(c.actorYaw, glm::vec3(0.0f, 1.0f, 0.0f)));
    const size_t before = actor.actor().getSkillActivations().size();
    behavior.handleStateOperateStation(&ai(), data(), 0.1f);
    EXPECT_EQ(actor.actor().getSkillActivations().size() > before, c.fires);
    EXPECT_EQ(data().getState(), c.state);
  }
  manager.removeByName(Name32("station_source"));
}

TEST_F(EnemyWorkerRanged, HitsAndForeignSkillsLetGoOfTheStation)
{
  const eEnemyState leaving[] = {Worker::kTurnToLeave, Worker::kDismountStation, Worker::kOperateStation};
  for (eEnemyState state : leaving)
  {
    SCOPED_TRACE(static_cast<int>(state));
    operateWithTargetAt(glm::vec3(0.0f, 0.0f, 5000.0f));
    to(state);
    VTCombatTest::Hit hit(player.get());
    behavior.handleHitMessage(&actor.actor(), player.get(), &hit.message, nullptr, &hit.instance, hit.reaction);
    EXPECT_FALSE(data().m_AttachedToStation);
    EXPECT_EQ(data().getState(), eEnemyState::Attack);
  }

  // A skill of the worker's own list, or one with a secondary name, leaves it at the station.
  operateWithTargetAt(glm::vec3(0.0f, 0.0f, 5000.0f));
  Skill stationSkill(Name32("station_burst"));
  stationSkill.m_CooldownAlias = Name32("station");
  SkillInstance own(&stationSkill, actor.get());
  data().onSkillInstanceStarted(&own);
  EXPECT_TRUE(data().m_AttachedToStation);
  Skill foreign(Name32("grab_throw"));
  SkillInstance taken(&foreign, player.get());
  data().onSkillInstanceStarted(&taken);
  EXPECT_FALSE(data().m_AttachedToStation);
  EXPECT_EQ(data().getState(), eEnemyState::Attack);
}

// An attacker without a current target: far away it sends a worker that has not engaged its
// station to the station; near, it is fought on foot; an attached worker keeps operating.
TEST_F(EnemyWorkerRanged, AnAttackerIsMetAtTheStationOrOnFoot)
{
  player.stats().setFaction(2u);
  const struct
  {
    const char* name;
    float distance;
    bool engaged;
    bool attached;
    eEnemyState state;
  } cases[] = {{"far", 2000.0f, false, false, Worker::kGoToStation},
               {"near", 500.0f, false, false, eEnemyState::Attack},
               {"far, engaged", 2000.0f, true, false, eEnemyState::Attack},
               {"attached", 500.0f, true, true, Worker::kOperateStation}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    data().setTargetByName(Name32::Blank);
    data().setState(eEnemyState::Idle);
    to(eEnemyState::Idle);
    data().m_StationEngaged = c.engaged;
    data().m_AttachedToStation = c.attached;
    player.object->setWorldPosition(glm::vec3(0.0f, 0.0f, c.distance));
    EXPECT_TRUE(behavior.reactToAttacker(&ai(), &data(), player.get()));
    EXPECT_EQ(data().getTargetGameObject(), player.get());
    EXPECT_EQ(data().getState(), c.state);
  }
}

TEST_F(EnemyWorkerRanged, ThePlayerSeenIsAnnounced)
{
  WorkerSpottedLog spotted;
  Ptr<Object::Connection> connection =
      behavior.connect(Worker::EventPlayerSpotted, EventHandler::bind<&WorkerSpottedLog::onEvent>(&spotted));
  GameMessage message;
  message.setMessageType(2u);
  message.m_Source = player.get();
  behavior.onGameMessage(&ai(), &data(), &message);
  message.m_Source = station.get();
  behavior.onGameMessage(&ai(), &data(), &message);
  EXPECT_EQ(spotted.count, 1u);
}

// The family's properties by hash: the behaviour's settings and the per-actor station, whose
// setter binds the station it names.
TEST_F(EnemyWorkerRanged, PropertiesReadAndWriteByHash)
{
  const auto find = [](const Object& p_Object, uint32_t p_Hash) -> Property* {
    PropertyList list;
    p_Object.addPropertiesToList(list);
    for (const PropertyEntry& entry : list)
      if (entry.property->getName().getHash() == p_Hash)
        return entry.property;
    return nullptr;
  };
  const struct
  {
    Object* owner;
    uint32_t hash;
    Tessel::Foundation::String text;
  } cases[] = {{&behavior, 0xBCCE77D0u, Tessel::Core::valueToString(600.0f)},
               {&behavior, 0x7BDF5A78u, Tessel::Core::valueToString(2500.0f)},
               {&behavior, 0xF83023A1u, Tessel::Core::valueToString(1200.0f)},
               {&behavior, 0xA2F2C3E3u, Tessel::Core::valueToString(glm::vec2(-45.0f, 15.0f))},
               {&data(), 0xD2DA6A89u, Tessel::Core::PropertyText<bool>::format(true)}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.hash);
    Property* property = find(*c.owner, c.hash);
    ASSERT_NE(property, nullptr);
    EXPECT_TRUE(property->set(c.owner, c.text));
    EXPECT_EQ(property->get(c.owner), c.text);
  }
  EXPECT_EQ(behavior.m_AimYawLimits, glm::vec2(-45.0f, 15.0f));
  EXPECT_FALSE(find(behavior, 0xA2F2C3E3u)->set(&behavior, "wide"));
  EXPECT_EQ(behavior.m_AimYawLimits, glm::vec2(-45.0f, 15.0f));

  data().setStationName(Name32::Blank);
  Property* stationName = find(data(), 0xD384D1E3u);
  ASSERT_NE(stationName, nullptr);
  stationName->setAny(&data(), Tessel::Foundation::NonRTTIAny(kWorkerStationName, Name32("Name32")));
  EXPECT_EQ(data().m_Station, station.get());
}

TEST_F(EnemyWorkerRanged, DescriptionsOfAnotherFamilyAreRefused)
{
  Vantrel::BaseEnemyAIBehaviorDesc other;
  other.setTypeName(Name32("EnemyAIBehaviorAggressive"));
  behavior.m_CloseCombatDistance = 123.0f;
  EXPECT_FALSE(behavior.initFromDescription(other));
  EXPECT_FALSE(behavior.saveToDescription(other));
  EXPECT_EQ(behavior.m_CloseCombatDistance, 123.0f);
  Vantrel::BaseEnemyAIBehaviorDataDesc otherData;
  otherData.setTypeName(Name32("EnemyAIBehaviorDataAggressive"));
  EXPECT_FALSE(data().initFromDescription(otherData));
  EXPECT_FALSE(data().saveToDescription(otherData));
}
} // namespace VTAITest
