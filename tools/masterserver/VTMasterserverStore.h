#pragma once
// What the master server keeps between requests and across restarts: the players' messages
// with their ratings, banners, corpses, revenge enemies, milestone and statistics packets and
// event counts. On disk it is one JSON file; the records inside are kept in the wire form the
// game sends them in (hexadecimal), read and written with the game's own record code.

#include "VTMasterserverRecords.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vantrel::Masterserver
{
// The most entries each list of the store holds; a request that would add more is refused.
constexpr size_t kMaxStoredEntries = 10000u;
// The most messages one player may keep in the store: no single player fills the list.
constexpr size_t kMaxStoredMessagesPerPlayer = 1000u;
// No record or packet the store keeps is longer than this: the wire forms of the records and
// of the milestone and statistics requests are all far shorter.
constexpr size_t kMaxStoredRecordBytes = 512u;
// The most ratings of all messages together, and the most finds of all banners together: one
// message or banner may take up to kMaxStoredEntries of them, the store no more than these.
constexpr size_t kMaxStoredRatings = 250000u;
constexpr size_t kMaxStoredFinds = 250000u;
// The longest event count list a store of ours has: the server counts events only for the
// authors of its messages, the owners of its banners and the victims of its revenge enemies,
// one entry each, and none of those lists loses an entry.
constexpr size_t kMaxReadEntries = 3u * kMaxStoredEntries;
// The longest store file those caps allow, as the server writes it (indented): each of the six
// lists of entries full, every entry with its own fields (names, the longest numbers, the
// punctuation and indentation: under kMaxStoreEntryFieldBytes) and its record in hexadecimal,
// the ratings, finds and event counts full (each under its own bound). A longer file is no
// store the server wrote and is refused before anything of it is read.
constexpr uint64_t kMaxStoreEntryFieldBytes = 512u;
constexpr uint64_t kMaxStoreEntryBytes = kMaxStoreEntryFieldBytes + 2u * kMaxStoredRecordBytes;
constexpr uint64_t kMaxStoreRatingBytes = 160u;
constexpr uint64_t kMaxStoreFindBytes = 64u;
constexpr uint64_t kMaxStoreEventCountBytes = 128u;
constexpr uint64_t kMaxStoreFileBytes = 6u * kMaxStoredEntries * kMaxStoreEntryBytes + kMaxStoredRatings * kMaxStoreRatingBytes +
                                        kMaxStoredFinds * kMaxStoreFindBytes + kMaxReadEntries * kMaxStoreEventCountBytes +
                                        kMaxStoreEntryBytes;
// The server reads its store whole at its start, text and document together: what it may write
// stays within what it reads, and what a small machine holds.
static_assert(kMaxStoreFileBytes <= 256u * 1024u * 1024u, "the fullest store is read whole into memory");

struct StoredRating
{
  uint64_t player = 0u;
  bool positive = false;
};

struct StoredMessage
{
  int32_t id = 0;
  uint64_t author = 0u;
  uint16_t epoch = 0u;
  uint8_t tag = 0u;
  // The message as the author sent it (request 30).
  OnlinePlayerMessageSlot message;
  std::vector<StoredRating> ratings;
};

struct StoredBanner
{
  int32_t id = 0;
  uint64_t owner = 0u;
  uint16_t epoch = 0u;
  // The banner as its owner placed it (request 36), with the server's counters, tag and
  // retirement in their record fields.
  OnlineBannerRecord banner;
  std::vector<uint64_t> foundBy;
};

struct StoredCorpse
{
  int32_t id = 0;
  uint64_t owner = 0u;
  uint16_t epoch = 0u;
  uint32_t levelName = 0u;
  uint8_t storyPhase = 0u;
  OnlineCorpseRecord corpse;
};

struct StoredRevengeEnemy
{
  int32_t id = 0;
  uint64_t victim = 0u;
  uint16_t epoch = 0u;
  uint32_t levelName = 0u;
  uint8_t storyPhase = 0u;
  uint32_t spawnerName = 0u;
  uint8_t serverTag = 0u;
  bool retired = false;
};

// A request payload the server keeps as it came (milestones, statistics).
struct StoredPacket
{
  uint64_t player = 0u;
  uint16_t epoch = 0u;
  std::vector<uint8_t> payload;
};

struct PlayerEventCount
{
  uint64_t player = 0u;
  uint16_t count = 0u;
};

struct Store
{
  enum class eLoad
  {
    Loaded,
    Missing,   // no file yet: the store starts empty
    Unreadable // the file exists and is not a store: it must be left as it is
  };

  // The last change of the journal beside the file that the file already holds.
  uint64_t journalSequence = 0u;
  int32_t nextMessageId = 1;
  int32_t nextBannerId = 1;
  int32_t nextCorpseId = 1;
  int32_t nextRevengeId = 1;
  std::vector<StoredMessage> messages;
  std::vector<StoredBanner> banners;
  std::vector<StoredCorpse> corpses;
  std::vector<StoredRevengeEnemy> revengeEnemies;
  std::vector<StoredPacket> milestones;
  // The latest statistics request of each player.
  std::vector<StoredPacket> statistics;
  std::vector<PlayerEventCount> eventCounts;
  // How many of the messages each author wrote (kept beside the list, not in the file).
  std::unordered_map<uint64_t, size_t> messagesPerAuthor;

  // The store as its file holds it.
  std::string toJsonText() const;
  // p_Reason tells why a file is unreadable.
  eLoad load(const std::string& p_Path, std::string& p_Reason);
  // Replaces the file through a temporary file next to it; false when it could not be written
  // (the earlier file is then as it was).
  bool save(const std::string& p_Path) const;
  // Every entry of every list: what a rewrite of the file costs.
  size_t entryCount() const;
  // The ratings of all messages, the finds of all banners.
  size_t ratingCount() const;
  size_t findCount() const;
};
} // namespace Vantrel::Masterserver
