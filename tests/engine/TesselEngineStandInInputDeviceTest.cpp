// The game states hear of a switch between the keyboard and mouse and a pad once per switch, not
// with each key: the prompts they relabel would flicker and the work would repeat every frame.

#include "TesselCoreGameState.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreWin32InputDeviceHelper.h"
#include "TesselUIInputScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace InputDeviceTest
{
using Tessel::Core::GameState;
using Tessel::Core::Win32InputDeviceHelper;
using Tessel::Core::Next::InputSystem;

// A state that writes down the device of each change it hears and may claim the change.
class DeviceListener : public GameState
{
public:
  explicit DeviceListener(std::vector<std::string>& p_Heard, const char* p_Name, bool p_Handles)
      : GameState(nullptr), m_Heard(p_Heard), m_Name(p_Name), m_Handles(p_Handles)
  {
  }
  bool onInputDeviceChanged(uint32_t p_DeviceType) override
  {
    m_Heard.push_back(m_Name + " " + std::to_string(p_DeviceType));
    return m_Handles;
  }

private:
  std::vector<std::string>& m_Heard;
  std::string m_Name;
  bool m_Handles;
};

// Plays a script frame by frame as the application's frame does: the frame's input, then the
// device change to the stack (bottom first in the vector, as the manager keeps it).
std::vector<std::string> playFrames(const char* p_Script, uint32_t p_Frames, bool p_TopHandles)
{
  std::vector<std::string> heard;
  Win32InputDeviceHelper::reset();
  InputSystem input;
  Tessel::Core::Globals::inputSystem = &input;
  {
    DeviceListener below(heard, "below", false);
    DeviceListener top(heard, "top", p_TopHandles);
    const std::vector<GameState*> stack = {&below, &top};
    Tessel::UI::InputScript script;
    const std::string text = p_Script;
    Tessel::Foundation::String error;
    EXPECT_TRUE(script.parse(text.data(), text.size(), error)) << error.c_str();
    for (uint32_t frame = 1u; frame <= p_Frames; ++frame)
    {
      script.deliverFrame(frame);
      if (input.deliverInputDeviceChange(stack))
        heard.push_back("frame " + std::to_string(frame));
    }
  }
  Tessel::Core::Globals::inputSystem = nullptr;
  Win32InputDeviceHelper::reset();
  return heard;
}

TEST(StandInInputDevice, EachSwitchOfDeviceReachesTheStatesOnce)
{
  struct Case
  {
    const char* label;
    const char* script;
    uint32_t frames;
    bool topHandles;
    std::vector<std::string> heard;
  } const cases[] = {
      {"the first key names the device once, the keys after it nothing",
       "1 key key_w down\n2 key key_w up\n3 key key_e down\n3 key key_e up\n4 button down\n5 wheel 2\n", 6u, false,
       {"top 1", "below 1", "frame 1"}},
      {"keyboard, pad and back: one call each",
       "1 key key_w down\n2 key key_w up\n3 key pad_a down\n4 key pad_a up\n5 key pad_b down\n7 key key_e down\n", 8u,
       false, {"top 1", "below 1", "frame 1", "top 2", "below 2", "frame 3", "top 1", "below 1", "frame 7"}},
      {"a switch and back within one frame is no change",
       "1 key key_w down\n3 key pad_a down\n3 key key_e down\n", 4u, false, {"top 1", "below 1", "frame 1"}},
      {"a cursor place is no use of a device", "2 cursor 30 40\n", 3u, false, {}},
      {"a state that handles the change keeps it from the states below", "1 key pad_a down\n2 key key_w down\n", 3u, true,
       {"top 2", "frame 1", "top 1", "frame 2"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(playFrames(c.script, c.frames, c.topHandles), c.heard) << c.label;
}

TEST(StandInInputDevice, AnEmptyStackKeepsTheChangeForTheFirstState)
{
  InputSystem input;
  input.setInputDeviceTypeUsedLast(InputSystem::kControllerDevice);
  EXPECT_FALSE(input.deliverInputDeviceChange({}));
  std::vector<std::string> heard;
  DeviceListener state(heard, "first", false);
  EXPECT_TRUE(input.deliverInputDeviceChange({&state}));
  EXPECT_FALSE(input.deliverInputDeviceChange({&state}));
  EXPECT_EQ(heard, std::vector<std::string>({"first 2"}));
}
} // namespace InputDeviceTest
