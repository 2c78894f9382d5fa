// Weapon swap and gear levels: the swap order over the favourite weapons, its refusals, and
// the weapon, armour and usable weapon levels with the playthrough cap.

#include "TesselCoreQuest.h"
#include "TesselCoreSoundSystem.h"
#include "TesselUI3DShape.h"
#include "VTActionStateWorld.h"

#include <gtest/gtest.h>

namespace
{
using namespace ActionStateTest;

// Gives each test a world in which weapon swapping is unlocked or not, and helpers to fill the
// inventory and read the weapon in hand. Quests are held by a shared manager, so they are cleared
// on the way in and on the way out. Tests add items, put one into gear slot 0 and rebuild the swap
// list, in that order, before they swap.
struct WeaponWorld
{
  // Must be declared before the state reference, which is initialised from it.
  World world;
  Vantrel::NextMainGameState& state = *world.state;
  WeaponWorld(bool p_Unlocked = true)
  {
    QuestManager::getInstance()->clear();
    // This checklist item decides whether the player may swap weapons at all.
    QuestManager::getInstance()->add(Name32(0x21C12F93u))->addChecklistItem(Name32(0x1145B6E3u), p_Unlocked);
    // Starts the notifications from zero, since the tests count them exactly.
    world.module->clearNotifications();
  }
  ~WeaponWorld()
  {
    // Runs before the members are destroyed, so the player and its inventory still exist here.
    world.player->findComponent<InventoryComponent>()->removeAll(false);
    QuestManager::getInstance()->clear();
  }
  // Registers the item type only if the name is new; a later call with the same name keeps the
  // first flags. The equipped mark is set on the inventory item alone, so a weapon that should be
  // in hand must also be put into the gear slot by the test.
  Ptr<ItemInstance> item(const char* p_Name, uint32_t p_Flags, int32_t p_Level, bool p_Equipped, bool p_Favourite = true)
  {
    if (ItemTypeManager::getInstance()->getByName(Name32(p_Name)) == nullptr)
      ItemTypeManager::getInstance()->addItemType(Name32(p_Name), p_Flags);
    Ptr<ItemInstance> instance = world.player->findComponent<InventoryComponent>()->addItem(Name32(p_Name), 1u);
    instance->setItemLevel(p_Level);
    instance->setEquipped(p_Equipped);
    instance->setFavorite(p_Favourite);
    return instance;
  }
  // Reads gear slot 0 and not the equipped mark of the items; an empty slot gives an empty name.
  Name32 equipped() const
  {
    const ItemType* type = world.gear().getEquippedWeaponItemType(0u);
    return type != nullptr ? type->getName() : Name32();
  }
};

// The spear is no favourite, so the list holds two weapons and the second swap wraps round from
// the axe to the sword. The flag 0x8000 leads to the "hero_hand1" set and 0x10000 to "hero_hand2",
// which the skeleton and the actor's skill selector both take over.
TEST(ActionStateWeapons, SwapCyclesTheFavouriteWeapons)
{
  WeaponWorld weapons;
  // One-handed sword, two-handed axe: each swap takes the new weapon's animation set.
  Ptr<ItemInstance> a = weapons.item("sword", 0x8002u, 3, true);
  weapons.item("axe", 0x10002u, 5, false);
  weapons.item("spear", 0x2u, 7, false, false);
  weapons.world.gear().setCombatGearSlotItemInstance(0u, a);
  weapons.state.rebuildWeaponSwapList();
  ASSERT_EQ(weapons.state.m_PendingList.size(), 2u);
  auto* skeleton = weapons.world.player->findComponent<SkeletalAnimationComponent>();
  ASSERT_NE(skeleton, nullptr);
  EXPECT_TRUE(weapons.state.swapWeapon());
  EXPECT_EQ(weapons.equipped(), Name32("axe"));
  EXPECT_EQ(SoundSystem::getLastUISound(), Name32(0x580E8ADEu));
  EXPECT_EQ(skeleton->getAnimationSelectorName(), Name32("hero_hand2"));
  EXPECT_EQ(weapons.world.actor().getSkillSelectorName(), Name32("hero_hand2"));
  EXPECT_TRUE(weapons.state.swapWeapon());
  EXPECT_EQ(weapons.equipped(), Name32("sword"));
  EXPECT_EQ(skeleton->getAnimationSelectorName(), Name32("hero_hand1"));
  EXPECT_EQ(weapons.world.module->getNotifications().size(), 2u);
  // An equipped type that is not in the list starts over at the first.
  weapons.world.gear().setCombatGearSlotItemInstance(0u, Ptr<ItemInstance>());
  EXPECT_TRUE(weapons.state.swapWeapon());
  EXPECT_EQ(weapons.equipped(), Name32("sword"));
}

// The word "equipped" is shown in capitals, while the weapon's name keeps its spelling. If the
// name has no translation, a fixed text takes its place.
TEST(ActionStateWeapons, SwapAnnouncesTheNewWeapon)
{
  struct Case
  {
    const char* label;
    bool translated;
    const char* name;
  } cases[] = {{"translated name", true, "Axe of the North"}, {"no translation", false, "(Name string missing)"}};
  for (const Case& c : cases)
  {
    WeaponWorld weapons;
    Ptr<ItemInstance> a = weapons.item("sword", 0x2u, 3, true);
    Ptr<ItemInstance> b = weapons.item("axe", 0x2u, 5, false);
    b->getItemType()->setDescriptiveName(Name32("axe_name"));
    Tessel::UI3D::TextComponent::setLocalizedString(Name32(0xC8455343u), "equipped");
    if (c.translated)
      Tessel::UI3D::TextComponent::setLocalizedString(Name32("axe_name"), "Axe of the North");
    weapons.world.gear().setCombatGearSlotItemInstance(0u, a);
    weapons.state.rebuildWeaponSwapList();
    ASSERT_TRUE(weapons.state.swapWeapon()) << c.label;
    ASSERT_EQ(weapons.world.module->getNotifications().size(), 1u) << c.label;
    EXPECT_EQ(std::string(weapons.world.module->getNotifications().getEntries()[0].text.c_str()),
              std::string("<fx color=0xFF7BBAB9>EQUIPPED</fx> - ") + c.name)
        << c.label;
    // The strings are shared between worlds. Without this, the second row would still find the
    // axe's translation from the first.
    Tessel::UI3D::TextComponent::clearLocalizedStrings();
  }
}

// Each refusal leaves the sword in hand and shows exactly one notification with its own text. Only
// the locked feature stays without a sound.
TEST(ActionStateWeapons, SwapRefusals)
{
  struct Case
  {
    const char* label;
    bool unlocked;
    int weapons;
    uint32_t actorState;
    bool sound;
    const char* text;
  } cases[] = {
      {"not unlocked: refusal without sound", false, 2, 0u, false, "generic"},
      {"one weapon", true, 1, 0u, true, "no other"},
      {"busy", true, 2, 9u, true, "busy"},
  };
  for (const Case& c : cases)
  {
    WeaponWorld weapons(c.unlocked);
    Tessel::UI3D::TextComponent::setLocalizedString(Name32(0xAB77CA5Du), "generic");
    Tessel::UI3D::TextComponent::setLocalizedString(Name32(0x86D93679u), "no other");
    Tessel::UI3D::TextComponent::setLocalizedString(Name32(0x05C9105Cu), "busy");
    Ptr<ItemInstance> a = weapons.item("sword", 0x2u, 3, true);
    if (c.weapons > 1)
      weapons.item("axe", 0x2u, 5, false);
    weapons.world.gear().setCombatGearSlotItemInstance(0u, a);
    weapons.state.rebuildWeaponSwapList();
    weapons.world.actor().setActorState(c.actorState, Name32(), Name32());
    // The sound count runs on across tests, so only the difference is compared.
    const uint32_t sounds = SoundSystem::getUISoundCount();
    EXPECT_FALSE(weapons.state.swapWeapon()) << c.label;
    EXPECT_EQ(weapons.equipped(), Name32("sword")) << c.label;
    EXPECT_EQ(SoundSystem::getUISoundCount() - sounds, c.sound ? 1u : 0u) << c.label;
    ASSERT_EQ(weapons.world.module->getNotifications().size(), 1u) << c.label;
    EXPECT_EQ(weapons.world.module->getNotifications().getEntries()[0].text, c.text) << c.label;
    Tessel::UI3D::TextComponent::clearLocalizedStrings();
  }
}

// The weapon level is that of the equipped sword, 6. The usable level follows the best weapon
// owned, equipped or not: the axe's 14 is cut to 10 in the first playthrough and fits under 20 in
// the second. The armour level is the rounded average of the equipped pieces: 20 / 6 = 3.33 gives
// 3, and 21 / 6 = 3.5 gives 4.
TEST(ActionStateWeapons, GearLevelsWithThePlaythroughCap)
{
  struct Case
  {
    const char* label;
    int32_t playthrough;
    std::vector<int32_t> armour;
    int32_t usable;
    int32_t armourLevel;
  } cases[] = {
      {"first playthrough caps at 10", -1, {3, 3, 3, 3, 4, 4}, 10, 3},
      {"second playthrough caps at 20", 1, {3, 3, 3, 4, 4, 4}, 14, 4},
  };
  for (const Case& c : cases)
  {
    WeaponWorld weapons;
    // The number counts from zero, so 1 is the second playthrough. With -1 no quest is added,
    // which counts as the first.
    if (c.playthrough >= 0)
      QuestManager::getInstance()->add(Name32("GLBL_new_game_plus"))->setCustomVariable(Name32("PlaythroughNumber"), c.playthrough);
    weapons.item("sword", 0x2u, 6, true);
    weapons.item("axe", 0x2u, 14, false);
    const uint32_t armourFlags[] = {0x8u, 0x10u, 0x20u, 0x40u, 0x40u, 0x8u};
    for (size_t i = 0; i < c.armour.size(); ++i)
      weapons.item(("armour" + std::to_string(i)).c_str(), armourFlags[i], c.armour[i], true);
    // Not equipped, so its level of 50 must not raise the armour average.
    weapons.item("spare_armour", 0x8u, 50, false);
    weapons.state.updateGearLevels();
    EXPECT_EQ(weapons.state.m_ItemLevels[0], 6) << c.label;
    EXPECT_EQ(weapons.world.stats().m_WeaponReferenceLevel, c.usable) << c.label;
    EXPECT_EQ(weapons.state.m_ItemLevels[1], c.armourLevel) << c.label;
  }
  // Without an equipped weapon the weapon level stays.
  WeaponWorld weapons;
  // A value set by hand shows that the update leaves it alone: the axe is owned but not equipped,
  // so its level 4 must not replace the 9.
  weapons.state.m_ItemLevels[0] = 9;
  weapons.item("axe", 0x2u, 4, false);
  weapons.state.updateGearLevels();
  EXPECT_EQ(weapons.state.m_ItemLevels[0], 9);
}
} // namespace
