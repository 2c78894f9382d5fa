#pragma once
// The system clipboard's text. With a window the desktop's clipboard takes it; headless runs
// keep it in the process, so the last text put there can still be read back.

#include "TesselFoundationMemory.h"

namespace Tessel::Core
{
class ClipBoard
{
public:
  static void setClipBoardString(const Foundation::String& p_Text);
  static Foundation::String getClipBoardString();
};
} // namespace Tessel::Core
