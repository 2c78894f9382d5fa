// The character editor's widget records and how each binds itself to the shapes of the
// editor's UI sheet by name. A bound shape that the cursor can be on carries in its user value
// the record that owns it; a page entry's carries its number.
#include "VTCharacterEditorWidgets.h"

#include "TesselFoundationAssert.h"
#include "TesselUISystem.h"
#include "VTNextUIHelper.h"

#include <string>

namespace Vantrel
{
// Shapes keep the addresses of these records, or of cells inside them, in their user values. The
// records therefore have to stay in place while the sheet is in use, which their static storage
// ensures.
Navigation navigation;
Carousell descriptionBox;
GenderButtons genderButtons;
Button stepperButton;
Button randomizeButton;
PresetGrid mainGrid;
PresetGrid secondGrid;
PresetGrid thirdGrid;
PresetGrid colorGrid;
PresetGridBig faceGrid;
bool sliderFocused = false;

namespace
{
namespace UI = Tessel::UI;

const Name32 kTextComponent{"Text"};
const Name32 kPanelComponent{"Panel"};
const Name32 kImageComponent{"Image"};
const Name32 kNavigationShape{"shape_navigation"};
const Name32 kActiveShape{"shape_active"};
const Name32 kHoverShape{"_hover"};
const Name32 kEntryActiveShape{"_active"};
const Name32 kProgressShape{"_progress"};
const Name32 kHeaderShape{"shape_header"};
const Name32 kHeaderText{"txt_value_header"};
const Name32 kDescriptionShape{"shape_carousell"};
const Name32 kDescriptionText{"txt_value_desc"};
const Name32 kMaleButton{"shape_button_male"};
const Name32 kFemaleButton{"shape_button_female"};
const Name32 kGenderImage{"image"};
const Name32 kButtonShape{"shape_button"};
const Name32 kDecoShape{"shape_deco"};
const Name32 kLeftArrow{"shape_button_left"};
const Name32 kRightArrow{"shape_button_right"};
const Name32 kDotsShape{"shape_dots"};
const Name32 kLabelText{"txt_value_label"};
const Name32 kGridShape{"shape_grid"};
const Name32 kGridBigShape{"shape_grid_big"};
const Name32 kCellBackground{"img_bg"};
const Name32 kCellImage{"img_fg"};
const Name32 kCellSelection{"img_active"};
constexpr Name32 kCellHighlight{0x43E2A692u};
constexpr Name32 kCellPlate{0x084EA1D7u};

// "btn_", "row_" and "col_" names: the number in decimal without leading zeros.
Name32 numberedName(const char* p_Prefix, uint32_t p_Number)
{
  // For example "btn_" and 3 give "btn_3". The temporary string lives until the end of the full
  // expression, so the pointer is valid while the name is built.
  return Name32((std::string(p_Prefix) + std::to_string(p_Number)).c_str());
}

// The pointer's type is lost here. Whoever reads the value must cast it back to exactly the type
// that was stored, as the input handlers do for Button and GenderButtons.
uint64_t recordValue(const void* p_Record) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p_Record)); }

// The Image component of the shape, invalid without one (or without the shape).
Ref imageOf(Ref p_Shape) { return p_Shape.valid() ? UI::Shape::findComponentRefByShape(p_Shape, kImageComponent) : Ref::Invalid; }
} // namespace

void Navigation::initShapes(Ref p_SheetRoot)
{
  // Without a sheet the record is left as it was, with no reference cleared.
  if (!TESSEL_FATAL_ASSERT(p_SheetRoot.valid(), "Uninitialized Sheet Ref"))
    return;
  root = UI::Shape::findChildByName(p_SheetRoot, kNavigationShape);
  activeShape = UI::Shape::findChildByName(root, kActiveShape);
  // Reset so that binding to a sheet again does not add to the earlier count.
  entryCount = 0u;
  for (uint32_t i = 0u; i < kEntryCount; ++i)
  {
    NavigationEntry& entry = entries[i];
    entry.button = UI::Shape::findChildByName(root, numberedName("btn_", i));
    if (!entry.button.valid())
    {
      // A missing button clears its parts too, so nothing from an earlier binding stays behind.
      entry.effectShape = Ref::Invalid;
      entry.activeShape = Ref::Invalid;
      continue;
    }
    // The value is the entry's index, not a pointer, and entry 0 stores 0. A reader must not take
    // zero to mean that nothing is bound.
    UI::Shape::setUserData(entry.button, i);
    entry.effectShape = UI::Shape::findChildByName(entry.button, kHoverShape);
    entry.activeShape = UI::Shape::findChildByName(entry.button, kEntryActiveShape);
    UI::Shape::setVisible(entry.effectShape, false);
    UI::Shape::setVisible(entry.activeShape, false);
    // Counts bound entries and is not a limit for their indices: if only btn_1 is missing, the
    // count is one below kEntryCount while btn_2 still carries 2.
    ++entryCount;
  }
  // The progress shape sits under the button of the last possible entry, whatever entryCount came
  // out as.
  progressShape = UI::Shape::findChildByName(entries[kEntryCount - 1u].button, kProgressShape);
}

void Carousell::initShapes(Ref p_SheetRoot, Name32 p_ShapeName)
{
  if (!TESSEL_FATAL_ASSERT(p_SheetRoot.valid(), "Uninitialized Sheet Ref"))
    return;
  // The box is never a hover target: none of its shapes gets a user value.
  root = UI::Shape::findDeepChildByName(p_SheetRoot, p_ShapeName);
  // Both texts are found in two steps, first the containing shape and then the named text
  // component in it, so renaming either one in the sheet breaks the binding.
  headingText = Helper::findComponentByShapeName(UI::Shape::findChildByName(root, kHeaderShape), kTextComponent, kHeaderText);
  descriptionText =
      Helper::findComponentByShapeName(UI::Shape::findChildByName(root, kDescriptionShape), kTextComponent, kDescriptionText);
}

void GenderButtons::initShapes(Ref p_SheetRoot, Name32 p_ShapeName)
{
  if (!TESSEL_FATAL_ASSERT(p_SheetRoot.valid(), "Uninitialized Sheet Ref"))
    return;
  root = UI::Shape::findDeepChildByName(p_SheetRoot, p_ShapeName);
  maleButton = UI::Shape::findDeepChildByName(root, kMaleButton);
  // The male and female buttons carry the same record. GenderButtons::onInputAction tells them
  // apart by shape name, so these names must match the ones it compares with.
  UI::Shape::setUserData(maleButton, recordValue(this));
  maleEffectShape = UI::Shape::findChildByName(maleButton, kHoverShape);
  maleActiveShape = UI::Shape::findChildByName(maleButton, kEntryActiveShape);
  maleImage = UI::Component::Image::findRefByShape(UI::Shape::findChildByName(maleButton, kGenderImage));
  femaleButton = UI::Shape::findDeepChildByName(root, kFemaleButton);
  UI::Shape::setUserData(femaleButton, recordValue(this));
  femaleEffectShape = UI::Shape::findChildByName(femaleButton, kHoverShape);
  femaleActiveShape = UI::Shape::findChildByName(femaleButton, kEntryActiveShape);
  femaleImage = UI::Component::Image::findRefByShape(UI::Shape::findChildByName(femaleButton, kGenderImage));
}

void Button::initShapes(Ref p_SheetRoot, Name32 p_ShapeName)
{
  if (!TESSEL_FATAL_ASSERT(p_SheetRoot.valid(), "Uninitialized Sheet Ref"))
    return;
  root = UI::Shape::findDeepChildByName(p_SheetRoot, p_ShapeName);
  buttonShape = UI::Shape::findDeepChildByName(root, kButtonShape);
  // The body and both arrows lead back to this one record, which lets an action on any of them
  // reach the stepper.
  UI::Shape::setUserData(buttonShape, recordValue(this));
  decoShape = UI::Shape::findDeepChildByName(root, kDecoShape);
  leftArrow = UI::Shape::findDeepChildByName(root, kLeftArrow);
  UI::Shape::setUserData(leftArrow, recordValue(this));
  rightArrow = UI::Shape::findDeepChildByName(root, kRightArrow);
  UI::Shape::setUserData(rightArrow, recordValue(this));
  dotsShape = UI::Shape::findChildByName(root, kDotsShape);
  effectShape = UI::Shape::findDeepChildByName(root, kHoverShape);
  // The hover effect starts hidden, whatever state the sheet was saved in.
  UI::Shape::setVisible(effectShape, false);
  labelText = Helper::findComponentByShapeName(buttonShape, kTextComponent, kLabelText);
}

void PresetGrid::initShapes(Ref p_SheetRoot, Name32 p_ShapeName)
{
  if (!TESSEL_FATAL_ASSERT(p_SheetRoot.valid(), "Uninitialized Sheet Ref"))
    return;
  root = UI::Shape::findDeepChildByName(p_SheetRoot, p_ShapeName);
  gridShape = UI::Shape::findChildByName(root, kGridShape);
  titleText = Helper::findComponentByShapeName(UI::Shape::findChildByName(root, kHeaderShape), kTextComponent, kHeaderText);
  // Numbers only the cells that exist, so options fill the grid without gaps.
  uint8_t bound = 0u;
  for (uint32_t r = 0u; r < kRows; ++r)
  {
    const Ref row = UI::Shape::findChildByName(gridShape, numberedName("row_", r));
    for (uint32_t c = 0u; c < kColumns; ++c)
    {
      // Cells are stored row by row: with 4 columns, row 1 and column 2 would be cells[6].
      PresetGridCell& cell = cells[r * kColumns + c];
      // A missing row makes all of its columns unbound.
      const Ref shape = row.valid() ? UI::Shape::findChildByName(row, numberedName("col_", c)) : Ref::Invalid;
      if (!shape.valid())
      {
        // An unbound cell is never a hover or input target and is not filled on screen.
        cell = PresetGridCell{};
        continue;
      }
      // May differ from the cell's place in the array: if col_1 of the first row is missing, col_2
      // stays in cells[2] but gets option 1. Code that maps a cell to an option must use this
      // field, not the array position.
      cell.optionIndex = bound++;
      // The address of the array element is stored, so cells must not be moved or reordered after
      // binding.
      UI::Shape::setUserData(shape, recordValue(&cell));
      cell.cellShape = shape;
      cell.panel = Helper::findComponentByShapeName(shape, kPanelComponent, kCellPlate);
      cell.effectShape = UI::Shape::findDeepChildByName(shape, kCellHighlight);
      UI::Shape::setVisible(cell.effectShape, false);
      cell.backgroundShape = UI::Shape::findChildByName(shape, kCellBackground);
      cell.backgroundImage = imageOf(cell.backgroundShape);
      cell.imageShape = UI::Shape::findChildByName(shape, kCellImage);
      cell.image = imageOf(cell.imageShape);
      cell.selectionMarker = UI::Shape::findChildByName(shape, kCellSelection);
      UI::Shape::setVisible(cell.selectionMarker, false);
      // Lets code that has only the cell from a shape's user value get back to its grid.
      cell.owner = this;
      // Binding assigns no feature. Clearing it keeps a rebound cell from acting for the feature
      // it served before.
      cell.feature = Name32();
    }
  }
}

// Binds like PresetGrid::initShapes, but the cells hang directly under the grid shape as one run
// of col_ names, with no rows between.
void PresetGridBig::initShapes(Ref p_SheetRoot, Name32 p_ShapeName)
{
  if (!TESSEL_FATAL_ASSERT(p_SheetRoot.valid(), "Uninitialized Sheet Ref"))
    return;
  root = UI::Shape::findDeepChildByName(p_SheetRoot, p_ShapeName);
  gridShape = UI::Shape::findChildByName(root, kGridBigShape);
  uint8_t bound = 0u;
  for (uint32_t i = 0u; i < kCellCount; ++i)
  {
    PresetGridBigCell& cell = cells[i];
    const Ref shape = UI::Shape::findChildByName(gridShape, numberedName("col_", i));
    if (!shape.valid())
    {
      cell = PresetGridBigCell{};
      continue;
    }
    // Counts bound cells only: without col_0, the cell at col_1 gets option 0.
    cell.optionIndex = bound++;
    // This points to a PresetGridBigCell, a different type from the cells of PresetGrid, so a
    // reader must know which kind of grid the shape belongs to before casting.
    UI::Shape::setUserData(shape, recordValue(&cell));
    cell.cellShape = shape;
    cell.panel = Helper::findComponentByShapeName(shape, kPanelComponent, kCellPlate);
    cell.effectShape = UI::Shape::findDeepChildByName(shape, kHoverShape);
    UI::Shape::setVisible(cell.effectShape, false);
    cell.imageShape = UI::Shape::findChildByName(shape, kCellImage);
    cell.image = imageOf(cell.imageShape);
    cell.selectionMarker = UI::Shape::findChildByName(shape, kCellSelection);
    // No cell starts out marked as selected; binding alone does not know the current look.
    UI::Shape::setVisible(cell.selectionMarker, false);
    cell.owner = this;
    cell.feature = Name32();
  }
}
} // namespace Vantrel
