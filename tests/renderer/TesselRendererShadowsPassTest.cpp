// The Shadows pass without a device: its own description keys, the shadow layer count the
// settings give, the layer of a local light and its range check, and the resolution of its
// material passes with the shared 120-frame warning.

#include "TesselRendererFoundationName.h"
#include "TesselRendererResourcesMaterial.h"
#include "TesselRendererSystemFrame.h"
#include "renderpasses/TesselRendererRenderPassShadows.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tessel::Renderer;
using Foundation::Name;
using Tessel::Renderer::Testing::LogCapture;
namespace ShadowsPass = Tessel::Renderer::RenderPasses::Shadows;

namespace
{
Foundation::JsonDocument parseShadowsDescription(const std::string& p_Json)
{
  Foundation::JsonDocument document;
  document.Parse(p_Json.c_str());
  EXPECT_FALSE(document.HasParseError()) << p_Json;
  return document;
}

class ShadowsPassDescriptionTest : public ::testing::Test
{
protected:
  void SetUp() override { Foundation::NameTable::init(); }
  LogCapture m_Log;
};

struct ShadowsDescriptionCase
{
  const char* json;
  std::vector<const char*> materialPasses;
  bool hasUseStaticCommandBuffer;
  bool useStaticCommandBuffer;
  // Text of the expected type warning; null when none.
  const char* warning;
};

TEST_F(ShadowsPassDescriptionTest, ShadowsPassDescriptionKeys)
{
  const ShadowsDescriptionCase cases[] = {
      {R"({})", {}, false, false, nullptr},
      {R"({"materialPasses": ["MeshShadow", "MeshShadowStatic"]})", {"MeshShadow", "MeshShadowStatic"}, false, false, nullptr},
      // Duplicates and order are kept as written.
      {R"({"materialPasses": ["B", "A", "B"]})", {"B", "A", "B"}, false, false, nullptr},
      {R"({"materialPasses": []})", {}, false, false, nullptr},
      // An element that is not a string names no material pass: left out, the rest kept.
      {R"({"materialPasses": ["A", 3, "B"]})", {"A", "B"}, false, false, "key 'materialPasses' must be a array of strings"},
      {R"({"materialPasses": "MeshShadow"})", {}, false, false, "key 'materialPasses'"},
      {R"({"useStaticCommandBuffer": true})", {}, true, true, nullptr},
      {R"({"useStaticCommandBuffer": false})", {}, true, false, nullptr},
      // Present but not the literal true: stored as false, after the type warning.
      {R"({"useStaticCommandBuffer": 1})", {}, true, false, "key 'useStaticCommandBuffer'"},
  };
  for (const ShadowsDescriptionCase& testCase : cases)
  {
    SCOPED_TRACE(testCase.json);
    m_Log.clear();
    const Foundation::JsonDocument document = parseShadowsDescription(testCase.json);
    const ShadowsPass::Description description = ShadowsPass::readDescription("Shadows", document);
    std::vector<uint32_t> expected;
    for (const char* name : testCase.materialPasses)
      expected.push_back(Name(name).m_Hash);
    EXPECT_EQ(std::vector<uint32_t>(description.materialPassNames.begin(), description.materialPassNames.end()), expected);
    EXPECT_EQ(description.hasUseStaticCommandBuffer, testCase.hasUseStaticCommandBuffer);
    EXPECT_EQ(description.useStaticCommandBuffer, testCase.useStaticCommandBuffer);
    if (testCase.warning != nullptr)
      EXPECT_GE(m_Log.count(testCase.warning, Logging::kWarning), 1u);
    else
      EXPECT_EQ(m_Log.count("", Logging::kWarning), 0u);
  }
}

struct ShadowLayerCountCase
{
  uint32_t splits;
  uint32_t localLights;
  uint32_t layers;
};

TEST(ShadowsPassLayersTest, ShadowsPassLayerCountFromTheSettings)
{
  const ShadowLayerCountCase cases[] = {{3u, 16u, 19u}, {5u, 16u, 21u}, {3u, 12u, 15u}, {0u, 4u, 4u}, {2u, 0u, 2u}};
  for (const ShadowLayerCountCase& testCase : cases)
  {
    Settings::ShadowSettings settings;
    settings.pssmSplitCount = testCase.splits;
    settings.maxDynamicShadowCastingLights = testCase.localLights;
    EXPECT_EQ(ShadowsPass::computeShadowLayerCount(settings), testCase.layers) << testCase.splits << " + " << testCase.localLights;
  }
  EXPECT_EQ(ShadowsPass::computeShadowLayerCount(Settings::ShadowSettings()), 19u) << "the defaults";
  EXPECT_EQ(std::string(ShadowsPass::shadowBufferName("Shadows").c_str()), "ShadowsShadowBuffer");
  EXPECT_EQ(std::string(ShadowsPass::shadowBufferName("A").c_str()), "AShadowBuffer");
}

struct LocalShadowLayerCase
{
  uint32_t splits;
  uint8_t slot;
  uint32_t layerCount;
  uint32_t layer;
  bool inRange;
};

// A light's layer follows the splits; a slot or split count beyond what the buffer was made
// with must not reach a framebuffer that does not exist.
TEST(ShadowsPassLayersTest, ShadowsPassLocalLightLayersAndTheirRange)
{
  const LocalShadowLayerCase cases[] = {
      {3u, 5u, 19u, 8u, true},    {0u, 0u, 16u, 0u, true},   {3u, 15u, 19u, 18u, true}, {3u, 16u, 19u, 19u, false},
      {5u, 15u, 19u, 20u, false}, {3u, 255u, 19u, 258u, false}, {0u, 0u, 0u, 0u, false},
  };
  for (const LocalShadowLayerCase& testCase : cases)
  {
    uint32_t layer = 0u;
    EXPECT_EQ(ShadowsPass::localShadowLayer(testCase.splits, testCase.slot, testCase.layerCount, layer), testCase.inRange)
        << testCase.splits << " + " << uint32_t(testCase.slot) << " of " << testCase.layerCount;
    EXPECT_EQ(layer, testCase.layer);
  }
}

struct WarningDueCase
{
  uint32_t lastFrame;
  uint32_t frameCounter;
  bool due;
};

TEST(ShadowsPassLayersTest, ShadowsPassWarningsWaitMoreThan120Frames)
{
  const WarningDueCase cases[] = {{0u, 0u, false},   {0u, 120u, false},   {0u, 121u, true},
                                  {500u, 620u, false}, {500u, 621u, true}, {0xFFFFFFF0u, 110u, true}};
  for (const WarningDueCase& testCase : cases)
  {
    uint32_t stamp = testCase.lastFrame;
    EXPECT_EQ(ShadowsPass::isWarningDue(stamp, testCase.frameCounter), testCase.due) << testCase.lastFrame << " -> " << testCase.frameCounter;
    EXPECT_EQ(stamp, testCase.due ? testCase.frameCounter : testCase.lastFrame);
  }
}

class ShadowsPassMaterialPassTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Foundation::NameTable::init();
    m_SavedIndices = Resources::Material::ms_BaseMaterialPassIndices;
    m_SavedFrame = System::ms_FrameCounter;
    m_SavedStamp = ShadowsPass::g_WarningFrames.missingMaterialPass;
    Resources::Material::ms_BaseMaterialPassIndices.clear();
    Resources::Material::ms_BaseMaterialPassIndices[Name("MeshShadow").m_Hash] = 4u;
    Resources::Material::ms_BaseMaterialPassIndices[Name("MeshShadowStatic").m_Hash] = 7u;
    ShadowsPass::g_WarningFrames.missingMaterialPass = 0u;
  }
  void TearDown() override
  {
    Resources::Material::ms_BaseMaterialPassIndices = m_SavedIndices;
    System::ms_FrameCounter = m_SavedFrame;
    ShadowsPass::g_WarningFrames.missingMaterialPass = m_SavedStamp;
  }

  static Foundation::Vector<uint32_t> names(std::initializer_list<const char*> p_Names)
  {
    Foundation::Vector<uint32_t> result;
    for (const char* name : p_Names)
      result.push_back(Name(name).m_Hash);
    return result;
  }
  static std::vector<uint16_t> asStd(const Foundation::Vector<uint16_t>& p_Indices)
  {
    return std::vector<uint16_t>(p_Indices.begin(), p_Indices.end());
  }

  LogCapture m_Log;
  decltype(Resources::Material::ms_BaseMaterialPassIndices) m_SavedIndices;
  uint32_t m_SavedFrame = 0u;
  uint32_t m_SavedStamp = 0u;
};

struct MaterialPassResolutionCase
{
  std::initializer_list<const char*> names;
  uint32_t frameCounter;
  std::vector<uint16_t> indices;
  // Warnings written by the call.
  size_t warnings;
};

TEST_F(ShadowsPassMaterialPassTest, ShadowsPassMaterialPassResolution)
{
  const MaterialPassResolutionCase cases[] = {
      {{"MeshShadow", "MeshShadowStatic"}, 500u, {4u, 7u}, 0u},
      {{"MeshShadowStatic", "MeshShadow", "MeshShadowStatic"}, 500u, {7u, 4u, 7u}, 0u},
      // The name is skipped and the list stays short; no warning while the counter is 120 or less.
      {{"MeshShadow", "Missing"}, 120u, {4u}, 0u},
      {{"MeshShadow", "Missing"}, 121u, {4u}, 1u},
      // Two names missing in one call: one warning only.
      {{"Missing", "AlsoMissing"}, 1000u, {}, 1u},
  };
  for (const MaterialPassResolutionCase& testCase : cases)
  {
    ShadowsPass::g_WarningFrames.missingMaterialPass = 0u;
    System::ms_FrameCounter = testCase.frameCounter;
    m_Log.clear();
    Foundation::Vector<uint16_t> indices;
    ShadowsPass::resolveMaterialPasses(names(testCase.names), indices);
    EXPECT_EQ(asStd(indices), testCase.indices) << testCase.frameCounter;
    EXPECT_EQ(m_Log.count("Failed to find base material pass '", Logging::kWarning), testCase.warnings) << testCase.frameCounter;
  }
}

// A short list is resolved again at every call, warning at most once per 121 frames, until the
// registry knows every name; a complete list is left alone.
TEST_F(ShadowsPassMaterialPassTest, ShadowsPassMaterialPassesResolvedUntilComplete)
{
  const Foundation::Vector<uint32_t> passNames = names({"MeshShadow", "LatePass"});
  Foundation::Vector<uint16_t> indices;
  System::ms_FrameCounter = 200u;
  ShadowsPass::resolveMaterialPasses(passNames, indices);
  EXPECT_EQ(m_Log.count("Failed to find base material pass 'LatePass'!", Logging::kWarning), 1u);
  System::ms_FrameCounter = 320u;
  ShadowsPass::resolveMaterialPasses(passNames, indices);
  EXPECT_EQ(m_Log.count("Failed to find base material pass", Logging::kWarning), 1u) << "120 frames later: still quiet";
  System::ms_FrameCounter = 321u;
  ShadowsPass::resolveMaterialPasses(passNames, indices);
  EXPECT_EQ(m_Log.count("Failed to find base material pass", Logging::kWarning), 2u);
  EXPECT_EQ(asStd(indices), (std::vector<uint16_t>{4u}));

  Resources::Material::ms_BaseMaterialPassIndices[Name("LatePass").m_Hash] = 9u;
  System::ms_FrameCounter = 322u;
  ShadowsPass::resolveMaterialPasses(passNames, indices);
  EXPECT_EQ(asStd(indices), (std::vector<uint16_t>{4u, 9u}));

  // Complete: a registry change is not looked at again.
  Resources::Material::ms_BaseMaterialPassIndices[Name("LatePass").m_Hash] = 11u;
  ShadowsPass::resolveMaterialPasses(passNames, indices);
  EXPECT_EQ(asStd(indices), (std::vector<uint16_t>{4u, 9u}));
}
} // namespace

namespace
{
// The frame passes the step's render camera index; one the frame does not have is skipped and
// said once per 121 frames, whatever else was out of range meanwhile.
TEST(ShadowsPassRangeTest, ShadowsPassRenderCameraOutOfRange)
{
  LogCapture log;
  Foundation::Vector<FrustumSet> savedSets = System::ms_FrustumSets;
  const uint32_t savedFrame = System::ms_FrameCounter;
  const uint32_t savedStamp = ShadowsPass::g_WarningFrames.outOfRange;
  System::ms_FrustumSets.clear();
  System::ms_FrustumSets.resize(2u);
  ShadowsPass::g_WarningFrames.outOfRange = 0u;

  struct CameraCase
  {
    uint8_t index;
    uint32_t frameCounter;
    bool found;
    size_t warningsSoFar;
  };
  const CameraCase cases[] = {{0u, 300u, true, 0u},   {1u, 300u, true, 0u},   {2u, 300u, false, 1u},
                              {255u, 350u, false, 1u}, {2u, 420u, false, 1u}, {2u, 421u, false, 2u}};
  for (const CameraCase& testCase : cases)
  {
    System::ms_FrameCounter = testCase.frameCounter;
    const FrustumSet* set = ShadowsPass::findShadowCamera(testCase.index);
    EXPECT_EQ(set != nullptr, testCase.found) << uint32_t(testCase.index);
    if (set != nullptr)
    {
      EXPECT_EQ(set, &System::ms_FrustumSets[testCase.index]);
    }
    EXPECT_EQ(log.count("is beyond the frame's 2 render cameras", Logging::kWarning), testCase.warningsSoFar)
        << uint32_t(testCase.index) << " at " << testCase.frameCounter;
  }
  // A split or slot beyond the buffer shares the stamp.
  System::ms_FrameCounter = 542u;
  ShadowsPass::warnOutOfRange("Shadows: local shadow layer %u is beyond the %u layers", 20u, 19u);
  EXPECT_EQ(log.count("Shadows: local shadow layer 20 is beyond the 19 layers", Logging::kWarning), 1u);
  EXPECT_EQ(ShadowsPass::findShadowCamera(9u), nullptr);
  EXPECT_EQ(log.count("render cameras", Logging::kWarning), 2u) << "within 120 frames of the last one";

  System::ms_FrustumSets = savedSets;
  System::ms_FrameCounter = savedFrame;
  ShadowsPass::g_WarningFrames.outOfRange = savedStamp;
}
} // namespace
