#pragma once
// Reads a description from data text: a JSON list holding the description's values in the order
// its serialize visits them, one list entry per value:
//   Name32             a name text (a "0x" hash too; "" for the blank name) or its hash as a number
//   u32, i32, u16, u8  a whole number within the type's range
//   bool               true or false
//   f32                a number
//   vec3               a list of three numbers
//   Name32 list        a list of names
// A value of another kind, or a list that ends before the description does, fails the
// serializer with the entry's position; whether the description read all of the list is the
// caller's to ask (isAtEnd).

#include "TesselCoreSerializer.h"

#include <rapidjson/document.h>

namespace Tessel::Core
{
class JsonListReadSerializer : public Serializer
{
public:
  // p_List stays the caller's; a value that is no list fails the first read.
  explicit JsonListReadSerializer(const rapidjson::Value& p_List) : m_List(p_List) {}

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

  // Every entry of the list has been read.
  bool isAtEnd() const { return !m_List.IsArray() || m_Position >= m_List.Size(); }

private:
  // The next entry, or null (and the serializer failed) when there is none; p_Kind names what
  // was expected in the failure.
  const rapidjson::Value* next(const char* p_Kind);
  void failAt(const char* p_Kind);
  template <typename T>
  void readWhole(T& p_Value, const char* p_Kind);

  const rapidjson::Value& m_List;
  rapidjson::SizeType m_Position = 0u;
  // Whether the last read took an entry (a failure then names that entry, else the list's end).
  bool m_Taken = false;
};
} // namespace Tessel::Core
