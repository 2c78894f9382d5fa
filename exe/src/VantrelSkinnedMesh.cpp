/*
 * Loads a skinned mesh from JSON, turns it into a renderer mesh and writes the bone matrices that
 * pose it. Text goes through parse, which reads bones, then vertices, then indices, since each
 * step checks its numbers against what the one before has stored. The Geometry that results has
 * streams of equal length and indices in range, and createMesh relies on that when it packs them.
 * Posing is separate: boneMatrix gives one bone's matrix, and writeBoneMatrices copies a list of
 * them into a skinning slot.
 */
#include "VantrelSkinnedMesh.h"

#include "TesselRendererBufferPoolManager.h"
#include "TesselRendererFoundationJsonParse.h"
#include "TesselRendererMemoryGpuMemoryManagerVulkan.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesMesh.h"
#include "TesselRendererResourcesMeshEncoding.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <sstream>

namespace Vantrel::SkinnedMesh
{
namespace
{
using Tessel::Renderer::Foundation::JsonDocument;
using Tessel::Renderer::Foundation::JsonValue;
namespace MeshEncoding = Tessel::Renderer::MeshEncoding;

// Larger files are refused before they are read: the game's meshes are a few kilobytes.
constexpr std::streamoff kMaxFileSize = 16 << 20;
// Positions are stored as half floats.
constexpr float kMaxCoordinate = 65504.0f;

// The member as an array of numbers, each finite; its length must be p_Per times a whole number.
bool numbers(const JsonValue& p_Document, const char* p_Member, uint32_t p_Per, std::vector<double>& p_Values,
             std::string& p_Reason)
{
  // FindMember needs a JSON object, which parse makes sure of before any reader runs.
  const auto member = p_Document.FindMember(p_Member);
  if (member == p_Document.MemberEnd() || !member->value.IsArray())
  {
    p_Reason = std::string("\"") + p_Member + "\" is not an array";
    return false;
  }
  p_Values.clear();
  p_Values.reserve(member->value.Size());
  for (const JsonValue& value : member->value.GetArray())
  {
    if (!value.IsNumber() || !std::isfinite(value.GetDouble()))
    {
      p_Reason = std::string("\"") + p_Member + "\" holds something that is not a finite number";
      return false;
    }
    p_Values.push_back(value.GetDouble());
  }
  // Seven values at three per entry leave a remainder of 1 and are refused. An empty array passes,
  // so the callers check for emptiness themselves.
  if (p_Values.size() % p_Per != 0u)
  {
    p_Reason = std::string("\"") + p_Member + "\" does not hold " + std::to_string(p_Per) + " numbers per entry";
    return false;
  }
  return true;
}

// Guards the casts from double to an integer type: with a limit of 3 it lets 0, 1 and 2 through
// and refuses -1, 2.5 and 3.
bool wholeNumberBelow(double p_Value, double p_Limit)
{
  return p_Value >= 0.0 && p_Value < p_Limit && std::floor(p_Value) == p_Value;
}

bool readBones(const JsonValue& p_Document, Geometry& p_Geometry, std::string& p_Reason)
{
  const auto bones = p_Document.FindMember("bones");
  if (bones == p_Document.MemberEnd() || !bones->value.IsArray() || bones->value.Empty())
  {
    p_Reason = "\"bones\" is not an array of bones";
    return false;
  }
  // With at most 256 bones the highest bone number is 255, which still fits the one byte each
  // blend index is stored in.
  if (bones->value.Size() > kMaxBones)
  {
    p_Reason = "more than " + std::to_string(kMaxBones) + " bones";
    return false;
  }
  for (const JsonValue& bone : bones->value.GetArray())
  {
    // Each test relies on the ones before it: rapidjson's operator[] may only be used for a member
    // that exists, so HasMember has to come first.
    const bool named = bone.IsObject() && bone.HasMember("name") && bone["name"].IsString() && bone["name"].GetStringLength() > 0u;
    const bool placed = bone.IsObject() && bone.HasMember("position") && bone["position"].IsArray() &&
                        bone["position"].Size() == 3u;
    Bone entry;
    // Starting from placed keeps the loop from touching a position that is missing or has the
    // wrong length.
    bool finite = placed;
    for (rapidjson::SizeType i = 0u; finite && i < 3u; ++i)
    {
      finite = bone["position"][i].IsNumber() && std::isfinite(bone["position"][i].GetDouble());
      if (finite)
        entry.bindPosition[int(i)] = float(bone["position"][i].GetDouble());
    }
    if (!named || !finite)
    {
      p_Reason = "a bone needs a name and a position of three numbers";
      return false;
    }
    entry.name = bone["name"].GetString();
    p_Geometry.bones.push_back(std::move(entry));
  }
  return true;
}

// Runs after readBones, because the blend indices are checked against the number of bones stored
// by then. The raw streams are gathered and compared as a whole first, then checked and converted
// vertex by vertex.
bool readVertices(const JsonValue& p_Document, Geometry& p_Geometry, std::string& p_Reason)
{
  std::vector<double> positions;
  std::vector<double> normals;
  std::vector<double> uvs;
  std::vector<double> blendIndices;
  std::vector<double> blendWeights;
  if (!numbers(p_Document, "positions", 3u, positions, p_Reason) || !numbers(p_Document, "normals", 3u, normals, p_Reason) ||
      !numbers(p_Document, "uvs", 2u, uvs, p_Reason) || !numbers(p_Document, "blendIndices", 4u, blendIndices, p_Reason) ||
      !numbers(p_Document, "blendWeights", 4u, blendWeights, p_Reason))
    return false;
  const size_t count = positions.size() / 3u;
  // The divisions are exact, as numbers has already refused partial entries. Nine position values
  // make 3 vertices, so there must be 6 uv values and 12 each of blend indices and weights.
  if (count == 0u || normals.size() / 3u != count || uvs.size() / 2u != count || blendIndices.size() / 4u != count ||
      blendWeights.size() / 4u != count)
  {
    p_Reason = "the vertex streams do not all hold the same number of vertices";
    return false;
  }
  for (size_t v = 0u; v < count; ++v)
  {
    glm::vec3 position(0.0f);
    glm::vec4 weights(0.0f);
    glm::u8vec4 bones(0u);
    for (int i = 0; i < 3; ++i)
    {
      if (std::fabs(positions[v * 3u + size_t(i)]) > kMaxCoordinate)
      {
        p_Reason = "vertex " + std::to_string(v) + " lies beyond the reach of a half float";
        return false;
      }
      position[i] = float(positions[v * 3u + size_t(i)]);
    }
    float total = 0.0f;
    for (int i = 0; i < 4; ++i)
    {
      const double bone = blendIndices[v * 4u + size_t(i)];
      const double weight = blendWeights[v * 4u + size_t(i)];
      // The bone number is checked even where its weight is 0, so an unused influence still has to
      // name an existing bone, such as 0.
      if (!wholeNumberBelow(bone, double(p_Geometry.bones.size())) || weight < 0.0 || weight > 1.0)
      {
        p_Reason = "vertex " + std::to_string(v) + " names a bone the mesh lacks or a weight outside 0 to 1";
        return false;
      }
      bones[i] = uint8_t(bone);
      weights[i] = float(weight);
      total += weights[i];
    }
    // The weights must move the vertex as a whole: a sum off one would shrink or grow it.
    if (std::fabs(total - 1.0f) > 1e-3f)
    {
      p_Reason = "the weights of vertex " + std::to_string(v) + " do not add up to one";
      return false;
    }
    p_Geometry.positions.push_back(position);
    p_Geometry.normals.emplace_back(normals[v * 3u], normals[v * 3u + 1u], normals[v * 3u + 2u]);
    p_Geometry.uvs.emplace_back(uvs[v * 2u], uvs[v * 2u + 1u]);
    p_Geometry.blendIndices.push_back(bones);
    p_Geometry.blendWeights.push_back(weights);
  }
  return true;
}

// Needs the positions already stored by readVertices: with 4 vertices the indices 0 to 3 are
// valid. Asking numbers for three per entry makes the list whole triangles.
bool readIndices(const JsonValue& p_Document, Geometry& p_Geometry, std::string& p_Reason)
{
  std::vector<double> indices;
  if (!numbers(p_Document, "indices", 3u, indices, p_Reason))
    return false;
  if (indices.empty())
  {
    p_Reason = "the mesh has no triangles";
    return false;
  }
  for (const double index : indices)
  {
    if (!wholeNumberBelow(index, double(p_Geometry.positions.size())))
    {
      p_Reason = "an index names a vertex the mesh lacks";
      return false;
    }
    p_Geometry.indices.push_back(uint32_t(index));
  }
  return true;
}
} // namespace

bool parse(const std::string& p_Text, Geometry& p_Geometry, std::string& p_Reason)
{
  // Clearing first means nothing from an earlier mesh is left, even when the text turns out not to
  // be JSON.
  p_Geometry = Geometry();
  JsonDocument document;
  Tessel::Renderer::Foundation::JsonParse::Refusal refusal;
  if (!Tessel::Renderer::Foundation::JsonParse::parse(p_Text.data(), p_Text.size(), document,
                                                      Tessel::Renderer::Foundation::JsonParse::Comments::kRefused, refusal))
  {
    p_Reason = std::string("not JSON: ") + refusal.reason.c_str() + " at byte " + std::to_string(refusal.offset);
    return false;
  }
  if (!document.IsObject())
  {
    p_Reason = "not a JSON object";
    return false;
  }
  // The chain stops at the first reader that fails, so p_Reason holds that reader's message.
  const bool read = readBones(document, p_Geometry, p_Reason) && readVertices(document, p_Geometry, p_Reason) &&
                    readIndices(document, p_Geometry, p_Reason);
  // A reader may have stored part of its data before failing; the caller gets an empty geometry
  // instead of a partial one.
  if (!read)
    p_Geometry = Geometry();
  return read;
}

// When the file cannot be opened, is refused for its size or cannot be read, p_Geometry stays as
// the caller passed it; only parse resets it.
bool read(const std::string& p_Path, Geometry& p_Geometry, std::string& p_Reason)
{
  // Opening at the end lets tellg give the file's size, so the limit is applied before any memory
  // is set aside. The read then has to seek back to the start.
  std::ifstream file(p_Path, std::ios::binary | std::ios::ate);
  if (!file)
  {
    p_Reason = "cannot be opened";
    return false;
  }
  const std::streamoff size = file.tellg();
  // A failing tellg returns -1, which must not reach the cast to size_t below, where it would
  // become a huge length.
  if (size < 0 || size > kMaxFileSize)
  {
    p_Reason = "larger than " + std::to_string(kMaxFileSize) + " bytes";
    return false;
  }
  std::string text(size_t(size), '\0');
  file.seekg(0);
  if (!file.read(text.data(), size))
  {
    p_Reason = "cannot be read";
    return false;
  }
  return parse(text, p_Geometry, p_Reason);
}

// Expects every vertex stream to be as long as positions, since the loop indexes them all by that
// count; a Geometry filled by parse meets this.
Tessel::Renderer::Resources::Ref createMesh(const char* p_Name, uint32_t p_Material, const Geometry& p_Geometry)
{
  using namespace Tessel::Renderer::Resources;
  const Ref mesh = Mesh::createResource(Tessel::Renderer::Foundation::Name(p_Name));
  if (!mesh.isValid())
    return mesh;
  // The streams in the mesh layout's encodings; the renderer copies them while the call below runs.
  const uint32_t count = uint32_t(p_Geometry.positions.size());
  std::vector<uint64_t> positions(count);
  std::vector<uint64_t> normals(count);
  std::vector<uint32_t> uvs(count);
  std::vector<uint32_t> blendIndices(count);
  std::vector<uint64_t> blendWeights(count);
  for (uint32_t v = 0u; v < count; ++v)
  {
    const glm::vec3& position = p_Geometry.positions[v];
    positions[v] = MeshEncoding::packHalf4(position.x, position.y, position.z, 1.0f);
    const glm::vec3& normal = p_Geometry.normals[v];
    normals[v] = MeshEncoding::packSnorm4(normal.x, normal.y, normal.z, 0.0f);
    uvs[v] = MeshEncoding::packHalf2(p_Geometry.uvs[v].x, p_Geometry.uvs[v].y);
    // Copies the four bone numbers byte for byte, so they keep their order in memory.
    std::memcpy(&blendIndices[v], &p_Geometry.blendIndices[v], 4u);
    const glm::vec4& weights = p_Geometry.blendWeights[v];
    blendWeights[v] = MeshEncoding::packHalf4(weights.x, weights.y, weights.z, weights.w);
  }
  const uint32_t indexCount = uint32_t(p_Geometry.indices.size());
  SOA_RES(Mesh, descMemoryCategory, mesh) = uint8_t(Tessel::Renderer::Memory::GpuMemoryLifetime::kDynamic);
  // The sizes follow the packed elements: 8 bytes for the uint64_t streams, 4 for the uint32_t
  // ones. Tangents, colours and morph weights have no data here and go in as null streams with a
  // count of zero.
  SOA_RES(Mesh, descPositionStreams, mesh).push_back({positions.data(), count, 8u, 8u});
  SOA_RES(Mesh, descUv0Streams, mesh).push_back({uvs.data(), count, 4u, 4u});
  SOA_RES(Mesh, descNormalStreams, mesh).push_back({normals.data(), count, 8u, 8u});
  SOA_RES(Mesh, descTangentStreams, mesh).push_back({nullptr, 0u, 8u, 8u});
  SOA_RES(Mesh, descBlendIndexStreams, mesh).push_back({blendIndices.data(), count, 4u, 4u});
  SOA_RES(Mesh, descBlendWeightStreams, mesh).push_back({blendWeights.data(), count, 8u, 8u});
  SOA_RES(Mesh, descColorStreams, mesh).push_back({nullptr, 0u, 4u, 4u});
  SOA_RES(Mesh, descMorphWeightStreams, mesh).push_back({nullptr, 0u, 0u, 0u});
  SOA_RES(Mesh, descIndexStreams, mesh).push_back({p_Geometry.indices.data(), indexCount, 4u, 4u});
  SOA_RES(Mesh, descMaterialNamesPerSubMesh, mesh).push_back(p_Material);
  RefList single = {mesh};
  Mesh::createInternalResources(single);
  return mesh;
}

// Applied from right to left: the vertex is taken relative to the bind position, turned, then
// moved to the bone. For a bone bound at (0, 100, 0), now at (50, 100, 0) and turned 90 degrees
// about z, the vertex (0, 110, 0) becomes (0, 10, 0), then (-10, 0, 0), then (40, 100, 0).
glm::mat4 boneMatrix(const glm::vec3& p_BindPosition, const glm::vec3& p_Position, const glm::quat& p_Orientation)
{
  return glm::translate(glm::mat4(1.0f), p_Position) * glm::mat4_cast(p_Orientation) *
         glm::translate(glm::mat4(1.0f), -p_BindPosition);
}

bool writeBoneMatrices(uint16_t p_Slot, const std::vector<glm::mat4>& p_Matrices)
{
  using Tessel::Renderer::BufferPoolManager;
  if (p_Slot >= BufferPoolManager::ms_SkinningBufferCount)
    return false;
  // Matrices past kMaxBones are dropped. With a shorter list, the rest of the slot keeps what it
  // held before.
  const size_t count = std::min<size_t>(p_Matrices.size(), kMaxBones);
  // The mesh programs read the slot's first copy; both copies get the pose so that a reader of
  // either frame's copy sees the same bones.
  for (uint32_t half = 0u; half < 2u; ++half)
  {
    uint8_t* slot = BufferPoolManager::getSkinningBufferData(p_Slot, half);
    if (slot == nullptr)
      return false;
    for (size_t bone = 0u; bone < count; ++bone)
    {
      const glm::mat4& matrix = p_Matrices[bone];
      // Three rows of four: row r is (matrix[0][r], matrix[1][r], matrix[2][r], matrix[3][r]).
      float rows[12];
      // glm indexes by column first, so the copy transposes. The fourth row is left out because it
      // is (0, 0, 0, 1) for a matrix from boneMatrix; the translation lands in rows[3], rows[7]
      // and rows[11].
      for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
          rows[row * 4 + column] = matrix[column][row];
      // Each bone takes 12 floats, 48 bytes, so bone 2 starts at byte 96. A matrix's place in the
      // list is its place in the slot.
      std::memcpy(slot + bone * sizeof(rows), rows, sizeof(rows));
    }
  }
  return true;
}
} // namespace Vantrel::SkinnedMesh
