#pragma once
// The character editor's widgets: groups of shapes of the editor's UI sheet bound by name into
// a labelled button or option stepper, the description box, the gender buttons, the row of page
// entries and the two kinds of option grid; the shape tests that tell which widget a hovered
// shape belongs to, the hover highlights and the button-prompt line. A bound shape's user
// value points to the widget or cell record that owns it (a page entry's holds its index).

#include "TesselFoundationName32.h"
#include "TesselFoundationRef.h"

#include <glm/vec4.hpp>

#include <cstdint>

namespace Vantrel
{
using Tessel::Foundation::Name32;
using Tessel::Foundation::Ref;

// A labelled button, or an option stepper with two arrows (name "button_age" or the fullness
// name).
class Button
{
public:
  static inline const Name32 kRandomizeName{"button_randomize"};
  static inline const Name32 kAgeName{"button_age"};
  static constexpr Name32 kFullnessName{0xE3CA555Bu};

  void initShapes(Ref p_SheetRoot, Name32 p_ShapeName);
  bool isStepper() const { return name == kAgeName || name == kFullnessName; }
  // Steps the age or the fullness, or randomises the look, for the action when the cursor is
  // on one of the button's parts; true when handled.
  static bool onInputAction(Name32 p_Action);

  Name32 name;
  Ref root;
  Ref effectShape;
  Ref dotsShape;
  Ref buttonShape;
  Ref decoShape;
  Ref leftArrow;
  Ref rightArrow;
  Ref labelText;
};

// The description box: a heading and a description.
class Carousell
{
public:
  void initShapes(Ref p_SheetRoot, Name32 p_ShapeName);

  Ref root;
  Ref headingText;
  Ref descriptionText;
};

class GenderButtons
{
public:
  static inline const Name32 kName{"button_gender"};

  void initShapes(Ref p_SheetRoot, Name32 p_ShapeName);
  // Switches the hero's gender for the action when the cursor is on one of the two buttons;
  // true when handled.
  static bool onInputAction(Name32 p_Action);

  Name32 name;
  Ref root;
  Ref maleButton;
  Ref maleEffectShape;
  Ref maleActiveShape;
  Ref maleImage;
  Ref femaleButton;
  Ref femaleEffectShape;
  Ref femaleActiveShape;
  Ref femaleImage;
};

struct NavigationEntry
{
  Ref button;
  Ref effectShape;
  Ref activeShape;
  glm::vec4 colorVelocity{0.0f};
};

// The row of page entries "btn_0" to "btn_10"; the current entry is the current page.
class Navigation
{
public:
  static constexpr uint32_t kEntryCount = 11u;

  void initShapes(Ref p_SheetRoot);

  uint8_t currentIndex = 0u;
  uint8_t entryCount = 0u;
  Ref root;
  Ref activeShape;
  Ref progressShape;
  glm::vec4 targetColor{0.0f};
  NavigationEntry entries[kEntryCount];
};

class PresetGrid;
class PresetGridBig;

struct PresetGridCell
{
  Name32 feature;
  uint8_t optionIndex = 0u;
  Ref cellShape;
  Ref effectShape;
  Ref backgroundShape;
  Ref imageShape;
  Ref selectionMarker;
  Ref panel;
  Ref backgroundImage;
  Ref image;
  PresetGrid* owner = nullptr;
};

// Up to five rows of nine option cells, row-major.
class PresetGrid
{
public:
  static constexpr uint32_t kRows = 5u;
  static constexpr uint32_t kColumns = 9u;
  static constexpr uint32_t kCellCount = kRows * kColumns;

  void initShapes(Ref p_SheetRoot, Name32 p_ShapeName);

  Ref root;
  Ref gridShape;
  Ref titleText;
  PresetGridCell cells[kCellCount];
};

struct PresetGridBigCell
{
  Name32 feature;
  uint8_t optionIndex = 0u;
  Ref cellShape;
  Ref effectShape;
  Ref imageShape;
  Ref selectionMarker;
  Ref panel;
  Ref image;
  PresetGridBig* owner = nullptr;
};

// The six large cells of the head presets.
class PresetGridBig
{
public:
  static constexpr uint32_t kCellCount = 6u;

  void initShapes(Ref p_SheetRoot, Name32 p_ShapeName);

  Ref root;
  Ref gridShape;
  PresetGridBigCell cells[kCellCount];
};

// The editor's widget instances, bound to their sheet shapes at every activation.
extern Navigation navigation;
extern Carousell descriptionBox;
extern GenderButtons genderButtons;
extern Button stepperButton;
extern Button randomizeButton;
extern PresetGrid mainGrid;
extern PresetGrid secondGrid;
extern PresetGrid thirdGrid;
extern PresetGrid colorGrid;
extern PresetGridBig faceGrid;

// True while the cursor is on a part of a stepper; adds the d-pad hint to the prompt line.
extern bool sliderFocused;

// Which widget a shape belongs to (false for an invalid Ref).
bool isButtonShape(Ref p_Shape);
bool isGenderButtonShape(Ref p_Shape);
bool isPresetGridCell(Ref p_Shape);
bool isPresetGridBigCell(Ref p_Shape);
bool isNavigationEntry(Ref p_Shape);

// The highlight particle effect on a shape, its emitters showing the image.
void attachHighlightEffect(Ref p_Shape, Name32 p_ImageSet, Name32 p_Image);
void removeHighlightEffect(Ref p_Shape);

// Hover routines: run with the shape now under the cursor and the one before whenever it
// changes, in this order.
void updateButtonHover(Ref p_Hovered, Ref p_PreviouslyHovered);
void updateGenderButtonsHover(Ref p_Hovered, Ref p_PreviouslyHovered);
void updatePresetGridHover(Ref p_Hovered, Ref p_PreviouslyHovered);
void updatePresetGridBigHover(Ref p_Hovered, Ref p_PreviouslyHovered);
void updateNavigationHover(Navigation& p_Navigation, Ref p_Hovered, Ref p_PreviouslyHovered);

// The screen's button-prompt line for the device in use.
void refreshButtonPrompts(Ref p_SheetRoot);
} // namespace Vantrel
