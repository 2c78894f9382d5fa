// Single steps of activation and deactivation: the drone slots rebuilt from the inventory (the
// basic module equipped when no module is), the finisher hold and the influence overlay mark
// cleared, the held buttons forgotten when the state gives the input up, and the application
// module told that a save game may load.

#include "VTApplicationModule.h"
#include "VTQuickSlotWorld.h"

#include <gtest/gtest.h>

namespace
{
using namespace ActionStateTest;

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
  EXPECT_TRUE(basic->isEquipped());
  EXPECT_TRUE(basic->isFavorite());
  EXPECT_EQ(w.state.m_DroneSlots[0].item.getLive(), basic.get());
  w.state.onDeactivate(nullptr);
}

TEST(NextMainPlayActivation, ActivationClearsTheFinisherHoldAndTheOverlayMark)
{
  QuickSlotWorld w;
  w.state.m_FinisherHoldActive = true;
  w.state.m_HudFlagA = true;
  activate(w.state);
  EXPECT_FALSE(w.state.m_FinisherHoldActive);
  EXPECT_FALSE(w.state.m_HudFlagA);
  w.state.onDeactivate(nullptr);
}

TEST(NextMainPlayActivation, DeactivationForgetsTheHeldButtons)
{
  QuickSlotWorld w;
  activate(w.state);
  w.world.input->setActionValue(Name32("attack_horz"), 1.0f);
  const uint32_t resets = w.world.input->getKeyStatusResetCount();
  w.state.onDeactivate(nullptr);
  EXPECT_EQ(w.world.input->getKeyStatusResetCount(), resets + 1u);
  EXPECT_FLOAT_EQ(w.world.input->getActionValue(Name32("attack_horz")), 0.0f) << "no button stays down behind the state";
}

TEST(NextMainPlayActivation, PreparingForAGameLoadRaisesTheModulesLoadFlag)
{
  QuickSlotWorld w;
  ASSERT_FALSE(w.world.module->isGameLoadPrepared());
  w.state.prepareForGameLoad();
  EXPECT_TRUE(w.world.module->isGameLoadPrepared());
}
} // namespace
