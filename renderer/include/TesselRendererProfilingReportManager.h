#pragma once
// Profiling reports: on request every camera of a list is looked through for a fixed number of
// extra frames, the configured CPU and GPU timing groups are condensed into one report per
// camera, and the report is stored as JSON with a JPEG screenshot beside it. Stored reports are
// listed, grouped by scene, camera, machine and device, and compared in the debug interface.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererFoundationJSONHelper.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererResources.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Tessel::Renderer
{
struct ProfilingTimingGroup
{
  Foundation::Name name;
  Foundation::Vector<Foundation::Name> cpuScopes;
  Foundation::Vector<Foundation::Name> gpuScopes;
};

using ProfilingTimingMap = Foundation::HashMap<uint32_t, float>;

struct ProfilingReport
{
  Foundation::Name hostName;
  Foundation::Name platform;
  float targetFrameTimeInMs = 0.0f;
  Foundation::Name reportName;
  Foundation::Name contextName;
  Foundation::String annotation;
  uint64_t timestamp = 0u;
  ProfilingTimingMap timingsCpu;
  ProfilingTimingMap timingsGpu;
};

struct ProfilingReportGroup
{
  Foundation::Name hostName;
  Foundation::Name platform;
  float targetFrameTimeInMs = 0.0f;
  Foundation::Name reportName;
  Foundation::Name contextName;
  float performanceIndexInMs = 0.0f;
  float performanceIndexDifferenceInMs = 0.0f;
  Foundation::Vector<uint16_t> reportIndices;
  bool showDetails = false;
  int16_t comparedReport = -1;
};

namespace ProfilingReportManager
{
using CameraListProvider = std::function<void(Foundation::Vector<Resources::Ref>&)>;
using CaptureFinishedCallback = std::function<void()>;

namespace Internal
{
// Configuration.
extern Foundation::Vector<ProfilingTimingGroup> g_TimingGroups;
extern uint32_t g_FramesPerCamera;

// Capture.
extern bool g_ProfilingReportRequested;
extern Foundation::String g_ReportName;
extern char g_Annotation[512];
extern Foundation::Vector<Resources::Ref> g_Cameras;
extern Foundation::Vector<Resources::Ref> g_CameraStack;
extern uint32_t g_CameraCount;
extern uint32_t g_ReportsDone;
extern Foundation::Vector<CameraListProvider> g_CameraListProviders;
extern Foundation::Vector<CaptureFinishedCallback> g_CaptureFinishedCallbacks;
// Renders one whole frame (time step, time scale); the renderer's frame function by default.
using RenderFrameFunction = void (*)(float p_DeltaTime, float p_TimeScale);
extern RenderFrameFunction g_RenderFrameFunction;

// Files and listing.
extern uint8_t g_ReportsLocation;
extern int32_t g_ReportDaysToLoad;
extern Foundation::Vector<ProfilingReport> g_Reports;
extern Foundation::Vector<ProfilingReportGroup> g_ReportGroups;

// Display.
extern Foundation::HashMap<uint32_t, Resources::Ref> g_ScreenshotImages;
// Frames ended so far; a screenshot image is uploaded at the start of the frame after the one
// that created it, so it is served from then on.
extern uint32_t g_FramesEnded;
extern Foundation::HashMap<uint32_t, uint32_t> g_ScreenshotCreationFrames;
extern Foundation::String g_ReportNameFilter;
extern Foundation::String g_ContextNameFilter;
extern Foundation::String g_HostNameFilter;
extern Foundation::String g_PlatformFilter;
extern float g_MinPerformanceIndex;
extern float g_PerformanceDifferenceThreshold;
extern int32_t g_ReportsToDisplay;
extern char g_ConfigName[256];
extern bool g_ReloadReportsRequested;
} // namespace Internal

// ---- Configuration ---------------------------------------------------------------------------
// Reads ms_WorkingDirectory + "config/" + name + ".profiling_report_config.json"; on failure the
// earlier groups and frame count stay. False when the file was refused.
bool loadConfig(const Foundation::String& p_ConfigName);
// Fills a fresh group from one element of "timings", the scope lists in array order; false when
// the element is not an object with a string "name" or a scope list is not an array of strings.
bool readTimingGroup(ProfilingTimingGroup& p_Group, const Foundation::JsonValue& p_Element);
// Parses a configuration text (the loader's second half); false on bad JSON or a mistyped member.
bool parseConfig(const char* p_Text, size_t p_Size, const char* p_PathForMessages);

// ---- Capture ---------------------------------------------------------------------------------
void requestReport(const Foundation::String& p_ReportName, const Foundation::String& p_ConfigName);
void registerCallbacks(CameraListProvider p_Provider, CaptureFinishedCallback p_Finished);
// Once at the end of every rendered frame, after submission.
void sampleFrameTime();
// Folds the current timing tables into the report's group entries: an entry's first frame sets
// it to the scope sum, every later one halves the entry plus the new sum.
void accumulateTimings(ProfilingReport& p_Report);
float getPerformanceIndex(const ProfilingReport& p_Report);

// ---- Files -----------------------------------------------------------------------------------
// Full path of the reports directory with a trailing separator.
Foundation::String getReportsDirectory();
Foundation::String getReportFileStem(const ProfilingReport& p_Report);
// Requests the screenshot and writes the report file; false when the file was not written.
bool writeReport(const ProfilingReport& p_Report);
// Writes only the JSON file to p_Path.
bool writeReportFile(const char* p_Path, const ProfilingReport& p_Report);
bool loadReport(const char* p_Path, ProfilingReport& p_Report);
// Parses a report text; false (with a warning) on bad JSON or mistyped members.
bool parseReport(const char* p_Text, size_t p_Size, const char* p_PathForMessages, ProfilingReport& p_Report);
// The timestamp a report's file name ends in ("...-<seconds>.profiling_report.json"), 0 without.
uint64_t getTimestampFromFileName(const std::string& p_FileName);
void loadReports(const Foundation::String& p_Directory);
// Rebuilds the groups from Internal::g_Reports.
void groupReports();

// ---- Screenshots, filters and summaries ------------------------------------------------------
Resources::Ref getScreenshotImage(Resources::Ref& p_Result, const ProfilingReport& p_Report, bool p_Load);
bool isGroupFilteredOut(const ProfilingReportGroup& p_Group, const char* p_HostFilter, const char* p_ReportNameFilter,
                        const char* p_ContextFilter, const char* p_PlatformFilter);
void drawGroupSummary(const ProfilingReportGroup& p_Group);

struct DifferenceText
{
  bool shown;
  bool worse; // red "+%.2f ms" when set, green "%.2f ms" otherwise
  char text[32];
};
DifferenceText getDifferenceText(float p_Difference);
void drawDifferenceText(float p_Difference);

struct BarColour
{
  bool pushed; // false: the style's own colour
  uint8_t r, g, b, a;
};
BarColour getBudgetBarColour(float p_Fraction);
void drawBudgetBar(float p_TimeInMs, float p_Fraction);

// ---- Windows ---------------------------------------------------------------------------------
void drawGroupDetailsWindow(const char* p_Title, ProfilingReportGroup& p_Group);
// One bordered row per timing group, largest time first, against the previous report's map.
void drawTimingDetails(const char* p_Label, const ProfilingTimingMap& p_Timings, const ProfilingTimingMap& p_Previous,
                       float p_TargetFrameTimeInMs);
void drawNameFilterCombo(const char* p_Label, Foundation::String* p_Filter,
                         const Foundation::HashSet<uint32_t>& p_Names);
// While *p_Open, the window "[TSL] Profiling Reports"; its close button clears *p_Open.
void drawUi(bool* p_Open);
} // namespace ProfilingReportManager
} // namespace Tessel::Renderer
