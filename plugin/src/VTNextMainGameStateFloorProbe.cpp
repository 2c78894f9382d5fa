// The floor probe: every frame a ray goes down from the player to the floor under him; a floor
// that stands for one of the level's objects (a platform, a plate) hears the player arrive on it.

#include "TesselCoreEventArgs.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLevelCollision.h"
#include "TesselCorePhysics.h"
#include "VTNextMainGameState.h"

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
// The event a floor object hears as the player comes to stand on it.
const Name32 kPlayerOnFloorEvent("EventPlayerOnFloor");
// The ray leaves from above the feet, so that a floor a step higher still counts, and reaches a
// little below them: the floor under a standing or landing player, not the ground under a jump.
constexpr float kProbeRise = 40.0f;
constexpr float kProbeLength = 70.0f;
} // namespace

void NextMainGameState::updateFloorProbe()
{
  Level* level = LevelManager::getInstance()->getMainLevel();
  const PhysicsScene* scene = level != nullptr ? level->getPxScene(0u) : nullptr;
  if (m_PlayerObject == nullptr || scene == nullptr)
  {
    m_FloorProbeObject = Name32::Blank;
    return;
  }
  RaycastHit hit;
  const glm::vec3 from = m_PlayerObject->getWorldPosition() + glm::vec3(0.0f, kProbeRise, 0.0f);
  const Name32 floor = scene->raycast(from, glm::vec3(0.0f, -1.0f, 0.0f), kProbeLength, LevelCollision::kLevelGeometryGroup, &hit,
                                      PhysicsScene::kQueryStatic)
                           ? hit.levelObject
                           : Name32::Blank;
  if (floor == m_FloorProbeObject)
    return;
  m_FloorProbeObject = floor;
  if (GameObject* object = floor.valid() ? level->getByName(floor) : nullptr)
    object->fireEvent(kPlayerOnFloorEvent, new ObjectEventArgs(object, m_PlayerObject, 0u));
}
} // namespace Vantrel
