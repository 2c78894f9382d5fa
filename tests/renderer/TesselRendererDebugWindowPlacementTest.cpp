// The debug windows open inside the frame the interface is drawn into and beside the ones
// already open: each asks for its own first size and ImGui opens every new window at the same
// spot, so without the placement a second window hides under the first and both run off a small
// frame. A window the user moves afterwards stays where it was put.

#include "TesselRendererDebugWindowPlacement.h"
#include "support/TesselRendererHeadlessImGui.h"

#include <gtest/gtest.h>

#include <imgui_internal.h>

#include <string>
#include <vector>

namespace
{
namespace Placement = Tessel::Renderer::DebugWindowPlacement;

constexpr const char* kMainWindow = "[TSL] Tessel Renderer";

struct Shown
{
  const char* name;
  ImVec2 firstSize;
  // The frame (from 0) from which the window is drawn.
  int fromFrame;
};

ImRect rectOf(const char* p_Name)
{
  const ImGuiWindow* window = ImGui::FindWindowByName(p_Name);
  return window != nullptr ? window->Rect() : ImRect();
}

// The frames of the debug interface: the windows drawn, then their placement.
void drawFrames(const ImVec2& p_Display, const std::vector<Shown>& p_Windows, int p_From, int p_To)
{
  for (int frame = p_From; frame < p_To; ++frame)
  {
    ImGui::GetIO().DisplaySize = p_Display;
    ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    for (const Shown& shown : p_Windows)
    {
      if (frame < shown.fromFrame)
        continue;
      ImGui::SetNextWindowSize(shown.firstSize, ImGuiCond_FirstUseEver);
      ImGui::Begin(shown.name);
      ImGui::TextUnformatted(shown.name);
      ImGui::End();
    }
    Placement::placeAppearingWindows(p_Display, kMainWindow);
    ImGui::EndFrame();
  }
}
} // namespace

TEST(DebugWindowPlacementTest, RendererEveryDebugWindowOpensInsideTheFrameBesideTheOthers)
{
  struct Case
  {
    const char* what;
    ImVec2 display;
    int secondFrom;
  };
  const Case cases[] = {
      {"a small frame, opened together", ImVec2(640.0f, 360.0f), 0},
      {"a small frame, the second later", ImVec2(640.0f, 360.0f), 3},
      {"a large frame", ImVec2(1280.0f, 720.0f), 0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    Tessel::Renderer::Testing::HeadlessImGui imgui;
    const std::vector<Shown> windows{{kMainWindow, ImVec2(300.0f, 400.0f), 0}, {"[TSL] Vegetation System", ImVec2(400.0f, 500.0f), c.secondFrom}};
    drawFrames(c.display, windows, 0, c.secondFrom + 3);
    const ImRect main = rectOf(kMainWindow);
    const ImRect second = rectOf("[TSL] Vegetation System");
    const ImRect frame(ImVec2(0.0f, 0.0f), c.display);
    for (const ImRect& rect : {main, second})
    {
      EXPECT_TRUE(frame.Contains(rect)) << rect.Min.x << "," << rect.Min.y << " - " << rect.Max.x << "," << rect.Max.y;
      EXPECT_GE(rect.GetWidth(), 160.0f);
      EXPECT_GE(rect.GetHeight(), 100.0f);
    }
    EXPECT_FALSE(main.Overlaps(second));
    // The main window keeps ImGui's spot for it; where it fits, at its own size.
    EXPECT_EQ(main.Min.x, 60.0f);
    EXPECT_EQ(main.Min.y, 60.0f);
    if (c.display.y >= 720.0f)
    {
      EXPECT_EQ(main.GetWidth(), 300.0f);
      EXPECT_EQ(main.GetHeight(), 400.0f);
      EXPECT_EQ(second.GetWidth(), 400.0f);
    }

    // Moved by the user, a window stays.
    ImGui::SetWindowPos("[TSL] Vegetation System", ImVec2(20.0f, 30.0f), ImGuiCond_Always);
    drawFrames(c.display, windows, c.secondFrom + 3, c.secondFrom + 5);
    EXPECT_EQ(rectOf("[TSL] Vegetation System").Min.x, 20.0f);
    EXPECT_EQ(rectOf("[TSL] Vegetation System").Min.y, 30.0f);
  }
}
