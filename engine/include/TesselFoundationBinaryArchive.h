#pragma once
// The engine's binary archive: a byte stream that either writes values into memory or reads
// them back from memory. A u32 is four little-endian bytes; a byte block is its bytes as
// they are. A read past the end fails the archive: the value read is zero, nothing is read
// beyond the data, and every later read fails too.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Tessel::Foundation
{
class BinaryArchive
{
public:
  static constexpr uint32_t kModeWriting = 1u;
  static constexpr uint32_t kModeReading = 2u;

  // A writing archive.
  BinaryArchive() = default;
  // A reading archive over the bytes (kept by pointer, not copied).
  BinaryArchive(const uint8_t* p_Data, size_t p_Size) : m_Mode(kModeReading), m_ReadData(p_Data), m_ReadSize(p_Size)
  {
  }

  uint32_t getMode() const { return m_Mode; }
  bool isReading() const { return m_Mode == kModeReading; }
  bool hasFailed() const { return m_Failed; }
  // Bytes left to read.
  size_t getRemaining() const { return m_ReadSize - m_ReadOffset; }
  const std::vector<uint8_t>& getData() const { return m_Written; }

  void serialize(uint32_t& p_Value)
  {
    uint8_t bytes[4];
    if (!isReading())
    {
      for (uint32_t i = 0u; i < 4u; ++i)
        bytes[i] = static_cast<uint8_t>(p_Value >> (8u * i));
      serializeBytes(bytes, 4u);
      return;
    }
    serializeBytes(bytes, 4u);
    p_Value = 0u;
    for (uint32_t i = 0u; i < 4u; ++i)
      p_Value |= static_cast<uint32_t>(bytes[i]) << (8u * i);
  }

  void serializeBytes(void* p_Bytes, size_t p_Count)
  {
    if (!isReading())
    {
      const uint8_t* bytes = static_cast<const uint8_t*>(p_Bytes);
      m_Written.insert(m_Written.end(), bytes, bytes + p_Count);
      return;
    }
    if (m_Failed || p_Count > getRemaining())
    {
      m_Failed = true;
      if (p_Count > 0u)
        std::memset(p_Bytes, 0, p_Count);
      return;
    }
    if (p_Count > 0u)
      std::memcpy(p_Bytes, m_ReadData + m_ReadOffset, p_Count);
    m_ReadOffset += p_Count;
  }

private:
  uint32_t m_Mode = kModeWriting;
  std::vector<uint8_t> m_Written;
  const uint8_t* m_ReadData = nullptr;
  size_t m_ReadSize = 0u;
  size_t m_ReadOffset = 0u;
  bool m_Failed = false;
};

inline BinaryArchive& operator&(BinaryArchive& p_Archive, uint32_t& p_Value)
{
  p_Archive.serialize(p_Value);
  return p_Archive;
}
} // namespace Tessel::Foundation
