// The player's files and the readers' bounds through the calls the game makes: an option
// changed in the main menu survives a restart with the files otherwise as they were, one bad
// value of the player's settings is refused alone, a headless question that would delete a
// player's file keeps it, and the text markup stays within its run limit.

#include "TesselCoreApplication.h"
#include "TesselCoreFileWriter.h"
#include "TesselCoreGameState.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLightComponent.h"
#include "TesselCoreLog.h"
#include "TesselCoreSettingsManager.h"
#include "TesselCoreStringTable.h"
#include "TesselUI3DShapeManager.h"
#include "TesselUINotification.h"
#include "TesselUITextMarkup.h"
#include "VTTestWorld.h"
#include "VTUIMenu.h"
#include "VantrelLightComponents.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererFoundationName.h"
#include "renderer/support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace reliability_test
{
using Tessel::Core::Application;
using Tessel::Core::LogEntry;
using Tessel::Core::LogManager;
using Tessel::Core::SettingsManager;
using Tessel::Foundation::Name32;
using Tessel::Foundation::String;
namespace fs = std::filesystem;

std::string readFile(const fs::path& p_File)
{
  std::ifstream file(p_File, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

void writeFile(const fs::path& p_File, const std::string& p_Text)
{
  std::ofstream(p_File, std::ios::binary | std::ios::trunc) << p_Text;
}

// The lines of a text.
std::vector<std::string> linesOf(const std::string& p_Text)
{
  std::vector<std::string> lines;
  size_t at = 0u;
  while (at < p_Text.size())
  {
    const size_t end = std::min(p_Text.find('\n', at), p_Text.size());
    lines.push_back(p_Text.substr(at, end - at));
    at = end + 1u;
  }
  return lines;
}

// Log lines of level 2 and above while it lives.
struct Warnings
{
  Warnings()
  {
    previous = LogManager::getDefaultLog()->setListener([this](const LogEntry& p_Entry) {
      if (p_Entry.level >= 2)
        lines.emplace_back(p_Entry.text.c_str());
    });
  }
  ~Warnings() { LogManager::getDefaultLog()->setListener(previous); }
  bool holds(const std::string& p_Text) const
  {
    for (const std::string& line : lines)
      if (line.find(p_Text) != std::string::npos)
        return true;
    return false;
  }
  std::vector<std::string> lines;
  Tessel::Core::Log::Listener previous;
};

// The game as it starts: the settings files of the working directory (a copy of the shipped
// data) are the player's, as in the program, and saves go to a temporary directory.
struct RunningGame
{
  explicit RunningGame(const fs::path& p_Saves)
  {
    ::setenv("VANTREL_SAVE_DIR", p_Saves.c_str(), 1);
    Application::setUserDirectory(".");
    world = std::make_unique<VantrelTest::TestWorld>();
  }
  ~RunningGame()
  {
    world.reset();
    notifications.reset();
    shapes.reset();
    ::unsetenv("VANTREL_SAVE_DIR");
  }
  SettingsManager& settings() { return *world->application->getSettingsManager(); }

  std::unique_ptr<Tessel::UI3D::ShapeManager> shapes{
      Tessel::UI3D::ShapeManager::hasInstance() ? nullptr : new Tessel::UI3D::ShapeManager()};
  std::unique_ptr<Tessel::UI::NotificationManager> notifications{
      Tessel::UI::NotificationManager::hasInstance() ? nullptr : new Tessel::UI::NotificationManager()};
  std::unique_ptr<VantrelTest::TestWorld> world;
};

// The working directory's settings files, put back as they were when the test ends.
struct KeptSettingsFiles
{
  KeptSettingsFiles()
  {
    for (const char* file : {"settings.ini", "usersettings.ini"})
      kept.emplace_back(file, fs::exists(file) ? std::make_unique<std::string>(readFile(file)) : nullptr);
  }
  ~KeptSettingsFiles()
  {
    for (const auto& [file, text] : kept)
    {
      std::error_code ignored;
      if (text)
        writeFile(file, *text);
      else
        fs::remove(file, ignored);
    }
  }
  std::vector<std::pair<std::string, std::unique_ptr<std::string>>> kept;
};

TEST(ReliabilitySettings, AnOptionChangedInTheMenuSurvivesARestartAndNothingElseIsStored)
{
  KeptSettingsFiles restore;
  Tessel::Renderer::Testing::TemporaryDirectory saves("reliability-saves");
  const std::string shipped = readFile("settings.ini");
  ASSERT_NE(shipped.find("image_count_to_stream_per_second = 30\n"), std::string::npos);
  const std::string user = "# my own\nmaster_volume = 0.75\nhud_scale = 1.1\nfuture_option = 7\n";
  writeFile("usersettings.ini", user);
  {
    RunningGame game(saves.path());
    ASSERT_EQ(game.settings().getValue(Name32("master_volume")), "0.75");
    // The options page writes the slider's value at once and saves when the page is left.
    game.settings().getSettingByAlias(Name32("master_volume"))->set("0.25", true);
    game.settings().getSettingByAlias(Name32("music_volume"))->set("0.5", true);
    ASSERT_NE(Vantrel::UIMenu::getInstance(), nullptr);
    Vantrel::UIMenu::getInstance()->saveSettingsIfChanged();
  }
  // The shipped file: the two changed lines, nothing else; the player's: the volume that
  // would have undone the change at the next start.
  const std::vector<std::string> before = linesOf(shipped);
  const std::vector<std::string> after = linesOf(readFile("settings.ini"));
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0u; i < before.size(); ++i)
  {
    if (before[i].rfind("master_volume ", 0u) == 0u)
      EXPECT_EQ(after[i], "master_volume = 0.25");
    else if (before[i].rfind("music_volume ", 0u) == 0u)
      EXPECT_EQ(after[i], "music_volume = 0.5");
    else
      EXPECT_EQ(after[i], before[i]) << "line " << i + 1u;
  }
  EXPECT_EQ(readFile("usersettings.ini"), "# my own\nmaster_volume = 0.25\nhud_scale = 1.1\nfuture_option = 7\n");
  {
    RunningGame game(saves.path());
    EXPECT_EQ(game.settings().getValue(Name32("master_volume")), "0.25");
    EXPECT_EQ(game.settings().getValue(Name32("music_volume")), "0.5");
    EXPECT_EQ(game.settings().getValue(Name32("hud_scale")), "1.1");
  }
  // A run that changes nothing writes nothing.
  const std::string settled = readFile("settings.ini");
  {
    RunningGame game(saves.path());
  }
  EXPECT_EQ(readFile("settings.ini"), settled);
  EXPECT_EQ(readFile("usersettings.ini"), "# my own\nmaster_volume = 0.25\nhud_scale = 1.1\nfuture_option = 7\n");
}

TEST(ReliabilitySettings, AChangeMadeAfterTheMenusSaveReachesThePlayersFileAtShutdown)
{
  KeptSettingsFiles restore;
  Tessel::Renderer::Testing::TemporaryDirectory saves("reliability-saves");
  std::error_code ignored;
  fs::remove("usersettings.ini", ignored);
  {
    RunningGame game(saves.path());
    game.settings().getSettingByAlias(Name32("hud_scale"))->set("1.25", true);
  }
  // Only what changed, in a file the player did not have.
  EXPECT_EQ(readFile("usersettings.ini"), "hud_scale = 1.25\n");
  {
    RunningGame game(saves.path());
    EXPECT_EQ(game.settings().getValue(Name32("hud_scale")), "1.25");
  }
}

TEST(ReliabilitySettings, OneBadValueOfThePlayersFileIsRefusedByNameAndTheOthersApply)
{
  SettingsManager manager;
  Vantrel::VantrelAppModule module(Name32("Ostrakon 2"));
  module.registerSettings();
  Warnings warnings;
  manager.loadText("master_volume = 0.25\nhud_scale = large\nhud_opacity = 0.75\n", true);
  EXPECT_FALSE(manager.wasUserFileUnusable());
  EXPECT_EQ(manager.getValue(Name32("master_volume")), "0.25");
  EXPECT_EQ(manager.getValue(Name32("hud_opacity")), "0.75");
  EXPECT_EQ(manager.getValue(Name32("hud_scale")), "1");
  EXPECT_TRUE(warnings.holds("Invalid value 'large' for setting 'hud_scale'")) << warnings.lines.size();
  // A file cut off in its last line stays unusable as a whole.
  manager.loadText("hud_opacity = 0.25\nhud_scale = 1.", true);
  EXPECT_TRUE(manager.wasUserFileUnusable());
  EXPECT_EQ(manager.getValue(Name32("hud_opacity")), "0.75");
}

TEST(ReliabilitySettings, ARefusedSettingsFileIsNamedOnceAndLeftAsItIs)
{
  KeptSettingsFiles restore;
  Tessel::Renderer::Testing::TemporaryDirectory saves("reliability-saves");
  const std::string oversized = readFile("settings.ini") + std::string(SettingsManager::kMaxFileSize, '#') + "\n";
  writeFile("settings.ini", oversized);
  Warnings warnings;
  {
    RunningGame game(saves.path());
    game.settings().getSettingByAlias(Name32("master_volume"))->set("0.25", true);
    Vantrel::UIMenu::getInstance()->saveSettingsIfChanged();
  }
  EXPECT_TRUE(warnings.holds("The settings file 'settings.ini' is refused"));
  EXPECT_FALSE(warnings.holds("No settings file 'settings.ini'"));
  EXPECT_EQ(readFile("settings.ini"), oversized);
}

TEST(ReliabilityMessageBox, AHeadlessQuestionThatWouldDestroyAPlayersFileKeepsIt)
{
  using Tessel::UI3D::MessageBoxDesc;
  using Tessel::UI3D::MessageBoxGameState;
  struct Case
  {
    const char* label;
    const char* answer;
    bool destroys;
    uint32_t expected;
  };
  const Case cases[] = {
      {"the default answer", nullptr, true, MessageBoxGameState::kKeepingOption},
      {"continue asked for", "continue", true, MessageBoxGameState::kKeepingOption},
      {"a box that destroys nothing", nullptr, false, MessageBoxGameState::kContinueOption},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    if (c.answer != nullptr)
      ::setenv("TESSEL_MESSAGE_BOX_ANSWER", c.answer, 1);
    Warnings warnings;
    MessageBoxDesc box;
    box.messageTextId = Name32(0x53e805b1u);
    box.optionMode = 1u;
    box.confirmationDestroysUserFile = c.destroys;
    uint32_t answered = 99u;
    box.onAnswered = [&answered]() { answered = MessageBoxGameState::getSelectedOption(); };
    MessageBoxGameState::show(box);
    ::unsetenv("TESSEL_MESSAGE_BOX_ANSWER");
    EXPECT_EQ(answered, c.expected);
    // A box without a title is named by its text.
    ASSERT_EQ(warnings.lines.size(), 1u);
    EXPECT_NE(warnings.lines[0].find("Message box '"), std::string::npos) << warnings.lines[0];
    EXPECT_EQ(warnings.lines[0].find("Message box ''"), std::string::npos) << warnings.lines[0];
    EXPECT_NE(warnings.lines[0].find("answered with option " + std::to_string(c.expected)), std::string::npos)
        << warnings.lines[0];
  }
}

// The game's own questions, answered without a display, are logged by the texts the shipped tables
// give them, not by their hashes: the box of game data still loading, asked when a save is loaded
// too early.
TEST(ReliabilityRound5Smaller, TheGamesMessageBoxIsLoggedByTheTextOfTheShippedTables)
{
  Tessel::Renderer::Testing::TemporaryDirectory saves("reliability-box");
  RunningGame game(saves.path());
  // What the game's start reads for its language.
  ASSERT_GT(Tessel::Core::StringMultiTable::obtain().loadStringTable(Tessel::Core::StringMultiTable::kInterfaceTable,
                                                                      "strings/english/Interface.strings.json"),
            0);
  Warnings warnings;
  Tessel::Core::GameObject owner(Name32("loader"));
  EXPECT_TRUE(owner.fireEvent(Name32("EventGameplayDataNotLoaded"), nullptr));
  EXPECT_TRUE(warnings.holds("Message box 'Game data still loading' answered")) << ::testing::PrintToString(warnings.lines);
}

TEST(ReliabilitySaves, TheQuickSaveIsWrittenIntoTheSaveDirectory)
{
  Tessel::Renderer::Testing::TemporaryDirectory saves("reliability-saves");
  const fs::path directory = saves.path() / "saves";
  fs::create_directories(directory);
  std::error_code ignored;
  fs::remove("quicksave", ignored);
  {
    RunningGame game(directory);
    ASSERT_TRUE(Tessel::Core::LevelManager::getInstance()->setMainLevelName(Name32("empty_arena")));
    const auto player = game.world->makePlayer();
    // What the quick-save key asks for.
    EXPECT_TRUE(game.world->module->saveGame("quicksave"));
  }
  EXPECT_TRUE(fs::is_regular_file(directory / "quicksave"));
  EXPECT_FALSE(fs::exists("quicksave"));
}

TEST(ReliabilitySaves, ASaveFileThatCannotBeReadIsACorruptedSlotReportedOnce)
{
  Tessel::Renderer::Testing::TemporaryDirectory saves("reliability-saves");
  RunningGame game(saves.path());
  std::mt19937 random(3u);
  std::string noise(4096u, '\0');
  for (char& c : noise)
    c = char(random());
  struct Case
  {
    const char* label;
    std::function<void(const fs::path&)> make;
  };
  const Case cases[] = {
      {"random bytes", [&noise](const fs::path& p_File) { writeFile(p_File, noise); }},
      {"empty", [](const fs::path& p_File) { writeFile(p_File, ""); }},
      {"a folder", [](const fs::path& p_File) { fs::create_directories(p_File); }},
      {"over the size limit", [](const fs::path& p_File) { writeFile(p_File, std::string((64u << 20u) + (1u << 20u), 'x')); }},
  };
  for (size_t i = 0u; i < std::size(cases); ++i)
    cases[i].make(Tessel::Core::ApplicationModule::getSaveSlotPath(uint32_t(i)).c_str());
  Vantrel::UIMenu& menu = *Vantrel::UIMenu::getInstance();
  Warnings warnings;
  // The three files are used slots, corrupted ones, which can be deleted; the folder is none.
  EXPECT_EQ(menu.refreshSlotCache(), 3u);
  menu.refreshSlotCache();
  for (size_t i = 0u; i < std::size(cases); ++i)
  {
    SCOPED_TRACE(cases[i].label);
    EXPECT_EQ(menu.slotHeaders[i].seconds, 0xFFFFFFFFu) << "shown as corrupted, not as empty";
    const bool folder = std::string(cases[i].label) == "a folder";
    EXPECT_EQ(menu.slotValid[i], folder ? 0u : 1u);
    size_t reports = 0u;
    const std::string path = Tessel::Core::ApplicationModule::getSaveSlotPath(uint32_t(i)).c_str();
    for (const std::string& line : warnings.lines)
      reports += line.find("'" + path + "' cannot be read") != std::string::npos ||
                         line.find("'" + path + "' is listed as corrupted") != std::string::npos
                     ? 1u
                     : 0u;
    EXPECT_EQ(reports, 1u);
  }
  // A slot without a file is empty.
  EXPECT_EQ(menu.slotHeaders[std::size(cases)].seconds, 0u);
}

TEST(ReliabilityTextMarkup, PicturesAfterTextStayWithinTheRunLimit)
{
  struct Case
  {
    const char* label;
    std::string text;
  };
  std::string pictures;
  for (int i = 0; i < 200; ++i)
    pictures += "a<img image=s:i>";
  const Case cases[] = {
      {"pictures after text", pictures + "end"},
      {"pictures after text, nothing after", pictures},
      {"pictures alone", [] {
         std::string text;
         for (int i = 0; i < 300; ++i)
           text += "<img image=s:i>";
         return text + "x";
       }()},
  };
  for (const Case& c : cases)
  {
    const std::vector<Tessel::UI::TextRun> runs = Tessel::UI::parseTextMarkup(String(c.text.c_str(), c.text.size()));
    EXPECT_LE(runs.size(), Tessel::UI::kMaxTextRuns) << c.label;
    EXPECT_GE(runs.size(), Tessel::UI::kMaxTextRuns - 2u) << c.label;
  }
}
// A crowded level holds more lights than the renderer's light pool: the ones refused are not
// asked for again every frame while they keep shining.
TEST(ReliabilityCrowdedLevel, LightsTheLightPoolRefusedAreNotAskedForEveryFrame)
{
  using Tessel::Renderer::Resources::Light;
  Tessel::Renderer::Foundation::NameTable::init();
  const uint32_t poolSizeBefore = Light::getPoolSize();
  Light::initializeResourceType(2u, Tessel::Renderer::Resources::ResourceType::kLight);
  Tessel::Core::Level level(Name32("reliability_crowded_level"));
  std::vector<Tessel::Core::LightComponent*> lights;
  for (int i = 0; i < 5; ++i)
  {
    Tessel::Core::Ptr<Tessel::Core::GameObject> object(new Tessel::Core::GameObject(Name32(("lamp_" + std::to_string(i)).c_str())));
    auto* light = new Tessel::Core::LightComponent();
    light->setIntensity(1.0f);
    object->addComponent(Tessel::Core::Ptr<Tessel::Core::GameObjectComponent>(light));
    level.addObject(object);
    lights.push_back(light);
  }
  for (int frame = 0; frame < 4; ++frame)
    Vantrel::LightComponents::sync(&level);
  EXPECT_EQ(Light::getRefusedCount(), 3u) << "the refused lights were asked for again";
  size_t lit = 0u;
  for (const Tessel::Core::LightComponent* light : lights)
    lit += Light::isAlive(Vantrel::LightComponents::findLight(light)) ? 1u : 0u;
  EXPECT_EQ(lit, 2u);
  Vantrel::LightComponents::release();
  Light::initializeResourceType(poolSizeBefore, Tessel::Renderer::Resources::ResourceType::kLight);
}
// Two instances of the game saving into one folder at once, each writing one save over and over
// (as two players pressing the quick save would): every write of both succeeds, the save is
// always one instance's whole file, never a part of one or a file that is not there, and no
// temporary file is left. With one temporary name for the save they took each other's file.
TEST(ReliabilityRound5TempFile, TwoInstancesSavingIntoOneFolderAtOnceEachWriteWholeSaves)
{
  Tessel::Renderer::Testing::TemporaryDirectory saves("reliability-two-writers");
  const std::string save = saves.path("quicksave");
  constexpr size_t kBytes = 256u * 1024u;
  constexpr int kWrites = 150;
  std::vector<pid_t> writers;
  for (const uint8_t fill : {uint8_t('A'), uint8_t('B')})
  {
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0)
    {
      const std::vector<uint8_t> file(kBytes, fill);
      int failed = 0;
      for (int i = 0; i < kWrites; ++i)
        if (!Tessel::Core::FileWriter::writeAtomically(save.c_str(), file.data(), file.size()))
          ++failed;
      _exit(failed == 0 ? 0 : 1);
    }
    writers.push_back(writer);
  }
  // What a third instance listing its slots would read meanwhile.
  size_t reads = 0u;
  size_t broken = 0u;
  std::vector<int> statuses(writers.size(), -1);
  for (size_t ended = 0u; ended < writers.size();)
  {
    std::ifstream file(save, std::ios::binary);
    if (file)
    {
      const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
      ++reads;
      if (text.size() != kBytes || text.find_first_not_of(text[0]) != std::string::npos)
        ++broken;
    }
    for (size_t i = 0u; i < writers.size(); ++i)
      if (statuses[i] == -1 && waitpid(writers[i], &statuses[i], WNOHANG) == writers[i])
        ++ended;
  }
  for (const int status : statuses)
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "an instance's save failed";
  EXPECT_EQ(broken, 0u) << "of " << reads << " reads of the save while it was written";
  std::vector<std::string> left;
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(saves.path()))
    left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"quicksave"});
}

} // namespace reliability_test
