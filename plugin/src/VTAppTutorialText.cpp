/*
 * Times one tutorial text: start() resets the state, and each update() returns a frame saying what
 * the caller must show, hide or play in that step.
 */
#include "VTAppTutorialText.h"

namespace Vantrel
{
void TutorialTextTimer::start(float p_Duration, float p_SecondValue, uint32_t p_Flags)
{
  tutorialDuration = p_Duration;
  tutorialSecondValue = p_SecondValue;
  tutorialElapsed = 0.0f;
  tutorialLimit = kIdleLimit;
  m_Flags = p_Flags;
  tutorialHideRequested = false;
  m_SkipPromptShown = false;
}

TutorialFrame TutorialTextTimer::update(float p_Seconds, bool p_Skippable)
{
  TutorialFrame frame;
  tutorialElapsed += p_Seconds;
  const bool skippable = p_Skippable && (m_Flags & kFlagNotSkippable) == 0u;
  // With a duration of 2 and a second value of 5, the prompt appears once more than 2 s have
  // passed and the text hides at 5 s. A second value at or below the duration gives no prompt,
  // unless it is negative, which means no timed hiding.
  if (skippable && !m_SkipPromptShown && tutorialDuration < tutorialElapsed && (tutorialSecondValue < 0.0f || tutorialSecondValue > tutorialDuration))
  {
    m_SkipPromptShown = true;
    frame.showSkipPrompt = true;
    frame.playSkipSound = tutorialDuration > 0.0f;
  }
  if (tutorialHideRequested && tutorialDuration < tutorialElapsed)
  {
    frame.hideText = true;
    tutorialSecondValue = -1.0f;
    tutorialHideRequested = false;
  }
  else if (tutorialSecondValue > 0.0f && tutorialSecondValue <= tutorialElapsed)
  {
    frame.hideText = true;
    tutorialSecondValue = -1.0f;
  }
  else if (tutorialLimit > 0.0f)
  {
    tutorialLimit -= p_Seconds;
  }
  if (tutorialLimit <= 0.0f)
  {
    frame.panelEnded = true;
    tutorialLimit = kIdleLimit;
  }
  return frame;
}
} // namespace Vantrel
