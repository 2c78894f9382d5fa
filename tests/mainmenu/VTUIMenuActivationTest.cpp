/*
 * Puts the menu's game state on and off the state stack and checks what this does to the command
 * queue, the cursor, scene drawing, event connections, button prompts and the active binding set.
 * Tests usually empty the stack, set what the activation reads, such as the start page, the
 * started flag or the last input device, and then push "Menu". Queued commands are read without
 * being run, so those checks cover the planned steps and not their results. The started flag and
 * the input device live outside the menu, so tests that change them set them back.
 */
#include "VTMainMenuWorld.h"

#include "TesselCoreCursor.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreLevel.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTHardCodedGameplay.h"
#include "VTNextMainGameState.h"

#include <gtest/gtest.h>

#include <vector>

namespace VTUIMenuActivationTest
{
using Tessel::Core::EventArgs;
using Tessel::Core::EventHandler;
using Tessel::Core::Object;
using Tessel::Foundation::Name32;
using Vantrel::MenuCommand;
using Vantrel::UIMenu;
using VantrelTest::MainMenuWorld;

using Step = std::pair<int32_t, int32_t>;

// Kind and page of every queued command.
std::vector<Step> queued(const UIMenu& p_Menu)
{
  // Reduces each command to a pair, so a whole queue can be compared at once with its order.
  // Durations and wait flags are left out and need checks of their own.
  std::vector<Step> steps;
  for (const MenuCommand& command : p_Menu.commandQueue)
    steps.emplace_back(command.kind, command.page);
  return steps;
}

// Sets the device the engine believes was used last. The tests use 2 for a gamepad and put 0 back
// when they are done.
void setInputDevice(uint32_t p_Device)
{
  Tessel::Core::Globals::inputSystem->setInputDeviceTypeUsedLast(p_Device);
}

TEST(UIMenuActivation, TheStartPageFollowsTheGameAndTheStartScreen)
{
  MainMenuWorld world;
  const struct
  {
    int32_t startPage;
    // A started game turns PageNone and PageIntro into the pause page. PagePressStart is kept even
    // then, as the fifth case shows.
    bool gameStarted;
    uint32_t device;
    int32_t opened;
    // Decided by the start page the menu is pushed with: hidden for the first start.
    bool cursor;
  } cases[] = {
      {UIMenu::PageNone, false, 1u, UIMenu::PageIntro, true},
      {UIMenu::PageIntro, false, 1u, UIMenu::PageIntro, false},
      {UIMenu::PageNone, true, 1u, UIMenu::PageMainIngame, true},
      {UIMenu::PageIntro, true, 1u, UIMenu::PageMainIngame, false},
      {UIMenu::PagePressStart, true, 1u, UIMenu::PagePressStart, true},
      {UIMenu::PageMainStart, false, 2u, UIMenu::PageMainStart, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "start page " << c.startPage << (c.gameStarted ? " started" : "") << " device " << c.device);
    // The stack is emptied first so that the push is a fresh activation. Flag, device and start
    // page must all be set before it, because the activation decides by them.
    world.states().popAllGameStates();
    world.module().setGameHasBeenStarted(c.gameStarted);
    setInputDevice(c.device);
    UIMenu& menu = world.menu();
    menu.startPage = c.startPage;
    ASSERT_TRUE(world.states().pushGameState(Name32("Menu")));
    // The activation writes the page it chose back into startPage, so PageNone reads as PageIntro
    // or PageMainIngame afterwards.
    EXPECT_EQ(menu.startPage, c.opened);
    std::vector<Step> expected;
    // The intro comes in without the scene's turn.
    if (c.opened != UIMenu::PageIntro)
      expected.emplace_back(MenuCommand::TurnMenuScene, c.opened);
    // The sheet is disabled before the page is built and enabled as the last step, after the page
    // itself has been enabled.
    expected.insert(expected.end(), {{MenuCommand::DisableSheet, 0},
                                     {MenuCommand::BuildPage, c.opened},
                                     {MenuCommand::FadeInPage, c.opened},
                                     {MenuCommand::PushPage, c.opened},
                                     {MenuCommand::EnablePage, c.opened},
                                     {MenuCommand::EnableSheet, 0}});
    EXPECT_EQ(queued(menu), expected);
    // The fade is the fourth command when the scene turn comes first, and the third for the intro,
    // which has no turn.
    const MenuCommand& fadeIn = *std::next(menu.commandQueue.begin(), c.opened != UIMenu::PageIntro ? 3 : 2);
    EXPECT_FLOAT_EQ(fadeIn.duration, 0.2f);
    EXPECT_EQ(fadeIn.waitForDuration, 1u);
    if (c.opened != UIMenu::PageIntro)
    {
      EXPECT_FLOAT_EQ(menu.commandQueue.front().duration, 1.0f);
      // The scene turns while the page fades in: the fade alone holds the opening.
      EXPECT_EQ(menu.commandQueue.front().waitForDuration, 0u);
    }
    // The cursor does not follow the opened page alone: the intro shows it when reached from
    // PageNone and hides it when asked for as PageIntro.
    EXPECT_EQ(Tessel::Core::Cursor::isVisible(), c.cursor);
    EXPECT_EQ(menu.isCursorShown(), c.cursor);
    // Only the pause menu stops drawing the game behind it.
    EXPECT_EQ(Tessel::Core::Level::ms_SceneRenderingActive, c.opened != UIMenu::PageMainIngame);
  }
  world.states().popAllGameStates();
  // The last case opened PageMainStart, which leaves drawing on; this confirms that it is still on
  // with no state left on the stack.
  EXPECT_TRUE(Tessel::Core::Level::ms_SceneRenderingActive);
  setInputDevice(0u);
}

TEST(UIMenuActivation, TheSheetGetsATallerCanvasOnNarrowScreens)
{
  MainMenuWorld world;
  Tessel::UI3D::Shape* sheet = Tessel::UI3D::ShapeManager::getInstance()->getByName(Name32("sheet_game_menu"));
  ASSERT_NE(sheet, nullptr);
  const struct
  {
    uint32_t width;
    uint32_t height;
    // The width stays at 1920 and the height follows the window's shape, but never goes below
    // 1080. For 1280x1024 that is 1920 * 1024 / 1280 = 1536; for 2560x1080 it would be 810, so
    // 1080 is used.
    float nativeHeight;
  } cases[] = {{1280u, 1024u, 1536.0f}, {1920u, 1080u, 1080.0f}, {2560u, 1080u, 1080.0f}, {1024u, 768u, 1440.0f}};
  for (const auto& c : cases)
  {
    // Hidden on purpose, so that the visibility check at the end of the loop shows the size change
    // made the sheet visible again.
    sheet->setVisible(false);
    world.menu().onWindowSizeChanged(Tessel::Core::Rect2D{c.width, c.height, 0, 0});
    const auto* layout = sheet->getComponentByName<Tessel::UI3D::SheetComponent>();
    ASSERT_NE(layout, nullptr);
    EXPECT_FLOAT_EQ(layout->getNativeResolution().x, 1920.0f) << c.width << "x" << c.height;
    EXPECT_FLOAT_EQ(layout->getNativeResolution().y, c.nativeHeight) << c.width << "x" << c.height;
    EXPECT_TRUE(sheet->getVisible());
  }
}

TEST(UIMenuActivation, AGamepadPutsTheCursorOnTheFocusedButton)
{
  MainMenuWorld world;
  UIMenu& menu = world.menu();
  const struct
  {
    uint32_t device;
    uint32_t dialogMode;
    bool pageOpen;
    // The hash of the shape the cursor should move to; 0 means that no command may be queued.
    uint32_t target;
  } cases[] = {
      {2u, 4u, true, 0x6b118356u}, {2u, 5u, true, 0x6b118356u}, {2u, 3u, true, 0x6b128391u},
      {2u, 0u, true, 0x14e1e176u}, {2u, 0u, false, 0u},         {1u, 4u, true, 0u},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "device " << c.device << " dialog " << c.dialogMode << (c.pageOpen ? " page" : ""));
    // Queue and page stack are emptied for each case, because the check below expects exactly one
    // command.
    menu.commandQueue.clear();
    menu.pageStack.clear();
    if (c.pageOpen)
      menu.pageStack.push_back(UIMenu::PageLoadGame);
    // An open dialog takes precedence over the page: modes 3, 4 and 5 lead to dialog targets with
    // the page open, and only mode 0 leads to the page's own. With device 1 nothing moves, even in
    // mode 4.
    menu.dialogMode = c.dialogMode;
    EXPECT_FALSE(menu.onInputDeviceChanged(c.device));
    if (c.target == 0u)
    {
      EXPECT_TRUE(menu.commandQueue.empty());
      continue;
    }
    // Stops the test if the queue is empty, since front() must not be called on an empty queue.
    ASSERT_EQ(menu.commandQueue.size(), 1u);
    EXPECT_EQ(menu.commandQueue.front().kind, MenuCommand::MoveCursorToShape);
    EXPECT_EQ(menu.commandQueue.front().target.getName(), Name32(c.target));
  }
  // The last case leaves dialog mode 4 and a page behind, so both are cleared here.
  menu.dialogMode = 0u;
  menu.pageStack.clear();
}

// Counts how often the state reports being pushed and popped, separately from the handlers the
// menu connects for itself.
struct StackEvents
{
  uint32_t pushed = 0u;
  uint32_t popped = 0u;
  bool onPushed(EventArgs&)
  {
    ++pushed;
    return false;
  }
  bool onPopped(EventArgs&)
  {
    ++popped;
    return false;
  }
};

TEST(UIMenuActivation, EveryActivationHandlerIsConnectedOnceWhileTheMenuIsUp)
{
  MainMenuWorld world;
  UIMenu& menu = world.menu();
  const struct
  {
    // Some events are named by text and others by hash; the connection count is looked up by the
    // event together with its handler.
    Name32 event;
    EventHandler handler;
  } handlers[] = {
      {Name32("EventSettingsFileLoaded"), EventHandler::bind<&UIMenu::onEventSettingsFileLoaded>(&menu)},
      {Name32(0x96699aabu), EventHandler::bind<&UIMenu::onEventSaveListChanged>(&menu)},
      {Name32(0xd3b5ee81u), EventHandler::bind<&UIMenu::onEventSaveDeleted>(&menu)},
      {Name32(0x79c40400u), EventHandler::bind<&UIMenu::onEventSaveListRequested>(&menu)},
      {Name32(0x950a3e1eu), EventHandler::bind<&UIMenu::onEventIgnored>(&menu)},
      {Name32(0x81938f53u), EventHandler::bind<&UIMenu::onEventSettingsReset>(&menu)},
      {Name32(0x38bfae1fu), EventHandler::bind<&UIMenu::onHoveredShapeChanged>(&menu)},
      {Name32(0x4bf34efeu), EventHandler::bind<&UIMenu::onSliderValueChanged>(&menu)},
      {Tessel::Core::Application::EventPlayerEngaged, EventHandler::bind<&UIMenu::onEventPlayerEngaged>(&menu)},
      {Tessel::Core::Application::EventPlayerEngagementFailed, EventHandler::bind<&UIMenu::onEventPlayerEngagementFailed>(&menu)},
  };
  // Checks all the handlers at once. The second argument only tells in a failure message which
  // moment was checked.
  const auto expectConnections = [&](uint32_t p_Count, const char* p_When) {
    for (const auto& h : handlers)
      EXPECT_EQ(Object::getGlobalConnectionCount(h.event, h.handler), p_Count) << h.event.toString() << " " << p_When;
  };
  // The world starts with the menu already up, so it has to be popped before the count of 0 can
  // hold.
  world.states().popAllGameStates();
  expectConnections(0u, "popped");
  StackEvents events;
  menu.connect(Tessel::Core::GameState::EventPushed, EventHandler::bind<&StackEvents::onPushed>(&events));
  menu.connect(Tessel::Core::GameState::EventPopped, EventHandler::bind<&StackEvents::onPopped>(&events));
  // The second round finds a connection the first pop left behind: the count would then be 2 after
  // the next push.
  for (int round = 0; round < 2; ++round)
  {
    ASSERT_TRUE(world.states().pushGameState(Name32("Menu")));
    expectConnections(1u, "pushed");
    // An activation of the state on top again (a level change) does not connect twice.
    menu.onActivate();
    expectConnections(1u, "activated again");
    world.states().popGameState();
    expectConnections(0u, "popped again");
  }
  // Two rounds give two pushes. The extra onActivate() call in each round is not a push and must
  // not be counted.
  EXPECT_EQ(events.pushed, 2u);
  EXPECT_EQ(events.popped, 2u);
  // The intro's end stays heard for the menu's whole life.
  menu.introPending = 1u;
  Object sender(Name32("intro"));
  // The menu is off the stack at this point, and the event comes from an unrelated object, yet the
  // menu still hears it.
  EXPECT_TRUE(sender.fireEvent(UIMenu::kEventIntroFinished, nullptr));
  EXPECT_EQ(menu.introPending, 0u);
}

TEST(UIMenuActivation, DeactivationHandsTheGameBack)
{
  MainMenuWorld world;
  UIMenu& menu = world.menu();
  world.states().popAllGameStates();
  ASSERT_TRUE(world.states().pushGameState(Name32("NextMain")));
  // The plate is visible before the push and hidden while the menu is up. That it is visible again
  // after the pop shows that the menu puts back the state it found.
  world.states().setBackgroundPlateVisible(true);
  world.module().setGameHasBeenStarted(true);
  // With a started game this start page opens the pause page, the one that stops scene drawing.
  menu.startPage = UIMenu::PageNone;
  ASSERT_TRUE(world.states().pushGameState(Name32("Menu")));
  EXPECT_FALSE(Tessel::Core::Level::ms_SceneRenderingActive);
  // The menu runs its pages while it is up.
  menu.pageStack.push_back(UIMenu::PageMainIngame);
  menu.pageStack.push_back(UIMenu::PageOptionsPc);
  // These fields are set to values other than 0, so the checks after the pop show a real reset and
  // not values that were never touched.
  menu.dialogMode = 3u;
  menu.slotScrollOffset = 4u;
  menu.lastOptionsPage = UIMenu::PageOptionsAudio;
  menu.pageLastFocusIds[UIMenu::PageMainIngame].setName(Name32("options"));
  world.states().setBackgroundPlateVisible(false);
  world.states().popGameState();
  EXPECT_EQ(menu.pageStack.size(), 0u);
  EXPECT_EQ(menu.dialogMode, 0u);
  EXPECT_EQ(menu.slotScrollOffset, 0u);
  EXPECT_EQ(menu.lastOptionsPage, 0u);
  // The remembered focus of a page is forgotten as well, so the next opening does not start on
  // "options".
  EXPECT_FALSE(menu.pageLastFocusIds[UIMenu::PageMainIngame].valid());
  EXPECT_TRUE(world.states().isBackgroundPlateVisible());
  EXPECT_TRUE(Tessel::Core::Level::ms_SceneRenderingActive);
  ASSERT_TRUE(Vantrel::NextMainGameState::hasInstance());
  // The game state gets a pointer to the menu's document and not a copy, so the menu must live as
  // long as the pointer is used.
  EXPECT_EQ(Vantrel::NextMainGameState::getInstance()->m_InputBindingsDocument, &menu.bindingsDocument);
  // The texts' button prompts follow the control schemes again.
  ASSERT_TRUE(Vantrel::HardCodedGameplay::hasInstance());
  // Held by reference on purpose: the last lookup in this test must see the maps as the second pop
  // left them.
  const auto& maps = Vantrel::HardCodedGameplay::getInstance()->m_InputNameMaps;
  const struct
  {
    uint32_t scheme;
    const char* button;
    Name32 shown;
  } prompts[] = {
      {0u, "dpad_left_64", Name32("dpad_right_64")}, {0u, "dpad_right_39", Name32(0x37dbeb6au)},
      {0u, "dpad_up_64", Name32(0x37deec22u)},       {1u, "btn_a_64", Name32("btn_b_64")},
      {1u, "btn_x_39", Name32("btn_a_39")},          {1u, "dpad_down_64", Name32("dpad_left_64")},
  };
  for (const auto& p : prompts)
  {
    const auto found = maps[p.scheme].find(Name32(p.button));
    // Stops before the entry is used if the button is missing, because the end iterator must not
    // be dereferenced.
    ASSERT_NE(found, maps[p.scheme].end()) << p.scheme << " " << p.button;
    EXPECT_EQ(found->second, p.shown) << p.scheme << " " << p.button;
  }
  // The custom scheme shows the button the player's bindings give each button's action.
  Vantrel::MainGameState::BindingSet custom;
  // The binding table goes from button to action, while the prompt map goes from the button in a
  // text to the button to show. With the drone action on A, a text that names Y has to show A.
  custom["KC_X360_PAD_A"] = "VK_ACTION_DRONE";
  menu.bindingTables[Vantrel::MainGameState::bindingSetIndex(0u, 2u)] = custom;
  ASSERT_TRUE(world.states().pushGameState(Name32("Menu")));
  // Filled again after the push, so that the pop reads this set whatever the activation did to the
  // table.
  menu.bindingTables[Vantrel::MainGameState::bindingSetIndex(0u, 2u)] = custom;
  world.states().popGameState();
  EXPECT_EQ(maps[2].at(Name32("btn_y_64")), Name32("btn_a_64"));
  world.module().setGameHasBeenStarted(false);
}

TEST(UIMenuActivation, PressStartEngagesThePlayer)
{
  MainMenuWorld world;
  UIMenu& menu = world.menu();
  const struct
  {
    int32_t page;
    // Whether the page puts the online terms off until a short wait is over; only the press-start
    // page does so here.
    bool waits;
  } cases[] = {{UIMenu::PagePressStart, true}, {UIMenu::PageMainStart, false}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.page);
    menu.commandQueue.clear();
    menu.pageStack.clear();
    menu.pageStack.push_back(static_cast<UIMenu::eMenuPage>(c.page));
    menu.pressStartPending = 1u;
    // The terms are required and not yet accepted in both cases, so the difference in the result
    // comes from the page alone.
    world.module().setOnlineTermsRequired(true);
    world.module().setOnlineTermsAccepted(false);
    menu.deferredOnlineTerms = 0u;
    // The menu's start event: the platform engages the player who pressed.
    menu.fireEvent(Name32(0x47225931u), new Tessel::Core::IntEventArgs(&menu, 0));
    // The pending mark is cleared on either page, even where nothing is queued.
    EXPECT_EQ(menu.pressStartPending, 0u);
    EXPECT_EQ(menu.deferredOnlineTerms, c.waits ? 1u : 0u);
    if (c.waits)
    {
      ASSERT_FALSE(menu.commandQueue.empty());
      EXPECT_EQ(menu.commandQueue.front().kind, MenuCommand::Wait);
      // The half second comes first in the queue, ahead of anything else that was added.
      EXPECT_FLOAT_EQ(menu.commandQueue.front().duration, 0.5f);
    }
    else
    {
      EXPECT_TRUE(menu.commandQueue.empty());
    }
  }
  // The requirement is held by the module and not by the menu, so it is set back here.
  world.module().setOnlineTermsRequired(false);
  menu.pageStack.clear();
}

TEST(UIMenuActivation, TheGameOpensTheMenuWithRealCommands)
{
  MainMenuWorld world;
  UIMenu& menu = world.menu();
  // At start the menu is up over the action-driven state, on its intro.
  EXPECT_EQ(world.states().getTopGameStateName(), Name32("Menu"));
  // No test code has pushed a state yet; this is what the world itself leaves after starting up.
  EXPECT_EQ(menu.startPage, UIMenu::PageIntro);

  world.states().popAllGameStates();
  ASSERT_TRUE(world.states().pushGameState(Name32("NextMain")));
  world.module().setGameHasBeenStarted(true);
  // Opens the menu through the module, as the game does, and must reach the same page as a push
  // with a started game.
  ASSERT_TRUE(world.module().openIngameMenu(true));
  EXPECT_EQ(menu.startPage, UIMenu::PageMainIngame);
  ASSERT_FALSE(menu.commandQueue.empty());
  // For any page but the intro the scene turn leads the queue, so it is enough to look at the
  // first command.
  EXPECT_EQ(menu.commandQueue.front().kind, MenuCommand::TurnMenuScene);
  EXPECT_EQ(menu.commandQueue.front().page, UIMenu::PageMainIngame);
  world.module().setGameHasBeenStarted(false);
}

TEST(UIMenuActivation, TheMenuTakesItsOwnBindingSetWhenOnTop)
{
  MainMenuWorld world;
  Tessel::Core::Next::InputSystem& input = *Tessel::Core::Globals::inputSystem;
  world.states().popAllGameStates();
  ASSERT_TRUE(world.states().pushGameState(Name32("NextMain")));
  // The menu goes on top of a game state, so that the pop at the end has another state to fall
  // back on.
  ASSERT_TRUE(world.states().pushGameState(Name32("Menu")));
  const Tessel::Core::ActionBindingState& bindings = input.getActionBindings();
  // The reference to the binding state stays good for the whole test; its active set changes as
  // states are pushed and popped.
  EXPECT_EQ(bindings.getActiveBindingSetName(), Name32("Menu"));
  // Every action the menu turns into a key is bound in the shipped set.
  for (const char* action : {"back", "select", "select_release", "select_hold", "move_up", "move_down", "move_left", "move_right",
                             "page_left", "page_right"})
    EXPECT_NE(bindings.getActiveBindingSet().find(Name32(action)), nullptr) << action;
  // Being bound and being enabled are separate: "select_hold" is in the set like the others, but
  // is switched off until it is needed.
  EXPECT_TRUE(bindings.isActionIdEnabled(Name32("select")));
  // The hold-to-accept ring only listens while its dialog asks for it.
  EXPECT_FALSE(bindings.isActionIdEnabled(Name32("select_hold")));
  world.states().popGameState();
  // Checks only that the menu's set is no longer active, and leaves open which set the game state
  // takes instead.
  EXPECT_NE(bindings.getActiveBindingSetName(), Name32("Menu"));
}
} // namespace VTUIMenuActivationTest
