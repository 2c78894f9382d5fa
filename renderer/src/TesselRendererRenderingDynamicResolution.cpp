/*
 * Steers the size the scene is rendered at so that the measured GPU time of a frame stays near a
 * budget. Each update smooths the "Render Frame" timing, turns the distance to the budget into a
 * factor on a fine controller scale, and publishes a coarser scale and whole-pixel resolution from
 * it. Probe captures render frames of their own, so they must be bracketed by the begin and end
 * calls; in between the controller stands still, and afterwards the age of the scene's measurement
 * is corrected. The debug panel edits the same settings and timing entry.
 */
#include "TesselRendererRenderingDynamicResolution.h"

#include "TesselRendererLogging.h"
#include "TesselRendererSettings.h"
#include "TesselRendererStatistics.h"

#include <glm/common.hpp>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Tessel::Renderer::Rendering::DynamicResolution
{
// Holds the unrounded product of the factors of past updates. Feeding the rounded scale back
// instead would lose every change smaller than half a 0.02 step.
glm::vec2 g_ControllerScale = glm::vec2(1.0f, 1.0f);
// Recomputed from the whole-pixel resolution, so it can lie slightly below the quantised scale.
glm::vec2 g_CurrentScale = glm::vec2(1.0f, 1.0f);
glm::uvec2 g_CurrentResolution = glm::uvec2(1u, 1u);

namespace
{
bool g_SmoothedTimeValid = false;
float g_SmoothedGpuTimeInMs = 0.0f;
bool g_PanelInitialised = false;
bool g_PanelEnabled = false;
float g_PanelGpuTimeBiasInMs = 0.0f;
bool g_InCaptureFrames = false;
// The scene's "Render Frame" measurement and the statistics' frame when the capture frames began.
Statistics::TimingEntry g_SceneGpuTiming;
uint32_t g_CaptureFramesStart = 0u;

const Foundation::Name& renderFrameName()
{
  static const Foundation::Name kRenderFrame("Render Frame");
  return kRenderFrame;
}

Statistics::TimingEntry& renderFrameGpuTiming()
{
  return Statistics::getGpuTiming(renderFrameName());
}

// The scale of the settings' minimum size per axis; 1 for the height while only the width scales.
glm::vec2 minimumScale(const Settings::DynamicResolutionSettings& p_Settings, const glm::uvec2& p_Backbuffer)
{
  return glm::vec2(float(p_Settings.minBackbufferSize.x) / float(p_Backbuffer.x),
                   p_Settings.scaleOnlyWidth ? 1.0f : float(p_Settings.minBackbufferSize.y) / float(p_Backbuffer.y));
}

// Rounds to multiples of 0.02, so 0.775 becomes 38.75, then 39, then 0.78, and small changes leave
// the render size alone. The upper limit is applied last: a minimum above 1 still gives 1.
float quantise(float p_Scale, float p_Minimum)
{
  const float quantised = std::round(p_Scale * 50.0f) * 0.02f;
  return std::min(std::max(p_Minimum, quantised), 1.0f);
}
} // namespace

glm::uvec2 getMinimumResolution()
{
  const glm::uvec2& backbuffer = Settings::getBackbufferSize();
  const glm::vec2 scale = glm::min(minimumScale(Settings::getDynamicResolutionSettings(), backbuffer), glm::vec2(1.0f));
  return glm::uvec2(uint32_t(scale.x * float(backbuffer.x)), uint32_t(scale.y * float(backbuffer.y)));
}

// Makes the next enabled update start its average from the measurement it finds; the scales stay
// as they are.
void reset()
{
  g_SmoothedTimeValid = false;
  g_SmoothedGpuTimeInMs = 0.0f;
}

void beginCaptureFrames()
{
  g_InCaptureFrames = true;
  const auto found = Statistics::ms_GpuTimings.find(renderFrameName().m_Hash);
  // A missing entry is kept as a default one, which tells the end call that there is nothing to
  // restore.
  g_SceneGpuTiming = found != Statistics::ms_GpuTimings.end() ? found->second : Statistics::TimingEntry();
  g_CaptureFramesStart = Statistics::ms_FrameCounter;
}

void endCaptureFrames()
{
  g_InCaptureFrames = false;
  // The age of the measurement is kept by moving it forward: updated in frame 100, with captures
  // from 102 to 108, it becomes 106 and is 2 frames old as before.
  const uint32_t captureFrames = Statistics::ms_FrameCounter - g_CaptureFramesStart;
  const auto found = Statistics::ms_GpuTimings.find(renderFrameName().m_Hash);
  if (found == Statistics::ms_GpuTimings.end())
  {
    // Dropped as stale during the captures: the scene's measurement is what it was.
    if (g_SceneGpuTiming.lastUpdateFrame != 0u || g_SceneGpuTiming.timeInMs != 0.0f)
    {
      Statistics::TimingEntry& entry = renderFrameGpuTiming();
      entry.timeInMs = g_SceneGpuTiming.timeInMs;
      entry.lastUpdateFrame = std::min(g_SceneGpuTiming.lastUpdateFrame + captureFrames, Statistics::ms_FrameCounter);
    }
    return;
  }
  // A scene frame's result read back during the captures counts from its read-back; the frames
  // of the captures age it no further.
  found->second.lastUpdateFrame = std::min(found->second.lastUpdateFrame + captureFrames, Statistics::ms_FrameCounter);
}

bool inCaptureFrames()
{
  return g_InCaptureFrames;
}

void update()
{
  if (g_InCaptureFrames)
    return;
  const Settings::DynamicResolutionSettings& settings = Settings::getDynamicResolutionSettings();
  const glm::uvec2& backbuffer = Settings::getBackbufferSize();
  if (!settings.enabled)
  {
    g_ControllerScale = glm::vec2(1.0f, 1.0f);
    g_CurrentScale = glm::vec2(1.0f, 1.0f);
    g_CurrentResolution = backbuffer;
    return;
  }

  const float gpuTime = renderFrameGpuTiming().timeInMs;
  if (!g_SmoothedTimeValid)
  {
    g_SmoothedGpuTimeInMs = gpuTime;
    g_SmoothedTimeValid = true;
  }
  g_SmoothedGpuTimeInMs += (gpuTime - g_SmoothedGpuTimeInMs) * kSmoothingWeight;

  const glm::vec2 minimum = minimumScale(settings, backbuffer);
  const float minX = minimum.x;
  const float minY = minimum.y;
  // Rounding down makes the control lopsided: a product of -0.1 gives -1 and shrinks the size at
  // once, while 0.9 gives 0 and waits for a full step of headroom.
  const float steps = std::floor((kGpuTimeBudgetInMs - g_SmoothedGpuTimeInMs) * kStepsPerMillisecond);
  const float factor = 1.0f + steps * kStep;
  g_ControllerScale.x = std::min(std::max(factor * g_ControllerScale.x, minX), 1.0f);
  g_ControllerScale.y = std::min(std::max(factor * g_ControllerScale.y, minY), 1.0f);

  const float scaleX = quantise(g_ControllerScale.x, minX);
  const float scaleY = quantise(g_ControllerScale.y, minY);
  // Truncates to whole pixels: 0.78 of 1920x1080 is 1497x842, which makes the published scale
  // about 0.7797 by 0.7796.
  g_CurrentResolution = glm::uvec2(uint32_t(scaleX * float(backbuffer.x)), uint32_t(scaleY * float(backbuffer.y)));
  g_CurrentScale = glm::vec2(float(g_CurrentResolution.x) / float(backbuffer.x),
                             float(g_CurrentResolution.y) / float(backbuffer.y));
}

void drawUi(bool* p_Open)
{
  const Settings::DynamicResolutionSettings& settings = Settings::getDynamicResolutionSettings();
  if (!g_PanelInitialised)
  {
    g_PanelEnabled = settings.enabled;
    g_PanelInitialised = true;
  }
  ImGui::SetNextWindowSize(ImVec2(400.0f, 500.0f), ImGuiCond_FirstUseEver);
  if (ImGui::Begin("[TSL] Dynamic Resolution", p_Open, 0))
  {
    ImGui::Checkbox("Enable dynamic resolution", &g_PanelEnabled);
    // Written on each draw of the visible window, so the panel's checkbox overrides a value set
    // elsewhere.
    Settings::setDynamicResolutionSettings(settings.minBackbufferSize, g_PanelEnabled, 0);
    // The slider leaves room for its whole label beside it, in any width the window has.
    const char* const biasLabel = "GPU frame time bias";
    ImGui::SetNextItemWidth(-(ImGui::CalcTextSize(biasLabel).x + ImGui::GetStyle().ItemInnerSpacing.x));
    ImGui::SliderFloat(biasLabel, &g_PanelGpuTimeBiasInMs, 0.0f, 33.0f, "%.3f", 0);

    // A reference to the shared entry, so the bias added below also reaches the controller's next
    // update unless a new measurement replaces it first.
    Statistics::TimingEntry& gpuTiming = renderFrameGpuTiming();
    // A probe capture's frames measure nothing: the bias goes onto the scene's frames alone.
    if (!g_InCaptureFrames)
      gpuTiming.timeInMs += g_PanelGpuTimeBiasInMs;
    const glm::uvec2& backbuffer = Settings::getBackbufferSize();
    ImGui::Text("Current GPU frame time: %.2f ms", double(gpuTiming.timeInMs));
    ImGui::Text("Target GPU frame time: %.2f ms", double(Settings::getTargetFrameTimeInMs()));
    ImGui::Text("Target resolution: %ux%u", backbuffer.x, backbuffer.y);
    const glm::uvec2 minimum = getMinimumResolution();
    ImGui::Text("Min. resolution: %ux%u", minimum.x, minimum.y);

    char text[64];
    const int result = snprintf(text, sizeof(text), "%.2fx%.2f (%.2f%%x%.2f%%)", double(float(backbuffer.x) * g_CurrentScale.x),
                                double(float(backbuffer.y) * g_CurrentScale.y), double(g_CurrentScale.x * 100.0f),
                                double(g_CurrentScale.y * 100.0f));
    TESSELR_ASSERT(result >= 0);
    ImGui::ProgressBar(g_CurrentScale.x, ImVec2(-1.0f, 0.0f), text);
  }
  // ImGui wants this call even when Begin returned false.
  ImGui::End();
}
} // namespace Tessel::Renderer::Rendering::DynamicResolution
