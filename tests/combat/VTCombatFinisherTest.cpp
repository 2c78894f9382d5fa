// Finishing-move permission, attacks from behind and the drone's severing hit.

#include "VTCombatTestWorld.h"

#include "TesselCoreAIBehavior.h"
#include "TesselMath2Util.h"

#include <cmath>

namespace
{
using namespace VTCombatTest;

constexpr float kPi = 3.14159265f;

// Turns about the vertical axis. A positive angle swings +z towards +x, the same sense in which
// backstab() below offsets the target, so facing and heading angles share one sign.
glm::quat yaw(float p_Degrees)
{
  return glm::angleAxis(p_Degrees * kPi / 180.0f, glm::vec3(0.0f, 1.0f, 0.0f));
}

// Starts from a setup in which the finisher is allowed: a finishable target with health 0.2 at
// distance 300, and a player with just enough mana. The tests then break single conditions and
// look at both the answer and the posted notification.
class CombatFinisher : public ::testing::Test
{
protected:
  void SetUp() override
  {
    player = world.makePlayer();
    target = world.makeEnemy(glm::vec3(0.0f, 0.0f, 300.0f));
    target.actor().addActorFlags(0x10000u);
    target.stats().setHealth(0.2f);
    player.stats().setManaAbsolute(100);
    // The notification is a static field that outlives the test, so a value from an earlier one
    // must not be read here.
    CombatHelper::ms_LastFinisherNotification = Name32();
  }

  // Fixes the limits that the tables are measured against: reach 400, health threshold 0.25 and a
  // cost of 100 mana.
  bool finisher(bool p_Notify = true)
  {
    return CombatHelper::canPerformFinisher(target.get(), player.record.actorController, player.record.characterStats, 400.0f,
                                            0.25f, 100, p_Notify);
  }

  CombatWorld world;
  Combatant player;
  Combatant target;
};

TEST_F(CombatFinisher, FinisherNeedsEnergyAWeakCloseFinishableTarget)
{
  struct Case
  {
    const char* name;
    int32_t mana;
    uint32_t playerState;
    float health;
    glm::vec3 position;
    uint32_t targetFlags;
    bool allowed;
    // The name posted along with the refusal; 0 stands for none.
    uint32_t notification;
  };
  // The limits are inclusive: 100 mana, health 0.25 and distance 400 all pass. The "too high"
  // target is only about 224 away, well within reach, so its height of 101 is what refuses it,
  // with the same notification as "too far". A busy player and an unfinishable target are refused
  // silently.
  const Case cases[] = {
      {"allowed", 100, 0u, 0.2f, {0.0f, 0.0f, 300.0f}, 0x10000u, true, 0u},
      {"not enough energy", 99, 0u, 0.2f, {0.0f, 0.0f, 300.0f}, 0x10000u, false, 0xD323534Fu},
      {"busy player", 100, 10u, 0.2f, {0.0f, 0.0f, 300.0f}, 0x10000u, false, 0u},
      {"health at the threshold", 100, 0u, 0.25f, {0.0f, 0.0f, 300.0f}, 0x10000u, true, 0u},
      {"too healthy", 100, 0u, 0.3f, {0.0f, 0.0f, 300.0f}, 0x10000u, false, 0xF5568323u},
      {"at the distance", 100, 0u, 0.2f, {0.0f, 0.0f, 400.0f}, 0x10000u, true, 0u},
      {"too far", 100, 0u, 0.2f, {0.0f, 0.0f, 401.0f}, 0x10000u, false, 0x479DD2BCu},
      {"too high", 100, 0u, 0.2f, {0.0f, 101.0f, 200.0f}, 0x10000u, false, 0x479DD2BCu},
      {"not finishable", 100, 0u, 0.2f, {0.0f, 0.0f, 300.0f}, 0u, false, 0u},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Cleared per row, so that an expected 0 speaks for this call and not for the row before.
    CombatHelper::ms_LastFinisherNotification = Name32();
    player.stats().setManaAbsolute(c.mana);
    player.actor().setActorState(c.playerState, Name32(), Name32());
    target.stats().setHealth(c.health);
    target.object->setWorldPosition(c.position);
    // Adding flags does not clear any, so the flag is taken off first; otherwise the "not
    // finishable" row would keep it from the rows before.
    target.actor().removeActorFlags(0x10000u);
    target.actor().addActorFlags(c.targetFlags);
    EXPECT_EQ(finisher(), c.allowed);
    EXPECT_EQ(CombatHelper::ms_LastFinisherNotification, Name32(c.notification));
  }
}

TEST_F(CombatFinisher, NothingIsPostedWithoutNotify)
{
  // Too little mana would post a notification if asked to, as the table above shows, so the empty
  // name is due to the argument.
  player.stats().setManaAbsolute(10);
  EXPECT_FALSE(finisher(false));
  EXPECT_FALSE(CombatHelper::ms_LastFinisherNotification.valid());
}

TEST_F(CombatFinisher, NeverFinishableBlueprintsAndUnkillableTargetsAreRefused)
{
  CharacterStatsBlueprint boss{Name32("boss")};
  // This blueprint flag refuses the finisher on the whole body, yet findFinishableGearPiece
  // demands the same flag for a finisher on a single piece.
  boss.m_Flags = 0x200u;
  target.stats().setCharacterStatsBlueprint(&boss);
  EXPECT_FALSE(finisher());
  // Taken away again so that the second refusal comes from the unkillable target alone.
  target.stats().setCharacterStatsBlueprint(nullptr);
  target.stats().setKillable(false);
  EXPECT_FALSE(finisher());
}

class CombatBackstab : public ::testing::Test
{
protected:
  void SetUp() override
  {
    attacker = world.makePlayer();
    target = world.makeCharacter("guard");
    // The target needs an AI component to be open to an attack from behind; the walls test removes
    // it and is refused.
    target.object->addComponent(Ptr<GameObjectComponent>(new AIComponent()));
  }

  // The target stands at the distance in front of the attacker (the attacker faces +z),
  // offset sideways by the facing angle, and turned by the heading difference.
  bool backstab(float p_Distance, float p_FacingDegrees, float p_HeadingDegrees)
  {
    // A distance of 150 at 30 degrees puts the target at about (75, 0, 130). With heading 0 it
    // faces +z as the attacker does, so its back is turned.
    const float facing = p_FacingDegrees * kPi / 180.0f;
    target.object->setWorldPosition(glm::vec3(std::sin(facing), 0.0f, std::cos(facing)) * p_Distance);
    target.object->setWorldOrientation(yaw(p_HeadingDegrees));
    // Success is the target's own actor controller, so comparing addresses also rejects a
    // different actor.
    return CombatHelper::canAttackFromBehind(target.get(), attacker.record.actorController, attacker.record.characterStats) ==
           &target.actor();
  }

  CombatWorld world;
  Combatant attacker;
  Combatant target;
};

TEST_F(CombatBackstab, DistanceFacingAndHeadingDecide)
{
  struct Case
  {
    float distance;
    float facing;
    float heading;
    uint32_t targetState;
    bool allowed;
  };
  // Being close widens the facing limit: 30 degrees fails at 170 but passes at 150, where 35
  // fails. In state 3 the limits are tighter, with heading 20 and distance 170 both refused. The
  // heading of -170 is a target turned towards the attacker and shows that the size of the angle
  // counts, not its sign.
  const Case cases[] = {
      {200.0f, 20.0f, 20.0f, 0u, true},   {230.0f, 0.0f, 0.0f, 0u, false},  {170.0f, 0.0f, 30.0f, 0u, false},
      {170.0f, 30.0f, 0.0f, 0u, false},   {150.0f, 30.0f, 0.0f, 0u, true},  {150.0f, 35.0f, 0.0f, 0u, false},
      {150.0f, 0.0f, 15.0f, 3u, true},    {150.0f, 0.0f, 20.0f, 3u, false}, {170.0f, 0.0f, 0.0f, 3u, false},
      {100.0f, 0.0f, -170.0f, 0u, false},
  };
  for (const Case& c : cases)
  {
    // Set here because backstab() changes just the position and the orientation.
    target.actor().setActorState(c.targetState, Name32(), Name32());
    EXPECT_EQ(backstab(c.distance, c.facing, c.heading), c.allowed)
        << c.distance << " facing " << c.facing << " heading " << c.heading << " state " << c.targetState;
  }
}

TEST_F(CombatBackstab, WallsTiredAttackersAndTargetsWithoutAIPreventIt)
{
  // The slab lies at depth 90 to 100, across the straight line from the attacker at the origin to
  // the target at 150.
  PhysicsScene::getInstance()->addBox(glm::vec3(-50.0f, 0.0f, 90.0f), glm::vec3(50.0f, 300.0f, 100.0f), Name32("wall"), 1u);
  EXPECT_FALSE(backstab(150.0f, 0.0f, 0.0f));
  PhysicsScene::getInstance()->clear();
  // The same placement succeeds once the wall is gone, which proves that the wall was the cause.
  EXPECT_TRUE(backstab(150.0f, 0.0f, 0.0f));
  attacker.stats().setConsumingStamina(true);
  attacker.stats().setStaminaAbsolute(0);
  EXPECT_FALSE(backstab(150.0f, 0.0f, 0.0f));
  attacker.stats().setConsumingStamina(false);
  target.object->removeComponent(AIComponent::getComponentTypeName());
  EXPECT_FALSE(backstab(150.0f, 0.0f, 0.0f));
}

// A behaviour whose backstab rule answers as told.
class GuardBehavior : public Tessel::Core::AIBehavior
{
public:
  GuardBehavior() : Tessel::Core::AIBehavior(nullptr) {}
  bool canBeBackstabbed(AIComponent*, Tessel::Core::AIBehaviorData* p_Data) const override
  {
    m_SeenData = p_Data;
    return m_Backstabbable;
  }
  bool m_Backstabbable = true;
  // Mutable because the overridden query is const but has to record the data it was given.
  mutable Tessel::Core::AIBehaviorData* m_SeenData = nullptr;
};

TEST_F(CombatBackstab, TheTargetsBehaviourMayRefuse)
{
  auto* ai = target.object->findComponent<AIComponent>();
  GuardBehavior behavior;
  ASSERT_TRUE(ai->startBehavior(&behavior));
  EXPECT_TRUE(backstab(150.0f, 0.0f, 0.0f));
  // The rule is asked with the component's own behaviour data, not a copy or null.
  EXPECT_EQ(behavior.m_SeenData, ai->getAIBehaviorData());
  behavior.m_Backstabbable = false;
  EXPECT_FALSE(backstab(150.0f, 0.0f, 0.0f));
  ai->stopBehavior();
  // The behaviour still says no, but it has been stopped and is no longer asked.
  EXPECT_TRUE(backstab(150.0f, 0.0f, 0.0f));
}

TEST(CombatDroneDismemberment, LethalDroneHitSeversTheTargetedPart)
{
  CombatWorld world;
  // Must exist before the hits. It is not passed to the call, yet its finisher count is checked at
  // the end.
  Vantrel::OnlineStatistics statistics;
  Combatant player = world.makePlayer();
  struct Case
  {
    const char* attackerName;
    int32_t targeted;
    float relativeHealthChange;
    bool severed;
  };
  // With health at 0.3, a change of -0.5 kills and -0.1 does not. The other two rows fail on the
  // attacker's name and on a targeted zone of 0, so one row in four severs.
  const Case cases[] = {{"char_drone_player", 3, -0.5f, true},
                        {"char_drone_player", 3, -0.1f, false},
                        {"enemy_drone", 3, -0.5f, false},
                        {"char_drone_player", 0, -0.5f, false}};
  for (const Case& c : cases)
  {
    // Drone and victim are new for each row, so an arm cut off earlier cannot affect the next
    // result.
    Combatant drone = world.makeCharacter(c.attackerName);
    Combatant victim = world.makeEnemy();
    victim.stats().setHealth(0.3f);
    victim.object->findComponent<GenericDataComponent>()->setIntVariable(Name32(0x0CB625DFu), 0);
    // A piece threshold at 0 lowered by the hit always lets the draw sever.
    world.addPiece(victim, Name32(0xAAA4A62Fu)).setDismembermentThreshold(0.0f);
    world.main->m_TargetedHitZone = c.targeted;
    SkillMessageReactionData reaction;
    reaction.relativeHealthChange = c.relativeHealthChange;
    reaction.dismembermentThreshold = -1.0f;
    // Set back for each row, so that all rows start from the same random state.
    Tessel::Math2::Util::Detail::randomFloatState() = 5u;
    GameMessage message;
    CombatHelper::applyDroneDismemberment(drone.record, &message, victim.record, reaction);
    EXPECT_EQ(reaction.reactionName == Name32(0x6218266Cu), c.severed) << c.attackerName << " " << c.targeted;
    EXPECT_EQ(victim.object->findComponent<GenericDataComponent>()->getIntVariable(Name32(0x0CB625DFu)), c.severed ? 8 : 0);
    GameObject* arm = victim.object->getChildByName(Name32(0xAAA4A62Fu));
    ASSERT_NE(arm, nullptr) << "a cut-off arm stays the body's child";
    EXPECT_EQ(arm->isSeveredFromBody(), c.severed) << "the arm comes off";
    if (c.severed)
    {
      // Checked just for the severing row, as the later rows do not clear the target that the
      // first one left in the state.
      EXPECT_EQ(world.next->getFinisherTarget(), victim.get());
    }
  }
  // One count for the single severing row; the three refused hits add nothing.
  EXPECT_EQ(statistics.getExDesc().characterFinishers, 1u);
}
} // namespace
