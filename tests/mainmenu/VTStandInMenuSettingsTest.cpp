// The settings the menu's rows and online-terms commands name, in a running game over the
// shipped data: registered with their types and defaults, shown as rows, written by the
// commands, kept in the player's file across a restart; and the key names of the binding
// pages.

#include "TesselCoreCallTranscript.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreSettingsManager.h"
#include "TesselCoreStringTable.h"
#include "TesselNetworkingMasterserverConnection.h"
#include "VTMainMenuWorld.h"
#include "VTMenuScriptChecks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
using Tessel::Core::Setting;
using Tessel::Core::SettingsManager;
using Tessel::Foundation::Name32;
using Tessel::Networking::MasterserverConnection;
using Vantrel::MenuCommand;
using Vantrel::UIMenu;

const Name32 kStandInOnlineFeatures(0x26464576u);

MenuCommand menuCommandOfKind(int32_t p_Kind)
{
  MenuCommand record;
  record.kind = p_Kind;
  return record;
}

TEST(StandInMenuSettings, TheMenusSettingsAreRegisteredAndShownAsRows)
{
  VantrelTest::MainMenuWorld world;
  SettingsManager* settings = SettingsManager::getInstancePtr();
  ASSERT_NE(settings, nullptr);
  struct Expected
  {
    const char* key;
    const char* type;
    const char* value;
    uint32_t rowKind;
  } const kExpected[] = {
      {"EULAAccepted", "Bool", "false", 0u},
      {"display_ingame_text_combat", "Bool", "true", 1u},
      {"medbay_music_mode", "Enum", "Moderate", 3u},
      {"anchorman_speech_enabled", "Bool", "true", 1u},
  };
  UIMenu& menu = world.menu();
  for (const Expected& expected : kExpected)
  {
    SCOPED_TRACE(expected.key);
    const Setting* setting = settings->getSettingByAlias(Name32(expected.key));
    ASSERT_NE(setting, nullptr);
    EXPECT_EQ(setting->property->getTypeName(), Name32(expected.type));
    EXPECT_EQ(setting->get(), expected.value);
    EXPECT_EQ(setting->defaultText, expected.value);
    EXPECT_TRUE(setting->flag1);
    if (expected.rowKind == 0u)
      continue;
    const UIMenu::SettingEntry* row = menu.findSettingEntry(expected.key);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->kind, expected.rowKind);
    EXPECT_NE(row->rowShape, nullptr);
  }
  const UIMenu::SettingEntry* music = menu.findSettingEntry("medbay_music_mode");
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->values, (std::vector<Tessel::Foundation::String>{"Off", "Moderate", "Aggressive"}));
  ASSERT_EQ(music->valueLabels.size(), 3u);
  EXPECT_EQ(music->valueLabels[1], Name32("ID_GUI_MENU_OPTIONS_MODERATE"));
  EXPECT_EQ(music->valueLabels[2], Name32(0xeb4355a6u));

  const Setting* refresh = settings->getSettingByAlias(Name32("refresh_rate"));
  ASSERT_NE(refresh, nullptr);
  EXPECT_EQ(refresh->get(), "0");
  EXPECT_TRUE(refresh->flag1);

  // The online-features switch is found by the hash of its property, as the menu asks for it.
  const Setting* online = settings->getSettingByAlias(kStandInOnlineFeatures);
  ASSERT_NE(online, nullptr);
  EXPECT_EQ(online->key, "online_features_enabled");
  EXPECT_EQ(settings->getSettingByAlias(Name32("online_features_enabled")), online);
  EXPECT_EQ(online->get(), "true");
  EXPECT_TRUE(online->flag1);
}

TEST(StandInMenuSettings, DecliningTurnsTheOnlineFeaturesOffAndTheNextStartStaysOffline)
{
  VantrelTest::MainMenuWorld world;
  UIMenu& menu = world.menu();
  VantrelTest::putMenuOnPages(menu, {UIMenu::PagePressStart, UIMenu::PageMainStart});
  menu.queueMenuCommand(menuCommandOfKind(MenuCommand::DeclineOnlineTerms));
  menu.runCommandQueue(1.0f / 60.0f);
  EXPECT_FALSE(MasterserverConnection::getOnlineFeaturesEnabled());
  EXPECT_FALSE(world.module().isOnlineTermsAccepted());
  // Accepting turns both on and connects.
  Tessel::Core::CallTranscript::setEnabled(true);
  menu.queueMenuCommand(menuCommandOfKind(MenuCommand::AcceptOnlineTerms));
  menu.runCommandQueue(1.0f / 60.0f);
  const Tessel::Foundation::StringVector calls = Tessel::Core::CallTranscript::take();
  Tessel::Core::CallTranscript::setEnabled(false);
  EXPECT_TRUE(MasterserverConnection::getOnlineFeaturesEnabled());
  EXPECT_TRUE(world.module().isOnlineTermsAccepted());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "MasterserverConnection::connect true"), calls.end());
  MasterserverConnection::disconnect();
}

// The player accepts once; the choice is written to the player's file when the game ends, and
// the next start with the same user directory reads it: "go_online" then connects without the
// licence dialog.
TEST(StandInMenuSettings, AcceptedTermsAreNotAskedForAgainAfterARestart)
{
  char pattern[] = "/tmp/tessel-terms-XXXXXX";
  const std::filesystem::path user = ::mkdtemp(pattern);
  const Tessel::Foundation::String previous = Tessel::Core::Application::getUserDirectory();
  Tessel::Core::Application::setUserDirectory((user.string() + "/").c_str());
  {
    VantrelTest::TestWorld world;
    EXPECT_FALSE(world.module->isOnlineTermsAccepted());
    UIMenu* menu = UIMenu::getInstance();
    ASSERT_NE(menu, nullptr);
    VantrelTest::putMenuOnPages(*menu, {UIMenu::PagePressStart, UIMenu::PageMainStart});
    menu->queueMenuCommand(menuCommandOfKind(MenuCommand::AcceptOnlineTerms));
    menu->runCommandQueue(1.0f / 60.0f);
    EXPECT_TRUE(world.module->isOnlineTermsAccepted());
    MasterserverConnection::disconnect();
  }
  std::ifstream file(user / "usersettings.ini");
  std::stringstream written;
  written << file.rdbuf();
  EXPECT_NE(written.str().find("EULAAccepted = true\n"), std::string::npos) << written.str();
  // The online features stay at their default (on), which the player's file does not repeat.
  EXPECT_EQ(written.str().find("online_features_enabled"), std::string::npos) << written.str();
  {
    VantrelTest::TestWorld world;
    EXPECT_TRUE(world.module->isOnlineTermsAccepted());
    UIMenu* menu = UIMenu::getInstance();
    ASSERT_NE(menu, nullptr);
    VantrelTest::putMenuOnPages(*menu, {UIMenu::PagePressStart, UIMenu::PageMainStart});
    Tessel::Core::CallTranscript::setEnabled(true);
    menu->activateMenuItem(Name32("go_online"), false);
    const Tessel::Foundation::StringVector calls = Tessel::Core::CallTranscript::take();
    Tessel::Core::CallTranscript::setEnabled(false);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "MasterserverConnection::connect true"), calls.end());
    EXPECT_EQ(VantrelTest::findCommand(menu->commandQueue, MenuCommand::ShowAcceptDeclineDialog), nullptr);
    MasterserverConnection::disconnect();
  }
  Tessel::Core::Application::setUserDirectory(previous);
  std::error_code error;
  std::filesystem::remove_all(user, error);
}

// Every key and button the binding pages can show has its text in the shipped interface
// table, so a page shows a key's name and never its text id.
TEST(StandInMenuSettings, EveryInputNameHasItsText)
{
  VantrelTest::MainMenuWorld world;
  const Tessel::Core::StringMultiTable* tables = Tessel::Core::StringMultiTable::getInstancePtr();
  ASSERT_NE(tables, nullptr);
  const Tessel::Core::StringTable* table = tables->getStringTable(Tessel::Core::StringMultiTable::kInterfaceTable);
  ASSERT_NE(table, nullptr);
  using Tessel::Core::Next::InputSystem;
  uint32_t names = 0u;
  for (uint32_t code = 0u; code < 500u; ++code)
  {
    const Tessel::Foundation::String name = InputSystem::getScancodeName(code);
    if (name.empty())
      continue;
    ++names;
    std::string id = "ID_VK_" + std::string(name.c_str());
    std::replace(id.begin(), id.end(), ' ', '_');
    bool found = false;
    table->getString(Name32(id.c_str()), found);
    EXPECT_TRUE(found) << id;
  }
  EXPECT_GT(names, 90u);
  const auto large = InputSystem::BindingImagerySize::kLarge;
  EXPECT_EQ(InputSystem::getKeyboardLocalizedNameFromName("LShift", large, 1.0f), "Left Shift");
  EXPECT_EQ(InputSystem::getKeyboardLocalizedNameFromName("Mouse Left", large, 1.0f), "Left mouse button");
  EXPECT_EQ(InputSystem::getControllerLocalizedNameFromName("Controller DPad Up", large, 1.0f), "D-pad up");
}
} // namespace
