/*
 * Small HUD rules computed from their arguments alone: the tutorial text box fit, the supported
 * speech languages and the frame rate display.
 */
#include "VTAppHudRules.h"

#include <cmath>

namespace Vantrel
{
TutorialTextBoxFit fitTutorialTextBox(int32_t p_LineCount)
{
  TutorialTextBoxFit fit;
  if (p_LineCount <= 0)
    return fit;
  fit.resize = true;
  if (p_LineCount > 10)
  {
    fit.verticalOffset = 320.0f;
    fit.shrinkTextToBox = true;
    return fit;
  }
  // Two lines give 70, three give 110 and ten give 320, the fixed offset used above ten.
  fit.verticalOffset = static_cast<float>(p_LineCount * 30 + (p_LineCount <= 2 ? 10 : 20));
  return fit;
}

bool isSpeechLanguageSupported(const Tessel::Foundation::String& p_Language)
{
  return p_Language == "english" || p_Language == "german";
}

FpsDisplay getFpsDisplay(float p_AverageFps)
{
  FpsDisplay display;
  // Rounds halves up, so 58.5 already counts as 59 and shows white.
  const float rounded = std::floor(p_AverageFps + 0.5f);
  display.value = rounded > 0.0f ? static_cast<uint32_t>(rounded) : 0u;
  if (display.value >= 59u)
    display.color = {1.0f, 1.0f, 1.0f, 1.0f};
  else if (display.value >= 29u)
    display.color = {1.0f, 1.0f, 0.0f, 1.0f};
  else
    display.color = {1.0f, 0.0f, 0.0f, 1.0f};
  return display;
}
} // namespace Vantrel
