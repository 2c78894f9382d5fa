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
// pending: defined by H5
void PlayerMessages::init() {}
// These bodies ignore their arguments and change no state, so a record handed to
// setReceivedMessage or setOwnMessage is not kept. A second definition of the same member in one
// program breaks the one definition rule, so each body has to go when its owner's arrives.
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
} // namespace Vantrel
