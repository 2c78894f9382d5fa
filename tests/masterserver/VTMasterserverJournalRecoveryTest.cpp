// The master server's start on a damaged journal, the program run on loopback: only what one
// append cut short by a crash leaves is cut off; any other damage stops the start with one line
// naming the damaged record's offset, exit status 2, and the journal byte for byte as it was.
#include "VTMasterserverProcess.h"
#include "VTMasterserverTestRequests.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

using namespace Vantrel;
using namespace Vantrel::MasterserverTest;

namespace
{
constexpr uint32_t kLevel = 0x13579bdfu;
constexpr size_t kRecordHeader = 20u;
// 20 + 65536 = 65556 bytes, the most one append can leave: a tail of that many zeros is cut off,
// one byte more stops the start.
constexpr size_t kLargestRecord = kRecordHeader + Masterserver::kMaxFrameLength;

std::string readBytes(const std::filesystem::path& p_Path)
{
  std::ifstream file(p_Path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

void writeBytes(const std::filesystem::path& p_Path, const std::string& p_Bytes)
{
  // The temporary stream closes at the end of this statement, so the bytes are in the file before
  // a server is started on it.
  std::ofstream(p_Path, std::ios::binary | std::ios::trunc) << p_Bytes;
}

// The standard fixes the sequence std::mt19937 gives for a seed, so each run damages the journal
// with the same bytes.
std::string randomBytes(size_t p_Count, uint32_t p_Seed)
{
  std::mt19937 random(p_Seed);
  std::string bytes(p_Count, '\0');
  for (char& byte : bytes)
    byte = char(random() & 0xffu);
  return bytes;
}

class ReliabilityRound6Journal : public ::testing::Test
{
protected:
  // One journal of a few hundred acknowledged changes (more than 70,000 bytes, fewer records than
  // make the server fold them into its file), made once for the suite.
  static void SetUpTestSuite()
  {
    // mkdtemp writes the directory's name over the X's in place, so pattern is only read after it.
    std::string pattern = (std::filesystem::temp_directory_path() / "masterserver_journal_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path store = pattern;
    {
      MasterserverProcess server;
      ASSERT_TRUE(server.start(VANTREL_MASTERSERVER_PROGRAM, {"--port", "0", "--store", store.string()}));
      FrameConnection connection;
      ASSERT_TRUE(connection.connect(server.port()));
      for (uint16_t number = 1u; number <= kChanges; ++number)
      {
        Bytes reply;
        // Players run from 1 to 40: change 39 is player 40's, change 40 player 1's again.
        ASSERT_TRUE(connection.sendFrame(messageRequest(number, 1u + number % 40u, 7u, newMessage(kLevel, 0u, 0x100u + number))));
        ASSERT_TRUE(connection.receiveFrame(reply));
        std::string line;
        // Reading the line for each change also keeps the server's output pipe from filling up,
        // which would block it.
        ASSERT_TRUE(server.readLine(line));
        ASSERT_EQ(line.substr(line.size() - 4u), ": ok") << line;
      }
      ASSERT_EQ(server.stop(), 0);
    }
    ASSERT_FALSE(std::filesystem::exists(store / "masterserver.json")) << "the changes were folded into the file";
    s_Journal = readBytes(store / "masterserver.json.journal");
    std::filesystem::remove_all(store);
    s_Offsets.clear();
    // Walks from record to record by the length in the header's first bytes, low byte first. Three
    // bytes are enough, as 65536 is 0x010000. A body of 70 bytes at offset 0 puts the next record
    // at 90.
    for (size_t at = 0u; at + kRecordHeader <= s_Journal.size();)
    {
      s_Offsets.push_back(at);
      at += kRecordHeader + (size_t(uint8_t(s_Journal[at])) | size_t(uint8_t(s_Journal[at + 1u])) << 8u |
                             size_t(uint8_t(s_Journal[at + 2u])) << 16u);
    }
  }

  void SetUp() override
  {
    // An ASSERT failing in SetUpTestSuite only leaves that function, so its outcome is checked
    // here: one record for each change. The size check keeps size() - 70000 in the test from
    // wrapping round.
    ASSERT_EQ(s_Offsets.size(), size_t(kChanges));
    ASSERT_GT(s_Journal.size(), 70000u);
    std::string pattern = (std::filesystem::temp_directory_path() / "masterserver_journal_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_Store = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(m_Store); }

  // The offset of the record the byte at p_At lies in.
  static size_t recordOf(size_t p_At)
  {
    // The offsets ascend, so the last one not beyond p_At wins: with records at 0, 90 and 180,
    // byte 100 belongs to the one at 90.
    size_t record = 0u;
    for (const size_t offset : s_Offsets)
      if (offset <= p_At)
        record = offset;
    return record;
  }

  // 1000 changes need more than 70 bytes a record on average to pass the 70,000 that SetUp asks
  // for; many more could make the server fold the journal.
  static constexpr uint16_t kChanges = 1000u;
  static std::string s_Journal;
  static std::vector<size_t> s_Offsets;
  std::filesystem::path m_Store;
};

std::string ReliabilityRound6Journal::s_Journal;
std::vector<size_t> ReliabilityRound6Journal::s_Offsets;
} // namespace

TEST_F(ReliabilityRound6Journal, OnlyWhatOneTornAppendLeavesIsCutAndAnyOtherDamageStopsTheStartUntouched)
{
  struct Case
  {
    const char* label;
    // The damaged journal made of the whole one, and the offset the line names (the end of the
    // journal as the server keeps it, for a cut).
    std::function<std::string(const std::string&)> damage;
    size_t offset;
    // True: the server starts, exits with 0 when stopped and keeps the journal up to offset.
    // False: it exits with 2 and the journal stays whole.
    bool cut;
  };
  const std::string& whole = s_Journal;
  const size_t lastRecord = s_Offsets.back();
  const Case cases[] = {
      {"its last 70,000 bytes overwritten",
       [](const std::string& p_Whole) {
         // 70,000 bytes are more than the largest record, so no single torn append explains them.
         // The overwriting may begin inside a record, hence recordOf() for the offset expected.
         return p_Whole.substr(0u, p_Whole.size() - 70000u) + randomBytes(70000u, 1u);
       },
       recordOf(whole.size() - 70000u), false},
      {"wholly random", [](const std::string& p_Whole) { return randomBytes(p_Whole.size(), 2u); }, 0u, false},
      {"a thousand random bytes", [](const std::string&) { return randomBytes(1000u, 3u); }, 0u, false},
      {"the last record failing its check, a torn start of another after it",
       [lastRecord](const std::string& p_Whole) {
         std::string bytes = p_Whole;
         // Flips one bit in the body and leaves the header alone, so the record keeps its length
         // and is complete but wrong. The 9 bytes added after it are less than a header; the line
         // must name the damaged record, not this torn tail.
         bytes[lastRecord + kRecordHeader + 3u] = char(bytes[lastRecord + kRecordHeader + 3u] ^ 0x10);
         return bytes + p_Whole.substr(lastRecord, 9u);
       },
       lastRecord, false},
      {"zeros one byte longer than the largest record",
       [](const std::string& p_Whole) { return p_Whole + std::string(kLargestRecord + 1u, '\0'); }, whole.size(), false},
      {"the last record torn", [](const std::string& p_Whole) { return p_Whole.substr(0u, p_Whole.size() - 7u); }, lastRecord,
       true},
      {"a torn header", [lastRecord](const std::string& p_Whole) { return p_Whole + p_Whole.substr(lastRecord, 11u); }, whole.size(), true},
      {"zeros as long as the largest record, as a file system leaves an append it had not written",
       [](const std::string& p_Whole) { return p_Whole + std::string(kLargestRecord, '\0'); }, whole.size(), true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    const std::filesystem::path journal = m_Store / "masterserver.json.journal";
    const std::string damaged = c.damage(whole);
    // The cases share one directory, and a cut shortens the journal there, so each case writes it
    // anew.
    writeBytes(journal, damaged);
    MasterserverProcess server;
    // The error output is taken too, so the line about the journal is found whichever stream it is
    // printed to.
    const bool started = server.start(VANTREL_MASTERSERVER_PROGRAM, {"--port", "0", "--store", m_Store.string()}, kUntilItComes, true);
    EXPECT_EQ(started, c.cut);
    std::string said;
    // A refused start is waited for first: stop() then has no process left to signal and only
    // hands over the remaining output and the exit code. Signalled before its own exit, the
    // program could end by SIGTERM and give -1 instead of 2.
    EXPECT_EQ(started ? server.stop(&said) : (server.waitForExit(), server.stop(&said)), c.cut ? 0 : 2);
    const std::string line = "vantrel_masterserver: the journal '" + (m_Store / "masterserver.json").string() + ".journal'";
    // start() puts back what came before the listening line, so the journal's line must be the
    // very first thing said, and the search from 1 shows it is not repeated.
    EXPECT_EQ(said.find(line), 0u) << said;
    EXPECT_EQ(said.find(line, 1u), std::string::npos) << said;
    if (c.cut)
    {
      // The bytes dropped run from the offset to the end of the damaged journal: 11 for the torn
      // header, 65556 for the zeros.
      EXPECT_NE(said.find("its torn last record at offset " + std::to_string(c.offset) + " was cut off: " +
                          std::to_string(damaged.size() - c.offset) + " bytes dropped"),
                std::string::npos)
          << said;
      const std::string kept = readBytes(journal);
      // Compared inside EXPECT_TRUE, so that a failure prints the sizes and not tens of thousands
      // of binary bytes.
      EXPECT_TRUE(kept == damaged.substr(0u, c.offset)) << "the journal kept " << kept.size() << " bytes";
    }
    else
    {
      EXPECT_NE(said.find("cannot be read: the record at offset " + std::to_string(c.offset) + " fails its check"), std::string::npos)
          << said;
      const std::string kept = readBytes(journal);
      EXPECT_TRUE(kept == damaged) << "the journal was changed: " << kept.size() << " of " << damaged.size() << " bytes kept";
    }
  }
}
