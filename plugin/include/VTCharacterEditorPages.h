#pragma once
// The character editor's ten pages (head preset and origin story, hair, skin, face shape, eyes,
// eyebrows, nose, mouth, ears, outfit): which page shape shows, which widgets a page uses and
// with which option pictures, where the widgets sit (copied from anchor shapes in the page),
// which option is marked as current, the option dots of the steppers and the editor camera's
// target for the page.

#include "TesselFoundationName32.h"
#include "TesselFoundationRef.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <vector>

namespace Vantrel
{
using Tessel::Foundation::Name32;
using Tessel::Foundation::Ref;

struct CharacterEditorContext;
class Button;
class Carousell;
class GenderButtons;
class PresetGrid;
class PresetGridBig;

// Page 11 (and 10) name no page: hiding or showing them does nothing.
inline constexpr uint32_t kEditorPageCount = 12u;
inline constexpr uint32_t kNoEditorPage = 11u;
extern const Name32 kEditorPageNames[kEditorPageCount];

// The page shape shown last.
extern Ref currentPage;
// Where the editor camera glides to; (7, 177, 76) after activation.
inline constexpr glm::vec3 kCameraTargetAtActivation{7.0f, 177.0f, 76.0f};
extern glm::vec3 cameraTarget;

// Hides page p_Hide, shows and fills page p_Show; returns (and stores in p_Focus) the shape to
// focus, the invalid Ref when none.
Ref showPage(Ref& p_Focus, Ref p_SheetRoot, uint32_t p_Hide, uint32_t p_Show, CharacterEditorContext& p_Context);
void switchPage(Ref p_SheetRoot, Name32 p_Hide, Name32 p_Show);

// Places each widget on its anchor shape of the page (an invalid anchor hides it).
void anchorWidgetsToPage(Ref p_Page);
void anchorButton(Button& p_Button, Ref p_Anchor);
void anchorGenderButtons(GenderButtons& p_Buttons, Ref p_Anchor);
void anchorPresetGrid(PresetGrid& p_Grid, Ref p_Anchor);
void anchorPresetGridBig(PresetGridBig& p_Grid, Ref p_Anchor);

// A negative p_Count uses every cell (rows x columns, or all six).
void fillPresetGrid(PresetGrid& p_Grid, const std::vector<Name32>& p_Images, uint32_t p_Rows, uint32_t p_Columns,
                    Name32 p_Feature, int32_t p_Count);
void fillPresetGridBig(PresetGridBig& p_Grid, const std::vector<Name32>& p_Images, uint32_t p_Cells, Name32 p_Feature,
                       int32_t p_Count);

// Mark the current option again after a change.
void refreshPresetGridSelection(PresetGrid& p_Grid, Name32 p_Feature);
void refreshPresetGridBigSelection(PresetGridBig& p_Grid, Name32 p_Feature);
void refreshFacePresetSelection(Name32 p_Unused);
// The option dots of the age or fullness stepper.
void refreshOptionDots(Button& p_Button);
// Hides and shows again the particle effect of a shape, so it starts over.
void restartParticleEffect(Ref p_Shape);

void setGridTitle(PresetGrid& p_Grid, Name32 p_StringId);
void setButtonLabel(Button& p_Button, Name32 p_StringId);
void setDescriptionHeading(Carousell& p_Box, Name32 p_StringId);
void setDescriptionText(Carousell& p_Box, Name32 p_StringId);

// The shape that holds the editor's pages, and the beard grid's anchor inside the hair page.
const Tessel::Foundation::Name32 kPagesShape("shape_pages");
constexpr Tessel::Foundation::Name32 kSecondGridAnchor{1357388405u};
// The shape the character is turned by dragging, and the gamepad's colour of the page entries'
// backgrounds.
const Tessel::Foundation::Name32 kDragShape("shape_char_movement");
const glm::vec4 kGamepadNavigationColor(35.0f / 255.0f, 20.0f / 255.0f, 36.0f / 255.0f, 99.0f / 255.0f);
} // namespace Vantrel
