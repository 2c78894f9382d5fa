// What the player does with option rows: stepping values with the arrows, hovering a row
// (its highlight and help text), dragging sliders and the rows that grey out while another
// setting makes them pointless; also the look-ups from a shape to its page, row or binding.
#include "VTApplicationAccess.h"
#include "VTInputDeviceKinds.h"
#include "VTUIMenu.h"
#include "VTUIMenuShapes.h"

#include "TesselCoreApplication.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreSettingsManager.h"
#include "TesselCoreSoundSystem.h"
#include "TesselCoreVector4Property.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTTutorialHints.h"

#include <cmath>
#include <cstdlib>

namespace Vantrel
{
using Tessel::Core::Application;
using Tessel::Core::Setting;
using Tessel::Core::SettingsManager;
using Tessel::Foundation::String;
using Tessel::UI3D::Shape;
using Tessel::UI3D::ShapeManager;
using Tessel::UI3D::TextComponent;

namespace
{
const Name32 kSelectSound("ui_menu_select");
const Name32 kMoveSound("ui_menu_move");
// Must match the logical names that createEntryWidgets gives the arrows.
const Name32 kArrowLeft("arrow_l");
const Name32 kArrowRight("arrow_r");
const Name32 kImageNameProperty("ImageName");
const Name32 kDepthOffsetProperty("DepthOffset");
const Name32 kPanelColorProperty("PanelColor");
const Name32 kDeleteHintShape("game_menu_btn_delete");
const Name32 kDeleteAction("savegame_delete");
const Name32 kDeleteLegendText("ID_GUI_MENU_LEGEND_DELETE");
// The controls page shows the help of its rows in a shape of its own.
const Name32 kControlsHelpShape("menu_options_controls_help");
// Has to equal the markup in the localized legend character for character, or the button picture
// stays in the text next to the key name.
const char* const kDeleteButtonMarkup = "<img image=gui_buttons:btn_x_64 scale=2.0>";
const Name32 kSmallTextPreset("preset_game_menu_small");
const Name32 kActiveLabelPreset("preset_game_menu_small_active");
const Name32 kActiveValuePreset("preset_game_menu_saveslot_lvlname_active");
const glm::vec4 kPanelIdleColor(1.0f, 1.0f, 1.0f, 0.0f);
const glm::vec4 kPanelHoverColor(1.0f, 1.0f, 1.0f, 0.15f);
constexpr float kDisabledRowAlpha = 0.3f;
// At or above this step size a slider moves in steps and its value does not reach the
// setting through its movement events.
constexpr float kContinuousSliderStep = 1e-6f;
constexpr int kHighestDynamicResolutionRate = 60;

// Null when there is no settings manager or no such setting; the callers test for it.
Setting* findSetting(Name32 p_Key)
{
  SettingsManager* settings = SettingsManager::getInstancePtr();
  return settings != nullptr ? settings->getSettingByAlias(p_Key) : nullptr;
}

ShapeManager* shapes()
{
  return ShapeManager::hasInstance() ? ShapeManager::getInstance() : nullptr;
}

bool usingGamepad()
{
  return Tessel::Core::Globals::inputSystem != nullptr &&
         Tessel::Core::Globals::inputSystem->getInputDeviceTypeUsedLast() == kGamepadDevice;
}

void playSound(Name32 p_Sound)
{
  Tessel::Core::SoundSystem::playUISound(p_Sound, false);
}

// Adding 0.5 before floor rounds to the nearest whole percent: 0.756 becomes 75.6, then 76.1, and
// shows as "76%". Shares above 1 are allowed, so 1.25 shows as "125%".
String percentText(float p_Share)
{
  return Tessel::Foundation::StringUtil::toString(static_cast<int>(std::floor(p_Share * 100.0f + 0.5f))) + "%";
}

// Enabled rows take the cursor and show fully; disabled ones are faded and deaf.
void setRowEnabled(UIMenu::SettingEntry* p_Entry, bool p_Enabled)
{
  // Lets callers pass on whatever the look-up gave them, including an entry that got no shapes.
  if (p_Entry == nullptr || p_Entry->rowShape == nullptr)
    return;
  p_Entry->rowShape->setEnabledState(p_Enabled ? 1u : 0u);
  p_Entry->rowShape->setAlphaValue(p_Enabled ? 1.0f : kDisabledRowAlpha);
}

bool isThickScriptLanguage(const String& p_Language)
{
  // The names are compared exactly, in lower case and without spaces.
  return p_Language == "japanese" || p_Language == "traditionalchinese" || p_Language == "chinese";
}
} // namespace

void UIMenu::selectPreviousValue(Shape* p_Shape)
{
  stepEntryValue(p_Shape, false);
}

void UIMenu::selectNextValue(Shape* p_Shape)
{
  stepEntryValue(p_Shape, true);
}

// Moves the value of the row that the shape belongs to by one step. A selector writes its new
// value to the setting here, while the slider branch only moves the slider and refreshes its text.
// Checkboxes are left unchanged and make no sound.
void UIMenu::stepEntryValue(Shape* p_Shape, bool p_Forward)
{
  if (p_Shape == nullptr)
    return;
  SettingEntry* entry = findSettingEntryForShape(p_Shape);
  if (entry != nullptr)
  {
    if (entry->kind != 1u)
      playSound(kSelectSound);
    if (entry->kind == 2u)
    {
      if (Tessel::UI3D::SliderComponent* slider = getSliderComponent(entry->controlShape))
      {
        if (p_Forward)
          slider->incrementCurrentValue();
        else
          slider->decrementCurrentValue();
        // Read after the step, so the text shows the new position.
        updateSliderValueText(*entry, slider->getSliderThumbPosition());
      }
    }
    else if (entry->kind == 3u && !entry->values.empty())
    {
      const int32_t count = static_cast<int32_t>(entry->values.size());
      // A negative index, meaning that nothing is chosen, counts as the first value, so a step
      // forward from -1 lands on 1.
      const int32_t current = entry->valueIndex < 0 ? 0 : entry->valueIndex;
      // Wraps at both ends: with four values, forward from 3 gives 0 and back from 0 gives 3. For
      // the detail level the last value is then skipped: with five values, forward from 3 would
      // give 4 and becomes 0, and back from 0 would give 4 and becomes 3.
      int32_t index = p_Forward ? (current + 1) % count : (current == 0 ? count - 1 : current - 1);
      // The custom detail level is where hand-set levels land, never a step of its own.
      if (entry->key == "general_detail_level" && count > 1 && index == count - 1)
        index = p_Forward ? 0 : count - 2;
      // The index goes in first, because the two calls below are handed nothing but the entry.
      entry->valueIndex = index;
      showSelectorValue(*entry);
      syncSettingFromEntry(*entry);
    }
    // These rows grey out others according to the text of a setting, so this has to follow the
    // write to the setting above.
    if (entry->key == "vsync_enabled")
      updateFrameRateRowState();
    else if (entry->key == "max_frame_rate")
      updateDynamicResolutionRowState();
  }
  updateInputHints();
}

// Moves the highlight from the row the cursor left to the one it entered, swaps the arrow images
// and updates the delete hint of the save slots. It returns false on every path.
bool UIMenu::onHoveredShapeChanged(Tessel::Core::EventArgs& p_Args)
{
  auto* change = dynamic_cast<Tessel::UI3D::CursorShapeChangedEventArgs*>(&p_Args);
  Tessel::Core::GameStateManager* states =
      Tessel::Core::GameStateManager::hasInstance() ? Tessel::Core::GameStateManager::getInstance() : nullptr;
  // A menu that is covered by another game state ignores the cursor.
  if (change == nullptr || states == nullptr || states->getTopGameState() != this)
    return false;
  Shape* entered = change->entered;
  Shape* left = change->left;
  // Shapes that are no arrows fall through without effect, so it can be called with whatever the
  // cursor entered or left, null included.
  auto setArrowImage = [](Shape* p_Arrow, bool p_Hovered) {
    if (p_Arrow == nullptr)
      return;
    const Name32 logical = p_Arrow->getLogicalName();
    if (logical != kArrowLeft && logical != kArrowRight)
      return;
    auto* image = p_Arrow->getComponentByName<Tessel::UI3D::ImageComponent>();
    if (image == nullptr)
      return;
    const char* name = logical == kArrowLeft ? (p_Hovered ? "SliderTrackLeftHover" : "SliderTrackLeft")
                                             : (p_Hovered ? "SliderTrackRightHover" : "SliderTrackRight");
    image->setPropertyValue(kImageNameProperty, name);
  };
  // Comes before the early return for moves within one row: going from an arrow to the value
  // beside it must still reset the arrow's image.
  setArrowImage(entered, true);
  setArrowImage(left, false);

  SettingEntry* enteredEntry = findSettingEntryForShape(entered);
  SettingEntry* leftEntry = findSettingEntryForShape(left);
  // Moving within one row (label, arrows, value) keeps its highlight as it is.
  if (enteredEntry != nullptr && enteredEntry == leftEntry)
    return false;
  // The old row is switched off before the new one is switched on. highlightEntry clears
  // hoveredEntry and hides the shared help when switching off, so the reverse order would wipe out
  // what the new row has just set.
  if (leftEntry != nullptr)
    highlightEntry(leftEntry, false);
  else if (left != nullptr)
    setEntryHighlight(left, false);
  if (enteredEntry != nullptr)
    highlightEntry(enteredEntry, true);
  else if (entered != nullptr)
    setEntryHighlight(entered, true);
  if (entered != nullptr)
    updateInputHints();

  if (ShapeManager* manager = shapes())
  {
    if (Shape* deleteHint = manager->getShapeByName(kDeleteHintShape))
    {
      bool show = false;
      // The hint names a key, so it is hidden while a gamepad was the device used last.
      if (entered != nullptr && !usingGamepad())
      {
        for (uint32_t row = 0u; row < kSlotRowCount; ++row)
        {
          // Shape names count from 1 and belong to visible rows, not to slots: with
          // slotScrollOffset 3, "slot1" stands for slot 3. The slot is checked against kSlotCount
          // before slotValid is read.
          const Name32 slotName(("slot" + std::to_string(row + 1u)).c_str());
          const uint32_t slot = slotScrollOffset + row;
          if ((entered->getLogicalName() == slotName || entered->getName() == slotName) && slot < kSlotCount &&
              slotValid[slot] != 0u)
            show = true;
        }
      }
      if (show)
      {
        String binding;
        if (Tessel::Core::Globals::inputSystem != nullptr)
          Tessel::Core::Globals::inputSystem->generateKeyboardBindingString(kDeleteAction, binding);
        String legend = TextComponent::getLocalizedStringFromName(kDeleteLegendText);
        // Swaps the picture of the gamepad button for the key: the markup is cut out and the
        // binding text is put in front.
        Tessel::Foundation::StringUtil::removeSubstring(legend, kDeleteButtonMarkup);
        if (TextComponent* text = deleteHint->getComponentByName<TextComponent>())
          text->setText(binding + " " + legend, true);
      }
      deleteHint->setVisible(show);
    }
  }
  return false;
}

// Switches everything that marks a row as hovered on or off: the help text, sound, highlight,
// label and value. Each part is optional, so shapes and components are tested one by one.
void UIMenu::highlightEntry(SettingEntry* p_Entry, bool p_On)
{
  // Set before the null test, so a call with a null entry still clears the hovered row.
  hoveredEntry = p_On ? p_Entry : nullptr;
  if (p_Entry == nullptr)
    return;
  if (p_Entry->key == "brightness")
  {
    if (Shape* preview = MenuShapes::byId(brightnessImageId))
      preview->setVisible(p_On);
  }

  Shape* headerHelp = MenuShapes::byId(optionsHelpHeaderId);
  ShapeManager* manager = shapes();
  Shape* controlsHelp = manager != nullptr ? manager->getShapeByName(kControlsHelpShape) : nullptr;
  // Both help shapes are hidden first, whatever the page; only the one that belongs to the current
  // page can come back below.
  if (headerHelp != nullptr)
    headerHelp->setVisible(false);
  if (controlsHelp != nullptr)
    controlsHelp->setVisible(false);
  const bool controlsPage = getCurrentMenuPage() == PageOptionsControls;
  if (Shape* help = controlsPage ? controlsHelp : headerHelp)
  {
    help->setVisible(p_On);
    if (p_On)
    {
      String helpId = p_Entry->key;
      Tessel::Foundation::StringUtil::toUpper(helpId);
      // For "vsync_enabled" this is "ID_GUI_MENU_OPTIONS_VSYNC_ENABLED_HELP".
      const Name32 helpText(String("ID_GUI_MENU_OPTIONS_") + helpId + "_HELP");
      if (hasLocalizedString(helpText))
      {
        // On the controls page the text sits in the help shape itself; elsewhere it has a shape of
        // its own, and the header is the fallback when that one has no text.
        Shape* textShape = controlsPage ? help : MenuShapes::byId(optionsHelpTextId);
        TextComponent* text = textShape != nullptr ? textShape->getComponentByName<TextComponent>() : nullptr;
        if (text == nullptr)
          text = help->getComponentByName<TextComponent>();
        if (text != nullptr)
          text->setLocalizedStringID(helpText);
      }
      else
      {
        // Without a translated help text the shape is hidden again, or it would show the help of
        // an earlier row.
        help->setVisible(false);
      }
    }
  }
  if (p_On)
    playSound(kMoveSound);

  // The number of a slider shows only while its row is hovered; a selector's value stays visible.
  if (p_Entry->kind == 2u && p_Entry->valueTextShape != nullptr)
    p_Entry->valueTextShape->setVisible(p_On);

  Shape* row = p_Entry->rowShape;
  if (p_Entry->highlightShape != nullptr)
  {
    p_Entry->highlightShape->setVisible(p_On);
    if (row != nullptr)
    {
      // Only a gamepad moves the row in depth, animated to 0.2 and back to 0. With other devices
      // the offset is set to 0 at once, on entering as on leaving.
      if (usingGamepad())
        MenuShapes::animate(row, kDepthOffsetProperty, Tessel::Foundation::NonRTTIAny(p_On ? 0.2f : 0.0f, Name32::Blank), p_On ? 0.1f : 0.2f,
                p_On ? 10u : 0u);
      else
        row->setDepthOffset(0.0f);
    }
  }
  else if (row != nullptr && row->getComponentByName<Tessel::UI3D::PanelComponent>() != nullptr)
  {
    // A running fade has to stop before the idle colour is set, or it would go on changing the
    // colour.
    if (!p_On)
      row->stopAnimatingProperty(kPanelColorProperty);
    row->getComponentByName<Tessel::UI3D::PanelComponent>()->setPanelColor(kPanelIdleColor);
    if (p_On)
      MenuShapes::animate(row, kPanelColorProperty, Tessel::Foundation::NonRTTIAny(kPanelHoverColor, Name32::Blank), 0.1f, 10u);
  }

  if (p_Entry->kind == 1u)
  {
    if (Tessel::UI3D::CheckboxComponent* checkbox = getCheckboxComponent(p_Entry->controlShape))
      checkbox->setHovered(p_On);
  }

  if (row != nullptr)
  {
    if (Shape* label = row->getChildShapeByLogicalName(Name32("label")))
    {
      if (TextComponent* text = label->getComponentByName<TextComponent>())
      {
        // The preset goes in first and the thickness after it. The three languages named above get
        // a thinner active label, 0.475 instead of 0.7, and are also the only ones given a
        // thickness of their own on leaving.
        text->setTextDataPresetName(p_On ? kActiveLabelPreset : kSmallTextPreset);
        Application* app = application();
        const bool thickScript = app != nullptr && isThickScriptLanguage(app->getGameLanguageText());
        if (p_On)
          text->setThicknessText(0u, thickScript ? 0.475f : 0.7f);
        else if (thickScript)
          text->setThicknessText(0u, 0.425f);
      }
    }
  }
  if (TextComponent* valueText = p_Entry->valueTextShape != nullptr
                                     ? p_Entry->valueTextShape->getComponentByName<TextComponent>()
                                     : nullptr)
    valueText->setTextDataPresetName(p_On ? kActiveValuePreset : kSmallTextPreset);
}

// Carries a slider move into the value text and, for sliders without steps, into the setting. It
// returns false on every path.
bool UIMenu::onSliderValueChanged(Tessel::Core::EventArgs& p_Args)
{
  auto* change = dynamic_cast<Tessel::UI3D::SliderValueChangedEventArgs*>(&p_Args);
  if (change == nullptr || change->slider == nullptr || change->slider->getShape() == nullptr)
    return false;
  Application* app = application();
  const uint32_t frame = app != nullptr ? static_cast<uint32_t>(app->getFrameCount()) : 0u;
  // A drag reports many moves a frame: the setting follows once per frame.
  if (frame == lastSliderFrame)
    return false;
  // One mark serves all sliders, and the first event of a frame takes it, even if no setting is
  // found below. Later events in that frame are dropped.
  lastSliderFrame = frame;
  Tessel::UI3D::SliderComponent* slider = change->slider;
  // The slider's shape carries the setting's key as its logical name, given in createEntryWidgets.
  Setting* setting = findSetting(slider->getShape()->getLogicalName());
  if (setting == nullptr)
    return false;
  SettingEntry* entry = findSettingEntry(setting->key);
  if (entry != nullptr && entry->kind == 2u && entry->valueTextShape != nullptr)
    updateSliderValueText(*entry, slider->getSliderThumbPosition());
  // The value text is already up to date at this point, so a slider with steps still shows its
  // number.
  if (slider->getSliderStepSize() >= kContinuousSliderStep)
    return false;
  // On the two video pages a drag stores the value without applying it; brightness is the
  // exception, so that its effect can be seen at once. On other pages the setting itself decides:
  // a volume is applied unless it is marked for later.
  bool apply = !setting->isAppliedLater();
  const int32_t page = getCurrentMenuPage();
  if (apply && (page == PageOptionsVideo || page == PageOptionsVideoAdvanced))
    apply = setting->key == "brightness";
  setting->set(Tessel::Foundation::StringUtil::toString(change->value), apply);
  return false;
}

// Picks the form of the number by key. The three scale rows show their real value and the field of
// view a rounded number, while other sliders show the thumb's share of the track.
void UIMenu::updateSliderValueText(SettingEntry& p_Entry, float p_ThumbPosition)
{
  TextComponent* text =
      p_Entry.valueTextShape != nullptr ? p_Entry.valueTextShape->getComponentByName<TextComponent>() : nullptr;
  if (text == nullptr)
    return;
  Tessel::UI3D::SliderComponent* slider = getSliderComponent(p_Entry.controlShape);
  // The difference matters for hud_scale, which runs from 0.75 to 1.25: the value 1.0 shows as
  // "100%", although the thumb is at 50%. A brightness of -0.25 in -0.5 to 0.5 shows its share,
  // "25%".
  const float value = slider != nullptr ? slider->getCurrentValue() : 0.0f;
  if (p_Entry.key == "gamecam_fov")
    text->setText(Tessel::Foundation::StringUtil::toString(static_cast<int>(std::floor(value + 0.5f))), true);
  else if (p_Entry.key == "internal_renderbuffer_scale" || p_Entry.key == "dynamic_resolution_factor" ||
           p_Entry.key == "hud_scale")
    text->setText(percentText(value), true);
  else
    text->setText(percentText(p_ThumbPosition), true);
}

void UIMenu::updateFrameRateRowState()
{
  SettingEntry* frameRate = findSettingEntry("max_frame_rate");
  if (frameRate == nullptr)
    return;
  // A frame-rate cap only counts while the display does not pace the frames.
  Setting* vsync = findSetting(Name32("vsync_enabled"));
  // Only the exact text "Off" enables the row; another value or a missing setting greys it out.
  setRowEnabled(frameRate, vsync != nullptr && vsync->get() == "Off");
}

// Greys out the dynamic resolution row while the frame-rate cap is above 60. Without that row,
// which is left out unless the mode is in use, there is nothing to do.
void UIMenu::updateDynamicResolutionRowState()
{
  SettingEntry* dynamicResolution = findSettingEntry("dynamic_resolution_mode");
  if (dynamicResolution == nullptr)
    return;
  Setting* frameRate = findSetting(Name32("max_frame_rate"));
  // A missing setting counts as 0, and so does text that does not start with a number, which
  // leaves the row enabled. "60" still passes; "75" does not.
  const int rate = frameRate != nullptr ? std::atoi(frameRate->get().c_str()) : 0;
  setRowEnabled(dynamicResolution, rate <= kHighestDynamicResolutionRate);
}

// Climbs from the shape towards the top and returns the first page whose root it meets. A result
// of 0 can mean page 0 as well as no page found, so callers cannot tell the two apart.
uint32_t UIMenu::findPageOfShape(Shape* p_Shape) const
{
  ShapeManager* manager = shapes();
  if (manager == nullptr || p_Shape == nullptr)
    return 0u;
  for (uint32_t page = 0u; page < kPageCount; ++page)
  {
    Shape* root = manager->getObjectByID(pageRootIds[page]);
    if (root == nullptr)
      continue;
    // Starts at the shape itself, so a page's root is found to be on its own page.
    for (Shape* shape = p_Shape; shape != nullptr; shape = shape->getParentShape())
    {
      if (shape->getName() == root->getName())
        return page;
    }
  }
  return 0u;
}

// Blank stands for no manager and for no shape under the cursor.
Name32 UIMenu::getHoveredLogicalName() const
{
  ShapeManager* manager = shapes();
  Shape* hovered = manager != nullptr ? manager->getShapeCursorIsOver() : nullptr;
  return hovered != nullptr ? hovered->getLogicalName() : Name32::Blank;
}

// Looks a key binding up by the text id of its label, on one page only. An invalid name or a page
// without bindings gives null.
UIMenu::BindingEntry* UIMenu::findBindingEntryText(Name32 p_Name, int32_t p_Page)
{
  auto rows = bindingEntries.find(static_cast<eMenuPage>(p_Page));
  if (rows == bindingEntries.end() || !p_Name.valid())
    return nullptr;
  for (BindingEntry& entry : rows->second)
  {
    if (Name32(entry.labelId) == p_Name)
      return &entry;
  }
  return nullptr;
}

UIMenu::BindingEntry* UIMenu::findBindingEntryTextForShape(Shape* p_Shape)
{
  if (p_Shape == nullptr)
    return nullptr;
  // The page is worked out once from the shape itself and holds for its parent too. Trying the
  // parent lets a child shape inside a binding row lead to that row's entry.
  const int32_t page = static_cast<int32_t>(findPageOfShape(p_Shape));
  if (BindingEntry* entry = findBindingEntryText(p_Shape->getLogicalName(), page))
    return entry;
  Shape* parent = p_Shape->getParentShape();
  return parent != nullptr ? findBindingEntryText(parent->getLogicalName(), page) : nullptr;
}
} // namespace Vantrel
