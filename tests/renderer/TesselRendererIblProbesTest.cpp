#include "TesselRendererRenderSteps.h"
#include "TesselRendererRenderingDynamicResolution.h"
#include "TesselRendererRenderingIBL.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererFrameParameters.h"
#include "TesselRendererSettings.h"
#include "TesselRendererStatistics.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>
#include <vulkan/vulkan.h>

#include <cctype>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace Tessel::Renderer;
using namespace Tessel::Renderer::Rendering;
using Resources::Ref;

namespace
{
uint8_t g_PassFlags[1] = {kRenderPassInactive};
uint32_t g_FramesRendered = 0u;
std::vector<IBL::FinishedProbe> g_Delivered;
uint32_t g_CallbackCalls = 0u;

void countFrame(float, float)
{
  ++g_FramesRendered;
}

// A frame's first and last steps, as the frame driver runs them for a capture's face: nothing of
// the face is measured.
void frameStartAndEnd(float, float)
{
  ++g_FramesRendered;
  DynamicResolution::update();
  Statistics::update();
}

void collect(Foundation::Vector<IBL::FinishedProbe>* p_Finished)
{
  ++g_CallbackCalls;
  for (const IBL::FinishedProbe& probe : *p_Finished)
    g_Delivered.push_back(probe);
}

class IblProbesTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_WorkingDirectory = Settings::ms_WorkingDirectory.c_str();
    Settings::setWorkingDirectory((m_Directory.path().string() + "/").c_str());
    std::filesystem::create_directories(m_Directory.path() / "media");
    m_Resolution = Settings::ms_QualitySettings.cubeMapProcessingResolution;
    Settings::ms_QualitySettings.cubeMapProcessingResolution = glm::uvec2(4u, 4u);
    Resources::IrradianceProbe::initializeResourceType(640u, Resources::ResourceType::kIrradianceProbe);
    Resources::SpecularProbe::initializeResourceType(4u, Resources::ResourceType::kSpecularProbe);
    Resources::Camera::initializeResourceType(2u, Resources::ResourceType::kCamera);
    m_Camera = Resources::Camera::createResource(Foundation::Name("ActiveCamera"));
    SOA_RES(Resources::Camera, descAspectRatio, m_Camera) = 1.5f;
    SOA_RES(Resources::Camera, descFieldOfView, m_Camera) = 0.8f;
    SOA_RES(Resources::Camera, descPosition, m_Camera) = glm::vec3(1.0f, 2.0f, 3.0f);

    m_SavedTypes = System::ms_RenderPassTypeRegistry;
    m_SavedInstances = System::ms_RenderPassEntries;
    RenderPassTypeDescriptor type;
    type.name = Foundation::Name("GenericFullscreen").m_Hash;
    type.passFlags = [](Ref) -> uint8_t& { return g_PassFlags[0]; };
    System::ms_RenderPassTypeRegistry.push_back(type);
    RenderPassEntry instance;
    instance.typeIndex = uint16_t(System::ms_RenderPassTypeRegistry.size() - 1u);
    instance.name = Foundation::Name("DownsampleCubemaps").m_Hash;
    System::ms_RenderPassEntries.push_back(instance);

    IBL::ms_RenderFrameFunction = &countFrame;
    g_FramesRendered = 0u;
    g_Delivered.clear();
    g_CallbackCalls = 0u;
    static bool s_Registered = false;
    if (!s_Registered)
      IBL::registerProbesProcessedCallback(&collect);
    s_Registered = true;
    IBL::init();
  }

  void TearDown() override
  {
    IBL::shutdown();
    IBL::ms_RenderFrameFunction = nullptr;
    // Later tests look the active camera up by name.
    Resources::Camera::destroyResource(m_Camera);
    System::ms_RenderPassTypeRegistry = m_SavedTypes;
    System::ms_RenderPassEntries = m_SavedInstances;
    Settings::ms_QualitySettings.cubeMapProcessingResolution = m_Resolution;
    Settings::setWorkingDirectory(m_WorkingDirectory.c_str());
  }

  Ref makeProbe(bool p_Specular, const char* p_Name)
  {
    if (p_Specular)
      return Resources::SpecularProbe::createResource(Foundation::Name(p_Name));
    return Resources::IrradianceProbe::createResource(Foundation::Name(p_Name));
  }

  // Updates until every requested probe was delivered.
  // The prefiltering runs on the workers: a large capture under a sanitizer on two busy cores
  // takes far longer than a few thousand updates, so the wait ends on the captures being done
  // (CTest's TIMEOUT bounds a hang).
  void deliverAll()
  {
    while (IBL::getPendingCount() > 0u)
    {
      IBL::update(0u);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }

  Testing::TemporaryDirectory m_Directory{"render13-ibl"};
  Foundation::String m_WorkingDirectory;
  glm::uvec2 m_Resolution;
  Ref m_Camera;
  Foundation::Vector<RenderPassTypeDescriptor> m_SavedTypes;
  Foundation::Vector<RenderPassEntry> m_SavedInstances;
};
} // namespace

TEST(IblProbePathTest, IrradiancePathsAreLowerCasedSpecularPathsAreNot)
{
  EXPECT_EQ(IBL::Internal::buildProbePath("C:\\Game\\", Resources::ResourceType::kIrradianceProbe, "Grid_A", "Lobby"),
            "c:\\game\\media/ip_grid_a_lobby.dds");
  EXPECT_EQ(IBL::Internal::buildProbePath("C:\\Game\\", Resources::ResourceType::kSpecularProbe, "Grid_A", "Lobby"),
            "C:\\Game\\media/sp_Grid_A_Lobby.dds");
}

TEST_F(IblProbesTest, FacesAreCapturedOnePerCallLastRequestFirstAndStateIsRestored)
{
  const Ref first = makeProbe(false, "Lobby");
  const Ref second = makeProbe(false, "Hall");
  IBL::captureProbes({first, second}, "Grid");
  for (int call = 0; call < 6; ++call)
    IBL::update(1u);
  EXPECT_EQ(g_FramesRendered, 6u);
  // Five faces of the first probe captured before the last call: 0 of 2 probes complete.
  const auto capturing = Statistics::ms_ProgressEntries.find(Foundation::Name("Capturing probes...").m_Hash);
  ASSERT_NE(capturing, Statistics::ms_ProgressEntries.end());
  EXPECT_EQ(capturing->second.progress, 0.0f);
  IBL::update(1u);
  EXPECT_EQ(Statistics::ms_ProgressEntries[Foundation::Name("Capturing probes...").m_Hash].progress, 0.5f);
  EXPECT_EQ(g_CallbackCalls, 7u); // called also with nothing finished
  // Everything the capture changed is back.
  EXPECT_EQ(g_PassFlags[0] & kRenderPassInactive, kRenderPassInactive);
  EXPECT_EQ(SOA_RES(Resources::Camera, descAspectRatio, m_Camera), 1.5f);
  EXPECT_EQ(SOA_RES(Resources::Camera, descFieldOfView, m_Camera), 0.8f);
  EXPECT_EQ(SOA_RES(Resources::Camera, descPosition, m_Camera), glm::vec3(1.0f, 2.0f, 3.0f));

  deliverAll();
  ASSERT_EQ(g_Delivered.size(), 2u);
  // The probe requested last was captured (and so processed) first.
  EXPECT_EQ(g_Delivered[0].ref, second);
  EXPECT_EQ(g_Delivered[1].ref, first);
  // The whole irradiance path is lower-cased, the working directory included.
  std::string expected = std::string(Settings::ms_WorkingDirectory.c_str()) + "media/ip_grid_lobby.dds";
  for (char& c : expected)
    c = char(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_STREQ(g_Delivered[1].path.c_str(), expected.c_str());
  IBL::SHCoefficients sh;
  ASSERT_TRUE(IBL::findIrradianceCoefficients(first, sh));
  EXPECT_EQ(sh.values[0], 0.0f);
}

TEST_F(IblProbesTest, MoreProbesThanTheQueuesHoldAreAllDelivered)
{
  Foundation::Vector<Ref> probes;
  for (uint32_t i = 0u; i < IBL::kProbeQueueCapacity + 40u; ++i)
    probes.push_back(makeProbe(false, ("Probe" + std::to_string(i)).c_str()));
  IBL::captureProbes(probes, "Many");
  deliverAll();
  EXPECT_EQ(IBL::getPendingCount(), 0u);
  EXPECT_EQ(g_Delivered.size(), probes.size());
}

TEST_F(IblProbesTest, SpecularProbeFileHoldsThePrefilteredCubeMap)
{
  Testing::LogCapture log;
  const Ref probe = makeProbe(true, "Mirror");
  IBL::captureProbes({probe}, "Room");
  deliverAll();
  ASSERT_EQ(g_Delivered.size(), 1u);
  const Foundation::String path = Settings::ms_WorkingDirectory + "media/sp_Room_Mirror.dds";
  EXPECT_EQ(g_Delivered[0].path, path);
  // Without the converter the file keeps the uncompressed prefiltered cube map, and the failed
  // conversion is reported instead of passing for success.
  EXPECT_EQ(log.count("Texture converter", Logging::kWarning), 2u);
  const Textures::Texture file = Textures::loadFile(path.c_str());
  EXPECT_EQ(file.target(), Textures::Target::kCube);
  EXPECT_EQ(file.format(), uint32_t(VK_FORMAT_R32G32B32A32_SFLOAT));
  EXPECT_EQ(file.levels(), 3u);
  // The capture is black; every prefiltered texel is black and opaque.
  EXPECT_EQ(reinterpret_cast<const float*>(file.data())[3], 1.0f);
}

// The sample-count table names nine levels: a capture with more levels is reported by the
// table's size check and still filtered and written whole.
TEST_F(IblProbesTest, RendererBaseLetterACaptureWithMoreLevelsThanTheSampleTableIsReported)
{
  const struct
  {
    const char* label;
    glm::uvec2 resolution;
    uint32_t samples;
    size_t reports;
  } cases[] = {
      {"nine levels or fewer", glm::uvec2(4u, 4u), (32u * 16u + 64u * 4u + 128u) * 6u, 0u},
      {"ten levels", glm::uvec2(512u, 1u),
       (32u * 512u + 64u * 256u + 128u * 128u + 256u * (64u + 32u + 16u + 8u + 4u + 2u + 1u)) * 6u, 1u},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    Settings::ms_QualitySettings.cubeMapProcessingResolution = c.resolution;
    Testing::LogCapture log;
    const Ref probe = makeProbe(true, "Levels");
    g_Delivered.clear();
    IBL::captureProbes({probe}, "Room");
    deliverAll();
    ASSERT_EQ(g_Delivered.size(), 1u);
    EXPECT_EQ(log.count("ASSERT HIT: 'sizeof(sampleCountsPerMipLevel) / sizeof(uint32_t) >= filteredTexCube.levels()'",
                        Logging::kError),
              c.reports);
    EXPECT_EQ(log.count("ASSERT HIT", Logging::kError), c.reports);
    // Ten levels take 32 + 64 + 128 + 256 x 7 samples per texel and face.
    EXPECT_EQ(log.count("Total amount of samples: " + std::to_string(c.samples), Logging::kInfo), 1u);
    EXPECT_GT(std::filesystem::file_size(g_Delivered[0].path.c_str()), 0u);
    Resources::SpecularProbe::destroyResource(probe);
  }
}

// A capture renders its faces as frames between the scene's frames. The scene's render size
// must come out of them as the scene's own frames left it, and go on from there as if there
// had been no capture: 72 faces at once, more than the 60 frames after which the statistics
// drop a timing nobody measured, which would leave the next scene frame to steer by no time.
TEST_F(IblProbesTest, CaptureFramesLeaveTheRenderSizeToTheScenesFrames)
{
  const Settings::GeneralSettings general = Settings::ms_GeneralSettings;
  const Settings::QualitySettings quality = Settings::ms_QualitySettings;
  Settings::ms_GeneralSettings.backbufferSize = glm::uvec2(320u, 180u);
  const Foundation::Name renderFrame("Render Frame");
  const Statistics::TimingMap timings = Statistics::ms_GpuTimings;
  // A scene frame: the render size steps first, then the GPU time of an earlier frame comes back.
  const auto sceneFrame = [&]() {
    DynamicResolution::update();
    Statistics::recordGpuTiming(renderFrame.m_Hash, 40.0f);
    Statistics::update();
    return DynamicResolution::g_CurrentResolution;
  };
  Foundation::Vector<Ref> probes;
  for (int i = 0; i < 12; ++i)
    probes.push_back(makeProbe(false, ("Step" + std::to_string(i)).c_str()));
  IBL::ms_RenderFrameFunction = &frameStartAndEnd;
  std::vector<glm::uvec2> sizes[2];
  for (int captured = 0; captured < 2; ++captured)
  {
    Settings::setDynamicResolutionSettings(glm::uvec2(160u, 90u), false, 2);
    DynamicResolution::update();
    DynamicResolution::reset();
    Statistics::ms_GpuTimings.erase(renderFrame.m_Hash);
    Settings::setDynamicResolutionSettings(glm::uvec2(160u, 90u), true, 2);
    for (int frame = 0; frame < 12; ++frame)
      sizes[captured].push_back(sceneFrame());
    if (captured == 1)
    {
      g_FramesRendered = 0u;
      IBL::captureProbes(probes, "Scaled");
      IBL::update(0u);
      EXPECT_EQ(g_FramesRendered, 72u);
      EXPECT_EQ(DynamicResolution::g_CurrentResolution.x, sizes[1].back().x) << "the capture frames stepped the scene's render size";
      EXPECT_EQ(DynamicResolution::g_CurrentResolution.y, sizes[1].back().y);
    }
    for (int frame = 0; frame < 4; ++frame)
      sizes[captured].push_back(sceneFrame());
  }
  deliverAll();
  EXPECT_EQ(sizes[0].size(), 16u);
  EXPECT_LT(sizes[0][11].x, 320u) << "the scene's frames scale down";
  EXPECT_GT(sizes[0][11].x, sizes[0][15].x) << "and go on scaling down";
  for (size_t frame = 0u; frame < sizes[0].size(); ++frame)
  {
    EXPECT_EQ(sizes[1][frame].x, sizes[0][frame].x) << "scene frame " << frame + 1u;
    EXPECT_EQ(sizes[1][frame].y, sizes[0][frame].y) << "scene frame " << frame + 1u;
  }
  Settings::ms_GeneralSettings = general;
  Settings::ms_QualitySettings = quality;
  Statistics::ms_GpuTimings = timings;
  DynamicResolution::update();
  DynamicResolution::reset();
}
