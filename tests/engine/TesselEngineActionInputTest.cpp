// The action input system's binding sets: what a set document may hold, the category and
// action switches, and the delivery of queued actions to the top game state.

#include "TesselCoreGameState.h"
#include "TesselCoreInputSystem.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;

// Each row must agree on three things: the return value, whether an error text was left, and how
// many bindings the set holds. The "action twice" row matters most here: its first record is good
// by itself, yet the refused document must still leave zero bindings. Other rows mark limits: 17
// inputs (a to q) are refused for one action, and a holdTime of 0 is refused where 0.8 is taken.
TEST(ActionBindingSetTest, DocumentsAreReadWholeOrRefused)
{
  // Nested deeper than a recursive reader's stack allows: refused, not a crash.
  const std::string deeplyNested = "{\"actions\": " + std::string(100000u, '[') + std::string(100000u, ']') + "}";
  struct Case
  {
    const char* label;
    // Borrowed pointer: the literals live as long as the program, but the deeply nested row points
    // into deeplyNested, so that string must stay alive and unchanged until the loop is done.
    const char* text;
    bool accepted;
    // Zero is expected for refused rows and also for accepted documents with an empty list, so
    // accepted is what tells those two apart.
    size_t actions;
  } cases[] = {
      {"empty list", R"({"actions": []})", true, 0u},
      {"two actions", R"({"actions": [{"action": "jump", "category": "movement", "inputs": ["pad_a"]},
                                       {"action": "0x165219E6", "category": "combat", "inputs": []}]})",
       true, 2u},
      {"comments", "{/* the set */ \"actions\": []}", true, 0u},
      {"not JSON", "{\"actions\": [", false, 0u},
      {"not an object", "[]", false, 0u},
      {"no actions", R"({"bindings": []})", false, 0u},
      {"actions not a list", R"({"actions": {}})", false, 0u},
      {"record not an object", R"({"actions": [3]})", false, 0u},
      {"no category", R"({"actions": [{"action": "jump", "inputs": []}]})", false, 0u},
      {"blank action", R"({"actions": [{"action": "", "category": "movement", "inputs": []}]})", false, 0u},
      {"no inputs", R"({"actions": [{"action": "jump", "category": "movement"}]})", false, 0u},
      {"input not a name", R"({"actions": [{"action": "jump", "category": "movement", "inputs": [1]}]})", false, 0u},
      {"action twice", R"({"actions": [{"action": "jump", "category": "movement", "inputs": []},
                                        {"action": "jump", "category": "combat", "inputs": []}]})",
       false, 0u},
      {"too many inputs",
       R"({"actions": [{"action": "jump", "category": "movement", "inputs": ["a","b","c","d","e","f","g","h","i","j","k","l","m","n","o","p","q"]}]})",
       false, 0u},
      {"deeply nested", deeplyNested.c_str(), false, 0u},
      {"hold with its time and cancel", R"({"actions": [{"action": "finish", "category": "nav", "inputs": ["pad_y"],
                                                      "trigger": "hold", "holdTime": 0.8, "canceled": "finish_canceled"}]})",
       true, 1u},
      {"hold time zero", R"({"actions": [{"action": "finish", "category": "nav", "inputs": [], "holdTime": 0}]})", false, 0u},
      {"hold time text", R"({"actions": [{"action": "finish", "category": "nav", "inputs": [], "holdTime": "1"}]})", false,
       0u},
      {"cancel not a name", R"({"actions": [{"action": "finish", "category": "nav", "inputs": [], "canceled": 7}]})", false,
       0u},
  };
  for (const Case& c : cases)
  {
    ActionBindingSet set;
    Tessel::Foundation::String error;
    // The parser takes a pointer and a length, and the copy supplies the length.
    const std::string text(c.text);
    EXPECT_EQ(ActionBindingSet::parse(text.data(), text.size(), set, error), c.accepted) << c.label;
    // An error text goes with refusal and only with refusal: a success that leaves a message fails
    // here just as a silent refusal does.
    EXPECT_EQ(error.empty(), c.accepted) << c.label;
    EXPECT_EQ(set.getBindings().size(), c.actions) << c.label;
  }
}

// Two kinds of refusal follow a good set, one for a bad document and one for a name that no set
// goes by. Neither may disturb what was active before.
TEST(ActionBindingSetTest, RefusedDocumentKeepsTheActiveSet)
{
  ActionBindingState state;
  rapidjson::Document good;
  good.Parse(R"({"actions": [{"action": "jump", "category": "movement", "inputs": ["pad_a"]}]})");
  ASSERT_TRUE(state.setActiveInputActionBindingSet(good, Name32("User"), true, true));
  rapidjson::Document bad;
  // This is well-formed JSON, so the refusal has to come from the record itself, which has neither
  // category nor inputs.
  bad.Parse(R"({"actions": [{"action": "jump"}]})");
  EXPECT_FALSE(state.setActiveInputActionBindingSet(bad, Name32("Broken"), true, true));
  EXPECT_FALSE(state.setActiveInputActionBindingSet(Name32("no_such_set"), true, true));
  // The name and the contents are checked separately, because a switch that stopped halfway could
  // keep one and lose the other.
  EXPECT_EQ(state.getActiveBindingSetName(), Name32("User"));
  EXPECT_TRUE(state.isActionDelivered(Name32("jump")));
}

// An action is delivered when the set holds it and both its own switch and its category's switch
// are on. The steps build on each other: each starts from the switches the step before left
// behind, so they cannot be reordered freely.
TEST(ActionBindingSetTest, SwitchesDecideDelivery)
{
  ActionBindingState state;
  rapidjson::Document set;
  set.Parse(R"({"actions": [{"action": "jump", "category": "movement", "inputs": []},
                            {"action": "attack", "category": "combat", "inputs": []}]})");
  ASSERT_TRUE(state.setActiveInputActionBindingSet(set, Name32("User"), true, true));
  EXPECT_FALSE(state.isActionDelivered(Name32("unknown")));
  state.setActionIdEnabled(Name32("jump"), false);
  EXPECT_FALSE(state.isActionDelivered(Name32("jump")));
  // The action's own switch goes back on first, so that the refusal two lines down can come only
  // from the categories.
  state.setActionIdEnabled(Name32("jump"), true);
  state.setAllActionIdCategoriesEnabled(false);
  EXPECT_FALSE(state.isActionDelivered(Name32("jump")));
  // One category comes back alone: jump (movement) passes again while attack (combat) is still
  // held back by the earlier switch for all categories.
  state.setActionIdCategoryEnabled(Name32("movement"), true);
  EXPECT_TRUE(state.isActionDelivered(Name32("jump")));
  EXPECT_FALSE(state.isActionDelivered(Name32("attack")));
  state.setAllActionIdCategoriesEnabled(true);
  EXPECT_TRUE(state.isActionDelivered(Name32("attack")));
}

// Keeps the actions handed to it in order of arrival, so a test can compare both which actions
// came and in what order.
class RecordingState : public GameState
{
public:
  explicit RecordingState(const TaskDesc* p_Desc) : GameState(p_Desc) {}
  bool onInputAction(Name32 p_Action, uint32_t p_Flags, float p_Value) override
  {
    // The value is dropped; the tests compare only the action and its flags.
    received.push_back({p_Action, p_Flags});
    // The answer is false for every action, yet the delivery test below still counts two, so that
    // count means actions handed over, not actions the state claimed.
    return false;
  }
  struct Received
  {
    Name32 action;
    uint32_t flags;
  };
  std::vector<Received> received;
};

// Of four queued actions two arrive: jump with flags 0 and jump with flags 1. The attack is
// stopped by its category switch and "unknown" is not in the set.
TEST(ActionBindingSetTest, QueuedActionsReachTheStateOnceWhenDelivered)
{
  Next::InputSystem input;
  rapidjson::Document set;
  set.Parse(R"({"actions": [{"action": "jump", "category": "movement", "inputs": []},
                            {"action": "attack", "category": "combat", "inputs": []}]})");
  ASSERT_TRUE(input.setActiveInputActionBindingSet(set, Name32("User"), true, true));
  // Declared ahead of the state because the state is constructed from its address; locals are
  // destroyed in reverse order, so the description outlives it.
  TaskDesc desc(Name32("Recording"));
  RecordingState state(&desc);
  input.setActionIdCategoryEnabled(Name32("combat"), false);
  input.queueInputAction(Name32("jump"), 0u);
  input.queueInputAction(Name32("attack"), 0u);
  input.queueInputAction(Name32("unknown"), 0u);
  input.queueInputAction(Name32("jump"), 1u);
  EXPECT_EQ(input.deliverQueuedActions(&state), 2u);
  // A fatal check, since the next line indexes the second entry.
  ASSERT_EQ(state.received.size(), 2u);
  // Flags of 1 in second place show that the order was kept and that two queued jumps were not
  // merged into one.
  EXPECT_EQ(state.received[1].flags, 1u);
  // The held-back actions leave the queue too; they do not wait for their category to be switched
  // on again.
  EXPECT_EQ(input.getQueuedActionCount(), 0u);
  EXPECT_EQ(input.deliverQueuedActions(&state), 0u);
}
// A state that records the raw keys it is handed.
class KeyState : public GameState
{
public:
  KeyState() : GameState(nullptr) {}
  bool onKeyEvent(uint32_t p_KeyCode, bool p_Down) override
  {
    // Stores the key code with true for a press and false for a release, so an unpaired release
    // would be visible in the record.
    keys.emplace_back(p_KeyCode, p_Down);
    return false;
  }
  std::vector<std::pair<uint32_t, bool>> keys;
};

// The binding pages' key capture: while a key-name callback waits, pressed keys reach it by
// scan code and name instead of the bindings, until it answers that the capture has ended.
namespace CaptureRecorder
{
// The callback is a plain function without a context argument, so what it records has to live
// outside it. Being shared, it must be cleared before each capture.
std::vector<std::pair<uint32_t, std::string>> ms_Keys;
// How many keys a capture takes before onKey ends it. Set it before installing the callback; left
// at 0, the very first key would end the capture.
uint32_t ms_EndAfter = 0u;
bool onKey(uint32_t p_Code, const char* p_Name)
{
  // The name is copied into the record, so the comparison later does not depend on how long the
  // caller's pointer stays good.
  ms_Keys.emplace_back(p_Code, p_Name);
  // The size is read after the key was added, so the key that ends the capture is recorded too.
  // With ms_EndAfter at 2 the first key answers false and the second true.
  return ms_Keys.size() >= ms_EndAfter;
}
} // namespace CaptureRecorder

// The capture is tried along two paths: first through reported scan codes and input names, then
// through the queue of raw key events. Both must give the callback the same codes and names, such
// as 17 with "W" and 400 with "Controller BtnA".
TEST(ActionBindingSetTest, AWaitingKeyNameCallbackTakesThePressesUntilItEnds)
{
  Next::InputSystem input;
  rapidjson::Document set;
  set.Parse(R"({"actions": [{"action": "jump", "category": "movement", "inputs": ["Controller BtnA"]}]})");
  ASSERT_TRUE(input.setActiveInputActionBindingSet(set, Name32("User"), true, true));
  CaptureRecorder::ms_Keys.clear();
  CaptureRecorder::ms_EndAfter = 2u;
  input.setNextKeyNameCallback(&CaptureRecorder::onKey);

  input.reportScancode(17u, true);
  // A release does not count towards the capture. If it did, it would be the second key and end
  // the capture before the button is pressed.
  input.reportScancode(17u, false);
  input.reportInput("Controller BtnA", true);
  // The button is bound to jump, but its press was the one that ended the capture, and that press
  // is swallowed as well.
  EXPECT_EQ(input.getQueuedActionCount(), 0u);
  // The input system drops the callback by itself once it has answered true; nobody has to reset
  // it.
  EXPECT_EQ(input.getNextKeyNameCallback(), nullptr);
  EXPECT_EQ(CaptureRecorder::ms_Keys,
            (std::vector<std::pair<uint32_t, std::string>>{{17u, "W"}, {400u, "Controller BtnA"}}));
  input.reportInput("Controller BtnA", false);

  // With the capture over the button reaches its action again.
  input.reportScancode(400u, true);
  EXPECT_EQ(input.getQueuedActionCount(), 1u);
  // Still the two keys from before: the ended callback is not called for the new press.
  EXPECT_EQ(CaptureRecorder::ms_Keys.size(), 2u);

  // The devices' raw keys: the pad's A and the W key are captured, press and release kept
  // from the state; a key the capture does not know (the wheel) still reaches it.
  input.deliverQueuedKeyEvents(nullptr);
  CaptureRecorder::ms_Keys.clear();
  CaptureRecorder::ms_EndAfter = 2u;
  input.setNextKeyNameCallback(&CaptureRecorder::onKey);
  KeyState state;
  // Followed through: 244 down is captured, 500 passes to the state, 244 up is withheld, 17 down
  // is captured and ends the capture, 17 up is withheld although the capture is over, and the last
  // 17 down reaches the state.
  input.queueKeyEvent(244u, true);
  input.queueKeyEvent(500u, true);
  input.queueKeyEvent(244u, false);
  input.queueKeyEvent(17u, true);
  input.queueKeyEvent(17u, false);
  input.queueKeyEvent(17u, true);
  input.deliverQueuedKeyEvents(&state);
  // The raw code 244 arrives as scan code 400, so pad keys are translated before the callback sees
  // them; W is 17 in both numberings.
  EXPECT_EQ(CaptureRecorder::ms_Keys,
            (std::vector<std::pair<uint32_t, std::string>>{{400u, "Controller BtnA"}, {17u, "W"}}));
  // A captured press takes its release with it, so the state never hears a release for a press it
  // was not given.
  EXPECT_EQ(state.keys, (std::vector<std::pair<uint32_t, bool>>{{500u, true}, {17u, true}}));

  struct Case
  {
    uint32_t code;
    const char* name;
  } names[] = {{1u, "Escape"}, {101u, "Application"}, {227u, "LWin"}, {231u, "RWin"}, {401u, "Controller BtnB"},
               {404u, "Controller Back"}, {406u, "Controller Start"}, {417u, "Controller StickL Up"}};
  // Code and name must lead to each other in both directions, or a key captured by name could not
  // be found again from its binding.
  for (const Case& c : names)
  {
    EXPECT_EQ(Next::InputSystem::getScancodeName(c.code), c.name);
    EXPECT_EQ(Next::InputSystem::getScancodeFromName(c.name), c.code);
  }
  // Failed lookups answer with an empty name or with code 0 instead of an error, so callers have
  // to test for those values.
  EXPECT_EQ(Next::InputSystem::getScancodeName(399u), "");
  EXPECT_EQ(Next::InputSystem::getScancodeFromName("no such key"), 0u);
  EXPECT_EQ(Next::InputSystem::getKeyboardLocalizedNameFromName("W", Next::InputSystem::BindingImagerySize::kLarge, 1.0f), "W");
  EXPECT_EQ(Next::InputSystem::getControllerLocalizedNameFromName("", Next::InputSystem::BindingImagerySize::kLarge, 1.0f), "");
}

// Several records may describe one action, for instance one per device, and they merge into a
// single binding with the inputs in document order. A repeat needs "symbolic" and the same
// category; otherwise the whole document is refused. Blank inputs are left out, and with useExt
// off the inputExt list is ignored, so that row yields only "X".
TEST(ActionBindingSetTest, SymbolicRecordsAddTheMenusInputsToTheirAction)
{
  struct Case
  {
    const char* label;
    const char* text;
    bool accepted;
    // Order matters in this list. It is left empty for refused rows, where it is not compared.
    std::vector<std::string> inputs;
  } cases[] = {
      {"one record per device", R"({"actions": [
         {"action": "jump", "category": "movement", "symbolic": "KB;jump", "input": "Space"},
         {"action": "jump", "category": "movement", "symbolic": "CT;jump", "input": "Controller BtnA"}]})",
       true, {"Space", "Controller BtnA"}},
      {"a device left unbound", R"({"actions": [
         {"action": "jump", "category": "movement", "symbolic": "KB;jump", "input": ""},
         {"action": "jump", "category": "movement", "symbolic": "CT;jump", "input": "Controller BtnA"}]})",
       true, {"Controller BtnA"}},
      {"four keys", R"({"actions": [
         {"action": "move", "category": "movement", "symbolic": "KB;move", "input": "", "useExt": true, "inputExt": ["W", "", "S", "D"]}]})",
       true, {"W", "S", "D"}},
      {"four keys off", R"({"actions": [
         {"action": "move", "category": "movement", "symbolic": "KB;move", "input": "X", "useExt": false, "inputExt": ["W"]}]})",
       true, {"X"}},
      {"a repeat without symbolic", R"({"actions": [
         {"action": "jump", "category": "movement", "inputs": []},
         {"action": "jump", "category": "movement", "input": "Space"}]})",
       false, {}},
      {"a repeat in another category", R"({"actions": [
         {"action": "jump", "category": "movement", "inputs": []},
         {"action": "jump", "category": "combat", "symbolic": "KB;jump", "input": "Space"}]})",
       false, {}},
      {"input not a name", R"({"actions": [{"action": "jump", "category": "movement", "input": 3}]})", false, {}},
      {"four keys without their list", R"({"actions": [{"action": "move", "category": "movement", "useExt": true}]})",
       false, {}},
      {"five keys", R"({"actions": [{"action": "move", "category": "movement", "useExt": true, "inputExt": ["a","b","c","d","e"]}]})",
       false, {}},
      {"modifier not a name", R"({"actions": [{"action": "jump", "category": "movement", "input": "", "modifier": 1}]})",
       false, {}},
  };
  for (const Case& c : cases)
  {
    ActionBindingSet set;
    Tessel::Foundation::String error;
    const std::string text(c.text);
    // The parser's message is printed along with the label, so a row refused by mistake also tells
    // why.
    EXPECT_EQ(ActionBindingSet::parse(text.data(), text.size(), set, error), c.accepted) << c.label << ": " << error;
    if (!c.accepted)
      continue;
    // One binding even where the row has two records. The check is fatal because front() on an
    // empty list is undefined.
    ASSERT_EQ(set.getBindings().size(), 1u) << c.label;
    std::vector<std::string> inputs;
    for (const Tessel::Foundation::String& input : set.getBindings().front().inputs)
      inputs.emplace_back(input.c_str());
    EXPECT_EQ(inputs, c.inputs) << c.label;
  }
}

// A hold that names its own time completes after it; let go before, it reports its cancel action,
// and let go after completing, nothing more.
TEST(ActionBindingSetTest, AHoldLetGoEarlyReportsItsCancelAction)
{
  Next::InputSystem input;
  rapidjson::Document set;
  // The cancel action has a record of its own without inputs, because an action the set does not
  // hold is not delivered. "drag" gives neither a hold time nor a cancel action.
  set.Parse(R"({"actions": [{"action": "finish", "category": "nav", "inputs": ["pad_y"], "trigger": "hold",
                             "holdTime": 0.5, "canceled": "finish_canceled"},
                            {"action": "finish_canceled", "category": "nav", "inputs": []},
                            {"action": "drag", "category": "nav", "inputs": ["MouseLeft"], "trigger": "hold"}]})");
  ASSERT_TRUE(input.setActiveInputActionBindingSet(set, Name32("User"), true, true));
  TaskDesc desc(Name32("Recording"));
  RecordingState state(&desc);
  struct Case
  {
    const char* input;
    // Measured against the 0.5 second hold: 0.2 lets go early, 0.6 lets go after it has completed.
    float heldSeconds;
    std::vector<Name32> delivered;
  } cases[] = {
      {"pad_y", 0.2f, {Name32("finish_canceled")}},
      {"pad_y", 0.6f, {Name32("finish")}},
      // Without a cancel action an early release reports nothing.
      {"MouseLeft", 0.2f, {}},
  };
  for (const Case& c : cases)
  {
    // One input system and one state serve all rows, so what the previous row delivered has to go
    // first.
    state.received.clear();
    input.reportInput(c.input, true);
    input.advanceHeldActions(c.heldSeconds);
    input.reportInput(c.input, false);
    // Delivery happens only after the release, so anything the release added to a completed hold
    // would show up as a second action in the 0.6 row.
    input.deliverQueuedActions(&state);
    ASSERT_EQ(state.received.size(), c.delivered.size()) << c.input << " " << c.heldSeconds;
    for (size_t i = 0; i < c.delivered.size(); ++i)
      EXPECT_EQ(state.received[i].action, c.delivered[i]) << c.input << " " << c.heldSeconds;
  }
}
// A key reaches the actions bound to it by any of its names: the menu writes the bindings' own
// names ("E", "Mouse Left", "Controller BtnX") into a set, a device reports "key_e", "MouseLeft"
// or "pad_x"; a name of no key reaches only the bindings that list it as it stands.
TEST(ActionBindingSetTest, AKeyReachesItsBindingsByAnyOfItsNames)
{
  Next::InputSystem input;
  rapidjson::Document set;
  // "Mouse Left" serves two actions, one on press and one on release. "key_4" and "key_select"
  // look alike, but only the first names a key: "4" reaches its binding, while "Select" does not
  // reach the other.
  set.Parse(R"({"actions": [{"action": "interact", "category": "interact", "symbolic": "KB;interact", "input": "E"},
                            {"action": "attack_horz", "category": "combat", "symbolic": "KB;atk_horz", "input": "Mouse Left"},
                            {"action": "attack_horz_release", "category": "combat", "symbolic": "KB;atk_horz",
                             "input": "Mouse Left", "trigger": "release"},
                            {"action": "jump", "category": "movement", "symbolic": "CT;jump", "input": "Controller BtnA"},
                            {"action": "keypad_4", "category": "keypad", "inputs": ["key_4"]},
                            {"action": "keypad_select", "category": "keypad", "inputs": ["key_select"]}]})");
  ASSERT_TRUE(input.setActiveInputActionBindingSet(set, Name32("User"), true, true));
  TaskDesc desc(Name32("Recording"));
  RecordingState state(&desc);
  struct Case
  {
    const char* input;
    std::vector<Name32> pressed;
    std::vector<Name32> released;
  } cases[] = {
      {"key_e", {Name32("interact")}, {}},
      {"E", {Name32("interact")}, {}},
      {"MouseLeft", {Name32("attack_horz")}, {Name32("attack_horz_release")}},
      {"pad_a", {Name32("jump")}, {}},
      {"KC_X360_PAD_A", {Name32("jump")}, {}},
      {"4", {Name32("keypad_4")}, {}},
      {"key_select", {Name32("keypad_select")}, {}},
      // Names of other keys, and of no key, reach nothing.
      {"key_q", {}, {}},
      {"attack", {}, {}},
      {"Select", {}, {}},
  };
  for (const Case& c : cases)
  {
    // Down comes before up, so each row ends with its key at rest. That matters where neighbouring
    // rows name the same key, as "key_e" and "E" do.
    for (const bool down : {true, false})
    {
      state.received.clear();
      input.reportInput(c.input, down);
      input.deliverQueuedActions(&state);
      const std::vector<Name32>& expected = down ? c.pressed : c.released;
      ASSERT_EQ(state.received.size(), expected.size()) << c.input << (down ? " down" : " up");
      for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(state.received[i].action, expected[i]) << c.input << (down ? " down" : " up");
    }
  }
}

// A held input let go before its hold completed puts its polled progress back at rest, as a
// stick's comes back: the state that follows the progress (a finisher's charge) hears 0. A
// completed hold's progress stays where it ended.
TEST(ActionBindingSetTest, AHoldLetGoEarlyPollsItsProgressBackAtRest)
{
  Next::InputSystem input;
  rapidjson::Document set;
  set.Parse(R"({"actions": [{"action": "finish", "category": "nav", "inputs": ["pad_y"], "trigger": "hold", "holdTime": 0.5}]})");
  ASSERT_TRUE(input.setActiveInputActionBindingSet(set, Name32("User"), true, true));
  const struct
  {
    float held;
    // Polled events the release itself queues: one to bring an unfinished hold back to 0, none for
    // a completed one.
    size_t polledAtLetGo;
    float progressAfter;
  } cases[] = {{0.2f, 1u, 0.0f}, {0.6f, 0u, 1.0f}};
  for (const auto& c : cases)
  {
    input.reportInput("pad_y", true);
    input.advanceHeldActions(c.held);
    glm::vec2 value(0.0f);
    input.pollActionIDValue(Name32("finish"), value);
    EXPECT_GT(value.x, 0.0f) << c.held;
    // Empties the queue of what holding the key put there, so that the count after the release
    // covers the release alone.
    input.deliverPolledEvents(nullptr);
    input.reportInput("pad_y", false);
    EXPECT_EQ(input.getQueuedPolledEventCount(), c.polledAtLetGo) << c.held;
    input.pollActionIDValue(Name32("finish"), value);
    // Exact comparison works because both ends are whole values. The progress is capped: 0.6
    // seconds of a 0.5 second hold would otherwise read 1.2 and not 1.
    EXPECT_EQ(value.x, c.progressAfter) << c.held;
    input.deliverPolledEvents(nullptr);
    input.deliverQueuedActions(nullptr);
  }
}

// A press binding of an action with a binding time-out is a tap: a quick slot's key used when
// let go within the time-out, its wheel opened when held past it (and closed as it goes up),
// without the slot being used as well.
TEST(ActionBindingSetTest, AQuickSlotKeyIsUsedWhenTappedAndOpensItsWheelWhenHeld)
{
  Next::InputSystem input;
  rapidjson::Document set;
  set.Parse(R"({"actions": [{"action": "activate_drone_1", "category": "drone", "symbolic": "KB;hot_drone_1", "input": "5"},
                            {"action": "show_drone_wheel_1", "category": "drone", "symbolic": "KB;hot_drone_1", "input": "5",
                             "trigger": "hold"},
                            {"action": "hide_drone_wheel_1", "category": "drone", "symbolic": "KB;hot_drone_1", "input": "5",
                             "trigger": "release"}]})");
  ASSERT_TRUE(input.setActiveInputActionBindingSet(set, Name32("User"), true, true));
  // The tap and the hold get the same limit, so the key does one or the other. The release action
  // gets none and fires in both cases.
  for (const char* action : {"activate_drone_1", "show_drone_wheel_1"})
    input.setUserInputActionEventBindingTimeout(Name32(action), 0.175f);
  TaskDesc desc(Name32("Recording"));
  RecordingState state(&desc);
  struct Case
  {
    float heldSeconds;
    // Actions delivered while the key is still down. The tap expects none, as the press alone
    // cannot yet tell a tap from a hold.
    std::vector<Name32> whileHeld;
    std::vector<Name32> letGo;
  } cases[] = {
      {0.05f, {}, {Name32("activate_drone_1"), Name32("hide_drone_wheel_1")}},
      {0.3f, {Name32("show_drone_wheel_1")}, {Name32("hide_drone_wheel_1")}},
  };
  for (const Case& c : cases)
  {
    input.reportInput("key_5", true);
    // Time passes in small frames as in play: 0.05 takes two steps and stays below 0.175, while
    // 0.3 takes about twelve and passes it.
    for (float held = 0.0f; held < c.heldSeconds; held += 0.025f)
      input.advanceHeldActions(0.025f);
    state.received.clear();
    input.deliverQueuedActions(&state);
    ASSERT_EQ(state.received.size(), c.whileHeld.size()) << c.heldSeconds;
    for (size_t i = 0; i < c.whileHeld.size(); ++i)
      EXPECT_EQ(state.received[i].action, c.whileHeld[i]) << c.heldSeconds;
    input.reportInput("key_5", false);
    state.received.clear();
    input.deliverQueuedActions(&state);
    // After a tap two actions arrive in a fixed order, the slot's use and then the wheel's
    // closing. After a hold only the closing is left, which shows the slot was not used as well.
    ASSERT_EQ(state.received.size(), c.letGo.size()) << c.heldSeconds;
    for (size_t i = 0; i < c.letGo.size(); ++i)
      EXPECT_EQ(state.received[i].action, c.letGo[i]) << c.heldSeconds;
    input.deliverPolledEvents(nullptr);
  }
}

// A four-key binding (the keyboard's W A S D for "move") walks as the stick does: the keys held
// give the action's direction, up and right positive, a diagonal no longer than a full throw,
// and the keys themselves never press the action.
TEST(ActionBindingSetTest, FourKeysHeldGiveTheirActionTheSticksDirection)
{
  Next::InputSystem input;
  rapidjson::Document set;
  // The place in inputExt gives the direction: up, left, down, right. The stick's record belongs
  // to the same action, so both devices feed one value.
  set.Parse(R"({"actions": [
      {"action": "move", "category": "movement", "symbolic": "KB;move", "input": "", "useExt": true,
       "inputExt": ["W", "A", "S", "D"]},
      {"action": "move", "category": "movement", "symbolic": "CT;move", "input": "Controller StickL"}]})");
  ASSERT_TRUE(input.setActiveInputActionBindingSet(set, Name32("User"), true, true));
  // About 0.707 on each axis, which gives a length of 1; adding the two keys plainly would give
  // about 1.414.
  const float diagonal = 1.0f / std::sqrt(2.0f);
  const struct
  {
    const char* label;
    std::vector<std::pair<const char*, bool>> keys;
    glm::vec2 direction;
  } cases[] = {
      {"up", {{"W", true}}, {0.0f, 1.0f}},
      {"down by another of its names", {{"key_s", true}}, {0.0f, -1.0f}},
      {"left", {{"A", true}}, {-1.0f, 0.0f}},
      {"up and right", {{"W", true}, {"D", true}}, {diagonal, diagonal}},
      {"up and down cancel", {{"W", true}, {"S", true}}, {0.0f, 0.0f}},
      {"one of two let go", {{"W", true}, {"D", true}, {"W", false}}, {1.0f, 0.0f}},
      {"all let go", {{"A", true}, {"A", false}}, {0.0f, 0.0f}},
  };
  for (const auto& c : cases)
  {
    TaskDesc desc(Name32("Recording"));
    RecordingState state(&desc);
    for (const auto& [key, down] : c.keys)
      input.reportInput(key, down);
    // A start value no direction can have, so a poll that failed to write would be noticed even in
    // the rows that expect zero.
    glm::vec2 value(9.0f);
    EXPECT_TRUE(input.pollActionIDValue(Name32("move"), value)) << c.label;
    EXPECT_NEAR(value.x, c.direction.x, 1e-5f) << c.label;
    EXPECT_NEAR(value.y, c.direction.y, 1e-5f) << c.label;
    // One polled event for each key change, even when the keys cancel out: W and S together give
    // no direction but two events.
    EXPECT_EQ(input.getQueuedPolledEventCount(), c.keys.size()) << c.label;
    input.deliverPolledEvents(nullptr);
    input.deliverQueuedActions(&state);
    EXPECT_TRUE(state.received.empty()) << c.label;
    // Some rows end with keys still down, such as W in "up". Without the reset they would add to
    // the next row's direction.
    input.resetKeyStatusDataArray();
  }
}


// A window's keys and buttons, reported by their key codes as the window reports them, reach the
// actions bound to them by the bindings' own names as well as the raw key events, so a player at
// a window plays as a script's key lines do; while a key capture waits only the raw key goes, for
// the delivery to hand it to the capture.
TEST(ActionBindingSetTest, AWindowsKeysAndButtonsReachTheirBoundActions)
{
  const struct
  {
    const char* label;
    uint32_t keyCode;
    const char* action;
  } cases[] = {
      {"a keyboard key", Next::InputSystem::getInputKeyCode("key_e"), "interact"},
      {"a mouse button", Next::InputSystem::getInputKeyCode("MouseLeft"), "attack"},
      {"a pad button", Next::InputSystem::getInputKeyCode("pad_a"), "jump"},
  };
  for (const auto& c : cases)
  {
    // The codes are looked up by name, so a lookup that gave nothing stops the test here and does
    // not surface later as a missing action.
    ASSERT_NE(c.keyCode, 0u) << c.label;
    for (const bool capturing : {false, true})
    {
      SCOPED_TRACE(std::string(c.label) + (capturing ? ", a capture waiting" : ""));
      // A new input system for each pass, so a capture or a held key from one pass cannot reach
      // the next.
      Next::InputSystem input;
      rapidjson::Document set;
      set.Parse(R"({"actions": [{"action": "interact", "category": "world", "inputs": ["E"]},
                                {"action": "attack", "category": "combat", "inputs": ["Mouse Left"]},
                                {"action": "jump", "category": "movement", "inputs": ["Controller BtnA"]}]})");
      ASSERT_TRUE(input.setActiveInputActionBindingSet(set, Name32("User"), true, true));
      if (capturing)
        input.setNextKeyNameCallback([](uint32_t, const char*) { return true; });
      input.reportKeyCode(c.keyCode, true);
      input.reportKeyCode(c.keyCode, false);
      // Two raw events with or without a capture: the waiting callback does not take the keys when
      // they are reported, only when they are delivered.
      EXPECT_EQ(input.getQueuedKeyEventCount(), 2u) << "the raw key's press and release";
      TaskDesc desc(Name32("Recording"));
      RecordingState state(&desc);
      // Actions are delivered before the raw keys, while the capture is still waiting, so an empty
      // result shows that reporting the key queued no action.
      input.deliverQueuedActions(&state);
      if (capturing)
        EXPECT_TRUE(state.received.empty());
      else
      {
        ASSERT_EQ(state.received.size(), 1u);
        EXPECT_EQ(state.received.front().action, Name32(c.action));
      }
      input.deliverQueuedKeyEvents(nullptr);
      input.resetKeyStatusDataArray();
    }
  }
}

} // namespace
