/*
 * Drives a patrol enemy that may open a fight with one chosen skill and alternates between
 * vertical and horizontal blocking. Update tries the opening skill during a short window after
 * postInit. The block mode changes along two paths, a random timer in the attack state and a count
 * of damaging hits, which share the mode, timer and hit counter in the actor's data. Both go
 * through setBlockMode, which announces a real change as an animation event, and both leave an
 * enemy in DoNotBlock alone.
 */
#include "VTEnemyAIBehaviorGovernmentPatrol.h"

#include "TesselCoreCombat.h"
#include "TesselCoreProperty.h"
#include "TesselCoreSerializer.h"
#include "TesselCoreSkillManager.h"
#include "TesselMath2Util.h"

namespace Vantrel
{
using Tessel::Core::ActorControllerComponent;
using Tessel::Core::AIComponent;
using Tessel::Core::GameObject;
using Tessel::Foundation::Name32;

const char* const kBlockModeNames = "DoNotBlock:BlockVertical:BlockHorizontal";
const Name32 EnemyAIBehaviorDataGovernmentPatrol::kBlockModeChangedEvent(0x561CDDC6u);

void EnemyAIBehaviorDescGovernmentPatrol::setToDefault()
{
  EnemyFamilyDesc::setToDefault();
  m_OpeningSkill = Name32::Blank;
  m_BlockSwitchTime = glm::vec2(0.0f);
  m_HitsBeforeBlockSwitch = 0u;
}

// The parent's fields come first, then these three; the order is the stream layout, so moving one
// breaks data already saved.
void EnemyAIBehaviorDescGovernmentPatrol::serialize(Tessel::Core::Serializer& p_Serializer)
{
  EnemyAIBehaviorDescAggressive::serialize(p_Serializer);
  p_Serializer.serialize(m_OpeningSkill);
  serializeVec2(p_Serializer, m_BlockSwitchTime);
  p_Serializer.serialize(m_HitsBeforeBlockSwitch);
}

Name32 EnemyAIBehaviorDataGovernmentPatrol::getTypeName() const
{
  return Name32(EnemyAIBehaviorDataGovernmentPatrolDesc::kTypeName);
}

void EnemyAIBehaviorDataGovernmentPatrol::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  EnemyAIBehaviorDataAggressive::addPropertiesToList(p_List);
  using D = EnemyAIBehaviorDataGovernmentPatrol;
  static Tessel::Core::GenericEnumProperty<D> s_BlockMode(Name32(0x1C710C5Du), kBlockModeNames, &D::setBlockMode,
                                                          &D::getBlockMode);
  p_List.push_back(Tessel::Core::PropertyEntry{&s_BlockMode, 0u});
}

// Setting the current mode again does nothing and fires no event. The new mode is stored before
// the event goes out, so a listener that asks for it reads the new value, and it is stored even
// without an actor.
void EnemyAIBehaviorDataGovernmentPatrol::setBlockMode(unsigned char p_Mode)
{
  const auto mode = static_cast<eBlockMode>(p_Mode);
  if (mode == m_BlockMode)
    return;
  m_BlockMode = mode;
  if (GameObject* actor = getActorGameObject())
  {
    Tessel::Core::ObjectAnyEventArgs args(actor, actor, Tessel::Foundation::NonRTTIAny(), 0u);
    args.setName(kBlockModeChangedEvent);
    actor->fireAnimationEvent(kBlockModeChangedEvent, args, 7u);
  }
}

EnemyAIBehaviorGovernmentPatrol::EnemyAIBehaviorGovernmentPatrol(const Tessel::Core::ObjectDesc* p_Desc)
    : EnemyFamilyBehavior(p_Desc)
{
  if (p_Desc != nullptr)
    copyOwnFields(*p_Desc);
}

// Shared by the constructor and initFromDescription. A description of another type leaves all
// three settings as they were.
void EnemyAIBehaviorGovernmentPatrol::copyOwnFields(const Tessel::Core::ObjectDesc& p_Desc)
{
  if (const auto* desc = dynamic_cast<const EnemyAIBehaviorDescGovernmentPatrol*>(&p_Desc))
  {
    m_OpeningSkill = desc->m_OpeningSkill;
    m_BlockSwitchTime = desc->m_BlockSwitchTime;
    m_HitsBeforeBlockSwitch = desc->m_HitsBeforeBlockSwitch;
  }
}

void EnemyAIBehaviorGovernmentPatrol::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  EnemyAIBehaviorAggressive::addPropertiesToList(p_List);
  using G = EnemyAIBehaviorGovernmentPatrol;
  static Tessel::Core::GenericPropertyConstRef<G, Name32> s_Opening(Name32(0x5050B3B4u), &G::setOpeningSkill,
                                                                    &G::getOpeningSkill);
  static Tessel::Core::GenericPropertyConstRef<G, glm::vec2> s_SwitchTime(Name32(0x7DA469A9u), &G::setBlockSwitchTime,
                                                                          &G::getBlockSwitchTime);
  static Tessel::Core::GenericProperty<G, unsigned char> s_Hits(Name32(0x0B7F3345u), &G::setHitsBeforeBlockSwitch,
                                                                &G::getHitsBeforeBlockSwitch);
  p_List.push_back(Tessel::Core::PropertyEntry{&s_Opening, 0u});
  p_List.push_back(Tessel::Core::PropertyEntry{&s_SwitchTime, 0u});
  p_List.push_back(Tessel::Core::PropertyEntry{&s_Hits, 0u});
}

bool EnemyAIBehaviorGovernmentPatrol::initFromDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  // The own fields are copied whatever the parent reports; its result is only passed on.
  const bool result = EnemyAIBehaviorAggressive::initFromDescription(p_Desc);
  copyOwnFields(p_Desc);
  return result;
}

bool EnemyAIBehaviorGovernmentPatrol::saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const
{
  EnemyAIBehaviorAggressive::saveToDescription(p_Desc);
  // Set after the parent's save, so the name from getTypeName() is the one left in the
  // description.
  if (auto* header = dynamic_cast<Tessel::Core::AIBehaviorDesc*>(&p_Desc))
    header->setTypeName(getTypeName());
  if (auto* desc = dynamic_cast<EnemyAIBehaviorDescGovernmentPatrol*>(&p_Desc))
  {
    desc->m_OpeningSkill = m_OpeningSkill;
    desc->m_BlockSwitchTime = m_BlockSwitchTime;
    desc->m_HitsBeforeBlockSwitch = m_HitsBeforeBlockSwitch;
  }
  return true;
}

bool EnemyAIBehaviorGovernmentPatrol::init(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data)
{
  // Neither the timer nor the hit count moves an enemy out of DoNotBlock, so blocking has to be
  // started by another call to setBlockMode.
  if (auto* data = familyData(p_Data))
    data->setBlockMode(static_cast<unsigned char>(eBlockMode::DoNotBlock));
  return EnemyAIBehaviorAggressive::init(p_Component, p_Data);
}

bool EnemyAIBehaviorGovernmentPatrol::postInit(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data)
{
  BaseEnemyAIBehavior::postInit(p_Component, p_Data);
  if (auto* data = familyData(p_Data))
  {
    // Opens a one-second window for the opening skill. The zero switch delay lets the first timed
    // check draw a mode at once instead of waiting.
    data->m_OpeningSkillTime = 1.0f;
    data->m_BlockSwitchDelay = 0.0f;
    data->m_BlockHitCount = 0u;
    if (ActorControllerComponent* controller = data->getActorController())
      controller->setFollowDistance(getFollowDistance(p_Component, data));
  }
  return true;
}

// Spends the window and activates the opening skill the first time the target is in range. Time in
// the Transition state is not counted. The time is taken off before the range test, so the call
// that uses up the window still gets its attempt, and without a valid skill name the window simply
// runs out.
void EnemyAIBehaviorGovernmentPatrol::tryOpeningSkill(EnemyAIBehaviorDataGovernmentPatrol& p_Data, float p_Seconds)
{
  if (!(p_Data.m_OpeningSkillTime > 0.0f) || p_Data.getState() == eEnemyState::Transition)
    return;
  p_Data.m_OpeningSkillTime -= p_Seconds;
  if (!m_OpeningSkill.valid())
    return;
  Tessel::Core::Skill* skill = Tessel::Core::SkillManager::getInstance()->getSkillByName(m_OpeningSkill);
  ActorControllerComponent* controller = p_Data.getActorController();
  if (skill == nullptr || controller == nullptr)
    return;
  const float maxDistance = skill->getTargetDistanceMax();
  const float minDistance = skill->getTargetDistanceMin();
  const float distance = p_Data.getDistanceToTarget();
  const float squared = distance * distance;
  // A maximum near zero means no upper limit. With a minimum of 200 and a maximum of 800, a
  // distance of 500 passes because 250000 lies between 40000 and 640000; both ends are included.
  if ((maxDistance * maxDistance < 0.000001f || maxDistance * maxDistance >= squared) &&
      minDistance * minDistance <= squared)
  {
    controller->activateSkill(skill, true, Name32::Blank, 0u, Name32::Blank, 1.0f, 1.0f, nullptr);
    // Closes the window after one activation, so the skill is not started again on the next
    // update.
    p_Data.m_OpeningSkillTime = -1.0f;
  }
}

void EnemyAIBehaviorGovernmentPatrol::update(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, float p_Seconds)
{
  if (auto* data = familyData(p_Data))
    tryOpeningSkill(*data, p_Seconds);
  EnemyAIBehaviorAggressive::update(p_Component, p_Data, p_Seconds);
}

void EnemyAIBehaviorGovernmentPatrol::handleStateAttack(AIComponent* p_Component, Data* p_Data, float p_Seconds,
                                                        bool p_KeepStrikeWait)
{
  auto* data = familyData(p_Data);
  // Nonzero as soon as either bound is set; a switch time of (0, 0) turns timed switching off and
  // leaves only the hit count.
  const double range = static_cast<double>(m_BlockSwitchTime.x * m_BlockSwitchTime.x + m_BlockSwitchTime.y * m_BlockSwitchTime.y);
  if (data != nullptr && data->m_BlockMode != eBlockMode::DoNotBlock && data->ShieldCurrentDurability > 0.0f && range >= 1e-12)
  {
    data->m_BlockSwitchTimer += p_Seconds;
    if (data->m_BlockSwitchTimer >= data->m_BlockSwitchDelay)
    {
      const float draw = Tessel::Math2::Util::randomFloat(0.0f, 1.0f);
      // From vertical, a draw of 0.3 goes to horizontal and one of 0.8 stays vertical. From
      // horizontal the condition fails whatever the draw, so the next mode is vertical.
      const eBlockMode next = data->m_BlockMode == eBlockMode::BlockVertical && draw <= 0.5f ? eBlockMode::BlockHorizontal
                                                                                             : eBlockMode::BlockVertical;
      if (next != data->m_BlockMode)
      {
        // Hits counted against the old mode must not shorten the new one. When the draw keeps the
        // mode, the count carries on.
        data->m_BlockHitCount = 0u;
        data->setBlockMode(static_cast<unsigned char>(next));
      }
      data->m_BlockSwitchTimer = 0.0f;
      // A new delay is drawn even if the mode stayed; with (2, 5) it lies between 2 and 5 seconds.
      data->m_BlockSwitchDelay = Tessel::Math2::Util::randomFloat(m_BlockSwitchTime.x, m_BlockSwitchTime.y);
    }
  }
  EnemyAIBehaviorAggressive::handleStateAttack(p_Component, p_Data, p_Seconds, p_KeepStrikeWait);
}

bool EnemyAIBehaviorGovernmentPatrol::handleHitMessage(ActorControllerComponent* p_Victim, GameObject* p_Attacker,
                                                       Tessel::Core::GameMessage* p_Message,
                                                       Tessel::Core::GameMessageHitEntry* p_Entry,
                                                       Tessel::Core::SkillInstance* p_Skill,
                                                       Tessel::Core::SkillMessageReactionData& p_Reaction)
{
  // Must run first, because the test below reads the health change it leaves in p_Reaction.
  EnemyAIBehaviorAggressive::handleHitMessage(p_Victim, p_Attacker, p_Message, p_Entry, p_Skill, p_Reaction);
  auto* data = dynamic_cast<EnemyAIBehaviorDataGovernmentPatrol*>(EnemyFamily::victimData(p_Victim));
  // Only hits that cost health count, so a blow with a health change of zero leaves the counter
  // alone. A limit of zero turns this path off.
  if (data == nullptr || p_Reaction.healthChange >= 0 || data->m_BlockMode == eBlockMode::DoNotBlock ||
      m_HitsBeforeBlockSwitch == 0u)
    return true;
  ++data->m_BlockHitCount;
  // With a limit of 3 the third damaging hit flips the mode, with no random draw as in the timed
  // path. Timer and delay restart too, so a timed switch that was nearly due does not follow at
  // once and undo it.
  if (data->m_BlockHitCount >= m_HitsBeforeBlockSwitch)
  {
    data->setBlockMode(static_cast<unsigned char>(data->m_BlockMode == eBlockMode::BlockHorizontal
                                                      ? eBlockMode::BlockVertical
                                                      : eBlockMode::BlockHorizontal));
    data->m_BlockSwitchTimer = 0.0f;
    data->m_BlockSwitchDelay = Tessel::Math2::Util::randomFloat(m_BlockSwitchTime.x, m_BlockSwitchTime.y);
    data->m_BlockHitCount = 0u;
  }
  return true;
}
} // namespace Vantrel
