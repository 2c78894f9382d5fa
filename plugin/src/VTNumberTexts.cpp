// The number texts of the gameplay tables.

#include "VTNumberTexts.h"

#include <cstdio>

namespace Vantrel
{
FixedText<32u> makeMaxUInt16Text()
{
  // The value prints as 65535, five digits plus the terminator, so nothing is cut.
  char buffer[32];
  std::snprintf(buffer, sizeof(buffer), "%u", static_cast<unsigned int>(0xFFFFu));
  FixedText<32u> text;
  text.append(buffer);
  return text;
}

// Index 0 holds the text for one, so a number n is read at n - 1.
const Tessel::Foundation::String kRomanNumerals[kRomanNumeralCount] = {"I", "II", "III", "IV", "V",
                                                                       "VI", "VII", "VIII", "IX", "X"};
} // namespace Vantrel
