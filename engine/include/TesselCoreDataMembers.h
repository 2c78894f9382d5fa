#pragma once

// The optional members of an entry of the engine's data files: a member that is absent leaves the
// value as it was; one that is there must be of its kind, else the entry is refused (false).

#include "TesselFoundationName32.h"

#include <rapidjson/document.h>

#include <cstdint>

namespace Tessel::Core::DataMembers
{
bool readNumber(const rapidjson::Value& p_Entry, const char* p_Member, float& p_Value);
bool readUnsigned(const rapidjson::Value& p_Entry, const char* p_Member, uint32_t& p_Value);
bool readInteger(const rapidjson::Value& p_Entry, const char* p_Member, int32_t& p_Value);
// A text, or a hash written as "0x" and eight hexadecimal digits.
bool readName(const rapidjson::Value& p_Entry, const char* p_Member, Foundation::Name32& p_Value);
} // namespace Tessel::Core::DataMembers
