#include "TesselCoreLevelCollision.h"

#include "TesselFoundationWholeFile.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCorePhysics.h"
#include "TesselFoundationGlobals.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace Tessel::Core::LevelCollision
{
namespace
{
constexpr float kPi = 3.14159265358979f;
// The renderer imports its mesh files at this scale.
constexpr float kFileMeshScale = 100.0f;

void report(int p_Line, const std::string& p_Text)
{
  LogManager::getDefaultLog()->logMessage("TesselCoreLevelCollision", "Tessel::Core::LevelCollision::place", p_Line, 3,
                                          Foundation::String(p_Text.c_str()));
}

void quad(std::vector<glm::vec3>& p_Corners, const glm::vec3& p_A, const glm::vec3& p_B, const glm::vec3& p_C,
          const glm::vec3& p_D)
{
  p_Corners.insert(p_Corners.end(), {p_A, p_B, p_C, p_A, p_C, p_D});
}

void buildPlane(std::vector<glm::vec3>& p_Corners)
{
  quad(p_Corners, {-0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, 0.5f}, {-0.5f, 0.0f, 0.5f});
}

void buildCube(std::vector<glm::vec3>& p_Corners)
{
  const auto corner = [](int p_Bits) {
    return glm::vec3((p_Bits & 1) != 0 ? 0.5f : -0.5f, (p_Bits & 2) != 0 ? 0.5f : -0.5f, (p_Bits & 4) != 0 ? 0.5f : -0.5f);
  };
  // Each face by its four corners' bits, going round.
  constexpr int kFaces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
  for (const auto& face : kFaces)
    quad(p_Corners, corner(face[0]), corner(face[1]), corner(face[2]), corner(face[3]));
}

void buildCylinder(std::vector<glm::vec3>& p_Corners)
{
  constexpr int kSides = 10;
  for (int side = 0; side < kSides; ++side)
  {
    const float t0 = 2.0f * kPi * float(side) / float(kSides);
    const float t1 = 2.0f * kPi * float(side + 1) / float(kSides);
    const glm::vec3 low0(std::sin(t0), -1.0f, std::cos(t0));
    const glm::vec3 low1(std::sin(t1), -1.0f, std::cos(t1));
    const glm::vec3 high0(low0.x, 1.0f, low0.z);
    const glm::vec3 high1(low1.x, 1.0f, low1.z);
    quad(p_Corners, low0, low1, high1, high0);
    p_Corners.insert(p_Corners.end(), {glm::vec3(0.0f, -1.0f, 0.0f), low1, low0, glm::vec3(0.0f, 1.0f, 0.0f), high0, high1});
  }
}

void buildSphere(std::vector<glm::vec3>& p_Corners)
{
  constexpr int kRings = 8;
  constexpr int kSegments = 12;
  const auto point = [](int p_Ring, int p_Segment) {
    const float theta = kPi * float(p_Ring) / float(kRings);
    const float phi = 2.0f * kPi * float(p_Segment) / float(kSegments);
    return glm::vec3(std::sin(theta) * std::sin(phi), std::cos(theta), std::sin(theta) * std::cos(phi));
  };
  for (int ring = 0; ring < kRings; ++ring)
  {
    for (int segment = 0; segment < kSegments; ++segment)
      quad(p_Corners, point(ring, segment), point(ring + 1, segment), point(ring + 1, segment + 1), point(ring, segment + 1));
  }
}

// The faces of a mesh file ("v x y z" and "f i j k ..." lines, polygons fanned), scaled.
bool readMeshFile(const std::string& p_Path, std::vector<glm::vec3>& p_Corners)
{
  // Collision meshes are small; a pipe or a device is no mesh.
  std::string text;
  if (!Foundation::readWholeFile(p_Path.c_str(), 0x4000000u, text).read())
    return false;
  std::istringstream file(text);
  std::vector<glm::vec3> positions;
  std::string line;
  const size_t first = p_Corners.size();
  while (std::getline(file, line))
  {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "v")
    {
      glm::vec3 position(0.0f);
      if (words >> position.x >> position.y >> position.z)
        positions.push_back(position * kFileMeshScale);
    }
    else if (kind == "f")
    {
      std::vector<size_t> face;
      std::string vertex;
      bool valid = true;
      while (words >> vertex)
      {
        // "i", "i/t", "i//n" or "i/t/n"; a negative index counts back from the last position.
        const long index = std::strtol(vertex.c_str(), nullptr, 10);
        const long resolved = index < 0 ? long(positions.size()) + index : index - 1;
        if (index == 0 || resolved < 0 || resolved >= long(positions.size()))
        {
          valid = false;
          break;
        }
        face.push_back(size_t(resolved));
      }
      for (size_t corner = 1u; valid && corner + 1u < face.size(); ++corner)
        p_Corners.insert(p_Corners.end(), {positions[face[0]], positions[face[corner]], positions[face[corner + 1u]]});
    }
  }
  return p_Corners.size() > first;
}

bool buildLocal(const std::string& p_Mesh, std::vector<glm::vec3>& p_Corners)
{
  if (p_Mesh == "renderer_procedural_plane")
    buildPlane(p_Corners);
  else if (p_Mesh == "renderer_procedural_cube")
    buildCube(p_Corners);
  else if (p_Mesh == "renderer_procedural_cylinder")
    buildCylinder(p_Corners);
  else if (p_Mesh == "renderer_procedural_sphere")
    buildSphere(p_Corners);
  else
  {
    const char* file = p_Mesh == "renderer_default"          ? "monkey.obj_"
                       : p_Mesh == "renderer_default_cube"   ? "cube.obj_"
                       : p_Mesh == "renderer_default_sphere" ? "sphere.obj_"
                                                             : nullptr;
    if (file == nullptr)
      return false;
    const std::string root = Foundation::Globals::getGlobalStringID(Foundation::Globals::kGlobalStringDataRoot).c_str();
    return readMeshFile(root + "assets/meshes/" + file, p_Corners);
  }
  return true;
}
} // namespace

bool buildTriangles(const LevelGeometry::MeshEntry& p_Entry, std::vector<glm::vec3>& p_Corners)
{
  std::vector<glm::vec3> local;
  if (!buildLocal(p_Entry.mesh, local))
    return false;
  p_Corners.reserve(p_Corners.size() + local.size());
  for (const glm::vec3& corner : local)
    p_Corners.push_back(p_Entry.position + p_Entry.orientation * (corner * p_Entry.scale));
  return true;
}

uint32_t place(const Level& p_Level)
{
  PhysicsScene* scene = PhysicsScene::getInstance();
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
    scene->addSolidBox(solid.center, solid.size, solid.orientation, material, kLevelGeometryGroup, &p_Level);
    ++placed;
  }
  return placed;
}

void remove(const Level& p_Level)
{
  PhysicsScene::getInstance()->removeLevelMeshes(&p_Level);
}
} // namespace Tessel::Core::LevelCollision
