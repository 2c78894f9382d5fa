// Steps of the key-driven state's frame around the player: the experience drain and the combat
// XP boost, the pad pulled out, the destruction message and the exo suit's sub-models.

#include "TesselCoreGameMessageManager.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreWin32InputDeviceHelper.h"
#include "VTActionStateWorld.h"
#include "VTMainGameState.h"

#include <gtest/gtest.h>

namespace
{
using namespace ActionStateTest;
using Vantrel::MainGameState;

struct UpdateStepsWorld
{
  World world;
  MainGameState& state = *MainGameState::getInstance();
  UpdateStepsWorld() { state.refreshPlayerReferences(); }
  ~UpdateStepsWorld()
  {
    state.combatXpBoostPending = false;
    if (state.m_DestructionMessage != nullptr)
      GameMessageManager::getInstance()->remove(state.m_DestructionMessage, false);
    state.m_DestructionMessage = nullptr;
  }
};

TEST(MainGameStateUpdateSteps, ExperienceDrainsAndTheCombatBoostRisesInShrinkingSteps)
{
  const struct
  {
    float gain;
    float boosted;
  } cases[] = {{1.0f, 1.1f}, {1.45f, 1.5f}, {1.7f, 1.75f}, {1.99f, 2.0f}, {2.5f, 2.525f}, {2.99f, 3.0f}, {3.0f, 3.0f}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.gain);
    UpdateStepsWorld w;
    w.world.stats().setCurrentCombatXPGainModifier(c.gain);
    w.state.combatXpBoostPending = true;
    w.state.updateExperience(0.1f);
    EXPECT_NEAR(w.world.stats().getCurrentCombatXPGainModifier(), c.boosted, 1e-5f);
    EXPECT_FALSE(w.state.combatXpBoostPending);
    w.state.updateExperience(0.1f);
    EXPECT_NEAR(w.world.stats().getCurrentCombatXPGainModifier(), c.boosted, 1e-5f) << "once per boost";
  }
  UpdateStepsWorld w;
  w.world.stats().setCurrentExperience(100.0f);
  w.world.data().setFloatVariable(Name32(0xF22670CCu), 30.0f);
  w.state.updateExperience(2.0f);
  EXPECT_FLOAT_EQ(w.world.stats().getCurrentExperience(), 40.0f);
  w.state.updateExperience(2.0f);
  EXPECT_FLOAT_EQ(w.world.stats().getCurrentExperience(), 0.0f) << "never below nothing";
}

TEST(MainGameStateUpdateSteps, APadPulledOutEndsTheFrameAfterItsCheck)
{
  // Frames of 1 s, 1 s and 0.5 s after a frame with the pad plugged in: the check counts its
  // two seconds down from there, and a missing pad is looked for again every half second.
  const struct
  {
    const char* label;
    uint32_t device;
    bool connected;
    bool ends[3];
    float timer[3];
  } cases[] = {
      {"pad gone", 2u, false, {false, true, true}, {1.0f, 0.5f, 0.5f}},
      {"pad there", 2u, true, {false, false, false}, {2.0f, 2.0f, 2.0f}},
      {"keyboard", 1u, false, {false, false, false}, {1.0f, 0.0f, 2.0f}},
  };
  const float frames[3] = {1.0f, 1.0f, 0.5f};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    UpdateStepsWorld w;
    Win32InputDeviceHelper::reset();
    Win32InputDeviceHelper::setPlatformConnected(0u, true);
    Win32InputDeviceHelper::refreshConnectedState(0u);
    Globals::inputSystem->setInputDeviceTypeUsedLast(c.device);
    EXPECT_FALSE(w.state.padDisconnected(0.016f));
    Win32InputDeviceHelper::setPlatformConnected(0u, c.connected);
    Win32InputDeviceHelper::refreshConnectedState(0u);
    for (int frame = 0; frame < 3; ++frame)
    {
      SCOPED_TRACE(frame);
      EXPECT_EQ(w.state.padDisconnected(frames[frame]), c.ends[frame]);
      EXPECT_FLOAT_EQ(w.state.m_ControllerCheckTimer, c.timer[frame]);
    }
    Globals::inputSystem->setInputDeviceTypeUsedLast(0u);
    Win32InputDeviceHelper::reset();
  }
}

TEST(MainGameStateUpdateSteps, TheDestructionMessageLivesWhileADestructionAnimationPlays)
{
  UpdateStepsWorld w;
  SkeletalAnimationInstance* animation =
      w.world.skeleton().playAnimation(Name32(0xA367CECFu), Name32(), SkeletalAnimationInstance::PlaybackInfo(), false);
  w.state.updateDestructionMessage();
  GameMessage* message = w.state.m_DestructionMessage;
  ASSERT_NE(message, nullptr);
  const GameMessageDesc* desc = GameMessageManager::getInstance()->getDesc(message);
  ASSERT_NE(desc, nullptr);
  EXPECT_EQ(desc->name, Name32("player_destruction_msg"));
  EXPECT_EQ(desc->flags, 0x200080u);
  w.state.updateDestructionMessage();
  EXPECT_EQ(w.state.m_DestructionMessage, message) << "one message while it plays";
  animation->stop();
  w.state.updateDestructionMessage();
  EXPECT_EQ(w.state.m_DestructionMessage, nullptr);
  EXPECT_FALSE(GameMessageManager::getInstance()->contains(message));
}

TEST(MainGameStateUpdateSteps, TheExoSuitShowsItsCombatSubModels)
{
  for (const bool combat : {false, true})
  {
    SCOPED_TRACE(combat ? "in combat" : "at ease");
    UpdateStepsWorld w;
    w.world.skeleton().setAnimationSelectorActionHint(Name32(combat ? "combat" : "none"));
    Ptr<GameObject> head(new GameObject(Name32("head")));
    Ptr<GameObject> exo(new GameObject(Name32("exo")));
    auto* exoModel = new ModelComponent();
    exoModel->setModelName(Name32(0x527E6CD5u));
    exo->addComponent(Ptr<GameObjectComponent>(exoModel));
    head->addChild(exo);
    w.world.player->addChild(head);
    Ptr<GameObject> arm(new GameObject(Name32("arm_l")));
    Ptr<GameObject> otherExo(new GameObject(Name32("exo")));
    auto* otherModel = new ModelComponent();
    otherModel->setModelName(Name32("some_other_model"));
    otherExo->addComponent(Ptr<GameObjectComponent>(otherModel));
    arm->addChild(otherExo);
    w.world.player->addChild(arm);
    w.state.updateSubModelVisibility();
    EXPECT_EQ(exoModel->getSubModelVisibilityFlags(), combat ? 7u : 11u);
    EXPECT_EQ(otherModel->getSubModelVisibilityFlags(), 0xFFFFFFFFu) << "another model stays as it is";
  }
}
} // namespace
