// The equipment sets over a running game: gear weight and implant slots, equipping on the
// player and the menu character, three sets stored, switched and applied (also through a save
// game), a whole armour item set at once with its bonuses announced, and the implants kept in
// step with the active set.

#include "TesselCoreCombat.h"
#include "TesselCoreCombatGearPieceComponent.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreItemSet.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLevelContent.h"
#include "TesselCoreLog.h"
#include "TesselCoreQuest.h"
#include "TesselCoreSoundSystem.h"
#include "TesselUI3DShape.h"
#include "TesselUISystem.h"
#include "VTArmorItemData.h"
#include "VTDroneModuleItemData.h"
#include "VTGameStates.h"
#include "VTGameplay.h"
#include "VTImplantItemData.h"
#include "VTNextUIEquipRules.h"
#include "VTNextUIGameState.h"
#include "VTNextUIGearSlots.h"
#include "VTNextUIImplantRules.h"
#include "VTNextUIPageGear.h"
#include "VTNextUIPageImplants.h"
#include "VTNextUITextFormat.h"
#include "VTNextUITradeRules.h"
#include "VTSaveGameDesc.h"
#include "VTWeaponItemData.h"
#include "game/VTTestWorld.h"
#include "renderer/support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace EquipmentSetsTest
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::String;
namespace VTHelper = Vantrel::VTHelper;

const Name32 kSetName("es_test_set");
const Name32 kHalfBuff("es_test_set_half");
const Name32 kFullBuff("es_test_set_full");
const Name32 kHead("es_test_head");
const Name32 kBody("es_test_body");
const Name32 kArm("es_test_arm");
const Name32 kLeg("es_test_leg");
const Name32 kHeavyHead("es_test_heavy_head");
const Name32 kLiftingBody("es_test_lifting_body");
const Name32 kImplant("es_test_implant");
const Name32 kLiftingImplant("es_test_lifting_implant");
const Name32 kLightImplant("es_test_light_implant");
const Name32 kBlade("es_test_blade");
const Name32 kModule("es_test_module");
constexpr Name32 kTextSetBonusHalf{0x31f27987u};
constexpr Name32 kTextSetBonusFull{0x3da00b01u};

class EquipmentSetsWorld : public testing::Test
{
protected:
  void SetUp() override
  {
    struct Armour
    {
      Name32 name;
      uint32_t flags;
      float weight;
      Name32 set;
    };
    for (const Armour& a : {Armour{kHead, VTHelper::kItemFlagHead, 2.0f, kSetName}, Armour{kBody, VTHelper::kItemFlagBody, 3.0f, kSetName},
                            Armour{kArm, VTHelper::kItemFlagArms, 1.0f, kSetName}, Armour{kLeg, VTHelper::kItemFlagLegs, 1.0f, kSetName},
                            Armour{kHeavyHead, VTHelper::kItemFlagHead, 30.0f, Name32::Blank},
                            Armour{kLiftingBody, VTHelper::kItemFlagBody, -5.0f, Name32::Blank}})
    {
      ItemType* type = addType(a.name, a.flags, a.set);
      Vantrel::ItemDataArmorPieceDesc desc;
      desc.PowerConsumption = a.weight;
      ASSERT_TRUE(type->createAdditionalData(Name32("ItemDataArmorPiece"), &desc));
    }
    for (const auto& [name, weight] : {std::pair{kImplant, 12}, std::pair{kLiftingImplant, -4}, std::pair{kLightImplant, 1}})
    {
      ItemType* type = addType(name, VTHelper::kItemFlagImplant, Name32::Blank);
      Vantrel::ItemDataImplantDesc desc;
      desc.PowerConsumption = weight;
      ASSERT_TRUE(type->createAdditionalData(Name32("ItemDataImplant"), &desc));
    }
    Vantrel::ItemDataWeaponDesc weapon;
    ASSERT_TRUE(addType(kBlade, VTHelper::kItemFlagWeapon, Name32::Blank)->createAdditionalData(Name32("ItemDataWeapon"), &weapon));
    Vantrel::ItemDataDroneModuleDesc module;
    ASSERT_TRUE(
        addType(kModule, VTHelper::kItemFlagDroneModule, Name32::Blank)->createAdditionalData(Name32("ItemDataDroneModule"), &module));
    ItemSet* set = ItemSetManager::getInstance()->add(kSetName);
    set->addBonusRow(3u, kHalfBuff);
    set->addBonusRow(6u, kFullBuff);
    BuffManager::ms_BuffNames = {kHalfBuff, kFullBuff};
    BuffManager::getBuffData(kHalfBuff)->setBonusStage = 1u;
    BuffManager::getBuffData(kFullBuff)->setBonusStage = 2u;

    // The menu level shows no notifications by text id: a level of the game takes its place.
    LevelManager& levels = *LevelManager::getInstance();
    for (const Ptr<Level>& level : levels.getLevels())
      previousLevel = level.get() == levels.getMainLevel() ? level : previousLevel;
    levels.setMainLevel(Ptr<Level>(new Level(Name32("es_test_level"))));
    menu = dynamic_cast<Vantrel::NextUIGameState*>(GameStateManager::getInstance()->getGameStateByName(Name32("NextUI")));
    ASSERT_NE(menu, nullptr);
    context = menu->getContext();
    Vantrel::Helper::populateGameObjectCache(*context);
    ASSERT_NE(context->player, nullptr);
    ASSERT_NE(context->menuCharacter, nullptr);
    stats().setCharacterLevel(20u);
    context->updateImplantSlotCount();
    previousListener = LogManager::getDefaultLog()->setListener([this](const LogEntry& p_Entry) { log.emplace_back(p_Entry.text.c_str()); });
  }
  void TearDown() override
  {
    LogManager::getDefaultLog()->setListener(previousListener);
    GameStateManager::getInstance()->popAllGameStates();
    LevelManager::getInstance()->setMainLevel(previousLevel);
    ItemSetManager::getInstance()->clear();
    BuffManager::ms_BuffNames.clear();
  }

  ItemType* addType(Name32 p_Name, uint32_t p_Flags, Name32 p_Set)
  {
    ItemType* type = ItemTypeManager::getInstance()->addItemType(p_Name, p_Flags);
    type->setItemSetName(p_Set);
    return type;
  }
  InventoryComponent& inventory() { return *context->playerInventory.getLive(); }
  CharacterStatsComponent& stats() { return *context->playerStats.getLive(); }
  Ptr<ItemInstance> add(Name32 p_Type, int32_t p_Level = 1)
  {
    return inventory().addItem(p_Type, 1u, false, false, false, false, 1.0f, p_Level, -1, 0);
  }
  // The item the player's and the menu character's gear piece of that name show.
  ItemInstance* wornOn(Name32 p_Piece)
  {
    GameObject* child = context->player->getChildByName(p_Piece);
    const CombatGearPieceComponent* piece = child != nullptr ? child->findComponent<CombatGearPieceComponent>() : nullptr;
    return piece != nullptr ? piece->getItemInstance().get() : nullptr;
  }
  Name32 shownOn(Name32 p_Piece)
  {
    GameObject* child = context->menuCharacter->getChildByName(p_Piece);
    const CombatGearPieceComponent* piece = child != nullptr ? child->findComponent<CombatGearPieceComponent>() : nullptr;
    return piece != nullptr ? piece->getItemTypeName() : Name32("no piece");
  }
  size_t logged(const std::string& p_Text) const
  {
    return static_cast<size_t>(std::count_if(log.begin(), log.end(), [&](const std::string& p_Line) { return p_Line.find(p_Text) != std::string::npos; }));
  }
  // The set-bonus message the menu announces by a notifyNewSetBonuses call (they show as the
  // HUD's instant message): Blank when it announced nothing. A neutral marker message goes first.
  Name32 announcedBonus()
  {
    const Name32 marker(0x63ea305bu);
    world.module->addGenericNotificationById(marker, Name32::Blank, 1.0f, false, Name32::Blank, false, 0u, Name32::Blank, Name32::Blank);
    gearPage().notifyNewSetBonuses();
    const Name32 last = world.module->getLastInstantMessage();
    return last == marker ? Name32::Blank : last;
  }
  void frames(int p_Count)
  {
    for (int i = 0; i < p_Count; ++i)
      for (GameState* state : std::vector<GameState*>(GameStateManager::getInstance()->getStack()))
        state->runUpdateJob(1.0f / 60.0f);
  }
  Vantrel::UINext::GearPage& gearPage() { return *menu->getGearPage(); }
  Vantrel::UINext::ImplantsPage& implantsPage() { return *menu->getImplantsPage(); }
  Vantrel::EquipmentSets& sets() { return *VTHelper::getEquipmentSets(); }

  VantrelTest::TestWorld world;
  // A level of the data, loaded by a test.
  Ptr<Level> dataLevel;
  // The scripted gameplay that follows the implants worn.
  Vantrel::HardCodedGameplay& gameplay = *Vantrel::HardCodedGameplay::getInstance();
  Vantrel::NextUIGameState* menu = nullptr;
  Vantrel::UINext::MenuContext* context = nullptr;
  std::vector<std::string> log;
  Log::Listener previousListener;
  Ptr<Level> previousLevel;
};
} // namespace EquipmentSetsTest

namespace EquipmentSetsTest
{
// Gear weight and capacity with pieces and implants that lift the capacity, the armour and
// implant checks built on them, and the implant slots a character level unlocks.
TEST_F(EquipmentSetsWorld, GearWeightCapacityAndImplantSlotsFollowWornItemsAndLevel)
{
  struct Slots
  {
    uint32_t level;
    int32_t playthrough;
    int32_t slots;
  };
  for (const Slots& c : {Slots{19u, 0, 4}, Slots{20u, 0, 5}, Slots{89u, 0, 11}, Slots{90u, 0, 12}, Slots{200u, 0, 12},
                         Slots{129u, 1, 15}, Slots{130u, 2, 16}})
  {
    stats().setCharacterLevel(c.level);
    context->playthroughNumber = c.playthrough;
    context->updateImplantSlotCount();
    EXPECT_EQ(VTHelper::getImplantSlotCount(), c.slots) << "level " << c.level << " playthrough " << c.playthrough;
  }
  context->playthroughNumber = 0;
  stats().setCharacterLevel(20u);
  context->updateImplantSlotCount();
  Vantrel::updateUsedImplantSlots(*context);

  // Level 20, a worn body of weight -5 and an implant of weight 12.
  Ptr<ItemInstance> liftingBody = add(kLiftingBody);
  ASSERT_TRUE(VTHelper::equipArmorPiece(&inventory(), context->menuCharacter, 3u, nullptr, liftingBody.get(), false));
  Ptr<ItemInstance> implant = add(kImplant);
  ASSERT_TRUE(VTHelper::tryEquipImplant(implant.get(), nullptr));
  EXPECT_EQ(Vantrel::Helper::Stats::getPlayerGearWeightCapacity(), 25);
  EXPECT_EQ(Vantrel::Helper::Stats::getPlayerGearWeight(), 12);
  EXPECT_EQ(Vantrel::Helper::Stats::getPlayerFreeGearWeight(), 13);
  EXPECT_EQ(VTHelper::getUsedImplantSlots(), 1);
  EXPECT_EQ(VTHelper::getFreeImplantSlots(), 4);

  Ptr<ItemInstance> heavyHead = add(kHeavyHead);
  Ptr<ItemInstance> setHead = add(kHead);
  int32_t reason = 0;
  int32_t change = 0;
  EXPECT_FALSE(VTHelper::canEquipArmorPiece(heavyHead.get(), nullptr, &reason, &change));
  EXPECT_EQ(reason, VTHelper::kEquipRefusedWeight);
  EXPECT_EQ(change, 30);
  // At level 37 the heavy head fills the capacity (42) exactly; a lighter head may replace it.
  stats().setCharacterLevel(37u);
  reason = 0;
  EXPECT_TRUE(VTHelper::canEquipArmorPiece(heavyHead.get(), nullptr, &reason, &change));
  ASSERT_TRUE(VTHelper::equipArmorPiece(&inventory(), context->menuCharacter, 0u, nullptr, heavyHead.get(), false));
  EXPECT_EQ(Vantrel::Helper::Stats::getPlayerFreeGearWeight(), 0);
  EXPECT_TRUE(VTHelper::canEquipArmorPiece(setHead.get(), heavyHead.get(), &reason, &change));
  EXPECT_EQ(change, -28);
  EXPECT_EQ(reason, 0) << "an allowed check leaves the reason alone";
  EXPECT_FALSE(VTHelper::canEquipArmorPiece(heavyHead.get(), nullptr, &reason, &change)) << "already worn";
  EXPECT_EQ(change, 0);

  // An implant of weight -4 lifts the capacity; it may come off only while the rest fits.
  context->updateImplantSlotCount();
  Ptr<ItemInstance> lifting = add(kLiftingImplant);
  Ptr<ItemInstance> light = add(kLightImplant);
  ASSERT_TRUE(VTHelper::tryEquipImplant(lifting.get(), nullptr));
  EXPECT_TRUE(VTHelper::canUnequipImplant(lifting.get(), &reason));
  ASSERT_TRUE(VTHelper::tryEquipImplant(light.get(), nullptr));
  EXPECT_FALSE(VTHelper::canUnequipImplant(lifting.get(), &reason));
  EXPECT_EQ(reason, VTHelper::kEquipRefusedWeight);
  EXPECT_TRUE(VTHelper::canUnequipImplant(light.get(), nullptr));
  EXPECT_FALSE(VTHelper::canUnequipImplant(setHead.get(), nullptr)) << "not worn";

  // No free slot: level 37 unlocks 6; five more implants of weight 0 fill them.
  reason = 0;
  for (int i = 0; VTHelper::getFreeImplantSlots() > 0; ++i)
  {
    const Name32 name(("es_test_free_implant_" + std::to_string(i)).c_str());
    Vantrel::ItemDataImplantDesc desc;
    desc.PowerConsumption = 0;
    ASSERT_TRUE(addType(name, VTHelper::kItemFlagImplant, Name32::Blank)->createAdditionalData(Name32("ItemDataImplant"), &desc));
    ASSERT_TRUE(VTHelper::tryEquipImplant(add(name).get(), &reason));
  }
  Ptr<ItemInstance> spare = add(kLightImplant);
  EXPECT_FALSE(VTHelper::canEquipImplant(spare.get(), &reason));
  EXPECT_EQ(reason, VTHelper::kEquipRefusedNoSlot);
}

// Each armour slot puts its piece on the player (flagged equipped, no longer new) and shows the
// type on the menu character; picking the worn piece again takes it off. The weapon goes to
// combat-gear slot 0, the drone module is flagged equipped.
TEST_F(EquipmentSetsWorld, ArmourWeaponAndDroneModuleGoOnThePlayerAndTheMenuCharacter)
{
  struct Piece
  {
    uint32_t slot;
    Name32 type;
    std::vector<Name32> pieces;
  };
  const Piece cases[] = {{2u, kHead, {Name32("head")}},
                         {3u, kBody, {Name32("upperbody"), Name32("lowerbody")}},
                         {4u, kArm, {VTHelper::kGearPieceRightArm}},
                         {5u, kArm, {VTHelper::kGearPieceLeftArm}},
                         {6u, kLeg, {VTHelper::kGearPieceLeftLeg}},
                         {7u, kLeg, {VTHelper::kGearPieceRightLeg}}};
  for (const Piece& c : cases)
  {
    Ptr<ItemInstance> item = add(c.type);
    item->setNew(true);
    const uint8_t kind = VTHelper::kGearSlotPieceKind[c.slot];
    EXPECT_TRUE(VTHelper::equipArmorPiece(&inventory(), context->menuCharacter, kind, nullptr, item.get(), true)) << c.slot;
    EXPECT_EQ(VTHelper::getEquippedGearItem(c.slot, *context), item.get()) << c.slot;
    EXPECT_TRUE(item->isEquipped()) << c.slot;
    EXPECT_FALSE(item->isNew()) << c.slot;
    for (Name32 piece : c.pieces)
    {
      EXPECT_EQ(wornOn(piece), item.get()) << c.slot;
      EXPECT_EQ(shownOn(piece), c.type) << c.slot;
    }
    EXPECT_FALSE(VTHelper::equipArmorPiece(&inventory(), context->menuCharacter, kind, nullptr, item.get(), true)) << c.slot;
    EXPECT_EQ(VTHelper::getEquippedGearItem(c.slot, *context), nullptr) << c.slot;
    EXPECT_FALSE(item->isEquipped()) << c.slot;
    for (Name32 piece : c.pieces)
      EXPECT_EQ(shownOn(piece), Name32::Blank) << c.slot;
  }

  Ptr<ItemInstance> blade = add(kBlade);
  CombatGearComponent* gear = context->playerGear.getLive();
  CombatGearComponent* shownGear = context->menuCharacterGear.getLive();
  ASSERT_NE(shownGear, nullptr);
  EXPECT_TRUE(VTHelper::equipWeapon(&inventory(), gear, shownGear, context->menuCharacter, nullptr, blade.get()));
  EXPECT_EQ(VTHelper::getEquippedGearItem(0u, *context), blade.get());
  EXPECT_FALSE(gear->areWeaponsEquippedCombatState());
  EXPECT_TRUE(shownGear->areWeaponsEquippedCombatState());
  EXPECT_EQ(shownGear->getCombatGearSlotItemType(0u)->getName(), kBlade);
  EXPECT_FALSE(VTHelper::equipWeapon(&inventory(), gear, shownGear, context->menuCharacter, blade.get(), blade.get()));

  Ptr<ItemInstance> first = add(kModule);
  Ptr<ItemInstance> second = add(kModule);
  // The shipped hero's basic module is the one the drone carries before: the page swaps it out.
  EXPECT_TRUE(VTHelper::equipDroneModule(context->playerDrone, context->menuCharacterChild, VTHelper::getEquippedDroneModule(&inventory()),
                                         first.get()));
  EXPECT_TRUE(VTHelper::equipDroneModule(context->playerDrone, context->menuCharacterChild, first.get(), second.get()));
  EXPECT_EQ(VTHelper::getEquippedDroneModule(&inventory()), second.get());
  EXPECT_FALSE(first->isEquipped());
  EXPECT_FALSE(VTHelper::equipDroneModule(context->playerDrone, context->menuCharacterChild, second.get(), second.get()));
}
} // namespace EquipmentSetsTest

namespace EquipmentSetsTest
{
// equipItemSet with five pieces of the set fails and keeps the five worn; a sixth completes it
// and a seventh (a second helmet) is skipped. The half-set and full-set bonuses are each
// announced once, and again after the set was broken and completed anew.
TEST_F(EquipmentSetsWorld, AWholeItemSetIsWornAtOnceAndItsBonusesAreAnnouncedOnce)
{
  Ptr<ItemInstance> head = add(kHead);
  add(kBody);
  add(kArm);
  add(kArm);
  Ptr<ItemInstance> leg = add(kLeg);
  EXPECT_FALSE(VTHelper::equipItemSet(head.get()));
  EXPECT_EQ(logged("Equip Set failed"), 1u);
  EXPECT_EQ(VTHelper::countEquippedSetPieces(head.get()), 5u);
  EXPECT_EQ(VTHelper::getEquippedGearItem(7u, *context), nullptr) << "the right leg stays empty";
  EXPECT_EQ(announcedBonus(), kTextSetBonusHalf);
  EXPECT_EQ(announcedBonus(), Name32::Blank) << "announced once";

  Ptr<ItemInstance> secondLeg = add(kLeg);
  add(kHead);
  EXPECT_TRUE(VTHelper::equipItemSet(head.get()));
  EXPECT_EQ(VTHelper::countEquippedSetPieces(head.get()), 6u);
  EXPECT_EQ(VTHelper::getEquippedGearItem(2u, *context), head.get()) << "the first helmet is kept, the second skipped";
  EXPECT_EQ(announcedBonus(), kTextSetBonusFull);
  EXPECT_EQ(announcedBonus(), Name32::Blank);

  // Taking a leg off loses the full-set bonus; wearing it again announces it again.
  VTHelper::equipArmorPiece(&inventory(), context->menuCharacter, 5u, nullptr, VTHelper::getEquippedGearItem(7u, *context), true);
  EXPECT_EQ(announcedBonus(), Name32::Blank);
  ItemInstance* unworn = secondLeg->isEquipped() ? leg.get() : secondLeg.get();
  VTHelper::equipArmorPiece(&inventory(), context->menuCharacter, 5u, nullptr, unworn, true);
  EXPECT_EQ(announcedBonus(), kTextSetBonusFull);

  EXPECT_FALSE(VTHelper::equipItemSet(add(kHeavyHead).get())) << "a piece of no set";
  EXPECT_FALSE(VTHelper::equipItemSet(add(kBlade).get())) << "no armour piece";

  // A whole set at the playthrough's highest item level: 10 in the first playthrough, 20 later.
  struct Complete
  {
    int32_t level;
    int32_t playthrough;
    bool complete;
  };
  for (const Complete& c : {Complete{9, 0, false}, Complete{10, 0, true}, Complete{10, 1, false}, Complete{20, 3, true}})
  {
    for (const Ptr<ItemInstance>& item : inventory().getItems())
      if (item->getItemType()->getItemSetName() == kSetName)
        item->setItemLevel(c.level);
    EXPECT_EQ(VTHelper::isItemSetComplete(head->getItemType(), &inventory(), c.playthrough), c.complete) << c.level;
  }
  inventory().removeItem(secondLeg);
  EXPECT_FALSE(VTHelper::isItemSetComplete(head->getItemType(), &inventory(), 0)) << "one leg left";
}

// The implant half of the active set: an implant equipped outside the menu is recorded at the
// next sync, an entry of an implant no longer worn is freed, and with all sixteen entries taken
// the implant is worn unrecorded.
TEST_F(EquipmentSetsWorld, TheActiveSetsImplantEntriesFollowTheWornImplants)
{
  stats().setCharacterLevel(130u);
  context->playthroughNumber = 1;
  context->updateImplantSlotCount();
  Vantrel::updateUsedImplantSlots(*context);
  Vantrel::EquipmentSets& record = sets();
  record.activeSet = 2u;
  Name32* entries = record.activeImplants();
  std::fill(entries, entries + Vantrel::kImplantSetSlotCount, Name32::Blank);
  entries[0] = kImplant;

  Ptr<ItemInstance> light = add(kLightImplant);
  ASSERT_TRUE(VTHelper::tryEquipImplant(light.get(), nullptr));
  EXPECT_EQ(std::count(entries, entries + Vantrel::kImplantSetSlotCount, kLightImplant), 0);
  Vantrel::UINext::ImplantsPage::syncActiveSetImplants(*context);
  EXPECT_EQ(entries[0], kLightImplant) << "the unworn entry is freed and the worn implant takes it";
  EXPECT_EQ(context->usedImplantSlots, 1);

  // The toggle records in the set, the toggle back frees the entry.
  Ptr<ItemInstance> implant = add(kImplant);
  EXPECT_TRUE(implantsPage().toggleImplant(implant.get()));
  EXPECT_EQ(entries[1], kImplant);
  EXPECT_TRUE(implantsPage().toggleImplant(implant.get()));
  EXPECT_EQ(entries[1], Name32::Blank);
  EXPECT_FALSE(implant->isEquipped());

  // Every entry taken: the implant is worn, nothing is written outside the set.
  const Vantrel::EquipmentSets before = record;
  std::fill(entries, entries + Vantrel::kImplantSetSlotCount, kLightImplant);
  implantsPage().equipImplant(implant.get(), true);
  EXPECT_TRUE(implant->isEquipped());
  EXPECT_EQ(std::count(entries, entries + Vantrel::kImplantSetSlotCount, kImplant), 0);
  EXPECT_EQ(logged("is worn without being recorded"), 1u);
  for (uint32_t set = 0u; set < 2u; ++set)
    EXPECT_TRUE(std::equal(std::begin(before.implantItemTypeNames[set]), std::end(before.implantItemTypeNames[set]),
                           std::begin(record.implantItemTypeNames[set])));

  // Another set keeping the implant marks it.
  record.implantItemTypeNames[0][3] = kImplant;
  EXPECT_TRUE(VTHelper::isInOtherEquipmentSet(implant.get()));
  record.activeSet = 0u;
  EXPECT_FALSE(VTHelper::isInOtherEquipmentSet(implant.get()));
}
} // namespace EquipmentSetsTest

namespace EquipmentSetsTest
{
// Three sets: the worn gear and implants are stored into the active set, a switch slides the
// pages out and in over frames and dresses the player by the new set, and a save game brings
// the active set back on load. A damaged save naming set 5 loads set 0 and keeps the rest.
TEST_F(EquipmentSetsWorld, SetsAreStoredSwitchedOverFramesAndAppliedAfterASaveAndALoad)
{
  Tessel::Renderer::Testing::TemporaryDirectory directory{"vantrel-equipment-sets"};
  Quest* det = QuestManager::getInstance()->add(Name32("DET"));
  det->addChecklistItem(Name32(0x1145B6E3u), true);
  context->player->fireEvent(Vantrel::NextUIGameState::kEventOpenCharacterMenu, nullptr);
  ASSERT_EQ(GameStateManager::getInstance()->getTopGameState(), menu);
  const auto store = [this] {
    IntEventArgs args(nullptr, 1);
    menu->refreshEquipmentPages(args);
  };
  const auto switchTo = [this](uint8_t p_Set, bool p_Direction) {
    menu->beginEquipmentSetSwitch(p_Set, p_Direction);
    EXPECT_EQ(menu->getEquipmentSwitchPhase(), 1u);
    EXPECT_FALSE(menu->onInputAction(Vantrel::UINext::kActionSelect, 0u, 1.0f)) << "no input while the sets switch";
    // The pages slide out over the first phase's frames; the phases that follow are recorded as
    // they change.
    std::vector<uint8_t> phases;
    uint8_t last = 1u;
    for (int i = 0; i < 240 && menu->getEquipmentSwitchPhase() != 0u; ++i)
    {
      // The slides are property animations, which the engine's frame moves on.
      InterpolatorManager::getInstance()->update(1.0f / 60.0f);
      frames(1);
      if (menu->getEquipmentSwitchPhase() != last)
        phases.push_back(last = menu->getEquipmentSwitchPhase());
    }
    EXPECT_EQ(phases, (std::vector<uint8_t>{2u, 0u}));
  };

  Ptr<ItemInstance> head = add(kHead, 4);
  Ptr<ItemInstance> light = add(kLightImplant);
  VTHelper::equipArmorPiece(&inventory(), context->menuCharacter, 0u, nullptr, head.get(), true);
  ASSERT_TRUE(implantsPage().toggleImplant(light.get()));
  store();
  EXPECT_EQ(sets().gearItemTypeNames[0][2], kHead);
  EXPECT_EQ(sets().gearItemLevels[0][2], 4);
  EXPECT_EQ(sets().implantItemTypeNames[0][0], kLightImplant);

  // Set 1 is empty: the switch takes everything off.
  switchTo(1u, false);
  EXPECT_EQ(sets().activeSet, 1u);
  EXPECT_FALSE(head->isEquipped());
  EXPECT_FALSE(light->isEquipped());
  Ptr<ItemInstance> body = add(kLiftingBody, 2);
  Ptr<ItemInstance> implant = add(kImplant);
  VTHelper::equipArmorPiece(&inventory(), context->menuCharacter, 3u, nullptr, body.get(), true);
  ASSERT_TRUE(implantsPage().toggleImplant(implant.get()));
  store();
  EXPECT_EQ(sets().gearItemTypeNames[1][3], kLiftingBody);

  switchTo(0u, true);
  EXPECT_EQ(VTHelper::getEquippedGearItem(2u, *context), head.get());
  EXPECT_EQ(VTHelper::getEquippedGearItem(3u, *context), nullptr);
  EXPECT_TRUE(light->isEquipped());
  EXPECT_FALSE(implant->isEquipped());
  EXPECT_EQ(shownOn(Name32("head")), kHead);

  // Saved with set 0 active; set 1 is worn when the save is loaded again.
  const std::string path = directory.path("sets.sav");
  ASSERT_TRUE(world.module->ApplicationModule::saveGame(path.c_str()));
  menu->applyEquipmentSet(1u);
  ASSERT_EQ(VTHelper::getEquippedGearItem(3u, *context), body.get());
  ASSERT_TRUE(world.module->loadGame(path.c_str()));
  // The load gives the inventory its saved items anew.
  const auto wornType = [this](uint32_t p_Slot) {
    const ItemInstance* item = VTHelper::getEquippedGearItem(p_Slot, *context);
    return item != nullptr ? item->getItemTypeName() : Name32::Blank;
  };
  EXPECT_EQ(sets().activeSet, 0u);
  EXPECT_EQ(wornType(2u), kHead);
  EXPECT_EQ(wornType(3u), Name32::Blank);
  EXPECT_TRUE(inventory().getItem(kLightImplant)->isEquipped());
  EXPECT_FALSE(inventory().getItem(kImplant)->isEquipped());
  EXPECT_EQ(sets().gearItemTypeNames[1][3], kLiftingBody);

  // A save naming set 5: set 0 is applied, the other entries survive.
  Vantrel::VantrelSaveGameDesc damaged;
  damaged.initFromGameState();
  damaged.m_EquipmentSets.activeSet = 5u;
  const std::string damagedPath = directory.path("damaged.sav");
  ASSERT_TRUE(damaged.writeToFile(damagedPath.c_str()));
  menu->applyEquipmentSet(1u);
  ASSERT_TRUE(world.module->loadGame(damagedPath.c_str()));
  EXPECT_EQ(logged("Equipment set 5 does not exist"), 1u);
  EXPECT_EQ(sets().activeSet, 0u);
  EXPECT_EQ(wornType(2u), kHead);
  EXPECT_EQ(wornType(3u), Name32::Blank);
  EXPECT_EQ(sets().gearItemTypeNames[1][3], kLiftingBody);

  // A save whose active set names a head and an implant the inventory lacks: each is logged,
  // the head's entry is cleared, the implant's kept for when it is owned again, and nothing
  // else is lost.
  Vantrel::VantrelSaveGameDesc lacking;
  lacking.initFromGameState();
  lacking.m_EquipmentSets.gearItemTypeNames[0][2] = Name32("es_test_lost_head");
  lacking.m_EquipmentSets.gearItemLevels[0][2] = 3;
  lacking.m_EquipmentSets.implantItemTypeNames[0][1] = Name32("es_test_lost_implant");
  const std::string lackingPath = directory.path("lacking.sav");
  ASSERT_TRUE(lacking.writeToFile(lackingPath.c_str()));
  ASSERT_TRUE(world.module->loadGame(lackingPath.c_str()));
  EXPECT_EQ(logged("names 'es_test_lost_head' for gear slot 2, which the inventory lacks"), 1u);
  EXPECT_EQ(logged("names the implant 'es_test_lost_implant', which the inventory lacks"), 1u);
  EXPECT_EQ(sets().gearItemTypeNames[0][2], Name32::Blank);
  EXPECT_EQ(sets().gearItemLevels[0][2], -1);
  EXPECT_EQ(sets().implantItemTypeNames[0][1], Name32("es_test_lost_implant"));
  EXPECT_EQ(sets().implantItemTypeNames[0][0], kLightImplant);
  EXPECT_TRUE(inventory().getItem(kLightImplant)->isEquipped());
  EXPECT_EQ(sets().gearItemTypeNames[1][3], kLiftingBody);

  // Every operation taking a set index refuses one beyond the three sets.
  menu->beginEquipmentSetSwitch(3u, false);
  EXPECT_EQ(menu->getEquipmentSwitchPhase(), 0u);
  EXPECT_FALSE(gearPage().applyEquipmentSet(3u, false));
  EXPECT_FALSE(implantsPage().applyEquipmentSet(200u));
  menu->applyEquipmentSet(7u);
  EXPECT_EQ(sets().activeSet, 0u);
  det->setDone(Name32(0x1145B6E3u), false);
}

// A load puts the saved set on again; the bonus that brings back is not news, and no text id
// is shown while the save game is applied.
TEST_F(EquipmentSetsWorld, GameCoreLetterTheSetALoadPutsOnAnnouncesNoBonus)
{
  Tessel::Renderer::Testing::TemporaryDirectory directory{"vantrel-load-bonus"};
  Quest* det = QuestManager::getInstance()->add(Name32("DET"));
  det->addChecklistItem(Name32(0x1145B6E3u), true);
  context->player->fireEvent(Vantrel::NextUIGameState::kEventOpenCharacterMenu, nullptr);
  ASSERT_EQ(GameStateManager::getInstance()->getTopGameState(), menu);
  Ptr<ItemInstance> head = add(kHead);
  add(kBody);
  add(kArm);
  add(kArm);
  add(kLeg);
  VTHelper::equipItemSet(head.get());
  ASSERT_EQ(announcedBonus(), kTextSetBonusHalf);
  IntEventArgs store(nullptr, 1);
  menu->refreshEquipmentPages(store);
  ASSERT_EQ(sets().gearItemTypeNames[0][2], kHead);
  const std::string path = directory.path("bonus.sav");
  ASSERT_TRUE(world.module->ApplicationModule::saveGame(path.c_str()));
  menu->applyEquipmentSet(1u);
  ASSERT_FALSE(head->isEquipped());
  ASSERT_EQ(announcedBonus(), Name32::Blank) << "the empty set wears no bonus";

  ASSERT_TRUE(world.module->loadGame(path.c_str()));
  const ItemInstance* worn = VTHelper::getEquippedGearItem(2u, *context);
  ASSERT_TRUE(worn != nullptr && worn->getItemTypeName() == kHead) << "the load wears the saved set";
  EXPECT_EQ(world.module->getLastInstantMessage(), Name32(0x63ea305bu)) << "the marker of the last look stays the last message";
  EXPECT_EQ(announcedBonus(), Name32::Blank) << "the bonus counts as known";
  det->setDone(Name32(0x1145B6E3u), false);
}
} // namespace EquipmentSetsTest

namespace EquipmentSetsTest
{
// The "UIDemo" level hands the player a six-piece armour set of the data, whose half-set and
// full-set bonuses the menu announces with the interface texts, and three implants.
TEST_F(EquipmentSetsWorld, TheUiDemoLevelGivesTheWholeDemoArmourSetAndImplants)
{
  ItemSetManager::getInstance()->clear();
  world.module->loadSpecialObjectData();
  dataLevel = Ptr<Level>(new Level(Name32("ui_demo")));
  ASSERT_GT(LevelContent::load(*dataLevel), 0u);
  const Ptr<ItemInstance> head = inventory().getItem(Name32("item_armor_demo_set_head"));
  ASSERT_TRUE(head);
  EXPECT_EQ(inventory().getItemListMatching(Name32("item_armor_demo_set_arm")).size(), 2u);
  EXPECT_EQ(inventory().getItemListMatching(Name32("item_armor_demo_set_leg")).size(), 2u);
  EXPECT_EQ(inventory().getItemListMatching(VTHelper::kItemFlagImplant, 0u).size(), 3u);
  Name32 half;
  Name32 full;
  VTHelper::getGearPiceSetBonuses(head->getItemType(), half, full);
  ASSERT_TRUE(half.valid() && full.valid());
  EXPECT_EQ(BuffManager::getBuffByName(half)->setBonusStage, 1u);
  EXPECT_EQ(BuffManager::getBuffByName(full)->setBonusStage, 2u);
  EXPECT_EQ(Vantrel::Helper::Stats::getItemGearWeight(*inventory().getItem(Name32("item_implant_demo_servo"))), -3);
  // The crafting pages have something to build: both plans, with the materials and the tech
  // scrap to construct each at once.
  context->collectMaterialItems();
  const auto plans = inventory().getItemListMatching(VTHelper::kItemFlagConstructionPlan, 0u);
  EXPECT_EQ(plans.size(), 2u);
  for (const auto& plan : plans)
  {
    const VTHelper::CraftCheck check = VTHelper::isCraftingPossible(plan.get(), &stats(), context->materialItems, 0, VTHelper::Construct);
    EXPECT_TRUE(check.planUnlocked && check.enoughTechScrap && check.enoughMaterials) << plan->getItemType()->getName().getString();
  }

  // The whole set fits the capacity; both bonuses are reached at once.
  EXPECT_TRUE(VTHelper::equipItemSet(head.get()));
  EXPECT_LE(Vantrel::Helper::Stats::getPlayerGearWeight(), Vantrel::Helper::Stats::getPlayerGearWeightCapacity());
  EXPECT_EQ(announcedBonus(), kTextSetBonusFull);
  EXPECT_TRUE(String(Tessel::UI3D::TextComponent::getLocalizedStringFromName(kTextSetBonusHalf)).starts_with("Set bonus"));
}
} // namespace EquipmentSetsTest

namespace EquipmentSetsTest
{
// Opening the character menu makes the status bar opaque whenever it is shown or hidden, so that
// a fade left half-way by an earlier page does not leave it dim.
TEST_F(EquipmentSetsWorld, ShippedScreensOpeningTheMenuShowsTheStatusBarOpaque)
{
  context->player->fireEvent(Vantrel::NextUIGameState::kEventOpenCharacterMenu, nullptr);
  ASSERT_EQ(GameStateManager::getInstance()->getTopGameState(), menu);
  Vantrel::UINext::ComplexWidget* status = menu->getWidget(Vantrel::UINext::kWidgetStatusBar);
  ASSERT_NE(status, nullptr);
  ASSERT_TRUE(status->getShapeRoot().valid());
  for (const bool shown : {false, true})
  {
    SCOPED_TRACE(shown ? "shown" : "hidden");
    Tessel::UI::Shape::setAlphaValue(status->getShapeRoot(), 0.3f);
    status->setVisible(shown);
    EXPECT_FLOAT_EQ(Tessel::UI::Shape::getAlphaValue(status->getShapeRoot()), 1.0f);
  }
}

// The implants page over the opened menu: two implants of one type leave the higher level, a
// set's repeated entries go, the character level locks the slots beyond its count (the corners
// hidden in the first playthrough), and slot k shows the active set's implant k.
TEST_F(EquipmentSetsWorld, TheImplantsPageShowsTheActiveSetsImplantsInTheSlotsTheLevelOpens)
{
  context->player->fireEvent(Vantrel::NextUIGameState::kEventOpenCharacterMenu, nullptr);
  ASSERT_EQ(GameStateManager::getInstance()->getTopGameState(), menu);
  Vantrel::UINext::ImplantSlots& slots = implantsPage().implantSlots;
  ASSERT_TRUE(slots.view.root.valid());

  Ptr<ItemInstance> low = add(kImplant, 3);
  Ptr<ItemInstance> high = add(kImplant, 5);
  sets().implantItemTypeNames[1][2] = kLightImplant;
  sets().implantItemTypeNames[1][7] = kLightImplant;
  implantsPage().removeDuplicateImplants(*context);
  EXPECT_EQ(inventory().getItemListMatching(kImplant).size(), 1u);
  EXPECT_EQ(inventory().getItem(kImplant), high);
  EXPECT_EQ(sets().implantItemTypeNames[1][2], kLightImplant);
  EXPECT_EQ(sets().implantItemTypeNames[1][7], Name32::Blank);

  struct Case
  {
    uint32_t level;
    int32_t playthrough;
    int32_t open;
  };
  for (const Case& c : {Case{19u, 0, 4}, Case{40u, 0, 7}, Case{130u, 1, 16}})
  {
    stats().setCharacterLevel(c.level);
    context->playthroughNumber = c.playthrough;
    context->updateImplantSlotCount();
    slots.refresh(*context);
    for (uint32_t k = 0u; k < Vantrel::kImplantSetSlotCount; ++k)
    {
      const bool locked = static_cast<int32_t>(k) >= c.open;
      EXPECT_EQ(Tessel::UI::Shape::getVisible(slots.slots[k].lockShape), locked) << c.level << " slot " << k;
      EXPECT_EQ(Tessel::UI::Shape::getVisible(slots.slots[k].root), c.playthrough != 0 || k < 12u) << c.level << " slot " << k;
      EXPECT_EQ(Vantrel::UINext::isImplantSlot(slots.slots[k].root), true);
    }
  }

  // An implant worn outside the set is recorded in the first free entry and shown there.
  sets().activeSet = 0u;
  std::fill(std::begin(sets().implantItemTypeNames[0]), std::end(sets().implantItemTypeNames[0]), Name32::Blank);
  sets().implantItemTypeNames[0][0] = kLiftingImplant;
  ASSERT_TRUE(VTHelper::tryEquipImplant(high.get(), nullptr));
  slots.refresh(*context);
  EXPECT_EQ(sets().implantItemTypeNames[0][0], kImplant) << "the unowned entry is freed and the worn implant recorded";
  EXPECT_EQ(slots.slots[0].item, high.get());
  EXPECT_EQ(Vantrel::UINext::getImplantSlotItem(slots.slots[0].root), high.get());
  EXPECT_TRUE(Tessel::UI::Shape::getVisible(slots.slots[0].backgroundShape));
  // Its background is the tier's, taken from the menu's image set as the grid cells' are.
  EXPECT_EQ(Tessel::UI::Component::Image::getImageName(slots.slots[0].backgroundImage),
            Vantrel::Helper::getTierBackgroundImage(high->getItemLevel()));
  EXPECT_EQ(Tessel::UI::Component::Image::getImageSetName(slots.slots[0].backgroundImage), Name32("vt_ui_next"));
  EXPECT_FALSE(Tessel::UI::Shape::getVisible(slots.slots[0].emptyShape));
  EXPECT_TRUE(Tessel::UI::Shape::getVisible(slots.slots[1].emptyShape));
  EXPECT_EQ(context->usedImplantSlots, 1);
}

// The views slide back in showing the new set: the implant slots hold its implants and the
// paperdoll's boxes its gear, without the cursor or the page moving first.
TEST_F(EquipmentSetsWorld, IngameMenuLetterTheSwitchedSetsImplantsAndGearShowAsTheViewsSlideIn)
{
  Quest* det = QuestManager::getInstance()->add(Name32("DET"));
  det->addChecklistItem(Name32(0x1145B6E3u), true);
  context->player->fireEvent(Vantrel::NextUIGameState::kEventOpenCharacterMenu, nullptr);
  ASSERT_EQ(GameStateManager::getInstance()->getTopGameState(), menu);
  Ptr<ItemInstance> head = add(kHead, 4);
  Ptr<ItemInstance> light = add(kLightImplant);
  VTHelper::equipArmorPiece(&inventory(), context->menuCharacter, 0u, nullptr, head.get(), true);
  ASSERT_TRUE(implantsPage().toggleImplant(light.get()));
  IntEventArgs args(nullptr, 1);
  menu->refreshEquipmentPages(args);
  const auto switchTo = [this](uint8_t p_Set) {
    menu->beginEquipmentSetSwitch(p_Set, false);
    for (int i = 0; i < 240 && menu->getEquipmentSwitchPhase() != 0u; ++i)
    {
      InterpolatorManager::getInstance()->update(1.0f / 60.0f);
      frames(1);
    }
    ASSERT_EQ(menu->getEquipmentSwitchPhase(), 0u);
  };
  const Vantrel::UINext::ImplantSlot& first = implantsPage().implantSlots.slots[0];
  const Tessel::Foundation::Ref headBox = gearPage().paperdoll.slots[2].filledGroup;
  switchTo(1u);
  EXPECT_EQ(first.item, nullptr);
  EXPECT_FALSE(Tessel::UI::Shape::getVisible(first.backgroundShape));
  EXPECT_FALSE(Tessel::UI::Shape::getVisible(headBox));
  switchTo(0u);
  EXPECT_EQ(first.item, light.get());
  EXPECT_TRUE(Tessel::UI::Shape::getVisible(first.backgroundShape));
  EXPECT_TRUE(Tessel::UI::Shape::getVisible(headBox));
  det->setDone(Name32(0x1145B6E3u), false);
}
// After a set switch the gear page's legend offers the next switch with the picture of the key
// the shipped bindings give it on the keyboard (the image the shipped key set draws), and with
// the right stick's on the pad.
TEST_F(EquipmentSetsWorld, IngameMenuLetterTheSetSwitchPromptShowsThePictureOfItsKey)
{
  Quest* det = QuestManager::getInstance()->add(Name32("DET"));
  det->addChecklistItem(Name32(0x1145B6E3u), true);
  const struct
  {
    const char* label;
    uint32_t device;
    const char* prompt;
  } cases[] = {
      {"keyboard and mouse", 0u, "<img image=gui_keyboard:key_x scale=2>"},
      {"pad", 2u, "<img image=gui_buttons:thumb_r_ud_64 scale=2>"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    Globals::inputSystem->setInputDeviceTypeUsedLast(c.device);
    context->player->fireEvent(Vantrel::NextUIGameState::kEventOpenCharacterMenu, nullptr);
    ASSERT_EQ(GameStateManager::getInstance()->getTopGameState(), menu);
    frames(2);
    menu->beginEquipmentSetSwitch(1u, false);
    for (int i = 0; i < 240 && menu->getEquipmentSwitchPhase() != 0u; ++i)
    {
      InterpolatorManager::getInstance()->update(1.0f / 60.0f);
      frames(1);
    }
    ASSERT_EQ(menu->getEquipmentSwitchPhase(), 0u);
    const std::string legend = Tessel::UI::Component::Text::getText(gearPage().legendText).c_str();
    EXPECT_NE(legend.find(c.prompt), std::string::npos) << legend;
    GameStateManager::getInstance()->popAllGameStates();
  }
  Globals::inputSystem->setInputDeviceTypeUsedLast(0u);
  det->setDone(Name32(0x1145B6E3u), false);
}
} // namespace EquipmentSetsTest
