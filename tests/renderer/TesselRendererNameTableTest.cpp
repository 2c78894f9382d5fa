/*
 * Checks the process-wide name table, which maps 32-bit text hashes to texts packed into one
 * fixed-size buffer: hashing, registration, lookup, the reset on a full buffer, JSON files, the
 * timed dump and use from several threads. The fixture saves the table before a test and, if the
 * captured log shows a reset, loads it back afterwards. Tests force a reset by registering a text
 * as large as the whole buffer. Later expectations depend on that state, so the order of
 * registrations, log clears and checks matters.
 */
#include "TesselRendererFoundationJSONHelper.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererFoundationThreading.h"
#include "TesselRendererSettings.h"
#include "TesselRendererSystem.h"
#include "TesselRendererTaskScheduler.h"

#include "renderer/support/TesselRendererLogCapture.h"
#include "renderer/support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Foundation = Tessel::Renderer::Foundation;
using Foundation::Name;
using Foundation::NameTable;
using Tessel::Renderer::Testing::LogCapture;

namespace
{
// Has to match the table's capacity in bytes, terminators included. 0x800000 is 8388608, so a text
// of 8388607 characters just fits and one of 8388608 does not; both limits are tested below.
constexpr size_t kTextBufferSize = 0x800000u;

// A scratch directory per test, removed afterwards.
class NameTableTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The round-trip test and the dump test both write media/names_table.json below this
    // directory.
    std::filesystem::create_directories(m_Directory / "media");
    // The snapshot is taken before the test body registers anything, so it holds the names that
    // TearDown has to bring back and none of the test's own.
    m_Before = path("names_before_the_test.json");
    NameTable::writeToJson(m_Before.c_str());
  }
  // The table is the process's: a test that reset it takes away the texts of names registered
  // once at start-up (static names of other tests and of the renderer), so the table is put back
  // as the test found it, the names registered meanwhile dropped by one more reset.
  void TearDown() override
  {
    // The log is the evidence that a reset took place. A test that clears the log after its last
    // reset would skip the restoration, and names registered once at start-up would stay without
    // text.
    if (m_Log.count("Name table exhausted. Resetting...") == 0u)
      return;
    // With the buffer full, the first name read from the snapshot causes the reset that drops the
    // filler and the test's own names; the remaining names are then packed behind it.
    fillTextBuffer();
    NameTable::readFromJson(m_Before.c_str());
  }

  std::string path(const char* p_File) const { return m_Temporary.path(p_File); }
  std::string writeFile(const char* p_File, const std::string& p_Content) const
  {
    return m_Temporary.writeFile(p_File, p_Content);
  }
  // Fills the text buffer with one text of exactly its size: whatever was registered
  // before is gone, and the next registration resets the table again.
  static void fillTextBuffer()
  {
    // One character less than the capacity leaves room for the terminator: 8388607 + 1 = 8388608
    // bytes. One more and the text would not be stored at all, as the test of the too long text
    // shows.
    const std::string text(kTextBufferSize - 1u, 'x');
    NameTable::registerName(Foundation::hashName(text.c_str()), text.c_str());
  }

  // Declared before m_Directory, whose initialiser calls path() on it; members are constructed in
  // declaration order.
  Tessel::Renderer::Testing::TemporaryDirectory m_Temporary;
  const std::filesystem::path m_Directory = m_Temporary.path();
  LogCapture m_Log;
  std::string m_Before;
};

// Copies the characters into a std::string, so comparisons go by content and the result outlives a
// later reset. The copy is made after getString has returned, so the concurrent test uses this
// helper after its threads have ended and copyString while they run.
std::string textOf(uint32_t p_Hash)
{
  return NameTable::getString(p_Hash);
}

// Makes threads collide on purpose. Index 250 in thread 3 gives "NameTableTest.concurrent.50.1",
// as do index 50 in the same thread and both indices in thread 1. Four threads with 500 names each
// therefore share 200 distinct texts.
std::string concurrentText(uint32_t p_Index, uint32_t p_Thread)
{
  return "NameTableTest.concurrent." + std::to_string(p_Index % 100u) + "." + std::to_string(p_Thread % 2u);
}
} // namespace

TEST(NameHashTest, HashTakesBytesAsSigned)
{
  struct Case
  {
    const char* text;
    uint32_t expectedHash;
  };
  const Case cases[] = {
      {"Static", 0xd21bcceeu},
      {"System", 0x6b30546fu},
      {"", 0u},
      {"\xC3\xA9", 0xffc2f0a6u}, // 0xC3 and 0xA9 count as -61 and -87
  };
  for (const Case& c : cases)
    EXPECT_EQ(Foundation::hashName(c.text), c.expectedHash) << c.text;
  // Stops the build if hashName can no longer run in a constant expression, which the loop above
  // would not notice.
  static_assert(Foundation::hashName("Static") == 0xd21bcceeu, "names of fixed texts may be hashed at compile time");
}

TEST_F(NameTableTest, RegisteredTextComesBackFirstTextWins)
{
  const Name name("Static");
  EXPECT_EQ(name.m_Hash, 0xd21bcceeu);
  EXPECT_STREQ(name.c_str(), "Static");
  // The address is kept as well as the text: comparing it later shows whether a second copy was
  // stored, which equal characters would not reveal.
  const char* stored = NameTable::getString(name.m_Hash);

  // Same text again and another text under the same hash: the first text stays, once.
  const Name again("Static");
  // The hash is passed separately from the text, so a collision can be staged without finding two
  // texts that really share a hash.
  NameTable::registerName(name.m_Hash, "Not Static");
  EXPECT_EQ(NameTable::getString(name.m_Hash), stored);
  EXPECT_STREQ(NameTable::getString(name.m_Hash), "Static");

  EXPECT_STREQ(NameTable::getString(Foundation::hashName("NameTableTest never registered")), "<unknown_name>");
  // A Name built from a bare hash registers nothing, so its text is looked up like that of any
  // unknown hash.
  EXPECT_STREQ(Name(Foundation::hashName("NameTableTest never registered either")).c_str(), "<unknown_name>");
}

TEST_F(NameTableTest, FullBufferResetsTheTableAndPacksTextsFromOffsetZero)
{
  const Name earlier("NameTableTest earlier text");
  // The filler needs the whole buffer, so registering it already resets the table. The earlier
  // Name keeps its hash, but the text behind it is gone.
  fillTextBuffer();
  EXPECT_STREQ(earlier.c_str(), "<unknown_name>");
  // Drops the message of the filler's own reset, so the count of 1 below belongs to "Static"
  // alone.
  m_Log.clear();

  const Name first("Static");
  EXPECT_EQ(m_Log.count("Name table exhausted. Resetting...", Tessel::Renderer::Logging::kWarning), 1u);
  const Name second("System");
  // Still 1: the second text found room behind the first and caused no further reset.
  EXPECT_EQ(m_Log.count("Name table exhausted. Resetting..."), 1u);
  EXPECT_STREQ(first.c_str(), "Static");
  EXPECT_STREQ(second.c_str(), "System");
  // "Static" and its terminator take 7 bytes at offset 0; one byte stays free before the next text.
  EXPECT_EQ(second.c_str() - first.c_str(), 8);
  EXPECT_EQ(m_Log.count("failed to allocate"), 0u);
}

TEST_F(NameTableTest, TextLongerThanTheBufferKeepsItsHashWithoutText)
{
  // With its terminator this text needs 8388609 bytes, one more than the buffer has. The table is
  // reset first, and the allocation then fails even on the empty buffer, hence one warning and one
  // error.
  const std::string tooLong(kTextBufferSize, 'y');
  const uint32_t hash = Foundation::hashName(tooLong.c_str());
  NameTable::registerName(hash, tooLong.c_str());
  EXPECT_EQ(m_Log.count("Name table exhausted. Resetting..."), 1u);
  EXPECT_EQ(m_Log.count("Linear allocator 'Name Allocator' failed to allocate memory...", Tessel::Renderer::Logging::kError),
            1u);
  EXPECT_STREQ(NameTable::getString(hash), "<unknown_name>");
  // The table still works afterwards.
  EXPECT_STREQ(Name("NameTableTest after the long text").c_str(), "NameTableTest after the long text");
}

TEST_F(NameTableTest, NamesFileLoadsOnlyVersionZero)
{
  struct Case
  {
    const char* description;
    std::string content;
    bool loads;
  };
  // Each row needs a text of its own. A text loaded by an earlier row stays in the table and would
  // make a later, rejected file look as if it had loaded.
  const Case cases[] = {
      {"version 0", R"({"names": [{"hash": 1, "string": "NameTableTest.v0"}], "version": 0})", true},
      {"comments allowed", "// names\n{\"names\": [{\"string\": \"NameTableTest.comment\"}], \"version\": 0} /* end */", true},
      {"version 1", R"({"names": [{"hash": 1, "string": "NameTableTest.v1"}], "version": 1})", false},
      {"no version", R"({"names": [{"hash": 1, "string": "NameTableTest.none"}]})", false},
      {"version as text", R"({"names": [{"string": "NameTableTest.text"}], "version": "0"})", false},
      {"names not an array", R"({"names": {"string": "NameTableTest.object"}, "version": 0})", false},
      {"root is an array", R"([{"names": [{"string": "NameTableTest.array"}], "version": 0}])", false},
  };
  for (const Case& c : cases)
  {
    const std::string filePath = writeFile("names.json", c.content);
    NameTable::readFromJson(filePath.c_str());
    // Cuts the name out of the JSON itself, from "NameTableTest." up to the next quote, so the
    // first row yields NameTableTest.v0. A row without that prefix would make substr throw.
    const std::string text = c.content.substr(c.content.find("NameTableTest."));
    const std::string registered = text.substr(0u, text.find('"'));
    EXPECT_EQ(textOf(Foundation::hashName(registered.c_str())), c.loads ? registered : "<unknown_name>") << c.description;
  }
  // The stored hash is not trusted: the text is registered under its own hash.
  EXPECT_NE(textOf(1u), "NameTableTest.v0");
  // The rejected files are well-formed JSON with the wrong version or structure, and that is not
  // reported as a parse error.
  EXPECT_EQ(m_Log.count("Failed parsing JSON document"), 0u);
}

TEST_F(NameTableTest, MalformedNamesFileIsReportedAndLoadsNothing)
{
  struct Case
  {
    const char* description;
    std::string content;
    bool parseError;
  };
  const Case cases[] = {
      {"truncated", R"({"names": [{"string": "NameTableTest.truncated"})", true},
      {"trailing comma", R"({"names": [{"string": "NameTableTest.comma"},], "version": 0})", true},
      {"garbage", "NameTableTest.garbage", true},
      {"element not an object", R"({"names": ["NameTableTest.bare", 7, null], "version": 0})", false},
      {"string not a string", R"({"names": [{"string": 12, "hash": "NameTableTest.number"}], "version": 0})", false},
  };
  for (const Case& c : cases)
  {
    // Starts the count afresh for each row, since the expected number is per file.
    m_Log.clear();
    const std::string filePath = writeFile("names.json", c.content);
    NameTable::readFromJson(filePath.c_str());
    EXPECT_EQ(m_Log.count("Failed parsing JSON document '" + filePath + "'. Received error: '",
                          Tessel::Renderer::Logging::kWarning),
              c.parseError ? 1u : 0u)
        << c.description;
    const std::string text = c.content.substr(c.content.find("NameTableTest."));
    // The garbage row has no quote; find then returns npos and substr takes the whole rest,
    // NameTableTest.garbage.
    const std::string candidate = text.substr(0u, text.find('"'));
    EXPECT_EQ(textOf(Foundation::hashName(candidate.c_str())), "<unknown_name>") << c.description;
  }
  m_Log.clear();
  // A file that does not exist is no error: nothing may be logged, in contrast to one that exists
  // but cannot be parsed.
  NameTable::readFromJson(path("missing.json").c_str());
  EXPECT_TRUE(m_Log.lines().empty());
}

TEST_F(NameTableTest, WrittenFileListsEveryNameOnceAndReadsBack)
{
  // The first text below then resets the table, so the file holds exactly these four names and the
  // comparison can demand equality.
  fillTextBuffer();
  const std::vector<std::string> texts = {"Static", "System", "NameTableTest \"quoted\" \\ text", "NameTableTest \xC3\xA9t\xC3\xA9"};
  // The temporary Name is gone at once, but its text stays registered in the table.
  for (const std::string& text : texts)
    (void)Name(text.c_str());

  const std::string filePath = path("media/names_table.json");
  NameTable::writeToJson(filePath.c_str());

  Foundation::JsonDocument document;
  Foundation::JSONHelper::parseFile(filePath.c_str(), document);
  ASSERT_TRUE(document.IsObject());
  ASSERT_EQ(document.MemberCount(), 2u);
  EXPECT_STREQ(document.MemberBegin()->name.GetString(), "names");
  EXPECT_STREQ((document.MemberBegin() + 1)->name.GetString(), "version");
  EXPECT_TRUE(document["version"].IsUint());
  EXPECT_EQ(document["version"].GetUint(), 0u);

  // A multiset keeps duplicates, so a name written twice would break the equality that a plain set
  // would hide.
  std::multiset<std::string> written;
  for (const Foundation::JsonValue& entry : document["names"].GetArray())
  {
    ASSERT_TRUE(entry["hash"].IsUint());
    const std::string text = entry["string"].GetString();
    EXPECT_EQ(entry["hash"].GetUint(), Foundation::hashName(text.c_str())) << text;
    written.insert(text);
  }
  // The buffer filler went with the reset that the first text caused.
  EXPECT_EQ(written, std::multiset<std::string>(texts.begin(), texts.end()));

  // Wipes the four texts again; the assertion proves it, so what is found after reading can have
  // come from the file alone.
  fillTextBuffer();
  for (const std::string& text : texts)
    ASSERT_EQ(textOf(Foundation::hashName(text.c_str())), "<unknown_name>");
  NameTable::readFromJson(filePath.c_str());
  for (const std::string& text : texts)
    EXPECT_EQ(textOf(Foundation::hashName(text.c_str())), text);
}

TEST_F(NameTableTest, DumpWritesAtMostEveryTenSeconds)
{
  using Tessel::Renderer::Internal::g_BackgroundWorkerTaskSet;
  const uint64_t nowInMs = static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
  // The test sets the last dump time to 0, so a dump falls due once the clock itself has passed
  // ten seconds.
  if (nowInMs <= 10000u)
    GTEST_SKIP() << "the monotonic clock has not passed the first interval yet";

  const std::string savedDirectory = Tessel::Renderer::Settings::ms_WorkingDirectory.c_str();
  Tessel::Renderer::Settings::setWorkingDirectory((m_Directory.string() + "/").c_str());
  const std::filesystem::path dumpPath = m_Directory / "media" / "names_table.json";
  (void)Name("NameTableTest dumped");

  // Through the "Stats" scheduler, as the statistics update runs it.
  Tessel::Renderer::Tasks::Scheduler stats;
  stats.init(Tessel::Renderer::Tasks::SchedulerSettings::forInstance("Stats"));
  g_BackgroundWorkerTaskSet.m_LastDumpTimeInMs = 0u;
  stats.enqueueTask(g_BackgroundWorkerTaskSet);
  stats.waitForTask(g_BackgroundWorkerTaskSet);
  EXPECT_TRUE(std::filesystem::exists(dumpPath));
  EXPECT_GT(g_BackgroundWorkerTaskSet.m_LastDumpTimeInMs, 10000u);

  // With the file gone, its existence after the next run tells whether that run wrote it.
  std::filesystem::remove(dumpPath);
  const uint64_t firstDumpInMs = g_BackgroundWorkerTaskSet.m_LastDumpTimeInMs;
  stats.enqueueTask(g_BackgroundWorkerTaskSet);
  stats.waitForTask(g_BackgroundWorkerTaskSet);
  // A machine that took ten seconds to come here may dump again; one that did not, may not.
  const uint64_t secondInMs = static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
  // The clock is read after the task has finished, so this difference is an upper bound for the
  // time the task saw. With a first dump at 50000 and a reading of 50020, 20 ms have passed and no
  // file may appear.
  if (secondInMs - firstDumpInMs < 10000u)
    EXPECT_FALSE(std::filesystem::exists(dumpPath)) << "a second dump within 10 s wrote the file again";
  stats.shutdown();

  // Off outside development builds, however long ago the last dump was.
  Tessel::Renderer::System::ms_DeveloperReportsEnabled = false;
  g_BackgroundWorkerTaskSet.m_LastDumpTimeInMs = 0u;
  g_BackgroundWorkerTaskSet.execute(0u, 0u, 0u);
  EXPECT_FALSE(std::filesystem::exists(dumpPath));
  Tessel::Renderer::System::ms_DeveloperReportsEnabled = true;
  // The time is still the 0 set before the disabled run, so the file appearing now shows that the
  // flag held the dump back and that the disabled run did not use up the interval.
  g_BackgroundWorkerTaskSet.execute(0u, 0u, 0u);
  EXPECT_TRUE(std::filesystem::exists(dumpPath));

  Tessel::Renderer::Settings::setWorkingDirectory(savedDirectory.c_str());
}

TEST_F(NameTableTest, ConcurrentRegistrationLookupResetAndDump)
{
  constexpr uint32_t kThreadCount = 4u;
  constexpr uint32_t kNamesPerThread = 500u;
  const std::string dumpPath = path("concurrent.json");
  std::atomic<bool> done{false};
  std::atomic<uint32_t> wrongTexts{0u};

  // Large texts force a reset every couple of registrations while the others work.
  std::thread resetter(
      [&]()
      {
        for (uint32_t i = 0u; i < 12u; ++i)
        {
          // Each text takes 4194304 + 1 bytes, and two of them need 8388610, more than the buffer
          // has. The letters 'a' to 'l' differ per pass, so none is skipped as already registered.
          std::string big(kTextBufferSize / 2u, static_cast<char>('a' + i % 26u));
          NameTable::registerName(Foundation::hashName(big.c_str()), big.c_str());
        }
      });
  std::thread dumper(
      [&]()
      {
        while (!done.load())
          NameTable::writeToJson(dumpPath.c_str());
      });
  std::vector<std::thread> workers;
  for (uint32_t t = 0u; t < kThreadCount; ++t)
    workers.emplace_back(
        [&, t]()
        {
          for (uint32_t i = 0u; i < kNamesPerThread; ++i)
          {
            const std::string text = concurrentText(i, t);
            const Name name(text.c_str());
            // A reset may fall between registration and lookup, so the placeholder is a valid
            // answer; another name's text or a torn one is not.
            const Foundation::String stored = NameTable::copyString(name.m_Hash);
            if (!(stored == text.c_str()) && !(stored == "<unknown_name>"))
              ++wrongTexts;
          }
        });
  for (std::thread& worker : workers)
    worker.join();
  resetter.join();
  // Set after the workers and the resetter have ended, so dumps run alongside all their work.
  // Without it the dumper's loop would not end and its join would block.
  done.store(true);
  dumper.join();

  // Every hash shows its own text, or none when a reset took it away.
  for (uint32_t t = 0u; t < kThreadCount; ++t)
    for (uint32_t i = 0u; i < kNamesPerThread; ++i)
    {
      const std::string text = concurrentText(i, t);
      const std::string stored = textOf(Foundation::hashName(text.c_str()));
      if (stored != text && stored != "<unknown_name>")
        ++wrongTexts;
    }
  EXPECT_EQ(wrongTexts.load(), 0u);
}
