#pragma once
// Engine time: the frame timer and the named clocks that game states run on.
//
// The timer measures the real time between two of its updates. A clock turns the seconds it
// is advanced by into its own time through its speed multiplier (slow motion below 1);
// clocks are kept by the clock manager under their name for the whole process, so states
// given the same clock share one time and one speed. Tests clear the manager.

#include "TesselCoreObject.h"
#include "TesselCorePtr.h"
#include "TesselFoundationName32.h"

#include <chrono>
#include <cstdint>
#include <vector>

namespace Tessel::Core
{
class Timer
{
public:
  static Timer* getInstance()
  {
    static Timer s_Timer;
    return &s_Timer;
  }

  // Takes the time passed since the previous update as the frame time.
  void update()
  {
    const auto now = std::chrono::steady_clock::now();
    m_FrameSeconds = m_UpdateCount == 0u ? 0.0f : std::chrono::duration<float>(now - m_Last).count();
    m_Last = now;
    ++m_UpdateCount;
  }
  float getFrameSeconds() const { return m_FrameSeconds; }
  uint64_t getUpdateCount() const { return m_UpdateCount; }

private:
  std::chrono::steady_clock::time_point m_Last;
  float m_FrameSeconds = 0.0f;
  uint64_t m_UpdateCount = 0u;
};

class Clock : public Object
{
public:
  explicit Clock(Foundation::Name32 p_Name) : Object(p_Name) {}

  void setSpeedMultiplier(float p_Multiplier) { m_SpeedMultiplier = p_Multiplier; }
  float getSpeedMultiplier() const { return m_SpeedMultiplier; }
  // A stopped clock does not advance until it is started again.
  void advance(float p_Seconds)
  {
    if (!m_Stopped)
      m_Time += static_cast<double>(p_Seconds * m_SpeedMultiplier);
  }
  void stop() { m_Stopped = true; }
  void start() { m_Stopped = false; }
  bool isStopped() const { return m_Stopped; }
  double getTime() const { return m_Time; }

private:
  float m_SpeedMultiplier = 1.0f;
  bool m_Stopped = false;
  double m_Time = 0.0;
};

class ClockManager
{
public:
  static ClockManager* getInstance()
  {
    static ClockManager s_Manager;
    return &s_Manager;
  }

  // The clock of that name, made on first request.
  Clock* createClock(Foundation::Name32 p_Name)
  {
    if (Clock* existing = getClock(p_Name))
      return existing;
    m_Clocks.push_back(Ptr<Clock>(new Clock(p_Name)));
    return m_Clocks.back().get();
  }
  // Null when no clock has the name.
  Clock* getClock(Foundation::Name32 p_Name) const
  {
    for (const Ptr<Clock>& clock : m_Clocks)
    {
      if (clock->getName() == p_Name)
        return clock.get();
    }
    return nullptr;
  }
  void clear() { m_Clocks.clear(); }

private:
  std::vector<Ptr<Clock>, STLMemoryAllocator<Ptr<Clock>>> m_Clocks;
};
} // namespace Tessel::Core
