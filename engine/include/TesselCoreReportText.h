#pragma once
// A file's text as a report line shows it: bytes outside printable ASCII (and the backslash) as
// \xNN, and no more than the first 80 characters, followed by "..." when cut. A damaged file of a
// megabyte is named in a line a person can read.

#include "TesselFoundationMemory.h"

namespace Tessel::Core
{
Foundation::String reportText(const Foundation::String& p_Text);
} // namespace Tessel::Core
