// The stat lines the details panel lists per item kind, the panel's capacity, and the gear
// slots and weight the lines read.

#include "VTMenuTestWorld.h"

#include "TesselCoreItemSet.h"
#include "TesselCoreLog.h"
#include "VTNextUIGearSlots.h"
#include "VTNextUIItemDetails.h"

#include <memory>
#include <string>
#include <vector>

namespace VTMenuTest
{
namespace
{
using Vantrel::Helper::Stats::ItemStats;
using Vantrel::UINext::PanelItemDetails;
using Line = PanelItemDetails::StatLine;

// Feeds hand-made stat blocks to a details panel and inspects the lines it lists. A test makes its
// blocks with block(), passes them with an item to add(), and finds lines by label or index.
// Values that the panel takes from the item's type rather than the block need a type registered
// with its own data.
class ItemStatsLines : public MenuWorld
{
protected:
  // A block of the kind with the words set.
  static ItemStats block(uint32_t p_Kind, std::initializer_list<std::pair<uint32_t, int32_t>> p_Ints,
                         std::initializer_list<std::pair<uint32_t, float>> p_Floats = {})
  {
    ItemStats stats;
    // Word 2 holds the kind, which decides the lines the panel lists. The meaning of the other
    // words depends on that kind: word 3 is the attack power of a weapon but the weight of an
    // implant.
    stats.words[2] = p_Kind;
    for (const auto& [word, value] : p_Ints)
      stats.setInt(word, value);
    for (const auto& [word, value] : p_Floats)
      stats.setFloat(word, value);
    return stats;
  }
  // Gives the first line with this label, or null if there is none. The pointer leads into the
  // panel, so it must not be used after fresh().
  const Line* lineLabelled(const char* p_Label) const
  {
    for (uint32_t i = 0u; i < panel->getStatLineCount(); ++i)
      if (panel->getStatLine(i).labelId == Name32(p_Label))
        return &panel->getStatLine(i);
    return nullptr;
  }
  // The first block supplies the values shown and the second the ones they are compared with. The
  // item is kept in a member so that it outlives the call, until the next add().
  void add(const ItemStats& p_A, const ItemStats& p_B, Name32 p_Type, int32_t p_Level = 1)
  {
    item = Ptr<ItemInstance>(new ItemInstance(ItemTypeManager::getInstance()->getByName(p_Type)));
    item->setItemLevel(p_Level);
    panel->addItemStats(p_A, p_B, item.get(), item->getItemType(), p_Level);
  }

  // A panel with no lines (the panel is one object of the menu and not copied).
  void fresh() { panel = std::make_unique<PanelItemDetails>(); }

  std::unique_ptr<PanelItemDetails> panel = std::make_unique<PanelItemDetails>();
  Ptr<ItemInstance> item;
};

// Poison and electric tie at 40 and electric is listed, although poison has the lower word. The
// order in which the panel compares elements is therefore not the order of the words, and only the
// winner gets a line.
TEST_F(ItemStatsLines, TheStrongestElementIsTheFirstOfEqualMaxima)
{
  // Weapon words: fire 9, poison 10, electric 11, nano 12.
  const ItemStats weapon = block(Vantrel::Helper::Stats::Weapon, {{9, 0}, {10, 40}, {11, 40}, {12, 10}}, {{3, 12.7f}, {4, 1.1f}});
  add(weapon, weapon, kWeapon);
  const Line* electro = lineLabelled("StatLabelElectroDamage");
  ASSERT_NE(electro, nullptr);
  EXPECT_EQ(electro->value.asInt(), 40);
  EXPECT_EQ(electro->iconName, "icon_element_damage_electro");
  EXPECT_EQ(lineLabelled("ID_GUI_POISON_DAMAGE"), nullptr);
  const Line* impact = &panel->getStatLine(0u);
  EXPECT_EQ(impact->format, PanelItemDetails::kFormatInt);
  EXPECT_EQ(impact->value.asInt(), 12) << "attack power truncated";
  ASSERT_NE(lineLabelled("ID_GUI_STATS_STAMINA_CONSUMPTION"), nullptr);
  EXPECT_TRUE(lineLabelled("ID_GUI_STATS_STAMINA_CONSUMPTION")->lowerIsBetter);
}

// Element values are divided by 7 and truncated: 69 gives 9, 70 gives 10, and 7 on the compared
// side gives 1. The weight in word 15 is passed through undivided, so 6 stays 6.
TEST_F(ItemStatsLines, ArmourElementsAreSevenths)
{
  const ItemStats armor = block(Vantrel::Helper::Stats::Armor, {{9, 69}, {10, 70}, {15, 4}});
  const ItemStats other = block(Vantrel::Helper::Stats::Armor, {{9, 7}, {15, 6}});
  add(armor, other, kArm);
  const Line* fire = lineLabelled("ID_GUI_FIRE");
  ASSERT_NE(fire, nullptr);
  EXPECT_TRUE(fire->inElementArea);
  EXPECT_EQ(fire->value.asInt(), 9);
  EXPECT_EQ(fire->compareValue.asInt(), 1);
  EXPECT_EQ(lineLabelled("ID_GUI_POISON")->value.asInt(), 10);
  const Line* weight = lineLabelled("StatLabelWeight");
  ASSERT_NE(weight, nullptr);
  EXPECT_TRUE(weight->lowerIsBetter);
  EXPECT_FALSE(weight->inElementArea);
  EXPECT_EQ(weight->compareValue.asInt(), 6);
}

// The sign of an implant's weight selects the line. A weight of -3 becomes a gain of core power,
// shown as 3 with the sign dropped; 0 and 5 stay weight lines, and those are shown even when they
// would otherwise be left out.
TEST_F(ItemStatsLines, ImplantWeightLinesAndDroneEnergy)
{
  struct Case
  {
    int32_t weight;
    const char* label;
    uint32_t format;
    int32_t shown;
    bool always;
  } const cases[] = {{-3, "StatLabelCorePowerGain", PanelItemDetails::kFormatIntChange, 3, false},
                     {0, "StatLabelWeight", PanelItemDetails::kFormatInt, 0, true},
                     {5, "StatLabelWeight", PanelItemDetails::kFormatInt, 5, true}};
  for (const Case& c : cases)
  {
    fresh();
    const ItemStats implant = block(Vantrel::Helper::Stats::Implant, {{3, c.weight}});
    add(implant, implant, kImplant);
    const Line& first = panel->getStatLine(0u);
    EXPECT_EQ(first.labelId, Name32(c.label)) << c.weight;
    EXPECT_EQ(first.format, c.format) << c.weight;
    EXPECT_EQ(first.value.asInt(), c.shown) << c.weight;
    EXPECT_EQ(first.alwaysShow, c.always) << c.weight;
    // No injections on either side: the after-medbay line is not forced.
    const Line* medbay = lineLabelled("StatLabelInjectionsAfterMedbay");
    ASSERT_NE(medbay, nullptr);
    EXPECT_FALSE(medbay->alwaysShow);
  }

  fresh();
  const ItemStats drone = block(Vantrel::Helper::Stats::DroneModule, {{10, -5}, {12, 3}});
  add(drone, drone, kWeapon);
  const Line* cost = lineLabelled("ID_GUI_STATS_ENERGY_COST");
  ASSERT_NE(cost, nullptr);
  // The block stores the energy as -5, a drain, and the line shows it as a cost of 5.
  EXPECT_EQ(cost->value.asInt(), 5);
  EXPECT_TRUE(lineLabelled("ID_GUI_AMMO_CONSUMPTION")->lowerIsBetter);
}

// The heal amount (what the emergency heal takes off a lethal hit) and the heal per second are
// shown truncated, each only when above 0.
TEST_F(ItemStatsLines, ImplantHealAmountAndHealPerSecond)
{
  struct Case
  {
    float healAmount;
    float perSecond;
    // Both lines carry the same label, so the expected pairs tell them apart by suffix: none for
    // the heal amount, "/s" for the rate. 30.7 is shown as 30 and 2.5 as 2.
    std::vector<std::pair<int32_t, std::string>> shown;
  };
  const Case cases[] = {{30.7f, 0.0f, {{30, ""}}}, {0.0f, 2.5f, {{2, "/s"}}}, {12.0f, 3.0f, {{12, ""}, {3, "/s"}}},
                        {0.0f, 0.0f, {}}, {-4.0f, -1.0f, {}}};
  int index = 0;
  for (const Case& c : cases)
  {
    // A type of its own for each case, because the amounts come from the type's data and not from
    // the stat block.
    const Name32 name(("menu_test_heal_implant_" + std::to_string(index++)).c_str());
    ItemType* type = ItemTypeManager::getInstance()->addItemType(name, Vantrel::VTHelper::kItemFlagImplant);
    Vantrel::ItemDataImplantDesc desc;
    desc.LethalHitAbsorption = c.healAmount;
    desc.HealthRegenerationModifier = c.perSecond;
    ASSERT_TRUE(type->createAdditionalData(Name32("ItemDataImplant"), &desc));
    fresh();
    const ItemStats implant = block(Vantrel::Helper::Stats::Implant, {{3, 1}});
    add(implant, implant, name);
    std::vector<std::pair<int32_t, std::string>> shown;
    for (uint32_t i = 0u; i < panel->getStatLineCount(); ++i)
    {
      const Line& line = panel->getStatLine(i);
      // Other lines may use this label with another format, so only integer lines that are not 0
      // are collected.
      if (line.labelId == Name32("ID_GUI_STATS_HEALTH_RESTORE") && line.format == PanelItemDetails::kFormatInt &&
          line.value.asInt() != 0)
        shown.emplace_back(line.value.asInt(), line.suffix.c_str());
    }
    EXPECT_EQ(shown, c.shown) << c.healAmount << " " << c.perSecond;
  }
}

TEST_F(ItemStatsLines, PlainItemsByTheirFlags)
{
  // A consumable worth nothing gets no line; one with a price its tech scrap.
  const ItemStats none = block(Vantrel::Helper::Stats::None, {});
  ItemTypeManager::getInstance()->getByName(kConsumable)->setValue(0);
  add(none, none, kConsumable);
  EXPECT_EQ(panel->getStatLineCount(), 0u);
  ItemTypeManager::getInstance()->getByName(kConsumable)->setValue(5);
  // The same panel is used again. That is fine here because the first call added no line, so the
  // count of 1 comes from this call alone.
  add(none, none, kConsumable);
  EXPECT_EQ(panel->getStatLineCount(), 1u);
  EXPECT_EQ(panel->getStatLine(0u).labelId, Name32("ID_GUI_STATS_TECH_SCRAPS"));
  EXPECT_GT(panel->getStatLine(0u).value.asInt(), 0);
}

// The panel holds 32 lines. Beyond that an add function logs at level 3 under its own name and
// returns null, so code that goes on to set a flag on the returned line has to check it first.
TEST_F(ItemStatsLines, TheThirtyThirdLineIsDroppedWithAWarning)
{
  std::vector<std::string> warnings;
  auto previous = LogManager::getDefaultLog()->setListener([&](const LogEntry& p_Entry) {
    if (p_Entry.level == 3)
      warnings.emplace_back(std::string(p_Entry.function.c_str()) + ": " + p_Entry.text.c_str());
  });
  for (int i = 0; i < 32; ++i)
    EXPECT_NE(panel->addStatInt("", Name32("line"), i, i), nullptr);
  EXPECT_EQ(panel->addStatPercentage("", Name32("line"), 1.0f, 1.0f), nullptr);
  EXPECT_EQ(panel->addStatShortString("", Name32("line"), "text"), nullptr);
  // Restores the previous listener while the captured vector still exists.
  LogManager::getDefaultLog()->setListener(previous);
  EXPECT_EQ(panel->getStatLineCount(), 32u);
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "Vantrel::UINext::PanelItemDetails::addStatPercentage: Increase amount of available stat lines",
                          "Vantrel::UINext::PanelItemDetails::addStatShortString: Increase amount of available stat lines"}));
}

// A longer text is cut, not refused: the line is still returned, with the first 15 characters.
// With only one text given, the compared side gets the same cut text and shows no difference.
TEST_F(ItemStatsLines, ShortTextsKeepFifteenCharacters)
{
  const Line* line = panel->addStatShortString("icon", Name32("label"), "a text of twenty chars");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->value.asText(), "a text of twent");
  EXPECT_EQ(line->value.asText().size(), 15u);
  EXPECT_EQ(line->compareValue.asText(), line->value.asText());
}

// Only equipped items count: the second heavy implant is not worn, otherwise the weight would be
// 24. The arm's consumption of -5 does not lower the sum either, which stays 12 and does not
// become 7.
TEST_F(ItemStatsLines, GearWeightCountsWornArmourAndImplants)
{
  stats().setCharacterLevel(20u);
  ItemType* light = ItemTypeManager::getInstance()->addItemType(Name32("menu_test_lifting_arm"), Vantrel::VTHelper::kItemFlagArms);
  Vantrel::ItemDataArmorPieceDesc liftDesc;
  liftDesc.PowerConsumption = -5.0f;
  ASSERT_TRUE(light->createAdditionalData(Name32("ItemDataArmorPiece"), &liftDesc));
  ItemType* heavy = ItemTypeManager::getInstance()->addItemType(Name32("menu_test_heavy_implant"), Vantrel::VTHelper::kItemFlagImplant);
  Vantrel::ItemDataImplantDesc heavyDesc;
  heavyDesc.PowerConsumption = 12;
  ASSERT_TRUE(heavy->createAdditionalData(Name32("ItemDataImplant"), &heavyDesc));
  addTo(playerInventory(), Name32("menu_test_lifting_arm"), 1u, 1)->setEquipped(true);
  addTo(playerInventory(), Name32("menu_test_heavy_implant"), 1u, 1)->setEquipped(true);
  addTo(playerInventory(), Name32("menu_test_heavy_implant"), 1u, 1);
  EXPECT_EQ(Vantrel::Helper::Stats::getGearWeightCapacity(&stats(), &playerInventory()), 25);
  EXPECT_EQ(Vantrel::Helper::Stats::getGearWeight(&stats(), &playerInventory()), 12);
}

// Only rows for 3 and 6 pieces have an output, the half and the full bonus. The row for 4 is
// skipped with one log entry and does not disturb the other two.
TEST_F(ItemStatsLines, SetBonusRowsOfThreeAndSixPieces)
{
  ItemSet* set = ItemSetManager::getInstance()->add(Name32("menu_test_set"));
  set->addBonusRow(3u, Name32("buff_half"));
  set->addBonusRow(6u, Name32("buff_full"));
  set->addBonusRow(4u, Name32("buff_other"));
  ItemType* piece = ItemTypeManager::getInstance()->addItemType(Name32("menu_test_set_piece"), Vantrel::VTHelper::kItemFlagHead,
                                                                 Name32("menu_test_set"));
  std::vector<std::string> log;
  // This listener records entries of every level, so the comparison below also proves that the
  // call for the type without a set logs nothing.
  auto previous = LogManager::getDefaultLog()->setListener([&](const LogEntry& p_Entry) { log.emplace_back(p_Entry.text.c_str()); });
  Name32 half = Name32("kept");
  Name32 full = Name32("kept");
  Vantrel::VTHelper::getGearPiceSetBonuses(ItemTypeManager::getInstance()->getByName(kArm), half, full);
  EXPECT_EQ(half, Name32("kept")) << "a type without a set leaves the outputs";
  Vantrel::VTHelper::getGearPiceSetBonuses(piece, half, full);
  LogManager::getDefaultLog()->setListener(previous);
  EXPECT_EQ(half, Name32("buff_half"));
  EXPECT_EQ(full, Name32("buff_full"));
  EXPECT_EQ(log, std::vector<std::string>{"SetBonus itemCount not supported by UI"});
  // The manager is a singleton, so the set would otherwise remain for later tests.
  ItemSetManager::getInstance()->clear();
}
} // namespace
} // namespace VTMenuTest
