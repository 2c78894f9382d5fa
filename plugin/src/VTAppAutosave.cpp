/*
 * Delays an autosave with a countdown that update runs down, then asks a check whether to save,
 * postpone or cancel. Failed saves are retried until kMaxFailedAttempts is reached. A countdown of
 * zero or less means that nothing is scheduled.
 */
#include "VTAppAutosave.h"

#include "TesselCoreLog.h"

namespace Vantrel
{
namespace
{
void logAutosave(int p_Line, const Tessel::Foundation::String& p_Text)
{
  Tessel::Core::LogManager::getDefaultLog()->logMessage(__FILE__, "Vantrel::DelayedAutosave::update", p_Line, 2, p_Text);
}
} // namespace

void DelayedAutosave::request(const Tessel::Foundation::String& p_Name)
{
  // A new request replaces the name, restarts the delay and forgets earlier failures, so two quick
  // requests end in one save under the later name.
  m_AutosaveName = p_Name;
  m_AutosaveCountdown = kRequestDelay;
  m_FailedAttempts = 0u;
}

void DelayedAutosave::onDisableMenu(bool p_RequestAccepted)
{
  if (!p_RequestAccepted)
    return;
  m_AutosaveCountdown = kDisableMenuDelay;
  m_AutosavePending = true;
}

void DelayedAutosave::cancel()
{
  m_AutosaveName.clear();
  m_AutosaveCountdown = 0.0f;
}

DelayedAutosave::Outcome DelayedAutosave::update(float p_Seconds, const Check& p_Check, const Save& p_Save)
{
  if (m_AutosaveCountdown <= 0.0f)
    return Outcome::Idle;
  m_AutosaveCountdown -= p_Seconds;
  if (m_AutosaveCountdown > 0.0f)
    return Outcome::Waiting;
  switch (p_Check())
  {
  case Verdict::Cancel:
    cancel();
    return Outcome::Cancelled;
  case Verdict::Postpone:
    // Postponing does not count as a failure, so the check may postpone any number of times.
    m_AutosaveCountdown = kRetryDelay;
    return Outcome::Postponed;
  case Verdict::Save:
    break;
  }
  if (p_Save(m_AutosaveName))
  {
    m_AutosavePending = false;
    m_FailedAttempts = 0u;
    return Outcome::Saved;
  }
  // Failures add up across retries; with a limit of 3, the third failed save would give up.
  ++m_FailedAttempts;
  if (m_FailedAttempts >= kMaxFailedAttempts)
  {
    logAutosave(__LINE__, "Autosave '" + m_AutosaveName + "' failed " + std::to_string(m_FailedAttempts).c_str() + " times, giving up");
    cancel();
    m_AutosavePending = false;
    m_FailedAttempts = 0u;
    return Outcome::GaveUp;
  }
  logAutosave(__LINE__, "Autosave '" + m_AutosaveName + "' failed, trying again in 1 s");
  m_AutosaveCountdown = kRetryDelay;
  return Outcome::Failed;
}
} // namespace Vantrel
