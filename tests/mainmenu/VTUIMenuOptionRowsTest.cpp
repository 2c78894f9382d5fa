// The option pages of the main menu: rows built from the registered settings, written into
// their settings (applied at once or left for the page's apply), read back, reset to defaults,
// stepped, dragged and greyed out; "settings.ini" written only when the settings changed; an
// unusable "usersettings.ini" applied not at all and announced.

#include "TesselCoreApplication.h"
#include "TesselCoreGraphicsOptions.h"
#include "TesselCoreSettingsManager.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTMainMenuWorld.h"
#include "renderer/support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace option_rows_test
{
using Tessel::Core::Application;
using Tessel::Core::Setting;
using Tessel::Core::SettingsManager;
using Tessel::Foundation::Name32;
using Tessel::Foundation::String;
using Tessel::UI3D::Shape;
using Tessel::UI3D::ShapeManager;
using Tessel::UI3D::TextComponent;
using Vantrel::UIMenu;
using Entry = UIMenu::SettingEntry;

// Gives the string-table id of a row's label: the key in capitals behind a fixed prefix, so
// "hud_opacity" becomes "ID_GUI_MENU_OPTIONS_HUD_OPACITY". The upper-casing works in place, which
// is why the key is first copied into a string.
String optionLabelOf(const char* p_Key)
{
  String upper = p_Key;
  Tessel::Foundation::StringUtil::toUpper(upper);
  return String("ID_GUI_MENU_OPTIONS_") + upper;
}

// The keys whose rows the tests read; their labels are in the string table as the game ships it.
const char* const kLabelledKeys[] = {
    "vertical_look_inverted", "horizontal_look_inverted", "cam_auto_adjust_yaw", "controller_sensitivity",
    "camera_bobbing_enabled", "auto_lock_on_enemies", "finishing_sequence_frequency", "master_volume",
    "music_volume", "screen_size_fullscreen", "screen_size_windowed", "fullscreen", "gpu_device_hint",
    "vsync_enabled", "max_frame_rate", "gamecam_fov", "brightness", "hud_scale", "hud_aspect_ratio",
    "general_detail_level", "internal_renderbuffer_scale", "dynamic_resolution_mode", "dynamic_resolution_factor",
    "shadows_quality_level", "antialiasing_mode", "ssao_enabled", "img_set_selector_hint", "hud_opacity",
};

// A running game with the menu, whose option pages are built afresh into page shapes of the
// test's own, after the window and renderer are set up as a case needs them.
struct OptionsWorld
{
  // Has to stay the first member. Members are initialised in the order they are declared, and the
  // references below need the running application this world brings. Destruction runs the other
  // way, so a shape manager made here goes before the world does.
  VantrelTest::MainMenuWorld world;
  // The program's start-up makes the shape manager; the test world makes one when it has none.
  std::unique_ptr<ShapeManager> ownShapes{ShapeManager::hasInstance() ? nullptr : new ShapeManager()};
  UIMenu& menu = world.menu();
  Application& app = *Application::getInstance();
  SettingsManager& settings = *app.getSettingsManager();

  // Gives a text only to those labels that have none, with the key itself as the text, because a
  // row is not built without a label. Strings already present stay as they are, since the table is
  // the process's and outlives this world.
  OptionsWorld()
  {
    for (const char* key : kLabelledKeys)
    {
      if (!TextComponent::hasLocalizedString(Name32(optionLabelOf(key))))
        TextComponent::setLocalizedString(Name32(optionLabelOf(key)), key);
    }
    rebuild();
  }

  // Builds the option pages again under new root shapes and drops the entries of the build before.
  // Pointers and references to entries taken earlier must be fetched again afterwards. Tests that
  // change the resolutions, the window size or the dynamic-resolution mode have to call this, as
  // those are read when the rows are built.
  void rebuild()
  {
    // Counts the builds of the whole process, not those of one world, so shape names never repeat
    // between tests: the second build names its roots "test_options_page_<page>_2".
    static int s_Build = 0;
    ++s_Build;
    for (uint32_t page = UIMenu::PageOptionsGameplay; page <= UIMenu::PageOptionsControlsMouse; ++page)
    {
      const std::string name = "test_options_page_" + std::to_string(page) + "_" + std::to_string(s_Build);
      Shape* root = ShapeManager::getInstance()->createShape(Name32(name.c_str()));
      // The rows go into this child and not into the root. It has to be the root's first child,
      // because rowContainer() finds it by index 0.
      ShapeManager::getInstance()->createShape(Name32((name + "_rows").c_str()), Name32("Shape"), root);
      menu.pageRootIds[page] = Tessel::Core::ObjectID(Name32(name.c_str()));
    }
    // The hovered entry points into the lists cleared on the next line, so it is let go first and
    // cannot be left dangling.
    menu.hoveredEntry = nullptr;
    menu.settingEntries.clear();
    menu.buildOptionPages();
  }

  // Null when the key has no entry, which tests use to show that a row was left out. An entry may
  // also exist without shapes, with rowShape null, so a found entry is not yet a visible row.
  Entry* entry(const char* p_Key) { return menu.findSettingEntry(p_Key); }
  // The key must be the alias of a registered setting; the expectation names a key that is not, as
  // the bare reference could not tell.
  Setting& setting(const char* p_Key)
  {
    Setting* found = settings.getSettingByAlias(Name32(p_Key));
    EXPECT_NE(found, nullptr) << p_Key;
    return *found;
  }
  // Makes the page the only one on the stack, and so the current page, without building it.
  // Whether a changed row is applied at once, and which page a reset touches, depend on that
  // current page.
  void openPage(int32_t p_Page)
  {
    while (menu.pageStack.size() != 0u)
      menu.pageStack.pop_back();
    menu.pageStack.push_back(static_cast<UIMenu::eMenuPage>(p_Page));
  }
  Shape* rowContainer(int32_t p_Page) const
  {
    return ShapeManager::getInstance()->getObjectByID(menu.pageRootIds[p_Page])->getChildShapeByIndex(0u);
  }
};

// Position of a selector's value in its list, or -1 when the list lacks it. Comparing valueIndex
// with this keeps the tests free of the order of the values; where the result is used as a start,
// the value has to be in the list.
int32_t indexOf(const Entry& p_Entry, const char* p_Value)
{
  for (size_t i = 0u; i < p_Entry.values.size(); ++i)
  {
    if (p_Entry.values[i] == p_Value)
      return static_cast<int32_t>(i);
  }
  return -1;
}

// For rows of kind 1 only; a label-only row has no control shape to ask.
Tessel::UI3D::CheckboxComponent* checkboxOf(const Entry& p_Entry)
{
  return p_Entry.controlShape->getComponentByName<Tessel::UI3D::CheckboxComponent>();
}

// For rows of kind 2. The thumb position it reports is a share of the range from 0 to 1, not the
// value of the setting.
Tessel::UI3D::SliderComponent* sliderOf(const Entry& p_Entry)
{
  return p_Entry.controlShape->getComponentByName<Tessel::UI3D::SliderComponent>();
}

// The text as displayed. Tests use it where a row shows a computed text such as "50%", and compare
// getTextID() where the row shows a label from the string table.
String shownText(Shape* p_Shape)
{
  return p_Shape->getComponentByName<TextComponent>()->getDisplayedText();
}
} // namespace option_rows_test

using namespace option_rows_test;

TEST(UIMenuOptionPages, RowsTakeTheirWidgetsFromTheTypesOfTheirSettings)
{
  OptionsWorld w;
  // Kind 1 is a checkbox, 2 a slider and 3 a selector. A null first value marks the rows that are
  // no selectors, and a default-made first label leaves the label unchecked, so the table need not
  // spell out each label id.
  const struct
  {
    const char* key;
    int32_t page;
    uint32_t kind;
    size_t values;
    const char* firstValue;
    Name32 firstLabel;
  } cases[] = {
      {"vertical_look_inverted", UIMenu::PageOptionsGameplay, 1u, 0u, nullptr, {}},
      {"controller_sensitivity", UIMenu::PageOptionsGameplay, 2u, 0u, nullptr, {}},
      {"master_volume", UIMenu::PageOptionsAudio, 2u, 0u, nullptr, {}},
      {"fullscreen", UIMenu::PageOptionsVideo, 1u, 0u, nullptr, {}},
      {"screen_size_fullscreen", UIMenu::PageOptionsVideo, 3u, 3u, "1280x720", Name32("1280x720")},
      {"gpu_device_hint", UIMenu::PageOptionsVideo, 3u, 1u, "0", Name32("0")},
      // A value without a text of its own is labelled with the id named like it.
      {"max_frame_rate", UIMenu::PageOptionsVideo, 3u, 8u, "30", Name32("30")},
      {"general_detail_level", UIMenu::PageOptionsVideoAdvanced, 3u, 6u, "Auto", {}},
      {"antialiasing_mode", UIMenu::PageOptionsVideoAdvanced, 3u, 3u, "Off", {}},
      {"img_set_selector_hint", UIMenu::PageOptionsControls, 3u, 4u, "0x0", Name32("ID_GUI_MENU_OPTIONS_AUTO")},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.key);
    Entry* entry = w.entry(c.key);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->kind, c.kind);
    ASSERT_NE(entry->rowShape, nullptr);
    EXPECT_EQ(entry->rowShape->getParentShape(), w.rowContainer(c.page));
    // Row and control both carry the key as their logical name.
    EXPECT_EQ(entry->rowShape->getLogicalName(), Name32(c.key));
    ASSERT_NE(entry->controlShape, nullptr);
    EXPECT_EQ(entry->controlShape->getLogicalName(), Name32(c.key));
    EXPECT_EQ(entry->values.size(), c.values);
    EXPECT_EQ(entry->valueLabels.size(), c.values);
    if (c.firstValue != nullptr)
    {
      EXPECT_EQ(entry->values.front(), c.firstValue);
      // Right after a build a selector stands on its first value, whatever the setting holds;
      // refreshOptionPage() is what moves it to the stored one.
      EXPECT_EQ(entry->valueIndex, 0);
      ASSERT_NE(entry->valueTextShape, nullptr);
      EXPECT_NE(entry->arrowLeftShape, nullptr);
      EXPECT_NE(entry->arrowRightShape, nullptr);
      if (c.firstLabel.valid())
        EXPECT_EQ(entry->valueLabels.front(), c.firstLabel);
      EXPECT_EQ(entry->valueTextShape->getComponentByName<TextComponent>()->getTextID(), entry->valueLabels.front());
    }
  }
  // The checkbox shows the setting; the slider's thumb sits at the setting's share of its range.
  EXPECT_EQ(checkboxOf(*w.entry("vertical_look_inverted"))->getChecked(), w.setting("vertical_look_inverted").get() != "false");
  const Entry& sensitivity = *w.entry("controller_sensitivity");
  float value = 0.0f;
  // Settings hand out text, so the number has to be parsed before it can be compared with the
  // thumb.
  ASSERT_TRUE(Tessel::Core::tryStringToValue(w.setting("controller_sensitivity").get(), value));
  // The range starts at 0.1 and is 1.0 wide: a sensitivity of 0.6 puts the thumb at (0.6 - 0.1) /
  // 1.0 = 0.5, the middle of the track.
  EXPECT_NEAR(sliderOf(sensitivity)->getSliderThumbPosition(), (value - 0.1f) / 1.0f, 1e-5f);

  // One of the two resolution rows, by what the renderer offers; a 16:9 window has no
  // HUD aspect-ratio row.
  const bool dynamicMode = w.app.getUseDynamicResolutionMode();
  EXPECT_EQ(w.entry("dynamic_resolution_mode") != nullptr, dynamicMode);
  EXPECT_EQ(w.entry("dynamic_resolution_factor") != nullptr, !dynamicMode);
  EXPECT_EQ(w.entry("hud_aspect_ratio"), nullptr);
  // The keyboard page lists key bindings, no option rows.
  EXPECT_TRUE(w.menu.settingEntries[UIMenu::PageOptionsControlsMouse].empty());
  // A key without a setting is no row.
  for (const auto& page : w.menu.settingEntries)
  {
    // Such an entry stays in its page's list, only without shapes. Spacers share the key "spacer"
    // and are left out of the check.
    for (const Entry& entry : page.second)
    {
      if (entry.key != "spacer" && w.settings.getSettingByAlias(Name32(entry.key)) == nullptr)
        EXPECT_EQ(entry.rowShape, nullptr) << entry.key;
    }
  }
}

TEST(UIMenuOptionPages, RowsStackDownThePageWithGapsForSpacers)
{
  OptionsWorld w;
  // Pixel offset of a row from its anchor, which lies at half the parent's height as the next line
  // checks. Offsets fall from row to row, so a negative difference means further down the page.
  auto y = [&w](const char* p_Key) { return w.entry(p_Key)->rowShape->getPosition().offsetY; };
  EXPECT_FLOAT_EQ(w.entry("vertical_look_inverted")->rowShape->getPosition().scaleY, 0.5f);
  EXPECT_FLOAT_EQ(y("vertical_look_inverted"), -20.0f);
  // One row below the first: -20 - 42 = -62.
  EXPECT_FLOAT_EQ(y("horizontal_look_inverted"), -62.0f);
  // A spacer takes 20 pixels beside the 42 of a row on the gameplay page.
  EXPECT_FLOAT_EQ(y("auto_lock_on_enemies") - y("camera_bobbing_enabled"), -62.0f);
  // The advanced video page spaces its rows by 45.
  EXPECT_FLOAT_EQ(y("general_detail_level"), -20.0f);
  // The second row is 65 pixels below the first: 45 for the row above it and 20 more, as much as a
  // spacer takes. So -20 - 45 - 20 = -85.
  EXPECT_FLOAT_EQ(y("internal_renderbuffer_scale"), -85.0f);
}

TEST(UIMenuOptionPages, TheWindowAndTheRendererDecideWhichRowsExist)
{
  OptionsWorld w;
  // Without resolutions to choose from, the two screen-size rows have nothing to list and are left
  // out.
  w.app.setAvailableResolutions({});
  // 2560 by 1080 is a ratio of about 2.37, against 1.78 for 16:9, so the HUD aspect-ratio row has
  // to appear.
  w.app.setWindowSize(Tessel::Core::Rect2D{2560u, 1080u, 0, 0});
  // Turned to the opposite of what the world started with, so that the resolution row of the other
  // mode is built here. The mode is then read back, and the checks at the end follow whichever one
  // is in force.
  w.app.setUseDynamicResolutionMode(!w.app.getUseDynamicResolutionMode());
  const bool dynamicMode = w.app.getUseDynamicResolutionMode();
  w.rebuild();
  EXPECT_EQ(w.entry("screen_size_fullscreen"), nullptr);
  EXPECT_EQ(w.entry("screen_size_windowed"), nullptr);
  const UIMenu::SettingEntryList& video = w.menu.settingEntries[UIMenu::PageOptionsVideo];
  ASSERT_FALSE(video.empty());
  // Rows left out leave no hole: "fullscreen" moves up to the first place and takes the offset of
  // a first row, -20.
  EXPECT_EQ(video.front().key, "fullscreen");
  EXPECT_FLOAT_EQ(video.front().rowShape->getPosition().offsetY, -20.0f);
  ASSERT_NE(w.entry("hud_aspect_ratio"), nullptr);
  EXPECT_NE(w.entry("hud_aspect_ratio")->rowShape, nullptr);
  EXPECT_EQ(w.entry("dynamic_resolution_mode") != nullptr, dynamicMode);
  EXPECT_EQ(w.entry("dynamic_resolution_factor") != nullptr, !dynamicMode);
}

TEST(UIMenuOptionPages, ARowNeedsItsLabelAndAFloatNeedsARange)
{
  OptionsWorld w;
  // A float without a range in the page table is a label only.
  Entry opacity;
  // This entry is made by hand with nothing but its key, so it lacks the range a slider needs. It
  // ends as kind 0: a row with its label and no control.
  opacity.key = "hud_opacity";
  Shape* row = w.menu.createEntryWidgets(opacity, w.rowContainer(UIMenu::PageOptionsVideo));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(opacity.kind, 0u);
  EXPECT_EQ(opacity.controlShape, nullptr);
  EXPECT_NE(row->getChildShapeByLogicalName(Name32("label")), nullptr);
  // Without a translated label there is no row, though the setting exists. The strings are the
  // process's: the label is the shipped one again for the tests after this one.
  const Name32 label(optionLabelOf("hud_opacity"));
  // Puts the label's text back in its destructor, so it is restored on every way out of the test,
  // a failed assertion included. The id is declared before the text because the text's initialiser
  // reads it.
  struct LabelKept
  {
    Name32 id;
    Tessel::Foundation::String text = TextComponent::getLocalizedStringFromName(id);
    ~LabelKept() { TextComponent::setLocalizedString(id, text); }
  } kept{label};
  // An empty text here would make the case below prove nothing, as the label would have been
  // missing from the start.
  ASSERT_FALSE(kept.text.empty());
  // An empty text counts as no translation; the id itself stays in the table.
  TextComponent::setLocalizedString(label, "");
  Entry untranslated;
  untranslated.key = "hud_opacity";
  EXPECT_EQ(w.menu.createEntryWidgets(untranslated, nullptr), nullptr);
  EXPECT_EQ(untranslated.rowShape, nullptr);
}

TEST(UIMenuSettingsSync, RowsWriteTheirSettingsAppliedOrLeftForThePage)
{
  // Each case changes one row and follows its value through two places: the setting, which takes
  // it at once, and the property behind it, which takes it at once only where "applied" is true.
  const struct
  {
    const char* key;
    int32_t page;
    // A selector's value to choose; a checkbox is toggled.
    const char* value;
    bool applied;
  } cases[] = {
      {"vertical_look_inverted", UIMenu::PageOptionsGameplay, nullptr, true},
      {"finishing_sequence_frequency", UIMenu::PageOptionsGameplay, "Low", true},
      // Graphics pages: checkboxes and selectors wait for the page's apply...
      {"fullscreen", UIMenu::PageOptionsVideo, nullptr, false},
      {"max_frame_rate", UIMenu::PageOptionsVideo, "120", false},
      {"shadows_quality_level", UIMenu::PageOptionsVideoAdvanced, "Low", false},
      // ...except the detail preset and the graphics device.
      {"general_detail_level", UIMenu::PageOptionsVideoAdvanced, "Medium", true},
      {"gpu_device_hint", UIMenu::PageOptionsVideo, "0", true},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.key);
    OptionsWorld w;
    w.openPage(c.page);
    Entry* entry = w.entry(c.key);
    ASSERT_NE(entry, nullptr);
    Setting& setting = w.setting(c.key);
    // Reads the property of the setting's owner directly, past any pending value. setting.get()
    // would already return the new text while it still waits.
    const String before = setting.property->get(setting.owner);
    String expected;
    if (c.value == nullptr)
    {
      checkboxOf(*entry)->toggle();
      expected = checkboxOf(*entry)->getChecked() ? "true" : "false";
    }
    else
    {
      // The index is set directly, as syncSettingFromEntry() reads the row's present state and
      // does not care how it came about. No stepping rule is involved here.
      entry->valueIndex = indexOf(*entry, c.value);
      ASSERT_GE(entry->valueIndex, 0);
      expected = c.value;
    }
    w.menu.syncSettingFromEntry(*entry);
    // For "max_frame_rate" the setting reads "120" at once and is pending, while the property
    // keeps its old value until applyAll() below. For "general_detail_level" all of them read
    // "Medium" straight away and nothing is pending.
    EXPECT_EQ(setting.get(), expected);
    EXPECT_EQ(setting.hasPendingValue(), !c.applied);
    EXPECT_EQ(setting.property->get(setting.owner), c.applied ? expected : before);
    // Leaving the page applies what waited.
    EXPECT_TRUE(w.settings.applyAll());
    EXPECT_EQ(setting.property->get(setting.owner), expected);
  }
}

TEST(UIMenuSettingsSync, APageReadsItsRowsBackFromTheSettingsAndTheRenderer)
{
  OptionsWorld w;
  w.openPage(UIMenu::PageOptionsGameplay);
  // The second argument of set() decides between applying at once and leaving the value pending.
  // The rows do not follow by themselves; the refresh below brings them up to date.
  w.setting("vertical_look_inverted").set("true", true);
  w.setting("controller_sensitivity").set("0.6", true);
  w.setting("finishing_sequence_frequency").set("Low", true);
  w.menu.refreshOptionPage(UIMenu::PageOptionsGameplay);
  EXPECT_TRUE(checkboxOf(*w.entry("vertical_look_inverted"))->getChecked());
  // 0.6 in a range from 0.1 to 1.1 is half of the track.
  EXPECT_NEAR(sliderOf(*w.entry("controller_sensitivity"))->getSliderThumbPosition(), 0.5f, 1e-5f);
  const Entry& frequency = *w.entry("finishing_sequence_frequency");
  EXPECT_EQ(frequency.valueIndex, indexOf(frequency, "Low"));
  EXPECT_EQ(frequency.valueTextShape->getComponentByName<TextComponent>()->getTextID(),
            frequency.valueLabels[static_cast<size_t>(frequency.valueIndex)]);

  // The advanced page takes the renderer's live state: a preset set the levels, a stored
  // "0x0" full-screen size shows the screen's own.
  w.app.getGraphicsOptions().setGeneralDetailLevel(Tessel::Core::GraphicsOptions::DetailLow);
  // Left pending on purpose. The low preset has switched the effect off in the renderer, so the
  // refresh must let the live state win over this waiting "true".
  w.setting("ssao_enabled").set("true", false);
  w.menu.refreshOptionPage(UIMenu::PageOptionsVideoAdvanced);
  const Entry& shadows = *w.entry("shadows_quality_level");
  EXPECT_EQ(shadows.valueIndex, indexOf(shadows, "Low"));
  EXPECT_EQ(w.setting("shadows_quality_level").get(), "Low");
  // The refresh works in both directions on this page: the checkbox shows the live state, and the
  // setting's text is overwritten with it, so "true" has become "false".
  EXPECT_FALSE(checkboxOf(*w.entry("ssao_enabled"))->getChecked());
  EXPECT_EQ(w.setting("ssao_enabled").get(), "false");
  // "0x0" is not among the values a player can pick, so the row has to look up the screen's size
  // and select that entry.
  w.setting("screen_size_fullscreen").set("0x0", true);
  w.menu.refreshOptionPage(UIMenu::PageOptionsVideo);
  EXPECT_EQ(shownText(w.entry("screen_size_fullscreen")->valueTextShape), "1920x1080");
  EXPECT_EQ(w.entry("screen_size_fullscreen")->valueIndex, indexOf(*w.entry("screen_size_fullscreen"), "1920x1080"));
}

TEST(UIMenuSettingsSync, AHandSetLevelTurnsTheDetailPresetCustom)
{
  OptionsWorld w;
  w.openPage(UIMenu::PageOptionsVideoAdvanced);
  Entry& detail = *w.entry("general_detail_level");
  Entry& shadows = *w.entry("shadows_quality_level");
  // The preset itself stays what it is.
  w.menu.selectNextValue(detail.controlShape);
  EXPECT_NE(w.setting("general_detail_level").get(), "Custom");
  // Stepping the shadow level must reach beyond its own row: the preset's setting becomes
  // "Custom", and its row shows that without a refresh of the page.
  w.menu.selectNextValue(shadows.controlShape);
  EXPECT_EQ(w.setting("general_detail_level").get(), "Custom");
  // Stepping the preset itself applies at once, but this change made on its behalf waits for the
  // page's apply, together with the level that caused it.
  EXPECT_TRUE(w.setting("general_detail_level").hasPendingValue());
  EXPECT_EQ(detail.valueIndex, indexOf(detail, "Custom"));
  EXPECT_EQ(detail.valueTextShape->getComponentByName<TextComponent>()->getTextID(),
            detail.valueLabels[static_cast<size_t>(detail.valueIndex)]);
}

TEST(UIMenuSettingsSync, ResetBringsTheCurrentPageBackToItsDefaults)
{
  OptionsWorld w;
  w.openPage(UIMenu::PageOptionsGameplay);
  const String invertedDefault = w.setting("vertical_look_inverted").getDefaultValue();
  const String sensitivityDefault = w.setting("controller_sensitivity").getDefaultValue();
  // The value is chosen against the default, whichever that is, so the reset always has something
  // to change.
  w.setting("vertical_look_inverted").set(invertedDefault == "true" ? "false" : "true", true);
  w.setting("controller_sensitivity").set("1.05", true);
  w.setting("master_volume").set("0.25", true);
  w.menu.refreshOptionPage(UIMenu::PageOptionsGameplay);

  // Takes no page: it resets the one on top of the stack, which openPage() set above.
  w.menu.resetPageToDefaults();
  EXPECT_EQ(w.setting("vertical_look_inverted").get(), invertedDefault);
  EXPECT_EQ(w.setting("controller_sensitivity").get(), sensitivityDefault);
  // The rows are brought up to date along with the settings, with no refresh in between.
  EXPECT_EQ(checkboxOf(*w.entry("vertical_look_inverted"))->getChecked(), invertedDefault != "false");
  // Another page keeps its values.
  EXPECT_EQ(w.setting("master_volume").get(), "0.25");
}

TEST(UIMenuSettingsSync, TheSettingsFileIsWrittenOnlyWhenTheSettingsChanged)
{
  OptionsWorld w;
  const std::filesystem::path file = std::filesystem::path(Application::getUserDirectory().c_str()) / "settings.ini";
  // Removes the file before saving, so its existence afterwards means that this very call wrote
  // it. The error_code form keeps the removal from throwing. Calls build on one another, as the
  // menu remembers the settings it last saw.
  auto saved = [&]() {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    w.menu.saveSettingsIfChanged();
    return std::filesystem::exists(file);
  };
  Setting& volume = w.setting("master_volume");
  volume.set("0.25", true);
  EXPECT_TRUE(saved());
  std::ifstream written(file);
  const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
  // One line per setting, with the key, " = " and the value.
  EXPECT_NE(text.find("master_volume = 0.25\n"), std::string::npos);
  EXPECT_FALSE(saved());
  // A change undone before saving writes nothing.
  volume.set("0.5", true);
  volume.set("0.25", true);
  // What counts is the state when saving: 0.25 to 0.5 and back to 0.25 equals what was last saved,
  // so there is no change.
  EXPECT_FALSE(saved());
  // Under the editor the hash moves on, but nothing is written.
  w.app.setEditorRunning(true);
  volume.set("0.3", true);
  EXPECT_FALSE(saved());
  w.app.setEditorRunning(false);
  // The 0.3 was noted as seen while the editor ran, so leaving the editor does not bring the write
  // back. It takes a further change, 0.4 below, for the file to appear.
  EXPECT_FALSE(saved());
  volume.set("0.4", true);
  EXPECT_TRUE(saved());
}

TEST(UIMenuOptionRows, SteppingASelectorWrapsAndSkipsTheCustomPreset)
{
  // "160" is the last and "30" the first frame rate, so the first two cases wrap in either
  // direction. The preset's list also contains "Custom", yet a step from "VeryHigh" lands on
  // "Auto" and a step back from "Auto" on "VeryHigh".
  const struct
  {
    const char* key;
    int32_t page;
    const char* from;
    bool forward;
    const char* to;
  } cases[] = {
      {"max_frame_rate", UIMenu::PageOptionsVideo, "160", true, "30"},
      {"max_frame_rate", UIMenu::PageOptionsVideo, "30", false, "160"},
      {"max_frame_rate", UIMenu::PageOptionsVideo, "60", true, "75"},
      {"general_detail_level", UIMenu::PageOptionsVideoAdvanced, "VeryHigh", true, "Auto"},
      {"general_detail_level", UIMenu::PageOptionsVideoAdvanced, "Auto", false, "VeryHigh"},
      {"general_detail_level", UIMenu::PageOptionsVideoAdvanced, "Low", false, "Auto"},
  };
  OptionsWorld w;
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::string(c.key) + " from " + c.from);
    w.openPage(c.page);
    Entry& entry = *w.entry(c.key);
    // Places the row on its starting value without writing the setting; only the step that follows
    // does that. Cases can therefore share one world and come in any order.
    entry.valueIndex = indexOf(entry, c.from);
    if (c.forward)
      w.menu.selectNextValue(entry.arrowRightShape);
    else
      w.menu.selectPreviousValue(entry.arrowLeftShape);
    EXPECT_EQ(entry.valueIndex, indexOf(entry, c.to));
    EXPECT_EQ(w.setting(c.key).get(), c.to);
  }
  // The frame-rate selector shows its value itself.
  EXPECT_EQ(shownText(w.entry("max_frame_rate")->valueTextShape), "75");
  // A shape of no row changes nothing.
  const String rate = w.setting("max_frame_rate").get();
  // The container holds the rows but belongs to none of them, so no entry is found for it. Null is
  // accepted in the same way.
  w.menu.selectNextValue(w.rowContainer(UIMenu::PageOptionsVideo));
  w.menu.selectNextValue(nullptr);
  EXPECT_EQ(w.setting("max_frame_rate").get(), rate);
}

TEST(UIMenuOptionRows, RowsThatDependOnAnotherSettingGreyOut)
{
  OptionsWorld w;
  // The row for the dynamic-resolution mode exists only when that mode is in use. The rebuild has
  // to come before the references below are taken, as it replaces the entries.
  if (!w.app.getUseDynamicResolutionMode())
  {
    w.app.setUseDynamicResolutionMode(true);
    w.rebuild();
  }
  w.openPage(UIMenu::PageOptionsVideo);
  Entry& vsync = *w.entry("vsync_enabled");
  Entry& rate = *w.entry("max_frame_rate");
  Entry& dynamic = *w.entry("dynamic_resolution_mode");
  // Checks that state and look agree: enabled state 1 goes with full alpha, anything else with
  // 0.3.
  auto enabled = [](const Entry& p_Entry) {
    const bool on = p_Entry.rowShape->getEnabledState() == 1u;
    EXPECT_FLOAT_EQ(p_Entry.rowShape->getAlphaValue(), on ? 1.0f : 0.3f);
    return on;
  };
  const struct
  {
    const char* vsync;
    bool rateEnabled;
  } vsyncCases[] = {{"On", false}, {"Off", true}};
  for (const auto& c : vsyncCases)
  {
    SCOPED_TRACE(c.vsync);
    // Stepping the two-valued selector lands on the other value.
    vsync.valueIndex = indexOf(vsync, c.vsync) == 0 ? 1 : 0;
    // If the wanted value has index 0, the row starts on 1 and wraps round to 0; otherwise it
    // starts on 0 and goes on to 1. Either way the step is a real change and runs the code that
    // greys out the other rows.
    w.menu.selectNextValue(vsync.controlShape);
    ASSERT_EQ(w.setting("vsync_enabled").get(), c.vsync);
    EXPECT_EQ(enabled(rate), c.rateEnabled);
  }
  // The limit lies between 60 and 75: stepping up to 75 greys out the dynamic-resolution row,
  // stepping back to 60 enables it, and the value after 30 keeps it enabled. The vsync cases ended
  // on "Off", so the frame-rate row itself is enabled here.
  const struct
  {
    const char* from;
    bool forward;
    bool dynamicEnabled;
  } rateCases[] = {{"60", true, false}, {"75", false, true}, {"30", true, true}};
  for (const auto& c : rateCases)
  {
    SCOPED_TRACE(c.from);
    rate.valueIndex = indexOf(rate, c.from);
    if (c.forward)
      w.menu.selectNextValue(rate.controlShape);
    else
      w.menu.selectPreviousValue(rate.controlShape);
    EXPECT_EQ(enabled(dynamic), c.dynamicEnabled);
  }
}

TEST(UIMenuOptionRows, SliderMovesShowTheirValueAndReachTheSettingOncePerFrame)
{
  OptionsWorld w;
  const struct
  {
    const char* key;
    int32_t page;
    float thumb;
    const char* shown;
    bool applied;
  } cases[] = {
      {"master_volume", UIMenu::PageOptionsAudio, 0.5f, "50%", true},
      {"gamecam_fov", UIMenu::PageOptionsVideo, 0.5f, "55", false},
      {"hud_scale", UIMenu::PageOptionsVideo, 0.5f, "100%", false},
      {"brightness", UIMenu::PageOptionsVideo, 0.75f, "75%", true},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.key);
    // Starts a new frame. A slider reaches its setting once per frame, and without this the first
    // move of a case could be held back by the moves of the case before.
    w.world.frames(1u);
    w.openPage(c.page);
    Entry& entry = *w.entry(c.key);
    Tessel::UI3D::SliderComponent* slider = sliderOf(entry);
    // The thumb is placed first and the event built from the slider's resulting value, as the
    // handler needs both to agree.
    slider->setSliderThumbPosition(c.thumb);
    Tessel::UI3D::SliderValueChangedEventArgs moved(entry.controlShape, slider, slider->getCurrentValue());
    EXPECT_FALSE(w.menu.onSliderValueChanged(moved));
    EXPECT_EQ(shownText(entry.valueTextShape), c.shown);
    Setting& setting = w.setting(c.key);
    // The setting gets the slider's plain number, not the text shown beside it: a row may show
    // "50%" while its setting holds a number without a percent sign.
    EXPECT_EQ(setting.get(), Tessel::Foundation::StringUtil::toString(slider->getCurrentValue()));
    // Volume and brightness take effect while the slider moves, although brightness stands on the
    // video page; field of view and HUD scale wait for the apply.
    EXPECT_EQ(setting.hasPendingValue(), !c.applied);
    // A second move in the same frame leaves the setting for the next frame.
    const String written = setting.get();
    slider->setSliderThumbPosition(0.0f);
    Tessel::UI3D::SliderValueChangedEventArgs again(entry.controlShape, slider, slider->getCurrentValue());
    w.menu.onSliderValueChanged(again);
    EXPECT_EQ(setting.get(), written);
  }
}

TEST(UIMenuOptionRows, HoveringWithinARowKeepsItsHighlightAndShowsItsHelp)
{
  OptionsWorld w;
  ShapeManager& shapes = *ShapeManager::getInstance();
  // When the menu's help header leads to no shape, one text shape is made to serve as both header
  // and help text. The menu looks it up by id, so it must be registered before the first hover.
  if (shapes.getObjectByID(w.menu.optionsHelpHeaderId) == nullptr)
  {
    w.menu.optionsHelpHeaderId = Tessel::Core::ObjectID(Name32("test_options_help"));
    shapes.createShape(Name32("test_options_help"))->addComponent(TextComponent::getComponentTypeName());
    w.menu.optionsHelpTextId = w.menu.optionsHelpHeaderId;
  }
  Shape* help = shapes.getObjectByID(w.menu.optionsHelpHeaderId);
  ASSERT_EQ(w.world.states().getTopGameState(), &w.menu);
  w.openPage(UIMenu::PageOptionsVideo);
  Entry& rate = *w.entry("max_frame_rate");
  Shape* label = rate.rowShape->getChildShapeByLogicalName(Name32("label"));
  // The help id is the row's label id with "_HELP" behind it. Its text is set below because the
  // help stays hidden when the id has none.
  const Name32 helpId("ID_GUI_MENU_OPTIONS_MAX_FRAME_RATE_HELP");
  TextComponent::setLocalizedString(helpId, "Caps the frame rate.");

  // Plays one cursor move, from the shape left to the shape entered. Null as the shape left means
  // the cursor comes from nowhere.
  auto hover = [&w](Shape* p_Entered, Shape* p_Left) {
    Tessel::UI3D::CursorShapeChangedEventArgs change(p_Entered, p_Entered, p_Left);
    EXPECT_FALSE(w.menu.onHoveredShapeChanged(change));
  };
  // The label is a child of the row, so the entry has to be found by way of its parents.
  hover(label, nullptr);
  EXPECT_EQ(w.menu.hoveredEntry, &rate);
  EXPECT_TRUE(rate.highlightShape->isVisible());
  EXPECT_TRUE(help->isVisible());
  Shape* helpText = shapes.getObjectByID(w.menu.optionsHelpTextId);
  EXPECT_EQ(helpText->getComponentByName<TextComponent>()->getTextID(), helpId);
  EXPECT_EQ(label->getComponentByName<TextComponent>()->getTextPreset(), Name32("preset_game_menu_small_active"));

  // From the label to the row's own arrow: the arrow lights up, the row stays as it is.
  w.menu.highlightEntry(nullptr, false);
  hover(rate.arrowRightShape, label);
  EXPECT_EQ(rate.arrowRightShape->getComponentByName<Tessel::UI3D::ImageComponent>()->getImageName(),
            Name32("SliderTrackRightHover"));
  // The highlight was taken away by hand just before. That it is still gone shows that a move
  // within one row touches only the arrow and does not highlight the row again.
  EXPECT_EQ(w.menu.hoveredEntry, nullptr);
  hover(label, rate.arrowRightShape);
  EXPECT_EQ(rate.arrowRightShape->getComponentByName<Tessel::UI3D::ImageComponent>()->getImageName(),
            Name32("SliderTrackRight"));

  // To another row: the first one goes dark; a help id without text hides the help.
  Entry& vsync = *w.entry("vsync_enabled");
  TextComponent::setLocalizedString(Name32("ID_GUI_MENU_OPTIONS_VSYNC_ENABLED_HELP"), "");
  // Entering a control of another row moves the highlight there and darkens the old row in the
  // same step.
  hover(vsync.controlShape, label);
  EXPECT_EQ(w.menu.hoveredEntry, &vsync);
  EXPECT_FALSE(rate.highlightShape->isVisible());
  EXPECT_EQ(label->getComponentByName<TextComponent>()->getTextPreset(), Name32("preset_game_menu_small"));
  EXPECT_TRUE(vsync.highlightShape->isVisible());
  EXPECT_FALSE(help->isVisible());
}

TEST(UIMenuSettingsSync, AnUnusableUserSettingsFileIsAppliedNotAtAllAndAnnounced)
{
  // Counts how often the settings manager announces an unusable file. It has to outlive its
  // connection, because the handler keeps its address.
  struct Notices
  {
    bool onUnusable(Tessel::Core::EventArgs&)
    {
      ++count;
      return false;
    }
    int count = 0;
  };
  // The text has a zero byte in the middle. The table therefore passes its length, sizeof less the
  // closing zero; a plain C string would end at that byte and lose "garbage".
  static const char kBinary[] = "master_volume = 0.25\n\x01\x7f\x00garbage\n";
  const struct
  {
    const char* label;
    std::string text;
    bool usable;
  } cases[] = {
      {"whole", "master_volume = 0.25\nhud_scale = 1.1\n", true},
      {"cut off", "master_volume = 0.25\nhud_scale = 1.", false},
      // Refused alone, by name: the other lines apply.
      {"a bad value", "master_volume = 0.25\nhud_scale = large\n", true},
      {"a line without '='", "master_volume = 0.25\nhud_scale\n", false},
      {"binary bytes", std::string(kBinary, sizeof(kBinary) - 1u), false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    Tessel::Renderer::Testing::TemporaryDirectory directory("vantrel-usersettings");
    ::setenv("VANTREL_SAVE_DIR", (directory.path() / "saves").c_str(), 1);
    // The directory and the file in it must be in place before the world is made below, since the
    // settings are loaded during its start-up.
    Application::setUserDirectory((directory.path().string() + "/").c_str());
    directory.writeFile("usersettings.ini", c.text);
    Notices notices;
    const Tessel::Core::EventHandler handler = Tessel::Core::EventHandler::bind<&Notices::onUnusable>(&notices);
    // Connected before the world exists, so an announcement made during start-up would be counted
    // too.
    Tessel::Core::Object::Connect(SettingsManager::EventUserSettingsUnusable, handler, 0u, false, false, nullptr);
    {
      VantrelTest::TestWorld world;
      SettingsManager& settings = *world.application->getSettingsManager();
      // Each file has the same good first line, so this value tells whether the file was applied.
      // In an unusable file even that line has no effect, although it stands before the damage.
      EXPECT_EQ(settings.getValue(Name32("master_volume")) == "0.25", c.usable);
      EXPECT_EQ(settings.wasUserFileUnusable(), !c.usable);
      // Loading only records the state. The announcement waits for the first frame, when the menu
      // already exists and can hear it.
      EXPECT_EQ(notices.count, 0);
      auto* menu = dynamic_cast<UIMenu*>(
          Tessel::Core::GameStateManager::getInstance()->getGameStateByName(Name32("Menu")));
      ASSERT_NE(menu, nullptr);
      world.application->runFrame(1.0f / 60.0f);
      EXPECT_EQ(notices.count, c.usable ? 0 : 1);
      // The menu heard it: the corrupted-settings dialog waits for the menu to be idle.
      EXPECT_EQ(menu->deferredSettingsResetDialog != 0u, !c.usable);
      // A second frame must not announce the same file again.
      world.application->runFrame(1.0f / 60.0f);
      EXPECT_EQ(notices.count, c.usable ? 0 : 1);
    }
    // The handler is taken off once the world is gone and while the counter it points to still
    // exists; the next case brings a counter of its own.
    Tessel::Core::Object::Disconnect(SettingsManager::EventUserSettingsUnusable, handler);
    Application::setUserDirectory(".");
  }
}

TEST(UIMenuSettingsSync, SouthpawSwapsTheSticksOfTheControllerPage)
{
  OptionsWorld w;
  const Name32 camera("ID_GUI_INPUT_MAPPING_CAMERA");
  const Name32 move("ID_GUI_INPUT_MAPPING_MOVE");
  // The table is static and shared by every menu of the process, so the test puts the saved copy
  // back at the end.
  const UIMenu::InputsByLabel saved = UIMenu::controllerInputsByLabel;
  UIMenu::controllerInputsByLabel[camera] = "Controller RightStick";
  UIMenu::controllerInputsByLabel[move] = "Controller LeftStick";
  w.openPage(UIMenu::PageOptionsControls);
  Entry* southpaw = w.entry("southpaw_enabled");
  // The key is not among the labelled ones above, so its row may be missing or lack its shapes. A
  // label and a rebuild supply it, and the entry is fetched again because the rebuild replaced the
  // old one.
  if (southpaw == nullptr || southpaw->rowShape == nullptr)
  {
    TextComponent::setLocalizedString(Name32(optionLabelOf("southpaw_enabled")), "Southpaw");
    w.rebuild();
    southpaw = w.entry("southpaw_enabled");
  }
  ASSERT_NE(southpaw, nullptr);
  ASSERT_EQ(southpaw->kind, 1u);
  // Checked first, then unchecked: the sticks have to trade places and then return, so that camera
  // is on the left stick and back on the right one.
  for (const bool checked : {true, false})
  {
    SCOPED_TRACE(checked);
    checkboxOf(*southpaw)->setChecked(checked);
    w.menu.syncSettingFromEntry(*southpaw);
    EXPECT_EQ(w.setting("southpaw_enabled").get(), checked ? "true" : "false");
    EXPECT_EQ(UIMenu::controllerInputsByLabel[camera], checked ? "Controller LeftStick" : "Controller RightStick");
    EXPECT_EQ(UIMenu::controllerInputsByLabel[move], checked ? "Controller RightStick" : "Controller LeftStick");
  }
  UIMenu::controllerInputsByLabel = saved;
}

TEST(UIMenuOptionRows, ShapesLeadToTheirPageAndTheirBindingRow)
{
  OptionsWorld w;
  ShapeManager& shapes = *ShapeManager::getInstance();
  Shape* keyboardRows = w.rowContainer(UIMenu::PageOptionsControlsMouse);
  Shape* row = shapes.createShape(Name32("test_binding_row"), Name32("Shape"), keyboardRows);
  // The row's logical name equals the label id of its binding, which ties the shape to its entry.
  // The text child has a name of its own and is resolved through its parent.
  row->setLogicalName(Name32("ID_GUI_INPUT_MAPPING_TEST_ROW"));
  Shape* rowText = shapes.createShape(Name32("test_binding_row_text"), Name32("Shape"), row);
  rowText->setLogicalName(Name32("text"));
  UIMenu::BindingEntry binding;
  binding.labelId = "ID_GUI_INPUT_MAPPING_TEST_ROW";
  binding.rowShape = row;
  w.menu.bindingEntries[UIMenu::PageOptionsControlsMouse].push_back(binding);
  // Taken after the entry is in the list: the look-ups return the stored copy, not the local one,
  // and the cases below compare addresses.
  UIMenu::BindingEntry* entry = &w.menu.bindingEntries[UIMenu::PageOptionsControlsMouse].back();
  Shape* elsewhere = shapes.createShape(Name32("test_shape_of_no_page"));

  const struct
  {
    const char* label;
    Shape* shape;
    // Page 0 is the answer for a shape below no page root, and for null.
    uint32_t page;
    UIMenu::BindingEntry* binding;
  } cases[] = {
      {"a video row", w.entry("vsync_enabled")->rowShape, UIMenu::PageOptionsVideo, nullptr},
      {"a selector's arrow", w.entry("vsync_enabled")->arrowLeftShape, UIMenu::PageOptionsVideo, nullptr},
      {"a binding row", row, UIMenu::PageOptionsControlsMouse, entry},
      {"a binding row's text", rowText, UIMenu::PageOptionsControlsMouse, entry},
      {"a shape of no page", elsewhere, 0u, nullptr},
      {"no shape", nullptr, 0u, nullptr},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(w.menu.findPageOfShape(c.shape), c.page);
    EXPECT_EQ(w.menu.findBindingEntryTextForShape(c.shape), c.binding);
  }
  // The same label on another page is no binding of that page.
  EXPECT_EQ(w.menu.findBindingEntryText(Name32("ID_GUI_INPUT_MAPPING_TEST_ROW"), UIMenu::PageBindingsController), nullptr);
  EXPECT_EQ(w.menu.findBindingEntryText(Name32("ID_GUI_INPUT_MAPPING_TEST_ROW"), UIMenu::PageOptionsControlsMouse), entry);
}
