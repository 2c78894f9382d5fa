#pragma once
// The newer patrol: an aggressive enemy that fights in one of three combat modes (Range,
// Shield, NoShield) chosen by the distance to its target, its shield and three per-actor
// permissions, each mode held for a minimum time. A mode changes the settings the enemy
// base's attack logic asks for; entering Shield raises the shield piece, and every change is
// queued as an event of the actor carrying the mode that was left. Teamed-up actors change
// mode through a pending mode.

#include "VTEnemyAIBehaviorAggressive.h"

namespace Vantrel
{
extern const char* const kPatrolCombatModeNames;

namespace ePatrolCombatMode
{
constexpr uint8_t kRange = 0u;
constexpr uint8_t kShield = 1u;
constexpr uint8_t kNoShield = 2u;
} // namespace ePatrolCombatMode

class EnemyAIBehaviorDescNewGovernmentPatrol : public EnemyFamilyDesc<EnemyAIBehaviorDescAggressive, 0x03413BDBu>
{
public:
  void setToDefault() override;
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  float m_RangeModeDistance = 1000.0f;
  float m_CloseModeDistance = 550.0f;
};

// Carries the government patrol's data type name ("EnemyAIBehaviorDataGovernmentPatrol"), not this
// family's.
class EnemyAIBehaviorDataNewGovernmentPatrolDesc
    : public EnemyFamilyDesc<EnemyAIBehaviorDataAggressiveDesc, 0x6CE81DD1u, 0x5DEB8489u>
{
};

class EnemyAIBehaviorDataNewGovernmentPatrol : public EnemyAIBehaviorDataAggressive
{
public:
  Tessel::Foundation::Name32 getTypeName() const override
  {
    return Tessel::Foundation::Name32(EnemyAIBehaviorDataNewGovernmentPatrolDesc::kTypeName);
  }
  Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc> createDescriptionObject() const override
  {
    return Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc>(new EnemyAIBehaviorDataNewGovernmentPatrolDesc());
  }
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  // Sees its target only where its flags and state call for it, and outside Range with a
  // single ray.
  void updateTargetVisibility(bool p_Enabled, float p_Seconds, float p_SideOffset) override;

  // Enters the mode (a teamed-up actor may only remember it as pending).
  void setMode(unsigned char p_Mode);
  unsigned char getMode() const { return m_Mode; }
  void setShieldAllowed(bool p_Value) { m_ShieldAllowed = p_Value; }
  bool getShieldAllowed() const { return m_ShieldAllowed; }
  void setRangeAllowed(bool p_Value) { m_RangeAllowed = p_Value; }
  bool getRangeAllowed() const { return m_RangeAllowed; }
  void setCloseAllowed(bool p_Value) { m_CloseAllowed = p_Value; }
  bool getCloseAllowed() const { return m_CloseAllowed; }

  float m_ModeTime = 0.0f;
  bool m_ShieldAllowed = true;
  bool m_RangeAllowed = true;
  bool m_CloseAllowed = true;
  uint8_t m_Mode = ePatrolCombatMode::kRange;
  uint8_t m_PendingMode = ePatrolCombatMode::kRange;
};

class EnemyAIBehaviorNewGovernmentPatrol
    : public EnemyFamilyBehavior<EnemyAIBehaviorAggressive, EnemyAIBehaviorDataNewGovernmentPatrol,
                                 EnemyAIBehaviorDescNewGovernmentPatrol, EnemyAIBehaviorDataNewGovernmentPatrolDesc>
{
public:
  // The child whose gear piece is the shield, the hint of the raised shield and the event
  // queued on every mode change.
  static const Tessel::Foundation::Name32 kShieldPieceName;
  static const Tessel::Foundation::Name32 kShieldActionHint;
  static const Tessel::Foundation::Name32 kModeChangedEvent;

  explicit EnemyAIBehaviorNewGovernmentPatrol(const Tessel::Core::ObjectDesc* p_Desc);

  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  bool initFromDescription(const Tessel::Core::ObjectDesc& p_Desc) override;
  bool saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const override;
  bool init(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override;
  bool postInit(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override;
  void handleStateAttack(Tessel::Core::AIComponent* p_Component, Data* p_Data, float p_Seconds,
                         bool p_KeepStrikeWait) override;

  // The attack settings of the actor's mode.
  using EnemyAIBehaviorAggressive::getFollowSpeed;
  float getFollowSpeed(Tessel::Core::AIComponent* p_Component, Data* p_Data) override;
  using EnemyAIBehaviorAggressive::getFollowDistance;
  float getFollowDistance(Tessel::Core::AIComponent* p_Component, Data* p_Data) override;
  using EnemyAIBehaviorAggressive::getBehaviorFlags;
  uint32_t getBehaviorFlags(Tessel::Core::AIComponent* p_Component, Data* p_Data) override;
  float getMaxStrikeDistance(Tessel::Core::AIComponent* p_Component, Data* p_Data) override;
  float getSkillCheckParameter(Tessel::Core::AIComponent* p_Component, Data* p_Data) override;
  float getStrikeIntervalMax(Tessel::Core::AIComponent* p_Component, Data* p_Data) override;
  float getStrikeIntervalMin(Tessel::Core::AIComponent* p_Component, Data* p_Data) override;
  float getTrackingDistance(Tessel::Core::AIComponent* p_Component, Data* p_Data) override;
  float getTrackingSpeed(Tessel::Core::AIComponent* p_Component, Data* p_Data) override;

  void setRangeModeDistance(float p_Value) { m_RangeModeDistance = p_Value; }
  float getRangeModeDistance() const { return m_RangeModeDistance; }
  void setCloseModeDistance(float p_Value) { m_CloseModeDistance = p_Value; }
  float getCloseModeDistance() const { return m_CloseModeDistance; }

  float m_RangeModeDistance = 1000.0f;
  float m_CloseModeDistance = 550.0f;

private:
  void copyOwnFields(const Tessel::Core::ObjectDesc& p_Desc);
  void chooseMode(EnemyAIBehaviorDataNewGovernmentPatrol& p_Data, float p_Seconds);
  // The mode's row of a setting table (Range, Shield, NoShield); 0 for another mode.
  static float byMode(const Data* p_Data, float p_Range, float p_Shield, float p_NoShield);
};
} // namespace Vantrel
