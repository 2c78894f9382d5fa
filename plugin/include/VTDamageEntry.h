#pragma once
// One gear piece a finisher may cut: its body-part name, the item it may leave (its own type,
// or the last weapon of its loot table when aimed at), the item its loot's construction plan
// builds, its durability and the running damage and weight sums of the pieces before it.

#include "TesselFoundationName32.h"

namespace Vantrel
{
struct DamageEntry
{
  Tessel::Foundation::Name32 m_GearPieceName;
  Tessel::Foundation::Name32 m_ItemTypeName;
  Tessel::Foundation::Name32 m_PlanItemName;
  float m_Durability = 1.0f;
  float m_DamageSum = 0.0f;
  float m_WeightSum = 0.0f;
};
} // namespace Vantrel
