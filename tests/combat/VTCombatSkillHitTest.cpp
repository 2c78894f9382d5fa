// Skill hits as the engine reports them: the struck zone and its names, the victim's hit
// counters, the player's blocks and evasions, the hand-over to the hit processing, the AI's
// hit entry or the stats, automatic lock-on, and the energy the player gains.

#include "VTCombatTestWorld.h"
#include "VTSkillListener.h"

#include "TesselCoreAnalogInput.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreModelComponent.h"
#include "TesselFoundationAssert.h"

namespace
{
using namespace VTCombatTest;
using Vantrel::VantrelSkillListener;

// Catches one event and the int it carries.
struct EventCatcher
{
  // Counts each event it is handed, but takes over a value only from arguments that carry one. A
  // test compares the count to learn whether the event came at all, and the value to learn which
  // outcome it reported.
  bool onEvent(EventArgs& p_Args)
  {
    ++count;
    // The cast below is unchecked, so the type has to be tested first. With arguments of another
    // type, value keeps what it held, which is 0 in a fresh catcher.
    if (p_Args.getType() == EventArgs::kTypeAny)
      value = static_cast<AnyEventArgs&>(p_Args).getValue().getValue<int>();
    return true;
  }
  uint32_t count = 0u;
  int value = 0;
};

// Calls the listener directly, with no level update in between. GoogleTest builds a new fixture
// for each test, so the entry, the counters and the lock targets start afresh. The world is
// declared before the combatants and is therefore destroyed after them.
class CombatSkillHit : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The analog input is static and outlives the fixture, so it is cleared on both sides of a
    // test. A held action, as HeldEnergyActionKeepsTheEnergyButStartsTheCooldown sets one, would
    // otherwise change the energy results of later tests.
    AnalogInput::clear();
    player = world.makePlayer();
    enemy = world.makeEnemy();
    // Allows the player to gain energy from hits. PlayerHitGainsEnergy turns the same variable off
    // for its "not allowed" case and then expects neither mana nor cooldown.
    player.object->findComponent<GenericDataComponent>()->setBoolVariable(Name32(0xDF0E761Au), true);
    world.main->m_PlayerCharacterStats = player.record.characterStats;
    world.main->m_PlayerCombatGear = player.record.combatGear;
    world.main->m_PlayerActorController = player.record.actorController;
    // Every body part of the enemy is a weak point hittable from any side.
    for (uint8_t zone = 1u; zone <= 8u; ++zone)
    {
      // The zone number is part of the name, so a test can tell from hitPartName which piece was
      // taken: "piece_2" belongs to zone 2.
      const std::string name = "piece_" + std::to_string(zone);
      CombatGearPieceComponent& piece = world.addPiece(enemy, Name32(name.c_str()));
      piece.setWeakpointEnabled(true);
      // Zones count from 1 and slots from 0, so zone 1 sits in slot 0 and zone 8 in slot 7. Zone 0
      // stands for the body as a whole and gets no piece.
      piece.setWeakpointSlot(static_cast<uint8_t>(zone - 1u));
      piece.setHitZoneMask(0x3Fu);
    }
  }
  void TearDown() override { AnalogInput::clear(); }

  // Takes the attacker first, while the listener takes the victim's controller first. A null
  // p_Entry means a hit without bone data. The results are left in p_Hit.reaction, and the return
  // value is the listener's own.
  bool strike(Hit& p_Hit, Combatant& p_Attacker, Combatant& p_Victim, GameMessageHitEntry* p_Entry)
  {
    return listener.onAffectedBySkill(&p_Victim.actor(), p_Attacker.get(), &p_Hit.message, p_Entry, &p_Hit.instance,
                                      p_Hit.reaction);
  }

  CombatWorld world;
  VantrelSkillListener listener;
  Combatant player;
  Combatant enemy;
  GameMessageHitEntry entry;
};

TEST_F(CombatSkillHit, WithoutAVictimControllerNothingHappens)
{
  Hit hit(player.get());
  // Other hits here end with a final factor of 1.0 or 0.75, so a preset 3.0 would show any write
  // to the reaction.
  hit.reaction.finalFactor = 3.0f;
  EXPECT_TRUE(listener.onAffectedBySkill(nullptr, player.get(), &hit.message, &entry, &hit.instance, hit.reaction));
  EXPECT_FLOAT_EQ(hit.reaction.finalFactor, 3.0f);
}

TEST_F(CombatSkillHit, FinishingMoveHitsOnlyTheFinisherTarget)
{
  Combatant other = world.makeEnemy(glm::vec3(0.0f, 0.0f, 50.0f));
  // The finisher target is held as the victim's stats, not as its game object. The hit on the
  // other enemy must be refused although attacker, skill flags and message are the same.
  world.next->setFinisherTarget(enemy.record.characterStats);
  for (Combatant* victim : {&other, &enemy})
  {
    Hit hit(player.get());
    hit.instance.m_Flags = 0x40u;
    hit.message.m_Flags2 = 0x10001u;
    EXPECT_TRUE(strike(hit, player, *victim, &entry));
    // The 0x10000 bit is taken out of the message for the refused victim as well as for the right
    // one, and the neighbouring bit stays: 0x10001 becomes 0x1.
    EXPECT_EQ(hit.message.m_Flags2, 0x1u);
    const bool processed = victim == &enemy;
    EXPECT_EQ(hit.reaction.reactionName == Name32("hit"), processed);
    EXPECT_EQ(victim->object->findComponent<CharacterStatsComponent>()->m_SkillMessagesTaken, processed ? 1u : 0u);
  }
}

TEST_F(CombatSkillHit, StruckPhysicsBoneNamesTheZone)
{
  GameObject bone(Name32("Bip01_Head"));
  entry.hitBoneCount = 1u;
  // The zone comes from the number beside the bone, not from the bone's name. The same object
  // gives zone 1 here and zone 0 further down, where the number is 12.
  entry.hitBones[0] = {&bone, 1u};
  Hit hit(player.get());
  strike(hit, player, enemy, &entry);
  EXPECT_EQ(hit.reaction.hitPartName, Name32("head"));
  EXPECT_EQ(hit.reaction.reactionName, Name32("hit"));
  EXPECT_EQ(hit.reaction.secondBoneName, Name32("Bip01_Head"));
  EXPECT_EQ(enemy.actor().m_LastHitZone, 1);

  // Bone data naming no body part is reported and counts as the body itself.
  const uint64_t reports = Tessel::Foundation::Assert::getFatalAssertionCount();
  entry.hitBones[0].hitZone = 12u;
  Hit bad(player.get());
  strike(bad, player, enemy, &entry);
  EXPECT_EQ(Tessel::Foundation::Assert::getFatalAssertionCount(), reports + 1u);
  EXPECT_EQ(bad.reaction.hitPartName, Name32(0x2FE74FC1u));
  // The first hit left zone 1 in the controller. Reading 0 now shows that a bad zone overwrites
  // the old one instead of leaving it standing.
  EXPECT_EQ(enemy.actor().m_LastHitZone, 0);
}

TEST_F(CombatSkillHit, PassiveSkillOnThePlayerNamesTheBody)
{
  entry.hitBoneCount = 1u;
  // The bone has a zone number but no object. For a passive skill the number still reaches
  // m_LastHitZone, while the part name is the body's and not that of zone 2.
  entry.hitBones[0] = {nullptr, 2u};
  Hit hit(enemy.get());
  hit.skill.m_Passive = true;
  strike(hit, enemy, player, &entry);
  EXPECT_EQ(hit.reaction.hitPartName, Name32(0x2FE74FC1u));
  EXPECT_EQ(player.actor().m_LastHitZone, 2);
}

// The player's limb aiming against the targeted zone.
TEST_F(CombatSkillHit, PlayerHitZoneFollowsTheTargetedZone)
{
  struct Case
  {
    const char* label;
    int32_t targeted;
    bool implantSwitch;
    bool steadyState;
    glm::vec3 direction;
    // The zone the hit must end on: either the aimed one, always 1 in these cases, or the targeted
    // one.
    int32_t zone;
    float finalFactor;
    float unarmoredFactor;
    // One of these three counters must read 1 after each hit and the other two 0. On target means
    // the final zone equals the targeted one, off target that it differs, and the third counts
    // hits made with no zone targeted.
    int32_t onTarget, offTarget, noTarget;
  };
  const Case cases[] = {
      // Aiming straight up picks the head (zone 1).
      {"aim picks the targeted zone", 1, false, false, glm::vec3(0.0f), 1, 1.0f, 1.0f, 1, 0, 0},
      {"aim misses the targeted zone", 2, false, false, glm::vec3(0.0f), 1, 1.0f, 0.2f, 0, 1, 0},
      {"nothing targeted only counts", 0, false, false, glm::vec3(0.0f), 1, 1.0f, 1.0f, 0, 0, 1},
      {"thrust along z takes the targeted zone", 2, false, false, glm::vec3(0.0f, 0.0f, 1.0f), 2, 1.0f, 1.0f, 1, 0, 0},
      {"implant keeps the targeted zone at a lower factor", 2, true, false, glm::vec3(0.0f), 2, 0.75f, 1.0f, 1, 0, 0},
      {"steady state keeps it at full factor", 2, false, true, glm::vec3(0.0f), 2, 1.0f, 1.0f, 1, 0, 0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    // A new victim for each case keeps the hit counters at zero beforehand, so the expected counts
    // are totals and not differences.
    Combatant victim = world.makeEnemy();
    for (uint8_t zone = 1u; zone <= 2u; ++zone)
    {
      // These names differ from the zone's own name "head", so the check on hitPartName proves
      // that the name was read from the gear piece.
      CombatGearPieceComponent& piece = world.addPiece(victim, Name32(zone == 1u ? "helmet" : "chest"));
      piece.setWeakpointEnabled(true);
      piece.setWeakpointSlot(static_cast<uint8_t>(zone - 1u));
      piece.setHitZoneMask(0x3Fu);
    }
    world.main->m_TargetedHitZone = c.targeted;
    world.main->m_LookInput[0] = 0.0f;
    world.main->m_LookInput[1] = 1.0f;
    // The switch is a global that outlives the test. Each case writes it, and the last case writes
    // false, so it is off again when the loop ends.
    Vantrel::g_ImplantModifierTotals.Flags[Vantrel::ImplantModifierTotals::kTargetedZoneKept] = c.implantSwitch;
    // A second attack in a row lets the implant's rule fall back to the aim.
    world.next->m_SameKindAttackCount = 2u;
    Hit hit(player.get());
    hit.message.m_Direction = c.direction;
    if (c.steadyState)
      hit.instance.m_CurrentStateName = Name32(0x8622C3A3u);
    strike(hit, player, victim, &entry);

    ActorControllerComponent& actor = victim.actor();
    EXPECT_EQ(actor.m_LastHitZone, c.zone);
    EXPECT_FLOAT_EQ(hit.reaction.finalFactor, c.finalFactor);
    // With zone 2 targeted and the aim on zone 1, the hit lands on zone 1 and the unarmored factor
    // falls to 0.2 while the final factor stays 1.0. The implant case is the reverse: zone 2 is
    // kept and the final factor falls to 0.75.
    EXPECT_FLOAT_EQ(hit.reaction.unarmoredFactor, c.unarmoredFactor);
    EXPECT_EQ(actor.m_HitsOnTargetedZone, c.onTarget);
    EXPECT_EQ(actor.m_HitsOffTargetedZone, c.offTarget);
    EXPECT_EQ(actor.m_HitsWithoutTargetedZone, c.noTarget);
    EXPECT_EQ(hit.reaction.hitPartName, Name32(c.zone == 1 ? "helmet" : "chest"));
    EXPECT_EQ(actor.getLastHitChildName(), Name32(c.zone == 1 ? "helmet" : "chest"));
  }
}

// The drone's hit gets the 0.75 factor with the implant switch left alone. The aim up selects zone
// 1 and the target is zone 2, so the two stay distinguishable: the hit lands on "piece_2", and the
// aimed zone travels along as secondReactionName.
TEST_F(CombatSkillHit, DroneHitKeepsTheTargetedZoneAndCarriesTheAimedOne)
{
  Combatant drone = world.makeCharacter("char_drone_player");
  world.main->m_TargetedHitZone = 2;
  world.main->m_LookInput[1] = 1.0f;
  world.next->m_SameKindAttackCount = 3u;
  Hit hit(drone.get());
  strike(hit, drone, enemy, &entry);
  EXPECT_EQ(enemy.actor().m_LastHitZone, 2);
  EXPECT_FLOAT_EQ(hit.reaction.finalFactor, 0.75f);
  EXPECT_EQ(hit.reaction.secondReactionName, Name32("head"));
  EXPECT_EQ(hit.reaction.hitPartName, Name32("piece_2"));
}

TEST_F(CombatSkillHit, OnTargetHitCostsStaminaWithoutStickyLocking)
{
  world.module->setStickyLimbLockingEnabled(false);
  world.main->m_TargetedHitZone = 1;
  world.main->m_LookInput[1] = 1.0f;
  Skill sender(Name32("heavy"));
  // The cost is set on the skill of the sending instance, not on hit.skill. Both locals must live
  // until the strike is done, because the message points to the sending instance.
  sender.m_StaminaCost = 10;
  SkillInstance sending(&sender, player.get());
  Hit hit(player.get());
  hit.message.m_SendingInstance = &sending;
  player.stats().setStaminaAbsolute(50);
  world.main->m_AimInputValid = true;
  strike(hit, player, enemy, &entry);
  // The hit takes 2 points from 50, a fifth of the sending skill's cost of 10.
  EXPECT_EQ(player.stats().getStaminaAbsolute(), 48);
  EXPECT_TRUE(world.main->m_AimInputValid) << "the free limb aim stays";
  world.main->m_AimInputValid = false;
}

// Gives the piece a skinned model whose skeleton has the one bone, at that height above the
// piece.
void addSkeleton(GameObject& p_Piece, const char* p_Bone, float p_Height)
{
  p_Piece.addComponent(Ptr<GameObjectComponent>(new ModelComponent()));
  // The position has a height only, so a bone at -250 on a piece at 300 ends up at height 50.
  p_Piece.findComponent<ModelComponent>()->getSkeleton()->addBone(Name32(p_Bone), glm::vec3(0.0f, p_Height, 0.0f));
}

TEST_F(CombatSkillHit, WeakPointFarAboveTheAttackerIsNotHit)
{
  struct Case
  {
    const char* label;
    const char* skeletonBone;  // null: the piece has no skeleton
    float pieceHeight;
    float boneHeight;
    int32_t zone;
  };
  // The weak point's height is its bone's on the piece's skeleton; a skeleton without the
  // bone gives the piece's own, and a piece without a skeleton is not measured.
  const Case cases[] = {{"bone missing, piece high", "other_bone", 300.0f, 0.0f, 0},
                        {"bone high", "head_bone", 0.0f, 300.0f, 0},
                        {"bone low on a high piece", "head_bone", 300.0f, -250.0f, 1},
                        {"no skeleton", nullptr, 300.0f, 0.0f, 1}};
  // Target and aim both name zone 1, so a result of zone 0 can come only from the height of the
  // weak point and not from a missed aim.
  world.main->m_TargetedHitZone = 1;
  world.main->m_LookInput[1] = 1.0f;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    Combatant target = world.makeEnemy();
    for (uint8_t zone = 1u; zone <= 2u; ++zone)
    {
      CombatGearPieceComponent& piece = world.addPiece(target, Name32(zone == 1u ? "helmet" : "chest"));
      piece.setWeakpointEnabled(true);
      piece.setWeakpointSlot(static_cast<uint8_t>(zone - 1u));
      piece.setHitZoneMask(0x3Fu);
    }
    GameObject* head = CombatHelper::findGearPieceForBodyPart(target.get(), 1);
    // Bone name and state flag are the same in all cases. Only the skeleton and the two heights
    // vary, so they alone decide the zone. A weak point at height 300 is refused and one at 50 is
    // accepted.
    head->findComponent<CombatGearPieceComponent>()->setWeakpointBoneName(Name32("head_bone"));
    head->findComponent<CombatGearPieceComponent>()->setStateFlags(0x40u);
    head->setWorldPosition(glm::vec3(0.0f, c.pieceHeight, 100.0f));
    if (c.skeletonBone != nullptr)
      addSkeleton(*head, c.skeletonBone, c.boneHeight);

    Hit hit(player.get());
    strike(hit, player, target, &entry);
    EXPECT_EQ(target.actor().m_LastHitZone, c.zone);
    if (c.zone == 0)
    {
      // A refused weak point does not lose the hit: it still counts, as one on the body with the
      // body's part name.
      EXPECT_EQ(hit.reaction.hitPartName, Name32(0x2FE74FC1u));
    }
  }

  // The one victim guarded against it drops the hit altogether.
  Combatant guarded = world.makeCharacter("guarded");
  guarded.object->setName(Name32(0x6B4A2CCCu));
  CombatGearPieceComponent& piece = world.addPiece(guarded, Name32("top"));
  piece.setWeakpointEnabled(true);
  piece.setHitZoneMask(0x3Fu);
  piece.setWeakpointBoneName(Name32("head_bone"));
  piece.setStateFlags(0x40u);
  // This weak point lies 300 below instead of above. The skeleton added next has no "head_bone",
  // so the piece's own height is the one measured.
  guarded.object->getChildByName(Name32("top"))->setWorldPosition(glm::vec3(0.0f, -300.0f, 0.0f));
  addSkeleton(*guarded.object->getChildByName(Name32("top")), "other_bone", 0.0f);
  Hit dropped(player.get());
  EXPECT_TRUE(strike(dropped, player, guarded, &entry));
  // The drop shows in the 0x400 bit of the reaction and in the untouched message counter. The
  // return value is true as for a processed hit, so a caller can't tell the two apart by it.
  EXPECT_EQ(dropped.reaction.flags & 0x400u, 0x400u);
  EXPECT_EQ(guarded.stats().m_SkillMessagesTaken, 0u);
}

// The player's look input plays no part here: the message's hit kind selects the zone. No second
// reaction name is written either, unlike for the drone's hit, which carries its aimed zone there.
TEST_F(CombatSkillHit, EnemyAttackerAimsByHitKind)
{
  struct Case
  {
    uint8_t hitKind;
    int32_t zone;
  };
  // Kind 1 aims low, kind 3 high; other kinds select no zone.
  for (const Case& c : {Case{1u, 2}, Case{3u, 1}, Case{2u, 0}})
  {
    Hit hit(enemy.get());
    hit.message.m_HitKind = c.hitKind;
    Combatant other = world.makeEnemy();
    for (uint8_t zone = 1u; zone <= 2u; ++zone)
    {
      CombatGearPieceComponent& piece = world.addPiece(other, Name32(zone == 1u ? "helmet" : "chest"));
      piece.setWeakpointEnabled(true);
      piece.setWeakpointSlot(static_cast<uint8_t>(zone - 1u));
    }
    strike(hit, enemy, other, &entry);
    EXPECT_EQ(other.actor().m_LastHitZone, c.zone) << int(c.hitKind);
    EXPECT_EQ(hit.reaction.secondReactionName, Name32()) << int(c.hitKind);
  }
}

TEST_F(CombatSkillHit, AIVictimGetsTheHitThroughItsEntry)
{
  enemy.object->addComponent(Ptr<GameObjectComponent>(new AIComponent()));
  Hit hit(player.get());
  // For a victim with an AI component, the listener's result is the one of the AI's hit entry.
  // Until a reaction is set, that is false.
  EXPECT_FALSE(strike(hit, player, enemy, &entry)) << "an AI without behaviour handles nothing";

  uint32_t entries = 0u;
  // The lambda stands in for the AI's behaviour. It captures local variables by reference, so it
  // must not be called after this test's body has ended.
  enemy.object->findComponent<AIComponent>()->setHitReaction(
      [&](ActorControllerComponent* p_Victim, GameObject* p_Attacker, GameMessage*, GameMessageHitEntry*, SkillInstance*,
          SkillMessageReactionData& p_Reaction) {
        ++entries;
        EXPECT_EQ(p_Victim, &enemy.actor());
        EXPECT_EQ(p_Attacker, player.get());
        p_Reaction.healthChange = -4;
        return true;
      });
  // The enemy is locked and aim and target agree on zone 1, so the hit is also reported to the
  // player's side: zone 1 is highlighted and the last hit counts as on target.
  world.main->setLockedTarget(enemy.get());
  world.main->m_TargetedHitZone = 1;
  world.main->m_LookInput[1] = 1.0f;
  Hit second(player.get());
  EXPECT_TRUE(strike(second, player, enemy, &entry));
  EXPECT_EQ(entries, 1u);
  EXPECT_EQ(world.main->m_HighlightedZones, std::vector<int32_t>{1});
  EXPECT_TRUE(world.gameplay.m_LastHitOnTarget);
  // Neither of the two hits reached the stats. The AI's entry takes the place of the stats' own
  // processing, even when it handles nothing.
  EXPECT_EQ(enemy.stats().m_SkillMessagesTaken, 0u);
}

TEST_F(CombatSkillHit, PartOfAnAIActorReachesTheParentsEntry)
{
  Ptr<GameObject> boss(new GameObject(Name32("boss")));
  boss->addComponent(Ptr<GameObjectComponent>(new AIComponent()));
  uint32_t entries = 0u;
  // The reaction sits on the boss while the struck controller sits on its child, which has no AI
  // component of its own. The pre-increment makes the lambda return true, which the listener must
  // pass on.
  boss->findComponent<AIComponent>()->setHitReaction(
      [&](ActorControllerComponent*, GameObject*, GameMessage*, GameMessageHitEntry*, SkillInstance*,
          SkillMessageReactionData&) { return ++entries != 0u; });
  LevelManager::getInstance()->getMainLevel()->addObject(boss);
  Ptr<GameObject> arm(new GameObject(Name32("boss_arm")));
  arm->addComponent(Ptr<GameObjectComponent>(new ActorControllerComponent()));
  boss->addChild(arm);

  Hit hit(player.get());
  // Calls the listener without the strike helper, because the arm is a plain game object with a
  // controller and no Combatant.
  EXPECT_TRUE(listener.onAffectedBySkill(arm->findComponent<ActorControllerComponent>(), player.get(), &hit.message, nullptr,
                                         &hit.instance, hit.reaction));
  EXPECT_EQ(entries, 1u);
}

TEST_F(CombatSkillHit, PlayersHitLocksOnWhereAllowed)
{
  CharacterStatsBlueprint blueprint{Name32("grunt")};
  enemy.stats().setCharacterStatsBlueprint(&blueprint);
  enemy.object->addComponent(Ptr<GameObjectComponent>(new AIComponent()));
  struct Case
  {
    const char* label;
    uint32_t messageFlags;
    bool lockable;
    bool cutscene;
    bool locks;
  };
  // The last three cases carry the 0x100 bit, which PlayerHitGainsEnergy shows to count as
  // damaging. Each is therefore refused for its own reason: the 0x20000 bit, the victim's lockable
  // flag or the cutscene.
  const Case cases[] = {{"damaging hit", 0x80u, true, false, true},
                        {"not damaging", 0x0u, true, false, false},
                        {"no auto lock-on", 0x20100u, true, false, false},
                        {"not lockable", 0x100u, false, false, false},
                        {"cutscene sequence", 0x100u, true, true, false}};
  // The key-driven state locks through its camera controller.
  Ptr<GameObject> camera(new GameObject(Name32("thirdPersonCamera")));
  camera->addComponent(Ptr<GameObjectComponent>(new CameraControllerComponent()));
  world.main->m_CameraController = camera->getComponent<CameraControllerComponent>();
  // Both game states are made active because the lock is expected in both of them, or in neither.
  world.main->setActive(true);
  world.next->setActive(true);
  for (const Case& c : cases)
  {
    // A lock left by the case before would look like a new one, so both states start each case
    // without a target.
    world.main->setLockedTarget(nullptr);
    world.next->setLockedTarget(nullptr);
    enemy.stats().m_Lockable = c.lockable;
    TimedActionSequenceManager::getInstance()->setCutscenePlaying(c.cutscene);
    Hit hit(player.get());
    hit.message.m_Flags = c.messageFlags;
    strike(hit, player, enemy, nullptr);
    EXPECT_EQ(world.main->getLockedTarget() == enemy.get(), c.locks) << c.label;
    EXPECT_EQ(world.next->getLockedTarget() == enemy.get(), c.locks) << c.label;
  }
  // The camera is local to this test and the game state belongs to the fixture, which lives
  // longer. Target and camera controller are therefore taken out while the camera still exists.
  world.main->setLockedTarget(nullptr);
  world.main->m_CameraController = nullptr;
}

TEST_F(CombatSkillHit, VictimWithoutAIHandsTheHitToItsStats)
{
  Hit hit(player.get());
  EXPECT_TRUE(strike(hit, player, enemy, nullptr));
  EXPECT_EQ(enemy.stats().m_SkillMessagesTaken, 1u);
  EXPECT_EQ(enemy.actor().m_LastHitZone, 0);
  // Unlike the hits with an entry, which get the reaction name "hit", this one leaves the name
  // empty. The stats still receive the message.
  EXPECT_EQ(hit.reaction.reactionName, Name32()) << "without a hit entry no names are written";
}

// The player as victim: the skill states that avoid the hit, inside their windows.
TEST_F(CombatSkillHit, PlayerSkillStateAvoidsMatchingHitKinds)
{
  struct Case
  {
    uint8_t hitKind;
    uint32_t state;
    float time;
    // The value the attacker's event must carry, with 0 for a hit that is not avoided and sends no
    // event.
    int eventValue;
  };
  // Each state avoids its own hit kind. The last row takes the first row's state and time but hit
  // kind 3, and the hit goes through. For kind 3 its own state avoids the hit even at time 0,
  // while kinds 1 and 4 have to wait: 0.3 avoids kind 4 and 0.2 does not.
  const Case cases[] = {{1u, 0x86D89A5Bu, 0.1f, 1}, {1u, 0x86D89A5Bu, 0.0f, 0}, {3u, 0x127513A7u, 0.0f, 2},
                        {4u, 0x7ECDA255u, 0.3f, 1}, {4u, 0x7ECDA255u, 0.2f, 0}, {5u, 0x29077CEEu, 0.5f, 1},
                        {5u, 0x29077CEEu, 0.9f, 0}, {3u, 0x86D89A5Bu, 0.1f, 0}};
  EventCatcher catcher;
  // The event is caught on the attacker, not on the player who avoids the hit. It must arrive
  // during the strike, because the count is checked right after it with no update in between.
  enemy.object->connect(Name32(0x8C11A8E9u), EventHandler::bind<&EventCatcher::onEvent>(&catcher));
  Skill evade(Name32("evade"));
  // Kind 5 is avoided at 0.5, before this duration is over, and no longer at 0.9, after it.
  evade.m_MinSkillStateDuration = 0.8f;
  for (const Case& c : cases)
  {
    SkillInstance current(&evade, player.get());
    current.m_CurrentStateName = Name32(c.state);
    current.m_CurrentTime = c.time;
    player.actor().setCurrentSkillInstance(&current);
    catcher = EventCatcher{};
    // The player's queue is not emptied between cases, so its growth is measured and not its size.
    // A hit that lands queues one event and an avoided hit queues none.
    const size_t queued = player.object->getQueuedEvents().size();
    Hit hit(enemy.get());
    hit.message.m_HitKind = c.hitKind;
    // A preset type that is not 0 shows that avoiding the hit clears the reaction, and not that it
    // was empty from the start.
    hit.reaction.reactionType = 9;
    EXPECT_TRUE(strike(hit, enemy, player, nullptr));
    const bool avoided = c.eventValue != 0;
    SCOPED_TRACE(::testing::Message() << int(c.hitKind) << " at " << c.time);
    EXPECT_EQ(catcher.count, avoided ? 1u : 0u);
    EXPECT_EQ(catcher.value, c.eventValue);
    EXPECT_EQ(player.object->getQueuedEvents().size(), queued + (avoided ? 0u : 1u));
    if (avoided)
    {
      EXPECT_EQ(hit.reaction.reactionType, 0);
    }
  }
  // The last instance lived only inside the loop, so the controller must not hold on to it.
  player.actor().setCurrentSkillInstance(nullptr);
}

TEST_F(CombatSkillHit, PlayerBlocksFromTheFrontOnly)
{
  struct Case
  {
    const char* label;
    glm::vec3 attackerAt;
    uint8_t hitKind;
    float blockTime;
    bool blocked;
  };
  // The player faces +z; the block skill holds from 0.1 s to its minimum state duration.
  const Case cases[] = {{"front inside the window", {0.0f, 0.0f, 100.0f}, 0u, 0.2f, true},
                        {"front too early", {0.0f, 0.0f, 100.0f}, 0u, 0.05f, false},
                        {"kind 2 blocks at any time", {0.0f, 0.0f, 100.0f}, 2u, 0.05f, true},
                        {"from the side", {100.0f, 0.0f, 0.0f}, 0u, 0.2f, true},
                        {"from behind", {0.0f, 0.0f, -100.0f}, 2u, 0.2f, false}};
  Skill block(Name32("guard"));
  // The skill's own name is "guard". Its cooldown alias is what makes it a block, so a skill with
  // another name can block too.
  block.m_CooldownAlias = Name32("block");
  // The end of the blocking window. With a start at 0.1, the time 0.2 lies inside it and 0.05 lies
  // before it.
  block.m_MinSkillStateDuration = 0.5f;
  // With this set, the running skill, its time and the attacker's side decide the block. The next
  // test clears it and gets its blocks from the game states instead.
  world.main->m_DuckHopBoundToMoveKeys = true;
  for (const Case& c : cases)
  {
    SkillInstance current(&block, player.get());
    current.m_CurrentTime = c.blockTime;
    player.actor().setCurrentSkillInstance(&current);
    // An attacker straight to the side is still blocked, so the guarded front reaches at least
    // that far round. The attacker behind uses kind 2, which needs no window, so its position
    // alone lets the hit through.
    enemy.object->setWorldPosition(c.attackerAt);
    Hit hit(enemy.get());
    hit.message.m_HitKind = c.hitKind;
    strike(hit, enemy, player, nullptr);
    EXPECT_EQ((hit.reaction.flags & 0x100u) != 0u, c.blocked) << c.label;
  }
  player.actor().setCurrentSkillInstance(nullptr);
}

TEST_F(CombatSkillHit, WithoutDuckHopTheGameStatesDecideTheBlock)
{
  world.main->m_DuckHopBoundToMoveKeys = false;
  struct Case
  {
    bool mainBlocking;
    float windowTimer;
    bool blocked;
  };
  // The key-driven state blocks in its block pose while the block key is held.
  Skill pose(Name32(0x79C179DFu));
  constexpr uint32_t kBlockKey = 88u;
  constexpr uint32_t kBlockKeyCode = 57u;
  // Ties the block key to a key code, so that the key events sent below by that code hold and
  // release it.
  InputSystem::setVirtualKey(kBlockKey, kBlockKeyCode, 0u, false, false, false);
  // Either game state is enough for a block. The first case blocks by pose and key although the
  // timer is at 2.0, the second has neither, and the third blocks by the timer of 0.4 alone.
  for (const Case& c : {Case{true, 2.0f, true}, Case{false, 2.0f, false}, Case{false, 0.4f, true}})
  {
    SkillInstance current(&pose, player.get());
    player.actor().setCurrentSkillInstance(c.mainBlocking ? &current : nullptr);
    InputSystem::processKeyEvent(nullptr, kBlockKeyCode, c.mainBlocking);
    world.next->m_BlockWindowTime = c.windowTimer;
    Hit hit(enemy.get());
    strike(hit, enemy, player, nullptr);
    EXPECT_EQ((hit.reaction.flags & 0x100u) != 0u, c.blocked) << c.mainBlocking << " " << c.windowTimer;
    // Key state is static in the input system, so the key is released before the next case, which
    // must start without it.
    InputSystem::processKeyEvent(nullptr, kBlockKeyCode, false);
    player.actor().setCurrentSkillInstance(nullptr);
  }
  InputSystem::resetVirtualKeyMapping();
}

TEST_F(CombatSkillHit, PlayerHitGainsEnergy)
{
  struct Case
  {
    const char* label;
    int32_t energyGain;
    uint32_t messageFlags;
    bool allowed;
    float blueprintFactor;
    int32_t manaGained;
    bool cooldownSet;
  };
  const Case cases[] = {{"damaging hit", 10, 0x100u, true, 1.0f, 10, true},
                        {"blueprint scales it", 10, 0x80u, true, 0.5f, 5, true},
                        {"not damaging", 10, 0x0u, true, 1.0f, 0, false},
                        {"not allowed", 10, 0x100u, false, 1.0f, 0, false},
                        {"no energy", 0, 0x100u, true, 1.0f, 0, false}};
  // This value comes back as the expected decay cooldown of 3.0. The test of the held energy
  // action leaves the weapon value alone and expects 1.0.
  player.gear().m_WeaponValue = 3.0f;
  for (const Case& c : cases)
  {
    CharacterStatsBlueprint blueprint{Name32("grunt")};
    blueprint.m_EnergyFactor = c.blueprintFactor;
    enemy.stats().setCharacterStatsBlueprint(&blueprint);
    player.object->findComponent<GenericDataComponent>()->setBoolVariable(Name32(0xDF0E761Au), c.allowed);
    player.stats().setManaAbsolute(0);
    // Mana and cooldown are both reset, so a case without gain must leave them at 0 and can't pass
    // or fail on an earlier case's values.
    world.gameplay.m_EnergyDecayCooldown = 0.0f;
    Hit hit(player.get());
    hit.skill.m_EnergyGain = c.energyGain;
    hit.message.m_Flags = c.messageFlags;
    strike(hit, player, enemy, nullptr);
    // The victim's blueprint scales the skill's gain: 10 at a factor of 0.5 gives 5 mana. The
    // cooldown is not scaled with it and stays at 3.0.
    EXPECT_EQ(player.stats().getManaAbsolute(), c.manaGained) << c.label;
    EXPECT_FLOAT_EQ(world.gameplay.m_EnergyDecayCooldown, c.cooldownSet ? 3.0f : 0.0f) << c.label;
    // The blueprint is local to the loop and the enemy is not, so it is taken off before it goes
    // out of scope.
    enemy.stats().setCharacterStatsBlueprint(nullptr);
  }
}

// With full energy and the implant switch on, gained energy also heals by the module's
// tweakable share of it, rounded.
TEST_F(CombatSkillHit, FullEnergyHealsByTheTweakableShare)
{
  struct Case
  {
    const char* label;
    bool implantSwitch;
    float energy;
    float share;
    int32_t healed;
  };
  // A gain of 10 at a share of 0.25 is 2.5, which rounds to 3 health. Each of the other rows
  // changes one condition and must heal nothing.
  const Case cases[] = {{"switch on, full energy", true, 1.0f, 0.25f, 3},
                        {"no share set", true, 1.0f, 0.0f, 0},
                        {"energy not full", true, 0.5f, 0.25f, 0},
                        {"switch off", false, 1.0f, 0.25f, 0}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    Vantrel::g_ImplantModifierTotals.Flags[Vantrel::ImplantModifierTotals::kEnergyForHealth] = c.implantSwitch;
    // The tweakables stay in the module between cases. Without clearing them, the "no share set"
    // case would still find the 0.25 of the case before.
    world.module->m_TweakableFloats.clear();
    if (c.share > 0.0f)
      world.module->setTweakableFloat(Name32(0x64703A41u), c.share);
    // This sets energy as a fraction, with 1.0 for full, whereas setManaAbsolute elsewhere takes
    // points. Starting from 50 health makes the first case end at 53.
    player.stats().setMana(c.energy);
    player.stats().setHealthAbsolute(50);
    Hit hit(player.get());
    hit.skill.m_EnergyGain = 10;
    hit.message.m_Flags = 0x100u;
    strike(hit, player, enemy, nullptr);
    EXPECT_EQ(player.stats().getHealthAbsolute(), 50 + c.healed);
  }
  // The switch is global and would otherwise reach into later tests, where energy gains could then
  // heal.
  Vantrel::g_ImplantModifierTotals.Flags[Vantrel::ImplantModifierTotals::kEnergyForHealth] = false;
}

TEST_F(CombatSkillHit, HeldEnergyActionKeepsTheEnergyButStartsTheCooldown)
{
  // The action has to be held before the strike, since the listener reads it while handling the
  // hit. TearDown clears it again.
  AnalogInput::setActionValue(Name32(0x1B238C0Au), 1.0f);
  player.stats().setManaAbsolute(0);
  Hit hit(player.get());
  hit.skill.m_EnergyGain = 10;
  hit.message.m_Flags = 0x100u;
  strike(hit, player, enemy, nullptr);
  EXPECT_EQ(player.stats().getManaAbsolute(), 0);
  // The hit still counts as one that gains energy, so the decay cooldown starts although the mana
  // stays at 0.
  EXPECT_FLOAT_EQ(world.gameplay.m_EnergyDecayCooldown, 1.0f);
}
} // namespace
