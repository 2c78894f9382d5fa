#pragma once
// The compact vertex encoding shared by every mesh the renderer makes: positions and normals as
// four 16-bit values in 8 bytes, texture coordinates as two half floats in 4 bytes, first
// component in the lowest bytes.

#include <glm/gtc/packing.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cmath>
#include <cstdint>

namespace Tessel::Renderer::MeshEncoding
{
// The binary16 bit pattern of 1.0, the fourth component of every position.
constexpr uint16_t kHalfOne = 0x3C00u;

inline uint64_t packHalf4(float p_X, float p_Y, float p_Z, float p_W)
{
  return uint64_t(glm::packHalf1x16(p_X)) | (uint64_t(glm::packHalf1x16(p_Y)) << 16u) |
         (uint64_t(glm::packHalf1x16(p_Z)) << 32u) | (uint64_t(glm::packHalf1x16(p_W)) << 48u);
}

inline uint32_t packHalf2(float p_U, float p_V)
{
  return uint32_t(glm::packHalf1x16(p_U)) | (uint32_t(glm::packHalf1x16(p_V)) << 16u);
}

// Each component clamped to [-1, 1] and rounded to the nearest multiple of 1/32767; a value
// that is not a number (or infinite) in a file becomes 0 rather than an undefined conversion.
inline uint64_t packSnorm4(float p_X, float p_Y, float p_Z, float p_W)
{
  const auto finite = [](float p_Value) { return std::isfinite(p_Value) ? p_Value : 0.0f; };
  return glm::packSnorm4x16(glm::vec4(finite(p_X), finite(p_Y), finite(p_Z), finite(p_W)));
}

// Component p_Index (0 to 3) of a packed 8-byte vector.
inline uint16_t component(uint64_t p_Packed, uint32_t p_Index)
{
  return static_cast<uint16_t>(p_Packed >> (16u * p_Index));
}
} // namespace Tessel::Renderer::MeshEncoding
