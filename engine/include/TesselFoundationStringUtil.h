#pragma once
// String helpers and the foundation's text operators.
//
// Text forms (written by operator& on an output stream, read back exactly by operator& on
// an input stream):
// - bool: "true" or "false"; reading also takes "1" and "0".
// - int, unsigned int, uint64_t: decimal digits, a leading '-' only for int. The token read
//   must be the whole number ("12abc" fails, and so does "-1" for the unsigned types).
// - float: the shortest decimal text that reads back to the same float ("0.1", "1e+20",
//   "inf", "-inf", "nan").
// - Name32: its registered text; a hash without text is written as "0x" and eight upper-case
//   hexadecimal digits, and such a text reads back as that hash. A read takes the rest of the
//   stream, trimmed of blanks at both ends, so texts with inner blanks hash whole.
// - engine string: the text itself; a read takes the rest of the stream unchanged.
// - glm::vec2, glm::vec3: the components as floats separated by one blank, "1 2.5 -3".
// - glm::quat: "x y z w" (w last), the identity is "0 0 0 1".
// - Radian: the angle in radians as a float. ObjectID: as its Name32.
// - Math2::ScreenSize: width, "x", height in decimal digits ("1920x1080"; "0x0" when zero).
// Numbers and vector components are read as blank-separated tokens; a read that fails sets
// the stream's fail state and leaves the value as it was.

#include "TesselCoreObjectID.h"
#include "TesselFoundationMemory.h"
#include "TesselFoundationName32.h"
#include "TesselMath2Types.h"

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <istream>
#include <ostream>
#include <sstream>
#include <vector>

namespace Tessel::Foundation
{
using StringStream = std::basic_stringstream<char, std::char_traits<char>, Memory::StlAllocator<char>>;
using StringVector = std::vector<String, Memory::StlAllocator<String>>;

class StringUtil
{
public:
  static const String Blank;

  static String toString(bool p_Value);
  static String toString(int p_Value);
  static String toString(unsigned int p_Value);
  static String toString(uint64_t p_Value);
  static String toString(float p_Value);
  static String toString(const Name32& p_Value);
  static String toString(const String& p_Value);
  // Display texts of numbers (not the text forms above): a float with FloatingPointPrecision
  // digits after the point, rounded ("1.50" at precision 2). The precision is process-wide.
  static inline int32_t FloatingPointPrecision = 3;
  static String toDisplayString(float p_Value);

  // The pieces between any of the delimiter characters; empty pieces are dropped.
  static StringVector split(const String& p_Text, const char* p_Delimiters);
  // Removes every blank, tab, carriage return and line feed in place.
  static void removeWhiteSpace(String& p_Text);
  // An optional sign, digits, and optionally a point with more digits: "-12", "3.25".
  static bool isNumber(const String& p_Text);

  // Trims blanks, tabs and line breaks at both ends and reduces every inner run of them to
  // one blank, in place: "  a \t b  " becomes "a b".
  static void simplifyWhiteSpace(String& p_Text);
  static bool contains(const String& p_Text, const String& p_Part);
  static bool startsWith(const String& p_Text, const String& p_Prefix);
  static bool endsWith(const String& p_Text, const String& p_Suffix);
  // Removes every occurrence of the part, in place.
  static void removeSubstring(String& p_Text, const String& p_Part);
  // Replaces every occurrence of the pattern, left to right, in place; an empty pattern
  // changes nothing.
  static void replace(String& p_Text, const String& p_Pattern, const String& p_Replacement);

  // Fills up to 32 names from the separated list in order, skipping empty pieces; the count
  // is the number of names filled. Each name's text is registered with the name lookup table.
  static void splitEnumString(const char* p_List, const char* p_Separator, Name32* p_Names, uint8_t& p_Count);
  // The text up to the first separator and the rest after it (one piece when there is no
  // separator); with p_FromStart false the split is at the last separator.
  static StringVector splitOnce(const String& p_Text, const String& p_Separator, bool p_FromStart);
  // Sixteen upper-case hexadecimal digits without prefix: "00000000DEADBEEF".
  static String numericToHexString64(uint64_t p_Value);
  // The decimal digits in groups of three from the right, the separator between groups
  // (1234567 with "." gives "1.234.567").
  static String numericToStringWithThousandsSeparators(uint64_t p_Value, const char* p_Separator);
  // Upper-case ASCII letters in place; other bytes stay.
  static void toUpper(String& p_Text)
  {
    for (char& c : p_Text)
    {
      if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    }
  }
  // Dotted IPv4 text of an address, most significant byte first ("192.168.0.7").
  static String unsignedToIpString(uint32_t p_Address);
};

std::ostream& operator&(std::ostream& p_Stream, bool p_Value);
std::ostream& operator&(std::ostream& p_Stream, int p_Value);
std::ostream& operator&(std::ostream& p_Stream, unsigned int p_Value);
std::ostream& operator&(std::ostream& p_Stream, uint64_t p_Value);
std::ostream& operator&(std::ostream& p_Stream, float p_Value);
std::ostream& operator&(std::ostream& p_Stream, const Name32& p_Value);
std::ostream& operator&(std::ostream& p_Stream, const String& p_Value);
std::ostream& operator&(std::ostream& p_Stream, const glm::vec2& p_Value);
std::ostream& operator&(std::ostream& p_Stream, const glm::vec3& p_Value);
std::ostream& operator&(std::ostream& p_Stream, const glm::quat& p_Value);
std::ostream& operator&(std::ostream& p_Stream, const Math2::Radian& p_Value);
std::ostream& operator&(std::ostream& p_Stream, const Math2::ScreenSize& p_Value);
std::ostream& operator&(std::ostream& p_Stream, const Core::ObjectID& p_Value);

std::istream& operator&(std::istream& p_Stream, bool& p_Value);
std::istream& operator&(std::istream& p_Stream, int& p_Value);
std::istream& operator&(std::istream& p_Stream, unsigned int& p_Value);
std::istream& operator&(std::istream& p_Stream, uint64_t& p_Value);
std::istream& operator&(std::istream& p_Stream, float& p_Value);
std::istream& operator&(std::istream& p_Stream, Name32& p_Value);
std::istream& operator&(std::istream& p_Stream, String& p_Value);
std::istream& operator&(std::istream& p_Stream, glm::vec2& p_Value);
std::istream& operator&(std::istream& p_Stream, glm::vec3& p_Value);
std::istream& operator&(std::istream& p_Stream, glm::quat& p_Value);
std::istream& operator&(std::istream& p_Stream, Math2::Radian& p_Value);
std::istream& operator&(std::istream& p_Stream, Core::ObjectID& p_Value);
} // namespace Tessel::Foundation
