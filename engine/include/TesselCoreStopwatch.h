#pragma once
// A stopwatch over the steady clock: it starts when made and on reset.

#include <chrono>

namespace Tessel::Core
{
class Stopwatch
{
public:
  Stopwatch() : m_Start(std::chrono::steady_clock::now()) {}

  void reset() { m_Start = std::chrono::steady_clock::now(); }
  float getElapsedTimeInSeconds() const
  {
    return std::chrono::duration<float>(std::chrono::steady_clock::now() - m_Start).count();
  }

private:
  std::chrono::steady_clock::time_point m_Start;
};
} // namespace Tessel::Core
