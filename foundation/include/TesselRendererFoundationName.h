#pragma once
// 32-bit name hashes with their texts kept once, process-wide, in the name table.

#include "TesselRendererFoundationContainers.h"

#include <cstddef>
#include <cstdint>

namespace Tessel::Renderer::Foundation
{
// h = h * 65599 + c over the bytes, each byte taken as a signed 8-bit value.
constexpr uint32_t hashName(const char* p_Text)
{
  uint32_t hash = 0u;
  for (; p_Text != nullptr && *p_Text != '\0'; ++p_Text)
    hash = hash * 65599u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(*p_Text)));
  return hash;
}

// The same hash over p_Count bytes (terminators included); the packed files' checksum.
constexpr uint32_t hashBytes(const uint8_t* p_Bytes, size_t p_Count)
{
  uint32_t hash = 0u;
  for (size_t i = 0u; i < p_Count; ++i)
    hash = hash * 65599u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(p_Bytes[i])));
  return hash;
}

struct Name
{
  Name() = default;
  explicit constexpr Name(uint32_t p_Hash) : m_Hash(p_Hash) {}
  // Hashes the text and registers it in the name table.
  Name(const char* p_Text);

  constexpr bool operator==(const Name& p_Other) const { return m_Hash == p_Other.m_Hash; }
  constexpr bool operator!=(const Name& p_Other) const { return m_Hash != p_Other.m_Hash; }
  // The registered text, or "<unknown_name>".
  const char* c_str() const;

  uint32_t m_Hash = 0u;
};

struct NameHasher
{
  uint32_t operator()(const Name& p_Name) const { return p_Name.m_Hash; }
};

class ReadWriteLock;

class NameTable
{
public:
  static constexpr const char* kUnknownName = "<unknown_name>";

  static void init();
  // Registers p_Text under its hash unless the hash is already known.
  static void registerName(uint32_t p_Hash, const char* p_Text);
  // The stored text, or kUnknownName; valid until the table is next reset.
  static const char* getString(uint32_t p_Hash);
  // A copy of the text taken under the read lock: safe to keep while other threads may
  // reset the table. (getString under a held read lock would take the lock twice, which
  // deadlocks as soon as a writer waits in between.)
  static String copyString(uint32_t p_Hash);
  static void readFromJson(const char* p_Path);
  static void writeToJson(const char* p_Path);
  static ReadWriteLock& getLock();
};
} // namespace Tessel::Renderer::Foundation
