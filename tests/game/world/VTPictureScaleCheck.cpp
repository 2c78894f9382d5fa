// Runs vantrel headless on the arena of enemy families at 1280 x 720 three times: at full size,
// and with the player's dynamic resolution held at its lowest share of 0.67 and of 0.5 (the
// GPU time of a frame on a CPU device lies far above its budget, so the scale falls to the
// minimum within the first frames). Each scaled run must render its scene at the scaled size and
// show the same scene as the full-size one: the picking pass finds the same objects with their
// pixel boxes within a few pixels, and the picture shows about the same colours inside each box
// and over the whole frame (a scene drawn into the full images while the later passes read only
// the scaled part shows characters cut off, stretched or missing). Runs in a temporary copy of
// data/ (its working directory), whose usersettings.ini it writes for each run.
// Usage: VTPictureScaleCheck <vantrel>

#include "TesselProcessRun.h"
#include "TesselRendererImageFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t kFrames = 30u;
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// How far a box's edge may move between scales, in pixels of the picture: the occlusion culling
// reads a depth pyramid made from the scaled depth, which may keep or drop a small part (a hand)
// at the edge of another body.
constexpr int kBoxSlack = 6;
// How far the mean colour of a box may lie from the full-size picture's, per channel of 255: a
// smaller render size softens edges, it does not change what a box shows.
constexpr double kBoxColourSlack = 16.0;
constexpr double kFrameColourSlack = 4.0;
// Boxes smaller than this on a side say little about the colour they hold.
constexpr int kColourBoxSide = 12;

int g_Failures = 0;

void fail(const std::string& p_Text)
{
  std::printf("FAILED: %s\n", p_Text.c_str());
  ++g_Failures;
}

struct Box
{
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;
};

struct Run
{
  std::string name;
  int renderWidth = 0;
  int renderHeight = 0;
  std::map<std::string, Box> boxes;
  int32_t width = 0;
  int32_t height = 0;
  uint8_t* pixels = nullptr;
  ~Run() { std::free(pixels); }

  // The mean of each colour channel over the box, corners included.
  void mean(const Box& p_Box, double p_Mean[3]) const
  {
    double sum[3] = {0.0, 0.0, 0.0};
    double count = 0.0;
    for (int y = std::max(p_Box.y0, 0); y <= std::min(p_Box.y1, height - 1); ++y)
      for (int x = std::max(p_Box.x0, 0); x <= std::min(p_Box.x1, width - 1); ++x)
      {
        const uint8_t* texel = pixels + (size_t(y) * size_t(width) + size_t(x)) * 4u;
        for (int c = 0; c < 3; ++c)
          sum[c] += texel[c];
        count += 1.0;
      }
    for (int c = 0; c < 3; ++c)
      p_Mean[c] = count > 0.0 ? sum[c] / count : 0.0;
  }
};

std::string readText(const std::string& p_File)
{
  std::ifstream file(p_File);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

void writeText(const std::string& p_File, const std::string& p_Text)
{
  std::ofstream file(p_File, std::ios::trunc);
  file << p_Text;
}

// One run with the player's settings file given the lines, its frame's picture, render size and
// boxes read back.
bool run(const std::string& p_Vantrel, const std::string& p_Settings, const std::string& p_Lines, Run& p_Run)
{
  writeText("usersettings.ini", p_Settings + p_Lines);
  const std::string shot = "scale_" + p_Run.name + ".png";
  const std::string report = "scale_" + p_Run.name + ".txt";
  const std::string command = "'" + p_Vantrel + "' --headless --gamemode Arenas --size " + std::to_string(kWidth) + "x" +
                              std::to_string(kHeight) + " --frames " + std::to_string(kFrames) + " --screenshot " + shot +
                              " --pick-report " + report + " 2>&1";
  const Tessel::Testing::ProcessRun result = Tessel::Testing::runProcess(command);
  if (result.status != 0)
  {
    fail("vantrel at " + p_Run.name + " exited with " + std::to_string(result.status) + ":\n" + result.output);
    return false;
  }
  std::ifstream file(report);
  std::string line;
  while (std::getline(file, line))
  {
    std::istringstream words(line);
    std::string kind;
    uint32_t frame = 0u;
    if (!(words >> kind >> frame) || frame != kFrames)
      continue;
    if (kind == "render")
      words >> p_Run.renderWidth >> p_Run.renderHeight;
    std::string object;
    Box box;
    if (kind == "box" && words >> object >> box.x0 >> box.y0 >> box.x1 >> box.y1)
      p_Run.boxes[object] = box;
  }
  p_Run.pixels = Tessel::Renderer::Foundation::loadImageFileRGBA8(shot.c_str(), p_Run.width, p_Run.height);
  if (p_Run.pixels == nullptr || p_Run.width != kWidth || p_Run.height != kHeight)
  {
    fail("no " + std::to_string(kWidth) + " x " + std::to_string(kHeight) + " picture in " + shot);
    return false;
  }
  return true;
}

void compare(const Run& p_Full, const Run& p_Scaled, double p_Factor)
{
  const int wantWidth = int(float(kWidth) * float(p_Factor));
  const int wantHeight = int(float(kHeight) * float(p_Factor));
  std::printf("%s: rendered at %d x %d, %zu objects boxed (full size: %zu)\n", p_Scaled.name.c_str(), p_Scaled.renderWidth,
              p_Scaled.renderHeight, p_Scaled.boxes.size(), p_Full.boxes.size());
  if (p_Scaled.renderWidth != wantWidth || p_Scaled.renderHeight != wantHeight)
    fail(p_Scaled.name + " rendered its scene at " + std::to_string(p_Scaled.renderWidth) + " x " +
         std::to_string(p_Scaled.renderHeight) + ", not at its lowest size " + std::to_string(wantWidth) + " x " +
         std::to_string(wantHeight));
  int largestShift = 0;
  double largestColour = 0.0;
  size_t coloured = 0u;
  for (const auto& [object, full] : p_Full.boxes)
  {
    const auto found = p_Scaled.boxes.find(object);
    if (found == p_Scaled.boxes.end())
    {
      fail(p_Scaled.name + " does not show " + object);
      continue;
    }
    const Box& scaled = found->second;
    const int shift = std::max({std::abs(scaled.x0 - full.x0), std::abs(scaled.y0 - full.y0), std::abs(scaled.x1 - full.x1),
                                std::abs(scaled.y1 - full.y1)});
    largestShift = std::max(largestShift, shift);
    if (shift > kBoxSlack)
      fail(p_Scaled.name + " shows " + object + " " + std::to_string(shift) + " pixels away from the full-size picture");
    if (full.x1 - full.x0 + 1 < kColourBoxSide || full.y1 - full.y0 + 1 < kColourBoxSide)
      continue;
    double fullMean[3];
    double scaledMean[3];
    p_Full.mean(full, fullMean);
    p_Scaled.mean(full, scaledMean);
    ++coloured;
    for (int c = 0; c < 3; ++c)
    {
      const double difference = std::abs(fullMean[c] - scaledMean[c]);
      largestColour = std::max(largestColour, difference);
      if (difference > kBoxColourSlack)
      {
        char text[256];
        std::snprintf(text, sizeof(text), "%s shows %s in other colours: channel %d %.1f against %.1f at full size",
                      p_Scaled.name.c_str(), object.c_str(), c, scaledMean[c], fullMean[c]);
        fail(text);
        break;
      }
    }
  }
  for (const auto& [object, box] : p_Scaled.boxes)
    if (p_Full.boxes.count(object) == 0u)
      fail(p_Scaled.name + " shows " + object + ", which the full-size picture does not");
  const Box frame{0, 0, kWidth - 1, kHeight - 1};
  double fullMean[3];
  double scaledMean[3];
  p_Full.mean(frame, fullMean);
  p_Scaled.mean(frame, scaledMean);
  std::printf("%s: boxes at most %d pixels away, box colours at most %.1f apart over %zu boxes; frame mean (%.1f, %.1f, %.1f) "
              "against (%.1f, %.1f, %.1f)\n",
              p_Scaled.name.c_str(), largestShift, largestColour, coloured, scaledMean[0], scaledMean[1], scaledMean[2], fullMean[0],
              fullMean[1], fullMean[2]);
  for (int c = 0; c < 3; ++c)
    if (std::abs(fullMean[c] - scaledMean[c]) > kFrameColourSlack)
    {
      fail(p_Scaled.name + "'s picture differs from the full-size one as a whole");
      break;
    }
}
} // namespace

int main(int p_Argc, char** p_Argv)
{
  if (p_Argc != 2)
  {
    std::fprintf(stderr, "usage: %s <vantrel>\n", p_Argv[0]);
    return 2;
  }
  const std::string vantrel = p_Argv[1];
  const std::string settings = readText("usersettings.ini") + "\n";
  Run full;
  full.name = "1";
  Run twoThirds;
  twoThirds.name = "0.67";
  Run half;
  half.name = "0.5";
  if (!run(vantrel, settings, "", full) ||
      !run(vantrel, settings, "dynamic_resolution_mode = Performance\ndynamic_resolution_factor = 0.67\n", twoThirds) ||
      !run(vantrel, settings, "dynamic_resolution_mode = Performance\ndynamic_resolution_factor = 0.5\n", half))
    return 1;
  if (full.renderWidth != kWidth || full.renderHeight != kHeight)
    fail("the full-size run rendered its scene at " + std::to_string(full.renderWidth) + " x " + std::to_string(full.renderHeight));
  if (full.boxes.size() < 20u)
    fail("the full-size picture shows " + std::to_string(full.boxes.size()) + " objects, the arena holds more than 20");
  compare(full, twoThirds, 0.67);
  compare(full, half, 0.5);
  if (g_Failures != 0)
    return 1;
  std::printf("the scaled pictures show the full-size scene\n");
  return 0;
}
