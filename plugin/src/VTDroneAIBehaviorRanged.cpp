// The ranged drone: range keeping in Attack with retreat (Custom0) and approach (Custom1),
// the retreat budget drawn after each skill, and the counter skill after a quick, costly
// series of hits.

#include "VTDroneAIBehaviorRanged.h"

#include "TesselCoreAIComponent.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreProperty.h"
#include "TesselCoreSerializer.h"
#include "TesselMath2Util.h"
#include "VTPropertyLists.h"

#include <cmath>

namespace Vantrel
{
using Tessel::Core::ActorControllerComponent;
using Tessel::Core::AIComponent;
using Tessel::Core::GameObject;
using Tessel::Foundation::Name32;

namespace
{
const Name32 kRangedTypeName(0xB3E6A999u);
const Name32 kRangedDataTypeName(0x3CE9E023u);
constexpr uint8_t kRetreat = static_cast<uint8_t>(DroneState::Custom0);
// The approach takes the number right after the retreat, which matches index 1 and index 0 in
// handleStateCustom.
constexpr uint8_t kApproach = static_cast<uint8_t>(DroneState::Custom0) + 1u;
// The side probes pushProperty away within 2.5 times the ordinary repulsion reach.
constexpr float kSideRepulsion = 625.0f;
} // namespace

DroneAIBehaviorRangedDesc::DroneAIBehaviorRangedDesc()
{
  setRangedDefaults();
}

// Needs CombatDistance to be set already, because EngageDistance is derived from it as the
// midpoint between CombatDistance and the MaxAttackDistance of 1000. A CombatDistance of 400 gives
// 400 * 0.5 + 500 = 700. Assigning another MaxAttackDistance to the description later does not
// move this midpoint.
void DroneAIBehaviorRangedDesc::setRangedDefaults()
{
  MaxAttackDistance = 1000.0f;
  EngageDistance = CombatDistance * 0.5f + 500.0f;
  RetreatTimeRange = glm::vec2(2.0f, 4.0f);
  CounterSkillName = Name32::Blank;
  HitSeriesWindow = 2.0f;
  CounterHitCount = 3u;
  CounterDamageThreshold = 0.5f;
  CounterSkillChance = 0.5f;
  setTypeName(kRangedTypeName);
}

// The base reset comes first so that the midpoint is computed from the default CombatDistance, and
// so that the ranged type name is the one that stands at the end.
void DroneAIBehaviorRangedDesc::setToDefault()
{
  DroneAIBehaviorDesc::setToDefault();
  setRangedDefaults();
}

// The ranged fields follow the base fields in a fixed sequence. Data written in one order has to
// be read in the same order, so inserting or swapping a line here changes the stored layout.
void DroneAIBehaviorRangedDesc::serialize(Tessel::Core::Serializer& p_Serializer)
{
  DroneAIBehaviorDesc::serialize(p_Serializer);
  p_Serializer.serialize(MaxAttackDistance);
  p_Serializer.serialize(EngageDistance);
  serializeVec2(p_Serializer, RetreatTimeRange);
  p_Serializer.serialize(CounterSkillName);
  p_Serializer.serialize(HitSeriesWindow);
  p_Serializer.serialize(CounterHitCount);
  p_Serializer.serialize(CounterDamageThreshold);
  p_Serializer.serialize(CounterSkillChance);
}

DroneAIBehaviorRangedDataDesc::DroneAIBehaviorRangedDataDesc()
{
  setTypeName(kRangedDataTypeName);
}

void DroneAIBehaviorRangedDataDesc::setToDefault()
{
  DroneAIBehaviorDataDesc::setToDefault();
  setTypeName(kRangedDataTypeName);
}

Name32 DroneAIBehaviorRangedData::getTypeName() const
{
  return kRangedDataTypeName;
}

// The property objects are function statics: they are built once, are shared by every instance and
// outlive the call. The hit series is exposed read-only, since handleHitMessage keeps count and
// damage in step.
void DroneAIBehaviorRangedData::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  DroneAIBehaviorData::addPropertiesToList(p_List);
  using D = DroneAIBehaviorRangedData;
  static Tessel::Core::GenericReadOnlyProperty<D, uint32_t> s_Count(Name32(0xB8A3579Au), &D::getHitSeriesCount);
  static Tessel::Core::GenericReadOnlyProperty<D, float> s_Damage(Name32(0xF402FB09u), &D::getHitSeriesDamage);
  pushProperty(p_List, s_Count);
  pushProperty(p_List, s_Damage);
}

// The cast alone would also accept a description class derived from this one, so the type name has
// to match as well. A mismatch returns false before the base has touched anything.
bool DroneAIBehaviorRangedData::initFromDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  const auto* desc = dynamic_cast<const DroneAIBehaviorRangedDataDesc*>(&p_Desc);
  if (desc == nullptr || desc->getTypeName() != kRangedDataTypeName)
    return false;
  return DroneAIBehaviorData::initFromDescription(p_Desc);
}

// Adds no fields of its own to what the base saves, so the retreat budget and the hit series are
// not written here.
bool DroneAIBehaviorRangedData::saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const
{
  const auto* desc = dynamic_cast<const DroneAIBehaviorRangedDataDesc*>(&p_Desc);
  if (desc == nullptr || desc->getTypeName() != kRangedDataTypeName)
    return false;
  return DroneAIBehaviorData::saveToDescription(p_Desc);
}

Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc> DroneAIBehaviorRangedData::createDescriptionObject() const
{
  return Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc>(new DroneAIBehaviorRangedDataDesc());
}

// Draws a new retreat budget from the behavior's range and restarts its clock whenever a skill of
// a ranged drone ends. This is the link between attacking and backing away: handleStateCustom
// spends the budget, and entering the retreat does not refill it. If the owner, its AI component
// or a ranged behavior cannot be found, the old budget stays and the base is still told.
bool DroneAIBehaviorRangedData::onSkillInstanceFinished(Tessel::Core::SkillInstance* p_Instance)
{
  GameObject* owner = p_Instance != nullptr ? p_Instance->getOwner() : nullptr;
  AIComponent* component = owner != nullptr ? owner->findComponent<AIComponent>() : nullptr;
  if (auto* behavior = component != nullptr ? dynamic_cast<DroneAIBehaviorRanged*>(component->getAIBehavior()) : nullptr)
  {
    m_RetreatTime = Tessel::Math2::Util::randomFloat(behavior->m_RetreatTimeRange.x, behavior->m_RetreatTimeRange.y);
    m_RetreatElapsed = 0.0f;
  }
  return SkillBasedAIBehaviorData::onSkillInstanceFinished(p_Instance);
}

// The engage distance starts as the midpoint of the attack band, using the combat distance the
// base constructor has left. A matching description then replaces these values; with a null or
// foreign one they stay in force.
DroneAIBehaviorRanged::DroneAIBehaviorRanged(const Tessel::Core::ObjectDesc* p_Desc) : DroneAIBehavior(p_Desc)
{
  m_MaxAttackDistance = 1000.0f;
  m_EngageDistance = (m_CombatDistance + m_MaxAttackDistance) * 0.5f;
  if (const auto* desc = dynamic_cast<const DroneAIBehaviorRangedDesc*>(p_Desc);
      desc != nullptr && desc->getTypeName() == kRangedTypeName)
  {
    DroneAIBehavior::initFromDescription(*p_Desc);
    copyFromRangedDesc(*desc);
  }
}

Name32 DroneAIBehaviorRanged::getTypeName() const
{
  return kRangedTypeName;
}

void DroneAIBehaviorRanged::copyFromRangedDesc(const DroneAIBehaviorRangedDesc& p_Desc)
{
  m_MaxAttackDistance = p_Desc.MaxAttackDistance;
  m_EngageDistance = p_Desc.EngageDistance;
  m_RetreatTimeRange = p_Desc.RetreatTimeRange;
  m_CounterSkillName = p_Desc.CounterSkillName;
  m_HitSeriesWindow = p_Desc.HitSeriesWindow;
  m_CounterHitCount = p_Desc.CounterHitCount;
  m_CounterDamageThreshold = p_Desc.CounterDamageThreshold;
  m_CounterSkillChance = p_Desc.CounterSkillChance;
}

void DroneAIBehaviorRanged::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  DroneAIBehavior::addPropertiesToList(p_List);
  using B = DroneAIBehaviorRanged;
  static Tessel::Core::GenericProperty<B, float> s_Max(Name32(0xC0649805u), &B::setMaxAttackDistance,
                                                       &B::getMaxAttackDistance);
  static Tessel::Core::GenericProperty<B, float> s_Engage(Name32(0x5F90027Bu), &B::setEngageDistance,
                                                          &B::getEngageDistance);
  static Tessel::Core::GenericPropertyConstRef<B, glm::vec2> s_Retreat(Name32(0x06AB17E6u), &B::setRetreatTimeRange,
                                                                       &B::getRetreatTimeRange);
  static Tessel::Core::GenericPropertyConstRef<B, Name32> s_Counter(Name32(0xA0907954u), &B::setCounterSkillName,
                                                                    &B::getCounterSkillName);
  static Tessel::Core::GenericProperty<B, float> s_Window(Name32(0x2A3D3DFFu), &B::setHitSeriesWindow,
                                                          &B::getHitSeriesWindow);
  static Tessel::Core::GenericProperty<B, uint32_t> s_Hits(Name32(0xE461A3C4u), &B::setCounterHitCount,
                                                           &B::getCounterHitCount);
  static Tessel::Core::GenericProperty<B, float> s_Threshold(Name32(0x0D7EFFD4u), &B::setCounterDamageThreshold,
                                                             &B::getCounterDamageThreshold);
  static Tessel::Core::GenericProperty<B, float> s_Chance(Name32(0xCBA754CDu), &B::setCounterSkillChance,
                                                          &B::getCounterSkillChance);
  pushProperty(p_List, s_Max);
  pushProperty(p_List, s_Engage);
  pushProperty(p_List, s_Retreat);
  pushProperty(p_List, s_Counter);
  pushProperty(p_List, s_Window);
  pushProperty(p_List, s_Hits);
  pushProperty(p_List, s_Threshold);
  pushProperty(p_List, s_Chance);
}

// Counterpart of copyFromRangedDesc: a new setting has to be added to both, and to serialize, or
// it is lost on a round trip. A description of another type is refused before anything is written
// to it.
bool DroneAIBehaviorRanged::saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const
{
  auto* desc = dynamic_cast<DroneAIBehaviorRangedDesc*>(&p_Desc);
  if (desc == nullptr || desc->getTypeName() != kRangedTypeName)
    return false;
  DroneAIBehavior::saveToDescription(p_Desc);
  desc->MaxAttackDistance = m_MaxAttackDistance;
  desc->EngageDistance = m_EngageDistance;
  desc->RetreatTimeRange = m_RetreatTimeRange;
  desc->CounterSkillName = m_CounterSkillName;
  desc->HitSeriesWindow = m_HitSeriesWindow;
  desc->CounterHitCount = m_CounterHitCount;
  desc->CounterDamageThreshold = m_CounterDamageThreshold;
  desc->CounterSkillChance = m_CounterSkillChance;
  return true;
}

// The base part is taken over first, then the ranged settings. The engage distance is copied as
// given and not derived again from the combat distance, so the two can be tuned independently.
bool DroneAIBehaviorRanged::initFromDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  const auto* desc = dynamic_cast<const DroneAIBehaviorRangedDesc*>(&p_Desc);
  if (desc == nullptr || desc->getTypeName() != kRangedTypeName)
    return false;
  DroneAIBehavior::initFromDescription(p_Desc);
  copyFromRangedDesc(*desc);
  return true;
}

// A component that is already active gets its activation here, ahead of the base init. The hit
// series is cleared so that hits from an earlier run cannot count towards a counter skill.
bool DroneAIBehaviorRanged::init(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data)
{
  if (p_Component != nullptr && p_Component->getAIActive())
    onActivate(p_Component, p_Data);
  if (auto* data = dynamic_cast<DroneAIBehaviorRangedData*>(p_Data))
  {
    data->m_HitSeriesCount = 0u;
    data->m_HitSeriesDamage = 0.0f;
    data->m_TimeSinceLastHit = 0.0f;
  }
  return DroneAIBehavior::init(p_Component, p_Data);
}

bool DroneAIBehaviorRanged::deinit(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, bool p_KeepTarget)
{
  DroneAIBehavior::deinit(p_Component, p_Data, p_KeepTarget);
  return true;
}

// Advances the clock that handleHitMessage compares with the hit series window. It runs before the
// base step and in whatever state the drone is in, so a series also ages while the drone retreats
// or approaches.
void DroneAIBehaviorRanged::updateNavigation(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                                             float p_Seconds)
{
  if (auto* data = dynamic_cast<DroneAIBehaviorRangedData*>(p_Data))
    data->m_TimeSinceLastHit += p_Seconds;
  DroneAIBehavior::updateNavigation(p_Component, p_Data, p_Seconds);
}

// The behavior keeps no pointer to the new object; it belongs to the caller. The other methods
// here find it again by dynamic_cast and skip their ranged part if the data is of another type.
Tessel::Core::AIBehaviorData* DroneAIBehaviorRanged::createAIBehaviorData(AIComponent* p_Component) const
{
  return new DroneAIBehaviorRangedData();
}

Name32 DroneAIBehaviorRanged::getAIBehaviorDataTypeName() const
{
  return kRangedDataTypeName;
}

Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc> DroneAIBehaviorRanged::createAIBehaviorDataDesc() const
{
  return Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc>(new DroneAIBehaviorRangedDataDesc());
}

// Clears the flag on the way into the retreat, whatever the base then returns. handleStateAttack
// skips its range keeping while the flag is set, so without this the drone could come back to
// Attack and not react to distance.
bool DroneAIBehaviorRanged::changeState(BaseDroneAIBehaviorData* p_Data, uint8_t p_NewState, AIComponent* p_Component)
{
  if (p_Data != nullptr && p_NewState == kRetreat)
    p_Data->m_SkillActivatedSinceStrike = false;
  return DroneAIBehavior::changeState(p_Data, p_NewState, p_Component);
}

// Sorts the target into one of three bands by horizontal distance, then lets the base attack logic
// run if the state is still Attack. With a combat distance of 400 and a maximum of 1000, a target
// at 300 is too close, at 1200 too far, and at 700 it gets a skill from chooseSkill once no other
// is running. p_Data and its m_Self must be valid, as neither is checked.
void DroneAIBehaviorRanged::handleStateAttack(AIComponent* p_Component, BaseDroneAIBehaviorData* p_Data, float p_Seconds)
{
  GameObject* target = p_Data->getTargetGameObject();
  ActorControllerComponent* actor = p_Data->actorController.getLive();
  if (target != nullptr && actor != nullptr && !p_Data->m_SkillActivatedSinceStrike &&
      p_Data->m_PendingFirstStrikeDelay < 1e-6f)
  {
    const glm::vec3 position = p_Data->m_Self->getWorldPosition();
    const glm::vec3 targetPosition = target->getWorldPosition();
    const float dx = targetPosition.x - position.x;
    const float dz = targetPosition.z - position.z;
    // Height is left out, so a drone hovering far above its target still counts as close. Squared
    // values are compared, which saves the root; chooseSkill receives the squared distance too.
    const float d2 = dx * dx + dz * dz;
    const bool tooClose = d2 < m_CombatDistance * m_CombatDistance;
    const bool tooFar = d2 > m_MaxAttackDistance * m_MaxAttackDistance;
    // A skill that locks movement leaves room for turning only; changing to retreat or approach
    // would ask for movement the skill does not allow.
    Tessel::Core::SkillInstance* running = actor->getCurrentSkillInstance();
    if (running != nullptr && running->getSkill() != nullptr && running->getSkill()->getMovementLocked())
      turnTowards(p_Data, targetPosition, false, false);
    else if (tooClose)
    {
      // The eighth skill entry is the close-range answer; without it the drone backs away.
      auto* entry = SkillEntry.getElementsCount() >= 8u ? static_cast<AIBehaviorSkillEntry*>(SkillEntry.getElement(7u))
                                                        : nullptr;
      Tessel::Core::Skill* closeSkill = entry != nullptr ? entry->skill : nullptr;
      if (closeSkill != nullptr && isSkillEntryUsable(p_Data, closeSkill))
      {
        // A close-range skill that fails to start falls back to the retreat, so the drone does not
        // stay inside the combat distance without an answer. This branch may be taken while
        // another skill is running, whereas the plain retreat below waits until none is.
        if (activateSkill(p_Component, p_Data, closeSkill, false, 0u) == nullptr)
          changeState(p_Data, kRetreat, p_Component);
      }
      else if (running == nullptr)
        changeState(p_Data, kRetreat, p_Component);
    }
    else if (tooFar)
      changeState(p_Data, kApproach, p_Component);
    else if (running == nullptr)
    {
      if (Tessel::Core::Skill* skill = chooseSkill(p_Component, p_Data, d2))
        activateSkill(p_Component, p_Data, skill, false, 0u);
    }
  }
  // The state is read again because the branches above may have changed it. Without the test the
  // base attack logic would run for a state the drone has just left.
  if (p_Data->getState() == DroneState::Attack)
    DroneAIBehavior::handleStateAttack(p_Component, p_Data, p_Seconds);
}

// Moves the drone back to the engage distance from either side. Retreat starts below the combat
// distance and approach beyond the maximum, but both end at the engage distance between them, so
// the drone does not flip between states at the edge of a band. With 400, 700 and 1000, a retreat
// begun at 390 runs until 700 or until its time is used up.
void DroneAIBehaviorRanged::handleStateCustom(int32_t p_Index, AIComponent* p_Component, BaseDroneAIBehaviorData* p_Data,
                                              float p_Seconds)
{
  if (p_Index != 0 && p_Index != 1)
    return;
  auto* data = dynamic_cast<DroneAIBehaviorRangedData*>(p_Data);
  GameObject* target = p_Data->getTargetGameObject();
  // A lost target ends both movements in Idle; the code below depends on a target position and on
  // the ranged data.
  if (data == nullptr || target == nullptr)
  {
    changeState(p_Data, static_cast<uint8_t>(DroneState::Idle), p_Component);
    return;
  }
  const glm::vec3 targetPosition = target->getWorldPosition();
  turnTowards(p_Data, targetPosition, false, false);
  const glm::vec3 position = p_Data->m_Self->getWorldPosition();
  glm::vec3 toTarget(targetPosition.x - position.x, 0.0f, targetPosition.z - position.z);
  const float d = glm::length(toTarget);
  // Directly above or below the target the horizontal distance is zero. The zero vector avoids a
  // division by zero and simply gives no push in that tick.
  const glm::vec3 u = d > 1e-8f ? toTarget / d : glm::vec3(0.0f);
  if (p_Index == 0)
  {
    data->m_RetreatElapsed += p_Seconds;
    // Time used is kept across retreats until a skill finishes. Once the budget is spent, a
    // further retreat therefore ends in its first tick.
    if (data->m_RetreatElapsed >= data->m_RetreatTime || d * d >= m_EngageDistance * m_EngageDistance)
    {
      changeState(p_Data, static_cast<uint8_t>(DroneState::Attack), p_Component);
      return;
    }
    // The push grows as the target gets closer and fades out over the last second of the budget.
    // With a budget of 3 s, 2.6 s elapsed, a maximum of 1000 and a distance of 500, it is 0.4 *
    // 500 = 200. The engage distance should not exceed the maximum: between the two the factor
    // turns negative and would pull the drone towards the target.
    const float k = glm::clamp(data->m_RetreatTime - data->m_RetreatElapsed, 0.0f, 1.0f) * (m_MaxAttackDistance - d);
    p_Data->m_DesiredMove -= u * k;
    // Keeps the backward flight off obstacles at the sides. A probe reading of 225 adds 625 - 225
    // = 400 times the reversed probe direction; readings of zero or below are ignored.
    for (const uint32_t side : {DroneConst::kProbeLeft, DroneConst::kProbeRight})
    {
      const DroneProbe& probe = p_Data->m_Probes[side];
      if (probe.distance > 0.0f && probe.distance < kSideRepulsion)
        p_Data->m_DesiredMove -= (kSideRepulsion - probe.distance) * probe.direction;
    }
    return;
  }
  checkLeash(p_Data);
  // The pull is measured to the combat distance, not to the engage distance where the approach
  // ends. At 701 with a combat distance of 400 it is still 301, so the drone does not slow to a
  // crawl just before the goal.
  if (d * d > m_EngageDistance * m_EngageDistance)
    p_Data->m_DesiredMove += u * (d - m_CombatDistance);
  else
    changeState(p_Data, static_cast<uint8_t>(DroneState::Attack), p_Component);
}

// Lets the base work out the reaction, then tracks quick hits and may answer a series with the
// counter skill. The base has to go first because the damage sum and the counter branch read the
// values it leaves in p_Reaction. The result is true on every path.
bool DroneAIBehaviorRanged::handleHitMessage(ActorControllerComponent* p_Victim, GameObject* p_Attacker,
                                             Tessel::Core::GameMessage* p_Message, Tessel::Core::GameMessageHitEntry* p_Entry,
                                             Tessel::Core::SkillInstance* p_Skill,
                                             Tessel::Core::SkillMessageReactionData& p_Reaction)
{
  if (p_Victim == nullptr)
    return true;
  // Without a message the combat rules have nothing to compute; the reaction stays as given.
  if (p_Message != nullptr)
    DroneAIBehavior::handleHitMessage(p_Victim, p_Attacker, p_Message, p_Entry, p_Skill, p_Reaction);
  GameObject* self = p_Victim->getGameObject();
  AIComponent* component = self != nullptr ? self->findComponent<AIComponent>() : nullptr;
  auto* data = component != nullptr ? dynamic_cast<DroneAIBehaviorRangedData*>(component->getAIBehaviorData()) : nullptr;
  if (data == nullptr)
    return true;
  Tessel::Core::SkillInstance* running = p_Victim->getCurrentSkillInstance();
  // Leaves before the series is touched, so hits taken during the counter skill neither count
  // towards the next one nor restart the window. The health change is applied before p_Reaction is
  // replaced, as the replacement discards the amount.
  if (running != nullptr && running->getSkillName() == m_CounterSkillName)
  {
    // Hits during the counter skill cost health but cause no reaction.
    if (auto* stats = self->findComponent<Tessel::Core::CharacterStatsComponent>())
      stats->changeHealthAbsolute(p_Reaction.healthChange, 32, p_Attacker, true);
    p_Reaction = Tessel::Core::SkillMessageReactionData();
    p_Reaction.finalFactor = 0.0f;
    p_Reaction.unarmoredFactor = 0.0f;
    return true;
  }
  // The gap is measured from the previous hit, not from the first of the series. With a window of
  // 2 s, a hit after exactly 2 s still continues the series; one after 2.1 s starts a new series,
  // in which it is the first hit.
  if (!(m_HitSeriesWindow >= data->m_TimeSinceLastHit))
  {
    data->m_HitSeriesCount = 0u;
    data->m_HitSeriesDamage = 0.0f;
  }
  data->m_HitSeriesCount += 1u;
  // Losses arrive as negative values, so subtracting them builds a positive sum. Changes of -0.2,
  // -0.2 and -0.15 give 0.55, which with the default count of 3 and threshold of 0.5 triggers on
  // the third hit; after two hits both tests still fail.
  data->m_HitSeriesDamage -= p_Reaction.relativeHealthChange;
  data->m_TimeSinceLastHit = 0.0f;
  if (data->m_HitSeriesCount >= m_CounterHitCount && data->m_HitSeriesDamage >= m_CounterDamageThreshold)
  {
    if (Tessel::Math2::Util::randomFloat(0.0f, 1.0f) <= m_CounterSkillChance)
    {
      p_Reaction.reactionType = 0;
      p_Victim->activateSkill(m_CounterSkillName, true, Name32::Blank, 0u, Name32::Blank, 1.0f, 1.0f, nullptr);
    }
    // The series is used up whether or not the roll succeeds. Otherwise, after a lost roll, each
    // further hit within the window would roll again and raise the real chance above the
    // configured one.
    data->m_HitSeriesCount = 0u;
    data->m_HitSeriesDamage = 0.0f;
  }
  return true;
}
} // namespace Vantrel
