// The ten save slots of the load, save and new-game pages: the menu's copy of the slot
// headers, the four visible rows with their scroll window and focus, and starting to load the
// slot the player picked (or a new playthrough from a save of a finished game).

#include "TesselCoreApplication.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreSaveGameDesc.h"
#include "TesselFoundationStringUtil.h"
#include "VTApplicationModule.h"
#include "VTLevelNames.h"
#include "VTSaveGameDesc.h"
#include "VTUIMenu.h"
#include "VTUIMenuShapes.h"

#include <algorithm>
#include <filesystem>

namespace Vantrel
{
using Tessel::Foundation::String;
using Tessel::Foundation::StringUtil;
using Tessel::UI3D::ImageComponent;
using Tessel::UI3D::Shape;
using Tessel::UI3D::TextComponent;
using namespace MenuShapes;

namespace
{
const Name32 kGuiStringTable(0x080871D9u);
const Name32 kCaptionWord(0x9ACEABABu);
const Name32 kPageTitles[3] = {Name32("ID_GUI_LOAD_GAME"), Name32("ID_GUI_SAVE_GAME"), Name32(0xB999C2C4u)};
const Name32 kCorruptedText("ID_GUI_MENU_CORRUPTED_DATA");
const Name32 kEmptySlotText("ID_GUI_NEW_SAVE_SLOT");
const Name32 kFinishedGameText("ID_GUI_MENU_NEW");
const Name32 kPlaythroughSuffix(0x79ED470Du);
const Name32 kDatePattern("ID_DATE");
const Name32 kFutureVersionText("ID_GUI_MENU_SAVEGAME_FROM_FUTURE_VERSION");
// Shown in place of the refusal text when the string table lacks it: a newer save is refused
// either way, since the loader could not read its body.
const char* const kFutureVersionFallback = "This save game was made by a newer version of the game and cannot be loaded.";
const Name32 kFutureVersionTitle(0x914FECBDu);
const Name32 kCaption(0xC95F7197u);
const Name32 kThumbnail(0x53A39140u);
const Name32 kLevelLine(0x8068E506u);
const Name32 kPlayTime(0x45E7C1B8u);
const Name32 kDate("date");
const Name32 kCharacterLevel(0x2A8B6906u);
const Name32 kModule("module");
const Name32 kDecorations[4] = {Name32(0xCFF9AEA1u), Name32(0xFBFDF98Du), Name32(0x5985CE43u), Name32(0xFECBCBDBu)};
const Name32 kRowLogicalNames[4] = {Name32("slot1"), Name32("slot2"), Name32("slot3"), Name32("slot4")};
constexpr uint32_t kFirstRowShapeName = 0x14E1E176u;
const Name32 kCorruptedImage(0x39305462u);
const Name32 kDefaultThumbnail(0x8C5696E6u);
const Name32 kDetentionLevel("detention_center");
const Name32 kGameplayDataNotLoaded("EventGameplayDataNotLoaded");
// Marks a slot whose file exists but cannot be read. A real seconds value ends at 59, so the two
// cannot be confused.
constexpr uint32_t kCorruptedSeconds = 0xFFFFFFFFu;
constexpr uint32_t kNewestVersion = VantrelSaveGameDesc::kCurrentVersion;
// With ten slots and four rows this is 6, where the rows show slots 7 to 10.
constexpr uint32_t kMaxScrollOffset = UIMenu::kSlotCount - UIMenu::kSlotRowCount;
// The largest play time and year a slot shows as they are.
constexpr uint32_t kMaxShownPlayHours = 9999u;
constexpr uint32_t kMaxShownYear = 9999u;

Tessel::Core::ApplicationModule* engineModule()
{
  // Null while no application exists; the callers test for it.
  return Tessel::Core::Application::hasInstance() ? Tessel::Core::Application::getInstance()->getApplicationModule()
                                                  : nullptr;
}

String localized(Name32 p_Id, bool* p_Found = nullptr)
{
  // The lookup reports through a local flag, so callers that do not care whether the text exists
  // can leave p_Found out.
  bool found = false;
  String text = TextComponent::getLocalizedString(p_Id, kGuiStringTable, found);
  if (p_Found != nullptr)
    *p_Found = found;
  return text;
}

void setText(Shape* p_Shape, const String& p_Text)
{
  // A shape that yields no text component is skipped, which lets the row code pass the result of a
  // child lookup straight in.
  if (TextComponent* component = text(p_Shape))
    component->setText(p_Text, true);
}

ImageComponent* image(Shape* p_Shape)
{
  return p_Shape != nullptr ? p_Shape->getComponentByName<ImageComponent>() : nullptr;
}

String twoDigits(uint32_t p_Value)
{
  // Pads but never cuts: 7 gives "07", 2024 stays "2024".
  return (p_Value < 10u ? "0" : "") + StringUtil::toString(p_Value);
}

// The key that orders saves by the local time they were written.
uint32_t saveTimeKey(const SaveGameHeader& p_Header)
{
  // Counts every month as 31 days, which keeps the order but not true distances. The sum wraps at
  // 32 bits, and the constant moves the wrap to the year 2000: month 0, day 0 of 2000 gives
  // exactly 0, and 1 January 2000 at midnight gives 32 * 86400 = 2764800. Keys rise from there for
  // about 133 years before they wrap again.
  return ((((p_Header.year * 12u + p_Header.month) * 31u + p_Header.day) * 24u + p_Header.hour) * 60u + 2381824u +
          p_Header.minutes) *
             60u +
         p_Header.seconds;
}
} // namespace

// A count of playthroughs: one "+" each while the slot's playthrough is at most 2, else the
// count in digits and one "+".
static String playthroughMarks(uint32_t p_Count, uint32_t p_SlotPlaythrough)
{
  // The count may exceed the slot's playthrough by one, for a finished game. Playthrough 2 with
  // count 3 gives "+++", playthrough 3 with count 4 gives "4+".
  if (p_SlotPlaythrough <= 2u)
    return String(p_Count, '+');
  return StringUtil::toString(p_Count) + "+";
}

// Leaves each slot in one of three states: readable (slotValid 1), corrupted (slotValid 0 and the
// time fields at kCorruptedSeconds) or empty (slotValid 0 and a fresh header). The result counts
// only the readable ones.
uint32_t UIMenu::refreshSlotCache()
{
  Tessel::Core::ApplicationModule* module = engineModule();
  uint32_t used = 0u;
  for (uint32_t slot = 0u; slot < kSlotCount; ++slot)
  {
    Tessel::Core::Ptr<Tessel::Core::SaveGameDesc> desc;
    // Stays null when the cache has no entry or the entry is of another description type; both
    // cases go on to the file check below.
    const VantrelSaveGameDesc* save = nullptr;
    if (module != nullptr && module->getSaveGameFromCacheViaSlotIndex(slot, desc))
      save = dynamic_cast<const VantrelSaveGameDesc*>(desc.get());
    // Reset before anything is known about the slot, so that a save that has gone leaves no old
    // header behind.
    slotHeaders[slot] = SaveGameHeader();
    slotValid[slot] = 0u;
    if (save != nullptr)
    {
      slotHeaders[slot] = save->getHeader().bytes;
      slotValid[slot] = 1u;
      slotReportedUnreadable[slot] = false;
      ++used;
      continue;
    }
    // Something that is there but cannot be read is a corrupted slot, not an empty one: the
    // menu then asks before a new game takes its place.
    const String path = Tessel::Core::ApplicationModule::getSaveSlotPath(slot);
    std::error_code error;
    // The link itself is examined, not its target, so a dangling link still counts as something
    // present. With the error code overload a failed lookup does not throw; its status does not
    // count as existing, and the slot is taken as empty.
    if (module == nullptr || !std::filesystem::exists(std::filesystem::symlink_status(path.c_str(), error)))
    {
      slotReportedUnreadable[slot] = false;
      continue;
    }
    for (uint32_t* field : {&slotHeaders[slot].seconds, &slotHeaders[slot].minutes, &slotHeaders[slot].hour,
                            &slotHeaders[slot].day, &slotHeaders[slot].month, &slotHeaders[slot].year})
      *field = kCorruptedSeconds;
    // Logs once per slot. The flag is cleared when the slot becomes readable or its file
    // disappears, so a later failure is reported again.
    if (!slotReportedUnreadable[slot])
    {
      slotReportedUnreadable[slot] = true;
      if (Tessel::Core::Log* log = Tessel::Core::LogManager::getDefaultLog())
        log->logMessage("plugin/src/VTUIMenuSaveSlots.cpp", "Vantrel::UIMenu::refreshSlotCache", __LINE__, 2,
                        "The save game '" + path + "' cannot be read: its slot is shown as corrupted");
    }
  }
  return used;
}

void UIMenu::fillSlotList(int32_t p_Page, bool resetScroll)
{
  // This range also keeps the index into the three page titles valid.
  if (p_Page < PageLoadGame || p_Page > PageNewGame)
    return;
  // 1
  Shape* root = byId(pageRootIds[p_Page]);
  if (root == nullptr)
    return;
  setText(byId(savegameTitleId), localized(kPageTitles[p_Page - PageLoadGame]));
  if (slotScrollOffset > kMaxScrollOffset)
    slotScrollOffset = kMaxScrollOffset;

  // First free and newest slot, 1-based, 0 for none.
  uint32_t firstFree = 0u;
  uint32_t newest = 0u;
  uint32_t newestKey = 0u;
  for (uint32_t slot = 0u; slot < kSlotCount; ++slot)
  {
    // Corrupted slots have slotValid 0 too, so they can be the first free slot.
    if (slotValid[slot] == 0u)
    {
      if (firstFree == 0u)
        firstFree = slot + 1u;
      continue;
    }
    const uint32_t key = saveTimeKey(slotHeaders[slot]);
    // The test for 0 lets the first readable slot in even if its key is 0. With equal keys the
    // lower slot stays the newest.
    if (newest == 0u || key > newestKey)
    {
      newest = slot + 1u;
      newestKey = key;
    }
  }

  // 3
  const bool japanese = Tessel::Core::Application::hasInstance() &&
                        Tessel::Core::Application::getInstance()->getGameLanguageText() == "japanese";
  String word = localized(kCaptionWord);
  // Only the wording is prepared here; each row adds its own slot number further down.
  if (japanese)
    StringUtil::removeSubstring(word, "1");
  else
    word = StringUtil::splitOnce(word, " ", true).front();

  // 4
  uint32_t& anchor = p_Page == PageNewGame ? firstFree : newest;
  // The anchor is a 1-based slot number up to here. When the window scrolls it becomes a row
  // number, and since it is a reference the change also reaches firstFree or newest. Slot 7 gives
  // offset 3 and row 4, as 3 + 4 = 7; slot 10 gives offset 6, the largest allowed. An anchor of 0,
  // no such slot, shows the list from the top.
  if (resetScroll)
  {
    if (anchor < 5u)
      slotScrollOffset = 0u;
    else
    {
      slotScrollOffset = anchor - 4u;
      anchor = 4u;
    }
  }
  // 2
  setVisible(byId(slotScrollUpId), slotScrollOffset != 0u);
  // The arrows are set after the scroll reset because they depend on the final offset.
  setVisible(byId(slotScrollDownId), slotScrollOffset < kMaxScrollOffset);

  // 5
  Tessel::Core::LevelManager* levels = Tessel::Core::LevelManager::getInstance();
  Shape* rows = firstChild(root);
  for (uint32_t r = 1u; r <= kSlotRowCount; ++r)
  {
    Shape* row = child(rows, kRowLogicalNames[r - 1u]);
    if (row == nullptr)
      continue;
    // k indexes the zero-based arrays, number is what the player sees: offset 3 and row 2 give k 4
    // and number 5. The clamp above keeps k at 9 or less.
    const uint32_t k = slotScrollOffset + r - 1u;
    const uint32_t number = slotScrollOffset + r;
    const SaveGameHeader& header = slotHeaders[k];
    Shape* caption = child(row, kCaption);
    setText(caption != nullptr ? caption : firstChild(row),
            word + " " + (number < 10u ? " 0" : "") + StringUtil::toString(number));

    Shape* labels[4] = {child(row, kModule), child(row, kDate), child(row, kPlayTime), child(row, kCharacterLevel)};
    // Rows are reused as the list scrolls, so texts and decorations are cleared before the slot's
    // state is looked at. Otherwise an empty slot would keep the details of the save shown there
    // before.
    for (Shape* label : labels)
    {
      setVisible(label, true);
      setText(label, "");
    }
    for (const Name32 decoration : kDecorations)
      setVisible(child(row, decoration), false);

    Shape* levelLine = child(row, kLevelLine);
    ImageComponent* thumbnail = image(child(row, kThumbnail));
    // Null when there is no level manager or it does not return a level for the name. The detailed
    // row needs both a readable header and a level.
    Tessel::Core::Level* level = levels != nullptr ? levels->getLevelByName(Name32(header.mainLevelName)) : nullptr;
    // Tested first because a corrupted slot also has slotValid 0 and would otherwise be shown as
    // an empty one.
    if (header.seconds == kCorruptedSeconds)
    {
      setText(levelLine, localized(kCorruptedText));
      if (thumbnail != nullptr)
      {
        thumbnail->setImageEnabled(true);
        thumbnail->setImageName(kCorruptedImage);
      }
    }
    else if (slotValid[k] != 0u && level != nullptr)
    {
      for (const Name32 decoration : kDecorations)
        setVisible(child(row, decoration), true);
      String imageKey;
      if (header.newGameFlag != 0u)
      {
        // The playthrough shown is the one that would start next: a save with playthrough 0 gets
        // one "+".
        setText(levelLine, localized(kFinishedGameText) + " " +
                               playthroughMarks(header.playthrough + 1u, header.playthrough));
        imageKey = "intro_plane";
      }
      else
      {
        // Arena levels share text and picture with the core level: a name containing "core_arena"
        // is looked up with "CORE" in its place.
        String name = level->getLevelName().getString();
        StringUtil::replace(name, "core_arena", "core");
        StringUtil::toUpper(name);
        setText(levelLine, localized(Name32(("ID_GUI_MENU_LEVEL_" + name).c_str())));
        imageKey = level->getName().getString();
        StringUtil::replace(imageKey, "core_arena", "core");
      }
      setText(labels[0], header.classTitle != 0u ? localized(Name32(header.classTitle)) : String("NONE"));
      setVisible(labels[0], false);
      // A header is the file's word: what no clock gives is not shown as a date or a time.
      const uint32_t hours = std::min(header.playTime / 3600u, kMaxShownPlayHours);
      // 3725 seconds show as "01:02". Above the limit the minutes are fixed at 59, so 40000000
      // seconds, or 11111 hours, show as "9999:59" and not as the limit with unrelated minutes.
      setText(labels[2], twoDigits(hours) + ":" + twoDigits(header.playTime / 3600u > kMaxShownPlayHours ? 59u : header.playTime % 3600u / 60u));
      const bool dated = header.day >= 1u && header.day <= 31u && header.month >= 1u && header.month <= 12u &&
                         header.year <= kMaxShownYear;
      String date = localized(kDatePattern);
      // The order of day, month and year comes from the localized pattern. The pattern
      // "%DD%.%MM%.%YY%" would give "05.03.2024", the year in full because twoDigits does not
      // shorten it.
      StringUtil::replace(date, "%DD%", twoDigits(header.day));
      StringUtil::replace(date, "%MM%", twoDigits(header.month));
      StringUtil::replace(date, "%YY%", twoDigits(header.year));
      setText(labels[1], dated ? date : String("--"));
      if (thumbnail != nullptr)
      {
        thumbnail->setImageEnabled(true);
        // The same level has its own picture for two values of the quest state; other values keep
        // the plain one.
        if (imageKey == "city_center" && header.globalQuestValue == 2u)
          imageKey = "city_center_world2";
        else if (imageKey == "city_center" && header.globalQuestValue == 3u)
          imageKey = "city_center_prophet";
        thumbnail->setImageName(Name32(imageKey.c_str()));
        // The image can be tested only after its name is set. A level without a picture falls back
        // to the default thumbnail.
        if (imageKey.empty() || !thumbnail->getImage())
          thumbnail->setImageName(kDefaultThumbnail);
      }
      String characterLevel = StringUtil::toString(header.characterLevel);
      // A first playthrough, stored as 0, shows the level alone.
      if (header.playthrough != 0u)
        characterLevel += " (" + localized(kPlaythroughSuffix) + playthroughMarks(header.playthrough, header.playthrough) + ")";
      setText(labels[3], characterLevel);
    }
    else
    {
      setText(levelLine, localized(kEmptySlotText));
      // The image is switched off here, which is why the other two branches switch it on again
      // before naming a picture.
      if (thumbnail != nullptr)
        thumbnail->setImageEnabled(false);
    }
  }

  // 6
  uint32_t focusRow = 1u;
  if (anchor >= 1u && anchor <= kSlotRowCount)
    focusRow = anchor;
  else if (p_Page != PageNewGame)
  {
    // Reached on the load and save pages when the newest slot is not a usable row number, for
    // instance slot 8 with the scroll position kept. The first visible readable save gets the
    // focus, and without one it stays on row 1.
    for (uint32_t r = 1u; r <= kSlotRowCount; ++r)
    {
      if (slotValid[slotScrollOffset + r - 1u] != 0u)
      {
        focusRow = r;
        break;
      }
    }
  }
  // The row shapes have consecutive name values, so row 3 is kFirstRowShapeName + 2. The result is
  // stored as the page's last focus.
  pageLastFocusIds[p_Page] = Tessel::Core::ObjectID(Name32(kFirstRowShapeName + focusRow - 1u));
  // 7
  updateInputHints();
}

void UIMenu::requestLoadSelectedSlot()
{
  // Also guards the index into slotHeaders below.
  if (selectedSlot >= kSlotCount)
    return;
  const SaveGameHeader header = slotHeaders[selectedSlot];
  const int32_t page = getCurrentMenuPage();
  // Each command carries the page that was current when the request began.
  auto pageCommand = [page](int32_t p_Kind, float p_Duration = 0.0f) {
    MenuCommand command;
    command.kind = p_Kind;
    command.page = page;
    command.duration = p_Duration;
    return command;
  };

  // 1: the loader cannot read a newer body, so such a save is never handed to it.
  if (header.version > kNewestVersion)
  {
    bool found = false;
    localized(kFutureVersionText, &found);
    // The page is disabled before the dialog appears, and the dialog is enabled only after it is
    // shown, with the cursor then sent to its OK button.
    queueMenuCommand(pageCommand(MenuCommand::DisablePage));
    queueMenuCommand(pageCommand(MenuCommand::DisableDialog));
    MenuCommand dialog = pageCommand(MenuCommand::ShowOkDialog, 0.3f);
    dialog.titleId = kFutureVersionTitle;
    dialog.textId = kFutureVersionText;
    // The looked-up text was needed only for this flag; the dialog normally gets its text by id.
    if (!found)
      dialog.text = kFutureVersionFallback;
    queueMenuCommand(dialog);
    queueMenuCommand(pageCommand(MenuCommand::EnableDialog));
    MenuCommand toOk = pageCommand(MenuCommand::MoveCursorToShape);
    toOk.target = Tessel::Core::ObjectID(kDialogOkButton);
    queueMenuCommand(toOk);

    // The list is emptied first so that confirming runs only this dialog's steps: close it, enable
    // the page again and put the cursor back where it was.
    dialogConfirmCommands.clear();
    dialogConfirmCommands.push_back(pageCommand(MenuCommand::DisableDialog));
    dialogConfirmCommands.push_back(pageCommand(MenuCommand::CloseDialog, 0.3f));
    dialogConfirmCommands.push_back(pageCommand(MenuCommand::EnablePage));
    MenuCommand back = pageCommand(MenuCommand::MoveCursorToShape);
    // Checks the page before it indexes the focus arrays. The last focused shape is preferred, and
    // the page's default is used when none is recorded.
    if (page >= 0 && static_cast<uint32_t>(page) < kPageCount)
      back.target = pageLastFocusIds[page].valid() ? pageLastFocusIds[page] : pageDefaultFocusIds[page];
    dialogConfirmCommands.push_back(back);
    return;
  }

  // 2
  Tessel::Core::ApplicationModule* engine = engineModule();
  VantrelAppModule* module = appModule();
  // Happens before the readiness test, so the slot stays the current one even when the request
  // ends there with the event.
  if (engine != nullptr)
    engine->setCurrentSaveSlot(selectedSlot);
  if (module != nullptr)
    module->clearNotifications();

  // 3
  const Name32 mainLevel(header.mainLevelName);
  // The intro and detention levels can load without the gameplay data. For others the application
  // module must report it, and a missing module counts as not ready.
  const bool gameplayReady = mainLevel == kIntroLevel || mainLevel == kDetentionLevel ||
                             (module != nullptr && module->getGameplayOptionFlag());
  if (!gameplayReady)
  {
    // No command has been queued yet, so the page stays enabled and visible.
    fireEvent(kGameplayDataNotLoaded, nullptr);
    return;
  }

  // 4
  queueMenuCommand(pageCommand(MenuCommand::DisablePage));
  queueMenuCommand(pageCommand(MenuCommand::FadeOutPage, 0.3f));
  queueMenuCommand(pageCommand(MenuCommand::HidePage));
  queueMenuCommand(pageCommand(MenuCommand::FadeInOverlay, 0.3f));

  // 5: a save of a finished game starts the next playthrough instead of loading.
  if (header.newGameFlag == 1u)
  {
    if (module != nullptr)
    {
      module->setGameHasBeenStarted(true);
      module->setGameFinished(false);
    }
    if (engine != nullptr)
      engine->setCurrentSaveSlot(selectedSlot);
    setupNewGamePlus();
    startNewGame(true);
    // Returning here keeps the load command below out of the queue; the fade commands already
    // queued serve both paths.
    return;
  }
  // 6
  queueMenuCommand(pageCommand(MenuCommand::LoadSelectedSlot));
}
} // namespace Vantrel
