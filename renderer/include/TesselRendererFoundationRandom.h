#pragma once
// The renderer's shared random helper: one process-wide 32-bit xorshift state, seeded on first
// use from the steady clock. Draws come from several worker threads at once; each draw reads the
// state, steps it and publishes it with a compare-and-swap, so that no concurrent step is lost.

#include "TesselRendererLogging.h"

#include <atomic>
#include <chrono>
#include <cstdint>

namespace Tessel::Renderer::Foundation
{
class RendererRandom
{
public:
  static uint32_t step(uint32_t p_State)
  {
    p_State ^= p_State << 13u;
    p_State ^= p_State >> 17u;
    p_State ^= p_State << 15u;
    return p_State;
  }

  // The next value of the shared sequence.
  static uint32_t nextU32()
  {
    uint32_t current = state().load(std::memory_order_relaxed);
    if (current == 0u)
      current = seedFromClock();
    uint32_t next = step(current);
    while (!state().compare_exchange_weak(current, next, std::memory_order_relaxed))
      next = step(current);
    return next;
  }

  // (max - min) x u x 2^-32 + min for a fresh draw u; min > max is reported and still computed.
  static float nextFloat(float p_Min, float p_Max)
  {
    TESSELR_ASSERT(p_Min <= p_Max);
    return (p_Max - p_Min) * float(nextU32()) * 2.3283064e-10f + p_Min;
  }

  // Tests and benchmarks start a known sequence; 0 seeds from the clock at the next draw.
  static void seed(uint32_t p_Seed) { state().store(p_Seed, std::memory_order_relaxed); }
  static uint32_t getState() { return state().load(std::memory_order_relaxed); }

private:
  static std::atomic<uint32_t>& state()
  {
    static std::atomic<uint32_t> s_State{0u};
    return s_State;
  }
  static uint32_t seedFromClock()
  {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    uint32_t seed = static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    // xorshift stays at 0 forever.
    if (seed == 0u)
      seed = 1u;
    uint32_t expected = 0u;
    state().compare_exchange_strong(expected, seed, std::memory_order_relaxed);
    return state().load(std::memory_order_relaxed);
  }
};

inline uint32_t rendererRandom()
{
  return RendererRandom::nextU32();
}
inline float rendererRandom(float p_Min, float p_Max)
{
  return RendererRandom::nextFloat(p_Min, p_Max);
}
} // namespace Tessel::Renderer::Foundation
