// Limb aiming and dismemberment: cycling the aimed limb around the body, the aim directions,
// the limbs' flash on lock, the hit reaction's questions, the severed enemies waiting for their
// death with the reward, and the combat experience multiplier.

#include "TesselCoreModelComponent.h"
#include "TesselCoreQuest.h"
#include "TesselCoreRendererInterface.h"
#include "TesselCoreSoundSystem.h"
#include "VTActionStateWorld.h"
#include "VTLimbHighlighting.h"

#include <gtest/gtest.h>

namespace
{
using namespace ActionStateTest;

// The player at the origin and a locked enemy 300 ahead whose limbs can be aimed.
struct LimbWorld
{
  World world;
  Ptr<GameObject> enemy;
  CharacterStatsBlueprint blueprint{Name32("grunt")};

  // The enemy gets its aim flag and blueprint before the lock, so the state locks an enemy that is
  // ready to be aimed at. The stats component receives the address of the fixture's own blueprint
  // member, so a copied or moved fixture would leave the enemy pointing at the old one.
  LimbWorld()
  {
    enemy = world.makeCharacter("enemy", glm::vec3(0.0f, 0.0f, 300.0f));
    enemy->findComponent<ActorControllerComponent>()->addActorFlags(0x10000u);
    enemy->findComponent<CharacterStatsComponent>()->setCharacterStatsBlueprint(&blueprint);
    world.state->setLockedTarget(enemy.get());
  }
  // The enemy faces the player (rotated half a turn about the vertical axis).
  void faceThePlayer() { enemy->setWorldOrientation(glm::quat(0.0f, 0.0f, 1.0f, 0.0f)); }
  // Pushes straight into the state's list, so a test calls it once the constructor has locked the
  // enemy and before it selects a limb. Selection finds the bone by limb number: a zone for limb 4
  // named bone_arm_l makes the actor aim at bone_arm_l.
  void addZone(int32_t p_Limb, Name32 p_Bone) { world.state->m_TargetHitZones.push_back({p_Bone, static_cast<uint16_t>(p_Limb)}); }
  // The enemy's skeleton carries a bone of that name; a lock lists the limb whose weak point names it.
  void carryBone(Name32 p_Bone)
  {
    // The model component is added on the first call alone, so further bones join the same
    // skeleton instead of a second component.
    if (enemy->findComponent<ModelComponent>() == nullptr)
      enemy->addComponent(Ptr<GameObjectComponent>(new ModelComponent()));
    enemy->findComponent<ModelComponent>()->getSkeleton()->addBone(p_Bone, glm::vec3(0.0f));
  }
  CharacterStatsComponent& enemyStats() const { return *enemy->findComponent<CharacterStatsComponent>(); }
};

// The same stick direction walks the other way once the enemy faces the player: with direction 0
// the walk runs forwards from behind and backwards from the front. Forwards from no limb with 2
// and 8 aimable gives 2; backwards from no limb with 7 and 8 aimable gives 7. When 8 is both the
// start and the sole aimable limb, the walk comes back to it, answers false and plays no sound.
TEST(ActionStateLimbs, CyclingWalksTheRingFromTheSideThePlayerStandsOn)
{
  struct Case
  {
    const char* label;
    bool facing;
    std::vector<int32_t> aimable;
    int32_t startLimb;
    int32_t direction;
    bool selected;
    int32_t limb;
  } cases[] = {
      {"behind, up: forwards from no limb", false, {2, 8}, 0, 0, true, 2},
      {"behind, down: backwards from the top", false, {8, 7}, 0, 4, true, 7},
      {"in front, up: backwards from the top", true, {8, 7}, 0, 0, true, 7},
      {"in front, down: forwards from no limb", true, {2, 8}, 0, 4, true, 2},
      {"other direction: backwards from the top", false, {8, 7}, 0, 2, true, 7},
      {"skips limbs without a targeting offset", false, {8}, 0, 0, true, 8},
      {"no other limb: one full turn, limb kept", false, {8}, 8, 0, false, 8},
  };
  for (const Case& c : cases)
  {
    LimbWorld limbs;
    if (c.facing)
      limbs.faceThePlayer();
    // All eight limbs exist in each case and the list merely decides which have a targeting
    // offset. The walk therefore has to step over present but unaimable limbs, as from 0 to 8 in
    // the sixth case.
    for (int32_t limb = 1; limb <= 8; ++limb)
    {
      const bool aimable = std::find(c.aimable.begin(), c.aimable.end(), limb) != c.aimable.end();
      limbs.world.addLimb(*limbs.enemy, limb, Name32(("limb" + std::to_string(limb)).c_str()), aimable);
    }
    // Selecting the start limb comes before the sound count is read, so a sound played by the
    // selection itself can't be mistaken for one from the cycling. The counter is shared by the
    // whole process, which is why the difference is compared and not the value.
    limbs.world.state->selectTargetLimb(c.startLimb);
    const uint32_t sounds = SoundSystem::getUISoundCount();
    EXPECT_EQ(limbs.world.state->cycleTargetLimb(c.direction), c.selected) << c.label;
    EXPECT_EQ(limbs.world.state->m_TargetLimb, c.limb) << c.label;
    EXPECT_EQ(SoundSystem::getUISoundCount() - sounds, c.selected ? 1u : 0u) << c.label;
    if (c.selected)
    {
      // The shared aim direction has to match what the limb's own lookup returns. It is static and
      // outlives each case, so it is compared just where the cycle chose a limb.
      const std::array<float, 2> aim = Vantrel::NextMainGameState::getLimbAimDirection(static_cast<uint32_t>(c.limb));
      EXPECT_EQ(Vantrel::NextMainGameState::ms_LimbAimDirection[0], aim[0]) << c.label;
      EXPECT_EQ(SoundSystem::getLastUISound(), Name32(0x54229688u)) << c.label;
    }
  }
}

// Each precondition is taken away on its own: first the actor flag with the blueprint in place,
// then the blueprint with the flag restored. Limb 2 stays aimable throughout, so neither refusal
// can come from a lack of limbs, and the aimed limb must still be 0 at the end.
TEST(ActionStateLimbs, CyclingNeedsAnAimableTargetWithABlueprint)
{
  LimbWorld limbs;
  limbs.world.addLimb(*limbs.enemy, 2, Name32("head"));
  limbs.enemy->findComponent<ActorControllerComponent>()->removeActorFlags(0x10000u);
  EXPECT_FALSE(limbs.world.state->cycleTargetLimb(0));
  limbs.enemy->findComponent<ActorControllerComponent>()->addActorFlags(0x10000u);
  limbs.enemyStats().setCharacterStatsBlueprint(nullptr);
  EXPECT_FALSE(limbs.world.state->cycleTargetLimb(0));
  EXPECT_EQ(limbs.world.state->m_TargetLimb, 0);
}

// The directions are unit vectors, and the pairs 5 and 6 as well as 7 and 8 mirror each other in
// x. Limb 9, beyond the eight limbs the cycling test builds, gets the same (0, 1) as limbs 1 and
// 3. The tolerance of 1e-5 allows for the six digits written in the table.
TEST(ActionStateLimbs, AimDirectionsPerLimb)
{
  struct Case
  {
    uint32_t limb;
    float x;
    float y;
  } cases[] = {{1u, 0.0f, 1.0f},           {2u, 0.0f, -1.0f},          {3u, 0.0f, 1.0f},
               {5u, -0.984808f, 0.173648f}, {6u, 0.984808f, 0.173648f}, {7u, -0.67559f, -0.737277f},
               {8u, 0.67559f, -0.737277f},  {9u, 0.0f, 1.0f}};
  for (const Case& c : cases)
  {
    const std::array<float, 2> direction = Vantrel::NextMainGameState::getLimbAimDirection(c.limb);
    EXPECT_NEAR(direction[0], c.x, 1e-5f) << c.limb;
    EXPECT_NEAR(direction[1], c.y, 1e-5f) << c.limb;
  }
}

// The refused selection of limb 6 runs before the accepted one of limb 4, so the single event
// counted at the end covers both: the refusal must have sent nothing. Limb 4 ends up as current
// and previous limb alike, and the actor receives its bone and its number.
TEST(ActionStateLimbs, SelectionAimsTheZoneBoneAndTellsTheDrone)
{
  LimbWorld limbs;
  limbs.world.addLimb(*limbs.enemy, 4, Name32("arm_l"));
  limbs.world.addLimb(*limbs.enemy, 6, Name32("arm_l2"), false);
  limbs.addZone(4, Name32("bone_arm_l"));
  Ptr<GameObject> drone(new GameObject(Name32("drone")));
  int limbEvents = 0;
  // The lambda captures nothing, so the counter reaches it through the untyped pointer given to
  // the handler and is cast back to int inside.
  const EventHandler counter(&limbEvents, [](void* p_Count, EventArgs&) {
    ++*static_cast<int*>(p_Count);
    return false;
  });
  drone->connect(Name32(0xCA128893u), counter);
  limbs.world.state->m_PlayerDrone = drone.get();
  // Cleared by hand so that the flag tells the two selections apart: it must stay false after the
  // refusal and turn true after the accepted limb.
  limbs.world.state->m_TargetLimbChanged = false;
  limbs.world.state->selectTargetLimb(6);
  EXPECT_EQ(limbs.world.state->m_TargetLimb, 0) << "no targeting offset: nothing changes";
  EXPECT_FALSE(limbs.world.state->m_TargetLimbChanged);
  limbs.world.state->selectTargetLimb(4);
  EXPECT_EQ(limbs.world.state->m_TargetLimb, 4);
  EXPECT_EQ(limbs.world.state->m_PreviousTargetLimb, 4);
  EXPECT_TRUE(limbs.world.state->m_TargetLimbChanged);
  EXPECT_EQ(limbs.world.actor().getCurrentAimedBone(), Name32("bone_arm_l"));
  EXPECT_EQ(limbs.world.actor().getAimedLimbNumber(), 4u);
  EXPECT_EQ(limbEvents, 1);
  // The handler points at a local counter, so it is disconnected while both still exist. The drone
  // is declared after the world and is destroyed before it, hence the state's pointer to it is
  // cleared as well.
  drone->disconnect(Name32(0xCA128893u), counter);
  limbs.world.state->m_PlayerDrone = nullptr;
}

// The colour follows the limb's state flags first and its item second. Flag 0x8 alone gives the
// closed colour, 0x28 adds 0x20 and gives the open one, and 0x408 adds 0x400, which suppresses the
// flash. A droppable item without a weak point shares the open colour. An expected colour of 0
// means that no entry may be made at all.
TEST(ActionStateLimbs, LockFlashesTheLimbsInTheColourOfTheirState)
{
  struct Case
  {
    const char* label;
    uint32_t stateFlags;
    bool droppable;
    bool enabled;
    uint32_t colour;
  } cases[] = {
      {"closed weak point", 0x8u, false, true, 0xED145CFFu},
      {"open weak point", 0x28u, false, true, 0xFFB540FFu},
      {"droppable item, no weak point", 0x0u, true, true, 0xFFB540FFu},
      {"nothing to tell", 0x0u, false, true, 0x4ABAFFFFu},
      {"highlighting off", 0x8u, false, false, 0u},
      {"piece asks for no highlight", 0x408u, false, true, 0u},
  };
  for (const Case& c : cases)
  {
    LimbWorld limbs;
    limbs.world.module->setLimbHighlightingEnabled(c.enabled);
    // Both kinds of case hang an item on the limb and differ in the type's flags alone, so the
    // colour has to come from those flags and not from the mere presence of an item.
    ItemType* item = ItemTypeManager::getInstance()->addItemType(Name32("piece_item"), c.droppable ? 0x8u : 0x2000000u);
    limbs.world.addLimb(*limbs.enemy, 2, Name32("upperbody"), true, item).setStateFlags(c.stateFlags);
    limbs.carryBone(Name32("upperbody"));
    // The limb's own model is what glows.
    GameObject* limb = limbs.enemy->getChildByName(Name32("upperbody"));
    ASSERT_NE(limb, nullptr);
    auto* model = new ModelComponent();
    model->setModelName(Name32("limb_model"));
    const RendererInterface::Ref mesh = RendererInterface::createMeshInstance();
    model->setMeshInstanceRef(mesh.toBits());
    limb->addComponent(Ptr<GameObjectComponent>(model));
    // The fixture locked the enemy before this limb and its model existed. Unlocking, emptying the
    // shared list and locking again makes sure that the entries examined below come from a lock
    // that saw the finished limb.
    limbs.world.state->setLockedTarget(nullptr);
    Vantrel::LimbHighlighting::clearAll();
    limbs.world.state->setLockedTarget(limbs.enemy.get());
    const auto& entries = Vantrel::LimbHighlighting::entries();
    // An assertion that stops the test, because the checks below read the first entry and would
    // run past the end of an empty list.
    ASSERT_EQ(entries.size(), c.colour != 0u ? 1u : 0u) << c.label;
    if (c.colour != 0u)
    {
      const Tessel::Math2::Color colour = Vantrel::LimbHighlighting::colorFromRgba(c.colour);
      EXPECT_EQ(entries[0].color.r, colour.r) << c.label;
      EXPECT_EQ(entries[0].color.g, colour.g) << c.label;
      EXPECT_EQ(entries[0].color.b, colour.b) << c.label;
      // The group is the limb's number, here 2, so the flash can be traced back to the limb it
      // belongs to.
      EXPECT_EQ(entries[0].groupId, 2) << c.label;
      EXPECT_EQ(entries[0].key, 0) << c.label;
      EXPECT_FLOAT_EQ(entries[0].timeLeft, 1.25f) << c.label;
      EXPECT_EQ(entries[0].meshInstance, mesh) << c.label;
    }
  }
  Vantrel::LimbHighlighting::clearAll();
}

// An enemy without a record counts any hit. With a record, the number or the name may match:
// number 4 named head still counts while limb 1 is aimed. With no aim (0) the name is held against
// the record's own number, so upperbody recorded for limb 2 counts and head recorded for limb 2
// does not.
TEST(ActionStateLimbs, HitCountsForTheAimedLimbByNumberOrName)
{
  struct Case
  {
    const char* label;
    bool recorded;
    int32_t recordLimb;
    const char* recordName;
    int32_t aimed;
    bool counts;
  } cases[] = {
      {"no record", false, 0, "", 3, true},
      {"same limb", true, 3, "arm", 3, true},
      {"name of the aimed limb", true, 4, "head", 1, true},
      {"no aim, record names its own limb", true, 2, "upperbody", 0, true},
      {"no aim, other name", true, 2, "head", 0, false},
      {"other limb", true, 4, "arm", 3, false},
  };
  for (const Case& c : cases)
  {
    LimbWorld limbs;
    // The record holds the name, the limb number and whether the limb may be severed, keyed by the
    // enemy's address. In the first case no entry is made, which is different from an entry with
    // empty fields.
    if (c.recorded)
      limbs.world.state->m_EnemyInfo[limbs.enemy.get()] = {Name32(c.recordName), c.recordLimb, true};
    // Written directly because these enemies have no limbs: selectTargetLimb refuses a limb
    // without a targeting offset and would leave the aim at 0.
    limbs.world.state->m_TargetLimb = c.aimed;
    EXPECT_EQ(limbs.world.state->doesHitCountForTargetLimb(limbs.enemy.get()), c.counts) << c.label;
  }
}

// The first row is the accepted one, and each refusing row changes a single input of it, so a
// wrong answer points at one rule. The row for limb 5 shows the exception: without a droppable
// item limb 3 is refused and limb 5 is accepted. A stopwatch of -1 blocks nothing, while 2 seconds
// refuses an otherwise valid request.
TEST(ActionStateLimbs, SeverRequestRules)
{
  struct Case
  {
    const char* label;
    int32_t limb;
    bool droppable;
    bool killable;
    bool severable;
    uint32_t blocked;
    float stopwatch;
    bool answer;
  } cases[] = {
      {"droppable piece", 3, true, true, true, 0u, -1.0f, true},
      {"buff state 0", 3, false, true, true, 0u, -1.0f, false},
      {"limb 5 without buff state", 5, false, true, true, 0u, -1.0f, true},
      {"not killable", 3, true, false, true, 0u, -1.0f, false},
      {"record forbids", 3, true, true, false, 0u, -1.0f, false},
      {"blueprint forbids", 3, true, true, true, 1u, -1.0f, false},
      {"finisher held two seconds", 3, true, true, true, 0u, 2.0f, false},
  };
  for (const Case& c : cases)
  {
    LimbWorld limbs;
    ItemType* armour = ItemTypeManager::getInstance()->addItemType(Name32("armour"), 0x8u);
    limbs.world.addLimb(*limbs.enemy, c.limb, Name32("piece"), true, c.droppable ? armour : nullptr);
    limbs.addZone(c.limb, Name32("bone"));
    limbs.world.state->selectTargetLimb(c.limb);
    limbs.enemyStats().setKillable(c.killable);
    limbs.world.state->m_EnemyInfo[limbs.enemy.get()] = {Name32(), c.limb, c.severable};
    // The enemy's stats were given this blueprint by address in the fixture, so a change made here
    // reaches them without setting the blueprint again.
    limbs.blueprint.m_LimbSeverBlocked = c.blocked;
    limbs.world.state->m_FinisherStopwatch = c.stopwatch;
    // With both arguments false the call merely answers. Even an approved request must leave the
    // list of pending kills empty, whereas the next test passes true twice and finds an entry.
    EXPECT_EQ(limbs.world.state->requestLimbSever(false, false), c.answer) << c.label;
    EXPECT_TRUE(limbs.world.state->m_PendingKills.empty()) << c.label;
  }
}

// One enemy yields one entry however often it is severed. The first request creates it with a hit
// count of 0; the two after it bring the count to 2 without adding a second entry, and the last of
// them is refused.
TEST(ActionStateLimbs, SeveredEnemiesAreRecordedOnceAndCountTheirHits)
{
  LimbWorld limbs;
  ItemType* armour = ItemTypeManager::getInstance()->addItemType(Name32("armour"), 0x8u);
  Skill& counter = limbs.world.addSkill(Name32(0x8622C3A3u));
  Skill& other = limbs.world.addSkill(Name32("slash"));
  limbs.world.addLimb(*limbs.enemy, 3, Name32("piece"), true, armour);
  limbs.addZone(3, Name32("bone"));
  limbs.world.state->selectTargetLimb(3);
  // The skill has to be running before the request, since the entry stores the running instance
  // and is compared with this pointer further down.
  SkillInstance* severing = limbs.world.run(counter, 0.2f);
  ASSERT_TRUE(limbs.world.state->requestLimbSever(true, true));
  ASSERT_EQ(limbs.world.state->m_PendingKills.size(), 1u);
  EXPECT_TRUE(limbs.world.state->m_PendingKills[0].severedByCounterAttack);
  EXPECT_EQ(limbs.world.state->m_PendingKills[0].skillInstance, severing);
  EXPECT_EQ(limbs.world.state->m_PendingKills[0].hitCount, 0);
  // Another skill is accepted while the hit count stays below 2.
  limbs.world.run(other, 0.2f);
  EXPECT_TRUE(limbs.world.state->requestLimbSever(true, true));
  EXPECT_FALSE(limbs.world.state->requestLimbSever(true, true));
  EXPECT_EQ(limbs.world.state->m_PendingKills[0].hitCount, 2);
  EXPECT_EQ(limbs.world.state->m_PendingKills.size(), 1u);
}

// Both conditions are needed for the refill: the right level and the finished checklist item. Each
// of the two other rows drops one of them. The request itself succeeds in all three, so the energy
// going from 40 to 100 and the cooldown of 6 come on top of the severing.
TEST(ActionStateLimbs, SeveringInTheDetentionCentreRefillsEnergy)
{
  struct Case
  {
    const char* label;
    const char* level;
    bool questDone;
    bool refilled;
  } cases[] = {{"refill", "detention_center", true, true},
               {"checklist item open", "detention_center", false, false},
               {"other level", "arena", true, false}};
  for (const Case& c : cases)
  {
    LimbWorld limbs;
    limbs.world.setMainLevel(Name32(c.level));
    ItemType* armour = ItemTypeManager::getInstance()->addItemType(Name32("armour"), 0x8u);
    // The quest manager is shared by all tests. It is emptied before the case sets up its quest
    // and again after it, otherwise a finished item could reach the next case or another test.
    QuestManager::getInstance()->clear();
    QuestManager::getInstance()->add(Name32(0x21C12F93u))->addChecklistItem(Name32(0x1145B6E3u), c.questDone);
    limbs.world.addLimb(*limbs.enemy, 3, Name32("piece"), true, armour);
    limbs.addZone(3, Name32("bone"));
    limbs.world.state->selectTargetLimb(3);
    limbs.world.stats().setManaAbsolute(40);
    Vantrel::HardCodedGameplay& gameplay = *Vantrel::HardCodedGameplay::getInstance();
    EXPECT_TRUE(limbs.world.state->requestLimbSever(true, false)) << c.label;
    EXPECT_EQ(limbs.world.stats().getManaAbsolute(), c.refilled ? 100 : 40) << c.label;
    EXPECT_FLOAT_EQ(gameplay.m_EnergyDecayCooldown, c.refilled ? 6.0f : 0.0f) << c.label;
    QuestManager::getInstance()->clear();
  }
}

// Low energy kills the enemy even in state 19, while at full energy an enemy in that state is left
// in the list. A finisher hold in progress postpones the kill even at low energy. The player is at
// level 4 and still receives exactly the 120 points set as the reward.
TEST(ActionStateLimbs, PendingKillsDieWithTheirReward)
{
  struct Case
  {
    const char* label;
    int32_t playerEnergy;
    uint32_t enemyState;
    float holdProgress;
    bool killed;
  } cases[] = {
      {"low energy", 40, 19u, 0.0f, true},
      {"full energy, free enemy", 100, 0u, 0.0f, true},
      {"full energy, enemy in state 19 stays for a finisher", 100, 19u, 0.0f, false},
      {"finisher hold in progress", 40, 0u, 0.5f, false},
  };
  for (const Case& c : cases)
  {
    LimbWorld limbs;
    limbs.world.stats().setManaAbsolute(c.playerEnergy);
    limbs.world.stats().setCharacterLevel(4u);
    limbs.enemyStats().m_XPReward = 120.0f;
    limbs.enemy->findComponent<ActorControllerComponent>()->setActorState(c.enemyState, Name32(), Name32());
    limbs.world.state->m_FinisherHoldProgress = c.holdProgress;
    Vantrel::PendingKill entry;
    // The entry refers to the enemy through its stats component; its other fields keep their
    // defaults, as this test looks at the kill and the reward alone.
    entry.stats = limbs.enemy->getComponent<CharacterStatsComponent>();
    limbs.world.state->m_PendingKills.push_back(entry);
    limbs.world.state->processPendingKills();
    // An enemy that is spared must stay in the list with health left and no experience paid, so
    // these three checks run for both outcomes.
    EXPECT_EQ(limbs.world.state->m_PendingKills.empty(), c.killed) << c.label;
    EXPECT_EQ(limbs.enemyStats().getHealth() == 0.0f, c.killed) << c.label;
    EXPECT_FLOAT_EQ(limbs.world.stats().getCurrentExperience(), c.killed ? 120.0f : 0.0f) << c.label;
    // The last interface sound is shared by the process and would still hold the one from an
    // earlier kill, so it can be checked only after a kill in this case.
    if (c.killed)
    {
      EXPECT_TRUE(limbs.enemyStats().m_ExperienceGranted) << c.label;
      EXPECT_EQ(limbs.enemy->findComponent<SkeletalAnimationComponent>()->getAnimationSelectorActionHint(), Name32(0x1D924954u));
      EXPECT_EQ(SoundSystem::getLastUISound(), Name32(0x03A2815Eu)) << c.label;
    }
  }
}

// One pass has to empty a list of three different entries: one without stats, one whose enemy is
// already dead, and one alive whose experience was already granted. The last still dies, but the
// player's experience stays at 0 because the reward isn't paid twice.
TEST(ActionStateLimbs, PendingKillsForgetTheDeadAndPayOnce)
{
  LimbWorld limbs;
  Ptr<GameObject> dead = limbs.world.makeCharacter("dead", glm::vec3(100.0f, 0.0f, 0.0f));
  dead->findComponent<CharacterStatsComponent>()->setHealth(0.0f);
  limbs.enemyStats().m_XPReward = 50.0f;
  limbs.enemyStats().m_ExperienceGranted = true;
  limbs.world.stats().setManaAbsolute(40);
  Vantrel::PendingKill gone;
  Vantrel::PendingKill died;
  died.stats = dead->getComponent<CharacterStatsComponent>();
  Vantrel::PendingKill paid;
  paid.stats = limbs.enemy->getComponent<CharacterStatsComponent>();
  limbs.world.state->m_PendingKills = {gone, died, paid};
  limbs.world.state->processPendingKills();
  EXPECT_TRUE(limbs.world.state->m_PendingKills.empty());
  EXPECT_EQ(limbs.enemyStats().getHealth(), 0.0f);
  EXPECT_FLOAT_EQ(limbs.world.stats().getCurrentExperience(), 0.0f);
}

TEST(ActionStateLimbs, CombatExperienceMultiplierClimbsInThreeStepsToThree)
{
  World world;
  std::vector<float> seen;
  // Starting from 1, steps of 0.1 reach 1.5 at the fifth round, steps of 0.05 reach 2 at the
  // fifteenth, and steps of 0.025 need about 40 more to reach 3. Eighty rounds therefore go well
  // past the limit and show that the value is held there.
  for (int i = 0; i < 80; ++i)
  {
    // Raising consumes the pending mark, so it has to be set again for each round; the call after
    // the loop leaves it unset and must change nothing.
    world.state->m_XpModifierPending = true;
    world.state->raiseCombatXPGainModifier();
    EXPECT_FALSE(world.state->m_XpModifierPending);
    seen.push_back(world.stats().getCurrentCombatXPGainModifier());
  }
  EXPECT_NEAR(seen[0], 1.1f, 1e-5f);
  EXPECT_NEAR(seen[4], 1.5f, 1e-5f);
  EXPECT_NEAR(seen[5], 1.55f, 1e-5f);
  // The first value past 2 is one small step beyond it.
  const auto pastTwo = std::find_if(seen.begin(), seen.end(), [](float p_Value) { return p_Value > 2.0001f; });
  // The search looks for values above 2.0001 and not 2, since repeated float additions may land
  // slightly over 2 and would be taken for the next step.
  ASSERT_NE(pastTwo, seen.end());
  EXPECT_NEAR(*pastTwo, 2.025f, 1e-4f);
  // Reading the element before is valid because the sequence starts near 1.1, so the first value
  // past 2 can't be at the front.
  EXPECT_NEAR(*(pastTwo - 1), 2.0f, 1e-4f);
  EXPECT_FLOAT_EQ(seen.back(), 3.0f);
  // Without a pending kill it stays.
  world.state->raiseCombatXPGainModifier();
  EXPECT_FLOAT_EQ(world.stats().getCurrentCombatXPGainModifier(), 3.0f);
}
} // namespace
