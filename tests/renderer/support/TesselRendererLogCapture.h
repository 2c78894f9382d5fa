#pragma once
// Runs the renderer's log for the lifetime of a test and collects its lines, from any thread.

#include "TesselRendererLogging.h"
#include "TesselRendererLoggingInternal.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace Tessel::Renderer::Testing
{
class LogCapture
{
public:
  struct Line
  {
    uint8_t level;
    std::string text;
  };

  // Starts the log (error lines never wait for a message box) and an empty capture; the one
  // listener behind every capture is registered on first use.
  LogCapture()
  {
    setenv("TESSEL_HEADLESS", "1", 0);
    _state();
    Logging::init();
    clear();
  }
  // A test that shuts the renderer down has stopped the log with it already.
  ~LogCapture()
  {
    if (Logging::Internal::g_Initialized.load())
      Logging::shutdown();
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  void clear()
  {
    std::lock_guard<std::mutex> lock(_state().mutex);
    _state().lines.clear();
  }
  std::vector<Line> lines() const
  {
    std::lock_guard<std::mutex> lock(_state().mutex);
    return _state().lines;
  }
  // Lines that contain p_Text, optionally only of one level.
  size_t count(const std::string& p_Text, int p_Level = -1) const
  {
    size_t hits = 0u;
    for (const Line& line : lines())
      if ((p_Level < 0 || line.level == p_Level) && line.text.find(p_Text) != std::string::npos)
        ++hits;
    return hits;
  }

private:
  struct State
  {
    std::mutex mutex;
    std::vector<Line> lines;
  };
  static State& _state()
  {
    static State* state = []()
    {
      State* created = new State();
      Logging::addListener(
          [created](uint8_t p_Level, const char* p_Text)
          {
            std::lock_guard<std::mutex> lock(created->mutex);
            created->lines.push_back({p_Level, p_Text});
          });
      return created;
    }();
    return *state;
  }
};
} // namespace Tessel::Renderer::Testing
