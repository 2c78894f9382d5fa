/*
 * Checks the error report from its text helpers up to the posted JSON. The report is composed as a
 * rapidjson document with a message and titled attachments, written to a file in the working
 * directory, and handed to an external transfer tool. A small shell script takes the place of that
 * tool and records its arguments and the file it was given, so nothing is sent. The report reads
 * process-wide settings, resource type entries and memory statistics, which the fixture replaces
 * before each test and puts back or clears afterwards.
 */
#include "TesselRendererErrorReport.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererSettings.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererResourceTypeRegistry.h"
#include "TesselRendererSystem.h"
#include "platform/TesselRendererPlatformSystemInfo.h"
#include "support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace Logging = Tessel::Renderer::Logging;
namespace Settings = Tessel::Renderer::Settings;
namespace Foundation = Tessel::Renderer::Foundation;
namespace System = Tessel::Renderer::System;
namespace Statistics = Tessel::Renderer::Statistics;

namespace
{
// A file that cannot be opened gives an empty string, so a comparison with expected content fails
// and shows the difference.
std::string readFile(const std::filesystem::path& p_Path)
{
  std::ifstream file(p_Path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::vector<std::string> attachmentTitles(const Logging::ReportDocument& p_Document)
{
  std::vector<std::string> titles;
  for (const auto& attachment : p_Document["attachments"].GetArray())
    titles.push_back(attachment["title"].GetString());
  return titles;
}

// Returns the text of the first attachment with the title. The marker for an absent one makes a
// comparison fail with a readable value instead of stopping the test.
std::string attachmentText(const Logging::ReportDocument& p_Document, const char* p_Title)
{
  for (const auto& attachment : p_Document["attachments"].GetArray())
    if (std::string(attachment["title"].GetString()) == p_Title)
      return attachment["text"].GetString();
  return "<missing>";
}

// Restores the process-wide settings and statistics that the report reads.
class ErrorReportTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The message file is written to tools/curl below the working directory, so that folder has to
    // exist before a report is posted.
    std::filesystem::create_directories(m_Directory / "tools" / "curl");
    // Kept as a std::string copy, because the setting's own text is replaced on the next line. The
    // tool and webhook are saved the same way.
    m_PreviousWorkingDirectory = Settings::ms_WorkingDirectory.c_str();
    // The slash is added because relative paths are appended to the working directory.
    Settings::setWorkingDirectory((m_Directory.string() + "/").c_str());
    m_PreviousFlags = Settings::getFlags();
    Settings::setFlags(0u);
    m_PreviousTool = Settings::errorReportTool.c_str();
    m_PreviousWebhook = Settings::errorReportWebhook.c_str();
    Settings::extendedChecksEnabled = false;
    m_SavedTypeEntries = System::ms_ResourceTypeEntries;
    // With the real resource types removed, the resource table holds just the pools a test adds,
    // and its whole text can be compared.
    System::ms_ResourceTypeEntries.clear();
  }

  void TearDown() override
  {
    Settings::extendedChecksEnabled = false;
    Settings::errorReportTool = m_PreviousTool.c_str();
    Settings::errorReportWebhook = m_PreviousWebhook.c_str();
    Settings::setFlags(m_PreviousFlags);
    Settings::setWorkingDirectory(m_PreviousWorkingDirectory.c_str());
    // The entries added by a test point into this fixture's own lists, so they must be gone from
    // the static table before the fixture is destroyed.
    System::ms_ResourceTypeEntries = m_SavedTypeEntries;
    Statistics::ms_MemoryTrackingEntries.clear();
  }

  // A stand-in for the transfer tool: records its arguments and the posted file.
  std::filesystem::path writeStubTool()
  {
    const std::filesystem::path tool = m_Directory / "stub-tool.sh";
    // The script writes each argument on a line of its own, then copies the posted file. The sixth
    // argument is "@" plus the file's path, and ${data#@} strips the "@". The copy is needed
    // because the message file is deleted once the tool has run. The temporary stream closes at
    // the end of the statement, so the script is complete before it is made executable.
    std::ofstream(tool) << "#!/bin/sh\n"
                           "for argument in \"$@\"; do printf '%s\\n' \"$argument\"; done > \""
                        << (m_Directory / "arguments.txt").string()
                        << "\"\n"
                           "data=\"$6\"\n"
                           "cp \"${data#@}\" \""
                        << (m_Directory / "posted.json").string() << "\"\n";
    std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
    Settings::errorReportTool = tool.c_str();
    return tool;
  }

  // A registered type as the report sees it: p_Live live Refs in a pool of p_PoolSize slots.
  void addPoolEntry(uint32_t p_TypeName, uint32_t p_Live, uint32_t p_PoolSize)
  {
    // Only the lengths matter here: the report takes the live count from the first list and the
    // pool size from the second.
    m_ActiveLists.emplace_back(p_Live);
    m_NameColumns.emplace_back(p_PoolSize);
    System::ms_ResourceTypeEntries.push_back({p_TypeName, &m_ActiveLists.back(), &m_NameColumns.back()});
  }

  Tessel::Renderer::Testing::TemporaryDirectory m_Temporary{"tessel-report"};
  // A deque keeps its elements in place when more are appended at the end. The type entries hold
  // pointers to these lists, which a growing vector would leave dangling.
  std::deque<Foundation::Vector<Tessel::Renderer::Resources::Ref>> m_ActiveLists;
  std::deque<Foundation::Vector<uint32_t>> m_NameColumns;
  Foundation::Vector<Tessel::Renderer::Resources::ResourceTypeEntry> m_SavedTypeEntries;
  // Initialised from m_Temporary, so it has to stay declared after it: members are initialised in
  // the order of declaration.
  const std::filesystem::path m_Directory = m_Temporary.path();
  std::string m_PreviousWorkingDirectory;
  std::string m_PreviousTool;
  std::string m_PreviousWebhook;
  uint8_t m_PreviousFlags = 0u;
};
} // namespace

// Report texts are wrapped in backtick fences, and a backtick inside the text could end the fence
// early. Each one is replaced singly, so the length does not change.
TEST(ErrorReportText, BackticksBecomeApostrophes)
{
  struct Case
  {
    const char* text;
    const char* escaped;
  };
  const Case cases[] = {{"", ""}, {"plain", "plain"}, {"`a` and ```b```", "'a' and '''b'''"}};
  for (const Case& testCase : cases)
    EXPECT_STREQ(Logging::_escapeBackticks(testCase.text).c_str(), testCase.escaped);
}

TEST(ErrorReportText, TheCallStackTextSitsBetweenRulers)
{
  // Two slashes, 75 dashes and two slashes make the 79 characters checked on the next line.
  const std::string ruler = "//" + std::string(75u, '-') + "//";
  ASSERT_EQ(ruler.size(), 79u);
  const std::string text = Logging::Internal::executeStackTrace().c_str();
  const std::string head = "\n" + ruler + "\n// [TSL] Stack Trace\n" + ruler + "\n";
  EXPECT_EQ(text.compare(0u, head.size(), head), 0) << text;
  // The text ends right after the closing ruler, without a line break.
  EXPECT_TRUE(text.ends_with("\n" + ruler)) << text;
  EXPECT_NE(text.find("Function: "), std::string::npos);
}

TEST(ErrorReportText, SystemInformationHasFourFencedValues)
{
  // The device name appears in the Platform line, so a fixed one makes the whole text predictable
  // apart from the computer name.
  Logging::setPhysicalDeviceName("llvmpipe (LLVM 15.0.6, 256 bits)");
  const Foundation::String previousContext = System::ms_ValidationContext;
  System::ms_ValidationContext = "System Init.";
  const std::string text = Logging::_appendSystemInformation().c_str();
  const std::string name = Logging::getComputerName().c_str();
  EXPECT_FALSE(name.empty());
  // The report's context is its own and stays "<unknown>", whatever phase the renderer is in.
  EXPECT_EQ(text, "Computer Name: `" + name + "`\nRevision: `<unknown>`\nPlatform: `[VULKAN] llvmpipe (LLVM 15.0.6, 256 bits)`\nContext: `<unknown>`");
  System::ms_ValidationContext = previousContext;
  Logging::setPhysicalDeviceName("");
}

// In /proc/stat the first eight numbers are user, nice, system, idle, iowait, irq, softirq and
// steal time. In the first case they add up to 531; without idle 400 and iowait 50 the busy part
// is 81. The guest times 9 and 10 are left out, as the kernel already counts them in user and
// nice. A per-core line such as cpu0 is refused.
TEST(ErrorReportProcessorUsage, ProcStatLinesGiveBusyAndTotalTicks)
{
  struct Case
  {
    const char* text;
    bool valid;
    uint64_t busy;
    uint64_t total;
  };
  const Case cases[] = {
      {"cpu  10 20 30 400 50 6 7 8 9 10\n", true, 81u, 531u},
      {"cpu  1 2 3 4\n", true, 6u, 10u},
      {"cpu0 1 2 3 4\n", false, 0u, 0u},
      {"intr 1 2 3\n", false, 0u, 0u},
  };
  for (const Case& testCase : cases)
  {
    uint64_t busy = 0u;
    uint64_t total = 0u;
    ASSERT_EQ(Tessel::Renderer::Platform::parseProcessorTimes(testCase.text, &busy, &total), testCase.valid)
        << testCase.text;
    if (testCase.valid)
    {
      EXPECT_EQ(busy, testCase.busy);
      EXPECT_EQ(total, testCase.total);
    }
  }
  // These readings come from the machine running the test, so only the range from 0 to 1 can be
  // checked.
  for (int sample = 0; sample < 3; ++sample)
  {
    const float usage = Logging::getProcessorUsage();
    EXPECT_GE(usage, 0.0f);
    EXPECT_LE(usage, 1.0f);
  }
}

// Details and the two statistics tables are present in every case, while the stack trace and the
// debug markers depend on the text passed in. Members are walked with iterators because their
// order in the document is checked too.
TEST_F(ErrorReportTest, TheReportHoldsTheMessageAndItsAttachmentsInOrder)
{
  struct Case
  {
    const char* callStack;
    const char* markers;
    std::vector<std::string> titles;
  };
  const Case cases[] = {
      {"", "", {"Details", "Resource Stats", "Allocator Stats"}},
      {"stack", "", {"Details", "Resource Stats", "Allocator Stats", "Stack Trace"}},
      {"stack", "markers", {"Details", "Resource Stats", "Allocator Stats", "Stack Trace", "Debug Markers"}},
  };
  for (const Case& testCase : cases)
  {
    Logging::ReportDocument document;
    ASSERT_TRUE(Logging::_composeErrorReport(document, "it's `broken`", testCase.callStack, testCase.markers));
    auto member = document.MemberBegin();
    EXPECT_STREQ(member->name.GetString(), "text");
    // The message is fenced after its own backticks have been turned into apostrophes, which
    // leaves just the three at each end.
    EXPECT_STREQ(member->value.GetString(), "```it's 'broken'```");
    ++member;
    EXPECT_STREQ(member->name.GetString(), "attachments");
    EXPECT_EQ(attachmentTitles(document), testCase.titles);
    for (const auto& attachment : document["attachments"].GetArray())
    {
      auto field = attachment.MemberBegin();
      EXPECT_STREQ((field++)->name.GetString(), "title");
      EXPECT_STREQ((field++)->name.GetString(), "text");
      EXPECT_STREQ((field++)->name.GetString(), "color");
    }
    EXPECT_EQ(attachmentText(document, "Details"), std::string(Logging::_appendSystemInformation().c_str()));
    EXPECT_STREQ(document["attachments"][0]["color"].GetString(), "#00FF00");
    EXPECT_STREQ(document["attachments"][1]["color"].GetString(), "#0000FF");
    if (testCase.markers[0] != '\0')
    {
      EXPECT_EQ(attachmentText(document, "Debug Markers"), "```markers```");
      // Index 4 exists only in the case with markers, where they form the fifth and last
      // attachment.
      EXPECT_STREQ(document["attachments"][4]["color"].GetString(), "#FF0000");
    }
  }
}

TEST_F(ErrorReportTest, NoReportWhenDisabledByTheSettingsOrForAnEmptyMessage)
{
  Logging::ReportDocument document;
  EXPECT_FALSE(Logging::_composeErrorReport(document, "", "stack", ""));
  Settings::setFlags(Settings::kSlackMessagesDisabled);
  EXPECT_FALSE(Logging::_composeErrorReport(document, "message", "stack", ""));
  // A default-constructed rapidjson document is null, so this shows that a refused report leaves
  // the caller's document untouched.
  EXPECT_TRUE(document.IsNull());
}

TEST_F(ErrorReportTest, PoolsFullerThanNinetyFivePercentAreMarked)
{
  struct Case
  {
    const char* name;
    uint32_t live;
    uint32_t poolSize;
    const char* prefix;
  };
  // The mark needs more than 95 percent: 95 of 100 and 19 of 20 are exactly at the limit and stay
  // plain, while 96 of 100 is marked. A pool with no slots counts as not full. Both prefixes are
  // four characters wide, so the names line up.
  const Case cases[] = {
      {"ReportTestBuffer", 96u, 100u, "--> "}, {"ReportTestImage", 95u, 100u, "    "},
      {"ReportTestSampler", 19u, 20u, "    "}, {"ReportTestMesh", 20u, 20u, "--> "},
      {"ReportTestEmpty", 0u, 0u, "    "},
  };
  std::string expected = "```";
  for (const Case& testCase : cases)
  {
    const uint32_t hash = Foundation::hashName(testCase.name);
    // The entries carry only a hash, so the name must be registered for the report to turn it back
    // into text.
    Foundation::NameTable::registerName(hash, testCase.name);
    addPoolEntry(hash, testCase.live, testCase.poolSize);
    expected += std::string(testCase.prefix) + "'" + testCase.name + "': " + std::to_string(testCase.live) + "/" +
                std::to_string(testCase.poolSize) + "\n";
  }
  // This hash is not registered, so the report has to fall back to a placeholder name.
  addPoolEntry(0x1234567u, 0u, 4u);
  expected += "    '<unknown_name>': 0/4\n```";

  Logging::ReportDocument document;
  ASSERT_TRUE(Logging::_composeErrorReport(document, "message", "", ""));
  EXPECT_EQ(attachmentText(document, "Resource Stats"), expected);
}

TEST_F(ErrorReportTest, MemoryTableLinesComeFirstInMegabytesWithTheSameRule)
{
  struct Case
  {
    const char* name;
    uint64_t used;
    uint64_t total;
    const char* line;
  };
  // Shifting by 20 multiplies by 1048576, so a megabyte here means 2^20 bytes and 96u << 20 prints
  // as 96.00 MB. The mark follows the same limit of 95 percent as the pools.
  const Case cases[] = {
      {"GPU Mem. (HO)", 96u << 20, 100u << 20, "--> 'GPU Mem. (HO)': 96.00 MB / 100.00 MB\n"},
      {"UniformPerFrame", 95u << 20, 100u << 20, "    'UniformPerFrame': 95.00 MB / 100.00 MB\n"},
  };
  for (const Case& testCase : cases)
  {
    const uint32_t hash = Foundation::hashName(testCase.name);
    Foundation::NameTable::registerName(hash, testCase.name);
    // MemoryUsage takes the total first and the used amount second, the reverse of the test table.
    Statistics::ms_MemoryTrackingEntries[hash] = Statistics::MemoryUsage{testCase.total, testCase.used};
  }
  Logging::ReportDocument document;
  ASSERT_TRUE(Logging::_composeErrorReport(document, "message", "", ""));
  const std::string text = attachmentText(document, "Allocator Stats");
  EXPECT_TRUE(text.starts_with("```"));
  EXPECT_TRUE(text.ends_with("```"));
  for (const Case& testCase : cases)
    EXPECT_NE(text.find(testCase.line), std::string::npos) << text;
}

TEST_F(ErrorReportTest, PostingIsOffByDefault)
{
  // Tool and webhook are both in place, so extendedChecksEnabled, which SetUp leaves false, is
  // what holds the report back. A missing arguments.txt means the script was not run.
  writeStubTool();
  Settings::errorReportWebhook = "stub-webhook";
  Logging::_buildErrorReport("message", "stack", "");
  EXPECT_FALSE(std::filesystem::exists(m_Directory / "arguments.txt"));
  EXPECT_FALSE(std::filesystem::exists(m_Directory / "tools" / "curl" / "slack_message.tmp"));
}

TEST_F(ErrorReportTest, PostingRunsTheToolWithoutAShellAndRemovesTheMessageFile)
{
  writeStubTool();
  Settings::extendedChecksEnabled = true;
  // The semicolon and the command after it would be acted on by a shell. Started directly, the
  // tool must receive the whole string as one argument.
  Settings::errorReportWebhook = "stub-webhook; touch injected";
  Logging::_buildErrorReport("posted `message`", "stack", "");

  const std::string messagePath = (m_Directory / "tools" / "curl" / "slack_message.tmp").string();
  EXPECT_EQ(readFile(m_Directory / "arguments.txt"),
            "-X\nPOST\n-H\nContent-Type: application/json\n--data\n@" + messagePath + "\nstub-webhook; touch injected\n");
  EXPECT_FALSE(std::filesystem::exists(messagePath));
  EXPECT_FALSE(std::filesystem::exists(m_Directory / "injected"));

  const std::string posted = readFile(m_Directory / "posted.json");
  // Checks the layout of the written file as well as its content: the message sits on its own
  // line, indented by four spaces.
  EXPECT_NE(posted.find("\n    \"text\": \"```posted 'message'```\""), std::string::npos) << posted;
  rapidjson::Document parsed;
  parsed.Parse(posted.c_str());
  ASSERT_FALSE(parsed.HasParseError());
  // The three fixed attachments plus the stack trace; no markers were passed.
  EXPECT_EQ(parsed["attachments"].Size(), 4u);
}

TEST_F(ErrorReportTest, NoPostingWithoutAWebhookOrWithReportsDisabled)
{
  writeStubTool();
  // Switched on so that this setting cannot be the reason why nothing is posted.
  Settings::extendedChecksEnabled = true;
  Settings::errorReportWebhook = "";
  Logging::_buildErrorReport("message", "stack", "");
  EXPECT_FALSE(std::filesystem::exists(m_Directory / "arguments.txt"));

  Settings::errorReportWebhook = "stub-webhook";
  // The flag stops both kinds of message, even though the chat call is given its webhook directly.
  Settings::setFlags(Settings::kSlackMessagesDisabled);
  Logging::_buildErrorReport("message", "stack", "");
  Logging::_buildChatMessageJson("chat", "stub-webhook");
  EXPECT_FALSE(std::filesystem::exists(m_Directory / "arguments.txt"));
}

TEST_F(ErrorReportTest, ChatMessagesCarryTheTextAndTheDetailsOnly)
{
  writeStubTool();
  // Unlike the error report, a chat message is posted although extendedChecksEnabled is still
  // false, and its webhook comes as an argument. The result is read straight afterwards, so the
  // call must not return before the tool has finished.
  Logging::_buildChatMessageJson("hello", "stub-webhook");
  rapidjson::Document parsed;
  parsed.Parse(readFile(m_Directory / "posted.json").c_str());
  ASSERT_FALSE(parsed.HasParseError());
  // Chat text goes out as it is, without the backtick fence that surrounds an error message.
  EXPECT_STREQ(parsed["text"].GetString(), "hello");
  ASSERT_EQ(parsed["attachments"].Size(), 1u);
  EXPECT_STREQ(parsed["attachments"][0]["title"].GetString(), "Details");
}
