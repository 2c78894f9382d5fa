// The menu's one dialog shape and the hint bar: showing and closing the box with the buttons
// of its kind, and which input hints the bar offers for the page and the hovered element.

#include "VTPropertyNames.h"
#include "VTUIMenu.h"
#include "VTUIMenuShapes.h"

#include "TesselCoreInputSystem.h"
#include "TesselCoreInterpolator.h"
#include "TesselUI3DShapeManager.h"

namespace Vantrel
{
namespace VTUIMenuMessageBox
{
using Tessel::Foundation::NonRTTIAny;
using Tessel::UI3D::Shape;
using Tessel::UI3D::ShapeManager;
using Tessel::UI3D::TextComponent;

const Name32 kButtonTextPreset("menu_button");
const Name32 kButtonHighlightTextPreset("menu_button_highlighted");
// The scale a box opens from and shrinks back to, shared by showMessageBox and closeMessageBox.
const glm::vec3 kClosedScale(0.9f, 0.5f, 0.9f);

// The box's parts are known by their logical names, wherever they sit in its tree.
Shape* findByLogicalName(Shape* p_Root, Name32 p_Name)
{
  // Searches depth first and returns the first match: a child is tested before its own children,
  // and those before the next sibling. The root itself is never tested, and null means that no
  // such part exists.
  for (uint32_t index = 0u; index < p_Root->getChildShapeCount(); ++index)
  {
    Shape* child = p_Root->getChildShapeByIndex(index);
    if (child->getLogicalName() == p_Name)
      return child;
    if (Shape* found = findByLogicalName(child, p_Name))
      return found;
  }
  return nullptr;
}

// The licence box takes "select" away for its hold-to-accept; whatever closes it gives the
// press back, so that a box hidden from outside does not leave the menu without "select".
void restorePressToSelect(uint32_t p_ClosedMode)
{
  // Closing any other kind leaves both actions alone. The caller must pass the mode before it sets
  // dialogMode back to 0.
  if (p_ClosedMode != 5u || Tessel::Core::Globals::inputSystem == nullptr)
    return;
  Tessel::Core::Globals::inputSystem->setActionIdEnabled(Name32("select"), true);
  Tessel::Core::Globals::inputSystem->setActionIdEnabled(Name32("select_hold"), false);
}

NonRTTIAny scaleValue(const glm::vec3& p_Scale) { return NonRTTIAny(p_Scale, Name32("Vector3")); }

void setTextPreset(Shape* p_Shape, Name32 p_Preset)
{
  if (TextComponent* text = p_Shape->getComponentByName<TextComponent>())
    text->setTextDataPresetName(p_Preset);
}

// The order is shared by kButtonNames and by the bits in KindLayout::shown, so a new button goes
// before kButtonCount and into the name list at the same place.
enum ButtonIndex : uint32_t
{
  kOk,
  kCancel,
  kYes,
  kNo,
  kAccept,
  kView,
  kDecline,
  kButtonCount,
};

const char* const kButtonNames[kButtonCount] = {"ok", "cancel", "yes", "no", "accept", "view", "decline"};

struct KindLayout
{
  // kind is matched against the queued command; mode is the number that dialogMode takes, which
  // the key and hint code test.
  int32_t kind;
  uint32_t mode;
  // Bits by ButtonIndex.
  uint32_t shown;
  ButtonIndex highlighted;
};

// In the last row accept is bit 4 and decline is bit 6, so shown is 16 + 64 = 80. The wait dialog
// shows 0, that is, no buttons.
const KindLayout kLayouts[] = {
    {MenuCommand::ShowWaitDialog, 1u, 0u, kNo},
    {MenuCommand::ShowCancelDialog, 2u, 1u << kCancel, kNo},
    {MenuCommand::ShowOkDialog, 3u, 1u << kOk, kNo},
    {MenuCommand::ShowYesNoDialog, 4u, (1u << kYes) | (1u << kNo), kOk},
    {MenuCommand::ShowAcceptDeclineDialog, 5u, (1u << kAccept) | (1u << kDecline), kAccept},
};

// Where the hovered element is in the option rows: 0 none or a row without a control, 1 a
// checkbox, 2 a slider or a selector.
uint32_t hoveredRowKind(UIMenu& p_Menu, Shape* p_Hovered)
{
  if (p_Hovered == nullptr)
    return 0u;
  const UIMenu::SettingEntry* entry = p_Menu.findSettingEntryForShape(p_Hovered);
  if (entry == nullptr)
    return 0u;
  if (entry->kind == 1u)
    return 1u;
  // Kinds 2 and 3 give the same answer because the hint bar treats both alike.
  return entry->kind == 2u || entry->kind == 3u ? 2u : 0u;
}

int32_t hoveredSlotRow(Shape* p_Hovered)
{
  if (p_Hovered == nullptr)
    return -1;
  static const Name32 kRows[UIMenu::kSlotRowCount] = {Name32("slot1"), Name32("slot2"), Name32("slot3"), Name32("slot4")};
  for (uint32_t row = 0u; row < UIMenu::kSlotRowCount; ++row)
  {
    if (p_Hovered->getLogicalName() == kRows[row])
      return static_cast<int32_t>(row);
  }
  return -1;
}
} // namespace VTUIMenuMessageBox

using namespace VTUIMenuMessageBox;

// The shapes may be missing, and then their part is skipped; the mode and the hints are still set,
// so the menu behaves as if the dialog were open.
void UIMenu::showMessageBox(const MenuCommand& p_Command)
{
  const KindLayout* layout = nullptr;
  for (const KindLayout& candidate : kLayouts)
  {
    if (candidate.kind == p_Command.kind)
      layout = &candidate;
  }
  // A command of another kind changes nothing, not even the dialog mode.
  if (layout == nullptr)
    return;

  if (Shape* backdrop = MenuShapes::byId(dialogBackdropId))
  {
    // Made transparent before it is shown, so that it does not appear for a moment at its old
    // strength.
    backdrop->setAlphaValue(0.0f);
    backdrop->setVisible(true);
    MenuShapes::animateAlpha(backdrop, 0.9f, 0.35f, 10u);
  }

  if (Shape* box = MenuShapes::byId(dialogId))
  {
    Shape* buttons[kButtonCount] = {};
    for (uint32_t index = 0u; index < kButtonCount; ++index)
    {
      buttons[index] = findByLogicalName(box, Name32(kButtonNames[index]));
      // The one box serves every kind, so each button first goes back to the plain look; otherwise
      // the highlight of the previous dialog would remain.
      if (buttons[index] != nullptr)
        setTextPreset(buttons[index], kButtonTextPreset);
    }
    if (Shape* title = findByLogicalName(box, Name32("title")))
    {
      if (TextComponent* text = title->getComponentByName<TextComponent>())
      {
        text->setLocalizedStringID(p_Command.titleId);
        // An invalid title ID turns the title text off, so a dialog without a title does not show
        // the last one's.
        text->setTextEnabled(p_Command.titleId.valid());
      }
    }
    if (Shape* body = findByLogicalName(box, Name32("text")))
    {
      if (TextComponent* text = body->getComponentByName<TextComponent>())
      {
        // Ready-made text wins over the text ID, which is used only when the text is empty.
        if (!p_Command.text.empty())
          text->setText(p_Command.text, true);
        else
          text->setLocalizedStringID(p_Command.textId);
      }
    }
    for (uint32_t index = 0u; index < kButtonCount; ++index)
    {
      // Visibility is set both ways for each button found, which also hides those left over from
      // the previous kind.
      if (buttons[index] != nullptr)
        buttons[index]->setVisible((layout->shown & (1u << index)) != 0u);
    }
    if (Shape* highlighted = buttons[layout->highlighted])
      setTextPreset(highlighted, kButtonHighlightTextPreset);

    // Starting values are set outright, so the opening looks the same whatever an earlier close
    // left behind.
    box->setAlphaValue(0.0f);
    box->setScale(kClosedScale);
    MenuShapes::animateAlpha(box, 1.0f, p_Command.duration, 10u);
    MenuShapes::animate(box, kScale, scaleValue(glm::vec3(1.0f)), p_Command.duration, 10u);
  }

  // The licence agreement is accepted by holding the button, not by a press.
  if (p_Command.kind == MenuCommand::ShowAcceptDeclineDialog && Tessel::Core::Globals::inputSystem != nullptr)
  {
    Tessel::Core::Globals::inputSystem->setActionIdEnabled(Name32("select"), false);
    Tessel::Core::Globals::inputSystem->setActionIdEnabled(Name32("select_hold"), true);
  }

  // Must come before the hints are updated, since updateInputHints chooses by this mode.
  dialogMode = layout->mode;
  updateInputHints();
}

// The mode drops to 0 at once while the box is still fading, so keys go to the page again before
// the animation ends. The backdrop takes a fixed 0.2, whatever p_Seconds is.
void UIMenu::closeMessageBox(float p_Seconds)
{
  if (Shape* backdrop = MenuShapes::byId(dialogBackdropId))
    MenuShapes::animateAlpha(backdrop, 0.0f, 0.2f, 10u);
  if (Shape* box = MenuShapes::byId(dialogId))
  {
    MenuShapes::animateAlpha(box, 0.0f, p_Seconds, 10u);
    MenuShapes::animate(box, kScale, scaleValue(kClosedScale), p_Seconds, 10u);
  }
  // Needs the mode that is being closed, so it has to run before the next line clears it.
  restorePressToSelect(dialogMode);
  dialogMode = 0u;
  waitConditions = 0u;
}

// Ends the dialog state just as closeMessageBox does, but sets the alpha directly instead of
// animating it.
void UIMenu::hideMessageBox()
{
  if (Shape* backdrop = MenuShapes::byId(dialogBackdropId))
    backdrop->setAlphaValue(0.0f);
  if (Shape* box = MenuShapes::byId(dialogId))
    box->setAlphaValue(0.0f);
  restorePressToSelect(dialogMode);
  dialogMode = 0u;
  waitConditions = 0u;
}

// Works the mask out afresh from the dialog, the page and the hovered shape, and only stores it.
// Any change to one of these needs another call, and each call also restarts the delay.
void UIMenu::updateInputHints()
{
  inputHintDelay = 0.1f;
  Shape* hovered = ShapeManager::hasInstance() ? ShapeManager::getInstance()->getShapeCursorIsOver() : nullptr;
  const int32_t page = getCurrentMenuPage();
  // Stays 0, no hints, for a page that none of the branches below covers.
  uint32_t mask = 0u;
  switch (dialogMode)
  {
  case 2u:
    // The cancel dialog offers its hint only while bit 0x04 of waitConditions is clear.
    mask = (waitConditions & 0x04u) != 0u ? 0u : 0x800u;
    break;
  case 3u:
    mask = 0x8u;
    break;
  case 1u:
  case 4u:
  case 5u:
    mask = 0x80Au;
    break;
  default:
    if (page == PageMainStart || page == PageMainIngame || page == PageOptionsPc)
      mask = 0x9u;
    else if (page == PageLoadGame || page == PageSaveGame || page == PageNewGame)
    {
      const int32_t row = hoveredSlotRow(hovered);
      if (row < 0)
        mask = 0x802u;
      else
      {
        const uint32_t slot = slotScrollOffset + static_cast<uint32_t>(row);
        const bool valid = slot < kSlotCount && slotValid[slot] != 0u;
        // An empty slot on the load page lacks bit 0x8, while on the save and new game pages it
        // keeps it. A used slot gets 0x80A + 0x100 = 0x90A on all three.
        mask = page == PageLoadGame && !valid ? 0x802u : 0x80Au;
        if (valid)
          mask |= 0x100u;
      }
    }
    else if (page == PageOptionsControls)
    {
      const uint32_t row = hoveredRowKind(*this, hovered);
      // A slider row gives 0x800 + 0x4 + 0x80 = 0x884. Bit 0x80 goes away while a save is being
      // written, when onEventKeyPressed also refuses to open the controller bindings.
      mask = 0x800u | (row == 2u ? 0x4u : 0u) | (row == 1u ? 0x10u : 0u) | (saveWriteBusy != 0u ? 0u : 0x80u);
    }
    else if (page == PageBindingsKeyboard)
      mask = 0u;
    else if (page == PageBindingsController)
    {
      if (bindingCaptureShape != nullptr)
        mask = 0x200u;
      else
      {
        mask = 0x821u;
        if (const BindingEntry* entry = hovered != nullptr ? findBindingEntryTextForShape(hovered) : nullptr)
        {
          const auto input = controllerInputsByLabel.find(Name32(entry->labelId.c_str()));
          // A row that has an input adds 0x408 to the plain 0x821. A cleared row holds an empty
          // string and stays at 0x821.
          if (input != controllerInputsByLabel.end() && !input->second.empty())
            mask = 0xC29u;
        }
      }
    }
    else if (page >= PageMainStart && page <= PageBindingsController)
    {
      const uint32_t row = hoveredRowKind(*this, hovered);
      mask = row == 2u ? 0x865u : (row == 1u ? 0x871u : 0x861u);
      // Each of the three values above contains bit 0x40, so subtracting simply clears it: 0x865
      // becomes 0x825. A new value without that bit would come out wrong here.
      if (page == PageOptionsControlsMouse)
        mask -= 0x40u;
    }
    break;
  }
  inputHintMask = mask;
}
} // namespace Vantrel
