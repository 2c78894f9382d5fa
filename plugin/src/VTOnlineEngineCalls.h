#pragma once
// The two engine services the online features reach for besides the connection: the player
// name table the platform fills for requested ids, and the renderer's debug lines.

#include "TesselFoundationMemory.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>

namespace Vantrel::OnlineEngineCalls
{
// One line of the renderer's debug drawing for this frame.
void drawDebugLine(const glm::vec3& p_From, const glm::vec3& p_To, const glm::vec4& p_Colour);
} // namespace Vantrel::OnlineEngineCalls
