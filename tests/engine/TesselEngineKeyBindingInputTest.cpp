/*
 * Checks separately the steps that turn key-binding text into bindings: a key name becomes a code,
 * a virtual key enters a caller's table or is refused, and a stream is split into names and
 * values. Tables and entries are local to each test. Only the live virtual-key mapping is shared,
 * and the test that reads it resets it first.
 */
#include "TesselCoreIniFile.h"
#include "TesselCoreInputSystem.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace Tessel::Core;

namespace
{
TEST(EngineKeyBindingInput, BindingFileKeyNamesReachTheirCodes)
{
  struct Case
  {
    const char* name;
    uint32_t code;
  };
  const Case cases[] = {
    {"KC_SPACE", 57u},
    {"KC_W", 17u},
    {"KC_LCONTROL", 29u},
    {"KC_MOUSE1", 238u},
    {"KC_MWHEEL_DOWN", 501u},
    {"KC_X360_PAD_A", 244u},
    {"KC_X360_PAD_DPAD_DOWN", 253u},
    {"KC_X360_PAD_LTRIGGER", 250u},
    {"KC_X360_PAD_START", 256u},
    {"KC_X360_PAD_BACK", 257u},
    {"KC_X360_PAD_LTHUMB_PRESS", 258u},
    {"KC_X360_PAD_RTHUMB_PRESS", 259u},
    {"KC_X360_PAD_LTHUMB_LEFT", 262u},
    {"KC_X360_PAD_RTHUMB_UP", 268u},
    {"KC_X360_PAD_RTHUMB_RIGHT", 271u},
    // The layout files' names still work; unknown and truncated names name no key.
    {"SPACE", 57u},
    {"PAD_A", 244u},
    {"KC_", 0u},
    {"KC_X360_PAD_", 0u},
    {"KC_X360_PAD_Z", 0u},
    {"KC_NOSUCHKEY", 0u},
    {"", 0u},
  };
  for (const Case& c : cases)
    EXPECT_EQ(InputSystem::getKeyMapKeyCode(c.name), c.code) << c.name;
}

TEST(EngineKeyBindingInput, MappedKeysReplaceTheSamePairAndStopWhenFull)
{
  InputSystem::MappedKeys keys;
  EXPECT_TRUE(InputSystem::setVirtualKey(keys, 99u, 57u, 0u, true, false, false));
  EXPECT_TRUE(InputSystem::setVirtualKey(keys, 99u, 244u, 0u, true, false, false));
  // The same virtual key on the same key code is one entry, with the last flags.
  EXPECT_TRUE(InputSystem::setVirtualKey(keys, 99u, 57u, 4u, false, true, false));
  // Three calls leave two entries because the third matches the first in both virtual key 99 and
  // key code 57, so it overwrites entry 0 in place. The size is asserted because the next lines
  // index the table.
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].binding.modifier, 4u);
  EXPECT_FALSE(keys[0].binding.flag1);
  EXPECT_TRUE(keys[0].binding.flag2);
  // The live mapping is left alone.
  InputSystem::resetVirtualKeyMapping();
  InputSystem::setVirtualKey(keys, 64u, 17u, 0u, true, false, false);
  EXPECT_EQ(InputSystem::getVirtualKeyBinding(64u), nullptr);

  InputSystem::MappedKeys full;
  // Each i is a new virtual key on key code 1, so no call replaces an earlier entry. The calls
  // after the loop rely on a capacity above 3 and at most 500: 500 is then a new pair without
  // room, while 3 is an existing pair that needs none.
  for (uint32_t i = 0u; i < full.capacity(); ++i)
    ASSERT_TRUE(InputSystem::setVirtualKey(full, i, 1u, 0u, true, false, false));
  EXPECT_FALSE(InputSystem::setVirtualKey(full, 500u, 1u, 0u, true, false, false));
  EXPECT_TRUE(InputSystem::setVirtualKey(full, 3u, 1u, 1u, true, false, false));
  EXPECT_EQ(full.size(), full.capacity());
}

TEST(EngineKeyBindingInput, DataStreamsParseLikeFilesWithinTheLimit)
{
  IniFile::Entries entries;
  std::istringstream text("; comment\n[section]\nKC_W = VK_MOVE_FORWARD\nKC_SPACE=VK_JUMP\nno equals\nKC_W=VK_SPRINT\n");
  ASSERT_TRUE(IniFile::parseDataStream(text, entries));
  // Checked before the look-ups below, since operator[] would add a missing name. Two entries also
  // mean that "KC_W " lost its space, or the later KC_W would be a third.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries["KC_W"], "VK_SPRINT");
  EXPECT_EQ(entries["KC_SPACE"], "VK_JUMP");

  // Exactly at the limit is read; one byte more leaves nothing.
  std::string atLimit = "KC_A=VK_DODGE\n";
  // The binding ends in a newline, so the padding is a line of its own without an equals sign: it
  // adds bytes but no entry.
  atLimit.resize(IniFile::kMaxFileSize, ' ');
  std::istringstream limit(atLimit);
  EXPECT_TRUE(IniFile::parseDataStream(limit, entries));
  EXPECT_EQ(entries.size(), 1u);
  std::istringstream over(atLimit + " ");
  EXPECT_FALSE(IniFile::parseDataStream(over, entries));
  EXPECT_TRUE(entries.empty());

  std::istringstream empty("");
  EXPECT_TRUE(IniFile::parseDataStream(empty, entries));
  EXPECT_TRUE(entries.empty());
}
} // namespace
