// The debug views window in frames of the shipped "simple" configuration with validation on:
// the chosen view switches its debug passes, the closed window switches them all off again and
// keeps the view's number.

#include "TesselRendererDebugViewsUi.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererSystem.h"
#include "TesselRendererSystemDebugUi.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererSystemVulkan.h"
#include "support/TesselRendererDataDirectoryTest.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

namespace
{
using namespace Tessel::Renderer;

class DebugViewsGpuTest : public Testing::RendererDataDirectoryTest
{
protected:
  DebugViewsGpuTest() : RendererDataDirectoryTest("tessel-debug-views", "simple") {}

  static bool isActive(const char* p_Type, const char* p_Name)
  {
    const uint8_t* flags = System::findRenderPassFlags(p_Type, p_Name);
    EXPECT_NE(flags, nullptr) << p_Name;
    return flags != nullptr && (*flags & kRenderPassInactive) == 0u;
  }

  static void renderFrames(uint32_t p_Count)
  {
    for (uint32_t i = 0u; i < p_Count; ++i)
      System::renderFrame(1.0f / 60.0f, 1.0f);
    SystemVulkan::waitForAllFrames();
  }
};
} // namespace

TEST_F(DebugViewsGpuTest, DebugViewsWindowSwitchesTheShippedDebugPassesInAValidatedFrame)
{
  Testing::LogCapture log;
  if (!startRenderer())
    GTEST_SKIP() << "no Vulkan device";
  // The shipped passes start inactive.
  for (const char* name : {"DebugMeshVertexColor", "ZPrepassPolygon", "PolygonComplexity", "DebugShadowCaster"})
    EXPECT_FALSE(isActive("GenericMesh", name)) << name;
  EXPECT_FALSE(isActive("GenericFullscreen", "DebugGBuffer"));

  int32_t& view = DebugViews::Internal::g_DebugViewMode;
  System::ms_DebugWindowFlags.debugViews = true;
  for (const int32_t chosen : {DebugViews::kDebugViewVertexColor, 2, DebugViews::kDebugViewPolygonComplexity})
  {
    SCOPED_TRACE(chosen);
    view = chosen;
    renderFrames(2u);
    EXPECT_EQ(view, chosen);
    EXPECT_TRUE(isActive("GenericFullscreen", "DebugGBuffer"));
    EXPECT_EQ(isActive("GenericMesh", "DebugMeshVertexColor"), chosen == DebugViews::kDebugViewVertexColor);
    EXPECT_EQ(isActive("GenericMesh", "PolygonComplexity"), chosen == DebugViews::kDebugViewPolygonComplexity);
    EXPECT_EQ(isActive("GenericMesh", "ZPrepassPolygon"), chosen == DebugViews::kDebugViewPolygonComplexity);
  }
  ASSERT_NE(ImGui::GetCurrentContext(), nullptr);
  EXPECT_NE(ImGui::FindWindowByName("[TSL] Debug Views"), nullptr);

  // The tool windows of the "LODs and Shadow Casters" header, which starts closed.
  ImGuiWindow* window = ImGui::FindWindowByName("[TSL] Debug Views");
  ASSERT_NE(window, nullptr);
  window->StateStorage.SetInt(ImHashStr("LODs and Shadow Casters", 0, window->ID), 1);
  DebugViews::Internal::g_ShowMeshListStatistics = true;
  DebugViews::Internal::g_ShowMissingShadowCasters = true;
  DebugViews::Internal::g_ShowMissingLods = true;
  renderFrames(2u);
  for (const char* name : {"[TSL] Mesh List Statistics", "[TSL] Missing Shadow Casters", "[TSL] Missing LODs"})
  {
    const ImGuiWindow* tool = ImGui::FindWindowByName(name);
    ASSERT_NE(tool, nullptr) << name;
    EXPECT_TRUE(tool->WasActive) << name;
  }
  DebugViews::Internal::g_ShowMeshListStatistics = false;
  DebugViews::Internal::g_ShowMissingShadowCasters = false;
  DebugViews::Internal::g_ShowMissingLods = false;

  System::ms_DebugWindowFlags.debugViews = false;
  renderFrames(1u);
  EXPECT_EQ(view, DebugViews::kDebugViewPolygonComplexity);
  EXPECT_FALSE(isActive("GenericFullscreen", "DebugGBuffer"));
  EXPECT_FALSE(isActive("GenericMesh", "PolygonComplexity"));
  view = 0;

  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
  EXPECT_EQ(log.count("ASSERT HIT"), 0u);
  // The image-based lighting's worker thread is joined here, not left to the process's exit.
  System::shutdown();
}
