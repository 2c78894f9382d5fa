/*
 * Drives an actor that fights with skills: it picks a skill row, follows the running skill and
 * settles what a hit on the actor does. Description objects fill the behaviour and its rows, while
 * choices, target and timers go into the data passed along with the calls. The running skill calls
 * that data back through its listener interface, and the callbacks reach the description values
 * through the data's behaviour pointer, so init has to come before the first of them. Masks in the
 * data narrow what the shared rows offer to one actor.
 */
#pragma once
// The common base of every AI behaviour of the game (enemies, bosses, drones): skill choice
// and activation, the hit reaction handed to the combat rules, movement around the target
// and camera overrides. The behaviour object holds description values only and is shared
// by every actor of its description; each actor's state lives in its
// SkillBasedAIBehaviorData.

#include "TesselCoreAIBehavior.h"
#include "TesselCoreAIComponent.h"
#include "TesselCoreAIHitEntry.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombatGearPieceComponent.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCorePropertyArray.h"
#include "TesselFoundationNonRTTIAny.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace Tessel::Core
{
// Forward declarations are enough for these two because this header names them only as a pointer
// or a reference. Code that calls into them needs their full headers.
class Property;
class GameMessageManager;
}

namespace Vantrel
{
// Only a pointer to the shield data is kept here, so whoever includes this header does not pull in
// the item headers as well.
class ItemDataShield;
// Declared ahead because the data class points back at the behaviour it runs under, while the
// behaviour's methods take the data. One of the two has to be known by name before its definition.
class SkillBasedAIBehavior;

// Behaviour flags ("BehaviorFlags").
namespace SkillBasedFlags
{
// The flags are single bits joined with OR, so kFollowTarget with kRanged is 0x4 | 0x8 = 0xC. A
// description holds the result as one 32-bit number, so giving a flag another bit changes the
// meaning of descriptions that already exist.
constexpr uint32_t kTrackTargetDuringStrikeInterval = 0x1u;
constexpr uint32_t kCanSkipAttacks = 0x2u;
constexpr uint32_t kFollowTarget = 0x4u;
constexpr uint32_t kRanged = 0x8u;
constexpr uint32_t kKillableByDestructible = 0x10u;
constexpr uint32_t kRoamWhileIdle = 0x20u;
constexpr uint32_t kRoamAfterEachAttack = 0x40u;
constexpr uint32_t kAllowDefensiveSkillAfterRecoil = 0x80u;
// The values go from 0x80 straight to 0x400: bits 0x100 and 0x200 have no name in this list. The
// position of a flag in the list therefore does not give its bit.
constexpr uint32_t kDefensiveSkillsIncreaseOnlyInStagger = 0x400u;
constexpr uint32_t kCanTeamUpOtherEnemies = 0x800u;
constexpr uint32_t kTrackDirectionLocked = 0x1000u;
constexpr uint32_t kCanBlockAttacks = 0x2000u;
constexpr uint32_t kDontReturnToBaseOnMaxDistance = 0x4000u;
constexpr uint32_t kCanBackstab = 0x8000u;
constexpr uint32_t kCanParryAndRiposte = 0x10000u;
constexpr uint32_t kIgnoreTargetDistanceY = 0x20000u;
constexpr uint32_t kNotBackstabable = 0x40000u;
constexpr uint32_t kCanJoinGroups = 0x80000u;
constexpr uint32_t kTransferDamagePerHitBone = 0x100000u;
constexpr uint32_t kReactWhenReturningToBase = 0x200000u;
constexpr uint32_t kLineOfSightCheckWhenChoosingSkill = 0x400000u;
constexpr uint32_t kMovementCustomHandled = 0x800000u;
constexpr uint32_t kRandomSkillSelectionThroughSelector = 0x1000000u;
} // namespace SkillBasedFlags

// Tracking directions ("AllowedTrackingDirections"), in the actor's frame.
namespace TrackingDirection
{
// Directions combine as a mask, and an AND gives what two masks share: front and left (0x5)
// against left and right (0xC) leaves left (0x4).
constexpr uint32_t kFront = 0x1u;
constexpr uint32_t kBack = 0x2u;
constexpr uint32_t kLeft = 0x4u;
constexpr uint32_t kRight = 0x8u;
// The OR of the four directions, 1 + 2 + 4 + 8 = 15, and the starting value of the behaviour's
// allowed directions. A new direction bit has to be added here too, or the default would leave it
// out.
constexpr uint32_t kAll = 0xFu;
} // namespace TrackingDirection

// Each of these is one pointer to characters, not an array of strings, so a whole list of names
// sits in one string. The order of the names carries the values, so a name can't be inserted or
// moved without shifting the ones behind it.
extern const char* const kBehaviorFlagNames;
extern const char* const kTrackingDirectionNames;
extern const char* const kAttackDirectionNames;
extern const char* const kWeakpointDirectionNames;
extern const char* const kSkillSlotNames;
extern const char* const kGroupSlotNames;
// The engine's hit-zone names: as a bit mask (name i is bit 1 << (i - 1)) and as an
// enumeration (value i is name i).
extern const char* const kHitZoneNames;
// The two forms give the same zone different numbers: zone 3 is bit 1 << 2 = 0x4 in the mask but
// plain 3 in the enumeration. A value of one form has to be converted before it is compared with
// the other.
extern const char* const kHitZoneEnumNames;

// ---------------------------------------------------------------------------------------
// Property-array elements and their descriptions.

class AIBehaviorSkillEntryDesc : public Tessel::Core::PropertyArrayElementDesc
{
public:
  // A virtual call inside a constructor runs this class's own version, not that of a class derived
  // from it. A derived description with more fields therefore has to set them in its own
  // constructor.
  AIBehaviorSkillEntryDesc() { setToDefault(); }
  void setToDefault() override;
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  Tessel::Foundation::Name32 SkillName;
  float SkillProbability = 0.0f;
  float ComboProbability = 0.0f;
  uint8_t MaxRepetitions = 0u;
};

// The live twin of AIBehaviorSkillEntryDesc: the same four values plus the cached skill, which the
// description has no field for. A new setting needs a field in both classes and a place in both
// transfers, or it would be lost on the way in or out.
class AIBehaviorSkillEntry : public Tessel::Core::PropertyArrayElement
{
public:
  ~AIBehaviorSkillEntry() override = default;
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  void initFromDescription(const Tessel::Core::PropertyArrayElementDesc* p_Desc) override;
  void saveToDescription(Tessel::Core::PropertyArrayElementDesc* p_Desc) const override;

  // A new name drops the cached skill; the same name keeps it.
  void setSkillName(const Tessel::Foundation::Name32& p_Name);
  const Tessel::Foundation::Name32& getSkillName() const { return SkillName; }
  void setSkillProbability(float p_Value) { SkillProbability = p_Value; }
  float getSkillProbability() const { return SkillProbability; }
  void setComboProbability(float p_Value) { ComboProbability = p_Value; }
  float getComboProbability() const { return ComboProbability; }
  // The parameter is one byte, so a larger number is cut down before it is stored: 300 arrives as
  // 300 - 256 = 44. Nothing here clamps it.
  void setMaxRepetitions(uint8_t p_Value) { MaxRepetitions = p_Value; }
  uint8_t getMaxRepetitions() const { return MaxRepetitions; }

  // Change it through setSkillName. The field is public, but a direct write would leave the cached
  // skill pointer on the skill of the former name.
  Tessel::Foundation::Name32 SkillName;
  float SkillProbability = 0.0f;
  // Filled by the entry update of the skill choice.
  Tessel::Core::Skill* skill = nullptr;
  float ComboProbability = 0.0f;
  uint8_t MaxRepetitions = 0u;
};

class AIBehaviorDamageTransferEntryDesc : public Tessel::Core::PropertyArrayElementDesc
{
public:
  AIBehaviorDamageTransferEntryDesc() { setToDefault(); }
  void setToDefault() override;
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  uint8_t HitZone = 0u;
  Tessel::Foundation::Name32 TransferTargetName;
  // Starts at 1 while the two durability multipliers start at 0. Multiplied by these defaults, 40
  // points of health damage stay 40 and any durability damage becomes 0, so durability takes part
  // only once data asks for it.
  float DamageMultiplierHealth = 1.0f;
  float DamageMultiplierDurability = 0.0f;
  float DamageMultiplierDurabilityAttachment = 0.0f;
};

// Damage that lands on a hit zone is passed on to a named child of the actor.
class AIBehaviorDamageTransferEntry : public Tessel::Core::PropertyArrayElement
{
public:
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  void initFromDescription(const Tessel::Core::PropertyArrayElementDesc* p_Desc) override;
  void saveToDescription(Tessel::Core::PropertyArrayElementDesc* p_Desc) const override;

  void setHitZone(uint8_t p_Value) { HitZone = p_Value; }
  uint8_t getHitZone() const { return HitZone; }
  void setTransferTargetName(const Tessel::Foundation::Name32& p_Name) { TransferTargetName = p_Name; }
  const Tessel::Foundation::Name32& getTransferTargetName() const { return TransferTargetName; }
  void setDamageMultiplierHealth(float p_Value) { DamageMultiplierHealth = p_Value; }
  float getDamageMultiplierHealth() const { return DamageMultiplierHealth; }
  void setDamageMultiplierDurability(float p_Value) { DamageMultiplierDurability = p_Value; }
  float getDamageMultiplierDurability() const { return DamageMultiplierDurability; }
  void setDamageMultiplierDurabilityAttachment(float p_Value) { DamageMultiplierDurabilityAttachment = p_Value; }
  float getDamageMultiplierDurabilityAttachment() const { return DamageMultiplierDurabilityAttachment; }

  // One byte that names a single zone, unlike the 32-bit HitZones mask of the special hit entry.
  // Covering two zones with the same target takes two entries.
  uint8_t HitZone = 0u;
  Tessel::Foundation::Name32 TransferTargetName;
  float DamageMultiplierHealth = 1.0f;
  float DamageMultiplierDurability = 0.0f;
  float DamageMultiplierDurabilityAttachment = 0.0f;
};

class AIBehaviorSpecialHitEntryDesc : public Tessel::Core::PropertyArrayElementDesc
{
public:
  AIBehaviorSpecialHitEntryDesc() { setToDefault(); }
  void setToDefault() override;
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  uint32_t HitWeakpoints = 0u;
  uint32_t HitZones = 0u;
  Tessel::Foundation::Name32 EventNameAttacker;
  Tessel::Foundation::Name32 EventNameTarget;
};

// Events fired when a hit matches both masks.
class AIBehaviorSpecialHitEntry : public Tessel::Core::PropertyArrayElement
{
public:
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  void initFromDescription(const Tessel::Core::PropertyArrayElementDesc* p_Desc) override;
  void saveToDescription(Tessel::Core::PropertyArrayElementDesc* p_Desc) const override;

  void setHitWeakpoints(uint32_t p_Value) { HitWeakpoints = p_Value; }
  uint32_t getHitWeakpoints() const { return HitWeakpoints; }
  void setHitZones(uint32_t p_Value) { HitZones = p_Value; }
  uint32_t getHitZones() const { return HitZones; }
  void setEventNameAttacker(const Tessel::Foundation::Name32& p_Name) { EventNameAttacker = p_Name; }
  const Tessel::Foundation::Name32& getEventNameAttacker() const { return EventNameAttacker; }
  void setEventNameTarget(const Tessel::Foundation::Name32& p_Name) { EventNameTarget = p_Name; }
  const Tessel::Foundation::Name32& getEventNameTarget() const { return EventNameTarget; }

  uint32_t HitWeakpoints = 0u;
  uint32_t HitZones = 0u;
  Tessel::Foundation::Name32 EventNameAttacker;
  Tessel::Foundation::Name32 EventNameTarget;
};

class CustomCameraSettingEntryDesc : public Tessel::Core::PropertyArrayElementDesc
{
public:
  CustomCameraSettingEntryDesc() { setToDefault(); }
  void setToDefault() override;
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  Tessel::Foundation::Name32 LockedNameAsChild;
  Tessel::Foundation::Name32 SkillName;
  glm::vec2 SkillTimePosition{-1.0f, -1.0f};
  Tessel::Foundation::Name32 CameraPropertyName;
  // Camera properties differ in type, so the value is held in a container whose type is settled at
  // run time. It has to suit the property that CameraPropertyName names.
  Tessel::Foundation::NonRTTIAny Value;
  float InterpolationTime = 1.0f;
};

// A camera property the player's camera takes while locked onto a named part of the actor
// during a skill. The value comes only from descriptions.
class CustomCameraSettingEntry : public Tessel::Core::PropertyArrayElement
{
public:
  // Data gives the value through the description (GenericPropertyArray::createElementDesc).
  using Description = CustomCameraSettingEntryDesc;

  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  // Value has no setter or getter, unlike the other five settings, so this transfer is how an
  // entry receives it. A change made through the property accessors leaves the value as it was.
  void initFromDescription(const Tessel::Core::PropertyArrayElementDesc* p_Desc) override;
  void saveToDescription(Tessel::Core::PropertyArrayElementDesc* p_Desc) const override;

  void setLockedNameAsChild(const Tessel::Foundation::Name32& p_Name) { LockedNameAsChild = p_Name; }
  const Tessel::Foundation::Name32& getLockedNameAsChild() const { return LockedNameAsChild; }
  void setSkillName(const Tessel::Foundation::Name32& p_Name) { SkillName = p_Name; }
  const Tessel::Foundation::Name32& getSkillName() const { return SkillName; }
  void setSkillTimePosition(const glm::vec2& p_Value) { SkillTimePosition = p_Value; }
  const glm::vec2& getSkillTimePosition() const { return SkillTimePosition; }
  void setCameraPropertyName(const Tessel::Foundation::Name32& p_Name) { CameraPropertyName = p_Name; }
  const Tessel::Foundation::Name32& getCameraPropertyName() const { return CameraPropertyName; }
  void setInterpolationTime(float p_Value) { InterpolationTime = p_Value; }
  float getInterpolationTime() const { return InterpolationTime; }

  Tessel::Foundation::Name32 LockedNameAsChild;
  Tessel::Foundation::Name32 SkillName;
  glm::vec2 SkillTimePosition{-1.0f, -1.0f};
  Tessel::Foundation::Name32 CameraPropertyName;
  Tessel::Foundation::NonRTTIAny Value;
  float InterpolationTime = 1.0f;
};

// A class of its own, where the other three arrays are plain aliases. Constructors are not
// inherited by default, so the using line below is what lets it be built like the generic array.
class CustomCameraSettingEntryArray : public Tessel::Core::GenericPropertyArray<CustomCameraSettingEntry>
{
public:
  using GenericPropertyArray::GenericPropertyArray;
  ~CustomCameraSettingEntryArray() override = default;
};

using AIBehaviorSkillEntryArray = Tessel::Core::GenericPropertyArray<AIBehaviorSkillEntry>;
using AIBehaviorDamageTransferEntryArray = Tessel::Core::GenericPropertyArray<AIBehaviorDamageTransferEntry>;
using AIBehaviorSpecialHitEntryArray = Tessel::Core::GenericPropertyArray<AIBehaviorSpecialHitEntry>;

// ---------------------------------------------------------------------------------------
// Descriptions.

class SkillBasedAIBehaviorDesc : public Tessel::Core::AIBehaviorDesc
{
public:
  SkillBasedAIBehaviorDesc();
  void setToDefault() override;
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  // SkillEntry and DefensiveSkillEntry share one row type but are separate tables. A row number
  // found in one means nothing in the other.
  Tessel::Core::GenericPropertyArrayDesc<AIBehaviorSkillEntryDesc> SkillEntry;
  Tessel::Core::GenericPropertyArrayDesc<AIBehaviorDamageTransferEntryDesc> DamageTransferEntry;
  Tessel::Core::GenericPropertyArrayDesc<AIBehaviorSkillEntryDesc> DefensiveSkillEntry;
  Tessel::Core::GenericPropertyArrayDesc<AIBehaviorSpecialHitEntryDesc> SpecialHitEntry;
  float FollowDistance = 200.0f;
  float FollowSpeed = 350.0f;
  float StrikeIntervalMax = 1.0f;
  float StrikeIntervalMin = -1.0f;
  Tessel::Foundation::Name32 DieActionSequenceName;
  float TrackingDistance = 800.0f;
  float TrackingSpeed = 0.0f;
  uint32_t AllowedTrackingDirections = TrackingDirection::kAll;
  uint32_t BehaviorFlags = SkillBasedFlags::kFollowTarget;
  float DefensiveSkillThreshold = 0.0f;
  float DefensiveSkillProbabilityIncrease = 0.0f;
  float DefensiveSkillProbabilityMultiplier = 1.0f;
  float DefensiveSkillComboProbability = 0.0f;
  float SkillLineOfSightSideOffset = 0.0f;
  Tessel::Foundation::Name32 FallbackBuffName;
  float EvadeDecayDelay = 0.0f;
  float EvadeDecayMultiplier = 1.0f;
  float EvadeGainMultiplier = 1.0f;
  float TargetVisibilitySideOffset = 0.0f;
  // Stands last here but first among the members of SkillBasedAIBehavior. The two classes
  // correspond by field, not by position, so values have to be carried over one by one.
  Tessel::Core::GenericPropertyArrayDesc<CustomCameraSettingEntryDesc> CustomCameraSettingEntry;

private:
  // Not virtual, so a call from a constructor or from setToDefault reaches exactly this class's
  // part, whatever a derived description overrides.
  void setOwnDefaults();
};

// The part of an actor's state that can be described. Group and ActionMask live in the data under
// other names, m_GroupBits and m_EnemyFlags. Timers, target pointers, the current shield
// durability, the route speed modifier, the pause flag and the tracking override have no field
// here, so a description can't carry them.
class SkillBasedAIBehaviorDataDesc : public Tessel::Core::AIBehaviorDataDesc
{
public:
  SkillBasedAIBehaviorDataDesc() { setToDefault(); }
  void setToDefault() override;
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  // All 32 bits are set at the start, so the mask holds nothing back until data clears a bit.
  uint32_t AllowedSkills = 0xFFFFFFFFu;
  uint32_t AllowedDefensiveSkills = 0xFFFFFFFFu;
  uint32_t ActionMask = 0xFFFFFFFFu;
  float MoveSpeedModifier = 1.0f;
  Tessel::Foundation::Name32 ActorDieActionSequenceName;
  float AttackSpeedModifier = 1.0f;
  // A name, because a description can't hold a pointer to a live object. The data keeps the name
  // and, beside it, the object.
  Tessel::Foundation::Name32 CurrentOverrideEnemy;
  uint32_t Group = 0u;
  uint32_t ShieldCoveredHitZones = 0u;
  uint32_t ShieldBlockingDirection = 0u;
  uint32_t ShieldFullCoverDirection = 0u;
  glm::vec2 ShieldAngleRange{0.0f, 0.0f};
  Tessel::Foundation::Name32 ShieldBoneName;
  float ShieldYawOffset = 0.0f;
  float DefensiveSkillProbabilityBase = 0.0f;
  float EvadeCurrentProbability = 0.0f;
  // Both parts start at 1, the neutral factor: an interval of 2 seconds multiplied by 1 stays 2
  // seconds.
  glm::vec2 StrikeIntervalModifier{1.0f, 1.0f};
};

// Two floats as the serialiser's two-float operation writes them: x, then y.
void serializeVec2(Tessel::Core::Serializer& p_Serializer, glm::vec2& p_Value);

// ---------------------------------------------------------------------------------------
// Per-actor data.

class SkillBasedAIBehaviorData : public Tessel::Core::AIBehaviorData, public Tessel::Core::SkillInstance::Listener
{
public:
  // A camera property value as it was before an override replaced it.
  struct CachedCameraProperty
  {
    // The saved value has to be taken before the first override of the property is written. Taken
    // later, it would hold the override, and restoring would bring that back instead of the
    // player's own setting.
    Tessel::Foundation::Name32 propertyName;
    Tessel::Foundation::NonRTTIAny savedValue;
  };
  // An override the data applied to the player's camera for one lock and must restore.
  struct ActiveCustomCameraSetting
  {
    Tessel::Foundation::Name32 lockTargetName;
    // Ties the setting to the cached original of the same property. The setting itself keeps no
    // value, so without that cache entry there is nothing to restore from.
    Tessel::Foundation::Name32 propertyName;
    float endTime = 0.0f;
    float interpolationTime = 1.0f;
  };

  SkillBasedAIBehaviorData();
  ~SkillBasedAIBehaviorData() override;

  // Object and engine data operations.
  Tessel::Foundation::Name32 getTypeName() const override;
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  bool initFromDescription(const Tessel::Core::ObjectDesc& p_Desc) override;
  bool saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const override;
  // Returns the engine's base type, so the object created behind it decides which fields can be
  // saved. A derived data class with more described values has to override this together with the
  // two transfers above, or the new values have nowhere to go.
  Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc> createDescriptionObject() const override;
  void reset() override;
  // The source comes in as the engine's base type, which has none of the fields below. It has to
  // be known as data of this class before they can be read, and the result tells the caller
  // whether the copy took place.
  bool copyFrom(const Tessel::Core::AIBehaviorData* p_Other) override;

  // The data's own virtual operations, in interface order.
  virtual void adjustSkillDisplacement(Tessel::Core::WeakPtr<Tessel::Core::NodeComponent> p_TargetNode,
                                       Tessel::Core::SkillInstance* p_Instance);
  // Replaces the whole mask instead of merging into it: setting 0x2 over the starting 0xFFFFFFFF
  // leaves one bit. To clear a single bit, read the mask, change it and hand back the full result.
  virtual void setActionMask(uint32_t p_Mask) { m_EnemyFlags = p_Mask; }
  virtual void setMoveSpeedModifier(float p_Value) { MoveSpeedModifier = p_Value; }
  virtual void setTargetByName(const Tessel::Foundation::Name32& p_Name);
  virtual void setTarget(Tessel::Core::GameObject* p_Object, bool p_Flag);
  virtual void updateTravellingMessages(Tessel::Core::SkillInstance* p_Instance, float p_Seconds);
  virtual void cancelPendingMessages();
  // Permits finishing by default. A derived data class that has to hold on longer overrides it and
  // returns false until it is done.
  virtual bool canBeFinished() { return true; }
  virtual void updateTargetVisibility(bool p_Enabled, float p_Seconds, float p_SideOffset);
  virtual bool canSeeTarget(Tessel::Core::GameObject* p_Object, float p_SideOffset);
  virtual void updateShieldDurabilityAttachment(bool p_Force);
  virtual bool hasNoFloorForSkillMovement(Tessel::Core::SkillInstance* p_Instance);
  virtual void markSkillAnimationNoFloor(Tessel::Core::SkillInstance* p_Instance);
  // The setting is passed by reference. If it is an element of activeCameraSettings, it has to
  // stay in the vector until the call returns, because erasing it earlier would leave the
  // reference pointing at a moved or destroyed element.
  virtual void restoreCameraProperty(const ActiveCustomCameraSetting& p_Setting);

  // Skill-instance listener.
  bool onSkillInstanceUpdate(Tessel::Core::SkillInstance* p_Instance, float p_Seconds) override;
  // The started, activated and finished calls bring no frame time, unlike the update call. Code
  // reached from them that needs one has to use the stored frameSeconds, which is 0 until an
  // update has run.
  bool onSkillInstanceStarted(Tessel::Core::SkillInstance* p_Instance) override;
  bool onSkillInstanceActivated(Tessel::Core::SkillInstance* p_Instance) override;
  bool onSkillInstanceFinished(Tessel::Core::SkillInstance* p_Instance) override;

  // Non-virtual helpers.
  Tessel::Core::GameObject* getTargetGameObject() const;
  Tessel::Core::GameObject* getActorGameObject() const;
  // Goes through a weak pointer, so the controller can be gone while the data still exists. Fetch
  // it anew for each use and test it, rather than keeping the result across frames.
  Tessel::Core::ActorControllerComponent* getActorController() const { return actorController.getLive(); }
  float getDistanceToTarget() const;
  float getMoveSpeedModifier() const;
  // Whether the skill's movement fits where the actor stands: 0 free, 1 blocked by an
  // obstacle, 2 no floor. Check bits: 1 obstacles, 2 floor.
  uint32_t checkSkillMovement(Tessel::Core::Skill* p_Skill, float p_SideWidth, uint32_t p_Checks);

  // Property accessors.
  void setAllowedSkills(uint32_t p_Value) { AllowedSkills = p_Value; }
  uint32_t getAllowedSkills() const { return AllowedSkills; }
  void setAllowedDefensiveSkills(uint32_t p_Value) { AllowedDefensiveSkills = p_Value; }
  uint32_t getAllowedDefensiveSkills() const { return AllowedDefensiveSkills; }
  uint32_t getGroupMemberCount() const;
  // The setter meant for the reflected property. It forwards to the virtual setter, so a value
  // written through the property also passes through a derived class's override, which a direct
  // write to the field would skip.
  void setMoveSpeedModifierProperty(float p_Value) { setMoveSpeedModifier(p_Value); }
  void setActorDieActionSequenceName(const Tessel::Foundation::Name32& p_Name) { ActorDieActionSequenceName = p_Name; }
  const Tessel::Foundation::Name32& getActorDieActionSequenceName() const { return ActorDieActionSequenceName; }
  bool getHasUsableSkill() const { return HasUsableSkill; }
  void setAttackSpeedModifier(float p_Value) { AttackSpeedModifier = p_Value; }
  float getAttackSpeedModifier() const { return AttackSpeedModifier; }
  // Gives the stored answer, not a new test, so it can lag behind the scene. canSeeTarget is the
  // call that takes an object and answers for it.
  bool getCanSeeCurrentEnemy() const { return CanSeeCurrentEnemy; }
  Tessel::Foundation::Name32 getCurrentEnemy() const;
  // There is no field of this name: the write goes to the virtual setTargetByName. Setting the
  // property is therefore a real change of target and not just a note of a name.
  void setCurrentEnemy(Tessel::Foundation::Name32 p_Name) { setTargetByName(p_Name); }
  Tessel::Foundation::Name32 getCurrentOverrideEnemy() const { return CurrentOverrideEnemy; }
  // The name has a companion pointer, overrideEnemyObject. Writing the public name field directly
  // would leave that pointer on the former object, so both have to change through here.
  void setCurrentOverrideEnemy(Tessel::Foundation::Name32 p_Name);
  void setGroup(uint32_t p_Value) { m_GroupBits = p_Value; }
  uint32_t getGroup() const { return m_GroupBits; }
  Tessel::Foundation::Name32 getRouteName() const;
  void setRouteName(Tessel::Foundation::Name32 p_Name);
  // The index is not among the fields below: it is inherited from the engine part of the data, as
  // are the current and previous state.
  uint32_t getRouteWaypointIndex() const { return m_RouteWaypointIndex; }
  void setRouteWaypointIndex(uint32_t p_Index);
  void setRouteSpeedModifier(const glm::vec2& p_Value) { RouteSpeedModifier = p_Value; }
  const glm::vec2& getRouteSpeedModifier() const { return RouteSpeedModifier; }
  void setShieldCoveredHitZones(uint32_t p_Value) { ShieldCoveredHitZones = p_Value; }
  uint32_t getShieldCoveredHitZones() const { return ShieldCoveredHitZones; }
  void setShieldBlockingDirection(uint32_t p_Value) { ShieldBlockingDirection = p_Value; }
  uint32_t getShieldBlockingDirection() const { return ShieldBlockingDirection; }
  void setShieldFullCoverDirection(uint32_t p_Value) { ShieldFullCoverDirection = p_Value; }
  uint32_t getShieldFullCoverDirection() const { return ShieldFullCoverDirection; }
  void setShieldCurrentDurability(float p_Value);
  float getShieldCurrentDurability() const { return ShieldCurrentDurability; }
  void setShieldAngleRange(const glm::vec2& p_Value) { ShieldAngleRange = p_Value; }
  const glm::vec2& getShieldAngleRange() const { return ShieldAngleRange; }
  void setShieldBoneName(const Tessel::Foundation::Name32& p_Name) { ShieldBoneName = p_Name; }
  const Tessel::Foundation::Name32& getShieldBoneName() const { return ShieldBoneName; }
  void setShieldYawOffset(float p_Value) { ShieldYawOffset = p_Value; }
  float getShieldYawOffset() const { return ShieldYawOffset; }
  // Also restarts the running value, so whatever hits had added to it is dropped. With a base of
  // 0.2 raised to 0.6 in a fight, setting the base to 0.3 makes the current value 0.3, not 0.7.
  void setDefensiveSkillProbabilityBase(float p_Value)
  {
    DefensiveSkillProbabilityBase = p_Value;
    DefensiveSkillProbabilityCurrent = p_Value;
  }
  float getDefensiveSkillProbabilityBase() const { return DefensiveSkillProbabilityBase; }
  // Has no matching setter. From outside, the running value can be put back through the base's
  // setter, which overwrites both.
  float getDefensiveSkillProbabilityCurrent() const { return DefensiveSkillProbabilityCurrent; }
  void setEvadeCurrentProbability(float p_Value) { EvadeCurrentProbability = p_Value; }
  float getEvadeCurrentProbability() const { return EvadeCurrentProbability; }
  void setStrikeIntervalModifier(const glm::vec2& p_Value) { StrikeIntervalModifier = p_Value; }
  const glm::vec2& getStrikeIntervalModifier() const { return StrikeIntervalModifier; }
  void setBehaviorPaused(bool p_Value) { BehaviorPaused = p_Value; }
  bool getBehaviorPaused() const { return BehaviorPaused; }
  // One byte is enough, as the four direction bits reach no higher than 0xF. It is kept per actor,
  // beside the behaviour's own mask, which is common to the actors sharing the behaviour.
  void setAllowedTrackingDirectionsOverride(uint8_t p_Value) { AllowedTrackingDirectionsOverride = p_Value; }
  uint8_t getAllowedTrackingDirectionsOverride() const { return AllowedTrackingDirectionsOverride; }
  // Never below 0; listed by the enemy data only.
  float getTimeUntilNextStrike() const { return m_TimeToNextStrike > 0.0f ? m_TimeToNextStrike : 0.0f; }
  // Handed out as a pointer so that a derived data class can push the property in its own
  // addPropertiesToList, at the place it wants, while this class's list goes without it.
  static Tessel::Core::Property* getTimeUntilNextStrikeProperty();

  // Fields, in declaration order (current and previous state live in the engine part).
  uint32_t AllowedSkills = 0xFFFFFFFFu;
  uint32_t AllowedDefensiveSkills = 0xFFFFFFFFu;
  uint32_t m_EnemyFlags = 0xFFFFFFFFu;
  Tessel::Core::WeakPtr<Tessel::Core::ActorControllerComponent> actorController;
  // targetNode and targetStats belong to the same target. Change them through setTarget or
  // setTargetByName: writing one alone would pair the position of one object with the stats of
  // another.
  Tessel::Core::WeakPtr<Tessel::Core::NodeComponent> targetNode;
  Tessel::Core::WeakPtr<Tessel::Core::CharacterStatsComponent> targetStats;
  Tessel::Core::WeakPtr<Tessel::Core::CharacterStatsComponent> ownStats;
  bool HasUsableSkill = true;
  float MoveSpeedModifier = 1.0f;
  float timeInState = 0.0f;
  Tessel::Foundation::Name32 ActorDieActionSequenceName;
  float AttackSpeedModifier = 1.0f;
  Tessel::Foundation::Name32 CurrentOverrideEnemy;
  // A plain pointer, unlike the weak pointers to the target. Nothing resets it by itself when the
  // object is destroyed, so it has to be cleared or looked up again by then.
  Tessel::Core::GameObject* overrideEnemyObject = nullptr;
  glm::vec2 RouteSpeedModifier{1.0f, 1.0f};
  // Borrowed, and const because the data describes a shield type and not this actor's shield. What
  // wears down per actor is kept in ShieldCurrentDurability. Null until a shield is found.
  const ItemDataShield* shieldData = nullptr;
  uint32_t ShieldCoveredHitZones = 0u;
  uint32_t ShieldBlockingDirection = 0u;
  uint32_t ShieldFullCoverDirection = 0u;
  // Starts equal to the maximum below, so an untouched shield counts as whole: 100 of 100. When
  // another shield sets a new maximum, the current value has to be brought in line with it.
  float ShieldCurrentDurability = 100.0f;
  float shieldDurabilityMax = 100.0f;
  glm::vec2 ShieldAngleRange{0.0f, 0.0f};
  Tessel::Foundation::Name32 ShieldBoneName;
  float ShieldYawOffset = 0.0f;
  float DefensiveSkillProbabilityBase = 0.0f;
  float DefensiveSkillProbabilityCurrent = 0.0f;
  bool defensiveReactionPending = false;
  bool defensiveSkillActive = false;
  float EvadeCurrentProbability = 0.0f;
  float evadeDecayTimer = 0.0f;
  glm::vec2 StrikeIntervalModifier{1.0f, 1.0f};
  glm::vec3 moveDirection{0.0f};
  float moveDirectionDuration = 1.0f;
  bool m_WaitingForStrike = false;
  // May drop below 0, since only getTimeUntilNextStrike cuts it off: a stored -0.3 is reported as
  // 0. Code reading the field directly should test for "0 or less", not for exactly 0.
  float m_TimeToNextStrike = 0.0f;
  // A real distance is not negative, so the starting -1 can't be confused with a measured one, not
  // even with 0.
  float circlingDistance = -1.0f;
  float directionProbeInterval = 0.2f;
  // Starts at 99 seconds, far past the starting duration of 1 second. Measured against that
  // duration, the first direction has already run out, so a fresh actor need not wait for one.
  float moveDirectionTime = 99.0f;
  bool BehaviorPaused = false;
  uint8_t AllowedTrackingDirectionsOverride = 0u;
  uint32_t repetitionCount = 0u;
  // Kept as a name and not as a pointer to the row, because the rows belong to the shared
  // behaviour. repetitionCount has meaning only together with this name, so a change of row calls
  // for a new count.
  Tessel::Foundation::Name32 currentSkillEntryName;
  bool CanSeeCurrentEnemy = false;
  float visibilityTimer = 0.0f;
  // Forms one pending loss together with the two amounts below, so the three have to be replaced
  // together. The pointer is weak because the piece may be gone before the loss is carried out.
  Tessel::Core::WeakPtr<Tessel::Core::CombatGearPieceComponent> deferredGearPiece;
  float deferredDurabilityLoss = 0.0f;
  float deferredDurabilityMultiplier = 0.0f;
  // Holds originals by property, while the list below holds overrides by lock. If a property at 60
  // is overridden to 45 and then to 50, the 60 has to stay here until no active setting names that
  // property any more.
  std::vector<CachedCameraProperty> cachedCameraProperties;
  std::vector<ActiveCustomCameraSetting> activeCameraSettings;
  Tessel::Core::GameObject* cameraObject = nullptr;
  // Plain pointers to messages handled through the message manager. A message that is removed
  // there has to leave this list in the same step, or the next flight step would use a dead
  // pointer.
  std::vector<Tessel::Core::GameMessage*> pendingMessages;
  uint32_t travellingMessageCount = 0u;
  float travellingMessageTimer = 0.0f;
  // The behaviour the data runs under, set by init (the skill-instance callbacks read its
  // description values).
  const SkillBasedAIBehavior* behavior = nullptr;
  // The skill the last choice picked (the actor controller's next skill).
  Tessel::Core::Skill* nextSkill = nullptr;
  // The frame time of the last skill-instance update (continuous displacement scaling).
  float frameSeconds = 0.0f;

private:
  // One frame of flight of the pending travelling messages; a message that would touch
  // static geometry is removed instead of moved.
  void flyTravellingMessages(Tessel::Core::GameMessageManager& p_Manager, const Tessel::Core::Skill::MessageEntry& p_Entry,
                             float p_Seconds);
  // Takes the manager by reference, as the flight step does, so the caller has to have one before
  // calling. The message entry is const: it belongs to the skill, and the state of a single flight
  // must be kept elsewhere.
  void spawnTravellingMessage(Tessel::Core::GameMessageManager& p_Manager,
                              const Tessel::Core::Skill::MessageEntry& p_Entry, Tessel::Core::SkillInstance* p_Instance);
};

// Hit helpers: the child of that name or the object attached to a bone under it; whether a
// message's direction is among the attack-direction bits; passing a hit's damage on to the
// child an entry names.
Tessel::Core::GameObject* findChildOrAttachedByName(Tessel::Core::GameObject* p_Object, Tessel::Foundation::Name32 p_Name);
// The mask parameter is one byte, while the shield direction masks of the data are 32 bits wide. A
// wider mask loses its upper bits on the way in: 0x101 would arrive as 0x01.
bool matchesAttackDirection(uint8_t p_Bits, const Tessel::Core::SkillInstance* p_Skill,
                            const Tessel::Core::GameMessage* p_Message);
// The reaction is passed as changeable, so the transfer can alter what the victim itself still
// receives. Its place among the steps of a hit therefore matters. The entry is const, as it is
// shared by other actors.
void transferDamage(const AIBehaviorDamageTransferEntry& p_Entry, Tessel::Core::GameObject* p_Victim,
                    Tessel::Core::SkillMessageReactionData& p_Reaction, Tessel::Core::SkillInstance* p_Skill);

// ---------------------------------------------------------------------------------------
// The behaviour.

class SkillBasedAIBehavior : public Tessel::Core::AIBehavior
{
public:
  using DescriptionClass = SkillBasedAIBehaviorDesc;

  explicit SkillBasedAIBehavior(const Tessel::Core::ObjectDesc* p_Desc);
  ~SkillBasedAIBehavior() override;

  // Object operations.
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  void addPropertyArraysToList(Tessel::Core::PropertyArrayList& p_List) const override;
  bool saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const override;
  // Fills the shared object, so a new value reaches each actor running under this behaviour.
  // Values meant for one actor go through the initFromDescription of its data instead.
  bool initFromDescription(const Tessel::Core::ObjectDesc& p_Desc) override;

  // Engine behaviour operations this base fills in.
  bool init(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override;
  bool postInit(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override;
  bool deinit(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, bool p_KeepTarget) override;
  // Does nothing in this base, so the engine's navigation step has no effect unless a derived
  // behaviour overrides it.
  void updateNavigation(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                        float p_Seconds) override
  {
  }
  // The engine hands in its base data type, while the game's own operations below expect
  // SkillBasedAIBehaviorData. The behaviour therefore has to be paired with data of that class or
  // one derived from it.
  void update(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, float p_Seconds) override;
  bool onHitReaction(Tessel::Core::ActorControllerComponent* p_Victim, Tessel::Core::GameObject* p_Attacker,
                     Tessel::Core::GameMessage* p_Message, Tessel::Core::GameMessageHitEntry* p_Entry,
                     Tessel::Core::SkillInstance* p_Skill, Tessel::Core::SkillMessageReactionData& p_Reaction) override;
  // Receives just the component. As the behaviour keeps no state of an actor, the data whose
  // target is to be cleared has to be found through that component.
  void clearTarget(Tessel::Core::AIComponent* p_Component) override;

  // The game's own operations, in interface order.
  virtual void deferGearPieceDurabilityLoss(SkillBasedAIBehaviorData* p_Data,
                                            Tessel::Core::CombatGearPieceComponent* p_Piece, float& p_Loss,
                                            float& p_Multiplier);
  virtual bool isSkillEntryUsable(SkillBasedAIBehaviorData* p_Data, Tessel::Core::Skill* p_Skill);
  virtual void updateCustomCameraSettings(SkillBasedAIBehaviorData* p_Data, Tessel::Core::AIComponent* p_Component);
  virtual bool tryActivateComboSkill(Tessel::Core::AIComponent* p_Component, SkillBasedAIBehaviorData* p_Data,
                                     Tessel::Foundation::Name32 p_NextSkill);
  // The skills chooseSkill tries for a name, in order: the name itself without a selector;
  // with one, its single choice, or (shuffled) every skill it offers.
  static std::vector<Tessel::Core::Skill*> collectCandidates(Tessel::Core::ActorControllerComponent* p_Controller,
                                                            Tessel::Foundation::Name32 p_SkillName, bool p_Shuffle);
  // Takes the first candidate that can be used, so the size of the candidate list matters. With a
  // selector offering three skills, an unshuffled call has one candidate and no second try, while
  // a shuffled call has three. The caller has to be ready for null when none fits.
  virtual Tessel::Core::Skill* chooseSkill(Tessel::Core::AIComponent* p_Component, SkillBasedAIBehaviorData* p_Data,
                                           Tessel::Foundation::Name32 p_SkillName, bool p_Shuffle);
  virtual void applyFallbackBuff(SkillBasedAIBehaviorData* p_Data, Tessel::Core::AIComponent* p_Component);
  virtual bool hasFallbackBuff(SkillBasedAIBehaviorData* p_Data, Tessel::Core::AIComponent* p_Component);
  virtual void resetStrikeTiming(SkillBasedAIBehaviorData* p_Data, Tessel::Core::AIComponent* p_Component);
  virtual bool isTargetElectrified(SkillBasedAIBehaviorData* p_Data);
  virtual Tessel::Core::Skill* chooseDefensiveSkill(SkillBasedAIBehaviorData* p_Data);
  // Returns nothing, so what it finds has to be left in the per-actor data for the movement code
  // to pick up.
  virtual void findFreeDirections(Tessel::Core::AIComponent* p_Component, SkillBasedAIBehaviorData* p_Data);
  // The default makes no reaction and says so with false. A derived behaviour that turns on its
  // attacker overrides it and returns true.
  virtual bool reactToAttacker(Tessel::Core::AIComponent* p_Component, SkillBasedAIBehaviorData* p_Data,
                               Tessel::Core::GameObject* p_Attacker)
  {
    return false;
  }
  virtual float getMoveSpeed(Tessel::Core::AIComponent* p_Component, SkillBasedAIBehaviorData* p_Data, bool p_ReportOnly);
  // The direction is a changeable reference, so the test may hand back another one than it was
  // given. Pass a copy where the original is still needed.
  virtual bool isDirectionBlocked(Tessel::Core::AIComponent* p_Component, SkillBasedAIBehaviorData* p_Data,
                                  float p_Distance, glm::vec3& p_Direction, int p_Mode);
  virtual bool hasNavmeshInDirection(Tessel::Core::AIComponent* p_Component, SkillBasedAIBehaviorData* p_Data,
                                     glm::vec3& p_Direction);
  virtual bool validateMoveDirection(Tessel::Core::AIComponent* p_Component, SkillBasedAIBehaviorData* p_Data,
                                     glm::vec3& p_Replacement);
  // Has the same six parameters as onHitReaction, which is the engine's way in; this is the game's
  // own step that a derived behaviour can replace. The outcome travels in p_Reaction, so an
  // override has to leave it complete.
  virtual bool handleHitMessage(Tessel::Core::ActorControllerComponent* p_Victim, Tessel::Core::GameObject* p_Attacker,
                                Tessel::Core::GameMessage* p_Message, Tessel::Core::GameMessageHitEntry* p_Entry,
                                Tessel::Core::SkillInstance* p_Skill, Tessel::Core::SkillMessageReactionData& p_Reaction);
  virtual bool checkShieldBlock(Tessel::Core::ActorControllerComponent* p_Victim, Tessel::Core::SkillInstance* p_Skill,
                                Tessel::Core::GameMessage* p_Message, Tessel::Core::GameObject* p_Attacker,
                                Tessel::Core::SkillMessageReactionData& p_Reaction);
  // Gets no message, unlike checkShieldBlock. Whatever depends on the message, such as its
  // direction, has to be settled in the check, and this step carries out the consequences of a
  // block already decided.
  virtual void applyShieldBlock(Tessel::Core::ActorControllerComponent* p_Victim, Tessel::Core::SkillInstance* p_Skill,
                                Tessel::Core::GameObject* p_Attacker, Tessel::Core::SkillMessageReactionData& p_Reaction);
  virtual bool tryEvade(SkillBasedAIBehaviorData* p_Data, bool p_Force);
  virtual float getCurrentMoveSpeed(SkillBasedAIBehaviorData* p_Data);

  // Raises the victim's defensive-reaction meter after a hit by another actor.
  void raiseDefensiveMeter(Tessel::Core::ActorControllerComponent* p_Victim, SkillBasedAIBehaviorData* p_Data,
                           const Tessel::Core::SkillMessageReactionData& p_Reaction);

  // Helpers for the subclasses.
  void updateSkillEntry(AIBehaviorSkillEntry* p_Entry, SkillBasedAIBehaviorData* p_Data);
  // Rows are shared, and the skill cached in a row is filled for the data passed in. It may stem
  // from another actor's update, so run this for the actor at hand before reading the cached
  // skills.
  void updateSkillEntries(SkillBasedAIBehaviorData* p_Data);
  // The result is signed while the lookups by index take an unsigned number. Test it before
  // passing it on: a -1 would turn into 4294967295 there.
  int32_t findSkillEntryIndex(Tessel::Foundation::Name32 p_SkillName) const;
  // Only rows the data allows count.
  int32_t findSkillEntryIndex(Tessel::Foundation::Name32 p_SkillName, const SkillBasedAIBehaviorData* p_Data) const;
  // Returns a pointer into the shared table, so a change made through it affects the other actors
  // of the behaviour too. The overload below returns nothing and records its choice in one actor's
  // data.
  AIBehaviorSkillEntry* selectSkillEntryByName(Tessel::Foundation::Name32 p_SkillName) const;
  // Makes the row of that name the data's current skill entry (blank when there is none).
  void selectSkillEntryByName(Tessel::Foundation::Name32 p_SkillName, SkillBasedAIBehaviorData* p_Data,
                              bool p_OnlyAllowed) const;
  bool hasClearLineToTarget(Tessel::Core::Skill* p_Skill, Tessel::Core::GameObject* p_Actor,
                            Tessel::Core::GameObject* p_Target) const;
  Tessel::Foundation::Name32 getSkillEntryName(uint32_t p_Index) const;
  Tessel::Foundation::Name32 getDefensiveSkillEntryName(uint32_t p_Index) const;
  // Searches the defensive table, so its result fits getDefensiveSkillEntryName and not
  // getSkillEntryName.
  int32_t findDefensiveSkillEntryIndex(Tessel::Foundation::Name32 p_SkillName) const;
  // Bends the world direction d so that the actor circles its target at a steady distance.
  void keepDistanceWhileCircling(SkillBasedAIBehaviorData* p_Data, float p_Speed, float p_Seconds, glm::vec3& p_Direction);
  glm::vec3 pickTrackingDirection(SkillBasedAIBehaviorData* p_Data, uint32_t p_FreeDirections);
  // The world direction of a direction in the actor's frame (its yaw only).
  static glm::vec3 localToWorldDirection(const Tessel::Core::GameObject& p_Actor, const glm::vec3& p_Local);
  // Takes the data so that the actor's own override can count. getAllowedTrackingDirectionsValue
  // returns the behaviour's raw mask, which is the same for each actor sharing it.
  uint32_t getAllowedTrackingDirections(const SkillBasedAIBehaviorData* p_Data) const;
  bool activateBackwardEvade(SkillBasedAIBehaviorData* p_Data);
  float getTrackingDistance() const;
  float getTrackingSpeed() const;
  void tryContinueCombo(SkillBasedAIBehaviorData* p_Data, Tessel::Core::AIComponent* p_Component);
  void applyCharacterLevel(Tessel::Core::GameObjectComponent* p_ActorComponent, uint32_t p_Level);

  // Property accessors.
  void setFollowDistance(float p_Value) { FollowDistance = p_Value; }
  float getFollowDistance() const { return FollowDistance; }
  // What the description calls FollowSpeed is kept here in m_FollowSpeedFactor. A search for one
  // name alone misses half of the uses.
  void setFollowSpeed(float p_Value) { m_FollowSpeedFactor = p_Value; }
  float getFollowSpeed() const { return m_FollowSpeedFactor; }
  void setStrikeIntervalMax(float p_Value) { StrikeIntervalMax = p_Value; }
  float getStrikeIntervalMax() const { return StrikeIntervalMax; }
  void setStrikeIntervalMin(float p_Value) { StrikeIntervalMin = p_Value; }
  float getStrikeIntervalMin() const { return StrikeIntervalMin; }
  void setDieActionSequenceName(const Tessel::Foundation::Name32& p_Name) { DieActionSequenceName = p_Name; }
  const Tessel::Foundation::Name32& getDieActionSequenceName() const { return DieActionSequenceName; }
  void setBehaviorFlags(uint32_t p_Value) { BehaviorFlags = p_Value; }
  uint32_t getBehaviorFlags() const { return BehaviorFlags; }
  // True as soon as one of the given bits is set. With BehaviorFlags at 0x24, asking for 0x20
  // gives true, but so does 0x28, although 0x8 is not set. Pass one flag at a time where each of
  // them matters.
  bool hasFlag(uint32_t p_Flag) const { return (BehaviorFlags & p_Flag) != 0u; }
  void setDefensiveSkillThreshold(float p_Value) { DefensiveSkillThreshold = p_Value; }
  float getDefensiveSkillThreshold() const { return DefensiveSkillThreshold; }
  void setDefensiveSkillProbabilityIncrease(float p_Value) { DefensiveSkillProbabilityIncrease = p_Value; }
  float getDefensiveSkillProbabilityIncrease() const { return DefensiveSkillProbabilityIncrease; }
  void setDefensiveSkillProbabilityMultiplier(float p_Value) { DefensiveSkillProbabilityMultiplier = p_Value; }
  float getDefensiveSkillProbabilityMultiplier() const { return DefensiveSkillProbabilityMultiplier; }
  void setDefensiveSkillComboProbability(float p_Value) { DefensiveSkillComboProbability = p_Value; }
  float getDefensiveSkillComboProbability() const { return DefensiveSkillComboProbability; }
  void setSkillLineOfSightSideOffset(float p_Value) { SkillLineOfSightSideOffset = p_Value; }
  float getSkillLineOfSightSideOffset() const { return SkillLineOfSightSideOffset; }
  void setFallbackBuffName(const Tessel::Foundation::Name32& p_Name) { FallbackBuffName = p_Name; }
  const Tessel::Foundation::Name32& getFallbackBuffName() const { return FallbackBuffName; }
  void setEvadeDecayDelay(float p_Value) { EvadeDecayDelay = p_Value; }
  float getEvadeDecayDelay() const { return EvadeDecayDelay; }
  void setEvadeDecayMultiplier(float p_Value) { EvadeDecayMultiplier = p_Value; }
  float getEvadeDecayMultiplier() const { return EvadeDecayMultiplier; }
  void setEvadeGainMultiplier(float p_Value) { EvadeGainMultiplier = p_Value; }
  float getEvadeGainMultiplier() const { return EvadeGainMultiplier; }
  void setTargetVisibilitySideOffset(float p_Value) { TargetVisibilitySideOffset = p_Value; }
  float getTargetVisibilitySideOffset() const { return TargetVisibilitySideOffset; }
  void setTrackingDistance(float p_Value) { TrackingDistance = p_Value; }
  void setAllowedTrackingDirections(uint32_t p_Value) { AllowedTrackingDirections = p_Value; }
  uint32_t getAllowedTrackingDirectionsValue() const { return AllowedTrackingDirections; }
  void setTrackingSpeed(float p_Value) { TrackingSpeed = p_Value; }

  // Members, in declaration order.
  CustomCameraSettingEntryArray CustomCameraSettingEntry;
  AIBehaviorSkillEntryArray SkillEntry;
  AIBehaviorDamageTransferEntryArray DamageTransferEntry;
  // Uses the same row type as SkillEntry but is narrowed by the data's AllowedDefensiveSkills and
  // not by AllowedSkills.
  AIBehaviorSkillEntryArray DefensiveSkillEntry;
  AIBehaviorSpecialHitEntryArray SpecialHitEntry;
  float FollowDistance = 200.0f;
  float m_FollowSpeedFactor = 450.0f;
  float StrikeIntervalMax = 1.0f;
  float StrikeIntervalMin = -1.0f;
  Tessel::Foundation::Name32 DieActionSequenceName;
  float TrackingDistance = 800.0f;
  uint32_t AllowedTrackingDirections = TrackingDirection::kAll;
  float TrackingSpeed = 0.0f;
  uint32_t BehaviorFlags = SkillBasedFlags::kFollowTarget;
  float DefensiveSkillThreshold = 0.0f;
  float DefensiveSkillProbabilityIncrease = 0.0f;
  // Starts at 1, so a value multiplied by it stays unchanged, while the increase above starts at 0
  // and adds nothing. The defensive meter therefore needs values from data before it can grow.
  float DefensiveSkillProbabilityMultiplier = 1.0f;
  float DefensiveSkillComboProbability = 0.0f;
  float SkillLineOfSightSideOffset = 0.0f;
  Tessel::Foundation::Name32 FallbackBuffName;
  float EvadeDecayDelay = 0.0f;
  float EvadeDecayMultiplier = 1.0f;
  float EvadeGainMultiplier = 1.0f;
  float TargetVisibilitySideOffset = 0.0f;

  // A float from 0 to 1 of the game's own float generator, which every behaviour's chances and
  // spreads draw from (one sequence with combat, items and effects).
  static float randomUnit();
};
} // namespace Vantrel
