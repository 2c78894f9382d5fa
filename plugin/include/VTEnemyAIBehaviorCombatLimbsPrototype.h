#pragma once
// The prototype that guards four limbs: it raises the same vertical or horizontal guards as
// the combat prototype, and each of its limbs is covered by one guard part on its side. An
// attacker who aims at a limb meets that guard part or wears the limb itself; the limbs'
// gear follows the guard in force every frame. It can block during its own skills and
// fires its own events for counters, guard changes and charged hits on a guard part.

#include "VTEnemyAIBehaviorCombatPrototype.h"

namespace Vantrel
{
class EnemyAIBehaviorDescCombatLimbsPrototype : public EnemyFamilyDesc<EnemyAIBehaviorDescPassive, 0xBCE05C77u>,
                                                public PrototypeGuardSettings
{
public:
  EnemyAIBehaviorDescCombatLimbsPrototype() { setGuardDefaults(); }
  void setToDefault() override;
  void serialize(Tessel::Core::Serializer& p_Serializer) override;
};

class EnemyAIBehaviorDataCombatLimbsPrototypeDesc
    : public EnemyFamilyDesc<EnemyAIBehaviorDataPassiveDesc, 0x9EE7F801u>
{
};

class EnemyAIBehaviorDataCombatLimbsPrototype : public EnemyAIBehaviorDataPassive, public PrototypeGuardState
{
public:
  uint32_t getTypeID() const override { return EnemyTypeID::kPassive; }
  Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc> createDescriptionObject() const override
  {
    return Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc>(new EnemyAIBehaviorDataCombatLimbsPrototypeDesc());
  }
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;

  // Changes the guard and tells the actor's object about it; a raised guard starts raising
  // again.
  void setBlockMode(unsigned char p_Mode);
  unsigned char getBlockMode() const { return m_BlockMode; }
  float getTimeToNextBlockMode() const { return PrototypeGuardState::getTimeToNextBlockMode(); }
  unsigned char getHitsSinceGuardChange() const { return m_HitsSinceGuardChange; }
  unsigned char getHitEventFlag() const { return m_HitEventFlag ? 1u : 0u; }

  // Raised by the flag event while the actor is being hit.
  bool m_HitEventFlag = false;
};

class EnemyAIBehaviorCombatLimbsPrototype
    : public EnemyFamilyBehavior<EnemyAIBehaviorPassive, EnemyAIBehaviorDataCombatLimbsPrototype,
                                 EnemyAIBehaviorDescCombatLimbsPrototype, EnemyAIBehaviorDataCombatLimbsPrototypeDesc>,
      public PrototypeGuardSettings
{
public:
  // The four limbs: each is covered by one guard and one guard part, and an attacker aims
  // at it through one hit zone (1 to 4, in this order).
  static const Tessel::Foundation::Name32 kVerticalGuardRightLimbName;
  static const Tessel::Foundation::Name32 kVerticalGuardLeftLimbName;
  static const Tessel::Foundation::Name32 kHorizontalGuardRightLimbName;
  static const Tessel::Foundation::Name32 kHorizontalGuardLeftLimbName;
  static const Tessel::Foundation::Name32 kGuardChangedEvent;
  // The guard part's variable that counts how worn the part is; it covers its limb below 3.
  static const Tessel::Foundation::Name32 kGuardPartWearVariable;

  explicit EnemyAIBehaviorCombatLimbsPrototype(const Tessel::Core::ObjectDesc* p_Desc);

  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  bool initFromDescription(const Tessel::Core::ObjectDesc& p_Desc) override;
  bool saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const override;
  bool init(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override;
  void update(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, float p_Seconds) override;
  bool handleHitMessage(Tessel::Core::ActorControllerComponent* p_Victim, Tessel::Core::GameObject* p_Attacker,
                        Tessel::Core::GameMessage* p_Message, Tessel::Core::GameMessageHitEntry* p_Entry,
                        Tessel::Core::SkillInstance* p_Skill, Tessel::Core::SkillMessageReactionData& p_Reaction) override;
  void onLineEventC(Tessel::Core::AIComponent* p_Component, Data* p_Data, bool p_Flag) override;
  void handleStateAttack(Tessel::Core::AIComponent* p_Component, Data* p_Data, float p_Seconds,
                         bool p_KeepStrikeWait) override;

  // The limb an attacker aims at through the hit zone (blank for other zones).
  static Tessel::Foundation::Name32 limbForZone(uint32_t p_Zone);

private:
  void copyOwnFields(const Tessel::Core::ObjectDesc& p_Desc);
  // The limb's gear follows the guard: covered while its guard is up and its guard part
  // holds, else uncovered.
  void updateLimbWeakpoint(EnemyAIBehaviorDataCombatLimbsPrototype& p_Data, Tessel::Core::GameObject* p_Limb,
                           uint8_t p_Guard, Tessel::Core::GameObject* p_GuardPart);
  void reportMissingPart(EnemyAIBehaviorDataCombatLimbsPrototype& p_Data, const char* p_What,
                         Tessel::Foundation::Name32 p_Name);
};
} // namespace Vantrel
