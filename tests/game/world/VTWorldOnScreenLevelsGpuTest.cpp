// The game as a user starts it, headless on lavapipe, with its frames watched from the game's
// renderer backend: the main level is changed while it runs, and the renderer's live resources
// are counted after the frames that release what a level leaves behind; a long run keeps its
// resident memory and the validation layer quiet.

#include "VTWorldOnScreenWatch.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCoreWeaponObjects.h"
#include "TesselRendererLogging.h"
#include "TesselRendererResourcesManager.h"
#include "TesselRendererStatistics.h"
#include "VantrelModelInstances.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

namespace
{
using Tessel::Foundation::Name32;

// Live resources per renderer type (by type name) and live Vulkan objects per kind.
using Counts = std::map<std::string, int64_t>;

Counts liveCounts()
{
  Counts counts;
  for (const auto& entry : Tessel::Renderer::Resources::ResourceManager::ms_ResourceTypeEntries)
  {
    if (entry.activeRefs != nullptr)
      counts["type " + std::to_string(entry.typeName)] = int64_t(entry.activeRefs->size());
  }
  for (const auto& [kind, counter] : Tessel::Renderer::Statistics::ms_TypeCounters)
    counts["counter " + std::to_string(kind)] = counter.current;
  return counts;
}

std::string describe(const Counts& p_Before, const Counts& p_After)
{
  std::ostringstream text;
  for (const auto& [name, count] : p_After)
  {
    const auto found = p_Before.find(name);
    const int64_t before = found != p_Before.end() ? found->second : 0;
    if (before != count)
      text << name << ": " << before << " -> " << count << "\n";
  }
  return text.str();
}

// Leaving the UI demo's level for an empty one and coming back, 20 times: each visit draws the
// level's models and meshes (the enemy with the blade its hand names) and lights it, and every
// leave gives all of it back.
const Name32 kDemoLevel("ui_demo");
const Name32 kOtherLevel("empty_arena");
constexpr uint32_t kSettleFrames = 3u;
constexpr uint32_t kVisits = 20u;
constexpr uint32_t kFirstLeave = 10u;

Counts s_Start;
std::vector<Counts> s_AfterLeaving;
std::vector<uint32_t> s_DrawingsInside;
std::vector<bool> s_WeaponDrawnInside;

Tessel::Core::GameObject* demoEnemy()
{
  Tessel::Core::Level* level = Tessel::Core::LevelManager::getInstance()->getMainLevel();
  return level != nullptr ? level->getByName(Name32("demo_enemy")) : nullptr;
}

void changeLevels(uint32_t p_Frame)
{
  Tessel::Core::LevelManager* levels = Tessel::Core::LevelManager::getInstance();
  // The blade is in the enemy's hand before the counts start: its mesh file, once read, stays
  // with the renderer for every later drawing of it, as the other meshes do.
  if (p_Frame == 1u)
  {
    if (Tessel::Core::GameObject* enemy = demoEnemy())
      enemy->findComponent<Tessel::Core::ActorControllerComponent>()->setWeaponName(Name32("item_weapon_demo_blade"), 0u);
  }
  if (p_Frame < kFirstLeave)
    return;
  // Every kSettleFrames frames one step: step 0 leaves the demo's level (which the game mode
  // starts in) for the other; an odd step counts in the other level (the first gives the start)
  // and enters the demo's level again, an even one counts its drawings and leaves it.
  const uint32_t step = (p_Frame - kFirstLeave) / kSettleFrames;
  const uint32_t phase = (p_Frame - kFirstLeave) % kSettleFrames;
  if (phase != 0u || step > 2u * kVisits + 1u)
    return;
  if (step == 0u)
  {
    levels->createLevel(kOtherLevel);
    levels->setMainLevelName(kOtherLevel);
  }
  else if (step % 2u == 1u)
  {
    (step == 1u ? s_Start : s_AfterLeaving.emplace_back()) = liveCounts();
    if (step < 2u * kVisits)
      levels->setMainLevelName(kDemoLevel);
  }
  else
  {
    s_DrawingsInside.push_back(Vantrel::ModelInstances::getDrawingCount());
    const Tessel::Core::GameObject* weapon = Tessel::Core::WeaponObjects::find(demoEnemy(), 0u);
    std::vector<Tessel::Renderer::Resources::Ref> drawn;
    if (weapon != nullptr)
      Vantrel::ModelInstances::collectInstances(*weapon, drawn);
    s_WeaponDrawnInside.push_back(!drawn.empty());
    levels->setMainLevelName(kOtherLevel);
  }
}

TEST(WorldOnScreenLevels, EnteringAndLeavingALevelTwentyTimesGivesBackEveryRendererResource)
{
  const uint32_t frames = kFirstLeave + (2u * kVisits + 1u) * kSettleFrames + 1u;
  // The checks count resources and drawings, not pixels: the smallest frames do.
  const std::string arguments = "--headless --size 160x90 --gamemode UIDemo --frames " + std::to_string(frames);
  EXPECT_EQ(WorldOnScreenWatch::run(arguments, &changeLevels), 0);

  ASSERT_FALSE(s_Start.empty());
  ASSERT_EQ(s_AfterLeaving.size(), kVisits);
  ASSERT_EQ(s_DrawingsInside.size(), kVisits);
  ASSERT_EQ(s_WeaponDrawnInside.size(), kVisits);
  for (uint32_t visit = 0u; visit < kVisits; ++visit)
  {
    EXPECT_GE(s_DrawingsInside[visit], 4u) << "visit " << visit << " drew too few of the demo's models";
    EXPECT_TRUE(s_WeaponDrawnInside[visit]) << "visit " << visit << " did not draw the enemy's blade";
  }
  for (size_t leave = 0u; leave < s_AfterLeaving.size(); ++leave)
    EXPECT_EQ(s_AfterLeaving[leave], s_Start) << "after leaving " << leave + 1u << " times:\n"
                                              << describe(s_Start, s_AfterLeaving[leave]);
}

// The process's resident memory in bytes.
uint64_t residentBytes()
{
  std::ifstream statm("/proc/self/statm");
  uint64_t total = 0u;
  uint64_t resident = 0u;
  statm >> total >> resident;
  return resident * uint64_t(sysconf(_SC_PAGESIZE));
}

// 480 frames of the UI demo with the validation layer on: once the first 120 frames have warmed
// every cache, resident memory stays within 0.8 % of where it was, and the layer reports nothing.
// The run's resident set settles within its first 50 frames and then moves by less than 0.1 MiB
// of its 620 MiB, so the 360 frames after the warm-up catch a leak of about 14 KiB a frame, as a
// 2 % band over 900 frames would; the soak run (ShippedPlayResidentMemory) watches 2,700 frames.
// Neither check looks at pixels, so the frames are drawn at 160 x 90: the same passes, commands
// and resources each frame, at a third less processor time than 320 x 180.
TEST(WorldOnScreenLongRun, ResidentMemoryStaysFlatAndTheValidationLayerQuiet)
{
  {
    std::ifstream in("settings.vulkan.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string settings = text.str();
    const std::string off = "\"validation_enabled\": false";
    const size_t at = settings.find(off);
    ASSERT_NE(at, std::string::npos) << "the renderer settings have no validation switch to turn on";
    settings.replace(at, off.size(), "\"validation_enabled\": true");
    std::ofstream("settings.vulkan.json") << settings;
  }
  static std::atomic<uint32_t> s_Reports{0u};
  Tessel::Renderer::Logging::addListener([](uint8_t, const char* p_Text) {
    if (std::strstr(p_Text, "[Vulkan Debug Layer]") != nullptr)
      ++s_Reports;
  });
  std::map<uint32_t, uint64_t> resident;
  const auto watch = [&](uint32_t p_Frame) {
    if (p_Frame >= 120u && p_Frame % 40u == 0u)
      resident[p_Frame] = residentBytes();
  };
  ASSERT_EQ(WorldOnScreenWatch::run("--headless --size 160x90 --gamemode UIDemo --frames 480", watch), 0);
  ASSERT_EQ(resident.size(), 10u);
  const double start = double(resident.at(120u));
  for (const auto& [frame, bytes] : resident)
    EXPECT_LE(std::abs(double(bytes) - start), 0.008 * start)
        << "frame " << frame << ": " << bytes << " bytes resident, " << uint64_t(start) << " at frame 120";
  EXPECT_EQ(s_Reports.load(), 0u) << "the validation layer reported";
}
} // namespace
