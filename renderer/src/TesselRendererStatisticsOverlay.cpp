/*
 * Draws a small always-on panel in the top right corner with smoothed frame times, CPU use, memory
 * and running progress reports. drawOverlay reads the timings recorded elsewhere and blends them
 * into file-level values that persist between draws, which keeps the numbers readable. Progress
 * entries are expired here as well, so they are only cleared while the overlay is being drawn.
 */
#include "TesselRendererRenderSteps.h"
#include "TesselRendererRenderingDynamicResolution.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererSettings.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererStreamingSystem.h"
#include "TesselRendererSystemVulkan.h"
#include "platform/TesselRendererPlatformCpuUsage.h"

#include <imgui.h>

#include <algorithm>

namespace Tessel::Renderer::Statistics
{
// May stay null, in which case the overlay shows an empty particle pool.
uint32_t (*ms_ReservedParticleCount)() = nullptr;

namespace
{
constexpr float kOverlaySmoothing = 0.016f;
constexpr uint64_t kProgressLifetimeInMs = 1001u;
constexpr double kBytesPerGigabyte = 1024.0 * 1024.0 * 1024.0;
const ImVec2 kOverlayBarSize(200.0f, 5.0f);

float g_SmoothedRenderingTimeInMs = 0.0f;
float g_SmoothedOtherTimeInMs = 0.0f;
float g_SmoothedGpuTimeInMs = 0.0f;
float g_SmoothedCpuUtilisation = 0.0f;

// Moves the value 1.6% of the way to the input per call: from 0 towards 10 it reaches 0.16 first.
// The speed therefore depends on the number of draws, not on elapsed time.
void smooth(float& p_Value, float p_Input)
{
  p_Value += (p_Input - p_Value) * kOverlaySmoothing;
}

void overlayBar(float p_Fraction)
{
  ImGui::PushStyleColor(ImGuiCol_PlotHistogram, getBarColour(p_Fraction));
  // The empty text suppresses the percentage that ImGui prints by default when given null.
  ImGui::ProgressBar(p_Fraction, kOverlayBarSize, "");
  ImGui::PopStyleColor();
}

// Width of the main swap chain's images; 1920 without one.
float mainWindowWidth()
{
  const uint32_t mainName = Foundation::Name("Main").m_Hash;
  for (const SwapchainEntry& entry : System::ms_VulkanSwapchains)
  {
    // The reference is checked before its dimensions are read; an entry without a valid first
    // image is passed over, which can lead to the fallback width.
    if (entry.name != mainName || entry.imageRefs.empty() || !entry.imageRefs[0].isValid())
      continue;
    return float(SOA_RES(Resources::Image, descDimensions, entry.imageRefs[0]).x);
  }
  return 1920.0f;
}

void removeStaleProgress()
{
  const uint64_t now = getCpuTimeMilliseconds();
  for (auto it = ms_ProgressEntries.begin(); it != ms_ProgressEntries.end();)
  {
    // An entry is still shown 1000 ms after its last report and removed at 1001 ms. Adding to the
    // report time avoids an unsigned underflow should that time be later than now.
    if (now >= it->second.lastReportInMs + kProgressLifetimeInMs)
      it = ms_ProgressEntries.erase(it);
    else
      ++it;
  }
}
} // namespace

// Returns the last successful sample when the platform has no new one, and 0 until the first
// success, so the display does not drop to zero between samples.
float getCpuUtilisation()
{
  static float s_LastUtilisation = 0.0f;
  float usage = 0.0f;
  if (Platform::sampleCpuUsage(usage))
    s_LastUtilisation = usage;
  return s_LastUtilisation;
}

void _drawGpuMemoryUsage(uint32_t p_NameHash)
{
  // An unknown name creates an entry here. The added byte in the divisor keeps the fraction finite
  // for a total of 0.
  const MemoryUsage& usage = ms_MemoryTrackingEntries[p_NameHash];
  const float fraction = float(double(usage.usedInBytes) / double(usage.totalInBytes + 1u));
  ImGui::Text("%s: %.2f%% (%.2f/%.2f GB)", Foundation::Name(p_NameHash).c_str(), double(fraction * 100.0f),
              double(usage.usedInBytes) / kBytesPerGigabyte, double(usage.totalInBytes) / kBytesPerGigabyte);
  overlayBar(fraction);
}

void drawOverlay()
{
  if (!ms_Enabled)
    return;
  // The pivot (1, 0) places the window's top right corner at this point, so changing text widens
  // it to the left. With a width of 1920 the right edge sits at 1895. The position is set on every
  // draw and so follows a resized swap chain.
  ImGui::SetNextWindowPos(ImVec2(mainWindowWidth() - 25.0f, 25.0f), ImGuiCond_Always, ImVec2(1.0f, 0.0f));
  ImGui::SetNextWindowBgAlpha(0.75f);
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                 ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                                 ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
  if (!ImGui::Begin("##Overlay", nullptr, flags))
  {
    // Also needed when Begin returns false; ImGui requires a matching End in both cases.
    ImGui::End();
    return;
  }
  // Static, so the names are built on the first draw and reused afterwards. They must match the
  // names under which the timings are recorded.
  static const Foundation::Name kRenderFrame("Render Frame");
  static const Foundation::Name kTimeSinceLastFrame("Time Since Last Frame");
  const float renderingTime = getCpuTiming(kRenderFrame).timeInMs;
  smooth(g_SmoothedRenderingTimeInMs, renderingTime);
  // The part of the frame spent outside rendering: 16 ms in total with 10 ms of rendering leaves 6
  // ms. The two timings are recorded separately, so their difference can dip below zero and is cut
  // off there.
  smooth(g_SmoothedOtherTimeInMs, std::max(getCpuTiming(kTimeSinceLastFrame).timeInMs - renderingTime, 0.0f));
  smooth(g_SmoothedGpuTimeInMs, getGpuTiming(kRenderFrame).timeInMs);
  smooth(g_SmoothedCpuUtilisation, getCpuUtilisation());

  ImGui::TextColored(ImVec4(1.0f, 0.0f, 1.0f, 1.0f), "[TSL] ");
  ImGui::SameLine(0.0f, 0.0f);
  ImGui::Text("[VULKAN] %s%s", System::ms_VulkanPhysicalDeviceProperties.deviceName,
              System::ms_Hdr10OutputEnabled ? " (HDR10)" : "");
  ImGui::Separator();
  const float target = Settings::getTargetFrameTimeInMs();
  ImGui::Text("Rendering (CPU) %.2f ms", double(g_SmoothedRenderingTimeInMs));
  overlayBar(g_SmoothedRenderingTimeInMs / target);
  ImGui::Text("Other (CPU) %.2f ms", double(g_SmoothedOtherTimeInMs));
  overlayBar(g_SmoothedOtherTimeInMs / target);
  ImGui::Text("(GPU) %.2f ms", double(g_SmoothedGpuTimeInMs));
  overlayBar(g_SmoothedGpuTimeInMs / target);
  ImGui::Text("(CPU Util.) %.2f%%", double(g_SmoothedCpuUtilisation * 100.0f));
  overlayBar(g_SmoothedCpuUtilisation);
  // Done before the check for entries further down, so that a separator is not drawn for reports
  // that have just expired.
  removeStaleProgress();

  ImGui::Separator();
  // The factor treats one million particles as a full pool: 250000 give 0.25, shown as 25.00%.
  const float particles = float(ms_ReservedParticleCount != nullptr ? ms_ReservedParticleCount() : 0u) * 0.000001f;
  ImGui::Text("Particle Pool Occupation: %.2f%%", double(particles * 100.0f));
  overlayBar(particles);
  ImGui::Separator();
  ImGui::Text("Streaming: %.2f/%.2f MB", double(Resources::StreamingSystem::getImageMemorySize()) / (1024.0 * 1024.0),
              double(Resources::StreamingSystem::getFloatingImageMemorySize()) / (1024.0 * 1024.0));
  if (Settings::getDynamicResolutionSettings().enabled)
  {
    namespace DynamicResolution = Rendering::DynamicResolution;
    ImGui::Text("Dyn. Res.: %ux%u / %.2fx%.2f", DynamicResolution::g_CurrentResolution.x,
                DynamicResolution::g_CurrentResolution.y, double(DynamicResolution::g_CurrentScale.x),
                double(DynamicResolution::g_CurrentScale.y));
  }
  ImGui::Separator();
  // The hash of these exact texts is the lookup key, so usage has to be stored under the same
  // names to show up here.
  static const Foundation::Name kDeviceMemory("GPU Mem. (DEV)");
  static const Foundation::Name kHostMemory("GPU Mem. (HO)");
  _drawGpuMemoryUsage(kDeviceMemory.m_Hash);
  _drawGpuMemoryUsage(kHostMemory.m_Hash);
  if (!ms_ProgressEntries.empty())
  {
    ImGui::Separator();
    for (const auto& [hash, entry] : ms_ProgressEntries)
    {
      // Progress is a fraction: 0.4 reads as 40.00% and fills the bar to the same extent.
      ImGui::Text("%s %.2f%%", entry.name.c_str(), double(entry.progress * 100.0f));
      ImGui::ProgressBar(entry.progress, kOverlayBarSize, "");
    }
  }
  ImGui::End();
}
} // namespace Tessel::Renderer::Statistics
