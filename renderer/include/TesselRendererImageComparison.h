#pragma once
// Two renderer images against each other, blended or split side by side, in one debug window.

#include "TesselRendererResources.h"

#include <cstdint>

namespace Tessel::Renderer::ImGuiSupport
{
// Shared by every comparison window of the process: 0 "Blend", 1 "Side By Side".
extern int32_t ms_ImageComparisonMode;
// Opacity of B in Blend mode, split position in Side By Side mode.
extern float ms_ImageComparisonBlendFactor;

// Between the frame's ImGui begin and end; both Refs must be live images. The window's close
// button clears *p_Open.
void drawImageComparisonWindow(bool* p_Open, Resources::Ref p_ImageA, Resources::Ref p_ImageB);
} // namespace Tessel::Renderer::ImGuiSupport
