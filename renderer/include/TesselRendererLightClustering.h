#pragma once
// Light clustering: the lighting resource buffers and the per-frame culling, preparation and
// clustering of the visible lights, decals, fog volumes and specular probes.

#include "TesselRendererResources.h"

#include <cstdint>

namespace Tessel::Renderer
{
class LightClustering
{
public:
  static constexpr uint32_t kLightBufferSizeInBytes = 64u * 1024u;

  // Creates the lighting resource buffers ("LightingLightBuffer") with their GPU objects.
  static void init();
  // Destroys the buffers at once; nothing happens when they do not exist.
  static void shutdown();

  // Frustum-culls the lighting resources against the frame's camera views.
  static void cullLightingResources();
  // "Prepare Visible Light Resources". Lights and fog volumes it does not set keep the fade
  // factor and shadow slot the preparation callbacks wrote.
  static void prepareVisibleLightResources();
  // "Lighting Resource Clustering" of the visible resources for one frustum set.
  static void clusterLightingResources(uint8_t p_FrustumSetIndex);
  // While *p_Open: the window "[TSL] Lighting Resource View"; its close button clears *p_Open.
  static void drawLightingResourceView(bool* p_Open, uint32_t p_Flags = 0u);

  static inline Resources::Ref ms_LightingLightBuffer;
};
} // namespace Tessel::Renderer
