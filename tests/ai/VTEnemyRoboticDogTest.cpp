// The robotic dog: its body follows the floor (pitch on even frames, roll on odd ones), its
// movement segments between strikes run at a far target or side-step a near one, hits on
// its snout from the front count as head hits, its watched gear pieces break once each, it
// ignores incoming attacks that cannot be answered, tries the agile takedowns before a skill,
// and its turn smoothing follows the actor state.

#include "VTEnemyFamilyWorld.h"

#include "VTEnemyAIBehaviorAgile.h"
#include "VTEnemyAIBehaviorRoboticDog.h"

#include "TesselCoreSkillManager.h"
#include "TesselCoreTaskManager.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

namespace VTAITest
{
namespace
{
using Vantrel::EnemyAIBehaviorAgile;
using Vantrel::EnemyAIBehaviorDataRoboticDog;
using Vantrel::EnemyAIBehaviorRoboticDog;
namespace Flags = Vantrel::SkillBasedFlags;

// Counts how often one event reaches it. The gear test binds one instance per event name, so the
// counts show which event fired as well as how often.
struct GearEventCount
{
  bool onEvent(EventArgs&)
  {
    ++count;
    return false;
  }
  uint32_t count = 0u;
};

// Each test gets its own dog, player and behaviour, so flags, targets and cool-downs set in one
// test never reach the next. The dog starts with a running behaviour but no target; tests that
// need one set it themselves.
class EnemyRoboticDog : public ::testing::Test
{
protected:
  EnemyRoboticDog()
  {
    // The backstab has to be in the skill manager for the dog to find it by name; it is the one
    // skill this fixture registers.
    SkillManager::getInstance()->addSkill(&backstab);
    actor.object->addComponent(Ptr<GameObjectComponent>(new SkeletalAnimationComponent()));
    behavior.setBehaviorFlags(Flags::kFollowTarget);
    EnemyFamilyWorld::startEnemy(actor, behavior);
    // Puts the counter on an even frame, the kind that sets the pitch. The pause test counts on
    // this, since it reads only the pitch and never sets the counter itself.
    Tessel::Core::TaskManager::setTotalFrameCounter(0u);
  }
  ~EnemyRoboticDog() override
  {
    // Must come before the members go: the behaviour is declared last and so is destroyed first,
    // while the actor would still be running it.
    AIWorld::ai(actor).stopBehavior();
    Tessel::Core::TaskManager::reset();
  }

  EnemyAIBehaviorDataRoboticDog& data() { return EnemyFamilyWorld::dataOf<EnemyAIBehaviorDataRoboticDog>(actor); }
  // A gear piece of the dog's body, as a child object with its durability.
  CombatGearPieceComponent& addGearPiece(const char* p_Name, float p_Durability)
  {
    // The child is named after the piece because the dog finds its pieces by the name of the part
    // that was hit. The returned reference stays good as long as the child keeps its component.
    Ptr<GameObject> child(new GameObject(Name32(p_Name)));
    auto* piece = new CombatGearPieceComponent();
    child->addComponent(Ptr<GameObjectComponent>(piece));
    piece->setDurability(p_Durability);
    actor.object->addChild(child);
    return *piece;
  }
  // One hit of the player on a part of the dog, the player standing at the offset.
  Name32 hitOn(Name32 p_Part, const glm::vec3& p_From = glm::vec3(0.0f, 0.0f, 200.0f))
  {
    // The player is moved before the hit is handled because the dog judges front or back by where
    // the attacker stands; positive z is its front, so the default offset is a frontal hit.
    player.object->setWorldPosition(p_From);
    VTCombatTest::Hit hit(player.get());
    // The part name goes in and out through the same field: the behaviour may rewrite it while
    // handling the hit, and the caller gets back what it left there.
    hit.reaction.hitPartName = p_Part;
    EXPECT_TRUE(
        behavior.handleHitMessage(&actor.actor(), player.get(), &hit.message, nullptr, &hit.instance, hit.reaction));
    return hit.reaction.hitPartName;
  }
  void oneFrame()
  {
    EnemyFamilyWorld::frames(actor, 1u, 0.1f);
    Tessel::Core::TaskManager::recordFrameTime(0.1f);
  }

  // The order of these members matters: the player and the actor are made by the world, so it has
  // to stand before them, and the skill stands first so that it outlives everything that may still
  // point at it.
  Skill backstab{EnemyAIBehaviorAgile::kBackstabSkill};
  EnemyFamilyWorld world;
  Combatant player = world.makeTarget(glm::vec3(0.0f, 0.0f, 1000.0f));
  Combatant actor = world.makeAIActor("dog");
  EnemyAIBehaviorRoboticDog behavior{nullptr};
};
} // namespace

TEST_F(EnemyRoboticDog, BodyFollowsTheFloorOnAlternateFrames)
{
  // The floor rises by 0.2 along z: 30 under the front probe, -20 under the back one, 0
  // under the dog; a slope of atan(50 / 250) = 11.31 degrees, nose up (negative pitch).
  const float slope = std::atan(0.2f) * 57.29578f;
  const struct
  {
    const char* name;
    // The plane runs through the origin, so its height is -(x * normal.x + z * normal.z) /
    // normal.y. A normal of (0, 1, -0.2) gives 0.2 * z, rising ahead; (-0.2, 1, 0) gives 0.2 * x,
    // rising towards positive x.
    glm::vec3 normal;
    uint64_t frame;
    // 99 stands for an angle the frame must not touch. Both angles are preset to it, so a row
    // shows which one was written: the pitch on an even frame, the roll on an odd one.
    float pitch;
    float roll;
  } cases[] = {
      {"rising ahead, even frame: pitch", glm::vec3(0.0f, 1.0f, -0.2f), 0u, -slope, 99.0f},
      {"rising ahead, odd frame: roll stays level", glm::vec3(0.0f, 1.0f, -0.2f), 1u, 99.0f, 0.0f},
      {"rising to the right, odd frame: roll", glm::vec3(-0.2f, 1.0f, 0.0f), 1u, 99.0f, slope},
      {"falling ahead, even frame", glm::vec3(0.0f, 1.0f, 0.2f), 0u, slope, 99.0f},
      {"flat floor", glm::vec3(0.0f, 1.0f, 0.0f), 0u, 0.0f, 99.0f},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Planes add up in the scene; without clearing it, the probes could still hit the floor of the
    // row before.
    PhysicsScene::getInstance()->clear();
    PhysicsScene::getInstance()->addPlane(c.normal, 0.0f, Name32("stone"));
    actor.actor().setDesiredPitch(99.0f);
    actor.actor().setDesiredRoll(99.0f);
    Tessel::Core::TaskManager::setTotalFrameCounter(c.frame);
    EnemyFamilyWorld::frames(actor, 1u, 0.1f);
    EXPECT_NEAR(actor.actor().getDesiredPitch(), c.pitch, 1e-2f);
    EXPECT_NEAR(actor.actor().getDesiredRoll(), c.roll, 1e-2f);
  }
}

// The angle between the two probes alone would be wrong here. In the dip the ends lie 10 apart
// over 250, which would tilt the dog by about 2.3 degrees, yet both are above its own floor, so it
// stays level; on the crest both are below, with the same result. The step row puts the back slab
// at -5, below the dog, so it is no dip, and the 160 ahead leaves the old pitch alone.
TEST_F(EnemyRoboticDog, DipsCrestsAndStepsKeepTheirOwnAngle)
{
  const struct
  {
    const char* name;
    float frontHeight;
    float backHeight;
    float ownHeight;
    float pitch;
  } cases[] = {
      {"standing in a dip", 20.0f, 10.0f, 0.0f, 0.0f},
      {"standing on a crest", -20.0f, -10.0f, 0.0f, 0.0f},
      {"a step higher than 150 ahead", 160.0f, -5.0f, 0.0f, 99.0f},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    PhysicsScene::getInstance()->clear();
    // Three floor slabs: behind the dog, under it and ahead of it.
    PhysicsScene::getInstance()->addBox(glm::vec3(-50.0f, c.backHeight - 20.0f, -150.0f),
                                        glm::vec3(50.0f, c.backHeight, -50.0f), Name32("stone"));
    PhysicsScene::getInstance()->addBox(glm::vec3(-50.0f, c.ownHeight - 20.0f, -40.0f),
                                        glm::vec3(50.0f, c.ownHeight, 40.0f), Name32("stone"));
    // The front probe at z = 150 and the back one at z = -100 each meet the middle of a slab, well
    // away from the gaps.
    PhysicsScene::getInstance()->addBox(glm::vec3(-50.0f, c.frontHeight - 20.0f, 100.0f),
                                        glm::vec3(50.0f, c.frontHeight, 200.0f), Name32("stone"));
    actor.actor().setDesiredPitch(99.0f);
    // An even frame, so the 99 that the step row keeps comes from the height limit and not from a
    // frame that only sets the roll.
    Tessel::Core::TaskManager::setTotalFrameCounter(2u);
    EnemyFamilyWorld::frames(actor, 1u, 0.1f);
    EXPECT_FLOAT_EQ(actor.actor().getDesiredPitch(), c.pitch);
  }
}

TEST_F(EnemyRoboticDog, ReactionPauseAndDeathStopTheAlignment)
{
  PhysicsScene::getInstance()->addPlane(glm::vec3(0.0f, 1.0f, -0.2f), 0.0f, Name32("stone"));
  actor.actor().setDesiredPitch(99.0f);
  // With frames of 0.1 the pause of 0.15 has 0.05 left after the first, runs out in the second and
  // is over in the third, which is the first to align the body again.
  data().m_ReactionPauseTime = 0.15f;
  data().m_SavedActionHint = Name32("calm");
  EnemyFamilyWorld::frames(actor, 1u, 0.1f);
  EXPECT_FLOAT_EQ(actor.actor().getDesiredPitch(), 99.0f);
  // The frame the pause runs out gives the hint back and still holds the body.
  EnemyFamilyWorld::frames(actor, 1u, 0.1f);
  EXPECT_FLOAT_EQ(actor.actor().getDesiredPitch(), 99.0f);
  EXPECT_EQ(actor.object->findComponent<SkeletalAnimationComponent>()->getAnimationSelectorActionHint(), Name32("calm"));
  EnemyFamilyWorld::frames(actor, 1u, 0.1f);
  EXPECT_LT(actor.actor().getDesiredPitch(), 0.0f);

  // The third frame has overwritten the marker, so it is set again before the dead state is tried
  // on the same slope.
  actor.actor().setDesiredPitch(99.0f);
  actor.actor().setActorState(27u, Name32(), Name32());
  EnemyFamilyWorld::frames(actor, 1u, 0.1f);
  EXPECT_FLOAT_EQ(actor.actor().getDesiredPitch(), 99.0f);
}

TEST_F(EnemyRoboticDog, StrafeDirectionByDistanceAndSide)
{
  // Normalised this is (0.8, 0, -0.6), as the length of (1, 0, -0.75) is 1.25: mostly sideways,
  // with a part that closes in.
  const glm::vec3 sideStep = glm::normalize(glm::vec3(1.0f, 0.0f, -0.75f));
  const struct
  {
    const char* name;
    uint8_t bits;
    bool target;
    glm::vec3 targetAt;
    float trackingDistance; // with the tracking flag; 0 without it
    // The choice reads the speed of the segment before it: at 0 a near target gives a pure
    // side-step, at 300 the step also closes in.
    float previousSpeed;
    // Negative z moves towards the target, and the side-step goes away from the side the target is
    // on: a target at x = -100 gives +1.
    glm::vec3 expected;
  } cases[] = {
      {"any target without the tracking flag: run at it", 15u, true, glm::vec3(0.0f, 0.0f, 50.0f), 0.0f, 0.0f,
       glm::vec3(0.0f, 0.0f, -1.0f)},
      {"far target", 15u, true, glm::vec3(0.0f, 0.0f, 400.0f), 500.0f, 0.0f, glm::vec3(0.0f, 0.0f, -1.0f)},
      {"near target on its left: side-step, no closing at low speed", 15u, true, glm::vec3(-100.0f, 0.0f, 100.0f),
       500.0f, 0.0f, glm::vec3(1.0f, 0.0f, 0.0f)},
      {"near target on its right", 12u, true, glm::vec3(100.0f, 0.0f, 100.0f), 500.0f, 0.0f,
       glm::vec3(-1.0f, 0.0f, 0.0f)},
      {"near target on its left after a fast segment", 12u, true, glm::vec3(-100.0f, 0.0f, 100.0f), 500.0f, 300.0f,
       sideStep},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    // A tracking distance of 0 in the table stands for the flag being off; then even a target only
    // 50 away is run at.
    behavior.setBehaviorFlags(c.trackingDistance > 0.0f ? Flags::kTrackTargetDuringStrikeInterval : 0u);
    behavior.setTrackingDistance(c.trackingDistance);
    data().setAllowedTrackingDirectionsOverride(c.bits);
    data().setTarget(c.target ? player.get() : nullptr, true);
    player.object->setWorldPosition(c.targetAt);
    data().m_StrafeSpeed = c.previousSpeed;
    behavior.chooseStrafeDirection(&AIWorld::ai(actor), &data());
    EXPECT_NEAR(data().moveDirection.x, c.expected.x, 1e-5f);
    EXPECT_NEAR(data().moveDirection.y, c.expected.y, 1e-5f);
    EXPECT_NEAR(data().moveDirection.z, c.expected.z, 1e-5f);
  }
}

TEST_F(EnemyRoboticDog, WithoutATargetTheSideIsDrawn)
{
  data().setAllowedTrackingDirectionsOverride(12u);
  data().setTarget(nullptr, true);
  uint32_t still = 0u;
  // If half of the draws stand still, the odds of 40 draws all coming out alike are 2 in 2^40, so
  // the two bounds below practically never fail by chance.
  for (int draw = 0; draw < 40; ++draw)
  {
    behavior.chooseStrafeDirection(&AIWorld::ai(actor), &data());
    const glm::vec3 v = data().moveDirection;
    if (v == glm::vec3(0.0f))
      ++still;
    else
      EXPECT_NEAR(std::fabs(v.x), 1.0f, 1e-6f);
  }
  // Two of the four draws stand still for the segment.
  EXPECT_GT(still, 0u);
  EXPECT_LT(still, 40u);
}

TEST_F(EnemyRoboticDog, MovementSegmentsTakeTheirSpeedAfterTheDirection)
{
  const struct
  {
    const char* name;
    uint32_t flags;
    float trackingSpeed;
    float speed;
    // The locked direction gets the largest float as its duration, so that segment in effect never
    // runs out and no new direction is chosen.
    float duration;
  } cases[] = {
      {"no tracking flag: default speed", 0u, 400.0f, 150.0f, 2.5f},
      {"tracking speed", Flags::kTrackTargetDuringStrikeInterval, 400.0f, 400.0f, 2.5f},
      {"locked direction", Flags::kTrackTargetDuringStrikeInterval | Flags::kTrackDirectionLocked, 400.0f, 400.0f,
       FLT_MAX},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    behavior.setBehaviorFlags(c.flags);
    behavior.setTrackingSpeed(c.trackingSpeed);
    // Clearing the speed and the time makes the next call start a new segment. Otherwise the
    // second row would still get the 150 of the first row's running segment instead of 400.
    data().m_StrafeSpeed = 0.0f;
    data().moveDirectionTime = 0.0f;
    const float before = data().strikeDelay;
    EXPECT_FLOAT_EQ(behavior.getMoveSpeed(&AIWorld::ai(actor), &data(), false), c.speed);
    EXPECT_FLOAT_EQ(data().moveDirectionDuration, c.duration);
    // The dog leaves the next-attack countdown alone.
    EXPECT_EQ(data().strikeDelay, before);
    // A running segment keeps its speed; a report changes nothing.
    behavior.setTrackingSpeed(900.0f);
    // The tracking speed is read only when a segment starts: the tracking rows still return 400
    // although the setting is now 900.
    EXPECT_FLOAT_EQ(behavior.getMoveSpeed(&AIWorld::ai(actor), &data(), true), c.speed);
  }
}

// Both conditions are needed, the snout and an attacker in front; the other two rows each drop one
// of them and keep the part name as it was.
TEST_F(EnemyRoboticDog, SnoutHitsFromTheFrontCountAsHeadHits)
{
  const struct
  {
    const char* name;
    Name32 part;
    glm::vec3 from;
    Name32 expected;
  } cases[] = {
      {"snout from the front", EnemyAIBehaviorRoboticDog::kSnoutPart, glm::vec3(0.0f, 0.0f, 200.0f),
       EnemyAIBehaviorRoboticDog::kHeadPart},
      {"snout from behind", EnemyAIBehaviorRoboticDog::kSnoutPart, glm::vec3(0.0f, 0.0f, -200.0f),
       EnemyAIBehaviorRoboticDog::kSnoutPart},
      {"leg from the front", Name32("leg"), glm::vec3(0.0f, 0.0f, 200.0f), Name32("leg")},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(hitOn(c.part, c.from), c.expected);
  }
}

TEST_F(EnemyRoboticDog, GearPiecesBreakOnceBelowTheirThresholds)
{
  behavior.setGearPieceA(Name32("plate_left"));
  behavior.setGearPieceB(Name32("plate_right"));
  behavior.setGearPieceC(Name32("battery"));
  data().setGearPieceABEvent(Name32("plates_broken"));
  data().setGearPieceCEvent(Name32("battery_broken"));
  // The battery's 0.4 is above this threshold, while the same 0.4 breaks the left plate under the
  // threshold the two plates share. This shows that the third piece is measured by its own limit.
  data().setGearPieceCThreshold(0.3f);
  CombatGearPieceComponent& left = addGearPiece("plate_left", 0.4f);
  CombatGearPieceComponent& right = addGearPiece("plate_right", 0.9f);
  CombatGearPieceComponent& battery = addGearPiece("battery", 0.4f);
  addGearPiece("tail", 0.0f);
  GearEventCount plates;
  GearEventCount batteries;
  auto a = actor.object->connect(Name32("plates_broken"), EventHandler::bind<&GearEventCount::onEvent>(&plates));
  auto b = actor.object->connect(Name32("battery_broken"), EventHandler::bind<&GearEventCount::onEvent>(&batteries));

  // The steps build on one another: the event counts are running totals and the broken marks stay
  // set, so the rows cannot be reordered or run alone.
  const struct
  {
    const char* name;
    const char* part;
    // Used only when the row names a piece; the -1 beside a null piece is never applied, and the
    // durability stays as it was.
    float setDurability;
    CombatGearPieceComponent* piece;
    uint32_t plateEvents;
    uint32_t batteryEvents;
    bool aBroken;
    bool bBroken;
    bool cBroken;
  } steps[] = {
      {"already below on its first hit", "plate_left", -1.0f, nullptr, 1u, 0u, true, false, false},
      {"a broken piece fires nothing", "plate_left", -1.0f, nullptr, 1u, 0u, true, false, false},
      {"above the shared threshold", "plate_right", -1.0f, nullptr, 1u, 0u, true, false, false},
      {"below it: the shared event again", "plate_right", 0.2f, &right, 2u, 0u, true, true, false},
      {"above its own threshold", "battery", -1.0f, nullptr, 2u, 0u, true, true, false},
      {"below it", "battery", 0.1f, &battery, 2u, 1u, true, true, true},
      {"an unwatched piece", "tail", -1.0f, nullptr, 2u, 1u, true, true, true},
      {"not a child of the dog", "rock", -1.0f, nullptr, 2u, 1u, true, true, true},
  };
  for (const auto& s : steps)
  {
    SCOPED_TRACE(s.name);
    if (s.piece != nullptr)
      s.piece->setDurability(s.setDurability);
    hitOn(Name32(s.part), glm::vec3(0.0f, 0.0f, -200.0f));
    EXPECT_EQ(plates.count, s.plateEvents);
    EXPECT_EQ(batteries.count, s.batteryEvents);
    EXPECT_EQ(data().getGearPieceABroken(), s.aBroken);
    EXPECT_EQ(data().getGearPieceBBroken(), s.bBroken);
    EXPECT_EQ(data().getGearPieceCBroken(), s.cBroken);
  }
  // Hits handled here do not wear a piece down, so the durabilities that decide each step are just
  // those the test has set.
  EXPECT_FLOAT_EQ(left.getDurability(), 0.4f);
  // A new activation clears the marks.
  behavior.onActivate(&AIWorld::ai(actor), &data());
  EXPECT_FALSE(data().getGearPieceABroken() || data().getGearPieceBBroken() || data().getGearPieceCBroken());
}

TEST_F(EnemyRoboticDog, IncomingAttacksThatCannotBeAnsweredStopAtTheDog)
{
  VTCombatTest::Hit attack(player.get());
  // This flag on the attacking instance, together with message type 64 below, is what makes the
  // dog drop the message.
  attack.instance.m_Flags = 0x40u;
  GameMessage incoming;
  incoming.setMessageType(64u);
  incoming.m_Source = player.get();
  incoming.m_SendingInstance = &attack.instance;
  EXPECT_FALSE(behavior.onGameMessage(&AIWorld::ai(actor), &data(), &incoming));
  EXPECT_EQ(data().getTargetGameObject(), nullptr);
  // Only that message type is filtered: a sighting from the same instance reaches the enemy
  // base and gives the dog its target.
  GameMessage sighting;
  sighting.setMessageType(2u);
  sighting.m_Source = player.get();
  // The same flagged instance is used again, so the message type is the only thing that differs
  // from the dropped attack.
  sighting.m_SendingInstance = &attack.instance;
  behavior.onGameMessage(&AIWorld::ai(actor), &data(), &sighting);
  EXPECT_EQ(data().getTargetGameObject(), player.get());
}

TEST_F(EnemyRoboticDog, TakedownsComeBeforeAnOrdinarySkill)
{
  // Replaces the flags set by the fixture, so following the target has to be named again beside
  // the backstab.
  behavior.setBehaviorFlags(Flags::kFollowTarget | Flags::kCanBackstab);
  data().setTarget(player.get(), true);
  player.object->setWorldPosition(glm::vec3(0.0f, 0.0f, 200.0f));
  SkillInstance* started =
      behavior.activateSkillByName(&AIWorld::ai(actor), &data(), Name32("bite"), true, false, 0u, player.get());
  ASSERT_NE(started, nullptr);
  EXPECT_EQ(started->getSkillName(), EnemyAIBehaviorAgile::kBackstabSkill);
  EXPECT_FLOAT_EQ(data().m_BackstabCooldown, 6.0f);
  // The cool-down runs down with the dog's frames, controller or not.
  EnemyFamilyWorld::frames(actor, 10u, 0.1f);
  // Ten frames of 0.1 take 1 off the 6; the tolerance covers the rounding of the repeated steps.
  EXPECT_NEAR(data().m_BackstabCooldown, 5.0f, 1e-4f);
}

TEST_F(EnemyRoboticDog, TurnSmoothingFollowsTheActorStateUntilDeactivated)
{
  actor.object->addDynamicValue(EnemyAIBehaviorRoboticDog::kRestPoseProperty,
                                Tessel::Foundation::NonRTTIAny(1.0f, Name32::Blank));
  // Starting the behaviour has already made it the actor's state listener and set the smoothing to
  // 0.3; the state changes below reach it that way.
  EXPECT_EQ(actor.actor().getActorStateListener(), &behavior);
  EXPECT_FLOAT_EQ(actor.actor().m_TurnSpringSmoothTime, 0.3f);
  actor.actor().setActorState(10u, Name32(), Name32());
  EXPECT_FLOAT_EQ(actor.actor().m_TurnSpringSmoothTime, 0.4f);
  actor.actor().setActorState(0u, Name32(), Name32());
  // Going back to state 0 starts an animation on the rest pose property, which is why the test
  // adds that property to the object first.
  EXPECT_TRUE(actor.object->isPropertyAnimated(EnemyAIBehaviorRoboticDog::kRestPoseProperty));

  // A skill's end brings the smoothing back to 0.3.
  VTCombatTest::Hit bite(actor.get(), Name32("bite"));
  data().onSkillInstanceFinished(&bite.instance);
  EXPECT_FLOAT_EQ(actor.actor().m_TurnSpringSmoothTime, 0.3f);
  // A started skill takes the data's attack speed and keeps the strike timer.
  data().setAttackSpeedModifier(1.5f);
  data().m_StrikeTimer = 3.0f;
  EXPECT_TRUE(data().onSkillInstanceStarted(&bite.instance));
  EXPECT_FLOAT_EQ(bite.instance.m_SpeedFactor, 1.5f);
  EXPECT_FLOAT_EQ(data().m_StrikeTimer, 3.0f);

  behavior.onDeactivate(&AIWorld::ai(actor), &data());
  // The actor must not keep the pointer: in this fixture the behaviour is destroyed before the
  // actor, and a later state change would call into a dead object.
  EXPECT_EQ(actor.actor().getActorStateListener(), nullptr);
}
} // namespace VTAITest
