/*
 * Tests the log from the formatting of one line up to the threaded writer, its file and the
 * history window. The plain TEST cases call the Internal helpers directly and need no running log.
 * The LoggingTest fixture starts the process-wide log in a temporary working directory, and a
 * listener copies what it hears into m_Captured. Lines reach the file through a queue and a writer
 * thread, so tests stop the log before they read the file, while listener results can be checked
 * as soon as logMessage returns. A test that restarts the log itself must set m_Running again, or
 * TearDown will not stop it.
 */
#include "TesselRendererLogging.h"
#include "TesselRendererLoggingInternal.h"
#include "TesselRendererSettings.h"
#include "support/TesselRendererTemporaryDirectory.h"
#include "support/TesselRendererHeadlessImGui.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace Logging = Tessel::Renderer::Logging;
namespace Settings = Tessel::Renderer::Settings;
using Logging::Internal::LogEntry;

namespace
{
// Holds its own copy of the text, so it stays valid after the listener call has returned.
struct CapturedLine
{
  uint8_t level;
  std::string text;
};

// Listeners cannot be removed; one forwards to whichever test is capturing.
std::mutex g_CaptureMutex;
// Signalled after each line the listener hears, so that a test can sleep until a certain report
// arrives.
std::condition_variable g_CaptureCondition;
// Points at the running test's m_Captured, or is null between tests. Read and written under
// g_CaptureMutex, because lines may be logged from several threads.
std::vector<CapturedLine>* g_Capture = nullptr;

void installCaptureListener()
{
  // The static initialiser runs once per process, however many tests call this function; a second
  // registration would record every line twice.
  static const bool installed = [] {
    Logging::addListener([](uint8_t p_Level, const char* p_Text) {
      std::lock_guard<std::mutex> guard(g_CaptureMutex);
      if (g_Capture != nullptr)
        g_Capture->push_back({p_Level, p_Text});
      // Notified with the mutex held, so a waiting test cannot miss a line that arrives between
      // its check and its sleep.
      g_CaptureCondition.notify_all();
    });
    return true;
  }();
  (void)installed;
}

// A file that is missing or cannot be opened gives an empty string, not an error. On a pipe the
// call blocks until a writer opens it and then reads until the write end is closed.
std::string readFile(const std::filesystem::path& p_Path)
{
  std::ifstream file(p_Path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::vector<std::string> splitLines(const std::string& p_Text)
{
  std::vector<std::string> lines;
  std::stringstream stream(p_Text);
  std::string line;
  // The line feed at the end adds no empty last element: "a\nb\n" gives two lines, and an empty
  // text gives none.
  while (std::getline(stream, line))
    lines.push_back(line);
  return lines;
}

// Builds the expected time with the machine's own time zone, so the format tests hold wherever
// they run.
std::string expectedTimeText(int64_t p_Time)
{
  const time_t time = static_cast<time_t>(p_Time);
  tm local = {};
  localtime_r(&time, &local);
  char text[64];
  strftime(text, sizeof(text), "%y-%m-%d|%H:%M:%S", &local);
  return text;
}

// A fresh working directory with a "logging" folder and the log started on it; the log is
// process-wide, so every test starts and stops it.
class LoggingTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    setenv("TESSEL_HEADLESS", "1", 1);
    // An answer left in the environment would otherwise decide how the error path of this test
    // ends.
    unsetenv("TESSEL_ERROR_BOX_ANSWER");
    std::filesystem::create_directories(m_Directory / "logging");
    // Copied into a std::string before the setting changes, so TearDown does not depend on a
    // pointer into the old value.
    m_PreviousWorkingDirectory = Settings::ms_WorkingDirectory.c_str();
    Settings::setWorkingDirectory((m_Directory.string() + "/").c_str());
    m_PreviousLevel = Logging::getMinimumLevel();
    Logging::setMinimumLevel(Logging::kNotice);
    installCaptureListener();
    {
      // The capture is in place before init, so no line logged after the start is missed.
      std::lock_guard<std::mutex> guard(g_CaptureMutex);
      g_Capture = &m_Captured;
    }
    Logging::init();
    m_Running = true;
  }

  void TearDown() override
  {
    // The log stops before the capture is withdrawn, and the capture is withdrawn before
    // m_Captured is destroyed with the fixture.
    stopLog();
    {
      std::lock_guard<std::mutex> guard(g_CaptureMutex);
      g_Capture = nullptr;
    }
    // A test that failed halfway could leave an indent behind for the next one. The check for zero
    // matters, since popping at zero is itself reported as a failed assertion.
    while (Logging::Internal::g_CurrentIndent.load() > 0u)
      Logging::popIndent();
    Logging::setMinimumLevel(m_PreviousLevel);
    Settings::setWorkingDirectory(m_PreviousWorkingDirectory.c_str());
  }

  // May be called any number of times: m_Running keeps a second call, such as the one from
  // TearDown, away from shutdown, which reports a failed assertion when the log is not running.
  void stopLog()
  {
    if (m_Running)
      Logging::shutdown();
    m_Running = false;
  }

  std::filesystem::path logPath() const { return m_Directory / "logging" / "TesselRenderer.log"; }

  // Stops the log (which writes out every queued line) and returns the file's lines.
  std::vector<std::string> stopAndReadLog()
  {
    stopLog();
    return splitLines(readFile(logPath()));
  }

  std::vector<CapturedLine> captured()
  {
    // Returns a copy made under the lock, so the caller can walk through it while other threads go
    // on logging.
    std::lock_guard<std::mutex> guard(g_CaptureMutex);
    return m_Captured;
  }

  // Must stay declared before m_Directory, which is initialised from it; members are initialised
  // in the order of their declaration.
  Tessel::Renderer::Testing::TemporaryDirectory m_Temporary{"tessel-logging"};
  const std::filesystem::path m_Directory = m_Temporary.path();
  std::string m_PreviousWorkingDirectory;
  uint8_t m_PreviousLevel = Logging::kNotice;
  std::vector<CapturedLine> m_Captured;
  // Tells whether this fixture still owes the log a shutdown.
  bool m_Running = false;
};

// Counts lines, not occurrences: a line that holds the text twice counts once.
size_t countContaining(const std::vector<std::string>& p_Lines, const std::string& p_Text)
{
  size_t count = 0u;
  for (const std::string& line : p_Lines)
    count += line.find(p_Text) != std::string::npos ? 1u : 0u;
  return count;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Line format
// ---------------------------------------------------------------------------------------------
TEST(LoggingLineFormat, PlainAndColouredLinesCarryTagTimeRendererTagIndentAndText)
{
  struct Case
  {
    uint8_t level;
    uint8_t indent;
    const char* text;
    const char* tag;
    uint32_t colour;
  };
  const Case cases[] = {
      {Logging::kDebug, 0u, "debug text", "DEBG", 97u},
      {Logging::kNotice, 1u, "notice", "NOTI", 95u},
      {Logging::kInfo, 3u, "a text longer than the thirty-one characters kept in place", "INFO", 92u},
      {Logging::kWarning, 0u, "", "WARN", 93u},
      {Logging::kError, 2u, "error", "ERRO", 91u},
      {Logging::kRenderError, 0u, "vulkan failed", "RERR", 96u},
  };
  const int64_t time = 1551967375; // 2019-03-07
  for (const Case& testCase : cases)
  {
    SCOPED_TRACE(testCase.tag);
    LogEntry entry;
    entry.text = testCase.text;
    entry.level = testCase.level;
    entry.time = time;
    entry.indent = testCase.indent;
    const std::string indent(testCase.indent, ' ');
    const std::string timeText = expectedTimeText(time);

    char buffer[512];
    // The returned length includes the line feed but not the terminating null. The indent follows
    // the one space of the prefix, so the kError case with indent 2 has three spaces between
    // "[TSL]:" and "error".
    uint32_t length = Logging::Internal::formatPlainLine(entry, buffer, sizeof(buffer));
    EXPECT_EQ(std::string(buffer, length),
              "[" + std::string(testCase.tag) + "] [" + timeText + "] [TSL]: " + indent + testCase.text + "\n");

    // Only the tag takes the colour of the level. The time is always 37, the renderer tag 95 and
    // the text 97, and the indent stands before the last colour code.
    length = Logging::Internal::formatColouredLine(entry, buffer, sizeof(buffer));
    EXPECT_EQ(std::string(buffer, length), "\x1b[" + std::to_string(testCase.colour) + "m[" + testCase.tag + "] \x1b[37m[" +
                                               timeText + "] \x1b[95m[TSL]: " + indent + "\x1b[97m" + testCase.text + "\n");
  }
}

TEST(LoggingLineFormat, TextLongerThanTheLineBufferIsCutAndTheLineStillEnds)
{
  LogEntry entry;
  const std::string text(1000u, 'x');
  entry.text = text.c_str();
  entry.level = Logging::kInfo;
  char buffer[128];
  const uint32_t length = Logging::Internal::formatPlainLine(entry, buffer, sizeof(buffer));
  // Strictly less than the buffer size, because the terminating null needs the last byte. The cut
  // must come out of the text, so that the line feed and the null still fit in the 128 bytes.
  ASSERT_LT(length, sizeof(buffer));
  EXPECT_EQ(buffer[length - 1u], '\n');
  EXPECT_EQ(buffer[length], '\0');
}

TEST(LoggingLineFormat, WindowColoursFollowTheConsoleCodes)
{
  struct Case
  {
    uint32_t code;
    Logging::Internal::Colour colour;
  };
  const Case cases[] = {
      {37u, {0.5f, 0.5f, 0.5f, 1.0f}}, {90u, {0.0f, 0.0f, 0.0f, 1.0f}}, {91u, {1.0f, 0.0f, 0.0f, 1.0f}},
      {92u, {0.0f, 1.0f, 0.0f, 1.0f}}, {93u, {1.0f, 1.0f, 0.0f, 1.0f}}, {94u, {0.0f, 0.0f, 1.0f, 1.0f}},
      {95u, {1.0f, 0.0f, 1.0f, 1.0f}}, {96u, {0.0f, 1.0f, 1.0f, 1.0f}}, {97u, {1.0f, 1.0f, 1.0f, 1.0f}},
      {31u, {0.0f, 0.0f, 0.0f, 0.0f}},
  };
  for (const Case& testCase : cases)
  {
    // An unknown code such as 31 gives zero alpha, which sets it apart from 90, the opaque black.
    // Exact comparison is fine here, as 0, 0.5 and 1 have exact float values.
    const Logging::Internal::Colour colour = Logging::Internal::getWindowColour(testCase.code);
    EXPECT_EQ(colour.r, testCase.colour.r) << testCase.code;
    EXPECT_EQ(colour.g, testCase.colour.g) << testCase.code;
    EXPECT_EQ(colour.b, testCase.colour.b) << testCase.code;
    EXPECT_EQ(colour.a, testCase.colour.a) << testCase.code;
  }
}

TEST_F(LoggingTest, LinesReachTheLogFileInOrderAndInTheLineFormat)
{
  Logging::logMessage(Logging::kNotice, "first %d", 1);
  Logging::logMessage(Logging::kWarning, "second %s", "line");
  const std::vector<std::string> lines = stopAndReadLog();
  // Exactly two: starting and stopping the log adds no lines of its own, and a warning brings no
  // call stack with it.
  ASSERT_EQ(lines.size(), 2u);
  const std::regex format(R"(\[(NOTI|WARN)\] \[\d\d-\d\d-\d\d\|\d\d:\d\d:\d\d\] \[TSL\]: (.*))");
  std::smatch match;
  ASSERT_TRUE(std::regex_match(lines[0], match, format)) << lines[0];
  EXPECT_EQ(match[1], "NOTI");
  EXPECT_EQ(match[2], "first 1");
  ASSERT_TRUE(std::regex_match(lines[1], match, format)) << lines[1];
  EXPECT_EQ(match[1], "WARN");
  EXPECT_EQ(match[2], "second line");
}

// ---------------------------------------------------------------------------------------------
// Filtering
// ---------------------------------------------------------------------------------------------
TEST_F(LoggingTest, LinesBelowTheMinimumLevelReachNeitherListenersNorTheFile)
{
  struct Case
  {
    uint8_t minimumLevel;
    uint8_t level;
    bool accepted;
  };
  const Case cases[] = {
      {1u, Logging::kDebug, false}, {1u, Logging::kNotice, true}, {0u, Logging::kDebug, true},
      {3u, Logging::kInfo, false},  {3u, Logging::kWarning, true},
  };
  size_t expectedLines = 0u;
  for (const Case& testCase : cases)
  {
    Logging::setMinimumLevel(testCase.minimumLevel);
    // m_Captured keeps growing over the cases, so each one compares against the size just before
    // its own line. This relies on the listeners having run by the time logMessage returns.
    const size_t before = captured().size();
    Logging::logMessage(testCase.level, "level %u at minimum %u", testCase.level, testCase.minimumLevel);
    EXPECT_EQ(captured().size() - before, testCase.accepted ? 1u : 0u)
        << int(testCase.level) << " at minimum " << int(testCase.minimumLevel);
    expectedLines += testCase.accepted ? 1u : 0u;
  }
  // Three of the five cases are accepted, and the file must hold just those three lines.
  EXPECT_EQ(stopAndReadLog().size(), expectedLines);
}

TEST_F(LoggingTest, TheSettingsLogReportingLevelOfZeroLetsDebugLinesThrough)
{
  const std::filesystem::path settings = m_Directory / "renderer_settings.json";
  // The temporary stream is destroyed at the end of this statement, which closes the file before
  // load reads it.
  std::ofstream(settings) << R"({ "log_reporting_level": 0 })";
  ASSERT_TRUE(Settings::load(settings.c_str()));
  // Zero is a real level here and must not be taken for a missing setting.
  EXPECT_EQ(Logging::getMinimumLevel(), 0u);
  Logging::logMessage(Logging::kDebug, "debug line");
  const std::vector<std::string> lines = stopAndReadLog();
  EXPECT_EQ(countContaining(lines, "[DEBG]"), 1u);
}

TEST_F(LoggingTest, EmptyOrNullFormatsAreIgnoredAtEveryLevel)
{
  Logging::setMinimumLevel(0u);
  const char* nullFormat = nullptr;
  const char* emptyFormat = "";
  // The formats are the case: no literal, and nothing for the compiler to check.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
  for (uint8_t level = 0u; level < Logging::kLogLevelCount; ++level)
  {
    Logging::logMessage(level, nullFormat);
    Logging::logMessage(level, emptyFormat);
  }
#pragma GCC diagnostic pop
  EXPECT_TRUE(captured().empty());
  EXPECT_TRUE(stopAndReadLog().empty());
}

TEST_F(LoggingTest, LinesBeforeInitAndAfterShutdownVanish)
{
  stopLog();
  Logging::logMessage(Logging::kWarning, "after shutdown");
  EXPECT_TRUE(captured().empty());
  // SetUp has already started the log once, so this also shows that a start and stop without any
  // line creates no file.
  EXPECT_FALSE(std::filesystem::exists(logPath()));
}

TEST_F(LoggingTest, InitAfterShutdownWorksAgainAndDoubleCallsAreReportedDirectly)
{
  // The report goes straight to standard output and not through the queue, hence the capture.
  // GoogleTest allows one capture at a time, so each is collected before the next begins.
  testing::internal::CaptureStdout();
  Logging::init(); // already running: reported, no second writer
  const std::string output = testing::internal::GetCapturedStdout();
  EXPECT_NE(output.find("ASSERT HIT: 'false == Internal::g_Initialized'"), std::string::npos);

  Logging::logMessage(Logging::kNotice, "before restart");
  stopLog();
  testing::internal::CaptureStdout();
  // Called directly because stopLog would skip it: the log has already been stopped, and the
  // second shutdown is the case under test.
  Logging::shutdown();
  EXPECT_NE(testing::internal::GetCapturedStdout().find("ASSERT HIT: 'Internal::g_Initialized'"), std::string::npos);

  Logging::init();
  m_Running = true;
  Logging::logMessage(Logging::kNotice, "after restart");
  const std::vector<std::string> lines = stopAndReadLog();
  // Both lines are in the file, so a restart appends to the existing log and does not empty it.
  EXPECT_EQ(countContaining(lines, "before restart"), 1u);
  EXPECT_EQ(countContaining(lines, "after restart"), 1u);
}

// ---------------------------------------------------------------------------------------------
// Listeners and the error path
// ---------------------------------------------------------------------------------------------
TEST_F(LoggingTest, ListenersAreCalledInTheOrderAdded)
{
  // Static because the listeners outlive this test. They do nothing while it is null, which is the
  // state the test leaves behind.
  static std::vector<int>* order = nullptr;
  std::vector<int> calls;
  order = &calls;
  // A listener stays for the process (there is no removal): add the two once, or a repeat of
  // this test would hear each of them twice.
  static const bool added = [] {
    Logging::addListener([](uint8_t, const char*) {
      if (order)
        order->push_back(1);
    });
    Logging::addListener([](uint8_t, const char*) {
      if (order)
        order->push_back(2);
    });
    return true;
  }();
  (void)added;
  Logging::logMessage(Logging::kNotice, "one");
  Logging::logMessage(Logging::kNotice, "two");
  // Cleared before calls goes out of scope, or later log lines would make the listeners write into
  // a destroyed vector.
  order = nullptr;
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 1, 2}));
}

TEST_F(LoggingTest, FailedAssertionLogsTheLineThenTheCallStackWhichListenersDoNotReceive)
{
  const int count = 7;
  // Names the line of the assertion below, which therefore has to stay directly under this one.
  const int line = __LINE__ + 1;
  TESSELR_ASSERT(count < 4);

  // The file name is expected as a path from the source root, so moving this file means changing
  // the text here.
  const std::string expected = "ASSERT HIT: 'count < 4' | File: 'tests/renderer/TesselRendererLoggingTest.cpp' | Line: '" +
                               std::to_string(line) + "'";
  const std::vector<CapturedLine> heard = captured();
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard[0].level, Logging::kError);
  EXPECT_EQ(heard[0].text, expected);
  for (const CapturedLine& captured : heard)
    EXPECT_EQ(captured.text.find("// [TSL] Stack Trace"), std::string::npos);

  const std::vector<std::string> lines = stopAndReadLog();
  const std::string ruler = "//" + std::string(75u, '-') + "//";
  ASSERT_GE(lines.size(), 5u);
  EXPECT_NE(lines[0].find(expected), std::string::npos);
  // The call stack is logged as one entry whose text begins with a line feed. Its prefix therefore
  // stands alone on lines[1], and the stack itself follows on untagged lines from lines[2] on.
  EXPECT_EQ(lines[1].find("[ERRO] ["), 0u) << lines[1];
  EXPECT_TRUE(lines[1].ends_with("[TSL]: ")) << "the call stack starts with a line feed";
  EXPECT_EQ(lines[2], ruler);
  EXPECT_EQ(lines[3], "// [TSL] Stack Trace");
  EXPECT_EQ(lines[4], ruler);
  EXPECT_GE(countContaining(lines, "Function: "), 1u);
  // No answer was set in the environment, so the headless error box settles on ignore and notes
  // that in the log.
  EXPECT_EQ(countContaining(lines, "answer: 'ignore'"), 1u);
}

TEST_F(LoggingTest, RenderErrorsAddTheBreadcrumbDumpAsAThirdLine)
{
  struct Case
  {
    uint8_t level;
    const char* tag;
    size_t taggedLines;
  };
  // An error yields two tagged lines, the message and the call stack; a render error adds the
  // breadcrumb dump. Further lines inside those entries carry no tag and are not counted.
  const Case cases[] = {{Logging::kError, "[ERRO]", 2u}, {Logging::kRenderError, "[RERR]", 3u}};
  for (const Case& testCase : cases)
  {
    Logging::logMessage(testCase.level, "failure at level %u", testCase.level);
  }
  const std::vector<std::string> lines = stopAndReadLog();
  for (const Case& testCase : cases)
    EXPECT_EQ(countContaining(lines, testCase.tag), testCase.taggedLines) << testCase.tag;
}

TEST_F(LoggingTest, RetryAndIgnoreReturnToTheCaller)
{
  for (const char* answer : {"retry", "ignore"})
  {
    // The answer is changed between two errors of the same run, so it has to be looked up for each
    // error and not once at the start.
    setenv("TESSEL_ERROR_BOX_ANSWER", answer, 1);
    Logging::logMessage(Logging::kError, "continue after %s", answer);
  }
  unsetenv("TESSEL_ERROR_BOX_ANSWER");
  const std::vector<std::string> lines = stopAndReadLog();
  EXPECT_EQ(countContaining(lines, "answer: 'retry'"), 1u);
  EXPECT_EQ(countContaining(lines, "answer: 'ignore'"), 1u);
}

TEST_F(LoggingTest, AbortEndsTheProcessWithANonZeroExitCode)
{
  // The writer thread is running, and a plain fork would copy only the calling thread. This style
  // starts the test program afresh for the child, which runs SetUp again. The environment change
  // below stays in that child.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("TESSEL_ERROR_BOX_ANSWER", "abort", 1);
        TESSELR_ASSERT(1 + 1 == 3);
      },
      ::testing::ExitedWithCode(3), "");
}

// ---------------------------------------------------------------------------------------------
// Indentation
// ---------------------------------------------------------------------------------------------
TEST_F(LoggingTest, ScopedIndentsIndentLinesAndPopAtZeroIsReportedAndStaysZero)
{
  {
    // Three scopes give an indent of 3, so with the space of the prefix four spaces stand before
    // "nested". The destructors bring it back to 0 at the closing brace.
    Logging::ScopedIndent first;
    Logging::ScopedIndent second;
    Logging::ScopedIndent third;
    Logging::logMessage(Logging::kNotice, "nested");
  }
  Logging::logMessage(Logging::kNotice, "outer");
  testing::internal::CaptureStdout();
  Logging::popIndent();
  const std::string output = testing::internal::GetCapturedStdout();
  EXPECT_NE(output.find("ASSERT HIT: 'Internal::g_CurrentIndent > 0u'"), std::string::npos);
  // The counter must stay at zero and not wrap round to a huge value, which would indent every
  // later line.
  EXPECT_EQ(Logging::Internal::g_CurrentIndent.load(), 0u);
  Logging::logMessage(Logging::kNotice, "still outer");

  const std::vector<std::string> lines = stopAndReadLog();
  // Three and not four: the report of the extra pop went to standard output only, not to the file.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(lines[0].ends_with("[TSL]:    nested")) << lines[0];
  EXPECT_TRUE(lines[1].ends_with("[TSL]: outer")) << lines[1];
  EXPECT_TRUE(lines[2].ends_with("[TSL]: still outer")) << lines[2];
}

// ---------------------------------------------------------------------------------------------
// Log file rotation
// ---------------------------------------------------------------------------------------------
TEST(LoggingRotation, RotatesOnlyAboveTheLimitAndNeverOnAFailedPosition)
{
  EXPECT_FALSE(Logging::Internal::needsRotation(0u));
  // The limit is 5 * 1024 * 1024 bytes, and a file of exactly that size is still kept.
  EXPECT_FALSE(Logging::Internal::needsRotation(5242880u));
  EXPECT_TRUE(Logging::Internal::needsRotation(5242881u));
  // This is -1 as an unsigned 32-bit value, the result of a failed position query. Taken as a size
  // it would be far above the limit and would rotate the file.
  EXPECT_FALSE(Logging::Internal::needsRotation(0xFFFFFFFFu));
}

TEST_F(LoggingTest, AFilePastTheLimitMovesToDotOneAndTheLineStartsANewFile)
{
  struct Case
  {
    size_t existingSize;
    bool rotates;
  };
  const Case cases[] = {{5242880u, false}, {5242881u, true}};
  const std::filesystem::path oldPath = logPath().string() + ".1";
  for (const Case& testCase : cases)
  {
    SCOPED_TRACE(testCase.existingSize);
    // The files may only be replaced while the log is stopped. On the second pass it already is,
    // and the call does nothing.
    stopLog();
    std::filesystem::remove(logPath());
    // Written anew for each case, so that it is clear whether the older copy was replaced or left
    // alone.
    std::ofstream(oldPath) << "an older copy\n";
    std::ofstream(logPath(), std::ios::binary) << std::string(testCase.existingSize, 'p');
    Logging::init();
    m_Running = true;
    Logging::logMessage(Logging::kNotice, "the next line");
    stopLog();

    const std::string current = readFile(logPath());
    const std::string old = readFile(oldPath);
    if (testCase.rotates)
    {
      // The full file takes the place of the older ".1" copy, so only one old log is kept.
      EXPECT_EQ(old, std::string(testCase.existingSize, 'p'));
      EXPECT_EQ(current.find("[NOTI]"), 0u);
      EXPECT_TRUE(current.ends_with("the next line\n"));
    }
    else
    {
      EXPECT_EQ(old, "an older copy\n");
      // Without rotation the old content stays in front and the new line is appended to it.
      EXPECT_EQ(current.compare(0u, testCase.existingSize, std::string(testCase.existingSize, 'p')), 0);
      EXPECT_TRUE(current.ends_with("the next line\n"));
    }
  }
}

TEST_F(LoggingTest, AMissingLoggingDirectoryLeavesTheFileClosedAndLosesNothingElse)
{
  // Removed after init, so the folder is already gone when the first line has to be written. The
  // log must not create it again.
  std::filesystem::remove_all(m_Directory / "logging");
  Logging::logMessage(Logging::kNotice, "no file");
  stopLog();
  EXPECT_FALSE(std::filesystem::exists(m_Directory / "logging"));
  EXPECT_EQ(captured().size(), 1u);
}

// Waits until the writer thread has written out every queued line.
void waitForLogWriter()
{
  // Has no time limit of its own. It must be called while the log is running, since only the
  // writer thread empties the queue.
  while (Logging::Internal::getPendingLineCount() > 0u)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST_F(LoggingTest, RendererLetterALoggingFolderThatAppearsLaterIsUsedAndTheRefusalIsToldOnce)
{
  std::filesystem::remove_all(m_Directory / "logging");
  testing::internal::CaptureStdout();
  Logging::logMessage(Logging::kNotice, "before the folder");
  Logging::logMessage(Logging::kNotice, "still before the folder");
  // Without this wait the writer might reach the first two lines only after the folder exists and
  // put them in the file, and the refusal would never be reported.
  waitForLogWriter();
  std::filesystem::create_directories(m_Directory / "logging");
  Logging::logMessage(Logging::kNotice, "after the folder");
  const std::vector<std::string> lines = stopAndReadLog();
  // Collected after the log has stopped, so that everything the writer thread printed is included.
  const std::string console = testing::internal::GetCapturedStdout();

  EXPECT_EQ(countContaining(splitLines(console), "Cannot write the log file"), 1u);
  EXPECT_EQ(countContaining(lines, "after the folder"), 1u);
  // Lines refused earlier are not written later; they remain on the console only. The search text
  // also matches "still before the folder", so both lines are covered.
  EXPECT_EQ(countContaining(lines, "before the folder"), 0u);
  EXPECT_NE(console.find("before the folder"), std::string::npos);
}

TEST_F(LoggingTest, RendererLetterALogFileThatCannotBeWrittenInFullIsToldOnce)
{
  if (!std::filesystem::exists("/dev/full"))
    GTEST_SKIP() << "no /dev/full on this machine";
  stopLog();
  // Opening /dev/full succeeds, but every write to it fails for lack of space. That separates this
  // report from the one for a file that cannot be opened, which must not appear.
  std::filesystem::create_symlink("/dev/full", logPath());
  testing::internal::CaptureStdout();
  Logging::init();
  m_Running = true;
  for (int n = 0; n < 3; ++n)
    Logging::logMessage(Logging::kNotice, "line %d on a full disk", n);
  stopLog();
  const std::vector<std::string> console = splitLines(testing::internal::GetCapturedStdout());

  EXPECT_EQ(countContaining(console, "could not be written in full"), 1u);
  EXPECT_EQ(countContaining(console, "Cannot write the log file"), 0u);
  EXPECT_EQ(countContaining(console, "on a full disk"), 3u);
}

// ---------------------------------------------------------------------------------------------
// History window
// ---------------------------------------------------------------------------------------------
TEST(LoggingHistory, TheWindowShowsTheLastLinesOldestFirstAndFiltersIgnoringCase)
{
  // Static to keep the large array off the stack. Entries from earlier cases stay in it, so the
  // line count passed in has to decide which slots are valid.
  static LogEntry history[Logging::Internal::kHistorySize];
  auto fill = [](uint32_t p_Count, const char* p_Pattern) {
    for (uint32_t n = 1u; n <= p_Count; ++n)
    {
      char text[64];
      snprintf(text, sizeof(text), p_Pattern, n);
      history[(n - 1u) % Logging::Internal::kHistorySize].text = text;
    }
  };
  struct Case
  {
    uint32_t count;
    const char* pattern;
    const char* filter;
    uint32_t shown;
    const char* first;
    const char* last;
  };
  const Case cases[] = {
      {0u, "line %u", "", 0u, nullptr, nullptr},
      {10u, "line %u", "", 10u, "line 1", "line 10"},
      {1024u, "line %u", "", 1024u, "line 1", "line 1024"},
      {1500u, "line %u", "", 1024u, "line 477", "line 1500"},
      {1500u, "line %u", "LINE 1499", 1u, "line 1499", "line 1499"},
      {3u, "no match %u", "err", 0u, nullptr, nullptr},
  };
  // Receives indices into history, oldest line first, and needs room for a full history.
  uint32_t slots[Logging::Internal::kHistorySize];
  for (const Case& testCase : cases)
  {
    SCOPED_TRACE(testCase.count);
    fill(testCase.count, testCase.pattern);
    const uint32_t shown = Logging::Internal::selectHistoryLines(history, testCase.count, testCase.filter, slots);
    ASSERT_EQ(shown, testCase.shown);
    // Cases that show nothing have null for first and last and leave no valid slot to read.
    if (shown > 0u)
    {
      EXPECT_STREQ(history[slots[0]].text.c_str(), testCase.first);
      EXPECT_STREQ(history[slots[shown - 1u]].text.c_str(), testCase.last);
    }
  }

  // "ASSERT HIT" looks close but has no "err" in it, so only the first three texts match.
  const char* texts[] = {"ERR upper", "an Err mixed", "lower err", "ASSERT HIT: something", "fine"};
  for (uint32_t i = 0u; i < 5u; ++i)
    history[i].text = texts[i];
  const uint32_t shown = Logging::Internal::selectHistoryLines(history, 5u, "err", slots);
  ASSERT_EQ(shown, 3u);
  EXPECT_EQ(slots[0], 0u);
  EXPECT_EQ(slots[1], 1u);
  EXPECT_EQ(slots[2], 2u);
}

TEST_F(LoggingTest, TheLogWindowDrawsWithoutADisplay)
{
  for (int i = 0; i < 20; ++i)
    Logging::logMessage(Logging::kNotice, "window line %d", i);
  // ImGui calls need a context, so this has to exist before the first NewFrame and outlive the
  // last GetDrawData.
  const Tessel::Renderer::Testing::HeadlessImGui imgui;
  for (int frame = 0; frame < 2; ++frame)
  {
    ImGui::NewFrame();
    bool open = true;
    Logging::drawLogWindow(&open);
    ImGui::Render();
  }
  EXPECT_GT(ImGui::GetDrawData()->CmdListsCount, 0);
}

// ---------------------------------------------------------------------------------------------
// Writer queue
// ---------------------------------------------------------------------------------------------
TEST_F(LoggingTest, ShutdownWritesOutEveryLineFromEightThreads)
{
  constexpr int kThreads = 8;
  // The producers outrun the queue on purpose, so shutdown and the waiting for free space are
  // tested together, with 24000 lines in all.
  constexpr int kLinesPerThread = 3000; // more than the queue holds
  std::vector<std::thread> threads;
  for (int thread = 0; thread < kThreads; ++thread)
    threads.emplace_back([thread] {
      for (int line = 0; line < kLinesPerThread; ++line)
        Logging::logMessage(Logging::kNotice, "thread %d line %d", thread, line);
    });
  for (std::thread& thread : threads)
    thread.join();

  // Besides these lines the file may hold the report of a full queue.
  const std::vector<std::string> lines = stopAndReadLog();
  std::vector<int> next(kThreads, 0);
  // Takes a single digit for the thread, so kThreads cannot go above 10 without a change here.
  const std::regex format(R"(\[NOTI\] .*\[TSL\]: thread (\d) line (\d+))");
  for (const std::string& line : lines)
  {
    std::smatch match;
    if (!std::regex_match(line, match, format))
      continue;
    const int thread = std::stoi(match[1]);
    // Lines of different threads may mix in any order. Each thread has its own counter, which must
    // meet its line numbers as 0, 1, 2 and so on without a gap.
    EXPECT_EQ(std::stoi(match[2]), next[thread]) << "lines of one thread keep their order";
    ++next[thread];
  }
  EXPECT_EQ(next, std::vector<int>(kThreads, kLinesPerThread));
}

// The log file is a pipe that nobody reads yet: the writer blocks on it and the queue fills.
TEST_F(LoggingTest, AFullQueueReportsOnceAndNeverOverwritesAnUnwrittenLine)
{
  // The log has written nothing yet, so the path is still free; mkfifo fails if a file is already
  // there.
  stopLog();
  ASSERT_EQ(mkfifo(logPath().c_str(), 0600), 0);
  Logging::init();
  m_Running = true;

  constexpr int kLines = int(Logging::Internal::kWriterQueueSize) + 200;
  // Needs its own thread: once the queue is full the producer is held up, and this thread must
  // stay free to start the reader.
  std::thread producer([] {
    for (int line = 0; line < kLines; ++line)
      Logging::logMessage(Logging::kNotice, "queued line %d", line);
  });

  // Waited for however long a busy machine takes (CTest's TIMEOUT bounds a report that never
  // comes).
  {
    std::unique_lock<std::mutex> guard(g_CaptureMutex);
    // The predicate runs under the lock and searches all lines heard so far, so a report that came
    // before the wait began is found as well.
    g_CaptureCondition.wait(guard, [this] {
      for (const CapturedLine& line : m_Captured)
        if (line.text.find("'false == isFull()'") != std::string::npos)
          return true;
      return false;
    });
  }

  std::string piped;
  // Started only after the full queue has been reported. Opening the pipe for reading is what lets
  // the blocked writer go on.
  std::thread reader([this, &piped] { piped = readFile(logPath()); });
  producer.join();
  // Must come before the join of the reader, which sees the end of the pipe only when the log has
  // closed its side.
  stopLog();
  reader.join();

  const std::vector<std::string> lines = splitLines(piped);
  int next = 0;
  size_t fullReports = 0u;
  for (const std::string& line : lines)
  {
    const size_t position = line.find("queued line ");
    if (position != std::string::npos)
    {
      // 12 is the length of "queued line ", so the number begins there. A lost, repeated or
      // overwritten line breaks the run of numbers at once.
      ASSERT_EQ(std::stoi(line.substr(position + 12u)), next) << "no line lost, repeated or overwritten";
      ++next;
    }
    fullReports += line.find("'false == isFull()'") != std::string::npos ? 1u : 0u;
  }
  // Catches lines missing at the end, which the comparison inside the loop cannot notice.
  EXPECT_EQ(next, kLines);
  EXPECT_GE(fullReports, 1u);
}
