#pragma once
// An agile enemy that reads its attackers' swings: it counts hits from the same swing
// orientation, parries the third (or any hit once settled in its parry stance), answers a
// parry with its counter skill, evades incoming attacks by chance and keeps its perception on
// while it lives.

#include "VTEnemyAIBehaviorAgile.h"

namespace Vantrel
{
// A fresh description carries the agile name until a behaviour saves its own into it.
class EnemyAIBehaviorDescSecurityAgile : public EnemyFamilyDesc<EnemyAIBehaviorDescAgile, 0x0FF86B3Au, kBaseDescriptionTypeName>
{
public:
  void setToDefault() override;
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  Tessel::Foundation::Name32 m_ParryCounterSkillName;
};

// Carries the name of its own class ("EnemyAIBehaviorDataSecurityAgileDesc"), not the data type name.
class EnemyAIBehaviorDataSecurityAgileDesc : public EnemyFamilyDesc<EnemyAIBehaviorDataAgileDesc, 0xAA891E30u, 0x7EFB9B81u>
{
public:
  EnemyAIBehaviorDataSecurityAgileDesc() { EvadeCurrentProbability = 0.5f; }
  void setToDefault() override;
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  bool m_CountSwingDirections = false;
};

class EnemyAIBehaviorDataSecurityAgile : public EnemyAIBehaviorDataAgile
{
public:
  EnemyAIBehaviorDataSecurityAgile() { EvadeCurrentProbability = 0.5f; }

  Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc> createDescriptionObject() const override
  {
    return Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc>(new EnemyAIBehaviorDataSecurityAgileDesc());
  }
  bool initFromDescription(const Tessel::Core::ObjectDesc& p_Desc) override;
  bool saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const override;
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;

  void setCountSwingDirections(bool p_Value) { m_CountSwingDirections = p_Value; }
  bool getCountSwingDirections() const { return m_CountSwingDirections; }
  unsigned int getHorizontalHitCount() const { return m_HorizontalHitCount; }
  unsigned int getVerticalHitCount() const { return m_VerticalHitCount; }

  bool m_CountSwingDirections = false;
  uint32_t m_HorizontalHitCount = 0u;
  uint32_t m_VerticalHitCount = 0u;
  bool m_CounterPending = false;
};

class EnemyAIBehaviorSecurityAgile
    : public EnemyFamilyBehavior<EnemyAIBehaviorAgile, EnemyAIBehaviorDataSecurityAgile, EnemyAIBehaviorDescSecurityAgile,
                                 EnemyAIBehaviorDataSecurityAgileDesc>
{
public:
  // The animation played when the stance ends as the actor starts to move.
  static const Tessel::Foundation::Name32 kMoveAnimation;

  explicit EnemyAIBehaviorSecurityAgile(const Tessel::Core::ObjectDesc* p_Desc);

  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  bool initFromDescription(const Tessel::Core::ObjectDesc& p_Desc) override;
  bool saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const override;
  bool init(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override;
  void update(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, float p_Seconds) override;
  bool onGameMessage(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                     Tessel::Core::GameMessage* p_Message) override;
  bool handleHitMessage(Tessel::Core::ActorControllerComponent* p_Victim, Tessel::Core::GameObject* p_Attacker,
                        Tessel::Core::GameMessage* p_Message, Tessel::Core::GameMessageHitEntry* p_Entry,
                        Tessel::Core::SkillInstance* p_Skill, Tessel::Core::SkillMessageReactionData& p_Reaction) override;

  void setParryCounterSkillName(const Tessel::Foundation::Name32& p_Name) { m_ParryCounterSkillName = p_Name; }
  const Tessel::Foundation::Name32& getParryCounterSkillName() const { return m_ParryCounterSkillName; }

  Tessel::Foundation::Name32 m_ParryCounterSkillName;
};
} // namespace Vantrel
