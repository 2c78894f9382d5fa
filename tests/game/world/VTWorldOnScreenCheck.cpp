// Runs vantrel headless on the UI demo and checks that its world is on screen: the picking pass
// names the enemy's and the player's own mesh instances where they stand, and the same frame of a
// run without models differs there; a script that walks the player (the move stick held right for
// 40 frames, then left for 40, then pushed forward for 40) moves the player's pixels and its
// picked instance with it: to the right and left on screen, and away from the camera. The world's
// frame is one of the walk's, taken before the player moves, so two runs make every check. Runs
// in a temporary copy of data/ (its working directory).
// Usage: VTWorldOnScreenCheck <vantrel>

#include "TesselProcessRun.h"
#include "TesselRendererImageFile.h"
#include "VTPickReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <utility>

namespace
{
using Vantrel::Testing::Pick;
// Object name to its line, of one frame of a pick report.
using Picks = std::map<std::string, Pick>;

int g_Failures = 0;

void fail(const std::string& p_Text)
{
  std::printf("FAILED: %s\n", p_Text.c_str());
  ++g_Failures;
}

bool run(const std::string& p_Vantrel, const std::string& p_Arguments)
{
  const std::string command = "'" + p_Vantrel + "' --headless --size 320x180 --gamemode UIDemo " +
                              p_Arguments + " 2>&1";
  const Tessel::Testing::ProcessRun result = Tessel::Testing::runProcess(command);
  if (result.status == 0)
    return true;
  fail("vantrel " + p_Arguments + " exited with " + std::to_string(result.status) + ":\n" + result.output);
  return false;
}

Picks readPicks(const std::string& p_File, uint32_t p_Frame)
{
  Picks picks;
  for (const Pick& pick : Vantrel::Testing::readPickReport(p_File))
    if (pick.frame == p_Frame)
      picks[pick.object] = pick;
  return picks;
}

struct Image
{
  int32_t width = 0;
  int32_t height = 0;
  uint8_t* pixels = nullptr;
  ~Image() { std::free(pixels); }
};

bool load(const std::string& p_File, Image& p_Image)
{
  p_Image.pixels = Tessel::Renderer::Foundation::loadImageFileRGBA8(p_File.c_str(), p_Image.width, p_Image.height);
  if (p_Image.pixels == nullptr)
    fail("no picture in " + p_File);
  return p_Image.pixels != nullptr;
}

// The share of the pixels in a square of 9 pixels on a side around the normalised position
// whose colour differs by more than a little (any channel by more than 3 of 255). Headless runs
// step a fixed time, so the same frame of two runs differs only where they draw differently;
// the HUD's translucent panels over a character still let that show.
float differingShare(const Image& p_A, const Image& p_B, float p_U, float p_V)
{
  if (p_A.width != p_B.width || p_A.height != p_B.height)
    return 0.0f;
  const int cx = int(p_U * float(p_A.width - 1) + 0.5f);
  const int cy = int(p_V * float(p_A.height - 1) + 0.5f);
  int differing = 0;
  int count = 0;
  for (int y = cy - 4; y <= cy + 4; ++y)
  {
    for (int x = cx - 4; x <= cx + 4; ++x)
    {
      if (x < 0 || y < 0 || x >= p_A.width || y >= p_A.height)
        continue;
      int largest = 0;
      for (int c = 0; c < 3; ++c)
      {
        const size_t at = (size_t(y) * size_t(p_A.width) + size_t(x)) * 4u + size_t(c);
        largest = std::max(largest, std::abs(int(p_A.pixels[at]) - int(p_B.pixels[at])));
      }
      differing += largest > 3 ? 1 : 0;
      ++count;
    }
  }
  return count != 0 ? float(differing) / float(count) : 0.0f;
}

void expectHit(const Picks& p_Picks, const std::string& p_Object)
{
  const auto found = p_Picks.find(p_Object);
  if (found == p_Picks.end())
    fail("the pick report has no line for " + p_Object);
  else if (found->second.result != "hit")
    fail(p_Object + " is not on screen where it stands: the picking pass names " + found->second.picked);
}
// One leg of a walk: between two frames the player's picked instance moved on screen along u by
// the sign asked for (a walk towards the view, sign 0, may keep its place), and where it stood at the first frame shows
// something else at the second. Answers the player's picks at both frames (null when missing).
std::pair<const Pick*, const Pick*> checkLeg(const Picks& p_From, const Picks& p_To, const std::string& p_FromShot,
                                             const std::string& p_ToShot, float p_Sign)
{
  expectHit(p_From, "char_hero");
  expectHit(p_To, "char_hero");
  const auto from = p_From.find("char_hero");
  const auto to = p_To.find("char_hero");
  if (from == p_From.end() || to == p_To.end())
    return {nullptr, nullptr};
  const float moved = std::hypot(to->second.u - from->second.u, to->second.v - from->second.v);
  std::printf("the walking player moved from (%.3f, %.3f) at depth %.0f to (%.3f, %.3f) at depth %.0f on screen\n",
              from->second.u, from->second.v, from->second.depth, to->second.u, to->second.v, to->second.depth);
  if (p_Sign != 0.0f && !(moved > 0.05f))
    fail("the player walked but its picked instance stayed where it was on screen (moved " + std::to_string(moved) + ")");
  else if (p_Sign != 0.0f && !((to->second.u - from->second.u) * p_Sign > 0.0f))
    fail(std::string("the stick pushed ") + (p_Sign > 0.0f ? "right" : "left") + " walked the player the other way on screen");
  Image first;
  Image second;
  if (load(p_FromShot, first) && load(p_ToShot, second))
  {
    const float share = differingShare(first, second, from->second.u, from->second.v);
    std::printf("%.0f %% of the pixels where the player stood differ after the walk\n", share * 100.0f);
    if (!(share >= 0.25f))
      fail("the pixels where the player stood did not change when it walked away");
  }
  return {&from->second, &to->second};
}

// The demo's keypad holds the player's input until its code is typed (from frame 10); the player
// then stands still to frame 92, walks with the move stick held right for 40 frames and left for
// 40 more: the chase camera trails it, so each walk draws it on the side the stick points to. It
// stands until frame 212, when the camera has caught up, and walks with the stick pushed forward
// to frame 252: the trailing camera sees it further away than when it stood. Each walk moves it
// at least twice as far as its check asks (0.11 and 0.26 of the width, 120 units of depth).
const char* const kWalkScript = "10 key key_4 down\n11 key key_4 up\n14 key key_7 down\n15 key key_7 up\n"
                                "18 key key_1 down\n19 key key_1 up\n22 key key_1 down\n23 key key_1 up\n"
                                "93 stick move 1 0\n133 stick move -1 0\n173 stick move 0 0\n213 stick move 0 1\n";

void checkWalk(const std::string& p_Walk)
{
  const Picks still = readPicks(p_Walk, 92u);
  const Picks right = readPicks(p_Walk, 132u);
  const Picks left = readPicks(p_Walk, 172u);
  const Picks stood = readPicks(p_Walk, 212u);
  const Picks forward = readPicks(p_Walk, 252u);
  checkLeg(still, right, "walk_still.png", "walk_right.png", 1.0f);
  checkLeg(right, left, "walk_right.png", "walk_left.png", -1.0f);
  const auto [before, after] = checkLeg(stood, forward, "walk_stood.png", "walk_forward.png", 0.0f);
  if (before != nullptr && after != nullptr && !(after->depth > before->depth + 30.0f))
    fail("the stick pushed forward did not walk the player away from the camera (depth " + std::to_string(before->depth) +
         " to " + std::to_string(after->depth) + ")");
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
  std::ofstream("walk.input") << kWalkScript;
  // Frame 60 of the walk, while the player still stands, is the world's frame; the run without
  // models plays the same script to that frame, so the two differ only where models are drawn.
  constexpr uint32_t kFrames = 60u;
  if (!run(vantrel, "--frames 252 --input-script walk.input --screenshot-at 60:world.png --screenshot-at 92:walk_still.png "
                    "--screenshot-at 132:walk_right.png --screenshot-at 172:walk_left.png --screenshot-at 212:walk_stood.png "
                    "--screenshot-at 252:walk_forward.png --pick-report walk.txt") ||
      !run(vantrel, "--frames 60 --input-script walk.input --no-models --screenshot bare.png"))
    return 1;
  const Picks picks = readPicks("walk.txt", kFrames);
  expectHit(picks, "demo_enemy");
  expectHit(picks, "char_hero");
  expectHit(picks, "demo_hinted_crate");
  Image world;
  Image bare;
  if (load("world.png", world) && load("bare.png", bare))
  {
    for (const char* object : {"demo_enemy", "char_hero"})
    {
      const auto found = picks.find(object);
      if (found == picks.end())
        continue;
      const float share = differingShare(world, bare, found->second.u, found->second.v);
      std::printf("%s at (%.3f, %.3f): %.0f %% of the pixels around it differ without models\n", object, found->second.u,
                  found->second.v, share * 100.0f);
      if (!(share >= 0.25f))
        fail(std::string("the run without models looks the same where ") + object + " stands");
    }
  }
  checkWalk("walk.txt");
  std::printf("%s\n", g_Failures == 0 ? "the world is on screen" : "the world is not on screen");
  return g_Failures == 0 ? 0 : 1;
}
