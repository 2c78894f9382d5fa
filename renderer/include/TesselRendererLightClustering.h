#pragma once
// Light clustering: every frame the lights, decals, fog volumes and specular probes are culled
// against the render cameras, gathered per render camera with their distances, fading, screen
// coverage and shadow slots, and the visible ones of the current render camera are sorted into
// 16 x 8 x 24 view-space clusters, written into six mapped GPU buffers that the lighting and
// volumetrics passes read. Render camera c is position c of the frame's frustum sets; it owns
// bit c of every lighting resource's visibilityMask.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererResources.h"

#include <cstdint>

namespace Tessel::Renderer
{
class LightClustering
{
public:
  using RefLists = Foundation::Vector<Foundation::Vector<Resources::Ref>>;

  // One shadow slot: the light holding it and the frame it was last given or confirmed.
  struct ShadowSlotEntry
  {
    Resources::Ref lightRef;
    uint32_t lastUsedFrame = 0u;
  };

  // Buffer sizes: two buffering slots of one capacity each.
  static constexpr uint32_t kLightBufferSizeInBytes = 0x7000u;
  static constexpr uint32_t kExtendedLightBufferSizeInBytes = 0xA000u;
  static constexpr uint32_t kDecalBufferSizeInBytes = 0x11000u;
  static constexpr uint32_t kFogVolumeBufferSizeInBytes = 0x2400u;
  static constexpr uint32_t kSpecularProbeBufferSizeInBytes = 0x3000u;
  static constexpr uint32_t kResourceIndexBufferSizeInBytes = 0x492000u;
  // Frames between two reports of the same per-frame warning.
  static constexpr uint32_t kWarningInterval = 120u;
  static constexpr uint32_t kVisibleLimitWarningInterval = 60u;
  // The frustums one culling pass can test, one visibilityMask bit each.
  static constexpr uint32_t kMaxCullingFrustums = 32u;

  // Creates the six lighting buffers, mapped for their whole life. A buffer that cannot be
  // created leaves its member invalid; the clustering then writes nothing and the passes bind
  // the renderer's default storage buffer instead (getBufferForBinding).
  static void init();
  // Releases the six buffers; their members become invalid. Nothing happens for a member that
  // is invalid already.
  static void shutdown();

  // Sets bit c of every lighting resource's visibilityMask for render camera c's frustum. A
  // render camera without a camera this frame sees nothing; cameras past the 32nd see nothing.
  static void cullLightingResources();
  // Fills the per-render-camera lists and the per-resource lighting columns, and gives the
  // shadow-casting lights their shadow slots.
  static void prepareVisibleLightResources();
  // Writes the visible resources of one render camera into the current slot of the six buffers.
  static void clusterLightingResources(uint8_t p_RenderCameraIndex);

  // Clusters render camera 0's visible resources again, in the named camera's view space, and
  // appends the clusters as line boxes coloured by their count of one category (0 to 5), with
  // the camera's frustum outline, to the line memory of the pass "DebugLine".
  static void drawClusterDebugGeometry(const Foundation::Name& p_CameraName, uint32_t p_Category, bool p_PopulatedOnly);
  // While *p_Open: the window "[TSL] Lighting Resource View"; its close button clears *p_Open.
  static void drawLightingResourceView(bool* p_Open);
  // Told of every selection change the resource view makes; an empty function switches it off.
  using SelectionChangedCallback = void (*)(Resources::Ref p_Ref, bool p_Selected);
  static void setSelectionChangedCallback(SelectionChangedCallback p_Callback);

  // The buffer a pass binds for one of the six members: the member, or the renderer's default
  // storage buffer when the member's creation failed.
  static Resources::Ref getBufferForBinding(const Resources::Ref& p_Member);

  static inline Resources::Ref ms_LightBufferRef;
  static inline Resources::Ref ms_ExtendedLightBufferRef;
  static inline Resources::Ref ms_DecalBufferRef;
  static inline Resources::Ref ms_FogVolumeBufferRef;
  static inline Resources::Ref ms_SpecularProbeBufferRef;
  static inline Resources::Ref ms_ResourceIndexBufferRef;

  // Per render camera, rebuilt by prepareVisibleLightResources; the outer vectors only grow.
  static inline RefLists ms_VisibleLights;
  static inline RefLists ms_VisibleDecals;
  static inline RefLists ms_VisibleFogVolumes;
  static inline RefLists ms_VisibleSpecularProbes;
  // In shadow priority order: lights containing the player first, then the nearest.
  static inline RefLists ms_VisibleShadowCastingLights;
  // Entry i is shadow slot i; shared by every render camera and kept across frames.
  static inline Foundation::Vector<ShadowSlotEntry> ms_ShadowSlotEntries;
};
} // namespace Tessel::Renderer
