// The hit pipeline: the order of its steps for a normal, a parried and a finishing hit, and
// the rules around the damage (finishing-move hold, protection, minimum damage, emergency
// heal, early hits, the ledge guard, blocked hits).

#include "TesselCoreCameraComponent.h"
#include "TesselCoreCameraControllerComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCoreCombatReport.h"
#include "TesselCoreGameMessageManager.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreLevelCollision.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreRendererInterface.h"
#include "TesselCoreSkillLibrary.h"
#include "TesselUI3DShapeManager.h"
#include "VTCombatTestWorld.h"
#include "VTEnemyAIBehaviorAndroid.h"
#include "VTLimbHighlighting.h"
#include "VTSkillListener.h"
#include "VTTutorialHintWindows.h"
#include "VTWeaponItemData.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace VTCombatTest;

using Transcript = std::vector<std::string>;

// Hands over the steps recorded since the last call and empties the record. The tests that strike
// several times rely on this: each comparison sees the steps of its own hit only.
Transcript takeTranscript()
{
  Transcript steps;
  for (const auto& entry : CallTranscript::take())
    steps.emplace_back(entry.c_str());
  return steps;
}

// Fixture for hits handed straight to CombatHelper, without the skill listener. Player and enemy
// carry the same sword and start with equal damage and armor, so a test changes just the value it
// is about. A strike fills in the reaction but leaves the victim's health alone, so several cases
// can hit one victim and each starts from the same health.
class CombatHitPipeline : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Vantrel::ItemDataWeaponDesc desc;
    desc.AttackPowerModifier = 30.0f;
    sword = world.makeWeapon(Name32("sword"), desc);
    player = world.makePlayer();
    enemy = world.makeEnemy();
    arm(player, 20);
    arm(enemy, 20);
    // The armor of 20 lies below the attack power of 30 that arm() gives. Tests that make their
    // own enemies set the same value, so that their victims react as this one does.
    enemy.stats()._setExternalCombinedSuperArmor(20);
    player.stats()._setExternalCombinedSuperArmor(20);
    // Solid ground everywhere, so pushed victims do not fall off a ledge.
    PhysicsScene::getInstance()->addPlane(glm::vec3(0.0f, 1.0f, 0.0f), -10.0f, Name32("stone"));
    // Recording starts after the setup is finished, so the transcript of a test begins with its
    // first strike. The switch is static and outlives the fixture, which is why TearDown turns it
    // off again.
    CallTranscript::setEnabled(true);
  }
  void TearDown() override { CallTranscript::setEnabled(false); }

  // A sword whose hits push with an attack power of 30 and deal the physical damage.
  void arm(Combatant& p_Character, int32_t p_Physical)
  {
    p_Character.gear().setCombatGearSlotItemType(0u, sword);
    p_Character.gear().m_AttackPowerFactor = 30.0f;
    // The entry is overwritten, not added to, so a test can call arm() again on the same character
    // to change the damage for its next case.
    p_Character.gear().m_DamageTable[0][CombatHelper::Physical] = p_Physical;
  }

  // Returns the reaction code that the hit processing answers with: in these tests 0 for an
  // ignored hit, 1 for a normal one and 14 for a parried one. The hit entry is passed as null
  // here, whereas the listener tests further down pass a real one.
  int32_t strike(Hit& p_Hit, Combatant& p_Attacker, Combatant& p_Victim)
  {
    return CombatHelper::processHitMessage(&p_Hit.message, nullptr, &p_Hit.instance, p_Attacker.record, p_Victim.record,
                                           p_Hit.reaction);
  }

  // The action-driven state locks on to the target: the player's movement tracks it. The
  // key-driven state under it knows the player's actor controller as its activation finds it.
  void lockOn(Combatant& p_Target)
  {
    // A fatal assertion leaves only this helper, not the test that called it, so after a failure
    // here the test still runs on and may report further errors.
    ASSERT_TRUE(world.main->refreshPlayerReferences());
    player.actor().createMovementInstanceController();
    // The movement controller has to be created first, because the tracked object is set on it.
    // Both the controller and the state must name the same target for the lock to hold together.
    player.actor().getMovementInstanceController()->setTrackedObject(p_Target.get());
    world.next->setLockedTarget(p_Target.get());
  }

  // The action-driven state locks the target and picks its limb 5, a weak point on a bone of
  // its skeleton: the limb sever may then hold a lethal blow on it.
  void pickSeverableLimb(Combatant& p_Target)
  {
    const Name32 bone("limb_5_bone");
    // A test may already have given the enemy a model. A model is added only when none is found,
    // so the bone goes into the skeleton that a later lookup returns.
    if (p_Target.object->findComponent<ModelComponent>() == nullptr)
      p_Target.object->addComponent(Ptr<GameObjectComponent>(new ModelComponent()));
    p_Target.object->findComponent<ModelComponent>()->getSkeleton()->addBone(bone, glm::vec3(0.0f));
    CombatGearPieceComponent& piece = world.addPiece(p_Target, bone);
    piece.setWeakpointEnabled(true);
    // The piece sits in weak point slot 4 while the state is asked below for limb 5, so the two
    // numbers differ by one. Change them together.
    piece.setWeakpointSlot(4u);
    piece.setWeakpointBoneName(bone);
    piece.setWeakpointAngleRange(0.5f, 1.0f);
    p_Target.actor().addActorFlags(0x10000u);
    lockOn(p_Target);
    // The limb is picked last: it needs the piece, its bone and the lock from the steps above. The
    // check after it matters because a refused pick would otherwise show up only as a hold that
    // never happens.
    world.next->selectTargetLimb(5);
    ASSERT_EQ(world.next->m_TargetLimb, 5) << "the limb could not be picked";
  }

  CombatWorld world;
  ItemType* sword = nullptr;
  Combatant player;
  Combatant enemy;
};

// The steps of a hit that is neither ignored nor parried, in the order they must run. The
// comparison is exact, so a step added, dropped or moved in the pipeline has to be changed here
// too. The last step is recorded even when it decides not to hold the victim, as the normal hit
// shows.
const Transcript kFullPipeline = {"isHitIgnored",        "resolveHitGearPiece",      "calculateDamage",
                                  "applyHitOutcome",     "assignReactionAnimation",  "fireMessageHitEvents",
                                  "applyGearWear",       "finisherHold"};

// Baseline for the other tests: 20 physical damage passes through unchanged as a health change of
// -20. The relative change is measured against the full health of 100, which gives -20 / 100 =
// -0.2.
TEST_F(CombatHitPipeline, NormalHitRunsEveryStepInOrder)
{
  Hit hit(player.get());
  EXPECT_EQ(strike(hit, player, enemy), 1);
  EXPECT_EQ(takeTranscript(), kFullPipeline);
  EXPECT_EQ(hit.reaction.healthChange, -20);
  EXPECT_FLOAT_EQ(hit.reaction.relativeHealthChange, -0.2f);
  EXPECT_FLOAT_EQ(hit.reaction.attackPower, 30.0f);
  EXPECT_EQ(hit.reaction.flags & 0x20u, 0x20u);
  EXPECT_TRUE(world.gameplay.m_PlayerAttacked);
  EXPECT_TRUE(world.gameplay.m_TimeDilationArmed) << "a hit the player lands arms the short time dilation";
}

TEST_F(CombatHitPipeline, IgnoredHitStopsAtTheFilter)
{
  Hit hit(player.get());
  hit.message.m_Flags = 0x40u;
  // A leftover value from an earlier use of the reaction. The filter must set it back to 0,
  // otherwise a caller that applies the reaction would take 7 health for a hit that was ignored.
  hit.reaction.healthChange = -7;
  EXPECT_EQ(strike(hit, player, enemy), 0);
  EXPECT_EQ(takeTranscript(), Transcript{"isHitIgnored"});
  EXPECT_EQ(hit.reaction.healthChange, 0);
}

// A parry needs three things here: a parry skill as the player's current skill, its parry window
// open, and a swing direction that this parry meets. The damage is calculated before the parry is
// decided, but the outcome step never runs and the health change ends at 0.
TEST_F(CombatHitPipeline, ParriedHitTakesTheParryPathAndStunsTheAttacker)
{
  Skill block(Name32(0x1268D69Eu));
  SkillInstance blocking(&block, player.get());
  blocking.m_InsideParryWindow = true;
  player.actor().setCurrentSkillInstance(&blocking);
  Hit hit(enemy.get());
  // The parry depends on the side. This direction is the one that skill 0x1268D69E meets; the
  // swing test further down shows that the parry of the other side merely blocks it.
  hit.instance.m_NextMessageDirection = glm::vec3(1.0f, 0.0f, 0.0f);
  // The tutorial shows the block hint of this very attack.
  Vantrel::clearTutorialHintWindows();
  // Owner and skill instance both have to match the hit that arrives, so that the hint belongs to
  // the attack being parried and not to another one of the same enemy.
  Vantrel::activeBlockHint.owner = enemy.get()->getComponent<ActorControllerComponent>();
  Vantrel::activeBlockHint.skillInstance = &hit.instance;
  Vantrel::activeBlockHintShown = true;

  EXPECT_EQ(strike(hit, enemy, player), 14);

  EXPECT_EQ(takeTranscript(), (Transcript{"isHitIgnored", "resolveHitGearPiece", "calculateDamage", "parry"}));
  EXPECT_EQ(hit.reaction.healthChange, 0);
  // Three timers change together: the static parry immunity is set to 0.35 seconds, the time since
  // the last parry restarts at 0, and the state's own hit immunity is set to 0.75 seconds.
  EXPECT_FLOAT_EQ(CombatHelper::ms_PlayerParryImmunityTime, 0.35f);
  EXPECT_EQ(world.next->getTimeSinceParry(), 0.0f);
  EXPECT_FLOAT_EQ(world.next->m_HitImmunityTimer, 0.75f);
  EXPECT_EQ(enemy.actor().getActorState(), 25u);
  // The parried attack colours the shown hint.
  EXPECT_TRUE(Vantrel::activeBlockHintMarked);
  EXPECT_GE(Vantrel::activeBlockHint.windowEnd, 0.5f);
  // The hint is global and points at the skill instance inside the local hit, so it must be
  // cleared before that hit goes out of scope.
  Vantrel::clearTutorialHintWindows();
  EXPECT_EQ(hit.message.getMessageType(), 0x80000000u);
}

// The attacker's stun meter decides between a partial and a full parry, and the limit is exact:
// 99.9 is still partial, 100 is full. The two differ in the action sequence that is played and in
// whether the player gets the event 0x1EC0EC6A, the one a plain blocked hit fires by default.
TEST_F(CombatHitPipeline, PartialParryBelowAFullStunMeter)
{
  Skill block(Name32(0x1268D69Eu));
  SkillInstance blocking(&block, player.get());
  blocking.m_InsideParryWindow = true;
  player.actor().setCurrentSkillInstance(&blocking);
  struct Case
  {
    float meter;
    bool partial;
  };
  for (const Case& c : {Case{99.9f, true}, Case{100.0f, false}})
  {
    // The list of played sequences belongs to a singleton. Without the clearing, the first entry
    // checked below would still be that of the previous case.
    TimedActionSequenceManager::getInstance()->clear();
    Combatant attacker = world.makeEnemy();
    arm(attacker, 20);
    attacker.stats().setStackCounter(5.0f);
    // The entry with id 5 is the stun meter. Each case uses a new attacker, so the meter holds
    // just the value set here and nothing left by the parry before.
    ElementalDmgEntry* stun = attacker.stats().getElementalDmgEntries().addElement();
    stun->id = 5u;
    stun->value = c.meter;
    Hit hit(attacker.get());
    hit.instance.m_NextMessageDirection = glm::vec3(1.0f, 0.0f, 0.0f);
    // The immunity is static and was set by the parry of the previous case. It goes back to 0 so
    // that both cases start alike.
    CombatHelper::ms_PlayerParryImmunityTime = 0.0f;
    // The player is the same object in both cases and its list of fired events keeps growing.
    // Remembering the length lets the search below look only at the events of this strike.
    const size_t firedBefore = player.object->getFiredAnimationEvents().size();
    strike(hit, attacker, player);
    const auto& played = TimedActionSequenceManager::getInstance()->getPlayed();
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played[0].name, Name32(c.partial ? 0x342F05FFu : 0xF68A15BDu)) << c.meter;
    const auto& fired = player.object->getFiredAnimationEvents();
    const bool partialEvent = std::any_of(fired.begin() + static_cast<std::ptrdiff_t>(firedBefore), fired.end(),
                                          [](const GameObject::EventRecord& p_Event) { return p_Event.name == Name32(0x1EC0EC6Au); });
    EXPECT_EQ(partialEvent, c.partial) << c.meter;
  }
}

// The enemy has 10 health and the hit deals 20. When held, the change is cut to -5 and the
// reaction becomes type 11, so 10 - 5 = 5 health remain. The blueprint 0x4D183445 is exempt from
// the hold and takes the full -20, although its limb is severed as well.
TEST_F(CombatHitPipeline, LethalHitOnTheLockedTargetIsHeldAtFiveHealthForTheFinisher)
{
  struct Case
  {
    uint32_t blueprintName;
    bool limbPicked;
    int32_t healthChange;
    int32_t reactionType;
    size_t severed;
  };
  // The hold is the limb sever's answer: without a picked limb the blow kills.
  for (const Case& c : {Case{0x12345678u, true, -5, 11, 1u}, Case{0x4D183445u, true, -20, 1, 1u},
                        Case{0x12345678u, false, -20, 1, 0u}})
  {
    SCOPED_TRACE(testing::Message() << std::hex << c.blueprintName << (c.limbPicked ? " limb picked" : " no limb"));
    // The state lives as long as the fixture, so the answers of the previous case are wiped before
    // each strike.
    world.next->m_FinisherAnyPieceAsked = false;
    world.next->m_PendingKills.clear();
    CharacterStatsBlueprint blueprint{Name32(c.blueprintName)};
    Combatant target = world.makeEnemy();
    target.stats().setCharacterStatsBlueprint(&blueprint);
    target.stats()._setExternalCombinedSuperArmor(20);
    target.stats().setHealthAbsolute(10);
    if (c.limbPicked)
      pickSeverableLimb(target);
    else
      lockOn(target);
    Hit hit(player.get());
    strike(hit, player, target);
    EXPECT_EQ(takeTranscript(), kFullPipeline);
    EXPECT_EQ(hit.reaction.healthChange, c.healthChange);
    EXPECT_EQ(hit.reaction.reactionType, c.reactionType);
    if (c.reactionType == 11)
    {
      EXPECT_FLOAT_EQ(hit.reaction.reactionDuration, 2.0f);
      EXPECT_EQ(hit.reaction.reactionName, Name32(0x76912640u));
      // The engine applies the relative change: the held enemy keeps its 5 points.
      target.stats().changeHealthRelative(hit.reaction.relativeHealthChange, player.get());
      EXPECT_EQ(target.stats().getHealthAbsolute(), 5);
    }
    EXPECT_TRUE(world.next->m_FinisherAnyPieceAsked) << "no android: any piece may be finished";
    // The sever was asked either way: a severed enemy waits for the state's kill.
    EXPECT_EQ(world.next->m_PendingKills.size(), c.severed);
    // The lock is released while the target still exists, so the next case locks on to its own
    // enemy from a clean state.
    world.next->setLockedTarget(nullptr);
  }
}

// An android with a death sequence of its own may be finished only on a weak point.
TEST_F(CombatHitPipeline, AndroidWithADeathSequenceIsFinishedOnlyOnAWeakPoint)
{
  struct Case
  {
    const char* label;
    bool android;
    const char* deathSequence;
    bool anyPiece;
  };
  const Case cases[] = {{"android with a death sequence", true, "android_death", false},
                        {"android without one", true, "", true},
                        {"another enemy", false, "", true}};
  // One description in its default state serves all three behaviours; they differ only in the
  // death sequence set on each afterwards.
  Vantrel::EnemyAIBehaviorDescAndroid desc;
  desc.setToDefault();
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    Vantrel::EnemyAIBehaviorAndroid android(&desc);
    android.setDeathActionSequence(Name32(c.deathSequence));
    Combatant target = world.makeEnemy();
    target.stats()._setExternalCombinedSuperArmor(20);
    target.stats().setHealthAbsolute(10);
    target.object->addComponent(Ptr<GameObjectComponent>(new AIComponent()));
    if (c.android)
      target.object->findComponent<AIComponent>()->startBehavior(&android);
    pickSeverableLimb(target);
    world.next->m_PendingKills.clear();
    // The flag is preset to the opposite of the expected value. The check after the strike
    // therefore passes only if the hit itself wrote the flag.
    world.next->m_FinisherAnyPieceAsked = !c.anyPiece;
    Hit hit(player.get());
    strike(hit, player, target);
    EXPECT_EQ(world.next->m_FinisherAnyPieceAsked, c.anyPiece);
    EXPECT_EQ(hit.reaction.reactionType, 11);
    // Held either way; only an enemy that may be finished anywhere waits for the state's kill.
    EXPECT_EQ(world.next->m_PendingKills.size(), c.anyPiece ? 1u : 0u);
    world.next->setLockedTarget(nullptr);
    // The behaviour is a local object that the AI component runs by pointer, so it has to be
    // stopped before this loop pass ends and destroys it.
    if (c.android)
      target.object->findComponent<AIComponent>()->stopBehavior();
  }
}

// No lock and no picked limb here, so the limb sever has no say: the running protection timer
// alone cuts the blow. With 10 health and 20 damage the change becomes -5, which leaves the same 5
// points as the finisher hold.
TEST_F(CombatHitPipeline, ProtectionKeepsEnemiesAliveWithoutTheFinisherConditions)
{
  enemy.stats().setHealthAbsolute(10);
  world.main->m_ProtectionTimer = 1.0f;
  Hit hit(player.get());
  strike(hit, player, enemy);
  EXPECT_EQ(hit.reaction.healthChange, -5);
}

// The minimum is a floor, not a bonus. With a minimum of 40, a hit of 25 is raised to 40, while
// one of 60 stays at 60.
TEST_F(CombatHitPipeline, MinimumDamageRaisesSmallHits)
{
  struct Case
  {
    int32_t physical;
    int32_t healthChange;
  };
  for (const Case& c : {Case{25, -40}, Case{60, -60}})
  {
    arm(player, c.physical);
    Hit hit(player.get());
    hit.instance.m_MinimumDamage = 40;
    strike(hit, player, enemy);
    EXPECT_EQ(hit.reaction.healthChange, c.healthChange) << c.physical;
  }
}

// The heal counts only if it saves the player. At 100 health and 120 damage, a heal of 30 leaves a
// loss of 90, so the player lives and the 100 energy is spent. A heal of 20 leaves a loss of
// exactly 100, which still kills, so the full 120 stands and the energy is kept.
TEST_F(CombatHitPipeline, EmergencyHealNeedsEnoughEnergyAndHealToSurvive)
{
  // The damage vignette's overlay: each hit on the player sets it to full and fades it.
  Tessel::UI3D::ShapeManager shapes;
  Tessel::UI3D::Shape* vignette = shapes.createShape(Name32("sheet_blood_vignette"));
  auto* overlay = new Tessel::UI3D::Shape(Name32("overlay"));
  vignette->addChild(overlay);
  // Starting from invisible makes the later check meaningful: an alpha of 1 can then only come
  // from the hits. The animation check beside it shows that the fade has been started but has not
  // moved the value yet.
  overlay->setAlphaValue(0.0f);
  struct Case
  {
    float heal;
    int32_t healthChange;
    int32_t energyLeft;
  };
  for (const Case& c : {Case{30.0f, -90, 0}, Case{20.0f, -120, 100}})
  {
    arm(enemy, 120);
    player.stats().setHealthAbsolute(100);
    player.stats().setManaAbsolute(100);
    Vantrel::g_ImplantModifierTotals.LethalHitAbsorption = c.heal;
    Hit hit(enemy.get());
    strike(hit, enemy, player);
    EXPECT_EQ(hit.reaction.healthChange, c.healthChange) << c.heal;
    EXPECT_EQ(player.stats().getManaAbsolute(), c.energyLeft) << c.heal;
  }
  EXPECT_EQ(overlay->getAlphaValue(), 1.0f);
  EXPECT_TRUE(overlay->isPropertyAnimated(Name32("AlphaValue")));
}

// Half of the damage is charged to stamina. With 60 damage and 40 stamina the half is 30, so
// stamina pays it all and health loses nothing. With 100 damage the half is 50: stamina pays its
// 40, and the missing 10 are doubled, for a health change of -20.
TEST_F(CombatHitPipeline, EarlyHitDuringTheWindUpCostsStaminaFirst)
{
  Vantrel::g_ImplantModifierTotals.Flags[Vantrel::ImplantModifierTotals::kEarlyHitHalving] = true;
  world.next->m_LightAttackHoldTime = 0.2f;
  Skill swing(Name32("swing"));
  SkillInstance windingUp(&swing, player.get());
  // The swing stands at 0.1 seconds and its first damage message comes at 0.4, so the player is
  // hit before the own attack can land. This is what makes the hit an early one.
  windingUp.m_CurrentTime = 0.1f;
  windingUp.m_TimeOfFirstDamageMessage = 0.4f;
  player.actor().setCurrentSkillInstance(&windingUp);
  // Stamina exactly half the loss (80 damage, 40 stamina) is not above it: the stamina is
  // spent and the rest of the half doubled back; one point either side of the boundary.
  struct Case
  {
    int32_t damage;
    int32_t stamina;
    int32_t staminaChange;
    int32_t healthChange;
  };
  // The last three cases surround the limit for 80 damage, whose half is 40. Stamina of 41 and 40
  // both cover it, and 39 leaves 1 point uncovered, which returns as 2 health.
  for (const Case& c : {Case{60, 40, -30, 0}, Case{100, 40, -40, -20}, Case{80, 41, -40, 0}, Case{80, 40, -40, 0},
                        Case{80, 39, -39, -2}})
  {
    arm(enemy, c.damage);
    player.stats().setStaminaAbsolute(c.stamina);
    Hit hit(enemy.get());
    strike(hit, enemy, player);
    SCOPED_TRACE(::testing::Message() << c.damage << " damage, " << c.stamina << " stamina");
    EXPECT_EQ(hit.reaction.staminaChange, c.staminaChange);
    EXPECT_EQ(hit.reaction.healthChange, c.healthChange);
    EXPECT_EQ(hit.reaction.reactionType, 2);
  }
}

// A push turns into a knock back, type 4, only if nothing behind the victim would stop or carry
// it. Ground below or a wall in the way keeps the normal reaction, type 1, and ground that belongs
// to the level's mesh counts just like a plain physics plane.
TEST_F(CombatHitPipeline, PushedOffALedgeBecomesAKnockBack)
{
  struct Case
  {
    const char* name;
    bool floor;
    bool wall;
    // A level's floor mesh of that size about (0, -10, z); no mesh for size 0.
    float levelFloorSize;
    float levelFloorZ;
    int32_t type;
  };
  const Case cases[] = {{"no floor", false, false, 0.0f, 0.0f, 4},
                        {"floor behind", true, false, 0.0f, 0.0f, 1},
                        {"wall behind", false, true, 0.0f, 0.0f, 1},
                        {"the level's floor behind", false, false, 3000.0f, 0.0f, 1},
                        {"the level's floor ends before", false, false, 100.0f, -1000.0f, 4}};
  // The level is declared outside the loop because the physics scene is given its address together
  // with the mesh, so it has to outlive the cases.
  Level level(Name32("ledge_level"));
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // The fixture's setup has put a floor under everything. It must go first, or no case could
    // ever find a ledge.
    PhysicsScene::getInstance()->clear();
    if (c.floor)
      PhysicsScene::getInstance()->addPlane(glm::vec3(0.0f, 1.0f, 0.0f), -10.0f, Name32("stone"));
    if (c.wall)
      PhysicsScene::getInstance()->addBox(glm::vec3(-50.0f, -50.0f, 180.0f), glm::vec3(50.0f, 50.0f, 190.0f), Name32("stone"));
    if (c.levelFloorSize > 0.0f)
    {
      Tessel::Core::LevelGeometry::MeshEntry floor;
      floor.mesh = "renderer_procedural_plane";
      // In the last case the mesh is 100 wide and centred at z = -1000, so it ends far from the
      // victim near the origin. A mesh that merely exists in the level must not count as ground.
      floor.position = glm::vec3(0.0f, -10.0f, c.levelFloorZ);
      floor.scale = glm::vec3(c.levelFloorSize, 1.0f, c.levelFloorSize);
      std::vector<glm::vec3> corners;
      ASSERT_TRUE(Tessel::Core::LevelCollision::buildTriangles(floor, corners));
      PhysicsScene::getInstance()->addLevelMesh(std::move(corners), Name32("ground"),
                                                Tessel::Core::LevelCollision::kLevelGeometryGroup, &level);
    }
    Hit hit(player.get());
    strike(hit, player, enemy);
    EXPECT_EQ(hit.reaction.reactionType, c.type);
    if (c.type == 4)
    {
      EXPECT_FLOAT_EQ(hit.reaction.reactionDuration, 3.0f);
    }
  }
}

// Calls the blocked hit step directly, so the test fills in the reaction that the earlier steps
// would have left. Type 8 drains the attacker: its 20 stamina runs out, the type falls to 7 and
// the block recovery timer stays at 0.
TEST_F(CombatHitPipeline, BlockedHitThatDrainsTheAttackerStopsWhenItsStaminaIsGone)
{
  enemy.stats().setStaminaAbsolute(20);
  Hit hit(enemy.get());
  hit.reaction.reactionType = 8;
  hit.reaction.attackPower = 30.0f;
  EXPECT_EQ(CombatHelper::processBlockedHitMessage(&hit.message, &hit.instance, enemy.record, player.record, hit.reaction), 14);
  EXPECT_EQ(hit.reaction.reactionType, 7);
  EXPECT_EQ(enemy.stats().getStaminaAbsolute(), 0);
  EXPECT_FLOAT_EQ(world.gameplay.m_BlockRecoveryTimer, 0.0f);

  // Type 15 is the recoil. It is consumed, so both the type and the result are 0, and its effect
  // falls on the attacker: actor state 26 for 5 seconds, with the recovery timer at 0.75. The
  // attacker's stamina is already 0 from the hit before.
  Hit recoil(enemy.get());
  recoil.reaction.reactionType = 15;
  EXPECT_EQ(CombatHelper::processBlockedHitMessage(&recoil.message, &recoil.instance, enemy.record, player.record, recoil.reaction), 0);
  EXPECT_EQ(recoil.reaction.reactionType, 0);
  EXPECT_EQ(enemy.actor().getActorState(), 26u);
  EXPECT_FLOAT_EQ(enemy.actor()._getTargetBlockedDuration(), 5.0f);
  EXPECT_FLOAT_EQ(world.gameplay.m_BlockRecoveryTimer, 0.75f);
}

// The carried object is dropped only if the hit takes no health and the object hangs on a bone.
// Dropping means that it is detached and that its model is hidden; if the object has no model of
// its own, the models of its children are hidden instead.
TEST_F(CombatHitPipeline, HarmlessHitMakesTheAttackerDropWhatItCarries)
{
  struct Case
  {
    const char* label;
    int32_t damage;
    bool onBone;
    bool ownModel;
    bool dropped;
  };
  const Case cases[] = {{"harmless hit, own model", 0, true, true, true},
                        {"harmless hit, models on the children", 0, true, false, true},
                        {"damaging hit", 20, true, true, false},
                        {"not on a bone", 0, false, true, false}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    Combatant thrower = world.makeEnemy();
    arm(thrower, c.damage);
    Ptr<GameObject> rock(new GameObject(Name32("rock")));
    rock->addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
    rock->findComponent<NodeComponent>()->setAttachedToBone(c.onBone);
    Ptr<GameObject> shard(new GameObject(Name32("shard")));
    shard->addComponent(Ptr<GameObjectComponent>(new ModelComponent()));
    rock->addChild(shard);
    if (c.ownModel)
      rock->addComponent(Ptr<GameObjectComponent>(new ModelComponent()));
    ModelComponent& shown = *(c.ownModel ? rock : shard)->findComponent<ModelComponent>();
    Hit hit(thrower.get());
    hit.instance.m_MessagePositionOverrideName = Name32("hand_r");
    // The hit finds the carried object through this override, which names the object that the hit
    // position is taken from.
    hit.instance.m_MessagePositionOverrideObject = rock.get();
    strike(hit, thrower, enemy);
    EXPECT_EQ(hit.reaction.healthChange == 0, c.damage == 0);
    // An object that was never on a bone reads as detached in either case, so for the last case
    // the visible model is the real proof that nothing was dropped.
    EXPECT_EQ(rock->findComponent<NodeComponent>()->isAttachedToBone(), c.onBone && !c.dropped);
    EXPECT_EQ(shown.getModelVisible(), !c.dropped);
  }
}

// The drone severs the aimed limb only when the action-driven state has no other limb on
// record for the victim.
TEST_F(CombatHitPipeline, DroneSeversOnlyTheRecordedLimb)
{
  struct Case
  {
    const char* label;
    bool recorded;
    int32_t recordedLimb;
    bool severed;
  };
  const Case cases[] = {{"no record", false, 0, true}, {"record of the aimed limb", true, 3, true},
                        {"record of another limb", true, 4, false}};
  // Both states aim at limb 3. The cases then vary only the limb on record for the victim: none or
  // 3 lets the sever happen, while 4 prevents it.
  world.main->m_TargetedHitZone = 3;
  world.next->m_TargetLimb = 3;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    Combatant drone = world.makeCharacter("char_drone_player");
    arm(drone, 50);
    Combatant victim = world.makeEnemy();
    victim.stats()._setExternalCombinedSuperArmor(20);
    victim.stats().setHealth(0.3f);
    victim.object->findComponent<GenericDataComponent>()->setIntVariable(Name32(0x0CB625DFu), 0);
    // A threshold of 0 takes the damage needed for a sever out of the question, so the record
    // alone decides the result.
    world.addPiece(victim, Name32(0xAAA4A62Fu)).setDismembermentThreshold(0.0f);
    world.next->m_EnemyInfo.clear();
    if (c.recorded)
      world.next->m_EnemyInfo[victim.get()] = {Name32(), c.recordedLimb, true};
    // The random state is set to the same value for each case, so a roll made during the hit
    // cannot differ between them.
    Tessel::Math2::Util::Detail::randomFloatState() = 5u;
    Hit hit(drone.get());
    strike(hit, drone, victim);
    // The variable was set to 0 above and reads 8 once the limb is severed, so an unchanged 0
    // means that no sever took place.
    EXPECT_EQ(victim.object->findComponent<GenericDataComponent>()->getIntVariable(Name32(0x0CB625DFu)), c.severed ? 8 : 0);
  }
}

// Runs only the event step, with a blocked reaction (type 7) and an empty gear piece. Exactly one
// event may reach the victim, and the step also sets the reaction's duration to 0.35 seconds.
TEST_F(CombatHitPipeline, BlockedHitsFireTheDefaultBlockedEvent)
{
  Hit hit(player.get());
  hit.reaction.reactionType = 7;
  hit.message.m_HitEventFlags = 1u;
  CombatHelper::HitGearPieceInfo info;
  CombatHelper::fireMessageHitEvents(&hit.message, enemy.record, hit.reaction, info);
  const auto& fired = enemy.object->getFiredAnimationEvents();
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_EQ(fired[0].name, Name32(0x1EC0EC6Au));
  EXPECT_EQ(fired[0].flags, 3u);
  EXPECT_FLOAT_EQ(hit.reaction.reactionDuration, 0.35f);
}
} // namespace

namespace
{
// The same hits as the engine reports them: through the skill listener's hit entry, which
// for an AI victim hands the hit to the AI's entry (here one that goes straight on to the
// hit processing, as the game's behaviours do) and for the player calls the hit processing
// itself.
class CombatSkillHitPipeline : public CombatHitPipeline
{
protected:
  void SetUp() override
  {
    // The base setup creates the characters used below, so it has to run first. The player's stats
    // and gear are then handed to the key-driven state before its references are refreshed.
    CombatHitPipeline::SetUp();
    world.main->m_PlayerCharacterStats = player.record.characterStats;
    world.main->m_PlayerCombatGear = player.record.combatGear;
    ASSERT_TRUE(world.main->refreshPlayerReferences());
    enemy.object->addComponent(Ptr<GameObjectComponent>(new AIComponent()));
    // The callback records its own step, so a transcript shows whether a hit came through the AI
    // or straight from the listener. It builds both sets of components from the game objects it is
    // given, since the listener passes no fixture records.
    enemy.object->findComponent<AIComponent>()->setHitReaction(
        [](ActorControllerComponent* p_Victim, GameObject* p_Attacker, GameMessage* p_Message, GameMessageHitEntry* p_Entry,
           SkillInstance* p_Skill, SkillMessageReactionData& p_Reaction) {
          CallTranscript::record("onHitReaction");
          CombatHelper::CombatantComponents attacker = CombatHelper::CombatantComponents::of(p_Attacker);
          CombatHelper::CombatantComponents victim = CombatHelper::CombatantComponents::of(p_Victim->getGameObject());
          p_Reaction.reactionType = CombatHelper::processHitMessage(p_Message, p_Entry, p_Skill, attacker, victim, p_Reaction);
          return true;
        });
  }

  bool report(Hit& p_Hit, Combatant& p_Attacker, Combatant& p_Victim)
  {
    // Takes the same hits as strike(), but enters at the listener and passes a real hit entry. The
    // result only says that the hit was handled; how it ended is in the reaction.
    return listener.onAffectedBySkill(&p_Victim.actor(), p_Attacker.get(), &p_Hit.message, &entry, &p_Hit.instance,
                                      p_Hit.reaction);
  }

  Vantrel::VantrelSkillListener listener;
  GameMessageHitEntry entry;
};

// Joins the steps before the pipeline, the pipeline itself and the steps after it into one list,
// so the listener tests can reuse kFullPipeline and follow any change made to it.
Transcript entryThenPipeline(std::initializer_list<const char*> p_Entry, const Transcript& p_Pipeline,
                             std::initializer_list<const char*> p_After = {})
{
  Transcript steps(p_Entry.begin(), p_Entry.end());
  steps.insert(steps.end(), p_Pipeline.begin(), p_Pipeline.end());
  steps.insert(steps.end(), p_After.begin(), p_After.end());
  return steps;
}

TEST_F(CombatSkillHitPipeline, NormalHitOnAnAIActorRunsFromTheEntryThroughTheWholePipeline)
{
  Hit hit(player.get());
  EXPECT_TRUE(report(hit, player, enemy));
  EXPECT_EQ(takeTranscript(),
            entryThenPipeline({"onAffectedBySkill", "hitZone", "onSkillEnergyGain", "onHitReaction"}, kFullPipeline));
  EXPECT_EQ(hit.reaction.reactionType, 1);
  EXPECT_EQ(hit.reaction.healthChange, -20);
  EXPECT_EQ(hit.reaction.reactionName, Name32("hit"));
}

// With the player as victim the listener calls the hit processing itself, so no onHitReaction step
// appears. A parry cuts the pipeline short but not the listener, which still queues the player's
// hit event at the end.
TEST_F(CombatSkillHitPipeline, ParriedHitOnThePlayerStopsAtTheParryAndQueuesThePlayerHitEvent)
{
  Skill block(Name32(0x1268D69Eu));
  SkillInstance blocking(&block, player.get());
  blocking.m_InsideParryWindow = true;
  player.actor().setCurrentSkillInstance(&blocking);
  Hit hit(enemy.get());
  hit.instance.m_NextMessageDirection = glm::vec3(1.0f, 0.0f, 0.0f);

  EXPECT_TRUE(report(hit, enemy, player));

  EXPECT_EQ(takeTranscript(), (Transcript{"onAffectedBySkill", "hitZone", "isHitIgnored", "resolveHitGearPiece",
                                          "calculateDamage", "parry", "queuePlayerHitEvent"}));
  EXPECT_EQ(hit.reaction.reactionType, 14);
  EXPECT_EQ(enemy.actor().getActorState(), 25u);
  ASSERT_FALSE(player.object->getQueuedEvents().empty());
  EXPECT_EQ(player.object->getQueuedEvents().back().name, Name32(0x40E93768u));
}

// The enemy's swing as the engine delivers it (the blow of its hit window, swung across from its
// right) on the player in front of it, who meets it as the game's rules decide: the block skill
// blocks it, the parry of the other side only blocks it, and the parry of the side the swing
// comes from parries it and stuns the enemy; the combat report names each outcome.
TEST_F(CombatSkillHitPipeline, TheArrivingSwingIsBlockedOrParriedByThePlayersGuardOnItsSide)
{
  struct Case
  {
    const char* name;
    uint32_t guard;
    const char* outcome;
    bool stunned;
  };
  const Case cases[] = {
      {"no guard", 0u, "hit", false},
      {"block", 0xD86840ADu, "blocked", false},
      {"parry of the other side", 0xB0825AE5u, "blocked", false},
      {"parry meeting the swing", 0x1268D69Eu, "parried", true},
  };
  std::string pattern = (std::filesystem::temp_directory_path() / "vt-guard-XXXXXX").string();
  // mkdtemp replaces the trailing X characters in the string itself. The report path is therefore
  // built only afterwards, and the removal at the end can use the same string.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path report = std::filesystem::path(pattern) / "combat.txt";
  Level* level = LevelManager::getInstance()->getMainLevel();
  // The level's actor update drives the swing and the guard, so both characters have to be in the
  // level. They are taken out at the end because the main level outlives this test.
  level->addObject(player.object);
  level->addObject(enemy.object);
  ActorControllerComponent::m_AffectedBySkillListener = &listener;
  world.main->m_DuckHopBoundToMoveKeys = true;
  GameMessageManager::getInstance()->clear();
  Skill swing(Name32("swing"));
  swing.m_Duration = 1.0f;
  // The blow is due at 0.3 seconds. The five frames of 0.1 seconds run the swing to 0.5, past the
  // blow but short of the full second, so it can arrive only once.
  swing.m_MessageTimes = {0.3f};
  Skill::MessageEntry blow;
  blow.messageType = 0x80u;
  blow.reach = 250.0f;
  blow.arc = glm::radians(120.0f);
  blow.height = 200.0f;
  swing.m_MessageEntries = {blow};
  swing.m_HitDefinitions = {Skill::HitDefinition{0x80u, 0u, 0.6f, glm::vec2(1.0f, 0.0f), 0u}};
  swing.m_HitWindows = {Skill::HitWindow{0.3f, 0u}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(CombatReport::setFile(report.string()));
    // The guard as the game's skill data declares it: the block and the parries share the
    // block's cool-down group; only the parries have a parry window.
    Skill* guard = nullptr;
    if (c.guard != 0u)
    {
      // The parry window of 0 to 1 second covers the arrival at 0.3, while the block's window has
      // no length and can never parry. The outcome of the two parries therefore depends on their
      // side alone.
      const std::string window = c.guard == 0xD86840ADu ? "[0.0, 0.0]" : "[0.0, 1.0]";
      const std::string declared = R"({"skills": [{"name": ")" + std::string(Name32(c.guard).toHexString().c_str()) +
                                   R"(", "duration": 2.0, "cooldownAlias": "block", "minSkillStateDuration": 0.5, )" +
                                   R"("parryTimeWindow": )" + window + "}]}";
      rapidjson::Document skills;
      skills.Parse(declared.c_str());
      // The skill is declared by the hex text of its name and fetched by the number. The two
      // checks make sure that one skill was loaded and that it is found again under that number.
      ASSERT_EQ(SkillLibrary::load(skills, "guard.bin"), 1u);
      guard = SkillLibrary::getSkill(Name32(c.guard));
      ASSERT_NE(guard, nullptr);
    }
    // Swing and guard start in the same frame, so both clocks run together and the blow meets a
    // guard that is 0.3 seconds old.
    enemy.actor().activateSkill(&swing, true, Name32(), 0u, Name32(), 1.0f, 1.0f, player.get());
    if (guard != nullptr)
      player.actor().activateSkill(guard, true, Name32(), 0u, Name32(), 1.0f, 1.0f, nullptr);
    for (int frame = 0; frame < 5; ++frame)
      level->updateActors(0.1f);
    // The report is pointed away from the file before the file is read back, so nothing is still
    // being written to it.
    CombatReport::setFile("");
    std::ifstream in(report);
    std::vector<std::string> hits;
    for (std::string line; std::getline(in, line);)
      if (line.rfind("hit ", 0) == 0)
        hits.push_back(line);
    ASSERT_EQ(hits.size(), 1u) << "the swing arrives once";
    // A hit line holds the word hit, the frame, the attacker, the victim, the skill and the
    // outcome, separated by spaces. The frame is read only to step over it.
    std::istringstream words(hits[0]);
    std::string kind, frame, attacker, victim, skill, outcome;
    words >> kind >> frame >> attacker >> victim >> skill >> outcome;
    EXPECT_EQ(attacker + " " + victim + " " + skill, "enemy char_hero swing");
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(enemy.actor().getActorState() == 25u, c.stunned) << "the parried enemy is stunned";
    // The player's current skill came from the library, so it is dropped before the library is
    // cleared. Setting the enemy's state back to 0 ends a stun that the case may have left.
    player.actor().setCurrentSkillInstance(nullptr);
    enemy.actor().setCurrentSkillInstance(nullptr);
    enemy.actor().setActorState(0u, true, Name32(), nullptr, Name32());
    SkillLibrary::clear();
  }
  // The global listener pointer refers to a member of this fixture, so it must be reset before the
  // fixture is destroyed.
  ActorControllerComponent::m_AffectedBySkillListener = nullptr;
  GameMessageManager::getInstance()->clear();
  level->removeObject(player.get());
  level->removeObject(enemy.get());
  std::error_code error;
  // The overload with an error code does not throw, so a folder that cannot be removed does not
  // fail the test.
  std::filesystem::remove_all(pattern, error);
}

// Flag 0x40 on the skill instance marks a finishing hit, unlike the same bit on the message, which
// makes the filter ignore a hit. Without a matching finisher target the listener reports the hit
// as handled but stops before the pipeline.
TEST_F(CombatSkillHitPipeline, FinishingHitReachesOnlyTheFinisherTargetAndIsHeld)
{
  CharacterStatsBlueprint blueprint{Name32(0x12345678u)};
  enemy.stats().setCharacterStatsBlueprint(&blueprint);
  enemy.stats().setHealthAbsolute(10);
  pickSeverableLimb(enemy);

  Hit elsewhere(player.get());
  elsewhere.instance.m_Flags = 0x40u;
  EXPECT_TRUE(report(elsewhere, player, enemy));
  EXPECT_EQ(takeTranscript(), Transcript{"onAffectedBySkill"}) << "no finisher target yet";

  world.next->setFinisherTarget(enemy.record.characterStats);
  Hit hit(player.get());
  hit.instance.m_Flags = 0x40u;
  // The listener path has to use up this bit, as the check for 0 below shows. The hit is then held
  // like any lethal one on a picked limb: -5 and type 11.
  hit.message.m_Flags2 = 0x10000u;
  EXPECT_TRUE(report(hit, player, enemy));
  EXPECT_EQ(takeTranscript(),
            entryThenPipeline({"onAffectedBySkill", "hitZone", "onSkillEnergyGain", "onHitReaction"}, kFullPipeline));
  EXPECT_EQ(hit.message.m_Flags2, 0u);
  EXPECT_EQ(hit.reaction.healthChange, -5);
  EXPECT_EQ(hit.reaction.reactionType, 11);
}
} // namespace

namespace
{
// The struck limb of a damaged enemy flashes in the colour of its weak point's state.
TEST_F(CombatHitPipeline, DamagingHitHighlightsTheStruckLimb)
{
  struct Case
  {
    const char* label;
    uint32_t pieceState;  // ~0u: the struck name names no child
    bool highlighted;
    uint32_t colour;
  };
  // The piece's state bits choose the colour: 0x8 alone gives pink, 0x8 with 0x20 gives orange,
  // and neither gives blue. Bit 0x400 suppresses the highlight. If no child carries the struck
  // name, the flash still happens, in white.
  const Case cases[] = {{"no such child: white", ~0u, true, 0xFFFFFFFFu},
                        {"open weak point: orange", 0x28u, true, 0xFFB540FFu},
                        {"no weak point: blue", 0x0u, true, 0x4ABAFFFFu},
                        {"closed weak point: pink", 0x8u, true, 0xED145CFFu},
                        {"piece without highlight", 0x400u, false, 0u}};
  world.main->m_TargetedHitZone = 2;
  for (const Case& c : cases)
  {
    Combatant victim = world.makeEnemy();
    victim.stats()._setExternalCombinedSuperArmor(20);
    if (c.pieceState != ~0u)
      world.addPiece(victim, Name32("chest")).setStateFlags(c.pieceState);
    // The victim's model is what glows.
    auto* model = new ModelComponent();
    model->setModelName(Name32("enemy_model"));
    const RendererInterface::Ref mesh = RendererInterface::createMeshInstance();
    model->setMeshInstanceRef(mesh.toBits());
    victim.object->addComponent(Ptr<GameObjectComponent>(model));
    // The highlights are kept globally, so the entry of the previous case has to go before the
    // count below can mean anything.
    Vantrel::LimbHighlighting::clearAll();
    Hit hit(player.get());
    hit.reaction.hitPartName = Name32("chest");
    strike(hit, player, victim);
    SCOPED_TRACE(c.label);
    ASSERT_EQ(Vantrel::LimbHighlighting::entries().size(), c.highlighted ? 1u : 0u);
    if (c.highlighted)
    {
      const Vantrel::LimbHighlightingEntry& entry = *Vantrel::LimbHighlighting::entries().begin();
      const Tessel::Math2::Color colour = Vantrel::LimbHighlighting::colorFromRgba(c.colour);
      EXPECT_EQ(entry.color.r, colour.r);
      EXPECT_EQ(entry.color.g, colour.g);
      EXPECT_EQ(entry.color.b, colour.b);
      EXPECT_EQ(entry.groupId, 14);
      // The key is the hit zone that the key-driven state was aiming at, set to 2 before the loop.
      // It does not come from the name of the struck part.
      EXPECT_EQ(entry.key, 2);
      EXPECT_FLOAT_EQ(entry.timeLeft, 1.25f);
      EXPECT_EQ(entry.meshInstance, mesh);
    }
  }

  // Neither with the setting off nor on the player, though both have models that could glow.
  for (GameObject* character : {enemy.get(), player.get()})
  {
    auto* model = new ModelComponent();
    model->setModelName(Name32("character_model"));
    model->setMeshInstanceRef(RendererInterface::createMeshInstance().toBits());
    character->addComponent(Ptr<GameObjectComponent>(model));
  }
  world.module->setLimbHitlightsEnabled(false);
  Vantrel::LimbHighlighting::clearAll();
  Hit off(player.get());
  off.reaction.hitPartName = Name32("chest");
  strike(off, player, enemy);
  // The setting is turned on again before the enemy strikes the player, so the second hit tests
  // the rule about the player and not the setting. The single check at the end covers both hits.
  world.module->setLimbHitlightsEnabled(true);
  Hit onPlayer(enemy.get());
  onPlayer.reaction.hitPartName = Name32("chest");
  strike(onPlayer, enemy, player);
  EXPECT_TRUE(Vantrel::LimbHighlighting::entries().empty());
}
} // namespace

namespace
{
// The player's reaction to a hit restarts the key-driven state's seconds since the last hit
// reaction, which its follow-up attack and its blocking-skill rule count.
TEST_F(CombatHitPipeline, KeyMainLetterTheReactionToAHitRestartsTheHitReactionTimes)
{
  // The state's frames count the two times up; they run with the engine's input system and
  // the level's third-person camera.
  const bool ownInput = Globals::inputSystem == nullptr;
  if (ownInput)
    Globals::inputSystem = new Next::InputSystem();
  Ptr<GameObject> camera(new GameObject(Name32("thirdPersonCamera")));
  camera->addComponent(Ptr<GameObjectComponent>(new CameraComponent()));
  camera->addComponent(Ptr<GameObjectComponent>(new CameraControllerComponent()));
  LevelManager::getInstance()->getMainLevel()->addObject(camera);
  world.main->refreshPlayerReferences();
  // Ten frames of 0.5 seconds add up to 5 seconds, well above the limits of 1.5 and 1.0 checked
  // next. Those checks prove that the times were running, so the zeros after the hit are a real
  // restart.
  for (int frame = 0; frame < 10; ++frame)
    world.main->update(0.5f, nullptr);
  if (ownInput)
  {
    delete Globals::inputSystem;
    Globals::inputSystem = nullptr;
  }
  ASSERT_GT(world.main->m_TimeSinceHitReaction, 1.5f);
  ASSERT_GT(world.main->m_TimeSinceHitReactionB, 1.0f);
  Hit hit(enemy.get());
  strike(hit, enemy, player);
  // Types 0 and 2 are left out: an ignored hit and the early hit that stamina absorbs are not
  // reactions that restart the times.
  ASSERT_TRUE(hit.reaction.reactionType == 1 || hit.reaction.reactionType >= 3) << hit.reaction.reactionType;
  EXPECT_FLOAT_EQ(world.main->m_TimeSinceHitReaction, 0.0f);
  EXPECT_FLOAT_EQ(world.main->m_TimeSinceHitReactionB, 0.0f);
}
} // namespace

namespace
{
TEST_F(CombatHitPipeline, ABlowThePlayerReactsToBreaksTheFinisherHold)
{
  // The player holds the finisher action: its progress reaches the state as the input feeds it.
  world.next->setFinisherHoldProgressFromInput(0.4f);
  // Makes sure that a hold is really running, since otherwise the checks after the blow would pass
  // without the blow having broken anything.
  ASSERT_TRUE(world.next->isFinisherHoldInProgress());
  Hit hit(enemy.get());
  strike(hit, enemy, player);
  ASSERT_TRUE(hit.reaction.reactionType == 1 || hit.reaction.reactionType >= 3) << hit.reaction.reactionType;
  EXPECT_FALSE(world.next->isFinisherHoldInProgress());
  EXPECT_FALSE(world.next->m_FinisherHoldActive);
  // The stopwatch must go back to -1, not to 0, when the hold is broken.
  EXPECT_FLOAT_EQ(world.next->m_FinisherStopwatch, -1.0f);
}

// Counterpart to the test above: the same hold at 0.4, but with the player as the attacker. Only a
// blow that the player suffers may break the hold, so landing one leaves it running.
TEST_F(CombatHitPipeline, APlayersOwnBlowLeavesTheFinisherHold)
{
  world.next->setFinisherHoldProgressFromInput(0.4f);
  Hit hit(player.get());
  strike(hit, player, enemy);
  EXPECT_TRUE(world.next->isFinisherHoldInProgress());
}
} // namespace
