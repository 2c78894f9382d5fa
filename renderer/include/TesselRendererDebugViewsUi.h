#pragma once
// The debug views window: presets that swap render passes for inspection. No presets exist in
// this renderer yet, so the window lists none and the per-frame upkeep has nothing to restore.

namespace Tessel::Renderer::DebugViews
{
// Every frame: while *p_Open, the window "[TSL] Debug Views" (its close button clears *p_Open);
// otherwise the upkeep of the active debug view.
void drawUi(bool* p_Open);
} // namespace Tessel::Renderer::DebugViews
