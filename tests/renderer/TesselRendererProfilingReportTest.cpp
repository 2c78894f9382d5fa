/*
 * Checks the profiling report manager without starting a renderer, from parsing a configuration
 * through accumulating timings to writing, listing, grouping and filtering reports. The cases pass
 * text or hand-made reports to its functions, then read the results from the return values, the
 * captured log and the manager's global state. Timing groups must be parsed before timings are
 * accumulated, because they say which scopes are summed. Report groups refer to reports by their
 * index in g_Reports, so the two lists are only meaningful together.
 */
#include "TesselRendererProfilingReportManager.h"
#include "TesselRendererSettings.h"
#include "TesselRendererStatistics.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace Tessel::Renderer;
namespace Reports = Tessel::Renderer::ProfilingReportManager;
namespace ReportState = Tessel::Renderer::ProfilingReportManager::Internal;
using Foundation::Name;

namespace
{
// The timing tables are keyed by name hash, and the entry under this name is the one the
// performance index is taken from.
const Name kTotal("Total Frame Time");

// Module state the cases change, reset around every case.
class ProfilingReportFixture : public ::testing::Test
{
protected:
  // Points the working directory at a temporary one, with the trailing slash it needs as a path
  // prefix, and gives the manager's globals known values. The frame count starts at 0, so a value
  // of 120 later shows that a configuration was really accepted.
  void SetUp() override
  {
    m_SavedWorkingDirectory = Settings::ms_WorkingDirectory;
    Settings::ms_WorkingDirectory = (m_Directory.path().string() + "/").c_str();
    ReportState::g_TimingGroups.clear();
    ReportState::g_FramesPerCamera = 0u;
    ReportState::g_Reports.clear();
    ReportState::g_ReportGroups.clear();
    ReportState::g_ReportDaysToLoad = 14;
    ReportState::g_ReportsLocation = 0u;
    ReportState::g_MinPerformanceIndex = 0.0f;
    ReportState::g_PerformanceDifferenceThreshold = 0.05f;
    Statistics::ms_CpuTimings.clear();
    Statistics::ms_GpuTimings.clear();
  }
  // The settings and tables are shared by the whole test process, so the working directory is put
  // back and the entries of this case are dropped.
  void TearDown() override
  {
    Settings::ms_WorkingDirectory = m_SavedWorkingDirectory;
    Statistics::ms_CpuTimings.clear();
    Statistics::ms_GpuTimings.clear();
    ReportState::g_Reports.clear();
    ReportState::g_ReportGroups.clear();
  }

  // Writes to config/ under the temporary working directory, which is where loadConfig looks for
  // the name with this suffix. The directory may already exist from an earlier call.
  void writeConfig(const char* p_Name, const std::string& p_Text)
  {
    std::filesystem::create_directories(m_Directory.path() / "config");
    m_Directory.writeFile((std::string("config/") + p_Name + ".profiling_report_config.json").c_str(), p_Text);
  }

  // Collects messages for the whole case; cases that count them clear it first, so that earlier
  // loads do not add to the count.
  Testing::LogCapture m_Log;
  Testing::TemporaryDirectory m_Directory{"tessel-profiling"};
  Foundation::String m_SavedWorkingDirectory;
};

// Both tables always get a total entry, so passing 0 for the GPU means a measured zero and not a
// missing one. Host and platform are fixed, which leaves the report name and camera to decide the
// group.
ProfilingReport makeReport(const char* p_Name, const char* p_Camera, uint64_t p_Timestamp, float p_Cpu, float p_Gpu)
{
  ProfilingReport report;
  report.hostName = Name("host-a");
  report.platform = Name("[VULKAN] llvmpipe");
  report.reportName = Name(p_Name);
  report.contextName = Name(p_Camera);
  report.timestamp = p_Timestamp;
  report.targetFrameTimeInMs = 16.666666f;
  report.timingsCpu[kTotal.m_Hash] = p_Cpu;
  report.timingsGpu[kTotal.m_Hash] = p_Gpu;
  return report;
}
} // namespace

// ---- Configuration ---------------------------------------------------------------------------
using ProfilingReportConfigTest = ProfilingReportFixture;

// Unknown members are ignored, both scope lists are optional, and a document without "timings" is
// accepted with no groups. A wrong type anywhere in "timings", a group without a name, or a root
// that is not an object refuses the whole file.
TEST_F(ProfilingReportConfigTest, ParsesGroupsOrRefusesMistypedFiles)
{
  struct Case
  {
    const char* text;
    bool accepted;
    size_t groups;
    size_t firstCpuScopes;
    size_t firstGpuScopes;
  };
  const Case cases[] = {
      {R"({"timings": [{"name": "Total Frame Time", "timings_cpu": ["A", "B"], "timings_gpu": ["C"]}]})", true, 1, 2, 1},
      {R"({"timings": [{"name": "G", "timings_cpu": ["A"]}], "other": 1})", true, 1, 1, 0},
      {R"({"timings": [{"name": "G", "extra": [1, 2]}, {"name": "H"}]})", true, 2, 0, 0},
      {R"({"something_else": true})", true, 0, 0, 0},
      {R"({"timings": {}})", false, 0, 0, 0},
      {R"({"timings": [3]})", false, 0, 0, 0},
      {R"({"timings": [{"timings_cpu": ["A"]}]})", false, 0, 0, 0},
      {R"({"timings": [{"name": 7}]})", false, 0, 0, 0},
      {R"({"timings": [{"name": "G", "timings_cpu": "A"}]})", false, 0, 0, 0},
      {R"({"timings": [{"name": "G", "timings_gpu": [1]}]})", false, 0, 0, 0},
      {R"([1, 2])", false, 0, 0, 0},
      {R"({"timings": [)", false, 0, 0, 0},
  };
  for (const Case& test : cases)
  {
    SCOPED_TRACE(test.text);
    // Cleared for each row, so that a refused text can be seen to leave both the groups and the
    // frame count untouched.
    ReportState::g_TimingGroups.clear();
    ReportState::g_FramesPerCamera = 0u;
    EXPECT_EQ(Reports::parseConfig(test.text, strlen(test.text), "test.json"), test.accepted);
    EXPECT_EQ(ReportState::g_FramesPerCamera, test.accepted ? 120u : 0u);
    ASSERT_EQ(ReportState::g_TimingGroups.size(), test.groups);
    // Rows without groups have no element 0 to look at.
    if (test.groups > 0u)
    {
      EXPECT_EQ(ReportState::g_TimingGroups[0].cpuScopes.size(), test.firstCpuScopes);
      EXPECT_EQ(ReportState::g_TimingGroups[0].gpuScopes.size(), test.firstGpuScopes);
    }
  }
}

TEST_F(ProfilingReportConfigTest, KeepsScopeOrderAndRegistersNames)
{
  // "Scope Two" stands before "Scope One" so that any sorting would show. Reading the texts back
  // through c_str() also proves that the names are registered as strings and not just hashed.
  const char* text = R"({"timings": [{"name": "Config Group", "timings_cpu": ["Scope Two", "Scope One"], "timings_gpu": ["Gpu Scope"]}]})";
  ASSERT_TRUE(Reports::parseConfig(text, strlen(text), "test.json"));
  const ProfilingTimingGroup& group = ReportState::g_TimingGroups[0];
  EXPECT_STREQ(group.name.c_str(), "Config Group");
  ASSERT_EQ(group.cpuScopes.size(), 2u);
  EXPECT_STREQ(group.cpuScopes[0].c_str(), "Scope Two");
  EXPECT_STREQ(group.cpuScopes[1].c_str(), "Scope One");
  EXPECT_STREQ(group.gpuScopes[0].c_str(), "Gpu Scope");
}

// One element of "timings" makes one group: its name, then each present list in array order.
TEST_F(ProfilingReportConfigTest, PassesLetterReadTimingGroupFillsOneGroupFromOneElement)
{
  struct Case
  {
    const char* element;
    bool accepted;
    const char* name;
    std::vector<std::string> cpu;
    std::vector<std::string> gpu;
  };
  // The accepted rows show that members may come in any order, that an unknown one such as
  // "colour" is skipped and that either list may be absent. The refused ones have a string where a
  // list belongs, no name, or an array in place of the object.
  const Case cases[] = {
      {R"({"name": "Total Frame Time", "timings_cpu": ["Begin Frame", "End Frame"], "timings_gpu": ["Render Frame"]})", true,
       "Total Frame Time", {"Begin Frame", "End Frame"}, {"Render Frame"}},
      {R"({"timings_gpu": ["Gpu Only Scope"], "name": "Gpu Only"})", true, "Gpu Only", {}, {"Gpu Only Scope"}},
      {R"({"name": "Cpu Only", "timings_cpu": ["Cpu Only Scope"], "colour": 3})", true, "Cpu Only", {"Cpu Only Scope"}, {}},
      {R"({"name": "Bare"})", true, "Bare", {}, {}},
      {R"({"name": "Mistyped", "timings_gpu": "Render Frame"})", false, "Mistyped", {}, {}},
      {R"({"timings_cpu": ["Begin Frame"]})", false, "", {}, {}},
      {R"(["Total Frame Time"])", false, "", {}, {}},
  };
  for (const Case& test : cases)
  {
    SCOPED_TRACE(test.element);
    Foundation::JsonDocument document;
    // Each element has to be valid JSON here, so that a refusal can only come from readTimingGroup
    // and not from the parser.
    ASSERT_FALSE(document.Parse(test.element).HasParseError());
    ProfilingTimingGroup group;
    EXPECT_EQ(Reports::readTimingGroup(group, document), test.accepted);
    // What a refused group holds is not checked, so callers should not use it.
    if (!test.accepted)
      continue;
    EXPECT_STREQ(group.name.c_str(), test.name);
    ASSERT_EQ(group.cpuScopes.size(), test.cpu.size());
    for (size_t i = 0u; i < test.cpu.size(); ++i)
      EXPECT_STREQ(group.cpuScopes[i].c_str(), test.cpu[i].c_str());
    ASSERT_EQ(group.gpuScopes.size(), test.gpu.size());
    for (size_t i = 0u; i < test.gpu.size(); ++i)
      EXPECT_STREQ(group.gpuScopes[i].c_str(), test.gpu[i].c_str());
  }
}

TEST_F(ProfilingReportConfigTest, LoadsFromConfigDirectoryAndKeepsEarlierConfigOnFailure)
{
  writeConfig("default", R"({"timings": [{"name": "Total Frame Time", "timings_cpu": ["Render Frame"]}]})");
  writeConfig("broken", R"({"timings": [)");
  EXPECT_TRUE(Reports::loadConfig("default"));
  ASSERT_EQ(ReportState::g_TimingGroups.size(), 1u);
  EXPECT_EQ(ReportState::g_FramesPerCamera, 120u);

  m_Log.clear();
  // A file that does not exist gives the load warning alone; the parser is never reached, so its
  // message must be absent.
  EXPECT_FALSE(Reports::loadConfig("missing"));
  EXPECT_EQ(m_Log.count("Failed to gpu program config file 'missing.profiling_report_config.json'!",
                        Logging::kWarning),
            1u);
  EXPECT_EQ(m_Log.count("Failed parsing JSON document"), 0u);

  m_Log.clear();
  // A file that exists but ends early gives two messages: the parser's, with the file and the
  // reason, and then the same load warning as for a missing file.
  EXPECT_FALSE(Reports::loadConfig("broken"));
  EXPECT_EQ(m_Log.count("Failed parsing JSON document '", Logging::kWarning), 1u);
  EXPECT_EQ(m_Log.count("broken.profiling_report_config.json'. Received error: '"), 1u);
  EXPECT_EQ(m_Log.count("Failed to gpu program config file 'broken.profiling_report_config.json'!"), 1u);

  // Neither failed load may disturb the configuration that was loaded first.
  ASSERT_EQ(ReportState::g_TimingGroups.size(), 1u);
  EXPECT_EQ(ReportState::g_TimingGroups[0].name.m_Hash, kTotal.m_Hash);
  EXPECT_EQ(ReportState::g_FramesPerCamera, 120u);
}

// ---- Capture ---------------------------------------------------------------------------------
using ProfilingReportCaptureTest = ProfilingReportFixture;

// The first frame sets a group's value to the sum of its scopes, and each later frame moves it
// halfway to the new sum. The latest frame therefore weighs one half and the result depends on the
// order of the frames.
TEST_F(ProfilingReportCaptureTest, GroupValueIsTheExponentialRuleOverFrames)
{
  const char* text = R"({"timings": [{"name": "Total Frame Time", "timings_cpu": ["Cpu A", "Cpu B"], "timings_gpu": ["Gpu A"]},
                                      {"name": "Cpu Only", "timings_cpu": ["Cpu A"]},
                                      {"name": "Nothing Measured", "timings_cpu": ["Never Recorded"]}]})";
  ASSERT_TRUE(Reports::parseConfig(text, strlen(text), "test.json"));

  // Sums 4, 2, 8, 6 per frame: 4, (4+2)/2 = 3, (3+8)/2 = 5.5, (5.5+6)/2 = 5.75. An arithmetic
  // mean would give 5.
  const float cpuA[] = {1.0f, 0.5f, 3.0f, 2.0f};
  const float cpuB[] = {3.0f, 1.5f, 5.0f, 4.0f};
  // These sums and halvings are exact in binary floating point, which is why the values can be
  // compared without a tolerance.
  const float expected[] = {4.0f, 3.0f, 5.5f, 5.75f};
  ProfilingReport report;
  for (size_t frame = 0u; frame < 4u; ++frame)
  {
    // SetUp emptied the table, so the first access by name creates the entry and later ones
    // overwrite it, as new measurements would.
    Statistics::getCpuTiming(Name("Cpu A")).timeInMs = cpuA[frame];
    Statistics::getCpuTiming(Name("Cpu B")).timeInMs = cpuB[frame];
    Statistics::getGpuTiming(Name("Gpu A")).timeInMs = 7.0f;
    Reports::accumulateTimings(report);
    EXPECT_EQ(report.timingsCpu.at(kTotal.m_Hash), expected[frame]) << "frame " << frame;
  }
  EXPECT_EQ(report.timingsGpu.at(kTotal.m_Hash), 7.0f);
  // The same rule for one scope: 1, then (1 + 0.5) / 2 = 0.75, then (0.75 + 3) / 2 = 1.875, then
  // (1.875 + 2) / 2 = 1.9375.
  EXPECT_EQ(report.timingsCpu.at(Name("Cpu Only").m_Hash), (((1.0f + 0.5f) * 0.5f + 3.0f) * 0.5f + 2.0f) * 0.5f);
  // A side without scopes has no entry; scopes the tables lack leave an entry of 0.
  EXPECT_EQ(report.timingsGpu.count(Name("Cpu Only").m_Hash), 0u);
  EXPECT_EQ(report.timingsCpu.at(Name("Nothing Measured").m_Hash), 0.0f);
}

TEST_F(ProfilingReportCaptureTest, ConstantTimesEndAtTheSameValueAfter120Frames)
{
  const char* text = R"({"timings": [{"name": "Total Frame Time", "timings_cpu": ["Cpu A"]}]})";
  ASSERT_TRUE(Reports::parseConfig(text, strlen(text), "test.json"));
  Statistics::getCpuTiming(Name("Cpu A")).timeInMs = 3.3f;
  ProfilingReport report;
  // The loop length is the 120 that parseConfig has just set. Averaging 3.3 with itself doubles
  // and halves it, which is exact, so no rounding error builds up over the frames.
  for (uint32_t frame = 0u; frame < ReportState::g_FramesPerCamera; ++frame)
    Reports::accumulateTimings(report);
  EXPECT_EQ(report.timingsCpu.at(kTotal.m_Hash), 3.3f);
}

// The index starts from 0 and takes the larger side, so a missing entry counts as 0 and a negative
// time never lowers it: -3 on the CPU alone gives 0, and -3 with 2 on the GPU gives 2.
TEST(ProfilingReportIndexTest, IsTheLargerOfCpuAndGpuTotalFrameTime)
{
  struct Case
  {
    bool hasCpu;
    float cpu;
    bool hasGpu;
    float gpu;
    float expected;
  };
  const Case cases[] = {
      {true, 14.2f, true, 15.1f, 15.1f}, {true, 14.2f, true, 9.0f, 14.2f}, {true, -3.0f, false, 0.0f, 0.0f},
      {true, -3.0f, true, 2.0f, 2.0f},   {false, 0.0f, true, 5.0f, 5.0f},  {false, 0.0f, false, 0.0f, 0.0f},
      {true, 4.0f, true, 4.0f, 4.0f},
  };
  for (const Case& test : cases)
  {
    ProfilingReport report;
    if (test.hasCpu)
      report.timingsCpu[kTotal.m_Hash] = test.cpu;
    if (test.hasGpu)
      report.timingsGpu[kTotal.m_Hash] = test.gpu;
    // A much larger value under another name, which must not influence the index.
    report.timingsCpu[Name("Other Group").m_Hash] = 99.0f;
    EXPECT_EQ(Reports::getPerformanceIndex(report), test.expected) << test.cpu << " / " << test.gpu;
  }
}

// ---- Files -----------------------------------------------------------------------------------
using ProfilingReportFileTest = ProfilingReportFixture;

TEST_F(ProfilingReportFileTest, FileStemAndDirectory)
{
  ProfilingReport report = makeReport("<unknown>", "SelectedCamera", 100u, 1.0f, 1.0f);
  // The stem is report name, context name and timestamp joined by dashes. Host and platform are
  // not part of it, and characters such as < and > are kept as they are.
  EXPECT_STREQ(Reports::getReportFileStem(report).c_str(), "<unknown>-SelectedCamera-100");
  EXPECT_STREQ(Reports::getReportsDirectory().c_str(), (m_Directory.path().string() + "/profiling_reports/").c_str());
  // Location 0 gave profiling_reports/ under the working directory; location 1 returns the remote
  // setting unchanged, so that setting has to carry its own trailing slash.
  Settings::profilingReportsRemoteDirectory = "/srv/share/reports/";
  ReportState::g_ReportsLocation = 1u;
  EXPECT_STREQ(Reports::getReportsDirectory().c_str(), "/srv/share/reports/");
  ReportState::g_ReportsLocation = 0u;
}

TEST_F(ProfilingReportFileTest, WrittenReportReadsBackEveryField)
{
  // The quotes in the camera name and the line break in the annotation have to be escaped in the
  // JSON. The float values need enough digits to return as the same float, since the fields and
  // tables are compared exactly.
  ProfilingReport written = makeReport("Round Trip", "Camera \"Quoted\"", 1765432100u, 14.123457f, 0.1f);
  written.annotation = "first line\nsecond line";
  written.targetFrameTimeInMs = 33.333332f;
  written.timingsCpu[Name("Tiny").m_Hash] = 1.0e-7f;
  written.timingsGpu[Name("Odd").m_Hash] = 0.30000001f;
  const std::string path = m_Directory.path("report.profiling_report.json");
  ASSERT_TRUE(Reports::writeReportFile(path.c_str(), written));

  ProfilingReport read;
  ASSERT_TRUE(Reports::loadReport(path.c_str(), read));
  EXPECT_EQ(read.hostName.m_Hash, written.hostName.m_Hash);
  EXPECT_EQ(read.platform.m_Hash, written.platform.m_Hash);
  EXPECT_EQ(read.reportName.m_Hash, written.reportName.m_Hash);
  EXPECT_EQ(read.contextName.m_Hash, written.contextName.m_Hash);
  EXPECT_EQ(read.timestamp, written.timestamp);
  EXPECT_EQ(read.targetFrameTimeInMs, written.targetFrameTimeInMs);
  EXPECT_STREQ(read.annotation.c_str(), written.annotation.c_str());
  EXPECT_EQ(read.timingsCpu, written.timingsCpu);
  EXPECT_EQ(read.timingsGpu, written.timingsGpu);

  // Read in binary mode so that line ends are not translated before the layout is compared: four
  // spaces of indent, with the host name as the first member.
  std::ifstream file(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("{\n    \"host_name\": \"host-a\",\n    \"platform\""), std::string::npos) << text;
}

TEST_F(ProfilingReportFileTest, MalformedOrMistypedReportsAreRefusedWithAWarning)
{
  // Holds the required members except "report_name", so that each row can supply it, leave it out
  // or give it the wrong type.
  const char* valid = R"("host_name": "h", "platform": "p", "context_name": "c", "annotation": "")";
  struct Case
  {
    std::string text;
    bool accepted;
  };
  // Timestamp, target time and both timing lists may be absent, but when present they must have
  // the right type, and a negative timestamp is refused. A timing needs a name; "ms" may be
  // missing or an integer, but not a string.
  const Case cases[] = {
      {std::string("{\"report_name\": \"r\", ") + valid + "}", true},
      {std::string("{\"report_name\": \"r\", ") + valid + ", \"timings_cpu\": [{\"name\": \"g\"}]}", true},
      {std::string("{\"report_name\": \"r\", ") + valid + ", \"timings_cpu\": [{\"name\": \"g\", \"ms\": 3}]}", true},
      {std::string("{") + valid + "}", false},
      {std::string("{\"report_name\": 5, ") + valid + "}", false},
      {std::string("{\"report_name\": \"r\", ") + valid + ", \"timestamp\": \"now\"}", false},
      {std::string("{\"report_name\": \"r\", ") + valid + ", \"timestamp\": -4}", false},
      {std::string("{\"report_name\": \"r\", ") + valid + ", \"platform_target_frame_time_in_ms\": []}", false},
      {std::string("{\"report_name\": \"r\", ") + valid + ", \"timings_cpu\": {}}", false},
      {std::string("{\"report_name\": \"r\", ") + valid + ", \"timings_gpu\": [{\"ms\": 1}]}", false},
      {std::string("{\"report_name\": \"r\", ") + valid + ", \"timings_gpu\": [{\"name\": \"g\", \"ms\": \"1\"}]}", false},
      {std::string("{\"report_name\": \"r\", ") + valid + ", \"timings_gpu\": [7]}", false},
      {"[]", false},
      {"{\"report_name\": ", false},
  };
  for (const Case& test : cases)
  {
    SCOPED_TRACE(test.text);
    m_Log.clear();
    ProfilingReport report;
    EXPECT_EQ(Reports::parseReport(test.text.c_str(), test.text.size(), "shared.json", report), test.accepted);
    // A refusal logs exactly one warning with the file's name, and an accepted report logs none,
    // so a bad file in a shared directory can be traced.
    EXPECT_EQ(m_Log.count("shared.json", Logging::kWarning), test.accepted ? 0u : 1u);
  }
}

TEST_F(ProfilingReportFileTest, MissingMembersReadAsZeroAndLaterDuplicatesWin)
{
  const std::string text =
      R"({"report_name": "r", "host_name": "h", "platform": "p", "context_name": "c", "annotation": "a",
          "timings_cpu": [{"name": "g", "ms": 1.5}, {"name": "g", "ms": 2.5}], "timings_gpu": [{"name": "u", "ms": 4}]})";
  ProfilingReport report;
  ASSERT_TRUE(Reports::parseReport(text.c_str(), text.size(), "r.json", report));
  EXPECT_EQ(report.timestamp, 0u);
  EXPECT_EQ(report.targetFrameTimeInMs, 0.0f);
  // Both entries named "g" land on the same hash key, so one remains and the later 2.5 replaces
  // 1.5.
  EXPECT_EQ(report.timingsCpu.size(), 1u);
  EXPECT_EQ(report.timingsCpu.at(Name("g").m_Hash), 2.5f);
  EXPECT_EQ(report.timingsGpu.at(Name("u").m_Hash), 4.0f);
}

// The number is what stands between the last dash and the suffix, so dots and dashes earlier in
// the name do no harm, and a name without a dash is read whole. Missing or non-digit text gives 0,
// which therefore means "no timestamp"; the largest 64-bit value still fits.
TEST(ProfilingReportListingTest, TimestampFromFileName)
{
  struct Case
  {
    const char* name;
    uint64_t expected;
  };
  const Case cases[] = {
      {"/dir/<unknown>-SelectedCamera-100.profiling_report.json", 100u},
      {"Scene-Camera-1765432100.profiling_report.json", 1765432100u},
      {"a.b-c-42.profiling_report.json", 42u},
      {"Scene-Camera-.profiling_report.json", 0u},
      {"Scene-Camera-x12.profiling_report.json", 0u},
      {"777.profiling_report.json", 777u},
      {"C:\\reports\\s-c-55.profiling_report.json", 55u},
      {"s-c-18446744073709551615.profiling_report.json", 18446744073709551615ull},
  };
  for (const Case& test : cases)
    EXPECT_EQ(Reports::getTimestampFromFileName(test.name), test.expected) << test.name;
}

TEST_F(ProfilingReportFileTest, ListingLoadsRecentReportsGroupsAndSortsThem)
{
  const std::filesystem::path directory = m_Directory.path() / "reports";
  std::filesystem::create_directories(directory);
  const uint64_t now = uint64_t(std::time(nullptr));
  const uint64_t day = 86400u;
  // The timestamp in the file name is passed separately from the one in the report, because the
  // name alone can tell the listing a file's age.
  const auto write = [&](const ProfilingReport& p_Report, uint64_t p_FileTimestamp) {
    ProfilingReport copy = p_Report;
    const std::string name =
        std::string(copy.reportName.c_str()) + "-" + copy.contextName.c_str() + "-" + std::to_string(p_FileTimestamp);
    ASSERT_TRUE(Reports::writeReportFile((directory / (name + ".profiling_report.json")).string().c_str(), copy));
  };
  // Far enough back that t + 200 is still in the past, as files dated in the future are left out.
  const uint64_t t = now - 1000u;
  write(makeReport("Scene", "Cam1", t, 10.0f, 11.0f), t);
  write(makeReport("Scene", "Cam1", t + 200u, 12.0f, 0.0f), t + 200u);
  write(makeReport("Scene", "Cam1", t + 100u, 9.0f, 9.5f), t + 100u);
  write(makeReport("Scene", "Cam2", t, 20.0f, 0.0f), t);
  // The limit is 14 days and excludes its own boundary: the clock cannot be earlier when the
  // listing runs, so this report is at least 14 days old and is dropped, while the 13-day one
  // stays.
  write(makeReport("Scene", "Old", now - 14u * day, 1.0f, 1.0f), now - 14u * day);
  write(makeReport("Scene", "Recent", now - 13u * day, 1.0f, 1.0f), now - 13u * day);
  write(makeReport("Scene", "Future", now + 5000u, 1.0f, 1.0f), now + 5000u);
  // Without digits the timestamp reads as 0, which is far outside the 14 days.
  m_Directory.writeFile("reports/NoDigits-Cam-.profiling_report.json", "{}");
  // The recent timestamp takes this file past the age test, so that its cut-off text is what makes
  // it fail.
  const std::string broken = "reports/Broken-Cam-" + std::to_string(t) + ".profiling_report.json";
  m_Directory.writeFile(broken.c_str(), "{\"report_name\": ");
  m_Directory.writeFile("reports/Scene-Cam1-123.jpg", "not a report");

  m_Log.clear();
  // Doubled slashes at the end of the directory are accepted here, and the call further down
  // passes none at all.
  Reports::loadReports((directory.string() + "//").c_str());
  // parseReport logs one warning for a bad text, and the load adds a second that also names the
  // file.
  EXPECT_EQ(m_Log.count("Broken-Cam-", Logging::kWarning), 2u);
  // Three reports of Cam1, one of Cam2 and the 13-day-old one remain; the old, future, undated and
  // broken files and the image do not.
  ASSERT_EQ(ReportState::g_Reports.size(), 5u);
  ASSERT_EQ(ReportState::g_ReportGroups.size(), 3u);

  // Largest performance index first: Cam2 (20), Cam1 (newest report: 12), Recent (1).
  const ProfilingReportGroup& cam2 = ReportState::g_ReportGroups[0];
  const ProfilingReportGroup& cam1 = ReportState::g_ReportGroups[1];
  EXPECT_STREQ(cam2.contextName.c_str(), "Cam2");
  EXPECT_STREQ(cam1.contextName.c_str(), "Cam1");
  EXPECT_STREQ(ReportState::g_ReportGroups[2].contextName.c_str(), "Recent");
  ASSERT_EQ(cam1.reportIndices.size(), 3u);
  // Within a group the newest report comes first, whatever order the directory listed the files
  // in.
  EXPECT_EQ(ReportState::g_Reports[cam1.reportIndices[0]].timestamp, t + 200u);
  EXPECT_EQ(ReportState::g_Reports[cam1.reportIndices[1]].timestamp, t + 100u);
  EXPECT_EQ(ReportState::g_Reports[cam1.reportIndices[2]].timestamp, t);
  EXPECT_EQ(cam1.performanceIndexInMs, 12.0f);
  // The difference is the newest report's index minus that of the one before it, 12 - max(9, 9.5)
  // = 2.5, so a positive value means slower. A group with one report, like Cam2, has 0.
  EXPECT_EQ(cam1.performanceIndexDifferenceInMs, 12.0f - 9.5f);
  EXPECT_EQ(cam2.performanceIndexDifferenceInMs, 0.0f);
  EXPECT_FALSE(cam1.showDetails);
  EXPECT_EQ(cam1.comparedReport, -1);

  // With 0 days even reports a few minutes old are too old, and loading also clears what the
  // previous call had left.
  ReportState::g_ReportDaysToLoad = 0;
  Reports::loadReports(directory.string().c_str());
  EXPECT_TRUE(ReportState::g_Reports.empty());
  EXPECT_TRUE(ReportState::g_ReportGroups.empty());

  ReportState::g_ReportDaysToLoad = 14;
  // A directory that does not exist counts as an empty one.
  Reports::loadReports((m_Directory.path() / "does-not-exist").string().c_str());
  EXPECT_TRUE(ReportState::g_ReportGroups.empty());
}

// The copies share their timings, so all groups have an index of 5 and must keep the order in
// which their first report appears. One copy differs only in its timestamp, which is not part of
// the key, and so joins the first group.
TEST_F(ProfilingReportFileTest, GroupsDifferByEveryKeyNameAndEqualIndicesKeepTheirOrder)
{
  ProfilingReport base = makeReport("Scene", "Cam", 10u, 5.0f, 0.0f);
  ProfilingReport otherHost = base;
  otherHost.hostName = Name("host-b");
  ProfilingReport otherPlatform = base;
  otherPlatform.platform = Name("[VULKAN] other device");
  ProfilingReport otherName = base;
  otherName.reportName = Name("Other Scene");
  ProfilingReport sameAsBase = base;
  sameAsBase.timestamp = 20u;
  ReportState::g_Reports = {base, otherHost, otherPlatform, otherName, sameAsBase};
  Reports::groupReports();
  ASSERT_EQ(ReportState::g_ReportGroups.size(), 4u);
  EXPECT_EQ(ReportState::g_ReportGroups[0].reportIndices.size(), 2u);
  // Index 4 is the copy with timestamp 20, which is newer than the base report at index 0 and so
  // leads the group.
  EXPECT_EQ(ReportState::g_ReportGroups[0].reportIndices[0], 4u);
  EXPECT_EQ(ReportState::g_ReportGroups[1].hostName.m_Hash, Name("host-b").m_Hash);
  EXPECT_EQ(ReportState::g_ReportGroups[2].platform.m_Hash, Name("[VULKAN] other device").m_Hash);
  EXPECT_EQ(ReportState::g_ReportGroups[3].reportName.m_Hash, Name("Other Scene").m_Hash);
}

// ---- Filters and display rules ---------------------------------------------------------------
using ProfilingReportFilterTest = ProfilingReportFixture;

// "None" switches a name filter off; otherwise the whole name has to match, including case, so
// "scene" hides "Scene" and "Cam2" hides "Cam". The minimum is inclusive: an index of 8 passes a
// minimum of 8 and is hidden at 8.5.
TEST_F(ProfilingReportFilterTest, NameFiltersAndMinimumIndex)
{
  ProfilingReportGroup group;
  group.hostName = Name("host-a");
  group.reportName = Name("Scene");
  group.contextName = Name("Cam");
  group.platform = Name("[VULKAN] llvmpipe");
  group.performanceIndexInMs = 8.0f;
  struct Case
  {
    const char* host;
    const char* report;
    const char* context;
    const char* platform;
    float minIndex;
    bool hidden;
  };
  const Case cases[] = {
      {"None", "None", "None", "None", 0.0f, false},
      {"host-a", "Scene", "Cam", "[VULKAN] llvmpipe", 0.0f, false},
      {"host-b", "None", "None", "None", 0.0f, true},
      {"None", "scene", "None", "None", 0.0f, true},
      {"None", "None", "Cam2", "None", 0.0f, true},
      {"None", "None", "None", "[VULKAN] other", 0.0f, true},
      {"None", "None", "None", "None", 8.0f, false},
      {"None", "None", "None", "None", 8.5f, true},
  };
  for (const Case& test : cases)
  {
    ReportState::g_MinPerformanceIndex = test.minIndex;
    EXPECT_EQ(Reports::isGroupFilteredOut(group, test.host, test.report, test.context, test.platform), test.hidden)
        << test.host << " " << test.report << " " << test.context << " " << test.platform << " " << test.minIndex;
  }
  ReportState::g_MinPerformanceIndex = 0.0f;
}

// A difference is shown when its size reaches the threshold, in either direction, and zero or more
// counts as worse. The text is filled in either way: 0.049 gives "+0.05 ms" but stays hidden at
// 0.05, because the unrounded value is compared. A threshold of 0 shows even a difference of 0.
TEST_F(ProfilingReportFilterTest, DifferenceTextsAgainstTheThreshold)
{
  struct Case
  {
    float threshold;
    float difference;
    bool shown;
    bool worse;
    const char* text;
  };
  const Case cases[] = {
      {0.05f, 0.05f, true, true, "+0.05 ms"}, {0.05f, 0.049f, false, true, "+0.05 ms"},
      {0.05f, -0.5f, true, false, "-0.50 ms"}, {0.05f, 1.234f, true, true, "+1.23 ms"},
      {0.05f, 0.0f, false, true, "+0.00 ms"}, {0.0f, 0.0f, true, true, "+0.00 ms"},
      {0.01f, -0.01f, true, false, "-0.01 ms"},
  };
  for (const Case& test : cases)
  {
    ReportState::g_PerformanceDifferenceThreshold = test.threshold;
    const Reports::DifferenceText text = Reports::getDifferenceText(test.difference);
    EXPECT_EQ(text.shown, test.shown) << test.difference;
    EXPECT_EQ(text.worse, test.worse) << test.difference;
    EXPECT_STREQ(text.text, test.text);
  }
}

TEST(ProfilingReportBudgetTest, BarColourByFraction)
{
  struct Case
  {
    float fraction;
    bool pushed;
    uint8_t r, g, b;
  };
  // Each step begins strictly above its limit, so exactly 0.9, 0.75 and 0.5 still get the colour
  // of the step below. A negative fraction gets no colour at all, and its channels are not
  // checked.
  const Case cases[] = {
      {1.5f, true, 232, 77, 77},   {0.91f, true, 232, 77, 77},   {0.9f, true, 238, 158, 111},
      {0.76f, true, 238, 158, 111}, {0.75f, true, 238, 238, 111}, {0.51f, true, 238, 238, 111},
      {0.5f, true, 120, 238, 111},  {0.0f, true, 120, 238, 111},  {-0.1f, false, 0, 0, 0},
  };
  for (const Case& test : cases)
  {
    const Reports::BarColour colour = Reports::getBudgetBarColour(test.fraction);
    EXPECT_EQ(colour.pushed, test.pushed) << test.fraction;
    if (test.pushed)
    {
      EXPECT_EQ(colour.r, test.r) << test.fraction;
      EXPECT_EQ(colour.g, test.g) << test.fraction;
      EXPECT_EQ(colour.b, test.b) << test.fraction;
      EXPECT_EQ(colour.a, 255u);
    }
  }
  // 90 % of the budget as the timing rows compute it: orange, not red.
  const float target = 16.666666f;
  // Multiplying by the reciprocal rounds several times and could land just above 0.9, where red
  // starts. A red channel of 238 rules out red's 232, though the step above 0.5 has the same 238.
  EXPECT_EQ(Reports::getBudgetBarColour(target * 0.9f * (1.0f / target)).r, 238u);
}
