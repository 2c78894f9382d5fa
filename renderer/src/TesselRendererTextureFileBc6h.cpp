/*
 * Builds mip chains for RGBA float textures and compresses them to unsigned BC6H, using a single
 * block mode. compressBc6h cuts each level into 4 x 4 texel blocks for encodeBc6hBlock, and
 * decodeBc6hBlock reads that same bit order back. Encoder and decoder share interpolate, so the
 * encoder measures its error against the exact values the decoder will produce. Compression keeps
 * the level count it is given, so generateMips has to run first if mips are wanted.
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
// Interpolation weights of 4-bit indices; symmetric, so swapping the endpoints inverts an index.
constexpr uint32_t kWeights[16] = {0u, 4u, 9u, 13u, 17u, 21u, 26u, 30u, 34u, 38u, 43u, 47u, 51u, 55u, 60u, 64u};
// The block mode with one region, 10-bit endpoints and no deltas.
constexpr uint32_t kSingleRegionMode = 0x03u;
// The bits of 65504, the largest finite half; the next pattern up is infinity.
constexpr uint32_t kLargestHalf = 0x7BFFu;

// Writes the lowest bit first and only ever sets bits, so the target bytes must be zero
// beforehand.
struct BitWriter
{
  uint8_t* bytes;
  uint32_t position = 0u;
  void write(uint32_t p_Value, uint32_t p_Count)
  {
    for (uint32_t i = 0u; i < p_Count; ++i, ++position)
      if ((p_Value >> i) & 1u)
        bytes[position >> 3u] |= uint8_t(1u << (position & 7u));
  }
};

// Mirrors BitWriter; fields have to be read with the same widths and in the same order as they
// were written.
struct BitReader
{
  const uint8_t* bytes;
  uint32_t position = 0u;
  uint32_t read(uint32_t p_Count)
  {
    uint32_t value = 0u;
    for (uint32_t i = 0u; i < p_Count; ++i, ++position)
      value |= uint32_t((bytes[position >> 3u] >> (position & 7u)) & 1u) << i;
    return value;
  }
};

uint32_t unsignedHalf(float p_Value)
{
  // Written as a negated comparison so that NaN gives 0 along with negative values. Infinity is
  // cut to kLargestHalf below.
  if (!(p_Value > 0.0f))
    return 0u;
  return std::min<uint32_t>(floatToHalf(p_Value), kLargestHalf);
}

// 10-bit endpoint to the 16-bit interpolation domain.
uint32_t unquantize(uint32_t p_Endpoint)
{
  if (p_Endpoint == 0u)
    return 0u;
  if (p_Endpoint == 1023u)
    return 0xFFFFu;
  // Lands in the middle of the endpoint's step: 512 becomes 32800. The two end values are handled
  // above so that the range reaches 0 and 0xFFFF exactly.
  return ((p_Endpoint << 16u) + 0x8000u) >> 10u;
}

uint32_t interpolate(uint32_t p_First, uint32_t p_Second, uint32_t p_Index)
{
  // The weights are in 64ths and the 32 rounds to nearest. The scaling by 31/64 then turns the top
  // value 0xFFFF into 0x7BFF, so a result is never infinity.
  const uint32_t value = (unquantize(p_First) * (64u - kWeights[p_Index]) + unquantize(p_Second) * kWeights[p_Index] + 32u) >> 6u;
  return (value * 31u) >> 6u; // back to unsigned half bits
}

// Inverts the path through unquantize and the 31/64 scaling, where an inner endpoint e yields 31e
// + 15. For 1.0, half bits 15360 give (15360 - 15) / 31 = 495, which decodes to exactly 15360
// again.
uint32_t quantize(uint32_t p_Half)
{
  if (p_Half < 8u)
    return 0u;
  return std::min<uint32_t>(uint32_t(std::lround((float(p_Half) - 15.0f) / 31.0f)), 1023u);
}

bool isFloatRgba(const Texture& p_Texture)
{
  return !p_Texture.empty() && p_Texture.format() == VK_FORMAT_R32G32B32A32_SFLOAT;
}
} // namespace

void encodeBc6hBlock(const float p_Rgb[16][3], uint8_t p_Block[16])
{
  uint32_t halves[16][3];
  uint32_t first[3];
  uint32_t second[3];
  for (uint32_t c = 0u; c < 3u; ++c)
  {
    uint32_t low = kLargestHalf;
    uint32_t high = 0u;
    for (uint32_t i = 0u; i < 16u; ++i)
    {
      halves[i][c] = unsignedHalf(p_Rgb[i][c]);
      low = std::min(low, halves[i][c]);
      high = std::max(high, halves[i][c]);
    }
    // The endpoints are the lowest and highest value of each channel taken separately, so they
    // need not match any texel of the block.
    first[c] = quantize(low);
    second[c] = quantize(high);
  }
  uint32_t indices[16];
  for (uint32_t i = 0u; i < 16u; ++i)
  {
    uint64_t bestError = UINT64_MAX;
    // Tries all 16 indices. The strict comparison keeps the lowest on a tie, so a block of one
    // colour uses index 0 throughout.
    for (uint32_t index = 0u; index < 16u; ++index)
    {
      uint64_t error = 0u;
      for (uint32_t c = 0u; c < 3u; ++c)
      {
        // Compares half bit patterns, not linear values, so bright texels do not outweigh dark
        // ones. The difference is signed because either side can be larger.
        const int64_t difference = int64_t(interpolate(first[c], second[c], index)) - int64_t(halves[i][c]);
        error += uint64_t(difference * difference);
      }
      if (error < bestError)
      {
        bestError = error;
        indices[i] = index;
      }
    }
  }
  // The first index is stored with three bits: its top bit must be clear.
  if (indices[0] >= 8u)
  {
    // Mirrored weights add up to 64, so the colours stay the same: index 9 (weight 38) becomes 6
    // (weight 26) from the other end.
    std::swap(first, second);
    for (uint32_t& index : indices)
      index = 15u - index;
  }
  // BitWriter cannot clear bits, so old contents would otherwise mix into the block.
  memset(p_Block, 0, 16u);
  BitWriter writer{p_Block};
  writer.write(kSingleRegionMode, 5u);
  for (uint32_t c = 0u; c < 3u; ++c)
    writer.write(first[c], 10u);
  for (uint32_t c = 0u; c < 3u; ++c)
    writer.write(second[c], 10u);
  // The fields fill the block exactly: 5 + 30 + 30 + 3 + 15 * 4 = 128 bits.
  writer.write(indices[0], 3u);
  for (uint32_t i = 1u; i < 16u; ++i)
    writer.write(indices[i], 4u);
}

bool decodeBc6hBlock(const uint8_t p_Block[16], float p_Rgb[16][3])
{
  // Cleared first so that a block in another mode yields zeros along with the false result. The
  // size is spelled out because p_Rgb is a pointer here.
  memset(p_Rgb, 0, sizeof(float) * 48u);
  BitReader reader{p_Block};
  if (reader.read(5u) != kSingleRegionMode)
    return false;
  uint32_t first[3];
  uint32_t second[3];
  for (uint32_t& value : first)
    value = reader.read(10u);
  for (uint32_t& value : second)
    value = reader.read(10u);
  for (uint32_t i = 0u; i < 16u; ++i)
  {
    // The first index has its top bit left out, as the encoder made sure that bit is 0.
    const uint32_t index = reader.read(i == 0u ? 3u : 4u);
    for (uint32_t c = 0u; c < 3u; ++c)
      p_Rgb[i][c] = halfToFloat(uint16_t(interpolate(first[c], second[c], index)));
  }
  return true;
}

Texture generateMips(const Texture& p_Texture)
{
  if (!isFloatRgba(p_Texture))
    return Texture();
  const glm::uvec3 extent = p_Texture.extent(0u);
  uint32_t levels = 1u;
  // Halves the largest side down to 1: a side of 5 goes 5, 2, 1 and gives 3 levels.
  for (uint32_t largest = std::max({extent.x, extent.y, extent.z}); largest > 1u; largest >>= 1u)
    ++levels;
  Texture result(p_Texture.target(), p_Texture.format(), extent, p_Texture.layers(), p_Texture.faces(), levels);
  for (uint32_t layer = 0u; layer < result.layers(); ++layer)
    for (uint32_t face = 0u; face < result.faces(); ++face)
    {
      // Only level 0 is taken from the source; any further levels it has are ignored and rebuilt.
      memcpy(result.data(layer, face, 0u), p_Texture.data(layer, face, 0u), result.levelSize(0u));
      // Each level is filtered from the one before it, so the levels must be built in ascending
      // order.
      for (uint32_t level = 1u; level < levels; ++level)
      {
        const glm::uvec3 source = result.extent(level - 1u);
        const glm::uvec3 target = result.extent(level);
        const auto* from = reinterpret_cast<const float*>(result.data(layer, face, level - 1u));
        auto* to = reinterpret_cast<float*>(result.data(layer, face, level));
        for (uint32_t z = 0u; z < target.z; ++z)
          for (uint32_t y = 0u; y < target.y; ++y)
            for (uint32_t x = 0u; x < target.x; ++x)
            {
              float sum[4] = {};
              uint32_t count = 0u;
              // A side already at 1 adds one sample instead of two, so the average covers between
              // 1 and 8 texels. Reducing 4 x 1 to 2 x 1 averages pairs, which is why the divisor
              // is counted.
              for (uint32_t dz = 0u; dz < (source.z > 1u ? 2u : 1u); ++dz)
                for (uint32_t dy = 0u; dy < (source.y > 1u ? 2u : 1u); ++dy)
                  for (uint32_t dx = 0u; dx < (source.x > 1u ? 2u : 1u); ++dx)
                  {
                    const size_t index = ((size_t(std::min(2u * z + dz, source.z - 1u)) * source.y + std::min(2u * y + dy, source.y - 1u)) *
                                              source.x +
                                          std::min(2u * x + dx, source.x - 1u)) *
                                         4u;
                    for (uint32_t c = 0u; c < 4u; ++c)
                      sum[c] += from[index + c];
                    ++count;
                  }
              float* texel = to + ((size_t(z) * target.y + y) * target.x + x) * 4u;
              for (uint32_t c = 0u; c < 4u; ++c)
                texel[c] = sum[c] / float(count);
            }
      }
    }
  return result;
}

Texture compressBc6h(const Texture& p_Texture)
{
  // Encoding reads one flat slice per level, so 3D textures are turned away with an empty result,
  // as are other formats.
  if (!isFloatRgba(p_Texture) || p_Texture.target() == Target::k3D)
    return Texture();
  Texture result(p_Texture.target(), VK_FORMAT_BC6H_UFLOAT_BLOCK, p_Texture.extent(0u), p_Texture.layers(), p_Texture.faces(),
                 p_Texture.levels());
  for (uint32_t layer = 0u; layer < result.layers(); ++layer)
    for (uint32_t face = 0u; face < result.faces(); ++face)
      for (uint32_t level = 0u; level < result.levels(); ++level)
      {
        const glm::uvec3 extent = p_Texture.extent(level);
        const auto* texels = reinterpret_cast<const float*>(p_Texture.data(layer, face, level));
        uint8_t* blocks = result.data(layer, face, level);
        // Rounds up like computeSize, so a width of 10 takes 3 blocks and a 1 x 1 level still
        // takes one.
        const uint32_t blocksX = (extent.x + 3u) / 4u;
        const uint32_t blocksY = (extent.y + 3u) / 4u;
        for (uint32_t by = 0u; by < blocksY; ++by)
          for (uint32_t bx = 0u; bx < blocksX; ++bx)
          {
            // Blocks past the edge repeat the last row and column.
            float rgb[16][3];
            for (uint32_t i = 0u; i < 16u; ++i)
            {
              // The low two bits of i give the column and the rest the row. With a width of 5, the
              // second block reads column 4 four times.
              const uint32_t x = std::min(bx * 4u + (i & 3u), extent.x - 1u);
              const uint32_t y = std::min(by * 4u + (i >> 2u), extent.y - 1u);
              const float* texel = texels + (size_t(y) * extent.x + x) * 4u;
              // Alpha is dropped, since BC6H stores three channels only.
              rgb[i][0] = texel[0];
              rgb[i][1] = texel[1];
              rgb[i][2] = texel[2];
            }
            // Blocks follow each other row by row at 16 bytes each.
            encodeBc6hBlock(rgb, blocks + (size_t(by) * blocksX + bx) * 16u);
          }
      }
  return result;
}
} // namespace Tessel::Renderer::Textures
