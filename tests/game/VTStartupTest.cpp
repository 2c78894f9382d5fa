// The process entry: the order of the start-up and shutdown, the command-line options and
// the exit status of both roads (a normal run and a cloud-save wipe).

#include "TesselCoreCallTranscript.h"
#include "VantrelCommandLineCheck.h"
#include "Vantrel_Win32.h"
#include "renderer/support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{
using Tessel::Core::CallTranscript;
using Tessel::Foundation::String;
using namespace Vantrel::Startup;

// Copies each engine String into a std::string, so that entries can be searched with std::find,
// compared as a whole vector and printed by gtest when they differ.
std::vector<std::string> transcript()
{
  std::vector<std::string> entries;
  for (const String& entry : CallTranscript::take())
    entries.emplace_back(entry.c_str());
  return entries;
}

// Runs the whole entry in this process for three frames and compares the calls it recorded with a
// fixed list. The run of blanks between the words must not upset the splitting of the line.
TEST(VTStartup, StartUpAndShutDownRunInOrder)
{
  // The cloud folder is a temporary one, so the run touches no saves outside it. The variable is
  // unset afterwards, because later tests share this process and the folder is gone once this test
  // ends.
  Tessel::Renderer::Testing::TemporaryDirectory cloud("vantrel-cloud");
  setenv("VANTREL_CLOUD_SAVE_DIR", cloud.path().c_str(), 1);
  // Recording has to be on before winMain, since the first expected entries come before the
  // application exists. The entries are taken before recording is switched off again.
  CallTranscript::setEnabled(true);
  EXPECT_EQ(winMain("--headless   --frames 3", 1), 0);
  std::vector<std::string> entries = transcript();
  CallTranscript::setEnabled(false);
  unsetenv("VANTREL_CLOUD_SAVE_DIR");

  // The accessibility settings are read before they are changed, and set once more as the very
  // last step. The numbers 8, 8 and 24 are the byte sizes of STICKYKEYS, TOGGLEKEYS and
  // FILTERKEYS. The teardown order matters too: the application goes before the platform context,
  // and the allocators go after both.
  const std::vector<std::string> expected = {
      "SystemParametersInfo SPI_GETSTICKYKEYS 8",
      "SystemParametersInfo SPI_GETTOGGLEKEYS 8",
      "SystemParametersInfo SPI_GETFILTERKEYS 24",
      "SystemParametersInfo SPI_SETSTICKYKEYS 8",
      "SystemParametersInfo SPI_SETTOGGLEKEYS 8",
      "SystemParametersInfo SPI_SETFILTERKEYS 24",
      "Memory::initAllocators",
      "Application::Application",
      "SteamPlatformContext::SteamPlatformContext",
      "SteamPlatformContext::initialize",
      "VantrelAppModule::VantrelAppModule",
      "Application::setApplicationModule",
      "LoadImage 101",
      "LoadImage 102",
      "GetIconInfo",
      "CreateIconIndirect",
      "DestroyIcon",
      "Application::initPreRenderWindow",
      "Application::setupResourcePackages",
      "Application::setRenderWindowTitle Ostrakon 2 (Vulkan, 64Bit) ",
      "Application::initRenderSystem",
      "Application::initInputSystem",
      "Application::initPostRenderWindow",
      "VantrelAppModule::createGameCameras",
      "VantrelAppModule::createPlayerObjects player created",
      "VantrelAppModule::createPlayerObjects inventory created",
      "VantrelAppModule::createPlayerDrone drone created",
      "Application::setCursor",
      "Application::setWindowIcon",
      "SteamPlatformContext::checkChunkAvailability",
      "SteamPlatformContext::onPostApplicationInit",
      "Application::run",
      "Application::run returned after 3 frames",
      "Application::shutdown",
      "Application::~Application",
      "SteamPlatformContext::~SteamPlatformContext",
      "Application::releaseCustomAllocators",
      "Memory::releaseAllocators",
      "SystemParametersInfo SPI_SETSTICKYKEYS 8",
      "SystemParametersInfo SPI_SETTOGGLEKEYS 8",
      "SystemParametersInfo SPI_SETFILTERKEYS 24",
  };
  // The module's own engine calls during the hooks are checked by the module's tests.
  std::vector<std::string> startup;
  // Keeps the recorded order and the repeats, and drops entries whose text is not in the list.
  // SPI_SETSTICKYKEYS belongs there twice, so a third call would make the vectors differ, as would
  // a missing or swapped one.
  for (const auto& entry : entries)
  {
    if (std::find(expected.begin(), expected.end(), entry) != expected.end())
      startup.push_back(entry);
  }
  EXPECT_EQ(startup, expected);
  // Once winMain has returned, the global pointer must not still refer to the destroyed
  // application.
  EXPECT_EQ(getApplicationPointer(), nullptr);
}

// Only the parsing is tested here; nothing is wiped.
TEST(VTStartup, CommandLineOptions)
{
  struct Case
  {
    const char* line;
    bool wipe;
  };
  // The value must be exactly "true" in lower case, and the option must begin its word, so
  // "x-wipe_steam_saves=true" does not count. Of several options the later one decides, but an
  // empty value changes nothing: "true" followed by "" stays true, while "true" followed by
  // "false" gives false.
  const Case cases[] = {
      {"", false},
      {"-wipe_steam_saves=true", true},
      {"-wipe_steam_saves=TRUE", false},
      {"-wipe_steam_saves=truex", false},
      {"-wipe_steam_saves=true -wipe_steam_saves=false", false},
      {"-wipe_steam_saves=false -wipe_steam_saves=true", true},
      {"-wipe_steam_saves=true -wipe_steam_saves=", true},
      {"-wipe_steam_saves=", false},
      {"--headless  -wipe_steam_saves=true   --frames 2", true},
      {"x-wipe_steam_saves=true", false},
  };
  for (const Case& testCase : cases)
    EXPECT_EQ(parseCommandLineOptions(testCase.line).wipeCloudSaves, testCase.wipe) << testCase.line;
}

// This check is separate from the parsing above: it accepts "-wipe_steam_saves=anything", although
// the parser wipes for "true" alone.
TEST(VTStartup, CommandLineWordsAreCheckedBeforeTheStart)
{
  struct Case
  {
    std::vector<std::string> words;
    // Empty: accepted; otherwise a text the refusal names.
    const char* refusal;
  };
  // A frame count is plain digits from 1 to 4294967295, the largest 32-bit value. One more, or a
  // number of 23 digits, must be refused rather than wrap round, and a sign is refused even in
  // "+5". Ports 0 and 70000 are refused as well. An option is not taken as another's value, so
  // "--gamemode --headless" counts as a missing mode. Refusals quote a bad word, but name the
  // option when its value is missing.
  const Case cases[] = {
      {{}, ""},
      {{"--headless", "--frames", "300"}, ""},
      {{"--frames", "4294967295"}, ""},
      {{"--gamemode", "None", "--headless"}, ""},
      {{"-wipe_steam_saves=true"}, ""},
      {{"-wipe_steam_saves=anything", "--headless"}, ""},
      {{"--message-developer", "--headless"}, ""},
      {{"--frames", "-1"}, "'-1'"},
      {{"--frames", "0"}, "'0'"},
      {{"--frames", "abc"}, "'abc'"},
      {{"--frames", "4294967296"}, "'4294967296'"},
      {{"--frames", "99999999999999999999999"}, "'99999999999999999999999'"},
      {{"--frames", "+5"}, "'+5'"},
      {{"--headless", "--frames"}, "--frames"},
      {{"--frame", "30"}, "'--frame'"},
      {{"--headless", "headless"}, "'headless'"},
      {{"--gamemode"}, "--gamemode"},
      {{"--gamemode", "--headless"}, "--gamemode"},
      {{"--masterserver", "127.0.0.1:50100", "--headless"}, ""},
      {{"--masterserver"}, "--masterserver"},
      {{"--masterserver", "127.0.0.1"}, "'127.0.0.1'"},
      {{"--masterserver", "127.0.0.1:0"}, "'127.0.0.1:0'"},
      {{"--masterserver", "127.0.0.1:70000"}, "'127.0.0.1:70000'"},
  };
  for (const Case& testCase : cases)
  {
    // The words joined again, only to tell in a failure message which case it was.
    std::string line;
    for (const std::string& word : testCase.words)
      line += word + " ";
    // Declared inside the loop, so that a text left by an earlier case cannot satisfy the search
    // below.
    std::string error;
    const bool accepted = checkCommandLineWords(testCase.words, error);
    EXPECT_EQ(accepted, testCase.refusal[0] == '\0') << line;
    if (!accepted)
    {
      EXPECT_NE(error.find(testCase.refusal), std::string::npos) << line << "-> " << error;
    }
  }
  const std::string usage = usageText("vantrel");
  for (const char* option :
       {"--headless", "--frames N", "--gamemode", "-wipe_steam_saves=true", "--masterserver HOST:PORT", "--message-developer"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
}

// The program's own capture options leave the words the application reads; bad values are refused.
TEST(VTStartup, FrameCaptureOptionsAreTakenOutOfTheCommandLine)
{
  // The capture options stand between the application's own words on purpose: extraction edits the
  // vector in place and must leave "--headless --frames 60" in its order.
  std::vector<std::string> words = {"--headless", "--size", "320x180", "--screenshot", "a.png", "--frames", "60",
                                    "--screenshot-at", "10:b.png", "--screenshot-at", "20:c.png", "--input-script", "s.txt",
                                    "--shape-report", "shapes.txt", "--shape-report-at", "15:open.txt", "--combat-report",
                                    "combat.txt"};
  Vantrel::Startup::FrameCaptureOptions options;
  std::string error;
  ASSERT_TRUE(Vantrel::Startup::extractFrameCaptureOptions(words, options, error)) << error;
  EXPECT_EQ(words, (std::vector<std::string>{"--headless", "--frames", "60"}));
  EXPECT_EQ(options.width, 320u);
  EXPECT_EQ(options.height, 180u);
  EXPECT_EQ(options.screenshot, "a.png");
  // A repeated option adds to the list instead of replacing the earlier entry, and "20:c.png" is
  // split at the colon into frame 20 and its file.
  ASSERT_EQ(options.screenshotsAt.size(), 2u);
  EXPECT_EQ(options.screenshotsAt[1].first, 20u);
  EXPECT_EQ(options.screenshotsAt[1].second, "c.png");
  EXPECT_EQ(options.inputScript, "s.txt");
  EXPECT_EQ(options.shapeReport, "shapes.txt");
  ASSERT_EQ(options.shapeReportsAt.size(), 1u);
  EXPECT_EQ(options.shapeReportsAt[0].first, 15u);
  EXPECT_EQ(options.shapeReportsAt[0].second, "open.txt");
  EXPECT_EQ(options.screenshotsAt.size(), 2u) << "a frame's shape report is no screenshot";
  EXPECT_EQ(options.combatReport, "combat.txt");
  EXPECT_FALSE(options.pickReportHeights);
  // The heights option comes before the report it depends on, so the dependency cannot be judged
  // until all words have been read. Both options and the file name are consumed, which leaves no
  // words.
  std::vector<std::string> heights = {"--pick-report-heights", "--pick-report", "picks.txt"};
  Vantrel::Startup::FrameCaptureOptions withHeights;
  ASSERT_TRUE(Vantrel::Startup::extractFrameCaptureOptions(heights, withHeights, error)) << error;
  EXPECT_TRUE(withHeights.pickReportHeights);
  EXPECT_TRUE(heights.empty());
  // Names are collected in the order given, even with other words between the two options.
  std::vector<std::string> hidden = {"--hide-object", "char_drone_player", "--frames", "5", "--hide-object", "demo_enemy"};
  Vantrel::Startup::FrameCaptureOptions withHidden;
  ASSERT_TRUE(Vantrel::Startup::extractFrameCaptureOptions(hidden, withHidden, error)) << error;
  EXPECT_EQ(withHidden.hiddenObjects, (std::vector<std::string>{"char_drone_player", "demo_enemy"}));
  EXPECT_EQ(hidden, (std::vector<std::string>{"--frames", "5"}));

  // Frames count from 1, so "0:a.png" is refused, as is "5:" with no file after the colon. A size
  // needs both numbers, neither of them zero, and 99999 is too wide.
  const struct
  {
    std::vector<std::string> words;
    const char* refusal;
  } cases[] = {
      {{"--size"}, "--size needs WxH"},       {{"--size", "320"}, "'320'"},         {{"--size", "0x180"}, "'0x180'"},
      {{"--size", "99999x1"}, "'99999x1'"},   {{"--screenshot"}, "--screenshot needs a file"},
      {{"--screenshot-at", "x:a.png"}, "'x:a.png'"}, {{"--screenshot-at", "0:a.png"}, "'0:a.png'"},
      {{"--screenshot-at", "5:"}, "'5:'"},    {{"--input-script"}, "--input-script needs a file"},
      {{"--shape-report"}, "--shape-report needs a file"}, {{"--combat-report"}, "--combat-report needs a file"},
      {{"--shape-report-at", "0:a.txt"}, "--shape-report-at needs N:FILE"}, {{"--shape-report-at", "a.txt"}, "'a.txt'"},
      {{"--pick-report-heights"}, "--pick-report-heights needs --pick-report FILE"},
      {{"--hide-object"}, "--hide-object needs the name of an object"},
  };
  for (const auto& c : cases)
  {
    // Extraction changes the vector it is given and the table is const, so each case works on a
    // copy.
    std::vector<std::string> refused = c.words;
    Vantrel::Startup::FrameCaptureOptions ignored;
    EXPECT_FALSE(Vantrel::Startup::extractFrameCaptureOptions(refused, ignored, error)) << c.words[0];
    EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
  }
  const std::string usage = usageText("vantrel");
  for (const char* option : {"--size WxH", "--screenshot FILE", "--screenshot-at N:FILE", "--input-script FILE",
                             "--shape-report FILE", "--shape-report-at N:FILE", "--combat-report FILE", "--pick-report-heights",
                             "--hide-object NAME"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
}

TEST(VTStartup, WipeMessagesTellTheResult)
{
  // The exact text matters because BothRoadsExitWithZero looks for the same words in the
  // executable's output. The failure text only has to differ from it.
  EXPECT_STREQ(wipeResultMessage(true), "Steam saves deleted successfully!");
  EXPECT_STRNE(wipeResultMessage(false), wipeResultMessage(true));
}

// Runs the executable in data/ and returns its exit status and standard output.
std::pair<int, std::string> runExecutable(const std::string& p_Arguments, const std::string& p_CloudDirectory)
{
  // The shell sets both variables for the child alone. The quotes keep a path with blanks in one
  // piece, while the arguments stay unquoted so that the shell splits them into words. Standard
  // error is dropped, so only standard output is returned.
  std::string command = "VANTREL_CLOUD_SAVE_DIR='" + p_CloudDirectory + "' TESSEL_HEADLESS=1 '" VANTREL_EXECUTABLE "' " +
                        p_Arguments + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  std::array<char, 256> buffer{};
  // Reads to the end before pclose, so the child never writes to a closed pipe. A line longer than
  // 255 characters arrives in pieces and is joined again by the appending.
  while (pipe != nullptr && std::fgets(buffer.data(), buffer.size(), pipe) != nullptr)
    output += buffer.data();
  int status = pipe != nullptr ? pclose(pipe) : -1;
  // pclose gives a wait status, not the exit code. A child ended by a signal, or a pipe that could
  // not be opened, yields -1 and so cannot pass for a success.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(VTStartup, BothRoadsExitWithZero)
{
  struct Case
  {
    const char* arguments;
    bool wipes;
  };
  // The game's road passes on its status, the save and the log, which the back buffer's size does
  // not change: 320 x 180 (a frame at the default 1280 x 720 costs several of these).
  const Case cases[] = {
      {"--headless --frames 5 --size 320x180", false},
      {"-wipe_steam_saves=true", true},
      {"-wipe_steam_saves=TRUE --headless --frames 2 --size 320x180", false},
  };
  for (const Case& testCase : cases)
  {
    // Each case gets its own folder with one save in it, so a wipe in one case cannot affect the
    // next.
    Tessel::Renderer::Testing::TemporaryDirectory cloud("vantrel-cloud");
    std::string save = cloud.writeFile("slot0.sav", "data");
    auto [status, output] = runExecutable(testCase.arguments, cloud.path().string());
    EXPECT_EQ(status, 0) << testCase.arguments;
    // Whether the save can still be opened shows which road was taken: "true" removes it, while
    // "TRUE" runs the game for two frames and leaves it.
    EXPECT_EQ(std::ifstream(save).good(), !testCase.wipes) << testCase.arguments;
    EXPECT_EQ(output.find("Saves: Steam saves deleted successfully!") != std::string::npos, testCase.wipes)
        << testCase.arguments;
  }
}
} // namespace
