#pragma once
// Wavefront OBJ files read into the compact vertex encoding of meshes, one sub-mesh per shape,
// every face corner its own vertex. This part touches no GPU object: the Mesh made from it is
// Mesh::createFromObjFile's work.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Tessel::Renderer::ObjImport
{
// A shape may not have more corners than the shared default vertex buffers can serve.
constexpr uint32_t kMaxCornersPerShape = 4194304u;
// Corner numbers above this need 32-bit indices.
constexpr uint32_t kMaxCornersFor16BitIndices = 65536u;

enum class ShapeStatus : uint8_t
{
  kUsable = 0u,
  // No triangle: points and lines only.
  kEmpty,
  // A corner names a position, normal or texture coordinate the file does not have.
  kBadIndex,
  kTooManyCorners
};

struct ShapeLayout
{
  ShapeStatus status = ShapeStatus::kEmpty;
  uint32_t cornerCount = 0u;
  uint32_t cornersWithNormal = 0u;
  uint32_t cornersWithUV0 = 0u;
  // Faces passed over because they are not triangles.
  uint32_t skippedFaces = 0u;
  // 2 or 4.
  uint32_t indexSize = 2u;
  // The first problem found, for the refusal message; empty for a usable shape.
  std::string problem;

  // A stream is written for every corner as soon as one corner has the attribute: a corner
  // without one takes its face's normal or the texture coordinate (0, 0).
  bool hasNormals() const { return cornersWithNormal > 0u; }
  bool hasUV0() const { return cornersWithUV0 > 0u; }
};

// Where convertShape writes one shape; each points to room for cornerCount elements, normals and
// uv0 only when the layout has them (else null).
struct ShapeStreams
{
  // indexSize bytes per element.
  void* indices = nullptr;
  // x, y, z (scaled), 1.0 as binary16.
  uint64_t* positions = nullptr;
  // x, y, z as signed normalised 16-bit values, then 32767.
  uint64_t* normals = nullptr;
  // u, v as binary16.
  uint32_t* uv0 = nullptr;
};

// The loader's lists of one file.
class ObjFile
{
public:
  ObjFile();
  ~ObjFile();
  ObjFile(const ObjFile&) = delete;
  ObjFile& operator=(const ObjFile&) = delete;

  // Triangulating load. false when the loader fails; p_Warnings and p_Errors get its texts
  // either way (either may be empty).
  bool loadFile(const char* p_FilePath, std::string& p_Warnings, std::string& p_Errors);
  bool loadText(const char* p_Text, size_t p_Size, std::string& p_Warnings, std::string& p_Errors);

  uint32_t shapeCount() const;
  ShapeLayout measureShape(uint32_t p_Shape) const;
  // Only for a shape measured as usable.
  void convertShape(uint32_t p_Shape, float p_Scale, const ShapeLayout& p_Layout, const ShapeStreams& p_Streams) const;

private:
  // p_MaterialReader: the loader's material reader, or null to read no material file.
  bool loadWithoutSkinWeights(const std::string& p_Text, void* p_MaterialReader, std::string& p_Warnings,
                              std::string& p_Errors);

  struct Lists;
  std::unique_ptr<Lists> m_Lists;
};

// The loader's text as one log line: line feeds removed.
std::string joinLines(const std::string& p_Text);
} // namespace Tessel::Renderer::ObjImport
