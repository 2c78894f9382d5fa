#pragma once
// The passive enemy that carries a fire on its upper body: hits that land on the fire wear
// its points down; when they run out the fire goes out, the enemy can no longer be locked
// on, the player who looked at it loses the lock, its skills stop and it uses the skill its
// description names for that moment.

#include "VTEnemyAIBehaviorPassive.h"

namespace Vantrel
{
// A fresh description carries the passive name until a behaviour saves its own into it.
class EnemyAIBehaviorDescHazardFire : public EnemyFamilyDesc<EnemyAIBehaviorDescPassive, 0x545B85AAu, kBaseDescriptionTypeName>
{
public:
  // The stored defaults stay as they are: a fire hazard description has nothing to reset.
  void setToDefault() override {}
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  Tessel::Foundation::Name32 m_FireItemType;
  Tessel::Foundation::Name32 m_ExtinguishSkill;
};

// Carries the name of its own class ("EnemyAIBehaviorDataHazardFireDesc"), not the data type name.
class EnemyAIBehaviorDataHazardFireDesc : public EnemyFamilyDesc<EnemyAIBehaviorDataPassiveDesc, 0x6ED65A34u, 0x4C3E5385u>
{
public:
  // The type name and the fire's points only; the passive data's values stay.
  void setToDefault() override
  {
    stampTypeName();
    m_FireHealth = 50;
  }
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  int32_t m_FireHealth = 50;
};

class EnemyAIBehaviorDataHazardFire : public EnemyAIBehaviorDataPassive
{
public:
  Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc> createDescriptionObject() const override
  {
    return Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc>(new EnemyAIBehaviorDataHazardFireDesc());
  }
  bool initFromDescription(const Tessel::Core::ObjectDesc& p_Desc) override;
  bool saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const override;
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;

  void setFireHealth(int32_t p_Value) { m_FireHealth = p_Value; }
  int32_t getFireHealth() const { return m_FireHealth; }
  float getFireHitFactor() const { return m_FireHitFactor; }

  // The fire's points; never below 0 after a hit on the fire.
  int32_t m_FireHealth = 50;
  // 1 when the latest hit struck the fire.
  float m_FireHitFactor = 0.0f;
};

class EnemyAIBehaviorHazardFire
    : public EnemyFamilyBehavior<EnemyAIBehaviorPassive, EnemyAIBehaviorDataHazardFire, EnemyAIBehaviorDescHazardFire,
                                 EnemyAIBehaviorDataHazardFireDesc>
{
public:
  // The child object whose gear piece carries the fire.
  static const Tessel::Foundation::Name32 kFireCarrierName;
  // Fired on the actor when its fire goes out under the player's eyes: the player's lock on
  // it is released.
  static const Tessel::Foundation::Name32 kFireOutEvent;

  explicit EnemyAIBehaviorHazardFire(const Tessel::Core::ObjectDesc* p_Desc);

  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  bool initFromDescription(const Tessel::Core::ObjectDesc& p_Desc) override;
  bool saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const override;
  bool init(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override;
  void onActivate(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override {}
  bool handleHitMessage(Tessel::Core::ActorControllerComponent* p_Victim, Tessel::Core::GameObject* p_Attacker,
                        Tessel::Core::GameMessage* p_Message, Tessel::Core::GameMessageHitEntry* p_Entry,
                        Tessel::Core::SkillInstance* p_Skill, Tessel::Core::SkillMessageReactionData& p_Reaction) override;

  void setFireItemType(const Tessel::Foundation::Name32& p_Value) { m_FireItemType = p_Value; }
  const Tessel::Foundation::Name32& getFireItemType() const { return m_FireItemType; }
  void setExtinguishSkill(const Tessel::Foundation::Name32& p_Value) { m_ExtinguishSkill = p_Value; }
  const Tessel::Foundation::Name32& getExtinguishSkill() const { return m_ExtinguishSkill; }

  Tessel::Foundation::Name32 m_FireItemType;
  Tessel::Foundation::Name32 m_ExtinguishSkill;

private:
  void copyOwnFields(const Tessel::Core::ObjectDesc& p_Desc);
  // Whether the hit lands on the fire: a skill's hit from zone 8 on, not a backstab, on the
  // gear piece of the fire's item type.
  bool hitsFire(Tessel::Core::ActorControllerComponent* p_Victim, Tessel::Core::GameObject* p_Attacker,
                Tessel::Core::SkillInstance* p_Skill) const;
  void putOut(Tessel::Core::ActorControllerComponent* p_Victim, Tessel::Core::GameObject* p_Attacker);
};
} // namespace Vantrel
