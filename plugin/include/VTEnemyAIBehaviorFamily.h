#pragma once
// What every enemy family shares: four classes (behaviour, per-actor data and a description
// of each) whose type names are the hashes of their class names, and the type identifier
// bits that let game code tell the families apart. The templates below carry the mechanical
// operations; each family adds its own fields and rules on top of them.

#include "VTBaseEnemyAIBehavior.h"

#include "TesselCoreAIComponent.h"
#include "TesselCoreActorControllerComponent.h"

#include <cstdint>

namespace Vantrel
{
// Type identifier bits: the enemy base's 3 plus one bit per family.
namespace EnemyTypeID
{
constexpr uint32_t kEnemy = 3u;
constexpr uint32_t kAggressive = 11u;
constexpr uint32_t kPassive = 19u;
constexpr uint32_t kHeavy = 35u;
constexpr uint32_t kAgile = 67u;
constexpr uint32_t kWorkerRanged = 515u;
constexpr uint32_t kZombie = 0x80003u;
constexpr uint32_t kBoss = 0x10001u;
} // namespace EnemyTypeID

// The carried type name of a family description that keeps its base's until it is saved.
constexpr uint32_t kBaseDescriptionTypeName = 0u;

// A description that stamps a type name over the base description's defaults. kTypeName is the
// family's name (its behaviour's, or the data type name its behaviour reports); the name the
// description carries is the same unless the family's files name it apart, and a family whose
// fresh description carries its base's name passes kBaseDescriptionTypeName.
template <class TBase, uint32_t TTypeName, uint32_t TCarriedTypeName = TTypeName>
class EnemyFamilyDesc : public TBase
{
public:
  static constexpr uint32_t kTypeName = TTypeName;
  static constexpr uint32_t kCarriedTypeName = TCarriedTypeName;

  EnemyFamilyDesc() { stampTypeName(); }
  void setToDefault() override
  {
    TBase::setToDefault();
    stampTypeName();
  }

protected:
  void stampTypeName()
  {
    if constexpr (TCarriedTypeName != kBaseDescriptionTypeName)
      this->setTypeName(Tessel::Foundation::Name32(TCarriedTypeName));
  }
};

// Per-actor data of a family: its type identifier and the data description it makes.
template <class TBase, class TDataDesc, uint32_t TTypeID>
class EnemyFamilyData : public TBase
{
public:
  uint32_t getTypeID() const override { return TTypeID; }
  Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc> createDescriptionObject() const override
  {
    return Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc>(new TDataDesc());
  }
};

// The behaviour side: the constructor applies the base values of the description a second
// time through the base's own initFromDescription (the family's values follow in the
// family's constructor), and the creation operations make the family's classes.
template <class TBase, class TData, class TDesc, class TDataDesc>
class EnemyFamilyBehavior : public TBase
{
public:
  using DescriptionClass = TDesc;
  using FamilyData = TData;

  explicit EnemyFamilyBehavior(const Tessel::Core::ObjectDesc* p_Desc) : EnemyFamilyBehavior(p_Desc, true) {}
  // A family that reads only descriptions of its own type asks for the base constructor alone.
  EnemyFamilyBehavior(const Tessel::Core::ObjectDesc* p_Desc, bool p_ApplyBaseAgain) : TBase(p_Desc)
  {
    if (p_Desc != nullptr && p_ApplyBaseAgain)
      TBase::initFromDescription(*p_Desc);
  }

  Tessel::Foundation::Name32 getTypeName() const override { return Tessel::Foundation::Name32(TDesc::kTypeName); }
  Tessel::Core::ObjectDesc* createDescriptionObject() const override { return new TDesc(); }
  Tessel::Core::AIBehaviorData* createAIBehaviorData(Tessel::Core::AIComponent* p_Component) const override
  {
    return new TData();
  }
  Tessel::Foundation::Name32 getAIBehaviorDataTypeName() const override
  {
    return Tessel::Foundation::Name32(TDataDesc::kTypeName);
  }
  Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc> createAIBehaviorDataDesc() const override
  {
    return Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc>(new TDataDesc());
  }

protected:
  // The family data of the actor; null for data of another family.
  static TData* familyData(Tessel::Core::AIBehaviorData* p_Data) { return dynamic_cast<TData*>(p_Data); }
};

// Helpers the families share.
namespace EnemyFamily
{
// The reaction-data bit that tells the combat rules the hit was blocked.
constexpr uint32_t kReactionFlagBlocked = 0x100u;

// The actor's component of that type through the AI component (null when there is none).
template <class T>
T* actorComponent(Tessel::Core::AIComponent* p_Component)
{
  Tessel::Core::GameObject* actor = p_Component != nullptr ? p_Component->getGameObject() : nullptr;
  return actor != nullptr ? actor->findComponent<T>() : nullptr;
}

// The action hint and turn spring the calmer families set when their AI becomes active.
void applyActivationStance(Tessel::Core::AIComponent* p_Component, bool p_SetHint, float p_TurnSpringSmoothTime);

// The AI data of the actor whose controller was hit (null without one).
BaseEnemyAIBehaviorData* victimData(Tessel::Core::ActorControllerComponent* p_Victim);

// One frame of the reaction pause the enemy base starts after a backstab or riposte: true
// while the pause holds the actor this frame (the frame it runs out included, which gives
// back the saved action hint and, with the flag, takes actor flag 8 away).
bool runReactionPause(BaseEnemyAIBehaviorData* p_Data, float p_Seconds, bool p_RemoveActorFlag);

// The approach within striking range: the speed drops to the tracking speed between the
// follow distance and the tracking distance, and a moving actor with a strike due follows.
void easeApproach(BaseEnemyAIBehavior& p_Behavior, Tessel::Core::AIComponent* p_Component,
                  BaseEnemyAIBehaviorData* p_Data);

// The follow speed from the actor's own speed factor, whatever group it belongs to.
float plainFollowSpeed(const BaseEnemyAIBehavior& p_Behavior, BaseEnemyAIBehaviorData* p_Data);

// Whether the enemy may block the hit: the actor stands, walks or guards, the hit comes
// from a blockable side, the block is off its cool-down, the enemy has a target, the
// skill can be blocked, and both the behaviour and the actor allow blocking.
bool canBlockHit(const BaseEnemyAIBehavior& p_Behavior, BaseEnemyAIBehaviorData* p_Data,
                 Tessel::Core::ActorControllerComponent* p_Victim, Tessel::Core::GameObject* p_Attacker,
                 Tessel::Core::SkillInstance* p_Skill, float p_BlockCooldown);
bool isBlockableZone(uint32_t p_Zone);

// The plain hit reaction of the melee families: the combat rules start from reaction code 1.
void handleHitWithPlainReaction(SkillBasedAIBehavior& p_Behavior, Tessel::Core::ActorControllerComponent* p_Victim,
                                Tessel::Core::GameObject* p_Attacker, Tessel::Core::GameMessage* p_Message,
                                Tessel::Core::GameMessageHitEntry* p_Entry, Tessel::Core::SkillInstance* p_Skill,
                                Tessel::Core::SkillMessageReactionData& p_Reaction);

// The combat rules' handling of a hit the enemy blocked.
void processBlockedHit(Tessel::Core::GameMessage* p_Message, Tessel::Core::SkillInstance* p_Skill,
                       Tessel::Core::GameObject* p_Attacker, Tessel::Core::ActorControllerComponent* p_Victim,
                       Tessel::Core::SkillMessageReactionData& p_Reaction);
} // namespace EnemyFamily
} // namespace Vantrel
