// The shipped controls of the action-driven state: its binding set names every action the state
// polls, in the category the state switches (a look action under another name, or a wheel's
// stick outside the wheel's category, is a stick that does nothing), and a mouse movement over
// the shipped set reaches the state as the mouse look while the cursor is locked; Escape and the
// pad's start open the menu, as the binding pages' fixed menu row says. The key-driven
// state binds its development keys only while the game runs with cheats.

#include "TesselCoreActionBindings.h"
#include "TesselCoreCursor.h"
#include "TesselCoreGameState.h"
#include "TesselCoreInputBindingNames.h"
#include "TesselCoreInputSystem.h"
#include "TesselFoundationJsonUtil.h"
#include "support/VTHeardActionsState.h"
#include "VTActionStateWorld.h"
#include "VTMainGameState.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;

Name32 name(const char* p_Text) { return nameFromDataText(p_Text); }

const char* const kActionDrivenSet = "input_binding_sets/NextMain.input_bindings.json";

TEST(ShippedControlsBindings, TheActionDrivenSetBindsEveryPolledActionInItsCategory)
{
  rapidjson::Document document;
  ASSERT_TRUE(Tessel::Foundation::JsonUtil::loadFromFile(kActionDrivenSet, document));
  ActionBindingSet set;
  Tessel::Foundation::String error;
  ASSERT_TRUE(ActionBindingSet::parse(document, set, error)) << error.c_str();
  // The categories are the ones the state switches: the wheels turn the camera and the hit-zone
  // stick off and their own stick category on while they are open.
  const std::pair<const char*, const char*> polled[] = {
      {"camera", "camera"},
      {"camera_mouse", "camera"},
      {"move", "movement"},
      {"move_free_camera", "camera"},
      {"rotate_free_camera", "camera"},
      {"pick_body_part", "pick_body_part"},
      {"interact", "interact"},
      {"interact_alternative", "interact"},
      {"interact_message", "interact"},
      {"interact_alternative_message", "interact"},
      {"execute_finisher", nullptr},
      {"pick_drone", "0x713A52FA"},
      {"pick_injectible", "0x09EF1021"},
      {"message_move", "0x0A09095B"},
  };
  for (const auto& [action, category] : polled)
  {
    SCOPED_TRACE(action);
    const ActionBinding* binding = set.find(name(action));
    ASSERT_NE(binding, nullptr) << "the state polls an action the shipped set does not bind";
    if (category != nullptr)
      EXPECT_EQ(binding->category, name(category));
  }
  EXPECT_EQ(set.find(name("look")), nullptr) << "the look action is the state's \"camera\"";
  const ActionBinding* mouse = set.find(name("camera_mouse"));
  ASSERT_NE(mouse, nullptr);
  EXPECT_EQ(mouse->inputs, std::vector<Tessel::Foundation::String>{Tessel::Foundation::String(Next::InputSystem::kMouseInput)});
}

// Every input of the shipped binding sets is a key, button or stick a player has: a word there
// would be pressed by nothing, and its prompt would name nothing a player could press.
TEST(ShippedControlsBindings, EveryInputOfTheShippedSetsIsAKeyOfADevice)
{
  size_t sets = 0u;
  for (const std::filesystem::directory_entry& file : std::filesystem::directory_iterator("input_binding_sets"))
  {
    const std::string path = file.path().string();
    if (path.find(".input_bindings.json") == std::string::npos)
      continue;
    SCOPED_TRACE(path);
    rapidjson::Document document;
    ASSERT_TRUE(Tessel::Foundation::JsonUtil::loadFromFile(path.c_str(), document));
    ActionBindingSet set;
    Tessel::Foundation::String error;
    ASSERT_TRUE(ActionBindingSet::parse(document, set, error)) << error.c_str();
    ++sets;
    for (const ActionBinding& binding : set.getBindings())
    {
      for (const Tessel::Foundation::String& input : binding.inputs)
      {
        if (input == Next::InputSystem::kMouseInput)
          continue;
        EXPECT_TRUE(Next::InputBindingNames::namesAKey(input))
            << binding.action.getString().c_str() << " is bound to '" << input.c_str() << "', which names no key";
      }
    }
  }
  EXPECT_GE(sets, 6u);
}

// A state that records the polled events it hears.
class PolledState : public GameState
{
public:
  PolledState() : GameState(nullptr) {}
  bool onInputPushed(Name32 p_Action, float p_Value) override
  {
    heard.push_back({p_Action, p_Value});
    return false;
  }
  std::vector<std::pair<Name32, float>> heard;
};

TEST(ShippedControlsMouseLook, ALockedCursorsMovementIsTheMouseLookOfTheShippedSet)
{
  rapidjson::Document document;
  ASSERT_TRUE(Tessel::Foundation::JsonUtil::loadFromFile(kActionDrivenSet, document));
  const bool wasLocked = Cursor::isLocked();
  struct Case
  {
    const char* label;
    bool locked;
    float deltaX;
    float deltaY;
    size_t heard;
  };
  // Without an application the window is the default 1280 x 720: 40 pixels are one stick's throw.
  const Case cases[] = {
      {"locked", true, 40.0f, -20.0f, 1u},
      {"free cursor", false, 40.0f, -20.0f, 0u},
      {"no movement", true, 0.0f, 0.0f, 0u},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    Next::InputSystem input;
    ASSERT_TRUE(input.setActiveInputActionBindingSet(document, Name32("NextMain"), false, true));
    PolledState state;
    Cursor::setLocked(c.locked);
    input.queueCursorEvent(100.0f, 100.0f, c.deltaX, c.deltaY);
    input.deliverQueuedKeyEvents(&state);
    input.deliverPolledEvents(&state);
    ASSERT_EQ(state.heard.size(), c.heard);
    if (c.heard == 0u)
      continue;
    EXPECT_EQ(state.heard[0].first, name("camera_mouse"));
    EXPECT_FLOAT_EQ(state.heard[0].second, 1.0f);
    glm::vec2 axes = input.getActionAxes(name("camera_mouse"));
    EXPECT_FLOAT_EQ(axes.y, -0.5f);
  }
  Cursor::setLocked(wasLocked);
}

TEST(ShippedControlsMenuKeys, EscapeAndThePadsStartOpenTheMenuInTheShippedSet)
{
  rapidjson::Document document;
  ASSERT_TRUE(Tessel::Foundation::JsonUtil::loadFromFile(kActionDrivenSet, document));
  for (const char* key : {"key_escape", "pad_start"})
  {
    SCOPED_TRACE(key);
    Next::InputSystem input;
    ASSERT_TRUE(input.setActiveInputActionBindingSet(document, Name32("NextMain"), false, true));
    HeardActionsState state;
    input.reportInput(key, true);
    input.reportInput(key, false);
    input.deliverQueuedActions(&state);
    EXPECT_EQ(state.heard, std::vector<Name32>{name("open_menu")});
  }
}

TEST(ShippedControlsDevelopmentKeys, TheDevelopmentKeysAreBoundOnlyWithCheats)
{
  struct Case
  {
    const char* label;
    bool cheats;
    bool positionBound;
  };
  for (const Case& c : {Case{"without cheats", false, false}, Case{"with cheats", true, true}})
  {
    SCOPED_TRACE(c.label);
    ActionStateTest::World world;
    Vantrel::MainGameState& state = *Vantrel::MainGameState::getInstance();
    world.module->setCheatsEnabled(c.cheats);
    // The shipped keyboard bindings give the position key; jump stands for every other key.
    Vantrel::MainGameState::BindingSet keys;
    keys["KC_F1"] = "VK_SHOW_PLAYER_POSITION";
    keys["KC_SPACE"] = "VK_JUMP";
    const uint32_t scheme = world.module->getControlScheme();
    const Vantrel::MainGameState::BindingSet keyboard = state.getBindingSet(scheme, 1u);
    const Vantrel::MainGameState::BindingSet pad = state.getBindingSet(scheme, 2u);
    state.getBindingSet(scheme, 1u) = keys;
    state.getBindingSet(scheme, 2u) = Vantrel::MainGameState::BindingSet();
    InputSystem::resetVirtualKeyMapping();
    state.initInputBindings();
    const std::map<std::string, uint32_t>& table = *state.getVirtualKeyMap();
    EXPECT_EQ(InputSystem::getVirtualKeyBinding(table.at("VK_SHOW_PLAYER_POSITION")) != nullptr, c.positionBound);
    EXPECT_NE(InputSystem::getVirtualKeyBinding(table.at("VK_JUMP")), nullptr);
    state.getBindingSet(scheme, 1u) = keyboard;
    state.getBindingSet(scheme, 2u) = pad;
    InputSystem::resetVirtualKeyMapping();
    world.module->setCheatsEnabled(false);
  }
}
} // namespace
