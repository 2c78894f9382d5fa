#include "TesselRendererDebugWindowPlacement.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace Tessel::Renderer::DebugWindowPlacement
{
namespace
{
// A window narrower or lower than this (or than itself, when it is smaller) is no use: the
// place is not taken.
constexpr float kMinimumWidth = 160.0f;
constexpr float kMinimumHeight = 100.0f;
// The renderer's debug and tool windows.
constexpr const char* kOwnPrefix = "[TSL] ";

struct Rect
{
  ImVec2 min;
  ImVec2 max;
  bool overlaps(const Rect& p_Other) const
  {
    return min.x < p_Other.max.x && p_Other.min.x < max.x && min.y < p_Other.max.y && p_Other.min.y < max.y;
  }
};

bool isPlacedWindow(const ImGuiWindow* p_Window)
{
  constexpr ImGuiWindowFlags kNotPlaced = ImGuiWindowFlags_ChildWindow | ImGuiWindowFlags_Tooltip | ImGuiWindowFlags_Popup;
  // ImGui's own window for items drawn outside any window is not one of ours.
  return p_Window->Active && p_Window->ParentWindow == nullptr && (p_Window->Flags & kNotPlaced) == 0 &&
         std::strncmp(p_Window->Name, "Debug##", 7u) != 0;
}

Rect rectOf(const ImGuiWindow* p_Window)
{
  return {p_Window->Pos, ImVec2(p_Window->Pos.x + p_Window->Size.x, p_Window->Pos.y + p_Window->Size.y)};
}

// Where p_Window goes: the first candidate spot from which it fits the display (shrunk to what is
// left, down to the minimum) without covering another window; its own spot, moved inside the
// display, when there is none.
Rect placeWindow(const ImGuiWindow* p_Window, const std::vector<Rect>& p_Others, const ImVec2& p_Display)
{
  const ImVec2 largest(std::max(p_Display.x - 2.0f * kMargin, 1.0f), std::max(p_Display.y - 2.0f * kMargin, 1.0f));
  const ImVec2 wanted(std::min(p_Window->Size.x, largest.x), std::min(p_Window->Size.y, largest.y));
  const ImVec2 least(std::min(kMinimumWidth, wanted.x), std::min(kMinimumHeight, wanted.y));
  const ImVec2 own(std::clamp(p_Window->Pos.x, kMargin, std::max(p_Display.x - kMargin - wanted.x, kMargin)),
                   std::clamp(p_Window->Pos.y, kMargin, std::max(p_Display.y - kMargin - wanted.y, kMargin)));
  std::vector<ImVec2> candidates{p_Window->Pos, own, ImVec2(kMargin, kMargin)};
  for (const Rect& other : p_Others)
  {
    candidates.emplace_back(other.max.x + kMargin, other.min.y);
    candidates.emplace_back(other.max.x + kMargin, kMargin);
    candidates.emplace_back(other.min.x, other.max.y + kMargin);
    candidates.emplace_back(kMargin, other.max.y + kMargin);
  }
  for (const ImVec2& at : candidates)
  {
    if (at.x < kMargin || at.y < kMargin)
      continue;
    const ImVec2 size(std::min(wanted.x, p_Display.x - kMargin - at.x), std::min(wanted.y, p_Display.y - kMargin - at.y));
    if (size.x < least.x || size.y < least.y)
      continue;
    const Rect rect{at, ImVec2(at.x + size.x, at.y + size.y)};
    if (std::none_of(p_Others.begin(), p_Others.end(), [&rect](const Rect& p_Other) { return rect.overlaps(p_Other); }))
      return rect;
  }
  return {own, ImVec2(own.x + wanted.x, own.y + wanted.y)};
}
} // namespace

void placeAppearingWindows(const ImVec2& p_DisplaySize, const char* p_MainWindowName)
{
  ImGuiContext* context = ImGui::GetCurrentContext();
  if (context == nullptr || p_DisplaySize.x <= 0.0f || p_DisplaySize.y <= 0.0f)
    return;
  std::vector<ImGuiWindow*> appearing;
  std::vector<ImGuiWindow*> settled;
  for (ImGuiWindow* window : context->Windows)
  {
    if (!isPlacedWindow(window))
      continue;
    // The program's own windows beside the renderer's are its to place: they are only kept clear
    // of.
    const bool movable = (window->Flags & ImGuiWindowFlags_NoMove) == 0 && std::strncmp(window->Name, kOwnPrefix, std::strlen(kOwnPrefix)) == 0;
    (window->Appearing && movable ? appearing : settled).push_back(window);
  }
  // The main window takes its place first: the others open beside it.
  std::stable_partition(appearing.begin(), appearing.end(), [p_MainWindowName](const ImGuiWindow* p_Window) {
    return p_MainWindowName != nullptr && std::strcmp(p_Window->Name, p_MainWindowName) == 0;
  });
  std::vector<Rect> taken;
  // A window in its first frame has no size of its own yet: it is kept clear of from the next.
  for (const ImGuiWindow* window : settled)
    if (!window->Appearing)
      taken.push_back(rectOf(window));
  for (ImGuiWindow* window : appearing)
  {
    const Rect place = placeWindow(window, taken, p_DisplaySize);
    const ImVec2 size(place.max.x - place.min.x, place.max.y - place.min.y);
    if (place.min.x != window->Pos.x || place.min.y != window->Pos.y)
      ImGui::SetWindowPos(window, place.min, ImGuiCond_Always);
    if (size.x != window->Size.x || size.y != window->Size.y)
      ImGui::SetWindowSize(window, size, ImGuiCond_Always);
    taken.push_back(place);
  }
}
} // namespace Tessel::Renderer::DebugWindowPlacement
