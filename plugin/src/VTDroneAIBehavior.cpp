// The drone behaviour: circling the target during the pause between attacks, and the idle
// enemy pick-up.

#include "VTDroneAIBehavior.h"
#include "VTAIStateReport.h"

#include "TesselCoreCombatReport.h"

#include "TesselCoreAIComponent.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreProperty.h"
#include "TesselCoreSerializer.h"
#include "TesselMath2.h"

#include <cmath>

namespace Vantrel
{
using Tessel::Core::ActorControllerComponent;
using Tessel::Core::AIComponent;
using Tessel::Core::GameObject;
using Tessel::Foundation::Name32;

namespace
{
const Name32 kDescTypeName(0x64FDD6D2u);
const Name32 kMoveGroupName("move");
constexpr uint32_t kAllDirections = 15u;
constexpr uint32_t kLeftOnly = 4u;
constexpr float kFreeSide = 450.0f;
} // namespace

DroneAIBehaviorData* asDroneBehaviorData(Tessel::Core::AIBehaviorData* p_Data)
{
  return dynamic_cast<DroneAIBehaviorData*>(asDroneData(p_Data));
}

DroneAIBehaviorDesc::DroneAIBehaviorDesc()
{
  CircleSpeed = 0.5f;
  setTypeName(kDescTypeName);
}

void DroneAIBehaviorDesc::setToDefault()
{
  BaseDroneAIBehaviorDesc::setToDefault();
  CircleSpeed = 0.5f;
  setTypeName(kDescTypeName);
}

void DroneAIBehaviorDesc::serialize(Tessel::Core::Serializer& p_Serializer)
{
  BaseDroneAIBehaviorDesc::serialize(p_Serializer);
  p_Serializer.serialize(CircleSpeed);
}

DroneAIBehavior::DroneAIBehavior(const Tessel::Core::ObjectDesc* p_Desc) : BaseDroneAIBehavior(p_Desc)
{
  if (const auto* desc = dynamic_cast<const DroneAIBehaviorDesc*>(p_Desc))
    m_CircleSpeed = desc->CircleSpeed;
}

void DroneAIBehavior::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  BaseDroneAIBehavior::addPropertiesToList(p_List);
  // The list keeps the address of this property, so it must outlive the call; being static, it is
  // shared by all instances.
  static Tessel::Core::GenericProperty<DroneAIBehavior, float> s_CircleSpeed(
      Name32(0xED498B21u), &DroneAIBehavior::setCircleSpeed, &DroneAIBehavior::getCircleSpeed);
  p_List.push_back(Tessel::Core::PropertyEntry{&s_CircleSpeed, 0u});
}

bool DroneAIBehavior::saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const
{
  BaseDroneAIBehavior::saveToDescription(p_Desc);
  if (auto* desc = dynamic_cast<DroneAIBehaviorDesc*>(&p_Desc))
    desc->CircleSpeed = m_CircleSpeed;
  return true;
}

bool DroneAIBehavior::initFromDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  BaseDroneAIBehavior::initFromDescription(p_Desc);
  if (const auto* desc = dynamic_cast<const DroneAIBehaviorDesc*>(&p_Desc))
    m_CircleSpeed = desc->CircleSpeed;
  return true;
}

Tessel::Core::AIBehaviorData* DroneAIBehavior::createAIBehaviorData(AIComponent* p_Component) const
{
  return new DroneAIBehaviorData();
}

// Ends a circle in progress and prepares the next one. The direction is fixed here, from the probe
// distances of this moment, and handleStateStrike later only reads it. A duration of -1 marks it
// as not yet worked out.
void DroneAIBehavior::resetCircling(DroneAIBehaviorData* p_Data) const
{
  // As with its states, a companion's circles follow its master and are left out of the report.
  if (p_Data->m_CircleTime > 0.0f && p_Data->m_Master == nullptr)
    Tessel::Core::CombatReport::aiMovementChosen(p_Data->getActorGameObject(), "circle-end", p_Data->getTargetGameObject());
  p_Data->m_CircleTime = 0.0f;
  p_Data->m_CircleDuration = -1.0f;
  p_Data->m_PlayMovementAnimations = true;
  const float left = p_Data->m_Probes[DroneConst::kProbeLeft].distance;
  const float right = p_Data->m_Probes[DroneConst::kProbeRight].distance;
  // A side is used only when an obstacle was found there farther than 450; a probe that hit
  // nothing forbids its side.
  const auto toLeft = [&]() { return left > kFreeSide ? -1.0f : 0.0f; };
  const auto toRight = [&]() { return right > kFreeSide ? 1.0f : 0.0f; };
  const uint32_t mask = AllowedTrackingDirections;
  // With all directions allowed, a draw picks the side; otherwise a mask of 4 means left and any
  // other value right. A side that is ruled out gives 0, with no switch to the other: if left is
  // drawn at a left distance of 300, the drone stands even with 600 on the right.
  if (mask != kAllDirections)
  {
    p_Data->m_CircleDirection = mask == kLeftOnly ? toLeft() : toRight();
    return;
  }
  p_Data->m_CircleDirectionUrn.clear();
  p_Data->m_CircleDirectionUrn.add(1.0f);
  p_Data->m_CircleDirectionUrn.add(-1.0f);
  p_Data->m_CircleDirection = p_Data->m_CircleDirectionUrn.extract() < 0.0f ? toLeft() : toRight();
}

bool DroneAIBehavior::changeState(BaseDroneAIBehaviorData* p_Data, uint8_t p_NewState, AIComponent* p_Component)
{
  if (p_Data == nullptr)
    return false;
  // Checked before the base call, while getState() still gives the state being left.
  if (p_Data->getState() == DroneState::Attack)
  {
    if (ActorControllerComponent* actor = p_Data->actorController.getLive())
    {
      actor->setTurnInterpolationTime(0.8f);
      actor->setTurnSpringSmoothTime(0.4f);
    }
  }
  if (p_NewState == static_cast<uint8_t>(DroneState::Attack))
  {
    if (DroneAIBehaviorData* data = dynamic_cast<DroneAIBehaviorData*>(p_Data))
      resetCircling(data);
  }
  return BaseDroneAIBehavior::changeState(p_Data, p_NewState, p_Component);
}

void DroneAIBehavior::handleStateIdle(AIComponent* p_Component, BaseDroneAIBehaviorData* p_Data, float p_Seconds)
{
  // Taking a target may change the state, and then the idle handling must not run on top of it.
  pickTargetFromCandidates(p_Data);
  if (p_Data->getState() == DroneState::Idle)
    BaseDroneAIBehavior::handleStateIdle(p_Component, p_Data, p_Seconds);
}

void DroneAIBehavior::handleStateStrike(AIComponent* p_Component, BaseDroneAIBehaviorData* p_Data, float p_Seconds)
{
  auto* data = dynamic_cast<DroneAIBehaviorData*>(p_Data);
  GameObject* target = p_Data->getTargetGameObject();
  if (data == nullptr || target == nullptr)
  {
    changeState(p_Data, static_cast<uint8_t>(DroneState::Idle), p_Component);
    return;
  }
  const glm::vec3 targetPosition = target->getWorldPosition();
  turnTowards(data, targetPosition, false, false);
  // A circle starts when the tracking flag, a non-zero direction mask and the range check all
  // agree. Once begun it goes on until its duration is reached, even if the target leaves the
  // range.
  const bool forced = hasFlag(SkillBasedFlags::kTrackTargetDuringStrikeInterval) && AllowedTrackingDirections != 0u &&
                      isTargetInAttackRange(data);
  const bool running = data->m_CircleTime > 0.0f && data->m_CircleTime < data->m_CircleDuration;
  if (!forced && !running)
  {
    resetCircling(data);
    BaseDroneAIBehavior::handleStateStrike(p_Component, p_Data, p_Seconds);
    return;
  }
  // Worked out once per circle as the rest of the pause: with a pause of 2 s of which 0.5 s has
  // passed, it is 1.5 s.
  if (data->m_CircleDuration < 0.0f)
    data->m_CircleDuration = data->m_StrikeDuration - data->m_StrikeElapsed;
  // The time is still 0 only on the first step, so the start is reported once; this must come
  // before the time is advanced.
  if (data->m_CircleTime <= 0.0f && data->m_Master == nullptr)
    Tessel::Core::CombatReport::aiMovementChosen(data->getActorGameObject(),
                                                 data->m_CircleDirection > 0.0f   ? "circle-right"
                                                 : data->m_CircleDirection < 0.0f ? "circle-left"
                                                                                  : "stand",
                                                 target);
  data->m_CircleTime += p_Seconds;
  data->m_PlayMovementAnimations = false;
  // Ramps up over the first half second and down over the last. For a duration of 2 s it is 0.5 at
  // 0.25 s, 1 from 0.5 s to 1.5 s and 0.5 again at 1.75 s. A circle of 0.6 s peaks at 0.6.
  const float ease = std::min({1.0f, 2.0f * data->m_CircleTime, 2.0f * (data->m_CircleDuration - data->m_CircleTime)});

  const glm::vec3 position = data->m_Self->getWorldPosition();
  float heading = Tessel::Math2::headingTo(targetPosition, position).valueRadians();
  heading += ease * m_CircleSpeed * p_Seconds * data->m_CircleDirection;
  const float dx = targetPosition.x - position.x;
  const float dz = targetPosition.z - position.z;
  const float radius = std::sqrt(dx * dx + dz * dz);
  const float halfSin = std::sin(0.5f * heading);
  const float halfCos = std::cos(0.5f * heading);
  // The half-angle products equal the sine and cosine of the heading, so the point lies on the
  // circle of the present radius around the target, at the drone's own height.
  const glm::vec3 point(targetPosition.x + radius * 2.0f * halfSin * halfCos, position.y,
                        targetPosition.z + radius * (1.0f - 2.0f * halfSin * halfSin));
  // Dividing by the step turns the offset into a speed: at full ease, circle speed 0.5 and radius
  // 300, a step of 0.02 s covers about 3 units, or 150 per second. It is added, not assigned, so
  // moves already collected are kept.
  data->m_DesiredMove += (point - position) / p_Seconds;

  if (ActorControllerComponent* actor = data->actorController.getLive())
  {
    // Turning gets quicker with the circling: 0.4 and 0.2 at full ease, back to 0.8 and 0.4 as it
    // fades out.
    actor->setTurnInterpolationTime(0.8f - 0.4f * ease);
    actor->setTurnSpringSmoothTime(0.4f - 0.2f * ease);
  }
  // A direction of 0 means standing: the circle time runs on, but no move animation is started
  // here.
  if (std::fabs(data->m_CircleDirection) >= 1e-6f)
    playMovementAnimation(data, kMoveGroupName, data->m_CircleDirection > 0.0f ? 1u : 7u);
  BaseDroneAIBehavior::handleStateStrike(p_Component, p_Data, p_Seconds);
}
} // namespace Vantrel
