/*
 * Writes values into a LinearBuffer and reads them back through a ReadSerializer, in little-endian
 * order whatever the machine's own. The write functions end in appendBytes and the read functions
 * in takeBytes, where the bounds are checked. A failure sticks in the overflow or failed flag, so
 * a caller can run a whole sequence and check once at the end. No types or lengths are stored: the
 * reader must ask for the same types in the same order as the writer.
 */
#include "TesselFoundationNetUtils.h"

#include <cstring>

namespace Tessel::Foundation::NetUtils
{
namespace
{
void appendBytes(LinearBuffer& p_Buffer, const void* p_Bytes, uint32_t p_Count)
{
  // Compares with the space left instead of adding to writePosition, so a huge count cannot wrap
  // past the check. With 2 bytes left, a 4-byte write stores nothing and sets overflow, and a
  // 1-byte write after it is dropped too, so no value goes missing in the middle.
  if (p_Buffer.overflow || p_Count > p_Buffer.capacity() - p_Buffer.writePosition)
  {
    p_Buffer.overflow = true;
    return;
  }
  if (p_Count > 0u)
    std::memcpy(p_Buffer.data() + p_Buffer.writePosition, p_Bytes, p_Count);
  p_Buffer.writePosition += p_Count;
}

template <typename T> void appendLittleEndian(LinearBuffer& p_Buffer, T p_Value)
{
  uint8_t bytes[sizeof(T)];
  // The lowest byte goes first: the 16-bit value 0x1234 becomes 0x34, 0x12.
  for (size_t i = 0; i < sizeof(T); ++i)
    bytes[i] = static_cast<uint8_t>(static_cast<uint64_t>(p_Value) >> (8u * i));
  appendBytes(p_Buffer, bytes, sizeof(T));
}

bool takeBytes(ReadSerializer& p_Reader, void* p_Bytes, uint32_t p_Count)
{
  if (p_Reader.failed || p_Count > p_Reader.remaining())
  {
    p_Reader.failed = true;
    return false;
  }
  // A null p_Bytes only moves the read position, which is how skipNext works.
  if (p_Count > 0u && p_Bytes != nullptr)
    std::memcpy(p_Bytes, p_Reader.buffer->data() + p_Reader.buffer->readPosition, p_Count);
  p_Reader.buffer->readPosition += p_Count;
  return true;
}

template <typename T> bool takeLittleEndian(ReadSerializer& p_Reader, T& p_Value)
{
  uint8_t bytes[sizeof(T)];
  if (!takeBytes(p_Reader, bytes, sizeof(T)))
    return false;
  // Gathered in 64 bits because a byte would be promoted only to int, too narrow for the shifts of
  // up to 56 that a uint64_t needs.
  uint64_t value = 0u;
  for (size_t i = 0; i < sizeof(T); ++i)
    value |= static_cast<uint64_t>(bytes[i]) << (8u * i);
  p_Value = static_cast<T>(value);
  return true;
}

uint32_t floatBits(float p_Value)
{
  uint32_t bits;
  // Copies the bit pattern, so negative zero and NaN payloads survive; reading the float through
  // an integer pointer would break the aliasing rules.
  std::memcpy(&bits, &p_Value, sizeof bits);
  return bits;
}
} // namespace

LinearBuffer::LinearBuffer(const uint8_t* p_Bytes, size_t p_Count) : m_Bytes(p_Count)
{
  if (p_Count > 0u)
    std::memcpy(m_Bytes.data(), p_Bytes, p_Count);
  // The copied bytes count as already written.
  writePosition = static_cast<uint32_t>(p_Count);
}

void writeNext(LinearBuffer& p_Buffer, bool p_Value) { appendLittleEndian<uint8_t>(p_Buffer, p_Value ? 1u : 0u); }
void writeNext(LinearBuffer& p_Buffer, uint8_t p_Value) { appendLittleEndian(p_Buffer, p_Value); }
void writeNext(LinearBuffer& p_Buffer, uint16_t p_Value) { appendLittleEndian(p_Buffer, p_Value); }
void writeNext(LinearBuffer& p_Buffer, uint32_t p_Value) { appendLittleEndian(p_Buffer, p_Value); }
void writeNext(LinearBuffer& p_Buffer, int32_t p_Value) { appendLittleEndian(p_Buffer, static_cast<uint32_t>(p_Value)); }
void writeNext(LinearBuffer& p_Buffer, uint64_t p_Value) { appendLittleEndian(p_Buffer, p_Value); }
void writeNext(LinearBuffer& p_Buffer, float p_Value) { appendLittleEndian(p_Buffer, floatBits(p_Value)); }

void writeNext(LinearBuffer& p_Buffer, const glm::vec3& p_Value)
{
  writeNext(p_Buffer, p_Value.x);
  writeNext(p_Buffer, p_Value.y);
  writeNext(p_Buffer, p_Value.z);
}

void writeNext(LinearBuffer& p_Buffer, const glm::quat& p_Value)
{
  writeNext(p_Buffer, p_Value.x);
  writeNext(p_Buffer, p_Value.y);
  writeNext(p_Buffer, p_Value.z);
  writeNext(p_Buffer, p_Value.w);
}

// Only the bytes are written, not their count, which the reader has to know or be sent separately.
void writeNext(LinearBuffer& p_Buffer, const uint8_t* p_Bytes, uint32_t p_Count) { appendBytes(p_Buffer, p_Bytes, p_Count); }

void writePadding(LinearBuffer& p_Buffer, uint32_t p_Count)
{
  static const uint8_t kZeroes[64] = {};
  while (p_Count > 0u && !p_Buffer.overflow)
  {
    // Goes out in pieces of at most 64 bytes: 150 becomes 64, 64 and 22. An overflow ends the
    // loop, but whole pieces written before it remain.
    const uint32_t chunk = p_Count < sizeof kZeroes ? p_Count : static_cast<uint32_t>(sizeof kZeroes);
    appendBytes(p_Buffer, kZeroes, chunk);
    p_Count -= chunk;
  }
}

bool readNext(ReadSerializer& p_Reader, bool& p_Value)
{
  uint8_t byte = 0u;
  if (!takeLittleEndian(p_Reader, byte))
    return false;
  // Only the bytes 0 and 1, which the writer produces, are valid; any other fails the whole reader
  // and leaves p_Value unchanged.
  if (byte > 1u)
  {
    p_Reader.failed = true;
    return false;
  }
  p_Value = byte == 1u;
  return true;
}

bool readNext(ReadSerializer& p_Reader, uint8_t& p_Value) { return takeLittleEndian(p_Reader, p_Value); }
bool readNext(ReadSerializer& p_Reader, uint16_t& p_Value) { return takeLittleEndian(p_Reader, p_Value); }
bool readNext(ReadSerializer& p_Reader, uint32_t& p_Value) { return takeLittleEndian(p_Reader, p_Value); }
bool readNext(ReadSerializer& p_Reader, uint64_t& p_Value) { return takeLittleEndian(p_Reader, p_Value); }

bool readNext(ReadSerializer& p_Reader, int32_t& p_Value)
{
  uint32_t bits = 0u;
  if (!takeLittleEndian(p_Reader, bits))
    return false;
  p_Value = static_cast<int32_t>(bits);
  return true;
}

bool readNext(ReadSerializer& p_Reader, float& p_Value)
{
  uint32_t bits = 0u;
  if (!takeLittleEndian(p_Reader, bits))
    return false;
  std::memcpy(&p_Value, &bits, sizeof bits);
  return true;
}

bool readNext(ReadSerializer& p_Reader, glm::vec3& p_Value)
{
  // Read into a local so that p_Value is not left half changed when the data ends early; the
  // components already read stay consumed.
  glm::vec3 value;
  if (!readNext(p_Reader, value.x) || !readNext(p_Reader, value.y) || !readNext(p_Reader, value.z))
    return false;
  p_Value = value;
  return true;
}

bool readNext(ReadSerializer& p_Reader, glm::quat& p_Value)
{
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
  if (!readNext(p_Reader, x) || !readNext(p_Reader, y) || !readNext(p_Reader, z) || !readNext(p_Reader, w))
    return false;
  // The stream holds x, y, z, w, while the constructor takes w first.
  p_Value = glm::quat(w, x, y, z);
  return true;
}

bool readNext(ReadSerializer& p_Reader, uint8_t* p_Bytes, uint32_t p_Count) { return takeBytes(p_Reader, p_Bytes, p_Count); }
bool skipNext(ReadSerializer& p_Reader, uint32_t p_Count) { return takeBytes(p_Reader, nullptr, p_Count); }
} // namespace Tessel::Foundation::NetUtils
