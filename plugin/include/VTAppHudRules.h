#pragma once
// Small HUD rules of the application module that need no engine state.

#include "TesselFoundationMemory.h"
#include "TesselMath2Types.h"

#include <cstdint>

namespace Vantrel
{
// The tutorial text box grows with its text: one entry per line count.
struct TutorialTextBoxFit
{
  bool resize = false;       // false: the box stays as it is
  float verticalOffset = 0.0f;
  bool shrinkTextToBox = false; // more lines than the box can take: the text shrinks to fit
};
TutorialTextBoxFit fitTutorialTextBox(int32_t p_LineCount);

// Speech is recorded in English and German only.
bool isSpeechLanguageSupported(const Tessel::Foundation::String& p_Language);

// The frame-rate display: the average rounded to a whole number, white at 59 and above,
// yellow from 29, red below.
struct FpsDisplay
{
  uint32_t value = 0u;
  Tessel::Math2::Color color;
};
FpsDisplay getFpsDisplay(float p_AverageFps);
} // namespace Vantrel
