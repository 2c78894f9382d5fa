// The whole renderer driven as a host drives it: start-up, render-process set-up, frames, a
// configuration reload caused by a changed file, more frames and shutdown, on lavapipe with
// validation. The system's start-up happens once per process; ctest runs each test on its own.

#include "TesselRendererFoundationDirectoryWatcher.h"
#include "TesselRendererFoundationJSONHelper.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererMemoryGpuMemoryManagerVulkan.h"
#include "TesselRendererImageFile.h"
#include "TesselRendererResourceTypeRegistry.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesMaterial.h"
#include "TesselRendererResourcesMesh.h"
#include "TesselRendererScreenshotManager.h"
#include "TesselRendererSettings.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererSystem.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererSystemReload.h"
#include "TesselRendererSystemRenderProcess.h"
#include "TesselRendererSystemVulkan.h"
#include "TesselRendererTextureFile.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererSystemVulkanFixture.h"
#include "support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Tessel::Renderer;
using Testing::LogCapture;
using Testing::TemporaryDirectory;

namespace
{
constexpr uint32_t kFramesPerPhase = 300u;
constexpr float kFrameTime = 1.0f / 60.0f;

bool g_ReloadFinished = false;
void onReloadFinished()
{
  g_ReloadFinished = true;
}

std::string readText(const std::filesystem::path& p_Path)
{
  std::ifstream file(p_Path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Live Vulkan objects by kind, as the statistics count them.
std::map<uint32_t, int32_t> snapshotResourceCounters()
{
  std::map<uint32_t, int32_t> counters;
  for (const auto& [name, counter] : Statistics::ms_TypeCounters)
    counters[name] = counter.current;
  return counters;
}

template <typename Pool>
bool existsByName(const char* p_Name)
{
  // Name lookups of some types fall back to the default resource: compare the name as well.
  const Foundation::Name name(p_Name);
  const Resources::Ref ref = Pool::findByName(name);
  return ref.isValid() && Pool::isAlive(ref) && Pool::lookup(Pool::ms_Data.name, ref) == name.m_Hash;
}

// The configuration's "clearColor" (red, green, blue, alpha from 0 to 1) as the 8-bit values of
// an unsigned-normalised image. Null when the configuration names none.
std::unique_ptr<std::array<uint8_t, 4>> findConfiguredClearColour(const std::filesystem::path& p_ConfigDirectory)
{
  Foundation::JsonDocument config;
  Foundation::JSONHelper::parseFile((p_ConfigDirectory / "simple.renderer_config.json").string().c_str(), config);
  if (config.HasParseError() || !config.IsObject() || !config.HasMember("clearColor") || !config["clearColor"].IsArray() ||
      config["clearColor"].Size() != 4u)
    return nullptr;
  auto colour = std::make_unique<std::array<uint8_t, 4>>();
  for (rapidjson::SizeType i = 0u; i < 4u; ++i)
    (*colour)[i] = uint8_t(std::lround(std::clamp(config["clearColor"][i].GetFloat(), 0.0f, 1.0f) * 255.0f));
  return colour;
}

// Takes a screenshot the way a host does and checks that every pixel has the clear colour.
void expectScreenshotShowsClearColour(const std::filesystem::path& p_Directory)
{
  const std::unique_ptr<std::array<uint8_t, 4>> expected = findConfiguredClearColour(p_Directory / "config");
  ASSERT_TRUE(expected) << "the configuration names no clear colour";
  EXPECT_EQ(ScreenshotManager::ms_RenderFrameFunction, &System::renderFrameThunk)
      << "screenshots must render their frames through the frame driver";
  if (ScreenshotManager::ms_RenderFrameFunction == nullptr)
    ScreenshotManager::ms_RenderFrameFunction = &System::renderFrameThunk;

  const std::string base = (p_Directory / "screenshot").string();
  ScreenshotManager::takeScreenshot(base.c_str(), Foundation::kPng, false);
  ScreenshotManager::waitForPendingWrites();
  int32_t width = 0;
  int32_t height = 0;
  uint8_t* pixels = Foundation::loadImageFileRGBA8((base + ".png").c_str(), width, height);
  ASSERT_NE(pixels, nullptr) << "no screenshot file";
  uint32_t wrongPixels = 0u;
  for (int32_t i = 0; i < width * height; ++i)
    for (uint32_t c = 0u; c < 4u; ++c)
      if (std::abs(int32_t(pixels[i * 4 + int32_t(c)]) - int32_t((*expected)[c])) > 2)
      {
        ++wrongPixels;
        break;
      }
  EXPECT_GT(width * height, 0);
  EXPECT_EQ(wrongPixels, 0u) << "first pixel " << int(pixels[0]) << " " << int(pixels[1]) << " " << int(pixels[2]) << " "
                             << int(pixels[3]);
  free(pixels);
}

// A configuration image that no step writes (no camera, so no lighting) must read as cleared,
// not as whatever the memory a reload hands on held before.
void expectImageHoldsOnlyZeros(const char* p_ImageName)
{
  const Resources::Ref image = Resources::Image::findByName(Foundation::Name(p_ImageName));
  ASSERT_TRUE(image.isValid()) << p_ImageName;
  const std::unique_ptr<Textures::Texture> texels(ScreenshotManager::readBackImage(image, false));
  ASSERT_TRUE(texels) << "no read-back of " << p_ImageName;
  const uint8_t* bytes = static_cast<const uint8_t*>(texels->data());
  const size_t nonZero = size_t(std::count_if(bytes, bytes + texels->size(), [](uint8_t p_Byte) { return p_Byte != 0u; }));
  EXPECT_EQ(nonZero, 0u) << p_ImageName << " holds bytes nothing wrote";
}

struct RunOptions
{
  bool synchronisationValidation;
};

class SystemFrameEndToEndTest : public ::testing::TestWithParam<RunOptions>
{
protected:
  void SetUp() override
  {
    if (System::ms_Initialized)
      GTEST_SKIP() << "the renderer starts once per process; run this test on its own";
    if (getenv("VK_ICD_FILENAMES") == nullptr)
      setenv("VK_ICD_FILENAMES", "/usr/share/vulkan/icd.d/lvp_icd.json", 0);
    // Older validation layers read the first variable, newer ones the second.
    if (GetParam().synchronisationValidation)
    {
      setenv("VK_LAYER_ENABLES", "VK_VALIDATION_FEATURE_ENABLE_SYNCHRONIZATION_VALIDATION_EXT", 1);
      setenv("VK_KHRONOS_VALIDATION_VALIDATE_SYNC", "true", 1);
    }
    prepareWorkingDirectory();
    if (HasFatalFailure())
      return;
    m_PreviousDirectory = std::filesystem::current_path();
    std::filesystem::current_path(m_Directory.path());
  }

  void TearDown() override
  {
    if (!m_PreviousDirectory.empty())
      std::filesystem::current_path(m_PreviousDirectory);
    unsetenv("VK_LAYER_ENABLES");
    unsetenv("VK_KHRONOS_VALIDATION_VALIDATE_SYNC");
  }

  // A copy of the shipped data directory whose settings turn validation on and keep the
  // backbuffer small; the copy is what the reload's file change touches. The frames draw no
  // scene and the checks read whole images for the clear colour and for zeros, which hold at any
  // size: the six hundred frames are drawn at 160 x 90, a quarter cheaper than at 320 x 180.
  void prepareWorkingDirectory()
  {
    ASSERT_TRUE(m_Directory.copyRendererDataOfWorkingDirectory()) << "run from the data directory";
    m_Directory.writeFile("settings.vulkan.json", R"({
  "validation_enabled": true,
  "renderer_config": "simple",
  "material_pass_config": "simple",
  "gpu_program_config": "vulkan",
  "backbuffer_size": [160, 90],
  "vsync": true,
  "quality_settings": "high"
})");
  }

  void renderFrames(uint32_t p_Count)
  {
    for (uint32_t i = 0u; i < p_Count; ++i)
      System::renderFrame(kFrameTime, 1.0f);
  }

  // Rewrites a watched configuration file with its own content and renders until the reload
  // it causes has finished (the watcher waits for the file to be quiet first).
  bool reloadThroughTouchedFile()
  {
    const std::filesystem::path file = m_Directory.path() / "config" / "simple.renderer_config.json";
    const std::string content = readText(file);
    // Earlier reloads (a swap chain made by the first frames) do not count.
    g_ReloadFinished = false;
    std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
    // The file watch sees the change on its own thread: frames run until the reload has come
    // (CTest's TIMEOUT bounds one that never does).
    while (!g_ReloadFinished)
    {
      System::renderFrame(kFrameTime, 1.0f);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return g_ReloadFinished;
  }

  TemporaryDirectory m_Directory{"tessel-frame"};
  std::filesystem::path m_PreviousDirectory;
};
} // namespace

TEST_P(SystemFrameEndToEndTest, RendersReloadsAndShutsDownCleanly)
{
  LogCapture logCapture;
  const std::map<uint32_t, int32_t> countersAtStart = snapshotResourceCounters();

  System::init(false, 2u);
  ASSERT_TRUE(System::ms_Initialized);
  if (!SystemVulkan::isInitialized())
    GTEST_SKIP() << "no Vulkan device";
  System::initRenderProcess();
  System::addReloadFinishedCallback(&onReloadFinished);

  // The built-in resources of every kind exist under their fixed names.
  using namespace Resources;
  for (const char* name : {"renderer_default", "renderer_default_white", "renderer_default_black"})
    EXPECT_TRUE(existsByName<Image>(name)) << "image " << name;
  EXPECT_TRUE(existsByName<Buffer>("renderer_default"));
  for (const char* name : {"Line", "Mesh", "PositionOnly", "ImGui", "ApexCloth", "ApexDestructible"})
    EXPECT_TRUE(existsByName<VertexLayout>(name)) << "vertex layout " << name;
  for (const char* name : {"renderer_default", "renderer_default_no_normal_mapping", "renderer_debug_geometry"})
    EXPECT_TRUE(existsByName<Material>(name)) << "material " << name;
  for (const char* name : {"renderer_default", "renderer_default_cube", "renderer_default_sphere", "renderer_procedural_capsule",
                           "renderer_procedural_plane"})
    EXPECT_TRUE(existsByName<Mesh>(name)) << "mesh " << name;

  const uint32_t firstFrame = System::ms_FrameCounter;
  renderFrames(kFramesPerPhase);
  EXPECT_EQ(System::ms_FrameCounter, firstFrame + kFramesPerPhase);
  EXPECT_FALSE(System::ms_IsFirstFrame);

  EXPECT_TRUE(reloadThroughTouchedFile()) << "no reload after the configuration file changed";
  renderFrames(kFramesPerPhase);
  expectScreenshotShowsClearColour(m_Directory.path());
  expectImageHoldsOnlyZeros("SceneHDR");

  System::shutdown();
  // Shutdown closes the log; the capture closes it once more when it ends.
  Logging::init();

  EXPECT_EQ(std::string(Resources::ResourceManager::buildActiveResourcesText(16u).c_str()), "")
      << "live resources after shutdown";
  const std::map<uint32_t, int32_t> countersAtEnd = snapshotResourceCounters();
  for (const auto& [name, count] : countersAtEnd)
  {
    const auto start = countersAtStart.find(name);
    EXPECT_EQ(count, start != countersAtStart.end() ? start->second : 0) << Foundation::Name(name).c_str();
  }
  EXPECT_EQ(logCapture.count("[Vulkan Debug Layer]"), 0u);
  EXPECT_EQ(logCapture.count("ASSERT HIT"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Validation, SystemFrameEndToEndTest,
                         ::testing::Values(RunOptions{false}, RunOptions{true}),
                         [](const ::testing::TestParamInfo<RunOptions>& p_Info) {
                           return p_Info.param.synchronisationValidation ? std::string("WithSynchronisationValidation")
                                                                          : std::string("Standard");
                         });

// ---- Frame begin and end on the bare Vulkan system ---------------------------------------------

namespace
{
class SystemFrameBeginEndTest : public Testing::StartedSystemVulkanFixture
{
protected:
  SystemFrameBeginEndTest() : StartedSystemVulkanFixture("tessel-frame-begin-end") {}
};
} // namespace

TEST_F(SystemFrameBeginEndTest, PairsOutsideAFrameKeepTheFrameStateAndSetTheContextOnlyWithValidation)
{
  struct Case
  {
    bool validation;
    const char* contextAfterwards;
  };
  // Without validation the context stays what a render pass set last.
  const Case cases[] = {{true, "After End Frame"}, {false, "Render Pass Context"}};
  const uint8_t startFlags = Settings::getFlags();
  for (const Case& c : cases)
  {
    System::setValidationContext("Render Pass Context");
    Settings::setFlags(c.validation ? uint8_t(startFlags | Settings::kValidationEnabled)
                                    : uint8_t(startFlags & ~Settings::kValidationEnabled));
    const uint32_t frameCounter = System::ms_FrameCounter;
    const uint32_t bufferIndex = System::ms_FrameBufferIndex;
    // Two pairs in a row share one buffer index: the second begin waits for the first submission.
    for (uint32_t pair = 0u; pair < 2u; ++pair)
    {
      System::beginFrame();
      EXPECT_NE(System::ms_CurrentPrimaryCommandBufferIndex, Vulkan::kNoCommandBuffer) << "no open command buffer";
      System::endFrame();
      EXPECT_EQ(System::ms_CurrentPrimaryCommandBufferIndex, Vulkan::kNoCommandBuffer);
    }
    EXPECT_EQ(System::ms_FrameCounter, frameCounter);
    EXPECT_EQ(System::ms_FrameBufferIndex, bufferIndex);
    EXPECT_STREQ(System::ms_ValidationContext.c_str(), c.contextAfterwards) << "validation " << c.validation;
    Settings::setFlags(startFlags);
  }
  SystemVulkan::waitForAllFrames();
}

TEST_F(SystemFrameBeginEndTest, QueuedBufferCopiesAreRecordedWholeAtTheFrameStartAndTheQueueEmpties)
{
  using Resources::Buffer;
  Foundation::NameTable::init();
  Buffer::initializeResourceType(8u, Resources::ResourceType::kBuffer);
  constexpr uint32_t kSize = 256u;
  std::vector<uint8_t> sourceBytes(kSize);
  for (uint32_t i = 0u; i < kSize; ++i)
    sourceBytes[i] = uint8_t(i * 7u + 3u);
  auto makeBuffer = [](const char* p_Name, uint32_t p_Size, const void* p_Data) {
    const Resources::Ref ref = Buffer::createResource(Foundation::Name(p_Name));
    SOA_RES(Buffer, descBufferType, ref) = Resources::BufferType::kStorage;
    SOA_RES(Buffer, descMemoryPoolType, ref) = uint8_t(Memory::GpuMemoryUsage::kStagingBuffers);
    SOA_RES(Buffer, descMemoryPoolTag, ref) = uint8_t(Memory::GpuMemoryLifetime::kDynamic);
    SOA_RES(Buffer, descSizeInBytes, ref) = p_Size;
    SOA_RES(Buffer, descData, ref) = p_Data;
    return ref;
  };
  Resources::RefList buffers = {makeBuffer("CopySource", kSize, sourceBytes.data()),
                                makeBuffer("CopyDestination", kSize, nullptr),
                                makeBuffer("CopyTooSmall", kSize / 2u, nullptr)};
  Buffer::createInternalResources(buffers);

  System::ms_PendingBufferCopies.push_back({buffers[1], buffers[0]});
  // Sizes that differ are refused: the copy would run past the smaller buffer.
  System::ms_PendingBufferCopies.push_back({buffers[2], buffers[0]});
  m_Log.clear();
  System::beginFrame();
  System::recordPendingBufferCopies(System::ms_CurrentPrimaryCommandBufferIndex);
  System::endFrame();
  EXPECT_EQ(m_Log.count("sourceSize == destinationSize"), 1u);
  EXPECT_TRUE(System::ms_PendingBufferCopies.empty());
  SystemVulkan::waitForAllFrames();

  const uint8_t* destination = static_cast<const uint8_t*>(Buffer::getMappedMemory(buffers[1]));
  ASSERT_NE(destination, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(destination, destination + kSize), sourceBytes);
  const uint8_t* untouched = static_cast<const uint8_t*>(Buffer::getMappedMemory(buffers[2]));
  ASSERT_NE(untouched, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(untouched, untouched + kSize / 2u), std::vector<uint8_t>(kSize / 2u, 0u));

  Buffer::destroyInternalResources(buffers);
  for (const Resources::Ref ref : buffers)
    Buffer::destroyResource(ref);
  SystemVulkan::flushAllFrames();
  SystemVulkan::processDeferredDeletions(true);
}
