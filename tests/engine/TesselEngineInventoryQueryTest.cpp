/*
 * Fills one inventory with items whose types differ only in name and flags, then runs
 * getItemArrayMatching with a table of masks and compares the names that come back. An item is
 * listed if its type has every required bit, at least one include bit and no exclude bit, and its
 * instance has no excluded instance bit. A mask of zero sets no condition.
 */
#include "TesselCoreGameObject.h"
#include "TesselCoreInventoryComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tessel::Core;
using Tessel::Foundation::Name32;

namespace
{
// The menu's filters ask the inventory with a required kind, offered categories and excluded
// flags of the item types, and excluded flags of the instances: each case is a filter whose
// list the menu shows.
TEST(EngineInventoryQuery, TheRequiredMaskNeedsEveryBitAndTheIncludeMaskAnyOne)
{
  struct Kind
  {
    const char* name;
    uint32_t flags;
  };
  // query_half_special has only one of the two bits in 0x600000. The "special consumables" case
  // requires both, so it lists query_special (0x600400) and leaves out query_half_special
  // (0x200400).
  const Kind kinds[] = {{"query_injectable", 0x20000200u}, {"query_implant", 0x200u},      {"query_entry", 0x4400u},
                        {"query_object", 0x400u},          {"query_log", 0x4000u},         {"query_head", 0x20u},
                        {"query_legs", 0x8u},              {"query_special", 0x600400u},   {"query_half_special", 0x200400u}};
  Ptr<GameObject> holder(new GameObject(Name32("inventory_query_holder")));
  holder->addComponent(Ptr<GameObjectComponent>(new InventoryComponent()));
  InventoryComponent& inventory = *holder->findComponent<InventoryComponent>();
  for (const Kind& kind : kinds)
  {
    // The type manager outlives the test, so a type is registered only if it is not there yet.
    if (ItemTypeManager::getInstance()->getByName(Name32(kind.name)) == nullptr)
      ItemTypeManager::getInstance()->addItemType(Name32(kind.name), kind.flags);
    inventory.addItem(Name32(kind.name), 1u);
  }
  // The flag is set on the item the inventory holds, so the query sees it. Instance flags are
  // tested apart from type flags: 0x40 here has nothing to do with the 0x40 inside the include
  // mask 0x78.
  const Ptr<ItemInstance> boughtBack = inventory.getItem(Name32("query_legs"));
  boughtBack->setInstanceFlags(boughtBack->getInstanceFlags() | 0x40u);

  struct Case
  {
    const char* filter;
    uint32_t required;
    uint32_t include;
    uint32_t exclude;
    uint32_t instanceExclude;
    std::vector<std::string> listed;
  };
  const Case cases[] = {
      {"injectables", 0x20000200u, 0x200u, 0x9002000u, 0u, {"query_injectable"}},
      {"implants", 0x200u, 0x200u, 0x9002000u, 0u, {"query_injectable", "query_implant"}},
      {"implants without the consumable flag", 0x200u, 0x200u, 0x29002000u, 0u, {"query_implant"}},
      {"quest entries", 0x4400u, 0x400u, 0u, 0u, {"query_entry"}},
      {"quest objects", 0u, 0x400u, 0x404000u, 0u, {"query_object", "query_half_special"}},
      {"logs", 0u, 0x4000u, 0x400u, 0u, {"query_log"}},
      {"special consumables", 0x600000u, 0x400u, 0x4000u, 0u, {"query_special"}},
      {"armour pieces", 0u, 0x78u, 0xb002000u, 0u, {"query_head", "query_legs"}},
      {"armour pieces not marked for buy-back", 0u, 0x78u, 0xb002000u, 0x40u, {"query_head"}},
  };
  for (const Case& c : cases)
  {
    std::vector<std::string> listed;
    for (const Ptr<ItemInstance>& item : inventory.getItemArrayMatching(c.required, c.include, c.exclude, c.instanceExclude, 0u))
      listed.emplace_back(item->getItemTypeName().getString());
    // The order counts too: items are expected in the order they were added.
    EXPECT_EQ(listed, c.listed) << c.filter;
  }
  EXPECT_EQ(inventory.getItemArrayMatching(0u, 0u, 0u, 0u, 0u).size(), std::size(kinds)) << "no mask asks nothing";
}
} // namespace
