#pragma once
// What the platform context hands to the operating system: a web address to the desktop's
// opener and the program itself for a restart. Nothing passes through a shell.

#include "TesselFoundationStringUtil.h"

namespace Tessel::Core::Platform
{
class Launcher
{
public:
  // Starts "xdg-open" with the address as its one argument and does not wait for it; false
  // when the opener cannot be started.
  static bool openAddress(const Foundation::String& p_Address);
  // Replaces the running program by a new run of the same executable with the same
  // arguments; answers (false) only when that cannot be done.
  static bool reexecute();
};
} // namespace Tessel::Core::Platform
