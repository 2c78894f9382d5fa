// Drone module quick slots: cycling over the favourite modules, equipping on the companion
// drone with its announcement, the ammunition a module counts, the cool-down values, the
// cancel order, a slot restored from a save and the entry index refused outside 0 to 4.

#include "TesselCoreSoundSystem.h"
#include "VTActionStateWorld.h"
#include "VTDroneAIBehaviorPlayer.h"
#include "VTDroneModuleItemData.h"

#include <gtest/gtest.h>

namespace
{
using namespace ActionStateTest;
using Vantrel::DroneAIBehaviorPlayerData;

// Both the type registration in module() and the filter in equipped() use this bit, so an equipped
// item of another category never shows up in the names a test compares.
constexpr uint32_t kDroneModuleCategory = 0x4000000u;
const Name32 kDroneAmmo(0x754F089Au);
const Name32 kDroneModuleBackground("drone_background_32");
const Name32 kRefusedSound(0xC152C7A5u);
const Name32 kEquipSound(0x9FC4AD09u);

// The state reference is bound to an object the world member holds, so world has to stay declared
// before it. Members die in reverse order, which is why the destructor unhooks the raw pointers
// while the drone and data still exist.
struct DroneSlotWorld
{
  World world;
  Vantrel::NextMainGameState& state = *world.state;
  Ptr<GameObject> drone;
  AIComponent* ai = nullptr;
  DroneAIBehaviorPlayerData data;

  DroneSlotWorld()
  {
    // The provider is static and outlives this world. The factory has to be in place before
    // module() creates the additional data under the same type name, and the destructor takes it
    // out again so the next test can register its own.
    ItemType::ms_ItemTypeAdditionalDataProvider.registerFactory(
        new ItemTypeAdditionalDataFactory<Vantrel::ItemDataDroneModule>(Vantrel::ItemDataDroneModule::getStaticTypeName()));
    drone = Ptr<GameObject>(new GameObject(Name32("player_drone")));
    ai = new AIComponent();
    drone->addComponent(Ptr<GameObjectComponent>(ai));
    // The component is given the address of a member of this struct, so the destructor must reset
    // it before data is destroyed.
    ai->setAIBehaviorData(&data);
    state.m_DroneRef = WeakPtr<AIComponent>(drone->getComponent<AIComponent>());
    state.m_PlayerDrone = drone.get();
    // Tests compare absolute notification counts, so anything the set-up produced is dropped here.
    world.module->clearNotifications();
  }
  ~DroneSlotWorld()
  {
    ai->setAIBehaviorData(nullptr);
    state.m_PlayerDrone = nullptr;
    state.m_DroneRef = nullptr;
    inventory().removeAll(false);
    ItemType::ms_ItemTypeAdditionalDataProvider.removeFactory(Vantrel::ItemDataDroneModule::getStaticTypeName());
  }
  InventoryComponent& inventory() const { return *world.player->findComponent<InventoryComponent>(); }

  // A drone module in the inventory with its first skill, cost per use and flags.
  Ptr<ItemInstance> module(const char* p_Name, bool p_Favorite, bool p_Equipped, uint32_t p_Cost = 0u,
                           uint32_t p_Flags = 1u)
  {
    // A name that already has a type reuses it, and the cost and flags arguments are then ignored.
    // Give modules that differ in cost or flags different names.
    ItemType* type = ItemTypeManager::getInstance()->getByName(Name32(p_Name));
    if (type == nullptr)
    {
      type = ItemTypeManager::getInstance()->addItemType(Name32(p_Name), kDroneModuleCategory);
      Vantrel::ItemDataDroneModuleDesc desc;
      // Names are derived from the type name: "mod_a" gets the skill "mod_a_skill" and the display
      // name "mod_a_name". Tests rebuild the skill name the same way.
      desc.DroneSkillName = Name32((std::string(p_Name) + "_skill").c_str());
      desc.DroneSkillRequiredAmmo = p_Cost;
      desc.DroneModuleFlags = p_Flags;
      type->createAdditionalData(Vantrel::ItemDataDroneModule::getStaticTypeName(), &desc);
      type->setDescriptiveName(Name32((std::string(p_Name) + "_name").c_str()));
    }
    Ptr<ItemInstance> item = inventory().addItem(Name32(p_Name), 1u);
    item->setFavorite(p_Favorite);
    // The mark is set on the item itself, not through equipDroneModule, so a test can start from
    // any combination, including no equipped module at all.
    item->setEquipped(p_Equipped);
    return item;
  }
  // Joins the names of all equipped modules with commas, in inventory order. Comparing the result
  // with a single name therefore also proves that the module equipped before was taken off; two
  // equipped ones would read "mod_a,mod_b".
  std::string equipped() const
  {
    std::string names;
    for (const Ptr<ItemInstance>& item : inventory().getItems())
    {
      if (item->isEquipped() && (item->getItemType()->getItemFlags() & kDroneModuleCategory) != 0u)
        names += (names.empty() ? "" : ",") + std::string(item->getItemTypeName().toString().c_str());
    }
    return names;
  }
};

TEST(NextMainPlayDroneSlot, CyclingWalksTheFavouriteModulesAndWraps)
{
  DroneSlotWorld w;
  const Ptr<ItemInstance> a = w.module("mod_a", true, true);
  w.module("mod_d", false, false);
  const Ptr<ItemInstance> b = w.module("mod_b", true, false);
  const Ptr<ItemInstance> c = w.module("mod_c", true, false);
  // Starting from the equipped mod_a, each step takes the next favourite in the order of adding.
  // mod_d sits between mod_a and mod_b but is no favourite, so it is skipped, and after mod_c the
  // walk wraps to mod_a.
  const char* expected[] = {"mod_b", "mod_c", "mod_a", "mod_b"};
  for (const char* name : expected)
  {
    // The sound counter is static and keeps counting across tests, so only its difference is
    // compared.
    const uint32_t sounds = SoundSystem::getUISoundCount();
    // A null item type asks for the next module; the tests that want a certain module pass its
    // type instead.
    w.state.selectDroneModule(2, nullptr, false);
    EXPECT_EQ(w.equipped(), name);
    EXPECT_EQ(w.data.getEffectiveDroneItemName(), Name32(name));
    EXPECT_EQ(w.state.getDroneSlotItemTypeName(2u), Name32(name));
    EXPECT_EQ(w.state.m_DroneSlots[2].firstSkillName, Name32((std::string(name) + "_skill").c_str()));
    EXPECT_EQ(SoundSystem::getUISoundCount(), sounds + 1u) << "the equip sound";
    EXPECT_EQ(SoundSystem::getLastUISound(), kEquipSound);
  }
  ASSERT_EQ(w.world.module->getNotifications().size(), 4u);
  for (const auto& line : w.world.module->getNotifications().getEntries())
    EXPECT_EQ(line.backgroundImage, kDroneModuleBackground) << "a change line shows the module on the drone modules' background";
  // A module neither favourite nor equipped is never offered; one that loses its mark drops out.
  a->setFavorite(false);
  // mod_b is equipped when the loop ends. The first step goes on to mod_c, and the second would
  // have wrapped to mod_a but lands on mod_b because mod_a lost its mark.
  w.state.selectDroneModule(2, nullptr, false);
  EXPECT_EQ(w.equipped(), "mod_c");
  w.state.selectDroneModule(2, nullptr, false);
  EXPECT_EQ(w.equipped(), "mod_b");
  (void)b;
  (void)c;
}

TEST(NextMainPlayDroneSlot, WithoutAnEquippedModuleTheBasicOneIsTaken)
{
  DroneSlotWorld w;
  const Ptr<ItemInstance> basic = w.module("item_drone_basic", false, false);
  w.module("mod_b", true, false);
  w.state.selectDroneModule(1, nullptr, false);
  // The basic module was added without the favourite mark, so the selection itself must have set
  // it.
  EXPECT_TRUE(basic->isFavorite());
  EXPECT_EQ(w.equipped(), "mod_b") << "the basic module is current; cycling passes on to the next favourite";
}

TEST(NextMainPlayDroneSlot, SelectingTheEquippedModuleDoesNothing)
{
  DroneSlotWorld w;
  const Ptr<ItemInstance> a = w.module("mod_a", true, true);
  w.module("mod_b", true, false);
  // The entry already holds the equipped module, so the selection below has nothing to change. The
  // invalid override name at the end shows that the drone's data was left alone too.
  w.state.m_DroneSlots[1].item = a;
  const uint32_t sounds = SoundSystem::getUISoundCount();
  w.state.selectDroneModule(1, a->getItemType(), false);
  EXPECT_EQ(SoundSystem::getUISoundCount(), sounds);
  EXPECT_EQ(w.world.module->getNotifications().size(), 0u);
  EXPECT_EQ(w.equipped(), "mod_a");
  EXPECT_FALSE(w.data.getOverrideDroneItemName().valid());
}

TEST(NextMainPlayDroneSlot, ReequippingTheSameModuleLoudlyIsRefused)
{
  DroneSlotWorld w;
  const Ptr<ItemInstance> a = w.module("mod_a", true, true);
  w.state.m_DroneSlots[0].item = a;
  w.state.equipDroneModule(0, true);
  EXPECT_EQ(SoundSystem::getLastUISound(), kEquipSound);
  // The baseline is taken after the first call, which passes true and ends in the equip sound. The
  // second call passes false and must add two sounds, not one.
  const uint32_t sounds = SoundSystem::getUISoundCount();
  w.state.equipDroneModule(0, false);
  EXPECT_EQ(SoundSystem::getUISoundCount(), sounds + 2u) << "refusal, then the equip sound";
  EXPECT_EQ(w.world.module->getNotifications().size(), 0u) << "no change line for the same module";
  (void)kRefusedSound;
}

TEST(NextMainPlayDroneSlot, EntryZeroKeepsTheSwapBackModule)
{
  DroneSlotWorld w;
  const Ptr<ItemInstance> a = w.module("mod_a", true, true);
  const Ptr<ItemInstance> b = w.module("mod_b", true, false);
  // Reference 0 of the entry is the chosen module and reference 1 the one to swap back to.
  // Choosing mod_b while mod_a is equipped gives the pair b, a; choosing mod_a next gives a, b.
  w.state.selectDroneModule(0, b->getItemType(), true);
  EXPECT_EQ(w.state.m_QuickSlotItems[0][0].getLive(), b.get());
  EXPECT_EQ(w.state.m_QuickSlotItems[0][1].getLive(), a.get()) << "filled from the module equipped before";
  w.state.selectDroneModule(0, a->getItemType(), true);
  EXPECT_EQ(w.state.m_QuickSlotItems[0][0].getLive(), a.get());
  EXPECT_EQ(w.state.m_QuickSlotItems[0][1].getLive(), b.get()) << "swap-back copies the first reference";
  EXPECT_GT(w.state.m_DroneSlots[0].changedFrame, -1);
}

TEST(NextMainPlayDroneSlot, WithoutTheDroneNothingChanges)
{
  DroneSlotWorld w;
  w.module("mod_a", true, true);
  const Ptr<ItemInstance> b = w.module("mod_b", true, false);
  // Only the weak reference is cleared, while m_PlayerDrone still points at the drone. Selecting
  // and equipping must therefore depend on the weak reference.
  w.state.m_DroneRef = nullptr;
  const uint32_t sounds = SoundSystem::getUISoundCount();
  w.state.selectDroneModule(1, b->getItemType(), false);
  // The entry is filled by hand so that equipDroneModule has a module to work with and the missing
  // drone is the only reason left for nothing happening.
  w.state.m_DroneSlots[1].item = b;
  w.state.equipDroneModule(1, false);
  EXPECT_EQ(w.equipped(), "mod_a");
  EXPECT_EQ(SoundSystem::getUISoundCount(), sounds);
}

TEST(NextMainPlayDroneSlot, AmmunitionByModuleKind)
{
  struct Case
  {
    const char* name;
    uint32_t cost;
    uint32_t flags;
    int32_t expected;
    int32_t expectedCost;
  };
  // The last two columns are the returned count and the cost per use. A cost of 0 is reported as
  // 1, and mod_costly returns the plain 7 rounds with a cost of 3, not the two uses they would
  // allow.
  const Case cases[] = {
      {"mod_consumable", 0u, 0x10u, 4, 1},         // counts its own stack
      {"item_drone_emp_grenade", 0u, 0x10u, 7, 1}, // counts the shared ammunition
      {"mod_free", 0u, 0x1u, -1, 1},               // uses none
      {"mod_costly", 3u, 0x1u, 7, 3},              // the shared ammunition, three per use
  };
  DroneSlotWorld w;
  ItemTypeManager::getInstance()->addItemType(kDroneAmmo);
  w.inventory().addItem(kDroneAmmo, 7u);
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const Ptr<ItemInstance> item = w.module(c.name, true, false, c.cost, c.flags);
    // Each module's own stack is 4 and the shared ammunition is 7, so the returned number tells
    // which of the two was counted.
    item->setQuantity(4u);
    int32_t cost = 0;
    EXPECT_EQ(w.state.getDroneModuleAmmo(WeakPtr<ItemInstance>(item), cost), c.expected);
    EXPECT_EQ(cost, c.expectedCost);
    w.state.m_DroneSlots[3].item = item;
    EXPECT_EQ(w.state.getDroneSlotAmmo(3, cost), c.expected);
  }
  int32_t cost = 0;
  w.state.m_DroneSlots[3].item = nullptr;
  // The three queries answer "nothing there" differently: an empty entry has 0 ammunition, its
  // quick slot has -1 uses, and a null item gives -1, the same value as a module that uses none.
  EXPECT_EQ(w.state.getDroneSlotAmmo(3, cost), 0);
  EXPECT_EQ(w.state.getQuickSlotUses(3u, cost), -1);
  EXPECT_EQ(w.state.getDroneModuleAmmo(WeakPtr<ItemInstance>(), cost), -1);
  EXPECT_EQ(cost, 1);
}

TEST(NextMainPlayDroneSlot, CooldownFractionSetsTheRemainingTime)
{
  DroneSlotWorld w;
  const Ptr<ItemInstance> a = w.module("mod_a", true, true);
  w.state.m_DroneSlots[1].item = a;
  w.state.m_DroneSlots[4].item = a;
  w.state.m_DroneCooldowns[Name32("mod_a").getHash()] = {6.0f, 8.0f};
  // The fraction applies to the duration, not to the time left: 0.25 of 8 seconds is 2, whereas
  // 0.25 of the remaining 6 would be 1.5.
  w.state.setDroneModuleCooldown(Name32("mod_a"), 0.25f);
  EXPECT_FLOAT_EQ(w.state.m_DroneCooldowns[Name32("mod_a").getHash()].remaining, 2.0f);
  w.state.setDroneModuleCooldown(Name32("mod_a"), 0.0f);
  EXPECT_FLOAT_EQ(w.state.m_DroneCooldowns[Name32("mod_a").getHash()].remaining, 0.0f);
  w.state.setDroneModuleCooldown(Name32("mod_unknown"), 0.5f);
  EXPECT_EQ(w.state.m_DroneCooldowns.size(), 1u) << "an unknown module gets no entry";
}

TEST(NextMainPlayDroneSlot, CancelGoesOutForTheTriggerModuleOrAll)
{
  DroneSlotWorld w;
  int cancels = 0;
  const EventHandler counter(&cancels, [](void* p_Count, EventArgs&) {
    ++*static_cast<int*>(p_Count);
    return false;
  });
  w.drone->connect(Name32(0xABC89FF3u), counter);
  w.state.fireDroneSlotEvent(-1);
  EXPECT_EQ(cancels, 1);
  w.state.fireDroneSlotEvent(2);
  EXPECT_EQ(cancels, 1) << "not the module the drone carries";
  // With index 2 the event goes out only once that entry has its trigger mark; index -1 needs no
  // mark.
  w.state.m_DroneSlots[2].isTriggerModule = true;
  w.state.fireDroneSlotEvent(2);
  EXPECT_EQ(cancels, 2);
  // The handler points at the local counter, which is destroyed before the world and its drone, so
  // it must be disconnected first.
  w.drone->disconnect(Name32(0xABC89FF3u), counter);
}

TEST(NextMainPlayDroneSlot, SlotFlagsFollowTheDroneAndTheDevice)
{
  DroneSlotWorld w;
  const Ptr<ItemInstance> a = w.module("mod_a", true, true);
  const Ptr<ItemInstance> b = w.module("mod_b", true, false);
  Vantrel::DroneAIBehaviorPlayerDataDesc desc;
  desc.DroneItem = Name32("mod_a");
  // The drone's data starts out carrying mod_a. Selecting mod_b below changes what it will carry
  // next but not what it carries now, which is what separates the active mark from the trigger
  // mark.
  w.data.initFromDescription(desc);
  w.state.m_DroneSlots[0].item = b;
  w.state.m_DroneSlots[1].item = b;
  w.state.m_DroneSlots[2].item = a;
  w.state.selectDroneModule(1, b->getItemType(), false);
  // This entry was filled by assigning the item directly, which skips the skill name that
  // selectDroneModule would have stored.
  w.state.m_DroneSlots[2].firstSkillName = Name32("mod_a_skill");
  w.state.refreshDroneSlotFlags();
  EXPECT_TRUE(w.state.m_DroneSlots[1].isActiveModule) << "the drone will carry b";
  EXPECT_FALSE(w.state.m_DroneSlots[1].isTriggerModule) << "it still carries a";
  EXPECT_TRUE(w.state.m_DroneSlots[2].isTriggerModule);
  EXPECT_FALSE(w.state.m_DroneSlots[0].isActiveModule) << "entry 0 belongs to the controller";
}

// A slot a save fills carries the same module name as a slot the player fills, so the marks
// find the module the drone carries in it and a press there pulls the trigger.
TEST(NextMainPlayDroneSlot, ASlotRestoredFromASaveIsMarkedLikeAChosenOne)
{
  const struct
  {
    const char* what;
    bool restored;
  } cases[] = {{"chosen by the player", false}, {"restored from a save", true}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    DroneSlotWorld w;
    const Ptr<ItemInstance> a = w.module("mod_a", true, true);
    Vantrel::DroneAIBehaviorPlayerDataDesc desc;
    desc.DroneItem = Name32("mod_a");
    w.data.initFromDescription(desc);
    // mod_a is already equipped, but entry 2 is still empty, so choosing it here must still fill
    // the entry. Both ways of filling then face the same checks.
    if (c.restored)
      w.state.restoreDroneSlot(2, Name32("mod_a"));
    else
      w.state.selectDroneModule(2, a->getItemType(), false);
    ASSERT_EQ(w.state.m_DroneSlots[2].item.getLive(), a.get());
    w.state.refreshDroneSlotFlags();
    EXPECT_TRUE(w.state.m_DroneSlots[2].isActiveModule);
    EXPECT_TRUE(w.state.m_DroneSlots[2].isTriggerModule);
  }
}

TEST(NextMainPlayDroneSlot, EntryIndexOutsideTheFiveIsRefused)
{
  AssertionRecorder recorder;
  DroneSlotWorld w;
  w.module("mod_a", true, true);
  const Ptr<ItemInstance> b = w.module("mod_b", true, false);
  // Messages from the set-up are dropped so that the four counted below belong to the four calls
  // with the indices 5, -1, 7 and 9.
  AssertionRecorder::messages().clear();
  int32_t cost = 0;
  w.state.selectDroneModule(5, b->getItemType(), false);
  w.state.equipDroneModule(-1, false);
  EXPECT_EQ(w.state.getDroneSlotAmmo(7, cost), 0);
  w.state.fireDroneSlotEvent(9);
  EXPECT_EQ(AssertionRecorder::messages().size(), 4u);
  EXPECT_EQ(w.equipped(), "mod_a");
  // This query comes after the message count, so only its blank result is tested, not whether it
  // reports an assertion.
  EXPECT_EQ(w.state.getDroneSlotItemTypeName(12u), Name32::Blank);
}
} // namespace
