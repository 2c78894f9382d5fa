// The game as a user starts it, headless on lavapipe, with its frames watched from the game's
// renderer backend: the main level is changed while it runs, and the renderer's live resources
// are counted after the frames that release what a level leaves behind; a long run keeps the
// memory it holds and the validation layer quiet.

#include "VTWorldOnScreenWatch.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreLevel.h"
#include "TesselCoreWeaponObjects.h"
#include "TesselRendererLogging.h"
#include "TesselRendererMemoryGpuMemoryManagerVulkan.h"
#include "TesselRendererMemoryRegistry.h"
#include "TesselRendererResourcesManager.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererStreamingSystem.h"
#include "TesselRendererVulkanState.h"
#include "VantrelModelInstances.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <malloc.h>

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

// The memory the run holds: the C library's heap in use, the renderer's own heaps in use (the
// Vulkan driver's host allocations among them) and the GPU memory the renderer suballocated.
// The process's resident set is no measure of it on a busy machine: it also counts the pages
// the kernel takes away under the other processes' pressure and gives back when they are
// touched again, and the arena a worker thread touches the first time the scheduler hands it
// work, which varies with the machine's load (99 to 112 MiB more after frame 120 on two busy
// cores, with no byte more held).
uint64_t heldBytes()
{
  const struct mallinfo2 heap = mallinfo2();
  uint64_t bytes = uint64_t(heap.uordblks) + uint64_t(heap.hblkhd);
  for (const Tessel::Renderer::Memory::TlsfAllocator* allocator : Tessel::Renderer::Memory::Internal::g_RegisteredAllocators)
    bytes += allocator->m_AllocatedBytes[0];
  for (uint32_t type = 0u; type < Tessel::Renderer::System::ms_VulkanPhysicalDeviceMemoryProperties.memoryTypeCount; ++type)
    bytes += Tessel::Renderer::Memory::GpuMemoryManagerVulkan::getMemoryTypeStatistics(type).usedBytes;
  return bytes;
}

// Whether the renderer's image streaming has every image at the quality it wants.
bool streamingSettled()
{
  return Tessel::Renderer::Resources::StreamingSystem::Internal::g_InFlightImageCount.load() == 0u;
}

// The UI demo with the validation layer on: once the first 120 frames have warmed every cache and
// the image streaming has settled, the memory the run holds stays within 2 MiB of where it was
// then for 360 frames, and the layer reports nothing. The start of the measure and the end of
// the run wait on the run's own state, not on a frame a quiet machine reaches them by: the frames
// are the same on any machine, the worker threads that stream and prepare are not (a run whose
// streaming never settles is ended by CTest's TIMEOUT). By this count the run holds about 1.8 GiB
// and moves by less than 50 KiB from one measure to the next; measured every 40 frames, the band
// catches a leak of about 6 KiB a frame; the soak run (ShippedPlayResidentMemory) watches 2,700
// frames. Neither check looks at pixels, so the frames
// are drawn at 160 x 90: the same passes, commands and resources each frame, at a third less
// processor time than 320 x 180.
TEST(WorldOnScreenLongRun, ResidentMemoryStaysFlatAndTheValidationLayerQuiet)
{
  constexpr uint64_t kHeldBand = 2u << 20u;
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
  constexpr uint32_t kMeasuredFrames = 360u;
  std::map<uint32_t, uint64_t> held;
  uint32_t settledFrame = 0u;
  const auto watch = [&](uint32_t p_Frame) {
    if (settledFrame == 0u && p_Frame >= 120u && streamingSettled())
      settledFrame = p_Frame;
    if (settledFrame != 0u && (p_Frame - settledFrame) % 40u == 0u)
      held[p_Frame] = heldBytes();
    if (settledFrame != 0u && p_Frame == settledFrame + kMeasuredFrames)
      Tessel::Core::Application::getInstance()->requestQuit();
  };
  ASSERT_EQ(WorldOnScreenWatch::run("--headless --size 160x90 --gamemode UIDemo --frames 100000", watch), 0);
  ASSERT_NE(settledFrame, 0u);
  ASSERT_EQ(held.size(), kMeasuredFrames / 40u + 1u) << "the run ended before its measures, frame " << settledFrame;
  const double start = double(held.at(settledFrame));
  for (const auto& [frame, bytes] : held)
    EXPECT_LE(std::abs(double(bytes) - start), double(kHeldBand))
        << "frame " << frame << ": " << bytes << " bytes held, " << uint64_t(start) << " at frame " << settledFrame
        << " (the streaming settled)";
  EXPECT_EQ(s_Reports.load(), 0u) << "the validation layer reported";
}
} // namespace
