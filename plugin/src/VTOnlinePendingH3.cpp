// pending: bodies of calls whose owners build them elsewhere; removed when those land.
#include "VTMasterserverConnection.h"
#include "VTOnlineEngineCalls.h"
#include "VTOnlinePlayerLook.h"

namespace Vantrel
{
namespace VTMasterserverConnection
{
// pending: defined by H1
void addPlayerNameRequest(uint64_t) {}
// pending: defined by H1
void reportHiddenContent() {}
// pending: defined by H1
bool sendPlayerDeathAvenged(int32_t, uint8_t) { return false; }
// pending: defined by H1
bool sendBannerPlaced(const OnlineBannerRecord&) { return false; }
// pending: defined by H1
bool sendBannerTouched(const OnlineBannerRecord&) { return false; }
// pending: defined by H1
namespace
{
int32_t s_RewardedBannerId = -1;
}
int32_t getRewardedBannerId() { return s_RewardedBannerId; }
// pending: defined by H1
void setRewardedBannerId(int32_t p_Id) { s_RewardedBannerId = p_Id; }
} // namespace VTMasterserverConnection

namespace OnlineEngineCalls
{
// pending: defined by H1 (PlatformContext::getPlayerNameFromLUT)
Tessel::Foundation::String getPlayerNameFromLUT(uint64_t) { return Tessel::Foundation::String(); }
// pending: defined by H5 (RendererInterface::drawDebugLine)
void drawDebugLine(const glm::vec3&, const glm::vec3&, const glm::vec4&) {}
} // namespace OnlineEngineCalls

// pending: defined by H7
void capturePlayerLook(Tessel::Core::GameObject*, OnlinePlayerLookRecord&) {}
// pending: defined by H7
void capturePlayerGear(Tessel::Core::GameObject*, Tessel::Core::GameObject*, OnlinePlayerGearRecord&) {}
// pending: defined by H7
void applyPlayerLook(Tessel::Core::GameObject*, const OnlinePlayerLookRecord&) {}
// pending: defined by H7
void applyPlayerGear(Tessel::Core::GameObject*, const OnlinePlayerGearRecord&) {}
} // namespace Vantrel
