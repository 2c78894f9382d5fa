// The debug windows in front of the game: the replayed keys, buttons, wheel and cursor reach the
// consumer first, and what it takes never reaches the game's queues; a key's release goes where
// its press went, and the keys type their characters.

#include "TesselCoreInputCapture.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreWin32InputDeviceHelper.h"
#include "TesselUIInputScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ImGuiCaptureTest
{
using Tessel::Core::Next::InputSystem;
namespace Capture = Tessel::Core::InputCapture;

// What the consumer heard, and whether it takes input now.
struct Heard
{
  // One entry for each callback, in arrival order, written whether or not the input is then taken,
  // so the same script gives the same lines in both modes.
  std::vector<std::string> lines;
  bool takes = false;
};
// The consumer is a set of plain function pointers with no context argument, so the callbacks find
// their record here. They use it unchecked: it must be set while the consumer is installed.
Heard* g_Heard = nullptr;

bool cursorMoved(float p_X, float p_Y)
{
  // The cast drops any fraction, so scripts should lead to whole pixel positions.
  g_Heard->lines.push_back("cursor " + std::to_string(int(p_X)) + " " + std::to_string(int(p_Y)));
  return g_Heard->takes;
}
bool keyChanged(uint32_t p_KeyCode, bool p_Down)
{
  g_Heard->lines.push_back("key " + std::string(Tessel::Core::InputSystem::getKeyMapString(p_KeyCode).c_str()) + (p_Down ? " down" : " up"));
  return g_Heard->takes;
}
bool wheelMoved(float p_Steps)
{
  g_Heard->lines.push_back("wheel " + std::to_string(int(p_Steps)));
  return g_Heard->takes;
}
// Returns nothing, so a character cannot be refused; only the key event decides who gets the key.
void characterTyped(uint32_t p_Codepoint)
{
  g_Heard->lines.push_back("character " + std::string(1u, char(p_Codepoint)));
}
// Filled by position, so the order must follow the fields of Consumer.
const Capture::Consumer kConsumer{&cursorMoved, &keyChanged, &wheelMoved, &characterTyped};

struct Played
{
  std::vector<std::string> heard;
  // The key and cursor events the game's queue received, and its actions.
  size_t gameKeys = 0u;
  size_t gameActions = 0u;
};

// Plays the script at 640 x 360 with the consumer taking input from the given frame on (0:
// never).
Played play(const char* p_Script, uint32_t p_Frames, uint32_t p_TakesFrom)
{
  // Some scripts end with a key still down, such as the key_tab case, so the device state is reset
  // before and after each run.
  Tessel::Core::Win32InputDeviceHelper::reset();
  Heard heard;
  g_Heard = &heard;
  Capture::setConsumer(&kConsumer);
  InputSystem input;
  Tessel::Core::Globals::inputSystem = &input;
  Played played;
  {
    // The inner scope ends the script's life while the input system and the consumer are still
    // installed.
    Tessel::UI::InputScript script;
    script.setScreenSize(640.0f, 360.0f);
    const std::string text = p_Script;
    Tessel::Foundation::String error;
    // EXPECT rather than ASSERT, because ASSERT needs a function returning void.
    EXPECT_TRUE(script.parse(text.data(), text.size(), error)) << error.c_str();
    for (uint32_t frame = 1u; frame <= p_Frames; ++frame)
    {
      // Set before delivery, so the given frame is included: with 2, a press in frame 1 is left to
      // the game and the consumer answers true to the release in frame 2.
      heard.takes = p_TakesFrom != 0u && frame >= p_TakesFrom;
      script.deliverFrame(frame);
    }
    played.gameKeys = input.getQueuedKeyEventCount();
    played.gameActions = input.getQueuedActionCount();
  }
  // Both globals point at locals of this function and must be cleared before it returns.
  Tessel::Core::Globals::inputSystem = nullptr;
  Capture::setConsumer(nullptr);
  g_Heard = nullptr;
  Tessel::Core::Win32InputDeviceHelper::reset();
  played.heard = heard.lines;
  return played;
}

TEST(StandInImGuiCapture, TheWindowsHearTheInputFirstAndWhatTheyTakeIsNotTheGames)
{
  struct Case
  {
    const char* label;
    const char* script;
    uint32_t frames;
    uint32_t takesFrom;
    // Compared exactly, order included: a key's character comes before its down event, and a
    // release types nothing.
    std::vector<std::string> heard;
    // With takesFrom 2, SPACE still counts 2: the game got the press, so it also gets the release
    // that the consumer answered true to. The wheel left to the game counts 3: the wheel event
    // plus a press and a release.
    size_t gameKeys;
  } const cases[] = {
      {"a key the windows leave is the game's", "1 key key_a down\n2 key key_a up\n", 2u, 0u,
       {"character a", "key A down", "key A up"}, 2u},
      {"a key the windows take is not", "1 key key_a down\n2 key key_a up\n", 2u, 1u,
       {"character a", "key A down", "key A up"}, 0u},
      {"a release goes where its press went: the game", "1 key key_space down\n2 key key_space up\n", 2u, 2u,
       {"character  ", "key SPACE down", "key SPACE up"}, 2u},
      {"a release goes where its press went: the windows", "1 key key_1 down\n2 key key_1 up\n", 2u, 1u,
       {"character 1", "key 1 down", "key 1 up"}, 0u},
      {"a key of no character", "1 key key_tab down\n", 1u, 1u, {"key TAB down"}, 0u},
      {"the button is the left mouse button", "1 button down\n2 button up\n", 2u, 1u, {"key MOUSE1 down", "key MOUSE1 up"}, 0u},
      // A wheel step is also a press and release of its key in the game's queue.
      {"the wheel", "1 wheel 2\n", 1u, 1u, {"wheel 2"}, 0u},
      {"the wheel left to the game", "1 wheel -1\n", 1u, 0u, {"wheel -1"}, 3u},
      {"a cursor place in the reference space", "1 cursor 160 90\n", 1u, 1u, {"cursor 320 180"}, 0u},
      {"a cursor place in the window's pixels", "1 cursor 100 50 pixels\n", 1u, 1u, {"cursor 100 50"}, 0u},
      {"a cursor the windows leave", "1 cursor 100 50 pixels\n", 1u, 0u, {"cursor 100 50"}, 1u},
  };
  for (const Case& c : cases)
  {
    const Played played = play(c.script, c.frames, c.takesFrom);
    EXPECT_EQ(played.heard, c.heard) << c.label;
    EXPECT_EQ(played.gameKeys, c.gameKeys) << c.label;
  }
}

TEST(StandInImGuiCapture, ThePixelFormOfTheCursorIsReadAndMalformedOnesRefused)
{
  struct Case
  {
    const char* script;
    // The optional last word must be exactly "pixels", after two numbers and with nothing
    // following.
    bool accepted;
  } const cases[] = {
      {"1 cursor 10 20 pixels\n", true},
      {"1 cursor 10 20\n", true},
      {"1 cursor 10 20 pixel\n", false},
      {"1 cursor 10 pixels\n", false},
      {"1 cursor 10 20 pixels 3\n", false},
  };
  for (const Case& c : cases)
  {
    Tessel::UI::InputScript script;
    const std::string text = c.script;
    Tessel::Foundation::String error;
    EXPECT_EQ(script.parse(text.data(), text.size(), error), c.accepted) << c.script << error.c_str();
  }
}

TEST(StandInImGuiCapture, KeysTypeTheirCharacters)
{
  struct Case
  {
    const char* keyMapName;
    // Zero means the key types nothing. Letters are expected in lower case, since the lookup
    // receives only a key code and no shift state.
    uint32_t character;
  } const cases[] = {{"A", 'a'}, {"Z", 'z'}, {"0", '0'}, {"SPACE", ' '}, {"PERIOD", '.'}, {"MINUS", '-'},
                     {"RETURN", 0u}, {"LSHIFT", 0u}, {"MOUSE1", 0u}, {"PAD_A", 0u}, {"F1", 0u}};
  for (const Case& c : cases)
    EXPECT_EQ(Capture::characterOfKey(Tessel::Core::InputSystem::getKeyMapKeyCode(c.keyMapName)), c.character) << c.keyMapName;
}
} // namespace ImGuiCaptureTest
