#pragma once
// The per-mesh statistics of the mesh list statistics window: one record per mesh name with its
// placements, triangles, sub meshes and smallest bounding sphere, their sort order and their CSV
// file ("media/LevelMeshStatistics.csv").

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererResources.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <string>

namespace Tessel::Renderer::DebugViews
{
struct MeshStatistics
{
  uint32_t accumulatedTriangleCount = 0u;
  uint32_t triangleCount = 0u;
  uint32_t subMeshCount = 0u;
  // Centre and radius in world units (centimetres).
  glm::vec4 boundingSphere = glm::vec4(0.0f);
  uint32_t meshInstanceCount = 0u;
  uint32_t staticMeshInstanceCount = 0u;
};
// Keyed by the mesh name's hash.
using MeshStatisticsMap = Foundation::HashMap<uint32_t, MeshStatistics>;

// The sort metrics, in column order: "InstanceCount", "TriangleCount", "SubMeshCount",
// "BoundingSphereRadius".
constexpr int32_t kMeshStatisticsMetricCount = 4;
extern const char* const kMeshStatisticsMetricNames[kMeshStatisticsMetricCount];

struct MetricUnit
{
  const char* label;
  float factor;
};
// "cm", "m" and "km", with the factors applied to world-unit radii.
constexpr int32_t kMetricUnitCount = 3;
extern const MetricUnit kMetricUnits[kMetricUnitCount];

// True when a goes before b under the metric: a's value is strictly greater (descending lists).
// The triangle metric compares the accumulated counts.
bool compareByMetric(const MeshStatisticsMap& p_Map, int32_t p_Metric, uint32_t p_A, uint32_t p_B);

// The CSV text: the header line, then "name,instances,triangles,sub meshes,radius unit \n" per
// row in order, the radius in the unit p_Unit with four decimals. Rows missing from the map are
// skipped. Grows with the rows, without a fixed bound.
std::string formatMeshListStatisticsCsv(const MeshStatisticsMap& p_Map, const Foundation::Vector<uint32_t>& p_Rows, int32_t p_Unit);
// Writes that text to p_Path, replacing the file. false, after a warning with the path, when
// the file cannot be opened or written whole.
bool saveMeshListStatisticsCsv(const char* p_Path, const MeshStatisticsMap& p_Map, const Foundation::Vector<uint32_t>& p_Rows,
                               int32_t p_Unit);

// Adds the active mesh instances, then the active static mesh instances, to the map; placements
// whose mesh is not loaded are left out.
void gatherMeshStatistics(MeshStatisticsMap& p_Map);
// The sum over the sub meshes of their index count / 3, each rounded down.
uint32_t meshTriangleCount(Resources::Ref p_MeshRef);

// The rows the window lists: the map's keys whose name text contains p_Filter (byte-wise; empty
// keeps all), sorted by p_Metric when it is one (-1 leaves map order), cut to p_MaxListSize read
// as unsigned (0 keeps none, negative keeps all).
void selectMeshStatisticsRows(const MeshStatisticsMap& p_Map, const char* p_Filter, int32_t p_Metric, int32_t p_MaxListSize,
                              Foundation::Vector<uint32_t>& p_Rows);

// Wire spheres (288 lines each) on the "DebugLine" pass around every mesh instance (blue) and
// static mesh instance (green) of that mesh; nothing without the pass.
void drawMeshBoundingSpheres(uint32_t p_MeshName);
// The same for Internal::g_SelectedMeshName unless it is "None".
void drawSelectedMeshBoundingSpheres();

namespace Internal
{
extern uint32_t g_SelectedMeshName;
extern Foundation::String g_MediaPath;
// Row widget IDs of the inspection windows; each window starts it at 0.
extern uint32_t g_RowCounter;
// The outcome of the last "Save as CSV": the path and whether the file was written.
extern Foundation::String g_LastSavePath;
extern bool g_LastSaveSucceeded;
} // namespace Internal

// The "[TSL] Mesh List Statistics" window for this frame; *p_Open is its close box.
void drawMeshListStatisticsWindow(bool* p_Open);
} // namespace Tessel::Renderer::DebugViews
