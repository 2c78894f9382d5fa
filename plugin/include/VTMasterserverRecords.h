#pragma once
// Every packet the game exchanges with the master server, field by field: the two client
// headers that open each request, the records several packets share, and the payload of each
// request and reply. The same code writes and reads both directions, so the game and the
// project's master server agree on every byte.
//
// Writers write a field only while the serializer's failure flag is clear; readers test the
// reader's failure flag before each field and read nothing more once it is set. A reply record
// is constructed with its type byte and identity rotations; the values a form sets on reading
// are set whether or not the read succeeds.

#include "TesselFoundationNetUtils.h"
#include "TesselNetworkingMasterserverConnection.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

namespace Vantrel
{
using Tessel::Foundation::NetUtils::ReadSerializer;
using Tessel::Foundation::NetUtils::WriteSerializer;

// Packet types: the same value names a request and its reply.
constexpr uint8_t kPacketAddPlayerMessage = 30u;
constexpr uint8_t kPacketRatePlayerMessage = 31u;
constexpr uint8_t kPacketPlayerDeathAvenged = 35u;
constexpr uint8_t kPacketBannerPlaced = 36u;
constexpr uint8_t kPacketBannerTouched = 37u;
constexpr uint8_t kPacketMilestoneEvent = 48u;
constexpr uint8_t kPacketStatistics = 49u;
constexpr uint8_t kPacketLevelData0 = 50u;
constexpr uint8_t kPacketLevelData1 = 51u;
constexpr uint8_t kPacketLevelData2 = 52u;
constexpr uint8_t kPacketEnemyRespawnData = 53u;
constexpr uint8_t kPacketGameplayData = 54u;
constexpr uint8_t kPacketPlaythroughData = 55u;

// ---- shared records ----

struct OnlinePlayerLookRecord
{
  bool variant = false;
  uint8_t baseMesh = 0u;
  uint8_t face = 0u;
  uint8_t hair = 0u;
  uint8_t attachment = 0u;
  uint32_t skinTint = 0u;
  uint32_t hairTint = 0u;
  uint32_t eyeTint = 0u;
  uint32_t eyebrowTint = 0u;
  float age = 0.0f;
  uint8_t outfit = 0u;
};

struct OnlinePlayerGearRecord
{
  uint32_t weapon = 0u;
  uint32_t droneType = 0u;
  uint32_t gearPieces[7] = {};
  // -1 in reply 51: there is no corpse.
  int32_t gearValue = 0;
};

struct OnlineRevengeEnemyRecord
{
  int32_t revengeId = -1;
  uint32_t spawnerName = 0u;
  uint64_t victimPlayerId = 0u;
  uint8_t serverTag = 0u;
};

struct OnlineCountersRecord
{
  uint16_t messageLikes = 0u;
  uint16_t messageLikesBaseline = 0u;
  uint16_t eventCount = 0u;
  int32_t bannerId = -1;
  uint16_t timesShown = 0u;
  uint16_t timesFound = 0u;
  bool bannerRetired = false;
};

struct OnlineBannerRecord
{
  int32_t bannerId = -1;
  uint32_t levelName = 0u;
  uint8_t storyPhase = 0u;
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  uint32_t placementName = 0u;
  OnlinePlayerLookRecord look;
  OnlinePlayerGearRecord gear;
  uint16_t timesShown = 0u;
  uint16_t timesFound = 0u;
  bool bannerRetired = false;
  uint64_t playerId = 0u;
  uint8_t tag = 0u;
};

// The wire forms of a banner.
enum class eBannerForm : uint8_t
{
  Read,   // replies 52 and 53
  Own,    // reply 55
  Placed, // request 36
  Touched // request 37
};

// One player message. flagLocal marks a message of this player (never rated); rated and
// ratingPositive record this player's rating of it.
struct OnlinePlayerMessageSlot
{
  bool valid = false;
  int32_t messageId = -1;
  uint32_t levelName = 0u;
  uint8_t storyPhase = 0u;
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  uint32_t textId = 0u;
  uint8_t words[3] = {};
  uint8_t partA = 0u; // 4 bits
  uint8_t partB = 0u; // 4 bits
  uint8_t partC = 0u; // 4 bits
  bool flag0 = false;
  bool flagLocal = false;
  bool flag1 = false;
  bool rated = false;
  bool ratingPositive = false;
  uint64_t authorId = 0u;
  uint8_t tag = 0u;
};

// The wire forms of a message.
enum class eMessageForm : uint8_t
{
  Level,       // replies 50, 51, 52
  Playthrough, // reply 55
  NewMessage   // request 30
};

// The optional tail of request 50.
struct OnlineDeathReport
{
  glm::vec3 playerPosition{0.0f};
  glm::vec3 reportPosition{0.0f};
  uint32_t killerName = 0u;
  uint32_t killerArchetype = 0u;
  uint32_t lastSkill = 0u;
  uint32_t killerCreator = 0u;
  uint32_t characterLevel = 0u;
  OnlinePlayerLookRecord look;
  OnlinePlayerGearRecord gear;
  float experience = 0.0f;
  float stamina = 0.0f;
  int32_t staminaAbsolute = 0;
  float mana = 0.0f;
  int32_t manaAbsolute = 0;
  bool killerCounts = false;
  bool nearFlag = false;
  bool questFlag = false;
};

// ---- request payloads (what the server reads) ----

struct OnlineMessageRatingRequest // 31
{
  int32_t messageId = -1;
  bool ratingPositive = false;
  uint8_t tag = 0u;
};

struct OnlineDeathAvengedRequest // 35
{
  int32_t revengeId = -1;
  uint8_t serverTag = 0u;
};

struct OnlineLevelRequest // 50 (with the optional report), 51, 52, 53
{
  uint32_t levelName = 0u;
  uint8_t storyPhase = 0u;
  bool hasDeathReport = false;
  OnlineDeathReport deathReport;
};

// ---- reply payloads ----

struct OnlineStatusReply // 30, 31, 35, 37, 48; 30 adds a bool, 36 a bool, the banner id and a byte
{
  explicit OnlineStatusReply(uint8_t p_Type = 0u) : type(p_Type) {}
  uint8_t type;
  bool status = false;
  bool accepted = false;
  int32_t bannerId = -1;
  uint8_t extra = 0u;
};

struct OnlineCorpseRecord
{
  glm::vec3 position{0.0f};
  OnlinePlayerLookRecord look;
  OnlinePlayerGearRecord gear;
  uint64_t ownerId = 0u;
};

struct OnlineLevelReply0 // 50
{
  uint8_t type = kPacketLevelData0;
  bool status = false;
  OnlineCountersRecord counters;
  OnlinePlayerMessageSlot slots[19];
};

struct OnlineLevelReply1 // 51
{
  uint8_t type = kPacketLevelData1;
  bool status = false;
  OnlineCorpseRecord corpse;
  OnlineRevengeEnemyRecord revengeEnemy;
  OnlinePlayerMessageSlot slots[17];
};

struct OnlineLevelReply2 // 52
{
  uint8_t type = kPacketLevelData2;
  bool status = false;
  OnlineBannerRecord banner;
  OnlinePlayerMessageSlot slots[14];
};

struct OnlineEnemyRespawnReply // 53
{
  uint8_t type = kPacketEnemyRespawnData;
  bool status = false;
  OnlineCountersRecord counters;
  OnlineRevengeEnemyRecord revengeEnemy;
  OnlineBannerRecord banner;
};

struct OnlineGameplayReply // 54
{
  uint8_t type = kPacketGameplayData;
  bool status = false;
  OnlineCountersRecord counters;
};

struct OnlinePlaythroughReply // 55
{
  uint8_t type = kPacketPlaythroughData;
  bool status = false;
  OnlineBannerRecord ownBanner;
  OnlinePlayerMessageSlot entries[15];
};

// ---- headers ----

// False when the plain header cannot be written (code 64 or more, blob longer than 32):
// nothing further may be written and the request is not sent.
bool writePlainHeader(WriteSerializer& p_Writer, const Tessel::Networking::HeaderClientPlain& p_Header);
bool readPlainHeader(ReadSerializer& p_Reader, Tessel::Networking::HeaderClientPlain& p_Header);
void writeCryptHeader(WriteSerializer& p_Writer, const Tessel::Networking::HeaderClientCrypt& p_Header);
bool readCryptHeader(ReadSerializer& p_Reader, Tessel::Networking::HeaderClientCrypt& p_Header);

// ---- records ----

void writeRecord(WriteSerializer& p_Writer, const OnlinePlayerLookRecord& p_Record);
void readRecord(ReadSerializer& p_Reader, OnlinePlayerLookRecord& p_Record);
void writeRecord(WriteSerializer& p_Writer, const OnlinePlayerGearRecord& p_Record);
void readRecord(ReadSerializer& p_Reader, OnlinePlayerGearRecord& p_Record);
void writeRecord(WriteSerializer& p_Writer, const OnlineRevengeEnemyRecord& p_Record);
void readRecord(ReadSerializer& p_Reader, OnlineRevengeEnemyRecord& p_Record);
void writeRecord(WriteSerializer& p_Writer, const OnlineCountersRecord& p_Record);
void readRecord(ReadSerializer& p_Reader, OnlineCountersRecord& p_Record);
void writeRecord(WriteSerializer& p_Writer, const OnlineCorpseRecord& p_Record);
void readRecord(ReadSerializer& p_Reader, OnlineCorpseRecord& p_Record);
void writeRecord(WriteSerializer& p_Writer, const OnlineDeathReport& p_Record);
void readRecord(ReadSerializer& p_Reader, OnlineDeathReport& p_Record);
void writeRecord(WriteSerializer& p_Writer, const OnlineBannerRecord& p_Record, eBannerForm p_Form);
void readRecord(ReadSerializer& p_Reader, OnlineBannerRecord& p_Record, eBannerForm p_Form);
void writeRecord(WriteSerializer& p_Writer, const OnlinePlayerMessageSlot& p_Record, eMessageForm p_Form);
void readRecord(ReadSerializer& p_Reader, OnlinePlayerMessageSlot& p_Record, eMessageForm p_Form);

// ---- request payloads (the game writes them after the crypt header, the server reads them) ----

void writeRequest(WriteSerializer& p_Writer, const OnlineMessageRatingRequest& p_Request);
void readRequest(ReadSerializer& p_Reader, OnlineMessageRatingRequest& p_Request);
void writeRequest(WriteSerializer& p_Writer, const OnlineDeathAvengedRequest& p_Request);
void readRequest(ReadSerializer& p_Reader, OnlineDeathAvengedRequest& p_Request);
// Type 50 writes the death-report flag and the report; 51, 52 and 53 only the level and phase.
void writeRequest(WriteSerializer& p_Writer, const OnlineLevelRequest& p_Request, uint8_t p_Type);
void readRequest(ReadSerializer& p_Reader, OnlineLevelRequest& p_Request, uint8_t p_Type);

// ---- reply payloads (the server writes them, the game reads them) ----

void writeReply(WriteSerializer& p_Writer, const OnlineStatusReply& p_Reply);
void readReply(ReadSerializer& p_Reader, OnlineStatusReply& p_Reply);
void writeReply(WriteSerializer& p_Writer, const OnlineLevelReply0& p_Reply);
void readReply(ReadSerializer& p_Reader, OnlineLevelReply0& p_Reply);
void writeReply(WriteSerializer& p_Writer, const OnlineLevelReply1& p_Reply);
void readReply(ReadSerializer& p_Reader, OnlineLevelReply1& p_Reply);
void writeReply(WriteSerializer& p_Writer, const OnlineLevelReply2& p_Reply);
void readReply(ReadSerializer& p_Reader, OnlineLevelReply2& p_Reply);
void writeReply(WriteSerializer& p_Writer, const OnlineEnemyRespawnReply& p_Reply);
void readReply(ReadSerializer& p_Reader, OnlineEnemyRespawnReply& p_Reply);
void writeReply(WriteSerializer& p_Writer, const OnlineGameplayReply& p_Reply);
void readReply(ReadSerializer& p_Reader, OnlineGameplayReply& p_Reply);
void writeReply(WriteSerializer& p_Writer, const OnlinePlaythroughReply& p_Reply);
void readReply(ReadSerializer& p_Reader, OnlinePlaythroughReply& p_Reply);
} // namespace Vantrel
