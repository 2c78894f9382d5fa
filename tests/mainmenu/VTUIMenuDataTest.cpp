// The menu's shipped data: the two sheets hold every shape the menu looks up by name, the
// "Menu" binding set every action the menu turns into a key, and the interface table every text
// the menu shows by id. A name missing here is a page that never appears, a key that does
// nothing or a raw id on screen, none of which the code can notice.

#include "TesselCoreActionBindings.h"
#include "TesselFoundationJsonUtil.h"
#include "TesselFoundationName32.h"
#include "TesselUI3DSheetReader.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace VTUIMenuDataTest
{
using Tessel::Foundation::Name32;
using Tessel::UI3D::Shape;
using Tessel::UI3D::SheetReader;

std::unique_ptr<Shape> readSheet(const char* p_File)
{
  Tessel::Foundation::String error;
  std::unique_ptr<Shape> sheet(SheetReader::readFile(p_File, error));
  EXPECT_NE(sheet, nullptr) << error.c_str();
  return sheet;
}

// A data file writes a name as its text or as "0x" and the hash.
Name32 name(const char* p_Text)
{
  return Name32::fromText(p_Text);
}

std::string describe(const Shape* p_Shape)
{
  return p_Shape != nullptr ? p_Shape->getName().toString().c_str() : "(none)";
}
} // namespace VTUIMenuDataTest

using namespace VTUIMenuDataTest;

TEST(UIMenuData, TheMenuSheetHoldsEveryPageRootAndEveryShapeTheMenuNames)
{
  const std::unique_ptr<Shape> sheet = readSheet("ui/sheet_game_menu.sheet.json");
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->getName(), Name32("sheet_game_menu"));
  EXPECT_NE(sheet->getComponentByName(Name32("Sheet")), nullptr) << "the window-size hook sets the sheet's resolution";
  // Page roots by page number 1 to 17 (5 to 7 share one), then the shapes the menu keeps by id.
  const char* const names[] = {
    "0x44A700DF", "menu_page_press_start", "menu_page_main_start", "menu_page_main_ingame", "menu_page_select_savegame",
    "menu_page_options_pc", "menu_page_options_gameplay", "menu_page_options_video", "menu_page_options_video_advanced",
    "menu_page_options_audio", "menu_page_options_controls", "menu_page_options_controls_mouse",
    "menu_page_options_console", "menu_page_bindings_keyboard", "menu_page_bindings_controller",
    "menu_message_box", "menu_message_box_bg", "0x540D37C0", "0x81F8DE39", "0xFC8E2AE8", "menu_header_options",
    "menu_header_options_gameplay", "menu_header_options_video", "menu_header_options_audio",
    "menu_header_options_controls", "menu_page_select_savegame_title", "game_menu_container", "menu_header_options_help",
    "0xD90460E1", "game_menu_loading_hint", "0xC9833ECB", "0x63AD04D9", "0xCB8C1E3D", "0x71D3416F", "0xDCFC4482",
    "0xDD0245FC", "0x549FDE81", "0x54A5DFFB", "game_menu_notification_panel", "0x64258537", "0x0912D57A", "0x63341309",
    "game_menu_online_status", "game_menu_buttons", "game_menu_btn_back", "game_menu_btn_reset", "game_menu_btn_undo",
    "game_menu_btn_customize", "game_menu_btn_delete", "txt_build_info_display", "0x4C0E0D62", "0xFB8B0BDB",
    "0x5F8F568E", "0xC61DA5EE", "0x5CA1FAC2", "0xEE91A27B", "0x7139D479", "0x713FD5F3", "0x9897CE04", "0x94B8562E",
    "0x3B621CED",
    // The default-focus elements the sheet itself carries (the others are rows the menu makes).
    "0x88957145", "0xB53EDD56", "0xB53EDD5B", "0x14E1E176", "0x77CE785C"};
  std::set<uint32_t> seen;
  for (const char* text : names)
  {
    SCOPED_TRACE(text);
    EXPECT_TRUE(seen.insert(name(text).getHash()).second) << "listed twice";
    EXPECT_NE(sheet->findChildByName(name(text)), nullptr);
  }
}

TEST(UIMenuData, PagesHoldTheEntriesTheirHandlersLookUpByLogicalName)
{
  const std::unique_ptr<Shape> sheet = readSheet("ui/sheet_game_menu.sheet.json");
  ASSERT_NE(sheet, nullptr);
  struct Case
  {
    const char* page;
    std::vector<const char*> entries;  // in the first child of the page root
  };
  const Case cases[] = {
    {"menu_page_main_start", {"continue_game", "new_game", "load_game", "options", "0xBFC78ACA", "credits", "exit_game", "caret"}},
    {"menu_page_main_ingame", {"continue_game", "save_game", "load_game", "options", "quit_game", "exit_game", "caret"}},
    {"menu_page_options_pc", {"options_gameplay", "options_video", "options_audio", "options_controls", "caret"}},
    {"menu_page_select_savegame", {"slot1", "slot2", "slot3", "slot4", "caret"}},
  };
  for (const Case& test : cases)
  {
    SCOPED_TRACE(test.page);
    const Shape* root = sheet->findChildByName(name(test.page));
    ASSERT_NE(root, nullptr);
    const Shape* entries = root->getChildShapeByIndex(0u);
    ASSERT_NE(entries, nullptr);
    for (const char* entry : test.entries)
      EXPECT_NE(entries->getChildShapeByLogicalName(name(entry)), nullptr) << entry << " in " << describe(entries);
  }
  // The online button's first child is the entry the player activates; its text follows the
  // connection.
  const Shape* online = sheet->findChildByName(name("0xBFC78ACA"));
  ASSERT_NE(online, nullptr);
  ASSERT_NE(online->getChildShapeByIndex(0u), nullptr);
  EXPECT_EQ(online->getChildShapeByIndex(0u)->getLogicalName(), Name32("go_online"));
  EXPECT_NE(online->getChildShapeByIndex(0u)->getComponentByName(Name32("Text")), nullptr);
  // Every options and binding page has the container its rows go into as its first child.
  for (const char* page : {"menu_page_options_gameplay", "menu_page_options_video", "menu_page_options_video_advanced",
                           "menu_page_options_audio", "menu_page_options_controls", "menu_page_options_controls_mouse",
                           "menu_page_options_console", "menu_page_bindings_keyboard", "menu_page_bindings_controller"})
  {
    const Shape* root = sheet->findChildByName(name(page));
    ASSERT_NE(root, nullptr) << page;
    EXPECT_NE(root->getChildShapeByIndex(0u), nullptr) << page;
  }
  for (const char* page : {"menu_page_press_start", "menu_page_main_start", "menu_page_main_ingame"})
  {
    const Shape* logo = sheet->findChildByName(name(page))->getChildShapeByLogicalName(name("logo"));
    ASSERT_NE(logo, nullptr) << page;
    EXPECT_NE(logo->getChildShapeByLogicalName(name("0x18B64F75")), nullptr) << "the version line of " << page;
  }
  for (const char* page : {"menu_page_options_controls_mouse", "menu_page_bindings_controller"})
    EXPECT_NE(sheet->findChildByName(name(page))->getChildShapeByLogicalName(name("0x816000A2")), nullptr) << page;
}

TEST(UIMenuData, SlotRowsAndTheDialogCarryTheirNamedParts)
{
  const std::unique_ptr<Shape> sheet = readSheet("ui/sheet_game_menu.sheet.json");
  ASSERT_NE(sheet, nullptr);
  const char* const rows[] = {"0x14E1E176", "0x14E1E177", "0x14E1E178", "0x14E1E179"};
  const char* const parts[] = {"0xC95F7197", "0x53A39140", "0x8068E506", "0x45E7C1B8", "date",       "0x2A8B6906",
                               "module",     "0xCFF9AEA1", "0xFBFDF98D", "0x5985CE43", "0xFECBCBDB", "0x47C5CD65"};
  for (uint32_t row = 0u; row < 4u; ++row)
  {
    const Shape* shape = sheet->findChildByName(name(rows[row]));
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->getLogicalName(), Name32(("slot" + std::to_string(row + 1u)).c_str()));
    for (const char* part : parts)
      EXPECT_NE(shape->getChildShapeByLogicalName(name(part)), nullptr) << part << " in " << rows[row];
  }
  // The pictures a slot row shows come from the thumbnail's image set: the default one, the
  // corrupted save's and the one of a finished game (its level key "intro_plane").
  rapidjson::Document set;
  ASSERT_TRUE(Tessel::Foundation::JsonUtil::loadFromFile("media-next/ui/imagesets/vt_ui_next.json", set));
  const auto* thumbnail =
    sheet->findChildByName(name(rows[0]))->getChildShapeByLogicalName(name("0x53A39140"))->getComponentByName<Tessel::UI3D::ImageComponent>();
  ASSERT_NE(thumbnail, nullptr);
  EXPECT_EQ(thumbnail->getImageSetName(), Name32("vt_ui_next"));
  for (const char* picture : {"0x8C5696E6", "0x39305462", "intro_plane", "city_center_world2", "city_center_prophet"})
    EXPECT_TRUE(set["images"].HasMember(picture)) << picture;

  const Shape* dialog = sheet->findChildByName(name("menu_message_box"));
  ASSERT_NE(dialog, nullptr);
  // The buttons by logical name; the four the prompts move the cursor to also by object name.
  for (const char* part : {"ok", "cancel", "yes", "no", "accept", "view", "decline", "title", "text"})
    EXPECT_NE(dialog->getChildShapeByLogicalName(name(part)), nullptr) << part;
  const std::pair<const char*, const char*> buttons[] = {
    {"no", "0x6B118356"}, {"ok", "0x6B128391"}, {"accept", "0x610FFCDD"}, {"cancel", "0x0453D7CF"}};
  for (const auto& [logical, object] : buttons)
  {
    const Shape* button = dialog->getChildShapeByLogicalName(name(logical));
    ASSERT_NE(button, nullptr) << logical;
    EXPECT_EQ(button->getName(), name(object)) << logical;
  }
  const Shape* panel = sheet->findChildByName(name("game_menu_notification_panel"));
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->getChildShapeCount(), 5u) << "one row per shown notification";
  for (uint32_t row = 0u; row < 5u; ++row)
    EXPECT_NE(panel->getChildShapeByIndex(row)->getComponentByName(Name32("Text")), nullptr);
}

TEST(UIMenuData, TheBackgroundSheetHasTheChildrenPageBuildingSwitches)
{
  const std::unique_ptr<Shape> sheet = readSheet("ui/sheet_game_menu_bg.sheet.json");
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->getName(), Name32("sheet_game_menu_bg"));
  ASSERT_GE(sheet->getChildShapeCount(), 3u);
  // Child 2 shows on every page and its image colour is animated; child 1 is hidden.
  EXPECT_NE(sheet->getChildShapeByIndex(2u)->getComponentByName(Name32("Image")), nullptr);
  EXPECT_NE(sheet->findChildByName(Name32("game_menu_bg")), nullptr);
  EXPECT_NE(sheet->findChildByName(Name32("game_menu_bg_grid")), nullptr);
  EXPECT_LT(sheet->getDepthOffset(), 0.0f) << "the background draws behind the menu sheet";
}

TEST(UIMenuData, TheMenuBindingSetBindsEveryActionTheMenuHears)
{
  rapidjson::Document document;
  ASSERT_TRUE(Tessel::Foundation::JsonUtil::loadFromFile("input_binding_sets/Menu.input_bindings.json", document));
  Tessel::Core::ActionBindingSet set;
  Tessel::Foundation::String error;
  ASSERT_TRUE(Tessel::Core::ActionBindingSet::parse(document, set, error)) << error.c_str();
  using Tessel::Core::ActionTrigger;
  const std::pair<const char*, ActionTrigger> actions[] = {
    {"back", ActionTrigger::kPress},         {"select", ActionTrigger::kPress},
    {"move_up", ActionTrigger::kPress},      {"move_down", ActionTrigger::kPress},
    {"move_left", ActionTrigger::kPress},    {"move_right", ActionTrigger::kPress},
    {"0x067448E1", ActionTrigger::kPress},   {"0x6C0CAD25", ActionTrigger::kPress},
    {"page_left", ActionTrigger::kPress},    {"page_right", ActionTrigger::kPress},
    {"savegame_delete", ActionTrigger::kPress}, {"0xCEB5CD67", ActionTrigger::kPress},
    {"sub_page_left", ActionTrigger::kPress}, {"sub_page_right", ActionTrigger::kPress},
    {"0x574D9D22", ActionTrigger::kPress},   {"0x574D9D23", ActionTrigger::kPress},
    {"0x574D9D24", ActionTrigger::kPress},   {"select_hold", ActionTrigger::kHold},
    {"select_release", ActionTrigger::kRelease}};
  for (const auto& [action, trigger] : actions)
  {
    SCOPED_TRACE(action);
    const Tessel::Core::ActionBinding* binding = set.find(name(action));
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(binding->trigger, trigger);
    EXPECT_FALSE(binding->inputs.empty());
  }
  // The names the menu writes in code are the hashes of the texts the set uses.
  EXPECT_EQ(Name32("savegame_delete").getHash(), 0x92BFB17Bu);
  EXPECT_EQ(Name32("sub_page_left").getHash(), 0x0BE93078u);
  EXPECT_EQ(Name32("sub_page_right").getHash(), 0x70F2778Bu);
  // A release of select ends what its press began: both hear the same inputs.
  EXPECT_EQ(set.find(Name32("select"))->inputs, set.find(Name32("select_release"))->inputs);
  EXPECT_NE(set.find(name("0x79EFDF78")), nullptr) << "the right stick turns the menu";
}

TEST(UIMenuData, TheInterfaceTableHoldsTheMenuTexts)
{
  rapidjson::Document document;
  ASSERT_TRUE(Tessel::Foundation::JsonUtil::loadFromFile("strings/english/Interface.strings.json", document));
  ASSERT_TRUE(document.IsObject());
  std::set<uint32_t> ids;
  for (auto member = document.MemberBegin(); member != document.MemberEnd(); ++member)
    ids.insert(name(member->name.GetString()).getHash());
  const char* const texts[] = {
    // Hint line by bit, status line, main page entries, dialogs, slots.
    "0x0988ED71", "0x89C2D961", "0x84FC39F8", "ID_GUI_MENU_LEGEND_SELECT", "0x82EF399D",
    "ID_GUI_MENU_LEGEND_RESET_TO_DEFAULTS", "ID_GUI_MENU_LEGEND_UNDO_CHANGES", "ID_GUI_MENU_LEGEND_CUSTOMIZE",
    "ID_GUI_MENU_LEGEND_DELETE", "ID_GUI_MENU_LEGEND_CANCEL", "ID_GUI_MENU_LEGEND_UNBIND", "ID_GUI_MENU_LEGEND_BACK",
    "0x0F27F3B2", "ID_GUI_MENU_SERVER_OFFLINE", "ID_GUI_MENU_SERVER_CONNECTING", "ID_GUI_MENU_SERVER_ONLINE",
    "ID_GUI_MENU_GO_OFFLINE", "ID_GUI_MENU_GO_ONLINE", "0xCCC444B2", "0xB65F5388", "0x7A521A5E", "0xED100A0D",
    "0x77FBB594", "0x509502A4", "0x42BD958C", "0x73807297", "0xE027803C", "0x3A3807DE", "0x1DBD9DC6", "0xCD8A71AA",
    "0x40DFE192", "0x14A39663", "0xBE91FB44", "0x578372A1", "0xC2F5DB82", "0x55455B22", "0xE91EA28B", "0xA9285CAE",
    "0xC5F0A08B", "0xCB776912", "0x2FB638FA", "0xD8ED5801", "0xE63ED7F3", "0xC5413C7A", "0xDDA9CED5", "0x5E9C2E18",
    "0x88BF2932", "0xA89DFA27", "0x67EFECAE", "0x20F4310F", "0x3032905B", "0xBAB716D0", "0x8F73C5A1", "0x87230F28",
    "0x38F94B39", "0x4AD878C0", "0x2A48CD1A", "0x914FECBD", "ID_GUI_MENU_SAVEGAME_FROM_FUTURE_VERSION",
    "ID_GUI_SETTINGS_SAVED", "ID_GUI_LOAD_GAME", "ID_GUI_SAVE_GAME", "0xB999C2C4", "0x9ACEABAB",
    "ID_GUI_NEW_SAVE_SLOT", "ID_GUI_MENU_NEW", "0x79ED470D", "ID_DATE", "ID_VK_UNBOUND", "0xDD6646F4",
    // Option rows of the gameplay page (a row is made only for a translated label) and values.
    "ID_GUI_MENU_OPTIONS_VERTICAL_LOOK_INVERTED", "ID_GUI_MENU_OPTIONS_CONTROLLER_SENSITIVITY",
    "ID_GUI_MENU_OPTIONS_FINISHING_SEQUENCE_FREQUENCY", "ID_GUI_MENU_OPTIONS_MASTER_VOLUME",
    "ID_GUI_MENU_OPTIONS_GENERAL_DETAIL_LEVEL", "ID_GUI_MENU_OPTIONS_IMG_SET_SELECTOR_HINT", "ID_GUI_ON",
    "ID_GUI_MENU_OPTIONS_OFF", "ID_GUI_MENU_OPTIONS_VERYHIGH", "ID_GUI_MENU_OPTIONS_EVADE_SPRINT_JUMP", "0xEB4355A6",
    "0xFB884F8F", "0x95C10F32", "0xE9ACBB86", "0xFD0E1778", "0x5DE7C4C0", "ID_GUI_MENU_OPTIONS_IN_COMBAT_ZONES",
    "ID_GUI_MENU_OPTIONS_NEVER", "ID_GUI_MENU_OPTIONS_XBOXONE", "ID_GUI_MENU_OPTIONS_PS4", "ID_GUI_MENU_OPTIONS_STEAM",
    // Binding labels and help.
    "ID_GUI_INPUT_MAPPING_MOVE", "ID_GUI_INPUT_MAPPING_MENU", "ID_GUI_INPUT_MAPPING_HOT_DRONE_4", "0x991D1703",
    "0xD8C74420", "0xC93474A9", "0x910AE805", "ID_GUI_INPUT_MAPPING_CYCLE_WEST_HELP"};
  for (const char* text : texts)
    EXPECT_TRUE(ids.count(name(text).getHash()) != 0u) << text;
  // With this text present the new-game page refuses every used slot with a notice instead of
  // asking to overwrite it.
  EXPECT_EQ(ids.count(0x523F6527u), 0u);
  // "No" deletes the binding file: the question must ask to keep the bindings.
  EXPECT_STREQ(document["0xE91EA28B"].GetString(), "Keep your key bindings?");
}

// The pad puts the cursor on the centre of a main page's focused entry, and the select button
// takes the entry the cursor is over: no other shape of the page (the logo, its version line)
// may lie over an entry's centre, at any window size the sheet scales to.
TEST(UIMenuData, EveryMainPageEntryIsTheShapeAtItsOwnCentreAtEveryWindowSize)
{
  const std::unique_ptr<Shape> sheet = readSheet("ui/sheet_game_menu.sheet.json");
  ASSERT_NE(sheet, nullptr);
  const glm::vec2 sizes[] = {{640.0f, 360.0f}, {1280.0f, 720.0f}, {1920.0f, 1080.0f}};
  for (const char* page : {"menu_page_main_start", "menu_page_main_ingame"})
  {
    Shape* root = sheet->findChildByName(name(page));
    ASSERT_NE(root, nullptr) << page;
    // The page as the menu shows it: the sheet and the page on, the other pages off.
    for (Shape* shape = root; shape != nullptr; shape = shape->getParentShape())
      shape->setVisible(true);
    const Shape* entries = root->getChildShapeByIndex(0u);
    ASSERT_NE(entries, nullptr) << page;
    for (const glm::vec2& size : sizes)
    {
      for (uint32_t index = 0u; index < entries->getChildCount(); ++index)
      {
        const Shape* entry = entries->getChildByIndex(index);
        if (!entry->isVisible() || entry->isInternal())
          continue;
        SCOPED_TRACE(std::string(page) + " " + describe(entry) + " at " + std::to_string(int(size.x)) + " x " +
                     std::to_string(int(size.y)));
        const Shape* found = sheet->findShapeAt(entry->getScreenRect(size).center(), size);
        const Shape* owner = found;
        while (owner != nullptr && owner != entry)
          owner = owner->getParentShape();
        EXPECT_EQ(owner, entry) << "the shape at the entry's centre is " << describe(found);
      }
    }
    root->setVisible(false);
  }
}
