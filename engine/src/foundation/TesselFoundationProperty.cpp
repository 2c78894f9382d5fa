/*
 * Streams four-part vectors and colors as blank-separated numbers, names the variant types, and
 * splits and formats text for properties. Colors travel as vectors in the order r, g, b, a, so
 * both share one text form. Readers collect into a local value first and store it when the whole
 * read succeeded.
 */
#include "TesselFoundationProperty.h"

#include <cstdio>
#include <cstring>

namespace Tessel::Foundation
{
std::ostream& operator&(std::ostream& p_Stream, const glm::vec4& p_Value)
{
  p_Stream & p_Value.x;
  // The blank needs its own statement, because << binds tighter than & and would otherwise be
  // applied to the number.
  p_Stream << ' ';
  p_Stream & p_Value.y;
  p_Stream << ' ';
  p_Stream & p_Value.z;
  p_Stream << ' ';
  return p_Stream & p_Value.w;
}

std::istream& operator&(std::istream& p_Stream, glm::vec4& p_Value)
{
  glm::vec4 value(0.0f);
  p_Stream & value.x;
  p_Stream & value.y;
  p_Stream & value.z;
  p_Stream & value.w;
  // After a failure such as "1 2 3", p_Value keeps its former content.
  if (!p_Stream.fail())
    p_Value = value;
  return p_Stream;
}

std::ostream& operator&(std::ostream& p_Stream, const Math2::Color& p_Value)
{
  return p_Stream & glm::vec4(p_Value.r, p_Value.g, p_Value.b, p_Value.a);
}

std::istream& operator&(std::istream& p_Stream, Math2::Color& p_Value)
{
  glm::vec4 value(0.0f);
  p_Stream & value;
  if (!p_Stream.fail())
    p_Value = Math2::Color{value.x, value.y, value.z, value.w};
  return p_Stream;
}

const char* PropertyUtil::variantTypeToString(VariantType p_Type)
{
  switch (p_Type)
  {
  case VariantType::Bool: return "Bool";
  case VariantType::Int: return "Int";
  case VariantType::UInt: return "UInt";
  case VariantType::Float: return "Float";
  // This text differs from its enumerator; a type without a case gives "None".
  case VariantType::Name: return "Name32";
  case VariantType::String: return "String";
  case VariantType::Vector2: return "Vector2";
  case VariantType::Vector3: return "Vector3";
  case VariantType::Vector4: return "Vector4";
  case VariantType::Quaternion: return "Quaternion";
  case VariantType::UChar: return "UChar";
  case VariantType::UShort: return "UShort";
  case VariantType::UInt64: return "UInt64";
  case VariantType::Color: return "Color";
  default: return "None";
  }
}

// p_Names needs room for 32 names, since the count stops there and the rest of the list is
// dropped. Empty pieces take no slot: "A||B" with "|" gives A and B and a count of 2.
void StringUtil::splitEnumString(const char* p_List, const char* p_Separator, Name32* p_Names, uint8_t& p_Count)
{
  p_Count = 0u;
  if (p_List == nullptr || p_Separator == nullptr || p_Separator[0] == '\0')
    return;
  const size_t separatorLength = std::strlen(p_Separator);
  const char* begin = p_List;
  while (p_Count < 32u)
  {
    const char* end = std::strstr(begin, p_Separator);
    const size_t length = end != nullptr ? static_cast<size_t>(end - begin) : std::strlen(begin);
    if (length > 0u)
      p_Names[p_Count++] = Name32(std::string_view(begin, length));
    if (end == nullptr)
      break;
    begin = end + separatorLength;
  }
}

// Cuts at the first or the last separator: "a.b.c" with "." gives "a" and "b.c" from the start,
// else "a.b" and "c". Without a match, or with an empty separator, the result is the whole text as
// a single piece.
StringVector StringUtil::splitOnce(const String& p_Text, const String& p_Separator, bool p_FromStart)
{
  StringVector pieces;
  const size_t position = p_Separator.empty() ? String::npos
                          : p_FromStart      ? p_Text.find(p_Separator)
                                             : p_Text.rfind(p_Separator);
  if (position == String::npos)
  {
    pieces.push_back(p_Text);
    return pieces;
  }
  pieces.push_back(p_Text.substr(0u, position));
  pieces.push_back(p_Text.substr(position + p_Separator.size()));
  return pieces;
}

String StringUtil::numericToHexString64(uint64_t p_Value)
{
  // Sixteen digits, padded with zeros, and the terminator.
  char text[17];
  std::snprintf(text, sizeof(text), "%016llX", static_cast<unsigned long long>(p_Value));
  return String(text);
}

String StringUtil::numericToStringWithThousandsSeparators(uint64_t p_Value, const char* p_Separator)
{
  char digits[24];
  std::snprintf(digits, sizeof(digits), "%llu", static_cast<unsigned long long>(p_Value));
  const String text(digits);
  String grouped;
  for (size_t i = 0u; i < text.size(); ++i)
  {
    // A separator goes where a multiple of three digits remains: 1234567 has 6 left at i = 1 and 3
    // left at i = 4, giving "1,234,567" with a comma.
    if (i > 0u && (text.size() - i) % 3u == 0u && p_Separator != nullptr)
      grouped += p_Separator;
    grouped += text[i];
  }
  return grouped;
}

String StringUtil::unsignedToIpString(uint32_t p_Address)
{
  char text[16];
  std::snprintf(text, sizeof(text), "%u.%u.%u.%u", (p_Address >> 24) & 0xFFu, (p_Address >> 16) & 0xFFu,
                (p_Address >> 8) & 0xFFu, p_Address & 0xFFu);
  return String(text);
}
} // namespace Tessel::Foundation
