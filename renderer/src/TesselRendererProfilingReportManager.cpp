/*
 * Captures profiling reports camera by camera and averages grouped CPU and GPU timings over the
 * frames rendered for each one. requestReport reads a JSON configuration into the timing groups,
 * collects cameras from the registered providers and raises a flag, but renders nothing itself.
 * sampleFrameTime then handles one camera per outer call: it copies the camera's view to the
 * active camera, renders the frames, folds the timings into a report and writes it. After the last
 * camera it runs the finished callbacks, loads the reports again and lowers the flag. The state is
 * shared through namespace variables without locking.
 */
#include "TesselRendererProfilingReportManager.h"

#include "TesselRendererFoundationJsonParse.h"
#include "TesselRendererErrorReport.h"
#include "TesselRendererFoundationJSONHelper.h"
#include "TesselRendererLogging.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererSettings.h"
#include "TesselRendererSettingsJson.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererVulkanState.h"


#include <ctime>

namespace Tessel::Renderer::ProfilingReportManager
{
namespace Internal
{
Foundation::Vector<ProfilingTimingGroup> g_TimingGroups;
// Zero until parseConfig accepts a file and sets 120. With zero, a capture still writes its
// report, but without timings.
uint32_t g_FramesPerCamera = 0u;

bool g_ProfilingReportRequested = false;
Foundation::String g_ReportName;
char g_Annotation[512] = {};
Foundation::Vector<Resources::Ref> g_Cameras;
// Cameras still to capture, taken from the back. g_Cameras keeps the whole list so that the
// progress display can name the current one.
Foundation::Vector<Resources::Ref> g_CameraStack;
uint32_t g_CameraCount = 0u;
uint32_t g_ReportsDone = 0u;
Foundation::Vector<CameraListProvider> g_CameraListProviders;
Foundation::Vector<CaptureFinishedCallback> g_CaptureFinishedCallbacks;
RenderFrameFunction g_RenderFrameFunction = &System::renderFrameThunk;
} // namespace Internal

using namespace Internal;

namespace
{
// A fixed step passed to every capture frame, so the simulated time does not depend on how long
// the frames really take.
constexpr float kCaptureFrameTime = 1.0f / 60.0f;
// getPerformanceIndex finds a value only if the configuration has a group with exactly this name.
constexpr const char* kTotalFrameTime = "Total Frame Time";

// A scope list is absent (no scopes) or an array of strings; anything else refuses the file.
bool readScopeNames(const Foundation::JsonValue& p_Group, const char* p_Key, Foundation::Vector<Foundation::Name>& p_Scopes)
{
  const auto member = p_Group.FindMember(p_Key);
  if (member == p_Group.MemberEnd())
    return true;
  if (!member->value.IsArray())
    return false;
  for (const Foundation::JsonValue& scope : member->value.GetArray())
  {
    if (!scope.IsString())
      return false;
    p_Scopes.push_back(Foundation::Name(scope.GetString()));
  }
  return true;
}

void accumulateSide(ProfilingTimingMap& p_Map, Foundation::Name p_GroupName, const Foundation::Vector<Foundation::Name>& p_Scopes,
                    const Statistics::TimingMap& p_Timings)
{
  if (p_Scopes.empty())
    return;
  // The first frame stores its sum; each later one is added and the result halved, so recent
  // frames weigh most. Sums of 10, 20 and 20 ms give 10, then 15, then 17.5. No frame counter is
  // needed, because emplace reports whether the entry is new.
  const auto inserted = p_Map.emplace(p_GroupName.m_Hash, 0.0f);
  float& entry = inserted.first->second;
  for (const Foundation::Name scope : p_Scopes)
  {
    // A scope without a timing in this frame counts as zero, and the group still gets its entry.
    const auto timing = p_Timings.find(scope.m_Hash);
    if (timing != p_Timings.end())
      entry += timing->second.timeInMs;
  }
  entry *= inserted.second ? 1.0f : 0.5f;
}

// Overwrites the view of p_To field by field. Both refs must have passed checkRef, since they are
// used for lookup directly.
void copyCameraParameters(Resources::Ref p_From, Resources::Ref p_To)
{
  using Resources::Camera;
  auto& data = Camera::ms_Data;
  Camera::lookup(data.descPosition, p_To) = Camera::lookup(data.descPosition, p_From);
  Camera::lookup(data.descRotation, p_To) = Camera::lookup(data.descRotation, p_From);
  Camera::lookup(data.descProjectionType, p_To) = Camera::lookup(data.descProjectionType, p_From);
  Camera::lookup(data.descFieldOfView, p_To) = Camera::lookup(data.descFieldOfView, p_From);
  Camera::lookup(data.descAspectRatio, p_To) = Camera::lookup(data.descAspectRatio, p_From);
  Camera::lookup(data.descNearPlane, p_To) = Camera::lookup(data.descNearPlane, p_From);
  Camera::lookup(data.descFarPlane, p_To) = Camera::lookup(data.descFarPlane, p_From);
  Camera::lookup(data.descJitter, p_To) = Camera::lookup(data.descJitter, p_From);
}
} // namespace

// ---- Configuration ---------------------------------------------------------------------------
bool readTimingGroup(ProfilingTimingGroup& p_Group, const Foundation::JsonValue& p_Element)
{
  if (!p_Element.IsObject())
    return false;
  const auto name = p_Element.FindMember("name");
  if (name == p_Element.MemberEnd() || !name->value.IsString())
    return false;
  p_Group.name = Foundation::Name(name->value.GetString());
  // Both lists are optional. On failure p_Group may be partly filled, which is harmless as
  // parseConfig then drops the whole list.
  return readScopeNames(p_Element, "timings_cpu", p_Group.cpuScopes) &&
         readScopeNames(p_Element, "timings_gpu", p_Group.gpuScopes);
}

bool parseConfig(const char* p_Text, size_t p_Size, const char* p_PathForMessages)
{
  Foundation::JsonDocument document;
  if (!Foundation::JsonParse::parseFileText(p_PathForMessages, p_Text, p_Size, document,
                                            Foundation::JsonParse::Comments::kRefused))
    return false;
  if (!document.IsObject())
    return false;

  // Read into a new list first, so that a refused file leaves the configuration in force.
  Foundation::Vector<ProfilingTimingGroup> groups;
  // A file without "timings" is accepted and leaves no groups.
  const auto timings = document.FindMember("timings");
  if (timings != document.MemberEnd())
  {
    if (!timings->value.IsArray())
      return false;
    groups.resize(timings->value.Size());
    for (rapidjson::SizeType i = 0u; i < timings->value.Size(); ++i)
    {
      if (!readTimingGroup(groups[i], timings->value[i]))
        return false;
    }
  }
  g_FramesPerCamera = 120u;
  g_TimingGroups = std::move(groups);
  return true;
}

bool loadConfig(const Foundation::String& p_ConfigName)
{
  const Foundation::String fileName = p_ConfigName + ".profiling_report_config.json";
  const Foundation::String path = Settings::ms_WorkingDirectory + "config/" + fileName;
  Foundation::Vector<char> text;
  // The last byte of the buffer is kept out of the parse. The subtraction is unsigned, so a
  // successful read must deliver at least one byte.
  const bool loaded = Settings::Internal::readWholeFile(path.c_str(), text) &&
                      parseConfig(text.data(), text.size() - 1u, path.c_str());
  if (!loaded)
    Logging::logMessage(Logging::kWarning, "Failed to gpu program config file '%s'!", fileName.c_str());
  return loaded;
}

// ---- Capture ---------------------------------------------------------------------------------
void registerCallbacks(CameraListProvider p_Provider, CaptureFinishedCallback p_Finished)
{
  g_CameraListProviders.push_back(std::move(p_Provider));
  g_CaptureFinishedCallbacks.push_back(std::move(p_Finished));
}

void requestReport(const Foundation::String& p_ReportName, const Foundation::String& p_ConfigName)
{
  // A second request would replace the camera lists in the middle of a capture.
  TESSELR_ASSERT(false == Internal::g_ProfilingReportRequested);
  // The result is not checked: if the file is refused, the capture goes ahead with the groups
  // already in force.
  loadConfig(p_ConfigName);
  g_ReportName = p_ReportName;

  g_Cameras.clear();
  for (const CameraListProvider& provider : g_CameraListProviders)
    provider(g_Cameras);
  // This keeps the list non-empty, which sampleFrameTime relies on when it takes the back of the
  // stack. The fallback ref may be invalid and is checked there.
  if (g_Cameras.empty())
    g_Cameras.push_back(Resources::Camera::findByName(Foundation::Name("SelectedCamera")));

  g_ProfilingReportRequested = true;
  g_CameraCount = uint32_t(g_Cameras.size());
  g_ReportsDone = 0u;
  g_CameraStack = g_Cameras;
}

void accumulateTimings(ProfilingReport& p_Report)
{
  for (const ProfilingTimingGroup& group : g_TimingGroups)
  {
    accumulateSide(p_Report.timingsCpu, group.name, group.cpuScopes, Statistics::ms_CpuTimings);
    accumulateSide(p_Report.timingsGpu, group.name, group.gpuScopes, Statistics::ms_GpuTimings);
  }
}

void sampleFrameTime()
{
  // Rendering a capture frame can lead back into this function. The nested call then only counts
  // the frame and returns, instead of starting the next camera.
  static uint32_t callDepth = 0u;
  ++g_FramesEnded;
  if (!g_ProfilingReportRequested || callDepth != 0u)
    return;
  ++callDepth;

  const Resources::Ref camera = g_CameraStack.back();
  g_CameraStack.pop_back();

  // An invalid camera (no "SelectedCamera" and no provider) or a missing "ActiveCamera" gets no
  // report: there is no view to measure. The Ref checks have said why.
  const Resources::Ref activeCamera = Resources::Camera::findByName(Foundation::Name("ActiveCamera"));
  if (Resources::Camera::checkRef(camera) && Resources::Camera::checkRef(activeCamera))
  {
    ProfilingReport report;
    report.hostName = Foundation::Name(Logging::getComputerName().c_str());
    report.platform =
        Foundation::Name((Foundation::String("[VULKAN] ") + System::ms_VulkanPhysicalDeviceProperties.deviceName).c_str());
    report.reportName = Foundation::Name(g_ReportName.c_str());
    report.contextName = Foundation::Name(Resources::Camera::lookup(Resources::Camera::ms_Data.name, camera));
    report.timestamp = uint64_t(std::time(nullptr));
    report.targetFrameTimeInMs = Settings::getTargetFrameTimeInMs();
    report.annotation = g_Annotation;

    // The copy has to come before the loop, so that all measured frames use this camera's view.
    copyCameraParameters(camera, activeCamera);
    for (uint32_t frame = 0u; frame < g_FramesPerCamera; ++frame)
    {
      if (g_RenderFrameFunction != nullptr)
        g_RenderFrameFunction(kCaptureFrameTime, 1.0f);
      // Reads the statistics as they stand after this frame, so it belongs inside the loop, after
      // the render call.
      accumulateTimings(report);
    }
    writeReport(report);
  }
  // Skipped cameras count too, which keeps the progress display in step with the stack.
  ++g_ReportsDone;

  if (g_CameraStack.empty())
  {
    // The request flag is still set while the callbacks run, so calling requestReport from one of
    // them would trip its assertion.
    for (const CaptureFinishedCallback& callback : g_CaptureFinishedCallbacks)
      callback();
    loadReports(getReportsDirectory());
    g_ProfilingReportRequested = false;
  }
  --callDepth;
  TESSELR_ASSERT(callDepth != (uint32_t)-1);
}

float getPerformanceIndex(const ProfilingReport& p_Report)
{
  // The index is the larger of the CPU and GPU frame times: 8 ms and 12 ms give 12. A missing or
  // negative entry counts as zero, so a report with neither gives 0.
  const uint32_t key = Foundation::Name(kTotalFrameTime).m_Hash;
  float cpu = 0.0f;
  const auto cpuEntry = p_Report.timingsCpu.find(key);
  if (cpuEntry != p_Report.timingsCpu.end() && cpuEntry->second >= 0.0f)
    cpu = cpuEntry->second;
  const auto gpuEntry = p_Report.timingsGpu.find(key);
  if (gpuEntry != p_Report.timingsGpu.end() && gpuEntry->second >= cpu)
    return gpuEntry->second;
  return cpu;
}
} // namespace Tessel::Renderer::ProfilingReportManager
