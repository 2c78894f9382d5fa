// The developer windows over the buffer and image pools.

#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererImGuiIcons.h"
#include "TesselRendererImageComparison.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesImage.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>

namespace Tessel::Renderer
{
namespace DebugViews
{
// Passes both refs on unchanged. Image::drawUi gives a null p_Open, so the comparison is ended by
// unticking a box in its table.
void drawImageComparison(bool* p_Open, Resources::Ref p_FirstImageRef, Resources::Ref p_SecondImageRef)
{
  ImGuiSupport::drawImageComparisonWindow(p_Open, p_FirstImageRef, p_SecondImageRef);
}
} // namespace DebugViews

namespace Resources
{
namespace
{
// One table line. The size is read once while the rows are built, so sorting compares plain values
// instead of looking into the pool for each comparison.
struct ResourceRow
{
  Ref ref;
  uint32_t sizeInBytes;
};

// The position in this list is the sort mode: sortRows takes 0 as id and anything else as memory.
// The order here and the count of 2 given to the combo box must stay in step with it.
constexpr const char* kSortModes[] = {"Id", "Memory Consumption"};
// One megabyte is 1024 * 1024 bytes here, so 2621440 bytes are shown as 2.50 MB.
constexpr float kBytesToMegabytes = 1.0f / 1048576.0f;

// ImGui drops a typed character when this callback returns nonzero, so spaces and tabs cannot be
// typed into the filter.
int refuseBlanks(ImGuiInputTextCallbackData* p_Data)
{
  return p_Data->EventChar == ' ' || p_Data->EventChar == '\t' ? 1 : 0;
}

void drawFilteringHeader(int& p_SortMode, char* p_Filter, size_t p_FilterSize)
{
  // While the header is collapsed, the caller's sort mode and filter text stay as they were, and
  // the mode still orders the rows.
  if (!ImGui::CollapsingHeader("Filtering"))
    return;
  ImGui::Combo("Sort By", &p_SortMode, kSortModes, 2);
  ImGui::Separator();
  ImGui::InputText("Filter", p_Filter, p_FilterSize, ImGuiInputTextFlags_CallbackCharFilter, &refuseBlanks);
}

// Rows of every live resource of the pool, in Frame Allocator memory of the caller's scope;
// null (after the allocator's report) when it cannot supply them.
template <typename Pool, typename SizeColumn>
ResourceRow* buildRows(SizeColumn& p_SizeColumn, uint32_t& p_Count, uint32_t& p_Total)
{
  p_Count = static_cast<uint32_t>(Pool::ms_ActiveRefs.size());
  p_Total = 0u;
  if (p_Count == 0u)
    return nullptr;
  auto* rows = static_cast<ResourceRow*>(
      Memory::frameAllocate(p_Count * uint32_t(sizeof(ResourceRow)), uint32_t(alignof(ResourceRow))));
  if (rows == nullptr)
  {
    // The callers loop by count alone, so a zero count is what keeps them from reading through the
    // null pointer.
    p_Count = 0u;
    return nullptr;
  }
  for (uint32_t i = 0u; i < p_Count; ++i)
  {
    const Ref ref = Pool::ms_ActiveRefs[i];
    rows[i] = {ref, Pool::lookup(p_SizeColumn, ref)};
    p_Total += rows[i].sizeInBytes;
  }
  return rows;
}

// Sorts by ascending id or by descending size. std::sort is not stable, so rows of equal size may
// come in any order among themselves. An empty pool arrives as a null pointer with a zero count,
// which is a valid empty range.
void sortRows(ResourceRow* p_Rows, uint32_t p_Count, int p_SortMode)
{
  if (p_SortMode == 0)
    std::sort(p_Rows, p_Rows + p_Count, [](const ResourceRow& a, const ResourceRow& b) { return a.ref.d.id < b.ref.d.id; });
  else
    std::sort(p_Rows, p_Rows + p_Count,
              [](const ResourceRow& a, const ResourceRow& b) { return a.sizeInBytes > b.sizeInBytes; });
}

void drawTotals(uint32_t p_Count, uint32_t p_Total)
{
  ImGui::Text("Total: %u", p_Count);
  ImGui::Text("Total Memory Consumption: %.2f MB", static_cast<double>(float(p_Total) * kBytesToMegabytes));
}

// Mapped memory, read-only, sixteen bytes a row with their ASCII column.
void drawHexView(const uint8_t* p_Memory, uint32_t p_Size)
{
  ImGui::BeginChild("##HexView");
  // The clipper hands out only the rows scrolled into view, so a large buffer costs no more text
  // formatting per frame than a small one.
  ImGuiListClipper clipper;
  // Rounded up, so a partly filled last row is shown: 33 bytes give 48 / 16 = 3 rows.
  clipper.Begin(int((p_Size + 15u) / 16u));
  // A full line takes 10 characters of offset, 49 of hex with the wider gap after the eighth byte,
  // 16 of text and the terminator, 76 in all.
  char line[128];
  while (clipper.Step())
  {
    for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row)
    {
      const uint32_t start = uint32_t(row) * 16u;
      int length = snprintf(line, sizeof(line), "%08X: ", start);
      // Cells past the end are filled with blanks of the same width, so the text column starts at
      // the same place in a short last row.
      for (uint32_t i = 0u; i < 16u; ++i)
      {
        if (start + i < p_Size)
          length += snprintf(line + length, sizeof(line) - size_t(length), "%02X%s", p_Memory[start + i], i == 7u ? "  " : " ");
        else
          length += snprintf(line + length, sizeof(line) - size_t(length), "%s", i == 7u ? "    " : "   ");
      }
      for (uint32_t i = 0u; i < 16u && start + i < p_Size; ++i)
      {
        const uint8_t c = p_Memory[start + i];
        // Bytes 32 to 126 are printable ASCII and appear as they are; others become a dot, so a
        // zero byte cannot cut the line short.
        line[length++] = c >= 32u && c < 127u ? char(c) : '.';
      }
      line[length] = '\0';
      // Unformatted, because the line holds raw data and a '%' in it would otherwise be read as a
      // format.
      ImGui::TextUnformatted(line);
    }
  }
  ImGui::EndChild();
}

// Slot marks kept for the life of the program: a memory view or a preview per slot.
BitSetColumn g_BufferMemoryViews;
BitSetColumn g_ImagePreviews;
// The ticked Compare boxes, by slot.
BitSetColumn g_ImageComparisons;
int g_BufferSortMode = 0;
char g_BufferFilter[128] = {};
int g_ImageSortMode = 0;
char g_ImageFilter[128] = {};
} // namespace

// Draws the buffer table, then one hex window for each marked slot. Pressing a row's button only
// sets a mark; the second loop turns marks into windows, in the same frame and in later ones,
// until the window is closed.
void Buffer::drawUi(bool* p_Open)
{
  // Covers the memory of the rows built below, so it must stay in scope until the last loop over
  // them is done.
  Memory::FrameScope scratch;
  ImGui::SetNextWindowSize(ImVec2(800.0f, 700.0f), ImGuiCond_FirstUseEver);
  // Sized on first use, when the pool size is asked for; afterwards the marks are kept.
  if (g_BufferMemoryViews.words.empty())
    g_BufferMemoryViews.resize(getPoolSize());
  if (ImGui::Begin("[TSL] Buffer Resources", p_Open))
  {
    uint32_t count = 0u;
    uint32_t total = 0u;
    ResourceRow* rows = buildRows<Buffer>(ms_Data.descSizeInBytes, count, total);
    // Drawn before sorting, so a newly chosen mode orders the rows in the same frame.
    drawFilteringHeader(g_BufferSortMode, g_BufferFilter, sizeof(g_BufferFilter));
    sortRows(rows, count, g_BufferSortMode);
    drawTotals(count, total);
    if (ImGui::BeginTable("##Buffers", 7, ImGuiTableFlags_Borders))
    {
      for (const char* header : {"Name", "Debug", "Type", "Memory Pool Type", "Memory Pool Tag", "Memory Consumption",
                                 "Generation"})
        ImGui::TableSetupColumn(header);
      ImGui::TableHeadersRow();
      for (uint32_t i = 0u; i < count; ++i)
      {
        const Ref ref = rows[i].ref;
        // The buttons share one label, and the slot id is what tells them apart for ImGui.
        ImGui::PushID(int(ref.d.id));
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(ImGuiIcons::kBox);
        ImGui::SameLine();
        ImGui::TextUnformatted(Internal::nameText(SOA(name, ref)).c_str());
        ImGui::TableNextColumn();
        // The order of the tests matters. getMappedMemory asserts on memory that is not mapped, so
        // it is asked only for staging buffers with a size, and the button is drawn only when the
        // earlier tests pass. The last test keeps the mark within the bit set.
        if (SOA(descMemoryPoolType, ref) == uint8_t(Memory::GpuMemoryUsage::kStagingBuffers) && rows[i].sizeInBytes != 0u &&
            getMappedMemory(ref) != nullptr && ImGui::Button("Debug Memory") && ref.d.id < getPoolSize())
          g_BufferMemoryViews.set(ref.d.id, true);
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(getBufferTypeName(SOA(descBufferType, ref)));
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(Memory::getGpuMemoryUsageName(Memory::GpuMemoryUsage(SOA(descMemoryPoolType, ref))));
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(Memory::getGpuMemoryLifetimeName(Memory::GpuMemoryLifetime(SOA(descMemoryPoolTag, ref))));
        ImGui::TableNextColumn();
        ImGui::Text("%.2f MB", static_cast<double>(float(rows[i].sizeInBytes) * kBytesToMegabytes));
        ImGui::TableNextColumn();
        ImGui::Text("%u", uint32_t(ref.d.generationId));
        ImGui::PopID();
      }
      ImGui::EndTable();
    }

    for (uint32_t i = 0u; i < count; ++i)
    {
      const Ref ref = rows[i].ref;
      if (ref.d.id >= getPoolSize() || !g_BufferMemoryViews.test(ref.d.id))
        continue;
      // The mark belongs to the slot: a later buffer there may have no host memory.
      void* memory = SOA(descMemoryPoolType, ref) == uint8_t(Memory::GpuMemoryUsage::kStagingBuffers)
                         ? SOA(vulkanGpuMemoryAllocationInfo, ref).mappedData
                         : nullptr;
      // Clearing the mark here keeps a window from opening by itself should a mappable buffer take
      // the slot later.
      if (memory == nullptr)
      {
        g_BufferMemoryViews.set(ref.d.id, false);
        continue;
      }
      bool open = true;
      char id[16];
      snprintf(id, sizeof(id), "%u", ref.d.id);
      // ImGui identifies a window by its title, so the slot id at the end keeps buffers of the
      // same name in separate windows.
      const Foundation::String title = Foundation::String("[TSL] Memory Debug View") + " | Name: '" +
                                       Internal::nameText(SOA(name, ref)) + "'" + " | ID: " + id;
      ImGui::SetNextWindowSize(ImVec2(512.0f, 512.0f), ImGuiCond_FirstUseEver);
      if (ImGui::Begin(title.c_str(), &open))
        drawHexView(static_cast<const uint8_t*>(memory), rows[i].sizeInBytes);
      // ImGui wants End after each Begin, even when Begin returned false for a collapsed window.
      ImGui::End();
      // The close button sets open to false, which clears the mark and so ends the view.
      g_BufferMemoryViews.set(ref.d.id, open);
    }
  }
  ImGui::End();
}

// Works like the buffer window, with the filter applied to the table and up to two ticked images
// handed on for comparison. Sorting or filtering does not clear the marks, as they are kept by
// slot.
void Image::drawUi(bool* p_Open)
{
  Memory::FrameScope scratch;
  if (g_ImagePreviews.words.empty())
    g_ImagePreviews.resize(getPoolSize());
  if (g_ImageComparisons.words.empty())
    g_ImageComparisons.resize(getPoolSize());
  ImGui::SetNextWindowSize(ImVec2(800.0f, 700.0f), ImGuiCond_FirstUseEver);
  if (ImGui::Begin("[TSL] Image Resources", p_Open, ImGuiWindowFlags_None))
  {
    uint32_t count = 0u;
    uint32_t total = 0u;
    ResourceRow* rows = buildRows<Image>(ms_Data.memorySizeInBytes, count, total);
    drawFilteringHeader(g_ImageSortMode, g_ImageFilter, sizeof(g_ImageFilter));
    sortRows(rows, count, g_ImageSortMode);
    drawTotals(count, total);
    // Collected anew each frame from the ticked rows, in table order.
    Ref compared[2];
    if (ImGui::BeginTable("##Images", 7, ImGuiTableFlags_Borders))
    {
      for (const char* header : {"Name", "Image Preview", "Compare", "Memory Pool Type", "Memory Pool Tag",
                                 "Memory Consumption", "Generation"})
        ImGui::TableSetupColumn(header);
      ImGui::TableHeadersRow();
      for (uint32_t i = 0u; i < count; ++i)
      {
        const Ref ref = rows[i].ref;
        const Foundation::String name = Internal::nameText(SOA(name, ref));
        // A row left out here never reaches its Compare box, so it cannot take part in the
        // comparison while hidden, though its mark remains. The id test keeps the bit set accesses
        // below in range.
        if (!name.contains(g_ImageFilter) || ref.d.id >= getPoolSize())
          continue;
        ImGui::PushID(int(ref.d.id));
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(ImGuiIcons::kImage);
        ImGui::SameLine();
        ImGui::TextUnformatted(name.c_str());
        ImGui::TableNextColumn();
        const glm::uvec3 dimensions = SOA(descDimensions, ref);
        // Keeps the aspect ratio at a width of 160: an image of 1920 by 1080 gets a height of 90.
        // A zero width falls back to a square rather than dividing by zero.
        const float height = dimensions.x != 0u ? 160.0f * float(dimensions.y) / float(dimensions.x) : 160.0f;
        // The texture id carries the raw bits of the ref, not a Vulkan handle, so whatever draws
        // the ImGui data has to turn it back into an image.
        if (ImGui::ImageButton(reinterpret_cast<ImTextureID>(ref._raw), ImVec2(160.0f, height), ImVec2(0.0f, 0.0f),
                               ImVec2(1.0f, 1.0f), 0))
          g_ImagePreviews.set(ref.d.id, true);
        ImGui::TableNextColumn();
        // Once two ticked images are found, the rows after them get no box. Until one of the two
        // is unticked, a third cannot be added below them.
        if (!compared[0].isValid() || !compared[1].isValid())
        {
          bool ticked = g_ImageComparisons.test(ref.d.id);
          ImGui::Checkbox("##SelectedForCompare", &ticked);
          g_ImageComparisons.set(ref.d.id, ticked);
          if (ticked)
            compared[compared[0].isValid() ? 1 : 0] = ref;
        }
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(Memory::getGpuMemoryUsageName(Memory::GpuMemoryUsage(SOA(descMemoryPoolType, ref))));
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(Memory::getGpuMemoryLifetimeName(Memory::GpuMemoryLifetime(SOA(descMemoryPoolTag, ref))));
        ImGui::TableNextColumn();
        ImGui::Text("%.2f MB", static_cast<double>(float(rows[i].sizeInBytes) * kBytesToMegabytes));
        ImGui::TableNextColumn();
        ImGui::Text("%u", uint32_t(ref.d.generationId));
        ImGui::PopID();
      }
      ImGui::EndTable();
    }
    if (compared[0].isValid() && compared[1].isValid())
      DebugViews::drawImageComparison(nullptr, compared[0], compared[1]);

    // This loop does not look at the filter, so an open preview stays when its row is filtered out
    // of the table.
    for (uint32_t i = 0u; i < count; ++i)
    {
      const Ref ref = rows[i].ref;
      if (ref.d.id >= getPoolSize() || !g_ImagePreviews.test(ref.d.id))
        continue;
      const glm::uvec3 dimensions = SOA(descDimensions, ref);
      const float height = dimensions.x != 0u ? 512.0f * float(dimensions.y) / float(dimensions.x) : 512.0f;
      ImGui::SetNextWindowSize(ImVec2(512.0f, height), ImGuiCond_FirstUseEver);
      char id[16];
      snprintf(id, sizeof(id), "%u", ref.d.id);
      const Foundation::String title = Foundation::String("[TSL] Image Preview") + " | Name: '" +
                                       Internal::nameText(SOA(name, ref)) + "'" + " | ID: " + id;
      bool open = true;
      // The image is stretched to the content region and follows the window when resized, so
      // scrolling is switched off. Only the first size keeps the aspect ratio.
      if (ImGui::Begin(title.c_str(), &open, ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse))
        ImGui::Image(reinterpret_cast<ImTextureID>(ref._raw), ImGui::GetContentRegionMax());
      ImGui::End();
      g_ImagePreviews.set(ref.d.id, open);
    }
  }
  ImGui::End();
}
} // namespace Resources
} // namespace Tessel::Renderer
