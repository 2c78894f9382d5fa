#pragma once
// A modal message with an OK button. Always written to the standard output stream as
// "<caption>: <text>"; also shown as a box when a display is available and neither
// TESSEL_HEADLESS nor CI is set.

#include <string>

namespace Vantrel::Platform
{
void showMessageBox(const std::string& p_Text, const std::string& p_Caption);
}
