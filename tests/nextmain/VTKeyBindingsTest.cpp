// The key-driven state's binding sets: how a set becomes the live virtual-key mapping
// (southpaw, look inversion, the forced right-stick look, modifiers, pad flags, sequences and
// the bound-key pairs), the preview into mapped keys, the preset files with their fallbacks,
// the custom files of the user directory and the pad-button icons of the menu's set.

#include "TesselCoreCombat.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreLog.h"
#include "TesselCorePlatformSaveFileSystem.h"
#include "VTActionStateWorld.h"
#include "VTGameStates.h"
#include "VTMainGameState.h"
#include "VTPlayWorld.h"
#include "VTUIMenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Vantrel::MainGameState;
namespace fs = std::filesystem;

// Gives a test a directory of its own, so that files written by one case cannot be read by the
// next; the directory goes with the object, also when a failed ASSERT leaves the test early.
class ScratchDirectory
{
public:
  ScratchDirectory()
  {
    std::string pattern = (fs::temp_directory_path() / "vt_key_bindings_XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in the string's own buffer, so after success the
    // pattern holds the real directory name. On failure the path stays empty.
    path = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
  }
  ~ScratchDirectory()
  {
    std::error_code error;
    // The overload with an error code reports a failed removal through that code instead of
    // throwing, which would end the process from inside a destructor.
    fs::remove_all(path, error);
  }
  void write(const char* p_Name, const std::string& p_Text) const
  {
    // Binary mode keeps the bytes as given, which the damaged-file tests rely on. The stream is a
    // temporary, so the file is flushed and closed when the statement ends and can be read
    // straight afterwards.
    std::ofstream(fs::path(path) / p_Name, std::ios::binary) << p_Text;
  }
  bool exists(const char* p_Name) const { return fs::exists(fs::path(path) / p_Name); }
  std::string path;
};

// Sets up the game and collects its log warnings for one case. The key mapping, the log listener
// and the two directories are process-wide, so the constructor and destructor bring them to a
// known state around each use.
struct BindingWorld
{
  BindingWorld()
  {
    InputSystem::resetVirtualKeyMapping();
    // The listener captures this object, so it must not outlive it. It is installed in the
    // constructor's body, after the game's set-up has run, so warnings from the set-up itself are
    // not collected. Entries of level 2 and above count as warnings.
    LogManager::getDefaultLog()->setListener([this](const LogEntry& p_Entry) {
      if (p_Entry.level >= 2)
        warnings.push_back(p_Entry.text.c_str());
    });
  }
  ~BindingWorld()
  {
    // Removed first: the members are destroyed after this body, and an entry logged during the
    // game's shutdown would otherwise be pushed into a vector that is already gone.
    LogManager::getDefaultLog()->setListener(nullptr);
    InputSystem::resetVirtualKeyMapping();
    Application::ms_GameRootPath = "";
    Application::setUserDirectory(".");
  }
  MainGameState& state() const { return *MainGameState::getInstance(); }
  // Builds a set from key name to action name pairs, in the same direction as a line of a binding
  // file. A key name given twice keeps its last value.
  static MainGameState::BindingSet set(std::initializer_list<std::pair<const char*, const char*>> p_Entries)
  {
    MainGameState::BindingSet set;
    for (const auto& [key, value] : p_Entries)
      set[key] = value;
    return set;
  }
  PlayWorld::GameSetUp setUp{Name32("Ostrakon 2")};
  std::vector<std::string> warnings;
};

// The live bindings of a virtual key to a key code: null when there is none.
const InputSystem::VirtualKeyBinding* liveBinding(uint32_t p_VirtualKey, uint32_t p_KeyCode)
{
  // One virtual key can be bound to several key codes at once, such as a keyboard key and a pad
  // button, so the whole range is searched. The result points into the live mapping and holds only
  // until that mapping is changed.
  auto [first, last] = InputSystem::getVirtualKeyMapping().equal_range(p_VirtualKey);
  for (auto entry = first; entry != last; ++entry)
  {
    if (entry->second.keyCode == p_KeyCode)
      return &entry->second;
  }
  return nullptr;
}

TEST(KeyBindingsApplier, TurnsASetIntoLiveBindingsWithItsSettings)
{
  struct Expected
  {
    // The first two numbers pick the binding; the rest are compared with its modifier, flag1
    // (repeats) and flag2 (interact). A set may produce more bindings than are listed, since only
    // the listed ones are looked up.
    uint32_t virtualKey;
    uint32_t keyCode;
    uint32_t modifier;
    bool repeats;
    bool interact;
  };
  struct Case
  {
    const char* label;
    MainGameState::BindingSet set;
    const char* southpaw;
    const char* vertical;
    const char* horizontal;
    std::vector<Expected> bound;
    // Pairs of virtual key and key code that must not exist. A key code of 0 means that the
    // virtual key must have no binding at all.
    std::vector<std::pair<uint32_t, uint32_t>> unbound;
  };
  // The numbers follow from the names beside them: KC_W on VK_MOVE_FORWARD is 64 on 17. The pair
  // 70 on 268, look up on the right stick's up, is expected even where the set does not name it,
  // because applying a set forces it. The forced entry goes through the same exchanges as the
  // others: southpaw turns it into 70 on 260, and vertical inversion into 71 on 268.
  const std::vector<Case> cases = {
      {"plain keys; interact carries its flag",
       BindingWorld::set({{"KC_W", "VK_MOVE_FORWARD"}, {"KC_E", "VK_INTERACT"}}),
       "false", "false", "false",
       {{64u, 17u, 0u, true, false}, {85u, 18u, 0u, true, true}, {70u, 268u, 0u, true, false}},
       {}},
      {"start and back do not repeat",
       BindingWorld::set({{"KC_X360_PAD_START", "VK_SHOW_MENU"}, {"KC_X360_PAD_BACK", "VK_TOGGLE_INVENTORY"}}),
       "false", "false", "false",
       {{108u, 256u, 0u, false, false}, {101u, 257u, 0u, false, false}},
       {}},
      {"southpaw swaps the stick directions but not the presses",
       BindingWorld::set({{"KC_X360_PAD_LTHUMB_UP", "VK_MOVE_FORWARD"},
                          {"KC_X360_PAD_LTHUMB_PRESS", "VK_SPRINT"},
                          {"KC_X360_PAD_RTHUMB_LEFT", "VK_LOOK_LEFT"}}),
       "true", "false", "false",
       {{64u, 268u, 0u, true, false}, {92u, 258u, 0u, true, false}, {68u, 262u, 0u, true, false},
        {70u, 260u, 0u, true, false}},
       {{64u, 260u}, {70u, 268u}}},
      {"vertical look inversion exchanges up and down",
       BindingWorld::set({{"KC_UP", "VK_LOOK_UP"}, {"KC_K", "VK_LOOK_CAM_DOWN"}, {"KC_LEFT", "VK_LOOK_LEFT"}}),
       "false", "true", "false",
       {{71u, 200u, 0u, true, false}, {80u, 37u, 0u, true, false}, {68u, 203u, 0u, true, false},
        {71u, 268u, 0u, true, false}},
       {{70u, 200u}}},
      {"horizontal look inversion exchanges left and right",
       BindingWorld::set({{"KC_LEFT", "VK_LOOK_LEFT"}, {"KC_J", "VK_LOOK_CAM_RIGHT"}, {"KC_UP", "VK_LOOK_UP"}}),
       "false", "false", "true",
       {{69u, 203u, 0u, true, false}, {78u, 36u, 0u, true, false}, {70u, 200u, 0u, true, false}},
       {{68u, 203u}}},
      {"modifiers give their flags; others none; a missing key skips the entry",
       BindingWorld::set({{"LCONTROL+KC_S", "VK_QUICKSAVE"},
                          {"RSHIFT+KC_L", "VK_QUICKLOAD"},
                          {"KC_X360_PAD_LTRIGGER+KC_X360_PAD_A", "VK_DODGE"},
                          {"KC_X360_PAD_RTRIGGER+KC_X360_PAD_B", "VK_JUMP"},
                          {"KC_Q+KC_A", "VK_AUTOSAVE"},
                          {"LCONTROL+KC_NOSUCHKEY", "VK_AUTOLOAD"}}),
       "false", "false", "false",
       {{109u, 31u, 4u, true, false}, {110u, 38u, 1u, true, false}, {100u, 244u, 256u, true, false},
        {99u, 245u, 512u, true, false}, {111u, 30u, 0u, true, false}},
       {}},
      {"the right stick up locks enemies yet still looks up",
       BindingWorld::set({{"KC_X360_PAD_RTHUMB_UP", "VK_LOCK_NEXT_ENEMY_WEST"}}),
       "false", "false", "false",
       {{70u, 268u, 0u, true, false}},
       {{117u, 268u}}},
      {"unknown keys and values are skipped", BindingWorld::set({{"KC_NOSUCHKEY", "VK_JUMP"}, {"KC_J", "VK_NOSUCHKEY"}}),
       "false", "false", "false", {{70u, 268u, 0u, true, false}}, {{99u, 0u}}},
  };
  for (const Case& c : cases)
  {
    // A fresh world for each case empties the live mapping; otherwise bindings of the previous
    // case could satisfy or break the lookups below.
    BindingWorld world;
    // The settings are passed as text and must be in place before the set is applied, since they
    // decide which key each entry ends up on.
    world.setUp.module->setPropertyValue(Name32("SouthpawEnabled"), c.southpaw);
    // The X axis setting is the vertical one: it exchanges up with down. The Y axis setting on the
    // next line exchanges left with right.
    world.setUp.module->setPropertyValue(Name32("CameraXAxisInverted"), c.vertical);
    world.setUp.module->setPropertyValue(Name32("CameraYAxisInverted"), c.horizontal);
    world.state().applyBindingSet(c.set);
    for (const Expected& e : c.bound)
    {
      const InputSystem::VirtualKeyBinding* binding = liveBinding(e.virtualKey, e.keyCode);
      // An ASSERT rather than an EXPECT, because the lines after it read through the pointer.
      ASSERT_NE(binding, nullptr) << c.label << ": " << e.virtualKey << " on " << e.keyCode;
      EXPECT_EQ(binding->modifier, e.modifier) << c.label << ": " << e.virtualKey;
      EXPECT_EQ(binding->flag1, e.repeats) << c.label << ": " << e.virtualKey;
      EXPECT_EQ(binding->flag2, e.interact) << c.label << ": " << e.virtualKey;
      EXPECT_FALSE(binding->flag3) << c.label;
    }
    for (const auto& [virtualKey, keyCode] : c.unbound)
    {
      if (keyCode == 0u)
        EXPECT_EQ(InputSystem::getVirtualKeyBinding(virtualKey), nullptr) << c.label << ": " << virtualKey;
      else
        EXPECT_EQ(liveBinding(virtualKey, keyCode), nullptr) << c.label << ": " << virtualKey << " on " << keyCode;
    }
    // The expected value is taken from the label: only the case whose label contains "locks
    // enemies" expects the flag to be set. Rewording that label, or using the phrase in another
    // one, changes what is tested.
    EXPECT_EQ(world.state().m_RightStickLocksEnemies, std::string(c.label).find("locks enemies") != std::string::npos)
        << c.label;
  }
}

TEST(KeyBindingsApplier, MarksBoundKeyPairsBySideOfTheKeyCodeAndBindsSequences)
{
  BindingWorld world;
  // Both names are registered before the set is applied, since a value that is not a virtual key
  // is taken as a sequence only when the manager knows it. "seq_unknown" is left out on purpose
  // and must give no entry.
  TimedActionSequenceManager::getInstance()->addSequence(Name32("seq_first"), Name32());
  TimedActionSequenceManager::getInstance()->addSequence(Name32("seq_second"), Name32());
  MainGameState& state = world.state();
  // The set goes straight to the applier and is not stored among the state's own sets, so the
  // initialisation further down does not bring these keys back.
  state.applyBindingSet(BindingWorld::set({{"KC_MOUSE6", "VK_DODGE"},
                                           {"KC_X360_PAD_A", "VK_JUMP"},
                                           {"KC_2", "VK_SWAP_INJECTABLES"},
                                           {"KC_X360_PAD_RTRIGGER", "VK_USE_ITEM"},
                                           {"KC_F", "VK_ACTION_DRONE"},
                                           {"KC_J", "seq_first"},
                                           {"LCONTROL+KC_J", "seq_second"},
                                           {"KC_H", "seq_unknown"}}));
  // Each pair is two flags: index 0 for the pad and index 1 for the keyboard and mouse. The side
  // is decided by the key code, and the first two rows test the border: 243 (KC_MOUSE6) still
  // counts as keyboard, 244 (pad A) as pad.
  struct Pair
  {
    const char* name;
    const bool* pair;
    bool pad;
    bool keyboard;
  } pairs[] = {
      {"dodge on 243", state.m_DodgeBound, false, true},      {"jump on 244", state.m_JumpBound, true, false},
      {"swap injectables", state.m_SwapInjectablesBound, false, true}, {"use item", state.m_UseItemBound, true, false},
      {"action drone", state.m_ActionDroneBound, false, true}, {"spare, never set", state.m_SpareBound, false, false},
  };
  for (const Pair& p : pairs)
  {
    EXPECT_EQ(p.pair[0], p.pad) << p.name;
    EXPECT_EQ(p.pair[1], p.keyboard) << p.name;
  }
  // "LCONTROL+KC_J" comes after "KC_J" and binds the same key code: the later sequence stays.
  ASSERT_EQ(state.m_KeySequenceBindings.size(), 1u);
  // Key code 36 is KC_J. The table is keyed by the key code alone, so the LCONTROL modifier does
  // not give the second sequence a place of its own.
  EXPECT_EQ(state.m_KeySequenceBindings.at(36u), Name32("seq_second"));

  // A new initialisation forgets the pairs it owns and the sequences, and keeps the drone's.
  state.initInputBindings();
  EXPECT_FALSE(state.m_DodgeBound[1]);
  EXPECT_FALSE(state.m_JumpBound[0]);
  EXPECT_TRUE(state.m_ActionDroneBound[1]);
  EXPECT_TRUE(state.m_KeySequenceBindings.empty());
}

TEST(KeyBindingsApplier, InitialisationBindsKeyboardAndPadOfTheSchemeSideBySide)
{
  BindingWorld world;
  MainGameState& state = world.state();
  // The first argument is the preset and the second the device: 1 for keyboard and mouse, 2 for
  // the pad. Preset 1 belongs to the scheme "Option1" chosen below; the set under preset 0 is
  // there to show that it is not picked up.
  state.getBindingSet(1u, 1u) = BindingWorld::set({{"KC_E", "VK_INTERACT"}, {"KC_W", "VK_MOVE_FORWARD"}});
  state.getBindingSet(1u, 2u) = BindingWorld::set({{"KC_X360_PAD_A", "VK_INTERACT"}});
  state.getBindingSet(0u, 1u) = BindingWorld::set({{"KC_Q", "VK_INTERACT"}});
  // A binding that no set contains, put into the live mapping beforehand. It can only disappear if
  // the initialisation empties the mapping first.
  InputSystem::setVirtualKey(99u, 57u, 0u, true, false, false);
  world.setUp.module->setPropertyValue(Name32("ControlScheme"), "Option1");
  state.initInputBindings();
  EXPECT_NE(liveBinding(85u, 18u), nullptr) << "the keyboard set of the scheme";
  EXPECT_NE(liveBinding(85u, 244u), nullptr) << "the pad set beside it";
  EXPECT_NE(liveBinding(64u, 17u), nullptr);
  EXPECT_EQ(liveBinding(85u, 16u), nullptr) << "another scheme's set";
  EXPECT_EQ(liveBinding(99u, 57u), nullptr) << "an inactive state starts from an empty mapping";
  EXPECT_FLOAT_EQ(state.m_InputBlockTimer, 1.0f);
  // The forced right-stick entry belongs to the live mapping only. Written back into the stored
  // set, it would also turn up in whatever is made from that set later.
  EXPECT_EQ(state.getBindingSet(1u, 2u).count("KC_X360_PAD_RTHUMB_UP"), 0u) << "the state's set is left as it was";
}

TEST(KeyBindingsApplier, MappedKeysFollowThePresetWithoutTheLiveMapping)
{
  BindingWorld world;
  MainGameState& state = world.state();
  state.getBindingSet(2u, 2u) = BindingWorld::set(
      {{"KC_X360_PAD_START", "VK_SHOW_MENU"}, {"KC_X360_PAD_BACK", "VK_TOGGLE_INVENTORY"}, {"KC_X360_PAD_LTHUMB_UP", "VK_MOVE_FORWARD"}});
  world.setUp.module->setPropertyValue(Name32("SouthpawEnabled"), "true");
  InputSystem::MappedKeys keys;
  // A leftover entry that the preview has to drop. Without the emptying, the count below would be
  // 4 instead of 3.
  InputSystem::setVirtualKey(keys, 1u, 1u, 0u, false, false, false);
  state.buildMappedKeys(2u, keys, 2u);
  ASSERT_EQ(keys.size(), 3u) << "emptied first, and no forced right-stick entry";
  // Indexed by key code so that the checks do not depend on the order of the preview. This works
  // because the three keys have different codes.
  std::map<uint32_t, InputSystem::MappedKey> byCode;
  for (const InputSystem::MappedKey& key : keys)
    byCode[key.binding.keyCode] = key;
  EXPECT_FALSE(byCode.at(256u).binding.flag1) << "start does not repeat";
  // Here the preview differs from the live mapping, where the applier binds back without repeat,
  // as it does start.
  EXPECT_TRUE(byCode.at(257u).binding.flag1) << "back does in the preview";
  // Southpaw is switched on above, yet the left stick's up (260) keeps move forward (64). The
  // applier would have put it on 268.
  EXPECT_EQ(byCode.at(260u).virtualKey, 64u) << "no southpaw exchange";
  EXPECT_TRUE(InputSystem::getVirtualKeyMapping().empty());
  EXPECT_FALSE(state.m_RightStickLocksEnemies);
}

TEST(KeyBindingsFiles, PresetPathsFallBackToTheDevicesDefault)
{
  BindingWorld world;
  ScratchDirectory root;
  // The file name is appended directly to the root path, so the trailing slash is needed.
  const std::string rootPath = root.path + "/";
  Application::ms_GameRootPath = rootPath.c_str();
  root.write("bindings_pad_default.ini", "KC_X360_PAD_A=VK_INTERACT\n");
  root.write("bindings_pad_option2.ini", "KC_X360_PAD_B=VK_INTERACT\n");
  root.write("bindings_mkb_default.ini", "KC_E=VK_INTERACT\n");
  // Pad preset 1 has no file here and falls back to the pad's default, while preset 2 has its own.
  // The keyboard has only a default file, which serves preset 2 as well. Preset 3, the custom one,
  // is no preset file and gives an empty path for both devices.
  struct Case
  {
    uint32_t preset;
    uint32_t device;
    const char* file;
  } cases[] = {
      {0u, 2u, "bindings_pad_default.ini"}, {1u, 2u, "bindings_pad_default.ini"}, {2u, 2u, "bindings_pad_option2.ini"},
      {0u, 1u, "bindings_mkb_default.ini"}, {2u, 1u, "bindings_mkb_default.ini"}, {3u, 2u, ""},
      {3u, 1u, ""},
  };
  for (const Case& c : cases)
  {
    const std::string expected = *c.file != '\0' ? rootPath + c.file : std::string();
    EXPECT_EQ(std::string(MainGameState::getPresetBindingsPath(c.preset, c.device).c_str()), expected)
        << c.preset << "/" << c.device;
  }
  MainGameState& state = world.state();
  // Loading goes through the same fallback, so a preset without a file of its own ends up with the
  // contents of the device's default.
  state.loadBindingPresets();
  EXPECT_EQ(state.getBindingSet(1u, 2u).at("KC_X360_PAD_A"), "VK_INTERACT");
  EXPECT_EQ(state.getBindingSet(2u, 2u).at("KC_X360_PAD_B"), "VK_INTERACT");
  EXPECT_EQ(state.getBindingSet(2u, 1u).at("KC_E"), "VK_INTERACT");
}

TEST(ReliabilityKeyBindings, APresetFileWithoutBindingsIsReportedAndUnknownLinesAreNamed)
{
  BindingWorld world;
  ScratchDirectory root;
  const std::string rootPath = root.path + "/";
  Application::ms_GameRootPath = rootPath.c_str();
  // One good line, twelve unknown keys and one known key with an unknown action: thirteen lines to
  // report, three more than are named one by one.
  std::string unknown = "KC_E=VK_INTERACT\n";
  for (int i = 0; i < 12; ++i)
    unknown += "KC_NOSUCHKEY" + std::to_string(i) + "=VK_INTERACT\n";
  unknown += "KC_Q=VK_NO_SUCH_ACTION\n";
  root.write("bindings_mkb_default.ini", unknown);
  root.write("bindings_pad_default.ini", "KC_X360_PAD_A=VK_INTERACT\n");
  // The length is passed because the data contains a zero byte, at which a plain C string would
  // end. The 12 bytes are the four special ones, the seven of " random" and the literal's own
  // terminator.
  root.write("bindings_pad_option1.ini", std::string("\x01\xfe\x00\x7f random", 12));
  root.write("bindings_pad_option2.ini", "");
  MainGameState& state = world.state();
  state.loadBindingPresets();
  // The pad's later presets keep controls: the device's first preset stands in.
  EXPECT_EQ(state.getBindingSet(1u, 2u), BindingWorld::set({{"KC_X360_PAD_A", "VK_INTERACT"}}));
  EXPECT_EQ(state.getBindingSet(2u, 2u), BindingWorld::set({{"KC_X360_PAD_A", "VK_INTERACT"}}));
  // Counts the collected warnings that contain a text, so the checks below also catch a message
  // that is repeated too often.
  const auto logged = [&world](const std::string& p_Text) {
    return std::count_if(world.warnings.begin(), world.warnings.end(),
                         [&p_Text](const std::string& p_Line) { return p_Line.find(p_Text) != std::string::npos; });
  };
  EXPECT_EQ(logged("bindings_pad_option1.ini"), 1);
  EXPECT_EQ(logged("bindings_pad_option2.ini' hold no binding"), 1);
  // Thirteen unknown lines in each keyboard preset's file (all three read the default): ten
  // named, then a count.
  EXPECT_EQ(logged("bindings_mkb_default.ini' bind "), 30);
  EXPECT_EQ(logged("... and 3 more in"), 3);
}

// A damaged line is named as a person can read it: its unprintable bytes escaped, a long value
// cut; a file of nothing the game knows keeps the earlier bindings in one line.
TEST(ReliabilityKeyBindings, ADamagedPresetLineIsReportedEscapedAndCut)
{
  BindingWorld world;
  ScratchDirectory root;
  const std::string rootPath = root.path + "/";
  Application::ms_GameRootPath = rootPath.c_str();
  // The second line has unprintable bytes in its key and a value of 100000 characters, so a single
  // line tests both the escaping and the cutting.
  root.write("bindings_mkb_default.ini", "KC_E=VK_INTERACT\nKC_\x01\xfe=" + std::string(100000u, 'x') + "\n");
  root.write("bindings_pad_default.ini", "KC_X360_PAD_A=VK_INTERACT\n");
  root.write("bindings_pad_option1.ini", "KC_\x01NOSUCH=\xfe\xff\nKC_NOSUCH2=VK_NO_SUCH\n");
  root.write("bindings_pad_option2.ini", "");
  MainGameState& state = world.state();
  state.loadBindingPresets();
  EXPECT_EQ(state.getBindingSet(1u, 2u), BindingWorld::set({{"KC_X360_PAD_A", "VK_INTERACT"}}));
  size_t damaged = 0u;
  size_t unknownOnly = 0u;
  for (const std::string& line : world.warnings)
  {
    // The failure message is cut as well, so that a line that was not shortened does not flood the
    // test's output.
    EXPECT_LT(line.size(), 400u) << line.substr(0u, 400u);
    EXPECT_EQ(line.find('\x01'), std::string::npos);
    // The backslashes are doubled, so this looks for the written-out escape with upper-case
    // hexadecimal digits, not for the raw bytes.
    damaged += line.find("KC_\\x01\\xFE") != std::string::npos ? 1u : 0u;
    unknownOnly += line.find("bindings_pad_option1.ini") != std::string::npos ? 1u : 0u;
  }
  // Each of the three keyboard presets reads the default file.
  EXPECT_EQ(damaged, 3u);
  // Both lines of this file are unknown, yet it is mentioned only once: a file that gives nothing
  // usable gets one summary instead of a warning for each line.
  EXPECT_EQ(unknownOnly, 1u);
}

// A device whose binding files give nothing the game can use keeps the bindings the game ships,
// said once however many presets read the file.
TEST(ReliabilityKeyBindings, AnEmptyOrUnusableDefaultPresetKeepsTheShippedBindings)
{
  struct Case
  {
    const char* label;
    const char* keyboardFile; // null: no keyboard file at all
    // Part of a warning that must appear exactly once, even though all three keyboard presets read
    // the same file.
    const char* said;
  };
  const Case cases[] = {
      {"an empty file", "", "bindings_mkb_default.ini' hold no binding: the shipped default bindings are kept"},
      {"random bytes", "\x01\xfe\x7f random \xff", "bindings_mkb_default.ini' hold no binding"},
      {"only lines the game does not know", "KC_NOSUCH=VK_INTERACT\nKC_Q=VK_NO_SUCH_ACTION\n",
       "bindings_mkb_default.ini' hold no binding the game knows: the shipped default bindings are kept"},
      {"no file", nullptr, "Could not read the key bindings '"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    BindingWorld world;
    ScratchDirectory root;
    const std::string rootPath = root.path + "/";
    Application::ms_GameRootPath = rootPath.c_str();
    if (c.keyboardFile != nullptr)
      root.write("bindings_mkb_default.ini", c.keyboardFile);
    root.write("bindings_pad_default.ini", "KC_X360_PAD_A=VK_INTERACT\n");
    MainGameState& state = world.state();
    state.loadBindingPresets();
    for (uint32_t preset = 0u; preset < 3u; ++preset)
    {
      const MainGameState::BindingSet& set = state.getBindingSet(preset, 1u);
      // Stops the test before at() could throw on a missing key. KC_W and KC_ESCAPE occur in none
      // of the files written here, so they can only come from the shipped bindings.
      ASSERT_EQ(set.count("KC_W"), 1u) << preset;
      EXPECT_EQ(set.at("KC_W"), "VK_MOVE_FORWARD");
      EXPECT_EQ(set.at("KC_ESCAPE"), "VK_SHOW_MENU");
    }
    // The pad's own file still stands.
    EXPECT_EQ(state.getBindingSet(0u, 2u), BindingWorld::set({{"KC_X360_PAD_A", "VK_INTERACT"}}));
    size_t said = 0u;
    size_t kept = 0u;
    for (const std::string& line : world.warnings)
    {
      said += line.find(c.said) != std::string::npos ? 1u : 0u;
      kept += line.find("the shipped default bindings are kept") != std::string::npos ? 1u : 0u;
    }
    EXPECT_EQ(said, 1u);
    // Checked apart from the case's own text, because not every case's text includes this phrase:
    // with random bytes or no file the player must still be told, once, that the defaults stay.
    EXPECT_EQ(kept, 1u);
  }
}

TEST(KeyBindingsFiles, CustomFilesReplaceTheDefaultOnlyWithBindings)
{
  struct Case
  {
    const char* label;
    // Null: no file; "dir": a directory where the file should be.
    const char* content;
    const char* answer;
    bool custom;
    bool warned;
    bool fileKept;
  };
  // Starts with a valid binding followed by 1 MiB of comment characters, 1048589 bytes in all. If
  // the file were read in spite of its size, KC_J would show up in the set and the case would
  // fail.
  const std::string oversized = "KC_J=VK_JUMP\n" + std::string(1024u * 1024u, ';');
  const Case cases[] = {
      {"a file with bindings", "KC_J=VK_JUMP\n[section]\nKC_NOSUCHKEY=VK_DODGE\n", "continue", true, false, true},
      {"a file without bindings", "; nothing here\n", "continue", false, false, true},
      {"a file over the size limit", oversized.c_str(), "continue", false, true, true},
      {"no file", nullptr, "continue", false, false, false},
      {"an unusable file, deletion confirmed", "dir", "continue", false, true, false},
      {"an unusable file, deletion declined", "dir", "cancel", false, true, true},
  };
  for (const Case& c : cases)
  {
    BindingWorld world;
    ScratchDirectory user;
    Application::setUserDirectory(user.path.c_str());
    ::setenv("TESSEL_MESSAGE_BOX_ANSWER", c.answer, 1);
    // A directory under the file's name exists but cannot be read as a file, which leads to the
    // question whether to delete it.
    if (c.content != nullptr && std::string(c.content) == "dir")
      fs::create_directory(fs::path(user.path) / "bindingsPadCustom.ini");
    else if (c.content != nullptr)
      user.write("bindingsPadCustom.ini", c.content);
    MainGameState& state = world.state();
    // Preset 0 supplies the fallback for each device. The custom pad set starts with a stale entry
    // that must be gone in every case, whether the file or the default replaces it.
    state.getBindingSet(0u, 2u) = BindingWorld::set({{"KC_X360_PAD_A", "VK_INTERACT"}});
    state.getBindingSet(3u, 2u) = BindingWorld::set({{"KC_X360_PAD_Y", "VK_LEFT_OVER"}});
    state.getBindingSet(0u, 1u) = BindingWorld::set({{"KC_E", "VK_INTERACT"}});
    // This only starts the loads; their results arrive with deliverCompletions. If a message box
    // is then showing, it is answered by hand, 1 to continue and 0 to cancel, and the second
    // delivery completes what the answer set going.
    state.loadCustomBindings();
    PlatformSaveFileSystem::deliverCompletions();
    if (Tessel::UI3D::MessageBoxGameState::isShowing())
      Tessel::UI3D::MessageBoxGameState::answer(std::string(c.answer) == "continue" ? 1u : 0u);
    PlatformSaveFileSystem::deliverCompletions();
    ::unsetenv("TESSEL_MESSAGE_BOX_ANSWER");
    // A custom file's entries are stored without checking their names: KC_NOSUCHKEY stays in the
    // set, and only the applier skips it. The section line leaves no entry.
    const MainGameState::BindingSet expected =
        c.custom ? BindingWorld::set({{"KC_J", "VK_JUMP"}, {"KC_NOSUCHKEY", "VK_DODGE"}})
                 : BindingWorld::set({{"KC_X360_PAD_A", "VK_INTERACT"}});
    EXPECT_EQ(state.getBindingSet(3u, 2u), expected) << c.label;
    EXPECT_EQ(state.getBindingSet(3u, 1u), BindingWorld::set({{"KC_E", "VK_INTERACT"}})) << c.label << ": keyboard";
    // Compared both ways: a missing warning fails the case, and so does an unexpected one, for
    // example for a file that simply does not exist.
    EXPECT_EQ(!world.warnings.empty(), c.warned) << c.label;
    EXPECT_EQ(user.exists("bindingsPadCustom.ini"), c.fileKept) << c.label;
    // The menu's copies follow the loaded sets.
    auto* menu = dynamic_cast<Vantrel::UIMenu*>(GameStateManager::getInstance()->getGameStateByName(Name32("Menu")));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->bindingTables[MainGameState::bindingSetIndex(3u, 2u)], expected) << c.label;
  }
}

// The start-up reads the preset files, starts the custom files' loads and pushes the game mode's
// states at once; the files arrive with the next frame's deliveries. Under the custom scheme the
// state on top then plays with the custom files' keys; other schemes keep their own.
TEST(KeyMainLetterBindings, CustomFilesArrivingAfterThePushBindTheCustomSchemesKeys)
{
  struct Case
  {
    const char* scheme;
    bool custom;
  } const cases[] = {{"Custom", true}, {"Default", false}, {"Option1", false}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.scheme);
    // The game's world with its player, which the pushed states take up.
    ActionStateTest::World world;
    // This test uses the other world, which does not reset the key mapping or the directories.
    // Being declared after that world, the object restores them while the game still exists, and
    // also when an ASSERT returns early.
    struct Restore
    {
      ~Restore()
      {
        InputSystem::resetVirtualKeyMapping();
        Application::ms_GameRootPath = "";
        Application::setUserDirectory(".");
      }
    } restore;
    ScratchDirectory root;
    ScratchDirectory user;
    const std::string rootPath = root.path + "/";
    Application::ms_GameRootPath = rootPath.c_str();
    Application::setUserDirectory(user.path.c_str());
    root.write("bindings_mkb_default.ini", "KC_E=VK_INTERACT\nKC_W=VK_MOVE_FORWARD\n");
    root.write("bindings_pad_default.ini", "KC_X360_PAD_A=VK_INTERACT\n");
    // The custom files give VK_INTERACT other keys than the presets do, Q and pad Y instead of E
    // and pad A, so the live mapping shows which files are in use.
    user.write("bindings_mkb_custom.ini", "KC_F1=VK_SHOW_PLAYER_POSITION\nKC_Q=VK_INTERACT\n");
    user.write("bindingsPadCustom.ini", "KC_X360_PAD_Y=VK_INTERACT\n");
    world.module->setPropertyValue(Name32("ControlScheme"), c.scheme);
    // The position key is a development key: bound only while the game runs with cheats.
    world.module->setCheatsEnabled(true);
    MainGameState& state = *MainGameState::getInstance();
    state.loadBindingPresets();
    state.loadCustomBindings();
    GameStateManager& states = *GameStateManager::getInstance();
    // The states are pushed before the completions are delivered, so they first bind without the
    // custom files. Main is pushed last and is the state on top when the files arrive.
    ASSERT_TRUE(states.pushGameState(Name32("NextMain")));
    ASSERT_TRUE(states.pushGameState(Name32("Main")));
    // The key codes are looked up by name. The check for at least 1 makes sure F1 was found; with
    // a code of 0 the comparisons below would say nothing about the key.
    const uint32_t f1 = InputSystem::getKeyMapKeyCode("KC_F1");
    const uint32_t q = InputSystem::getKeyMapKeyCode("KC_Q");
    const uint32_t e = InputSystem::getKeyMapKeyCode("KC_E");
    ASSERT_GE(f1, 1u);
    EXPECT_EQ(liveBinding(133u, f1), nullptr) << "the custom files have not arrived";
    PlatformSaveFileSystem::deliverCompletions();
    EXPECT_EQ(liveBinding(133u, f1) != nullptr, c.custom) << "the custom keyboard file's position key";
    EXPECT_EQ(liveBinding(85u, q) != nullptr, c.custom);
    EXPECT_EQ(liveBinding(85u, 247u) != nullptr, c.custom) << "the custom pad file's Y";
    // Under the custom scheme the preset's keys must be gone, not merely joined by the custom
    // ones; under the others the custom files must leave the mapping alone.
    EXPECT_EQ(liveBinding(85u, e) != nullptr, !c.custom) << "the preset's key";
    EXPECT_EQ(liveBinding(85u, 244u) != nullptr, !c.custom) << "the preset's pad A";
    // Popped at the end of each round, while the world and its player still exist, so that the
    // next scheme starts with an empty stack.
    states.popAllGameStates();
  }
}

TEST(KeyBindingsFiles, PadButtonIconsComeFromTheMenusSet)
{
  BindingWorld world;
  auto* menu = dynamic_cast<Vantrel::UIMenu*>(GameStateManager::getInstance()->getGameStateByName(Name32("Menu")));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(MainGameState::getPadButtonIconName("VK_INTERACT", true), Name32::Blank) << "an empty set";
  world.state().getBindingSet(0u, 2u) =
      BindingWorld::set({{"KC_X360_PAD_A", "VK_INTERACT"}, {"KC_X360_PAD_START", "VK_SHOW_MENU"}, {"KC_X360_PAD_DPAD_DOWN", "VK_USE_ITEM"}});
  // The icons are looked up in the menu's own copy, so a change to the state's set has no effect
  // on them until it is copied.
  menu->copyBindingTables();
  struct Case
  {
    const char* virtualKey;
    bool large;
    Name32 icon;
  } cases[] = {
      {"VK_INTERACT", true, Name32("btn_a_64")},      {"VK_INTERACT", false, Name32(0x04130e07u)},
      {"VK_USE_ITEM", true, Name32("dpad_down_64")},  {"VK_SHOW_MENU", true, Name32(0x37deec22u)},
      {"VK_JUMP", true, Name32(0x37deec22u)},         {"VK_JUMP", false, Name32(0x37dbeb6au)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MainGameState::getPadButtonIconName(c.virtualKey, c.large), c.icon) << c.virtualKey << " " << c.large;
}
} // namespace
