/*
 * Checks the debug view tables and the window's effect on the chosen view without starting the
 * renderer. The first two tests are pure lookups: label to number and back, then view number to
 * active passes. The last one draws the window in a headless ImGui context and watches the global
 * view number that drawing may change.
 */
#include "TesselRendererDebugViewsUi.h"
#include "support/TesselRendererHeadlessImGui.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
namespace Views = Tessel::Renderer::DebugViews;

// An unknown name fails the test but still yields the first table entry, because a reference has
// to be returned; checks that follow then describe that entry.
const Views::DebugPass& pass(const char* p_Name)
{
  for (const Views::DebugPass& entry : Views::kDebugPasses)
    if (strcmp(entry.passName, p_Name) == 0)
      return entry;
  ADD_FAILURE() << p_Name;
  return Views::kDebugPasses[0];
}

// Needs a live ImGui context. The frame ends without being rendered, since only the state left by
// drawUi matters.
void drawFrame(bool* p_Open)
{
  ImGui::NewFrame();
  Views::drawUi(p_Open);
  ImGui::EndFrame();
}
} // namespace

TEST(DebugViewTest, LabelsNameTheViewsInNumberOrder)
{
  const struct
  {
    int32_t view;
    const char* label;
  } kCases[] = {{0, "No Debug View"},     {1, "Albedo"},          {2, "Normal"},
                {7, "Vertex Color"},      {12, "LDR Clipped Pixels"}, {14, "HDR Superbrights (>1)"},
                {17, "Post Splitscreen Before/After"}, {19, "Polygon Complexity View"}, {20, "Show Dynamic Objects"}};
  for (const auto& c : kCases)
  {
    SCOPED_TRACE(c.label);
    EXPECT_STREQ(Views::kDebugViewLabels[c.view], c.label);
    EXPECT_EQ(Views::findDebugView(c.label), c.view);
  }
  // The lookup matches whole labels, case included: "normal" and "Normals" both miss "Normal" and
  // give -1.
  for (const char* unknown : {"", "normal", "Normals", "HDR Superbrights", "No Debug View "})
    EXPECT_EQ(Views::findDebugView(unknown), -1) << unknown;
}

TEST(DebugViewTest, EachViewSwitchesItsPasses)
{
  const char* kPolygonPasses[] = {"ZPrepassPolygon", "PolygonComplexity", "PolygonComplexityParticle", "PolygonComplexityBuffer",
                                  "ClearPolygonComplexityBuffers"};
  struct Case
  {
    int32_t view;
    bool gbuffer;
    bool vertexColor;
    bool polygonComplexity;
  };
  // View 7 adds the vertex colour pass to DebugGBuffer, while 19 adds all five polygon passes; 0
  // leaves everything off.
  const Case kCases[] = {
      {0, false, false, false}, {1, true, false, false}, {2, true, false, false},  {7, true, true, false},
      {18, true, false, false}, {19, true, false, true}, {20, true, false, false},
  };
  for (const Case& c : kCases)
  {
    SCOPED_TRACE(c.view);
    EXPECT_EQ(Views::isDebugPassActive(pass("DebugGBuffer"), c.view), c.gbuffer);
    EXPECT_EQ(Views::isDebugPassActive(pass("DebugMeshVertexColor"), c.view), c.vertexColor);
    for (const char* name : kPolygonPasses)
      EXPECT_EQ(Views::isDebugPassActive(pass(name), c.view), c.polygonComplexity) << name;
  }
  // The types the passes are found by.
  EXPECT_STREQ(pass("DebugMeshVertexColor").typeName, "GenericMesh");
  EXPECT_STREQ(pass("PolygonComplexityParticle").typeName, "GenericParticle");
  EXPECT_STREQ(pass("ClearPolygonComplexityBuffers").typeName, "GenericFullscreenCompute");
  EXPECT_STREQ(pass("PolygonComplexityBuffer").typeName, "GenericFullscreen");
}

TEST(DebugViewTest, ClosingKeepsTheViewAndCollapsingClearsIt)
{
  Tessel::Renderer::Testing::HeadlessImGui imgui;
  int32_t& view = Views::Internal::g_DebugViewMode;
  // Without a configuration every pass switch is skipped; the view number still holds.
  view = 3;
  bool open = false;
  drawFrame(&open);
  EXPECT_EQ(view, 3);
  open = true;
  drawFrame(&open);
  EXPECT_EQ(view, 3);
  EXPECT_TRUE(open);

  view = 12;
  // Collapsing by name only affects a window ImGui already knows, so the open frame above has to
  // come first.
  ImGui::SetWindowCollapsed("[TSL] Debug Views", true);
  drawFrame(&open);
  EXPECT_EQ(view, 0);
  // The number is global and outlives the test, so it is reset even if the check above failed.
  view = 0;
}
