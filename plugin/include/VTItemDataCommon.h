#pragma once
// What the game's item-data classes share: reflected properties bound straight to a field of
// the description copy each class keeps, the buff list, the copy of property-array
// descriptions, the player's inventory and the player's weapon proficiency bonus.
//
// Accessors store and return values unchanged: no range checks, no clamping, no
// notification. Scalars pass by value, names, vectors and object ids by const reference.

#include "TesselCoreFixedArray.h"
#include "TesselCoreItem.h"
#include "TesselCoreObjectDesc.h"
#include "TesselCoreProperty.h"
#include "TesselCorePropertyArray.h"
#include "TesselCoreSerializer.h"
#include "TesselFoundationName32.h"

#include <cstdint>
#include <limits>
#include <type_traits>

namespace Vantrel
{
using BuffList = Tessel::Core::BuffNameList;

// Item numbers that are integers are truncated toward zero. Values from item descriptions can
// be anything, so values beyond 32 bits saturate and a value that is no number gives 0.
inline int32_t truncateToInt32(float p_Value)
{
  if (!(p_Value == p_Value))
    return 0;
  if (p_Value >= 2147483648.0f)
    return std::numeric_limits<int32_t>::max();
  if (p_Value <= -2147483648.0f)
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(p_Value);
}
inline int32_t clampToInt32(int64_t p_Value)
{
  if (p_Value > std::numeric_limits<int32_t>::max())
    return std::numeric_limits<int32_t>::max();
  if (p_Value < std::numeric_limits<int32_t>::min())
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(p_Value);
}

// Appends the name unless the list holds it already. A full list keeps its 32 names: the
// array reports the misuse and refuses the name.
void addBuffNameOnce(BuffList& p_List, Tessel::Foundation::Name32 p_Name);

namespace Detail
{
template <typename>
struct FieldPointerTraits;

template <typename D, typename T>
struct FieldPointerTraits<T D::*>
{
  using Desc = D;
  using Value = T;
  static constexpr bool kByValue = std::is_arithmetic_v<T>;
  using Argument = std::conditional_t<kByValue, T, const T&>;
};
} // namespace Detail

template <auto Field>
using FieldValue = typename Detail::FieldPointerTraits<decltype(Field)>::Value;
template <auto Field>
using FieldArgument = typename Detail::FieldPointerTraits<decltype(Field)>::Argument;

// Inside an item-data class whose description copy is the member m_Desc: one getter and one
// setter per field of the description, chosen by the field's member pointer.
#define VT_DESC_FIELD_ACCESSORS                                        \
  template <auto Field>                                                \
  void setDescField(::Vantrel::FieldArgument<Field> p_Value)           \
  {                                                                    \
    m_Desc.*Field = p_Value;                                           \
  }                                                                    \
  template <auto Field>                                                \
  ::Vantrel::FieldArgument<Field> getDescField() const                 \
  {                                                                    \
    return m_Desc.*Field;                                              \
  }

// The reflected property of one description field of class C.
template <typename C, auto Field>
class FieldProperty : public Tessel::Core::GenericProperty<C, FieldValue<Field>, FieldArgument<Field>>
{
  using Base = Tessel::Core::GenericProperty<C, FieldValue<Field>, FieldArgument<Field>>;

public:
  explicit FieldProperty(Tessel::Foundation::Name32 p_Name)
      : Base(p_Name, &C::template setDescField<Field>, &C::template getDescField<Field>)
  {
  }
  // Breakpoints list their one value property under a shared name.
  void rename(Tessel::Foundation::Name32 p_Name) { this->_setName(p_Name); }
};

template <typename C, auto Field>
class FieldEnumProperty : public Tessel::Core::GenericEnumProperty<C, unsigned char>
{
public:
  FieldEnumProperty(Tessel::Foundation::Name32 p_Name, const char* p_Names)
      : Tessel::Core::GenericEnumProperty<C, unsigned char>(p_Name, p_Names, &C::template setDescField<Field>,
                                                            &C::template getDescField<Field>)
  {
  }
};

template <typename C, auto Field>
class FieldBitMaskProperty : public Tessel::Core::GenericBitMaskProperty<C, FieldValue<Field>>
{
public:
  FieldBitMaskProperty(Tessel::Foundation::Name32 p_Name, const char* p_Names)
      : Tessel::Core::GenericBitMaskProperty<C, FieldValue<Field>>(p_Name, p_Names, &C::template setDescField<Field>,
                                                                   &C::template getDescField<Field>)
  {
    // Type-erased mask values are "UInt32" whatever the width.
    this->typeName = Tessel::Foundation::Name32("UInt32");
  }
  Tessel::Foundation::NonRTTIAny getAny(Tessel::Core::Object* p_Object) const override
  {
    const FieldValue<Field> value =
        Tessel::Core::invokeMember(static_cast<const C*>(p_Object), &C::template getDescField<Field>);
    return Tessel::Foundation::NonRTTIAny(value, Tessel::Foundation::Name32("UInt32"));
  }
  Tessel::Foundation::NonRTTIAny stringToAny(const Tessel::Foundation::String& p_Text) const override
  {
    return Tessel::Foundation::NonRTTIAny(this->textToBits(p_Text), Tessel::Foundation::Name32("UInt32"));
  }
};

using PropertyArrayEntry = Tessel::Core::PropertyArrayEntry;
using PropertyArrayList = Tessel::Core::PropertyArrayList;

// Copies an array description element by element (descriptions own their elements).
template <typename ED>
void copyArrayDesc(Tessel::Core::GenericPropertyArrayDesc<ED>& p_To, const Tessel::Core::GenericPropertyArrayDesc<ED>& p_From)
{
  if (&p_To == &p_From)
    return;
  p_To.clear();
  for (uint32_t i = 0u; i < p_From.getElementDescsCount(); ++i)
  {
    if (auto* element = static_cast<ED*>(p_To.addElementDesc()))
      *element = *static_cast<const ED*>(p_From.getElementDesc(i));
  }
}

// The player's weapon proficiency bonus of a weapon kind, one of the per-kind totals of the
// player's implant modifiers that the hard-coded gameplay keeps. Until the gameplay installs
// its function every kind answers 0; installing null restores that.
using PlayerWeaponProficiencyBonusFunction = float (*)(uint8_t p_WeaponKind);
void setPlayerWeaponProficiencyBonusFunction(PlayerWeaponProficiencyBonusFunction p_Function);
float getPlayerWeaponProficiencyBonus(uint8_t p_WeaponKind);

// Adds one item of the type to the inventory of the application's player 0; nothing without
// an application, player 0 or its inventory.
void givePlayerItem(const Tessel::Core::ItemType& p_Type);
} // namespace Vantrel
