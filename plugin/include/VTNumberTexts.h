#pragma once
// Number texts and a numbered name series kept with the gameplay tables: the text of the
// largest 16-bit count, the Roman numerals one to ten, and a series of ten names given twice.
// Nothing reads them.

#include "TesselFoundationMemory.h"
#include "TesselFoundationName32.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Vantrel
{
// A short text in a buffer of its own, so that building it at start-up allocates nothing.
template <std::size_t Capacity>
class FixedText
{
public:
  FixedText() = default;
  // Appends as much of p_Text as fits, keeping the terminating zero.
  void append(std::string_view p_Text);
  std::string_view view() const { return std::string_view(m_Buffer, m_Length); }
  const char* c_str() const { return m_Buffer; }

private:
  char m_Buffer[Capacity] = {};
  std::size_t m_Length = 0u;
};

template <std::size_t Capacity>
void FixedText<Capacity>::append(std::string_view p_Text)
{
  for (const char c : p_Text)
  {
    if (m_Length + 1u >= Capacity)
      break;
    m_Buffer[m_Length++] = c;
  }
  m_Buffer[m_Length] = '\0';
}

// 0xFFFF formatted with "%u".
FixedText<32u> makeMaxUInt16Text();
inline const FixedText<32u> kMaxUInt16Text = makeMaxUInt16Text();

constexpr uint32_t kRomanNumeralCount = 10u;
// "I" to "X"; held by one unit only.
extern const Tessel::Foundation::String kRomanNumerals[kRomanNumeralCount];

constexpr uint32_t kNumberedNameCount = 20u;
inline const Tessel::Foundation::Name32 kNumberedNameSeries[kNumberedNameCount] = {
    Tessel::Foundation::Name32(0x0308baa2u), Tessel::Foundation::Name32(0x7584e09eu), Tessel::Foundation::Name32(0xe801069au),
    Tessel::Foundation::Name32(0x5a7d2c96u), Tessel::Foundation::Name32(0xc568749du), Tessel::Foundation::Name32(0xac4d6724u),
    Tessel::Foundation::Name32(0x1ec98d20u), Tessel::Foundation::Name32(0x9145b31cu), Tessel::Foundation::Name32(0x03c1d918u),
    Tessel::Foundation::Name32(0x6ead211fu), Tessel::Foundation::Name32(0x0308baa2u), Tessel::Foundation::Name32(0x7584e09eu),
    Tessel::Foundation::Name32(0xe801069au), Tessel::Foundation::Name32(0x5a7d2c96u), Tessel::Foundation::Name32(0xc568749du),
    Tessel::Foundation::Name32(0xac4d6724u), Tessel::Foundation::Name32(0x1ec98d20u), Tessel::Foundation::Name32(0x9145b31cu),
    Tessel::Foundation::Name32(0x03c1d918u), Tessel::Foundation::Name32(0x6ead211fu)};
} // namespace Vantrel
