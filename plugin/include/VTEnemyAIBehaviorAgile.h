#pragma once
// Quick melee enemies that never stand still between strikes: they circle their target in
// timed segments, drop into a parry stance, block with a cool-down, answer their own attacks
// with a dodge, teleport behind their target on its event, fire their low-health skill, and
// take their target down from behind or after a stagger instead of an ordinary strike.
// Base of the security agile, hunter and android enemies.

#include "VTEnemyAIBehaviorFamily.h"

#include "TesselCoreAIComponent.h"
#include "TesselCoreActorControllerComponent.h"

namespace Vantrel
{
// The paired takedowns every skill activation of the agile enemies and the robotic dog tries
// first: a backstab from behind (its cool-down kept by the caller's data), else a riposte
// against a staggered target.
namespace AgileTakedown
{
Tessel::Core::SkillInstance* tryBackstab(const SkillBasedAIBehavior& p_Behavior, BaseEnemyAIBehaviorData* p_Data,
                                         float& p_Cooldown);
Tessel::Core::SkillInstance* tryRiposte(const SkillBasedAIBehavior& p_Behavior, BaseEnemyAIBehaviorData* p_Data);
// How far the target is from facing the actor head-on (radians, 0 to pi); 99 when the
// target is behind the actor or either is missing.
float getFacingMismatch(BaseEnemyAIBehaviorData* p_Data);
} // namespace AgileTakedown

class EnemyAIBehaviorDescAgile : public EnemyFamilyDesc<BaseEnemyAIBehaviorDesc, 0x9A328DDAu>
{
public:
  EnemyAIBehaviorDescAgile() { setOwnDefaults(); }
  void setToDefault() override;
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  float m_DodgeChance = 0.5f;
  float m_ParryStanceRampTime = 0.25f;
  float m_LowHealthThreshold = 0.0f;
  uint32_t m_LowHealthSkillEntry = 8u;

private:
  void setOwnDefaults();
};

class EnemyAIBehaviorDataAgileDesc : public EnemyFamilyDesc<BaseEnemyAIBehaviorDataDesc, 0x75C2ACD0u>
{
public:
  void setToDefault() override;
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  float m_ParryStanceChance = 0.25f;
};

class EnemyAIBehaviorAgile;

class EnemyAIBehaviorDataAgile
    : public EnemyFamilyData<BaseEnemyAIBehaviorData, EnemyAIBehaviorDataAgileDesc, EnemyTypeID::kAgile>
{
public:
  EnemyAIBehaviorDataAgile() { strikeDelay = 0.0f; }

  bool initFromDescription(const Tessel::Core::ObjectDesc& p_Desc) override;
  bool saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const override;
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;

  bool onSkillInstanceUpdate(Tessel::Core::SkillInstance* p_Instance, float p_Seconds) override;
  bool onSkillInstanceStarted(Tessel::Core::SkillInstance* p_Instance) override;
  bool onSkillInstanceFinished(Tessel::Core::SkillInstance* p_Instance) override;

  void setParryStanceChance(float p_Value) { m_ParryStanceChance = p_Value; }
  float getParryStanceChance() const { return m_ParryStanceChance; }
  void setAllowSlowStrafe(bool p_Value) { m_AllowSlowStrafe = p_Value; }
  bool getAllowSlowStrafe() const { return m_AllowSlowStrafe; }
  bool getInParryStance() const { return m_InParryStance; }

  float m_BlockCooldown = 0.0f;
  float m_StrafeSpeed = 0.0f;
  float m_SavedTactileHeight = 0.0f;
  float m_BackstabCooldown = 0.0f;
  float m_ParryStanceChance = 0.25f;
  float m_ParryStanceTime = 1.0f;
  bool m_AllowSlowStrafe = false;
  bool m_InParryStance = false;
  bool m_DodgeRequested = false;
  float m_LastHealth = 1.0f;
  bool m_LowHealthTriggered = false;
  bool m_ParryStancePending = false;
  float m_ParryStanceDelay = 0.0f;
  bool m_DodgeIssued = false;

private:
  // The moment of the actor's own skill at which it may ask for a dodge.
  void rollDodge(Tessel::Core::SkillInstance* p_Instance);
};

class EnemyAIBehaviorAgile
    : public EnemyFamilyBehavior<BaseEnemyAIBehavior, EnemyAIBehaviorDataAgile, EnemyAIBehaviorDescAgile,
                                 EnemyAIBehaviorDataAgileDesc>,
      public Tessel::Core::ActorControllerComponent::ActorStateListener
{
public:
  static const Tessel::Foundation::Name32 kTeleportBehindEvent;
  static const Tessel::Foundation::Name32 kDodgeSkill;
  static const Tessel::Foundation::Name32 kBackstabSkill;
  static const Tessel::Foundation::Name32 kRiposteSkill;
  static const Tessel::Foundation::Name32 kParryStanceHint;
  static const Tessel::Foundation::Name32 kLeaveParryStanceHint;

  explicit EnemyAIBehaviorAgile(const Tessel::Core::ObjectDesc* p_Desc);
  uint32_t getTypeID() const override { return EnemyTypeID::kAgile; }

  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  bool initFromDescription(const Tessel::Core::ObjectDesc& p_Desc) override;
  bool saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const override;

  bool init(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override;
  void onActivate(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override;
  void onDeactivate(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override;
  void getEventList(Tessel::Core::AIEventList& p_List) const override;
  bool onEvent(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
               Tessel::Core::EventArgs& p_Args) override;
  void update(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, float p_Seconds) override;
  float getMoveSpeed(Tessel::Core::AIComponent* p_Component, SkillBasedAIBehaviorData* p_Data, bool p_ReportOnly) override;
  bool handleHitMessage(Tessel::Core::ActorControllerComponent* p_Victim, Tessel::Core::GameObject* p_Attacker,
                        Tessel::Core::GameMessage* p_Message, Tessel::Core::GameMessageHitEntry* p_Entry,
                        Tessel::Core::SkillInstance* p_Skill, Tessel::Core::SkillMessageReactionData& p_Reaction) override;
  bool onHitBlocked(Data* p_Data) override;
  void handleStateAttack(Tessel::Core::AIComponent* p_Component, Data* p_Data, float p_Seconds,
                         bool p_KeepStrikeWait) override;
  Tessel::Core::SkillInstance* activateSkillByName(Tessel::Core::AIComponent* p_Component, Data* p_Data,
                                                   Tessel::Foundation::Name32 p_Skill, bool p_MarkChosen,
                                                   bool p_SecondFlag, uint32_t p_Value,
                                                   Tessel::Core::GameObject* p_Target) override;
  Tessel::Core::SkillInstance* activateSkill(Tessel::Core::AIComponent* p_Component, Data* p_Data,
                                             Tessel::Core::Skill* p_Skill, bool p_MarkChosen, bool p_SecondFlag,
                                             uint32_t p_Value, Tessel::Core::GameObject* p_Target) override;

  // Actor-state listener: the turn smoothing follows the actor state.
  bool onActorStateChanged(Tessel::Core::ActorControllerComponent* p_Actor, uint32_t p_State, uint32_t p_Other,
                           Tessel::Core::SkillInstance* p_Skill) override;
  bool firstActorStateQuery() override { return true; }
  bool secondActorStateQuery() override { return true; }

  void enterParryStance(EnemyAIBehaviorDataAgile* p_Data);
  void leaveParryStance(EnemyAIBehaviorDataAgile* p_Data);
  // The takedowns tried before every skill activation: a backstab, else a riposte.
  Tessel::Core::SkillInstance* tryTakedown(Tessel::Core::AIComponent* p_Component, Data* p_Data);
  Tessel::Core::SkillInstance* tryBackstab(Tessel::Core::AIComponent* p_Component, EnemyAIBehaviorDataAgile* p_Data);
  Tessel::Core::SkillInstance* tryRiposte(Tessel::Core::AIComponent* p_Component, EnemyAIBehaviorDataAgile* p_Data);
  // How far the target is from facing the actor head-on (radians, 0 to pi); 99 when the
  // target is behind the actor.
  float getFacingMismatch(Tessel::Core::AIComponent* p_Component, EnemyAIBehaviorDataAgile* p_Data) const;

  void setDodgeChance(float p_Value) { m_DodgeChance = p_Value; }
  float getDodgeChance() const { return m_DodgeChance; }
  void setParryStanceRampTime(float p_Value) { m_ParryStanceRampTime = p_Value; }
  float getParryStanceRampTime() const { return m_ParryStanceRampTime; }
  void setLowHealthThreshold(float p_Value) { m_LowHealthThreshold = p_Value; }
  float getLowHealthThreshold() const { return m_LowHealthThreshold; }
  void setLowHealthSkillEntry(unsigned int p_Value) { m_LowHealthSkillEntry = p_Value; }
  unsigned int getLowHealthSkillEntry() const { return m_LowHealthSkillEntry; }

  float m_DodgeChance = 0.5f;
  float m_ParryStanceRampTime = 0.25f;
  float m_LowHealthThreshold = 0.0f;
  uint32_t m_LowHealthSkillEntry = 8u;

private:
  void copyOwnFields(const Tessel::Core::ObjectDesc& p_Desc);
};
} // namespace Vantrel
