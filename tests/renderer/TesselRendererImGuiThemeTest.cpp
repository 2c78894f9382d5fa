/*
 * Checks how a JSON theme becomes ImGui style colours. One value at a time is either read, refused
 * or replaced by white, and whole themes are then laid over the built-in scheme to see which style
 * slots change. The difference between missing and refused matters throughout: a missing colour
 * counts as white, whereas a refused one leaves the built-in colours in place and is logged.
 * Offsets added to derived colours are not clamped, so expected channels can lie below 0 or above
 * 1.
 */
#include "TesselRendererImGuiTheme.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
namespace Support = Tessel::Renderer::ImGuiSupport;
using Support::ThemeColorRead;
using Tessel::Renderer::Foundation::JsonDocument;

void expectColor(const ImVec4& p_Actual, const ImVec4& p_Expected)
{
  EXPECT_FLOAT_EQ(p_Actual.x, p_Expected.x);
  EXPECT_FLOAT_EQ(p_Actual.y, p_Expected.y);
  EXPECT_FLOAT_EQ(p_Actual.z, p_Expected.z);
  EXPECT_FLOAT_EQ(p_Actual.w, p_Expected.w);
}

// Turns 0..255 channels into ImGui's 0..1 floats. 128 becomes 0.50196 and not 0.5, a difference
// that expectColor would notice.
ImVec4 bytes(float p_R, float p_G, float p_B, float p_A)
{
  return ImVec4(p_R / 255.0f, p_G / 255.0f, p_B / 255.0f, p_A / 255.0f);
}

// The defaults must go in before the theme colours, because a refused colour shows up as the
// default that was never overwritten. Missing and refused colours do not make readThemeColors
// fail, so it is expected to return true for each theme passed here.
ImGuiStyle styleOf(const char* p_ThemeJson)
{
  JsonDocument document;
  document.Parse(p_ThemeJson);
  EXPECT_FALSE(document.HasParseError()) << p_ThemeJson;
  Support::ThemeColors colors;
  EXPECT_TRUE(Support::readThemeColors(document, "themes/test.json", colors));
  ImGuiStyle style;
  Support::applyDefaultColors(style);
  Support::applyThemeColors(colors, style);
  return style;
}
} // namespace

TEST(ImGuiThemeColorTest, ColourFormsAreReadOrRefused)
{
  // Matches none of the colours the cases can produce, so a refusal that still wrote to its output
  // would be caught.
  const ImVec4 kUntouched(0.5f, 0.25f, 0.125f, 0.75f);
  const ImVec4 kWhite(1.0f, 1.0f, 1.0f, 1.0f);
  struct Case
  {
    const char* json;
    ThemeColorRead result;
    ImVec4 color;
  };
  // Eight digits put alpha first: #80FF0000 is red at alpha 128. A fourth array element is ignored
  // and alpha stays 255. Array elements must be whole numbers from 0 to 255. "# 12345" has six
  // characters after the sign, but one is a space, which a lenient number parser would skip.
  const Case kCases[] = {
      {R"("#1E1E1E")", ThemeColorRead::kRead, bytes(30, 30, 30, 255)},
      {R"("#ff8800")", ThemeColorRead::kRead, bytes(255, 136, 0, 255)},
      {R"("#80FF0000")", ThemeColorRead::kRead, bytes(255, 0, 0, 128)},
      {R"("#00aBcDeF")", ThemeColorRead::kRead, bytes(171, 205, 239, 0)},
      {R"("1E1E1E")", ThemeColorRead::kRead, bytes(30, 30, 30, 255)},
      {R"([255, 128, 0])", ThemeColorRead::kRead, bytes(255, 128, 0, 255)},
      {R"([1, 2, 3, 4])", ThemeColorRead::kRead, bytes(1, 2, 3, 255)},
      // Short or unreadable values.
      {R"("")", ThemeColorRead::kRefused, kUntouched},
      {R"("#")", ThemeColorRead::kRefused, kUntouched},
      {R"("#12G456")", ThemeColorRead::kRefused, kUntouched},
      {R"("#12345")", ThemeColorRead::kRefused, kUntouched},
      {R"("#1234567")", ThemeColorRead::kRefused, kUntouched},
      {R"("#123456789")", ThemeColorRead::kRefused, kUntouched},
      {R"("# 12345")", ThemeColorRead::kRefused, kUntouched},
      {R"([])", ThemeColorRead::kRefused, kUntouched},
      {R"([255, 128])", ThemeColorRead::kRefused, kUntouched},
      {R"([0.5, 0.5, 0.5])", ThemeColorRead::kRefused, kUntouched},
      {R"([256, 0, 0])", ThemeColorRead::kRefused, kUntouched},
      {R"([-1, 0, 0])", ThemeColorRead::kRefused, kUntouched},
      {R"(["1", 0, 0])", ThemeColorRead::kRefused, kUntouched},
      // Other types name no colour.
      {R"(42)", ThemeColorRead::kDefault, kWhite},
      {R"(null)", ThemeColorRead::kDefault, kWhite},
      {R"({"r": 1})", ThemeColorRead::kDefault, kWhite},
  };
  for (const Case& c : kCases)
  {
    SCOPED_TRACE(c.json);
    JsonDocument document;
    document.Parse(c.json);
    ASSERT_FALSE(document.HasParseError());
    ImVec4 color = kUntouched;
    EXPECT_EQ(Support::readThemeColor(&document, color), c.result);
    expectColor(color, c.color);
  }
  ImVec4 absent = kUntouched;
  // A null pointer stands for a member the theme lacks and gives the same white as a value of
  // another type.
  EXPECT_EQ(Support::readThemeColor(nullptr, absent), ThemeColorRead::kDefault);
  expectColor(absent, kWhite);
}

TEST(ImGuiThemeColorTest, StyleColoursDeriveFromTheThemeColours)
{
  const ImGuiStyle style = styleOf(R"({"theme": {"color_text": [255, 128, 0], "color_base": "#1E1E1E",
      "color_base_alternative": "#ff8800", "color_highlight": "#80FF0000",
      "color_label_property_category_border": [0, 51, 102]}})");
  const ImVec4* c = style.Colors;
  expectColor(c[ImGuiCol_Text], bytes(255, 128, 0, 255));
  // Text minus 0.15 per colour channel with alpha kept: red 1 - 0.15 = 0.85, and blue 0 - 0.15
  // goes negative.
  expectColor(c[ImGuiCol_TextDisabled], ImVec4(0.85f, 128.0f / 255.0f - 0.15f, -0.15f, 1.0f));
  for (const ImGuiCol_ index : {ImGuiCol_ChildBg, ImGuiCol_PopupBg, ImGuiCol_FrameBg})
    expectColor(c[index], bytes(30, 30, 30, 255));
  expectColor(c[ImGuiCol_FrameBgHovered], ImVec4(30.0f / 255.0f + 0.15f, 30.0f / 255.0f + 0.15f, 30.0f / 255.0f + 0.15f, 1.0f));
  expectColor(c[ImGuiCol_WindowBg], bytes(255, 136, 0, 255));
  // The alternative base plus 0.1, so a full red channel reaches 1.1.
  expectColor(c[ImGuiCol_Button], ImVec4(1.1f, 136.0f / 255.0f + 0.1f, 0.1f, 1.0f));
  expectColor(c[ImGuiCol_Header], bytes(255, 0, 0, 128));
  // The offset applies to the colour channels only; the highlight's alpha of 128 / 255 carries
  // over unchanged.
  expectColor(c[ImGuiCol_HeaderHovered], ImVec4(1.1f, 0.1f, 0.1f, 128.0f / 255.0f));
  expectColor(c[ImGuiCol_NavHighlight], bytes(255, 0, 0, 128));
  // The category border colour, 51 / 255 = 0.2 and 102 / 255 = 0.4, with its alpha of 1 replaced
  // by 0.5.
  expectColor(c[ImGuiCol_TitleBgCollapsed], ImVec4(0.0f, 0.2f, 0.4f, 0.5f));
  expectColor(c[ImGuiCol_Border], ImVec4(0.0f, 0.0f, 0.0f, 192.0f / 255.0f));
}

TEST(ImGuiThemeColorTest, MissingColoursAreWhiteAndRefusedOnesKeepTheBuiltInScheme)
{
  ImGuiStyle builtIn;
  Support::applyDefaultColors(builtIn);
  // Has to exist before styleOf runs, since the messages counted below are logged while the themes
  // are read.
  Tessel::Renderer::Testing::LogCapture log;
  // No "theme" object at all: every derived colour is white-based.
  const ImGuiStyle white = styleOf(R"({"other": 1})");
  expectColor(white.Colors[ImGuiCol_ChildBg], ImVec4(1.0f, 1.0f, 1.0f, 1.0f));
  expectColor(white.Colors[ImGuiCol_FrameBgHovered], ImVec4(1.15f, 1.15f, 1.15f, 1.0f));
  // A theme without colours is legitimate and must log nothing, unlike the refused values below.
  EXPECT_EQ(log.count("ImGui theme '"), 0u);

  const ImGuiStyle refused = styleOf(R"({"theme": {"color_base": "#12G456", "color_text": [10, 20]}})");
  // These slots take their colour from color_base or color_text, some with an offset. The derived
  // ones must keep the built-in value too, and not be computed from a white or half-read colour.
  for (const ImGuiCol_ index : {ImGuiCol_ChildBg, ImGuiCol_PopupBg, ImGuiCol_FrameBg, ImGuiCol_FrameBgHovered,
                                ImGuiCol_SliderGrabActive, ImGuiCol_Text, ImGuiCol_TextDisabled})
  {
    SCOPED_TRACE(index);
    expectColor(refused.Colors[index], builtIn.Colors[index]);
  }
  // The other colours still apply.
  expectColor(refused.Colors[ImGuiCol_WindowBg], ImVec4(1.0f, 1.0f, 1.0f, 1.0f));
  // One message per refused colour, however many style slots depend on it.
  EXPECT_EQ(log.count("'color_base' is no colour", 3), 1u);
  EXPECT_EQ(log.count("'color_text' is no colour", 3), 1u);
}

TEST(ImGuiThemeColorTest, BuiltInSchemeLeavesTheTabColoursAlone)
{
  ImGuiStyle style;
  // Fills the style with ImGui's dark colours first, so that slots the built-in scheme does not
  // set hold known values to compare with.
  ImGui::StyleColorsDark(&style);
  const ImGuiStyle dark = style;
  Support::applyDefaultColors(style);
  for (const ImGuiCol_ index : {ImGuiCol_Tab, ImGuiCol_TabHovered, ImGuiCol_TabActive, ImGuiCol_TabUnfocused,
                                ImGuiCol_TabUnfocusedActive, ImGuiCol_NavWindowingDimBg})
    expectColor(style.Colors[index], dark.Colors[index]);
  expectColor(style.Colors[ImGuiCol_Text], bytes(222, 222, 222, 255));
  expectColor(style.Colors[ImGuiCol_TitleBgActive], bytes(167, 11, 200, 255));
  expectColor(style.Colors[ImGuiCol_ModalWindowDimBg], ImVec4(0.8f, 0.8f, 0.8f, 0.35f));
  // Refusing a non-object root reads nothing.
  JsonDocument document;
  document.Parse("[1, 2]");
  Support::ThemeColors colors;
  // The root has to be an object. An object without "theme" is accepted, as the white theme in the
  // test above shows, but an array is not.
  EXPECT_FALSE(Support::readThemeColors(document, "themes/test.json", colors));
}
