#pragma once
// The enemy that fights behind two guard parts: while attacking it keeps choosing between no
// guard and a guard against vertical or horizontal swings, blocks matching swings that land
// on a guard part, answers an aimed hit on a weak point with a side reaction, may counter
// blocked hits, changes its guard after hits, and moves its weak points between two layouts
// as its guard parts move apart in height.

#include "VTEnemyAIBehaviorPassive.h"
#include "VTPrototypeGuard.h"

namespace Vantrel
{
class EnemyAIBehaviorDescCombatPrototype : public EnemyFamilyDesc<EnemyAIBehaviorDescPassive, 0x2D4A40ACu>,
                                           public PrototypeGuardSettings
{
public:
  EnemyAIBehaviorDescCombatPrototype() { setGuardDefaults(); }
  void setToDefault() override;
  void serialize(Tessel::Core::Serializer& p_Serializer) override;
};

class EnemyAIBehaviorDataCombatPrototypeDesc : public EnemyFamilyDesc<EnemyAIBehaviorDataPassiveDesc, 0x9FC4D8A2u>
{
};

class EnemyAIBehaviorDataCombatPrototype : public EnemyAIBehaviorDataPassive, public PrototypeGuardState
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
  float getTimeToNextBlockMode() const { return PrototypeGuardState::getTimeToNextBlockMode(); }
  unsigned char getHitsSinceGuardChange() const { return m_HitsSinceGuardChange; }

  bool m_PartsApart = false;
  float m_PartCheckCountdown = 0.5f;
  float m_CounterLock = 0.0f;
};

class EnemyAIBehaviorCombatPrototype
    : public EnemyFamilyBehavior<EnemyAIBehaviorPassive, EnemyAIBehaviorDataCombatPrototype,
                                 EnemyAIBehaviorDescCombatPrototype, EnemyAIBehaviorDataCombatPrototypeDesc>,
      public PrototypeGuardSettings
{
public:
  static const Tessel::Foundation::Name32 kLeftGuardPartName;
  static const Tessel::Foundation::Name32 kRightGuardPartName;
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

  // The guard part a hit struck (its child object) and its side: 1 right, 2 left. With a
  // filter name, only the bone of that guard part counts.
  static Tessel::Core::GameObject* findStruckGuardPart(const Tessel::Core::GameMessageHitEntry* p_Entry, int& p_Side,
                                                       Tessel::Foundation::Name32 p_Filter = Tessel::Foundation::Name32());

private:
  void copyOwnFields(const Tessel::Core::ObjectDesc& p_Desc);
  // The weak-point layout follows how far apart the guard parts stand in height.
  void checkPartLayout(EnemyAIBehaviorDataCombatPrototype& p_Data);
  void reportMissingGuardPart(EnemyAIBehaviorDataCombatPrototype& p_Data, const char* p_What);
};
// The event the prototypes fire on an attacker they parried, and their side reaction.
constexpr Tessel::Foundation::Name32 kParriedAttackerEvent{0xE710845Cu};
constexpr Tessel::Foundation::Name32 kSideReactionAnimation{0x5AC0F618u};
} // namespace Vantrel
