#pragma once
// Where the gamepad focus of the character editor goes when the player pushes a direction: the
// shortcuts that link the widgets of one page (from the colour grid up to the current hair
// model, from the gender buttons down to the current head preset, ...) and the UI library's
// general search for the nearest shape in that direction.

#include "TesselFoundationName32.h"
#include "TesselFoundationRef.h"

#include <cstdint>

namespace Vantrel
{
using Tessel::Foundation::Name32;
using Tessel::Foundation::Ref;

struct CharacterEditorContext;
class PresetGrid;

// The editor's directions: 0 north, 1 south, 2 west, 3 east.
namespace EditorDirection
{
inline constexpr uint8_t kNorth = 0u;
inline constexpr uint8_t kSouth = 1u;
inline constexpr uint8_t kWest = 2u;
inline constexpr uint8_t kEast = 3u;
} // namespace EditorDirection

// The cell shape that shows option p_Option of a small grid: four options per row of nine
// cells. Invalid past the grid's last cell.
Ref presetGridOptionShape(const PresetGrid& p_Grid, uint32_t p_Option);

// The shape a page's shortcut moves the focus to from p_Shape in direction p_Direction (only
// north and south have shortcuts) on page p_Page; the invalid Ref when no shortcut applies and
// the general search decides.
Ref findShortcutFocusTarget(uint8_t p_Direction, uint32_t p_Page, Ref p_Shape, const CharacterEditorContext& p_Context);

// The UI's search for the best shape of the sheet in the direction from the shape under the
// cursor, which is looked up again at the cursor's place first; the invalid Ref when none lies
// that way.
Ref findShapeInDirection(uint8_t p_Direction, Ref p_SheetRoot);
} // namespace Vantrel
