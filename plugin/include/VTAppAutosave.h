#pragma once
// The delayed autosave: a request waits its countdown, then the save is tried while the
// game allows it and postponed while it does not.
//
// A request that the game refused leaves nothing pending, so no later attempt can run under
// an old name. A save that fails is tried again after the retry delay, at most
// kMaxFailedAttempts times in a row; each failure and the final give-up are logged.

#include "TesselFoundationMemory.h"

#include <cstdint>
#include <functional>

namespace Vantrel
{
class DelayedAutosave
{
public:
  static constexpr float kRequestDelay = 2.0f;
  static constexpr float kDisableMenuDelay = 5.0f;
  static constexpr float kRetryDelay = 1.0f;
  static constexpr uint32_t kMaxFailedAttempts = 3u;

  // What the game says when the countdown has run out.
  enum class Verdict
  {
    Cancel,   // drop the request (a listed quest checklist item is done)
    Postpone, // try again after the retry delay (the hero is busy or saving is not allowed)
    Save      // save now
  };
  enum class Outcome
  {
    Idle,
    Waiting,
    Cancelled,
    Postponed,
    Saved,
    Failed,
    GaveUp
  };

  using Check = std::function<Verdict()>;
  using Save = std::function<bool(const Tessel::Foundation::String& p_Name)>;

  // A request the game accepted: the name and a countdown of kRequestDelay.
  void request(const Tessel::Foundation::String& p_Name);
  // Disabling the menu saves later and shows the indicator, but only for an accepted request.
  void onDisableMenu(bool p_RequestAccepted);
  // The player's death: the name goes, the pending flag stays.
  void cancel();
  // A save went through: nothing is left to try.
  void onGameSaved() { m_AutosaveCountdown = 0.0f; }

  Outcome update(float p_Seconds, const Check& p_Check, const Save& p_Save);

  const Tessel::Foundation::String& getName() const { return m_AutosaveName; }
  float getCountdown() const { return m_AutosaveCountdown; }
  bool isPending() const { return m_AutosavePending; }
  uint32_t getFailedAttempts() const { return m_FailedAttempts; }

private:
  Tessel::Foundation::String m_AutosaveName;
  float m_AutosaveCountdown = 0.0f;
  bool m_AutosavePending = false;
  uint32_t m_FailedAttempts = 0u;
};
} // namespace Vantrel
