#pragma once
// The game side of the master server: registers the packet and tick callbacks with the engine's
// connection, sends the requests of every online feature, dispatches each reply to the feature
// it belongs to, collects the player ids whose names must be looked up, shows the connection
// notices, and decides at each level load whether online data or the offline fallback is used.
// File-scope state on the game thread; nothing is locked.

#include "TesselFoundationName32.h"
#include "TesselFoundationNetUtils.h"
#include "TesselFoundationMemory.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace Tessel::Core
{
class GameObject;
} // namespace Tessel::Core

namespace Vantrel
{
struct OnlinePlayerMessageSlot;
struct OnlineBannerRecord;
struct OnlineDeathReport;
struct OnlineMilestoneRecord;
struct OnlineStatisticsRequest;

namespace VTMasterserverConnection
{
using Tessel::Foundation::Name32;

// ---- client: start-up, frame, replies, level cycle ----
void init();
// The module's teardown: the online features drop what they hold of the game that goes (the
// message shapes belong to the shape manager, which goes with it).
void shutdown();
void update(float p_Seconds);
bool onPacketReceived(uint8_t p_Type, uint16_t p_RequestNumber, uint16_t p_Epoch,
                      Tessel::Foundation::NetUtils::ReadSerializer& p_Reader, const Tessel::Foundation::String& p_Text);
void onTick(float p_Seconds);
// True unless the connection is offline.
bool applyLoadingData();
bool applyResetData();
bool isLoadingDataReady();

// ---- client: player names, notices, saved counters ----
void addPlayerNameRequest(uint64_t p_PlayerId);
void requestPlayerNames();
void onPlayerNamesRetrieved(bool p_Success);
bool isNameFallbackAllowed();
void reportHiddenContent();
void resetHiddenContentNotice();
void showServerEventNotice();
uint16_t getNotifiedEventCount();
void setNotifiedEventCount(uint16_t p_Count);
uint16_t getRewardedLikeCount();
void setRewardedLikeCount(uint16_t p_Count);
int32_t getRewardedBannerId();
void setRewardedBannerId(int32_t p_Id);

// ---- requests and sends ----
bool sendPlayerMessage(const OnlinePlayerMessageSlot& p_Message);
bool sendPlayerMessageRating(int32_t p_MessageId, bool p_RatingPositive, uint8_t p_Tag);
bool sendPlayerDeathAvenged(int32_t p_RevengeId, uint8_t p_ServerTag);
bool sendBannerPlaced(const OnlineBannerRecord& p_Banner);
bool sendBannerTouched(const OnlineBannerRecord& p_Banner);
bool sendMilestoneEvent(const OnlineMilestoneRecord& p_Record);
bool requestOnlineStats(const OnlineStatisticsRequest& p_Request);
bool sendLevelRequest0Packet(Name32 p_Level, uint8_t p_StoryPhase, const OnlineDeathReport* p_DeathReport);
bool sendLevelRequest1Packet(Name32 p_Level, uint8_t p_StoryPhase);
bool sendLevelRequest2Packet(Name32 p_Level, uint8_t p_StoryPhase);
bool requestEnemyRespawnData(Name32 p_Level, uint8_t p_StoryPhase);
bool requestGameplayData();
bool requestPlaythroughData();
bool requestLevelData(Name32 p_Level, uint8_t p_StoryPhase, bool p_WithDeathReport, const glm::vec3& p_ReportPosition,
                      Tessel::Core::GameObject* p_Killer, bool p_NearFlag, bool p_QuestFlag);

} // namespace VTMasterserverConnection

} // namespace Vantrel
