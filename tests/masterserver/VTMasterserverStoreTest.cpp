// The master server's store: everything the players sent is in its file after each accepted
// change and comes back after a restart; a file that is not a store is refused and left as it
// is; a change the file cannot take is refused and undone.
#include "VTMasterserverRequestHandler.h"
#include "VTMasterserverTestRequests.h"
#include "VTOnlineStatisticsRecords.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>

using namespace Vantrel;
using namespace Vantrel::Masterserver;
using namespace Vantrel::MasterserverTest;

namespace
{
constexpr uint32_t kLevel = 0xabcd0001u;

// Works on the store and the request handler directly, without a server process or a connection.
// Each test gets a directory of its own that holds no store file yet, so a first load finds the
// file missing.
class MasterserverStore : public ::testing::Test
{
protected:
  void SetUp() override
  {
    std::string pattern = (std::filesystem::temp_directory_path() / "masterserver_store_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_Directory = pattern;
    m_Path = (m_Directory / "masterserver.json").string();
  }
  void TearDown() override { std::filesystem::remove_all(m_Directory); }

  // Reads in binary mode, so comparing two texts compares the file byte for byte.
  std::string fileText() const
  {
    std::ifstream file(m_Path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  std::filesystem::path m_Directory;
  std::string m_Path;
};

// One of everything the store keeps, sent by two players.
void fill(RequestHandler& p_Handler)
{
  // Checks that a request was accepted and hands back its reply, because later steps need ids and
  // tags that the store gave out in earlier ones.
  auto accept = [&](const Bytes& p_Request) {
    const HandledRequest handled = p_Handler.handle(p_Request);
    EXPECT_TRUE(handled.accepted) << handled.logLine;
    return splitReply(handled.reply);
  };
  accept(messageRequest(1u, 1u, 7u, newMessage(kLevel, 0u, 0x10u)));
  // Player 8 has to fetch the level first: the rating must name the message by the id and tag that
  // this reply shows him.
  const OnlineLevelReply0 seen = readReplyPayload<OnlineLevelReply0>(accept(levelRequest(kPacketLevelData0, 2u, 2u, 8u, kLevel, 0u)));
  accept(request(kPacketRatePlayerMessage, 3u, 2u, 8u, [&](WriteSerializer& p_W) {
    writeRequest(p_W, OnlineMessageRatingRequest{seen.slots[0].messageId, true, seen.slots[0].tag});
  }));
  OnlineBannerRecord banner;
  banner.levelName = kLevel;
  banner.look.outfit = 4u;
  accept(request(kPacketBannerPlaced, 4u, 1u, 7u, [&](WriteSerializer& p_W) { writeRecord(p_W, banner, eBannerForm::Placed); }));
  // The banner comes back with what the store added to it, and the touch sends this same record
  // back so that it refers to the stored banner. This request is also the one time the banner is
  // shown, which the restart test counts.
  const OnlineBannerRecord shown =
      readReplyPayload<OnlineLevelReply2>(accept(levelRequest(kPacketLevelData2, 5u, 2u, 8u, kLevel, 0u))).banner;
  accept(request(kPacketBannerTouched, 6u, 2u, 8u, [&](WriteSerializer& p_W) { writeRecord(p_W, shown, eBannerForm::Touched); }));
  // The report travels with player 1's level request and leaves two entries, a corpse with his
  // gear and a revenge enemy. The killer's creator given here is found again as the enemy's
  // spawner name.
  OnlineDeathReport report;
  report.killerCounts = true;
  report.killerCreator = 0x5eedu;
  report.gear.gearValue = 3;
  accept(levelRequest(kPacketLevelData0, 7u, 1u, 7u, kLevel, 0u, &report));
  accept(request(kPacketMilestoneEvent, 8u, 1u, 7u, [](WriteSerializer& p_W) { writeRequest(p_W, OnlineMilestoneRecord()); }));
  accept(request(kPacketStatistics, 9u, 2u, 8u, [](WriteSerializer& p_W) { writeRequest(p_W, OnlineStatisticsRequest()); }));
}
} // namespace

TEST_F(MasterserverStore, EverythingAcceptedIsKeptAcrossARestart)
{
  Store store;
  std::string reason;
  // A missing file is an outcome of its own and not an error: the store starts empty and the file
  // is made later.
  ASSERT_EQ(store.load(m_Path, reason), Store::eLoad::Missing);
  RequestHandler handler(store, m_Path);
  fill(handler);
  EXPECT_EQ(store.messages.size(), 1u);
  EXPECT_EQ(store.banners.size(), 1u);
  EXPECT_EQ(store.corpses.size(), 1u);
  EXPECT_EQ(store.revengeEnemies.size(), 1u);
  EXPECT_EQ(store.milestones.size(), 1u);
  EXPECT_EQ(store.statistics.size(), 1u);

  // The changes are in the journal beside the file, which a restart applies again.
  Store restarted;
  // Missing is as good as Loaded here, since the few changes may be in the journal alone. The file
  // is loaded before the journal is replayed, because the journal's changes apply on top of it.
  ASSERT_NE(restarted.load(m_Path, reason), Store::eLoad::Unreadable) << reason;
  RequestHandler again(restarted, m_Path);
  ASSERT_TRUE(again.replayJournal(reason)) << reason;
  // Comparing the JSON text covers the whole saved state at once, including the next ids, which
  // the list sizes above do not show.
  EXPECT_EQ(restarted.toJsonText(), store.toJsonText());
  // The restarted server answers from it and goes on numbering where it stopped.
  const OnlineLevelReply1 level1 = readReplyPayload<OnlineLevelReply1>(
      splitReply(again.handle(levelRequest(kPacketLevelData1, 1u, 2u, 8u, kLevel, 0u)).reply));
  EXPECT_EQ(level1.corpse.ownerId, 1u);
  EXPECT_EQ(level1.corpse.gear.gearValue, 3);
  EXPECT_EQ(level1.revengeEnemy.spawnerName, 0x5eedu);
  // Player 1 asks, but the likes, showings and finds come from what player 8 did to his message
  // and banner in fill: one rating, one level request that showed the banner, one touch.
  const OnlineCountersRecord counters =
      readReplyPayload<OnlineGameplayReply>(splitReply(again.handle(request(kPacketGameplayData, 2u, 1u, 7u)).reply)).counters;
  EXPECT_EQ(counters.messageLikes, 1u);
  EXPECT_EQ(counters.timesShown, 1u);
  EXPECT_EQ(counters.timesFound, 1u);
  EXPECT_EQ(counters.eventCount, 2u);
  again.handle(messageRequest(3u, 1u, 7u, newMessage(kLevel, 0u, 0x11u)));
  // The first message had id 1, so the one sent after the restart must get 2. A counter that was
  // not restored would give out 1 again.
  EXPECT_EQ(restarted.messages.back().id, store.messages.back().id + 1);
}

TEST_F(MasterserverStore, AFileThatIsNoStoreIsRefusedAndLeftAsItIs)
{
  Store valid;
  RequestHandler handler(valid, m_Path);
  fill(handler);
  // The file as a rewrite leaves it (the changes are in the journal until then).
  ASSERT_TRUE(valid.save(m_Path));
  const std::string good = fileText();
  // Damages one place, the first match, and leaves the rest of the good file alone. The check that
  // the text was found matters: without a match the case would test an undamaged file, and replace
  // would throw on npos.
  auto replaced = [&](const std::string& p_From, const std::string& p_To) {
    std::string text = good;
    const size_t at = text.find(p_From);
    EXPECT_NE(at, std::string::npos) << p_From;
    return at == std::string::npos ? text : text.replace(at, p_From.size(), p_To);
  };
  struct Case
  {
    const char* what;
    std::string text;
    // Looked for as a part of the reason, so the rest of the wording may change.
    const char* reason;
  };
  // Most of these stay well-formed JSON, so the refusal must come from the store's own checks. The
  // corpses case moves the old list to a member "x" to keep the brackets matched. The epoch 70000
  // does not fit 16 bits, whose largest value is 65535. In the last case message 1 exists while
  // the next id is also 1.
  const Case cases[] = {
      {"no JSON", "{ this is not", ""},
      {"no object", "[1, 2]", "no JSON object"},
      {"another format", replaced("\"format\": 1", "\"format\": 7"), "format 7"},
      {"a list that is no list", replaced("\"corpses\": [", "\"corpses\": 5, \"x\": ["), "\"corpses\""},
      {"a record that is no record", replaced("\"record\": \"", "\"record\": \"zz"), "\"record\""},
      {"an id out of range", replaced("\"epoch\": 7", "\"epoch\": 70000"), "\"epoch\""},
      {"a missing member", replaced("\"nextBannerId\"", "\"nextFlagId\""), "\"nextBannerId\""},
      {"an id that would be handed out again", replaced("\"nextMessageId\": 2", "\"nextMessageId\": 1"), "nextMessageId"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    {
      // The inner block closes the stream, which puts the text on disk before the store reads it.
      std::ofstream file(m_Path, std::ios::binary | std::ios::trunc);
      file << c.text;
    }
    Store store;
    std::string reason;
    EXPECT_EQ(store.load(m_Path, reason), Store::eLoad::Unreadable);
    // Besides naming the reason, a refused load must leave no half-read messages in the store and
    // must not rewrite the file.
    EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    EXPECT_TRUE(store.messages.empty());
    EXPECT_EQ(fileText(), c.text);
  }
}

TEST_F(MasterserverStore, AChangeTheFileCannotTakeIsRefusedAndUndone)
{
  Store store;
  // The directory "missing" is not created, so neither the file nor a journal beside it can be
  // opened for writing.
  const std::string unwritable = (m_Directory / "missing" / "masterserver.json").string();
  RequestHandler handler(store, unwritable);
  const HandledRequest handled = handler.handle(messageRequest(4u, 1u, 7u, newMessage(kLevel, 0u, 0x10u)));
  EXPECT_FALSE(handled.accepted);
  EXPECT_EQ(splitReply(handled.reply).header.text, "type 30 request #4: the store could not be written");
  EXPECT_TRUE(store.messages.empty());
  // Undoing covers the id counter as well as the list: the refused message would have taken id 1,
  // and the next one accepted must still get it.
  EXPECT_EQ(store.nextMessageId, 1);
  // A request that changes nothing needs no file.
  EXPECT_TRUE(handler.handle(request(kPacketGameplayData, 5u, 1u, 7u)).accepted);
}

using ReliabilityMasterserverJournal = MasterserverStore;

// The alias gives the same fixture a second suite name, under which these tests can be picked out.
// The test first replays a damaged journal, then sends enough changes to make the handler rewrite
// the file.
TEST_F(ReliabilityMasterserverJournal, ACutJournalRecordIsNoChangeAndALongJournalIsFoldedIntoTheFile)
{
  const std::string journal = m_Path + ".journal";
  {
    // The block ends the first store and handler before the journal is measured and changed, as a
    // stopped server would.
    Store store;
    RequestHandler handler(store, m_Path);
    for (uint16_t i = 1u; i <= 3u; ++i)
      EXPECT_TRUE(handler.handle(messageRequest(i, 1u, 7u, newMessage(kLevel, 0u, 0x10u + i))).accepted);
  }
  EXPECT_FALSE(std::filesystem::exists(m_Path)) << "three changes are no reason to rewrite the file";
  // A crash in the middle of the fourth record's write.
  const auto whole = std::filesystem::file_size(journal);
  {
    std::ofstream file(journal, std::ios::binary | std::ios::app);
    // The length is given because the text contains zero bytes: 4 + 8 + 7 = 19. Built from the
    // literal alone, the string would end at the first zero.
    file << std::string("\x40\0\0\0\x04\0\0\0\0\0\0\0partial", 19u);
  }
  Store restarted;
  std::string reason;
  // With only a journal on disk the load finds no file, so the three messages below can come from
  // the replay alone.
  ASSERT_EQ(restarted.load(m_Path, reason), Store::eLoad::Missing);
  RequestHandler handler(restarted, m_Path);
  ASSERT_TRUE(handler.replayJournal(reason)) << reason;
  EXPECT_EQ(restarted.messages.size(), 3u);
  // Cutting the file back to its last whole record matters for what follows: the next changes are
  // appended here and must not land behind broken bytes.
  EXPECT_EQ(std::filesystem::file_size(journal), whole) << "the cut record is taken off";
  // Past the journal's length the changes go into the file, and the journal starts again.
  for (uint16_t i = 4u; i <= 1100u; ++i)
    ASSERT_TRUE(handler.handle(messageRequest(i, 1u + i % 7u, 7u, newMessage(kLevel, 0u, 0x10u))).accepted);
  ASSERT_TRUE(std::filesystem::exists(m_Path));
  // The three records counted in whole make this limit worth about 600 records. A journal that was
  // never started again would hold 1100.
  EXPECT_LT(std::filesystem::file_size(journal), whole * 200u);
  Store again;
  ASSERT_EQ(again.load(m_Path, reason), Store::eLoad::Loaded) << reason;
  // The file has only the messages up to the last rewrite, so it falls short of 1100. Replaying
  // the journal adds the later ones, and only both together equal the running store.
  EXPECT_LT(again.messages.size(), 1100u);
  RequestHandler replaying(again, m_Path);
  ASSERT_TRUE(replaying.replayJournal(reason)) << reason;
  EXPECT_EQ(again.toJsonText(), restarted.toJsonText());
}

TEST_F(ReliabilityMasterserverJournal, OnePlayersMessagesAreCappedBelowTheStoresCap)
{
  Store store;
  RequestHandler handler(store, "");
  for (size_t i = 0u; i < kMaxStoredMessagesPerPlayer; ++i)
    ASSERT_TRUE(handler.handle(messageRequest(uint16_t(i), 5u, 7u, newMessage(kLevel, 0u, 0x10u))).accepted) << i;
  // The same request as the accepted ones, from the same player, so only the number of his
  // messages can be the reason for refusing it. Player 6 is still accepted at the end, which shows
  // that the store itself is not full.
  const HandledRequest refused = handler.handle(messageRequest(1u, 5u, 7u, newMessage(kLevel, 0u, 0x10u)));
  EXPECT_FALSE(refused.accepted);
  EXPECT_NE(refused.logLine.find("the store holds no more messages of player 5"), std::string::npos) << refused.logLine;
  EXPECT_EQ(store.messages.size(), kMaxStoredMessagesPerPlayer);
  EXPECT_TRUE(handler.handle(messageRequest(2u, 6u, 7u, newMessage(kLevel, 0u, 0x10u))).accepted);
}

using ReliabilityRound5Store = MasterserverStore;

namespace
{
// Numbers are saved as text, so the largest value is also the longest: 20 digits for this one and
// 10 for the next id below.
constexpr uint64_t kLongestPlayer = std::numeric_limits<uint64_t>::max();
constexpr int32_t kLongestNextId = std::numeric_limits<int32_t>::max();

// A store whose root fields are as long as they get and whose lists are empty.
Store longestEmptyStore()
{
  Store store;
  store.journalSequence = std::numeric_limits<uint64_t>::max();
  store.nextMessageId = store.nextBannerId = store.nextCorpseId = store.nextRevengeId = kLongestNextId;
  return store;
}

StoredPacket longestPacket()
{
  // Largest player, largest epoch and a record filled to its permitted size, so no stored packet
  // takes more room in the file.
  return StoredPacket{kLongestPlayer, 65535u, std::vector<uint8_t>(kMaxStoredRecordBytes, 0xabu)};
}
} // namespace

// What the server writes it reads again at its next start: every kind of entry, each at its
// longest (the longest numbers, the longest packets), stays within the bound the server's caps
// are reckoned with, so a store filled to every cap stays within what the server reads.
TEST_F(ReliabilityRound5Store, EveryEntryAtItsLongestStaysWithinTheBoundOfTheFileTheServerReads)
{
  constexpr size_t kEntries = 40u;
  constexpr size_t kNested = 400u;
  // Gives the ids 2147483606 to 2147483645. They have ten digits, the longest an id can get, and
  // stay below the next id 2147483647, as a load requires.
  const int32_t firstId = kLongestNextId - 1 - int32_t(kEntries);
  struct Case
  {
    const char* label;
    std::function<void(Store&)> fill;
    // The most bytes the filled lists may add to the file, beyond what the empty store takes.
    uint64_t bound;
  };
  const Case cases[] = {
      {"every list of entries",
       [&](Store& p_Store) {
         for (size_t i = 0u; i < kEntries; ++i)
         {
           const int32_t id = firstId + int32_t(i);
           StoredMessage& message = p_Store.messages.emplace_back();
           message.id = id;
           message.author = kLongestPlayer;
           message.epoch = 65535u;
           message.tag = 255u;
           StoredBanner& banner = p_Store.banners.emplace_back();
           banner.id = id;
           banner.owner = kLongestPlayer;
           banner.epoch = 65535u;
           banner.banner.tag = 255u;
           banner.banner.timesShown = banner.banner.timesFound = 65535u;
           StoredCorpse& corpse = p_Store.corpses.emplace_back();
           corpse.id = id;
           corpse.owner = kLongestPlayer;
           corpse.epoch = 65535u;
           corpse.levelName = std::numeric_limits<uint32_t>::max();
           corpse.storyPhase = 255u;
           StoredRevengeEnemy& enemy = p_Store.revengeEnemies.emplace_back();
           enemy.id = id;
           enemy.victim = kLongestPlayer;
           enemy.epoch = 65535u;
           enemy.levelName = enemy.spawnerName = std::numeric_limits<uint32_t>::max();
           enemy.storyPhase = enemy.serverTag = 255u;
           // In JSON false is one character longer than true, so it is the longer value to
           // measure.
           enemy.retired = false;
           p_Store.milestones.push_back(longestPacket());
           p_Store.statistics.push_back(longestPacket());
         }
       },
       6u * kEntries * kMaxStoreEntryBytes},
      {"the ratings of a message",
       [&](Store& p_Store) {
         // One message with 400 ratings. Its bound is one entry plus 400 ratings, so the nested
         // list is measured apart from the entry that holds it.
         StoredMessage& message = p_Store.messages.emplace_back();
         message.id = firstId;
         message.author = kLongestPlayer;
         message.ratings.assign(kNested, StoredRating{kLongestPlayer, false});
       },
       kMaxStoreEntryBytes + kNested * kMaxStoreRatingBytes},
      {"the finds of a banner",
       [&](Store& p_Store) {
         // The same measure for a banner, with 400 finds of the longest player number.
         StoredBanner& banner = p_Store.banners.emplace_back();
         banner.id = firstId;
         banner.owner = kLongestPlayer;
         banner.foundBy.assign(kNested, kLongestPlayer);
       },
       kMaxStoreEntryBytes + kNested * kMaxStoreFindBytes},
      {"the event counts",
       [&](Store& p_Store) { p_Store.eventCounts.assign(kNested, PlayerEventCount{kLongestPlayer, 65535u}); },
       kNested * kMaxStoreEventCountBytes},
  };
  // Its size is taken off each later file, so the bounds are compared with what the entries alone
  // add. Its root fields are already at their longest and cannot grow in the cases.
  Store empty = longestEmptyStore();
  ASSERT_TRUE(empty.save(m_Path));
  const uint64_t emptyBytes = std::filesystem::file_size(m_Path);
  EXPECT_LE(emptyBytes, kMaxStoreEntryBytes);
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    Store store = longestEmptyStore();
    c.fill(store);
    ASSERT_TRUE(store.save(m_Path));
    EXPECT_LE(std::filesystem::file_size(m_Path) - emptyBytes, c.bound);
    // And it is read back as it was written.
    Store loaded;
    std::string reason;
    // A size within the bound is not enough: the load must also accept the extreme values and give
    // back the same text.
    ASSERT_EQ(loaded.load(m_Path, reason), Store::eLoad::Loaded) << reason;
    EXPECT_EQ(loaded.toJsonText(), store.toJsonText());
  }
}

// The ratings of all messages and the finds of all banners have caps of their own: one player
// more is refused with the reason once they are reached, and the store stays one the server
// reads at its next start.
TEST_F(ReliabilityRound5Store, TheNextRatingOrFindPastTheStoresCapIsRefused)
{
  constexpr uint8_t kTag = 7u;
  constexpr uint64_t kOwner = 1u;
  // The number of messages, each with kMaxStoredEntries ratings, that reaches the cap on ratings.
  // The assertion below makes the division exact and the two caps equal, so one loop can fill
  // ratings and finds alike.
  const size_t full = kMaxStoredRatings / kMaxStoredEntries;
  static_assert(kMaxStoredRatings % kMaxStoredEntries == 0u && kMaxStoredFinds == kMaxStoredRatings);
  {
    Store store;
    // Makes full + 1 messages and banners. With full = 3, entries 0 and 1 are filled, entry 2 has
    // one place left, and entry 3 is empty.
    for (size_t i = 0u; i <= full; ++i)
    {
      StoredMessage& message = store.messages.emplace_back();
      message.id = int32_t(i);
      message.author = kOwner;
      message.tag = kTag;
      StoredBanner& banner = store.banners.emplace_back();
      banner.id = int32_t(i);
      banner.owner = kOwner;
      banner.banner.tag = kTag;
      // One short of the caps; the last message and banner have none yet.
      const size_t count = i == full ? 0u : i + 1u == full ? kMaxStoredEntries - 1u : kMaxStoredEntries;
      // The players are numbered from 1000, so none of them is the owner 1 or one of the players 2
      // and 3 who rate and touch later.
      for (size_t player = 0u; player < count; ++player)
      {
        message.ratings.push_back(StoredRating{1000u + player, true});
        banner.foundBy.push_back(1000u + player);
      }
    }
    // The highest id used is full, so the next must be one more, or the load below would refuse
    // the file.
    store.nextMessageId = store.nextBannerId = int32_t(full) + 1;
    ASSERT_TRUE(store.save(m_Path));
  }
  Store store;
  std::string reason;
  ASSERT_EQ(store.load(m_Path, reason), Store::eLoad::Loaded) << reason;
  RequestHandler handler(store, m_Path);
  // The last message and banner, which have no ratings or finds. A refusal on them can come only
  // from the total over the store and not from a full entry.
  const int32_t open = int32_t(full);
  auto rate = [&](uint16_t p_Number, uint64_t p_Player) {
    return handler.handle(request(kPacketRatePlayerMessage, p_Number, p_Player, 7u, [&](WriteSerializer& p_W) {
      writeRequest(p_W, OnlineMessageRatingRequest{open, true, kTag});
    }));
  };
  // The id and tag are enough to name the stored banner; the other fields keep their defaults.
  auto touch = [&](uint16_t p_Number, uint64_t p_Player) {
    OnlineBannerRecord banner;
    banner.bannerId = open;
    banner.tag = kTag;
    return handler.handle(
        request(kPacketBannerTouched, p_Number, p_Player, 7u, [&](WriteSerializer& p_W) { writeRecord(p_W, banner, eBannerForm::Touched); }));
  };
  // Player 2 takes the last free place of each kind, which shows that the caps themselves may be
  // reached. Player 3 then sends the same to the same message and banner and is one too many.
  EXPECT_TRUE(rate(1u, 2u).accepted);
  EXPECT_TRUE(touch(2u, 2u).accepted);
  const HandledRequest rating = rate(3u, 3u);
  EXPECT_FALSE(rating.accepted);
  EXPECT_NE(rating.logLine.find("the store holds no more ratings"), std::string::npos) << rating.logLine;
  const HandledRequest find = touch(4u, 3u);
  EXPECT_FALSE(find.accepted);
  EXPECT_NE(find.logLine.find("the store holds no more finds"), std::string::npos) << find.logLine;
  // Equal to the caps and not above them, so the refused rating and find left nothing behind in
  // memory.
  EXPECT_EQ(store.ratingCount(), kMaxStoredRatings);
  EXPECT_EQ(store.findCount(), kMaxStoredFinds);

  // What the next start reads holds the two accepted and neither refused.
  Store restarted;
  ASSERT_EQ(restarted.load(m_Path, reason), Store::eLoad::Loaded) << reason;
  RequestHandler again(restarted, m_Path);
  // The file was saved one short of each cap, and the accepted rating and find bring both counts
  // up to it. A refused change that had reached the journal would make the replay fail or the
  // counts differ.
  ASSERT_TRUE(again.replayJournal(reason)) << reason;
  EXPECT_EQ(restarted.ratingCount(), kMaxStoredRatings);
  EXPECT_EQ(restarted.findCount(), kMaxStoredFinds);
}
