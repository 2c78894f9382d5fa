// The device-free rules of the depth pyramid, generic compute, picking passes and the debug colour
// of a handle: the per-level blocks and dispatches, the compute grid and its frame dispatch, the
// picking reads over synthetic identifiers, and the handle colours.

#include "TesselRendererDebugLineMemory.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererSettings.h"
#include "renderpasses/TesselRendererRenderPassDebugLineColor.h"
#include "renderpasses/TesselRendererRenderPassGenerateHiZ.h"
#include "renderpasses/TesselRendererRenderPassGenericFullscreenCompute.h"
#include "renderpasses/TesselRendererRenderPassPerPixelPicking.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace Tessel::Renderer;
using Resources::Ref;
using Testing::LogCapture;

namespace
{
// ---- Debug colour of a handle ------------------------------------------------------------------
struct HandleColorCase
{
  // Handed to Ref in this order. In the packed 64-bit form the type takes the top 16 bits, the
  // generation the next 16 and the id the low 32, as the worked example further down shows.
  uint32_t id;
  uint16_t generation;
  uint16_t type;
  uint8_t red;
  uint8_t green;
  uint8_t blue;
};

// Rounds to the nearest byte instead of truncating: a channel is a byte times an inexact 1/255, so
// the product with 255 may land just under the whole number and a plain cast would then give one
// less.
uint8_t handleChannelByte(float p_Channel)
{
  return uint8_t(std::lround(p_Channel * 255.0f));
}

TEST(ColorFromKeyTest, ChannelBytesOfKnownHandles)
{
  // Several rows differ in one field only, so each field is shown to matter: type 0 to 15 turns
  // red from 5 to 244, generation 0 to 1 then turns it to 85, and id 0 to 1 moves blue from 179 to
  // 245. In the rows with id 0, blue stays 179 whatever the generation and type.
  const HandleColorCase cases[] = {
      {0xFFFFFFFFu, 0xFFFFu, 0xFFFEu, 92u, 102u, 15u}, // the invalid Ref
      {0u, 0u, 0u, 5u, 74u, 179u},
      {0x80u, 0u, 0u, 133u, 217u, 200u}, // byte 0x80 read as -128
      {0u, 0u, 15u, 244u, 75u, 179u},    // mesh instance
      {0u, 1u, 15u, 85u, 216u, 179u},    // its next generation
      {1u, 0u, 15u, 213u, 32u, 245u},
      {0u, 0u, 25u, 62u, 77u, 179u}, // particle emitter instance
  };
  // Must stay a multiplication factor. Dividing the byte by 255 instead gives another last bit for
  // some bytes, and the exact comparisons below would fail.
  const float k = 1.0f / 255.0f;
  for (const HandleColorCase& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.id << " " << c.generation << " " << c.type);
    const glm::vec3 color = RenderPasses::DebugLine::colorFromKey(Ref(c.id, c.generation, c.type));
    EXPECT_EQ(handleChannelByte(color.r), c.red);
    EXPECT_EQ(handleChannelByte(color.g), c.green);
    EXPECT_EQ(handleChannelByte(color.b), c.blue);
    // Each channel is its byte times the float nearest 1/255, exactly.
    EXPECT_EQ(color.r, float(c.red) * k);
    EXPECT_EQ(color.g, float(c.green) * k);
    EXPECT_EQ(color.b, float(c.blue) * k);
    // The same handle gives the same bits again.
    const glm::vec3 again = RenderPasses::DebugLine::colorFromKey(Ref(c.id, c.generation, c.type));
    // Compares the bit patterns, which is stricter than ==, since that takes 0.0 and -0.0 as
    // equal.
    EXPECT_EQ(memcmp(&color, &again, sizeof(color)), 0);
  }
}

TEST(ColorFromKeyTest, PackedLineColourOfTheWorkedExample)
{
  // Ref 0x000F000100000005: id 5, generation 1, type 15.
  const glm::vec3 color = RenderPasses::DebugLine::colorFromKey(Ref(5u, 1u, 15u));
  // Runs the handle through both steps, colour and then packing, so a change in either one shows
  // up in this single value.
  EXPECT_EQ(RenderPasses::DebugLine::packColor(color), 0xFF8700FBu);
  // Multiplying by 1/255 is not dividing by 255: byte 3 differs in the last bit.
  EXPECT_NE(3.0f * (1.0f / 255.0f), 3.0f / 255.0f);
}

// ---- Picking reads -----------------------------------------------------------------------------
// A 4 x 4 identifier image: row y, column x holds 10 * y + x + 1, except the zeros of the last row.
std::vector<uint32_t> syntheticPickingIdentifiers()
{
  std::vector<uint32_t> identifiers(16u);
  // The + 1 keeps 0 free to mean no draw command, even at row 0, column 0. The non-zero values are
  // all different, so a value tells which pixel was read: 12 is row 1, column 1.
  for (uint32_t y = 0u; y < 4u; ++y)
    for (uint32_t x = 0u; x < 4u; ++x)
      identifiers[y * 4u + x] = y == 3u ? 0u : 10u * y + x + 1u;
  return identifiers;
}

struct PickingPositionCase
{
  // Position as a fraction of the image, with both 0 and 1 inside the range; 1 lands on the last
  // column or row, not past it.
  float u;
  float v;
  // Expected value, where 0 stands both for a pixel without a draw command and for a position that
  // is refused.
  uint32_t identifier;
};

TEST(PerPixelPickingPassTest, ReadsTheIdentifierUnderAPosition)
{
  const std::vector<uint32_t> identifiers = syntheticPickingIdentifiers();
  // NaN is neither below 0 nor above 1, so a check that only rejects those two would let it
  // through to the integer conversion, which is undefined for NaN.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The factor is size - 1, here 3, and not the size. The row with u = 0.99 tells them apart: 0.99
  // * 3 truncates to column 2, while 0.99 * 4 would give column 3. With row 1 the value is 10 + 2
  // + 1 = 13.
  const PickingPositionCase cases[] = {
      {0.0f, 0.0f, 1u},       // first element
      {0.5f, 0.5f, 12u},      // trunc(3 * 0.5) = 1 in both directions: element 5
      {1.0f, 0.0f, 4u},       // last column
      {1.0f, 1.0f, 0u},       // last element, no draw command
      {0.99f, 0.6f, 13u},     // trunc(2.97) = 2, trunc(1.8) = 1
      {-0.0001f, 0.5f, 0u},   // out of range
      {0.5f, 1.0001f, 0u},
      {nan, 0.5f, 0u},
      {0.5f, nan, 0u},
  };
  for (const PickingPositionCase& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.u << ", " << c.v);
    EXPECT_EQ(RenderPasses::PerPixelPicking::readIdentifier(identifiers.data(), glm::uvec2(4u), glm::vec2(c.u, c.v)),
              c.identifier);
  }
  // No identifiers, or none to read: nothing, and no read through w - 1 wrapping.
  EXPECT_EQ(RenderPasses::PerPixelPicking::readIdentifier(nullptr, glm::uvec2(4u), glm::vec2(0.5f)), 0u);
  EXPECT_EQ(RenderPasses::PerPixelPicking::readIdentifier(identifiers.data(), glm::uvec2(0u), glm::vec2(1.0f)), 0u);
}

struct PickingRectCase
{
  // Holds x0, y0, x1, y1 as fractions of the image, the first corner being the smaller one.
  glm::vec4 rect;
  // Turned into a set before the comparison, so the order written here does not matter.
  std::vector<uint32_t> identifiers;
};

TEST(PerPixelPickingPassTest, ReadsEachIdentifierOfARectangleOnce)
{
  const std::vector<uint32_t> identifiers = syntheticPickingIdentifiers();
  // Both corners map to pixels as a single position does, and both ends are included. For 0.4 to
  // 0.7 across, 1.2 and 2.1 truncate to columns 1 and 2; for 0 to 0.4 down, rows 0 and 1 result.
  // Swapped corners give nothing and are not put in order, and the zeros of row 3 are left out, so
  // the whole image yields 12 identifiers from 16 pixels.
  const PickingRectCase cases[] = {
      {{0.0f, 0.0f, 1.0f, 1.0f}, {1u, 2u, 3u, 4u, 11u, 12u, 13u, 14u, 21u, 22u, 23u, 24u}}, // every pixel
      {{0.5f, 0.5f, 0.5f, 0.5f}, {12u}},                                                    // one pixel
      {{0.4f, 0.0f, 0.7f, 0.4f}, {2u, 3u, 12u, 13u}},                                        // columns 1-2, rows 0-1
      {{0.7f, 0.0f, 0.4f, 1.0f}, {}},                                                        // x0 > x1
      {{0.0f, 0.7f, 1.0f, 0.4f}, {}},                                                        // y0 > y1
      {{0.0f, 1.0f, 1.0f, 1.0f}, {}},                                                        // only zeros
      {{-0.1f, 0.0f, 1.0f, 1.0f}, {}},                                                       // out of range
      {{0.0f, 0.0f, 1.0f, std::numeric_limits<float>::quiet_NaN()}, {}},
  };
  for (const PickingRectCase& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.rect.x << " " << c.rect.y << " " << c.rect.z << " " << c.rect.w);
    // A new set for each case, so that identifiers found by an earlier rectangle cannot be
    // mistaken for this one's.
    Foundation::HashSet<uint32_t> found;
    RenderPasses::PerPixelPicking::readIdentifiersInRect(identifiers.data(), glm::uvec2(4u), c.rect, found);
    EXPECT_EQ(found, Foundation::HashSet<uint32_t>(c.identifiers.begin(), c.identifiers.end()));
  }
  // All of one value: one identifier.
  const std::vector<uint32_t> sevens(16u, 7u);
  Foundation::HashSet<uint32_t> found;
  RenderPasses::PerPixelPicking::readIdentifiersInRect(sevens.data(), glm::uvec2(4u), glm::vec4(0.0f, 0.0f, 1.0f, 1.0f), found);
  EXPECT_EQ(found, Foundation::HashSet<uint32_t>{7u});
}

// Each pixel takes four bytes: 1920 * 1080 * 4 = 8294400. The widening to 64 bits has to come
// before width and height are multiplied, because 65536 * 65536 already wraps to 0 in 32 bits.
TEST(PerPixelPickingPassTest, ReadBackSizesAreComputedWithoutOverflow)
{
  EXPECT_EQ(RenderPasses::PerPixelPicking::readBackSizeInBytes(glm::uvec2(1920u, 1080u)), 8294400u);
  EXPECT_EQ(RenderPasses::PerPixelPicking::readBackSizeInBytes(glm::uvec2(0u, 1080u)), 0u);
  // 2^32 pixels: 16 GiB, past what a 32-bit size holds.
  EXPECT_EQ(RenderPasses::PerPixelPicking::readBackSizeInBytes(glm::uvec2(65536u, 65536u)), uint64_t(1) << 34u);
}

// ---- Generic compute grid ----------------------------------------------------------------------
class GenericFullscreenComputeTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Foundation::NameTable::init();
    // Read before the next line overwrites it; the back buffer size is a global setting that
    // outlives the fixture.
    m_Backbuffer = Settings::getBackbufferSize();
    // Odd in both directions, so that halving and quartering show their rounding down: 1919 gives
    // 959 and 479, 1079 gives 539 and 269.
    Settings::setBackbufferSize(glm::uvec2(1919u, 1079u));
  }
  // googletest calls this even when an ASSERT ends the test body early, so later tests in the
  // process get the former size back.
  void TearDown() override { Settings::setBackbufferSize(m_Backbuffer); }

  glm::uvec2 m_Backbuffer = glm::uvec2(0u);
  LogCapture m_Log;
};

struct ComputeGridCase
{
  const char* json;
  glm::uvec3 grid;
  // A text the warning holds; null when none is expected.
  const char* warning;
};

// The grid starts from the back buffer size divided by the render size. A "dimensions" array
// replaces it completely: missing elements count as 1, so [64] gives 64 x 1 x 1 and an empty array
// 1 x 1 x 1, even beside a "renderSize". Render size names are case-sensitive; an unknown one
// warns and gives the full size. A negative element warns and becomes 1, while its neighbours are
// kept.
TEST_F(GenericFullscreenComputeTest, GridFromRenderSizeAndDimensions)
{
  const ComputeGridCase cases[] = {
      {R"({})", {1919u, 1079u, 1u}, nullptr},
      {R"({"renderSize": "Full"})", {1919u, 1079u, 1u}, nullptr},
      {R"({"renderSize": "Half"})", {959u, 539u, 1u}, nullptr},
      {R"({"renderSize": "Quarter"})", {479u, 269u, 1u}, nullptr},
      {R"({"renderSize": "half"})", {1919u, 1079u, 1u}, "Render size 'half' not mapped / unknown, falling back to default..."},
      {R"({"renderSize": "Half", "dimensions": [64]})", {64u, 1u, 1u}, nullptr},
      {R"({"dimensions": []})", {1u, 1u, 1u}, nullptr},
      {R"({"dimensions": [8, 8, 4]})", {8u, 8u, 4u}, nullptr},
      {R"({"dimensions": [8, -2]})", {8u, 1u, 1u}, "must be a non-negative 32-bit integer"},
  };
  for (const ComputeGridCase& c : cases)
  {
    SCOPED_TRACE(c.json);
    // Drops the messages of the earlier cases, since the counts below are for this case alone.
    m_Log.clear();
    Foundation::JsonDocument document;
    document.Parse(c.json);
    ASSERT_FALSE(document.HasParseError());
    EXPECT_EQ(RenderPasses::GenericFullscreenCompute::readGrid(document, "Compute"), c.grid);
    if (c.warning != nullptr)
      EXPECT_EQ(m_Log.count(c.warning), 1u);
    else
      EXPECT_EQ(m_Log.count("", Logging::kWarning), 0u);
  }
}

struct ComputeFrameDispatchCase
{
  glm::uvec3 dimensions;
  bool scaled;
  // Has no effect while scaled is false: the first case passes 0.5 and still gets the full 1920 x
  // 1080.
  glm::vec2 scale;
  glm::uvec2 viewportSize;
  // Each axis is divided by 8 and rounded up, so a partly filled group at the edge is still
  // dispatched: 1921 / 8 gives 241, and 540 / 8 = 67.5 gives 68. A depth of 0 stays 0 groups.
  glm::uvec3 groupCount;
};

// The scale touches width and height but not depth: 64 x 64 x 16 at one half becomes 32 x 32, yet
// the depth still gives 16 / 8 = 2 groups.
TEST(GenericFullscreenComputeFrameTest, ViewportAndDispatchFollowTheScaleOnlyWhenAsked)
{
  const ComputeFrameDispatchCase cases[] = {
      {{1920u, 1080u, 1u}, false, {0.5f, 0.5f}, {1920u, 1080u}, {240u, 135u, 1u}},
      {{1921u, 1081u, 1u}, false, {1.0f, 1.0f}, {1921u, 1081u}, {241u, 136u, 1u}},
      {{1920u, 1080u, 1u}, true, {0.5f, 0.5f}, {960u, 540u}, {120u, 68u, 1u}},
      {{64u, 64u, 0u}, false, {1.0f, 1.0f}, {64u, 64u}, {8u, 8u, 0u}},
      {{64u, 64u, 16u}, true, {0.5f, 0.5f}, {32u, 32u}, {4u, 4u, 2u}},
  };
  for (const ComputeFrameDispatchCase& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.dimensions.x << " " << c.dimensions.y << " " << c.dimensions.z << " " << c.scaled);
    const RenderPasses::GenericFullscreenCompute::FrameDispatch dispatch =
        RenderPasses::GenericFullscreenCompute::computeFrameDispatch(c.dimensions, c.scaled, c.scale);
    EXPECT_EQ(dispatch.viewportSize, c.viewportSize);
    EXPECT_EQ(dispatch.groupCount, c.groupCount);
  }
}

// ---- Depth pyramid levels ----------------------------------------------------------------------
TEST(GenerateHiZPassTest, LevelBlocksAndDispatchesOfAFullHdPyramid)
{
  // Each block holds the target size in x and y and the source size in z and w. Level 0 reads an
  // image twice the pyramid's size, and each later level reads the one before it. The source size
  // cannot be had by doubling the target: level 4 is 1080 >> 4 = 67 rows high, but its source has
  // 135 rows, not 134.
  const glm::uvec4 blocks[] = {{1920u, 1080u, 3840u, 2160u}, {960u, 540u, 1920u, 1080u}, {480u, 270u, 960u, 540u},
                               {240u, 135u, 480u, 270u},     {120u, 67u, 240u, 135u},    {60u, 33u, 120u, 67u},
                               {30u, 16u, 60u, 33u},         {15u, 8u, 30u, 16u},        {7u, 4u, 15u, 8u},
                               {3u, 2u, 7u, 4u},             {1u, 1u, 3u, 2u}};
  // Groups of 8 x 8 texels, rounded up from the target size: 60 x 33 needs 8 x 5. From 7 x 4 on,
  // one group covers the level.
  const glm::uvec3 dispatches[] = {{240u, 135u, 1u}, {120u, 68u, 1u}, {60u, 34u, 1u}, {30u, 17u, 1u},
                                   {15u, 9u, 1u},    {8u, 5u, 1u},    {4u, 2u, 1u},   {2u, 1u, 1u},
                                   {1u, 1u, 1u},     {1u, 1u, 1u},    {1u, 1u, 1u}};
  // Eleven levels take 1920 down to 1, as 1920 >> 10 is 1.
  for (uint32_t level = 0u; level < 11u; ++level)
  {
    SCOPED_TRACE(level);
    const glm::uvec4 block = RenderPasses::GenerateHiZ::levelBlock(1920u, 1080u, level);
    EXPECT_EQ(block, blocks[level]);
    EXPECT_EQ(RenderPasses::GenerateHiZ::levelGroupCount(block), dispatches[level]);
  }
  // With unequal sides the height reaches 1 a level before the width: 1024 >> 9 = 2 and 512 >> 9 =
  // 1. The level 40 asked for afterwards exceeds what a 32-bit value may be shifted by in C++, so
  // it cannot rest on a plain shift.
  const glm::uvec4 last = RenderPasses::GenerateHiZ::levelBlock(1024u, 512u, 9u);
  EXPECT_EQ(last, glm::uvec4(2u, 1u, 4u, 2u));
  EXPECT_EQ(RenderPasses::GenerateHiZ::levelGroupCount(last), glm::uvec3(1u, 1u, 1u));
  // Levels past the size stay one texel.
  EXPECT_EQ(RenderPasses::GenerateHiZ::levelBlock(4u, 4u, 40u), glm::uvec4(1u, 1u, 1u, 1u));
}
} // namespace
