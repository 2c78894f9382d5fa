#pragma once
// The agile enemy that stalks the player while cloaked: on its events it hides its marker
// and health bar, drops the player's lock-on and relocates to a random point around the
// player while its model is invisible; hits make it lockable again and end a relocation,
// incoming attacks make it dodge, and a destroyed cloaking device hides its parts.

#include "VTEnemyAIBehaviorAgile.h"

namespace Vantrel
{
class EnemyAIBehaviorDescHunter : public EnemyFamilyDesc<EnemyAIBehaviorDescAgile, 0xBF0153A2u>
{
};

class EnemyAIBehaviorDataHunterDesc : public EnemyFamilyDesc<EnemyAIBehaviorDataAgileDesc, 0xE66EF22Cu>
{
};

class EnemyAIBehaviorDataHunter : public EnemyAIBehaviorDataAgile
{
public:
  Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc> createDescriptionObject() const override
  {
    return Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc>(new EnemyAIBehaviorDataHunterDesc());
  }
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  bool onSkillInstanceFinished(Tessel::Core::SkillInstance* p_Instance) override;
  // A relocating hunter keeps its team role.
  bool allowsTeamLeaderChange() override;

  void setRelocateWhenCloaked(bool p_Value) { m_RelocateWhenCloaked = p_Value; }
  bool getRelocateWhenCloaked() const { return m_RelocateWhenCloaked; }
  // Whether a relocation runs or its movement is still animated.
  bool isRelocating() const;

  // 1 while a relocation around the player runs.
  int32_t m_Relocating = 0;
  bool m_RelocateWhenCloaked = true;
};

class EnemyAIBehaviorHunter
    : public EnemyFamilyBehavior<EnemyAIBehaviorAgile, EnemyAIBehaviorDataHunter, EnemyAIBehaviorDescHunter,
                                 EnemyAIBehaviorDataHunterDesc>
{
public:
  static const Tessel::Foundation::Name32 kRelocationEndEvent;
  static const Tessel::Foundation::Name32 kMarkerRestoreEvent;
  static const Tessel::Foundation::Name32 kMarkerFadeEvent;
  static const Tessel::Foundation::Name32 kCloakedEvent;
  // The actor's vector property that carries it to its relocation point.
  static const Tessel::Foundation::Name32 kRelocationProperty;
  static const Tessel::Foundation::Name32 kRelocationAnimation;
  static const Tessel::Foundation::Name32 kRecoverSequence;
  static const Tessel::Foundation::Name32 kSenderSequence;
  static const Tessel::Foundation::Name32 kForcedReaction;
  static const Tessel::Foundation::Name32 kCloakingDeviceDestroyed;
  static const Tessel::Foundation::Name32 kStunnedEntry;
  // Hunters spawned here ignore incoming attacks.
  static const Tessel::Foundation::Name32 kPassiveSpawnName;

  explicit EnemyAIBehaviorHunter(const Tessel::Core::ObjectDesc* p_Desc) : EnemyFamilyBehavior(p_Desc) {}

  bool saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const override;
  void getEventList(Tessel::Core::AIEventList& p_List) const override;
  bool onEvent(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
               Tessel::Core::EventArgs& p_Args) override;
  void update(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, float p_Seconds) override;
  bool onGameMessage(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                     Tessel::Core::GameMessage* p_Message) override;
  bool handleHitMessage(Tessel::Core::ActorControllerComponent* p_Victim, Tessel::Core::GameObject* p_Attacker,
                        Tessel::Core::GameMessage* p_Message, Tessel::Core::GameMessageHitEntry* p_Entry,
                        Tessel::Core::SkillInstance* p_Skill, Tessel::Core::SkillMessageReactionData& p_Reaction) override;
  void handleStateAttack(Tessel::Core::AIComponent* p_Component, Data* p_Data, float p_Seconds,
                         bool p_KeepStrikeWait) override;
  bool tryActivateComboSkill(Tessel::Core::AIComponent* p_Component, SkillBasedAIBehaviorData* p_Data,
                             Tessel::Foundation::Name32 p_NextSkill) override;
  void assignTeamLeader(Data* p_Data, Tessel::Core::GameObject* p_Actor) override;

  // A point 300 to 550 units from the player on one of the player's four axes.
  static glm::vec3 getRelocationPoint();

private:
  void startRelocation(EnemyAIBehaviorDataHunter& p_Data);
};
} // namespace Vantrel
