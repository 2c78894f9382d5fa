/*
 * Splits the zombie into a stored half and a running half. The data description carries a flag
 * byte and three distances; the data class takes them in through initFromDescription and gives
 * them back through saveToDescription. The behaviour declares no instance fields of its own: its
 * update and event methods receive the actor's data, so whatever must last between frames belongs
 * there.
 */
#pragma once
// The zombie wakes in stages: a far player is ignored, a player at middle range starts its
// wake-up (an animation, turning to the player, a countdown), a close player makes it attack
// at once. Attacking, it goes home once the player gets too far from it. Its settings live
// in each actor's data.

#include "VTEnemyAIBehaviorFamily.h"

namespace Vantrel
{
// Adds no fields, since the distances sit in the data description instead.
class EnemyAIBehaviorDescZombie : public EnemyFamilyDesc<BaseEnemyAIBehaviorDesc, 0x7F360928u>
{
};

class EnemyAIBehaviorDataZombieDesc : public EnemyFamilyDesc<BaseEnemyAIBehaviorDataDesc, 0xA6A3A7B2u>
{
public:
  void setToDefault() override;
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  // Packed form of the data's two booleans: waking alone is 1, wake on sight alone is 2, both
  // together are 3.
  uint8_t m_Flags = 0u;
  // With these defaults a player 150 away is attacked at once, one at 300 starts the wake-up and
  // one at 500 is ignored.
  float m_WakeDistance = 200.0f;
  float m_NoticeDistance = 400.0f;
  float m_LeashDistance = 600.0f;
};

class EnemyAIBehaviorDataZombie
    : public EnemyFamilyData<BaseEnemyAIBehaviorData, EnemyAIBehaviorDataZombieDesc, EnemyTypeID::kZombie>
{
public:
  static constexpr uint8_t kFlagWaking = 0x1u;
  static constexpr uint8_t kFlagWakeOnSight = 0x2u;

  bool initFromDescription(const Tessel::Core::ObjectDesc& p_Desc) override;
  bool saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const override;
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;

  bool isWaking() const { return m_Waking; }
  void setWaking(bool p_Value) { m_Waking = p_Value; }
  bool getWakeOnSight() const { return m_WakeOnSight; }
  void setWakeOnSight(bool p_Value) { m_WakeOnSight = p_Value; }
  float getWakeCountdown() const { return m_WakeCountdown; }
  // Stored unchecked; keep it above the wake distance, or no middle range is left in which the
  // wake-up can start.
  void setNoticeDistance(float p_Value) { m_NoticeDistance = p_Value; }
  float getNoticeDistance() const { return m_NoticeDistance; }
  void setWakeDistance(float p_Value) { m_WakeDistance = p_Value; }
  float getWakeDistance() const { return m_WakeDistance; }
  void setLeashDistance(float p_Value) { m_LeashDistance = p_Value; }
  float getLeashDistance() const { return m_LeashDistance; }

  // A plain pointer that holds no reference and is null until set. Like the countdown and the
  // leash check time, it has no field in the description.
  Tessel::Core::GameObject* m_Player = nullptr;
  float m_WakeCountdown = 5.0f;
  float m_WakeDistance = 200.0f;
  float m_NoticeDistance = 600.0f;
  float m_LeashDistance = 600.0f;
  float m_LeashCheckTime = 0.0f;
  // The flag byte the description stores: bit 0 and bit 1.
  bool m_Waking : 1 = false;
  bool m_WakeOnSight : 1 = false;
};

class EnemyAIBehaviorZombie
    : public EnemyFamilyBehavior<BaseEnemyAIBehavior, EnemyAIBehaviorDataZombie, EnemyAIBehaviorDescZombie,
                                 EnemyAIBehaviorDataZombieDesc>
{
public:
  static const Tessel::Foundation::Name32 kWakeAnimation;
  static const Tessel::Foundation::Name32 kSettleAnimation;
  static const Tessel::Foundation::Name32 kReturnAnswerSkill;

  explicit EnemyAIBehaviorZombie(const Tessel::Core::ObjectDesc* p_Desc);
  // The same identifier the data class passes to EnemyFamilyData; change both together.
  uint32_t getTypeID() const override { return EnemyTypeID::kZombie; }

  bool initFromDescription(const Tessel::Core::ObjectDesc& p_Desc) override;
  bool saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const override;
  bool init(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override;
  void onActivate(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override;
  void update(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, float p_Seconds) override;
  bool onGameMessage(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                     Tessel::Core::GameMessage* p_Message) override;
  bool handleHitMessage(Tessel::Core::ActorControllerComponent* p_Victim, Tessel::Core::GameObject* p_Attacker,
                        Tessel::Core::GameMessage* p_Message, Tessel::Core::GameMessageHitEntry* p_Entry,
                        Tessel::Core::SkillInstance* p_Skill, Tessel::Core::SkillMessageReactionData& p_Reaction) override;
  using BaseEnemyAIBehavior::getFollowSpeed;
  // This override would hide the base overloads of the same name; the using-declaration keeps them
  // callable.
  float getFollowSpeed(Tessel::Core::AIComponent* p_Component, Data* p_Data) override;
  bool changeState(Data* p_Data, eEnemyState p_State, Tessel::Core::AIComponent* p_Component) override;

private:
  // Takes the zombie data by reference, so the caller must convert its base pointer and rule out
  // null first.
  void attack(Tessel::Core::AIComponent* p_Component, EnemyAIBehaviorDataZombie& p_Data);
  // Compare the result with a squared setting: a distance of 200 becomes 40000.
  static float groundDistanceSquared(const Tessel::Core::GameObject* p_A, const Tessel::Core::GameObject* p_B);
};
} // namespace Vantrel
