#pragma once
// A process-wide list of the engine's life-cycle calls (start stages, frame loop, shutdown),
// recorded only while switched on. Tools and tests read it to check the order in which the
// host drives the engine.

#include "TesselFoundationStringUtil.h"

namespace Tessel::Core
{
class CallTranscript
{
public:
  // Switching on clears what was recorded before.
  static void setEnabled(bool p_Enabled);
  static bool isEnabled();
  static void record(const Foundation::String& p_Entry);
  // The entries recorded so far, in order; the list is emptied.
  static Foundation::StringVector take();
};
} // namespace Tessel::Core
