#pragma once
// The ranged worker fights from a station, a fixed installation named per actor. With its
// target far off it walks to the station's mount point, turns to the station's heading,
// mounts it and operates it: pinned to the mount point, aiming within a limited arc and
// firing the skills another behaviour (or its own) selects for the distance. A close target,
// a hit, a foreign skill or a return to base make it turn back, dismount, let go of the
// station and fight on foot like any enemy.

#include "VTEnemyAIBehaviorFamily.h"

#include <glm/vec2.hpp>

namespace Vantrel
{
class EnemyAIBehaviorDescWorkerRanged : public EnemyFamilyDesc<BaseEnemyAIBehaviorDesc, 0x5E4E1187u>
{
public:
  void setToDefault() override;
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  float m_CloseCombatDistance = 750.0f;
  float m_StationTargetDistance = 2000.0f;
  float m_WorkerTargetDistance = 1500.0f;
  glm::vec2 m_AimYawLimits{-30.0f, 60.0f};
  Tessel::Foundation::Name32 m_SkillSourceBehaviorName;
};

// Its own name field is stored and read back; the per-actor station arrives through the
// data's property instead.
class EnemyAIBehaviorDataWorkerRangedDesc : public EnemyFamilyDesc<BaseEnemyAIBehaviorDataDesc, 0x84934111u>
{
public:
  void setToDefault() override;
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  Tessel::Foundation::Name32 m_StationName;
};

class EnemyAIBehaviorDataWorkerRanged
    : public EnemyFamilyData<BaseEnemyAIBehaviorData, EnemyAIBehaviorDataWorkerRangedDesc, EnemyTypeID::kWorkerRanged>
{
public:
  EnemyAIBehaviorDataWorkerRanged() { m_ReactionPauseTime = 0.0f; }

  bool initFromDescription(const Tessel::Core::ObjectDesc& p_Desc) override;
  bool saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const override;
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  void reset() override;
  // A skill the station does not know (not among the behaviour's skills and without a
  // secondary name) makes an attached worker let go of the station and fight.
  bool onSkillInstanceStarted(Tessel::Core::SkillInstance* p_Instance) override;

  // Binds the station by its name in the main level; a name the level does not know leaves
  // no station and a blank name. The current name again looks nothing up.
  void setStationName(const Tessel::Foundation::Name32& p_Name);
  const Tessel::Foundation::Name32& getStationName() const { return m_StationName; }
  void setStationEngaged(bool p_Value) { m_StationEngaged = p_Value; }
  bool getStationEngaged() const { return m_StationEngaged; }

  // The station's physics taken in (or let go by) the worker's left hand.
  void attachToStation();
  void detachFromStation();
  // The station's position plus 170 along its local x axis and 50 along its local z axis.
  glm::vec3 getStationMountPoint() const;

  Tessel::Foundation::Name32 m_StationName;
  Tessel::Core::GameObject* m_Station = nullptr;
  bool m_StationEngaged = false;
  bool m_AttachedToStation = false;
  bool m_ReturnToBasePending = false;
};

class EnemyAIBehaviorWorkerRanged
    : public EnemyFamilyBehavior<BaseEnemyAIBehavior, EnemyAIBehaviorDataWorkerRanged, EnemyAIBehaviorDescWorkerRanged,
                                 EnemyAIBehaviorDataWorkerRangedDesc>
{
public:
  // The station cycle in the enemy's custom states.
  static constexpr eEnemyState kGoToStation = eEnemyState::Custom0;
  static constexpr eEnemyState kTurnToStation = eEnemyState::Custom1;
  static constexpr eEnemyState kMountStation = eEnemyState::Custom2;
  static constexpr eEnemyState kTurnToLeave = eEnemyState::Custom3;
  static constexpr eEnemyState kDismountStation = eEnemyState::Custom4;
  static constexpr eEnemyState kOperateStation = eEnemyState::Custom5;

  static const Tessel::Foundation::Name32 kMountStationAnimation;
  static const Tessel::Foundation::Name32 kDismountStationAnimation;
  static const Tessel::Foundation::Name32 kOperateActionHint;
  static const Tessel::Foundation::Name32 kOperateAnimation;
  static const Tessel::Foundation::Name32 kCombatActionHint;
  static const Tessel::Foundation::Name32 kBackstabReactionHint;
  static const Tessel::Foundation::Name32 EventPlayerSpotted;

  explicit EnemyAIBehaviorWorkerRanged(const Tessel::Core::ObjectDesc* p_Desc);
  uint32_t getTypeID() const override { return EnemyTypeID::kWorkerRanged; }

  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  bool initFromDescription(const Tessel::Core::ObjectDesc& p_Desc) override;
  bool saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const override;
  bool init(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override;
  void onActivate(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override;
  bool deinit(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, bool p_KeepTarget) override;
  void update(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, float p_Seconds) override;
  bool onGameMessage(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                     Tessel::Core::GameMessage* p_Message) override;
  bool changeState(Data* p_Data, eEnemyState p_State, Tessel::Core::AIComponent* p_Component) override;
  void handleStateAttack(Tessel::Core::AIComponent* p_Component, Data* p_Data, float p_Seconds,
                         bool p_KeepStrikeWait) override;
  bool reactToAttacker(Tessel::Core::AIComponent* p_Component, SkillBasedAIBehaviorData* p_Data,
                       Tessel::Core::GameObject* p_Attacker) override;
  // The backstab reaction: an attached worker lets go of the station first.
  void onAlertEvent(Tessel::Core::AIComponent* p_Component, Data* p_Data) override;
  bool handleHitMessage(Tessel::Core::ActorControllerComponent* p_Victim, Tessel::Core::GameObject* p_Attacker,
                        Tessel::Core::GameMessage* p_Message, Tessel::Core::GameMessageHitEntry* p_Entry,
                        Tessel::Core::SkillInstance* p_Skill, Tessel::Core::SkillMessageReactionData& p_Reaction) override;
  using BaseEnemyAIBehavior::getFollowSpeed;
  float getFollowSpeed(Tessel::Core::AIComponent* p_Component, Data* p_Data) override;

  // The per-frame steps of the station cycle.
  void handleStateGoToStation(Tessel::Core::AIComponent* p_Component, EnemyAIBehaviorDataWorkerRanged& p_Data, float p_Seconds);
  void handleStateMountStation(Tessel::Core::AIComponent* p_Component, EnemyAIBehaviorDataWorkerRanged& p_Data, float p_Seconds);
  void handleStateOperateStation(Tessel::Core::AIComponent* p_Component, EnemyAIBehaviorDataWorkerRanged& p_Data,
                                 float p_Seconds);
  void handleStateDismountStation(Tessel::Core::AIComponent* p_Component, EnemyAIBehaviorDataWorkerRanged& p_Data,
                                  float p_Seconds);

  void setCloseCombatDistance(float p_Value) { m_CloseCombatDistance = p_Value; }
  float getCloseCombatDistance() const { return m_CloseCombatDistance; }
  void setStationTargetDistance(float p_Value) { m_StationTargetDistance = p_Value; }
  float getStationTargetDistance() const { return m_StationTargetDistance; }
  void setWorkerTargetDistance(float p_Value) { m_WorkerTargetDistance = p_Value; }
  float getWorkerTargetDistance() const { return m_WorkerTargetDistance; }
  void setAimYawLimits(const glm::vec2& p_Value) { m_AimYawLimits = p_Value; }
  const glm::vec2& getAimYawLimits() const { return m_AimYawLimits; }
  void setSkillSourceBehaviorName(const Tessel::Foundation::Name32& p_Name) { m_SkillSourceBehaviorName = p_Name; }
  const Tessel::Foundation::Name32& getSkillSourceBehaviorName() const { return m_SkillSourceBehaviorName; }

  float m_CloseCombatDistance = 750.0f;
  float m_StationTargetDistance = 2000.0f;
  float m_WorkerTargetDistance = 1500.0f;
  glm::vec2 m_AimYawLimits{-30.0f, 60.0f};
  Tessel::Foundation::Name32 m_SkillSourceBehaviorName;
  // Found once by name in the behaviour manager; not owned, not stored.
  Tessel::Core::AIBehavior* m_SkillSourceBehavior = nullptr;

private:
  // Turns to the station's heading; true once the worker faces it within 0.05 rad.
  static bool faceStation(EnemyAIBehaviorDataWorkerRanged& p_Data);
  static bool seesTarget(const EnemyAIBehaviorDataWorkerRanged& p_Data);
  static void playOnce(Tessel::Core::GameObject* p_Actor, Tessel::Foundation::Name32 p_Animation);
};
} // namespace Vantrel
