#pragma once
// The common base of every flying drone: it hovers at a fixed height, follows its master,
// attacks what it sees or hears, interacts with objects, performs custom skills beside its
// master, returns to its base and walks routes. It flies without a navigation mesh:
// straight lines tested by raycasts, plus three waypoint paths (base, master, target) that
// a job on the AI thread pool keeps up to date.
//
// Threads: the behaviour and its data live on the game thread. The path job reads a
// snapshot the game thread takes before it offers the job (PathJobInput) and writes only
// the paths (under m_PathLock) and two requests (atomic) that the game thread applies at
// its next navigation update.

#include "VTSkillBasedAIBehavior.h"

#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreInteractionComponent.h"
#include "TesselCoreObjectID.h"
#include "TesselCorePerceptionComponent.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreThreadPool.h"
#include "TesselFoundationRef.h"
#include "TesselFoundationWin32CriticalSection.h"

#include <glm/gtc/quaternion.hpp>

#include <array>
#include <atomic>
#include <set>
#include <vector>

namespace Tessel::Core
{
class CharacterControllerComponent;
class PerceptionComponent;
class SkeletalAnimationComponent;
class InteractionComponent;
class ItemTypeAdditionalData;
} // namespace Tessel::Core

namespace Vantrel
{
class BaseDroneAIBehavior;
class ItemDataDroneModule;

// Drone states (the "State" property's values).
enum class DroneState : uint8_t
{
  Idle = 0,
  Attack = 1,
  Strike = 2,
  Interact = 3,
  Interacting = 4,
  PreparingCustomSkill = 5,
  CustomSkill = 6,
  SeekingOwner = 7,
  SeekingEnemy = 8,
  ReturnToBase = 9,
  Route = 10,
  Dead = 11,
  Custom0 = 12,
  Custom1 = 13,
  Custom9 = 21
};
extern const char* const kDroneStateNames;

namespace DroneConst
{
constexpr uint32_t kTypeID = 0x40001u;
constexpr uint8_t kMovementLoopSound = 0x1u;
constexpr uint32_t kTargetMask = 0x8000u;
constexpr uint32_t kDeadActorState = 27u;
// Probe indexes.
constexpr uint32_t kProbeUp = 0u;
constexpr uint32_t kProbeDown = 1u;
constexpr uint32_t kProbeForward = 2u;
constexpr uint32_t kProbeLeft = 3u;
constexpr uint32_t kProbeRight = 4u;
constexpr uint32_t kProbeForwardRight = 5u;
constexpr uint32_t kProbeForwardLeft = 6u;
constexpr uint32_t kProbeCount = 7u;
} // namespace DroneConst

// Drone events (Name32 values).
namespace DroneEvents
{
extern const Tessel::Foundation::Name32 EventDroneItemChanged;
extern const Tessel::Foundation::Name32 EventDroneAttachedToPlayer;
extern const Tessel::Foundation::Name32 EventDroneDetachedFromPlayer;
extern const Tessel::Foundation::Name32 EventDroneDestroyed;
extern const Tessel::Foundation::Name32 EventTargetChanged;
extern const Tessel::Foundation::Name32 EventBecameTarget;
extern const Tessel::Foundation::Name32 EventNoLongerTarget;
extern const Tessel::Foundation::Name32 EventStatScaling;
extern const Tessel::Foundation::Name32 HoverAnimationName;
extern const Tessel::Foundation::Name32 MovementLoopSoundEvent;
extern const Tessel::Foundation::Name32 DestructibleShellChildName;
} // namespace DroneEvents

// A waypoint path: the first point is the drone's position at the last update, the last one
// the destination; empty or at least two points.
struct DronePath
{
  std::vector<glm::vec3> m_Points;
  uint32_t m_SmoothIndex = 0u;
  bool m_Done = false;

  void clear()
  {
    m_Points.clear();
    m_SmoothIndex = 0u;
    m_Done = false;
  }
};

struct DroneProbe
{
  glm::vec3 direction{0.0f};
  float distance = -1.0f;
};

struct TargetCandidate
{
  Tessel::Core::GameObject* object = nullptr;
  float distance = 0.0f;
  bool operator<(const TargetCandidate& p_Other) const { return distance < p_Other.distance; }
};

struct DroneCustomSkillRequest
{
  Tessel::Core::Skill* skill = nullptr;
  Tessel::Core::WeakPtr<Tessel::Core::NodeComponent> target;
  uint8_t flags[4] = {0u, 0u, 0u, 0u};
  uint32_t variant = 0u;
  Tessel::Foundation::Name32 hint;
  float value = 0.0f;
  glm::vec3 offset{0.0f};
  float duration = 0.0f;
  float scale = 1.0f;
  float extra = 0.0f;
};

// What the path job reads: taken on the game thread before the job is offered, read by the
// job under m_PathLock.
struct DronePathJobInput
{
  glm::vec3 position{0.0f};
  bool hasBase = false;
  glm::vec3 basePosition{0.0f};
  bool hasMaster = false;
  glm::vec3 masterPosition{0.0f};
  bool masterIsHero = false;
  bool hasTarget = false;
  glm::vec3 targetPosition{0.0f};
  float hoverHeight = 300.0f;
};

// ---------------------------------------------------------------------------------------
// Descriptions.

class BaseDroneAIBehaviorDesc : public SkillBasedAIBehaviorDesc
{
public:
  BaseDroneAIBehaviorDesc();
  void setToDefault() override;
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  float MaxDistanceFromBase = 1000000.0f;
  float CombatDistance = 100.0f;
  float DroneFollowDistance = 200.0f;
  Tessel::Foundation::Name32 ReservedName0;
  Tessel::Foundation::Name32 ReservedName1;
  float OpenSideClearance = 50.0f;
  uint8_t DroneFlags = 0u;

protected:
  void setDroneDefaults();
};

class BaseDroneAIBehaviorDataDesc : public SkillBasedAIBehaviorDataDesc
{
public:
  BaseDroneAIBehaviorDataDesc();
  void setToDefault() override;
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  uint8_t Mode = 0u;
  Tessel::Foundation::Name32 MasterName;
  Tessel::Foundation::Name32 MasterSpawnPointName;
  float HoverHeight = 300.0f;
  float MaxDistanceFromBaseOverride = -1.0f;
  bool ReservedFlag = true;
  Tessel::Foundation::Name32 DroneItem;
  glm::vec2 FirstStrikeDelayRange{0.0f, 0.0f};

protected:
  void setDroneDefaults();
};

// ---------------------------------------------------------------------------------------
// Per-drone data.

class BaseDroneAIBehaviorData : public SkillBasedAIBehaviorData
{
public:
  enum class Mode : uint8_t
  {
    Aggressive = 0,
    Obedient = 1
  };

  BaseDroneAIBehaviorData();
  ~BaseDroneAIBehaviorData() override;

  Tessel::Foundation::Name32 getTypeName() const override;
  uint32_t getTypeID() const override { return DroneConst::kTypeID; }
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  bool initFromDescription(const Tessel::Core::ObjectDesc& p_Desc) override;
  bool saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const override;
  Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc> createDescriptionObject() const override;
  void reset() override;
  bool copyFrom(const Tessel::Core::AIBehaviorData* p_Other) override;
  void setTarget(Tessel::Core::GameObject* p_Object, bool p_SwitchToAttack) override;

  bool onSkillInstanceStarted(Tessel::Core::SkillInstance* p_Instance) override;
  bool onSkillInstanceActivated(Tessel::Core::SkillInstance* p_Instance) override;

  virtual void setMasterName(Tessel::Foundation::Name32 p_Name);
  void setMasterObject(Tessel::Core::GameObject* p_Master);
  void setDroneItem(Tessel::Foundation::Name32 p_Name);
  void setInteractionTarget(Tessel::Core::GameObject* p_Object);
  void setInteractionTargetByName(Tessel::Foundation::Name32 p_Name);
  Tessel::Core::GameObject* getInteractionTargetObject() const;
  // The behaviour of the drone's AI component (null without one).
  BaseDroneAIBehavior* getDroneBehavior() const;
  Tessel::Core::AIComponent* getAIComponent() const;

  // Events queued on the data object: fired at the start of the next navigation update
  // (flushQueuedEvents), on the game thread.
  void queueEvent(Tessel::Foundation::Name32 p_Event, Tessel::Core::EventArgs* p_Args);
  void flushQueuedEvents();
  uint32_t getQueuedEventCount() const { return static_cast<uint32_t>(m_QueuedEvents.size()); }

  // Path job: the work function (AI thread) and the hand-off of its requests.
  void runPathJob(BaseDroneAIBehavior* p_Behavior);
  // Withdraws a queued job or waits for a running one: afterwards the job does not run.
  void releasePathJob();
  // Takes the positions the next job run reads (game thread; the job is not running).
  void snapshotPathJobInput();
  // Applies what the last job runs asked for: drop the target, return to base.
  void applyPathJobRequests();

  // Property accessors.
  const glm::vec3& getBasePosition() const { return m_BasePosition; }
  void setBasePosition(const glm::vec3& p_Position);
  const glm::quat& getBaseOrientation() const { return m_BaseOrientation; }
  void setBaseOrientation(const glm::quat& p_Orientation) { m_BaseOrientation = p_Orientation; }
  bool getHasBase() const { return m_HasBase; }
  void setHasBase(bool p_HasBase) { m_HasBase = p_HasBase; }
  uint8_t getStateProperty() const { return m_CurrentState; }
  void setStateProperty(uint8_t p_State);
  uint8_t getPreviousStateProperty() const { return m_PreviousState; }
  void setPreviousStateProperty(uint8_t) {}
  uint8_t getModeProperty() const { return static_cast<uint8_t>(m_Mode); }
  void setModeProperty(uint8_t p_Mode) { m_Mode = p_Mode == 1u ? Mode::Obedient : Mode::Aggressive; }
  const Tessel::Foundation::Name32& getMasterName() const { return m_MasterName; }
  void setMasterNameProperty(const Tessel::Foundation::Name32& p_Name) { setMasterName(p_Name); }
  const Tessel::Foundation::Name32& getMasterSpawnPointName() const { return m_MasterSpawnPointName; }
  void setMasterSpawnPointName(const Tessel::Foundation::Name32& p_Name) { m_MasterSpawnPointName = p_Name; }
  bool getPlayMovementAnimations() const { return m_PlayMovementAnimations; }
  void setPlayMovementAnimations(bool p_Play) { m_PlayMovementAnimations = p_Play; }
  float getHoverHeight() const { return m_HoverHeight; }
  void setHoverHeight(float p_Height) { m_HoverHeight = p_Height; }
  float getMaxDistanceFromBaseOverride() const { return m_MaxDistanceFromBaseOverride; }
  void setMaxDistanceFromBaseOverride(float p_Value) { m_MaxDistanceFromBaseOverride = p_Value; }
  float getDistanceToTargetProperty() const { return getDistanceToTarget(); }
  float getStrikeTimeLeft() const;
  Tessel::Foundation::Name32 getInteractionTargetName() const;
  void setInteractionTargetNameProperty(Tessel::Foundation::Name32 p_Name) { setInteractionTargetByName(p_Name); }
  const Tessel::Foundation::Name32& getDroneItemName() const { return m_DroneItemName; }
  void setDroneItemProperty(const Tessel::Foundation::Name32& p_Name) { setDroneItem(p_Name); }
  const glm::vec2& getFirstStrikeDelayRange() const { return m_FirstStrikeDelayRange; }
  void setFirstStrikeDelayRange(const glm::vec2& p_Range) { m_FirstStrikeDelayRange = p_Range; }
  DroneState getState() const { return static_cast<DroneState>(m_CurrentState); }
  bool isObedient() const { return m_Mode == Mode::Obedient; }
  bool hasLiveTarget() const { return targetNode.getLive() != nullptr; }

  // Members, in declaration order.
  glm::vec3 m_BasePosition{0.0f};
  glm::quat m_BaseOrientation{1.0f, 0.0f, 0.0f, 0.0f};
  bool m_HasBase = false;
  Tessel::Core::WeakPtr<Tessel::Core::CharacterControllerComponent> m_CharacterController;
  Tessel::Core::WeakPtr<Tessel::Core::PerceptionComponent> m_Perception;
  Tessel::Core::WeakPtr<Tessel::Core::SkeletalAnimationComponent> m_SkeletalAnimation;
  Tessel::Core::WeakPtr<Tessel::Core::InteractionComponent> m_InteractionTarget;
  glm::vec2 m_FirstStrikeDelayRange{0.0f, 0.0f};
  float m_PendingFirstStrikeDelay = 0.0f;
  float m_SkillStartFloorHeight = 0.0f;
  Mode m_Mode = Mode::Aggressive;
  Tessel::Foundation::Name32 m_MasterName;
  Tessel::Foundation::Name32 m_MasterSpawnPointName;
  Tessel::Foundation::Name32 m_MasterCreatorName;
  Tessel::Core::GameObject* m_Master = nullptr;
  float m_HoverHeight = 300.0f;
  bool m_KeepHeight = true;
  float m_MaxDistanceFromBaseOverride = -1.0f;
  Tessel::Foundation::Name32 m_DroneItemName;
  Tessel::Core::WeakPtr<Tessel::Core::ItemTypeAdditionalData> m_DroneItemType;
  Tessel::Core::GameObject* m_Self = nullptr;
  glm::vec3 m_Forward{0.0f, 0.0f, 1.0f};
  glm::vec3 m_DesiredMove{0.0f};
  glm::vec3 m_MoveDirection{0.0f};
  glm::vec3 m_DirectionVelocity{0.0f};
  float m_TargetSpeed = 0.0f;
  float m_Speed = 0.0f;
  float m_SmoothingScale = 1.0f;
  bool m_PlayMovementAnimations = true;
  glm::vec3 m_LastPosition{0.0f};
  std::array<DroneProbe, DroneConst::kProbeCount> m_Probes{};
  bool m_AvoidObstacles = true;
  bool m_NearMaster = false;
  std::multiset<TargetCandidate> m_TargetCandidates;
  int32_t m_CandidateRefreshCounter = 0;
  DronePath m_BasePath;
  DronePath m_MasterPath;
  DronePath m_TargetPath;
  Tessel::Core::WeakPtr<Tessel::Core::NodeComponent> m_SeekNode;
  uint32_t m_FollowedPathPointCount = 0u;
  float m_StuckTime = 0.0f;
  float m_StuckTimeOnBasePath = 0.0f;
  Tessel::Core::ThreadPoolJobDelegateBased m_PathJob;
  mutable Tessel::Foundation::Win32CriticalSection m_PathLock;
  Tessel::Foundation::Ref m_SoundEventInstance;
  bool m_StrikesEnabled = true;
  bool m_SkillActivatedSinceStrike = false;
  float m_StrikeDuration = 0.0f;
  float m_StrikeElapsed = 0.0f;
  // Written by the game thread and by the path job; the job only ever sets it.
  std::atomic<bool> m_ReturnToBaseRequested{false};
  DroneCustomSkillRequest m_CustomSkillRequest;
  glm::vec3 m_CustomSkillPosition{0.0f};
  uint32_t m_PathJobSlot = 0u;
  uint32_t m_PathJobRuns = 0u;

  // The hand-off with the path job.
  DronePathJobInput m_PathJobInput;
  // Set by the job when the target path is blocked; the game thread drops the target.
  std::atomic<bool> m_TargetDropRequested{false};
  // The actor state seen at the last navigation update (per drone).
  uint32_t m_LastActorState = 0u;
  // The drone's marker on the HUD (unnamed while the drone has none); the gameplay state
  // hides it when the game leaves a level.
  Tessel::Core::ObjectID m_MarkerShape;
  // Sets the marker shape's alpha to 0; nothing without a marker or a shape of that name.
  void hideMarker();

  // What the interactor hints read of the drone's targeting: the object its targeting skill
  // would hit now (null for a drone without such a skill), and its current skill target, a
  // record present while the drone has a live target, whose state is the drone's state.
  virtual Tessel::Core::GameObject* findSkillTarget() const { return nullptr; }
  struct SkillTargetRecord
  {
    uint32_t state = 0u;
  };
  bool getCurrentSkillTarget(SkillTargetRecord& p_Record) const
  {
    if (!hasLiveTarget())
      return false;
    p_Record.state = m_CurrentState;
    return true;
  }

private:
  struct QueuedEvent
  {
    Tessel::Foundation::Name32 name;
    Tessel::Core::EventArgs* args = nullptr;
  };
  std::vector<QueuedEvent> m_QueuedEvents;
};

// ---------------------------------------------------------------------------------------
// The behaviour.

class BaseDroneAIBehavior : public SkillBasedAIBehavior
{
public:
  using DescriptionClass = BaseDroneAIBehaviorDesc;

  explicit BaseDroneAIBehavior(const Tessel::Core::ObjectDesc* p_Desc);
  ~BaseDroneAIBehavior() override;

  Tessel::Foundation::Name32 getTypeName() const override;
  uint32_t getTypeID() const override { return DroneConst::kTypeID; }
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  bool saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const override;
  bool initFromDescription(const Tessel::Core::ObjectDesc& p_Desc) override;
  Tessel::Core::ObjectDesc* createDescriptionObject() const override { return new BaseDroneAIBehaviorDesc(); }

  bool init(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override;
  bool deinit(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, bool p_KeepTarget) override;
  void updateNavigation(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                        float p_Seconds) override;
  bool onGameMessage(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                     Tessel::Core::GameMessage* p_Message) override;
  bool onHitBySkill(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                    Tessel::Core::GameObject* p_Attacker, Tessel::Core::SkillInstance* p_Skill,
                    Tessel::Core::GameMessage* p_Message) override;
  bool onEvent(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
               Tessel::Core::EventArgs& p_Args) override;
  bool onReturnToBase(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, bool p_Teleport,
                      bool p_Flag2) override;
  void getEventList(Tessel::Core::AIEventList& p_List) const override;
  bool canBeBackstabbed(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) const override
  {
    return false;
  }
  Tessel::Core::AIBehaviorData* createAIBehaviorData(Tessel::Core::AIComponent* p_Component) const override;
  Tessel::Foundation::Name32 getAIBehaviorDataTypeName() const override;
  Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc> createAIBehaviorDataDesc() const override;
  void drawDebugGeometry(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) const override {}
  bool isSkillEntryUsable(SkillBasedAIBehaviorData* p_Data, Tessel::Core::Skill* p_Skill) override;

  // The drone's own operations.
  virtual bool changeState(BaseDroneAIBehaviorData* p_Data, uint8_t p_NewState, Tessel::Core::AIComponent* p_Component);
  virtual Tessel::Core::SkillInstance* activateSkillByName(Tessel::Core::AIComponent* p_Component,
                                                           BaseDroneAIBehaviorData* p_Data,
                                                           Tessel::Foundation::Name32 p_Skill, bool p_Interrupt,
                                                           uint32_t p_Variant);
  virtual Tessel::Core::SkillInstance* activateSkill(Tessel::Core::AIComponent* p_Component, BaseDroneAIBehaviorData* p_Data,
                                                     Tessel::Core::Skill* p_Skill, bool p_Interrupt, uint32_t p_Variant);
  virtual void prepareCustomSkill(Tessel::Core::AIComponent* p_Component, BaseDroneAIBehaviorData* p_Data,
                                  const DroneCustomSkillRequest& p_Request);
  // A drone picks by its distance to the target; the choice by name stays the skill-based one.
  using SkillBasedAIBehavior::chooseSkill;
  virtual Tessel::Core::Skill* chooseSkill(Tessel::Core::AIComponent* p_Component, BaseDroneAIBehaviorData* p_Data,
                                           float p_SquaredDistance);
  virtual bool isTargetInAttackRange(BaseDroneAIBehaviorData* p_Data);
  virtual void handleStateIdle(Tessel::Core::AIComponent* p_Component, BaseDroneAIBehaviorData* p_Data, float p_Seconds);
  virtual void handleStateAttack(Tessel::Core::AIComponent* p_Component, BaseDroneAIBehaviorData* p_Data, float p_Seconds);
  virtual void handleStateStrike(Tessel::Core::AIComponent* p_Component, BaseDroneAIBehaviorData* p_Data, float p_Seconds);
  virtual void handleStateInteract(Tessel::Core::AIComponent* p_Component, BaseDroneAIBehaviorData* p_Data,
                                   float p_Seconds);
  virtual void handleStateInteracting(Tessel::Core::AIComponent* p_Component, BaseDroneAIBehaviorData* p_Data,
                                      float p_Seconds);
  virtual void handleStatePreparingCustomSkill(Tessel::Core::AIComponent* p_Component, BaseDroneAIBehaviorData* p_Data,
                                               float p_Seconds);
  virtual void handleStateCustomSkill(Tessel::Core::AIComponent* p_Component, BaseDroneAIBehaviorData* p_Data,
                                      float p_Seconds);
  virtual void handleStateSeeking(Tessel::Core::AIComponent* p_Component, BaseDroneAIBehaviorData* p_Data, float p_Seconds);
  virtual void handleStateReturnToBase(Tessel::Core::AIComponent* p_Component, BaseDroneAIBehaviorData* p_Data,
                                       float p_Seconds);
  virtual void handleStateRoute(Tessel::Core::AIComponent* p_Component, BaseDroneAIBehaviorData* p_Data, float p_Seconds);
  virtual void handleStateCustom(int32_t p_Index, Tessel::Core::AIComponent* p_Component, BaseDroneAIBehaviorData* p_Data,
                                 float p_Seconds)
  {
  }
  virtual bool onCustomSkillActivated(Tessel::Core::AIComponent* p_Component, BaseDroneAIBehaviorData* p_Data,
                                      Tessel::Core::SkillInstance* p_Instance)
  {
    return false;
  }
  virtual void onAssignLevel(Tessel::Core::AIComponent* p_Component, BaseDroneAIBehaviorData* p_Data, uint32_t p_Level);

  // State machine helpers.
  void onDeath(BaseDroneAIBehaviorData* p_Data);
  void checkLeash(BaseDroneAIBehaviorData* p_Data);
  float getLeash(const BaseDroneAIBehaviorData* p_Data) const;

  // Sensing.
  bool raycastStatic(const BaseDroneAIBehaviorData* p_Data, const glm::vec3& p_From, const glm::vec3& p_Direction,
                     uint32_t p_Mask, bool p_PerceptionRange, float* p_Distance) const;
  bool isLineClear(const BaseDroneAIBehaviorData* p_Data, const glm::vec3& p_A, const glm::vec3& p_B, uint32_t p_Mask) const;
  float getSideClearance(const BaseDroneAIBehaviorData* p_Data, const glm::vec3& p_Point, const glm::vec3& p_Side) const;
  bool canSeeObject(const BaseDroneAIBehaviorData* p_Data, const Tessel::Core::GameObject* p_Object, float p_HeightOffset,
                    float* p_Distance) const;
  static glm::vec3 getProbeDirection(const BaseDroneAIBehaviorData* p_Data, uint32_t p_Index);
  void measureProbes(BaseDroneAIBehaviorData* p_Data) const;
  void refreshTargetCandidates(BaseDroneAIBehaviorData* p_Data, bool p_Hostile) const;
  void pickTargetFromCandidates(BaseDroneAIBehaviorData* p_Data) const;

  // Paths (the first three on the AI thread).
  void updatePath(BaseDroneAIBehaviorData* p_Data, DronePath& p_Path, const glm::vec3& p_Destination) const;
  void smoothPathPoint(BaseDroneAIBehaviorData* p_Data, DronePath& p_Path, uint32_t p_Index) const;
  bool followPath(BaseDroneAIBehaviorData* p_Data, DronePath& p_Path, float p_ArrivalDistance, float p_Seconds) const;

  // Movement.
  void applyMovement(BaseDroneAIBehaviorData* p_Data, float p_Seconds) const;
  float computeHoverHeight(BaseDroneAIBehaviorData* p_Data) const;
  void turnTowards(BaseDroneAIBehaviorData* p_Data, const glm::vec3& p_Point, bool p_Pitch, bool p_AlignBody) const;
  void playMovementAnimation(BaseDroneAIBehaviorData* p_Data, Tessel::Foundation::Name32 p_Name, uint32_t p_Variant) const;
  static void resetMovement(BaseDroneAIBehaviorData* p_Data);

  // Property accessors.
  float getMaxDistanceFromBase() const { return m_MaxDistanceFromBase; }
  void setMaxDistanceFromBase(float p_Value) { m_MaxDistanceFromBase = p_Value; }
  float getCombatDistance() const { return m_CombatDistance; }
  void setCombatDistance(float p_Value) { m_CombatDistance = p_Value; }
  float getDroneFollowDistance() const { return m_FollowDistance; }
  void setDroneFollowDistance(float p_Value) { m_FollowDistance = p_Value; }
  float getOpenSideClearance() const { return m_OpenSideClearance; }
  void setOpenSideClearance(float p_Value) { m_OpenSideClearance = p_Value; }
  uint8_t getDroneFlags() const { return m_DroneFlags; }
  void setDroneFlags(uint8_t p_Flags) { m_DroneFlags = p_Flags; }

  float m_MaxDistanceFromBase = 1000000.0f;
  float m_CombatDistance = 100.0f;
  float m_FollowDistance = 200.0f;
  float m_OpenSideClearance = 50.0f;
  uint8_t m_DroneFlags = 0u;

protected:
  void applyDroneSkillDefaults();
  void copyFromDesc(const BaseDroneAIBehaviorDesc& p_Desc);
};

// The drone data of an AI behaviour data (null when it is not a drone's).
BaseDroneAIBehaviorData* asDroneData(Tessel::Core::AIBehaviorData* p_Data);
} // namespace Vantrel
