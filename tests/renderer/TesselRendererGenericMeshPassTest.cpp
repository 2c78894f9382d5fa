/*
 * Feeds small JSON descriptions to the GenericMesh pass's readDescription and checks both the
 * resulting fields and the warnings logged on the way. The larger tests are tables: a helper
 * parses the case's JSON, readDescription turns it into a Description, and the case's text is
 * printed when a check fails. Names are compared as hashes, so the fixture prepares the name table
 * before a test body runs. The captured log is shared by the cases of a table and has to be
 * cleared between them.
 */
#include "TesselRendererDrawCommandDispatcher.h"
#include "TesselRendererFoundationName.h"
#include "renderpasses/TesselRendererRenderPassGenericMesh.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tessel::Renderer;
using Foundation::Name;
using Tessel::Renderer::Testing::LogCapture;

namespace
{
// A parse error fails the test without stopping it, since gtest's ASSERT macros cannot be used in
// a function that returns a value. The document is returned either way.
Foundation::JsonDocument parseGenericMeshDescription(const std::string& p_Json)
{
  Foundation::JsonDocument document;
  document.Parse(p_Json.c_str());
  EXPECT_FALSE(document.HasParseError()) << p_Json;
  return document;
}

class GenericMeshPassDescriptionTest : public ::testing::Test
{
protected:
  void SetUp() override { Foundation::NameTable::init(); }
  // gtest builds a new fixture for each test, so captured lines do not carry over from one test to
  // the next, only from case to case.
  LogCapture m_Log;
};

// The warning also selects the log check: with a text exactly one matching warning is wanted, with
// null the log must hold no line at all.
struct RenderOrderCase
{
  const char* json;
  uint8_t renderOrder;
  // Text the level-3 warning quotes; null when none is expected.
  const char* warning;
};

// The order strings compare exactly, case included; anything else is "None", not the default.
TEST_F(GenericMeshPassDescriptionTest, GenericMeshPassRenderOrders)
{
  // A missing key gives kPipeline silently, while an unknown string gives kNone with a warning.
  // "Pipeline " with its trailing space shows that the text is not trimmed before the lookup.
  const RenderOrderCase cases[] = {
      {R"({})", RenderOrder::kPipeline, nullptr},
      {R"({"renderOrder": "None"})", RenderOrder::kNone, nullptr},
      {R"({"renderOrder": "FrontToBack"})", RenderOrder::kFrontToBack, nullptr},
      {R"({"renderOrder": "BackToFront"})", RenderOrder::kBackToFront, nullptr},
      {R"({"renderOrder": "Pipeline"})", RenderOrder::kPipeline, nullptr},
      {R"({"renderOrder": "backToFront"})", RenderOrder::kNone, "RenderOrder 'backToFront' not mapped / unknown"},
      {R"({"renderOrder": ""})", RenderOrder::kNone, "RenderOrder '' not mapped / unknown"},
      {R"({"renderOrder": "Pipeline "})", RenderOrder::kNone, "RenderOrder 'Pipeline ' not mapped / unknown"},
      // Not a string: the type warning, and the default.
      {R"({"renderOrder": 2})", RenderOrder::kPipeline, "key 'renderOrder' must be a string"},
  };
  for (const RenderOrderCase& testCase : cases)
  {
    // A line left by an earlier case would fail the empty-log check of a later silent one.
    m_Log.clear();
    const Foundation::JsonDocument document = parseGenericMeshDescription(testCase.json);
    const RenderPasses::GenericMesh::Description description =
        RenderPasses::GenericMesh::readDescription("Opaque", document);
    EXPECT_EQ(description.renderOrder, testCase.renderOrder) << testCase.json;
    if (testCase.warning != nullptr)
      EXPECT_EQ(m_Log.count(testCase.warning, Logging::kWarning), 1u) << testCase.json;
    else
      EXPECT_TRUE(m_Log.lines().empty()) << testCase.json;
  }
}

TEST_F(GenericMeshPassDescriptionTest, GenericMeshPassRenderOrderTableHoldsTheFourNames)
{
  const std::pair<const char*, uint8_t> names[] = {{"None", RenderOrder::kNone},
                                                   {"FrontToBack", RenderOrder::kFrontToBack},
                                                   {"BackToFront", RenderOrder::kBackToFront},
                                                   {"Pipeline", RenderOrder::kPipeline}};
  for (const auto& [text, order] : names)
  {
    // Starts as 0xFF rather than 0, so that an order equal to zero could not match when the lookup
    // returns true without writing.
    uint8_t found = 0xFFu;
    EXPECT_TRUE(RenderPasses::GenericMesh::findRenderOrder(Name(text).m_Hash, found)) << text;
    EXPECT_EQ(found, order) << text;
  }
  // A failed lookup must leave its output alone: 7 goes in, "Sorted" is not found, and 7 is still
  // there. A caller can therefore preset a fallback.
  uint8_t untouched = 7u;
  EXPECT_FALSE(RenderPasses::GenericMesh::findRenderOrder(Name("Sorted").m_Hash, untouched));
  EXPECT_EQ(untouched, 7u);
}

// Presence and value of the static flag are separate: {} gives false and false, an explicit false
// gives true and false.
struct KeyCase
{
  const char* json;
  std::vector<const char*> materialPasses;
  bool hasUseStatic;
  bool useStatic;
  // Type warnings expected.
  size_t warnings;
};

TEST_F(GenericMeshPassDescriptionTest, GenericMeshPassDescriptionKeys)
{
  // Repeated material passes are kept in their order, so "Mesh", "Mesh", "MeshStatic" gives three
  // entries. A useStaticCommandBuffer of the wrong type still counts as present, with the value
  // false.
  const KeyCase cases[] = {
      {R"({})", {}, false, false, 0u},
      {R"({"materialPasses": ["Mesh", "Mesh", "MeshStatic"]})", {"Mesh", "Mesh", "MeshStatic"}, false, false, 0u},
      {R"({"materialPasses": []})", {}, false, false, 0u},
      {R"({"useStaticCommandBuffer": true})", {}, true, true, 0u},
      {R"({"useStaticCommandBuffer": false})", {}, true, false, 0u},
      // Only the JSON value true counts; other types warn as well.
      {R"({"useStaticCommandBuffer": "true"})", {}, true, false, 1u},
      {R"({"useStaticCommandBuffer": 1})", {}, true, false, 1u},
      // Wrong types: an element that is not a string is left out, a non-array is no list.
      {R"({"materialPasses": ["Mesh", 3, "MeshStatic"]})", {"Mesh", "MeshStatic"}, false, false, 1u},
      {R"({"materialPasses": "Mesh"})", {}, false, false, 1u},
      {R"({"materialPasses": {"Mesh": 1}})", {}, false, false, 1u},
  };
  for (const KeyCase& testCase : cases)
  {
    m_Log.clear();
    const Foundation::JsonDocument document = parseGenericMeshDescription(testCase.json);
    const RenderPasses::GenericMesh::Description description =
        RenderPasses::GenericMesh::readDescription("Opaque", document);
    // The description stores hashes, so the expected texts are hashed too. Comparing whole vectors
    // checks count, order and duplicates at once.
    std::vector<uint32_t> expected;
    for (const char* name : testCase.materialPasses)
      expected.push_back(Name(name).m_Hash);
    EXPECT_EQ(std::vector<uint32_t>(description.materialPassNames.begin(), description.materialPassNames.end()), expected)
        << testCase.json;
    EXPECT_EQ(description.hasUseStaticCommandBuffer, testCase.hasUseStatic) << testCase.json;
    EXPECT_EQ(description.useStaticCommandBuffer, testCase.useStatic) << testCase.json;
    // The counted text stops before the key's name, so a type warning about either key matches.
    // The list "Mesh", 3, "MeshStatic" gives one warning, for the 3.
    EXPECT_EQ(m_Log.count("Render pass 'Opaque': key '", Logging::kWarning), testCase.warnings) << testCase.json;
  }
}

// The names a description registers can be printed later, as the warnings do.
TEST_F(GenericMeshPassDescriptionTest, GenericMeshPassMaterialPassNamesAreRegistered)
{
  // No test here makes a Name from this text, so the lookup below finds it only if readDescription
  // registered it.
  const Foundation::JsonDocument document = parseGenericMeshDescription(R"({"materialPasses": ["GBufferOnlyPass"]})");
  const RenderPasses::GenericMesh::Description description = RenderPasses::GenericMesh::readDescription("Opaque", document);
  // Stops the test here, because element 0 of an empty list must not be read.
  ASSERT_EQ(description.materialPassNames.size(), 1u);
  EXPECT_STREQ(Foundation::NameTable::copyString(description.materialPassNames[0]).c_str(), "GBufferOnlyPass");
}
} // namespace
