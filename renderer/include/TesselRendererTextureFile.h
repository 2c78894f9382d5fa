#pragma once
// Texture containers held in memory: DDS (with and without the DX10 header), KTX version 1
// and KMG read into one contiguous texel block ordered by layer, then face, then level; DDS
// written; conversion to 32-bit float RGBA; and a float cube-map sampler for probe filtering.
// Format numbers are Vulkan's VkFormat numbers, plus the two 32-bit BGR formats below.

#include <glm/vec3.hpp>
#include <glm/common.hpp>
#include <glm/vec4.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Tessel::Renderer::Textures
{
// Blue-first 8-bit RGB stored in 32 bits; Vulkan has no such format.
constexpr uint32_t kFormatB8G8R8UNormPack32 = 207u;
constexpr uint32_t kFormatB8G8R8SrgbPack32 = 208u;

enum class Target : uint8_t
{
  kInvalid = 0u,
  k1D,
  k1DArray,
  k2D,
  k2DArray,
  k3D,
  kCube,
  kCubeArray,
};

// Storage of one format: a block of blockBytes covers blockExtent x blockExtent texels
// (1 for uncompressed formats).
struct FormatInfo
{
  uint32_t blockBytes = 0u;
  uint32_t blockExtent = 1u;
  uint32_t channels = 0u;
};

// False for formats this module cannot size.
bool getFormatInfo(uint32_t p_Format, FormatInfo& p_Info);

class Texture
{
public:
  Texture() = default;
  // Allocates zeroed texels; an unknown format or a zero extent gives an empty texture.
  Texture(Target p_Target, uint32_t p_Format, glm::uvec3 p_Extent, uint32_t p_Layers, uint32_t p_Faces, uint32_t p_Levels);

  bool empty() const { return m_Data.empty(); }
  Target target() const { return m_Target; }
  uint32_t format() const { return m_Format; }
  uint32_t layers() const { return m_Layers; }
  uint32_t faces() const { return m_Faces; }
  uint32_t levels() const { return m_Levels; }
  glm::uvec3 extent(uint32_t p_Level = 0u) const;
  size_t levelSize(uint32_t p_Level) const;
  size_t offset(uint32_t p_Layer, uint32_t p_Face, uint32_t p_Level) const;
  uint8_t* data(uint32_t p_Layer = 0u, uint32_t p_Face = 0u, uint32_t p_Level = 0u) { return m_Data.data() + offset(p_Layer, p_Face, p_Level); }
  const uint8_t* data(uint32_t p_Layer = 0u, uint32_t p_Face = 0u, uint32_t p_Level = 0u) const
  {
    return m_Data.data() + offset(p_Layer, p_Face, p_Level);
  }
  size_t size() const { return m_Data.size(); }

  // Byte size of a whole texture of that shape; 0 when the format is unknown.
  static size_t computeSize(uint32_t p_Format, glm::uvec3 p_Extent, uint32_t p_Layers, uint32_t p_Faces, uint32_t p_Levels);

private:
  Target m_Target = Target::kInvalid;
  uint32_t m_Format = 0u;
  glm::uvec3 m_Extent = glm::uvec3(0u);
  uint32_t m_Layers = 0u;
  uint32_t m_Faces = 0u;
  uint32_t m_Levels = 0u;
  std::vector<uint8_t> m_Data;
};

// Largest side and depth a container may declare; bigger ones are refused before allocating.
constexpr uint32_t kMaxExtent = 16384u;
constexpr uint32_t kMaxDepthOrLayers = 2048u;

// Tries DDS, then KMG, then KTX. Data that none accepts (unknown magic, too short for its
// header, shorter than its declared texels, an unsupported format) gives an empty texture,
// with the reason in p_Reason when given.
Texture load(const void* p_Data, size_t p_Size, std::string* p_Reason = nullptr);
Texture loadFile(const char* p_Path, std::string* p_Reason = nullptr);

// DDS with the DX10 header; empty when the texture is empty or its format has no DXGI code.
std::vector<uint8_t> saveDds(const Texture& p_Texture);
// False when nothing was written; a partial file is removed.
bool saveDdsFile(const Texture& p_Texture, const char* p_Path);

// Every texel as four floats (VK_FORMAT_R32G32B32A32_SFLOAT), sRGB formats decoded to linear;
// empty for formats without a conversion (block-compressed ones among them).
Texture convertToRgba32f(const Texture& p_Texture);

uint16_t floatToHalf(float p_Value);
float halfToFloat(uint16_t p_Half);

// The probe converter's two jobs, on 32-bit float RGBA textures of any target: a full mip chain
// made with a 2 x 2 box filter, and BC6H (unsigned half floats, VK_FORMAT_BC6H_UFLOAT_BLOCK)
// compression of every level. Both give an empty texture for other input formats.
Texture generateMips(const Texture& p_Texture);
Texture compressBc6h(const Texture& p_Texture);
// One 4 x 4 block of RGB texels, row by row; negative values are stored as 0.
void encodeBc6hBlock(const float p_Rgb[16][3], uint8_t p_Block[16]);
// Decodes the single-region, 10-bit endpoint blocks encodeBc6hBlock writes; false (and zeros)
// for the other block modes.
bool decodeBc6hBlock(const uint8_t p_Block[16], float p_Rgb[16][3]);

// Bilinear float sampling of a cube map in 32-bit float RGBA, coordinates clamped to the face,
// linear between levels when the texture has several, else the nearest level.
class CubeSampler
{
public:
  explicit CubeSampler(const Texture& p_Texture);
  glm::vec4 fetch(uint32_t p_Face, uint32_t p_Level, uint32_t p_X, uint32_t p_Y) const;
  glm::vec4 sampleLevel(uint32_t p_Face, float p_S, float p_T, uint32_t p_Level) const;
  glm::vec4 textureLod(uint32_t p_Face, float p_S, float p_T, float p_Lod) const;

private:
  // Where a face's level lies and how large it is, found once for every face and level: a
  // filter fetches millions of texels, and finding a level walks the levels before it.
  struct Level
  {
    const float* texels = nullptr;
    glm::uvec3 extent{0u};
  };
  const Level& level(uint32_t p_Face, uint32_t p_Level) const { return m_Levels[size_t(p_Face) * m_Texture.levels() + p_Level]; }

  const Texture& m_Texture;
  std::vector<Level> m_Levels;
};
} // namespace Tessel::Renderer::Textures
