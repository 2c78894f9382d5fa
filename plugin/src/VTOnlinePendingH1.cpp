// pending: bodies the master-server client calls until their owners' units land.
#include "VTMasterserverRecords.h"
#include "VTOnlineBuffedEnemies.h"
#include "VTOnlinePlayerBanners.h"
#include "VTOnlinePlayerCorpses.h"
#include "VTOnlinePlayerMessages.h"
#include "VTOnlineStatistics.h"
#include "VTOnlineStatisticsRecords.h"
#include "VTPlayerGhost.h"

namespace Vantrel
{
namespace
{
using namespace Tessel::Foundation::NetUtils;

// One walk over the fields for both directions.
struct Out
{
  WriteSerializer& w;
  template <typename T>
  void operator()(const T& p_Value)
  {
    if (!w.failed)
      writeNext(*w.buffer, p_Value);
  }
  void bytes(const uint8_t* p_Bytes, uint32_t p_Count)
  {
    if (!w.failed)
      writeNext(*w.buffer, p_Bytes, p_Count);
  }
};
struct In
{
  ReadSerializer& r;
  template <typename T>
  void operator()(T& p_Value)
  {
    if (!r.failed)
      readNext(r, p_Value);
  }
  void bytes(uint8_t* p_Bytes, uint32_t p_Count)
  {
    if (!r.failed)
      readNext(r, p_Bytes, p_Count);
  }
};

template <typename IO, typename L>
void look(IO& io, L& p)
{
  io(p.variant);
  io(p.baseMesh);
  io(p.face);
  io(p.hair);
  io(p.attachment);
  io(p.skinTint);
  io(p.hairTint);
  io(p.eyeTint);
  io(p.eyebrowTint);
  io(p.age);
  io(p.outfit);
}
template <typename IO, typename G>
void gear(IO& io, G& p)
{
  io(p.weapon);
  io(p.droneType);
  for (auto& piece : p.gearPieces)
    io(piece);
  io(p.gearValue);
}
template <typename IO, typename E>
void revenge(IO& io, E& p)
{
  io(p.revengeId);
  io(p.spawnerName);
  io(p.victimPlayerId);
  io(p.serverTag);
}
template <typename IO, typename C>
void counters(IO& io, C& p)
{
  io(p.messageLikes);
  io(p.messageLikesBaseline);
  io(p.eventCount);
  io(p.bannerId);
  io(p.timesShown);
  io(p.timesFound);
  io(p.bannerRetired);
}
template <typename IO, typename C>
void corpse(IO& io, C& p)
{
  io(p.position);
  look(io, p.look);
  gear(io, p.gear);
  io(p.ownerId);
}

void writeLevelSlot(Out& io, const OnlinePlayerMessageSlot& p)
{
  io(p.messageId);
  io(p.position);
  io(p.rotation);
  io(p.textId);
  io.bytes(p.words, 3u);
  io(static_cast<uint8_t>((p.partB << 4) | (p.partA & 15u)));
  io(static_cast<uint8_t>((p.partC << 4) | (p.flag0 ? 1u : 0u) | (p.flag1 ? 2u : 0u) | (p.rated ? 4u : 0u) |
                          (p.ratingPositive ? 8u : 0u)));
  io(p.authorId);
  io(p.tag);
}
void readLevelSlot(In& io, OnlinePlayerMessageSlot& p)
{
  io(p.messageId);
  io(p.position);
  io(p.rotation);
  io(p.textId);
  io.bytes(p.words, 3u);
  uint8_t packed1 = 0u, packed2 = 0u;
  io(packed1);
  io(packed2);
  p.partA = packed1 & 15u;
  p.partB = packed1 >> 4;
  p.partC = packed2 >> 4;
  p.flag0 = (packed2 & 1u) != 0u;
  p.flag1 = (packed2 & 2u) != 0u;
  p.rated = (packed2 & 4u) != 0u;
  p.ratingPositive = (packed2 & 8u) != 0u;
  io(p.authorId);
  io(p.tag);
  p.valid = p.messageId >= 0;
  p.levelName = 0u;
  p.storyPhase = 0u;
  p.flagLocal = false;
}
void writeBannerRead(Out& io, const OnlineBannerRecord& p)
{
  io(p.bannerId);
  io(p.position);
  io(p.rotation);
  io(p.placementName);
  look(io, p.look);
  gear(io, p.gear);
  io(p.playerId);
  io(p.tag);
}
void readBannerRead(In& io, OnlineBannerRecord& p)
{
  io(p.bannerId);
  io(p.position);
  io(p.rotation);
  io(p.placementName);
  look(io, p.look);
  gear(io, p.gear);
  io(p.playerId);
  io(p.tag);
  p.timesShown = 0u;
  p.timesFound = 0u;
  p.bannerRetired = false;
}
} // namespace

// pending: defined by H2
bool writePlainHeader(WriteSerializer& p_Writer, const Tessel::Networking::HeaderClientPlain& p_Header)
{
  if (p_Header.code >= 64u || p_Header.blobLength > 32u)
  {
    p_Writer.failed = true;
    return false;
  }
  Out io{p_Writer};
  io(p_Header.leadByte);
  io(static_cast<uint8_t>(p_Header.code + (p_Header.highFlag ? 128u : 0u) + (p_Header.lowFlag ? 64u : 0u)));
  io(p_Header.value);
  io(p_Header.blobLength);
  io.bytes(p_Header.blob, p_Header.blobLength);
  if (!p_Writer.failed)
    writePadding(*p_Writer.buffer, 6u);
  return !p_Writer.failed;
}
// pending: defined by H2
void writeCryptHeader(WriteSerializer& p_Writer, const Tessel::Networking::HeaderClientCrypt& p_Header)
{
  Out io{p_Writer};
  io(p_Header.leadByte);
  io(p_Header.requestNumber);
  io(p_Header.stamp);
  io(p_Header.word);
  io(p_Header.packetType);
}
// pending: defined by H2
void writeRecord(WriteSerializer& p_Writer, const OnlinePlayerMessageSlot& p_Record, eMessageForm p_Form)
{
  Out io{p_Writer};
  if (p_Form == eMessageForm::Level)
  {
    writeLevelSlot(io, p_Record);
    return;
  }
  if (p_Form == eMessageForm::Playthrough)
    io(p_Record.messageId);
  io(p_Record.levelName);
  io(p_Record.storyPhase);
  io(p_Record.position);
  io(p_Record.rotation);
  io(p_Record.textId);
  io.bytes(p_Record.words, 3u);
  io(static_cast<uint8_t>((p_Record.partB << 4) | (p_Record.partA & 15u)));
  io(static_cast<uint8_t>((p_Record.partC << 4) | (p_Record.flag0 ? 1u : 0u)));
}
// pending: defined by H2
void writeRecord(WriteSerializer& p_Writer, const OnlineBannerRecord& p_Record, eBannerForm p_Form)
{
  Out io{p_Writer};
  switch (p_Form)
  {
  case eBannerForm::Read:
    writeBannerRead(io, p_Record);
    break;
  case eBannerForm::Own:
    io(p_Record.bannerId);
    io(p_Record.levelName);
    io(p_Record.storyPhase);
    io(p_Record.position);
    io(p_Record.rotation);
    io(p_Record.placementName);
    gear(io, p_Record.gear);
    io(p_Record.timesShown);
    io(p_Record.timesFound);
    io(p_Record.bannerRetired);
    break;
  case eBannerForm::Placed:
    io(p_Record.levelName);
    io(p_Record.storyPhase);
    io(p_Record.position);
    io(p_Record.rotation);
    io(p_Record.placementName);
    look(io, p_Record.look);
    gear(io, p_Record.gear);
    break;
  case eBannerForm::Touched:
    io(p_Record.bannerId);
    io(p_Record.tag);
    break;
  }
}
// pending: defined by H2
void writeRequest(WriteSerializer& p_Writer, const OnlineMessageRatingRequest& p_Request)
{
  Out io{p_Writer};
  io(p_Request.messageId);
  io(p_Request.ratingPositive);
  io(p_Request.tag);
}
// pending: defined by H2
void writeRequest(WriteSerializer& p_Writer, const OnlineDeathAvengedRequest& p_Request)
{
  Out io{p_Writer};
  io(p_Request.revengeId);
  io(p_Request.serverTag);
}
// pending: defined by H2
void writeRequest(WriteSerializer& p_Writer, const OnlineLevelRequest& p_Request, uint8_t p_Type)
{
  Out io{p_Writer};
  io(p_Request.levelName);
  io(p_Request.storyPhase);
  if (p_Type != kPacketLevelData0)
    return;
  io(p_Request.hasDeathReport);
  if (!p_Request.hasDeathReport)
    return;
  const OnlineDeathReport& d = p_Request.deathReport;
  io(d.playerPosition);
  io(d.reportPosition);
  io(d.killerName);
  io(d.killerArchetype);
  io(d.lastSkill);
  io(d.killerCreator);
  io(d.characterLevel);
  look(io, d.look);
  gear(io, d.gear);
  io(d.experience);
  io(d.stamina);
  io(d.staminaAbsolute);
  io(d.mana);
  io(d.manaAbsolute);
  io(static_cast<uint8_t>((d.killerCounts ? 1u : 0u) | (d.nearFlag ? 2u : 0u) | (d.questFlag ? 4u : 0u)));
}
// pending: defined by H2
void readRequest(ReadSerializer& p_Reader, OnlineLevelRequest& p_Request, uint8_t p_Type)
{
  In io{p_Reader};
  io(p_Request.levelName);
  io(p_Request.storyPhase);
  if (p_Type != kPacketLevelData0)
    return;
  io(p_Request.hasDeathReport);
  if (!p_Request.hasDeathReport)
    return;
  OnlineDeathReport& d = p_Request.deathReport;
  io(d.playerPosition);
  io(d.reportPosition);
  io(d.killerName);
  io(d.killerArchetype);
  io(d.lastSkill);
  io(d.killerCreator);
  io(d.characterLevel);
  look(io, d.look);
  gear(io, d.gear);
  io(d.experience);
  io(d.stamina);
  io(d.staminaAbsolute);
  io(d.mana);
  io(d.manaAbsolute);
  uint8_t flags = 0u;
  io(flags);
  d.killerCounts = (flags & 1u) != 0u;
  d.nearFlag = (flags & 2u) != 0u;
  d.questFlag = (flags & 4u) != 0u;
}
// pending: defined by H4
void writeRequest(WriteSerializer& p_Writer, const OnlineMilestoneRecord& p_Record) { (void)p_Writer, (void)p_Record; }
// pending: defined by H4
void writeRequest(WriteSerializer& p_Writer, const OnlineStatisticsRequest& p_Request) { (void)p_Writer, (void)p_Request; }
// pending: defined by H4
void readReply(ReadSerializer& p_Reader, OnlineStatisticsReply& p_Reply)
{
  In io{p_Reader};
  io(p_Reply.status);
}

// pending: defined by H2
void readReply(ReadSerializer& p_Reader, OnlineStatusReply& p_Reply)
{
  In io{p_Reader};
  io(p_Reply.status);
  if (p_Reply.type == kPacketAddPlayerMessage || p_Reply.type == kPacketBannerPlaced)
    io(p_Reply.accepted);
  if (p_Reply.type == kPacketBannerPlaced)
  {
    io(p_Reply.bannerId);
    io(p_Reply.extra);
  }
}
// pending: defined by H2
void writeReply(WriteSerializer& p_Writer, const OnlineStatusReply& p_Reply)
{
  Out io{p_Writer};
  io(p_Reply.status);
  if (p_Reply.type == kPacketAddPlayerMessage || p_Reply.type == kPacketBannerPlaced)
    io(p_Reply.accepted);
  if (p_Reply.type == kPacketBannerPlaced)
  {
    io(p_Reply.bannerId);
    io(p_Reply.extra);
  }
}
// pending: defined by H2
void readReply(ReadSerializer& p_Reader, OnlineLevelReply0& p_Reply)
{
  In io{p_Reader};
  io(p_Reply.status);
  counters(io, p_Reply.counters);
  for (auto& slot : p_Reply.slots)
    readLevelSlot(io, slot);
}
// pending: defined by H2
void writeReply(WriteSerializer& p_Writer, const OnlineLevelReply0& p_Reply)
{
  Out io{p_Writer};
  io(p_Reply.status);
  counters(io, p_Reply.counters);
  for (const auto& slot : p_Reply.slots)
    writeLevelSlot(io, slot);
}
// pending: defined by H2
void readReply(ReadSerializer& p_Reader, OnlineLevelReply1& p_Reply)
{
  In io{p_Reader};
  io(p_Reply.status);
  corpse(io, p_Reply.corpse);
  revenge(io, p_Reply.revengeEnemy);
  for (auto& slot : p_Reply.slots)
    readLevelSlot(io, slot);
}
// pending: defined by H2
void writeReply(WriteSerializer& p_Writer, const OnlineLevelReply1& p_Reply)
{
  Out io{p_Writer};
  io(p_Reply.status);
  corpse(io, p_Reply.corpse);
  revenge(io, p_Reply.revengeEnemy);
  for (const auto& slot : p_Reply.slots)
    writeLevelSlot(io, slot);
}
// pending: defined by H2
void readReply(ReadSerializer& p_Reader, OnlineLevelReply2& p_Reply)
{
  In io{p_Reader};
  io(p_Reply.status);
  readBannerRead(io, p_Reply.banner);
  for (auto& slot : p_Reply.slots)
    readLevelSlot(io, slot);
}
// pending: defined by H2
void writeReply(WriteSerializer& p_Writer, const OnlineLevelReply2& p_Reply)
{
  Out io{p_Writer};
  io(p_Reply.status);
  writeBannerRead(io, p_Reply.banner);
  for (const auto& slot : p_Reply.slots)
    writeLevelSlot(io, slot);
}
// pending: defined by H2
void readReply(ReadSerializer& p_Reader, OnlineEnemyRespawnReply& p_Reply)
{
  In io{p_Reader};
  io(p_Reply.status);
  counters(io, p_Reply.counters);
  revenge(io, p_Reply.revengeEnemy);
  readBannerRead(io, p_Reply.banner);
}
// pending: defined by H2
void writeReply(WriteSerializer& p_Writer, const OnlineEnemyRespawnReply& p_Reply)
{
  Out io{p_Writer};
  io(p_Reply.status);
  counters(io, p_Reply.counters);
  revenge(io, p_Reply.revengeEnemy);
  writeBannerRead(io, p_Reply.banner);
}
// pending: defined by H2
void readReply(ReadSerializer& p_Reader, OnlineGameplayReply& p_Reply)
{
  In io{p_Reader};
  io(p_Reply.status);
  counters(io, p_Reply.counters);
}
// pending: defined by H2
void writeReply(WriteSerializer& p_Writer, const OnlineGameplayReply& p_Reply)
{
  Out io{p_Writer};
  io(p_Reply.status);
  counters(io, p_Reply.counters);
}
// pending: defined by H2
void readReply(ReadSerializer& p_Reader, OnlinePlaythroughReply& p_Reply)
{
  In io{p_Reader};
  io(p_Reply.status);
  OnlineBannerRecord& b = p_Reply.ownBanner;
  io(b.bannerId);
  io(b.levelName);
  io(b.storyPhase);
  io(b.position);
  io(b.rotation);
  io(b.placementName);
  gear(io, b.gear);
  io(b.timesShown);
  io(b.timesFound);
  io(b.bannerRetired);
  b.tag = 0u;
  for (auto& e : p_Reply.entries)
  {
    io(e.messageId);
    io(e.levelName);
    io(e.storyPhase);
    io(e.position);
    io(e.rotation);
    io(e.textId);
    io.bytes(e.words, 3u);
    uint8_t packed1 = 0u, packed2 = 0u;
    io(packed1);
    io(packed2);
    e.partA = packed1 & 15u;
    e.partB = packed1 >> 4;
    e.partC = packed2 >> 4;
    e.flag0 = (packed2 & 1u) != 0u;
    e.valid = e.messageId >= 0;
    e.flagLocal = false;
    e.flag1 = true;
    e.rated = false;
    e.ratingPositive = false;
    e.tag = 0u;
  }
}
// pending: defined by H2
void writeReply(WriteSerializer& p_Writer, const OnlinePlaythroughReply& p_Reply)
{
  Out io{p_Writer};
  io(p_Reply.status);
  writeRecord(p_Writer, p_Reply.ownBanner, eBannerForm::Own);
  for (const auto& e : p_Reply.entries)
    writeRecord(p_Writer, e, eMessageForm::Playthrough);
}

// pending: defined by H3
namespace BuffedEnemies
{
void init() {}
void update(float) {}
void setDebugViewEnabled(bool) {}
void onPlayerNamesUpdated() {}
void clearData() {}
void updateData(int32_t, uint32_t, uint64_t, uint8_t) {}
void onLevelLoaded() {}
bool isBuffedEnemy(const Tessel::Core::GameObject*) { return false; }
} // namespace BuffedEnemies
// pending: defined by H3
void PlayerBanners::init() {}
void PlayerBanners::update(float) {}
void PlayerBanners::setDebugViewEnabled(bool) {}
void PlayerBanners::onPlayerNamesUpdated() {}
void PlayerBanners::setOwnBannerId(int32_t) {}
void PlayerBanners::clearRemoteBanner() {}
void PlayerBanners::setRemoteBanner(const OnlineBannerRecord&) {}
void PlayerBanners::clearOwnBanner() {}
void PlayerBanners::setOwnBanner(const OnlineBannerRecord&) {}
void PlayerBanners::updateOwnBannerCounters(int32_t, uint16_t, uint16_t, bool, bool) {}
void PlayerBanners::refreshOwnBannerIfChanged() {}
void PlayerBanners::applyRemoteBanner() {}
void PlayerBanners::refreshOwnBanner() {}
// pending: defined by H7
void PlayerCorpses::init() {}
void PlayerCorpses::update(float) {}
void PlayerCorpses::setDebugViewEnabled(bool) {}
void PlayerCorpses::clear() {}
void PlayerCorpses::setData(const OnlineCorpseRecord&) {}
void PlayerCorpses::updateData() {}
void PlayerCorpses::onPlayerNamesUpdated() {}
float PlayerGhost::getDroppedExperience() const { return amount; }
bool PlayerGhost::hasRecentDeath() const { return false; }
void capturePlayerLook(Tessel::Core::GameObject*, OnlinePlayerLookRecord&) {}
void capturePlayerGear(Tessel::Core::GameObject*, Tessel::Core::GameObject*, OnlinePlayerGearRecord&) {}
// pending: defined by H5
void PlayerMessages::init() {}
void PlayerMessages::update(float) {}
void PlayerMessages::setLikeCounts(uint16_t, uint16_t) {}
void PlayerMessages::clearReceivedMessages(int32_t, int32_t) {}
void PlayerMessages::setReceivedMessage(int32_t, const OnlinePlayerMessageSlot&) {}
void PlayerMessages::clearOwnMessages() {}
void PlayerMessages::setOwnMessage(int32_t, const OnlinePlayerMessageSlot&) {}
void PlayerMessages::clearForOfflineFallback() {}
void PlayerMessages::placeMessagesForLevel() {}
void PlayerMessages::rewardLikes() {}
void PlayerMessages::onPlayerNamesUpdated() {}
// pending: defined by H4
void OnlineStatistics::applyReply(const OnlineStatisticsReply&) {}
void OnlineStatistics::discardReply() {}
} // namespace Vantrel
