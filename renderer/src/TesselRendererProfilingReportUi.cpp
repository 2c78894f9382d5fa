// The profiling reports window, the group details window and the pieces both share: report
// screenshots, group filters, summaries, difference texts and budget bars.

#include "TesselRendererProfilingReportManager.h"

#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererImageComparison.h"
#include "TesselRendererImageFile.h"
#include "TesselRendererMemoryGpuMemoryManagerVulkan.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererSystem.h"
#include "TesselRendererTextureFile.h"
#include "platform/TesselRendererPlatformOpenDirectory.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace Tessel::Renderer::ProfilingReportManager
{
namespace Internal
{
// Keyed by the hash of the report's file stem, like g_ScreenshotCreationFrames below.
Foundation::HashMap<uint32_t, Resources::Ref> g_ScreenshotImages;
// Advanced by sampleFrameTime on every call, nested ones included. Here it only serves to tell
// whether an image was created in the current frame.
uint32_t g_FramesEnded = 0u;
Foundation::HashMap<uint32_t, uint32_t> g_ScreenshotCreationFrames;
// The four name filters start with the text of kFilterOff, which lets every name pass.
Foundation::String g_ReportNameFilter = "None";
Foundation::String g_ContextNameFilter = "None";
Foundation::String g_HostNameFilter = "None";
Foundation::String g_PlatformFilter = "None";
float g_MinPerformanceIndex = 0.0f;
float g_PerformanceDifferenceThreshold = 0.05f;
int32_t g_ReportsToDisplay = 3;
char g_ConfigName[256] = "default";
// Starts true so that the reports are loaded when the window is first drawn, not at program start.
bool g_ReloadReportsRequested = true;
} // namespace Internal

using namespace Internal;

namespace
{
constexpr const char* kFilterOff = "None";
// Has to stay equal to kTotalFrameTime in the capture code, because both are hashed to find the
// same entry.
constexpr const char* kFrameTimeGroupName = "Total Frame Time";
constexpr float kScreenshotAspect = 0.562f;
constexpr uint32_t kHistorySlots = 64u;
const ImVec4 kRed(1.0f, 0.0f, 0.0f, 1.0f);
const ImVec4 kGreen(0.0f, 1.0f, 0.0f, 1.0f);
const ImVec4 kWhite(1.0f, 1.0f, 1.0f, 1.0f);
const ImVec4 kNoBorder(0.0f, 0.0f, 0.0f, 0.0f);

// The texture id carries the raw Ref, not a Vulkan handle, so whatever draws the ImGui data has to
// turn it back into a Ref.
ImTextureID toReportTextureId(Resources::Ref p_Ref)
{
  return reinterpret_cast<ImTextureID>(p_Ref._raw);
}

void formatLocalTime(uint64_t p_Timestamp, const char* p_Format, char* p_Buffer, size_t p_Capacity)
{
  const time_t seconds = time_t(p_Timestamp);
  tm local = {};
  localtime_r(&seconds, &local);
  // When the text does not fit, strftime returns 0 and leaves the buffer undefined, so it is made
  // an empty string. p_Capacity must be at least 1.
  if (strftime(p_Buffer, p_Capacity, p_Format, &local) == 0u)
    p_Buffer[0] = '\0';
}

void drawScreenshot(Resources::Ref p_Image)
{
  // Fills the available width and derives the height from a fixed ratio, whatever the image's own
  // shape: 400 wide gives 224.8 high.
  const float width = ImGui::GetContentRegionAvail().x;
  ImGui::Image(toReportTextureId(p_Image), ImVec2(width, width * kScreenshotAspect), ImVec2(0.0f, 0.0f), ImVec2(1.0f, 1.0f),
               kWhite, kNoBorder);
}

// p_Found separates a group that was not measured from one measured at 0 ms.
float findTiming(const ProfilingTimingMap& p_Map, uint32_t p_Name, bool& p_Found)
{
  const auto entry = p_Map.find(p_Name);
  p_Found = entry != p_Map.end();
  return p_Found ? entry->second : 0.0f;
}

// One "<name>:" | budget bar | difference row of three bordered columns.
void drawTimingRow(const char* p_Label, float p_Time, float p_Fraction, float p_Difference)
{
  // Columns are opened and closed for each row, so a row can be drawn between full-width widgets.
  // The last NextColumn completes the row.
  ImGui::Columns(3, nullptr, true);
  ImGui::Text("%s:", p_Label);
  ImGui::NextColumn();
  drawBudgetBar(p_Time, p_Fraction);
  ImGui::NextColumn();
  drawDifferenceText(p_Difference);
  ImGui::NextColumn();
  ImGui::Columns(1);
}

void drawFrameTimeRow(const char* p_Label, const ProfilingTimingMap& p_Timings, const ProfilingTimingMap& p_Previous,
                      float p_Target)
{
  const uint32_t key = Foundation::Name(kFrameTimeGroupName).m_Hash;
  bool found = false;
  const float time = findTiming(p_Timings, key, found);
  // Without the frame time group on this side, no row is drawn at all.
  if (!found)
    return;
  bool previousFound = false;
  const float previous = findTiming(p_Previous, key, previousFound);
  // The bar shows the share of the target: 8 ms against 16 ms gives 0.5. Without a previous value
  // the difference is 0, which stays hidden while the threshold is above zero.
  drawTimingRow(p_Label, time, time / p_Target, previousFound ? time - previous : 0.0f);
}

// Compares whole names with case; a filter set to "None" accepts everything.
bool matchesFilter(const Foundation::String& p_Filter, Foundation::Name p_Name)
{
  return p_Filter == kFilterOff || strcmp(p_Filter.c_str(), p_Name.c_str()) == 0;
}
} // namespace

// ---- Screenshots -----------------------------------------------------------------------------
Resources::Ref getScreenshotImage(Resources::Ref& p_Result, const ProfilingReport& p_Report, bool p_Load)
{
  using Resources::Image;
  const Foundation::String stem = getReportFileStem(p_Report);
  const Foundation::Name key(stem.c_str());
  // The black image is the answer in every case but one: a cached screenshot that was not created
  // in this frame.
  Resources::Ref result = Image::findByName(Foundation::Name("black"));

  const auto cached = g_ScreenshotImages.find(key.m_Hash);
  if (cached != g_ScreenshotImages.end())
  {
    // Until its upload has been recorded the image holds no defined contents: in the frame that
    // created it the window shows the built-in black image instead.
    const auto created = g_ScreenshotCreationFrames.find(key.m_Hash);
    if (created == g_ScreenshotCreationFrames.end() || created->second != g_FramesEnded)
      result = cached->second;
  }
  else if (p_Load)
  {
    // Only reached for an uncached stem. A failed load caches nothing, so the next call with
    // p_Load set tries the file again.
    const Foundation::String path = getReportsDirectory() + stem + ".jpg";
    int32_t width = 0;
    int32_t height = 0;
    uint8_t* pixels = Foundation::loadImageFileRGBA8(path.c_str(), width, height);
    std::vector<uint8_t> dds;
    if (pixels != nullptr && width > 0 && height > 0)
    {
      // One 2D level with four bytes per pixel, the same layout as the loaded pixels. This is what
      // allows the single memcpy of texture.size() bytes, for example 8,294,400 for 1920 x 1080.
      Textures::Texture texture(Textures::Target::k2D, VK_FORMAT_R8G8B8A8_SRGB,
                                glm::uvec3(uint32_t(width), uint32_t(height), 1u), 1u, 1u, 1u);
      if (!texture.empty())
      {
        memcpy(texture.data(), pixels, texture.size());
        dds = Textures::saveDds(texture);
      }
    }
    // Runs on every path, including a failed load, as free accepts null.
    free(pixels);
    if (!dds.empty())
    {
      const Resources::Ref image = Image::createResource(key);
      if (image.isValid())
      {
        SOA_RES(Image, descMemoryPoolTag, image) = uint8_t(Memory::GpuMemoryLifetime::kDynamic);
        SOA_RES(Image, descFlags, image) = Resources::ImageFlags::kSampled;
        SOA_RES(Image, descSource, image) = uint8_t(Resources::ImageSourceType::kMemory);
        // Only borrowed: dds is a local vector and must stay alive and unchanged until
        // createInternalResources has returned.
        SOA_RES(Image, descData, image) = dds.data();
        SOA_RES(Image, descDataSizeInBytes, image) = uint32_t(dds.size());
        Resources::RefList images = {image};
        Image::createInternalResources(images);
        // The bytes are uploaded; the description must not point at them afterwards.
        SOA_RES(Image, descData, image) = nullptr;
        SOA_RES(Image, descDataSizeInBytes, image) = 0u;
        g_ScreenshotImages[key.m_Hash] = image;
        // Recorded together with the cache entry, so that other calls in this same frame also get
        // the black image. The present call returns it as well, because result is left as it was.
        g_ScreenshotCreationFrames[key.m_Hash] = g_FramesEnded;
      }
    }
  }
  p_Result = result;
  return result;
}

// ---- Filters, summaries, differences and budgets ---------------------------------------------
bool isGroupFilteredOut(const ProfilingReportGroup& p_Group, const char* p_HostFilter, const char* p_ReportNameFilter,
                        const char* p_ContextFilter, const char* p_PlatformFilter)
{
  // A group whose index equals the minimum stays visible.
  if (g_MinPerformanceIndex > p_Group.performanceIndexInMs)
    return true;
  // The same rule as matchesFilter, negated: "None" never fails, and any other text must equal the
  // name exactly.
  const auto fails = [](const char* p_Filter, Foundation::Name p_Name) {
    return strcmp(p_Filter, kFilterOff) != 0 && strcmp(p_Filter, p_Name.c_str()) != 0;
  };
  return fails(p_HostFilter, p_Group.hostName) || fails(p_ReportNameFilter, p_Group.reportName) ||
         fails(p_ContextFilter, p_Group.contextName) || fails(p_PlatformFilter, p_Group.platform);
}

void drawGroupSummary(const ProfilingReportGroup& p_Group)
{
  ImGui::TextColored(kGreen, "Report Name: %s", p_Group.reportName.c_str());
  ImGui::TextColored(kGreen, "Context: %s", p_Group.contextName.c_str());
  ImGui::Text("Platform: %s", p_Group.platform.c_str());
  ImGui::Text("Host: %s", p_Group.hostName.c_str());
  ImGui::Text("Available Reports: %u", uint32_t(p_Group.reportIndices.size()));
  ImGui::Text("Performance Index: %.2f ms", double(p_Group.performanceIndexInMs));
  if (!p_Group.reportIndices.empty())
  {
    char date[64];
    // Index 0 is taken as the latest report, so reportIndices has to be ordered from newest to
    // oldest. The details window depends on the same order.
    formatLocalTime(g_Reports[p_Group.reportIndices[0]].timestamp, "%Y-%m-%d | %H:%M:%S", date, sizeof(date));
    ImGui::Text("Latest Report: %s", date);
  }
}

DifferenceText getDifferenceText(float p_Difference)
{
  DifferenceText result = {};
  // The text is filled in even when the difference is too small to show. With a threshold of 0.05,
  // a change of 0.03 is hidden and one of -0.05 is shown.
  result.shown = std::fabs(p_Difference) >= g_PerformanceDifferenceThreshold;
  result.worse = p_Difference >= 0.0f;
  // Only the plus sign needs adding, since negative numbers print their own: 1.234 becomes "+1.23
  // ms" and -0.5 becomes "-0.50 ms".
  snprintf(result.text, sizeof(result.text), result.worse ? "+%.2f ms" : "%.2f ms", double(p_Difference));
  return result;
}

void drawDifferenceText(float p_Difference)
{
  const DifferenceText difference = getDifferenceText(p_Difference);
  if (difference.shown)
    ImGui::TextColored(difference.worse ? kRed : kGreen, "%s", difference.text);
}

// The bands run from green through yellow and orange to red as the budget fills up. Limits belong
// to the lower band: 0.5 is still green, while 14 ms of 16 ms, or 0.875, is orange. Negative and
// NaN fractions match no band and keep the style's own colour.
BarColour getBudgetBarColour(float p_Fraction)
{
  if (p_Fraction > 0.9f)
    return {true, 232u, 77u, 77u, 255u};
  if (p_Fraction > 0.75f)
    return {true, 238u, 158u, 111u, 255u};
  if (p_Fraction > 0.5f)
    return {true, 238u, 238u, 111u, 255u};
  if (p_Fraction >= 0.0f)
    return {true, 120u, 238u, 111u, 255u};
  return {false, 0u, 0u, 0u, 0u};
}

void drawBudgetBar(float p_TimeInMs, float p_Fraction)
{
  const BarColour colour = getBudgetBarColour(p_Fraction);
  // The push and the pop below test the same flag, which keeps ImGui's style stack balanced.
  if (colour.pushed)
    ImGui::PushStyleColor(ImGuiCol_PlotHistogram, IM_COL32(colour.r, colour.g, colour.b, colour.a));
  char overlay[32];
  // The overlay shows the real time, so a value over budget can still be read when the bar is
  // full.
  snprintf(overlay, sizeof(overlay), "%.2f ms", double(p_TimeInMs));
  ImGui::ProgressBar(p_Fraction, ImVec2(-1.0f, 0.0f), overlay);
  if (colour.pushed)
    ImGui::PopStyleColor();
}

// ---- Group details ---------------------------------------------------------------------------
void drawTimingDetails(const char* p_Label, const ProfilingTimingMap& p_Timings, const ProfilingTimingMap& p_Previous,
                       float p_Target)
{
  ImGui::PushID(p_Label);
  // Copied into a vector because a map cannot be sorted in place. The slowest groups come first.
  Foundation::Vector<std::pair<uint32_t, float>> entries(p_Timings.begin(), p_Timings.end());
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  const float inverseTarget = 1.0f / p_Target;
  for (const auto& entry : entries)
  {
    bool previousFound = false;
    const float previous = findTiming(p_Previous, entry.first, previousFound);
    // The map holds only hashes, so the label is recovered by building a Name from the hash.
    drawTimingRow(Foundation::Name(entry.first).c_str(), entry.second, entry.second * inverseTarget,
                  previousFound ? entry.second - previous : 0.0f);
  }
  ImGui::PopID();
}

void drawGroupDetailsWindow(const char* p_Title, ProfilingReportGroup& p_Group)
{
  // Begin clears this copy when the user closes the window; the last line writes it back to the
  // group.
  bool open = p_Group.showDetails;
  ImGui::SetNextWindowSize(ImVec2(512.0f, 512.0f), ImGuiCond_FirstUseEver);
  const uint32_t reportCount = uint32_t(p_Group.reportIndices.size());
  if (ImGui::Begin(p_Title, &open) && reportCount != 0u)
  {
    Resources::Ref screenshot;
    // Passing true lets this window read the file. The group list passes false and so gets a real
    // screenshot only once it has been cached here.
    getScreenshotImage(screenshot, g_Reports[p_Group.reportIndices[0]], true);
    ImGui::Columns(2, nullptr, true);
    if (screenshot.isValid())
    {
      drawScreenshot(screenshot);
      // ImGui does not display the text from "##" on, but uses it to tell this button from the
      // ones further down.
      if (ImGui::Button("Compare Screenshot To Previous##Compare0", ImVec2(-1.0f, 0.0f)))
        p_Group.comparedReport = 0;
    }
    ImGui::NextColumn();
    drawGroupSummary(p_Group);
    ImGui::Columns(1);
    ImGui::Separator();

    // -1 means that no comparison is open; other values are positions in reportIndices.
    if (p_Group.comparedReport != -1)
    {
      // Clamped because the list may have become shorter since the choice was made. With 5
      // reports, choosing 1 compares 1 with 2, while choosing the oldest, 4, compares it with
      // itself.
      const uint32_t newer = std::min(uint32_t(p_Group.comparedReport), reportCount - 1u);
      const uint32_t older = std::min(newer + 1u, reportCount - 1u);
      Resources::Ref newerImage;
      Resources::Ref olderImage;
      getScreenshotImage(newerImage, g_Reports[p_Group.reportIndices[newer]], true);
      getScreenshotImage(olderImage, g_Reports[p_Group.reportIndices[older]], true);
      if (newerImage.isValid() && olderImage.isValid())
      {
        // Set to true afresh each frame; if the comparison window clears it, the choice is reset
        // and the window is not drawn next time.
        bool comparing = true;
        ImGuiSupport::drawImageComparisonWindow(&comparing, newerImage, olderImage);
        if (!comparing)
          p_Group.comparedReport = -1;
      }
    }

    float history[kHistorySlots] = {};
    // Filled from the right, so the newest report is the last bar: three reports take slots 63, 62
    // and 61, and the rest stay zero. Reports beyond 64 are left out.
    for (uint32_t i = 0u; i < kHistorySlots && i < reportCount; ++i)
      history[kHistorySlots - 1u - i] = getPerformanceIndex(g_Reports[p_Group.reportIndices[i]]);
    ImGui::PlotHistogram("Performance Indices", history, int(kHistorySlots), 0, nullptr, 0.0f,
                         p_Group.targetFrameTimeInMs, ImVec2(ImGui::GetContentRegionAvail().x, 64.0f));

    // Compared as 64-bit signed values, since the user can enter a negative count. It then shows
    // nothing instead of turning into a huge unsigned number.
    for (uint32_t i = 0u; i < reportCount && int64_t(i) < int64_t(g_ReportsToDisplay); ++i)
    {
      const ProfilingReport& report = g_Reports[p_Group.reportIndices[i]];
      // The oldest report is its own predecessor, so its differences come out as 0.
      const ProfilingReport& previous = g_Reports[p_Group.reportIndices[std::min(i + 1u, reportCount - 1u)]];
      // Gives the equally named buttons and headers of each report their own ids. It must be
      // popped on the early continue as well.
      ImGui::PushID(int(i));
      char date[64];
      formatLocalTime(report.timestamp, " [%Y-%m-%d | %H:%M:%S]", date, sizeof(date));
      char title[128];
      // Numbers count down from the newest: with 5 reports the first title is "Report #5". Only
      // that one starts opened.
      snprintf(title, sizeof(title), "Report #%u%s", reportCount - i, date);
      if (!ImGui::CollapsingHeader(title, i == 0u ? ImGuiTreeNodeFlags_DefaultOpen : ImGuiTreeNodeFlags_None))
      {
        ImGui::PopID();
        continue;
      }
      ImGui::Indent();
      if (!report.annotation.empty())
      {
        ImGui::BeginChild("Annotation", ImVec2(-1.0f, 64.0f), true);
        ImGui::TextUnformatted("Report Annotation:");
        // The annotation is user text, so it is passed as an argument and a percent sign in it is
        // not read as a format.
        ImGui::TextWrapped("%s", report.annotation.c_str());
        ImGui::EndChild();
      }
      if (!report.timingsCpu.empty() || !report.timingsGpu.empty())
      {
        drawFrameTimeRow("Frame Time (CPU)", report.timingsCpu, previous.timingsCpu, report.targetFrameTimeInMs);
        drawFrameTimeRow("Frame Time (GPU)", report.timingsGpu, previous.timingsGpu, report.targetFrameTimeInMs);
        if (ImGui::Button("Compare Screenshot To Previous##Compare1", ImVec2(-1.0f, 0.0f)))
          p_Group.comparedReport = int16_t(i);
        if (!report.timingsCpu.empty() && ImGui::CollapsingHeader("Details (CPU)"))
        {
          ImGui::Indent();
          drawTimingDetails("GPU", report.timingsCpu, previous.timingsCpu, report.targetFrameTimeInMs);
          ImGui::Unindent();
        }
        if (!report.timingsGpu.empty() && ImGui::CollapsingHeader("Details (GPU)"))
        {
          ImGui::Indent();
          drawTimingDetails("GPU", report.timingsGpu, previous.timingsGpu, report.targetFrameTimeInMs);
          ImGui::Unindent();
        }
      }
      ImGui::Unindent();
      ImGui::PopID();
    }
  }
  // ImGui requires End even when Begin returned false, which is why it stands outside the block.
  ImGui::End();
  p_Group.showDetails = open;
}

// ---- Reports window --------------------------------------------------------------------------
void drawNameFilterCombo(const char* p_Label, Foundation::String* p_Filter, const Foundation::HashSet<uint32_t>& p_Names)
{
  // EndCombo may be called only if BeginCombo returned true, hence the early return.
  if (!ImGui::BeginCombo(p_Label, p_Filter->c_str()))
    return;
  if (ImGui::Selectable(kFilterOff, false))
    *p_Filter = kFilterOff;
  for (const uint32_t name : p_Names)
  {
    // The pointer is used after the temporary Name is gone, so the text must be owned elsewhere.
    const char* text = Foundation::Name(name).c_str();
    // The hash serves as the id, so entries do not depend on their text or position.
    ImGui::PushID(int(name));
    if (ImGui::Selectable(text, false))
      *p_Filter = text;
    ImGui::PopID();
  }
  ImGui::EndCombo();
}

namespace
{
struct NameSets
{
  Foundation::HashSet<uint32_t> hosts;
  Foundation::HashSet<uint32_t> reportNames;
  Foundation::HashSet<uint32_t> contexts;
  Foundation::HashSet<uint32_t> platforms;
};

// Each filter offers the names of the groups the other filters before it let through, so a
// filter set to a missing name still lists what choosing it again would show.
void buildNameSets(NameSets& p_Sets)
{
  // With host "A" and report "R" selected, a group of host "B" adds just its host, and a group of
  // host "A" with report "S" adds just "S". A group that passes all four adds all its names. The
  // minimum performance index plays no part here.
  for (const ProfilingReportGroup& group : g_ReportGroups)
  {
    if (!matchesFilter(g_HostNameFilter, group.hostName))
      p_Sets.hosts.insert(group.hostName.m_Hash);
    else if (!matchesFilter(g_ReportNameFilter, group.reportName))
      p_Sets.reportNames.insert(group.reportName.m_Hash);
    else if (!matchesFilter(g_ContextNameFilter, group.contextName))
      p_Sets.contexts.insert(group.contextName.m_Hash);
    else if (!matchesFilter(g_PlatformFilter, group.platform))
      p_Sets.platforms.insert(group.platform.m_Hash);
    else
    {
      p_Sets.reportNames.insert(group.reportName.m_Hash);
      p_Sets.hosts.insert(group.hostName.m_Hash);
      p_Sets.contexts.insert(group.contextName.m_Hash);
      p_Sets.platforms.insert(group.platform.m_Hash);
    }
  }
}

bool isShown(const ProfilingReportGroup& p_Group)
{
  return !isGroupFilteredOut(p_Group, g_HostNameFilter.c_str(), g_ReportNameFilter.c_str(), g_ContextNameFilter.c_str(),
                             g_PlatformFilter.c_str());
}

void drawSettings(int32_t& p_LocationSelection)
{
  if (!ImGui::CollapsingHeader("Settings", ImGuiTreeNodeFlags_DefaultOpen))
    return;
  ImGui::Indent();
  // ImGui edits the buffer in place; the name is not read until a report is requested.
  ImGui::InputText("Profiling Config Name", g_ConfigName, sizeof(g_ConfigName));
  ImGui::Separator();
  ImGui::InputInt("Profiling Reports To Load (Past Days)", &g_ReportDaysToLoad, 1, 100);
  ImGui::InputInt("Profiling Reports To Display", &g_ReportsToDisplay, 1, 100);
  ImGui::Separator();
  ImGui::SliderFloat("Performance Difference Threshold (in ms)", &g_PerformanceDifferenceThreshold, 0.01f, 0.5f, "%.3f");
  ImGui::Separator();
  static const char* const kLocations[] = {"Local", "Remote"};
  ImGui::Combo("Reports Location", &p_LocationSelection, kLocations, 2, -1);
  // Stored before the directory is asked for, so the text and button below already use the new
  // location. The reports themselves change only with the next load.
  g_ReportsLocation = uint8_t(p_LocationSelection);
  const Foundation::String directory = getReportsDirectory();
  ImGui::Text("Reports Location: '%s'", directory.c_str());
  // The directory goes to the launcher as one argument, never through a shell; without a
  // launcher there is nothing to offer.
  if (Platform::canOpenDirectory() && ImGui::Button("Open Reports Directory", ImVec2(-1.0f, 0.0f)))
    Platform::openDirectory(directory.c_str());
  ImGui::Unindent();
}

void drawCreateAndLoad()
{
  if (!ImGui::CollapsingHeader("Create/Load Reports", ImGuiTreeNodeFlags_DefaultOpen))
    return;
  ImGui::Indent();
  // While a capture is pending the buttons are not offered, so requestReport cannot be reached
  // from here a second time.
  if (g_ProfilingReportRequested && g_CameraCount != 0u && g_ReportsDone < g_CameraCount)
  {
    // Mirrors the capture order, which takes cameras from the back. With 4 cameras and 1 done this
    // is index 2, shown as "(2/4)" with the bar at 0.25.
    const Resources::Ref camera = g_Cameras[g_CameraCount - 1u - g_ReportsDone];
    const char* cameraName = Resources::Camera::checkRef(camera)
                                 ? Foundation::Name(SOA_RES(Resources::Camera, name, camera)).c_str()
                                 : Foundation::NameTable::kUnknownName;
    char overlay[256];
    snprintf(overlay, sizeof(overlay), "Profiling camera '%s' (%u/%u)...", cameraName, g_ReportsDone + 1u, g_CameraCount);
    ImGui::ProgressBar(float(g_ReportsDone) / float(g_CameraCount), ImVec2(-1.0f, 0.0f), overlay);
  }
  else if (!g_ProfilingReportRequested)
  {
    ImGui::InputTextMultiline("Report Annotation (optional)", g_Annotation, sizeof(g_Annotation));
    // Only queues the work: the cameras are captured by later sampleFrameTime calls.
    if (ImGui::Button("Create Profiling Report"))
      requestReport(System::ms_ReportContext, Foundation::String(g_ConfigName));
    ImGui::SameLine();
    if (ImGui::Button("Load/Reload Profiling Reports"))
      loadReports(getReportsDirectory());
  }
  ImGui::Unindent();
}

void drawFilters(const NameSets& p_Sets)
{
  if (!ImGui::CollapsingHeader("Report Filters", ImGuiTreeNodeFlags_DefaultOpen))
    return;
  ImGui::Indent();
  drawNameFilterCombo("Report Name", &g_ReportNameFilter, p_Sets.reportNames);
  drawNameFilterCombo("Context Name", &g_ContextNameFilter, p_Sets.contexts);
  drawNameFilterCombo("Host Name", &g_HostNameFilter, p_Sets.hosts);
  drawNameFilterCombo("Platform Name", &g_PlatformFilter, p_Sets.platforms);
  ImGui::Separator();
  ImGui::SliderFloat("Min. Performance Index", &g_MinPerformanceIndex, 0.0f, 33.333328f, "%.3f");
  if (ImGui::Button("Reset Filters", ImVec2(-1.0f, 0.0f)))
  {
    // Resets the name filters and the minimum index together, so that no group stays hidden by a
    // forgotten one.
    g_ReportNameFilter = g_ContextNameFilter = g_HostNameFilter = g_PlatformFilter = kFilterOff;
    g_MinPerformanceIndex = 0.0f;
  }
  ImGui::Unindent();
}

void drawGroupsOverview()
{
  if (!ImGui::CollapsingHeader("Groups Overview", ImGuiTreeNodeFlags_DefaultOpen))
    return;
  ImGui::Indent();
  Foundation::Vector<float> indices;
  Foundation::Vector<float> differences;
  // The largest target among the visible groups sets the range of both plots; the differences use
  // it in both directions because they can be negative.
  float scale = 0.0f;
  for (const ProfilingReportGroup& group : g_ReportGroups)
  {
    if (!isShown(group))
      continue;
    indices.push_back(group.performanceIndexInMs);
    differences.push_back(group.performanceIndexDifferenceInMs);
    scale = std::max(scale, group.targetFrameTimeInMs);
  }
  const ImVec2 size(ImGui::GetContentRegionAvail().x, 64.0f);
  ImGui::PlotHistogram("Performance Indices", indices.data(), int(indices.size()), 0, nullptr, 0.0f, scale, size);
  ImGui::PlotHistogram("Performance Index Differences", differences.data(), int(differences.size()), 0, nullptr, -scale,
                       scale, size);
  ImGui::Unindent();
}

void drawGroupList()
{
  // Static, so the widths are set just once and the user's later changes to the columns survive.
  static bool columnWidthsSet = false;
  ImGui::Columns(3, nullptr, true);
  if (!columnWidthsSet)
  {
    ImGui::SetColumnWidth(0, 150.0f);
    ImGui::SetColumnWidth(1, 200.0f);
    columnWidthsSet = true;
  }
  // Counts visible groups only, so numbers have no gaps and shift when the filters change.
  uint32_t shown = 0u;
  for (size_t g = 0u; g < g_ReportGroups.size(); ++g)
  {
    ProfilingReportGroup& group = g_ReportGroups[g];
    if (!isShown(group))
      continue;
    ImGui::PushID(int(shown));
    char label[256];
    // The label is also the title of the details window. ImGui identifies windows by title, so the
    // number keeps groups with equal indices apart.
    snprintf(label, sizeof(label), "Report Group #%u | PIDX: %.2f ms", shown + 1u, double(group.performanceIndexInMs));

    if (!group.reportIndices.empty())
    {
      Resources::Ref screenshot;
      getScreenshotImage(screenshot, g_Reports[group.reportIndices[0]], false);
      if (screenshot.isValid())
        drawScreenshot(screenshot);
    }
    ImGui::Checkbox("Show Group Details", &group.showDetails);
    ImGui::NextColumn();

    // Red marks a group whose index is above its target frame time.
    ImGui::TextColored(group.targetFrameTimeInMs < group.performanceIndexInMs ? kRed : kWhite, "%s", label);
    // Compares the two newest reports directly, so at least two are needed.
    if (group.reportIndices.size() >= 2u)
      drawDifferenceText(getPerformanceIndex(g_Reports[group.reportIndices[0]]) -
                         getPerformanceIndex(g_Reports[group.reportIndices[1]]));
    ImGui::NextColumn();
    drawGroupSummary(group);
    ImGui::NextColumn();
    if (g + 1u < g_ReportGroups.size())
      ImGui::Separator();
    // The window changes the group through a reference into g_ReportGroups, so the list must not
    // be reloaded inside this loop.
    if (group.showDetails)
      drawGroupDetailsWindow(label, group);
    ImGui::PopID();
    ++shown;
  }
  ImGui::Columns(1);
}
} // namespace

void drawUi(bool* p_Open)
{
  // Takes the location once, on the first call; after that the combo box in the settings holds the
  // selection.
  static int32_t locationSelection = int32_t(g_ReportsLocation);
  ImGui::SetNextWindowSize(ImVec2(512.0f, 512.0f), ImGuiCond_FirstUseEver);
  if (ImGui::Begin("[TSL] Profiling Reports", p_Open))
  {
    // Checked inside the visible window only, so a reload request waits until the window is open
    // and not collapsed.
    if (g_ReloadReportsRequested)
    {
      loadReports(getReportsDirectory());
      g_ReloadReportsRequested = false;
    }
    drawSettings(locationSelection);
    // Can reload the reports, so it comes before anything that reads the groups.
    drawCreateAndLoad();
    NameSets sets;
    // Built before the filters are drawn: a new choice affects the groups below at once, and the
    // offered names from the next frame on.
    buildNameSets(sets);
    drawFilters(sets);
    if (!g_ReportGroups.empty() && ImGui::CollapsingHeader("Profiling Reports", ImGuiTreeNodeFlags_DefaultOpen))
    {
      ImGui::Indent();
      drawGroupsOverview();
      drawGroupList();
      ImGui::Unindent();
    }
  }
  ImGui::End();
}
} // namespace Tessel::Renderer::ProfilingReportManager
