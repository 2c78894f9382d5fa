#pragma once
// The two-legged security boss. Its legs are attached objects that take the hits while it
// stands: their damage adds up, and a leg that reaches its threshold knocks the boss into
// the stunned state. While stunned only its five stun parts can be hit (each from its own
// sides) and their loss goes on to the boss's health. Which physics bones of the boss are
// simulated follows the legs and stun parts; an evade or rocket-jump skill is tried before
// every normal attack when a ray finds room, and the player's lock-on cycles over the legs
// or, while stunned, around the stun parts.

#include "VTBaseBossAIBehavior.h"

#include "TesselCoreEventArgs.h"

#include <array>
#include <cstdint>

namespace Tessel::Core
{
class CharacterStatsComponent;
class SkeletalAnimationInstance;
} // namespace Tessel::Core

namespace Vantrel
{
// Security flags ("securityFlags").
namespace SecurityFlags
{
constexpr uint32_t kRocketjumpAllowed = 0x1u;
constexpr uint32_t kEvadeAllowed = 0x2u;
constexpr uint32_t kLegsDamagedByHit = 0x4u;
constexpr uint32_t kIgnoreHits = 0x8u;
constexpr uint32_t kCannonDeactivated = 0x10u;
} // namespace SecurityFlags
extern const char* const kSecurityFlagNames;

// The boss's fixed names: its legs and stun parts (child names, physics bones and hit
// objects, the bones watched for speed), the reaction animations, the skills and events.
namespace SecurityNames
{
constexpr uint32_t kLegCount = 2u;
constexpr uint32_t kStunPartCount = 5u;
extern const Tessel::Foundation::Name32 legChildNames[kLegCount];
extern const Tessel::Foundation::Name32 legBoneNames[kLegCount];
extern const Tessel::Foundation::Name32 legSpeedBoneNames[kLegCount];
extern const Tessel::Foundation::Name32 stunReactionAnimations[2];
extern const Tessel::Foundation::Name32 stunPartChildNames[kStunPartCount];
extern const Tessel::Foundation::Name32 stunPartBoneNames[kStunPartCount];
// The hit-zone values from which each stun part can be hit or locked.
extern const uint32_t stunPartHitZones[kStunPartCount][3];
extern const Tessel::Foundation::Name32 kTriggerSkill;
extern const Tessel::Foundation::Name32 kEvadeSkill;
extern const Tessel::Foundation::Name32 kRocketJumpSkill;
extern const Tessel::Foundation::Name32 kStunRequestEvent;
extern const Tessel::Foundation::Name32 kNoRagdollObject;
// Raised on a leg for every counted leg hit (with the damage) and on a leg or part hit.
extern const Tessel::Foundation::Name32 kLegHitEvent;
extern const Tessel::Foundation::Name32 kPartHitEvent;
// The state-machine value that counts direct leg damage.
extern const Tessel::Foundation::Name32 kLegDamageCounter;
} // namespace SecurityNames

class BossAIBehaviorSecurityDesc : public BaseBossAIBehaviorDesc
{
public:
  static constexpr const char* kTypeName = "BossAIBehaviorSecurity";
  BossAIBehaviorSecurityDesc() : BaseBossAIBehaviorDesc(kTypeName) {}
};

class BossAIBehaviorSecurityDataDesc : public BaseBossAIBehaviorDataDesc
{
public:
  static constexpr const char* kTypeName = "BossAIBehaviorSecurityData";
  BossAIBehaviorSecurityDataDesc() : BaseBossAIBehaviorDataDesc(kTypeName) { setOwnDefaults(); }
  void setToDefault() override;
  // The base boss data description, then a float, an unsigned 32-bit value and a float.
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  float legDamageThreshold = 200.0f;
  uint32_t securityFlags = SecurityFlags::kRocketjumpAllowed | SecurityFlags::kEvadeAllowed;
  float boneSpeedLimit = 1.0f;

private:
  void setOwnDefaults();
};

class BossAIBehaviorSecurityData : public BaseBossAIBehaviorData
{
public:
  Tessel::Foundation::Name32 getTypeName() const override;
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  bool initFromDescription(const Tessel::Core::ObjectDesc& p_Desc) override;
  bool saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const override;
  Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc> createDescriptionObject() const override;
  bool onSkillInstanceStarted(Tessel::Core::SkillInstance* p_Instance) override;

  bool hasSecurityFlag(uint32_t p_Flag) const { return (settings.securityFlags & p_Flag) != 0u; }

  // Property accessors.
  void setLegDamageThreshold(float p_Value) { settings.legDamageThreshold = p_Value; }
  float getLegDamageThreshold() const { return settings.legDamageThreshold; }
  void setSecurityFlags(uint32_t p_Value) { settings.securityFlags = p_Value; }
  uint32_t getSecurityFlags() const { return settings.securityFlags; }
  void setBoneSpeedLimit(float p_Value) { settings.boneSpeedLimit = p_Value; }
  float getBoneSpeedLimit() const { return settings.boneSpeedLimit; }
  // True also makes player 0 the target.
  void setTargetPlayer(bool p_Value);
  bool getTargetPlayer() const { return targetPlayer; }
  void setLegDamage0(float p_Value) { legDamage[0] = p_Value; }
  float getLegDamage0() const { return legDamage[0]; }
  void setLegDamage1(float p_Value) { legDamage[1] = p_Value; }
  float getLegDamage1() const { return legDamage[1]; }
  bool getLegBoneFast0() const { return legBoneFast[0]; }
  bool getLegBoneFast1() const { return legBoneFast[1]; }

  BossAIBehaviorSecurityDataDesc settings;
  float legDamage[SecurityNames::kLegCount] = {0.0f, 0.0f};
  uint16_t legBoneIndex[SecurityNames::kLegCount] = {0u, 0u};
  glm::vec3 legBonePosition[SecurityNames::kLegCount] = {glm::vec3(0.0f), glm::vec3(0.0f)};
  bool legBoneFast[SecurityNames::kLegCount] = {false, false};
  bool targetPlayer = false;
  Tessel::Core::WeakPtr<Tessel::Core::CharacterStatsComponent> legStats[SecurityNames::kLegCount];
  Tessel::Core::WeakPtr<Tessel::Core::CharacterStatsComponent> stunPartStats[SecurityNames::kStunPartCount];
  Tessel::Core::SkeletalAnimationInstance* reactionAnimation = nullptr;
  bool ragdollRefreshPending = false;
  int32_t lastSeenState = 0;
  bool followUpSkillPending = false;
};

class BossAIBehaviorSecurity : public BaseBossAIBehavior
{
public:
  using DescriptionClass = BossAIBehaviorSecurityDesc;
  using SecurityData = BossAIBehaviorSecurityData;

  explicit BossAIBehaviorSecurity(const Tessel::Core::ObjectDesc* p_Desc) : BaseBossAIBehavior(p_Desc) {}

  Tessel::Foundation::Name32 getTypeName() const override;
  Tessel::Core::ObjectDesc* createDescriptionObject() const override { return new BossAIBehaviorSecurityDesc(); }
  Tessel::Core::AIBehaviorData* createAIBehaviorData(Tessel::Core::AIComponent* p_Component) const override
  {
    return new BossAIBehaviorSecurityData();
  }
  Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc> createAIBehaviorDataDesc() const override;

  bool init(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override;
  bool deinit(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, bool p_KeepTarget) override;
  void update(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, float p_Seconds) override;
  // Game messages neither set a target nor start a counter.
  bool onGameMessage(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                     Tessel::Core::GameMessage* p_Message) override
  {
    return false;
  }
  void onDeactivate(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override;
  bool hasCustomLockTargetFinder() const override { return true; }
  Tessel::Core::GameObject* findNextLockTarget(Tessel::Core::AIComponent* p_Component, Tessel::Core::GameObject* p_Current,
                                               int32_t p_Direction) override;
  // Legs while standing, stun parts while stunned; the boss's own health only through them.
  bool handleHitMessage(Tessel::Core::ActorControllerComponent* p_Victim, Tessel::Core::GameObject* p_Attacker,
                        Tessel::Core::GameMessage* p_Message, Tessel::Core::GameMessageHitEntry* p_Entry,
                        Tessel::Core::SkillInstance* p_Skill, Tessel::Core::SkillMessageReactionData& p_Reaction) override;
  void handleStateAttack(Tessel::Core::AIComponent* p_Component, Data* p_Data, float p_Seconds,
                         Tessel::Core::Skill* p_Forced) override;
  void handleStateStunned(Tessel::Core::AIComponent* p_Component, Data* p_Data, float p_Seconds) override;
  Tessel::Core::SkillInstance* startAttack(Tessel::Core::AIComponent* p_Component, Data* p_Data, float p_Seconds) override;
  bool changeState(Data* p_Data, eBossState p_State, Tessel::Core::AIComponent* p_Component) override;
  virtual Tessel::Core::SkillInstance* activateSkillByNameWithoutTarget(Tessel::Core::AIComponent* p_Component, Data* p_Data,
                                                                        Tessel::Foundation::Name32 p_Name, bool p_Interrupt,
                                                                        uint32_t p_Value);
  virtual Tessel::Core::SkillInstance* activateSkillWithoutTarget(Tessel::Core::AIComponent* p_Component, Data* p_Data,
                                                                  Tessel::Core::Skill* p_Skill, bool p_Interrupt,
                                                                  uint32_t p_Value);

  // Which physics bones are simulated: a ragdoll rebuild is due when a value changes.
  void setPartBonesActive(SecurityData* p_Data, const Tessel::Foundation::Name32* p_Names, uint32_t p_Count,
                          bool p_Active) const;
  // The stun reaction with reaction animation 0 (a leg reached its threshold) or 1 (asked
  // for by the stun request event).
  void playStunReaction(Tessel::Core::AIComponent* p_Component, uint32_t p_AnimationIndex);
  bool onStunRequestEvent(Tessel::Core::EventArgs& p_Args);
  // The evade skill when there is room behind, else the rocket jump when there is room in
  // front; with p_RespectFlags the security flags must allow them.
  Tessel::Core::Skill* chooseEscapeSkill(SecurityData* p_Data, bool p_RespectFlags) const;
  Tessel::Core::GameObject* findLegLockTarget(SecurityData* p_Data, Tessel::Foundation::Name32 p_ChildName) const;
  Tessel::Core::GameObject* findStunPartLockTarget(SecurityData* p_Data, Tessel::Foundation::Name32 p_ChildName) const;

  static SecurityData* securityData(Tessel::Core::AIBehaviorData* p_Data)
  {
    return dynamic_cast<SecurityData*>(p_Data);
  }

private:
  void refreshPartTables(SecurityData* p_Data) const;
  void rebuildRagdoll(SecurityData* p_Data) const;
  void setStunPartActive(SecurityData* p_Data, uint32_t p_Part, bool p_Active) const;
  bool isStunPartLockable(SecurityData* p_Data, uint32_t p_Part) const;
};
} // namespace Vantrel
