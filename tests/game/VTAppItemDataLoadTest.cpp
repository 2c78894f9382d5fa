// The shipped item data as the game reads it: weapons with their damage, attack power, level
// scaling and breakpoints; armour pieces and implants with theirs.

#include "VTTestWorld.h"

#include "TesselCoreItem.h"
#include "VTArmorItemData.h"
#include "VTImplantItemData.h"
#include "VTItemUpgrade.h"
#include "VTWeaponItemData.h"

#include <gtest/gtest.h>

namespace
{
using namespace VantrelTest;

// Looks up shipped item types by name and checks the numbers their typed data yields, mostly by
// comparing levels rather than pinning values. dataOf turns an item name into weapon, armour or
// implant data. It returns null for an unknown item, an item without data or data of another type,
// so the tests assert the pointer before they read through it. Both tests build a TestWorld before
// the first lookup and keep it alive while they use the pointers.
template <typename T>
const T* dataOf(const char* p_Item)
{
  ItemType* type = ItemTypeManager::getInstance()->getByName(Name32(p_Item));
  if (type == nullptr)
    return nullptr;
  ItemTypeAdditionalData* data = type->getAdditionalData().getLive();
  // The static_cast is valid only because the type names were found equal first. Data of a class
  // derived from T under its own type name gives null too.
  return data != nullptr && data->getTypeName() == T::getStaticTypeName() ? static_cast<const T*>(data) : nullptr;
}

TEST(GameCoreLetterItemData, ShippedWeaponsDealDamageThatGrowsWithTheItemLevel)
{
  TestWorld world;
  for (const char* item : {"item_weapon_hand1_01", "item_weapon_demo_blade", "item_weapon_demo_crafted"})
  {
    SCOPED_TRACE(item);
    const Vantrel::ItemDataWeapon* weapon = dataOf<Vantrel::ItemDataWeapon>(item);
    ASSERT_NE(weapon, nullptr);
    EXPECT_GT(weapon->getDesc().BaseDamagePhysical, 10) << "the data's damage, not the default";
    EXPECT_GT(weapon->getUpgrades().getElementsCount(), 0u);
    EXPECT_GT(weapon->getBreakpoints().getElementsCount(), 0u);
    EXPECT_EQ(weapon->getDesc().WeaponImpactEventName, Name32("impact_blade"));
    // The level scaling moves the physical damage and the attack power.
    EXPECT_GT(weapon->getBaseDamageLevelIncrease(0, 6), 0);
    EXPECT_GT(weapon->getAttackPowerLevelIncrease(6), 0.0f);
    EXPECT_GT(Vantrel::ItemUpgrade::scaleByLevel(weapon->getUpgrades(), 100.0f, 5, 1u), 100.0f);
    // Only the last argument differs between the two calls, 5 against 1, so the growth comes from
    // the level alone.
    EXPECT_GT(weapon->getDamage(0, 1, 5), weapon->getDamage(0, 1, 1));
    EXPECT_GT(weapon->getDamage(0, 1, 1), 0);
  }
  // The crafted weapon keeps its costs with its numbers.
  const Vantrel::ItemDataWeapon* crafted = dataOf<Vantrel::ItemDataWeapon>("item_weapon_demo_crafted");
  ASSERT_NE(crafted, nullptr);
  EXPECT_EQ(crafted->getDesc().CraftingCost, 150);
  EXPECT_EQ(crafted->getDesc().BaseDamageElectric, 12);
  const Vantrel::ItemDataWeapon* blade = dataOf<Vantrel::ItemDataWeapon>("item_weapon_demo_blade");
  ASSERT_NE(blade, nullptr);
  // These two checks hold the threshold from both sides: no bonus at level 1, some at level 2.
  // Data that moves the breakpoint to level 1 or 3 fails one of them.
  EXPECT_EQ(blade->getBreakpointDamageBonus(1, 1), 0u);
  EXPECT_GT(blade->getBreakpointDamageBonus(1, 2), 0u) << "the fire breakpoint is reached at level 2";
}

TEST(GameCoreLetterItemData, ShippedArmourAndImplantsCarryTheirScaling)
{
  TestWorld world;
  const Vantrel::ItemDataArmorPiece* body = dataOf<Vantrel::ItemDataArmorPiece>("item_armor_demo_set_body");
  ASSERT_NE(body, nullptr);
  EXPECT_GT(body->getDesc().DamageReductionPhysical, 0.0f);
  // The counts are exact, so an upgrade added to this piece in the data fails here.
  EXPECT_EQ(body->getUpgrades().getElementsCount(), 3u);
  EXPECT_EQ(body->getBreakpoints().getElementsCount(), 1u);
  EXPECT_GT(body->getDamageReduction(0, 6), body->getDamageReduction(0, 1));
  const Vantrel::ItemDataImplant* implant = dataOf<Vantrel::ItemDataImplant>("item_implant_demo_focus");
  ASSERT_NE(implant, nullptr);
  EXPECT_EQ(implant->getUpgrades().getElementsCount(), 1u);
}
} // namespace
