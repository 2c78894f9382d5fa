#pragma once
// Random numbers, urns and scalers of the engine math library.
//
// The two linear congruential generators (state = state * 214013 + 2531011, raw value the
// 15 bits (state >> 16) & 0x7fff) start from 42 in every run, one for floats and one for
// integers, so each run draws the same sequences. Their states are plain process-wide words
// without locks: draw from one thread, or accept interleaved sequences.
//
// The checks of Scaler and RandUrn::extract below are reported with this header's path
// and their line numbers (55, 58, 111), which tools match: keep them on those lines.

#include "TesselFoundationAssert.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace Tessel::Math2::Util
{
// A float in [p_Min, p_Max], both ends reachable.
float randomFloat(float p_Min, float p_Max);
// An integer in [p_Min, p_Max], both ends reachable; p_Min > p_Max is outside the contract.
int32_t randomInt(int32_t p_Min, int32_t p_Max);
// As randomInt and randomFloat, each from its own state seeded with the calendar time on
// its first call.
int32_t randomIntTimeSeeded(int32_t p_Min, int32_t p_Max);
float randomFloatTimeSeeded(float p_Min, float p_Max);
// Marsaglia's xorshift generators from their published seeds.
uint32_t xorShift128();
uint32_t xorShift32();
// Seeds the C runtime generator (srand) with the calendar time.
void seedCRandom();

namespace Detail
{
// The process-wide generator states, for tools and tests that need a known start.
uint32_t& randomFloatState();
uint32_t& randomIntState();
} // namespace Detail

// Maps x to a x + b through the points (X0, Y0) and (X1, Y1), with
// a = (Y1 - Y0) / (X1 - X0) and b = Y0 - a X0. Scaler(0, 1, c, 1) maps x to (1 - c) x + c,
// the form the animation code uses to blend towards 1. Points closer than 0.000001 on
// either axis are reported.
class Scaler
{
public:
  // Equal X or equal Y values are reported; construction goes on with the given points.
  Scaler(float p_X0, float p_X1, float p_Y0, float p_Y1)
  {
    // The X check comes first. Construction goes on with the given points either way: a
    // degenerate range then maps every x to an infinite or undefined value, as the points
    // say, and the report tells which pair of points is at fault.
    TESSEL_FATAL_ASSERT(std::fabs(p_X1 - p_X0) > 0.000001f, "The difference between X0 and X1 cannot be 0");
    // Reported after the X check, so a scaler with both pairs degenerate is reported
    // twice, X first.
    TESSEL_FATAL_ASSERT(std::fabs(p_Y1 - p_Y0) > 0.000001f, "The difference between Y0 and Y1 cannot be 0");
    m_A = (p_Y1 - p_Y0) / (p_X1 - p_X0);
    m_B = p_Y0 - m_A * p_X0;
  }

  float scale(float p_X) const { return m_A * p_X + m_B; }
  float getSlope() const { return m_A; }
  float getIntercept() const { return m_B; }

private:
  float m_A = 0.0f;
  float m_B = 0.0f;
};

// An urn of values drawn without replacement. The owner fills it with ordinary appends and
// refills it before it runs empty (the loading screen refills its urn with the indices 0 to
// 62 whenever it is empty). Draws use randomInt, so they advance the integer generator and
// follow its sequence: from the start of a run, an urn of (10, 20, 30) gives 10 first.
//
// Instances in the game: unsigned int, float, three-float vectors and item type pointers.
// The values are kept in insertion order; extract closes the gap it leaves, so the order
// of the remaining values never changes.
template <typename T>
class RandUrn
{
public:
  RandUrn() = default;
  // Starts with the given values, in this order.
  RandUrn(std::initializer_list<T> p_Values) : m_Values(p_Values) {}

  // Appends a value behind the others.
  void add(const T& p_Value) { m_Values.push_back(p_Value); }
  // The same as add, for owners that treat the urn as a container.
  void push_back(const T& p_Value) { m_Values.push_back(p_Value); }

  // Empties the urn without drawing.
  void clear() { m_Values.clear(); }

  // The number of values left.
  size_t size() const { return m_Values.size(); }
  // True when nothing is left to draw; owners test this and refill before extract.
  bool empty() const { return m_Values.empty(); }

  // The values left, in insertion order.
  const std::vector<T>& getValues() const { return m_Values; }

  // Draws one value: takes a random element and closes the gap, so the rest keep their
  // order. The index is randomInt(0, size - 1), one draw of the integer generator; the
  // later elements then move one place down. An empty urn is reported and yields T's
  // default value: a draw from an empty urn is the owner's mistake, who refills
  // before drawing.
  T extract()
  {
    if (!TESSEL_FATAL_ASSERT(!m_Values.empty(), "The urn is empty!"))
      return T{};
    int32_t index = randomInt(0, static_cast<int32_t>(m_Values.size()) - 1);
    T value = m_Values[static_cast<size_t>(index)];
    m_Values.erase(m_Values.begin() + index);
    return value;
  }

private:
  std::vector<T> m_Values;
};

// The Halton sequence: the radical inverse of p_Index + 1 in p_Base, in [0, 1). A base
// below 2 has no sequence (base 0 divides by zero, base 1 never ends): it is reported and
// gives 0.
inline float halton(uint32_t p_Index, uint32_t p_Base)
{
  if (!TESSEL_FATAL_ASSERT(p_Base >= 2u, "The Halton base must be at least 2"))
    return 0.0f;
  float f = 1.0f / static_cast<float>(p_Base);
  uint32_t i = p_Index + 1u;
  float sum = 0.0f;
  float scale = f;
  while (i != 0u)
  {
    sum += static_cast<float>(i % p_Base) * scale;
    i /= p_Base;
    scale *= f;
  }
  return sum;
}

namespace Detail
{
// The xorshift generators' states (four words and one), for the uses randomFloatState
// serves; kept at the end so the checks above stay on their lines.
uint32_t (&xorShift128State())[4];
uint32_t& xorShift32State();
} // namespace Detail
} // namespace Tessel::Math2::Util
