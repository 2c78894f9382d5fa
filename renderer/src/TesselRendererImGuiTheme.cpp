/*
 * Reads ImGui theme colours from JSON and writes them, or a built-in palette, into an ImGui style.
 * readThemeColors turns the "theme" object into five colours, each with a refused flag, and
 * applyThemeColors spreads every accepted colour over a group of style entries, shifting its
 * brightness for hovered and active states. Refused groups are left as the style had them, so the
 * style should already hold usable colours, for example from applyDefaultColors. Colours are
 * floats with 1.0 standing for byte 255.
 */
#include "TesselRendererImGuiTheme.h"

#include "TesselRendererLogging.h"

#include <cstring>

namespace Tessel::Renderer::ImGuiSupport
{
// The position in this table is the index into ThemeColors, which applyThemeColors reads through
// the kTheme constants. Reordering one without the other would swap colours silently.
const char* const kThemeColorKeys[kThemeColorCount] = {"color_text", "color_base", "color_base_alternative", "color_highlight",
                                                       "color_label_property_category_border"};

namespace
{
constexpr float kInv255 = 1.0f / 255.0f;

// Lower case is not accepted here; the caller converts the text first.
bool isHexDigit(char p_Character)
{
  return (p_Character >= '0' && p_Character <= '9') || (p_Character >= 'A' && p_Character <= 'F');
}

// The colour text without its "#", "0xFF" in front, upper case: six digits read as opaque
// RRGGBB, eight as AARRGGBB (the leading FF drops off the 32-bit value).
bool readHexColor(const char* p_Text, size_t p_Length, ImVec4& p_Color)
{
  Foundation::String digits("0xFF");
  for (size_t i = 0u; i < p_Length; ++i)
    if (p_Text[i] != '#')
      digits.push_back(p_Text[i]);
  digits.toUpper();
  // Skips the "0x" but keeps the "FF" that serves as alpha for six-digit colours.
  const char* cursor = digits.c_str() + 2u;
  // Four characters are the prefix, so only digits from the theme text are counted. An empty text
  // gives 0 and is refused.
  const size_t digitCount = digits.size() - 4u;
  if (digitCount != 6u && digitCount != 8u)
    return false;
  uint32_t value = 0u;
  for (; *cursor != '\0'; ++cursor)
  {
    if (!isHexDigit(*cursor))
      return false;
    // For "#80FF0000" the value runs through FF80FF0000 and wraps to 80FF0000: alpha 128/255,
    // about 0.5, and full red. For "#FF0000" it ends as FFFF0000, opaque red.
    value = value * 16u + uint32_t(*cursor <= '9' ? *cursor - '0' : *cursor - 'A' + 10);
  }
  p_Color = ImVec4(float((value >> 16u) & 0xFFu) * kInv255, float((value >> 8u) & 0xFFu) * kInv255, float(value & 0xFFu) * kInv255,
                   float((value >> 24u) & 0xFFu) * kInv255);
  return true;
}

// Takes the first three elements as red, green and blue and ignores further ones, so a fourth
// element does not set alpha. [255, 128, 0] becomes about (1.0, 0.502, 0.0) and is opaque.
bool readArrayColor(const Foundation::JsonValue& p_Value, ImVec4& p_Color)
{
  if (p_Value.Size() < 3u)
    return false;
  float components[3];
  for (rapidjson::SizeType i = 0u; i < 3u; ++i)
  {
    // The type is tested first because GetInt requires an integer. A number written as 0.5 is
    // refused like one out of range.
    if (!p_Value[i].IsInt() || p_Value[i].GetInt() < 0 || p_Value[i].GetInt() > 255)
      return false;
    components[i] = float(p_Value[i].GetInt()) * kInv255;
  }
  p_Color = ImVec4(components[0], components[1], components[2], 1.0f);
  return true;
}

// The sum is not clamped: white shifted by 0.1 gives 1.1. ImGui saturates the components when it
// packs a style colour for drawing.
ImVec4 offset(const ImVec4& p_Color, float p_Delta, float p_Alpha)
{
  return ImVec4(p_Color.x + p_Delta, p_Color.y + p_Delta, p_Color.z + p_Delta, p_Alpha);
}
// Keeps the alpha of the source colour, so a translucent theme colour stays translucent in its
// hovered and active shades.
ImVec4 offset(const ImVec4& p_Color, float p_Delta)
{
  return offset(p_Color, p_Delta, p_Color.w);
}
ImVec4 bytes(int p_R, int p_G, int p_B, int p_A)
{
  return ImVec4(float(p_R) * kInv255, float(p_G) * kInv255, float(p_B) * kInv255, float(p_A) * kInv255);
}
} // namespace

// p_Value may be null, meaning the member is absent. A string or array is either read or refused,
// and a refusal leaves p_Color as it was; a value of another type gets white, just like an absent
// one.
ThemeColorRead readThemeColor(const Foundation::JsonValue* p_Value, ImVec4& p_Color)
{
  const ImVec4 white(1.0f, 1.0f, 1.0f, 1.0f);
  if (p_Value != nullptr && p_Value->IsString())
    return readHexColor(p_Value->GetString(), p_Value->GetStringLength(), p_Color) ? ThemeColorRead::kRead
                                                                                  : ThemeColorRead::kRefused;
  if (p_Value != nullptr && p_Value->IsArray())
    return readArrayColor(*p_Value, p_Color) ? ThemeColorRead::kRead : ThemeColorRead::kRefused;
  p_Color = white;
  return ThemeColorRead::kDefault;
}

// A colour that is present but malformed (a bad hex string, an array out of 0..255) is refused
// and its colours keep their current values, where reading it as white would turn a typo in one
// member into white text on white panels; an absent member is white as the file format says.
bool readThemeColors(const Foundation::JsonValue& p_Root, const char* p_Path, ThemeColors& p_Colors)
{
  if (!p_Root.IsObject())
    return false;
  const Foundation::JsonValue* theme = nullptr;
  const auto themeMember = p_Root.FindMember("theme");
  if (themeMember != p_Root.MemberEnd() && themeMember->value.IsObject())
    theme = &themeMember->value;
  for (uint32_t i = 0u; i < kThemeColorCount; ++i)
  {
    const Foundation::JsonValue* value = nullptr;
    if (theme != nullptr)
    {
      const auto member = theme->FindMember(kThemeColorKeys[i]);
      if (member != theme->MemberEnd())
        value = &member->value;
    }
    // Gives a refused slot a defined value too, since readThemeColor writes nothing in that case.
    // The flag, not this white, tells the two apart.
    p_Colors.colors[i] = ImVec4(1.0f, 1.0f, 1.0f, 1.0f);
    p_Colors.refused[i] = readThemeColor(value, p_Colors.colors[i]) == ThemeColorRead::kRefused;
    if (p_Colors.refused[i])
      Logging::logMessage(Logging::kWarning,
                          "ImGui theme '%s': '%s' is no colour (\"#RRGGBB\", \"#AARRGGBB\" or [r, g, b] in 0..255), keeping "
                          "the colours it sets",
                          p_Path, kThemeColorKeys[i]);
  }
  return true;
}

// Each of the five blocks depends on one theme colour alone, so one refused colour leaves the
// other groups unaffected. The entries after them are fixed and are written whatever the theme
// holds.
void applyThemeColors(const ThemeColors& p_Colors, ImGuiStyle& p_Style)
{
  ImVec4* c = p_Style.Colors;
  const ImVec4& t = p_Colors.colors[kThemeText];
  const ImVec4& b = p_Colors.colors[kThemeBase];
  const ImVec4& a = p_Colors.colors[kThemeBaseAlternative];
  const ImVec4& h = p_Colors.colors[kThemeHighlight];
  const ImVec4& l = p_Colors.colors[kThemeLabelPropertyCategoryBorder];
  if (!p_Colors.refused[kThemeText])
  {
    c[ImGuiCol_Text] = t;
    // Darkens each channel by 0.15 and forces full alpha: a text colour of 0.9 grey gives 0.75
    // grey.
    c[ImGuiCol_TextDisabled] = offset(t, -0.15f, 1.0f);
  }
  if (!p_Colors.refused[kThemeBaseAlternative])
  {
    c[ImGuiCol_WindowBg] = a;
    c[ImGuiCol_ScrollbarGrab] = a;
    c[ImGuiCol_CheckMark] = a;
    c[ImGuiCol_SliderGrab] = a;
    c[ImGuiCol_Button] = offset(a, 0.1f);
    c[ImGuiCol_ButtonHovered] = offset(a, 0.175f);
    c[ImGuiCol_ButtonActive] = offset(a, 0.175f);
  }
  if (!p_Colors.refused[kThemeBase])
  {
    c[ImGuiCol_ChildBg] = b;
    c[ImGuiCol_PopupBg] = b;
    c[ImGuiCol_FrameBg] = b;
    // Hovered and active frames are opaque even when the base colour is translucent, whereas the
    // scrollbar and slider shades below keep its alpha.
    c[ImGuiCol_FrameBgHovered] = offset(b, 0.15f, 1.0f);
    c[ImGuiCol_FrameBgActive] = offset(b, 0.1f, 1.0f);
    c[ImGuiCol_ScrollbarGrabHovered] = offset(b, 0.15f);
    c[ImGuiCol_ScrollbarGrabActive] = offset(b, 0.15f);
    c[ImGuiCol_SliderGrabActive] = offset(b, 0.15f);
  }
  if (!p_Colors.refused[kThemeLabelPropertyCategoryBorder])
  {
    c[ImGuiCol_TitleBg] = l;
    c[ImGuiCol_TitleBgActive] = offset(l, 0.1f);
    // The theme's own alpha is replaced, so a collapsed title bar is half transparent for any
    // border colour.
    c[ImGuiCol_TitleBgCollapsed] = ImVec4(l.x, l.y, l.z, 0.5f);
    c[ImGuiCol_ResizeGrip] = l;
    c[ImGuiCol_ResizeGripHovered] = offset(l, 0.075f);
    c[ImGuiCol_ResizeGripActive] = offset(l, 0.1f);
  }
  if (!p_Colors.refused[kThemeHighlight])
  {
    c[ImGuiCol_Header] = h;
    c[ImGuiCol_HeaderHovered] = offset(h, 0.1f);
    c[ImGuiCol_HeaderActive] = offset(h, 0.05f);
    c[ImGuiCol_NavHighlight] = h;
  }
  // From here on nothing comes from the theme; these values replace what the style held before.
  c[ImGuiCol_Border] = ImVec4(0.0f, 0.0f, 0.0f, 192.0f * kInv255);
  c[ImGuiCol_BorderShadow] = ImVec4(0.0f, 0.0f, 0.0f, 127.0f * kInv255);
  c[ImGuiCol_MenuBarBg] = bytes(10, 10, 22, 127);
  c[ImGuiCol_ScrollbarBg] = bytes(29, 29, 35, 75);
  c[ImGuiCol_Separator] = ImVec4(1.0f, 1.0f, 1.0f, 75.0f * kInv255);
  c[ImGuiCol_SeparatorHovered] = ImVec4(0.1f, 0.4f, 0.75f, 0.78f);
  c[ImGuiCol_SeparatorActive] = ImVec4(0.1f, 0.4f, 0.75f, 1.0f);
  c[ImGuiCol_PlotLines] = ImVec4(1.0f, 0.0f, 1.0f, 1.0f);
  c[ImGuiCol_PlotLinesHovered] = ImVec4(1.0f, 0.5f, 1.0f, 1.0f);
  c[ImGuiCol_PlotHistogram] = ImVec4(1.0f, 0.0f, 1.0f, 1.0f);
  c[ImGuiCol_PlotHistogramHovered] = ImVec4(1.0f, 0.5f, 1.0f, 1.0f);
  c[ImGuiCol_TextSelectedBg] = ImVec4(0.685f, 0.258f, 0.98f, 0.35f);
  c[ImGuiCol_DragDropTarget] = ImVec4(1.0f, 1.0f, 0.0f, 0.9f);
  c[ImGuiCol_NavWindowingHighlight] = ImVec4(1.0f, 1.0f, 1.0f, 0.7f);
  c[ImGuiCol_ModalWindowDimBg] = ImVec4(0.8f, 0.8f, 0.8f, 0.35f);
}

// Sets the same style entries that applyThemeColors can set, so calling it after a theme leaves
// none of that theme's colours behind. init runs it before loadTheme, which makes these the
// colours that remain when a theme fails to load or has a colour refused.
void applyDefaultColors(ImGuiStyle& p_Style)
{
  ImVec4* c = p_Style.Colors;
  // Shared by several resting controls, with the brighter shade for their hovered and active
  // states. As floats it is about (0.51, 0.04, 0.61) with alpha 0.88.
  const ImVec4 purple = bytes(130, 9, 155, 225);
  const ImVec4 brightPurple = bytes(179, 12, 214, 225);
  c[ImGuiCol_Text] = bytes(222, 222, 222, 255);
  c[ImGuiCol_TextDisabled] = bytes(127, 127, 127, 255);
  c[ImGuiCol_WindowBg] = bytes(52, 53, 65, 250);
  // Alpha 0 makes child areas fully transparent, so the window background shows through and the
  // white has no effect.
  c[ImGuiCol_ChildBg] = bytes(255, 255, 255, 0);
  c[ImGuiCol_PopupBg] = bytes(52, 53, 65, 250);
  c[ImGuiCol_Border] = bytes(0, 0, 0, 127);
  c[ImGuiCol_BorderShadow] = ImVec4(0.0f, 0.0f, 0.0f, 0.0f);
  c[ImGuiCol_FrameBg] = bytes(71, 71, 86, 225);
  c[ImGuiCol_FrameBgHovered] = bytes(86, 86, 105, 225);
  c[ImGuiCol_FrameBgActive] = bytes(71, 71, 86, 225);
  c[ImGuiCol_TitleBg] = bytes(130, 9, 155, 255);
  c[ImGuiCol_TitleBgActive] = bytes(167, 11, 200, 255);
  c[ImGuiCol_TitleBgCollapsed] = bytes(130, 9, 155, 255);
  c[ImGuiCol_MenuBarBg] = bytes(10, 10, 22, 127);
  c[ImGuiCol_ScrollbarBg] = bytes(29, 29, 35, 75);
  c[ImGuiCol_ScrollbarGrab] = purple;
  c[ImGuiCol_ScrollbarGrabHovered] = brightPurple;
  c[ImGuiCol_ScrollbarGrabActive] = brightPurple;
  c[ImGuiCol_CheckMark] = purple;
  c[ImGuiCol_SliderGrab] = purple;
  c[ImGuiCol_SliderGrabActive] = brightPurple;
  c[ImGuiCol_Button] = purple;
  c[ImGuiCol_ButtonHovered] = brightPurple;
  c[ImGuiCol_ButtonActive] = brightPurple;
  // The three header states share one colour and differ only in alpha, from 0.31 at rest to 1.0
  // when active; the resize grip below works the same way.
  c[ImGuiCol_Header] = ImVec4(0.685f, 0.258f, 0.98f, 0.31f);
  c[ImGuiCol_HeaderHovered] = ImVec4(0.685f, 0.258f, 0.98f, 0.8f);
  c[ImGuiCol_HeaderActive] = ImVec4(0.685f, 0.258f, 0.98f, 1.0f);
  c[ImGuiCol_Separator] = bytes(255, 255, 255, 75);
  c[ImGuiCol_SeparatorHovered] = ImVec4(0.1f, 0.4f, 0.75f, 0.78f);
  c[ImGuiCol_SeparatorActive] = ImVec4(0.1f, 0.4f, 0.75f, 1.0f);
  c[ImGuiCol_ResizeGrip] = ImVec4(0.685f, 0.258f, 0.98f, 0.25f);
  c[ImGuiCol_ResizeGripHovered] = ImVec4(0.685f, 0.258f, 0.98f, 0.67f);
  c[ImGuiCol_ResizeGripActive] = ImVec4(0.685f, 0.258f, 0.98f, 0.95f);
  c[ImGuiCol_PlotLines] = ImVec4(1.0f, 0.0f, 1.0f, 1.0f);
  c[ImGuiCol_PlotLinesHovered] = ImVec4(1.0f, 0.5f, 1.0f, 1.0f);
  c[ImGuiCol_PlotHistogram] = ImVec4(1.0f, 0.0f, 1.0f, 1.0f);
  c[ImGuiCol_PlotHistogramHovered] = ImVec4(1.0f, 0.5f, 1.0f, 1.0f);
  c[ImGuiCol_TextSelectedBg] = ImVec4(0.685f, 0.258f, 0.98f, 0.35f);
  c[ImGuiCol_DragDropTarget] = ImVec4(1.0f, 1.0f, 0.0f, 0.9f);
  c[ImGuiCol_NavHighlight] = ImVec4(0.685f, 0.258f, 0.98f, 1.0f);
  c[ImGuiCol_NavWindowingHighlight] = ImVec4(1.0f, 1.0f, 1.0f, 0.7f);
  c[ImGuiCol_ModalWindowDimBg] = ImVec4(0.8f, 0.8f, 0.8f, 0.35f);
}
} // namespace Tessel::Renderer::ImGuiSupport
