#include "TesselCoreEventArgs.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreInventoryComponent.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Tessel::Core;
using Tessel::Foundation::Name32;

namespace
{
const Name32 kMedkit("inventory_events_medkit");
const Name32 kScrap("inventory_events_scrap");

// Each removal event the owner hears, by the item type its arguments name.
struct Removals
{
  std::vector<Name32> types;
  static bool record(void* p_Self, EventArgs& p_Args)
  {
    const auto& args = static_cast<AnyEventArgs&>(p_Args);
    static_cast<Removals*>(p_Self)->types.push_back(args.getValue().getValue<Name32>());
    return false;
  }
};

struct Holder
{
  Holder()
  {
    ItemTypeManager::getInstance()->addItemType(kMedkit);
    ItemTypeManager::getInstance()->addItemType(kScrap);
    object = Ptr<GameObject>(new GameObject(Name32("inventory_events_holder")));
    object->addComponent(Ptr<GameObjectComponent>(new InventoryComponent()));
    inventory = object->findComponent<InventoryComponent>();
    object->connect(InventoryComponent::EventItemRemovedFromInventory, EventHandler(&removals, &Removals::record));
  }
  Ptr<GameObject> object;
  InventoryComponent* inventory = nullptr;
  Removals removals;
};
} // namespace

TEST(EngineInventoryEvents, RemovalsTellTheOwnerOnlyWhenAsked)
{
  Holder h;
  h.inventory->addItem(kMedkit, 1u);
  h.inventory->addItem(kMedkit, 1u);
  h.inventory->addItem(kScrap, 1u);

  EXPECT_TRUE(h.inventory->removeItem(kMedkit, 1u, false, -1));
  EXPECT_TRUE(h.removals.types.empty()) << "a quiet removal fires nothing";
  EXPECT_TRUE(h.inventory->removeItem(kMedkit, 1u, true, -1));
  EXPECT_EQ(h.removals.types, std::vector<Name32>({kMedkit}));
  EXPECT_FALSE(h.inventory->removeItem(kScrap, 2u, true, -1));
  EXPECT_EQ(h.removals.types.size(), 1u) << "a refused removal takes nothing and fires nothing";

  h.inventory->addItem(kMedkit, 1u);
  h.removals.types.clear();
  h.inventory->removeAll(true);
  EXPECT_TRUE(h.inventory->getItems().empty());
  EXPECT_EQ(h.removals.types, std::vector<Name32>({kScrap, kMedkit})) << "one event per item that left";

  h.inventory->addItem(kScrap, 1u);
  h.removals.types.clear();
  h.inventory->removeAll(false);
  EXPECT_TRUE(h.inventory->getItems().empty());
  EXPECT_TRUE(h.removals.types.empty());
}
