#pragma once
// The "GenerateHiZ" pass type: every level of a pyramid image filled from a depth image, one
// compute dispatch per level, level 0 from the depth image and level L from level L - 1. The
// per-level sizes are kept apart from the pass's resources, so that they can be checked without
// a device.

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>

namespace Tessel::Renderer::RenderPasses::GenerateHiZ
{
// The 16-byte block of level p_Level of a pyramid whose level 0 is p_Width x p_Height: the size
// the dispatch writes, then the size of its source (level 0 reads twice its own size).
glm::uvec4 levelBlock(uint32_t p_Width, uint32_t p_Height, uint32_t p_Level);
// Work groups of 8 x 8 covering the size a block writes.
glm::uvec3 levelGroupCount(const glm::uvec4& p_Block);
} // namespace Tessel::Renderer::RenderPasses::GenerateHiZ
