/*
 * Turns the headers, records, requests and replies of the master-server protocol into bytes and
 * back. Each writer has a reader that goes through the same fields in the same order; no field
 * names are sent, so a change to one must be made in the other too. Replies and requests are built
 * from the smaller records, which makes a record's layout part of every packet that contains it.
 * Where a record has several forms, the caller chooses one and both ends must choose the same.
 * Failure is kept in the serializer's failed flag, so call sites need no check after each field.
 */
#include "VTMasterserverRecords.h"

namespace Vantrel
{
namespace
{
using Tessel::Foundation::NetUtils::readNext;
using Tessel::Foundation::NetUtils::skipNext;
using Tessel::Foundation::NetUtils::writeNext;
using Tessel::Foundation::NetUtils::writePadding;
using Tessel::Networking::HeaderClientCrypt;
using Tessel::Networking::HeaderClientPlain;

// The code shares its byte with two flags: values 0 to 63 fill the lower six bits, and the bits 64
// and 128 are left for the flags. The reader uses the limit minus 1 as its mask, so the limit must
// stay a power of two.
constexpr uint8_t kPlainCodeLimit = 64u;
constexpr uint32_t kPlainBlobCapacity = 32u;
// Written after the blob and skipped by the reader. Both sides use this constant, because a
// different count on one side would shift the crypt header.
constexpr uint32_t kPlainPaddingBytes = 6u;
constexpr uint8_t kPlainHighFlagBit = 128u;
constexpr uint8_t kPlainLowFlagBit = 64u;

// The four flag bits of a message's second packed byte.
constexpr uint8_t kMessageFlag0Bit = 1u;
constexpr uint8_t kMessageFlag1Bit = 2u;
constexpr uint8_t kMessageRatedBit = 4u;
constexpr uint8_t kMessageRatingPositiveBit = 8u;

// The death report's flag byte.
constexpr uint8_t kReportKillerCountsBit = 1u;
constexpr uint8_t kReportNearFlagBit = 2u;
constexpr uint8_t kReportQuestFlagBit = 4u;

// Writes nothing once the writer has failed, so a refused header is not followed by stray fields.
// Lack of room is a separate matter: sendPacket looks at buffer.overflow for that.
template <typename T> void put(WriteSerializer& p_Writer, const T& p_Value)
{
  if (!p_Writer.failed)
    writeNext(*p_Writer.buffer, p_Value);
}

// readNext already refuses once the flag is set; the wrapper keeps the call sites short.
template <typename T> void take(ReadSerializer& p_Reader, T& p_Value) { readNext(p_Reader, p_Value); }

// A packed byte the reader cannot read counts as 0, so a short reply never leaves a slot
// with the parts and flags of the previous contents.
uint8_t takePacked(ReadSerializer& p_Reader)
{
  uint8_t packed = 0u;
  if (!readNext(p_Reader, packed))
    packed = 0u;
  return packed;
}

// Packs two values of 0 to 15 into one byte. Low 3 and high 5 give 0x53, and the reader gets 3
// from the lower half and 5 from the upper. Larger values lose their upper bits: 18 is stored as
// 2.
uint8_t packLowAndHigh(uint8_t p_Low, uint8_t p_High)
{
  return static_cast<uint8_t>(((p_High & 15u) << 4u) | (p_Low & 15u));
}

// Uses only the lower four bits, because the caller puts partC into the upper four of the same
// byte. A message that is rated, and rated positively, with the other flags off gives 4 + 8 = 12.
uint8_t levelSlotFlagBits(const OnlinePlayerMessageSlot& p_Slot)
{
  return static_cast<uint8_t>((p_Slot.flag0 ? kMessageFlag0Bit : 0u) | (p_Slot.flag1 ? kMessageFlag1Bit : 0u) |
                              (p_Slot.rated ? kMessageRatedBit : 0u) |
                              (p_Slot.ratingPositive ? kMessageRatingPositiveBit : 0u));
}

// The part that all three message forms have in common. A field added here changes the level,
// playthrough and new message packets at once, and readMessagePlacement must follow.
void writeMessagePlacement(WriteSerializer& p_Writer, const OnlinePlayerMessageSlot& p_Slot)
{
  put(p_Writer, p_Slot.position);
  put(p_Writer, p_Slot.rotation);
  put(p_Writer, p_Slot.textId);
  // The number of words is not sent; both sides go by the size of the array in the slot.
  for (uint8_t word : p_Slot.words)
    put(p_Writer, word);
  put(p_Writer, packLowAndHigh(p_Slot.partA, p_Slot.partB));
}

void readMessagePlacement(ReadSerializer& p_Reader, OnlinePlayerMessageSlot& p_Slot)
{
  take(p_Reader, p_Slot.position);
  take(p_Reader, p_Slot.rotation);
  take(p_Reader, p_Slot.textId);
  for (uint8_t& word : p_Slot.words)
    take(p_Reader, word);
  // Read through takePacked, so a missing byte sets both parts to 0.
  const uint8_t packed = takePacked(p_Reader);
  p_Slot.partA = packed & 15u;
  p_Slot.partB = static_cast<uint8_t>(packed >> 4u);
}

// N comes from the array type, and no count is written. Unfilled slots are therefore sent too, and
// changing an array's size changes the packet's length.
template <size_t N> void writeLevelSlots(WriteSerializer& p_Writer, const OnlinePlayerMessageSlot (&p_Slots)[N])
{
  for (const OnlinePlayerMessageSlot& slot : p_Slots)
    writeRecord(p_Writer, slot, eMessageForm::Level);
}

template <size_t N> void readLevelSlots(ReadSerializer& p_Reader, OnlinePlayerMessageSlot (&p_Slots)[N])
{
  // Every slot is read, also after a failure: the values a slot sets on reading hold for all.
  for (OnlinePlayerMessageSlot& slot : p_Slots)
    readRecord(p_Reader, slot, eMessageForm::Level);
}
} // namespace

// ---- headers ----

bool writePlainHeader(WriteSerializer& p_Writer, const HeaderClientPlain& p_Header)
{
  if (p_Writer.failed)
    return false;
  // Checked before the first byte is written. A code of 64 or more would run into the flag bits,
  // and a longer blob would be more than the reader accepts. Setting failed also stops any later
  // put on this writer.
  if (p_Header.code >= kPlainCodeLimit || p_Header.blobLength > kPlainBlobCapacity)
  {
    p_Writer.failed = true;
    return false;
  }
  // With code 5, highFlag set and lowFlag clear the byte is 128 + 5 = 133. The reader masks it
  // with 63 to get 5 and tests the two upper bits separately.
  const uint8_t flagByte = static_cast<uint8_t>(p_Header.code | (p_Header.highFlag ? kPlainHighFlagBit : 0u) |
                                                (p_Header.lowFlag ? kPlainLowFlagBit : 0u));
  put(p_Writer, p_Header.leadByte);
  put(p_Writer, flagByte);
  put(p_Writer, p_Header.value);
  // The length goes before the blob, as the reader needs it to know how many bytes follow.
  put(p_Writer, p_Header.blobLength);
  if (!p_Writer.failed)
    writeNext(*p_Writer.buffer, p_Header.blob, p_Header.blobLength);
  if (!p_Writer.failed)
    writePadding(*p_Writer.buffer, kPlainPaddingBytes);
  // True means that the code and the blob length were accepted. It says nothing about room in the
  // buffer, which the caller has to check itself.
  return true;
}

bool readPlainHeader(ReadSerializer& p_Reader, HeaderClientPlain& p_Header)
{
  uint8_t flagByte = 0u;
  take(p_Reader, p_Header.leadByte);
  // The code and both flags are set only if the byte could be read; otherwise the header keeps the
  // values it had.
  if (readNext(p_Reader, flagByte))
  {
    p_Header.code = flagByte & (kPlainCodeLimit - 1u);
    p_Header.highFlag = (flagByte & kPlainHighFlagBit) != 0u;
    p_Header.lowFlag = (flagByte & kPlainLowFlagBit) != 0u;
  }
  take(p_Reader, p_Header.value);
  // Read into a local first, so a length above the capacity never gets into p_Header.
  uint32_t blobLength = 0u;
  if (readNext(p_Reader, blobLength))
  {
    // A longer blob would not fit the header: the packet is not one of ours.
    if (blobLength > kPlainBlobCapacity)
      p_Reader.failed = true;
    else
      p_Header.blobLength = blobLength;
  }
  // Reached without failure only when blobLength has just been read and checked. After a failure
  // the header may still hold an older length, which must not be used here.
  if (!p_Reader.failed)
    readNext(p_Reader, p_Header.blob, p_Header.blobLength);
  // Moves past the padding, so that the next read starts at the crypt header.
  skipNext(p_Reader, kPlainPaddingBytes);
  return !p_Reader.failed;
}

// Follows directly after the plain header in sendPacket. The function returns nothing; the caller
// looks at the writer's failed flag and the buffer's overflow flag.
void writeCryptHeader(WriteSerializer& p_Writer, const HeaderClientCrypt& p_Header)
{
  put(p_Writer, p_Header.leadByte);
  put(p_Writer, p_Header.requestNumber);
  put(p_Writer, p_Header.stamp);
  put(p_Writer, p_Header.word);
  put(p_Writer, p_Header.packetType);
}

// The result covers all five fields, and also any failure from before this call, since the failed
// flag is not reset here.
bool readCryptHeader(ReadSerializer& p_Reader, HeaderClientCrypt& p_Header)
{
  take(p_Reader, p_Header.leadByte);
  take(p_Reader, p_Header.requestNumber);
  take(p_Reader, p_Header.stamp);
  take(p_Reader, p_Header.word);
  take(p_Reader, p_Header.packetType);
  return !p_Reader.failed;
}

// ---- records ----

void writeRecord(WriteSerializer& p_Writer, const OnlinePlayerLookRecord& p_Record)
{
  // The look is part of the corpse, the death report and two banner forms, so its field order
  // counts in all of them.
  put(p_Writer, p_Record.variant);
  put(p_Writer, p_Record.baseMesh);
  put(p_Writer, p_Record.face);
  put(p_Writer, p_Record.hair);
  put(p_Writer, p_Record.attachment);
  put(p_Writer, p_Record.skinTint);
  put(p_Writer, p_Record.hairTint);
  put(p_Writer, p_Record.eyeTint);
  put(p_Writer, p_Record.eyebrowTint);
  put(p_Writer, p_Record.age);
  put(p_Writer, p_Record.outfit);
}

void readRecord(ReadSerializer& p_Reader, OnlinePlayerLookRecord& p_Record)
{
  take(p_Reader, p_Record.variant);
  take(p_Reader, p_Record.baseMesh);
  take(p_Reader, p_Record.face);
  take(p_Reader, p_Record.hair);
  take(p_Reader, p_Record.attachment);
  take(p_Reader, p_Record.skinTint);
  take(p_Reader, p_Record.hairTint);
  take(p_Reader, p_Record.eyeTint);
  take(p_Reader, p_Record.eyebrowTint);
  take(p_Reader, p_Record.age);
  take(p_Reader, p_Record.outfit);
}

// Contained in the corpse, in the death report and in every banner form except Touched. The gear
// pieces are written without a count, so the array size is part of the format.
void writeRecord(WriteSerializer& p_Writer, const OnlinePlayerGearRecord& p_Record)
{
  put(p_Writer, p_Record.weapon);
  put(p_Writer, p_Record.droneType);
  for (uint32_t piece : p_Record.gearPieces)
    put(p_Writer, piece);
  put(p_Writer, p_Record.gearValue);
}

void readRecord(ReadSerializer& p_Reader, OnlinePlayerGearRecord& p_Record)
{
  take(p_Reader, p_Record.weapon);
  take(p_Reader, p_Record.droneType);
  for (uint32_t& piece : p_Record.gearPieces)
    take(p_Reader, piece);
  take(p_Reader, p_Record.gearValue);
}

// The revengeId and serverTag sent here are also the two fields of OnlineDeathAvengedRequest.
void writeRecord(WriteSerializer& p_Writer, const OnlineRevengeEnemyRecord& p_Record)
{
  put(p_Writer, p_Record.revengeId);
  put(p_Writer, p_Record.spawnerName);
  put(p_Writer, p_Record.victimPlayerId);
  put(p_Writer, p_Record.serverTag);
}

void readRecord(ReadSerializer& p_Reader, OnlineRevengeEnemyRecord& p_Record)
{
  take(p_Reader, p_Record.revengeId);
  take(p_Reader, p_Record.spawnerName);
  take(p_Reader, p_Record.victimPlayerId);
  take(p_Reader, p_Record.serverTag);
}

// Shared by the level reply of type 0, the enemy respawn reply and the gameplay reply; a change
// here alters all three.
void writeRecord(WriteSerializer& p_Writer, const OnlineCountersRecord& p_Record)
{
  put(p_Writer, p_Record.messageLikes);
  put(p_Writer, p_Record.messageLikesBaseline);
  put(p_Writer, p_Record.eventCount);
  put(p_Writer, p_Record.bannerId);
  put(p_Writer, p_Record.timesShown);
  put(p_Writer, p_Record.timesFound);
  put(p_Writer, p_Record.bannerRetired);
}

void readRecord(ReadSerializer& p_Reader, OnlineCountersRecord& p_Record)
{
  take(p_Reader, p_Record.messageLikes);
  take(p_Reader, p_Record.messageLikesBaseline);
  take(p_Reader, p_Record.eventCount);
  take(p_Reader, p_Record.bannerId);
  take(p_Reader, p_Record.timesShown);
  take(p_Reader, p_Record.timesFound);
  take(p_Reader, p_Record.bannerRetired);
}

// The nested look and gear stand between the position and the owner, so a change in either moves
// ownerId.
void writeRecord(WriteSerializer& p_Writer, const OnlineCorpseRecord& p_Record)
{
  put(p_Writer, p_Record.position);
  writeRecord(p_Writer, p_Record.look);
  writeRecord(p_Writer, p_Record.gear);
  put(p_Writer, p_Record.ownerId);
}

void readRecord(ReadSerializer& p_Reader, OnlineCorpseRecord& p_Record)
{
  take(p_Reader, p_Record.position);
  readRecord(p_Reader, p_Record.look);
  readRecord(p_Reader, p_Record.gear);
  take(p_Reader, p_Record.ownerId);
}

// Has no optional parts: whether a report is present at all is told by hasDeathReport in the level
// request that contains it.
void writeRecord(WriteSerializer& p_Writer, const OnlineDeathReport& p_Record)
{
  put(p_Writer, p_Record.playerPosition);
  put(p_Writer, p_Record.reportPosition);
  put(p_Writer, p_Record.killerName);
  put(p_Writer, p_Record.killerArchetype);
  put(p_Writer, p_Record.lastSkill);
  put(p_Writer, p_Record.killerCreator);
  put(p_Writer, p_Record.characterLevel);
  writeRecord(p_Writer, p_Record.look);
  writeRecord(p_Writer, p_Record.gear);
  put(p_Writer, p_Record.experience);
  put(p_Writer, p_Record.stamina);
  put(p_Writer, p_Record.staminaAbsolute);
  put(p_Writer, p_Record.mana);
  put(p_Writer, p_Record.manaAbsolute);
  // Three booleans share one byte. With killerCounts and questFlag set and nearFlag clear it is 1
  // + 4 = 5.
  const uint8_t flags =
      static_cast<uint8_t>((p_Record.killerCounts ? kReportKillerCountsBit : 0u) |
                           (p_Record.nearFlag ? kReportNearFlagBit : 0u) | (p_Record.questFlag ? kReportQuestFlagBit : 0u));
  put(p_Writer, flags);
}

void readRecord(ReadSerializer& p_Reader, OnlineDeathReport& p_Record)
{
  take(p_Reader, p_Record.playerPosition);
  take(p_Reader, p_Record.reportPosition);
  take(p_Reader, p_Record.killerName);
  take(p_Reader, p_Record.killerArchetype);
  take(p_Reader, p_Record.lastSkill);
  take(p_Reader, p_Record.killerCreator);
  take(p_Reader, p_Record.characterLevel);
  readRecord(p_Reader, p_Record.look);
  readRecord(p_Reader, p_Record.gear);
  take(p_Reader, p_Record.experience);
  take(p_Reader, p_Record.stamina);
  take(p_Reader, p_Record.staminaAbsolute);
  take(p_Reader, p_Record.mana);
  take(p_Reader, p_Record.manaAbsolute);
  uint8_t flags = 0u;
  // If the byte is missing, the three booleans keep their earlier values. This differs from the
  // message flags, which takePacked clears.
  if (readNext(p_Reader, flags))
  {
    p_Record.killerCounts = (flags & kReportKillerCountsBit) != 0u;
    p_Record.nearFlag = (flags & kReportNearFlagBit) != 0u;
    p_Record.questFlag = (flags & kReportQuestFlagBit) != 0u;
  }
}

// The form selects which fields are sent and in what order. It is not written itself, so the
// reader has to know it from the packet type.
void writeRecord(WriteSerializer& p_Writer, const OnlineBannerRecord& p_Record, eBannerForm p_Form)
{
  switch (p_Form)
  {
  case eBannerForm::Read:
    put(p_Writer, p_Record.bannerId);
    put(p_Writer, p_Record.position);
    put(p_Writer, p_Record.rotation);
    put(p_Writer, p_Record.placementName);
    writeRecord(p_Writer, p_Record.look);
    writeRecord(p_Writer, p_Record.gear);
    put(p_Writer, p_Record.playerId);
    put(p_Writer, p_Record.tag);
    break;
  // Adds the level, the phase and the counters to what the Read form has, but drops the look, the
  // player id and the tag.
  case eBannerForm::Own:
    put(p_Writer, p_Record.bannerId);
    put(p_Writer, p_Record.levelName);
    put(p_Writer, p_Record.storyPhase);
    put(p_Writer, p_Record.position);
    put(p_Writer, p_Record.rotation);
    put(p_Writer, p_Record.placementName);
    writeRecord(p_Writer, p_Record.gear);
    put(p_Writer, p_Record.timesShown);
    put(p_Writer, p_Record.timesFound);
    put(p_Writer, p_Record.bannerRetired);
    break;
  // Has no id, tag or counters; the id can come back in the status reply for kPacketBannerPlaced.
  case eBannerForm::Placed:
    put(p_Writer, p_Record.levelName);
    put(p_Writer, p_Record.storyPhase);
    put(p_Writer, p_Record.position);
    put(p_Writer, p_Record.rotation);
    put(p_Writer, p_Record.placementName);
    writeRecord(p_Writer, p_Record.look);
    writeRecord(p_Writer, p_Record.gear);
    break;
  case eBannerForm::Touched:
    put(p_Writer, p_Record.bannerId);
    put(p_Writer, p_Record.tag);
    break;
  }
}

// Fields that a form does not carry keep their old values unless the case sets them. Placed and
// Touched set none, so a record used again still shows its earlier contents there.
void readRecord(ReadSerializer& p_Reader, OnlineBannerRecord& p_Record, eBannerForm p_Form)
{
  switch (p_Form)
  {
  case eBannerForm::Read:
    take(p_Reader, p_Record.bannerId);
    take(p_Reader, p_Record.position);
    take(p_Reader, p_Record.rotation);
    take(p_Reader, p_Record.placementName);
    readRecord(p_Reader, p_Record.look);
    readRecord(p_Reader, p_Record.gear);
    take(p_Reader, p_Record.playerId);
    take(p_Reader, p_Record.tag);
    // Another player's banner comes without its counters: they are this player's own.
    p_Record.timesShown = 0u;
    p_Record.timesFound = 0u;
    p_Record.bannerRetired = false;
    break;
  case eBannerForm::Own:
    take(p_Reader, p_Record.bannerId);
    take(p_Reader, p_Record.levelName);
    take(p_Reader, p_Record.storyPhase);
    take(p_Reader, p_Record.position);
    take(p_Reader, p_Record.rotation);
    take(p_Reader, p_Record.placementName);
    readRecord(p_Reader, p_Record.gear);
    take(p_Reader, p_Record.timesShown);
    take(p_Reader, p_Record.timesFound);
    take(p_Reader, p_Record.bannerRetired);
    // The own banner's look is not on the wire (the game fills it from the player) and it carries no tag.
    p_Record.tag = 0u;
    break;
  // Reads the level, place, look and gear only; bannerId and tag are left for the caller to set.
  case eBannerForm::Placed:
    take(p_Reader, p_Record.levelName);
    take(p_Reader, p_Record.storyPhase);
    take(p_Reader, p_Record.position);
    take(p_Reader, p_Record.rotation);
    take(p_Reader, p_Record.placementName);
    readRecord(p_Reader, p_Record.look);
    readRecord(p_Reader, p_Record.gear);
    break;
  case eBannerForm::Touched:
    take(p_Reader, p_Record.bannerId);
    take(p_Reader, p_Record.tag);
    break;
  }
}

// All three forms share the placement and the byte with partC in its upper half. They differ in
// what stands around these: the id, the level and phase, or the author and tag.
void writeRecord(WriteSerializer& p_Writer, const OnlinePlayerMessageSlot& p_Record, eMessageForm p_Form)
{
  switch (p_Form)
  {
  case eMessageForm::Level:
    put(p_Writer, p_Record.messageId);
    writeMessagePlacement(p_Writer, p_Record);
    // With partC 3 and only flag0 and rated set, the byte is 0x30 + 1 + 4 = 0x35. The mask on
    // partC keeps larger values from being shifted past the byte.
    put(p_Writer, static_cast<uint8_t>(((p_Record.partC & 15u) << 4u) | levelSlotFlagBits(p_Record)));
    put(p_Writer, p_Record.authorId);
    put(p_Writer, p_Record.tag);
    break;
  case eMessageForm::Playthrough:
    put(p_Writer, p_Record.messageId);
    put(p_Writer, p_Record.levelName);
    put(p_Writer, p_Record.storyPhase);
    writeMessagePlacement(p_Writer, p_Record);
    // Only flag0 is sent in the lower half. The other three flag bits stay 0, as the reader of
    // this form sets those flags itself.
    put(p_Writer, static_cast<uint8_t>(((p_Record.partC & 15u) << 4u) | (p_Record.flag0 ? kMessageFlag0Bit : 0u)));
    break;
  case eMessageForm::NewMessage:
    put(p_Writer, p_Record.levelName);
    put(p_Writer, p_Record.storyPhase);
    writeMessagePlacement(p_Writer, p_Record);
    put(p_Writer, static_cast<uint8_t>(((p_Record.partC & 15u) << 4u) | (p_Record.flag0 ? kMessageFlag0Bit : 0u)));
    break;
  }
}

void readRecord(ReadSerializer& p_Reader, OnlinePlayerMessageSlot& p_Record, eMessageForm p_Form)
{
  switch (p_Form)
  {
  case eMessageForm::Level:
  {
    // The id also decides valid further down: 0 and above give a valid slot, and a negative id
    // such as -1 marks it as not valid.
    take(p_Reader, p_Record.messageId);
    readMessagePlacement(p_Reader, p_Record);
    const uint8_t packed = takePacked(p_Reader);
    // The shift drops the four flag bits. A byte of 0x35 gives partC 3 here, and below flag0 and
    // rated true, flag1 and ratingPositive false.
    p_Record.partC = static_cast<uint8_t>(packed >> 4u);
    p_Record.flag0 = (packed & kMessageFlag0Bit) != 0u;
    p_Record.flag1 = (packed & kMessageFlag1Bit) != 0u;
    p_Record.rated = (packed & kMessageRatedBit) != 0u;
    p_Record.ratingPositive = (packed & kMessageRatingPositiveBit) != 0u;
    take(p_Reader, p_Record.authorId);
    take(p_Reader, p_Record.tag);
    // Another player's message of the loaded level: it is never this player's own, and its
    // level and phase are those of the request.
    p_Record.valid = p_Record.messageId >= 0;
    p_Record.levelName = 0u;
    p_Record.storyPhase = 0u;
    p_Record.flagLocal = false;
    break;
  }
  case eMessageForm::Playthrough:
  {
    take(p_Reader, p_Record.messageId);
    // The level and phase are sent in this form, because the entries are not tied to the level of
    // a request.
    take(p_Reader, p_Record.levelName);
    take(p_Reader, p_Record.storyPhase);
    readMessagePlacement(p_Reader, p_Record);
    // Only partC and flag0 are taken from this byte; flag1, rated and ratingPositive get fixed
    // values below.
    const uint8_t packed = takePacked(p_Reader);
    p_Record.partC = static_cast<uint8_t>(packed >> 4u);
    p_Record.flag0 = (packed & kMessageFlag0Bit) != 0u;
    // This player's own message of the playthrough: marked own, and he never rates it.
    p_Record.valid = p_Record.messageId >= 0;
    p_Record.flagLocal = false;
    p_Record.flag1 = true;
    p_Record.rated = false;
    p_Record.ratingPositive = false;
    p_Record.tag = 0u;
    break;
  }
  case eMessageForm::NewMessage:
  {
    take(p_Reader, p_Record.levelName);
    take(p_Reader, p_Record.storyPhase);
    readMessagePlacement(p_Reader, p_Record);
    // The lower bits other than flag0 are ignored. In this form messageId, valid and the remaining
    // flags are not touched, so they keep what the slot held before.
    const uint8_t packed = takePacked(p_Reader);
    p_Record.partC = static_cast<uint8_t>(packed >> 4u);
    p_Record.flag0 = (packed & kMessageFlag0Bit) != 0u;
    break;
  }
  }
}

// ---- request payloads ----

void writeRequest(WriteSerializer& p_Writer, const OnlineMessageRatingRequest& p_Request)
{
  // The packet type is in the crypt header and not in this payload, so the receiving side must
  // read that header before it can choose the matching readRequest.
  put(p_Writer, p_Request.messageId);
  put(p_Writer, p_Request.ratingPositive);
  put(p_Writer, p_Request.tag);
}

void readRequest(ReadSerializer& p_Reader, OnlineMessageRatingRequest& p_Request)
{
  take(p_Reader, p_Request.messageId);
  take(p_Reader, p_Request.ratingPositive);
  take(p_Reader, p_Request.tag);
}

void writeRequest(WriteSerializer& p_Writer, const OnlineDeathAvengedRequest& p_Request)
{
  put(p_Writer, p_Request.revengeId);
  put(p_Writer, p_Request.serverTag);
}

void readRequest(ReadSerializer& p_Reader, OnlineDeathAvengedRequest& p_Request)
{
  take(p_Reader, p_Request.revengeId);
  take(p_Reader, p_Request.serverTag);
}

// Types other than kPacketLevelData0 send the level and the phase alone, even if the request holds
// a death report. p_Type must be the packet type given to the header, or the reader will expect a
// different length.
void writeRequest(WriteSerializer& p_Writer, const OnlineLevelRequest& p_Request, uint8_t p_Type)
{
  put(p_Writer, p_Request.levelName);
  put(p_Writer, p_Request.storyPhase);
  if (p_Type != kPacketLevelData0)
    return;
  // The flag is written in both cases, so the reader can tell a request without a report from one
  // that was cut short.
  put(p_Writer, p_Request.hasDeathReport);
  if (p_Request.hasDeathReport)
    writeRecord(p_Writer, p_Request.deathReport);
}

void readRequest(ReadSerializer& p_Reader, OnlineLevelRequest& p_Request, uint8_t p_Type)
{
  take(p_Reader, p_Request.levelName);
  take(p_Reader, p_Request.storyPhase);
  if (p_Type != kPacketLevelData0)
    return;
  take(p_Reader, p_Request.hasDeathReport);
  // The failed check matters: if the flag itself could not be read, hasDeathReport may be left
  // from earlier use and no report should be read because of it.
  if (p_Request.hasDeathReport && !p_Reader.failed)
    readRecord(p_Reader, p_Request.deathReport);
}

// ---- reply payloads ----

void writeReply(WriteSerializer& p_Writer, const OnlineStatusReply& p_Reply)
{
  // The length depends on the reply's type. A new message gets status and accepted, a placed
  // banner gets status, accepted, bannerId and extra, and the other types get the status alone.
  put(p_Writer, p_Reply.status);
  if (p_Reply.type == kPacketAddPlayerMessage || p_Reply.type == kPacketBannerPlaced)
    put(p_Writer, p_Reply.accepted);
  if (p_Reply.type == kPacketBannerPlaced)
  {
    put(p_Writer, p_Reply.bannerId);
    put(p_Writer, p_Reply.extra);
  }
}

// p_Reply.type must be set before the call: it is read here to choose the fields, but it is not
// part of the payload and is not assigned.
void readReply(ReadSerializer& p_Reader, OnlineStatusReply& p_Reply)
{
  take(p_Reader, p_Reply.status);
  if (p_Reply.type == kPacketAddPlayerMessage || p_Reply.type == kPacketBannerPlaced)
    take(p_Reader, p_Reply.accepted);
  if (p_Reply.type == kPacketBannerPlaced)
  {
    take(p_Reader, p_Reply.bannerId);
    take(p_Reader, p_Reply.extra);
  }
}

// The status comes first here as in all the other replies, followed by the counters and this
// reply's own message slots.
void writeReply(WriteSerializer& p_Writer, const OnlineLevelReply0& p_Reply)
{
  put(p_Writer, p_Reply.status);
  writeRecord(p_Writer, p_Reply.counters);
  writeLevelSlots(p_Writer, p_Reply.slots);
}

void readReply(ReadSerializer& p_Reader, OnlineLevelReply0& p_Reply)
{
  take(p_Reader, p_Reply.status);
  readRecord(p_Reader, p_Reply.counters);
  // Runs even if the counters could not be read, so that each slot still gets its fixed values and
  // cleared parts.
  readLevelSlots(p_Reader, p_Reply.slots);
}

// Carries the corpse and the revenge enemy. The slots are a separate array in each of the three
// level replies, so the messages of a level are spread over three packets.
void writeReply(WriteSerializer& p_Writer, const OnlineLevelReply1& p_Reply)
{
  put(p_Writer, p_Reply.status);
  writeRecord(p_Writer, p_Reply.corpse);
  writeRecord(p_Writer, p_Reply.revengeEnemy);
  writeLevelSlots(p_Writer, p_Reply.slots);
}

void readReply(ReadSerializer& p_Reader, OnlineLevelReply1& p_Reply)
{
  take(p_Reader, p_Reply.status);
  readRecord(p_Reader, p_Reply.corpse);
  readRecord(p_Reader, p_Reply.revengeEnemy);
  readLevelSlots(p_Reader, p_Reply.slots);
}

// The banner uses the Read form, and readReply must name the same one; with Own the fields after
// the id would be taken from the wrong bytes.
void writeReply(WriteSerializer& p_Writer, const OnlineLevelReply2& p_Reply)
{
  put(p_Writer, p_Reply.status);
  writeRecord(p_Writer, p_Reply.banner, eBannerForm::Read);
  writeLevelSlots(p_Writer, p_Reply.slots);
}

void readReply(ReadSerializer& p_Reader, OnlineLevelReply2& p_Reply)
{
  take(p_Reader, p_Reply.status);
  readRecord(p_Reader, p_Reply.banner, eBannerForm::Read);
  readLevelSlots(p_Reader, p_Reply.slots);
}

// Repeats the counters, the revenge enemy and the banner known from the level replies, but has no
// corpse and no message slots.
void writeReply(WriteSerializer& p_Writer, const OnlineEnemyRespawnReply& p_Reply)
{
  put(p_Writer, p_Reply.status);
  writeRecord(p_Writer, p_Reply.counters);
  writeRecord(p_Writer, p_Reply.revengeEnemy);
  writeRecord(p_Writer, p_Reply.banner, eBannerForm::Read);
}

void readReply(ReadSerializer& p_Reader, OnlineEnemyRespawnReply& p_Reply)
{
  take(p_Reader, p_Reply.status);
  readRecord(p_Reader, p_Reply.counters);
  readRecord(p_Reader, p_Reply.revengeEnemy);
  readRecord(p_Reader, p_Reply.banner, eBannerForm::Read);
}

// The smallest reply with counters, using the same record as the type 0 level reply.
void writeReply(WriteSerializer& p_Writer, const OnlineGameplayReply& p_Reply)
{
  put(p_Writer, p_Reply.status);
  writeRecord(p_Writer, p_Reply.counters);
}

void readReply(ReadSerializer& p_Reader, OnlineGameplayReply& p_Reply)
{
  take(p_Reader, p_Reply.status);
  readRecord(p_Reader, p_Reply.counters);
}

// The own banner is sent in the Own form, which has the counters, and the messages in the
// Playthrough form, which has a level and phase for each entry. All entries are written, filled or
// not, and no count is sent.
void writeReply(WriteSerializer& p_Writer, const OnlinePlaythroughReply& p_Reply)
{
  put(p_Writer, p_Reply.status);
  writeRecord(p_Writer, p_Reply.ownBanner, eBannerForm::Own);
  for (const OnlinePlayerMessageSlot& entry : p_Reply.entries)
    writeRecord(p_Writer, entry, eMessageForm::Playthrough);
}

void readReply(ReadSerializer& p_Reader, OnlinePlaythroughReply& p_Reply)
{
  take(p_Reader, p_Reply.status);
  readRecord(p_Reader, p_Reply.ownBanner, eBannerForm::Own);
  // Goes through the whole array also after a failed read, so the fixed values of the Playthrough
  // form are set in every entry.
  for (OnlinePlayerMessageSlot& entry : p_Reply.entries)
    readRecord(p_Reader, entry, eMessageForm::Playthrough);
}
} // namespace Vantrel
