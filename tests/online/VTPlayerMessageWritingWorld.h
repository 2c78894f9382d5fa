#pragma once
// A small world for the message panel's tests: the game's module and game states, a main level
// with a physics scene, the player with a camera behind it looking along +z, and the panel's
// three writing slots with nothing composed. The panel's module state goes back to a closed
// panel with empty message slots on both ends.

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCameraComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreGameState.h"
#include "TesselCoreLevel.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCorePhysics.h"
#include "TesselCoreSoundSystem.h"
#include "TesselNetworkingMasterserverConnection.h"
#include "VTApplicationModule.h"
#include "VTNextMainGameState.h"
#include "VTOnlinePlayerMessages.h"

#include <glm/gtx/quaternion.hpp>

#include <memory>

namespace PlayerMessageWriting
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Messages = Vantrel::PlayerMessages;

inline const Name32 kWritingLevel("message_level");
inline const Name32 kPanelSoundAccept(0x072e6d71u);
inline const Name32 kPanelSoundBack(0xcfec276cu);
inline const Name32 kPanelSoundDenied(0x349ee6fcu);
inline const Name32 kPanelSoundMove(0x7d615da6u);

inline void resetPanel()
{
  Messages::resetPanelFlags();
  Messages::ms_ReadIndex = -1;
  Messages::ms_FocusIndex = -1;
  Messages::ms_Vertical = false;
  Messages::ms_CurrentSlot = 0;
  Messages::ms_CurrentCategory = 0;
  Messages::ms_CurrentWordPosition = 0;
  Messages::ms_PlacementValid = false;
  Messages::ms_PlacementBlocked = false;
  Messages::ms_OverlapFlags.fill(false);
  Messages::ms_StickRepeatTimers[0] = Messages::ms_StickRepeatTimers[1] = 0.0f;
  Messages::ms_WritingPanel = Vantrel::WritingPanelShapes();
  Messages::ms_ReadShapes.clear();
  Messages::ms_WritingSlots.clear();
  for (int i = 0; i < 3; ++i)
    Messages::ms_WritingSlots.push_back(Vantrel::WritingSlot());
  Messages::ms_Records.fill(Vantrel::OnlinePlayerMessageSlot());
  Messages::ms_Visible.fill(false);
  Messages::ms_AuthorKinds.fill(Vantrel::kAuthorNone);
  Messages::ms_Colliders.clear();
  for (int i = 0; i < Messages::kMessageSlotCount; ++i)
    Messages::ms_Colliders.push_back(Vantrel::MessageCollider());
  Tessel::Networking::MasterserverConnection::setState(Tessel::Networking::MasterserverConnection::StateOffline);
}

class WritingWorld
{
public:
  WritingWorld()
  {
    PhysicsScene::getInstance()->clear();
    application = new Application();
    module = new Vantrel::VantrelAppModule(Name32("Ostrakon 2"));
    application->setApplicationModule(module);
    m_GameStates = std::make_unique<GameStateManager>();
    module->createGameStates();
    Ptr<Level> level(new Level(kWritingLevel));
    level->setPxSceneEnabled(true);
    LevelManager::getInstance()->setMainLevel(level);
    player = Ptr<GameObject>(new GameObject(Name32("player")));
    player->addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
    player->addComponent(Ptr<GameObjectComponent>(new ActorControllerComponent()));
    player->addComponent(Ptr<GameObjectComponent>(new CharacterStatsComponent()));
    player->findComponent<CharacterStatsComponent>()->setHealth(1.0f);
    application->setPlayer(0u, player);
    level->addObject(player);
    camera = Ptr<GameObject>(new GameObject(Name32("camera")));
    camera->addComponent(Ptr<GameObjectComponent>(new CameraComponent()));
    level->addObject(camera);
    level->setActiveCamera(camera.get());
    // The action-driven state reads with the level's camera.
    if (Vantrel::NextMainGameState* state = Vantrel::NextMainGameState::getInstancePtr())
      state->m_Camera = camera->getComponent<CameraComponent>();
    resetPanel();
  }
  ~WritingWorld()
  {
    resetPanel();
    PhysicsScene::getInstance()->clear();
    application->setPlayer(0u, Ptr<GameObject>());
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
    m_GameStates.reset();
    delete application;
  }
  WritingWorld(const WritingWorld&) = delete;
  WritingWorld& operator=(const WritingWorld&) = delete;

  // The camera looks along the direction (its +z turned onto it).
  void look(const glm::vec3& p_Direction)
  {
    camera->setWorldOrientation(glm::rotation(glm::vec3(0.0f, 0.0f, 1.0f), glm::normalize(p_Direction)));
  }
  // The eye of the panel's rules: 150 units above the player's feet.
  glm::vec3 eye() const { return player->getWorldPosition() + glm::vec3(0.0f, 150.0f, 0.0f); }
  bool soundPlayed(Name32 p_Sound) const { return SoundSystem::getUISoundCount() > m_Sounds && SoundSystem::getLastUISound() == p_Sound; }
  void markSounds() { m_Sounds = SoundSystem::getUISoundCount(); }

  // Composes words into the slots (colour ids too) as the carousel would leave them.
  static void compose(std::initializer_list<int32_t> p_Words)
  {
    int32_t slot = 0;
    for (int32_t word : p_Words)
    {
      Messages::ms_WritingSlots[static_cast<unsigned char>(slot)].wordId = word;
      Messages::ms_WritingSlots[static_cast<unsigned char>(slot)].wordPosition = word != 0 ? 1 : 0;
      ++slot;
    }
  }

  Application* application = nullptr;
  Vantrel::VantrelAppModule* module = nullptr;
  Ptr<GameObject> player;
  Ptr<GameObject> camera;

private:
  std::unique_ptr<GameStateManager> m_GameStates;
  uint32_t m_Sounds = 0u;
};
} // namespace PlayerMessageWriting
