/*
 * Checks what a UIMenu holds straight after construction, how it answers page queries, and where
 * it looks for the user's bindings. Each test that needs a menu builds its own MainMenuWorld and
 * reads or edits the menu's fields directly, without running a frame. The data root, the fatal
 * assertion handler, the registered menu and the user directory are process-wide, so a test that
 * changes one saves it first and puts it back before it ends.
 */
#include "VTMainMenuWorld.h"

#include "TesselFoundationAssert.h"
#include "TesselFoundationGlobals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace VTUIMenuStateTest
{
using Tessel::Foundation::Name32;
using Tessel::Foundation::String;
using Vantrel::UIMenu;
using VantrelTest::MainMenuWorld;

std::vector<std::string> g_Assertions;

void recordAssertion(const Tessel::Foundation::Assert::FatalAssertionReport& p_Report)
{
  g_Assertions.push_back(p_Report.message);
}

// Puts a menu back as the registered one after a test made another.
struct MenuRegistration : UIMenu
{
  // ms_Singleton is within reach because the struct derives from UIMenu; no object of it is made.
  // The cast names the Singleton base so that the pointer is adjusted to that part of the menu.
  static void restore(UIMenu* p_Menu) { ms_Singleton = static_cast<Tessel::Core::Singleton<UIMenu>*>(p_Menu); }
};

TEST(UIMenuState, CreationReadsTheBindingsDocumentWhenThereIsOne)
{
  const struct
  {
    bool loadable;
  } cases[] = {{true}, {false}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.loadable ? "loadable" : "missing");
    // The menu is built inside the world's constructor, so the data root has to be swapped in the
    // callback and its old value copied beforehand.
    const String dataRoot = Tessel::Foundation::Globals::getGlobalStringID(Tessel::Foundation::Globals::kGlobalStringDataRoot);
    // An empty data root has no bindings file (and no sheets: the menu carries on without them).
    MainMenuWorld world([&](Tessel::Core::Application&) {
      if (!c.loadable)
        Tessel::Foundation::Globals::setGlobalString(Tessel::Foundation::Globals::kGlobalStringDataRoot, "/nonexistent/");
    });
    Tessel::Foundation::Globals::setGlobalString(Tessel::Foundation::Globals::kGlobalStringDataRoot, dataRoot);
    UIMenu& menu = world.menu();
    EXPECT_EQ(menu.bindingsDocument.IsObject(), c.loadable);
    EXPECT_EQ(menu.bindingsDocument.IsNull(), !c.loadable);
    // The rest of the construction went on either way.
    EXPECT_EQ(menu.sheetId.getName(), Name32("sheet_game_menu"));
    EXPECT_EQ(menu.pageRootIds[UIMenu::PageOptionsControlsMouse].getName(), Name32("menu_page_options_controls_mouse"));
    EXPECT_EQ(menu.pageDefaultFocusIds[UIMenu::PageOptionsVideo].getName(), Name32("screen_size_fullscreen"));
    EXPECT_FALSE(menu.pageRootIds[UIMenu::PageReserved].valid());
    EXPECT_EQ(menu.optionValueTexts.at(Name32("EvadeSprintJump")), Name32("ID_GUI_MENU_OPTIONS_EVADE_SPRINT_JUMP"));
    EXPECT_EQ(menu.optionValueTexts.at(Name32("HelmetOnNever")), Name32("ID_GUI_MENU_OPTIONS_NEVER"));
    EXPECT_EQ(menu.introSequenceName, Name32(0x1883dfcdu));
    EXPECT_EQ(menu.getJobFunctor() != nullptr, true);
    EXPECT_EQ(menu.m_SceneVisibilityMask, 32u);
  }
}

TEST(UIMenuState, SlotFileNamesAndPageKinds)
{
  MainMenuWorld world;
  UIMenu& menu = world.menu();
  for (uint32_t slot = 0u; slot < UIMenu::kSlotCount; ++slot)
  {
    EXPECT_EQ(menu.slotFileNames[slot], String("autosave") + std::to_string(slot).c_str());
    EXPECT_EQ(menu.slotValid[slot], 0u);
    EXPECT_EQ(menu.slotSaveIndex[slot], 0u);
  }
  // Options pages run from 9 to 15 inclusive: 8 and 16 sit just outside the range, and 0 and -1
  // show that low and negative values are refused.
  const struct
  {
    int32_t page;
    bool options;
  } pages[] = {{8, false}, {9, true}, {12, true}, {15, true}, {16, false}, {0, false}, {-1, false}};
  for (const auto& p : pages)
    EXPECT_EQ(UIMenu::isOptionsPage(p.page), p.options) << p.page;
  menu.pageStack.clear();
  EXPECT_EQ(menu.getCurrentMenuPage(), UIMenu::PageNone);
  EXPECT_FALSE(menu.isOptionsPageOpen());
  menu.pageStack.push_back(UIMenu::PageMainStart);
  menu.pageStack.push_back(UIMenu::PageOptionsAudio);
  EXPECT_EQ(menu.getCurrentMenuPage(), UIMenu::PageOptionsAudio);
  EXPECT_TRUE(menu.isOptionsPageOpen());
  menu.pageStack.clear();
  EXPECT_EQ(UIMenu::toString(-12), "-12");
  // 4000000000 is above the int32_t maximum of 2147483647; a conversion through a signed 32-bit
  // type would give -294967296.
  EXPECT_EQ(UIMenu::toString(4000000000u), "4000000000");
  EXPECT_EQ(UIMenu::toString(0.25f), "0.25");
  EXPECT_EQ(UIMenu::getCheckboxComponent(nullptr), nullptr);
  EXPECT_EQ(UIMenu::getSliderComponent(nullptr), nullptr);
}

TEST(UIMenuState, ASecondMenuIsTheFatalAssertion)
{
  MainMenuWorld world;
  UIMenu* first = &world.menu();
  g_Assertions.clear();
  const auto previous = Tessel::Foundation::Assert::setFatalAssertionHandler(&recordAssertion);
  Tessel::Core::TaskDesc desc(Name32("Menu"));
  auto* second = new UIMenu(&desc);
  // Comparing the whole list checks the count as well as the text: exactly one assertion.
  EXPECT_EQ(g_Assertions, std::vector<std::string>{"Tried to create already existing Singleton object"});
  // The second menu goes before the first is registered again, so whatever its constructor and
  // destructor left in ms_Singleton is overwritten.
  delete second;
  MenuRegistration::restore(first);
  Tessel::Foundation::Assert::setFatalAssertionHandler(previous);
  EXPECT_EQ(UIMenu::getInstancePtr(), first);
}
// The player's files lie in the user directory whether or not its name ends in a separator (the
// default one, ".", does not).
TEST(UIMenuState, UserFilesLieInTheUserDirectory)
{
  const Tessel::Foundation::String kept = Tessel::Core::Application::getUserDirectory();
  const struct
  {
    const char* directory;
    // A separator is added when the directory lacks one and not doubled when it has one: both
    // spellings of /tmp/player give the same path.
    const char* path;
  } cases[] = {{".", "./userbindings.json"}, {"/tmp/player/", "/tmp/player/userbindings.json"}, {"/tmp/player", "/tmp/player/userbindings.json"}};
  for (const auto& c : cases)
  {
    Tessel::Core::Application::setUserDirectory(c.directory);
    EXPECT_EQ(UIMenu::getUserBindingsPath(), c.path) << c.directory;
  }
  Tessel::Core::Application::setUserDirectory(kept);
}
} // namespace VTUIMenuStateTest
