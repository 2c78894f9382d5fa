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
