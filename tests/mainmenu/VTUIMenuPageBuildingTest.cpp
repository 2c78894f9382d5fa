// Building pages (options tabs and headers, the version line, the settings snapshot, the
// cursor and the intro) and the highlight of each kind of entry.

#include "TesselCoreInputSystem.h"
#include "TesselCoreSettingsManager.h"
#include "TesselCoreTimer.h"
#include "TesselUI3DShapeManager.h"
#include "VTMainMenuWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace VTUIMenuPageBuildingTest
{
using Tessel::Core::ObjectID;
using Tessel::Foundation::Name32;
using Tessel::Foundation::String;
using Tessel::UI3D::Shape;
using Tessel::UI3D::ShapeManager;
using Tessel::UI3D::TextComponent;
using Vantrel::MenuCommand;
using Vantrel::UIMenu;

// Makes the shape directly and hangs it under its parent, so the manager has no data for it until
// fixupShapeManagerIndices() runs. The name must be unique because the tests look shapes up by it;
// the logical name is what is searched for among children and may repeat.
Shape* addChild(Shape* p_Parent, Name32 p_Name, Name32 p_LogicalName, std::initializer_list<const char*> p_Components = {})
{
  Shape* shape = new Shape(p_Name);
  shape->setLogicalName(p_LogicalName);
  for (const char* component : p_Components)
    shape->addComponent(Name32(component));
  p_Parent->addChildShape(shape);
  return shape;
}

// For shapes whose name is unique anyway: it serves as the logical name too.
Shape* addChild(Shape* p_Parent, const char* p_Name, std::initializer_list<const char*> p_Components = {})
{
  return addChild(p_Parent, Name32(p_Name), Name32(p_Name), p_Components);
}

// The shape must have a text component.
Name32 presetOf(const Shape* p_Shape)
{
  return p_Shape->getComponentByName<TextComponent>()->getTextPreset();
}

struct MenuPagesFixture : ::testing::Test
{
  // Declared before the shape manager reference, which can be bound only once this world has
  // brought the manager up.
  VantrelTest::MainMenuWorld world;
  // The game's own: test roots come first in its look-ups by name, children are named apart.
  ShapeManager& shapes = *ShapeManager::getInstancePtr();

  // Gives the menu page roots and an options header with four headers and four tabs, registered by
  // id the way the menu looks them up. Pages not listed here have no root from this fixture.
  MenuPagesFixture()
  {
    UIMenu& menu = world.menu();
    const std::pair<int32_t, const char*> roots[] = {
        {UIMenu::PageMainStart, "menu_page_main_start"},
        {UIMenu::PageLoadGame, "menu_page_select_savegame"},
        {UIMenu::PageOptionsGameplay, "menu_page_options_gameplay"},
        {UIMenu::PageOptionsVideo, "menu_page_options_video"},
        {UIMenu::PageOptionsVideoAdvanced, "menu_page_options_video_advanced"},
        {UIMenu::PageOptionsControls, "menu_page_options_controls"},
        {UIMenu::PageOptionsConsole, "menu_page_options_console"},
        {UIMenu::PageBindingsKeyboard, "menu_page_bindings_keyboard"},
    };
    for (const auto& [page, name] : roots)
    {
      shapes.createShape(Name32(name));
      menu.pageRootIds[page] = ObjectID(name);
    }
    menu.optionsHeaderId = ObjectID("menu_header_options");
    Shape* header = shapes.createShape(Name32("menu_header_options"));
    // The order is that of optionsTabHeaderIds and optionsTabIds, and the tests below use the same
    // indices: 1 is the video header, but the advanced tab.
    const char* headers[4] = {"test_header_gameplay", "test_header_video", "test_header_audio", "test_header_controls"};
    const char* tabs[4] = {"test_tab_video", "test_tab_advanced", "test_tab_pad", "test_tab_mouse"};
    for (uint32_t i = 0u; i < 4u; ++i)
    {
      Shape* tabHeader = addChild(header, headers[i], {"Panel", "Image", "Text"});
      // All four markers share one logical name, by which each is found under its own header;
      // their names are made different by the header's name in front.
      addChild(tabHeader, Name32((std::string(headers[i]) + "_marker").c_str()), Name32(0xDA26884Cu));
      menu.optionsTabHeaderIds[i] = ObjectID(headers[i]);
      addChild(header, tabs[i], {"Image", "Text"});
      menu.optionsTabIds[i] = ObjectID(tabs[i]);
    }
    // The main page is the current one unless a test pushes another on top.
    menu.pageStack.push_back(UIMenu::PageMainStart);
  }
  UIMenu& menu() { return world.menu(); }
  Shape* named(Name32 p_Name) const { return shapes.getShapeByName(p_Name); }
  Shape* named(const char* p_Name) const { return named(Name32(p_Name)); }
  // Counts the commands of one kind still waiting in the queue. They pile up until it is cleared,
  // so a test that needs an exact count clears it first or counts from the start. The cast is
  // needed only because menu() is not const; nothing is changed.
  uint32_t countQueued(int32_t p_Kind) const
  {
    uint32_t count = 0u;
    for (const MenuCommand& command : const_cast<MenuPagesFixture*>(this)->menu().commandQueue)
      count += command.kind == p_Kind ? 1u : 0u;
    return count;
  }
};

using UIMenuPageBuilding = MenuPagesFixture;

TEST_F(UIMenuPageBuilding, OptionsPagesMarkTheirHeaderAndTab)
{
  const char* headers[4] = {"test_header_gameplay", "test_header_video", "test_header_audio", "test_header_controls"};
  const char* tabs[4] = {"test_tab_video", "test_tab_advanced", "test_tab_pad", "test_tab_mouse"};
  // Header and tab are indices into the arrays above, with -1 for none. The gameplay page marks a
  // header but no tab, the console page neither of them.
  const struct
  {
    int32_t page;
    int32_t header;
    int32_t tab;
    // The enabled state of the marked tab, which differs by page: 0 on the advanced video page, 2
    // on the controller page. Tabs that are not marked have state 1.
    uint8_t tabState;
  } cases[] = {
      {UIMenu::PageOptionsVideoAdvanced, 1, 1, 0u},
      {UIMenu::PageOptionsControls, 3, 2, 2u},
      {UIMenu::PageOptionsGameplay, 0, -1, 0u},
      {UIMenu::PageOptionsConsole, -1, -1, 0u},
  };
  const Name32 active("preset_game_menu_default_active");
  // The pages are built one after another in one menu, so each build must also clear the marks of
  // the last: the controls page has to darken the video header and the advanced tab.
  for (const auto& c : cases)
  {
    menu().buildPage(c.page);
    EXPECT_TRUE(named("menu_header_options")->getVisible()) << c.page;
    EXPECT_EQ(menu().lastOptionsPage, static_cast<uint32_t>(c.page));
    for (int32_t i = 0; i < 4; ++i)
    {
      Shape* header = named(headers[i]);
      const bool isActive = i == c.header;
      EXPECT_EQ(presetOf(header), isActive ? active : Name32("preset_game_menu_header_default")) << c.page << " " << i;
      EXPECT_EQ(header->getEnabledState(), isActive ? 2u : 1u) << c.page << " " << i;
      EXPECT_EQ(header->getChildShapeByLogicalName(Name32(0xDA26884Cu))->getVisible(), isActive) << c.page << " " << i;
      // The panel is off for the marked header as well; the mark shows in the text preset, the
      // enabled state and the child.
      EXPECT_FALSE(header->getComponentByName<Tessel::UI3D::PanelComponent>()->isPanelEnabled());
      Shape* tab = named(tabs[i]);
      const bool tabActive = i == c.tab;
      EXPECT_EQ(presetOf(tab), tabActive ? active : Name32("preset_game_menu_header_default")) << c.page << " " << i;
      EXPECT_EQ(tab->getEnabledState(), tabActive ? c.tabState : 1u) << c.page << " " << i;
      EXPECT_EQ(tab->getComponentByName<Tessel::UI3D::ImageComponent>()->isImageEnabled(), tabActive);
    }
  }
  // A page without options hides the header again.
  menu().buildPage(UIMenu::PageMainStart);
  EXPECT_FALSE(named("menu_header_options")->getVisible());
}

TEST_F(UIMenuPageBuilding, VersionLineCursorAndIntro)
{
  Shape* logo = addChild(named("menu_page_main_start"), "logo");
  Shape* version = addChild(logo, Name32("version_text"), Name32(0x18B64F75u), {"Text"});
  Shape* focus = addChild(named("menu_page_main_start"), Name32("test_focus"), Name32("new_game"), {"Text"});
  menu().pageDefaultFocusIds[UIMenu::PageMainStart] = ObjectID("test_focus");
  // With no last focus stored, the page falls back to its default focus, the shape made above.
  menu().pageLastFocusIds[UIMenu::PageMainStart] = ObjectID();
  // Emptied so that the counts below hold only what these builds queue.
  menu().commandQueue.clear();

  // A shape the manager has no data for gets no cursor move.
  menu().buildPage(UIMenu::PageMainStart);
  const String expected = "Exo." + Tessel::Foundation::StringUtil::toString(world.module().getBuildInfoValue(0u)) + "." +
                          Tessel::Foundation::StringUtil::toString(world.module().getMasterserverPortToUse());
  EXPECT_EQ(version->getComponentByName<TextComponent>()->getText(), expected);
  EXPECT_EQ(countQueued(MenuCommand::MoveCursorToShape), 0u);

  // Gives the manager its data for the shapes added by hand. The same build as before now queues
  // the cursor move.
  shapes.fixupShapeManagerIndices();
  menu().buildPage(UIMenu::PageMainStart);
  // Has to stop the test when it fails, because the next line reads the last command of the queue.
  ASSERT_EQ(countQueued(MenuCommand::MoveCursorToShape), 1u);
  EXPECT_EQ(menu().commandQueue.back().target.getName(), focus->getName());

  // The intro plays its sequence every time its page is built.
  menu().introSequenceName = Name32(0x1883dfcdu);
  menu().buildPage(UIMenu::PageIntro);
  menu().buildPage(UIMenu::PageIntro);
  // One command for each of the two builds, as nothing empties the queue in between.
  EXPECT_EQ(countQueued(MenuCommand::PlayActionSequence), 2u);
}

TEST_F(UIMenuPageBuilding, SnapshotTakesTheSettingsTextWhenThePageIsBuilt)
{
  Tessel::Core::SettingsManager* settings = Tessel::Core::SettingsManager::getInstancePtr();
  ASSERT_NE(settings, nullptr);
  ASSERT_FALSE(settings->getSettings().empty());
  // Whichever setting is registered first will do, so the test does not depend on a certain key.
  const String key = settings->getSettings().front().key;
  UIMenu::SettingEntry row;
  row.key = key;
  UIMenu::SettingEntry unknown;
  unknown.key = "no_such_setting";
  // Marked beforehand: a key without a setting must be passed over and not have its stored text
  // emptied.
  unknown.storedValue = "kept";
  // The list holds copies of the two rows, so the results are read from the list and not from the
  // local entries.
  menu().settingEntries[UIMenu::PageOptionsGameplay] = {row, unknown};
  menu().buildPage(UIMenu::PageOptionsGameplay);
  EXPECT_EQ(menu().settingEntries[UIMenu::PageOptionsGameplay].front().storedValue, settings->getValue(Name32(key.c_str())));
  EXPECT_EQ(menu().settingEntries[UIMenu::PageOptionsGameplay].back().storedValue, "kept");
}

TEST_F(UIMenuPageBuilding, SheetDialogAndBindingCaptureSwitches)
{
  menu().sheetId = ObjectID("sheet_game_menu_test");
  menu().dialogId = ObjectID("menu_message_box_test");
  Shape* sheet = shapes.createShape(Name32("sheet_game_menu_test"));
  Shape* dialog = shapes.createShape(Name32("menu_message_box_test"));
  // Off first, then on, so the last round checks a real change from 0 to 2.
  for (const bool enabled : {false, true})
  {
    menu().setSheetEnabled(enabled);
    menu().setDialogEnabled(enabled);
    EXPECT_EQ(sheet->getEnabledState(), enabled ? 2u : 0u);
    EXPECT_EQ(dialog->getEnabledState(), enabled ? 2u : 0u);
  }
  Tessel::Core::Clock* gameplay = Tessel::Core::Application::getClockManager()->getClock(Name32(0xE95D30FCu));
  ASSERT_NE(gameplay, nullptr);
  menu().setGameClockPaused(true);
  EXPECT_FALSE(gameplay->getRunning());
  menu().setGameClockPaused(false);
  EXPECT_TRUE(gameplay->getRunning());
  // Nothing under the cursor: capture starts without a shape to light.
  menu().setBindingCaptureActive(true, 7u);
  EXPECT_EQ(menu().bindingCaptureActive, 1u);
  EXPECT_EQ(menu().bindingCaptureAction, 7u);
  EXPECT_EQ(menu().bindingCaptureShape, nullptr);
  // Ending the capture clears the action as well, although 7 is passed again.
  menu().setBindingCaptureActive(false, 7u);
  EXPECT_EQ(menu().bindingCaptureActive, 0u);
  EXPECT_EQ(menu().bindingCaptureAction, 0u);
}

using UIMenuEntryHighlight = MenuPagesFixture;

TEST_F(UIMenuEntryHighlight, EachKindOfEntryTakesItsLook)
{
  // The ring is one shape looked up by its hashed name. Highlighting most kinds of entry turns its
  // clockwork back to 0, which the loop below watches for.
  Shape* ring = shapes.createShape(Name32(0x5CA1FAC2u));
  auto* clockwork = static_cast<Tessel::UI3D::ClockworkComponent*>(ring->addComponent(Name32("Clockwork")));
  // Main page: a labelled button beside a caret, a bare button, and a legend button.
  Shape* entries = addChild(named("menu_page_main_start"), "entries");
  Shape* button = addChild(entries, "new_game", {"Text"});
  Shape* label = addChild(button, "new_game_label", {"Text"});
  Shape* caret = addChild(entries, "caret");
  caret->setVisible(false);
  // The offset of -40 is there to be recognised: the caret, still at its own place, has to take it
  // over when the button lights up.
  button->setPosition(Tessel::Math2::UVector2{0.0f, 10.0f, 0.0f, -40.0f});
  // Has no text of its own and no label child, so its highlight can show only as an animated
  // scale.
  Shape* bare = addChild(named("menu_page_main_start"), "bare_button");
  Shape* back = addChild(named("menu_page_main_start"), "back", {"Panel", "Text"});
  // Slot page: a row and an arrow.
  Shape* slots = addChild(named("menu_page_select_savegame"), "slots");
  Shape* row = addChild(slots, Name32(0x14E1E176u), Name32("slot1"));
  Shape* bar = addChild(row, Name32("bar"), Name32(0x47C5CD65u));
  Shape* title = addChild(row, Name32("title"), Name32(0xC95F7197u), {"Text"});
  Shape* date = addChild(row, "date", {"Text"});
  // A decoration of the shipped rows: a bare panel, restyled with the row's details.
  Shape* decoration = addChild(row, Name32("decoration1"), Name32(0xCFF9AEA1u), {"Panel"});
  // The decoration has a panel but no text component, so presetOf() cannot be used on it. The
  // preset is read as the text of a property and turned back into a name.
  const auto presetProperty = [&] {
    return Name32::fromText(decoration->getPropertyValue(Name32("TextDataPresetName")).c_str());
  };
  Shape* arrow = addChild(slots, "arrow_l");
  Shape* arrowMark = addChild(arrow, "arrow_mark");
  // Option row.
  Shape* option = addChild(named("menu_page_options_gameplay"), "vertical_look_inverted", {"Panel"});
  Shape* optionLabel = addChild(option, "label", {"Text"});
  Shape* optionValue = addChild(option, "value", {"Text"});
  // Ties the shape to a setting row. It is through this entry that the value text is restyled
  // together with the label.
  UIMenu::SettingEntry setting;
  setting.key = "vertical_look_inverted";
  setting.rowShape = option;
  setting.valueTextShape = optionValue;
  menu().settingEntries[UIMenu::PageOptionsGameplay] = {setting};
  // Binding row with the page's help text.
  Shape* binding = addChild(named("menu_page_bindings_keyboard"), "VK_JUMP");
  Shape* highlight = addChild(binding, "highlight");
  Shape* bindingLabel = addChild(binding, "label", {"Text"});
  Shape* help = addChild(named("menu_page_bindings_keyboard"), Name32("help"), Name32(0x816000A2u), {"Text"});
  UIMenu::BindingEntry entry;
  entry.labelId = "VK_JUMP";
  entry.rowShape = binding;
  // Marks the binding as fixed, which makes the help text carry a second paragraph after the row's
  // own: "Jumps", a blank line, "Fixed".
  entry.fixed = 1u;
  menu().bindingEntries[UIMenu::PageBindingsKeyboard] = {entry};
  UIMenu::mappingHelpTexts[Name32("VK_JUMP")] = Name32("ID_HELP_JUMP");
  TextComponent::setLocalizedString(Name32("ID_HELP_JUMP"), "Jumps");
  TextComponent::setLocalizedString(Name32(0xDD6646F4u), "Fixed");

  // The resting colour of an option row: 48 / 255 = 0.1882353 for each colour channel and 96 / 255
  // = 0.3764706 for alpha.
  const glm::vec4 rowPanel(0.1882353f, 0.1882353f, 0.1882353f, 0.3764706f);
  // Most entries are switched on and then off again, in this order, so an "off" case checks that
  // the look of the "on" case before it is undone. The checks refer to the shapes above and run
  // right after the switch.
  const struct
  {
    const char* name;
    Shape* shape;
    bool highlighted;
    // False only for the legend button, which leaves the ring alone.
    bool resetsRing;
    std::function<void()> check;
  } cases[] = {
      {"legend on", back, true, false,
       [&] {
         EXPECT_TRUE(back->getComponentByName<Tessel::UI3D::PanelComponent>()->isPanelEnabled());
         EXPECT_EQ(presetOf(back), Name32("preset_game_menu_default_active"));
       }},
      {"legend off", back, false, false, [&] { EXPECT_EQ(presetOf(back), Name32("preset_game_menu_default")); }},
      {"button on", button, true, true,
       [&] {
         EXPECT_EQ(presetOf(label), Name32("preset_game_menu_default_active"));
         EXPECT_TRUE(caret->getVisible());
         EXPECT_EQ(caret->getPosition().offsetY, -40.0f);
         // A button with a label changes its text and moves the caret; the scale animation is left
         // to buttons without one.
         EXPECT_FALSE(button->isPropertyAnimated(Name32("Scale")));
       }},
      {"button off", button, false, true,
       [&] {
         EXPECT_EQ(presetOf(label), Name32("preset_game_menu_default"));
         EXPECT_FALSE(caret->getVisible());
       }},
      {"bare button on", bare, true, true, [&] { EXPECT_TRUE(bare->isPropertyAnimated(Name32("Scale"))); }},
      {"slot row on", row, true, true,
       [&] {
         EXPECT_EQ(presetOf(title), Name32("preset_game_menu_saveslot_title_active"));
         EXPECT_EQ(presetOf(date), Name32("preset_game_menu_saveslot_details_active"));
         EXPECT_EQ(presetProperty(), Name32("preset_game_menu_saveslot_details_active"));
         EXPECT_TRUE(bar->isPropertyAnimated(Name32("AlphaValue")));
       }},
      {"slot row off", row, false, true,
       [&] {
         EXPECT_EQ(presetOf(title), Name32("preset_game_menu_saveslot_title"));
         EXPECT_EQ(presetOf(date), Name32("preset_game_menu_saveslot_details"));
         EXPECT_EQ(presetProperty(), Name32("preset_game_menu_saveslot_details"));
         EXPECT_TRUE(row->isPropertyAnimated(Name32("Scale")));
       }},
      {"slot arrow on", arrow, true, true, [&] { EXPECT_TRUE(arrowMark->getVisible()); }},
      {"slot arrow off", arrow, false, true, [&] { EXPECT_FALSE(arrowMark->getVisible()); }},
      {"option row on", option, true, true,
       [&] {
         EXPECT_EQ(presetOf(optionLabel), Name32("preset_game_menu_small_active"));
         EXPECT_EQ(presetOf(optionValue), Name32("preset_game_menu_small_active"));
         EXPECT_TRUE(option->isPropertyAnimated(Name32("DepthOffset")));
       }},
      {"option row off", option, false, true,
       [&] {
         EXPECT_EQ(presetOf(optionLabel), Name32("preset_game_menu_small"));
         EXPECT_EQ(option->getComponentByName<Tessel::UI3D::PanelComponent>()->getPanelColor(), rowPanel);
         // Leaving sets the colour at once instead of fading to it.
         EXPECT_FALSE(option->isPropertyAnimated(Name32("PanelColor")));
       }},
      {"binding row on", binding, true, true,
       [&] {
         EXPECT_TRUE(highlight->getVisible());
         EXPECT_EQ(presetOf(bindingLabel), Name32("preset_game_menu_small_active"));
         EXPECT_FLOAT_EQ(bindingLabel->getComponentByName<TextComponent>()->getThicknessText(0u), 0.7f);
         EXPECT_TRUE(help->getVisible());
         EXPECT_EQ(help->getComponentByName<TextComponent>()->getText(), "Jumps\n\nFixed");
         EXPECT_TRUE(help->getComponentByName<TextComponent>()->isTextEnabled());
       }},
      {"binding row off", binding, false, true,
       [&] {
         EXPECT_FALSE(highlight->getVisible());
         EXPECT_FALSE(help->getVisible());
         // Leaving keeps the thickness outside the three languages.
         EXPECT_FLOAT_EQ(bindingLabel->getComponentByName<TextComponent>()->getThicknessText(0u), 0.7f);
       }},
  };
  // The binding page is on top for all cases, yet entries of the main, slot and option pages still
  // get their own look: the kind is told from the shape, not from the current page.
  menu().pageStack.push_back(UIMenu::PageBindingsKeyboard);
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Any angle other than 0 would do. It is set afresh for each case, as the case before may have
    // turned it back.
    clockwork->setClockworkAngle(1.0f);
    menu().setEntryHighlight(c.shape, c.highlighted);
    EXPECT_EQ(clockwork->getClockworkAngle() == 0.0f, c.resetsRing);
    c.check();
  }
  menu().setEntryHighlight(nullptr, true);
  // The help texts and the string table are static, so what was added here would otherwise reach
  // the tests that follow.
  UIMenu::mappingHelpTexts.clear();
  TextComponent::clearLocalizedStrings();
}

TEST_F(UIMenuEntryHighlight, OptionRowPopsOnEnterAndLeaveWhileTheCursorIsOnItsArrow)
{
  shapes.setScreenSize(glm::vec2(1280.0f, 720.0f));
  // Hidden so that it cannot take the cursor in place of the row.
  named("menu_header_options")->setVisible(false);
  Shape* option = addChild(named("menu_page_options_gameplay"), "vertical_look_inverted", {"Panel"});
  option->setSize(Tessel::Math2::UVector2{0.0f, 400.0f, 0.0f, 40.0f});
  Shape* arrow = addChild(option, "arrow_l", {"Image"});
  arrow->setSize(Tessel::Math2::UVector2{0.0f, 20.0f, 0.0f, 20.0f});
  UIMenu::SettingEntry setting;
  setting.key = "vertical_look_inverted";
  setting.rowShape = option;
  menu().settingEntries[UIMenu::PageOptionsGameplay] = {setting};
  // The middle of the 1280 by 720 screen, where the row and the arrow inside it both lie. The
  // arrow is the child, so it has to be the shape found; the assertion below makes sure, as the
  // test means nothing otherwise.
  shapes.onCursorMoved(glm::vec2(640.0f, 360.0f));
  ASSERT_EQ(shapes.getShapeCursorIsOver(), arrow);
  for (const bool highlighted : {true, false})
  {
    // Scale and animation are put back before each round, or the second one would pass on what the
    // first left behind.
    option->setScale(glm::vec3(1.0f));
    option->stopAnimatingProperty(Name32("Scale"));
    menu().setEntryHighlight(option, highlighted);
    // The row jumps to 1.2 at once and the animation starts from there, on entering and on leaving
    // alike.
    EXPECT_EQ(option->getScale(), glm::vec3(1.2f)) << highlighted;
    EXPECT_TRUE(option->isPropertyAnimated(Name32("Scale"))) << highlighted;
    // The row keeps its look otherwise: no depth pop, no panel change.
    EXPECT_FALSE(option->isPropertyAnimated(Name32("DepthOffset"))) << highlighted;
  }
}

TEST_F(UIMenuEntryHighlight, BindingLabelThicknessFollowsTheLanguage)
{
  Shape* binding = addChild(named("menu_page_bindings_keyboard"), "VK_SPRINT");
  Shape* label = addChild(binding, "label", {"Text"});
  // English comes last on purpose. The label arrives with the 0.425 that Chinese left, so 0.7 must
  // be written by the highlight; leaving then changes nothing, which is why both its numbers are
  // the same.
  const struct
  {
    const char* language;
    float on;
    float off;
  } cases[] = {{"japanese", 0.475f, 0.425f}, {"chinese", 0.475f, 0.425f}, {"english", 0.7f, 0.7f}};
  for (const auto& c : cases)
  {
    // The language is read at each highlight, so changing it takes effect without building the
    // page again.
    world.world->application->setGameLanguageText(c.language);
    menu().setEntryHighlight(binding, true);
    EXPECT_FLOAT_EQ(label->getComponentByName<TextComponent>()->getThicknessText(0u), c.on) << c.language;
    menu().setEntryHighlight(binding, false);
    EXPECT_FLOAT_EQ(label->getComponentByName<TextComponent>()->getThicknessText(0u), c.off) << c.language;
  }
  // Back to the language whose thickness the other highlight test expects.
  world.world->application->setGameLanguageText("english");
}
} // namespace VTUIMenuPageBuildingTest
