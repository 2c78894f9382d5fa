// The character editor's widgets on the shipped sheet: what binding finds and marks, the shape
// tests, the highlight a hovered widget part shows and the effect that fits it, the stepper's
// hold on the left and right input, and the prompt line per device.

#include "VTCharacterEditorSheet.h"

#include "TesselCoreStringTable.h"

#include <functional>

namespace VTCharacterEditorTest
{
namespace
{
using namespace Vantrel;
using Tessel::UI::Component::ParticleEffect;
namespace ParticleSystem = Tessel::UI::ParticleSystem;

template <typename T>
uint64_t userValue(const T* p_Record)
{
  return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p_Record));
}

// The shipped sheet as the running editor holds it: the editor pushed over the game (its
// activation binds the widgets and enters the first page), driven with the mouse until a test
// picks the pad.
class CharacterEditorWidgets : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(world.pushEditor());
    world.useDevice(kMouseDevice);
    world.frames(2);
    sheet.ui = world.editor()->getUiSheet();
  }
  void TearDown() override
  {
    if (world.editor() != nullptr && world.editor()->isActive())
      world.popEditor();
  }

  // Enters page p_Page through its navigation entry, as a click on the entry does.
  void enterPage(uint8_t p_Page)
  {
    CharacterEditorWorld::pointAt(navigation.entries[p_Page].button);
    ASSERT_TRUE(world.editor()->onInputAction(Name32("nav_switch_to_page"), 0u, 1.0f));
    ASSERT_EQ(pageFocus, p_Page);
  }

  CharacterEditorWorld world;
  EditorSheetView sheet;
};

// Every widget finds its shapes on the shipped sheet: the records point at their shapes and
// the shapes back at their records, the highlights and selection marks start hidden (but the
// current page's entry), and nothing required is missing.
TEST_F(CharacterEditorWidgets, BindEveryPartOfTheShippedSheet)
{
  // The activation binds them again each time the editor comes on top.
  world.popEditor();
  AssertionLog assertions;
  ASSERT_TRUE(world.pushEditor());
  EXPECT_TRUE(assertions.messages().empty()) << assertions.messages().front();

  EXPECT_EQ(navigation.entryCount, 11u);
  EXPECT_TRUE(navigation.activeShape.valid());
  EXPECT_TRUE(navigation.progressShape.valid());
  for (uint32_t i = 0u; i < Navigation::kEntryCount; ++i)
  {
    const NavigationEntry& entry = navigation.entries[i];
    ASSERT_TRUE(entry.button.valid()) << i;
    EXPECT_EQ(UI::Shape::getUserData(entry.button), i);
    EXPECT_FALSE(UI::Shape::getVisible(entry.effectShape)) << i;
    EXPECT_EQ(UI::Shape::getVisible(entry.activeShape), i == navigation.currentIndex) << i;
  }

  EXPECT_TRUE(descriptionBox.headingText.valid());
  EXPECT_TRUE(descriptionBox.descriptionText.valid());
  EXPECT_EQ(UI::Shape::getUserData(descriptionBox.root), 0u);

  EXPECT_EQ(UI::Shape::getUserData(genderButtons.maleButton), userValue(&genderButtons));
  EXPECT_EQ(UI::Shape::getUserData(genderButtons.femaleButton), userValue(&genderButtons));
  EXPECT_TRUE(genderButtons.maleImage.valid() && genderButtons.femaleImage.valid());
  EXPECT_TRUE(genderButtons.maleActiveShape.valid() && genderButtons.femaleEffectShape.valid());

  for (const Button* button : {&stepperButton, &randomizeButton})
  {
    for (Ref part : {button->buttonShape, button->leftArrow, button->rightArrow})
      EXPECT_EQ(UI::Shape::getUserData(part), userValue(button));
    EXPECT_TRUE(button->labelText.valid());
    EXPECT_TRUE(button->dotsShape.valid() && button->decoShape.valid());
    ASSERT_TRUE(button->effectShape.valid());
    EXPECT_FALSE(UI::Shape::getVisible(button->effectShape));
  }

  for (const PresetGrid* grid : {&mainGrid, &secondGrid, &thirdGrid, &colorGrid})
  {
    EXPECT_TRUE(grid->titleText.valid());
    for (uint32_t i = 0u; i < PresetGrid::kCellCount; ++i)
    {
      const PresetGridCell& cell = grid->cells[i];
      ASSERT_TRUE(cell.cellShape.valid()) << i;
      EXPECT_EQ(cell.optionIndex, i);
      EXPECT_EQ(cell.owner, grid);
      EXPECT_EQ(UI::Shape::getUserData(cell.cellShape), userValue(&cell));
      EXPECT_TRUE(cell.panel.valid() && cell.image.valid() && cell.backgroundImage.valid());
      EXPECT_FALSE(UI::Shape::getVisible(cell.effectShape));
      EXPECT_FALSE(UI::Shape::getVisible(cell.selectionMarker));
    }
  }
  for (uint32_t i = 0u; i < PresetGridBig::kCellCount; ++i)
  {
    const PresetGridBigCell& cell = faceGrid.cells[i];
    EXPECT_EQ(cell.optionIndex, i);
    EXPECT_EQ(cell.owner, &faceGrid);
    EXPECT_EQ(UI::Shape::getUserData(cell.cellShape), userValue(&cell));
    EXPECT_TRUE(cell.panel.valid() && cell.image.valid());
    EXPECT_FALSE(UI::Shape::getVisible(cell.effectShape));
  }
}

// Shapes missing from a sheet leave their cells and entries unbound, and the bound ones are
// numbered without gaps; an invalid sheet is refused by every widget, which keeps its record.
TEST_F(CharacterEditorWidgets, BindOnlyWhatASheetHolds)
{
  // A grid without "row_2" and a navigation row with the entries 0 to 9 only.
  std::string rows;
  for (int r : {0, 1, 3})
  {
    std::string columns;
    for (int c = 0; c < 9; ++c)
      columns += std::string(c ? "," : "") + R"({"name": "col_)" + std::to_string(c) +
                 R"(", "children": [{"name": "0x084EA1D7", "components": [{"type": "Panel"}]}]})";
    rows += std::string(r ? "," : "") + R"({"name": "row_)" + std::to_string(r) + R"(", "children": [)" + columns + "]}";
  }
  std::string entries;
  for (int i = 0; i < 10; ++i)
    entries += std::string(i ? "," : "") + R"({"name": "btn_)" + std::to_string(i) + R"(", "children": [{"name": "_progress"}]})";
  const std::string description = R"({"name": "partial_editor_sheet", "children": [
    {"name": "shape_navigation", "children": [)" + entries + R"(]},
    {"name": "partial_grid", "children": [
      {"name": "shape_header", "children": [{"name": "txt_value_header", "components": [{"type": "Text"}]}]},
      {"name": "shape_grid", "children": [)" + rows + "]}]}]}";
  rapidjson::Document document;
  document.Parse(description.c_str());
  ASSERT_FALSE(document.HasParseError());
  const std::vector<Ref> roots = UI::Shape::createRefsFromDescription(document, 0u);
  ASSERT_EQ(roots.size(), 1u);

  PresetGrid grid;
  grid.initShapes(roots[0], Name32("partial_grid"));
  for (uint32_t i = 18u; i < 27u; ++i)
  {
    EXPECT_FALSE(grid.cells[i].cellShape.valid()) << i;
    EXPECT_EQ(grid.cells[i].owner, nullptr) << i;
  }
  EXPECT_EQ(grid.cells[17].optionIndex, 17u);
  EXPECT_EQ(grid.cells[27].optionIndex, 18u);
  EXPECT_EQ(grid.cells[35].optionIndex, 26u);
  EXPECT_FALSE(grid.cells[36].cellShape.valid());

  Navigation partial;
  partial.initShapes(roots[0]);
  EXPECT_EQ(partial.entryCount, 10u);
  EXPECT_FALSE(partial.entries[10].button.valid());
  EXPECT_FALSE(partial.progressShape.valid());
  UI::System::destroyShape(roots[0]);

  // An invalid sheet: each widget reports it and reads nothing.
  const std::vector<std::function<void()>> binds = {
      [] { navigation.initShapes(Ref::Invalid); },
      [] { descriptionBox.initShapes(Ref::Invalid, Name32("_carousell_1")); },
      [] { genderButtons.initShapes(Ref::Invalid, Name32("_gender_button")); },
      [] { stepperButton.initShapes(Ref::Invalid, Name32("_button_1")); },
      [] { mainGrid.initShapes(Ref::Invalid, Name32("_grid_presets_1")); },
      [] { faceGrid.initShapes(Ref::Invalid, Name32("_grid_presets_big")); }};
  for (size_t i = 0u; i < binds.size(); ++i)
  {
    AssertionLog assertions;
    binds[i]();
    ASSERT_EQ(assertions.messages().size(), 1u) << i;
    EXPECT_EQ(assertions.messages()[0], "Uninitialized Sheet Ref") << i;
  }
  EXPECT_EQ(navigation.entryCount, 11u);
  EXPECT_TRUE(descriptionBox.root.valid());
  EXPECT_TRUE(stepperButton.leftArrow.valid());
  EXPECT_TRUE(mainGrid.cells[44].cellShape.valid());
  EXPECT_TRUE(faceGrid.cells[5].cellShape.valid());
}

// Which widget a shape belongs to.
TEST_F(CharacterEditorWidgets, TellWhichWidgetAShapeBelongsTo)
{
  enum Kind
  {
    kNone,
    kButton,
    kGender,
    kCell,
    kBigCell,
    kEntry
  };
  const auto row = [this](const char* p_Grid, const char* p_Row) { return sheet.child(sheet.child(sheet.shape(Name32(p_Grid)), "shape_grid"), p_Row); };
  const struct
  {
    const char* label;
    Ref shape;
    Kind kind;
  } cases[] = {
      {"stepper body", stepperButton.buttonShape, kButton},
      {"left arrow", stepperButton.leftArrow, kButton},
      {"right arrow", randomizeButton.rightArrow, kButton},
      {"stepper rule", stepperButton.decoShape, kNone},
      {"male button", genderButtons.maleButton, kGender},
      {"female button", genderButtons.femaleButton, kGender},
      {"gender row", genderButtons.root, kNone},
      {"colour cell", sheet.child(row("_grid_colors", "row_1"), "col_3"), kCell},
      {"main cell", mainGrid.cells[0].cellShape, kCell},
      {"cell picture", mainGrid.cells[0].imageShape, kNone},
      {"grid row", row("_grid_presets_1", "row_0"), kNone},
      {"face cell", faceGrid.cells[2].cellShape, kBigCell},
      {"face cell highlight", faceGrid.cells[2].effectShape, kNone},
      {"page entry", navigation.entries[7].button, kEntry},
      {"finish entry", navigation.entries[10].button, kEntry},
      {"entry highlight", navigation.entries[7].effectShape, kNone},
      {"navigation row", navigation.root, kNone},
      {"no shape", Ref::Invalid, kNone},
  };
  for (const auto& c : cases)
  {
    EXPECT_EQ(isButtonShape(c.shape), c.kind == kButton) << c.label;
    EXPECT_EQ(isGenderButtonShape(c.shape), c.kind == kGender) << c.label;
    EXPECT_EQ(isPresetGridCell(c.shape), c.kind == kCell) << c.label;
    EXPECT_EQ(isPresetGridBigCell(c.shape), c.kind == kBigCell) << c.label;
    EXPECT_EQ(isNavigationEntry(c.shape), c.kind == kEntry) << c.label;
  }
}

// A new highlight plays the effect that fits the proportions of the highlighted part, whose
// emitter shows the widget's image; a live one starts over and keeps its images.
TEST_F(CharacterEditorWidgets, HighlightFitsThePartItCovers)
{
  const struct
  {
    float width;
    float height;
    bool parent;
    uint32_t effect;
  } cases[] = {
      {300.0f, 100.0f, true, 0xD6F5CCAFu}, {50.0f, 100.0f, true, 0x5D689C11u}, {100.0f, 100.0f, true, 0x95E4FD86u},
      {150.0f, 100.0f, true, 0x95E4FD86u}, {75.0f, 100.0f, true, 0x95E4FD86u}, {0.0f, 100.0f, true, 0x95E4FD86u},
      {300.0f, 0.0f, true, 0x95E4FD86u},   {0.0f, 0.0f, false, 0x95E4FD86u},
  };
  for (const auto& c : cases)
  {
    rapidjson::Document document;
    const std::string description =
        c.parent ? R"({"name": "highlight_parent", "size": [0, )" + std::to_string(c.width) + ", 0, " + std::to_string(c.height) +
                       R"(], "children": [{"name": "_hover"}]})"
                 : R"({"name": "_hover"})";
    document.Parse(description.c_str());
    const Ref root = UI::Shape::createRefsFromDescription(document, 0u).at(0);
    const Ref highlight = c.parent ? UI::Shape::findChildByName(root, Name32("_hover")) : root;
    attachHighlightEffect(highlight, Name32("vt_ui_next"), Name32("icon_nav_highlight"));
    const std::string label = std::to_string(c.width) + " x " + std::to_string(c.height);
    ASSERT_TRUE(ParticleEffect::isAlive(ParticleEffect::findRefByShape(highlight))) << label;
    EXPECT_EQ(ParticleEffect::getParticleEffectName(highlight), Name32(c.effect)) << label;
    const std::vector<Ref> emitters = ParticleSystem::Effect::getEmitters(ParticleSystem::Effect::findObjectByName(Name32(c.effect), true));
    ASSERT_FALSE(emitters.empty()) << label;
    EXPECT_EQ(ParticleSystem::Emitter::getImageSetName(emitters[0]), Name32("vt_ui_next")) << label;
    EXPECT_EQ(ParticleSystem::Emitter::getImageName(emitters[0]), Name32("icon_nav_highlight")) << label;

    // Hovered again while it lives: played from its start, the emitter's images stay.
    const uint32_t starts = ParticleEffect::getState(highlight).starts;
    attachHighlightEffect(highlight, Name32("vt_ui_inventory"), Name32("icon_selection"));
    EXPECT_EQ(ParticleEffect::getState(highlight).starts, starts + 1u) << label;
    EXPECT_EQ(ParticleSystem::Emitter::getImageName(emitters[0]), Name32("icon_nav_highlight")) << label;

    removeHighlightEffect(highlight);
    EXPECT_FALSE(ParticleEffect::isAlive(ParticleEffect::findRefByShape(highlight))) << label;
    removeHighlightEffect(highlight);
    UI::System::destroyShape(root);
  }
}

// The part under the cursor shows its highlight with its widget's image and loses it when the
// cursor moves on; a plain button does not touch the stepper's input.
TEST_F(CharacterEditorWidgets, HighlightThePartUnderTheCursor)
{
  const struct
  {
    const char* label;
    Ref hovered;
    Ref highlight;
    const char* imageSet;
    const char* image;
  } cases[] = {
      {"randomise button", randomizeButton.buttonShape, randomizeButton.effectShape, "vt_ui_next", "icon_random_highlight"},
      {"male button", genderButtons.maleButton, genderButtons.maleEffectShape, "vt_ui_next", "icon_gender_highlight"},
      {"female button", genderButtons.femaleButton, genderButtons.femaleEffectShape, "vt_ui_next", "icon_gender_highlight"},
      {"hair cell", mainGrid.cells[3].cellShape, mainGrid.cells[3].effectShape, "vt_ui_inventory", "icon_selection"},
      {"colour cell", colorGrid.cells[10].cellShape, colorGrid.cells[10].effectShape, "vt_ui_inventory", "icon_selection"},
      {"face cell", faceGrid.cells[4].cellShape, faceGrid.cells[4].effectShape, "vt_ui_next", "icon_face_highlight"},
      {"page entry", navigation.entries[2].button, navigation.entries[2].effectShape, "vt_ui_next", "icon_nav_highlight"},
  };
  ASSERT_EQ(randomizeButton.name, Button::kRandomizeName) << "the first page shows the randomiser";
  const auto hover = [](Ref p_Now, Ref p_Before) {
    updateButtonHover(p_Now, p_Before);
    updateGenderButtonsHover(p_Now, p_Before);
    updatePresetGridHover(p_Now, p_Before);
    updatePresetGridBigHover(p_Now, p_Before);
    updateNavigationHover(navigation, p_Now, p_Before);
  };
  for (const auto& c : cases)
  {
    hover(c.hovered, Ref::Invalid);
    EXPECT_TRUE(UI::Shape::getVisible(c.highlight)) << c.label;
    ASSERT_TRUE(ParticleEffect::isAlive(ParticleEffect::findRefByShape(c.highlight))) << c.label;
    const Ref effect = ParticleSystem::Effect::findObjectByName(ParticleEffect::getParticleEffectName(c.highlight), true);
    const std::vector<Ref> emitters = ParticleSystem::Effect::getEmitters(effect);
    ASSERT_FALSE(emitters.empty()) << c.label;
    EXPECT_EQ(ParticleSystem::Emitter::getImageSetName(emitters[0]), Name32(c.imageSet)) << c.label;
    EXPECT_EQ(ParticleSystem::Emitter::getImageName(emitters[0]), Name32(c.image)) << c.label;
    EXPECT_FALSE(sliderFocused) << c.label;

    // Onto the navigation row's background: the highlight goes.
    hover(navigation.root, c.hovered);
    EXPECT_FALSE(UI::Shape::getVisible(c.highlight)) << c.label;
    EXPECT_FALSE(ParticleEffect::isAlive(ParticleEffect::findRefByShape(c.highlight))) << c.label;
  }
  EXPECT_TRUE(world.input().getActionBindings().isActionIdEnabled(Name32("ce_move_west")));
}

// A stepper under the cursor takes left and right (and with the gamepad the select) for itself
// and gives them back when the cursor leaves, unless the navigation bar has the input.
TEST_F(CharacterEditorWidgets, StepperHoldsLeftAndRightWhileHovered)
{
  const Name32 west("ce_move_west");
  const Name32 east("ce_move_east");
  const Name32 select("ce_select");
  const Name32 slider("slider");
  const struct
  {
    const char* label;
    uint32_t device;
    uint8_t page;
    Name32 stepper;
    bool navigationBar;
    bool selectWhileHovered;
    bool movesAfterLeaving;
  } cases[] = {
      {"age, mouse", kMouseDevice, 2u, Button::kAgeName, false, true, true},
      {"fullness, mouse", kMouseDevice, 3u, Button::kFullnessName, false, true, true},
      {"age, gamepad", kGamepadDevice, 2u, Button::kAgeName, false, false, true},
      {"age, navigation bar", kMouseDevice, 2u, Button::kAgeName, true, true, false},
  };
  auto& bindings = world.input().getActionBindings();
  for (const auto& c : cases)
  {
    world.useDevice(kMouseDevice);
    enterPage(c.page);
    ASSERT_EQ(stepperButton.name, c.stepper) << c.label;
    world.useDevice(c.device);
    const int32_t focus = c.navigationBar ? kPageFocusNavigation : int32_t(c.page);
    if (c.navigationBar)
    {
      // The bar holds the input before the pages take it (the activation's first bindings);
      // no call of the running editor hands it back, so this case starts from that state.
      pageFocus = kPageFocusNavigation;
      for (Name32 action : {west, east, select})
        world.input().setActionIdEnabled(action, false);
    }
    CharacterEditorWorld::pointAt(Ref::Invalid);

    updateButtonHover(stepperButton.leftArrow, Ref::Invalid);
    EXPECT_TRUE(sliderFocused) << c.label;
    EXPECT_TRUE(bindings.isActionIdCategoryEnabled(slider)) << c.label;
    EXPECT_FALSE(bindings.isActionIdEnabled(west)) << c.label;
    EXPECT_FALSE(bindings.isActionIdEnabled(east)) << c.label;
    EXPECT_EQ(bindings.isActionIdEnabled(select), c.selectWhileHovered && focus != kPageFocusNavigation) << c.label;
    EXPECT_TRUE(UI::Shape::getVisible(stepperButton.effectShape)) << c.label;

    // From one arrow to the other: the later leave clears the focus, the highlight stays.
    updateButtonHover(stepperButton.rightArrow, stepperButton.leftArrow);
    EXPECT_FALSE(sliderFocused) << c.label;
    EXPECT_TRUE(UI::Shape::getVisible(stepperButton.effectShape)) << c.label;

    updateButtonHover(Ref::Invalid, stepperButton.rightArrow);
    EXPECT_FALSE(sliderFocused) << c.label;
    EXPECT_FALSE(bindings.isActionIdCategoryEnabled(slider)) << c.label;
    EXPECT_EQ(bindings.isActionIdEnabled(west), c.movesAfterLeaving) << c.label;
    EXPECT_EQ(bindings.isActionIdEnabled(east), c.movesAfterLeaving) << c.label;
    EXPECT_EQ(bindings.isActionIdEnabled(select), c.movesAfterLeaving) << c.label;
    EXPECT_FALSE(UI::Shape::getVisible(stepperButton.effectShape)) << c.label;
  }
}

// The prompt line per device: every prompt's keys followed by what they do, the d-pad hint only
// with the gamepad on a stepper, the second prompt's binding or text, and the page prompt hidden
// while the navigation bar has the input.
TEST_F(CharacterEditorWidgets, PromptLineFollowsTheDevice)
{
  // The shipped texts of the prompt table with the shipped bindings of the editor: the pad's
  // buttons by their images while the pad is in use, the keys by their names otherwise, each
  // followed by what it does.
  const std::string padSecond = "<img image=gui_buttons:btn_x_64 scale=2> Finish (hold)";
  const std::string keySecond = "F Finish (hold)";
  const std::string padCategories = "<img image=gui_buttons:btn_lb_64 scale=1.65> Previous page         "
                                    "<img image=gui_buttons:btn_rb_64 scale=1.65> Next page";
  const std::string keyCategories = "Q Previous page         E Next page";
  const std::string padLegend = "<img image=gui_buttons:btn_y_64 scale=1.65> Undo";
  const std::string keyLegend = "Backspace Undo";
  const struct
  {
    const char* label;
    uint32_t device;
    uint8_t page;
    bool slider;
    bool navigationBar;
    std::string legendEnd;
    std::string second;
    bool pagePrompt;
  } cases[] = {
      {"gamepad on a stepper", kGamepadDevice, 2u, true, false,
       "<img image=gui_buttons:dpad_left_right_64 scale=1.650>    Change value", padSecond, true},
      {"gamepad", kGamepadDevice, 4u, false, false, padLegend, padSecond, true},
      {"mouse on a stepper", kMouseDevice, 2u, true, false, keyLegend + "         " + keySecond, "Drag to turn", true},
      {"mouse, navigation bar", kMouseDevice, 4u, false, true, keyLegend + "         " + keySecond, "Drag to turn", false},
  };
  const Ref legend = sheet.shape(Name32(0x76584F16u));
  const Ref second = sheet.shape(Name32(0xEBD934D6u));
  const Ref pagePrompt = sheet.shape(Name32(0x1DAA0A4Fu));
  for (const auto& c : cases)
  {
    world.useDevice(kMouseDevice);
    enterPage(c.page);
    CharacterEditorWorld::pointAt(Ref::Invalid);
    world.useDevice(c.device);
    UI::Component::Text::setText(pagePrompt, "");
    if (c.navigationBar)
    {
      // As in the activation's first bindings, before the pages take the input.
      pageFocus = kPageFocusNavigation;
      refreshButtonPrompts(sheet.ui);
    }
    else if (c.slider)
      updateButtonHover(stepperButton.leftArrow, Ref::Invalid);
    else
      refreshButtonPrompts(sheet.ui);
    const std::string line = EditorSheet::text(legend);
    EXPECT_EQ(line.substr(line.size() - std::min(line.size(), c.legendEnd.size())), c.legendEnd) << c.label << ": " << line;
    EXPECT_EQ(line.find("dpad_left_right") != std::string::npos, c.device == kGamepadDevice && c.slider) << c.label;
    EXPECT_EQ(EditorSheet::text(second), c.second) << c.label;
    EXPECT_EQ(UI::Shape::getVisible(pagePrompt), c.pagePrompt) << c.label;
    const std::string& categories = c.device == kGamepadDevice ? padCategories : keyCategories;
    EXPECT_EQ(EditorSheet::text(pagePrompt), c.pagePrompt ? categories : "") << c.label;
    if (c.slider)
      updateButtonHover(Ref::Invalid, stepperButton.leftArrow);
  }
}
} // namespace

namespace
{
// With the editor on top and its age page entered, hovering the stepper refreshes the prompts of
// the editor's own sheet: the gamepad's legend ends with the shipped slider text, the mouse's
// second prompt shows its shipped text.
class EditorLetterPrompts : public CharacterEditorWidgets
{
};

TEST_F(EditorLetterPrompts, AHoveredStepperShowsTheShippedPromptTextsOnTheEditorsSheet)
{
  AssertionLog assertions;
  EditorLog log;
  enterPage(2u);
  ASSERT_EQ(stepperButton.name, Button::kAgeName);
  CharacterEditorWorld::pointAt(Ref::Invalid);
  const Ref legend = sheet.shape(Name32(0x76584F16u));
  const Ref second = sheet.shape(Name32(0xEBD934D6u));
  ASSERT_TRUE(legend.valid());
  ASSERT_TRUE(second.valid());
  struct Case
  {
    const char* label;
    uint32_t device;
    Ref text;
    std::string ending;
  };
  const Case cases[] = {{"gamepad", kGamepadDevice, legend, "    Change value"}, {"mouse", kMouseDevice, second, "Drag to turn"}};
  for (const Case& c : cases)
  {
    world.useDevice(c.device);
    updateButtonHover(stepperButton.leftArrow, Ref::Invalid);
    const std::string shown = EditorSheet::text(c.text);
    EXPECT_EQ(shown.substr(shown.size() - std::min(shown.size(), c.ending.size())), c.ending) << c.label;
    updateButtonHover(Ref::Invalid, stepperButton.leftArrow);
  }
  EXPECT_FALSE(log.contains("Not able to retrieve component.")) << "the prompts are the editor's";
  EXPECT_FALSE(assertions.contains("Not able to retrieve component."));
}
} // namespace
} // namespace VTCharacterEditorTest
