// The game data the module reads at start-up: game mode, start level, unreadable files and
// the build information.

#include "TesselCoreApplication.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreResourcePackage.h"
#include "VTApplicationModule.h"
#include "renderer/support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::String;
using Vantrel::VantrelAppModule;

// Checks how the module turns start-up data into a game mode, a start level and a build text,
// partly through static helpers and partly through files written below a temporary game root. The
// fixture points the global root path at that directory, makes a fresh data package and collects
// log entries of level 2, so a test can count the reports a bad file causes. The list in
// bin/levels.bin feeds the choice of start level, which ends up as the level manager's main level
// name. Tests that call initPostRenderWindow drop the main level and shut the module down
// themselves, because TearDown puts back only the root path, the listener and the package.
constexpr Name32 kMenuLevel(0x6A5B2565u);

// Points the module's data reads at a temporary game root for the length of a test.
class DataFiles : public testing::Test
{
protected:
  // The order matters: the root string is complete before its pointer is published, and the
  // package is made before a test can read through it.
  void SetUp() override
  {
    // The trailing slash is needed because file names are appended to the root directly, as in
    // m_Root + "bin".
    m_Root = m_Directory.path("") + "/";
    m_PreviousRoot = Application::ms_GameRootPath;
    // The global holds a bare pointer into m_Root's buffer, so m_Root must not be changed or
    // destroyed until TearDown has put the previous root back.
    Application::ms_GameRootPath = m_Root.c_str();
    // The data files are read through the package the start-up makes for them; one left by
    // an earlier test would carry its read count.
    ResourcePackageManager::getInstance()->clear();
    // The tests find this package again under the name BinData to read its count, so the name here
    // and there must match.
    ResourcePackageManager::getInstance()->createResourcePackage(Name32("BinData"), Name32("ResourcePackageDirectory"));
    // setListener returns the listener it replaces, which is kept for TearDown. Only entries of
    // level 2 are collected; warnings come as level 3 and need a listener of their own.
    m_PreviousListener = LogManager::getDefaultLog()->setListener([this](const LogEntry& p_Entry) {
      if (p_Entry.level == 2)
        m_Reports.emplace_back(p_Entry.text.c_str());
    });
  }
  void TearDown() override
  {
    // The listener captures this, so it has to be gone before the fixture's members are destroyed.
    LogManager::getDefaultLog()->setListener(m_PreviousListener);
    Application::ms_GameRootPath = m_PreviousRoot;
    ResourcePackageManager::getInstance()->clear();
  }
  // Creates or overwrites a file below the game root. It makes no directories, so a test that
  // writes into bin/ or gamemodes/ creates them first. The stream closes at the end of the
  // function, which puts the whole text on disk before the module reads it.
  void write(const std::string& p_Name, const std::string& p_Text)
  {
    std::ofstream file(m_Root + p_Name);
    file << p_Text;
  }

  Tessel::Renderer::Testing::TemporaryDirectory m_Directory{"vantrel-data"};
  std::string m_Root;
  const char* m_PreviousRoot = "";
  Log::Listener m_PreviousListener;
  // Texts of the level 2 log entries in the order they came; tests index into it, so a new report
  // in the middle shifts the later ones.
  std::vector<std::string> m_Reports;
};

TEST(VTAppData, GameModeAndStartLevel)
{
  // An empty mode becomes "Default", and a name that merely contains NextUI, such as "xNextUIy",
  // is cut down to "NextUI". The other names pass unchanged.
  const struct
  {
    const char* mode;
    const char* normalized;
  } modes[] = {{"", "Default"}, {"None", "None"}, {"xNextUIy", "NextUI"}, {"Demo", "Demo"}, {"PreviewMode", "PreviewMode"}};
  for (const auto& m : modes)
    EXPECT_EQ(VantrelAppModule::normalizeGameMode(m.mode), m.normalized) << m.mode;
  // The check looks for "Demo" anywhere in the name and minds the case: "BigDemoBuild" counts,
  // "demo" does not.
  EXPECT_TRUE(VantrelAppModule::isDemoGameMode("BigDemoBuild"));
  EXPECT_FALSE(VantrelAppModule::isDemoGameMode("demo"));

  VantrelAppModule module(Name32("Ostrakon 2"));
  // A new module already has a configured start level, before any data is read.
  EXPECT_EQ(module.getStartingLevelName(), Name32("empty_arena"));
  // Default and NextUI go to the menu level whatever is configured. None takes the configured
  // name, even when the level list holds only "other", and falls back to the first list entry when
  // that name is blank.
  const struct
  {
    const char* mode;
    Name32 starting;
    std::vector<Name32> levels;
    Name32 start;
  } cases[] = {{"Default", Name32("empty_arena"), {Name32("empty_arena")}, kMenuLevel},
               {"NextUI", Name32("empty_arena"), {}, kMenuLevel},
               {"None", Name32("empty_arena"), {Name32("other")}, Name32("empty_arena")},
               {"None", Name32::Blank, {Name32("first"), Name32("second")}, Name32("first")},
               // An empty list leaves the invalid name for the level manager to report.
               {"None", Name32::Blank, {}, Name32::Blank}};
  for (const auto& c : cases)
  {
    // The module is shared by the cases, so both inputs are set each time and nothing is left from
    // the case before.
    module.setStartingLevelName(c.starting);
    module.setLevelNames(c.levels);
    EXPECT_EQ(module.chooseStartLevel(c.mode), c.start) << c.mode << " " << c.levels.size();
  }
}

TEST_F(DataFiles, UnknownGameModeIsReportedOnceAndStartsAsTheDefault)
{
  std::filesystem::create_directories(m_Root + "gamemodes");
  write("gamemodes/Described.gamemode.json", R"({"startLevel": "empty_arena"})");
  // A level the data knows only by its hash.
  write("gamemodes/Hashed.gamemode.json", R"({"startLevel": "0x2D101D29"})");
  std::vector<std::string> warnings;
  // Replaces the fixture's listener for this test, because an unknown mode is logged at level 3.
  // It captures a local vector by reference and is therefore taken out again at the end.
  const Log::Listener previous = LogManager::getDefaultLog()->setListener([&warnings](const LogEntry& p_Entry) {
    if (p_Entry.level == 3)
      warnings.emplace_back(p_Entry.text.c_str());
  });
  VantrelAppModule module(Name32("Ostrakon 2"));
  // Both levels that the description files name are in the module's list, one by name and one by
  // bare hash.
  module.setLevelNames({Name32("empty_arena"), Name32(0x2D101D29u)});
  // Modes that contain Demo or Preview have no description file here and still bring no warning.
  // "../Described" counts as unknown and starts at the menu level.
  const struct
  {
    const char* mode;
    Name32 start;
    bool reported;
  } cases[] = {{"NoSuchMode", kMenuLevel, true},     {"Default", kMenuLevel, false},
               {"BigDemoBuild", kMenuLevel, false},  {"Preview02Mode", kMenuLevel, false},
               {"Described", Name32("empty_arena"), false}, {"../Described", kMenuLevel, true},
               {"Hashed", Name32(0x2D101D29u), false}};
  for (const auto& c : cases)
  {
    warnings.clear();
    EXPECT_EQ(module.chooseStartLevel(c.mode), c.start) << c.mode;
    // This must be an assertion that ends the test, since the next step reads warnings[0].
    ASSERT_EQ(warnings.size(), c.reported ? 1u : 0u) << c.mode;
    if (c.reported)
      EXPECT_NE(warnings[0].find(std::string("Unknown game mode '") + c.mode + "'"), std::string::npos) << warnings[0];
  }
  LogManager::getDefaultLog()->setListener(previous);
}

TEST_F(DataFiles, UnreadableDataFilesAreReportedByName)
{
  rapidjson::Document document;
  // The bin directory does not exist yet, so this call yields the first report.
  EXPECT_FALSE(VantrelAppModule::readDataFile("levels.bin", document));
  std::filesystem::create_directories(m_Root + "bin");
  // This file can be opened but not parsed; it fails in the same way for the caller and gives the
  // second report.
  write("bin/QuestManager.bin", "{ not json");
  EXPECT_FALSE(VantrelAppModule::readDataFile("QuestManager.bin", document));
  write("bin/levels.bin", R"({"levels": ["empty_arena", "0x6A5B2565"]})");
  // The name that failed before now succeeds, so a failed read is not remembered.
  EXPECT_TRUE(VantrelAppModule::readDataFile("levels.bin", document));
  // Three reads were asked for and two are counted: the missing file leaves no trace in the count,
  // while the malformed one does.
  EXPECT_EQ(ResourcePackageManager::getInstance()->getByName(Name32("BinData"))->getReadCount(), 2u);
  ASSERT_EQ(m_Reports.size(), 2u);
  // The report quotes the full path, root included, so the message shows which directory was
  // searched.
  EXPECT_NE(m_Reports[0].find("'" + m_Root + "bin/levels.bin'"), std::string::npos) << m_Reports[0];
  EXPECT_NE(m_Reports[1].find("bin/QuestManager.bin"), std::string::npos) << m_Reports[1];
  // Without the data package nothing is read, and the file is named as unreadable.
  ResourcePackageManager::getInstance()->clear();
  EXPECT_FALSE(VantrelAppModule::readDataFile("levels.bin", document));
  ASSERT_EQ(m_Reports.size(), 3u);
  EXPECT_NE(m_Reports[2].find("bin/levels.bin"), std::string::npos) << m_Reports[2];
}

TEST_F(DataFiles, LevelListGivesTheStartLevel)
{
  std::filesystem::create_directories(m_Root + "bin");
  // Entries may be names or hashes written as text; the second one has to come out equal to
  // kMenuLevel.
  write("bin/levels.bin", R"({"levels": ["empty_arena", "0x6A5B2565"]})");
  Application application;
  // The empty mode is stored as it is and becomes "Default" only during initPostRenderWindow, as
  // checked below.
  application.setGameMode("");
  VantrelAppModule module(Name32("Ostrakon 2"));
  module.initPostRenderWindow();
  EXPECT_EQ(application.getGameMode(), "Default");
  ASSERT_EQ(module.getLevelNames().size(), 2u);
  EXPECT_EQ(module.getLevelNames()[1], kMenuLevel);
  // The menu level wins although it is second in the list, because the Default mode does not go by
  // list order.
  EXPECT_EQ(LevelManager::getInstance()->getMainLevelName(), kMenuLevel);
  // The level manager is shared by the whole test program, so the level is dropped here and not
  // left for the next test.
  LevelManager::getInstance()->setMainLevel(Ptr<Level>());
  LevelManager::getInstance()->destroyLevels();
  // The quest file is missing: reported, and the game goes on.
  EXPECT_TRUE(std::any_of(m_Reports.begin(), m_Reports.end(),
                          [](const std::string& p_Report) { return p_Report.find("QuestManager.bin") != std::string::npos; }));
  module.deinitModule();
}

TEST_F(DataFiles, BuildInfoFileOfThePlainGameMode)
{
  write("build_info", "1234 (SVN) abc (Git)\n");
  // Runs of white space collapse and each word is followed by one space: "Demo   build\n7" is read
  // as "Demo build 7 ", with the space at the end.
  write("build_info_Demo", "Demo   build\n7");
  write("secret", "must not be read");
  // A mode without a file of its own quietly uses the plain build_info. A mode with path parts
  // gets the same text, but is reported once.
  const struct
  {
    const char* mode;
    const char* text;
    size_t reports;
  } cases[] = {{"Demo", "Demo build 7 ", 0u},
               {"Other", "1234 (SVN) abc (Git) ", 0u},
               {"", "1234 (SVN) abc (Git) ", 0u},
               {"../secret", "1234 (SVN) abc (Git) ", 1u},
               {"/etc/passwd", "1234 (SVN) abc (Git) ", 1u}};
  for (const auto& c : cases)
  {
    m_Reports.clear();
    EXPECT_EQ(VantrelAppModule::readBuildInfo(c.mode), c.text) << c.mode;
    EXPECT_EQ(m_Reports.size(), c.reports) << c.mode;
  }
}
} // namespace

namespace
{
TEST_F(DataFiles, BuildInfoRevisionsAndDisplay)
{
  write("build_info", "1.2.3 12345 (SVN) 9876 (Git)");
  Application application;
  application.setGameMode("Default");
  VantrelAppModule module(Name32("Ostrakon 2"));
  // initGUI is what reads the build text, so the file and the game mode have to be in place before
  // it.
  module.initGUI();
  EXPECT_EQ(module.getBuildInfoText(), "1.2.3 12345 (SVN) 9876 (Git) ");
  // Index 0 is the number in front of (SVN) and index 1 the one in front of (Git); the version
  // 1.2.3 is skipped.
  EXPECT_EQ(module.getBuildInfoValue(0u), 12345u);
  EXPECT_EQ(module.getBuildInfoValue(1u), 9876u);
  // The frame-rate display and the tutorial text's shapes are named for the engine's panel.
  EXPECT_EQ(module.m_FpsDisplayShapeId, ObjectID("txt_fps_display"));
  EXPECT_EQ(module.m_TutorialPanelShapeId, ObjectID("hud_panel_tutorial"));
  EXPECT_EQ(module.m_TutorialShapeIds[0], ObjectID("hud_tutorial_txt_content"));
  EXPECT_EQ(module.m_TutorialShapeIds[1], ObjectID("hud_tutorial_txt_title"));
  EXPECT_EQ(module.m_TutorialShapeIds[2], ObjectID("hud_tutorial_icon"));

  // A leading "* " marks a text shown only with cheats on, and the mark is removed. "1.2.3 " keeps
  // its own trailing space, hence the two spaces before the dash. An empty text shows nothing
  // except in the demo mode.
  const struct
  {
    const char* text;
    const char* mode;
    bool cheats;
    const char* shown;
  } cases[] = {{"1.2.3 ", "Default", false, "1.2.3  - Player"},
               {"* secret ", "Default", true, "secret  - Player"},
               {"* secret ", "Default", false, ""},
               {"", "Default", false, ""},
               {"", "Demo", false, "Pre Alpha - E3 2018 - Player"}};
  for (const auto& c : cases)
    EXPECT_EQ(VantrelAppModule::getDisplayedBuildInfo(c.text, c.mode, c.cheats, "Player"), c.shown) << c.text;

  // For this mode a fixed text takes the place of the file's, although build_info is still there;
  // a second initGUI overwrites the first result.
  application.setGameMode("BigTarvikShow");
  module.initGUI();
  EXPECT_EQ(module.getBuildInfoText(), "Tarvik 2019");
}
} // namespace

namespace
{
TEST_F(DataFiles, GameModeDescriptionsMayOpenTheDevelopmentKeys)
{
  std::filesystem::create_directories(m_Root + "gamemodes");
  const struct
  {
    const char* text;
    bool described;
    bool cheats;
  } cases[] = {
      {R"({"startLevel": "ui_demo", "state": "Main", "cheats": true})", true, true},
      {R"({"startLevel": "ui_demo", "state": "Main", "cheats": false})", true, false},
      {R"({"startLevel": "ui_demo", "state": "Main"})", true, false},
      {R"({"startLevel": "ui_demo", "cheats": "yes"})", false, false},
  };
  for (const auto& c : cases)
  {
    write("gamemodes/Mode.gamemode.json", c.text);
    Name32 level;
    String state;
    // Starts as the opposite of the expected value, so the check passes only if the call wrote the
    // flag. Without a "cheats" entry it starts true and must come back false.
    bool cheats = !c.cheats;
    EXPECT_EQ(VantrelAppModule::readGameModeDescription("Mode", level, state, &cheats), c.described) << c.text;
    if (c.described)
    {
      EXPECT_EQ(cheats, c.cheats) << c.text;
    }
  }
  // Of the four descriptions only the one with a text in place of a boolean is rejected, which
  // makes one report in total.
  EXPECT_EQ(m_Reports.size(), 1u) << "the bad flag is reported";
}
} // namespace

namespace
{
// The GUI comes up with the post-render-window start-up unless the configured start level is
// the menu level; a configured name that is not valid is that decision's, and only then takes
// the level list's first level, whichever level that is.
TEST_F(DataFiles, GameCoreLetterTheEarlyGuiFollowsTheConfiguredStartLevel)
{
  std::filesystem::create_directories(m_Root + "bin");
  const struct
  {
    const char* label;
    const char* levels;
    Name32 starting;
    bool earlyGui;
    Name32 mainLevel;
  } cases[] = {
      {"no name, menu level first", R"({"levels": ["0x6A5B2565", "empty_arena"]})", Name32::Blank, true, kMenuLevel},
      {"no name, arena first", R"({"levels": ["empty_arena", "0x6A5B2565"]})", Name32::Blank, true, Name32("empty_arena")},
      {"the menu level named", R"({"levels": ["empty_arena", "0x6A5B2565"]})", kMenuLevel, false, kMenuLevel}};
  for (const auto& c : cases)
  {
    write("bin/levels.bin", c.levels);
    Application application;
    // The mode None makes the configured start level count; Default would go to the menu level in
    // each case.
    application.setGameMode("None");
    VantrelAppModule module(Name32("Ostrakon 2"));
    // A blank name is not the menu level, so the GUI is created early even in the first case,
    // where the list then leads to the menu level after all.
    module.setStartingLevelName(c.starting);
    module.initPostRenderWindow();
    EXPECT_EQ(module.areGuiAndStatesCreated(), c.earlyGui) << c.label;
    EXPECT_EQ(LevelManager::getInstance()->getMainLevelName(), c.mainLevel) << c.label;
    // Dropped before the module shuts down, so the next case starts without a main level.
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
    LevelManager::getInstance()->destroyLevels();
    module.deinitModule();
  }
}
} // namespace
