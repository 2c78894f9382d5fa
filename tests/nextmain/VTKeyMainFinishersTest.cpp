// The key-driven state's finishing moves: when the humanoid finisher is refused, which
// sequences it plays for the hand, the body part and the outcome, which gear piece, loot and
// outcome the evaluation picks, and the finishing hints it builds.

#include "TesselCoreInterpolator.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLightComponent.h"
#include "TesselCoreLog.h"
#include "TesselCoreLootTypeManager.h"
#include "TesselCoreModelComponent.h"
#include "VTActionStateWorld.h"
#include "VTDroneModuleItemData.h"
#include "VTGameplay.h"
#include "VTMainGameState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
using namespace ActionStateTest;
using Vantrel::MainGameState;

// Drives the MainGameState singleton against one enemy set up to be finished, then checks the
// state's fields, the played sequences and the log. A FinisherWorld is built for each case: its
// constructor locks the enemy, then the test adds gear pieces and sets a zone, health or blueprint
// flags before it calls the state. Some tests start a finisher through
// activateAttackSkillHumanoidFinisher and advance it with update; others call
// evaluateFinisherTarget or rebuildFinishingHints directly and start none. The state, the managers
// and the log outlive a case, so what a test changes there is put back before the next one.
const Name32 kArmRight(0xAAA4A62Fu);
const Name32 kArmLeft(0xAAA4A629u);

// The fixture owns the world, the enemy and the blueprint, while state refers to a singleton that
// lives on. Members are built in the order they are declared, so the world exists before the enemy
// is made in it. They are destroyed in reverse after the destructor's body has detached the
// singleton from them.
struct FinisherWorld
{
  World world;
  MainGameState& state = *MainGameState::getInstance();
  Ptr<GameObject> enemy = world.makeCharacter("enemy", glm::vec3(0.0f, 0.0f, 200.0f));
  // The enemy's stats receive the address of this member, and tests change m_Flags after that
  // call, so they rely on the flags being read through the pointer.
  CharacterStatsBlueprint blueprint{Name32("grunt")};
  std::vector<Tessel::Foundation::String> logged;
  Log::Listener previousListener;

  // Leaves the enemy locked at half health with no zone targeted, so a test that sets no zone
  // leaves the choice of piece to the evaluation's own draw. The player references are refreshed
  // first because the singleton may still hold those of an earlier world.
  FinisherWorld()
  {
    state.refreshPlayerReferences();
    enemyStats().setCharacterStatsBlueprint(&blueprint);
    enemyStats().setHealth(0.5f);
    state.setLockedTarget(enemy.get());
    state.m_AimInputValid = true;
    state.m_TargetedHitZone = 0;
    state.m_RememberedHitZone = 0;
    state.m_HitZoneEntries.clear();
    // The listener captures this and appends to logged, so it must not stay installed after the
    // fixture is gone. The one it displaces is kept so that it can be put back.
    previousListener = LogManager::getDefaultLog()->setListener([this](const LogEntry& p_Entry) { logged.push_back(p_Entry.text); });
  }
  ~FinisherWorld()
  {
    // The state outlives the world: a finisher still running ends as the program ends it.
    endFinisher();
    // Comes after endFinisher, so messages from the ending finisher still go to logged, and before
    // logged itself is destroyed, which happens once this body is done.
    LogManager::getDefaultLog()->setListener(previousListener);
    state.setLockedTarget(nullptr);
    state.m_FinishingHints.clear();
    state.m_HitZoneEntries.clear();
    state.m_LockedTargetNode = nullptr;
    state.m_FinisherTarget = nullptr;
    state.m_FinisherCameraSequence = nullptr;
    // Sequences and loot tables left behind would still be registered in the next case, where a
    // row such as the one without a camera sequence depends on their absence.
    TimedActionSequenceManager::getInstance()->clear();
    LootTypeManager::getInstance()->clear();
  }
  // The victim dies, and the update's timer runs out half a second later.
  void endFinisher()
  {
    // Cases in which the activation was refused or never tried have no finisher to end and return
    // here.
    if (!state.isFinisherActive())
      return;
    const EventArgs died(enemy.get(), Name32(), 0u);
    state.onObjectDied(&died);
    // 0.6 s is longer than the timer, so a single update is enough to end the finisher.
    state.update(0.6f, nullptr);
  }
  CharacterStatsComponent& enemyStats() const { return *enemy->findComponent<CharacterStatsComponent>(); }
  // Hangs a child with a gear piece and an inventory on the enemy. The child owns the component
  // and the enemy owns the child, so the returned reference holds only while the child stays
  // alive.
  CombatGearPieceComponent& piece(Name32 p_Name, float p_Durability, int32_t p_Weight = 0)
  {
    Ptr<GameObject> child(new GameObject(p_Name));
    auto* gear = new CombatGearPieceComponent();
    child->addComponent(Ptr<GameObjectComponent>(gear));
    child->addComponent(Ptr<GameObjectComponent>(new InventoryComponent()));
    gear->setDurability(p_Durability);
    gear->m_FinisherWeight = p_Weight;
    enemy->addChild(child);
    return *gear;
  }
  std::vector<std::string> played() const
  {
    // The list holds what was played since the manager was last cleared, which the destructor
    // does, so a case does not see the sequences of the one before.
    std::vector<std::string> names;
    for (const auto& entry : TimedActionSequenceManager::getInstance()->getPlayed())
      names.push_back(entry.name.toString().c_str());
    return names;
  }
  bool logs(const char* p_Text) const
  {
    // Compares whole messages. A search for a part would find "Activating CAMERA sequence" inside
    // "NOT Activating CAMERA sequence" and mix up the two outcomes.
    return std::any_of(logged.begin(), logged.end(), [p_Text](const auto& p_Line) { return p_Line == p_Text; });
  }
};

bool contains(const std::vector<std::string>& p_Names, const std::string& p_Name)
{
  return std::find(p_Names.begin(), p_Names.end(), p_Name) != p_Names.end();
}

TEST(MainGameStateFinishers, TheHumanoidFinisherWaitsForAFreePlayer)
{
  // State 9 appears in two rows: it is accepted without a roll and refused while the roll runs, so
  // there the refusal comes from the skill and not from the state number. State 8 is refused with
  // no skill running at all.
  const struct
  {
    const char* label;
    uint32_t actorState;
    bool rolling;
    bool started;
  } cases[] = {
      {"standing", 0u, false, true},
      {"in a skill", 9u, false, true},
      {"state 8", 8u, false, false},
      {"rolling", 9u, true, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    FinisherWorld w;
    w.piece(Name32("head"), 0.2f);
    if (c.rolling)
    {
      Skill& roll = w.world.addSkill(Name32("roll_forward"));
      roll.m_CooldownAlias = Name32(0xEF1DC8FDu);
      w.world.run(roll, 0.1f, c.actorState);
    }
    // Set after the roll was run, so the row's number is the one in force at the activation,
    // whatever running the skill did to the state.
    w.world.actor().setActorState(c.actorState, Name32(), Name32());
    EXPECT_EQ(w.state.activateAttackSkillHumanoidFinisher(), c.started);
    EXPECT_EQ(w.state.isFinisherActive(), c.started);
    // A refusal must not cost the player the lock on the enemy.
    if (!c.started)
      EXPECT_EQ(w.state.getLockedTarget(), w.enemy.get());
    // Ends the skill instance while the world that the roll was added to still exists.
    w.world.actor().finishCurrentSkillInstance();
  }
}

// The finished enemy's lights go out with the finisher, on real time.
TEST(MainGameStateFinishers, TheVictimsLightsFadeWhenTheFinisherStarts)
{
  FinisherWorld w;
  w.piece(Name32("head"), 0.2f);
  Ptr<GameObject> lamp(new GameObject(Name32("lamp")));
  auto* light = new LightComponent();
  lamp->addComponent(Ptr<GameObjectComponent>(light));
  w.enemy->addChild(lamp);
  // Drops interpolations left over from elsewhere, so the update below advances those that this
  // finisher starts.
  InterpolatorManager::getInstance()->clear();
  ASSERT_TRUE(w.state.activateAttackSkillHumanoidFinisher());
  EXPECT_TRUE(light->isPropertyAnimated(Name32("LightIntensity")));
  // Advances the interpolators directly, without an update of the state: the fade needs no help
  // from it and has reached exactly 0 within 0.6 s.
  InterpolatorManager::getInstance()->update(0.6f);
  EXPECT_EQ(light->getIntensity(), 0.0f);
}

// A finisher stays active however long it runs, until its victim's death starts the update's
// half-second timer.
TEST(MainGameStateFinishers, AFinisherEndsHalfASecondAfterItsVictimDies)
{
  FinisherWorld w;
  w.piece(Name32("head"), 0.2f);
  ASSERT_TRUE(w.state.activateAttackSkillHumanoidFinisher());
  // Together the two updates make 2 s, four times the length of the timer, which shows that it
  // does not run while the victim lives.
  w.state.update(1.0f, nullptr);
  w.state.update(1.0f, nullptr);
  EXPECT_TRUE(w.state.isFinisherActive()) << "before the victim died";
  const EventArgs died(w.enemy.get(), Name32(), 0u);
  w.state.onObjectDied(&died);
  // The first 0.3 s stays inside the half second; the second step brings the sum to 0.6 s and
  // passes its end.
  w.state.update(0.3f, nullptr);
  EXPECT_TRUE(w.state.isFinisherActive()) << "0.3 s after the death";
  w.state.update(0.3f, nullptr);
  EXPECT_FALSE(w.state.isFinisherActive()) << "0.6 s after the death";
}

// A humanoid finisher changes the player's health by the implants' healing amount a second
// after it started, once.
TEST(MainGameStateFinishers, TheFinisherChangesThePlayersHealthASecondLater)
{
  const struct
  {
    const char* label;
    float implantChange;
    float after;
  } cases[] = {{"a healing implant", 0.25f, 0.75f}, {"a draining implant", -0.1f, 0.4f}, {"no implant", 0.0f, 0.5f}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    FinisherWorld w;
    w.piece(Name32("head"), 0.2f);
    CharacterStatsComponent& player = *w.world.player->findComponent<CharacterStatsComponent>();
    player.setHealth(0.5f);
    ASSERT_TRUE(w.state.activateAttackSkillHumanoidFinisher());
    // Set after the activation, so the expected values hold only if the amount is read when the
    // change is applied, not when the finisher starts.
    Vantrel::HardCodedGameplay::setImplantHealingTotal(c.implantChange);
    w.state.update(0.5f, nullptr);
    EXPECT_FLOAT_EQ(player.getHealth(), 0.5f) << "half a second in";
    // Brings the total to 1.1 s, past the one-second mark. A change of 0.25 takes the health from
    // 0.5 to 0.75, and one of -0.1 takes it to 0.4.
    w.state.update(0.6f, nullptr);
    EXPECT_FLOAT_EQ(player.getHealth(), c.after);
    // Another full second would expose a repeat: the first row would then read 1.0 and the second
    // 0.3.
    w.state.update(1.0f, nullptr);
    EXPECT_FLOAT_EQ(player.getHealth(), c.after) << "once";
    // The total is global and the fixture does not reset it, so it would carry over into later
    // tests.
    Vantrel::HardCodedGameplay::setImplantHealingTotal(0.0f);
  }
}

// The expected names are joined from Finisher_as_, the hand, the body part or fail, and the role:
// hero_hand1 and the head give Finisher_as_hand1_head_attacker. When a failure has no fail pair
// registered, it falls back to the pair of the body part, as the fourth row shows.
TEST(MainGameStateFinishers, SequencesFollowTheHandTheBodyPartAndTheOutcome)
{
  const struct
  {
    const char* label;
    const char* selector;
    bool succeeds;
    bool failSequences;
    bool camera;
    const char* attacker;
    const char* target;
  } cases[] = {
      {"a cut with its camera", "hero_hand1", true, false, true, "Finisher_as_hand1_head_attacker", "Finisher_as_hand1_head_target"},
      {"no camera sequence", "hero_hand1", true, false, false, "Finisher_as_hand1_head_attacker", "Finisher_as_hand1_head_target"},
      {"a failure", "hero_hand2", false, true, true, "Finisher_as_hand2_fail_attacker", "Finisher_as_hand2_fail_target"},
      {"a failure without its own sequences", "hero_hand2", false, false, true, "Finisher_as_hand2_head_attacker",
       "Finisher_as_hand2_head_target"},
      {"no hand", "someone", true, false, false, "Finisher_as_head_attacker", "Finisher_as_head_target"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    FinisherWorld w;
    w.world.actor().setSkillSelectorName(Name32(c.selector));
    // An intact piece never fails the roll's chance against a healthy victim; a flag 0x80
    // blueprint always succeeds.
    w.piece(Name32("head"), 1.0f);
    w.blueprint.m_Flags = c.succeeds ? 0x80u : 0u;
    // A failure row has no blueprint flag and a victim with next to no health; together with the
    // intact piece this has to fail on each run, or the row would depend on chance.
    w.enemyStats().setHealth(c.succeeds ? 0.5f : 0.0001f);
    w.state.m_TargetedHitZone = 1;
    TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
    // Rebuilds the hand part of the name: a selector that starts with hero_ gives the rest and an
    // underscore, so hero_hand1 becomes hand1_. Searching with rfind from position 0 matches at
    // the start of the string only. The selector someone lacks the prefix and gives an empty hand.
    const std::string hand = std::string(c.selector).rfind("hero_", 0) == 0 ? std::string(c.selector).substr(5) + "_" : "";
    if (c.camera)
      sequences->addSequence(Name32(("Finisher_as_" + hand + "head_camera").c_str()), Name32());
    if (c.failSequences)
    {
      sequences->addSequence(Name32(("Finisher_as_" + hand + "fail_attacker").c_str()), Name32());
      sequences->addSequence(Name32(("Finisher_as_" + hand + "fail_target").c_str()), Name32());
    }
    ASSERT_TRUE(w.state.activateAttackSkillHumanoidFinisher());
    const std::vector<std::string> played = w.played();
    EXPECT_TRUE(contains(played, c.attacker));
    EXPECT_TRUE(contains(played, c.target));
    // The camera needs both a success and a registered sequence. The third row registers the
    // camera for the head and still expects it not to play, because the finisher fails.
    const bool cameraPlays = c.succeeds && c.camera;
    EXPECT_EQ(contains(played, "Finisher_as_" + hand + "head_camera"), cameraPlays);
    EXPECT_TRUE(w.logs(cameraPlays ? "Activating CAMERA sequence" : "NOT Activating CAMERA sequence"));
    EXPECT_EQ(w.state.getFinisherTarget(), w.enemy.get());
    EXPECT_EQ(w.state.m_HintAPending, !c.succeeds);
    // The destructor does not clear this flag, so without this line a failure would leak it into
    // the next case.
    w.state.m_HintAPending = false;
    EXPECT_FLOAT_EQ(w.state.m_PostFinisherTimer, 0.65f);
  }
}

// A targeted zone must have its piece: without one the evaluation refuses the enemy and does not
// fall back to another piece. A refusal is expected to leave bodyPart blank as well as to return
// false.
TEST(MainGameStateFinishers, TheEvaluationPicksThePieceOrRefusesTheEnemy)
{
  const struct
  {
    const char* label;
    int32_t zone;
    uint32_t blueprintFlags;
    float health;
    bool onlyLowerBody;
    bool evaluated;
    Name32 bodyPart;
  } cases[] = {
      {"zone 3", 3, 0u, 0.5f, false, true, kArmRight},
      {"zone 5 names the same arm", 5, 0u, 0.5f, false, true, kArmRight},
      {"zone 4", 4, 0u, 0.5f, false, true, kArmLeft},
      {"a zone without a piece", 1, 0u, 0.5f, false, false, Name32()},
      {"not finishable", 3, 0x200u, 0.5f, false, false, Name32()},
      {"dead", 3, 0u, 0.0f, false, false, Name32()},
      {"only the lower body, no zone", 0, 0u, 0.5f, true, false, Name32()},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    FinisherWorld w;
    if (c.onlyLowerBody)
      w.piece(Name32("lowerbody"), 0.2f);
    else
    {
      // Both arms are present, so the zone has to pick the side: 3 and 5 lead to the right arm and
      // 4 to the left, while zone 1 matches neither.
      w.piece(kArmRight, 0.5f);
      w.piece(kArmLeft, 0.5f);
    }
    w.blueprint.m_Flags = c.blueprintFlags;
    w.enemyStats().setHealth(c.health);
    w.state.m_TargetedHitZone = c.zone;
    Name32 bodyPart;
    Name32 loot;
    bool success = false;
    EXPECT_EQ(w.state.evaluateFinisherTarget(bodyPart, loot, success), c.evaluated);
    EXPECT_EQ(bodyPart, c.bodyPart);
  }
  // Without a locked enemy the outputs stay blank and the hints are emptied all the same.
  FinisherWorld w;
  w.state.setLockedTarget(nullptr);
  // Gives the call something to empty; with a list that was empty from the start the last check
  // would prove nothing.
  w.state.m_FinishingHints.push_back(MainGameState::FinishingHintEntry());
  Name32 bodyPart;
  Name32 loot;
  bool success = false;
  // Having no locked enemy is not a refusal, so a result of true does not by itself mean that a
  // body part was found.
  EXPECT_TRUE(w.state.evaluateFinisherTarget(bodyPart, loot, success));
  EXPECT_FALSE(bodyPart.valid());
  EXPECT_FALSE(success);
  EXPECT_TRUE(w.state.m_FinishingHints.empty());
}

TEST(MainGameStateFinishers, DrawsAndTheSuccessChanceFollowWeightsDamageAndBlueprint)
{
  // With every weight 0 the damage decides and the chance is at least a third: a victim at
  // seven tenths of its health always loses its only, barely damaged piece.
  {
    FinisherWorld w;
    w.piece(Name32("head"), 0.99f);
    w.enemyStats().setHealth(0.7f);
    Name32 bodyPart;
    Name32 loot;
    bool success = false;
    // The evaluation draws by chance, so it is repeated: one matching result would say little.
    for (int draw = 0; draw < 20; ++draw)
    {
      ASSERT_TRUE(w.state.evaluateFinisherTarget(bodyPart, loot, success));
      EXPECT_EQ(bodyPart, Name32("head"));
      EXPECT_TRUE(success);
    }
  }
  // Eleven weighted pieces: the eleventh is no candidate, and a draw in its share takes the first.
  {
    FinisherWorld w;
    // Ten weights of 1 and one of 1000 add up to 1010. The first piece gets its own share and that
    // of the eleventh, 1001 in 1010, or about 99 per cent of the draws.
    for (int i = 0; i < 10; ++i)
      w.piece(Name32(("piece" + std::to_string(i)).c_str()), 0.5f, 1);
    w.piece(Name32("last"), 0.5f, 1000);
    Name32 bodyPart;
    Name32 loot;
    bool success = false;
    uint32_t first = 0u;
    for (int draw = 0; draw < 20; ++draw)
    {
      ASSERT_TRUE(w.state.evaluateFinisherTarget(bodyPart, loot, success));
      EXPECT_NE(bodyPart, Name32("last"));
      first += bodyPart == Name32("piece0") ? 1u : 0u;
    }
    // Fifteen leaves room for the rare draws of the other nine candidates, 9 in 1010 together. Ten
    // equal shares would give the first piece about two draws in twenty, far below this limit.
    EXPECT_GE(first, 15u);
  }
}

TEST(MainGameStateFinishers, TheLootIsTheWeaponOnlyWhenThePlanIsHeldAndTheWeaponIsNot)
{
  // The last row settles the preference: when the player holds both, the plan's item is chosen
  // again and not the weapon.
  const struct
  {
    const char* label;
    bool holdsPlanItem;
    bool holdsWeapon;
    const char* loot;
  } cases[] = {
      {"both wanted", false, false, "plan_item"},
      {"plan item held", true, false, "sword"},
      {"both held", true, true, "plan_item"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    FinisherWorld w;
    ItemTypeManager* items = ItemTypeManager::getInstance();
    items->addItemType(Name32("sword"), 0x2u);
    items->addItemType(Name32("plan_item"));
    ItemType* plan = items->addItemType(Name32("plan"));
    // The factory is registered before createAdditionalData asks for data of this type. The
    // provider is static, which is why the case removes the factory again at its end.
    ItemType::ms_ItemTypeAdditionalDataProvider.registerFactory(
        new ItemTypeAdditionalDataFactory<Vantrel::ItemDataConstructionPlan>(Vantrel::ItemDataConstructionPlan::getStaticTypeName()));
    Vantrel::ItemDataConstructionPlanDesc planDesc;
    // The loot table lists plan, but the expected loot is the item that the plan names here.
    // Holding that item, not the plan, is also what makes the evaluation turn to the sword.
    planDesc.ItemTypeName = Name32("plan_item");
    ASSERT_TRUE(plan->createAdditionalData(Vantrel::ItemDataConstructionPlan::getStaticTypeName(), &planDesc));
    LootType* table = LootTypeManager::getInstance()->addLootType(Name32("arm_loot"), 0u);
    table->addItem(LootTypeItem(Name32("sword"), 1, 1, 1.0f));
    table->addItem(LootTypeItem(Name32("plan"), 1, 1, 1.0f));
    CombatGearPieceComponent& arm = w.piece(kArmRight, 0.5f);
    // The table belongs to the inventory of the arm itself, so it comes into play only because
    // zone 3 selects this piece below.
    arm.getGameObject()->findComponent<InventoryComponent>()->setInitialLootTypeName(Name32("arm_loot"));
    InventoryComponent& inventory = *w.world.player->findComponent<InventoryComponent>();
    if (c.holdsPlanItem)
      inventory.addItem(Name32("plan_item"), 1u);
    if (c.holdsWeapon)
      inventory.addItem(Name32("sword"), 1u);
    w.state.m_TargetedHitZone = 3;
    Name32 bodyPart;
    Name32 loot;
    bool success = false;
    ASSERT_TRUE(w.state.evaluateFinisherTarget(bodyPart, loot, success));
    EXPECT_EQ(loot, Name32(c.loot));
    ItemType::ms_ItemTypeAdditionalDataProvider.removeFactory(Vantrel::ItemDataConstructionPlan::getStaticTypeName());
  }
}

TEST(MainGameStateFinishers, HintsMarkTheChosenPartAndAtMostSixInAll)
{
  FinisherWorld w;
  w.enemy->addComponent(Ptr<GameObjectComponent>(new ModelComponent()));
  Skeleton* skeleton = w.enemy->findComponent<ModelComponent>()->getSkeleton();
  // Seven candidates: the chosen head and six other damaged parts on their own bones.
  const Name32 parts[7] = {Name32("head"), Name32("upperbody"), kArmRight, kArmLeft, Name32(0x35FFC481u), Name32(0x35FFC47Bu), Name32("tail")};
  for (uint16_t i = 0; i < 7; ++i)
  {
    // A new skeleton numbers its bones from 0 in the order they are added, so bone i has the index
    // i that its entry stores below.
    skeleton->addBone(Name32(("bone" + std::to_string(i)).c_str()), glm::vec3(0.0f, 10.0f * i, 0.0f));
    CombatGearPieceComponent& gear = w.piece(parts[i], 0.5f);
    // The entries are written by hand instead of through rebuildHitZoneEntries, which fixes the
    // order of the candidates: the head first and the tail last.
    MainGameState::HitZoneBoneEntry entry;
    entry.gearPieceName = parts[i];
    entry.boneIndex = i;
    entry.gearPiece = gear.getGameObject()->getComponent<CombatGearPieceComponent>();
    w.state.m_HitZoneEntries.push_back(entry);
  }
  w.state.rebuildFinishingHints(Name32("head"));
  // The limit includes the chosen part: the head takes the first place, the parts on bones 1 to 5
  // follow, and the tail on bone 6 is left out.
  ASSERT_EQ(w.state.m_FinishingHints.size(), 6u);
  EXPECT_EQ(w.state.m_FinishingHints[0].currentBone, 0u);
  // 0xFFFF means that the hint has no bone to move to, as the head is the destination itself. The
  // other hints store 0, the head's bone, and so start on their own part and head for the chosen
  // one.
  EXPECT_EQ(w.state.m_FinishingHints[0].m_PrimaryBoneIndex, 0xFFFFu);
  for (uint8_t i = 1u; i < 6u; ++i)
  {
    SCOPED_TRACE(i);
    EXPECT_EQ(w.state.m_FinishingHints[i].currentBone, i);
    EXPECT_EQ(w.state.m_FinishingHints[i].m_PrimaryBoneIndex, 0u);
    // Each secondary hint starts at its own bone in the world: 200 ahead, 10 units a bone up.
    EXPECT_NEAR(w.state.m_FinishingHints[i].m_WorldPosition[1], 10.0f * i, 1e-4f);
    EXPECT_NEAR(w.state.m_FinishingHints[i].m_WorldPosition[2], 200.0f, 1e-4f);
  }
  // The rebuild also records the enemy's node, which the marker test for the hit zones has to set
  // by hand.
  EXPECT_EQ(w.state.m_LockedTargetNode.getLive(), w.enemy->findComponent<NodeComponent>());
}
} // namespace
