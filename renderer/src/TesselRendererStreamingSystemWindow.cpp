/*
 * Draws the ImGui window that shows and edits the state of image streaming.
 * StreamingSystem::drawUi opens the window and runs one helper per collapsible section; a helper
 * returns at once while its header is closed, so a closed section costs no sorting or lookups. The
 * helpers read the streaming system's internal globals directly, and the settings controls write
 * straight back to them. The request and tracked tables are sorted through pairs of key and index,
 * which point back into the live arrays instead of copying their entries.
 */
#include "TesselRendererResourcesImage.h"
#include "TesselRendererStreamingSystem.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Tessel::Renderer::Resources
{
namespace
{
using StreamingInternal = StreamingSystem::Internal;
constexpr float kBytesPerMegabyte = 1024.0f * 1024.0f;

// The index is a position in the array the pairs were built from, so a pair is good only while
// that array keeps its order and length. The key is a copy, which lets the sort run without
// touching the source.
struct SortPair
{
  float key;
  uint32_t index;
};

// ImGui::InputText edits these buffers in place, so they must outlive the frame. They start empty,
// which lets every name through, and hold up to 127 characters plus the terminator.
char g_RequestFilter[128] = {};
char g_TrackedFilter[128] = {};
char g_UntrackedFilter[128] = {};

// Highest key first; equal keys keep their order.
void sortPairsDescending(Foundation::Vector<SortPair>& p_Pairs)
{
  // The comparison must stay strict, as the sort needs a strict weak ordering. Keys 0.2, 0.9, 0.9
  // at indices 0, 1, 2 come out as 1, 2, 0, and a stable order keeps rows with equal keys from
  // swapping places between frames.
  std::stable_sort(p_Pairs.begin(), p_Pairs.end(),
                   [](const SortPair& p_Left, const SortPair& p_Right) { return p_Left.key > p_Right.key; });
}

// A case-sensitive substring test: "rock" passes "big_rock_01" but not "Rock".
bool passesFilter(const char* p_Filter, const char* p_Name)
{
  return p_Filter[0] == '\0' || strstr(p_Name, p_Filter) != nullptr;
}

const char* imageNameText(const Ref& p_ImageRef)
{
  // The Name object is a temporary that is gone on return, so callers depend on the text living
  // outside it.
  return Foundation::Name(SOA_RES(Image, name, p_ImageRef)).c_str();
}

void drawSettings()
{
  if (!ImGui::CollapsingHeader("Settings", ImGuiTreeNodeFlags_DefaultOpen))
    return;
  StreamingSystemSettings& settings = StreamingInternal::g_StreamingSettings;
  ImGui::SliderFloat("Images To Stream In Per Second", &settings.imagesToStreamInPerSecond, 1.0f, 128.0f, "%.3f");
  // The budget is kept in bytes but edited in megabytes, so it makes a round trip on every frame
  // the section is open: 268435456 bytes show as 256.000 and go back as the same number.
  float budgetInMegabytes = float(settings.floatingImageMemoryBudget) / kBytesPerMegabyte;
  // A step of 0 leaves out the plus and minus buttons.
  ImGui::InputFloat("Floating Image Memory Budget (MB)", &budgetInMegabytes, 0.0f, 0.0f, "%.3f");
  // Budgets outside the byte counter's range are held at its ends.
  const double budget = std::clamp(double(budgetInMegabytes) * 1024.0 * 1024.0, 0.0, double(UINT32_MAX));
  // The clamp keeps this conversion defined, since a double outside the range of uint32_t must not
  // be cast to it. Double is needed because float cannot hold UINT32_MAX: an entry of 4096 MB is
  // 4294967296 bytes and is stored as 4294967295.
  settings.floatingImageMemoryBudget = uint32_t(budget);
  ImGui::SliderFloat("Target Coverage", &settings.targetCoverage, 0.0f, 1.0f, "%.3f");
}

void drawStatistics()
{
  if (!ImGui::CollapsingHeader("Statistics", ImGuiTreeNodeFlags_DefaultOpen))
    return;
  ImGui::Text("Current Image Memory Size: %.2f MB", double(float(StreamingInternal::g_CurrentImageMemorySize) / kBytesPerMegabyte));
  ImGui::Text("Current Floating Image Memory Size: %.2f/%.2f MB",
              double(float(StreamingInternal::g_CurrentFloatingImageMemorySize) / kBytesPerMegabyte),
              double(float(StreamingInternal::g_StreamingSettings.floatingImageMemoryBudget) / kBytesPerMegabyte));
  // size() is wider than the unsigned that %u reads from the variable arguments, hence the cast.
  ImGui::Text("Currently Tracked Images: %u", unsigned(StreamingInternal::g_TrackedImageRefs.size()));
  ImGui::Text("Recently Untracked Images: %u", unsigned(StreamingInternal::g_RecentlyUntrackedImageRefs.size()));
}

void drawRequests()
{
  if (!ImGui::CollapsingHeader("Image Requests"))
    return;
  // ImGui shows only the part before "##" but builds the control's ID from the whole label, so the
  // three boxes captioned "Filter" need different endings.
  ImGui::InputText("Filter##FilterRequests", g_RequestFilter, sizeof(g_RequestFilter));
  ImGui::Columns(3, nullptr, true);
  for (const char* header : {"Name", "Coverage", "Target Quality Level"})
  {
    ImGui::Text("%s", header);
    ImGui::NextColumn();
  }
  // The counter is loaded once and held to the array's capacity, so the loop stays inside
  // g_ImageRequests even if the counter has gone past it.
  const uint32_t count = uint32_t(std::min<uint64_t>(StreamingInternal::g_ImageRequestCount.load(), StreamingInternal::kImageRequestCapacity));
  Foundation::Vector<SortPair> pairs;
  for (uint32_t i = 0u; i < count; ++i)
    pairs.push_back({StreamingInternal::g_ImageRequests[i].importance, i});
  sortPairsDescending(pairs);
  for (const SortPair& pair : pairs)
  {
    const ImageRequest& request = StreamingInternal::g_ImageRequests[pair.index];
    const char* name = imageNameText(request.image);
    // The filter is tested before the row's first cell is written. Skipping later would leave the
    // column cursor in mid-row and shift the rows that follow.
    if (!passesFilter(g_RequestFilter, name))
      continue;
    ImGui::Text("%s", name);
    ImGui::NextColumn();
    // The column headed "Coverage" shows the request's importance, which is also the sort key.
    ImGui::Text("%.2f", double(request.importance));
    ImGui::NextColumn();
    ImGui::Text("%s", getResourceQualityLevelName(request.targetQualityLevel));
    ImGui::NextColumn();
  }
  ImGui::Columns(1);
}

// Looks up an image's streaming record by resource id. With 10 records, ids 0 to 9 give the live
// entry and id 10 gives the shared default one, so callers need no check of their own. The
// reference is for immediate use, as a resize of the array would invalidate it.
const ImageStreamInfo& streamInfo(const Ref& p_ImageRef)
{
  static const ImageStreamInfo kNone;
  return p_ImageRef.d.id < StreamingInternal::g_ImageStreamInfos.size() ? StreamingInternal::g_ImageStreamInfos[p_ImageRef.d.id]
                                                                         : kNone;
}

void drawTrackedImages()
{
  if (!ImGui::CollapsingHeader("Tracked Images"))
    return;
  ImGui::InputText("Filter##FilterTracked", g_TrackedFilter, sizeof(g_TrackedFilter));
  // Summed over the whole list before filtering, so typing a filter does not change the total. It
  // is added up in bytes and divided once for display, in megabytes.
  float total = 0.0f;
  for (const Ref& image : StreamingInternal::g_TrackedImageRefs)
    total += float(streamInfo(image).memorySize);
  ImGui::Text("Total Memory Size: %.2f", double(total / kBytesPerMegabyte));
  ImGui::Columns(6, nullptr, true);
  for (const char* header : {"Name", "Memory Size", "Importance", "Image Pixel Area", "Projected Pixel Area", "Pixel Density"})
  {
    ImGui::Text("%s", header);
    ImGui::NextColumn();
  }
  Foundation::Vector<SortPair> pairs;
  // Rows are ordered by coverage, which has no column of its own, so the order need not match the
  // importance shown.
  for (uint32_t i = 0u; i < StreamingInternal::g_TrackedImageRefs.size(); ++i)
    pairs.push_back({streamInfo(StreamingInternal::g_TrackedImageRefs[i]).coverage, i});
  sortPairsDescending(pairs);
  for (const SortPair& pair : pairs)
  {
    const ImageStreamInfo& info = streamInfo(StreamingInternal::g_TrackedImageRefs[pair.index]);
    const char* name = Foundation::Name(info.name).c_str();
    if (!passesFilter(g_TrackedFilter, name))
      continue;
    ImGui::Text("%s", name);
    ImGui::NextColumn();
    ImGui::Text("%.2f MB", double(float(info.memorySize) / kBytesPerMegabyte));
    ImGui::NextColumn();
    ImGui::Text("%.2f", double(info.importance));
    ImGui::NextColumn();
    // Areas are shown as the side of a square of equal size: 1048576 pixels read as "1024.00^2".
    ImGui::Text("%.2f^2", double(std::sqrt(info.imagePixelArea)));
    ImGui::NextColumn();
    ImGui::Text("%.2f^2", double(std::sqrt(info.projectedPixelArea)));
    ImGui::NextColumn();
    ImGui::Text("%.2f", double(info.pixelDensity));
    ImGui::NextColumn();
  }
  ImGui::Columns(1);
}

void drawUntrackedImages()
{
  if (!ImGui::CollapsingHeader("Recently Untracked Images"))
    return;
  ImGui::InputText("Filter##FilterUntracked", g_UntrackedFilter, sizeof(g_UntrackedFilter));
  float total = 0.0f;
  // Sizes come from the image resource here, not from the streaming record that the tracked table
  // uses.
  for (const Ref& image : StreamingInternal::g_RecentlyUntrackedImageRefs)
    total += float(SOA_RES(Image, memorySizeInBytes, image));
  ImGui::Text("Total Memory Size: %.2f", double(total / kBytesPerMegabyte));
  ImGui::Columns(2, nullptr, true);
  ImGui::Text("Name");
  ImGui::NextColumn();
  ImGui::Text("Memory Size");
  ImGui::NextColumn();
  for (const Ref& image : StreamingInternal::g_RecentlyUntrackedImageRefs)
  {
    const char* name = imageNameText(image);
    if (!passesFilter(g_UntrackedFilter, name))
      continue;
    ImGui::Text("%s", name);
    ImGui::NextColumn();
    ImGui::Text("%.2f MB", double(float(SOA_RES(Image, memorySizeInBytes, image)) / kBytesPerMegabyte));
    ImGui::NextColumn();
  }
  ImGui::Columns(1);
}

void drawDebugging()
{
  if (!ImGui::CollapsingHeader("Debugging", ImGuiTreeNodeFlags_DefaultOpen))
    return;
  // True only in the frame of the click, so one click runs one downgrade. The tables above have
  // already been drawn by then.
  if (ImGui::Button("Downgrade All Images"))
    StreamingSystem::downgradeAllImages();
  ImGui::Checkbox("Dispatch Requests", &StreamingInternal::g_StreamingSettings.dispatchRequests);
}
} // namespace

void StreamingSystem::drawUi(bool* p_Open)
{
  ImGui::SetNextWindowSize(ImVec2(300.0f, 400.0f), ImGuiCond_FirstUseEver);
  if (ImGui::Begin("[TSL] Streaming System", p_Open, 0))
  {
    drawSettings();
    drawStatistics();
    drawRequests();
    drawTrackedImages();
    drawUntrackedImages();
    drawDebugging();
  }
  // ImGui requires End after every Begin, even when Begin returns false for a collapsed window.
  ImGui::End();
}
} // namespace Tessel::Renderer::Resources
