#pragma once
// Shape names of the menu sheets that more than one widget looks up: the tech-scrap cost line
// and the amount text a bar or a cost line shows its number in.

#include "TesselFoundationName32.h"

namespace Vantrel::UINext
{
inline const Tessel::Foundation::Name32 kTechscrapCostRoot{0xdefb871du};
inline const Tessel::Foundation::Name32 kAmountText{0x838e1d42u};
} // namespace Vantrel::UINext
