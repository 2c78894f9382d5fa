/*
 * Stores item breakpoints, lists their properties and totals their bonuses at a given level. A
 * breakpoint keeps an integer, a float and a name side by side, and its bonus type decides which
 * one is listed as "BonusValue", so the type has to be set before the value. The functions in
 * Breakpoints walk an array, pick the elements reached at the level that have the wanted bonus
 * type, and add up or collect one fixed field of them.
 */
#include "VTItemBreakpoints.h"

#include "VTItemEnums.h"

namespace Vantrel
{
namespace
{
using Tessel::Foundation::Name32;

// The three value properties of one breakpoint class. They are shared by all breakpoints of
// the class, so the one listed answers to "BonusValue" from then on.
template <typename C>
struct BreakpointProperties
{
  explicit BreakpointProperties(const char* p_BonusTypeNames)
      : unlockItemLevel(Name32("UnlockItemLevel")), bonusType(Name32("BonusType"), p_BonusTypeNames),
        bonusValueInt(Name32("BonusValueInt")), bonusValueFloat(Name32("BonusValueFloat")),
        bonusValueObjectName(Name32("BonusValueObjectName"))
  {
  }

  enum class Value
  {
    None,
    Int,
    Float,
    Name
  };

  // Appends level and type, then at most one value; with Value::None the list has no "BonusValue"
  // entry.
  void addToList(Tessel::Core::PropertyList& p_List, const C* p_Object, Value p_Value)
  {
    const auto data = reinterpret_cast<uintptr_t>(p_Object);
    p_List.push_back({&unlockItemLevel, data});
    p_List.push_back({&bonusType, data});
    Tessel::Core::Property* chosen = nullptr;
    switch (p_Value)
    {
    case Value::Int:
      // The constructor gives the value properties distinct names, so the chosen one must be
      // renamed before a lookup by "BonusValue" can match it.
      bonusValueInt.rename(bonusValueName());
      chosen = &bonusValueInt;
      break;
    case Value::Float:
      bonusValueFloat.rename(bonusValueName());
      chosen = &bonusValueFloat;
      break;
    case Value::Name:
      bonusValueObjectName.rename(bonusValueName());
      chosen = &bonusValueObjectName;
      break;
    case Value::None:
      break;
    }
    if (chosen != nullptr)
      p_List.push_back({chosen, data});
  }

  static Name32 bonusValueName()
  {
    static const Name32 s_Name("BonusValue");
    return s_Name;
  }

  FieldProperty<C, &BreakpointFields::UnlockItemLevel> unlockItemLevel;
  FieldEnumProperty<C, &BreakpointFields::BonusType> bonusType;
  FieldProperty<C, &BreakpointFields::BonusValueInt> bonusValueInt;
  FieldProperty<C, &BreakpointFields::BonusValueFloat> bonusValueFloat;
  FieldProperty<C, &BreakpointFields::BonusValueObjectName> bonusValueObjectName;
};
} // namespace

void BreakpointDesc::serialize(Tessel::Core::Serializer& p_Serializer)
{
  // The call order is the stored order, and all three values are written whatever the bonus type;
  // reordering would load existing data into the wrong fields.
  p_Serializer.serialize(UnlockItemLevel);
  p_Serializer.serialize(BonusType);
  p_Serializer.serialize(BonusValueInt);
  p_Serializer.serialize(BonusValueFloat);
  p_Serializer.serialize(BonusValueObjectName);
}

void BreakpointElement::initFromDescription(const Tessel::Core::PropertyArrayElementDesc* p_Desc)
{
  if (p_Desc != nullptr)
    m_Desc = *static_cast<const BreakpointDesc*>(p_Desc);
}

void BreakpointElement::saveToDescription(Tessel::Core::PropertyArrayElementDesc* p_Desc) const
{
  // Assigning through BreakpointFields writes only those values and leaves the rest of the
  // description object as it was.
  if (p_Desc != nullptr)
    static_cast<BreakpointFields&>(*static_cast<BreakpointDesc*>(p_Desc)) = m_Desc;
}

void WeaponBreakpoint::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  using Properties = BreakpointProperties<WeaponBreakpoint>;
  // Static because the list receives pointers to these properties, which must outlive this call.
  static Properties s_Properties(ItemEnumNames::kWeaponBonusType);
  const uint8_t type = m_Desc.BonusType;
  Properties::Value value = Properties::Value::None;
  // The order of the tests matters: type 3 lists the integer, type 11 the float unless it is
  // kWeaponBonusItemBuff, and a type above 11 that is not the buff lists no value.
  if (type <= 5u)
    value = Properties::Value::Int;
  else if (type == kWeaponBonusItemBuff)
    value = Properties::Value::Name;
  else if (type <= 11u)
    value = Properties::Value::Float;
  s_Properties.addToList(p_List, this, value);
}

void ArmorBreakpoint::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  using Properties = BreakpointProperties<ArmorBreakpoint>;
  static Properties s_Properties(ItemEnumNames::kArmorBonusType);
  const uint8_t type = m_Desc.BonusType;
  Properties::Value value = Properties::Value::None;
  if (type <= 5u)
    value = Properties::Value::Int;
  else if (type == kArmorBonusItemBuff)
    value = Properties::Value::Name;
  else if (type <= 15u)
    value = Properties::Value::Float;
  s_Properties.addToList(p_List, this, value);
}

void ImplantBreakpoint::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  using Properties = BreakpointProperties<ImplantBreakpoint>;
  static Properties s_Properties(ItemEnumNames::kImplantBonusType);
  const uint8_t type = m_Desc.BonusType;
  Properties::Value value = Properties::Value::None;
  // Tested first so that this type stays a name even if its number falls inside the integer range
  // below.
  if (type == kImplantBonusItemSkillName)
    value = Properties::Value::Name;
  else if (type <= kImplantBonusNumberOfInjectionsAfterMedbay)
    value = Properties::Value::Int;
  s_Properties.addToList(p_List, this, value);
}

namespace Breakpoints
{
namespace
{
const BreakpointFields& fieldsAt(const Tessel::Core::PropertyArray& p_List, uint32_t p_Index)
{
  // The cast is unchecked, so the array must hold only BreakpointElement objects.
  return static_cast<const BreakpointElement*>(p_List.getElement(p_Index))->getFields();
}
} // namespace

float sumFloat(const Tessel::Core::PropertyArray& p_List, int32_t p_BonusType, int32_t p_Level)
{
  float sum = 0.0f;
  for (uint32_t i = 0u; i < p_List.getElementsCount(); ++i)
  {
    const BreakpointFields& fields = fieldsAt(p_List, i);
    // Matching rows add up, so 0.5 and 0.25 give 0.75. The float is read whatever the type, so
    // callers must pass a type that stores one.
    if (fields.isReachedAt(p_Level) && fields.BonusType == p_BonusType)
      sum += fields.BonusValueFloat;
  }
  return sum;
}

uint32_t sumInt(const Tessel::Core::PropertyArray& p_List, int32_t p_BonusType, int32_t p_Level)
{
  uint32_t sum = 0u;
  for (uint32_t i = 0u; i < p_List.getElementsCount(); ++i)
  {
    const BreakpointFields& fields = fieldsAt(p_List, i);
    // Unsigned addition wraps modulo 2^32: a stored -1 added to 5 gives 4.
    if (fields.isReachedAt(p_Level) && fields.BonusType == p_BonusType)
      sum += static_cast<uint32_t>(fields.BonusValueInt);
  }
  return sum;
}

void collectBuffNames(const Tessel::Core::PropertyArray& p_List, int32_t p_BuffType, int32_t p_Level, BuffList& p_Names)
{
  for (uint32_t i = 0u; i < p_List.getElementsCount(); ++i)
  {
    const BreakpointFields& fields = fieldsAt(p_List, i);
    // p_Names is not cleared first, so several arrays can be gathered into one list without
    // duplicates.
    if (fields.isReachedAt(p_Level) && fields.BonusType == p_BuffType)
      addBuffNameOnce(p_Names, fields.BonusValueObjectName);
  }
}
} // namespace Breakpoints
} // namespace Vantrel
