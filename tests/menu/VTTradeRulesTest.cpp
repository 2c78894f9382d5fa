// The trade rules over a small world: payment from the two pools, entry levels and level
// caps per playthrough, material costs, and buying and selling with their edge cases.

#include "VTMenuTestWorld.h"

#include "engine/TesselEngineTestSupport.h"

namespace VTMenuTest
{
namespace
{
using namespace Vantrel::VTHelper;

using TradePayment = MenuWorld;
using TradeLevels = MenuWorld;
using TradeBuy = MenuWorld;
using TradeSell = MenuWorld;

// A cost empties the banked pool before it touches the carried one, and a negative cost is a gain
// that goes to the bank. A cost above both pools together is still worked out: the carried result
// then falls below zero and affordable is false.
TEST_F(TradePayment, BankedPoolIsSpentFirstAndGainsLandInIt)
{
  // 350 takes the 300 banked and 50 of the 100 carried, leaving 50 and 0. 450 needs 150 from the
  // carried 100, so it ends at -50 and is refused. -120 leaves the carried 100 alone and banks
  // 120.
  struct Case
  {
    float carried, banked;
    int32_t cost;
    int32_t currentAfter, bankedAfter;
    bool affordable;
  } const cases[] = {
      {100.0f, 300.0f, 350, 50, 0, true},   {100.0f, 300.0f, 450, -50, 0, false},
      {100.0f, 0.0f, -120, 100, 120, true}, {100.0f, 300.0f, 200, 100, 100, true},
      {0.0f, 0.0f, 0, 0, 0, true},
  };
  for (const Case& c : cases)
  {
    setPools(c.carried, c.banked);
    const Payment payment = pay(&stats(), c.cost);
    EXPECT_EQ(payment.currentAfter, c.currentAfter) << c.cost;
    EXPECT_EQ(payment.bankedAfter, c.bankedAfter) << c.cost;
    EXPECT_EQ(payment.affordable, c.affordable) << c.cost;
  }
}

// Playthroughs count from 0. A weapon enters at level 1 with a cap of 10 in the first and at 11
// with a cap of 20 in the next; playthrough 5 gives the same bounds as playthrough 1. Implants
// keep entry level 1 while their cap rises from 5 to 10.
TEST_F(TradeLevels, EntryLevelsCapsAndUpgradeTargetsFollowThePlaythrough)
{
  struct Case
  {
    Name32 type;
    int32_t level, playthrough;
    // The target is one level up, but never above the cap and never below the entry level: a
    // weapon at 4 in playthrough 1 jumps to 11, one at 11 goes to 12, and one at 10 in playthrough
    // 0 stays at its cap of 10.
    int32_t entry, cap, target;
  } const cases[] = {
      {kWeapon, 10, 0, 1, 10, 10}, {kWeapon, 4, 1, 11, 20, 11}, {kWeapon, 11, 1, 11, 20, 12},
      {kImplant, 5, 0, 1, 5, 5},   {kImplant, 3, 1, 1, 10, 4},  {kWeapon, 20, 5, 11, 20, 20},
  };
  for (const Case& c : cases)
  {
    ItemInstance item(ItemTypeManager::getInstance()->getByName(c.type));
    item.setItemLevel(c.level);
    EXPECT_EQ(getEntryLevel(item.getItemType(), c.playthrough), c.entry) << c.type.getString();
    // A newly constructed item starts at the entry level of the playthrough, so both functions
    // must agree.
    EXPECT_EQ(getConstructedItemLevel(item.getItemType(), c.playthrough), c.entry);
    EXPECT_EQ(getLevelCap(item.getItemType(), c.playthrough), c.cap);
    EXPECT_EQ(getUpgradeTargetLevel(&item, c.playthrough), c.target) << c.type.getString() << " " << c.level;
  }
}

// Upgrade cost depends on where the item stands against the entry level of the playthrough, not on
// the playthrough alone.
TEST_F(TradeLevels, CatchUpUpgradeDoublesTheMaterialsAndConstructionTriples)
{
  ItemInstance weapon(ItemTypeManager::getInstance()->getByName(kWeapon));
  weapon.setItemLevel(4);
  // Level 4 lies below playthrough 1's entry level of 11, so the jump to 11 costs 6, twice the 3
  // of a plain step from 4 to 5. Once the weapon is at 11, the step to 12 costs 3 again.
  EXPECT_EQ(getUpgradeMaterialCost(&weapon, 11, 1), 6);
  EXPECT_EQ(getUpgradeMaterialCost(&weapon, 5, 0), 3);
  weapon.setItemLevel(11);
  EXPECT_EQ(getUpgradeMaterialCost(&weapon, 12, 1), 3);
  const ItemType* plan = ItemTypeManager::getInstance()->getByName(kArmPlan);
  // The plan's 25 materials at level 1 become 75 at level 11, the entry level of playthrough 1.
  EXPECT_EQ(getConstructionMaterialCost(plan, 1, 0), 25);
  EXPECT_EQ(getConstructionMaterialCost(plan, 11, 1), 75);
}

TEST_F(TradeLevels, MaterialsAreCountedPerCategoryAndTierAndHighRowsAreClamped)
{
  // The two stacks differ in size, so a count of 7 or 2 tells which tier was read.
  addTo(playerInventory(), Name32("item_material_arms_tier_03"), 7u, -1);
  addTo(playerInventory(), Name32("item_material_arms_tier_20"), 2u, -1);
  EXPECT_EQ(getMaterialCount(context.materialItems, kItemFlagArms, 3), 7);
  EXPECT_EQ(getMaterialCount(context.materialItems, kItemFlagLegs, 3), 0);
  // An item flag of 0 names no category and counts nothing, rather than matching every material.
  EXPECT_EQ(getMaterialCount(context.materialItems, 0u, 3), 0);
  // Row 25 is read as tier 20, where the 2 pieces lie. At the other end, row 0 is read as tier 1.
  EXPECT_EQ(getMaterialCount(context.materialItems, kItemFlagArms, 25), 2);
  EXPECT_EQ(getMaterialItemInstance(context.materialItems, kItemFlagArms, 0),
            playerInventory().getItem(Name32("item_material_arms_tier_01")).get());
}

// The price of 350 takes all 300 banked and 50 carried, and the full 350 goes into the statistics
// whichever pool paid it. The item keeps the level it had in the stock.
TEST_F(TradeBuy, PaysFromTheBankFirstAndGivesTheItem)
{
  setPools(100.0f, 300.0f);
  Ptr<ItemInstance> offer = addTo(stock(), kWeapon, 1u, 3);
  // The price belongs to the item type, so it holds for each instance of that type and not just
  // for this offer.
  offer->getItemType()->setValue(350);
  ASSERT_TRUE(buyItem(&context, &stock(), offer.get(), 1u, false));
  EXPECT_FLOAT_EQ(stats().getCurrentExperience(), 50.0f);
  EXPECT_FLOAT_EQ(stats().getBankedExperience(), 0.0f);
  ASSERT_TRUE(playerInventory().getItem(kWeapon));
  EXPECT_EQ(playerInventory().getItem(kWeapon)->getItemLevel(), 3);
  EXPECT_FALSE(stock().getItem(kWeapon)) << "a non-stackable item leaves the stock";
  EXPECT_FLOAT_EQ(techScrapSpent(), 350.0f);
}

// A refused purchase must leave the pools, the inventory and the statistics as they were, so these
// are checked once after both refusals.
TEST_F(TradeBuy, RefusalsChangeNothing)
{
  setPools(100.0f, 300.0f);
  Ptr<ItemInstance> offer = addTo(stock(), kWeapon, 1u, 1);
  offer->getItemType()->setValue(450);
  EXPECT_FALSE(buyItem(&context, &stock(), offer.get(), 1u, false));
  // With a price of 10 the 400 in the pools are plenty, so only the empty quantity can cause the
  // second refusal.
  offer->getItemType()->setValue(10);
  offer->setQuantity(0u);
  EXPECT_FALSE(buyItem(&context, &stock(), offer.get(), 1u, false)) << "nothing left to buy";
  EXPECT_FLOAT_EQ(stats().getCurrentExperience(), 100.0f);
  EXPECT_FLOAT_EQ(stats().getBankedExperience(), 300.0f);
  EXPECT_FALSE(playerInventory().getItem(kWeapon));
  EXPECT_FLOAT_EQ(techScrapSpent(), 0.0f);
}

TEST_F(TradeBuy, AmmunitionPacksGiveUnitsUpToTheStackLimit)
{
  setPools(0.0f, 1000.0f);
  // 85 units leave room for 15 below the limit of 100: the pack of 20 is refused whole instead of
  // being filled up in part, while the pack of 10 brings the stack to 95.
  addTo(playerInventory(), kDroneAmmoItem, 85u, -1);
  Ptr<ItemInstance> pack20 = addTo(stock(), kPack20, 1u, -1);
  Ptr<ItemInstance> pack10 = addTo(stock(), kPack10, 1u, -1);
  EXPECT_FALSE(buyItem(&context, &stock(), pack20.get(), 1u, false)) << "85 + 20 is above the limit of 100";
  EXPECT_EQ(quantityOf(playerInventory(), kDroneAmmoItem), 85u);
  EXPECT_FLOAT_EQ(stats().getBankedExperience(), 1000.0f);
  EXPECT_TRUE(buyItem(&context, &stock(), pack10.get(), 1u, false));
  EXPECT_EQ(quantityOf(playerInventory(), kDroneAmmoItem), 95u);
  EXPECT_FALSE(playerInventory().getItem(kPack10)) << "the pack turns into its units";
  EXPECT_TRUE(stock().getItem(kPack10)) << "stackable stock is never used up";
}

TEST_F(TradeBuy, FiveUnitsAtOnceCountOneUnitsPriceInTheStatistics)
{
  setPools(0.0f, 1000.0f);
  Ptr<ItemInstance> offer = addTo(stock(), kConsumable, 10u, -1);
  ASSERT_TRUE(buyItem(&context, &stock(), offer.get(), 5u, false));
  EXPECT_EQ(quantityOf(playerInventory(), kConsumable), 5u);
  EXPECT_FLOAT_EQ(stats().getBankedExperience(), 995.0f) << "the check is per unit";
  EXPECT_FLOAT_EQ(techScrapSpent(), 5.0f);
}

// A plan held at level 0 is locked. Buying the same plan raises the level of the held instance
// instead of adding a second one.
TEST_F(TradeBuy, AHeldLockedPlanIsUnlockedOnlyWhenAffordable)
{
  Ptr<ItemInstance> held = addTo(playerInventory(), kArmPlan, 1u, 0);
  Ptr<ItemInstance> offer = addTo(stock(), kArmPlan, 1u, 1);
  setPools(10.0f, 0.0f);
  EXPECT_FALSE(buyItem(&context, &stock(), offer.get(), 1u, false));
  EXPECT_EQ(held->getItemLevel(), 0);
  EXPECT_FLOAT_EQ(stats().getCurrentExperience(), 10.0f) << "the carried pool never goes negative";
  // 100 carried covers the plan's price of 80 and leaves 20; the 10 of the first try did not.
  setPools(100.0f, 0.0f);
  EXPECT_TRUE(buyItem(&context, &stock(), offer.get(), 1u, false));
  EXPECT_EQ(held->getItemLevel(), 1);
  EXPECT_EQ(quantityOf(playerInventory(), kArmPlan), 1u) << "unlocking adds nothing";
  EXPECT_FLOAT_EQ(stats().getCurrentExperience(), 20.0f);
  EXPECT_FALSE(buyItem(&context, &stock(), addTo(stock(), kArmPlan, 1u, 1).get(), 1u, false)) << "already unlocked";
  EXPECT_TRUE(isItemAlreadyOwned(held->getItemType(), &playerInventory()));
}

// The sale pays 300 into the bank and leaves the carried 40 alone. The piece moves to the buy-back
// stock with a flag that marks it, and the flag is gone once the player has it back.
TEST_F(TradeSell, SaleIsPaidIntoTheBankAndCanBeBoughtBack)
{
  setPools(40.0f, 0.0f);
  Ptr<ItemInstance> armPiece = addTo(playerInventory(), kArm, 1u, 1);
  ASSERT_TRUE(sellItem(&context, armPiece.get(), 1u));
  EXPECT_FLOAT_EQ(stats().getCurrentExperience(), 40.0f);
  EXPECT_FLOAT_EQ(stats().getBankedExperience(), 300.0f);
  EXPECT_FALSE(playerInventory().getItem(kArm));
  Ptr<ItemInstance> sold = buyBackStock().getItem(kArm);
  ASSERT_TRUE(sold);
  EXPECT_NE(sold->getInstanceFlags() & kInstanceFlagBuyBack, 0u);

  // The last argument marks a buy-back. It costs the same 300 the sale paid, which empties the
  // bank again.
  ASSERT_TRUE(buyItem(&context, &buyBackStock(), sold.get(), 1u, true));
  EXPECT_FLOAT_EQ(stats().getBankedExperience(), 0.0f);
  EXPECT_FALSE(buyBackStock().getItem(kArm)) << "a bought-back unit leaves the buy-back inventory";
  ASSERT_TRUE(playerInventory().getItem(kArm));
  EXPECT_EQ(playerInventory().getItem(kArm)->getInstanceFlags() & kInstanceFlagBuyBack, 0u);
  EXPECT_FLOAT_EQ(techScrapSpent(), 0.0f) << "buying back keeps no statistics";
}

TEST_F(TradeSell, EquippedItemsAndMissingBuyBackRefuseTheSale)
{
  setPools(0.0f, 0.0f);
  Ptr<ItemInstance> armPiece = addTo(playerInventory(), kArm, 1u, 1);
  armPiece->setEquipped(true);
  EXPECT_FALSE(isItemTradePossible(armPiece.get(), &stats(), 0, Sell).possible);
  armPiece->setEquipped(false);
  // The same piece can be sold once it is taken off, so the equipped state alone caused the
  // refusal.
  EXPECT_TRUE(isItemTradePossible(armPiece.get(), &stats(), 0, Sell).possible);

  // A sale needs somewhere to put the item. Without the buy-back inventory it must fail before it
  // removes the piece or pays for it.
  context.buyBackInventory = nullptr;
  EXPECT_FALSE(sellItem(&context, armPiece.get(), 1u));
  EXPECT_TRUE(playerInventory().getItem(kArm)) << "nothing is removed";
  EXPECT_FLOAT_EQ(stats().getBankedExperience(), 0.0f) << "nothing is paid";
  context.traderInventory = nullptr;
  EXPECT_FALSE(sellItem(&context, armPiece.get(), 1u));
}

// One arm piece does not count as owned; the second completes the pair. The plan follows the same
// rule, judged by the pieces it builds and not by whether the plan itself is held.
TEST_F(TradeSell, ArmAndLegPiecesAreOwnedAsPairs)
{
  const ItemType* arm = ItemTypeManager::getInstance()->getByName(kArm);
  const ItemType* plan = ItemTypeManager::getInstance()->getByName(kArmPlan);
  addTo(playerInventory(), kArm, 1u, 1);
  EXPECT_FALSE(isItemAlreadyOwned(arm, &playerInventory()));
  EXPECT_FALSE(isBlueprintAlreadyConstructed(plan, &playerInventory()));
  addTo(playerInventory(), kArm, 1u, 1);
  EXPECT_TRUE(isItemAlreadyOwned(arm, &playerInventory()));
  EXPECT_TRUE(isBlueprintAlreadyConstructed(plan, &playerInventory()));
}

TEST_F(TradeSell, WrongActionsAreProgrammingErrors)
{
  // The recorder has to exist before the calls below, as it collects their assertion messages.
  // They are compared in order, so swapping the two calls would fail the test.
  TesselEngineTest::AssertionRecorder assertions;
  ItemInstance weapon(ItemTypeManager::getInstance()->getByName(kWeapon));
  EXPECT_FALSE(isItemTradePossible(&weapon, &stats(), 0, Upgrade).possible);
  EXPECT_FALSE(isCraftingPossible(&weapon, &stats(), context.materialItems, 0, Buy).enoughTechScrap);
  EXPECT_EQ(assertions.messages(),
            (std::vector<std::string>{"Function only for buying and selling actions.", "Function only for crafting and upgrading."}));
}
} // namespace
} // namespace VTMenuTest
