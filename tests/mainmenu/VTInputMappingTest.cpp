// The menu's binding pages, binding files and binding document: the rows and their value
// texts, the controller picture, "userbindings.json" read and written through the platform's
// save-file system with the symbolic defaults filling the gaps, and the "User" binding set.

#include "VTInputMappingFixture.h"

#include "TesselCoreStringTable.h"
#include "TesselFoundationGlobals.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace VTInputMappingTest
{
using Vantrel::UIMenu;
using namespace VantrelTest::InputMappingFixture;

// Writes through a temporary stream that is closed at the end of the statement, so the text is on
// disk before the caller asks for a load. Binary mode keeps the bytes as given, and truncation
// lets a second call replace the first one's text.
void writeText(const std::filesystem::path& p_Path, const std::string& p_Text)
{
  std::filesystem::create_directories(p_Path.parent_path());
  std::ofstream(p_Path, std::ios::binary | std::ios::trunc) << p_Text;
}

// Returns a fresh document that the caller owns, since the readers take it as an argument they may
// work on. The check is an EXPECT because a gtest ASSERT can't stand in a function that returns a
// value.
rapidjson::Document defaults()
{
  rapidjson::Document document;
  EXPECT_TRUE(UIMenu::loadSymbolicInputs(document));
  return document;
}

// The label maps as the symbolic defaults alone give them (no stored file).
std::pair<UIMenu::InputsByLabel, UIMenu::InputsByLabel> defaultMaps()
{
  // The maps are static members and outlive any menu, so they are cleared before the read, to keep
  // out what an earlier test left, and again after it. The pair made in between holds copies,
  // which the second reset can't touch.
  resetBindingStatics();
  rapidjson::Document document = defaults();
  // "Not found" comes with a null text of length zero, so that the symbolic document is the one
  // source of inputs here.
  UIMenu::readUserBindings(Tessel::Core::PlatformSaveFileSystem::kLoadResultNotFound, nullptr, 0u, document, 0u, 0u);
  auto maps = std::make_pair(UIMenu::keyboardInputsByLabel, UIMenu::controllerInputsByLabel);
  resetBindingStatics();
  return maps;
}

// Checks the rows as the menu builds them, before any input is loaded: how many there are, which
// are fixed, and the shapes under one of them.
TEST(InputMappingPages, TheTwoListsHoldTheirRowsWithTheFixedControllerRows)
{
  MenuBindingWorld world;
  UIMenu& menu = world.menu();
  const UIMenu::BindingEntryList& keyboard = menu.bindingEntries.at(UIMenu::PageOptionsControlsMouse);
  const UIMenu::BindingEntryList& controller = menu.bindingEntries.at(UIMenu::PageBindingsController);
  EXPECT_EQ(keyboard.size(), 24u);
  EXPECT_EQ(controller.size(), 18u);
  for (const UIMenu::BindingEntry& entry : keyboard)
    EXPECT_EQ(entry.fixed, 0u) << entry.labelId;
  std::vector<String> fixed;
  for (const UIMenu::BindingEntry& entry : controller)
  {
    if (entry.fixed != 0u)
      fixed.push_back(entry.labelId);
  }
  // The vectors compare in order, so this also pins the sequence in which the four fixed rows
  // stand among the 18 of the controller list.
  EXPECT_EQ(fixed, (std::vector<String>{"ID_GUI_INPUT_MAPPING_MOVE", "ID_GUI_INPUT_MAPPING_CAMERA",
                                        "ID_GUI_INPUT_MAPPING_INVENTORY", "ID_GUI_INPUT_MAPPING_MENU"}));

  // Rows sit 38 pixels apart from the top of the list, named by label and page, with the
  // blinking effect off until a capture starts.
  Shape* list = world.bindingList(UIMenu::PageOptionsControlsMouse);
  ASSERT_NE(list, nullptr);
  // The second row is looked at rather than the first because its offset shows the spacing: 38
  // below a first row at -20 gives -58.
  const UIMenu::BindingEntry& second = *std::next(keyboard.begin());
  ASSERT_NE(second.rowShape, nullptr);
  // The label is followed by the page's number, 14. The controller page lists the same label, so
  // the page number is what keeps the two shape names apart.
  EXPECT_EQ(second.rowShape->getName(), Name32("ID_GUI_INPUT_MAPPING_CAMERA14"));
  EXPECT_EQ(second.rowShape->getParentShape(), list);
  // The logical name is the bare label without the page, unlike the shape's own name.
  EXPECT_EQ(second.rowShape->getLogicalName(), labelOf("CAMERA"));
  EXPECT_FLOAT_EQ(second.rowShape->getPosition().scaleY, 0.5f);
  EXPECT_FLOAT_EQ(second.rowShape->getPosition().offsetY, -58.0f);
  auto* effect = second.rowShape->getComponentByName<Tessel::UI3D::ParticleEffectComponent>();
  ASSERT_NE(effect, nullptr);
  EXPECT_FALSE(effect->isParticleEffectEnabled());
  EXPECT_EQ(effect->getEffectName(), Name32(0xC9656E30u));
  ASSERT_NE(second.highlightShape, nullptr);
  EXPECT_FALSE(second.highlightShape->getVisible());
  for (const char* child : {"label", "value"})
  {
    Shape* shape = second.rowShape->getChildShapeByLogicalName(Name32(child));
    ASSERT_NE(shape, nullptr) << child;
    ASSERT_NE(shape->getComponentByName<TextComponent>(), nullptr) << child;
    // Both children are expected to carry the label's text id, the value child included. The
    // bracketed text that the value child displays is the subject of the next test.
    EXPECT_EQ(shape->getComponentByName<TextComponent>()->getTextID(), labelOf("CAMERA")) << child;
  }
}

// Writes the static label maps directly and refreshes the rows from them, so no file or symbolic
// default plays a part in the expected texts.
TEST(InputMappingPages, ValueTextsShowTheBoundInputOrDashes)
{
  MenuBindingWorld world;
  UIMenu& menu = world.menu();
  UIMenu::keyboardInputsByLabel[labelOf("BLOCK")] = "F";
  // Assigning an empty text still creates an entry, which is different from having none: this row
  // shows empty brackets, while SPRINT, which is not set here, shows dashes.
  UIMenu::keyboardInputsByLabel[labelOf("INTERACT")] = "";
  UIMenu::controllerInputsByLabel[labelOf("JUMP")] = "Controller BtnY";
  UIMenu::controllerInputsByLabel[labelOf("INTERACT")] = "Controller DPad Up";
  menu.refreshKeyboardBindingTexts();
  menu.refreshControllerBindingTexts();
  // BLOCK appears for both pages on purpose. It is set in the keyboard map only, so the keyboard
  // row reads "[ F ]" and the controller row "---", which shows that the two maps don't mix.
  struct Case
  {
    int32_t page;
    const char* label;
    const char* text;
  } cases[] = {
      {UIMenu::PageOptionsControlsMouse, "BLOCK", "[ F ]"},
      // An entry with no input still shows the brackets; only labels without an entry show dashes.
      {UIMenu::PageOptionsControlsMouse, "INTERACT", "[  ]"},
      {UIMenu::PageOptionsControlsMouse, "SPRINT", "---"},
      // A button the binding imagery pictures shows its picture; one without, the shipped
      // interface text of its name.
      {UIMenu::PageBindingsController, "JUMP", "[ <img image=gui_buttons:btn_y_64 scale=1> ]"},
      {UIMenu::PageBindingsController, "INTERACT", "[ D-pad up ]"},
      {UIMenu::PageBindingsController, "BLOCK", "---"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(world.valueText(c.page, labelOf(c.label)), c.text) << c.label << " on " << c.page;

  // The engine's display name stands in the brackets when the string table has one.
  Tessel::Core::StringMultiTable::obtain()
      .addStringTable(Tessel::Core::StringMultiTable::kInterfaceTable)
      ->setString(Name32("ID_VK_Controller_DPad_Up"), "(Up)");
  // The string's id is the input name behind "ID_VK_" with underscores for spaces, so "Controller
  // DPad Up" is looked up as ID_VK_Controller_DPad_Up. The refresh has to follow the setString
  // call for the row to pick up "(Up)" in place of "D-pad up".
  menu.refreshControllerBindingTexts();
  EXPECT_EQ(world.valueText(UIMenu::PageBindingsController, labelOf("INTERACT")), "[ (Up) ]");
}

// Builds three stand-alone pictures with the child names the menu looks for, then checks which one
// is visible and what its buttons say for different image hints and for swapped A and B buttons.
TEST(InputMappingPages, TheControllerPictureFollowsTheHintAndTheButtonSwap)
{
  MenuBindingWorld world;
  UIMenu& menu = world.menu();
  ShapeManager* shapes = ShapeManager::getInstance();
  // The order matters: the index in this array is what the cases give as "shown". Index 0 is the
  // picture for an empty hint and for "xbox", 1 for "ps4" and 2 for "steam".
  const Name32 pictureNames[3] = {Name32(0x9897CE04u), Name32(0x94B8562Eu), Name32(0x3B621CEDu)};
  for (Name32 name : pictureNames)
  {
    Shape* picture = shapes->createShape(name);
    for (const char* child : {"btn_a", "btn_b", "stick_l", "btn_start"})
    {
      // The picture's name goes in front so that the children of the three pictures get different
      // shape names. The logical name set next is the same in all three, and the children are
      // found by it.
      auto* shape = new Shape(Name32((name.toString() + child).c_str()));
      shape->setLogicalName(Name32(child));
      shape->addComponent(Name32("Text"));
      picture->addChildShape(shape);
    }
  }
  auto& interface = *Tessel::Core::StringMultiTable::obtain().addStringTable(Tessel::Core::StringMultiTable::kInterfaceTable);
  // Only the unbound text and the text of MOVE are needed as strings, because the stick's caption
  // is put together from two texts. The buttons are checked by text id instead.
  interface.setString(Name32("ID_VK_UNBOUND"), "unbound");
  interface.setString(labelOf("MOVE"), "Move");
  UIMenu::controllerInputsByLabel[labelOf("JUMP")] = "Controller BtnA";
  UIMenu::controllerInputsByLabel[labelOf("EVADE_CT")] = "Controller BtnB";
  UIMenu::controllerInputsByLabel[labelOf("MOVE")] = "Controller StickL";

  struct Case
  {
    const char* hint;
    uint32_t shown;
    bool swapped;
  } cases[] = {
      {"", 0u, false}, {"ps4", 1u, false}, {"steam", 2u, false}, {"xbox", 0u, true},
  };
  for (const Case& c : cases)
  {
    // Hint and swap are both set before the refresh, since the refresh is what applies them. The
    // loop reuses the same shapes, so a case also shows that the picture of the case before it is
    // hidden again.
    world.world->application->setImageSetSelectorHint(Name32(c.hint));
    Tessel::Core::Globals::inputSystem->setButtonsABSwapped(c.swapped);
    menu.refreshControllerPicture();
    for (uint32_t picture = 0u; picture < 3u; ++picture)
    {
      Shape* shape = shapes->getByName(pictureNames[picture]);
      // Exactly one picture may be visible, but scale and offset are expected on all three, the
      // hidden ones included.
      EXPECT_EQ(shape->getVisible(), picture == c.shown) << c.hint << " picture " << picture;
      EXPECT_FLOAT_EQ(shape->getScale().x, 0.9f);
      EXPECT_FLOAT_EQ(shape->getPosition().offsetY, -132.0f);
    }
    Shape* shown = shapes->getByName(pictureNames[c.shown]);
    const auto textOf = [shown](const char* p_Child) {
      return shown->getChildShapeByLogicalName(Name32(p_Child))->getComponentByName<TextComponent>();
    };
    // With the swap on, the captions change places while the map stays as it is: JUMP is bound to
    // "Controller BtnA" but its text stands on btn_b, and EVADE_CT, bound to "Controller BtnB",
    // stands on btn_a.
    EXPECT_EQ(textOf("btn_a")->getTextID(), c.swapped ? labelOf("EVADE_CT") : labelOf("JUMP")) << c.hint;
    EXPECT_EQ(textOf("btn_b")->getTextID(), c.swapped ? labelOf("JUMP") : labelOf("EVADE_CT")) << c.hint;
    // No label in the map holds the start button, so its caption falls back to the unbound id.
    EXPECT_EQ(textOf("btn_start")->getTextID(), Name32("ID_VK_UNBOUND")) << c.hint;
    // The stick reads its bound action and the unbound press.
    EXPECT_EQ(textOf("stick_l")->getText(), "Move/unbound") << c.hint;
  }
  // The input system is reached through a global and the last case leaves the swap on, so it is
  // turned off for whatever runs next.
  Tessel::Core::Globals::inputSystem->setButtonsABSwapped(false);
}

// A combined text keeps its meaning by position, as the four keys of a movement do. Taking a name
// out must therefore empty its slot and leave the separators: "W@A@S@D" without "A" becomes
// "W@@S@D", where S is still third.
TEST(InputMappingFiles, RemovingANameKeepsEverySlot)
{
  struct Case
  {
    const char* text;
    const char* name;
    const char* result;
  } cases[] = {
      {"W@A@S@D", "A", "W@@S@D"},
      {"W@A@S@D", "W", "@A@S@D"},
      {"W@A@S@D", "D", "W@A@S@"},
      {"W@A@S@A", "A", "W@@S@A"},
      {"E", "E", ""},
      {"E", "F", "E"},
      {"", "E", ""},
      {"W@A@S@D", "Q", "W@A@S@D"},
  };
  // Only the first matching slot is emptied, as "W@A@S@A" without "A" gives "W@@S@A". A name that
  // is not in the text, or an empty text, leaves the text unchanged.
  for (const Case& c : cases)
    EXPECT_EQ(UIMenu::removeModifierName(c.text, c.name), c.result) << c.text << " without " << c.name;

  // A combined text longer than 63 characters is neither cut nor overrun.
  const String part(40u, 'k');
  // The four parts of 41 characters and three separators make 167 characters. The parts differ
  // only in their last character, so the third slot is found only when the whole part is compared.
  EXPECT_EQ(UIMenu::removeModifierName(part + "1@" + part + "2@" + part + "3@" + part + "4", part + "3"),
            part + "1@" + part + "2@@" + part + "4");
}

// Splitting is all or nothing. With four parts or more the first four are used and a fifth is
// dropped; with fewer, as in "W@A@S", all four results are empty instead of a partly filled set.
// An empty slot still counts as a part, so "Up@@@" splits.
TEST(InputMappingFiles, SplittingAFourKeyTextGivesItsFourParts)
{
  resetBindingStatics();
  // Two parts of 70 characters show that a long part comes through uncut.
  const String longPart(70u, 'x');
  struct Case
  {
    const char* label;
    String text;
    bool present;
    std::array<String, 4> parts;
  } cases[] = {
      {"MOVE", "W@A@S@D", true, {"W", "A", "S", "D"}},
      {"MOVE", "Up@@@", true, {"Up", "", "", ""}},
      {"MOVE", "W@A@S@D@E", true, {"W", "A", "S", "D"}},
      {"MOVE", "W@A@S", true, {"", "", "", ""}},
      {"MOVE", "W", true, {"", "", "", ""}},
      {"MOVE", longPart + "@" + longPart + "@b@c", true, {longPart, longPart, "b", "c"}},
      // A label the keyboard map does not hold is unbound, not an error.
      {"CAMERA", "", false, {"", "", "", ""}},
  };
  for (const Case& c : cases)
  {
    // Cleared for every case, since the last one depends on its label having no entry at all.
    UIMenu::keyboardInputsByLabel.clear();
    if (c.present)
      UIMenu::keyboardInputsByLabel[labelOf(c.label)] = c.text;
    // The output starts with leftovers to prove that the call overwrites all four places, also
    // when it has nothing to put there.
    std::array<String, 4> parts{"stale", "stale", "stale", "stale"};
    UIMenu::splitBindingText(labelOf(c.label), parts);
    EXPECT_EQ(parts, c.parts) << c.text;
  }
  resetBindingStatics();
}

TEST(InputMappingFiles, WithoutAStoredFileTheSymbolicDefaultsApply)
{
  MenuBindingWorld world;
  UIMenu& menu = world.menu();
  // The request doesn't deliver the inputs by itself in this test: the frame that follows gives
  // the load the chance to finish, and only then are the maps read. The tests below that load a
  // file use the same two steps.
  UIMenu::requestUserBindingsLoad(&menu, 0u, 0u);
  world.frames(1u);
  EXPECT_EQ(UIMenu::keyboardInputsByLabel.at(labelOf("MOVE")), "W@A@S@D");
  EXPECT_EQ(UIMenu::keyboardInputsByLabel.at(labelOf("EVADE_KB")), "Space");
  EXPECT_EQ(UIMenu::controllerInputsByLabel.at(labelOf("JUMP")), "Controller BtnA");
  EXPECT_EQ(UIMenu::keyboardInputsByLabel.at(labelOf("MENU")), "Escape");
  EXPECT_EQ(UIMenu::controllerInputsByLabel.at(labelOf("MENU")), "Controller Start");
  // JUMP has no keyboard entry, not even an empty one. The evade action goes under a label for the
  // keyboard, EVADE_KB, that differs from the controller's EVADE_CT.
  EXPECT_EQ(UIMenu::keyboardInputsByLabel.count(labelOf("JUMP")), 0u);
  EXPECT_EQ(menu.deferredBindingsResetDialog, 0u);
  EXPECT_EQ(world.valueText(UIMenu::PageOptionsControlsMouse, labelOf("EVADE_KB")), "[ Space ]");
  // Loading the defaults must not write them out: the file appears only when the bindings are
  // stored.
  EXPECT_FALSE(std::filesystem::exists(world.userBindingsPath()));
}

TEST(InputMappingFiles, StoredInputsStayAndTheDefaultsFillOnlyTheGaps)
{
  // Taken before the world is made, because defaultMaps clears the shared maps and would wipe
  // anything a running menu had put there.
  const auto expected = defaultMaps();
  MenuBindingWorld world;
  UIMenu& menu = world.menu();
  // "E" is the default of interact: kept on block, it keeps interact free. The stored file has
  // no controller object, an action the defaults do not list and its own menu key.
  writeText(world.userBindingsPath(), R"({
    "version": 0,
    "symbolic_inputs_KB": {"block": "E", "sprint": "", "fly": "P", "evade": "Q@R"},
    "symbolic_inputs_MENU": {"menu": "F1"}
  })");
  UIMenu::requestUserBindingsLoad(&menu, 0u, 0u);
  world.frames(1u);
  const auto keyboard = UIMenu::keyboardInputsByLabel;
  EXPECT_EQ(keyboard.at(labelOf("BLOCK")), "E");
  // The default of interact is not given out a second time: block already holds "E", so interact
  // ends up with an empty entry.
  EXPECT_EQ(keyboard.at(labelOf("INTERACT")), "");
  // A stored empty text counts as a gap, so sprint gets its default "LShift".
  EXPECT_EQ(keyboard.at(labelOf("SPRINT")), "LShift");
  // A stored text with a separator is kept as it is, and "evade" from the keyboard object lands
  // under EVADE_KB.
  EXPECT_EQ(keyboard.at(labelOf("EVADE_KB")), "Q@R");
  // The "F1" of the stored menu object has no effect, as the menu key comes from the defaults.
  EXPECT_EQ(keyboard.at(labelOf("MENU")), "Escape");
  // "fly" has no label to be found under, so the test looks for its key "P" in all entries
  // instead.
  for (const auto& [labelId, text] : keyboard)
    EXPECT_NE(text, "P") << labelId.toString();
  // With no controller object in the file the whole controller map must equal the defaults, not
  // just a few entries.
  EXPECT_EQ(UIMenu::controllerInputsByLabel, expected.second);
  EXPECT_EQ(menu.deferredBindingsResetDialog, 0u);
}

// A stored text that does not parse falls back to the defaults silently (no reset question);
// one that parses is used as far as it goes: a device object that is missing or not an object
// takes the defaults, an input that is not a text is unbound and then filled from the defaults.
// Only a file the platform reports as damaged asks about a reset.
TEST(InputMappingFiles, MainMenuLetterUnreadableStoredFilesGiveTheDefaultsWithoutAskingToReset)
{
  const auto expected = defaultMaps();
  // The expected maps are the plain defaults with the stored input put in and the one default that
  // collides with it blanked. Comparing whole maps also catches an entry that changed by accident.
  UIMenu::InputsByLabel controllerWithJumpOnY = expected.second;
  controllerWithJumpOnY[labelOf("JUMP")] = "Controller BtnY";
  controllerWithJumpOnY[labelOf("ATK_VERT")] = ""; // its default is the stored jump's button
  UIMenu::InputsByLabel keyboardWithBlockOnE = expected.first;
  keyboardWithBlockOnE[labelOf("BLOCK")] = "E";
  keyboardWithBlockOnE[labelOf("INTERACT")] = ""; // its default is the stored block's key
  // "cut short" holds a readable block entry before the text breaks off, yet plain defaults are
  // expected: a text that fails to parse contributes nothing. In "input not a text" the parse
  // succeeds, so block keeps "E" and only sprint goes back to its default.
  struct Case
  {
    const char* label;
    const char* text;
    const UIMenu::InputsByLabel* keyboard;
    const UIMenu::InputsByLabel* controller;
  } cases[] = {
      {"cut short", R"({"version": 1, "symbolic_inputs_KB": {"block": "E", "sprint": "Q")", &expected.first, &expected.second},
      {"not JSON", "\x01\x02 userbindings", &expected.first, &expected.second},
      {"not an object", R"(["E"])", &expected.first, &expected.second},
      {"keyboard object not an object", R"({"symbolic_inputs_KB": ["E"], "symbolic_inputs_CT": {"jump": "Controller BtnY"}})",
       &expected.first, &controllerWithJumpOnY},
      {"input not a text", R"({"symbolic_inputs_KB": {"block": "E", "sprint": 7}})", &keyboardWithBlockOnE, &expected.second},
      {"empty file", "", &expected.first, &expected.second},
  };
  for (const Case& c : cases)
  {
    // A new world for each case brings its own temporary directory, so no case sees the file of
    // another.
    MenuBindingWorld world;
    UIMenu& menu = world.menu();
    writeText(world.userBindingsPath(), c.text);
    UIMenu::requestUserBindingsLoad(&menu, 0u, 0u);
    world.frames(1u);
    EXPECT_EQ(menu.deferredBindingsResetDialog, 0u) << c.label;
    EXPECT_EQ(UIMenu::keyboardInputsByLabel, *c.keyboard) << c.label;
    EXPECT_EQ(UIMenu::controllerInputsByLabel, *c.controller) << c.label;
    // A file that could not be used is left in place, neither deleted nor renamed.
    EXPECT_TRUE(std::filesystem::exists(world.userBindingsPath())) << c.label;
  }
  // A file the platform reports as damaged gives the defaults and asks about a reset.
  resetBindingStatics();
  rapidjson::Document document = defaults();
  // The reader is called directly, since the load result is an argument here and no real damaged
  // file has to be made. Its true result is the request to ask about a reset.
  EXPECT_TRUE(UIMenu::readUserBindings(Tessel::Core::PlatformSaveFileSystem::kLoadResultDamaged, nullptr, 0u, document,
                                       0u, 0u));
  EXPECT_EQ(UIMenu::keyboardInputsByLabel, expected.first);
  resetBindingStatics();
}

// The second argument of the load names the device to reset, 1 for the keyboard and 2 for the
// controller, and the third turns the reset on. The stored file gives both devices a block input
// that differs from its default, so it shows which side was refilled.
TEST(InputMappingFiles, AResetRefillsOneDeviceAndKeepsTheOther)
{
  const auto expected = defaultMaps();
  struct Case
  {
    uint32_t device;
    bool keyboardReset;
  } cases[] = {{1u, true}, {2u, false}};
  for (const Case& c : cases)
  {
    MenuBindingWorld world;
    UIMenu& menu = world.menu();
    writeText(world.userBindingsPath(), R"({"version": 1,
      "symbolic_inputs_KB": {"block": "K"}, "symbolic_inputs_CT": {"block": "Controller BtnA"}})");
    UIMenu::requestUserBindingsLoad(&menu, c.device, 1u);
    world.frames(1u);
    // For device 1 the keyboard's stored "K" gives way to the default "F" while the controller
    // keeps "Controller BtnA". For device 2 it is the other way round, and the controller gets
    // "Controller ShoulderL".
    EXPECT_EQ(UIMenu::keyboardInputsByLabel.at(labelOf("BLOCK")), c.keyboardReset ? "F" : "K") << c.device;
    EXPECT_EQ(UIMenu::controllerInputsByLabel.at(labelOf("BLOCK")),
              c.keyboardReset ? "Controller BtnA" : "Controller ShoulderL")
        << c.device;
    if (c.keyboardReset)
      EXPECT_EQ(UIMenu::keyboardInputsByLabel, expected.first);
    else
      EXPECT_EQ(UIMenu::controllerInputsByLabel, expected.second);
    // Jump's default button is taken by block on the controller, so jump stays unbound there.
    if (c.keyboardReset)
      EXPECT_EQ(UIMenu::controllerInputsByLabel.at(labelOf("JUMP")), "");
  }
}

// The reset of a binding page refills its device from the defaults and shows them in the page's
// rows (the controller's by the buttons' pictures); the other device's page keeps what the
// stored file gave it.
TEST(ShippedScreensBindingPages, ResettingABindingPageShowsTheDefaultsInItsRows)
{
  struct Case
  {
    UIMenu::eMenuPage page;
    UIMenu::eMenuPage other;
    const char* stored;
    const char* defaulted;
    const char* otherStored;
  } cases[] = {
      {UIMenu::PageOptionsControlsMouse, UIMenu::PageBindingsController, "[ K ]", "[ F ]",
       "[ <img image=gui_buttons:btn_a_64 scale=1> ]"},
      {UIMenu::PageBindingsController, UIMenu::PageOptionsControlsMouse, "[ <img image=gui_buttons:btn_a_64 scale=1> ]",
       "[ <img image=gui_buttons:btn_lb_64 scale=1> ]", "[ K ]"},
  };
  for (const Case& c : cases)
  {
    // The checks below don't print the page, so the trace is what tells the two cases apart in a
    // failure.
    SCOPED_TRACE(c.page);
    MenuBindingWorld world;
    UIMenu& menu = world.menu();
    writeText(world.userBindingsPath(), R"({"version": 1,
      "symbolic_inputs_KB": {"block": "K"}, "symbolic_inputs_CT": {"block": "Controller BtnA"}})");
    UIMenu::requestUserBindingsLoad(&menu, 0u, 0u);
    world.frames(1u);
    // Confirms that the row shows the stored input first. Without this the check after the reset
    // would also pass if the file had never been read.
    ASSERT_EQ(world.valueText(c.page, labelOf("BLOCK")), c.stored);
    // The reset takes no page as an argument, so the page has to be on top of the stack to say
    // which device is meant.
    menu.pageStack.push_back(c.page);
    menu.resetPageToDefaults();
    // The rows are read only after another frame, which lets the reset's reload finish.
    world.frames(1u);
    EXPECT_EQ(world.valueText(c.page, labelOf("BLOCK")), c.defaulted);
    EXPECT_EQ(world.valueText(c.other, labelOf("BLOCK")), c.otherStored);
    EXPECT_NE(menu.bindingsChanged, 0u);
    menu.pageStack.clear();
  }
}

// Loads the defaults, changes three inputs, stores, and then checks the file both as text and as
// parsed JSON before reading it back.
TEST(InputMappingFiles, StoringWritesTheSymbolicFileWithTheCurrentInputs)
{
  MenuBindingWorld world;
  UIMenu& menu = world.menu();
  UIMenu::requestUserBindingsLoad(&menu, 0u, 0u);
  world.frames(1u);
  const String longPart(30u, 'q');
  // Four parts of 31 characters and three separators come to 127 characters, long enough to show
  // that neither writing nor reading cuts the text.
  const String longText = longPart + "1@" + longPart + "2@" + longPart + "3@" + longPart + "4";
  UIMenu::keyboardInputsByLabel[labelOf("MOVE")] = longText;
  UIMenu::keyboardInputsByLabel[labelOf("BLOCK")] = "K";
  UIMenu::controllerInputsByLabel[labelOf("JUMP")] = "";

  UIMenu::refreshBindings(&menu, true);
  // The write is still under way when the call returns. The busy mark stays at 1 until a frame has
  // run, and the file is read only after it has dropped to 0.
  EXPECT_EQ(menu.saveWriteBusy, 1u);
  world.frames(1u);
  EXPECT_EQ(menu.saveWriteBusy, 0u);

  const std::string text = readText(world.userBindingsPath());
  // Searched in the raw text because parsing would lose the layout: the members are expected on
  // lines of their own, indented by four spaces.
  EXPECT_NE(text.find("\n    \"version\": 1,"), std::string::npos) << text;
  rapidjson::Document stored;
  ASSERT_FALSE(stored.Parse(text.c_str()).HasParseError());
  rapidjson::Document symbolic = defaults();
  EXPECT_EQ(stored["version"], symbolic["version"]);
  EXPECT_EQ(String(stored["symbolic_inputs_KB"]["move"].GetString()), longText);
  EXPECT_STREQ(stored["symbolic_inputs_KB"]["block"].GetString(), "K");
  // Evade was not changed after the load, so its default shows that untouched inputs are stored
  // too, not just the edited ones.
  EXPECT_STREQ(stored["symbolic_inputs_KB"]["evade"].GetString(), "Space");
  // An emptied input is written as an empty text and its member stays in the file.
  EXPECT_STREQ(stored["symbolic_inputs_CT"]["jump"].GetString(), "");
  // The same members in the same order as the symbolic file.
  auto storedMember = stored["symbolic_inputs_CT"].MemberBegin();
  // Walks both objects in step. The ASSERT ends the test before the stored iterator could be read
  // past its end.
  for (const auto& member : symbolic["symbolic_inputs_CT"].GetObject())
  {
    ASSERT_NE(storedMember, stored["symbolic_inputs_CT"].MemberEnd());
    EXPECT_STREQ(storedMember->name.GetString(), member.name.GetString());
    ++storedMember;
  }

  // Read back, the long four-key text returns whole.
  resetBindingStatics();
  // The maps were cleared just before, so what they hold after this load can come only from the
  // file and the defaults.
  UIMenu::requestUserBindingsLoad(&menu, 0u, 0u);
  world.frames(1u);
  EXPECT_EQ(UIMenu::keyboardInputsByLabel.at(labelOf("MOVE")), longText);
  EXPECT_EQ(UIMenu::keyboardInputsByLabel.at(labelOf("BLOCK")), "K");
  // Jump's stored empty input is a gap, which the default bindings fill again.
  EXPECT_EQ(UIMenu::controllerInputsByLabel.at(labelOf("JUMP")), "Controller BtnA");
}

TEST(InputMappingFiles, AnUnknownActionOfTheSymbolicFileStaysUnboundWithAWarning)
{
  MenuBindingWorld world;
  UIMenu& menu = world.menu();
  // A data root inside the temporary directory lets the test supply a symbolic file of its own,
  // with the actions "fly" and "swim" that the menu has no label for.
  const std::filesystem::path root = world.directory / "data";
  writeText(root / "input_binding_sets" / "NextMain.input_symbolic.json", R"({"version": 3,
    "symbolic_inputs_KB": {"fly": "P", "block": "F"}, "symbolic_inputs_CT": {"block": "Controller BtnX", "swim": "Controller BtnY"}})");
  // The data root is a global string shared by the whole program, so the old value is kept and put
  // back at the end.
  const String previousRoot = Tessel::Foundation::Globals::getGlobalStringID(Tessel::Foundation::Globals::kGlobalStringDataRoot);
  Tessel::Foundation::Globals::setGlobalString(Tessel::Foundation::Globals::kGlobalStringDataRoot, (root.string() + "/").c_str());
  std::vector<String> warnings;
  // The listener keeps a reference to the local vector, so the previous listener has to be
  // restored before the test returns. The filter ignores other log entries, which would upset the
  // exact counts.
  auto previous = Tessel::Core::LogManager::getDefaultLog()->setListener([&warnings](const Tessel::Core::LogEntry& p_Entry) {
    if (p_Entry.text.find("unknown action") != String::npos)
      warnings.push_back(p_Entry.text);
  });

  UIMenu::requestUserBindingsLoad(&menu, 0u, 0u);
  world.frames(1u);
  EXPECT_EQ(UIMenu::keyboardInputsByLabel.at(labelOf("BLOCK")), "F");
  EXPECT_EQ(UIMenu::controllerInputsByLabel.at(labelOf("BLOCK")), "Controller BtnX");
  for (const auto& [labelId, text] : UIMenu::keyboardInputsByLabel)
    EXPECT_NE(text, "P") << labelId.toString();
  // One warning for "fly" and one for "swim".
  EXPECT_EQ(warnings.size(), 2u);

  UIMenu::refreshBindings(&menu, true);
  world.frames(1u);
  rapidjson::Document stored;
  ASSERT_FALSE(stored.Parse(readText(world.userBindingsPath()).c_str()).HasParseError());
  // The stored file follows the members of the symbolic file, so an unknown action is still
  // written, but with an empty input instead of its default "P".
  EXPECT_STREQ(stored["symbolic_inputs_KB"]["fly"].GetString(), "");
  EXPECT_STREQ(stored["symbolic_inputs_KB"]["block"].GetString(), "F");
  EXPECT_STREQ(stored["symbolic_inputs_CT"]["swim"].GetString(), "");
  // The version also comes from the symbolic file, which says 3 here.
  EXPECT_EQ(stored["version"].GetInt(), 3);
  // Storing goes through the actions again and warns about the same two, which takes the count
  // from 2 to 4.
  EXPECT_EQ(warnings.size(), 4u);

  Tessel::Core::LogManager::getDefaultLog()->setListener(previous);
  Tessel::Foundation::Globals::setGlobalString(Tessel::Foundation::Globals::kGlobalStringDataRoot, previousRoot);
}

TEST(InputMappingFiles, WithoutTheSymbolicFileEveryInputIsBlankedButTheMenuKeys)
{
  MenuBindingWorld world;
  UIMenu& menu = world.menu();
  writeText(world.userBindingsPath(), R"({"version": 1, "symbolic_inputs_KB": {"block": "K"},
    "symbolic_inputs_CT": {"jump": "Controller BtnY"}})");
  const String previousRoot = Tessel::Foundation::Globals::getGlobalStringID(Tessel::Foundation::Globals::kGlobalStringDataRoot);
  // Points to a directory that is not created, so the symbolic file can't be found while the
  // stored file can.
  Tessel::Foundation::Globals::setGlobalString(Tessel::Foundation::Globals::kGlobalStringDataRoot,
                                               (world.directory.string() + "/no_data/").c_str());
  UIMenu::requestUserBindingsLoad(&menu, 0u, 0u);
  world.frames(1u);
  // The stored "K" and "Controller BtnY" must be gone as well: without the symbolic file the
  // stored inputs are not taken over.
  for (const auto* inputs : {&UIMenu::keyboardInputsByLabel, &UIMenu::controllerInputsByLabel})
  {
    for (const auto& [labelId, text] : *inputs)
    {
      // The menu entries are left out here because they keep their keys even now, as the two
      // checks after the loop show.
      if (labelId != labelOf("MENU"))
        EXPECT_EQ(text, "") << labelId.toString();
    }
  }
  EXPECT_EQ(UIMenu::keyboardInputsByLabel.at(labelOf("MENU")), "Escape");
  EXPECT_EQ(UIMenu::controllerInputsByLabel.at(labelOf("MENU")), "Controller Start");
  UIMenu::refreshBindings(&menu, true);
  world.frames(1u);
  rapidjson::Document stored;
  ASSERT_FALSE(stored.Parse(readText(world.userBindingsPath()).c_str()).HasParseError());
  EXPECT_TRUE(stored.IsObject());
  // What is written takes its members from the symbolic document. With none loaded the result is
  // an empty object, which replaces the earlier content of the file.
  EXPECT_EQ(stored.MemberCount(), 0u);
  Tessel::Foundation::Globals::setGlobalString(Tessel::Foundation::Globals::kGlobalStringDataRoot, previousRoot);
}

// An entry names its action as a device and an action parted by a semicolon. "KB;move" reads MOVE
// from the keyboard map and "CT;jump" reads JUMP from the controller map; "PS" matches neither, so
// that entry is left alone.
TEST(InputMappingDocument, EntriesTakeTheInputsOfTheirSymbolicActions)
{
  MenuBindingWorld world;
  UIMenu::keyboardInputsByLabel[labelOf("MOVE")] = "W@A@S@D";
  // Two parts on purpose: a four-key entry can't be filled from them, so its old "a" to "d" are
  // replaced by four empty texts.
  UIMenu::keyboardInputsByLabel[labelOf("CAMERA")] = "Up@Left";
  UIMenu::keyboardInputsByLabel[labelOf("SPRINT")] = "LShift";
  UIMenu::controllerInputsByLabel[labelOf("JUMP")] = "Controller BtnA";
  UIMenu::controllerInputsByLabel[labelOf("SPRINT")] = "Controller StickL Press";
  struct Case
  {
    const char* label;
    const char* entry;
    const char* member;
    const char* expected;
  } cases[] = {
      {"controller jump", R"({"symbolic": "CT;jump", "input": "old"})", "input", R"("Controller BtnA")"},
      // The keyboard has no jump: the entry stays as it was.
      {"keyboard jump", R"({"symbolic": "KB;jump", "input": "old"})", "input", R"("old")"},
      {"other device", R"({"symbolic": "PS;jump", "input": "old"})", "input", R"("old")"},
      {"no input member", R"({"symbolic": "CT;jump"})", "input", "null"},
      {"four keys", R"({"symbolic": "KB;move", "input": "", "useExt": true, "inputExt": ["", "", "", ""]})", "inputExt",
       R"(["W","A","S","D"])"},
      {"four keys not yet four", R"({"symbolic": "KB;camera", "input": "", "useExt": true, "inputExt": ["a","b","c","d"]})",
       "inputExt", R"(["","","",""])"},
      {"four keys off", R"({"symbolic": "KB;sprint", "input": "", "useExt": false})", "input", R"("LShift")"},
      {"modifier", R"({"symbo_modifier": "CT;sprint", "modifier": "", "symbolic": "CT;jump", "input": ""})", "modifier",
       R"("Controller StickL Press")"},
  };
  for (const Case& c : cases)
  {
    rapidjson::Document document;
    document.Parse(c.entry);
    // Each test entry is a whole document of its own, so the same object serves for both
    // arguments.
    world.menu().refreshBindingEntryInputs(document, document);
    const auto member = document.FindMember(c.member);
    // Stands for a member that is not there. The "no input member" case expects it, which means
    // the refresh must not add an input to an entry that had none.
    std::string text = "null";
    if (member != document.MemberEnd())
    {
      // Written back to compact JSON so that plain texts and the four-key arrays can be compared
      // in the same way.
      rapidjson::StringBuffer buffer;
      rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
      member->value.Accept(writer);
      text = buffer.GetString();
    }
    EXPECT_EQ(text, c.expected) << c.label;
  }
}

// Follows one changed input from the label map into the menu's document and on into the active
// binding set. The hand-over takes place only while the game state is on top, so the reload is
// tried once below the menu and once after the menu has gone.
TEST(InputMappingDocument, AReloadRefreshesTheDocumentAndHandsTheUserSetOverOnce)
{
  MenuBindingWorld world;
  UIMenu& menu = world.menu();
  UIMenu::requestUserBindingsLoad(&menu, 0u, 0u);
  world.frames(1u);
  // Changed in the map alone; the document learns of it through the reload below.
  UIMenu::controllerInputsByLabel[labelOf("BLOCK")] = "Controller BtnY";
  Vantrel::NextMainGameState& next = world.nextMain();
  // The state plays with the menu's document once the menu has handed it over.
  next.m_InputBindingsDocument = &menu.bindingsDocument;
  Tessel::Core::Next::InputSystem& input = *Tessel::Core::Globals::inputSystem;
  // Below the menu the reload refreshes the document but keeps the menu's set active.
  ASSERT_NE(world.states().getTopGameState(), &next);
  const Name32 menuSet = input.getActionBindings().getActiveBindingSetName();
  menu.loadBindingsDocument();
  EXPECT_EQ(menu.bindingsSaved, 0u);
  EXPECT_EQ(input.getActionBindings().getActiveBindingSetName(), menuSet);
  // The null check ends the loop if the stack runs empty, and the ASSERT after it then reports
  // that the state was not found.
  while (world.states().getTopGameState() != &next && world.states().getTopGameState() != nullptr)
    world.states().popGameState();
  ASSERT_EQ(world.states().getTopGameState(), &next);
  // Counted just before the reload, because the pops may have activated sets of their own.
  const uint32_t activations = input.getActionBindings().getBindingSetActivationCount();

  menu.loadBindingsDocument();
  EXPECT_EQ(menu.bindingsSaved, 0u);
  // One more activation exactly: a reload must not switch the set on twice.
  EXPECT_EQ(input.getActionBindings().getBindingSetActivationCount(), activations + 1u);
  EXPECT_EQ(input.getActionBindings().getActiveBindingSetName(), Name32("User"));
  const Tessel::Core::ActionBinding* block = input.getActionBindings().getActiveBindingSet().find(Name32("activate_block"));
  ASSERT_NE(block, nullptr);
  // The keyboard input comes first, then the controller's. "F" is the default and "Controller
  // BtnY" the input changed above.
  EXPECT_EQ(block->inputs, (std::vector<String>{"F", "Controller BtnY"}));
  const Tessel::Core::ActionBinding* move = input.getActionBindings().getActiveBindingSet().find(Name32("move"));
  ASSERT_NE(move, nullptr);
  // The combined "W@A@S@D" arrives as four separate inputs, followed by the stick.
  EXPECT_EQ(move->inputs, (std::vector<String>{"W", "A", "S", "D", "Controller StickL"}));

  // A refresh without a saved document leaves the active set alone.
  UIMenu::refreshBindings(&menu, false);
  EXPECT_EQ(input.getActionBindings().getBindingSetActivationCount(), activations + 1u);
  // The state only borrowed the menu's document, so the pointer is cleared before the world is
  // torn down.
  next.m_InputBindingsDocument = nullptr;
}
} // namespace VTInputMappingTest
