// The Custom control scheme's button images: the texts' inline prompts show, for each pad
// button, the button the player's custom bindings give that button's action, and a rebinding
// made while the menu is up shows once the menu closes.
#include "VTMainMenuWorld.h"

#include "VTHardCodedGameplay.h"
#include "VTMainGameState.h"

#include <gtest/gtest.h>

namespace VTShippedScriptedCustomButtonsTest
{
using Tessel::Foundation::Name32;
using Vantrel::MainGameState;
using Vantrel::UIMenu;
using VantrelTest::MainMenuWorld;

constexpr uint32_t kCustomScheme = 3u;
constexpr uint32_t kPad = 2u;
const Name32 kUnboundLarge(0x37deec22u);

// Opens the in-game menu, lets the player's bindings change while it is up, and closes it.
void rebindInMenu(MainMenuWorld& p_World, const MainGameState::BindingSet& p_Bindings)
{
  UIMenu& menu = p_World.menu();
  menu.startPage = UIMenu::PageNone;
  ASSERT_TRUE(p_World.states().pushGameState(Name32("Menu")));
  menu.bindingTables[MainGameState::bindingSetIndex(kCustomScheme, kPad)] = p_Bindings;
  p_World.states().popGameState();
}

TEST(ShippedScriptedCustomButtons, TheCustomSchemeShowsTheButtonsOfTheBindingsTheMenuLeaves)
{
  MainMenuWorld world;
  world.states().popAllGameStates();
  ASSERT_TRUE(world.states().pushGameState(Name32("NextMain")));
  world.module().setGameHasBeenStarted(true);
  ASSERT_TRUE(world.module().setPropertyValue(Name32("ControlScheme"), "Custom"));
  ASSERT_TRUE(Vantrel::HardCodedGameplay::hasInstance());
  Vantrel::HardCodedGameplay& gameplay = *Vantrel::HardCodedGameplay::getInstance();
  // The custom bindings start as the default ones.
  EXPECT_NE(gameplay.remapButtonImage(Name32("btn_a_64")), Name32("btn_rb_64"));

  // The player swapped sprint (A) and the horizontal attack (right bumper) and unbound interact.
  rebindInMenu(world, {{"KC_X360_PAD_RSHOULDER", "VK_SPRINT"}, {"KC_X360_PAD_A", "VK_ATTACK_HORIZONTAL"}, {"", "VK_INTERACT"}});
  const struct
  {
    const char* image;
    Name32 shown;
  } cases[] = {
      {"btn_a_64", Name32("btn_rb_64")},
      {"btn_a_39", Name32(0x32a2ddf2u)},  // the small right bumper
      {"btn_rb_64", Name32("btn_a_64")},
      {"btn_x_64", kUnboundLarge},        // its action has no button
      {"btn_y_64", kUnboundLarge},        // its action is not in the bindings
      {"not_a_button", Name32("not_a_button")},
  };
  for (const auto& c : cases)
    EXPECT_EQ(gameplay.remapButtonImage(Name32(c.image)), c.shown) << c.image;

  // The next change shows only once the menu closes again.
  UIMenu& menu = world.menu();
  menu.startPage = UIMenu::PageNone;
  ASSERT_TRUE(world.states().pushGameState(Name32("Menu")));
  menu.bindingTables[MainGameState::bindingSetIndex(kCustomScheme, kPad)] = {{"KC_X360_PAD_A", "VK_SPRINT"}};
  EXPECT_EQ(gameplay.remapButtonImage(Name32("btn_a_64")), Name32("btn_rb_64")) << "the menu is still up";
  world.states().popGameState();
  EXPECT_EQ(gameplay.remapButtonImage(Name32("btn_a_64")), Name32("btn_a_64"));
  EXPECT_EQ(gameplay.remapButtonImage(Name32("btn_rb_64")), kUnboundLarge);

  // Another scheme leaves the custom bindings aside.
  ASSERT_TRUE(world.module().setPropertyValue(Name32("ControlScheme"), "Default"));
  EXPECT_EQ(gameplay.remapButtonImage(Name32("btn_rb_64")), Name32("btn_rb_64"));
  world.module().setGameHasBeenStarted(false);
}
} // namespace VTShippedScriptedCustomButtonsTest
