#pragma once
// The words a test program was started with after the test framework took its own flags: a
// check program is told there which program it runs.

#include <string>
#include <vector>

namespace Tessel::Testing
{
const std::vector<std::string>& programArguments();
} // namespace Tessel::Testing
