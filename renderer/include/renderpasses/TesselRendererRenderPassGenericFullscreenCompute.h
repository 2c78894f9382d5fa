#pragma once
// The "GenericFullscreenCompute" pass type: one compute program dispatched once per frame over a
// grid whose default extent is the back buffer, with the program, its inputs, the grid and the
// uniform data all named by the render step. The grid rules are kept apart from the pass's
// resources, so that they can be checked without a device.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererFoundationJSONHelper.h"
#include "TesselRendererResources.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

namespace Tessel::Renderer::RenderPasses::GenericFullscreenCompute
{
// The grid of a description: "dimensions" when present (components it leaves out are 1), else the
// extent of "renderSize" ("Full" without the key; an unknown name warns and gives "Full") with
// z = 1. Elements of "dimensions" that are not unsigned integers are reported and read as 1.
glm::uvec3 readGrid(const Foundation::JsonValue& p_Description, const char* p_PassName);

struct FrameDispatch
{
  // The grid's x and y after the scale, truncated: the pass's viewport size.
  glm::uvec2 viewportSize = glm::uvec2(0u);
  // Work groups of 8 x 8 x 8 covering the scaled grid; z is never scaled.
  glm::uvec3 groupCount = glm::uvec3(0u);
};
// The frame's viewport and dispatch of a grid; p_Scale applies only when p_Scaled is set.
FrameDispatch computeFrameDispatch(const glm::uvec3& p_Dimensions, bool p_Scaled, const glm::vec2& p_Scale);
} // namespace Tessel::Renderer::RenderPasses::GenericFullscreenCompute
