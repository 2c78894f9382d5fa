/*
 * Puts a level's static geometry into the physics scene as world-space triangles and solid boxes.
 * Shapes are tagged with the level's address, by which a level's meshes are taken out again, so
 * the level must stay at that address while they are in the scene.
 */
#include "TesselCoreLevelCollision.h"

#include "TesselCoreDataManagers.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreMeshShapes.h"
#include "TesselCorePhysics.h"

#include <glm/gtc/quaternion.hpp>

#include <string>

namespace Tessel::Core::LevelCollision
{
namespace
{
void report(int p_Line, const std::string& p_Text)
{
  LogManager::getDefaultLog()->logMessage("TesselCoreLevelCollision", "Tessel::Core::LevelCollision::place", p_Line, 3,
                                          Foundation::String(p_Text.c_str()));
}
} // namespace

// Appends to p_Corners and leaves it untouched on failure. Corners are scaled, then rotated, then
// moved: with scale 2, no rotation and position (10, 0, 0), the corner (1, 0, 0) becomes (12, 0,
// 0).
bool buildTriangles(const LevelGeometry::MeshEntry& p_Entry, std::vector<glm::vec3>& p_Corners)
{
  std::vector<glm::vec3> local;
  if (!MeshShapes::buildLocalTriangles(p_Entry.mesh, local))
    return false;
  p_Corners.reserve(p_Corners.size() + local.size());
  for (const glm::vec3& corner : local)
    p_Corners.push_back(p_Entry.position + p_Entry.orientation * (corner * p_Entry.scale));
  return true;
}

// Returns how many meshes and boxes were placed; a mesh without a shape is reported and not
// counted.
uint32_t place(const Level& p_Level)
{
  PhysicsScene* scene = PhysicsScene::getInstance();
  // Clearing first lets a repeated call replace the level's meshes instead of doubling them.
  scene->removeLevelMeshes(&p_Level);
  // The renderer's reader reports the entries the file refuses.
  const LevelGeometry::Content content = LevelGeometry::load(p_Level.getName(), false);
  uint32_t placed = 0u;
  for (const LevelGeometry::MeshEntry& entry : content.meshes)
  {
    std::vector<glm::vec3> corners;
    if (!buildTriangles(entry, corners))
    {
      report(__LINE__, "The level mesh '" + entry.mesh + "' of '" + p_Level.getName().getString().c_str() +
                           "' has no collision shape; rays pass through it");
      continue;
    }
    const Foundation::Name32 material = entry.material.empty() ? Foundation::Name32::Blank : Foundation::Name32(entry.material.c_str());
    scene->addLevelMesh(std::move(corners), material, kLevelGeometryGroup, &p_Level);
    ++placed;
  }
  for (const LevelGeometry::SolidEntry& solid : content.solids)
  {
    const Foundation::Name32 material = solid.material.empty() ? Foundation::Name32::Blank : Foundation::Name32(solid.material.c_str());
    scene->addSolidBox(solid.center, solid.size, solid.orientation, material, kLevelGeometryGroup, &p_Level,
                       solid.object.empty() ? Foundation::Name32::Blank : nameFromDataText(solid.object.c_str()));
    ++placed;
  }
  return placed;
}

void remove(const Level& p_Level)
{
  PhysicsScene::getInstance()->removeLevelMeshes(&p_Level);
}
} // namespace Tessel::Core::LevelCollision
