// What a sheet laid out for another resolution draws: its texts' font sizes are in the sheet's
// pixels, as its boxes are, so that a screen of another size of the same aspect shows the sheet
// alike; a sheet without a layout draws them in screen pixels.

#include "TesselEngineImGuiFrame.h"
#include "TesselUI3DSheetReader.h"
#include "TesselUIRendering.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <memory>
#include <string>

namespace
{
using Tessel::Foundation::String;
using Tessel::UI3D::Shape;
using Tessel::UI3D::SheetReader;

const std::string kScaledSheet = R"({"name": "scaled_sheet", "components": [{"type": "Sheet", "nativeResolution": [1920, 1080],
  "scaleType": 1, "scaleMode": 2}], "children": [)";
const std::string kPlainSheet = R"({"name": "plain_sheet", "components": [{"type": "Sheet"}], "children": [)";
// A box wider than its text at every size drawn (no fitting).
const std::string kChildren = R"({"name": "caption", "size": [0.9, 0, 0.5, 0], "components": [{"type": "Text",
  "text": "HHHH", "fontSize": 60}]}]})";
// The height of what the sheet draws on a screen of that size (the vertices' extent).
float drawnHeight(const std::string& p_Json, const glm::vec2& p_Screen)
{
  String error;
  std::unique_ptr<Shape> sheet(SheetReader::readText(p_Json.data(), p_Json.size(), String("test.sheet.json"), error));
  EXPECT_NE(sheet, nullptr) << error.c_str();
  if (sheet == nullptr)
    return 0.0f;
  TesselEngineTest::ImGuiFrame frame(ImVec2(p_Screen.x, p_Screen.y));
  Tessel::UI::Rendering::drawShapeTree(frame.list(), *sheet, p_Screen);
  float top = FLT_MAX;
  float bottom = -FLT_MAX;
  for (const ImDrawVert& vertex : frame.list()->VtxBuffer)
  {
    top = std::min(top, vertex.pos.y);
    bottom = std::max(bottom, vertex.pos.y);
  }
  return bottom > top ? bottom - top : 0.0f;
}

TEST(ShippedScreensSheetLayout, TextsOfALaidOutSheetScaleWithTheScreen)
{
  const struct
  {
    const char* label;
    std::string json;
    float ratio; // what is drawn at 640 x 360 over what is drawn at 320 x 180
  } cases[] = {
      {"a text of a sheet laid out for 1920 x 1080", kScaledSheet + kChildren, 2.0f},
      {"a text of a sheet without a layout", kPlainSheet + kChildren, 1.0f},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    const float small = drawnHeight(c.json, glm::vec2(320.0f, 180.0f));
    const float large = drawnHeight(c.json, glm::vec2(640.0f, 360.0f));
    ASSERT_GT(small, 0.0f);
    // Glyphs round to whole pixels.
    EXPECT_NEAR(large / small, c.ratio, 0.15f * c.ratio) << small << " then " << large;
  }
  // At 320 x 180 the sheet laid out for 1920 x 1080 draws its 60-pixel text a sixth as tall.
  EXPECT_LT(drawnHeight(kScaledSheet + kChildren, glm::vec2(320.0f, 180.0f)),
            drawnHeight(kPlainSheet + kChildren, glm::vec2(320.0f, 180.0f)) / 4.0f);
}
} // namespace
