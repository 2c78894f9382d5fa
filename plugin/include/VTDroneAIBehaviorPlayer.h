#pragma once
// The player's companion drone. It rests docked in a case the player carries on a bone,
// leaves the case to use its drone module (a use order from the gameplay state), hovers
// beside the player with a clear shot while the module fires, and flies back into the case
// afterwards. The gameplay state gives orders by events on the drone's game object; the
// drone answers with feedback events queued on its data object.
//
// Player meanings of the drone states: 0 resting in the case, 3 and 5 leave the case, 12
// settling into the case, 13 return flight, 14 the base's idle following, 15 module firing,
// 16 a stuck EMP grenade is powered, 17 recall.

#include "VTDroneAIBehavior.h"

#include "TesselCoreObjectID.h"
#include "TesselCoreRangedCombatComponent.h"
#include "TesselMath2Util.h"

namespace Tessel::Core
{
class EventArgs;
class GameMessage;
} // namespace Tessel::Core

namespace Vantrel
{
class ItemDataDroneModule;

namespace PlayerDroneState
{
constexpr uint8_t kSettling = 12u;
constexpr uint8_t kReturnFlight = 13u;
constexpr uint8_t kFollowing = 14u;
constexpr uint8_t kFiring = 15u;
constexpr uint8_t kGrenadePowered = 16u;
constexpr uint8_t kRecall = 17u;
} // namespace PlayerDroneState

// The module's flag bits.
namespace DroneModuleFlag
{
constexpr uint32_t kTargetRequired = 1u;
constexpr uint32_t kDamageScaledWithEnergy = 2u;
constexpr uint32_t kAdjustYPosition = 4u;
constexpr uint32_t kMinimumEnergyLevelRequired = 8u;
constexpr uint32_t kConsumable = 16u;
constexpr uint32_t kStayInCase = 32u;
constexpr uint32_t kAdjustXOrientation = 64u;
constexpr uint32_t kSnapOrientationOnSkill = 128u;
constexpr uint32_t kLineOfSightRequired = 256u;
} // namespace DroneModuleFlag

// Orders and feedback between the gameplay state and the companion drone.
namespace PlayerDroneEvents
{
extern const Tessel::Foundation::Name32 EventDroneUseModule;
extern const Tessel::Foundation::Name32 EventDroneTrigger;
extern const Tessel::Foundation::Name32 EventDroneCancel;
extern const Tessel::Foundation::Name32 EventTargetLimbSelected;
extern const Tessel::Foundation::Name32 EventDroneAmmoUsed;
extern const Tessel::Foundation::Name32 EventDroneOutOfAmmo;
extern const Tessel::Foundation::Name32 EventDroneTargetNotEngageable;
extern const Tessel::Foundation::Name32 EventDroneNoLineOfFire;
extern const Tessel::Foundation::Name32 EventDroneDocked;
} // namespace PlayerDroneEvents

class DroneAIBehaviorPlayerDesc : public DroneAIBehaviorDesc
{
public:
  DroneAIBehaviorPlayerDesc();
  void setToDefault() override;
  // After the drone behaviour's fields: float, float, Name32, Name32.
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  float TimeOut = 10.0f;
  float ReturnSpeed = 100.0f;
  Tessel::Foundation::Name32 DeploySequenceName;
  Tessel::Foundation::Name32 DockSequenceName;

private:
  void setPlayerDefaults();
};

class DroneAIBehaviorPlayerDataDesc : public DroneAIBehaviorDataDesc
{
public:
  DroneAIBehaviorPlayerDataDesc();
  void setToDefault() override;
  // After the base data description: the vec3, the bool, the two floats, the Name32.
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  glm::vec3 AuxOffset{0.0f};
  float AuxValue = 0.0f;
  float ReturnSpeedScale = 0.0f;
  bool AuxFlag = false;
  Tessel::Foundation::Name32 OverrideDroneItemName;

private:
  void setPlayerDefaults();
};

class DroneAIBehaviorPlayer;

class DroneAIBehaviorPlayerData : public DroneAIBehaviorData, public Tessel::Core::RangedCombatComponent::Listener
{
public:
  DroneAIBehaviorPlayerData();

  Tessel::Foundation::Name32 getTypeName() const override;
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  bool initFromDescription(const Tessel::Core::ObjectDesc& p_Desc) override;
  bool saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const override;
  Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc> createDescriptionObject() const override;
  void setMasterName(Tessel::Foundation::Name32 p_Name) override;

  // Skill instance listener: the skill-based end-of-skill clean-up does not run for the
  // player drone; module shots draw their trail.
  bool onSkillInstanceFinished(Tessel::Core::SkillInstance* p_Instance) override { return true; }
  bool onSkillInstanceMessage(Tessel::Core::SkillInstance* p_Instance, Tessel::Core::GameMessage* p_Message) override
  {
    return emitModuleTrail(p_Message);
  }
  // Ranged combat listener: a projectile hit of the EMP grenade module.
  bool onProjectileCollision(Tessel::Core::RangedCombatComponent::Projectile* p_Projectile,
                             Tessel::Core::GameObject* p_Hit) override
  {
    return onGrenadeCollision(p_Projectile, p_Hit);
  }
  // The component lets go of a projectile's record: a grenade the drone still holds is gone.
  void onProjectileRemoved(Tessel::Core::RangedCombatComponent::Projectile* p_Projectile) override
  {
    if (p_Projectile != nullptr && p_Projectile == m_Grenade)
    {
      m_Grenade = nullptr;
      m_GrenadeAnchor = Tessel::Core::WeakPtr<Tessel::Core::NodeComponent>();
    }
  }

  // The module the drone will carry: the override when set ("none": no module), else the
  // current one.
  Tessel::Foundation::Name32 getEffectiveDroneItemName() const;
  void setOverrideDroneItemName(Tessel::Foundation::Name32 p_Name);
  const Tessel::Foundation::Name32& getOverrideDroneItemName() const { return m_OverrideDroneItemName; }
  bool hasOverrideItem() const { return m_OverrideDroneItemName.valid(); }
  // Puts the drone on the case's bone at the case's local transform.
  void snapToCase();
  // Takes over the master's look-at target and aimed bone and limb.
  void copyMasterTarget();

  // Module queries.
  const ItemDataDroneModule* getModule() const;
  uint32_t getModuleFlags() const;
  bool hasModuleSkills() const;
  bool hasRepeatSkill() const;
  bool hasAmmo(int32_t p_Cost) const;
  float getFireWindowLength() const;
  float getFireWindowRemaining() const;
  bool isTargetEngageable() const;
  bool hasLineOfFire() const;
  Tessel::Core::GameObject* findAutoTarget() const;
  // The player's drone aims its targeting skill as its module's automatic target.
  Tessel::Core::GameObject* findSkillTarget() const override { return findAutoTarget(); }
  void queueFeedbackEvent(Tessel::Foundation::Name32 p_Event);
  void hideChargeRing();
  bool isMasterRecallPlaying() const;
  Tessel::Core::Skill* getRequestSkill() const { return m_CustomSkillRequest.skill; }
  bool isRequestSkill(Tessel::Foundation::Name32 p_Name) const;
  Tessel::Core::GameObject* getRequestTargetObject() const;

  // Order handlers (connected on the drone's game object while the behaviour runs it).
  bool onUseModuleOrder(Tessel::Core::EventArgs& p_Args);
  bool onTriggerOrder(Tessel::Core::EventArgs& p_Args);
  bool onCancelOrder(Tessel::Core::EventArgs& p_Args);
  bool onRetargetOrder(Tessel::Core::EventArgs& p_Args);

  // The EMP grenade module and the module trail.
  bool onGrenadeCollision(Tessel::Core::RangedCombatComponent::Projectile* p_Projectile, Tessel::Core::GameObject* p_Hit);
  bool emitModuleTrail(Tessel::Core::GameMessage* p_Message);
  // Whether the grenade sticks to a live object that is no actor (it needs no ammunition then).
  bool isGrenadeOnObject() const;
  void fireGrenadeDamage(Tessel::Foundation::Name32 p_Skill, bool p_UsesAmmo, Tessel::Core::Object* p_Sender);

  DroneAIBehaviorPlayer* getPlayerBehavior() const;

  // Property accessors.
  bool getAuxFlag() const { return m_AuxFlag; }
  void setAuxFlag(bool p_Value) { m_AuxFlag = p_Value; }
  float getAuxValue() const { return m_AuxValue; }
  void setAuxValue(float p_Value) { m_AuxValue = p_Value; }
  float getReturnSpeedScale() const { return m_ReturnSpeedScale; }
  void setReturnSpeedScale(float p_Value) { m_ReturnSpeedScale = p_Value; }
  const glm::vec3& getAuxOffset() const { return m_AuxOffset; }
  void setAuxOffset(const glm::vec3& p_Value) { m_AuxOffset = p_Value; }
  void setOverrideDroneItemNameProperty(const Tessel::Foundation::Name32& p_Name) { setOverrideDroneItemName(p_Name); }

  // Members, in declaration order.
  bool m_Deployed = false;
  bool m_AuxFlag = false;
  float m_AuxValue = 250.0f;
  float m_ReturnSpeedScale = 3.0f;
  glm::vec3 m_AuxOffset{0.0f};
  Tessel::Foundation::Name32 m_OverrideDroneItemName;
  float m_UnleashApproachTime = 0.0f;
  Tessel::Math2::Util::Scaler m_HeightByDistance;
  uint16_t m_ShotCount = 0u;
  bool m_HeightMapReady = false;
  bool m_Firing = false;
  bool m_RetriggerPending = false;
  Tessel::Core::WeakPtr<Tessel::Core::NodeComponent> m_SkillTargetNode;
  Tessel::Core::WeakPtr<Tessel::Core::NodeComponent> m_CaseNode;
  glm::vec3 m_LastHoverPosition{0.0f};
  glm::vec3 m_AnimationOffset{0.0f};
  glm::quat m_PitchCorrection{1.0f, 0.0f, 0.0f, 0.0f};
  Tessel::Core::RangedCombatComponent::Projectile* m_Grenade = nullptr;
  Tessel::Core::WeakPtr<Tessel::Core::NodeComponent> m_GrenadeAnchor;
  float m_PowerStateDuration = 0.0f;
  Tessel::Foundation::Name32 m_LastFeedbackEvent;
  float m_FeedbackTimer = 0.0f;
  Tessel::Core::ObjectID m_ChargeRingShadowShape;
  Tessel::Core::ObjectID m_ChargeRingShape;
  uint32_t m_ChargeRingShown = 0u;
  // Set by the player's drone slot when a module use started with a complete module setup.
  bool moduleStarted = false;
};

class DroneAIBehaviorPlayer : public DroneAIBehavior
{
public:
  using DescriptionClass = DroneAIBehaviorPlayerDesc;

  explicit DroneAIBehaviorPlayer(const Tessel::Core::ObjectDesc* p_Desc);

  Tessel::Foundation::Name32 getTypeName() const override;
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  bool saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const override;
  bool initFromDescription(const Tessel::Core::ObjectDesc& p_Desc) override;
  Tessel::Core::ObjectDesc* createDescriptionObject() const override;
  bool init(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override;
  bool deinit(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, bool p_KeepTarget) override;
  void updateNavigation(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                        float p_Seconds) override;
  void onActivate(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override {}
  void onDeactivate(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override {}
  Tessel::Core::AIBehaviorData* createAIBehaviorData(Tessel::Core::AIComponent* p_Component) const override;
  Tessel::Foundation::Name32 getAIBehaviorDataTypeName() const override;
  Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc> createAIBehaviorDataDesc() const override;

  bool changeState(BaseDroneAIBehaviorData* p_Data, uint8_t p_NewState, Tessel::Core::AIComponent* p_Component) override;
  void handleStateIdle(Tessel::Core::AIComponent* p_Component, BaseDroneAIBehaviorData* p_Data, float p_Seconds) override;
  void handleStatePreparingCustomSkill(Tessel::Core::AIComponent* p_Component, BaseDroneAIBehaviorData* p_Data,
                                       float p_Seconds) override;
  void handleStateCustomSkill(Tessel::Core::AIComponent* p_Component, BaseDroneAIBehaviorData* p_Data,
                              float p_Seconds) override;
  void handleStateCustom(int32_t p_Index, Tessel::Core::AIComponent* p_Component, BaseDroneAIBehaviorData* p_Data,
                         float p_Seconds) override;
  bool onCustomSkillActivated(Tessel::Core::AIComponent* p_Component, BaseDroneAIBehaviorData* p_Data,
                              Tessel::Core::SkillInstance* p_Instance) override;

  // The case.
  void deployFromCase(DroneAIBehaviorPlayerData* p_Data);
  void beginDocking(DroneAIBehaviorPlayerData* p_Data);
  void restoreDirectionSync(DroneAIBehaviorPlayerData* p_Data);
  void handleSettling(DroneAIBehaviorPlayerData* p_Data, float p_Seconds);
  void handleReturnFlight(Tessel::Core::AIComponent* p_Component, DroneAIBehaviorPlayerData* p_Data, float p_Seconds);

  // Module firing and the charge ring.
  void handleFiring(Tessel::Core::AIComponent* p_Component, DroneAIBehaviorPlayerData* p_Data, float p_Seconds);
  void updateChargeRing(DroneAIBehaviorPlayerData* p_Data);
  // Makes the named module skill the request's skill (null when the skill manager lacks it).
  void setRequestSkill(DroneAIBehaviorPlayerData* p_Data, Tessel::Foundation::Name32 p_Skill) const;
  // Fires the request's skill at once: the preparing handler with its approach time spent.
  void fireRequestSkill(Tessel::Core::AIComponent* p_Component, DroneAIBehaviorPlayerData* p_Data);

  // The powered EMP grenade.
  void handleGrenadePowered(Tessel::Core::AIComponent* p_Component, DroneAIBehaviorPlayerData* p_Data, float p_Seconds);
  void detonateGrenadeByTrigger(DroneAIBehaviorPlayerData* p_Data);

  // Hover placement and aiming.
  void hoverBesideMaster(Tessel::Core::AIComponent* p_Component, DroneAIBehaviorPlayerData* p_Data, float p_Seconds);
  bool hasClearShot(const DroneAIBehaviorPlayerData* p_Data, const glm::vec3& p_From, const glm::vec3& p_To) const;
  glm::vec3& getAimPoint(glm::vec3& p_Point, const DroneAIBehaviorPlayerData* p_Data,
                         const Tessel::Core::GameObject* p_Object) const;
  void aimAt(DroneAIBehaviorPlayerData* p_Data, const glm::vec3& p_Point, bool p_Pitch, bool p_Snap,
             float p_Seconds) const;

  // Property accessors.
  float getTimeOut() const { return m_TimeOut; }
  void setTimeOut(float p_Value) { m_TimeOut = p_Value; }
  float getReturnSpeed() const { return m_ReturnSpeed; }
  void setReturnSpeed(float p_Value) { m_ReturnSpeed = p_Value; }
  const Tessel::Foundation::Name32& getDeploySequenceName() const { return m_DeploySequenceName; }
  void setDeploySequenceName(const Tessel::Foundation::Name32& p_Name) { m_DeploySequenceName = p_Name; }
  const Tessel::Foundation::Name32& getDockSequenceName() const { return m_DockSequenceName; }
  void setDockSequenceName(const Tessel::Foundation::Name32& p_Name) { m_DockSequenceName = p_Name; }

  float m_TimeOut = 10.0f;
  float m_ReturnSpeed = 100.0f;
  Tessel::Foundation::Name32 m_DeploySequenceName;
  Tessel::Foundation::Name32 m_DockSequenceName;

private:
  void copyFromPlayerDesc(const DroneAIBehaviorPlayerDesc& p_Desc);
};

// The companion drone's data of an AI behaviour data (null for any other).
DroneAIBehaviorPlayerData* asPlayerDroneData(Tessel::Core::AIBehaviorData* p_Data);
} // namespace Vantrel
