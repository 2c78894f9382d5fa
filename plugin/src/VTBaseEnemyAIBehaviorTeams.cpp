// How an enemy reacts to attackers and alerts, its threat tier against the player, and
// teaming up with enemies that fight the same target.

#include "VTBaseEnemyAIBehavior.h"
#include "VTNextMainGameState.h"
#include "VTWorldFrame.h"

#include "TesselCoreLevel.h"

#include <algorithm>
#include <cmath>

namespace Vantrel
{
using Tessel::Core::ActorControllerComponent;
using Tessel::Core::AIComponent;
using Tessel::Core::CharacterStatsComponent;
using Tessel::Core::GameObject;
using Tessel::Foundation::Name32;

namespace
{
// Hint used by onAlertEvent, which also enters Attack; the next one belongs to the event that
// leaves the state alone.
const Name32 kHintAlert(0xAA0F9F49u);
const Name32 kHintAlertNoAttack(0x94453F6Eu);

// Missing stats count as no opponent, so callers can pass a lookup result unchecked. Hostility is
// asked of the other side towards p_Own, not the reverse.
bool isValidOpponent(const CharacterStatsComponent* p_Stats, const CharacterStatsComponent* p_Own)
{
  return p_Stats != nullptr && p_Stats->getAttackable() && p_Stats->getHealth() > 0.0f &&
         p_Stats->isHostileTowards(p_Own);
}

// Maps levels onto a repeating band of 1 to 10 from level 11 on: 11 gives 1, 20 gives 10, 21 gives
// 1 again and 25 gives 5. Levels 0 to 10 pass unchanged.
uint32_t foldLevel(uint32_t p_Level)
{
  return p_Level < 11u ? p_Level : (p_Level - 11u) % 10u + 1u;
}

} // namespace

// First settles whom to fight, then whether the current state lets the enemy start fighting. The
// result is false on every path, so the effects show in p_Data and not in the return value.
bool BaseEnemyAIBehavior::reactToAttacker(AIComponent* p_Component, SkillBasedAIBehaviorData* p_Data,
                                          GameObject* p_Attacker)
{
  Data* data = asEnemyData(p_Data);
  if (data == nullptr || p_Attacker == nullptr)
    return false;
  auto* attackerController = p_Attacker->findComponent<ActorControllerComponent>();
  if (attackerController != nullptr && attackerController->getActorState() == EnemyActorState::kDead)
    return false;
  const float now = getEngineSeconds();
  CharacterStatsComponent* own = data->ownStats.getLive();
  bool keepTarget = false;
  if (GameObject* target = data->getTargetGameObject())
  {
    // The cached stats may still belong to an earlier target, so they are fetched again when their
    // owner is not the current one; the check below would otherwise judge the wrong character.
    if (data->targetStats.getLive() == nullptr || data->targetStats.getLive()->getGameObject() != target)
      data->targetStats = target->getComponent<CharacterStatsComponent>();
    if (!isValidOpponent(data->targetStats.getLive(), own))
    {
      // Target, node and stats are dropped together so that no part of the old target outlives the
      // others. keepTarget stays false, which lets the attacker take its place below.
      data->notifyTargetChange(nullptr);
      data->targetNode = Tessel::Core::WeakPtr<Tessel::Core::NodeComponent>();
      data->targetStats = Tessel::Core::WeakPtr<CharacterStatsComponent>();
      data->targetAcquiredTime = 10.0f;
    }
    else if (target->getName() == p_Attacker->getName() || now <= data->targetAcquiredTime + 7.5f)
    {
      // A valid target is kept without looking at the attacker if both have the same name or it
      // was acquired at most 7.5 seconds ago: one taken at 20 s is held this way until 27.5 s.
      keepTarget = true;
    }
  }
  if (!keepTarget)
  {
    auto* attackerStats = p_Attacker->findComponent<CharacterStatsComponent>();
    if (!isValidOpponent(attackerStats, own))
      return false;
    // Reached with a valid attacker. The chase timer restarts even if the old target is still
    // valid and stays; the attacker replaces it only when it is gone or no longer a valid
    // opponent.
    data->chaseTimer = 0.0f;
    if (!data->hasLiveTarget() || !isValidOpponent(data->targetStats.getLive(), own))
    {
      data->notifyTargetChange(p_Attacker);
      data->targetNode = p_Attacker->getComponent<Tessel::Core::NodeComponent>();
      data->targetStats = p_Attacker->getComponent<CharacterStatsComponent>();
      data->targetAcquiredTime = now;
    }
  }
  // An enemy that already attacks must not enter the state again, and one without the kAttack flag
  // may have picked a target above but does not act on it.
  if (data->getState() == eEnemyState::Attack || !data->hasLiveTarget() ||
      (data->m_EnemyFlags & eEnemyAction::kAttack) == 0u)
    return false;
  switch (data->getState())
  {
  case eEnemyState::Relaxed:
  {
    // A relaxed enemy only gets the combat animation hint here; its state is not changed by this
    // call.
    GameObject* actor = data->getActorGameObject();
    if (auto* skeleton = actor != nullptr ? actor->findComponent<Tessel::Core::SkeletalAnimationComponent>() : nullptr)
      skeleton->setAnimationSelectorActionHint(Name32("combat"));
    break;
  }
  // In these states the hit may change the target, but the state is left to run on.
  case eEnemyState::ReturnToValidNavmesh:
  case eEnemyState::UsingLine:
  case eEnemyState::Transition:
    break;
  case eEnemyState::WaitingForLine:
  {
    GameObject* actor = data->getActorGameObject();
    GameObject* target = data->getTargetGameObject();
    // While waiting for a line, the enemy attacks only if the target is less than 300 units above
    // or below it. A target 250 higher starts the attack, one exactly 300 higher does not.
    if (actor != nullptr && target != nullptr &&
        std::fabs(target->getWorldPosition().y - actor->getWorldPosition().y) < 300.0f)
      changeState(data, eEnemyState::Attack, p_Component);
    break;
  }
  default:
    changeState(data, eEnemyState::Attack, p_Component);
    break;
  }
  return false;
}

namespace
{
// Without a skeleton nothing changes, not even the pause time. Otherwise the running hint is
// stored before the new one overwrites it, since it could not be read back afterwards.
void setAlertHint(BaseEnemyAIBehaviorData* p_Data, Name32 p_Hint)
{
  GameObject* actor = p_Data->getActorGameObject();
  auto* skeleton = actor != nullptr ? actor->findComponent<Tessel::Core::SkeletalAnimationComponent>() : nullptr;
  if (skeleton == nullptr)
    return;
  p_Data->m_SavedActionHint = skeleton->getAnimationSelectorActionHint();
  p_Data->m_ReactionPauseTime = 1.5f;
  if (ActorControllerComponent* controller = p_Data->getActorController())
    controller->removeActorFlags(8u);
  skeleton->setAnimationSelectorActionHint(p_Hint);
}
} // namespace

void BaseEnemyAIBehavior::onAlertEvent(AIComponent* p_Component, Data* p_Data)
{
  // The state changes first, so the hint that setAlertHint saves and replaces is the one in force
  // after the change.
  changeState(p_Data, eEnemyState::Attack, p_Component);
  setAlertHint(p_Data, kHintAlert);
}

void BaseEnemyAIBehavior::onAlertEventNoAttack(AIComponent* p_Component, Data* p_Data)
{
  setAlertHint(p_Data, kHintAlertNoAttack);
}

// Applies the level, then derives a threat tier from how far the enemy's folded level lies above
// the player's. Without own stats or a player the level is still applied and the tier stays as it
// is.
void BaseEnemyAIBehavior::assignCharacterLevel(AIComponent* p_Component, Data* p_Data, uint32_t p_Level)
{
  GameObject* actor = p_Data->getActorGameObject();
  applyCharacterLevel(actor != nullptr ? actor->findComponent<ActorControllerComponent>() : nullptr, p_Level);
  CharacterStatsComponent* own = p_Data->ownStats.getLive();
  // The player's level as the action-driven game keeps it; outside that game there is no
  // player to measure against.
  NextMainGameState* game = NextMainGameState::hasInstance() ? NextMainGameState::getInstance() : nullptr;
  CharacterStatsComponent* playerStats = game != nullptr ? game->m_CharacterStats.getLive() : nullptr;
  if (own == nullptr || playerStats == nullptr)
    return;
  // The casts come before the subtraction because an unsigned difference would wrap to a huge
  // number when the player is ahead.
  const int32_t difference = static_cast<int32_t>(foldLevel(own->getCharacterLevel())) -
                             static_cast<int32_t>(foldLevel(playerStats->getCharacterLevel()));
  const Tessel::Core::CharacterStatsBlueprint* blueprint = own->getCharacterStatsBlueprint();
  // A tier that is already set is left alone, so later level changes do not add to it. Bit 0 of
  // the blueprint flags also keeps the tier untouched.
  if (blueprint == nullptr || (blueprint->getBlueprintFlags() & 1u) != 0u || own->getThreatTier() != 0.0f)
    return;
  float tier = own->getThreatTier();
  // Every two levels of lead add one tier. Own level 16 folds to 6; against a player at 3 the lead
  // is 3 and the tier 1. A lead of 10 would give 5 and is capped at 4.
  if (difference >= 2)
    tier += static_cast<float>(difference / 2);
  own->setThreatTier(std::min(std::trunc(tier), 4.0f));
}

// ---------------------------------------------------------------------------------------
// Teams.

void BaseEnemyAIBehavior::tryTeamUpOtherEnemies(Data* p_Data)
{
  gatherTeamMembers(p_Data);
  GameObject* actor = p_Data->getActorGameObject();
  // gatherTeamMembers returns without clearing the list when there is no target or actor, so a
  // filled list alone does not prove a team; both are tested as well.
  if (!p_Data->teamMembers.empty() && actor != nullptr && p_Data->hasLiveTarget())
  {
    assignTeamLeader(p_Data, actor);
    return;
  }
  if (!p_Data->teamActive)
    return;
  // From here the team is dissolved for this enemy. A dead one loses its team flags but keeps its
  // buffs.
  p_Data->teamFollower = false;
  p_Data->teamActive = false;
  ActorControllerComponent* controller = p_Data->getActorController();
  if (controller != nullptr && controller->getActorState() == EnemyActorState::kDead)
    return;
  if (auto* gear = actor != nullptr ? actor->findComponent<Tessel::Core::CombatGearComponent>() : nullptr)
  {
    // Both buffs are removed because the role flag has just been cleared; the enemy carried one or
    // the other.
    gear->removeBuff(m_TeamUpBuffNameA);
    gear->removeBuff(m_TeamUpBuffNameB);
  }
}

void BaseEnemyAIBehavior::gatherTeamMembers(Data* p_Data)
{
  Tessel::Core::Level* level = Tessel::Core::LevelManager::getInstance()->getMainLevel();
  GameObject* target = p_Data->getTargetGameObject();
  GameObject* actor = p_Data->getActorGameObject();
  if (level == nullptr || target == nullptr || actor == nullptr)
    return;
  p_Data->teamMembers.clear();
  for (const auto& object : level->getObjects())
  {
    auto* component = object->findComponent<AIComponent>();
    Data* other = component != nullptr ? asEnemyData(component->getAIBehaviorData()) : nullptr;
    // Members share this enemy's exact target, are not dead and stand within 2000 units; 4000000
    // is that range squared, which saves a square root per object.
    if (other == nullptr || object.get() == actor || other->getState() == eEnemyState::Dead ||
        other->getTargetGameObject() != target ||
        squaredDistance(object->getWorldPosition(), actor->getWorldPosition()) > 4000000.0f)
      continue;
    p_Data->teamMembers.push_back(other);
  }
  // Each member also learns of this enemy and of the other members, even those outside its own
  // range. The loops can append safely because this enemy's own actor was skipped above, so the
  // list they walk is not the one that grows.
  for (Data* member : p_Data->teamMembers)
  {
    auto append = [member](Data* p_Entry) {
      const bool bothActive = member->teamActive && p_Entry->teamActive;
      if (!bothActive ||
          std::find(member->teamMembers.begin(), member->teamMembers.end(), p_Entry) == member->teamMembers.end())
        member->teamMembers.push_back(p_Entry);
    };
    append(p_Data);
    for (Data* other : p_Data->teamMembers)
    {
      if (other != member)
        append(other);
    }
  }
}

void BaseEnemyAIBehavior::assignTeamLeader(Data* p_Data, GameObject* p_Actor)
{
  p_Data->teamActive = true;
  GameObject* target = p_Data->getTargetGameObject();
  if (target == nullptr)
    return;
  const glm::vec3 goal = target->getWorldPosition();
  const float own = squaredDistance(p_Actor->getWorldPosition(), goal);
  Data* leader = p_Data;
  // All distances here are squared. If this enemy is a follower, somebody else leads, so the
  // search starts from 3000 units squared instead of its own distance.
  float leaderDistance = p_Data->teamFollower ? 9000000.0f : own;
  bool anyLeaderKnown = p_Data->teamFollower;
  Data* nearest = p_Data;
  float nearestDistance = own;
  bool frozen = false;
  for (Data* member : p_Data->teamMembers)
  {
    GameObject* memberActor = member->getActorGameObject();
    if (memberActor == nullptr)
      continue;
    const float distance = squaredDistance(memberActor->getWorldPosition(), goal);
    if (member->teamFollower)
      anyLeaderKnown = true;
    // A member that is not a follower counts as leader only once some follower is known; before
    // roles are handed out, nobody is one.
    if (anyLeaderKnown && distance < leaderDistance && !member->teamFollower)
    {
      leader = member;
      leaderDistance = distance;
    }
    if (distance < nearestDistance)
    {
      nearest = member;
      nearestDistance = distance;
    }
    // One member that refuses a change blocks it for the whole team.
    if (!frozen && !member->allowsTeamLeaderChange())
      frozen = true;
  }
  if (frozen)
    return;
  // Leadership moves only to a member less than half as far from the target, so two
  // members at nearly equal distances do not swap it every time.
  if (anyLeaderKnown && (nearest == leader || nearestDistance >= 0.25f * leaderDistance))
    return;
  std::vector<Data*> team{p_Data};
  team.insert(team.end(), p_Data->teamMembers.begin(), p_Data->teamMembers.end());
  for (Data* member : team)
  {
    // The role is stored before the gear check, so a member without gear still has one.
    member->teamFollower = member != nearest;
    GameObject* memberActor = member->getActorGameObject();
    auto* gear = memberActor != nullptr ? memberActor->findComponent<Tessel::Core::CombatGearComponent>() : nullptr;
    // Buff names come from the member's own behavior, as teams can mix enemies with different
    // ones.
    const BaseEnemyAIBehavior* behavior = member->enemyBehavior != nullptr ? member->enemyBehavior : this;
    if (gear == nullptr)
      continue;
    if (member == nearest)
    {
      // The buff of the other role goes first, so a change of leader does not leave a member with
      // both.
      gear->removeBuff(behavior->m_TeamUpBuffNameA);
      gear->addBuff(behavior->m_TeamUpBuffNameB, 0, true);
    }
    else
    {
      gear->removeBuff(behavior->m_TeamUpBuffNameB);
      gear->addBuff(behavior->m_TeamUpBuffNameA, 0, true);
    }
  }
}
} // namespace Vantrel
