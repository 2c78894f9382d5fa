/*
 * Splits the shield patrol's block switching in two: the behaviour holds the tuning values, and
 * per-actor data holds the current direction, timers and hit count. The tuning values come in from
 * a description and go back through saveToDescription. The template base creates the matching
 * description and data objects, and the per-frame and hit overrides work on the data or victim
 * passed to them. Anything that differs between actors belongs in the data, because a behaviour is
 * not tied to one actor.
 */
#pragma once
// The shield-carrying patrol: an aggressive enemy that blocks vertically or horizontally and,
// while it attacks, changes its block direction at random intervals and after a number of
// hurting hits, telling its animation each time; it may open its life with one skill.

#include "VTEnemyAIBehaviorAggressive.h"

namespace Vantrel
{
// The patrol's block direction.
enum class eBlockMode : uint8_t
{
  DoNotBlock = 0,
  BlockVertical = 1,
  BlockHorizontal = 2
};
extern const char* const kBlockModeNames;

class EnemyAIBehaviorDescGovernmentPatrol : public EnemyFamilyDesc<EnemyAIBehaviorDescAggressive, 0x99CA1EFFu>
{
public:
  // The template base's constructor cannot reach this override, so a fresh description takes its
  // own three fields from the initialisers below.
  void setToDefault() override;
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  Tessel::Foundation::Name32 m_OpeningSkill;
  glm::vec2 m_BlockSwitchTime{0.0f, 0.0f};
  uint8_t m_HitsBeforeBlockSwitch = 0u;
};

class EnemyAIBehaviorDataGovernmentPatrolDesc : public EnemyFamilyDesc<EnemyAIBehaviorDataAggressiveDesc, 0x5DEB8489u>
{
};

// The identifier is 11 (the enemy base's 3 plus bit 8), so a type identifier check sees an
// aggressive enemy; only the class or type name singles out the patrol.
class EnemyAIBehaviorDataGovernmentPatrol
    : public EnemyFamilyData<EnemyAIBehaviorDataAggressive, EnemyAIBehaviorDataGovernmentPatrolDesc,
                             EnemyTypeID::kAggressive>
{
public:
  // The animation event that tells the actor's animation of a new block direction.
  static const Tessel::Foundation::Name32 kBlockModeChangedEvent;

  Tessel::Foundation::Name32 getTypeName() const override;
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;

  // Takes a raw byte: 0 to 2 match the enumerators, while a value such as 3 fits the enum's
  // storage but names no direction.
  void setBlockMode(unsigned char p_Mode);
  unsigned char getBlockMode() const { return static_cast<unsigned char>(m_BlockMode); }

  float m_BlockSwitchDelay = 0.0f;
  float m_BlockSwitchTimer = 0.0f;
  // Same width as the behaviour's m_HitsBeforeBlockSwitch, so the count can reach any limit set
  // there, up to 255.
  uint8_t m_BlockHitCount = 0u;
  float m_OpeningSkillTime = -1.0f;
  eBlockMode m_BlockMode = eBlockMode::DoNotBlock;
};

class EnemyAIBehaviorGovernmentPatrol
    : public EnemyFamilyBehavior<EnemyAIBehaviorAggressive, EnemyAIBehaviorDataGovernmentPatrol,
                                 EnemyAIBehaviorDescGovernmentPatrol, EnemyAIBehaviorDataGovernmentPatrolDesc>
{
public:
  explicit EnemyAIBehaviorGovernmentPatrol(const Tessel::Core::ObjectDesc* p_Desc);

  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  bool initFromDescription(const Tessel::Core::ObjectDesc& p_Desc) override;
  bool saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const override;
  bool init(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override;
  bool postInit(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override;
  void update(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, float p_Seconds) override;
  bool handleHitMessage(Tessel::Core::ActorControllerComponent* p_Victim, Tessel::Core::GameObject* p_Attacker,
                        Tessel::Core::GameMessage* p_Message, Tessel::Core::GameMessageHitEntry* p_Entry,
                        Tessel::Core::SkillInstance* p_Skill, Tessel::Core::SkillMessageReactionData& p_Reaction) override;
  void handleStateAttack(Tessel::Core::AIComponent* p_Component, Data* p_Data, float p_Seconds,
                         bool p_KeepStrikeWait) override;

  void setOpeningSkill(const Tessel::Foundation::Name32& p_Name) { m_OpeningSkill = p_Name; }
  const Tessel::Foundation::Name32& getOpeningSkill() const { return m_OpeningSkill; }
  void setBlockSwitchTime(const glm::vec2& p_Value) { m_BlockSwitchTime = p_Value; }
  const glm::vec2& getBlockSwitchTime() const { return m_BlockSwitchTime; }
  void setHitsBeforeBlockSwitch(unsigned char p_Value) { m_HitsBeforeBlockSwitch = p_Value; }
  unsigned char getHitsBeforeBlockSwitch() const { return m_HitsBeforeBlockSwitch; }

  Tessel::Foundation::Name32 m_OpeningSkill;
  glm::vec2 m_BlockSwitchTime{0.0f, 0.0f};
  uint8_t m_HitsBeforeBlockSwitch = 0u;

private:
  // Needs a real description, whereas the constructor's pointer may be null.
  void copyOwnFields(const Tessel::Core::ObjectDesc& p_Desc);
  // Takes the family data by reference, so a caller must first rule out the null that familyData
  // gives for another family's data.
  void tryOpeningSkill(EnemyAIBehaviorDataGovernmentPatrol& p_Data, float p_Seconds);
};
} // namespace Vantrel
