// Bodies the editor links against until their own units exist.
#include "VTCharacterEditorPages.h"

namespace Vantrel
{
// Gives the page functions empty bodies: the page names are all default-constructed, and nothing
// is shown, anchored, filled or labelled. showPage hands p_Focus back just as the caller passed
// it, and cameraTarget starts at kCameraTargetAtActivation and is not moved by any function here,
// so a camera following it has one fixed goal.
const Name32 kEditorPageNames[kEditorPageCount] = {};
Ref currentPage;
glm::vec3 cameraTarget = kCameraTargetAtActivation;
Ref showPage(Ref& p_Focus, Ref, uint32_t, uint32_t, CharacterEditorContext&) { return p_Focus; }
void switchPage(Ref, Name32, Name32) {}
void anchorWidgetsToPage(Ref) {}
void anchorButton(Button&, Ref) {}
void anchorGenderButtons(GenderButtons&, Ref) {}
void anchorPresetGrid(PresetGrid&, Ref) {}
void anchorPresetGridBig(PresetGridBig&, Ref) {}
void fillPresetGrid(PresetGrid&, const std::vector<Name32>&, uint32_t, uint32_t, Name32, int32_t) {}
void fillPresetGridBig(PresetGridBig&, const std::vector<Name32>&, uint32_t, Name32, int32_t) {}
void refreshPresetGridSelection(PresetGrid&, Name32) {}
void refreshPresetGridBigSelection(PresetGridBig&, Name32) {}
void refreshFacePresetSelection(Name32) {}
void refreshOptionDots(Button&) {}
void restartParticleEffect(Ref) {}
void setGridTitle(PresetGrid&, Name32) {}
void setButtonLabel(Button&, Name32) {}
void setDescriptionHeading(Carousell&, Name32) {}
void setDescriptionText(Carousell&, Name32) {}
} // namespace Vantrel
