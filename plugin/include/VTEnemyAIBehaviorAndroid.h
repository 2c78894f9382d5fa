#pragma once
// The agile enemy that changes its guard stance at random while it waits between strikes,
// keeps its movement animation across state changes and can take a lethal hit as its
// scripted collapse (or absorb it) when its description names a death sequence. A phase
// variable of the actor decides whether it may be finished, parried from a pending stance
// and whether a lethal hit collapses it. Three events of its own object realign it with its
// body, record whether a reference bone points down and drop it back to standing.

#include "VTEnemyAIBehaviorAgile.h"

namespace Vantrel
{
// A fresh description carries the agile name until a behaviour saves its own into it.
class EnemyAIBehaviorDescAndroid : public EnemyFamilyDesc<EnemyAIBehaviorDescAgile, 0xDF2CA84Du, kBaseDescriptionTypeName>
{
public:
  // Only the android's own values go back to their defaults.
  void setToDefault() override { setOwnDefaults(); }
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  float m_BlockChance = 0.5f;
  glm::vec2 m_BlockModeInterval{4.0f, 8.0f};
  Tessel::Foundation::Name32 m_DeathActionSequence;

private:
  void setOwnDefaults();
};

// Carries the name of its own class ("EnemyAIBehaviorDataAndroidDesc"), not the data type name.
class EnemyAIBehaviorDataAndroidDesc : public EnemyFamilyDesc<EnemyAIBehaviorDataAgileDesc, 0x31B0AC43u, 0xA6603694u>
{
public:
  // The type name and the custom value only; the agile data's values stay.
  void setToDefault() override
  {
    stampTypeName();
    m_CustomValue = 0.0f;
  }
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  float m_CustomValue = 0.0f;
};

class EnemyAIBehaviorDataAndroid : public EnemyAIBehaviorDataAgile
{
public:
  ~EnemyAIBehaviorDataAndroid() override;

  Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc> createDescriptionObject() const override
  {
    return Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc>(new EnemyAIBehaviorDataAndroidDesc());
  }
  bool initFromDescription(const Tessel::Core::ObjectDesc& p_Desc) override;
  bool saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const override;
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  // Finished only in the phase that allows it (the phase variable present and 0).
  bool canBeFinished() override;
  // Only the skill-based steps: the agile ones do not apply to the android.
  bool onSkillInstanceFinished(Tessel::Core::SkillInstance* p_Instance) override;

  // The guard: 0 none, 1 against vertical attacks, 2 against horizontal attacks.
  void setBlockMode(unsigned char p_Mode);
  unsigned char getBlockMode() const { return m_BlockMode; }
  float getTimeToNextBlockMode() const
  {
    return m_NextBlockModeTime >= 1e-6f ? m_NextBlockModeTime - m_BlockModeTimer : 0.0f;
  }
  void setCustomValue(float p_Value) { m_CustomValue = p_Value; }
  float getCustomValue() const { return m_CustomValue; }
  bool getBoneZAxisDown() const { return m_BoneZAxisDown; }
  bool getStateResetByEvent() const { return m_StateResetByEvent; }

  bool onBoneCheckEvent(Tessel::Core::EventArgs& p_Args);
  bool onRealignEvent(Tessel::Core::EventArgs& p_Args);
  bool onStateResetEvent(Tessel::Core::EventArgs& p_Args);
  // The charge handlers every enemy connects stay the base data's.
  using EnemyAIBehaviorDataAgile::connectEvents;
  // Connects the three events of the actor's object that are not connected yet.
  void connectEvents(Tessel::Core::GameObject* p_Actor);
  // Disconnects and releases the connections that are set, the charge handlers among them:
  // the lifecycle's deinit reaches this override, so a deinit'ed android reacts to nothing.
  void disconnectEvents() override;
  // The phase variable of the actor (p_Exists false without it).
  int32_t readPhase(bool& p_Exists) const;
  // Says once per actor that its skeleton lacks a bone the events read.
  void reportMissingBone(Tessel::Foundation::Name32 p_Bone);

  float m_CustomValue = 0.0f;
  float m_BlockModeTimer = 0.0f;
  float m_NextBlockModeTime = 0.0f;
  uint8_t m_BlockMode = 0u;
  bool m_BoneZAxisDown = false;
  bool m_StateResetByEvent = false;
  bool m_MissingBoneReported = false;
  Tessel::Core::Ptr<Tessel::Core::Object::Connection> m_BoneCheckConnection;
  Tessel::Core::Ptr<Tessel::Core::Object::Connection> m_RealignConnection;
  Tessel::Core::Ptr<Tessel::Core::Object::Connection> m_StateResetConnection;
};

class EnemyAIBehaviorAndroid
    : public EnemyFamilyBehavior<EnemyAIBehaviorAgile, EnemyAIBehaviorDataAndroid, EnemyAIBehaviorDescAndroid,
                                 EnemyAIBehaviorDataAndroidDesc>
{
public:
  static const Tessel::Foundation::Name32 kBoneCheckEvent;
  static const Tessel::Foundation::Name32 kRealignEvent;
  static const Tessel::Foundation::Name32 kStateResetEvent;
  static const Tessel::Foundation::Name32 kPhaseVariable;
  static const Tessel::Foundation::Name32 kTakedownVariable;
  static const Tessel::Foundation::Name32 kTakedownSkill;
  static const Tessel::Foundation::Name32 kCollapseAnimation;
  static const Tessel::Foundation::Name32 kReferenceBone;
  static const Tessel::Foundation::Name32 kAlignBone;

  explicit EnemyAIBehaviorAndroid(const Tessel::Core::ObjectDesc* p_Desc);

  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  bool initFromDescription(const Tessel::Core::ObjectDesc& p_Desc) override;
  bool saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const override;
  bool init(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override;
  bool deinit(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, bool p_KeepTarget) override;
  void onActivate(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override;
  void update(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, float p_Seconds) override;
  void handleStateAttack(Tessel::Core::AIComponent* p_Component, Data* p_Data, float p_Seconds,
                         bool p_KeepStrikeWait) override;
  bool changeState(Data* p_Data, eEnemyState p_State, Tessel::Core::AIComponent* p_Component) override;
  bool handleHitMessage(Tessel::Core::ActorControllerComponent* p_Victim, Tessel::Core::GameObject* p_Attacker,
                        Tessel::Core::GameMessage* p_Message, Tessel::Core::GameMessageHitEntry* p_Entry,
                        Tessel::Core::SkillInstance* p_Skill, Tessel::Core::SkillMessageReactionData& p_Reaction) override;
  bool onHitBySkill(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                    Tessel::Core::GameObject* p_Attacker, Tessel::Core::SkillInstance* p_Skill,
                    Tessel::Core::GameMessage* p_Message) override;
  void checkDismembermentLogicalName(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                                     Tessel::Foundation::Name32& p_Name) const override;
  using EnemyAIBehaviorAgile::getFollowDistance;
  float getFollowDistance(Tessel::Core::AIComponent* p_Component, Data* p_Data) override;
  bool onActorStateChanged(Tessel::Core::ActorControllerComponent* p_Actor, uint32_t p_State, uint32_t p_Other,
                           Tessel::Core::SkillInstance* p_Skill) override
  {
    return false;
  }

  void setBlockChance(float p_Value) { m_BlockChance = p_Value; }
  float getBlockChance() const { return m_BlockChance; }
  void setBlockModeInterval(const glm::vec2& p_Value) { m_BlockModeInterval = p_Value; }
  const glm::vec2& getBlockModeInterval() const { return m_BlockModeInterval; }
  void setDeathActionSequence(const Tessel::Foundation::Name32& p_Value) { m_DeathActionSequence = p_Value; }
  const Tessel::Foundation::Name32& getDeathActionSequence() const { return m_DeathActionSequence; }

  float m_BlockChance = 0.5f;
  glm::vec2 m_BlockModeInterval{4.0f, 8.0f};
  Tessel::Foundation::Name32 m_DeathActionSequence;

private:
  void copyOwnFields(const Tessel::Core::ObjectDesc& p_Desc);
};
} // namespace Vantrel
