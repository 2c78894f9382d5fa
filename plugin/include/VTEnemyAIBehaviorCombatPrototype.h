#pragma once
// The enemy that fights behind two guard parts: while attacking it keeps choosing between no
// guard and a guard against vertical or horizontal swings, blocks matching swings that land
// on a guard part, answers an aimed hit on a weak point with a side reaction, may counter
// blocked hits, changes its guard after hits, and moves its weak points between two layouts
// as its guard parts move apart in height.

#include "VTEnemyAIBehaviorPassive.h"

namespace Vantrel
{
extern const char* const kGuardBlockModeNames;

class EnemyAIBehaviorDescCombatPrototype : public EnemyFamilyDesc<EnemyAIBehaviorDescPassive, 0x2D4A40ACu>
{
public:
  EnemyAIBehaviorDescCombatPrototype() { setOwnDefaults(); }
  void setToDefault() override;
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  float m_BlockChance = 0.5f;
  float m_HorizontalBlockChance = 0.5f;
  glm::vec2 m_BlockModeInterval{4.0f, 8.0f};
  float m_BlockRaiseTime = 0.25f;
  Tessel::Foundation::Name32 m_HorizontalBlockActionHint;
  Tessel::Foundation::Name32 m_VerticalBlockActionHint;
  float m_SwitchChanceFirstHit = 0.5f;
  float m_SwitchChanceSecondHit = 0.75f;
  float m_SwitchChanceLaterHits = 1.0f;

private:
  void setOwnDefaults();
};

class EnemyAIBehaviorDataCombatPrototypeDesc : public EnemyFamilyDesc<EnemyAIBehaviorDataPassiveDesc, 0x9FC4D8A2u>
{
};

class EnemyAIBehaviorDataCombatPrototype : public EnemyAIBehaviorDataPassive
{
public:
  uint32_t getTypeID() const override { return EnemyTypeID::kPassive; }
  Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc> createDescriptionObject() const override
  {
    return Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc>(new EnemyAIBehaviorDataCombatPrototypeDesc());
  }
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;

  // Changes the guard; a raised guard starts raising again.
  void setBlockMode(unsigned char p_Mode);
  unsigned char getBlockMode() const { return m_BlockMode; }
  float getTimeToNextBlockMode() const
  {
    return m_NextBlockModeTime >= 1e-6f ? m_NextBlockModeTime - m_BlockModeTimer : 0.0f;
  }
  unsigned char getHitsSinceGuardChange() const { return m_HitsSinceGuardChange; }

  uint8_t m_BlockMode = 0u;
  uint8_t m_HitsSinceGuardChange = 0u;
  float m_BlockModeTimer = 0.0f;
  float m_NextBlockModeTime = 0.0f;
  float m_GuardRaiseTimer = 1.0f;
  bool m_PartsApart = false;
  float m_PartCheckCountdown = 0.5f;
  Tessel::Foundation::Name32 m_ActionHint;
  float m_CounterLock = 0.0f;
  // Set once a missing guard part has been reported for this actor.
  bool m_MissingGuardPartReported = false;
};

class EnemyAIBehaviorCombatPrototype
    : public EnemyFamilyBehavior<EnemyAIBehaviorPassive, EnemyAIBehaviorDataCombatPrototype,
                                 EnemyAIBehaviorDescCombatPrototype, EnemyAIBehaviorDataCombatPrototypeDesc>
{
public:
  static const Tessel::Foundation::Name32 kLeftGuardPartName;
  static const Tessel::Foundation::Name32 kRightGuardPartName;
  static const Tessel::Foundation::Name32 kCombatActionHint;
  static const Tessel::Foundation::Name32 kLayoutChangedEvent;

  explicit EnemyAIBehaviorCombatPrototype(const Tessel::Core::ObjectDesc* p_Desc);

  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  bool initFromDescription(const Tessel::Core::ObjectDesc& p_Desc) override;
  bool saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const override;
  bool init(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override;
  void update(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, float p_Seconds) override;
  bool handleHitMessage(Tessel::Core::ActorControllerComponent* p_Victim, Tessel::Core::GameObject* p_Attacker,
                        Tessel::Core::GameMessage* p_Message, Tessel::Core::GameMessageHitEntry* p_Entry,
                        Tessel::Core::SkillInstance* p_Skill, Tessel::Core::SkillMessageReactionData& p_Reaction) override;
  void handleStateAttack(Tessel::Core::AIComponent* p_Component, Data* p_Data, float p_Seconds,
                         bool p_KeepStrikeWait) override;

  // The guard part a hit struck (its child object) and its side: 1 right, 2 left.
  static Tessel::Core::GameObject* findStruckGuardPart(const Tessel::Core::GameMessageHitEntry* p_Entry, int& p_Side);

  void setBlockChance(float p_Value) { m_BlockChance = p_Value; }
  float getBlockChance() const { return m_BlockChance; }
  void setHorizontalBlockChance(float p_Value) { m_HorizontalBlockChance = p_Value; }
  float getHorizontalBlockChance() const { return m_HorizontalBlockChance; }
  void setBlockModeInterval(const glm::vec2& p_Value) { m_BlockModeInterval = p_Value; }
  const glm::vec2& getBlockModeInterval() const { return m_BlockModeInterval; }
  void setBlockRaiseTime(float p_Value) { m_BlockRaiseTime = p_Value; }
  float getBlockRaiseTime() const { return m_BlockRaiseTime; }
  void setHorizontalBlockActionHint(const Tessel::Foundation::Name32& p_Value) { m_HorizontalBlockActionHint = p_Value; }
  const Tessel::Foundation::Name32& getHorizontalBlockActionHint() const { return m_HorizontalBlockActionHint; }
  void setVerticalBlockActionHint(const Tessel::Foundation::Name32& p_Value) { m_VerticalBlockActionHint = p_Value; }
  const Tessel::Foundation::Name32& getVerticalBlockActionHint() const { return m_VerticalBlockActionHint; }
  void setSwitchChanceFirstHit(float p_Value) { m_SwitchChanceFirstHit = p_Value; }
  float getSwitchChanceFirstHit() const { return m_SwitchChanceFirstHit; }
  void setSwitchChanceSecondHit(float p_Value) { m_SwitchChanceSecondHit = p_Value; }
  float getSwitchChanceSecondHit() const { return m_SwitchChanceSecondHit; }
  void setSwitchChanceLaterHits(float p_Value) { m_SwitchChanceLaterHits = p_Value; }
  float getSwitchChanceLaterHits() const { return m_SwitchChanceLaterHits; }

  float m_BlockChance = 0.5f;
  float m_HorizontalBlockChance = 0.5f;
  glm::vec2 m_BlockModeInterval{4.0f, 8.0f};
  float m_BlockRaiseTime = 0.25f;
  Tessel::Foundation::Name32 m_HorizontalBlockActionHint;
  Tessel::Foundation::Name32 m_VerticalBlockActionHint;
  float m_SwitchChanceFirstHit = 0.5f;
  float m_SwitchChanceSecondHit = 0.75f;
  float m_SwitchChanceLaterHits = 1.0f;

private:
  void copyOwnFields(const Tessel::Core::ObjectDesc& p_Desc);
  // The weak-point layout follows how far apart the guard parts stand in height.
  void checkPartLayout(EnemyAIBehaviorDataCombatPrototype& p_Data);
  void reportMissingGuardPart(EnemyAIBehaviorDataCombatPrototype& p_Data, const char* p_What);
};
} // namespace Vantrel
