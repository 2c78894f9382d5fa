// How a page of the character editor puts its widgets on screen: each widget is placed on its
// anchor shape of the page (a page without an anchor for a widget hides it), the grids show
// their options' pictures with the current option marked, the steppers show one dot per option
// and the texts take their string ids.
#include "VTCharacterEditorPages.h"

#include "TesselFoundationVariant.h"
#include "TesselUISystem.h"
#include "VTCharacterEditorContext.h"
#include "VTCharacterEditorWidgets.h"
#include "VTCharacterLookTables.h"
#include "VTPropertyNames.h"

#include <glm/vec4.hpp>

namespace Vantrel
{
namespace
{
namespace UI = Tessel::UI;
using Tessel::UI::Component::Image;
using Tessel::UI::Component::ParticleEffect;
using Tessel::UI::Component::Text;

// The anchors of the widgets among a page's children.
constexpr Name32 kDescriptionAnchor{0xCC60AC97u};
constexpr Name32 kGenderAnchor{0x863CA56Au};
// This value and the next differ only in their last digit, so take care not to swap them: the
// stepper and randomize buttons would trade places.
constexpr Name32 kStepperAnchor{0xFBD2FCCBu};
constexpr Name32 kRandomizeAnchor{0xFBD2FCCCu};
constexpr Name32 kColorGridAnchor{0x9E2ECE02u};
constexpr Name32 kMainGridAnchor{0xB678D3E2u};
constexpr Name32 kThirdGridAnchor{1357388406u};
constexpr Name32 kFaceGridAnchor{2082746979u};

const Name32 kImageColor{"ImageColor"};

const glm::vec4 kCurrentColor{1.0f, 1.0f, 1.0f, 1.0f};
// Dims what is not selected, in the gender buttons and the big grid. The small grid shows its
// selection with a marker shape instead.
const glm::vec4 kOtherColor{0.37f, 0.37f, 0.37f, 1.0f};
const glm::vec4 kDotColor{0.5f, 0.5f, 0.5f, 1.0f};
constexpr float kDotScale = 1.0f;
constexpr float kCurrentDotScale = 1.6f;

// The grid shape's offset across for the number of columns in use, so the used columns sit
// centred; other column counts leave the grid where it is.
bool gridOffsetFor(uint32_t p_Columns, float& p_Offset)
{
  // From two to four columns the offset falls by 0.125 per column, half of a quarter of the width:
  // one unused quarter is split evenly between both sides. A single column uses 0.365, a little
  // under the 0.375 that this step would give. For other counts p_Offset is not written, so use it
  // only when the result is true.
  switch (p_Columns)
  {
  case 1u:
    p_Offset = 0.365f;
    return true;
  case 2u:
    p_Offset = 0.25f;
    return true;
  case 3u:
    p_Offset = 0.125f;
    return true;
  case 4u:
    p_Offset = 0.0f;
    return true;
  default:
    return false;
  }
}

// Visibility, pivot alignment, position and rotation of the anchor onto the widget's root.
void copyPlacement(Ref p_Anchor, Ref p_Root)
{
  // Copying visibility lets a page hide a widget by hiding its anchor, and shows again a widget
  // that an earlier page without that anchor had hidden. The values are copied once, so moving the
  // anchor later has no effect until the widgets are anchored again.
  UI::Shape::setVisible(p_Root, UI::Shape::getVisible(p_Anchor));
  UI::Shape::setPivotAlignment(p_Root, UI::Shape::getPivotAlignment(p_Anchor));
  UI::Shape::setPosition(p_Root, UI::Shape::getPosition(p_Anchor));
  UI::Shape::setRotation(p_Root, UI::Shape::getRotation(p_Anchor));
}

// The same with the anchor's scale and size.
void copyPlacementAndSize(Ref p_Anchor, Ref p_Root)
{
  // Used by the buttons, whose size is up to the page. The description box and the grids go
  // through copyPlacement alone and keep their own scale and size.
  copyPlacement(p_Anchor, p_Root);
  UI::Shape::setScale(p_Root, UI::Shape::getScale(p_Anchor));
  UI::Shape::setSize(p_Root, UI::Shape::getSize(p_Anchor));
}

// The dots animate briefly; the animation's Ref is not kept.
void animateTo(Ref p_Target, Name32 p_Property, const Tessel::Foundation::Variant& p_Value)
{
  Tessel::Core::PropertyHelper::animate(p_Target, p_Property, p_Value, 0.2f, 0u, 0.0f, true);
}

const glm::vec4& optionColor(bool p_Current) { return p_Current ? kCurrentColor : kOtherColor; }
} // namespace

void anchorWidgetsToPage(Ref p_Page)
{
  // An invalid page gives an invalid anchor for every name, so calling this function without a
  // page hides all the widgets.
  const auto anchor = [p_Page](Name32 p_Name) { return p_Page.valid() ? UI::Shape::findChildByName(p_Page, p_Name) : Ref::Invalid; };
  const Ref description = anchor(kDescriptionAnchor);
  if (description.valid())
    copyPlacement(description, descriptionBox.root);
  else
    UI::Shape::setVisible(descriptionBox.root, false);
  anchorGenderButtons(genderButtons, anchor(kGenderAnchor));
  anchorButton(stepperButton, anchor(kStepperAnchor));
  anchorButton(randomizeButton, anchor(kRandomizeAnchor));
  anchorPresetGrid(colorGrid, anchor(kColorGridAnchor));
  anchorPresetGrid(mainGrid, anchor(kMainGridAnchor));
  anchorPresetGrid(secondGrid, anchor(kSecondGridAnchor));
  anchorPresetGrid(thirdGrid, anchor(kThirdGridAnchor));
  anchorPresetGridBig(faceGrid, anchor(kFaceGridAnchor));
}

void anchorButton(Button& p_Button, Ref p_Anchor)
{
  if (!p_Anchor.valid())
  {
    UI::Shape::setVisible(p_Button.root, false);
    return;
  }
  copyPlacementAndSize(p_Anchor, p_Button.root);
}

void anchorGenderButtons(GenderButtons& p_Buttons, Ref p_Anchor)
{
  if (!p_Anchor.valid())
  {
    UI::Shape::setVisible(p_Buttons.root, false);
    return;
  }
  copyPlacementAndSize(p_Anchor, p_Buttons.root);
  // The active shapes and image colours are set from the context's gender each time, so the
  // buttons must be anchored again after a gender change to show it.
  const bool female = characterEditorContext.gender == 1u;
  UI::Shape::setVisible(p_Buttons.maleActiveShape, characterEditorContext.gender == 0u);
  UI::Shape::setVisible(p_Buttons.femaleActiveShape, female);
  restartParticleEffect(p_Buttons.femaleEffectShape);
  restartParticleEffect(p_Buttons.maleEffectShape);
  Image::setImageColor(p_Buttons.maleImage, optionColor(!female));
  Image::setImageColor(p_Buttons.femaleImage, optionColor(female));
}

void anchorPresetGrid(PresetGrid& p_Grid, Ref p_Anchor)
{
  if (!p_Anchor.valid())
  {
    UI::Shape::setVisible(p_Grid.root, false);
    return;
  }
  // Places the grid only; its cells keep their contents until fillPresetGrid runs.
  copyPlacement(p_Anchor, p_Grid.root);
}

void anchorPresetGridBig(PresetGridBig& p_Grid, Ref p_Anchor)
{
  if (!p_Anchor.valid())
  {
    UI::Shape::setVisible(p_Grid.root, false);
    return;
  }
  copyPlacement(p_Anchor, p_Grid.root);
}

void fillPresetGrid(PresetGrid& p_Grid, const std::vector<Name32>& p_Images, uint32_t p_Rows, uint32_t p_Columns,
                    Name32 p_Feature, int32_t p_Count)
{
  // A negative count means as many options as the used rows and columns can hold, while 0 hides
  // every cell. With 2 rows, 3 columns, a count of -1 and 5 pictures, the limit starts at 6 and is
  // cut to 5, leaving the last used cell hidden.
  uint32_t limit = p_Count < 0 ? p_Rows * p_Columns : uint32_t(p_Count);
  // A cell shows an option only when there is a picture for it.
  if (limit > p_Images.size())
    limit = uint32_t(p_Images.size());
  uint32_t option = 0u;
  // Walks the whole grid and not just the used part, so cells left over from a larger earlier fill
  // are hidden.
  for (uint32_t r = 0u; r < PresetGrid::kRows; ++r)
  {
    for (uint32_t c = 0u; c < PresetGrid::kColumns; ++c)
    {
      // Cells are stored with a stride of kColumns, but options are numbered through used cells
      // only. With 3 columns in use, row 1, column 0 is cell kColumns and shows option 3.
      PresetGridCell& cell = p_Grid.cells[r * PresetGrid::kColumns + c];
      if (r < p_Rows && c < p_Columns && option < limit)
      {
        cell.optionIndex = uint8_t(option);
        // A valid feature marks the cell as filled; refreshPresetGridSelection skips cells without
        // one. Hidden cells keep the option and feature of their earlier fill.
        cell.feature = p_Feature;
        restartParticleEffect(cell.effectShape);
        UI::Shape::setVisible(cell.selectionMarker, isCurrentOption(uint8_t(option), p_Feature));
        UI::Shape::setVisible(cell.cellShape, true);
        Image::setImageName(cell.image, p_Images[option]);
        ++option;
      }
      else if (cell.cellShape.valid())
      {
        UI::Shape::setVisible(cell.cellShape, false);
      }
    }
  }
  float offset = 0.0f;
  // A column count without an offset leaves the grid where the previous fill put it.
  if (gridOffsetFor(p_Columns, offset))
    UI::Shape::setPosition(p_Grid.gridShape, Tessel::Math2::UVector2{offset, 0.0f, 0.0f, 0.0f});
}

// Works like fillPresetGrid, but over one run of cells, so the cell index and option number agree.
// The current option is shown here by its image colour.
void fillPresetGridBig(PresetGridBig& p_Grid, const std::vector<Name32>& p_Images, uint32_t p_Cells, Name32 p_Feature,
                       int32_t p_Count)
{
  uint32_t limit = p_Count < 0 ? p_Cells : uint32_t(p_Count);
  if (limit > p_Images.size())
    limit = uint32_t(p_Images.size());
  uint32_t option = 0u;
  for (uint32_t k = 0u; k < PresetGridBig::kCellCount; ++k)
  {
    PresetGridBigCell& cell = p_Grid.cells[k];
    if (k < p_Cells && option < limit)
    {
      cell.optionIndex = uint8_t(option);
      cell.feature = p_Feature;
      const bool current = isCurrentOption(uint8_t(option), p_Feature);
      restartParticleEffect(cell.effectShape);
      Image::setImageColor(cell.image, optionColor(current));
      UI::Shape::setVisible(cell.cellShape, true);
      Image::setImageName(cell.image, p_Images[option]);
      ++option;
    }
    else if (cell.cellShape.valid())
    {
      UI::Shape::setVisible(cell.cellShape, false);
    }
  }
  // Any usable cell count puts the grid shape back at the zero position; 0 or too many cells leave
  // it in place.
  if (p_Cells >= 1u && p_Cells <= PresetGridBig::kCellCount)
    UI::Shape::setPosition(p_Grid.gridShape, Tessel::Math2::UVector2{});
}

// Cheaper than a refill after a selection change: pictures and cell visibility stay as they are.
// The option comes from the cell but the feature from the argument, so pass the feature the grid
// was filled with.
void refreshPresetGridSelection(PresetGrid& p_Grid, Name32 p_Feature)
{
  for (PresetGridCell& cell : p_Grid.cells)
  {
    if (!cell.feature.valid())
      continue;
    restartParticleEffect(cell.effectShape);
    UI::Shape::setVisible(cell.selectionMarker, isCurrentOption(cell.optionIndex, p_Feature));
  }
}

void refreshPresetGridBigSelection(PresetGridBig& p_Grid, Name32 p_Feature)
{
  for (PresetGridBigCell& cell : p_Grid.cells)
  {
    if (!cell.feature.valid())
      continue;
    const bool current = isCurrentOption(cell.optionIndex, p_Feature);
    restartParticleEffect(cell.effectShape);
    UI::Shape::setVisible(cell.selectionMarker, current);
    Image::setImageColor(cell.image, optionColor(current));
  }
}

// The argument plays no part; the face grid is always compared with the face preset.
void refreshFacePresetSelection(Name32) { refreshPresetGridBigSelection(faceGrid, CharacterEditorFeature::kFace); }

// Works in two passes: every dot is first reset and hidden, then one is shown per option and the
// current one enlarged. The order matters, because both passes animate the same scale and colour,
// and a reset coming last would send the current dot back to plain.
void refreshOptionDots(Button& p_Button)
{
  const Ref dots = p_Button.dotsShape;
  if (!p_Button.isStepper())
  {
    UI::Shape::setVisible(p_Button.decoShape, false);
    UI::Shape::setVisible(dots, false);
    UI::Shape::setVisible(p_Button.leftArrow, false);
    UI::Shape::setVisible(p_Button.rightArrow, false);
    // Without arrows the body itself has to receive the cursor, the reverse of the stepper case
    // below.
    UI::Shape::setInputReceptionMode(p_Button.buttonShape, 1u);
    return;
  }
  UI::Shape::setVisible(dots, true);
  UI::Shape::setVisible(p_Button.leftArrow, true);
  UI::Shape::setVisible(p_Button.rightArrow, true);
  UI::Shape::setVisible(p_Button.decoShape, true);
  // The arrows take the cursor; the body between them does not.
  UI::Shape::setInputReceptionMode(p_Button.buttonShape, 0u);
  const uint32_t dotCount = UI::Shape::getChildCount(dots);
  for (uint32_t i = 0u; i < dotCount; ++i)
  {
    const Ref dot = UI::Shape::getChildByIndex(dots, i);
    animateTo(dot, kScale, glm::vec3(kDotScale));
    // The coloured image belongs to the dot's first child, while the scale is animated on the dot
    // itself. The page layout has to keep that child first.
    animateTo(Image::findRefByShape(UI::Shape::getChildByIndex(dot, 0u)), kImageColor, kDotColor);
    UI::Shape::setVisible(dot, false);
  }
  const CharacterLook& look = characterEditorContext.currentLook();
  // Any stepper not named kAgeName is treated as the fullness stepper. The option counts come from
  // weight tables, while the indexes are recorded against kAgeSteps and the fullness steps, so
  // these lengths have to agree.
  const bool age = p_Button.name == Button::kAgeName;
  const size_t options = age ? kAgeStepWeights.size()
                             : (characterEditorContext.gender == 1u ? kFemaleBodyShapeWeights.size() : kMaleBodyShapeWeights.size());
  const uint32_t current = age ? look.ageIndex : look.fullnessIndex;
  // The dots present in the layout cap what can be shown: with 8 dots, 5 options and current index
  // 2, dots 0 to 4 appear, the third is enlarged, and 5 to 7 stay hidden. A current index of 5 or
  // more would enlarge none.
  for (uint32_t i = 0u; i < options && i < dotCount; ++i)
  {
    const Ref dot = UI::Shape::getChildByIndex(dots, i);
    UI::Shape::setVisible(dot, true);
    if (i == current)
    {
      animateTo(Image::findRefByShape(UI::Shape::getChildByIndex(dot, 0u)), kImageColor, kCurrentColor);
      animateTo(dot, kScale, glm::vec3(kCurrentDotScale));
    }
  }
}

void restartParticleEffect(Ref p_Shape)
{
  const Ref effect = ParticleEffect::findRefByShape(p_Shape);
  // An effect that is not alive is left alone, so this does not make a finished or missing one
  // visible. For a live one, switching visibility off and on again is what restarts it.
  if (ParticleEffect::isAlive(effect))
  {
    ParticleEffect::setParticleEffectVisible(effect, false);
    ParticleEffect::setParticleEffectVisible(effect, true);
  }
}

void setGridTitle(PresetGrid& p_Grid, Name32 p_StringId) { Text::setStringId(p_Grid.titleText, p_StringId); }

void setButtonLabel(Button& p_Button, Name32 p_StringId) { Text::setStringId(p_Button.labelText, p_StringId); }

void setDescriptionHeading(Carousell& p_Box, Name32 p_StringId) { Text::setStringId(p_Box.headingText, p_StringId); }

void setDescriptionText(Carousell& p_Box, Name32 p_StringId) { Text::setStringId(p_Box.descriptionText, p_StringId); }
} // namespace Vantrel
