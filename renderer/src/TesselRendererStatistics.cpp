/*
 * Keeps the renderer's runtime statistics in namespace-level containers that the dashboard and
 * overlay read directly. Raw CPU and GPU samples are folded into the timing maps,
 * _updateTimingHistories turns those into ring buffers and slow averages, and
 * _collectSortedTimings makes rows from the averages for display and for the JSON snapshot. GPU
 * timings also need a pair of timestamp query indices, taken from a free list that
 * resetTimestampQueryIndices has to fill first. update closes a frame: it publishes the pipeline
 * change count, drops stale timings and advances the frame counter against which their age is
 * measured.
 */
#include "TesselRendererStatistics.h"

#include "TesselRendererFoundationJSONHelper.h"
#include "TesselRendererLogging.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererSettings.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace Tessel::Renderer::Statistics
{
bool ms_Enabled = true;
uint32_t ms_FrameCounter = 0u;
// Atomic because update drains it with an exchange; the total ends up in a custom counter.
std::atomic<uint64_t> ms_PipelineChangeCount{0u};
TimingMap ms_CpuTimings;
TimingMap ms_GpuTimings;
// The position in this vector is the handle returned by allocateGpuTiming, so released entries
// stay in place and are reused instead of being erased.
Foundation::Vector<GpuTimingEntry> ms_GpuTimingEntries;
// Free list used as a stack: indices are popped from and pushed to the back.
Foundation::Vector<uint32_t> ms_VulkanAvailableTimestampQueryIndices;
CounterMap ms_TypeCounters;
CounterMap ms_CustomCounters;
Foundation::HashMap<uint32_t, MemoryUsage> ms_MemoryTrackingEntries;
Foundation::Vector<ResourceTrackingEntry> ms_TrackedResources;
Foundation::Vector<Memory::TlsfAllocator*> ms_TrackedAllocators;
Foundation::HashMap<uint32_t, ProgressEntry> ms_ProgressEntries;
void (*ms_BackgroundWork)() = nullptr;
TimingHistoryMap ms_CpuTimingHistories;
TimingHistoryMap ms_GpuTimingHistories;
Foundation::String g_ContextLabel = "<unknown>";

namespace
{
constexpr uint32_t kStaleTimingFrames = 60u;
constexpr float kHistoryAverageWeight = 0.03f;

// Expects half of the new sample, because the other half of the result comes from the old value.
// With 4 ms stored, a CPU sample of 6000 microseconds arrives as 3 and gives 3 + 2 = 5 ms. The
// clamp limits the effect of a broken sample to 1000 ms.
void foldTiming(TimingEntry& p_Entry, float p_NewHalf)
{
  p_Entry.timeInMs = std::clamp(p_NewHalf + 0.5f * p_Entry.timeInMs, 0.0f, 1000.0f);
  p_Entry.lastUpdateFrame = ms_FrameCounter;
}

// Has to run after each change of current, since getCounterFraction relies on current lying
// between the two bounds.
void updateCounterBounds(ResourceCounter& p_Counter)
{
  p_Counter.lowest = std::min(p_Counter.lowest, p_Counter.current);
  p_Counter.highest = std::max(p_Counter.highest, p_Counter.current);
}

void removeStaleTimings(TimingMap& p_Timings)
{
  for (auto it = p_Timings.begin(); it != p_Timings.end();)
  {
    // The unsigned subtraction gives the right age even after the frame counter wraps. An entry
    // last updated in frame 40 survives frame 100 (age 60) and goes in frame 101.
    if (ms_FrameCounter - it->second.lastUpdateFrame > kStaleTimingFrames)
      it = p_Timings.erase(it);
    else
      ++it;
  }
}

using SnapshotWriter = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

// Writes one JSON object with the timing names as keys, slowest first, using the same rounded
// averages that the dashboard shows.
void writeTimingsObject(const char* p_Name, SnapshotWriter& p_Writer, const TimingHistoryMap& p_Histories)
{
  Foundation::Vector<TimingRow> rows;
  _collectSortedTimings(p_Histories, rows);
  p_Writer.Key(p_Name);
  p_Writer.StartObject();
  for (const TimingRow& row : rows)
  {
    p_Writer.Key(Foundation::Name(row.nameHash).c_str());
    p_Writer.Double(double(row.value));
  }
  p_Writer.EndObject();
}
} // namespace

// Looking up an unknown name creates its entry, so callers get a usable reference without
// checking. Do not keep that reference across update, which may erase the entry.
TimingEntry& getCpuTiming(Foundation::Name p_Name)
{
  return ms_CpuTimings[p_Name.m_Hash];
}

TimingEntry& getGpuTiming(Foundation::Name p_Name)
{
  return ms_GpuTimings[p_Name.m_Hash];
}

void recordCpuTiming(uint32_t p_Name, uint64_t p_ElapsedMicroseconds)
{
  // 0.0005 converts microseconds to milliseconds and halves them in one step, as foldTiming
  // expects.
  foldTiming(ms_CpuTimings[p_Name], 0.0005f * static_cast<float>(p_ElapsedMicroseconds));
}

void recordGpuTiming(uint32_t p_Name, float p_RawTimeInMs)
{
  foldTiming(ms_GpuTimings[p_Name], 0.5f * p_RawTimeInMs);
}

uint64_t getCpuTimeMicroseconds()
{
  // The steady clock never runs backwards, which makes differences between two readings
  // meaningful; its value is not a calendar time.
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
}

uint64_t getCpuTimeMilliseconds()
{
  return getCpuTimeMicroseconds() / 1000u;
}

void resetTimestampQueryIndices()
{
  ms_VulkanAvailableTimestampQueryIndices.resize(kTimestampQueriesPerSlot);
  // Filled in descending order so that popping from the back hands out 0 first, then 1, and so on.
  for (uint32_t k = 0u; k < kTimestampQueriesPerSlot; ++k)
    ms_VulkanAvailableTimestampQueryIndices[k] = kTimestampQueriesPerSlot - 1u - k;
}

uint16_t allocateGpuTiming(Foundation::Name p_Name)
{
  // Each of the two pops checks the free list on its own. An entry takes both indices or neither,
  // so that it never holds an index outside the pool: a lone index goes back to the list.
  Foundation::Vector<uint32_t>& indices = ms_VulkanAvailableTimestampQueryIndices;
  uint32_t queries[2] = {0u, 0u};
  uint32_t popped = 0u;
  for (uint32_t& query : queries)
  {
    TESSELR_ASSERT(!ms_VulkanAvailableTimestampQueryIndices.empty() && "No more queries available");
    if (indices.empty())
      continue;
    query = indices.back();
    indices.pop_back();
    ++popped;
  }
  if (popped < 2u)
  {
    // If just one pop succeeded it was the first, because a list found empty stays empty for the
    // second pass; the index is therefore in queries[0].
    if (popped == 1u)
      indices.push_back(queries[0]);
    return kInvalidGpuTiming;
  }
  size_t index = 0u;
  // Takes the lowest free slot and grows the vector only when all slots are in use, so handles
  // stay small enough for 16 bits.
  while (index < ms_GpuTimingEntries.size() && ms_GpuTimingEntries[index].allocated != 0u)
    ++index;
  if (index == ms_GpuTimingEntries.size())
    ms_GpuTimingEntries.push_back(GpuTimingEntry());
  GpuTimingEntry& entry = ms_GpuTimingEntries[index];
  entry.timeInMs = 0.0f;
  entry.beginQueryIndex = queries[0];
  entry.endQueryIndex = queries[1];
  entry.nameHash = p_Name.m_Hash;
  entry.pendingResultMask = 0u;
  entry.allocated = 1u;
  return static_cast<uint16_t>(index);
}

void releaseGpuTiming(uint16_t p_GpuTimingIndex)
{
  // Out-of-range handles and repeated releases are ignored; a second release would otherwise put
  // the same indices on the free list twice and two timings would share queries.
  if (p_GpuTimingIndex >= ms_GpuTimingEntries.size() || ms_GpuTimingEntries[p_GpuTimingIndex].allocated == 0u)
    return;
  GpuTimingEntry& entry = ms_GpuTimingEntries[p_GpuTimingIndex];
  // Pushing begin before end means the next allocation pops them swapped: a released pair 0/1
  // comes back as begin 1, end 0. Do not assume that the begin index is the smaller one.
  ms_VulkanAvailableTimestampQueryIndices.push_back(entry.beginQueryIndex);
  ms_VulkanAvailableTimestampQueryIndices.push_back(entry.endQueryIndex);
  entry.allocated = 0u;
}

void changeResourceCounter(uint32_t p_CategoryName, int32_t p_Delta)
{
  ResourceCounter& counter = ms_TypeCounters[p_CategoryName];
  counter.current += p_Delta;
  updateCounterBounds(counter);
}

void incrementTypeCounter(Foundation::Name p_Name)
{
  changeResourceCounter(p_Name.m_Hash, 1);
}

void decrementTypeCounter(Foundation::Name p_Name)
{
  changeResourceCounter(p_Name.m_Hash, -1);
}

void setCustomCounter(Foundation::Name p_Name, uint32_t p_Value)
{
  ResourceCounter& counter = ms_CustomCounters[p_Name.m_Hash];
  counter.current = static_cast<int32_t>(p_Value);
  updateCounterBounds(counter);
}

int32_t getResourceCount(uint32_t p_CategoryName)
{
  // Uses find rather than the subscript operator, so that asking for an unknown category returns 0
  // without adding a row to the dashboard.
  const auto it = ms_TypeCounters.find(p_CategoryName);
  return it != ms_TypeCounters.end() ? it->second.current : 0;
}

void reportProgress(float p_Progress, const Foundation::String& p_Text)
{
  // The text itself is the key: repeating it refreshes the same entry, while a changed text starts
  // a second one next to the old, which then has to expire.
  const Foundation::Name name(p_Text.c_str());
  ProgressEntry& entry = ms_ProgressEntries[name.m_Hash];
  entry.lastReportInMs = getCpuTimeMilliseconds();
  entry.name = p_Text;
  entry.progress = p_Progress;
}

void update()
{
  TESSELR_PROFILE_SCOPE("Renderer", "Statistics Update", 0x80FF00FFu);
  // Reading and zeroing in one atomic step keeps changes counted by other threads in between; they
  // fall into the next frame's total.
  const uint64_t pipelineChanges = ms_PipelineChangeCount.exchange(0u);
  setCustomCounter(Foundation::Name("TotalPipelineChangeCount"), static_cast<uint32_t>(pipelineChanges));
  removeStaleTimings(ms_CpuTimings);
  removeStaleTimings(ms_GpuTimings);
  if (ms_Enabled && ms_BackgroundWork != nullptr)
    ms_BackgroundWork();
  ++ms_FrameCounter;
}

void _updateTimingHistories(TimingHistoryMap& p_Histories, const TimingMap& p_Timings)
{
  for (const auto& [name, timing] : p_Timings)
  {
    TimingHistory& history = p_Histories[name];
    // The history is a ring. Until it is full the oldest sample sits in slot 0; afterwards it is
    // the slot after the one just written. That value can equal kTimingHistorySampleCount, so
    // readers must apply the modulo.
    const uint32_t slot = history.sampleCount % kTimingHistorySampleCount;
    history.samples[slot] = timing.timeInMs;
    history.firstSampleIndex = history.sampleCount >= kTimingHistorySampleCount ? uint16_t(slot + 1u) : 0u;
    ++history.sampleCount;
    // Exponential moving average: with an average of 10 ms, a sample of 20 ms moves it to 10.3 ms.
    // Histories are not removed here, so a timing that went stale keeps its last average.
    history.averageInMs += (timing.timeInMs - history.averageInMs) * kHistoryAverageWeight;
  }
}

void _collectSortedTimings(const TimingHistoryMap& p_Histories, Foundation::Vector<TimingRow>& p_Rows)
{
  p_Rows.clear();
  p_Rows.reserve(p_Histories.size());
  // Rounds to hundredths before sorting, so 12.346 becomes 12.35. Differences too small to be
  // displayed thus do not reorder rows, and the stable sort leaves equal values in map order.
  for (const auto& [name, history] : p_Histories)
    p_Rows.push_back({name, std::round(history.averageInMs * 100.0f) * 0.01f});
  std::stable_sort(p_Rows.begin(), p_Rows.end(),
                   [](const TimingRow& p_Left, const TimingRow& p_Right) { return p_Left.value > p_Right.value; });
}

// Builds the whole JSON text in memory first, then writes it to the statistics folder under the
// working directory. Returns the path, or an empty string if the file could not be opened.
Foundation::String _saveTimingsSnapshotAt(const TimingHistoryMap& p_CpuHistories, const TimingHistoryMap& p_GpuHistories,
                                          uint64_t p_Seconds)
{
  rapidjson::StringBuffer buffer;
  SnapshotWriter writer(buffer);
  writer.StartObject();
  writer.Key("context");
  writer.String(g_ContextLabel.c_str());
  writer.Key("timestamp");
  writer.Uint64(p_Seconds);
  // Without a camera of that name the position is left out rather than read from nowhere.
  const Resources::Ref cameraRef = Resources::Camera::findByName(Foundation::Name("ActiveCamera"));
  if (cameraRef.isValid() && Resources::Camera::isAlive(cameraRef))
  {
    const glm::vec3 position = SOA_RES(Resources::Camera, descPosition, cameraRef);
    char text[256];
    snprintf(text, sizeof(text), "x: %.2f, y: %.2f, z: %.2f", double(position.x), double(position.y), double(position.z));
    writer.Key("camera_position");
    writer.String(text);
  }
  writeTimingsObject("timings_cpu", writer, p_CpuHistories);
  writeTimingsObject("timings_gpu", writer, p_GpuHistories);
  writer.EndObject();

  char fileName[256];
  // Label and second form the name, so another snapshot with the same label within the same second
  // replaces the first.
  snprintf(fileName, sizeof(fileName), "%s-%u.timings.json", g_ContextLabel.c_str(), static_cast<uint32_t>(p_Seconds));
  const Foundation::String directory = Settings::ms_WorkingDirectory + "statistics/";
  std::error_code ignored;
  // The error code overload does not throw on failure; a missing directory shows up as a failed
  // fopen below.
  std::filesystem::create_directories(directory.c_str(), ignored);
  const Foundation::String path = directory + fileName;
  FILE* file = fopen(path.c_str(), "wb");
  if (file == nullptr)
    return Foundation::String();
  fwrite(buffer.GetString(), 1u, buffer.GetSize(), file);
  fclose(file);
  Logging::logMessage(Logging::kNotice, "Successfully saved timings snapshot to '%s'...", path.c_str());
  return path;
}

Foundation::String saveTimingsSnapshot(const TimingHistoryMap& p_CpuHistories, const TimingHistoryMap& p_GpuHistories)
{
  // Wall clock time, unlike getCpuTimeMicroseconds, because the value is stored as the snapshot's
  // timestamp.
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const uint64_t seconds = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(now).count());
  return _saveTimingsSnapshotAt(p_CpuHistories, p_GpuHistories, seconds);
}
} // namespace Tessel::Renderer::Statistics
