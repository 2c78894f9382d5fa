#pragma once
// Engine time: the frame timer and the named clocks that game states run on.
//
// The timer measures the real time between two of its updates. A clock turns the seconds it
// is advanced by into its own time through its speed multiplier (slow motion below 1) and
// that of its parent clocks, and never by more than its maximum step per advance (when one is
// set); clocks are kept by the clock manager under their name for the whole process, so
// states given the same clock share one time and one speed. Tests clear the manager.

#include "TesselCoreCallTranscript.h"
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
    if (m_UpdateCount == 0u)
      m_First = now;
    m_Last = now;
    ++m_UpdateCount;
  }
  float getFrameSeconds() const { return m_FrameSeconds; }
  // Milliseconds since the timer's first update (0 before it).
  uint64_t getMilliseconds() const
  {
    if (m_UpdateCount == 0u)
      return 0u;
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_First).count());
  }
  uint64_t getUpdateCount() const { return m_UpdateCount; }

private:
  std::chrono::steady_clock::time_point m_Last;
  std::chrono::steady_clock::time_point m_First;
  float m_FrameSeconds = 0.0f;
  uint64_t m_UpdateCount = 0u;
};

class Clock : public Object
{
public:
  explicit Clock(Foundation::Name32 p_Name) : Object(p_Name) {}

  void setSpeedMultiplier(float p_Multiplier) { m_SpeedMultiplier = p_Multiplier; }
  float getSpeedMultiplier() const { return m_SpeedMultiplier; }
  // The clock's time runs at its own speed times its parents' speeds; a stopped parent stops
  // its children.
  void setParentClock(Clock* p_Parent) { m_Parent = p_Parent; }
  Clock* getParentClock() const { return m_Parent; }
  float getEffectiveSpeedMultiplier() const
  {
    float speed = m_SpeedMultiplier;
    for (const Clock* parent = m_Parent; parent != nullptr; parent = parent->m_Parent)
      speed *= parent->m_SpeedMultiplier;
    return speed;
  }
  bool isEffectivelyStopped() const
  {
    for (const Clock* clock = this; clock != nullptr; clock = clock->m_Parent)
    {
      if (clock->m_Stopped)
        return true;
    }
    return false;
  }
  // The largest step of one advance, in clock seconds; 0 for none.
  void setMaxStep(float p_Seconds) { m_MaxStep = p_Seconds; }
  float getMaxStep() const { return m_MaxStep; }
  // The clock seconds that p_Seconds of real time make on this clock.
  float scale(float p_Seconds) const
  {
    if (isEffectivelyStopped())
      return 0.0f;
    float step = p_Seconds * getEffectiveSpeedMultiplier();
    if (m_MaxStep > 0.0f && step > m_MaxStep)
      step = m_MaxStep;
    return step;
  }
  // The clock's share of a real-time step (the game's name for scale).
  float dt(float p_Seconds) const { return scale(p_Seconds); }
  // A stopped clock does not advance until it is started again.
  void advance(float p_Seconds) { m_Time += static_cast<double>(scale(p_Seconds)); }
  void stop() { m_Stopped = true; }
  void start() { m_Stopped = false; }
  void setRunning(bool p_Running) { m_Stopped = !p_Running; }
  bool isStopped() const { return m_Stopped; }
  // Running unless it or a parent is stopped; the speed it runs at through its parents.
  bool getRunning() const { return !isEffectivelyStopped(); }
  float getDerivedSpeedModifier() const { return getEffectiveSpeedMultiplier(); }
  // The engine's own name for the clock seconds of a real-time step.
  float _dt(float p_Seconds) const { return scale(p_Seconds); }
  double getTime() const { return m_Time; }

private:
  float m_SpeedMultiplier = 1.0f;
  Clock* m_Parent = nullptr;
  float m_MaxStep = 0.0f;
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

  // The clock of that name, made on first request; "Clock" is the one type of clock.
  Clock* createClock(Foundation::Name32 p_Name, Foundation::Name32 p_Type = Foundation::Name32("Clock"))
  {
    CallTranscript::record("ClockManager::createClock " + p_Name.getString() + " " + p_Type.getString());
    if (Clock* existing = getClock(p_Name))
      return existing;
    m_Clocks.push_back(Ptr<Clock>(new Clock(p_Name)));
    return m_Clocks.back().get();
  }
  // The clock the game logic (combat timing) runs on.
  void setGameLogicClock(Clock* p_Clock)
  {
    CallTranscript::record("ClockManager::setGameLogicClock " + (p_Clock != nullptr ? p_Clock->getName().getString() : Foundation::String("null")));
    m_GameLogicClock = p_Clock;
  }
  Clock* getGameLogicClock() const { return m_GameLogicClock; }
  // Every clock, the engine's first, in the order they were made.
  const std::vector<Ptr<Clock>, STLMemoryAllocator<Ptr<Clock>>>& getClocks() const { return m_Clocks; }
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
  // The clock of that name, or null.
  Clock* getByName(Foundation::Name32 p_Name) const { return getClock(p_Name); }
  // Every clock moves on by its share of p_Seconds of real time (its speed, its parents' speeds
  // and its maximum step; a stopped one stays): the application does this once a frame, before
  // anything of the frame reads a clock.
  void advanceClocks(float p_Seconds)
  {
    for (const Ptr<Clock>& clock : m_Clocks)
      clock->advance(p_Seconds);
  }
  // Back to the engine's own clocks only.
  void clear()
  {
    m_Clocks.clear();
    m_GameLogicClock = nullptr;
    makeEngineClocks();
  }

private:
  ClockManager() { makeEngineClocks(); }
  // The engine's clocks exist from the start: "DefaultClock", "DefaultCombatClock",
  // "DefaultNonPlayerClock", "EngineTime", the engine's running time that the game stamps
  // what its actors saw and did with, and the gameplay clock (Name32 0xE95D30FC) that the
  // menus and tutorial texts pause.
  static constexpr uint32_t kGameplayClockName = 0xE95D30FCu;
  void makeEngineClocks()
  {
    for (const char* name : {"DefaultClock", "DefaultCombatClock", "DefaultNonPlayerClock", "EngineTime"})
      m_Clocks.push_back(Ptr<Clock>(new Clock(Foundation::Name32(name))));
    m_Clocks.push_back(Ptr<Clock>(new Clock(Foundation::Name32(kGameplayClockName))));
  }

  Clock* m_GameLogicClock = nullptr;
  std::vector<Ptr<Clock>, STLMemoryAllocator<Ptr<Clock>>> m_Clocks;
};
} // namespace Tessel::Core
