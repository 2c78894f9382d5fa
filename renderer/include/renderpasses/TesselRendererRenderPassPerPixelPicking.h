#pragma once
// The "PerPixelPicking" pass type: the visible draw commands drawn as identifiers (0 for none, n
// for the DrawCommand with id n - 1) into the pass's first output, copied every frame into a
// host-visible buffer that the two picking queries read without waiting for the GPU. The reading
// of identifiers is kept apart from the pass, so that it can be checked on any memory.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererResources.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>

namespace Tessel::Renderer::RenderPasses::PerPixelPicking
{
// The draw command under a normalised position (0 the first, 1 the last column or row) in the
// identifiers the pass read back last; the invalid Ref outside [0, 1] (NaN included), for a pixel
// without a draw command, for a pass without a read-back buffer and for a draw command freed or
// reused since it was drawn.
Resources::Ref pickDrawCommand(Resources::Ref p_PassRef, const glm::vec2& p_Position);
// Appends each distinct live draw command in the normalised rectangle {x0, y0, x1, y1} (corners
// included) once, in no particular order; nothing when a coordinate is outside [0, 1].
void pickDrawCommandsInRect(Resources::Ref p_PassRef, const glm::vec4& p_Rect, Foundation::Vector<Resources::Ref>& p_Result);

// Where each live draw command lies in the identifiers the pass read back last: its pixel box
// {first column, first row, last column, last row}, in no particular order.
struct DrawCommandBox
{
  Resources::Ref drawCommandRef;
  glm::uvec4 box;
};
void pickDrawCommandBoxes(Resources::Ref p_PassRef, Foundation::Vector<DrawCommandBox>& p_Result);
// The live draw command of every pixel in the identifiers the pass read back last, row-major (the
// invalid Ref where none is), with their size; nothing for a pass without a read-back buffer.
void pickDrawCommandPixels(Resources::Ref p_PassRef, Foundation::Vector<Resources::Ref>& p_Pixels, glm::uvec2& p_Size);
// The pixel box of every non-zero identifier in p_Size identifiers, row-major.
void readIdentifierBoxes(const uint32_t* p_Identifiers, const glm::uvec2& p_Size, Foundation::HashMap<uint32_t, glm::uvec4>& p_Boxes);

// The identifier under a position in p_Size identifiers, row-major; 0 outside [0, 1] or for an
// empty size.
uint32_t readIdentifier(const uint32_t* p_Identifiers, const glm::uvec2& p_Size, const glm::vec2& p_Position);
// Every non-zero identifier in the rectangle into p_Identifiers; nothing outside [0, 1], for an
// empty size, or where a corner's column or row lies past the other's.
void readIdentifiersInRect(const uint32_t* p_Identifiers, const glm::uvec2& p_Size, const glm::vec4& p_Rect,
                           Foundation::HashSet<uint32_t>& p_Found);

// The read-back size in bytes of a viewport, in 64 bits; 0 for an empty viewport.
uint64_t readBackSizeInBytes(const glm::uvec2& p_ViewportSize);
} // namespace Tessel::Renderer::RenderPasses::PerPixelPicking
