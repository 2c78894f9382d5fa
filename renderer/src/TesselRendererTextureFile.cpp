/*
 * Stores textures as one tightly packed byte block and works out sizes and offsets from a table of
 * Vulkan formats. The constructor, levelSize and offset all go through computeSize, so allocation
 * and addressing agree on the layout. convertToRgba32f turns uncompressed textures into four
 * floats per texel, using the half and sRGB conversions. CubeSampler then filters such float data
 * within a face and between mip levels. It reads the bytes as floats without checking the format
 * and keeps pointers into the texture, which must therefore outlive it unchanged.
 */
#include "TesselRendererTextureFile.h"

#include <vulkan/vulkan.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Tessel::Renderer::Textures
{
namespace
{
// Pairs a format with its bytes per block, the block's side in texels and its channel count.
// Uncompressed formats count as blocks of one texel.
struct FormatEntry
{
  uint32_t format;
  FormatInfo info;
};

// A format without a row here is unsupported: its computed size is 0 and its textures stay empty.
// BC7, for example, takes 16 bytes for each block of 4 x 4 texels. The two packed B8G8R8 formats
// use 4 bytes for 3 channels, the last byte being padding.
const FormatEntry kFormats[] = {
    {VK_FORMAT_R8_UNORM, {1u, 1u, 1u}},
    {VK_FORMAT_R8G8_UNORM, {2u, 1u, 2u}},
    {VK_FORMAT_R8G8B8A8_UNORM, {4u, 1u, 4u}},
    {VK_FORMAT_R8G8B8A8_SNORM, {4u, 1u, 4u}},
    {VK_FORMAT_R8G8B8A8_UINT, {4u, 1u, 4u}},
    {VK_FORMAT_R8G8B8A8_SINT, {4u, 1u, 4u}},
    {VK_FORMAT_R8G8B8A8_SRGB, {4u, 1u, 4u}},
    {VK_FORMAT_B8G8R8A8_UNORM, {4u, 1u, 4u}},
    {VK_FORMAT_B8G8R8A8_UINT, {4u, 1u, 4u}},
    {VK_FORMAT_B8G8R8A8_SINT, {4u, 1u, 4u}},
    {VK_FORMAT_B8G8R8A8_SRGB, {4u, 1u, 4u}},
    {kFormatB8G8R8UNormPack32, {4u, 1u, 3u}},
    {kFormatB8G8R8SrgbPack32, {4u, 1u, 3u}},
    {VK_FORMAT_A2B10G10R10_UNORM_PACK32, {4u, 1u, 4u}},
    {VK_FORMAT_A2B10G10R10_UINT_PACK32, {4u, 1u, 4u}},
    {VK_FORMAT_R16_SFLOAT, {2u, 1u, 1u}},
    {VK_FORMAT_R16G16_SFLOAT, {4u, 1u, 2u}},
    {VK_FORMAT_R16G16B16_SFLOAT, {6u, 1u, 3u}},
    {VK_FORMAT_R16G16B16A16_UNORM, {8u, 1u, 4u}},
    {VK_FORMAT_R16G16B16A16_SNORM, {8u, 1u, 4u}},
    {VK_FORMAT_R16G16B16A16_UINT, {8u, 1u, 4u}},
    {VK_FORMAT_R16G16B16A16_SFLOAT, {8u, 1u, 4u}},
    {VK_FORMAT_R32_UINT, {4u, 1u, 1u}},
    {VK_FORMAT_R32_SFLOAT, {4u, 1u, 1u}},
    {VK_FORMAT_R32G32_SFLOAT, {8u, 1u, 2u}},
    {VK_FORMAT_R32G32B32_SFLOAT, {12u, 1u, 3u}},
    {VK_FORMAT_R32G32B32A32_SFLOAT, {16u, 1u, 4u}},
    {VK_FORMAT_B10G11R11_UFLOAT_PACK32, {4u, 1u, 3u}},
    {VK_FORMAT_D16_UNORM, {2u, 1u, 1u}},
    {VK_FORMAT_D32_SFLOAT, {4u, 1u, 1u}},
    {VK_FORMAT_BC1_RGB_UNORM_BLOCK, {8u, 4u, 3u}},
    {VK_FORMAT_BC1_RGB_SRGB_BLOCK, {8u, 4u, 3u}},
    {VK_FORMAT_BC1_RGBA_UNORM_BLOCK, {8u, 4u, 4u}},
    {VK_FORMAT_BC1_RGBA_SRGB_BLOCK, {8u, 4u, 4u}},
    {VK_FORMAT_BC2_UNORM_BLOCK, {16u, 4u, 4u}},
    {VK_FORMAT_BC2_SRGB_BLOCK, {16u, 4u, 4u}},
    {VK_FORMAT_BC3_UNORM_BLOCK, {16u, 4u, 4u}},
    {VK_FORMAT_BC3_SRGB_BLOCK, {16u, 4u, 4u}},
    {VK_FORMAT_BC4_UNORM_BLOCK, {8u, 4u, 1u}},
    {VK_FORMAT_BC4_SNORM_BLOCK, {8u, 4u, 1u}},
    {VK_FORMAT_BC5_UNORM_BLOCK, {16u, 4u, 2u}},
    {VK_FORMAT_BC5_SNORM_BLOCK, {16u, 4u, 2u}},
    {VK_FORMAT_BC6H_UFLOAT_BLOCK, {16u, 4u, 3u}},
    {VK_FORMAT_BC6H_SFLOAT_BLOCK, {16u, 4u, 3u}},
    {VK_FORMAT_BC7_UNORM_BLOCK, {16u, 4u, 4u}},
    {VK_FORMAT_BC7_SRGB_BLOCK, {16u, 4u, 4u}},
};

float srgbToLinear(float p_Value)
{
  // Small values lie on a straight segment and the rest on a power curve; 0.5 becomes about 0.214.
  // The input is expected in the range 0 to 1.
  return p_Value <= 0.04045f ? p_Value / 12.92f : std::pow((p_Value + 0.055f) / 1.055f, 2.4f);
}

// One texel of a supported source format as four floats; false for formats without a conversion.
bool decodeTexel(uint32_t p_Format, const uint8_t* p_Texel, glm::vec4& p_Out)
{
  // Channels that the source lacks become 0 and a missing alpha becomes 1. Adding a format to
  // kFormats does not make it convertible; it needs a case here too.
  switch (p_Format)
  {
  case VK_FORMAT_R32G32B32A32_SFLOAT:
    memcpy(&p_Out, p_Texel, 16u);
    return true;
  case VK_FORMAT_R32G32B32_SFLOAT:
    // Only x, y and z are copied, so w has to be set separately.
    memcpy(&p_Out, p_Texel, 12u);
    p_Out.w = 1.0f;
    return true;
  case VK_FORMAT_R32_SFLOAT:
    memcpy(&p_Out.x, p_Texel, 4u);
    p_Out = glm::vec4(p_Out.x, 0.0f, 0.0f, 1.0f);
    return true;
  case VK_FORMAT_R16G16B16A16_SFLOAT:
  {
    uint16_t halves[4];
    // Copied rather than cast, since the byte pointer carries no promise of alignment for 16-bit
    // values.
    memcpy(halves, p_Texel, 8u);
    p_Out = glm::vec4(halfToFloat(halves[0]), halfToFloat(halves[1]), halfToFloat(halves[2]), halfToFloat(halves[3]));
    return true;
  }
  case VK_FORMAT_R8_UNORM:
    // A byte of 51 becomes 0.2.
    p_Out = glm::vec4(float(p_Texel[0]) / 255.0f, 0.0f, 0.0f, 1.0f);
    return true;
  case VK_FORMAT_R8G8B8A8_UNORM:
  case VK_FORMAT_R8G8B8A8_SRGB:
  case VK_FORMAT_B8G8R8A8_UNORM:
  case VK_FORMAT_B8G8R8A8_SRGB:
  case kFormatB8G8R8UNormPack32:
  case kFormatB8G8R8SrgbPack32:
  {
    const bool bgr = p_Format == VK_FORMAT_B8G8R8A8_UNORM || p_Format == VK_FORMAT_B8G8R8A8_SRGB ||
                     p_Format == kFormatB8G8R8UNormPack32 || p_Format == kFormatB8G8R8SrgbPack32;
    const bool srgb = p_Format == VK_FORMAT_R8G8B8A8_SRGB || p_Format == VK_FORMAT_B8G8R8A8_SRGB || p_Format == kFormatB8G8R8SrgbPack32;
    const bool opaque = p_Format == kFormatB8G8R8UNormPack32 || p_Format == kFormatB8G8R8SrgbPack32;
    // The components are taken in memory order first; the swap below then puts red into x for the
    // BGR formats.
    glm::vec4 value(p_Texel[0], p_Texel[1], p_Texel[2], p_Texel[3]);
    value /= 255.0f;
    if (bgr)
      std::swap(value.x, value.z);
    // Alpha is passed through because sRGB encoding covers the colour channels only.
    if (srgb)
      value = glm::vec4(srgbToLinear(value.x), srgbToLinear(value.y), srgbToLinear(value.z), value.w);
    // The fourth byte of these formats is padding, so whatever it held is replaced by full
    // opacity.
    if (opaque)
      value.w = 1.0f;
    p_Out = value;
    return true;
  }
  default:
    return false;
  }
}
} // namespace

// Linear search through the table. On failure p_Info is left as it was, so callers must test the
// result before using it.
bool getFormatInfo(uint32_t p_Format, FormatInfo& p_Info)
{
  for (const FormatEntry& entry : kFormats)
  {
    if (entry.format == p_Format)
    {
      p_Info = entry.info;
      return true;
    }
  }
  return false;
}

// Adds up the mip chain of one face, then multiplies by faces and layers. For BC1 at 10 x 10 with
// 2 levels, level 0 has 3 x 3 blocks (72 bytes) and level 1, at 5 x 5, has 2 x 2 (32 bytes), so a
// face takes 104 bytes.
size_t Texture::computeSize(uint32_t p_Format, glm::uvec3 p_Extent, uint32_t p_Layers, uint32_t p_Faces, uint32_t p_Levels)
{
  FormatInfo info;
  if (!getFormatInfo(p_Format, info))
    return 0u;
  size_t perFace = 0u;
  for (uint32_t level = 0u; level < p_Levels; ++level)
  {
    // Sides stop shrinking at 1, so 8 x 2 goes to 4 x 1, 2 x 1 and 1 x 1.
    const uint64_t width = std::max(p_Extent.x >> level, 1u);
    const uint64_t height = std::max(p_Extent.y >> level, 1u);
    const uint64_t depth = std::max(p_Extent.z >> level, 1u);
    // Rounds up, as a partly covered block still takes its full bytes. Depth is not rounded
    // because blocks are flat.
    const uint64_t blocksX = (width + info.blockExtent - 1u) / info.blockExtent;
    const uint64_t blocksY = (height + info.blockExtent - 1u) / info.blockExtent;
    perFace += size_t(blocksX * blocksY * depth * info.blockBytes);
  }
  return perFace * p_Faces * p_Layers;
}

Texture::Texture(Target p_Target, uint32_t p_Format, glm::uvec3 p_Extent, uint32_t p_Layers, uint32_t p_Faces, uint32_t p_Levels)
{
  // Zero has to be caught here: computeSize raises a side of 0 to 1 and would report a size for
  // it. Rejected input returns before any member is set or storage allocated.
  if (p_Extent.x == 0u || p_Extent.y == 0u || p_Extent.z == 0u || p_Layers == 0u || p_Faces == 0u || p_Levels == 0u)
    return;
  const size_t total = computeSize(p_Format, p_Extent, p_Layers, p_Faces, p_Levels);
  if (total == 0u)
    return;
  m_Target = p_Target;
  m_Format = p_Format;
  m_Extent = p_Extent;
  m_Layers = p_Layers;
  m_Faces = p_Faces;
  m_Levels = p_Levels;
  // Storage starts zeroed, so texels that are never written read as zero bytes.
  m_Data.assign(total, 0u);
}

// Must shrink the sides exactly as computeSize does, or level offsets would drift from the
// allocated layout.
glm::uvec3 Texture::extent(uint32_t p_Level) const
{
  return glm::max(glm::uvec3(m_Extent.x >> p_Level, m_Extent.y >> p_Level, m_Extent.z >> p_Level), glm::uvec3(1u));
}

// Size of one level for a single face of a single layer; the level's own extent is passed in as if
// it were level 0.
size_t Texture::levelSize(uint32_t p_Level) const
{
  const glm::uvec3 levelExtent = extent(p_Level);
  return computeSize(m_Format, levelExtent, 1u, 1u, 1u);
}

// Data is ordered by layer, then face, then level, so a face's whole mip chain is contiguous. An
// RGBA8 texture of 4 x 4 with 3 levels has 64 + 16 + 4 = 84 bytes per face, which puts layer 0,
// face 2, level 1 at 2 * 84 + 64 = 232.
size_t Texture::offset(uint32_t p_Layer, uint32_t p_Face, uint32_t p_Level) const
{
  const size_t faceSize = computeSize(m_Format, m_Extent, 1u, 1u, m_Levels);
  size_t result = (size_t(p_Layer) * m_Faces + p_Face) * faceSize;
  for (uint32_t level = 0u; level < p_Level; ++level)
    result += levelSize(level);
  return result;
}

Texture convertToRgba32f(const Texture& p_Texture)
{
  FormatInfo info;
  // Block-compressed, unknown and empty inputs give an empty texture, which callers have to check
  // for.
  if (p_Texture.empty() || !getFormatInfo(p_Texture.format(), info) || info.blockExtent != 1u)
    return Texture();
  Texture result(p_Texture.target(), VK_FORMAT_R32G32B32A32_SFLOAT, p_Texture.extent(), p_Texture.layers(), p_Texture.faces(),
                 p_Texture.levels());
  for (uint32_t layer = 0u; layer < p_Texture.layers(); ++layer)
    for (uint32_t face = 0u; face < p_Texture.faces(); ++face)
      for (uint32_t level = 0u; level < p_Texture.levels(); ++level)
      {
        const glm::uvec3 extent = p_Texture.extent(level);
        // Rows and slices have no padding between them, so one flat loop covers the whole level.
        const size_t texels = size_t(extent.x) * extent.y * extent.z;
        const uint8_t* source = p_Texture.data(layer, face, level);
        auto* target = reinterpret_cast<glm::vec4*>(result.data(layer, face, level));
        for (size_t i = 0u; i < texels; ++i)
        {
          glm::vec4 value;
          // Some formats are in the table but have no decoder, such as R16_SFLOAT. They fail at
          // the first texel and the partial result is dropped.
          if (!decodeTexel(p_Texture.format(), source + i * info.blockBytes, value))
            return Texture();
          memcpy(target + i, &value, sizeof(value));
        }
      }
  return result;
}

// Moves the exponent from a bias of 127 to one of 15 and cuts the mantissa from 23 to 10 bits, so
// 1.0 becomes 0x3C00.
uint16_t floatToHalf(float p_Value)
{
  uint32_t bits;
  memcpy(&bits, &p_Value, 4u);
  const uint16_t sign = uint16_t((bits >> 16u) & 0x8000u);
  const uint32_t exponent = (bits >> 23u) & 0xFFu;
  uint32_t mantissa = bits & 0x7FFFFFu;
  // Infinity keeps a zero mantissa. Any NaN becomes a quiet NaN, and its payload is lost.
  if (exponent == 0xFFu)
    return uint16_t(sign | 0x7C00u | (mantissa != 0u ? 0x200u : 0u));
  const int32_t halfExponent = int32_t(exponent) - 127 + 15;
  // 65536 and above become infinity.
  if (halfExponent >= 31)
    return uint16_t(sign | 0x7C00u);
  if (halfExponent <= 0)
  {
    // Subnormal half: shift the mantissa with its implicit bit, rounding halves away from zero.
    if (halfExponent < -10)
      return sign;
    mantissa |= 0x800000u;
    // The shift runs from 14 to 24. At 24 the value is at least 2^-25 and rounds up to the
    // smallest subnormal, 2^-24; anything smaller has already returned as a signed zero.
    const uint32_t shift = uint32_t(14 - halfExponent);
    uint32_t half = mantissa >> shift;
    if ((mantissa >> (shift - 1u)) & 1u)
      ++half;
    return uint16_t(sign | half);
  }
  uint32_t half = (uint32_t(halfExponent) << 10u) | (mantissa >> 13u);
  // Looks at the highest dropped bit only, so ties round away from zero. 65520 gives 0x7BFF plus
  // 1, which is 0x7C00, infinity.
  if (mantissa & 0x1000u)
    ++half; // a carry into the exponent is the correct next value, up to infinity
  return uint16_t(sign | half);
}

float halfToFloat(uint16_t p_Half)
{
  const uint32_t sign = uint32_t(p_Half & 0x8000u) << 16u;
  const uint32_t exponent = (p_Half >> 10u) & 0x1Fu;
  const uint32_t mantissa = p_Half & 0x3FFu;
  uint32_t bits;
  if (exponent == 0u)
  {
    // Subnormals have no implicit leading bit and count in steps of 2^-24. Negating the float
    // keeps the sign of zero as well.
    const float value = std::ldexp(float(mantissa), -24);
    return sign != 0u ? -value : value;
  }
  // Exponent 31 marks infinity and NaN, so it maps to all ones instead of being rebased. For
  // normal values, 0x3C00 has exponent 15, which becomes 127 and yields 1.0.
  if (exponent == 31u)
    bits = sign | 0x7F800000u | (mantissa << 13u);
  else
    bits = sign | ((exponent - 15u + 127u) << 23u) | (mantissa << 13u);
  float result;
  memcpy(&result, &bits, 4u);
  return result;
}

// Collects the pointer and extent of each level up front, face by face, so that a fetch need not
// recompute offsets. Only layer 0 is used.
CubeSampler::CubeSampler(const Texture& p_Texture) : m_Texture(p_Texture)
{
  m_Levels.reserve(size_t(p_Texture.faces()) * p_Texture.levels());
  for (uint32_t face = 0u; face < p_Texture.faces(); ++face)
    for (uint32_t index = 0u; index < p_Texture.levels(); ++index)
      m_Levels.push_back({reinterpret_cast<const float*>(p_Texture.data(0u, face, index)), p_Texture.extent(index)});
}

glm::vec4 CubeSampler::fetch(uint32_t p_Face, uint32_t p_Level, uint32_t p_X, uint32_t p_Y) const
{
  const Level& found = level(p_Face, p_Level);
  const glm::uvec3 extent = found.extent;
  const float* texels = found.texels;
  // Coordinates past the edge repeat the last texel of the same face; neighbouring faces are never
  // read. The factor 4 is the number of floats per texel.
  const size_t index = (size_t(std::min(p_Y, extent.y - 1u)) * extent.x + std::min(p_X, extent.x - 1u)) * 4u;
  return glm::vec4(texels[index], texels[index + 1u], texels[index + 2u], texels[index + 3u]);
}

glm::vec4 CubeSampler::sampleLevel(uint32_t p_Face, float p_S, float p_T, uint32_t p_Level) const
{
  const glm::uvec3 extent = level(p_Face, p_Level).extent;
  // Texel centres lie at half positions. With 4 texels, 0.5 maps to 1.5, which blends texels 1 and
  // 2 equally. At 0 it maps to -0.5, and both neighbours clamp to texel 0.
  const float x = std::clamp(p_S, 0.0f, 1.0f) * float(extent.x) - 0.5f;
  const float y = std::clamp(p_T, 0.0f, 1.0f) * float(extent.y) - 0.5f;
  const float x0f = std::floor(x);
  const float y0f = std::floor(y);
  const float fx = x - x0f;
  const float fy = y - y0f;
  // Clamps while still a float, because converting -1 to an unsigned integer is undefined.
  const auto clampCoord = [](float p_Value, uint32_t p_Size) { return uint32_t(std::clamp(p_Value, 0.0f, float(p_Size - 1u))); };
  const uint32_t x0 = clampCoord(x0f, extent.x);
  const uint32_t x1 = clampCoord(x0f + 1.0f, extent.x);
  const uint32_t y0 = clampCoord(y0f, extent.y);
  const uint32_t y1 = clampCoord(y0f + 1.0f, extent.y);
  const glm::vec4 top = fetch(p_Face, p_Level, x0, y0) * (1.0f - fx) + fetch(p_Face, p_Level, x1, y0) * fx;
  const glm::vec4 bottom = fetch(p_Face, p_Level, x0, y1) * (1.0f - fx) + fetch(p_Face, p_Level, x1, y1) * fx;
  return top * (1.0f - fy) + bottom * fy;
}

glm::vec4 CubeSampler::textureLod(uint32_t p_Face, float p_S, float p_T, float p_Lod) const
{
  // Needs a texture with at least one level, or the subtraction wraps around.
  const uint32_t lastLevel = m_Texture.levels() - 1u;
  const float lod = std::clamp(p_Lod, 0.0f, float(lastLevel));
  if (lastLevel == 0u)
    return sampleLevel(p_Face, p_S, p_T, 0u);
  const uint32_t lower = uint32_t(lod);
  // A lod of 1.25 takes three quarters of level 1 and one quarter of level 2. At the last level
  // both indices are equal and the second sample is skipped.
  const uint32_t upper = std::min(lower + 1u, lastLevel);
  const float blend = lod - float(lower);
  const glm::vec4 a = sampleLevel(p_Face, p_S, p_T, lower);
  if (blend <= 0.0f || upper == lower)
    return a;
  return a * (1.0f - blend) + sampleLevel(p_Face, p_S, p_T, upper) * blend;
}
} // namespace Tessel::Renderer::Textures
