#pragma once
// The debug colour of a handle: the same handle gives the same colour in every frame and run,
// and handles that differ in any byte (the generation included) usually differ in colour.

#include "TesselRendererResources.h"

#include <glm/vec3.hpp>

namespace Tessel::Renderer::RenderPasses::DebugLine
{
// djb2 over the handle's eight bytes read as signed characters; red, green and blue are the
// hash's three low bytes, each times the float nearest to 1/255.
glm::vec3 colorFromKey(Resources::Ref p_Key);
} // namespace Tessel::Renderer::RenderPasses::DebugLine
