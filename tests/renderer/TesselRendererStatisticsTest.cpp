/*
 * Checks the statistics on the CPU side, without a Vulkan device: smoothed timings, counters, the
 * hand-out of query indices, sample histories, the snapshot file, progress reports and the ImGui
 * windows. Measured values go into static maps keyed by name hash; update() ages them, the
 * histories sample them, and the dashboard and snapshot read the histories. Because these maps
 * outlive a test, the tests erase their entries first, use names of their own or put the old
 * values back. Drawing tests need a HeadlessImGui alive and a NewFrame/Render pair around each
 * draw call.
 */
#include "TesselRendererFoundationJSONHelper.h"
#include "TesselRendererSettings.h"
#include "TesselRendererStatistics.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererTemporaryDirectory.h"
#include "support/TesselRendererHeadlessImGui.h"

#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>
#include <microprofile.h>
#include <rapidjson/document.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Statistics = Tessel::Renderer::Statistics;
namespace Settings = Tessel::Renderer::Settings;
namespace Foundation = Tessel::Renderer::Foundation;
namespace Logging = Tessel::Renderer::Logging;
using Foundation::Name;


// A new value is the mean of the stored one and the sample. From 0, three samples of 10 give 5,
// then (5 + 10) / 2 = 7.5, then 8.75.
TEST(StatisticsTimings, GpuAndCpuTimingsAreSmoothedByHalvesAndClamped)
{
  const uint32_t name = Name("StatisticsTestTiming").m_Hash;
  Statistics::ms_GpuTimings.erase(name);
  const float expected[] = {5.0f, 7.5f, 8.75f};
  for (float value : expected)
  {
    Statistics::recordGpuTiming(name, 10.0f);
    EXPECT_FLOAT_EQ(Statistics::getGpuTiming(Name(name)).timeInMs, value);
  }
  // The limit of 1000 ms applies to the mean, not to the sample: clamping the sample first would
  // give (8.75 + 1000) / 2 = 504.375 here.
  Statistics::recordGpuTiming(name, 1.0e9f);
  EXPECT_FLOAT_EQ(Statistics::getGpuTiming(Name(name)).timeInMs, 1000.0f);
  Statistics::recordCpuTiming(name, 2500000u);
  EXPECT_FLOAT_EQ(Statistics::getCpuTiming(Name(name)).timeInMs, 1000.0f);
}

// The age is taken before update() advances the frame counter. At 160 the entry from frame 100 is
// exactly 60 frames old and stays; the next update sees 161 - 100 = 61 and drops it.
TEST(StatisticsTimings, UpdateDropsTimingsNotMeasuredForMoreThanSixtyFrames)
{
  const Name name("StatisticsStaleTiming");
  Statistics::ms_PipelineChangeCount = 7u;
  Statistics::ms_FrameCounter = 100u;
  Statistics::recordGpuTiming(name.m_Hash, 4.0f);
  Statistics::ms_FrameCounter = 160u;
  Statistics::update();
  EXPECT_EQ(Statistics::ms_GpuTimings.count(name.m_Hash), 1u) << "60 frames old stays";
  EXPECT_EQ(Statistics::ms_FrameCounter, 161u);
  // The update moves the pipeline changes gathered since the last one into a custom counter and
  // starts again from 0.
  EXPECT_EQ(Statistics::ms_CustomCounters[Name("TotalPipelineChangeCount").m_Hash].current, 7);
  EXPECT_EQ(Statistics::ms_PipelineChangeCount.load(), 0u);
  Statistics::update();
  EXPECT_EQ(Statistics::ms_GpuTimings.count(name.m_Hash), 0u);
  // The getter inserts a zeroed entry when the name is missing, so reading a dropped timing brings
  // its key back into the map.
  EXPECT_FLOAT_EQ(Statistics::getGpuTiming(name).timeInMs, 0.0f) << "a reader afterwards sees a fresh entry";
}

// The profiler shows the update under its own scope.
TEST(StatisticsTimings, RendererBaseLetterTheUpdateRunsInsideItsProfilerScope)
{
  Statistics::update();
  EXPECT_NE(MicroProfileFindToken("Renderer", "Statistics Update"), MICROPROFILE_INVALID_TOKEN);
}

// The first value sets both bounds. Starting them at 0 instead would leave a lowest value of 0
// that was never counted.
TEST(StatisticsCounters, NewCountersTakeTheirFirstValueAsBounds)
{
  const Name type("(Test) StatisticsType");
  Statistics::ms_TypeCounters.erase(type.m_Hash);
  Statistics::incrementTypeCounter(type);
  // The reference stays valid through the decrement below, since that changes an existing entry
  // and inserts none.
  const Statistics::ResourceCounter& counter = Statistics::ms_TypeCounters[type.m_Hash];
  EXPECT_EQ(counter.current, 1);
  EXPECT_EQ(counter.lowest, 1);
  EXPECT_EQ(counter.highest, 1);
  Statistics::decrementTypeCounter(type);
  EXPECT_EQ(counter.lowest, 0);

  const Name custom("StatisticsCustomCounter");
  Statistics::ms_CustomCounters.erase(custom.m_Hash);
  for (uint32_t value : {5u, 2u, 9u})
    Statistics::setCustomCounter(custom, value);
  const Statistics::ResourceCounter& customCounter = Statistics::ms_CustomCounters[custom.m_Hash];
  EXPECT_EQ(customCounter.current, 9);
  EXPECT_EQ(customCounter.lowest, 2);
  EXPECT_EQ(customCounter.highest, 9);
}

// Free query indices lie on a stack and an allocation pops two, begin first. Releasing the pair
// 0/1 pushes 0 and then 1, so the next allocation pops begin = 1 and end = 0. A begin index is
// therefore not always the smaller of the two.
TEST(StatisticsGpuTimings, QueryIndicesAreHandedOutInPairsAndComeBackSwapped)
{
  Tessel::Renderer::Testing::LogCapture log;
  Statistics::ms_GpuTimingEntries.clear();
  Statistics::resetTimestampQueryIndices();
  const uint16_t first = Statistics::allocateGpuTiming(Name("Render Frame"));
  const uint16_t second = Statistics::allocateGpuTiming(Name("Render Frame (compute)"));
  EXPECT_EQ(Statistics::ms_GpuTimingEntries[first].beginQueryIndex, 0u);
  EXPECT_EQ(Statistics::ms_GpuTimingEntries[first].endQueryIndex, 1u);
  EXPECT_EQ(Statistics::ms_GpuTimingEntries[second].beginQueryIndex, 2u);

  Statistics::releaseGpuTiming(first);
  const uint16_t reused = Statistics::allocateGpuTiming(Name("Reused"));
  EXPECT_EQ(reused, first) << "a released entry is taken before a new one";
  EXPECT_EQ(Statistics::ms_GpuTimingEntries[reused].beginQueryIndex, 1u);
  EXPECT_EQ(Statistics::ms_GpuTimingEntries[reused].endQueryIndex, 0u);

  // Two pairs are held already, so the loop starts at 2 and takes exactly the remaining ones.
  for (uint32_t i = 2u; i < Statistics::kTimestampQueriesPerSlot / 2u; ++i)
    EXPECT_NE(Statistics::allocateGpuTiming(Name("Filler")), Statistics::kInvalidGpuTiming);
  EXPECT_EQ(Statistics::allocateGpuTiming(Name("One Too Many")), Statistics::kInvalidGpuTiming);
  // A failed allocation still tries both pops, one for the begin and one for the end index, and
  // each reports the empty stack.
  EXPECT_EQ(log.count("No more queries available", Logging::kError), 2u) << "one report per pop";
  // The fillers were never released. Without this reset, later allocations in the same process
  // would find no free index.
  Statistics::ms_GpuTimingEntries.clear();
  Statistics::resetTimestampQueryIndices();
}

// The local maps keep this test away from the shared histories. Samples 0 to 299 fill the ring
// once and leave the oldest at index 0; the 301st overwrites slot 0, so the oldest is then at
// index 1.
TEST(StatisticsHistories, SamplesRingOverThreeHundredFramesAndTheCountWraps)
{
  Statistics::TimingHistoryMap histories;
  Statistics::TimingMap timings;
  const uint32_t name = Name("StatisticsHistory").m_Hash;
  for (uint32_t i = 0u; i < 300u; ++i)
  {
    timings[name].timeInMs = float(i);
    Statistics::_updateTimingHistories(histories, timings);
  }
  EXPECT_EQ(histories[name].firstSampleIndex, 0u);
  EXPECT_FLOAT_EQ(histories[name].samples[299], 299.0f);
  timings[name].timeInMs = 1000.0f;
  Statistics::_updateTimingHistories(histories, timings);
  EXPECT_FLOAT_EQ(histories[name].samples[0], 1000.0f);
  EXPECT_EQ(histories[name].firstSampleIndex, 1u);

  // The count is 16 bits wide, so one more sample takes it from 65535 to 0. The sample after that
  // is treated as the first of a ring that is not yet full, and the start index goes back to 0.
  histories[name].sampleCount = 65535u;
  Statistics::_updateTimingHistories(histories, timings);
  EXPECT_EQ(histories[name].sampleCount, 0u);
  Statistics::_updateTimingHistories(histories, timings);
  EXPECT_EQ(histories[name].firstSampleIndex, 0u) << "the wrapped count starts the ring again";
}

// Values are rounded to two decimals, so 4.996 becomes 5.00. Equal values need a stable sort to
// keep their order.
TEST(StatisticsHistories, RowsAreRoundedAndSortedLargestFirstKeepingTiesInOrder)
{
  Statistics::TimingHistoryMap histories;
  histories[Name("TieA").m_Hash].averageInMs = 2.5f;
  histories[Name("Largest").m_Hash].averageInMs = 7.25f;
  histories[Name("TieB").m_Hash].averageInMs = 2.5f;
  histories[Name("Rounded").m_Hash].averageInMs = 4.996f;
  Foundation::Vector<Statistics::TimingRow> rows;
  Statistics::_collectSortedTimings(histories, rows);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_FLOAT_EQ(rows[0].value, 7.25f);
  EXPECT_FLOAT_EQ(rows[1].value, 5.0f);
  // The ties keep the order in which the map yields them.
  std::vector<uint32_t> mapOrder;
  // The expected order of the ties is read from the map itself, because it depends on the name
  // hashes and not on the order of insertion.
  for (const auto& [hash, history] : histories)
    if (history.averageInMs == 2.5f)
      mapOrder.push_back(hash);
  EXPECT_EQ(rows[2].nameHash, mapOrder[0]);
  EXPECT_EQ(rows[3].nameHash, mapOrder[1]);
}

// The time stamp is passed in, which makes the file name predictable. Working directory and
// context label are global, so both are saved first and put back at the end.
TEST(StatisticsSnapshot, TheSnapshotFileReadsBackWithTheSortedRoundedAverages)
{
  Tessel::Renderer::Testing::LogCapture log;
  Tessel::Renderer::Testing::TemporaryDirectory directory("tessel-snapshot");
  // Taken as a copy, because the next call replaces the setting it is read from.
  const std::string previousDirectory = Settings::ms_WorkingDirectory.c_str();
  const Foundation::String previousLabel = Statistics::g_ContextLabel;
  Settings::setWorkingDirectory((directory.path().string() + "/").c_str());
  Statistics::g_ContextLabel = "Demo";

  Statistics::TimingHistoryMap cpu;
  cpu[Name("Render Frame").m_Hash].averageInMs = 4.7f;
  cpu[Name("Prepare Resources").m_Hash].averageInMs = 1.234f;
  Statistics::TimingHistoryMap gpu;
  const Foundation::String path = Statistics::_saveTimingsSnapshotAt(cpu, gpu, 1700000000u);
  EXPECT_STREQ(path.c_str(), (directory.path().string() + "/statistics/Demo-1700000000.timings.json").c_str());
  EXPECT_EQ(log.count("Successfully saved timings snapshot to '" + std::string(path.c_str()) + "'..."), 1u);

  std::ifstream file(path.c_str(), std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_NE(text.str().find("\n    \"context\": \"Demo\""), std::string::npos) << "four-space indentation";
  // The rounded average is a float widened to double when written, so 4.7f appears with these
  // digits. Only the raw text shows this; the comparison after parsing goes back to float.
  EXPECT_NE(text.str().find("4.699999809265137"), std::string::npos);
  rapidjson::Document document;
  document.Parse(text.str().c_str());
  ASSERT_TRUE(document.IsObject());
  EXPECT_STREQ(document["context"].GetString(), "Demo");
  EXPECT_EQ(document["timestamp"].GetUint64(), 1700000000u);
  EXPECT_FALSE(document.HasMember("camera_position")) << "no camera named ActiveCamera";
  const rapidjson::Value& timingsCpu = document["timings_cpu"];
  ASSERT_EQ(timingsCpu.MemberCount(), 2u);
  // Members are written in sorted order, largest average first, and the stored hashes are turned
  // back into names.
  EXPECT_STREQ(timingsCpu.MemberBegin()->name.GetString(), "Render Frame");
  EXPECT_FLOAT_EQ(float(timingsCpu["Render Frame"].GetDouble()), 4.7f);
  EXPECT_FLOAT_EQ(float(timingsCpu["Prepare Resources"].GetDouble()), 1.23f);
  // An empty history map still gives an object, so readers find both keys.
  EXPECT_TRUE(document["timings_gpu"].IsObject());
  EXPECT_EQ(document["timings_gpu"].MemberCount(), 0u);

  Statistics::g_ContextLabel = previousLabel;
  Settings::setWorkingDirectory(previousDirectory.c_str());
}

// Entries are keyed by the hash of their text, so a second report overwrites the first one's
// progress.
TEST(StatisticsProgress, ReportsUnderOneTextKeepTheLatestValue)
{
  const Foundation::String text = "Streaming in images...";
  Statistics::reportProgress(0.25f, text);
  Statistics::reportProgress(0.5f, text);
  const Statistics::ProgressEntry& entry = Statistics::ms_ProgressEntries[Name(text.c_str()).m_Hash];
  EXPECT_FLOAT_EQ(entry.progress, 0.5f);
  EXPECT_STREQ(entry.name.c_str(), text.c_str());
  EXPECT_GT(entry.lastReportInMs, 0u);
}

TEST(StatisticsDashboard, BarsCountersAndFiltersFollowTheirRules)
{
  struct ColourCase
  {
    float fraction;
    uint32_t colour;
  };
  // The lower bounds are exclusive: 0.76 is still orange while exactly 0.75 is yellow, and exactly
  // 0.5 is already green. Red starts somewhere above 0.9.
  const ColourCase colours[] = {{1.0f, IM_COL32(232, 77, 77, 255)},   {0.9f, IM_COL32(238, 158, 111, 255)},
                                {0.76f, IM_COL32(238, 158, 111, 255)}, {0.75f, IM_COL32(238, 238, 111, 255)},
                                {0.5f, IM_COL32(120, 238, 111, 255)},  {0.0f, IM_COL32(120, 238, 111, 255)}};
  for (const ColourCase& c : colours)
    EXPECT_EQ(Statistics::getBarColour(c.fraction), c.colour) << c.fraction;

  // Values from 1000 on are written in thousands with two decimals, so 1500 reads 1.50k while 999
  // stays as it is.
  EXPECT_STREQ(Statistics::formatCounterText(1500u, 20u, 1500u).c_str(), "1.50k (Min.: 20 / Max.: 1.50k)");
  EXPECT_STREQ(Statistics::formatCounterText(999u, 0u, 1000u).c_str(), "999 (Min.: 0 / Max.: 1.00k)");
  Statistics::ResourceCounter counter;
  counter.current = 1500;
  counter.lowest = 20;
  counter.highest = 1500;
  // The fraction is the position between the bounds: (1500 - 20) / (1500 - 20) = 1. Equal bounds
  // would divide 0 by 0, so they give 0 instead.
  EXPECT_FLOAT_EQ(Statistics::getCounterFraction(counter), 1.0f);
  counter.lowest = 1500;
  EXPECT_FLOAT_EQ(Statistics::getCounterFraction(counter), 0.0f) << "equal bounds";

  // The filter is a substring search that ignores case.
  EXPECT_TRUE(Statistics::passesFilter("(Render Pass) Bloom: Main", "PASS"));
  EXPECT_TRUE(Statistics::passesFilter("anything", ""));
  EXPECT_FALSE(Statistics::passesFilter("Render Frame", "bloom"));
}

TEST(StatisticsDashboard, DrawingUpdatesTheHistoriesEvenWhileClosed)
{
  const Tessel::Renderer::Testing::HeadlessImGui imgui;
  const Name name("DashboardTestTiming");
  Statistics::getCpuTiming(name).timeInMs = 3.0f;
  // Marks the timing as measured in the current frame, as a recording would.
  Statistics::getCpuTiming(name).lastUpdateFrame = Statistics::ms_FrameCounter;
  Statistics::setCustomCounter(Name("DashboardTestCounter"), 7u);
  for (bool open : {true, false})
  {
    const uint16_t before = Statistics::ms_CpuTimingHistories[name.m_Hash].sampleCount;
    ImGui::NewFrame();
    Statistics::drawDashboard(&open);
    ImGui::Render();
    // The cast keeps the comparison right when the 16-bit count wraps from 65535 to 0.
    EXPECT_EQ(Statistics::ms_CpuTimingHistories[name.m_Hash].sampleCount, uint16_t(before + 1u));
  }
  Statistics::ms_CpuTimingHistories[name.m_Hash].selected = true;
  bool open = true;
  ImGui::NewFrame();
  Statistics::drawDashboard(&open);
  ImGui::Render();
  EXPECT_NE(ImGui::FindWindowByName("[TSL] Timings (CPU)"), nullptr) << "a selected timing opens its graph window";
  // Removes the selected entry, so that later dashboard draws do not open its graph window again.
  Statistics::ms_CpuTimingHistories.erase(name.m_Hash);
}

TEST(StatisticsOverlay, DrawingDropsProgressReportsOlderThanASecond)
{
  const Tessel::Renderer::Testing::HeadlessImGui imgui;
  Statistics::ms_ProgressEntries.clear();
  Statistics::reportProgress(0.5f, "Fresh report");
  Statistics::reportProgress(0.5f, "Stale report");
  // One millisecond past the limit. The fresh report has to survive both frames below.
  Statistics::ms_ProgressEntries[Name("Stale report").m_Hash].lastReportInMs -= 1001u;
  for (int frame = 0; frame < 2; ++frame)
  {
    ImGui::NewFrame();
    Statistics::drawOverlay();
    ImGui::Render();
  }
  EXPECT_EQ(Statistics::ms_ProgressEntries.size(), 1u);
  EXPECT_EQ(Statistics::ms_ProgressEntries.count(Name("Fresh report").m_Hash), 1u);
  EXPECT_NE(ImGui::FindWindowByName("##Overlay"), nullptr);
  Statistics::ms_ProgressEntries.clear();
}
