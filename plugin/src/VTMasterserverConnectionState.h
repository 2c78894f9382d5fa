#pragma once
// The master-server client's state, shared by its two units (the client and its senders) and
// by nothing else. Game thread only; nothing is locked.

#include "TesselFoundationMemory.h"

#include <cstdint>

namespace Vantrel::VTMasterserverConnection
{
inline constexpr int32_t kMaxPlayerNameRequests = 100;

extern bool s_playthroughRequestPending;
extern bool s_levelRequest0Pending;
extern bool s_levelRequest1Pending;
extern bool s_levelRequest2Pending;
extern bool s_enemyRespawnRequestPending;
extern bool s_resetDataRequested;
extern bool s_playthroughRequestOnConnect;
extern uint16_t s_lastEpoch;
extern float s_secondsSinceRespawnRequest;
extern float s_secondsSinceGameplayRequest;
extern uint64_t s_playerNameRequests[kMaxPlayerNameRequests];
extern int32_t s_playerNameRequestCount;
extern bool s_playerNamesRetrieved;
extern uint16_t s_serverEventCount;
extern uint16_t s_notifiedEventCount;
extern float s_eventNoticeCooldown;
extern uint16_t s_rewardedLikeCount;
extern int32_t s_rewardedBannerId;
extern bool s_contentHiddenForMissingName;
extern bool s_contentHiddenNoticeShown;
extern bool s_connectingNoticeShown;
extern bool s_debugViewEnabled;

// The default log with the client's source and the function's name.
void logClient(const char* p_Function, int p_Line, int p_Level, const Tessel::Foundation::String& p_Text);
} // namespace Vantrel::VTMasterserverConnection
