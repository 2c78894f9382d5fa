// Steps of the module's start that depend on the device the player last used, and the
// item-received notice that hands its item to the action-driven state.

#include "TesselCoreCursor.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreItem.h"
#include "TesselCoreItemEvents.h"
#include "TesselCoreSoundSystem.h"
#include "TesselCoreTimer.h"
#include "TesselUI3DShapeManager.h"
#include "VTNextMainGameState.h"
#include "VTTestWorld.h"

#include <gtest/gtest.h>

namespace
{
using Tessel::Core::Cursor;
using Tessel::Core::Next::InputSystem;

// Without a game mode description the start pushes "Menu": with a pad in use the pointer starts
// on the menu's top edge, with keyboard and mouse it stays where it was.
TEST(AppModuleLeftSteps, MenuStartMovesThePointerOnlyForAPad)
{
  const struct
  {
    const char* what;
    uint32_t device;
    float x;
    float y;
  } cases[] = {
      {"pad", InputSystem::kControllerDevice, 0.5f, 0.0f},
      {"keyboard and mouse", InputSystem::kKeyboardAndMouseDevice, 0.25f, 0.75f},
      {"no input yet", 0u, 0.25f, 0.75f},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    Cursor::setPosition(0.25f, 0.75f);
    VantrelTest::TestWorld world([&](Tessel::Core::Application& p_App) {
      p_App.setGameMode("NoDescribedMode");
      if (Tessel::Core::Globals::inputSystem == nullptr)
        Tessel::Core::Globals::inputSystem = new InputSystem();
      Tessel::Core::Globals::inputSystem->setInputDeviceTypeUsedLast(c.device);
    });
    EXPECT_FLOAT_EQ(Cursor::getRelativePositionX(), c.x);
    EXPECT_FLOAT_EQ(Cursor::getRelativePositionY(), c.y);
    EXPECT_EQ(Tessel::Core::GameStateManager::getInstance()->getTopGameStateName(), Tessel::Foundation::Name32("Menu"));
  }
}

// An item the hero receives: the notice goes on screen in the module's next banner update, and
// from then on the action-driven state offers that item, so that its pick-up presentation shows
// it. Before the notice, and for an item the hero does not get, nothing is offered.
TEST(AppModuleLeftSteps, ItemReceivedNoticeOffersItsItemToThePickUp)
{
  using namespace Tessel::Core;
  using Tessel::Foundation::Name32;
  const Name32 detailsSound(0x769E87BCu);
  {
    VantrelTest::TestWorld world([](Application& p_App) { p_App.setGameMode("None"); });
    Vantrel::VantrelAppModule& module = *world.module;
    ASSERT_TRUE(Vantrel::NextMainGameState::hasInstance());
    Vantrel::NextMainGameState& state = *Vantrel::NextMainGameState::getInstance();
    GameObject* hero = module.getPlayer();
    ASSERT_NE(hero, nullptr);
    ItemType* rifle = ItemTypeManager::getInstance()->addItemType(Name32("item_rifle"), 0x2u);
    hero->findComponent<InventoryComponent>()->addItem(Name32("item_rifle"), 1u);
    const auto receive = [](GameObject* p_Receiver) {
      Object sender(Name32("inventory"));
      sender.fireEvent(Name32("EventItemAddedToInventory"), new ItemAddedEventArgs(&sender, p_Receiver, Name32("item_rifle"), 1));
    };

    GameObject stranger(Name32("stranger"));
    receive(&stranger);
    module.updateItemBanners();
    EXPECT_EQ(state.getOfferedItemType(), nullptr);
    SoundSystem::playUISound(Name32("before"), false);
    state.showItemPickupDetails();
    EXPECT_EQ(SoundSystem::getLastUISound(), Name32("before"));

    receive(hero);
    ASSERT_EQ(module.getPendingItemEvents().size(), 1u);
    EXPECT_EQ(state.getOfferedItemType(), nullptr);
    module.updateItemBanners();
    EXPECT_TRUE(module.getPendingItemEvents().empty());
    EXPECT_TRUE(module.getLastBannerSequence().valid());
    EXPECT_EQ(state.getOfferedItemType(), rifle);
    state.showItemPickupDetails();
    EXPECT_EQ(SoundSystem::getLastUISound(), detailsSound);
    TimedActionSequenceManager::getInstance()->cancelAllSequences();
  }
  // The item types go after the world, whose hero and HUD still hold the hero's weapon type
  // while its game states are popped.
  ItemTypeManager::getInstance()->clear();
}

// A sequence still playing when a game ends goes with it: the instant message of one game does
// not hold back the banners of a game started after it in the same process.
TEST(AppModuleLeftSteps, ReliabilityASequencePlayingWhenAGameEndsIsNotPlayingInTheNext)
{
  using namespace Tessel::Core;
  using Tessel::Foundation::Name32;
  const Name32 instantMessage(0xE810BC52u);
  // The notification's line is a shape of the game's 3D UI, which the renderer's UI owns.
  Tessel::UI3D::ShapeManager shapes;
  {
    VantrelTest::TestWorld world([](Application& p_App) { p_App.setGameMode("None"); });
    ASSERT_TRUE(world.module->addGenericNotificationById(Name32(0x6C201CB8u), Name32(), 5.0f, false, Name32(), false, 0u,
                                                         Name32(), Name32()));
    ASSERT_TRUE(TimedActionSequenceManager::getInstance()->isActionSequencePlaying(instantMessage));
  }
  VantrelTest::TestWorld next([](Application& p_App) { p_App.setGameMode("None"); });
  EXPECT_FALSE(TimedActionSequenceManager::getInstance()->isActionSequencePlaying(instantMessage));
}
} // namespace
