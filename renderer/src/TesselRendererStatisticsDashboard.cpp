/*
 * Draws the statistics dashboard with ImGui from the containers that the statistics code fills.
 * drawDashboard first appends the current timings to the histories, then draws the main window if
 * it is open, and finally the graph windows for selected timings. The sections share one filter
 * text and use ImGui columns, so each row has to step through all its columns or be skipped before
 * its first widget. _drawAllocatorDetails adds a heap map and a size distribution per tracked
 * allocator. Everything has to be called inside an ImGui frame.
 */
#include "TesselRendererLogging.h"
#include "TesselRendererMemory.h"
#include "TesselRendererStatistics.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace Tessel::Renderer::Statistics
{
namespace Internal
{
// Defined next to the timing widgets, which increment it for each widget that needs its own
// identifier; drawDashboard resets it.
extern uint32_t g_ImGuiIdCounter;
} // namespace Internal

namespace
{
const ImVec4 kDashboardLabelColour(12.0f / 255.0f, 238.0f / 255.0f, 111.0f / 255.0f, 1.0f);
constexpr double kBytesPerMegabyte = 1024.0 * 1024.0;

// ImGui edits this buffer in place, so it has to outlive the frame. An empty string lets every
// name pass.
char g_DashboardFilter[128] = {};
// Scratch colours for the heap map, one per cell, refilled for each allocator whose details are
// open. Keeping the vector avoids a new allocation on each draw.
Foundation::Vector<uint32_t> g_HeapMapCells;

void label(const char* p_Name)
{
  ImGui::TextColored(kDashboardLabelColour, "%s:", p_Name);
}

// ProgressBar takes its fill colour from the PlotHistogram style. The push and pop must stay
// balanced, or the colour leaks into later widgets. A width of -1 stretches the bar to the
// column's right edge.
void colouredBar(float p_Fraction, const char* p_Text)
{
  ImGui::PushStyleColor(ImGuiCol_PlotHistogram, getBarColour(p_Fraction));
  ImGui::ProgressBar(p_Fraction, ImVec2(-1.0f, 0.0f), p_Text);
  ImGui::PopStyleColor();
}

// Values up to 999 are printed as they are; above that, 1500 becomes "1.50k".
void appendCounterNumber(Foundation::String& p_Text, uint32_t p_Value)
{
  char number[32];
  if (p_Value > 999u)
    snprintf(number, sizeof(number), "%.2fk", double(float(p_Value) * 0.001f));
  else
    snprintf(number, sizeof(number), "%u", p_Value);
  p_Text.append(number);
}

void drawCustomCounters()
{
  if (!ImGui::CollapsingHeader("Custom Counters"))
    return;
  struct CounterRow
  {
    // Points to text obtained through a temporary Name, so this relies on the text being stored
    // outside that object.
    const char* name;
    ResourceCounter counter;
  };
  Foundation::Vector<CounterRow> rows;
  for (const auto& [hash, counter] : ms_CustomCounters)
  {
    const char* name = Foundation::Name(hash).c_str();
    if (passesFilter(name, g_DashboardFilter))
      rows.push_back({name, counter});
  }
  // The hash map has no useful order, so rows are sorted by name to make counters easy to find.
  std::sort(rows.begin(), rows.end(), [](const CounterRow& p_Left, const CounterRow& p_Right) { return strcmp(p_Left.name, p_Right.name) < 0; });
  ImGui::Columns(2, nullptr, true);
  for (const CounterRow& row : rows)
  {
    label(row.name);
    ImGui::NextColumn();
    const Foundation::String text = formatCounterText(uint32_t(row.counter.current), uint32_t(row.counter.lowest), uint32_t(row.counter.highest));
    colouredBar(getCounterFraction(row.counter), text.c_str());
    ImGui::NextColumn();
  }
  ImGui::Columns(1);
}

void drawResourceTracking()
{
  if (!ImGui::CollapsingHeader("Resource Tracking"))
    return;
  ImGui::Columns(2, nullptr, true);
  for (const ResourceTrackingEntry& entry : ms_TrackedResources)
  {
    const char* name = Foundation::Name(entry.nameHash).c_str();
    // Skipping has to happen before the first NextColumn; leaving a row half way would shift all
    // following rows by one column.
    if (!passesFilter(name, g_DashboardFilter) || entry.activeRefs == nullptr)
      continue;
    label(name);
    ImGui::NextColumn();
    const uint32_t count = uint32_t(entry.activeRefs->size());
    const uint32_t capacity = uint32_t(entry.activeRefs->capacity());
    // Share of the container's capacity in use: 30 references with room for 40 give 0.75 and the
    // text "30 / 75.00 %". Zero capacity gives an empty bar instead of a division by zero.
    const float fraction = capacity > 0u ? float(count) / float(capacity) : 0.0f;
    char text[64];
    const int result = snprintf(text, sizeof(text), "%u / %.2f %%", count, double(fraction * 100.0f));
    TESSELR_ASSERT(result >= 0);
    colouredBar(fraction, text);
    ImGui::NextColumn();
  }
  ImGui::Columns(1);
}

void drawMemoryTracking()
{
  if (!ImGui::CollapsingHeader("Allocator/Memory Tracking"))
    return;
  ImGui::Columns(3, nullptr, true);
  for (const auto& [hash, usage] : ms_MemoryTrackingEntries)
  {
    const char* name = Foundation::Name(hash).c_str();
    if (!passesFilter(name, g_DashboardFilter))
      continue;
    const double fraction = usage.totalInBytes > 0u ? double(usage.usedInBytes) / double(usage.totalInBytes + 1u) : 0.0;
    label(name);
    ImGui::NextColumn();
    ImGui::Text("%.2f%% (%.3f MB / %.3f MB)", fraction * 100.0, double(usage.usedInBytes) / kBytesPerMegabyte,
                double(usage.totalInBytes) / kBytesPerMegabyte);
    ImGui::NextColumn();
    colouredBar(float(fraction), "");
    ImGui::NextColumn();
  }
  for (Memory::TlsfAllocator* allocator : ms_TrackedAllocators)
  {
    if (allocator == nullptr || !passesFilter(allocator->m_Name, g_DashboardFilter))
      continue;
    const double allocated = double(allocator->m_AllocatedBytes[0]);
    const double fraction = allocator->m_MemorySize > 0u ? allocated / double(allocator->m_MemorySize) : 0.0;
    ImGui::TextColored(kDashboardLabelColour, "%s (TLSF):", allocator->m_Name);
    ImGui::NextColumn();
    ImGui::Text("%.2f%% (%.3f MB / %.3f MB)", fraction * 100.0, allocated / kBytesPerMegabyte,
                double(allocator->m_MemorySize) / kBytesPerMegabyte);
    ImGui::Text("Active allocations: %u", allocator->m_AllocationTableSize);
    // Drawn while the middle column is current, so the heap map takes its width from that column.
    _drawAllocatorDetails(allocator);
    ImGui::NextColumn();
    colouredBar(float(fraction), "");
    ImGui::NextColumn();
  }
  ImGui::Columns(1);
}

void drawTypeTracking()
{
  if (!ImGui::CollapsingHeader("Type Tracking"))
    return;
  ImGui::Columns(2, nullptr, true);
  for (const auto& [hash, counter] : ms_TypeCounters)
  {
    const char* name = Foundation::Name(hash).c_str();
    if (!passesFilter(name, g_DashboardFilter))
      continue;
    label(name);
    ImGui::NextColumn();
    char text[96];
    const int result = snprintf(text, sizeof(text), "%u (Min: %u / Max: %u)", uint32_t(counter.current),
                                uint32_t(counter.lowest), uint32_t(counter.highest));
    TESSELR_ASSERT(result >= 0);
    colouredBar(getCounterFraction(counter), text);
    ImGui::NextColumn();
  }
  ImGui::Columns(1);
}

void drawDashboardContents()
{
  if (ImGui::Button("Clear"))
    g_DashboardFilter[0] = '\0';
  ImGui::SameLine();
  ImGui::Text("Filter:");
  ImGui::SameLine();
  ImGui::InputText("##Filter", g_DashboardFilter, sizeof(g_DashboardFilter));
  // Measured after InputText, so that an edit already takes effect in this frame's timing
  // sections.
  const uint32_t filterLength = uint32_t(strlen(g_DashboardFilter));
  ImGui::Separator();
  if (ImGui::Button("Save Timings Snapshot", ImVec2(-1.0f, 0.0f)))
    saveTimingsSnapshot(ms_CpuTimingHistories, ms_GpuTimingHistories);
  _drawTimingsSection("Timings (CPU)", ms_CpuTimingHistories, g_DashboardFilter, filterLength);
  _drawTimingsSection("Timings (GPU)", ms_GpuTimingHistories, g_DashboardFilter, filterLength);
  drawCustomCounters();
  drawResourceTracking();
  drawMemoryTracking();
  drawTypeTracking();
}

// Scrambles the offset so that neighbouring allocations get clearly different colours, while one
// allocation keeps its colour as long as it stays in place. The top byte is set in the result,
// which makes it opaque and never 0; 0 is reserved for empty cells.
uint32_t heapMapColour(uint32_t p_Offset)
{
  const uint32_t x = p_Offset ^ (p_Offset >> 4u);
  const uint32_t y = (x << 5u) + (x ^ 0xDEADBEEFu);
  return ((y >> 11u) ^ y) | 0xFF000000u;
}
} // namespace

// For 1500, 0 and 2000 the result is "1.50k (Min.: 0 / Max.: 2.00k)".
Foundation::String formatCounterText(uint32_t p_Current, uint32_t p_Min, uint32_t p_Max)
{
  Foundation::String text;
  appendCounterNumber(text, p_Current);
  text.append(" (Min.: ");
  appendCounterNumber(text, p_Min);
  text.append(" / Max.: ");
  appendCounterNumber(text, p_Max);
  text.append(")");
  return text;
}

// Position of the current value between the lowest and highest seen: 30 within 20 to 60 gives
// 0.25. Equal bounds return 0, which avoids dividing by zero. The unsigned differences also hold
// for negative counts: 0 within -2 to 2 gives 2 / 4 = 0.5.
float getCounterFraction(const ResourceCounter& p_Counter)
{
  const uint32_t current = uint32_t(p_Counter.current);
  const uint32_t lowest = uint32_t(p_Counter.lowest);
  const uint32_t highest = uint32_t(p_Counter.highest);
  if (highest == lowest)
    return 0.0f;
  return float(current - lowest) / float(highest - lowest);
}

void _drawAllocatorDetails(Memory::TlsfAllocator* p_Allocator)
{
  // ImGui hides the part after ## but includes it in the identifier, so each allocator's node
  // opens and closes separately.
  const Foundation::String id = Foundation::String("Details##") + p_Allocator->m_Name;
  if (!ImGui::TreeNode(id.c_str()))
    return;
  // The lower limits guarantee at least one cell and a width above zero for the divisions below. A
  // width of 400 gives 200 cells, each 2 pixels wide.
  const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
  const uint32_t cellCount = std::max(uint32_t(width * 0.5f), 1u);
  const float cellWidth = width / float(cellCount);
  g_HeapMapCells.assign(cellCount, 0u);
  uint32_t classes[7] = {};
  uint64_t overhead = 0u;
  uint32_t allocationCount = 0u;
  {
    // The heap's owners allocate from other threads; its table is walked under its lock.
    std::lock_guard lock(p_Allocator->m_Mutex);
    allocationCount = p_Allocator->m_AllocationTableSize;
    const float poolSize = float(std::max<uint64_t>(p_Allocator->m_MemorySize, 1u));
    const uint8_t* base = static_cast<const uint8_t*>(p_Allocator->m_Memory);
    for (uint32_t i = 0u; i < allocationCount && p_Allocator->m_MemoryTrackingAllocationTable != nullptr && base != nullptr; ++i)
    {
      const uint32_t offset = p_Allocator->m_MemoryTrackingAllocationTable[i];
      const Memory::AllocationMetaData* header = reinterpret_cast<const Memory::AllocationMetaData*>(base + offset);
      const uint32_t size = header->sizeInBytes;
      // Scales byte positions to cells. In a 1 MB pool with 200 cells, an allocation at 256 KB
      // starts in cell 50; a size of 10 KB spans 1.95 cells, cut to 1, so cells 50 and 51 are
      // coloured. Even the smallest allocation colours one cell, and where several share a cell
      // the last one visited wins.
      const uint32_t first = uint32_t(float(offset) / poolSize * width / cellWidth);
      const uint32_t count = uint32_t(float(size) / poolSize * width / cellWidth);
      for (uint32_t cell = first; cell <= first + count && cell < cellCount; ++cell)
        g_HeapMapCells[cell] = heapMapColour(offset);
      // Class 0 holds the largest sizes and class 6 the smallest; 300 bytes fall into class 2. The
      // order must match kClassTexts below.
      const uint32_t sizeClass = size >= 1024u ? 0u : size >= 512u ? 1u : size >= 256u ? 2u : size >= 128u ? 3u : size >= 64u ? 4u : size >= 32u ? 5u : 6u;
      ++classes[sizeClass];
      TESSELR_ASSERT(header->alignmentInBytes > 0u && "p_AlignmentInBytes > 0u");
      if (header->alignmentInBytes > 0u)
        overhead += Memory::TlsfAllocator::headerSpan(header->alignmentInBytes);
    }
  }
  // Drawing starts after the lock is released, so other threads wait only for the table walk. From
  // here on, only the collected numbers are used.
  ImDrawList* drawList = ImGui::GetWindowDrawList();
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  drawList->AddRectFilled(origin, ImVec2(origin.x + width, origin.y + 32.0f), IM_COL32(0, 0, 0, 128));
  for (uint32_t cell = 0u; cell < cellCount; ++cell)
  {
    if (g_HeapMapCells[cell] == 0u)
      continue;
    const float x = origin.x + float(cell) * cellWidth;
    drawList->AddRectFilled(ImVec2(x, origin.y), ImVec2(x + cellWidth, origin.y + 32.0f), g_HeapMapCells[cell]);
  }
  // Draw list shapes do not take part in layout. The dummy reserves their area, otherwise the bars
  // below would be drawn over the map.
  ImGui::Dummy(ImVec2(width, 32.0f));
  static constexpr const char* kClassTexts[7] = {"%u >= 1 KB", "%u >= 512 Bytes", "%u >= 256 Bytes", "%u >= 128 Bytes",
                                                 "%u >= 64 Bytes", "%u >= 32 Bytes", "%u < 32 Bytes"};
  for (uint32_t i = 0u; i < 7u; ++i)
  {
    char text[64];
    snprintf(text, sizeof(text), kClassTexts[i], classes[i]);
    // The bar shows the share of the number of allocations, not of the bytes.
    ImGui::ProgressBar(allocationCount > 0u ? float(classes[i]) / float(allocationCount) : 0.0f, ImVec2(-1.0f, 0.0f), text);
  }
  ImGui::Separator();
  ImGui::Text("Memory Tracking Overhead: %.2f MB", double(overhead) / kBytesPerMegabyte);
  ImGui::TreePop();
}

// Each call adds one sample to every current timing's history, so it is meant to run once per
// frame. While statistics are disabled, the histories stand still.
void drawDashboard(bool* p_Open)
{
  if (!ms_Enabled)
    return;
  _updateTimingHistories(ms_CpuTimingHistories, ms_CpuTimings);
  _updateTimingHistories(ms_GpuTimingHistories, ms_GpuTimings);
  Internal::g_ImGuiIdCounter = 0u;
  ImGui::SetNextWindowSize(ImVec2(800.0f, 700.0f), ImGuiCond_FirstUseEver);
  // A null pointer counts as closed. End is called whatever Begin returns, as ImGui requires.
  if (p_Open != nullptr && *p_Open)
  {
    if (ImGui::Begin("[TSL] Dashboard", p_Open, 0))
      drawDashboardContents();
    ImGui::End();
  }
  // Outside the check above, so graphs of selected timings stay visible and keep moving when the
  // dashboard itself is closed.
  _drawTimingsGraphWindow("Timings (CPU)", ms_CpuTimingHistories);
  _drawTimingsGraphWindow("Timings (GPU)", ms_GpuTimingHistories);
}
} // namespace Tessel::Renderer::Statistics
