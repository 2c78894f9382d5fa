// Jumping, falling and landing of actors: the game's jump listener decides whether a jump or
// a fall starts and how it lands; the actor controller carries the actor through the air.

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreCombatReport.h"
#include "TesselCoreGameObject.h"
#include "TesselCorePhysics.h"

#include <algorithm>
#include <cstdlib>

namespace Tessel::Core
{
namespace
{
constexpr uint32_t kFloorMask = 0x7FFFFFF7u;
// The floor under an actor is looked for from a little above its feet, as far down as a
// fall can reach.
constexpr float kFloorProbeLift = 50.0f;
constexpr float kFloorProbeDistance = 100000.0f;
constexpr int32_t kJumpPhaseLaunch = 1;
constexpr int32_t kJumpPhaseRising = 5;
const Foundation::Name32 kJumpGravity("JumpGravity");

CharacterControllerComponent* characterOf(GameObject* p_Object)
{
  return p_Object != nullptr ? p_Object->findComponent<CharacterControllerComponent>() : nullptr;
}

bool floorBelow(const GameObject& p_Object, float& p_Height)
{
  return ActorControllerComponent::findFloorBelow(p_Object.getWorldPosition(), p_Height, &p_Object);
}

// The object's jump gravity as its value says (a number), else the engine's.
float jumpGravityOf(const GameObject& p_Object)
{
  if (!p_Object.hasProperty(kJumpGravity))
    return ActorControllerComponent::kDefaultJumpGravity;
  const Foundation::String text = p_Object.get(kJumpGravity);
  char* end = nullptr;
  const float gravity = std::strtof(text.c_str(), &end);
  return end != text.c_str() && gravity > 0.0f ? gravity : ActorControllerComponent::kDefaultJumpGravity;
}
} // namespace

bool ActorControllerComponent::findFloorBelow(const glm::vec3& p_Feet, float& p_Height, const GameObject* p_Ignore)
{
  return PhysXHelper::findNearestFloorBelow(p_Feet + glm::vec3(0.0f, kFloorProbeLift, 0.0f), p_Height, kFloorProbeDistance, kFloorMask,
                                            p_Ignore);
}

bool ActorControllerComponent::jump(bool p_Standing)
{
  if (!m_StateAllowsActions || m_Airborne)
    return false;
  if (ms_JumpListener != nullptr && !ms_JumpListener->canJump(this))
    return false;
  ++m_JumpsStarted;
  m_TimeSinceLastJump = 0.0f;
  GameObject* object = getGameObject();
  CharacterControllerComponent* character = characterOf(object);
  if (ms_JumpListener == nullptr || character == nullptr)
    return true;
  JumpParameters parameters;
  parameters.verticalSpeed =
      (m_ConfiguredJumpValue != 0.0f ? m_ConfiguredJumpValue : kDefaultJumpSpeed) * PhysicsScene::kPhysicsUnitsPerWorldUnit;
  m_JumpPhase = kJumpPhaseLaunch;
  const float height = object->getWorldPosition().y;
  if (ms_JumpListener->onJumpStarted(this, character, &m_JumpPhase, nullptr, parameters))
  {
    // Launched: the jump rises.
    m_JumpPhase = kJumpPhaseRising;
    m_Airborne = true;
    m_AirborneTime = 0.0f;
    const float gravity = jumpGravityOf(*object);
    m_AirborneFlightTime = 2.0f * std::max(character->getVerticalSpeed(), 0.0f) / gravity;
    m_TakeOffHeight = height;
    m_PeakHeight = height;
    character->setOnGround(false);
    CombatReport::airborne(object, "jump", height);
  }
  else
  {
    m_JumpPhase = 0;
  }
  return true;
}

void ActorControllerComponent::checkForFall()
{
  GameObject* object = getGameObject();
  CharacterControllerComponent* character = characterOf(object);
  if (m_Airborne || ms_JumpListener == nullptr || character == nullptr || !character->getAffectedByGravity())
    return;
  float floor = 0.0f;
  // Without a floor under it the actor stands where it is: only a floor lower than a step
  // makes a fall.
  const float height = object->getWorldPosition().y;
  if (!floorBelow(*object, floor) || height - floor <= kFallStepHeight)
    return;
  int32_t phase = 0;
  if (!ms_JumpListener->onFallStarted(this, character, nullptr, &phase))
    return;
  m_JumpPhase = phase;
  m_Airborne = true;
  m_AirborneTime = 0.0f;
  m_AirborneFlightTime = 0.0f;
  m_TakeOffHeight = height;
  m_PeakHeight = height;
  character->setVerticalSpeed(0.0f);
  character->setOnGround(false);
  CombatReport::airborne(object, "fall", height);
}

void ActorControllerComponent::updateAirborne(float p_Seconds)
{
  GameObject* object = getGameObject();
  CharacterControllerComponent* character = characterOf(object);
  if (!m_Airborne || !(p_Seconds > 0.0f))
    return;
  if (character == nullptr)
  {
    m_Airborne = false;
    return;
  }
  float floor = m_TakeOffHeight;
  const bool floorFound = floorBelow(*object, floor);
  const float previousSpeed = character->getVerticalSpeed();
  const float speed = previousSpeed - jumpGravityOf(*object) * p_Seconds;
  character->setVerticalSpeed(speed);
  glm::vec3 position = object->getWorldPosition();
  // The mean speed of the frame (the gravity is the same all through it), in world units.
  position.y += 0.5f * (previousSpeed + speed) * p_Seconds / PhysicsScene::kPhysicsUnitsPerWorldUnit;
  m_AirborneTime += p_Seconds;
  m_AirborneProgress = m_AirborneFlightTime > 0.0f ? std::min(m_AirborneTime / m_AirborneFlightTime, 1.0f) : 1.0f;
  // Without a floor below, the actor comes down where it left the ground.
  const float ground = floorFound ? floor : m_TakeOffHeight;
  const bool landing = speed <= 0.0f && position.y <= ground;
  if (landing)
    position.y = ground;
  object->setWorldPosition(position);
  m_PeakHeight = std::max(m_PeakHeight, position.y);
  if (!landing)
  {
    if (ms_JumpListener != nullptr)
      ms_JumpListener->onAirborneUpdate(this, character, &m_JumpPhase);
    return;
  }
  m_Airborne = false;
  m_AirborneProgress = 0.0f;
  character->setVerticalSpeed(0.0f);
  character->setOnGround(true);
  if (ms_JumpListener != nullptr)
    ms_JumpListener->onLanded(this, nullptr, nullptr, &m_LandingValue, &m_JumpPhase);
  CombatReport::landed(object, m_PeakHeight, position.y, m_JumpPhase);
  m_JumpPhase = 0;
}
} // namespace Tessel::Core
