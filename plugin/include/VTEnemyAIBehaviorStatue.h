#pragma once
// The statue fights as the aggressive enemy; it marks its actor for the physics queries and
// shields its limbs from the player's charged attacks while its protective gear holds.

#include "VTEnemyAIBehaviorAggressive.h"

namespace Vantrel
{
class EnemyAIBehaviorDescStatue : public EnemyFamilyDesc<EnemyAIBehaviorDescAggressive, 0x12348C86u>
{
};

class EnemyAIBehaviorDataStatueDesc : public EnemyFamilyDesc<EnemyAIBehaviorDataAggressiveDesc, 0x39A22B10u>
{
};

class EnemyAIBehaviorDataStatue
    : public EnemyFamilyData<EnemyAIBehaviorDataAggressive, EnemyAIBehaviorDataStatueDesc, EnemyTypeID::kPassive>
{
public:
  Tessel::Foundation::Name32 getTypeName() const override;
  // Whether the player may aim at the limb it aims at now (the engine names the limb; the
  // player's own aim tells which one it is).
  bool canLimbBeAimed(Tessel::Foundation::Name32 p_Limb) const override;
};

class EnemyAIBehaviorStatue
    : public EnemyFamilyBehavior<EnemyAIBehaviorAggressive, EnemyAIBehaviorDataStatue, EnemyAIBehaviorDescStatue,
                                 EnemyAIBehaviorDataStatueDesc>
{
public:
  // The query-flag bit that marks statues for the physics queries.
  static constexpr uint32_t kStatueQueryFlag = 0x80000000u;

  explicit EnemyAIBehaviorStatue(const Tessel::Core::ObjectDesc* p_Desc) : EnemyFamilyBehavior(p_Desc) {}

  bool init(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override;
  bool saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const override;
};
} // namespace Vantrel
