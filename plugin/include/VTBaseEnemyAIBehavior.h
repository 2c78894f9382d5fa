#pragma once
// The common enemy: a per-actor state machine on top of the skill-based layer. The behaviour
// object holds the tuning of one enemy type and is shared by every actor of its description;
// everything that belongs to one actor, including the values the state machine watches from
// frame to frame, lives in that actor's BaseEnemyAIBehaviorData.

#include "VTSkillBasedAIBehavior.h"

#include "TesselCoreAINavigation.h"

#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace Vantrel
{
class BaseEnemyAIBehavior;

// The enemy states (one byte; 11 to 20 are free for concrete behaviours).
enum class eEnemyState : uint8_t
{
  Idle = 0,
  Attack = 1,
  ReturnToBase = 2,
  Dead = 3,
  Route = 4,
  Relaxed = 5,
  TargetUnreachable = 6,
  ReturnToValidNavmesh = 7,
  WaitingForLine = 8,
  UsingLine = 9,
  Transition = 10,
  Custom0 = 11,
  Custom1 = 12,
  Custom2 = 13,
  Custom3 = 14,
  Custom4 = 15,
  Custom5 = 16,
  Custom6 = 17,
  Custom7 = 18,
  Custom8 = 19,
  Custom9 = 20
};
extern const char* const kEnemyStateNames;

// What an enemy may do (the per-actor action mask, "AllowedActions").
namespace eEnemyAction
{
constexpr uint32_t kNone = 0x0u;
constexpr uint32_t kAttack = 0x1u;
constexpr uint32_t kReturnToBase = 0x2u;
constexpr uint32_t kCounter = 0x4u;
constexpr uint32_t kBlock = 0x8u;
constexpr uint32_t kRoaming = 0x10u;
constexpr uint32_t kPotions = 0x20u;
constexpr uint32_t kInformOthers = 0x40u;
constexpr uint32_t kPlungeAttack = 0x80u;
constexpr uint32_t kNotBackstabable = 0x100u;
constexpr uint32_t kNotJoiningAIGroups = 0x200u;
constexpr uint32_t kBlockDuringSkills = 0x400u;
constexpr uint32_t kCanSeeCurrentEnemy = 0x800u;
// Everything but InformOthers, NotBackstabable and NotJoiningAIGroups.
constexpr uint32_t kDefaultMask = 0xFFFFFCBFu;
} // namespace eEnemyAction
extern const char* const kEnemyActionNames;

// The actor states of the engine's actor controller that the enemy compares against.
namespace EnemyActorState
{
constexpr uint32_t kStanding = 0u;
constexpr uint32_t kMoving = 1u;
constexpr uint32_t kFollowing = 4u;
constexpr uint32_t kExecutingSkill = 9u;
constexpr uint32_t kLineRideFinished = 22u;
constexpr uint32_t kDead = 27u;
constexpr uint32_t kRouteIdlePose = 29u;
} // namespace EnemyActorState

// Event and name hashes the enemy raises or listens to.
namespace EnemyEvents
{
inline const Tessel::Foundation::Name32 kHasReachedBase{0x22339283u};
inline const Tessel::Foundation::Name32 kCurrentEnemyChanged{0x0C2FF2ABu};
inline const Tessel::Foundation::Name32 kBecameTarget{0x3522B0A9u};
inline const Tessel::Foundation::Name32 kNoLongerTarget{0x15208898u};
inline const Tessel::Foundation::Name32 kReturnHomeRunning{0x98F1677Bu};
inline const Tessel::Foundation::Name32 kReturnHomeFacing{0x1DBB601Bu};
inline const Tessel::Foundation::Name32 kReturnedToCreator{0xA65BE217u};
inline const Tessel::Foundation::Name32 kAlert{0xD7BC12BEu};
inline const Tessel::Foundation::Name32 kAlertNoAttack{0xDAE27D50u};
inline const Tessel::Foundation::Name32 kLevelSet{0x37AB7578u};
inline const Tessel::Foundation::Name32 kWaitForLine{0x62AC9C8Eu};
inline const Tessel::Foundation::Name32 kLineEventC{0x8C11A8E9u};
inline const Tessel::Foundation::Name32 kChooseSkill{0x91D29D74u};
inline const Tessel::Foundation::Name32 kResetStrikeWait{0x1B5D1466u};
inline const Tessel::Foundation::Name32 kListedOnly{0x94C0E8D6u};
inline const Tessel::Foundation::Name32 kEnteredAttack{0x31F80820u};
inline const Tessel::Foundation::Name32 kLeftRelaxed{0x5D3F2DB9u};
inline const Tessel::Foundation::Name32 kRouteAfterAttack{0xE4BC31E4u};
inline const Tessel::Foundation::Name32 kDespawned{0xA57028BFu};
inline const Tessel::Foundation::Name32 kStartCharge{0xED19957Cu};
inline const Tessel::Foundation::Name32 kChargeStep{0xDDB96B25u};
} // namespace EnemyEvents

// The message the state machine posts to inform other enemies (kind 4, four radii).
struct EnemyInformMessage
{
  uint32_t kind = 4u;
  float radii[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  uint32_t typeBits = 0u;
  glm::vec3 position{0.0f};
  uint32_t count = 0u;
};

// ---------------------------------------------------------------------------------------
// Descriptions.

class BaseEnemyAIBehaviorDesc : public SkillBasedAIBehaviorDesc
{
public:
  BaseEnemyAIBehaviorDesc();
  void setToDefault() override;
  // The skill-based part, then the 31 own fields in their stored order (which puts
  // MaxSpawnPointDistance before MinStrikeDistance).
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  float MinStrikeDistance = 200.0f;
  float MaxSpawnPointDistance = 1000.0f;
  float ReturnToBaseTimeout = 0.0f;
  float MaxStrikeDistance = 0.0f;
  float RoamingSpeed = 500.0f;
  float ExtraParameterA = 0.0f;
  float ExtraParameterB = 0.0f;
  int32_t OffscreenCheckDistance = -1;
  float MaxStrikeAngle = 80.0f;
  float TurnThreshold = 30.0f;
  glm::vec2 MinMaxRoamingTime{5.0f, 8.0f};
  glm::vec2 MinMaxRoamingDistance{400.0f, 700.0f};
  float ReachabilityCheckInterval = -1.0f;
  float UnreachableStateTimeout = 3.0f;
  float TurnMoveThreshold = 2.85f;
  float IdleTurnThreshold = 1.5707964f;
  int32_t AttackChargeCountMax = 0;
  int32_t AttackChargeCountInitial = 0;
  float AttackChargeCooldown = 0.0f;
  float AttackChargeProbability = 0.0f;
  Tessel::Foundation::Name32 CounterSkillName;
  float CounterSkillProbability = 0.0f;
  Tessel::Foundation::Name32 ManaSkillName;
  int32_t ManaSkillThreshold = 0;
  float ChaseRunThreshold = 1.0f;
  float ChargeSpeed = 500.0f;
  glm::vec2 ReengageDistance{750.0f, 3000.0f};
  float ReengageDelay = 2.5f;
  Tessel::Foundation::Name32 TeamMemberBuffName;
  Tessel::Foundation::Name32 TeamLeaderBuffName;
  Tessel::Foundation::Name32 UnreachableActionSequence;

private:
  void setOwnDefaults();
};

class BaseEnemyAIBehaviorDataDesc : public SkillBasedAIBehaviorDataDesc
{
public:
  BaseEnemyAIBehaviorDataDesc() { setOwnDefaults(); }
  void setToDefault() override;
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  bool handleDeath = true;
  Tessel::Foundation::Name32 PlungeAttackSkill;
  float PlungeAttackRadius = 200.0f;
  float PlungeAttackHeightStart = 700.0f;
  float InformOthersMaxDistance = 2500.0f;

private:
  void setOwnDefaults();
};

// ---------------------------------------------------------------------------------------
// Per-actor data.

class BaseEnemyAIBehaviorData : public SkillBasedAIBehaviorData
{
public:
  BaseEnemyAIBehaviorData() = default;
  ~BaseEnemyAIBehaviorData() override;

  Tessel::Foundation::Name32 getTypeName() const override;
  uint32_t getTypeID() const override { return 3u; }
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  bool initFromDescription(const Tessel::Core::ObjectDesc& p_Desc) override;
  bool saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const override;
  Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc> createDescriptionObject() const override;
  void reset() override;
  bool copyFrom(const Tessel::Core::AIBehaviorData* p_Other) override;

  void setActionMask(uint32_t p_Mask) override;
  void setTarget(Tessel::Core::GameObject* p_Object, bool p_Flag) override;
  // Changes state only through the behaviour's changeState, and only while the AI runs.
  virtual void setState(eEnemyState p_State);
  virtual void connectEvents();
  virtual void disconnectEvents();
  // Whether a team may hand leadership to or away from this member.
  virtual bool allowsTeamLeaderChange() { return true; }
  // The side rays run perpendicular to the line towards the target, so a target half
  // hidden behind a corner counts as unseen; the actor's own capsule never blocks.
  bool canSeeTarget(Tessel::Core::GameObject* p_Object, float p_SideOffset) override;

  // Raises the target-change events for the new target (null: no target).
  void notifyTargetChange(Tessel::Core::GameObject* p_NewTarget);
  // The charge: a skill whose movement follows a path toward the target.
  bool onChargeStart(Tessel::Core::EventArgs& p_Args);
  bool onChargeStep(Tessel::Core::EventArgs& p_Args);
  void updateCharge(float p_Seconds);
  void stopCharge();
  glm::vec3 chargeDestination(const Tessel::Core::GameObject& p_Target) const;
  // Home position and orientation taken from where the actor stands.
  void takeBaseFromActor();
  void releaseNavigationPath();
  Tessel::Core::AIComponent* getAIComponent() const;

  eEnemyState getState() const { return static_cast<eEnemyState>(m_CurrentState); }
  eEnemyState getLastState() const { return static_cast<eEnemyState>(m_PreviousState); }
  bool hasLiveTarget() const { return targetNode.getLive() != nullptr; }

  // Reflected accessors.
  void setHasHitEnemy(bool p_Value) { HasHitEnemy = p_Value; }
  bool getHasHitEnemy() const { return HasHitEnemy; }
  void setCurrentStateProperty(uint8_t p_Value) { setState(static_cast<eEnemyState>(p_Value)); }
  uint8_t getCurrentStateProperty() const { return m_CurrentState; }
  void setLastStateProperty(uint8_t) {}
  uint8_t getLastStateProperty() const { return m_PreviousState; }
  void setBasePosition(const glm::vec3& p_Value) { BasePosition = p_Value; }
  const glm::vec3& getBasePosition() const { return BasePosition; }
  void setBaseOrientation(const glm::quat& p_Value) { BaseOrientation = p_Value; }
  const glm::quat& getBaseOrientation() const { return BaseOrientation; }
  void setBaseTransformSet(bool p_Value) { BaseTransformSet = p_Value; }
  bool getBaseTransformSet() const { return BaseTransformSet; }
  void setSpawnPosition(const glm::vec3& p_Value) { SpawnPosition = p_Value; }
  const glm::vec3& getSpawnPosition() const { return SpawnPosition; }
  void setSpawnOrientation(const glm::quat& p_Value) { SpawnOrientation = p_Value; }
  const glm::quat& getSpawnOrientation() const { return SpawnOrientation; }
  void setUseSpawnTransformAsBase(bool p_Value) { UseSpawnTransformAsBase = p_Value; }
  bool getUseSpawnTransformAsBase() const { return UseSpawnTransformAsBase; }
  void setMaxSpawnPointDistanceOverride(float p_Value) { MaxSpawnPointDistanceOverride = p_Value; }
  float getMaxSpawnPointDistanceOverride() const { return MaxSpawnPointDistanceOverride; }
  void setReturnToBaseTimeoutOverride(float p_Value) { ReturnToBaseTimeoutOverride = p_Value; }
  float getReturnToBaseTimeoutOverride() const { return ReturnToBaseTimeoutOverride; }
  void setAttackChargeCountCurrent(int32_t p_Value) { AttackChargeCountCurrent = p_Value; }
  int32_t getAttackChargeCountCurrent() const { return AttackChargeCountCurrent; }
  void setPlungeAttackRadius(float p_Value) { PlungeAttackRadius = p_Value; }
  float getPlungeAttackRadius() const { return PlungeAttackRadius; }
  void setPlungeAttackSkill(const Tessel::Foundation::Name32& p_Value) { PlungeAttackSkill = p_Value; }
  const Tessel::Foundation::Name32& getPlungeAttackSkill() const { return PlungeAttackSkill; }
  void setPlungeAttackHeightStart(float p_Value) { PlungeAttackHeightStart = p_Value; }
  float getPlungeAttackHeightStart() const { return PlungeAttackHeightStart; }
  void setInformOthersMaxDistance(float p_Value) { InformOthersMaxDistance = p_Value; }
  float getInformOthersMaxDistance() const { return InformOthersMaxDistance; }
  void setAllowedActionsProperty(uint32_t p_Value) { setActionMask(p_Value); }
  uint32_t getAllowedActions() const { return actionMask; }
  void setTransitionAnimationName(const Tessel::Foundation::Name32& p_Name);
  const Tessel::Foundation::Name32& getTransitionAnimationName() const { return TransitionAnimationName; }
  void setTeamFollowDistance(float p_Value) { TeamFollowDistance = p_Value; }
  float getTeamFollowDistance() const { return TeamFollowDistance; }
  void setOverrideStrikeInterval(const glm::vec2& p_Value) { OverrideStrikeInterval = p_Value; }
  const glm::vec2& getOverrideStrikeInterval() const { return OverrideStrikeInterval; }

  // Fields after the skill-based data's, in declaration order.
  bool HasHitEnemy = false;
  float strikeDelay = -1.0f;
  float roamTimer = -1.0f;
  float timeSinceStrike = 99.0f;
  float chaseTimer = 0.0f;
  float targetAcquiredTime = 0.0f;
  float reachabilityCheckTime = 0.0f;
  float lostSightTime = 0.0f;
  float lostSightFollowTimer = 0.0f;
  std::shared_ptr<Tessel::Core::PathFinderPath> navigationPath;
  glm::vec3 lastPathGoal{0.0f};
  glm::vec3 lastPathStart{0.0f};
  float aliveTime = 0.0f;
  bool handleDeath = true;
  glm::vec3 BasePosition{0.0f};
  glm::quat BaseOrientation{1.0f, 0.0f, 0.0f, 0.0f};
  bool BaseTransformSet = false;
  bool pendingReturnTeleport = false;
  bool chosenSkillFlag = true;
  float ReturnToBaseTimeoutOverride = -1.0f;
  float MaxSpawnPointDistanceOverride = -1.0f;
  float timeSinceSkillHit = 99.0f;
  float timeSincePotion = 0.0f;
  int32_t AttackChargeCountCurrent = 0;
  float attackChargeTimer = 0.0f;
  Tessel::Foundation::Name32 PlungeAttackSkill;
  float PlungeAttackRadius = 200.0f;
  float PlungeAttackHeightStart = 700.0f;
  float InformOthersMaxDistance = 2500.0f;
  bool lostSightFollowArmed = false;
  bool lostSightFollowActive = false;
  bool forceTargetPlayer = false;
  Tessel::Foundation::Name32 currentRouteName;
  float alertHintTimer = 0.0f;
  Tessel::Foundation::Name32 savedActionHint;
  glm::vec3 SpawnPosition{0.0f};
  glm::quat SpawnOrientation{1.0f, 0.0f, 0.0f, 0.0f};
  bool UseSpawnTransformAsBase = false;
  Tessel::Core::Ptr<Tessel::Core::Object::Connection> chargeStartConnection;
  Tessel::Core::Ptr<Tessel::Core::Object::Connection> chargeStepConnection;
  std::shared_ptr<Tessel::Core::PathFinderPath> chargePath;
  float chargeRepathTimer = 0.0f;
  Tessel::Foundation::Name32 chargeSkill;
  int32_t chargeStepCount = 0;
  glm::vec3 validNavmeshPoint{0.0f};
  glm::vec3 validNavmeshDirection{0.0f};
  glm::vec2 OverrideStrikeInterval{0.0f, 0.0f};
  float directionProbeTimer = 0.0f;
  Tessel::Core::GameObject* lineObject = nullptr;
  Tessel::Foundation::Name32 savedFollowTargetName;
  glm::vec3 savedPathTarget{0.0f};
  float lineTriggerTimer = -1.0f;
  Tessel::Foundation::Name32 TransitionAnimationName;
  bool attackEventPending = false;
  bool targetPassiveSkillSeen = false;
  float TeamFollowDistance = -1.0f;
  bool teamFollower = false;
  bool teamActive = false;
  float teamUpTimer = 0.0f;
  std::vector<BaseEnemyAIBehaviorData*> teamMembers;
  bool leashBlendActive = false;
  float leashSaved = -1.0f;
  float leashBlendTo = 0.0f;
  float leashBlendFrom = 0.0f;
  float leashBlendDuration = 0.0f;
  float leashBlendProgress = 0.0f;

  // Values the state machine watches from one update of this actor to the next. They are
  // kept per actor: on the shared behaviour object one actor's update would overwrite what
  // another actor saw.
  int32_t lastActorState = -1;
  float sharedRandomDraw = -1.0f;
  bool targetOutOfTrackRange = false;
  // Set while the actor is known to be off the mesh, so one stay off it is reported once.
  bool offNavmeshReported = false;
  // Whether the last reachability answer let the actor reach its follow target.
  bool targetPosReachable = true;
  // The actor controller's follow-speed provider bound to this actor and its behaviour.
  class FollowSpeed : public Tessel::Core::ActorControllerComponent::FollowSpeedProvider
  {
  public:
    explicit FollowSpeed(BaseEnemyAIBehaviorData* p_Data) : m_Data(p_Data) {}
    float getFollowSpeed(Tessel::Core::ActorControllerComponent* p_Actor) override;

  private:
    BaseEnemyAIBehaviorData* m_Data;
  };
  FollowSpeed followSpeedProvider{this};
  // The behaviour the data runs under (set by init).
  BaseEnemyAIBehavior* enemyBehavior = nullptr;
  Tessel::Core::AIComponent* aiComponent = nullptr;
};

// ---------------------------------------------------------------------------------------
// The behaviour.

class BaseEnemyAIBehavior : public SkillBasedAIBehavior
{
public:
  using DescriptionClass = BaseEnemyAIBehaviorDesc;
  using Data = BaseEnemyAIBehaviorData;

  explicit BaseEnemyAIBehavior(const Tessel::Core::ObjectDesc* p_Desc);
  ~BaseEnemyAIBehavior() override = default;

  // The engine's clock of record for the enemy's timestamps (seconds); tests advance it.
  static const Tessel::Foundation::Name32 kEngineClockName;
  static float getEngineSeconds();

  // Object and creation operations.
  Tessel::Foundation::Name32 getTypeName() const override;
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  bool saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const override;
  bool initFromDescription(const Tessel::Core::ObjectDesc& p_Desc) override;
  Tessel::Core::ObjectDesc* createDescriptionObject() const override { return new BaseEnemyAIBehaviorDesc(); }
  uint32_t getTypeID() const override { return 3u; }
  Tessel::Core::AIBehaviorData* createAIBehaviorData(Tessel::Core::AIComponent* p_Component) const override;
  Tessel::Foundation::Name32 getAIBehaviorDataTypeName() const override;
  Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc> createAIBehaviorDataDesc() const override;

  // Engine behaviour operations.
  bool init(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override;
  bool postInit(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override;
  bool deinit(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, bool p_KeepTarget) override;
  void updateNavigation(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                        float p_Seconds) override;
  void update(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, float p_Seconds) override;
  bool onGameMessage(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                     Tessel::Core::GameMessage* p_Message) override;
  bool onHitBySkill(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                    Tessel::Core::GameObject* p_Attacker, Tessel::Core::SkillInstance* p_Skill,
                    Tessel::Core::GameMessage* p_Message) override;
  bool onEvent(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
               Tessel::Core::EventArgs& p_Args) override;
  bool onReturnToBase(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, bool p_Teleport,
                      bool p_Direction) override;
  void onActivate(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override {}
  void onDeactivate(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override {}
  void getEventList(Tessel::Core::AIEventList& p_List) const override;
  bool canBeBackstabbed(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) const override;

  // Skill-based operations replaced here.
  void resetStrikeTiming(SkillBasedAIBehaviorData* p_Data, Tessel::Core::AIComponent* p_Component) override;
  bool reactToAttacker(Tessel::Core::AIComponent* p_Component, SkillBasedAIBehaviorData* p_Data,
                       Tessel::Core::GameObject* p_Attacker) override;

  // The enemy's own operations, in interface order.
  using SkillBasedAIBehavior::getBehaviorFlags;
  using SkillBasedAIBehavior::getFollowDistance;
  using SkillBasedAIBehavior::getFollowSpeed;
  using SkillBasedAIBehavior::getStrikeIntervalMax;
  using SkillBasedAIBehavior::getStrikeIntervalMin;
  using SkillBasedAIBehavior::getTrackingDistance;
  using SkillBasedAIBehavior::getTrackingSpeed;
  virtual bool hasEightWayMoveAnimations(Tessel::Core::AIComponent* p_Component, Data* p_Data);
  virtual bool hasDistinctReverseMoveAnimation(Tessel::Core::AIComponent* p_Component, Data* p_Data);
  virtual float getFollowSpeed(Tessel::Core::AIComponent* p_Component, Data* p_Data);
  virtual float getFollowDistance(Tessel::Core::AIComponent* p_Component, Data* p_Data);
  virtual float getFollowAngle(Tessel::Core::AIComponent* p_Component, Data* p_Data);
  virtual uint32_t getBehaviorFlags(Tessel::Core::AIComponent* p_Component, Data* p_Data);
  virtual float getMaxStrikeDistance(Tessel::Core::AIComponent* p_Component, Data* p_Data);
  virtual float getSkillCheckParameter(Tessel::Core::AIComponent* p_Component, Data* p_Data);
  virtual float getStrikeIntervalMax(Tessel::Core::AIComponent* p_Component, Data* p_Data);
  virtual float getStrikeIntervalMin(Tessel::Core::AIComponent* p_Component, Data* p_Data);
  virtual float getTrackingDistance(Tessel::Core::AIComponent* p_Component, Data* p_Data);
  virtual float getTrackingSpeed(Tessel::Core::AIComponent* p_Component, Data* p_Data);
  virtual bool changeState(Data* p_Data, eEnemyState p_State, Tessel::Core::AIComponent* p_Component);
  virtual float getLeashDistance(Tessel::Core::AIComponent* p_Component, Data* p_Data);
  virtual bool resetStrikeTimer(Tessel::Core::AIComponent* p_Component, Data* p_Data);
  virtual Tessel::Core::SkillInstance* activateSkillByName(Tessel::Core::AIComponent* p_Component, Data* p_Data,
                                                           Tessel::Foundation::Name32 p_Skill, bool p_MarkChosen,
                                                           bool p_SecondFlag, uint32_t p_Value,
                                                           Tessel::Core::GameObject* p_Target);
  virtual Tessel::Core::SkillInstance* activateSkill(Tessel::Core::AIComponent* p_Component, Data* p_Data,
                                                     Tessel::Core::Skill* p_Skill, bool p_MarkChosen, bool p_SecondFlag,
                                                     uint32_t p_Value, Tessel::Core::GameObject* p_Target);
  virtual Tessel::Core::Skill* selectAttackSkill(Tessel::Core::AIComponent* p_Component, Data* p_Data,
                                                 float p_SquaredDistance);
  virtual float computeNextStrikeInterval(Data* p_Data);
  virtual void assignCharacterLevel(Tessel::Core::AIComponent* p_Component, Data* p_Data, uint32_t p_Level);
  virtual void onLineAssigned(Tessel::Core::AIComponent* p_Component, Data* p_Data, Tessel::Foundation::Name32 p_Line);
  // The flag that event kLineEventC carries; an enemy ignores it unless its family uses it.
  virtual void handleFlagEvent(Tessel::Core::AIComponent* p_Component, Data* p_Data, bool p_Flag) {}
  virtual void onAlertEvent(Tessel::Core::AIComponent* p_Component, Data* p_Data);
  virtual void onAlertEventNoAttack(Tessel::Core::AIComponent* p_Component, Data* p_Data);
  virtual bool tryPlungeAttack(Tessel::Core::AIComponent* p_Component, Data* p_Data);
  virtual void handleStateIdle(Tessel::Core::AIComponent* p_Component, Data* p_Data, float p_Seconds);
  virtual void handleStateAttack(Tessel::Core::AIComponent* p_Component, Data* p_Data, float p_Seconds,
                                 bool p_KeepStrikeWait);
  virtual bool returnToNavmeshIfNeeded(Data* p_Data, Tessel::Core::AIComponent* p_Component);
  virtual void handleStateReturnToBase(Tessel::Core::AIComponent* p_Component, Data* p_Data, float p_Seconds);
  virtual void handleStateRoute(Tessel::Core::AIComponent* p_Component, Data* p_Data, float p_Seconds);
  virtual void handleStateRelaxed(Tessel::Core::AIComponent* p_Component, Data* p_Data, float p_Seconds);
  virtual void handleStateTargetUnreachable(Tessel::Core::AIComponent* p_Component, Data* p_Data, float p_Seconds);
  virtual void handleStateReturnToValidNavmesh(Tessel::Core::AIComponent* p_Component, Data* p_Data, float p_Seconds);
  virtual void handleStateWaitingForLine(Tessel::Core::AIComponent* p_Component, Data* p_Data, float p_Seconds);
  virtual void handleStateUsingLine(Tessel::Core::AIComponent* p_Component, Data* p_Data, float p_Seconds);
  virtual void handleStateTransition(Tessel::Core::AIComponent* p_Component, Data* p_Data, float p_Seconds);
  virtual void onRouteCustomMove(Data* p_Data, float p_Seconds) {}
  virtual void onRouteCustomMoveArrived(Data* p_Data, float p_Seconds) {}
  virtual void tryTeamUpOtherEnemies(Data* p_Data);
  virtual void gatherTeamMembers(Data* p_Data);
  virtual void assignTeamLeader(Data* p_Data, Tessel::Core::GameObject* p_Actor);
  virtual void leaveLine(Data* p_Data, Tessel::Core::AIComponent* p_Component);
  // Called by the combat rules when this enemy blocked a hit: the next strike waits a full
  // strike interval. Returns false.
  virtual bool onHitBlocked(Data* p_Data);

  // Non-virtual steps.
  void updateTargetReachability(Data* p_Data, float p_Interval);
  void beginReturnHome(Data* p_Data, bool p_ClearTarget);
  void teleportToBase(Data* p_Data);
  void stopMovement(Data* p_Data);
  void moveToBase(Data* p_Data, bool p_Run);
  void advanceRouteWaypoint(Tessel::Core::AIComponent* p_Component, Data* p_Data);
  float followTargetSpeed(Data* p_Data);
  float getChaseLimit(const Data* p_Data) const;
  // The line's variable that tells it is in use (lift or exo line), and its entry objects.
  static Tessel::Foundation::Name32 lineInUseVariable(bool p_Lift);
  static Tessel::Core::GameObject* lineEnd(const Tessel::Core::GameObject& p_Line, bool p_Lift, bool p_Near);
  // One step of the walk along a route, and the walk to one waypoint.
  void runRouteStep(Tessel::Core::AIComponent* p_Component, Data* p_Data, float p_Seconds);
  void walkToWaypoint(Data* p_Data, const Tessel::Core::RouteWaypoint& p_Waypoint);
  // Whether the camera does not see the point the given distance from the actor toward the
  // target (only with a non-negative OffscreenCheckDistance and an active camera).
  bool isStrikePointOffScreen(const Tessel::Core::GameObject& p_Actor, const Tessel::Core::GameObject& p_Target) const;
  // Turns the actor toward its target.
  void faceTarget(Data* p_Data);
  // Makes the target the body's follow target at the behaviour's follow speed and distance;
  // a target the path finder cannot reach marks the target position unreachable.
  void followTargetIfReachable(Tessel::Core::AIComponent* p_Component, Data* p_Data, Tessel::Core::GameObject* p_Target);
  // The switch to following a target that stayed out of sight while the strike was due.
  void updateLostSightFollow(Data* p_Data, float p_Seconds);
  void armLostSightFollow(Data* p_Data, bool p_HasSkill);
  // Chains the next skill of a running combo while its window is open; clears the chosen
  // flag when nothing follows.
  void continueCombo(Tessel::Core::AIComponent* p_Component, Data* p_Data, float p_SquaredDistance,
                     Tessel::Core::SkillInstance* p_Running);
  // The movement around the target while the next strike is not due.
  void trackTarget(Tessel::Core::AIComponent* p_Component, Data* p_Data, float p_Seconds, float p_SquaredDistance);
  // A team member too close to the target steps back facing it (with a walk backwards of its
  // own) and stands again once it is a team follow distance away.
  void backOffAmongTeam(Tessel::Core::AIComponent* p_Component, Data* p_Data, Tessel::Core::GameObject* p_Target);

  // Property accessors.
  void setMinStrikeDistance(float p_Value) { MinStrikeDistance = p_Value; }
  float getMinStrikeDistance() const { return MinStrikeDistance; }
  void setMaxSpawnPointDistance(float p_Value) { MaxSpawnPointDistance = p_Value; }
  float getMaxSpawnPointDistance() const { return MaxSpawnPointDistance; }
  void setReturnToBaseTimeout(float p_Value) { ReturnToBaseTimeout = p_Value; }
  float getReturnToBaseTimeout() const { return ReturnToBaseTimeout; }
  void setMaxStrikeDistanceProperty(float p_Value) { MaxStrikeDistance = p_Value; }
  float getMaxStrikeDistanceProperty() const { return MaxStrikeDistance; }
  void setRoamingSpeed(float p_Value) { RoamingSpeed = p_Value; }
  float getRoamingSpeed() const { return RoamingSpeed; }
  void setExtraParameterA(float p_Value) { ExtraParameterA = p_Value; }
  float getExtraParameterA() const { return ExtraParameterA; }
  void setExtraParameterB(float p_Value) { ExtraParameterB = p_Value; }
  float getExtraParameterB() const { return ExtraParameterB; }
  void setOffscreenCheckDistance(int32_t p_Value) { OffscreenCheckDistance = p_Value; }
  int32_t getOffscreenCheckDistance() const { return OffscreenCheckDistance; }
  void setMaxStrikeAngle(float p_Value) { MaxStrikeAngle = p_Value; }
  float getMaxStrikeAngle() const { return MaxStrikeAngle; }
  void setTurnThreshold(float p_Value) { TurnThreshold = p_Value; }
  float getTurnThreshold() const { return TurnThreshold; }
  void setMinMaxRoamingTime(const glm::vec2& p_Value) { MinMaxRoamingTime = p_Value; }
  const glm::vec2& getMinMaxRoamingTime() const { return MinMaxRoamingTime; }
  void setMinMaxRoamingDistance(const glm::vec2& p_Value) { MinMaxRoamingDistance = p_Value; }
  const glm::vec2& getMinMaxRoamingDistance() const { return MinMaxRoamingDistance; }
  // A positive interval below half a second would flood the path finder.
  void setReachabilityCheckInterval(float p_Value) { ReachabilityCheckInterval = clampReachabilityInterval(p_Value); }
  float getReachabilityCheckInterval() const { return ReachabilityCheckInterval; }
  static float clampReachabilityInterval(float p_Value) { return p_Value > 0.0f && p_Value < 0.5f ? 0.5f : p_Value; }
  void setUnreachableStateTimeout(float p_Value) { UnreachableStateTimeout = p_Value; }
  float getUnreachableStateTimeout() const { return UnreachableStateTimeout; }
  void setTurnMoveThreshold(const float& p_Value) { TurnMoveThreshold = p_Value; }
  const float& getTurnMoveThreshold() const { return TurnMoveThreshold; }
  void setIdleTurnThreshold(const float& p_Value) { IdleTurnThreshold = p_Value; }
  const float& getIdleTurnThreshold() const { return IdleTurnThreshold; }
  void setAttackChargeCountMax(int32_t p_Value) { AttackChargeCountMax = p_Value; }
  int32_t getAttackChargeCountMax() const { return AttackChargeCountMax; }
  void setAttackChargeCountInitial(int32_t p_Value) { AttackChargeCountInitial = p_Value; }
  int32_t getAttackChargeCountInitial() const { return AttackChargeCountInitial; }
  void setAttackChargeCooldown(float p_Value) { AttackChargeCooldown = p_Value; }
  float getAttackChargeCooldown() const { return AttackChargeCooldown; }
  void setAttackChargeProbability(float p_Value) { AttackChargeProbability = p_Value; }
  float getAttackChargeProbability() const { return AttackChargeProbability; }
  void setCounterSkillName(const Tessel::Foundation::Name32& p_Value) { CounterSkillName = p_Value; }
  const Tessel::Foundation::Name32& getCounterSkillName() const { return CounterSkillName; }
  void setCounterSkillProbability(float p_Value) { CounterSkillProbability = p_Value; }
  float getCounterSkillProbability() const { return CounterSkillProbability; }
  void setManaSkillName(const Tessel::Foundation::Name32& p_Value) { ManaSkillName = p_Value; }
  const Tessel::Foundation::Name32& getManaSkillName() const { return ManaSkillName; }
  void setManaSkillThreshold(int32_t p_Value) { ManaSkillThreshold = p_Value; }
  int32_t getManaSkillThreshold() const { return ManaSkillThreshold; }
  void setChaseRunThreshold(float p_Value) { ChaseRunThreshold = p_Value; }
  float getChaseRunThreshold() const { return ChaseRunThreshold; }
  void setChargeSpeed(float p_Value) { ChargeSpeed = p_Value; }
  float getChargeSpeed() const { return ChargeSpeed; }
  void setReengageDistance(glm::vec2 p_Value) { ReengageDistance = p_Value; }
  glm::vec2 getReengageDistance() const { return ReengageDistance; }
  void setReengageDelay(float p_Value) { ReengageDelay = p_Value; }
  float getReengageDelay() const { return ReengageDelay; }
  void setTeamMemberBuffName(const Tessel::Foundation::Name32& p_Value) { TeamMemberBuffName = p_Value; }
  const Tessel::Foundation::Name32& getTeamMemberBuffName() const { return TeamMemberBuffName; }
  void setTeamLeaderBuffName(const Tessel::Foundation::Name32& p_Value) { TeamLeaderBuffName = p_Value; }
  const Tessel::Foundation::Name32& getTeamLeaderBuffName() const { return TeamLeaderBuffName; }
  void setUnreachableActionSequence(const Tessel::Foundation::Name32& p_Value) { UnreachableActionSequence = p_Value; }
  const Tessel::Foundation::Name32& getUnreachableActionSequence() const { return UnreachableActionSequence; }

  // Members, in declaration order.
  float MinStrikeDistance = 200.0f;
  float MaxSpawnPointDistance = 1000.0f;
  float ReturnToBaseTimeout = 0.0f;
  float MaxStrikeDistance = 0.0f;
  float RoamingSpeed = 500.0f;
  float ExtraParameterA = 0.0f;
  float ExtraParameterB = 0.0f;
  int32_t OffscreenCheckDistance = -1;
  float MaxStrikeAngle = 80.0f;
  float TurnThreshold = 30.0f;
  glm::vec2 MinMaxRoamingTime{5.0f, 8.0f};
  glm::vec2 MinMaxRoamingDistance{400.0f, 700.0f};
  float ReachabilityCheckInterval = -1.0f;
  float UnreachableStateTimeout = 3.0f;
  float TurnMoveThreshold = 2.85f;
  float IdleTurnThreshold = 1.5707964f;
  int32_t AttackChargeCountMax = 0;
  int32_t AttackChargeCountInitial = 0;
  float AttackChargeCooldown = 0.0f;
  float AttackChargeProbability = 0.0f;
  Tessel::Foundation::Name32 CounterSkillName;
  float CounterSkillProbability = 0.0f;
  Tessel::Foundation::Name32 ManaSkillName;
  int32_t ManaSkillThreshold = 0;
  float ChaseRunThreshold = 1.0f;
  float ChargeSpeed = 500.0f;
  glm::vec2 ReengageDistance{750.0f, 3000.0f};
  float ReengageDelay = 2.5f;
  Tessel::Foundation::Name32 TeamMemberBuffName;
  Tessel::Foundation::Name32 TeamLeaderBuffName;
  Tessel::Foundation::Name32 UnreachableActionSequence;
  EnemyInformMessage informMessage;

private:
  void copyFromDesc(const BaseEnemyAIBehaviorDesc& p_Desc);
  void copyToDesc(BaseEnemyAIBehaviorDesc& p_Desc) const;
  // The arrival at a target position (home when returning to base).
  void onTargetPositionReached(Tessel::Core::AIComponent* p_Component, Data* p_Data);
  // Another enemy's state change, which this one may follow.
  void onAllyStateChanged(Tessel::Core::AIComponent* p_Component, Data* p_Data, Tessel::Core::EventArgs& p_Args);
  // A message another enemy posted to inform its allies of its fight or its way home.
  void onInformMessage(Tessel::Core::AIComponent* p_Component, Data* p_Data, Tessel::Core::GameMessage* p_Message);
  void handleDeathState(Tessel::Core::AIComponent* p_Component, Data* p_Data);
  void runStateHandler(Tessel::Core::AIComponent* p_Component, Data* p_Data, float p_Seconds);
  void updateLineOfSight(Data* p_Data, float p_Seconds);
  void onEnterAttack(Data* p_Data, eEnemyState p_Previous);
  // Leaving a line: the leave event, the follow target and target back, the path the actor
  // walked before; returns the state the actor goes on in.
  eEnemyState exitLine(Data* p_Data, eEnemyState p_Requested);
  // What every real state change switches: the second body's stance animation, the
  // in-combat byte and the destruction message.
  void applyStateSwitches(Data* p_Data, eEnemyState p_State, Tessel::Core::AIComponent* p_Component);
};

// Reads the data handed to the behaviour's operations as the enemy data; null for data of
// another type.
BaseEnemyAIBehaviorData* asEnemyData(Tessel::Core::AIBehaviorData* p_Data);
} // namespace Vantrel
