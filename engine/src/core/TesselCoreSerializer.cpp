/*
 * Writes values to a byte buffer and reads them back in the same layout, least significant byte
 * first. The writer's methods go through put and the reader's through take, so a caller must read
 * in the order it wrote, with the same types. The first failure sticks: later reads leave their
 * targets as they were, so a caller can check once at the end.
 */
#include "TesselCoreSerializer.h"

#include <cstring>

namespace Tessel::Core
{
namespace
{
uint32_t floatBits(float p_Value)
{
  uint32_t bits = 0u;
  std::memcpy(&bits, &p_Value, sizeof(bits));
  return bits;
}

float bitsFloat(uint32_t p_Bits)
{
  float value = 0.0f;
  std::memcpy(&value, &p_Bits, sizeof(value));
  return value;
}
} // namespace

// To be asked before memory is reserved for a count taken from the data. The product is taken in
// 64 bits: 0x40000000 elements of 4 bytes would wrap to 0 in 32 bits and pass. When writing, only
// an earlier failure gives false.
bool Serializer::isCountReadable(uint32_t p_Count, uint32_t p_MinElementBytes)
{
  if (!isReading() || m_Failed)
    return !m_Failed;
  if (static_cast<uint64_t>(p_Count) * p_MinElementBytes > getBytesLeft())
  {
    fail("Count exceeds the data left");
    return false;
  }
  return true;
}

void Serializer::fail(const Foundation::String& p_Reason)
{
  if (m_Failed)
    return;
  m_Failed = true;
  m_Failure = p_Reason;
}

// The value 0x0102 in two bytes goes out as 02 01; bits beyond p_Bytes are dropped.
void MemoryWriteSerializer::put(uint64_t p_Value, int p_Bytes)
{
  for (int i = 0; i < p_Bytes; ++i)
    m_Data.push_back(static_cast<uint8_t>(p_Value >> (8 * i)));
}

void MemoryWriteSerializer::serializeName32(Foundation::Name32& p_Value)
{
  put(p_Value.getHash(), 4);
}

void MemoryWriteSerializer::serializeU32(uint32_t& p_Value)
{
  put(p_Value, 4);
}

void MemoryWriteSerializer::serializeI32(int32_t& p_Value)
{
  put(static_cast<uint32_t>(p_Value), 4);
}

void MemoryWriteSerializer::serializeU16(uint16_t& p_Value)
{
  put(p_Value, 2);
}

void MemoryWriteSerializer::serializeU8(uint8_t& p_Value)
{
  put(p_Value, 1);
}

void MemoryWriteSerializer::serializeBool(bool& p_Value)
{
  put(p_Value ? 1u : 0u, 1);
}

void MemoryWriteSerializer::serializeF32(float& p_Value)
{
  put(floatBits(p_Value), 4);
}

void MemoryWriteSerializer::serializeVec3(glm::vec3& p_Value)
{
  put(floatBits(p_Value.x), 4);
  put(floatBits(p_Value.y), 4);
  put(floatBits(p_Value.z), 4);
}

void MemoryWriteSerializer::serializeName32List(Name32List& p_Value)
{
  put(static_cast<uint32_t>(p_Value.size()), 4);
  for (const Foundation::Name32& name : p_Value)
    put(name.getHash(), 4);
}

// Takes all the bytes or none: on failure neither the position nor p_Value changes.
bool MemoryReadSerializer::take(uint64_t& p_Value, int p_Bytes)
{
  if (hasFailed())
    return false;
  if (getBytesLeft() < static_cast<uint64_t>(p_Bytes))
  {
    fail("Unexpected end of data");
    return false;
  }
  uint64_t value = 0u;
  for (int i = 0; i < p_Bytes; ++i)
    value |= static_cast<uint64_t>(m_Data[m_Position + i]) << (8 * i);
  m_Position += static_cast<size_t>(p_Bytes);
  p_Value = value;
  return true;
}

void MemoryReadSerializer::serializeName32(Foundation::Name32& p_Value)
{
  uint64_t value = 0u;
  if (take(value, 4))
    p_Value = Foundation::Name32(static_cast<uint32_t>(value));
}

void MemoryReadSerializer::serializeU32(uint32_t& p_Value)
{
  uint64_t value = 0u;
  if (take(value, 4))
    p_Value = static_cast<uint32_t>(value);
}

void MemoryReadSerializer::serializeI32(int32_t& p_Value)
{
  uint64_t value = 0u;
  if (take(value, 4))
    p_Value = static_cast<int32_t>(static_cast<uint32_t>(value));
}

void MemoryReadSerializer::serializeU16(uint16_t& p_Value)
{
  uint64_t value = 0u;
  if (take(value, 2))
    p_Value = static_cast<uint16_t>(value);
}

void MemoryReadSerializer::serializeU8(uint8_t& p_Value)
{
  uint64_t value = 0u;
  if (take(value, 1))
    p_Value = static_cast<uint8_t>(value);
}

void MemoryReadSerializer::serializeBool(bool& p_Value)
{
  uint64_t value = 0u;
  if (take(value, 1))
    p_Value = value != 0u;
}

void MemoryReadSerializer::serializeF32(float& p_Value)
{
  uint64_t value = 0u;
  if (take(value, 4))
    p_Value = bitsFloat(static_cast<uint32_t>(value));
}

// The whole size is checked first, since three separate reads over 8 remaining bytes would change
// x and y and leave z old.
void MemoryReadSerializer::serializeVec3(glm::vec3& p_Value)
{
  if (getBytesLeft() < 12u)
  {
    fail("Unexpected end of data");
    return;
  }
  serializeF32(p_Value.x);
  serializeF32(p_Value.y);
  serializeF32(p_Value.z);
}

// The checked count vouches for the bytes of each take in the loop. Names are gathered aside and
// swapped in at the end, so a bad count leaves p_Value unchanged.
void MemoryReadSerializer::serializeName32List(Name32List& p_Value)
{
  uint64_t count = 0u;
  if (!take(count, 4) || !isCountReadable(static_cast<uint32_t>(count), 4u))
    return;
  Name32List names;
  names.reserve(static_cast<size_t>(count));
  for (uint64_t i = 0u; i < count; ++i)
  {
    uint64_t hash = 0u;
    take(hash, 4);
    names.push_back(Foundation::Name32(static_cast<uint32_t>(hash)));
  }
  p_Value.swap(names);
}
} // namespace Tessel::Core
