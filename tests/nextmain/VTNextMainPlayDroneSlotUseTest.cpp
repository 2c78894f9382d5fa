// Presses on the drone-module entries: equipping an entry the drone does not carry, the
// refusals (tweakable, locks, cool-down, repeat presses), and a module use that starts the
// module's cool-down ring, signals the drone and draws the weapon.

#include "TesselCoreSoundSystem.h"
#include "VTQuickSlotWorld.h"

#include <gtest/gtest.h>

#include <list>
#include <map>

namespace
{
using namespace ActionStateTest;

const Name32 kUseEvent(0x26E1F534u);
const Name32 kPressDoneEvent(0x59F69A01u);
const Name32 kBlockedEvent(0xB3DDBAB1u);

// Counts the events fired on an object by name (one counter per connected event).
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

struct DroneUseWorld : QuickSlotWorld
{
  Skill* skill = nullptr;
  EventCounter events;
  Ptr<ItemInstance> gun;

  // The gun module is carried by the drone and marked on entry 1 (keyboard and mouse).
  DroneUseWorld()
  {
    gun = module("mod_gun", true, true);
    skill = &world.addSkill(Name32("mod_gun_skill"));
    skill->m_CooldownTime = 4.0f;
    data.setMasterObject(world.player.get());
    data.setDroneItem(Name32("mod_gun"));
    state.m_DroneSlots[1].item = gun;
    state.m_DroneSlots[1].firstSkillName = Name32("mod_gun_skill");
    state.m_DroneSlots[1].isTriggerModule = true;
    state.m_DroneCooldowns[Name32("mod_gun").getHash()] = Vantrel::PlayerDroneCooldownData{0.0f, 0.0f};
    events.listen(*drone, kUseEvent);
    events.listen(*drone, kPressDoneEvent);
    events.listen(*world.player, kBlockedEvent);
  }
};

TEST(NextMainPlayDroneSlot, APressOnAnUnmarkedEntryOnlyEquipsIt)
{
  DroneUseWorld w;
  const Ptr<ItemInstance> other = w.module("mod_other", true, false);
  w.state.m_DroneSlots[2].item = other;
  w.state.useDroneSlot(2, false);
  EXPECT_TRUE(other->isEquipped());
  EXPECT_EQ(w.events[kUseEvent], 0u);
  EXPECT_EQ(w.events[kPressDoneEvent], 0u);
}

TEST(NextMainPlayDroneSlot, AUseStartsTheCooldownRingAndDrawsTheWeapon)
{
  DroneUseWorld w;
  w.state.m_DroneSlotTimer = 7.0f;
  w.state.useDroneSlot(1, false);
  EXPECT_EQ(w.events[kUseEvent], 1u);
  EXPECT_EQ(w.events[kPressDoneEvent], 1u);
  const Vantrel::PlayerDroneCooldownData& ring = w.state.m_DroneCooldowns[Name32("mod_gun").getHash()];
  EXPECT_FLOAT_EQ(ring.remaining, 4.0f);
  EXPECT_FLOAT_EQ(ring.duration, 4.0f);
  EXPECT_FLOAT_EQ(w.state.m_DroneSlotTimer, 0.0f);
  EXPECT_TRUE(w.data.moduleStarted == w.data.hasModuleSkills());
  EXPECT_TRUE(w.state.isInCombatStance());
}

TEST(NextMainPlayDroneSlot, ACooldownRefusesThePrimaryPressWithItsTextAndTheAlternateSilently)
{
  struct Case
  {
    bool alternate;
    size_t notifications;
  };
  for (const Case& c : {Case{false, 1u}, Case{true, 0u}})
  {
    DroneUseWorld w;
    w.state.m_DroneCooldowns[Name32("mod_gun").getHash()] = Vantrel::PlayerDroneCooldownData{2.0f, 4.0f};
    w.state.useDroneSlot(1, c.alternate);
    EXPECT_EQ(w.events[kUseEvent], 0u);
    EXPECT_EQ(w.events[kPressDoneEvent], 0u);
    EXPECT_EQ(w.world.module->getNotifications().size(), c.notifications);
    EXPECT_FLOAT_EQ(w.state.m_DroneCooldowns[Name32("mod_gun").getHash()].remaining, 2.0f);
  }
}

TEST(NextMainPlayDroneSlot, RefusalsBeforeTheDroneIsAsked)
{
  struct Case
  {
    const char* what;
    bool tweakable;
    bool locked;
    bool alternate;
    uint32_t blockedEvents;
    uint32_t sounds;
  };
  const Case cases[] = {
      {"drone slots switched off: a primary press does nothing", true, false, false, 0u, 0u},
      {"drone slots switched off: an alternate press is refused", true, false, true, 0u, 1u},
      {"skills blocked", false, true, false, 1u, 0u},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    DroneUseWorld w;
    w.world.module->setTweakableFloat(Name32(0x2E745A55u), c.tweakable ? 1.0f : 0.0f);
    if (c.locked)
      w.world.data().setIntVariable(Name32(0x383CFE2Au), 1);
    const uint32_t sounds = SoundSystem::getUISoundCount();
    w.state.useDroneSlot(1, c.alternate);
    EXPECT_EQ(w.events[kUseEvent], 0u);
    EXPECT_EQ(w.events[kPressDoneEvent], 0u);
    EXPECT_EQ(w.events[kBlockedEvent], c.blockedEvents);
    EXPECT_EQ(SoundSystem::getUISoundCount(), sounds + c.sounds);
  }
}

TEST(NextMainPlayDroneSlot, TheBannerModuleIgnoresASecondPressWithinThreeSeconds)
{
  DroneUseWorld w;
  w.world.module->setTweakableFloat(Name32(0xFFE4EF0Bu), 1.0f);
  ItemType* type = ItemTypeManager::getInstance()->addItemType(Name32(0x1E7C357Cu), QuickSlotWorld::kDroneModuleCategory);
  (void)type;
  w.data.setDroneItem(Name32(0x1E7C357Cu));
  w.state.m_DroneSlotTimer = 5.0f;
  w.state.useDroneSlot(1, false);
  EXPECT_EQ(w.events[kPressDoneEvent], 1u);
  EXPECT_FLOAT_EQ(w.state.m_DroneSlotTimer, 0.0f);
  const uint32_t sounds = SoundSystem::getUISoundCount();
  w.state.m_DroneSlotTimer = 2.5f;
  w.state.useDroneSlot(1, false);
  EXPECT_EQ(w.events[kPressDoneEvent], 1u) << "ignored without feedback";
  EXPECT_EQ(SoundSystem::getUISoundCount(), sounds);
}

TEST(NextMainPlayDroneSlot, WithoutAmmunitionOnlyAPrimaryPressSaysSo)
{
  for (const bool alternate : {false, true})
  {
    DroneUseWorld w;
    // Two rounds of drone ammunition per use, and the player carries none.
    const Ptr<ItemInstance> costly = w.module("mod_costly", true, true, 2u);
    w.world.addSkill(Name32("mod_costly_skill"));
    w.data.setDroneItem(Name32("mod_costly"));
    w.state.m_DroneSlots[1].item = costly;
    w.state.useDroneSlot(1, alternate);
    EXPECT_EQ(w.events[kUseEvent], 0u);
    EXPECT_EQ(w.events[kPressDoneEvent], 1u);
    EXPECT_EQ(w.world.module->getNotifications().size(), alternate ? 0u : 1u);
  }
}

// While the drone is out of its case with its module (waiting beside the player for the trigger,
// or flying back), a press on its entry only pulls the trigger: no new use order deploys the
// module anew and no cool-down starts; in the case, the press uses the module.
TEST(NextMainPlayDroneSlot, APressWhileTheDroneIsOutOnlyPullsTheTrigger)
{
  const struct
  {
    const char* what;
    bool deployed;
    uint32_t uses;
    float cooldown;
  } cases[] = {
      {"in its case", false, 1u, 4.0f},
      {"out of its case", true, 0u, 0.0f},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    DroneUseWorld w;
    w.data.m_Deployed = c.deployed;
    w.state.useDroneSlot(1, false);
    EXPECT_EQ(w.events[kUseEvent], c.uses);
    EXPECT_EQ(w.events[kPressDoneEvent], 1u);
    EXPECT_FLOAT_EQ(w.state.m_DroneCooldowns[Name32("mod_gun").getHash()].remaining, c.cooldown);
    EXPECT_EQ(w.world.module->getNotifications().size(), 0u) << "no cool-down text";
  }
}
} // namespace
