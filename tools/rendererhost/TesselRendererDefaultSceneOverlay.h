#pragma once
// The renderer host's overlay over its default scene: the Custom pass "HostOverlay" of the
// shipped render steps draws, through the host's render callback, the draw command of the
// inactive fullscreen pass "HostOverlaySource" (a two-coloured marker in the picture's
// bottom-right corner). Without the callback (the game's frame, the empty scene) the pass draws
// nothing; "--pass-off Custom:HostOverlay" leaves the picture without it.

namespace Tessel::RendererHost
{
constexpr const char* kOverlayPassName = "HostOverlay";
constexpr const char* kOverlaySourcePassName = "HostOverlaySource";

// Installs the callback by the pass's name: it holds through configuration reloads.
void installSceneOverlay();
} // namespace Tessel::RendererHost
