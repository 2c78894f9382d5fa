#include "TesselCoreReportText.h"

#include <cstdio>

namespace Tessel::Core
{
Foundation::String reportText(const Foundation::String& p_Text)
{
  constexpr size_t kShownLength = 80u;
  Foundation::String out;
  for (size_t i = 0u; i < p_Text.size() && i < kShownLength; ++i)
  {
    const unsigned char c = static_cast<unsigned char>(p_Text[i]);
    if (c >= 0x20u && c < 0x7Fu && c != '\\')
    {
      out += char(c);
      continue;
    }
    char escaped[8];
    std::snprintf(escaped, sizeof(escaped), "\\x%02X", unsigned(c));
    out += escaped;
  }
  if (p_Text.size() > kShownLength)
    out += "...";
  return out;
}
} // namespace Tessel::Core
