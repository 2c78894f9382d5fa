// The save-slot pages drawn from real saves in the test's save directory: row texts, the
// scroll window and focus, the continue entry, the refusal of newer saves and the start of
// loading.

#include "TesselCoreLevel.h"
#include "TesselUI3DShapeManager.h"
#include "VTMainMenuWorld.h"
#include "VTSaveGameDesc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace VTUIMenuSaveSlotsTest
{
using Tessel::Core::ApplicationModule;
using Tessel::Core::LevelManager;
using Tessel::Core::ObjectID;
using Tessel::Foundation::Name32;
using Tessel::Foundation::String;
using Tessel::UI3D::ImageComponent;
using Tessel::UI3D::Shape;
using Tessel::UI3D::ShapeManager;
using Tessel::UI3D::TextComponent;
using Vantrel::MenuCommand;
using Vantrel::SaveGameHeader;
using Vantrel::UIMenu;

// Logical names of a row's children, in the order the fixture creates them. The tests address
// children by index: 0 caption, 1 picture, 2 level line, 3 play time, 4 date, 5 character level, 6
// module label, 7 a decoration. Changing the order here moves every index passed to rowText and
// rowChild.
const Name32 kRowChildren[11] = {Name32(0xC95F7197u), Name32(0x53A39140u), Name32(0x8068E506u), Name32(0x45E7C1B8u),
                                 Name32("date"),       Name32(0x2A8B6906u), Name32("module"),      Name32(0xCFF9AEA1u),
                                 Name32(0xFBFDF98Du),  Name32(0x5985CE43u), Name32(0xFECBCBDBu)};

// Builds one shape under the parent, with a component only when a name is given. The shape name
// and the logical name are separate: rows repeat the same logical child names, while shape names
// stay distinct, for example slot1_4 and slot2_4 for the two date texts.
Shape* addChild(Shape* p_Parent, Name32 p_Name, Name32 p_LogicalName, const char* p_Component = nullptr)
{
  Shape* shape = new Shape(p_Name);
  shape->setLogicalName(p_LogicalName);
  if (p_Component != nullptr)
    shape->addComponent(Name32(p_Component));
  p_Parent->addChildShape(shape);
  return shape;
}

// The slot pages' shared shape with its four rows, the title, the arrows and the front-end
// main page with its continue entry, named as the menu's sheet names them.
struct SlotPageFixture : ::testing::Test
{
  // Declared first because members are initialised in declaration order: the world must be
  // complete before the next member dereferences the shape manager instance, and it is destroyed
  // after all members below it.
  VantrelTest::MainMenuWorld world;
  // The game's own: test roots come first in its look-ups by name.
  ShapeManager& shapes = *ShapeManager::getInstancePtr();
  Shape* rows[4] = {};
  Shape* resume = nullptr;
  Shape* resumeLabel = nullptr;

  SlotPageFixture()
  {
    UIMenu& menu = world.menu();
    // writeSave puts files into this directory, so it has to exist before the first test body
    // runs. An already existing directory is no error.
    std::filesystem::create_directories(Tessel::Core::Application::getSaveDirectory().c_str());
    Shape* root = shapes.createShape(Name32("menu_page_select_savegame"));
    Shape* list = addChild(root, Name32("slot_list"), Name32("slot_list"));
    for (uint32_t r = 0u; r < 4u; ++r)
    {
      const String logical = "slot" + Tessel::Foundation::StringUtil::toString(r + 1u);
      // Row names are consecutive hashes starting at 0x14E1E176, so row r can be recognised by
      // adding r. The focus check in the scroll test relies on this.
      rows[r] = addChild(list, Name32(0x14E1E176u + r), Name32(logical.c_str()));
      for (uint32_t c = 0u; c < 11u; ++c)
      {
        const Name32 name((logical + "_" + Tessel::Foundation::StringUtil::toString(c)).c_str());
        // Child 1 gets an Image component and the other ten get Text, so each index supports only
        // the matching kind of component look-up.
        addChild(rows[r], name, kRowChildren[c], c == 1u ? "Image" : "Text");
      }
    }
    addChild(shapes.createShape(Name32("menu_page_select_savegame_title")), Name32("title_text"), Name32("t"));
    shapes.getShapeByName(Name32("menu_page_select_savegame_title"))->addComponent(Name32("Text"));
    shapes.createShape(Name32(0x0912d57au));
    shapes.createShape(Name32(0x63341309u));
    // Every page number from load to new game shares one root shape, so the same four rows are
    // refilled whichever of these pages a test builds.
    for (int32_t page = UIMenu::PageLoadGame; page <= UIMenu::PageNewGame; ++page)
      menu.pageRootIds[page] = ObjectID("menu_page_select_savegame");
    menu.pageRootIds[UIMenu::PageMainStart] = ObjectID("menu_page_main_start");
    menu.savegameTitleId = ObjectID("menu_page_select_savegame_title");
    menu.slotScrollUpId = ObjectID(Name32(0x0912d57au));
    menu.slotScrollDownId = ObjectID(Name32(0x63341309u));
    Shape* main = shapes.createShape(Name32("menu_page_main_start"));
    Shape* entries = addChild(main, Name32("main_entries"), Name32("main_entries"));
    // The entry is looked up by its logical name but focused by its shape name, which is why the
    // continue test compares focus ids with test_continue_game.
    resume = addChild(entries, Name32("test_continue_game"), Name32("continue_game"));
    resumeLabel = addChild(resume, Name32("test_continue_label"), Name32("label"), "Text");

    // A save stores only the hash of its level name. These three levels make such hashes
    // resolvable; no_such_level is deliberately not among them, which gives the unknown-level
    // case.
    for (const char* level : {"city_center", "core_arena", "detention_center"})
      LevelManager::getInstance()->createLevel(Name32(level))->setLevelName(Name32(level));
    TextComponent::setLocalizedString(Name32(0x9ACEABABu), "Slot 1");
    // The pattern decides the date text: day 5, month 4 and year 26 come out as 05/04/26, each
    // part padded to two digits.
    TextComponent::setLocalizedString(Name32("ID_DATE"), "%DD%/%MM%/%YY%");
    TextComponent::setLocalizedString(Name32("ID_GUI_MENU_NEW"), "New");
    TextComponent::setLocalizedString(Name32(0x79ED470Du), "NG");
    TextComponent::setLocalizedString(Name32("ID_GUI_NEW_SAVE_SLOT"), "Empty slot");
    TextComponent::setLocalizedString(Name32("ID_GUI_MENU_CORRUPTED_DATA"), "Corrupted");
    TextComponent::setLocalizedString(Name32("ID_GUI_MENU_LEVEL_CITY_CENTER"), "City centre");
    TextComponent::setLocalizedString(Name32("ID_GUI_MENU_LEVEL_CORE"), "Core");
    TextComponent::setLocalizedString(Name32("ID_GUI_LOAD_GAME"), "Load game");
  }
  ~SlotPageFixture() override
  {
    // Levels, strings and the image look-up are shared state outside the fixture object, so they
    // are reset here to keep one test from leaking into the next. The destructor body runs before
    // the members are destroyed, so the world still exists at this point.
    LevelManager::getInstance()->destroyLevels();
    TextComponent::clearLocalizedStrings();
    ImageComponent::ms_ImageLookup = nullptr;
  }

  UIMenu& menu() { return world.menu(); }
  // Writes a real file for a 0-based slot, replacing the whole header of a fresh description. A
  // failed write is reported with the slot number, but the assertion only leaves this helper and
  // the calling test carries on.
  static void writeSave(uint32_t p_Slot, const SaveGameHeader& p_Header)
  {
    Vantrel::VantrelSaveGameDesc desc;
    desc.getHeader().bytes = p_Header;
    ASSERT_TRUE(desc.writeToFile(ApplicationModule::getSaveSlotPath(p_Slot))) << p_Slot;
  }
  // Month and year are fixed, so the day and then the hour decide which save is newer. Tests use
  // this to steer which slot a page opens on. Fields not set here keep the header's defaults.
  static SaveGameHeader savedAt(uint32_t p_Day, uint32_t p_Hour, const char* p_Level = "city_center")
  {
    SaveGameHeader header;
    header.day = p_Day;
    header.month = 4u;
    header.year = 26u;
    header.hour = p_Hour;
    header.mainLevelName = Name32(p_Level).getHash();
    return header;
  }
  // Returns what the row currently displays. There is no null check, so the index must name a text
  // child; index 1 is the picture and must go through rowChild instead.
  String rowText(uint32_t p_Row, uint32_t p_Child) const
  {
    return rows[p_Row]->getChildShapeByLogicalName(kRowChildren[p_Child])->getComponentByName<TextComponent>()->getText();
  }
  Shape* rowChild(uint32_t p_Row, uint32_t p_Child) const { return rows[p_Row]->getChildShapeByLogicalName(kRowChildren[p_Child]); }
};

using SaveSlotRows = SlotPageFixture;

TEST_F(SaveSlotRows, RowsShowDatePlayTimeLevelAndPlaythroughMarks)
{
  // The days fall from 5 to 1 over the saves, which makes slot 0 the newest. The load page
  // therefore opens with the window at the top, and rows 0 to 3 show slots 0 to 3.
  SaveGameHeader plain = savedAt(5u, 9u);
  plain.minutes = 7u;
  // 18420 seconds are 5 hours and 7 minutes, shown as 05:07. The minutes field above belongs to
  // the time of saving and is not part of this sum.
  plain.playTime = 18420u;
  plain.characterLevel = 12u;
  plain.classTitle = Name32("ID_GUI_PERK_TITLE_3").getHash();
  SaveGameHeader finished = savedAt(4u, 9u, "core_arena");
  finished.newGameFlag = 1u;
  finished.playthrough = 2u;
  finished.characterLevel = 30u;
  // Exactly 100 hours, to show that the hours grow to three digits instead of wrapping or being
  // cut.
  finished.playTime = 360000u;
  SaveGameHeader corrupted = savedAt(3u, 9u);
  // This value in the seconds marks the save as corrupted. Its row then shows only the caption and
  // the corrupted text, although the other header fields are in range.
  corrupted.seconds = 0xFFFFFFFFu;
  SaveGameHeader third = savedAt(2u, 9u, "core_arena");
  third.newGameFlag = 1u;
  third.playthrough = 3u;
  // One second short of an hour: the row shows 00:59, so seconds are dropped and not rounded up.
  third.playTime = 3599u;
  third.characterLevel = 41u;
  SaveGameHeader unknownLevel = savedAt(1u, 9u, "no_such_level");
  writeSave(0u, plain);
  writeSave(1u, finished);
  writeSave(2u, corrupted);
  // Slot 3 is skipped on purpose, leaving an unused slot inside the first window for the fourth
  // row.
  writeSave(4u, third);
  writeSave(5u, unknownLevel);

  // The count covers every slot with a save file, including the corrupted one and the one with an
  // unknown level, even though neither shows as a normal row.
  EXPECT_EQ(menu().refreshSlotCache(), 5u);
  menu().fillSlotList(UIMenu::PageLoadGame, true);
  // Caption, level line, play time, date, character level per row (slots 1 to 4).
  const struct
  {
    const char* caption;
    const char* level;
    const char* playTime;
    const char* date;
    const char* characterLevel;
  } expected[] = {
      {"Slot  01", "City centre", "05:07", "05/04/26", "12"},
      {"Slot  02", "New +++", "100:00", "04/04/26", "30 (NG++)"},
      {"Slot  03", "Corrupted", "", "", ""},
      {"Slot  04", "Empty slot", "", "", ""},
  };
  for (uint32_t r = 0u; r < 4u; ++r)
  {
    EXPECT_EQ(rowText(r, 0u), expected[r].caption) << r;
    EXPECT_EQ(rowText(r, 2u), expected[r].level) << r;
    EXPECT_EQ(rowText(r, 3u), expected[r].playTime) << r;
    EXPECT_EQ(rowText(r, 4u), expected[r].date) << r;
    EXPECT_EQ(rowText(r, 5u), expected[r].characterLevel) << r;
    // Decorations only for a used slot whose level exists.
    EXPECT_EQ(rowChild(r, 7u)->getVisible(), r < 2u) << r;
  }
  // The module label carries the perk title but stays hidden.
  EXPECT_EQ(rowText(0u, 6u), "ID_GUI_PERK_TITLE_3");
  EXPECT_FALSE(rowChild(0u, 6u)->getVisible());
  // A corrupted slot still shows a picture of its own, while the image of an empty slot is
  // switched off.
  EXPECT_EQ(rowChild(2u, 1u)->getComponentByName<ImageComponent>()->getImageName(), Name32(0x39305462u));
  EXPECT_FALSE(rowChild(3u, 1u)->getComponentByName<ImageComponent>()->isImageEnabled());
  EXPECT_EQ(shapes.getShapeByName(Name32("menu_page_select_savegame_title"))->getComponentByName<TextComponent>()->getText(),
            "Load game");

  // Scrolled down: the third playthrough counts in digits, a save of an unknown level is empty.
  menu().slotScrollOffset = 4u;
  // Passing false redraws the rows at the offset just set; passing true would choose the offset
  // again. With offset 4, row 0 shows slot index 4, captioned as slot 5.
  menu().fillSlotList(UIMenu::PageLoadGame, false);
  EXPECT_EQ(rowText(0u, 0u), "Slot  05");
  // Playthrough 2 gave three plus signs on the level line and two beside the character level.
  // Playthrough 3 gives 4+ and NG3+, so the level line is always one ahead of the other mark.
  EXPECT_EQ(rowText(0u, 2u), "New 4+");
  EXPECT_EQ(rowText(0u, 3u), "00:59");
  EXPECT_EQ(rowText(0u, 5u), "41 (NG3+)");
  EXPECT_EQ(rowText(1u, 2u), "Empty slot");
  menu().slotScrollOffset = 6u;
  menu().fillSlotList(UIMenu::PageLoadGame, false);
  // Offset 6 is the last full window over ten slots: row 3 then shows index 9, the tenth slot.
  EXPECT_EQ(rowText(3u, 0u), "Slot 10");

  // A slot saved over shows its new header at the next refresh, a deleted one is empty.
  plain.characterLevel = 13u;
  writeSave(0u, plain);
  std::remove(ApplicationModule::getSaveSlotPath(1u).c_str());
  // The rewritten slot still counts once and the removed file no longer does, so five becomes
  // four.
  EXPECT_EQ(menu().refreshSlotCache(), 4u);
  menu().slotScrollOffset = 0u;
  menu().fillSlotList(UIMenu::PageLoadGame, false);
  EXPECT_EQ(rowText(0u, 5u), "13");
  EXPECT_EQ(rowText(1u, 2u), "Empty slot");
  // The cached header of a slot without a file holds the current version, so it can't be mistaken
  // for a newer save. Whether the slot is used is told by slotValid alone.
  EXPECT_EQ(menu().slotHeaders[1].version, Vantrel::VantrelSaveGameDesc::kCurrentVersion);
  EXPECT_EQ(menu().slotValid[1], 0u);
}

using ReliabilitySaveSlotRows = SlotPageFixture;

TEST_F(ReliabilitySaveSlotRows, AHeaderOutOfRangeShowsNoDateAndACappedPlayTime)
{
  SaveGameHeader wild = savedAt(5u, 9u);
  wild.year = 0xFFFFFFFFu;
  // The largest 32-bit value would be over a million hours; the row caps it at 9999:59. The slot
  // stays in the count and is not treated as corrupted.
  wild.playTime = 0xFFFFFFFFu;
  SaveGameHeader month = savedAt(5u, 9u);
  month.month = 13u;
  writeSave(0u, wild);
  writeSave(1u, month);
  EXPECT_EQ(menu().refreshSlotCache(), 2u);
  menu().fillSlotList(UIMenu::PageLoadGame, true);
  EXPECT_EQ(rowText(0u, 3u), "9999:59");
  EXPECT_EQ(rowText(0u, 4u), "--");
  EXPECT_EQ(rowText(1u, 4u), "--");
}

TEST_F(SaveSlotRows, ThumbnailTakesTheLevelImageWhenTheSetHasIt)
{
  const std::vector<Name32> known = {Name32("city_center_world2"), Name32("core")};
  // Stands in for the image set: only names in the list are reported as present. The list is
  // captured by value, so the look-up does not depend on the local vector. The fixture's
  // destructor clears it.
  ImageComponent::ms_ImageLookup = [known](Name32, Name32 p_Image, glm::vec2&) {
    return std::find(known.begin(), known.end(), p_Image) != known.end();
  };
  const struct
  {
    const char* level;
    uint32_t variant;
    // Variant 2 of city_center yields city_center_world2, which is in the set. Variant 3 has no
    // such image and falls back to a general one. Variant 0 of core_arena uses the plain name
    // core.
    Name32 image;
  } cases[] = {
      {"city_center", 2u, Name32("city_center_world2")},
      {"city_center", 3u, Name32(0x8C5696E6u)},
      {"core_arena", 0u, Name32("core")},
  };
  for (uint32_t i = 0u; i < 3u; ++i)
  {
    // Days 10, 9 and 8 keep slot 0 the newest, so the window stays at the top and row i matches
    // case i.
    SaveGameHeader header = savedAt(10u - i, 1u, cases[i].level);
    header.globalQuestValue = cases[i].variant;
    writeSave(i, header);
  }
  menu().refreshSlotCache();
  menu().fillSlotList(UIMenu::PageLoadGame, true);
  for (uint32_t i = 0u; i < 3u; ++i)
    EXPECT_EQ(rowChild(i, 1u)->getComponentByName<ImageComponent>()->getImageName(), cases[i].image) << i;
}

TEST_F(SaveSlotRows, BuildingAPageScrollsToTheNewestOrFirstFreeSlot)
{
  const struct
  {
    const char* name;
    std::vector<uint32_t> usedSlots;
    // The slot saved last (0-based); -1 for all at the same time.
    int32_t newest;
    int32_t page;
    // Offset plus focus row gives the 1-based slot that is opened on: 4 + 4 is slot 8, the newest,
    // and 2 + 4 is slot 6, the first free one. When no slot qualifies, the page opens at offset 0
    // on row 1.
    uint32_t offset;
    uint32_t focusRow;
  } cases[] = {
      {"no save, load page", {}, -1, UIMenu::PageLoadGame, 0u, 1u},
      {"no save, new-game page", {}, -1, UIMenu::PageNewGame, 0u, 1u},
      {"all used, newest 8, load page", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 7, UIMenu::PageLoadGame, 4u, 4u},
      {"all used, new-game page", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 7, UIMenu::PageNewGame, 0u, 1u},
      {"first free 6, new-game page", {0, 1, 2, 3, 4}, 0, UIMenu::PageNewGame, 2u, 4u},
      {"equal times keep the lower slot", {1, 2}, -1, UIMenu::PageSaveGame, 0u, 2u},
  };
  for (const auto& c : cases)
  {
    // Files from the previous case would otherwise count as used slots in this one.
    for (uint32_t slot = 0u; slot < UIMenu::kSlotCount; ++slot)
      std::remove(ApplicationModule::getSaveSlotPath(slot).c_str());
    // The newest slot is saved on day 20 and the others on day 10. With -1 no slot matches, so all
    // times are equal and the lower slot must win.
    for (const uint32_t slot : c.usedSlots)
      writeSave(slot, savedAt(c.newest == static_cast<int32_t>(slot) ? 20u : 10u, 8u));
    // A leftover non-zero offset proves that building the page sets the offset itself; several
    // cases expect it to return to 0.
    menu().slotScrollOffset = 3u;
    menu().refreshSlotCache();
    menu().fillSlotList(c.page, true);
    EXPECT_EQ(menu().slotScrollOffset, c.offset) << c.name;
    EXPECT_EQ(menu().pageLastFocusIds[c.page].getName(), Name32(0x14E1E176u + c.focusRow - 1u)) << c.name;
    // The up arrow is hidden at the top of the list and the down arrow at offset 6, where the last
    // slot is already in view.
    EXPECT_EQ(shapes.getShapeByName(Name32(0x0912d57au))->getVisible(), c.offset != 0u) << c.name;
    EXPECT_EQ(shapes.getShapeByName(Name32(0x63341309u))->getVisible(), c.offset < 6u) << c.name;
  }
}

TEST_F(SaveSlotRows, ContinueEntryFollowsTheCountOfUsedSlots)
{
  // The entry is switched off, on and off again, so both directions are covered, including
  // disabling it after it has been enabled.
  for (const bool withSave : {false, true, false})
  {
    std::remove(ApplicationModule::getSaveSlotPath(3u).c_str());
    if (withSave)
      writeSave(3u, savedAt(1u, 1u));
    // Set anew in each round, as if the page had been left on the continue entry. With a save this
    // memory is cleared, so the default focus, again the continue entry, applies.
    menu().pageLastFocusIds[UIMenu::PageMainStart] = ObjectID("test_continue_game");
    menu().setContinueEntryEnabled(menu().refreshSlotCache() > 0u);
    EXPECT_EQ(resume->getEnabledState(), withSave ? 1u : 0u);
    EXPECT_FLOAT_EQ(resume->getAlphaValue(), withSave ? 1.0f : 0.1f);
    const Name32 focus = withSave ? Name32("test_continue_game") : Name32(0xB53EDD56u);
    EXPECT_EQ(menu().pageDefaultFocusIds[UIMenu::PageMainStart].getName(), focus);
    // Without a save the page never opens on the disabled entry it was left on.
    EXPECT_EQ(menu().pageLastFocusIds[UIMenu::PageMainStart].getName(), withSave ? Name32::Blank : focus);
    // Only the enabled state and the alpha tell the two cases apart; the label keeps the same text
    // preset in both.
    EXPECT_EQ(resumeLabel->getComponentByName<TextComponent>()->getTextPreset(),
              Name32("preset_game_menu_default"));
  }
}

using SaveSlotLoad = SlotPageFixture;

TEST_F(SaveSlotLoad, NewerSavesAreRefusedWithOrWithoutTheirText)
{
  const struct
  {
    // The limit lies between 80 and 81: version 81 is refused, while 80 and the older versions
    // load.
    uint32_t version;
    bool textInTable;
    bool refused;
  } cases[] = {{81u, true, true}, {81u, false, true}, {80u, true, false}, {79u, true, false}, {78u, true, false},
               {62u, false, false}};
  for (const auto& c : cases)
  {
    // Drops the strings set by the fixture and the previous round, so a case without the text
    // really runs without it.
    TextComponent::clearLocalizedStrings();
    if (c.textInTable)
      TextComponent::setLocalizedString(Name32("ID_GUI_MENU_SAVEGAME_FROM_FUTURE_VERSION"), "Newer");
    SaveGameHeader header = savedAt(1u, 1u, "intro_plane");
    header.version = c.version;
    // A newer body cannot be read, so the slot header is the only place the version shows.
    menu().slotHeaders[2] = header;
    menu().slotValid[2] = 1u;
    menu().selectedSlot = 2u;
    // Both queues are emptied so that the kinds collected below come from this request alone.
    menu().commandQueue.clear();
    menu().dialogConfirmCommands.clear();
    menu().requestLoadSelectedSlot();
    std::vector<int32_t> kinds;
    for (const MenuCommand& command : menu().commandQueue)
      kinds.push_back(command.kind);
    if (c.refused)
    {
      EXPECT_EQ(kinds, (std::vector<int32_t>{MenuCommand::DisablePage, MenuCommand::DisableDialog, MenuCommand::ShowOkDialog,
                                             MenuCommand::EnableDialog, MenuCommand::MoveCursorToShape}))
          << c.version;
      // The third command in the order just checked is the one that shows the dialog.
      const MenuCommand& dialog = *std::next(menu().commandQueue.begin(), 2);
      EXPECT_EQ(dialog.textId, Name32("ID_GUI_MENU_SAVEGAME_FROM_FUTURE_VERSION"));
      EXPECT_EQ(dialog.titleId, Name32(0x914FECBDu));
      EXPECT_FLOAT_EQ(dialog.duration, 0.3f);
      // With the text in the table the id is enough and the command carries no text. Without it
      // the command brings its own wording, so the player still gets a message.
      EXPECT_EQ(dialog.text.empty(), c.textInTable);
      EXPECT_EQ(menu().commandQueue.back().target.getName(), Name32(0x6B128391u));
      std::vector<int32_t> confirm;
      for (const MenuCommand& command : menu().dialogConfirmCommands)
        confirm.push_back(command.kind);
      // Confirming closes the dialog before the page is enabled again and the cursor returns to
      // it.
      EXPECT_EQ(confirm, (std::vector<int32_t>{MenuCommand::DisableDialog, MenuCommand::CloseDialog, MenuCommand::EnablePage,
                                               MenuCommand::MoveCursorToShape}));
    }
    else
      EXPECT_EQ(kinds, (std::vector<int32_t>{MenuCommand::DisablePage, MenuCommand::FadeOutPage, MenuCommand::HidePage,
                                             MenuCommand::FadeInOverlay, MenuCommand::LoadSelectedSlot}))
          << c.version;
  }
}

TEST_F(SaveSlotLoad, MissingGameplayDataStopsTheLoadAfterPickingTheSlot)
{
  Vantrel::VantrelAppModule& module = world.module();
  module.setGameplayOptionFlag(false);
  bool fired = false;
  // The lambda captures nothing; the flag reaches it through the user pointer. That pointer refers
  // to a local variable, so the handler must be disconnected before the test ends.
  const Tessel::Core::EventHandler handler(&fired, [](void* p_Fired, Tessel::Core::EventArgs&) {
    *static_cast<bool*>(p_Fired) = true;
    return false;
  });
  menu().connect(Name32("EventGameplayDataNotLoaded"), handler);
  menu().slotHeaders[6] = savedAt(1u, 1u, "city_center");
  menu().selectedSlot = 6u;
  menu().commandQueue.clear();
  menu().requestLoadSelectedSlot();
  EXPECT_TRUE(fired);
  EXPECT_TRUE(menu().commandQueue.empty());
  // The slot is made current before the data check, so it stays chosen even though no command was
  // queued.
  EXPECT_EQ(module.getCurrentSaveSlot(), 6u);

  // The detention centre needs no gameplay data.
  fired = false;
  // The same slot with another level, while the gameplay flag is still off: only the level name
  // decides whether the load goes on.
  menu().slotHeaders[6] = savedAt(1u, 1u, "detention_center");
  menu().requestLoadSelectedSlot();
  EXPECT_FALSE(fired);
  EXPECT_EQ(menu().commandQueue.back().kind, MenuCommand::LoadSelectedSlot);
  EXPECT_FLOAT_EQ(std::next(menu().commandQueue.begin())->duration, 0.3f);
  menu().disconnect(Name32("EventGameplayDataNotLoaded"), handler);
}
// The menu saves and loads under the name "autosave": that is the current slot's file, the one
// the slot pages list, so a game saved from the menu shows in its slot and loads back from it.
TEST_F(SaveSlotLoad, TheMenusAutosaveIsTheFileOfTheCurrentSlot)
{
  world.world->makePlayer();
  ASSERT_TRUE(LevelManager::getInstance()->setMainLevelName(Name32("city_center")));
  world.module().setCurrentSaveSlot(3u);
  ASSERT_TRUE(world.module().saveGame("autosave"));
  EXPECT_TRUE(std::filesystem::exists(ApplicationModule::getSaveSlotPath(3u).c_str()));
  // Finding exactly one used slot shows that the autosave did not create a second entry beside
  // slot 3.
  EXPECT_EQ(menu().refreshSlotCache(), 1u);
  EXPECT_EQ(menu().slotValid[3], 1u);
  EXPECT_TRUE(world.module().loadGame("autosave", 0u));
  menu().selectedSlot = 3u;
  world.module().deleteSaveGameFromSlot(3u);
  // The file is checked only after a frame has run, so the deletion has until then to take effect.
  world.frames(1u);
  EXPECT_FALSE(std::filesystem::exists(ApplicationModule::getSaveSlotPath(3u).c_str()));
}
} // namespace VTUIMenuSaveSlotsTest
