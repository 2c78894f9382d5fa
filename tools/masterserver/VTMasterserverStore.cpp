/*
 * Converts the server's store to one JSON document and back. Writing runs from buildDocument
 * through one converter per kind of entry and serves both the text form and the file. Reading runs
 * from load through a size check and a parse into readDocument, which fills a fresh Store by way
 * of FieldReader. Nested readers share one failure string: the first failure stays in it and turns
 * later reads into no-ops. The current store is replaced only after a complete read, or emptied
 * when there is no file. Member names and record forms in the converters must match those in
 * readDocument.
 */
#include "VTMasterserverStore.h"

#include "TesselFoundationJsonParse.h"
#include "TesselFoundationJsonUtil.h"
#include "TesselFoundationWholeFile.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <new>
#include <numeric>
#include <type_traits>

namespace Vantrel::Masterserver
{
namespace
{
using Tessel::Foundation::NetUtils::LinearBuffer;
using Value = rapidjson::Value;
using Allocator = rapidjson::Document::AllocatorType;

// The store is read into a document whose memory runs out with std::bad_alloc: rapidjson's own
// allocator hands the parser a null block to write through, and a store that does not fit the
// memory the server was given would crash it instead of being refused.
struct ThrowingAllocator
{
  // Tells rapidjson that blocks from this allocator have to be given back through Free.
  static const bool kNeedFree = true;
  void* Malloc(size_t p_Size)
  {
    // malloc may answer a request for zero bytes with null, which the test below would take for
    // exhausted memory.
    if (p_Size == 0u)
      return nullptr;
    void* memory = std::malloc(p_Size);
    if (memory == nullptr)
      throw std::bad_alloc();
    return memory;
  }
  // The old size goes unused because realloc knows its own blocks. A new size of zero frees the
  // block here, since what realloc does with zero differs between C libraries.
  void* Realloc(void* p_Memory, size_t, size_t p_Size)
  {
    if (p_Size == 0u)
    {
      std::free(p_Memory);
      return nullptr;
    }
    // When realloc fails the old block stays allocated and still belongs to the caller, so
    // throwing here loses nothing.
    void* memory = std::realloc(p_Memory, p_Size);
    if (memory == nullptr)
      throw std::bad_alloc();
    return memory;
  }
  static void Free(void* p_Memory) { std::free(p_Memory); }
};
using ReadDocument =
    rapidjson::GenericDocument<rapidjson::UTF8<>, rapidjson::MemoryPoolAllocator<ThrowingAllocator>, ThrowingAllocator>;
using ReadValue = ReadDocument::ValueType;

// readDocument accepts exactly this number, so raising it makes every file already on disk
// unreadable unless the old format is handled there.
constexpr int kStoreFormat = 1;

// Two lower-case digits per byte, high half first; no bytes give an empty text. fromHex is the
// inverse and knows no upper-case digits, so the digit table must stay lower case.
std::string toHex(const std::vector<uint8_t>& p_Bytes)
{
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(p_Bytes.size() * 2u);
  for (uint8_t byte : p_Bytes)
  {
    // Byte 0xa7: shifted right by 4 it is 10, giving 'a'; its low four bits are 7, giving '7'.
    text.push_back(kDigits[byte >> 4u]);
    text.push_back(kDigits[byte & 15u]);
  }
  return text;
}

// False for an odd length, for more than kMaxStoredRecordBytes bytes or for a character toHex does
// not write. After a bad digit p_Bytes holds the bytes decoded before it, so callers must not use
// it on failure. An empty text is valid and gives no bytes.
bool fromHex(const std::string& p_Text, std::vector<uint8_t>& p_Bytes)
{
  auto digit = [](char p_C) -> int {
    if (p_C >= '0' && p_C <= '9')
      return p_C - '0';
    if (p_C >= 'a' && p_C <= 'f')
      return p_C - 'a' + 10;
    return -1;
  };
  // Checked before anything is decoded: at 512 bytes per record the longest text accepted has 1024
  // digits.
  if (p_Text.size() % 2u != 0u || p_Text.size() > 2u * kMaxStoredRecordBytes)
    return false;
  p_Bytes.clear();
  for (size_t i = 0u; i < p_Text.size(); i += 2u)
  {
    const int high = digit(p_Text[i]), low = digit(p_Text[i + 1u]);
    if (high < 0 || low < 0)
      return false;
    // "a7" gives 10 * 16 + 7 = 167; the largest pair, "ff", gives 255, so the cast loses nothing.
    p_Bytes.push_back(static_cast<uint8_t>(high * 16 + low));
  }
  return true;
}

// Lets p_Write serialize into a temporary buffer and returns its bytes as hex.
// kMaxStoredRecordBytes has to cover the longest record written this way, because fromHex refuses
// longer text at the next load.
template <typename Writer> std::string recordHex(Writer p_Write)
{
  LinearBuffer buffer;
  WriteSerializer writer(buffer);
  p_Write(writer);
  return toHex(std::vector<uint8_t>(buffer.data(), buffer.data() + buffer.size()));
}

// The record must fill the bytes exactly.
template <typename Reader> bool readHexRecord(const std::string& p_Text, Reader p_Read)
{
  // p_Read fills its target before the outcome is known, so on false the target may be partly
  // written; load then drops the whole store it belongs to.
  std::vector<uint8_t> bytes;
  if (!fromHex(p_Text, bytes))
    return false;
  LinearBuffer buffer(bytes.data(), bytes.size());
  ReadSerializer reader(buffer);
  p_Read(reader);
  // The first test catches a record that ended too early or was malformed, the second one with
  // bytes left over.
  return !reader.failed && reader.remaining() == 0u;
}

// Copies the characters into the document's allocator. The hex strings passed in are temporaries,
// and a value that merely pointed at them would dangle before the document is written.
Value text(const std::string& p_Text, Allocator& p_Allocator)
{
  Value value;
  value.SetString(p_Text.c_str(), static_cast<rapidjson::SizeType>(p_Text.size()), p_Allocator);
  return value;
}

// Reads the named members of one JSON object, remembering the first that is missing or not
// of its type.
class FieldReader
{
public:
  // Keeps references only: the JSON object and the failure string must outlive the reader. The
  // string must start empty, as any text in it counts as an earlier failure.
  FieldReader(const ReadValue& p_Object, std::string& p_Failure) : m_Object(p_Object), m_Failure(p_Failure) {}

  bool ok() const { return m_Failure.empty(); }

  // Reads an integer of any width and refuses one that does not fit, leaving p_Value as it was.
  // For a uint16_t, 65535 is taken, while 65536, -1 and 1.0 all fail.
  template <typename T> void number(const char* p_Name, T& p_Value)
  {
    const ReadValue* value = member(p_Name);
    if (value == nullptr)
      return;
    // IsUint64 already covers the full range of this type, so no bound is compared.
    if constexpr (std::is_same_v<T, uint64_t>)
    {
      if (value->IsUint64())
      {
        p_Value = value->GetUint64();
        return;
      }
    }
    else if constexpr (std::is_signed_v<T>)
    {
      // Compared as 64-bit numbers before narrowing: 2147483648 for an int32_t is refused instead
      // of turning negative.
      if (value->IsInt64() && value->GetInt64() >= std::numeric_limits<T>::min() &&
          value->GetInt64() <= std::numeric_limits<T>::max())
      {
        p_Value = static_cast<T>(value->GetInt64());
        return;
      }
    }
    else
    {
      // For a uint8_t, 256 is refused here; the cast alone would make it 0.
      if (value->IsUint64() && value->GetUint64() <= std::numeric_limits<T>::max())
      {
        p_Value = static_cast<T>(value->GetUint64());
        return;
      }
    }
    // Reached when no branch above took the value: wrong type or out of range.
    fail(p_Name);
  }

  // Only JSON true and false count; 0 and 1 are refused.
  void flag(const char* p_Name, bool& p_Value)
  {
    const ReadValue* value = member(p_Name);
    if (value == nullptr)
      return;
    if (value->IsBool())
      p_Value = value->GetBool();
    else
      fail(p_Name);
  }

  // Copies by length, so the text outlives the document and may contain zero characters.
  void string(const char* p_Name, std::string& p_Value)
  {
    const ReadValue* value = member(p_Name);
    if (value == nullptr)
      return;
    if (value->IsString())
      p_Value.assign(value->GetString(), value->GetStringLength());
    else
      fail(p_Name);
  }

  // A member holding a record in its wire form.
  template <typename Reader> void record(const char* p_Name, Reader p_Read)
  {
    // Without the ok() test below, a missing member would leave hex empty and p_Read would still
    // run, over zero bytes.
    std::string hex;
    string(p_Name, hex);
    if (ok() && !readHexRecord(hex, p_Read))
      fail(p_Name);
  }

  // An empty text is a valid value and yields an empty vector.
  void bytes(const char* p_Name, std::vector<uint8_t>& p_Bytes)
  {
    std::string hex;
    string(p_Name, hex);
    if (ok() && !fromHex(hex, p_Bytes))
      fail(p_Name);
  }

  // The named member as an array within the store's bounds; null when it is missing or is
  // not such an array (then the read has failed).
  const ReadValue* arrayMember(const char* p_Name, size_t p_Most = kMaxStoredEntries)
  {
    // The bound is inclusive: with the default, 10000 elements pass and 10001 fail. The message
    // gives the count, so an overlong list can be told from a missing one.
    const ReadValue* value = member(p_Name);
    if (value != nullptr && value->IsArray() && value->Size() > p_Most)
    {
      // More than the server itself keeps: no file it wrote, and a load it would not survive
      // under the caps it serves with.
      if (ok())
        m_Failure = std::string("\"") + p_Name + "\" holds " + std::to_string(value->Size()) + " entries, more than the " +
                    std::to_string(p_Most) + " the server keeps";
      return nullptr;
    }
    if (value != nullptr && !value->IsArray())
    {
      fail(p_Name);
      return nullptr;
    }
    return value;
  }

  // Appends to p_Values, so the caller passes an empty vector; after a failure it holds the
  // elements before the bad one.
  void numbers(const char* p_Name, std::vector<uint64_t>& p_Values)
  {
    const ReadValue* value = arrayMember(p_Name);
    if (value == nullptr)
      return;
    for (const ReadValue& element : value->GetArray())
    {
      if (!element.IsUint64())
      {
        fail(p_Name);
        return;
      }
      p_Values.push_back(element.GetUint64());
    }
  }

  // Each element of the named array, which must be objects.
  void array(const char* p_Name, const std::function<void(FieldReader&)>& p_Element, size_t p_Most = kMaxStoredEntries)
  {
    const ReadValue* value = arrayMember(p_Name, p_Most);
    if (value == nullptr)
      return;
    for (const ReadValue& element : value->GetArray())
    {
      if (!element.IsObject())
      {
        fail(p_Name);
        return;
      }
      // The element's reader writes to the same failure string, so an error deep inside an entry
      // also stops the readers around it.
      FieldReader reader(element, m_Failure);
      p_Element(reader);
      // Without this stop the callback would run for the remaining elements too and append a
      // default entry for each.
      if (!ok())
        return;
    }
  }

private:
  // Returns null at once after an earlier failure. That is why callers can chain reads without
  // testing each one.
  const ReadValue* member(const char* p_Name)
  {
    if (!ok())
      return nullptr;
    const ReadValue::ConstMemberIterator it = m_Object.FindMember(p_Name);
    if (it == m_Object.MemberEnd())
    {
      fail(p_Name);
      return nullptr;
    }
    return &it->value;
  }

  // Keeps the first failure, which is the cause; later ones would only hide it. A missing member,
  // a wrong type, a number out of range and bad hex all get this same text.
  void fail(const char* p_Name)
  {
    if (ok())
      m_Failure = std::string("\"") + p_Name + "\" is missing or not of its kind";
  }

  const ReadValue& m_Object;
  std::string& m_Failure;
};

// Id, author, epoch and tag are written beside the hex record, and readDocument takes them from
// there.
Value messageToJson(const StoredMessage& p_Message, Allocator& p_A)
{
  Value object(rapidjson::kObjectType);
  object.AddMember("id", p_Message.id, p_A);
  object.AddMember("author", p_Message.author, p_A);
  object.AddMember("epoch", p_Message.epoch, p_A);
  object.AddMember("tag", p_Message.tag, p_A);
  object.AddMember(
      "record",
      text(recordHex([&](WriteSerializer& p_W) { writeRecord(p_W, p_Message.message, eMessageForm::NewMessage); }), p_A),
      p_A);
  Value ratings(rapidjson::kArrayType);
  for (const StoredRating& rating : p_Message.ratings)
  {
    Value entry(rapidjson::kObjectType);
    entry.AddMember("player", rating.player, p_A);
    entry.AddMember("positive", rating.positive, p_A);
    // PushBack moves entry into the array and leaves it null, so each pass needs a new one.
    // AddMember does the same with ratings below.
    ratings.PushBack(entry, p_A);
  }
  object.AddMember("ratings", ratings, p_A);
  return object;
}

// Tag, counters and retirement live in the banner record's own fields but are written as members
// of their own; readDocument sets them again after decoding the record.
Value bannerToJson(const StoredBanner& p_Banner, Allocator& p_A)
{
  Value object(rapidjson::kObjectType);
  object.AddMember("id", p_Banner.id, p_A);
  object.AddMember("owner", p_Banner.owner, p_A);
  object.AddMember("epoch", p_Banner.epoch, p_A);
  object.AddMember("tag", p_Banner.banner.tag, p_A);
  object.AddMember("timesShown", p_Banner.banner.timesShown, p_A);
  object.AddMember("timesFound", p_Banner.banner.timesFound, p_A);
  object.AddMember("retired", p_Banner.banner.bannerRetired, p_A);
  object.AddMember(
      "record", text(recordHex([&](WriteSerializer& p_W) { writeRecord(p_W, p_Banner.banner, eBannerForm::Placed); }), p_A),
      p_A);
  Value foundBy(rapidjson::kArrayType);
  for (uint64_t player : p_Banner.foundBy)
    foundBy.PushBack(Value(player), p_A);
  object.AddMember("foundBy", foundBy, p_A);
  return object;
}

// levelName is a 32-bit number, not text, both in memory and in the file.
Value corpseToJson(const StoredCorpse& p_Corpse, Allocator& p_A)
{
  Value object(rapidjson::kObjectType);
  object.AddMember("id", p_Corpse.id, p_A);
  object.AddMember("owner", p_Corpse.owner, p_A);
  object.AddMember("epoch", p_Corpse.epoch, p_A);
  object.AddMember("levelName", p_Corpse.levelName, p_A);
  object.AddMember("storyPhase", p_Corpse.storyPhase, p_A);
  object.AddMember("record", text(recordHex([&](WriteSerializer& p_W) { writeRecord(p_W, p_Corpse.corpse); }), p_A), p_A);
  return object;
}

// This kind has no hex record: a field added to the struct is lost on restart unless it is added
// here and in readDocument.
Value revengeToJson(const StoredRevengeEnemy& p_Enemy, Allocator& p_A)
{
  Value object(rapidjson::kObjectType);
  object.AddMember("id", p_Enemy.id, p_A);
  object.AddMember("victim", p_Enemy.victim, p_A);
  object.AddMember("epoch", p_Enemy.epoch, p_A);
  object.AddMember("levelName", p_Enemy.levelName, p_A);
  object.AddMember("storyPhase", p_Enemy.storyPhase, p_A);
  object.AddMember("spawnerName", p_Enemy.spawnerName, p_A);
  object.AddMember("serverTag", p_Enemy.serverTag, p_A);
  object.AddMember("retired", p_Enemy.retired, p_A);
  return object;
}

// Serves milestones and statistics alike. The payload is written as raw bytes without being
// interpreted; readPacket is the counterpart.
Value packetToJson(const StoredPacket& p_Packet, Allocator& p_A)
{
  Value object(rapidjson::kObjectType);
  object.AddMember("player", p_Packet.player, p_A);
  object.AddMember("epoch", p_Packet.epoch, p_A);
  object.AddMember("payload", text(toHex(p_Packet.payload), p_A), p_A);
  return object;
}

// Writes one list under p_Name. StringRef stores the pointer without copying, so the name must
// outlive the document, as the literals passed in do. An empty list is still written as [], since
// readDocument refuses a file that lacks the member.
template <typename T, typename Convert>
void addList(Value& p_Root, const char* p_Name, const std::vector<T>& p_List, Convert p_Convert, Allocator& p_A)
{
  Value list(rapidjson::kArrayType);
  for (const T& entry : p_List)
    list.PushBack(p_Convert(entry, p_A), p_A);
  p_Root.AddMember(rapidjson::StringRef(p_Name), list, p_A);
}

// Except for journalSequence, each member added here is required by readDocument, so a new one
// needs a fallback there if existing files are to stay readable.
void buildDocument(const Store& p_Store, rapidjson::Document& p_Document)
{
  p_Document.SetObject();
  Allocator& a = p_Document.GetAllocator();
  p_Document.AddMember("format", kStoreFormat, a);
  p_Document.AddMember("journalSequence", p_Store.journalSequence, a);
  p_Document.AddMember("nextMessageId", p_Store.nextMessageId, a);
  p_Document.AddMember("nextBannerId", p_Store.nextBannerId, a);
  p_Document.AddMember("nextCorpseId", p_Store.nextCorpseId, a);
  p_Document.AddMember("nextRevengeId", p_Store.nextRevengeId, a);
  addList(p_Document, "messages", p_Store.messages, messageToJson, a);
  addList(p_Document, "banners", p_Store.banners, bannerToJson, a);
  addList(p_Document, "corpses", p_Store.corpses, corpseToJson, a);
  addList(p_Document, "revengeEnemies", p_Store.revengeEnemies, revengeToJson, a);
  addList(p_Document, "milestones", p_Store.milestones, packetToJson, a);
  addList(p_Document, "statistics", p_Store.statistics, packetToJson, a);
  addList(
      p_Document, "eventCounts", p_Store.eventCounts,
      [](const PlayerEventCount& p_Count, Allocator& p_A) {
        Value object(rapidjson::kObjectType);
        object.AddMember("player", p_Count.player, p_A);
        object.AddMember("count", p_Count.count, p_A);
        return object;
      },
      a);
}

// Fills the entry the caller has just appended; the names must match those in packetToJson.
void readPacket(FieldReader& p_F, StoredPacket& p_Packet)
{
  p_F.number("player", p_Packet.player);
  p_F.number("epoch", p_Packet.epoch);
  p_F.bytes("payload", p_Packet.payload);
}

// Returns an empty text on success, otherwise the reason for load to pass on. Entries are appended
// and stay in p_Store after a failure, so it has to be given a fresh store that is thrown away
// when a reason comes back.
std::string readDocument(const ReadDocument& p_Document, Store& p_Store)
{
  std::string failure;
  if (!p_Document.IsObject())
    return "it is no JSON object";
  FieldReader root(p_Document, failure);
  int format = 0;
  root.number("format", format);
  // With ok() tested first, a file without "format" is reported as lacking it, not as having
  // format 0.
  if (root.ok() && format != kStoreFormat)
    return "its format " + std::to_string(format) + " is not " + std::to_string(kStoreFormat);
  // Stores written before the journal have none: nothing of a journal is in them.
  if (p_Document.HasMember("journalSequence"))
    root.number("journalSequence", p_Store.journalSequence);
  root.number("nextMessageId", p_Store.nextMessageId);
  root.number("nextBannerId", p_Store.nextBannerId);
  root.number("nextCorpseId", p_Store.nextCorpseId);
  root.number("nextRevengeId", p_Store.nextRevengeId);
  // The entry is appended first and filled in place. The reference holds because nothing else is
  // added to the list until the callback returns.
  root.array("messages", [&](FieldReader& p_F) {
    StoredMessage& m = p_Store.messages.emplace_back();
    p_F.number("id", m.id);
    p_F.number("author", m.author);
    p_F.number("epoch", m.epoch);
    p_F.number("tag", m.tag);
    p_F.record("record", [&](ReadSerializer& p_R) { readRecord(p_R, m.message, eMessageForm::NewMessage); });
    p_F.array("ratings", [&](FieldReader& p_Rating) {
      StoredRating& r = m.ratings.emplace_back();
      p_Rating.number("player", r.player);
      p_Rating.flag("positive", r.positive);
    });
  });
  root.array("banners", [&](FieldReader& p_F) {
    StoredBanner& b = p_Store.banners.emplace_back();
    p_F.number("id", b.id);
    p_F.number("owner", b.owner);
    p_F.number("epoch", b.epoch);
    // The record is read before the tag, counters and retirement, so the members below have the
    // last word whatever decoding left in those fields.
    p_F.record("record", [&](ReadSerializer& p_R) { readRecord(p_R, b.banner, eBannerForm::Placed); });
    p_F.number("tag", b.banner.tag);
    p_F.number("timesShown", b.banner.timesShown);
    p_F.number("timesFound", b.banner.timesFound);
    p_F.flag("retired", b.banner.bannerRetired);
    // The banner record repeats the entry's id and owner; both are set from the entry so that they
    // cannot differ.
    b.banner.bannerId = b.id;
    b.banner.playerId = b.owner;
    p_F.numbers("foundBy", b.foundBy);
  });
  root.array("corpses", [&](FieldReader& p_F) {
    StoredCorpse& c = p_Store.corpses.emplace_back();
    p_F.number("id", c.id);
    p_F.number("owner", c.owner);
    p_F.number("epoch", c.epoch);
    p_F.number("levelName", c.levelName);
    p_F.number("storyPhase", c.storyPhase);
    p_F.record("record", [&](ReadSerializer& p_R) { readRecord(p_R, c.corpse); });
  });
  root.array("revengeEnemies", [&](FieldReader& p_F) {
    StoredRevengeEnemy& e = p_Store.revengeEnemies.emplace_back();
    p_F.number("id", e.id);
    p_F.number("victim", e.victim);
    p_F.number("epoch", e.epoch);
    p_F.number("levelName", e.levelName);
    p_F.number("storyPhase", e.storyPhase);
    p_F.number("spawnerName", e.spawnerName);
    p_F.number("serverTag", e.serverTag);
    p_F.flag("retired", e.retired);
  });
  root.array("milestones", [&](FieldReader& p_F) { readPacket(p_F, p_Store.milestones.emplace_back()); });
  root.array("statistics", [&](FieldReader& p_F) { readPacket(p_F, p_Store.statistics.emplace_back()); });
  // This list may hold kMaxReadEntries, 3 * 10000 = 30000 entries; the default bound would refuse
  // it from 10001 on.
  root.array("eventCounts", [&](FieldReader& p_F) {
    PlayerEventCount& c = p_Store.eventCounts.emplace_back();
    p_F.number("player", c.player);
    p_F.number("count", c.count);
  }, kMaxReadEntries);
  // After a failure the lists are only partly filled, so the checks below would judge incomplete
  // data.
  if (!failure.empty())
    return failure;
  // Beyond these a rewrite of the file would pass what the server reads at its next start.
  if (p_Store.ratingCount() > kMaxStoredRatings)
    return "its messages hold " + std::to_string(p_Store.ratingCount()) + " ratings, more than the " +
           std::to_string(kMaxStoredRatings) + " the server keeps";
  // Each banner's list was bounded on its own while reading; this bounds the sum. 26 banners with
  // 10000 finds each pass singly but make 260000, more than 250000.
  if (p_Store.findCount() > kMaxStoredFinds)
    return "its banners hold " + std::to_string(p_Store.findCount()) + " finds, more than the " +
           std::to_string(kMaxStoredFinds) + " the server keeps";
  // New entries take the next ids: an id at or above them would be handed out twice.
  auto idsBelow = [](const auto& p_List, int32_t p_Next) {
    // With a next id of 5, ids 0 to 4 pass, while 5 and -1 fail. An empty list passes with any
    // next id.
    for (const auto& entry : p_List)
      if (entry.id < 0 || entry.id >= p_Next)
        return false;
    return true;
  };
  if (!idsBelow(p_Store.messages, p_Store.nextMessageId))
    return "a message id is not below \"nextMessageId\"";
  if (!idsBelow(p_Store.banners, p_Store.nextBannerId))
    return "a banner id is not below \"nextBannerId\"";
  if (!idsBelow(p_Store.corpses, p_Store.nextCorpseId))
    return "a corpse id is not below \"nextCorpseId\"";
  if (!idsBelow(p_Store.revengeEnemies, p_Store.nextRevengeId))
    return "a revenge enemy id is not below \"nextRevengeId\"";
  return failure;
}
} // namespace

// Compact text without indentation, built from the same document as save.
std::string Store::toJsonText() const
{
  rapidjson::Document document;
  buildDocument(*this, document);
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  document.Accept(writer);
  return std::string(buffer.GetString(), buffer.GetSize());
}

// On Missing this store is reset to an empty one; on Unreadable it keeps its contents. p_Reason is
// written only for Unreadable.
Store::eLoad Store::load(const std::string& p_Path, std::string& p_Reason)
{
  std::error_code error;
  if (!std::filesystem::exists(p_Path, error))
  {
    // exists answers false both for an absent file and for one whose state cannot be determined.
    // Only a clear error code means absent; taking the other case for Missing would start an empty
    // store over an existing file.
    if (!error)
    {
      *this = Store();
      return eLoad::Missing;
    }
    p_Reason = error.message();
    return eLoad::Unreadable;
  }
  // Only the size is looked at before the caps are known to hold: a file beyond them would be
  // read whole into memory before its lists could be counted.
  const std::uintmax_t size = std::filesystem::file_size(p_Path, error);
  if (error)
  {
    p_Reason = error.message();
    return eLoad::Unreadable;
  }
  // The cap works out at 152001536 bytes: 92160000 for six full lists, 40000000 for ratings,
  // 16000000 for finds, 3840000 for event counts and 1536 more. A file of exactly that size
  // passes.
  if (size > kMaxStoreFileBytes)
  {
    p_Reason = "it is " + std::to_string(size) + " bytes long, more than the " + std::to_string(kMaxStoreFileBytes) +
               " bytes of the fullest store the server keeps";
    return eLoad::Unreadable;
  }
  // Read without the engine's cache of parsed files, which would keep a copy of the whole store
  // for as long as the server runs.
  try
  {
    // Filled apart from this store, so a failure or exhausted memory halfway leaves the present
    // contents alone.
    Store loaded;
    {
      // The nested scopes limit peak memory: the text is freed before the entries are built, and
      // the document before the authors are counted.
      ReadDocument document;
      {
        std::string text;
        // The cap goes along again because the file can change after its size was taken.
        const Tessel::Foundation::WholeFile file = Tessel::Foundation::readWholeFile(p_Path.c_str(), kMaxStoreFileBytes, text);
        if (!file.read())
        {
          // The file existed a moment ago, so its absence now counts as Unreadable; Missing would
          // have emptied the store.
          p_Reason = file.missing() ? "it cannot be read" : file.reason;
          return eLoad::Unreadable;
        }
        // Comments in the file are accepted, but the next save drops them, as the document does
        // not keep them.
        const Tessel::Foundation::JsonParse::Result parsed =
            Tessel::Foundation::JsonParse::parse<rapidjson::kParseCommentsFlag>(document, text);
        if (!parsed)
        {
          p_Reason = parsed.reason();
          return eLoad::Unreadable;
        }
      }
      const std::string failure = readDocument(document, loaded);
      if (!failure.empty())
      {
        p_Reason = failure;
        return eLoad::Unreadable;
      }
    }
    // The counts are not in the file and are rebuilt here: three messages by one author give 3.
    // Doing it before the move keeps list and counts in step.
    for (const StoredMessage& message : loaded.messages)
      ++loaded.messagesPerAuthor[message.author];
    *this = std::move(loaded);
  }
  catch (const std::bad_alloc&)
  {
    // Unwinding has already released the text, document and partial store, so there is memory
    // again for this message.
    p_Reason = "its " + std::to_string(size) + " bytes do not fit in the memory the server was given";
    return eLoad::Unreadable;
  }
  return eLoad::Loaded;
}

// Counts ratings and finds as entries too: two messages with 3 and 1 ratings and one banner with 2
// finds make 2 + 1 + 4 + 2 = 9.
size_t Store::entryCount() const
{
  size_t count = messages.size() + banners.size() + corpses.size() + revengeEnemies.size() + milestones.size() +
                 statistics.size() + eventCounts.size();
  for (const StoredMessage& message : messages)
    count += message.ratings.size();
  for (const StoredBanner& banner : banners)
    count += banner.foundBy.size();
  return count;
}

size_t Store::ratingCount() const
{
  // The size_t start value sets the type of the running sum; a plain 0 would add up in int.
  return std::accumulate(messages.begin(), messages.end(), size_t(0u),
                         [](size_t p_Sum, const StoredMessage& p_Message) { return p_Sum + p_Message.ratings.size(); });
}

// Summed anew on each call, like ratingCount, so there is no stored total to keep in step with the
// lists.
size_t Store::findCount() const
{
  return std::accumulate(banners.begin(), banners.end(), size_t(0u),
                         [](size_t p_Sum, const StoredBanner& p_Banner) { return p_Sum + p_Banner.foundBy.size(); });
}

// The complete document is built in memory beside the store before writeToFile gets it.
bool Store::save(const std::string& p_Path) const
{
  rapidjson::Document document;
  buildDocument(*this, document);
  return Tessel::Foundation::JsonUtil::writeToFile(document, p_Path.c_str(), 1u, 0u);
}
} // namespace Vantrel::Masterserver
