#pragma once
// The windows of a run's debug interface as ImGui itself keeps them in its settings file (the
// data directory's "media/imgui.ini", written when the run ends: each window's last place and
// size), and what a picture of the run shows of them: a window's title bar, drawn whole in the
// renderer's title colours, inside the frame and under no other window.

#include "TesselRendererImGuiTheme.h"

#include <imgui.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace Tessel::Testing
{
struct WindowRect
{
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool overlaps(const WindowRect& p_Other) const
  {
    return x < p_Other.x + p_Other.width && p_Other.x < x + width && y < p_Other.y + p_Other.height && p_Other.y < y + height;
  }
  bool contains(int p_X, int p_Y) const { return p_X >= x && p_X < x + width && p_Y >= y && p_Y < y + height; }
};

// Every window of the settings file by its title: "[Window][<title>]" followed by "Pos=x,y" and
// "Size=w,h" lines.
inline std::map<std::string, WindowRect> readImGuiWindowRects(const std::filesystem::path& p_File)
{
  std::map<std::string, WindowRect> windows;
  std::ifstream in(p_File);
  std::string title;
  for (std::string line; std::getline(in, line);)
  {
    if (line.rfind("[Window][", 0u) == 0u && line.size() > 10u && line.back() == ']')
      title = line.substr(9u, line.size() - 10u);
    else if (line.rfind("[", 0u) == 0u)
      title.clear();
    else if (!title.empty() && line.rfind("Pos=", 0u) == 0u)
      std::sscanf(line.c_str(), "Pos=%d,%d", &windows[title].x, &windows[title].y);
    else if (!title.empty() && line.rfind("Size=", 0u) == 0u)
      std::sscanf(line.c_str(), "Size=%d,%d", &windows[title].width, &windows[title].height);
  }
  return windows;
}

// What is wrong with p_Title's title bar in the RGBA8 picture: empty when the window lies inside
// the frame and its bar is drawn whole (a row along its top in the renderer's title colours from
// edge to edge, which a window over it would break) with its title text on it.
inline std::string titleBarFault(const std::vector<uint8_t>& p_Picture, int p_Width, int p_Height,
                                 const std::map<std::string, WindowRect>& p_Windows, const std::string& p_Title)
{
  const auto found = p_Windows.find(p_Title);
  if (found == p_Windows.end())
    return "'" + p_Title + "' is not in ImGui's window list";
  const WindowRect& w = found->second;
  const std::string where = "'" + p_Title + "' at " + std::to_string(w.x) + "," + std::to_string(w.y) + " " +
                            std::to_string(w.width) + "x" + std::to_string(w.height);
  if (p_Picture.size() != size_t(p_Width) * size_t(p_Height) * 4u)
    return "no picture for " + where;
  if (w.x < 0 || w.y < 0 || w.x + w.width > p_Width || w.y + w.height > p_Height || w.width < 32 || w.height < 32)
    return where + " does not lie inside the " + std::to_string(p_Width) + "x" + std::to_string(p_Height) + " frame";
  ImGuiStyle style;
  Tessel::Renderer::ImGuiSupport::applyDefaultColors(style);
  const auto near = [](const uint8_t* p_Pixel, const ImVec4& p_Color) {
    const float color[3] = {p_Color.x, p_Color.y, p_Color.z};
    for (int c = 0; c < 3; ++c)
      if (std::abs(int(p_Pixel[c]) - int(color[c] * 255.0f + 0.5f)) > 3)
        return false;
    return true;
  };
  const auto pixel = [&](int p_X, int p_Y) { return p_Picture.data() + (size_t(p_Y) * size_t(p_Width) + size_t(p_X)) * 4u; };
  // Two pixels below the window's top edge the bar holds no text: only its own colour.
  int bar = 0;
  int row = 0;
  for (int x = w.x + 2; x < w.x + w.width - 2; ++x, ++row)
  {
    const uint8_t* p = pixel(x, w.y + 2);
    bar += near(p, style.Colors[ImGuiCol_TitleBg]) || near(p, style.Colors[ImGuiCol_TitleBgActive]) ? 1 : 0;
  }
  if (bar * 100 < row * 97)
    return where + ": its title bar shows in " + std::to_string(bar) + " of " + std::to_string(row) + " pixels of its top row";
  // Through the middle of the bar: light glyphs of the title.
  int text = 0;
  for (int x = w.x + 16; x < w.x + w.width - 24; ++x)
  {
    const uint8_t* p = pixel(x, w.y + 11);
    text += p[0] > 170 && p[1] > 150 && p[2] > 170 ? 1 : 0;
  }
  if (text < 8)
    return where + ": no title text on its bar";
  return std::string();
}

// The pairs of p_Titles whose windows overlap, "a / b" each; empty when none do.
inline std::string overlapFault(const std::map<std::string, WindowRect>& p_Windows, const std::vector<std::string>& p_Titles)
{
  std::string fault;
  for (size_t i = 0u; i < p_Titles.size(); ++i)
    for (size_t j = i + 1u; j < p_Titles.size(); ++j)
    {
      const auto a = p_Windows.find(p_Titles[i]);
      const auto b = p_Windows.find(p_Titles[j]);
      if (a != p_Windows.end() && b != p_Windows.end() && a->second.overlaps(b->second))
        fault += (fault.empty() ? "" : ", ") + p_Titles[i] + " / " + p_Titles[j];
    }
  return fault;
}
} // namespace Tessel::Testing
