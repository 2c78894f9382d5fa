// The nanotech boss: standing still between attacks that are due soon, and taking its
// attacker as target.

#include "VTBossAIBehaviorNanoMonster.h"

#include "TesselCoreAIComponent.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCoreProperty.h"
#include "TesselCoreSerializer.h"
#include "VTActorStates.h"

namespace Vantrel
{
using Tessel::Core::AIComponent;
using Tessel::Core::GameObject;
using Tessel::Core::Skill;
using Tessel::Core::SkillInstance;
using Tessel::Foundation::Name32;

// Makes the boss hold its position between attacks when the next one is due soon, and lets it pick
// up an attacker as target when it has none. startAttack compares the configured window with the
// cooldown and leaves the answer in the data's standStill flag; handleStateAttack reads that flag
// in later frames to decide whether the boss moves. reactToAttacker fills the target references
// that handleStateAttack depends on and takes an idle boss into the Attack state.
void BossAIBehaviorNanoMonsterDesc::serialize(Tessel::Core::Serializer& p_Serializer)
{
  BaseBossAIBehaviorDesc::serialize(p_Serializer);
  p_Serializer.serialize(standStillWindow);
}

Name32 BossAIBehaviorNanoMonsterData::getTypeName() const
{
  static const Name32 s_Name(BossAIBehaviorNanoMonsterDataDesc::kTypeName);
  return s_Name;
}

BossAIBehaviorNanoMonster::BossAIBehaviorNanoMonster(const Tessel::Core::ObjectDesc* p_Desc) : BaseBossAIBehavior(p_Desc)
{
  // A null description also fails this cast, so the window then keeps its initial value.
  if (const auto* desc = dynamic_cast<const BossAIBehaviorNanoMonsterDesc*>(p_Desc))
    standStillWindow = desc->standStillWindow;
}

Name32 BossAIBehaviorNanoMonster::getTypeName() const
{
  static const Name32 s_Name(BossAIBehaviorNanoMonsterDesc::kTypeName);
  return s_Name;
}

void BossAIBehaviorNanoMonster::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  BaseBossAIBehavior::addPropertiesToList(p_List);
  using B = BossAIBehaviorNanoMonster;
  static Tessel::Core::GenericProperty<B, float> s_Window(Name32(0x2A7F2A88u), &B::setStandStillWindow,
                                                          &B::getStandStillWindow);
  // Listed only while the flag is set, so the property list of one object can change with its
  // flags.
  if (hasFlag(SkillBasedFlags::kTrackTargetDuringStrikeInterval))
    p_List.push_back(Tessel::Core::PropertyEntry{&s_Window, 0u});
}

bool BossAIBehaviorNanoMonster::initFromDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  BaseBossAIBehavior::initFromDescription(p_Desc);
  if (const auto* desc = dynamic_cast<const BossAIBehaviorNanoMonsterDesc*>(&p_Desc))
    standStillWindow = desc->standStillWindow;
  return true;
}

bool BossAIBehaviorNanoMonster::saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const
{
  BaseBossAIBehavior::saveToDescription(p_Desc);
  if (auto* desc = dynamic_cast<BossAIBehaviorNanoMonsterDesc*>(&p_Desc))
    desc->standStillWindow = standStillWindow;
  return true;
}

SkillInstance* BossAIBehaviorNanoMonster::startAttack(AIComponent* p_Component, Data* p_Data, float p_Seconds)
{
  SkillInstance* instance = BaseBossAIBehavior::startAttack(p_Component, p_Data, p_Seconds);
  // Read after the base call, so that a cooldown set there is the one compared. A window of 2 with
  // a cooldown of 1.5 means standing still; a cooldown of 2 or more means moving. The flag is
  // updated even if no skill was started.
  if (auto* data = dynamic_cast<BossAIBehaviorNanoMonsterData*>(p_Data))
    data->standStill = standStillWindow > p_Data->AttackCooldown;
  return instance;
}

// Takes at most one attack step per call, in the order forced skill, running combo, cooldown, new
// attack, and then turns, updates the camera and moves. p_Data must not be null.
void BossAIBehaviorNanoMonster::handleStateAttack(AIComponent* p_Component, Data* p_Data, float p_Seconds, Skill* p_Forced)
{
  SkillInstance* started = nullptr;
  bool moved = false;
  Tessel::Core::CharacterStatsComponent* targetStats = p_Data->targetStats.getLive();
  Tessel::Core::ActorControllerComponent* controller = p_Data->getActorController();
  // Without an attackable target the cooldown does not run down either, while turning, camera and
  // movement below still go on.
  if (targetStats != nullptr && targetStats->getAttackable())
  {
    if (p_Forced != nullptr)
    {
      started = startGivenAttack(p_Component, p_Data, p_Seconds, p_Forced);
    }
    else if (controller != nullptr && controller->getActorState() == kActorStateExecutingSkill)
    {
      started = continueCombo(p_Component, p_Data);
    }
    else if (p_Data->AttackCooldown > 0.0f)
    {
      // The call that uses up the cooldown does not attack yet: 0.01 left minus 0.016 gives
      // -0.006, and the next call starts the attack.
      p_Data->AttackCooldown -= p_Seconds;
    }
    else
    {
      started = startAttack(p_Component, p_Data, p_Seconds);
      if (started == nullptr)
      {
        // No skill could be started, so the boss moves at once, whatever standStill says; moved
        // prevents a second movement step below.
        updateCombatMovement(p_Component, p_Data, p_Seconds, nullptr);
        moved = true;
      }
    }
  }
  updateTurnToTarget(p_Component, p_Data, p_Seconds);
  updateCustomCameraSettings(p_Data, p_Component);
  const auto* data = dynamic_cast<const BossAIBehaviorNanoMonsterData*>(p_Data);
  // standStill keeps the value from the last startAttack until the next one, so it covers the
  // whole cooldown in between.
  if (!(data != nullptr && data->standStill) && !moved)
    updateCombatMovement(p_Component, p_Data, p_Seconds, started);
}

bool BossAIBehaviorNanoMonster::reactToAttacker(AIComponent* p_Component, SkillBasedAIBehaviorData* p_Data,
                                                GameObject* p_Attacker)
{
  auto* data = bossData(p_Data);
  if (data == nullptr)
    return false;
  GameObject* current = data->getTargetGameObject();
  // Compared by name and not by address: an attacker with the same name as the current target
  // counts as that target.
  const bool isCurrent = current != nullptr && p_Attacker != nullptr && p_Attacker->getName() == current->getName();
  if (!isCurrent && p_Attacker != nullptr)
  {
    auto* stats = p_Attacker->findComponent<Tessel::Core::CharacterStatsComponent>();
    Tessel::Core::CharacterStatsComponent* own = data->ownStats.getLive();
    // The attacker is taken only if it is attackable, alive and hostile, and only while there is
    // no live target node; an existing target is never replaced here.
    if (stats != nullptr && stats->getAttackable() && stats->getHealth() > 0.0f && stats->isHostileTowards(own) &&
        data->targetNode.getLive() == nullptr)
    {
      Tessel::Core::WeakPtr<Tessel::Core::NodeComponent> node = p_Attacker->getComponent<Tessel::Core::NodeComponent>();
      if (node.getLive() != data->targetNode.getLive())
        data->targetNode = node;
      Tessel::Core::WeakPtr<Tessel::Core::CharacterStatsComponent> targetStats =
          p_Attacker->getComponent<Tessel::Core::CharacterStatsComponent>();
      if (targetStats.getLive() != data->targetStats.getLive())
        data->targetStats = targetStats;
    }
  }
  // Also reached when the attacker was not taken: an idle boss that already has a target node goes
  // to Attack too.
  if (!data->isInState(eBossState::Attack) && data->targetNode.getLive() != nullptr && data->isInState(eBossState::Idle))
    changeState(data, eBossState::Attack, p_Component);
  // False on every path, even when a target was taken.
  return false;
}
} // namespace Vantrel
