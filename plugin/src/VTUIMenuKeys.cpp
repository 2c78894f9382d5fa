// The menu's one key dispatch: every menu input (the "Menu" binding set's actions, turned into
// menu keys 64 to 85, and raw key presses) becomes an action here, by the key, the current
// page, the hovered element and whether the dialog is open.

#include "VTUIMenu.h"
#include "VTUIMenuShapes.h"

#include "TesselCoreEventArgs.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreSoundSystem.h"
#include "TesselCoreWin32ControllerInput.h"
#include "TesselUI3DShapeManager.h"

#include <algorithm>

namespace Vantrel
{
namespace VTUIMenuKeys
{
using Tessel::Core::SoundSystem;
using Tessel::UI3D::Shape;
using Tessel::UI3D::ShapeManager;

// These numbers must agree with the keys that kActionKeys gives the input actions, since
// onInputAction passes them here as virtual keys.
enum MenuKey : uint32_t
{
  kKeyBack = 64u,
  kKeySelect = 65u,
  kKeyUp = 66u,
  kKeyDown = 67u,
  kKeyLeft = 68u,
  kKeyRight = 69u,
  kKeyNextValue = 70u,
  kKeyPreviousValue = 71u,
  kKeyTabLeft = 72u,
  kKeyTabRight = 73u,
  kKeyReset = 74u,
  kKeyUndo = 75u,
  kKeySubTabLeft = 76u,
  kKeySubTabRight = 77u,
  // The three start keys must stay consecutive, as the press-start page works out its event
  // argument by subtracting the first.
  kKeyStart1 = 82u,
  kKeyStart2 = 83u,
  kKeyStart3 = 84u,
  kKeySelectHold = 85u,
};

// Engine key codes the menu reads directly.
constexpr uint32_t kKeyCodePause = 256u;
// Compared with getKey(), not with getVirtualKey(), so it shares no number range with the menu
// keys above.
constexpr uint32_t kKeyCodeConfirm = 238u;

const Name32 kSoundSelect(0x072E6D71u);
const Name32 kSoundMove("ui_menu_move");
const Name32 kSoundStartGame(0xC4E299E4u);
const Name32 kParticleEffectComponent(0x0B0E2777u);
const Name32 kParticleEffectEnabled("ParticleEffectEnabled");
const Name32 kPressStartIdleProperty(0x7BD74A34u);

// Directions of the shape search (the engine's eight-way directions).
constexpr uint32_t kDirectionUp = 0u;
constexpr uint32_t kDirectionRight = 2u;
constexpr uint32_t kDirectionDown = 4u;
constexpr uint32_t kDirectionLeft = 6u;
constexpr float kSearchAngle = 0.7853982f;
constexpr float kSearchDistance = 100.0f;

// The largest scroll offset: row r shows slot offset + r, so at this offset the last row shows the
// last slot.
constexpr uint32_t kLastSlotScroll = UIMenu::kSlotCount - UIMenu::kSlotRowCount;

ShapeManager* shapes() { return ShapeManager::hasInstance() ? ShapeManager::getInstance() : nullptr; }

// Gives the row counted from 0, or -1 for null and for any other shape. Only the row's own logical
// name counts, so a child shape inside a row also gives -1.
int32_t slotRowOf(const Shape* p_Shape)
{
  if (p_Shape == nullptr)
    return -1;
  static const Name32 kRows[UIMenu::kSlotRowCount] = {Name32("slot1"), Name32("slot2"), Name32("slot3"), Name32("slot4")};
  for (uint32_t row = 0u; row < UIMenu::kSlotRowCount; ++row)
  {
    if (p_Shape->getLogicalName() == kRows[row])
      return static_cast<int32_t>(row);
  }
  return -1;
}

bool isSlotPage(int32_t p_Page)
{
  return p_Page == UIMenu::PageLoadGame || p_Page == UIMenu::PageSaveGame || p_Page == UIMenu::PageNewGame;
}

bool isMessageBoxActive()
{
  if (Tessel::UI3D::MessageBoxGameState::isShowing())
    return true;
  if (!Tessel::Core::GameStateManager::hasInstance())
    return false;
  // A dynamic_cast of a null pointer gives null, so having no active state simply reads as no
  // message box.
  return dynamic_cast<Tessel::UI3D::MessageBoxGameState*>(Tessel::Core::GameStateManager::getInstance()->getActiveGameState()) !=
         nullptr;
}

} // namespace VTUIMenuKeys

using namespace VTUIMenuKeys;

// Works in stages whose order matters: first the states that swallow all input, then the hovered
// remapping buttons, the binding pages, the wait for loading, the raw engine keys, and last the
// switch on the resulting key. The switch path returns false even when the key did something, so
// false does not mean that the key was unused.
bool UIMenu::onEventKeyPressed(const Tessel::Core::KeyEventArgs* p_Args)
{
  if (p_Args == nullptr || isMessageBoxActive())
    return false;
  // Only the command at the front of the queue can hold input back; one waiting further behind
  // does not.
  if (!commandQueue.empty() && commandQueue.front().blocksInput != 0u)
    return false;
  // Mode 1 is the wait dialog, which has no buttons to press. During a binding capture the next
  // key belongs to the row being bound and must not also work the menu.
  if (dialogMode == 1u || bindingCaptureShape != nullptr)
    return false;

  ShapeManager* manager = shapes();
  Shape* hovered = manager != nullptr ? manager->getShapeCursorIsOver() : nullptr;
  const Name32 hoveredName = hovered != nullptr ? hovered->getLogicalName() : Name32();
  // Kept apart from key, which the hovered button or a raw key may replace. The tab and confirm
  // tests below need to know what was really pressed.
  const uint32_t pressedKey = p_Args->getVirtualKey();
  uint32_t key = pressedKey;
  // The four remapping buttons act as their key whatever key activates them.
  if (hoveredName == Name32(0x7A2C29C4u) || hoveredName == Name32(0xE2827843u))
    key = kKeyUndo;
  else if (hoveredName == Name32(0xD378BA0Fu) || hoveredName == Name32(0x4F3C2DC3u))
    key = kKeyReset;

  const bool dialogOpen = dialogMode != 0u;
  if (dialogOpen && (pressedKey == kKeyTabLeft || pressedKey == kKeyTabRight))
    return false;

  const int32_t current = getCurrentMenuPage();
  if ((current == PageBindingsController || current == PageOptionsControlsMouse) && (key == kKeySelect || key == kKeyUndo))
  {
    // The row lets the cursor through to its label and value: the one under it names the row.
    Shape* row = hovered;
    Name32 rowName = hoveredName;
    // Climbs one level at most: a label or value directly inside a row finds its row, but a deeper
    // shape does not.
    if (row != nullptr && findBindingEntryText(rowName, current) == nullptr && row->getParentShape() != nullptr)
    {
      row = row->getParentShape();
      rowName = row->getLogicalName();
    }
    InputsByLabel& inputs = current == PageBindingsController ? controllerInputsByLabel : keyboardInputsByLabel;
    if (key == kKeySelect)
    {
      const auto label = std::find_if(inputs.begin(), inputs.end(),
                                      [rowName](const InputsByLabel::value_type& p_Entry) { return p_Entry.first == rowName; });
      // If the name belongs to no input label, select falls through to the switch and activates
      // the hovered item as on other pages.
      if (row != nullptr && label != inputs.end())
      {
        const BindingEntry* entry = findBindingEntryText(label->first, current);
        // A fixed binding starts no capture, yet the press still ends at the return below and
        // never reaches the switch.
        if (entry != nullptr && entry->fixed == 0u)
        {
          SoundSystem::playUISound(kSoundSelect, false);
          captureLabel = label->first;
          // Points into the map itself, so that entry must not be removed while the capture is
          // running.
          captureTarget = &label->second;
          const bool fourKeys =
              std::find(fourKeyMappingLabels.begin(), fourKeyMappingLabels.end(), label->first) != fourKeyMappingLabels.end();
          if (Tessel::Core::Globals::inputSystem != nullptr)
            Tessel::Core::Globals::inputSystem->setNextKeyNameCallback(fourKeys ? &UIMenu::onFourKeyNameCallback
                                                                                : &UIMenu::onBindingKeyNameCallback);
          bindingCaptureShape = row;
          // The row blinks while it waits for the key; a row without the effect shows nothing.
          if (row->getComponentByName(kParticleEffectComponent) != nullptr)
            row->setPropertyValue(kParticleEffectEnabled, "true");
          else
            bindingCaptureShape = nullptr;
        }
        return isActive();
      }
    }
    else
    {
      BindingEntry* entry = row != nullptr ? findBindingEntryText(rowName, current) : nullptr;
      if (entry != nullptr && entry->fixed == 0u)
      {
        SoundSystem::playUISound(kSoundSelect, false);
        // An empty string stands for no input. updateInputHints tests for it and then offers fewer
        // hints on the controller page.
        inputs[rowName] = Tessel::Foundation::String();
        if (current == PageBindingsController)
          refreshControllerBindingTexts();
        else
          refreshKeyboardBindingTexts();
      }
      // Undo on these two pages ends here whether or not a row was cleared, so it never gets to
      // the kKeyUndo case.
      return isActive();
    }
  }

  // The shape that bounds the cursor search: the dialog while one is open, otherwise the root of
  // the current page. With a page index out of range the lookup gets a default ID.
  Shape* scope = manager != nullptr ? manager->getObjectByID(dialogOpen ? dialogId
                                                                        : (current >= 0 && static_cast<uint32_t>(current) < kPageCount
                                                                               ? pageRootIds[static_cast<uint32_t>(current)]
                                                                               : Tessel::Core::ObjectID()))
                                    : nullptr;
  // Until bit 0x01 of conditionFlags is set, neither select nor reset goes further on the load and
  // new game pages, so no slot can be started or deleted by them before then.
  if ((conditionFlags & 0x01u) == 0u && (key == kKeySelect || key == kKeyReset) &&
      (current == PageLoadGame || current == PageNewGame))
  {
    if (!dialogOpen)
      showLoadingWaitBox();
    return false;
  }
  // The pause key means back on the in-game main page alone. The confirm key becomes select only
  // with a dialog open and no virtual key in the same event, so a press that already carries a
  // menu key keeps it.
  if (p_Args->getKey() == kKeyCodePause && current == PageMainIngame)
    key = kKeyBack;
  else if (p_Args->getKey() == kKeyCodeConfirm && dialogOpen && pressedKey == 0u)
    key = kKeySelect;

  // Moves the cursor by a shape search within the page (or the dialog).
  const auto moveCursor = [&](uint32_t p_Direction) {
    if (manager == nullptr || scope == nullptr)
      return;
    const bool vertical = p_Direction == kDirectionUp || p_Direction == kDirectionDown;
    // The cursor is not moved here but by a queued command, so the move takes its turn behind
    // commands already waiting. When the search finds nothing, the cursor stays where it is.
    if (Shape* found = manager->findBestShapeMatch(hovered, p_Direction, kSearchAngle, vertical, 0u, kSearchDistance, scope,
                                                   nullptr))
      queueMenuCommand(makeMenuCommand(MenuCommand::MoveCursorToShape, found->getName(), 0.0f));
  };
  const auto scrollSlots = [&](bool p_Down) {
    // At either end the key does nothing and makes no sound. The stop at 0 also matters because
    // the offset is unsigned and would wrap round to a huge value.
    if (p_Down ? slotScrollOffset >= kLastSlotScroll : slotScrollOffset == 0u)
      return;
    slotScrollOffset = p_Down ? slotScrollOffset + 1u : slotScrollOffset - 1u;
    fillSlotList(current, false);
    SoundSystem::playUISound(kSoundMove, false);
  };

  const bool optionsPage = isOptionsPage(current);
  switch (key)
  {
  case kKeyBack:
    goBack();
    break;
  // Outside the press-start page all five keys activate the item, and only select_hold passes
  // true, so the activation can tell a finished hold from a press.
  case kKeySelect:
  case kKeyStart1:
  case kKeyStart2:
  case kKeyStart3:
  case kKeySelectHold:
    if (current == PagePressStart)
    {
      if (Shape* prompt = manager != nullptr ? manager->getObjectByID(pageDefaultFocusIds[PagePressStart]) : nullptr)
      {
        prompt->setPropertyValue(kParticleEffectEnabled, "true");
        MenuShapes::animate(prompt, Name32("Scale"), Tessel::Foundation::NonRTTIAny(glm::vec3(1.0f, 0.0f, 1.0f), Name32("Vector3")), 1.1f,
                10u);
        if (Tessel::Core::Interpolator* fade = prompt->animate(Name32("AlphaValue"), 0.0f, 0.9f, 0u))
          fade->setClock(nullptr);
        prompt->setPropertyValue(kPressStartIdleProperty, "false");
        if (Shape* first = prompt->getChildShapeByIndex(0u))
          first->setVisible(false);
      }
      SoundSystem::playUISound(kSoundStartGame, false);
      // Keys 82, 83 and 84 give 1, 2 and 3; for example 84 - 82 + 1 = 3. Select and select_hold
      // give 0.
      const int32_t value = key >= kKeyStart1 && key <= kKeyStart3 ? static_cast<int32_t>(key - kKeyStart1 + 1u) : 0;
      // The event takes the arguments over.
      fireEvent(kEventPressStart, new Tessel::Core::IntEventArgs(p_Args->object, value));
      if (Shape* controlsTab = manager != nullptr ? manager->getObjectByID(optionsTabIds[2]) : nullptr)
      {
        // Decides which of its two pages the controls tab opens first. With no controller
        // connected it is the mouse page, and the tab gets state 0.
        const bool controller = Tessel::Core::Win32ControllerInput::getConnectedControllerCount() > 0u;
        controlsTabPage = controller ? PageOptionsControls : PageOptionsControlsMouse;
        controlsTab->setEnabledState(controller ? 1u : 0u);
        controlsTab->setAlphaValue(1.0f);
      }
    }
    else
      activateMenuItem(Name32(), key == kKeySelectHold);
    break;
  case kKeyUp:
  case kKeyDown:
    // Up and down do nothing on the slot pages, where left and right walk the rows and scroll.
    if (!isSlotPage(current))
      moveCursor(key == kKeyUp ? kDirectionUp : kDirectionDown);
    break;
  case kKeyLeft:
  case kKeyRight:
  {
    const bool left = key == kKeyLeft;
    // Over an option the keys change its value. Otherwise left on the first slot row scrolls back,
    // right on the last row scrolls on, and anything else moves the cursor. With nothing hovered
    // slotRowOf gives -1, which matches neither end.
    if (optionsPage && hovered != nullptr && !dialogOpen)
    {
      if (left)
        selectPreviousValue(hovered);
      else
        selectNextValue(hovered);
    }
    else if (slotRowOf(hovered) == (left ? 0 : static_cast<int32_t>(kSlotRowCount - 1u)))
      scrollSlots(!left);
    else
      moveCursor(left ? kDirectionLeft : kDirectionRight);
    break;
  }
  case kKeyNextValue:
  case kKeyPreviousValue:
  {
    const bool next = key == kKeyNextValue;
    if (optionsPage && hovered != nullptr)
    {
      if (next)
        selectNextValue(hovered);
      else
        selectPreviousValue(hovered);
    }
    else if (current == PageNewGame || current == PageLoadGame)
      scrollSlots(next);
    break;
  }
  case kKeyTabLeft:
  case kKeyTabRight:
  {
    if (!optionsPage)
      break;
    // The video and controls tabs each have two pages, and the ring holds whichever was chosen
    // last, so going round the tabs comes back to it.
    const int32_t ring[4] = {PageOptionsGameplay, static_cast<int32_t>(videoTabPage), PageOptionsAudio,
                             static_cast<int32_t>(controlsTabPage)};
    // An options page that is none of the other three counts as the first tab.
    uint32_t position = 0u;
    if (current == static_cast<int32_t>(controlsTabPage))
      position = 3u;
    else if (current == PageOptionsAudio)
      position = 2u;
    else if (current == static_cast<int32_t>(videoTabPage))
      position = 1u;
    // Adding 3 steps one back in a ring of four: left from 0 gives 3 % 4 = 3, the controls tab,
    // and right from 3 gives 4 % 4 = 0.
    position = key == kKeyTabLeft ? (position + 3u) % 4u : (position + 1u) % 4u;
    showOptionsPage(ring[position]);
    break;
  }
  case kKeyReset:
  {
    if (!dialogOpen && (current == PageBindingsController || (optionsPage && current != PageOptionsControls)))
    {
      askResetToDefaults();
      break;
    }
    const int32_t row = slotRowOf(hovered);
    if (row >= 0)
    {
      // With an offset of 2, hovered row 1 is slot 3. An empty slot asks nothing, as there is no
      // save to delete.
      const uint32_t slot = slotScrollOffset + static_cast<uint32_t>(row);
      if (slot < kSlotCount && slotValid[slot] != 0u)
        askDeleteSave();
    }
    break;
  }
  case kKeyUndo:
    if (current == PageMainStart || current == PageMainIngame)
      fireEvent(kEventMainPageCustomize, nullptr);
    else if (current == PageOptionsControls)
    {
      // The controller bindings wait until the bindings file has been written.
      if (saveWriteBusy == 0u)
      {
        openMenuPage(PageBindingsController, 1u);
        SoundSystem::playUISound(kSoundSelect, false);
        fadeOutOptionsHeader();
      }
    }
    else if (optionsPage && current != PageOptionsControlsMouse && !dialogOpen)
      askUndoChanges();
    break;
  case kKeySubTabLeft:
  case kKeySubTabRight:
    if (current == PageOptionsVideo || current == PageOptionsVideoAdvanced)
    {
      // With just two pages, both sub-tab keys do the same swap. Storing the choice first keeps
      // the tab ring in step with the page shown.
      videoTabPage = current == PageOptionsVideo ? PageOptionsVideoAdvanced : PageOptionsVideo;
      showOptionsPage(static_cast<int32_t>(videoTabPage));
    }
    else if (current == PageOptionsControls || current == PageOptionsControlsMouse)
    {
      controlsTabPage = current == PageOptionsControls ? PageOptionsControlsMouse : PageOptionsControls;
      showOptionsPage(static_cast<int32_t>(controlsTabPage));
    }
    break;
  default:
    break;
  }
  return false;
}
} // namespace Vantrel
