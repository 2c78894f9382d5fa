// Rebinding by key press on the keyboard and controller binding pages: what a capture takes,
// what it refuses, how an input moves from the label that held it, the locked menu key, the
// four-key rows, and the bindings stored and handed to the game afterwards.

#include "VTInputMappingFixture.h"

#include "TesselCoreSoundSystem.h"

#include "TesselCoreInputSystem.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace VTRebindTest
{
using Vantrel::UIMenu;
using namespace VantrelTest::InputMappingFixture;

// The UI sound expected after a refused or cancelled input. It is given as a hash and the select
// sound by its text; both become a Name32, so either compares directly with getLastUISound().
const Name32 kRefusal(0xCFEC276Cu);
const Name32 kSelect("ui_menu_select");

// A binding page open with the default bindings loaded and a capture started on one row, as the
// menu's key handling starts it.
struct CaptureWorld : MenuBindingWorld
{
  // The load is requested and one frame is run before the page goes on the stack. The tests
  // compare against default texts, such as "Controller ShoulderL" for BLOCK, so they depend on the
  // bindings being there before a capture starts.
  explicit CaptureWorld(int32_t p_Page)
  {
    UIMenu::requestUserBindingsLoad(&menu(), 0u, 0u);
    frames(1u);
    menu().pageStack.push_back(static_cast<UIMenu::eMenuPage>(p_Page));
    page = p_Page;
  }
  // Returns the live static map of UIMenu, not a copy, so a check through it sees what the capture
  // wrote. Any page other than the controller one gets the keyboard map.
  UIMenu::InputsByLabel& inputs()
  {
    return page == UIMenu::PageBindingsController ? UIMenu::controllerInputsByLabel : UIMenu::keyboardInputsByLabel;
  }
  // Sets the static label and target that a capture works on, and returns the row so the test can
  // watch it. With p_WithRow false the menu holds no capture shape and nothing blinks, but the row
  // is still returned.
  Shape* start(const char* p_Label, bool p_WithRow = true)
  {
    UIMenu::captureLabel = labelOf(p_Label);
    // The target points into the map itself, so binding through it changes the stored text. The
    // index operator adds an empty entry when the label has none yet.
    UIMenu::captureTarget = &inputs()[UIMenu::captureLabel];
    Shape* row = nullptr;
    for (const UIMenu::BindingEntry& entry : menu().bindingEntries.at(static_cast<UIMenu::eMenuPage>(page)))
    {
      // The loop has no break: if two entries carried the same label, the shape of the last one
      // would be used.
      if (Name32(entry.labelId) == UIMenu::captureLabel)
        row = entry.rowShape;
    }
    // A label without a row on this page gets a shape of its own, for instance "test_row_BLOCK",
    // so there is still something to blink.
    if (row == nullptr)
      row = ShapeManager::getInstance()->createShape(Name32(String("test_row_") + p_Label));
    menu().bindingCaptureShape = p_WithRow ? row : nullptr;
    // The particle effect is the blinking. It has to be on before the input arrives, or a later
    // check that it went off would prove nothing.
    if (p_WithRow)
      row->setPropertyValue(Name32("ParticleEffectEnabled"), "true");
    return row;
  }
  // The shape must carry a ParticleEffectComponent, since the result of the lookup is used
  // directly.
  static bool blinking(Shape* p_Row)
  {
    return p_Row->getComponentByName<Tessel::UI3D::ParticleEffectComponent>()->isParticleEffectEnabled();
  }
  int32_t page = 0;
};


TEST(RebindSingleInput, EachPageTakesItsOwnInputsAndRefusesTheRest)
{
  struct Case
  {
    const char* label;
    int32_t page;
    const char* row;
    uint32_t code;
    const char* name;
    // The return value expected from the capture: true means it is over, false means it waits for
    // another input.
    bool ended;
    // An empty Name32 stands for no sound at all, as for a controller button on the keyboard page.
    Name32 sound;
    // The captured row's text afterwards, and another label's text afterwards.
    const char* rowText;
    const char* other;
    const char* otherText;
    // True also where the row's text stays the same, as when BLOCK is given its own ShoulderL
    // again.
    bool changed;
  } cases[] = {
      {"button held by jump", UIMenu::PageBindingsController, "BLOCK", 400u, "Controller BtnA", true, kSelect,
       "Controller BtnA", "JUMP", "", true},
      {"own button again", UIMenu::PageBindingsController, "BLOCK", 409u, "Controller ShoulderL", true, kSelect,
       "Controller ShoulderL", "JUMP", "Controller BtnA", true},
      {"keyboard key on the controller page", UIMenu::PageBindingsController, "BLOCK", 17u, "W", false, kRefusal,
       "Controller ShoulderL", "JUMP", "Controller BtnA", false},
      {"back cancels", UIMenu::PageBindingsController, "BLOCK", 404u, "Controller Back", true, kRefusal,
       "Controller ShoulderL", "INVENTORY", "Controller Back", false},
      {"start cancels", UIMenu::PageBindingsController, "BLOCK", 406u, "Controller Start", true, kRefusal,
       "Controller ShoulderL", "MENU", "Controller Start", false},
      {"stick direction", UIMenu::PageBindingsController, "BLOCK", 417u, "Controller StickL Up", false, kRefusal,
       "Controller ShoulderL", "JUMP", "Controller BtnA", false},
      {"application key", UIMenu::PageBindingsController, "BLOCK", 101u, "Application", false, kRefusal,
       "Controller ShoulderL", "JUMP", "Controller BtnA", false},
      {"key held by a four-key row", UIMenu::PageOptionsControlsMouse, "INTERACT", 31u, "S", true, kSelect, "S", "MOVE",
       "W@A@@D", true},
      {"escape belongs to the menu", UIMenu::PageOptionsControlsMouse, "INTERACT", 1u, "Escape", true, kSelect, "E",
       "MENU", "Escape", true},
      {"system key", UIMenu::PageOptionsControlsMouse, "INTERACT", 227u, "LWin", false, kRefusal, "E", "MOVE", "W@A@S@D",
       false},
      {"other system key", UIMenu::PageOptionsControlsMouse, "INTERACT", 231u, "RWin", false, kRefusal, "E", "MOVE",
       "W@A@S@D", false},
      {"controller button on the keyboard page", UIMenu::PageOptionsControlsMouse, "INTERACT", 400u, "Controller BtnA",
       false, Name32(), "E", "MOVE", "W@A@S@D", false},
  };
  for (const Case& c : cases)
  {
    // A new world for each case loads the defaults again, so a button taken from JUMP in one case
    // is back in the next.
    CaptureWorld world(c.page);
    Shape* row = world.start(c.row);
    // Plays a marker sound first. Without it the sound left by the previous case could pass for
    // this one's.
    Tessel::Core::SoundSystem::playUISound(Name32("test_silence"), false);
    const bool ended = UIMenu::onBindingKeyCaptured(&world.menu(), c.code, c.name);
    EXPECT_EQ(ended, c.ended) << c.label;
    EXPECT_EQ(Tessel::Core::SoundSystem::getLastUISound(), c.sound.valid() ? c.sound : Name32("test_silence")) << c.label;
    // The captured row and a second label are checked together, since binding an input takes it
    // from its holder. With S given to INTERACT, MOVE goes from "W@A@S@D" to "W@A@@D": the slot is
    // emptied but its separators stay, so D remains the fourth key.
    EXPECT_EQ(world.inputs().at(labelOf(c.row)), c.rowText) << c.label;
    EXPECT_EQ(world.inputs().at(labelOf(c.other)), c.otherText) << c.label;
    EXPECT_EQ(world.menu().bindingsChanged, c.changed ? 1u : 0u) << c.label;
    // The blinking and the capture shape must agree with the return value: both stay while the
    // capture waits, and both are gone once it ends.
    EXPECT_EQ(CaptureWorld::blinking(row), !c.ended) << c.label;
    EXPECT_EQ(world.menu().bindingCaptureShape, c.ended ? nullptr : row) << c.label;
    using Tessel::Core::Next::InputSystem;
    // The shown value is checked only where the row received an input. Escape counts as changed
    // but leaves INTERACT on "E", so that case is left out here.
    if (c.changed && String(c.rowText) != "E")
      EXPECT_EQ(world.valueText(c.page, labelOf(c.row)),
                String("[ ") +
                    (c.page == UIMenu::PageBindingsController
                         ? InputSystem::getControllerLocalizedNameFromName(c.rowText, InputSystem::BindingImagerySize::kLarge, 1.0f)
                         : InputSystem::getKeyboardLocalizedNameFromName(c.rowText, InputSystem::BindingImagerySize::kLarge, 1.0f)) +
                    " ]")
          << c.label;
  }
}

TEST(RebindSingleInput, TheLockedMenuKeyRefusesAndEndsTheCapture)
{
  CaptureWorld world(UIMenu::PageOptionsControlsMouse);
  Shape* row = world.start("INTERACT");
  // A copy of the whole map, so that a change to any label would show, not just one to the
  // captured row.
  const UIMenu::InputsByLabel before = UIMenu::keyboardInputsByLabel;
  // True although nothing is bound: a refusal on this key ends the capture, while a refused system
  // key such as LWin leaves it waiting.
  EXPECT_TRUE(UIMenu::onBindingKeyCaptured(&world.menu(), 1u, "Escape"));
  EXPECT_EQ(UIMenu::keyboardInputsByLabel, before);
  EXPECT_FALSE(CaptureWorld::blinking(row));
  EXPECT_EQ(world.menu().bindingCaptureShape, nullptr);
}

TEST(RebindSingleInput, TheControllerBLeavesTheKeyboardPage)
{
  CaptureWorld world(UIMenu::PageOptionsControlsMouse);
  Shape* row = world.start("BLOCK");
  const UIMenu::InputsByLabel before = UIMenu::keyboardInputsByLabel;
  // Button B ends the capture without binding anything. Button A on the same page, code 400 in the
  // table above, is ignored and the row goes on blinking.
  EXPECT_TRUE(UIMenu::onBindingKeyCaptured(&world.menu(), 401u, "Controller BtnB"));
  EXPECT_EQ(UIMenu::keyboardInputsByLabel, before);
  EXPECT_FALSE(CaptureWorld::blinking(row));
  EXPECT_EQ(world.menu().bindingCaptureShape, nullptr);
  // Leaving in this way does not mark the bindings as changed, so it differs from Escape, which
  // does.
  EXPECT_EQ(world.menu().bindingsChanged, 0u);
}

TEST(RebindSingleInput, WithoutABlinkingRowEveryInputIsBoundAndTheCaptureWaits)
{
  CaptureWorld world(UIMenu::PageBindingsController);
  world.start("BLOCK", false);
  // The result is false although the button is bound. BtnX is taken from ATK_HORZ, so the move
  // between labels works without a row too.
  EXPECT_FALSE(UIMenu::onBindingKeyCaptured(&world.menu(), 402u, "Controller BtnX"));
  EXPECT_EQ(UIMenu::controllerInputsByLabel.at(labelOf("BLOCK")), "Controller BtnX");
  EXPECT_EQ(UIMenu::controllerInputsByLabel.at(labelOf("ATK_HORZ")), "");
  // The same capture takes a second button, which replaces the first: BLOCK holds BtnY alone
  // afterwards.
  EXPECT_FALSE(UIMenu::onBindingKeyCaptured(&world.menu(), 403u, "Controller BtnY"));
  EXPECT_EQ(UIMenu::controllerInputsByLabel.at(labelOf("BLOCK")), "Controller BtnY");
  // Without a capture shape the change mark stays at 0, even after two successful bindings.
  EXPECT_EQ(world.menu().bindingsChanged, 0u);
}

TEST(RebindFourKeys, FourKeysFillTheSlotsInOrderAndRefusalsKeepWaiting)
{
  CaptureWorld world(UIMenu::PageOptionsControlsMouse);
  Shape* row = world.start("MOVE");
  // The steps build on one another within one capture, so their order matters. A refused key
  // repeats the text of the step before it, which shows that it used up no slot: J still lands in
  // the second one.
  struct Step
  {
    uint32_t code;
    const char* name;
    bool ended;
    Name32 sound;
    // The stored text has four slots joined by "@", so three separators are there from the first
    // key on: "Up@@@". The old W, A, S and D are gone as soon as that key arrives.
    const char* moveText;
  } steps[] = {
      // "Up" is the camera's first key: the camera keeps its other three.
      {200u, "Up", false, kSelect, "Up@@@"},
      {1u, "Escape", false, kRefusal, "Up@@@"},
      {400u, "Controller BtnA", false, kRefusal, "Up@@@"},
      {101u, "Application", false, kRefusal, "Up@@@"},
      {36u, "J", false, kSelect, "Up@J@@"},
      {37u, "K", false, kSelect, "Up@J@K@"},
      {38u, "L", true, kSelect, "Up@J@K@L"},
  };
  for (const Step& step : steps)
  {
    Tessel::Core::SoundSystem::playUISound(Name32("test_silence"), false);
    EXPECT_EQ(UIMenu::onFourKeyCaptured(&world.menu(), step.code, step.name), step.ended) << step.name;
    EXPECT_EQ(Tessel::Core::SoundSystem::getLastUISound(), step.sound) << step.name;
    EXPECT_EQ(UIMenu::keyboardInputsByLabel.at(labelOf("MOVE")), step.moveText) << step.name;
  }
  // The camera held "Up@Left@Down@Right". Only the first slot is emptied, and the leading "@"
  // keeps Left in the second.
  EXPECT_EQ(UIMenu::keyboardInputsByLabel.at(labelOf("CAMERA")), "@Left@Down@Right");
  // The page names the four keys, not the stored text.
  EXPECT_EQ(world.valueText(UIMenu::PageOptionsControlsMouse, labelOf("MOVE")), "[ Up arrow J K L ]");
  // The count and the parts are static and outlive the capture. If they were not cleared after the
  // fourth key, the next row would start with leftovers.
  EXPECT_EQ(UIMenu::fourKeyCount, 0u);
  EXPECT_EQ(UIMenu::fourKeyParts, (std::array<String, 4>{}));
  EXPECT_EQ(world.menu().bindingsChanged, 1u);
  EXPECT_FALSE(CaptureWorld::blinking(row));

  // The next capture starts from an empty set of keys.
  world.start("CAMERA");
  EXPECT_FALSE(UIMenu::onFourKeyCaptured(&world.menu(), 17u, "W"));
  // One key replaces all the camera's former keys at once, and it lands in the first slot because
  // the count began at 0 again.
  EXPECT_EQ(UIMenu::keyboardInputsByLabel.at(labelOf("CAMERA")), "W@@@");
}

TEST(RebindFourKeys, KeysTheKeyboardReportsInAFrameReachTheCapture)
{
  CaptureWorld world(UIMenu::PageOptionsControlsMouse);
  Shape* row = world.start("CAMERA");
  Tessel::Core::Next::InputSystem& input = *Tessel::Core::Globals::inputSystem;
  input.setNextKeyNameCallback(&UIMenu::onFourKeyNameCallback);
  // I, J, K, L as the keyboard reports them, each pressed and released.
  for (const uint32_t key : {23u, 36u, 37u, 38u})
  {
    // Eight events are queued for four slots, so the result below also shows that a release does
    // not fill a slot.
    input.queueKeyEvent(key, true);
    input.queueKeyEvent(key, false);
  }
  world.frames(1u);
  // The callback is gone after the fourth key, so later key presses no longer reach the capture.
  EXPECT_EQ(input.getNextKeyNameCallback(), nullptr);
  EXPECT_EQ(UIMenu::keyboardInputsByLabel.at(labelOf("CAMERA")), "I@J@K@L");
  // Inventory's default "I" went to the camera.
  EXPECT_EQ(UIMenu::keyboardInputsByLabel.at(labelOf("INVENTORY")), "");
  EXPECT_FALSE(CaptureWorld::blinking(row));
  EXPECT_EQ(world.menu().bindingsChanged, 1u);
}

TEST(RebindFourKeys, LongKeyNamesMakeACombinedTextBeyondSixtyThreeCharacters)
{
  CaptureWorld world(UIMenu::PageOptionsControlsMouse);
  world.start("MOVE");
  std::array<String, 4> names;
  String expected;
  for (uint32_t key = 0u; key < 4u; ++key)
  {
    // Four names of 24 characters and three separators make 99 characters, well past the 63 in the
    // test's name.
    names[key] = String(24u, char('a' + key));
    UIMenu::onFourKeyCaptured(&world.menu(), 30u + key, names[key]);
    expected += (key == 0u ? "" : "@") + names[key];
  }
  EXPECT_EQ(UIMenu::keyboardInputsByLabel.at(labelOf("MOVE")), expected);
  std::array<String, 4> parts;
  // Splitting must give back exactly the names that were joined, with none cut short.
  UIMenu::splitBindingText(labelOf("MOVE"), parts);
  EXPECT_EQ(parts, names);
  // Taking one key of the long text away keeps the others whole.
  world.start("INTERACT");
  // The code 40 differs from the 32 this name was captured with, so it is the name that finds the
  // former holder. The third slot is left empty, hence the "@@".
  EXPECT_TRUE(UIMenu::onBindingKeyCaptured(&world.menu(), 40u, names[2]));
  EXPECT_EQ(UIMenu::keyboardInputsByLabel.at(labelOf("MOVE")), names[0] + "@" + names[1] + "@@" + names[3]);
}

TEST(RebindStored, ACaptureThroughTheEngineReachesTheFileAndTheUserBindingSet)
{
  CaptureWorld world(UIMenu::PageBindingsController);
  UIMenu& menu = world.menu();
  Vantrel::NextMainGameState& next = world.nextMain();
  // The game state points at the menu's own document, so it sees what the menu stores there. The
  // pointer is cleared at the end of the test.
  next.m_InputBindingsDocument = &menu.bindingsDocument;
  menu.loadBindingsDocument();
  Tessel::Core::Next::InputSystem& input = *Tessel::Core::Globals::inputSystem;

  world.start("BLOCK");
  input.setNextKeyNameCallback(&UIMenu::onBindingKeyNameCallback);
  // A keyboard key is refused and the capture waits; the A button is bound and ends it.
  input.reportScancode(17u, true);
  // The callback is still set after the refused W, which is what lets the next button reach the
  // same capture.
  EXPECT_NE(input.getNextKeyNameCallback(), nullptr);
  input.reportInput("Controller BtnA", true);
  input.reportInput("Controller BtnA", false);
  EXPECT_EQ(input.getNextKeyNameCallback(), nullptr);
  EXPECT_EQ(UIMenu::controllerInputsByLabel.at(labelOf("BLOCK")), "Controller BtnA");
  EXPECT_EQ(UIMenu::controllerInputsByLabel.at(labelOf("JUMP")), "");
  ASSERT_EQ(menu.bindingsChanged, 1u);

  // Leaving the page stores the bindings and hands the document over.
  menu.bindingsSaved = 1u;
  // The bindings are stored while the change mark is still 1; the test clears it afterwards and
  // runs a frame before it reads the file.
  UIMenu::refreshBindings(&menu, true);
  menu.bindingsChanged = 0u;
  world.frames(1u);
  rapidjson::Document stored;
  // Stops the test on a parse error, because the member lookups below need a valid document.
  ASSERT_FALSE(stored.Parse(readText(world.userBindingsPath()).c_str()).HasParseError());
  EXPECT_STREQ(stored["symbolic_inputs_CT"]["block"].GetString(), "Controller BtnA");
  // A label that lost its button is stored with an empty text rather than left out.
  EXPECT_STREQ(stored["symbolic_inputs_CT"]["jump"].GetString(), "");

  // The game takes the new set when it is on top again.
  EXPECT_NE(input.getActionBindings().getActiveBindingSetName(), Name32("User"));
  // Popping the menu puts the game state on top, and with that the active set becomes "User".
  world.states().popGameState();
  ASSERT_EQ(world.states().getTopGameState(), &next);
  const Tessel::Core::ActionBindingSet& active = input.getActionBindings().getActiveBindingSet();
  EXPECT_EQ(input.getActionBindings().getActiveBindingSetName(), Name32("User"));
  ASSERT_NE(active.find(Name32("activate_block")), nullptr);
  // The action keeps its keyboard key beside the new controller button; the order in the vector is
  // part of the check.
  EXPECT_EQ(active.find(Name32("activate_block"))->inputs,
            (std::vector<String>{"F", "Controller BtnA"}));
  EXPECT_TRUE(active.find(Name32("jump"))->inputs.empty()) << "the pad's jump button went to the block";

  // The game now hears the new button.
  input.reportInput("Controller BtnA", true);
  // One press must reach the block and not the jump, which shows that the old use of the button is
  // gone from the live set and not just from the file.
  EXPECT_EQ(input.getActionValue(Name32("activate_block")), 1.0f);
  EXPECT_EQ(input.getActionValue(Name32("jump")), 0.0f);
  input.reportInput("Controller BtnA", false);
  next.m_InputBindingsDocument = nullptr;
}
} // namespace VTRebindTest
