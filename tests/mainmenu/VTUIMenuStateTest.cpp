#include "VTMainMenuWorld.h"

#include <gtest/gtest.h>

using VantrelTest::MainMenuWorld;

TEST(UIMenuState, TheMenuExistsOnceWithItsSlotFileNames)
{
  MainMenuWorld world;
  Vantrel::UIMenu& menu = world.menu();
  for (uint32_t slot = 0u; slot < Vantrel::UIMenu::kSlotCount; ++slot)
    EXPECT_EQ(menu.slotFileNames[slot], Tessel::Foundation::String("autosave") + std::to_string(slot).c_str());
  EXPECT_TRUE(Vantrel::UIMenu::isOptionsPage(9));
  EXPECT_TRUE(Vantrel::UIMenu::isOptionsPage(15));
  EXPECT_FALSE(Vantrel::UIMenu::isOptionsPage(8));
  EXPECT_FALSE(Vantrel::UIMenu::isOptionsPage(16));
  world.frames(2u);
}
