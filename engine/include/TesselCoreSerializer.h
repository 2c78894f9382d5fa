#pragma once
// The engine's serializer: one interface for both directions. Save games, descriptions and
// game objects write and read themselves through the same code path; the mode says which
// way the values flow (1 writing: the values are stored; 2 reading: the values are
// overwritten with what was stored).
//
// Byte encoding of the memory serializers, all little-endian, no padding:
//   u8                 1 byte
//   bool               1 byte, 0 or 1 (reading takes any non-zero byte as true)
//   u16                2 bytes
//   u32, i32           4 bytes (i32 in two's complement)
//   Name32             4 bytes, the hash
//   f32                4 bytes, the IEEE-754 bits
//   vec3               three f32: x, y, z
//   Name32 list        u32 count, then the count's hashes
//   ObjectID           its Name32
//
// Failure: a read past the end of the data, or a count that the caller rejects, puts the
// serializer into the failed state (fail()). From then on every operation leaves its value
// untouched, so a reader can run to its end and test hasFailed() once.
//
// Counts of arrays and vectors are u32. A reader bounds a count before it sizes anything:
// by the capacity of a fixed array, and for vectors by the bytes left (isCountReadable),
// so that no count in a file can make it allocate more than the file could fill.
//
// Item instance data: see setItemInstanceDataIncluded.
//
// Dry runs: a reading pass that only checks the data. Code that, while reading, would change
// objects of the running game (rather than the description being read) skips that change when
// isDryRun() is set.

#include "TesselCoreObjectID.h"
#include "TesselFoundationMemory.h"
#include "TesselFoundationName32.h"

#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

namespace Tessel::Core
{
using Name32List = std::vector<Foundation::Name32, STLMemoryAllocator<Foundation::Name32>>;

class Serializer
{
public:
  static constexpr uint32_t kModeWriting = 1u;
  static constexpr uint32_t kModeReading = 2u;

  virtual ~Serializer() = default;

  virtual uint32_t getMode() const = 0;
  bool isWriting() const { return getMode() == kModeWriting; }
  bool isReading() const { return getMode() == kModeReading; }

  virtual void serializeName32(Foundation::Name32& p_Value) = 0;
  virtual void serializeU32(uint32_t& p_Value) = 0;
  virtual void serializeI32(int32_t& p_Value) = 0;
  virtual void serializeU16(uint16_t& p_Value) = 0;
  virtual void serializeU8(uint8_t& p_Value) = 0;
  virtual void serializeBool(bool& p_Value) = 0;
  virtual void serializeF32(float& p_Value) = 0;
  virtual void serializeVec3(glm::vec3& p_Value) = 0;
  virtual void serializeName32List(Name32List& p_Value) = 0;

  // Overloads by value type.
  void serialize(Foundation::Name32& p_Value) { serializeName32(p_Value); }
  void serialize(uint32_t& p_Value) { serializeU32(p_Value); }
  void serialize(int32_t& p_Value) { serializeI32(p_Value); }
  void serialize(uint16_t& p_Value) { serializeU16(p_Value); }
  void serialize(uint8_t& p_Value) { serializeU8(p_Value); }
  void serialize(bool& p_Value) { serializeBool(p_Value); }
  void serialize(float& p_Value) { serializeF32(p_Value); }
  void serialize(glm::vec3& p_Value) { serializeVec3(p_Value); }
  void serialize(Name32List& p_Value) { serializeName32List(p_Value); }
  // Reading replaces the id only when the read succeeded.
  void serialize(ObjectID& p_Value)
  {
    Foundation::Name32 name = p_Value.getName();
    serializeName32(name);
    if (isReading() && !hasFailed())
      p_Value = ObjectID(name);
  }

  // Reading: the bytes not read yet. Writing: no limit.
  virtual uint64_t getBytesLeft() const { return UINT64_MAX; }

  // Reading: whether p_Count elements of at least p_MinElementBytes each can still be in
  // the data; when not, the serializer fails and false comes back. Writing: true.
  bool isCountReadable(uint32_t p_Count, uint32_t p_MinElementBytes);

  // The first failure is kept; later ones do not replace it.
  void fail(const Foundation::String& p_Reason);
  bool hasFailed() const { return m_Failed; }
  const Foundation::String& getFailure() const { return m_Failure; }

  void setDryRun(bool p_DryRun) { m_DryRun = p_DryRun; }
  bool isDryRun() const { return m_DryRun; }

  // Whether the item records of inventories carry the description of their item's instance
  // data after their own fields (a length-prefixed block). Off by default: a stored format
  // that has it turns it on for the records it writes and reads, so the formats written
  // without it still read as they were.
  void setItemInstanceDataIncluded(bool p_Included) { m_ItemInstanceDataIncluded = p_Included; }
  bool isItemInstanceDataIncluded() const { return m_ItemInstanceDataIncluded; }

private:
  Foundation::String m_Failure;
  bool m_Failed = false;
  bool m_DryRun = false;
  bool m_ItemInstanceDataIncluded = false;
};

// Writes into a growing byte buffer.
class MemoryWriteSerializer : public Serializer
{
public:
  using Bytes = std::vector<uint8_t>;

  uint32_t getMode() const override { return kModeWriting; }

  void serializeName32(Foundation::Name32& p_Value) override;
  void serializeU32(uint32_t& p_Value) override;
  void serializeI32(int32_t& p_Value) override;
  void serializeU16(uint16_t& p_Value) override;
  void serializeU8(uint8_t& p_Value) override;
  void serializeBool(bool& p_Value) override;
  void serializeF32(float& p_Value) override;
  void serializeVec3(glm::vec3& p_Value) override;
  void serializeName32List(Name32List& p_Value) override;

  const Bytes& getData() const { return m_Data; }
  Bytes& getData() { return m_Data; }

private:
  void put(uint64_t p_Value, int p_Bytes);

  Bytes m_Data;
};

// Reads from bytes that stay the caller's.
class MemoryReadSerializer : public Serializer
{
public:
  MemoryReadSerializer(const uint8_t* p_Data, size_t p_Size) : m_Data(p_Data), m_Size(p_Size) {}

  uint32_t getMode() const override { return kModeReading; }

  void serializeName32(Foundation::Name32& p_Value) override;
  void serializeU32(uint32_t& p_Value) override;
  void serializeI32(int32_t& p_Value) override;
  void serializeU16(uint16_t& p_Value) override;
  void serializeU8(uint8_t& p_Value) override;
  void serializeBool(bool& p_Value) override;
  void serializeF32(float& p_Value) override;
  void serializeVec3(glm::vec3& p_Value) override;
  void serializeName32List(Name32List& p_Value) override;

  uint64_t getBytesLeft() const override { return m_Size - m_Position; }
  size_t getPosition() const { return m_Position; }

private:
  // False (and the serializer failed) when fewer bytes are left.
  bool take(uint64_t& p_Value, int p_Bytes);

  const uint8_t* m_Data;
  size_t m_Size;
  size_t m_Position = 0u;
};
} // namespace Tessel::Core
