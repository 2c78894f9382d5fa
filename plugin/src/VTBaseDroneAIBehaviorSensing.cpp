// What a drone perceives: raycasts against static geometry, the line test with side
// clearance that the path job and the targeting share, sight and hearing of objects, the
// seven obstacle probes, the target candidates and the targeting events.

#include "VTBaseDroneAIBehavior.h"

#include "TesselCoreAIComponent.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreGameMessageManager.h"
#include "TesselCoreLevel.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCorePerceptionComponent.h"
#include "TesselCorePhysics.h"

#include <cmath>

namespace Vantrel
{
using Tessel::Core::ActorControllerComponent;
using Tessel::Core::AIComponent;
using Tessel::Core::CharacterStatsComponent;
using Tessel::Core::GameObject;
using Tessel::Core::LevelManager;
using Tessel::Foundation::Name32;

namespace
{
// Bits the drone's queries never test (level content: the drones' own shapes).
constexpr uint32_t kIgnoredGroups = 0x4000u | 0x10000u;
// World units; raycastStatic scales it to physics units before the query. It applies when the
// caller does not ask for the perception range.
constexpr float kFarRange = 10000.0f;
} // namespace

// Takes and returns world units and converts for the physics scene on the way in and out. A p_Mask
// of 0 stands for the drone's own line-of-sight mask. p_Distance is written only on a hit, so
// callers must check the result before they read it.
bool BaseDroneAIBehavior::raycastStatic(const BaseDroneAIBehaviorData* p_Data, const glm::vec3& p_From,
                                        const glm::vec3& p_Direction, uint32_t p_Mask, bool p_PerceptionRange,
                                        float* p_Distance) const
{
  uint32_t mask = p_Mask;
  if (mask == 0u && p_Data->m_Self != nullptr)
    mask = p_Data->m_Self->getLineOfSightCheckCollisionGroupMask();
  // Cleared after the default is filled in, so the ignored bits drop out of a passed mask and of
  // the drone's own mask alike.
  mask &= ~kIgnoredGroups;
  constexpr float kScale = Tessel::Core::PhysicsScene::kPhysicsUnitsPerWorldUnit;
  float range = kFarRange * kScale;
  if (p_PerceptionRange)
  {
    const Tessel::Core::PerceptionComponent* perception = p_Data->m_Perception.getLive();
    // Without a live perception component the range is 0, not the far range: a drone that
    // perceives nothing gets no long ray.
    range = perception != nullptr ? perception->getVisualPerceptionRadius() * kScale : 0.0f;
  }
  Tessel::Core::Level* level = LevelManager::getInstance()->getMainLevel();
  Tessel::Core::PhysicsScene* scene = level != nullptr ? level->getPxScene(0u) : nullptr;
  if (scene == nullptr)
    return false;
  Tessel::Core::RaycastHit hit;
  bool found = false;
  {
    // The lock covers just the query. The hit is a local, so it can be read after the lock is
    // released.
    Tessel::Core::PhysicsAutoLock lock(0u, false);
    found = scene->raycastStatic(p_From * kScale, p_Direction, range, &hit, mask);
  }
  if (found && p_Distance != nullptr)
    *p_Distance = hit.distance / kScale;
  return found;
}

// Tells isLineClear how far to shift its side rays, from the distance to the nearest wall on that
// side. The result steps from 10 close to a wall up to m_OpenSideClearance when the wall is more
// than 250 away.
float BaseDroneAIBehavior::getSideClearance(const BaseDroneAIBehaviorData* p_Data, const glm::vec3& p_Point,
                                            const glm::vec3& p_Side) const
{
  float wall = 0.0f;
  // No hit within the far range gives the same 10 as a close wall.
  if (!raycastStatic(p_Data, p_Point, p_Side, 0u, false, &wall))
    return 10.0f;
  if (wall > 250.0f)
    return m_OpenSideClearance;
  // Ramps from 10 at 120 units to 50 at 250 units, since 130 * 0.30769232 is 40. A wall at 185
  // gives 10 + 65 * 0.3077, about 30.
  if (wall >= 120.0f)
    return 10.0f + (wall - 120.0f) * 0.30769232f;
  return 10.0f;
}

// Casts three parallel rays: one from p_A to p_B and one shifted to each side. Each must run the
// full length without a hit. Geometry behind p_B does not count, because a hit is compared with
// the length of the line.
bool BaseDroneAIBehavior::isLineClear(const BaseDroneAIBehaviorData* p_Data, const glm::vec3& p_A, const glm::vec3& p_B,
                                      uint32_t p_Mask) const
{
  const glm::vec3 delta = p_B - p_A;
  const float length = glm::length(delta);
  glm::vec3 direction(0.0f);
  // Two points that coincide keep a zero direction, which avoids a division by zero.
  if (length > 1e-8f)
    direction = delta / length;
  float hit = 0.0f;
  if (raycastStatic(p_Data, p_A, direction, p_Mask, false, &hit) && hit <= length)
    return false;
  // The direction turned by a quarter in the horizontal plane: (0, 0, 1) gives (-1, 0, 0) and (1,
  // 0, 0). The height part is dropped, so the side vectors get shorter as the line gets steeper
  // and vanish for a vertical one.
  const glm::vec3 leftSide(-direction.z, 0.0f, direction.x);
  const glm::vec3 rightSide(direction.z, 0.0f, -direction.x);
  // The clearance is measured at the far end, p_B, with the drone's default mask whatever p_Mask
  // is, and then applied at the start, p_A.
  const float left = getSideClearance(p_Data, p_B, leftSide);
  const float right = getSideClearance(p_Data, p_B, rightSide);
  if (raycastStatic(p_Data, p_A + left * leftSide, direction, p_Mask, false, &hit) && hit <= length)
    return false;
  return !(raycastStatic(p_Data, p_A + right * rightSide, direction, p_Mask, false, &hit) && hit <= length);
}

// Tries sight first, then hearing; either one counts as seeing. p_HeightOffset raises the aimed
// point above the object's position, and p_Distance, measured to that raised point, is written
// only when the result is true.
bool BaseDroneAIBehavior::canSeeObject(const BaseDroneAIBehaviorData* p_Data, const GameObject* p_Object,
                                       float p_HeightOffset, float* p_Distance) const
{
  const Tessel::Core::PerceptionComponent* perception = p_Data->m_Perception.getLive();
  // Perception flag 0x1 is needed for hearing too, since the method leaves here without it.
  if (perception == nullptr || p_Object == nullptr || p_Data->m_Self == nullptr ||
      (perception->getPerceptionFlags() & 0x1u) == 0u)
    return false;
  const glm::vec3 self = p_Data->m_Self->getWorldPosition();
  const glm::vec3 offset = p_Object->getWorldPosition() + glm::vec3(0.0f, p_HeightOffset, 0.0f) - self;
  const float distance = glm::length(offset);
  const glm::vec3 direction = distance > 1e-8f ? offset / distance : glm::vec3(0.0f);
  // The ray starts 100 above the drone and runs parallel to the line to the object. A miss, or a
  // hit no more than 0.1 short of the object's distance, counts as reaching it. As a lambda at the
  // end of each condition, the raycast runs only once the cheap range tests have passed.
  auto rayReaches = [&]() {
    float hit = 0.0f;
    return !raycastStatic(p_Data, self + glm::vec3(0.0f, 100.0f, 0.0f), direction, 0u, true, &hit) ||
           hit >= distance - 0.1f;
  };
  const float sight = perception->getVisualPerceptionRadius();
  // The cone is tested by cosine: the dot product grows as the object nears the drone's forward
  // axis, so larger means inside.
  if (distance * distance < sight * sight &&
      glm::dot(direction, p_Data->m_Forward) > perception->getVisualPerceptionDirRangeCos() && rayReaches())
  {
    if (p_Distance != nullptr)
      *p_Distance = distance;
    return true;
  }
  // Hearing counts only on the way home.
  const float hearing = perception->getAudioPerceptionRadius();
  if (p_Data->getState() == DroneState::ReturnToBase && (perception->getPerceptionFlags() & 0x2u) != 0u &&
      distance * distance < hearing * hearing && rayReaches())
  {
    if (p_Distance != nullptr)
      *p_Distance = distance;
    return true;
  }
  return false;
}

// Up and down stay on the world axes however the drone leans, while the others turn with it. In
// the drone's own frame +x is left and +z is forward, so the default case is the diagonal between
// forward and left.
glm::vec3 BaseDroneAIBehavior::getProbeDirection(const BaseDroneAIBehaviorData* p_Data, uint32_t p_Index)
{
  const glm::quat orientation =
      p_Data->m_Self != nullptr ? p_Data->m_Self->getWorldOrientation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  switch (p_Index)
  {
  case DroneConst::kProbeUp:
    return glm::vec3(0.0f, 1.0f, 0.0f);
  case DroneConst::kProbeDown:
    return glm::vec3(0.0f, -1.0f, 0.0f);
  case DroneConst::kProbeForward:
    // updateNavigation refreshes m_Forward before it measures the probes, so this agrees with the
    // orientation used for the other directions.
    return p_Data->m_Forward;
  case DroneConst::kProbeLeft:
    return orientation * glm::vec3(1.0f, 0.0f, 0.0f);
  case DroneConst::kProbeRight:
    return orientation * glm::vec3(-1.0f, 0.0f, 0.0f);
  case DroneConst::kProbeForwardRight:
    return orientation * glm::vec3(-0.7071f, 0.0f, 0.7071f);
  default:
    return orientation * glm::vec3(0.7071f, 0.0f, 0.7071f);
  }
}

// A distance of -1 marks a probe that hit nothing within the visual perception radius. Its
// direction is then left as it was, so readers must test for distance >= 0 first, as
// handleStateAttack does.
void BaseDroneAIBehavior::measureProbes(BaseDroneAIBehaviorData* p_Data) const
{
  if (p_Data->m_Self == nullptr)
    return;
  const glm::vec3 position = p_Data->m_Self->getWorldPosition();
  for (uint32_t i = 0u; i < DroneConst::kProbeCount; ++i)
  {
    const glm::vec3 direction = getProbeDirection(p_Data, i);
    float distance = 0.0f;
    if (raycastStatic(p_Data, position, direction, 0u, true, &distance))
    {
      p_Data->m_Probes[i].direction = direction;
      p_Data->m_Probes[i].distance = distance;
    }
    else
      p_Data->m_Probes[i].distance = -1.0f;
  }
}

// Rebuilds the list from the level's character controllers. The filters run from cheap to costly,
// with the raycasts of canSeeObject and isLineClear last.
void BaseDroneAIBehavior::refreshTargetCandidates(BaseDroneAIBehaviorData* p_Data, bool p_Hostile) const
{
  // Cleared before the early return, so that without a level the list ends up empty and does not
  // keep old objects.
  p_Data->m_TargetCandidates.clear();
  Tessel::Core::Level* level = LevelManager::getInstance()->getMainLevel();
  if (level == nullptr || p_Data->m_Self == nullptr)
    return;
  const CharacterStatsComponent* ownStats = p_Data->ownStats.getLive();
  for (Tessel::Core::CharacterControllerComponent* controller : level->getCharacterControllerArray())
  {
    GameObject* object = controller->getGameObject();
    if (object == nullptr || object == p_Data->m_Self || !object->wasVisibleLastFrame(0u))
      continue;
    const ActorControllerComponent* actor = object->findComponent<ActorControllerComponent>();
    if (actor != nullptr && actor->getActorState() == DroneConst::kDeadActorState)
      continue;
    // An object without stats skips this test and can still be listed. One with stats must be
    // attackable, and its hostility must match p_Hostile.
    if (const CharacterStatsComponent* stats = object->findComponent<CharacterStatsComponent>())
    {
      if (!stats->getAttackable() || stats->isHostileTowards(ownStats) != p_Hostile)
        continue;
    }
    float distance = 0.0f;
    // Sight aims 150 above the object's position and fills in the distance; the line test then
    // runs between the plain positions with the target mask.
    if (!canSeeObject(p_Data, object, 150.0f, &distance) ||
        !isLineClear(p_Data, p_Data->m_Self->getWorldPosition(), object->getWorldPosition(), DroneConst::kTargetMask))
      continue;
    const TargetCandidate candidate{object, distance};
    // A candidate at the distance of one already listed is not added.
    if (p_Data->m_TargetCandidates.find(candidate) == p_Data->m_TargetCandidates.end())
      p_Data->m_TargetCandidates.insert(candidate);
  }
}

// Takes the first candidate, in the set's order, that still has a clear line. The list may be many
// updates old, so the line is tested again here, but sight is not. An obedient drone picks
// nothing.
void BaseDroneAIBehavior::pickTargetFromCandidates(BaseDroneAIBehaviorData* p_Data) const
{
  if (p_Data->isObedient() || p_Data->m_TargetCandidates.empty() || p_Data->m_Self == nullptr)
    return;
  for (const TargetCandidate& candidate : p_Data->m_TargetCandidates)
  {
    if (isLineClear(p_Data, p_Data->m_Self->getWorldPosition(), candidate.object->getWorldPosition(),
                    DroneConst::kTargetMask))
    {
      p_Data->setTarget(candidate.object, true);
      return;
    }
  }
}

// Lets a drone without a target react to what others do. It returns false on every path, so the
// result does not tell whether an attack began.
bool BaseDroneAIBehavior::onGameMessage(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                                        Tessel::Core::GameMessage* p_Message)
{
  BaseDroneAIBehaviorData* data = asDroneData(p_Data);
  if (data == nullptr || p_Message == nullptr || data->m_Self == nullptr)
    return false;
  GameObject* source = p_Message->m_Source;
  const DroneState state = data->getState();
  if (data->hasLiveTarget() || data->isObedient() || state == DroneState::ReturnToBase || state == DroneState::Dead ||
      source == nullptr)
    return false;
  const Tessel::Core::PerceptionComponent* perception = data->m_Perception.getLive();
  if (perception == nullptr)
    return false;
  const uint32_t flags = perception->getPerceptionFlags();
  const float distance = glm::length(source->getWorldPosition() - data->m_Self->getWorldPosition());
  bool perceived = false;
  // The message's reach adds to the drone's hearing: a radius of 500 and a reach of 300 are
  // perceived up to 800. Type 4 has no distance limit, just its flag, but both types still need
  // the clear line tested below.
  if (p_Message->getMessageType() == 2u)
    perceived = (flags & 0x2u) != 0u && distance <= perception->getAudioPerceptionRadius() + p_Message->m_Reach;
  else if (p_Message->getMessageType() == 4u)
    perceived = (flags & 0x4u) != 0u;
  if (!perceived ||
      !isLineClear(data, data->m_Self->getWorldPosition(), source->getWorldPosition(), DroneConst::kTargetMask))
    return false;
  CharacterStatsComponent* stats = source->findComponent<CharacterStatsComponent>();
  if (stats == nullptr || stats->getHealth() <= 0.0f || !stats->isHostileTowards(data->ownStats.getLive()) ||
      !stats->getAttackable())
    return false;
  // The target is written directly, not through setTarget, so the target events are not fired from
  // here. It must be set before changeState, because Attack's entry action asks for the target
  // when it requests a group spot.
  data->targetNode = source->getComponent<Tessel::Core::NodeComponent>();
  data->targetStats = source->getComponent<CharacterStatsComponent>();
  changeState(data, static_cast<uint8_t>(DroneState::Attack), p_Component);
  return false;
}

// Hands the object to the base class, then fires the targeting events on a real change and, if
// asked, moves the drone to Attack.
void BaseDroneAIBehaviorData::setTarget(GameObject* p_Object, bool p_SwitchToAttack)
{
  // Read before the base class call replaces it; the events below need both the old and the new
  // target.
  GameObject* old = getTargetGameObject();
  SkillBasedAIBehaviorData::setTarget(p_Object, p_SwitchToAttack);
  // In Aggressive mode an object that is not among the candidates has already gone to the base
  // class, but the events, the animation flag and the switch to Attack are skipped.
  if (m_Mode == Mode::Aggressive && p_Object != nullptr)
  {
    bool known = false;
    for (const TargetCandidate& candidate : m_TargetCandidates)
      known = known || candidate.object == p_Object;
    if (!known)
      return;
  }
  ActorControllerComponent* controller = actorController.getLive();
  // Setting the same target again fires nothing. With an old target, clearing it still fires
  // EventTargetChanged, with a null object.
  if (controller != nullptr && p_Object != old)
  {
    GameObject* self = controller->getGameObject();
    if (old != nullptr)
    {
      if (auto* node = old->findComponent<Tessel::Core::NodeComponent>())
        node->fireEvent(DroneEvents::EventNoLongerTarget, new Tessel::Core::ObjectEventArgs(old, self, 0u));
      controller->fireEvent(DroneEvents::EventTargetChanged, new Tessel::Core::ObjectEventArgs(self, p_Object, 0u));
      if (p_Object != nullptr)
        p_Object->fireEvent(DroneEvents::EventBecameTarget, new Tessel::Core::ObjectEventArgs(p_Object, self, 0u));
    }
    else if (p_Object != nullptr)
    {
      controller->fireEvent(DroneEvents::EventTargetChanged, new Tessel::Core::ObjectEventArgs(self, p_Object, 0u));
      p_Object->fireEvent(DroneEvents::EventBecameTarget, new Tessel::Core::ObjectEventArgs(p_Object, self, 0u));
    }
  }
  // Clearing a target ends here. This lets the entry actions of changeState call
  // setTarget(nullptr, true) without coming back into changeState.
  if (p_Object == nullptr)
    return;
  m_PlayMovementAnimations = true;
  if (p_SwitchToAttack && getState() != DroneState::Attack)
  {
    if (BaseDroneAIBehavior* behavior = getDroneBehavior())
      behavior->changeState(this, static_cast<uint8_t>(DroneState::Attack), getAIComponent());
  }
}
} // namespace Vantrel
