// The interactor hints as the key-driven state's hint job 0, on a pool worker beside the AR
// hints and the HUD's markers, while the camera circles so that interactors take, keep and give
// back panels and the game thread looks the drone's target up between frames: run under
// ThreadSanitizer, the frames report no race.

#include "TesselCoreApplication.h"
#include "TesselCoreCameraComponent.h"
#include "TesselCoreGameState.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLevel.h"
#include "TesselCorePhysics.h"
#include "TesselCoreThreadPool.h"
#include "VTARHintWorld.h"
#include "VTHudWorld.h"
#include "VTInteractorHintWorld.h"
#include "VTMainGameState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace interactor_hint_threads_test
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;

constexpr uint32_t kHintFrames = 400u;
constexpr uint32_t kInteractors = 40u;
constexpr uint32_t kDroneInteractionFlag = 0x40000000u;

TEST(InteractorHintThreads, PanelsFollowTheirInteractorsWhileTheJobRunsOnAWorker)
{
  HudTest::World world;
  VantrelTest::InteractorHintWorld hints;
  Level* level = hints.level;
  PhysicsScene::getInstance()->clear();
  GameObject::ms_LineOfSightTest = nullptr;
  world.hud->fillHintMarkerPool();
  VantrelTest::TargetingDroneData& drone = hints.addDrone();
  std::vector<InteractionComponent*> interactors;
  for (uint32_t i = 0u; i < kInteractors; ++i)
  {
    const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(kInteractors);
    const float radius = 300.0f + 120.0f * static_cast<float>(i % 12u);
    interactors.push_back(hints.addInteractor(("threads_interactor_" + std::to_string(i)).c_str(),
                                              glm::vec3(radius * std::cos(angle), 0.0f, radius * std::sin(angle)),
                                              static_cast<uint8_t>(i % 5u)));
  }
  drone.skillTarget = interactors[3]->getGameObject();
  // The drone may work every third interactor: its pick moves the hint panels' focus markers on
  // the game thread while the job places the panels.
  for (uint32_t i = 0u; i < kInteractors; i += 3u)
    interactors[i]->m_FlagWord |= kDroneInteractionFlag;

  // The application's input system: the state's frame goes on to the drone's commands only with it.
  Next::InputSystem input;
  Globals::inputSystem = &input;
  std::unique_ptr<GameStateManager> states(GameStateManager::hasInstance() ? nullptr : new GameStateManager());

  Vantrel::MainGameState state(nullptr);
  state.m_Player = world.player.get();
  state.m_PlayerActorController = world.player->getComponent<ActorControllerComponent>();
  state.m_PlayerCharacterStats = world.player->getComponent<CharacterStatsComponent>();
  state.m_PlayerDrone = hints.droneObject();
  state.m_PlayerDroneAI = hints.droneObject()->getComponent<AIComponent>();
  state.m_PlayerAction = hints.player->getComponent<PlayerActionComponent>();
  uint32_t framesWithDroneFocus = 0u;
  const uint32_t before = state.getHintJobRuns(0u);
  uint32_t framesWithPanels = 0u;
  for (uint32_t frame = 0u; frame < kHintFrames; ++frame)
  {
    // The engine's frame start: the camera has moved, distances and proximity are taken.
    const float angle = 0.05f * static_cast<float>(frame);
    level->getActiveCamera()->setWorldPosition(glm::vec3(900.0f * std::cos(angle), 0.0f, 900.0f * std::sin(angle)));
    level->cacheCameraDistances();
    level->trackPlayerInteractions();
    state.update(1.0f / 30.0f, nullptr);
    InterpolatorManager::getInstance()->update(1.0f / 30.0f);
    ASSERT_EQ(Application::getFastPathSkeletalAnimThreadPool()->getQueuedCount(), 0u) << "frame " << frame;
    // The game thread reads the drone's target while no job runs, and between frames changes
    // the drone's pick.
    if (frame % 17u == 0u)
      drone.skillTarget = interactors[(frame / 17u) % kInteractors]->getGameObject();
    uint32_t shown = 0u;
    for (uint32_t slot = 0u; slot < Vantrel::HardCodedGameplay::kHintSlotCount; ++slot)
    {
      const Tessel::UI3D::Shape* panel = hints.panel(slot);
      const auto* interaction = static_cast<const InteractionComponent*>(hints.gameplay->m_InteractorHintSlots[slot].component.getLive());
      if (!panel->getVisible())
        continue;
      ++shown;
      ASSERT_NE(interaction, nullptr) << "frame " << frame << " slot " << slot;
      EXPECT_EQ(panel->getParentGameObjectName(), interaction->getGameObject()->getName()) << "frame " << frame;
    }
    framesWithPanels += shown > 0u ? 1u : 0u;
    framesWithDroneFocus += state.m_CurrentInteraction.getLive() != nullptr ? 1u : 0u;
  }
  EXPECT_EQ(state.getHintJobRuns(0u), before + kHintFrames);
  EXPECT_GT(framesWithPanels, kHintFrames / 2u);
  EXPECT_TRUE(Vantrel::HardCodedGameplay::getInteractorHintDroneTarget().valid());
  EXPECT_GT(framesWithDroneFocus, 0u) << "the drone focuses interactors";
  state.m_Player = nullptr;
  state.m_PlayerDrone = nullptr;
  Globals::inputSystem = nullptr;
}
} // namespace interactor_hint_threads_test
