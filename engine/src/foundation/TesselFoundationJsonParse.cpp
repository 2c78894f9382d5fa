#include "TesselFoundationJsonParse.h"

#include <array>
#include <cstring>

namespace Tessel::Foundation::JsonParse
{
namespace
{
// Where a byte of the text lies: brackets count only outside strings and comments.
enum class Place : uint8_t
{
  Value,
  String,
  StringEscape,
  Slash,
  LineComment,
  BlockComment,
  BlockCommentStar
};

constexpr uint8_t bitOf(Place p_Place)
{
  return uint8_t(1u << unsigned(p_Place));
}

// Per byte, the places (one bit each) in which the byte changes the place or the depth; in the
// places of kPassingPlaces every other byte changes nothing, and runs of them are passed over in
// one tight loop (most of a file is names, numbers and blanks).
constexpr std::array<uint8_t, 256> makeMeaningfulBytes()
{
  std::array<uint8_t, 256> bytes{};
  for (const unsigned char c : {'"', '/', '[', '{', ']', '}'})
    bytes[c] |= bitOf(Place::Value);
  for (const unsigned char c : {'"', '\\'})
    bytes[c] |= bitOf(Place::String);
  bytes[uint8_t('\n')] |= bitOf(Place::LineComment);
  bytes[uint8_t('*')] |= bitOf(Place::BlockComment);
  return bytes;
}
constexpr std::array<uint8_t, 256> kMeaningfulBytes = makeMeaningfulBytes();
constexpr uint8_t kPassingPlaces =
    bitOf(Place::Value) | bitOf(Place::String) | bitOf(Place::LineComment) | bitOf(Place::BlockComment);

constexpr uint64_t kEveryByte = 0x0101010101010101ull;
constexpr uint64_t kEveryHighBit = 0x8080808080808080ull;

// Nonzero when one of the word's eight bytes is p_Byte.
constexpr uint64_t holdsByte(uint64_t p_Word, unsigned char p_Byte)
{
  const uint64_t difference = p_Word ^ (kEveryByte * p_Byte);
  return (difference - kEveryByte) & ~difference & kEveryHighBit;
}

// The index of the first group of eight bytes from p_Index on that may hold a byte that
// matters in a value (p_InString false) or a string; the byte loop finds which one.
size_t passWholeWords(const char* p_Text, size_t p_Index, size_t p_Size, bool p_InString)
{
  for (; p_Size - p_Index >= 8u; p_Index += 8u)
  {
    uint64_t word = 0u;
    std::memcpy(&word, p_Text + p_Index, sizeof(word));
    const uint64_t found = p_InString ? holdsByte(word, '"') | holdsByte(word, '\\')
                                      : holdsByte(word, '"') | holdsByte(word, '/') | holdsByte(word, '[') |
                                            holdsByte(word, '{') | holdsByte(word, ']') | holdsByte(word, '}');
    if (found != 0u)
      break;
  }
  return p_Index;
}
} // namespace

size_t depthBoundedLength(const char* p_Text, size_t p_Size, bool& p_Cut)
{
  p_Cut = false;
  uint32_t depth = 0u;
  Place place = Place::Value;
  for (size_t i = 0u; i < p_Size; ++i)
  {
    const uint8_t here = bitOf(place);
    if (place == Place::Value || place == Place::String)
    {
      i = passWholeWords(p_Text, i, p_Size, place == Place::String);
      if (i == p_Size)
        return p_Size;
    }
    if ((kPassingPlaces & here) != 0u)
      while ((kMeaningfulBytes[uint8_t(p_Text[i])] & here) == 0u)
        if (++i == p_Size)
          return p_Size;
    const char c = p_Text[i];
    switch (place)
    {
    case Place::String: place = c == '\\' ? Place::StringEscape : (c == '"' ? Place::Value : Place::String); continue;
    case Place::StringEscape: place = Place::String; continue;
    case Place::Slash:
      if (c == '/' || c == '*')
      {
        place = c == '/' ? Place::LineComment : Place::BlockComment;
        continue;
      }
      // A lone slash is no comment: the byte after it is read as any other.
      place = Place::Value;
      break;
    case Place::LineComment:
      if (c == '\n')
        place = Place::Value;
      continue;
    case Place::BlockComment:
      if (c == '*')
        place = Place::BlockCommentStar;
      continue;
    case Place::BlockCommentStar:
      place = c == '/' ? Place::Value : (c == '*' ? Place::BlockCommentStar : Place::BlockComment);
      continue;
    case Place::Value: break;
    }
    if (c == '"')
      place = Place::String;
    else if (c == '/')
      place = Place::Slash;
    else if (c == '[' || c == '{')
    {
      if (++depth > kMaxDepth)
      {
        p_Cut = true;
        return i + 1u;
      }
    }
    else if ((c == ']' || c == '}') && depth > 0u)
      --depth;
  }
  return p_Size;
}

template Result parse<0u, rapidjson::Document>(rapidjson::Document&, const char*, size_t);
template Result parse<rapidjson::kParseCommentsFlag, rapidjson::Document>(rapidjson::Document&, const char*, size_t);
} // namespace Tessel::Foundation::JsonParse
