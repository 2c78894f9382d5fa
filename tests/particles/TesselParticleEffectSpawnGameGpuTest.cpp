// The game as a user starts it: the default game mode, headless, 120 frames at 320 x 180 on lavapipe. The game
// starts in the menu level, whose orbiting object shows the default effect; after every frame each
// of the effect's emitters has its instance, the first stands on the object's node, and the object
// moves.

#include "TesselCoreLevel.h"
#include "TesselCoreNode.h"
#include "TesselCoreParticleGpuEffectComponent.h"
#include "TesselCoreRenderer.h"
#include "TesselCoreParticleEffectInstances.h"
#include "TesselParticleSystemEmitterInstance.h"
#include "TesselParticleSystemParticleFX.h"
#include "VantrelCommandLineCheck.h"
#include "VantrelRendererBackend.h"
#include "Vantrel_Win32.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <string>
#include <vector>

namespace
{
namespace PS = Tessel::ParticleSystem;
using Tessel::Foundation::Name32;

constexpr Name32 kMenuLevel(0x6A5B2565u);

// What each frame showed, read right after the game's renderer drew it.
struct FrameSeen
{
  Name32 level;
  bool hasEffectObject = false;
  size_t emitterCount = 0u;
  // The emitters the effect names: each gets an instance.
  size_t memberCount = 0u;
  glm::vec3 objectPosition{0.0f};
  glm::vec3 nodePosition{0.0f};
  glm::vec3 emitterPosition{0.0f};
};

const Tessel::Core::RendererBackend* s_GameBackend = nullptr;
std::vector<FrameSeen> s_Frames;

void renderAndLook(float p_Seconds)
{
  s_GameBackend->renderFrame(p_Seconds);
  FrameSeen seen;
  Tessel::Core::Level* level = Tessel::Core::LevelManager::getInstance()->getMainLevel();
  if (level != nullptr)
  {
    seen.level = level->getName();
    for (const auto& object : level->getObjects())
    {
      const auto* effect = object->findComponent<Tessel::Core::ParticleGpuEffectComponent>();
      if (effect == nullptr)
        continue;
      seen.hasEffectObject = true;
      seen.objectPosition = object->getWorldPosition();
      const uint16_t node = Tessel::Core::Node::find(object.get());
      if (node != Tessel::Core::Node::kNone)
        seen.nodePosition = Tessel::Core::Node::nodeData[node].derivedPosition;
      if (const auto* spawned = Tessel::Core::ParticleEffectInstances::find(effect))
      {
        seen.emitterCount = spawned->emitters.size();
        const auto definition = PS::ParticleFX::Pool::findObjectByName(Name32("default_sparks"), false);
        if (definition.valid())
          seen.memberCount = PS::ParticleFX::getEmitters(definition).size();
        if (!spawned->emitters.empty())
          seen.emitterPosition = PS::EmitterInstance::ms_Data.worldPosition[spawned->emitters[0].d.id];
      }
      break;
    }
  }
  s_Frames.push_back(seen);
}

// The game's start-up runs once per process, as the program's entry runs it.
bool s_GameStarted = false;

TEST(EffectSpawnGame, DefaultGameModeCarriesTheEmitterAlongTheMovingObjectEveryFrame)
{
  if (s_GameStarted)
    GTEST_SKIP() << "the game starts once per process; run this test in a process of its own";
  s_GameStarted = true;
  Vantrel::installRendererBackend();
  s_GameBackend = Tessel::Core::Renderer::getBackend();
  ASSERT_NE(s_GameBackend, nullptr);
  Tessel::Core::RendererBackend watched = *s_GameBackend;
  watched.renderFrame = &renderAndLook;
  Tessel::Core::Renderer::setBackend(&watched);

  // The frames are checked for placement, not pixels: they are drawn at 160 x 90, the size the
  // program's entry hands the renderer for "--size 160x90".
  Vantrel::Startup::FrameCaptureOptions capture;
  capture.width = 160u;
  capture.height = 90u;
  Vantrel::setFrameCaptureOptions(capture);
  EXPECT_EQ(Vantrel::Startup::winMain("--headless --frames 120", 1), 0);
  Vantrel::setFrameCaptureOptions({});
  Tessel::Core::Renderer::setBackend(nullptr);

  ASSERT_EQ(s_Frames.size(), 120u);
  for (size_t frame = 0u; frame < s_Frames.size(); ++frame)
  {
    SCOPED_TRACE(frame);
    const FrameSeen& seen = s_Frames[frame];
    EXPECT_EQ(seen.level, kMenuLevel);
    ASSERT_TRUE(seen.hasEffectObject);
    ASSERT_GE(seen.memberCount, 1u);
    ASSERT_EQ(seen.emitterCount, seen.memberCount);
    EXPECT_LT(glm::distance(seen.nodePosition, seen.objectPosition), 1e-3f);
    EXPECT_LT(glm::distance(seen.emitterPosition, seen.nodePosition), 1e-3f);
    if (frame > 0u)
    {
      EXPECT_GT(glm::distance(seen.emitterPosition, s_Frames[frame - 1u].emitterPosition), 1e-3f);
    }
  }
}
} // namespace
