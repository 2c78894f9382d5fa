#include "TesselRendererCommandBufferManagerVulkan.h"
#include "TesselRendererDebuggingVulkan.h"
#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererHelperVulkan.h"
#include "TesselRendererMemoryGpuMemoryManagerVulkan.h"
#include "TesselRendererRenderConfig.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererSettings.h"
#include "TesselRendererStatesVulkan.h"
#include "TesselRendererSystemVulkan.h"
#include "fixtures/render7/TesselRendererRenderPassTypesFixture.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace Tessel::Renderer;

namespace
{
int32_t vulkanObjectCount(const char* p_Category)
{
  return Statistics::getResourceCount(Foundation::Name(p_Category).m_Hash);
}

// The renderer configuration on lavapipe: a headless render window with its swap chain, the
// configuration images and a few render passes.
class RenderConfigGpuTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (getenv("VK_ICD_FILENAMES") == nullptr)
      setenv("VK_ICD_FILENAMES", "/usr/share/vulkan/icd.d/lvp_icd.json", 0);
    Memory::initFrameAllocator();
    m_PreviousFlags = Settings::getFlags();
    m_PreviousGeneral = Settings::ms_GeneralSettings;
    m_PreviousWorkingDirectory = Settings::ms_WorkingDirectory.c_str();
    Settings::setFlags(uint8_t(m_PreviousFlags | Settings::kValidationEnabled));
    Settings::setWorkingDirectory((m_Directory.path().string() + "/").c_str());
    std::filesystem::create_directories(m_Directory.path() / "config");
    std::filesystem::create_directories(m_Directory.path() / "media" / "pipeline_caches");
    Foundation::NameTable::init();
    Resources::Image::initializeResourceType(32u, Resources::ResourceType::kImage);
    m_Directory.writeFile("config/gpu.renderer_config.json", R"({
      "name": "GpuTest",
      "renderWindows": [
        { "title": "Tessel", "swapchainName": "Main", "dimensions": [320, 240], "windowMode": "Windowed" }
      ],
      "images": [
        { "name": "SceneColor", "renderSize": "Full", "imageFormat": "R16G16B16A16Float" },
        { "name": "HalfColor", "renderSize": "Half", "imageFormat": "B10G11R11UFloat", "initialLayout": "ShaderReadOnly" },
        { "name": "SceneDepth", "renderSize": "Full", "imageFormat": "Depth" },
        { "name": "Bloom", "renderSize": "Quarter", "imageFormat": "R16G16B16A16Float", "mipMapped": true },
        { "name": "Volume", "dimensions": [16, 16, 16], "imageFormat": "R16G16B16A16Float", "storage": true }
      ],
      "renderSteps": [
        { "type": "SwitchCamera", "cameraName": "MainCamera" },
        { "type": "RenderPassGenericFullscreen", "name": "Tonemap" },
        { "type": "RenderPassTemporalAA", "name": "TemporalAA" }
      ]
    })");
  }

  void TearDown() override
  {
    if (m_Started)
    {
      System::destroyRenderConfiguration();
      SystemVulkan::shutdown();
      SystemVulkan::destroy();
    }
    Settings::ms_GeneralSettings = m_PreviousGeneral;
    Settings::setWorkingDirectory(m_PreviousWorkingDirectory.c_str());
    Settings::setFlags(m_PreviousFlags);
  }

  bool start()
  {
    if (!SystemVulkan::initialize())
      return false;
    m_Started = true;
    Memory::GpuMemoryManagerVulkan::initialize();
    StatesVulkan::initialize();
    CommandBufferManagerVulkan::initialize(0u);
    System::ms_CurrentBufferingIndex = 0u;
    return true;
  }

  // Destroys what waits for deletion, as the frames after a reload do.
  static void drainDeletions()
  {
    SystemVulkan::flushAllFrames();
    SystemVulkan::processDeferredDeletions(true);
  }

  Testing::LogCapture m_Log;
  Testing::RenderPassTypesFixture m_Passes;
  Testing::TemporaryDirectory m_Directory{"tessel-render-config-gpu"};
  Settings::GeneralSettings m_PreviousGeneral;
  std::string m_PreviousWorkingDirectory;
  uint8_t m_PreviousFlags = 0u;
  bool m_Started = false;
};
} // namespace

TEST_F(RenderConfigGpuTest, ConfigurationImagesAreMadeWithTheirSizesAndFormatsAndReloadsLeakNothing)
{
  ASSERT_TRUE(start()) << "no Vulkan device";
  Settings::ms_GeneralSettings.backbufferSize = glm::uvec2(640u, 360u);
  const int32_t imagesBefore = vulkanObjectCount("(Vulkan) Image");
  const int32_t viewsBefore = vulkanObjectCount("(Vulkan) ImageView");

  System::loadRendererConfig("gpu.renderer_config.json");
  ASSERT_EQ(System::ms_ConfigImages.size(), 5u);
  ASSERT_EQ(System::ms_RenderWindows.size(), 1u);
  EXPECT_NE(SystemVulkan::findSwapchainEntry(Foundation::Name("Main").m_Hash), nullptr);
  EXPECT_EQ(System::ms_RenderPassInstances.size(), 2u);

  struct Expected
  {
    const char* name;
    glm::uvec3 dimensions;
    VkFormat format;
    uint8_t mips;
  };
  const Expected expected[] = {
      {"SceneColor", {640u, 360u, 1u}, VK_FORMAT_R16G16B16A16_SFLOAT, 1u},
      {"HalfColor", {320u, 180u, 1u}, VK_FORMAT_B10G11R11_UFLOAT_PACK32, 1u},
      {"SceneDepth", {640u, 360u, 1u}, VK_FORMAT_D32_SFLOAT, 1u},
      {"Bloom", {160u, 90u, 1u}, VK_FORMAT_R16G16B16A16_SFLOAT, 8u},
      {"Volume", {16u, 16u, 16u}, VK_FORMAT_R16G16B16A16_SFLOAT, 1u},
  };
  for (const Expected& image : expected)
  {
    SCOPED_TRACE(image.name);
    const Resources::Ref imageRef = Resources::Image::findByName(Foundation::Name(image.name));
    ASSERT_TRUE(imageRef.isValid());
    EXPECT_EQ(SOA_RES(Resources::Image, descDimensions, imageRef), image.dimensions);
    EXPECT_EQ(getVkFormat(Format(SOA_RES(Resources::Image, descFormat, imageRef))), image.format);
    EXPECT_EQ(SOA_RES(Resources::Image, descMipLevelCount, imageRef), image.mips);
    EXPECT_NE(SOA_RES(Resources::Image, vkImage, imageRef), VkImage(VK_NULL_HANDLE));
    EXPECT_NE(SOA_RES(Resources::Image, vkImageView, imageRef), VkImageView(VK_NULL_HANDLE));
    EXPECT_GT(SOA_RES(Resources::Image, memorySizeInBytes, imageRef), 0u);
  }
  EXPECT_EQ(vulkanObjectCount("(Vulkan) Image") - imagesBefore, 5);
  const int32_t imagesLoaded = vulkanObjectCount("(Vulkan) Image");
  const int32_t viewsLoaded = vulkanObjectCount("(Vulkan) ImageView");
  const uint32_t memoryLoaded = Memory::GpuMemoryManagerVulkan::getAllocationCount(Memory::GpuMemoryLifetime::kResolutionDependent);
  EXPECT_EQ(memoryLoaded, 5u);

  // Reloads rebuild everything; a broken file rebuilds the last one that parsed.
  for (const char* broken : {static_cast<const char*>(nullptr), "{ \"images\": "})
  {
    if (broken)
      m_Directory.writeFile("config/gpu.renderer_config.json", broken);
    System::loadRendererConfig("gpu.renderer_config.json");
    drainDeletions();
    EXPECT_EQ(System::ms_ConfigImages.size(), 5u);
    EXPECT_EQ(System::ms_RenderWindows.size(), 1u);
    EXPECT_EQ(Resources::Image::findByName(Foundation::Name("Bloom")).isValid(), true);
    EXPECT_EQ(vulkanObjectCount("(Vulkan) Image"), imagesLoaded);
    EXPECT_EQ(vulkanObjectCount("(Vulkan) ImageView"), viewsLoaded);
    EXPECT_EQ(Memory::GpuMemoryManagerVulkan::getAllocationCount(Memory::GpuMemoryLifetime::kResolutionDependent), memoryLoaded);
  }

  System::destroyRenderConfiguration();
  drainDeletions();
  EXPECT_EQ(vulkanObjectCount("(Vulkan) Image"), imagesBefore);
  EXPECT_EQ(vulkanObjectCount("(Vulkan) ImageView"), viewsBefore);
  EXPECT_EQ(Memory::GpuMemoryManagerVulkan::getAllocationCount(Memory::GpuMemoryLifetime::kResolutionDependent), 0u);
  EXPECT_EQ(m_Log.count("[Vulkan Debug Layer]"), 0u);
}
