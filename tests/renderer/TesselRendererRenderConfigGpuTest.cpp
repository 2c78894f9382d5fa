/*
 * Loads a renderer configuration from a JSON file on a Vulkan device and checks what exists
 * afterwards: images, swap chain, render passes, log messages and the number of live Vulkan
 * objects. The tests start the device, set the back-buffer size, call System::loadRendererConfig
 * and inspect the results through static System, Settings and Resources state. Because that state
 * is shared by the whole process, the fixture saves and restores the general settings and unloads
 * the configuration. Replaced objects are only queued for deletion, so the queue has to be drained
 * before object counts are compared.
 */
#include "TesselRendererSystemRenderStepExecution.h"
#include "TesselRendererDebuggingVulkan.h"
#include "TesselRendererHelperVulkan.h"
#include "TesselRendererRenderConfig.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererSettings.h"
#include "TesselRendererSystemVulkan.h"
#include "fixtures/render7/TesselRendererRenderPassTypesFixture.h"
#include "support/TesselRendererSystemVulkanFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

using namespace Tessel::Renderer;

namespace
{
int32_t vulkanObjectCount(const char* p_Category)
{
  return Statistics::getResourceCount(Foundation::Name(p_Category).m_Hash);
}

// The renderer configuration on lavapipe: a headless render window with its swap chain, the
// configuration images and a few render passes.
class RenderConfigGpuTest : public Testing::SystemVulkanFixture
{
protected:
  RenderConfigGpuTest() : SystemVulkanFixture("tessel-render-config-gpu") {}

  // The general settings are copied before a test can change the back-buffer size, and the config
  // directory has to exist before the file is written into it.
  void SetUp() override
  {
    SystemVulkanFixture::SetUp();
    m_PreviousGeneral = Settings::ms_GeneralSettings;
    std::filesystem::create_directories(m_Directory.path() / "config");
    Foundation::NameTable::init();
    Resources::Image::initializeResourceType(32u, Resources::ResourceType::kImage);
    // Images with a renderSize follow the back-buffer size, not the 320 x 240 of the window;
    // Volume has fixed dimensions and ignores both.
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

  // The unload needs the device, so it comes before the base class tears down. It is skipped when
  // the device never started. A test that ran to its end has already unloaded, so the call must
  // also cope with nothing being loaded.
  void TearDown() override
  {
    if (m_Started)
      System::unloadRendererConfig();
    SystemVulkanFixture::TearDown();
    Settings::ms_GeneralSettings = m_PreviousGeneral;
  }

  // Destroys what waits for deletion, as the frames after a reload do.
  static void drainDeletions()
  {
    // The flush comes first because Vulkan forbids destroying an object that submitted work may
    // still use.
    SystemVulkan::flushAllFrames();
    SystemVulkan::processDeferredDeletions(true);
  }

  Testing::RenderPassTypesFixture m_Passes;
  Settings::GeneralSettings m_PreviousGeneral;
};
} // namespace

TEST_F(RenderConfigGpuTest, ConfigurationImagesAreMadeWithTheirSizesAndFormatsAndReloadsLeakNothing)
{
  ASSERT_TRUE(start()) << "no Vulkan device";
  // Both sides divide evenly, so the expected sizes need no rounding: half is 320 x 180 and a
  // quarter is 160 x 90.
  Settings::ms_GeneralSettings.backbufferSize = glm::uvec2(640u, 360u);
  // Taken after the device has started and before the load, so that objects the fixture made
  // itself cancel out in the differences below.
  const int32_t imagesBefore = vulkanObjectCount("(Vulkan) Image");
  const int32_t viewsBefore = vulkanObjectCount("(Vulkan) ImageView");

  System::loadRendererConfig("gpu.renderer_config.json");
  ASSERT_EQ(System::ms_ConfigImages.size(), 5u);
  ASSERT_EQ(System::ms_RenderWindows.size(), 1u);
  EXPECT_NE(SystemVulkan::findSwapchainEntry(Foundation::Name("Main").m_Hash), nullptr);
  // Three steps give two entries, because SwitchCamera is a step but not a render pass.
  EXPECT_EQ(System::ms_RenderPassEntries.size(), 2u);

  struct Expected
  {
    const char* name;
    glm::uvec3 dimensions;
    VkFormat format;
    uint8_t mips;
  };
  // Bloom has the full mip chain of its longer side: 160, 80, 40, 20, 10, 5, 2, 1 makes 8 levels.
  // The others do not ask for mips and keep one.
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
    // An ASSERT rather than an EXPECT, since the reads below index the resource arrays with this
    // ref.
    ASSERT_TRUE(imageRef.isValid());
    EXPECT_EQ(SOA_RES(Resources::Image, descDimensions, imageRef), image.dimensions);
    EXPECT_EQ(getVkFormat(Format(SOA_RES(Resources::Image, descFormat, imageRef))), image.format);
    EXPECT_EQ(SOA_RES(Resources::Image, descMipLevelCount, imageRef), image.mips);
    EXPECT_NE(SOA_RES(Resources::Image, vkImage, imageRef), VkImage(VK_NULL_HANDLE));
    EXPECT_NE(SOA_RES(Resources::Image, vkImageView, imageRef), VkImageView(VK_NULL_HANDLE));
    EXPECT_GT(SOA_RES(Resources::Image, memorySizeInBytes, imageRef), 0u);
  }
  // The difference is the configuration images alone; the swap chain made by the same load adds
  // nothing to this category.
  EXPECT_EQ(vulkanObjectCount("(Vulkan) Image") - imagesBefore, 5);
  const int32_t imagesLoaded = vulkanObjectCount("(Vulkan) Image");
  const int32_t viewsLoaded = vulkanObjectCount("(Vulkan) ImageView");
  // This count is compared without a baseline: it expects one allocation per configuration image,
  // with Volume included although its size is fixed, and no other resolution-dependent allocation
  // alive.
  const uint32_t memoryLoaded = Memory::GpuMemoryManagerVulkan::getAllocationCount(Memory::GpuMemoryLifetime::kResolutionDependent);
  EXPECT_EQ(memoryLoaded, 5u);

  // Reloads rebuild everything; a broken file rebuilds the last one that parsed.
  for (const char* broken : {static_cast<const char*>(nullptr), "{ \"images\": "})
  {
    // The first round has a null pointer and reloads the file unchanged; the second overwrites it
    // with JSON that ends in mid-object. The cast in the list gives both elements the same type,
    // which the braced list needs.
    if (broken)
      m_Directory.writeFile("config/gpu.renderer_config.json", broken);
    System::loadRendererConfig("gpu.renderer_config.json");
    // Without this the images of the previous load would still be waiting for deletion and be
    // counted together with their replacements.
    drainDeletions();
    EXPECT_EQ(System::ms_ConfigImages.size(), 5u);
    EXPECT_EQ(System::ms_RenderWindows.size(), 1u);
    EXPECT_EQ(Resources::Image::findByName(Foundation::Name("Bloom")).isValid(), true);
    EXPECT_EQ(vulkanObjectCount("(Vulkan) Image"), imagesLoaded);
    EXPECT_EQ(vulkanObjectCount("(Vulkan) ImageView"), viewsLoaded);
    EXPECT_EQ(Memory::GpuMemoryManagerVulkan::getAllocationCount(Memory::GpuMemoryLifetime::kResolutionDependent), memoryLoaded);
  }

  System::unloadRendererConfig();
  drainDeletions();
  EXPECT_EQ(vulkanObjectCount("(Vulkan) Image"), imagesBefore);
  EXPECT_EQ(vulkanObjectCount("(Vulkan) ImageView"), viewsBefore);
  EXPECT_EQ(Memory::GpuMemoryManagerVulkan::getAllocationCount(Memory::GpuMemoryLifetime::kResolutionDependent), 0u);
  EXPECT_EQ(m_Log.count("[Vulkan Debug Layer]"), 0u);
}

// A bad entry costs only itself: the three images with impossible sizes are dropped with a
// warning, while wrongly typed keys fall back to defaults and the image is still made.
TEST_F(RenderConfigGpuTest, ImagesBeyondTheDeviceLimitsOrWithWrongTypedKeysAreNamed)
{
  ASSERT_TRUE(start()) << "no Vulkan device";
  Settings::ms_GeneralSettings.backbufferSize = glm::uvec2(640u, 360u);
  m_Directory.writeFile("config/gpu.renderer_config.json", R"({
    "clearColor": "red",
    "images": [
      { "name": "Huge3D", "dimensions": [65536, 65536, 4096], "imageFormat": "R16G16B16A16Float" },
      { "name": "TooWide", "dimensions": [1000000, 4], "imageFormat": "R8UNorm" },
      { "name": "Empty", "dimensions": [0, 4], "imageFormat": "R8UNorm" },
      { "name": "Fits", "renderSize": 7, "mipMapped": "yes", "imageFormat": "R8UNorm" }
    ]
  })");
  // Start-up messages are dropped here, so the exact counts below cover the load alone.
  m_Log.clear();
  System::loadRendererConfig("gpu.renderer_config.json");
  // The limits differ between devices, so the expected messages are built from the values
  // reported. Huge3D is held against the 3D limit; TooWide gives two dimensions, gets a depth of 1
  // and is held against the 2D limit.
  const uint32_t limit3D = System::ms_VulkanPhysicalDeviceProperties.limits.maxImageDimension3D;
  const uint32_t limit2D = System::ms_VulkanPhysicalDeviceProperties.limits.maxImageDimension2D;
  EXPECT_EQ(m_Log.count("Configuration image 'Huge3D' of 65536 x 65536 x 4096 is larger than the device's limit of " +
                            std::to_string(limit3D),
                        Logging::kWarning),
            1u);
  EXPECT_EQ(m_Log.count("Configuration image 'TooWide' of 1000000 x 4 x 1 is larger than the device's limit of " +
                            std::to_string(limit2D),
                        Logging::kWarning),
            1u);
  EXPECT_EQ(m_Log.count("Configuration image 'Empty' has a side of 0", Logging::kWarning), 1u);
  // Messages about keys begin with the quoted path of the file, and name an image's key by the
  // image's name, not by its index in the array.
  const std::string file = "'" + (m_Directory.path() / "config" / "gpu.renderer_config.json").string() + "': ";
  EXPECT_EQ(m_Log.count(file + "\"clearColor\" should be an array of up to four numbers; using [0, 0, 0, 1]"), 1u);
  EXPECT_EQ(m_Log.count(file + "\"images/Fits/renderSize\" should be a render size name"), 1u);
  EXPECT_EQ(m_Log.count(file + "\"images/Fits/mipMapped\" should be true or false; using false"), 1u);
  ASSERT_EQ(System::ms_ConfigImages.size(), 1u);
  const Resources::Ref fits = Resources::Image::findByName(Foundation::Name("Fits"));
  ASSERT_TRUE(fits.isValid());
  // The number given as renderSize was ignored, which leaves the full back-buffer size.
  EXPECT_EQ(SOA_RES(Resources::Image, descDimensions, fits), glm::uvec3(640u, 360u, 1u));
  EXPECT_NE(SOA_RES(Resources::Image, vkImage, fits), VkImage(VK_NULL_HANDLE));
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);
  EXPECT_EQ(validationMessages(), 0u);
  System::unloadRendererConfig();
  drainDeletions();
}

// A back-buffer size set before the load (as the hosts do before start-up) is met by the swap
// chain and images the load makes. A request left standing made the first surface check, which
// the frame end runs once a second of wall-clock time has passed, rebuild the swap chain and
// reload the configuration at whatever frame that was: the instances' previous transforms and
// the passes' histories were reset there, so the picture depended on the machine's load. The
// frames here span more than a second, so that the check runs whatever state its clock is in.
// A size set after the load still asks for the rebuild.
TEST_F(RenderConfigGpuTest, ALoadAnswersTheSwapchainRequestOfASizeSetBeforeIt)
{
  ASSERT_TRUE(start()) << "no Vulkan device";
  Settings::ms_GeneralSettings.backbufferSize = glm::uvec2(640u, 360u);
  // With the flag lowered and a different size in place, the ASSERT below shows that
  // setBackbufferSize is what raises the request.
  Settings::setSwapchainUpdateRequired(false);
  Settings::setBackbufferSize(glm::uvec2(320u, 180u));
  ASSERT_TRUE(Settings::ms_SwapchainUpdateRequired);

  System::loadRendererConfig("gpu.renderer_config.json");
  const SwapchainEntry* entry = SystemVulkan::findSwapchainEntry(Foundation::Name("Main").m_Hash);
  ASSERT_NE(entry, nullptr);
  ASSERT_FALSE(entry->imageRefs.empty());
  // Kept as a witness: a rebuilt swap chain would replace its images, and this ref would no longer
  // be alive.
  const Resources::Ref firstImage = entry->imageRefs[0];
  const Resources::Ref scene = Resources::Image::findByName(Foundation::Name("SceneColor"));
  ASSERT_TRUE(scene.isValid());
  EXPECT_EQ(SOA_RES(Resources::Image, descDimensions, scene), glm::uvec3(320u, 180u, 1u));
  EXPECT_FALSE(Settings::ms_SwapchainUpdateRequired);

  // The hook is a plain function pointer, so the lambda cannot capture and the counter has to be
  // static. It is set to zero separately because a static keeps its value if the test is repeated
  // in one process.
  static uint32_t s_Reloads = 0u;
  s_Reloads = 0u;
  void (*const previousReload)() = System::ms_ReloadConfigurationFunction;
  System::ms_ReloadConfigurationFunction = [] { ++s_Reloads; };
  for (uint32_t frame = 0u; frame < 2u; ++frame)
  {
    SystemVulkan::waitForFrame();
    endFrame();
    // The pause lies between the two frame ends, so they are more than a second apart and the
    // second one is due for the check even if the first has just run it.
    if (frame == 0u)
      std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  }
  SystemVulkan::waitForAllFrames();
  System::ms_ReloadConfigurationFunction = previousReload;
  EXPECT_EQ(s_Reloads, 0u);
  EXPECT_TRUE(Resources::Image::isAlive(firstImage));
  // The one message belongs to the load itself; a second would mean that a frame end rebuilt the
  // swap chain.
  EXPECT_EQ(m_Log.count("Creating/updating Vulkan Swapchain"), 1u);

  Settings::setBackbufferSize(glm::uvec2(640u, 360u));
  EXPECT_TRUE(Settings::ms_SwapchainUpdateRequired);
  // The request is a static that this fixture's TearDown does not restore, so it is lowered here
  // to keep it from reaching later tests.
  Settings::setSwapchainUpdateRequired(false);
  System::unloadRendererConfig();
  drainDeletions();
  EXPECT_EQ(validationMessages(), 0u);
}
