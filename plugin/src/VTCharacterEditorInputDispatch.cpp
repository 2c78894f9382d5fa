// The character editor's one entry for the actions of its binding set: undo, the choice of a
// grid cell, the page switches, the gamepad focus moves, the widgets' own input and the finish.

#include "VTCharacterEditorGameState.h"

#include "VTCharacterEditorContext.h"
#include "VTCharacterEditorFocusRules.h"
#include "VTCharacterEditorPages.h"
#include "VTCharacterEditorWidgets.h"
#include "VTCharacterLookTables.h"
#include "VTHardCodedGameplay.h"
#include "VTInputDeviceKinds.h"

#include "TesselCoreGameState.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreMorphMeshComponent.h"
#include "TesselCoreSoundSystem.h"
#include "TesselFoundationAssert.h"
#include "TesselMath2Types.h"
#include "TesselUISystem.h"

#include <optional>

namespace Vantrel
{
namespace UI = Tessel::UI;
using Tessel::Core::GameStateManager;
using Tessel::Core::SoundSystem;

namespace
{
namespace Feature = CharacterEditorFeature;

const Name32 kActionUndo{"ce_undo"};
const Name32 kActionMouseDrag{"mouse_drag"};
const Name32 kActionSelect{"ce_select"};
const Name32 kActionConfirmCanceled{"nav_select_confirm_canceled"};
const Name32 kActionConfirm{"nav_select_confirm"};
const Name32 kActionUpdatePage{"nav_update_page"};
const Name32 kActionSwitchToPage{"nav_switch_to_page"};
const Name32 kActionMoveNorth{"ce_move_north"};
const Name32 kActionMoveSouth{"ce_move_south"};
const Name32 kActionMoveWest{"ce_move_west"};
const Name32 kActionMoveEast{"ce_move_east"};
const Name32 kActionAdjustDown{"ce_adjust_down"};
const Name32 kActionAdjustUp{"ce_adjust_up"};
const Name32 kActionNextCategory{"ce_next_category"};
const Name32 kActionPreviousCategory{"ce_previous_category"};

const Name32 kCategoryPage{"page"};
const Name32 kCategoryNavigation{"nav"};

const Name32 kShapePages{"shape_pages"};
const Name32 kShapeActive{"shape_active"};
const Name32 kShapeHover{"_hover"};

const Name32 kSoundSelect{"ui_menu_select"};
const Name32 kSoundTab{"ui_menu_tab"};
const Name32 kSoundMove{"ui_menu_move"};
const Name32 kSoundStartGame{"ui_menu_start_game"};

constexpr uint8_t kFinishEntry = 10u;
constexpr uint8_t kPageCount = 10u;
constexpr float kFinishFadeOutSeconds = 1.0f;

void setCategoryEnabled(Name32 p_Category, bool p_Enabled)
{
  if (Tessel::Core::Globals::inputSystem != nullptr)
    Tessel::Core::Globals::inputSystem->setActionIdCategoryEnabled(p_Category, p_Enabled);
}

void playSound(Name32 p_Sound) { SoundSystem::playUISound(p_Sound, false); }

// The hold bar of the finish entry: p_Fill 0 is empty, 1 full.
void setProgressFill(float p_Fill)
{
  UI::Shape::setSize(navigation.progressShape, Tessel::Math2::UVector2{p_Fill, 0.0f, 1.0f, -2.0f});
}

// Reports missing heads and returns false. The helpers below use both head pointers without
// testing them, so every path that reaches them has to ask here first.
bool morphComponentsAvailable()
{
  return TESSEL_FATAL_ASSERT(characterEditorContext.headMorph != nullptr && characterEditorContext.menuHeadMorph != nullptr,
                             "MorphComponents not available");
}

// The index a navigation entry's shape carries; 0xFF for a shape that is no entry of ours.
uint8_t navigationEntryIndex(Ref p_Shape)
{
  // The full 64-bit value is compared before it is narrowed. A value of 256 would become 0 in
  // eight bits and pass for the first entry; compared first, it gives 0xFF.
  const uint64_t index = UI::Shape::getUserData(p_Shape);
  return index < Navigation::kEntryCount ? static_cast<uint8_t>(index) : 0xFFu;
}

// Shows the page again to bring its contents up to date after a widget changed the look;
// nothing is hidden.
void reshowPage(Ref p_Sheet)
{
  // The focus that showPage suggests is dropped on purpose of this helper: the cursor stays on the
  // widget that was just used.
  Ref focus;
  showPage(focus, p_Sheet, kNoEditorPage, navigation.currentIndex, characterEditorContext);
}

// Marks entry p_Index as the current one in the navigation row.
void markNavigationEntry(uint8_t p_Index)
{
  // All marks are cleared before the new one is set, so at most one entry is marked. An index out
  // of range leaves the row without a mark.
  for (NavigationEntry& entry : navigation.entries)
    UI::Shape::setVisible(entry.activeShape, false);
  if (p_Index >= Navigation::kEntryCount)
    return;
  UI::Shape::setVisible(navigation.entries[p_Index].activeShape, true);
  UI::Shape::setVisible(UI::Shape::findChildByName(navigation.entries[p_Index].button, kShapeHover), false);
}

void dressBothCharacters(uint8_t p_Outfit)
{
  CharacterEditorContext& context = characterEditorContext;
  HardCodedGameplay::applyOutfitToCharacter(context.character, p_Outfit, context.gender != 0u);
  HardCodedGameplay::applyOutfitToCharacter(context.menuCharacter, p_Outfit, context.gender != 0u);
}

// Needs both heads to exist and the edited head to be up to date, so it comes after the changes to
// that head.
void copyHeadToMenuCharacter()
{
  characterEditorContext.menuHeadMorph->copyPresetFromComponentAndGenerate(*characterEditorContext.headMorph);
}

// A head preset brings its own origin story.
void chooseOriginStory(uint8_t p_Story)
{
  // The story must have both a heading and a description. An index beyond either table leaves the
  // look's story and the text on screen as they were.
  if (p_Story >= kOriginStoryHeadings.size() || p_Story >= kOriginStoryDescriptions.size())
    return;
  characterEditorContext.currentLook().originStory = p_Story;
  setDescriptionHeading(descriptionBox, kOriginStoryHeadings[p_Story]);
  setDescriptionText(descriptionBox, kOriginStoryDescriptions[p_Story]);
}

// Head preset p_Preset with its origin story and outfit, on both characters.
void chooseHeadPreset(uint8_t p_Preset)
{
  // One index drives everything: preset 3 sets face 3 and outfit 3, and story 3 if the text tables
  // reach that far. The edited head is regenerated before it is copied to the menu character.
  // Callers check the heads beforehand.
  CharacterLook& look = characterEditorContext.currentLook();
  look.facePreset = p_Preset;
  look.editMode = 0u;
  chooseOriginStory(p_Preset);
  look.outfitIndex = p_Preset;
  dressBothCharacters(p_Preset);
  setHeadPreset(p_Preset, characterEditorContext.headMorph);
  characterEditorContext.headMorph->regenerateHeadMorphMesh();
  copyHeadToMenuCharacter();
}

// Shared by a select on the finish entry and by the completed hold action. It shows the end of
// editing and starts the fade-out but does not pop the state; that happens in onLeaveEvent.
void finishEditing(CharacterEditorGameState& p_State)
{
  setProgressFill(1.0f);
  p_State.playFinishFlash(navigation);
  playSound(kSoundStartGame);
  if (GameStateManager* states = GameStateManager::getInstancePtr())
    states->fadeOut(kFinishFadeOutSeconds, Name32::Blank);
}

bool restoreUndoSnapshot(CharacterEditorGameState& p_State)
{
  CharacterEditorContext& context = characterEditorContext;
  // Without both heads nothing is restored: the looks keep matching the head shown.
  if (!morphComponentsAvailable())
    return false;
  // The gender comes back first, because the head configurations and the outfit calls below depend
  // on it.
  context.gender = context.startGender;
  context.looks[0] = context.looks[2];
  context.looks[1] = context.looks[3];

  Tessel::Core::MorphMeshComponent* head = context.headMorph;
  // Rebuilds the head from its base: attachments are cleared, the first configuration for the
  // restored gender is named without generating, and the meshes are then generated once for that
  // base.
  head->clearAttachmentMorphMeshList();
  const auto& configurations = context.gender != 0u ? kFemaleEditorHeadConfigurations : kMaleEditorHeadConfigurations;
  if (!configurations.empty())
    head->setBaseMorphMeshConfigurationNameNoGenerate(configurations[0]);
  head->regenerateHeadAndAttachmentMorphMeshes();
  // The look is laid over the fresh base, which is why the meshes are generated a second time.
  // Copying to the menu character waits until that is done.
  reapplyLook(head);
  dressBothCharacters(context.currentLook().outfitIndex);
  head->regenerateHeadAndAttachmentMorphMeshes();
  copyHeadToMenuCharacter();

  Ref focus;
  showPage(focus, p_State.getUiSheet(), navigation.currentIndex, navigation.currentIndex, characterEditorContext);
  refreshPresetGridBigSelection(faceGrid, Feature::kFace);
  playSound(kSoundSelect);
  return true;
}

// The result has three cases: true and false are the final answer for the action, while an empty
// value tells onInputAction to go on and offer the select action to its remaining handlers.
std::optional<bool> chooseShapeUnderCursor(CharacterEditorGameState& p_State, uint32_t p_Flags, float p_Value)
{
  const Ref sheet = p_State.getUiSheet();
  const Ref chosen = UI::System::getShapeCursorIsOver();
  if (!chosen.valid())
    return false;

  // A mouse may pick a navigation entry at any time. A gamepad may do so only while the focus is
  // on the navigation row, so a select inside a page does not switch pages.
  if ((pageFocus == kPageFocusNavigation || inputDeviceKind() != kGamepadDevice) && isNavigationEntry(chosen))
  {
    const uint8_t entry = navigationEntryIndex(chosen);
    if (entry == kFinishEntry && chosen == navigation.entries[kFinishEntry].button)
    {
      finishEditing(p_State);
      return true;
    }
    if (entry >= Navigation::kEntryCount)
      return false;
    UI::Shape::setInputReceptionMode(UI::Shape::findDeepChildByName(sheet, kShapePages), 2u);
    UI::Shape::setInputReceptionMode(navigation.root, 2u);
    // With a gamepad this moves the cursor onto the entry, and the switch below then reads the
    // entry from there. With a mouse the cursor is already on it.
    p_State.focusShape(navigation.entries[entry].button);
    // The page switch takes the entry from the shape under the cursor and the page to hide
    // from the navigation's index, which therefore still names the page shown until then.
    p_State.onInputAction(kActionSwitchToPage, p_Flags, p_Value);
    refreshButtonPrompts(sheet);
    navigation.targetColor = kGamepadNavigationColor;
    return true;
  }

  // While the navigation row has the focus, no choice on a page is taken and the look stays
  // untouched.
  if (pageFocus == kPageFocusNavigation)
    return std::nullopt;

  if (!morphComponentsAvailable())
    return false;
  CharacterEditorContext& context = characterEditorContext;

  if (isPresetGridCell(chosen))
  {
    // The pointer is read only after isPresetGridCell has accepted the shape, because other shapes
    // keep other values in their user data.
    const auto* cell = reinterpret_cast<const PresetGridCell*>(UI::Shape::getUserData(chosen));
    // Checked before the snapshot, so that a refused choice keeps the last undo point.
    if (!TESSEL_FATAL_ASSERT(cell != nullptr, "Shape UserData is nullptr"))
      return false;
    p_State.takeUndoSnapshot();
    const uint8_t option = cell->optionIndex;
    CharacterLook& look = context.currentLook();
    // A face cell stands for a whole head preset, so it also changes the story and the outfit,
    // unlike the single features further down.
    if (cell->feature == Feature::kFace)
    {
      chooseHeadPreset(option);
      if (cell->owner != nullptr)
        refreshPresetGridSelection(*cell->owner, cell->feature);
      return true;
    }
    // An outfit only dresses the characters; the head is neither changed nor copied.
    if (cell->feature == Feature::kOutfit)
    {
      look.outfitIndex = option;
      dressBothCharacters(option);
      if (cell->owner != nullptr)
        refreshPresetGridSelection(*cell->owner, cell->feature);
      playSound(kSoundSelect);
      return std::nullopt;
    }
    // Choosing a whole preset sets editMode to 0, and changing a single feature sets it to 2, so
    // the look records which of the two came last.
    look.editMode = 2u;
    setHeadFeature(option, cell->feature, context.headMorph);
    copyHeadToMenuCharacter();
    if (cell->owner != nullptr)
      refreshPresetGridSelection(*cell->owner, cell->feature);
    playSound(kSoundSelect);
    return true;
  }

  if (isPresetGridBigCell(chosen))
  {
    const auto* cell = reinterpret_cast<const PresetGridBigCell*>(UI::Shape::getUserData(chosen));
    if (!TESSEL_FATAL_ASSERT(cell != nullptr, "Shape UserData is nullptr"))
      return false;
    // Only a head preset changes the look; the undo point stays for any other cell.
    if (cell->feature != Feature::kFace)
      return std::nullopt;
    p_State.takeUndoSnapshot();
    chooseHeadPreset(cell->optionIndex);
    if (cell->owner != nullptr)
      refreshPresetGridBigSelection(*cell->owner, Feature::kFace);
    playSound(kSoundSelect);
    return true;
  }
  return std::nullopt;
}

// Takes the entry under the cursor as the current one. With p_EnterPage true it also shows that
// page and gives it the focus; otherwise the page focus and the input categories stay as they are.
// Over any other shape only the prompts are refreshed.
void switchPageFromNavigation(CharacterEditorGameState& p_State, bool p_EnterPage)
{
  const Ref sheet = p_State.getUiSheet();
  const Ref entryShape = UI::System::getShapeCursorIsOver();
  if (entryShape.valid() && isNavigationEntry(entryShape))
  {
    const uint8_t entry = navigationEntryIndex(entryShape);
    if (entry < Navigation::kEntryCount)
    {
      // Saved before the index changes, since showPage needs the page to hide. From page 2 to
      // entry 5 it hides 2 and shows 5; when both are 5 it receives kNoEditorPage, so the page
      // about to be shown is not hidden as well.
      const uint8_t shown = navigation.currentIndex;
      for (NavigationEntry& navigationEntry : navigation.entries)
        UI::Shape::setVisible(navigationEntry.activeShape, false);
      if (p_EnterPage)
      {
        navigation.currentIndex = entry;
        pageFocus = entry;
        UI::Shape::setVisible(navigation.activeShape, false);
        const Ref pages = UI::Shape::findDeepChildByName(sheet, kShapePages);
        UI::Shape::setVisible(UI::Shape::findChildByName(pages, kShapeActive), true);
        setCategoryEnabled(kCategoryPage, true);
        setCategoryEnabled(kCategoryNavigation, false);
        Ref focus;
        showPage(focus, sheet, entry == shown ? kNoEditorPage : shown, entry, characterEditorContext);
        // Input moves from the navigation row to the pages only if the new page offers a shape to
        // focus. Without one, both keep the reception mode they had.
        if (focus.valid())
        {
          UI::Shape::setInputReceptionMode(navigation.root, 0u);
          UI::Shape::setInputReceptionMode(pages, 2u);
          p_State.focusShape(focus);
        }
      }
      navigation.currentIndex = entry;
      UI::Shape::setVisible(navigation.entries[entry].activeShape, true);
      UI::Shape::setVisible(UI::Shape::findChildByName(navigation.entries[entry].button, kShapeHover), false);
      playSound(kSoundTab);
      // Runs the state's regular update once with no time passed, so that it takes in the new
      // index without waiting for its next turn.
      p_State.updateJob(0.0f, nullptr);
    }
  }
  refreshButtonPrompts(sheet);
}
} // namespace

// Tries the handlers in a fixed order, and the first that settles the action returns. True means
// the action was used. An action that no handler takes reaches the end and gives false.
bool CharacterEditorGameState::onInputAction(Name32 p_Action, uint32_t p_Flags, float p_Value)
{
  // While the engine changes states (a fade, a push) the editor takes no input.
  GameStateManager* states = GameStateManager::getInstancePtr();
  if (states != nullptr && states->getBusyCounter() != 0)
    return false;

  handleActionFlowEventNodesOnInputAction(p_Action, p_Flags);
  refreshButtonPrompts(m_UiSheet);

  // Answered before the drag test below, so undo does not depend on whether a drag is under way.
  if (p_Action == kActionUndo)
    return restoreUndoSnapshot(*this);

  // Arrival of the drag action here ends the drag that onInputPushed began; its next report then
  // starts from a new point.
  if (p_Action == kActionMouseDrag)
    m_Dragging = false;
  // While the mouse turns the character every other action waits for the drag to end.
  if (m_Dragging && inputDeviceKind() != kGamepadDevice)
    return false;

  if (p_Action == kActionSelect)
  {
    const std::optional<bool> chosen = chooseShapeUnderCursor(*this, p_Flags, p_Value);
    if (chosen.has_value())
      return *chosen;
  }

  // Empties the bar when the hold is given up too early. There is no return here, so the action
  // still runs through the handlers below.
  if (p_Action == kActionConfirmCanceled)
    setProgressFill(0.0f);

  if (p_Action == kActionConfirm)
  {
    finishEditing(*this);
    return true;
  }

  if (p_Action == kActionUpdatePage || p_Action == kActionSwitchToPage)
  {
    switchPageFromNavigation(*this, p_Action == kActionSwitchToPage);
    return true;
  }

  std::optional<uint8_t> direction;
  if (p_Action == kActionMoveNorth || p_Action == kActionMoveSouth)
  {
    // North and south first try the shortcut rules for the current page. Only when those give no
    // target is the direction remembered for the general search further down; west and east go
    // straight to that search.
    const uint8_t move = p_Action == kActionMoveNorth ? EditorDirection::kNorth : EditorDirection::kSouth;
    const Ref target = findShortcutFocusTarget(move, navigation.currentIndex, UI::System::getShapeCursorIsOver(),
                                               characterEditorContext);
    if (target.valid())
    {
      focusShape(target);
      playSound(kSoundMove);
      return true;
    }
    direction = move;
  }
  else if (p_Action == kActionMoveWest)
    direction = EditorDirection::kWest;
  else if (p_Action == kActionMoveEast)
    direction = EditorDirection::kEast;

  // The button's own handler stands last in the condition because it acts on the input: it runs
  // only on pages 2 and 3 with the cursor over a button. The page is then shown again to display
  // the new value.
  if ((p_Action == kActionAdjustDown || p_Action == kActionAdjustUp) && (pageFocus == 2 || pageFocus == 3) &&
      isButtonShape(UI::System::getShapeCursorIsOver()) && Button::onInputAction(p_Action))
  {
    reshowPage(m_UiSheet);
    refreshButtonPrompts(m_UiSheet);
    return true;
  }

  if (p_Action == kActionNextCategory || p_Action == kActionPreviousCategory)
  {
    // The category keys step through the ten pages; the finish entry is never reached so.
    const uint8_t shown = navigation.currentIndex;
    // Going back is done by adding 9 modulo 10, which avoids a negative number: from page 0 it
    // gives 9, and forward from 9 it gives 0. From the finish entry, index 10, next leads to (10 +
    // 1) % 10 = 1 and previous to 9.
    const uint8_t step = p_Action == kActionNextCategory ? 1u : kPageCount - 1u;
    navigation.currentIndex = static_cast<uint8_t>((shown + step) % kPageCount);
    Ref focus;
    showPage(focus, m_UiSheet, shown, navigation.currentIndex, characterEditorContext);
    if (focus.valid())
      focusShape(focus);
    markNavigationEntry(navigation.currentIndex);
    refreshButtonPrompts(m_UiSheet);
    playSound(kSoundTab);
    return true;
  }

  if (direction.has_value())
  {
    // A move counts as used even if no shape lies in that direction; the cursor then stays where
    // it is and no sound is played.
    const Ref found = findShapeInDirection(*direction, m_UiSheet);
    if (found.valid())
    {
      focusShape(found);
      playSound(kSoundMove);
    }
    refreshButtonPrompts(m_UiSheet);
    return true;
  }

  // The gender buttons are asked first, and the other buttons only if those did not take the
  // action, so one input is not handled by both. Either may have changed the look, hence the page
  // is shown again.
  if (GenderButtons::onInputAction(p_Action) || Button::onInputAction(p_Action))
  {
    reshowPage(m_UiSheet);
    return true;
  }
  return false;
}
} // namespace Vantrel
