#pragma once
// A stationary gun on a rig. Idle, it sweeps its rig bone left and right and watches a narrow
// detection volume in front of the barrel; it engages a hostile target seen in that volume or
// swept across. Attacking, its look-at entry turns the rig toward a bone of the target and it
// fires a weighted random skill whenever its interval has run out and the target is in its
// firing cone. A lost target is searched with a smaller sweep for five seconds. A turret the
// player is not hostile to fights on the player's side.

#include "VTEnemyAIBehaviorFamily.h"

#include "TesselCoreAIComponent.h"
#include "TesselCorePerceptionComponent.h"
#include "TesselCoreSkeletalAnimationPostEntry.h"
#include "TesselCoreSkeleton.h"

namespace Vantrel
{
class EnemyAIBehaviorDescTurret : public EnemyFamilyDesc<BaseEnemyAIBehaviorDesc, 0x82350692u>
{
};

class EnemyAIBehaviorDataTurretDesc : public EnemyFamilyDesc<BaseEnemyAIBehaviorDataDesc, 0xA9A2A51Cu>
{
public:
  EnemyAIBehaviorDataTurretDesc() { setOwnDefaults(); }
  void setToDefault() override;
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  glm::vec3 m_AimOriginOffset{0.0f, 30.5f, -28.0f};
  float m_DetectionPitchAngle = 10.0f;
  float m_DetectionYawAngle = 3.0f;
  float m_FireConeAngle = 3.0f;
  float m_SweepSpeed = 50.0f;
  float m_TrackingSpeed = 10.0f;
  float m_SearchSweepAngle = 10.0f;
  float m_SweepSlowdownAngle = 30.0f;

private:
  void setOwnDefaults();
};

class EnemyAIBehaviorDataTurret
    : public EnemyFamilyData<BaseEnemyAIBehaviorData, EnemyAIBehaviorDataTurretDesc, EnemyTypeID::kEnemy>
{
public:
  ~EnemyAIBehaviorDataTurret() override;

  bool initFromDescription(const Tessel::Core::ObjectDesc& p_Desc) override;
  bool saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const override;
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;

  void setAimOriginOffset(const glm::vec3& p_Value) { m_AimOriginOffset = p_Value; }
  const glm::vec3& getAimOriginOffset() const { return m_AimOriginOffset; }
  void setDetectionPitchAngle(float p_Value) { m_DetectionPitchAngle = p_Value; }
  float getDetectionPitchAngle() const { return m_DetectionPitchAngle; }
  void setDetectionYawAngle(float p_Value) { m_DetectionYawAngle = p_Value; }
  float getDetectionYawAngle() const { return m_DetectionYawAngle; }
  void setFireConeAngle(float p_Value) { m_FireConeAngle = p_Value; }
  float getFireConeAngle() const { return m_FireConeAngle; }
  void setSweepSpeed(float p_Value) { m_SweepSpeed = p_Value; }
  float getSweepSpeed() const { return m_SweepSpeed; }
  void setTrackingSpeed(float p_Value) { m_TrackingSpeed = p_Value; }
  float getTrackingSpeed() const { return m_TrackingSpeed; }
  void setSearchSweepAngle(float p_Value) { m_SearchSweepAngle = p_Value; }
  float getSearchSweepAngle() const { return m_SearchSweepAngle; }
  void setSweepSlowdownAngle(float p_Value) { m_SweepSlowdownAngle = p_Value; }
  float getSweepSlowdownAngle() const { return m_SweepSlowdownAngle; }

  glm::vec3 m_AimOriginOffset{0.0f, 30.5f, -28.0f};
  float m_DetectionPitchAngle = 10.0f;
  float m_FireConeAngle = 3.0f;
  float m_DetectionYawAngle = 3.0f;
  float m_SweepSpeed = 50.0f;
  float m_TrackingSpeed = 10.0f;
  float m_SearchSweepAngle = 10.0f;
  float m_SweepSlowdownAngle = 30.0f;
  Tessel::Core::WeakPtr<Tessel::Core::PerceptionComponent> m_Perception;
  Tessel::Core::SkeletalAnimationPostEntry* m_SeekingEntry = nullptr;
  float m_SweepAngle = 0.0f;
  float m_SweepDirection = 1.0f;
  Tessel::Core::Skeleton* m_Skeleton = nullptr;
  uint16_t m_RigBoneIndex = Tessel::Core::Skeleton::kNoBone;
  float m_UnreachableTime = 0.0f;
  uint8_t m_CrossingSide = 0u;
  // Set once the turret has reported a skeleton without its rig bone, and once it has
  // reported more usable skills than its choice holds.
  bool m_MissingRigBoneReported = false;
  bool m_CandidateOverflowReported = false;
  // Set once the turret has aimed at a target whose skeleton lacks the bone it aims at.
  mutable bool m_MissingTargetBoneReported = false;
};

class EnemyAIBehaviorTurret
    : public EnemyFamilyBehavior<BaseEnemyAIBehavior, EnemyAIBehaviorDataTurret, EnemyAIBehaviorDescTurret,
                                 EnemyAIBehaviorDataTurretDesc>
{
public:
  static const Tessel::Foundation::Name32 kTrackingEntry;
  static const Tessel::Foundation::Name32 kRigBone;
  static const Tessel::Foundation::Name32 kSeekingEntry;
  static const Tessel::Foundation::Name32 kPreferredTargetBone;
  static const Tessel::Foundation::Name32 kFallbackTargetBone;
  // The most skills one weighted choice considers.
  static constexpr uint32_t kMaxSkillCandidates = 32u;
  // The character kind a turret on the player's side tracks fast and aims at the player's bone.
  static constexpr uint32_t kFastTrackedKind = 11u;

  explicit EnemyAIBehaviorTurret(const Tessel::Core::ObjectDesc* p_Desc);

  bool initFromDescription(const Tessel::Core::ObjectDesc& p_Desc) override;
  bool saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const override;

  bool init(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override;
  bool deinit(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, bool p_KeepTarget) override;
  void onActivate(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override {}
  void onDeactivate(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override {}
  void updateNavigation(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                        float p_Seconds) override;
  void update(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, float p_Seconds) override;
  bool changeState(Data* p_Data, eEnemyState p_State, Tessel::Core::AIComponent* p_Component) override;
  void handleStateTargetUnreachable(Tessel::Core::AIComponent* p_Component, Data* p_Data, float p_Seconds) override;
  bool reactToAttacker(Tessel::Core::AIComponent* p_Component, SkillBasedAIBehaviorData* p_Data,
                       Tessel::Core::GameObject* p_Attacker) override;
  float getFollowSpeed(Tessel::Core::AIComponent* p_Component, Data* p_Data) override { return 0.0f; }
  void drawDebugGeometry(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) const override;

  // The weighted choice among the usable skills in reach (squared distance); the skill, or
  // null when none is usable.
  Tessel::Core::Skill* selectSkill(Tessel::Core::AIComponent* p_Component, EnemyAIBehaviorDataTurret* p_Data,
                                   float p_SquaredDistance);
  void updateIdle(Tessel::Core::AIComponent* p_Component, EnemyAIBehaviorDataTurret* p_Data);
  void updateAttack(Tessel::Core::AIComponent* p_Component, EnemyAIBehaviorDataTurret* p_Data, float p_Seconds);
  void scanForTarget(Tessel::Core::AIComponent* p_Component, EnemyAIBehaviorDataTurret* p_Data);

  // Aiming geometry.
  bool isAlliedWithPlayer(const EnemyAIBehaviorDataTurret* p_Data) const;
  // The vector from the aim origin to the target point and the aim direction.
  void computeAimVectors(const EnemyAIBehaviorDataTurret* p_Data, Tessel::Core::GameObject* p_Target,
                         glm::vec3& p_ToTarget, glm::vec3& p_Aim) const;
  bool isTargetInCone(const EnemyAIBehaviorDataTurret* p_Data, Tessel::Core::GameObject* p_Target, float p_Range,
                      float p_AngleA, float p_AngleB) const;
  bool canSeeTarget(Tessel::Core::GameObject* p_Target, const EnemyAIBehaviorDataTurret* p_Data) const;
  Tessel::Foundation::Name32 selectTargetBone(const EnemyAIBehaviorDataTurret* p_Data,
                                              Tessel::Core::GameObject* p_Target) const;
  // The turret's own speed beside the enemy's, which the fight's steps ask for.
  using BaseEnemyAIBehavior::getTrackingSpeed;
  float getTrackingSpeed(const EnemyAIBehaviorDataTurret* p_Data) const;
  // The side of the aim line a target close to it lies on (1 or 2), 0 when it is not close.
  uint8_t crossingSide(const EnemyAIBehaviorDataTurret* p_Data, Tessel::Core::GameObject* p_Target,
                       float p_Radius) const;

private:
  // Engages the target: attack, with the first shot half a second later.
  void engage(Tessel::Core::AIComponent* p_Component, EnemyAIBehaviorDataTurret* p_Data,
              Tessel::Core::GameObject* p_Target);
  float attackRate(const EnemyAIBehaviorDataTurret* p_Data) const;
  float engageReach(const EnemyAIBehaviorDataTurret* p_Data) const;
};
} // namespace Vantrel
