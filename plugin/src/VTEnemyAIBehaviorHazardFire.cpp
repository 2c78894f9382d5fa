#include "VTEnemyAIBehaviorHazardFire.h"

#include "TesselCoreCombat.h"
#include "TesselCoreProperty.h"
#include "TesselCoreSerializer.h"

namespace Vantrel
{
using Tessel::Core::ActorControllerComponent;
using Tessel::Core::AIComponent;
using Tessel::Core::GameObject;
using Tessel::Foundation::Name32;

const Name32 EnemyAIBehaviorHazardFire::kFireCarrierName("upperbody");
const Name32 EnemyAIBehaviorHazardFire::kFireOutEvent(0xADE81AAFu);

namespace
{
// Backstabs never count for the fire.
const Name32 kBackstabAlias(0xAA0F9F49u);
constexpr uint32_t kFirstFireZone = 8u;
} // namespace

// ---------------------------------------------------------------------------------------
// Descriptions.

void EnemyAIBehaviorDescHazardFire::serialize(Tessel::Core::Serializer& p_Serializer)
{
  EnemyAIBehaviorDescPassive::serialize(p_Serializer);
  p_Serializer.serialize(m_FireItemType);
  p_Serializer.serialize(m_ExtinguishSkill);
}

void EnemyAIBehaviorDataHazardFireDesc::serialize(Tessel::Core::Serializer& p_Serializer)
{
  EnemyAIBehaviorDataPassiveDesc::serialize(p_Serializer);
  p_Serializer.serialize(m_FireHealth);
}

// ---------------------------------------------------------------------------------------
// Per-actor data.

bool EnemyAIBehaviorDataHazardFire::initFromDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  EnemyAIBehaviorDataPassive::initFromDescription(p_Desc);
  if (const auto* desc = dynamic_cast<const EnemyAIBehaviorDataHazardFireDesc*>(&p_Desc))
    m_FireHealth = desc->m_FireHealth;
  return true;
}

bool EnemyAIBehaviorDataHazardFire::saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const
{
  EnemyAIBehaviorDataPassive::saveToDescription(p_Desc);
  if (auto* desc = dynamic_cast<EnemyAIBehaviorDataHazardFireDesc*>(&p_Desc))
    desc->m_FireHealth = m_FireHealth;
  return true;
}

void EnemyAIBehaviorDataHazardFire::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  EnemyAIBehaviorDataPassive::addPropertiesToList(p_List);
  using D = EnemyAIBehaviorDataHazardFire;
  static Tessel::Core::GenericProperty<D, int32_t> s_Health(Name32(0xA2395FE6u), &D::setFireHealth, &D::getFireHealth);
  static Tessel::Core::GenericReadOnlyProperty<D, float> s_HitFactor(Name32(0xA6BC5E06u), &D::getFireHitFactor);
  p_List.push_back(Tessel::Core::PropertyEntry{&s_Health, 0u});
  p_List.push_back(Tessel::Core::PropertyEntry{&s_HitFactor, 0u});
}

// ---------------------------------------------------------------------------------------
// The behaviour.

EnemyAIBehaviorHazardFire::EnemyAIBehaviorHazardFire(const Tessel::Core::ObjectDesc* p_Desc) : EnemyFamilyBehavior(p_Desc)
{
  if (p_Desc != nullptr)
    copyOwnFields(*p_Desc);
}

void EnemyAIBehaviorHazardFire::copyOwnFields(const Tessel::Core::ObjectDesc& p_Desc)
{
  if (const auto* desc = dynamic_cast<const EnemyAIBehaviorDescHazardFire*>(&p_Desc))
  {
    m_FireItemType = desc->m_FireItemType;
    m_ExtinguishSkill = desc->m_ExtinguishSkill;
  }
}

void EnemyAIBehaviorHazardFire::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  EnemyAIBehaviorPassive::addPropertiesToList(p_List);
  using C = EnemyAIBehaviorHazardFire;
  static Tessel::Core::GenericPropertyConstRef<C, Name32> s_Item(Name32(0x63F72BB8u), &C::setFireItemType,
                                                                 &C::getFireItemType);
  static Tessel::Core::GenericPropertyConstRef<C, Name32> s_Skill(Name32(0x3D07FB65u), &C::setExtinguishSkill,
                                                                  &C::getExtinguishSkill);
  p_List.push_back(Tessel::Core::PropertyEntry{&s_Item, 0u});
  p_List.push_back(Tessel::Core::PropertyEntry{&s_Skill, 0u});
}

bool EnemyAIBehaviorHazardFire::initFromDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  EnemyAIBehaviorPassive::initFromDescription(p_Desc);
  copyOwnFields(p_Desc);
  return true;
}

bool EnemyAIBehaviorHazardFire::saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const
{
  EnemyAIBehaviorPassive::saveToDescription(p_Desc);
  if (auto* header = dynamic_cast<Tessel::Core::AIBehaviorDesc*>(&p_Desc))
    header->setTypeName(getTypeName());
  if (auto* desc = dynamic_cast<EnemyAIBehaviorDescHazardFire*>(&p_Desc))
  {
    desc->m_FireItemType = m_FireItemType;
    desc->m_ExtinguishSkill = m_ExtinguishSkill;
  }
  return true;
}

bool EnemyAIBehaviorHazardFire::init(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data)
{
  EnemyAIBehaviorPassive::init(p_Component, p_Data);
  if (auto* data = familyData(p_Data))
    data->m_FireHitFactor = 0.0f;
  return true;
}

bool EnemyAIBehaviorHazardFire::hitsFire(ActorControllerComponent* p_Victim, GameObject* p_Attacker,
                                         Tessel::Core::SkillInstance* p_Skill) const
{
  GameObject* actor = p_Victim->getGameObject();
  const uint32_t zone = ActorControllerComponent::getHitZone(p_Attacker, actor, false, nullptr);
  const Tessel::Core::Skill* skill = p_Skill != nullptr ? p_Skill->getSkill() : nullptr;
  if (p_Skill == nullptr || (skill != nullptr && skill->_getCooldownAlias() == kBackstabAlias) || zone < kFirstFireZone ||
      !m_FireItemType.valid() || actor == nullptr)
    return false;
  GameObject* carrier = actor->getChildByName(kFireCarrierName);
  auto* piece = carrier != nullptr ? carrier->findComponent<Tessel::Core::CombatGearPieceComponent>() : nullptr;
  return piece != nullptr && piece->getItemTypeName() == m_FireItemType;
}

void EnemyAIBehaviorHazardFire::putOut(ActorControllerComponent* p_Victim, GameObject* p_Attacker)
{
  GameObject* actor = p_Victim->getGameObject();
  if (auto* stats = actor != nullptr ? actor->findComponent<Tessel::Core::CharacterStatsComponent>() : nullptr)
    stats->setLockable(false);
  auto* looker = p_Attacker != nullptr && p_Attacker->_isPlayer() ? p_Attacker->findComponent<ActorControllerComponent>()
                                                                  : nullptr;
  if (looker != nullptr && actor != nullptr && looker->getLookAtTargetName() == actor->getName())
    actor->fireEvent(kFireOutEvent, nullptr);
  p_Victim->deactivateSkills(false);
  p_Victim->activateSkill(m_ExtinguishSkill, true, Name32::Blank, 0u, Name32::Blank, 1.0f, 1.0f, nullptr);
}

bool EnemyAIBehaviorHazardFire::handleHitMessage(ActorControllerComponent* p_Victim, GameObject* p_Attacker,
                                                 Tessel::Core::GameMessage* p_Message,
                                                 Tessel::Core::GameMessageHitEntry* p_Entry,
                                                 Tessel::Core::SkillInstance* p_Skill,
                                                 Tessel::Core::SkillMessageReactionData& p_Reaction)
{
  const bool onFire = hitsFire(p_Victim, p_Attacker, p_Skill);
  auto* data = dynamic_cast<EnemyAIBehaviorDataHazardFire*>(EnemyFamily::victimData(p_Victim));
  if (data != nullptr)
    data->m_FireHitFactor = onFire ? 1.0f : 0.0f;
  EnemyAIBehaviorPassive::handleHitMessage(p_Victim, p_Attacker, p_Message, p_Entry, p_Skill, p_Reaction);
  if (onFire && data != nullptr)
  {
    data->m_FireHealth += p_Reaction.healthChange;
    if (data->m_FireHealth <= 0)
    {
      data->m_FireHealth = 0;
      putOut(p_Victim, p_Attacker);
    }
  }
  return true;
}
} // namespace Vantrel
