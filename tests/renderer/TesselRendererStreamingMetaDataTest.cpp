/*
 * Loads image metadata and priority rules from JSON files in a temporary working directory and
 * checks the resulting table. The loader fills a list of records and an index from name hash to
 * list position, and lookups go through that index. Both are global, so the fixture clears them
 * before and after each test and restores the working directory. A load that fails must leave the
 * earlier table in place.
 */
#include "TesselRendererSettings.h"
#include "TesselRendererStreamingSystemMetaData.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace Resources = Tessel::Renderer::Resources;
namespace Settings = Tessel::Renderer::Settings;
namespace Logging = Tessel::Renderer::Logging;
using Tessel::Renderer::Foundation::Name;

namespace
{
class StreamingMetaDataTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Taken as a copy, since the next line replaces the setting.
    m_PreviousWorkingDirectory = Settings::ms_WorkingDirectory.c_str();
    Settings::setWorkingDirectory((m_Directory.path().string() + "/").c_str());
    // The loader looks for both files under this subdirectory of the working directory.
    std::filesystem::create_directories(m_Directory.path() / "media" / "streaming_system");
    Resources::Internal::g_ImageMetaData.clear();
    Resources::Internal::g_ImageMetaDataIndices.clear();
  }
  void TearDown() override
  {
    Settings::setWorkingDirectory(m_PreviousWorkingDirectory.c_str());
    Resources::Internal::g_ImageMetaData.clear();
    Resources::Internal::g_ImageMetaDataIndices.clear();
  }

  void writePriorities(const std::string& p_Text)
  {
    m_Directory.writeFile("media/streaming_system/images.priorities.json", p_Text);
  }
  void writeMetaData(const std::string& p_Text)
  {
    m_Directory.writeFile("media/streaming_system/images.vulkan.metadata.json", p_Text);
  }
  static const Resources::ImageMetaData* find(const char* p_Name) { return Resources::findImageMetaData(Name(p_Name).m_Hash); }

  Tessel::Renderer::Testing::LogCapture m_Log;
  Tessel::Renderer::Testing::TemporaryDirectory m_Directory{"tessel-streaming-metadata"};
  std::string m_PreviousWorkingDirectory;
};
} // namespace

TEST_F(StreamingMetaDataTest, EntriesAreReadWithTheLastMatchingRulesPriority)
{
  // Patterns are case-sensitive substrings and a later match wins. The mossy rock also matches
  // "rock" with 3 but ends at -2.25. "Hero" has no priority and gives 0, and only to the name with
  // the capital letter; "hero_face" keeps the 0.5 of the first rule.
  writePriorities(R"([
    // rules in file order; the last match decides
    { "pattern": "", "priority": 0.5 },
    { "pattern": "rock", "priority": 3 },
    { "pattern": "rock_mossy", "priority": -2.25 },
    { "pattern": "Hero" },
    { "pattern": "unmatched", "priority": 9 }
  ])");
  writeMetaData(R"([
    /* full entry */
    { "name": "textures/rock_mossy_albedo", "dimensions": [4096, 2048], "area": 8388608,
      "size_in_bytes": 11184810, "num_mips": 13, "flags": 258 },
    { "name": "textures/rock_albedo", "dimensions": [65537, 2] },
    { "name": "textures/hero_face", "dimensions": [512, 512], "num_mips": 10 },
    { "name": "textures/Hero_face", "dimensions": [512, 512] },
    { "name": "textures/hero_face", "dimensions": [256, 256] }
  ])");
  Resources::loadImageMetaData();
  EXPECT_EQ(m_Log.count("", Logging::kWarning), 0u);
  // A repeated name adds another record and moves the index to it, so a lookup of "hero_face"
  // finds 256 x 256 while the 512 x 512 record stays in the list.
  ASSERT_EQ(Resources::Internal::g_ImageMetaData.size(), 5u) << "duplicates stay in the list";

  struct Case
  {
    const char* name;
    uint16_t width;
    uint16_t height;
    uint32_t area;
    uint32_t sizeInBytes;
    uint8_t numMips;
    uint8_t flags;
    float priority;
  };
  // Values are narrowed to the width of their field: 65537 becomes 1 in 16 bits, and flags of 258
  // become 2 in 8 bits. Fields absent from the file read as 0.
  const Case cases[] = {
      {"textures/rock_mossy_albedo", 4096u, 2048u, 8388608u, 11184810u, 13u, 2u, -2.25f},
      {"textures/rock_albedo", 1u, 2u, 0u, 0u, 0u, 0u, 3.0f},
      {"textures/hero_face", 256u, 256u, 0u, 0u, 0u, 0u, 0.5f},
      {"textures/Hero_face", 512u, 512u, 0u, 0u, 0u, 0u, 0.0f},
  };
  for (const Case& testCase : cases)
  {
    SCOPED_TRACE(testCase.name);
    const Resources::ImageMetaData* record = find(testCase.name);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->width, testCase.width);
    EXPECT_EQ(record->height, testCase.height);
    EXPECT_EQ(record->area, testCase.area);
    EXPECT_EQ(record->sizeInBytes, testCase.sizeInBytes);
    EXPECT_EQ(record->numMips, testCase.numMips);
    EXPECT_EQ(record->flags, testCase.flags);
    EXPECT_FLOAT_EQ(record->priority, testCase.priority);
  }
  EXPECT_EQ(find("textures/unknown"), nullptr);
}

// The priority file is optional, but the metadata file is not. Each case starts from the table
// holding "kept" and has to leave it there.
TEST_F(StreamingMetaDataTest, MissingOrBrokenFilesAreReportedAndLeaveTheTable)
{
  writeMetaData(R"([ { "name": "kept", "dimensions": [8, 8] } ])");
  Resources::loadImageMetaData();
  ASSERT_NE(find("kept"), nullptr);
  EXPECT_FLOAT_EQ(find("kept")->priority, 0.0f) << "no priority file: no rules, no message";
  EXPECT_EQ(m_Log.count("", Logging::kWarning), 0u);

  struct Case
  {
    const char* priorities; // null: no file
    const char* metaData;
    size_t warnings;
  };
  // A missing metadata file costs one warning. The trailing comma adds a parse warning to the one
  // about the file, and in the last case the NaN gives one warning and the missing metadata file
  // the other.
  const Case cases[] = {
      {nullptr, nullptr, 1u},
      {nullptr, "[ { \"name\": \"x\", } ]", 2u},
      {"[ { \"pattern\": \"k\", \"priority\": NaN } ]", nullptr, 2u},
  };
  for (const Case& testCase : cases)
  {
    // Removing a file that is not there is no error, so the cases need not know what the previous
    // one wrote.
    std::filesystem::remove(m_Directory.path() / "media/streaming_system/images.priorities.json");
    std::filesystem::remove(m_Directory.path() / "media/streaming_system/images.vulkan.metadata.json");
    if (testCase.priorities)
      writePriorities(testCase.priorities);
    if (testCase.metaData)
      writeMetaData(testCase.metaData);
    m_Log.clear();
    Resources::loadImageMetaData();
    EXPECT_EQ(m_Log.count("", Logging::kWarning), testCase.warnings);
    EXPECT_EQ(m_Log.count("Image metadata file '"), 1u);
    EXPECT_NE(find("kept"), nullptr);
  }

  // A valid but empty list is a success and replaces the table, unlike the failures above.
  writeMetaData("[]");
  Resources::loadImageMetaData();
  EXPECT_TRUE(Resources::Internal::g_ImageMetaData.empty());
  EXPECT_EQ(find("kept"), nullptr);
}
