// Bodies the editor links against until their own units exist.
#include "VTCharacterEditorWidgets.h"

namespace Vantrel
{
// Holds the single set of widgets that the pages share, all default-constructed. The shape tests
// answer false for every Ref, so no shape counts as part of a widget, and the functions for setup,
// hover, highlights and prompts leave everything as it is.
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
// Tells whether a stepper has the left and right input; updateButtonHover sets it.
bool sliderFocused = false;
void Button::initShapes(Ref, Name32) {}
void Carousell::initShapes(Ref, Name32) {}
void GenderButtons::initShapes(Ref, Name32) {}
void Navigation::initShapes(Ref) {}
void PresetGrid::initShapes(Ref, Name32) {}
void PresetGridBig::initShapes(Ref, Name32) {}
bool isButtonShape(Ref) { return false; }
bool isGenderButtonShape(Ref) { return false; }
bool isPresetGridCell(Ref) { return false; }
bool isPresetGridBigCell(Ref) { return false; }
bool isNavigationEntry(Ref) { return false; }
void attachHighlightEffect(Ref, Name32, Name32) {}
void removeHighlightEffect(Ref) {}
void updateButtonHover(Ref, Ref) {}
void updateGenderButtonsHover(Ref, Ref) {}
void updatePresetGridHover(Ref, Ref) {}
void updatePresetGridBigHover(Ref, Ref) {}
void updateNavigationHover(Navigation&, Ref, Ref) {}
void refreshButtonPrompts(Ref) {}
} // namespace Vantrel
