#pragma once

#include "TesselCoreAISkillSelector.h"
#include "TesselCoreBodyFall.h"
#include "TesselCoreCombat.h"
#include "TesselCoreComponentType.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreSkeletalAnimationSystem.h"
#include "TesselMath2Types.h"

#include <cmath>
#include <memory>
#include <vector>

namespace Tessel::Core
{
class CharacterStatsComponent;
class CharacterControllerComponent;
class PathFinder;
class PathFinderPath;
class SkeletalAnimationComponent;

// The actor's state machine as far as the game sets it: active skills, the actor state with
// its two names, the actor flags and the action flags.
class ActorControllerComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("ActorController")
  // The bones weapons attach to when a weapon names none.
  static inline Foundation::Name32 DefaultMainHandWeaponBoneName;
  static inline Foundation::Name32 DefaultOffHandWeaponBoneName;

  void activateSkill(Foundation::Name32 p_Skill) { m_ActiveSkills.push_back(p_Skill); }
  // Ends every active skill; the flag asks for their end effects to be played.
  void deactivateSkills(bool p_PlayEndEffects) { m_ActiveSkills.clear(); }
  // Ends the named skill: its running instance (current or further) stops; the names of the
  // deactivated skills are kept for callers to read.
  void deactivateSkill(Foundation::Name32 p_Skill);
  // Ends everything the actor runs: the current instance, the further running instances and
  // the skills activated by name; their names join the deactivated ones. Passive instances
  // (the skill manager's) stay.
  void deactivateActiveSkills();
  std::vector<Foundation::Name32> m_DeactivatedSkills;
  // A turn added to the actor's orientation (a lean into a slope, a scripted twist); zero
  // leaves the orientation as the movement gives it.
  void setRotationOffset(const Math2::Rotate& p_Offset) { m_RotationOffset = p_Offset; }
  const Math2::Rotate& getRotationOffset() const { return m_RotationOffset; }
  Math2::Rotate m_RotationOffset;
  uint32_t getActiveSkillCount() const { return static_cast<uint32_t>(m_ActiveSkills.size()); }
  // Shows the weapons the hands and the current gear slots name and takes away the others at
  // once, rather than at the frame's weapon update (TesselCoreWeaponObjects.h).
  void updateWeaponVisibility();

  void setActorState(uint32_t p_State, Foundation::Name32 p_Name1, Foundation::Name32 p_Name2)
  {
    const bool changed = p_State != m_ActorState;
    if (changed)
      m_StateTime = 0.0f;
    m_ActorState = p_State;
    m_ActorStateNames[0] = p_Name1;
    m_ActorStateNames[1] = p_Name2;
    if (changed && m_ActorStateListener != nullptr)
      m_ActorStateListener->onActorStateChanged(this, p_State, 0u, m_CurrentSkill);
  }
  // Told of every change of the actor state, with the skill instance the actor runs then.
  class ActorStateListener
  {
  public:
    virtual ~ActorStateListener() = default;
    virtual bool onActorStateChanged(ActorControllerComponent* p_Actor, uint32_t p_State, uint32_t p_Other,
                                     SkillInstance* p_Skill)
    {
      return false;
    }
    virtual void actorStateListenerHook() {}
    virtual bool firstActorStateQuery() = 0;
    virtual bool secondActorStateQuery() = 0;
  };
  void setActorStateListener(ActorStateListener* p_Listener) { m_ActorStateListener = p_Listener; }
  ActorStateListener* getActorStateListener() const { return m_ActorStateListener; }
  ActorStateListener* m_ActorStateListener = nullptr;
  uint32_t getActorState() const { return m_ActorState; }
  // Fired on the actor's object when it dies; the world's listeners of "EventDied" hear it after.
  static inline const Foundation::Name32 EventDied{"EventDied"};
  // Death, as the main level's frame plays it after the frame's hits (updateDeath): an actor
  // whose character stats have no health left enters actor state 27, its running skill cut short
  // as by a hit, and fires EventDied on its object with ObjectEventArgs (the object as sender,
  // its killer as object: whoever took its health last, when still in the level; else none).
  // Once per death: an actor whose health is back above 0 may die again.
  static constexpr uint32_t kDeadActorState = 27u;
  void updateDeath();
  // How the body stands, posed on its skeleton with every frame of the main level after the
  // actors moved (updateBodyPose): a dead body falls (BodyFall, begun with the death) and
  // stands again when the actor lives again; a living one reels back from a blow, leans into
  // its swing or stands upright (BodyLean).
  void updateBodyPose(float p_Seconds);
  const BodyFall& getBodyFall() const { return m_BodyFall; }
  // A blow of the actor that its victim parried throws it back (the reaction the combat rules
  // settled for the blow carries kParriedReactionFlag): it recoils in actor state 26 for
  // kParriedRecoilSeconds, its running skill cut short, open to a riposte, and then stands
  // again. A stunned (25) or dead actor stays as it is.
  static constexpr uint32_t kParriedActorState = 26u;
  static constexpr uint32_t kParriedReactionFlag = 0x8u;
  static constexpr float kParriedRecoilSeconds = 1.2f;
  void recoilFromParry();
  bool hasDied() const { return m_Died; }
  // Seconds in the current actor state (the controller's time counter): a change of state
  // starts it at 0, and the main level's frame advances it (Level::updateActors).
  float m_StateTime = 0.0f;
  Foundation::Name32 getActorStateName(uint32_t p_Index) const { return m_ActorStateNames[p_Index & 1u]; }

  void addActorFlags(uint32_t p_Flags) { m_ActorFlags |= p_Flags; }
  void removeActorFlags(uint32_t p_Flags) { m_ActorFlags &= ~p_Flags; }
  uint32_t getActorFlags() const { return m_ActorFlags; }
  // The two values that shape a catenary slide: the swing to one side (signed) and the second
  // value the game resets at each start. Engine fields the game writes directly.
  float m_SlideSwing = 0.0f;
  float m_SlideValue2 = 0.0f;
  void setActionFlags(uint32_t p_Flags) { m_ActionFlags = p_Flags; }
  uint32_t getActionFlags() const { return m_ActionFlags; }
  Foundation::Name32 getSkillSelectorName() const { return m_SkillSelectorName; }
  // The camera object the actor's movement and aiming are relative to; null when none.
  GameObject* getReferenceCamera() const { return m_ReferenceCamera; }
  void setReferenceCamera(GameObject* p_Camera) { m_ReferenceCamera = p_Camera; }
  GameObject* m_ReferenceCamera = nullptr;
  void setSkillSelectorName(Foundation::Name32 p_Name) { m_SkillSelectorName = p_Name; }
  Foundation::Name32 m_SkillSelectorName;
  // The actor's skill selector; null when it has none.
  SkillSelector* getSkillSelector() const { return m_SkillSelector; }
  SkillSelector* m_SkillSelector = nullptr;
  // The direction hint ("left", "top", ...) the skill selector picks skills by.
  Foundation::Name32 getSkillSelectorHint() const { return m_SkillSelectorHint; }
  void setSkillSelectorHint(Foundation::Name32 p_Hint) { m_SkillSelectorHint = p_Hint; }
  Foundation::Name32 m_SkillSelectorHint;
  // The instance of the actor's move animation ("move"); null while it plays none.
  SkeletalAnimationInstance* getMoveAnimationInstance() const { return m_MoveAnimationInstance; }
  void _setMoveAnimationInstance(SkeletalAnimationInstance* p_Instance) { m_MoveAnimationInstance = p_Instance; }
  SkeletalAnimationInstance* m_MoveAnimationInstance = nullptr;

  // Combat: the running skills, the hit sides and the durations of the hit states.
  using SkillMessageReactionData = Core::SkillMessageReactionData;

  // Notified when the actor attaches its weapon to a bone.
  class WeaponAttachToBoneListener
  {
  public:
    virtual ~WeaponAttachToBoneListener() = default;
    virtual void onWeaponAttachedToBone(ActorControllerComponent* p_Actor, GameObject* p_Weapon) = 0;
  };

  // Hit-zone bits: the side of the target that the source stands on, seen from the target
  // (its forward is its local +z, its left its local +x): 1 front (within 45 degrees of
  // forward), 16 left, 32 right, 8 behind (within 45 degrees of backward). The angle out
  // value runs from forward towards the left in [0, 2 pi). A source at the target's place
  // counts as front.
  static constexpr uint32_t kHitZoneFront = 1u;
  static constexpr uint32_t kHitZoneBehind = 8u;
  static constexpr uint32_t kHitZoneLeft = 16u;
  static constexpr uint32_t kHitZoneRight = 32u;
  static uint32_t getHitZone(const GameObject* p_Source, const GameObject* p_Target, bool p_Flag, float* p_Angle);

  // A blow that lands on an actor's back hurts more: when the message's sender stands behind
  // the actor (hit zone 8), the damage of the reaction (its health change and total) grows by
  // the actor's back-damage factor. A blocked reaction (types 7, 9, 10), a change that does not
  // hurt and a defender without live stats are left as they are.
  static void applyDamageFromBehind(ActorControllerComponent* p_Actor, const GameMessage* p_Message,
                                    const CharacterStatsComponent* p_Stats, SkillMessageReactionData& p_Reaction);
  float m_DamageFromBehindFactor = 1.5f;

  // The skill instance the actor runs now; the stand-in keeps what the caller sets.
  // Fired on the actor's object when one of its skills starts, and when it ends (runs out or
  // is cut short by a hit), with ObjectSkillEventArgs (the object as sender and object).
  static inline const Foundation::Name32 EventSkillStarted{0x50A6DB05u};
  static inline const Foundation::Name32 EventSkillEnded{0xD36F0B4Bu};
  // The trigger object the actor set off last (blank before any), an object of the main level.
  Foundation::Name32 m_LastTriggerObjectName;
  // The game messages of the game's own kinds the actor reacts to (a bit per kind).
  uint32_t m_CustomGameMessageFlags = 0u;
  uint32_t getCustomGameMessageFlags() const { return m_CustomGameMessageFlags; }
  void fireSkillEvent(Foundation::Name32 p_Event, Skill* p_Skill);
  SkillInstance* getCurrentSkillInstance() const { return m_CurrentSkill; }
  void setCurrentSkillInstance(SkillInstance* p_Instance) { m_CurrentSkill = p_Instance; }
  // Further running instances (passive ones, effects); found by skill name or cooldown alias.
  void addRunningSkillInstance(SkillInstance* p_Instance) { m_RunningSkills.push_back(p_Instance); }
  SkillInstance* getSkillInstanceBySkillName(Foundation::Name32 p_Name) const;
  SkillInstance* getSkillInstanceByCooldownAlias(Foundation::Name32 p_Alias) const;

  // Enters a state with its animation and direction name. The animation plays through the
  // object's skeleton (SkeletalAnimationComponent) when it has one, with its length from
  // SkeletalAnimationSystem::getAnimationLength; the instance is handed back, null without an
  // animation or a skeleton.
  SkeletalAnimationInstance* setActorState(uint32_t p_State, bool p_Force, Foundation::Name32 p_Animation,
                                           const SkillMessageReactionData* p_Reaction, Foundation::Name32 p_Direction);

  float _getAlreadyBlockedFromBeingHit() const { return m_AlreadyBlocked; }
  void _setAlreadyBlockedFromBeingHit(float p_Seconds) { m_AlreadyBlocked = p_Seconds; }
  void _setTargetBlockedDuration(float p_Seconds) { m_TargetBlockedDuration = p_Seconds; }
  // Names the object the actor turns its head to; the blank name drops the look-at target. The
  // name is looked up in the main level, among its objects and then the parts hanging below them
  // (a boss's arm), as the look-at target (getLookAtTarget); a name nothing there has leaves none.
  void setLookAtTargetName(Foundation::Name32 p_Name);
  // Names the object and the bone of it the actor turns its head to.
  void setLookAtTargetName(Foundation::Name32 p_Name, Foundation::Name32 p_Bone)
  {
    setLookAtTargetName(p_Name);
    m_LookAtBoneName = p_Bone;
  }
  // The name last given as the look-at target (blank: none).
  Foundation::Name32 getRequestedLookAtTargetName() const { return m_LookAtTargetName; }
  Foundation::Name32 m_LookAtTargetName;
  // The actor's current ground speed and the top speed of its movement (units per second).
  void setCurrentSpeedValues(float p_Current, float p_Maximum)
  {
    m_CurrentSpeedValue = p_Current;
    m_MaximumSpeedValue = p_Maximum;
  }
  float getCurrentSpeedValue() const { return m_CurrentSpeedValue; }
  float getMaximumSpeedValue() const { return m_MaximumSpeedValue; }
  float m_CurrentSpeedValue = 0.0f;
  float m_MaximumSpeedValue = 0.0f;
  float _getTargetBlockedDuration() const { return m_TargetBlockedDuration; }
  void _setBeingHitStateDuration(float p_Seconds) { m_BeingHitDuration = p_Seconds; }
  float _getBeingHitStateDuration() const { return m_BeingHitDuration; }
  void _setDesiredMoveDirectionWorldSpace(const glm::vec3& p_Direction) { m_DesiredMoveDirection = p_Direction; }
  const glm::vec3& getDesiredMoveDirectionWorldSpace() const { return m_DesiredMoveDirection; }
  // Jumping and falling: the engine asks one global jump listener and one custom-state
  // listener for every actor.
  struct JumpParameters
  {
    float verticalSpeed = 0.0f;
  };
  class JumpListener
  {
  public:
    virtual ~JumpListener() = default;
    virtual bool canJump(ActorControllerComponent* p_Actor) = 0;
    virtual bool onJumpStarted(ActorControllerComponent* p_Actor, class CharacterControllerComponent* p_Controller,
                               int32_t* p_Phase, void* p_Unused, const JumpParameters& p_Parameters) = 0;
    virtual bool onFallStarted(ActorControllerComponent* p_Actor, class CharacterControllerComponent* p_Controller, void* p_Unused,
                               int32_t* p_Phase) = 0;
    virtual bool onAirborneUpdate(ActorControllerComponent* p_Actor, class CharacterControllerComponent* p_Controller,
                                  int32_t* p_Phase) = 0;
    virtual bool onLanded(ActorControllerComponent* p_Actor, void* p_Unused1, void* p_Unused2, float* p_LandingValue,
                          int32_t* p_Phase) = 0;
    virtual bool onJumpQuery(ActorControllerComponent* p_Actor) { return false; }
    virtual void setScriptedJump(bool p_Scripted) {}
    virtual bool isScriptedJump() const { return false; }
    virtual void onActorRemoved(ActorControllerComponent* p_Actor) {}
  };
  class CustomStateListener
  {
  public:
    virtual ~CustomStateListener() = default;
    virtual bool onCustomStateEnter(ActorControllerComponent* p_Actor) = 0;
    virtual bool onCustomStateUpdate(ActorControllerComponent* p_Actor) = 0;
    virtual bool onCustomStateLeave(ActorControllerComponent* p_Actor) = 0;
  };
  static inline JumpListener* ms_JumpListener = nullptr;
  static inline CustomStateListener* ms_CustomStateListener = nullptr;
  static inline const Foundation::Name32 EventJumpStarted{"EventJumpStarted"};
  static inline const Foundation::Name32 EventJumpLanded{"EventJumpLanded"};
  static inline const Foundation::Name32 EventJumpLandedHard{"EventJumpLandedHard"};
  static inline const Foundation::Name32 EventFallToDeath{"EventFallToDeath"};

  // Plays an animation on the actor's skeleton; an animation starts (the result is live) only
  // when the object has a SkeletalAnimationComponent. It becomes the actor's current
  // animation, which plays on as the skeleton is updated (its length from the animation data).
  bool playAnimation(Foundation::Name32 p_Animation, float p_BlendTime);
  // The animation the actor plays now (played by playAnimation or with an actor state); null
  // before the first. The time in it is the animation time it played since it started.
  SkeletalAnimationInstance* getCurrentAnimationInstance() const { return m_CurrentAnimation; }
  float getTimeInCurrentAnimation() const { return m_CurrentAnimation != nullptr ? m_CurrentAnimation->getPlayedTime() : 0.0f; }
  SkeletalAnimationInstance* m_CurrentAnimation = nullptr;
  Foundation::Name32 getLastPlayedAnimation() const { return m_LastAnimation; }
  float getLastBlendTime() const { return m_LastBlendTime; }
  // Starts a skill of the skill manager; false when it knows no skill of that name.
  bool activateSkill(Foundation::Name32 p_Skill, Foundation::Name32 p_ActionHint);
  // Takes the yaw the object faces now (its orientation) as the current yaw; the syncs are
  // counted.
  void syncCurrentYaw();
  // Plays an animation with its playback settings and a name: a hit reaction's reaction name,
  // the action hint the animation is picked by, or none. The animations played this way are
  // kept (animation, name) for callers to read; with a skeletal animation component the
  // animation starts there, becomes the actor's current animation and its instance comes
  // back (null without one).
  SkeletalAnimationInstance* playAnimation(Foundation::Name32 p_Animation,
                                           const SkeletalAnimationInstance::PlaybackInfo& p_Playback,
                                           Foundation::Name32 p_Name = Foundation::Name32::Blank);
  std::vector<std::pair<Foundation::Name32, Foundation::Name32>> m_ReactionAnimations;
  // The ground types the actor's agent may walk on (engine byte): bit (index - 1) for the
  // path finder's ground type index; every type unless its data ("AllowanceGroundType") says
  // otherwise.
  uint8_t getAllowanceGroundType() const { return m_AllowanceGroundType; }
  void setAllowanceGroundType(uint32_t p_Mask) { m_AllowanceGroundType = static_cast<uint8_t>(p_Mask & 0xFFu); }
  uint32_t getAllowanceGroundTypeMask() const { return m_AllowanceGroundType; }
  uint8_t m_AllowanceGroundType = 0xFFu;
  // The reaction of the latest hit, as the combat rules settled it or a behaviour handed it on
  // (TesselCoreActorHitReaction.cpp). It is played once: when the engine has delivered the hit,
  // else at the actor's next frame. A reaction plays as the actor state of its type
  // (getHitReactionState) with its reaction name as the state's animation (and its second
  // name as the direction) for its duration in seconds when it gives one, else its animation's
  // length, else half a second; the actor is being hit meanwhile and stands (state 0) after it
  // unless something else put it into another state. An additive reaction plays its animation
  // on top of what the actor does. No reaction without a name, on a dead actor (state 27) or
  // on one without health left.
  void setStoredHitReactionData(const SkillMessageReactionData& p_Reaction);
  const SkillMessageReactionData& getStoredHitReactionData() const { return m_StoredHitReaction; }
  bool isHitReactionPending() const { return m_HitReactionPending; }
  void playStoredHitReaction();
  // One frame of the hit reaction: a pending one plays, a playing one runs on and ends.
  void updateHitReaction(float p_Seconds);
  // The actor state a reaction type plays in: 10 a plain hit (and the special reactions), 15
  // a blocked hit, 18 a knock (back, heavy, upwards), 19 a stagger, 24 a guard
  // break, 25 a stunning chance reaction; the weak staggers (2, 9) are additive; none for 0,
  // the stun (14, played by the stun rule) and an attack on a parryable skill (15).
  static constexpr uint32_t kNoHitReactionState = 0xFFFFFFFFu;
  static constexpr uint32_t kAdditiveHitReaction = 0xFFFFFFFEu;
  static uint32_t getHitReactionState(int32_t p_ReactionType);
  SkillMessageReactionData m_StoredHitReaction;
  bool m_HitReactionPending = false;
  uint32_t m_HitReactionState = 0u;
  // A knock-back (reaction 4) with a push distance carries its actor that far straight away from
  // where its blow came from (over the ground), over the reaction's first kKnockBackSeconds and
  // through the actor's character controller, so that it may leave the navigation mesh. The
  // source is the blow's, handed over with the hit before its reaction plays.
  static constexpr int32_t kKnockBackReaction = 4;
  static constexpr float kKnockBackSeconds = 0.4f;
  void setKnockBackSource(const glm::vec3& p_Source) { m_KnockBackSource = p_Source; }
  glm::vec3 m_KnockBackSource{0.0f};
  glm::vec3 m_KnockBackVelocity{0.0f};
  // The push's distance still to go.
  float m_KnockBackLeft = 0.0f;
  // The reaction and animation name of a hit that cuts a limb off.
  static inline const Foundation::Name32 kDismemberingReaction{0x6218266Cu};
  // The takedown's dismemberment check on the stored reaction: the struck part (its hit part
  // name, as the actor's behaviour names its parts) is a limb of the actor, the reaction's
  // dismemberment threshold (the limb's gear piece's when the reaction gives none) is the share
  // of takedowns that leave it on (a draw of the shared generator decides); a limb cut off
  // (PhysicsRagdollSimulationManager::dismember) makes both names the dismembering reaction.
  void backstabRiposteDismemberCheck(Foundation::Name32& p_Animation, Foundation::Name32& p_Reaction);
  // Ends the running instance of the named skill (as deactivateSkill).
  void cancelSkill(Foundation::Name32 p_Skill) { deactivateSkill(p_Skill); }
  // Drops the follow target.
  void resetFollowTarget() { setFollowTarget(nullptr); }
  // The skill instance that last affected the actor (null none); the flag is the engine's.
  void setSkillLastAffectedBy(SkillInstance* p_Instance, bool p_Flag) { m_SkillLastAffectedBy = p_Instance; }
  // The path finder the actor's agent lives in: the main level's (TesselCoreActorController.cpp).
  PathFinder* getPathFinder() const;
  // The name of that skill; blank when none (TesselCoreActorController.cpp).
  Foundation::Name32 getSkillNameLastAffectedBy() const;
  // Fired on the actor's game object when a skill hits it.
  static inline const Foundation::Name32 EventHitBySkill{"EventHitBySkill"};
  SkillInstance* m_SkillLastAffectedBy = nullptr;
  uint32_t m_YawSyncs = 0u;
  float m_JumpValue = 0.0f;
  float m_ConfiguredJumpValue = 0.0f;
  int32_t m_HardLandingValue = -1;
  Foundation::Name32 m_LastAnimation;
  float m_LastBlendTime = 0.0f;

  // The hand the actor strikes with (0 main, 1 off) and the weapon objects and item names
  // of both hands.
  uint32_t m_ActiveHand = 0u;
  GameObject* m_WeaponObjects[2] = {nullptr, nullptr};
  Foundation::Name32 m_WeaponNames[2];
  // Slot 0 main hand, 1 off hand; the weapon object follows the name when it loads.
  void setWeaponName(Foundation::Name32 p_Name, uint32_t p_Slot)
  {
    if (p_Slot < 2u)
      m_WeaponNames[p_Slot] = p_Name;
  }
  void setPotentialTarget(GameObject* p_Target) { m_PotentialTarget = p_Target; }
  GameObject* getPotentialTarget() const { return m_PotentialTarget; }
  Foundation::Name32 getWeaponName() const { return m_WeaponNames[0]; }
  Foundation::Name32 getWeaponNameOffHand() const { return m_WeaponNames[1]; }
  // The validator the actor asks before it uses a skill.
  void setSkillValidator(class SkillValidator* p_Validator) { m_SkillValidator = p_Validator; }
  class SkillValidator* getSkillValidator() const { return m_SkillValidator; }
  class SkillValidator* m_SkillValidator = nullptr;
  // Set on a stunned actor; stun build-up gives it nothing while set. Cleared by the actor's
  // frame once it has left the stun's state (25).
  uint8_t m_StunFlag = 0u;
  // Set while something holds the actor's rank down: its rank displays show no pip lit.
  uint8_t getSuppressionFlag() const { return m_SuppressionFlag; }
  void setSuppressionFlag(uint8_t p_Flag) { m_SuppressionFlag = p_Flag; }
  uint8_t m_SuppressionFlag = 0u;

  // Skill hits and skill targets: one global listener each, filled by the game.
  class AffectedBySkillListener
  {
  public:
    virtual ~AffectedBySkillListener() = default;
    virtual bool onAffectedBySkill(ActorControllerComponent* p_Victim, GameObject* p_Attacker, GameMessage* p_Message,
                                   GameMessageHitEntry* p_Entry, SkillInstance* p_Skill,
                                   SkillMessageReactionData& p_Reaction) = 0;
    virtual bool onSkillEnergyGain(GameObject* p_Attacker, GameObject* p_Victim, SkillInstance* p_Skill,
                                   GameMessage* p_Message) = 0;
  };
  class SkillTargetPickListener
  {
  public:
    virtual ~SkillTargetPickListener() = default;
    virtual bool pickSkillTarget(ActorControllerComponent* p_Controller, void* p_Unused1, void* p_Unused2,
                                 GameObject*& p_Target) = 0;
  };
  static inline AffectedBySkillListener* m_AffectedBySkillListener = nullptr;
  static inline SkillTargetPickListener* m_SkillTargetPickListener = nullptr;
  void setSkillListener(SkillInstance::Listener* p_Listener) { m_SkillListener = p_Listener; }
  SkillInstance::Listener* getSkillListener() const { return m_SkillListener; }
  SkillInstance::Listener* m_SkillListener = nullptr;
  // The listener told when the actor attaches a weapon to a bone, and the actor's turning.
  void setWeaponAttachToBoneListener(WeaponAttachToBoneListener* p_Listener) { m_WeaponAttachListener = p_Listener; }
  WeaponAttachToBoneListener* getWeaponAttachToBoneListener() const { return m_WeaponAttachListener; }
  WeaponAttachToBoneListener* m_WeaponAttachListener = nullptr;
  // The body's pitch and roll (degrees) the actor eases toward: slope alignment and the tilt
  // into a motion.
  void setDesiredPitch(float p_Degrees) { m_DesiredBodyPitch = p_Degrees; }
  float getDesiredPitch() const { return m_DesiredBodyPitch; }
  void setDesiredRoll(float p_Degrees) { m_DesiredBodyRoll = p_Degrees; }
  float getDesiredRoll() const { return m_DesiredBodyRoll; }
  float m_DesiredBodyPitch = 0.0f;
  float m_DesiredBodyRoll = 0.0f;
  float m_TurnSpringSmoothTime = 0.0f;
  void setTurnSpringSmoothTime(float p_Seconds) { m_TurnSpringSmoothTime = p_Seconds; }
  float getTurnSpringSmoothTime() const { return m_TurnSpringSmoothTime; }
  // "TurnSpringSmoothTime" (Float) is animatable.
  void addPropertiesToList(PropertyList& p_List) const override;
  float m_TurnInterpolationTime = 0.0f;
  void setTurnInterpolationTime(float p_Seconds) { m_TurnInterpolationTime = p_Seconds; }
  float m_IdleTurnThreshold = 0.0f;
  float m_TurnMoveThreshold = 0.0f;
  // The target the controller's targeting keeps for its skills, and the closest target.
  GameObject* getSkillTarget() const { return m_SkillTarget; }
  void setSkillTarget(GameObject* p_Target) { m_SkillTarget = p_Target; }
  void setClosestTarget(GameObject* p_Target) { m_ClosestTarget = p_Target; }
  GameObject* getClosestTarget() const { return m_ClosestTarget; }
  GameObject* m_SkillTarget = nullptr;
  GameObject* m_ClosestTarget = nullptr;
  GameObject* getLookAtTarget() const { return m_LookAtTarget; }
  Foundation::Name32 getLookAtTargetName() const { return m_LookAtTarget != nullptr ? m_LookAtTarget->getName() : Foundation::Name32::Blank; }
  // The hit zone the actor has picked to aim its strikes at (0 none): the limb it aims at, as
  // the player's limb selection stores it.
  uint32_t getTargetedZone() const { return m_AimedLimb; }
  // The skeletal animation component of the actor's object (null without one).
  SkeletalAnimationComponent* getSkeletalAnimationComponent() const;
  GameObject* m_LookAtTarget = nullptr;
  // The bone of the look-at target that aiming goes for, and the bone of a locked target that
  // skills measure their distance to; blank: the target's own position.
  Foundation::Name32 getLookAtBoneName() const { return m_LookAtBoneName; }
  void setLookAtBoneName(Foundation::Name32 p_Bone) { m_LookAtBoneName = p_Bone; }
  Foundation::Name32 getLockingReferenceBoneName() const { return m_LockingReferenceBoneName; }
  void setLockingReferenceBoneName(Foundation::Name32 p_Bone) { m_LockingReferenceBoneName = p_Bone; }
  Foundation::Name32 m_LookAtBoneName;
  Foundation::Name32 m_LockingReferenceBoneName;
  bool doesLockedTargetAllowSimplifiedTargetting() const { return m_LockedTargetAllowsSimplifiedTargetting; }
  bool m_LockedTargetAllowsSimplifiedTargetting = false;
  // What the skill hits on this actor leave behind: the hit zone, the struck child and the
  // counts of the player's hits on, off and without a targeted zone.
  void setLastHitChildName(Foundation::Name32 p_Name) { m_LastHitChildName = p_Name; }
  Foundation::Name32 getLastHitChildName() const { return m_LastHitChildName; }
  Foundation::Name32 m_LastHitChildName;
  int32_t m_LastHitZone = 0;
  int32_t m_HitsOnTargetedZone = 0;
  int32_t m_HitsOffTargetedZone = 0;
  int32_t m_HitsWithoutTargetedZone = 0;
  // Target searches around the actor (TesselCoreActorTargetSearch.cpp); the arguments of the
  // last search are kept. The potential target is the one set on the actor (the level gives its
  // players theirs) when there is one; otherwise the main level's other objects with living
  // character stats (lockable ones only with the lockable flag, ones the actor sees only with the
  // line-of-sight flag) within the range along the ground and the angle (radians, either side)
  // of the view of the actor's reference camera (the way it faces without one), scored as the
  // closest target's search scores them. The mask is the engine's query classes, which the
  // stand-in's objects do not carry. Null when nothing qualifies.
  GameObject* _findPotentialTarget(bool p_LineOfSight, float p_Range, float p_Angle, uint32_t p_Mask, bool p_LockableOnly,
                                   float p_Weight1, float p_Weight2);
  // The closest target (TesselCoreActorTargetSearch.cpp): a target set on the actor for the
  // search direction (m_ClosestTargets) answers first. Otherwise the main level's other objects
  // with living character stats within the range (along the ground) and within the angle
  // (radians, either side) of the search direction: 0 the way the actor faces, 1 the view of
  // its reference camera, 2 the way it is told to move (each the way it faces when it has
  // none). A faction check other than 0 takes only objects hostile to the actor, a stats check
  // other than 0 only attackable ones, a line-of-sight check other than 0 only objects the
  // actor sees (eye height 100 to theirs). Of those, the lowest weight1 x angle / pi + weight2 x
  // distance / range wins (the first of equals). The flag and the mask are the engine's query
  // classes, which the stand-in's objects do not carry. Null when nothing qualifies.
  GameObject* findClosestTarget(float p_Range, float p_Angle, uint32_t p_Direction, uint32_t p_FactionCheck,
                                uint32_t p_StatsCheck, bool p_Flag, uint32_t p_Mask, uint32_t p_LineOfSight,
                                float p_Weight1, float p_Weight2);
  GameObject* m_PotentialTarget = nullptr;
  GameObject* m_ClosestTargets[3] = {nullptr, nullptr, nullptr};
  float m_LastSearchWeights[2] = {0.0f, 0.0f};
  float m_LastSearchRange = 0.0f;
  std::vector<uint32_t> m_ClosestSearchDirections;
  // Turning. A yaw is the turn about the world's vertical that brings +z onto the way the
  // object faces, counter-clockwise seen from above: 0 faces +z, 90 degrees +x.
  // getYawToFace answers the yaw (radians) at which the actor faces the target.
  bool getYawToFace(const GameObject* p_Target, float& p_Yaw, uint32_t p_Mode, bool p_Flag) const;
  // The desired yaw is kept in degrees: setDesiredYaw takes degrees, the engine-side
  // _setDesiredYaw radians (what getYawToFace and the heading functions answer).
  // Until a desired yaw is first given, the actor keeps the way its object faces; an object
  // turned by other means (a placement, a snap) keeps its new facing unless a desired yaw
  // was given since the last frame of turning.
  void setDesiredYaw(float p_Degrees)
  {
    m_DesiredYaw = p_Degrees;
    m_HasDesiredYaw = true;
    m_DesiredYawGiven = true;
  }
  void _setDesiredYaw(float p_Radians) { setDesiredYaw(p_Radians * 57.29578f); }
  float getDesiredYaw() const { return m_DesiredYaw; }
  // Chooses the way the actor turns to its desired yaw: the short way round (+1 towards
  // larger yaws, -1 towards smaller ones, 0 when it faces it already). The turns chosen are
  // counted.
  void updateTurnDirection(bool p_Flag);
  // Turns the actor to the yaw (radians) the short way round, at its turn speed.
  void turnTo(float p_Yaw)
  {
    _setDesiredYaw(p_Yaw);
    updateTurnDirection(true);
  }
  int32_t getTurnDirection() const { return m_TurnDirection; }
  float m_DesiredYaw = 0.0f;
  bool m_HasDesiredYaw = false;
  bool m_DesiredYawGiven = false;
  int32_t m_TurnDirection = 0;
  uint32_t m_TurnUpdates = 0u;
  // How fast the actor turns (degrees per second; 0 or less: at once). Each frame of movement
  // turns its object from the yaw it faces towards the desired yaw in the chosen direction,
  // never past it; the object's pitch and roll stay.
  void setTurnSpeed(float p_DegreesPerSecond) { m_TurnSpeed = p_DegreesPerSecond; }
  float getTurnSpeed() const { return m_TurnSpeed; }
  float m_TurnSpeed = 360.0f;
  void updateTurning(float p_Seconds);
  // The yaw (degrees) the object faces now; 0 without an object.
  float getObjectYaw() const;
  // The world orientation that makes a direction in the actor's own frame its forward.
  glm::quat localMoveDirectionToWorldOrientation(const glm::vec3& p_Direction) const;
  // The rotation from the actor's own frame into the world. The actor's frame is the one its
  // movement is given in: x right, y up, z back (a stick pushed forward is -z). Its object
  // faces its own +z, so the frame is the object's world orientation turned half round.
  glm::quat getTransformLocalToWorld() const
  {
    const GameObject* object = getGameObject();
    const glm::quat own = object != nullptr ? object->getWorldOrientation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return own * glm::quat(0.0f, 0.0f, 1.0f, 0.0f);
  }
  // The desired yaw becomes the yaw of the desired move direction (world space); a direction
  // without a horizontal part leaves it. Counted.
  void updateDesiredYaw();
  uint32_t m_DesiredYawUpdates = 0u;

  // The AI's body: following a target at a distance and speed (a follow-speed provider,
  // when set, answers the speed instead), stopping, the desired speed and the current
  // movement speed, and starting skills for the AI.
  static inline const Foundation::Name32 EventTargetPositionReached{"EventTargetPositionReached"};
  class FollowSpeedProvider
  {
  public:
    virtual ~FollowSpeedProvider() = default;
    virtual float getFollowSpeed(ActorControllerComponent* p_Actor) = 0;
  };
  // Setting a target puts the actor in follow mode (1); clearing it leaves the mode (0).
  void setFollowTarget(GameObject* p_Target)
  {
    m_FollowTarget = p_Target;
    m_FollowMode = p_Target != nullptr ? 1u : 0u;
  }
  GameObject* getFollowTarget() const { return m_FollowTarget; }
  // The follow target by the name of its object in the main level; the blank name (or a name
  // the main level does not know) clears it.
  void setFollowTargetName(Foundation::Name32 p_Name);
  // The name of the follow target's object (blank without one).
  Foundation::Name32 getFollowTargetName() const
  {
    return m_FollowTarget != nullptr ? m_FollowTarget->getName() : Foundation::Name32::Blank;
  }
  // Asks the body to close in on its follow target again: a follower in follow mode whose state
  // lets it act and whose target stands farther than its follow distance enters the following
  // actor state (4), in which its movement closes in (updateMovement), and stands (0) again once
  // it has arrived. Nothing without a follow target or out of follow mode.
  void tryToFollowTarget();
  // The actor state of a body closing in on its follow target.
  static constexpr uint32_t kFollowingState = 4u;
  // 1 while the actor follows its follow target; the movement closes in only then.
  uint8_t m_FollowMode = 0u;
  // Set while the actor is in the following state because it was asked to close in.
  bool m_FollowingOnRequest = false;
  void setFollowDistance(float p_Distance) { m_FollowDistance = p_Distance; }
  float getFollowDistance() const { return m_FollowDistance; }
  void setFollowSpeed(float p_Speed) { m_FollowSpeed = p_Speed; }
  float getFollowSpeed() { return m_FollowSpeedProvider != nullptr ? m_FollowSpeedProvider->getFollowSpeed(this) : m_FollowSpeed; }
  void setFollowAngle(float p_Angle) { m_FollowAngle = p_Angle; }
  float getFollowAngle() const { return m_FollowAngle; }
  void setFollowSpeedProvider(FollowSpeedProvider* p_Provider) { m_FollowSpeedProvider = p_Provider; }
  FollowSpeedProvider* getFollowSpeedProvider() const { return m_FollowSpeedProvider; }
  // Stops the actor: no desired speed, and a walk to a point ends where it stands.
  void stop(bool p_Flag1, bool p_Flag2)
  {
    ++m_StopCount;
    m_DesiredSpeed = 0.0f;
    if (m_PathFollowing.active)
    {
      m_PathFollowing.active = false;
      m_PathFollowing.path.reset();
      m_CurrentMoveSpeed = 0.0f;
    }
  }
  // Walking to a point: the goal, the speed (units per second; 0 or less: the speed of the
  // walk or run move type), the yaw to end with (degrees; NaN none), whether to run and the
  // time limit in seconds (negative none). The walk asks the main level's path finder for a
  // path from where the actor stands (answered at the level's next AI update); a level
  // without a navigation graph is walked in a straight line. The walk starts a movement
  // instance when the actor has none and puts the actor into the following state (4).
  // Each frame of movement (updateMovement) then carries the object along the path at the
  // speed, facing the way it walks (or the movement's tracked object while it faces one),
  // and the walk is followed (hasPathFollowing) until:
  // - the actor stands within the arrival radius of the goal (or at the path's end): it
  //   stands (state 0, movement mode 6), takes the end yaw as its desired yaw, and its object
  //   hears EventTargetPositionReached;
  // - the time limit runs out or the level finds no path: it stands where it is (state 0,
  //   movement mode 8) without the event;
  // - it is stopped (stop), or a new walk replaces this one.
  // While a skill carries the actor the walk waits and its time does not run.
  struct PathFollowing
  {
    bool active = false;
    glm::vec3 goal{0.0f};
    float speed = 0.0f;
    float yaw = 0.0f;
    bool run = false;
    float timeout = -1.0f;
    // Seconds walked so far, and the level's path (null: a straight walk).
    float elapsed = 0.0f;
    std::shared_ptr<PathFinderPath> path;
    uint32_t pathPoint = 1u;
  };
  void moveTo(const glm::vec3& p_Goal, float p_Speed, bool p_Run, float p_Timeout);
  void moveTo(const glm::vec3& p_Goal, float p_Speed, float p_Yaw, bool p_Run, float p_Timeout);
  // One frame of the walk; false when the actor walks no path.
  bool updatePathFollowing(float p_Seconds);
  // Ends the walk where the actor stands: arrived (with the event) or given up.
  void endPathFollowing(bool p_Arrived);
  // Turns round and walks the distance away from where the actor faced, to the nearest point
  // of the navigation mesh there (the straight-line point while the level has no mesh).
  void moveAway(float p_Distance, float p_Speed, bool p_Run, float p_Timeout);
  // Walks away from the object to a point on the far side of the actor, seen from the
  // object: on the ground line from the object through the actor, at the middle of the
  // distances given (from the object, times the factor), moved by the offset (world units)
  // and taken to the nearest point of the navigation mesh. Whether the walk runs, faces the
  // object while it walks (the second flag; the walk's own facing otherwise) and the last
  // flag (the engine's) are kept for callers to read. The walk leaves follow mode (the follow
  // target stays named). Nothing happens without the object.
  struct MoveAwayRequest
  {
    GameObject* from = nullptr;
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
    float speed = 0.0f;
    bool run = false;
    bool faceObject = false;
    float factor = 1.0f;
    glm::vec3 offset{0.0f};
    bool flag = false;
    glm::vec3 goal{0.0f};
  };
  void moveAwayFrom(GameObject* p_Object, float p_MinDistance, float p_MaxDistance, float p_Speed, bool p_Run,
                    bool p_FaceObject, float p_Factor, const glm::vec3& p_Offset, bool p_Flag);
  std::vector<MoveAwayRequest> m_MoveAwayRequests;
  // Set by the engine when the navigation mesh under the actor changed; whoever keeps
  // positions on the mesh checks them and clears it.
  bool m_NavigationRefreshPending = false;
  bool hasPathFollowing();
  // Whether the path of the walk still holds: its search has not failed and, on a level with a
  // navigation mesh, the actor still stands on the mesh the path runs on (a push or a skill
  // that carried it off has taken it off its path). A straight walk holds.
  bool isPathFollowingValid() const;
  // The walk under way ends at the new goal instead (the path-following object's retarget): its
  // way is searched again from where the actor stands, or goes straight to the goal from off
  // the mesh, where no path starts. Nothing without a walk.
  void retargetPathFollowing(const glm::vec3& p_Goal);
  PathFollowing m_PathFollowing;
  // The path-following object's own flag (engine byte).
  uint8_t m_PathFollowingFlag = 1u;
  std::vector<PathFollowing> m_MoveRequests;
  float m_ArrivalRadius = 50.0f;
  // The actor's own movement while it moves on its own: what it keeps facing while it walks,
  // and the last movement (actor space) it was given.
  class MovementInstanceController
  {
  public:
    MovementInstanceController() { enlist(this); }
    // A controller that blends the animation instance (may be none) of the object's
    // movement; the second object is the engine's and kept. Every controller of an object,
    // whoever owns it, blends once its level's actors have moved (blendMoveSets).
    MovementInstanceController(SkeletalAnimationInstance* p_Animation, GameObject* p_Object, GameObject* p_Second)
        : m_AnimationInstance(p_Animation), m_Object(p_Object), m_SecondObject(p_Second)
    {
      enlist(this);
    }
    ~MovementInstanceController() { dismiss(this); }
    MovementInstanceController(const MovementInstanceController&) = delete;
    MovementInstanceController& operator=(const MovementInstanceController&) = delete;
    // The directional move set: a group instance of eight directions (0 forward, clockwise in
    // eighths, as getMotionIndex counts) takes its weights from the last movement, shared
    // between the two directions beside it, and, unless it adjusts its speeds itself, plays at
    // the current speed over the reference speed. An instance its object's skeleton no longer
    // keeps is let go.
    void blendMoveSet();
    // Blends the controllers of the objects given (the actors of a level), game thread only.
    static void blendMoveSets(const std::vector<const GameObject*>& p_Objects);
    void _setLastMovement(const glm::vec3& p_Movement) { m_LastMovement = p_Movement; }
    const glm::vec3& getLastMovement() const { return m_LastMovement; }
    // The speed the movement animations are made for, and the speed the object moves at now:
    // their ratio is the play speed of the blended group.
    void _setOverrideSpeedReference(float p_Speed) { m_OverrideSpeedReference = p_Speed; }
    void _setOverrideCurrentSpeed(float p_Speed) { m_OverrideCurrentSpeed = p_Speed; }
    // A new tracked object goes into the combat report: one the movement did not track as the
    // last frame ended.
    void setTrackedObject(GameObject* p_Object);
    // The bone of the tracked object the movement faces (blank: its position).
    void setTrackedObjectBoneName(Foundation::Name32 p_Bone) { m_TrackedObjectBoneName = p_Bone; }
    Foundation::Name32 getTrackedObjectBoneName() const { return m_TrackedObjectBoneName; }
    Foundation::Name32 m_TrackedObjectBoneName;
    void _setAnimationInstance(SkeletalAnimationInstance* p_Instance) { m_AnimationInstance = p_Instance; }
    SkeletalAnimationInstance* getAnimationInstance() const { return m_AnimationInstance; }
    SkeletalAnimationInstance* m_AnimationInstance = nullptr;
    GameObject* m_Object = nullptr;
    GameObject* m_SecondObject = nullptr;
    float m_OverrideSpeedReference = 0.0f;
    float m_OverrideCurrentSpeed = 0.0f;
    // The engine's one-byte switch a behaviour sets when it creates the controller.
    uint8_t m_EngineSwitch = 0u;
    // Tracking marks of the controller: tracking the object, and the mark that follows it
    // (cleared whenever tracking is marked).
    bool m_Tracking = false;
    bool m_TrackingFollowUp = false;
    // The controller's mode word (3: the actor walks back on its own).
    uint32_t m_ModeWord = 0u;
    GameObject* m_TrackedObject = nullptr;
    // What it tracked once the last frame's actors had moved (blendMoveSets).
    GameObject* m_TrackedAtFrameEnd = nullptr;
    bool m_FacingTarget = false;
    // Whether the tracked object turns the movement into side steps (off while the actor
    // sprints into the lock).
    bool m_StrafeTracked = false;
    // Whether the movement turns the actor with the stick, and whether it runs now.
    bool m_TurnFlag = true;
    bool m_Active = true;
    glm::vec3 m_LastMovement{0.0f};
    // The movement's motion data and its mode (1: the motion index follows the input),
    // the motion index of the last movement and the turn value the movement animates with.
    bool m_HasMotionData = false;
    uint32_t m_Mode = 0u;
    int32_t m_LastMotionIndex = 0;
    float m_TurnValue = 0.0f;
    // The motion index of a direction in actor space (x right, z back): 0 forward, counting
    // clockwise in eighths to 7 (forward left); -1 for a direction of no length.
    static int32_t getMotionIndex(const glm::vec3& p_Direction)
    {
      if (p_Direction.x * p_Direction.x + p_Direction.z * p_Direction.z < 1e-12f)
        return -1;
      const float angle = std::atan2(p_Direction.x, -p_Direction.z);
      const float eighths = angle / 0.785398163f;
      return (static_cast<int32_t>(std::lround(eighths)) + 8) % 8;
    }

  private:
    static std::vector<MovementInstanceController*>& controllers();
    static void enlist(MovementInstanceController* p_Controller) { controllers().push_back(p_Controller); }
    static void dismiss(MovementInstanceController* p_Controller);
  };
  MovementInstanceController* getMovementInstanceController() const { return m_MovementController.get(); }
  // Gives the actor a movement instance controller when it has none: it blends the actor's
  // move animation instance for its object, with the secondary body as its second object.
  // An existing controller stays, with what it tracks.
  void createMovementInstanceController()
  {
    if (!m_MovementController)
      m_MovementController =
          std::make_unique<MovementInstanceController>(m_MoveAnimationInstance, getGameObject(), m_SecondaryGameObject);
  }
  // Whether the actor plays its idle animation by itself while it stands.
  void setAutoPlayIdleAnimation(bool p_Auto) { m_AutoPlayIdleAnimation = p_Auto; }
  bool m_AutoPlayIdleAnimation = false;
  // Whether the current actor state lets the actor start new actions (walks, skills).
  bool getCurrentStateAllowsActions() const { return m_StateAllowsActions; }
  bool m_StateAllowsActions = true;
  // The move direction with its speed in a transform space (0 actor, 2 world); the last
  // space is kept. The desired move direction (world space) becomes the same direction.
  void setMoveDirection(const glm::vec3& p_Direction, float p_Speed, int p_Space)
  {
    setMoveDirection(p_Direction, p_Speed);
    m_MoveDirectionSpace = p_Space;
    m_DesiredMoveDirection = p_Space == 2 ? p_Direction : getWalkFrame() * p_Direction;
  }
  int m_MoveDirectionSpace = 0;
  // A walk given in the actor's own frame turns the actor to the way it walks. The frame is
  // the one the actor faced when the walk began and holds until the walk stops: were it to
  // turn with the actor, a walk to the side or back would chase itself round on the spot.
  glm::quat getWalkFrame() const { return m_WalkFrameHeld ? m_WalkFrame : getTransformLocalToWorld(); }
  glm::quat m_WalkFrame{1.0f, 0.0f, 0.0f, 0.0f};
  bool m_WalkFrameHeld = false;
  std::unique_ptr<MovementInstanceController> m_MovementController;
  // Turning: the current yaw follows the desired one (degrees) as the actor animates toward
  // it; isTurning holds while they differ by more than the threshold (radians).
  bool isTurning(float p_Threshold) const;
  // The object takes the desired yaw at once (counted).
  void animateTowardsDesiredYaw(float p_Seconds, float p_Factor, bool p_Flag);
  float m_CurrentYaw = 0.0f;
  uint32_t m_YawAnimations = 0u;
  // The speed of a waypoint's move type: 1 walk, 2 run, any other the third.
  float getSpeedForMoveType(uint32_t p_MoveType) const
  {
    return p_MoveType == 1u ? m_MoveTypeSpeeds[0] : p_MoveType == 2u ? m_MoveTypeSpeeds[1] : m_MoveTypeSpeeds[2];
  }
  float m_MoveTypeSpeeds[3] = {150.0f, 450.0f, 300.0f};
  // How the actor moves now (engine values; 6 and 8 stand still at a goal, 9 off its mesh:
  // the movement ended a frame, not on a walk, off the level's navigation mesh; it is 0 again
  // once a frame ends on the mesh).
  static constexpr uint32_t kMovementModeOffNavmesh = 9u;
  uint32_t m_MovementMode = 0u;
  // A second body the actor carries (a rider, a turret), animated with it.
  GameObject* m_SecondaryGameObject = nullptr;
  // Lines: the kind of transport (4 a lift, anything else an exo line), the last
  // transportation trigger passed and the next link of the actor's way.
  static constexpr int32_t kTransportExoLine = 1;
  static constexpr int32_t kTransportLift = 4;
  int32_t m_TransportKind = 0;
  // A walk whose path goes on by a line (PathFinderPath::getLineName) ends where the line is
  // boarded: the line becomes the next link of the actor's way, its kind the transport kind (an
  // object with an exo line's cable holder is an exo line, which the actor then designates as
  // its exo line; any other a lift), and EventWaitForLine, with the line's name as an
  // "ObjectName" value, reaches the object and its AI behaviour (when that listens for it). A
  // walk the event did not replace then ends there, given up (standing, movement mode 8).
  static inline const Foundation::Name32 EventWaitForLine{"EventWaitForLine"};
  void arriveAtLine(Foundation::Name32 p_Line);
  // A ride that ended (an exo line's, updateExoLineRide) leaves the actor in actor state 22 until
  // its next frame of movement, for its AI to see; then it stands (0) unless something else set
  // its state meanwhile.
  static constexpr uint32_t kLineRideEndedState = 22u;
  bool m_LineRideEnded = false;
  // The ride under way has been said in the combat report (its first frame on the cable).
  bool m_ExoLineRideReported = false;
  Foundation::Name32 m_LastTransportationTriggerName;
  Foundation::Name32 getLastTransportationTriggerName() const { return m_LastTransportationTriggerName; }
  void setNextLinkName(Foundation::Name32 p_Name) { m_NextLinkName = p_Name; }
  Foundation::Name32 m_NextLinkName;
  // A walk to a point at the current desired speed, without a time limit.
  void createPath(const glm::vec3& p_Goal) { moveTo(p_Goal, m_DesiredSpeed, false, -1.0f); }
  uint32_t getStopCount() const { return m_StopCount; }
  void setDesiredSpeed(float p_Speed) { m_DesiredSpeed = p_Speed; }
  float getDesiredSpeed() const { return m_DesiredSpeed; }
  float getCurrentMoveSpeed() const { return m_CurrentMoveSpeed; }
  bool isBeingHit() const { return m_BeingHit; }
  // Starts the skill as the actor's current instance (owned by the controller); null
  // without a skill, and null when the actor's skill validator answers a code other than 0 for
  // it (a refusal, which the combat report names). The stand-in keeps every start for callers
  // to read. The listener hears of the start and the activation, then the entries due at the
  // start send their messages.
  // The activations asked for, the last kKeptSkillActivations of them (the oldest go first).
  static constexpr size_t kKeptSkillActivations = 256u;
  struct SkillActivation
  {
    Skill* skill = nullptr;
    bool interrupt = false;
    Foundation::Name32 hint;
    GameObject* target = nullptr;
  };
  SkillInstance* activateSkill(Skill* p_Skill, bool p_Interrupt, Foundation::Name32 p_Hint, uint32_t p_Value,
                               Foundation::Name32 p_Name, float p_Speed1, float p_Speed2, GameObject* p_Target);
  // The same by skill name (the skill the actor's validator resolves the name into, without a
  // validator the skill manager's; null when it knows none); a name the
  // actor's skill selector knows stands for its skill there, under the request's hint (p_Name,
  // else p_Hint) or else the actor's. The instance keeps the name it was activated under.
  SkillInstance* activateSkill(Foundation::Name32 p_Skill, bool p_Interrupt, Foundation::Name32 p_Hint, uint32_t p_Value,
                               Foundation::Name32 p_Name, float p_Speed1, float p_Speed2, GameObject* p_Target);
  // While airborne (actor state 5): how far the jump has progressed, 0 to 1.
  float m_AirborneProgress = 0.0f;
  // The name of the skill the actor activated last (engine field) and its current turn value.
  Foundation::Name32 m_LastSkillName;
  float m_CurrentTurnValue = 0.0f;
  // Starts a jump (the flag: a standing jump); refused while the actor state allows no
  // actions, while the actor is in the air and when the jump listener says the actor may not
  // jump. The jumps started are counted. An actor with a character controller leaves the
  // ground when the listener starts the jump (TesselCoreActorJump.cpp): jump phase 1 and the
  // vertical speed of its configured jump value (kDefaultJumpSpeed without one, world units a
  // second) for the start, phase 5 (rising) once it is in the air.
  bool jump(bool p_Standing);
  // In the air (TesselCoreActorJump.cpp): from a jump the listener started, or from a fall the
  // listener started when a walk took the actor off the floor it stood on. The character
  // controller's vertical speed is in the physics scene's units a second (world units x
  // PhysicsScene::kPhysicsUnitsPerWorldUnit), as its physics keeps it. Every movement update in
  // the air pulls it down by the object's "JumpGravity" value (in those units a second squared;
  // kDefaultJumpGravity without one), moves the actor by it and tells the listener
  // (onAirborneUpdate); once it comes down on the floor below (the floor it left when none is
  // found) the actor stands there and the listener hears the landing (onLanded) with the jump
  // phase and the landing value the engine keeps for the jump. The report of the stand-in
  // shows each take-off and landing.
  static constexpr float kDefaultJumpSpeed = 800.0f;
  static constexpr float kDefaultJumpGravity = 24.0f;
  // A walk that leaves the floor more than this far below starts a fall.
  static constexpr float kFallStepHeight = 10.0f;
  // The floor's height under feet standing there (looked for from a little above them, as far
  // down as a fall can reach; the object's own body is not floor); false without one.
  static bool findFloorBelow(const glm::vec3& p_Feet, float& p_Height, const GameObject* p_Ignore);
  bool isAirborne() const { return m_Airborne; }
  int32_t getJumpPhase() const { return m_JumpPhase; }
  void updateAirborne(float p_Seconds);
  // After a walk step: a fall starts when the floor under the actor lies lower than a step.
  void checkForFall();
  bool m_Airborne = false;
  int32_t m_JumpPhase = 0;
  float m_LandingValue = 0.0f;
  float m_AirborneTime = 0.0f;
  float m_AirborneFlightTime = 0.0f;
  float m_TakeOffHeight = 0.0f;
  float m_PeakHeight = 0.0f;
  // Airborne from a jump (actor state 5), and the seconds since the last jump started (the
  // movement update advances them).
  bool isJumping() const { return m_ActorState == 5u; }
  float getTimeSinceLastJump() const { return m_TimeSinceLastJump; }
  float m_TimeSinceLastJump = 100.0f;
  // The speeds that classify the actor's movement: below the walk threshold it walks, the top
  // speed is its fastest run.
  float getWalkSpeedThreshold() const { return m_WalkSpeedThreshold; }
  float getTopSpeed() const { return m_TopSpeed; }
  float m_WalkSpeedThreshold = 250.0f;
  float m_TopSpeed = 800.0f;
  uint32_t m_JumpsStarted = 0u;
  // The direction the player's input moves the actor in (actor space; zero stands).
  void setMoveDirection(const glm::vec3& p_Direction) { m_MoveDirection = p_Direction; }
  // The direction with the speed to move at.
  void setMoveDirection(const glm::vec3& p_Direction, float p_Speed)
  {
    m_MoveDirection = p_Direction;
    m_DesiredSpeed = p_Speed;
  }
  const glm::vec3& getMoveDirection() const { return m_MoveDirection; }
  glm::vec3 m_MoveDirection{0.0f};
  // One frame of movement: the object moves by the move direction (normalised, in its
  // space) at the desired speed; a direction of no length or no speed stands. While it
  // moves so, the current move speed is that speed, and 0 once it stands again (paths
  // leave the current speed to whoever follows them). The application moves the actors of
  // the main level after the game states' updates.
  // Without a move direction the actor in follow mode closes in on its follow target along the
  // ground at the follow speed, up to the follow distance, never stepping off the navigation mesh,
  // and not while a hit reaction holds it (isBeingHit). A skill that carries the actor
  // (isCarriedBySkill) holds both still.
  // Each frame of movement also turns the object towards the desired yaw (updateTurning).
  void updateMovement(float p_Seconds);
  // The part of a frame's movement that walks: a walk to a point, else the move direction,
  // else the follow target.
  void updateWalking(float p_Seconds);
  // Movement mode 9 while the actor, not on a walk, ends a frame off the navigation mesh.
  void updateNavmeshMovementMode();
  bool followTarget(GameObject& p_Object, float p_Seconds);
  // One frame of the current skill instance (TesselCoreSkillRun.h): its time, root motion,
  // due messages and its end.
  void updateSkill(float p_Seconds);
  // While the current skill carries the actor along its root motion, neither the move
  // direction nor the follow target moves it.
  bool isCarriedBySkill() const;
  // The share of the skill's root motion (in skill seconds) the instance's time from p_From to
  // p_To carries its owner: the time itself, but for the section of an animation whose
  // displacement was adjusted (playback flag kDisplacementAdjustedFlag), which moves by the
  // playback's root-motion factor; the first such step is named in the combat report.
  static constexpr uint32_t kDisplacementAdjustedFlag = 0x2000u;
  float rootMotionShare(SkillInstance& p_Instance, float p_From, float p_To) const;
  bool m_MovingByDirection = false;
  const std::vector<SkillActivation>& getSkillActivations() const { return m_SkillActivations; }
  // Ends the current instance (the engine does so when its skill is over); the actor leaves
  // its skill state as at any other end of a skill.
  void finishCurrentSkillInstance();
  GameObject* m_FollowTarget = nullptr;
  float m_FollowDistance = 0.0f;
  float m_FollowSpeed = 0.0f;
  float m_FollowAngle = 0.0f;
  FollowSpeedProvider* m_FollowSpeedProvider = nullptr;
  bool m_FollowTargetVisible = false;
  uint32_t m_StopCount = 0u;
  float m_DesiredSpeed = 0.0f;
  float m_CurrentMoveSpeed = 0.0f;
  // The speed the actor moves at when nothing else sets it.
  float m_MoveSpeed = 300.0f;
  bool m_BeingHit = false;
  // Moves the actor by the vector (space 2: world space); the speed at which a skill holds
  // its distance to the target.
  void _moveActor(const glm::vec3& p_Move, int p_Space)
  {
    if (GameObject* object = getGameObject())
      object->setWorldPosition(object->getWorldPosition() + p_Move);
  }
  float m_KeepDistanceStepSpeed = 200.0f;
  // The limb the actor aims at (0 none, else 1-based).
  uint32_t getAimedLimbNumber() const { return m_AimedLimb; }
  uint32_t m_AimedLimb = 0u;
  // The bone of the look-at target that the actor's strikes aim at (blank: none).
  void setCurrentAimedBone(Foundation::Name32 p_Bone) { m_CurrentAimedBone = p_Bone; }
  Foundation::Name32 getCurrentAimedBone() const { return m_CurrentAimedBone; }
  Foundation::Name32 m_CurrentAimedBone;
  // The aim value the engine keeps beside the aimed bone (the share of the aim at it).
  float m_CurrentAimedBoneValue = 0.0f;
  // The exo line the actor rides (named by the line's owner), the bone it hangs by, where on
  // the line it is (0 at its first point, 1 at its last) and whether it rides it now.
  void setExoLineName(Foundation::Name32 p_Name) { m_ExoLineName = p_Name; }
  Foundation::Name32 getExoLineName() const { return m_ExoLineName; }
  void setExoLineAttachmentBoneName(Foundation::Name32 p_Bone) { m_ExoLineAttachmentBone = p_Bone; }
  Foundation::Name32 getExoLineAttachmentBoneName() const { return m_ExoLineAttachmentBone; }
  Foundation::Name32 m_ExoLineName;
  Foundation::Name32 m_ExoLineAttachmentBone;
  float m_ExoLinePosition = 0.0f;
  bool m_RidingExoLine = false;
  // The engine's second ride value (the game drives it to 50 at a ride's start).
  float m_ExoLineRideValue = 0.0f;
  // The object's properties that reach the position and the second ride value (Object::animate).
  static inline const Foundation::Name32 kExoLinePositionProperty{0xEA463045u};
  static inline const Foundation::Name32 kExoLineRideValueProperty{0x08611DF9u};
  // While the actor rides its exo line, its object hangs at the line's cable (the catenary of
  // the line's child 0x248F1001 and grandchild 0xE554DE40) where the position puts it, between
  // the cable's points. On the cable the actor no longer flies: a jump or fall that brought it
  // there ends without a landing, and the actor stands in no jump state. Once the position is
  // no longer animated the ride is over: gravity comes back, control flag 0x4000 goes, a walk
  // the actor was on before the ride ends where it got off, the actor is in actor state 22 (see
  // m_LineRideEnded), and it falls from where the cable left it when the floor lies lower than
  // a step (the jump listener starts the fall, as a walk off an edge starts one). False when the
  // actor rides no line it can find.
  bool updateExoLineRide();
  // How far the actor's aim has turned to the aimed bone (0 not yet); a new aim starts at 0.
  float m_AimedBoneBlend = 0.0f;
  // Three counters of the actor's combat history that raise the chance of a finisher on it
  // to cut a limb (engine values, read in this order).
  int32_t m_FinisherChanceCounters[3] = {0, 0, 0};
  // The attack zone of the strike the actor is performing (0 none, else 1-based).
  uint32_t m_CurrentAttackZone = 0u;
  std::vector<SkillActivation> m_SkillActivations;
  std::vector<std::unique_ptr<SkillInstance>> m_StartedSkills;
  // Frees the started instances whose run is over (neither current nor running) and that no
  // message or projectile still carries; the actors' "last affected by" forgets them. Run once
  // a frame for the level's actors before their skills advance, so that what the frame before
  // did with an ended instance is done.
  void releaseEndedSkillInstances(const std::vector<ActorControllerComponent*>& p_Actors);

private:
  // The running skill ends as at its own end: its listener hears of it and the end event fires.
  void cutCurrentSkillShort();
  // A swing ended before its first blow leaves its target unstruck: the combat report names the
  // skill's target (else what the actor's movement tracks, its lock) as missed, "cut-short".
  void reportSwingCutShort(const SkillInstance& p_Swing) const;
  bool m_Died = false;
  BodyFall m_BodyFall;
  std::vector<Foundation::Name32> m_ActiveSkills;
  uint32_t m_ActorState = 0u;
  Foundation::Name32 m_ActorStateNames[2];
  uint32_t m_ActorFlags = 0u;
  uint32_t m_ActionFlags = 0u;
  SkillInstance* m_CurrentSkill = nullptr;
  std::vector<SkillInstance*> m_RunningSkills;
  float m_AlreadyBlocked = 0.0f;
  float m_TargetBlockedDuration = 0.0f;
  float m_BeingHitDuration = 0.0f;
  glm::vec3 m_DesiredMoveDirection{0.0f};
};

// The movement-instance controller is the actor controller's own.
using MovementInstanceController = ActorControllerComponent::MovementInstanceController;
} // namespace Tessel::Core
