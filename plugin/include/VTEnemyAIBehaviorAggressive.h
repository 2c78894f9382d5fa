#pragma once
// The ordinary melee enemy: announces that it spotted the player, eases off its approach
// within striking range and sits out the reaction pauses of the enemy base; the fight
// itself is the enemy base's state machine. Base of the patrols, the statue and the
// scavenger.

#include "VTEnemyAIBehaviorFamily.h"

namespace Vantrel
{
class EnemyAIBehaviorDescAggressive : public EnemyFamilyDesc<BaseEnemyAIBehaviorDesc, 0x946FA2C6u>
{
};

class EnemyAIBehaviorDataAggressiveDesc : public EnemyFamilyDesc<BaseEnemyAIBehaviorDataDesc, 0xAEEA7750u>
{
};

class EnemyAIBehaviorDataAggressive
    : public EnemyFamilyData<BaseEnemyAIBehaviorData, EnemyAIBehaviorDataAggressiveDesc, EnemyTypeID::kAggressive>
{
public:
  EnemyAIBehaviorDataAggressive() { m_ReactionPauseTime = 0.0f; }
  Tessel::Foundation::Name32 getTypeName() const override;
};

class EnemyAIBehaviorAggressive
    : public EnemyFamilyBehavior<BaseEnemyAIBehavior, EnemyAIBehaviorDataAggressive, EnemyAIBehaviorDescAggressive,
                                 EnemyAIBehaviorDataAggressiveDesc>
{
public:
  // Fired on the behaviour (shared by its actors) with the spotting actor as sender.
  static const Tessel::Foundation::Name32 EventPlayerSpotted;

  explicit EnemyAIBehaviorAggressive(const Tessel::Core::ObjectDesc* p_Desc) : EnemyFamilyBehavior(p_Desc) {}
  uint32_t getTypeID() const override { return EnemyTypeID::kAggressive; }

  bool init(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override;
  void update(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, float p_Seconds) override;
  bool onGameMessage(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                     Tessel::Core::GameMessage* p_Message) override;
  void onActivate(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override;
  void handleStateAttack(Tessel::Core::AIComponent* p_Component, Data* p_Data, float p_Seconds,
                         bool p_KeepStrikeWait) override;
  bool handleHitMessage(Tessel::Core::ActorControllerComponent* p_Victim, Tessel::Core::GameObject* p_Attacker,
                        Tessel::Core::GameMessage* p_Message, Tessel::Core::GameMessageHitEntry* p_Entry,
                        Tessel::Core::SkillInstance* p_Skill, Tessel::Core::SkillMessageReactionData& p_Reaction) override;
  using BaseEnemyAIBehavior::getFollowSpeed;
  float getFollowSpeed(Tessel::Core::AIComponent* p_Component, Data* p_Data) override;
};
} // namespace Vantrel
