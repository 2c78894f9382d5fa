// Single steps of activation and deactivation: the drone slots rebuilt from the inventory (the
// basic module equipped when no module is), the finisher hold and the influence overlay mark
// cleared, the held buttons forgotten when the state gives the input up, and the application
// module told that a save game may load.

#include "VTApplicationModule.h"
#include "TesselUI3DShapeManager.h"
#include "VTQuickSlotWorld.h"
#include "VTUIEnemyMarker.h"

#include <gtest/gtest.h>

namespace
{
using namespace ActionStateTest;

// Tests that call this end with onDeactivate(nullptr) themselves, since no fixture here does it
// for them.
void activate(Vantrel::NextMainGameState& p_State)
{
  p_State.setActive(true);
  p_State.onActivate();
}

TEST(NextMainPlayActivation, ActivationRebuildsTheDroneSlotsAndEquipsTheBasicModuleWhenNoneIs)
{
  QuickSlotWorld w;
  const Ptr<ItemInstance> basic = w.module("item_drone_basic", false, false);
  activate(w.state);
  // The item's own flags and slot 0 must agree, and the slot has to hold this very instance, not
  // just a module of the same name.
  EXPECT_TRUE(basic->isEquipped());
  EXPECT_TRUE(basic->isFavorite());
  EXPECT_EQ(w.state.m_DroneSlots[0].item.getLive(), basic.get());
  w.state.onDeactivate(nullptr);
}

// The state was left with the finisher prompt up over a locked enemy; its next activation
// starts without it.
TEST(NextMainPlayActivation, ActivationClearsTheFinisherHoldAndTheOverlayMark)
{
  QuickSlotWorld w;
  // The shape manager and the marker are not used by name again; they only have to exist while the
  // state runs. Declared after the world, they are destroyed before it, the marker first.
  Tessel::UI3D::ShapeManager shapes;
  Vantrel::UIEnemyMarker marker;
  const Ptr<GameObject> enemy = w.world.offerFinisher();
  ASSERT_TRUE(w.state.m_FinisherHoldActive) << "the prompt rose";
  // Raised by hand, so that the false expected below can only come from the activation.
  w.state.m_HudFlagA = true;
  activate(w.state);
  EXPECT_FALSE(w.state.m_FinisherHoldActive);
  EXPECT_FALSE(w.state.m_HudFlagA);
  w.state.onDeactivate(nullptr);
  w.world.withdrawFinisher();
}

TEST(NextMainPlayActivation, DeactivationForgetsTheHeldButtons)
{
  QuickSlotWorld w;
  activate(w.state);
  w.world.input->setActionValue(Name32("attack_horz"), 1.0f);
  w.state.onDeactivate(nullptr);
  EXPECT_FLOAT_EQ(w.world.input->getActionValue(Name32("attack_horz")), 0.0f) << "no button stays down behind the state";
}

TEST(NextMainPlayActivation, PreparingForAGameLoadRaisesTheModulesLoadFlag)
{
  QuickSlotWorld w;
  // The flag has to be down first, or the check after the call would prove nothing.
  ASSERT_FALSE(w.world.module->isGameLoadPrepared());
  w.state.prepareForGameLoad();
  EXPECT_TRUE(w.world.module->isGameLoadPrepared());
}
} // namespace

namespace
{
TEST(NextMainPlayActivation, TheQuickSlotActionsTakeTheBindingTimeOut)
{
  QuickSlotWorld w;
  w.state.setActive(true);
  w.state.setInputBindingTimeouts(0.4f);
  int set = 0;
  for (const char* group : {"activate_drone", "reactivate_drone", "activate_injectible", "show_drone_wheel", "show_injectible_wheel"})
  {
    // Each group is tried under its bare name and with two numbered suffixes, which makes 5 * 3 =
    // 15 actions.
    for (const std::string& action : {std::string(group), std::string(group) + "_1", std::string(group) + "_4"})
    {
      EXPECT_FLOAT_EQ(w.world.input->getUserInputActionEventBindingTimeout(Name32(action.c_str())), 0.4f) << action;
      ++set;
    }
  }
  EXPECT_EQ(set, 15);
  // The second time-out differs from the first, so reading 0.4 afterwards shows that the call with
  // 0.9 was ignored. The action read here, with suffix 2, is not in the loop above, so it also
  // shows that the first call reached it.
  w.state.setActive(false);
  w.state.setInputBindingTimeouts(0.9f);
  EXPECT_FLOAT_EQ(w.world.input->getUserInputActionEventBindingTimeout(Name32("show_drone_wheel_2")), 0.4f)
      << "an inactive state leaves the time-outs";
}

TEST(NextMainPlayActivation, TheCacheKeepsTheSecondDataHolderAndItsDroneInventory)
{
  QuickSlotWorld w;
  Ptr<GameObject> holder(new GameObject(Name32("gui_data")));
  Ptr<GameObject> droneInventory(new GameObject(Name32("char_drone_inventory")));
  holder->addChild(droneInventory);
  w.world.module->setGlobalDataObject(holder);
  ASSERT_TRUE(w.state.cachePlayerData());
  EXPECT_EQ(w.state.m_ItemDisplayRoot, holder.get());
  EXPECT_EQ(w.state.m_ItemDisplayModel, droneInventory.get());
  // With the global data object gone, caching again has to clear the pointer, not keep the one
  // from the first call.
  w.world.module->setGlobalDataObject(Ptr<GameObject>());
  w.state.cachePlayerData();
  EXPECT_EQ(w.state.m_ItemDisplayRoot, nullptr);
}

TEST(NextMainPlayActivation, WithoutCameraSmoothingThePadGetsTheMouseSensitivities)
{
  QuickSlotWorld w;
  Ptr<GameObject> camera(new GameObject(Name32("thirdPersonCamera")));
  auto* controller = new CameraControllerComponent();
  // The sensitivities are applied only to a controller that follows the hero.
  controller->setReferenceObjectName(Name32("char_hero"));
  camera->addComponent(Ptr<GameObjectComponent>(controller));
  w.state.m_CameraController = camera->getComponent<CameraControllerComponent>();
  controller->setCameraControllerType(1u);
  const struct
  {
    bool smoothing;
    uint32_t device;
    // The pad is device 2. It gets its own 8.0 only while smoothing is on; the other three
    // combinations give the mouse's 8.8.
    float motion;
  } cases[] = {{true, 2u, 8.0f}, {true, 1u, 8.8f}, {false, 2u, 8.8f}, {false, 1u, 8.8f}};
  for (const auto& c : cases)
  {
    ASSERT_TRUE(w.world.module->setPropertyValue(Name32("CameraSmoothingEnabled"), c.smoothing ? "1" : "0"));
    w.world.input->setInputDeviceTypeUsedLast(c.device);
    w.state.applyCameraControllerSensitivity();
    EXPECT_FLOAT_EQ(controller->m_SensitivityMotion, c.motion) << c.smoothing << "/" << c.device;
  }
  // The last two cases leave smoothing off, so it is switched on again before the test ends.
  ASSERT_TRUE(w.world.module->setPropertyValue(Name32("CameraSmoothingEnabled"), "1"));
}
} // namespace
