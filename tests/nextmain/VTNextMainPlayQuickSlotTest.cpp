// Injectable and drone-module entries following the inventory, the player and the drone:
// filling the drone entries, the injection used per device, injectables equipped and
// unequipped, a loadout change, the one-shot animations it stops, the drone's use of
// ammunition, the seven drone connections and the drone's messages.

#include "TesselCoreInputSystem.h"
#include "TesselCoreSoundComponent.h"
#include "TesselCoreSoundSystem.h"
#include "VTGameplay.h"
#include "VTQuickSlotWorld.h"

#include <gtest/gtest.h>

namespace
{
using namespace ActionStateTest;

// The item a drone skill spends. A test registers the type before it adds a stack of it.
const Name32 kAmmunitionItem("item_ammo");

TEST(NextMainPlayQuickSlot, SyncFillsTheDroneEntriesFromEquippedThenFavourites)
{
  QuickSlotWorld w;
  // The first flag makes the module a favourite, the second equips it.
  w.module("mod_fav1", true, false);
  w.module("mod_eq", true, true);
  w.module("mod_fav2", true, false);
  w.module("mod_plain", false, false);
  // The equipped module comes first although it was added second; the favourites follow in the
  // order they were added. The plain module gets no entry, which leaves entry 4 empty.
  w.state.syncDroneSlots();
  // Entry 0 keeps the equipped module in the list, so entry 1 shows it again.
  EXPECT_EQ(w.droneSlots(), (std::vector<std::string>{"mod_eq", "mod_eq", "mod_fav1", "mod_fav2", ""}));
  // The skill name follows the item in the entry, and an empty entry has a blank one.
  EXPECT_EQ(w.state.m_DroneSlots[2].firstSkillName, Name32("mod_fav1_skill"));
  EXPECT_EQ(w.state.m_DroneSlots[4].firstSkillName, Name32());
  // A second sync keeps entries whose items are still listed.
  w.state.syncDroneSlots();
  EXPECT_EQ(w.droneSlots(), (std::vector<std::string>{"mod_eq", "mod_eq", "mod_fav1", "mod_fav2", ""}));
}

TEST(NextMainPlayQuickSlot, SyncEquipsTheBasicModuleWhenNoneIs)
{
  QuickSlotWorld w;
  const Ptr<ItemInstance> basic = w.module("item_drone_basic", false, false);
  // The basic module starts neither equipped nor a favourite. With nothing else equipped, the sync
  // sets both and gives it entry 0.
  w.state.syncDroneSlots();
  EXPECT_TRUE(basic->isEquipped());
  EXPECT_TRUE(basic->isFavorite());
  EXPECT_EQ(w.droneSlot(0), "item_drone_basic");
}

TEST(NextMainPlayQuickSlot, InjectionUsedCountsDownTheDevicesEntry)
{
  struct Case
  {
    uint32_t device;
    int32_t charges;
    int32_t expectedPad;
    int32_t expectedKeyboard;
  };
  const Case cases[] = {
      {2u, 2, 1, 2}, // pad: entry 0
      {1u, 2, 2, 1}, // keyboard and mouse: entry 1
      {2u, 0, 0, 0}, // nothing below 0
  };
  for (const Case& c : cases)
  {
    QuickSlotWorld w;
    const Ptr<ItemInstance> pad = w.implant("stim_a", 1u, true, c.charges);
    const Ptr<ItemInstance> keys = w.implant("stim_b", 1u, true, c.charges);
    w.state.m_Injectables[0].item = pad;
    w.state.m_Injectables[1].item = keys;
    // Both entries hold equipped implants with the same charges, so only the device used last
    // decides which one counts down.
    w.world.input->setInputDeviceTypeUsedLast(c.device);
    // The handler returns true without arguments, and also when the charge is already 0 and there
    // is nothing to take.
    EXPECT_TRUE(w.state.onInjectionUsed(nullptr));
    EXPECT_EQ(QuickSlotWorld::implantData(*pad).getRemainingInjections(), c.expectedPad);
    EXPECT_EQ(QuickSlotWorld::implantData(*keys).getRemainingInjections(), c.expectedKeyboard);
  }
}

TEST(NextMainPlayQuickSlot, EquippingAndUnequippingAnInjectableByName)
{
  QuickSlotWorld w;
  const Ptr<ItemInstance> first = w.implant("stim", 1u, false);
  const Ptr<ItemInstance> other = w.implant("rush", 7u, true);
  w.state.m_Injectables[0].item = other;
  AnyEventArgs equip(w.world.player.get(), Name32("EventEquipImplant"), Tessel::Foundation::NonRTTIAny(Name32("stim"), Name32("ObjectName")));
  EXPECT_TRUE(w.state.onInjectableEquipped(&equip));
  EXPECT_TRUE(first->isEquipped());
  bool listed = false;
  for (int32_t i = 0; i < 5; ++i)
    listed = listed || w.state.m_Injectables[i].item.getLive() == first.get();
  EXPECT_TRUE(listed);

  AnyEventArgs unequip(w.world.player.get(), Name32("EventUnequipImplant"), Tessel::Foundation::NonRTTIAny(Name32("stim"), Name32("ObjectName")));
  EXPECT_TRUE(w.state.onInjectableUnequipped(&unequip));
  EXPECT_FALSE(first->isEquipped());
  // Unequipping has to take the implant out of whichever entry holds it; an entry left behind
  // would still offer an item that is not equipped.
  for (int32_t i = 0; i < 5; ++i)
    EXPECT_NE(w.state.m_Injectables[i].item.getLive(), first.get());
  // Arguments of another kind change nothing but still refresh.
  EventArgs plain(w.world.player.get(), Name32("EventEquipImplant"), 0u);
  // Plain arguments carry no item name, so there is nothing to equip, yet the handler still
  // returns true.
  EXPECT_TRUE(w.state.onInjectableEquipped(&plain));
  EXPECT_TRUE(other->isEquipped());
}

TEST(NextMainPlayQuickSlot, LoadoutChangePutsTheModuleIntoEntryZeroAndReplacesEntryOneWhenFull)
{
  QuickSlotWorld w;
  const char* held[] = {"mod_a", "mod_b", "mod_c", "mod_d"};
  for (int32_t i = 0; i < 4; ++i)
    w.state.m_DroneSlots[i + 1].item = w.module(held[i], true, false);
  const Ptr<ItemInstance> current = w.module("mod_new", true, false);
  w.data.setOverrideDroneItemName(Name32("mod_new"));
  EXPECT_FALSE(w.state.onDroneModuleChanged(nullptr));
  // The current module takes entry 0 and, not being listed in the other entries, also entry 1,
  // which pushes mod_a out. Entries 2 to 4 keep their modules.
  EXPECT_EQ(w.droneSlots(), (std::vector<std::string>{"mod_new", "mod_new", "mod_b", "mod_c", "mod_d"}));
  EXPECT_TRUE(current->isEquipped());
  // Cooldowns are keyed by the hash of the item's name, and the change leaves an entry for the new
  // module.
  EXPECT_EQ(w.state.m_DroneCooldowns.count(Name32("mod_new").getHash()), 1u);
  // Already in an entry: entry 1 keeps its module.
  w.state.m_DroneSlots[1].item = w.inventory().getItem(Name32("mod_a"));
  // With the module already in entry 3, the second change has no need of entry 1, so mod_a stays
  // there, listed but not equipped.
  w.state.m_DroneSlots[3].item = current;
  w.state.onDroneModuleChanged(nullptr);
  EXPECT_EQ(w.droneSlots(), (std::vector<std::string>{"mod_new", "mod_a", "mod_b", "mod_new", "mod_d"}));
  EXPECT_FALSE(w.inventory().getItem(Name32("mod_a"))->isEquipped());
  // No HUD is present for the slots; the handler warns about that and still updates the entries.
  EXPECT_NE(std::find(w.warnings.begin(), w.warnings.end(), "No HUD for the drone slots"), w.warnings.end());
}

TEST(NextMainPlayQuickSlot, LoadoutChangeStopsAtMostEightOneShotAnimations)
{
  struct Case
  {
    int32_t oneShots;
    uint32_t stillPlaying;
    bool logged;
  };
  // The looping animation survives in these rows and counts as one. Rows with 3 and 8 one-shots
  // lose them all and end at 1, while 11 leave 11 - 8 = 3 plus the loop, 4. Only the row above
  // eight is logged.
  const Case cases[] = {{3, 1u, false}, {8, 1u, false}, {11, 4u, true}};
  for (const Case& c : cases)
  {
    QuickSlotWorld w;
    w.module("mod_new", true, false);
    w.data.setOverrideDroneItemName(Name32("mod_new"));
    SkeletalAnimationSystem& animations = w.drone->findComponent<SkeletalAnimationComponent>()->getAnimationSystem();
    SkeletalAnimationSystem::PlaybackInfo loop;
    // This flag keeps the animation from being taken for a one-shot; the others use the default
    // playback settings.
    loop.flags = 1u;
    animations.play(Name32("hover"), Name32(), loop, false);
    for (int32_t i = 0; i < c.oneShots; ++i)
      animations.play(Name32(("shot_" + std::to_string(i)).c_str()), Name32(), SkeletalAnimationSystem::PlaybackInfo(), false);
    w.state.onDroneModuleChanged(nullptr);
    EXPECT_EQ(animations.getPlayingAnimationCount(), c.stillPlaying) << c.oneShots << " one-shot animations";
    EXPECT_TRUE(animations.findPlaying(Name32("hover")) != nullptr);
    const bool logged = std::find(w.warnings.begin(), w.warnings.end(),
                                  "More than eight one-shot drone animations play; the first eight are stopped") != w.warnings.end();
    EXPECT_EQ(logged, c.logged);
  }
}

TEST(NextMainPlayQuickSlot, DroneSkillUsesAmmunitionOrTheModuleItself)
{
  QuickSlotWorld w;
  // The game module keeps the player's statistics.
  Vantrel::OnlineStatistics& statistics = *Vantrel::OnlineStatistics::getInstance();
  ItemTypeManager::getInstance()->addItemType(kAmmunitionItem);
  const Ptr<ItemInstance> ammo = w.inventory().addItem(kAmmunitionItem, 10u);
  w.module("mod_gun", true, true, 2u);
  w.data.setDroneItem(Name32("mod_gun"));
  uint32_t removals = 0u;
  // The lambda captures nothing, so the counter reaches it through the handler's untyped pointer.
  w.world.player->connect(InventoryComponent::EventItemRemovedFromInventory, EventHandler(&removals, [](void* p_Count, EventArgs&) {
                            ++*static_cast<uint32_t*>(p_Count);
                            return false;
                          }));
  AnyEventArgs three(w.drone.get(), Name32("EventDroneSkillActivated"), Tessel::Foundation::NonRTTIAny(3, Name32("Int")));
  w.state.onDroneSkillActivated(&three);
  // A count in the event goes before the module's own count of 2: 10 - 3 = 7.
  EXPECT_EQ(ammo->getQuantity(), 7u);
  AnyEventArgs defaulted(w.drone.get(), Name32("EventDroneSkillActivated"), Tessel::Foundation::NonRTTIAny(0, Name32("Int")));
  w.state.onDroneSkillActivated(&defaulted);
  EXPECT_EQ(ammo->getQuantity(), 5u) << "a zero count takes the module's own count";
  EXPECT_EQ(removals, 2u);
  // The ammunition is booked under the primary item: two uses, 3 + 2 = 5 pieces.
  EXPECT_EQ(statistics.getExDesc().primaryItemUses, 2u);
  EXPECT_EQ(statistics.getExDesc().primaryItemQuantity, 5u);
  // A consumable module without a count uses one of itself.
  const Ptr<ItemInstance> grenade = w.module("mod_grenade", true, false, 0u, 0x10u);
  grenade->setQuantity(2u);
  w.data.setDroneItem(Name32("mod_grenade"));
  // The event's count is 0 and so is the module's, so one grenade is taken from its own stack, 2
  // to 1, and booked under the other items.
  w.state.onDroneSkillActivated(&defaulted);
  EXPECT_EQ(grenade->getQuantity(), 1u);
  EXPECT_EQ(statistics.getExDesc().otherItemUses, 1u);
  EXPECT_EQ(statistics.getExDesc().otherItemQuantity, 1u);
}

TEST(NextMainPlayQuickSlot, DroneSkillWithoutAmmunitionIsRefusedWithoutChange)
{
  QuickSlotWorld w;
  // The game module keeps the player's statistics.
  Vantrel::OnlineStatistics& statistics = *Vantrel::OnlineStatistics::getInstance();
  w.module("mod_gun", true, true, 2u);
  w.data.setDroneItem(Name32("mod_gun"));
  AnyEventArgs three(w.drone.get(), Name32("EventDroneSkillActivated"), Tessel::Foundation::NonRTTIAny(3, Name32("Int")));
  // No ammunition is in the inventory yet, so the skill is refused with nothing booked and nothing
  // removed: the module is still the one item there.
  EXPECT_FALSE(w.state.onDroneSkillActivated(&three));
  EXPECT_EQ(statistics.getExDesc().primaryItemUses + statistics.getExDesc().otherItemUses, 0u);
  EXPECT_EQ(w.inventory().getItems().size(), 1u);
  EXPECT_NE(std::find(w.warnings.begin(), w.warnings.end(), "A drone skill used ammunition the player does not carry"), w.warnings.end());
  // More than the stack holds empties it and no further.
  ItemTypeManager::getInstance()->addItemType(kAmmunitionItem);
  const Ptr<ItemInstance> ammo = w.inventory().addItem(kAmmunitionItem, 2u);
  w.state.onDroneSkillActivated(&three);
  EXPECT_EQ(ammo->getQuantity(), 0u);
}

TEST(NextMainPlayQuickSlot, AttachConnectsTheSevenDroneEventsAndDetachDropsThem)
{
  QuickSlotWorld w;
  w.state.m_DroneRef = nullptr;
  // The attach sets the drone's sound event group on this component, so it has to exist beforehand
  // for the check below.
  w.drone->addComponent(Ptr<GameObjectComponent>(new SoundComponent()));
  EXPECT_FALSE(w.state.onDroneAttached(nullptr));
  EXPECT_EQ(w.state.m_DroneRef.getLive(), w.ai);
  EXPECT_EQ(w.drone->findComponent<SoundComponent>()->getSoundEventGroupName(), Name32("char_hero_drone"));
  const auto& connections = Vantrel::NextMainGameState::getDroneEventConnections();
  // The first and the last of the seven connections are checked, so a changed order at either end
  // shows here.
  EXPECT_EQ(connections[0].event, Name32("EventDroneModuleChanged"));
  EXPECT_EQ(connections[6].event, Name32(0x20C5F1DAu));
  // A message event reaches its handler while attached: the refusal sound and a line.
  const uint32_t sounds = SoundSystem::getUISoundCount();
  w.data.fireEvent(Name32(0xBD9AF73Cu), nullptr);
  EXPECT_EQ(SoundSystem::getUISoundCount(), sounds + 1u);
  EXPECT_EQ(SoundSystem::getLastUISound(), Name32(0xC152C7A5u));
  EXPECT_EQ(w.world.module->getNotifications().size(), 1u);
  // A second attach connects nothing more.
  w.state.onDroneAttached(nullptr);
  w.data.fireEvent(Name32(0x16A80E33u), nullptr);
  // Had the second attach connected the handlers again, this one event would have sounded twice
  // and brought the count to 3 above the start.
  EXPECT_EQ(SoundSystem::getUISoundCount(), sounds + 2u);
  w.state.onDroneDetached(nullptr);
  EXPECT_EQ(w.state.m_DroneRef.getLive(), nullptr);
  w.data.fireEvent(Name32(0xE6C75685u), nullptr);
  EXPECT_EQ(SoundSystem::getUISoundCount(), sounds + 2u) << "nothing heard after the detach";
}
} // namespace
