/*
 * Checks which events an inventory's owner hears when items are removed or added. A Holder builds
 * a game object with an InventoryComponent and connects a recorder for removals; the addition test
 * connects its own recorder. Removal events reach the recorder during the call itself, whereas
 * additions wait until ObjectEventQueue::deliver runs. The item types live in the ItemTypeManager
 * singleton and have to be registered before an item of that type can be added.
 */
#include "TesselCoreEventArgs.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreObjectEventQueue.h"

#include <gtest/gtest.h>

#include <utility>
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
    // The cast is unchecked, so this handler may only be connected to events that carry
    // AnyEventArgs holding a Name32.
    const auto& args = static_cast<AnyEventArgs&>(p_Args);
    static_cast<Removals*>(p_Self)->types.push_back(args.getValue().getValue<Name32>());
    return false;
  }
};

// The connected handler keeps the address of removals, so a Holder has to stay where it was built.
// inventory points at a component that object keeps alive.
struct Holder
{
  Holder()
  {
    // Runs for every Holder, although the type manager is shared, so registering a known type
    // again has to be harmless.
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

  // Takes one of the two medkits quietly. The next removal takes the other with its event, so one
  // event is heard for two items gone.
  EXPECT_TRUE(h.inventory->removeItem(kMedkit, 1u, false, -1));
  EXPECT_TRUE(h.removals.types.empty()) << "a quiet removal fires nothing";
  EXPECT_TRUE(h.inventory->removeItem(kMedkit, 1u, true, -1));
  EXPECT_EQ(h.removals.types, std::vector<Name32>({kMedkit}));
  // Only one scrap is held, so asking for two is refused as a whole and that scrap stays for
  // removeAll below.
  EXPECT_FALSE(h.inventory->removeItem(kScrap, 2u, true, -1));
  EXPECT_EQ(h.removals.types.size(), 1u) << "a refused removal takes nothing and fires nothing";

  // Added after the scrap, which is why removeAll reports the scrap first and the medkit second.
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

namespace
{
// Each addition the owner hears, with the type and the count its arguments carry.
struct Additions
{
  std::vector<std::pair<Name32, int32_t>> heard;
  static bool record(void* p_Self, EventArgs& p_Args)
  {
    // Casting a reference with dynamic_cast throws std::bad_cast if the event carries other
    // arguments, so a wrong argument type cannot be misread.
    const auto& args = dynamic_cast<ObjectNameIntEventArgs&>(p_Args);
    static_cast<Additions*>(p_Self)->heard.emplace_back(args.getNameValue(), args.getValue());
    return false;
  }
};
} // namespace

TEST(EngineInventoryEvents, FullAdditionsMarkNewAndAnnounceFromTheFrameQueue)
{
  struct Case
  {
    const char* label;
    bool markNew;
    bool announce;
  };
  const Name32 kAmmo("inventory_events_ammo");
  ItemTypeManager::getInstance()->addItemType(kAmmo);
  // Without this the second ammo add would not join the first, and the quantity of 12 checked
  // below depends on that.
  ItemTypeManager::getInstance()->getByName(kAmmo)->setStackable(true);
  for (const Case& c : {Case{"quiet", false, false}, Case{"new", true, false}, Case{"announced", false, true},
                        Case{"new and announced", true, true}})
  {
    // A fresh inventory for each case, so stacks and new marks do not carry over from the one
    // before.
    Holder h;
    Additions additions;
    h.object->connect(InventoryComponent::EventItemAddedToInventory, EventHandler(&additions, &Additions::record));
    Ptr<ItemInstance> medkit = h.inventory->addItem(kMedkit, 2u, c.markNew, c.announce, false, false, 0.5f, 3, -1, 0);
    ASSERT_TRUE(medkit) << c.label;
    EXPECT_EQ(medkit->isNew(), c.markNew) << c.label;
    EXPECT_FLOAT_EQ(medkit->getDurability(), 0.5f) << c.label;
    EXPECT_EQ(medkit->getItemLevel(), 3) << c.label;
    // A stack that is joined takes the new mark too, and the count heard is the one added.
    h.inventory->addItem(kAmmo, 5u, false, false, false, false, 1.0f, -1, -1, 0);
    // Joins the stack of 5 added just before, giving 5 + 7 = 12, while the event carries only the
    // 7.
    Ptr<ItemInstance> ammo = h.inventory->addItem(kAmmo, 7u, c.markNew, c.announce, false, false, 1.0f, -1, -1, 0);
    EXPECT_EQ(ammo->getQuantity(), 12u) << c.label;
    EXPECT_EQ(ammo->isNew(), c.markNew) << c.label;
    EXPECT_TRUE(additions.heard.empty()) << c.label << ": the owner hears it in the frame, not inside addItem";
    // The queue is static and shared by the cases, so it is emptied here while this case's
    // recorder is still alive.
    ObjectEventQueue::deliver(0.0f);
    using Heard = std::vector<std::pair<Name32, int32_t>>;
    // The quiet add of 5 ammo is missing from the list; the two announced adds arrive in the order
    // they were made.
    EXPECT_EQ(additions.heard, c.announce ? Heard({{kMedkit, 2}, {kAmmo, 7}}) : Heard()) << c.label;
  }
  // An unknown type adds nothing and announces nothing.
  Holder h;
  Additions additions;
  h.object->connect(InventoryComponent::EventItemAddedToInventory, EventHandler(&additions, &Additions::record));
  // The type was never registered, so the result is an empty pointer and nothing is queued, even
  // though the announcement was asked for.
  EXPECT_FALSE(h.inventory->addItem(Name32("inventory_events_unknown"), 1u, true, true, false, false, 1.0f, -1, -1, 0));
  ObjectEventQueue::deliver(0.0f);
  EXPECT_TRUE(additions.heard.empty());
  EXPECT_TRUE(h.inventory->getItems().empty());
}
