#pragma once
// The "Custom" pass type: a pass whose draw commands come from a callback its user installs by
// the pass's name. A pass switched off, drawing to a window that is not presented, or without a
// callback calls no callback and records no render pass, yet still opens and closes its
// debug-marker region, both GPU timestamps and its CPU timing, so every frame capture and timing
// table lists it.

#include "TesselRendererRenderPassData.h"

namespace Tessel::Renderer::RenderPasses::Custom
{
// Replaces the callback of every Custom pass named p_PassName (null clears it). The callback is
// kept by name, so a pass of that name made later, after a reload too, gets it at its set-up.
void setRenderCallback(const char* p_PassName, CustomRenderFunction p_Callback, void* p_UserData);
} // namespace Tessel::Renderer::RenderPasses::Custom
