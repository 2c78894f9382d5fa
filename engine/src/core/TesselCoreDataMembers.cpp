/*
 * Reads optional members of a JSON object into values the caller has already set to their
 * defaults. A missing member returns true and keeps the default; a member of the wrong type
 * returns false and also leaves the value alone.
 */
#include "TesselCoreDataMembers.h"

#include "TesselCoreDataManagers.h"

namespace Tessel::Core::DataMembers
{
bool readNumber(const rapidjson::Value& p_Entry, const char* p_Member, float& p_Value)
{
  if (!p_Entry.HasMember(p_Member))
    return true;
  if (!p_Entry[p_Member].IsNumber())
    return false;
  p_Value = p_Entry[p_Member].GetFloat();
  return true;
}

bool readUnsigned(const rapidjson::Value& p_Entry, const char* p_Member, uint32_t& p_Value)
{
  if (!p_Entry.HasMember(p_Member))
    return true;
  // IsUint turns away negative numbers, fractions and values beyond 32 bits.
  if (!p_Entry[p_Member].IsUint())
    return false;
  p_Value = p_Entry[p_Member].GetUint();
  return true;
}

bool readInteger(const rapidjson::Value& p_Entry, const char* p_Member, int32_t& p_Value)
{
  if (!p_Entry.HasMember(p_Member))
    return true;
  if (!p_Entry[p_Member].IsInt())
    return false;
  p_Value = p_Entry[p_Member].GetInt();
  return true;
}

bool readName(const rapidjson::Value& p_Entry, const char* p_Member, Foundation::Name32& p_Value)
{
  if (!p_Entry.HasMember(p_Member))
    return true;
  if (!p_Entry[p_Member].IsString())
    return false;
  // Hash spellings such as "0x0000002A" are accepted as well as plain names.
  p_Value = nameFromDataText(p_Entry[p_Member].GetString());
  return true;
}
} // namespace Tessel::Core::DataMembers
