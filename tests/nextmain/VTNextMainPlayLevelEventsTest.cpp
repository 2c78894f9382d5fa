// What the level events and the safe zone tell the online layer: the next level's data asked
// for before a change, the level's online data applied after it (not offline), the respawn
// data asked for in a safe zone, and the loot lit around a respawned player.

#include "TesselCoreInputSystem.h"
#include "VTActionStateWorld.h"
#include "VTGameplay.h"
#include "VTHintComponents.h"
#include "VTMasterserverConnection.h"

#include <gtest/gtest.h>

namespace
{
using namespace ActionStateTest;
using Vantrel::VTMasterserverConnection;

TEST(NextMainPlayWorldEvent, ALevelChangeAsksForTheNextLevelsDataAndAppliesItsOnlineData)
{
  const struct
  {
    const char* label;
    const char* next;
    bool offline;
    size_t requests;
    uint32_t applied;
  } cases[] = {
      {"to a gameplay level", "harbour", false, 1u, 1u},
      {"offline", "harbour", true, 1u, 0u},
      {"to the loading level", "loading_level", false, 0u, 0u},
  };
  for (const auto& c : cases)
  {
    World world;
    world.module->setOffline(c.offline);
    VTMasterserverConnection::resetCounters();
    const uint32_t corpses = Vantrel::PlayerCorpses::ms_LevelsLoaded;
    const uint32_t resets = Vantrel::PlayerMessages::ms_EditorResets;
    world.setMainLevel(Name32(c.next));
    ASSERT_EQ(VTMasterserverConnection::ms_LevelDataRequests.size(), c.requests) << c.label;
    if (c.requests > 0u)
    {
      EXPECT_EQ(VTMasterserverConnection::ms_LevelDataRequests.front().level, Name32(c.next)) << c.label;
      EXPECT_FALSE(VTMasterserverConnection::ms_LevelDataRequests.front().withDeathReport) << c.label;
    }
    EXPECT_EQ(VTMasterserverConnection::ms_LoadingDataApplications, c.applied) << c.label;
    EXPECT_EQ(Vantrel::PlayerCorpses::ms_LevelsLoaded, corpses + (c.requests > 0u ? 1u : 0u)) << c.label;
    EXPECT_EQ(Vantrel::PlayerMessages::ms_EditorResets, resets + 1u) << c.label << ": the message editor starts afresh";
    world.module->setOffline(false);
  }
  VTMasterserverConnection::resetCounters();
}

TEST(NextMainPlayWorldEvent, TheSafeZoneAsksForTheRespawnDataAndThePadIsLookedForAgain)
{
  for (uint32_t device : {1u, 2u})
  {
    World world;
    Ptr<GameObject> zone(new GameObject(Name32("safe_zone")));
    world.input->setLastInputDeviceType(device);
    VTMasterserverConnection::resetCounters();
    const uint32_t updates = world.input->getDeviceStateUpdateCount();
    const ObjectEventArgs entered(zone.get(), zone.get(), 0u);
    world.state->onSafeZoneEntered(&entered);
    ASSERT_EQ(VTMasterserverConnection::ms_EnemyRespawnRequests.size(), 1u);
    EXPECT_EQ(VTMasterserverConnection::ms_EnemyRespawnRequests.front().level, Name32("test_level"));
    EXPECT_EQ(world.input->getDeviceStateUpdateCount(), updates + (device == 2u ? 1u : 0u)) << device;
  }
  VTMasterserverConnection::resetCounters();
}

TEST(NextMainPlayWorldEvent, TheRespawnLightsTheLootNearThePlayer)
{
  World world;
  const struct
  {
    const char* model;
    float distance;
    bool lit;
  } cases[] = {{"item_loot", 1000.0f, true}, {"item_loot", 3600.0f, false}, {"crate", 100.0f, false}};
  std::vector<Ptr<GameObject>> objects;
  std::vector<ModelComponent*> models;
  PlayerActionComponent& action = *world.player->findComponent<PlayerActionComponent>();
  for (const auto& c : cases)
  {
    Ptr<GameObject> object(new GameObject(Name32("pickup")));
    object->setWorldPosition(glm::vec3(c.distance, 0.0f, 0.0f));
    object->addComponent(Ptr<GameObjectComponent>(new InteractionComponent()));
    Ptr<GameObject> shown(new GameObject(Name32("pickup_model")));
    auto* model = new ModelComponent();
    model->setModelName(Name32(c.model));
    shown->addComponent(Ptr<GameObjectComponent>(model));
    shown->addComponent(Ptr<GameObjectComponent>(new Vantrel::HintComponent(shown.get(), nullptr)));
    object->addChild(shown);
    action.trackInteraction(object->getComponent<InteractionComponent>());
    objects.push_back(object);
    models.push_back(model);
  }
  world.state->onSpawnPointActionEvent(nullptr);
  for (size_t i = 0; i < models.size(); ++i)
    EXPECT_EQ(models[i]->isModelOutlineEnabled(), cases[i].lit) << cases[i].model << " at " << cases[i].distance;
  EXPECT_FLOAT_EQ(world.state->m_CountdownD, 10.0f);
}
} // namespace
