/*
 * Collects figures about the meshes placed in the scene, keyed by mesh name hash, and presents
 * them as sorted rows, CSV text or debug outlines. gatherMeshStatistics fills the map from the
 * active instances, selectMeshStatisticsRows picks and orders its keys, and the CSV functions look
 * those keys up in the map again. The outlines do not use the map: they read the instances
 * directly and draw the spheres of the mesh chosen in g_SelectedMeshName.
 */
#include "TesselRendererMeshStatistics.h"

#include "TesselRendererLogging.h"
#include "TesselRendererDebugLineMemory.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererResources.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesMesh.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererResourcesStaticMeshInstance.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cstring>

#include <cstdio>

namespace Tessel::Renderer::DebugViews
{
// The position in this list is the metric number that compareByMetric switches on, so both must
// keep the same order.
const char* const kMeshStatisticsMetricNames[kMeshStatisticsMetricCount] = {"InstanceCount", "TriangleCount", "SubMeshCount",
                                                                            "BoundingSphereRadius"};
// Factors from centimetres to the shown unit: a radius of 250 becomes 2.5 m.
const MetricUnit kMetricUnits[kMetricUnitCount] = {{"cm", 1.0f}, {"m", 0.01f}, {"km", 0.00001f}};

namespace
{
// An index outside the table falls back to entry 1, metres.
const MetricUnit& unitOf(int32_t p_Unit)
{
  return kMetricUnits[p_Unit >= 0 && p_Unit < kMetricUnitCount ? p_Unit : 1];
}
} // namespace

// Orders larger values first. Equal values give false in both directions, as std::sort requires,
// so the comparisons must stay strict. Both keys should be in the map, because a missing one
// compares as neither before nor after.
bool compareByMetric(const MeshStatisticsMap& p_Map, int32_t p_Metric, uint32_t p_A, uint32_t p_B)
{
  const auto a = p_Map.find(p_A);
  const auto b = p_Map.find(p_B);
  if (a == p_Map.end() || b == p_Map.end())
    return false;
  switch (p_Metric)
  {
  case 0:
    return a->second.meshInstanceCount + a->second.staticMeshInstanceCount >
           b->second.meshInstanceCount + b->second.staticMeshInstanceCount;
  case 1:
    // Ranks by triangles over all placements: a mesh of 100 triangles placed five times counts 500
    // and comes before one of 400 placed once.
    return a->second.accumulatedTriangleCount > b->second.accumulatedTriangleCount;
  case 2:
    return a->second.subMeshCount > b->second.subMeshCount;
  case 3:
    return a->second.boundingSphere.w > b->second.boundingSphere.w;
  default:
    return false;
  }
}

std::string formatMeshListStatisticsCsv(const MeshStatisticsMap& p_Map, const Foundation::Vector<uint32_t>& p_Rows, int32_t p_Unit)
{
  const MetricUnit& unit = unitOf(p_Unit);
  std::string text = "Mesh Name,Instance Count,Triangle Count,Sub Mesh Count,Bounding Sphere Radius\n";
  char numbers[128];
  for (const uint32_t row : p_Rows)
  {
    // Rows whose key is no longer in the map are left out.
    const auto entry = p_Map.find(row);
    if (entry == p_Map.end())
      continue;
    const MeshStatistics& statistics = entry->second;
    text += Resources::Internal::nameText(row).c_str();
    // The name is appended separately, so its length does not count against the 128 characters.
    // Three placements of a 1200-triangle mesh with two sub meshes and radius 250 give
    // ",3,1200,2,2.5000 m " in metres.
    snprintf(numbers, sizeof(numbers), ",%u,%u,%u,%.4f %s \n", statistics.meshInstanceCount + statistics.staticMeshInstanceCount,
             statistics.triangleCount, statistics.subMeshCount, double(statistics.boundingSphere.w * unit.factor), unit.label);
    text += numbers;
  }
  return text;
}

bool saveMeshListStatisticsCsv(const char* p_Path, const MeshStatisticsMap& p_Map, const Foundation::Vector<uint32_t>& p_Rows,
                               int32_t p_Unit)
{
  const std::string text = formatMeshListStatisticsCsv(p_Map, p_Rows, p_Unit);
  // Binary mode keeps the line ends as plain \n on every platform. Opening also empties an
  // existing file.
  FILE* file = fopen(p_Path, "wb");
  if (file == nullptr)
  {
    Logging::logMessage(Logging::kWarning, "Failed to open mesh list statistics file '%s' for writing!", p_Path);
    return false;
  }
  const bool written = fwrite(text.data(), 1u, text.size(), file) == text.size();
  // The file is closed even after a short write. The result matters because buffered data may only
  // reach the disk here, so a full disk can first show up as a failed close.
  const bool closed = fclose(file) == 0;
  if (!written || !closed)
  {
    Logging::logMessage(Logging::kWarning, "Failed to write mesh list statistics file '%s'!", p_Path);
    return false;
  }
  return true;
}
} // namespace Tessel::Renderer::DebugViews

namespace Tessel::Renderer::DebugViews
{
namespace Internal
{
// Name hash of the mesh to outline; the hash of "None" stands for no selection.
uint32_t g_SelectedMeshName = 0u;
Foundation::String g_MediaPath;
} // namespace Internal

namespace
{
using Resources::Ref;

constexpr uint32_t kMeshInstanceOutlineColor = 0xFF0000FFu;
constexpr uint32_t kStaticMeshInstanceOutlineColor = 0xFF00FF00u;
// Tied to the step of pi / 8 in drawOutline: 16 steps make a full turn, and changing one without
// the other leaves the rings open or overlapping.
constexpr uint32_t kOutlineSegments = 16u;

Ref findLoadedMesh(uint32_t p_MeshName)
{
  const auto it = Resources::Mesh::ms_NameResourceMap.find(p_MeshName);
  return it != Resources::Mesh::ms_NameResourceMap.end() ? it->second : Ref();
}

// Counts one instance. Instances whose mesh is not loaded are skipped and never get a record.
void addPlacement(MeshStatisticsMap& p_Map, uint32_t p_MeshName, const glm::vec4& p_Sphere, bool p_Static)
{
  const Ref mesh = findLoadedMesh(p_MeshName);
  if (!mesh.isValid())
    return;
  auto it = p_Map.find(p_MeshName);
  if (it == p_Map.end())
  {
    MeshStatistics record;
    // The first placement already counts towards the accumulated total; later ones add
    // triangleCount again.
    record.triangleCount = record.accumulatedTriangleCount = meshTriangleCount(mesh);
    record.subMeshCount = uint32_t(Resources::Mesh::lookup(Resources::Mesh::ms_Data.indexCountPerSubMesh, mesh).size());
    record.boundingSphere = p_Sphere;
    it = p_Map.insert({p_MeshName, record}).first;
  }
  else
  {
    // Keeps the smallest world sphere among the placements: radii of 5, 3 and 4 leave 3.
    if (p_Sphere.w < it->second.boundingSphere.w)
      it->second.boundingSphere = p_Sphere;
    it->second.accumulatedTriangleCount += it->second.triangleCount;
  }
  if (p_Static)
    ++it->second.staticMeshInstanceCount;
  else
    ++it->second.meshInstanceCount;
}

// Draws 18 rings of 16 segments, 288 lines per sphere: one ring in the XY plane, one in the XZ
// plane and 16 upright ones. Point 16 falls on point 0 again, which closes each ring.
void drawOutline(Ref p_Pass, const glm::vec4& p_Sphere, uint32_t p_Color)
{
  const glm::vec3 c(p_Sphere);
  const float r = p_Sphere.w;
  const float step = glm::pi<float>() / 8.0f;
  auto ringPoint = [&](uint32_t p_I) {
    const float theta = float(p_I) * step - glm::half_pi<float>();
    return glm::vec2(glm::cos(theta), glm::sin(theta));
  };
  for (uint32_t i = 0u; i < kOutlineSegments; ++i)
  {
    const glm::vec2 a = ringPoint(i);
    const glm::vec2 b = ringPoint(i + 1u);
    RenderPasses::DebugLine::addLine(p_Pass, c + r * glm::vec3(a.x, a.y, 0.0f), p_Color, c + r * glm::vec3(b.x, b.y, 0.0f), p_Color);
  }
  for (uint32_t i = 0u; i < kOutlineSegments; ++i)
  {
    const glm::vec2 a = ringPoint(i);
    const glm::vec2 b = ringPoint(i + 1u);
    RenderPasses::DebugLine::addLine(p_Pass, c + r * glm::vec3(a.x, 0.0f, a.y), p_Color, c + r * glm::vec3(b.x, 0.0f, b.y), p_Color);
  }
  // The vertical ring turned about the y axis through the centre.
  for (uint32_t k = 0u; k < kOutlineSegments; ++k)
  {
    const float phi = float(k) * step;
    const float cosPhi = glm::cos(phi);
    const float sinPhi = glm::sin(phi);
    auto turned = [&](const glm::vec2& p_P) { return c + r * glm::vec3(p_P.x * cosPhi, p_P.y, -p_P.x * sinPhi); };
    for (uint32_t i = 0u; i < kOutlineSegments; ++i)
      RenderPasses::DebugLine::addLine(p_Pass, turned(ringPoint(i)), p_Color, turned(ringPoint(i + 1u)), p_Color);
  }
}
} // namespace

// Divides per sub mesh, so indices left over in one do not combine with those of the next: counts
// of 7 and 5 give 2 + 1 = 3.
uint32_t meshTriangleCount(Ref p_MeshRef)
{
  uint32_t triangles = 0u;
  for (const uint32_t indexCount : Resources::Mesh::lookup(Resources::Mesh::ms_Data.indexCountPerSubMesh, p_MeshRef))
    triangles += indexCount / 3u;
  return triangles;
}

// Adds to whatever the map already holds. Pass an empty map for a fresh count, as a second call on
// the same one counts every placement again.
void gatherMeshStatistics(MeshStatisticsMap& p_Map)
{
  using Resources::MeshInstance;
  using Resources::StaticMeshInstance;
  for (const Ref instance : MeshInstance::ms_ActiveRefs)
    addPlacement(p_Map, MeshInstance::lookup(MeshInstance::ms_Data.descMeshName, instance),
                 MeshInstance::lookup(MeshInstance::ms_Data.worldBoundingSphere, instance), false);
  for (const Ref instance : StaticMeshInstance::ms_ActiveRefs)
    addPlacement(p_Map, StaticMeshInstance::lookup(StaticMeshInstance::ms_Data.descMeshName, instance),
                 StaticMeshInstance::lookup(StaticMeshInstance::ms_Data.worldBoundingSphere, instance), true);
}

void selectMeshStatisticsRows(const MeshStatisticsMap& p_Map, const char* p_Filter, int32_t p_Metric, int32_t p_MaxListSize,
                              Foundation::Vector<uint32_t>& p_Rows)
{
  p_Rows.clear();
  // A null or empty filter lets every mesh through. Otherwise the name must contain the text, with
  // upper and lower case told apart.
  const bool filtered = p_Filter != nullptr && p_Filter[0] != '\0';
  for (const auto& entry : p_Map)
  {
    if (filtered && strstr(Resources::Internal::nameText(entry.first).c_str(), p_Filter) == nullptr)
      continue;
    p_Rows.push_back(entry.first);
  }
  // A metric outside the range skips the sort and leaves the rows in map order. Sorting has to
  // come before the cut below, so that the rows kept are the highest ranked.
  if (p_Metric >= 0 && p_Metric < kMeshStatisticsMetricCount)
    std::sort(p_Rows.begin(), p_Rows.end(),
              [&](uint32_t p_A, uint32_t p_B) { return compareByMetric(p_Map, p_Metric, p_A, p_B); });
  // A negative size turns into a huge unsigned limit and so means no limit, while 0 empties the
  // list.
  const uint32_t limit = uint32_t(p_MaxListSize);
  if (p_Rows.size() > limit)
    p_Rows.resize(limit);
}

// Outlines every active instance of the mesh with its own world sphere, not the smallest one kept
// in the statistics. Without a valid DebugLine pass nothing is drawn.
void drawMeshBoundingSpheres(uint32_t p_MeshName)
{
  using Resources::MeshInstance;
  using Resources::StaticMeshInstance;
  const RenderPassEntry* pass = System::findRenderPassInstance("DebugLine", "DebugLine");
  if (pass == nullptr || !pass->ref.isValid())
    return;
  for (const Ref instance : MeshInstance::ms_ActiveRefs)
    if (MeshInstance::lookup(MeshInstance::ms_Data.descMeshName, instance) == p_MeshName)
      drawOutline(pass->ref, MeshInstance::lookup(MeshInstance::ms_Data.worldBoundingSphere, instance), kMeshInstanceOutlineColor);
  for (const Ref instance : StaticMeshInstance::ms_ActiveRefs)
    if (StaticMeshInstance::lookup(StaticMeshInstance::ms_Data.descMeshName, instance) == p_MeshName)
      drawOutline(pass->ref, StaticMeshInstance::lookup(StaticMeshInstance::ms_Data.worldBoundingSphere, instance),
                  kStaticMeshInstanceOutlineColor);
}

void drawSelectedMeshBoundingSpheres()
{
  if (Internal::g_SelectedMeshName != Foundation::Name("None").m_Hash)
    drawMeshBoundingSpheres(Internal::g_SelectedMeshName);
}
} // namespace Tessel::Renderer::DebugViews
