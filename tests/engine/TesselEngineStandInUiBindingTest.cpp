// What the prompts and the binding pages show for the inputs bound to an action: the keys' and
// mouse buttons' names, a pad button's image or name for the device in use, and nothing for a
// device that cannot press the action.

#include "TesselCoreInputBindingNames.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreStringTable.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::String;

// A fresh "Interface" table with a few of the shipped key names, the rest left to the English
// names the input system knows; gone with the fixture.
class StandInUiBinding : public ::testing::Test
{
protected:
  void SetUp() override
  {
    delete StringMultiTable::getInstancePtr();
    StringTable* table = StringMultiTable::obtain().addStringTable(StringMultiTable::kInterfaceTable);
    table->setString(Name32("ID_VK_Up"), "Up arrow");
    table->setString(Name32("ID_VK_Mouse_Right"), "Right mouse button");
    table->setString(Name32("ID_VK_Controller_BtnX"), "X button");
    Next::InputSystem::clearInputImagery();
  }
  void TearDown() override
  {
    Next::InputSystem::clearInputImagery();
    delete StringMultiTable::getInstancePtr();
  }
};

TEST_F(StandInUiBinding, BindingStringsNameTheInputsOfTheDeviceInUse)
{
  Next::InputSystem input;
  rapidjson::Document set;
  set.Parse(R"({"actions": [
    {"action": "close", "category": "menu", "inputs": ["key_escape", "pad_start"]},
    {"action": "category_prev", "category": "menu", "inputs": ["key_q", "pad_lshoulder"]},
    {"action": "inspect", "category": "menu", "inputs": ["key_f", "pad_x"]},
    {"action": "buy", "category": "menu", "inputs": ["key_space", "MouseRight", "pad_x"]},
    {"action": "up", "category": "menu", "inputs": ["key_w", "key_up"]},
    {"action": "typed", "category": "menu", "inputs": ["key_1"]},
    {"action": "confirm", "category": "menu", "inputs": ["pad_a", "Controller BtnA"]},
    {"action": "select", "category": "menu", "inputs": ["key_select"]},
    {"action": "drone", "category": "menu", "symbolic": "KB;drone", "input": "Q"},
    {"action": "drone", "category": "menu", "symbolic": "CT;drone", "input": "Controller TriggerL"},
    {"action": "hot_drone", "category": "menu", "symbolic": "KB;hot_drone_1", "input": "5"},
    {"action": "jump", "category": "menu", "symbolic": "CT;jump", "input": "Controller BtnA"},
    {"action": "unbound", "category": "menu", "inputs": []}]})");
  ASSERT_TRUE(input.setActiveInputActionBindingSet(set, Name32("Menu"), true, true));
  Next::InputSystem::setInputImagery("pad_lshoulder", Name32("gui_buttons"), Name32("btn_lb_64"));
  struct Case
  {
    const char* label;
    const char* action;
    uint32_t device;
    bool named;
    const char* text;
  } cases[] = {
      {"keyboard key", "category_prev", Next::InputSystem::kKeyboardAndMouseDevice, true, "Q"},
      {"keyboard's short name", "close", Next::InputSystem::kKeyboardAndMouseDevice, true, "Esc"},
      {"pad button with an image", "category_prev", Next::InputSystem::kControllerDevice, true,
       "<img image=gui_buttons:btn_lb_64 scale=1.5>"},
      {"pad button by name", "inspect", Next::InputSystem::kControllerDevice, true, "X button"},
      {"pad's start by name", "close", Next::InputSystem::kControllerDevice, true, "Start"},
      {"mouse button", "buy", Next::InputSystem::kKeyboardAndMouseDevice, true, "Space / Right mouse button"},
      {"two keys", "up", Next::InputSystem::kKeyboardAndMouseDevice, true, "W / Up arrow"},
      {"no device yet: the keyboard", "typed", 0u, true, "1"},
      {"one button named twice", "confirm", Next::InputSystem::kControllerDevice, true, "A"},
      // The device records of one action: each device names its own key.
      {"the keyboard's record", "drone", Next::InputSystem::kKeyboardAndMouseDevice, true, "Q"},
      {"the pad's record", "drone", Next::InputSystem::kControllerDevice, true, "LT"},
      // An action the device in use cannot press has no string, so its label goes dark rather
      // than prompting the other device's key.
      {"a key the pad lacks", "hot_drone", Next::InputSystem::kControllerDevice, false, "left"},
      {"a key-only action with the pad", "typed", Next::InputSystem::kControllerDevice, false, "left"},
      {"a pad button the keyboard lacks", "jump", Next::InputSystem::kKeyboardAndMouseDevice, false, "left"},
      {"a word that names no key", "select", Next::InputSystem::kKeyboardAndMouseDevice, false, "left"},
      {"unbound", "unbound", Next::InputSystem::kKeyboardAndMouseDevice, false, "left"},
      {"unknown action", "no_such_action", Next::InputSystem::kControllerDevice, false, "left"},
  };
  for (const Case& c : cases)
  {
    input.setInputDeviceTypeUsedLast(c.device);
    String text("left");
    EXPECT_EQ(input.generateBindingString(Name32(c.action), text, 0u, 1.5f, false, 1), c.named) << c.label;
    EXPECT_EQ(text, String(c.text)) << c.label;
  }
  // The keyboard's string names the keyboard's and mouse's inputs whatever device is in use.
  input.setInputDeviceTypeUsedLast(Next::InputSystem::kControllerDevice);
  String keys;
  ASSERT_TRUE(input.generateKeyboardBindingString(Name32("buy"), keys));
  EXPECT_EQ(keys, "Space / Right mouse button");
  EXPECT_FALSE(input.generateKeyboardBindingString(Name32("confirm"), keys));
}

TEST_F(StandInUiBinding, BindingPagesNameTheirInputs)
{
  using Size = Next::InputSystem::BindingImagerySize;
  struct Case
  {
    const char* input;
    const char* shown;
  } cases[] = {
      {"W@A@S@D", "W A S D"},       {"Up@Left@Down@Right", "Up arrow Left Down Right"},
      {"Q@@@", "Q"},               {"Mouse Right", "Right mouse button"},
      {"Controller BtnX", "X button"}, {"W", "W"},
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(Next::InputSystem::getKeyboardLocalizedNameFromName(c.input, Size::kLarge, 1.0f), String(c.shown)) << c.input;
    EXPECT_EQ(Next::InputBindingNames::displayName(c.input), String(c.shown)) << c.input;
  }
  // The controller's page shows the picture the binding imagery gives a button, found by the
  // button and not by the name, and the name of an input without one.
  Next::InputSystem::setInputImagery("pad_x", Name32("gui_buttons"), Name32("btn_x_64"));
  Next::InputSystem::setInputImagery("pad_lthumb", Name32("gui_buttons"), Name32("thumb_l_64"));
  const Case controller[] = {
      {"Controller BtnX", "<img image=gui_buttons:btn_x_64 scale=1>"},
      {"Controller StickL Press", "<img image=gui_buttons:thumb_l_64 scale=1>"},
      {"Controller StickL", "Controller StickL"},
      {"Controller BtnY", "Controller BtnY"},
      {"", ""},
  };
  for (const Case& c : controller)
    EXPECT_EQ(Next::InputSystem::getControllerLocalizedNameFromName(c.input, Size::kLarge, 1.0f), String(c.shown)) << c.input;
  // A page's own input names keep their "Interface" texts, the binding sets' tokens their keys.
  EXPECT_EQ(Next::InputBindingNames::displayName("key_escape"), "Esc");
  EXPECT_EQ(Next::InputBindingNames::displayName("mouse_left"), "Left mouse button");
  EXPECT_EQ(Next::InputBindingNames::displayName(""), "");
}
} // namespace

namespace
{
// A prompt that stands alone says what its key does: the prompt mode follows the keys with the
// action's text, where a label beside its own control keeps the plain keys; an action prompted
// so beside its control stays out of the legend of what can be pressed, which names the rest once.
TEST_F(StandInUiBinding, StandalonePromptsNameTheirActionAndStayOutOfTheLegend)
{
  StringTable* table = StringMultiTable::getInstancePtr()->getStringTable(StringMultiTable::kInterfaceTable);
  table->setString(Name32("pick"), "Select");
  table->setString(Name32("page_next"), "Next page");
  table->setString(Name32("finish"), "Finish");
  Next::InputSystem input;
  rapidjson::Document set;
  set.Parse(R"({"actions": [
    {"action": "pick", "category": "page", "inputs": ["key_return", "pad_a"]},
    {"action": "page_next", "category": "page", "inputs": ["key_e", "pad_rshoulder"], "legend": false},
    {"action": "finish", "category": "page", "inputs": ["key_f", "pad_x"], "trigger": "hold", "holdTime": 1.0,
     "legend": false},
    {"action": "quiet", "category": "page", "inputs": ["key_q"]}]})");
  ASSERT_TRUE(input.setActiveInputActionBindingSet(set, Name32("Editor"), true, true));
  Next::InputSystem::setInputImagery("pad_rshoulder", Name32("gui_buttons"), Name32("btn_rb_64"));
  constexpr int32_t kNamed = Next::InputSystem::kBindingModeWithActionText;
  const struct
  {
    const char* label;
    const char* action;
    uint32_t device;
    int32_t mode;
    const char* text;
  } cases[] = {
      {"named, keyboard", "page_next", Next::InputSystem::kKeyboardAndMouseDevice, kNamed, "E Next page"},
      {"named, pad", "page_next", Next::InputSystem::kControllerDevice, kNamed, "<img image=gui_buttons:btn_rb_64 scale=2> Next page"},
      {"named, a hold", "finish", Next::InputSystem::kKeyboardAndMouseDevice, kNamed, "F Finish"},
      {"named, without a text", "quiet", Next::InputSystem::kKeyboardAndMouseDevice, kNamed, "Q"},
      {"a label's plain keys", "page_next", Next::InputSystem::kKeyboardAndMouseDevice, 1, "E"},
  };
  for (const auto& c : cases)
  {
    input.setInputDeviceTypeUsedLast(c.device);
    String text;
    EXPECT_TRUE(input.generateBindingString(Name32(c.action), text, 2u, 2.0f, true, c.mode)) << c.label;
    EXPECT_EQ(text, String(c.text)) << c.label;
  }
  input.setInputDeviceTypeUsedLast(Next::InputSystem::kKeyboardAndMouseDevice);
  String legend;
  input.generateBindingsLegendString(legend, 2u, 9u, 1.65f, 4u);
  EXPECT_EQ(legend, "Enter Select");

  rapidjson::Document wrong;
  wrong.Parse(R"({"actions": [{"action": "pick", "category": "page", "inputs": ["key_return"], "legend": "no"}]})");
  EXPECT_FALSE(input.setActiveInputActionBindingSet(wrong, Name32("Wrong"), true, true)) << "a legend that is not true or false";
}
} // namespace
