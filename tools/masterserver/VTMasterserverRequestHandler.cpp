/*
 * Takes one request's bytes and gives back the encoded reply and a log line. The headers become a
 * Request, the packet type picks a function, and an Exchange carries the reader, the reply being
 * written and the first refusal through it. The request functions keep one order: read the fields,
 * check them, change the store, write the reply, so that a refusal comes before a change. An
 * accepted change goes to the journal as the request's own bytes, and replayJournal sends such
 * bytes through the same handle() again, so the store is rebuilt by the code that first changed
 * it. With a store path the replay has to be done before the first live request.
 */
#include "VTMasterserverRequestHandler.h"

#include "VTMasterserverFrames.h"
#include "VTOnlineStatisticsRecords.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

namespace Vantrel::Masterserver
{
namespace
{
using Tessel::Foundation::NetUtils::LinearBuffer;
using Tessel::Foundation::NetUtils::readNext;
using Tessel::Networking::HeaderClientCrypt;
using Tessel::Networking::HeaderClientPlain;

constexpr uint8_t kPlainLeadByte = 0x56u;
constexpr uint8_t kCryptLeadByte = 0x43u;
constexpr uint32_t kPlayerIdBytes = 8u;
// Serves only to word the refusal after the plain header has failed to parse; the parsing itself
// is done by then.
constexpr uint32_t kPlainBlobCapacity = 32u;
// Word numbers run from 0 to 99; a message holding 100 or more is refused.
constexpr uint8_t kMessageWordCount = 100u;
// The level-data replies 50, 51 and 52 hand out consecutive shares of the newest messages.
constexpr size_t kLevelReply0Slots = 19u;
// These counts are used as skips, while the number of slots filled comes from the array in each
// reply. The two have to agree, or messages would be repeated or left out between replies: the
// second reply starts after 19 matches, the third after 19 + 17 = 36.
constexpr size_t kLevelReply1Slots = 17u;
constexpr size_t kLevelReply2Slots = 14u;
// Bounds the index into reply.entries in playthroughData, so it must not be larger than that
// array.
constexpr size_t kPlaythroughEntries = 15u;

// Stays at 65535 instead of wrapping to 0. A wrapped banner count would drop below the limit that
// retires the banner, and a wrapped event count would look like a player with no events.
uint16_t saturatedIncrement(uint16_t p_Value)
{
  return p_Value == std::numeric_limits<uint16_t>::max() ? p_Value : static_cast<uint16_t>(p_Value + 1u);
}

// The tag the game hands back with a rating, touch or kill, so that a stale id is noticed.
uint8_t tagFor(int32_t p_Id) { return static_cast<uint8_t>(1u + (static_cast<uint32_t>(p_Id) * 131u) % 255u); }

// Keeps NaN and infinity out of the store, from where positions are handed on to other players.
bool isFinite(const glm::vec3& p_V) { return std::isfinite(p_V.x) && std::isfinite(p_V.y) && std::isfinite(p_V.z); }
bool isFinite(const glm::quat& p_Q)
{
  return std::isfinite(p_Q.x) && std::isfinite(p_Q.y) && std::isfinite(p_Q.z) && std::isfinite(p_Q.w);
}

// The header fields of one request. They stay zero until readHeaders reaches them, so a request
// whose headers cannot be read is reported as type 0 request #0.
struct Request
{
  uint8_t type = 0u;
  uint16_t number = 0u;
  // Tells playthroughs apart: messages and banners are stored with it, and countersOf,
  // currentBanner and playthroughData compare it for equality.
  uint16_t epoch = 0u;
  uint64_t player = 0u;
};

// One request being answered: its reader, the reply being written, the refusal if any.
class Exchange
{
public:
  // Has to be built after the headers are read, since the reader's position at this moment is
  // taken as the start of the payload.
  Exchange(Store& p_Store, const Request& p_Request, ReadSerializer& p_Reader)
      : store(p_Store), request(p_Request), m_Reader(p_Reader), m_PayloadStart(p_Reader.buffer->readPosition),
        m_ReplyWriter(m_ReplyBuffer)
  {
  }

  // Reads one field of the payload; a field that cannot be read refuses the request by name.
  bool read(const char* p_Field, const std::function<void(ReadSerializer&)>& p_Read)
  {
    // A refusal sticks: later reads do nothing and return false, so the callers can chain reads
    // with || and leave at the first failure.
    if (refused())
      return false;
    p_Read(m_Reader);
    // Where the reading stopped tells which part of a record it was.
    if (m_Reader.failed)
      refuse(std::string("field '") + p_Field + "' is missing or malformed (payload byte " +
             std::to_string(m_Reader.buffer->readPosition - m_PayloadStart) + ")");
    return !refused();
  }

  template <typename T> bool readValue(const char* p_Field, T& p_Value)
  {
    return read(p_Field, [&p_Value](ReadSerializer& p_R) { readNext(p_R, p_Value); });
  }

  // The payload must end where its last field does.
  bool finishReading()
  {
    // Bytes left over are refused rather than ignored, since they mean that the sender's form of
    // the record is not the one just read.
    if (!refused() && m_Reader.remaining() != 0u)
      refuse("bad length: " + std::to_string(m_Reader.remaining()) + " bytes after the payload");
    return !refused();
  }

  // Returns the condition itself, so that checks chained with || stop at the first that fails.
  // Several callers rely on this: their first check rules out an end iterator which the next one
  // dereferences.
  bool check(bool p_Holds, const std::string& p_Reason)
  {
    if (!p_Holds)
      refuse(p_Reason);
    return p_Holds;
  }

  void refuse(const std::string& p_Reason)
  {
    // The first refusal is kept and later ones are dropped, so the text names the cause and not
    // its consequences, for example "type 50 request #7: bad length: 2 bytes after the payload".
    if (m_Refusal.empty())
      m_Refusal = "type " + std::to_string(request.type) + " request #" + std::to_string(request.number) + ": " + p_Reason;
  }
  bool refused() const { return !m_Refusal.empty(); }
  const std::string& refusal() const { return m_Refusal; }

  WriteSerializer& reply() { return m_ReplyWriter; }
  // Copies the bytes out, because the buffer goes away with the Exchange.
  std::vector<uint8_t> replyPayload() const
  {
    return std::vector<uint8_t>(m_ReplyBuffer.data(), m_ReplyBuffer.data() + m_ReplyBuffer.size());
  }

  Store& store;
  // A reference, like the store and the reader: the caller's objects have to outlive the Exchange.
  const Request& request;
  // Set by a request function once it has altered the store. handle() journals a request only when
  // this is set, so a change made without setting it would be gone after a restart.
  bool changed = false;

private:
  ReadSerializer& m_Reader;
  uint32_t m_PayloadStart;
  // Declared before the writer, which is constructed over it; members are initialised in the order
  // of their declaration.
  LinearBuffer m_ReplyBuffer;
  WriteSerializer m_ReplyWriter;
  std::string m_Refusal;
};

// ---- what the store answers ----

PlayerEventCount& eventCountOf(Store& p_Store, uint64_t p_Player)
{
  for (PlayerEventCount& count : p_Store.eventCounts)
    if (count.player == p_Player)
      return count;
  // The first event of a player adds his entry. The reference returned is meant for use at once,
  // since adding a further entry may move this one.
  PlayerEventCount& count = p_Store.eventCounts.emplace_back();
  count.player = p_Player;
  return count;
}

// The player counted here is the one something happened to (the author of a liked message, the
// victim avenged, the owner of a found banner), not the one who sent the request.
void countEvent(Store& p_Store, uint64_t p_Player)
{
  PlayerEventCount& count = eventCountOf(p_Store, p_Player);
  count.count = saturatedIncrement(count.count);
}

// Counts the positive ratings; negative ones are not subtracted. ratePlayerMessage keeps one
// rating per player and message, so this is also the number of players who like it.
uint32_t likesOf(const StoredMessage& p_Message)
{
  return static_cast<uint32_t>(std::count_if(p_Message.ratings.begin(), p_Message.ratings.end(),
                                             [](const StoredRating& p_R) { return p_R.positive; }));
}

// The player's banner of the playthrough: the newest he placed in it.
const StoredBanner* currentBanner(const Store& p_Store, uint64_t p_Player, uint16_t p_Epoch)
{
  // New banners are appended, so walking backwards meets the newest first. A retired banner is
  // returned as well, which lets its owner still see its counts.
  for (auto it = p_Store.banners.rbegin(); it != p_Store.banners.rend(); ++it)
    if (it->owner == p_Player && it->epoch == p_Epoch)
      return &*it;
  return nullptr;
}

// The likes of all the player's messages; the baseline is what his messages of earlier
// playthroughs hold, which this playthrough does not reward again.
OnlineCountersRecord countersOf(Store& p_Store, uint64_t p_Player, uint16_t p_Epoch)
{
  // With 5 likes on messages of this epoch and 7 on those of others, likes becomes 12 and baseline
  // 7, and the difference of 5 is what this playthrough earned.
  uint32_t likes = 0u, baseline = 0u;
  for (const StoredMessage& message : p_Store.messages)
  {
    if (message.author != p_Player)
      continue;
    likes += likesOf(message);
    // Only equality is tested: a message with a higher epoch goes into the baseline just as one
    // with a lower epoch does.
    if (message.epoch != p_Epoch)
      baseline += likesOf(message);
  }
  OnlineCountersRecord counters;
  counters.messageLikes = static_cast<uint16_t>(std::min<uint32_t>(likes, std::numeric_limits<uint16_t>::max()));
  // Bounded by the total already cut to 16 bits, so that the baseline never exceeds it: 70000
  // likes with a baseline of 66000 become 65535 and 65535, not a baseline that has wrapped to 464.
  counters.messageLikesBaseline = static_cast<uint16_t>(std::min<uint32_t>(baseline, counters.messageLikes));
  // Searched here rather than through eventCountOf, which would add an entry for a player without
  // events and so alter the store in a request that only asks.
  for (const PlayerEventCount& count : p_Store.eventCounts)
    if (count.player == p_Player)
      counters.eventCount = count.count;
  // Without a banner in this playthrough the banner fields keep the record's defaults.
  if (const StoredBanner* banner = currentBanner(p_Store, p_Player, p_Epoch))
  {
    counters.bannerId = banner->id;
    counters.timesShown = banner->banner.timesShown;
    counters.timesFound = banner->banner.timesFound;
    counters.bannerRetired = banner->banner.bannerRetired;
  }
  return counters;
}

// Fills the slots with the newest messages other players left in this level and phase, after
// passing over the first p_Skip matches. With 25 matches, a skip of 19 leaves 6 to hand out; the
// slots after them are not touched and keep their defaults.
template <size_t N>
void fillLevelSlots(const Store& p_Store, const Request& p_Request, uint32_t p_Level, uint8_t p_Phase, size_t p_Skip,
                    OnlinePlayerMessageSlot (&p_Slots)[N])
{
  size_t seen = 0u, filled = 0u;
  for (auto it = p_Store.messages.rbegin(); it != p_Store.messages.rend() && filled < N; ++it)
  {
    const StoredMessage& stored = *it;
    // Filtered before anything is counted, so that p_Skip counts matches and not stored messages.
    if (stored.author == p_Request.player || stored.message.levelName != p_Level || stored.message.storyPhase != p_Phase)
      continue;
    // The count is compared before it grows: with a skip of 19 the matches numbered 0 to 18 are
    // passed over and number 19 is the first one taken.
    if (seen++ < p_Skip)
      continue;
    OnlinePlayerMessageSlot& slot = p_Slots[filled++];
    // The whole stored message is copied first and the fields the server decides are set after it;
    // the other way round the copy would overwrite them.
    slot = stored.message;
    slot.valid = true;
    slot.messageId = stored.id;
    slot.flag1 = false;
    slot.authorId = stored.author;
    slot.tag = stored.tag;
    for (const StoredRating& rating : stored.ratings)
      if (rating.player == p_Request.player)
      {
        slot.rated = true;
        slot.ratingPositive = rating.positive;
      }
  }
}

// Picks the newest banner of another player in this level and phase that is not retired, or
// nullptr. The pointer leads into the store, so that showBanner can count the show on the stored
// banner.
StoredBanner* bannerToShow(Store& p_Store, const Request& p_Request, uint32_t p_Level, uint8_t p_Phase)
{
  for (auto it = p_Store.banners.rbegin(); it != p_Store.banners.rend(); ++it)
  {
    StoredBanner& banner = *it;
    if (banner.banner.bannerRetired || banner.owner == p_Request.player || banner.banner.levelName != p_Level ||
        banner.banner.storyPhase != p_Phase)
      continue;
    // Only a find takes a banner out of the choice for this player. One that was merely shown to
    // him can come up again, and is counted again.
    if (std::find(banner.foundBy.begin(), banner.foundBy.end(), p_Request.player) != banner.foundBy.end())
      continue;
    return &banner;
  }
  return nullptr;
}

// Called after each increment of either count; reaching one of the two limits is enough. A banner
// once retired is not brought back.
void retireWhenSpent(StoredBanner& p_Banner)
{
  if (p_Banner.banner.timesShown >= kBannerShowsToRetire || p_Banner.banner.timesFound >= kBannerFindsToRetire)
    p_Banner.banner.bannerRetired = true;
}

// Another player's banner for the level, counted as shown.
OnlineBannerRecord showBanner(Exchange& p_X, uint32_t p_Level, uint8_t p_Phase)
{
  OnlineBannerRecord record;
  StoredBanner* banner = bannerToShow(p_X.store, p_X.request, p_Level, p_Phase);
  if (banner == nullptr)
    return record;
  // Copied before the show is counted, so the player sees the counts as they stood before him: the
  // first one gets timesShown 0, and the one whose show retires the banner still gets it as not
  // retired.
  record = banner->banner;
  banner->banner.timesShown = saturatedIncrement(banner->banner.timesShown);
  retireWhenSpent(*banner);
  // This makes a journaled change out of a request that otherwise only asks; the replay needs it
  // to arrive at the same counts and retirements.
  p_X.changed = true;
  return record;
}

// Takes the newest enemy in this level and phase that is not yet avenged and whose victim is
// someone else. Nothing is marked here, so the same enemy is offered until playerDeathAvenged
// retires it. The tag goes along because that request has to send it back.
OnlineRevengeEnemyRecord revengeEnemyFor(const Store& p_Store, const Request& p_Request, uint32_t p_Level, uint8_t p_Phase)
{
  OnlineRevengeEnemyRecord record;
  for (auto it = p_Store.revengeEnemies.rbegin(); it != p_Store.revengeEnemies.rend(); ++it)
    if (!it->retired && it->victim != p_Request.player && it->levelName == p_Level && it->storyPhase == p_Phase)
    {
      record.revengeId = it->id;
      record.spawnerName = it->spawnerName;
      record.victimPlayerId = it->victim;
      record.serverTag = it->serverTag;
      break;
    }
  return record;
}

// p_Count is the size before the insertion: at kMaxStoredEntries - 1 one more still fits, at
// kMaxStoredEntries the request is refused.
bool roomFor(Exchange& p_X, size_t p_Count, const std::string& p_What)
{
  return p_X.check(p_Count < kMaxStoredEntries, "the store holds no more " + p_What);
}

// Copies up to the end of the received bytes, not up to where the reading stopped. The two are the
// same once finishReading() has accepted the payload, which is why the callers do that first.
std::vector<uint8_t> payloadOf(const ReadSerializer& p_Reader, uint32_t p_Start)
{
  const LinearBuffer& buffer = *p_Reader.buffer;
  return std::vector<uint8_t>(buffer.data() + p_Start, buffer.data() + buffer.writePosition);
}

// The store's bound on its file holds only for packets within kMaxStoredRecordBytes.
bool fitsTheStore(Exchange& p_X, const ReadSerializer& p_Reader, uint32_t p_Start, const char* p_Field)
{
  const size_t size = p_Reader.buffer->writePosition - p_Start;
  return p_X.check(size <= kMaxStoredRecordBytes, std::string("field '") + p_Field + "' is " + std::to_string(size) +
                                                      " bytes long, more than the " + std::to_string(kMaxStoredRecordBytes) +
                                                      " the store keeps");
}

// ---- requests by type ----

void writeStatus(Exchange& p_X, bool p_Accepted = true, int32_t p_BannerId = -1)
{
  // The id of -1 stays in the replies of the callers that place no banner; bannerPlaced alone
  // passes a real one.
  OnlineStatusReply reply(p_X.request.type);
  reply.status = true;
  reply.accepted = p_Accepted;
  reply.bannerId = p_BannerId;
  writeReply(p_X.reply(), reply);
}

void addPlayerMessage(Exchange& p_X)
{
  OnlinePlayerMessageSlot message;
  if (!p_X.read("message", [&](ReadSerializer& p_R) { readRecord(p_R, message, eMessageForm::NewMessage); }) ||
      !p_X.finishReading())
    return;
  const bool wordsKnown =
      std::all_of(std::begin(message.words), std::end(message.words), [](uint8_t p_W) { return p_W < kMessageWordCount; });
  if (!p_X.check(wordsKnown, "field 'words' is out of range") ||
      !p_X.check(isFinite(message.position) && isFinite(message.rotation), "field 'position' is not finite") ||
      !roomFor(p_X, p_X.store.messages.size(), "messages"))
    return;
  // The index operator adds a zero count for a new author. It therefore comes after the other
  // checks, so that a request they refuse leaves no entry behind.
  size_t& written = p_X.store.messagesPerAuthor[p_X.request.player];
  if (!p_X.check(written < kMaxStoredMessagesPerPlayer,
                 "the store holds no more messages of player " + std::to_string(p_X.request.player)))
    return;
  // Has to grow together with the messages, as this count and not a search through them is what
  // holds an author to his limit.
  ++written;
  StoredMessage& stored = p_X.store.messages.emplace_back();
  // Ids come from a counter kept in the store, so that replaying the same requests in the same
  // order gives the same ids, and with them the same tags, that players were already told.
  stored.id = p_X.store.nextMessageId++;
  stored.author = p_X.request.player;
  stored.epoch = p_X.request.epoch;
  // The tag follows from the id alone and lies between 1 and 255: id 1 gives 1 + 131 % 255 = 132,
  // id 2 gives 1 + 262 % 255 = 8.
  stored.tag = tagFor(stored.id);
  stored.message = message;
  p_X.changed = true;
  writeStatus(p_X);
}

void ratePlayerMessage(Exchange& p_X)
{
  OnlineMessageRatingRequest rating;
  if (!p_X.readValue("messageId", rating.messageId) || !p_X.readValue("ratingPositive", rating.ratingPositive) ||
      !p_X.readValue("tag", rating.tag) || !p_X.finishReading())
    return;
  auto it = std::find_if(p_X.store.messages.begin(), p_X.store.messages.end(),
                         [&](const StoredMessage& p_M) { return p_M.id == rating.messageId; });
  const std::string name = "message " + std::to_string(rating.messageId);
  // The test for the end has to come first, as the two after it look into the message found.
  if (!p_X.check(it != p_X.store.messages.end(), "field 'messageId': there is no " + name) ||
      !p_X.check(it->tag == rating.tag, "field 'tag' does not match " + name) ||
      !p_X.check(it->author != p_X.request.player, "field 'messageId': " + name + " is the player's own"))
    return;
  auto previous = std::find_if(it->ratings.begin(), it->ratings.end(),
                               [&](const StoredRating& p_R) { return p_R.player == p_X.request.player; });
  // Has to be read before the rating is overwritten below. An event is counted for the author only
  // when a rating turns from absent or negative to positive; sending the same like again counts
  // nothing.
  const bool likedBefore = previous != it->ratings.end() && previous->positive;
  if (previous == it->ratings.end())
  {
    // The limits apply to a new rating only, so a player can still change the one he gave when the
    // store is full.
    if (!roomFor(p_X, it->ratings.size(), "ratings of " + name) ||
        !p_X.check(p_X.store.ratingCount() < kMaxStoredRatings, "the store holds no more ratings"))
      return;
    // Added as negative and set to its real value below, on the same path that changes an old
    // rating. The iterator is taken anew because the insertion can move the ratings.
    previous = it->ratings.insert(it->ratings.end(), StoredRating{p_X.request.player, false});
  }
  previous->positive = rating.ratingPositive;
  if (rating.ratingPositive && !likedBefore)
    countEvent(p_X.store, it->author);
  p_X.changed = true;
  writeStatus(p_X);
}

void playerDeathAvenged(Exchange& p_X)
{
  OnlineDeathAvengedRequest avenged;
  if (!p_X.readValue("revengeId", avenged.revengeId) || !p_X.readValue("serverTag", avenged.serverTag) ||
      !p_X.finishReading())
    return;
  auto it = std::find_if(p_X.store.revengeEnemies.begin(), p_X.store.revengeEnemies.end(),
                         [&](const StoredRevengeEnemy& p_E) { return p_E.id == avenged.revengeId; });
  const std::string name = "revenge enemy " + std::to_string(avenged.revengeId);
  if (!p_X.check(it != p_X.store.revengeEnemies.end(), "field 'revengeId': there is no " + name) ||
      !p_X.check(it->serverTag == avenged.serverTag, "field 'serverTag' does not match " + name))
    return;
  // Several players may kill the same enemy before they hear of each other: the first counts.
  if (!it->retired)
  {
    // Takes the enemy out of revengeEnemyFor's choice for everyone, and makes the event count for
    // the victim happen once.
    it->retired = true;
    countEvent(p_X.store, it->victim);
    p_X.changed = true;
  }
  // A later killer gets the same accepted status, but as changed stays false his request is not
  // journaled.
  writeStatus(p_X);
}

void bannerPlaced(Exchange& p_X)
{
  OnlineBannerRecord placed;
  if (!p_X.read("banner", [&](ReadSerializer& p_R) { readRecord(p_R, placed, eBannerForm::Placed); }) ||
      !p_X.finishReading())
    return;
  if (!p_X.check(isFinite(placed.position) && isFinite(placed.rotation), "field 'position' is not finite") ||
      !roomFor(p_X, p_X.store.banners.size(), "banners"))
    return;
  // A player has one banner at a time: a new one retires the one before.
  for (StoredBanner& banner : p_X.store.banners)
    if (banner.owner == p_X.request.player)
      banner.banner.bannerRetired = true;
  // Appended after the loop above, which would otherwise retire the new banner too, and at the
  // end, where currentBanner and bannerToShow look for the newest.
  StoredBanner& stored = p_X.store.banners.emplace_back();
  stored.id = p_X.store.nextBannerId++;
  stored.owner = p_X.request.player;
  stored.epoch = p_X.request.epoch;
  stored.banner = placed;
  // From here on the fields the server decides replace whatever the request carried in them, so
  // this has to follow the copy of the whole record.
  stored.banner.bannerId = stored.id;
  stored.banner.playerId = p_X.request.player;
  stored.banner.tag = tagFor(stored.id);
  stored.banner.timesShown = 0u;
  stored.banner.timesFound = 0u;
  stored.banner.bannerRetired = false;
  p_X.changed = true;
  writeStatus(p_X, true, stored.id);
}

void bannerTouched(Exchange& p_X)
{
  // Only the id and the tag of this record are read from the request; the other fields are not
  // used.
  OnlineBannerRecord touched;
  if (!p_X.readValue("bannerId", touched.bannerId) || !p_X.readValue("tag", touched.tag) || !p_X.finishReading())
    return;
  // A retired banner is found here as well, as a player may have been shown it before it was
  // retired.
  auto it = std::find_if(p_X.store.banners.begin(), p_X.store.banners.end(),
                         [&](const StoredBanner& p_B) { return p_B.id == touched.bannerId; });
  const std::string name = "banner " + std::to_string(touched.bannerId);
  if (!p_X.check(it != p_X.store.banners.end(), "field 'bannerId': there is no " + name) ||
      !p_X.check(it->banner.tag == touched.tag, "field 'tag' does not match " + name) ||
      !p_X.check(it->owner != p_X.request.player, "field 'bannerId': " + name + " is the player's own"))
    return;
  // A player finds a banner once; touching it again changes nothing.
  if (std::find(it->foundBy.begin(), it->foundBy.end(), p_X.request.player) == it->foundBy.end() &&
      roomFor(p_X, it->foundBy.size(), "finds of " + name) &&
      p_X.check(p_X.store.findCount() < kMaxStoredFinds, "the store holds no more finds"))
  {
    // Entering the player here is what makes a second touch count nothing and keeps bannerToShow
    // from offering him this banner again.
    it->foundBy.push_back(p_X.request.player);
    it->banner.timesFound = saturatedIncrement(it->banner.timesFound);
    retireWhenSpent(*it);
    countEvent(p_X.store, it->owner);
    p_X.changed = true;
  }
  // Three ways lead here: a new find, a repeated touch that changed nothing, and a limit that
  // refused the find. Only the last gets no status written.
  if (!p_X.refused())
    writeStatus(p_X);
}

void milestoneEvent(Exchange& p_X, uint32_t p_PayloadStart, const ReadSerializer& p_Reader)
{
  OnlineMilestoneRecord milestone;
  // The record is decoded to prove that it can be read; what is stored below is the payload's
  // bytes as they came.
  if (!p_X.read("milestone", [&](ReadSerializer& p_R) { readRequest(p_R, milestone); }) || !p_X.finishReading() ||
      !fitsTheStore(p_X, p_Reader, p_PayloadStart, "milestone") || !roomFor(p_X, p_X.store.milestones.size(), "milestones"))
    return;
  p_X.store.milestones.push_back({p_X.request.player, p_X.request.epoch, payloadOf(p_Reader, p_PayloadStart)});
  p_X.changed = true;
  writeStatus(p_X);
}

void statistics(Exchange& p_X, uint32_t p_PayloadStart, const ReadSerializer& p_Reader)
{
  OnlineStatisticsRequest request;
  if (!p_X.read("statistics", [&](ReadSerializer& p_R) { readRequest(p_R, request); }) || !p_X.finishReading() ||
      !fitsTheStore(p_X, p_Reader, p_PayloadStart, "statistics"))
    return;
  // One packet is kept per player, so a new one replaces the last and the averages weigh every
  // player once.
  std::vector<StoredPacket>& latest = p_X.store.statistics;
  auto own = std::find_if(latest.begin(), latest.end(), [&](const StoredPacket& p_P) { return p_P.player == p_X.request.player; });
  if (own == latest.end())
  {
    if (!roomFor(p_X, latest.size(), "statistics"))
      return;
    // Inserted empty and filled by the lines below, which serve a known player as well. The epoch
    // and the payload have to be written in both cases.
    own = latest.insert(latest.end(), StoredPacket{p_X.request.player, 0u, {}});
  }
  own->epoch = p_X.request.epoch;
  own->payload = payloadOf(p_Reader, p_PayloadStart);
  p_X.changed = true;

  // The asking player's packet is already stored at this point, so it is part of the averages.
  // Every stored packet is decoded again for each such request, so the cost grows with the number
  // of players.
  std::vector<OnlineStatisticsRequest> requests;
  requests.reserve(latest.size());
  for (const StoredPacket& packet : latest)
  {
    LinearBuffer buffer(packet.payload.data(), packet.payload.size());
    ReadSerializer reader(buffer);
    OnlineStatisticsRequest stored;
    readRequest(reader, stored);
    // A stored packet that cannot be decoded is left out of the averages instead of refusing the
    // request.
    if (!reader.failed)
      requests.push_back(stored);
  }
  // The shares in the averages are the asking player's.
  OnlineStatisticsReply reply = averageOnlineStatistics(requests, request);
  reply.status = true;
  writeReply(p_X.reply(), reply);
}

// The fields are read in the order they have in the payload; && leaves the phase unread when the
// name has failed.
bool readLevel(Exchange& p_X, OnlineLevelRequest& p_Level)
{
  return p_X.readValue("levelName", p_Level.levelName) && p_X.readValue("storyPhase", p_Level.storyPhase);
}

// Refuses nothing itself: the caller has to have checked the positions and the room for both a
// corpse and a revenge enemy, or the store could be left half changed.
void storeDeath(Exchange& p_X, const OnlineLevelRequest& p_Level)
{
  const OnlineDeathReport& report = p_Level.deathReport;
  Store& store = p_X.store;
  // The player's latest death in a level replaces his corpse there.
  std::erase_if(store.corpses, [&](const StoredCorpse& p_C) {
    // The epoch is not compared, so a death in another playthrough replaces the corpse as well.
    return p_C.owner == p_X.request.player && p_C.levelName == p_Level.levelName && p_C.storyPhase == p_Level.storyPhase;
  });
  StoredCorpse& corpse = store.corpses.emplace_back();
  corpse.id = store.nextCorpseId++;
  corpse.owner = p_X.request.player;
  corpse.epoch = p_X.request.epoch;
  corpse.levelName = p_Level.levelName;
  corpse.storyPhase = p_Level.storyPhase;
  corpse.corpse.position = report.playerPosition;
  corpse.corpse.look = report.look;
  corpse.corpse.gear = report.gear;
  corpse.corpse.ownerId = p_X.request.player;
  // A killer spawned by something others meet too comes back for them as a revenge enemy.
  if (report.killerCounts && report.killerCreator != 0u)
  {
    // Unlike the corpse, earlier revenge enemies of the same player in this level stay beside the
    // new one.
    StoredRevengeEnemy& enemy = store.revengeEnemies.emplace_back();
    enemy.id = store.nextRevengeId++;
    enemy.victim = p_X.request.player;
    enemy.epoch = p_X.request.epoch;
    enemy.levelName = p_Level.levelName;
    enemy.storyPhase = p_Level.storyPhase;
    enemy.spawnerName = report.killerCreator;
    enemy.serverTag = tagFor(enemy.id);
  }
  p_X.changed = true;
}

void levelData0(Exchange& p_X)
{
  OnlineLevelRequest level;
  if (!readLevel(p_X, level) || !p_X.readValue("hasDeathReport", level.hasDeathReport))
    return;
  // The report is in the payload only when the flag before it says so; without it the payload ends
  // after the flag.
  if (level.hasDeathReport &&
      !p_X.read("deathReport", [&](ReadSerializer& p_R) { readRecord(p_R, level.deathReport); }))
    return;
  if (!p_X.finishReading())
    return;
  if (level.hasDeathReport)
  {
    const OnlineDeathReport& report = level.deathReport;
    // Room for a revenge enemy is asked for even when this death will make none, so that
    // everything that can refuse is behind us before storeDeath starts.
    if (!p_X.check(isFinite(report.playerPosition) && isFinite(report.reportPosition),
                   "field 'deathReport' holds a position that is not finite") ||
        !roomFor(p_X, p_X.store.corpses.size(), "corpses") ||
        !roomFor(p_X, p_X.store.revengeEnemies.size(), "revenge enemies"))
      return;
    storeDeath(p_X, level);
  }
  OnlineLevelReply0 reply;
  reply.status = true;
  reply.counters = countersOf(p_X.store, p_X.request.player, p_X.request.epoch);
  fillLevelSlots(p_X.store, p_X.request, level.levelName, level.storyPhase, 0u, reply.slots);
  writeReply(p_X.reply(), reply);
}

void levelData1(Exchange& p_X)
{
  OnlineLevelRequest level;
  if (!readLevel(p_X, level) || !p_X.finishReading())
    return;
  OnlineLevelReply1 reply;
  reply.status = true;
  // Set before the search, so that it stands when no other player's corpse matches; a match
  // replaces the whole corpse, this field included.
  reply.corpse.gear.gearValue = -1;
  // storeDeath appends, so the first match from the end is the latest death of another player
  // here.
  for (auto it = p_X.store.corpses.rbegin(); it != p_X.store.corpses.rend(); ++it)
    if (it->owner != p_X.request.player && it->levelName == level.levelName && it->storyPhase == level.storyPhase)
    {
      reply.corpse = it->corpse;
      break;
    }
  reply.revengeEnemy = revengeEnemyFor(p_X.store, p_X.request, level.levelName, level.storyPhase);
  fillLevelSlots(p_X.store, p_X.request, level.levelName, level.storyPhase, kLevelReply0Slots, reply.slots);
  writeReply(p_X.reply(), reply);
}

void levelData2(Exchange& p_X)
{
  OnlineLevelRequest level;
  if (!readLevel(p_X, level) || !p_X.finishReading())
    return;
  OnlineLevelReply2 reply;
  reply.status = true;
  // Counts a show on the banner it returns, so this request can change the store and be journaled.
  reply.banner = showBanner(p_X, level.levelName, level.storyPhase);
  fillLevelSlots(p_X.store, p_X.request, level.levelName, level.storyPhase, kLevelReply0Slots + kLevelReply1Slots,
                 reply.slots);
  writeReply(p_X.reply(), reply);
}

void enemyRespawnData(Exchange& p_X)
{
  OnlineLevelRequest level;
  if (!readLevel(p_X, level) || !p_X.finishReading())
    return;
  OnlineEnemyRespawnReply reply;
  reply.status = true;
  reply.counters = countersOf(p_X.store, p_X.request.player, p_X.request.epoch);
  reply.revengeEnemy = revengeEnemyFor(p_X.store, p_X.request, level.levelName, level.storyPhase);
  // A respawn counts as a show just as loading the level does, and moves the banner towards its
  // retirement.
  reply.banner = showBanner(p_X, level.levelName, level.storyPhase);
  writeReply(p_X.reply(), reply);
}

void gameplayData(Exchange& p_X)
{
  // This request has no payload, so a single byte after the headers refuses it.
  if (!p_X.finishReading())
    return;
  OnlineGameplayReply reply;
  reply.status = true;
  reply.counters = countersOf(p_X.store, p_X.request.player, p_X.request.epoch);
  writeReply(p_X.reply(), reply);
}

void playthroughData(Exchange& p_X)
{
  if (!p_X.finishReading())
    return;
  OnlinePlaythroughReply reply;
  reply.status = true;
  if (const StoredBanner* banner = currentBanner(p_X.store, p_X.request.player, p_X.request.epoch))
    reply.ownBanner = banner->banner;
  size_t filled = 0u;
  for (auto it = p_X.store.messages.rbegin(); it != p_X.store.messages.rend() && filled < kPlaythroughEntries; ++it)
  {
    // The reverse of fillLevelSlots: here the player's own messages are wanted, from this
    // playthrough only and from whatever level, newest first.
    if (it->author != p_X.request.player || it->epoch != p_X.request.epoch)
      continue;
    OnlinePlayerMessageSlot& entry = reply.entries[filled++];
    entry = it->message;
    entry.valid = true;
    entry.messageId = it->id;
  }
  writeReply(p_X.reply(), reply);
}

// Reads both headers; false (with the refusal) when they are not a request's.
bool readHeaders(const std::vector<uint8_t>& p_Bytes, ReadSerializer& p_Reader, Request& p_Request, std::string& p_Refusal)
{
  HeaderClientPlain plain;
  if (!readPlainHeader(p_Reader, plain))
  {
    // Looks into the raw bytes to tell a length too large from a header cut short. The length lies
    // in bytes 6 to 9, lowest first: 28 00 00 00 in hex is 40, which is over 32. The size test
    // keeps the indexing inside the bytes, and the cast keeps the top byte's shift out of the sign
    // bit of an int.
    const bool blobTooLong = p_Bytes.size() >= 10u && (p_Bytes[6] | (p_Bytes[7] << 8) | (p_Bytes[8] << 16) |
                                                       (static_cast<uint32_t>(p_Bytes[9]) << 24)) > kPlainBlobCapacity;
    p_Refusal = blobTooLong ? "field 'blobLength' is out of range" : "field 'plain header' is missing or malformed";
    return false;
  }
  if (plain.leadByte != kPlainLeadByte)
  {
    p_Refusal = "field 'leadByte' of the plain header is not a request's";
    return false;
  }
  // The length has to be exact, since the loop below reads all eight bytes of the id.
  if (plain.blobLength != kPlayerIdBytes)
  {
    p_Refusal = "field 'blobLength' is " + std::to_string(plain.blobLength) + ", not the 8 bytes of a player id";
    return false;
  }
  // The lowest byte comes first: a blob starting 2A 01 in hex, followed by zeros, is 42 + 256 =
  // player 298. The bytes are or-ed in, which needs the field to start at zero.
  for (uint32_t i = 0u; i < kPlayerIdBytes; ++i)
    p_Request.player |= static_cast<uint64_t>(plain.blob[i]) << (8u * i);
  HeaderClientCrypt crypt;
  if (!readCryptHeader(p_Reader, crypt))
  {
    p_Refusal = "field 'crypt header' is missing or malformed";
    return false;
  }
  // Copied before the lead byte is checked, so that a refusal for that byte still carries the
  // request's own type and number back to the sender.
  p_Request.type = crypt.packetType;
  p_Request.number = crypt.requestNumber;
  p_Request.epoch = crypt.word;
  if (crypt.leadByte != kCryptLeadByte)
  {
    p_Refusal = "field 'leadByte' of the crypt header is not a request's";
    return false;
  }
  return true;
}

// Returns false exactly when the request was refused. The payload's start and the reader go only
// to the two functions that store the raw bytes.
bool answer(Exchange& p_X, uint32_t p_PayloadStart, const ReadSerializer& p_Reader)
{
  switch (p_X.request.type)
  {
  case kPacketAddPlayerMessage: addPlayerMessage(p_X); break;
  case kPacketRatePlayerMessage: ratePlayerMessage(p_X); break;
  case kPacketPlayerDeathAvenged: playerDeathAvenged(p_X); break;
  case kPacketBannerPlaced: bannerPlaced(p_X); break;
  case kPacketBannerTouched: bannerTouched(p_X); break;
  case kPacketMilestoneEvent: milestoneEvent(p_X, p_PayloadStart, p_Reader); break;
  case kPacketStatistics: statistics(p_X, p_PayloadStart, p_Reader); break;
  case kPacketLevelData0: levelData0(p_X); break;
  case kPacketLevelData1: levelData1(p_X); break;
  case kPacketLevelData2: levelData2(p_X); break;
  case kPacketEnemyRespawnData: enemyRespawnData(p_X); break;
  case kPacketGameplayData: gameplayData(p_X); break;
  case kPacketPlaythroughData: playthroughData(p_X); break;
  default: p_X.refuse("unknown type"); break;
  }
  return !p_X.refused();
}

// A refused request's reply: the status alone, false.
std::vector<uint8_t> refusalPayload() { return {0u}; }
} // namespace

// The store has to be loaded before this, as the sequence is taken from it. An empty path means no
// journal: changes then live in memory only.
RequestHandler::RequestHandler(Store& p_Store, std::string p_StorePath)
    : m_Store(p_Store), m_StorePath(std::move(p_StorePath)), m_Sequence(p_Store.journalSequence)
{
  if (!m_StorePath.empty())
    m_Journal = std::make_unique<Journal>(m_StorePath + ".journal");
}

bool RequestHandler::replayJournal(std::string& p_Reason)
{
  // Taken again from the store and not left from the constructor, because restore() comes here
  // with a store freshly loaded from the disk.
  m_Sequence = m_Store.journalSequence;
  if (!m_Journal)
    return true;
  std::vector<JournalRecord> records;
  if (!m_Journal->read(m_Store.journalSequence, records, p_Reason))
    return false;
  // Keeps handle() from appending the records to the journal they were just read from.
  m_Replaying = true;
  for (const JournalRecord& record : records)
  {
    // The reply and the log line are dropped; the change to the store is what the replay is for.
    handle(record.request);
    // The next append continues from the last record's number, and the journal needs the numbers
    // to follow one another.
    m_Sequence = record.sequence;
  }
  m_Replaying = false;
  return true;
}

bool RequestHandler::keep(const std::vector<uint8_t>& p_Request)
{
  // The number moves on only after the append has succeeded, so a failed one leaves no gap and its
  // number is used by the next change.
  if (!m_Journal->append(m_Sequence + 1u, p_Request))
    return false;
  ++m_Sequence;
  // A rewrite of the file costs its size: done once the journal is as long, it costs each
  // change a share that does not grow with the store.
  if (m_Journal->size() < m_RewriteAfter)
    return true;
  // The limit is worked out anew only when the old one is reached, which spares counting the
  // entries at every change. If the limit was 1000 and the store now holds 5000 entries, the
  // rewrite waits until the journal has at least 5000 records.
  m_RewriteAfter = std::max(kLeastRecordsBeforeRewrite, m_Store.entryCount());
  if (m_Journal->size() < m_RewriteAfter)
    return true;
  // The sequence is set before the save because the file notes it: should the server die between
  // the save and the emptying of the journal, the next start passes over the records the file
  // already holds. When the save fails the old number comes back, as the file on disk still ends
  // there.
  const uint64_t held = m_Store.journalSequence;
  m_Store.journalSequence = m_Sequence;
  // The journal stays as it is when the file could not be replaced: it still holds the changes.
  if (!m_Store.save(m_StorePath))
    m_Store.journalSequence = held;
  else
    m_Journal->clear();
  // True even when the rewrite failed, since the change itself is already in the journal.
  return true;
}

// Rebuilds the store from what the disk holds, the file first and then the journal, which drops a
// change made in memory that the journal did not take.
void RequestHandler::restore()
{
  std::string reason;
  // Loaded into a store of its own, so that an unreadable file leaves the one in use as it is.
  Store reloaded;
  if (reloaded.load(m_StorePath, reason) == Store::eLoad::Unreadable)
  {
    std::fprintf(stderr, "the store '%s' cannot be read again: %s\n", m_StorePath.c_str(), reason.c_str());
    return;
  }
  // Assigned into the same object, because the Exchange in progress and the owner of the store
  // hold references to it.
  m_Store = std::move(reloaded);
  replayJournal(reason);
}

HandledRequest RequestHandler::handle(const std::vector<uint8_t>& p_Request)
{
  LinearBuffer buffer(p_Request.data(), p_Request.size());
  ReadSerializer reader(buffer);
  Request request;
  HandledRequest handled;
  ReplyHeader header;
  std::string refusal;
  std::vector<uint8_t> payload;
  if (!readHeaders(p_Request, reader, request, refusal))
  {
    // No Exchange exists yet, so the prefix that Exchange::refuse() adds is put together here.
    refusal = "type " + std::to_string(request.type) + " request #" + std::to_string(request.number) + ": " + refusal;
  }
  else
  {
    // Only an accepted change may stay. Every request is checked whole before it changes the
    // store, so a refusal leaves it as it was; a change the journal cannot take is undone from
    // what the disk holds.
    Exchange exchange(m_Store, request, reader);
    // The position now stands behind both headers. It is passed by value, so it stays the start of
    // the payload while the reader moves on.
    if (answer(exchange, buffer.readPosition, reader))
    {
      // keep() stands last, so that it runs only for a live change with a journal to take it. The
      // reply is collected after it: nobody is told of a change that was not written.
      if (exchange.changed && m_Journal && !m_Replaying && !keep(p_Request))
      {
        restore();
        refusal = "type " + std::to_string(request.type) + " request #" + std::to_string(request.number) +
                  ": the store could not be written";
      }
      else
        payload = exchange.replyPayload();
    }
    else
    {
      // The request functions above refuse before they change anything, so this does not come up
      // with them; one that refused after a change would have it undone here.
      if (exchange.changed && m_Journal)
        restore();
      refusal = exchange.refusal();
    }
  }
  header.type = request.type;
  header.requestNumber = request.number;
  header.epoch = request.epoch;
  header.text = refusal;
  // An empty refusal is the one sign of success; the header's text, the payload and the log line
  // all follow from it.
  handled.accepted = refusal.empty();
  handled.reply = encodeReply(header, handled.accepted ? payload : refusalPayload());
  // Gives lines such as "request 50 #7 player 298: ok"; main prints one for each live request.
  handled.logLine = "request " + std::to_string(request.type) + " #" + std::to_string(request.number) + " player " +
                    std::to_string(request.player) + (handled.accepted ? ": ok" : ": refused: " + refusal);
  return handled;
}
} // namespace Vantrel::Masterserver
