#pragma once
// The steps of the game's rules a call transcript records, when one is being taken.

#include "TesselCoreCallTranscript.h"

namespace Vantrel
{
inline void recordCallStep(const char* p_Step)
{
  if (Tessel::Core::CallTranscript::isEnabled())
    Tessel::Core::CallTranscript::record(p_Step);
}
} // namespace Vantrel
