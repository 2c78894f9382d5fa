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
  void setHasHitEnemy(bool p_Value) { m_ExtraFlag = p_Value; }
  bool getHasHitEnemy() const { return m_ExtraFlag; }
  void setCurrentStateProperty(uint8_t p_Value) { setState(static_cast<eEnemyState>(p_Value)); }
  uint8_t getCurrentStateProperty() const { return m_CurrentState; }
  void setLastStateProperty(uint8_t) {}
  uint8_t getLastStateProperty() const { return m_PreviousState; }
  void setBasePosition(const glm::vec3& p_Value) { m_HomePosition = p_Value; }
  const glm::vec3& getBasePosition() const { return m_HomePosition; }
  void setBaseOrientation(const glm::quat& p_Value) { m_HomeOrientation = p_Value; }
  const glm::quat& getBaseOrientation() const { return m_HomeOrientation; }
  void setBaseTransformSet(bool p_Value) { m_HomeCaptured = p_Value; }
  bool getBaseTransformSet() const { return m_HomeCaptured; }
  void setSpawnPosition(const glm::vec3& p_Value) { m_FallbackHomePosition = p_Value; }
  const glm::vec3& getSpawnPosition() const { return m_FallbackHomePosition; }
  void setSpawnOrientation(const glm::quat& p_Value) { m_FallbackHomeOrientation = p_Value; }
  const glm::quat& getSpawnOrientation() const { return m_FallbackHomeOrientation; }
  void setUseSpawnTransformAsBase(bool p_Value) { m_HasFallbackHome = p_Value; }
  bool getUseSpawnTransformAsBase() const { return m_HasFallbackHome; }
  void setMaxSpawnPointDistanceOverride(float p_Value) { m_MaxEngageDistanceOverride = p_Value; }
  float getMaxSpawnPointDistanceOverride() const { return m_MaxEngageDistanceOverride; }
  void setReturnToBaseTimeoutOverride(float p_Value) { m_ReturnThresholdOverride = p_Value; }
  float getReturnToBaseTimeoutOverride() const { return m_ReturnThresholdOverride; }
  void setAttackChargeCountCurrent(int32_t p_Value) { m_AttackChainCharges = p_Value; }
  int32_t getAttackChargeCountCurrent() const { return m_AttackChainCharges; }
  void setPlungeAttackRadius(float p_Value) { m_PlungeMaxHorizontalDistance = p_Value; }
  float getPlungeAttackRadius() const { return m_PlungeMaxHorizontalDistance; }
  void setPlungeAttackSkill(const Tessel::Foundation::Name32& p_Value) { m_PlungeSkillName = p_Value; }
  const Tessel::Foundation::Name32& getPlungeAttackSkill() const { return m_PlungeSkillName; }
  void setPlungeAttackHeightStart(float p_Value) { m_PlungeMaxHeight = p_Value; }
  float getPlungeAttackHeightStart() const { return m_PlungeMaxHeight; }
  void setInformOthersMaxDistance(float p_Value) { m_InformOthersRadius = p_Value; }
  float getInformOthersMaxDistance() const { return m_InformOthersRadius; }
  void setAllowedActionsProperty(uint32_t p_Value) { setActionMask(p_Value); }
  uint32_t getAllowedActions() const { return m_EnemyFlags; }
  void setTransitionAnimationName(const Tessel::Foundation::Name32& p_Name);
  const Tessel::Foundation::Name32& getTransitionAnimationName() const { return m_TransitionAnimation; }
  void setTeamFollowDistance(float p_Value) { m_CloseFollowDistance = p_Value; }
  float getTeamFollowDistance() const { return m_CloseFollowDistance; }
  void setOverrideStrikeInterval(const glm::vec2& p_Value) { m_AttackIntervalOverride = p_Value; }
  const glm::vec2& getOverrideStrikeInterval() const { return m_AttackIntervalOverride; }

  // Fields after the skill-based data's, in declaration order.
  bool m_ExtraFlag = false;
  float strikeDelay = -1.0f;
  float m_RoamCountdown = -1.0f;
  float m_StrikeTimer = 99.0f;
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
  glm::vec3 m_HomePosition{0.0f};
  glm::quat m_HomeOrientation{1.0f, 0.0f, 0.0f, 0.0f};
  bool m_HomeCaptured = false;
  bool pendingReturnTeleport = false;
  bool chosenSkillFlag = true;
  float m_ReturnThresholdOverride = -1.0f;
  float m_MaxEngageDistanceOverride = -1.0f;
  float timeSinceSkillHit = 99.0f;
  float timeSincePotion = 0.0f;
  int32_t m_AttackChainCharges = 0;
  float attackChargeTimer = 0.0f;
  Tessel::Foundation::Name32 m_PlungeSkillName;
  float m_PlungeMaxHorizontalDistance = 200.0f;
  float m_PlungeMaxHeight = 700.0f;
  float m_InformOthersRadius = 2500.0f;
  bool lostSightFollowArmed = false;
  bool lostSightFollowActive = false;
  bool forceTargetPlayer = false;
  Tessel::Foundation::Name32 currentRouteName;
  float m_ReactionPauseTime = 0.0f;
  Tessel::Foundation::Name32 m_SavedActionHint;
  glm::vec3 m_FallbackHomePosition{0.0f};
  glm::quat m_FallbackHomeOrientation{1.0f, 0.0f, 0.0f, 0.0f};
  bool m_HasFallbackHome = false;
  Tessel::Core::Ptr<Tessel::Core::Object::Connection> chargeStartConnection;
  Tessel::Core::Ptr<Tessel::Core::Object::Connection> chargeStepConnection;
  std::shared_ptr<Tessel::Core::PathFinderPath> chargePath;
  float chargeRepathTimer = 0.0f;
  Tessel::Foundation::Name32 chargeSkill;
  int32_t chargeStepCount = 0;
  glm::vec3 validNavmeshPoint{0.0f};
  glm::vec3 validNavmeshDirection{0.0f};
  glm::vec2 m_AttackIntervalOverride{0.0f, 0.0f};
  float directionProbeTimer = 0.0f;
  Tessel::Core::GameObject* lineObject = nullptr;
  Tessel::Foundation::Name32 savedFollowTargetName;
  glm::vec3 savedPathTarget{0.0f};
  float lineTriggerTimer = -1.0f;
  Tessel::Foundation::Name32 m_TransitionAnimation;
  bool attackEventPending = false;
  bool targetPassiveSkillSeen = false;
  float m_CloseFollowDistance = -1.0f;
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
  bool m_TargetOutOfStrikeRange = false;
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
  virtual void onLineEventC(Tessel::Core::AIComponent* p_Component, Data* p_Data, bool p_Flag) {}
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
  // target (only with a non-negative m_AttackTurnSetting and an active camera).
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
  void setMinStrikeDistance(float p_Value) { m_RangeTimerMinDistance = p_Value; }
  float getMinStrikeDistance() const { return m_RangeTimerMinDistance; }
  void setMaxSpawnPointDistance(float p_Value) { m_MaxEngageDistance = p_Value; }
  float getMaxSpawnPointDistance() const { return m_MaxEngageDistance; }
  void setReturnToBaseTimeout(float p_Value) { m_ReturnThreshold = p_Value; }
  float getReturnToBaseTimeout() const { return m_ReturnThreshold; }
  void setMaxStrikeDistanceProperty(float p_Value) { m_RangeTimerMaxDistance = p_Value; }
  float getMaxStrikeDistanceProperty() const { return m_RangeTimerMaxDistance; }
  void setRoamingSpeed(float p_Value) { m_WalkSpeed = p_Value; }
  float getRoamingSpeed() const { return m_WalkSpeed; }
  void setExtraParameterA(float p_Value) { m_ExtraValue1 = p_Value; }
  float getExtraParameterA() const { return m_ExtraValue1; }
  void setExtraParameterB(float p_Value) { m_ExtraValue2 = p_Value; }
  float getExtraParameterB() const { return m_ExtraValue2; }
  void setOffscreenCheckDistance(int32_t p_Value) { m_AttackTurnSetting = p_Value; }
  int32_t getOffscreenCheckDistance() const { return m_AttackTurnSetting; }
  void setMaxStrikeAngle(float p_Value) { m_AttackAngleLimit = p_Value; }
  float getMaxStrikeAngle() const { return m_AttackAngleLimit; }
  void setTurnThreshold(float p_Value) { m_AttackTurnTolerance = p_Value; }
  float getTurnThreshold() const { return m_AttackTurnTolerance; }
  void setMinMaxRoamingTime(const glm::vec2& p_Value) { m_RoamPauseRange = p_Value; }
  const glm::vec2& getMinMaxRoamingTime() const { return m_RoamPauseRange; }
  void setMinMaxRoamingDistance(const glm::vec2& p_Value) { m_RoamDistanceRange = p_Value; }
  const glm::vec2& getMinMaxRoamingDistance() const { return m_RoamDistanceRange; }
  // A positive interval below half a second would flood the path finder.
  void setReachabilityCheckInterval(float p_Value) { m_TargetCheckInterval = clampReachabilityInterval(p_Value); }
  float getReachabilityCheckInterval() const { return m_TargetCheckInterval; }
  static float clampReachabilityInterval(float p_Value) { return p_Value > 0.0f && p_Value < 0.5f ? 0.5f : p_Value; }
  void setUnreachableStateTimeout(float p_Value) { m_UnreachableSequenceDelay = p_Value; }
  float getUnreachableStateTimeout() const { return m_UnreachableSequenceDelay; }
  void setTurnMoveThreshold(const float& p_Value) { m_TurnMoveThreshold = p_Value; }
  const float& getTurnMoveThreshold() const { return m_TurnMoveThreshold; }
  void setIdleTurnThreshold(const float& p_Value) { m_IdleTurnThreshold = p_Value; }
  const float& getIdleTurnThreshold() const { return m_IdleTurnThreshold; }
  void setAttackChargeCountMax(int32_t p_Value) { m_MaxAttackChainCharges = p_Value; }
  int32_t getAttackChargeCountMax() const { return m_MaxAttackChainCharges; }
  void setAttackChargeCountInitial(int32_t p_Value) { m_InitialAttackChainCharges = p_Value; }
  int32_t getAttackChargeCountInitial() const { return m_InitialAttackChainCharges; }
  void setAttackChargeCooldown(float p_Value) { m_AttackChainRechargeTime = p_Value; }
  float getAttackChargeCooldown() const { return m_AttackChainRechargeTime; }
  void setAttackChargeProbability(float p_Value) { m_AttackChainChance = p_Value; }
  float getAttackChargeProbability() const { return m_AttackChainChance; }
  void setCounterSkillName(const Tessel::Foundation::Name32& p_Value) { m_CounterSkillName = p_Value; }
  const Tessel::Foundation::Name32& getCounterSkillName() const { return m_CounterSkillName; }
  void setCounterSkillProbability(float p_Value) { m_CounterChance = p_Value; }
  float getCounterSkillProbability() const { return m_CounterChance; }
  void setManaSkillName(const Tessel::Foundation::Name32& p_Value) { m_RestoreSkillName = p_Value; }
  const Tessel::Foundation::Name32& getManaSkillName() const { return m_RestoreSkillName; }
  void setManaSkillThreshold(int32_t p_Value) { m_RestoreManaThreshold = p_Value; }
  int32_t getManaSkillThreshold() const { return m_RestoreManaThreshold; }
  void setChaseRunThreshold(float p_Value) { m_DirectMoveChance = p_Value; }
  float getChaseRunThreshold() const { return m_DirectMoveChance; }
  void setChargeSpeed(float p_Value) { m_ExtraValue3 = p_Value; }
  float getChargeSpeed() const { return m_ExtraValue3; }
  void setReengageDistance(glm::vec2 p_Value) { m_ReturnReengageRange = p_Value; }
  glm::vec2 getReengageDistance() const { return m_ReturnReengageRange; }
  void setReengageDelay(float p_Value) { m_ReturnReengageDelay = p_Value; }
  float getReengageDelay() const { return m_ReturnReengageDelay; }
  void setTeamMemberBuffName(const Tessel::Foundation::Name32& p_Value) { m_TeamUpBuffNameA = p_Value; }
  const Tessel::Foundation::Name32& getTeamMemberBuffName() const { return m_TeamUpBuffNameA; }
  void setTeamLeaderBuffName(const Tessel::Foundation::Name32& p_Value) { m_TeamUpBuffNameB = p_Value; }
  const Tessel::Foundation::Name32& getTeamLeaderBuffName() const { return m_TeamUpBuffNameB; }
  void setUnreachableActionSequence(const Tessel::Foundation::Name32& p_Value) { m_UnreachableSequenceName = p_Value; }
  const Tessel::Foundation::Name32& getUnreachableActionSequence() const { return m_UnreachableSequenceName; }

  // Members, in declaration order.
  float m_RangeTimerMinDistance = 200.0f;
  float m_MaxEngageDistance = 1000.0f;
  float m_ReturnThreshold = 0.0f;
  float m_RangeTimerMaxDistance = 0.0f;
  float m_WalkSpeed = 500.0f;
  float m_ExtraValue1 = 0.0f;
  float m_ExtraValue2 = 0.0f;
  int32_t m_AttackTurnSetting = -1;
  float m_AttackAngleLimit = 80.0f;
  float m_AttackTurnTolerance = 30.0f;
  glm::vec2 m_RoamPauseRange{5.0f, 8.0f};
  glm::vec2 m_RoamDistanceRange{400.0f, 700.0f};
  float m_TargetCheckInterval = -1.0f;
  float m_UnreachableSequenceDelay = 3.0f;
  float m_TurnMoveThreshold = 2.85f;
  float m_IdleTurnThreshold = 1.5707964f;
  int32_t m_MaxAttackChainCharges = 0;
  int32_t m_InitialAttackChainCharges = 0;
  float m_AttackChainRechargeTime = 0.0f;
  float m_AttackChainChance = 0.0f;
  Tessel::Foundation::Name32 m_CounterSkillName;
  float m_CounterChance = 0.0f;
  Tessel::Foundation::Name32 m_RestoreSkillName;
  int32_t m_RestoreManaThreshold = 0;
  float m_DirectMoveChance = 1.0f;
  float m_ExtraValue3 = 500.0f;
  glm::vec2 m_ReturnReengageRange{750.0f, 3000.0f};
  float m_ReturnReengageDelay = 2.5f;
  Tessel::Foundation::Name32 m_TeamUpBuffNameA;
  Tessel::Foundation::Name32 m_TeamUpBuffNameB;
  Tessel::Foundation::Name32 m_UnreachableSequenceName;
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
