// The melee drone: approach to the combat distance, skills started from Attack, and the
// kept distance while circling in the pause between attacks.

#include "VTDroneAIBehaviorMelee.h"

#include "TesselCoreAIComponent.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreProperty.h"
#include "TesselCoreSerializer.h"

#include <cmath>

namespace Vantrel
{
using Tessel::Core::ActorControllerComponent;
using Tessel::Core::AIComponent;
using Tessel::Core::GameObject;
using Tessel::Foundation::Name32;

namespace
{
const Name32 kMeleeTypeName(0xFFD20202u);
const Name32 kMeleeDataTypeName(0xDA702F8Cu);

// The horizontal offset from the drone to the point the combat distance short of the target.
glm::vec3 toCombatDistance(const glm::vec3& p_Drone, const glm::vec3& p_Target, float p_CombatDistance, bool p_RawWhenClose)
{
  glm::vec3 offset(p_Target.x - p_Drone.x, 0.0f, p_Target.z - p_Drone.z);
  const float distance = glm::length(offset);
  // Avoids a division by zero when both stand on one spot; at such a distance either result is
  // practically no move.
  if (distance <= 1e-8f)
    return p_RawWhenClose ? offset : glm::vec3(0.0f);
  // An offset of (300, 0, 400) is 500 long; with a combat distance of 200 it becomes (180, 0,
  // 240), 300 long. Inside the combat distance the sign flips and the offset leads away from the
  // target.
  return offset - offset / distance * p_CombatDistance;
}
} // namespace

DroneAIBehaviorMeleeDesc::DroneAIBehaviorMeleeDesc()
{
  // The base constructor has already set its own type name; this replaces it.
  setTypeName(kMeleeTypeName);
}

void DroneAIBehaviorMeleeDesc::setToDefault()
{
  DroneAIBehaviorDesc::setToDefault();
  setTypeName(kMeleeTypeName);
}

DroneAIBehaviorMeleeDataDesc::DroneAIBehaviorMeleeDataDesc()
{
  setTypeName(kMeleeDataTypeName);
}

void DroneAIBehaviorMeleeDataDesc::setToDefault()
{
  DroneAIBehaviorDataDesc::setToDefault();
  MeleeDataParameter = 0.0f;
  setTypeName(kMeleeDataTypeName);
}

void DroneAIBehaviorMeleeDataDesc::serialize(Tessel::Core::Serializer& p_Serializer)
{
  DroneAIBehaviorDataDesc::serialize(p_Serializer);
  p_Serializer.serialize(MeleeDataParameter);
}

Name32 DroneAIBehaviorMeleeData::getTypeName() const
{
  return kMeleeDataTypeName;
}

void DroneAIBehaviorMeleeData::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  DroneAIBehaviorData::addPropertiesToList(p_List);
  static Tessel::Core::GenericProperty<DroneAIBehaviorMeleeData, float> s_Parameter(
      Name32(0x560D7107u), &DroneAIBehaviorMeleeData::setMeleeDataParameter,
      &DroneAIBehaviorMeleeData::getMeleeDataParameter);
  p_List.push_back(Tessel::Core::PropertyEntry{&s_Parameter, 0u});
}

bool DroneAIBehaviorMeleeData::initFromDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  const auto* desc = dynamic_cast<const DroneAIBehaviorMeleeDataDesc*>(&p_Desc);
  // The cast would also accept a derived description; comparing the name limits it to this exact
  // type. The test comes before the base call, so a refused description leaves the data unchanged.
  if (desc == nullptr || desc->getTypeName() != kMeleeDataTypeName)
    return false;
  DroneAIBehaviorData::initFromDescription(p_Desc);
  m_MeleeDataParameter = desc->MeleeDataParameter;
  return true;
}

bool DroneAIBehaviorMeleeData::saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const
{
  auto* desc = dynamic_cast<DroneAIBehaviorMeleeDataDesc*>(&p_Desc);
  if (desc == nullptr || desc->getTypeName() != kMeleeDataTypeName)
    return false;
  DroneAIBehaviorData::saveToDescription(p_Desc);
  desc->MeleeDataParameter = m_MeleeDataParameter;
  return true;
}

Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc> DroneAIBehaviorMeleeData::createDescriptionObject() const
{
  return Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc>(new DroneAIBehaviorMeleeDataDesc());
}

DroneAIBehaviorMelee::DroneAIBehaviorMelee(const Tessel::Core::ObjectDesc* p_Desc) : DroneAIBehavior(p_Desc)
{
}

Name32 DroneAIBehaviorMelee::getTypeName() const
{
  return kMeleeTypeName;
}

bool DroneAIBehaviorMelee::init(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data)
{
  // For a component whose AI is already active, onActivate runs before the base init; a null
  // component skips only that step.
  if (p_Component != nullptr && p_Component->getAIActive())
    onActivate(p_Component, p_Data);
  return DroneAIBehavior::init(p_Component, p_Data);
}

bool DroneAIBehaviorMelee::deinit(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, bool p_KeepTarget)
{
  DroneAIBehavior::deinit(p_Component, p_Data, p_KeepTarget);
  return true;
}

// Must stay in step with getAIBehaviorDataTypeName and createAIBehaviorDataDesc: the data made
// here accepts only descriptions with that type name.
Tessel::Core::AIBehaviorData* DroneAIBehaviorMelee::createAIBehaviorData(AIComponent* p_Component) const
{
  return new DroneAIBehaviorMeleeData();
}

Name32 DroneAIBehaviorMelee::getAIBehaviorDataTypeName() const
{
  return kMeleeDataTypeName;
}

Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc> DroneAIBehaviorMelee::createAIBehaviorDataDesc() const
{
  return Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc>(new DroneAIBehaviorMeleeDataDesc());
}

// Narrows the base check to a horizontal reach, which also decides when
// DroneAIBehavior::handleStateStrike may start a circle.
bool DroneAIBehaviorMelee::isTargetInAttackRange(BaseDroneAIBehaviorData* p_Data)
{
  if (!DroneAIBehavior::isTargetInAttackRange(p_Data))
    return false;
  const glm::vec3 offset = p_Data->getTargetGameObject()->getWorldPosition() - p_Data->m_Self->getWorldPosition();
  const float reach = m_CombatDistance + 250.0f;
  // Compares squares, the edge included: with a combat distance of 150 the reach is 400, and an
  // offset of 240 by 320 gives 160000 on both sides, still in range.
  return reach * reach >= offset.x * offset.x + offset.z * offset.z;
}

void DroneAIBehaviorMelee::handleStateAttack(AIComponent* p_Component, BaseDroneAIBehaviorData* p_Data, float p_Seconds)
{
  ActorControllerComponent* actor = p_Data->actorController.getLive();
  if (actor != nullptr)
  {
    actor->setTurnInterpolationTime(0.8f);
    actor->setTurnSpringSmoothTime(0.4f);
  }
  // The base handler may drop the target or leave Attack, so both are read only after it.
  DroneAIBehavior::handleStateAttack(p_Component, p_Data, p_Seconds);
  GameObject* target = p_Data->getTargetGameObject();
  if (target == nullptr || p_Data->getState() != DroneState::Attack || actor == nullptr)
    return;
  const glm::vec3 targetPosition = target->getWorldPosition();
  turnTowards(p_Data, targetPosition, false, false);
  // While a skill runs, the drone keeps turning to the target, but no other skill is started and
  // no move is added below.
  if (actor->getCurrentSkillInstance() != nullptr)
    return;
  const glm::vec3 position = p_Data->m_Self->getWorldPosition();
  const float dx = targetPosition.x - position.x;
  const float dz = targetPosition.z - position.z;
  if (Tessel::Core::Skill* skill = chooseSkill(p_Component, p_Data, dx * dx + dz * dz))
  {
    // Clears the last circle, so the pause after this skill starts with a new direction and
    // duration.
    if (auto* data = dynamic_cast<DroneAIBehaviorData*>(p_Data))
      resetCircling(data);
    activateSkill(p_Component, p_Data, skill, false, 0u);
    return;
  }
  // No skill was chosen, so the drone closes in, or backs off, to the combat distance.
  p_Data->m_DesiredMove += toCombatDistance(position, targetPosition, m_CombatDistance, false);
}

void DroneAIBehaviorMelee::handleStateStrike(AIComponent* p_Component, BaseDroneAIBehaviorData* p_Data, float p_Seconds)
{
  // Circling keeps the radius it finds, so this correction is what leads back to the combat
  // distance: at 200, a drone 260 away gets 60 inwards and one 150 away gets 50 outwards. Both
  // moves add up in m_DesiredMove. Without a target nothing is added and the base handler goes to
  // Idle.
  if (GameObject* target = p_Data->getTargetGameObject())
    p_Data->m_DesiredMove += toCombatDistance(p_Data->m_Self->getWorldPosition(), target->getWorldPosition(),
                                              m_CombatDistance, true);
  DroneAIBehavior::handleStateStrike(p_Component, p_Data, p_Seconds);
}
} // namespace Vantrel
