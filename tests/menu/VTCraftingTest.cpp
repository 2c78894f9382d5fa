// The crafting transactions over the menu's small world: loose materials folded into the
// material table by tier, a construction from a plan, upgrades up to the level cap of each
// playthrough, and the armour set that counts as complete at the highest level.

#include "TesselCoreObjectEventQueue.h"
#include "VTCraftingEvents.h"
#include "VTMenuTestWorld.h"
#include "VTNextUICrafting.h"
#include "VTNextUIEquipRules.h"

#include <vector>

namespace
{
using namespace VTMenuTest;
using namespace Vantrel::VTHelper;

// Checks the crafting rules without pages or key presses, by calling them on a small menu world
// and comparing inventory, experience pools and material table before and after. Most tests walk a
// table of cases that share one world, so a case first restores the counts, pools or quest mark it
// depends on. Upgrades also queue events on the player, which have to be delivered before they can
// be counted.
const Name32 kLooseWeapon("crafting_loose_weapon");
const Name32 kLooseImplant("crafting_loose_implant");
const Name32 kLooseHead("crafting_loose_head");
const Name32 kSetName("crafting_test_set");

class CraftingRules : public MenuWorld
{
protected:
  void SetUp() override
  {
    MenuWorld::SetUp();
    ItemTypeManager& types = *ItemTypeManager::getInstance();
    const struct
    {
      Name32 name;
      uint32_t flags;
      // The worth of one unit in table materials: two loose weapons at 3 add 6, four implants at 2
      // add 8, and the head is worth nothing.
      uint32_t value;
    } loose[] = {{kLooseWeapon, kItemFlagMaterial | kItemFlagWeapon, 3u},
                 {kLooseImplant, kItemFlagMaterial | kItemFlagImplant, 2u},
                 {kLooseHead, kItemFlagMaterial | kItemFlagHead, 0u}};
    for (const auto& entry : loose)
    {
      ItemType* type = types.addItemType(entry.name, entry.flags);
      type->setMaterialValue(entry.value);
    }
    // Six pieces of one armour set.
    for (const auto& [name, flags] : std::vector<std::pair<const char*, uint32_t>>{
             {"crafting_set_head", kItemFlagHead}, {"crafting_set_body", kItemFlagBody},
             {"crafting_set_arm", kItemFlagArms}, {"crafting_set_leg", kItemFlagLegs}})
    {
      ItemType* piece = types.addItemType(Name32(name), flags, kSetName);
      Vantrel::ItemDataArmorPieceDesc desc;
      desc.CraftingCost = 100;
      ASSERT_TRUE(piece->createAdditionalData(Name32("ItemDataArmorPiece"), &desc));
    }
    // The quest declares no variables: the construction's mark is a custom variable of its own.
    QuestManager::getInstance()->add(kConstructionQuest);
  }
  void TearDown() override
  {
    // The queue is cleared for the player while the player still exists, so this has to come
    // before the base class takes the world down.
    ObjectEventQueue::forget(*player);
    MenuWorld::TearDown();
  }
  int32_t count(uint32_t p_Category, int32_t p_Tier) { return getMaterialCount(context.materialItems, p_Category, p_Tier); }
  bool constructedMarked()
  {
    return QuestManager::getInstance()->getByName(kConstructionQuest)->getCustomVariableBool(kItemConstructedVariable);
  }
  // Fires the queued events and counts those of the name on the player.
  int firedOnPlayer(Name32 p_Event)
  {
    // The counter listens only during this one delivery. Events delivered by one call do not come
    // again in the next, so a case does not see those of the case before it.
    const EventCount events(*player, p_Event);
    ObjectEventQueue::deliver(0.1f);
    return events.count;
  }
};

TEST_F(CraftingRules, LooseMaterialsLandOnTheirTierAndLeaveTheInventory)
{
  struct Loose
  {
    Name32 type;
    int32_t level;
    uint32_t quantity;
  };
  struct Case
  {
    const char* what;
    int32_t playthrough;
    std::vector<Loose> loose;
    uint32_t category;
    int32_t tier;
    int32_t credited;
    bool result;
  };
  // A loose item's level picks the tier. The first playthrough stops at 9; later ones add 10 and
  // stop at 20, so level 5 lands on tier 15 and levels 11 and 15 both on tier 20. Implants keep
  // their own level as the tier. Credit is quantity times worth: in the sixth case, (1 + 2) * 3 =
  // 9.
  const Case cases[] = {
      {"weapon level 3", 0, {{kLooseWeapon, 3, 2u}}, kItemFlagWeapon, 3, 6, true},
      {"level 10 counts as 9", 0, {{kLooseWeapon, 10, 1u}}, kItemFlagWeapon, 9, 3, true},
      {"later playthrough, level 5", 1, {{kLooseWeapon, 5, 1u}}, kItemFlagWeapon, 15, 3, true},
      {"implants stay in the lower tiers", 1, {{kLooseImplant, 5, 4u}}, kItemFlagImplant, 5, 8, true},
      // Tier 20 reaches the last row; tiers 0 and 1 share the first.
      {"above the top tier", 1, {{kLooseWeapon, 11, 1u}, {kLooseWeapon, 15, 1u}}, kItemFlagWeapon, 20, 6, true},
      {"tiers 0 and 1", 0, {{kLooseWeapon, 0, 1u}, {kLooseWeapon, 1, 2u}}, kItemFlagWeapon, 1, 9, true},
      {"worth nothing", 0, {{kLooseHead, 4, 5u}}, kItemFlagHead, 4, 0, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    context.playthroughNumber = c.playthrough;
    // Starting from 1 and not 0 shows that the credit is added to the stock and does not replace
    // it.
    setMaterialCount(context.materialItems, c.category, c.tier, 1);
    for (const Loose& loose : c.loose)
      addTo(playerInventory(), loose.type, loose.quantity, loose.level);
    const size_t items = playerInventory().getItems().size();
    // The result tells whether something was credited, not whether items were removed: the
    // worthless heads return false and still leave the inventory.
    EXPECT_EQ(consolidateMaterialItems(), c.result);
    EXPECT_EQ(count(c.category, c.tier), 1 + c.credited);
    EXPECT_EQ(playerInventory().getItems().size(), items - c.loose.size()) << "the loose items are gone";
    setMaterialCount(context.materialItems, c.category, c.tier, 0);
  }
  // The table's own materials are never folded into themselves, whatever flags they carry.
  context.playthroughNumber = 0;
  // Rows count from tier 1 and weapons have the first column, so this is the tier 3 weapon entry.
  // The item has the flags of a loose material, and being in the table is what protects it.
  context.materialItems[2][0] = addTo(playerInventory(), kLooseWeapon, 7u, 3);
  EXPECT_FALSE(consolidateMaterialItems());
  EXPECT_EQ(count(kItemFlagWeapon, 3), 7);
  EXPECT_EQ(quantityOf(playerInventory(), kLooseWeapon), 7u);
}

TEST_F(CraftingRules, AConstructionPaysTechScrapAndMaterialsAndAddsTheProduct)
{
  const int32_t cost = getConstructTechScrapCost(ItemTypeManager::getInstance()->getByName(kArmPlan), 1);
  ASSERT_GT(cost, 0);
  struct Case
  {
    const char* what;
    int32_t planLevel;
    float banked;
    int32_t materials;
    bool built;
  };
  // An arm takes 25 materials here, so 24 is one short. The bank of the second case is 6 below the
  // price; even with the 5 in the current pool added it would be 1 short.
  const Case cases[] = {
      {"affordable", 1, float(cost) + 10.0f, 30, true},
      {"tech scrap short", 1, float(cost) - 6.0f, 30, false},
      {"materials short", 1, float(cost) + 10.0f, 24, false},
      {"locked plan", 0, float(cost) + 10.0f, 30, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    QuestManager::getInstance()->getByName(kConstructionQuest)->setCustomVariableBool(kItemConstructedVariable, false);
    playerInventory().removeAll(false);
    // The table refers to items in the inventory, which has just been emptied, so it is collected
    // again before counts are set.
    context.collectMaterialItems();
    const Ptr<ItemInstance> plan = addTo(playerInventory(), kArmPlan, 1u, c.planLevel);
    setPools(5.0f, c.banked);
    setMaterialCount(context.materialItems, kItemFlagArms, 1, c.materials);
    EXPECT_EQ(constructItem(&context, plan.get()), c.built);
    const Ptr<ItemInstance> product = playerInventory().getItem(kArm);
    EXPECT_EQ(bool(product), c.built);
    EXPECT_EQ(constructedMarked(), c.built);
    EXPECT_EQ(stats().getBankedExperience(), c.built ? 10.0f : c.banked);
    // The price comes out of the bank alone; the 5 in the current pool stay whether or not the arm
    // is built.
    EXPECT_EQ(stats().getCurrentExperience(), 5.0f);
    EXPECT_EQ(count(kItemFlagArms, 1), c.built ? c.materials - 25 : c.materials);
    if (product)
      EXPECT_EQ(product->getItemLevel(), 1);
  }
  // A missing plan and a missing context are both answered with a refusal.
  EXPECT_FALSE(constructItem(&context, nullptr));
  EXPECT_FALSE(constructItem(nullptr, playerInventory().getItem(kArmPlan).get()));

  // From the second playthrough on, the product starts at level 11 and takes three times the
  // materials of tier 11.
  context.playthroughNumber = 1;
  playerInventory().removeAll(false);
  context.collectMaterialItems();
  const Ptr<ItemInstance> plan = addTo(playerInventory(), kArmPlan, 1u, 1);
  setPools(0.0f, 1.0e7f);
  // Three times the usual 25, with nothing to spare, so the count of 0 below confirms both the
  // tier and the amount.
  setMaterialCount(context.materialItems, kItemFlagArms, 11, 75);
  ASSERT_TRUE(constructItem(&context, plan.get()));
  EXPECT_EQ(playerInventory().getItem(kArm)->getItemLevel(), 11);
  EXPECT_EQ(count(kItemFlagArms, 11), 0);
}

TEST_F(CraftingRules, UpgradesStopAtTheLevelCapOfThePlaythrough)
{
  struct Case
  {
    const char* what;
    Name32 type;
    uint32_t category;
    int32_t playthrough;
    int32_t level;
    int32_t upgrades;
    int32_t cap;
    int weaponMaxed;
  };
  // Weapons stop at 10 in the first playthrough and 20 later, implants at 5 and 10. The second
  // case climbs fifteen levels in ten upgrades, which fits one jump from 5 to 11 followed by nine
  // single steps. The last case starts at the cap: no upgrade, no quest mark and no event, because
  // the event belongs to reaching the cap and not to being there.
  const Case cases[] = {
      {"weapon, first playthrough", kWeapon, kItemFlagWeapon, 0, 1, 9, 10, 1},
      {"weapon brought into the second", kWeapon, kItemFlagWeapon, 1, 5, 10, 20, 1},
      {"implant at 4 of 5", kImplant, kItemFlagImplant, 0, 4, 1, 5, 0},
      {"implant, second playthrough", kImplant, kItemFlagImplant, 2, 1, 9, 10, 0},
      {"weapon at the cap", kWeapon, kItemFlagWeapon, 0, 10, 0, 10, 0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    context.playthroughNumber = c.playthrough;
    setPools(0.0f, 1.0e7f);
    for (int32_t tier = 1; tier <= 20; ++tier)
      setMaterialCount(context.materialItems, c.category, tier, 100);
    const Ptr<ItemInstance> item = addTo(playerInventory(), c.type, 1u, c.level);
    int32_t done = 0;
    // The loop also ends if an upgrade is refused below the cap, and the count of upgrades then
    // comes out too low.
    while (isUpgradeWithinCap(item.get(), c.playthrough) && upgradeItem(&context, item.get()))
      ++done;
    EXPECT_EQ(done, c.upgrades);
    EXPECT_EQ(item->getItemLevel(), std::max(c.level, c.cap));
    // Materials and experience are still plentiful, so the upgrade itself must enforce the cap
    // without relying on the caller's check.
    EXPECT_FALSE(upgradeItem(&context, item.get())) << "nothing above the cap";
    EXPECT_EQ(constructedMarked(), c.upgrades > 0);
    EXPECT_EQ(firedOnPlayer(kEventWeaponMaxed), c.weaponMaxed);
    playerInventory().removeItem(item);
    QuestManager::getInstance()->getByName(kConstructionQuest)->setCustomVariableBool(kItemConstructedVariable, false);
  }
  // Short of materials, nothing is paid and the level stays.
  context.playthroughNumber = 0;
  const Ptr<ItemInstance> weapon = addTo(playerInventory(), kWeapon, 1u, 3);
  // Going from level 3 to 4 is paid in tier 4, which is cut from the 100 stocked above to 2.
  // Experience is still ample, so materials are the sole reason for the refusal.
  setMaterialCount(context.materialItems, kItemFlagWeapon, 4, 2);
  EXPECT_FALSE(upgradeItem(&context, weapon.get()));
  EXPECT_EQ(weapon->getItemLevel(), 3);
  EXPECT_EQ(count(kItemFlagWeapon, 4), 2);
}

TEST_F(CraftingRules, AnArmourPieceReachingTheCapAnnouncesAWholeSetAtTheHighestLevel)
{
  setPools(0.0f, 1.0e7f);
  // An armour upgrade takes materials of the piece's category.
  for (int32_t tier = 1; tier <= 20; ++tier)
    setMaterialCount(context.materialItems, kItemFlagLegs, tier, 100);
  // Five of the six pieces, all at level 10: both arms are there but just one leg.
  const char* pieces[] = {"crafting_set_head", "crafting_set_body", "crafting_set_arm", "crafting_set_arm", "crafting_set_leg"};
  for (const char* piece : pieces)
    addTo(playerInventory(), Name32(piece), 1u, 10);
  const ItemType* legType = ItemTypeManager::getInstance()->getByName(Name32("crafting_set_leg"));
  EXPECT_FALSE(isItemSetComplete(legType, &playerInventory(), 0)) << "five pieces";
  const Ptr<ItemInstance> leg = addTo(playerInventory(), Name32("crafting_set_leg"), 1u, 9);
  EXPECT_FALSE(isItemSetComplete(legType, &playerInventory(), 0)) << "one piece below the highest level";
  EXPECT_FALSE(isItemSetComplete(legType, &playerInventory(), 1)) << "in a later playthrough the highest level is 20";
  // Takes the second leg from 9 to 10, the last piece below the highest level, which completes the
  // set and queues its event.
  ASSERT_TRUE(upgradeItem(&context, leg.get()));
  EXPECT_TRUE(isItemSetComplete(legType, &playerInventory(), 0));
  EXPECT_EQ(firedOnPlayer(kEventArmorSetMaxed), 1);
  EXPECT_EQ(firedOnPlayer(kEventWeaponMaxed), 0);
  // A type without a set name has no set.
  EXPECT_FALSE(isItemSetComplete(ItemTypeManager::getInstance()->getByName(kArm), &playerInventory(), 0));
}

TEST_F(CraftingRules, OneMoreLevelStaysWithinTheCapOfThePlaythrough)
{
  struct Case
  {
    Name32 type;
    int32_t playthrough;
    int32_t level;
    bool within;
  };
  // The question is whether level + 1 still fits under the cap: a weapon at 9 may go to 10 in the
  // first playthrough, one at 10 may not until the second.
  const Case cases[] = {
      {kWeapon, 0, 9, true},   {kWeapon, 0, 10, false}, {kWeapon, 1, 10, true}, {kWeapon, 1, 19, true},
      {kWeapon, 1, 20, false}, {kImplant, 0, 4, true},  {kImplant, 0, 5, false}, {kImplant, 1, 9, true},
  };
  for (const Case& c : cases)
  {
    const Ptr<ItemInstance> item = addTo(playerInventory(), c.type, 1u, c.level);
    EXPECT_EQ(isUpgradeWithinCap(item.get(), c.playthrough), c.within) << c.type.getString() << " " << c.level << " ng " << c.playthrough;
  }
  EXPECT_FALSE(isUpgradeWithinCap(nullptr, 0));
}
} // namespace

namespace
{
// An armour upgrade pays the piece's upgrade material amount (its data's crafting value) in
// materials of its category, as weapons and implants do; without them it is refused.
TEST_F(CraftingRules, IngameMenuLetterAnArmourUpgradePaysMaterials)
{
  setPools(0.0f, 1.0e7f);
  const Ptr<ItemInstance> leg = addTo(playerInventory(), Name32("crafting_set_leg"), 1u, 3);
  EXPECT_FALSE(upgradeItem(&context, leg.get())) << "no leg materials";
  EXPECT_EQ(leg->getItemLevel(), 3);
  int32_t before = 0;
  for (int32_t tier = 1; tier <= 20; ++tier)
  {
    setMaterialCount(context.materialItems, kItemFlagLegs, tier, 100);
    // The stock is summed over all tiers before and after, so the test holds whichever tier the
    // upgrade draws from and however much it takes.
    before += count(kItemFlagLegs, tier);
  }
  ASSERT_TRUE(upgradeItem(&context, leg.get()));
  EXPECT_EQ(leg->getItemLevel(), 4);
  int32_t after = 0;
  for (int32_t tier = 1; tier <= 20; ++tier)
    after += count(kItemFlagLegs, tier);
  EXPECT_LT(after, before);
}

} // namespace
