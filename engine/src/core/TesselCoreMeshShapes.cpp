/*
 * Turns a mesh name into a flat list of triangle corners, three per triangle and without shared
 * vertices. Procedural names are computed, default names map to fixed files, and
 * buildModelTriangles goes on to try the name as a file in the meshes folder. Everything is
 * appended to the caller's vector, so corners already there stay.
 */
#include "TesselCoreMeshShapes.h"

#include "TesselFoundationGlobals.h"
#include "TesselFoundationWholeFile.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

namespace Tessel::Core::MeshShapes
{
namespace
{
constexpr float kPi = 3.14159265358979f;
// The renderer imports its mesh files at this scale.
constexpr float kFileMeshScale = 100.0f;

// Cuts the quad along its A to C diagonal into ABC and ACD. The corners must go round the outline,
// or the two triangles would overlap.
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
    // Bit 0 picks the side in x, bit 1 in y and bit 2 in z: corner 5 is (0.5, -0.5, 0.5).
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
    // Ten sides of 36 degrees each. Angle 0 points along positive z, so side 0 starts at (0, 1) in
    // x and z.
    const float t0 = 2.0f * kPi * float(side) / float(kSides);
    const float t1 = 2.0f * kPi * float(side + 1) / float(kSides);
    const glm::vec3 low0(std::sin(t0), -1.0f, std::cos(t0));
    const glm::vec3 low1(std::sin(t1), -1.0f, std::cos(t1));
    const glm::vec3 high0(low0.x, 1.0f, low0.z);
    const glm::vec3 high1(low1.x, 1.0f, low1.z);
    quad(p_Corners, low0, low1, high1, high0);
    // One triangle per cap, fanned round the axis, closes both ends. With its wall quad a side
    // adds 12 corners, the whole shape 120.
    p_Corners.insert(p_Corners.end(), {glm::vec3(0.0f, -1.0f, 0.0f), low1, low0, glm::vec3(0.0f, 1.0f, 0.0f), high0, high1});
  }
}

void buildSphere(std::vector<glm::vec3>& p_Corners)
{
  constexpr int kRings = 8;
  constexpr int kSegments = 12;
  const auto point = [](int p_Ring, int p_Segment) {
    // Theta runs from the pole at y = 1 down to the one at y = -1; ring 4 of 8 is the equator.
    const float theta = kPi * float(p_Ring) / float(kRings);
    const float phi = 2.0f * kPi * float(p_Segment) / float(kSegments);
    return glm::vec3(std::sin(theta) * std::sin(phi), std::cos(theta), std::sin(theta) * std::cos(phi));
  };
  for (int ring = 0; ring < kRings; ++ring)
  {
    // In the first and last rings one edge of the quad shrinks to the pole, so one of its two
    // triangles has no area, or next to none. Users of the list must cope with that.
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
  // Faces are resolved against the positions read so far, so a vertex line must come before the
  // faces that use it. Lines of other kinds are ignored.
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
        // With 8 positions read, 1 becomes slot 0, -1 becomes slot 7, and 9 becomes slot 8, which
        // is out of range.
        const long resolved = index < 0 ? long(positions.size()) + index : index - 1;
        // Zero is no index in this format and is also what strtol returns for text without a
        // number. One bad index drops the whole face, not the file.
        if (index == 0 || resolved < 0 || resolved >= long(positions.size()))
        {
          valid = false;
          break;
        }
        face.push_back(size_t(resolved));
      }
      // The fan starts at the first corner: four corners 0 1 2 3 give 0 1 2 and 0 2 3. Fewer than
      // three give nothing.
      for (size_t corner = 1u; valid && corner + 1u < face.size(); ++corner)
        p_Corners.insert(p_Corners.end(), {positions[face[0]], positions[face[corner]], positions[face[corner + 1u]]});
    }
  }
  // Success is judged by growth because the vector may not have been empty. A file without a
  // usable face counts as a failure.
  return p_Corners.size() > first;
}
std::string meshesDirectory()
{
  // The root is joined as it stands, so it must bring its own trailing separator.
  return std::string(Foundation::Globals::getGlobalStringID(Foundation::Globals::kGlobalStringDataRoot).c_str()) + "assets/meshes/";
}
} // namespace

bool buildLocalTriangles(const std::string& p_Mesh, std::vector<glm::vec3>& p_Corners)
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
    return readMeshFile(meshesDirectory() + file, p_Corners);
  }
  return true;
}

bool buildModelTriangles(const std::string& p_Model, std::vector<glm::vec3>& p_Corners)
{
  if (buildLocalTriangles(p_Model, p_Corners))
    return true;
  // A plain file name only: the name never leads out of the meshes' folder.
  if (p_Model.empty() || p_Model.find_first_of("/\\.") != std::string::npos)
    return false;
  // A failed read appends nothing, so the second extension starts from the same vector as the
  // first.
  for (const char* extension : {".obj", ".obj_"})
    if (readMeshFile(meshesDirectory() + p_Model + extension, p_Corners))
      return true;
  return false;
}
} // namespace Tessel::Core::MeshShapes
