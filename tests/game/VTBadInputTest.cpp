// Bad data files of the game, each run of the executable with one file damaged: the run ends
// within its deadline and never with a crash, a damaged file is named in the log, and the
// player's files survive a save that cannot be written. The tests work in their own copy of
// data/, so the files damaged here are copies.

#include "TesselCoreApplication.h"
#include "TesselCoreFileWriter.h"
#include "TesselCoreLevel.h"
#include "TesselCoreObject.h"
#include "VTApplicationModule.h"
#include "VTTestWorld.h"
#include "renderer/support/TesselRendererTemporaryDirectory.h"
#include "support/TesselProcessRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
namespace fs = std::filesystem;
using Tessel::Renderer::Testing::TemporaryDirectory;

std::string readFile(const fs::path& p_Path)
{
  std::ifstream in(p_Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeTextFile(const fs::path& p_Path, const std::string& p_Content)
{
  std::ofstream(p_Path, std::ios::binary | std::ios::trunc) << p_Content;
}

// A file of the working directory replaced for the scope, put back afterwards.
class ReplacedFile
{
public:
  ReplacedFile(fs::path p_Path, const std::string& p_Content) : m_Path(std::move(p_Path)), m_Original(readFile(m_Path))
  {
    writeTextFile(m_Path, p_Content);
  }
  ~ReplacedFile() { writeTextFile(m_Path, m_Original); }
  ReplacedFile(const ReplacedFile&) = delete;
  ReplacedFile& operator=(const ReplacedFile&) = delete;
  const std::string& original() const { return m_Original; }

private:
  fs::path m_Path;
  std::string m_Original;
};

using GameRun = Tessel::Testing::ProcessRun;

// The executable headless for a few frames in the working directory, waited for until it ends.
// The runs pass on their status and log, which the back buffer's size does not change: 160 x 90.
GameRun runGame(const TemporaryDirectory& p_Cloud)
{
  return Tessel::Testing::runProcess("VANTREL_CLOUD_SAVE_DIR='" + p_Cloud.path().string() +
                                     "' TESSEL_HEADLESS=1 '" VANTREL_EXECUTABLE
                                     "' --headless --frames 3 --size 160x90 2>&1");
}

// A bitmap file header and info header that claim p_Width x p_Height pixels at 32 bits.
std::string bitmapHeader(int32_t p_Width, int32_t p_Height)
{
  std::string header(54u, '\0');
  auto put32 = [&header](size_t p_Offset, uint32_t p_Value) {
    for (int i = 0; i < 4; ++i)
      header[p_Offset + size_t(i)] = char((p_Value >> (8 * i)) & 0xFFu);
  };
  header[0] = 'B';
  header[1] = 'M';
  put32(2u, 54u);
  put32(10u, 54u);
  put32(14u, 40u);
  put32(18u, uint32_t(p_Width));
  put32(22u, uint32_t(p_Height));
  header[26] = 1;
  header[28] = 32;
  return header;
}

TEST(VTBadInput, ADamagedIconLeavesTheGameWithoutItAndIsNamed)
{
  const std::string original = readFile("icons/vantrel_101.bmp");
  ASSERT_GT(original.size(), 54u) << "the shipped icons are missing from the working directory";
  struct Case
  {
    const char* name;
    std::string content;
  };
  const Case cases[] = {
      {"empty", ""},
      {"not a bitmap", "this is not a bitmap\n"},
      {"truncated header", original.substr(0u, 20u)},
      {"truncated pixels", original.substr(0u, original.size() / 2u)},
      {"huge dimensions", bitmapHeader(1 << 20, 1 << 20)},
      {"negative dimensions", bitmapHeader(-64, -64)},
  };
  // Both icons go through one loader: the cursor's is tried with the first two cases only.
  for (const char* file : {"icons/vantrel_101.bmp", "icons/vantrel_102.bmp"})
    for (const Case& c : cases)
    {
      if (std::string(file).ends_with("102.bmp") && &c - cases >= 2)
        continue;
      SCOPED_TRACE(std::string(file) + ": " + c.name);
      TemporaryDirectory cloud("vantrel-cloud");
      ReplacedFile damaged(file, c.content);
      const GameRun run = runGame(cloud);
      EXPECT_EQ(run.status, 0) << run.output;
      EXPECT_NE(run.output.find(std::string("Cannot read the icon '") + file + "'"), std::string::npos) << run.output;
    }
}

TEST(VTBadInput, DamagedSpecialObjectDescriptionsEndTheRunCleanly)
{
  const char* file = "bin/SpecialGameObjectDescsManager.bin";
  const std::string original = readFile(file);
  ASSERT_FALSE(original.empty());
  struct Case
  {
    const char* name;
    std::string content;
  };
  const Case cases[] = {
      {"empty", ""},
      {"binary garbage", std::string("\x00\xff\x13\x37garbage", 11u)},
      {"truncated", original.substr(0u, original.size() / 2u)},
      {"objects not a list", R"({ "objects": 5 })"},
      {"wrong member types", R"({ "objects": [ { "name": 5 }, { "name": "char_hero", "components": "Node", "children": 7 } ] })"},
      {"unknown components", R"({ "objects": [ { "name": "char_hero", "components": ["NoSuchComponent", 12] } ] })"},
      {"deeply nested", std::string(100000u, '[') + std::string(100000u, ']')},
      {"deeply nested children", [] {
         std::string text = R"({ "objects": [ )";
         for (int i = 0; i < 20000; ++i)
           text += R"({ "name": "char_hero", "children": [ )";
         for (int i = 0; i < 20000; ++i)
           text += "] }";
         return text + " ] }";
       }()},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    TemporaryDirectory cloud("vantrel-cloud");
    ReplacedFile damaged(file, c.content);
    const GameRun run = runGame(cloud);
    EXPECT_EQ(run.status, 0) << run.output.substr(0u, 4000u);
  }
}

// Saving into a directory that cannot take the file fails with the file named and leaves the
// earlier save as it was.
TEST(VTBadInput, AnUnwritableSaveDirectoryKeepsTheEarlierSave)
{
  VantrelTest::TestWorld world;
  world.makePlayer();
  // Played in the starting level: in the menu the default game mode starts in, nothing is saved.
  ASSERT_TRUE(Tessel::Core::LevelManager::getInstance()->setMainLevelName(Tessel::Foundation::Name32("empty_arena")));
  TemporaryDirectory directory("vantrel-saves");
  const std::string blocker = directory.writeFile("not_a_directory", "a file where the save directory should be");
  const std::string saves = directory.path("saves");
  std::filesystem::create_directories(saves);
  const std::string earlier = directory.writeFile("saves/slot0.sav", "the earlier save");

  struct Case
  {
    const char* name;
    std::string directory;
  };
  const Case cases[] = {
      {"below a file", blocker + "/saves"},
      {"a folder that cannot be made", blocker + "/missing/saves"},
      {"a disk that fills part-way", saves},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    setenv("VANTREL_SAVE_DIR", c.directory.c_str(), 1);
    const std::string path = std::string(Tessel::Core::Application::getSaveDirectory().c_str()) + "/slot0.sav";
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // The temporary file the save goes through takes no more than a few bytes.
    if (c.directory == saves)
      Tessel::Core::FileWriter::setSpaceLeft(16u);
    const bool saved = world.module->saveGame(path.c_str());
    Tessel::Core::FileWriter::clearSpaceLimit();
    const std::string output = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_FALSE(saved);
    EXPECT_NE(output.find("Could not write the save game '" + path + "'"), std::string::npos) << output;
    EXPECT_EQ(readFile(earlier), "the earlier save");
  }
  unsetenv("VANTREL_SAVE_DIR");
}
} // namespace
