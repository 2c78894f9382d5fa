// The menu's key dispatch: what each menu key does on each kind of page, the keys that are
// ignored, the remapping buttons, the slot list's scrolling and the press-start page.

#include "TesselCoreEventArgs.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreKeyEventArgs.h"
#include "TesselCoreWin32InputDeviceHelper.h"
#include "VTMainMenuWorld.h"
#include "VTMenuScriptChecks.h"

#include <functional>
#include <gtest/gtest.h>

namespace VTUIMenuKeyTest
{
using Tessel::Core::KeyEventArgs;
using Tessel::Core::ObjectID;
using Tessel::Foundation::Name32;
using VantrelTest::countCommands;
using VantrelTest::findCommand;
using VantrelTest::HoveredShape;
using VantrelTest::MainMenuWorld;
using VantrelTest::putMenuOnPages;
using Vantrel::MenuCommand;
using Vantrel::UIMenu;
using K = MenuCommand::Kind;

// Fills in just the two fields the key tests vary; the other fields of the event keep their
// defaults. Menu keys travel in virtualKey, and keyCode stays 0 unless a caller sets it.
KeyEventArgs menuKey(uint32_t p_Key, uint32_t p_KeyCode = 0u)
{
  KeyEventArgs key;
  key.virtualKey = p_Key;
  key.keyCode = p_KeyCode;
  return key;
}

// The title of the dialog the queue opens; blank when it opens none.
Name32 openedDialog(const UIMenu& p_Menu)
{
  for (const MenuCommand& command : p_Menu.commandQueue)
  {
    // The range test leans on the order of the Kind values: a dialog kind declared outside these
    // two ends would not be seen here. The first match wins, so a second box later in the queue
    // goes unnoticed.
    if (command.kind >= K::ShowWaitDialog && command.kind <= K::ShowYesNoDialog)
      return command.titleId;
  }
  return Name32();
}

// The page the queue builds; 0 when it builds none.
int32_t builtPage(const UIMenu& p_Menu)
{
  const MenuCommand* build = findCommand(p_Menu.commandQueue, K::BuildPage);
  // A null result means the queue holds no such command, and it is turned into 0 so that a check
  // can compare plain page numbers.
  return build != nullptr ? build->page : 0;
}

// The titles are given as ready 32-bit name values, the same form titleId holds, so the checks
// tell the boxes apart without looking up any displayed text.
const Name32 kResetTitle(0x14A39663u);
const Name32 kUndoTitle(0x578372A1u);
const Name32 kDeleteTitle(0x3A3807DEu);
const Name32 kLoadingTitle(0xC5F0A08Bu);

// One row of the key table. The test puts the menu on the pages, hovers the named element, runs
// setup, sends the key and then runs check, in that order.
struct KeyCase
{
  const char* name;
  // Listed from the bottom of the stack to the top, so the last entry is the page the key acts on.
  std::vector<int32_t> pages;
  uint32_t key;
  // The hovered element's logical name; blank for none.
  const char* hovered;
  // May be left empty; the test looks before calling it. It runs after the common reset, so
  // whatever it sets is still in place when the key arrives.
  std::function<void(UIMenu&)> setup;
  // Has to be set in every row, because the test calls it without looking and an empty
  // std::function throws when called.
  std::function<void(const UIMenu&)> check;
  // The binding pages answer whether the menu is active; every other path false.
  bool bindingPage = false;
};

// Returns a check that keeps its own copy of the title, since it is called long after this
// function has returned. Other commands may stand in the queue beside the dialog.
std::function<void(const UIMenu&)> opens(Name32 p_Title)
{
  return [p_Title](const UIMenu& p_Menu) { EXPECT_EQ(openedDialog(p_Menu), p_Title); };
}
// Asks for two things at once: the page is built and no box is opened on the way. Fades and other
// commands around the build are accepted.
std::function<void(const UIMenu&)> builds(int32_t p_Page)
{
  return [p_Page](const UIMenu& p_Menu) {
    EXPECT_EQ(builtPage(p_Menu), p_Page);
    EXPECT_EQ(openedDialog(p_Menu), Name32());
  };
}
// Stricter than the checks for one command: a single leftover of any kind in the queue fails it.
std::function<void(const UIMenu&)> queuesNothing()
{
  return [](const UIMenu& p_Menu) { EXPECT_TRUE(p_Menu.commandQueue.empty()); };
}
// Scrolling changes the offset directly and queues nothing. The same check serves for the ends of
// the list, where the offset has to stay put: starting at 6, a further step down must still give
// 6.
std::function<void(const UIMenu&)> scrollsTo(uint32_t p_Offset)
{
  return [p_Offset](const UIMenu& p_Menu) {
    EXPECT_EQ(p_Menu.slotScrollOffset, p_Offset);
    EXPECT_TRUE(p_Menu.commandQueue.empty());
  };
}
// The setup partner of scrollsTo: it gives the list its starting offset after the test has reset
// it to 0.
std::function<void(UIMenu&)> scrolled(uint32_t p_Offset)
{
  return [p_Offset](UIMenu& p_Menu) { p_Menu.slotScrollOffset = p_Offset; };
}

// The table is built on the first call and kept for the rest of the run, so the returned reference
// stays valid.
const std::vector<KeyCase>& keyCases()
{
  // The page most rows place at the bottom of the stack, so that the page under test has something
  // below it. The pause page row stands alone on its stack instead.
  constexpr int32_t front = UIMenu::PageMainStart;
  static const std::vector<KeyCase> cases = {
      {"reset on an options page", {front, UIMenu::PageOptionsGameplay}, 74u, "", {}, opens(kResetTitle)},
      {"reset on the controller bindings", {front, UIMenu::PageBindingsController}, 74u, "", {}, opens(kResetTitle)},
      {"reset on the controller options is not offered", {front, UIMenu::PageOptionsControls}, 74u, "", {}, queuesNothing()},
      {"undo on an options page", {front, UIMenu::PageOptionsAudio}, 75u, "", {}, opens(kUndoTitle)},
      {"undo on the key bindings page unbinds nothing without a row", {front, UIMenu::PageOptionsControlsMouse}, 75u, "", {},
       queuesNothing(), true},
      {"customise opens the controller bindings", {front, UIMenu::PageOptionsControls}, 75u, "", {},
       builds(UIMenu::PageBindingsController)},
      {"customise waits for the bindings file", {front, UIMenu::PageOptionsControls}, 75u, "",
       [](UIMenu& p_Menu) { p_Menu.saveWriteBusy = 1u; }, queuesNothing()},
      {"select over reset acts as reset", {front, UIMenu::PageOptionsGameplay}, 65u, "reset", {}, opens(kResetTitle)},
      {"any key over customise acts as customise", {front, UIMenu::PageOptionsControls}, 67u, "customize", {},
       builds(UIMenu::PageBindingsController)},
      {"tab left from gameplay wraps to the controls tab", {front, UIMenu::PageOptionsGameplay}, 72u, "", {},
       builds(UIMenu::PageOptionsControls)},
      {"tab right from the controls tab wraps to gameplay", {front, UIMenu::PageOptionsControls}, 73u, "", {},
       builds(UIMenu::PageOptionsGameplay)},
      {"tab right from gameplay goes to the video tab's page", {front, UIMenu::PageOptionsGameplay}, 73u, "",
       [](UIMenu& p_Menu) { p_Menu.videoTabPage = UIMenu::PageOptionsVideoAdvanced; },
       builds(UIMenu::PageOptionsVideoAdvanced)},
      {"tab left from the advanced video page goes to gameplay", {front, UIMenu::PageOptionsVideoAdvanced}, 72u, "",
       [](UIMenu& p_Menu) { p_Menu.videoTabPage = UIMenu::PageOptionsVideoAdvanced; }, builds(UIMenu::PageOptionsGameplay)},
      {"tabs do nothing off the options pages", {front}, 73u, "", {}, queuesNothing()},
      {"sub-tab switches the video pages", {front, UIMenu::PageOptionsVideo}, 77u, "", {},
       [](const UIMenu& p_Menu) {
         // A sub-tab key has two effects: it queues the other page and it notes that page as the
         // one its tab stands for. The test loop starts videoTabPage at the plain video page, so
         // finding the advanced page here proves the note was changed.
         EXPECT_EQ(builtPage(p_Menu), UIMenu::PageOptionsVideoAdvanced);
         EXPECT_EQ(p_Menu.videoTabPage, static_cast<uint32_t>(UIMenu::PageOptionsVideoAdvanced));
       }},
      {"sub-tab switches the controls pages", {front, UIMenu::PageOptionsControlsMouse}, 76u, "", {},
       [](const UIMenu& p_Menu) {
         // The current page is the mouse page while controlsTabPage already names the controller
         // page. The built page shows the switch, and the second check shows that the noted page
         // agrees with it.
         EXPECT_EQ(builtPage(p_Menu), UIMenu::PageOptionsControls);
         EXPECT_EQ(p_Menu.controlsTabPage, static_cast<uint32_t>(UIMenu::PageOptionsControls));
       }},
      {"sub-tab does nothing on the audio page", {front, UIMenu::PageOptionsAudio}, 76u, "", {}, queuesNothing()},
      {"up does nothing on a slot page", {front, UIMenu::PageLoadGame}, 66u, "slot2", {}, queuesNothing()},
      {"next value scrolls the slot list down", {front, UIMenu::PageLoadGame}, 70u, "", scrolled(0u), scrollsTo(1u)},
      {"next value stops at the last rows", {front, UIMenu::PageNewGame}, 70u, "", scrolled(6u), scrollsTo(6u)},
      {"previous value stops at the top", {front, UIMenu::PageLoadGame}, 71u, "", scrolled(0u), scrollsTo(0u)},
      {"previous value scrolls up", {front, UIMenu::PageNewGame}, 71u, "", scrolled(3u), scrollsTo(2u)},
      {"left over the first row scrolls up", {front, UIMenu::PageLoadGame}, 68u, "slot1", scrolled(2u), scrollsTo(1u)},
      {"left over the first row at the top does nothing", {front, UIMenu::PageLoadGame}, 68u, "slot1", scrolled(0u),
       scrollsTo(0u)},
      {"right over the last row at the end does nothing", {front, UIMenu::PageLoadGame}, 69u, "slot4", scrolled(6u),
       scrollsTo(6u)},
      {"delete over a used slot asks first", {front, UIMenu::PageLoadGame}, 74u, "slot2",
       [](UIMenu& p_Menu) {
         // The hovered row counts from the scroll offset: slot2 is the second visible row, so with
         // offset 3 it stands for index 3 + 1 = 4. That is why slotValid[4] has to be set for the
         // delete prompt to appear.
         p_Menu.slotScrollOffset = 3u;
         p_Menu.slotValid[4] = 1u;
       },
       opens(kDeleteTitle)},
      {"delete over an empty slot does nothing", {front, UIMenu::PageLoadGame}, 74u, "slot2",
       [](UIMenu& p_Menu) { p_Menu.slotScrollOffset = 3u; }, queuesNothing()},
      {"select on a slot page while loading runs waits", {front, UIMenu::PageLoadGame}, 65u, "slot1",
       [](UIMenu& p_Menu) { p_Menu.conditionFlags = 0u; }, opens(kLoadingTitle)},
      {"delete on a slot page while loading runs waits", {front, UIMenu::PageNewGame}, 74u, "slot1",
       [](UIMenu& p_Menu) { p_Menu.conditionFlags = 0u; }, opens(kLoadingTitle)},
      {"the pause key on the pause page goes back to the game", {UIMenu::PageMainIngame}, 0u, "", {},
       [](const UIMenu& p_Menu) { EXPECT_EQ(countCommands(p_Menu.commandQueue, K::LeaveMenu), 1u); }},
      {"back on a sub page returns to the page below", {front, UIMenu::PageOptionsPc}, 64u, "", {},
       [](const UIMenu& p_Menu) {
         // Going back pops one page and builds the one beneath it. The count makes sure that a
         // single press removes a single page.
         EXPECT_EQ(builtPage(p_Menu), UIMenu::PageMainStart);
         EXPECT_EQ(countCommands(p_Menu.commandQueue, K::PopPage), 1u);
       }},
      {"unused keys do nothing", {front, UIMenu::PageOptionsGameplay}, 79u, "", {}, queuesNothing()},
      // Ignored states.
      {"nothing while the front command blocks keys", {front, UIMenu::PageOptionsGameplay}, 74u, "",
       [](UIMenu& p_Menu) { p_Menu.commandQueue.push_back(UIMenu::makeMenuCommand(K::Wait, 0, 0.0f, 1.0f)); },
       [](const UIMenu& p_Menu) { EXPECT_EQ(p_Menu.commandQueue.size(), 1u); }},
      {"nothing while a box without buttons waits", {front, UIMenu::PageOptionsGameplay}, 74u, "",
       [](UIMenu& p_Menu) { p_Menu.dialogMode = 1u; }, queuesNothing()},
      {"nothing during a key capture", {front, UIMenu::PageOptionsGameplay}, 74u, "",
       [](UIMenu& p_Menu) {
         // A capture counts as running while this pointer is set. The reset key would open its
         // prompt on this page otherwise, so an empty queue shows that the capture holds the key
         // back.
         p_Menu.bindingCaptureShape = Tessel::UI3D::ShapeManager::getInstance()->createShape(Name32("test_capture_row"));
       },
       queuesNothing()},
      {"tabs are ignored while the dialog is open, even over a remapping button", {front, UIMenu::PageOptionsGameplay}, 72u,
       "undo", [](UIMenu& p_Menu) { p_Menu.dialogMode = 4u; }, queuesNothing()},
      {"reset is not offered while the dialog is open", {front, UIMenu::PageOptionsGameplay}, 74u, "",
       [](UIMenu& p_Menu) { p_Menu.dialogMode = 4u; }, queuesNothing()},
  };
  return cases;
}

// Runs the whole table against one menu. Because the rows share it, everything a row may change
// has to be put back before the next one starts.
TEST(UIMenuKeys, EachKeyActsByItsPage)
{
  MainMenuWorld world;
  VantrelTest::TestShapes testShapes;
  UIMenu& menu = world.menu();
  for (const KeyCase& entry : keyCases())
  {
    SCOPED_TRACE(entry.name);
    // The stack is emptied through the helper and then filled page by page, with a cast, since the
    // table stores plain integers and the stack holds eMenuPage values.
    putMenuOnPages(menu, {});
    for (const int32_t page : entry.pages)
      menu.pageStack.push_back(static_cast<UIMenu::eMenuPage>(page));
    // Keys and setups of earlier rows change these fields. A leftover busy flag, for instance,
    // would make the customise key do nothing, and a leftover tab page would send the tab keys
    // elsewhere.
    menu.slotScrollOffset = 0u;
    menu.slotValid.fill(0u);
    menu.saveWriteBusy = 0u;
    menu.videoTabPage = UIMenu::PageOptionsVideo;
    menu.controlsTabPage = UIMenu::PageOptionsControls;
    // Lives until the end of the loop round, so the element is still hovered while the key is
    // handled and is released before the next row.
    std::unique_ptr<HoveredShape> hovered;
    if (entry.hovered[0] != '\0')
    {
      hovered = std::make_unique<HoveredShape>(Name32("test_hovered_element"), Name32(entry.hovered));
      // Without a real hover the key would take the path for no element, and the row would test
      // something other than its name says, so the test stops here.
      ASSERT_TRUE(hovered->isHovered());
    }
    if (entry.setup)
      entry.setup(menu);
    // A row with key 0 is sent with key code 256 instead of a menu key; the rest go out with key
    // code 0. The pause row is the one that uses this.
    const KeyEventArgs key = menuKey(entry.key, entry.key == 0u ? 256u : 0u);
    // Rows without the bindingPage mark expect false whatever the menu's state. The marked row
    // expects the answer to follow isActive().
    EXPECT_EQ(menu.onEventKeyPressed(&key), entry.bindingPage && menu.isActive());
    entry.check(menu);
    // Ends a capture left by the row, so that the keys of the next row are not swallowed by it.
    menu.bindingCaptureShape = nullptr;
  }
}

// Checks that a cursor key looks for a neighbour among the elements of the current page and queues
// the move, and that it queues nothing when no neighbour lies in that direction.
TEST(UIMenuKeys, CursorMovesSearchThePageForTheNextElement)
{
  MainMenuWorld world;
  VantrelTest::TestShapes testShapes;
  UIMenu& menu = world.menu();
  Tessel::UI3D::ShapeManager& shapes = *Tessel::UI3D::ShapeManager::getInstance();
  Tessel::UI3D::Shape* root = shapes.createShape(Name32("test_page_root"));
  root->setSize(Tessel::Math2::UVector2{1.0f, 0.0f, 1.0f, 0.0f});
  root->setDepthOffset(1000.0f);
  Tessel::UI3D::Shape* rows[2] = {};
  for (uint32_t index = 0u; index < 2u; ++index)
  {
    // The rows are not deleted here: they are hung below the root, and the test ends by removing
    // that root.
    rows[index] = new Tessel::UI3D::Shape(Name32(index == 0u ? "test_row_upper" : "test_row_lower"));
    rows[index]->setSize(Tessel::Math2::UVector2{0.0f, 200.0f, 0.0f, 40.0f});
    // The rows differ only in the last number, 60 against -60. That puts them 120 apart with a
    // size of 40, so they cannot overlap and the cursor is over one row at most.
    rows[index]->setPosition(Tessel::Math2::UVector2{0.0f, 0.0f, 0.0f, index == 0u ? 60.0f : -60.0f});
    rows[index]->addComponent(Name32("Panel"));
    root->addChildShape(rows[index]);
  }
  putMenuOnPages(menu, {UIMenu::PageMainStart, UIMenu::PageOptionsGameplay});
  // Ties the current page to the test's own shape tree by the name the root was created with,
  // which leaves the two rows as the elements to choose from.
  menu.pageRootIds[UIMenu::PageOptionsGameplay] = ObjectID("test_page_root");
  // The search starts from the element under the cursor, so the upper row has to be hovered first.
  // The check after it stops the test if the hover did not take.
  shapes.onCursorMoved(rows[0]->getScreenPosition(shapes.getScreenSize()));
  ASSERT_EQ(shapes.getShapeCursorIsOver(), rows[0]);

  const KeyEventArgs down = menuKey(67u);
  menu.onEventKeyPressed(&down);
  // Has to stop the test on failure, because front() on an empty queue is undefined.
  ASSERT_EQ(menu.commandQueue.size(), 1u);
  EXPECT_EQ(menu.commandQueue.front().kind, K::MoveCursorToShape);
  EXPECT_EQ(menu.commandQueue.front().target.getName(), Name32("test_row_lower"));

  // Nothing lies above the upper row within the page.
  menu.commandQueue.clear();
  // The cursor is still over the upper row here: the press before only queued the move, and no
  // frame has run to carry it out. The queue was emptied so that this press is judged alone.
  const KeyEventArgs up = menuKey(66u);
  menu.onEventKeyPressed(&up);
  EXPECT_TRUE(menu.commandQueue.empty());
  // Moves the cursor off the page before its shapes go, so that no removed row is left as the
  // hovered one.
  shapes.onCursorMoved(glm::vec2(-1.0f));
  shapes.removeShape(root);
}

// Follows one binding row through its three outcomes: a fixed row refuses both keys, an ordinary
// row starts a capture on select (65), and the undo key (75) clears its binding.
TEST(UIMenuKeys, BindingRowsCaptureAndUnbindUnlessTheyAreFixed)
{
  MainMenuWorld world;
  VantrelTest::TestShapes testShapes;
  UIMenu& menu = world.menu();
  const char* const kLabel = "ID_GUI_INPUT_MAPPING_JUMP";
  const Name32 label(kLabel);
  putMenuOnPages(menu, {UIMenu::PageMainStart, UIMenu::PageOptionsControlsMouse});
  UIMenu::BindingEntry row;
  row.labelId = kLabel;
  menu.bindingEntries[UIMenu::PageOptionsControlsMouse].push_back(row);
  // push_back stored a copy, so the test takes a reference to that copy; changing row would not
  // reach the menu. The reference holds only while no further entry is added to this list.
  UIMenu::BindingEntry& entry = menu.bindingEntries[UIMenu::PageOptionsControlsMouse].back();
  // The hovered element carries the label as its logical name, which links it to the entry with
  // the same labelId.
  HoveredShape hovered(Name32("test_binding_row"), label);
  hovered.get()->addComponent(Name32("ParticleEffect"));
  Tessel::Core::Next::InputSystem& input = *Tessel::Core::Globals::inputSystem;

  // A fixed row neither unbinds nor falls through to the undo prompt, and captures nothing.
  entry.fixed = 1u;
  // A known binding is stored first, so that a wrong unbind would show as a changed value.
  UIMenu::keyboardInputsByLabel[label] = "key_space";
  for (const uint32_t key : {75u, 65u})
  {
    const KeyEventArgs press = menuKey(key);
    EXPECT_EQ(menu.onEventKeyPressed(&press), menu.isActive());
  }
  EXPECT_EQ(UIMenu::keyboardInputsByLabel[label], "key_space");
  // A capture leaves traces in two places, the menu's shape pointer and the input system's
  // callback. Both must be untouched after the refused presses.
  EXPECT_EQ(menu.bindingCaptureShape, nullptr);
  EXPECT_EQ(input.getNextKeyNameCallback(), nullptr);
  EXPECT_TRUE(menu.commandQueue.empty());

  entry.fixed = 0u;
  const KeyEventArgs select = menuKey(65u);
  menu.onEventKeyPressed(&select);
  // Select sets up the whole capture: the row's shape, its label, the place to write the key name
  // to, and the callback that will receive that name.
  EXPECT_EQ(menu.bindingCaptureShape, hovered.get());
  EXPECT_EQ(UIMenu::captureLabel, label);
  ASSERT_NE(UIMenu::captureTarget, nullptr);
  // The target is the address of the stored text itself, not a copy. It therefore stops being
  // valid once the label is erased from the map.
  EXPECT_EQ(UIMenu::captureTarget, &UIMenu::keyboardInputsByLabel[label]);
  EXPECT_EQ(input.getNextKeyNameCallback(), &UIMenu::onBindingKeyNameCallback);
  // No key name is going to arrive, so the test ends the capture by hand. Left running, it would
  // make the menu ignore the unbind key that follows.
  input.setNextKeyNameCallback(nullptr);
  menu.bindingCaptureShape = nullptr;

  const KeyEventArgs unbind = menuKey(75u);
  menu.onEventKeyPressed(&unbind);
  EXPECT_EQ(UIMenu::keyboardInputsByLabel[label], "");
  EXPECT_TRUE(menu.commandQueue.empty());
  // The map and the target are static and outlive this test's menu. The entry is erased, and the
  // pointer that led into it is cleared with it.
  UIMenu::keyboardInputsByLabel.erase(label);
  UIMenu::captureTarget = nullptr;
}

// Records what the menu announces: the number sent with each start, in order, and how often the
// customise event came.
struct StartListener
{
  std::vector<int32_t> values;
  bool onStart(Tessel::Core::EventArgs& p_Args)
  {
    // The cast is unchecked, so this handler may be connected only to an event that carries
    // IntEventArgs.
    values.push_back(static_cast<Tessel::Core::IntEventArgs&>(p_Args).getValue());
    return false;
  }
  uint32_t customizations = 0u;
  bool onCustomize(Tessel::Core::EventArgs&)
  {
    ++customizations;
    return false;
  }
};

// Sends each key that can start the game from the press-start page. Keys 82, 83 and 84 announce 1,
// 2 and 3, while 65 and 85 both announce 0. Whether a controller is connected decides which
// controls page the options will use.
TEST(UIMenuKeys, ThePressStartPageStartsWithTheKeysNumberAndPicksTheControlsTab)
{
  MainMenuWorld world;
  VantrelTest::TestShapes testShapes;
  UIMenu& menu = world.menu();
  StartListener listener;
  // The handlers are bound to the listener's address, so it has to stay where it is for as long as
  // the menu may raise these events.
  menu.connect(UIMenu::kEventPressStart, Tessel::Core::EventHandler::bind<&StartListener::onStart>(&listener));
  menu.connect(UIMenu::kEventMainPageCustomize, Tessel::Core::EventHandler::bind<&StartListener::onCustomize>(&listener));
  Tessel::UI3D::ShapeManager& shapes = *Tessel::UI3D::ShapeManager::getInstance();
  Tessel::UI3D::Shape* tab = shapes.createShape(Name32("test_controls_tab"));
  // Index 2 is the controls tab. Registering a test shape under it lets the checks below see how
  // the press changes that tab.
  menu.optionsTabIds[2] = ObjectID("test_controls_tab");

  struct StartCase
  {
    uint32_t key;
    bool controller;
    int32_t value;
  };
  for (const StartCase& start : {StartCase{65u, false, 0}, StartCase{82u, true, 1}, StartCase{83u, false, 2},
                                 StartCase{84u, true, 3}, StartCase{85u, true, 0}})
  {
    SCOPED_TRACE(start.key);
    putMenuOnPages(menu, {UIMenu::PagePressStart});
    // The reported state is set first and then refreshed, so that the helper knows the new state
    // before the key is pressed.
    Tessel::Core::Win32InputDeviceHelper::setPlatformConnected(0u, start.controller);
    Tessel::Core::Win32InputDeviceHelper::refreshConnectedState(0u);
    // Starts the tab invisible, so that the later value of 1 can only come from the key press.
    tab->setAlphaValue(0.0f);
    listener.values.clear();
    const KeyEventArgs key = menuKey(start.key);
    menu.onEventKeyPressed(&key);
    // Comparing the whole list also proves that one press announces the start once and not twice.
    EXPECT_EQ(listener.values, std::vector<int32_t>{start.value});
    EXPECT_EQ(menu.controlsTabPage,
              static_cast<uint32_t>(start.controller ? UIMenu::PageOptionsControls : UIMenu::PageOptionsControlsMouse));
    // Without a controller the tab is disabled but still drawn at full alpha, as the next check
    // shows; it does not vanish.
    EXPECT_EQ(tab->getEnabledState(), start.controller ? 1u : 0u);
    EXPECT_FLOAT_EQ(tab->getAlphaValue(), 1.0f);
  }
  // The connection state belongs to the helper and not to the menu, so it is put back for the
  // tests that run later.
  Tessel::Core::Win32InputDeviceHelper::setPlatformConnected(0u, false);
  Tessel::Core::Win32InputDeviceHelper::refreshConnectedState(0u);

  // The customise key on the main pages only tells its listeners.
  putMenuOnPages(menu, {UIMenu::PagePressStart, UIMenu::PageMainStart});
  // Key 75 opens a prompt or a page on the options pages. Here the same key must reach the
  // listener once and leave the queue empty.
  const KeyEventArgs customize = menuKey(75u);
  menu.onEventKeyPressed(&customize);
  EXPECT_EQ(listener.customizations, 1u);
  EXPECT_TRUE(menu.commandQueue.empty());
  shapes.removeShape(tab);
}
} // namespace VTUIMenuKeyTest
