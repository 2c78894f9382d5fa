// The UI demo's HUD sheet, in the test's data copy, gains two swatches whose images come from the
// items image set: the picture shows each in the colours of its rectangle of the set's atlas
// (pure green, and the warm brown of an item icon), not the default image.

#include "VTWorldOnScreenWatch.h"

#include "TesselRendererImageFile.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

namespace
{
constexpr int kWidth = 320;
constexpr int kHeight = 180;
constexpr const char* kSheet = "ui/sheet_hud.sheet.json";

rapidjson::Value numbers(std::initializer_list<float> p_Values, rapidjson::Document::AllocatorType& p_Allocator)
{
  rapidjson::Value array(rapidjson::kArrayType);
  for (float value : p_Values)
    array.PushBack(value, p_Allocator);
  return array;
}

// A shape of the HUD sheet's root, centred p_Across of the screen's width right of its centre,
// 0.2 x 0.3 of the screen, showing p_Image of the set "vt_ui_items". Both swatches stay in the
// left half: the keypad panel's sheet shades the right half over the HUD.
void addSwatch(rapidjson::Document& p_Sheet, const char* p_Name, float p_Across, const char* p_Image)
{
  auto& allocator = p_Sheet.GetAllocator();
  rapidjson::Value shape(rapidjson::kObjectType);
  shape.AddMember("name", rapidjson::Value(p_Name, allocator), allocator);
  shape.AddMember("size", numbers({0.2f, 0.0f, 0.3f, 0.0f}, allocator), allocator);
  shape.AddMember("position", numbers({p_Across, 0.0f, 0.0f, 0.0f}, allocator), allocator);
  rapidjson::Value image(rapidjson::kObjectType);
  image.AddMember("type", "Image", allocator);
  image.AddMember("imageSet", "vt_ui_items", allocator);
  image.AddMember("image", rapidjson::Value(p_Image, allocator), allocator);
  image.AddMember("color", numbers({1.0f, 1.0f, 1.0f, 1.0f}, allocator), allocator);
  rapidjson::Value components(rapidjson::kArrayType);
  components.PushBack(image, allocator);
  shape.AddMember("components", components, allocator);
  p_Sheet["children"].PushBack(shape, allocator);
}

std::array<int, 3> pixelAt(const uint8_t* p_Pixels, int p_X, int p_Y)
{
  const uint8_t* pixel = p_Pixels + (size_t(p_Y) * size_t(kWidth) + size_t(p_X)) * 4u;
  return {pixel[0], pixel[1], pixel[2]};
}
} // namespace

TEST(StandInUiDrawsAll, StandInUiDrawsAllImageSetImagesFromTheirAtlasRectangles)
{
  std::stringstream text;
  text << std::ifstream(kSheet).rdbuf();
  rapidjson::Document sheet;
  sheet.Parse(text.str().c_str());
  ASSERT_FALSE(sheet.HasParseError()) << kSheet;
  ASSERT_TRUE(sheet.HasMember("children") && sheet["children"].IsArray());
  addSwatch(sheet, "test_swatch_green", -0.35f, "assets/textures/pc/renderer_green.dds");
  addSwatch(sheet, "test_swatch_item", -0.1f, "component_arms_01");
  rapidjson::StringBuffer written;
  rapidjson::Writer<rapidjson::StringBuffer> writer(written);
  sheet.Accept(writer);
  std::ofstream(kSheet, std::ios::trunc) << written.GetString();

  ASSERT_EQ(WorldOnScreenWatch::run("--headless --size 320x180 --gamemode UIDemo --frames 12 --screenshot swatches.png",
                                    [](uint32_t) {}),
            0);
  int32_t width = 0;
  int32_t height = 0;
  uint8_t* pixels = Tessel::Renderer::Foundation::loadImageFileRGBA8("swatches.png", width, height);
  ASSERT_NE(pixels, nullptr);
  ASSERT_EQ(width, kWidth);
  ASSERT_EQ(height, kHeight);
  // The atlas holds the green image as (0, 255, 0) and the item icon as (162, 138, 90) at
  // the middle of their rectangles; the default image is a grey and magenta checker.
  const std::array<int, 3> green = pixelAt(pixels, kWidth * 15 / 100, kHeight / 2);
  const std::array<int, 3> item = pixelAt(pixels, kWidth * 40 / 100, kHeight / 2);
  std::free(pixels);
  EXPECT_LE(green[0], 8);
  EXPECT_GE(green[1], 247);
  EXPECT_LE(green[2], 8);
  EXPECT_GT(item[0], item[1] + 8) << item[0] << " " << item[1] << " " << item[2];
  EXPECT_GT(item[1], item[2] + 8) << item[0] << " " << item[1] << " " << item[2];
}
