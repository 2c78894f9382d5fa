#pragma once
// Hashed names of the engine: properties, events, game states, shapes, quests, skills and
// settings are identified by the sdbm hash of their text. Texts are kept once, process-wide,
// in the name lookup table so that a hash can be turned back into its text.

#include "TesselFoundationMemory.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace Tessel::Foundation
{
// sdbm: h = c + (h << 6) + (h << 16) - h over the bytes (taken unsigned), from 0;
// the same as h = h * 65599 + c modulo 2^32.
constexpr uint32_t hashName32(std::string_view p_Text)
{
  uint32_t hash = 0u;
  for (char c : p_Text)
    hash = static_cast<uint32_t>(static_cast<unsigned char>(c)) + (hash << 6) + (hash << 16) - hash;
  return hash;
}

class NameLookupTable
{
public:
  // Keeps the first text registered for a hash.
  static void add(uint32_t p_Hash, std::string_view p_Text);
  // The registered text, or null; the text stays valid for the life of the process.
  static const char* lut32(uint32_t p_Hash);
};

class Name32
{
public:
  static const Name32 Blank;
  // The name a field holds while nothing gave it one. Unlike Blank it is valid: a receiver that
  // puts a default in the place of a blank name takes this one as it stands.
  static const Name32 UNDEFINED;

  constexpr Name32() = default;
  explicit constexpr Name32(uint32_t p_Hash) : m_Hash(p_Hash) {}
  // Hashes the text and registers it in the name lookup table.
  Name32(const char* p_Text);
  Name32(std::string_view p_Text);
  Name32(const String& p_Text);

  constexpr uint32_t getHash() const { return m_Hash; }
  // A blank (0) name is not valid.
  constexpr bool valid() const { return m_Hash != 0u; }
  constexpr void clear() { m_Hash = 0u; }

  // The registered text, or "" for a hash without text.
  const char* c_str() const;
  // "0x" and eight upper-case hexadecimal digits: "0x1D0BA3A6".
  String toHexString() const;
  // The name a data file writes: "0x" and eight hexadecimal digits is that hash (what
  // toHexString writes), any other text the name of that text.
  static Name32 fromText(const char* p_Text);
  // The registered text, or toHexString() for a hash without text.
  String getString() const;
  String toString() const { return getString(); }

  // The hash continued over the other name's text, as if the two texts were one (the text
  // form of a hash without text, "0x..." digits, stands in for it); the joined text is
  // registered when both texts are known.
  Name32 combineWith(const Name32& p_Other) const;

  constexpr bool operator==(const Name32& p_Other) const { return m_Hash == p_Other.m_Hash; }
  constexpr bool operator!=(const Name32& p_Other) const { return m_Hash != p_Other.m_Hash; }
  constexpr bool operator<(const Name32& p_Other) const { return m_Hash < p_Other.m_Hash; }

private:
  uint32_t m_Hash = 0u;
};

inline constexpr Name32 Name32::Blank{0u};
inline constexpr Name32 Name32::UNDEFINED{0xFFFFFFFFu};
} // namespace Tessel::Foundation

template <>
struct std::hash<Tessel::Foundation::Name32>
{
  size_t operator()(const Tessel::Foundation::Name32& p_Name) const noexcept { return p_Name.getHash(); }
};
