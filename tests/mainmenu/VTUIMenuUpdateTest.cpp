/*
 * Steps a UIMenu through single frames and checks how it reacts to dialogs, controllers, the
 * master server, the intro and restricted content. A test puts one page on the stack with
 * showPage, sets menu fields and engine state by hand, calls updateMenu and reads the result from
 * the queue, the stack, the shapes or the engine. The world is declared first and EngineState
 * after it, so the engine state is reset while the world still exists. The hint line is tested
 * through updateInputHint directly, without a frame.
 */
#include "TesselCoreCombat.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreKeyEventArgs.h"
#include "TesselCorePlatformContext.h"
#include "TesselCoreResourcePackage.h"
#include "TesselCoreSettingsManager.h"
#include "TesselCoreWin32InputDeviceHelper.h"
#include "TesselNetworkingMasterserverConnection.h"
#include "VTMainMenuWorld.h"
#include "VTUIMenuTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using Tessel::Foundation::Name32;
using Tessel::Networking::MasterserverConnection;
using Vantrel::MenuCommand;
using Vantrel::UIMenu;
using VantrelTest::MainMenuWorld;

namespace VTUIMenuUpdateTest
{
// Frame counts below translate to time through this step: 30 frames are half a second, 60 are one
// second and 600 are ten.
constexpr float kUpdateFrame = 1.0f / 60.0f;

// Leaves the process-wide engine state as the next test expects it.
struct EngineState
{
  // The state is reset on entry as well as on exit, so a test does not depend on how an earlier
  // one left it.
  EngineState()
  {
    Tessel::Core::Win32InputDeviceHelper::reset();
    MasterserverConnection::setState(MasterserverConnection::StateOffline);
    MasterserverConnection::resetFailureStringID();
    Tessel::Core::ResourceManagerRegistry::setBackgroundLoadingActive(false);
  }
  ~EngineState()
  {
    Tessel::Core::Win32InputDeviceHelper::reset();
    MasterserverConnection::setState(MasterserverConnection::StateOffline);
    MasterserverConnection::resetFailureStringID();
    Tessel::Core::ResourceManagerRegistry::setBackgroundLoadingActive(false);
    // Tests add sequences under fixed names; they are dropped here so that the next test can add
    // the same names afresh.
    Tessel::Core::TimedActionSequenceManager::getInstance()->clear();
    if (Tessel::Core::Globals::inputSystem != nullptr)
      Tessel::Core::Globals::inputSystem->setInputDeviceTypeUsedLast(0u);
  }
  // A copy would reset the engine state in its own destructor, in the middle of the test that
  // still relies on it.
  EngineState(const EngineState&) = delete;
  EngineState& operator=(const EngineState&) = delete;
};

// The page goes straight onto the stack, not through a PushPage command, so no page change runs
// and the queue stays empty. The deferred flags and controlsTabPage keep their values, since
// resetMenu does not touch them.
void showPage(UIMenu& p_Menu, UIMenu::eMenuPage p_Page)
{
  VantrelTest::resetMenu(p_Menu);
  p_Menu.pageStack.push_back(p_Page);
}

// Looks through the whole queue for the kind and page together; the position and timing of the
// command do not matter.
bool queued(const UIMenu& p_Menu, int32_t p_Kind, int32_t p_Page)
{
  return std::any_of(p_Menu.commandQueue.begin(), p_Menu.commandQueue.end(),
                     [&](const MenuCommand& p_Command) { return p_Command.kind == p_Kind && p_Command.page == p_Page; });
}
} // namespace VTUIMenuUpdateTest

using namespace VTUIMenuUpdateTest;

// Each deferred flag is tried against each busy state, where it has to survive the frame, and then
// on an idle menu, where a single frame has to consume it.
TEST(UIMenuUpdate, DeferredDialogsOpenOnlyWhenTheMenuIsIdle)
{
  MainMenuWorld world;
  VantrelTest::MenuShapes shapeManager;
  EngineState engine;
  UIMenu& menu = world.menu();
  struct Case
  {
    const char* name;
    // A pointer to member lets the same loop set and read a different flag of the menu in each
    // case.
    uint8_t UIMenu::*flag;
  };
  const Case flags[] = {
      {"info", &UIMenu::deferredInfoDialog},
      {"save notice", &UIMenu::deferredSaveNotice},
      {"settings reset", &UIMenu::deferredSettingsResetDialog},
      {"bindings reset", &UIMenu::deferredBindingsResetDialog},
      {"online terms", &UIMenu::deferredOnlineTerms},
  };
  struct Busy
  {
    const char* name;
    void (*arrange)(UIMenu&);
  };
  const Busy busy[] = {
      {"a command queued", [](UIMenu& p_Menu) { p_Menu.queueMenuCommand(UIMenu::makeMenuCommand(MenuCommand::Wait, 0, 0.0f, 5.0f)); }},
      {"a dialog shown", [](UIMenu& p_Menu) { p_Menu.dialogMode = 3u; }},
      {"the press-start page", [](UIMenu& p_Menu) { p_Menu.pageStack.back() = UIMenu::PagePressStart; }},
  };
  for (const Case& flag : flags)
  {
    SCOPED_TRACE(flag.name);
    for (const Busy& b : busy)
    {
      SCOPED_TRACE(b.name);
      // Undoes what the previous busy state arranged. It has to come before arrange, because the
      // press-start case overwrites the top of the stack and needs a page there.
      showPage(menu, UIMenu::PageMainStart);
      menu.*flag.flag = 1u;
      b.arrange(menu);
      menu.updateMenu(kUpdateFrame, nullptr);
      EXPECT_EQ(menu.*flag.flag, 1u);
    }
    // The flag is not set again: the one held back through the busy states is the one that has to
    // be consumed now.
    showPage(menu, UIMenu::PageMainStart);
    menu.updateMenu(kUpdateFrame, nullptr);
    EXPECT_EQ(menu.*flag.flag, 0u);
  }

  // The online terms also wait while the settings synchronise.
  Tessel::Core::SettingsManager* settings = Tessel::Core::SettingsManager::getInstancePtr();
  ASSERT_NE(settings, nullptr);
  showPage(menu, UIMenu::PageMainStart);
  menu.deferredOnlineTerms = 1u;
  // The menu is idle here, so the settings synchronising is the one thing that can hold the terms
  // back.
  settings->setSyncing(true);
  menu.updateMenu(kUpdateFrame, nullptr);
  EXPECT_EQ(menu.deferredOnlineTerms, 1u);
  settings->setSyncing(false);
  menu.updateMenu(kUpdateFrame, nullptr);
  EXPECT_EQ(menu.deferredOnlineTerms, 0u);

  // A restart request is taken back once the player has been told.
  showPage(menu, UIMenu::PageMainStart);
  Tessel::Core::Application& application = *world.world->application;
  application.requestRestart();
  // The queued Wait makes the menu busy, so the restart request has to outlive this frame.
  // Clearing the queue afterwards frees the menu without waiting for the command to run out.
  menu.queueMenuCommand(UIMenu::makeMenuCommand(MenuCommand::Wait, 0, 0.0f, 5.0f));
  menu.updateMenu(kUpdateFrame, nullptr);
  EXPECT_TRUE(application.requiresRestart());
  menu.commandQueue.clear();
  menu.updateMenu(kUpdateFrame, nullptr);
  EXPECT_FALSE(application.requiresRestart());
  VantrelTest::resetMenu(menu);
}

TEST(UIMenuUpdate, UnpluggingTheLastControllerMovesTheControlsTabToTheKeyboard)
{
  MainMenuWorld world;
  VantrelTest::MenuShapes shapeManager;
  EngineState engine;
  UIMenu& menu = world.menu();
  Tessel::UI3D::Shape* tab = VantrelTest::menuShape(menu.optionsTabIds[2], "0xCB8C1E3D");
  auto* input = Tessel::Core::Globals::inputSystem;
  ASSERT_NE(input, nullptr);

  showPage(menu, UIMenu::PageOptionsControls);
  Tessel::Core::Win32InputDeviceHelper::setPlatformConnected(1u, true);
  // The controller is made the last used device so that the change to keyboard and mouse checked
  // at the end has to come from the menu.
  input->setInputDeviceTypeUsedLast(Tessel::Core::Next::InputSystem::kControllerDevice);
  menu.controlsTabPage = UIMenu::PageOptionsControls;
  menu.updateMenu(kUpdateFrame, nullptr);
  EXPECT_EQ(tab->getEnabledState(), 1u);
  EXPECT_FLOAT_EQ(tab->getAlphaValue(), 1.0f);
  EXPECT_EQ(menu.controlsTabPage, static_cast<uint32_t>(UIMenu::PageOptionsControls));
  // Value 4 in conditionFlags is set while a controller is connected; waitConditions uses the same
  // value for a dialog that waits for one.
  EXPECT_NE(menu.conditionFlags & 4u, 0u);

  Tessel::Core::Win32InputDeviceHelper::setPlatformConnected(1u, false);
  // The keyboard page replaces the controller page; building it resets the tabs, the next
  // frame greys the controller tab again.
  for (int frame = 0; frame < 40; ++frame)
    menu.updateMenu(kUpdateFrame, nullptr);
  EXPECT_EQ(menu.getCurrentMenuPage(), UIMenu::PageOptionsControlsMouse);
  // An empty queue shows that the page change has finished within the 40 frames, about 0.67
  // seconds, and has not started another.
  EXPECT_TRUE(menu.commandQueue.empty());
  EXPECT_EQ(tab->getEnabledState(), 0u);
  EXPECT_FLOAT_EQ(tab->getAlphaValue(), 0.25f);
  EXPECT_EQ(menu.controlsTabPage, static_cast<uint32_t>(UIMenu::PageOptionsControlsMouse));
  EXPECT_EQ(input->getInputDeviceTypeUsedLast(), Tessel::Core::Next::InputSystem::kKeyboardAndMouseDevice);
  EXPECT_EQ(menu.conditionFlags & 4u, 0u);
}

// Without a controller the tab's other page (the controller's) leads back to the keyboard's
// once: the replacement is queued when the controller's page has opened, not in every frame of
// its page change, which would chain page changes and hold the menu's keys for seconds.
TEST(UIMenuUpdate, TheControllersPageWithoutAControllerLeadsBackToTheKeyboardsOnce)
{
  MainMenuWorld world;
  VantrelTest::MenuShapes shapeManager;
  EngineState engine;
  UIMenu& menu = world.menu();
  // The returned shape is not needed; the call makes sure that the controller tab's id is valid
  // and that its shape exists before the menu updates it.
  VantrelTest::menuShape(menu.optionsTabIds[2], "0xCB8C1E3D");
  showPage(menu, UIMenu::PageOptionsControlsMouse);
  menu.controlsTabPage = UIMenu::PageOptionsControlsMouse;
  Tessel::Core::KeyEventArgs subPage;
  subPage.virtualKey = 77u;
  menu.onEventKeyPressed(&subPage);
  // The key has to have queued the controller's page; otherwise the loop below would run to its
  // limit without showing anything.
  ASSERT_TRUE(queued(menu, MenuCommand::PushPage, UIMenu::PageOptionsControls));
  // Two page changes of a fade each.
  int frames = 0;
  // Remembers that the controller's page was on top at some time. The test starts and ends on the
  // keyboard's page, so the final page alone could not tell a round trip from no change at all.
  bool controllersPage = false;
  // Runs until the queue is empty, the controller's page has been seen and the keyboard's page is
  // back. The limit of 60 frames, one second, ends the loop if page changes keep chaining, and the
  // checks below then fail.
  while ((!menu.commandQueue.empty() || !controllersPage || menu.getCurrentMenuPage() != UIMenu::PageOptionsControlsMouse) &&
         frames < 60)
  {
    menu.updateMenu(kUpdateFrame, nullptr);
    controllersPage = controllersPage || menu.getCurrentMenuPage() == UIMenu::PageOptionsControls;
    ++frames;
  }
  EXPECT_TRUE(controllersPage);
  EXPECT_TRUE(menu.commandQueue.empty()) << menu.commandQueue.size() << " commands left after " << frames << " frames";
  EXPECT_EQ(menu.getCurrentMenuPage(), UIMenu::PageOptionsControlsMouse);
  // One entry means that each page took the place of the one before it instead of being stacked on
  // top.
  EXPECT_EQ(menu.pageStack.size(), 1u);
  EXPECT_EQ(menu.controlsTabPage, static_cast<uint32_t>(UIMenu::PageOptionsControlsMouse));
}

TEST(UIMenuUpdate, AWaitingDialogAnswersItselfOnlyWhenAllItWaitsForIsThere)
{
  MainMenuWorld world;
  VantrelTest::MenuShapes shapeManager;
  EngineState engine;
  UIMenu& menu = world.menu();
  // Waits for the end of background loading and for a controller.
  showPage(menu, UIMenu::PageMainIngame);
  menu.dialogMode = 1u;
  // The conditions are bits: 1 for loading and 4 for the controller, together the 5 checked below.
  menu.waitConditions = 1u | 4u;
  for (int frame = 0; frame < 3; ++frame)
    menu.updateMenu(kUpdateFrame, nullptr);
  // Loading is already inactive, so that half is met, yet the mask stays 5 and does not drop to 4:
  // conditions are not ticked off one by one.
  EXPECT_EQ(menu.waitConditions, 5u);

  Tessel::Core::Win32InputDeviceHelper::setPlatformConnected(0u, true);
  Tessel::Core::ResourceManagerRegistry::setBackgroundLoadingActive(true);
  menu.updateMenu(kUpdateFrame, nullptr);
  // Now the other half is open: the controller is there but loading runs. The earlier frames with
  // loading inactive do not count.
  EXPECT_EQ(menu.waitConditions, 5u);

  Tessel::Core::ResourceManagerRegistry::setBackgroundLoadingActive(false);
  menu.updateMenu(kUpdateFrame, nullptr);
  EXPECT_EQ(menu.waitConditions, 0u);
}

TEST(UIMenuUpdate, TheStatusLineFollowsTheMasterServer)
{
  MainMenuWorld world;
  VantrelTest::MenuShapes shapeManager;
  EngineState engine;
  UIMenu& menu = world.menu();
  Tessel::UI3D::TextComponent* text = VantrelTest::textOf(VantrelTest::menuShape(menu.onlineStatusId, "game_menu_online_status"));
  showPage(menu, UIMenu::PageMainIngame);
  struct Case
  {
    // Kept as a plain number so that a value outside the known states, such as 7, can be passed
    // too.
    uint32_t state;
    Name32 expected;
  };
  // The order matters: state 7 expects the text that state 1 wrote just before it, so it has to
  // follow that case.
  const Case cases[] = {
      {2u, Name32("ID_GUI_MENU_SERVER_ONLINE")},
      {0u, Name32("ID_GUI_MENU_SERVER_OFFLINE")},
      {1u, Name32("ID_GUI_MENU_SERVER_CONNECTING")},
      // A state the menu does not know leaves the line as it was.
      {7u, Name32("ID_GUI_MENU_SERVER_CONNECTING")},
  };
  for (const Case& c : cases)
  {
    MasterserverConnection::setState(c.state);
    menu.updateMenu(kUpdateFrame, nullptr);
    EXPECT_EQ(text->getTextID(), c.expected) << "state " << c.state;
  }

  // Hidden online features leave the line empty.
  Tessel::Core::SettingsManager* settings = Tessel::Core::SettingsManager::getInstancePtr();
  // Asserted because a refused setting would leave the online features shown and the check below
  // without meaning.
  ASSERT_TRUE(settings->setValue(Name32("hide_online_features"), "true"));
  // State 2 would normally write the online text, so an empty line can only come from the setting.
  MasterserverConnection::setState(2u);
  menu.updateMenu(kUpdateFrame, nullptr);
  EXPECT_TRUE(text->getDisplayedText().empty());
  settings->setValue(Name32("hide_online_features"), "false");
}

TEST(UIMenuUpdate, TheIntroEndsWhenBothSequencesHaveStoppedAndTheQueueIsEmpty)
{
  MainMenuWorld world;
  VantrelTest::MenuShapes shapeManager;
  EngineState engine;
  UIMenu& menu = world.menu();
  if (!menu.introSequenceName.valid())
    menu.introSequenceName = Name32(0x1883dfcdu);
  Tessel::Core::TimedActionSequenceManager* sequences = Tessel::Core::TimedActionSequenceManager::getInstance();
  sequences->addSequence(menu.introSequenceName, Name32(), {}, 100.0f);
  // The second sequence the intro waits for; the menu has no field for its name here, so the
  // number is repeated where it is played.
  sequences->addSequence(Name32(0x2a7c5f90u), Name32(), {}, 100.0f);

  struct Case
  {
    const char* name;
    bool intro;
    bool second;
    bool commandQueued;
    bool ends;
  };
  // The first three cases each leave one obstacle in place, so each is shown to hold the intro by
  // itself; the last has none.
  const Case cases[] = {
      {"the intro plays", true, false, false, false},
      {"the second sequence plays", false, true, false, false},
      {"a command is queued", false, false, true, false},
      {"nothing plays", false, false, false, true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // The sequences of the previous case are cancelled, and an update with a step of zero lets the
    // manager process that without moving time on.
    sequences->cancelAllSequences();
    sequences->update(0.0f);
    showPage(menu, UIMenu::PageIntro);
    if (c.intro)
      sequences->playActionSequence(menu.introSequenceName, nullptr, 0u);
    if (c.second)
      sequences->playActionSequence(Name32(0x2a7c5f90u), nullptr, 0u);
    if (c.commandQueued)
      menu.queueMenuCommand(UIMenu::makeMenuCommand(MenuCommand::Wait, 0, 1.0f, 1.0f));
    menu.updateMenu(kUpdateFrame, nullptr);
    // The intro's end shows as queued commands, not as a changed stack: the pages are popped and
    // the press-start page is pushed in later frames.
    EXPECT_EQ(queued(menu, MenuCommand::PushPage, UIMenu::PagePressStart), c.ends);
    if (c.ends)
      EXPECT_TRUE(queued(menu, MenuCommand::PopAllPages, 0));
  }
}

TEST(UIMenuUpdate, TheIntroStopsItsSoundsOnceAtItsLimitAndHoldsWhileLoading)
{
  MainMenuWorld world;
  VantrelTest::MenuShapes shapeManager;
  EngineState engine;
  UIMenu& menu = world.menu();
  if (!menu.introSequenceName.valid())
    menu.introSequenceName = Name32(0x1883dfcdu);
  Tessel::Core::TimedActionSequenceManager* sequences = Tessel::Core::TimedActionSequenceManager::getInstance();
  sequences->addSequence(menu.introSequenceName, Name32(), {}, 100.0f);
  Tessel::Core::TimedActionSequenceInstance* intro = sequences->playActionSequence(menu.introSequenceName, nullptr, 0u);
  ASSERT_NE(intro, nullptr);
  showPage(menu, UIMenu::PageIntro);
  // Recording is switched on after the setup. count() keeps what it has already taken, so its
  // results are totals since this point, not per frame.
  VantrelTest::RecordedCalls calls;

  // The limit lies between the two times used: at 11.9 the sounds go on, at 12.1 they are stopped.
  intro->setCurrentTime(11.9f);
  menu.updateMenu(kUpdateFrame, nullptr);
  EXPECT_EQ(calls.count("SoundSystem::stopAllSounds"), 0u);
  EXPECT_FALSE(intro->isHeld());

  Tessel::Core::ResourceManagerRegistry::setBackgroundLoadingActive(true);
  intro->setCurrentTime(12.1f);
  // The second frame is still past the limit; a total of one stop shows that the menu remembers
  // having done it.
  menu.updateMenu(kUpdateFrame, nullptr);
  menu.updateMenu(kUpdateFrame, nullptr);
  EXPECT_EQ(calls.count("SoundSystem::stopAllSounds"), 1u);
  EXPECT_TRUE(intro->isHeld());
  EXPECT_FLOAT_EQ(intro->getHoldValue(), 1.0f);
  // A held intro keeps its time.
  sequences->update(0.5f);
  // The update by 0.5 would have brought a running intro to 12.6.
  EXPECT_FLOAT_EQ(intro->getCurrentTime(), 12.1f);

  Tessel::Core::ResourceManagerRegistry::setBackgroundLoadingActive(false);
  menu.updateMenu(kUpdateFrame, nullptr);
  EXPECT_FALSE(intro->isHeld());
  EXPECT_FLOAT_EQ(intro->getHoldValue(), 0.0f);
}

TEST(UIMenuUpdate, TheContainerSpringsTowardItsTurnUnlessItIsBeingTurned)
{
  MainMenuWorld world;
  VantrelTest::MenuShapes shapeManager;
  EngineState engine;
  UIMenu& menu = world.menu();
  Tessel::UI3D::Shape* container = VantrelTest::menuShape(menu.containerId, "game_menu_container");
  Tessel::Core::SettingsManager* settings = Tessel::Core::SettingsManager::getInstancePtr();
  // With this setting off the container settles at swayYawLimit, which the checks below rely on.
  // It is switched on again at the end.
  ASSERT_TRUE(settings->setValue(Name32("menu_rotation_enabled"), "false"));
  showPage(menu, UIMenu::PageMainStart);
  container->setRotation(glm::vec3(0.0f));
  // 0.3490658 is 20 degrees in radians; the spring starts from rest at zero and has this yaw as
  // its target.
  menu.swayYawLimit = 0.3490658f;
  menu.swayVelocity = {0.0f, 0.0f, 0.0f};

  float previous = 0.0f;
  for (int frame = 0; frame < 30; ++frame)
  {
    menu.updateMenu(kUpdateFrame, nullptr);
    const float yaw = container->getRotationAngles().y;
    // The yaw has to grow in each of the first 30 frames and, apart from rounding, may not pass
    // the target: the spring approaches without overshooting.
    EXPECT_GT(yaw, previous) << "frame " << frame;
    EXPECT_LE(yaw, 0.3490658f + 1e-4f);
    previous = yaw;
  }
  EXPECT_FLOAT_EQ(menu.swaySmoothTime, 0.75f);
  // Ten more seconds are over 13 times the smooth time of 0.75, enough for the yaw to come within
  // 0.002 of the target.
  for (int frame = 0; frame < 600; ++frame)
    menu.updateMenu(kUpdateFrame, nullptr);
  EXPECT_NEAR(container->getRotationAngles().y, 0.3490658f, 2e-3f);

  // A scene turn animates the orientation; the spring leaves it alone meanwhile.
  menu.setSceneTurn(0.75f, 0.0f);
  // The target is now 0 while the container still stands near 0.349, so a spring that ran in the
  // next frame would visibly move it. The exact comparison with held below depends on that gap.
  EXPECT_FLOAT_EQ(menu.swayYawLimit, 0.0f);
  EXPECT_TRUE(container->isPropertyAnimated(Name32("Orientation")));
  EXPECT_TRUE(container->isPropertyAnimated(Name32("Position")));
  const glm::vec3 held = container->getRotationAngles();
  menu.updateMenu(kUpdateFrame, nullptr);
  EXPECT_EQ(container->getRotationAngles(), held);
  settings->setValue(Name32("menu_rotation_enabled"), "true");
}

TEST(UIMenuUpdate, RestrictedContentIsNoticedOnceUntilTheRestrictionIsForgotten)
{
  MainMenuWorld world;
  VantrelTest::MenuShapes shapeManager;
  EngineState engine;
  UIMenu& menu = world.menu();
  Tessel::Core::PlatformContext platform;
  VantrelTest::RecordedCalls calls;
  showPage(menu, UIMenu::PageMainIngame);
  // The connection starts online so that finding it offline at the end proves that the menu closed
  // it.
  MasterserverConnection::setState(MasterserverConnection::StateOnline);
  platform.setUGCAvailability(Tessel::Core::PlatformContext::kUGCRestricted);
  menu.contentRestrictionShown = 0u;

  // Not while a command runs; then once.
  menu.queueMenuCommand(UIMenu::makeMenuCommand(MenuCommand::Wait, 0, 0.0f, 5.0f));
  menu.updateMenu(kUpdateFrame, nullptr);
  EXPECT_EQ(platform.getUGCRestrictionNoticeCount(), 0u);
  menu.commandQueue.clear();
  // Three idle frames with the restriction in force may give one notice; contentRestrictionShown
  // is what stops the second.
  for (int frame = 0; frame < 3; ++frame)
    menu.updateMenu(kUpdateFrame, nullptr);
  EXPECT_EQ(platform.getUGCRestrictionNoticeCount(), 1u);
  EXPECT_EQ(menu.contentRestrictionShown, 1u);

  // While the platform does not know, the notice is forgotten.
  platform.setUGCAvailability(Tessel::Core::PlatformContext::kUGCUnknown);
  // With the flag back at 0, a restriction reported later would be noticed again.
  menu.updateMenu(kUpdateFrame, nullptr);
  EXPECT_EQ(menu.contentRestrictionShown, 0u);

  // Blocked content ends the connection.
  platform.setUGCAvailability(Tessel::Core::PlatformContext::kUGCBlocked);
  // A failure is set beforehand so that the last check shows the menu clearing it along with the
  // disconnect.
  MasterserverConnection::setFailureStringID(Name32("ID_SOME_FAILURE"));
  menu.updateMenu(kUpdateFrame, nullptr);
  EXPECT_EQ(calls.count("MasterserverConnection::disconnect"), 1u);
  EXPECT_EQ(MasterserverConnection::getState(), MasterserverConnection::StateOffline);
  EXPECT_FALSE(MasterserverConnection::getFailureStringID().valid());
}

TEST(UIMenuUpdate, AWaitingDialogOnTheFrontEndMovesTheCursorToTheWaitingEntry)
{
  MainMenuWorld world;
  VantrelTest::MenuShapes shapeManager;
  EngineState engine;
  UIMenu& menu = world.menu();
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  Tessel::UI3D::Shape* entry = shapes->getObjectByID(Tessel::Core::ObjectID(Name32(0xb53edd55u)));
  // The entry is found by its number; it is created when the sheet does not carry it.
  if (entry == nullptr)
    entry = shapes->createShape(Name32(0xb53edd55u));
  entry->setEnabledState(1u);
  showPage(menu, UIMenu::PageMainStart);
  menu.dialogMode = 1u;
  // Loading is inactive after EngineState's reset, so this wait is already met and the dialog
  // answers itself in the first frame.
  menu.waitConditions = 1u;
  menu.dialogConfirmCommands.push_back(UIMenu::makeMenuCommand(MenuCommand::CloseDialog, 0, 0.0f, 0.0f));
  menu.updateMenu(kUpdateFrame, nullptr);
  EXPECT_EQ(menu.waitConditions, 0u);
  // The cursor's move is read from the page's default focus, which the menu redirects to the
  // waiting entry.
  EXPECT_EQ(menu.pageDefaultFocusIds[UIMenu::PageMainStart].getName(), Name32(0xb53edd55u));
}

TEST(UIMenuUpdate, TheHintLineShowsTheButtonsOfItsMask)
{
  MainMenuWorld world;
  VantrelTest::MenuShapes shapeManager;
  EngineState engine;
  UIMenu& menu = world.menu();
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  // The order has to match the columns of Case::shown: the group first, then back, reset, undo and
  // customize.
  const char* const names[] = {"game_menu_buttons", "game_menu_btn_back", "game_menu_btn_reset", "game_menu_btn_undo",
                               "game_menu_btn_customize"};
  std::vector<Tessel::UI3D::Shape*> buttons;
  for (const char* name : names)
  {
    Tessel::UI3D::Shape* shape = shapes->getShapeByName(Name32(name));
    buttons.push_back(shape != nullptr ? shape : shapes->createShape(Name32(name)));
  }
  // The buttons belong to keyboard and mouse, so that device has to be the last used one before
  // the masks are tried.
  Tessel::Core::Globals::inputSystem->setInputDeviceTypeUsedLast(
      Tessel::Core::Next::InputSystem::kKeyboardAndMouseDevice);
  struct Case
  {
    uint32_t mask;
    bool shown[5];
  };
  // Failure messages print the masks in decimal: 0, 2048, 160 and 72. Bit 11 shows the back
  // button. The group is visible whenever one of its buttons is. The cases share the shapes, so
  // each call also has to hide what the one before it showed: back goes when 2048 is followed by
  // 160.
  const Case cases[] = {
      {0u, {false, false, false, false, false}},
      {1u << 11u, {true, true, false, false, false}},
      {(1u << 5u) | (1u << 7u), {true, false, true, false, true}},
      {(1u << 6u) | (1u << 3u), {true, false, false, true, false}},
  };
  for (const Case& c : cases)
  {
    menu.updateInputHint(c.mask);
    for (size_t i = 0u; i < buttons.size(); ++i)
      EXPECT_EQ(buttons[i]->getVisible(), c.shown[i]) << "mask " << c.mask << " " << names[i];
  }

  // With the pad the buttons go and the hint bar shows instead.
  Tessel::UI3D::Shape* bar = VantrelTest::menuShape(menu.inputHintBarId, "0xFC8E2AE8");
  // Hidden first, so that its visibility below has to come from updateInputHint.
  bar->setVisible(false);
  Tessel::Core::Globals::inputSystem->setInputDeviceTypeUsedLast(Tessel::Core::Next::InputSystem::kControllerDevice);
  // The same mask showed the group and the back button under keyboard and mouse; only the device
  // differs now.
  menu.updateInputHint(1u << 11u);
  EXPECT_FALSE(buttons[0]->getVisible());
  EXPECT_TRUE(bar->getVisible());
  EXPECT_TRUE(bar->isPropertyAnimated(Name32("AlphaValue")));
}
