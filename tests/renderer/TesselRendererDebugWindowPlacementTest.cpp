// The debug windows open inside the frame the interface is drawn into and clear of the ones
// already open: each asks for its own first size and ImGui opens every new window at the same
// spot, so without the placement a second window hides under the first and both run off a small
// frame. A window is left out of the frame in which it takes its place; a window the user moves
// afterwards, or one that comes back to a free place of its own, stays where it is.

#include "TesselRendererDebugWindowPlacement.h"
#include "support/TesselRendererHeadlessImGui.h"

#include <gtest/gtest.h>

#include <imgui_internal.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
namespace Placement = Tessel::Renderer::DebugWindowPlacement;

constexpr const char* kMainWindow = "[TSL] Tessel Renderer";

struct Shown
{
  const char* name;
  ImVec2 size;
  // The frames (from 0) in which the window is drawn: [from, to).
  int from = 0;
  int to = 1000;
  // As the window asks for its size: its first use only, or every frame (height 0: fitted).
  ImGuiCond sizeCondition = ImGuiCond_FirstUseEver;
  // A window that pins itself (a menu bar along the top) stands at its own place.
  bool pinned = false;
};

ImRect rectOf(const char* p_Name)
{
  const ImGuiWindow* window = ImGui::FindWindowByName(p_Name);
  return window != nullptr ? window->Rect() : ImRect();
}

// Whether the last rendered frame drew p_Name.
bool drawn(const char* p_Name)
{
  const ImGuiWindow* window = ImGui::FindWindowByName(p_Name);
  const ImDrawData* data = ImGui::GetDrawData();
  if (window == nullptr || data == nullptr)
    return false;
  return std::find(data->CmdLists, data->CmdLists + data->CmdListsCount, window->DrawList) != data->CmdLists + data->CmdListsCount;
}

// The frames of the debug interface: the windows drawn, their placement, the frame rendered.
void drawFrames(const ImVec2& p_Display, const std::vector<Shown>& p_Windows, int p_From, int p_To)
{
  for (int frame = p_From; frame < p_To; ++frame)
  {
    ImGui::GetIO().DisplaySize = p_Display;
    ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    for (const Shown& shown : p_Windows)
    {
      if (frame < shown.from || frame >= shown.to)
        continue;
      ImGuiWindowFlags flags = 0;
      if (shown.pinned)
      {
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize;
      }
      ImGui::SetNextWindowSize(shown.size, shown.sizeCondition);
      ImGui::Begin(shown.name, nullptr, flags);
      ImGui::TextUnformatted(shown.name);
      ImGui::End();
    }
    Placement::placeAppearingWindows(p_Display, kMainWindow);
    ImGui::Render();
  }
}

// Each window inside the frame, none over another, and none shrunk below the least size (or
// its own, when that is smaller).
void expectInsideAndApart(const ImVec2& p_Display, const std::vector<Shown>& p_Windows)
{
  const ImRect frame(ImVec2(0.0f, 0.0f), p_Display);
  for (size_t i = 0u; i < p_Windows.size(); ++i)
  {
    const Shown& shown = p_Windows[i];
    const ImRect rect = rectOf(shown.name);
    EXPECT_TRUE(frame.Contains(rect)) << shown.name << ": " << rect.Min.x << "," << rect.Min.y << " - " << rect.Max.x << ","
                                      << rect.Max.y;
    if (!shown.pinned)
    {
      EXPECT_GE(rect.GetWidth(), std::min(Placement::kMinimumWidth, shown.size.x)) << shown.name;
      if (shown.size.y > 0.0f)
        EXPECT_GE(rect.GetHeight(), std::min(Placement::kMinimumHeight, shown.size.y)) << shown.name;
    }
    for (size_t j = i + 1u; j < p_Windows.size(); ++j)
      EXPECT_FALSE(rect.Overlaps(rectOf(p_Windows[j].name))) << shown.name << " and " << p_Windows[j].name;
  }
}
} // namespace

TEST(RendererPictureWindowPlacement, EveryWindowOpensInsideTheFrameClearOfTheOthers)
{
  struct Case
  {
    const char* what;
    ImVec2 display;
    std::vector<Shown> windows;
    // Where the main window stands and how large it is, once placed (0: not checked).
    ImRect main;
  };
  const Case cases[] = {
      {"a small frame, opened together",
       ImVec2(640.0f, 360.0f),
       {{kMainWindow, ImVec2(300.0f, 400.0f)}, {"[TSL] Vegetation System", ImVec2(400.0f, 500.0f)}},
       ImRect(8.0f, 8.0f, 308.0f, 352.0f)},
      {"a small frame, the second later",
       ImVec2(640.0f, 360.0f),
       {{kMainWindow, ImVec2(300.0f, 400.0f)}, {"[TSL] Particles", ImVec2(800.0f, 700.0f), 3}},
       ImRect(8.0f, 8.0f, 308.0f, 352.0f)},
      {"a large frame: every window at its own size",
       ImVec2(1280.0f, 720.0f),
       {{kMainWindow, ImVec2(300.0f, 400.0f)}, {"[TSL] Particles", ImVec2(800.0f, 700.0f)}, {"[TSL] Log", ImVec2(150.0f, 200.0f), 2}},
       ImRect(8.0f, 8.0f, 308.0f, 408.0f)},
      {"the program's own window, its width set every frame and its height fitted",
       ImVec2(960.0f, 540.0f),
       {{kMainWindow, ImVec2(300.0f, 400.0f)}, {"Developer Messages", ImVec2(360.0f, 0.0f), 1, 1000, ImGuiCond_Always}},
       ImRect(8.0f, 8.0f, 308.0f, 408.0f)},
      {"a menu bar pinned along the top later: the main window makes way",
       ImVec2(960.0f, 540.0f),
       {{kMainWindow, ImVec2(300.0f, 400.0f)}, {"##MainMenuBar", ImVec2(960.0f, 32.0f), 2, 1000, ImGuiCond_Always, true},
        {"[TSL] Shader Node Graph Editor", ImVec2(700.0f, 600.0f), 2}},
       ImRect(8.0f, 40.0f, 308.0f, 440.0f)},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    Tessel::Renderer::Testing::HeadlessImGui imgui;
    drawFrames(c.display, c.windows, 0, 5);
    expectInsideAndApart(c.display, c.windows);
    const ImRect main = rectOf(kMainWindow);
    EXPECT_EQ(main.Min.x, c.main.Min.x);
    EXPECT_EQ(main.Min.y, c.main.Min.y);
    EXPECT_EQ(main.Max.x, c.main.Max.x);
    EXPECT_EQ(main.Max.y, c.main.Max.y);
    if (c.display.x >= 1280.0f)
    {
      EXPECT_EQ(rectOf("[TSL] Particles").GetWidth(), 800.0f);
      EXPECT_EQ(rectOf("[TSL] Particles").GetHeight(), 700.0f);
    }
  }
}

TEST(RendererPictureWindowPlacement, AWindowShowsFromTheFrameAfterItTookItsPlace)
{
  Tessel::Renderer::Testing::HeadlessImGui imgui;
  const ImVec2 display(640.0f, 360.0f);
  const std::vector<Shown> windows{{kMainWindow, ImVec2(300.0f, 400.0f)}, {"[TSL] Log", ImVec2(300.0f, 200.0f), 2}};
  drawFrames(display, windows, 0, 1);
  // At ImGui's first spot, where it does not fit: moved and left out of this frame.
  EXPECT_FALSE(drawn(kMainWindow));
  drawFrames(display, windows, 1, 2);
  EXPECT_TRUE(drawn(kMainWindow));
  drawFrames(display, windows, 2, 3);
  EXPECT_TRUE(drawn(kMainWindow));
  EXPECT_FALSE(drawn("[TSL] Log"));
  drawFrames(display, windows, 3, 4);
  EXPECT_TRUE(drawn("[TSL] Log"));
  expectInsideAndApart(display, windows);
}

TEST(RendererPictureWindowPlacement, AWindowMovedByTheUserOrBackAtAFreePlaceStays)
{
  Tessel::Renderer::Testing::HeadlessImGui imgui;
  const ImVec2 display(1280.0f, 720.0f);
  std::vector<Shown> windows{{kMainWindow, ImVec2(300.0f, 400.0f)},
                             {"[TSL] Vegetation System", ImVec2(400.0f, 500.0f)},
                             {"[TSL] Log", ImVec2(300.0f, 200.0f), 0, 1000}};
  drawFrames(display, windows, 0, 3);
  const ImRect log = rectOf("[TSL] Log");
  // Moved by the user, a window stays, and comes back there when opened again.
  ImGui::SetWindowPos("[TSL] Vegetation System", ImVec2(750.0f, 212.0f), ImGuiCond_Always);
  drawFrames(display, windows, 3, 5);
  windows[1].to = 6;
  drawFrames(display, windows, 5, 7);
  windows[1].from = 7;
  windows[1].to = 1000;
  drawFrames(display, windows, 7, 9);
  EXPECT_EQ(rectOf("[TSL] Vegetation System").Min.x, 750.0f);
  EXPECT_EQ(rectOf("[TSL] Vegetation System").Min.y, 212.0f);
  // Closed and opened again where nothing stands: the log comes back to its place.
  windows[2].to = 10;
  drawFrames(display, windows, 9, 11);
  windows[2].from = 11;
  windows[2].to = 14;
  drawFrames(display, windows, 11, 13);
  EXPECT_EQ(rectOf("[TSL] Log").Min.x, log.Min.x);
  EXPECT_EQ(rectOf("[TSL] Log").Min.y, log.Min.y);
  // Opened again where the user has put another window meanwhile: it makes way.
  drawFrames(display, windows, 13, 15);
  ImGui::SetWindowPos("[TSL] Vegetation System", log.Min, ImGuiCond_Always);
  windows[2].from = 15;
  windows[2].to = 1000;
  drawFrames(display, windows, 15, 17);
  expectInsideAndApart(display, windows);
  EXPECT_EQ(rectOf("[TSL] Vegetation System").Min.x, log.Min.x);
}

TEST(RendererPictureWindowPlacement, AWindowThatGivesItsOwnPositionStaysThere)
{
  Tessel::Renderer::Testing::HeadlessImGui imgui;
  const ImVec2 display(640.0f, 360.0f);
  for (int frame = 0; frame < 3; ++frame)
  {
    ImGui::GetIO().DisplaySize = display;
    ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(-60.0f, -40.0f));
    ImGui::SetNextWindowSize(ImVec2(120.0f, 90.0f));
    ImGui::Begin("Off target");
    ImGui::End();
    Placement::placeAppearingWindows(display, kMainWindow);
    ImGui::Render();
    EXPECT_TRUE(drawn("Off target")) << frame;
    EXPECT_EQ(rectOf("Off target").Min.x, -60.0f) << frame;
  }
}
