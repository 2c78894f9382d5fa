#pragma once
// The common base of every boss: a skill-based behaviour with its own small state machine
// (idle, attack, dead, taunt, stunned, walking back, and a state the concrete bosses give
// meaning), weighted skill choice with combos, turning toward a target beside or behind,
// strafing between attacks, hit filtering by vulnerable zone and allowed reaction, child
// skeletons that follow the boss's pose, and a fixed lock-on cycle over named boss parts.
// As with every behaviour, the behaviour object holds description values and is shared by
// all actors of its description; each actor's state lives in its BaseBossAIBehaviorData.

#include "VTSkillBasedAIBehavior.h"

#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreSkeletalAnimationSystem.h"
#include "TesselCoreSkeleton.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <vector>

namespace Tessel::Core
{
class Skeleton;
class SkeletalAnimationComponent;
} // namespace Tessel::Core

namespace Vantrel
{
class BaseBossAIBehavior;
class BaseBossAIBehaviorData;

// The boss states (one byte).
enum class eBossState : uint8_t
{
  Idle = 0,
  Attack = 1,
  Dead = 2,
  TauntIdle = 3,
  Stunned = 4,
  ReturnToBase = 5,
  Custom = 6
};
extern const char* const kBossStateNames;

// Type identifier every boss behaviour and boss data reports.
constexpr uint32_t kBossTypeID = 0x10001u;

// Behaviour flags ("BossFlags").
namespace BossFlags
{
constexpr uint8_t kSyncedSkeletonsSupport = 0x1u;
} // namespace BossFlags
extern const char* const kBossFlagNames;

// Per-actor flags ("BossDataFlags", the skill-based data's flag word).
namespace BossDataFlags
{
constexpr uint32_t kTrackTargetBetweenAttacks = 0x1u;
constexpr uint32_t kSkipAttacks = 0x2u;
constexpr uint32_t kCanSeeCurrentEnemy = 0x4u;
constexpr uint32_t kDisabledEvade = 0x8u;
} // namespace BossDataFlags
extern const char* const kBossDataFlagNames;

// The hit reactions a boss may play ("AllowedHitReactions").
namespace BossHitReactions
{
constexpr uint8_t kAllowedKnock = 0x1u;
constexpr uint8_t kAllowedStun = 0x2u;
constexpr uint8_t kAllowedNormal = 0x4u;
constexpr uint8_t kAllowedAdditive = 0x8u;
} // namespace BossHitReactions
extern const char* const kBossHitReactionNames;

// Names the boss raises, listens to or plays.
namespace BossEvents
{
inline const Tessel::Foundation::Name32 kStatScaling{0x37AB7578u};
inline const Tessel::Foundation::Name32 kBossDespawned{0xA57028BFu};
inline const Tessel::Foundation::Name32 kAdditiveHitAnimation{0x5AC0F618u};
inline const Tessel::Foundation::Name32 kSpawnPointType{"SpawnPoint"};
} // namespace BossEvents

// ---------------------------------------------------------------------------------------
// Property-array elements.

class CustomTargetLockEntryDesc : public Tessel::Core::PropertyArrayElementDesc
{
public:
  CustomTargetLockEntryDesc() { setToDefault(); }
  void setToDefault() override { TargetLockName = Tessel::Foundation::Name32::Blank; }
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  Tessel::Foundation::Name32 TargetLockName;
};

// One part of the boss in the player's lock-on cycle (blank: the boss itself).
class CustomTargetLockEntry : public Tessel::Core::PropertyArrayElement
{
public:
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  void initFromDescription(const Tessel::Core::PropertyArrayElementDesc* p_Desc) override;
  void saveToDescription(Tessel::Core::PropertyArrayElementDesc* p_Desc) const override;

  void setTargetLockName(const Tessel::Foundation::Name32& p_Name) { TargetLockName = p_Name; }
  const Tessel::Foundation::Name32& getTargetLockName() const { return TargetLockName; }

  Tessel::Foundation::Name32 TargetLockName;
};

class SyncedSkeletonEntryDesc : public Tessel::Core::PropertyArrayElementDesc
{
public:
  SyncedSkeletonEntryDesc() { setToDefault(); }
  void setToDefault() override;
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  Tessel::Foundation::Name32 ChildName;
  Tessel::Foundation::Name32 LeadBoneName;
  float MinLeadWeight = 0.25f;
  float BlendDuration = 0.5f;
  float TargetWeight = 1.0f;
};

// A child object of the boss whose skeleton follows the boss's pose after its own
// animation: the row is the child's post-animation processor.
class SyncedSkeletonEntry : public Tessel::Core::PropertyArrayElement,
                            public Tessel::Core::SkeletalAnimationSystem::PostAnimationProcessor
{
public:
  static constexpr uint16_t kUnresolvedBone = 0xFFFFu;

  ~SyncedSkeletonEntry() override;
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  void initFromDescription(const Tessel::Core::PropertyArrayElementDesc* p_Desc) override;
  void saveToDescription(Tessel::Core::PropertyArrayElementDesc* p_Desc) const override;

  // One frame of the row for the boss of the data.
  void updateSync(BaseBossAIBehaviorData& p_Data, float p_Seconds);
  void postAnimate() override;
  // Back to unresolved: weight 1, no skeletons, no lead bone, and no longer the child's
  // processor.
  void resetSync();

  void setChildName(const Tessel::Foundation::Name32& p_Name);
  const Tessel::Foundation::Name32& getChildName() const { return ChildName; }
  void setLeadBoneName(const Tessel::Foundation::Name32& p_Name);
  const Tessel::Foundation::Name32& getLeadBoneName() const { return LeadBoneName; }
  void setMinLeadWeight(float p_Value) { MinLeadWeight = p_Value; }
  float getMinLeadWeight() const { return MinLeadWeight; }
  void setBlendDuration(float p_Value) { BlendDuration = p_Value; }
  float getBlendDuration() const { return BlendDuration; }
  void setTargetWeight(float p_Value) { TargetWeight = p_Value; }
  float getTargetWeight() const { return TargetWeight; }
  float getCurrentWeight() const { return CurrentWeight; }
  void setActive(bool p_Value) { Active = p_Value; }
  bool getActive() const { return Active; }

  Tessel::Foundation::Name32 ChildName;
  Tessel::Foundation::Name32 LeadBoneName;
  float MinLeadWeight = 0.25f;
  float BlendDuration = 0.5f;
  float TargetWeight = 1.0f;
  float CurrentWeight = 1.0f;
  bool Active = true;
  Tessel::Core::Skeleton* sourceSkeleton = nullptr;
  Tessel::Core::Skeleton* targetSkeleton = nullptr;
  uint16_t leadBoneIndex = kUnresolvedBone;

private:
  void releaseProcessorSlot();
  // The child's animation system that holds this row as its processor (null: none).
  Tessel::Core::SkeletalAnimationSystem* m_ProcessorOwner = nullptr;
  Tessel::Core::SkeletalAnimationComponent* m_ChildAnimation = nullptr;
};

using CustomTargetLockEntryArray = Tessel::Core::GenericPropertyArray<CustomTargetLockEntry>;
using SyncedSkeletonEntryArray = Tessel::Core::GenericPropertyArray<SyncedSkeletonEntry>;

// ---------------------------------------------------------------------------------------
// Descriptions.

class BaseBossAIBehaviorDesc : public SkillBasedAIBehaviorDesc
{
public:
  static constexpr const char* kTypeName = "BaseBossAIBehavior";

  BaseBossAIBehaviorDesc();
  void setToDefault() override;
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  uint8_t BossFlags = 0u;
  float NoRagdollRadius = 600.0f;
  float DestructionMessageDelay = 0.0f;
  Tessel::Core::GenericPropertyArrayDesc<CustomTargetLockEntryDesc> CustomTargetLockEntry;

protected:
  // The type name a concrete boss stamps over the base's.
  explicit BaseBossAIBehaviorDesc(const char* p_TypeName);

private:
  void setOwnDefaults();
  const char* m_OwnTypeName;
};

class BaseBossAIBehaviorDataDesc : public SkillBasedAIBehaviorDataDesc
{
public:
  static constexpr const char* kTypeName = "BaseBossAIBehaviorData";

  BaseBossAIBehaviorDataDesc();
  void setToDefault() override;
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  float AttackCooldown = 1.0f;
  uint8_t State = 0u;
  float stateTime = 0.0f;
  float ActorScale = 1.0f;
  float TurnCheckMaxDistance = 0.0f;
  float TurnCheckMinDistance = 0.0f;
  float TurnCheckDelay = 0.0f;
  uint8_t AllowedHitReactions = 0xFFu;
  Tessel::Foundation::Name32 EyeBoneName;
  Tessel::Core::GenericPropertyArrayDesc<SyncedSkeletonEntryDesc> SyncedSkeletons;

protected:
  explicit BaseBossAIBehaviorDataDesc(const char* p_TypeName);

private:
  void setOwnDefaults();
  const char* m_OwnTypeName;
};

// ---------------------------------------------------------------------------------------
// Per-actor data.

class BaseBossAIBehaviorData : public SkillBasedAIBehaviorData
{
public:
  BaseBossAIBehaviorData();
  ~BaseBossAIBehaviorData() override;

  Tessel::Foundation::Name32 getTypeName() const override;
  uint32_t getTypeID() const override { return kBossTypeID; }
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  void addPropertyArraysToList(Tessel::Core::PropertyArrayList& p_List) const override;
  bool initFromDescription(const Tessel::Core::ObjectDesc& p_Desc) override;
  bool saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const override;
  Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc> createDescriptionObject() const override;
  bool copyFrom(const Tessel::Core::AIBehaviorData* p_Other) override;

  // Skill-based data operations the boss changes.
  void setMoveSpeedModifier(float p_Value) override;
  void setTarget(Tessel::Core::GameObject* p_Object, bool p_Flag) override;
  bool canSeeTarget(Tessel::Core::GameObject* p_Object, float p_SideOffset) override;

  // The boss data's own operations.
  virtual void setState(uint8_t p_State);
  virtual void onActiveChanged(bool p_Active) {}

  eBossState getBossState() const { return static_cast<eBossState>(m_CurrentState); }
  bool isInState(eBossState p_State) const { return m_CurrentState == static_cast<uint8_t>(p_State); }
  bool hasBossDataFlag(uint32_t p_Flag) const { return (m_EnemyFlags & p_Flag) != 0u; }

  // Property accessors.
  void setActorScale(float p_Value);
  float getActorScale() const { return ActorScale; }
  uint8_t getState() const { return m_CurrentState; }
  void setPreviousState(uint8_t) {}
  uint8_t getPreviousState() const { return m_PreviousState; }
  void setVulnerableHitZones(uint32_t p_Value) { VulnerableHitZones = p_Value; }
  uint32_t getVulnerableHitZones() const { return VulnerableHitZones; }
  void setBossDataFlags(uint32_t p_Value) { setActionMask(p_Value); }
  uint32_t getBossDataFlags() const { return m_EnemyFlags; }
  void setTurnCheckMaxDistance(float p_Value) { TurnCheckMaxDistance = p_Value; }
  float getTurnCheckMaxDistance() const { return TurnCheckMaxDistance; }
  void setTurnCheckMinDistance(float p_Value) { TurnCheckMinDistance = p_Value; }
  float getTurnCheckMinDistance() const { return TurnCheckMinDistance; }
  void setTurnCheckDelay(float p_Value) { TurnCheckDelay = p_Value; }
  float getTurnCheckDelay() const { return TurnCheckDelay; }
  float getTurnCheckTimer() const { return TurnCheckTimer; }
  float getAttackCooldown() const { return AttackCooldown; }
  void setAllowedHitReactions(uint8_t p_Value) { AllowedHitReactions = p_Value; }
  uint8_t getAllowedHitReactions() const { return AllowedHitReactions; }
  void setEyeBoneName(const Tessel::Foundation::Name32& p_Name) { EyeBoneName = p_Name; }
  const Tessel::Foundation::Name32& getEyeBoneName() const { return EyeBoneName; }

  // The behaviour the data runs under, as a boss (null before init).
  const BaseBossAIBehavior* bossBehavior() const;

  float AttackCooldown = 0.0f;
  float stateTime = 0.0f;
  float ActorScale = 1.0f;
  bool followSettingsDirty = false;
  bool chainCombo = false;
  Tessel::Core::Skill* lastAttackSkill = nullptr;
  bool deathPending = false;
  uint8_t returnToBaseArgument = 0u;
  bool mayCreateMovementController = true;
  uint32_t VulnerableHitZones = 0xFFFFFFFFu;
  uint8_t AllowedHitReactions = 0xFFu;
  float TurnCheckMaxDistance = 0.0f;
  float TurnCheckMinDistance = 0.0f;
  float TurnCheckDelay = 0.0f;
  float TurnCheckTimer = 0.0f;
  Tessel::Foundation::Name32 EyeBoneName;
  Tessel::Core::WeakPtr<Tessel::Core::SkeletalAnimationComponent> skeletalAnimation;
  std::vector<Tessel::Foundation::Name32> noRagdollObjectNames;
  std::vector<glm::vec3> noRagdollPositions;
  SyncedSkeletonEntryArray SyncedSkeletons;
  // Starts of the current attack (a running skill allows one further try).
  uint32_t attackAttempts = 0u;
  bool skillChosen = false;
  Tessel::Foundation::Name32 lastChosenSkillName;
  // The actor state the behaviour saw at this actor's last init or update; kept per actor
  // because the behaviour object is shared by every actor of its description.
  uint32_t lastSeenActorState = 0u;
};

// One usable skill of a frame's choice: the skill, its entry and the cumulative weight.
struct SkillCandidate
{
  Tessel::Core::Skill* skill = nullptr;
  uint32_t entryIndex = 0u;
  float cumulativeWeight = 0.0f;
};

// ---------------------------------------------------------------------------------------
// The behaviour.

class BaseBossAIBehavior : public SkillBasedAIBehavior
{
public:
  using DescriptionClass = BaseBossAIBehaviorDesc;
  using Data = BaseBossAIBehaviorData;
  // The enabled-entry mask and the candidate array have 32 places.
  static constexpr uint32_t kMaxSkillCandidates = 32u;
  using SkillCandidates = std::array<SkillCandidate, kMaxSkillCandidates>;

  explicit BaseBossAIBehavior(const Tessel::Core::ObjectDesc* p_Desc);
  ~BaseBossAIBehavior() override;

  // Object and description operations.
  Tessel::Foundation::Name32 getTypeName() const override;
  uint32_t getTypeID() const override { return kBossTypeID; }
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  void addPropertyArraysToList(Tessel::Core::PropertyArrayList& p_List) const override;
  bool initFromDescription(const Tessel::Core::ObjectDesc& p_Desc) override;
  bool saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const override;
  Tessel::Core::ObjectDesc* createDescriptionObject() const override { return new BaseBossAIBehaviorDesc(); }
  Tessel::Core::AIBehaviorData* createAIBehaviorData(Tessel::Core::AIComponent* p_Component) const override
  {
    return new BaseBossAIBehaviorData();
  }
  Tessel::Foundation::Name32 getAIBehaviorDataTypeName() const override;
  Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc> createAIBehaviorDataDesc() const override;

  // Engine behaviour operations.
  bool init(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override;
  bool deinit(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, bool p_KeepTarget) override;
  void updateNavigation(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                        float p_Seconds) override;
  void update(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, float p_Seconds) override;
  bool onGameMessage(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                     Tessel::Core::GameMessage* p_Message) override;
  bool onHitBySkill(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                    Tessel::Core::GameObject* p_Attacker, Tessel::Core::SkillInstance* p_Skill,
                    Tessel::Core::GameMessage* p_Message) override
  {
    return false;
  }
  bool onEvent(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
               Tessel::Core::EventArgs& p_Args) override;
  bool onReturnToBase(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, bool p_Flag1,
                      bool p_Flag2) override;
  void onDeactivate(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override;
  void getEventList(Tessel::Core::AIEventList& p_List) const override;
  bool canBeBackstabbed(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) const override;
  bool hasCustomLockTargetFinder() const override { return customTargetLocks.getElementsCount() > 0u; }
  Tessel::Core::GameObject* findNextLockTarget(Tessel::Core::AIComponent* p_Component, Tessel::Core::GameObject* p_Current,
                                               int32_t p_Direction) override;
  // The skill-based hit processing, then the boss's filter by vulnerable zone and allowed
  // reaction on what the combat rules computed.
  bool handleHitMessage(Tessel::Core::ActorControllerComponent* p_Victim, Tessel::Core::GameObject* p_Attacker,
                        Tessel::Core::GameMessage* p_Message, Tessel::Core::GameMessageHitEntry* p_Entry,
                        Tessel::Core::SkillInstance* p_Skill, Tessel::Core::SkillMessageReactionData& p_Reaction) override;

  // The filter on a computed hit: no health change outside the vulnerable zones, and the
  // reaction falls back (knock or stun to normal, normal to additive, additive to none) while
  // the actor does not allow it.
  void filterHitReaction(Data* p_Data, Tessel::Core::GameObject* p_Attacker,
                         Tessel::Core::SkillMessageReactionData& p_Reaction) const;

  // The boss's own operations, in interface order.
  virtual float getBossFollowSpeed() const { return m_FollowSpeedFactor; }
  virtual void handleStateIdle(Tessel::Core::AIComponent* p_Component, Data* p_Data, float p_Seconds) {}
  virtual void handleStateAttack(Tessel::Core::AIComponent* p_Component, Data* p_Data, float p_Seconds,
                                 Tessel::Core::Skill* p_Forced);
  virtual void handleStateDead(Tessel::Core::AIComponent* p_Component, Data* p_Data, float p_Seconds);
  virtual void handleStateStunned(Tessel::Core::AIComponent* p_Component, Data* p_Data, float p_Seconds) {}
  virtual void handleStateReturnToBase(Tessel::Core::AIComponent* p_Component, Data* p_Data, float p_Seconds);
  virtual void handleStateCustom(Tessel::Core::AIComponent* p_Component, Data* p_Data, float p_Seconds) {}
  virtual void updateCombatMovement(Tessel::Core::AIComponent* p_Component, Data* p_Data, float p_Seconds,
                                    Tessel::Core::SkillInstance* p_Started);
  virtual void updateTurnToTarget(Tessel::Core::AIComponent* p_Component, Data* p_Data, float p_Seconds);
  virtual Tessel::Core::SkillInstance* startAttack(Tessel::Core::AIComponent* p_Component, Data* p_Data, float p_Seconds);
  virtual Tessel::Core::SkillInstance* startGivenAttack(Tessel::Core::AIComponent* p_Component, Data* p_Data,
                                                        float p_Seconds, Tessel::Core::Skill* p_Skill);
  virtual Tessel::Core::SkillInstance* continueCombo(Tessel::Core::AIComponent* p_Component, Data* p_Data);
  virtual bool changeState(Data* p_Data, eBossState p_State, Tessel::Core::AIComponent* p_Component);
  virtual void applyStatScaling(Tessel::Core::AIComponent* p_Component, Data* p_Data, uint32_t p_Level);
  virtual Tessel::Core::SkillInstance* activateSkillByName(Tessel::Core::AIComponent* p_Component, Data* p_Data,
                                                           Tessel::Foundation::Name32 p_Name, bool p_Interrupt,
                                                           uint32_t p_Value, Tessel::Core::GameObject* p_Target);
  virtual Tessel::Core::SkillInstance* activateSkill(Tessel::Core::AIComponent* p_Component, Data* p_Data,
                                                     Tessel::Core::Skill* p_Skill, bool p_Interrupt, uint32_t p_Value,
                                                     Tessel::Core::GameObject* p_Target);
  virtual uint32_t collectUsableSkills(Data* p_Data, SkillCandidates& p_Candidates);
  using SkillBasedAIBehavior::chooseSkill;
  virtual Tessel::Core::Skill* chooseSkill(Data* p_Data);

  // The stat scaling of one object, its attached objects and its children.
  void applyStatScalingToObject(Tessel::Core::GameObject* p_Object, uint32_t p_Level);
  // A new attack cool-down in [lower factor x base minimum, upper factor x base maximum].
  void rollAttackCooldown(Data* p_Data) const;

  // Property accessors.
  void setBossFlags(uint8_t p_Value) { BossFlagsValue = p_Value; }
  uint8_t getBossFlags() const { return BossFlagsValue; }
  bool hasBossFlag(uint8_t p_Flag) const { return (BossFlagsValue & p_Flag) != 0u; }
  void setNoRagdollRadius(float p_Value) { NoRagdollRadius = p_Value; }
  float getNoRagdollRadius() const { return NoRagdollRadius; }
  void setDestructionMessageDelay(float p_Value) { DestructionMessageDelay = p_Value; }
  float getDestructionMessageDelay() const { return DestructionMessageDelay; }
  float getSightCheckValue() const { return TargetVisibilitySideOffset; }

  uint8_t BossFlagsValue = 0u;
  float NoRagdollRadius = 600.0f;
  float DestructionMessageDelay = 0.0f;
  CustomTargetLockEntryArray customTargetLocks;

protected:
  // The boss data of the actor; null for data of another kind.
  static Data* bossData(Tessel::Core::AIBehaviorData* p_Data) { return dynamic_cast<Data*>(p_Data); }
  // The death test of update: to Dead once, and no ragdoll near the listed places.
  void checkDeath(Tessel::Core::AIComponent* p_Component, Data* p_Data);

private:
  // More than 32 skill entries are reported once per behaviour.
  mutable bool m_SkillEntryOverflowReported = false;
};

// Shared helpers of the bosses.
namespace BossUtil
{
// The skeleton of the object's model (null without a model).
Tessel::Core::Skeleton* skeletonOf(Tessel::Core::GameObject* p_Object);
// The creator of the object when it is a spawn point's object; null otherwise.
Tessel::Core::GameObject* spawnPointCreator(Tessel::Core::GameObject* p_Object);
// The world direction of the object's local axis.
glm::vec3 localAxis(const Tessel::Core::GameObject& p_Object, const glm::vec3& p_Axis);
} // namespace BossUtil
} // namespace Vantrel
