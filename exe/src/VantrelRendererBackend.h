#pragma once
// The renderer library as the engine's renderer.

#include "VantrelCommandLineCheck.h"

namespace Vantrel
{
// The back buffer size, screenshots and input script of the run (before installRendererBackend).
void setFrameCaptureOptions(const Startup::FrameCaptureOptions& p_Options);

// Installs the renderer library as the engine's renderer backend; the application then starts it
// in its render-system stage and renders one frame per engine frame.
void installRendererBackend();
// Writes the run's last-frame screenshot (--screenshot) while the game still shows its last
// frame, after the frame loop and before the game shuts down; the renderer's shutdown then
// writes none (and ends the run with status 1 when this one failed).
void takeLastFrameScreenshot();
} // namespace Vantrel
