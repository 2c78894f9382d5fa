// Drone slot presses and marks against their steps: the grenade's repeat guard counts from the
// last press that passed it, a module that needs the player's own skill is refused while the
// player does something else, and the slot marks come as a pair or not at all.

#include "TesselCoreSoundSystem.h"
#include "VTDroneModuleItemData.h"
#include "VTQuickSlotWorld.h"

#include <gtest/gtest.h>

#include <list>
#include <map>

namespace NextMainLetterDroneSlotTest
{
using namespace ActionStateTest;

const Name32 kUseEvent(0x26E1F534u);
const Name32 kPressDoneEvent(0x59F69A01u);

struct EventCounter
{
  std::map<uint32_t, uint32_t> counts;
  std::list<std::pair<EventCounter*, uint32_t>> slots;
  void listen(Object& p_Object, Name32 p_Event)
  {
    slots.emplace_back(this, p_Event.getHash());
    p_Object.connect(p_Event, EventHandler(&slots.back(), [](void* p_Slot, EventArgs&) {
                       auto* slot = static_cast<std::pair<EventCounter*, uint32_t>*>(p_Slot);
                       ++slot->first->counts[slot->second];
                       return false;
                     }));
  }
  uint32_t operator[](Name32 p_Event) { return counts[p_Event.getHash()]; }
};

// A drone module of the player's drone on entry 1, as the quick-slot code lays it out: the
// drone carries it and the slot marks come from the drone.
struct SlotWorld : QuickSlotWorld
{
  EventCounter events;

  Ptr<ItemInstance> carry(const char* p_Name, Name32 p_OwnerSkill = Name32())
  {
    ItemType* type = ItemTypeManager::getInstance()->addItemType(Name32(p_Name), kDroneModuleCategory);
    Vantrel::ItemDataDroneModuleDesc desc;
    desc.DroneSkillName = Name32((std::string(p_Name) + "_skill").c_str());
    desc.DroneSkillNameOwner = p_OwnerSkill;
    desc.DroneModuleFlags = 1u;
    type->createAdditionalData(Vantrel::ItemDataDroneModule::getStaticTypeName(), &desc);
    Ptr<ItemInstance> item = inventory().addItem(Name32(p_Name), 1u);
    item->setEquipped(true);
    world.addSkill(desc.DroneSkillName);
    data.setMasterObject(world.player.get());
    data.setDroneItem(Name32(p_Name));
    state.m_DroneSlots[1].item = item;
    state.m_DroneSlots[1].firstSkillName = desc.DroneSkillName;
    state.m_DroneCooldowns[Name32(p_Name).getHash()] = Vantrel::PlayerDroneCooldownData{0.0f, 0.0f};
    state.updateDroneSlotMarks();
    events.listen(*drone, kUseEvent);
    events.listen(*drone, kPressDoneEvent);
    return item;
  }
  void frames(uint32_t p_Count)
  {
    for (uint32_t i = 0u; i < p_Count; ++i)
      world.application->runFrame(0.02f);
  }
};

// Repeat presses of the grenade within 15 frames of the last press that got through are held
// back, however long after equipping they come.
TEST(NextMainLetterDroneSlot, TheGrenadeGuardCountsFromTheLastPassedPress)
{
  SlotWorld w;
  w.carry("item_drone_emp_grenade");
  ASSERT_TRUE(w.state.m_DroneSlots[1].isTriggerModule);
  w.frames(20u);
  w.state.useDroneSlot(1, false);
  EXPECT_EQ(w.events[kPressDoneEvent], 1u);
  w.frames(10u);
  w.state.useDroneSlot(1, false);
  EXPECT_EQ(w.events[kPressDoneEvent], 1u) << "10 frames after the last press";
  w.frames(6u);
  w.state.useDroneSlot(1, false);
  EXPECT_EQ(w.events[kPressDoneEvent], 2u) << "16 frames after the last press";
  w.frames(15u);
  w.state.useDroneSlot(1, false);
  EXPECT_EQ(w.events[kPressDoneEvent], 2u) << "15 frames after the last press";
}

// A module that names a skill of the player's own is refused with the sound and the notice
// while the player runs another skill or is in actor states 5 to 8; with the required skill
// running, or nothing, the drone uses it.
TEST(NextMainLetterDroneSlot, AModuleNeedingThePlayersSkillIsRefusedWhileHeDoesOtherThings)
{
  struct Case
  {
    const char* what;
    const char* running; // the player's running skill, or none
    uint32_t actorState;
    bool used;
  };
  const Case cases[] = {
      {"idle", nullptr, 0u, true},
      {"running the required skill", "owner_skill", 0u, true},
      {"running another skill", "other_skill", 0u, false},
      {"actor state 5", nullptr, 5u, false},
      {"actor state 8", nullptr, 8u, false},
      {"actor state 9", nullptr, 9u, true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    SlotWorld w;
    Skill& owner = w.world.addSkill(Name32("owner_skill"));
    Skill& other = w.world.addSkill(Name32("other_skill"));
    w.carry("mod_paired", Name32("owner_skill"));
    if (c.running != nullptr)
      w.world.run(std::string(c.running) == "owner_skill" ? owner : other, 0.1f, c.actorState);
    else
      w.world.actor().setActorState(c.actorState, Name32(), Name32());
    w.world.module->clearNotifications();
    const uint32_t sounds = SoundSystem::getUISoundCount();
    w.state.useDroneSlot(1, false);
    EXPECT_EQ(w.events[kUseEvent], c.used ? 1u : 0u);
    EXPECT_EQ(w.events[kPressDoneEvent], 1u);
    EXPECT_EQ(SoundSystem::getUISoundCount(), sounds + (c.used ? 0u : 1u));
    EXPECT_EQ(w.world.module->getNotifications().size(), c.used ? 0u : 1u);
  }
}

// Both marks of a slot come from the drone's two items; when either item type is unknown no
// slot is marked at all.
TEST(NextMainLetterDroneSlot, SlotMarksNeedBothItemTypes)
{
  struct Case
  {
    const char* what;
    const char* carried;  // the drone's item
    const char* override; // its effective item, when it differs
    bool marked;
  };
  const Case cases[] = {
      {"both known", "mod_gun", nullptr, true},
      {"carried item unknown", "mod_missing", "mod_gun", false},
      {"effective item unknown", "mod_gun", "mod_missing", false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    SlotWorld w;
    w.carry("mod_gun");
    w.data.setDroneItem(Name32(c.carried));
    if (c.override != nullptr)
      w.data.setOverrideDroneItemName(Name32(c.override));
    w.state.updateDroneSlotMarks();
    for (int32_t i = 0; i < Vantrel::NextMainGameState::kSlotEntryCount; ++i)
    {
      const bool onSlot = c.marked && i == 1;
      EXPECT_EQ(w.state.m_DroneSlots[i].isActiveModule, onSlot) << "slot " << i;
      EXPECT_EQ(w.state.m_DroneSlots[i].isTriggerModule, onSlot) << "slot " << i;
    }
  }
}
} // namespace NextMainLetterDroneSlotTest
