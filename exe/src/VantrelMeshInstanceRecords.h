#pragma once
// The engine's records of mesh instances (TesselCoreRendererInterface.h) by their 64-bit Refs,
// for the code that also sees the renderer library, whose Ref type has the same name: what the
// game asked of an instance (group mask bits, limb highlight) is read here and handed on.

#include <cstdint>
#include <glm/vec4.hpp>

namespace Vantrel::MeshInstanceRecords
{
uint64_t create();
void destroy(uint64_t p_Ref);
bool isAlive(uint64_t p_Ref);
// The render-pass group mask bits the game set on the instance.
uint32_t getGroupMask(uint64_t p_Ref);
// The limb highlight as glow: colour in rgb, intensity in a; zero without a highlight.
glm::vec4 getGlow(uint64_t p_Ref);
} // namespace Vantrel::MeshInstanceRecords
