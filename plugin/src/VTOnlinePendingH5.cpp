// pending: bodies of calls other units define; removed when those units arrive.
#include "VTMasterserverConnection.h"
#include "VTOnlinePlayerMessages.h"
#include "VTOnlinePlayerState.h"

namespace Vantrel
{
// pending: defined by H1 (PlatformContext::getPlayerNameFromLUT)
Tessel::Foundation::String PlayerMessages::lookUpPlayerName(uint64_t) { return Tessel::Foundation::String(); }
// pending: defined by H1 (PlatformContext::arePlayerProfilesAvailable)
bool PlayerMessages::arePlayerProfilesAvailable() { return false; }
// pending: defined by H3
bool arePlayerMessagesHidden() { return false; }
// pending: defined by H3
void completeLevelMessageItem(Tessel::Foundation::Name32) {}

namespace VTMasterserverConnection
{
// pending: defined by H1
void addPlayerNameRequest(uint64_t) {}
// pending: defined by H1
bool isNameFallbackAllowed() { return true; }
// pending: defined by H1
void reportHiddenContent() {}
uint16_t s_PendingRewardedLikes = 0u;
// pending: defined by H1
uint16_t getRewardedLikeCount() { return s_PendingRewardedLikes; }
// pending: defined by H1
void setRewardedLikeCount(uint16_t p_Count) { s_PendingRewardedLikes = p_Count; }
} // namespace VTMasterserverConnection
} // namespace Vantrel
