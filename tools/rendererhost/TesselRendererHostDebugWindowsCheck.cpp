// Runs the renderer host twice at 960 x 540 under the Khronos validation layer, once opening every
// debug and tool window in turn (--debug-window-at) with a screenshot while each is open, once
// without any, with screenshots of the same frames; checks that each window's picture differs
// from the picture without it (and that the frame before the first window is nearly the same in both),
// that the renderer window and the windows each name opens lie inside the frame, apart, their title
// bars drawn whole (their places from ImGui's own window list, which it saves when the run ends),
// that the light clusters' boxes change the lighting debug view's picture, that the profiling
// report wrote its files and read them back, that the video capture wrote an
// MP4 file, and that neither run logged a validation message, an assertion or an error.
// Runs in a temporary copy of data/ (its working directory), whose settings it changes.
// Usage: TesselRendererHostDebugWindowsCheck <tessel_renderer_host>

#include "TesselImGuiWindowsInPicture.h"
#include "TesselProcessRun.h"
#include "TesselRendererImageFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// The profiling report renders frames of its own, which moves the scene of that run on: it comes
// last, so that every window before it is compared with the same frame of the other run. The node
// graph editor's menu bar along the top moves the renderer window below it for the rest of the
// run: it comes first, so that the renderer window stands in one place in every picture.
const char* const kWindows[] = {"shaderNodeGraphEditor", "buffers", "images", "materials", "meshInstances", "staticMeshInstances",
                                "meshStatistics", "missingLods", "streamingSystem", "particles", "lightingResourceView",
                                "lightingDebugView", "clusterDebugGeometry", "irradianceGrid", "vegetation", "dashboard", "log",
                                "dynamicResolution", "videoCapturing", "profilingReports"};

// The windows each name opens beside the renderer window, by their titles.
struct Titles
{
  const char* window;
  std::vector<std::string> titles;
};
const Titles kTitles[] = {
    {"shaderNodeGraphEditor", {"[TSL] Shader Node Graph Editor"}},
    {"buffers", {"[TSL] Buffer Resources"}},
    {"images", {"[TSL] Image Resources"}},
    {"materials", {"[TSL] Material Resources"}},
    {"meshInstances", {"[TSL] Visible Mesh Instance Resources"}},
    {"staticMeshInstances", {"[TSL] Static Mesh Instance Resources"}},
    {"meshStatistics", {"[TSL] Debug Views", "[TSL] Mesh List Statistics"}},
    {"missingLods", {"[TSL] Debug Views", "[TSL] Missing LODs", "[TSL] Missing Shadow Casters"}},
    {"streamingSystem", {"[TSL] Streaming System"}},
    {"particles", {"[TSL] Particles"}},
    {"lightingResourceView", {"[TSL] Lighting Resource View"}},
    {"lightingDebugView", {"[TSL] Lighting Debug View"}},
    {"clusterDebugGeometry", {"[TSL] Lighting Debug View"}},
    {"irradianceGrid", {"[TSL] Irradiance Grid"}},
    {"vegetation", {"[TSL] Vegetation System"}},
    {"dashboard", {"[TSL] Dashboard"}},
    {"log", {"[TSL] Log"}},
    {"dynamicResolution", {"[TSL] Dynamic Resolution"}},
    {"videoCapturing", {"[TSL] Video Capturing"}},
    {"profilingReports", {"[TSL] Profiling Reports"}},
};
constexpr int kWidth = 960;
constexpr int kHeight = 540;

int g_Failures = 0;

void fail(const std::string& p_Text)
{
  std::printf("FAILED: %s\n", p_Text.c_str());
  ++g_Failures;
}

std::string readText(const fs::path& p_File)
{
  std::ifstream file(p_File, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

size_t countOf(const std::string& p_Text, const char* p_Part)
{
  size_t count = 0u;
  for (size_t at = p_Text.find(p_Part); at != std::string::npos; at = p_Text.find(p_Part, at + 1u))
    ++count;
  return count;
}

// The first lines that hold p_Part.
std::string linesWith(const std::string& p_Text, const char* p_Part)
{
  std::istringstream lines(p_Text);
  std::string found;
  int shown = 0;
  for (std::string line; std::getline(lines, line) && shown < 8;)
    if (line.find(p_Part) != std::string::npos)
    {
      found += line.substr(0u, 600u) + "\n";
      ++shown;
    }
  return found;
}

bool run(const std::string& p_Host, const std::string& p_Arguments, const char* p_Name, std::string& p_Output)
{
  const std::string command = "'" + p_Host + "' --headless --data . --size " + std::to_string(kWidth) + "x" +
                              std::to_string(kHeight) + " " + p_Arguments + " 2>&1";
  const Tessel::Testing::ProcessRun result = Tessel::Testing::runProcess(command);
  p_Output = result.output;
  if (result.status != 0)
  {
    fail(std::string("the ") + p_Name + " run exited with " + std::to_string(result.status) + ":\n" +
         result.output.substr(result.output.size() > 6000u ? result.output.size() - 6000u : 0u));
    return false;
  }
  if (result.output.find("Enabling: 'VK_LAYER_KHRONOS_validation'") == std::string::npos)
    fail(std::string("the ") + p_Name + " run did not enable the validation layer");
  for (const char* bad : {"[Vulkan Debug Layer]", "ASSERT HIT", "[ERRO]"})
    if (countOf(result.output, bad) != 0u)
      fail(std::string("the ") + p_Name + " run logged '" + bad + "':\n" + linesWith(result.output, bad));
  return true;
}

struct Picture
{
  int32_t width = 0;
  int32_t height = 0;
  uint8_t* pixels = nullptr;
  ~Picture() { std::free(pixels); }
};

// The renderer window and the windows p_Window opens: inside the frame, none over another, each
// title bar drawn whole in p_Shown.
void checkTitleBars(const char* p_Window, const Picture& p_Shown, const std::map<std::string, Tessel::Testing::WindowRect>& p_Places)
{
  std::vector<std::string> titles{"[TSL] Tessel Renderer"};
  for (const Titles& entry : kTitles)
    if (std::string(entry.window) == p_Window)
      titles.insert(titles.end(), entry.titles.begin(), entry.titles.end());
  if (titles.size() == 1u)
  {
    fail(std::string("no titles listed for the window '") + p_Window + "'");
    return;
  }
  const std::vector<uint8_t> pixels(p_Shown.pixels, p_Shown.pixels + size_t(p_Shown.width) * size_t(p_Shown.height) * 4u);
  for (const std::string& title : titles)
  {
    const std::string fault = Tessel::Testing::titleBarFault(pixels, p_Shown.width, p_Shown.height, p_Places, title);
    if (!fault.empty())
      fail(std::string(p_Window) + ": " + fault);
  }
  const std::string overlaps = Tessel::Testing::overlapFault(p_Places, titles);
  if (!overlaps.empty())
    fail(std::string(p_Window) + ": windows over each other: " + overlaps);
}

bool load(const std::string& p_File, Picture& p_Picture)
{
  p_Picture.pixels = Tessel::Renderer::Foundation::loadImageFileRGBA8(p_File.c_str(), p_Picture.width, p_Picture.height);
  if (p_Picture.pixels == nullptr)
    fail("no picture in " + p_File);
  return p_Picture.pixels != nullptr;
}

// The share of the pixels whose colour differs by more than a little (a channel by more than 8).
float differingShare(const Picture& p_A, const Picture& p_B)
{
  if (p_A.width != p_B.width || p_A.height != p_B.height || p_A.width == 0)
    return -1.0f;
  size_t differing = 0u;
  const size_t pixels = size_t(p_A.width) * size_t(p_A.height);
  for (size_t i = 0u; i < pixels; ++i)
  {
    int largest = 0;
    for (size_t c = 0u; c < 3u; ++c)
      largest = std::max(largest, std::abs(int(p_A.pixels[i * 4u + c]) - int(p_B.pixels[i * 4u + c])));
    differing += largest > 8 ? 1u : 0u;
  }
  return float(differing) / float(pixels);
}
// The share of the pixels in the blues of the boxes of clusters with one or two resources: no
// red, full blue.
float boxBlueShare(const Picture& p_Picture)
{
  size_t blue = 0u;
  const size_t pixels = size_t(p_Picture.width) * size_t(p_Picture.height);
  for (size_t i = 0u; i < pixels; ++i)
    blue += p_Picture.pixels[i * 4u] < 40u && p_Picture.pixels[i * 4u + 2u] > 200u ? 1u : 0u;
  return pixels != 0u ? float(blue) / float(pixels) : 0.0f;
}
} // namespace

int main(int p_ArgumentCount, char** p_Arguments)
{
  if (p_ArgumentCount != 2)
  {
    std::fprintf(stderr, "usage: %s <tessel_renderer_host>\n", p_Arguments[0]);
    return 2;
  }
  const std::string host = p_Arguments[1];
  // The validation layer, switched on in the copy's settings.
  std::string settings = readText("settings.vulkan.json");
  const size_t key = settings.find("\"validation_enabled\"");
  const size_t value = key == std::string::npos ? key : settings.find("false", key);
  if (value == std::string::npos)
  {
    std::printf("FAILED: settings.vulkan.json has no \"validation_enabled\": false\n");
    return 1;
  }
  settings.replace(value, 5u, "true");
  std::ofstream("settings.vulkan.json", std::ios::binary | std::ios::trunc) << settings;

  // Frame 2 before any window; window i opens at frame 3 + 2i and is seen in frame 4 + 2i.
  std::string tour = "--screenshot-at 2:shown_none.png";
  std::string plain = "--screenshot-at 2:plain_none.png";
  uint32_t frame = 3u;
  for (const char* window : kWindows)
  {
    tour += " --debug-window-at " + std::to_string(frame) + ":" + window + " --screenshot-at " + std::to_string(frame + 1u) +
            ":shown_" + window + ".png";
    plain += " --screenshot-at " + std::to_string(frame + 1u) + ":plain_" + window + ".png";
    frame += 2u;
  }
  const std::string frames = "--frames " + std::to_string(frame);
  std::string tourOutput;
  std::string plainOutput;
  std::error_code removed;
  fs::remove("media/imgui.ini", removed);
  const bool toured = run(host, frames + " " + tour, "windows'", tourOutput);
  // ImGui's window list as the tour left it: each window stays where it opened.
  const std::map<std::string, Tessel::Testing::WindowRect> places = Tessel::Testing::readImGuiWindowRects("media/imgui.ini");
  const bool ran = run(host, frames + " " + plain, "plain", plainOutput);
  if (!toured || !ran)
    return 1;

  Picture shownNone;
  Picture plainNone;
  if (load("shown_none.png", shownNone) && load("plain_none.png", plainNone))
  {
    const float share = differingShare(shownNone, plainNone);
    std::printf("before the windows: %.2f %% of the pixels differ\n", double(share) * 100.0);
    // The particles' own timing leaves a few pixels apart between two runs; a window covers far more.
    if (share < 0.0f || share > 0.02f)
      fail("the frame before any window differs between the runs: the comparisons below would show nothing");
  }
  for (const char* window : kWindows)
  {
    Picture shown;
    Picture without;
    if (!load(std::string("shown_") + window + ".png", shown) || !load(std::string("plain_") + window + ".png", without))
      continue;
    const float share = differingShare(shown, without);
    std::printf("%s: %.1f %% of the pixels differ\n", window, double(share) * 100.0);
    if (share < 0.05f)
      fail(std::string("the window '") + window + "' did not change the picture");
    checkTitleBars(window, shown, places);
  }

  // The cluster boxes over the lighting debug view, which is open in both pictures: the boxes of
  // clusters that hold one or two lights are drawn in full blue and in sky blue, colours that
  // neither the scene nor the windows show.
  {
    Picture view;
    Picture boxes;
    if (load("shown_lightingDebugView.png", view) && load("shown_clusterDebugGeometry.png", boxes))
    {
      const float before = boxBlueShare(view);
      const float drawn = boxBlueShare(boxes);
      std::printf("cluster boxes: %.2f %% of the pixels in their blues, %.2f %% in the lighting debug view alone\n",
                  double(drawn) * 100.0, double(before) * 100.0);
      if (drawn < before + 0.01f)
        fail("the cluster debug geometry drew no boxes over the lighting debug view");
    }
  }

  // The particles window, scrolled down to its instance tables: the emitters' rows draw their
  // share of the simulation distance as bars in the plot colour, which nothing else in the
  // window shows.
  {
    Picture shown;
    const auto place = places.find("[TSL] Particles");
    if (load("shown_particles.png", shown) && place != places.end())
    {
      size_t bars = 0u;
      for (int32_t y = place->second.y; y < place->second.y + place->second.height && y < shown.height; ++y)
        for (int32_t x = place->second.x; x < place->second.x + place->second.width && x < shown.width; ++x)
        {
          const uint8_t* p = shown.pixels + (size_t(y) * size_t(shown.width) + size_t(x)) * 4u;
          bars += p[0] > 250u && p[1] < 5u && p[2] > 250u ? 1u : 0u;
        }
      std::printf("particles: %zu pixels of the emitters' distance bars\n", bars);
      if (bars < 2000u)
        fail("the particles window shows no emitter table rows");
    }
  }

  // The profiling report's files, written and read back.
  size_t reports = 0u;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator("profiling_reports", error))
    reports += entry.path().string().find(".profiling_report.json") != std::string::npos && entry.file_size() > 0u ? 1u : 0u;
  if (reports == 0u)
    fail("the profiling report wrote no file into profiling_reports/");
  if (tourOutput.find("profiling reports: 1 read in 1 groups") == std::string::npos)
    fail("the profiling report's file was not read back:\n" + linesWith(tourOutput, "profiling report"));
  // The capture: an MP4 file ("ftyp" box first) of a few frames.
  const std::string video = readText("video_captures/host_capture.mp4");
  if (video.size() < 1024u || video.compare(4u, 4u, "ftyp") != 0)
    fail("the video capture wrote no MP4 file into video_captures/ (" + std::to_string(video.size()) + " bytes)");
  std::printf(g_Failures == 0 ? "all checks passed\n" : "%d checks failed\n", g_Failures);
  return g_Failures == 0 ? 0 : 1;
}
