// The menu's prompts: what each one queues to open its dialog, what its two answers do, and
// that answering moves one list into the queue and drops the other.

#include "TesselCorePlatformContext.h"
#include "TesselUI3DShape.h"
#include "VTMainMenuWorld.h"
#include "VTMenuScriptChecks.h"

#include <gtest/gtest.h>

namespace VTUIMenuDialogTest
{
using Tessel::Core::ObjectID;
using Tessel::Foundation::Name32;
using VantrelTest::countCommands;
using VantrelTest::findCommand;
using VantrelTest::HoveredShape;
using VantrelTest::kindsOf;
using VantrelTest::MainMenuWorld;
using VantrelTest::putMenuOnPages;
using Vantrel::MenuCommand;
using Vantrel::UIMenu;
using K = MenuCommand::Kind;

// Object names of the dialog's buttons, which the queued cursor moves are compared with. The
// logical names ("no", "ok") that activateMenuItem takes are a separate set; the sheet test in
// VTUIMenuDataTest.cpp pins which logical name belongs to which of these four.
const Name32 kButtonNo(0x6B118356u);
const Name32 kButtonOk(0x6B128391u);
const Name32 kButtonAccept(0x610FFCDDu);
const Name32 kButtonCancel(0x0453D7CFu);
// Planted as the page's default focus in SetUp, so a return tail that falls back to the default
// can be told from one that aims at a remembered element.
const Name32 kDefaultFocus("test_default_focus");

using Kinds = std::vector<int32_t>;
// Closing head and return tail around each answer's own commands.
Kinds answer(std::initializer_list<int32_t> p_Actions, bool p_Tail = true)
{
  // Every answer starts by shutting the box. With no actions and the tail, answer({}) gives
  // DisableDialog, CloseDialog, EnablePage, MoveCursorToShape.
  Kinds kinds{K::DisableDialog, K::CloseDialog};
  kinds.insert(kinds.end(), p_Actions);
  // Answers that leave the page, such as quitting or starting a game, pass false: there is no page
  // to hand input and cursor back to.
  if (p_Tail)
  {
    kinds.push_back(K::EnablePage);
    kinds.push_back(K::MoveCursorToShape);
  }
  return kinds;
}

// One row of the prompt table: how to open the prompt and everything it should leave in the queue,
// the two answer lists and the wait mask. Both table-driven tests read the same rows, so a new
// prompt needs only a new row.
struct PromptCase
{
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything; the menu comes
  // in as the argument.
  void (*open)(UIMenu&);
  // Also selects the item names and the dialog mode, through confirmItem, cancelItem and modeOf.
  int32_t showKind;
  uint32_t titleId;
  uint32_t textId;
  Name32 focus;
  Kinds confirm;
  // Empty for the boxes that only have an OK. That differs from answer({}), which still closes the
  // box and gives the page back.
  Kinds cancel;
  // The conditions a waiting box waits for; 0 for the others.
  uint8_t waitMask;
};

const std::vector<PromptCase>& promptCases()
{
  static const std::vector<PromptCase> cases = {
      {"accept online terms", [](UIMenu& m) { m.askAcceptOnlineTerms(); }, K::ShowAcceptDeclineDialog, 0xED100A0Du,
       0x77FBB594u, kButtonAccept, answer({K::AcceptOnlineTerms}), answer({K::DeclineOnlineTerms}), 0u},
      {"exit game", [](UIMenu& m) { m.askExitGame(); }, K::ShowYesNoDialog, 0x509502A4u, 0x42BD958Cu, kButtonNo,
       answer({K::FadeOutPage, K::QuitGame}, false), answer({}), 0u},
      {"quit to front end", [](UIMenu& m) { m.askQuitToFrontEnd(); }, K::ShowYesNoDialog, 0x73807297u, 0xE027803Cu,
       kButtonNo, answer({K::FadeOutPage, K::FadeInOverlay, K::ReturnToFrontEnd}, false), answer({}), 0u},
      {"delete save", [](UIMenu& m) { m.askDeleteSave(); }, K::ShowYesNoDialog, 0x3A3807DEu, 0x1DBD9DC6u, kButtonNo,
       answer({K::DeleteSelectedSlot}), answer({}), 0u},
      {"overwrite save", [](UIMenu& m) { m.askOverwriteSave(); }, K::ShowYesNoDialog, 0xCD8A71AAu, 0x40DFE192u, kButtonNo,
       answer({K::DisablePage, K::FadeOutPage, K::HidePage, K::FadeInOverlay, K::StartNewGame}, false), answer({}), 0u},
      {"reset to defaults", [](UIMenu& m) { m.askResetToDefaults(); }, K::ShowYesNoDialog, 0x14A39663u, 0xBE91FB44u,
       kButtonNo, answer({K::ResetPageToDefaults}), answer({}), 0u},
      {"undo changes", [](UIMenu& m) { m.askUndoChanges(); }, K::ShowYesNoDialog, 0x578372A1u, 0xC2F5DB82u, kButtonNo,
       answer({K::RestorePageSettings}), answer({}), 0u},
      // "Keep your key bindings?": yes keeps them, no deletes the player's file.
      {"corrupted bindings", [](UIMenu& m) { m.askCorruptedBindings(); }, K::ShowYesNoDialog, 0x55455B22u, 0xE91EA28Bu,
       kButtonOk, answer({}), answer({K::DeleteUserBindings}), 0u},
      {"corrupted settings", [](UIMenu& m) { m.askCorruptedSettings(); }, K::ShowYesNoDialog, 0x55455B22u, 0xA9285CAEu,
       kButtonOk, answer({K::DeleteUserSettings}), answer({}), 0u},
      {"loading wait", [](UIMenu& m) { m.showLoadingWaitBox(); }, K::ShowCancelDialog, 0xC5F0A08Bu, 0xCB776912u, kButtonOk,
       [] {
         // The blank item is activated after the return tail, so this list does not end in
         // MoveCursorToShape and the default-focus check on the last command passes over it.
         Kinds kinds = answer({});
         kinds.push_back(K::ActivateBlankItem);
         return kinds;
       }(),
       answer({}), 0x01u},
      {"write wait", [](UIMenu& m) { m.showWriteWaitBox(); }, K::ShowCancelDialog, 0xC5F0A08Bu, 0xCB776912u, kButtonOk,
       [] {
         // Title, text, focus and both answers equal those of the loading wait; only the mask
         // tells the two boxes apart, 0x10 here against 0x01 there.
         Kinds kinds = answer({});
         kinds.push_back(K::ActivateBlankItem);
         return kinds;
       }(),
       answer({}), 0x10u},
      {"controller wait", [](UIMenu& m) { m.showControllerWaitBox(); }, K::ShowCancelDialog, 0x2FB638FAu, 0xD8ED5801u,
       kButtonOk, answer({}), answer({}), 0x04u},
      {"connecting wait", [](UIMenu& m) { m.showConnectingWaitBox(); }, K::ShowCancelDialog, 0xE63ED7F3u, 0xC5413C7Au,
       kButtonCancel, answer({}),
       [] {
         // Going offline comes before the closing head, which answer() cannot express because it
         // puts actions after the head. The result is GoOffline, DisableDialog, CloseDialog,
         // EnablePage, MoveCursorToShape.
         Kinds kinds{K::GoOffline};
         const Kinds rest = answer({});
         kinds.insert(kinds.end(), rest.begin(), rest.end());
         return kinds;
       }(),
       0x08u},
      {"corrupted slot on load", [](UIMenu& m) { m.showCorruptedSlotLoad(); }, K::ShowOkDialog, 0xDDA9CED5u, 0x5E9C2E18u,
       kButtonOk, answer({}), {}, 0u},
      {"corrupted slot on new game", [](UIMenu& m) { m.showCorruptedSlotNewGame(); }, K::ShowOkDialog, 0xDDA9CED5u,
       0x88BF2932u, kButtonOk, answer({}), {}, 0u},
      {"save deleted", [](UIMenu& m) { m.showSaveDeleteNotice(); }, K::ShowOkDialog, 0x3A3807DEu, 0x20F4310Fu, kButtonOk,
       answer({}), {}, 0u},
      {"server error", [](UIMenu& m) { m.showServerErrorNotice(Name32(0xBAB716D0u)); }, K::ShowOkDialog, 0x3032905Bu,
       0xBAB716D0u, kButtonOk, answer({}), {}, 0u},
      {"content restricted", [](UIMenu& m) { m.showContentRestrictedNotice(); }, K::ShowOkDialog, 0x8F73C5A1u, 0x87230F28u,
       kButtonOk, answer({}), {}, 0u},
      {"deferred info", [](UIMenu& m) { m.showDeferredInfoNotice(); }, K::ShowOkDialog, 0x38F94B39u, 0x4AD878C0u, kButtonOk,
       answer({}), {}, 0u},
      {"plain notice", [](UIMenu& m) { m.showPlainNotice(); }, K::ShowOkDialog, 0u, 0x2A48CD1Au, kButtonOk, answer({}), {},
       0u},
  };
  return cases;
}

// The confirming and the cancelling item of the dialog kind.
Name32 confirmItem(int32_t p_Kind)
{
  // Wait boxes and plain OK boxes both fall through to "ok".
  return p_Kind == K::ShowYesNoDialog ? Name32("yes") : (p_Kind == K::ShowAcceptDeclineDialog ? Name32("accept") : Name32("ok"));
}
Name32 cancelItem(int32_t p_Kind)
{
  // An OK box gets "cancel" too, although its cancel list is empty. The answering test uses this
  // to show that such an answer queues nothing and still drops the confirm list.
  return p_Kind == K::ShowYesNoDialog ? Name32("no") : (p_Kind == K::ShowAcceptDeclineDialog ? Name32("decline") : Name32("cancel"));
}
uint32_t modeOf(int32_t p_Kind)
{
  // The menu's dialogMode for each show command. The tests that run no frames set it by hand,
  // since the queued show command never executes there; the accept/decline dialog takes the
  // default, 5.
  switch (p_Kind)
  {
  case K::ShowCancelDialog:
    return 2u;
  case K::ShowOkDialog:
    return 3u;
  case K::ShowYesNoDialog:
    return 4u;
  default:
    return 5u;
  }
}

struct UIMenuDialogs : ::testing::Test
{
  MainMenuWorld world;
  VantrelTest::TestShapes shapes;
  // Has to stay below world: members are initialised in declaration order, and this reference is
  // taken from it.
  UIMenu& menu = world.menu();

  void SetUp() override
  {
    putMenuOnPages(menu, {UIMenu::PagePressStart, UIMenu::PageMainStart});
    // The fallback target of the return tail, used while no element is remembered for the page.
    menu.pageDefaultFocusIds[UIMenu::PageMainStart] = ObjectID(kDefaultFocus);
  }
};

TEST_F(UIMenuDialogs, UIMenuEveryPromptQueuesItsDialogAndFillsItsAnswerLists)
{
  for (const PromptCase& prompt : promptCases())
  {
    SCOPED_TRACE(prompt.name);
    // The loop never clears the queue itself, yet the opening is compared exactly and the wait
    // mask must be 0 for most rows. Each row therefore depends on nothing being left over from the
    // prompt before it.
    putMenuOnPages(menu, {UIMenu::PagePressStart, UIMenu::PageMainStart});
    prompt.open(menu);

    // Only the third command varies between prompts. The cursor moves last, once the dialog is
    // shown and enabled.
    const Kinds opening{K::DisablePage, K::DisableDialog, prompt.showKind, K::EnableDialog, K::MoveCursorToShape};
    EXPECT_EQ(kindsOf(menu.commandQueue), opening);
    const MenuCommand* show = findCommand(menu.commandQueue, prompt.showKind);
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->titleId, Name32(prompt.titleId));
    EXPECT_EQ(show->textId, Name32(prompt.textId));
    EXPECT_FLOAT_EQ(show->duration, 0.3f);
    // The page switched off is the last one given to putMenuOnPages, the page the prompt was
    // opened from.
    EXPECT_EQ(menu.commandQueue.front().page, UIMenu::PageMainStart);
    EXPECT_EQ(menu.commandQueue.back().target.getName(), prompt.focus);

    EXPECT_EQ(kindsOf(menu.dialogConfirmCommands), prompt.confirm);
    EXPECT_EQ(kindsOf(menu.dialogCancelCommands), prompt.cancel);
    // Compared as a whole, so a prompt that waits for nothing must also leave no condition set.
    EXPECT_EQ(menu.waitConditions, prompt.waitMask);
    // The return tail gives the prompt's page back its input and its default element.
    for (const UIMenu::CommandList* list : {&menu.dialogConfirmCommands, &menu.dialogCancelCommands})
    {
      // Lists without the tail, such as the confirm of "exit game", have no EnablePage and are
      // skipped.
      if (const MenuCommand* enable = findCommand(*list, K::EnablePage))
        EXPECT_EQ(enable->page, UIMenu::PageMainStart);
      // The empty test must come first, because back() on an empty list is undefined and the OK
      // boxes have no cancel commands.
      if (!list->empty() && list->back().kind == K::MoveCursorToShape)
        EXPECT_EQ(list->back().target.getName(), kDefaultFocus);
    }
    // Looked up in the confirm list because every row has one; a cancel list may be empty.
    const MenuCommand* close = findCommand(menu.dialogConfirmCommands, K::CloseDialog);
    ASSERT_NE(close, nullptr);
    EXPECT_FLOAT_EQ(close->duration, 0.3f);
  }
}

TEST_F(UIMenuDialogs, UIMenuAnsweringMovesOneListIntoTheQueueAndDropsTheOther)
{
  for (const PromptCase& prompt : promptCases())
  {
    // The prompt is opened again for each answer, since answering uses up both lists.
    for (const bool confirm : {true, false})
    {
      SCOPED_TRACE(std::string(prompt.name) + (confirm ? ": confirmed" : ": cancelled"));
      putMenuOnPages(menu, {UIMenu::PagePressStart, UIMenu::PageMainStart});
      prompt.open(menu);
      // Drops the opening script, so that what is in the queue afterwards comes from the answer
      // alone.
      menu.commandQueue.clear();
      menu.dialogMode = modeOf(prompt.showKind);
      const Name32 item = confirm ? confirmItem(prompt.showKind) : cancelItem(prompt.showKind);
      // Passed as a held answer because the accept/decline dialog ignores any other; one call then
      // serves every row.
      menu.activateMenuItem(item, true);
      EXPECT_EQ(kindsOf(menu.commandQueue), confirm ? prompt.confirm : prompt.cancel);
      EXPECT_TRUE(menu.dialogConfirmCommands.empty());
      EXPECT_TRUE(menu.dialogCancelCommands.empty());
    }
  }
}

// Both lists must survive an answer that is not held, or a later held one would have nothing to
// run.
TEST_F(UIMenuDialogs, UIMenuTheLicenceAgreementIsOnlyTakenOrRefusedByAHeldAnswer)
{
  menu.askAcceptOnlineTerms();
  menu.commandQueue.clear();
  menu.dialogMode = 5u;
  menu.activateMenuItem(Name32("accept"), false);
  menu.activateMenuItem(Name32("decline"), false);
  EXPECT_TRUE(menu.commandQueue.empty());
  EXPECT_FALSE(menu.dialogConfirmCommands.empty());
  EXPECT_FALSE(menu.dialogCancelCommands.empty());
  // Back on the box acts as a held decline.
  menu.goBack();
  // Looks in the queue, not in the cancel list: going back must have moved the decline commands
  // there.
  EXPECT_NE(findCommand(menu.commandQueue, K::DeclineOnlineTerms), nullptr);
  EXPECT_EQ(findCommand(menu.commandQueue, K::AcceptOnlineTerms), nullptr);
}

TEST_F(UIMenuDialogs, UIMenuAPromptReturnsToTheRememberedElementOrElseThePagesDefault)
{
  {
    // The hovered element lives only in this block. The checks after it read the id the menu
    // stored, not the current hover.
    HoveredShape button(Name32("test_exit_button"), Name32("exit_game"));
    ASSERT_TRUE(button.isHovered());
    menu.askExitGame();
  }
  // Opening the exit prompt records the hovered element for the page, and the cancel tail then
  // aims at it instead of kDefaultFocus.
  EXPECT_EQ(menu.pageLastFocusIds[UIMenu::PageMainStart].getName(), Name32("test_exit_button"));
  EXPECT_EQ(menu.dialogCancelCommands.back().target.getName(), Name32("test_exit_button"));

  // A prompt that does not remember the hovered element returns to the one remembered before.
  {
    HoveredShape other(Name32("test_other_button"), Name32("options"));
    // Unlike the exit prompt, this one leaves the remembered id alone, so hovering another button
    // changes neither the id nor the return target.
    menu.askResetToDefaults();
  }
  EXPECT_EQ(menu.pageLastFocusIds[UIMenu::PageMainStart].getName(), Name32("test_exit_button"));
  EXPECT_EQ(menu.dialogCancelCommands.back().target.getName(), Name32("test_exit_button"));
}

TEST_F(UIMenuDialogs, UIMenuDeletingASaveTakesTheSlotOfTheHoveredRow)
{
  putMenuOnPages(menu, {UIMenu::PageMainStart, UIMenu::PageLoadGame});
  menu.slotScrollOffset = 6u;
  // Starts on a value that differs from the expected one, so the change made by the prompt shows.
  menu.selectedSlot = 2u;
  {
    HoveredShape row(Name32("test_slot_row"), Name32("slot4"));
    menu.askDeleteSave();
  }
  // The row's zero-based position plus the scroll offset: "slot4" is position 3, and 6 + 3 = 9.
  EXPECT_EQ(menu.selectedSlot, 9u);
  // Any other element leaves the chosen slot as it was.
  {
    HoveredShape arrow(Name32("test_arrow"), Name32("arrow_r"));
    menu.askDeleteSave();
  }
  EXPECT_EQ(menu.selectedSlot, 9u);
}

TEST_F(UIMenuDialogs, UIMenuABuildThatExplainsTheUsedSlotShowsOnlyTheExplanation)
{
  // The same id that the interface table test requires to be absent from the shipped texts; its
  // presence alone switches the prompt from a question to a notice.
  const Name32 explanation(0x523F6527u);
  Tessel::UI3D::TextComponent::setLocalizedString(explanation, "A used slot cannot start a new game.");
  menu.askOverwriteSave();
  const MenuCommand* show = findCommand(menu.commandQueue, K::ShowOkDialog);
  ASSERT_NE(show, nullptr);
  EXPECT_EQ(show->titleId, Name32(0x86842D20u));
  EXPECT_EQ(show->textId, explanation);
  EXPECT_EQ(menu.commandQueue.back().target.getName(), kButtonOk);
  EXPECT_EQ(kindsOf(menu.dialogConfirmCommands), answer({}));
  EXPECT_TRUE(menu.dialogCancelCommands.empty());
  // With the explanation shown, confirming must not be able to start a game over the used slot.
  EXPECT_EQ(countCommands(menu.dialogConfirmCommands, K::StartNewGame), 0u);
  // A text that is only its own id does not count as an explanation.
  Tessel::UI3D::TextComponent::setLocalizedString(explanation, "ID_GUI_SAVE_OVERWRITE_REFUSED");
  menu.askOverwriteSave();
  // The new-game command in the confirm list shows that the ordinary overwrite question is back.
  EXPECT_EQ(countCommands(menu.dialogConfirmCommands, K::StartNewGame), 1u);
}

TEST_F(UIMenuDialogs, UIMenuTheRestartNoticeFallsBackAPageAndItsConfirmRestartsTheGame)
{
  putMenuOnPages(menu, {UIMenu::PageMainStart, UIMenu::PageOptionsPc, UIMenu::PageOptionsVideo});
  // Set beforehand so the check below proves that the notice forgets the focus of the page being
  // left.
  menu.pageLastFocusIds[UIMenu::PageOptionsVideo] = ObjectID("test_row");
  menu.showRestartNotice();
  // A static flag shared by all menus. It must be false again after the confirm, or it would carry
  // over into later tests.
  EXPECT_TRUE(UIMenu::restartPending);
  EXPECT_FALSE(menu.pageLastFocusIds[UIMenu::PageOptionsVideo].valid());
  EXPECT_EQ(kindsOf(menu.dialogConfirmCommands),
            answer({K::TurnMenuScene, K::FadeOutOptionsHeader, K::DisableSheet, K::FadeOutPage, K::HidePage, K::PopPage,
                    K::BuildPage, K::FadeInPage, K::EnableSheet},
                   false));
  // The page to build is the one under the popped page: video options sit on top of PageOptionsPc,
  // so that is where the player lands.
  EXPECT_EQ(findCommand(menu.dialogConfirmCommands, K::BuildPage)->page, UIMenu::PageOptionsPc);
  // The scene turn does not hold up the commands behind it, so the fades run alongside it.
  EXPECT_EQ(findCommand(menu.dialogConfirmCommands, K::TurnMenuScene)->waitForDuration, 0u);
  EXPECT_TRUE(menu.dialogCancelCommands.empty());

  std::vector<std::string> launched;
  // The recorder holds a reference to the local vector, so it has to be cleared before the test
  // ends.
  Tessel::Core::PlatformContext::setLaunchRecorder(
      [&launched](const char* p_Request, const Tessel::Foundation::String&) { launched.push_back(p_Request); });
  menu.commandQueue.clear();
  menu.dialogMode = 3u;
  menu.activateMenuItem(Name32("ok"), false);
  Tessel::Core::PlatformContext::setLaunchRecorder({});
  EXPECT_EQ(launched, std::vector<std::string>{"restart"});
  EXPECT_FALSE(UIMenu::restartPending);
  // While a restart is pending, confirming launches it at once instead of moving the confirm list
  // into the queue.
  EXPECT_TRUE(menu.commandQueue.empty());
}

TEST_F(UIMenuDialogs, UIMenuTheControllerWaitEndsARunningKeyCapture)
{
  menu.bindingCaptureActive = 1u;
  menu.showControllerWaitBox();
  // No frame has run and nothing was answered: opening the box is itself what ends the capture.
  EXPECT_EQ(menu.bindingCaptureActive, 0u);
}

TEST_F(UIMenuDialogs, UIMenuThePlainNoticeShowsItsLineUntilADialogIsConfirmed)
{
  Tessel::UI3D::Shape* line = shapes.get().createShape(Name32(0xEE91A27Bu));
  // Hidden first, so that being visible afterwards can only come from the notice.
  line->setVisible(false);
  menu.showPlainNotice();
  // Shown directly by the call, without waiting for the command queue to run.
  EXPECT_TRUE(line->getVisible());
  menu.dialogMode = 3u;
  menu.activateMenuItem(Name32("ok"), false);
  EXPECT_FALSE(line->getVisible());
  shapes.get().removeShape(line);
}
} // namespace VTUIMenuDialogTest

namespace VTUIMenuDialogTest
{
// The other tests inspect the queued commands; this one lets frames execute them and checks the
// effect on the real page and dialog shapes.
TEST(UIMenuDialogFrames, AnAnsweredPromptClosesItsBoxAndGivesThePageBack)
{
  MainMenuWorld world;
  VantrelTest::TestShapes shapes;
  UIMenu& menu = world.menu();
  world.frames(3u);
  ASSERT_TRUE(menu.isActive());
  putMenuOnPages(menu, {UIMenu::PagePressStart, UIMenu::PageMainStart});
  Tessel::UI3D::Shape* page = shapes.get().getObjectByID(menu.pageRootIds[UIMenu::PageMainStart]);
  Tessel::UI3D::Shape* box = shapes.get().getObjectByID(menu.dialogId);
  ASSERT_NE(page, nullptr);
  ASSERT_NE(box, nullptr);

  menu.askExitGame();
  // The opening script runs in order; the box takes the 0.3 s of its ShowDialog.
  world.frames(30u);
  // Set by the executed show command this time, which confirms the value modeOf gives for a yes/no
  // dialog.
  EXPECT_EQ(menu.dialogMode, 4u);
  // State 0 while the box is open and 2 once it is answered: the page must not take input behind
  // the prompt.
  EXPECT_EQ(page->getEnabledState(), 0u);
  EXPECT_TRUE(menu.commandQueue.empty());

  menu.activateMenuItem(Name32("no"), false);
  // The unused list is dropped at the moment of answering, before any frame runs.
  EXPECT_TRUE(menu.dialogConfirmCommands.empty());
  world.frames(30u);
  EXPECT_EQ(menu.dialogMode, 0u);
  EXPECT_EQ(page->getEnabledState(), 2u);
  EXPECT_TRUE(menu.commandQueue.empty());
}
} // namespace VTUIMenuDialogTest
