// The shipped loot of the finishable demo enemy as the game generates it: the loot type comes from
// the data's table, and the game's generator turns its broken arm part into arm plating of the
// loot's tier, drops the demo blade while the player lacks it and turns it into weapon materials
// once the player owns one, and lets one item of the exclusive group through.

#include "TesselCoreItem.h"
#include "TesselCoreLootTypeManager.h"
#include "VTTestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace VantrelTest;

struct Drop
{
  std::string type;
  uint32_t quantity;
  int32_t level;
  bool operator==(const Drop&) const = default;
};

std::ostream& operator<<(std::ostream& p_Stream, const Drop& p_Drop)
{
  return p_Stream << p_Drop.type << " x" << p_Drop.quantity << " L" << p_Drop.level;
}

TEST(ShippedItemsLoot, TheFinishableEnemysLootAsTheGameGeneratesIt)
{
  TestWorld world;
  Ptr<GameObject> player = world.makePlayer();
  LootType* loot = LootTypeManager::getInstance()->getByName(Name32("loot_demo_finishable"));
  ASSERT_NE(loot, nullptr);
  EXPECT_EQ(loot->getLevelOverride(), 3);
  const struct
  {
    const char* what;
    bool ownsBlade;
    std::vector<Drop> drops;
  } cases[] = {
      {"the blade is new to the player",
       false,
       {{"item_weapon_demo_blade", 1u, 1}, {"item_material_arms_tier_03", 3u, 0}, {"item_consumable_stim", 2u, 0}}},
      // An owned weapon of the loot's level 3 brings weapon materials of tier 3; its sell
      // material value is 0, so the entry's amount (1) counts.
      {"the player owns the blade",
       true,
       {{"item_material_weapon_tier_03", 1u, 3}, {"item_material_arms_tier_03", 3u, 0}, {"item_consumable_stim", 2u, 0}}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    InventoryComponent* inventory = player->findComponent<InventoryComponent>();
    inventory->removeAll(false);
    if (c.ownsBlade)
      inventory->addItem(Name32("item_weapon_demo_blade"), 1u);
    std::vector<Drop> drops;
    for (const Ptr<ItemInstance>& item : loot->generateLootItemList())
      drops.push_back({item->getItemType()->getName().getString().c_str(), item->getQuantity(), item->getItemLevel()});
    EXPECT_EQ(drops, c.drops);
  }
}
} // namespace
