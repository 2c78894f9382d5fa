/*
 * Reads values from a JSON list, one entry per serialize call, so the order of the calls must
 * match the order of the entries. next hands out an entry and moves the position on, and the typed
 * methods check it before they store it. After a missing or mismatched entry has been reported
 * through failAt, next gives null and later calls leave their arguments as they were.
 */
#include "TesselCoreJsonListSerializer.h"

#include "TesselCoreDataManagers.h"

#include <limits>
#include <string>

namespace Tessel::Core
{
namespace
{
// Accepts text or an unsigned 32-bit number, which goes straight into the Name32. A negative
// number, a fraction or another kind of value returns false.
bool nameFrom(const rapidjson::Value& p_Value, Foundation::Name32& p_Name)
{
  if (p_Value.IsString())
  {
    p_Name = p_Value.GetStringLength() == 0u ? Foundation::Name32::Blank : nameFromDataText(p_Value.GetString());
    return true;
  }
  if (p_Value.IsUint())
  {
    p_Name = Foundation::Name32(static_cast<uint32_t>(p_Value.GetUint()));
    return true;
  }
  return false;
}
} // namespace

const rapidjson::Value* JsonListReadSerializer::next(const char* p_Kind)
{
  if (hasFailed())
    return nullptr;
  // Kept for failAt, which has to tell a missing entry from one of the wrong kind.
  m_Taken = m_List.IsArray() && m_Position < m_List.Size();
  if (!m_Taken)
  {
    failAt(p_Kind);
    return nullptr;
  }
  return &m_List[m_Position++];
}

// Messages number the entries from 1. After a take, m_Position already equals that number; when
// two entries are used up and a third is wanted it is still 2, hence the + 1.
void JsonListReadSerializer::failAt(const char* p_Kind)
{
  // Called with the entry taken (the position is past it), or with none left to take.
  if (!m_List.IsArray())
    fail("the description is no list");
  else if (!m_Taken)
    fail(Foundation::String(("the description ends at entry " + std::to_string(m_Position + 1u) + ", where " + p_Kind +
                             " was to come")
                                .c_str()));
  else
    fail(Foundation::String(("entry " + std::to_string(m_Position) + " of the description is no " + p_Kind).c_str()));
}

// Compares in 64 bits, wide enough for the limits of the types read here: 300 for a uint8_t is
// seen to be above 255 and fails instead of being cut to 44. A number with a fraction is no Int64
// and fails too.
template <typename T>
void JsonListReadSerializer::readWhole(T& p_Value, const char* p_Kind)
{
  const rapidjson::Value* value = next(p_Kind);
  if (value == nullptr)
    return;
  if (!value->IsInt64() || value->GetInt64() < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
      value->GetInt64() > static_cast<int64_t>(std::numeric_limits<T>::max()))
  {
    failAt(p_Kind);
    return;
  }
  p_Value = static_cast<T>(value->GetInt64());
}

void JsonListReadSerializer::serializeName32(Foundation::Name32& p_Value)
{
  const rapidjson::Value* value = next("name");
  Foundation::Name32 read;
  if (value != nullptr && !nameFrom(*value, read))
    failAt("name");
  else if (value != nullptr)
    p_Value = read;
}

void JsonListReadSerializer::serializeU32(uint32_t& p_Value) { readWhole(p_Value, "whole number from 0 to 4294967295"); }
void JsonListReadSerializer::serializeI32(int32_t& p_Value) { readWhole(p_Value, "32-bit whole number"); }
void JsonListReadSerializer::serializeU16(uint16_t& p_Value) { readWhole(p_Value, "whole number from 0 to 65535"); }
void JsonListReadSerializer::serializeU8(uint8_t& p_Value) { readWhole(p_Value, "whole number from 0 to 255"); }

void JsonListReadSerializer::serializeBool(bool& p_Value)
{
  const rapidjson::Value* value = next("true or false");
  if (value != nullptr && !value->IsBool())
    failAt("true or false");
  else if (value != nullptr)
    p_Value = value->GetBool();
}

void JsonListReadSerializer::serializeF32(float& p_Value)
{
  const rapidjson::Value* value = next("number");
  if (value != nullptr && !value->IsNumber())
    failAt("number");
  else if (value != nullptr)
    p_Value = value->GetFloat();
}

void JsonListReadSerializer::serializeVec3(glm::vec3& p_Value)
{
  const rapidjson::Value* value = next("list of three numbers");
  glm::vec3 read(0.0f);
  if (value != nullptr && !vectorFromData(*value, read))
    failAt("list of three numbers");
  else if (value != nullptr)
    p_Value = read;
}

// The names sit in a list of their own that counts as one entry, and it may be empty. The first
// value that is no name ends the loop, and the names read so far are dropped with the local list.
void JsonListReadSerializer::serializeName32List(Name32List& p_Value)
{
  const rapidjson::Value* value = next("list of names");
  if (value == nullptr)
    return;
  Name32List read;
  bool names = value->IsArray();
  for (rapidjson::SizeType i = 0u; names && i < value->Size(); ++i)
  {
    Foundation::Name32 name;
    names = nameFrom((*value)[i], name);
    read.push_back(name);
  }
  if (!names)
  {
    failAt("list of names");
    return;
  }
  p_Value = std::move(read);
}
} // namespace Tessel::Core
