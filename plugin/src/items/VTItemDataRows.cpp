#include "VTItemDataRows.h"

#include "TesselCoreLog.h"
#include "TesselCoreProperty.h"
#include "TesselCorePropertyArray.h"
#include "TesselFoundationMemory.h"
#include "TesselFoundationStringUtil.h"
#include "VTItemUpgrade.h"

#include <cstdint>

namespace Vantrel::ItemDataRows
{
namespace
{
using Tessel::Core::ItemType;
using Tessel::Core::Object;
using Tessel::Core::Property;
using Tessel::Core::PropertyArray;
using Tessel::Foundation::Name32;
using Tessel::Foundation::String;
using Tessel::Foundation::StringUtil;

void report(int p_Line, const char* p_Function, const String& p_Text)
{
  Tessel::Core::LogManager::getDefaultLog()->logMessage(__FILE__, p_Function, p_Line, 2, p_Text);
}

// The value as the text its property reads; empty for a value that has no text form.
String textOf(const rapidjson::Value& p_Value)
{
  if (p_Value.IsString())
    return String(p_Value.GetString(), p_Value.GetStringLength());
  if (p_Value.IsBool())
    return p_Value.GetBool() ? "true" : "false";
  if (p_Value.IsInt())
    return StringUtil::toString(p_Value.GetInt());
  if (p_Value.IsUint())
    return StringUtil::toString(static_cast<uint64_t>(p_Value.GetUint()));
  if (p_Value.IsNumber())
    return StringUtil::toString(p_Value.GetFloat());
  return String();
}

bool isMask(const Property& p_Property)
{
  static const Name32 s_MaskType("UInt32");
  return p_Property.getTypeName() == s_MaskType && !p_Property.getEnumeratedNames().empty();
}

// Sets one value through its property. An enumeration takes one of its names (or the number
// of one), a bit mask the names of its flags joined by "|"; a name the property does not know
// is reported, the enumeration then keeps its value and the mask the flags it knows. With
// p_MaskNumbers a whole number for a 32-bit mask is set as its type-erased value, which also
// reaches bits that have no name.
bool setValue(Object& p_Object, const char* p_Key, Name32 p_Name, const rapidjson::Value& p_Value, const String& p_What,
              bool p_MaskNumbers)
{
  static const char* const s_Function = "Vantrel::ItemDataRows::setValue";
  const Property* property = p_Object.findProperty(p_Name);
  if (property == nullptr)
  {
    report(__LINE__, s_Function, p_What + " has no property '" + p_Key + "' to read");
    return false;
  }
  if (isMask(*property) && p_Value.IsUint())
  {
    if (!p_MaskNumbers)
    {
      report(__LINE__, s_Function, p_What + ": '" + p_Key + "' takes the names of its flags, not a number");
      return false;
    }
    property->setAny(&p_Object, Tessel::Foundation::NonRTTIAny(static_cast<uint32_t>(p_Value.GetUint()), Name32("UInt32")));
    return true;
  }
  const String text = textOf(p_Value);
  if (text.empty() && !p_Value.IsString())
  {
    report(__LINE__, s_Function, p_What + ": '" + p_Key + "' has a value of no property type");
    return false;
  }
  const bool set = property->set(&p_Object, text);
  // A mask skips the names it does not know; the text is then no valid text of it.
  const bool known = !isMask(*property) || property->isValidString(text);
  if (!set || !known)
  {
    String names;
    for (const String& name : property->getEnumeratedNames())
      names += (names.empty() ? "" : ", ") + name;
    report(__LINE__, s_Function,
           p_What + ": '" + text + "' is no value of '" + p_Key + "'" + (names.empty() ? String() : " (" + names + ")") +
               "; it keeps '" + property->get(&p_Object) + "'");
    return false;
  }
  return true;
}

String describe(const ItemType& p_Type)
{
  return "The item type '" + p_Type.getName().getString() + "'";
}

PropertyArray* findArray(const Tessel::Core::ItemTypeAdditionalData& p_Data, Name32 p_Name)
{
  Tessel::Core::PropertyArrayList arrays;
  p_Data.addPropertyArraysToList(arrays);
  for (const Tessel::Core::PropertyArrayEntry& entry : arrays)
  {
    if (entry.array != nullptr && entry.array->getName() == p_Name)
      return entry.array;
  }
  return nullptr;
}

// Each row of the list becomes one element of the data's array, its keys read in the order
// of p_Keys (a key missing in a row leaves the element's default).
template <size_t N>
void readRows(ItemType& p_Type, Name32 p_Array, const rapidjson::Value& p_Block, const char* p_List, const RowKey (&p_Keys)[N])
{
  static const char* const s_Function = "Vantrel::ItemDataRows::readRows";
  Tessel::Core::ItemTypeAdditionalData* data = p_Type.getAdditionalData().getLive();
  if (data == nullptr || !p_Block.HasMember(p_List))
    return;
  const rapidjson::Value& rows = p_Block[p_List];
  PropertyArray* array = findArray(*data, p_Array);
  if (array == nullptr || !rows.IsArray())
  {
    report(__LINE__, s_Function,
           describe(p_Type) + " has no list '" + p_List + "' of its data's array '" + p_Array.getString() + "'; it is left out");
    return;
  }
  uint32_t index = 0u;
  for (const rapidjson::Value& row : rows.GetArray())
  {
    const String what = describe(p_Type) + ", " + p_List + " row " + StringUtil::toString(index++);
    if (!row.IsObject())
    {
      report(__LINE__, s_Function, what + " is no object; it is left out");
      continue;
    }
    Tessel::Core::PropertyArrayElement* element = array->addElement();
    if (element == nullptr)
    {
      report(__LINE__, s_Function, what + " finds the array full");
      return;
    }
    for (const RowKey& key : p_Keys)
    {
      if (row.HasMember(key.key))
        setValue(*element, key.key, key.property, row[key.key], what, true);
    }
  }
}
} // namespace

void readValues(ItemType& p_Type, const rapidjson::Value& p_Block, const RowKey* p_Keys, size_t p_Count)
{
  Tessel::Core::ItemTypeAdditionalData* data = p_Type.getAdditionalData().getLive();
  if (data == nullptr || !p_Block.IsObject())
    return;
  const String what = describe(p_Type);
  for (size_t i = 0u; i < p_Count; ++i)
  {
    if (p_Block.HasMember(p_Keys[i].key))
      setValue(*data, p_Keys[i].key, p_Keys[i].property, p_Block[p_Keys[i].key], what, false);
  }
}

void readProperties(ItemType& p_Type, const rapidjson::Value& p_Block)
{
  Tessel::Core::ItemTypeAdditionalData* data = p_Type.getAdditionalData().getLive();
  if (data == nullptr || !p_Block.HasMember("properties") || !p_Block["properties"].IsObject())
    return;
  const String what = describe(p_Type);
  for (const auto& member : p_Block["properties"].GetObject())
    setValue(*data, member.name.GetString(), Name32::fromText(member.name.GetString()), member.value, what, false);
}

void readUpgrades(ItemType& p_Type, const rapidjson::Value& p_Block)
{
  static const RowKey kKeys[] = {
    {"baseIncrease", Name32("BaseIncrease")}, {"curve", ItemUpgrade::kCurveCodeProperty}, {"mask", Name32("UpgradeMask")}};
  readRows(p_Type, Name32("ItemUpgrade"), p_Block, "upgrades", kKeys);
}

void readBreakpoints(ItemType& p_Type, Name32 p_Array, const rapidjson::Value& p_Block)
{
  // The three values share the property "BonusValue", which the bonus type gives its type.
  static const RowKey kKeys[] = {{"level", Name32("UnlockItemLevel")}, {"bonusType", Name32("BonusType")},
                                 {"int", Name32("BonusValue")},        {"float", Name32("BonusValue")},
                                 {"object", Name32("BonusValue")}};
  readRows(p_Type, p_Array, p_Block, "breakpoints", kKeys);
}
} // namespace Vantrel::ItemDataRows
