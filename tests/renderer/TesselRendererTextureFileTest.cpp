/*
 * Checks the texture container code by building small files in memory, loading them and comparing
 * shape and texel bytes with what went in. Hand-written DDS, KTX and KMG writers supply layouts
 * independently of the library's own DDS writer, so the reader is tested against more than its own
 * output. A fixed byte pattern stands in for image data where only storage matters, while a
 * per-texel function fills float textures where filtering or compression must give a computable
 * answer. Later tests build on one another's subject: half floats, level sampling, mip generation
 * and BC6H blocks, and finally the converter tool, which runs mips and BC6H compression on a file
 * on disk.
 */
#include "TesselRendererTextureFile.h"
#include "support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>
#include <vulkan/vulkan.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace Tessel::Renderer;
using Textures::Target;
using Textures::Texture;

namespace
{
// Little-endian byte writer for hand-made containers.
struct Bytes
{
  std::vector<uint8_t> data;
  void u32(uint32_t p_Value)
  {
    // Shifting out the lowest byte first fixes the file's byte order whatever the host's: 0x1007
    // becomes 07 10 00 00.
    for (uint32_t i = 0u; i < 4u; ++i)
      data.push_back(uint8_t(p_Value >> (8u * i)));
  }
  void raw(const void* p_Bytes, size_t p_Size)
  {
    const auto* bytes = static_cast<const uint8_t*>(p_Bytes);
    data.insert(data.end(), bytes, bytes + p_Size);
  }
  void zeros(size_t p_Count) { data.insert(data.end(), p_Count, 0u); }
};

// Texel bytes 0, 1, 2, ... so that every level and face differs.
std::vector<uint8_t> patternBytes(size_t p_Size)
{
  // Byte i holds 7 * i + 3 modulo 256, so the run starts 3, 10, 17. As 7 is odd, a value comes
  // back only after 256 bytes, and data shifted by a few bytes fails the comparison.
  std::vector<uint8_t> bytes(p_Size);
  for (size_t i = 0u; i < p_Size; ++i)
    bytes[i] = uint8_t(i * 7u + 3u);
  return bytes;
}

// A DDS without the DX10 header: 32-bit RGBA by bit masks, or a FourCC code.
std::vector<uint8_t> legacyDds(uint32_t p_Width, uint32_t p_Height, uint32_t p_Levels, uint32_t p_FourCC, bool p_Cube,
                               const std::vector<uint8_t>& p_Texels)
{
  // The header is 4 bytes of magic plus 124 bytes of fields, so the texels start at byte 128.
  // Fields are found by position alone: adding or dropping one moves everything behind it.
  Bytes b;
  b.raw("DDS ", 4u);
  b.u32(124u);
  // The second flag, 0x20000, marks the level count written below as valid.
  b.u32(0x1007u | 0x20000u);
  b.u32(p_Height);
  b.u32(p_Width);
  b.u32(0u);
  b.u32(0u);
  b.u32(p_Levels);
  b.zeros(44u);
  b.u32(32u);
  // Both branches write 28 bytes, which with the size word before them fill the 32-byte pixel
  // format block. The capability words after it rely on that.
  if (p_FourCC != 0u)
  {
    b.u32(0x4u);
    b.u32(p_FourCC);
    b.zeros(20u);
  }
  else
  {
    b.u32(0x41u); // RGB with alpha
    b.u32(0u);
    b.u32(32u);
    b.u32(0x000000FFu);
    b.u32(0x0000FF00u);
    b.u32(0x00FF0000u);
    b.u32(0xFF000000u);
  }
  b.u32(0x1000u);
  // 0xFE00 is the cube map bit 0x200 together with the six face bits 0x400 to 0x8000, so the file
  // claims a complete cube.
  b.u32(p_Cube ? 0xFE00u : 0u);
  b.zeros(12u);
  b.raw(p_Texels.data(), p_Texels.size());
  return b.data;
}

// Writes a KTX 1 file. p_Levels holds one entry per mip level, each with all faces or array
// elements of that level back to back, and its length becomes the level count. p_ArrayElements is
// 0 for a texture that is not an array. p_Faces divides the level size and must not be 0.
std::vector<uint8_t> ktx(uint32_t p_GlInternalFormat, uint32_t p_Width, uint32_t p_Height, uint32_t p_ArrayElements, uint32_t p_Faces,
                         const std::vector<std::vector<uint8_t>>& p_Levels)
{
  Bytes b;
  const uint8_t magic[] = {0xAB, 'K', 'T', 'X', ' ', '1', '1', 0xBB, '\r', '\n', 0x1A, '\n'};
  b.raw(magic, sizeof(magic));
  for (uint32_t value : {0x04030201u, 0u, 1u, 0u, p_GlInternalFormat, 0u, p_Width, p_Height, 0u, p_ArrayElements, p_Faces,
                         uint32_t(p_Levels.size()), 4u})
    b.u32(value);
  b.zeros(4u); // key/value data
  for (const std::vector<uint8_t>& level : p_Levels)
  {
    // The size word counts one face, not the whole level: a cube level of 96 bytes is announced as
    // 16. With a single face it covers the whole level, array elements included.
    b.u32(uint32_t(level.size() / p_Faces));
    b.raw(level.data(), level.size());
    // Pads to four bytes. Measuring the whole file works because the 12-byte magic, 13 header
    // words and 4 bytes of key/value data make 68, itself a multiple of four.
    while (b.data.size() % 4u != 0u)
      b.data.push_back(0u);
  }
  return b.data;
}

// Writes a KMG file whose texels form one block in the order the caller gives, with no size word
// per level as in KTX. p_Format takes the Vulkan format number directly. p_Levels must be at least
// 1, since the last header word is p_Levels - 1.
std::vector<uint8_t> kmg(uint32_t p_Format, uint32_t p_Target, uint32_t p_Width, uint32_t p_Height, uint32_t p_Faces,
                         uint32_t p_Levels, const std::vector<uint8_t>& p_Texels)
{
  Bytes b;
  // The magic is 13 bytes long, so the header words and the texels after it do not start on a
  // four-byte boundary.
  const uint8_t magic[] = {0xAB, 'K', 'M', 'G', ' ', '1', '0', '0', 0xBB, '\r', '\n', 0x1A, '\n'};
  b.raw(magic, sizeof(magic));
  for (uint32_t value : {0x04030201u, p_Format, p_Target, 0u, 1u, 2u, 3u, p_Width, p_Height, 1u, 1u, p_Levels, p_Faces, 0u, 0u,
                         p_Levels - 1u})
    b.u32(value);
  b.raw(p_Texels.data(), p_Texels.size());
  return b.data;
}

// The size check must be fatal, or memcmp could read past the shorter buffer. A fatal assertion
// only leaves this helper, so the calling test goes on.
void expectSameTexels(const Texture& p_Texture, const std::vector<uint8_t>& p_Texels)
{
  ASSERT_EQ(p_Texture.size(), p_Texels.size());
  EXPECT_EQ(memcmp(p_Texture.data(), p_Texels.data(), p_Texels.size()), 0);
}
} // namespace

TEST(TextureFileTest, ShapesAndSizesFollowTheFormatBlocks)
{
  struct Case
  {
    uint32_t format;
    glm::uvec3 extent;
    uint32_t faces;
    uint32_t levels;
    size_t size;
  };
  // Sizes are written as sums over the levels. A 3 x 3 image halves to 1 x 1, giving 9 + 1 bytes.
  // BC1 at 8 x 8 needs 4 blocks, then one whole 8-byte block each for 4 x 4, 2 x 2 and 1 x 1. BC7
  // at 5 x 5 rounds up to 2 x 2 blocks per face. In the volume the depth halves too: 64, 8, 1
  // texels.
  const Case cases[] = {
      {VK_FORMAT_R8_UNORM, {3u, 3u, 1u}, 1u, 2u, 9u + 1u},
      {VK_FORMAT_R8G8B8A8_UNORM, {4u, 2u, 1u}, 1u, 3u, (8u + 2u + 1u) * 4u},
      {VK_FORMAT_BC1_RGBA_UNORM_BLOCK, {8u, 8u, 1u}, 1u, 4u, 4u * 8u + 8u + 8u + 8u},
      {VK_FORMAT_BC7_UNORM_BLOCK, {5u, 5u, 1u}, 6u, 1u, 6u * 4u * 16u},
      {VK_FORMAT_R16G16B16A16_SFLOAT, {4u, 4u, 4u}, 1u, 3u, (64u + 8u + 1u) * 8u},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(Texture::computeSize(c.format, c.extent, 1u, c.faces, c.levels), c.size);
  }
  // A format number the table does not know yields size 0 instead of a guess.
  EXPECT_EQ(Texture::computeSize(12345u, glm::uvec3(4u), 1u, 1u, 1u), 0u);

  const Texture cube(Target::kCube, VK_FORMAT_R32G32B32A32_SFLOAT, glm::uvec3(4u, 4u, 1u), 1u, 6u, 3u);
  EXPECT_EQ(cube.levelSize(1u), 2u * 2u * 16u);
  // Layer, face, level order: face 1 starts after all levels of face 0.
  EXPECT_EQ(cube.offset(0u, 1u, 0u), (16u + 4u + 1u) * 16u);
  // Face 1 starts at 21 * 16 = 336 bytes. Its level 2 follows its own 16 + 4 texels, another 320
  // bytes, so the offset is 656.
  EXPECT_EQ(cube.offset(0u, 1u, 2u), (16u + 4u + 1u) * 16u + (16u + 4u) * 16u);
}

// Saves each kind of texture with saveDds and loads it again. Every shape property is compared
// besides the bytes, because a wrong target or level count can still give the same total size.
TEST(TextureFileTest, DdsRoundTripsEveryTarget)
{
  struct Case
  {
    const char* name;
    Target target;
    uint32_t format;
    glm::uvec3 extent;
    uint32_t layers;
    uint32_t faces;
    uint32_t levels;
  };
  // The shapes vary what the reader has to derive: a non-square mip chain, faces, depth, layers,
  // and block formats whose smallest levels are below one block. The 32-bit BGR case uses a format
  // constant of the texture code rather than a Vulkan one.
  const Case cases[] = {
      {"2D with mips", Target::k2D, VK_FORMAT_R8G8B8A8_SRGB, {8u, 4u, 1u}, 1u, 1u, 4u},
      {"cube", Target::kCube, VK_FORMAT_R32G32B32A32_SFLOAT, {4u, 4u, 1u}, 1u, 6u, 3u},
      {"3D", Target::k3D, VK_FORMAT_R16G16B16A16_SFLOAT, {4u, 4u, 2u}, 1u, 1u, 1u},
      {"2D array", Target::k2DArray, VK_FORMAT_BC3_UNORM_BLOCK, {8u, 8u, 1u}, 3u, 1u, 2u},
      {"BGR in 32 bits", Target::k2D, Textures::kFormatB8G8R8SrgbPack32, {2u, 2u, 1u}, 1u, 1u, 1u},
      {"BC6H", Target::kCube, VK_FORMAT_BC6H_UFLOAT_BLOCK, {8u, 8u, 1u}, 1u, 6u, 4u},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    Texture texture(c.target, c.format, c.extent, c.layers, c.faces, c.levels);
    ASSERT_FALSE(texture.empty());
    const std::vector<uint8_t> texels = patternBytes(texture.size());
    memcpy(texture.data(), texels.data(), texels.size());
    const std::vector<uint8_t> file = Textures::saveDds(texture);
    std::string reason;
    // The reason is printed by the assertion below, so a refused file says why.
    const Texture loaded = Textures::load(file.data(), file.size(), &reason);
    ASSERT_FALSE(loaded.empty()) << reason;
    EXPECT_EQ(loaded.target(), c.target);
    EXPECT_EQ(loaded.format(), c.format);
    EXPECT_EQ(loaded.extent(), c.extent);
    EXPECT_EQ(loaded.layers(), c.layers);
    EXPECT_EQ(loaded.faces(), c.faces);
    EXPECT_EQ(loaded.levels(), c.levels);
    expectSameTexels(loaded, texels);
  }
}

TEST(TextureFileTest, ContainersWithoutTheDx10HeaderKtxAndKmgRead)
{
  // Legacy DDS, 2 x 2 RGBA8 by masks, two levels.
  const std::vector<uint8_t> rgba = patternBytes((4u + 1u) * 4u);
  // Both calls build identical bytes, and the temporaries live until the end of the full
  // expression, so the pointer stays valid while load runs.
  Texture texture = Textures::load(legacyDds(2u, 2u, 2u, 0u, false, rgba).data(), legacyDds(2u, 2u, 2u, 0u, false, rgba).size());
  EXPECT_EQ(texture.target(), Target::k2D);
  EXPECT_EQ(texture.format(), uint32_t(VK_FORMAT_R8G8B8A8_UNORM));
  EXPECT_EQ(texture.levels(), 2u);
  expectSameTexels(texture, rgba);

  // Legacy DDS cube of half floats (FourCC 113), one level.
  const std::vector<uint8_t> halves = patternBytes(6u * 4u * 4u * 8u);
  std::vector<uint8_t> file = legacyDds(4u, 4u, 1u, 113u, true, halves);
  texture = Textures::load(file.data(), file.size());
  EXPECT_EQ(texture.target(), Target::kCube);
  EXPECT_EQ(texture.faces(), 6u);
  EXPECT_EQ(texture.format(), uint32_t(VK_FORMAT_R16G16B16A16_SFLOAT));
  expectSameTexels(texture, halves);

  // KTX: a 4 x 4 RGBA8 texture with three levels, stored level by level.
  const std::vector<std::vector<uint8_t>> ktxLevels = {patternBytes(64u), patternBytes(16u), patternBytes(4u)};
  file = ktx(0x8058u, 4u, 4u, 0u, 1u, ktxLevels);
  texture = Textures::load(file.data(), file.size());
  // Fatal, because the loop below asks for the data of levels 0 to 2.
  ASSERT_EQ(texture.levels(), 3u);
  EXPECT_EQ(texture.target(), Target::k2D);
  for (uint32_t level = 0u; level < 3u; ++level)
    EXPECT_EQ(memcmp(texture.data(0u, 0u, level), ktxLevels[level].data(), ktxLevels[level].size()), 0) << level;

  // KTX cube of 2 x 2 RGBA8 and one level: faces follow each other inside the level, and the
  // texture reorders nothing for a single level.
  const std::vector<uint8_t> faces = patternBytes(6u * 16u);
  // The 96 bytes are six faces of 2 x 2 texels at 4 bytes each.
  file = ktx(0x8058u, 2u, 2u, 0u, 6u, {faces});
  texture = Textures::load(file.data(), file.size());
  EXPECT_EQ(texture.target(), Target::kCube);
  expectSameTexels(texture, faces);

  // KTX 2D array: a target the upload refuses, so the reader must name it correctly.
  file = ktx(0x8058u, 2u, 2u, 2u, 1u, {patternBytes(32u)});
  EXPECT_EQ(Textures::load(file.data(), file.size()).target(), Target::k2DArray);

  // KMG: a 2D texture of two levels stored as one block.
  const std::vector<uint8_t> kmgTexels = patternBytes((16u + 4u) * 4u);
  // 4 x 4 plus 2 x 2 texels at 4 bytes make 80 bytes. The target word 2 has to come back as k2D.
  file = kmg(VK_FORMAT_B8G8R8A8_UNORM, 2u, 4u, 4u, 1u, 2u, kmgTexels);
  texture = Textures::load(file.data(), file.size());
  EXPECT_EQ(texture.target(), Target::k2D);
  EXPECT_EQ(texture.format(), uint32_t(VK_FORMAT_B8G8R8A8_UNORM));
  expectSameTexels(texture, kmgTexels);
}

// Feeds load data that is cut short or contradicts itself. Each case must give an empty texture
// and a reason. The cuts and patched bytes are fixed offsets into files built here, so a change to
// a header layout has to be carried over to them.
TEST(TextureFileTest, TruncatedAndLyingDataIsRefused)
{
  Texture valid(Target::k2D, VK_FORMAT_R8G8B8A8_UNORM, glm::uvec3(8u, 8u, 1u), 1u, 1u, 4u);
  const std::vector<uint8_t> dds = Textures::saveDds(valid);
  const std::vector<uint8_t> ktxFile = ktx(0x8058u, 4u, 4u, 0u, 1u, {patternBytes(64u), patternBytes(16u), patternBytes(4u)});
  const std::vector<uint8_t> kmgFile = kmg(VK_FORMAT_R8G8B8A8_UNORM, 2u, 4u, 4u, 1u, 1u, patternBytes(64u));

  struct Case
  {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // The DDS file has a 128-byte header, so a cut at 60 lands inside it and one at 130 lands two
  // bytes into the DX10 header. The last KTX level is a 4-byte size word and 4 bytes of texels,
  // hence the 8 removed.
  std::vector<Case> cases = {
      {"empty", {}},
      {"magic only", {'D', 'D', 'S', ' '}},
      {"DDS header cut", std::vector<uint8_t>(dds.begin(), dds.begin() + 60)},
      {"DX10 header cut", std::vector<uint8_t>(dds.begin(), dds.begin() + 130)},
      {"DDS last level missing", std::vector<uint8_t>(dds.begin(), dds.end() - 1)},
      {"KTX header cut", std::vector<uint8_t>(ktxFile.begin(), ktxFile.begin() + 40)},
      {"KTX last level missing", std::vector<uint8_t>(ktxFile.begin(), ktxFile.end() - 8)},
      {"KMG texels cut", std::vector<uint8_t>(kmgFile.begin(), kmgFile.end() - 1)},
      {"no container", std::vector<uint8_t>(200u, 0x42u)},
  };
  // A DDS that declares more levels than an 8 x 8 image has.
  std::vector<uint8_t> tooManyLevels = dds;
  // The level count sits 24 bytes behind the magic. An 8 x 8 image has four levels: 8, 4, 2 and 1.
  tooManyLevels[4u + 24u] = 9u;
  cases.push_back({"DDS lying about its levels", tooManyLevels});
  // A DDS that declares a huge extent must be refused before anything is allocated.
  std::vector<uint8_t> huge = dds;
  // These are the low three bytes of the height, which becomes 0x00FFFFFF, or 16777215 rows. The
  // width stays 8.
  huge[4u + 8u] = 0xFF;
  huge[4u + 9u] = 0xFF;
  huge[4u + 10u] = 0xFF;
  cases.push_back({"DDS huge extent", huge});
  // An unknown DXGI format.
  std::vector<uint8_t> unknownFormat = dds;
  // The format is the first field of the DX10 header, directly behind the 128 bytes of magic and
  // main header.
  unknownFormat[4u + 124u] = 0xEE;
  cases.push_back({"DDS unknown format", unknownFormat});

  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Declared anew for each case, so a message from an earlier refusal cannot satisfy the check.
    std::string reason;
    // For the empty case data() may be null, so load has to judge by the size before it reads.
    const Texture texture = Textures::load(c.bytes.data(), c.bytes.size(), &reason);
    EXPECT_TRUE(texture.empty());
    EXPECT_FALSE(reason.empty());
  }
}

TEST(TextureFileTest, FilesAreWrittenAndReadBack)
{
  Testing::TemporaryDirectory directory("render13-texfile");
  Texture texture(Target::kCube, VK_FORMAT_R32G32B32A32_SFLOAT, glm::uvec3(2u, 2u, 1u), 1u, 6u, 2u);
  const std::vector<uint8_t> texels = patternBytes(texture.size());
  memcpy(texture.data(), texels.data(), texels.size());
  const std::string path = directory.path("probe.dds");
  ASSERT_TRUE(Textures::saveDdsFile(texture, path.c_str()));
  const Texture loaded = Textures::loadFile(path.c_str());
  EXPECT_EQ(loaded.target(), Target::kCube);
  expectSameTexels(loaded, texels);

  std::string reason;
  EXPECT_TRUE(Textures::loadFile(directory.path("missing.dds").c_str(), &reason).empty());
  EXPECT_FALSE(reason.empty());
  // An empty texture or a directory that does not exist writes nothing.
  EXPECT_FALSE(Textures::saveDdsFile(Texture(), directory.path("empty.dds").c_str()));
  // A failed save must not leave an empty file behind either.
  EXPECT_FALSE(std::filesystem::exists(directory.path("empty.dds")));
  EXPECT_FALSE(Textures::saveDdsFile(texture, directory.path("no/such/dir.dds").c_str()));
}

// Converts a single texel of each format and compares four floats. Byte values are chosen for easy
// fractions: 51 / 255 is 0.2, and sRGB 188 decodes to about 0.503. In the 32-bit BGR case the
// fourth byte is 7, yet alpha must be 1, which shows that the byte is ignored.
TEST(TextureFileTest, ConversionToFloatDecodesEachSourceFormat)
{
  struct Case
  {
    const char* name;
    uint32_t format;
    std::vector<uint8_t> texel;
    glm::vec4 expected;
  };
  // All four values are exactly representable as halves, so the round trip adds no error of its
  // own.
  const uint16_t halves[4] = {Textures::floatToHalf(0.5f), Textures::floatToHalf(-2.0f), Textures::floatToHalf(1024.0f),
                              Textures::floatToHalf(1.0f)};
  std::vector<uint8_t> halfTexel(8u);
  memcpy(halfTexel.data(), halves, 8u);
  const Case cases[] = {
      {"RGBA8", VK_FORMAT_R8G8B8A8_UNORM, {255u, 0u, 51u, 255u}, {1.0f, 0.0f, 0.2f, 1.0f}},
      {"BGRA8 swaps red and blue", VK_FORMAT_B8G8R8A8_UNORM, {255u, 0u, 51u, 0u}, {0.2f, 0.0f, 1.0f, 0.0f}},
      {"sRGB decodes to linear", VK_FORMAT_R8G8B8A8_SRGB, {255u, 0u, 188u, 255u}, {1.0f, 0.0f, 0.50289f, 1.0f}},
      {"BGR in 32 bits is opaque", Textures::kFormatB8G8R8UNormPack32, {0u, 0u, 255u, 7u}, {1.0f, 0.0f, 0.0f, 1.0f}},
      {"half floats", VK_FORMAT_R16G16B16A16_SFLOAT, halfTexel, {0.5f, -2.0f, 1024.0f, 1.0f}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    Texture texture(Target::k2D, c.format, glm::uvec3(1u), 1u, 1u, 1u);
    memcpy(texture.data(), c.texel.data(), c.texel.size());
    const Texture converted = Textures::convertToRgba32f(texture);
    ASSERT_FALSE(converted.empty());
    EXPECT_EQ(converted.format(), uint32_t(VK_FORMAT_R32G32B32A32_SFLOAT));
    const auto* value = reinterpret_cast<const float*>(converted.data());
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(value[i], c.expected[i], 1e-3f) << i;
  }
  const Texture compressed(Target::k2D, VK_FORMAT_BC1_RGBA_UNORM_BLOCK, glm::uvec3(4u), 1u, 1u, 1u);
  // Block-compressed input is refused with an empty texture, not decoded.
  EXPECT_TRUE(Textures::convertToRgba32f(compressed).empty());
}

TEST(TextureFileTest, HalfConversionRoundsAwayFromZeroAndSaturates)
{
  struct Case
  {
    float value;
    uint16_t half;
  };
  // The values sit on the limits of the format: 65504 is the largest finite half, and 1e6 becomes
  // infinity. 2^-14 is the smallest normal value and 2^-24 the smallest subnormal. 1e-9 falls to
  // zero but keeps its sign, hence 0x8000 for the negative one.
  const Case cases[] = {
      {1.0f, 0x3C00u},      {-2.0f, 0xC000u},     {65504.0f, 0x7BFFu},  {1e6f, 0x7C00u},    {-1e6f, 0xFC00u},
      {6.1035156e-5f, 0x0400u}, {5.9604645e-8f, 0x0001u}, {1e-9f, 0x0000u}, {-1e-9f, 0x8000u},
      // 1 + 2^-11 lies exactly between two halves and rounds away from zero.
      {1.00048828125f, 0x3C01u},
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(Textures::floatToHalf(c.value), c.half) << c.value;
    // The way back is checked only where no information was lost. Infinities, both zeros (the mask
    // drops the sign bit) and the rounded tie cannot return their input.
    if (c.half != 0x7C00u && c.half != 0xFC00u && (c.half & 0x7FFFu) != 0u && c.value != 1.00048828125f)
    {
      EXPECT_FLOAT_EQ(Textures::halfToFloat(c.half), c.value);
    }
  }
}

TEST(TextureFileTest, CubeSamplerFiltersInsideAndBetweenLevels)
{
  Texture cube(Target::kCube, VK_FORMAT_R32G32B32A32_SFLOAT, glm::uvec3(2u, 2u, 1u), 1u, 6u, 2u);
  // Face 3, level 0: texels 0, 1 in the top row, 2, 3 in the bottom row; level 1: 10.
  auto* level0 = reinterpret_cast<float*>(cube.data(0u, 3u, 0u));
  for (int i = 0; i < 4; ++i)
    level0[i * 4] = float(i);
  reinterpret_cast<float*>(cube.data(0u, 3u, 1u))[0] = 10.0f;
  const Textures::CubeSampler sampler(cube);
  EXPECT_FLOAT_EQ(sampler.textureLod(3u, 0.25f, 0.25f, 0.0f).x, 0.0f);
  EXPECT_FLOAT_EQ(sampler.textureLod(3u, 0.75f, 0.75f, 0.0f).x, 3.0f);
  EXPECT_FLOAT_EQ(sampler.textureLod(3u, 0.5f, 0.5f, 0.0f).x, 1.5f);
  // Clamped at the edges, not wrapped.
  EXPECT_FLOAT_EQ(sampler.textureLod(3u, 0.0f, 0.0f, 0.0f).x, 0.0f);
  EXPECT_FLOAT_EQ(sampler.textureLod(3u, 0.5f, 0.5f, 1.0f).x, 10.0f);
  EXPECT_FLOAT_EQ(sampler.textureLod(3u, 0.5f, 0.5f, 0.5f).x, (1.5f + 10.0f) * 0.5f);
  EXPECT_FLOAT_EQ(sampler.textureLod(3u, 0.5f, 0.5f, 7.0f).x, 10.0f);
}

namespace
{
// Fills a square float texture of one level by calling p_Value with face, x, y and channel, in
// that order. The plain function pointer accepts only lambdas without captures.
Texture makeFloatTexture(Target p_Target, uint32_t p_Size, uint32_t p_Faces, float (*p_Value)(uint32_t, uint32_t, uint32_t, uint32_t))
{
  Texture texture(p_Target, VK_FORMAT_R32G32B32A32_SFLOAT, glm::uvec3(p_Size, p_Size, 1u), 1u, p_Faces, 1u);
  for (uint32_t face = 0u; face < p_Faces; ++face)
  {
    auto* texels = reinterpret_cast<float*>(texture.data(0u, face, 0u));
    for (uint32_t y = 0u; y < p_Size; ++y)
      for (uint32_t x = 0u; x < p_Size; ++x)
        for (uint32_t c = 0u; c < 4u; ++c)
          texels[(y * p_Size + x) * 4u + c] = p_Value(face, x, y, c);
  }
  return texture;
}

// Largest error of the decoded blocks relative to the input (at least 0.01 in the denominator).
float bc6hRelativeError(const Texture& p_Input, const Texture& p_Compressed)
{
  // Only the faces and levels of p_Input are walked, so p_Compressed must have at least as many.
  float worst = 0.0f;
  for (uint32_t face = 0u; face < p_Input.faces(); ++face)
    for (uint32_t level = 0u; level < p_Input.levels(); ++level)
    {
      const glm::uvec3 extent = p_Input.extent(level);
      // Rounded up, as partial blocks are stored whole: a 6 x 6 level has 2 x 2 blocks, a 3 x 3
      // level has one.
      const uint32_t blocksX = (extent.x + 3u) / 4u;
      const auto* texels = reinterpret_cast<const float*>(p_Input.data(0u, face, level));
      for (uint32_t by = 0u; by < (extent.y + 3u) / 4u; ++by)
        for (uint32_t bx = 0u; bx < blocksX; ++bx)
        {
          float decoded[16][3];
          // A non-fatal check, since a fatal one needs a function that returns void.
          EXPECT_TRUE(Textures::decodeBc6hBlock(p_Compressed.data(0u, face, level) + (by * blocksX + bx) * 16u, decoded));
          for (uint32_t i = 0u; i < 16u; ++i)
          {
            const uint32_t x = bx * 4u + (i & 3u);
            const uint32_t y = by * 4u + (i >> 2u);
            // Texels of a partial block outside the image have no input to compare with, and
            // reading one would pick up another row or run past the level.
            if (x >= extent.x || y >= extent.y)
              continue;
            for (uint32_t c = 0u; c < 3u; ++c)
            {
              // Negative input counts as 0, which is what the unsigned format stores for it.
              const float input = std::max(texels[(y * extent.x + x) * 4u + c], 0.0f);
              // The floor of 0.01 keeps dark texels from dominating: 0.002 decoded for 0.001
              // counts as 0.1, not as 1.
              worst = std::max(worst, std::abs(decoded[i][c] - input) / std::max(input, 0.01f));
            }
          }
        }
    }
  return worst;
}
} // namespace

TEST(TextureFileTest, BoxFilteredMipsAverageTheirFourTexels)
{
  const Texture input = makeFloatTexture(Target::kCube, 4u, 6u, [](uint32_t f, uint32_t x, uint32_t y, uint32_t) {
    return float(f * 100u + y * 4u + x);
  });
  const Texture mips = Textures::generateMips(input);
  ASSERT_EQ(mips.levels(), 3u);
  ASSERT_EQ(mips.faces(), 6u);
  const auto* level1 = reinterpret_cast<const float*>(mips.data(0u, 2u, 1u));
  // Texels 0, 1, 4, 5 of face 2.
  EXPECT_FLOAT_EQ(level1[0], 200.0f + (0.0f + 1.0f + 4.0f + 5.0f) / 4.0f);
  // The 1 x 1 level is the mean of the whole face: 0 to 15 average to 7.5.
  EXPECT_FLOAT_EQ(reinterpret_cast<const float*>(mips.data(0u, 2u, 2u))[0], 200.0f + 7.5f);
  // An 8-bit source is refused with an empty texture.
  EXPECT_TRUE(Textures::generateMips(Texture(Target::k2D, VK_FORMAT_R8G8B8A8_UNORM, glm::uvec3(4u), 1u, 1u, 1u)).empty());
}

// Endpoints keep every 31st half-float value: a flat block is off by up to half of that, about
// 1.5 %. Sixteen steps lie between the endpoints: a block spanning four octaves is off by up to
// half a step, about 7 % of the value.
constexpr float kBc6hRelativeErrorBound = 0.08f;

TEST(TextureFileTest, Bc6hDecodesWithinTheStatedErrorOfItsInput)
{
  struct Case
  {
    const char* name;
    float (*value)(uint32_t, uint32_t, uint32_t, uint32_t);
    float bound;
  };
  // Tight bounds go with blocks of little or no spread, where mainly the endpoint rounding counts.
  // The gradient and the ramp spread their values within a block and get the wider bound.
  const Case cases[] = {
      {"constant", [](uint32_t, uint32_t, uint32_t, uint32_t c) { return 0.25f + 0.5f * float(c); }, 0.016f},
      {"grey gradient over four octaves", [](uint32_t f, uint32_t x, uint32_t y, uint32_t) { return 0.05f + 0.2f * float(x + y + f); },
       kBc6hRelativeErrorBound},
      {"coloured ramp", [](uint32_t, uint32_t x, uint32_t, uint32_t c) { return (1.0f + float(x)) * (c == 0u ? 2.0f : c == 1u ? 1.0f : 0.5f); },
       kBc6hRelativeErrorBound},
      {"bright sky", [](uint32_t, uint32_t x, uint32_t y, uint32_t c) { return 1000.0f + float(x * 8u + y) * (c + 1.0f); }, 0.02f},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // 6 x 6 faces: the edge blocks are partial.
    const Texture input = Textures::generateMips(makeFloatTexture(Target::kCube, 6u, 6u, c.value));
    const Texture compressed = Textures::compressBc6h(input);
    ASSERT_FALSE(compressed.empty());
    EXPECT_EQ(compressed.format(), uint32_t(VK_FORMAT_BC6H_UFLOAT_BLOCK));
    EXPECT_EQ(compressed.levels(), input.levels());
    EXPECT_LT(bc6hRelativeError(input, compressed), c.bound);
  }
  // Negative input is stored as 0: the format is unsigned.
  float negative[16][3];
  for (auto& texel : negative)
    texel[0] = texel[1] = texel[2] = -5.0f;
  uint8_t block[16];
  Textures::encodeBc6hBlock(negative, block);
  float decoded[16][3];
  ASSERT_TRUE(Textures::decodeBc6hBlock(block, decoded));
  // Compared exactly: clamping must give a true zero, not a small remainder.
  EXPECT_EQ(decoded[7][1], 0.0f);
}

TEST(TextureFileTest, ConverterToolRewritesTheProbeFileInPlace)
{
  // The converter is looked for beside the running test binary, found through the Linux link to
  // the current executable. Without it the test is skipped, not failed.
  const std::filesystem::path tool = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "texconv";
  if (!std::filesystem::exists(tool))
    GTEST_SKIP() << "texconv not built";
  Testing::TemporaryDirectory directory("render13-texconv");
  const std::string path = directory.path("sp_probe.dds");
  const Texture input = makeFloatTexture(Target::kCube, 8u, 6u, [](uint32_t f, uint32_t x, uint32_t y, uint32_t) {
    return 0.5f + float(f) + 0.1f * float(x + y);
  });
  ASSERT_TRUE(Textures::saveDdsFile(input, path.c_str()));
  const std::string command = tool.string() + " -y -if BOX_DITHER_DIFFUSION " + path;
  ASSERT_EQ(system(command.c_str()), 0);
  // Loaded before the next command overwrites the file, since these mips are the reference for the
  // compression error further down. An 8 x 8 face gives levels 8, 4, 2 and 1.
  const Texture mips = Textures::loadFile(path.c_str());
  EXPECT_EQ(mips.levels(), 4u);
  ASSERT_EQ(system((tool.string() + " -y -f BC6H_UF16 " + path).c_str()), 0);
  const Texture compressed = Textures::loadFile(path.c_str());
  EXPECT_EQ(compressed.format(), uint32_t(VK_FORMAT_BC6H_UFLOAT_BLOCK));
  EXPECT_EQ(compressed.target(), Target::kCube);
  EXPECT_LT(bc6hRelativeError(mips, compressed), kBc6hRelativeErrorBound);
  // Refusals end with a failure code and leave the file alone.
  EXPECT_NE(system((tool.string() + " -f BC7 " + path + " 2>/dev/null").c_str()), 0);
  EXPECT_NE(system((tool.string() + " -y " + directory.path("missing.dds") + " 2>/dev/null").c_str()), 0);
  // The file must still hold the BC6H result of the last successful run.
  EXPECT_EQ(Textures::loadFile(path.c_str()).format(), uint32_t(VK_FORMAT_BC6H_UFLOAT_BLOCK));
}
