// Profiling reports captured in-process over the shipped simple configuration on lavapipe with
// validation on: a request over two cameras renders the configured frames per camera, writes a
// JSON report and a JPEG per camera into the reports directory, a second request groups with the
// first, and the reports, group details and image comparison windows draw without a message.

#include "TesselRendererFoundationName.h"
#include "TesselRendererProfilingReportManager.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesCamera.h"
#include "TesselRendererScreenshotManager.h"
#include "TesselRendererSettings.h"
#include "TesselRendererSystem.h"
#include "TesselRendererSystemDebugUi.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererSystemVulkan.h"
#include "support/TesselRendererDataDirectoryTest.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererTestCamera.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <thread>

namespace
{
using namespace Tessel::Renderer;
using Resources::Ref;
namespace Reports = Tessel::Renderer::ProfilingReportManager;
namespace ReportState = Tessel::Renderer::ProfilingReportManager::Internal;

// Counts only the frames that pass through countedFrame; captureBothCameras sets it back to zero,
// so it covers one request at a time.
uint32_t g_CapturedFrames = 0u;

// Takes the place of the report manager's render function, so each frame it draws for a camera is
// counted and then rendered by the normal thunk. The signature must match g_RenderFrameFunction.
void countedFrame(float p_DeltaTime, float p_TimeScale)
{
  ++g_CapturedFrames;
  System::renderFrameThunk(p_DeltaTime, p_TimeScale);
}

class ProfilingReportGpuTest : public Testing::RendererDataDirectoryTest
{
protected:
  ProfilingReportGpuTest() : RendererDataDirectoryTest("tessel-profiling-report", "simple") {}

  // The negated position, as a vector, points from the camera to the origin, so cameras added here
  // face the centre of the scene from wherever they stand.
  static Ref addCamera(const char* p_Name, const glm::vec3& p_Position)
  {
    const Ref camera = Testing::createTestCamera(p_Name, p_Position, -p_Position);
    EXPECT_TRUE(camera.isValid());
    return camera;
  }

  // Counts entries whose name ends in the suffix and has something before it. Empty files are left
  // out, so a report or image that was created but never filled shows up as missing. A directory
  // that cannot be opened counts as 0, because the error code overload yields an end iterator
  // instead of throwing.
  size_t countFiles(const std::filesystem::path& p_Directory, const std::string& p_Suffix) const
  {
    size_t count = 0u;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(p_Directory, error))
    {
      const std::string name = entry.path().filename().string();
      // The length test comes first because name.size() - p_Suffix.size() is unsigned and would
      // wrap for a name shorter than the suffix.
      if (name.size() > p_Suffix.size() && name.compare(name.size() - p_Suffix.size(), std::string::npos, p_Suffix) == 0 &&
          entry.file_size() > 0u)
        ++count;
    }
    return count;
  }

  // One request of both cameras: one outer frame per camera.
  void captureBothCameras(uint32_t& p_Finished)
  {
    g_CapturedFrames = 0u;
    Reports::requestReport("GpuTestScene", "gputest");
    EXPECT_TRUE(ReportState::g_ProfilingReportRequested);
    EXPECT_EQ(ReportState::g_CameraCount, 2u);
    // The callback's counter keeps growing over both requests of the test, so the checks compare
    // with its value before this request.
    const uint32_t finishedBefore = p_Finished;
    System::renderFrame(1.0f / 60.0f, 1.0f);
    // After the first outer frame one camera is done but the request is still open, so the
    // finished callback must not have run yet. The second outer frame completes the other camera
    // and ends the request.
    EXPECT_EQ(ReportState::g_ReportsDone, 1u);
    EXPECT_EQ(p_Finished, finishedBefore);
    System::renderFrame(1.0f / 60.0f, 1.0f);
    EXPECT_FALSE(ReportState::g_ProfilingReportRequested);
    EXPECT_EQ(p_Finished, finishedBefore + 1u);
    // Only the inner frames go through g_RenderFrameFunction, so the two outer renderFrame calls
    // above add nothing to this count.
    EXPECT_EQ(g_CapturedFrames, 2u * ReportState::g_FramesPerCamera);
    // The caller counts the files on disk as soon as this method returns, so the pending image
    // writes have to be finished first.
    ScreenshotManager::waitForPendingWrites();
    SystemVulkan::waitForAllFrames();
  }
};

TEST_F(ProfilingReportGpuTest, ReportsOfTwoCamerasAreWrittenGroupedAndShown)
{
  // Created before the renderer starts, so that start-up messages also fall under the validation
  // and assert counts further down.
  Testing::LogCapture log;
  if (!startRenderer())
    GTEST_SKIP() << "no Vulkan device";
  // The position check after the first capture looks this camera up by name, so one is added when
  // the configuration has not brought its own.
  if (Resources::Camera::ms_NameResourceMap.count(Foundation::Name("ActiveCamera").m_Hash) == 0u)
    addCamera("ActiveCamera", glm::vec3(0.0f, 600.0f, 1600.0f));
  addCamera("ProfileCameraNear", glm::vec3(0.0f, 300.0f, 800.0f));
  addCamera("ProfileCameraFar", glm::vec3(1500.0f, 900.0f, 2500.0f));

  const std::filesystem::path reportsDirectory = m_Directory.path() / "shared_reports";
  std::filesystem::create_directories(reportsDirectory);
  // The directory setting is used as a plain prefix for file names, hence the trailing slash.
  // Location 1 selects this directory in place of the one under the working directory.
  Settings::profilingReportsRemoteDirectory = (reportsDirectory.string() + "/").c_str();
  ReportState::g_ReportsLocation = 1u;
  // Two groups, of which only the first lists GPU scopes. That is why each report below must hold
  // two CPU timings but a single GPU timing.
  m_Directory.writeFile("config/gputest.profiling_report_config.json",
                        R"({"timings": [{"name": "Total Frame Time", "timings_cpu": ["Begin Frame", "Render Frame", "End Frame"],
                                         "timings_gpu": ["Render Frame"]},
                                        {"name": "Transforms and Culling", "timings_cpu": ["Transforms and Culling"]}]})");

  // The shipped configuration names the whole-frame group the performance index reads.
  ASSERT_TRUE(Reports::loadConfig("default"));
  bool shipsTotal = false;
  for (const ProfilingTimingGroup& group : ReportState::g_TimingGroups)
    shipsTotal = shipsTotal || (group.name.m_Hash == Foundation::Name("Total Frame Time").m_Hash &&
                                !group.cpuScopes.empty() && !group.gpuScopes.empty());
  EXPECT_TRUE(shipsTotal);

  uint32_t finished = 0u;
  // Near is listed before Far, and this order matters: the active camera is expected at Near's
  // position once the capture is over. The second callback only counts finished requests.
  Reports::registerCallbacks(
      [](Foundation::Vector<Ref>& p_Cameras) {
        p_Cameras.push_back(Resources::Camera::findByName(Foundation::Name("ProfileCameraNear")));
        p_Cameras.push_back(Resources::Camera::findByName(Foundation::Name("ProfileCameraFar")));
      },
      [&finished]() { ++finished; });
  ReportState::g_RenderFrameFunction = &countedFrame;
  // The configuration asks for 120 frames a camera; a few frames make the same reports.
  EXPECT_EQ(ReportState::g_FramesPerCamera, 120u);
  ReportState::g_FramesPerCamera = 4u;

  captureBothCameras(finished);
  EXPECT_EQ(countFiles(reportsDirectory, ".profiling_report.json"), 2u);
  EXPECT_EQ(countFiles(reportsDirectory, ".jpg"), 2u);
  ASSERT_EQ(ReportState::g_Reports.size(), 2u);
  ASSERT_EQ(ReportState::g_ReportGroups.size(), 2u);
  const uint32_t total = Foundation::Name("Total Frame Time").m_Hash;
  for (const ProfilingReport& report : ReportState::g_Reports)
  {
    EXPECT_STREQ(report.reportName.c_str(), "GpuTestScene");
    EXPECT_EQ(report.timingsCpu.size(), 2u);
    ASSERT_EQ(report.timingsGpu.size(), 1u);
    // CPU time must be above zero, while a GPU time of exactly zero is accepted.
    EXPECT_GT(report.timingsCpu.at(total), 0.0f);
    EXPECT_GE(report.timingsGpu.at(total), 0.0f);
    // rfind with start position 0 can match only at the beginning, so this is a prefix test; the
    // device name after it varies by machine.
    EXPECT_EQ(std::string(report.platform.c_str()).rfind("[VULKAN] ", 0), 0u);
  }
  // The capture leaves the active camera where the first camera of the list looks from.
  EXPECT_EQ(SOA_RES(Resources::Camera, descPosition, Resources::Camera::findByName(Foundation::Name("ActiveCamera"))),
            glm::vec3(0.0f, 300.0f, 800.0f));

  // File names carry whole seconds: the second request starts in a later second.
  const std::time_t first = std::time(nullptr);
  while (std::time(nullptr) == first)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  captureBothCameras(finished);
  EXPECT_EQ(countFiles(reportsDirectory, ".profiling_report.json"), 4u);
  EXPECT_EQ(countFiles(reportsDirectory, ".jpg"), 4u);
  // The second capture has the same host, platform, report name and cameras, so it adds a report
  // to each existing group and makes no new group.
  ASSERT_EQ(ReportState::g_ReportGroups.size(), 2u);
  for (const ProfilingReportGroup& group : ReportState::g_ReportGroups)
  {
    ASSERT_EQ(group.reportIndices.size(), 2u);
    EXPECT_GT(ReportState::g_Reports[group.reportIndices[0]].timestamp, ReportState::g_Reports[group.reportIndices[1]].timestamp);
  }
  ReportState::g_RenderFrameFunction = &System::renderFrameThunk;

  // The windows: the reports list, one group's details and its screenshot comparison.
  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
  // A reload would rebuild the groups and lose the two display fields set next, so a pending
  // request for one is dropped before the windows are drawn.
  ReportState::g_ReloadReportsRequested = false;
  ReportState::g_ReportGroups[0].showDetails = true;
  ReportState::g_ReportGroups[0].comparedReport = 0;
  System::ms_DebugWindowFlags.profilingReports = true;
  for (uint32_t i = 0u; i < 3u; ++i)
    System::renderFrame(1.0f / 60.0f, 1.0f);
  SystemVulkan::waitForAllFrames();
  EXPECT_TRUE(System::ms_DebugWindowFlags.profilingReports);
  ASSERT_NE(ImGui::GetCurrentContext(), nullptr);
  EXPECT_NE(ImGui::FindWindowByName("[TSL] Profiling Reports"), nullptr);
  char detailsTitle[256];
  // The window is found by its exact title, so this must repeat its format: group index 0 is shown
  // as #1, with two decimals for the index.
  snprintf(detailsTitle, sizeof(detailsTitle), "Report Group #1 | PIDX: %.2f ms",
           double(ReportState::g_ReportGroups[0].performanceIndexInMs));
  EXPECT_NE(ImGui::FindWindowByName(detailsTitle), nullptr);
  bool comparisonShown = false;
  // The comparison window's title goes on after this prefix, so the windows are searched by prefix
  // and not by full name.
  for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows)
    comparisonShown = comparisonShown || std::string(window->Name).rfind("[TSL] Image Comparison | Comparing: '", 0) == 0;
  EXPECT_TRUE(comparisonShown);
  EXPECT_TRUE(ReportState::g_ReportGroups[0].showDetails);
  EXPECT_EQ(ReportState::g_ReportGroups[0].comparedReport, 0);

  System::ms_DebugWindowFlags.profilingReports = false;
  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
  EXPECT_EQ(log.count("ASSERT HIT"), 0u);
  // This is module state that outlives the test, so the default location is put back.
  ReportState::g_ReportsLocation = 0u;
  System::shutdown();
}
} // namespace
