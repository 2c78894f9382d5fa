#pragma once
// The slow, heavily built fighter: blocks suitable hits and recovers from a block faster
// than the passive enemy, but neither turns on the spot to face its target nor strikes
// back early after a block.

#include "VTEnemyAIBehaviorFamily.h"

namespace Vantrel
{
class EnemyAIBehaviorDescHeavy : public EnemyFamilyDesc<BaseEnemyAIBehaviorDesc, 0x14B50BE5u>
{
};

class EnemyAIBehaviorDataHeavyDesc : public EnemyFamilyDesc<BaseEnemyAIBehaviorDataDesc, 0xF0452ADBu>
{
};

class EnemyAIBehaviorDataHeavy
    : public EnemyFamilyData<BaseEnemyAIBehaviorData, EnemyAIBehaviorDataHeavyDesc, EnemyTypeID::kHeavy>
{
public:
  // While above 0 the enemy does not block.
  float m_BlockCooldown = 0.0f;
};

class EnemyAIBehaviorHeavy
    : public EnemyFamilyBehavior<BaseEnemyAIBehavior, EnemyAIBehaviorDataHeavy, EnemyAIBehaviorDescHeavy,
                                 EnemyAIBehaviorDataHeavyDesc>
{
public:
  explicit EnemyAIBehaviorHeavy(const Tessel::Core::ObjectDesc* p_Desc) : EnemyFamilyBehavior(p_Desc) {}
  uint32_t getTypeID() const override { return EnemyTypeID::kHeavy; }

  bool init(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override;
  void update(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, float p_Seconds) override;
  void onActivate(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override;
  bool handleHitMessage(Tessel::Core::ActorControllerComponent* p_Victim, Tessel::Core::GameObject* p_Attacker,
                        Tessel::Core::GameMessage* p_Message, Tessel::Core::GameMessageHitEntry* p_Entry,
                        Tessel::Core::SkillInstance* p_Skill, Tessel::Core::SkillMessageReactionData& p_Reaction) override;
  bool onHitBlocked(Data* p_Data) override;
  using BaseEnemyAIBehavior::getFollowSpeed;
  float getFollowSpeed(Tessel::Core::AIComponent* p_Component, Data* p_Data) override;
};
} // namespace Vantrel
