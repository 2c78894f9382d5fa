#include "TesselRendererDebugWindowPlacement.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace Tessel::Renderer::DebugWindowPlacement
{
namespace
{
struct Rect
{
  ImVec2 min;
  ImVec2 max;
  float area() const { return (max.x - min.x) * (max.y - min.y); }
  bool overlaps(const Rect& p_Other) const
  {
    return min.x < p_Other.max.x && p_Other.min.x < max.x && min.y < p_Other.max.y && p_Other.min.y < max.y;
  }
};

// The windows that stand on the display by themselves: not child windows, menus, popups or
// tooltips (which open over the window they belong to), nor ImGui's own window for items drawn
// outside any window.
bool isTopLevelWindow(const ImGuiWindow* p_Window)
{
  constexpr ImGuiWindowFlags kNotPlaced = ImGuiWindowFlags_ChildWindow | ImGuiWindowFlags_Tooltip | ImGuiWindowFlags_Popup;
  return p_Window->Active && p_Window->ParentWindow == nullptr && (p_Window->Flags & kNotPlaced) == 0 &&
         std::strncmp(p_Window->Name, "Debug##", 7u) != 0;
}

// Marks, in a window's own storage, that it has taken a place.
const ImGuiID kPlacedKey = ImHashStr("##DebugWindowPlacement.placed");

// A window that stood somewhere before: its place was saved, or taken in this run (by the
// placement or by the user), and it comes back there when that place is free.
bool hasOwnPlace(ImGuiWindow* p_Window)
{
  return p_Window->SettingsOffset != -1 || p_Window->StateStorage.GetInt(kPlacedKey, 0) != 0;
}

// A window that stands where it chose: pinned (no moving), placed by its own code (ImGui lets a
// position given "once" through only until a position is given at all) or moved by the user.
bool placesItself(const ImGuiWindow* p_Window)
{
  return (p_Window->Flags & ImGuiWindowFlags_NoMove) != 0 || (p_Window->SetWindowPosAllowFlags & ImGuiCond_Once) == 0;
}

Rect rectOf(const ImGuiWindow* p_Window)
{
  return {p_Window->Pos, ImVec2(p_Window->Pos.x + p_Window->Size.x, p_Window->Pos.y + p_Window->Size.y)};
}

// The place from p_At on: p_Wanted where that is free and inside the display, else narrowed to
// the left edge or lowered to the top edge of each window it runs into (whichever keeps more of
// it), down to p_Least; none when less than that is left.
std::optional<Rect> fitAt(const ImVec2& p_At, const ImVec2& p_Wanted, const ImVec2& p_Least, const ImVec2& p_Display,
                          const std::vector<Rect>& p_Others)
{
  if (p_At.x < kMargin || p_At.y < kMargin)
    return std::nullopt;
  Rect rect{p_At, ImVec2(std::min(p_At.x + p_Wanted.x, p_Display.x - kMargin), std::min(p_At.y + p_Wanted.y, p_Display.y - kMargin))};
  for (;;)
  {
    const auto hit = std::find_if(p_Others.begin(), p_Others.end(), [&rect](const Rect& p_Other) { return rect.overlaps(p_Other); });
    if (hit == p_Others.end())
      break;
    const float width = hit->min.x - kMargin - p_At.x;
    const float height = hit->min.y - kMargin - p_At.y;
    const bool narrow = width >= p_Least.x;
    const bool lower = height >= p_Least.y;
    if (!narrow && !lower)
      return std::nullopt;
    if (narrow && (!lower || width * (rect.max.y - p_At.y) >= (rect.max.x - p_At.x) * height))
      rect.max.x = p_At.x + width;
    else
      rect.max.y = p_At.y + height;
  }
  if (rect.max.x - p_At.x < p_Least.x || rect.max.y - p_At.y < p_Least.y)
    return std::nullopt;
  return rect;
}

// Of the places p_Candidates at p_Size (each moved inside the display), the one that covers the
// least of p_Others.
Rect leastCoveringPlace(const std::vector<ImVec2>& p_Candidates, const ImVec2& p_Size, const ImVec2& p_Display,
                        const std::vector<Rect>& p_Others)
{
  Rect leastCovering;
  float leastCovered = -1.0f;
  for (const ImVec2& at : p_Candidates)
  {
    const ImVec2 inside(std::min(at.x, std::max(p_Display.x - kMargin - p_Size.x, kMargin)),
                        std::min(at.y, std::max(p_Display.y - kMargin - p_Size.y, kMargin)));
    const Rect rect{inside, ImVec2(inside.x + p_Size.x, inside.y + p_Size.y)};
    float covered = 0.0f;
    for (const Rect& other : p_Others)
      covered += std::max(0.0f, std::min(rect.max.x, other.max.x) - std::max(rect.min.x, other.min.x)) *
                 std::max(0.0f, std::min(rect.max.y, other.max.y) - std::max(rect.min.y, other.min.y));
    if (leastCovered < 0.0f || covered < leastCovered)
    {
      leastCovered = covered;
      leastCovering = rect;
    }
  }
  return leastCovering;
}

// Where p_Window goes: the first place, top to bottom and left to right, where it fits at its
// own size, else the largest place left. The places tried start at the display's corner and
// beside and below every window already standing. A place chosen before (the window has
// settings: saved, or made when it was open earlier) is tried first, and its own spot moved inside
// the display last. When the display has no room left, the window opens at its own size where it
// covers the least of the others.
Rect placeWindow(ImGuiWindow* p_Window, const std::vector<Rect>& p_Others, const ImVec2& p_Display)
{
  const ImVec2 largest(std::max(p_Display.x - 2.0f * kMargin, 1.0f), std::max(p_Display.y - 2.0f * kMargin, 1.0f));
  const ImVec2 wanted(std::min(p_Window->SizeFull.x, largest.x), std::min(p_Window->SizeFull.y, largest.y));
  const ImVec2 least(std::min(kMinimumWidth, wanted.x), std::min(kMinimumHeight, wanted.y));
  const ImVec2 own(std::clamp(p_Window->Pos.x, kMargin, std::max(p_Display.x - kMargin - wanted.x, kMargin)),
                   std::clamp(p_Window->Pos.y, kMargin, std::max(p_Display.y - kMargin - wanted.y, kMargin)));
  std::vector<float> xs{kMargin};
  std::vector<float> ys{kMargin};
  for (const Rect& other : p_Others)
  {
    xs.push_back(std::max(other.max.x + kMargin, kMargin));
    ys.push_back(std::max(other.max.y + kMargin, kMargin));
  }
  std::sort(xs.begin(), xs.end());
  std::sort(ys.begin(), ys.end());
  std::vector<ImVec2> candidates;
  if (hasOwnPlace(p_Window))
    candidates.push_back(p_Window->Pos);
  for (const float y : ys)
    for (const float x : xs)
      candidates.emplace_back(x, y);
  candidates.push_back(own);
  std::optional<Rect> best;
  for (const ImVec2& at : candidates)
  {
    const std::optional<Rect> place = fitAt(at, wanted, least, p_Display, p_Others);
    if (!place)
      continue;
    if (place->area() >= wanted.x * wanted.y)
      return *place;
    if (!best || place->area() > best->area())
      best = place;
  }
  return best ? *best : leastCoveringPlace(candidates, wanted, p_Display, p_Others);
}
} // namespace

void placeAppearingWindows(const ImVec2& p_DisplaySize, const char* p_MainWindowName)
{
  ImGuiContext* context = ImGui::GetCurrentContext();
  if (context == nullptr || p_DisplaySize.x <= 0.0f || p_DisplaySize.y <= 0.0f)
    return;
  std::vector<ImGuiWindow*> appearing;
  std::vector<ImGuiWindow*> standing;
  std::vector<Rect> pinned;
  std::vector<Rect> pinnedNow;
  for (ImGuiWindow* window : context->Windows)
  {
    if (!isTopLevelWindow(window))
      continue;
    const bool movable = !placesItself(window);
    // A window ImGui holds back in its first frame to measure its contents appears then too.
    if (window->Appearing && movable)
      appearing.push_back(window);
    else if (!window->Hidden && movable)
      standing.push_back(window);
    else if (!window->Hidden)
    {
      pinned.push_back(rectOf(window));
      if (window->Appearing)
        pinnedNow.push_back(rectOf(window));
    }
  }
  // A window that pins itself where another stands (a menu bar opening along the top) takes that
  // place: the other makes way as if it appeared now.
  std::vector<Rect> taken = pinned;
  for (ImGuiWindow* window : standing)
  {
    const Rect rect = rectOf(window);
    if (std::any_of(pinnedNow.begin(), pinnedNow.end(), [&rect](const Rect& p_Pinned) { return rect.overlaps(p_Pinned); }))
      appearing.push_back(window);
    else
      taken.push_back(rect);
  }
  // The main window takes its place first: the others open beside it.
  std::stable_partition(appearing.begin(), appearing.end(), [p_MainWindowName](const ImGuiWindow* p_Window) {
    return p_MainWindowName != nullptr && std::strcmp(p_Window->Name, p_MainWindowName) == 0;
  });
  for (ImGuiWindow* window : appearing)
  {
    const Rect place = placeWindow(window, taken, p_DisplaySize);
    const ImVec2 size(place.max.x - place.min.x, place.max.y - place.min.y);
    const bool moved = place.min.x != window->Pos.x || place.min.y != window->Pos.y;
    const bool resized = size.x != window->SizeFull.x || size.y != window->SizeFull.y;
    if (moved)
    {
      ImGui::SetWindowPos(window, place.min, ImGuiCond_Always);
      // The place is the placement's, not the window's own choice: it is placed again when it
      // appears again.
      window->SetWindowPosAllowFlags |= ImGuiCond_Once;
    }
    if (resized)
      ImGui::SetWindowSize(window, size, ImGuiCond_Always);
    // This frame drew it where it stood before: it shows from the next frame on, in its place.
    if (moved || resized)
      window->Hidden = true;
    window->StateStorage.SetInt(kPlacedKey, 1);
    taken.push_back(place);
  }
}
} // namespace Tessel::Renderer::DebugWindowPlacement
