// The key-driven state's injectable implants: which of the player's implants each query lists,
// the group of the selected injectable's type, and how validation keeps the selection on an
// equipped injectable.

#include "TesselCoreItem.h"
#include "VTMainGameState.h"
#include "VTPlayWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Vantrel::MainGameState;

// Wires a fresh player's inventory into the MainGameState singleton, so that a test adds implants
// and the state's queries and selection see them. Each test builds this world first, fills the
// inventory through add, and then compares the lists or the selection the state returns. The state
// and the item type manager are singletons that outlive a test, so the destructor has to take back
// what was put into them.
struct ImplantWorld
{
  ImplantWorld()
  {
    player = PlayWorld::makeCharacter("player", glm::vec3(0.0f));
    state().m_PlayerInventory = player->getComponent<InventoryComponent>();
  }
  // The body runs before the members are destroyed. The state lets go of the selection, its group
  // and the inventory before the player is released, and the item types go last.
  ~ImplantWorld()
  {
    state().m_CurrentItem = nullptr;
    state().m_CurrentItemGroup.clear();
    state().m_PlayerInventory = nullptr;
    player = nullptr;
    ItemTypeManager::getInstance()->clear();
  }
  MainGameState& state() const { return *MainGameState::getInstance(); }
  InventoryComponent& inventory() const { return *player->findComponent<InventoryComponent>(); }
  Ptr<ItemInstance> add(const char* p_Name, uint8_t p_Kind, bool p_Equipped)
  {
    return PlayWorld::ImplantItems::add(inventory(), p_Name, p_Kind, p_Equipped);
  }
  static std::vector<std::string> names(const ItemInstanceList& p_List)
  {
    std::vector<std::string> names;
    // Order and duplicates are kept, so the expected lists check both.
    for (const Ptr<ItemInstance>& item : p_List)
      names.push_back(item->getItemType()->getName().getString().c_str());
    return names;
  }

  // Members are built in this order and destroyed in reverse, so the set-up stands before the
  // constructor makes the player.
  PlayWorld::GameSetUp setUp{Name32("Ostrakon 2")};
  PlayWorld::ImplantItems implants;
  Ptr<GameObject> player;
};

TEST(MainGameStateImplants, QueriesListTheirKindsOfImplantsInInventoryOrder)
{
  ImplantWorld world;
  // Kinds 1, 5, 6 and 7 are expected to count as injectable, 2, 3 and 4 not. The second skill_a
  // separates the lists of items from the lists of types, and misc, neither equipped nor
  // injectable, belongs in no list.
  world.add("skill_a", 1u, true);
  world.add("stat_upgrade", 2u, true);
  world.add("buff", 5u, false);
  world.add("skill_a", 1u, true);
  world.add("first_aid", 4u, true);
  world.add("stamina", 6u, true);
  world.add("rush", 7u, false);
  world.add("misc", 3u, false);
  struct Case
  {
    const char* label;
    // Returns by value, because each lambda fills a list local to itself.
    ItemInstanceList (*query)(const MainGameState&);
    std::vector<std::string> expected;
  } cases[] = {
      {"every equipped implant",
       [](const MainGameState& p_State) { ItemInstanceList list; return p_State.getAllEquippedImplants(list); },
       {"skill_a", "stat_upgrade", "skill_a", "first_aid", "stamina"}},
      {"equipped injectables",
       [](const MainGameState& p_State) { ItemInstanceList list; return p_State.getInjectableImplants(list, true); },
       {"skill_a", "skill_a", "stamina"}},
      {"every injectable",
       [](const MainGameState& p_State) { ItemInstanceList list; return p_State.getInjectableImplants(list, false); },
       {"skill_a", "buff", "skill_a", "stamina", "rush"}},
      {"the first equipped injectable of each type",
       [](const MainGameState& p_State) { ItemInstanceList list; return p_State.getInjectableImplantTypes(list, true); },
       {"skill_a", "stamina"}},
      {"the first injectable of each type",
       [](const MainGameState& p_State) { ItemInstanceList list; return p_State.getInjectableImplantTypes(list, false); },
       {"skill_a", "buff", "stamina", "rush"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ImplantWorld::names(c.query(world.state())), c.expected) << c.label;
  // The list is emptied before it is filled.
  ItemInstanceList list{world.add("other", 2u, false)};
  // Only skill_a and stamina count; a leftover entry would make three. The added item is neither
  // equipped nor injectable, so it does not change the result itself.
  EXPECT_EQ(world.state().getInjectableImplantTypes(list, true).size(), 2u);
}

TEST(MainGameStateImplants, SelectionKeepsToEquippedInjectablesWithTheirGroup)
{
  ImplantWorld world;
  MainGameState& state = world.state();
  // Declared after the world, these handles are released before its destructor clears the item
  // types.
  const Ptr<ItemInstance> first = world.add("skill_a", 1u, true);
  const Ptr<ItemInstance> second = world.add("skill_a", 1u, true);
  const Ptr<ItemInstance> other = world.add("stamina", 6u, true);
  const Ptr<ItemInstance> third = world.add("skill_a", 1u, true);
  state.selectCurrentItem(second);
  EXPECT_EQ(state.m_CurrentItem.getLive(), second.get());
  std::vector<ItemInstance*> members;
  for (const Ptr<ItemInstance>& item : state.m_CurrentItemGroup)
    members.push_back(item.get());
  // The third skill_a joins although stamina lies between, and stamina stays out.
  EXPECT_EQ(members, (std::vector<ItemInstance*>{first.get(), second.get(), third.get()}));

  // The selected one unequipped: the first equipped injectable takes its place.
  second->setEquipped(false);
  state.validateCurrentItem();
  EXPECT_EQ(state.m_CurrentItem.getLive(), first.get());
  // The first and third skill_a remain.
  EXPECT_EQ(state.m_CurrentItemGroup.size(), 2u);
  // An equipped selection stays.
  state.selectCurrentItem(other);
  // The first skill_a is still equipped and earlier in the inventory, so a validation that always
  // picked the first would show here.
  state.validateCurrentItem();
  EXPECT_EQ(state.m_CurrentItem.getLive(), other.get());
  ASSERT_EQ(state.m_CurrentItemGroup.size(), 1u);
  // With nothing equipped the selection and the group are empty.
  for (const Ptr<ItemInstance>& item : {first, other, third})
    item->setEquipped(false);
  // The second skill_a was unequipped above, so no candidate is left.
  state.validateCurrentItem();
  EXPECT_EQ(state.m_CurrentItem.getLive(), nullptr);
  EXPECT_TRUE(state.m_CurrentItemGroup.empty());
}
} // namespace
