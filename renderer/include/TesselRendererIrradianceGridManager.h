#pragma once
// The irradiance grid: one GPU buffer of probe data with its host-visible staging twin.

#include "TesselRendererResources.h"

namespace Tessel::Renderer
{
class IrradianceGridManager
{
public:
  static constexpr uint32_t kGridBufferSizeInBytes = 64u * 1024u;

  // Creates "IrradianceGridBuffer" and its staging buffer "InternalStagingBuffer" with their GPU
  // objects; both must not exist yet.
  static void init();
  // Destroys both buffers at once; nothing happens when they do not exist.
  static void shutdown();
  // Per frame: "Irradiance Grid: Update Buffer".
  static void updateBuffer();
  // While *p_Open: the window "[TSL] Irradiance Grid"; its close button clears *p_Open.
  static void drawUi(bool* p_Open);

  // The grid's files are folder + name + ".irradiance_grid.json"; init sets the folder.
  static inline Foundation::String ms_GridName = "default";
  static inline Foundation::String ms_GridFolder;
  static Foundation::String getGridFilePath();

  static inline Resources::Ref ms_IrradianceGridBuffer;
  static inline Resources::Ref ms_IrradianceGridStagingBuffer;
};
} // namespace Tessel::Renderer
