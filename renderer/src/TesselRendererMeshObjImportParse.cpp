/*
 * Reads obj text with tinyobjloader and converts its shapes into packed vertex and index streams.
 * ObjFile owns the loaded lists: loadFile or loadText fills them, measureShape validates one shape
 * and counts its corners, and convertShape writes that shape into streams the caller has allocated
 * from those counts. The order matters, because convertShape uses the indices without testing them
 * and relies on measureShape having accepted the shape. Both loading paths for readable text go
 * through the same filter before the loader parses it.
 */
#include "TesselRendererMeshObjImport.h"

#include "TesselFoundationWholeFile.h"
#include "TesselRendererResourcesMeshEncoding.h"

#define TINYOBJLOADER_IMPLEMENTATION
#include <tiny_obj_loader.h>
#undef TINYOBJLOADER_IMPLEMENTATION
// The loader's helper macros must not reach the sources built after this one in a unity batch.
#undef IS_SPACE
#undef IS_DIGIT
#undef IS_NEW_LINE

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace Tessel::Renderer::ObjImport
{
// Defined here so that the loader's types stay within this source; ObjFile reaches them through a
// unique_ptr.
struct ObjFile::Lists
{
  tinyobj::attrib_t attrib;
  std::vector<tinyobj::shape_t> shapes;
  std::vector<tinyobj::material_t> materials;
};

// Named rather than anonymous: the library is built in unity batches.
namespace ObjParse
{
// The division gives the number of whole elements: 10 floats with 3 components are 3 positions, so
// index 2 is accepted and 3 is not. Negative values, including the loader's -1 for "absent", are
// out of range.
bool inRange(int p_Index, size_t p_ValueCount, size_t p_Components)
{
  return p_Index >= 0 && size_t(p_Index) < p_ValueCount / p_Components;
}

// Skin weight lines ("vw") are not used here, and the loader converts their joint numbers to int
// without a range check: a huge number in a file would be undefined behaviour. They are dropped
// before the loader sees the text.
std::string withoutSkinWeights(const std::string& p_Text)
{
  std::string kept;
  kept.reserve(p_Text.size());
  size_t lineStart = 0u;
  while (lineStart < p_Text.size())
  {
    // The loader ends a line at a carriage return as well as at a line feed.
    size_t lineEnd = p_Text.find_first_of("\r\n", lineStart);
    // The line includes its end character. A CR LF pair therefore counts as two lines: after a
    // dropped "vw" line ending in CR LF, the lone LF is kept as an empty line, which does no harm.
    lineEnd = lineEnd == std::string::npos ? p_Text.size() : lineEnd + 1u;
    size_t first = lineStart;
    while (first < lineEnd && (p_Text[first] == ' ' || p_Text[first] == '\t'))
      ++first;
    // The length test keeps first + 2 inside the line. The blank after "vw" is required, so a line
    // starting with "vwx" is kept.
    const bool skinWeights = lineEnd - first > 2u && p_Text[first] == 'v' && p_Text[first + 1u] == 'w' &&
                             (p_Text[first + 2u] == ' ' || p_Text[first + 2u] == '\t');
    if (!skinWeights)
      kept.append(p_Text, lineStart, lineEnd - lineStart);
    lineStart = lineEnd;
  }
  return kept;
}

// p_Index is zero-based, as the loader stores it. A face that names position 9 in a file with 8
// positions is reported as "position 8, but the file has 8".
std::string describeBadIndex(const char* p_What, int p_Index, size_t p_Available, size_t p_Face)
{
  return "face " + std::to_string(p_Face) + " refers to " + p_What + " " + std::to_string(p_Index) +
         ", but the file has " + std::to_string(p_Available);
}

// Each position takes three consecutive floats. The index must already have passed inRange.
glm::vec3 position(const tinyobj::attrib_t& p_Attrib, int p_Index)
{
  const size_t first = size_t(p_Index) * 3u;
  return glm::vec3(p_Attrib.vertices[first], p_Attrib.vertices[first + 1u], p_Attrib.vertices[first + 2u]);
}

// Newell's normal of the face's corners; zero for a face without area.
glm::vec3 faceNormal(const tinyobj::attrib_t& p_Attrib, const tinyobj::index_t* p_Corners, uint32_t p_Count)
{
  glm::vec3 sum(0.0f);
  for (uint32_t c = 0u; c < p_Count; ++c)
  {
    const glm::vec3 current = position(p_Attrib, p_Corners[c].vertex_index);
    // The modulo closes the polygon by pairing the last corner with the first.
    const glm::vec3 next = position(p_Attrib, p_Corners[(c + 1u) % p_Count].vertex_index);
    // For the corners (0,0,0), (1,0,0), (0,1,0) the three edges add 0, 1 and 0 to z and nothing to
    // x and y. The sum (0,0,1) shows that counter-clockwise corners give a normal pointing at the
    // viewer.
    sum += glm::vec3((current.y - next.y) * (current.z + next.z), (current.z - next.z) * (current.x + next.x),
                     (current.x - next.x) * (current.y + next.y));
  }
  const float length = glm::length(sum);
  // Without the test, a face with no area would divide by zero and put NaN into the normal stream.
  return length > 0.0f ? sum / length : glm::vec3(0.0f);
}
} // namespace ObjParse

using namespace ObjParse;

ObjFile::ObjFile() : m_Lists(std::make_unique<Lists>())
{
}

// Defaulted here and not in the class, because the unique_ptr can only delete Lists where that
// type is complete.
ObjFile::~ObjFile() = default;

// Returns the loader's verdict; messages are added to the two strings. The final true passed to
// LoadObj asks it to split polygons into triangles.
bool ObjFile::loadFile(const char* p_FilePath, std::string& p_Warnings, std::string& p_Errors)
{
  std::string text;
  // Meshes are imported from files of at most 2 GiB.
  const ::Tessel::Foundation::WholeFile file = ::Tessel::Foundation::readWholeFile(p_FilePath, 0x80000000u, text);
  if (file.missing())
  {
    // The loader's own message for a file it cannot open.
    return tinyobj::LoadObj(&m_Lists->attrib, &m_Lists->shapes, &m_Lists->materials, &p_Warnings, &p_Errors,
                            p_FilePath, nullptr, true);
  }
  if (file.refused())
  {
    p_Errors += "Cannot read '" + std::string(p_FilePath) + "': " + file.reason + "\n";
    return false;
  }
  // Material files are looked up as the loader does without a base directory.
  tinyobj::MaterialFileReader materialReader("");
  return loadWithoutSkinWeights(text, &materialReader, p_Warnings, p_Errors);
}

// p_Size sets the length, so the text need not be zero-terminated. Without a material reader the
// loader skips material libraries.
bool ObjFile::loadText(const char* p_Text, size_t p_Size, std::string& p_Warnings, std::string& p_Errors)
{
  return loadWithoutSkinWeights(std::string(p_Text, p_Size), nullptr, p_Warnings, p_Errors);
}

bool ObjFile::loadWithoutSkinWeights(const std::string& p_Text, void* p_MaterialReader, std::string& p_Warnings,
                                     std::string& p_Errors)
{
  std::istringstream stream(withoutSkinWeights(p_Text));
  return tinyobj::LoadObj(&m_Lists->attrib, &m_Lists->shapes, &m_Lists->materials, &p_Warnings, &p_Errors, &stream,
                          static_cast<tinyobj::MaterialReader*>(p_MaterialReader), true);
}

uint32_t ObjFile::shapeCount() const
{
  return static_cast<uint32_t>(m_Lists->shapes.size());
}

// Validates every triangle corner and gathers the counts that stream sizes depend on. On a refusal
// it returns at once with status and problem set, and the counts gathered so far are then
// incomplete. p_Shape must be below shapeCount.
ShapeLayout ObjFile::measureShape(uint32_t p_Shape) const
{
  ShapeLayout layout;
  const tinyobj::attrib_t& attrib = m_Lists->attrib;
  const tinyobj::mesh_t& mesh = m_Lists->shapes[p_Shape].mesh;
  size_t firstCorner = 0u;
  uint64_t cornerCount = 0u;
  for (size_t face = 0u; face < mesh.num_face_vertices.size(); ++face)
  {
    const uint32_t faceCorners = mesh.num_face_vertices[face];
    // Guards the corner reads below against face sizes that add up to more than the corner list
    // holds.
    if (firstCorner + faceCorners > mesh.indices.size())
    {
      layout.status = ShapeStatus::kBadIndex;
      layout.problem = "face " + std::to_string(face) + " has corners past the end of the corner list";
      return layout;
    }
    if (faceCorners != 3u)
    {
      ++layout.skippedFaces;
      // Skipped faces still occupy places in the corner list. Without this step the next face
      // would read the wrong corners.
      firstCorner += faceCorners;
      continue;
    }
    for (uint32_t c = 0u; c < faceCorners; ++c)
    {
      const tinyobj::index_t& corner = mesh.indices[firstCorner + c];
      // A position is mandatory, so -1 is refused here, while for normals and texture coordinates
      // -1 means that the corner has none.
      if (!inRange(corner.vertex_index, attrib.vertices.size(), 3u))
        layout.problem = describeBadIndex("position", corner.vertex_index, attrib.vertices.size() / 3u, face);
      else if (corner.normal_index != -1 && !inRange(corner.normal_index, attrib.normals.size(), 3u))
        layout.problem = describeBadIndex("normal", corner.normal_index, attrib.normals.size() / 3u, face);
      else if (corner.texcoord_index != -1 && !inRange(corner.texcoord_index, attrib.texcoords.size(), 2u))
        layout.problem =
            describeBadIndex("texture coordinate", corner.texcoord_index, attrib.texcoords.size() / 2u, face);
      if (!layout.problem.empty())
      {
        layout.status = ShapeStatus::kBadIndex;
        return layout;
      }
      layout.cornersWithNormal += corner.normal_index != -1 ? 1u : 0u;
      layout.cornersWithUV0 += corner.texcoord_index != -1 ? 1u : 0u;
    }
    cornerCount += faceCorners;
    firstCorner += faceCorners;
    // Tested after each face, so that counting stops at the first face over the limit, before the
    // total is narrowed to 32 bits.
    if (cornerCount > kMaxCornersPerShape)
    {
      layout.status = ShapeStatus::kTooManyCorners;
      layout.problem = "a shape has more than " + std::to_string(kMaxCornersPerShape) + " face corners";
      return layout;
    }
  }
  layout.cornerCount = static_cast<uint32_t>(cornerCount);
  // Corner n gets index n, so the corner count alone decides how wide the indices must be.
  layout.indexSize = layout.cornerCount > kMaxCornersFor16BitIndices ? 4u : 2u;
  layout.status = layout.cornerCount > 0u ? ShapeStatus::kUsable : ShapeStatus::kEmpty;
  return layout;
}

// p_Layout has to come from measureShape for the same shape, and the streams must have room for
// cornerCount entries each. Normals and texture coordinates are written only if the layout has
// them and their pointer is set.
void ObjFile::convertShape(uint32_t p_Shape, float p_Scale, const ShapeLayout& p_Layout,
                           const ShapeStreams& p_Streams) const
{
  const tinyobj::attrib_t& attrib = m_Lists->attrib;
  const tinyobj::mesh_t& mesh = m_Lists->shapes[p_Shape].mesh;
  const bool writeNormals = p_Layout.hasNormals() && p_Streams.normals != nullptr;
  const bool writeUV0 = p_Layout.hasUV0() && p_Streams.uv0 != nullptr;
  // n counts written corners and firstCorner counts corners in the file. If a two-corner face
  // follows the first triangle, n stays 3 while firstCorner moves from 3 to 5, so the next
  // triangle reads corners 5 to 7 and writes entries 3 to 5.
  uint32_t n = 0u;
  size_t firstCorner = 0u;
  for (size_t face = 0u; face < mesh.num_face_vertices.size() && n < p_Layout.cornerCount; ++face)
  {
    const uint32_t faceCorners = mesh.num_face_vertices[face];
    const tinyobj::index_t* corners = mesh.indices.data() + firstCorner;
    firstCorner += faceCorners;
    if (faceCorners != 3u)
      continue;
    // The face normal is worked out only when a corner lacks its own, and at most once per face.
    // The separate flag is needed because a zero vector is a valid result for a face without area.
    glm::vec3 fallbackNormal(0.0f);
    bool fallbackNormalKnown = false;
    for (uint32_t c = 0u; c < faceCorners; ++c, ++n)
    {
      const tinyobj::index_t& corner = corners[c];
      if (p_Layout.indexSize == 2u)
        static_cast<uint16_t*>(p_Streams.indices)[n] = static_cast<uint16_t>(n);
      else
        static_cast<uint32_t*>(p_Streams.indices)[n] = n;
      // The scale applies to positions alone; faceNormal works on the unscaled ones.
      const glm::vec3 p = position(attrib, corner.vertex_index) * p_Scale;
      p_Streams.positions[n] = MeshEncoding::packHalf4(p.x, p.y, p.z, 1.0f);
      if (writeNormals)
      {
        glm::vec3 normal;
        if (corner.normal_index != -1)
        {
          const size_t first = size_t(corner.normal_index) * 3u;
          normal = glm::vec3(attrib.normals[first], attrib.normals[first + 1u], attrib.normals[first + 2u]);
        }
        else
        {
          if (!fallbackNormalKnown)
            fallbackNormal = faceNormal(attrib, corners, faceCorners);
          fallbackNormalKnown = true;
          normal = fallbackNormal;
        }
        p_Streams.normals[n] = MeshEncoding::packSnorm4(normal.x, normal.y, normal.z, 1.0f);
      }
      if (writeUV0)
      {
        // Corners without a texture coordinate keep (0, 0), so that the stream still has one entry
        // per corner.
        float u = 0.0f;
        float v = 0.0f;
        if (corner.texcoord_index != -1)
        {
          const size_t first = size_t(corner.texcoord_index) * 2u;
          u = attrib.texcoords[first];
          v = attrib.texcoords[first + 1u];
        }
        p_Streams.uv0[n] = MeshEncoding::packHalf2(u, v);
      }
    }
  }
}

// Removes line feeds so that a loader message takes one log line. Nothing is put in their place,
// so two lines "a" and "b" become "ab".
std::string joinLines(const std::string& p_Text)
{
  std::string joined;
  joined.reserve(p_Text.size());
  for (const char character : p_Text)
  {
    if (character != '\n')
      joined.push_back(character);
  }
  return joined;
}
} // namespace Tessel::Renderer::ObjImport
