/*
 * Keeps one list of text entries for the whole program, filled by record() while enabled and
 * emptied by take(). A mutex guards the list.
 */
#include "TesselCoreCallTranscript.h"

#include <atomic>
#include <mutex>

namespace Tessel::Core
{
namespace
{
struct Transcript
{
  std::mutex lock;
  std::atomic<bool> enabled{false};
  Foundation::StringVector entries;
};

Transcript& transcript()
{
  static Transcript s_Transcript;
  return s_Transcript;
}
} // namespace

void CallTranscript::setEnabled(bool p_Enabled)
{
  Transcript& state = transcript();
  std::lock_guard<std::mutex> guard(state.lock);
  // Switching in either direction drops the entries not yet taken.
  state.entries.clear();
  state.enabled = p_Enabled;
}

bool CallTranscript::isEnabled()
{
  return transcript().enabled;
}

void CallTranscript::record(const Foundation::String& p_Entry)
{
  Transcript& state = transcript();
  // The flag is atomic, so a disabled transcript costs callers no lock.
  if (!state.enabled)
    return;
  std::lock_guard<std::mutex> guard(state.lock);
  state.entries.push_back(p_Entry);
}

Foundation::StringVector CallTranscript::take()
{
  Transcript& state = transcript();
  std::lock_guard<std::mutex> guard(state.lock);
  Foundation::StringVector entries;
  entries.swap(state.entries);
  return entries;
}
} // namespace Tessel::Core
