// The option pages: their rows by page, each bound by its key to a registered setting, and the
// widgets a row gets from the type of its setting's property.
#include "VTUIMenu.h"

#include "TesselCoreApplication.h"
#include "TesselCoreProperty.h"
#include "TesselCoreSettingsManager.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTApplicationAccess.h"
#include "VTTutorialHints.h"

#include <sstream>

namespace Vantrel
{
using Tessel::Core::Application;
using Tessel::Core::Setting;
using Tessel::Core::SettingsManager;
using Tessel::Foundation::String;
using Tessel::Math2::UVector2;
using Tessel::UI3D::Shape;
using Tessel::UI3D::ShapeManager;

namespace
{
// The one widget image set, the two highlight images and the font preset every row uses.
const Name32 kWidgetImageSet("game_menu_widgets");
// The two highlight images come from different sets: this fill is looked up in the widget set, the
// border below in the HUD set.
const Name32 kHighlightImage("game_menu_row_highlight");
const Name32 kHighlightBorderImage("game_menu_row_highlight_border");
const Name32 kHudImageSet("vt_ui_hud");
const Name32 kMenuFontPreset("font_game_menu");
const Name32 kSmallTextPreset("preset_game_menu_small");
const char* const kLabelPrefix = "ID_GUI_MENU_OPTIONS_";
// Added to the running offset on top of the row step before it: on a dense page one spacer puts 42
// + 20 = 62 between two rows.
constexpr float kSpacerStep = -20.0f;
// Rows of the gameplay and video pages stand closer together.
constexpr float kDenseRowStep = -42.0f;
constexpr float kRowStep = -45.0f;
// A window wider than 16:9 also offers the HUD's aspect ratio.
constexpr float kWideAspect = 1.7777778f;

// Where the choices of a selector come from when the table has to supply them; fillValues turns
// each source into texts.
enum class Values
{
  // Leaves the list to createEntryWidgets, which asks the property for its enumerated names.
  None,
  Resolutions,
  // The choices are positions in the device list, such as 0 and 1, not device names.
  Devices,
  FrameRates,
  AntiAliasing,
};

// Tested while the pages are built. A row that fails gets no entry at all, so findSettingEntry
// returns null for its key and callers have to cope with that.
enum class Condition
{
  Always,
  // Only when the label of the named key (the row's own when none is named) is translated.
  Translated,
  AnyResolution,
  WideWindow,
  // This condition and the next are exact opposites, so one of the two dynamic resolution rows
  // gets an entry and the other does not.
  DynamicResolutionMode,
  FixedResolutionFactor,
};

// One line of the option table. Only page and key must be given; the initialisers are positional,
// so a row that sets a condition has to spell out the range and the value source before it.
struct RowSpec
{
  int32_t page;
  const char* key;
  // A float property gets a slider only when maxValue is above minValue; the default of 0 to 0
  // means that there is no range.
  float minValue = 0.0f;
  float maxValue = 0.0f;
  Values values = Values::None;
  Condition condition = Condition::Always;
  // Ties a row to the label of another: the spacer before medbay_music_mode names that key, so the
  // gap goes when the row goes.
  const char* conditionKey = nullptr;
};

using P = UIMenu::eMenuPage;
// In page order 9, 12, 10, 11, 13; page 14 holds key bindings instead of rows.
const RowSpec kRows[] = {
    {P::PageOptionsGameplay, "vertical_look_inverted"},
    {P::PageOptionsGameplay, "horizontal_look_inverted"},
    {P::PageOptionsGameplay, "limb_target_synced_to_cam_vert"},
    {P::PageOptionsGameplay, "limb_target_synced_to_cam_horz"},
    {P::PageOptionsGameplay, "cam_auto_adjust_yaw"},
    {P::PageOptionsGameplay, "cam_auto_adjust_pitch"},
    {P::PageOptionsGameplay, "cam_smoothing_enabled"},
    {P::PageOptionsGameplay, "controller_sensitivity", 0.1f, 1.1f},
    {P::PageOptionsGameplay, "gesture_sensitivity_generic", 0.0f, 4.0f},
    {P::PageOptionsGameplay, "gesture_sensitivity_polled", 0.0f, 4.0f},
    {P::PageOptionsGameplay, "camera_bobbing_enabled"},
    {P::PageOptionsGameplay, "spacer"},
    {P::PageOptionsGameplay, "auto_lock_on_enemies"},
    {P::PageOptionsGameplay, "auto_switch_lock_on"},
    {P::PageOptionsGameplay, "finishing_sequence_frequency"},
    {P::PageOptionsGameplay, "spacer"},
    {P::PageOptionsGameplay, "limb_names_enabled"},
    {P::PageOptionsGameplay, "limb_highlighting_enabled"},
    {P::PageOptionsGameplay, "limb_hitlights_enabled"},
    {P::PageOptionsGameplay, "limb_targeting_ui_enabled"},

    {P::PageOptionsAudio, "master_volume", 0.0f, 1.0f},
    {P::PageOptionsAudio, "speech_volume", 0.0f, 1.0f},
    {P::PageOptionsAudio, "effect_volume", 0.0f, 1.0f},
    {P::PageOptionsAudio, "music_volume", 0.0f, 1.0f},
    {P::PageOptionsAudio, "spacer"},
    {P::PageOptionsAudio, "subtitles_enabled"},
    {P::PageOptionsAudio, "spacer", 0.0f, 0.0f, Values::None, Condition::Translated, "medbay_music_mode"},
    {P::PageOptionsAudio, "medbay_music_mode", 0.0f, 0.0f, Values::None, Condition::Translated},
    {P::PageOptionsAudio, "anchorman_speech_enabled", 0.0f, 0.0f, Values::None, Condition::Translated},

    {P::PageOptionsVideo, "screen_size_fullscreen", 0.0f, 0.0f, Values::Resolutions, Condition::AnyResolution},
    {P::PageOptionsVideo, "screen_size_windowed", 0.0f, 0.0f, Values::Resolutions, Condition::AnyResolution},
    {P::PageOptionsVideo, "fullscreen"},
    {P::PageOptionsVideo, "gpu_device_hint", 0.0f, 0.0f, Values::Devices},
    {P::PageOptionsVideo, "vsync_enabled"},
    {P::PageOptionsVideo, "max_frame_rate", 0.0f, 0.0f, Values::FrameRates},
    {P::PageOptionsVideo, "spacer"},
    {P::PageOptionsVideo, "gamecam_fov", 30.0f, 80.0f},
    {P::PageOptionsVideo, "brightness", -0.5f, 0.5f},
    {P::PageOptionsVideo, "hud_scale", 0.75f, 1.25f},
    {P::PageOptionsVideo, "hud_aspect_ratio", 0.0f, 0.0f, Values::None, Condition::WideWindow},
    {P::PageOptionsVideo, "spacer"},
    {P::PageOptionsVideo, "always_show_player_status_ui"},
    {P::PageOptionsVideo, "always_show_tech_scrap_ui"},
    {P::PageOptionsVideo, "display_ingame_text_combat"},
    {P::PageOptionsVideo, "player_helmet_visibility_preset"},
    {P::PageOptionsVideo, "spacer"},
    {P::PageOptionsVideo, "hints_enabled"},
    {P::PageOptionsVideo, "additional_tutorial_hints_enabled"},
    {P::PageOptionsVideo, "online_messages_enabled", 0.0f, 0.0f, Values::None, Condition::Translated},

    {P::PageOptionsVideoAdvanced, "general_detail_level"},
    {P::PageOptionsVideoAdvanced, "spacer"},
    {P::PageOptionsVideoAdvanced, "internal_renderbuffer_scale", 0.5f, 1.5f},
    {P::PageOptionsVideoAdvanced, "dynamic_resolution_mode", 0.0f, 0.0f, Values::None, Condition::DynamicResolutionMode},
    {P::PageOptionsVideoAdvanced, "dynamic_resolution_factor", 0.5f, 1.0f, Values::None, Condition::FixedResolutionFactor},
    {P::PageOptionsVideoAdvanced, "spacer"},
    {P::PageOptionsVideoAdvanced, "streaming_quality_level"},
    {P::PageOptionsVideoAdvanced, "image_streaming_enabled"},
    {P::PageOptionsVideoAdvanced, "shadows_quality_level"},
    {P::PageOptionsVideoAdvanced, "volumetrics_quality_level"},
    {P::PageOptionsVideoAdvanced, "antialiasing_mode", 0.0f, 0.0f, Values::AntiAliasing},
    {P::PageOptionsVideoAdvanced, "spacer"},
    {P::PageOptionsVideoAdvanced, "ssao_enabled"},
    {P::PageOptionsVideoAdvanced, "sss_enabled"},
    {P::PageOptionsVideoAdvanced, "spacer"},
    {P::PageOptionsVideoAdvanced, "bloom_intensity", 0.0f, 1.0f},
    {P::PageOptionsVideoAdvanced, "lens_flare_intensity", 0.0f, 1.0f},
    {P::PageOptionsVideoAdvanced, "chroma_shift_intensity", 0.0f, 1.0f},
    {P::PageOptionsVideoAdvanced, "motion_blur_intensity", 0.0f, 1.0f},

    {P::PageOptionsControls, "img_set_selector_hint"},
    {P::PageOptionsControls, "rumble_enabled"},
    {P::PageOptionsControls, "southpaw_enabled"},
    {P::PageOptionsControls, "jump_binding_behavior"},
    {P::PageOptionsControls, "evade_sprint_binding_behavior"},
    {P::PageOptionsControls, "duck_hop_bound_to_move_keys", 0.0f, 0.0f, Values::None, Condition::Translated},
};

// PageOptionsControlsMouse has no line in kRows, so building it leaves an empty list under its
// page in settingEntries.
constexpr P kPageOrder[] = {P::PageOptionsGameplay, P::PageOptionsAudio, P::PageOptionsVideo, P::PageOptionsVideoAdvanced,
                            P::PageOptionsControls, P::PageOptionsControlsMouse};
// Plain whole numbers, because updateDynamicResolutionRowState reads the text of this setting back
// with atoi.
const char* const kFrameRates[] = {"30", "50", "60", "75", "90", "120", "144", "160"};
const char* const kAntiAliasingModes[] = {"Off", "SMAA", "TAA"};

// The result can be null, so each caller tests it before use.
SettingsManager* settingsManager()
{
  return SettingsManager::getInstancePtr();
}

// Builds the text id of a row's label from its key: "vsync_enabled" becomes
// "ID_GUI_MENU_OPTIONS_VSYNC_ENABLED". The copy is needed because toUpper changes its argument in
// place.
String labelIdText(const String& p_Key)
{
  String upper = p_Key;
  Tessel::Foundation::StringUtil::toUpper(upper);
  return String(kLabelPrefix) + upper;
}

bool isTranslated(const String& p_Key)
{
  return hasLocalizedString(Name32(labelIdText(p_Key)));
}

// Decides whether a table row gets an entry. Conditions that ask the application fail when there
// is none, except FixedResolutionFactor, which then holds.
bool holds(const RowSpec& p_Row)
{
  Application* app = application();
  switch (p_Row.condition)
  {
    case Condition::Always:
      return true;
    case Condition::Translated:
      return isTranslated(p_Row.conditionKey != nullptr ? p_Row.conditionKey : p_Row.key);
    case Condition::AnyResolution:
      return app != nullptr && !app->getAvailableResolutions().empty();
    case Condition::WideWindow:
    {
      if (app == nullptr)
        return false;
      const Tessel::Core::Rect2D window = app->getWindowSize();
      // The height test comes first to avoid a division by zero. The comparison is strict:
      // 2560x1080 gives 2.37 and passes, while 1920x1080 gives exactly the float in kWideAspect
      // and does not.
      return window.height != 0u && float(window.width) / float(window.height) > kWideAspect;
    }
    case Condition::DynamicResolutionMode:
      return app != nullptr && app->getUseDynamicResolutionMode();
    case Condition::FixedResolutionFactor:
      return app == nullptr || !app->getUseDynamicResolutionMode();
  }
  // Reached only by a value outside the enum, since each case above returns.
  return false;
}

// Writes the choices that the table dictates into the entry. It appends, so the entry must come in
// with empty lists, as the fresh one in buildOptionPages does.
void fillValues(const RowSpec& p_Row, UIMenu::SettingEntry& p_Entry)
{
  Application* app = application();
  // Both lists grow together, so the index of a value is also the index of its label.
  auto add = [&p_Entry](const String& p_Text) {
    p_Entry.values.push_back(p_Text);
    p_Entry.valueLabels.push_back(Name32(p_Text));
  };
  switch (p_Row.values)
  {
    case Values::None:
      break;
    case Values::Resolutions:
      if (app != nullptr)
      {
        for (const Tessel::Math2::ScreenSize& size : app->getAvailableResolutions())
        {
          std::ostringstream text;
          // The operator lives in Tessel::Foundation, outside the namespaces named for its two
          // arguments, hence the qualified call. The text it writes for a size becomes the stored
          // value.
          Tessel::Foundation::operator&(text, size);
          add(String(text.str().c_str()));
        }
      }
      break;
    case Values::Devices:
      if (app != nullptr)
      {
        for (uint32_t index = 0u; index < app->getAvailablePhysicalDevices().size(); ++index)
          add(Tessel::Foundation::StringUtil::toString(index));
      }
      break;
    case Values::FrameRates:
      for (const char* rate : kFrameRates)
        add(rate);
      break;
    case Values::AntiAliasing:
      for (const char* mode : kAntiAliasingModes)
        add(mode);
      break;
  }
}

// Uses the shape manager without a test; layoutOptionPage returns early when there is none, before
// any widget is made. Callers build the names from the row's key, which keeps the shapes of
// different rows apart.
Shape* makeShape(const String& p_Name, Shape* p_Parent)
{
  return ShapeManager::getInstance()->createShape(Name32(p_Name), Name32("Shape"), p_Parent);
}

// The static_cast relies on addComponent creating the very type whose name is passed, so the name
// and the class must be changed together. The same goes for the other components created here.
Tessel::UI3D::TextComponent* addText(Shape* p_Shape)
{
  return static_cast<Tessel::UI3D::TextComponent*>(p_Shape->addComponent(Tessel::UI3D::TextComponent::getComponentTypeName()));
}

Tessel::UI3D::ImageComponent* addImage(Shape* p_Shape, Name32 p_ImageSet, Name32 p_Image)
{
  auto* image = static_cast<Tessel::UI3D::ImageComponent*>(
      p_Shape->addComponent(Tessel::UI3D::ImageComponent::getComponentTypeName()));
  image->setImageSetName(p_ImageSet);
  image->setImageName(p_Image);
  return image;
}

// Row labels pass alignment 0 and value texts pass 1.
void setSmallTextLook(Tessel::UI3D::TextComponent* p_Text, uint8_t p_Alignment)
{
  p_Text->setTextDataPresetName(kSmallTextPreset);
  p_Text->setFontDataPresetName(kMenuFontPreset);
  p_Text->setHorzTextAlignment(p_Alignment);
}
} // namespace

// Goes through the whole table once per page. For each page it collects the rows whose condition
// holds, lets layoutOptionPage create and place their shapes, and then stores the list that the
// look-ups search.
void UIMenu::buildOptionPages()
{
  // The sync comes before the layout, because createEntryWidgets reads the current property values
  // to set up checkboxes and sliders.
  SettingsManager* settings = settingsManager();
  if (settings != nullptr)
    settings->syncFromCurrentState();
  for (const P page : kPageOrder)
  {
    SettingEntryList entries;
    for (const RowSpec& row : kRows)
    {
      // Rows are taken in table order, so their order within a page of kRows is also their order
      // on screen.
      if (row.page != page || !holds(row))
        continue;
      SettingEntry entry;
      entry.key = row.key;
      entry.minValue = row.minValue;
      entry.maxValue = row.maxValue;
      fillValues(row, entry);
      entries.push_back(std::move(entry));
    }
    // The layout writes the shapes, kind and values into this local list, so it has to run before
    // the list is copied into settingEntries; the other way round the stored entries would have no
    // shapes. The assignment replaces the page's earlier list, so entry pointers must not be kept
    // across a rebuild.
    layoutOptionPage(page, entries);
    settingEntries[page] = entries;
  }
}

// Creates the widgets of one page and stacks them with a running offset. An entry that gets no row
// stays in the list without shapes, so code that uses an entry must test its shape pointers.
void UIMenu::layoutOptionPage(int32_t p_Page, SettingEntryList& p_Entries)
{
  // Without the shape manager (a game without its UI) the rows keep no shapes.
  if (!ShapeManager::hasInstance())
    return;
  SettingsManager* settings = settingsManager();
  Shape* container = nullptr;
  // Guards the index into pageRootIds. The rows hang under the first child of the page's root; if
  // there is no root, container stays null and is passed on as a null parent.
  if (p_Page >= 0 && static_cast<uint32_t>(p_Page) < kPageCount)
  {
    if (Shape* root = ShapeManager::hasInstance() ? ShapeManager::getInstance()->getObjectByID(pageRootIds[p_Page]) : nullptr)
      container = root->getChildShapeByIndex(0u);
  }
  const float rowStep = p_Page == PageOptionsGameplay || p_Page == PageOptionsVideo ? kDenseRowStep : kRowStep;
  // On the audio page, with all its labels and settings present, the four volume rows land at -20,
  // -65, -110 and -155. The offset is then -200, the spacer moves it to -220, and the subtitles
  // row goes there.
  UVector2 position{0.0f, 0.0f, 0.5f, -20.0f};
  for (SettingEntry& entry : p_Entries)
  {
    // Has to come before the look-up below: a spacer is a mere gap, not the key of a setting, and
    // the look-up would drop it.
    if (entry.key == "spacer")
    {
      position.offsetY += kSpacerStep;
      continue;
    }
    // A key without a registered setting is passed over and the offset stays put, so the page
    // shows no hole.
    if (settings == nullptr || settings->getSettingByAlias(Name32(entry.key)) == nullptr)
      continue;
    Shape* row = createEntryWidgets(entry, container);
    if (row == nullptr)
      continue;
    // The offset moves on only after a row was really created, so a row without a translated label
    // takes no space either.
    row->setPosition(position);
    position.offsetY += rowStep;
  }
}

// Builds the common part of a row (highlight and label) and then one control chosen from the
// property: kind 1 is a checkbox, 2 a slider, 3 a selector with arrows. It returns null without a
// label text, and a row with a label alone when no control fits.
Shape* UIMenu::createEntryWidgets(SettingEntry& p_Entry, Shape* p_Parent)
{
  const String labelId = labelIdText(p_Entry.key);
  // Tested before any shape is made, so a row that is turned down leaves nothing behind in the
  // shape manager.
  if (!hasLocalizedString(Name32(labelId)))
    return nullptr;
  const String& key = p_Entry.key;
  const Name32 keyName(key);

  Shape* row = makeShape(key, p_Parent);
  // The row and its control both carry the key as logical name. findSettingEntryForShape and
  // onSliderValueChanged find the entry or setting through it, so it must stay equal to the key.
  row->setLogicalName(keyName);
  row->setSize(UVector2{1.0f, 0.0f, 0.0f, 40.0f});
  row->setEnabledState(2u);
  static_cast<Tessel::UI3D::PanelComponent*>(row->addComponent(Tessel::UI3D::PanelComponent::getComponentTypeName()))
      ->setPanelEnabled(false);
  row->setInternal(true);
  p_Entry.rowShape = row;

  // Stays hidden until highlightEntry shows it. Because the entry keeps this shape, highlightEntry
  // takes its branch for highlight shapes and leaves the row's panel colour alone.
  Shape* highlight = makeShape(key + "_highlight", row);
  highlight->setSize(UVector2{0.0f, 1064.0f, 0.0f, 40.0f});
  highlight->setPosition(UVector2{0.0f, -28.0f, 0.0f, 0.0f});
  highlight->setLogicalName(Name32("highlight"));
  highlight->setVisible(false);
  addImage(highlight, kWidgetImageSet, kHighlightImage)
      ->setImageColor(glm::vec4(0.14901961f, 0.101960786f, 0.18039216f, 0.7529412f));
  Shape* border = makeShape(key + "_highlight_border", highlight);
  border->setSize(UVector2{0.0f, 8.0f, 1.0f, -4.0f});
  border->setPosition(UVector2{-0.5f, 0.0f, 0.0f, 0.0f});
  border->setVisible(true);
  addImage(border, kHudImageSet, kHighlightBorderImage);
  p_Entry.highlightShape = highlight;

  Shape* label = makeShape(key + "_label", row);
  label->setSize(UVector2{0.55f, 0.0f, 0.0f, 40.0f});
  label->setPosition(UVector2{-0.225f, 0.0f, 0.0f, 0.0f});
  // highlightEntry finds the label by this logical name to change its text preset, so the two must
  // match.
  label->setLogicalName(Name32("label"));
  Tessel::UI3D::TextComponent* labelText = addText(label);
  labelText->setTextID(Name32(labelId));
  setSmallTextLook(labelText, 0u);
  labelText->setAutoFitMode(1u);

  SettingsManager* settings = settingsManager();
  const Setting* setting = settings != nullptr ? settings->getSettingByAlias(keyName) : nullptr;
  // The setting only names its property; the value lives in the owner object. A missing setting,
  // owner or property ends in null here.
  Tessel::Core::Property* property =
      setting != nullptr && setting->owner != nullptr ? setting->owner->findProperty(setting->propertyName) : nullptr;
  if (property == nullptr)
    return row;

  // Labels from fillValues are dropped, so that the values of the table, too, get theirs from
  // optionValueTexts below.
  p_Entry.valueLabels.clear();
  if (key == "img_set_selector_hint")
  {
    // Values and labels are paired by position, so "0x0" shows the AUTO text. Keep the two lists
    // the same length and in the same order.
    p_Entry.values = {"0x0", "xboxone", "ps4", "steam"};
    p_Entry.valueLabels = {Name32("ID_GUI_MENU_OPTIONS_AUTO"), Name32("ID_GUI_MENU_OPTIONS_XBOXONE"),
                           Name32("ID_GUI_MENU_OPTIONS_PS4"), Name32("ID_GUI_MENU_OPTIONS_STEAM")};
  }
  // Values that are already set win; only an empty list is filled from the property's enumerated
  // names.
  if (p_Entry.values.empty())
  {
    for (const String& name : property->getEnumeratedNames())
      p_Entry.values.push_back(name);
  }
  if (p_Entry.valueLabels.empty())
  {
    for (const String& value : p_Entry.values)
    {
      // A value with a known text id gets that id, and another one serves as its own label, so
      // there is one label for each value.
      const auto text = optionValueTexts.find(Name32(value));
      p_Entry.valueLabels.push_back(text != optionValueTexts.end() ? text->second : Name32(value));
    }
  }

  const String current = property->get(setting->owner);
  if (property->getTypeName() == Name32("Bool"))
  {
    Shape* checkbox = makeShape(key + "_checkbox", row);
    checkbox->setSize(UVector2{0.0f, 40.0f, 0.0f, 40.0f});
    checkbox->setPosition(UVector2{0.15f, 0.0f, 0.0f, 0.0f});
    checkbox->setLogicalName(keyName);
    checkbox->setEnabledState(0u);
    auto* component = static_cast<Tessel::UI3D::CheckboxComponent*>(
        checkbox->addComponent(Tessel::UI3D::CheckboxComponent::getComponentTypeName()));
    component->setCheckboxImageSetName(kWidgetImageSet);
    // Anything but the exact text "false" counts as checked.
    component->setChecked(current != "false");
    p_Entry.kind = 1u;
    p_Entry.controlShape = checkbox;
    return row;
  }
  // A float without a range, where both bounds are equal, falls through to the selector. The test
  // also keeps the divisor of the thumb position above zero.
  if (property->getTypeName() == Name32("Float") && p_Entry.maxValue - p_Entry.minValue > 0.0f)
  {
    Shape* slider = makeShape(key + "_slider", row);
    slider->setSize(UVector2{0.4f, 0.0f, 0.0f, 40.0f});
    slider->setPosition(UVector2{0.25f, -32.0f, 0.0f, 0.0f});
    slider->setLogicalName(keyName);
    slider->setEnabledState(2u);
    auto* component = static_cast<Tessel::UI3D::SliderComponent*>(
        slider->addComponent(Tessel::UI3D::SliderComponent::getComponentTypeName()));
    component->setSliderImageSetName(kWidgetImageSet);
    component->setMinValue(p_Entry.minValue);
    component->setMaxValue(p_Entry.maxValue);
    // Starts at the low end, so the thumb sits at 0 unless the conversion stores another number.
    float value = p_Entry.minValue;
    Tessel::Core::tryStringToValue(current, value);
    // Turns the value into a share of the track: a gamecam_fov of 45 in the range 30 to 80 gives
    // 15 / 50 = 0.3. The result is not clamped, so a value outside the range gives a share outside
    // 0 to 1.
    component->setSliderThumbPosition((value - p_Entry.minValue) / (p_Entry.maxValue - p_Entry.minValue));
    component->setSliderWidth(300.0f);
    // Wide enough for "100%" on one line, its left edge where the slider ends.
    Shape* valueShape = makeShape(key + "_value", slider);
    valueShape->setSize(UVector2{0.0f, 96.0f, 1.0f, 0.0f});
    valueShape->setPosition(UVector2{0.5f, 28.0f, 0.0f, 0.0f});
    valueShape->setLogicalName(Name32("value"));
    Tessel::UI3D::TextComponent* valueText = addText(valueShape);
    setSmallTextLook(valueText, 1u);
    // The text stays empty until updateSliderValueText fills it, and the shape stays hidden until
    // highlightEntry shows it for a hovered row.
    valueText->setText(String(), true);
    valueShape->setVisible(false);
    p_Entry.kind = 2u;
    p_Entry.controlShape = slider;
    p_Entry.valueIndex = 0;
    p_Entry.valueTextShape = valueShape;
    return row;
  }
  // With no choices at all the row keeps only its label, and the entry gets no control shape.
  if (!p_Entry.values.empty())
  {
    Shape* valueContainer = makeShape(key + "_container", row);
    valueContainer->setSize(UVector2{0.5f, -64.0f, 1.0f, 0.0f});
    valueContainer->setPosition(UVector2{0.25f, -32.0f, 0.0f, 0.0f});
    valueContainer->setLogicalName(keyName);
    valueContainer->setEnabledState(2u);
    // The arrows are named by direction instead of by key, which is how the hover handler picks
    // their images. Their entry is found through the parent container, so they must remain its
    // direct children.
    Shape* arrowLeft = makeShape(key + "_arrow_l", valueContainer);
    arrowLeft->setLogicalName(Name32("arrow_l"));
    arrowLeft->setEnabledState(1u);
    Tessel::UI3D::ImageComponent* leftImage = addImage(arrowLeft, kWidgetImageSet, Name32("SliderTrackLeft"));
    leftImage->resizeToNativeImageSize();
    arrowLeft->setPosition(UVector2{-0.5f, 61.0f, 0.0f, 0.0f});
    Shape* arrowRight = makeShape(key + "_arrow_r", valueContainer);
    arrowRight->setLogicalName(Name32("arrow_r"));
    arrowRight->setEnabledState(1u);
    addImage(arrowRight, kWidgetImageSet, Name32("SliderTrackRight"))->resizeToNativeImageSize();
    arrowRight->setPosition(UVector2{0.5f, -62.0f, 0.0f, 0.0f});
    Shape* valueShape = makeShape(key + "_value", valueContainer);
    // Takes four arrow widths off the container's width: an arrow image 32 wide would leave the
    // text 128 narrower. The left image therefore has to exist before this line.
    valueShape->setSize(UVector2{1.0f, -4.0f * leftImage->getNativeImageSize().x, 1.0f, 0.0f});
    valueShape->setPosition(UVector2{0.0f, 0.0f, 0.0f, 0.0f});
    valueShape->setLogicalName(Name32("value"));
    Tessel::UI3D::TextComponent* valueText = addText(valueShape);
    // Starts on the first choice, in step with valueIndex 0 below; the property's current text is
    // not matched against the choices here. front() needs a label, which a non-empty value list
    // guarantees.
    valueText->setLocalizedStringID(p_Entry.valueLabels.front());
    setSmallTextLook(valueText, 1u);
    valueText->setAutoFitMode(1u);
    p_Entry.kind = 3u;
    p_Entry.valueIndex = 0;
    p_Entry.arrowLeftShape = arrowLeft;
    p_Entry.arrowRightShape = arrowRight;
    p_Entry.valueTextShape = valueShape;
    p_Entry.controlShape = valueContainer;
  }
  return row;
}

// Searches the pages one after another and returns the first match, or null. The pointer leads
// into settingEntries. A key that occurs several times, such as "spacer", yields only its first
// entry.
UIMenu::SettingEntry* UIMenu::findSettingEntry(const String& p_Key)
{
  for (auto& page : settingEntries)
  {
    for (SettingEntry& entry : page.second)
    {
      if (entry.key == p_Key)
        return &entry;
    }
  }
  return nullptr;
}

// Tries the logical name of the shape itself and then that of its direct parent. An arrow is
// called "arrow_l", which is no key, but its container carries the key. It looks no higher than
// the parent, so widgets must not be nested deeper below a shape named by the key.
UIMenu::SettingEntry* UIMenu::findSettingEntryForShape(Shape* p_Shape)
{
  if (p_Shape == nullptr)
    return nullptr;
  auto byName = [this](Name32 p_Name) -> SettingEntry* {
    // A shape without a logical name must not match an entry by accident.
    if (!p_Name.valid())
      return nullptr;
    for (auto& page : settingEntries)
    {
      for (SettingEntry& entry : page.second)
      {
        if (Name32(entry.key) == p_Name)
          return &entry;
      }
    }
    return nullptr;
  };
  if (SettingEntry* entry = byName(p_Shape->getLogicalName()))
    return entry;
  Shape* parent = p_Shape->getParentShape();
  return parent != nullptr ? byName(parent->getLogicalName()) : nullptr;
}

// Returns the page's root shape so that the caller can go on with it, or null when the page is out
// of range, the manager is absent or the shape does not exist.
Shape* UIMenu::hidePageShape(int32_t p_Page)
{
  if (p_Page < 0 || static_cast<uint32_t>(p_Page) >= kPageCount)
    return nullptr;
  Shape* root = ShapeManager::hasInstance() ? ShapeManager::getInstance()->getObjectByID(pageRootIds[p_Page]) : nullptr;
  if (root != nullptr)
    root->setVisible(false);
  return root;
}
} // namespace Vantrel
