/*
 * Checks how a renderer config document becomes images, initial layouts, pass entries and uniform
 * buffers, and what remains when a reload fails. The RenderConfigTest cases work in a temporary
 * directory: they write config/test.renderer_config.json there and load it by its bare file name
 * through System::loadRendererConfig. The results land in global lists and in the kept config
 * document, so SetUp starts from a null document and TearDown unloads before restoring the
 * settings. Two plain tests cover the mip count and the text mappings without that set-up.
 */
#include "TesselRendererSystemRenderStepExecution.h"
#include "TesselRendererRenderConfig.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererSettings.h"
#include "TesselRendererSettingsJson.h"
#include "TesselRendererUniformManager.h"
#include "fixtures/render7/TesselRendererRenderPassTypesFixture.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace Settings = Tessel::Renderer::Settings;
namespace System = Tessel::Renderer::System;
namespace Logging = Tessel::Renderer::Logging;
namespace Foundation = Tessel::Renderer::Foundation;
namespace Resources = Tessel::Renderer::Resources;
using Tessel::Renderer::ConfigImageDesc;
using Tessel::Renderer::MemoryBarrierImageLayout;
using Tessel::Renderer::Testing::LogCapture;

namespace
{
// Gives a test an initialized image resource type, registered pass types, a log capture and its
// own working directory with a "config" folder.
class RenderConfigTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_PreviousWorkingDirectory = Settings::ms_WorkingDirectory.c_str();
    m_PreviousGeneral = Settings::ms_GeneralSettings;
    m_PreviousCubeMapResolution = Settings::ms_QualitySettings.cubeMapProcessingResolution;
    Settings::setWorkingDirectory((m_Directory.path().string() + "/").c_str());
    std::filesystem::create_directories(m_Directory.path() / "config");
    Resources::Image::initializeResourceType(32u, Resources::ResourceType::kImage);
    // A null document stands for "nothing read yet". A failed load would otherwise rebuild
    // whatever configuration an earlier test had left.
    System::ms_RendererConfigDocument.SetNull();
  }
  void TearDown() override
  {
    // Unloading comes first, while the settings that the configuration was built with still apply.
    // The null document afterwards keeps this test's configuration from being rebuilt in the next
    // one.
    System::unloadRendererConfig();
    System::ms_RendererConfigDocument.SetNull();
    Settings::setWorkingDirectory(m_PreviousWorkingDirectory.c_str());
    Settings::ms_GeneralSettings = m_PreviousGeneral;
    Settings::ms_QualitySettings.cubeMapProcessingResolution = m_PreviousCubeMapResolution;
  }

  ConfigImageDesc describe(const char* p_Json)
  {
    Foundation::JsonDocument document;
    document.Parse(p_Json);
    ConfigImageDesc desc;
    // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void. The
    // JSON text in the message identifies the failing row.
    EXPECT_TRUE(System::describeConfigImage(document, desc)) << p_Json;
    return desc;
  }

  // Names of the config images in the order they were built, read from the image type's name
  // column by reference.
  std::vector<std::string> configImageNames() const
  {
    std::vector<std::string> names;
    for (const Resources::Ref imageRef : System::ms_ConfigImages)
      names.push_back(Foundation::Name(SOA_RES(Resources::Image, name, imageRef)).c_str());
    return names;
  }

  LogCapture m_Log;
  Tessel::Renderer::Testing::RenderPassTypesFixture m_Passes;
  Tessel::Renderer::Testing::TemporaryDirectory m_Directory{"tessel-render-config"};
  std::string m_PreviousWorkingDirectory;
  Settings::GeneralSettings m_PreviousGeneral;
  glm::uvec2 m_PreviousCubeMapResolution;
};
} // namespace

TEST_F(RenderConfigTest, ImageElementsGiveTheirSizeFormatMipsAndUses)
{
  using namespace Tessel::Renderer::ImageUsageFlags;
  // The relative render sizes below derive from these two values: Full is 1920x1080, Half 960x540,
  // and Cubemap takes 128x128 from the quality settings.
  Settings::ms_GeneralSettings.backbufferSize = glm::uvec2(1920u, 1080u);
  Settings::ms_QualitySettings.cubeMapProcessingResolution = glm::uvec2(128u, 128u);
  struct Case
  {
    const char* json;
    glm::uvec3 dimensions;
    uint8_t format;
    uint8_t mips;
    uint16_t flags;
  };
  // Every row has these two usages; kStorage is added by a literal true for "storage" or for
  // "mipMapped".
  const uint16_t base = kAttachment | kSampled;
  // Without a size an image is 64x64x1. "dimensions" wins over "renderSize", and missing
  // components become 1, so [512] gives 512x1x1 despite Quarter. The unknown size Double falls
  // back to the full size. "mipMapped": true computes the mip count (16 gives 4, 1920 gives 11)
  // and adds kStorage even next to "storage": false. In the last row 1 and "true" are not the
  // literal true, so both keys have no effect.
  const Case cases[] = {
      {R"({"name": "A", "imageFormat": "R8UNorm"})", {64u, 64u, 1u}, 3u, 1u, base},
      {R"({"name": "A", "imageFormat": "R16G16B16A16Float", "renderSize": "Full"})", {1920u, 1080u, 1u}, 11u, 1u, base},
      {R"({"name": "A", "imageFormat": "R16G16Float", "renderSize": "Half"})", {960u, 540u, 1u}, 16u, 1u, base},
      {R"({"name": "A", "imageFormat": "R32SFloat", "renderSize": "Quarter", "dimensions": [512]})", {512u, 1u, 1u}, 9u, 1u, base},
      {R"({"name": "A", "imageFormat": "R32UInt", "renderSize": "Cubemap"})", {128u, 128u, 1u}, 10u, 1u, base},
      {R"({"name": "A", "imageFormat": "B8G8R8A8Srgb", "renderSize": "FullNative"})", {1920u, 1080u, 1u}, 28u, 1u, base},
      {R"({"name": "A", "imageFormat": "R8G8B8A8UNorm", "renderSize": "Double"})", {1920u, 1080u, 1u}, 20u, 1u, base},
      {R"({"name": "A", "imageFormat": "B10G11R11UFloat", "dimensions": [16, 16, 16], "mipMapped": true})", {16u, 16u, 16u}, 17u, 4u, base | kStorage},
      {R"({"name": "A", "imageFormat": "Depth", "renderSize": "Full", "mipMapped": true, "storage": false})", {1920u, 1080u, 1u}, 41u, 11u, base | kStorage},
      {R"({"name": "A", "imageFormat": "D32SFloat", "dimensions": [1024, 1024], "storage": true})", {1024u, 1024u, 1u}, 21u, 1u, base | kStorage},
      {R"({"name": "A", "imageFormat": "D24UnormS8UInt", "storage": 1, "mipMapped": "true"})", {64u, 64u, 1u}, 39u, 1u, base},
  };
  for (const Case& testCase : cases)
  {
    SCOPED_TRACE(testCase.json);
    const ConfigImageDesc desc = describe(testCase.json);
    EXPECT_EQ(desc.dimensions, testCase.dimensions);
    EXPECT_EQ(desc.format, testCase.format);
    EXPECT_EQ(desc.mipLevelCount, testCase.mips);
    EXPECT_EQ(desc.flags, testCase.flags);
  }
  EXPECT_EQ(m_Log.count("Render size 'Double' not mapped / unknown, falling back to default...", Logging::kWarning), 1u);
  // The fallback format is 21 and not 0, as the D32SFloat row shows.
  EXPECT_EQ(m_Log.count("Format 'D32SFloat' not mapped / unknown, falling back to default format...", Logging::kWarning), 1u);

  // Odd sizes are rounded down: 1919 / 2 gives 959 and 1079 / 2 gives 539.
  Settings::ms_GeneralSettings.backbufferSize = glm::uvec2(1919u, 1079u);
  EXPECT_EQ(describe(R"({"name": "A", "imageFormat": "R8UNorm", "renderSize": "Half"})").dimensions, glm::uvec3(959u, 539u, 1u));
  ConfigImageDesc ignored;
  Foundation::JsonDocument nameless;
  nameless.Parse(R"({"imageFormat": "R8UNorm"})");
  // The name is required: without it the description is refused, although the format alone would
  // be readable.
  EXPECT_FALSE(System::describeConfigImage(nameless, ignored));
}

TEST(RenderConfigMips, CountIsTheRoundedUpExponentOfTheLargestSideAndAtLeastOne)
{
  struct Case
  {
    glm::uvec3 dimensions;
    uint8_t mips;
  };
  // The count is the base-2 logarithm of the largest side, rounded up: 1920 lies below 2^11 and
  // gives 11, 3 gives 2. A power of two gives its exponent with nothing added, so 1024 gives 10. A
  // side of 1 would give 0 and is raised to 1. The depth counts as a side too: 300 gives 9.
  const Case cases[] = {{{1920u, 1080u, 1u}, 11u}, {{1024u, 1024u, 1u}, 10u}, {{64u, 64u, 1u}, 6u},
                        {{1u, 1u, 1u}, 1u},        {{3u, 1u, 1u}, 2u},        {{1u, 1u, 300u}, 9u}};
  for (const Case& testCase : cases)
    EXPECT_EQ(System::computeMipLevelCount(testCase.dimensions), testCase.mips) << testCase.dimensions.x;
}

TEST(RenderConfigTexts, WindowModesAndLayoutsMapTheirTexts)
{
  LogCapture log;
  EXPECT_EQ(System::findWindowMode("Windowed"), 0u);
  EXPECT_EQ(System::findWindowMode("BorderlessFullscreen"), 1u);
  EXPECT_EQ(System::findWindowMode("Fullscreen"), 2u);
  // The whole text has to match. "Borderless" is merely the start of a known mode, so it falls
  // back to 0, the value of Windowed, with a warning.
  EXPECT_EQ(System::findWindowMode("Borderless"), 0u);
  EXPECT_EQ(log.count("Window mode 'Borderless' not mapped / unknown, falling back to default...", Logging::kWarning), 1u);
  EXPECT_EQ(System::findMemoryBarrierImageLayout("DepthStencilAttachmentReadOnly"),
            MemoryBarrierImageLayout::kDepthStencilAttachmentReadOnly);
}

TEST_F(RenderConfigTest, AFailedReadRebuildsThePreviousConfiguration)
{
  const std::string path = (m_Directory.path() / "config" / "test.renderer_config.json").string();
  // Nothing read yet: nothing to rebuild, and the caller learns why.
  Foundation::String failure;
  EXPECT_FALSE(System::loadRendererConfig("test.renderer_config.json", &failure));
  EXPECT_EQ(m_Log.count("Failed to load/parse renderer config from file '" + path + "'...", Logging::kError), 1u);
  // The reason goes to the string passed by the caller, in addition to the logged error; later
  // calls leave that argument out.
  EXPECT_EQ(std::string(failure.c_str()), "cannot read '" + path + "': the file is missing or cannot be read");
  EXPECT_TRUE(System::ms_ConfigImages.empty());
  EXPECT_EQ(m_Log.count("Couldn't find Render Pass 'TemporalAA'..."), 0u) << "nothing was built";
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);
  // Texts that cannot serve as a configuration, with the start of the reason expected for each.
  // The cut-off text leaves the byte position open, since it depends on where the parser stops.
  const struct
  {
    const char* text;
    const char* reason;
  } unusable[] = {
      {"", "it is not valid JSON (at byte 0: The document is empty.)"},
      {"{ \"name\": \"Cut", "it is not valid JSON (at byte "},
      {"[1, 2]", "it is not a JSON object"},
  };
  for (const auto& c : unusable)
  {
    m_Directory.writeFile("config/test.renderer_config.json", c.text);
    // Emptied in each round, so that the reason of the previous text cannot satisfy the check.
    failure.clear();
    EXPECT_FALSE(System::loadRendererConfig("test.renderer_config.json", &failure)) << c.text;
    // rfind with position 0 can match at the very start alone, which makes this a "starts with"
    // test.
    EXPECT_EQ(std::string(failure.c_str()).rfind("cannot read '" + path + "': " + c.reason, 0u), 0u) << failure.c_str();
  }

  // The comment inside the text is accepted by the load. One of the two images names an initial
  // layout, hence the single entry in ms_InitialImageLayouts.
  m_Directory.writeFile("config/test.renderer_config.json", R"({
    // Steps before images in the text: the order of building stays fixed.
    "renderSteps": [ { "type": "RenderPassGenericFullscreen", "name": "Tonemap" } ],
    "name": "Test",
    "images": [
      { "name": "Color", "imageFormat": "R8G8B8A8UNorm", "initialLayout": "ShaderReadOnly" },
      { "name": "Depth", "imageFormat": "Depth" }
    ]
  })");
  System::loadRendererConfig("test.renderer_config.json");
  EXPECT_EQ(configImageNames(), (std::vector<std::string>{"Color", "Depth"}));
  ASSERT_EQ(System::ms_InitialImageLayouts.size(), 1u);
  EXPECT_EQ(System::ms_InitialImageLayouts[0].targetLayout, uint8_t(MemoryBarrierImageLayout::kShaderReadOnly));
  EXPECT_EQ(System::ms_RenderPassEntries.size(), 1u);
  EXPECT_EQ(m_Log.count("Loading renderer config 'Test'..."), 1u);
  for (const Resources::Ref imageRef : System::ms_ConfigImages)
    EXPECT_FALSE(Resources::Image::areInternalResourcesCreated(imageRef)) << "without a device: descriptions only";

  // Cut off after the opening bracket, so parsing fails while a good configuration is loaded.
  m_Directory.writeFile("config/test.renderer_config.json", R"({ "images": [ )");
  m_Log.clear();
  EXPECT_FALSE(System::loadRendererConfig("test.renderer_config.json"));
  EXPECT_EQ(m_Log.count("Failed parsing JSON document '" + path + "'", Logging::kWarning), 1u);
  EXPECT_EQ(m_Log.count("Failed to load/parse renderer config", Logging::kError), 1u);
  // The load reports failure, yet the previous configuration is in place again. Two active images
  // instead of four, and one pass entry instead of two, show that the old objects were removed
  // before the rebuild.
  EXPECT_EQ(configImageNames(), (std::vector<std::string>{"Color", "Depth"}));
  EXPECT_EQ(Resources::Image::ms_ActiveRefs.size(), 2u) << "the old images are gone";
  EXPECT_EQ(System::ms_RenderPassEntries.size(), 1u);
}

TEST_F(RenderConfigTest, UniformBuffersAreRebuiltOnlyWhenTheConfigurationNamesThem)
{
  using Tessel::Renderer::UniformManager;
  UniformManager::ms_UniformParameters.clear();
  // Filled again after the clear, so the entries named below refer to registered parameters.
  UniformManager::registerUniformParameters();
  UniformManager::ms_CachedUniformBuffers.clear();
  const uint32_t frameBuffer = Foundation::Name("FrameBuffer").m_Hash;
  const uint32_t viewBuffer = Foundation::Name("ViewBuffer").m_Hash;

  m_Directory.writeFile("config/test.renderer_config.json", R"({
    "uniformBuffers": [ { "name": "FrameBuffer", "frequency": "PerFrame", "entries": [ "FrameParameters0" ] } ]
  })");
  System::loadRendererConfig("test.renderer_config.json");
  EXPECT_EQ(UniformManager::ms_CachedUniformBuffers.count(frameBuffer), 1u);

  m_Directory.writeFile("config/test.renderer_config.json", R"({ "name": "NoBuffers" })");
  System::loadRendererConfig("test.renderer_config.json");
  // This text has no "uniformBuffers" key, so the load leaves the cached buffers alone.
  EXPECT_EQ(UniformManager::ms_CachedUniformBuffers.count(frameBuffer), 1u) << "an earlier load's buffers stay";

  m_Directory.writeFile("config/test.renderer_config.json", R"({
    "uniformBuffers": [ { "name": "ViewBuffer", "frequency": "PerView", "entries": [ "ViewMatrix" ] } ]
  })");
  System::loadRendererConfig("test.renderer_config.json");
  // A list in the configuration replaces the whole cached set: FrameBuffer is gone because the new
  // list does not name it.
  EXPECT_EQ(UniformManager::ms_CachedUniformBuffers.count(frameBuffer), 0u);
  EXPECT_EQ(UniformManager::ms_CachedUniformBuffers.count(viewBuffer), 1u);
  // TearDown does not clear this map itself, so the test empties it before it ends.
  UniformManager::ms_CachedUniformBuffers.clear();
}

TEST_F(RenderConfigTest, TheShippedConfigurationDescribesItsImagesAndStepsCleanly)
{
  // The tests run from the shipped data directory.
  const std::filesystem::path data = std::filesystem::current_path();
  if (!std::filesystem::exists(data / "config" / "simple.renderer_config.json"))
    GTEST_SKIP() << "not started from the data directory";
  // SetUp pointed the working directory at the temporary one; the shipped files are found from the
  // data directory. TearDown restores the earlier value.
  Settings::setWorkingDirectory((data.string() + "/").c_str());
  Foundation::JsonDocument document;
  ASSERT_EQ(Settings::Internal::loadJsonFile((data / "config" / "simple.renderer_config.json").c_str(), true, document),
            Settings::Internal::JsonFileResult::kOk);
  // Uniform buffers and windows are checked for their presence alone. Images are described and
  // steps parsed below, without a full load.
  for (const char* key : {"name", "uniformBuffers", "renderWindows", "images", "renderSteps"})
    EXPECT_TRUE(document.HasMember(key)) << key;
  for (const Foundation::JsonValue& image : document["images"].GetArray())
  {
    ConfigImageDesc desc;
    EXPECT_TRUE(System::describeConfigImage(image, desc));
  }
  System::parseRenderSteps(document["renderSteps"]);
  EXPECT_GT(System::ms_RenderPassEntries.size(), 0u);
  EXPECT_EQ(m_Log.count("", Logging::kWarning), 0u);
  EXPECT_EQ(m_Log.count("", Logging::kError), 0u);
}
