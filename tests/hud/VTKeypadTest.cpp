// The keypad over the shipped "sheet_keypad": opening through the game action, digits by the
// input actions, wrong and right codes, damage, grid moves, the mouse, overrides and the
// action's description.

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCursor.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreLog.h"
#include "TesselCoreProperty.h"
#include "TesselCoreSerializer.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTKeypad.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::UI3D::Shape;
namespace Keypad = Vantrel::Keypad;

// The index is the digit itself; type() relies on this order.
const Name32 kDigitActions[10] = {Name32(0xAC6B2945u), Name32(0xAC6B2946u), Name32(0xAC6B2947u), Name32(0xAC6B2948u),
                                  Name32(0xAC6B2949u), Name32(0xAC6B294Au), Name32(0xAC6B294Bu), Name32(0xAC6B294Cu),
                                  Name32(0xAC6B294Du), Name32(0xAC6B294Eu)};
const Name32 kUp(0x97E93966u);
const Name32 kDown(0x601C17EDu);
const Name32 kLeft(0xCF54FEB2u);
const Name32 kRight(0x56B437D1u);
const Name32 kSelect(0x7BBC8327u);
const Name32 kMouse(0x212F1CFAu);
const Name32 kDelete(0x2F33D496u);
const Name32 kAbort(0x924CB205u);

// Sets up a player with health, the shapes and a terminal whose keypad events are recorded by
// name. A test opens the keypad through the game action, feeds it input actions or cursor moves,
// advances time with updateKeypad and compares the recorded names. The keypad is reached through
// free functions and keeps its state between tests, so TearDown must shut it down while the shape
// manager still exists.
class KeypadWorld : public ::testing::Test
{
protected:
  void SetUp() override
  {
    player = Ptr<GameObject>(new GameObject(Name32("player")));
    player->addComponent(Ptr<GameObjectComponent>(new CharacterStatsComponent()));
    player->addComponent(Ptr<GameObjectComponent>(new ActorControllerComponent()));
    // The health is set before any opening, so the damage test has a known value to drop from.
    player->findComponent<CharacterStatsComponent>()->setHealth(1.0f);
    application.setPlayer(0u, player);
    Keypad::initKeypad();
    panel = shapes.getShapeByName(Name32("keypad_panel"));
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the panel
    // without checking it.
    ASSERT_NE(panel, nullptr);
    // All four events write to the same vector, so it also keeps the order in which different
    // events fired.
    for (const char* event : {"KeypadSolved", "KeypadAttempted", "KeypadAborted", "KeypadAbortedByDamage"})
      terminal->connect(Name32(event), handler(), 0u);
  }
  void TearDown() override
  {
    Keypad::shutdownKeypad();
    application.setPlayer(0u, Ptr<GameObject>());
  }
  // Records every keypad event fired on the terminal.
  EventHandler handler()
  {
    // The handler carries a plain pointer to the vector, which the callback casts back. The vector
    // must therefore outlive every event fired on the terminal.
    return EventHandler(&events, [](void* p_Events, EventArgs& p_Args) {
      static_cast<std::vector<std::string>*>(p_Events)->push_back(p_Args.getName().c_str());
      return false;
    });
  }
  void open(int32_t p_Code)
  {
    Ptr<Vantrel::ShowKeypadActionData> data = Vantrel::ShowKeypadAction::getInstance().createKeypadData();
    data->expectedInput = p_Code;
    // No handler and no connection list are passed: the events are heard through the connections
    // made in SetUp.
    Vantrel::ShowKeypadAction::getInstance().execute(terminal.get(), data.get(), nullptr, nullptr);
  }
  void type(const std::string& p_Digits)
  {
    // Subtracting '0' turns a character into its index, so '7' gives 7; only digits may be passed.
    // The expected true means the action was consumed, which holds even when the digit is ignored
    // during a result display.
    for (char digit : p_Digits)
      EXPECT_TRUE(Keypad::handleInputAction(kDigitActions[digit - '0']));
  }
  std::string digitText(uint32_t p_Slot)
  {
    // Slots count from 0 in the order of typing.
    Shape* slot = shapes.getShapeByName(Name32(("keypad_digit_" + std::to_string(p_Slot)).c_str()));
    return slot->getComponentByName<Tessel::UI3D::TextComponent>()->getText().c_str();
  }

  Application application;
  Tessel::UI3D::ShapeManager shapes;
  Ptr<GameObject> player;
  Ptr<GameObject> terminal{new GameObject(Name32("terminal"))};
  Shape* panel = nullptr;
  std::vector<std::string> events;
};

TEST_F(KeypadWorld, CodesByInputActions)
{
  struct Case
  {
    const char* label;
    int32_t code;
    const char* typed;
    std::vector<std::string> events;
    bool solved;
  };
  // A code is judged only at the fourth digit, and by value. So 0042 matches 42, while typing just
  // 42 fires nothing. Four digits reach 9999 at most, so 12345 can't be matched.
  const Case cases[] = {
      {"right code", 4711, "4711", {"KeypadSolved"}, true},
      {"leading zeros", 42, "0042", {"KeypadSolved"}, true},
      {"own digits only wait for the fourth", 42, "42", {}, false},
      {"wrong code", 4711, "4712", {"KeypadAttempted"}, false},
      {"code above four digits never matches", 12345, "1234", {"KeypadAttempted"}, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    events.clear();
    open(c.code);
    EXPECT_TRUE(Keypad::isKeypadOpen());
    type(c.typed);
    EXPECT_EQ(events, c.events);
    if (c.solved)
    {
      // The last digit stays readable while the result is shown.
      EXPECT_EQ(digitText(3), std::string(1, c.typed[3]));
      // Solved: the panel stays for its display and then hides; a later close tells no one.
      Keypad::updateKeypad(1.0f);
      // A result is shown for 1.5 s: after 1.0 s the keypad is still open, and after 1.6 s in
      // total it is gone.
      EXPECT_TRUE(Keypad::isKeypadOpen());
      Keypad::updateKeypad(0.6f);
      EXPECT_FALSE(Keypad::isKeypadOpen());
      Keypad::closeKeypad(false, true);
      EXPECT_EQ(events, c.events);
    }
    else
    {
      // Two seconds outlast the display of a wrong code, so the next case doesn't start inside it.
      Keypad::updateKeypad(2.0f);
    }
    Keypad::closeKeypad(false, true);
    // Closing an unsolved keypad can add an event, which must not count for the next case.
    events.clear();
  }
}

TEST_F(KeypadWorld, WrongCodeBlocksDigitsWhileRedButNotDelete)
{
  open(1111);
  type("1112");
  // A wrong code drops the four digits at once, not at the end of the display.
  EXPECT_EQ(Keypad::getEnteredDigits(), 0);
  // The action is consumed, but the digit isn't entered while the result is shown.
  type("5");
  EXPECT_EQ(Keypad::getEnteredDigits(), 0);
  // 1.6 s is just past the 1.5 s display, after which the empty slots show underscores and digits
  // count again.
  Keypad::updateKeypad(1.6f);
  EXPECT_EQ(digitText(0), "_");
  type("12");
  EXPECT_TRUE(Keypad::handleInputAction(kDelete));
  // Deleting drops the last digit: 12 becomes 1, and slot 1 shows its underscore again.
  EXPECT_EQ(Keypad::getEnteredValue(), 1);
  EXPECT_EQ(digitText(1), "_");
  EXPECT_TRUE(Keypad::handleInputAction(kAbort));
  EXPECT_FALSE(Keypad::isKeypadOpen());
  EXPECT_EQ(events, (std::vector<std::string>{"KeypadAttempted", "KeypadAborted"}));
  // Closed, the keypad takes no input actions.
  EXPECT_FALSE(Keypad::handleInputAction(kDigitActions[1]));
}

TEST_F(KeypadWorld, DamageAbortsHealingDoesNot)
{
  open(1234);
  // Health equal to that at the opening is no damage, so the keypad stays open; the later drop
  // from 1.0 to 0.5 closes it.
  player->findComponent<CharacterStatsComponent>()->setHealth(1.0f);
  Keypad::updateKeypad(0.1f);
  EXPECT_TRUE(Keypad::isKeypadOpen());
  player->findComponent<CharacterStatsComponent>()->setHealth(0.5f);
  Keypad::updateKeypad(0.1f);
  EXPECT_FALSE(Keypad::isKeypadOpen());
  EXPECT_EQ(events, std::vector<std::string>{"KeypadAbortedByDamage"});
  // The abort also lets go of the terminal, after its event has fired.
  EXPECT_FALSE(Keypad::hasTarget());
}

TEST_F(KeypadWorld, GridMovesClampAndSelect)
{
  open(1);
  struct Step
  {
    Name32 action;
    uint32_t selected;
  };
  // The twelve buttons form four rows of three, numbered from the top left. Left and right move by
  // 1, up and down by 3, and a move past an edge leaves the selection where it is: from 0, right
  // twice gives 2, down three times gives 5, 8 and 11, and one more down stays at 11.
  const Step steps[] = {{kUp, 0u},   {kLeft, 0u},  {kRight, 1u}, {kRight, 2u}, {kRight, 2u}, {kDown, 5u},
                        {kDown, 8u}, {kDown, 11u}, {kDown, 11u}, {kLeft, 10u}, {kRight, 11u}};
  for (const Step& step : steps)
  {
    // A move stopped at the edge still counts as handled.
    EXPECT_TRUE(Keypad::handleInputAction(step.action));
    EXPECT_EQ(Keypad::getSelectedButton(), step.selected);
  }
  // Only the highlighted button shows its marker.
  uint32_t shown = 0u;
  // Counting over all buttons also catches a marker left visible on a button selected earlier.
  for (uint32_t j = 0u; j < Keypad::kButtonCount; ++j)
  {
    char name[32];
    std::snprintf(name, sizeof(name), "keypad_marker_%02u", j);
    shown += shapes.getShapeByName(Name32(name))->isVisible() ? 1u : 0u;
  }
  EXPECT_EQ(shown, 1u);
  // Button 11 does nothing; button 10 types 0; button 9 deletes.
  EXPECT_TRUE(Keypad::handleInputAction(kSelect));
  EXPECT_EQ(Keypad::getEnteredDigits(), 0);
  Keypad::handleInputAction(kLeft);
  Keypad::handleInputAction(kSelect);
  // This is the number of digits, not the value, so a typed 0 can be told from no input at all.
  EXPECT_EQ(Keypad::getEnteredDigits(), 1);
  Keypad::handleInputAction(kLeft);
  Keypad::handleInputAction(kSelect);
  EXPECT_EQ(Keypad::getEnteredDigits(), 0);
}

TEST_F(KeypadWorld, MouseOverAButtonPressesItBesideThePanelCloses)
{
  open(7000);
  // Buttons count from 0, so the one for digit 7 has the number 06.
  Shape* seven = shapes.getShapeByName(Name32("keypad_button_06"));
  shapes.onCursorMoved(seven->getScreenPosition(shapes.getScreenSize()));
  // Makes sure the cursor really hit something; otherwise the press below would count as one
  // beside the panel.
  ASSERT_NE(shapes.getShapeCursorIsOver(), nullptr);
  EXPECT_TRUE(Keypad::handleInputAction(kMouse));
  // A mouse press moves the highlight to the button as well as typing its digit.
  EXPECT_EQ(Keypad::getSelectedButton(), 6u);
  EXPECT_EQ(Keypad::getEnteredValue(), 7);
  shapes.onCursorMoved(glm::vec2(1.0f, 1.0f));
  EXPECT_TRUE(Keypad::handleInputAction(kMouse));
  EXPECT_FALSE(Keypad::isKeypadOpen());
  EXPECT_EQ(events, std::vector<std::string>{"KeypadAborted"});
}

TEST_F(KeypadWorld, APressBesideThePanelClosesItWhileAResultIsShown)
{
  Shape* seven = shapes.getShapeByName(Name32("keypad_button_06"));
  // The expected code is 1111 both times, so the first round shows the solved display and the
  // second the failed one.
  for (const char* code : {"1111", "1112"})
  {
    // Cleared in each round, so the check after the loop sees the events of the 1112 round alone.
    events.clear();
    open(1111);
    type(code);
    // During the 1.5 s display a press on a button does nothing ...
    shapes.onCursorMoved(seven->getScreenPosition(shapes.getScreenSize()));
    EXPECT_TRUE(Keypad::handleInputAction(kMouse)) << code;
    // The solved round keeps its value and the failed one is already back to 0. Had the press on 7
    // counted, the failed round would show 7.
    EXPECT_EQ(Keypad::getEnteredValue(), code == std::string("1111") ? 1111 : 0) << code;
    EXPECT_TRUE(panel->isVisible()) << code;
    // ... and one beside the panel closes it.
    shapes.onCursorMoved(glm::vec2(1.0f, 1.0f));
    EXPECT_TRUE(Keypad::handleInputAction(kMouse)) << code;
    EXPECT_FALSE(panel->isVisible()) << code;
    // Runs past the 1.5 s display, so that no remaining time reaches into the next opening.
    Keypad::updateKeypad(1.6f);
  }
  // The solved target is released: only the failed opening's close is heard.
  EXPECT_EQ(events, (std::vector<std::string>{"KeypadAttempted", "KeypadAborted"}));
}

TEST_F(KeypadWorld, TheActionDataPublishesItsFourProperties)
{
  Ptr<Vantrel::ShowKeypadActionData> data = Vantrel::ShowKeypadAction::getInstance().createKeypadData();
  PropertyList list;
  data->addPropertiesToList(list);
  // The list may begin with properties of a base class, so only its last four entries are
  // compared, and their order matters.
  ASSERT_GE(list.size(), 4u);
  const uint32_t expected[4] = {0xed41aa89u, 0x905369eau, 0x62e0ef92u, 0xc7520af3u};
  for (size_t i = 0u; i < 4u; ++i)
    EXPECT_EQ(list[list.size() - 4u + i].property->getName(), Name32(expected[i])) << i;
  // The numeric ids are the hashes of these names, so properties can be set by their readable name
  // below.
  EXPECT_EQ(Name32("Position"), Name32(0xed41aa89u));
  EXPECT_EQ(Name32("ExpectedInput"), Name32(0x62e0ef92u));
  // Values arrive as text and are converted to the property's type: "1 2 3" becomes a vector.
  EXPECT_TRUE(data->setPropertyValue(Name32("Position"), "1 2 3"));
  EXPECT_TRUE(data->setPropertyValue(Name32("PositionOverrideProperty"), "PanelShift"));
  EXPECT_TRUE(data->setPropertyValue(Name32("ExpectedInput"), "4711"));
  EXPECT_TRUE(data->setPropertyValue(Name32("ExpectedInputOverrideProperty"), "DoorCode"));
  EXPECT_EQ(data->position, glm::vec3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(data->positionOverrideProperty, Name32("PanelShift"));
  EXPECT_EQ(data->expectedInput, 4711);
  EXPECT_EQ(data->expectedInputOverrideProperty, Name32("DoorCode"));
  EXPECT_EQ(data->getTypeName(), Name32("ShowKeypad"));
}

TEST_F(KeypadWorld, OverridesFromTheTargetObject)
{
  using Tessel::Foundation::NonRTTIAny;
  struct Case
  {
    const char* label;
    NonRTTIAny code;
    int32_t expected;
  };
  // Int and UInt32 values on the object replace the code, while a Float is ignored. The last case
  // then expects 123, the code that newly created data holds, since the test sets none.
  const Case cases[] = {
      {"Int", NonRTTIAny(int32_t(2580), Name32("Int")), 2580},
      {"UInt32", NonRTTIAny(uint32_t(31u), Name32("UInt32")), 31},
      {"other type keeps the data's code", NonRTTIAny(5.0f, Name32("Float")), 123},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    // Starts each case with a closed keypad, so the open check below proves that this execute
    // opened it.
    Keypad::closeKeypad(false, false);
    Ptr<GameObject> door(new GameObject(Name32("door")));
    door->addDynamicValue(Name32("DoorCode"), c.code);
    door->addDynamicValue(Name32("PanelShift"), NonRTTIAny(glm::vec3(1.0f, 2.0f, 3.0f), Name32("Vector3")));
    Ptr<Vantrel::ShowKeypadActionData> data = Vantrel::ShowKeypadAction::getInstance().createKeypadData();
    data->position = glm::vec3(10.0f, 0.0f, 0.0f);
    data->positionOverrideProperty = Name32("PanelShift");
    data->expectedInputOverrideProperty = Name32("DoorCode");
    Vantrel::ShowKeypadAction::getInstance().execute(door.get(), data.get(), nullptr, nullptr);
    ASSERT_TRUE(Keypad::isKeypadOpen());
    EXPECT_EQ(Keypad::getExpectedValue(), c.expected);
    const auto* placement = shapes.getShapeByName(Name32("sheet_keypad"))->getComponentByName<Tessel::UI3D::SheetComponent>();
    // The position override is added to the data's position instead of replacing it: (10, 0, 0)
    // plus (1, 2, 3) gives (11, 2, 3).
    EXPECT_EQ(placement->getPosition3D(), glm::vec3(11.0f, 2.0f, 3.0f));
  }
}

TEST_F(KeypadWorld, HandlerConnectsToTheFourEventsOfAGameObjectOnly)
{
  std::vector<std::string> heard;
  const EventHandler listener(&heard, [](void* p_Heard, EventArgs& p_Args) {
    static_cast<std::vector<std::string>*>(p_Heard)->push_back(p_Args.getName().c_str());
    return false;
  });
  std::vector<Ptr<Object::Connection>> connections;
  Ptr<GameObject> door(new GameObject(Name32("door")));
  Ptr<Vantrel::ShowKeypadActionData> data = Vantrel::ShowKeypadAction::getInstance().createKeypadData();
  data->expectedInput = 9999;
  Vantrel::ShowKeypadAction::getInstance().execute(door.get(), data.get(), &listener, &connections);
  // The handler is connected to each of the four events, and the connections are appended to the
  // caller's list.
  EXPECT_EQ(connections.size(), 4u);
  type("9999");
  EXPECT_EQ(heard, std::vector<std::string>{"KeypadSolved"});
  // The target is released as soon as the code is solved, although the panel is still showing the
  // result.
  EXPECT_FALSE(Keypad::hasTarget());

  // Without an object the keypad opens and tells no one.
  Vantrel::ShowKeypadAction::getInstance().execute(nullptr, data.get(), &listener, &connections);
  EXPECT_TRUE(Keypad::isKeypadOpen());
  // Still the four from the first call: without an object there is nothing to connect to.
  EXPECT_EQ(connections.size(), 4u);
  EXPECT_FALSE(Keypad::hasTarget());
  // Without data nothing happens.
  Keypad::closeKeypad(false, false);
  Vantrel::ShowKeypadAction::getInstance().execute(door.get(), nullptr, &listener, &connections);
  EXPECT_FALSE(Keypad::isKeypadOpen());
}

TEST_F(KeypadWorld, DescriptionRoundTripAndTypeCheck)
{
  Vantrel::ShowKeypadActionDataDesc desc;
  desc.setToDefault();
  desc.position = glm::vec3(1.0f, 2.0f, 3.0f);
  desc.positionOverrideProperty = Name32("PanelShift");
  desc.expectedInput = 8080;
  desc.expectedInputOverrideProperty = Name32("DoorCode");
  MemoryWriteSerializer writer;
  desc.serialize(writer);
  Vantrel::ShowKeypadActionDataDesc read;
  // The target starts from defaults, so matching values can only have come through the serialized
  // data.
  read.setToDefault();
  MemoryReadSerializer reader(writer.getData().data(), writer.getData().size());
  read.serialize(reader);
  // Checked before the values, since a failed read would make them meaningless.
  ASSERT_FALSE(reader.hasFailed());
  Ptr<Vantrel::ShowKeypadActionData> data = Vantrel::ShowKeypadAction::getInstance().createKeypadData();
  ASSERT_TRUE(data->initFromDescription(read));
  EXPECT_EQ(data->position, glm::vec3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(data->expectedInput, 8080);
  EXPECT_EQ(data->expectedInputOverrideProperty, Name32("DoorCode"));
  Vantrel::ShowKeypadActionDataDesc other;
  // A description of another type is refused both for loading and for saving.
  other.typeName = Name32("ShowDoor");
  EXPECT_FALSE(data->initFromDescription(other));
  EXPECT_FALSE(data->saveToDescription(other));
  EXPECT_TRUE(data->createDescriptionObject());
}
} // namespace

namespace
{
// A world's shape manager takes the keypad's sheet with it: the keypad reaches into none of its
// shapes afterwards (a later world's level change hides the keypad), and reads the next sheet.
TEST(OnlineLetterIsolation, TheKeypadHoldsNoShapePastItsWorld)
{
  // No player is set in this test, so the keypad must open without one.
  Application application;
  Ptr<GameObject> terminal(new GameObject(Name32("terminal")));
  {
    // The inner scope destroys the shape manager while the keypad is still open, with no shutdown
    // in between.
    Tessel::UI3D::ShapeManager shapes;
    Keypad::initKeypad();
    Ptr<Vantrel::ShowKeypadActionData> data = Vantrel::ShowKeypadAction::getInstance().createKeypadData();
    Vantrel::ShowKeypadAction::getInstance().execute(terminal.get(), data.get(), nullptr, nullptr);
    ASSERT_TRUE(Keypad::isKeypadOpen());
  }
  EXPECT_FALSE(Keypad::isKeypadOpen());
  // These calls must neither use the destroyed shapes nor take input, and the terminal must have
  // been released too.
  Keypad::hideKeypad();
  Keypad::updateKeypad(0.5f);
  EXPECT_FALSE(Keypad::handleInputAction(kDigitActions[1]));
  EXPECT_FALSE(Keypad::hasTarget());
  {
    Tessel::UI3D::ShapeManager shapes;
    // Initialised a second time without a shutdown, which must replace what was kept from the
    // first sheet.
    Keypad::initKeypad();
    Ptr<Vantrel::ShowKeypadActionData> data = Vantrel::ShowKeypadAction::getInstance().createKeypadData();
    Vantrel::ShowKeypadAction::getInstance().execute(terminal.get(), data.get(), nullptr, nullptr);
    EXPECT_TRUE(Keypad::isKeypadOpen()) << "the next world's sheet opens";
    // Runs while the second manager still exists, and leaves the keypad closed for later tests.
    Keypad::shutdownKeypad();
  }
}
} // namespace
