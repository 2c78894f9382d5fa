// Keeping option rows and settings in step: a changed row writes its setting (applied at once
// or left for the page's apply), a page reads its rows back from the settings and the
// renderer's live state, a page goes back to its defaults, and "settings.ini" is written when
// the settings changed.
#include "VTUIMenu.h"

#include "TesselCoreApplication.h"
#include "TesselCoreSettingsManager.h"
#include "TesselFoundationAssert.h"
#include "TesselUI3DShape.h"
#include "VTApplicationAccess.h"
#include "VTShapeAccess.h"
#include "VTTutorialHints.h"

#include <sstream>

namespace Vantrel
{
using Tessel::Core::Application;
using Tessel::Core::Setting;
using Tessel::Core::SettingsManager;
using Tessel::Foundation::String;
using Tessel::UI3D::Shape;
using Tessel::UI3D::TextComponent;

namespace
{
const char* const kDetailLevelKey = "general_detail_level";
const char* const kCustomDetailLevel = "Custom";
const Name32 kCameraMappingLabel("ID_GUI_INPUT_MAPPING_CAMERA");
const Name32 kMoveMappingLabel("ID_GUI_INPUT_MAPPING_MOVE");
const Name32 kSettingsSavedText("ID_GUI_SETTINGS_SAVED");
constexpr float kSettingsSavedSeconds = 2.5f;

Setting* findSettingByKey(const String& p_Key)
{
  // Null when there is no settings manager or the key has no setting, so callers have one test for
  // both.
  SettingsManager* settings = SettingsManager::getInstancePtr();
  return settings != nullptr ? settings->getSettingByAlias(Name32(p_Key)) : nullptr;
}

bool isGraphicsPage(int32_t p_Page)
{
  // On these two pages most changes wait for the page's apply; syncSettingFromEntry decides which.
  return p_Page == UIMenu::PageOptionsVideo || p_Page == UIMenu::PageOptionsVideoAdvanced;
}

// Keys whose selector shows the value itself rather than a translated label.
bool showsValueText(const String& p_Key)
{
  return p_Key == "screen_size_windowed" || p_Key == "screen_size_fullscreen" || p_Key == "refresh_rate" ||
         p_Key == "max_frame_rate";
}

String sizeText(const Tessel::Math2::ScreenSize& p_Size)
{
  std::ostringstream text;
  // Uses the engine's own stream operator for sizes, so the text comes in the form the engine
  // writes.
  Tessel::Foundation::operator&(text, p_Size);
  return String(text.str().c_str());
}

String flagText(bool p_Value)
{
  return p_Value ? "true" : "false";
}

int32_t findValueIndex(const UIMenu::SettingEntry& p_Entry, const String& p_Text)
{
  // Values are compared as Name32, not character by character. -1 means the text is not among the
  // entry's values, and callers then keep the index they had.
  const Name32 wanted(p_Text);
  for (size_t index = 0u; index < p_Entry.values.size(); ++index)
  {
    if (Name32(p_Entry.values[index]) == wanted)
      return static_cast<int32_t>(index);
  }
  return -1;
}
} // namespace

// The text a selector shows for its current value.
void UIMenu::showSelectorValue(SettingEntry& p_Entry)
{
  TextComponent* text = textOf(p_Entry.valueTextShape);
  // An index outside the values leaves the text on screen as it is.
  if (text == nullptr || p_Entry.valueIndex < 0 || static_cast<size_t>(p_Entry.valueIndex) >= p_Entry.values.size())
    return;
  const size_t index = static_cast<size_t>(p_Entry.valueIndex);
  Application* app = application();
  if (p_Entry.key == "gpu_device_hint")
  {
    const Tessel::Foundation::StringVector* devices = app != nullptr ? &app->getAvailablePhysicalDevices() : nullptr;
    // The device's own name is preferred; the stored value is shown when there is no application
    // or its list is shorter than the index.
    text->setText(devices != nullptr && index < devices->size() ? (*devices)[index] : p_Entry.values[index], true);
  }
  else if (showsValueText(p_Entry.key))
  {
    text->setText(p_Entry.values[index], true);
  }
  else if (index < p_Entry.valueLabels.size())
  {
    // The literal text is cleared before the label id is set, so that no earlier plain text is
    // left in the component.
    text->setText(String(), true);
    text->setLocalizedStringID(p_Entry.valueLabels[index]);
  }
}

// Writes one changed row to its setting. The control's kind picks the source: 1 reads the
// checkbox, 3 takes the selector's current value, and 2, a slider, writes nothing here. On the
// advanced video page a change to a row other than the detail level also turns the detail level to
// "Custom".
void UIMenu::syncSettingFromEntry(SettingEntry& p_Entry)
{
  Setting* setting = findSettingByKey(p_Entry.key);
  if (setting == nullptr)
    return;
  if (p_Entry.kind == 0u)
  {
    // Only rows with a control reach here: a label-only row is a fault of the caller.
    Tessel::Foundation::Assert::reportFatalAssertion("VTUIMenu", __LINE__, __PRETTY_FUNCTION__, "unkown setting type");
    return;
  }
  const int32_t page = getCurrentMenuPage();
  // A setting marked as applied later is never applied at once here; the page rules below can only
  // turn the flag off for the others. On a graphics page "shadows_quality_level" therefore waits,
  // while the detail level and the device selector keep the setting's own choice.
  bool apply = !setting->isAppliedLater();
  if (apply && isGraphicsPage(page))
  {
    if (p_Entry.kind == 1u)
      apply = false;
    else if (p_Entry.kind == 3u)
      apply = p_Entry.key == kDetailLevelKey || p_Entry.key == "gpu_device_hint";
  }
  if (p_Entry.kind == 1u)
  {
    Tessel::UI3D::CheckboxComponent* checkbox = getCheckboxComponent(p_Entry.controlShape);
    // Leaving here also skips the "Custom" step at the end, since nothing was changed.
    if (checkbox == nullptr)
      return;
    setting->set(flagText(checkbox->getChecked()), apply);
    if (p_Entry.key == "southpaw_enabled")
    {
      // The sticks trade places, and so do the inputs the controller page names for them.
      auto camera = controllerInputsByLabel.find(kCameraMappingLabel);
      auto move = controllerInputsByLabel.find(kMoveMappingLabel);
      // Both texts are copied before either entry is written; swapping in place would lose one of
      // them.
      const String cameraText = camera != controllerInputsByLabel.end() ? camera->second : String();
      const String moveText = move != controllerInputsByLabel.end() ? move->second : String();
      // With neither entry present none is created. With only one, its text moves to the other
      // label and its own becomes empty.
      if (camera != controllerInputsByLabel.end() || move != controllerInputsByLabel.end())
      {
        controllerInputsByLabel[kCameraMappingLabel] = moveText;
        controllerInputsByLabel[kMoveMappingLabel] = cameraText;
      }
      // The bindings and the picture are refreshed after the swap because they show the exchanged
      // inputs.
      refreshBindings(this, true);
      refreshControllerPicture();
    }
  }
  else if (p_Entry.kind == 3u)
  {
    // Keeps an index of -1 or one past the values from reaching the setting.
    if (p_Entry.valueIndex < 0 || static_cast<size_t>(p_Entry.valueIndex) >= p_Entry.values.size())
      return;
    setting->set(p_Entry.values[static_cast<size_t>(p_Entry.valueIndex)], apply);
    if (p_Entry.key == "control_scheme" || p_Entry.key == "img_set_selector_hint")
      refreshControllerPicture();
    // These two choices can affect what other rows show, so the whole page is read again, after
    // the value has been set.
    if (p_Entry.key == kDetailLevelKey || p_Entry.key == "gpu_device_hint")
      refreshOptionPage(page);
  }
  // Sliders write through their own movement.
  if (page == PageOptionsVideoAdvanced && p_Entry.key != kDetailLevelKey)
  {
    // A level set by hand no longer matches a preset.
    Setting* detailLevel = findSettingByKey(kDetailLevelKey);
    if (detailLevel == nullptr)
      return;
    // Stored without applying: only the name of the preset changes, and the value the player just
    // chose is kept.
    detailLevel->set(kCustomDetailLevel, false);
    auto rows = settingEntries.find(PageOptionsVideoAdvanced);
    if (rows == settingEntries.end())
      return;
    for (SettingEntry& row : rows->second)
    {
      if (row.key != kDetailLevelKey)
        continue;
      const int32_t index = findValueIndex(row, detailLevel->get());
      // The row moves to "Custom" only if that is one of its values; otherwise it goes on showing
      // the previous level.
      if (index >= 0)
      {
        row.valueIndex = index;
        showSelectorValue(row);
      }
    }
  }
}

// Brings each row's control in line with its setting. Where the renderer can report a live value,
// that value wins and is written back to the setting, so the page shows what is in effect and not
// just what was stored.
void UIMenu::refreshOptionPage(int32_t p_Page)
{
  auto rows = settingEntries.find(static_cast<eMenuPage>(p_Page));
  if (rows == settingEntries.end())
    return;
  Application* app = application();
  for (SettingEntry& entry : rows->second)
  {
    Setting* setting = findSettingByKey(entry.key);
    // Rows without a setting or a control are skipped, and the others are still refreshed.
    if (setting == nullptr || entry.controlShape == nullptr)
      continue;
    String text = setting->get();
    if (entry.kind == 1u)
    {
      // Just these three checkboxes have a live state to ask for; the others show the stored text.
      if (app != nullptr && (entry.key == "ssao_enabled" || entry.key == "sss_enabled" || entry.key == "ssr_enabled"))
      {
        const bool live = entry.key == "ssao_enabled"  ? app->getRendererSSAOEnabled()
                          : entry.key == "sss_enabled" ? app->getRendererSSSEnabled()
                                                       : app->getRendererSSREnabled();
        text = flagText(live);
        setting->set(text, true);
      }
      // Any text other than "false" counts as checked, an empty one included.
      if (Tessel::UI3D::CheckboxComponent* checkbox = getCheckboxComponent(entry.controlShape))
        checkbox->setChecked(text != "false");
    }
    else if (entry.kind == 2u)
    {
      if (app != nullptr && (entry.key == "internal_renderbuffer_scale" || entry.key == "dynamic_resolution_factor"))
      {
        const float live = entry.key == "internal_renderbuffer_scale" ? app->getRendererBackBufferScale()
                                                                      : app->getRendererDynamicResolutionFactor();
        text = Tessel::Foundation::StringUtil::toString(live);
        setting->set(text, true);
      }
      Tessel::UI3D::SliderComponent* slider = getSliderComponent(entry.controlShape);
      const float range = entry.maxValue - entry.minValue;
      // An empty or reversed range is skipped, since the position below divides by it.
      if (slider == nullptr || range <= 0.0f)
        continue;
      float value = entry.minValue;
      Tessel::Core::tryStringToValue(text, value);
      // The thumb position is a fraction of the range: with limits 0.5 and 1.5 a value of 0.75
      // gives 0.25.
      slider->setSliderThumbPosition((value - entry.minValue) / range);
      // The text is made from the position read back from the slider, so it matches where the
      // thumb stands.
      updateSliderValueText(entry, slider->getSliderThumbPosition());
    }
    else if (entry.kind == 3u && !entry.values.empty())
    {
      if (app != nullptr)
      {
        // "0x0" stands for the native size. Only the text used for the row is replaced; the
        // setting keeps "0x0".
        if (entry.key == "screen_size_fullscreen" && text == "0x0")
          text = sizeText(app->getNativeScreenSize());
        // -1 means the key has no live value to ask for. The stored text is then used for the row.
        int32_t live = -1;
        bool applyLive = false;
        if (entry.key == "streaming_quality_level")
          live = app->getRendererStreamingQualityLevel();
        else if (entry.key == "volumetrics_quality_level")
          live = app->getRendererVolumetricsQualityLevel();
        else if (entry.key == "shadows_quality_level")
          live = app->getRendererShadowsQualityLevel();
        else if (entry.key == "texture_quality_level")
          live = app->getRendererTextureQualityLevel();
        else if (entry.key == "antialiasing_mode")
          live = app->getRendererAntiAliasingMode(), applyLive = true;
        else if (entry.key == "dynamic_resolution_mode")
          live = app->getRendererDynamicResolutionMode(), applyLive = true;
        // The live level is an index into the entry's values. One outside them is ignored, so the
        // setting is not overwritten with a value the row does not offer.
        if (live >= 0 && static_cast<size_t>(live) < entry.values.size())
        {
          text = entry.values[static_cast<size_t>(live)];
          // Antialiasing and dynamic resolution mode are applied as they are written back; the
          // four quality levels are only stored.
          setting->set(text, applyLive);
        }
      }
      const int32_t index = findValueIndex(entry, text);
      // A text the row does not offer leaves the earlier index, and the selector shows that value
      // again.
      if (index >= 0)
        entry.valueIndex = index;
      showSelectorValue(entry);
    }
  }
}

void UIMenu::resetPageToDefaults()
{
  const int32_t page = getCurrentMenuPage();
  // The binding pages return before the setting rows are touched. The second argument picks the
  // device, 1 for the keyboard page and 2 for the controller page, and bindingsChanged marks the
  // set as altered.
  if (page == PageOptionsControlsMouse || page == PageBindingsController)
  {
    // Key bindings have their own defaults: the device's set is read again from them.
    requestUserBindingsLoad(this, page == PageOptionsControlsMouse ? 1u : 2u, 1u);
    bindingsChanged = 1u;
    return;
  }
  auto rows = settingEntries.find(static_cast<eMenuPage>(page));
  if (rows != settingEntries.end())
  {
    for (SettingEntry& entry : rows->second)
    {
      if (Setting* setting = findSettingByKey(entry.key))
        setting->resetToDefault();
    }
  }
  if (page == PageOptionsVideoAdvanced)
  {
    // The detail level is reset by its key as well, so this does not depend on the page having a
    // row for it.
    if (Setting* detailLevel = findSettingByKey(kDetailLevelKey))
    {
      detailLevel->resetToDefault();
      Application* app = application();
      // With "Auto" as the default the application is also told directly, by level 0.
      if (app != nullptr && detailLevel->getDefaultValue() == "Auto")
        app->setGeneralDetailLevel(0u);
    }
  }
  // Has to come last: the rows are read from the settings, which hold their defaults only now.
  refreshOptionPage(page);
}

void UIMenu::saveSettingsIfChanged()
{
  SettingsManager* settings = SettingsManager::getInstancePtr();
  if (settings == nullptr)
    return;
  const uint32_t hash = settings->calculateSettingsHash();
  // An unchanged hash means nothing to write, so repeated calls cost no file access and show no
  // notice.
  if (hash == savedSettingsHash)
    return;
  // Recorded before the editor test. In the editor the change thus counts as handled, and later
  // calls return early until a setting changes again.
  savedSettingsHash = hash;
  Application* app = application();
  if (app != nullptr && app->getEditorRunning())
    return;
  settings->writeSettingsToFile(SettingsManager::kSettingsFile, true, true);
  // The notice is optional: without its text in the string table the file is still written, just
  // silently.
  if (hasLocalizedString(kSettingsSavedText))
    queueMenuNotification(TextComponent::getLocalizedStringFromName(kSettingsSavedText), kSettingsSavedSeconds, false);
}
} // namespace Vantrel
