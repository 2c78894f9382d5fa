#pragma once
// The words the program accepts on its command line, checked before anything starts: a
// mistyped option or a bad value ends the process with the usage instead of a run that
// ignores it.

#include <string>
#include <vector>

namespace Vantrel::Startup
{
// Exit status of a refused command line.
constexpr int kUsageExitStatus = 2;

// true when every word is an option the program knows with a valid value; otherwise false
// with p_Error naming the first bad word.
bool checkCommandLineWords(const std::vector<std::string>& p_Words, std::string& p_Error);

// The options, one per line, after a "usage:" line naming p_Program.
std::string usageText(const char* p_Program);
} // namespace Vantrel::Startup
