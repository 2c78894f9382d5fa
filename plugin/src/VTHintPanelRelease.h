#pragma once
// The release pass the world-anchored hint panels share (interactor hints and AR hints): a shown
// panel whose hint has left starts fading out; once the fade has run the panel is hidden,
// unhooked from its object and its slot is free again.

#include "TesselFoundationName32.h"
#include "TesselFoundationNonRTTIAny.h"
#include "TesselUI3DShape.h"

namespace Vantrel
{
inline constexpr float kHintPanelFadeOutStartAlpha = 0.99f;
inline constexpr float kHintPanelFadeOutSeconds = 0.35f;

// The slot holds the hint's component and the panel's fade-out timer.
template <typename Slot>
void releaseHintPanel(Slot& p_Slot, Tessel::UI3D::Shape& p_Panel, float p_Seconds)
{
  static const Tessel::Foundation::Name32 kAlphaValue("AlphaValue");
  if (p_Panel.getVisible() && p_Panel.getAlphaValue() >= 1.0f)
  {
    p_Panel.setAlphaValue(kHintPanelFadeOutStartAlpha);
    p_Panel.queueAnimate(kAlphaValue, Tessel::Foundation::NonRTTIAny(0.0f, Tessel::Foundation::Name32("Float")),
                         kHintPanelFadeOutSeconds, 0u);
    p_Slot.fadeOutTimer = kHintPanelFadeOutSeconds;
  }
  else if (p_Slot.fadeOutTimer > 0.0f)
  {
    p_Slot.fadeOutTimer -= p_Seconds;
    if (p_Slot.fadeOutTimer <= 0.0f)
    {
      p_Panel.setVisible(false);
      p_Panel.setParentGameObjectName(Tessel::Foundation::Name32::Blank);
      p_Slot.component = nullptr;
      p_Slot.fadeOutTimer = 0.0f;
    }
  }
}
} // namespace Vantrel
