#pragma once
// The enemy that stands its ground: while its target is within the hold radius it refuses
// to return to base and keeps fighting until the target moves away.

#include "VTEnemyAIBehaviorFamily.h"

namespace Vantrel
{
class EnemyAIBehaviorGeneralDesc : public EnemyFamilyDesc<BaseEnemyAIBehaviorDesc, 0x68741D06u>
{
public:
  EnemyAIBehaviorGeneralDesc() = default;
  void setToDefault() override;
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  float m_HoldRadius = 0.0f;
};

// Keeps the enemy base data's type name: a description made for the general's data is read
// as any enemy data.
class EnemyAIBehaviorGeneralDataDesc : public BaseEnemyAIBehaviorDataDesc
{
public:
  static constexpr uint32_t kTypeName = 0x5EC8C690u;
};

class EnemyAIBehaviorGeneralData
    : public EnemyFamilyData<BaseEnemyAIBehaviorData, EnemyAIBehaviorGeneralDataDesc, EnemyTypeID::kBoss>
{
public:
  Tessel::Foundation::Name32 getTypeName() const override;

  // Set while the enemy refuses to return to base.
  bool m_HoldingGround = false;
};

class EnemyAIBehaviorGeneral
    : public EnemyFamilyBehavior<BaseEnemyAIBehavior, EnemyAIBehaviorGeneralData, EnemyAIBehaviorGeneralDesc,
                                 EnemyAIBehaviorGeneralDataDesc>
{
public:
  explicit EnemyAIBehaviorGeneral(const Tessel::Core::ObjectDesc* p_Desc);

  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  bool initFromDescription(const Tessel::Core::ObjectDesc& p_Desc) override;
  bool saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const override;
  void update(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, float p_Seconds) override;
  bool onReturnToBase(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, bool p_Teleport,
                      bool p_Direction) override;
  // The shared flags, plus DontReturnToBaseOnMaxDistance for an actor that holds its ground:
  // one actor's hold keeps no other actor of the description from going home.
  using BaseEnemyAIBehavior::getBehaviorFlags;
  uint32_t getBehaviorFlags(Tessel::Core::AIComponent* p_Component, Data* p_Data) override;

  void setHoldRadius(float p_Value) { m_HoldRadius = p_Value; }
  float getHoldRadius() const { return m_HoldRadius; }

  float m_HoldRadius = 0.0f;

private:
  // Whether the actor has a target farther away than the hold radius (false without one).
  bool isTargetBeyondHoldRadius(const BaseEnemyAIBehaviorData& p_Data) const;
};
} // namespace Vantrel
