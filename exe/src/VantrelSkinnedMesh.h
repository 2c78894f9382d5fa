#pragma once
// A model drawn skinned: the mesh of "assets/meshes/<model>.skinned_mesh.json"
// (tools/meshes/make_skinned_meshes.py writes them; docs/file-formats.md has the format), with
// the bone table it was bound to, and the bone matrices that move its vertices from that bind
// pose to a pose, written into the renderer's skinning slot of the model's instance.

#include "TesselRendererResources.h"

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_precision.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

namespace Vantrel::SkinnedMesh
{
constexpr const char* kFileSuffix = ".skinned_mesh.json";
// One skinning slot holds this many bone matrices.
constexpr uint32_t kMaxBones = 256u;

struct Bone
{
  std::string name;
  // In the model's space (centimetres), unturned.
  glm::vec3 bindPosition{0.0f};
};

struct Geometry
{
  std::vector<Bone> bones;
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uvs;
  // Per vertex four bone numbers (into bones) and their four weights.
  std::vector<glm::u8vec4> blendIndices;
  std::vector<glm::vec4> blendWeights;
  std::vector<uint32_t> indices;
};

// Reads the JSON text; false, with the reason, for a text that is not a sound skinned mesh.
bool parse(const std::string& p_Text, Geometry& p_Geometry, std::string& p_Reason);
// The same for a file.
bool read(const std::string& p_Path, Geometry& p_Geometry, std::string& p_Reason);

// A mesh of one sub-mesh drawn with the material, its buffers made at once; the invalid Ref when
// the mesh pool is exhausted.
Tessel::Renderer::Resources::Ref createMesh(const char* p_Name, uint32_t p_Material, const Geometry& p_Geometry);

// The matrix that moves a vertex bound to a bone at p_BindPosition to where the bone stands now.
glm::mat4 boneMatrix(const glm::vec3& p_BindPosition, const glm::vec3& p_Position, const glm::quat& p_Orientation);
// Writes the matrices (at most kMaxBones, as three rows of four) into both frame copies of the
// skinning slot; false for a slot the skinning buffer does not hold.
bool writeBoneMatrices(uint16_t p_Slot, const std::vector<glm::mat4>& p_Matrices);
} // namespace Vantrel::SkinnedMesh
