// The UI's text presets: a text that takes a named preset is drawn at its size and in its colour;
// a preset the file does not name leaves the text as it is, and a bad file changes nothing.
#include "TesselUI3DShape.h"
#include "TesselUI3DTextPresets.h"

#include "renderer/support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using Tessel::Foundation::Name32;
using Tessel::UI3D::TextComponent;
namespace TextPresets = Tessel::UI3D::TextPresets;

namespace
{
// Clears the presets the test read, whatever it ends with.
struct PresetsRead
{
  PresetsRead() { TextPresets::clear(); }
  ~PresetsRead() { TextPresets::clear(); }
  PresetsRead(const PresetsRead&) = delete;
  PresetsRead& operator=(const PresetsRead&) = delete;
};

std::string write(const Tessel::Renderer::Testing::TemporaryDirectory& p_Directory, const char* p_Name, const char* p_Text)
{
  const std::string path = p_Directory.path(p_Name);
  std::ofstream(path) << p_Text;
  return path;
}
} // namespace

TEST(EngineTextPresets, ATextTakesTheSizeAndColourItsPresetNames)
{
  PresetsRead presets;
  Tessel::Renderer::Testing::TemporaryDirectory directory("engine-text-presets");
  const std::string path = write(directory, "text_presets.json", R"({"presets": {
    "row_label": {"fontSize": 30, "color": [0.5, 0.6, 0.7, 1]},
    "row_label_active": {"color": [1, 1, 1, 1]}}})");
  ASSERT_EQ(TextPresets::load(path.c_str()), 2);

  TextComponent label;
  label.setFontSize(18.0f);
  label.setTextDataPresetName(Name32("row_label"));
  EXPECT_EQ(label.getTextPreset(), Name32("row_label"));
  EXPECT_FLOAT_EQ(label.getFontSize(), 30.0f);
  EXPECT_EQ(label.getColorText(), glm::vec4(0.5f, 0.6f, 0.7f, 1.0f));
  // A preset that names only a colour keeps the size.
  label.setTextPreset(Name32("row_label_active"));
  EXPECT_FLOAT_EQ(label.getFontSize(), 30.0f);
  EXPECT_EQ(label.getColorText(), glm::vec4(1.0f));
  // One the file does not name is only remembered.
  TextComponent title;
  title.setFontSize(66.0f);
  title.setColorTextPass0(glm::vec4(0.2f, 0.3f, 0.4f, 1.0f));
  title.setTextPreset(Name32("header_default"));
  EXPECT_EQ(title.getTextPreset(), Name32("header_default"));
  EXPECT_FLOAT_EQ(title.getFontSize(), 66.0f);
  EXPECT_EQ(title.getColorText(), glm::vec4(0.2f, 0.3f, 0.4f, 1.0f));
}

TEST(EngineTextPresets, AFileWithABadPresetIsRefusedWhole)
{
  PresetsRead presets;
  Tessel::Renderer::Testing::TemporaryDirectory directory("engine-text-presets");
  ASSERT_EQ(TextPresets::load(write(directory, "good.json", R"({"presets": {"row_label": {"fontSize": 30}}})").c_str()), 1);
  const struct
  {
    const char* name;
    const char* text;
  } bad[] = {
      {"no_presets.json", R"({"styles": {}})"},
      {"size_zero.json", R"({"presets": {"other": {"fontSize": 24}, "row_label": {"fontSize": 0}}})"},
      {"short_colour.json", R"({"presets": {"row_label": {"color": [1, 1, 1]}}})"},
      {"bright_colour.json", R"({"presets": {"row_label": {"color": [1, 1, 2, 1]}}})"},
      {"unknown_member.json", R"({"presets": {"row_label": {"fontsize": 20}}})"},
      {"not_json.json", R"({"presets": )"},
      {"missing.json", nullptr},
  };
  for (const auto& file : bad)
  {
    SCOPED_TRACE(file.name);
    const std::string path = file.text != nullptr ? write(directory, file.name, file.text) : directory.path(file.name);
    EXPECT_EQ(TextPresets::load(path.c_str()), -1);
    // The presets read before stay.
    TextComponent label;
    label.setTextPreset(Name32("row_label"));
    EXPECT_FLOAT_EQ(label.getFontSize(), 30.0f);
    EXPECT_EQ(TextPresets::find(Name32("other")), nullptr);
  }
}
