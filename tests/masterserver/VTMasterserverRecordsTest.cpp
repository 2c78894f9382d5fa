// The master server's packets: every request and reply reads back what was written, in the
// byte counts of their layouts; a short reply fails at its first missing field and keeps what
// came before; the values a form sets on reading hold whatever the wire carried around them.
#include "VTMasterserverRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace Vantrel;
using Tessel::Foundation::NetUtils::LinearBuffer;
using Tessel::Networking::HeaderClientCrypt;
using Tessel::Networking::HeaderClientPlain;

namespace
{
// Distinct values for every field, so that a field read into its neighbour shows.
struct Filler
{
  // One counter feeds all the draws below, whatever their type, so the value a field gets depends
  // on how many draws came before it. Adding or moving a draw in a sample function shifts the
  // values after it, which is harmless as long as tests compare against the sample and not against
  // literals.
  uint32_t next = 1u;
  // Yields 1 to 200 and never 0, so a byte field that was skipped cannot pass for one left at
  // zero. The first draw, with next at 1, gives 2; the sequence repeats once the counter has moved
  // on by 200.
  uint8_t u8() { return static_cast<uint8_t>(next++ % 200u + 1u); }
  uint16_t u16() { return static_cast<uint16_t>(next++ * 257u); }
  uint32_t u32() { return 0x01000000u + next++ * 4099u; }
  int32_t i32() { return static_cast<int32_t>(next++ * 7u); }
  uint64_t u64() { return 0x0100000000000000ull + next++ * 1000003ull; }
  // Steps of a quarter are exact in binary floating point, so the small values drawn here can be
  // compared without a tolerance.
  float f32() { return static_cast<float>(next++) * 0.25f; }
  // Braced initialisation evaluates its elements from left to right, so x, y and z take successive
  // draws: a fresh Filler gives 0.25, -0.5, 0.75. The negative middle value also exercises the
  // sign bit.
  glm::vec3 vec3() { return {f32(), -f32(), f32()}; }
  glm::quat quat()
  {
    // The four draws are made in named variables first because the order in which constructor
    // arguments are evaluated is unspecified. The constructor call then takes w first, while the
    // draws run x, y, z, w.
    const float x = f32(), y = f32(), z = f32(), w = f32();
    return glm::quat(w, x, y, z);
  }
};

// The Filler comes in by reference, so a record that nests this look goes on counting where the
// look stopped, and the look's values differ from those of its neighbours. The bool is set to true
// by hand, since false could not be told from a field never read.
OnlinePlayerLookRecord sampleLook(Filler& p_F)
{
  OnlinePlayerLookRecord r;
  r.variant = true;
  r.baseMesh = p_F.u8();
  r.face = p_F.u8();
  r.hair = p_F.u8();
  r.attachment = p_F.u8();
  r.skinTint = p_F.u32();
  r.hairTint = p_F.u32();
  r.eyeTint = p_F.u32();
  r.eyebrowTint = p_F.u32();
  r.age = p_F.f32();
  r.outfit = p_F.u8();
  return r;
}

OnlinePlayerGearRecord sampleGear(Filler& p_F)
{
  OnlinePlayerGearRecord r;
  r.weapon = p_F.u32();
  r.droneType = p_F.u32();
  for (uint32_t& piece : r.gearPieces)
    piece = p_F.u32();
  r.gearValue = p_F.i32();
  return r;
}

OnlineRevengeEnemyRecord sampleRevenge(Filler& p_F)
{
  // The braces fix the order of the draws, and they fill the members in declaration order; a
  // reordered record type would silently change which member gets which draw. On the wire these
  // are 4 + 4 + 8 + 1 = 17 bytes, the count used in the reply sizes below.
  return {p_F.i32(), p_F.u32(), p_F.u64(), p_F.u8()};
}

OnlineCountersRecord sampleCounters(Filler& p_F)
{
  // The fields add up to 2 + 2 + 2 + 4 + 2 + 2 + 1 = 15 bytes, the counters' share in replies 50,
  // 53 and 54.
  OnlineCountersRecord r;
  r.messageLikes = p_F.u16();
  r.messageLikesBaseline = p_F.u16();
  r.eventCount = p_F.u16();
  r.bannerId = p_F.i32();
  r.timesShown = p_F.u16();
  r.timesFound = p_F.u16();
  r.bannerRetired = true;
  return r;
}

OnlineBannerRecord sampleBanner(Filler& p_F)
{
  // Fills the whole record, more than any one form is asked to carry. Callers clear the fields
  // that their form sets itself, or keep them to check that the form overrides them.
  OnlineBannerRecord r;
  r.bannerId = p_F.i32();
  r.levelName = p_F.u32();
  r.storyPhase = p_F.u8();
  r.position = p_F.vec3();
  r.rotation = p_F.quat();
  r.placementName = p_F.u32();
  r.look = sampleLook(p_F);
  r.gear = sampleGear(p_F);
  r.timesShown = p_F.u16();
  r.timesFound = p_F.u16();
  r.bannerRetired = true;
  r.playerId = p_F.u64();
  r.tag = p_F.u8();
  return r;
}

// A message as a form carries it: fields the form leaves off the wire keep their defaults, so
// that what reads back can be compared byte for byte.
OnlinePlayerMessageSlot sampleMessage(Filler& p_F)
{
  OnlinePlayerMessageSlot r;
  r.messageId = p_F.i32();
  r.valid = true;
  r.levelName = p_F.u32();
  r.storyPhase = p_F.u8();
  r.position = p_F.vec3();
  r.rotation = p_F.quat();
  r.textId = p_F.u32();
  // Words are kept to 0 to 99 by the remainder, the range the request handler accepts; 100 is
  // already refused there.
  for (uint8_t& word : r.words)
    word = static_cast<uint8_t>(p_F.u8() % 100u);
  // The three parts are packed as half bytes, so each must stay within 0 to 15. They differ from
  // one another so that swapped halves show: partA 3 in the low half and partB 12 in the high half
  // make the byte 0xC3.
  r.partA = 3u;
  r.partB = 12u;
  r.partC = 9u;
  r.flag0 = true;
  r.flag1 = true;
  r.ratingPositive = true;
  r.authorId = p_F.u64();
  r.tag = p_F.u8();
  return r;
}

OnlineDeathReport sampleReport(Filler& p_F)
{
  OnlineDeathReport r;
  r.playerPosition = p_F.vec3();
  r.reportPosition = p_F.vec3();
  r.killerName = p_F.u32();
  r.killerArchetype = p_F.u32();
  r.lastSkill = p_F.u32();
  r.killerCreator = p_F.u32();
  r.characterLevel = p_F.u32();
  r.look = sampleLook(p_F);
  r.gear = sampleGear(p_F);
  r.experience = p_F.f32();
  r.stamina = p_F.f32();
  r.staminaAbsolute = p_F.i32();
  r.mana = p_F.f32();
  r.manaAbsolute = p_F.i32();
  // These two flags share one byte with nearFlag, which stays at its default. Leaving the middle
  // bit clear between two set ones gives 0x05, a pattern that shows a shifted or swapped bit; the
  // level request test checks that byte.
  r.killerCounts = true;
  r.questFlag = true;
  return r;
}

using Bytes = std::vector<uint8_t>;

// Runs a write function on an empty buffer and returns a copy of the bytes, as the buffer itself
// ends with this call. The two checks are non-fatal: a failed write is reported, yet the bytes
// written so far still come back to the caller.
Bytes written(const std::function<void(WriteSerializer&)>& p_Write)
{
  LinearBuffer buffer;
  WriteSerializer writer(buffer);
  p_Write(writer);
  EXPECT_FALSE(writer.failed);
  EXPECT_FALSE(buffer.overflow);
  return Bytes(buffer.data(), buffer.data() + buffer.size());
}

// One packet payload: how to write the sample, and how to read bytes into a fresh record and
// write that record again.
struct PayloadCase
{
  const char* name;
  // Bytes of the payload alone, without the plain and crypt headers. It is spelled out by hand in
  // the tables and not computed from the records, so that a changed layout makes the test fail.
  uint32_t size;
  std::function<void(WriteSerializer&)> writeSample;
  // Both directions run in one call because the record type is known only inside the function.
  // That lets cases of quite different records stand in one table and be compared as bytes.
  std::function<void(ReadSerializer&, WriteSerializer&)> readAndWriteBack;
};

// The lambda keeps its own copies of the fresh record and both functions, and starts every call
// from a new copy of that record. The cut test calls one case once per byte of its payload, so
// nothing read in one call may reach the next.
template <typename Record, typename ReadFn, typename WriteFn>
std::function<void(ReadSerializer&, WriteSerializer&)> readBack(Record p_Fresh, ReadFn p_Read, WriteFn p_Write)
{
  return [=](ReadSerializer& p_Reader, WriteSerializer& p_Writer) {
    Record record = p_Fresh;
    p_Read(p_Reader, record);
    p_Write(p_Writer, record);
  };
}

std::vector<PayloadCase> replyCases()
{
  Filler f;
  // The packet type given to the constructor decides the layout: the same struct takes 2 bytes as
  // reply 30, 1 as reply 31 and 7 as reply 36. The fresh records in the table must therefore be
  // built with the same type as the sample.
  OnlineStatusReply status30(kPacketAddPlayerMessage);
  status30.status = true;
  status30.accepted = true;
  OnlineStatusReply status31(kPacketRatePlayerMessage);
  status31.status = true;
  OnlineStatusReply status36(kPacketBannerPlaced);
  status36.status = true;
  status36.accepted = true;
  status36.bannerId = 4711;
  OnlineLevelReply0 level0;
  level0.status = true;
  level0.counters = sampleCounters(f);
  for (OnlinePlayerMessageSlot& slot : level0.slots)
  {
    slot = sampleMessage(f);
    // The level form has no room for level and phase, and reading it sets both to 0, so the sample
    // is given the values that a read slot will hold.
    slot.levelName = 0u;
    slot.storyPhase = 0u;
  }
  // One slot is left empty on purpose. An empty slot still takes its full 50 bytes, so the reply
  // size does not depend on how many slots are in use.
  level0.slots[18] = OnlinePlayerMessageSlot();
  OnlineLevelReply1 level1;
  level1.status = true;
  level1.corpse = {f.vec3(), sampleLook(f), sampleGear(f), f.u64()};
  level1.revengeEnemy = sampleRevenge(f);
  for (OnlinePlayerMessageSlot& slot : level1.slots)
  {
    slot = sampleMessage(f);
    slot.levelName = 0u;
    slot.storyPhase = 0u;
  }
  OnlineLevelReply2 level2;
  level2.status = true;
  level2.banner = sampleBanner(f);
  // The form used for another player's banner carries no counters and sets them to 0 and false on
  // reading; the sample is brought to that state here. The respawn reply below reuses this banner,
  // as both replies hold it in the same 111 bytes.
  level2.banner.timesShown = level2.banner.timesFound = 0u;
  level2.banner.bannerRetired = false;
  for (OnlinePlayerMessageSlot& slot : level2.slots)
  {
    slot = sampleMessage(f);
    slot.levelName = 0u;
    slot.storyPhase = 0u;
  }
  OnlineEnemyRespawnReply respawn;
  respawn.status = true;
  respawn.counters = sampleCounters(f);
  respawn.revengeEnemy = sampleRevenge(f);
  respawn.banner = level2.banner;
  OnlineGameplayReply gameplay;
  gameplay.status = true;
  gameplay.counters = sampleCounters(f);
  OnlinePlaythroughReply playthrough;
  playthrough.status = true;
  playthrough.ownBanner = sampleBanner(f);
  playthrough.ownBanner.tag = 0u;
  for (OnlinePlayerMessageSlot& entry : playthrough.entries)
  {
    entry = sampleMessage(f);
    // Playthrough entries end after their packed bytes: 46 bytes against 50 for a level slot,
    // which gives up level and phase (5 bytes) but adds author and tag (9 bytes). Rating, author
    // and tag are therefore cleared here.
    entry.ratingPositive = false;
    entry.authorId = 0u;
    entry.tag = 0u;
  }

  // Captures the reply by reference, so the argument must outlive the returned table. That is why
  // the table passes the static copies and not the local records built above.
  auto wr = [](auto& p_Reply) { return [&p_Reply](WriteSerializer& p_W) { writeReply(p_W, p_Reply); }; };
  // The explicit Reply type makes the inner lambdas pick the readReply and writeReply overloads of
  // the record they are given. The fresh record is passed by value and ends up owned by the table
  // entry.
  auto rw = [](auto p_Fresh) {
    using Reply = decltype(p_Fresh);
    return readBack(p_Fresh, [](ReadSerializer& p_R, Reply& p_Rec) { readReply(p_R, p_Rec); },
                    [](WriteSerializer& p_W, const Reply& p_Rec) { writeReply(p_W, p_Rec); });
  };
  // The records live in this function's frame only while the table is built: keep copies.
  static OnlineStatusReply s30, s31, s36;
  static OnlineLevelReply0 s50;
  static OnlineLevelReply1 s51;
  static OnlineLevelReply2 s52;
  static OnlineEnemyRespawnReply s53;
  static OnlineGameplayReply s54;
  static OnlinePlaythroughReply s55;
  // Each call of this function assigns the statics again. A new Filler starts at 1 every time, so
  // the same values are written and a table from an earlier call stays valid.
  s30 = status30, s31 = status31, s36 = status36, s50 = level0, s51 = level1, s52 = level2, s53 = respawn;
  s54 = gameplay, s55 = playthrough;
  // Sizes are written as sums that mirror the layout: the status byte, the fixed blocks, then slot
  // count times slot size. Reply 50, for instance, is 1 + 15 + 19 * 50 = 966 bytes. When a record
  // changes, adjust its term in every reply that holds it.
  return {
      {"reply 30", 2u, wr(s30), rw(OnlineStatusReply(kPacketAddPlayerMessage))},
      {"reply 31", 1u, wr(s31), rw(OnlineStatusReply(kPacketRatePlayerMessage))},
      {"reply 36", 7u, wr(s36), rw(OnlineStatusReply(kPacketBannerPlaced))},
      {"reply 50", 1u + 15u + 19u * 50u, wr(s50), rw(OnlineLevelReply0())},
      {"reply 51", 1u + 86u + 17u + 17u * 50u, wr(s51), rw(OnlineLevelReply1())},
      {"reply 52", 1u + 111u + 14u * 50u, wr(s52), rw(OnlineLevelReply2())},
      {"reply 53", 1u + 15u + 17u + 111u, wr(s53), rw(OnlineEnemyRespawnReply())},
      {"reply 54", 16u, wr(s54), rw(OnlineGameplayReply())},
      {"reply 55", 1u + 86u + 15u * 46u, wr(s55), rw(OnlinePlaythroughReply())},
  };
}

std::vector<PayloadCase> requestCases()
{
  Filler f;
  // Static locals need no capture, so the write lambdas in the table can name them directly and
  // still find them after this function has returned.
  static OnlinePlayerMessageSlot s30;
  static OnlineMessageRatingRequest s31;
  static OnlineDeathAvengedRequest s35;
  static OnlineBannerRecord s36, s37;
  static OnlineLevelRequest s50, s50Report, s51;
  s30 = sampleMessage(f);
  // A new message has no id on the wire: its 42 bytes are the 46 of a playthrough entry less the 4
  // of the id. The id, author and tag are put back to what a sender without them would hold.
  s30.messageId = -1;
  s30.valid = false;
  s30.flag1 = false;
  s30.ratingPositive = false;
  s30.authorId = 0u;
  s30.tag = 0u;
  s31 = {12, true, 77u};
  s35 = {9, 200u};
  s36 = sampleBanner(f);
  s37 = s36;
  // Order of the members: level, phase, whether a death report follows, and the report. Only
  // s50Report sets the flag, so the same packet type appears in the table with 6 bytes and with 6
  // + 131.
  s50 = {f.u32(), f.u8(), false, {}};
  s50Report = {f.u32(), f.u8(), true, sampleReport(f)};
  s51 = {f.u32(), f.u8(), false, {}};

  // The form is fixed here and captured by value, and the generic lambdas take whatever record
  // type readBack hands them. A form must be read and written alike, hence one parameter for both
  // directions.
  auto message = [](eMessageForm p_Form) {
    return readBack(OnlinePlayerMessageSlot(), [p_Form](ReadSerializer& p_R, auto& p_Rec) { readRecord(p_R, p_Rec, p_Form); },
                    [p_Form](WriteSerializer& p_W, const auto& p_Rec) { writeRecord(p_W, p_Rec, p_Form); });
  };
  auto banner = [](eBannerForm p_Form) {
    return readBack(OnlineBannerRecord(), [p_Form](ReadSerializer& p_R, auto& p_Rec) { readRecord(p_R, p_Rec, p_Form); },
                    [p_Form](WriteSerializer& p_W, const auto& p_Rec) { writeRecord(p_W, p_Rec, p_Form); });
  };
  // The request struct is shared by all level requests, and only the type tells the reader whether
  // a death report flag follows the phase. Type 50 has that sixth byte; 51 and 53 stop after five.
  auto level = [](uint8_t p_Type) {
    return readBack(OnlineLevelRequest(), [p_Type](ReadSerializer& p_R, auto& p_Rec) { readRequest(p_R, p_Rec, p_Type); },
                    [p_Type](WriteSerializer& p_W, const auto& p_Rec) { writeRequest(p_W, p_Rec, p_Type); });
  };
  auto plain = [](auto p_Fresh) {
    using Request = decltype(p_Fresh);
    return readBack(p_Fresh, [](ReadSerializer& p_R, Request& p_Rec) { readRequest(p_R, p_Rec); },
                    [](WriteSerializer& p_W, const Request& p_Rec) { writeRequest(p_W, p_Rec); });
  };
  return {
      {"request 30", 42u, [](WriteSerializer& p_W) { writeRecord(p_W, s30, eMessageForm::NewMessage); },
       message(eMessageForm::NewMessage)},
      {"request 31", 6u, [](WriteSerializer& p_W) { writeRequest(p_W, s31); }, plain(OnlineMessageRatingRequest())},
      {"request 35", 5u, [](WriteSerializer& p_W) { writeRequest(p_W, s35); }, plain(OnlineDeathAvengedRequest())},
      {"request 36", 103u, [](WriteSerializer& p_W) { writeRecord(p_W, s36, eBannerForm::Placed); },
       banner(eBannerForm::Placed)},
      {"request 37", 5u, [](WriteSerializer& p_W) { writeRecord(p_W, s37, eBannerForm::Touched); },
       banner(eBannerForm::Touched)},
      {"request 50", 6u, [](WriteSerializer& p_W) { writeRequest(p_W, s50, kPacketLevelData0); }, level(kPacketLevelData0)},
      {"request 50 with a death report", 6u + 131u,
       [](WriteSerializer& p_W) { writeRequest(p_W, s50Report, kPacketLevelData0); }, level(kPacketLevelData0)},
      {"request 51", 5u, [](WriteSerializer& p_W) { writeRequest(p_W, s51, kPacketLevelData1); }, level(kPacketLevelData1)},
      {"request 53", 5u, [](WriteSerializer& p_W) { writeRequest(p_W, s51, kPacketEnemyRespawnData); },
       level(kPacketEnemyRespawnData)},
  };
}

// Reads the bytes into a fresh record and returns that record written out again. The write happens
// even after a failed read, so the result shows exactly which values a short payload left in the
// record. An empty p_Bytes yields the record as it is when nothing could be read.
Bytes readAndWriteBack(const PayloadCase& p_Case, const Bytes& p_Bytes, bool& p_Failed, uint32_t& p_ReadPosition)
{
  LinearBuffer in(p_Bytes.data(), p_Bytes.size());
  ReadSerializer reader(in);
  LinearBuffer out;
  WriteSerializer writer(out);
  p_Case.readAndWriteBack(reader, writer);
  p_Failed = reader.failed;
  p_ReadPosition = in.readPosition;
  return Bytes(out.data(), out.data() + out.size());
}
} // namespace

TEST(MasterserverRecords, EveryRequestAndReplyReadsBackWhatWasWritten)
{
  std::vector<PayloadCase> cases = replyCases();
  for (PayloadCase& c : requestCases())
    cases.push_back(c);
  for (const PayloadCase& c : cases)
  {
    SCOPED_TRACE(c.name);
    const Bytes bytes = written(c.writeSample);
    EXPECT_EQ(bytes.size(), c.size);
    // Starts as true, and the position as 0, so that a call which forgot to set them could not
    // satisfy the checks below.
    bool failed = true;
    uint32_t position = 0u;
    EXPECT_EQ(readAndWriteBack(c, bytes, failed, position), bytes);
    EXPECT_FALSE(failed);
    // Equal bytes alone would not show a reader that stops early and falls back on matching
    // defaults; the position must also have reached the end of the payload.
    EXPECT_EQ(position, c.size);
  }
}

// Each payload is cut at every possible length and read. The written-back record is then compared
// on two sides of the cut: well before it with the full sample, from it onwards with a record that
// read nothing.
TEST(MasterserverRecords, AShortPayloadFailsAtItsFirstMissingFieldAndKeepsTheFieldsBefore)
{
  std::vector<PayloadCase> cases = replyCases();
  for (PayloadCase& c : requestCases())
    cases.push_back(c);
  // The widest field, a quaternion, may straddle the cut; nothing before it may be lost and
  // nothing after the cut may be taken from anywhere.
  constexpr uint32_t kWidestField = 16u;
  for (const PayloadCase& c : cases)
  {
    SCOPED_TRACE(c.name);
    const Bytes bytes = written(c.writeSample);
    bool failed = false;
    uint32_t position = 0u;
    // The baseline for everything behind a cut. It also contains the values a form sets itself,
    // since those are set on a failed read as well.
    const Bytes nothing = readAndWriteBack(c, Bytes(), failed, position);
    ASSERT_TRUE(failed);
    const uint32_t cuts = static_cast<uint32_t>(bytes.size());
    for (uint32_t cut = 0u; cut < cuts; ++cut)
    {
      SCOPED_TRACE("cut after " + std::to_string(cut) + " bytes");
      const Bytes partial = readAndWriteBack(c, Bytes(bytes.begin(), bytes.begin() + cut), failed, position);
      ASSERT_TRUE(failed);
      ASSERT_LE(position, cut);
      // With a cut after 30 bytes this checks bytes 0 to 13 and the loop below those from 30 on.
      // Bytes 14 to 29 are left open, because a field that straddles the cut may be lost from its
      // first byte.
      for (uint32_t i = 0u; i + kWidestField < cut && i < partial.size(); ++i)
        ASSERT_EQ(partial[i], bytes[i]) << "byte " << i << " read before the cut was lost";
      // Both lengths bound the loop because they can differ: a type 50 request takes 137 bytes
      // once its report flag has been read, but 6 when the flag is missing.
      for (uint32_t i = cut; i < partial.size() && i < nothing.size(); ++i)
        ASSERT_EQ(partial[i], nothing[i]) << "byte " << i << " after the cut was not left as constructed";
    }
  }
}

TEST(MasterserverRecords, HeadersCarryTheirFieldsInWireOrder)
{
  HeaderClientPlain plain;
  plain.leadByte = 0x56u;
  plain.code = 1u;
  plain.blobLength = 8u;
  const uint64_t playerId = 0x1122334455667788ull;
  // Lays the id out from its lowest byte up: byte 0 is 0x88 and byte 7 is 0x11. Shifting gives
  // this order on any machine, where copying the memory of the integer would follow the host's
  // byte order.
  for (uint32_t i = 0u; i < 8u; ++i)
    plain.blob[i] = static_cast<uint8_t>(playerId >> (8u * i));
  HeaderClientCrypt crypt;
  crypt.leadByte = 0x43u;
  crypt.requestNumber = 0x0102u;
  crypt.stamp = 0x0a0b0c0d0e0f1011ull;
  crypt.word = 0xbeefu;
  crypt.packetType = kPacketPlaythroughData;
  const Bytes bytes = written([&](WriteSerializer& p_W) {
    EXPECT_TRUE(writePlainHeader(p_W, plain));
    writeCryptHeader(p_W, crypt);
  });
  // The first 24 bytes are the plain header: lead byte, code, four zeros, the length in 4 bytes,
  // the blob in 8, six zeros. The other 14 are the crypt header: lead byte, number in 2, stamp in
  // 8, word in 2, type in 1. All integers go lowest byte first, so 0x0102 appears as 02 01.
  const Bytes expected = {0x56u, 0x01u, 0u, 0u, 0u, 0u, 8u, 0u, 0u, 0u, 0x88u, 0x77u, 0x66u, 0x55u, 0x44u, 0x33u, 0x22u, 0x11u,
                          0u, 0u, 0u, 0u, 0u, 0u, 0x43u, 0x02u, 0x01u, 0x11u, 0x10u, 0x0fu, 0x0eu, 0x0du, 0x0cu, 0x0bu, 0x0au,
                          0xefu, 0xbeu, 55u};
  EXPECT_EQ(bytes, expected);

  LinearBuffer in(bytes.data(), bytes.size());
  ReadSerializer reader(in);
  HeaderClientPlain plainBack;
  HeaderClientCrypt cryptBack;
  EXPECT_TRUE(readPlainHeader(reader, plainBack));
  EXPECT_TRUE(readCryptHeader(reader, cryptBack));
  EXPECT_EQ(plainBack.leadByte, 0x56u);
  EXPECT_EQ(plainBack.code, 1u);
  EXPECT_EQ(plainBack.blobLength, 8u);
  EXPECT_EQ(std::memcmp(plainBack.blob, plain.blob, 8u), 0);
  EXPECT_EQ(cryptBack.requestNumber, 0x0102u);
  EXPECT_EQ(cryptBack.stamp, crypt.stamp);
  EXPECT_EQ(cryptBack.word, 0xbeefu);
  EXPECT_EQ(cryptBack.packetType, kPacketPlaythroughData);
  // Reading both headers has to use up all 38 bytes; a payload would start right here.
  EXPECT_EQ(reader.remaining(), 0u);
}

TEST(MasterserverRecords, PlainHeaderLimitsAbandonThePacket)
{
  struct Case
  {
    // The code shares its byte with the two flags, highFlag in bit 7 and lowFlag in bit 6, which
    // leaves six bits and a largest code of 63. Code 5 with both flags gives 0x05 + 0xC0 = 0xC5.
    uint8_t code;
    bool highFlag;
    bool lowFlag;
    uint32_t blobLength;
    bool written;
    uint8_t flagByte;
  };
  // The rows sit on both sides of each limit: code 63 passes and 64 does not, a blob of 32 bytes
  // passes and one of 33 does not. For a refused header flagByte is not looked at.
  const Case cases[] = {
      {63u, false, false, 32u, true, 63u},  {5u, true, true, 0u, true, 0xc5u},  {0u, true, false, 1u, true, 0x80u},
      {0u, false, true, 8u, true, 0x40u},   {64u, false, false, 8u, false, 0u}, {1u, false, false, 33u, false, 0u},
      {200u, true, true, 8u, false, 0u},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE("code " + std::to_string(c.code) + ", blob length " + std::to_string(c.blobLength));
    HeaderClientPlain plain;
    plain.leadByte = 0x56u;
    plain.code = c.code;
    plain.highFlag = c.highFlag;
    plain.lowFlag = c.lowFlag;
    plain.blobLength = c.blobLength;
    // Fills the whole blob whatever the length, and with no zero in it, so a byte lost in transit
    // cannot match a blob that was never filled.
    for (uint32_t i = 0u; i < 32u; ++i)
      plain.blob[i] = static_cast<uint8_t>(i + 1u);
    LinearBuffer buffer;
    WriteSerializer writer(buffer);
    EXPECT_EQ(writePlainHeader(writer, plain), c.written);
    HeaderClientCrypt crypt;
    // Written on purpose after a refused plain header: the failed state of the writer must turn
    // this call into nothing, or a crypt header would go out with no plain header before it.
    writeCryptHeader(writer, crypt);
    if (!c.written)
    {
      // Nothing further of the packet is written.
      EXPECT_TRUE(writer.failed);
      // Zero, not one or two: the limits are checked before the lead byte is written, so a refused
      // header leaves no fragment behind.
      EXPECT_EQ(buffer.size(), 0u);
      continue;
    }
    // Without its blob the plain header is 16 bytes, 10 before the blob and 6 after it; the crypt
    // header adds 14. A blob of 32 bytes thus makes 62 in all.
    ASSERT_EQ(buffer.size(), 16u + c.blobLength + 14u);
    EXPECT_EQ(buffer.data()[1], c.flagByte);
    ReadSerializer reader(buffer);
    HeaderClientPlain back;
    ASSERT_TRUE(readPlainHeader(reader, back));
    EXPECT_EQ(back.code, c.code);
    EXPECT_EQ(back.highFlag, c.highFlag);
    EXPECT_EQ(back.lowFlag, c.lowFlag);
    EXPECT_EQ(back.blobLength, c.blobLength);
    EXPECT_EQ(std::memcmp(back.blob, plain.blob, c.blobLength), 0);
  }

  // A blob longer than the header holds is refused on reading, before any blob byte is taken.
  Bytes bytes = {0x56u, 1u, 0u, 0u, 0u, 0u, 33u, 0u, 0u, 0u};
  // The 33 blob bytes and the 6 after them are really there, so the refusal can come only from the
  // length limit and not from running out of input.
  bytes.resize(bytes.size() + 33u + 6u, 0xaau);
  LinearBuffer in(bytes.data(), bytes.size());
  ReadSerializer reader(in);
  HeaderClientPlain back;
  EXPECT_FALSE(readPlainHeader(reader, back));
  EXPECT_EQ(back.blobLength, 0u);
  // The four length bytes have been consumed, the blob has not been touched, and the length stays
  // at 0 in the record, so a caller that ignores the result sees an empty blob.
  EXPECT_EQ(in.readPosition, 10u);
}

namespace
{
// A level slot or playthrough entry whose second packed byte is p_Packed2; the other fields are
// plain and the slot's id is p_Id.
Bytes messageBytes(eMessageForm p_Form, int32_t p_Id, uint8_t p_Packed1, uint8_t p_Packed2)
{
  OnlinePlayerMessageSlot slot;
  slot.messageId = p_Id;
  slot.levelName = 0x1234u;
  slot.storyPhase = 3u;
  slot.textId = 0x99u;
  slot.authorId = 42u;
  slot.tag = 7u;
  // The real writer produces the slot, and only the two packed bytes are overwritten afterwards.
  // That way a test can choose any bit pattern, including bits the form would not write itself.
  Bytes bytes = written([&](WriteSerializer& p_W) { writeRecord(p_W, slot, p_Form); });
  // The packed bytes sit after id, (level, phase,) position, rotation, text and the 3 words.
  const size_t packedAt = p_Form == eMessageForm::Level ? 4u + 12u + 16u + 4u + 3u : 4u + 4u + 1u + 12u + 16u + 4u + 3u;
  bytes[packedAt] = p_Packed1;
  bytes[packedAt + 1u] = p_Packed2;
  return bytes;
}

OnlinePlayerMessageSlot readMessage(eMessageForm p_Form, const Bytes& p_Bytes, bool& p_Failed)
{
  // Whatever the slot held before must not survive where the form sets a value.
  OnlinePlayerMessageSlot slot;
  slot.valid = true;
  slot.levelName = 0xdeadu;
  slot.storyPhase = 9u;
  slot.flagLocal = true;
  // The starting value is the opposite of what a short read must end with: true for a level slot,
  // where the missing bit counts as 0, and false for a playthrough entry, where the form itself
  // sets true.
  slot.flag1 = p_Form != eMessageForm::Playthrough;
  slot.rated = true;
  slot.ratingPositive = true;
  // All four bits of each part are set, so any bit that a read fails to replace shows.
  slot.partA = slot.partB = slot.partC = 15u;
  slot.tag = 99u;
  LinearBuffer in(p_Bytes.data(), p_Bytes.size());
  ReadSerializer reader(in);
  readRecord(reader, slot, p_Form);
  p_Failed = reader.failed;
  return slot;
}
} // namespace

TEST(MasterserverRecords, MessageFormsUnpackTheirBytesAndSetTheirFixedValues)
{
  bool failed = true;
  // Packed byte 2 = 0x5B: partC 5 and the flag bits 0, 1 and 3.
  const OnlinePlayerMessageSlot level = readMessage(eMessageForm::Level, messageBytes(eMessageForm::Level, 3, 0x2au, 0x5bu), failed);
  EXPECT_FALSE(failed);
  EXPECT_TRUE(level.valid);
  EXPECT_EQ(level.partA, 10u);
  EXPECT_EQ(level.partB, 2u);
  EXPECT_EQ(level.partC, 5u);
  EXPECT_TRUE(level.flag0);
  EXPECT_TRUE(level.flag1);
  EXPECT_FALSE(level.rated);
  EXPECT_TRUE(level.ratingPositive);
  EXPECT_EQ(level.levelName, 0u);
  EXPECT_EQ(level.storyPhase, 0u);
  EXPECT_FALSE(level.flagLocal);
  EXPECT_EQ(level.authorId, 42u);
  EXPECT_EQ(level.tag, 7u);

  // The same packed bytes as above, read as the player's own message. The set rating bit is now
  // ignored and ratingPositive comes out false, the tag is cleared, while level and phase are
  // taken from the wire.
  const OnlinePlayerMessageSlot entry =
      readMessage(eMessageForm::Playthrough, messageBytes(eMessageForm::Playthrough, 3, 0x2au, 0x5bu), failed);
  EXPECT_FALSE(failed);
  EXPECT_TRUE(entry.valid);
  EXPECT_EQ(entry.partC, 5u);
  EXPECT_TRUE(entry.flag0);
  EXPECT_TRUE(entry.flag1);
  EXPECT_FALSE(entry.rated);
  EXPECT_FALSE(entry.ratingPositive);
  EXPECT_FALSE(entry.flagLocal);
  EXPECT_EQ(entry.tag, 0u);
  EXPECT_EQ(entry.levelName, 0x1234u);
  EXPECT_EQ(entry.storyPhase, 3u);

  // An unused slot is read in full and marked not valid.
  Bytes unused = messageBytes(eMessageForm::Level, -1, 0u, 0u);
  // A surplus byte behind the slot. If it is the only one remaining after the read, the reader
  // consumed exactly one slot, so the next slot in a reply would start at the right place.
  unused.push_back(0xffu);
  LinearBuffer in(unused.data(), unused.size());
  ReadSerializer reader(in);
  OnlinePlayerMessageSlot slot;
  slot.valid = true;
  readRecord(reader, slot, eMessageForm::Level);
  EXPECT_FALSE(reader.failed);
  EXPECT_FALSE(slot.valid);
  EXPECT_EQ(slot.messageId, -1);
  EXPECT_EQ(reader.remaining(), 1u);
}

TEST(MasterserverRecords, ShortMessageSlotsTakeUnreadPackedBytesAsZeroAndStillSetTheirFixedValues)
{
  struct Case
  {
    eMessageForm form;
    size_t keep; // bytes of the slot the reply still carries
    // Only its sign is used, as the expected answer to whether the slot is valid. The bytes
    // themselves are always built with id 3; a negative value here says the cut took the id away.
    int32_t id;
    uint8_t partB;
    uint8_t partC;
  };
  const size_t levelPacked = 4u + 12u + 16u + 4u + 3u;
  const size_t entryPacked = 4u + 4u + 1u + 12u + 16u + 4u + 3u;
  const Case cases[] = {
      {eMessageForm::Level, levelPacked, 3, 0u, 0u},      // both packed bytes missing
      {eMessageForm::Level, levelPacked + 1u, 3, 2u, 0u}, // the second one missing
      {eMessageForm::Level, 2u, -1, 0u, 0u},              // even the id is missing
      {eMessageForm::Playthrough, entryPacked, 3, 0u, 0u},
      {eMessageForm::Playthrough, entryPacked + 1u, 3, 2u, 0u},
      {eMessageForm::Playthrough, 0u, -1, 0u, 0u},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.form)) + " keeping " + std::to_string(c.keep));
    Bytes bytes = messageBytes(c.form, 3, 0x2au, 0x5bu);
    // Shrinks the slot to its first keep bytes. Keeping one packed byte leaves 0x2A, so partB is
    // still 2 while partC and the flags fall back to 0; keeping 2 bytes splits the id, which then
    // counts as missing.
    bytes.resize(c.keep);
    bool failed = false;
    const OnlinePlayerMessageSlot slot = readMessage(c.form, bytes, failed);
    EXPECT_TRUE(failed);
    EXPECT_EQ(slot.valid, c.id >= 0);
    EXPECT_EQ(slot.partB, c.partB);
    EXPECT_EQ(slot.partC, c.partC);
    // The packed byte that was cut off would have set this flag, so false here means the missing
    // byte was taken as 0 and not as whatever the slot held before.
    EXPECT_FALSE(slot.flag0);
    EXPECT_FALSE(slot.flagLocal);
    EXPECT_FALSE(slot.rated);
    EXPECT_FALSE(slot.ratingPositive);
    if (c.form == eMessageForm::Level)
    {
      EXPECT_EQ(slot.levelName, 0u);
      EXPECT_EQ(slot.storyPhase, 0u);
      EXPECT_FALSE(slot.flag1);
    }
    else
    {
      EXPECT_TRUE(slot.flag1);
      EXPECT_EQ(slot.tag, 0u);
    }
  }
}

TEST(MasterserverRecords, BannerFormsSetTheCountersTheWireDoesNotCarry)
{
  Filler f;
  const OnlineBannerRecord sample = sampleBanner(f);
  const Bytes readForm = written([&](WriteSerializer& p_W) { writeRecord(p_W, sample, eBannerForm::Read); });
  const Bytes ownForm = written([&](WriteSerializer& p_W) { writeRecord(p_W, sample, eBannerForm::Own); });
  const Bytes touched = written([&](WriteSerializer& p_W) { writeRecord(p_W, sample, eBannerForm::Touched); });
  // The two zeros for the id's upper bytes hold because the sample's id is the first draw of a
  // fresh Filler, 1 * 7 = 7. The whole request is the id, lowest byte first, and the tag.
  EXPECT_EQ(touched, (Bytes{static_cast<uint8_t>(sample.bannerId), static_cast<uint8_t>(sample.bannerId >> 8), 0u, 0u, sample.tag}));

  // Another player's banner: its counters are not his to send.
  OnlineBannerRecord other = sampleBanner(f);
  LinearBuffer in(readForm.data(), readForm.size());
  ReadSerializer reader(in);
  readRecord(reader, other, eBannerForm::Read);
  EXPECT_FALSE(reader.failed);
  EXPECT_EQ(other.bannerId, sample.bannerId);
  EXPECT_EQ(other.playerId, sample.playerId);
  EXPECT_EQ(other.tag, sample.tag);
  EXPECT_EQ(other.look.skinTint, sample.look.skinTint);
  EXPECT_EQ(other.timesShown, 0u);
  EXPECT_EQ(other.timesFound, 0u);
  EXPECT_FALSE(other.bannerRetired);

  // The own banner: counters from the wire, the look left to the game, no tag.
  OnlineBannerRecord own;
  // Two markers with opposite outcomes: the look is not part of this form, so face must still be
  // 17 afterwards, whereas the form clears the tag.
  own.look.face = 17u;
  own.tag = 5u;
  LinearBuffer ownIn(ownForm.data(), ownForm.size());
  ReadSerializer ownReader(ownIn);
  readRecord(ownReader, own, eBannerForm::Own);
  EXPECT_FALSE(ownReader.failed);
  EXPECT_EQ(own.levelName, sample.levelName);
  EXPECT_EQ(own.storyPhase, sample.storyPhase);
  EXPECT_EQ(own.timesShown, sample.timesShown);
  EXPECT_EQ(own.timesFound, sample.timesFound);
  EXPECT_TRUE(own.bannerRetired);
  EXPECT_EQ(own.gear.gearValue, sample.gear.gearValue);
  EXPECT_EQ(own.look.face, 17u);
  EXPECT_EQ(own.tag, 0u);
}

TEST(MasterserverRecords, ALevelRequestCarriesItsDeathReportOnlyInTypeFifty)
{
  Filler f;
  // Four different bytes in the level name make the byte order visible in the type 52 bytes below,
  // where 01 comes first. The report is marked as present, yet type 52 must drop both the flag and
  // the report.
  OnlineLevelRequest request{0xabcdef01u, 4u, true, sampleReport(f)};
  const Bytes type50 = written([&](WriteSerializer& p_W) { writeRequest(p_W, request, kPacketLevelData0); });
  const Bytes type52 = written([&](WriteSerializer& p_W) { writeRequest(p_W, request, kPacketLevelData2); });
  EXPECT_EQ(type52, (Bytes{0x01u, 0xefu, 0xcdu, 0xabu, 4u}));
  ASSERT_EQ(type50.size(), 137u);
  EXPECT_EQ(type50[5], 1u);
  // The report's flag byte: bit 0 the killer counts, bit 2 the quest flag.
  EXPECT_EQ(type50.back(), 0x05u);

  OnlineLevelRequest back;
  LinearBuffer in(type50.data(), type50.size());
  ReadSerializer reader(in);
  readRequest(reader, back, kPacketLevelData0);
  EXPECT_FALSE(reader.failed);
  EXPECT_TRUE(back.hasDeathReport);
  EXPECT_TRUE(back.deathReport.killerCounts);
  EXPECT_FALSE(back.deathReport.nearFlag);
  EXPECT_TRUE(back.deathReport.questFlag);
  EXPECT_EQ(back.deathReport.killerCreator, request.deathReport.killerCreator);
  EXPECT_EQ(back.deathReport.manaAbsolute, request.deathReport.manaAbsolute);

  // A flag byte other than 0 or 1 is no bool: the request is malformed.
  Bytes bad = type50;
  bad[5] = 2u;
  LinearBuffer badIn(bad.data(), bad.size());
  ReadSerializer badReader(badIn);
  OnlineLevelRequest badBack;
  readRequest(badReader, badBack, kPacketLevelData0);
  EXPECT_TRUE(badReader.failed);
  EXPECT_FALSE(badBack.hasDeathReport);
  // Still the default, so reading stopped at the flag: none of the 131 report bytes that follow it
  // was taken into the record.
  EXPECT_EQ(badBack.deathReport.killerCreator, 0u);
}
