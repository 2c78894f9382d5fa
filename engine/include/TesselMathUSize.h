#pragma once
// A resolution-independent size: an absolute size in pixels, the same size relative to a
// reference size, and the reference. The absolute size is floor(reference × relative + 0.5).
//
// A zero reference component has no relative size: it is reported and the relative
// component is 0 (instead of an infinite or undefined value); its aspect is 0 likewise.

#include "TesselFoundationAssert.h"

#include <cmath>
#include <cstdint>

namespace Tessel::Math
{
template <typename T>
struct XYPair
{
  T x{};
  T y{};

  bool operator==(const XYPair& p_Other) const { return x == p_Other.x && y == p_Other.y; }
  bool operator!=(const XYPair& p_Other) const { return !(*this == p_Other); }
};

class USize
{
public:
  USize() = default;
  explicit USize(const XYPair<int32_t>& p_Reference) : m_Reference(p_Reference) {}
  USize(int32_t p_ReferenceX, int32_t p_ReferenceY) : m_Reference{p_ReferenceX, p_ReferenceY} {}
  virtual ~USize() = default;

  const XYPair<int32_t>& getAbsolute() const { return m_Absolute; }
  const XYPair<float>& getRelative() const { return m_Relative; }
  const XYPair<int32_t>& getReference() const { return m_Reference; }

  void setAbsolute(const XYPair<int32_t>& p_Absolute)
  {
    m_Absolute = p_Absolute;
    updateRelative();
  }
  void setRelative(const XYPair<float>& p_Relative)
  {
    m_Relative = p_Relative;
    updateAbsolute();
  }
  // Absolute components larger than the new reference are lowered to it.
  void setReference(const XYPair<int32_t>& p_Reference)
  {
    m_Reference = p_Reference;
    if (m_Absolute.x > m_Reference.x)
      m_Absolute.x = m_Reference.x;
    if (m_Absolute.y > m_Reference.y)
      m_Absolute.y = m_Reference.y;
    updateRelative();
  }
  void updateAbsolute()
  {
    m_Absolute.x = static_cast<int32_t>(std::floor(static_cast<float>(m_Reference.x) * m_Relative.x + 0.5f));
    m_Absolute.y = static_cast<int32_t>(std::floor(static_cast<float>(m_Reference.y) * m_Relative.y + 0.5f));
  }
  void updateRelative()
  {
    m_Relative.x = ratio(m_Absolute.x, m_Reference.x);
    m_Relative.y = ratio(m_Absolute.y, m_Reference.y);
  }

  float getRelativeAspect() const { return m_Relative.x / m_Relative.y; }
  float getReferenceAspect() const { return ratio(m_Reference.x, m_Reference.y); }

  // The relative size is not compared.
  bool operator==(const USize& p_Other) const
  {
    return m_Absolute == p_Other.m_Absolute && m_Reference == p_Other.m_Reference;
  }
  bool operator!=(const USize& p_Other) const { return !(*this == p_Other); }

private:
  static float ratio(int32_t p_Value, int32_t p_Reference)
  {
    if (!TESSEL_FATAL_ASSERT(p_Reference != 0, "The reference size cannot be 0"))
      return 0.0f;
    return static_cast<float>(p_Value) / static_cast<float>(p_Reference);
  }

  XYPair<int32_t> m_Absolute{0, 0};
  XYPair<float> m_Relative{0.0f, 0.0f};
  XYPair<int32_t> m_Reference{1, 1};
};
} // namespace Tessel::Math
