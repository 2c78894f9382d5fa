// How a UI text is laid out in its box: fitted, cut or wrapped as its auto-fit mode says, never
// smaller than the size that reads at the screen's height, and drawn at the sheet's scale.

#include "TesselCoreCameraComponent.h"
#include "TesselCoreGameObject.h"
#include "TesselEngineImGuiFrame.h"
#include "TesselUI3DShapeManager.h"
#include "TesselUI3DSheetReader.h"
#include "TesselUIRendering.h"
#include "TesselUITextLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Tessel::UI::TextLayout;

// Asks the frames to keep what their texts drew, as a run that reports its shapes does, while
// it lives.
struct RecordedTexts
{
  RecordedTexts() { Tessel::UI::Rendering::recordDrawnTexts(true); }
  ~RecordedTexts() { Tessel::UI::Rendering::recordDrawnTexts(false); }
};

// A sheet read from its JSON text; a sheet the reader refuses fails the test and is null.
std::unique_ptr<Tessel::UI3D::Shape> readSheet(const std::string& p_Json, const char* p_File)
{
  Tessel::Foundation::String error;
  std::unique_ptr<Tessel::UI3D::Shape> sheet(
      Tessel::UI3D::SheetReader::readText(p_Json.data(), p_Json.size(), Tessel::Foundation::String(p_File), error));
  EXPECT_NE(sheet, nullptr) << error.c_str();
  return sheet;
}

// What the sheet's child of that logical name drew in the last frame; a child that drew no text
// fails the test.
Tessel::UI::Rendering::DrawnText drawnTextOf(Tessel::UI3D::Shape& p_Sheet, const char* p_Name)
{
  Tessel::UI::Rendering::DrawnText text;
  EXPECT_TRUE(Tessel::UI::Rendering::findDrawnText(p_Sheet.getChildShapeByLogicalName(Tessel::Foundation::Name32(p_Name)), text))
      << p_Name;
  return text;
}

// Every character half the font size wide: widths are easy to reckon.
float halfWidths(const std::string& p_Line, float p_Pixels)
{
  return 0.5f * p_Pixels * float(p_Line.size());
}

TEST(StandInUiLayout, TextsFitCutAndWrapAsTheirModeSays)
{
  struct Case
  {
    const char* label;
    const char* text;
    Box box;
    float pixels;
    uint8_t autoFit;
    float smallest;
    float laidPixels;
    std::vector<std::string> lines;
  } cases[] = {
      {"fits as it is", "Options", {100.0f, 20.0f}, 20.0f, 1u, 8.0f, 20.0f, {"Options"}},
      {"shrunk to the width", "Options", {35.0f, 20.0f}, 20.0f, 1u, 8.0f, 10.0f, {"Options"}},
      {"shrinking stops at the smallest size: cut", "Options", {14.0f, 20.0f}, 20.0f, 1u, 8.0f, 8.0f, {"Options"}},
      {"shrunk to the height of its lines", "Yes\nNo", {100.0f, 20.0f}, 20.0f, 2u, 4.0f, 10.0f, {"Yes", "No"}},
      {"a line break of its own kept", "Tech\nscrap", {100.0f, 40.0f}, 10.0f, 1u, 4.0f, 10.0f, {"Tech", "scrap"}},
      {"wrapped at blanks", "share banners, messages", {80.0f, 60.0f}, 10.0f, 0u, 4.0f, 10.0f,
       {"share banners,", "messages"}},
      {"a word wider than the box broken", "abcdefghij", {30.0f, 60.0f}, 10.0f, 0u, 4.0f, 10.0f, {"abcdef", "ghij"}},
      {"raised to the smallest size", "1 core point", {200.0f, 20.0f}, 4.0f, 0u, 8.0f, 8.0f, {"1 core point"}},
      {"wrapped and shrunk to the height", "one two three four", {50.0f, 15.0f}, 10.0f, 3u, 4.0f, 7.29f,
       {"one two three", "four"}},
      {"wrapped, at the smallest size still too tall: cut", "one two three four", {20.0f, 4.0f}, 10.0f, 3u, 8.0f, 8.0f,
       {"one", "two", "three", "four"}},
  };
  for (const Case& c : cases)
  {
    const Layout layout = layOut(c.text, c.box, c.pixels, c.autoFit, c.smallest, halfWidths);
    EXPECT_NEAR(layout.pixels, c.laidPixels, 0.01f) << c.label;
    EXPECT_EQ(layout.lines, c.lines) << c.label;
    EXPECT_NEAR(layout.height, layout.pixels * float(c.lines.size()), 0.01f) << c.label;
  }
}

TEST(StandInUiLayout, SmallestSizeFollowsTheScreenHeight)
{
  EXPECT_FLOAT_EQ(smallestPixels(360.0f), 8.0f);
  EXPECT_FLOAT_EQ(smallestPixels(180.0f), 4.0f);
  EXPECT_FLOAT_EQ(smallestPixels(720.0f), 16.0f);
  EXPECT_FLOAT_EQ(smallestPixels(0.0f), 0.0f);
}

// A sheet laid out for 1920 x 1080 draws a 24-pixel text at 640 x 360 a third as large, and a
// 12-pixel one at the smallest size that reads there; a long text wraps into the lines its box
// holds (the line count the drawing leaves on the text).
TEST(StandInUiLayout, DrawnTextsTakeTheSheetsScaleAndTheirLines)
{
  const std::string json = R"({"name": "layout_sheet", "components": [{"type": "Sheet", "nativeResolution": [1920, 1080],
    "scaleType": 1, "scaleMode": 2}], "children": [
    {"name": "long", "logicalName": "long", "size": [0, 600, 0, 400], "components": [{"type": "Text", "fontSize": 48,
      "text": "By going online you share banners, messages and statistics with other players"}]},
    {"name": "one_line", "logicalName": "one_line", "size": [0, 1800, 0, 100], "components": [{"type": "Text", "fontSize": 48, "text": "Resume"}]}]})";
  Tessel::Foundation::String error;
  std::unique_ptr<Tessel::UI3D::Shape> sheet(
      Tessel::UI3D::SheetReader::readText(json.data(), json.size(), Tessel::Foundation::String("layout.sheet.json"), error));
  ASSERT_NE(sheet, nullptr) << error.c_str();
  TesselEngineTest::ImGuiFrame frame(ImVec2(640.0f, 360.0f));
  Tessel::UI::Rendering::drawShapeTree(frame.list(), *sheet, glm::vec2(640.0f, 360.0f));
  const auto lines = [&](const char* p_Name) {
    Tessel::UI3D::Shape* shape = sheet->getChildShapeByLogicalName(Tessel::Foundation::Name32(p_Name));
    EXPECT_NE(shape, nullptr) << p_Name;
    return shape != nullptr ? shape->getComponentByName<Tessel::UI3D::TextComponent>()->getLineCount() : -1;
  };
  EXPECT_GT(lines("long"), 2);
  EXPECT_EQ(lines("one_line"), 1);
}

// A marked-up text (an inline image and words) that fits by its auto-fit mode shrinks by what it
// draws, the image and the words, and not by the characters of its markup: one that fits keeps
// its size, one wider than its box shrinks to the box.
TEST(StandInUiLayout, MarkedUpTextsFitByWhatTheyDraw)
{
  const std::string json = R"({"name": "markup_sheet", "components": [{"type": "Sheet", "nativeResolution": [1920, 1080],
    "scaleType": 1, "scaleMode": 2}], "children": [
    {"name": "roomy", "logicalName": "roomy", "size": [0, 600, 0, 60], "components": [{"type": "Text", "fontSize": 48,
      "autoFit": 1, "text": "<img image=vt_ui_next:icon_char_techscrap scale=2>  Tech scrap"}]},
    {"name": "narrow", "logicalName": "narrow", "size": [0, 240, 0, 60], "components": [{"type": "Text", "fontSize": 48,
      "autoFit": 1, "text": "<img image=vt_ui_next:icon_char_techscrap scale=2>  Tech scrap"}]}]})";
  const std::unique_ptr<Tessel::UI3D::Shape> sheet = readSheet(json, "markup.sheet.json");
  ASSERT_NE(sheet, nullptr);
  const RecordedTexts recorded;
  TesselEngineTest::ImGuiFrame frame(ImVec2(640.0f, 360.0f));
  Tessel::UI::Rendering::drawShapeTree(frame.list(), *sheet, glm::vec2(640.0f, 360.0f));
  EXPECT_FLOAT_EQ(drawnTextOf(*sheet, "roomy").pixels, 16.0f);
  const Tessel::UI::Rendering::DrawnText narrow = drawnTextOf(*sheet, "narrow");
  EXPECT_LT(narrow.pixels, 16.0f);
  EXPECT_GT(narrow.pixels, 8.0f);
  EXPECT_LE(narrow.width, 81);
}

// A button image in a prompt is a square of its scale times the text height while that fits the
// box's height, and as tall as the box where it would not: the whole button shows, not a slice.
TEST(StandInUiLayout, InlineImagesStandWholeInTheirBox)
{
  // At 640 x 360 a 1920 x 1080 sheet draws its pixels a third as large: fonts of 24 at 8 pixels,
  // boxes 48 high at 16.
  const std::string json = R"({"name": "button_sheet", "components": [{"type": "Sheet", "nativeResolution": [1920, 1080],
    "scaleType": 1, "scaleMode": 2}], "children": [
    {"name": "large", "logicalName": "large", "size": [0, 600, 0, 48], "components": [{"type": "Text", "fontSize": 24,
      "text": "<img image=gui_buttons:btn_a_64 scale=3.5>"}]},
    {"name": "fits", "logicalName": "fits", "size": [0, 600, 0, 48], "components": [{"type": "Text", "fontSize": 24,
      "text": "<img image=gui_buttons:btn_a_64 scale=1.5>"}]},
    {"name": "tall_box", "logicalName": "tall_box", "size": [0, 600, 0, 120], "components": [{"type": "Text",
      "fontSize": 24, "text": "<img image=gui_buttons:btn_a_64 scale=3.5>"}]}]})";
  const std::unique_ptr<Tessel::UI3D::Shape> sheet = readSheet(json, "button.sheet.json");
  ASSERT_NE(sheet, nullptr);
  const RecordedTexts recorded;
  TesselEngineTest::ImGuiFrame frame(ImVec2(640.0f, 360.0f));
  Tessel::UI::Rendering::drawShapeTree(frame.list(), *sheet, glm::vec2(640.0f, 360.0f));
  const struct
  {
    const char* name;
    int32_t side;
  } cases[] = {{"large", 16}, {"fits", 12}, {"tall_box", 28}};
  for (const auto& expected : cases)
  {
    const Tessel::UI::Rendering::DrawnText text = drawnTextOf(*sheet, expected.name);
    EXPECT_NEAR(text.width, expected.side, 1) << expected.name;
    EXPECT_NEAR(text.height, expected.side, 1) << expected.name;
    EXPECT_FALSE(text.cut) << expected.name;
  }
}

// A text is reported as cut only when its lines still run wider than its box once it is laid
// out: wrapped and shrunk texts fit, while a line that stays one line (marked up, or a plain
// line that cannot shrink below the size that reads) loses its end to the box.
TEST(StandInUiLayout, TextsWiderThanTheirBoxAreReportedCut)
{
  const std::string json = R"json({"name": "cut_sheet", "components": [{"type": "Sheet", "nativeResolution": [1920, 1080],
    "scaleType": 1, "scaleMode": 2}], "children": [
    {"name": "wrapped", "logicalName": "wrapped", "size": [0, 240, 0, 200], "components": [{"type": "Text",
      "fontSize": 15, "text": "Received 2x Drone ammunition (2)"}]},
    {"name": "shrunk", "logicalName": "shrunk", "size": [0, 600, 0, 60], "components": [{"type": "Text",
      "fontSize": 48, "autoFit": 1, "text": "Received 2x Drone ammunition (2)"}]},
    {"name": "floored", "logicalName": "floored", "size": [0, 240, 0, 60], "components": [{"type": "Text",
      "fontSize": 15, "autoFit": 1, "text": "Received 2x Drone ammunition (2)"}]},
    {"name": "marked_roomy", "logicalName": "marked_roomy", "size": [0, 600, 0, 40], "components": [{"type": "Text",
      "fontSize": 15, "text": "Received <fx at=0.1>2x</fx> Drone ammunition (2)"}]},
    {"name": "marked_narrow", "logicalName": "marked_narrow", "size": [0, 240, 0, 40], "components": [{"type": "Text",
      "fontSize": 15, "text": "Received <fx at=0.1>2x</fx> Drone ammunition (2)"}]}]})json";
  const std::unique_ptr<Tessel::UI3D::Shape> sheet = readSheet(json, "cut.sheet.json");
  ASSERT_NE(sheet, nullptr);
  const RecordedTexts recorded;
  TesselEngineTest::ImGuiFrame frame(ImVec2(640.0f, 360.0f));
  Tessel::UI::Rendering::drawShapeTree(frame.list(), *sheet, glm::vec2(640.0f, 360.0f));
  const struct
  {
    const char* name;
    bool cut;
  } cases[] = {{"wrapped", false}, {"shrunk", false}, {"floored", true}, {"marked_roomy", false}, {"marked_narrow", true}};
  for (const auto& expected : cases)
  {
    const Tessel::UI::Rendering::DrawnText text = drawnTextOf(*sheet, expected.name);
    EXPECT_EQ(text.cut, expected.cut) << expected.name;
    EXPECT_GT(text.width, 0) << expected.name;
  }
}

// A frame keeps what its texts drew only while a shape report asks for it: a plain run stores
// nothing per text and frame, and a report asked for later finds the texts of the frames drawn
// after it.
TEST(StandInUiLayout, DrawnTextsAreKeptOnlyWhileAReportAsksForThem)
{
  const std::string json = R"({"name": "kept_sheet", "components": [{"type": "Sheet", "nativeResolution": [1920, 1080],
    "scaleType": 1, "scaleMode": 2}], "children": [
    {"name": "label", "logicalName": "label", "size": [0, 600, 0, 60], "components": [{"type": "Text", "fontSize": 48,
      "text": "Options"}]}]})";
  Tessel::Foundation::String error;
  std::unique_ptr<Tessel::UI3D::Shape> sheet(
      Tessel::UI3D::SheetReader::readText(json.data(), json.size(), Tessel::Foundation::String("kept.sheet.json"), error));
  ASSERT_NE(sheet, nullptr) << error.c_str();
  const Tessel::UI3D::Shape* label = sheet->getChildShapeByLogicalName(Tessel::Foundation::Name32("label"));
  Tessel::UI::Rendering::DrawnText text;
  {
    TesselEngineTest::ImGuiFrame frame(ImVec2(640.0f, 360.0f));
    Tessel::UI::Rendering::drawShapeTree(frame.list(), *sheet, glm::vec2(640.0f, 360.0f));
  }
  EXPECT_FALSE(Tessel::UI::Rendering::findDrawnText(label, text)) << "a run that reports nothing kept the text";
  {
    const RecordedTexts recorded;
    TesselEngineTest::ImGuiFrame frame(ImVec2(640.0f, 360.0f));
    Tessel::UI::Rendering::drawShapeTree(frame.list(), *sheet, glm::vec2(640.0f, 360.0f));
    ASSERT_TRUE(Tessel::UI::Rendering::findDrawnText(label, text));
    EXPECT_GT(text.width, 0);
    EXPECT_FLOAT_EQ(text.pixels, 16.0f);
  }
  EXPECT_FALSE(Tessel::UI::Rendering::findDrawnText(label, text)) << "the kept texts outlived the report";
}

// Whether the frames' UI lies over the world, while it lives.
struct WorldBehind
{
  explicit WorldBehind(bool p_Drawn) { Tessel::UI::Rendering::setWorldDrawn(p_Drawn); }
  ~WorldBehind() { Tessel::UI::Rendering::setWorldDrawn(false); }
};

// Over the world, a text stands bare unless a panel, image or plate drawn before it in the frame,
// unturned and opaque enough to hide the scene, holds its whole box; a frame with no world
// behind it has no bare text at all. The texts are "label", at the sheet's top or under its
// "ground" shape; a text list's lines take the same rule.
TEST(StandInUiLayout, TextsOverTheWorldStandOnABackdrop)
{
  const std::string head = R"({"name": "backdrop_sheet", "components": [{"type": "Sheet", "nativeResolution": [1920, 1080],
    "scaleType": 1, "scaleMode": 2}], "children": [)";
  const std::string label = R"({"name": "label", "logicalName": "label", "size": [0, 500, 0, 80], "components": [{"type": "Text",
      "fontSize": 48, "text": "Resume the game"}]})";
  const auto ground = [&](const std::string& p_Size, const std::string& p_Components, const std::string& p_More) {
    return R"({"name": "ground", "logicalName": "ground", "size": )" + p_Size + p_More + R"(, "components": [)" + p_Components +
           R"(], "children": [)" + label + "]}";
  };
  const struct
  {
    const char* name;
    std::string children;
    bool bare;
  } cases[] = {
      {"on a panel", ground("[0, 700, 0, 160]", R"({"type": "Panel", "color": [0, 0, 0, 0.8]})", ""), false},
      {"on an image", ground("[0, 700, 0, 160]", R"({"type": "Image", "image": "textures/ui/none.dds", "color": [0.1, 0.1, 0.1, 1]})", ""),
       false},
      {"on nothing", label, true},
      {"on a panel smaller than the text", ground("[0, 200, 0, 40]", R"({"type": "Panel", "color": [0, 0, 0, 1]})", ""), true},
      {"on a faint panel", ground("[0, 700, 0, 160]", R"({"type": "Panel", "color": [0, 0, 0, 0.3]})", ""), true},
      {"on a panel the sheet fades", ground("[0, 700, 0, 160]", R"({"type": "Panel", "color": [0, 0, 0, 1]})",
                                            R"(, "alpha": 0.4, "alphaInherited": false)"),
       true},
      {"on a turned panel", ground("[0, 700, 0, 160]", R"({"type": "Panel", "color": [0, 0, 0, 1]})", R"(, "rotation": 0.785)"), true},
      {"a menu over a full-screen plate", R"({"name": "plate", "size": [1, 0, 1, 0], "components": [{"type": "Panel",
        "color": [0.05, 0.05, 0.08, 1]}]}, )" + label,
       false},
      {"a menu under a plate drawn after it", label + R"(, {"name": "plate", "size": [1, 0, 1, 0], "components": [{"type": "Panel",
        "color": [0.05, 0.05, 0.08, 1]}]})",
       true},
  };
  for (const auto& expected : cases)
  {
    const std::unique_ptr<Tessel::UI3D::Shape> sheet = readSheet(head + expected.children + "]}", "backdrop.sheet.json");
    ASSERT_NE(sheet, nullptr) << expected.name;
    Tessel::UI3D::Shape* text = sheet->getChildShapeByLogicalName(Tessel::Foundation::Name32("label"));
    if (Tessel::UI3D::Shape* under = sheet->getChildShapeByLogicalName(Tessel::Foundation::Name32("ground")))
      text = under->getChildShapeByLogicalName(Tessel::Foundation::Name32("label"));
    ASSERT_NE(text, nullptr) << expected.name;
    for (const bool world : {true, false})
    {
      const RecordedTexts recorded;
      const WorldBehind behind(world);
      TesselEngineTest::ImGuiFrame frame(ImVec2(640.0f, 360.0f));
      Tessel::UI::Rendering::drawShapeTree(frame.list(), *sheet, glm::vec2(640.0f, 360.0f));
      Tessel::UI::Rendering::DrawnText drawn;
      ASSERT_TRUE(Tessel::UI::Rendering::findDrawnText(text, drawn)) << expected.name;
      EXPECT_GT(drawn.width, 0) << expected.name;
      EXPECT_EQ(drawn.bare, world && expected.bare) << expected.name << (world ? ", over the world" : ", no world");
    }
  }
  // A list's rows over the world: bare alone, not on the list's own panel.
  const struct
  {
    const char* name;
    const char* components;
    bool bare;
  } lists[] = {{"a list on nothing", R"({"type": "TextList", "lines": ["Kills 12"]})", true},
               {"a list on its panel", R"({"type": "Panel", "color": [0, 0, 0, 0.9]}, {"type": "TextList", "lines": ["Kills 12"]})",
                false}};
  for (const auto& expected : lists)
  {
    const std::unique_ptr<Tessel::UI3D::Shape> sheet = readSheet(
        head + R"({"name": "list", "logicalName": "list", "size": [0, 900, 0, 300], "components": [)" + expected.components + "]}]}",
        "backdrop_list.sheet.json");
    ASSERT_NE(sheet, nullptr) << expected.name;
    const RecordedTexts recorded;
    const WorldBehind behind(true);
    TesselEngineTest::ImGuiFrame frame(ImVec2(640.0f, 360.0f));
    Tessel::UI::Rendering::drawShapeTree(frame.list(), *sheet, glm::vec2(640.0f, 360.0f));
    Tessel::UI::Rendering::DrawnText drawn;
    ASSERT_TRUE(Tessel::UI::Rendering::findDrawnListLine(sheet->getChildShapeByLogicalName(Tessel::Foundation::Name32("list")), 0u, drawn))
        << expected.name;
    EXPECT_EQ(drawn.bare, expected.bare) << expected.name;
  }
}

// A scrolling list laid out for 1920 x 1080 drawn at 640 x 360: its lines are no smaller than the
// size that reads there (its own 18 pixels would be 6), a section's header stands centred above
// the rows, which start at the list's left edge, and a spacer leaves a line's gap above its
// header.
TEST(StandInUiLayout, ListLinesReadAndTheirHeadersStandCentred)
{
  const std::string json = R"({"name": "list_sheet", "components": [{"type": "Sheet", "nativeResolution": [1920, 1080],
    "scaleType": 1, "scaleMode": 2}], "children": [
    {"name": "list", "logicalName": "list", "size": [0, 1500, 0, 600], "components": [{"type": "TextList", "color": [1, 1, 1, 1]}]}]})";
  Tessel::Foundation::String error;
  std::unique_ptr<Tessel::UI3D::Shape> sheet(
      Tessel::UI3D::SheetReader::readText(json.data(), json.size(), Tessel::Foundation::String("list.sheet.json"), error));
  ASSERT_NE(sheet, nullptr) << error.c_str();
  Tessel::UI3D::Shape* shape = sheet->getChildShapeByLogicalName(Tessel::Foundation::Name32("list"));
  ASSERT_NE(shape, nullptr);
  auto* list = shape->getComponentByName<Tessel::UI3D::TextListComponent>();
  ASSERT_NE(list, nullptr);
  using Entry = Tessel::UI3D::TextListComponent::ListEntry;
  list->addElement(Entry{Tessel::Foundation::Name32(), "", Tessel::UI3D::TextListComponent::kStyleSpacer, 1});
  list->addElement(Entry{Tessel::Foundation::Name32(), "General", Tessel::UI3D::TextListComponent::kStyleHeader, 1});
  list->addElement(Entry{Tessel::Foundation::Name32(), "Time:   0:00:01", 1, 1});
  const RecordedTexts recorded;
  TesselEngineTest::ImGuiFrame frame(ImVec2(640.0f, 360.0f));
  const int first = frame.list()->VtxBuffer.Size;
  Tessel::UI::Rendering::drawShapeTree(frame.list(), *sheet, glm::vec2(640.0f, 360.0f));
  // The glyph quads (four vertices each) of the two lines, told apart by their height on screen.
  const Tessel::UI3D::ScreenRect rect = shape->getScreenRect(glm::vec2(640.0f, 360.0f));
  float headerLeft = 1e9f, rowLeft = 1e9f, headerTop = 1e9f, rowTop = 1e9f;
  for (int i = first; i + 3 < frame.list()->VtxBuffer.Size; i += 4)
  {
    const ImVec2 corner = frame.list()->VtxBuffer[i].pos;
    const bool header = corner.y < rect.min.y + 2.0f * 8.0f - 0.5f;
    (header ? headerLeft : rowLeft) = std::min(header ? headerLeft : rowLeft, corner.x);
    (header ? headerTop : rowTop) = std::min(header ? headerTop : rowTop, corner.y);
  }
  ASSERT_LT(rowTop, 1e9f) << "no row was drawn";
  ASSERT_LT(headerTop, 1e9f) << "no header was drawn";
  // The spacer's line above the header, then one line a entry.
  EXPECT_GE(headerTop, rect.min.y + 8.0f - 0.5f);
  EXPECT_GE(rowTop - headerTop, 8.0f - 0.5f);
  EXPECT_NEAR(rowLeft, rect.min.x, 1.5f);
  EXPECT_GT(headerLeft, rect.min.x + rect.size().x * 0.3f);
  // What the shape report gives of each line: its drawn box and size, by the line's place in the
  // list. A spacer has no text, so it has no line of its own there: it keeps only its line's gap,
  // which the header's place above shows.
  Tessel::UI::Rendering::DrawnText line;
  EXPECT_FALSE(Tessel::UI::Rendering::findDrawnListLine(shape, 0u, line)) << "the spacer";
  ASSERT_TRUE(Tessel::UI::Rendering::findDrawnListLine(shape, 1u, line)) << "the header";
  EXPECT_NEAR(float(line.x), headerLeft, 1.0f);
  EXPECT_NEAR(float(line.y), headerTop, 1.0f);
  EXPECT_FLOAT_EQ(line.pixels, 8.0f);
  ASSERT_TRUE(Tessel::UI::Rendering::findDrawnListLine(shape, 2u, line)) << "the row";
  EXPECT_NEAR(float(line.x), rowLeft, 1.0f);
  EXPECT_NEAR(float(line.y), rowTop, 1.0f);
  EXPECT_GT(line.width, 40);
  EXPECT_FLOAT_EQ(line.alpha, 1.0f);
}

// A text drawn at a few pixels samples glyphs rasterized near that size: drawn from the large
// glyphs scaled down, its strokes thin out until it no longer reads. Each glyph quad's height on
// the screen is compared with the height of its glyph in the font atlas.
TEST(StandInUiLayout, SmallTextsDrawFromGlyphsRasterizedNearTheirSize)
{
  ImGuiContext* context = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(640.0f, 360.0f);
  io.IniFilename = nullptr;
  // No font folder of its own: the UI takes the system's DejaVu files.
  if (Tessel::UI::Rendering::addFontsToAtlas(Tessel::Foundation::String("./no_fonts_here/")) == 0u)
  {
    ImGui::DestroyContext(context);
    GTEST_SKIP() << "no DejaVu font on this machine";
  }
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  ImGui::NewFrame();
  const std::string json = R"({"name": "small_sheet", "components": [{"type": "Sheet", "nativeResolution": [1920, 1080],
    "scaleType": 1, "scaleMode": 2}], "children": [
    {"name": "small", "size": [0, 900, 0, 60], "components": [{"type": "Text", "fontSize": 24, "text": "Interact"}]}]})";
  Tessel::Foundation::String error;
  std::unique_ptr<Tessel::UI3D::Shape> sheet(
      Tessel::UI3D::SheetReader::readText(json.data(), json.size(), Tessel::Foundation::String("small.sheet.json"), error));
  ASSERT_NE(sheet, nullptr) << error.c_str();
  ImDrawList* list = ImGui::GetBackgroundDrawList();
  const int first = list->VtxBuffer.Size;
  Tessel::UI::Rendering::drawShapeTree(list, *sheet, glm::vec2(640.0f, 360.0f));
  ASSERT_GT(list->VtxBuffer.Size - first, 4);
  // The glyphs' quads: four vertices each, the first and third opposite corners.
  float screenHeight = 0.0f;
  float atlasHeight = 0.0f;
  for (int i = first; i + 3 < list->VtxBuffer.Size; i += 4)
  {
    screenHeight += std::fabs(list->VtxBuffer[i + 2].pos.y - list->VtxBuffer[i].pos.y);
    atlasHeight += std::fabs(list->VtxBuffer[i + 2].uv.y - list->VtxBuffer[i].uv.y) * float(height);
  }
  Tessel::UI::Rendering::clearFonts();
  ImGui::EndFrame();
  ImGui::DestroyContext(context);
  ASSERT_GT(screenHeight, 0.0f);
  EXPECT_LT(atlasHeight / screenHeight, 1.6f) << "an 8 pixel text sampled glyphs " << atlasHeight / screenHeight
                                              << " times its size";
}
} // namespace

namespace
{
// A sheet read from its JSON and the text of one logical name in it, seen by a camera at the
// origin looking along +z: the shape manager places the sheet as a frame does, then the frame
// draws it.
struct WorldText
{
  static constexpr float kWidth = 640.0f;
  static constexpr float kHeight = 360.0f;
  Tessel::UI3D::ShapeManager manager;
  Tessel::Core::GameObject camera{Tessel::Foundation::Name32("camera")};
  Tessel::UI3D::Shape* sheet = nullptr;
  Tessel::UI3D::Shape* text = nullptr;

  WorldText(const std::string& p_Json, const char* p_FileName, const char* p_TextName)
  {
    manager.setScreenSize(glm::vec2(kWidth, kHeight));
    camera.addComponent(Tessel::Core::Ptr<Tessel::Core::GameObjectComponent>(new Tessel::Core::CameraComponent()));
    Tessel::Foundation::String error;
    sheet = Tessel::UI3D::SheetReader::readText(p_Json.data(), p_Json.size(), Tessel::Foundation::String(p_FileName), error);
    EXPECT_NE(sheet, nullptr) << error.c_str();
    if (sheet == nullptr)
      return;
    manager.addShape(Tessel::Core::Ptr<Tessel::UI3D::Shape>(sheet));
    text = sheet->getChildShapeByLogicalName(Tessel::Foundation::Name32(p_TextName));
  }
  // Whether the frame drew the text, once the manager placed the sheet.
  bool drawsText()
  {
    manager.update(&camera);
    const RecordedTexts recorded;
    TesselEngineTest::ImGuiFrame frame(ImVec2(kWidth, kHeight));
    Tessel::UI::Rendering::drawShapeTree(frame.list(), *sheet, glm::vec2(kWidth, kHeight));
    Tessel::UI::Rendering::DrawnText drawn;
    return Tessel::UI::Rendering::findDrawnText(text, drawn) && drawn.width > 0;
  }
};

// A keypad sheet standing at a world point, its typed code in it.
const std::string kWorldKeypadSheet = R"({"name": "keypad_sheet", "components": [{"type": "Sheet", "nativeResolution": [1920, 1080],
      "scaleType": 1, "scaleMode": 2, "position3D": [0, 0, 10]}], "children": [
      {"name": "typed", "logicalName": "typed", "size": [0, 300, 0, 150], "components": [{"type": "Text",
        "fontSize": 48, "text": "4711"}]}]})";

// A screen sheet with a hint panel, which the game hangs into the world: attached to an object
// (its pixel sizes kept) or placed at a world point (its sizes world units).
const std::string kHintPanelSheet = R"({"name": "hints_sheet", "components": [{"type": "Sheet", "nativeResolution": [1920, 1080],
      "scaleType": 1, "scaleMode": 2}], "children": [
      {"name": "hint", "logicalName": "hint", "size": [0, 300, 0, 150], "components": [{"type": "Text",
        "fontSize": 48, "text": "Open"}]}]})";
} // namespace

// A sheet whose world point lies in front of the camera but projects it wholly beside the frame
// is out of view, as one behind the camera is: the frame neither draws nor reports it. One the
// frame's edge cuts is drawn, and one that comes back into the frame is drawn again.
TEST(StandInUiLayout, WorldSheetsProjectedWhollyBesideTheFrameAreLeftOut)
{
  WorldText world(kWorldKeypadSheet, "keypad.sheet.json", "typed");
  ASSERT_NE(world.text, nullptr);
  auto* anchor = world.sheet->getComponentByName<Tessel::UI3D::SheetComponent>();
  ASSERT_NE(anchor, nullptr);
  const struct
  {
    const char* label;
    glm::vec3 point;
    bool drawn;
  } cases[] = {
      {"ahead", {0.0f, 0.0f, 10.0f}, true},
      {"the left edge through it", {7.2f, 0.0f, 10.0f}, true},
      {"the bottom edge through it", {0.0f, -4.6f, 10.0f}, true},
      {"wholly left of the frame", {12.0f, 0.0f, 10.0f}, false},
      {"wholly right of the frame", {-12.0f, 0.0f, 10.0f}, false},
      {"wholly below the frame", {0.0f, -8.0f, 10.0f}, false},
      {"wholly above the frame", {0.0f, 8.0f, 10.0f}, false},
      {"behind the camera", {0.0f, 0.0f, -10.0f}, false},
      {"back ahead", {0.0f, 0.0f, 10.0f}, true},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    anchor->setPosition3D(c.point);
    EXPECT_EQ(world.drawsText(), c.drawn);
    EXPECT_EQ(world.sheet->isOutOfView(), !c.drawn);
    // The premise of the edge cases: the text's box does cross the frame's edge.
    const Tessel::UI3D::ScreenRect box = world.text->getScreenRect(glm::vec2(WorldText::kWidth, WorldText::kHeight));
    if (c.point.x > 7.0f && c.drawn)
    {
      EXPECT_LT(box.min.x, 0.0f);
    }
    if (c.point.y < -4.0f && c.drawn)
    {
      EXPECT_GT(box.max.y, WorldText::kHeight);
    }
  }
}

// A world panel whose point lies in front of the camera but projects it wholly beside the frame
// is out of view, as one behind the camera is, whether attached to an object or placed in the
// world: the frame neither draws nor reports it. One the frame's edge cuts is drawn, and one that
// comes back into the frame is drawn again.
TEST(StandInUiLayout, WorldPanelsProjectedWhollyBesideTheFrameAreLeftOut)
{
  WorldText world(kHintPanelSheet, "hints.sheet.json", "hint");
  ASSERT_NE(world.text, nullptr);
  const struct
  {
    const char* label;
    bool attached; // to an object, else placed in the world
    glm::vec3 point;
    bool drawn;
  } cases[] = {
      {"attached, ahead", true, {0.0f, 0.0f, 10.0f}, true},
      {"attached, the left edge through it", true, {7.2f, 0.0f, 10.0f}, true},
      {"attached, the bottom edge through it", true, {0.0f, -4.6f, 10.0f}, true},
      {"attached, wholly left of the frame", true, {12.0f, 0.0f, 10.0f}, false},
      {"attached, wholly right of the frame", true, {-12.0f, 0.0f, 10.0f}, false},
      {"attached, wholly below the frame", true, {0.0f, -8.0f, 10.0f}, false},
      {"attached, wholly above the frame", true, {0.0f, 8.0f, 10.0f}, false},
      {"attached, behind the camera", true, {0.0f, 0.0f, -10.0f}, false},
      {"attached, back ahead", true, {0.0f, 0.0f, 10.0f}, true},
      {"placed, ahead", false, {0.0f, 0.0f, 800.0f}, true},
      {"placed, the right edge through it", false, {-580.0f, 0.0f, 800.0f}, true},
      {"placed, wholly left of the frame", false, {900.0f, 0.0f, 800.0f}, false},
      {"placed, wholly above the frame", false, {0.0f, 600.0f, 800.0f}, false},
      {"placed, behind the camera", false, {0.0f, 0.0f, -800.0f}, false},
      {"placed, back ahead", false, {0.0f, 0.0f, 800.0f}, true},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    world.text->setParentGameObjectName(c.attached ? Tessel::Foundation::Name32("crate") : Tessel::Foundation::Name32::Blank);
    world.text->setPosition3D(c.point);
    EXPECT_EQ(world.drawsText(), c.drawn);
    EXPECT_EQ(world.text->isOutOfView(), !c.drawn);
    // The premise of the edge cases: the text's box does cross the frame's edge.
    const Tessel::UI3D::ScreenRect box = world.text->getScreenRect(glm::vec2(WorldText::kWidth, WorldText::kHeight));
    if (c.drawn && c.point.x > 0.0f)
    {
      EXPECT_LT(box.min.x, 0.0f);
    }
    if (c.drawn && c.point.x < 0.0f)
    {
      EXPECT_GT(box.max.x, WorldText::kWidth);
    }
    if (c.drawn && c.point.y < 0.0f)
    {
      EXPECT_GT(box.max.y, WorldText::kHeight);
    }
  }
}
