// An input script's cursor places are given in its reference space of 320 x 180: a script
// reaches the same place of the window at every size. A pad's key comes from a plugged-in pad,
// as a player's would.

#include "TesselCoreCursor.h"
#include "TesselCoreInputSystem.h"
#include "TesselCorePhotoMode.h"
#include "TesselCoreWin32InputDeviceHelper.h"
#include "TesselUIInputScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
TEST(StandInInputScript, CursorPlacesAreInTheReferenceSpaceAtEverySize)
{
  struct Case
  {
    float width;
    float height;
    int x;
    int y;
  } const cases[] = {
      {0.0f, 0.0f, 31, 78},       // never set: the reference size itself
      {320.0f, 180.0f, 31, 78},   // the reference size
      {640.0f, 360.0f, 62, 156},  // twice as large
      {960.0f, 540.0f, 93, 234},  // three times
      {1280.0f, 720.0f, 124, 312},
      {160.0f, 90.0f, 15, 39},    // half: the pixel the place lies in
      {-5.0f, 100.0f, 31, 78},    // no area: refused, the reference size stays
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    Tessel::UI::InputScript script;
    if (c.width != 0.0f)
      script.setScreenSize(c.width, c.height);
    const std::string text = "1 cursor 31 78\n";
    Tessel::Foundation::String error;
    ASSERT_TRUE(script.parse(text.data(), text.size(), error)) << error.c_str();
    ASSERT_EQ(script.deliverFrame(1u), 1u);
    EXPECT_EQ(Tessel::Core::Cursor::getPositionX(), c.x);
    EXPECT_EQ(Tessel::Core::Cursor::getPositionY(), c.y);
  }
}

// A script with pad keys plugs in pad 0 when it is read, with none plugged in, for the script's
// life; a pad's key makes the pad the device in use, the next keyboard key gives the keyboard
// and mouse back.
TEST(StandInInputScript, APadKeyComesFromAPluggedInPad)
{
  using Tessel::Core::Win32InputDeviceHelper;
  using Tessel::Core::Next::InputSystem;
  Win32InputDeviceHelper::reset();
  InputSystem input;
  Tessel::Core::Globals::inputSystem = &input;
  {
    Tessel::UI::InputScript script;
    const std::string text = "1 key pad_x down\n2 key pad_x up\n3 key key_w down\n4 key KC_X360_PAD_Y down\n";
    Tessel::Foundation::String error;
    ASSERT_TRUE(script.parse(text.data(), text.size(), error)) << error.c_str();
    EXPECT_EQ(Win32InputDeviceHelper::getPlatformConnectedCount(), 1u) << "plugged in before the first frame";
    EXPECT_FALSE(input.isPadInUse());
    const struct
    {
      uint32_t frame;
      bool pad;
    } frames[] = {{1u, true}, {2u, true}, {3u, false}, {4u, true}};
    for (const auto& frame : frames)
    {
      SCOPED_TRACE(frame.frame);
      script.deliverFrame(frame.frame);
      EXPECT_EQ(input.isPadInUse(), frame.pad);
      EXPECT_EQ(Win32InputDeviceHelper::getPlatformConnectedCount(), 1u);
    }
  }
  EXPECT_EQ(Win32InputDeviceHelper::getPlatformConnectedCount(), 0u) << "unplugged with the script";

  // A pad the player plugged in stays.
  Win32InputDeviceHelper::setPlatformConnected(1u, true);
  {
    Tessel::UI::InputScript script;
    const std::string text = "1 key pad_a down\n";
    Tessel::Foundation::String error;
    ASSERT_TRUE(script.parse(text.data(), text.size(), error)) << error.c_str();
    script.deliverFrame(1u);
    EXPECT_TRUE(input.isPadInUse());
  }
  EXPECT_EQ(Win32InputDeviceHelper::getPlatformConnectedCount(), 1u);
  Win32InputDeviceHelper::reset();
  Tessel::Core::Globals::inputSystem = nullptr;
}

// A script's keyboard key, mouse button or wheel step makes the keyboard and mouse the device
// in use from the script's first entry, as the window's key and mouse events do; the key-driven
// state's clicks and holds choose by that device.
TEST(StandInInputScript, EveryKeyNamesTheDeviceItComesFrom)
{
  using Tessel::Core::Win32InputDeviceHelper;
  using Tessel::Core::Next::InputSystem;
  struct Case
  {
    const char* script;
    uint32_t device;
  } const cases[] = {
      {"1 key key_w down\n", InputSystem::kKeyboardAndMouseDevice},
      {"1 key key_w up\n", InputSystem::kKeyboardAndMouseDevice},
      {"1 button down\n", InputSystem::kKeyboardAndMouseDevice},
      {"1 wheel -2\n", InputSystem::kKeyboardAndMouseDevice},
      {"1 key pad_a down\n", InputSystem::kControllerDevice},
      {"1 key KC_X360_PAD_Y down\n", InputSystem::kControllerDevice},
      {"1 key pad_a down\n1 key key_e down\n", InputSystem::kKeyboardAndMouseDevice},
      {"1 key key_e down\n1 button up\n1 key pad_b down\n", InputSystem::kControllerDevice},
      // A place of the cursor is no key: the device stays as it was.
      {"1 cursor 31 78\n", 0u},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.script);
    Win32InputDeviceHelper::reset();
    InputSystem input;
    Tessel::Core::Globals::inputSystem = &input;
    {
      Tessel::UI::InputScript script;
      const std::string text = c.script;
      Tessel::Foundation::String error;
      ASSERT_TRUE(script.parse(text.data(), text.size(), error)) << error.c_str();
      EXPECT_EQ(input.getInputDeviceTypeUsedLast(), 0u) << "nothing played yet";
      script.deliverFrame(1u);
      EXPECT_EQ(input.getInputDeviceTypeUsedLast(), c.device);
    }
    Tessel::Core::Globals::inputSystem = nullptr;
  }
  Win32InputDeviceHelper::reset();
}

// The photo lines: malformed ones refuse the script; a script with them has the SDK available;
// a session opens only when the game allows it, and a control set reaches the game's callback
// as its type's value.
TEST(StandInInputScript, PhotoLinesOpenSessionsAndSetControlsThroughTheSdk)
{
  namespace Sdk = Tessel::Core::PhotoModeSdk;
  for (const char* bad : {"1 photo\n", "1 photo open\n", "1 photo start now\n", "1 photo control\n", "1 photo control x 1\n",
                          "1 photo control -1 1\n", "1 photo control 1.5 1\n", "1 photo control 1 on\n"})
  {
    Tessel::UI::InputScript script;
    Tessel::Foundation::String error;
    EXPECT_FALSE(script.parse(bad, std::string(bad).size(), error)) << bad;
  }

  Sdk::reset();
  bool allowed = false;
  bool shown = true;
  float bloom = 0.0f;
  std::vector<std::string> heard;
  Sdk::Configuration configuration;
  configuration.startSessionCallback = [&](Sdk::SessionConfiguration&) {
    heard.push_back("start");
    if (!allowed)
      return false;
    Sdk::addUserControl({"Player Visible", [&](const void* p_Value) { heard.push_back(*static_cast<const bool*>(p_Value) ? "shown" : "hidden"); },
                         1u, Sdk::UserControlDesc::Type::Boolean, &shown});
    Sdk::addUserControl({"Bloom Intensity", [&](const void* p_Value) { heard.push_back("bloom " + std::to_string(*static_cast<const float*>(p_Value))); },
                         3u, Sdk::UserControlDesc::Type::Slider, &bloom});
    return true;
  };
  configuration.stopSessionCallback = [&]() { heard.push_back("stop"); };
  Sdk::setConfiguration(configuration);
  ASSERT_FALSE(Sdk::isAnselAvailable());
  Tessel::UI::InputScript script;
  const std::string text = "1 photo start\n2 photo stop\n3 photo start\n3 photo control 1 0\n3 photo control 3 0.25\n"
                           "3 photo control 7 1\n4 photo start\n5 photo stop\n";
  Tessel::Foundation::String error;
  ASSERT_TRUE(script.parse(text.data(), text.size(), error)) << error.c_str();
  EXPECT_TRUE(Sdk::isAnselAvailable()) << "a player who opens photo sessions has the SDK";

  script.deliverFrame(1u);
  EXPECT_FALSE(Sdk::isSessionActive()) << "the game refused";
  script.deliverFrame(2u);
  allowed = true;
  script.deliverFrame(3u);
  EXPECT_TRUE(Sdk::isSessionActive());
  EXPECT_FALSE(shown);
  EXPECT_FLOAT_EQ(bloom, 0.25f);
  script.deliverFrame(4u);
  script.deliverFrame(5u);
  EXPECT_FALSE(Sdk::isSessionActive());
  const std::vector<std::string> expected = {"start", "start", "hidden", "bloom 0.250000", "stop"};
  EXPECT_EQ(heard, expected) << "a stop without a session and a start during one reach nothing; a missing control is skipped";
  Sdk::reset();
}
} // namespace
