#pragma once
// ImGui colour themes: the five theme colours of an "imgui_themes/" file and the style colours
// derived from them, and the renderer's built-in colour scheme.

#include "TesselRendererFoundationJSONHelper.h"

#include <imgui.h>

#include <cstdint>

namespace Tessel::Renderer::ImGuiSupport
{
enum ThemeColor : uint32_t
{
  kThemeText = 0u,
  kThemeBase,
  kThemeBaseAlternative,
  kThemeHighlight,
  kThemeLabelPropertyCategoryBorder,
  kThemeColorCount
};

// The member names inside the theme file's "theme" object, in ThemeColor order.
extern const char* const kThemeColorKeys[kThemeColorCount];

enum class ThemeColorRead : uint8_t
{
  // No member, or a member of a type that names no colour: the colour is opaque white.
  kDefault,
  kRead,
  // A colour-shaped member that holds no colour ("#12G456", [1, 2]): the style keeps the
  // colours derived from it.
  kRefused
};

// "#RRGGBB", "#AARRGGBB" (either case) or [r, g, b] with integers 0..255. p_Color is set for
// kRead and kDefault and left alone for kRefused. p_Value may be null (absent member).
ThemeColorRead readThemeColor(const Foundation::JsonValue* p_Value, ImVec4& p_Color);

struct ThemeColors
{
  ImVec4 colors[kThemeColorCount];
  bool refused[kThemeColorCount];
};

// Reads the five colours of a parsed theme document; every refused colour is warned about with
// p_Path. false, with nothing read, when the root is not an object.
bool readThemeColors(const Foundation::JsonValue& p_Root, const char* p_Path, ThemeColors& p_Colors);
// Writes the style colours derived from the theme colours; those derived from a refused colour,
// the tab colours and NavWindowingDimBg keep their values.
void applyThemeColors(const ThemeColors& p_Colors, ImGuiStyle& p_Style);
// The built-in scheme; the tab colours and NavWindowingDimBg keep their values.
void applyDefaultColors(ImGuiStyle& p_Style);
} // namespace Tessel::Renderer::ImGuiSupport
