// Quick slot selection closing: nothing for a closed slot; the clock, the camera and target
// categories per lock, the slot's category, the item copy rule and the sound.

#include "TesselCoreSoundSystem.h"
#include "TesselCoreTimer.h"
#include "VTActionStateWorld.h"

#include <gtest/gtest.h>

namespace
{
using namespace ActionStateTest;

// Each case opens one slot by hand and closes it through that slot's own method. It then closes
// the slot again through closeQuickSlotSelection() to show that the open flag alone decides
// whether anything happens.
TEST(ActionStateQuickSlot, ClosingRestoresClockCategoriesAndFlags)
{
  struct Case
  {
    const char* label;
    int32_t slot;
    bool locked;
  } cases[] = {{"drone slot without target", 0, false}, {"injectable slot with a target", 1, true}};
  // Indexed by slot. The category is switched on before the close, so finding it off afterwards
  // can only be the work of closing.
  const Name32 categories[2] = {Name32(0x713A52FAu), Name32(0x09EF1021u)};
  for (const Case& c : cases)
  {
    World world;
    Ptr<GameObject> enemy = world.makeCharacter("enemy", glm::vec3(0.0f, 0.0f, 300.0f));
    if (c.locked)
      world.state->setLockedTarget(enemy.get());
    Clock* clock = ClockManager::getInstance()->createClock(Name32(0x4DD18179u));
    clock->setSpeedMultiplier(0.1f);
    world.input->setActionIdCategoryEnabled(categories[c.slot], true);
    world.state->m_QuickSlotMenuOpen[c.slot].open = true;
    // The sound count runs on across cases, so only the difference from this starting value is
    // checked.
    const uint32_t sounds = SoundSystem::getUISoundCount();
    c.slot == 0 ? world.state->closeQuickSlotSelection0() : world.state->closeQuickSlotSelection1();
    EXPECT_FALSE(world.state->m_QuickSlotMenuOpen[c.slot].open) << c.label;
    EXPECT_FLOAT_EQ(clock->getSpeedMultiplier(), 1.0f) << c.label;
    // Exactly one of these two categories ends up on: "camera" without a lock, the other with one.
    EXPECT_EQ(world.category(Name32("camera")), !c.locked) << c.label;
    EXPECT_EQ(world.category(Name32(0x26CB8BD2u)), c.locked) << c.label;
    EXPECT_FALSE(world.category(categories[c.slot])) << c.label;
    // Both scales are expected at 0.2 whichever slot was closed.
    EXPECT_FLOAT_EQ(world.state->m_QuickSlotScale[0], 0.2f) << c.label;
    EXPECT_FLOAT_EQ(world.state->m_QuickSlotScale[1], 0.2f) << c.label;
    EXPECT_EQ(SoundSystem::getUISoundCount() - sounds, 1u) << c.label;
    EXPECT_EQ(SoundSystem::getLastUISound(), Name32(0x28038FA3u)) << c.label;
    // A closed slot is left alone.
    clock->setSpeedMultiplier(0.1f);
    world.state->closeQuickSlotSelection(c.slot);
    EXPECT_FLOAT_EQ(clock->getSpeedMultiplier(), 0.1f) << c.label;
    EXPECT_EQ(SoundSystem::getUISoundCount() - sounds, 1u) << c.label;
  }
}

TEST(ActionStateQuickSlot, SelectionZeroCopiesTheThirdItemWhenItDiffers)
{
  World world;
  ItemTypeManager::getInstance()->addItemType(Name32("a"));
  ItemTypeManager::getInstance()->addItemType(Name32("b"));
  Ptr<ItemInstance> a = world.player->findComponent<InventoryComponent>()->addItem(Name32("a"), 1u);
  Ptr<ItemInstance> b = world.player->findComponent<InventoryComponent>()->addItem(Name32("b"), 1u);
  struct Case
  {
    int32_t selection;
    bool thirdDiffers;
    bool copied;
  } cases[] = {{0, true, true}, {0, false, false}, {2, true, false}};
  for (const Case& c : cases)
  {
    auto& items = world.state->m_QuickSlotItems[1];
    items[0] = WeakPtr<ItemInstance>(a);
    // Starts empty, so it can match the third item only if closing copied it. With selection 0,
    // {a, none, b} becomes {a, b, b}, while {a, none, a} stays as it is; selection 2 copies
    // nothing.
    items[1] = nullptr;
    items[2] = WeakPtr<ItemInstance>(c.thirdDiffers ? b : a);
    // Closing clears the open flag and a closed slot is ignored, so each case must open the slot
    // again.
    world.state->m_QuickSlotMenuOpen[1] = {true, c.selection};
    world.state->closeQuickSlotSelection1();
    EXPECT_EQ(items[1].getLive() == items[2].getLive(), c.copied) << c.selection << c.thirdDiffers;
  }
  world.player->findComponent<InventoryComponent>()->removeAll(false);
}
} // namespace
