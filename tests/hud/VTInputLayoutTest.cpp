// The keyboard layouts: the control scheme's layout and pad table, layout files in a temporary
// user directory, key names, placeholders and the virtual-key binding.

#include "TesselCoreApplication.h"
#include "TesselCoreCursor.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreLog.h"
#include "TesselCoreSettingsManager.h"
#include "VTApplicationModule.h"
#include "VTInputLayout.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::String;
using Vantrel::InputLayout;

// Gives each test its own directory tree, an application and settings that the module fills with
// its entries. The root path, user directory, cursor flag and virtual-key table are static state
// that outlives a test, so SetUp sets or resets what it needs and TearDown puts back the paths and
// the flag.
class InputLayoutWorld : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The process id and the test name keep parallel runs apart, so one run can't delete the files
    // another is using.
    directory = std::filesystem::temp_directory_path() /
                ("vt_input_layout_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory / "user");
    previousRoot = Application::ms_GameRootPath;
    // Joining with an empty path adds the trailing separator. The application stores only the
    // character pointer, so the text must live in a member that stays unchanged until TearDown
    // restores the previous root.
    root = (directory / "").string();
    Application::ms_GameRootPath = root.c_str();
    Application::setUserDirectory((directory / "user").string().c_str());
    module.registerSettings();
    InputSystem::resetVirtualKeyMapping();
  }
  void TearDown() override
  {
    Application::ms_GameRootPath = previousRoot;
    Application::setUserDirectory(".");
    Cursor::setStateFlag(false);
    std::filesystem::remove_all(directory);
  }
  // A failed ASSERT here returns from this helper only; the test body still runs on, with the
  // failure recorded.
  void setScheme(const char* p_Scheme) { ASSERT_TRUE(settings.setValue(Name32("control_scheme"), p_Scheme)); }
  void writeFile(const std::filesystem::path& p_Path, const std::string& p_Text)
  {
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // layout reads it.
    std::ofstream(p_Path) << p_Text;
  }
  std::string readFile(const std::filesystem::path& p_Path)
  {
    std::ifstream in(p_Path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  Application application;
  SettingsManager settings;
  Vantrel::VantrelAppModule module{Name32("Ostrakon 2")};
  std::filesystem::path directory;
  std::string root;
  const char* previousRoot = "";
};

TEST_F(InputLayoutWorld, SchemeChoosesLayoutAndPadTable)
{
  struct Row
  {
    const char* scheme;
    const char* language;
    uint32_t layout;
    size_t padRows;
    uint32_t second244;
    uint32_t third244;
  };
  // Default selects layout 1 and the other schemes layout 0. Option1 keeps 8 pad rows in each
  // language but swaps the ids for action 244, with Japanese and Chinese sharing one set. Option2
  // and Custom have no pad table, so the lookup must return null.
  const Row rows[] = {
      {"Default", "english", 1u, 10u, 0x0FEBD7A7u, 0u},
      {"Option1", "english", 0u, 8u, 0xE331DC40u, 0x7DDB77EBu},
      {"Option1", "japanese", 0u, 8u, 0x0508F5B5u, 0x8A03113Fu},
      {"Option1", "chinese", 0u, 8u, 0x0508F5B5u, 0x8A03113Fu},
      {"Option2", "english", 0u, 0u, 0u, 0u},
      {"Custom", "english", 0u, 0u, 0u, 0u},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(std::string(row.scheme) + " " + row.language);
    setScheme(row.scheme);
    application.setGameLanguageText(row.language);
    // Built after the scheme and the language are set: no other call on the layout comes before
    // the checks.
    InputLayout layout;
    EXPECT_EQ(layout.getLayoutIndex(), row.layout);
    EXPECT_EQ(layout.getGamepadButtonActionCount(), row.padRows);
    const InputLayout::GamepadButtonAction* action = layout.findGamepadButtonAction(244u);
    if (row.padRows == 0u)
    {
      EXPECT_EQ(action, nullptr);
      continue;
    }
    ASSERT_NE(action, nullptr);
    EXPECT_FALSE(action->first.valid());
    EXPECT_EQ(action->second, Name32(row.second244));
    EXPECT_EQ(action->third, Name32(row.third244));
  }
}

TEST_F(InputLayoutWorld, ImagesAndActionTexts)
{
  InputLayout layout;
  EXPECT_EQ(layout.getGamepadButtonImage(244u), Name32("btn_a_32"));
  EXPECT_EQ(layout.getGamepadButtonImage(255u), Name32("dpad_right_32"));
  EXPECT_EQ(layout.getGamepadButtonImage(261u), Name32(0x56B257E2u));
  EXPECT_EQ(layout.getGamepadButtonImage(270u), Name32(0x6DDB3C5Cu));
  EXPECT_FALSE(layout.getGamepadButtonImage(57u).valid());
  EXPECT_EQ(layout.getMouseButtonImage(243u), Name32(0xF1795CE6u));
  EXPECT_EQ(layout.getVirtualKey(8u), 99u);
  // Zero means the action has no virtual key.
  EXPECT_EQ(layout.getVirtualKey(13u), 0u);
  // The number in the text is the action plus one, padded to two digits: action 0 gives 01 and
  // action 8 gives 09.
  EXPECT_EQ(InputLayout::getActionStringText(0u), "ID_GUI_MENU_CONTROLS_ACTION_01");
  EXPECT_EQ(InputLayout::getActionStringText(8u), "ID_GUI_MENU_CONTROLS_ACTION_09");
  EXPECT_EQ(InputLayout::getActionStringId(23u), Name32("ID_GUI_MENU_CONTROLS_ACTION_24"));
}

TEST_F(InputLayoutWorld, LayoutFilesRoundTripAndSkipBadEntries)
{
  setScheme("Option1");
  // Only 3=S and 8=SPACE are usable. The indices 30, x and -1 and the key NOKEY are refused, one
  // log entry each, which makes the four counted below. SPACE comes last to show that loading goes
  // on after a bad line.
  writeFile(directory / "user" / "bindings0.ini", "3=S\n30=W\nx=A\n-1=D\n7=NOKEY\n8=SPACE\n");
  std::vector<String> logged;
  Log* log = LogManager::getDefaultLog();
  // The listener is in place only while the constructor loads the files. It captures a local
  // vector by reference, so the previous listener must be back before the test ends.
  Log::Listener previous = log->setListener([&logged](const LogEntry& p_Entry) { logged.push_back(p_Entry.text); });
  InputLayout layout;
  log->setListener(previous);
  EXPECT_EQ(layout.getKeyCode(3u), 31u);
  EXPECT_EQ(layout.getKeyCode(8u), 57u);
  EXPECT_EQ(layout.getKeyCode(7u), 0u);
  EXPECT_EQ(logged.size(), 4u);

  layout.setKeyCode(4u, 238u);
  ASSERT_TRUE(layout.saveKeyboardLayouts());
  const std::string saved = readFile(directory / "user" / "bindings0.ini");
  // A match of rfind at position 0 means "starts with". Actions without a key are written with an
  // empty value, and the lines are sorted as text, so 10 follows 1 instead of 9.
  EXPECT_EQ(saved.rfind("0=\n1=\n10=\n", 0), 0u) << saved;
  EXPECT_NE(saved.find("4=MOUSE1\n"), std::string::npos);
  // Both layouts are saved, although only layout 0 was edited.
  EXPECT_TRUE(std::filesystem::exists(directory / "user" / "bindings1.ini"));

  // A second instance has only the files to go by, so equal codes for every action, the empty ones
  // included, prove the round trip.
  InputLayout reloaded;
  for (uint32_t action = 0u; action < InputLayout::kActionCount; ++action)
    EXPECT_EQ(reloaded.getKeyCode(action), layout.getKeyCode(action)) << action;
}

TEST_F(InputLayoutWorld, MissingUserFileFallsBackToTheRootFile)
{
  // The user directory holds no bindings file here, so layout 1 and then layout 0 both take E,
  // code 18, from this one file.
  writeFile(directory / "bindings - Custom.ini", "5=E\n");
  setScheme("Default");
  InputLayout layout;
  EXPECT_EQ(layout.getKeyCode(5u), 18u);
  layout.setLayoutIndex(0u);
  EXPECT_EQ(layout.getKeyCode(5u), 18u);
  // Changing the index also writes the setting. Several schemes use layout 0, and Option1 is the
  // one stored for it.
  EXPECT_EQ(settings.getValue(Name32("control_scheme")), "Option1");
}

TEST_F(InputLayoutWorld, UnwritableLayoutLeavesTheOldFileWhole)
{
  writeFile(directory / "user" / "bindings0.ini", "8=SPACE\n");
  InputLayout layout;
  // A directory where the temporary file would go makes the write fail.
  std::filesystem::create_directories(directory / "user" / "bindings0.ini.tmp" / "blocked");
  // The new text goes to the temporary file first, so a failure there is reported while
  // bindings0.ini keeps its content.
  EXPECT_FALSE(layout.saveKeyboardLayouts());
  EXPECT_EQ(readFile(directory / "user" / "bindings0.ini"), "8=SPACE\n");
}

TEST_F(InputLayoutWorld, SetKeyCodeTakesTheKeyFromItsFormerAction)
{
  InputLayout layout;
  layout.setKeyCode(4u, 238u);
  // A key serves one action at a time: giving 238 to action 9 resets action 4 to 0, which means
  // unbound.
  layout.setKeyCode(9u, 238u);
  EXPECT_EQ(layout.getKeyCode(4u), 0u);
  EXPECT_EQ(layout.getKeyCode(9u), 238u);
  // The display name differs from the name in layout files, where code 238 is written as MOUSE1.
  EXPECT_EQ(layout.getKeyName(9u), "LMB");
}

TEST_F(InputLayoutWorld, PlaceholdersAreReplacedInOnePass)
{
  InputLayout layout;
  layout.setKeyCode(5u, 19u);   // "[E]" now shows the R key
  layout.setKeyCode(11u, 18u);  // "[R]" shows E
  layout.setKeyCode(8u, 57u);
  // The wheel placeholder shows two actions at once, 22 for up and 23 for down.
  layout.setKeyCode(22u, 500u);
  layout.setKeyCode(23u, 501u);
  struct Row
  {
    const char* text;
    const char* expected;
  };
  // The second row needs the single pass: replacing [E] and then [R] over the whole text would
  // turn the new [R] back into [E] and show E twice. An unbound action leaves empty brackets, and
  // in nested brackets only the inner pair is a placeholder.
  const Row rows[] = {
      {"no keys here", "no keys here"},
      {"Press [E] then [R]", "Press [R] then [E]"},
      {"[SPACE] to jump", "[Space] to jump"},
      {"[MWHEEL UP/DOWN] cycles", "[Wheel Up/Wheel Down] cycles"},
      {"[Q] unbound", "[] unbound"},
      {"[[E]]", "[[R]]"},
  };
  for (const Row& row : rows)
  {
    String text = row.text;
    layout.replaceKeyPlaceholders(text);
    EXPECT_EQ(text, row.expected) << row.text;
  }
}

TEST_F(InputLayoutWorld, MouseButtonsBindOnlyWithTheCursorFlag)
{
  InputLayout layout;
  layout.setKeyCode(4u, 238u);
  layout.setKeyCode(8u, 57u);
  layout.setKeyCode(7u, 16u);
  layout.applyKeyboardLayout();
  // No action was given key code 1, so this binding is there whatever the layout holds.
  const InputSystem::VirtualKeyBinding* menu = InputSystem::getVirtualKeyBinding(108u);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->keyCode, 1u);
  EXPECT_TRUE(menu->flag3);
  ASSERT_NE(InputSystem::getVirtualKeyBinding(99u), nullptr);
  EXPECT_EQ(InputSystem::getVirtualKeyBinding(99u)->keyCode, 57u);
  // Virtual key 86 belongs to action 4, whose key 238 is a mouse button, so without the cursor
  // flag it stays unbound.
  EXPECT_EQ(InputSystem::getVirtualKeyBinding(86u), nullptr);
  EXPECT_EQ(InputSystem::getVirtualKeyBinding(0u), nullptr);

  Cursor::setStateFlag(true);
  // The flag is read when the layout is applied, so a change takes effect only after applying it
  // again.
  layout.applyKeyboardLayout();
  ASSERT_NE(InputSystem::getVirtualKeyBinding(86u), nullptr);
  EXPECT_EQ(InputSystem::getVirtualKeyBinding(86u)->keyCode, 238u);
}
} // namespace
