/*
 * Draws pseudo-random numbers from several separate generators, each with its own process-wide
 * state. The linear congruential ones pass a 15-bit value from nextRaw to mapFloat or mapInt,
 * while the two xorshift ones return whole 32-bit words. The Detail accessors hand out references
 * to the fixed-seed states, so a caller can reseed or replay them; no lock is taken here.
 */
#include "TesselMath2Util.h"

#include <cstdlib>
#include <ctime>

namespace Tessel::Math2::Util
{
namespace
{
uint32_t s_FloatState = 42u;
uint32_t s_IntState = 42u;
uint32_t s_XorShift128[4] = {123456789u, 362436069u, 521288629u, 88675123u};
uint32_t s_XorShift32 = 2463534242u;

// One LCG step; returns the 15-bit raw value.
uint32_t nextRaw(uint32_t& p_State)
{
  p_State = p_State * 214013u + 2531011u;
  return (p_State >> 16u) & 0x7fffu;
}

float mapFloat(uint32_t p_Raw, float p_Min, float p_Max)
{
  // 1/32767 rounded to single precision: the raw value 32767 gives exactly 1.
  const float k = 1.0f / 32767.0f;
  float unit = static_cast<float>(p_Raw) * k;
  return unit * (p_Max - p_Min) + p_Min;
}

int32_t mapInt(uint32_t p_Raw, int32_t p_Min, int32_t p_Max)
{
  // Unsigned subtraction avoids signed overflow between distant bounds. Both ends are inclusive:
  // for 1 to 6 the span is 6, and raw 32767 gives 6.9998, floored to 6.
  int32_t span = static_cast<int32_t>(static_cast<uint32_t>(p_Max) - static_cast<uint32_t>(p_Min) + 1u);
  float unit = static_cast<float>(p_Raw) * (1.0f / 32768.0f);
  float x = unit * static_cast<float>(span) + static_cast<float>(p_Min);
  return static_cast<int32_t>(std::floor(x));
}

uint32_t calendarSeconds()
{
  return static_cast<uint32_t>(static_cast<uint64_t>(std::time(nullptr)));
}
} // namespace

namespace Detail
{
uint32_t& randomFloatState()
{
  return s_FloatState;
}

uint32_t& randomIntState()
{
  return s_IntState;
}

uint32_t (&xorShift128State())[4]
{
  return s_XorShift128;
}

uint32_t& xorShift32State()
{
  return s_XorShift32;
}
} // namespace Detail

float randomFloat(float p_Min, float p_Max)
{
  return mapFloat(nextRaw(s_FloatState), p_Min, p_Max);
}

int32_t randomInt(int32_t p_Min, int32_t p_Max)
{
  return mapInt(nextRaw(s_IntState), p_Min, p_Max);
}

int32_t randomIntTimeSeeded(int32_t p_Min, int32_t p_Max)
{
  // Seeded once, on the first call. randomFloatTimeSeeded keeps a separate state, which starts out
  // equal if both are first called within the same second.
  static uint32_t s_State = calendarSeconds();
  return mapInt(nextRaw(s_State), p_Min, p_Max);
}

float randomFloatTimeSeeded(float p_Min, float p_Max)
{
  static uint32_t s_State = calendarSeconds();
  return mapFloat(nextRaw(s_State), p_Min, p_Max);
}

uint32_t xorShift128()
{
  // The oldest word must be mixed before the shift-down overwrites it. An all-zero state would
  // yield zeros forever.
  uint32_t t = s_XorShift128[0] ^ (s_XorShift128[0] << 11u);
  s_XorShift128[0] = s_XorShift128[1];
  s_XorShift128[1] = s_XorShift128[2];
  s_XorShift128[2] = s_XorShift128[3];
  s_XorShift128[3] = s_XorShift128[3] ^ (s_XorShift128[3] >> 19u) ^ t ^ (t >> 8u);
  return s_XorShift128[3];
}

uint32_t xorShift32()
{
  s_XorShift32 ^= s_XorShift32 << 5u;
  s_XorShift32 ^= s_XorShift32 >> 13u;
  s_XorShift32 ^= s_XorShift32 << 6u;
  return s_XorShift32;
}

void seedCRandom()
{
  std::srand(calendarSeconds());
}
} // namespace Tessel::Math2::Util
