/*
 * Provides the timing widgets of the dashboard, along with the name filter and bar colours shared
 * by the other statistics views. _drawTimingsSection lists the averages sorted by cost and lets
 * the user select timings; that selection is stored in the histories, where
 * _drawTimingsGraphWindow picks it up to plot the samples. Both take widget identifiers from one
 * counter, which has to be reset before the first of them runs in a frame.
 */
#include "TesselRendererLogging.h"
#include "TesselRendererSettings.h"
#include "TesselRendererStatistics.h"

#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace Tessel::Renderer::Statistics
{
namespace Internal
{
// Identifier counter of the dashboard's widgets; restarts with every dashboard draw.
uint32_t g_ImGuiIdCounter = 0u;
} // namespace Internal

namespace
{
const ImVec4 kLabelColour(12.0f / 255.0f, 238.0f / 255.0f, 111.0f / 255.0f, 1.0f);

void toLowerInPlace(Foundation::String& p_Text)
{
  // The cast matters: passing a negative char to tolower is undefined behaviour.
  for (size_t i = 0u; i < p_Text.size(); ++i)
    p_Text[i] = char(tolower(static_cast<unsigned char>(p_Text[i])));
}

// "%.2f ms" into p_Text; a failed format is reported and leaves an empty text.
void formatMilliseconds(char (&p_Text)[64], float p_Value)
{
  const int result = snprintf(p_Text, sizeof(p_Text), "%.2f ms", double(p_Value));
  TESSELR_ASSERT(result >= 0);
  if (result < 0)
    p_Text[0] = '\0';
}

// The text shows the real time even when the fraction exceeds 1, where ImGui just draws a full
// bar.
void timingBar(float p_Value, float p_Fraction)
{
  char text[64];
  formatMilliseconds(text, p_Value);
  ImGui::PushStyleColor(ImGuiCol_PlotHistogram, getBarColour(p_Fraction));
  ImGui::ProgressBar(p_Fraction, ImVec2(-1.0f, 0.0f), text);
  ImGui::PopStyleColor();
}
} // namespace

// Green up to half, then yellow, orange and red. The limits are exclusive, so exactly 0.75 is
// still yellow.
uint32_t getBarColour(float p_Fraction)
{
  if (p_Fraction > 0.9f)
    return IM_COL32(232, 77, 77, 255);
  if (p_Fraction > 0.75f)
    return IM_COL32(238, 158, 111, 255);
  if (p_Fraction > 0.5f)
    return IM_COL32(238, 238, 111, 255);
  return IM_COL32(120, 238, 111, 255);
}

// Substring search that ignores case, so "frame" finds "Render Frame". It lowers copies and leaves
// the caller's strings alone.
bool passesFilter(const char* p_Name, const char* p_Filter)
{
  if (p_Filter == nullptr || p_Filter[0] == '\0')
    return true;
  Foundation::String name(p_Name);
  Foundation::String filter(p_Filter);
  toLowerInPlace(name);
  toLowerInPlace(filter);
  return strstr(name.c_str(), filter.c_str()) != nullptr;
}

void _drawTimingsSection(const char* p_Title, TimingHistoryMap& p_Histories, const char* p_Filter, uint32_t p_FilterLength)
{
  if (!ImGui::CollapsingHeader(p_Title, ImGuiTreeNodeFlags_DefaultOpen))
    return;
  ImGui::Columns(2, nullptr, true);
  Foundation::Vector<TimingRow> rows;
  _collectSortedTimings(p_Histories, rows);
  const float targetFrameTime = Settings::getTargetFrameTimeInMs();
  for (const TimingRow& row : rows)
  {
    const char* name = Foundation::Name(row.nameHash).c_str();
    if (p_FilterLength != 0u && !passesFilter(name, p_Filter))
      continue;
    // Rows are copies, so the entry is looked up again to let the checkbox change the stored
    // selection.
    TimingHistory& history = p_Histories[row.nameHash];
    // The checkbox has an empty label, so the pushed number is what tells the rows apart for
    // ImGui.
    ImGui::PushID(int(Internal::g_ImGuiIdCounter++));
    const bool wasSelected = history.selected;
    ImGui::Checkbox("", &history.selected);
    // A graph starts empty when its timing is selected.
    if (history.selected && !wasSelected)
    {
      // averageInMs is kept, so the bar and the sort position do not jump when a timing is
      // selected.
      history.firstSampleIndex = 0u;
      history.sampleCount = 0u;
      std::fill(std::begin(history.samples), std::end(history.samples), 0.0f);
    }
    ImGui::PopID();
    ImGui::SameLine();
    ImGui::TextColored(kLabelColour, "%s:", name);
    ImGui::NextColumn();
    // Relative to the target frame time: 8 ms of a 16 ms target fills half of the bar.
    timingBar(row.value, (1.0f / targetFrameTime) * row.value);
    ImGui::NextColumn();
  }
  ImGui::Columns(1);
}

void _drawTimingsGraphWindow(const char* p_Title, TimingHistoryMap& p_Histories)
{
  float total = 0.0f;
  for (const auto& [name, history] : p_Histories)
    if (history.selected)
      total += history.averageInMs;
  // No window appears when nothing is selected, nor when the selected averages add up to zero. As
  // the window has no close button, clearing the selection is how it is dismissed.
  if (total == 0.0f)
    return;
  ImGui::SetNextWindowSize(ImVec2(800.0f, 300.0f), ImGuiCond_FirstUseEver);
  const Foundation::String title = Foundation::String("[TSL] ") + p_Title;
  ImGui::Begin(title.c_str(), nullptr, 0);
  ImGui::Text("Total time: %.2f ms", double(total));
  ImGui::Columns(2, nullptr, true);
  const float targetFrameTime = Settings::getTargetFrameTimeInMs();
  for (auto& [name, history] : p_Histories)
  {
    if (!history.selected)
      continue;
    ImGui::TextColored(kLabelColour, "%s:", Foundation::Name(name).c_str());
    ImGui::NextColumn();
    ImGui::PushID(int(Internal::g_ImGuiIdCounter++));
    // Plots just the samples recorded so far, starting at the oldest. The modulo turns a first
    // index equal to the buffer size back into 0, and FLT_MAX lets ImGui choose the vertical
    // range.
    ImGui::PlotLines("", history.samples, int(std::min<uint32_t>(history.sampleCount, kTimingHistorySampleCount)),
                     int(history.firstSampleIndex % kTimingHistorySampleCount), nullptr, FLT_MAX, FLT_MAX,
                     ImVec2(ImGui::GetContentRegionAvail().x, 64.0f), sizeof(float));
    ImGui::PopID();
    timingBar(history.averageInMs, history.averageInMs / targetFrameTime);
    ImGui::NextColumn();
  }
  ImGui::Columns(1);
  ImGui::End();
}
} // namespace Tessel::Renderer::Statistics
