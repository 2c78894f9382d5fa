#pragma once
// What the game's item-data classes share: reflected properties bound straight to a field of
// the description copy each class keeps, the buff list, the serialisation of property-array
// descriptions, and the few engine reads that item rules make outside the item data itself.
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

namespace Tessel::Core
{
class CharacterStatsComponent;
class GameObject;
} // namespace Tessel::Core

namespace Vantrel
{
using BuffList = Tessel::Core::FixedArray<Tessel::Foundation::Name32, unsigned int, 32>;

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
};

// A property array published with the object it belongs to.
struct PropertyArrayEntry
{
  Tessel::Core::PropertyArray* array = nullptr;
  uintptr_t data = 0u;
};
using PropertyArrayList = std::vector<PropertyArrayEntry, Tessel::Core::STLMemoryAllocator<PropertyArrayEntry>>;

// Description of a property array in binary form: the element count (u32), then each
// element description's own serialisation. A count read is bounded by the bytes left.
template <typename ED>
void serializeArrayDesc(Tessel::Core::Serializer& p_Serializer, Tessel::Core::GenericPropertyArrayDesc<ED>& p_Desc)
{
  uint32_t count = p_Desc.getElementDescsCount();
  p_Serializer.serialize(count);
  if (p_Serializer.isReading())
  {
    if (p_Serializer.hasFailed() || !p_Serializer.isCountReadable(count, ED::kMinSerializedBytes))
      return;
    p_Desc.clear();
    for (uint32_t i = 0u; i < count && !p_Serializer.hasFailed(); ++i)
    {
      if (auto* element = static_cast<ED*>(p_Desc.addElementDesc()))
        element->serialize(p_Serializer);
    }
    return;
  }
  for (uint32_t i = 0u; i < count; ++i)
    static_cast<ED*>(p_Desc.getElementDesc(i))->serialize(p_Serializer);
}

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

// The engine reads that item rules make about item types, characters and the player. Each
// has a default; the application module and tests can point them elsewhere.
struct ItemEngineLinks
{
  // The item type's weight (ItemType::getWeight).
  float (*getItemTypeWeight)(const Tessel::Core::ItemType& p_Type) = nullptr;
  // The item type's own item skill name (ItemType::getItemSkillName).
  Tessel::Foundation::Name32 (*getItemTypeSkillName)(const Tessel::Core::ItemType& p_Type) = nullptr;
  // Adds the item type's default buffs (ItemType::addDefaultBuffs).
  void (*addItemTypeDefaultBuffs)(const Tessel::Core::ItemType& p_Type, BuffList& p_List) = nullptr;
  // Whether the game object is a local player (GameObject::_isPlayer).
  bool (*isPlayer)(const Tessel::Core::GameObject& p_Object) = nullptr;
  // The character's proficiency in a weapon kind (CharacterStatsComponent::getWeaponProficiency).
  float (*getWeaponProficiency)(const Tessel::Core::CharacterStatsComponent& p_Stats, uint8_t p_WeaponKind) = nullptr;
  // The scripted gameplay's implant total: the player's weapon proficiency bonus for a kind.
  float (*getPlayerWeaponProficiencyBonus)(uint8_t p_WeaponKind) = nullptr;
  // Adds one item of the type to the inventory of the application's player 0.
  void (*givePlayerItem)(Tessel::Core::ItemType& p_Type) = nullptr;
};

// The links in use; every entry is set (to its default when nothing else was installed).
ItemEngineLinks& getItemEngineLinks();
// Puts every entry back to its default.
void resetItemEngineLinks();
} // namespace Vantrel
