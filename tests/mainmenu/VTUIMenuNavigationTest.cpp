// Moving between pages and activating items: going back, the main pages' items, the slot
// rows, the online switch, the options tabs, the message box and the hint bar; and the
// platform's refusal of addresses that are not web pages.

#include "TesselCoreCallTranscript.h"
#include "TesselCoreInputSystem.h"
#include "TesselCorePlatformContext.h"
#include "TesselCoreSettingsManager.h"
#include "TesselNetworkingMasterserverConnection.h"
#include "TesselUI3DShape.h"
#include "VTMainMenuWorld.h"
#include "VTMenuScriptChecks.h"

#include <gtest/gtest.h>

namespace VTUIMenuNavigationTest
{
using Tessel::Core::CallTranscript;
using Tessel::Core::ObjectID;
using Tessel::Core::PlatformContext;
using Tessel::Foundation::Name32;
using Tessel::Networking::MasterserverConnection;
using Tessel::UI3D::Shape;
using VantrelTest::countCommands;
using VantrelTest::findCommand;
using VantrelTest::HoveredShape;
using VantrelTest::kindsOf;
using VantrelTest::MainMenuWorld;
using VantrelTest::putMenuOnPages;
using Vantrel::MenuCommand;
using Vantrel::UIMenu;
using K = MenuCommand::Kind;
using Kinds = std::vector<int32_t>;

// Gives 0 when nothing is built, which lets a table row write 0 for an item that opens no page.
int32_t builtPage(const UIMenu& p_Menu)
{
  const MenuCommand* build = findCommand(p_Menu.commandQueue, K::BuildPage);
  return build != nullptr ? build->page : 0;
}

Name32 openedDialogText(const UIMenu& p_Menu)
{
  for (const MenuCommand& command : p_Menu.commandQueue)
  {
    // The accept/decline box is named separately because the range up to ShowYesNoDialog is not
    // relied on to include it. Only the first box in the queue is reported, by its text and not
    // its title.
    if ((command.kind >= K::ShowWaitDialog && command.kind <= K::ShowYesNoDialog) || command.kind == K::ShowAcceptDeclineDialog)
      return command.textId;
  }
  return Name32();
}

// Keeps a key event in a named object, so that its address can be handed to the menu. Only the
// menu key is set; the other fields keep their defaults.
struct KeyEventArgsHolder
{
  Tessel::Core::KeyEventArgs args;
  explicit KeyEventArgsHolder(uint32_t p_MenuKey) { args.virtualKey = p_MenuKey; }
};

// Builds a new world for every test that uses it. The order of the members matters: menu refers
// into world, so world has to be constructed first.
struct UIMenuNavigation : ::testing::Test
{
  MainMenuWorld world;
  VantrelTest::TestShapes shapes;
  UIMenu& menu = world.menu();
};

// Sends good and bad addresses to openURL and compares its answer with what was really handed on.
// An address passes with http or https and a host; other schemes, a missing host, spaces, line
// breaks and blank text are refused.
TEST(UIMenuOpenURL, OnlyWebAddressesReachTheBrowser)
{
  struct AddressCase
  {
    const char* address;
    bool handedOn;
  };
  const AddressCase cases[] = {
      {"https://example.org/terms?lang=en", true},
      {"http://example.org", true},
      {"ftp://example.org/terms", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"--help", false},
      {"https://", false},
      {"https:///terms", false},
      {"https://example.org/a b", false},
      {"https://example.org/\n--new-window", false},
      {"", false},
  };
  std::vector<std::string> opened;
  PlatformContext::setLaunchRecorder([&opened](const char* p_Request, const Tessel::Foundation::String& p_Argument) {
    opened.push_back(std::string(p_Request) + " " + p_Argument.c_str());
  });
  for (const AddressCase& entry : cases)
  {
    SCOPED_TRACE(entry.address);
    opened.clear();
    // The answer and the record are checked separately: a refused address must give false and must
    // also leave no launch behind.
    EXPECT_EQ(PlatformContext::openURL(entry.address), entry.handedOn);
    EXPECT_EQ(opened.size(), entry.handedOn ? 1u : 0u);
    if (entry.handedOn)
      EXPECT_EQ(opened.front(), std::string("openURL ") + entry.address);
  }
  // The recorder refers to a local list, so it has to be taken out before the test returns and
  // that list is destroyed.
  PlatformContext::setLaunchRecorder({});
}

// Activates the online switch in several connection states and reads the call transcript to see
// what was asked of the connection. Without accepted terms the item opens the terms box and makes
// no connection call, even while a connection is being set up.
TEST_F(UIMenuNavigation, UIMenuGoOnlineSwitchesTheConnectionOrAsksForTheTermsFirst)
{
  struct OnlineCase
  {
    const char* name;
    uint32_t state;
    bool accepted;
    // Null means that no connection call may be made at all.
    const char* call;
    bool asksForTerms;
  };
  const OnlineCase cases[] = {
      {"online: goes offline", MasterserverConnection::StateOnline, true, "MasterserverConnection::disconnect", false},
      {"offline with the terms accepted: connects", MasterserverConnection::StateOffline, true,
       "MasterserverConnection::connect true", false},
      {"offline without the terms: asks", MasterserverConnection::StateOffline, false, nullptr, true},
      {"connecting without the terms: asks", MasterserverConnection::StateConnecting, false, nullptr, true},
  };
  for (const OnlineCase& entry : cases)
  {
    SCOPED_TRACE(entry.name);
    putMenuOnPages(menu, {UIMenu::PagePressStart, UIMenu::PageMainStart});
    MasterserverConnection::setState(entry.state);
    world.module().setOnlineTermsAccepted(entry.accepted);
    // Recording starts after the state has been set and stops right after the activation, so the
    // transcript holds only what the menu item caused.
    CallTranscript::setEnabled(true);
    menu.activateMenuItem(Name32("go_online"), false);
    const Tessel::Foundation::StringVector calls = CallTranscript::take();
    CallTranscript::setEnabled(false);
    size_t connectionCalls = 0u;
    for (const auto& call : calls)
    {
      // rfind with position 0 can match only at the very start, which makes this a test for the
      // prefix. Calls to anything else are skipped.
      if (call.rfind("MasterserverConnection::", 0u) == 0u)
      {
        ++connectionCalls;
        // Stops before a text would be compared with a null pointer, and prints the unexpected
        // call.
        ASSERT_NE(entry.call, nullptr) << call;
        EXPECT_EQ(call, entry.call);
      }
    }
    // The loop alone would pass if no call had been made. The count demands exactly one call where
    // the row names one, and none where it does not.
    EXPECT_EQ(connectionCalls, entry.call != nullptr ? 1u : 0u);
    EXPECT_EQ(openedDialogText(menu), entry.asksForTerms ? Name32(0x77FBB594u) : Name32());
  }
  // The connection state is shared beyond this test, so it is left offline for the next one.
  MasterserverConnection::setState(MasterserverConnection::StateOffline);
}

TEST_F(UIMenuNavigation, UIMenuTheLicenceBoxStaysOpenWhenTheAgreementPageIsAsked)
{
  std::vector<std::string> opened;
  PlatformContext::setLaunchRecorder([&opened](const char* p_Request, const Tessel::Foundation::String& p_Argument) {
    opened.push_back(std::string(p_Request) + " " + p_Argument.c_str());
  });
  putMenuOnPages(menu, {UIMenu::PagePressStart, UIMenu::PageMainStart});
  // Asking fills the answer lists and queues the box. The queue is then emptied and mode 5, the
  // accept/decline box, is set by hand, so the box counts as open without running any frames.
  menu.askAcceptOnlineTerms();
  menu.commandQueue.clear();
  menu.dialogMode = 5u;
  menu.activateMenuItem(Name32("view"), false);
  PlatformContext::setLaunchRecorder({});
  // The game names no agreement page: nothing is opened, and the box keeps both answers.
  const Tessel::Foundation::String address =
      Tessel::Core::SettingsManager::getInstance()->getValue(Name32(UIMenu::kOnlineTermsAddressSetting));
  // The expected number comes from the setting itself: one launch if it holds a web address, none
  // otherwise. The test therefore holds with or without a configured page.
  EXPECT_EQ(opened.size(), PlatformContext::isWebAddress(address) ? 1u : 0u);
  EXPECT_TRUE(menu.commandQueue.empty());
  // Answering a box would use up its commands. Both lists still being filled shows that viewing
  // the page does not count as an answer.
  EXPECT_FALSE(menu.dialogConfirmCommands.empty());
  EXPECT_FALSE(menu.dialogCancelCommands.empty());
}

TEST_F(UIMenuNavigation, UIMenuAnyItemOnThePressStartPageOpensTheFrontEnd)
{
  // The setting is static, so its value is kept here and put back after the loop.
  const uint32_t kept = Tessel::Core::Application::ms_AutoSetting;
  // The notice is asked for only while the engine has not chosen the graphics options itself.
  for (const uint32_t automatic : {0u, 3u})
  {
    SCOPED_TRACE(automatic);
    Tessel::Core::Application::ms_AutoSetting = automatic;
    menu.commandQueue.clear();
    putMenuOnPages(menu, {UIMenu::PagePressStart});
    menu.autoSettingNotice = 0u;
    // A blank name matches no particular item, which shows that on this page the activation alone
    // is enough.
    menu.activateMenuItem(Name32(), false);
    ASSERT_FALSE(menu.commandQueue.empty());
    // The page change is hidden behind the overlay: fading it in comes first and fading it out
    // comes last, each taking 1 second, with the new page built in between.
    EXPECT_EQ(menu.commandQueue.front().kind, K::FadeInOverlay);
    EXPECT_FLOAT_EQ(menu.commandQueue.front().duration, 1.0f);
    EXPECT_EQ(builtPage(menu), UIMenu::PageMainStart);
    EXPECT_EQ(menu.commandQueue.back().kind, K::FadeOutOverlay);
    EXPECT_FLOAT_EQ(menu.commandQueue.back().duration, 1.0f);
    EXPECT_EQ(menu.autoSettingNotice, automatic == 0u ? 1u : 0u);
  }
  Tessel::Core::Application::ms_AutoSetting = kept;
}

TEST_F(UIMenuNavigation, UIMenuBackFromAnOptionsPageAppliesThenReturnsToThePageBelow)
{
  putMenuOnPages(menu, {UIMenu::PageMainStart, UIMenu::PageOptionsPc, UIMenu::PageOptionsAudio});
  // Gives the page a remembered focus, so that the check further down can show that leaving the
  // page forgets it.
  menu.pageLastFocusIds[UIMenu::PageOptionsAudio] = ObjectID("test_row");
  Tessel::Core::Application& application = *world.world->application;
  const uint8_t level = application.getGeneralDetailLevel();
  // Picks a level that is sure to differ from the current one: 3 becomes 2, and any other level
  // becomes 3. Going back then sees a change.
  menu.detailLevelAtActivation = static_cast<uint8_t>(level == 3u ? 2u : 3u);
  menu.goBack();
  // A changed detail level alone is remembered; only a failed apply keeps the page.
  EXPECT_EQ(menu.detailLevelAtActivation, level);
  EXPECT_EQ(menu.settingsApplyFailed, 0u);
  // Compares the full sequence, so an extra, missing or misplaced command fails. The pop has to
  // come before the build, because the page to build is the one left on top.
  EXPECT_EQ(kindsOf(menu.commandQueue), (Kinds{K::TurnMenuScene, K::DisableSheet, K::FadeOutPage, K::HidePage, K::PopPage,
                                               K::BuildPage, K::FadeInPage, K::EnableSheet}));
  EXPECT_EQ(builtPage(menu), UIMenu::PageOptionsPc);
  // The scene's turn does not hold up the queue, so the page can fade while the scene is still
  // moving.
  EXPECT_EQ(menu.commandQueue.front().waitForDuration, 0u);
  EXPECT_FALSE(menu.pageLastFocusIds[UIMenu::PageOptionsAudio].valid());
  EXPECT_FLOAT_EQ(menu.inputHintDelay, 0.1f);
}

// Covers what going back means in each situation. An open box is asked first and takes the press
// as its refusal, or ignores it if it has only an ok button; without a box, the page and the stack
// decide.
TEST_F(UIMenuNavigation, UIMenuBackActsByTheOpenBoxAndThePage)
{
  struct BackCase
  {
    const char* name;
    std::vector<int32_t> pages;
    uint32_t dialogMode;
    Kinds queued;
  };
  // The same eight steps as an ordinary return to the page below, with an overlay fade added at
  // each end.
  const Kinds toPressStart{K::FadeInOverlay, K::TurnMenuScene, K::DisableSheet, K::FadeOutPage, K::HidePage, K::PopPage,
                           K::BuildPage,     K::FadeInPage,    K::EnableSheet,  K::FadeOutOverlay};
  const std::vector<BackCase> cases = {
      {"one page: nothing", {UIMenu::PageMainStart}, 0u, {}},
      {"to the press-start page behind the overlay", {UIMenu::PagePressStart, UIMenu::PageMainStart}, 0u, toPressStart},
      {"the pause page resumes the game", {UIMenu::PageMainIngame}, 0u,
       {K::DisableSheet, K::FadeInOverlay, K::FadeOutOverlay, K::LeaveMenu}},
      {"an ok box ignores back", {UIMenu::PagePressStart, UIMenu::PageMainStart}, 3u, {}},
      {"a yes/no box takes back as no", {UIMenu::PagePressStart, UIMenu::PageMainStart}, 4u, {K::Wait}},
      {"a cancel box takes back as cancel", {UIMenu::PagePressStart, UIMenu::PageMainStart}, 2u, {K::Wait}},
  };
  for (const BackCase& entry : cases)
  {
    SCOPED_TRACE(entry.name);
    putMenuOnPages(menu, {});
    for (const int32_t page : entry.pages)
      menu.pageStack.push_back(static_cast<UIMenu::eMenuPage>(page));
    menu.dialogMode = entry.dialogMode;
    // The cancel list is told apart by a marker command.
    menu.dialogCancelCommands.push_back(UIMenu::makeMenuCommand(K::Wait, 0, 0.0f, 0.0f));
    // The confirm list gets a different marker, so a box that ran the wrong list would show
    // QuitGame in place of Wait.
    menu.dialogConfirmCommands.push_back(UIMenu::makeMenuCommand(K::QuitGame, 0, 0.0f, 0.0f));
    // Starts from 0, so the value of 0.1 afterwards proves that goBack set the delay, even in the
    // rows that queue nothing.
    menu.inputHintDelay = 0.0f;
    menu.goBack();
    EXPECT_EQ(kindsOf(menu.commandQueue), entry.queued);
    EXPECT_FLOAT_EQ(menu.inputHintDelay, 0.1f);
  }
}

// Checks that leaving the page writes the bindings file when something was changed, and that a
// second visit without changes leaves the file alone.
TEST_F(UIMenuNavigation, UIMenuLeavingABindingPageStoresChangedBindings)
{
  putMenuOnPages(menu, {UIMenu::PageMainStart, UIMenu::PageOptionsControlsMouse});
  menu.bindingsChanged = 1u;
  menu.bindingsSaved = 0u;
  const std::filesystem::path stored = world.directory / "user" / "userbindings.json";
  // Any earlier file is removed, so its presence later can only come from this write. Removing a
  // file that does not exist is not an error.
  std::filesystem::remove(stored);
  menu.goBack();
  // The changed mark is cleared at once by goBack, while the write itself may still be running.
  EXPECT_EQ(menu.bindingsChanged, 0u);
  // The write runs until its completion clears the busy flag (the next frame at the latest).
  world.frames(2u);
  EXPECT_EQ(menu.saveWriteBusy, 0u);
  EXPECT_TRUE(std::filesystem::exists(stored));

  // Unchanged bindings are not written again.
  std::filesystem::remove(stored);
  putMenuOnPages(menu, {UIMenu::PageMainStart, UIMenu::PageOptionsControlsMouse});
  menu.goBack();
  // Skipping the write must not keep the player on the page: the pop is still queued.
  EXPECT_EQ(countCommands(menu.commandQueue, K::PopPage), 1u);
  world.frames(2u);
  EXPECT_FALSE(std::filesystem::exists(stored));
}

TEST_F(UIMenuNavigation, UIMenuSlotRowsLoadStartOrExplainBySlot)
{
  // The states are made through the save header: a default header is an empty slot, a level name
  // makes it used, and a play time with all bits set makes it corrupted.
  enum class Slot
  {
    Empty,
    Used,
    Corrupted,
  };
  struct SlotCase
  {
    const char* name;
    int32_t page;
    Slot slot;
    // What the queue shows: a dialog text, a new game, or nothing.
    uint32_t dialogText;
    bool startsNewGame;
  };
  const SlotCase cases[] = {
      {"load: empty slot does nothing", UIMenu::PageLoadGame, Slot::Empty, 0u, false},
      {"load: corrupted slot explains", UIMenu::PageLoadGame, Slot::Corrupted, 0x5E9C2E18u, false},
      {"new game: empty slot starts", UIMenu::PageNewGame, Slot::Empty, 0u, true},
      {"new game: used slot asks", UIMenu::PageNewGame, Slot::Used, 0x40DFE192u, false},
      {"new game: corrupted slot explains", UIMenu::PageNewGame, Slot::Corrupted, 0x88BF2932u, false},
  };
  for (const SlotCase& entry : cases)
  {
    SCOPED_TRACE(entry.name);
    putMenuOnPages(menu, {UIMenu::PageMainStart, entry.page});
    // With offset 5 the third visible row, slot3, stands for index 5 + 2 = 7. That is why the test
    // prepares slotHeaders[7] and expects selectedSlot to be 7.
    menu.slotScrollOffset = 5u;
    Vantrel::SaveGameHeader& header = menu.slotHeaders[7];
    // The header is reset for each row first, since all rows use the same slot and would otherwise
    // inherit the state of the one before.
    header = Vantrel::SaveGameHeader();
    if (entry.slot == Slot::Used)
      header.mainLevelName = Name32("intro_plane").getHash();
    if (entry.slot == Slot::Corrupted)
      header.seconds = 0xFFFFFFFFu;
    menu.activateMenuItem(Name32("slot3"), false);
    EXPECT_EQ(menu.selectedSlot, 7u);
    EXPECT_EQ(openedDialogText(menu), Name32(entry.dialogText));
    const MenuCommand* start = findCommand(menu.commandQueue, K::StartNewGame);
    EXPECT_EQ(start != nullptr, entry.startsNewGame);
    // Rows that start no game have no command to look into, so the level is compared only when one
    // was found.
    if (start != nullptr)
      EXPECT_EQ(start->target.getName(), UIMenu::firstLevelName(false));
  }
  // The arrows scroll the list within its ten slots.
  putMenuOnPages(menu, {UIMenu::PageMainStart, UIMenu::PageLoadGame});
  // Four rows are visible, so the last offset is 10 - 4 = 6. The right arrow must stop there, and
  // the left arrow then gives 5.
  menu.slotScrollOffset = 6u;
  menu.activateMenuItem(Name32("arrow_r"), false);
  EXPECT_EQ(menu.slotScrollOffset, 6u);
  menu.activateMenuItem(Name32("arrow_l"), false);
  EXPECT_EQ(menu.slotScrollOffset, 5u);
}

// Activates items by name on the page they belong to and checks the page built or the question
// asked. The same name can act differently by page: save_game opens the save page from the pause
// page and does nothing on the start page.
TEST_F(UIMenuNavigation, UIMenuMainPageItemsOpenTheirPagesAndPrompts)
{
  struct ItemCase
  {
    const char* item;
    int32_t page;
    int32_t builds;
    uint32_t dialogText;
  };
  const ItemCase cases[] = {
      {"options", UIMenu::PageMainStart, UIMenu::PageOptionsGameplay, 0u},
      {"load_game", UIMenu::PageMainStart, UIMenu::PageLoadGame, 0u},
      {"continue_game", UIMenu::PageMainStart, UIMenu::PageLoadGame, 0u},
      {"new_game", UIMenu::PageMainStart, UIMenu::PageNewGame, 0u},
      {"exit_game", UIMenu::PageMainStart, 0, 0x42BD958Cu},
      {"save_game", UIMenu::PageMainIngame, UIMenu::PageSaveGame, 0u},
      {"quit_game", UIMenu::PageMainIngame, 0, 0xE027803Cu},
      {"exit_game", UIMenu::PageMainIngame, 0, 0x42BD958Cu},
      {"save_game", UIMenu::PageMainStart, 0, 0u},
      {"options_video", UIMenu::PageOptionsPc, UIMenu::PageOptionsVideo, 0u},
      {"options_controls", UIMenu::PageOptionsPc, UIMenu::PageOptionsControls, 0u},
      {"controls", UIMenu::PageOptionsGameplay, UIMenu::PageOptionsControlsMouse, 0u},
      {"video_advanced", UIMenu::PageOptionsGameplay, UIMenu::PageOptionsVideoAdvanced, 0u},
  };
  for (const ItemCase& entry : cases)
  {
    SCOPED_TRACE(std::string(entry.item) + " on page " + std::to_string(entry.page));
    putMenuOnPages(menu, {UIMenu::PagePressStart, entry.page});
    // The controls item opens whichever controls page was noted last, so the note is set before
    // each row to make the expected page certain.
    menu.controlsTabPage = UIMenu::PageOptionsControlsMouse;
    menu.activateMenuItem(Name32(entry.item), false);
    EXPECT_EQ(builtPage(menu), entry.builds);
    EXPECT_EQ(openedDialogText(menu), Name32(entry.dialogText));
  }
  // Looks at what the last row left behind: opening the advanced video page also notes it as the
  // video tab's page. A new row added after that one could change this result.
  EXPECT_EQ(menu.videoTabPage, static_cast<uint32_t>(UIMenu::PageOptionsVideoAdvanced));

  // The options reopen where the player left them.
  putMenuOnPages(menu, {UIMenu::PagePressStart, UIMenu::PageMainStart});
  menu.lastOptionsPage = UIMenu::PageOptionsAudio;
  menu.activateMenuItem(Name32("options"), false);
  EXPECT_EQ(builtPage(menu), UIMenu::PageOptionsAudio);

  // While a box is open, page items are ignored.
  putMenuOnPages(menu, {UIMenu::PagePressStart, UIMenu::PageMainStart});
  menu.dialogMode = 4u;
  menu.activateMenuItem(Name32("options"), false);
  EXPECT_TRUE(menu.commandQueue.empty());
}

TEST_F(UIMenuNavigation, UIMenuSwitchingTabsReplacesThePageInsteadOfStackingIt)
{
  putMenuOnPages(menu, {UIMenu::PageMainStart, UIMenu::PageOptionsGameplay});
  // Given a value first, so that the check at the end shows the tab switch clearing it.
  menu.startPage = UIMenu::PageMainStart;
  menu.showOptionsPage(UIMenu::PageOptionsAudio);
  // The old page is popped before the new one is pushed, so the stack keeps its depth and going
  // back from any tab leads to the page below the options. The old page is hidden without a fade.
  EXPECT_EQ(kindsOf(menu.commandQueue), (Kinds{K::DisableSheet, K::HidePage, K::PopPage, K::BuildPage, K::PushPage,
                                               K::FadeInPage, K::EnablePage, K::EnableSheet}));
  EXPECT_EQ(findCommand(menu.commandQueue, K::PushPage)->page, UIMenu::PageOptionsAudio);
  EXPECT_EQ(menu.startPage, UIMenu::PageNone);
}

TEST_F(UIMenuNavigation, UIMenuANewGameFadesThePageAndStartsItsSequence)
{
  putMenuOnPages(menu, {UIMenu::PageMainStart, UIMenu::PageNewGame});
  menu.startNewGame(true);
  // The start command stands last, behind the overlay's fade, so the page is gone from view before
  // the level is asked for.
  EXPECT_EQ(kindsOf(menu.commandQueue), (Kinds{K::DisablePage, K::FadeOutPage, K::HidePage, K::FadeInOverlay, K::StartNewGame}));
  EXPECT_EQ(menu.commandQueue.back().target.getName(), UIMenu::firstLevelName(true));
  // The shipped settings name the new game's sequence as the starting cutscene: it replaces both.
  const Name32 shipped = world.module().getStartingCutsceneName();
  EXPECT_EQ(shipped, Name32("new_game_start"));
  EXPECT_EQ(UIMenu::firstLevelName(true), shipped);
  EXPECT_EQ(UIMenu::firstLevelName(false), shipped);
  // Without one, the flag chooses between the two sequences.
  world.module().setStartingCutsceneName(Name32());
  // With the setting blank the two flag values must lead to different names; with a name set, as
  // in the next check, the flag no longer matters.
  EXPECT_NE(UIMenu::firstLevelName(true), UIMenu::firstLevelName(false));
  world.module().setStartingCutsceneName(Name32("test_opening_cutscene"));
  EXPECT_EQ(UIMenu::firstLevelName(false), Name32("test_opening_cutscene"));
  // Puts back the name read at the start, since the module would otherwise keep the test's
  // cutscene.
  world.module().setStartingCutsceneName(shipped);
}

// A dialog box with every part the menu looks for.
struct TestBox
{
  Shape* root = nullptr;
  std::map<std::string, Shape*> parts;

  TestBox()
  {
    Tessel::UI3D::ShapeManager& shapes = *Tessel::UI3D::ShapeManager::getInstance();
    root = shapes.createShape(Name32("test_message_box"));
    for (const char* name : {"ok", "cancel", "yes", "no", "accept", "view", "decline", "title", "text"})
    {
      // Object names get a prefix to keep them apart from other shapes. The plain name goes in as
      // the logical name, which is what identifies a part inside the box.
      Shape* part = new Shape(Name32((std::string("test_message_box_") + name).c_str()));
      part->setLogicalName(Name32(name));
      part->addComponent(Name32("Text"));
      root->addChildShape(part);
      parts[name] = part;
    }
  }
  ~TestBox() { Tessel::UI3D::ShapeManager::getInstance()->removeShape(root); }
  Tessel::UI3D::TextComponent* text(const char* p_Part) const
  {
    // at() throws for a part that does not exist, where operator[] would quietly add a null one
    // and could not be used in a const method.
    return parts.at(p_Part)->getComponentByName<Tessel::UI3D::TextComponent>();
  }
};

// Shows each kind of box on the same set of parts and checks mode, buttons, hints and texts. Using
// one box throughout also proves that the buttons of the previous kind are hidden again.
TEST_F(UIMenuNavigation, UIMenuTheMessageBoxShowsTheButtonsOfItsKind)
{
  TestBox box;
  // The menu finds its box through this id, so it has to name the root that TestBox created.
  menu.dialogId = ObjectID("test_message_box");
  struct BoxCase
  {
    int32_t kind;
    uint32_t mode;
    std::vector<const char*> shown;
    uint32_t hints;
  };
  const BoxCase cases[] = {
      {K::ShowWaitDialog, 1u, {}, 0x80Au},
      {K::ShowCancelDialog, 2u, {"cancel"}, 0x800u},
      {K::ShowOkDialog, 3u, {"ok"}, 0x8u},
      {K::ShowYesNoDialog, 4u, {"yes", "no"}, 0x80Au},
      {K::ShowAcceptDeclineDialog, 5u, {"accept", "decline"}, 0x80Au},
  };
  for (const BoxCase& entry : cases)
  {
    SCOPED_TRACE(entry.kind);
    putMenuOnPages(menu, {UIMenu::PageMainStart});
    MenuCommand show = UIMenu::makeMenuCommand(entry.kind, 0, 0.0f, 0.3f);
    show.titleId = Name32(0x509502A4u);
    show.textId = Name32(0x42BD958Cu);
    menu.showMessageBox(show);
    EXPECT_EQ(menu.dialogMode, entry.mode);
    EXPECT_EQ(menu.inputHintMask, entry.hints);
    for (const char* button : {"ok", "cancel", "yes", "no", "accept", "view", "decline"})
    {
      // The names are compared as std::string, because two const char pointers would be compared
      // by address and not by their letters. The view button is in no row's list, so it must be
      // hidden for every kind here.
      const bool expected = std::find_if(entry.shown.begin(), entry.shown.end(), [button](const char* p_Name) {
                              return std::string(p_Name) == button;
                            }) != entry.shown.end();
      EXPECT_EQ(box.parts[button]->getVisible(), expected) << button;
    }
    EXPECT_EQ(box.text("title")->getTextID(), Name32(0x509502A4u));
    EXPECT_TRUE(box.text("title")->isTextEnabled());
    EXPECT_EQ(box.text("text")->getTextID(), Name32(0x42BD958Cu));
    // An empty own text means that the displayed words come from the text id.
    EXPECT_TRUE(box.text("text")->getText().empty());
  }
  // A text of its own replaces the text id; a blank title hides the title.
  MenuCommand plain = UIMenu::makeMenuCommand(K::ShowOkDialog, 0, 0.0f, 0.3f);
  plain.text = "Saved.";
  menu.showMessageBox(plain);
  EXPECT_EQ(box.text("text")->getDisplayedText(), "Saved.");
  EXPECT_FALSE(box.text("title")->isTextEnabled());

  // The licence box takes the press of "select" for its hold; hiding the box gives it back.
  const Tessel::Core::ActionBindingState& actions = Tessel::Core::Globals::inputSystem->getActionBindings();
  menu.showMessageBox(UIMenu::makeMenuCommand(K::ShowAcceptDeclineDialog, 0, 0.0f, 0.3f));
  EXPECT_FALSE(actions.isActionIdEnabled(Name32("select")));
  EXPECT_TRUE(actions.isActionIdEnabled(Name32("select_hold")));
  menu.hideMessageBox();
  EXPECT_TRUE(actions.isActionIdEnabled(Name32("select")));
  EXPECT_FALSE(actions.isActionIdEnabled(Name32("select_hold")));

  // Closing has to drop the wait conditions along with the mode. A leftover condition also affects
  // the hints, as the cancel box rows of the hint bar test show.
  menu.waitConditions = 0x04u;
  menu.closeMessageBox(0.3f);
  EXPECT_EQ(menu.dialogMode, 0u);
  EXPECT_EQ(menu.waitConditions, 0u);
  // The mode is set again by hand, so that the following check shows hideMessageBox itself putting
  // it back to 0.
  menu.dialogMode = 4u;
  menu.hideMessageBox();
  EXPECT_EQ(menu.dialogMode, 0u);
  EXPECT_FLOAT_EQ(box.root->getAlphaValue(), 0.0f);
}

// Works through the order in which the hint mask is chosen: an open box decides first, then the
// page, and on the slot pages also the hovered row and whether its slot holds a save.
TEST_F(UIMenuNavigation, UIMenuTheHintBarFollowsTheBoxThePageAndTheHoveredSlot)
{
  struct HintCase
  {
    const char* name;
    int32_t page;
    uint32_t dialogMode;
    uint8_t waitConditions;
    const char* hovered;
    bool slotValid;
    uint32_t mask;
  };
  // The rows are best read in pairs. Over an empty slot the load page gives 0x802, the same as the
  // save page off its rows, and over a save it gives 0x90A, which adds 0x108. A cancel box gives
  // 0x800, and waiting takes even that away.
  const HintCase cases[] = {
      {"cancel box", UIMenu::PageMainStart, 2u, 0u, "", false, 0x800u},
      {"cancel box waiting for a controller", UIMenu::PageMainStart, 2u, 0x04u, "", false, 0u},
      {"ok box", UIMenu::PageMainStart, 3u, 0u, "", false, 0x8u},
      {"yes/no box", UIMenu::PageLoadGame, 4u, 0u, "", false, 0x80Au},
      {"main page", UIMenu::PageMainIngame, 0u, 0u, "", false, 0x9u},
      {"slot page off the rows", UIMenu::PageSaveGame, 0u, 0u, "", false, 0x802u},
      {"load page over an empty slot", UIMenu::PageLoadGame, 0u, 0u, "slot2", false, 0x802u},
      {"load page over a save", UIMenu::PageLoadGame, 0u, 0u, "slot2", true, 0x90Au},
      {"new game page over an empty slot", UIMenu::PageNewGame, 0u, 0u, "slot2", false, 0x80Au},
      {"controller options", UIMenu::PageOptionsControls, 0u, 0u, "", false, 0x880u},
      {"keyboard binding list", UIMenu::PageBindingsKeyboard, 0u, 0u, "", false, 0u},
      {"controller bindings", UIMenu::PageBindingsController, 0u, 0u, "", false, 0x821u},
      {"an options page", UIMenu::PageOptionsAudio, 0u, 0u, "", false, 0x861u},
      {"the key bindings page", UIMenu::PageOptionsControlsMouse, 0u, 0u, "", false, 0x821u},
      {"the intro", UIMenu::PageIntro, 0u, 0u, "", false, 0u},
  };
  for (const HintCase& entry : cases)
  {
    SCOPED_TRACE(entry.name);
    putMenuOnPages(menu, {UIMenu::PageMainStart, entry.page});
    menu.dialogMode = entry.dialogMode;
    menu.waitConditions = entry.waitConditions;
    menu.slotScrollOffset = 2u;
    menu.slotValid.fill(0u);
    // With offset 2, slot2 is index 2 + 1 = 3, so this is the slot the hovered rows ask about.
    menu.slotValid[3] = entry.slotValid ? 1u : 0u;
    menu.saveWriteBusy = 0u;
    std::unique_ptr<HoveredShape> hovered;
    if (entry.hovered[0] != '\0')
      hovered = std::make_unique<HoveredShape>(Name32("test_hovered_row"), Name32(entry.hovered));
    // Cleared first, so that the 0.1 checked below must have been set by this update.
    menu.inputHintDelay = 0.0f;
    menu.updateInputHints();
    EXPECT_EQ(menu.inputHintMask, entry.mask);
    EXPECT_FLOAT_EQ(menu.inputHintDelay, 0.1f);
  }
}
} // namespace VTUIMenuNavigationTest

namespace VTUIMenuNavigationTest
{
// Runs real frames, so the queued commands act on the page stack. The other tests of tab switching
// and going back look mainly at what was queued; this one looks at where the menu ends up.
TEST_F(UIMenuNavigation, UIMenuTabsAndBackRunThroughTheQueueWithoutGrowingTheStack)
{
  world.frames(3u);
  putMenuOnPages(menu, {UIMenu::PageMainStart, UIMenu::PageOptionsGameplay});
  const KeyEventArgsHolder tabRight(73u);
  menu.onEventKeyPressed(&tabRight.args);
  world.frames(30u);
  // One pop and one push cancel out, so the depth is still 2. The test stops on any other depth,
  // since the page checks after it would mean nothing.
  ASSERT_EQ(menu.pageStack.size(), 2u);
  // From the gameplay page the next tab on the right is the video tab, and the page it opens is
  // the one noted in videoTabPage.
  EXPECT_EQ(menu.getCurrentMenuPage(), static_cast<int32_t>(menu.videoTabPage));
  EXPECT_TRUE(menu.commandQueue.empty());

  menu.goBack();
  // Gives the fades and the page change time to finish. The empty queue at the end confirms that
  // nothing is still waiting.
  world.frames(60u);
  ASSERT_EQ(menu.pageStack.size(), 1u);
  EXPECT_EQ(menu.getCurrentMenuPage(), UIMenu::PageMainStart);
  EXPECT_TRUE(menu.commandQueue.empty());
}
} // namespace VTUIMenuNavigationTest
