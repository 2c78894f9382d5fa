/*
 * Lets an enemy stand its ground instead of returning to base while its target is within a hold
 * radius. A refused return sets m_HoldingGround in the actor's data, getBehaviorFlags turns that
 * into the flag against returning at maximum distance, and update clears it once the target is
 * beyond the radius. The radius itself belongs to the behaviour and is copied to and from its
 * description.
 */
#include "VTEnemyAIBehaviorGeneral.h"

#include "TesselCoreProperty.h"
#include "TesselCoreSerializer.h"

#include <glm/geometric.hpp>

namespace Vantrel
{
using Tessel::Core::AIComponent;
using Tessel::Core::GameObject;
using Tessel::Foundation::Name32;

void EnemyAIBehaviorGeneralDesc::setToDefault()
{
  EnemyFamilyDesc::setToDefault();
  m_HoldRadius = 0.0f;
}

void EnemyAIBehaviorGeneralDesc::serialize(Tessel::Core::Serializer& p_Serializer)
{
  BaseEnemyAIBehaviorDesc::serialize(p_Serializer);
  p_Serializer.serialize(m_HoldRadius);
}

Name32 EnemyAIBehaviorGeneralData::getTypeName() const
{
  return Name32(EnemyAIBehaviorGeneralDataDesc::kTypeName);
}

EnemyAIBehaviorGeneral::EnemyAIBehaviorGeneral(const Tessel::Core::ObjectDesc* p_Desc) : EnemyFamilyBehavior(p_Desc)
{
  if (const auto* desc = dynamic_cast<const EnemyAIBehaviorGeneralDesc*>(p_Desc))
    m_HoldRadius = desc->m_HoldRadius;
}

void EnemyAIBehaviorGeneral::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  BaseEnemyAIBehavior::addPropertiesToList(p_List);
  using G = EnemyAIBehaviorGeneral;
  // Static because the list stores the property's address, which must outlive this call.
  static Tessel::Core::GenericProperty<G, float> s_HoldRadius(Name32(0x3EE1E733u), &G::setHoldRadius, &G::getHoldRadius);
  p_List.push_back(Tessel::Core::PropertyEntry{&s_HoldRadius, 0u});
}

bool EnemyAIBehaviorGeneral::initFromDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  BaseEnemyAIBehavior::initFromDescription(p_Desc);
  if (const auto* desc = dynamic_cast<const EnemyAIBehaviorGeneralDesc*>(&p_Desc))
    m_HoldRadius = desc->m_HoldRadius;
  return true;
}

bool EnemyAIBehaviorGeneral::saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const
{
  BaseEnemyAIBehavior::saveToDescription(p_Desc);
  if (auto* desc = dynamic_cast<EnemyAIBehaviorGeneralDesc*>(&p_Desc))
    desc->m_HoldRadius = m_HoldRadius;
  return true;
}

// Compares squared lengths, so with a radius of 500 an offset of 300 and 400 is exactly on the
// edge and counts as inside. A radius of zero puts any target at another position beyond it. False
// also means that actor or target is missing, so onReturnToBase tests for both first.
bool EnemyAIBehaviorGeneral::isTargetBeyondHoldRadius(const BaseEnemyAIBehaviorData& p_Data) const
{
  GameObject* actor = p_Data.getActorGameObject();
  Tessel::Core::NodeComponent* node = p_Data.targetNode.getLive();
  GameObject* target = node != nullptr ? node->getGameObject() : nullptr;
  if (actor == nullptr || target == nullptr)
    return false;
  const glm::vec3 offset = actor->getWorldPosition() - target->getWorldPosition();
  return glm::dot(offset, offset) > m_HoldRadius * m_HoldRadius;
}

// The hold is released before the base update, so flags requested during that update already
// reflect it.
void EnemyAIBehaviorGeneral::update(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, float p_Seconds)
{
  auto* data = familyData(p_Data);
  if (data != nullptr && data->m_HoldingGround && isTargetBeyondHoldRadius(*data))
    data->m_HoldingGround = false;
  BaseEnemyAIBehavior::update(p_Component, p_Data, p_Seconds);
}

// Returning false here skips the base handling altogether, so no return is begun while the enemy
// holds.
bool EnemyAIBehaviorGeneral::onReturnToBase(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                                            bool p_Teleport, bool p_Direction)
{
  auto* data = familyData(p_Data);
  if (data != nullptr && data->hasLiveTarget() && data->getActorGameObject() != nullptr &&
      !isTargetBeyondHoldRadius(*data))
  {
    data->m_HoldingGround = true;
    return false;
  }
  return BaseEnemyAIBehavior::onReturnToBase(p_Component, p_Data, p_Teleport, p_Direction);
}

uint32_t EnemyAIBehaviorGeneral::getBehaviorFlags(AIComponent* p_Component, Data* p_Data)
{
  uint32_t flags = BaseEnemyAIBehavior::getBehaviorFlags(p_Component, p_Data);
  if (const auto* data = dynamic_cast<const EnemyAIBehaviorGeneralData*>(p_Data); data != nullptr && data->m_HoldingGround)
    flags |= SkillBasedFlags::kDontReturnToBaseOnMaxDistance;
  return flags;
}
} // namespace Vantrel
