/*
 * Drives DirectoryWatcher against real files in a temporary directory, but with a clock that moves
 * when a test says so. Three callbacks append what they are told to one shared report list, each
 * under its own letter, and the tests compare that list. The usual course is to register a watch,
 * write a file, update once to collect the change at the current time, then move the clock on and
 * update again to see whether it is reported. The fixture empties the list and installs the clock
 * before each test and removes its watches afterwards.
 */
#include "TesselRendererFoundationDirectoryWatcher.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using Tessel::Renderer::Foundation::DirectoryWatcher;
using Tessel::Renderer::Foundation::Name;
using Tessel::Renderer::Foundation::String;
namespace Internal = Tessel::Renderer::Foundation::Internal;
namespace Logging = Tessel::Renderer::Logging;
namespace fs = std::filesystem;

namespace
{
// Time stands still between calls of advanceAndUpdate, so how long a write takes on disk has no
// influence on a test.
uint64_t s_NowMs = 0u;
uint64_t fakeClock()
{
  return s_NowMs;
}

// The callback receives just a path, so the letter has to come from which of the three functions
// was called.
struct Report
{
  char watch;
  std::string path;
  bool operator==(const Report& p_Other) const { return watch == p_Other.watch && path == p_Other.path; }
};
std::vector<Report> s_Reports;

void onChangeA(const String& p_Path)
{
  s_Reports.push_back({'A', std::string(p_Path.c_str(), p_Path.size())});
}
void onChangeB(const String& p_Path)
{
  s_Reports.push_back({'B', std::string(p_Path.c_str(), p_Path.size())});
}
void onChangeC(const String& p_Path)
{
  s_Reports.push_back({'C', std::string(p_Path.c_str(), p_Path.size())});
}

// The stream is closed when the function returns, so the content is on its way to the file system
// before the next update looks for it.
void writeFile(const fs::path& p_Path, const char* p_Content = "x")
{
  std::ofstream file(p_Path);
  file << p_Content;
}

class DirectoryWatcherTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Each test starts from the same time, whatever the test before it added.
    s_NowMs = 1000000u;
    s_Reports.clear();
    DirectoryWatcher::setClock(&fakeClock);
    // Watches registered elsewhere in the process are tolerated: the tests compare against this
    // count instead of zero.
    m_WatchCountBefore = Internal::g_WatchedDirectories.size();
  }
  void TearDown() override
  {
    // A name may have been registered more than once, hence the inner loop, which ends when no
    // entry of that name is left.
    for (const char* name : {"A", "B", "C"})
      while (hasWatch(name))
        DirectoryWatcher::unwatchDirectory(Name(name));
    EXPECT_EQ(Internal::g_WatchedDirectories.size(), m_WatchCountBefore);
    // Otherwise the watcher would go on reading a time that no longer moves after this suite.
    DirectoryWatcher::setClock(nullptr);
  }

  static bool hasWatch(const char* p_Name)
  {
    for (const Internal::WatchedDirectory& watch : Internal::g_WatchedDirectories)
      if (watch.name == Name(p_Name))
        return true;
    return false;
  }

  // Asking for a directory that exists already is fine, which the second round of a table test
  // relies on.
  fs::path dir(const char* p_Relative)
  {
    const fs::path path = m_Root / p_Relative;
    fs::create_directories(path);
    return path;
  }

  // Updates after the clock has moved on by p_Milliseconds.
  void advanceAndUpdate(uint64_t p_Milliseconds)
  {
    s_NowMs += p_Milliseconds;
    DirectoryWatcher::update();
  }

  // Declared before m_Root, which is initialised from it. Members are destroyed after TearDown, so
  // the watches are gone by the time the directory object goes.
  Tessel::Renderer::Testing::TemporaryDirectory m_Temporary{"tessel-watcher"};
  const fs::path m_Root = m_Temporary.path();
  size_t m_WatchCountBefore = 0u;
};
} // namespace

TEST_F(DirectoryWatcherTest, ChangeIsReportedOnlyWhenOlderThanTheQuietTime)
{
  struct Case
  {
    uint64_t age;
    bool reported;
  };
  // The age must exceed 250 ms. A change collected at time T stays pending at T + 250 and is
  // reported at T + 251.
  const Case cases[] = {{0u, false}, {100u, false}, {250u, false}, {251u, true}, {5000u, true}};
  DirectoryWatcher::watchDirectory(Name("A"), m_Root.c_str(), false, &onChangeA);
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.age);
    // Drops the report that the draining update of the previous case may have produced.
    s_Reports.clear();
    writeFile(m_Root / "settings.json");
    advanceAndUpdate(0u); // collects the change, stamped now
    advanceAndUpdate(c.age);
    EXPECT_EQ(s_Reports.size(), c.reported ? 1u : 0u);
    advanceAndUpdate(251u); // drains what is left before the next case
  }
}

// Each write restarts the quiet time. Were it counted from the first write, the update at 300 ms
// would already report; instead the last write at 1900 ms holds the report back until 2151 ms.
TEST_F(DirectoryWatcherTest, BurstOfWritesIsReportedOnceAfterTheLastWrite)
{
  DirectoryWatcher::watchDirectory(Name("A"), m_Root.c_str(), false, &onChangeA);
  for (int i = 0; i < 20; ++i) // every 100 ms for two seconds, with a frame after each write
  {
    writeFile(m_Root / "shader.glsl", std::to_string(i).c_str());
    advanceAndUpdate(i == 0 ? 0u : 100u);
  }
  EXPECT_TRUE(s_Reports.empty());
  advanceAndUpdate(250u);
  EXPECT_TRUE(s_Reports.empty());
  advanceAndUpdate(1u);
  EXPECT_EQ(s_Reports, (std::vector<Report>{{'A', "shader.glsl"}}));
  // A reported change is forgotten, so further time brings no second report.
  advanceAndUpdate(1000u);
  EXPECT_EQ(s_Reports.size(), 1u);
}

TEST_F(DirectoryWatcherTest, FilesAreReportedInTheOrderFirstSeen)
{
  DirectoryWatcher::watchDirectory(Name("A"), m_Root.c_str(), false, &onChangeA);
  writeFile(m_Root / "first.json");
  writeFile(m_Root / "second.json");
  writeFile(m_Root / "first.json"); // a later write keeps the first place
  // All three writes are collected in this one update and carry the same time, so the time cannot
  // decide the order.
  advanceAndUpdate(0u);
  advanceAndUpdate(251u);
  EXPECT_EQ(s_Reports, (std::vector<Report>{{'A', "first.json"}, {'A', "second.json"}}));
}

TEST_F(DirectoryWatcherTest, WriteAfterTheReportIsReportedAgain)
{
  DirectoryWatcher::watchDirectory(Name("A"), m_Root.c_str(), false, &onChangeA);
  // The second round fails if the watcher remembers a reported path as done instead of starting
  // afresh.
  for (int round = 0; round < 2; ++round)
  {
    writeFile(m_Root / "config.json");
    advanceAndUpdate(0u);
    advanceAndUpdate(251u);
  }
  EXPECT_EQ(s_Reports, (std::vector<Report>{{'A', "config.json"}, {'A', "config.json"}}));
}

TEST_F(DirectoryWatcherTest, SubtreePathsAreRelativeWithSlashes)
{
  // Exists before the watch starts, unlike the directories made further down.
  dir("a");
  DirectoryWatcher::watchDirectory(Name("A"), m_Root.c_str(), true, &onChangeA);
  writeFile(m_Root / "a" / "b.glsl");
  advanceAndUpdate(0u);

  // A directory created after the watch started, once seen before its file is written ...
  dir("c");
  advanceAndUpdate(0u);
  writeFile(m_Root / "c" / "d.glsl");
  // ... and one whose file is written before the watcher has seen the directory.
  dir("e/f");
  writeFile(m_Root / "e" / "f" / "g.glsl");
  advanceAndUpdate(0u);
  // The clock has not moved since the first write, so all three files fall due in this one update.
  // The new directories themselves do not appear among the reports.
  advanceAndUpdate(251u);
  EXPECT_EQ(s_Reports, (std::vector<Report>{{'A', "a/b.glsl"}, {'A', "c/d.glsl"}, {'A', "e/f/g.glsl"}}));
}

TEST_F(DirectoryWatcherTest, WithoutSubtreeOnlyTheDirectoryItselfIsWatched)
{
  dir("a");
  DirectoryWatcher::watchDirectory(Name("A"), m_Root.c_str(), false, &onChangeA);
  writeFile(m_Root / "a" / "b.glsl");
  writeFile(m_Root / "top.glsl");
  advanceAndUpdate(0u);
  advanceAndUpdate(251u);
  EXPECT_EQ(s_Reports, (std::vector<Report>{{'A', "top.glsl"}}));
}

TEST_F(DirectoryWatcherTest, LongPathsAreCutTo511Bytes)
{
  // The relative path is 3 * 200 + 2 + 10 = 612 bytes long. The cut at 511 falls 109 characters
  // into the third segment, so the file name is lost, yet the change is still reported.
  const std::string segment(200u, 'd');
  const std::string relative = segment + "/" + segment + "/" + segment;
  dir(relative.c_str());
  DirectoryWatcher::watchDirectory(Name("A"), m_Root.c_str(), true, &onChangeA);
  writeFile(m_Root / relative / "file.glsl");
  advanceAndUpdate(0u);
  advanceAndUpdate(251u);
  ASSERT_EQ(s_Reports.size(), 1u);
  EXPECT_EQ(s_Reports[0].path, (relative + "/file.glsl").substr(0u, 511u));
}

TEST_F(DirectoryWatcherTest, RemovingWatchesKeepsTheOthersWorking)
{
  struct Case
  {
    const char* removed;
    std::vector<Report> expected;
  };
  const Case cases[] = {
      {"B", {{'A', "a.json"}, {'C', "c.json"}}},                  // a watch in the middle
      {"Z", {{'A', "a.json"}, {'B', "b.json"}, {'C', "c.json"}}}, // a name that is not watched
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.removed);
    s_Reports.clear();
    // Both rounds register the same three names, so the end of each round has to remove them
    // again.
    DirectoryWatcher::watchDirectory(Name("A"), dir("a").c_str(), false, &onChangeA);
    DirectoryWatcher::watchDirectory(Name("B"), dir("b").c_str(), false, &onChangeB);
    DirectoryWatcher::watchDirectory(Name("C"), dir("c").c_str(), false, &onChangeC);
    DirectoryWatcher::unwatchDirectory(Name(c.removed));
    // Each remaining watch yields exactly one report, so the number of expected reports is also
    // the number of watches left.
    EXPECT_EQ(Internal::g_WatchedDirectories.size(), m_WatchCountBefore + c.expected.size());

    for (const char* file : {"a/a.json", "b/b.json", "c/c.json"})
      writeFile(m_Root / file);
    advanceAndUpdate(0u);
    advanceAndUpdate(251u);
    std::vector<Report> reports = s_Reports;
    // The order between different watches is not part of this test, so the reports are brought
    // into a fixed one.
    std::sort(reports.begin(), reports.end(), [](const Report& l, const Report& r) { return l.watch < r.watch; });
    EXPECT_EQ(reports, c.expected);
    // One of the names may be gone already; unwatching an unknown name changes nothing, as the
    // case "Z" shows.
    for (const char* name : {"A", "B", "C"})
      DirectoryWatcher::unwatchDirectory(Name(name));
  }
}

TEST_F(DirectoryWatcherTest, DirectoryThatCannotBeOpenedIsReportedAndKept)
{
  // Logging has to run before the capture starts, and the inner block ends the capture before
  // logging shuts down.
  Logging::init();
  {
    Tessel::Renderer::Testing::LogCapture log;
    DirectoryWatcher::watchDirectory(Name("A"), (m_Root / "missing").c_str(), false, &onChangeA);
    EXPECT_EQ(log.count("Invalid directory to watch provided!", Logging::kWarning), 1u);
  }
  Logging::shutdown();
  EXPECT_TRUE(hasWatch("A"));
  // An update with the unopened watch still in the list must pass without a report.
  advanceAndUpdate(251u);
  EXPECT_TRUE(s_Reports.empty());
}
