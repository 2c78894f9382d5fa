#pragma once
// A stopwatch over the steady clock: it starts when made and on reset. The game's named
// stop watches (timers that quests and sequences start) are kept by name and stopped
// together at a new game.

#include "TesselCoreCallTranscript.h"
#include "TesselFoundationName32.h"

#include <chrono>
#include <map>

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

class StopWatchManager
{
public:
  static StopWatchManager* getInstance()
  {
    static StopWatchManager s_Manager;
    return &s_Manager;
  }
  void startStopWatch(Foundation::Name32 p_Name) { m_Running[p_Name.getHash()].reset(); }
  bool isRunning(Foundation::Name32 p_Name) const { return m_Running.count(p_Name.getHash()) != 0u; }
  size_t getRunningCount() const { return m_Running.size(); }
  void stopAllStopWatches()
  {
    CallTranscript::record("StopWatchManager::stopAllStopWatches");
    m_Running.clear();
  }

private:
  std::map<uint32_t, Stopwatch> m_Running;
};

// The quests' stop watches run at this speed (1 normal); the game slows or speeds them.
class QuestStopWatchManager
{
public:
  static inline float ms_SpeedModifier = 1.0f;
};
} // namespace Tessel::Core
