// Collection milestones on a player with an inventory: the eleven collection items, 50 received
// items, 20 armour sets and the eight milestone sets raise their events on the player, and the
// two lists come back with a save game.

#include "VTArmorItemData.h"
#include "VTDroneModuleItemData.h"
#include "VTHardCodedGameplay.h"
#include "VTNextMainGameState.h"
#include "VTNextUIMenuContext.h"
#include "VTNextUIPageGear.h"
#include "VTNextUITradeRules.h"
#include "VTTestWorld.h"
#include "renderer/support/TesselRendererTemporaryDirectory.h"

#include "TesselCoreEventArgs.h"
#include "TesselCoreItem.h"
#include "TesselCoreItemEvents.h"
#include "TesselCoreLevel.h"
#include "TesselCoreObjectEventQueue.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace collection_milestone_test
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Vantrel::HardCodedGameplay;

// The four event names that deliveredByEvent listens for. The tests look its counts up by these
// same constants, so a name changed here changes both what is heard and what is expected.
const Name32 kCollectionComplete(0x763AA804u);
const Name32 kTwentySets(0x1A7270B8u);
const Name32 kMilestoneSets(0x9B135532u);
const Name32 kFiftyItems(0x5D2C1A7Eu);
// Position matters: the eleven-item test gives out indices 0 to 9 first and completes the
// collection with index 10.
const Name32 kCollectionItems[11] = {Name32(0x7B11FF3Au), Name32(0xFC8A575Fu), Name32("item_drone_emp_grenade"), Name32(0xDE9E2EDDu),
                                     Name32(0x86CA9FDDu), Name32(0x91FA6CE5u), Name32(0x276313A1u), Name32(0x67603FFDu),
                                     Name32(0xE2163C21u), Name32(0x06183B3Du), Name32(0x023B70D7u)};
// The milestone test puts indices 0 to 5 straight into the list and earns 6 and 7 through
// recordArmorSet.
const Name32 kMilestoneSetNames[8] = {Name32(0x16DAF7C0u), Name32(0x43DE97CBu), Name32(0x5617E069u), Name32(0x103924EEu),
                                      Name32(0x83D42DC9u), Name32(0x6B40BB7Eu), Name32(0xAB057860u), Name32(0x4907BA1Bu)};

// The collected lists are static members of HardCodedGameplay and outlive a fixture, so they are
// cleared both before and after each test. Otherwise one test's names would count towards the next
// one's milestones.
class CollectionMilestone : public ::testing::Test
{
protected:
  // The player has to exist before the gameplay acquires its references and before the component
  // pointers are taken. A failed ASSERT here keeps the test body from running, but TearDown still
  // runs.
  void SetUp() override
  {
    ASSERT_TRUE(LevelManager::getInstance()->setMainLevelName(Name32("empty_arena")));
    player = world.makePlayer();
    gameplay.acquirePlayerReferences();
    // The action-driven state looks plans up in the player's inventory it keeps.
    if (Vantrel::NextMainGameState* state = Vantrel::NextMainGameState::getInstancePtr())
      state->cachePlayerData();
    inventory = player->findComponent<InventoryComponent>();
    context.player = player.get();
    context.playerInventory = player->getComponent<InventoryComponent>();
    context.playerStats = player->getComponent<CharacterStatsComponent>();
    // Registers the address of a fixture member, so TearDown has to take it back before the
    // fixture is destroyed.
    Vantrel::UINext::setMenuContext(&context);
    HardCodedGameplay::collectedItemNames.clear();
    HardCodedGameplay::collectedArmorSets.clear();
    // Sends out what the setup queued while no milestone counter is connected, so it cannot turn
    // up in a test's first count.
    ObjectEventQueue::deliver(0.0f);
  }
  void TearDown() override
  {
    Vantrel::UINext::setMenuContext(nullptr);
    HardCodedGameplay::collectedItemNames.clear();
    HardCodedGameplay::collectedArmorSets.clear();
  }

  // The six pieces of an armour set (head, body, two arms, two legs); the last one comes back.
  Ptr<ItemInstance> ownArmorSet(const std::string& p_Prefix, Name32 p_Set, int p_Pieces = 6)
  {
    // The counts add up to six pieces but only four item types: both arms share one type, and so
    // do both legs. The order decides what a short set lacks, as the legs come last.
    const struct
    {
      const char* kind;
      uint32_t flags;
      int count;
    } pieces[] = {{"head", Vantrel::VTHelper::kItemFlagHead, 1}, {"body", Vantrel::VTHelper::kItemFlagBody, 1}, {"arm", Vantrel::VTHelper::kItemFlagArms, 2},
                  {"leg", Vantrel::VTHelper::kItemFlagLegs, 2}};
    Ptr<ItemInstance> last;
    int given = 0;
    for (const auto& piece : pieces)
    {
      // The name is prefix plus kind, so "planned_" gives "planned_leg", the name the plan test
      // relies on.
      const Name32 name((p_Prefix + piece.kind).c_str());
      ItemType* type = ItemTypeManager::getInstance()->addItemType(name, piece.flags, p_Set);
      // A prefix used twice, like "set19_", asks for the same type names again. The check keeps
      // armour data that is already there from being created a second time.
      if (!type->getAdditionalData().getLive())
      {
        Vantrel::ItemDataArmorPieceDesc desc;
        type->createAdditionalData(Name32("ItemDataArmorPiece"), &desc);
      }
      // The limit runs across all kinds, not per kind. With p_Pieces at 5 the head, the body, two
      // arms and one leg are given and the second leg is left out.
      for (int i = 0; i < piece.count && given < p_Pieces; ++i, ++given)
        last = inventory->addItem(name, 1u);
    }
    // A leg for five or six pieces, and null when p_Pieces is 0.
    return last;
  }

  void clearInventory()
  {
    // The list is read again on every round, and the loop ends only because each removal shortens
    // it.
    while (!inventory->getItems().empty())
      inventory->removeItem(inventory->getItems().back());
  }

  // Must stay declared before gameplay, whose initialiser reads world.module; members are
  // initialised in declaration order. Destruction runs the other way, so the player reference is
  // released before the world goes.
  VantrelTest::TestWorld world;
  HardCodedGameplay& gameplay = world.module->getGameplay();
  Ptr<GameObject> player;
  InventoryComponent* inventory = nullptr;
  Vantrel::UINext::MenuContext context;
};

int raisedCount(const std::map<Name32, int>& p_Delivered, Name32 p_Event)
{
  // A lookup that inserts nothing: an event that was never raised has no entry and counts as 0.
  const auto found = p_Delivered.find(p_Event);
  return found != p_Delivered.end() ? found->second : 0;
}

class CollectionMilestoneEvents : public CollectionMilestone
{
protected:
  // Delivers the queued events to one counter per milestone event.
  std::map<Name32, int> deliveredByEvent()
  {
    // Counting empties the event queue, so a result covers only what was raised since the last
    // delivery. A second call with nothing raised in between gives an empty map.
    std::map<Name32, int> counts;
    struct Counter
    {
      std::map<Name32, int>* counts;
      Name32 event;
      // Static, because the handler stores a plain function and passes the counter back as an
      // untyped pointer.
      static bool onEvent(void* p_Counter, EventArgs&)
      {
        auto* counter = static_cast<Counter*>(p_Counter);
        ++(*counter->counts)[counter->event];
        return false;
      }
    };
    std::vector<Counter> counters;
    counters.reserve(4u);
    for (const Name32 event : {kCollectionComplete, kTwentySets, kMilestoneSets, kFiftyItems})
      counters.push_back(Counter{&counts, event});
    // The handlers hold the addresses of vector elements, so all four counters are in place before
    // the first one is connected. Growing the vector after this point could move them.
    for (Counter& counter : counters)
      player->connect(counter.event, EventHandler(&counter, &Counter::onEvent));
    ObjectEventQueue::deliver(0.0f);
    // Each handler is rebuilt from the same pair to be found again. It has to go before the
    // counters leave scope, or the player would keep pointers to dead locals.
    for (Counter& counter : counters)
      player->disconnect(counter.event, EventHandler(&counter, &Counter::onEvent));
    return counts;
  }
};

TEST_F(CollectionMilestoneEvents, CollectionMilestoneElevenItemsCompleteTheCollection)
{
  for (const Name32 item : kCollectionItems)
    ItemTypeManager::getInstance()->addItemType(item, 0x4000000u);
  // The condition i + 1 < 11 stops after index 9, which leaves the eleventh item out.
  for (size_t i = 0u; i + 1u < std::size(kCollectionItems); ++i)
    inventory->addItem(kCollectionItems[i], 1u);
  ObjectEventQueue::deliver(0.0f);
  EXPECT_FALSE(gameplay.checkItemCollection()) << "ten of eleven";
  EXPECT_EQ(raisedCount(deliveredByEvent(), kCollectionComplete), 0) << "ten of eleven";
  inventory->addItem(kCollectionItems[10], 1u);
  // Clears what adding the item queued, so that the two direct calls below account for the
  // expected count of 2.
  ObjectEventQueue::deliver(0.0f);
  EXPECT_TRUE(gameplay.checkItemCollection());
  EXPECT_TRUE(gameplay.checkItemCollection());
  EXPECT_EQ(raisedCount(deliveredByEvent(), kCollectionComplete), 2) << "every call while all are owned";
}

TEST_F(CollectionMilestoneEvents, CollectionMilestoneFiftyReceivedItems)
{
  // Names received_0 to received_48, one short of the milestone.
  for (int i = 0; i < 49; ++i)
    EXPECT_FALSE(gameplay.recordCollectedItem(Name32(("received_" + std::to_string(i)).c_str())));
  gameplay.recordCollectedItem(Name32("received_0"));
  EXPECT_EQ(HardCodedGameplay::collectedItemNames.size(), 49u) << "a repeat adds nothing";
  EXPECT_EQ(raisedCount(deliveredByEvent(), kFiftyItems), 0) << "49 names";
  gameplay.recordCollectedItem(Name32("received_49"));
  // Already listed, so the size stays at 50, yet the milestone is raised again. Together with
  // received_49 that makes the two events expected below.
  gameplay.recordCollectedItem(Name32("received_3"));
  EXPECT_EQ(HardCodedGameplay::collectedItemNames.size(), 50u);
  EXPECT_EQ(HardCodedGameplay::collectedItemNames.front(), Name32("received_0"));
  EXPECT_EQ(HardCodedGameplay::collectedItemNames.back(), Name32("received_49"));
  EXPECT_EQ(raisedCount(deliveredByEvent(), kFiftyItems), 2) << "the fiftieth and the repeat after it";
  // The list still holds 50 names here, so a rule that got as far as its size check would raise
  // the event once more.
  gameplay.recordCollectedItem(Name32(0x02E8DA9Bu));
  EXPECT_EQ(HardCodedGameplay::collectedItemNames.size(), 50u);
  EXPECT_EQ(raisedCount(deliveredByEvent(), kFiftyItems), 0) << "the uncounted item ends the rule at once";
}

// The module hears of every item the player's inventory receives and hands the counted ones on.
TEST_F(CollectionMilestoneEvents, CollectionMilestoneTheInventorysItemsReachTheLists)
{
  // The first two rows differ only in the 0x8000000 bit, which alone keeps an item off the list.
  // The third shows that an item without flags is not listed either.
  struct Case
  {
    const char* item;
    uint32_t flags;
    bool counted;
  } cases[] = {{"received_counted", 0x2u, true}, {"received_not_counted", 0x2u | 0x8000000u, false}, {"received_plain", 0x0u, false}};
  for (const Case& c : cases)
  {
    ItemTypeManager::getInstance()->addItemType(Name32(c.item), c.flags);
    // The list is read right after this call with no queue delivery in between, so the module has
    // to react while the event is being fired.
    player->fireEvent(Name32("EventItemAddedToInventory"), new ObjectNameIntEventArgs(player.get(), Name32(c.item), 1));
    const bool listed = std::find(HardCodedGameplay::collectedItemNames.begin(), HardCodedGameplay::collectedItemNames.end(),
                                  Name32(c.item)) != HardCodedGameplay::collectedItemNames.end();
    EXPECT_EQ(listed, c.counted) << c.item;
  }
}

TEST_F(CollectionMilestoneEvents, CollectionMilestoneArmorSets)
{
  // Nineteen sets collected before.
  for (int i = 0; i < 19; ++i)
    HardCodedGameplay::collectedArmorSets.push_back(Name32(("armor_set_" + std::to_string(i)).c_str()));
  // The rows build on each other and their order matters: the list starts at 19, stays there for
  // two rows, reaches 20 in the third and stays at 20 in the fourth.
  struct Case
  {
    const char* what;
    std::string prefix;
    Name32 set;
    int pieces;
    size_t collected;
    int twenty;
  } cases[] = {
      {"a set whose pieces are missing is not collected", "short_", Name32("armor_set_short"), 5, 19u, 0},
      {"a piece of every set is not collected", "all_", Name32("all"), 6, 19u, 0},
      {"the twentieth set", "set19_", Name32("armor_set_19"), 6, 20u, 1},
      {"the same set again: collected once, the milestone again", "set19_", Name32("armor_set_19"), 6, 20u, 1},
  };
  for (const Case& c : cases)
  {
    // Leaves each row with only its own pieces, so an earlier row's cannot complete or disturb its
    // set.
    clearInventory();
    // The rule gets a single piece and works out the set from it. The returned reference lives
    // until the end of the statement, so the raw pointer stays valid during the call.
    gameplay.recordArmorSet(ownArmorSet(c.prefix, c.set, c.pieces).get());
    EXPECT_EQ(HardCodedGameplay::collectedArmorSets.size(), c.collected) << c.what;
    EXPECT_EQ(raisedCount(deliveredByEvent(), kTwentySets), c.twenty) << c.what;
  }
  EXPECT_EQ(HardCodedGameplay::collectedArmorSets.back(), Name32("armor_set_19"));
  // An excluded piece ends the rule before any milestone.
  ItemTypeManager::getInstance()->addItemType(Name32(0x38637229u), Vantrel::VTHelper::kItemFlagHead, Name32("armor_set_0"));
  // The piece belongs to armor_set_0, which is already collected, and the list holds 20 sets. Only
  // leaving before the milestone check explains the count of 0.
  gameplay.recordArmorSet(inventory->addItem(Name32(0x38637229u), 1u).get());
  EXPECT_EQ(raisedCount(deliveredByEvent(), kTwentySets), 0) << "excluded piece";
  EXPECT_FALSE(gameplay.recordArmorSet(nullptr));
}

TEST_F(CollectionMilestoneEvents, CollectionMilestoneTheEightNamedSets)
{
  for (int i = 0; i < 6; ++i)
    HardCodedGameplay::collectedArmorSets.push_back(kMilestoneSetNames[i]);
  // With this one the list has eight entries once the seventh milestone set is recorded, so the
  // check below shows that names count and not the number of entries.
  HardCodedGameplay::collectedArmorSets.push_back(Name32("armor_set_other"));
  gameplay.recordArmorSet(ownArmorSet("named6_", kMilestoneSetNames[6]).get());
  EXPECT_EQ(raisedCount(deliveredByEvent(), kMilestoneSets), 0) << "seven of eight";
  clearInventory();
  gameplay.recordArmorSet(ownArmorSet("named7_", kMilestoneSetNames[7]).get());
  // Kept in a variable because both expectations need the same delivery; a second call would find
  // the queue empty.
  const std::map<Name32, int> events = deliveredByEvent();
  EXPECT_EQ(raisedCount(events, kMilestoneSets), 1) << "all eight";
  EXPECT_EQ(raisedCount(events, kTwentySets), 0) << "nine sets are not twenty";
}

TEST_F(CollectionMilestoneEvents, CollectionMilestoneAPlanStandsForItsProduct)
{
  ownArmorSet("planned_", Name32("armor_set_planned"));
  ItemType* plan = ItemTypeManager::getInstance()->addItemType(Name32("planned_leg_plan"), 0x1000000u | Vantrel::VTHelper::kItemFlagLegs);
  Vantrel::ItemDataConstructionPlanDesc planDesc;
  // Ties the plan to the leg type that ownArmorSet has just created.
  planDesc.ItemTypeName = Name32("planned_leg");
  ASSERT_TRUE(plan->createAdditionalData(Name32("ItemDataConstructionPlan"), &planDesc));
  const Ptr<ItemInstance> planInstance = inventory->addItem(plan->getName(), 1u);
  // Without its legs, the plan's product, the set is short.
  inventory->removeItem(Name32("planned_leg"), 2u, false, -1);
  ASSERT_FALSE(inventory->hasItem(Name32("planned_leg")));
  // The plan itself is in the inventory but does not replace the missing legs. It only leads the
  // rule to its product's set.
  EXPECT_FALSE(gameplay.recordArmorSet(planInstance.get()));
  EXPECT_TRUE(HardCodedGameplay::collectedArmorSets.empty());
  // Both legs have to come back, since a set needs all six pieces.
  inventory->addItem(Name32("planned_leg"), 1u);
  inventory->addItem(Name32("planned_leg"), 1u);
  gameplay.recordArmorSet(planInstance.get());
  EXPECT_EQ(HardCodedGameplay::collectedArmorSets, (std::vector<Name32, STLMemoryAllocator<Name32>>{Name32("armor_set_planned")}));
}

class CollectionMilestoneSave : public CollectionMilestone
{
protected:
  Tessel::Renderer::Testing::TemporaryDirectory m_Directory{"vantrel-collection-save"};
};

TEST_F(CollectionMilestoneSave, CollectionMilestoneListsComeBackWithTheSave)
{
  gameplay.recordCollectedItem(Name32("received_a"));
  gameplay.recordCollectedItem(Name32("received_b"));
  HardCodedGameplay::collectedArmorSets = {Name32("armor_set_x"), Name32("armor_set_y")};
  // Copies, not references, so the changes made after saving do not alter the expected values.
  const auto items = HardCodedGameplay::collectedItemNames;
  const auto sets = HardCodedGameplay::collectedArmorSets;
  const std::string path = m_Directory.path("collections.sav");
  ASSERT_TRUE(world.module->saveGame(path.c_str()));
  // The two lists are disturbed in different ways: this one has to lose received_later on loading,
  // which shows that loading replaces and does not append, while the emptied one has to be filled
  // again.
  HardCodedGameplay::collectedItemNames = {Name32("received_later")};
  HardCodedGameplay::collectedArmorSets.clear();
  ASSERT_TRUE(world.module->loadGame(path.c_str()));
  EXPECT_EQ(HardCodedGameplay::collectedItemNames, items);
  EXPECT_EQ(HardCodedGameplay::collectedArmorSets, sets);
}
} // namespace collection_milestone_test
