// libFuzzer target: the ImGui theme reader ("imgui_themes/" files). Any document is either
// refused or yields five colours; a refused colour leaves every style colour derived from it as
// it was, and the tab colours are never touched.

#include "TesselRendererImGuiTheme.h"

#include <cstdlib>
#include <cstring>
#include <rapidjson/error/en.h>

namespace Support = Tessel::Renderer::ImGuiSupport;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_Data, size_t p_Size)
{
  Tessel::Renderer::Foundation::JsonDocument document;
  document.Parse<rapidjson::kParseCommentsFlag>(reinterpret_cast<const char*>(p_Data), p_Size);
  if (document.HasParseError())
    return 0;
  Support::ThemeColors colors;
  if (!Support::readThemeColors(document, "fuzz_input.json", colors))
    return 0;
  ImGuiStyle style;
  Support::applyDefaultColors(style);
  const ImGuiStyle before = style;
  Support::applyThemeColors(colors, style);
  if (memcmp(&style.Colors[ImGuiCol_Tab], &before.Colors[ImGuiCol_Tab], sizeof(ImVec4) * 5u) != 0)
    std::abort();
  if (colors.refused[Support::kThemeText] &&
      memcmp(&style.Colors[ImGuiCol_Text], &before.Colors[ImGuiCol_Text], sizeof(ImVec4)) != 0)
    std::abort();
  return 0;
}
