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

// The quests' stop watches run at this speed (1 normal); the game slows or speeds them.
class QuestStopWatchManager
{
public:
  static inline float ms_SpeedModifier = 1.0f;
};

// The named stop watches count game time: the application moves them on once per frame by the
// frame's seconds, a quest's watch at the quests' speed (QuestStopWatchManager).
class StopWatchManager
{
public:
  static StopWatchManager* getInstance()
  {
    static StopWatchManager s_Manager;
    return &s_Manager;
  }
  // Starts the watch from 0 (again, when it runs already).
  void startStopWatch(Foundation::Name32 p_Name) { m_Running[p_Name.getHash()] = Watch{0.0f, false}; }
  void startQuestStopWatch(Foundation::Name32 p_Name) { m_Running[p_Name.getHash()] = Watch{0.0f, true}; }
  bool isRunning(Foundation::Name32 p_Name) const { return m_Running.count(p_Name.getHash()) != 0u; }
  size_t getRunningCount() const { return m_Running.size(); }
  // The game seconds since the watch started; 0 for a watch that does not run.
  float getElapsedTimeInSeconds(Foundation::Name32 p_Name) const
  {
    const auto found = m_Running.find(p_Name.getHash());
    return found != m_Running.end() ? found->second.elapsed : 0.0f;
  }
  void stopStopWatch(Foundation::Name32 p_Name) { m_Running.erase(p_Name.getHash()); }
  void stopAllStopWatches()
  {
    CallTranscript::record("StopWatchManager::stopAllStopWatches");
    m_Running.clear();
  }
  // One frame of game time.
  void update(float p_Seconds)
  {
    for (auto& [name, watch] : m_Running)
      watch.elapsed += watch.quest ? p_Seconds * QuestStopWatchManager::ms_SpeedModifier : p_Seconds;
  }

private:
  struct Watch
  {
    float elapsed = 0.0f;
    bool quest = false;
  };
  std::map<uint32_t, Watch> m_Running;
};
} // namespace Tessel::Core
