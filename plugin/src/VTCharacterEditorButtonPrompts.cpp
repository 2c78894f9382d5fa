// The character editor's button-prompt line: the legend of what can be pressed now, the second
// prompt (the undo binding with the gamepad, its text with the mouse) and the page prompt that
// names the category keys while a page has the input.
#include "VTCharacterEditorWidgets.h"

#include "TesselCoreInputSystem.h"
#include "TesselCoreStringTable.h"
#include "TesselFoundationStringUtil.h"
#include "TesselUISystem.h"
#include "VTCharacterEditorContext.h"
#include "VTInputDeviceKinds.h"
#include "VTNextUIHelper.h"

namespace Vantrel
{
namespace
{
namespace UI = Tessel::UI;
using Tessel::Foundation::String;

constexpr Name32 kPromptTable{0x080871D9u};
constexpr Name32 kLegendText{0x76584F16u};
constexpr Name32 kSecondPromptText{0xEBD934D6u};
constexpr Name32 kPagePromptText{0x1DAA0A4Fu};
constexpr Name32 kSecondPromptAction{0x3C927A59u};
constexpr Name32 kSliderHintText{0x3CCA8765u};
constexpr Name32 kSecondPromptMouseText{0x85DEEBF1u};
const Name32 kPreviousCategory{"ce_previous_category"};
const Name32 kNextCategory{"ce_next_category"};
const Name32 kTextComponent{"Text"};
constexpr uint32_t kImagerySize = 2u;
constexpr float kPromptScale = 1.65f;
const char* const kSliderHintImage = "<img image=gui_buttons:dpad_left_right_64 scale=1.650>";
const char* const kFourBlanks = "    ";
const char* const kNineBlanks = "         ";

// The prompt table's text of the id: the id's own text without the text tables, nothing when
// the table or the id is missing.
String promptText(Name32 p_Id)
{
  const Tessel::Core::StringMultiTable* tables = Tessel::Core::Singleton<Tessel::Core::StringMultiTable>::getInstancePtr();
  if (tables == nullptr)
    return p_Id.toString();
  const Tessel::Core::StringTable* table = tables->getStringTable(kPromptTable);
  if (table == nullptr)
    return Tessel::Foundation::StringUtil::Blank;
  bool found = false;
  const String text = table->getString(p_Id, found);
  return found ? text : Tessel::Foundation::StringUtil::Blank;
}

String bindingText(const Tessel::Core::Next::InputSystem& p_Input, Name32 p_Action, float p_Scale)
{
  String text;
  p_Input.generateBindingString(p_Action, text, kImagerySize, p_Scale, true, 4);
  return text;
}
} // namespace

void refreshButtonPrompts(Ref p_SheetRoot)
{
  const Tessel::Core::Next::InputSystem* input = Tessel::Core::Globals::inputSystem;
  if (input == nullptr)
    return;
  const bool gamepad = input->getInputDeviceTypeUsedLast() == kGamepadDevice;
  String legend;
  input->generateBindingsLegendString(legend, kImagerySize, 9u, kPromptScale, 4u);
  if (gamepad && sliderFocused)
    legend += String(kSliderHintImage) + kFourBlanks + promptText(kSliderHintText);
  const Ref secondPrompt = Helper::findComponentByShapeName(p_SheetRoot, kTextComponent, kSecondPromptText);
  if (gamepad)
  {
    UI::Component::Text::setText(secondPrompt, bindingText(*input, kSecondPromptAction, 2.0f));
  }
  else
  {
    legend += kNineBlanks + bindingText(*input, kSecondPromptAction, kPromptScale);
    UI::Component::Text::setText(secondPrompt, promptText(kSecondPromptMouseText));
  }
  UI::Component::Text::setText(Helper::findComponentByShapeName(p_SheetRoot, kTextComponent, kLegendText), legend);
  const Ref pagePrompt = Helper::findComponentByShapeName(p_SheetRoot, kTextComponent, kPagePromptText);
  if (pageFocus == kPageFocusNavigation)
  {
    UI::Shape::setVisible(UI::Component::Text::getShape(pagePrompt), false);
    return;
  }
  UI::Shape::setVisible(UI::Component::Text::getShape(pagePrompt), true);
  UI::Component::Text::setText(pagePrompt, bindingText(*input, kPreviousCategory, kPromptScale) + kNineBlanks +
                                               bindingText(*input, kNextCategory, kPromptScale));
}
} // namespace Vantrel
