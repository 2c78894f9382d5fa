#pragma once
// The enemy that waits for its opponent: it keeps facing its target while it stands, blocks
// suitable hits with a cool-down and strikes back early after a block, and cancels a skill
// whose target went out of reach. Base of the combat prototypes and the fire hazard.

#include "VTEnemyAIBehaviorFamily.h"

namespace Vantrel
{
class EnemyAIBehaviorDescPassive : public EnemyFamilyDesc<BaseEnemyAIBehaviorDesc, 0x71E8B9A5u>
{
};

class EnemyAIBehaviorDataPassiveDesc : public EnemyFamilyDesc<BaseEnemyAIBehaviorDataDesc, 0xC46CBD9Bu>
{
};

class EnemyAIBehaviorDataPassive
    : public EnemyFamilyData<BaseEnemyAIBehaviorData, EnemyAIBehaviorDataPassiveDesc, EnemyTypeID::kPassive>
{
public:
  bool onSkillInstanceUpdate(Tessel::Core::SkillInstance* p_Instance, float p_Seconds) override;

  // While above 0 the enemy does not block.
  float m_BlockCooldown = 0.0f;
};

class EnemyAIBehaviorPassive
    : public EnemyFamilyBehavior<BaseEnemyAIBehavior, EnemyAIBehaviorDataPassive, EnemyAIBehaviorDescPassive,
                                 EnemyAIBehaviorDataPassiveDesc>
{
public:
  // The guard skill during which every hit from a blockable side is blocked.
  static const Tessel::Foundation::Name32 kStanceBlockSkill;

  explicit EnemyAIBehaviorPassive(const Tessel::Core::ObjectDesc* p_Desc) : EnemyFamilyBehavior(p_Desc) {}
  uint32_t getTypeID() const override { return EnemyTypeID::kPassive; }

  bool init(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override;
  void update(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, float p_Seconds) override;
  void onActivate(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override;
  bool handleHitMessage(Tessel::Core::ActorControllerComponent* p_Victim, Tessel::Core::GameObject* p_Attacker,
                        Tessel::Core::GameMessage* p_Message, Tessel::Core::GameMessageHitEntry* p_Entry,
                        Tessel::Core::SkillInstance* p_Skill, Tessel::Core::SkillMessageReactionData& p_Reaction) override;
  bool onHitBlocked(Data* p_Data) override;
  using BaseEnemyAIBehavior::getFollowSpeed;
  float getFollowSpeed(Tessel::Core::AIComponent* p_Component, Data* p_Data) override;

protected:
  // The block cool-down of the actor's data (the families built on this one share it).
  static float* blockCooldownOf(Tessel::Core::AIBehaviorData* p_Data);
  // The turn towards the target of a standing actor.
  static void faceTargetWhileStanding(BaseEnemyAIBehaviorData* p_Data);
};
} // namespace Vantrel
