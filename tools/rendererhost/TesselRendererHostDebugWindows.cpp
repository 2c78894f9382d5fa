#include "TesselRendererHostDebugWindows.h"

#include "TesselRendererDebugViewsUi.h"
#include "TesselRendererProfilingReportManager.h"
#include "TesselRendererRenderPassLighting.h"
#include "TesselRendererResourcesCamera.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererSystem.h"
#include "TesselRendererSystemDebugUi.h"
#include "TesselRendererVideoCaptureManager.h"

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <algorithm>
#include <cstdio>

namespace Tessel::RendererHost
{
namespace
{
namespace Renderer = Tessel::Renderer;
using Flag = bool Renderer::System::DebugWindowFlags::*;

void showMeshListStatistics(bool p_Shown)
{
  Renderer::DebugViews::Internal::g_ShowMeshListStatistics = p_Shown;
}

void showMissingMeshViews(bool p_Shown)
{
  Renderer::DebugViews::Internal::g_ShowMissingLods = p_Shown;
  Renderer::DebugViews::Internal::g_ShowMissingShadowCasters = p_Shown;
}

// "Create Profiling Report": the report of the shipped configuration; once its frames are
// measured the manager writes its files and reads the reports directory back.
// The host's scene is seen through its "ActiveCamera" alone: that is the camera profiled.
// Closing the window names what the manager read back from its files.
void requestProfilingReport(bool p_Shown)
{
  namespace Reports = Renderer::ProfilingReportManager;
  if (!p_Shown)
  {
    printf("profiling reports: %zu read in %zu groups\n", size_t(Reports::Internal::g_Reports.size()),
           size_t(Reports::Internal::g_ReportGroups.size()));
    fflush(stdout);
    return;
  }
  if (Reports::Internal::g_ProfilingReportRequested)
    return;
  static bool s_Registered = false;
  if (!s_Registered)
  {
    s_Registered = true;
    Renderer::ProfilingReportManager::registerCallbacks(
        [](Renderer::Foundation::Vector<Renderer::Resources::Ref>& p_Cameras) {
          p_Cameras.push_back(Renderer::Resources::Camera::findByName(Renderer::Foundation::Name("ActiveCamera")));
        },
        [] {
          printf("profiling report: written to %s\n", Renderer::ProfilingReportManager::getReportsDirectory().c_str());
          fflush(stdout);
        });
  }
  Renderer::ProfilingReportManager::requestReport(Renderer::System::ms_ReportContext, Renderer::Foundation::String("default"));
}

// "Start Capturing" into a file (not the stream), "Stop Capturing" when the window closes.
void captureVideo(bool p_Shown)
{
  namespace Capture = Renderer::VideoCaptureManager;
  if (p_Shown && !Capture::isCapturing())
  {
    Capture::VideoCaptureSettings settings = Capture::ms_Settings;
    settings.target = "host_capture.mp4";
    Capture::startCapturing(settings);
  }
  else if (!p_Shown && Capture::isCapturing())
    Capture::stopCapturing();
}

// The lighting debug view draws the clusters in front of the camera named "SelectedCamera", an
// editor's choice the host's scene has no counterpart for: the host names one that stands where
// the scene's "ActiveCamera" stands when the window opens, and stays there while the orbit goes on.
void makeSelectedCamera()
{
  using Renderer::Resources::Camera;
  using Renderer::Resources::Frustum;
  using Renderer::Resources::Ref;
  const Ref active = Camera::findByName(Renderer::Foundation::Name("ActiveCamera"));
  if (!active.isValid() || !Camera::isAlive(active))
    return;
  Ref selected = Camera::findByName(Renderer::Foundation::Name("SelectedCamera"));
  if (!selected.isValid() || !Camera::isAlive(selected))
  {
    selected = Camera::createResource(Renderer::Foundation::Name("SelectedCamera"));
    const Ref frustum = Frustum::createResource(Renderer::Foundation::Name("SelectedCamera_Frustum"));
    if (!selected.isValid() || !frustum.isValid())
      return;
    SOA_RES(Frustum, frustumFlags, frustum) = 0u;
    SOA_RES(Camera, frustumRef, selected) = frustum;
  }
  SOA_RES(Camera, descProjectionType, selected) = SOA_RES(Camera, descProjectionType, active);
  SOA_RES(Camera, descFieldOfView, selected) = SOA_RES(Camera, descFieldOfView, active);
  SOA_RES(Camera, descAspectRatio, selected) = SOA_RES(Camera, descAspectRatio, active);
  SOA_RES(Camera, descNearPlane, selected) = SOA_RES(Camera, descNearPlane, active);
  SOA_RES(Camera, descFarPlane, selected) = SOA_RES(Camera, descFarPlane, active);
  SOA_RES(Camera, descJitter, selected) = glm::vec2(0.0f);
  SOA_RES(Camera, descPosition, selected) = SOA_RES(Camera, descPosition, active);
  SOA_RES(Camera, descRotation, selected) = SOA_RES(Camera, descRotation, active);
}

// "Cluster Debug Geometry" set to "Lights" in the lighting debug view, with "Render Populated
// Clusters Only" as it starts (set); back to "None" when the window closes.
void showClusterDebugGeometry(bool p_Shown)
{
  Renderer::RenderPasses::Lighting::DebugViewState& state = Renderer::RenderPasses::Lighting::debugViewState();
  if (p_Shown)
    makeSelectedCamera();
  state.clusterGeometryMode = p_Shown ? 1u : 0u;
  state.clusterGeometryLabel = p_Shown ? "Lights" : "None";
}

struct Window
{
  const char* name;
  Flag flag;
  // The window whose sections (collapsing headers at its top level) unfold.
  const char* title;
  std::vector<const char*> sections;
  void (*show)(bool) = nullptr;
  // A window whose tables follow its switches is scrolled down to them.
  bool scrolledToTables = false;
};

using Flags = Renderer::System::DebugWindowFlags;
const std::vector<Window>& windows()
{
  static const std::vector<Window> s_Windows = {
      {"dashboard",
       &Flags::dashboard,
       "[TSL] Dashboard",
       {"Custom Counters", "Resource Tracking", "Allocator/Memory Tracking", "Type Tracking"}},
      {"log", &Flags::log, nullptr, {}},
      {"buffers", &Flags::buffers, "[TSL] Buffer Resources", {"Filtering"}},
      {"images", &Flags::images, "[TSL] Image Resources", {"Filtering"}},
      {"materials", &Flags::materials, nullptr, {}},
      {"meshInstances", &Flags::meshInstances, nullptr, {}},
      {"staticMeshInstances", &Flags::staticMeshInstances, nullptr, {}},
      {"meshStatistics", &Flags::debugViews, "[TSL] Debug Views", {"LODs and Shadow Casters"}, &showMeshListStatistics},
      {"missingLods", &Flags::debugViews, "[TSL] Debug Views", {"LODs and Shadow Casters"}, &showMissingMeshViews},
      {"profilingReports", &Flags::profilingReports, nullptr, {}, &requestProfilingReport},
      {"streamingSystem",
       &Flags::streamingSystem,
       "[TSL] Streaming System",
       {"Image Requests", "Tracked Images", "Recently Untracked Images"}},
      {"particles", &Flags::particles, "[TSL] Particles", {}, nullptr, true},
      {"lightingResourceView", &Flags::lightingResourceView, nullptr, {}},
      {"lightingDebugView", &Flags::lightingDebugView, "[TSL] Lighting Debug View", {"Experimental"}},
      {"clusterDebugGeometry", &Flags::lightingDebugView, nullptr, {}, &showClusterDebugGeometry},
      {"irradianceGrid", &Flags::irradianceGrid, "[TSL] Irradiance Grid", {"Debugging"}},
      {"vegetation",
       &Flags::vegetation,
       "[TSL] Vegetation System",
       {"Undo/Redo History", "Force Entries", "Cut Entries", "Events", "Debugging", "Settings"}},
      {"shaderNodeGraphEditor", &Flags::shaderNodeGraphEditor, nullptr, {}},
      {"videoCapturing", &Flags::videoCapturing, nullptr, {}, &captureVideo},
      {"dynamicResolution", &Flags::dynamicResolution, nullptr, {}},
  };
  return s_Windows;
}

const Window* find(const std::string& p_Name)
{
  const auto found = std::find_if(windows().begin(), windows().end(), [&](const Window& p_Window) { return p_Name == p_Window.name; });
  return found != windows().end() ? &*found : nullptr;
}
} // namespace

const std::vector<std::string>& debugWindowNames()
{
  static std::vector<std::string> s_Names;
  if (s_Names.empty())
    for (const Window& window : windows())
      s_Names.emplace_back(window.name);
  return s_Names;
}

bool isDebugWindowName(const std::string& p_Name)
{
  return find(p_Name) != nullptr;
}

bool openDebugWindow(const std::string& p_Name)
{
  const Window* window = find(p_Name);
  if (window == nullptr)
    return false;
  // The windows are drawn inside the renderer's own window.
  Renderer::System::ms_ShowRendererWindow = true;
  Renderer::System::ms_DebugWindowFlags.*(window->flag) = true;
  if (window->show != nullptr)
    window->show(true);
  return true;
}

void closeDebugWindow(const std::string& p_Name)
{
  const Window* window = find(p_Name);
  if (window == nullptr)
    return;
  Renderer::System::ms_DebugWindowFlags.*(window->flag) = false;
  if (window->show != nullptr)
    window->show(false);
}

void unfoldDebugWindowSections(const std::string& p_Name)
{
  const Window* window = find(p_Name);
  ImGuiContext* context = Renderer::System::getImGuiContext();
  if (window == nullptr || window->title == nullptr || context == nullptr)
    return;
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(context);
  // A section's open state is kept in its window's storage under the id its header's label has
  // in that window, as a click on the header keeps it.
  if (ImGuiWindow* drawn = ImGui::FindWindowByName(window->title))
  {
    for (const char* section : window->sections)
      drawn->StateStorage.SetInt(ImHashStr(section, 0, drawn->ID), 1);
    // As far down as the window scrolls, as a user drags its scroll bar to the end: ImGui stops
    // the scroll at the end of what the window drew last.
    constexpr float kFarDown = 1.0e6f;
    if (window->scrolledToTables)
      ImGui::SetScrollY(drawn, kFarDown);
  }
  ImGui::SetCurrentContext(previous);
}
} // namespace Tessel::RendererHost
