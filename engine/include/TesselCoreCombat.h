#pragma once
// The engine's combat records: skills and their running instances, the game message that
// carries one hit with its hit entry, the reaction record the victim's side fills in place,
// the character-stats blueprint with its elemental meters, the buff manager and the timed
// action sequences the combat rules start.
//
// They are data holders: the stand-in runs a skill only as far as TesselCoreSkillRun.h says
// (its time, its root motion, the messages of its entries with their action sequences and its
// end) and advances no window. A test (or the engine's data) sets the values the combat rules read; what the
// rules start is recorded so it can be read back.

#include "TesselCoreCallTranscript.h"
#include "TesselCorePtr.h"
#include "TesselCoreScriptingEnvironment.h"
#include "TesselCoreShowTutorialTextActionData.h"
#include "TesselFoundationName32.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace Tessel::Core
{
class GameObject;
class Object;
class ItemType;

constexpr uint32_t kDamageTypeCount = 7u;

// The data record of the animation a skill plays, as far as the skill rules read it: its span,
// its movement and the release point of a charged attack. The stand-in poses nothing by it: its
// movement is a fixed distance per second of the animation.
struct AnimationInfo
{
  float start = 0.0f;
  float end = 0.0f;
  float movementPerSecond = 0.0f;
  // The point (seconds) up to which a charged attack's released animation replays.
  float releasePoint = 0.0f;
  // The animation data's flag word (0x400: the pose leans with a mount).
  uint32_t flags = 0u;
  bool hasFlag(uint32_t p_Flag) const { return (flags & p_Flag) != 0u; }

  // An event the animation's event track holds: at its time (seconds into the animation) the
  // event of that name goes out from the character that plays it, with its value if it has one
  // (a "Vector3" or an "ObjectName").
  struct Event
  {
    enum class Value : uint8_t
    {
      None,
      Vector3,
      ObjectName,
    };
    float time = 0.0f;
    Foundation::Name32 name;
    Value value = Value::None;
    glm::vec3 vector{0.0f};
    Foundation::Name32 objectName;
  };
  // In the order of their times.
  std::vector<Event> events;

  float getTotalMovementLength(float p_Start, float p_End) const { return movementPerSecond * (p_End - p_Start); }
  float getTotalMovementLength(float p_End) const { return movementPerSecond * p_End; }
};

class Skill
{
public:
  explicit Skill(Foundation::Name32 p_Name) : m_Name(p_Name) {}

  Foundation::Name32 getName() const { return m_Name; }
  // The image the HUD shows for a running effect of the skill; invalid for skills without one.
  Foundation::Name32 getIconName() const { return m_IconName; }
  void setIconName(Foundation::Name32 p_Image) { m_IconName = p_Image; }
  Foundation::Name32 m_IconName;
  Foundation::Name32 getCooldownAlias() const { return m_CooldownAlias; }
  bool getPassive() const { return m_Passive; }
  float getAttackPowerModifier() const { return m_AttackPowerModifier; }
  float getSuperArmorModifier() const { return m_SuperArmorModifier; }
  float getFriendlyFirePowerModifier() const { return m_FriendlyFirePowerModifier; }
  float getTargetBlockedDuration() const { return m_TargetBlockedDuration; }
  float getTargetDistanceMax() const { return m_TargetDistanceMax; }
  float getTargetRange() const { return m_TargetRange; }
  float getTargetDistanceDesired() const { return m_TargetDistanceDesired; }
  // The alias that groups cool-downs: the raw alias, or the skill's own name without one.
  Foundation::Name32 _getCooldownAlias() const { return m_CooldownAlias.valid() ? m_CooldownAlias : m_Name; }
  float getMinSkillStateDuration() const { return m_MinSkillStateDuration; }
  int32_t getStaminaCost() const { return m_StaminaCost; }
  int32_t getEnergyGain() const { return m_EnergyGain; }
  // The health the skill restores when it heals its user.
  int32_t getHealingAmount() const { return m_HealingAmount; }
  void setHealingAmount(int32_t p_Amount) { m_HealingAmount = p_Amount; }

  Foundation::Name32 m_Name;
  // First word: 0x400 durability multiplier, 0x1000 fixed values, 0x2000 no reaction,
  // 0x10000 weak stagger, 0x40000 unblockable damage passes / message-side zone,
  // 0x2000000 / 0x4000000 bonus against armoured / unarmoured parts.
  uint32_t m_Flags = 0u;
  // Second word: 0x20 cannot be blocked or parried, 0x400, 0x2000, 0x2000000, 0x4000000,
  // 0x8000000 restricted skill kind.
  uint32_t m_Flags2 = 0u;
  int32_t m_Damage[kDamageTypeCount] = {};
  float m_DamageFactor[kDamageTypeCount] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
  int32_t m_FixedValues[2] = {0, 0};
  Foundation::Name32 m_CooldownAlias;
  // The largest yaw difference (radians) at which the skill may be used on a target.
  float m_AngleLimit = 1.5707964f;
  float getAngleLimit() const { return m_AngleLimit; }
  bool m_Passive = false;
  float m_AttackPowerModifier = 1.0f;
  float m_SuperArmorModifier = 1.0f;
  float m_FriendlyFirePowerModifier = 1.0f;
  float m_TargetBlockedDuration = 1.0f;
  Foundation::Name32 m_BlockedHitOverrideName;
  float m_ChanceReactionProbability = 0.0f;
  float m_PushRange = 0.0f;
  uint8_t m_SkillKind = 0u;
  uint8_t m_BlockKind = 0u;
  // Which aimed limbs the skill shields inside its block-during-skill window: 0x01 the
  // first (hit zone 1), 0x02 the second (hit zone 2).
  uint8_t getLimbBlockFlags() const { return m_LimbBlockFlags; }
  uint8_t m_LimbBlockFlags = 0u;
  Foundation::Name32 m_FollowUpName;
  float m_CounterDefenceModifier = 1.0f;
  float m_TargetDistanceMax = 0.0f;
  float m_TargetRange = 0.0f;
  float m_MinSkillStateDuration = 0.0f;
  // The wind-up before the attack's swing, and for a charged attack how long it may be held
  // before it is released (negative: not a charged attack).
  float m_WindUpTime = 0.0f;
  float m_ChargeReleaseTimeout = -1.0f;
  // The follow-ups of a player attack: the mash skill a quick repeated press starts inside
  // its time window (start, end; seconds into the skill) at its time offset, and the release
  // skill a released charge starts up to the release timeout, at most at its clamp time.
  Foundation::Name32 getMashSkillName() const { return m_MashSkillName; }
  glm::vec2 getMashSkillTimeWindow() const { return m_MashSkillTimeWindow; }
  float getMashSkillTimeOffset() const { return m_MashSkillTimeOffset; }
  Foundation::Name32 getReleaseSkillName() const { return m_ReleaseSkillName; }
  float getReleaseSkillTimeout() const { return m_ChargeReleaseTimeout; }
  float getReleaseSkillTimeClamp() const { return m_ReleaseSkillTimeClamp; }
  bool getChargeable() const { return m_Chargeable; }
  Foundation::Name32 m_MashSkillName;
  glm::vec2 m_MashSkillTimeWindow{0.0f, 0.0f};
  float m_MashSkillTimeOffset = 0.0f;
  Foundation::Name32 m_ReleaseSkillName;
  float m_ReleaseSkillTimeClamp = 0.0f;
  bool m_Chargeable = false;
  // The animation the skill plays on its owner's skeleton while it runs (blank: none, the
  // stand-in's skills move by their root motion alone) and that animation's data record.
  Foundation::Name32 m_AnimationName;
  AnimationInfo m_AnimationInfo;
  int32_t m_StaminaCost = 0;
  int32_t m_EnergyGain = 0;
  int32_t m_HealingAmount = 0;
  // How much of the aim's attack-speed multiplier reaches this skill (1 all of it).
  float m_AttackSpeedWeight = 1.0f;
  // A moment of the skill (seconds) at which the player's skill gives its cue.
  float m_CueTime = 0.0f;
  float m_TargetDistanceDesired = 0.0f;
  // Below this distance to its target the skill's root motion is not scaled but stopped.
  float m_MinScalingDistance = 0.0f;
  // The timed action sequence whose last element a charged attack's direction hint executes.
  Foundation::Name32 m_TimedActionSequenceName;

  // What the AI reads of a skill: the movement check before use (distance; mode 0 obstacles
  // and floor, 1 floor after activation, 2 obstacles only, else none; direction 0 toward the
  // target, 1 forward, 2 backward, 3 +X, 4 -X), the aim cone and offset (radians) with the
  // aim bone, the target distance band, the combo window with the next skills, the evade
  // gain and the target range.
  float getTargetDistanceMin() const { return m_TargetDistanceMin; }
  glm::vec2 getComboTimeWindow() const { return m_ComboTimeWindow; }
  // The window (start, end; seconds into the skill) in which its owner may dodge out of it.
  glm::vec2 getDodgeTimeWindow() const { return m_DodgeTimeWindow; }
  glm::vec2 m_DodgeTimeWindow{0.0f, 0.0f};
  // The window (start, end; seconds into the skill) in which another skill may cut it short;
  // both values below 0 mark a skill that is never cut short.
  glm::vec2 getCancelTimeWindow() const { return m_CancelTimeWindow; }
  glm::vec2 m_CancelTimeWindow{0.0f, 0.0f};
  Foundation::Name32 getNextSkillInComboDefault() const { return m_NextSkillInComboDefault; }
  float m_MovementCheckDistance = 0.0f;
  uint8_t m_MovementCheckMode = 3u;
  uint8_t m_MovementDirection = 0u;
  float m_AimConeAngle = 0.0f;
  float m_AimOffsetAngle = 0.0f;
  Foundation::Name32 m_AimBoneName;
  float m_TargetDistanceMin = 0.0f;
  glm::vec2 m_ComboTimeWindow{0.0f, 0.0f};
  // The narrower part of the combo window (start, end; seconds into the skill) in which a
  // follow-up counts as perfectly timed; zero: none.
  glm::vec2 getPerfectComboTimeWindow() const { return m_PerfectComboTimeWindow; }
  glm::vec2 m_PerfectComboTimeWindow{0.0f, 0.0f};
  Foundation::Name32 m_NextSkillInComboDefault;
  static constexpr uint32_t kNextSkillInComboCount = 8u;
  Foundation::Name32 m_NextSkillsInCombo[kNextSkillInComboCount];
  float m_EvadeGain = 0.0f;
  float m_KeepDistanceToTargetMinDistance = 0.0f;

  // What the companion drone reads of its module skills: whether the skill is unleashable
  // with its unleash action and time window (seconds), the engine flag word (0x40000 keeps
  // an unleashable skill from gliding), the auto-target search angle (degrees) and faction
  // check, the origin bone of its ranged attack, and the time span (seconds) in which the
  // skill may adjust its displacement.
  bool isUnleashable() const { return m_Unleashable; }
  Foundation::Name32 getUnleashActionName() const { return m_UnleashActionName; }
  glm::vec2 getUnleashActionTimeWindow() const { return m_UnleashActionTimeWindow; }
  uint32_t getEngineFlags() const { return m_EngineFlags; }
  float getSearchAngle() const { return m_SearchAngle; }
  uint32_t getFactionCheck() const { return m_FactionCheck; }
  Foundation::Name32 getRangedAttackOriginBone() const { return m_RangedAttackOriginBone; }
  glm::vec2 getMinMaxDisplacementAdjustment() const { return m_MinMaxDisplacementAdjustment; }
  bool m_Unleashable = false;
  Foundation::Name32 m_UnleashActionName;
  glm::vec2 m_UnleashActionTimeWindow{0.0f, 0.0f};
  uint32_t m_EngineFlags = 0u;
  float m_SearchAngle = 0.0f;
  uint32_t m_FactionCheck = 0u;
  Foundation::Name32 m_RangedAttackOriginBone;
  glm::vec2 m_MinMaxDisplacementAdjustment{0.0f, 0.0f};

  // Timing the player's input reads: the next combo skills of a heavy attack and of presses in
  // the perfect time window (blank: none), the custom input queuing time (negative: the
  // caller's default), the skill's duration value and energy cost, and its flag word of the
  // player rules (0x40 damage window: the skill deals damage from its first damage message;
  // 0x2000000 and 0x4000000 the tutorial-hint pair).
  Foundation::Name32 getNextSkillInComboDefaultPerfectTimeWindow() const { return m_NextSkillInComboDefaultPerfect; }
  Foundation::Name32 getNextSkillInComboHeavy() const { return m_NextSkillInComboHeavy; }
  Foundation::Name32 getNextSkillInComboHeavyPerfectTimeWindow() const { return m_NextSkillInComboHeavyPerfect; }
  // The off hand's chains of the same four kinds.
  Foundation::Name32 getNextSkillInComboOffHandDefault() const { return m_NextSkillInComboOffHandDefault; }
  Foundation::Name32 getNextSkillInComboOffHandDefaultPerfectTimeWindow() const { return m_NextSkillInComboOffHandDefaultPerfect; }
  Foundation::Name32 getNextSkillInComboOffHandHeavy() const { return m_NextSkillInComboOffHandHeavy; }
  Foundation::Name32 getNextSkillInComboOffHandHeavyPerfectTimeWindow() const { return m_NextSkillInComboOffHandHeavyPerfect; }
  float getCustomInputQueuingTime() const { return m_CustomInputQueuingTime; }
  Foundation::Name32 m_NextSkillInComboDefaultPerfect;
  Foundation::Name32 m_NextSkillInComboHeavy;
  Foundation::Name32 m_NextSkillInComboHeavyPerfect;
  Foundation::Name32 m_NextSkillInComboOffHandDefault;
  Foundation::Name32 m_NextSkillInComboOffHandDefaultPerfect;
  Foundation::Name32 m_NextSkillInComboOffHandHeavy;
  Foundation::Name32 m_NextSkillInComboOffHandHeavyPerfect;
  float m_CustomInputQueuingTime = -1.0f;
  float m_Duration = 0.0f;
  // The change of its owner's energy a use makes (negative: a cost).
  int32_t m_EnergyCost = 0;
  // Seconds before its owner may use the skill again through a quick slot, its cool-down
  // seconds and where its dodge time window starts (negative: it has none).
  float m_UseTime = 0.0f;
  float m_CooldownTime = 0.0f;
  float m_DodgeWindowStart = -1.0f;
  uint32_t m_PlayerFlags = 0u;
  // Movement while the skill runs: locked to the skill (the stick steers only its first
  // moments), and the highest speed it allows (negative: no limit).
  bool getMovementLocked() const { return m_MovementLocked; }
  float getMaxMovementSpeed() const { return m_MaxMovementSpeed; }
  bool m_MovementLocked = false;
  float m_MaxMovementSpeed = -1.0f;
  // What a consumable skill gives back (health and stamina gains, normalised); the energy its
  // use changes is m_EnergyCost.
  float m_HealthGain = 0.0f;
  float m_StaminaGain = 0.0f;

  // One message entry of a skill: how the messages it sends fly and what they carry.
  struct MessageEntry
  {
    // Bit 0x1: the skill sends travelling messages.
    uint32_t flags = 0u;
    float endTime = 0.0f;
    float speed = 0.0f;
    float verticalSpeed = 0.0f;
    float maxTravelDistance = 0.0f;
    float spawnInterval = 0.0f;
    Foundation::Name32 boneName;
    glm::quat orientation{1.0f, 0.0f, 0.0f, 0.0f};
    float offsetSideways = 0.0f;
    float offsetUp = 0.0f;
    float offsetForward = 0.0f;
    // The values every message of the entry carries in its description.
    int32_t descInt = 0;
    uint8_t descByte = 0u;
    float descFloat = 0.0f;
    float descSharedFloat = 0.0f;
    Foundation::Name32 descName;
    int32_t descInt2 = 0;
    // The message the entry sends when the skill reaches the entry's time (the skill's message
    // time of the same index; 0 when the list is shorter, that is at the skill's start): its
    // type value (0x40 warns of an incoming attack, 0x80 and 0x100 hit), its flag byte, and the
    // reach around the owner within which actors receive it (0: the skill's target range; no
    // range at all: only the instance's target). An entry of type value 0, or a travelling
    // one, sends nothing here.
    uint32_t messageType = 0u;
    uint32_t messageFlags = 0u;
    float reach = 0.0f;
    // The rest of the volume a hit of the entry strikes, in front of its owner: the arc
    // (radians, the whole angle, centred on the owner's facing; 2 pi and more all round), the
    // height above and below the owner's feet it spans (0: no limit) and the sides of its
    // victims it can strike (ActorControllerComponent's hit zones front, behind, left and
    // right, as the owner stands to the victim; 0: every side).
    float arc = 3.14159265f;
    float height = 0.0f;
    uint32_t zones = 0u;
    // The timed action sequence (its effects and sounds) that each message of the entry plays
    // on the skill's owner as it leaves; blank plays none.
    Foundation::Name32 actionSequenceName;
    // The impact bytes each message of the entry carries: a landed blow with a bit of 0x60 in
    // either raises a weapon impact (0x40: it strikes straight down).
    uint8_t impactBits[2] = {0u, 0u};
  };
  static constexpr uint32_t kMaxMessageEntries = 16u;
  // At most kMaxMessageEntries each; the first time is when the first message leaves.
  std::vector<float> m_MessageTimes;
  std::vector<MessageEntry> m_MessageEntries;
  // When the first of its messages that send anything leaves (seconds into the skill), and the
  // first of those that hit (type value 0x80 or 0x100); 0 for a skill without such a message.
  float getTimeOfFirstMessage() const { return firstMessageTime(0xFFFFFFFFu); }
  float getTimeOfFirstDamageMessage() const { return firstMessageTime(0x80u | 0x100u); }
  // The window (start, end; seconds into the skill) in which a blocking skill parries the
  // attack it meets; zero: none.
  glm::vec2 m_ParryTimeWindow{0.0f, 0.0f};
  // The window (start, end; seconds into the skill) of an evasive skill in which the blows that
  // come at its owner pass it by; zero: none.
  glm::vec2 m_EvasionTimeWindow{0.0f, 0.0f};
  // The way the skill's animation carries its owner over the skill's duration (m_Duration), in
  // the owner's own frame (+z forward, +x its left); the stand-in plays no animation and moves
  // the owner along it evenly instead.
  glm::vec3 m_RootMotion{0.0f};

  // The attack's timing as the tutorial reads it. Timing marks: named moments (seconds from the
  // skill's start) at which the attack is to be answered.
  struct TimingMark
  {
    float time = 0.0f;
    Foundation::Name32 name;
  };
  static constexpr uint32_t kMaxTimingMarks = 8u;
  std::vector<TimingMark> m_TimingMarks;
  // Hit windows: the moments a hit lands, each naming one of the skill's hit definitions.
  struct HitWindow
  {
    float time = 0.0f;
    uint32_t hitDefinition = 0u;
  };
  static constexpr uint32_t kMaxHitWindows = 16u;
  std::vector<HitWindow> m_HitWindows;
  // What a hit is: its flags (0x80 prompted to the player, 0x1000000 cannot be blocked), the
  // game-message flags it carries, the longest time it may be answered in (s), the horizontal
  // direction it comes from (x sideways, y forwards) and its kind (1 and 3 call for an evade).
  struct HitDefinition
  {
    uint32_t flags = 0u;
    uint32_t messageFlags = 0u;
    float maxWindowLength = 0.0f;
    glm::vec2 direction{0.0f};
    uint8_t hitKind = 0u;
  };
  std::vector<HitDefinition> m_HitDefinitions;
  // Where an instance that continues the skill part-way starts (s).
  float m_StartOffset = 0.0f;

private:
  float firstMessageTime(uint32_t p_TypeBits) const
  {
    float first = -1.0f;
    for (size_t i = 0u; i < m_MessageEntries.size(); ++i)
    {
      if ((m_MessageEntries[i].messageType & p_TypeBits) == 0u)
        continue;
      const float time = i < m_MessageTimes.size() ? m_MessageTimes[i] : 0.0f;
      if (first < 0.0f || time < first)
        first = time;
    }
    return first < 0.0f ? 0.0f : first;
  }
};

class GameMessage;
class ActorControllerComponent;

// A track of positions over an animation's time: keys in time order, linear between them,
// held before the first and after the last.
class Vector3AnimationTrack
{
public:
  void addKey(float p_Time, const glm::vec3& p_Value) { m_Keys.push_back({p_Time, p_Value}); }
  glm::vec3 getValue(float p_Time) const
  {
    if (m_Keys.empty())
      return glm::vec3(0.0f);
    if (p_Time <= m_Keys.front().time)
      return m_Keys.front().value;
    for (size_t i = 1u; i < m_Keys.size(); ++i)
    {
      if (p_Time <= m_Keys[i].time)
      {
        const Key& a = m_Keys[i - 1u];
        const Key& b = m_Keys[i];
        const float span = b.time - a.time;
        const float t = span > 0.0f ? (p_Time - a.time) / span : 1.0f;
        return a.value + (b.value - a.value) * t;
      }
    }
    return m_Keys.back().value;
  }

private:
  struct Key
  {
    float time;
    glm::vec3 value;
  };
  std::vector<Key> m_Keys;
};

class SkeletalAnimationInstance
{
public:
  // The root-motion section that is scaled and the scale of its motion.
  struct PlaybackInfo
  {
    float sectionStart = 0.0f;
    float sectionEnd = 0.0f;
    float rootMotionFactor[3] = {1.0f, 1.0f, 1.0f};
    uint32_t flags = 0u;
    float blendTime = 0.0f;
    // Where playback starts, as a share (0 to 1) of the animation's length.
    float startPosition = 0.0f;
    // How often the animation plays: 1 once, 0 as its cycle type says.
    uint32_t playCount = 0u;
    // The engine's playback mode byte; kHoldLastFrame keeps a play-once instance at its end
    // (still listed, with no time left in its cycle) instead of ending it.
    static constexpr uint8_t kHoldLastFrame = 3u;
    uint8_t mode = 0u;
    // The engine's priority word of the request (1: a reaction that other requests do not
    // cut short).
    uint32_t priority = 0u;
    // The bone group the animation plays on (blank: the whole skeleton).
    Foundation::Name32 boneGroup;

    bool hasAnimationFlag(uint32_t p_Flag) const { return (flags & p_Flag) != 0u; }
    void addAnimationFlags(uint32_t p_Flags) { flags |= p_Flags; }
    void removeAnimationFlags(uint32_t p_Flags) { flags &= ~p_Flags; }
    // An engine field of the request that the game sets for additive poses.
    float additiveOffset = 0.0f;
    void setRootMotionFactor(float p_Factor) { rootMotionFactor[0] = rootMotionFactor[1] = rootMotionFactor[2] = p_Factor; }
  };

  // Stops the instance where it is: it no longer plays.
  void stop() { m_Ended = true; }
  // How far the instance has played, 0 to 1 of its length (0 for an unknown length).
  float getProgress() const { return m_Length > 0.0f ? m_TimePosition / m_Length : 0.0f; }
  // Fades the instance out over the seconds: it plays on, its weight falling to 0, and ends then
  // (at the next advance for 0 seconds or less).
  void blendOut(float p_Seconds)
  {
    m_BlendOutTime = p_Seconds;
    m_BlendingOutRequested = true;
    m_BlendOutLeft = std::max(p_Seconds, 0.0f);
    m_BlendOutStartWeight = m_Weight;
  }
  bool m_BlendingOutRequested = false;
  float m_BlendOutTime = 0.0f;
  float m_BlendOutLeft = 0.0f;
  float m_BlendOutStartWeight = 0.0f;
  // The engine byte a skill start clears on the previous skill's animation when the new
  // skill follows it.
  uint8_t m_FollowUpFlag = 1u;
  // The kind of instance (1: a blend of a move animation group the actor steers itself).
  uint32_t m_TypeCode = 0u;
  void setPlaySpeed(float p_Speed) { m_PlaySpeed = p_Speed; }
  float getPlaySpeed() const { return m_PlaySpeed; }
  void setTimePosition(float p_Seconds) { m_TimePosition = p_Seconds; }
  // Fades the instance in over its blend-in time: its weight starts again from 0 and rises
  // evenly to its target weight (1 when none is set) as the instance advances; a blend-in time
  // of 0 or less gives the target weight at once. Counted.
  void setBlendInTime(float p_Seconds) { m_BlendInTime = p_Seconds; }
  float getBlendInTime() const { return m_BlendInTime; }
  void blendIn()
  {
    ++m_BlendIns;
    m_BlendingOutRequested = false;
    if (m_TargetWeight <= 0.0f)
      m_TargetWeight = 1.0f;
    m_BlendInLeft = std::max(m_BlendInTime, 0.0f);
    m_Weight = m_BlendInLeft > 0.0f ? 0.0f : m_TargetWeight;
  }
  bool isBlendingIn() const { return m_BlendInLeft > 0.0f; }
  float m_BlendInTime = 0.0f;
  float m_BlendInLeft = 0.0f;
  uint32_t m_BlendIns = 0u;
  // Set while the animation shows a held charge.
  uint8_t m_ChargeMarker = 0u;
  // 0 plays once; the engine's other cycle types loop.
  void setCycleType(uint32_t p_Type) { m_CycleType = p_Type; }
  uint32_t getCycleType() const { return m_CycleType; }
  Foundation::Name32 getName() const { return m_Name; }
  float getTimePosition() const { return m_TimePosition; }
  float getLength() const { return m_Length; }
  // The animation time left until the end of the current cycle (0 for an unknown length).
  float getTimeToCycleEnd() const { return m_Length > m_TimePosition ? m_Length - m_TimePosition : 0.0f; }
  // A play-once instance of known length ends at its length and blends out over the blend
  // time before it; the others loop.
  bool hasEnded() const { return m_Ended; }
  // The animation time played since the start, loops counted in full.
  float getPlayedTime() const { return m_PlayedTime; }
  bool isBlendingOut() const
  {
    return !m_Ended && m_CycleType == 0u && m_Length > 0.0f && m_Length - m_TimePosition <= m_Playback.blendTime;
  }
  // The animation's position track (its root's motion); null when it has none.
  const Vector3AnimationTrack* getPositionTrack() const { return m_PositionTrack; }
  const Vector3AnimationTrack* m_PositionTrack = nullptr;
  void advance(float p_Seconds)
  {
    if (m_Ended)
      return;
    if (m_BlendingOutRequested)
    {
      // A requested blend-out lets the weight fall from where it stood and ends the instance once
      // its seconds have passed.
      m_BlendOutLeft = std::max(m_BlendOutLeft - std::max(p_Seconds, 0.0f), 0.0f);
      m_Weight = m_BlendOutTime > 0.0f ? m_BlendOutStartWeight * (m_BlendOutLeft / m_BlendOutTime) : 0.0f;
      if (m_BlendOutLeft <= 0.0f)
      {
        m_Ended = true;
        return;
      }
    }
    else if (m_BlendInLeft > 0.0f && p_Seconds > 0.0f)
    {
      m_BlendInLeft = std::max(m_BlendInLeft - p_Seconds, 0.0f);
      m_Weight = m_TargetWeight * (1.0f - m_BlendInLeft / m_BlendInTime);
    }
    m_TimePosition += p_Seconds * m_PlaySpeed;
    m_PlayedTime += p_Seconds * m_PlaySpeed;
    if (m_Length <= 0.0f || m_TimePosition < m_Length)
      return;
    if (m_CycleType == 0u)
    {
      m_TimePosition = m_Length;
      m_Ended = m_Playback.mode != PlaybackInfo::kHoldLastFrame;
    }
    else
    {
      m_TimePosition = std::fmod(m_TimePosition, m_Length);
    }
  }
  // A group animation blends sub-animations, each with its weight; a plain one has none.
  struct SubAnimation
  {
    Foundation::Name32 name;
    float weight = 0.0f;
    const AnimationInfo* info = nullptr;
  };
  // The animation info of a group member; null for one without (or outside the group).
  const AnimationInfo* getAnimationInfo(uint32_t p_Index) const
  {
    return p_Index < m_SubAnimations.size() ? m_SubAnimations[p_Index].info : nullptr;
  }
  float getBlendWeight(uint32_t p_Index) const { return p_Index < m_SubAnimations.size() ? m_SubAnimations[p_Index].weight : 0.0f; }
  void addSubAnimation(Foundation::Name32 p_Name, float p_Weight) { m_SubAnimations.push_back({p_Name, p_Weight}); }
  void setSubAnimationWeight(uint32_t p_Index, float p_Weight)
  {
    if (p_Index < m_SubAnimations.size())
      m_SubAnimations[p_Index].weight = p_Weight;
  }
  bool isGroup() const { return !m_SubAnimations.empty(); }
  // The instance's kind: 1 for an animation group instance, 0 for a plain one.
  uint32_t getKind() const { return isGroup() ? 1u : 0u; }
  // Whether a group adjusts its sub-animations' speeds by itself (on unless switched off).
  void setAutoAdjustSpeeds(bool p_Adjust) { m_AutoAdjustSpeeds = p_Adjust; }
  bool getAutoAdjustSpeeds() const { return m_AutoAdjustSpeeds; }
  bool m_AutoAdjustSpeeds = true;
  uint32_t getSubAnimationCount() const { return static_cast<uint32_t>(m_SubAnimations.size()); }
  // The index of the sub-animation with the highest weight (the first of equals); 0 for a
  // plain animation.
  uint32_t getStrongestSubAnimationIndex() const
  {
    uint32_t strongest = 0u;
    for (uint32_t i = 1u; i < m_SubAnimations.size(); ++i)
    {
      if (m_SubAnimations[i].weight > m_SubAnimations[strongest].weight)
        strongest = i;
    }
    return strongest;
  }
  std::vector<SubAnimation> m_SubAnimations;

  // The blend weight the instance has in the skeleton's pose, and the weight it blends towards.
  void setWeight(float p_Weight) { m_Weight = p_Weight; }
  float getWeight() const { return m_Weight; }
  void setTargetWeight(float p_Weight) { m_TargetWeight = p_Weight; }
  float getTargetWeight() const { return m_TargetWeight; }
  const AnimationInfo* getAnimationInfo() const { return m_Info; }

  Foundation::Name32 m_Name;
  float m_Weight = 0.0f;
  float m_TargetWeight = 0.0f;
  float m_TimePosition = 0.0f;
  float m_Length = 0.0f;
  PlaybackInfo m_Playback;
  const AnimationInfo* m_Info = nullptr;
  float m_PlaySpeed = 1.0f;
  glm::quat m_OrientationOverride{1.0f, 0.0f, 0.0f, 0.0f};
  uint8_t m_OrientationOverrideEnabled = 0u;
  uint32_t m_CycleType = 1u;
  bool m_Ended = false;
  float m_PlayedTime = 0.0f;
};

// One running skill of one owner.
class ComboSkill;

class SkillInstance
{
public:
  // The events of the skill instances of one actor. The answers are the engine's "handled"
  // results; the base answers the engine's defaults.
  class Listener
  {
  public:
    virtual ~Listener() = default;
    virtual bool onSkillInstanceUpdate(SkillInstance* p_Instance, float p_Seconds) { return false; }
    virtual bool isPlayerInstance(SkillInstance* p_Instance) { return false; }
    virtual bool onSkillInstanceStarted(SkillInstance* p_Instance) { return false; }
    virtual bool onSkillInstanceActivated(SkillInstance* p_Instance) { return false; }
    virtual bool onSkillInstanceFinished(SkillInstance* p_Instance) { return false; }
    virtual void onSkillInstanceNotified(SkillInstance* p_Instance) {}
    virtual void onSkillInstanceNotified2(SkillInstance* p_Instance) {}
    virtual bool onSkillInstanceQuery(SkillInstance* p_Instance) { return false; }
    virtual bool onSkillInstanceQuery2(SkillInstance* p_Instance) { return false; }
    virtual bool onSkillInstanceMessage(SkillInstance* p_Instance, GameMessage* p_Message) { return false; }
    virtual bool onSkillInstanceQuery3(SkillInstance* p_Instance) { return false; }
    virtual bool onSkillInstanceQuery4(SkillInstance* p_Instance) { return false; }
    // The point the skill aims at on its target.
    virtual bool getSkillTargetPosition(SkillInstance* p_Instance, ActorControllerComponent* p_Controller,
                                        GameObject* p_Target, glm::vec3& p_Position);
    virtual bool acceptsSkillTarget(GameObject* p_Target) { return true; }
    virtual bool isGuardAgainstFlaggedTarget(SkillInstance* p_Instance) { return false; }
  };

  SkillInstance(Skill* p_Skill, GameObject* p_Owner)
      : m_Skill(p_Skill), m_Owner(p_Owner), m_Source(p_Owner),
        m_TimeOfFirstDamageMessage(p_Skill != nullptr ? p_Skill->getTimeOfFirstDamageMessage() : 0.0f)
  {
  }

  Skill* getSkill() const { return m_Skill; }
  GameObject* getOwner() const { return m_Owner; }
  GameObject* getSourceGameObject() const { return m_Source; }
  Foundation::Name32 getSkillName() const { return m_Skill != nullptr ? m_Skill->getName() : Foundation::Name32(); }
  // The skill selector hint the instance was chosen under (its owner's at the start).
  void setSkillSelectorHint(Foundation::Name32 p_Hint) { m_SkillSelectorHint = p_Hint; }
  Foundation::Name32 getSkillSelectorHint() const { return m_SkillSelectorHint; }
  Foundation::Name32 m_SkillSelectorHint;

  bool isInsideParryTimeWindow() const { return m_InsideParryWindow; }
  // Whether the instance's time lies in its skill's evasion window (start and end included).
  bool isInsideEvasionTimeWindow() const
  {
    if (m_Skill == nullptr)
      return false;
    const glm::vec2& window = m_Skill->m_EvasionTimeWindow;
    return window.y > window.x && getCurrentTime() >= window.x && getCurrentTime() <= window.y;
  }
  bool isInsideSuperArmorModifierActiveWindow() const { return m_InsideSuperArmorWindow; }
  bool isInsideCounterDefenceWindow() const { return m_InsideCounterDefenceWindow; }
  bool canCurrentlyBeParried() const { return m_CanCurrentlyBeParried; }
  bool isInsideChargeTimeWindow() const { return m_InsideChargeWindow; }
  bool isInsideCancelTimeWindow() const { return m_InsideCancelWindow; }
  bool isInDodgeTimeWindow() const { return m_InsideDodgeWindow; }
  bool isCurrentlyInvulnerable() const { return m_Invulnerable; }
  // Whether the running skill lets its owner block an attack from that message direction:
  // the skill blocks during its run and the attack comes from some side (a direction of
  // zero length has none).
  bool canBlockDuringSkill(const glm::vec3& p_Direction) const
  {
    return m_BlockDuringSkill && (p_Direction.x != 0.0f || p_Direction.y != 0.0f);
  }
  bool isWithinBlockDuringSkillWindow() const { return m_InsideBlockDuringSkillWindow; }
  bool m_BlockDuringSkill = false;
  bool m_InsideBlockDuringSkillWindow = false;
  // Whether the target stands farther from the owner than the skill may reach while it runs
  // (a negative cancel distance never cancels).
  bool shouldBeCanceledBecauseOfTargetDistance(const GameObject* p_Target) const;
  const glm::vec3& getNextOrCurrentMessageDirection() const { return m_NextMessageDirection; }
  float getCurrentTime() const { return m_CurrentTime; }
  // Inside the skill's combo window: after its opening moment, up to and with its end.
  bool isInComboTimeWindow() const
  {
    if (m_Skill == nullptr)
      return false;
    const glm::vec2 window = m_Skill->getComboTimeWindow();
    return window.x > 0.0f && m_CurrentTime > window.x && m_CurrentTime <= window.y;
  }
  // Inside the narrower, perfectly timed part of the combo window.
  bool isInPerfectComboTimeWindow() const
  {
    if (m_Skill == nullptr || !isInComboTimeWindow())
      return false;
    const glm::vec2 window = m_Skill->getPerfectComboTimeWindow();
    return window.x > 0.0f && m_CurrentTime > window.x && m_CurrentTime <= window.y;
  }
  // Whether the instance ran at least the skill's minimum state duration.
  bool hasReachedMinSkillStateDuration() const
  {
    return m_Skill == nullptr || m_CurrentTime >= m_Skill->getMinSkillStateDuration();
  }
  // The skill's first message time, and its first damage message's (the instance's copy, taken
  // when it starts).
  float getTimeOfFirstMessage() const { return m_Skill != nullptr ? m_Skill->getTimeOfFirstMessage() : 0.0f; }
  float getTimeOfFirstDamageMessage() const { return m_TimeOfFirstDamageMessage; }
  // The instance's time when one of its messages last struck someone; 0 before any did.
  float getRecordedDamageTime() const { return m_RecordedDamageTime; }
  void recordDamage() { m_RecordedDamageTime = m_CurrentTime; }
  float m_RecordedDamageTime = 0.0f;
  GameObject* getMessagePositionOverrideObject() const { return m_MessagePositionOverrideObject; }
  GameObject* getTarget() const { return m_Target; }
  void setTarget(GameObject* p_Target) { m_Target = p_Target; }
  Foundation::Name32 getCurrentStateName() const { return m_CurrentStateName; }
  // The animation the instance plays; null while it plays none.
  SkeletalAnimationInstance* getAnimationInstance() const { return m_AnimationInstance; }
  void setAnimationInstance(SkeletalAnimationInstance* p_Instance) { m_AnimationInstance = p_Instance; }
  // Moves the instance (and its animation) to a time into the skill; the combat report says so.
  void setTimePosition(float p_Seconds);
  void setCharging(bool p_Charging) { m_Charging = p_Charging ? 1u : 0u; }
  // The range (low, high) by which the current state may scale its displacement.
  void getCurrentMinMaxDisplacementAdjustment(float& p_Low, float& p_High) const
  {
    p_Low = m_DisplacementAdjustment[0];
    p_High = m_DisplacementAdjustment[1];
  }

  // Whether the instance holds the owner's yaw for any of the mask's reasons.
  bool getYawCurrentlyLocked(uint32_t p_Mask) const { return (m_YawLockReasons & p_Mask) != 0u; }
  uint32_t m_YawLockReasons = 0u;
  // The integer flag word and the item type the instance was given by its activator.
  uint32_t m_IntegerFlag = 0u;
  ItemType* m_ItemType = nullptr;

  Skill* m_Skill;
  GameObject* m_Owner;
  GameObject* m_Source;
  float m_DamageScale = 1.0f;
  float m_AttackPowerBonus = 0.0f;
  float m_DamageBonus = 0.0f;
  // Bit 0: second row of the gear's damage table; bit 0x40: cannot be blocked; bit 0x100:
  // the skill's wind-up counts before its early phase.
  uint32_t m_Flags = 0u;
  ItemType* m_OverrideWeaponItemType = nullptr;
  float m_SuperArmorBonus = 0.0f;
  bool m_InsideParryWindow = false;
  bool m_InsideCancelWindow = false;
  bool m_InsideDodgeWindow = false;
  // The energy its owner paid to start it.
  float m_PaidEnergy = 0.0f;
  bool m_Invulnerable = false;
  float m_CancelDistance = -1.0f;
  bool m_InsideSuperArmorWindow = false;
  bool m_InsideCounterDefenceWindow = false;
  bool m_CanCurrentlyBeParried = false;
  glm::vec3 m_NextMessageDirection{0.0f};
  int32_t m_MinimumDamage = 0;
  float m_CurrentTime = 0.0f;
  // The time (measured like the current time) at which the instance's cool-down ends.
  float getCooldownEndTime() const { return m_CooldownEndTime; }
  float m_CooldownEndTime = 0.0f;
  float m_TimeOfFirstDamageMessage = 0.0f;
  Foundation::Name32 m_MessagePositionOverrideName;
  GameObject* m_MessagePositionOverrideObject = nullptr;
  GameObject* m_Target = nullptr;
  float m_AimInput[2] = {0.0f, 0.0f};
  float m_SpeedFactor = 1.0f;
  Foundation::Name32 m_CurrentStateName;
  SkeletalAnimationInstance* m_AnimationInstance = nullptr;
  float m_DisplacementAdjustment[2] = {1.0f, 1.0f};
  // Set while the owner holds a charged attack, and while the charge time window is open.
  uint8_t m_Charging = 0u;
  bool m_InsideChargeWindow = false;
  // Whether the instance was charged before its release.
  bool isChargedAttack() const { return m_ChargedAttack; }
  bool m_ChargedAttack = false;
  // The distance to its target the instance holds while it runs, and how it ended (the
  // engine's end states; 5 and 6 are interrupted ends).
  float m_KeepDistance = 0.0f;
  int32_t m_EndState = 0;
  // Whether the combat report named the adjusted displacement of the instance's animation, and
  // a root-motion step held at an edge.
  bool m_DisplacementReported = false;
  bool m_EdgeReported = false;
  // What the player's input reads of a running instance: the name it was activated under
  // (the skill's own name when blank), its combo entry (ComboSkill, none until given), its
  // flag word of the player rules (0x100 tutorial hint), the release mark (seconds; 0 or less
  // none) and whether it was cancelled.
  Foundation::Name32 _getSkillName() const { return getSkillName(); }
  Foundation::Name32 getActivationName() const { return m_ActivationName.valid() ? m_ActivationName : getSkillName(); }
  // The instance's full length (seconds) and the smooth time its tracking of the target uses
  // now for the masked tracking kinds (false when it tracks nothing).
  float getTotalTime() const { return m_TotalTime; }
  float m_TotalTime = 0.0f;
  bool getCurrentTrackingSmoothTime(uint32_t p_Mask, const GameObject* p_Object, float& p_Seconds) const
  {
    if (m_Target == nullptr || m_TrackingSmoothTime < 0.0f || (p_Mask & m_TrackingMask) == 0u)
      return false;
    p_Seconds = m_TrackingSmoothTime;
    return true;
  }
  float m_TrackingSmoothTime = -1.0f;
  uint32_t m_TrackingMask = 1u;
  Foundation::Name32 m_ActivationName;
  // The timed action sequence whose action started the instance; blank for any other start.
  Foundation::Name32 m_StartingSequence;
  const ComboSkill* m_ComboEntry = nullptr;
  uint32_t m_InstanceFlags = 0u;
  float m_ReleaseMark = 0.0f;
  bool m_Cancelled = false;
  void cancel() { m_Cancelled = true; }
  // Plays the action sequence of the skill's message entry of that index for a message the
  // instance sent (TimedActionSequenceManager, on the owner); nothing for an entry without one
  // or an index the skill has no entry for.
  void executeMsgEntryActionSequence(GameMessage* p_Message, uint32_t p_Entry);
};

// The message's entry record: which of the skill's message entries produced the hit.
struct GameMessageEntryRecord
{
  int32_t entry = 0;
  GameObject* object = nullptr;
};

// One hit as the engine delivers it to the victim.
class GameMessage
{
public:
  const glm::vec3& getMessageDirection() const { return m_Direction; }
  const glm::vec3& getWorldDirection() const { return m_WorldDirection; }
  const glm::vec3& getWorldPosition() const { return m_WorldPosition; }
  float getDamageTypeModifier(uint32_t p_Type) const { return p_Type < kDamageTypeCount ? m_DamageTypeModifier[p_Type] : 1.0f; }
  // How well the message reaches this defender; the stand-in answers its one value.
  float _calculateTactileGameMessageEffectiveness(const GameObject* p_Defender) const { return m_TactileEffectiveness; }
  void setMessageType(uint32_t p_Type) { m_MessageType = p_Type; }
  uint32_t getMessageType() const { return m_MessageType; }

  uint32_t m_Flags = 0u;
  uint32_t m_Flags2 = 0u;
  // How many times the message has hit (the AI's hit entry tests it too).
  uint32_t m_HitCount = 0u;
  uint32_t m_MessageType = 0u;
  float m_DamageFactor = 1.0f;
  float m_AttackPowerFactor = 1.0f;
  float m_SpecialFactor = 0.0f;
  uint8_t m_HitKind = 0u;
  float m_DamageTypeModifier[kDamageTypeCount] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
  float m_TactileEffectiveness = 1.0f;
  glm::vec3 m_Direction{0.0f};
  glm::vec3 m_WorldDirection{0.0f, 0.0f, 1.0f};
  glm::vec3 m_WorldPosition{0.0f};
  GameObject* m_Source = nullptr;
  GameObject* m_Emitter = nullptr;
  GameObject* m_PositionSourceOverride = nullptr;
  const GameMessageEntryRecord* m_EntryRecord = nullptr;
  Foundation::Name32 m_HitEventName;
  uint32_t m_HitEventFlags = 0u;
  Foundation::Name32 m_BlockedEventName;
  Foundation::Name32 m_SecondHitEventName;
  uint32_t m_SecondHitEventFlags = 0u;
  uint8_t m_NoKillSound = 0u;
  uint8_t m_ImpactBits[2] = {0u, 0u};
  // The skill instance that sent the message (null for messages of no skill).
  SkillInstance* m_SendingInstance = nullptr;
  // A distance-like value of the message that decides whose side a hit is judged from.
  float m_Reach = 0.0f;
  // The value a registered message carries to its listeners (a footstep's loudness).
  float m_Value = 0.0f;
  // The message's kind byte and the value pair that kind 5 carries.
  uint8_t m_TypeByte = 0u;
  float m_ValuePair[2] = {0.0f, 0.0f};
  // Where the message started and its orientation there; travelling messages measure
  // their range from that start.
  glm::vec3 m_MessagePosition{0.0f};
  glm::quat m_MessageOrientation{1.0f, 0.0f, 0.0f, 0.0f};
  // Where the sender launched it from and the bone it left from (type 7: a shot).
  const glm::vec3& getSourcePosition() const { return m_SourcePosition; }
  Foundation::Name32 getBoneName() const { return m_BoneName; }
  const glm::vec3& getMessagePosition() const { return m_MessagePosition; }
  glm::vec3 m_SourcePosition{0.0f};
  Foundation::Name32 m_BoneName;
};

// The engine's record of where a message struck; the caller copies its bone into the
// reaction data.
struct GameMessageHitEntry
{
  // A physics bone the hit touched: its bone object and the hit zone (0 to 8) that the
  // physics-bone data keeps for it.
  struct HitBone
  {
    GameObject* object = nullptr;
    uint8_t hitZone = 0u;
  };
  static constexpr uint32_t kMaxHitBones = 16u;

  Foundation::Name32 boneName;
  glm::vec3 position{0.0f};
  HitBone hitBones[kMaxHitBones];
  uint8_t hitBoneCount = 0u;
};

// The victim's reaction to one hit, filled in place by the combat rules and handed back to
// the engine, which applies the health and stamina changes and plays the reaction.
struct SkillMessageReactionData
{
  float relativeHealthChange = 0.0f;
  float finalFactor = 1.0f;
  int32_t healthChange = 0;
  int32_t staminaChange = 0;
  int32_t totalDamage = 0;
  int32_t reactionType = 0;
  float reactionDuration = 0.0f;
  Foundation::Name32 reactionName;
  Foundation::Name32 secondReactionName;
  // The struck bone (the victim's child that was hit); the hit outcome may replace it by a
  // zone name.
  Foundation::Name32 hitPartName;
  Foundation::Name32 secondBoneName;
  uint32_t flags = 0u;
  float pushDistance = 0.0f;
  glm::vec3 messageDirection{0.0f};
  float attackPower = 0.0f;
  float superArmor = 0.0f;
  float dismembermentThreshold = 0.0f;
  int32_t fixedValueA = 0;
  int32_t fixedValueB = 0;
  // Scales the attack power against unarmoured pieces.
  float unarmoredFactor = 1.0f;
};

// One elemental (or stun) meter of a character; full at 100.
struct ElementalDmgEntry
{
  uint8_t id = 0u;
  float value = 0.0f;
  float time = 0.0f;
  Foundation::Name32 sequenceName;

  void setDamageCurrentValue(float p_Value) { value = p_Value; }
  void setSequenceName(Foundation::Name32 p_Name) { sequenceName = p_Name; }
};

class ElementalDmgEntryArray
{
public:
  ElementalDmgEntry* getElementByID(uint8_t p_Id)
  {
    for (ElementalDmgEntry& entry : m_Entries)
    {
      if (entry.id == p_Id)
        return &entry;
    }
    return nullptr;
  }
  const ElementalDmgEntry* getElementByID(uint8_t p_Id) const
  {
    for (const ElementalDmgEntry& entry : m_Entries)
    {
      if (entry.id == p_Id)
        return &entry;
    }
    return nullptr;
  }
  ElementalDmgEntry* addElement()
  {
    m_Entries.emplace_back();
    return &m_Entries.back();
  }
  // True when an entry was removed.
  bool removeElementByID(uint8_t p_Id)
  {
    for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it)
    {
      if (it->id == p_Id)
      {
        m_Entries.erase(it);
        return true;
      }
    }
    return false;
  }
  uint32_t size() const { return static_cast<uint32_t>(m_Entries.size()); }
  void clear() { m_Entries.clear(); }

private:
  // A deque would keep pointers stable; callers use an entry before adding another.
  std::vector<ElementalDmgEntry> m_Entries;
};

class FactionHostilityFlagDefinition;

// The shared description of a kind of character.
class CharacterStatsBlueprint
{
public:
  // The faction-hostility definition every character consults (the game's).
  static inline const FactionHostilityFlagDefinition* ms_FactionHostilityFlagDefinition = nullptr;

  explicit CharacterStatsBlueprint(Foundation::Name32 p_Name) : m_Name(p_Name) {}

  Foundation::Name32 getName() const { return m_Name; }
  uint32_t getBlueprintFlags() const { return m_Flags; }
  // Where the floating health bar sits over the character: the height above its position,
  // and whether that height stays fixed instead of following the head bone.
  float getHealthBarHeight() const { return m_HealthBarHeight; }
  bool isHealthBarHeightFixed() const { return m_HealthBarHeightFixed; }
  float m_HealthBarHeight = 220.0f;
  bool m_HealthBarHeightFixed = false;
  // The profile's character kind (the engine's values).
  uint32_t getCharacterKind() const { return m_CharacterKind; }
  uint32_t m_CharacterKind = 0u;
  // The experience a character of this kind needs to rise to the level; 0 for a level the
  // table does not reach (no further level-up).
  uint32_t getXPToLevelUpCharacter(uint32_t p_Level) const
  {
    return p_Level < m_XPToLevelUp.size() ? m_XPToLevelUp[p_Level] : 0u;
  }
  std::vector<uint32_t> m_XPToLevelUp;
  // The proficiency a weapon class needs to rise beyond the level; 0 beyond the table.
  uint32_t getXPToLevelUpWeapon(uint32_t p_Level) const
  {
    return p_Level < m_XPToLevelUpWeapon.size() ? m_XPToLevelUpWeapon[p_Level] : 0u;
  }
  std::vector<uint32_t> m_XPToLevelUpWeapon;
  Foundation::Name32 getWeakpointSchemeName() const { return m_WeakpointSchemeName; }
  float getStabilityPercIncreasePerStagger() const { return m_StabilityIncreasePerStagger; }
  // Sequence played when the element's meter (ids 1 to 4) is full; blank when none.
  Foundation::Name32 getElementalSequenceName(uint8_t p_Id) const { return p_Id < 5u ? m_SequenceNames[p_Id] : Foundation::Name32(); }

  Foundation::Name32 m_Name;
  uint32_t m_Flags = 0u;
  // The health fraction below which the character can be finished, the suffix of its
  // finisher target sequences and the sequence it plays when a weak point is finished.
  float m_FinisherHealthThreshold = 0.25f;
  Foundation::Name32 m_FinisherSequenceSuffix;
  Foundation::Name32 m_WeakpointFinishSequence;
  // Non-zero: the character's limbs are never severed.
  uint32_t m_LimbSeverBlocked = 0u;
  // The lock marker's frame over the character: the bone it hangs on (blank: the spine,
  // pelvis or root), whether the frame is left out (non-zero), and the height added to it.
  Foundation::Name32 m_MarkerBoneName;
  uint8_t m_MarkerFrameDisabled = 0u;
  // Beyond this horizontal distance (0: none) the lock-on camera follows the character.
  float m_LockOnCameraDistance = 0.0f;
  float m_MarkerHeightOffset = 0.0f;
  // The bone a lock-on camera keeps in view (blank: the fallback, then the first bone) and
  // the height the camera adds to the locked character.
  Foundation::Name32 m_CameraReferenceBone;
  Foundation::Name32 m_CameraReferenceBoneFallback;
  float m_CameraHeight = 0.0f;
  // A locked player coming closer than this (horizontally) releases the lock; 0: never.
  float getLockBreakDistance() const { return m_LockBreakDistance; }
  float m_LockBreakDistance = 0.0f;
  Foundation::Name32 m_WeakpointSchemeName;
  Foundation::Name32 getArchetypeName() const { return m_ArchetypeName; }
  Foundation::Name32 m_ArchetypeName;
  // The image of the archetype's icon; blank when it has none.
  Foundation::Name32 getArchetypeIcon() const { return m_ArchetypeIcon; }
  Foundation::Name32 m_ArchetypeIcon;
  uint32_t m_WeakpointSchemeEntryCount = 6u;
  float m_Stability = 0.0f;
  float m_StabilityIncreasePerStagger = 0.0f;
  float m_StabilityBonus = 0.0f;
  Foundation::Name32 m_SequenceNames[5];
  // The engine's kind of character; the energy the player gains from hitting it is scaled.
  int32_t m_Kind = 0;
  float m_EnergyFactor = 1.0f;
  // Vitality growth per level (linear and quadratic parts) and the base vitality.
  float m_VitalityGrowth[2] = {1.35f, 0.45f};
  int32_t m_BaseVitality = 10;
  int32_t getBaseVitality() const { return m_BaseVitality; }
  // The base endurance (stamina) and intelligence (energy) before the player's points.
  int32_t m_BaseEndurance = 10;
  int32_t m_BaseIntelligence = 10;
  int32_t getBaseEndurance() const { return m_BaseEndurance; }
  int32_t getBaseIntelligence() const { return m_BaseIntelligence; }
};

// Adjusts combat values by the active buffs. With no hook set every operation leaves its
// value unchanged; tests set a hook to stand for active buffs.
class BuffManager
{
public:
  using ValueHook = std::function<void(GameObject* p_Object, float& p_Value, uint32_t p_Type, GameObject* p_Other)>;
  using IntHook = std::function<void(GameObject* p_Object, int32_t& p_Value, GameObject* p_Other)>;

  static void calculateDamageTypeModifier(GameObject* p_Attacker, float& p_Value, uint32_t p_Type, GameObject* p_Defender)
  {
    if (ms_DamageTypeModifier)
      ms_DamageTypeModifier(p_Attacker, p_Value, p_Type, p_Defender);
  }
  static void calculateDamageReduction(GameObject* p_Defender, float& p_Value, GameObject* p_Attacker)
  {
    if (ms_DamageReduction)
      ms_DamageReduction(p_Defender, p_Value, 0u, p_Attacker);
  }
  static void calculateHealthChange(GameObject* p_Attacker, int32_t& p_Value, GameObject* p_Defender)
  {
    if (ms_HealthChange)
      ms_HealthChange(p_Attacker, p_Value, p_Defender);
  }
  static void calculateBlockingStaminaEfficiency(GameObject* p_Defender, int32_t& p_Value)
  {
    if (ms_BlockingStamina)
      ms_BlockingStamina(p_Defender, p_Value, nullptr);
  }
  static void onAboutToBeHit(GameObject* p_Victim, GameObject* p_Attacker) { ++ms_AboutToBeHitCount; }
  static void onTargetHit(GameObject* p_Attacker, int32_t& p_HealthChange, GameObject* p_Victim)
  {
    if (ms_TargetHit)
      ms_TargetHit(p_Attacker, p_HealthChange, p_Victim);
  }
  static void calculateEnergyDecayCooldownPerBattery(GameObject* p_Player, float& p_Value) {}
  // The energy batteries the player's buffs keep from decaying on top of the implants'; the
  // count is left as it is unless a test sets the hook.
  static inline std::function<void(GameObject* p_Player, int32_t& p_Count)> ms_NonDecayingBatteryCount;
  static void calculateNonDecayingBatteryCount(GameObject* p_Player, int32_t& p_Count)
  {
    if (ms_NonDecayingBatteryCount)
      ms_NonDecayingBatteryCount(p_Player, p_Count);
  }
  // What the player's buffs add to the stamina cost of an evade; 0 unless a test sets the hook.
  static inline std::function<float(GameObject* p_Player)> ms_EvasionCostModifier;
  static float calculateEvasionCostModifier(GameObject* p_Player)
  {
    return ms_EvasionCostModifier ? ms_EvasionCostModifier(p_Player) : 0.0f;
  }
  // The energy a finishing move costs the player; identity unless a test sets the hook.
  static inline std::function<void(GameObject* p_Player, float& p_Cost)> ms_FinisherManaCost;
  static void calculateFinisherManaCost(GameObject* p_Player, float& p_Cost)
  {
    if (ms_FinisherManaCost)
      ms_FinisherManaCost(p_Player, p_Cost);
  }
  // How many drone ammunition units the player may carry; identity unless a test sets the hook.
  static inline std::function<void(GameObject* p_Player, uint32_t& p_Capacity)> ms_DroneAmmoCapacity;
  static void calculateDroneAmmoCapacity(GameObject* p_Player, uint32_t& p_Capacity)
  {
    if (ms_DroneAmmoCapacity)
      ms_DroneAmmoCapacity(p_Player, p_Capacity);
  }
  // Skill speed, power and energy. Identity unless a test sets the speed hook.
  static void calculateAttackSpeedMultiplier(GameObject* p_Object, float& p_Value) {}
  static void calculateAdditionalAttackPowerModifier(GameObject* p_Object, float& p_Value) {}
  static void calculateAttackSpeedModifier(GameObject* p_Object, float& p_Value)
  {
    if (ms_AttackSpeed)
      ms_AttackSpeed(p_Object, p_Value, 0u, nullptr);
  }
  // Move speed: identity unless a test sets the hook.
  static void calculateMoveSpeedModifier(GameObject* p_Object, float& p_Value)
  {
    if (ms_MoveSpeed)
      ms_MoveSpeed(p_Object, p_Value, 0u, nullptr);
  }
  static void calculateEnergyGainModifier(GameObject* p_Object, float& p_Value) {}
  // What the player's buffs add to the combat experience multiplier; unchanged unless a test
  // sets the hook.
  static void calculateAdditionalXPGainModifier(GameObject* p_Player, float& p_Value)
  {
    if (ms_AdditionalXPGain)
      ms_AdditionalXPGain(p_Player, p_Value, 0u, nullptr);
  }
  // The defence against a damage type the object's buffs add to the value; unchanged unless a
  // test sets the hook.
  static void calculateAdditionalDefense(GameObject* p_Object, float& p_Value, uint32_t p_DamageType)
  {
    if (ms_AdditionalDefense)
      ms_AdditionalDefense(p_Object, p_Value, p_DamageType, nullptr);
  }
  // How much of a heal reaches the player through the buffs; identity unless a test sets the hook.
  static inline std::function<void(GameObject* p_Player, float& p_Efficiency)> ms_HealingEfficiency;
  static void calculateHealingEfficiency(GameObject* p_Player, float& p_Efficiency)
  {
    if (ms_HealingEfficiency)
      ms_HealingEfficiency(p_Player, p_Efficiency);
  }
  static void calculateSkillAbsoluteManaChange(GameObject* p_Object, float& p_Value) {}

  static void clearHooks()
  {
    ms_DamageTypeModifier = nullptr;
    ms_DamageReduction = nullptr;
    ms_HealthChange = nullptr;
    ms_BlockingStamina = nullptr;
    ms_TargetHit = nullptr;
    ms_AttackSpeed = nullptr;
    ms_MoveSpeed = nullptr;
    ms_AdditionalDefense = nullptr;
    ms_AdditionalXPGain = nullptr;
    ms_NonDecayingBatteryCount = nullptr;
    ms_AboutToBeHitCount = 0u;
  }

  static inline ValueHook ms_DamageTypeModifier;
  static inline ValueHook ms_DamageReduction;
  static inline IntHook ms_HealthChange;
  static inline IntHook ms_BlockingStamina;
  static inline IntHook ms_TargetHit;
  static inline ValueHook ms_AttackSpeed;
  static inline ValueHook ms_MoveSpeed;
  static inline ValueHook ms_AdditionalDefense;
  static inline ValueHook ms_AdditionalXPGain;
  static inline uint32_t ms_AboutToBeHitCount = 0u;
  // The buffs the game knows by name.
  static inline std::vector<Foundation::Name32> ms_BuffNames;
  static bool hasBuffNamed(Foundation::Name32 p_Name)
  {
    for (const Foundation::Name32& name : ms_BuffNames)
      if (name == p_Name)
        return true;
    return false;
  }

  // A buff's script functions live in the global Lua table named after the buff (its
  // namespace in the application's scripting environment); a buff without a table has none.
  struct Buff
  {
    Foundation::Name32 name;
    // How long the buff runs, whether the HUD lists it, and its icon.
    float duration = 0.0f;
    bool shownInHud = false;
    Foundation::Name32 imageSetName;
    Foundation::Name32 imageName;
    // The item-set bonus the buff stands for: 0 none, 1 half set, 2 full set.
    uint8_t setBonusStage = 0u;
    // The buff's script table in the application's scripting environment; null when no
    // global table of the buff's name exists.
    ScriptingEnvironment::Namespace* getScriptingNamespace() const;
  };
  // The buff of a known name (see ms_BuffNames); null for any other name. The record is the
  // engine's; getBuffData lets its description fields be written.
  static const Buff* getBuffByName(Foundation::Name32 p_Name);
  static Buff* getBuffData(Foundation::Name32 p_Name) { return const_cast<Buff*>(getBuffByName(p_Name)); }
  // Runs the buff's script function with the object (may be null) and the value, and takes
  // the number it returns as the new value. A buff without that function leaves the value;
  // a failing function is reported by the scripting environment and leaves it too.
  static void runFloatFunctionInBuff(const Buff* p_Buff, Foundation::Name32 p_Function, GameObject* p_Object, float& p_Value);
};

// A task of the engine's orb effects; only its listener interface is used by the game.
class OrbTask
{
public:
  class Listener
  {
  public:
    virtual ~Listener() = default;
    virtual bool onOrbTaskEvent(OrbTask* p_Task, uint32_t p_Event) { return false; }
  };
};

// Named timed action sequences, declared with the skill their first entry names, their
// elements by name, their length in seconds and the clock they play on. Every start is
// recorded; a declared sequence starts an instance that plays on its clock ("DefaultClock"
// unless the sequence or the instance names another; a clock that is gone counts as real
// time) until its time reaches its length or it is cancelled. The application advances the
// instances once per frame (update); an instance that was never advanced still plays. Each
// instance keeps the elements executed on it.
class TimedActionSequenceInstance
{
public:
  TimedActionSequenceInstance(Foundation::Name32 p_Sequence, GameObject* p_Object, float p_Length = 0.0f,
                              Foundation::Name32 p_ClockName = Foundation::Name32::Blank)
      : m_Sequence(p_Sequence), m_Object(p_Object), m_Length(p_Length), m_ClockName(p_ClockName)
  {
  }

  void executeElement(const Foundation::Name32* p_Element)
  {
    if (p_Element != nullptr)
      m_ExecutedElements.push_back(*p_Element);
  }
  Foundation::Name32 getSequenceName() const { return m_Sequence; }
  GameObject* getObject() const { return m_Object; }
  const std::vector<Foundation::Name32>& getExecutedElements() const { return m_ExecutedElements; }
  bool isCancelled() const { return m_Cancelled; }
  bool isFinished() const { return m_Finished; }
  bool isPlaying() const { return !m_Cancelled && !m_Finished; }
  void setClockName(Foundation::Name32 p_Clock) { m_ClockName = p_Clock; }
  Foundation::Name32 getClockName() const { return m_ClockName; }
  float getCurrentTime() const { return m_Time; }
  // Jumps to a time of the sequence.
  void setCurrentTime(float p_Seconds) { m_Time = p_Seconds; }
  // Plays the instance again from its start.
  void start()
  {
    m_Time = 0.0f;
    m_Cancelled = false;
    m_Finished = false;
    m_FiredActions = 0u;
  }
  // A timed instance ends after its own duration instead of the sequence's length.
  void setTimedDuration(float p_Seconds)
  {
    m_Timed = true;
    m_Length = p_Seconds;
  }
  bool isTimed() const { return m_Timed; }
  // A held instance keeps its time (the engine's hold flag and value: the value is the speed
  // share taken away, 1 stops it).
  void setHold(bool p_Held, float p_Value)
  {
    m_Held = p_Held;
    m_HoldValue = p_Value;
  }
  bool isHeld() const { return m_Held; }
  float getHoldValue() const { return m_HoldValue; }
  float getSequenceLength() const { return m_Length; }
  // How many of its sequence's actions the instance has run.
  size_t getFiredActionCount() const { return m_FiredActions; }
  // Whether the sequence needs the cutscene game state while it plays.
  bool getNeedsCutsceneGameState() const { return m_NeedsCutsceneGameState; }
  bool m_NeedsCutsceneGameState = false;
  // Advances by p_RealSeconds of real time turned into the clock's time.
  void update(float p_RealSeconds);

private:
  friend class TimedActionSequenceManager;
  Foundation::Name32 m_Sequence;
  GameObject* m_Object;
  std::vector<Foundation::Name32> m_ExecutedElements;
  float m_Time = 0.0f;
  float m_Length;
  Foundation::Name32 m_ClockName;
  bool m_Cancelled = false;
  bool m_Finished = false;
  bool m_Timed = false;
  bool m_Held = false;
  float m_HoldValue = 0.0f;
  size_t m_FiredActions = 0u;
};

class TimedActionSequenceManager
{
public:
  // What a sequence does at a time of its own (seconds from its start), once per instance as
  // its time passes it: fires the named event for every sender (when given), and acts on the
  // UI shape of that name (when given) through the shape action sink the UI installs: the
  // property "Visible" (value 0 hides, else shows) or "AlphaValue" (set, or animated over the
  // duration on real time); makes the named level the main level (when given), through
  // the level-loading state; and, on the actor the sequence plays on, plays the named
  // animation (blended in over 0.15 s) and starts the named skill (as the actor's current
  // instance, through its skill selector), each when given; and, with a tutorial text, hands
  // its record to the application module to show (the engine's tutorial-text action), with a
  // tutorial sequence its record to play (the engine's tutorial-sequence action).
  struct Action
  {
    // Every member has its initialiser, so a sequence names only what its action does.
    float time = 0.0f;
    Foundation::Name32 event{};
    Foundation::Name32 shape{};
    Foundation::Name32 property{};
    float value = 0.0f;
    float duration = 0.0f;
    Foundation::Name32 level{};
    Foundation::Name32 animation{};
    Foundation::Name32 skill{};
    ShowTutorialTextActionData tutorialText{};
    // The tutorial-sequence action's record: the sequence's name where a text's record has the
    // text.
    ShowTutorialTextActionData tutorialSequence{};
    // The vulnerability it gives the sequence's object, or the first player when the sequence
    // plays without one: 1 vulnerable, 0 invulnerable, -1 (the default) leaves it.
    int32_t vulnerable = -1;
    // Whether the model of the object it plays on (of its child of that name, when a child is
    // named) is shown: 1 shown, 0 hidden (a cloak), -1 (the default) leaves it.
    int32_t modelVisible = -1;
    Foundation::Name32 modelChild{};
    // The controller type it gives the camera of that name (of the main level, or one kept at
    // the scene's root beside it), such as 1 when a cinematic hands the camera over to its
    // free orbit; -1 (the default) leaves the camera.
    Foundation::Name32 camera{};
    int32_t cameraControllerType = -1;
    // On the actor it plays on: properties of its AI data, each written from its text as a
    // level's AI data is (a line's ride enters its state so).
    std::vector<std::pair<Foundation::Name32, Foundation::String>> aiData{};
    // The ride of the exo line the actor it plays on designates (its actor controller's exo line,
    // a main level object): kRideForward from the cable's first point, kRideBackward back from its
    // last, handed to the application module (startExoLineRide). The engine rides the characters
    // it moves; a player's own state takes the cable, so a player is left as it is. kNoRide (the
    // default) leaves the actor.
    static constexpr int32_t kNoRide = 0;
    static constexpr int32_t kRideForward = 1;
    static constexpr int32_t kRideBackward = 2;
    int32_t exoLineRide = kNoRide;
    // The game saved under that name, then the save of that name loaded, through the application
    // module's save and load (a player's death goes on from a save so); empty leaves either.
    Foundation::String saveGame{};
    Foundation::String loadGame{};
  };
  using ShapeActionSink = void (*)(const Action& p_Action);
  static void setShapeActionSink(ShapeActionSink p_Sink) { ms_ShapeActionSink = p_Sink; }
  static inline ShapeActionSink ms_ShapeActionSink = nullptr;

  struct Sequence
  {
    Foundation::Name32 name;
    Foundation::Name32 firstEntrySkill;
    std::vector<Foundation::Name32> elements;
    float length = 0.0f;
    Foundation::Name32 clockName;
    // In the order of their times.
    std::vector<Action> actions;

    // Null for a sequence without elements.
    const Foundation::Name32* getLastElement() const { return elements.empty() ? nullptr : &elements.back(); }
  };
  struct Played
  {
    Foundation::Name32 name;
    GameObject* object;
    // The UI object a sequence was played on (a shape), else null.
    Object* target = nullptr;
  };

  static TimedActionSequenceManager* getInstance()
  {
    static TimedActionSequenceManager s_Manager;
    return &s_Manager;
  }

  void addSequence(Foundation::Name32 p_Name, Foundation::Name32 p_FirstEntrySkill,
                   std::vector<Foundation::Name32> p_Elements = {}, float p_Length = 0.0f,
                   Foundation::Name32 p_ClockName = Foundation::Name32::Blank)
  {
    m_Sequences.push_back({p_Name, p_FirstEntrySkill, std::move(p_Elements), p_Length, p_ClockName, {}});
  }
  // A sequence with actions (sorted by time here); a name already declared keeps its first
  // declaration (false).
  bool addSequence(Sequence p_Sequence);
  const Sequence* getByName(Foundation::Name32 p_Name) const
  {
    for (const Sequence& sequence : m_Sequences)
    {
      if (sequence.name == p_Name)
        return &sequence;
    }
    return nullptr;
  }
  // Records the start; a declared sequence starts playing (its instance, else null).
  TimedActionSequenceInstance* playActionSequence(Foundation::Name32 p_Name, GameObject* p_Object, uint32_t p_Flags)
  {
    if (const Sequence* sequence = getByName(p_Name))
      return _playActionSequence(sequence, p_Object, p_Flags);
    m_Played.push_back({p_Name, p_Object});
    return nullptr;
  }
  // Plays the sequence on a UI object (a shape of the 3D UI); recorded with that target.
  TimedActionSequenceInstance* playActionSequenceOn(Foundation::Name32 p_Name, Object* p_Target, uint32_t p_Flags)
  {
    TimedActionSequenceInstance* instance = playActionSequence(p_Name, nullptr, p_Flags);
    m_Played.back().target = p_Target;
    return instance;
  }
  // Starts the sequence as an instance the caller may drive; null without a sequence.
  TimedActionSequenceInstance* _playActionSequence(const Sequence* p_Sequence, GameObject* p_Object, uint32_t p_Flags)
  {
    if (p_Sequence == nullptr)
      return nullptr;
    m_Played.push_back({p_Sequence->name, p_Object});
    m_Instances.emplace_back(p_Sequence->name, p_Object, p_Sequence->length, p_Sequence->clockName);
    // What the sequence does at its start happens as it starts.
    runDueActions(m_Instances.back());
    return &m_Instances.back();
  }
  // The playing instance of the sequence; null when none plays.
  TimedActionSequenceInstance* getActionSequenceInstance(Foundation::Name32 p_Name)
  {
    for (TimedActionSequenceInstance& instance : m_Instances)
    {
      if (instance.getSequenceName() == p_Name && instance.isPlaying())
        return &instance;
    }
    return nullptr;
  }
  // The playing instance of the sequence on that object; null when none plays there.
  TimedActionSequenceInstance* getActionSequenceInstance(Foundation::Name32 p_Name, const GameObject* p_Object)
  {
    for (TimedActionSequenceInstance& instance : m_Instances)
    {
      if (instance.getSequenceName() == p_Name && instance.getObject() == p_Object && instance.isPlaying())
        return &instance;
    }
    return nullptr;
  }
  // Whether any instance plays that ends by itself. The stand-in's sequences all end after
  // their length (none loops), so every playing instance counts.
  bool isSomeActionSequencePlayingThatIsNotLooping() const
  {
    for (const TimedActionSequenceInstance& instance : m_Instances)
    {
      if (instance.isPlaying())
        return true;
    }
    return false;
  }
  // The first instance playing on that object, of any sequence; null when none plays there.
  TimedActionSequenceInstance* getFirstActionSequenceInstance(const GameObject* p_Object)
  {
    for (TimedActionSequenceInstance& instance : m_Instances)
    {
      if (instance.getObject() == p_Object && instance.isPlaying())
        return &instance;
    }
    return nullptr;
  }
  void cancelActionSequence(TimedActionSequenceInstance* p_Instance)
  {
    if (p_Instance != nullptr)
      p_Instance->m_Cancelled = true;
  }
  // Cancels every instance playing on the object (an object leaving the world).
  void cancelAllSequencesForObject(const GameObject* p_Object)
  {
    for (TimedActionSequenceInstance& instance : m_Instances)
    {
      if (instance.getObject() == p_Object)
        instance.m_Cancelled = true;
    }
  }
  void cancelAllSequences()
  {
    CallTranscript::record("TimedActionSequenceManager::cancelAllSequences");
    for (TimedActionSequenceInstance& instance : m_Instances)
      instance.m_Cancelled = true;
  }
  // The end of the game: every instance goes with the objects and screens it played on, none
  // is left playing for a game started after it; the sequences themselves stay known.
  void endAllInstances() { m_Instances.clear(); }
  // Whether the manager plays this very instance (false for one it no longer knows).
  bool isActionSequenceInstancePlaying(const TimedActionSequenceInstance* p_Instance) const
  {
    for (const TimedActionSequenceInstance& instance : m_Instances)
    {
      if (&instance == p_Instance)
        return instance.isPlaying();
    }
    return false;
  }
  bool isActionSequencePlaying(Foundation::Name32 p_Name) const
  {
    for (const TimedActionSequenceInstance& instance : m_Instances)
    {
      if (instance.getSequenceName() == p_Name && instance.isPlaying())
        return true;
    }
    return false;
  }
  // Advances every playing instance by a frame's real time. Instances that ended leave from
  // the front of the list, so an instance a caller still holds stays where it is.
  void update(float p_RealSeconds);
  // Runs the actions of the instance's sequence that its time has reached and it has not run.
  void runDueActions(TimedActionSequenceInstance& p_Instance);
  const std::vector<Played>& getPlayed() const { return m_Played; }
  const std::deque<TimedActionSequenceInstance>& getInstances() const { return m_Instances; }
  // Whether a sequence that needs the cutscene game state runs; set by tests.
  bool isSomeActionSequencePlayingThatNeedsCutsceneGameState() const { return m_CutscenePlaying; }
  void setCutscenePlaying(bool p_Playing) { m_CutscenePlaying = p_Playing; }
  void clear()
  {
    m_Sequences.clear();
    m_Played.clear();
    m_Instances.clear();
    m_CutscenePlaying = false;
  }

private:
  std::vector<Sequence> m_Sequences;
  std::vector<Played> m_Played;
  std::deque<TimedActionSequenceInstance> m_Instances;
  bool m_CutscenePlaying = false;
};
} // namespace Tessel::Core
