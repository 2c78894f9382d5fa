#pragma once
// The scavenger fights exactly as the aggressive enemy, under its own names.

#include "VTEnemyAIBehaviorAggressive.h"

namespace Vantrel
{
class EnemyAIBehaviorDescScavenger : public EnemyFamilyDesc<EnemyAIBehaviorDescAggressive, 0xD8C669A4u>
{
};

class EnemyAIBehaviorDataScavengerDesc : public EnemyFamilyDesc<EnemyAIBehaviorDataAggressiveDesc, 0x1C9BD29Au>
{
};

// Reports the aggressive data's type name and identifier.
class EnemyAIBehaviorDataScavenger : public EnemyAIBehaviorDataAggressive
{
public:
  Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc> createDescriptionObject() const override
  {
    return Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc>(new EnemyAIBehaviorDataScavengerDesc());
  }
};

class EnemyAIBehaviorScavenger
    : public EnemyFamilyBehavior<EnemyAIBehaviorAggressive, EnemyAIBehaviorDataScavenger, EnemyAIBehaviorDescScavenger,
                                 EnemyAIBehaviorDataScavengerDesc>
{
public:
  explicit EnemyAIBehaviorScavenger(const Tessel::Core::ObjectDesc* p_Desc) : EnemyFamilyBehavior(p_Desc) {}

  bool saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const override;
};
} // namespace Vantrel
