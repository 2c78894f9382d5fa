#include "TesselCorePerceptionSight.h"

#include "TesselCoreAIComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreGameMessageManager.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreLevel.h"
#include "TesselCorePerceptionComponent.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Tessel::Core
{
namespace
{
// The sighting message's type bit, as the behaviours test it.
constexpr uint32_t kSightingMessageType = 0x2u;
// Where the eye sits above an actor's feet and where it looks for the player's body.
const glm::vec3 kSightEyeOffset(0.0f, 150.0f, 0.0f);
const glm::vec3 kSightBodyOffset(0.0f, 100.0f, 0.0f);

bool isPlayerPerceivable(const GameObject& p_Player)
{
  const auto* perception = p_Player.findComponent<PerceptionComponent>();
  return p_Player.getDerivedActive() && (perception == nullptr || perception->getPerceptionEnabled());
}

// Within the radius, inside the half-range about the direction the actor looks in (its own
// frame's; the ground plane decides), and nothing in between.
bool actorSeesPlayer(const GameObject& p_Actor, const PerceptionComponent& p_Perception, const GameObject& p_Player)
{
  const glm::vec3 offset = p_Player.getWorldPosition() - p_Actor.getWorldPosition();
  const float radius = p_Perception.getVisualPerceptionRadius();
  if (glm::dot(offset, offset) > radius * radius)
    return false;
  const glm::vec3 looking = p_Actor.getWorldOrientation() * p_Perception.getVisualPerceptionDir();
  const glm::vec2 ahead(looking.x, looking.z);
  const glm::vec2 toPlayer(offset.x, offset.z);
  if (glm::length(ahead) > 1e-6f && glm::length(toPlayer) > 1e-6f &&
      glm::dot(glm::normalize(ahead), glm::normalize(toPlayer)) < p_Perception.getVisualPerceptionDirRangeCos())
    return false;
  return p_Actor.canSee(&p_Player, kSightEyeOffset, kSightBodyOffset);
}
} // namespace

unsigned PerceptionSight::lookForPlayer(const Level& p_Level, float p_Seconds)
{
  GameObject* player = Application::hasInstance() ? Application::getInstance()->getPlayer(0u) : nullptr;
  const bool perceivable = player != nullptr && isPlayerPerceivable(*player);
  unsigned told = 0u;
  for (GameObjectComponent* component : p_Level.getGameObjectManager().getComponentArray(AIComponent::getComponentTypeName()))
  {
    GameObject* actor = component->getGameObject();
    auto* perception = actor != nullptr ? actor->findComponent<PerceptionComponent>() : nullptr;
    if (perception == nullptr || actor == player)
      continue;
    const bool sees = perceivable && actor->getDerivedActive() && perception->getPerceptionEnabled() &&
                      (perception->getPerceptionFlags() & 0x1u) != 0u && actorSeesPlayer(*actor, *perception, *player);
    if (!sees)
    {
      perception->m_PlayerInSight = false;
      continue;
    }
    perception->m_SightingCountdown -= p_Seconds;
    // A frame's seconds add up to the interval only roughly: a hair short of it is the interval.
    if (perception->m_PlayerInSight && perception->m_SightingCountdown > 1e-4f)
      continue;
    perception->m_PlayerInSight = true;
    perception->m_SightingCountdown = kSightingInterval;
    GameMessageDesc sighting;
    sighting.creator = perception;
    sighting.owner = player;
    sighting.receiver = actor;
    sighting.typeBits = kSightingMessageType;
    sighting.position = player->getWorldPosition();
    GameMessageManager::getInstance()->create(sighting);
    ++told;
  }
  return told;
}
} // namespace Tessel::Core
