#pragma once
// Small value types of the engine math library.

#include <cstdint>

namespace Tessel::Math2
{
// An angle in radians.
struct Radian
{
  constexpr Radian() = default;
  explicit constexpr Radian(float p_Radians) : m_Value(p_Radians) {}

  constexpr float valueRadians() const { return m_Value; }
  constexpr bool operator==(const Radian& p_Other) const { return m_Value == p_Other.m_Value; }

  float m_Value = 0.0f;
};

// An angle in degrees.
struct Degree
{
  constexpr Degree() = default;
  explicit constexpr Degree(float p_Degrees) : m_Value(p_Degrees) {}

  constexpr float valueDegrees() const { return m_Value; }
  constexpr float valueRadians() const { return m_Value * 0.017453292519943295f; }

  float m_Value = 0.0f;
};

// A resolution-independent 2D position: a (scale, offset) pair per axis.
struct UVector2
{
  float scaleX = 0.0f;
  float offsetX = 0.0f;
  float scaleY = 0.0f;
  float offsetY = 0.0f;
};

// A screen or window size in pixels.
struct ScreenSize
{
  uint32_t width = 0u;
  uint32_t height = 0u;
};

// A rotation as three floats about X, Y and Z.
struct Rotate
{
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

// A colour of four floats.
struct Color
{
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;
};
} // namespace Tessel::Math2
