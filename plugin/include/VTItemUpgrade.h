#pragma once
// Upgrade entries and the level scaling of item numbers. Every item-data class with numbers
// that grow with an item instance's level keeps a list of entries; each entry names the
// numbers it applies to (its upgrade mask), a growth factor and a curve.

#include "VTItemDataCommon.h"

namespace Vantrel
{
struct ItemUpgradeFields
{
  float BaseIncrease = 0.0f;
  float CurveCode = 0.0f;
  uint32_t UpgradeMask = 0u;
};

class ItemUpgradeDesc : public Tessel::Core::PropertyArrayElementDesc
{
public:
  static constexpr uint32_t kMinSerializedBytes = 12u;

  void setToDefault() override { fields = ItemUpgradeFields(); }
  // BaseIncrease (f32), curve code (f32), UpgradeMask (u32).
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  ItemUpgradeFields fields;
};

class ItemUpgrade;
using ItemUpgradeList = Tessel::Core::GenericPropertyArray<ItemUpgrade>;
using ItemUpgradeListDesc = Tessel::Core::GenericPropertyArrayDesc<ItemUpgradeDesc>;

class ItemUpgrade : public Tessel::Core::PropertyArrayElement
{
public:
  // The curve code's property is known by its hash only.
  static constexpr Tessel::Foundation::Name32 kCurveCodeProperty{0x4a675b77u};

  // Curves selected by the curve code (bounds exclusive); any other code, zero and values
  // that are no number included, selects the compound curve.
  static constexpr float kQuadraticLow = -667.0f, kQuadraticHigh = -666.0f;
  static constexpr float kSteppedLow = -124.0f, kSteppedHigh = -122.0f;
  static constexpr float kTableLow = -334.0f, kTableHigh = -333.0f;

  ~ItemUpgrade() override = default;

  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  void initFromDescription(const Tessel::Core::PropertyArrayElementDesc* p_Desc) override;
  void saveToDescription(Tessel::Core::PropertyArrayElementDesc* p_Desc) const override;

  const ItemUpgradeFields& getFields() const { return m_Desc; }
  ItemUpgradeFields& getFields() { return m_Desc; }

  VT_DESC_FIELD_ACCESSORS

  // The base value scaled to an item level by the first entry whose upgrade mask shares a
  // bit with the curve mask (single precision, in the order of the curves' formulas); 0 for
  // a negative level, the base value unchanged when no entry matches.
  static float scaleByLevel(const Tessel::Core::PropertyArray& p_List, float p_Value, int32_t p_Level, uint8_t p_Mask);

private:
  ItemUpgradeFields m_Desc;
};
} // namespace Vantrel
