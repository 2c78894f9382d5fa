// The master-server client's senders: one per request type, each building its packet in the
// transport's shared buffer, and the level request that gathers the death report.

#include "VTMasterserverConnection.h"
#include "VTAppModuleAccess.h"

#include "VTApplicationModule.h"
#include "VTMasterserverConnectionState.h"
#include "VTMasterserverRecords.h"
#include "VTOnlineBuffedEnemies.h"
#include "VTOnlinePlayerLook.h"
#include "VTOnlineStatisticsRecords.h"
#include "VTPlayerGhost.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreGameObject.h"
#include "TesselCorePlatformContext.h"
#include "TesselFoundationStringUtil.h"
#include "TesselNetworkingMasterserverConnection.h"

namespace Vantrel::VTMasterserverConnection
{
using Tessel::Foundation::String;
using Tessel::Foundation::StringUtil;
using Tessel::Networking::HeaderClientCrypt;
using Tessel::Networking::HeaderClientPlain;
using Tessel::Networking::MasterserverConnection;

namespace
{
// The killer's stats flag that keeps a death from counting for a revenge enemy.
constexpr uint32_t kKillerDoesNotCount = 0x100000u;

// The common send sequence: headers, payload, then the transport; p_Sender names the caller
// in the overflow log line.
template <typename WritePayload>
bool sendPacket(uint8_t p_Type, const char* p_Sender, const String& p_Description, WritePayload p_WritePayload)
{
  HeaderClientPlain plain;
  HeaderClientCrypt crypt;
  // A refusal ends the send before the shared buffer is touched, so its contents and positions
  // stay as they were.
  if (!MasterserverConnection::preparePacketHeader(plain, crypt, p_Type))
    return false;
  Tessel::Foundation::NetUtils::LinearBuffer& buffer = MasterserverConnection::_getBuffer();
  // All senders here write into the same buffer, so it is rewound for each packet. Without this
  // the new packet would follow the bytes of the last one, and an overflow left from that one
  // would make the check below refuse this one.
  buffer.writePosition = 0u;
  buffer.overflow = false;
  buffer.readPosition = 0u;
  WriteSerializer writer(buffer);
  bool written = writePlainHeader(writer, plain);
  uint32_t cryptOffset = 0u;
  if (written)
  {
    // Taken after the plain header with its padding and before the crypt header, so it is the
    // position where the second header starts. The transport gets it as an argument; a field
    // written between these two steps would move the boundary.
    cryptOffset = buffer.writePosition;
    writeCryptHeader(writer, crypt);
    // The payload callback runs here, before sendPacket returns. That is why the callers' lambdas
    // can capture their local requests by reference.
    p_WritePayload(writer);
    written = !writer.failed;
  }
  // Two signs are checked: writer.failed, which writePlainHeader sets for a header it refuses, and
  // buffer.overflow on the buffer itself. put looks only at the first, so the second has to be
  // tested here before anything is sent.
  if (written && !buffer.overflow)
    return MasterserverConnection::_sendSync(buffer, crypt.packetType, crypt.requestNumber, cryptOffset, plain.blob,
                                             plain.blobLength, true, p_Description.c_str(), false);
  logClient(p_Sender, __LINE__, 1, "Buffer overflow while assembling packet of type " + StringUtil::toString(uint32_t(p_Type)));
  return false;
}

String levelText(Name32 p_Level)
{
  return StringUtil::toString(p_Level);
}

// Fills the part that all level requests share. The level travels as the hash of its name; the
// readable name goes only into the description text. Callers that send a death report add it
// afterwards.
OnlineLevelRequest levelRequest(Name32 p_Level, uint8_t p_StoryPhase)
{
  OnlineLevelRequest request;
  request.levelName = p_Level.getHash();
  request.storyPhase = p_StoryPhase;
  return request;
}

// Gathers the report from the player, the killer and the ghost. Each source may be missing: a null
// module, player, killer or component leaves 0 or a zero position in the fields that depend on it,
// so the report can be sent in any case.
void buildDeathReport(OnlineDeathReport& p_Report, const glm::vec3& p_ReportPosition, Tessel::Core::GameObject* p_Killer,
                      bool p_NearFlag, bool p_QuestFlag)
{
  using Tessel::Core::ActorControllerComponent;
  using Tessel::Core::CharacterStatsComponent;
  using Tessel::Core::GameObject;
  VantrelAppModule* module = appModule();
  GameObject* player = module != nullptr ? module->getPlayer() : nullptr;
  const CharacterStatsComponent* playerStats = player != nullptr ? player->findComponent<CharacterStatsComponent>() : nullptr;
  GameObject* killer = p_Killer;
  // When the player counts as his own killer, the last elemental affector takes the blame instead.
  // This may give null, and then the killer's name, archetype and creator all become 0 and
  // killerCounts becomes false. Without player stats the player stays the killer.
  if (killer != nullptr && killer == player && playerStats != nullptr)
    killer = playerStats->getLastElementalAffector();
  // Looked up after the replacement above, so the stats belong to the final killer and not to the
  // one passed in.
  const CharacterStatsComponent* killerStats = killer != nullptr ? killer->findComponent<CharacterStatsComponent>() : nullptr;

  p_Report.playerPosition = player != nullptr ? player->getWorldPosition() : glm::vec3(0.0f);
  p_Report.reportPosition = p_ReportPosition;
  p_Report.killerName = killer != nullptr ? killer->getName().getHash() : 0u;
  // The archetype needs two steps, stats and then blueprint, and either can be missing; the hash
  // is 0 in both cases.
  const Tessel::Core::CharacterStatsBlueprint* blueprint = killerStats != nullptr ? killerStats->getCharacterStatsBlueprint() : nullptr;
  p_Report.killerArchetype = blueprint != nullptr ? blueprint->getArchetypeName().getHash() : 0u;
  const ActorControllerComponent* actor = player != nullptr ? player->findComponent<ActorControllerComponent>() : nullptr;
  // Read from the player's own controller, not from the killer: it is the skill that last affected
  // the player.
  p_Report.lastSkill = actor != nullptr ? actor->getSkillNameLastAffectedBy().getHash() : 0u;
  // The object that created the killer, if there is one, is reported beside the killer itself.
  const GameObject* creator = killer != nullptr ? killer->getCreator() : nullptr;
  p_Report.killerCreator = creator != nullptr ? creator->getName().getHash() : 0u;
  p_Report.characterLevel = playerStats != nullptr ? playerStats->getCharacterLevel() : 0u;

  if (player != nullptr)
  {
    // The module needs no check of its own here: the player was taken from it, so a player that is
    // not null means the module is there too.
    capturePlayerLook(player, p_Report.look);
    capturePlayerGear(player, module->getPlayerDrone(), p_Report.gear);
  }

  // While the ghost still holds the experience of the last death, that is what was lost.
  const PlayerGhost* ghost = module != nullptr ? &module->getPlayerGhost() : nullptr;
  // Either sign is enough to take the ghost's amount. With a recent death and 0 dropped, 0 is
  // reported; with no recent death and 250 dropped, 250 is reported. Only when both signs are
  // missing does the player's current experience count.
  if (ghost != nullptr && (ghost->hasRecentDeath() || ghost->getDroppedExperience() > 0.0f))
    p_Report.experience = ghost->getDroppedExperience();
  else
    p_Report.experience = playerStats != nullptr ? playerStats->getCurrentExperience() : 0.0f;
  p_Report.stamina = playerStats != nullptr ? playerStats->getStamina() : 0.0f;
  p_Report.staminaAbsolute = playerStats != nullptr ? playerStats->getStaminaAbsolute() : 0;
  p_Report.mana = playerStats != nullptr ? playerStats->getMana() : 0.0f;
  p_Report.manaAbsolute = playerStats != nullptr ? playerStats->getManaAbsolute() : 0;

  // Three conditions must hold: the killer has stats, the kKillerDoesNotCount bit is clear, and it
  // is not a buffed enemy. The stats check comes first, as the flags are read through that
  // pointer; it also keeps a null killer from reaching isBuffedEnemy.
  p_Report.killerCounts = killerStats != nullptr && (killerStats->getFlags() & kKillerDoesNotCount) == 0u &&
                          !BuffedEnemies::isBuffedEnemy(killer);
  p_Report.nearFlag = p_NearFlag;
  p_Report.questFlag = p_QuestFlag;
}
} // namespace

bool sendPlayerMessage(const OnlinePlayerMessageSlot& p_Message)
{
  // The NewMessage form leaves out the message id, the author and the tag, so whatever the slot
  // holds there is not sent.
  return sendPacket(kPacketAddPlayerMessage, "Vantrel::VTMasterserverConnection::sendPlayerMessage", "Add player message",
                    [&](WriteSerializer& p_Writer) { writeRecord(p_Writer, p_Message, eMessageForm::NewMessage); });
}

bool sendPlayerMessageRating(int32_t p_MessageId, bool p_RatingPositive, uint8_t p_Tag)
{
  // The three arguments are put into a request record so that the byte order stays in writeRequest
  // alone, next to the matching reader.
  OnlineMessageRatingRequest request;
  request.messageId = p_MessageId;
  request.ratingPositive = p_RatingPositive;
  request.tag = p_Tag;
  return sendPacket(kPacketRatePlayerMessage, "Vantrel::VTMasterserverConnection::sendPlayerMessageRating",
                    "Rate player message #" + StringUtil::toString(p_MessageId),
                    [&](WriteSerializer& p_Writer) { writeRequest(p_Writer, request); });
}

bool sendPlayerDeathAvenged(int32_t p_RevengeId, uint8_t p_ServerTag)
{
  OnlineDeathAvengedRequest request;
  request.revengeId = p_RevengeId;
  request.serverTag = p_ServerTag;
  return sendPacket(kPacketPlayerDeathAvenged, "Vantrel::VTMasterserverConnection::sendPlayerDeathAvenged", "Player death avenged",
                    [&](WriteSerializer& p_Writer) { writeRequest(p_Writer, request); });
}

bool sendBannerPlaced(const OnlineBannerRecord& p_Banner)
{
  // The Placed form sends the level, the place, the look and the gear but no banner id; the reply
  // to this packet type has a field for the id.
  return sendPacket(kPacketBannerPlaced, "Vantrel::VTMasterserverConnection::sendBannerPlaced", "Placed player banner",
                    [&](WriteSerializer& p_Writer) { writeRecord(p_Writer, p_Banner, eBannerForm::Placed); });
}

bool sendBannerTouched(const OnlineBannerRecord& p_Banner)
{
  // Only the banner id and the tag are sent in this form, so the other fields of p_Banner need not
  // be filled.
  return sendPacket(kPacketBannerTouched, "Vantrel::VTMasterserverConnection::sendBannerTouched", "Touched player banner",
                    [&](WriteSerializer& p_Writer) { writeRecord(p_Writer, p_Banner, eBannerForm::Touched); });
}

// The packet type comes from the record itself, so one sender serves several milestone types. The
// caller must set p_Record.type before the call.
bool sendMilestoneEvent(const OnlineMilestoneRecord& p_Record)
{
  return sendPacket(p_Record.type, "Vantrel::VTMasterserverConnection::sendMilestoneEvent", "Milestone event",
                    [&](WriteSerializer& p_Writer) { writeRequest(p_Writer, p_Record); });
}

bool requestOnlineStats(const OnlineStatisticsRequest& p_Request)
{
  // As with milestones, the type in p_Request selects the packet type.
  return sendPacket(p_Request.type, "Vantrel::VTMasterserverConnection::requestOnlineStats", "Statistics request",
                    [&](WriteSerializer& p_Writer) { writeRequest(p_Writer, p_Request); });
}

bool sendLevelRequest0Packet(Name32 p_Level, uint8_t p_StoryPhase, const OnlineDeathReport* p_DeathReport)
{
  // A request still under way counts as a success and nothing is sent. requestLevelData depends on
  // this: its chain goes on to the next packet instead of stopping here.
  if (s_levelRequest0Pending)
    return true;
  s_levelRequest0Pending = true;
  OnlineLevelRequest request = levelRequest(p_Level, p_StoryPhase);
  // The flag follows the pointer: null means no report, and writeRequest then writes only the
  // flag. With a report, the record is copied into the request, so the pointer is not needed after
  // this call.
  request.hasDeathReport = p_DeathReport != nullptr;
  if (p_DeathReport != nullptr)
    request.deathReport = *p_DeathReport;
  return sendPacket(kPacketLevelData0, "Vantrel::VTMasterserverConnection::sendLevelRequest0Packet",
                    "Request type 0 for level '" + levelText(p_Level) + "'",
                    [&](WriteSerializer& p_Writer) { writeRequest(p_Writer, request, kPacketLevelData0); });
}

bool sendLevelRequest1Packet(Name32 p_Level, uint8_t p_StoryPhase)
{
  // Type 1 has a pending flag of its own, so it can be sent while a type 0 or type 2 request is
  // still open.
  if (s_levelRequest1Pending)
    return true;
  s_levelRequest1Pending = true;
  const OnlineLevelRequest request = levelRequest(p_Level, p_StoryPhase);
  // The type is passed to writeRequest as well as to sendPacket: for types other than
  // kPacketLevelData0 the payload ends after the level and the phase.
  return sendPacket(kPacketLevelData1, "Vantrel::VTMasterserverConnection::sendLevelRequest1Packet",
                    "Request type 1 for level '" + levelText(p_Level) + "'",
                    [&](WriteSerializer& p_Writer) { writeRequest(p_Writer, request, kPacketLevelData1); });
}

bool sendLevelRequest2Packet(Name32 p_Level, uint8_t p_StoryPhase)
{
  if (s_levelRequest2Pending)
    return true;
  // Raised before the send, so that a second call made while the flag is up returns at the check
  // above.
  s_levelRequest2Pending = true;
  const OnlineLevelRequest request = levelRequest(p_Level, p_StoryPhase);
  return sendPacket(kPacketLevelData2, "Vantrel::VTMasterserverConnection::sendLevelRequest2Packet",
                    "Request type 2 for level '" + levelText(p_Level) + "'",
                    [&](WriteSerializer& p_Writer) { writeRequest(p_Writer, request, kPacketLevelData2); });
}

bool requestEnemyRespawnData(Name32 p_Level, uint8_t p_StoryPhase)
{
  // Limits how often the packet goes out. At 12.0 the call returns true without sending; at
  // exactly 30.0 it sends, since the comparison is strict. A true result therefore does not prove
  // that a packet left.
  if (s_secondsSinceRespawnRequest < 30.0f)
    return true;
  s_resetDataRequested = true;
  // Starts the wait anew, so the next call is held back until the counter has reached 30 again.
  s_secondsSinceRespawnRequest = 0.0f;
  s_enemyRespawnRequestPending = true;
  const OnlineLevelRequest request = levelRequest(p_Level, p_StoryPhase);
  return sendPacket(kPacketEnemyRespawnData, "Vantrel::VTMasterserverConnection::requestEnemyRespawnData",
                    "Request enemy respawn data for level '" + levelText(p_Level) + "'",
                    [&](WriteSerializer& p_Writer) { writeRequest(p_Writer, request, kPacketEnemyRespawnData); });
}

bool requestGameplayData()
{
  // No payload: the packet consists of the two headers, and the packet type alone says what is
  // wanted. No pending flag is set or checked, so every call tries to send.
  return sendPacket(kPacketGameplayData, "Vantrel::VTMasterserverConnection::requestGameplayData", "Request gameplay data",
                    [](WriteSerializer&) {});
}

bool requestPlaythroughData()
{
  // The flag is raised but not checked, unlike in the level requests, so a second call sends a
  // second packet.
  s_playthroughRequestPending = true;
  return sendPacket(kPacketPlaythroughData, "Vantrel::VTMasterserverConnection::requestPlaythroughData", "Request playthrough data",
                    [](WriteSerializer&) {});
}

// Sends the three level requests in order. p_ReportPosition, p_Killer and the two flags matter
// only when p_WithDeathReport is true.
bool requestLevelData(Name32 p_Level, uint8_t p_StoryPhase, bool p_WithDeathReport, const glm::vec3& p_ReportPosition,
                      Tessel::Core::GameObject* p_Killer, bool p_NearFlag, bool p_QuestFlag)
{
  Tessel::Core::PlatformContext::resetPlayerNameLUT();
  // Lives on the stack for the length of this call. That is enough, as sendLevelRequest0Packet
  // copies the report before it sends.
  OnlineDeathReport report;
  if (p_WithDeathReport)
    buildDeathReport(report, p_ReportPosition, p_Killer, p_NearFlag, p_QuestFlag);
  // The && chain stops at the first failure: if type 0 fails, types 1 and 2 are not tried and
  // their pending flags stay as they were. The death report goes with type 0 only.
  return sendLevelRequest0Packet(p_Level, p_StoryPhase, p_WithDeathReport ? &report : nullptr) &&
         sendLevelRequest1Packet(p_Level, p_StoryPhase) && sendLevelRequest2Packet(p_Level, p_StoryPhase);
}
} // namespace Vantrel::VTMasterserverConnection
