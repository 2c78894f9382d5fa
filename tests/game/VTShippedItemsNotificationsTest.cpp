// How the game announces what the player receives, through the engine's item events: a stack
// counts its units, items put into the bank count for the collection rules as well, and a quest
// item's text line has the consumables' background.

#include "TesselCoreItem.h"
#include "TesselCoreItemEvents.h"
#include "VTGameplay.h"
#include "VTTestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using namespace VantrelTest;

// receive() changes the inventory or the bank and then fires the matching event; the counts come
// from the module's lists, which no test here clears or updates, so they are running totals.
class ShippedItemsNotifications : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_Player = m_World.makePlayer();
    m_Inventory = m_Player->findComponent<InventoryComponent>();
    // The collected names are static and outlive a test, so they are emptied here and again in
    // TearDown; otherwise one test's names would show up in the next.
    Vantrel::HardCodedGameplay::collectedItemNames.clear();
  }
  void TearDown() override { Vantrel::HardCodedGameplay::collectedItemNames.clear(); }

  ItemType* addType(const char* p_Name, uint32_t p_Flags, bool p_Stackable)
  {
    ItemType* type = ItemTypeManager::getInstance()->addItemType(Name32(p_Name), p_Flags);
    type->setStackable(p_Stackable);
    return type;
  }
  // The units arrive as the engine puts them there, and the event follows.
  void receive(const char* p_Name, uint32_t p_Units, bool p_Bank)
  {
    if (p_Bank)
    {
      Ptr<ItemInstance> item = m_Inventory->getItem(Name32(p_Name));
      // An item that is not held yet is added with 0 units, so there is an instance to carry the
      // bank quantity while the inventory quantity does not grow.
      if (!item)
        item = m_Inventory->addItem(Name32(p_Name), 0u);
      item->setBankQuantity(item->getBankQuantity() + p_Units);
    }
    else
      m_Inventory->addItem(Name32(p_Name), p_Units, false, false, false, false, 1.0f, -1, -1, 0);
    const Name32 event = p_Bank ? InventoryComponent::EventItemAddedToBank : InventoryComponent::EventItemAddedToInventory;
    // The event carries the units just added, not the new total: after 3 and then 2 it says 2
    // while the stack holds 5.
    m_Player->fireEvent(event, new ItemAddedEventArgs(m_Player.get(), m_Player.get(), Name32(p_Name), static_cast<int32_t>(p_Units)));
  }
  size_t banners() const { return m_World.module->getPendingItemEvents().size(); }
  size_t texts() const { return m_World.module->getNotifications().size(); }

  // Declared first, so destroyed last: the player is released while the world still stands.
  TestWorld m_World;
  Ptr<GameObject> m_Player;
  InventoryComponent* m_Inventory = nullptr;
};

TEST_F(ShippedItemsNotifications, StackedConsumableBannerOnlyForTheFirstUnits)
{
  addType("test_stacked_stim", 0x800u, true);
  receive("test_stacked_stim", 3u, false);
  EXPECT_EQ(banners(), 1u) << "the first units of a consumable come with its banner";
  EXPECT_EQ(texts(), 0u);
  receive("test_stacked_stim", 2u, false);
  EXPECT_EQ(banners(), 1u) << "a stack of five is more than the two added: a text line, not a banner";
  ASSERT_EQ(texts(), 1u);
  // The line has to hold both numbers, the 2 just added and the 5 now held.
  EXPECT_NE(m_World.module->getNotifications().getRowEntry(0u).text.find("2x</fx>"), Tessel::Foundation::String::npos);
  EXPECT_NE(m_World.module->getNotifications().getRowEntry(0u).text.find("(5)"), Tessel::Foundation::String::npos);
}

TEST_F(ShippedItemsNotifications, BankedItemsCountForTheCollection)
{
  addType("test_banked_blade", 0x2u, false);
  // Differs from the type above in the one flag 0x8000000, which has to keep its name out of the
  // collection.
  addType("test_banked_hidden_blade", 0x2u | 0x8000000u, false);
  receive("test_banked_blade", 1u, true);
  receive("test_banked_hidden_blade", 1u, true);
  const auto& names = Vantrel::HardCodedGameplay::collectedItemNames;
  EXPECT_NE(std::find(names.begin(), names.end(), Name32("test_banked_blade")), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), Name32("test_banked_hidden_blade")), names.end());
}

TEST_F(ShippedItemsNotifications, QuestItemTextHasTheConsumablesBackground)
{
  const struct
  {
    const char* item;
    uint32_t flags;
    const char* background;
  } cases[] = {
    {"test_quest_letter", 0x400u | 0x10000u, "consumables_background_32"},
    {"test_plain_trinket", 0x10000u, "tier1_background_32"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.item);
    addType(c.item, c.flags, false);
    receive(c.item, 1u, false);
    ASSERT_GT(texts(), 0u);
    // Nothing clears the list between the cases, so row 0 has to be the newest line: the trinket's
    // background is looked for there after the letter's line was already added.
    EXPECT_EQ(m_World.module->getNotifications().getRowEntry(0u).backgroundImage, Name32(c.background));
  }
}
} // namespace
