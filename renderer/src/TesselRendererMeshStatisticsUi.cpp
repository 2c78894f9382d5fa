#include "TesselRendererFoundationName.h"
#include "TesselRendererMeshStatistics.h"
#include "TesselRendererSettings.h"

#include <imgui.h>

#include <mutex>

namespace Tessel::Renderer::DebugViews
{
namespace Internal
{
uint32_t g_RowCounter = 0u;
Foundation::String g_LastSavePath;
bool g_LastSaveSucceeded = false;
} // namespace Internal

namespace
{
char g_FilterText[128] = {};
int32_t g_MaxListSize = 32;
int32_t g_SortMetric = -1;
int32_t g_MetricUnit = 1;
bool g_EnableMeshSelection = false;
bool g_AccumulateTriangleCount = true;
float g_ColumnWidths[5] = {};
bool g_ColumnWidthsSet = false;
std::once_flag g_SetUpOnce;
// Kept between frames so the per-frame rebuild reuses their storage.
MeshStatisticsMap g_Statistics;
Foundation::Vector<uint32_t> g_Rows;

constexpr uint32_t kColumnCount = 5u;
constexpr float kColumnFractions[kColumnCount] = {0.3f, 0.15f, 0.15f, 0.2f, 0.2f};

void setUp()
{
  Internal::g_MediaPath = Settings::ms_WorkingDirectory;
  Internal::g_MediaPath += "media/";
  Internal::g_SelectedMeshName = Foundation::Name("None").m_Hash;
}

void drawHeader(float p_Width)
{
  ImGui::Columns(int(kColumnCount), "MeshListHeader", true);
  if (!g_ColumnWidthsSet)
  {
    for (uint32_t i = 0u; i < kColumnCount; ++i)
    {
      g_ColumnWidths[i] = kColumnFractions[i] * p_Width;
      ImGui::SetColumnWidth(int(i), g_ColumnWidths[i]);
    }
    g_ColumnWidthsSet = true;
  }
  else
  {
    for (uint32_t i = 0u; i < kColumnCount; ++i)
      g_ColumnWidths[i] = ImGui::GetColumnWidth(int(i));
  }
  ImGui::TextUnformatted("Mesh Name");
  ImGui::NextColumn();
  for (int32_t metric = 0; metric < kMeshStatisticsMetricCount; ++metric)
  {
    if (ImGui::Selectable(kMeshStatisticsMetricNames[metric], g_SortMetric == metric))
      g_SortMetric = metric;
    ImGui::NextColumn();
  }
  ImGui::Separator();
  ImGui::Columns(1);
}

void drawList()
{
  ImGui::BeginChild("MeshListChild", ImVec2(ImGui::GetContentRegionAvail().x, 380.0f), false);
  ImGui::Columns(int(kColumnCount), "MeshList", true);
  for (uint32_t i = 0u; i < kColumnCount; ++i)
    ImGui::SetColumnWidth(int(i), g_ColumnWidths[i]);
  selectMeshStatisticsRows(g_Statistics, g_FilterText, g_SortMetric, g_MaxListSize, g_Rows);
  const MetricUnit& unit = kMetricUnits[g_MetricUnit >= 0 && g_MetricUnit < kMetricUnitCount ? g_MetricUnit : 1];
  for (const uint32_t row : g_Rows)
  {
    const MeshStatistics& statistics = g_Statistics[row];
    ImGui::PushID(int(Internal::g_RowCounter++));
    if (ImGui::Button(Resources::Internal::nameText(row).c_str()))
      Internal::g_SelectedMeshName = row;
    ImGui::PopID();
    ImGui::NextColumn();
    ImGui::Text("%u", statistics.meshInstanceCount + statistics.staticMeshInstanceCount);
    ImGui::NextColumn();
    ImGui::Text("%u", g_AccumulateTriangleCount ? statistics.accumulatedTriangleCount : statistics.triangleCount);
    ImGui::NextColumn();
    ImGui::Text("%u", statistics.subMeshCount);
    ImGui::NextColumn();
    ImGui::Text("%f %s", double(statistics.boundingSphere.w * unit.factor), unit.label);
    ImGui::NextColumn();
    ImGui::Separator();
  }
  ImGui::Columns(1);
  ImGui::EndChild();
}

void drawSettings()
{
  if (!ImGui::CollapsingHeader("Settings", ImGuiTreeNodeFlags_DefaultOpen))
    return;
  ImGui::InputInt("Maximum List Size", &g_MaxListSize, 1, 100);
  ImGui::TextUnformatted("Metric Unit: ");
  for (int32_t unit = 0; unit < kMetricUnitCount; ++unit)
  {
    ImGui::SameLine();
    ImGui::RadioButton(kMetricUnits[unit].label, &g_MetricUnit, unit);
  }
  ImGui::Checkbox("Enable Mesh Selection", &g_EnableMeshSelection);
  if (g_EnableMeshSelection)
  {
    ImGui::Text("Selected Mesh: %s", Resources::Internal::nameText(Internal::g_SelectedMeshName).c_str());
    if (ImGui::Button("Clear Selection"))
      Internal::g_SelectedMeshName = Foundation::Name("None").m_Hash;
  }
  ImGui::Checkbox("Accumulate Triangle Count", &g_AccumulateTriangleCount);
  if (ImGui::Button("Save as CSV"))
  {
    Internal::g_LastSavePath = Internal::g_MediaPath;
    Internal::g_LastSavePath += "LevelMeshStatistics.csv";
    Internal::g_LastSaveSucceeded = saveMeshListStatisticsCsv(Internal::g_LastSavePath.c_str(), g_Statistics, g_Rows, g_MetricUnit);
  }
  // A failed save is said so; the user must not take an old or missing file for this one.
  if (!Internal::g_LastSavePath.empty())
  {
    if (Internal::g_LastSaveSucceeded)
      ImGui::Text("Saved '%s'.", Internal::g_LastSavePath.c_str());
    else
      ImGui::TextColored(ImVec4(1.0f, 0.3f, 0.3f, 1.0f), "Could not save '%s'!", Internal::g_LastSavePath.c_str());
  }
}
} // namespace

void drawMeshListStatisticsWindow(bool* p_Open)
{
  std::call_once(g_SetUpOnce, setUp);
  Internal::g_RowCounter = 0u;
  g_Statistics.clear();
  g_Rows.clear();
  gatherMeshStatistics(g_Statistics);

  ImGui::SetNextWindowSize(ImVec2(800.0f, 640.0f), ImGuiCond_Appearing);
  if (ImGui::Begin("[TSL] Mesh List Statistics", p_Open))
  {
    const float width = ImGui::GetWindowWidth() - ImGui::GetStyle().ScrollbarSize;
    ImGui::InputText("Filter", g_FilterText, sizeof(g_FilterText));
    ImGui::Separator();
    drawHeader(width);
    drawList();
    drawSettings();
  }
  ImGui::End();
  if (g_EnableMeshSelection)
    drawSelectedMeshBoundingSpheres();
  g_Statistics.clear();
  g_Rows.clear();
}
} // namespace Tessel::Renderer::DebugViews
