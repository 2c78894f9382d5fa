/*
 * Scales an item value by level, using upgrade entries that each hold a factor, a curve code and a
 * mask. scaleByLevel takes the first entry whose mask shares a bit with the request, and its curve
 * code selects one of four curve functions. The curve returns an increase relative to 1, so 0.8
 * turns 200 into 360.
 */
#include "VTItemUpgrade.h"

#include "VTItemEnums.h"

#include <cmath>

namespace Vantrel
{
namespace
{
using Tessel::Foundation::Name32;
using U = ItemUpgrade;

// Increase of the table curve per level 0 to 20; higher levels use the last value.
constexpr float kLevelTable[21] = {0.0f,  0.0f,  0.34f, 0.48f, 0.60f, 0.69f, 0.77f, 0.84f, 0.91f, 0.97f, 1.03f,
                                   1.09f, 1.14f, 1.20f, 1.24f, 1.29f, 1.34f, 1.38f, 1.42f, 1.46f, 1.5f};

Tessel::Core::Property* const* upgradeProperties()
{
  static FieldProperty<U, &ItemUpgradeFields::BaseIncrease> s_BaseIncrease(Name32("BaseIncrease"));
  static FieldProperty<U, &ItemUpgradeFields::CurveCode> s_CurveCode(ItemUpgrade::kCurveCodeProperty);
  static FieldBitMaskProperty<U, &ItemUpgradeFields::UpgradeMask> s_UpgradeMask(Name32("UpgradeMask"),
                                                                              ItemEnumNames::kUpgradeMask);
  static Tessel::Core::Property* const s_List[] = {&s_BaseIncrease, &s_CurveCode, &s_UpgradeMask};
  return s_List;
}

// With factor 0.1, level 4 gives 16 * 0.1 * 0.5 = 0.8; level 1 is halved once more, to 0.025.
float quadraticIncrease(float p_Factor, int32_t p_Level)
{
  // The square wraps in 32 bits as the level's integer arithmetic does.
  const auto square = static_cast<int32_t>(static_cast<uint32_t>(p_Level) * static_cast<uint32_t>(p_Level));
  float increase = static_cast<float>(square) * p_Factor * 0.5f;
  return p_Level == 1 ? increase * 0.5f : increase;
}

// Levels 1 to 10 add one factor each, 11 to 20 one and a half, 21 to 30 two, and so on. Level 25
// has 2 steps and gives (50 - 30) * 0.5 + 25 = 35 factors.
float steppedIncrease(float p_Factor, int32_t p_Level)
{
  const float level = static_cast<float>(p_Level);
  const float steps = std::floor(static_cast<float>(p_Level - 1) * 0.1f);
  return ((level * steps - 5.0f * steps * (steps + 1.0f)) * 0.5f + level) * p_Factor;
}

float tableIncrease(float p_Factor, int32_t p_Level)
{
  // Only the upper end is clamped; scaleByLevel has already turned negative levels away.
  return p_Factor * kLevelTable[p_Level < 20 ? p_Level : 20];
}

// Compounds for ten levels, then compounds again on top of the level-10 increase.
float compoundIncrease(float p_Factor, int32_t p_Level)
{
  const float growth = p_Factor + 1.0f;
  if (p_Level <= 10)
  {
    const float power = p_Level == 2 ? growth * growth : std::pow(growth, static_cast<float>(p_Level));
    return power - 1.0f;
  }
  const float square = growth * growth;
  // This is the fifth power; squaring it on the next line makes the tenth.
  float tenth = square * square * growth;
  tenth = tenth * tenth;
  const int32_t beyond = p_Level - 10;
  const float rest = beyond == 2 ? square : std::pow(growth, static_cast<float>(beyond));
  // Both powers include a base of 1, hence the 2. With factor 0.1, level 12 gives about 2.594 +
  // 1.21 - 2 = 1.804.
  return tenth + rest - 2.0f;
}
} // namespace

void ItemUpgradeDesc::serialize(Tessel::Core::Serializer& p_Serializer)
{
  p_Serializer.serialize(fields.BaseIncrease);
  p_Serializer.serialize(fields.CurveCode);
  p_Serializer.serialize(fields.UpgradeMask);
}

void ItemUpgrade::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  Tessel::Core::Property* const* properties = upgradeProperties();
  // The count must match the length of s_List in upgradeProperties.
  for (int i = 0; i < 3; ++i)
    p_List.push_back({properties[i], reinterpret_cast<uintptr_t>(this)});
}

void ItemUpgrade::initFromDescription(const Tessel::Core::PropertyArrayElementDesc* p_Desc)
{
  if (p_Desc != nullptr)
    m_Desc = static_cast<const ItemUpgradeDesc*>(p_Desc)->fields;
}

void ItemUpgrade::saveToDescription(Tessel::Core::PropertyArrayElementDesc* p_Desc) const
{
  if (p_Desc != nullptr)
    static_cast<ItemUpgradeDesc*>(p_Desc)->fields = m_Desc;
}

float ItemUpgrade::scaleByLevel(const Tessel::Core::PropertyArray& p_List, float p_Value, int32_t p_Level, uint8_t p_Mask)
{
  // A negative level yields 0, not the unscaled value.
  if (p_Level < 0)
    return 0.0f;

  // If no entry matches, as with a p_Mask of 0, the factor stays 0; every curve then gives 0 and
  // p_Value comes back unchanged.
  float factor = 0.0f;
  float curve = 0.0f;
  for (uint32_t i = 0u; i < p_List.getElementsCount(); ++i)
  {
    const auto* entry = static_cast<const ItemUpgrade*>(p_List.getElement(i));
    if ((entry->m_Desc.UpgradeMask & p_Mask) != 0u)
    {
      factor = entry->m_Desc.BaseIncrease;
      curve = entry->m_Desc.CurveCode;
      break;
    }
  }

  float increase;
  if (curve > kQuadraticLow && curve < kQuadraticHigh)
    increase = quadraticIncrease(factor, p_Level);
  else if (curve > kSteppedLow && curve < kSteppedHigh)
    increase = steppedIncrease(factor, p_Level);
  else if (curve > kTableLow && curve < kTableHigh)
    increase = tableIncrease(factor, p_Level);
  else
    increase = compoundIncrease(factor, p_Level);
  return (increase + 1.0f) * p_Value;
}
} // namespace Vantrel
