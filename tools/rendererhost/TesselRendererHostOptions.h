#pragma once
// Command line of the renderer host.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Tessel::RendererHost
{
struct Options
{
  uint32_t frameCount = 5u;
  bool headless = false;
  // The renderer's debug window and the lighting debug view open from the first frame.
  bool debugUi = false;
  // Empty: no screenshot.
  std::string screenshotFile;
  // The directory the renderer reads its data below; the build's data directory when empty.
  std::string dataDirectory;
  // Every this many frames one line of live resources and resident memory; 0: none.
  uint32_t reportInterval = 0u;
  // Backbuffer size; 0 x 0: the settings' own.
  uint32_t width = 0u;
  uint32_t height = 0u;
  // Passes made inactive before the first frame: pass type without "RenderPass", pass name.
  std::vector<std::pair<std::string, std::string>> passesOff;
  // Settings overrides: "section.key" (or a key of the general block) and the value's JSON text
  // (a text that is no JSON value is taken as a string).
  std::vector<std::pair<std::string, std::string>> settings;
  // The flags of the "DebugLine" pass named "DebugLine" from the start (decimal or 0x hex).
  bool debugLines = false;
  uint16_t debugLineFlags = 0u;
  // The flags of the "DebugGeometry" pass named "DebugGeometry" from the start (decimal or 0x
  // hex); bit 1 draws the scene's resources: lights, decals, fog volumes, probes, emitters.
  bool debugGeometry = false;
  uint16_t debugGeometryFlags = 0u;
  // The debug view (its label in the debug views window, "Normal" say) shown from the first
  // frame; empty: none.
  std::string debugView;
  // After the frames, the draw command under this normalised position of the "Picking" pass.
  bool pick = false;
  float pickX = 0.0f;
  float pickY = 0.0f;
  // The irradiance grid's probes and the scene's own are captured from the first frame on; the run renders its last
  // frames once every capture has been processed and delivered.
  bool captureProbes = false;
  // The default scene's particle emitters that ask for prewarming are prewarmed before the first
  // frame.
  bool prewarm = false;
  // Milliseconds added before each frame to the GPU time "Render Frame" the dynamic resolution
  // steers by, as the dynamic resolution window's "GPU frame time bias" adds them while it is
  // drawn (0 to 33, the slider's range): the render size falls as on a GPU that much slower,
  // whatever the speed of the device.
  float gpuTimeBiasInMs = 0.0f;
  // Debug windows opened in turn: from frame N (from 1) on the named window is open, and the one
  // opened by the entry before closes. The names are checked by the host, which knows them.
  std::vector<std::pair<uint32_t, std::string>> debugWindowsAt;
  // The input replayed into the frames (the game's input-script format); empty: none.
  std::string inputScript;
  // A PNG of frame N each, taken once it is drawn.
  std::vector<std::pair<uint32_t, std::string>> screenshotsAt;
  // "--help" or "-h": print the usage and start nothing.
  bool help = false;
};

// false, with the reason in p_Error, for an unknown word or a missing or malformed value.
bool parseOptions(const std::vector<std::string>& p_Words, Options& p_Options, std::string& p_Error);
} // namespace Tessel::RendererHost
