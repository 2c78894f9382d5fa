// The UI demo as a user starts it, headless on lavapipe, with its frames watched: at frame 5 the
// irradiance grid is populated and its probes captured, as the grid window's "Clear and Populate
// Grid" and "Process All Probes" do, one cube face rendered between each two of the game's frames. A face is a frame that takes no time:
// through the captures the level's particles age by the game's own frames alone.

#include "VTWorldOnScreenWatch.h"

#include "TesselRendererIrradianceGridManager.h"
#include "TesselRendererRenderingIBL.h"
#include "TesselRendererResourcesParticleData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace ProbeCaptureParticles
{
using Tessel::ParticleSystem::EmitterInstance;

constexpr uint32_t kCapturedFrom = 5u;
constexpr uint32_t kLastFrame = 25u;
constexpr float kFrameSeconds = 1.0f / 60.0f;

// The particle time the oldest live emitter instance has lived.
float oldestAge()
{
  float oldest = 0.0f;
  for (const Tessel::Renderer::Resources::Ref instance : EmitterInstance::ms_ActiveRefs)
    oldest = std::max(oldest, EmitterInstance::ms_Data.age[instance.d.id]);
  return oldest;
}

struct Watch
{
  size_t probes = 0u;
  uint32_t pendingAtEnd = 0u;
  float ageAtStart = -1.0f;
  float ageAtEnd = -1.0f;
  void operator()(uint32_t p_Frame)
  {
    if (p_Frame == kCapturedFrom)
    {
      // The grid window's "Clear and Populate Grid", then its "Process All Probes".
      namespace Grid = Tessel::Renderer::IrradianceGridManager;
      Grid::clearGrid();
      Grid::updateCellLayout();
      for (uint32_t cell = 0u; cell < Grid::Internal::g_CellCount; ++cell)
        Grid::placeProbe(cell, false);
      probes = Grid::Internal::g_ProbeRefs.size();
      ageAtStart = oldestAge();
      Tessel::Renderer::Rendering::IBL::captureProbes(Grid::Internal::g_ProbeRefs, "");
    }
    if (p_Frame == kLastFrame)
    {
      ageAtEnd = oldestAge();
      pendingAtEnd = Tessel::Renderer::Rendering::IBL::getPendingCount();
    }
  }
};
} // namespace ProbeCaptureParticles

TEST(RendererPicture, AProbeCaptureLeavesTheGamesParticlesAsTheyWere)
{
  using namespace ProbeCaptureParticles;
  Watch watch;
  ASSERT_EQ(WorldOnScreenWatch::run("--headless --size 160x90 --gamemode UIDemo --frames " + std::to_string(kLastFrame),
                                    std::ref(watch)),
            0);
  ASSERT_GT(watch.probes, 4u) << "the populated grid has too few probes for twenty faces";
  EXPECT_GT(watch.pendingAtEnd, 0u) << "the captures ended before the last frame watched";
  ASSERT_GT(watch.ageAtStart, 0.0f) << "the level shows no particle effect";
  // The twenty frames after the captures began, one fixed step each.
  EXPECT_NEAR(watch.ageAtEnd - watch.ageAtStart, float(kLastFrame - kCapturedFrom) * kFrameSeconds, 0.5f * kFrameSeconds);
}
