// The shipped sheets' layout: every sheet of data/ui and data/media-next/ui lays its pixels out for
// 1920 x 1080 at the height's scale (scale type 1, mode 2), so that a screen looks alike at every
// size of one aspect; the HUD's and the main menu's layouts override theirs at run time.

#include "TesselFoundationJsonUtil.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// The stand-in's own picture test draws its fixture sheet in screen pixels.
const char* const kScreenPixelSheets[] = {"sheet_standin_fixture"};

bool drawnInScreenPixels(const std::string& p_Name)
{
  for (const char* name : kScreenPixelSheets)
  {
    if (p_Name == name)
      return true;
  }
  return false;
}

TEST(ShippedScreensSheetScale, EveryShippedSheetLaysItsPixelsOutFor1920x1080)
{
  std::vector<std::string> checked;
  for (const char* folder : {"ui", "media-next/ui"})
  {
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << "run from the data directory";
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
      if (entry.path().extension() != ".json")
        continue;
      const std::string file = entry.path().generic_string();
      rapidjson::Document document;
      ASSERT_TRUE(Tessel::Foundation::JsonUtil::loadFromFile(file.c_str(), document)) << file;
      if (!document.IsObject() || !document.HasMember("name") || !document["name"].IsString())
        continue;
      const std::string name = document["name"].GetString();
      // Templates (a hint board, a list row) are cloned into a sheet and take its layout.
      if (name.rfind("sheet_", 0) != 0 || drawnInScreenPixels(name))
        continue;
      SCOPED_TRACE(file);
      checked.push_back(name);
      const rapidjson::Value* sheet = nullptr;
      if (document.HasMember("components") && document["components"].IsArray())
      {
        for (const rapidjson::Value& component : document["components"].GetArray())
        {
          if (component.IsObject() && component.HasMember("type") && component["type"] == "Sheet")
            sheet = &component;
        }
      }
      ASSERT_NE(sheet, nullptr) << "the sheet's root has no Sheet component";
      ASSERT_TRUE(sheet->HasMember("nativeResolution") && (*sheet)["nativeResolution"].IsArray() &&
                  (*sheet)["nativeResolution"].Size() == 2u);
      EXPECT_EQ((*sheet)["nativeResolution"][0].GetDouble(), 1920.0);
      EXPECT_EQ((*sheet)["nativeResolution"][1].GetDouble(), 1080.0);
      ASSERT_TRUE(sheet->HasMember("scaleType") && sheet->HasMember("scaleMode"));
      EXPECT_EQ((*sheet)["scaleType"].GetInt(), 1);
      EXPECT_EQ((*sheet)["scaleMode"].GetInt(), 2);
    }
  }
  // The menus', the HUD's and the tutorials' sheets are among them.
  for (const char* name : {"sheet_game_menu", "sheet_hud", "sheet_ingame_menu_ui", "sheet_ingame_menu_ui_tutorial",
                           "sheet_tutorial_overlay", "sheet_tutorial_city_center"})
    EXPECT_NE(std::find(checked.begin(), checked.end(), name), checked.end()) << name;
}
} // namespace
