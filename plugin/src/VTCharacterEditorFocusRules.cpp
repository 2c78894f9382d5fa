/*
 * Finds the shape that the character editor's focus moves to for a direction. One lookup scans a
 * table of shortcuts by direction, page and the widget the current shape belongs to, and turns the
 * first fitting row into a shape through the current look, so the focus lands on the option
 * already chosen rather than on the nearest cell. The other is a geometric search by the UI
 * library, starting at the cursor. An invalid Ref from the shortcuts means that the general search
 * should decide. The shortcuts read the shared widget globals, so they depend on what the page has
 * bound there.
 */
#include "VTCharacterEditorFocusRules.h"

#include "VTCharacterEditorContext.h"
#include "VTCharacterEditorWidgets.h"

#include "TesselCoreApplication.h"
#include "TesselCoreCursor.h"
#include "TesselMath2Types.h"
#include "TesselUISystem.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <vector>

namespace Vantrel
{
namespace UI = Tessel::UI;

namespace
{
namespace Feature = CharacterEditorFeature;

// Which widget the shape under the cursor must belong to for a shortcut.
enum class ShortcutSource : uint8_t
{
  FaceGridCell,
  ButtonShape,
  GenderButton,
  GridCell,
};

// Which side of the option threshold a grid cell must lie on: the shortcuts leave a grid
// from its top rows upward and from its lower rows downward.
enum class OptionSide : uint8_t
{
  // Any skips the threshold test; the feature is still compared unless it is blank.
  Any,
  Below,
  AtOrAbove,
};

// The widget and option the focus lands on.
enum class ShortcutTarget : uint8_t
{
  CurrentGenderButton,
  CurrentFacePreset,
  MainGridHairModel,
  ColorGridHairColor,
  SecondGridBeard,
  StepperLeftArrow,
  ColorGridSkinColor,
  ColorGridEyeColor,
  ColorGridEyebrowColor,
  // For this target and the next, the row's shapeFeature picks the entry of the look that holds
  // the option.
  MainGridShapeFeature,
  SecondGridShapeFeature,
};

// One row of the table. Feature, side and threshold are read for GridCell sources alone; the other
// sources test just the kind of shape. Rows are filled by position, so the order of the fields
// must match the table.
struct ShortcutRule
{
  uint8_t direction;
  uint8_t page;
  ShortcutSource source;
  // Blank: a cell of any feature.
  Name32 feature;
  OptionSide side;
  // Counts options, not cells. With four options to a row, 4 splits after the first row and 8
  // after the second: Below 8 takes options 0 to 7, AtOrAbove 8 starts with the third row.
  uint8_t threshold;
  ShortcutTarget target;
  // The entry of the look's shape features for the two shape-feature targets.
  uint8_t shapeFeature;
};

// The shape features' places in the look, in the order of the shape feature table.
constexpr uint8_t kShapeFeatureEyes = 1u;
constexpr uint8_t kShapeFeatureChin = 3u;
constexpr uint8_t kShapeFeatureCheeks = 4u;
constexpr uint8_t kShapeFeatureEyebrows = 6u;

// The table is built on the first call rather than at program start, so it does not depend on the
// Name32 constants of other files being initialised before this one.
const std::vector<ShortcutRule>& shortcutRules()
{
  using D = uint8_t;
  static const std::vector<ShortcutRule> kRules{
      // North
      {D(EditorDirection::kNorth), 0u, ShortcutSource::FaceGridCell, Name32::Blank, OptionSide::Any, 0u,
       ShortcutTarget::CurrentGenderButton, 0u},
      {D(EditorDirection::kNorth), 0u, ShortcutSource::ButtonShape, Name32::Blank, OptionSide::Any, 0u,
       ShortcutTarget::CurrentFacePreset, 0u},
      {D(EditorDirection::kNorth), 1u, ShortcutSource::GridCell, Feature::kHairColor, OptionSide::Below, 8u,
       ShortcutTarget::MainGridHairModel, 0u},
      {D(EditorDirection::kNorth), 1u, ShortcutSource::GridCell, Feature::kBeard, OptionSide::Below, 4u,
       ShortcutTarget::ColorGridHairColor, 0u},
      {D(EditorDirection::kNorth), 2u, ShortcutSource::GridCell, Name32::Blank, OptionSide::Any, 0u,
       ShortcutTarget::StepperLeftArrow, 0u},
      {D(EditorDirection::kNorth), 3u, ShortcutSource::GridCell, Feature::kChin, OptionSide::Below, 4u,
       ShortcutTarget::MainGridShapeFeature, kShapeFeatureCheeks},
      {D(EditorDirection::kNorth), 3u, ShortcutSource::ButtonShape, Name32::Blank, OptionSide::Any, 0u,
       ShortcutTarget::SecondGridShapeFeature, kShapeFeatureChin},
      {D(EditorDirection::kNorth), 4u, ShortcutSource::GridCell, Feature::kEyeColor, OptionSide::Below, 8u,
       ShortcutTarget::MainGridShapeFeature, kShapeFeatureEyes},
      {D(EditorDirection::kNorth), 5u, ShortcutSource::GridCell, Feature::kEyebrowColor, OptionSide::Below, 8u,
       ShortcutTarget::MainGridShapeFeature, kShapeFeatureEyebrows},
      // South
      {D(EditorDirection::kSouth), 0u, ShortcutSource::GenderButton, Name32::Blank, OptionSide::Any, 0u,
       ShortcutTarget::CurrentFacePreset, 0u},
      {D(EditorDirection::kSouth), 1u, ShortcutSource::GridCell, Feature::kHair, OptionSide::AtOrAbove, 8u,
       ShortcutTarget::ColorGridHairColor, 0u},
      {D(EditorDirection::kSouth), 1u, ShortcutSource::GridCell, Feature::kHairColor, OptionSide::AtOrAbove, 8u,
       ShortcutTarget::SecondGridBeard, 0u},
      {D(EditorDirection::kSouth), 2u, ShortcutSource::ButtonShape, Name32::Blank, OptionSide::Any, 0u,
       ShortcutTarget::ColorGridSkinColor, 0u},
      {D(EditorDirection::kSouth), 3u, ShortcutSource::GridCell, Feature::kCheeks, OptionSide::AtOrAbove, 4u,
       ShortcutTarget::SecondGridShapeFeature, kShapeFeatureChin},
      {D(EditorDirection::kSouth), 3u, ShortcutSource::GridCell, Feature::kChin, OptionSide::AtOrAbove, 4u,
       ShortcutTarget::StepperLeftArrow, 0u},
      {D(EditorDirection::kSouth), 4u, ShortcutSource::GridCell, Feature::kEyes, OptionSide::AtOrAbove, 4u,
       ShortcutTarget::ColorGridEyeColor, 0u},
      {D(EditorDirection::kSouth), 5u, ShortcutSource::GridCell, Feature::kEyebrows, OptionSide::AtOrAbove, 4u,
       ShortcutTarget::ColorGridEyebrowColor, 0u},
  };
  return kRules;
}

// Tells whether the shape is of the kind the row asks for and, for a grid cell, whether its
// feature and option fit as well.
bool sourceMatches(const ShortcutRule& p_Rule, Ref p_Shape)
{
  switch (p_Rule.source)
  {
  case ShortcutSource::FaceGridCell:
    return isPresetGridBigCell(p_Shape);
  case ShortcutSource::ButtonShape:
    return isButtonShape(p_Shape);
  case ShortcutSource::GenderButton:
    return isGenderButtonShape(p_Shape);
  case ShortcutSource::GridCell:
  {
    // This test has to come before the cast below: user data may be read as a PresetGridCell just
    // for shapes known to be such cells.
    if (!isPresetGridCell(p_Shape))
      return false;
    // A cell without its record links nowhere; the general search takes over.
    const auto* cell = reinterpret_cast<const PresetGridCell*>(UI::Shape::getUserData(p_Shape));
    if (cell == nullptr)
      return false;
    if (p_Rule.feature != Name32::Blank && cell->feature != p_Rule.feature)
      return false;
    switch (p_Rule.side)
    {
    case OptionSide::Below:
      // The threshold itself belongs to the other side: with 8, option 7 is Below and option 8 is
      // AtOrAbove, so no option fits both.
      return cell->optionIndex < p_Rule.threshold;
    case OptionSide::AtOrAbove:
      return cell->optionIndex >= p_Rule.threshold;
    case OptionSide::Any:
      return true;
    }
    // Reached just for a side outside the enum's values, which then matches nothing.
    return false;
  }
  }
  return false;
}

// Turns the row's target into the shape for the current look. The result is invalid when the
// look's option has no cell in the grid, or when the widget's stored Ref is.
Ref targetShape(const ShortcutRule& p_Rule, const CharacterEditorContext& p_Context)
{
  const CharacterLook& look = p_Context.currentLook();
  switch (p_Rule.target)
  {
  case ShortcutTarget::CurrentGenderButton:
    // Gender 0 picks the male button; any other value picks the female one.
    return p_Context.gender == 0u ? genderButtons.maleButton : genderButtons.femaleButton;
  case ShortcutTarget::CurrentFacePreset:
    // The preset indexes the cell array directly, so the bound keeps a preset beyond the grid from
    // reading past its end.
    return look.facePreset < PresetGridBig::kCellCount ? faceGrid.cells[look.facePreset].cellShape : Ref::Invalid;
  case ShortcutTarget::MainGridHairModel:
    return presetGridOptionShape(mainGrid, look.hairModel);
  case ShortcutTarget::ColorGridHairColor:
    return presetGridOptionShape(colorGrid, look.hairColor);
  case ShortcutTarget::SecondGridBeard:
    return presetGridOptionShape(secondGrid, look.beardIndex);
  case ShortcutTarget::StepperLeftArrow:
    return stepperButton.leftArrow;
  case ShortcutTarget::ColorGridSkinColor:
    return presetGridOptionShape(colorGrid, look.skinColor);
  case ShortcutTarget::ColorGridEyeColor:
    return presetGridOptionShape(colorGrid, look.eyeColor);
  case ShortcutTarget::ColorGridEyebrowColor:
    return presetGridOptionShape(colorGrid, look.eyebrowColor);
  case ShortcutTarget::MainGridShapeFeature:
    return presetGridOptionShape(mainGrid, look.shapeFeatures[p_Rule.shapeFeature]);
  case ShortcutTarget::SecondGridShapeFeature:
    return presetGridOptionShape(secondGrid, look.shapeFeatures[p_Rule.shapeFeature]);
  }
  return Ref::Invalid;
}
} // namespace

// Converts an option number into its cell. Options fill four columns of a row, while cells are
// counted by the grid's full width, so the two numbers drift apart when kColumns is not 4: with 6
// columns, option 9 is row 2, column 1, which is cell 2 * 6 + 1 = 13.
Ref presetGridOptionShape(const PresetGrid& p_Grid, uint32_t p_Option)
{
  constexpr uint32_t kOptionsPerRow = 4u;
  const uint32_t cell = (p_Option / kOptionsPerRow) * PresetGrid::kColumns + p_Option % kOptionsPerRow;
  // An option past the last cell gives an invalid Ref, which callers treat like an unbound cell.
  return cell < PresetGrid::kCellCount ? p_Grid.cells[cell].cellShape : Ref::Invalid;
}

Ref findShortcutFocusTarget(uint8_t p_Direction, uint32_t p_Page, Ref p_Shape, const CharacterEditorContext& p_Context)
{
  if (!p_Shape.valid())
    return Ref::Invalid;
  for (const ShortcutRule& rule : shortcutRules())
  {
    // The shape is examined last, so its user data is read just for rows whose direction and page
    // already fit.
    if (rule.direction != p_Direction || rule.page != p_Page || !sourceMatches(rule, p_Shape))
      continue;
    // The first row that fits decides; a target the page has not bound leaves it to the
    // general search.
    return targetShape(rule, p_Context);
  }
  return Ref::Invalid;
}

Ref findShapeInDirection(uint8_t p_Direction, Ref p_SheetRoot)
{
  // The UI library counts its directions clockwise from up.
  static constexpr uint8_t kSearchDirection[4] = {0u, 2u, 3u, 1u};
  // The direction indexes the four-entry table above, so kEast must stay the highest direction and
  // no greater than 3.
  if (p_Direction > EditorDirection::kEast)
    return Ref::Invalid;
  constexpr float kSearchCone = 0.7853982f;
  constexpr float kAngleWeight = 100.0f;
  // The cursor's window pixels; the shape under it may have moved away since the last frame.
  const glm::vec4 position = Tessel::Core::Cursor::getPosition();
  const glm::vec2 cursor{position.z, position.w};
  // The zeros are the relative parts of the position and the cursor's pixels the offsets. The
  // update must run before the next line, which reads the shape it found.
  UI::System::updateShapeCursorIsOver(Tessel::Math2::UVector2{0.0f, cursor.x, 0.0f, cursor.y});
  const Ref start = UI::System::getShapeCursorIsOver();
  const Tessel::Core::Application* application = Tessel::Core::Application::getInstancePtr();
  // Without an application the size comes from a default Rect2D, so the search still runs.
  const Tessel::Core::Rect2D window = application != nullptr ? application->getWindowSize() : Tessel::Core::Rect2D{};
  const glm::vec2 windowSize{static_cast<float>(window.width), static_cast<float>(window.height)};
  // The direction is translated through the table, because the editor and the UI library number
  // their directions differently.
  return UI::Shape::findBestShapeMatchInCardinalDirection(start, kSearchDirection[p_Direction], cursor, windowSize,
                                                          kSearchCone, true, 0.0f, kAngleWeight, p_SheetRoot, nullptr);
}
} // namespace Vantrel
