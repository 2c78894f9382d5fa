#include "VTAppTutorialText.h"

namespace Vantrel
{
void TutorialTextTimer::start(float p_Duration, float p_SecondValue, uint32_t p_Flags)
{
  m_Duration = p_Duration;
  m_SecondValue = p_SecondValue;
  m_Elapsed = 0.0f;
  m_Limit = kIdleLimit;
  m_Flags = p_Flags;
  m_HideRequested = false;
  m_SkipPromptShown = false;
}

TutorialFrame TutorialTextTimer::update(float p_Seconds, bool p_Skippable)
{
  TutorialFrame frame;
  m_Elapsed += p_Seconds;
  const bool skippable = p_Skippable && (m_Flags & kFlagNotSkippable) == 0u;
  if (skippable && !m_SkipPromptShown && m_Duration < m_Elapsed && (m_SecondValue < 0.0f || m_SecondValue > m_Duration))
  {
    m_SkipPromptShown = true;
    frame.showSkipPrompt = true;
    frame.playSkipSound = m_Duration > 0.0f;
  }
  if (m_HideRequested && m_Duration < m_Elapsed)
  {
    frame.hideText = true;
    m_SecondValue = -1.0f;
    m_HideRequested = false;
  }
  else if (m_SecondValue > 0.0f && m_SecondValue <= m_Elapsed)
  {
    frame.hideText = true;
    m_SecondValue = -1.0f;
  }
  else if (m_Limit > 0.0f)
  {
    m_Limit -= p_Seconds;
  }
  if (m_Limit <= 0.0f)
  {
    frame.panelEnded = true;
    m_Limit = kIdleLimit;
  }
  return frame;
}
} // namespace Vantrel
