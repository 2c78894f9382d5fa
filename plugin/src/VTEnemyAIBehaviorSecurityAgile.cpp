/*
 * Extends the agile enemy behaviour with a parry that leads to a counter skill. handleHitMessage
 * judges a hit and marks the counter as pending in the data object; a later update activates the
 * skill and leaves the parry stance. A streak of swings along one axis can earn a parry even
 * outside the stance, and its counters live in the same data object. Announced attacks take a
 * separate path through onGameMessage, where a random roll decides on an evade. The descriptions
 * carry the counter skill's name and the switch for counting swings.
 */
#include "VTEnemyAIBehaviorSecurityAgile.h"

#include "TesselCoreCombat.h"
#include "TesselCorePerceptionComponent.h"
#include "TesselCoreProperty.h"
#include "TesselCoreSerializer.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreSkillManager.h"
#include "TesselMath2Util.h"
#include "VTActorStates.h"

#include <cmath>

namespace Vantrel
{
using Tessel::Core::ActorControllerComponent;
using Tessel::Core::AIComponent;
using Tessel::Core::GameObject;
using Tessel::Core::SkillInstance;
using Tessel::Foundation::Name32;

const Name32 EnemyAIBehaviorSecurityAgile::kMoveAnimation(0x0685B7B1u);

namespace
{
// Hits that are counted but never parried.
const Name32 kUnparriedAlias(0xAA0F9F49u);
const Name32 kUnparriedInstanceSkills[] = {Name32(0xBD98F537u), Name32(0x6C909BCFu), Name32(0x10A660DEu)};
const Name32 kUnparriedSkill(0x10A5609Fu);
constexpr uint32_t kUnblockableInstance = 0x40u;
constexpr uint32_t kReactionParried = 0x08u;

// Decides by the skill alone whether a hit may be parried. A hit without a skill instance, or with
// an instance that has no skill, passes as eligible. The skill's own name and the instance's name
// are tested against different lists.
bool isParryEligible(const SkillInstance* p_Skill)
{
  const Tessel::Core::Skill* skill = p_Skill != nullptr ? p_Skill->getSkill() : nullptr;
  if (skill == nullptr)
    return true;
  if (skill->getCooldownAlias() == kUnparriedAlias || skill->getName() == kUnparriedSkill)
    return false;
  for (const Name32& name : kUnparriedInstanceSkills)
    if (p_Skill->getSkillName() == name)
      return false;
  return true;
}
} // namespace

// Only the own name: the agile values and the type name stay as they are.
void EnemyAIBehaviorDescSecurityAgile::setToDefault()
{
  m_ParryCounterSkillName = Name32::Blank;
}

void EnemyAIBehaviorDescSecurityAgile::serialize(Tessel::Core::Serializer& p_Serializer)
{
  EnemyAIBehaviorDescAgile::serialize(p_Serializer);
  p_Serializer.serialize(m_ParryCounterSkillName);
}

void EnemyAIBehaviorDataSecurityAgileDesc::setToDefault()
{
  EnemyFamilyDesc::setToDefault();
  // An inherited field: at 0.5, about half of the announced attacks that pass the checks in
  // onGameMessage lead to an evade attempt.
  EvadeCurrentProbability = 0.5f;
  m_CountSwingDirections = false;
}

void EnemyAIBehaviorDataSecurityAgileDesc::serialize(Tessel::Core::Serializer& p_Serializer)
{
  EnemyAIBehaviorDataAgileDesc::serialize(p_Serializer);
  p_Serializer.serialize(m_CountSwingDirections);
}

bool EnemyAIBehaviorDataSecurityAgile::initFromDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  EnemyAIBehaviorDataAgile::initFromDescription(p_Desc);
  if (const auto* desc = dynamic_cast<const EnemyAIBehaviorDataSecurityAgileDesc*>(&p_Desc))
    m_CountSwingDirections = desc->m_CountSwingDirections;
  return true;
}

bool EnemyAIBehaviorDataSecurityAgile::saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const
{
  EnemyAIBehaviorDataAgile::saveToDescription(p_Desc);
  if (auto* desc = dynamic_cast<EnemyAIBehaviorDataSecurityAgileDesc*>(&p_Desc))
    desc->m_CountSwingDirections = m_CountSwingDirections;
  return true;
}

void EnemyAIBehaviorDataSecurityAgile::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  EnemyAIBehaviorDataAgile::addPropertiesToList(p_List);
  using D = EnemyAIBehaviorDataSecurityAgile;
  // Function-local statics are built once and shared by all data objects, so the pointers put in
  // the list stay valid after this call.
  static Tessel::Core::GenericProperty<D, bool> s_Count(Name32(0xFCFDA652u), &D::setCountSwingDirections,
                                                        &D::getCountSwingDirections);
  static Tessel::Core::GenericReadOnlyProperty<D, unsigned int> s_Horizontal(Name32(0x77F1FEEEu),
                                                                             &D::getHorizontalHitCount);
  static Tessel::Core::GenericReadOnlyProperty<D, unsigned int> s_Vertical(Name32(0x227268A0u), &D::getVerticalHitCount);
  p_List.push_back(Tessel::Core::PropertyEntry{&s_Count, 0u});
  p_List.push_back(Tessel::Core::PropertyEntry{&s_Horizontal, 0u});
  p_List.push_back(Tessel::Core::PropertyEntry{&s_Vertical, 0u});
}

EnemyAIBehaviorSecurityAgile::EnemyAIBehaviorSecurityAgile(const Tessel::Core::ObjectDesc* p_Desc)
    : EnemyFamilyBehavior(p_Desc)
{
  if (const auto* desc = dynamic_cast<const EnemyAIBehaviorDescSecurityAgile*>(p_Desc))
    m_ParryCounterSkillName = desc->m_ParryCounterSkillName;
}

void EnemyAIBehaviorSecurityAgile::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  EnemyAIBehaviorAgile::addPropertiesToList(p_List);
  using S = EnemyAIBehaviorSecurityAgile;
  static Tessel::Core::GenericPropertyConstRef<S, Name32> s_Counter(Name32(0x89DBC8D9u), &S::setParryCounterSkillName,
                                                                    &S::getParryCounterSkillName);
  p_List.push_back(Tessel::Core::PropertyEntry{&s_Counter, 0u});
}

bool EnemyAIBehaviorSecurityAgile::initFromDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  EnemyAIBehaviorAgile::initFromDescription(p_Desc);
  if (const auto* desc = dynamic_cast<const EnemyAIBehaviorDescSecurityAgile*>(&p_Desc))
    m_ParryCounterSkillName = desc->m_ParryCounterSkillName;
  return true;
}

bool EnemyAIBehaviorSecurityAgile::saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const
{
  EnemyAIBehaviorAgile::saveToDescription(p_Desc);
  if (auto* header = dynamic_cast<Tessel::Core::AIBehaviorDesc*>(&p_Desc))
    header->setTypeName(getTypeName());
  if (auto* desc = dynamic_cast<EnemyAIBehaviorDescSecurityAgile*>(&p_Desc))
    desc->m_ParryCounterSkillName = m_ParryCounterSkillName;
  return true;
}

bool EnemyAIBehaviorSecurityAgile::init(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data)
{
  // The streaks and the pending counter must start clear, or a reused data object would answer a
  // hit from before the init.
  if (auto* data = familyData(p_Data))
  {
    data->m_HorizontalHitCount = 0u;
    data->m_VerticalHitCount = 0u;
    data->m_CounterPending = false;
  }
  return EnemyAIBehaviorAgile::init(p_Component, p_Data);
}

// Runs the agile update first and then settles what is left in the data: the pending counter, a
// stance that no longer fits the movement, and perception that is still off. Without a controller
// the pending flag stays set for a later update.
void EnemyAIBehaviorSecurityAgile::update(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, float p_Seconds)
{
  EnemyAIBehaviorAgile::update(p_Component, p_Data, p_Seconds);
  auto* data = familyData(p_Data);
  if (data == nullptr)
    return;
  ActorControllerComponent* controller = data->getActorController();
  if (data->m_CounterPending && controller != nullptr)
  {
    Tessel::Core::Skill* counter = Tessel::Core::SkillManager::getInstance()->getSkillByName(m_ParryCounterSkillName);
    controller->activateSkill(counter, true, Name32::Blank, 0u, Name32::Blank, 1.0f, 1.0f, nullptr);
    // Clearing just the desired speed would leave the current one in place while the counter
    // starts.
    controller->setDesiredSpeed(0.0f);
    controller->m_CurrentMoveSpeed = 0.0f;
    leaveParryStance(data);
    data->m_CounterPending = false;
  }
  // Following ends the stance, even one that is still pending, and the move animation replaces its
  // pose.
  if ((data->m_ParryStancePending || data->m_InParryStance) && controller != nullptr &&
      controller->getActorState() == EnemyActorState::kFollowing)
  {
    leaveParryStance(data);
    GameObject* actor = data->getActorGameObject();
    if (auto* skeleton = actor != nullptr ? actor->findComponent<Tessel::Core::SkeletalAnimationComponent>() : nullptr)
      skeleton->playAnimation(kMoveAnimation, Name32::Blank, Tessel::Core::SkeletalAnimationInstance::PlaybackInfo(), true);
  }
  // Perception comes back on for a living actor once no skill is executing. During a skill it is
  // left as it is.
  Tessel::Core::CharacterStatsComponent* stats = data->ownStats.getLive();
  if (stats != nullptr && stats->getHealth() > 0.0f && controller != nullptr &&
      controller->getActorState() != EnemyActorState::kExecutingSkill)
  {
    GameObject* actor = data->getActorGameObject();
    auto* perception = actor != nullptr ? actor->findComponent<Tessel::Core::PerceptionComponent>() : nullptr;
    if (perception != nullptr && !perception->getPerceptionEnabled())
      perception->setPerceptionEnabled(true);
  }
}

// An unblockable attack ends here with false and does not reach the agile handler. For other
// messages the agile handler runs in the end, whether or not an evade was tried.
bool EnemyAIBehaviorSecurityAgile::onGameMessage(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                                                 Tessel::Core::GameMessage* p_Message)
{
  auto* data = familyData(p_Data);
  if (p_Message != nullptr && p_Message->getMessageType() == kIncomingAttack && data != nullptr)
  {
    if (p_Message->m_SendingInstance != nullptr && (p_Message->m_SendingInstance->m_Flags & kUnblockableInstance) != 0u)
      return false;
    ActorControllerComponent* controller = data->getActorController();
    Tessel::Core::CharacterStatsComponent* stats = data->ownStats.getLive();
    if (data->hasLiveTarget() && stats != nullptr && stats->getHealth() > 0.000001f && controller != nullptr &&
        controller->getActorState() != EnemyActorState::kExecutingSkill &&
        hasFlag(SkillBasedFlags::kCanParryAndRiposte) && !data->m_InParryStance)
    {
      if (Tessel::Math2::Util::randomFloat(0.0f, 1.0f) < data->EvadeCurrentProbability)
        tryEvade(data, false);
    }
  }
  return EnemyAIBehaviorAgile::onGameMessage(p_Component, p_Data, p_Message);
}

// Updates the swing streaks, decides on the parry and then lets SkillBasedAIBehavior process the
// hit. The parried flag is set before that call so the base handler receives it, while the damage
// is cleared after it. Without matching data for the victim, the base handler alone deals with the
// hit.
bool EnemyAIBehaviorSecurityAgile::handleHitMessage(ActorControllerComponent* p_Victim, GameObject* p_Attacker,
                                                    Tessel::Core::GameMessage* p_Message,
                                                    Tessel::Core::GameMessageHitEntry* p_Entry, SkillInstance* p_Skill,
                                                    Tessel::Core::SkillMessageReactionData& p_Reaction)
{
  auto* data = dynamic_cast<EnemyAIBehaviorDataSecurityAgile*>(EnemyFamily::victimData(p_Victim));
  bool parried = false;
  if (data != nullptr)
  {
    if (data->m_CountSwingDirections && p_Message != nullptr)
    {
      const glm::vec3& d = p_Message->getMessageDirection();
      // The larger component names the axis, and a hit on one axis ends the streak on the other. A
      // direction of (0.8, 0.3, 0) clears the vertical count and raises the horizontal one; a tie
      // such as (0.5, 0.5, 0) clears both.
      if (std::fabs(d.x) > std::fabs(d.y))
      {
        data->m_VerticalHitCount = 0u;
        ++data->m_HorizontalHitCount;
      }
      else if (std::fabs(d.y) > std::fabs(d.x))
      {
        data->m_HorizontalHitCount = 0u;
        ++data->m_VerticalHitCount;
      }
      else
      {
        data->m_HorizontalHitCount = 0u;
        data->m_VerticalHitCount = 0u;
      }
    }
    const bool unblockable = p_Skill != nullptr && (p_Skill->m_Flags & kUnblockableInstance) != 0u;
    // The ramp time applies to both ways in: being in the stance, or the third hit in a row on one
    // axis. Three sideways swings count 1, 2, 3, and the third is parried if skill and ramp time
    // allow it.
    parried = isParryEligible(p_Skill) && !unblockable && data->m_ParryStanceTime >= m_ParryStanceRampTime &&
              (data->m_InParryStance || data->m_HorizontalHitCount == 3u || data->m_VerticalHitCount == 3u);
    if (parried)
    {
      // Both streaks restart, so the next parry by streak needs three new hits.
      data->m_HorizontalHitCount = 0u;
      data->m_VerticalHitCount = 0u;
      data->m_CounterPending = true;
      p_Reaction.flags |= kReactionParried;
    }
  }
  SkillBasedAIBehavior::handleHitMessage(p_Victim, p_Attacker, p_Message, p_Entry, p_Skill, p_Reaction);
  if (parried)
  {
    // Has to follow the base handler, since values it wrote to the reaction would otherwise
    // survive and a parried hit could still cost health.
    p_Reaction.relativeHealthChange = 0.0f;
    p_Reaction.healthChange = 0;
  }
  return true;
}
} // namespace Vantrel
