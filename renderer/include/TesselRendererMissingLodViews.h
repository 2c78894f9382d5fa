#pragma once
// The inspection windows "[TSL] Missing LODs" and "[TSL] Missing Shadow Casters": the meshes of
// the placed mesh instances that lack level-of-detail variants or a shadow-caster variant, by
// their names, with translucent spheres over the affected instances.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererResources.h"

#include <array>
#include <cstdint>

namespace Tessel::Renderer::DebugViews
{
// Names of the renderer's internal meshes, never examined: "renderer_" and "annotation_".
bool isReservedMeshName(const char* p_Name);
// True when a loaded mesh is named p_Name without its last 13 characters (the length of
// "_ShadowCaster"; shorter names are tested unchanged).
bool countsAsShadowCaster(const char* p_Name);
// Whether the mesh lacks its shadow caster: without p_ByAssets, no loaded mesh p_Name +
// "_ShadowCaster"; with it, no known shadow-caster asset p_Name + "_sc_01".
bool missesShadowCaster(const char* p_Name, bool p_ByAssets);

namespace Internal
{
// Known level-of-detail sets (a presence byte for LOD0..LOD3) and shadow-caster assets (the
// asset's name hash), by mesh name hash. Nothing in the renderer fills them.
extern Foundation::HashMap<uint32_t, std::array<uint8_t, 4>> g_KnownLodSets;
extern Foundation::HashMap<uint32_t, uint32_t> g_KnownShadowCasterAssets;
} // namespace Internal

// One mesh of a window's table.
struct MissingMeshRow
{
  uint32_t meshName = 0u;
  // Its first examined instance.
  Resources::Ref firstInstance;
  std::array<uint8_t, 4> lods = {1u, 0u, 0u, 0u};
  bool missing = true;
};

struct MissingMeshExamination
{
  // Sorted by name text; the LOD window lists every examined mesh, the shadow-caster window the
  // missing ones.
  Foundation::Vector<MissingMeshRow> rows;
  // Instances to highlight, in examination order.
  Foundation::Vector<Resources::Ref> highlights;
  // Progress: complete (LODs) or examined minus missing (shadow casters), over examined meshes.
  uint32_t done = 0u;
  uint32_t examined = 0u;
};

struct MissingMeshOptions
{
  bool highlight = false;
  bool highlightInvisible = false;
  // Shadow-caster window only.
  bool byAssets = false;
};

void examineMissingLods(const MissingMeshOptions& p_Options, MissingMeshExamination& p_Result);
void examineMissingShadowCasters(const MissingMeshOptions& p_Options, MissingMeshExamination& p_Result);

// This frame's windows; *p_Open is the close box.
void drawMissingLodsWindow(bool* p_Open);
void drawMissingShadowCastersWindow(bool* p_Open);
} // namespace Tessel::Renderer::DebugViews
