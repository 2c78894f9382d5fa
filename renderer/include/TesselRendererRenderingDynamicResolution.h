#pragma once
// Dynamic resolution: scales the internal render size per axis so that the GPU time of a frame
// stays below its budget, in steps of one percent and quantised to two percent.

#include <glm/vec2.hpp>

namespace Tessel::Renderer::Rendering::DynamicResolution
{
// Unrounded, clamped per-axis scale the controller multiplies each frame.
extern glm::vec2 g_ControllerScale;
// Render size / backbuffer size per axis, as published to passes and shaders.
extern glm::vec2 g_CurrentScale;
// Render size in pixels.
extern glm::uvec2 g_CurrentResolution;

constexpr float kGpuTimeBudgetInMs = 15.999999f;
constexpr float kSmoothingWeight = 0.1f;
constexpr float kStepsPerMillisecond = 0.625f;
constexpr float kStep = 0.010000001f;

// The frame's first step: steers by the GPU timing "Render Frame".
void update();
// The smallest render size the scaling reaches under the current settings: the settings' minimum,
// never above the backbuffer, and the backbuffer's height while only the width scales.
glm::uvec2 getMinimumResolution();
// Forgets the smoothed GPU time, as at process start.
void reset();

// A probe capture renders its cube-map faces as frames of their own between the scene's frames.
// They are not frames of the scene: from beginCaptureFrames to endCaptureFrames update keeps the
// render size and the smoothed GPU time as they are, the frame driver measures no "Render Frame"
// GPU time, and the scene's last measurement comes out of them no older than it went in (the
// statistics would drop it after a long capture otherwise).
void beginCaptureFrames();
void endCaptureFrames();
bool inCaptureFrames();
// The "[TSL] Dynamic Resolution" panel; the close button clears *p_Open.
void drawUi(bool* p_Open);
} // namespace Tessel::Renderer::Rendering::DynamicResolution
