/*
 * Represents names by 32-bit hashes and keeps one process-wide table that leads from a hash back
 * to its text. Building a name from text records it there, and c_str, getString and combineWith
 * look it up again. A hash without a recorded text is shown by getString in hexadecimal, a form
 * fromText turns back into the same hash.
 */
#include "TesselFoundationName32.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>

namespace Tessel::Foundation
{
namespace
{
// Texts are added but never erased or overwritten, which keeps pointers from lut32 valid after its
// lock is released.
struct LookupTable
{
  std::shared_mutex lock;
  // Node-based: a stored text never moves, so its pointer can be handed out.
  std::unordered_map<uint32_t, std::string> texts;
};

LookupTable& table()
{
  static LookupTable s_Table;
  return s_Table;
}
} // namespace

void NameLookupTable::add(uint32_t p_Hash, std::string_view p_Text)
{
  LookupTable& lookup = table();
  {
    // Known names need only the shared lock, so threads repeating them do not block each other.
    std::shared_lock<std::shared_mutex> read(lookup.lock);
    if (lookup.texts.count(p_Hash) != 0u)
      return;
  }
  std::unique_lock<std::shared_mutex> write(lookup.lock);
  // Another thread may have added the hash between the two locks; emplace then keeps the text
  // already there. The first text also stays when two texts share a hash.
  lookup.texts.emplace(p_Hash, std::string(p_Text));
}

const char* NameLookupTable::lut32(uint32_t p_Hash)
{
  // The blank name's text is the empty text (its hash is 0), as c_str and getString give it: a
  // reader that takes the hexadecimal form for a name without text must not give the empty name
  // one.
  if (p_Hash == 0u)
    return "";
  LookupTable& lookup = table();
  std::shared_lock<std::shared_mutex> read(lookup.lock);
  auto found = lookup.texts.find(p_Hash);
  return found != lookup.texts.end() ? found->second.c_str() : nullptr;
}

Name32::Name32(const char* p_Text) : Name32(std::string_view(p_Text != nullptr ? p_Text : ""))
{
}

Name32::Name32(std::string_view p_Text) : m_Hash(hashName32(p_Text))
{
  if (m_Hash != 0u)
    NameLookupTable::add(m_Hash, p_Text);
}

Name32::Name32(const String& p_Text) : Name32(std::string_view(p_Text.data(), p_Text.size()))
{
}

const char* Name32::c_str() const
{
  if (m_Hash == 0u)
    return "";
  // A hash without text reads as empty here, while getString gives its hexadecimal form.
  const char* text = NameLookupTable::lut32(m_Hash);
  return text != nullptr ? text : "";
}

String Name32::toHexString() const
{
  char buffer[16];
  std::snprintf(buffer, sizeof(buffer), "0x%08X", m_Hash);
  return String(buffer);
}

Name32 Name32::fromText(const char* p_Text)
{
  // Only the exact form of toHexString, with either case of letters, is a hash: "0x0000002A" gives
  // hash 42, but "0x2A" is hashed as ordinary text. p_Text must not be null.
  if (std::strlen(p_Text) == 10u && p_Text[0] == '0' && (p_Text[1] == 'x' || p_Text[1] == 'X') &&
      std::strspn(p_Text + 2, "0123456789abcdefABCDEF") == 8u)
    return Name32(static_cast<uint32_t>(std::strtoul(p_Text + 2, nullptr, 16)));
  return Name32(p_Text);
}

String Name32::getString() const
{
  if (m_Hash == 0u)
    return String();
  const char* text = NameLookupTable::lut32(m_Hash);
  return text != nullptr ? String(text) : toHexString();
}

Name32 Name32::combineWith(const Name32& p_Other) const
{
  const String suffix = p_Other.getString();
  uint32_t hash = m_Hash;
  // Each step is hash * 65599 + c modulo 2^32, since 64 + 65536 - 1 = 65599: from hash 1, 'a' (97)
  // gives 65696. Starting at m_Hash continues this name's hash over the suffix.
  for (char c : suffix)
    hash = static_cast<uint32_t>(static_cast<unsigned char>(c)) + (hash << 6) + (hash << 16) - hash;
  const char* own = NameLookupTable::lut32(m_Hash);
  const char* other = NameLookupTable::lut32(p_Other.m_Hash);
  if (hash != 0u && own != nullptr && other != nullptr)
  {
    String joined(own);
    joined += other;
    NameLookupTable::add(hash, std::string_view(joined.data(), joined.size()));
  }
  return Name32(hash);
}
} // namespace Tessel::Foundation
