// The common render pass set-up and the generic fullscreen pass's description, without a GPU: the
// readers over description tables, the columns a pass without outputs gets, the timing entries it
// takes and gives back, and the render function's installation.

#include "TesselRendererRenderPassBase.h"
#include "TesselRendererRenderPassGenericFullScreen.h"

#include "TesselRendererResourcesDrawCommand.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesMaterial.h"
#include "TesselRendererStatistics.h"
#include "fixtures/render7/TesselRendererRenderPassTypesFixture.h"
#include "renderpasses/TesselRendererRenderPassModules.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

using namespace Tessel::Renderer;
using namespace Tessel::Renderer::RenderPasses;
using Resources::Ref;
using Testing::LogCapture;

namespace
{
// Parses a test's JSON and reports a syntax error at once. Otherwise a typo in a test text could
// pass for a description that the reader refused.
Foundation::JsonDocument parseJson(const char* p_Text)
{
  Foundation::JsonDocument document;
  document.Parse(p_Text);
  EXPECT_FALSE(document.HasParseError()) << p_Text;
  return document;
}

// The bit pattern of a float, for comparison with clear values read as integers; 1.0f gives
// 0x3F800000. memcpy copies the bytes without reading the float through a pointer of another type.
uint32_t floatBits(float p_Value)
{
  uint32_t bits = 0u;
  memcpy(&bits, &p_Value, sizeof(bits));
  return bits;
}

// One description text with the values expected from readPassBaseDescription. typeWarnings is the
// number of "must be a" warnings the text causes.
struct CommonKeysCase
{
  const char* json;
  bool active;
  bool favorAsyncQueue;
  uint8_t group;
  uint8_t stencilRef;
  uint8_t queueId;
  const char* typeName;
  size_t typeWarnings;
};

// googletest builds a new fixture for each table row, so m_Log starts fresh and the warning counts
// do not add up across rows.
class RenderPassSetUpCommonKeysTest : public ::testing::TestWithParam<CommonKeysCase>
{
protected:
  LogCapture m_Log;
};

TEST_P(RenderPassSetUpCommonKeysTest, ReadsEachKeyWithItsTypeAndDefault)
{
  const CommonKeysCase& c = GetParam();
  Foundation::JsonDocument document = parseJson(c.json);
  PassBaseDescription description;
  // Fatal, since the fields of a refused description say nothing about defaults.
  ASSERT_TRUE(readPassBaseDescription(document, description));
  EXPECT_EQ(description.active, c.active);
  EXPECT_EQ(description.favorAsyncQueue, c.favorAsyncQueue);
  EXPECT_EQ(description.group, c.group);
  EXPECT_EQ(description.stencilRef, c.stencilRef);
  EXPECT_EQ(description.queueId, c.queueId);
  EXPECT_STREQ(description.typeName.c_str(), c.typeName);
  EXPECT_EQ(m_Log.count("must be a", Logging::kWarning), c.typeWarnings);
}

// "RenderPass" is removed from the type wherever it stands: "BloomRenderRenderPassPass" becomes
// "BloomRenderPass" and then "Bloom". Integers keep their low byte: 300 gives 44, -1 gives 255 and
// 256 gives 0. A value of 4294967296 no longer fits 32 bits and counts as a wrong type instead,
// leaving the default. "active" differs from the other keys: it defaults to true when absent, but
// a value of the wrong type turns the pass off.
INSTANTIATE_TEST_SUITE_P(
    Table, RenderPassSetUpCommonKeysTest,
    ::testing::Values(
        CommonKeysCase{R"({"name": "Bloom", "type": "BloomRenderPass"})", true, false, 0u, 0u, 0u, "Bloom", 0u},
        CommonKeysCase{R"({"name": "P", "type": "RenderPassBloomRenderPass", "active": false})", false, false, 0u, 0u,
                       0u, "Bloom", 0u},
        // Only the literal true keeps a pass active; other types say so.
        CommonKeysCase{R"({"name": "P", "type": "X", "active": 1})", false, false, 0u, 0u, 0u, "X", 1u},
        CommonKeysCase{R"({"name": "P", "type": "X", "active": "true"})", false, false, 0u, 0u, 0u, "X", 1u},
        CommonKeysCase{R"({"name": "P", "type": "X", "active": true})", true, false, 0u, 0u, 0u, "X", 0u},
        // Low bytes of the integers.
        CommonKeysCase{R"({"name": "P", "type": "X", "stencilRef": 300, "group": -1, "queueId": 256})", true, false,
                       255u, 44u, 0u, "X", 0u},
        CommonKeysCase{R"({"name": "P", "type": "X", "favorAsyncQueue": true, "queueId": 1})", true, true, 0u, 0u, 1u,
                       "X", 0u},
        // A removal that forms a new "RenderPass" removes that too.
        CommonKeysCase{R"({"name": "P", "type": "BloomRenderRenderPassPass"})", true, false, 0u, 0u, 0u, "Bloom", 0u},
        // Wrong types keep the defaults, one warning each.
        CommonKeysCase{R"({"name": "P", "type": "X", "group": "3", "stencilRef": 1.5, "queueId": 4294967296,
                          "uniformDataPerFrameVertex": 7, "outputs": {}})",
                       true, false, 0u, 0u, 0u, "X", 5u}));

TEST(RenderPassSetUpDescription, ReadsTheSixUniformDataNamesIntoTheirSlots)
{
  LogCapture log;
  // Different letters make a swapped slot visible, for example vertex against fragment or per
  // frame against per view.
  Foundation::JsonDocument document = parseJson(R"({"name": "P", "type": "X",
      "uniformDataPerFrameVertex": "A", "uniformDataPerFrameFragment": "B", "uniformDataPerViewVertex": "C",
      "uniformDataPerViewFragment": "D", "uniformDataPerRenderPassVertex": "E", "uniformDataPerRenderPassFragment": ""})");
  PassBaseDescription description;
  ASSERT_TRUE(readPassBaseDescription(document, description));
  EXPECT_STREQ(description.uniformData[kUniformDataPerFrameVertex].c_str(), "A");
  EXPECT_STREQ(description.uniformData[kUniformDataPerFrameFragment].c_str(), "B");
  EXPECT_STREQ(description.uniformData[kUniformDataPerViewVertex].c_str(), "C");
  EXPECT_STREQ(description.uniformData[kUniformDataPerViewFragment].c_str(), "D");
  EXPECT_STREQ(description.uniformData[kUniformDataPerRenderPassVertex].c_str(), "E");
  EXPECT_STREQ(description.uniformData[kUniformDataPerRenderPassFragment].c_str(), "");
}

TEST(RenderPassSetUpDescription, RefusesDescriptionsWithoutUsableRequiredKeys)
{
  LogCapture log;
  // "name" and "type" have no default, so a missing key and one of the wrong type are refused
  // alike. The last two texts are valid JSON whose root is not an object.
  for (const char* json : {R"({"type": "X"})", R"({"name": 3, "type": "X"})", R"({"name": "P"})",
                           R"({"name": "P", "type": ["X"]})", R"([1, 2])", R"("text")"})
  {
    Foundation::JsonDocument document = parseJson(json);
    PassBaseDescription description;
    EXPECT_FALSE(readPassBaseDescription(document, description)) << json;
  }
  // The log is not cleared between the texts, so this is one error for each of the six.
  EXPECT_EQ(log.count("no pass is made of it", Logging::kError), 6u);
}

// One entry of an "outputs" array with the options expected from it. words holds the clear value
// as four 32-bit integers, whatever type it was written with.
struct OutputCase
{
  const char* entry;
  bool isSwapchain;
  const char* swapchainName;
  bool readOnly;
  bool srgb;
  bool clear;
  uint32_t words[4];
};

class RenderPassSetUpOutputsTest : public ::testing::TestWithParam<OutputCase>
{
protected:
  LogCapture m_Log;
};

TEST_P(RenderPassSetUpOutputsTest, ReadsOptionsAndClearValues)
{
  const OutputCase& c = GetParam();
  // The entry is wrapped into a complete description, because outputs are read as part of the
  // whole pass.
  const std::string json = std::string(R"({"name": "P", "type": "X", "outputs": [)") + c.entry + "]}";
  Foundation::JsonDocument document = parseJson(json.c_str());
  PassBaseDescription description;
  ASSERT_TRUE(readPassBaseDescription(document, description));
  // Fatal, because outputs[0] is accessed next.
  ASSERT_EQ(description.outputs.size(), 1u);
  const PassOutputDescription& output = description.outputs[0];
  EXPECT_EQ(output.isSwapchain, c.isSwapchain);
  EXPECT_STREQ(output.swapchainName.c_str(), c.swapchainName);
  EXPECT_EQ(output.readOnly, c.readOnly);
  EXPECT_EQ(output.srgb, c.srgb);
  EXPECT_EQ(output.clear, c.clear);
  // Vulkan's clear value is a union. Read through color.uint32, word 0 is the depth as float bits
  // and word 1 the stencil value, so one loop serves color and depth rows.
  for (uint32_t i = 0u; i < 4u; ++i)
    EXPECT_EQ(output.clearValue.color.uint32[i], c.words[i]) << "word " << i;
}

// A string as element 1 is searched for its options, so "sRGB ReadOnly" sets both flags. Any
// string without ReadOnly also asks for a clear to 0, as "whatever" shows. In the row with five
// values, -1 and 4294967295 both give 0xFFFFFFFF, "x" and 1e300 give 0, and the fifth value is
// ignored. An empty list still clears, to 0.
INSTANTIATE_TEST_SUITE_P(
    Table, RenderPassSetUpOutputsTest,
    ::testing::Values(
        OutputCase{R"(["Albedo"])", false, "", false, false, false, {0u, 0u, 0u, 0u}},
        OutputCase{R"(["GBufferDepth", "ReadOnly"])", false, "", true, false, false, {0u, 0u, 0u, 0u}},
        OutputCase{R"(["Albedo", "sRGB"])", false, "", false, true, true, {0u, 0u, 0u, 0u}},
        OutputCase{R"(["Albedo", "sRGB ReadOnly"])", false, "", true, true, false, {0u, 0u, 0u, 0u}},
        OutputCase{R"(["Albedo", "whatever"])", false, "", false, false, true, {0u, 0u, 0u, 0u}},
        // One number: depth as float, stencil 0, also when written as an integer.
        OutputCase{R"(["Depth", [1.0]])", false, "", false, false, true, {floatBits(1.0f), 0u, 0u, 0u}},
        OutputCase{R"(["Depth", [1]])", false, "", false, false, true, {floatBits(1.0f), 0u, 0u, 0u}},
        // Two to four: floats stay floats, integers keep their bits, the rest is 0.
        OutputCase{R"(["HDR", [0.0, 0.0, 0.0, 1.0]])", false, "", false, false, true, {0u, 0u, 0u, floatBits(1.0f)}},
        OutputCase{R"(["HDR", [0, 0, 0, 1]])", false, "", false, false, true, {0u, 0u, 0u, 1u}},
        OutputCase{R"(["HDR", [1.0, 0.5]])", false, "", false, false, true, {floatBits(1.0f), floatBits(0.5f), 0u, 0u}},
        OutputCase{R"(["HDR", [-1, 4294967295, "x", 1e300, 9]])", false, "", false, false, true,
                   {0xFFFFFFFFu, 0xFFFFFFFFu, 0u, 0u}},
        OutputCase{R"(["HDR", []])", false, "", false, false, true, {0u, 0u, 0u, 0u}},
        // Swapchain outputs ignore the options: any element 1 clears them.
        OutputCase{R"(["SwapchainMain"])", true, "Main", false, false, false, {0u, 0u, 0u, 0u}},
        OutputCase{R"(["MainSwapchain", "ReadOnly"])", true, "Main", false, false, true, {0u, 0u, 0u, 0u}},
        OutputCase{R"(["Swapchain"])", true, "", false, false, false, {0u, 0u, 0u, 0u}},
        // An element 1 of neither type reads as absent after its warning.
        OutputCase{R"(["Albedo", 5])", false, "", false, false, false, {0u, 0u, 0u, 0u}}));

TEST(RenderPassSetUpDescription, LeavesOutOutputEntriesOfTheWrongShape)
{
  LogCapture log;
  // Four entries are dropped: a bare string, an empty array, an array starting with a number, and
  // an object. Each gives a warning, and the pass itself is still accepted with the one good
  // entry.
  Foundation::JsonDocument document =
      parseJson(R"({"name": "P", "type": "X", "outputs": ["Albedo", [], [3], ["Normals"], {"a": 1}]})");
  PassBaseDescription description;
  ASSERT_TRUE(readPassBaseDescription(document, description));
  ASSERT_EQ(description.outputs.size(), 1u);
  EXPECT_STREQ(description.outputs[0].imageName.c_str(), "Normals");
  EXPECT_EQ(log.count("is not an array starting with an image name", Logging::kWarning), 4u);
}

TEST(RenderPassSetUpInputs, ReadsImageAndBufferEntriesAndSkipsOtherKinds)
{
  LogCapture log;
  // Five of the ten entries are kept. "image" in lower case and "Texture" are other kinds and are
  // passed over. The image entry without a sampler and the buffer entry with a number as its
  // binding name are dropped with a "must hold" warning, and the bare string with a warning of its
  // own.
  Foundation::JsonDocument document = parseJson(R"([
      ["Image", "SceneHDR", "sceneImage", "Fragment", "LinearClamp"],
      ["Image", "GBufferDepth", "depthImage", "Fragment", "NearestClamp", 8],
      ["Image", "MainSwapchain", "back", "Fragment", "NoSampler"],
      ["Buffer", "LightBuffer", "lights", "Compute"],
      ["image", "SceneHDR", "sceneImage", "Fragment", "LinearClamp"],
      ["Texture", "x"],
      ["Image", "SceneHDR", "sceneImage", "Fragment"],
      ["Buffer", "B", 3, "Vertex"],
      ["Image", "A", "a", "Fragment", "LinearClamp", "8"],
      "Image"])");
  Foundation::Vector<PassInputDescription> inputs;
  readPassInputs(document, "P", inputs);
  // Fatal, because entries 0 to 4 are indexed below. Kept entries stay in order, so inputs[4] is
  // the one whose view flag is the string "8".
  ASSERT_EQ(inputs.size(), 5u);
  EXPECT_FALSE(inputs[0].isBuffer);
  EXPECT_STREQ(inputs[0].bindingName.c_str(), "sceneImage");
  EXPECT_STREQ(inputs[0].sampler.c_str(), "LinearClamp");
  EXPECT_EQ(inputs[0].viewFlags, 0u);
  EXPECT_EQ(inputs[1].viewFlags, 8u);
  EXPECT_TRUE(inputs[2].isSwapchain);
  EXPECT_STREQ(inputs[2].swapchainName.c_str(), "Main");
  EXPECT_TRUE(inputs[3].isBuffer);
  EXPECT_STREQ(inputs[3].programType.c_str(), "Compute");
  // A view flag of the wrong type keeps 0 after its warning.
  EXPECT_EQ(inputs[4].viewFlags, 0u);
  EXPECT_EQ(log.count("must hold", Logging::kWarning), 2u);
  EXPECT_EQ(log.count("is not an array starting with its kind", Logging::kWarning), 1u);
  EXPECT_EQ(log.count("key 'inputs (view flags)' must be a", Logging::kWarning), 1u);
}

// Binding reads an image entry's names in their order: the image, its sampler, then the program
// type; an entry with an unknown sampler and an unknown program type reports them in that order.
TEST(RenderPassSetUpInputs, PassesLetterAnImageInputReportsItsSamplerBeforeItsProgramType)
{
  LogCapture log;
  Resources::Image::initializeResourceType(4u, Resources::ResourceType::kImage);
  Resources::DrawCommand::initializeResourceType(4u, Resources::ResourceType::kDrawCommand);
  // The image has to exist, so that the sampler and the program type are the two unknown names
  // left in the entry.
  ASSERT_TRUE(Resources::Image::createResource(Foundation::Name("SceneHDR")).isValid());
  const Ref drawCommand = Resources::DrawCommand::create(Foundation::Name("P"));
  ASSERT_TRUE(drawCommand.isValid());
  Foundation::JsonDocument document = parseJson(R"([["Image", "SceneHDR", "sceneImage", "Pixel", "Bilinear"]])");
  Foundation::Vector<PassInputDescription> inputs;
  readPassInputs(document, "P", inputs);
  ASSERT_EQ(inputs.size(), 1u);
  bindPassInputs(drawCommand, inputs, "P");
  // SIZE_MAX means "message not seen". The two ASSERT_NE checks are needed before the comparison:
  // a missing program type message would otherwise leave SIZE_MAX and satisfy EXPECT_LT.
  size_t sampler = SIZE_MAX;
  size_t programType = SIZE_MAX;
  const std::vector<LogCapture::Line> lines = log.lines();
  // The position in the captured lines stands for the time of the message; the log counts used
  // elsewhere could not show the order.
  for (size_t i = 0u; i < lines.size(); ++i)
  {
    if (lines[i].text.find("Sampler 'Bilinear' not mapped / unknown") != std::string::npos)
      sampler = i;
    if (lines[i].text.find("Gpu program type 'Pixel' not mapped / unknown") != std::string::npos)
      programType = i;
  }
  ASSERT_NE(sampler, SIZE_MAX);
  ASSERT_NE(programType, SIZE_MAX);
  EXPECT_LT(sampler, programType);
  Resources::DrawCommand::initializeResourceType(4u, Resources::ResourceType::kDrawCommand);
  Resources::Image::initializeResourceType(4u, Resources::ResourceType::kImage);
}

// A lookup function, a name and the value expected for it. unknownMessage is null for names that
// the table knows.
struct NameTableCase
{
  uint8_t (*find)(const char*);
  const char* name;
  uint8_t value;
  const char* unknownMessage;
};

// The four lookups share one signature, so a single table of function pointers covers them. The
// value 0 alone would not show that a fallback was reported, therefore the warning is checked as
// well.
TEST(RenderPassSetUpNameTables, MapNamesAndFallBackToZeroWithTheirWarning)
{
  LogCapture log;
  const NameTableCase cases[] = {
      {&Resources::findSamplerByName, "NoSampler", 6u, nullptr},
      {&Resources::findSamplerByName, "Shadow", 4u, nullptr},
      {&Resources::findSamplerByName, "Bilinear", 0u, "Sampler 'Bilinear' not mapped / unknown"},
      {&Resources::findGpuProgramTypeByName, "Compute", 3u, nullptr},
      {&Resources::findGpuProgramTypeByName, "Geometry", 0u, "Gpu program type 'Geometry' not mapped / unknown"},
      {&Resources::findDepthStencilStateByName, "DepthEqual", 5u, nullptr},
      {&Resources::findDepthStencilStateByName, "NoWriteInverted", 8u, nullptr},
      {&Resources::findDepthStencilStateByName, "Less", 0u, "Depth stencil state 'Less' not mapped / unknown"},
      {&Resources::findBlendStateByName, "PremultipliedAlpha", 6u, nullptr},
      {&Resources::findBlendStateByName, "Multiply", 0u, "Blend state 'Multiply' not mapped / unknown"},
  };
  for (const NameTableCase& c : cases)
  {
    // Cleared for each row, because the count below refers to one lookup.
    log.clear();
    EXPECT_EQ(c.find(c.name), c.value) << c.name;
    // For a known name this looks for the general "not mapped" text and expects none; for an
    // unknown one it looks for the exact message and expects it once.
    EXPECT_EQ(log.count(c.unknownMessage != nullptr ? c.unknownMessage : "not mapped", Logging::kWarning),
              c.unknownMessage != nullptr ? 1u : 0u)
        << c.name;
  }
}

TEST(GenericFullscreenPassDescription, TakesItsDefaultsAndRequiresTheFragmentProgram)
{
  LogCapture log;
  struct Case
  {
    const char* json;
    bool accepted;
    const char* vertexProgram;
    const char* depthStencilState;
    bool hasBlendState;
    size_t warnings;
  };
  // The fragment program is the one required key. Wrong types elsewhere fall back with a warning
  // each: the third row has four, for the vertex program, depth stencil state, blend state and
  // inputs, and its blend state counts as absent. A missing fragment program gives no type
  // warning, one of the wrong type gives one.
  const Case cases[] = {
      {R"({"fragmentGpuProgram": "post_composite.frag"})", true, "fullscreen_triangle.vert", "", false, 0u},
      {R"({"fragmentGpuProgram": "f", "vertexGpuProgram": "v", "depthStencilState": "DepthEqual", "blendState": "Add"})",
       true, "v", "DepthEqual", true, 0u},
      {R"({"fragmentGpuProgram": "f", "vertexGpuProgram": 1, "depthStencilState": false, "blendState": [], "inputs": 2})",
       true, "fullscreen_triangle.vert", "", false, 4u},
      {R"({"vertexGpuProgram": "v"})", false, "", "", false, 0u},
      {R"({"fragmentGpuProgram": 5})", false, "", "", false, 1u},
  };
  for (const Case& c : cases)
  {
    log.clear();
    Foundation::JsonDocument document = parseJson(c.json);
    GenericFullscreen::GenericFullscreenDescription description;
    EXPECT_EQ(GenericFullscreen::readGenericFullscreenDescription(document, "P", description), c.accepted) << c.json;
    EXPECT_EQ(log.count("must be a", Logging::kWarning), c.warnings) << c.json;
    // The remaining columns of a refused row are placeholders and say nothing about the
    // description.
    if (!c.accepted)
      continue;
    EXPECT_STREQ(description.vertexGpuProgram.c_str(), c.vertexProgram) << c.json;
    EXPECT_STREQ(description.depthStencilState.c_str(), c.depthStencilState) << c.json;
    EXPECT_EQ(description.hasBlendState, c.hasBlendState) << c.json;
  }
}

// Set-up and teardown of passes without outputs need no GPU object.
class RenderPassSetUpColumnsTest : public ::testing::Test, protected Testing::RenderPassTypesFixture
{
protected:
  // The timing entries are global. With the list empty and the query indices reset, the first pass
  // set up in a test gets entry 0 and the queries 0 and 1, which the tests rely on.
  void SetUp() override
  {
    m_SavedEntries = Statistics::ms_GpuTimingEntries;
    Statistics::ms_GpuTimingEntries.clear();
    Statistics::resetTimestampQueryIndices();
  }
  // Brings back the saved entries and resets the query indices, so that neither this test's
  // entries nor its taken queries carry over.
  void TearDown() override
  {
    Statistics::ms_GpuTimingEntries = m_SavedEntries;
    Statistics::resetTimestampQueryIndices();
  }

  LogCapture m_Log;
  Foundation::Vector<Statistics::GpuTimingEntry> m_SavedEntries;
};

TEST_F(RenderPassSetUpColumnsTest, FillsTheColumnsAndGivesEverythingBackTwiceOver)
{
  using Pool = Testing::FullscreenPassTestPool;
  // The Ref is copied out at once, because the entry that addPass returns may move when the list
  // grows.
  const Ref pass = addPass("GenericFullscreen", "Bloom").ref;
  Foundation::JsonDocument document = parseJson(
      R"({"name": "Bloom", "type": "BloomRenderPass", "uniformDataPerViewFragment": "PerViewData", "stencilRef": 3})");
  // The description's type reduces to "Bloom" although the entry was added as GenericFullscreen;
  // this difference matters for installRenderFunction further down.
  ASSERT_TRUE(initRenderPassBase<Pool>(pass, &document));
  EXPECT_EQ(SOA_RES(Pool, descName, pass), Foundation::Name("Bloom").m_Hash);
  EXPECT_EQ(SOA_RES(Pool, descType, pass), Foundation::Name("Bloom").m_Hash);
  EXPECT_EQ(SOA_RES(Pool, uniformDataPerViewFragment, pass), Foundation::Name("PerViewData").m_Hash);
  // A uniform data name that the description leaves out is stored as hash 0.
  EXPECT_EQ(SOA_RES(Pool, uniformDataPerFrameVertex, pass), 0u);
  EXPECT_EQ(SOA_RES(Pool, descStencilRef, pass), 3u);
  EXPECT_EQ(SOA_RES(Pool, passFlags, pass), 0u);
  // Without outputs there is nothing to render into, so no render pass resource, framebuffer or
  // clear value is made, and set-up still succeeds.
  EXPECT_FALSE(SOA_RES(Pool, renderPassResourceRef, pass).isValid());
  EXPECT_TRUE(SOA_RES(Pool, framebufferRefs, pass).empty());
  EXPECT_TRUE(SOA_RES(Pool, clearValues, pass).empty());

  // Fatal, because entry 0 is read next.
  const uint16_t timing = SOA_RES(Pool, gpuTimingEntryIndex, pass);
  ASSERT_EQ(timing, 0u);
  const Statistics::GpuTimingEntry& entryZero = Statistics::ms_GpuTimingEntries[0];
  EXPECT_EQ(entryZero.nameHash, Foundation::Name("(Render Pass) Bloom: Bloom").m_Hash);
  EXPECT_EQ(entryZero.beginQueryIndex, 0u);
  EXPECT_EQ(entryZero.endQueryIndex, 1u);
  // Counted after the pass has taken its two queries, as the base for the check after teardown.
  const size_t freeIndices = Statistics::ms_VulkanAvailableTimestampQueryIndices.size();

  // The type's render function goes to every entry of that type and name, not to others.
  // Indices: the entry list grows under the references addPass returns.
  addPass("GenericFullscreen", "Bloom");
  addPass("GenericFullscreen", "Other");
  addPass("TemporalAA", "Bloom");
  // Taken by index after the last addPass, so growth of the list can no longer invalidate these
  // references.
  RenderPassEntry& twin = System::ms_RenderPassEntries[1];
  RenderPassEntry& other = System::ms_RenderPassEntries[2];
  RenderPassEntry& otherType = System::ms_RenderPassEntries[3];
  // installRenderFunction compares the pass's type and name columns with the entries. The
  // description left "Bloom" as the type, which would not match the entries added as
  // GenericFullscreen.
  SOA_RES(Pool, descType, pass) = Foundation::Name("GenericFullscreen").m_Hash;
  installRenderFunction<Pool>(pass, &GenericFullscreen::render);
  EXPECT_EQ(System::ms_RenderPassEntries[0].renderFunction, &GenericFullscreen::render);
  // The function was installed through the first pass's reference, yet the twin receives it too,
  // because type and name decide and not the reference.
  EXPECT_EQ(twin.renderFunction, &GenericFullscreen::render);
  EXPECT_EQ(other.renderFunction, nullptr);
  EXPECT_EQ(otherType.renderFunction, nullptr);
  // Removal is narrower than installation: it goes by type and reference, so entry 0 keeps its
  // function although it has the same type and name as the twin.
  removeRenderFunction(Foundation::Name("GenericFullscreen").m_Hash, twin.ref);
  EXPECT_EQ(twin.renderFunction, nullptr);
  EXPECT_EQ(System::ms_RenderPassEntries[0].renderFunction, &GenericFullscreen::render);

  deinitBase<Pool>(pass);
  // The second call has to find nothing left to give back. If it returned the queries again, the
  // free list would grow by 4 instead of 2 and could hand out the same query twice.
  deinitBase<Pool>(pass);
  // 0xFFFF marks a pass that holds no timing entry.
  EXPECT_EQ(SOA_RES(Pool, gpuTimingEntryIndex, pass), 0xFFFFu);
  EXPECT_EQ(SOA_RES(Pool, descName, pass), 0u);
  // The entry stays in the list and is marked as free, so the indices held by other passes remain
  // valid.
  EXPECT_EQ(Statistics::ms_GpuTimingEntries[0].allocated, 0u);
  ASSERT_EQ(Statistics::ms_VulkanAvailableTimestampQueryIndices.size(), freeIndices + 2u);
  // The begin query 0 goes back first and the end query 1 after it, so 1 is last in the free list.
  EXPECT_EQ(Statistics::ms_VulkanAvailableTimestampQueryIndices.back(), 1u);

  // The freed entry is the next one taken.
  ASSERT_TRUE(initRenderPassBase<Pool>(other.ref, &document));
  EXPECT_EQ(SOA_RES(Pool, gpuTimingEntryIndex, other.ref), 0u);
  deinitBase<Pool>(other.ref);
}

TEST_F(RenderPassSetUpColumnsTest, APassWhoseOutputsAllMissIsNotCreated)
{
  using Pool = Testing::FullscreenPassTestPool;
  const Ref pass = addPass("GenericFullscreen", "Lost").ref;
  // The description itself is valid and would be accepted by the reader; the failure comes from
  // the lookup of the output image.
  Foundation::JsonDocument document =
      parseJson(R"({"name": "Lost", "type": "GenericFullscreen", "outputs": [["NoSuchImage", [1.0]]]})");
  EXPECT_FALSE(initRenderPassBase<Pool>(pass, &document));
  // One message per frame slot, then the pass's own.
  EXPECT_EQ(m_Log.count("Render Pass 'Lost' failed to find output image 'NoSuchImage' in slot #0", Logging::kError), 3u);
  EXPECT_EQ(m_Log.count("Render pass 'Lost' is not created", Logging::kError), 1u);
  EXPECT_FALSE(SOA_RES(Pool, renderPassResourceRef, pass).isValid());
  // A failed set-up still needs its teardown. The list was empty at the start, so the entry at
  // index 0 was taken by this pass, and after deinitBase it is free again.
  deinitBase<Pool>(pass);
  EXPECT_EQ(Statistics::ms_GpuTimingEntries[0].allocated, 0u);
}
} // namespace

namespace
{
// Does nothing; it has the signature of the light clustering hook and takes its place while steps
// are executed.
void ignoreClustering(uint8_t) {}

TEST_F(RenderPassSetUpColumnsTest, AStepWithoutRenderFunctionIsSkippedAndSaidOnce)
{
  // The entry is added without set-up, so its renderFunction stays null, the state the executor
  // has to cope with.
  addPass("GenericFullscreen", "NeverSetUp");
  RenderStep step;
  step.kind = RenderStepType::kRenderPass;
  // For a render pass step the operand is the index into ms_RenderPassEntries, here the single
  // entry added above.
  step.operand = 0u;
  System::ms_RenderSteps.push_back(step);
  // The hook is a global pointer; it is saved here and put back before the expectation, so later
  // tests find it unchanged.
  void (*savedCluster)(uint8_t) = System::Internal::g_ClusterLightingResources;
  System::Internal::g_ClusterLightingResources = &ignoreClustering;
  // Several frames over the same step: each run skips it, but the warning must appear once and not
  // three times, or it would fill the log frame after frame.
  for (uint32_t frame = 0u; frame < 3u; ++frame)
    System::executeRenderSteps(0.016f);
  System::Internal::g_ClusterLightingResources = savedCluster;
  EXPECT_EQ(m_Log.count("Render pass 'NeverSetUp' of type 'GenericFullscreen' has no render function, skipping its step",
                        Logging::kWarning),
            1u);
}
} // namespace
