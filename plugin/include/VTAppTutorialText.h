#pragma once
// The timing of a tutorial text on screen: a minimum display time before it may be
// dismissed, an optional time after which it hides itself, a skip prompt once the minimum
// time has passed, and the countdown from hiding to the end of the panel, after which a
// text that arrived meanwhile comes up.

#include <cstdint>

namespace Vantrel
{
struct TutorialFrame
{
  bool showSkipPrompt = false;
  bool playSkipSound = false;
  bool hideText = false;
  bool panelEnded = false;
};

class TutorialTextTimer
{
public:
  static constexpr float kIdleLimit = 1e8f;
  // How long the panel takes to go once its text is hidden (the engine base's fade).
  static constexpr float kPanelEndSeconds = 0.5f;
  static constexpr uint32_t kFlagKeepPromptHidden = 0x1u;
  static constexpr uint32_t kFlagNotSkippable = 0x10000u;

  // A text is shown: its minimum time, its self-hide time (negative: never) and flags.
  void start(float p_Duration, float p_SecondValue, uint32_t p_Flags);
  // The text goes as soon as its minimum display time has passed.
  void requestHide() { tutorialHideRequested = true; }
  // The text was hidden: the panel ends after kPanelEndSeconds.
  void beginPanelEnd() { tutorialLimit = kPanelEndSeconds; }
  bool isPanelEnding() const { return tutorialLimit < kIdleLimit; }

  TutorialFrame update(float p_Seconds, bool p_Skippable);

  float getDuration() const { return tutorialDuration; }
  float getElapsed() const { return tutorialElapsed; }
  float getSecondValue() const { return tutorialSecondValue; }
  uint32_t getTutorialTextFlags() const { return m_Flags; }

private:
  // The engine base's names for the shown text's timing state.
  float tutorialDuration = 0.0f;
  float tutorialSecondValue = -1.0f;
  float tutorialElapsed = 0.0f;
  float tutorialLimit = kIdleLimit;
  uint32_t m_Flags = 0u;
  bool tutorialHideRequested = false;
  bool m_SkipPromptShown = false;
};
} // namespace Vantrel
