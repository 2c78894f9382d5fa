#pragma once
// The loading screen's gameplay tips. Tip i shows its own text and a heading made of a fixed
// label and a text of the tip's own; the loading state draws the tips from an urn so that
// every tip is shown once before any comes again. Until the detention centre's first step is
// done only the early tips are shown, the ones a new player can use at once.

#include "TesselFoundationMemory.h"
#include "TesselFoundationName32.h"

#include <cstdint>

namespace Vantrel
{
constexpr uint32_t kLoadingTipCount = 63u;
// The text id of each tip and the text id of the second part of its heading.
extern const Tessel::Foundation::Name32 kLoadingTipTextIds[kLoadingTipCount];
extern const Tessel::Foundation::Name32 kLoadingTipHeadingTextIds[kLoadingTipCount];
// A background image and a second image per tip; the loading screen shows a tip as text only,
// so nothing reads them.
extern const Tessel::Foundation::Name32 kLoadingTipBackgroundImageNames[kLoadingTipCount];
extern const Tessel::Foundation::Name32 kLoadingTipImageNames[kLoadingTipCount];
// The tips shown before the detention centre's first step is done.
constexpr uint32_t kEarlyLoadingTipCount = 15u;
extern const uint32_t kEarlyLoadingTips[kEarlyLoadingTipCount];

// The heading of tip i: the heading label's text, a blank and the tip's heading text.
Tessel::Foundation::String getLoadingTipHeading(uint32_t p_Tip);
} // namespace Vantrel
