// The AR hint update as the key-driven state's hint job 1, on a pool worker beside the
// interactor hints and the HUD's markers, while the camera circles so that hints take,
// keep and give back panels: run under ThreadSanitizer, the frames report no race.

#include "TesselCoreApplication.h"
#include "TesselCoreCameraComponent.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLevel.h"
#include "TesselCorePhysics.h"
#include "TesselCoreThreadPool.h"
#include "VTARHintWorld.h"
#include "VTHintComponents.h"
#include "VTHudWorld.h"
#include "VTMainGameState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace ar_hint_threads_test
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;

constexpr uint32_t kARHintFrames = 400u;
constexpr uint32_t kARHintThreadHints = 40u;

TEST(ARHintThreads, PanelsFollowTheirHintsWhileTheJobRunsOnAWorker)
{
  HudTest::World world;
  VantrelTest::ARHintWorld hints;
  Level* level = hints.level;
  level->getActiveCamera()->addComponent(Ptr<GameObjectComponent>(new CameraComponent()));
  PhysicsScene::getInstance()->clear();
  GameObject::ms_LineOfSightTest = nullptr;
  world.hud->fillHintMarkerPool();
  for (int i = 0; i < 3; ++i)
  {
    Ptr<GameObject> object(new GameObject(Name32(("ar_threads_hinted_" + std::to_string(i)).c_str())));
    object->setWorldPosition(glm::vec3(-100.0f + 100.0f * static_cast<float>(i), 0.0f, 500.0f));
    object->addComponent(Ptr<GameObjectComponent>(new Vantrel::HintComponent(object.get(), nullptr)));
    object->getComponent<Vantrel::HintComponent>().getLive()->setHintFlags(Vantrel::HintFlags::Visible);
    object->fireEvent(Name32(0xB17ECADFu), nullptr);
    level->addObject(object);
  }
  for (uint32_t i = 0u; i < kARHintThreadHints; ++i)
  {
    const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(kARHintThreadHints);
    const float radius = 300.0f + 150.0f * static_cast<float>(i % 12u);
    hints.addHint(("ar_threads_hint_" + std::to_string(i)).c_str(), glm::vec3(radius * std::cos(angle), 0.0f, radius * std::sin(angle)),
                  i % 2u == 0u ? VantrelTest::ARHintWorld::kLookA : VantrelTest::ARHintWorld::kLookB);
  }
  hints.activateMainState();

  Vantrel::MainGameState state(nullptr);
  state.m_Player = world.player.get();
  state.m_PlayerActorController = world.player->getComponent<ActorControllerComponent>();
  state.m_PlayerCharacterStats = world.player->getComponent<CharacterStatsComponent>();
  const uint32_t before = state.getHintJobRuns(1u);
  uint32_t framesWithPanels = 0u;
  for (uint32_t frame = 0u; frame < kARHintFrames; ++frame)
  {
    // The engine's frame start: the camera has moved, its distances are taken.
    const float angle = 0.05f * static_cast<float>(frame);
    level->getActiveCamera()->setWorldPosition(glm::vec3(900.0f * std::cos(angle), 0.0f, 900.0f * std::sin(angle)));
    level->cacheCameraDistances();
    state.update(1.0f / 30.0f, nullptr);
    InterpolatorManager::getInstance()->update(1.0f / 30.0f);
    ASSERT_EQ(Application::getFastPathSkeletalAnimThreadPool()->getQueuedCount(), 0u) << "frame " << frame;
    // Every shown panel hangs on the object of the hint its slot holds, in its look.
    uint32_t shown = 0u;
    for (uint32_t slot = 0u; slot < Vantrel::HardCodedGameplay::kARHintSlotCount; ++slot)
    {
      const Tessel::UI3D::Shape* panel = hints.panel(slot);
      const auto* hint = static_cast<const Vantrel::ARHintComponent*>(world.gameplay.m_ARHintSlots[slot].component.getLive());
      if (!panel->getVisible())
        continue;
      ++shown;
      ASSERT_NE(hint, nullptr) << "frame " << frame << " slot " << slot;
      EXPECT_EQ(panel->getParentGameObjectName(), hint->getGameObject()->getName()) << "frame " << frame;
      EXPECT_EQ(panel->getLogicalName(), hint->getHintShapeName()) << "frame " << frame;
    }
    framesWithPanels += shown > 0u ? 1u : 0u;
  }
  EXPECT_EQ(state.getHintJobRuns(1u), before + kARHintFrames);
  EXPECT_GT(framesWithPanels, kARHintFrames / 2u);
  state.m_Player = nullptr;
}
} // namespace ar_hint_threads_test
