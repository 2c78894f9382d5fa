// The texts a pass type's frames open: the CPU profiler scope, the GPU profiler scope with the
// debug region, and the CPU timing label. Most types share one text for the three scopes; the
// types below name them apart.
#include "TesselRendererProfiler.h"
#include "TesselRendererRenderPassBase.h"
#include "TesselRendererRenderPassDebugGeometry.h"
#include "TesselRendererRenderPassEyeAdaptation.h"
#include "TesselRendererRenderPassImgui.h"

#include <gtest/gtest.h>

#include <string>

using namespace Tessel::Renderer;
using RenderPasses::RenderPassFrameType;

TEST(PassFrameTextsTest, PassesLetterTypesWithTextsOfTheirOwnOpenTheirScopesUnderThem)
{
  const RenderPassFrameType lighting("Lighting");
  struct Case
  {
    const char* what;
    const RenderPassFrameType& type;
    const char* cpuScope;
    const char* region;
    const char* timingPrefix;
  } cases[] = {
      {"eye adaptation", RenderPasses::EyeAdaptation::frameType(), "Render EyeAdaptation Pass", "Render Eye Adaption Pass",
       "(Render Pass) EyeAdaptation: "},
      {"debug geometry", RenderPasses::DebugGeometry::frameType(), "Render Pass Debug Geometry", "Render Debug Geometry Pass",
       "(Render Pass) Debug Geometry: "},
      {"imgui", RenderPasses::Imgui::frameType(), "Render Pass ImGui", "Render ImGui Pass", "(Render Pass) ImGui: "},
      {"one text", lighting, "Render Lighting Pass", "Render Lighting Pass", "(Render Pass) Lighting: "},
  };
  for (const Case& entry : cases)
  {
    SCOPED_TRACE(entry.what);
    EXPECT_EQ(std::string(entry.type.cpuScopeText.c_str()), entry.cpuScope);
    EXPECT_EQ(std::string(entry.type.regionText.c_str()), entry.region);
    EXPECT_EQ(std::string(Profiler::getGpuScopeName(entry.type.gpuToken)), entry.region);
    EXPECT_EQ(std::string(entry.type.timingPrefix.c_str()), entry.timingPrefix);
  }
}
