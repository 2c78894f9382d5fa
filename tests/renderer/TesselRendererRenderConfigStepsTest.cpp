/*
 * Checks how a JSON array of render steps becomes the renderer's global step list, pass entries
 * and frustum sets. parseFile loads a step file into m_Document and hands it to
 * System::parseRenderSteps; the tests then compare the System::ms_ lists, the pass callbacks
 * recorded by the fixture and the captured log lines. Working directory, settings, shader features
 * and vendor ID are process-wide state, so SetUp saves them before changing them and TearDown puts
 * them back. The tests are skipped when the fixture directory is not there.
 */
#include "TesselRendererSystemRenderStepExecution.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererSettings.h"
#include "TesselRendererSettingsJson.h"
#include "TesselRendererVulkanState.h"
#include "fixtures/render7/TesselRendererRenderPassTypesFixture.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Settings = Tessel::Renderer::Settings;
namespace System = Tessel::Renderer::System;
namespace Logging = Tessel::Renderer::Logging;
namespace Foundation = Tessel::Renderer::Foundation;
namespace RenderStepType = Tessel::Renderer::RenderStepType;
using Tessel::Renderer::MemoryBarrierImageLayout;
using Tessel::Renderer::RenderPassEntry;
using Tessel::Renderer::RenderStep;
using Tessel::Renderer::Testing::LogCapture;
using Tessel::Renderer::Testing::RenderPassTypesFixture;

namespace
{
// Parses step files of the fixture directory (its "config/" holds them) with three pass types
// registered; the settings document and shader features drive the conditions.
class RenderStepsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The tests run from the shipped data directory, next to the tests' sources.
    m_FixtureDirectory = std::filesystem::current_path().parent_path() / "tests" / "renderer" / "fixtures" / "render7";
    // GTEST_SKIP returns from SetUp here, before anything is saved, but googletest still calls
    // TearDown.
    if (!std::filesystem::exists(m_FixtureDirectory / "config"))
      GTEST_SKIP() << "fixture directory not found from " << std::filesystem::current_path();
    // The std::string holds its own copy of the text, so it outlives the setWorkingDirectory call
    // below.
    m_PreviousWorkingDirectory = Settings::ms_WorkingDirectory.c_str();
    m_PreviousQuality = Settings::ms_QualitySettings;
    // Copied into this document's own allocator, because the Parse below replaces the content of
    // the settings document.
    m_PreviousDocument.CopyFrom(Settings::ms_SettingsDocument, m_PreviousDocument.GetAllocator());
    m_PreviousVendorId = System::ms_VulkanPhysicalDeviceProperties.vendorID;
    m_Ready = true;
    Settings::setWorkingDirectory((m_FixtureDirectory.string() + "/").c_str());
    Settings::ms_SettingsDocument.Parse(R"({ "feature_on": true, "feature_off": false, "number_one": 1 })");
    Settings::ms_QualitySettings.shaderFeatures.clear();
    // number_one is a settings key with the value 1 and also a shader feature with the value 5, so
    // a condition can meet the name in both places.
    for (const char* name : {"SHADER_FEATURE", "number_one"})
    {
      Settings::ShaderFeature feature;
      feature.name = name;
      feature.value = 5u;
      Settings::ms_QualitySettings.shaderFeatures.push_back(feature);
    }
    // Steps are parsed in these tests and not executed, so an empty task body is enough.
    System::registerRenderStepTask("UpdateParticles", [](float, uint8_t) {});
  }
  void TearDown() override
  {
    // Without this check a skipped test would overwrite the global settings with the members'
    // default values.
    if (!m_Ready)
      return;
    Settings::setWorkingDirectory(m_PreviousWorkingDirectory.c_str());
    Settings::ms_QualitySettings = m_PreviousQuality;
    Settings::ms_SettingsDocument.CopyFrom(m_PreviousDocument, Settings::ms_SettingsDocument.GetAllocator());
    System::ms_VulkanPhysicalDeviceProperties.vendorID = m_PreviousVendorId;
  }

  // Parses "config/<stem>.render_steps.json" the way the configuration hands its array over.
  void parseFile(const char* p_Stem)
  {
    const std::string path = (m_FixtureDirectory / "config" / (std::string(p_Stem) + ".render_steps.json")).string();
    // ASSERT_EQ returns from parseFile and not from the calling test, so after a failed load the
    // test body still runs its comparisons.
    ASSERT_EQ(Settings::Internal::loadJsonFile(path.c_str(), false, m_Document), Settings::Internal::JsonFileResult::kOk);
    System::parseRenderSteps(m_Document);
  }

  // Pass names in list order, turned back into text through Foundation::Name so that a mismatch
  // prints readable names.
  static std::vector<std::string> passNames()
  {
    std::vector<std::string> names;
    for (const RenderPassEntry& instance : System::ms_RenderPassEntries)
      names.push_back(Foundation::Name(instance.name).c_str());
    return names;
  }

  // Declared before m_Passes, so it is constructed earlier and destroyed later, and it covers the
  // messages of that member's whole lifetime.
  LogCapture m_Log;
  RenderPassTypesFixture m_Passes;
  Foundation::JsonDocument m_Document;
  std::filesystem::path m_FixtureDirectory;
  std::string m_PreviousWorkingDirectory;
  Settings::QualitySettings m_PreviousQuality;
  Settings::SettingsDocument m_PreviousDocument;
  uint32_t m_PreviousVendorId = 0u;
  // Set once the previous values are saved; until then TearDown has nothing valid to restore.
  bool m_Ready = false;
};
} // namespace

TEST_F(RenderStepsTest, EveryStepKindIsParsedIntoItsRecord)
{
  parseFile("all_kinds");
  // One row per step record, in parsing order. The payload depends on the type: a render pass
  // stores its index in ms_RenderPassEntries, and an image barrier packs two layouts.
  struct Expected
  {
    uint8_t type;
    uint32_t payload;
    const char* imageName; // null: 0
  };
  // A barrier has one layout in the low byte and the other in the byte above. Row 1 carries
  // kColorAttachment in the upper position, row 14 carries kGeneral in the lower one.
  const uint32_t colorAttachment = uint32_t(MemoryBarrierImageLayout::kColorAttachment) << 8u;
  const Expected expected[] = {
      {RenderStepType::kSwitchCamera, 0u, nullptr},
      {RenderStepType::kImageMemoryBarrier, colorAttachment, "SceneColor"},
      {RenderStepType::kRenderPass, 0u, nullptr},
      {RenderStepType::kRenderPass, 1u, nullptr},
      {RenderStepType::kRenderPass, 2u, nullptr},
      {RenderStepType::kTask, 0u, nullptr},
      {RenderStepType::kSyncComputeToGraphics, 7u, nullptr},
      {RenderStepType::kSyncGraphicsToCompute, 0u, nullptr},
      {RenderStepType::kSyncGraphicsToDMA, 1u, nullptr},
      {RenderStepType::kSyncComputeToDMA, 2u, nullptr},
      {RenderStepType::kSyncDMAToGraphics, 3u, nullptr},
      {RenderStepType::kSyncDMAToCompute, 4u, nullptr},
      {RenderStepType::kDMAClear, 0xFFFFFFFFu, "SceneDepth"},
      {RenderStepType::kDMAClear, 0u, "SceneDepth"},
      {RenderStepType::kImageMemoryBarrier, uint32_t(MemoryBarrierImageLayout::kGeneral), "SceneColor"},
      {RenderStepType::kSwitchCamera, 1u, nullptr},
      {RenderStepType::kSwitchCamera, 0u, nullptr},
  };
  // Fatal, because the loop below indexes ms_RenderSteps by the table's length. The exact size
  // also shows that the two rejected types checked further down leave no step behind.
  ASSERT_EQ(System::ms_RenderSteps.size(), std::size(expected));
  for (size_t i = 0u; i < std::size(expected); ++i)
  {
    SCOPED_TRACE(i);
    const RenderStep& step = System::ms_RenderSteps[i];
    EXPECT_EQ(step.kind, expected[i].type);
    EXPECT_EQ(step.operand, expected[i].payload);
    EXPECT_EQ(step.key, expected[i].imageName ? Foundation::Name(expected[i].imageName).m_Hash : 0u);
  }

  EXPECT_EQ(passNames(), (std::vector<std::string>{"Tonemap", "Opaque", "TemporalAA"}));
  const uint16_t expectedTypes[] = {0u, 1u, 2u};
  // Step indices count steps of every kind, so the three passes sit at rows 2, 3 and 4 of the
  // table, while their payloads 0, 1 and 2 count passes alone.
  const uint16_t expectedStepIndices[] = {2u, 3u, 4u};
  for (size_t i = 0u; i < 3u; ++i)
  {
    EXPECT_EQ(System::ms_RenderPassEntries[i].typeIndex, expectedTypes[i]);
    EXPECT_EQ(System::ms_RenderPassEntries[i].stepIndex, expectedStepIndices[i]);
  }

  // The three camera switches have the payloads 0, 1 and 0: the last one finds the set of the
  // first again. Two sets of 5 frustums give the 10 active ones.
  ASSERT_EQ(System::ms_FrustumSets.size(), 2u) << "one set per camera name";
  for (const Tessel::Renderer::FrustumSet& set : System::ms_FrustumSets)
    EXPECT_EQ(set.frustumRefs.size(), 5u);
  EXPECT_EQ(Tessel::Renderer::Resources::Frustum::ms_ActiveRefs.size(), 10u);

  // An unknown layout falls back and keeps its step, whereas an unknown step type or pass type
  // drops it. With its lower-case prefix, 'renderpassBloom' is refused as a step type and not
  // looked up as a pass.
  EXPECT_EQ(m_Log.count("Image layout 'Sideways' not mapped / unknown, falling back to default layout...",
                        Logging::kWarning), 1u);
  EXPECT_EQ(m_Log.count("Invalid render step type 'renderpassBloom' provided!", Logging::kError), 1u);
  EXPECT_EQ(m_Log.count("Unknown render pass type 'NoSuchType', skipping...", Logging::kWarning), 1u);
  EXPECT_EQ(m_Log.count("Initializing render passes..."), 1u);
}

TEST_F(RenderStepsTest, PassInitsRunAfterTheArrayAndIncludedFilesFirst)
{
  parseFile("include_outer");
  EXPECT_EQ(passNames(), (std::vector<std::string>{"OuterFirst", "Included", "OuterLast"}));
  // earlyInit runs as soon as a pass is parsed, init once its array is finished. The include is
  // parsed in the middle of the outer array, so "init Included" comes before "earlyInit
  // OuterLast", and both outer passes wait for the outer end.
  EXPECT_EQ(RenderPassTypesFixture::calls(),
            (std::vector<std::string>{"earlyInit OuterFirst", "earlyInit Included", "init Included",
                                      "earlyInit OuterLast", "init OuterFirst", "init OuterLast"}));
  EXPECT_EQ(System::ms_RenderPassEntries[1].stepIndex, 3u) << "counted within the included file";
  EXPECT_EQ(System::ms_FrustumSets.size(), 1u) << "the camera's set is shared across the include";
  // A file that fails to load costs a warning; the passes checked above are still parsed and
  // initialized.
  EXPECT_EQ(m_Log.count("Failed to load render steps from file", Logging::kWarning), 2u);
  EXPECT_EQ(m_Log.count("commented.render_steps.json'. Received error:", Logging::kWarning), 1u);

  System::unloadRendererConfig();
  EXPECT_TRUE(System::ms_RenderSteps.empty());
  EXPECT_TRUE(System::ms_FrustumSets.empty());
  EXPECT_TRUE(Tessel::Renderer::Resources::Frustum::ms_ActiveRefs.empty());
  EXPECT_EQ(RenderPassTypesFixture::calls().back(), "deinit");
}

// Only the innermost open block decides which steps are taken: inside a failing outer block an
// inner block that holds is taken, and after the inner block ends the outer one decides again
// (its include is skipped).
TEST_F(RenderStepsTest, RendererBaseLetterOnlyTheInnermostOpenConditionDecides)
{
  parseFile("conditions");
  EXPECT_EQ(passNames(), (std::vector<std::string>{"TakenBeforeElse", "TakenAfterSecondElse", "OuterHolds",
                                                   "InnerHoldsOuterFails", "ShaderFeatureHolds", "InsideOpenBlock"}));
}

TEST_F(RenderStepsTest, IncludeCyclesAreRefused)
{
  parseFile("cycle_a");
  // The first array is handed over as a document without its path, so A can come up once more
  // through the includes before the chain is recognised and cut.
  EXPECT_EQ(passNames(), (std::vector<std::string>{"A", "B", "A"}));
  EXPECT_EQ(m_Log.count("(include cycle), skipping...", Logging::kError), 2u);
}

TEST_F(RenderStepsTest, PassesAreLeftOutOnTheVendorsTheyNameExactly)
{
  struct Case
  {
    uint32_t vendorId;
    std::vector<std::string> passes;
  };
  const Case cases[] = {
      {System::kVendorIdNvidia, {"NotOnAmd", "LowerCaseIgnored"}},
      {System::kVendorIdAmd, {"NotOnNvidia", "LowerCaseIgnored"}},
      {0x10005u, {"NotOnNvidia", "NotOnAmd", "LowerCaseIgnored"}},
  };
  for (const Case& testCase : cases)
  {
    SCOPED_TRACE(testCase.vendorId);
    // Parsing adds to the global lists, so the passes of the previous vendor have to go first;
    // clearing the log keeps the warning count per case.
    System::unloadRendererConfig();
    m_Log.clear();
    System::ms_VulkanPhysicalDeviceProperties.vendorID = testCase.vendorId;
    parseFile("vendors");
    EXPECT_EQ(passNames(), testCase.passes);
    // The file holds three passes, and one left out gives one warning: 3 - 2 = 1 for the two named
    // vendors, 3 - 3 = 0 for the third ID.
    EXPECT_EQ(m_Log.count("Skipping render pass type 'GenericFullscreen' on this platform...", Logging::kWarning),
              3u - testCase.passes.size());
  }
}

TEST_F(RenderStepsTest, AnEmptyArrayAddsNothing)
{
  m_Document.Parse("[]");
  System::parseRenderSteps(m_Document);
  EXPECT_TRUE(System::ms_RenderSteps.empty());
  // The opening and closing messages are logged even when there is no step between them.
  EXPECT_EQ(m_Log.count("Parsing render steps from renderer config file:"), 1u);
  EXPECT_EQ(m_Log.count("Done!"), 1u);
}
