#pragma once
// The renderer host's overlay over its default scene: the Custom pass "HostOverlay" draws,
// through the host's render callback, the draw command of the inactive fullscreen pass
// "HostOverlaySource" (a two-coloured marker in the picture's bottom-right corner). Both are the
// host's own steps ("host_overlay.render_steps.json"), which the shared frame includes only while
// the settings hold "host_overlay": true. No shipped settings file does, so the game's frame has
// neither pass; "--pass-off Custom:HostOverlay" leaves the host's picture without the marker.

namespace Tessel::RendererHost
{
constexpr const char* kOverlayPassName = "HostOverlay";
constexpr const char* kOverlaySourcePassName = "HostOverlaySource";
constexpr const char* kOverlaySettingName = "host_overlay";

// Puts "host_overlay": true into the settings just read, before the configuration is loaded,
// and again into every settings file read later (a reload replaces the whole document): the
// frame includes the overlay's steps from the start and after each reload.
void enableSceneOverlaySteps();

// Installs the callback by the pass's name: it holds through configuration reloads.
void installSceneOverlay();
} // namespace Tessel::RendererHost
