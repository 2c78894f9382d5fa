/*
 * Drives the front end menu's command queue and checks what each command does to the page stack,
 * the UI shapes, the settings and the game state. Each test builds a main menu world and a shape
 * manager, resets the menu, queues commands and steps runCommandQueue with a fixed frame of 0.05
 * s. Results are then read from the menu's own fields, from recorded calls or from the top game
 * state. Several tests touch objects reached through globals or singletons (settings, input
 * system, action sequences) and put them back by hand at their end, so new set-up of that kind
 * needs a matching clean-up.
 */
#include "TesselCoreCallTranscript.h"
#include "TesselCoreCombat.h"
#include "TesselCoreCursor.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreLog.h"
#include "TesselCoreSettingsManager.h"
#include "TesselFoundationAssert.h"
#include "VTMainMenuWorld.h"
#include "VTUIMenuTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using Tessel::Foundation::Name32;
using Vantrel::MenuCommand;
using Vantrel::UIMenu;
using VantrelTest::MainMenuWorld;

namespace VTUIMenuCommandsTest
{
// Every hold time in these tests is counted in steps of this length: 0.2 s is four frames, 0.5 s
// is ten. Changing it means recounting the held frames written into the cases and loops.
constexpr float kCommandFrame = 0.05f;

// Collects what reaches the default log at level 1.
struct FaultLog
{
  // Grows for as long as the object lives and is not cleared between steps, so a test checks the
  // running total after each one.
  std::vector<std::string> lines;
  FaultLog()
  {
    // The listener captures this, so the object must stay at one address while it is registered;
    // that is why copying is deleted and the destructor takes the listener off again. The text is
    // copied into a std::string, which keeps it usable after the callback returns.
    Tessel::Core::LogManager::getDefaultLog()->setListener([this](const Tessel::Core::LogEntry& p_Entry) {
      if (p_Entry.level == 1)
        lines.push_back(p_Entry.text.c_str());
    });
  }
  ~FaultLog() { Tessel::Core::LogManager::getDefaultLog()->setListener(nullptr); }
  FaultLog(const FaultLog&) = delete;
  FaultLog& operator=(const FaultLog&) = delete;
};

// The defaults give a command with no delay and no duration, which is what lets several of them
// run within a single frame. Commands that carry a name instead of a page number go straight
// through the other makeMenuCommand overload.
MenuCommand command(int32_t p_Kind, int32_t p_Page = 0, float p_Delay = 0.0f, float p_Duration = 0.0f)
{
  return UIMenu::makeMenuCommand(p_Kind, p_Page, p_Delay, p_Duration);
}

// Frames until the queue is empty (at most p_Limit).
uint32_t runUntilEmpty(UIMenu& p_Menu, uint32_t p_Limit = 200u)
{
  uint32_t frames = 0u;
  while (!p_Menu.commandQueue.empty() && frames < p_Limit)
  {
    p_Menu.runCommandQueue(kCommandFrame);
    ++frames;
  }
  return frames;
}
} // namespace VTUIMenuCommandsTest

using namespace VTUIMenuCommandsTest;

TEST(MenuCommandQueue, InstantCommandsRunInOneFrameAndAWaitingCommandHoldsTheRest)
{
  MainMenuWorld world;
  VantrelTest::MenuShapes shapeManager;
  UIMenu& menu = world.menu();
  VantrelTest::resetMenu(menu);
  // The return value is dropped: the calls are there so that the three pages have root shapes
  // before commands address them.
  for (int32_t page : {3, 9, 10})
    VantrelTest::pageRoot(menu, page);

  menu.queueMenuCommand(command(MenuCommand::PushPage, 3));
  menu.queueMenuCommand(command(MenuCommand::PushPage, 9));
  // Hiding a page is separate from popping it. Page 9 ends up invisible and is still on top of the
  // stack.
  menu.queueMenuCommand(command(MenuCommand::HidePage, 9));
  menu.runCommandQueue(kCommandFrame);
  EXPECT_TRUE(menu.commandQueue.empty());
  EXPECT_EQ(VantrelTest::stackOf(menu), (std::vector<int32_t>{3, 9}));
  EXPECT_FALSE(VantrelTest::pageRoot(menu, 9)->getVisible());

  // The fade takes 0.2 s; the push behind it waits until the fade has had its time.
  menu.queueMenuCommand(command(MenuCommand::FadeInPage, 10, 0.0f, 0.2f));
  menu.queueMenuCommand(command(MenuCommand::PushPage, 10));
  menu.runCommandQueue(kCommandFrame);
  EXPECT_TRUE(VantrelTest::pageRoot(menu, 10)->getVisible());
  // The fade must have started in the same frame that ran it: the page is already visible and its
  // alpha is being animated, while the push behind it is still queued.
  EXPECT_TRUE(VantrelTest::pageRoot(menu, 10)->isPropertyAnimated(Name32("AlphaValue")));
  // The frame that starts the fade does not count towards its time. Four more frames make up 4 x
  // 0.05 = 0.2 s and still hold the queue; the push comes in the frame after them, the sixth
  // counted from the push of the fade.
  for (int frame = 0; frame < 4; ++frame)
  {
    menu.runCommandQueue(kCommandFrame);
    EXPECT_EQ(menu.pageStack.size(), 2u) << "frame " << frame;
  }
  menu.runCommandQueue(kCommandFrame);
  EXPECT_EQ(VantrelTest::stackOf(menu), (std::vector<int32_t>{3, 9, 10}));
  EXPECT_TRUE(menu.commandQueue.empty());
}

// Each case puts one command in front of a push of page 3 and counts the frames for which the
// stack stays empty. The push is instant, so the frame in which it appears shows exactly when the
// first command let go of the queue.
TEST(MenuCommandQueue, DelaysWaitsAndSavesHoldTheQueue)
{
  MainMenuWorld world;
  VantrelTest::MenuShapes shapeManager;
  UIMenu& menu = world.menu();
  Tessel::Core::ApplicationModule& module = world.module();
  VantrelTest::pageRoot(menu, 3);

  struct Case
  {
    const char* name;
    MenuCommand first;
    bool saving;
    // Frames of 0.05 s after which the page behind the first command is still not pushed.
    uint32_t heldFrames;
  };
  MenuCommand delayed = command(MenuCommand::HidePage, 3, 0.1f);
  // Held for eleven frames: one runs the wait and ten more use up 10 x 0.05 = 0.5 s. The push
  // follows in the twelfth.
  MenuCommand wait = command(MenuCommand::Wait, 0, 0.0f, 0.5f);
  // Far shorter than the save: the save decides how long it holds the queue.
  MenuCommand save = command(MenuCommand::SaveToAutosave, 0, 0.0f, 0.05f);
  MenuCommand notWaiting = command(MenuCommand::FadeOutPage, 3, 0.0f, 0.2f);
  // With this flag at 0 the duration still belongs to the fade but no longer blocks the queue, so
  // the push runs in the same frame and the held count is 0.
  notWaiting.waitForDuration = 0u;
  const Case cases[] = {
      // After the second frame 0.1 s have passed; the command runs in the third.
      {"a delay of 0.1 s", delayed, false, 2u},
      // Runs in the first frame, then holds for 0.5 s.
      {"a wait of 0.5 s", wait, false, 11u},
      {"a save in progress", save, true, 30u},
      {"a fade that does not wait", notWaiting, false, 0u},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    VantrelTest::resetMenu(menu);
    // Set before the first frame, because the save command must find a save in progress when it
    // runs. For the other cases it stays false throughout.
    module.setSavingGame(c.saving);
    menu.queueMenuCommand(c.first);
    menu.queueMenuCommand(command(MenuCommand::PushPage, 3));
    for (uint32_t frame = 0u; frame < c.heldFrames; ++frame)
    {
      menu.runCommandQueue(kCommandFrame);
      // An ASSERT rather than an EXPECT: once the push has come too early, the remaining frames of
      // the case say nothing more.
      ASSERT_TRUE(menu.pageStack.empty()) << "frame " << frame;
    }
    // Ends the pretended save. After 30 held frames, 1.5 s against a duration of 0.05 s, the very
    // next frame must push the page. In the other cases this changes nothing.
    module.setSavingGame(false);
    menu.runCommandQueue(kCommandFrame);
    EXPECT_EQ(VantrelTest::stackOf(menu), (std::vector<int32_t>{3}));
    EXPECT_TRUE(menu.commandQueue.empty());
  }
}

TEST(MenuCommandPageStack, PushPopAndTheRefusedFullAndEmptyStack)
{
  MainMenuWorld world;
  VantrelTest::MenuShapes shapeManager;
  UIMenu& menu = world.menu();
  VantrelTest::resetMenu(menu);
  Tessel::UI3D::Shape* options = VantrelTest::pageRoot(menu, 9);
  // Starts the page hidden and nearly transparent, so the checks after the push prove that pushing
  // restores both visibility and full alpha.
  options->setVisible(false);
  options->setAlphaValue(0.3f);

  menu.queueMenuCommand(command(MenuCommand::PushPage, 9));
  menu.runCommandQueue(kCommandFrame);
  EXPECT_TRUE(options->getVisible());
  EXPECT_FLOAT_EQ(options->getAlphaValue(), 1.0f);
  EXPECT_EQ(menu.getCurrentMenuPage(), 9);

  menu.queueMenuCommand(command(MenuCommand::PopPage));
  menu.runCommandQueue(kCommandFrame);
  EXPECT_FALSE(options->getVisible());
  EXPECT_EQ(menu.getCurrentMenuPage(), 0);

  // The counter is global and may already be above zero, so the test compares against this
  // snapshot. Both refusals must go to the log without raising a fatal assertion.
  const uint64_t assertions = Tessel::Foundation::Assert::getFatalAssertionCount();
  FaultLog log;
  // Popping the empty stack and pushing onto the full one are refused and logged.
  menu.queueMenuCommand(command(MenuCommand::PopPage));
  menu.runCommandQueue(kCommandFrame);
  EXPECT_TRUE(menu.pageStack.empty());
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("empty"), std::string::npos);

  // Fills the stack to its limit of 32 with pages 3 to 12 in rotation; the same page may therefore
  // be on the stack several times. The last one pushed is 3 + 31 % 10 = 4, and it must still be on
  // top after page 17 has been refused.
  for (uint32_t page = 0u; page < 32u; ++page)
    menu.queueMenuCommand(command(MenuCommand::PushPage, 3 + static_cast<int32_t>(page % 10u)));
  menu.queueMenuCommand(command(MenuCommand::PushPage, 17));
  menu.runCommandQueue(kCommandFrame);
  EXPECT_EQ(menu.pageStack.size(), 32u);
  EXPECT_EQ(menu.getCurrentMenuPage(), 3 + 31 % 10);
  // The total is two: the earlier refusal of the pop and this one. The 32 accepted pushes must not
  // have added a line.
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_NE(log.lines[1].find("full"), std::string::npos);
  EXPECT_EQ(Tessel::Foundation::Assert::getFatalAssertionCount(), assertions);

  menu.queueMenuCommand(command(MenuCommand::PopAllPages));
  menu.runCommandQueue(kCommandFrame);
  EXPECT_TRUE(menu.pageStack.empty());
}

TEST(MenuCommandPageStack, FadesShowAndHidePagesAndTheOverlay)
{
  MainMenuWorld world;
  VantrelTest::MenuShapes shapeManager;
  UIMenu& menu = world.menu();
  VantrelTest::resetMenu(menu);
  Tessel::UI3D::Shape* page = VantrelTest::pageRoot(menu, 12);
  Tessel::UI3D::Shape* overlay = VantrelTest::menuShape(menu.overlayId, "0x540D37C0");
  Tessel::UI3D::Shape* sheet = VantrelTest::menuShape(menu.sheetId, "sheet_game_menu");

  // The cases share their shapes and run in order. Only alpha is reset between them, so visibility
  // carries over from one case to the next. A fade out is expected to leave the shape visible: it
  // changes alpha alone, and hiding needs a command of its own.
  struct Case
  {
    const char* name;
    MenuCommand command;
    Tessel::UI3D::Shape* shape;
    bool visible;
    // Alpha right after the command and at the end of its animation (-1: not animated).
    float startAlpha;
    float endAlpha;
  };
  const Case cases[] = {
      {"fade in a page", command(MenuCommand::FadeInPage, 12, 0.0f, 0.2f), page, true, 0.0f, 1.0f},
      {"fade out a page", command(MenuCommand::FadeOutPage, 12, 0.0f, 0.2f), page, true, 1.0f, 0.0f},
      {"fade in the overlay", command(MenuCommand::FadeInOverlay, 0, 0.0f, 0.5f), overlay, true, 0.0f, 1.0f},
      {"fade out the overlay", command(MenuCommand::FadeOutOverlay), overlay, true, 1.0f, 0.0f},
      {"show a page", command(MenuCommand::ShowPage, 12), page, true, 1.0f, -1.0f},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Full alpha beforehand makes the start value meaningful: a fade in has to drop it to 0 at
    // once, while a fade out has to begin from 1.
    c.shape->setAlphaValue(1.0f);
    menu.queueMenuCommand(c.command);
    menu.runCommandQueue(kCommandFrame);
    EXPECT_EQ(c.shape->getVisible(), c.visible);
    EXPECT_FLOAT_EQ(c.shape->getAlphaValue(), c.startAlpha);
    if (c.endAlpha >= 0.0f)
    {
      // Steps the whole world, since the alpha animation advances outside runCommandQueue. The 40
      // frames leave room for the longest fade in the table.
      world.frames(40u);
      EXPECT_NEAR(c.shape->getAlphaValue(), c.endAlpha, 1e-4f);
    }
    // A fade may still be holding the queue here. Without the clear, the next case's command could
    // wait behind it and not run in the single frame it is given.
    menu.commandQueue.clear();
  }

  // Enabled states of the sheet and the page.
  const struct
  {
    int32_t kind;
    Tessel::UI3D::Shape* shape;
    uint8_t state;
  } switches[] = {{MenuCommand::DisableSheet, sheet, 0u}, {MenuCommand::EnableSheet, sheet, 2u},
                  {MenuCommand::DisablePage, page, 0u}, {MenuCommand::EnablePage, page, 2u}};
  for (const auto& s : switches)
  {
    // Page 12 is passed to the sheet commands as well; their effect is looked for on the sheet,
    // not on that page. State 0 is expected after disabling and 2 after enabling.
    menu.queueMenuCommand(command(s.kind, 12));
    menu.runCommandQueue(kCommandFrame);
    EXPECT_EQ(s.shape->getEnabledState(), s.state) << "kind " << s.kind;
  }
}

// The four modes differ in what happens between hiding the old page and fading in the new one.
// Mode 1 only pushes, mode 2 only pops because the target already lies beneath, mode 3 pops and
// pushes, and mode 4 pops everything and pushes. With an empty stack there is no page to leave, so
// the fade out and hide are missing from the sequence.
TEST(MenuCommandOpenPage, EachModeQueuesItsSequenceAndLeavesTheStackItPromises)
{
  MainMenuWorld world;
  VantrelTest::MenuShapes shapeManager;
  UIMenu& menu = world.menu();
  const Tessel::Core::ObjectID remembered(Name32("remembered_entry"));
  struct Case
  {
    const char* name;
    std::vector<int32_t> stack;
    int32_t target;
    uint32_t mode;
    std::vector<int32_t> kinds;
    std::vector<int32_t> result;
    // Whether the target's remembered focus survives.
    bool keepsFocus;
  };
  using K = MenuCommand;
  const Case cases[] = {
      {"on top", {3}, 9, 1u, {K::TurnMenuScene, K::DisableSheet, K::FadeOutPage, K::HidePage, K::BuildPage, K::PushPage, K::FadeInPage, K::EnablePage, K::EnableSheet}, {3, 9}, true},
      {"back", {3, 9}, 3, 2u, {K::TurnMenuScene, K::DisableSheet, K::FadeOutPage, K::HidePage, K::PopPage, K::BuildPage, K::FadeInPage, K::EnablePage, K::EnableSheet}, {3}, true},
      {"replacing", {3, 9}, 10, 3u, {K::TurnMenuScene, K::DisableSheet, K::FadeOutPage, K::HidePage, K::PopPage, K::BuildPage, K::PushPage, K::FadeInPage, K::EnablePage, K::EnableSheet}, {3, 10}, false},
      {"alone", {3, 9}, 2, 4u, {K::TurnMenuScene, K::DisableSheet, K::FadeOutPage, K::HidePage, K::PopAllPages, K::BuildPage, K::PushPage, K::FadeInPage, K::EnablePage, K::EnableSheet}, {2}, false},
      {"alone from no page", {}, 2, 4u, {K::TurnMenuScene, K::DisableSheet, K::PopAllPages, K::BuildPage, K::PushPage, K::FadeInPage, K::EnablePage, K::EnableSheet}, {2}, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    VantrelTest::resetMenu(menu);
    // Written straight into the stack rather than through push commands, so the queue holds
    // nothing but what openMenuPage puts there.
    for (int32_t page : c.stack)
      menu.pageStack.push_back(static_cast<UIMenu::eMenuPage>(page));
    VantrelTest::pageRoot(menu, c.target);
    // Modes 1 and 2 keep this entry, modes 3 and 4 drop it. The check comes before the queue is
    // run, so openMenuPage itself has to do the forgetting and not one of the queued commands.
    menu.pageLastFocusIds[static_cast<uint32_t>(c.target)] = remembered;
    menu.startPage = UIMenu::PageIntro;

    menu.openMenuPage(c.target, c.mode);
    // Compared before any frame is run, while the full sequence is still in the queue. Order
    // matters here: the page is built before it fades in, and the page and the sheet are enabled
    // last.
    EXPECT_EQ(VantrelTest::queuedKinds(menu), c.kinds);
    EXPECT_EQ(menu.startPage, 0);
    EXPECT_FLOAT_EQ(menu.inputHintDelay, 0.1f);
    EXPECT_EQ(menu.pageLastFocusIds[static_cast<uint32_t>(c.target)] == remembered, c.keepsFocus);
    // The turn does not hold the queue; the page fades do.
    EXPECT_EQ(menu.commandQueue.front().waitForDuration, 0u);
    EXPECT_FLOAT_EQ(menu.commandQueue.front().duration, 0.75f);

    // The limit is 200 x 0.05 = 10 s of menu time. Reaching it means a command never released the
    // queue.
    EXPECT_LT(runUntilEmpty(menu), 200u);
    EXPECT_EQ(VantrelTest::stackOf(menu), c.result);
    EXPECT_TRUE(VantrelTest::pageRoot(menu, c.target)->getVisible());
  }
}

TEST(MenuCommandCursor, MovesToTheShapeOnlyWithTheGamepad)
{
  MainMenuWorld world;
  VantrelTest::MenuShapes shapeManager;
  UIMenu& menu = world.menu();
  VantrelTest::resetMenu(menu);
  // The fixed screen size gives the shape's relative position a known base and is the divisor for
  // the relative cursor position further down.
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  shapes->setScreenSize(glm::vec2(320.0f, 180.0f));
  Tessel::UI3D::Shape* target = shapes->createShape(Name32("cursor_target"));
  target->setSize(Tessel::Math2::UVector2{0.0f, 20.0f, 0.0f, 10.0f});
  target->setPosition(Tessel::Math2::UVector2{0.25f, 0.0f, 0.0f, 0.0f});
  auto* input = Tessel::Core::Globals::inputSystem;
  ASSERT_NE(input, nullptr);

  // A position well away from the target, so any unwanted move shows up. It has to survive both
  // the mouse and keyboard case and the unknown shape.
  Tessel::Core::Cursor::setPosition(7, 9);
  input->setInputDeviceTypeUsedLast(Tessel::Core::Next::InputSystem::kKeyboardAndMouseDevice);
  menu.queueMenuCommand(UIMenu::makeMenuCommand(MenuCommand::MoveCursorToShape, Name32("cursor_target"), 0.0f));
  menu.runCommandQueue(kCommandFrame);
  EXPECT_EQ(Tessel::Core::Cursor::getPositionX(), 7);
  EXPECT_EQ(Tessel::Core::Cursor::getPositionY(), 9);

  input->setInputDeviceTypeUsedLast(Tessel::Core::Next::InputSystem::kControllerDevice);
  // With the gamepad in use but no shape of that name, the command must leave the cursor where it
  // is and still let the queue go on.
  menu.queueMenuCommand(UIMenu::makeMenuCommand(MenuCommand::MoveCursorToShape, Name32("no_such_shape"), 0.0f));
  menu.runCommandQueue(kCommandFrame);
  EXPECT_EQ(Tessel::Core::Cursor::getPositionX(), 7);
  menu.queueMenuCommand(UIMenu::makeMenuCommand(MenuCommand::MoveCursorToShape, Name32("cursor_target"), 0.0f));
  menu.runCommandQueue(kCommandFrame);
  // The expected point comes from the shape's own screen rectangle, so the test does not repeat
  // the layout arithmetic. The cast drops the fraction, as whole pixels are compared, whereas the
  // relative position below is checked against the unrounded centre.
  const glm::vec2 centre = target->getScreenRect(shapes->getScreenSize()).center();
  EXPECT_EQ(Tessel::Core::Cursor::getPositionX(), static_cast<int>(centre.x));
  EXPECT_EQ(Tessel::Core::Cursor::getPositionY(), static_cast<int>(centre.y));
  EXPECT_NEAR(Tessel::Core::Cursor::getRelativePositionX(), centre.x / 320.0f, 1e-5f);
  // The input system is reached through a global, so the last used device is set back to 0 instead
  // of staying on the controller.
  input->setInputDeviceTypeUsedLast(0u);
  shapes->removeShape(target);
}

TEST(MenuCommandGame, DeletingASlotForgetsItsHeaderAndDeletesItsFile)
{
  MainMenuWorld world;
  VantrelTest::MenuShapes shapeManager;
  UIMenu& menu = world.menu();
  VantrelTest::resetMenu(menu);
  // The delete command carries no slot number; it acts on the selected slot, which is why this is
  // set before queueing. The header gets values of its own so that the reset can be seen.
  menu.selectedSlot = 2u;
  menu.slotValid[2] = 1u;
  menu.slotHeaders[2].characterLevel = 12u;
  menu.slotHeaders[2].version = 60u;
  VantrelTest::RecordedCalls calls;
  menu.queueMenuCommand(command(MenuCommand::DeleteSelectedSlot));
  menu.runCommandQueue(kCommandFrame);
  EXPECT_EQ(menu.slotValid[2], 0u);
  EXPECT_EQ(menu.slotHeaders[2].characterLevel, 0u);
  // A forgotten header is not simply zeroed: it holds the current version and difficulty 1, with
  // level 0.
  EXPECT_EQ(menu.slotHeaders[2].version, Vantrel::VantrelSaveGameDesc::kCurrentVersion);
  EXPECT_EQ(menu.slotHeaders[2].difficulty, 1u);
  EXPECT_EQ(calls.count("VantrelAppModule::deleteSaveGameFromSlot 2"), 1u);
}

TEST(MenuCommandGame, StartingANewGameLeavesTheMenuAndPlaysTheNewGameSequence)
{
  MainMenuWorld world;
  VantrelTest::MenuShapes shapeManager;
  UIMenu& menu = world.menu();
  Vantrel::VantrelAppModule& module = world.module();
  ASSERT_EQ(world.states().getTopGameState(), &menu);
  VantrelTest::resetMenu(menu);
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  Tessel::UI3D::Shape* hidden = shapes->getObjectByID(Tessel::Core::ObjectID(Name32(0x5f8f568eu)));
  // The shape may already exist in this world, so it is created only when the lookup finds none.
  // Either way it is made visible first, or the later check that it is hidden would prove nothing.
  if (hidden == nullptr)
    hidden = shapes->createShape(Name32(0x5f8f568eu));
  hidden->setVisible(true);
  // Both flags are switched on so that the test can see the new game clear them. The playthrough
  // ID is remembered for the same reason: it must differ afterwards.
  module.setCheatsEnabled(true);
  module.setIntroSkipped(true);
  const uint32_t playthrough = module.getPlaythroughID();
  menu.selectedSlot = 4u;

  // The name in the command is the action sequence to play, and the save slot comes from the
  // menu's selection. Slot 4 must therefore become the module's current slot.
  menu.queueMenuCommand(UIMenu::makeMenuCommand(MenuCommand::StartNewGame, Name32("new_game_sequence"), 0.0f));
  menu.runCommandQueue(kCommandFrame);
  EXPECT_NE(world.states().getTopGameState(), &menu);
  EXPECT_NE(module.getPlaythroughID(), playthrough);
  EXPECT_FALSE(module.getCheatsEnabled());
  EXPECT_FALSE(module.isIntroSkipped());
  EXPECT_EQ(module.getCurrentSaveSlot(), 4u);
  EXPECT_TRUE(module.getGameHasBeenStarted());
  EXPECT_FALSE(hidden->getVisible());
  const auto& played = Tessel::Core::TimedActionSequenceManager::getInstance()->getPlayed();
  ASSERT_FALSE(played.empty());
  EXPECT_EQ(played.back().name, Name32("new_game_sequence"));
  // The sequence manager is a singleton that keeps a list of what was played; clearing it keeps
  // this entry out of later tests.
  Tessel::Core::TimedActionSequenceManager::getInstance()->clear();
}

// The shipped new game: the settings name its sequence, which the game declares; the sequence
// takes the front end's background away and asks for the character editor.
TEST(MainMenuLetterNewGame, TheShippedSequenceTakesTheFrontEndsBackgroundAwayAndANewGameAsksForTheEditor)
{
  MainMenuWorld world;
  VantrelTest::MenuShapes shapeManager;
  UIMenu& menu = world.menu();
  ASSERT_EQ(world.states().getTopGameState(), &menu);
  VantrelTest::resetMenu(menu);
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  Tessel::UI3D::Shape* background = shapes->getShapeByName(Name32("sheet_game_menu_bg"));
  if (background == nullptr)
    background = shapes->createShape(Name32("sheet_game_menu_bg"));
  background->setVisible(true);
  Tessel::Core::TimedActionSequenceManager* sequences = Tessel::Core::TimedActionSequenceManager::getInstance();
  for (const bool plus : {false, true})
  {
    // Checked up front for both names, so a missing declaration fails here and not as a puzzling
    // missing effect later on.
    ASSERT_NE(sequences->getByName(Name32(plus ? "new_game_plus_start" : "new_game_start")), nullptr) << plus;
  }
  // The shipped settings name the new game's sequence for both starts: each asks for the
  // character editor once and goes on into the opening level. The game's own new game plus
  // sequence (for settings that name none) keeps its hero in the menu's level.
  struct EditorRequests
  {
    // Counts the requests and returns false. The handler is bound to a local object, which is why
    // the Disconnect at the end of the test has to run before that object goes out of scope.
    bool onRequest(Tessel::Core::EventArgs&)
    {
      ++count;
      return false;
    }
    int count = 0;
  } requests;
  const Name32 editorRequest(0x9B5BCE7Du);
  using Tessel::Core::EventHandler;
  Tessel::Core::Object::Connect(editorRequest, EventHandler::bind<&EditorRequests::onRequest>(&requests), 0u, false, false, nullptr);
  VantrelTest::RecordedCalls calls;
  const char* const openingLevel = "LevelManager::setMainLevelName ui_demo";
  // Every level the level manager was asked for so far, the opening one or any other.
  const auto levelRequests = [&calls] {
    calls.count("");
    return std::count_if(calls.calls.begin(), calls.calls.end(), [](const Tessel::Foundation::String& p_Call) {
      return std::string(p_Call.c_str()).rfind("LevelManager::setMainLevelName ", 0) == 0;
    });
  };
  for (const bool plus : {false, true})
  {
    // The counters keep running across both passes, so each pass compares differences. One request
    // for the opening level together with one level request overall means that no other level was
    // asked for.
    const int before = requests.count;
    const uint32_t openingBefore = calls.count(openingLevel);
    const auto levelsBefore = levelRequests();
    menu.queueMenuCommand(UIMenu::makeMenuCommand(MenuCommand::StartNewGame, UIMenu::firstLevelName(plus), 0.0f));
    menu.runCommandQueue(kCommandFrame);
    // The command only starts the sequence; its actions take effect when the sequence manager is
    // updated, so the checks have to come after this step.
    sequences->update(kCommandFrame);
    EXPECT_FALSE(background->getVisible()) << plus;
    EXPECT_EQ(requests.count - before, 1) << plus;
    EXPECT_EQ(calls.count(openingLevel) - openingBefore, 1u) << plus;
    EXPECT_EQ(levelRequests() - levelsBefore, 1) << plus;
    // Shown again for the next pass and for the last check below, each of which must see the
    // sequence hide it afresh.
    background->setVisible(true);
  }
  // The game's own new game plus sequence takes the background away and asks for no level.
  const int before = requests.count;
  const auto levelsBefore = levelRequests();
  // Played directly through the manager, without a StartNewGame command, so whatever follows comes
  // from the sequence alone. A null result would mean it was not started.
  EXPECT_NE(sequences->playActionSequence(Name32("new_game_plus_start"), nullptr, 0u), nullptr);
  sequences->update(kCommandFrame);
  EXPECT_FALSE(background->getVisible());
  EXPECT_EQ(requests.count, before);
  EXPECT_EQ(levelRequests(), levelsBefore);
  Tessel::Core::Object::Disconnect(editorRequest, EventHandler::bind<&EditorRequests::onRequest>(&requests));
  sequences->clear();
}

TEST(MenuCommandGame, LoadingASlotLeavesTheMenuAndLoadsTheAutosave)
{
  MainMenuWorld world;
  VantrelTest::MenuShapes shapeManager;
  UIMenu& menu = world.menu();
  ASSERT_EQ(world.states().getTopGameState(), &menu);
  VantrelTest::resetMenu(menu);
  menu.backgroundPlateAlpha = 0.7f;
  menu.backgroundPlateVisible = 1u;
  menu.selectedSlot = 3u;
  // A save index other than 0 makes the expected call below telling: it ends in 0, not 5.
  menu.slotSaveIndex[3] = 5u;
  // Without time stamps the load takes the current slot's file, which holds a save.
  ASSERT_TRUE(world.module().ApplicationModule::saveGame(
      Tessel::Core::ApplicationModule::getSaveSlotPath(world.module().getCurrentSaveSlot())));
  VantrelTest::RecordedCalls calls;
  menu.queueMenuCommand(command(MenuCommand::LoadSelectedSlot));
  menu.runCommandQueue(kCommandFrame);
  EXPECT_NE(world.states().getTopGameState(), &menu);
  EXPECT_FLOAT_EQ(menu.backgroundPlateAlpha, 0.0f);
  EXPECT_EQ(menu.backgroundPlateVisible, 0u);
  // Without time stamps the slot's save index is not used.
  EXPECT_EQ(calls.count("VantrelAppModule::loadGame autosave 0"), 1u);
}

// A slot whose file no longer loads (gone, or damaged since it was listed) is not loaded: the
// menu stays, with the corrupted-save notice, and the world is not left empty.
TEST(MenuCommandGame, ASlotThatNoLongerLoadsStaysInTheMenuWithTheCorruptedNotice)
{
  MainMenuWorld world;
  VantrelTest::MenuShapes shapeManager;
  UIMenu& menu = world.menu();
  ASSERT_EQ(world.states().getTopGameState(), &menu);
  VantrelTest::resetMenu(menu);
  // Copied into a std::string so that the path stays valid for the whole test, even if the call
  // returns a temporary.
  const std::string path = Tessel::Core::ApplicationModule::getSaveSlotPath(world.module().getCurrentSaveSlot()).c_str();
  // The order matters: the second case writes a file that nothing here removes, so the case
  // without a file has to come first.
  const struct
  {
    const char* label;
    bool file;
  } cases[] = {{"no file", false}, {"a damaged file", true}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    if (c.file)
    {
      ASSERT_TRUE(world.module().ApplicationModule::saveGame(path.c_str()));
      // Cuts a valid save to half its size. The file still exists, so only an attempt to read it
      // can tell that it is no good.
      std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2u);
    }
    // Drops the notice left by the previous case. Otherwise the second case could find the first
    // one's dialog and pass without having queued its own.
    menu.commandQueue.clear();
    VantrelTest::RecordedCalls calls;
    menu.queueMenuCommand(command(MenuCommand::LoadSelectedSlot));
    menu.runCommandQueue(kCommandFrame);
    EXPECT_EQ(world.states().getTopGameState(), &menu);
    EXPECT_EQ(calls.count("VantrelAppModule::loadGame autosave 0"), 0u);
    bool notice = false;
    // The load command queues the dialog behind itself, and it is still waiting after this single
    // frame. It is recognised by kind and text together, as another OK dialog would not do.
    for (const MenuCommand& queued : menu.commandQueue)
      notice = notice || (queued.kind == MenuCommand::ShowOkDialog && queued.textId == Name32(0x5E9C2E18u));
    EXPECT_TRUE(notice) << "the corrupted-save notice of the load page";
  }
}

TEST(MenuCommandGame, QuitLeaveAndOnlineCommands)
{
  MainMenuWorld world;
  VantrelTest::MenuShapes shapeManager;
  UIMenu& menu = world.menu();
  VantrelTest::resetMenu(menu);
  VantrelTest::RecordedCalls calls;
  // All three run in one frame. Quitting is only a request to the task manager, so the queue goes
  // on and the menu is still left by the command behind it.
  menu.queueMenuCommand(command(MenuCommand::AcceptOnlineTerms));
  menu.queueMenuCommand(command(MenuCommand::QuitGame));
  menu.queueMenuCommand(command(MenuCommand::LeaveMenu));
  menu.runCommandQueue(kCommandFrame);
  EXPECT_EQ(calls.count("TaskManager::requestQuit"), 1u);
  EXPECT_NE(world.states().getTopGameState(), &menu);
}

TEST(MenuCommandSettings, RestoringAPageWritesBackTheValuesItWasBuiltWith)
{
  MainMenuWorld world;
  VantrelTest::MenuShapes shapeManager;
  UIMenu& menu = world.menu();
  VantrelTest::resetMenu(menu);
  Tessel::Core::SettingsManager* settings = Tessel::Core::SettingsManager::getInstancePtr();
  ASSERT_NE(settings, nullptr);
  Tessel::Core::Setting* rotation = settings->getSettingByAlias(Name32("menu_rotation_enabled"));
  ASSERT_NE(rotation, nullptr);
  ASSERT_TRUE(rotation->set("true", true));

  // The setting was just set to true and the stored value is false, so a restore is visible. The
  // second entry names a setting that does not exist and must not disturb the restoring of the
  // first.
  UIMenu::SettingEntry kept;
  kept.key = "menu_rotation_enabled";
  kept.storedValue = "false";
  UIMenu::SettingEntry unknown;
  unknown.key = "no_such_setting";
  unknown.storedValue = "1";
  menu.settingEntries[UIMenu::PageOptionsGameplay] = {kept, unknown};
  // The command is queued without a page number, so the page on top of the stack decides whose
  // entries are restored.
  menu.pageStack.push_back(UIMenu::PageOptionsGameplay);

  menu.queueMenuCommand(command(MenuCommand::RestorePageSettings));
  menu.runCommandQueue(kCommandFrame);
  EXPECT_EQ(rotation->get(), "false");
  EXPECT_FALSE(world.module().isMenuRotationEnabled());
  // The settings manager outlives this block of code, so the value is put back to true and the
  // made-up entries are removed.
  rotation->set("true", true);
  menu.settingEntries.erase(UIMenu::PageOptionsGameplay);
}

// The dialog fades out over the close command's own duration, not a fixed one.
TEST(MainMenuLetterCommands, CloseDialogFadesTheBoxOverItsDuration)
{
  MainMenuWorld world;
  VantrelTest::MenuShapes shapeManager;
  UIMenu& menu = world.menu();
  VantrelTest::resetMenu(menu);
  Tessel::UI3D::Shape* box = VantrelTest::menuShape(menu.dialogId, "menu_message_box_test");
  box->setAlphaValue(1.0f);
  menu.queueMenuCommand(command(MenuCommand::CloseDialog, 0, 0.0f, 0.8f));
  menu.runCommandQueue(kCommandFrame);
  // After 0.4 s the 0.3 s default would be over; half of 0.8 s is not.
  world.frames(8u, 0.05f);
  // Eight frames of 0.05 s are 0.4 s. Twelve more bring the total to 1.0 s, past the 0.8 s of the
  // command, so by then the box must be fully transparent.
  EXPECT_GT(box->getAlphaValue(), 0.05f);
  world.frames(12u, 0.05f);
  EXPECT_NEAR(box->getAlphaValue(), 0.0f, 1e-4f);
}

// The online terms' answers switch the setting bound to the online features' property.
TEST(MainMenuLetterCommands, TheOnlineTermsAnswersSwitchTheOnlineFeaturesProperty)
{
  MainMenuWorld world;
  VantrelTest::MenuShapes shapeManager;
  UIMenu& menu = world.menu();
  VantrelTest::resetMenu(menu);
  Tessel::Core::SettingsManager* settings = Tessel::Core::SettingsManager::getInstancePtr();
  ASSERT_NE(settings, nullptr);
  Tessel::Core::Setting* online = settings->getSettingByPropertyName(UIMenu::kOnlineFeaturesSetting);
  // The property may have no setting bound to it, in which case there is nothing to switch and the
  // test is skipped instead of failing.
  if (online == nullptr)
    GTEST_SKIP() << "the game registers no setting on the online features' property";
  // Declining comes first, so accepting always has to change the value from false to true,
  // whatever it was at the start.
  for (const auto& [kind, value] : {std::pair<int32_t, const char*>{MenuCommand::DeclineOnlineTerms, "false"},
                                    std::pair<int32_t, const char*>{MenuCommand::AcceptOnlineTerms, "true"}})
  {
    menu.queueMenuCommand(command(kind));
    menu.runCommandQueue(kCommandFrame);
    EXPECT_EQ(online->get(), value) << kind;
  }
}
