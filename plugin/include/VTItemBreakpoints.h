#pragma once
// Breakpoints: bonuses of an item type that count once an item instance reaches an item
// level (UnlockItemLevel at most the level). Weapons, armour pieces and implants each have
// their own breakpoint class with its own bonus types; all three hold the same five fields
// and list their one value property under the name "BonusValue".

#include "VTItemDataCommon.h"

namespace Vantrel
{
struct BreakpointFields
{
  int32_t UnlockItemLevel = 0;
  uint8_t BonusType = 0u;
  int32_t BonusValueInt = 0;
  float BonusValueFloat = 0.0f;
  Tessel::Foundation::Name32 BonusValueObjectName;

  bool isReachedAt(int32_t p_Level) const { return UnlockItemLevel <= p_Level; }
};

// UnlockItemLevel (i32), BonusType (u8), BonusValueInt (i32), BonusValueFloat (f32),
// BonusValueObjectName (Name32).
class BreakpointDesc : public Tessel::Core::PropertyArrayElementDesc, public BreakpointFields
{
public:
  static constexpr uint32_t kMinSerializedBytes = 17u;

  void setToDefault() override { static_cast<BreakpointFields&>(*this) = BreakpointFields(); }
  void serialize(Tessel::Core::Serializer& p_Serializer) override;
};

class WeaponBreakpointDesc : public BreakpointDesc
{
};
class ArmorBreakpointDesc : public BreakpointDesc
{
};
class ImplantBreakpointDesc : public BreakpointDesc
{
};

class BreakpointElement : public Tessel::Core::PropertyArrayElement
{
public:
  void initFromDescription(const Tessel::Core::PropertyArrayElementDesc* p_Desc) override;
  void saveToDescription(Tessel::Core::PropertyArrayElementDesc* p_Desc) const override;

  const BreakpointFields& getFields() const { return m_Desc; }
  BreakpointFields& getFields() { return m_Desc; }

  VT_DESC_FIELD_ACCESSORS

protected:
  BreakpointFields m_Desc;
};

class WeaponBreakpoint : public BreakpointElement
{
public:
  // UnlockItemLevel, BonusType, then by bonus type: 0 to 5 the integer value, 7 the buff
  // name, 6 and 8 to 11 the float value, any other type nothing.
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
};

class ArmorBreakpoint : public BreakpointElement
{
public:
  // UnlockItemLevel, BonusType, then by bonus type: 0 to 5 the integer value, 6 the buff
  // name, 7 to 15 the float value, any other type nothing.
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
};

class ImplantBreakpoint : public BreakpointElement
{
public:
  // UnlockItemLevel, BonusType, then by bonus type: 0 the skill name, 1 and 2 the integer
  // value, any other type nothing. The float value is never listed.
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
};

// The element-added notification does nothing for breakpoint lists.
template <typename E>
class BreakpointArray : public Tessel::Core::GenericPropertyArray<E>
{
public:
  using Tessel::Core::GenericPropertyArray<E>::GenericPropertyArray;
  void onElementAdded(Tessel::Core::PropertyArrayElement*) override {}
};

class WeaponBreakpointArray : public BreakpointArray<WeaponBreakpoint>
{
public:
  WeaponBreakpointArray() : BreakpointArray(Tessel::Foundation::Name32("WeaponBreakpoint")) {}
};
class ArmorBreakpointArray : public BreakpointArray<ArmorBreakpoint>
{
public:
  ArmorBreakpointArray() : BreakpointArray(Tessel::Foundation::Name32("ArmorBreakpoint")) {}
};
class ImplantBreakpointArray : public BreakpointArray<ImplantBreakpoint>
{
public:
  ImplantBreakpointArray() : BreakpointArray(Tessel::Foundation::Name32("ImplantBreakpoint")) {}
};

using WeaponBreakpointListDesc = Tessel::Core::GenericPropertyArrayDesc<WeaponBreakpointDesc>;
using ArmorBreakpointListDesc = Tessel::Core::GenericPropertyArrayDesc<ArmorBreakpointDesc>;
using ImplantBreakpointListDesc = Tessel::Core::GenericPropertyArrayDesc<ImplantBreakpointDesc>;

namespace Breakpoints
{
// Sums over the breakpoints reached at the level whose bonus type is the one given, in list
// order; integer sums wrap in 32 bits.
float sumFloat(const Tessel::Core::PropertyArray& p_List, int32_t p_BonusType, int32_t p_Level);
uint32_t sumInt(const Tessel::Core::PropertyArray& p_List, int32_t p_BonusType, int32_t p_Level);
// Adds the buff names of reached breakpoints of the buff type that the list lacks.
void collectBuffNames(const Tessel::Core::PropertyArray& p_List, int32_t p_BuffType, int32_t p_Level, BuffList& p_Names);
} // namespace Breakpoints
} // namespace Vantrel
