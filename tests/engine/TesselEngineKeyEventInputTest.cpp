// Raw keys through the live virtual-key mapping to a game state's key slots: several key
// codes per virtual key and several virtual keys per key, modifiers, unbound keys, releases,
// clicks, repeats of held keys, the status arrays and the pressed-key registry; cursor and
// wheel events; and the user-file loads and deletes that complete on the game thread.

#include "TesselCoreGameState.h"
#include "TesselCoreInputSystem.h"
#include "TesselCorePlatformSaveFileSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using namespace Tessel::Core;

// Writes each event it receives as a short string, so that a test can compare kind, codes and
// order in one vector comparison. The strings pile up until a test clears them.
class KeyRecorder : public GameState
{
public:
  KeyRecorder() : GameState(nullptr) {}
  bool onEventKeyPressed(const KeyEventArgs* p_Args) override { return record('p', *p_Args); }
  bool onEventKeyReleased(const KeyEventArgs* p_Args) override { return record('r', *p_Args); }
  bool onEventKeyClicked(const KeyEventArgs* p_Args) override { return record('c', *p_Args); }
  // The motion is rounded rather than cut off, so that a product such as 49.999 from float
  // arithmetic still reads 50.
  bool onEventCursorMoved(const CursorEventArgs* p_Args) override
  {
    // "m10,20:50,-50": the place in pixels, the motion in thousandths of the window's size.
    events.push_back("m" + std::to_string(int(p_Args->x)) + "," + std::to_string(int(p_Args->y)) + ":" +
                     std::to_string(int(std::lround(p_Args->deltaX * 1000.0f))) + "," +
                     std::to_string(int(std::lround(p_Args->deltaY * 1000.0f))));
    return false;
  }
  bool onEventCursorWheelMoved(const CursorWheelEventArgs* p_Args) override
  {
    events.push_back("w" + std::to_string(p_Args->steps));
    return false;
  }
  // "p17:64" a press of key 17 as virtual key 64, "P" a repeat.
  std::vector<std::string> events;

private:
  bool record(char p_Kind, const KeyEventArgs& p_Args)
  {
    // Only a press can turn into 'P'; releases and clicks keep their letter whatever isRepeat()
    // says.
    const char kind = p_Kind == 'p' && p_Args.isRepeat() ? 'P' : p_Kind;
    events.push_back(kind + std::to_string(p_Args.getKey()) + ":" + std::to_string(p_Args.getVirtualKey()));
    return false;
  }
};

// Surrounds a test with clean input state. The mapping and the pressed-key registry are static and
// outlive any one input object, so they are reset both on entry and on exit; otherwise a key left
// held or bound by one test would show up in the next.
struct KeyWorld
{
  KeyWorld()
  {
    InputSystem::resetVirtualKeyMapping();
    InputSystem::resetPressedKeyRegistry();
    // The time-outs are in milliseconds, while updateHeldKeys takes seconds: 250 here is passed
    // between the 0.2 s and 0.3 s marks of the repeat test.
    Next::InputSystem::setInitialRepeatTimeOut(250u);
    Next::InputSystem::setSuccessiveRepeatTimeOut(100u);
    Next::InputSystem::setClickTimeOut(250u);
  }
  ~KeyWorld()
  {
    InputSystem::resetVirtualKeyMapping();
    InputSystem::resetPressedKeyRegistry();
  }
  // Queues and delivers in one go, so the events are already in the recorder when this returns. A
  // test that needs several events in one delivery queues them on input itself.
  void key(uint32_t p_Code, bool p_Down)
  {
    input.queueKeyEvent(p_Code, p_Down);
    input.deliverQueuedKeyEvents(&state);
  }
  Next::InputSystem input;
  KeyRecorder state;
};

TEST(EngineKeyEventInput, KeysReachTheSlotsThroughEveryBindingTheyDrive)
{
  struct Case
  {
    const char* label;
    std::vector<std::pair<uint32_t, bool>> keys;
    std::vector<std::string> events;
  };
  // No time passes between press and release in these cases, so each release of a pressed key is
  // followed by a click. Key 17 drives 64 and 72, and release and click come as a pair for one
  // virtual key before the next. A key without a matching binding is still reported, with virtual
  // key 0.
  const Case cases[] = {
      {"one key, two virtual keys", {{17u, true}, {17u, false}}, {"p17:64", "p17:72", "r17:64", "c17:64", "r17:72", "c17:72"}},
      {"a second key code of the same virtual key", {{244u, true}}, {"p244:85"}},
      {"an unbound key", {{30u, true}, {30u, false}}, {"p30:0", "r30:0", "c30:0"}},
      {"a modifier binding needs its modifier", {{31u, true}, {31u, false}, {29u, true}, {31u, true}},
       {"p31:0", "r31:0", "c31:0", "p29:0", "p31:109"}},
      {"a device's own repeat is no press; a release without press is none", {{18u, true}, {18u, true}, {57u, false}},
       {"p18:85"}},
  };
  for (const Case& c : cases)
  {
    // A new world for each case drops the keys, bindings and events of the last one. It has to
    // come before the bindings, because its constructor clears the mapping.
    KeyWorld world;
    InputSystem::setVirtualKey(64u, 17u, 0u, true, false, false);
    InputSystem::setVirtualKey(72u, 17u, 0u, true, false, false);
    InputSystem::setVirtualKey(85u, 18u, 0u, true, true, false);
    InputSystem::setVirtualKey(85u, 244u, 0u, true, true, false);
    // Modifier 4 is met while key 29 is held: the first press of 31 in the modifier case reports
    // virtual key 0, the one after 29 goes down reports 109.
    InputSystem::setVirtualKey(109u, 31u, 4u, true, false, false);
    for (const auto& [code, down] : c.keys)
      world.key(code, down);
    EXPECT_EQ(world.state.events, c.events) << c.label;
  }
}

TEST(EngineKeyEventInput, StatusArraysFollowHeldKeysUntilTheRegistryIsReset)
{
  KeyWorld world;
  InputSystem::setVirtualKey(85u, 18u, 0u, true, false, false);
  InputSystem::setVirtualKey(85u, 244u, 0u, true, false, false);
  // Binding a virtual key again to the same key replaces that binding.
  InputSystem::setVirtualKey(85u, 244u, 0u, false, false, false);
  EXPECT_EQ(InputSystem::getVirtualKeyMapping().count(85u), 2u);
  ASSERT_EQ(InputSystem::getKeyStatusArray().size(), InputSystem::kStatusCount);
  world.key(18u, true);
  world.key(244u, true);
  EXPECT_FLOAT_EQ(InputSystem::getKeyStatusArray()[18u], 1.0f);
  EXPECT_FLOAT_EQ(InputSystem::getVirtualKeyStatusArray()[85u], 1.0f);
  // Virtual key 85 has two keys down at this point. Its status may drop only when the last of them
  // goes up, so releasing 18 alone must leave it at 1.
  world.key(18u, false);
  EXPECT_FLOAT_EQ(InputSystem::getVirtualKeyStatusArray()[85u], 1.0f) << "the pad button still holds it";
  InputSystem::resetPressedKeyRegistry();
  EXPECT_FLOAT_EQ(InputSystem::getKeyStatusArray()[244u], 0.0f);
  EXPECT_FLOAT_EQ(InputSystem::getVirtualKeyStatusArray()[85u], 0.0f);
  // The presses and the release so far were recorded, so the list is emptied to let the checks
  // below see only what follows the reset.
  world.state.events.clear();
  world.key(244u, false);
  EXPECT_TRUE(world.state.events.empty()) << "a key pressed before the reset reports no release";
  // 600 stands for a code past the end of the status arrays, so this check needs kStatusCount to
  // be no more than 600.
  world.key(600u, true);
  EXPECT_TRUE(world.state.events.empty()) << "key codes beyond the arrays are dropped";
}

TEST(EngineKeyEventInput, HeldKeysRepeatWhereTheirBindingAllowsAndLongPressesAreNoClicks)
{
  KeyWorld world;
  InputSystem::setVirtualKey(64u, 17u, 0u, true, false, false);
  // The first flag is what allows repeats: key 256 is bound without it and is held just as long as
  // 17, yet reports only its press.
  InputSystem::setVirtualKey(108u, 256u, 0u, false, false, false);
  world.key(17u, true);
  world.key(256u, true);
  // 0.2 s: before the initial time-out; 0.3 s: the first repeat; then one per 0.1 s.
  for (const float seconds : {0.2f, 0.1f, 0.1f})
    InputSystem::updateHeldKeys(&world.state, seconds);
  // Key 17 has been held for 0.4 s, longer than the 0.25 s click time-out, so its release brings
  // no click. Key 256 stays down and is cleared by the world's destructor.
  world.key(17u, false);
  const std::vector<std::string> expected = {"p17:64", "p256:108", "P17:64", "P17:64", "r17:64"};
  EXPECT_EQ(world.state.events, expected);
}

TEST(EngineKeyEventInput, AVirtualKeysHoldTimeIsItsLongestHeldKeyAndARestartKeepsTheRepeatsInStep)
{
  KeyWorld world;
  InputSystem::setVirtualKey(86u, 30u, 0u, true, false, false);
  InputSystem::setVirtualKey(86u, 248u, 0u, true, false, false);
  EXPECT_FLOAT_EQ(InputSystem::getVirtualKeyHoldTime(86u), 0.0f) << "nothing held";
  world.key(30u, true);
  InputSystem::updateHeldKeys(&world.state, 0.2f);
  world.key(248u, true);
  // Key 30 has now been held for 0.2 + 0.1 = 0.3 s and key 248 for 0.1 s. The hold time is the
  // larger of the two, not the sum or the latest press.
  InputSystem::updateHeldKeys(&world.state, 0.1f);
  EXPECT_NEAR(InputSystem::getVirtualKeyHoldTime(86u), 0.3f, 1e-5f) << "the keyboard key, held longer";
  EXPECT_FLOAT_EQ(InputSystem::getVirtualKeyHoldTime(87u), 0.0f) << "a virtual key nothing drives";
  // Restarted 0.3 s in: the keyboard key's next repeat stays 0.1 s away, the pad's 0.15 s.
  InputSystem::resetVirtualKeyHoldTime(86u);
  EXPECT_FLOAT_EQ(InputSystem::getVirtualKeyHoldTime(86u), 0.0f);
  world.state.events.clear();
  // 0.12 s passes the 0.1 s that key 30 still had to wait, but not the 0.15 s of key 248. The next
  // step brings the total to 0.17 s, which lets 248 repeat while 30 is still short of its next 0.1
  // s. Had the restart also reset the repeat timers, both keys would wait the full 0.25 s again.
  InputSystem::updateHeldKeys(&world.state, 0.12f);
  EXPECT_EQ(world.state.events, std::vector<std::string>({"P30:86"}));
  InputSystem::updateHeldKeys(&world.state, 0.05f);
  EXPECT_EQ(world.state.events, std::vector<std::string>({"P30:86", "P248:86"}));
  world.key(30u, false);
  world.key(248u, false);
  EXPECT_FLOAT_EQ(InputSystem::getVirtualKeyHoldTime(86u), 0.0f) << "released";
}

TEST(EngineKeyEventInput, CursorAndWheelEventsComeInOrderWithTheKeys)
{
  KeyWorld world;
  // A move across a twentieth of the default 1280 x 720 window each way.
  world.input.queueCursorEvent(10.0f, 20.0f, 64.0f, -36.0f);
  // Queued directly instead of through key(), which would deliver at once and split the sequence.
  // The move before it gives 64 / 1280 = 0.05 and -36 / 720 = -0.05, recorded as 50 and -50.
  world.input.queueKeyEvent(30u, true);
  world.input.queueCursorWheelEvent(-2);
  world.input.deliverQueuedKeyEvents(&world.state);
  const std::vector<std::string> expected = {"m10,20:50,-50", "p30:0", "w-2"};
  EXPECT_EQ(world.state.events, expected);
}

// Receives the outcome of an asynchronous file request through the callback's user pointer. It
// must stay alive until deliverCompletions() has run, since the callback writes to it only then.
struct Completion
{
  uint32_t result = 0u;
  std::string bytes;
  int calls = 0;
};

TEST(EngineKeyEventInput, UserFileLoadsAndDeletesCompleteOnDelivery)
{
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "tessel_user_files_XXXXXX").string();
  // mkdtemp overwrites the X's in place with a unique ending, so it needs a writable buffer, and
  // the path below may be built only after it succeeds.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path directory(pattern);
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before anything loads it.
  std::ofstream(directory / "present.ini") << "KC_W=VK_JUMP\n";
  // A directory under the requested name exists but cannot be read as a file; this is what sets
  // the damaged result apart from not found.
  fs::create_directory(directory / "unusable.ini");
  struct Case
  {
    const char* file;
    uint32_t result;
    const char* bytes;
  } cases[] = {
      {"present.ini", PlatformSaveFileSystem::kLoadResultLoaded, "KC_W=VK_JUMP\n"},
      {"missing.ini", PlatformSaveFileSystem::kLoadResultNotFound, ""},
      {"unusable.ini", PlatformSaveFileSystem::kLoadResultDamaged, ""},
  };
  for (const Case& c : cases)
  {
    Completion completion;
    // The temporary path string is gone once this statement ends, before the delivery, so the
    // request cannot rely on the pointer after the call returns.
    PlatformSaveFileSystem::tryToLoadSaveFileAsync((directory / c.file).string().c_str(),
                                                   [](uint32_t p_Result, const uint8_t* p_Data, size_t p_Size, void* p_User) {
                                                     auto* done = static_cast<Completion*>(p_User);
                                                     done->result = p_Result;
                                                     // A null data pointer counts as zero bytes whatever
                                                     // the size says, so a failed load compares equal to
                                                     // the empty text in the table.
                                                     done->bytes.assign(reinterpret_cast<const char*>(p_Data), p_Data ? p_Size : 0u);
                                                     ++done->calls;
                                                   },
                                                   &completion);
    EXPECT_EQ(completion.calls, 0) << c.file << ": nothing completes before the delivery";
    EXPECT_EQ(PlatformSaveFileSystem::deliverCompletions(), 1u);
    EXPECT_EQ(completion.calls, 1) << c.file;
    EXPECT_EQ(completion.result, c.result) << c.file;
    EXPECT_EQ(completion.bytes, c.bytes) << c.file;
  }
  Completion deleted;
  PlatformSaveFileSystem::tryToDeleteSaveFileAsync((directory / "present.ini").string().c_str(),
                                                   [](uint32_t p_Result, void* p_User) {
                                                     static_cast<Completion*>(p_User)->result = p_Result;
                                                   },
                                                   &deleted);
  // A request without a callback still counts as a completion, and so does one for a file that is
  // not there: the delivery below reports two.
  PlatformSaveFileSystem::tryToDeleteSaveFileAsync((directory / "missing.ini").string().c_str(), nullptr, nullptr);
  EXPECT_TRUE(fs::exists(directory / "present.ini"));
  EXPECT_EQ(PlatformSaveFileSystem::deliverCompletions(), 2u);
  EXPECT_EQ(deleted.result, PlatformSaveFileSystem::kDeleteResultDeleted);
  EXPECT_FALSE(fs::exists(directory / "present.ini"));
  fs::remove_all(directory);
}
TEST(EngineKeyEventInput, UserFileStoresReplaceTheFileOnDelivery)
{
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "tessel_user_stores_XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path directory(pattern);
  // Old content under the same name, so that the first case shows a replacement and not an append.
  std::ofstream(directory / "bindings.json") << "old";
  fs::create_directory(directory / "blocked.json");
  struct Case
  {
    const char* file;
    const char* bytes;
    uint32_t result;
    // Null means that the content is not compared, as for the directory in the way; an empty
    // string is compared as empty content.
    const char* afterwards;
  } cases[] = {
      {"bindings.json", "{\"new\": 1}", PlatformSaveFileSystem::kStoreResultStored, "{\"new\": 1}"},
      {"fresh.json", "", PlatformSaveFileSystem::kStoreResultStored, ""},
      // A directory in the way: the write fails and leaves what is there.
      {"blocked.json", "{}", PlatformSaveFileSystem::kStoreResultFailed, nullptr},
      // A folder not made yet is made.
      {"missing/dir.json", "{}", PlatformSaveFileSystem::kStoreResultStored, "{}"},
  };
  for (const Case& c : cases)
  {
    Completion completion;
    // Declared in the loop body so that the buffer outlives the delivery; the pointer handed over
    // stays valid until the write has happened.
    const std::string bytes(c.bytes);
    PlatformSaveFileSystem::tryToStoreSaveFileAsync((directory / c.file).string().c_str(),
                                                    reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), true,
                                                    [](uint32_t p_Result, void* p_User) {
                                                      auto* done = static_cast<Completion*>(p_User);
                                                      done->result = p_Result;
                                                      ++done->calls;
                                                    },
                                                    &completion);
    EXPECT_EQ(completion.calls, 0) << c.file << ": nothing is written before the delivery";
    EXPECT_EQ(PlatformSaveFileSystem::deliverCompletions(), 1u);
    EXPECT_EQ(completion.calls, 1) << c.file;
    EXPECT_EQ(completion.result, c.result) << c.file;
    if (c.afterwards != nullptr)
    {
      std::ifstream file(directory / c.file, std::ios::binary);
      // The stream-buffer iterators read every byte, white space included, and the empty braces
      // are the end iterator.
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), c.afterwards) << c.file;
    }
    // Checked for the failed store as well: neither outcome may leave a file with the .tmp ending
    // next to the target.
    EXPECT_FALSE(fs::exists(directory / (std::string(c.file) + ".tmp"))) << c.file;
  }
  EXPECT_TRUE(fs::is_directory(directory / "blocked.json"));
  fs::remove_all(directory);
}

} // namespace
