/*
 * Turns values into text and back through the & stream operators, and offers the string helpers
 * around them. Writers format numbers on their own instead of using the stream's settings, so the
 * text does not change with locale or number base. Number readers take one blank-separated token
 * and must consume it whole; names and strings take the rest of the stream, so they have to come
 * last. A failed read sets the stream's fail state and leaves the target value as it was, which
 * lets callers chain reads and test once at the end.
 */
#include "TesselFoundationStringUtil.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

namespace Tessel::Foundation
{
namespace
{
template <typename T>
String integerText(T p_Value)
{
  // The longest 64-bit value has 20 characters, so to_chars cannot run out of room.
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof(buffer), p_Value);
  return String(buffer, result.ptr);
}

String floatText(float p_Value)
{
  char buffer[64];
  // Without a precision, to_chars gives the shortest text that reads back as the same float: 0.1f
  // becomes "0.1".
  auto result = std::to_chars(buffer, buffer + sizeof(buffer), p_Value);
  return String(buffer, result.ptr);
}

// One blank-separated token; sets the fail state when there is none.
bool readToken(std::istream& p_Stream, std::string& p_Token)
{
  return static_cast<bool>(p_Stream >> p_Token);
}

template <typename T>
bool parseWhole(const std::string& p_Token, T& p_Value)
{
  T value{};
  const char* end = p_Token.data() + p_Token.size();
  auto result = std::from_chars(p_Token.data(), end, value);
  // Both tests are needed: the error code catches overflow and text that is no number, the end
  // pointer catches a tail as in "12abc". from_chars also refuses a leading "+", and a "-" for
  // unsigned types.
  if (result.ec != std::errc() || result.ptr != end)
    return false;
  p_Value = value;
  return true;
}

template <typename T>
std::istream& readNumber(std::istream& p_Stream, T& p_Value)
{
  std::string token;
  if (!readToken(p_Stream, token))
    return p_Stream;
  if (!parseWhole(token, p_Value))
    p_Stream.setstate(std::ios::failbit);
  return p_Stream;
}

std::istream& readStreamFloats(std::istream& p_Stream, float* p_Values, int p_Count)
{
  // Holds four values, so p_Count must not exceed 4. The numbers are gathered here so that "1 2 x"
  // does not leave a vector half changed.
  float values[4];
  for (int i = 0; i < p_Count; ++i)
  {
    if (!readNumber(p_Stream, values[i]))
      return p_Stream;
  }
  std::memcpy(p_Values, values, sizeof(float) * static_cast<size_t>(p_Count));
  return p_Stream;
}

// The rest of the stream; an empty rest is a valid text, not a failure.
std::string readRest(std::istream& p_Stream)
{
  return std::string((std::istreambuf_iterator<char>(p_Stream)), std::istreambuf_iterator<char>());
}

bool isBlank(char p_Char)
{
  return p_Char == ' ' || p_Char == '\t' || p_Char == '\r' || p_Char == '\n';
}

bool isHexName(const std::string& p_Text, uint32_t& p_Hash)
{
  // The form is strict: "0x" and exactly eight hex digits. "0x2A" is therefore an ordinary name,
  // while "0x0000002A" is the hash 42.
  if (p_Text.size() != 10u || p_Text[0] != '0' || (p_Text[1] != 'x' && p_Text[1] != 'X'))
    return false;
  for (size_t i = 2u; i < p_Text.size(); ++i)
  {
    if (std::isxdigit(static_cast<unsigned char>(p_Text[i])) == 0)
      return false;
  }
  auto result = std::from_chars(p_Text.data() + 2, p_Text.data() + p_Text.size(), p_Hash, 16);
  return result.ec == std::errc();
}
} // namespace

const String StringUtil::Blank;

String StringUtil::toString(bool p_Value)
{
  return String(p_Value ? "true" : "false");
}

String StringUtil::toString(int p_Value)
{
  return integerText(p_Value);
}

String StringUtil::toString(unsigned int p_Value)
{
  return integerText(p_Value);
}

String StringUtil::toString(uint64_t p_Value)
{
  return integerText(p_Value);
}

String StringUtil::toString(float p_Value)
{
  return floatText(p_Value);
}

String StringUtil::toDisplayString(float p_Value)
{
  // Keeps the precision within 0 to 9. Even the largest float, with 39 digits before the point,
  // then fits into the buffer.
  const int32_t digits = FloatingPointPrecision < 0 ? 0 : (FloatingPointPrecision > 9 ? 9 : FloatingPointPrecision);
  char text[64];
  std::snprintf(text, sizeof(text), "%.*f", static_cast<int>(digits), static_cast<double>(p_Value));
  return String(text);
}

String StringUtil::toString(const Name32& p_Value)
{
  return p_Value.getString();
}

String StringUtil::toString(const String& p_Value)
{
  return p_Value;
}

StringVector StringUtil::split(const String& p_Text, const char* p_Delimiters)
{
  StringVector pieces;
  size_t start = 0u;
  // The bound includes size() so that the last piece is handled in the loop. "a,,b" with "," gives
  // "a" and "b", since empty pieces are dropped; an empty text gives no pieces.
  while (start <= p_Text.size())
  {
    size_t end = p_Text.find_first_of(p_Delimiters, start);
    if (end == String::npos)
      end = p_Text.size();
    if (end > start)
      pieces.push_back(p_Text.substr(start, end - start));
    start = end + 1u;
  }
  return pieces;
}

void StringUtil::simplifyWhiteSpace(String& p_Text)
{
  String simplified;
  simplified.reserve(p_Text.size());
  bool pendingBlank = false;
  for (char c : p_Text)
  {
    if (isBlank(c))
    {
      // A run of blanks is only remembered, and written as one space when another character
      // follows. Leading blanks are not remembered and trailing ones are not written: "  a \t b "
      // becomes "a b".
      pendingBlank = !simplified.empty();
      continue;
    }
    if (pendingBlank)
      simplified.push_back(' ');
    pendingBlank = false;
    simplified.push_back(c);
  }
  p_Text.swap(simplified);
}

bool StringUtil::contains(const String& p_Text, const String& p_Part)
{
  return p_Text.find(p_Part) != String::npos;
}

bool StringUtil::startsWith(const String& p_Text, const String& p_Prefix)
{
  // The size test comes first, as compare would shorten its range to the text. An empty prefix
  // matches.
  return p_Text.size() >= p_Prefix.size() && p_Text.compare(0u, p_Prefix.size(), p_Prefix) == 0;
}

bool StringUtil::endsWith(const String& p_Text, const String& p_Suffix)
{
  // Without the size test the subtraction would wrap around and compare would throw.
  return p_Text.size() >= p_Suffix.size() &&
         p_Text.compare(p_Text.size() - p_Suffix.size(), p_Suffix.size(), p_Suffix) == 0;
}

void StringUtil::removeSubstring(String& p_Text, const String& p_Part)
{
  replace(p_Text, p_Part, String());
}

void StringUtil::replace(String& p_Text, const String& p_Pattern, const String& p_Replacement)
{
  // An empty pattern is found at every position, and the loop would not advance.
  if (p_Pattern.empty())
    return;
  String result;
  size_t start = 0u;
  for (size_t found = p_Text.find(p_Pattern); found != String::npos; found = p_Text.find(p_Pattern, start))
  {
    result.append(p_Text, start, found - start);
    result += p_Replacement;
    // The search goes on behind the match in the unchanged text, so a replacement that contains
    // the pattern is not replaced again. "aaa" with "aa" to "b" gives "ba".
    start = found + p_Pattern.size();
  }
  result.append(p_Text, start, String::npos);
  p_Text.swap(result);
}

void StringUtil::removeWhiteSpace(String& p_Text)
{
  String kept;
  kept.reserve(p_Text.size());
  for (char c : p_Text)
  {
    if (!isBlank(c))
      kept.push_back(c);
  }
  p_Text.swap(kept);
}

// Accepts a sign, digits and a fraction, but no exponent and no blanks: "-12.5" and ".5" pass,
// "5.", "1e5" and the empty text do not.
bool StringUtil::isNumber(const String& p_Text)
{
  size_t i = 0u;
  // The cast to unsigned char in the digit tests below matters, because isdigit is undefined for
  // negative values.
  if (i < p_Text.size() && (p_Text[i] == '-' || p_Text[i] == '+'))
    ++i;
  size_t digits = 0u;
  while (i < p_Text.size() && std::isdigit(static_cast<unsigned char>(p_Text[i])) != 0)
  {
    ++i;
    ++digits;
  }
  if (i < p_Text.size() && p_Text[i] == '.')
  {
    ++i;
    size_t fraction = 0u;
    while (i < p_Text.size() && std::isdigit(static_cast<unsigned char>(p_Text[i])) != 0)
    {
      ++i;
      ++fraction;
    }
    if (fraction == 0u)
      return false;
    digits += fraction;
  }
  return digits > 0u && i == p_Text.size();
}

std::ostream& operator&(std::ostream& p_Stream, bool p_Value)
{
  return p_Stream << StringUtil::toString(p_Value);
}

std::ostream& operator&(std::ostream& p_Stream, int p_Value)
{
  // Going through toString keeps a stream set to hexadecimal from changing the digits.
  return p_Stream << StringUtil::toString(p_Value);
}

std::ostream& operator&(std::ostream& p_Stream, unsigned int p_Value)
{
  return p_Stream << StringUtil::toString(p_Value);
}

std::ostream& operator&(std::ostream& p_Stream, uint64_t p_Value)
{
  return p_Stream << StringUtil::toString(p_Value);
}

std::ostream& operator&(std::ostream& p_Stream, float p_Value)
{
  return p_Stream << floatText(p_Value);
}

std::ostream& operator&(std::ostream& p_Stream, const Name32& p_Value)
{
  return p_Stream << p_Value.getString();
}

std::ostream& operator&(std::ostream& p_Stream, const String& p_Value)
{
  return p_Stream << p_Value;
}

std::ostream& operator&(std::ostream& p_Stream, const Math2::ScreenSize& p_Value)
{
  return p_Stream << p_Value.width << 'x' << p_Value.height;
}

std::ostream& operator&(std::ostream& p_Stream, const glm::vec2& p_Value)
{
  return p_Stream << floatText(p_Value.x) << ' ' << floatText(p_Value.y);
}

std::ostream& operator&(std::ostream& p_Stream, const glm::vec3& p_Value)
{
  return p_Stream << floatText(p_Value.x) << ' ' << floatText(p_Value.y) << ' ' << floatText(p_Value.z);
}

std::ostream& operator&(std::ostream& p_Stream, const glm::quat& p_Value)
{
  // The order is x, y, z, w, with the scalar part last; the reader depends on it.
  return p_Stream << floatText(p_Value.x) << ' ' << floatText(p_Value.y) << ' ' << floatText(p_Value.z) << ' '
                  << floatText(p_Value.w);
}

std::ostream& operator&(std::ostream& p_Stream, const Math2::Radian& p_Value)
{
  return p_Stream << floatText(p_Value.valueRadians());
}

std::ostream& operator&(std::ostream& p_Stream, const Core::ObjectID& p_Value)
{
  return p_Stream & p_Value.getName();
}

std::istream& operator&(std::istream& p_Stream, bool& p_Value)
{
  std::string token;
  if (!readToken(p_Stream, token))
    return p_Stream;
  // Case matters, so "True" sets the fail state.
  if (token == "true" || token == "1")
    p_Value = true;
  else if (token == "false" || token == "0")
    p_Value = false;
  else
    p_Stream.setstate(std::ios::failbit);
  return p_Stream;
}

std::istream& operator&(std::istream& p_Stream, int& p_Value)
{
  return readNumber(p_Stream, p_Value);
}

std::istream& operator&(std::istream& p_Stream, unsigned int& p_Value)
{
  return readNumber(p_Stream, p_Value);
}

std::istream& operator&(std::istream& p_Stream, uint64_t& p_Value)
{
  return readNumber(p_Stream, p_Value);
}

std::istream& operator&(std::istream& p_Stream, float& p_Value)
{
  return readNumber(p_Stream, p_Value);
}

std::istream& operator&(std::istream& p_Stream, Name32& p_Value)
{
  // Reading the rest goes straight to the buffer and ignores the fail state, so an earlier failure
  // has to be caught here.
  if (p_Stream.fail())
    return p_Stream;
  std::string text = readRest(p_Stream);
  size_t first = 0u;
  // Blanks are trimmed at both ends but kept inside, so a name may consist of several words.
  while (first < text.size() && isBlank(text[first]))
    ++first;
  size_t last = text.size();
  while (last > first && isBlank(text[last - 1u]))
    --last;
  text = text.substr(first, last - first);
  uint32_t hash = 0u;
  // A text in hash form becomes the name with that hash; other texts, the empty one included, are
  // taken as the name itself.
  p_Value = isHexName(text, hash) ? Name32(hash) : Name32(std::string_view(text));
  return p_Stream;
}

std::istream& operator&(std::istream& p_Stream, String& p_Value)
{
  if (p_Stream.fail())
    return p_Stream;
  std::string text = readRest(p_Stream);
  // Unlike a name, a string keeps its outer blanks.
  p_Value.assign(text.data(), text.size());
  return p_Stream;
}

std::istream& operator&(std::istream& p_Stream, glm::vec2& p_Value)
{
  return readStreamFloats(p_Stream, &p_Value.x, 2);
}

std::istream& operator&(std::istream& p_Stream, glm::vec3& p_Value)
{
  return readStreamFloats(p_Stream, &p_Value.x, 3);
}

std::istream& operator&(std::istream& p_Stream, glm::quat& p_Value)
{
  float values[4];
  // The constructor of glm::quat takes w first, while the text has it last: "0 0 0 1" is the
  // identity rotation.
  if (readStreamFloats(p_Stream, values, 4))
    p_Value = glm::quat(values[3], values[0], values[1], values[2]);
  return p_Stream;
}

std::istream& operator&(std::istream& p_Stream, Math2::Radian& p_Value)
{
  float angle = 0.0f;
  if (readNumber(p_Stream, angle))
    p_Value = Math2::Radian(angle);
  return p_Stream;
}

std::istream& operator&(std::istream& p_Stream, Core::ObjectID& p_Value)
{
  Name32 name;
  // Reads by the rules for names, so an ID can also be given as a hash, and it consumes the rest
  // of the stream.
  if (p_Stream & name)
    p_Value = Core::ObjectID(name);
  return p_Stream;
}
} // namespace Tessel::Foundation
