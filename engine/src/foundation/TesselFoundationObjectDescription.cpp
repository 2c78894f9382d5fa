/*
 * Converts names to and from JSON text, reaches into JSON objects and asks the property metadata
 * whether a property may be written. Names go through the stream operators in both directions, so
 * the reader's rules for blanks and hex hashes apply to JSON values too. Lookups answer null at a
 * gap, which lets them be chained.
 */
#include "TesselFoundationObjectDescription.h"

namespace Tessel::Foundation::DescriptionUtil
{
String nameText(Name32 p_Name)
{
  StringStream stream;
  static_cast<std::ostream&>(stream) & p_Name;
  return stream.str();
}

Name32 readName(const rapidjson::Value& p_Value)
{
  if (!p_Value.IsString() || p_Value.GetStringLength() == 0u)
    return Name32();
  Name32 name;
  StringStream stream;
  static_cast<std::ostream&>(stream) & String(p_Value.GetString(), p_Value.GetStringLength());
  stream.seekg(0);
  static_cast<std::istream&>(stream) & name;
  return name;
}

rapidjson::Value& ensureObjectMember(rapidjson::Value& p_Value, const char* p_Name, Allocator& p_Allocator)
{
  // A value of another type is replaced by an empty object, and its former content is lost.
  if (!p_Value.IsObject())
    p_Value.SetObject();
  if (!p_Value.HasMember(p_Name))
    p_Value.AddMember(rapidjson::Value(p_Name, p_Allocator), rapidjson::Value(rapidjson::kObjectType), p_Allocator);
  // The reference points into p_Value, so adding or removing members there can invalidate it.
  rapidjson::Value& member = p_Value[p_Name];
  if (!member.IsObject())
    member.SetObject();
  return member;
}

const rapidjson::Value* findMember(const rapidjson::Value& p_Value, const char* p_Name)
{
  if (!p_Value.IsObject())
    return nullptr;
  auto member = p_Value.FindMember(p_Name);
  return member != p_Value.MemberEnd() ? &member->value : nullptr;
}

void addMember(rapidjson::Value& p_Object, const char* p_Name, rapidjson::Value& p_Value, Allocator& p_Allocator)
{
  // AddMember moves p_Value and leaves it null; it does not check for a member of the same name.
  p_Object.AddMember(rapidjson::Value(p_Name, p_Allocator), p_Value, p_Allocator);
}

bool mayWriteProperty(const char* p_TypeName, Name32 p_Property)
{
  const rapidjson::Document& metaData = Globals::getPropertyMetaData();
  const rapidjson::Value* type = findMember(metaData, p_TypeName);
  const rapidjson::Value* properties = type != nullptr ? findMember(*type, "Properties") : nullptr;
  const String name = p_Property.getString();
  const rapidjson::Value* property = properties != nullptr ? findMember(*properties, name.c_str()) : nullptr;
  const rapidjson::Value* write = property != nullptr ? findMember(*property, "WritePropertyToJson") : nullptr;
  // No flag means yes. A flag that is present must be the boolean true: a 1 or a string forbids
  // writing.
  return write == nullptr || (write->IsBool() && write->GetBool());
}
} // namespace Tessel::Foundation::DescriptionUtil
