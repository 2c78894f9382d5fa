// The game side of the master server: start-up, the per-frame update with its notices, the
// transport's tick, the reply dispatch, the level cycle's choice between online and offline
// data, player names and the counters the save game keeps.

#include "VTMasterserverConnection.h"
#include "VTAppModuleAccess.h"

#include "VTApplicationModule.h"
#include "VTMasterserverConnectionState.h"
#include "VTMasterserverRecords.h"
#include "VTOnlineBuffedEnemies.h"
#include "VTOnlinePlayerBanners.h"
#include "VTOnlinePlayerCorpses.h"
#include "VTOnlinePlayerMessages.h"
#include "VTOnlineStatistics.h"
#include "VTOnlineStatisticsRecords.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreGameState.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCorePlatformContext.h"
#include "TesselMath2Util.h"
#include "TesselNetworkingMasterserverConnection.h"
#include "TesselUI3DShape.h"

#include <algorithm>

namespace Vantrel::VTMasterserverConnection
{
using Tessel::Foundation::String;
using Tessel::Networking::MasterserverConnection;

// The pending flags mark requests whose replies are still wanted. onPacketReceived drops a reply
// whose flag is down, so lowering a flag is how a late reply is given up.
bool s_playthroughRequestPending = false;
bool s_levelRequest0Pending = false;
bool s_levelRequest1Pending = false;
bool s_levelRequest2Pending = false;
bool s_enemyRespawnRequestPending = false;
bool s_resetDataRequested = false;
// Starts raised so that the first tick that finds the connection online asks for the playthrough
// data; onTick raises it again whenever it sees the offline state.
bool s_playthroughRequestOnConnect = true;
uint16_t s_lastEpoch = 0u;
float s_secondsSinceRespawnRequest = 0.0f;
float s_secondsSinceGameplayRequest = 0.0f;
// Only the first s_playerNameRequestCount ids count; what lies behind them is left over from
// earlier rounds.
uint64_t s_playerNameRequests[kMaxPlayerNameRequests] = {};
int32_t s_playerNameRequestCount = 0;
bool s_playerNamesRetrieved = false;
uint16_t s_serverEventCount = 0u;
uint16_t s_notifiedEventCount = 0u;
// Runs below zero without a floor; anything not above zero means a notice may be shown.
float s_eventNoticeCooldown = 0.0f;
uint16_t s_rewardedLikeCount = 0u;
int32_t s_rewardedBannerId = -1;
bool s_contentHiddenForMissingName = false;
bool s_contentHiddenNoticeShown = false;
bool s_connectingNoticeShown = false;
bool s_debugViewEnabled = false;

namespace
{
// The main menu's level: failures wait there for the menu to show them.
const Name32 kMenuLevel(0x2d101d29u);
// The two levels that are no gameplay levels: no timers, no name updates.
const Name32 kNonGameplayLevelA(0x687aa501u);
// Has the value that VTLevelNames.h calls kMenuLevel, while the kMenuLevel of this unit holds a
// different one. The two must not be swapped for each other.
const Name32 kNonGameplayLevelB(0x6a5b2565u);
const Name32 kNextMainState(0x88f6a6acu);
const Name32 kConnectionFailedText(0xeea7db5au);
const Name32 kContentHiddenText(0x594ec5ebu);
const Name32 kConnectingText(0x163274dbu);
const Name32 kConnectedText(0x50ff2566u);
const Name32 kServerEventText(0xca98d5a2u);
constexpr float kConnectionNoticeSeconds = 10.0f;
constexpr float kServerEventNoticeSeconds = 4.0f;
constexpr float kGameplayRequestInterval = 180.0f;
constexpr uint32_t kActorStateDown = 22u;
constexpr uint32_t kActorStateDying = 27u;

bool isOnlineHidden()
{
  const VantrelAppModule* module = appModule();
  return module != nullptr && module->getHideOnlineFeatures();
}

uint16_t currentEpoch()
{
  using Tessel::Core::Application;
  const Tessel::Core::ApplicationModule* module =
      Application::hasInstance() ? Application::getInstance()->getApplicationModule() : nullptr;
  // Without an application or module the epoch reads 0, so callers need no check of their own.
  return module != nullptr ? module->getEpoch() : 0u;
}

Name32 mainLevelName()
{
  Tessel::Core::LevelManager* levels = Tessel::Core::LevelManager::getInstance();
  return levels != nullptr ? levels->getMainLevelName() : Name32();
}

bool isOffline()
{
  return MasterserverConnection::getState() == MasterserverConnection::StateOffline;
}

void showMessageBox(Name32 p_TextId)
{
  Tessel::UI3D::MessageBoxDesc box;
  box.messageTextId = p_TextId;
  Tessel::UI3D::MessageBoxGameState::show(box);
}

void queueNotice(Name32 p_TextId, float p_Seconds, bool p_NoDuplicate)
{
  VantrelAppModule* module = appModule();
  // Without a module the notice is lost, not kept for later.
  if (module == nullptr)
    return;
  module->addGenericNotification(Tessel::UI3D::TextComponent::getLocalizedStringFromName(p_TextId), Name32(), p_Seconds, true,
                                 Name32(), p_NoDuplicate, 0u, Name32());
}

// Stores the event count for a later notice and passes the other counters on. p_Force reaches only
// the banner counters: level and respawn replies set it, the periodic gameplay reply does not.
void applyCounters(const OnlineCountersRecord& p_Counters, bool p_Force)
{
  s_serverEventCount = p_Counters.eventCount;
  PlayerMessages::setLikeCounts(p_Counters.messageLikes, p_Counters.messageLikesBaseline);
  PlayerBanners::updateOwnBannerCounters(p_Counters.bannerId, p_Counters.timesShown, p_Counters.timesFound,
                                         p_Counters.bannerRetired, p_Force);
}

void applyRevengeEnemy(const OnlineRevengeEnemyRecord& p_Enemy)
{
  // An id of -1 is the server's way of saying there is none, so the old enemy is cleared and not
  // kept.
  if (p_Enemy.revengeId == -1)
    BuffedEnemies::clearData();
  else
    BuffedEnemies::updateData(p_Enemy.revengeId, p_Enemy.spawnerName, p_Enemy.victimPlayerId, p_Enemy.serverTag);
}

void applyRemoteBannerRecord(const OnlineBannerRecord& p_Banner)
{
  if (p_Banner.bannerId == -1)
    PlayerBanners::clearRemoteBanner();
  else
    PlayerBanners::setRemoteBanner(p_Banner);
}

void applyReceivedMessages(int32_t p_First, const OnlinePlayerMessageSlot* p_Slots, int32_t p_Count)
{
  // The whole range is cleared first so that no message of an earlier reply survives in it. With
  // p_First 19 and p_Count 17 this covers slots 19 to 35 and leaves the ranges of the other
  // replies alone.
  PlayerMessages::clearReceivedMessages(p_First, p_Count);
  for (int32_t i = 0; i < p_Count; ++i)
    PlayerMessages::setReceivedMessage(p_First + i, p_Slots[i]);
}

// Whether the player may be told about server events now: the action-driven state on top,
// the online features shown, the player alive and neither down nor dying.
bool isPlayerReadyForServerEvents()
{
  Tessel::Core::GameStateManager* manager = Tessel::Core::GameStateManager::getInstancePtr();
  if (manager == nullptr || manager->getTopGameStateName() != kNextMainState || isOnlineHidden())
    return false;
  const VantrelAppModule* module = appModule();
  Tessel::Core::GameObject* player = module != nullptr ? module->getPlayer() : nullptr;
  if (player == nullptr)
    return false;
  const auto* stats = player->findComponent<Tessel::Core::CharacterStatsComponent>();
  if (stats == nullptr || stats->getHealth() <= 0.0f)
    return false;
  const auto* actor = player->findComponent<Tessel::Core::ActorControllerComponent>();
  // A missing controller counts as state 0, which is neither down nor dying, whereas missing stats
  // above make the player not ready.
  const uint32_t actorState = actor != nullptr ? actor->getActorState() : 0u;
  return actorState != kActorStateDown && actorState != kActorStateDying;
}

// Pending flag of the reply types that are handled only while their request waits.
bool* pendingFlagOf(uint8_t p_Type)
{
  switch (p_Type)
  {
  case kPacketLevelData0:
    return &s_levelRequest0Pending;
  case kPacketLevelData1:
    return &s_levelRequest1Pending;
  case kPacketLevelData2:
    return &s_levelRequest2Pending;
  case kPacketEnemyRespawnData:
    return &s_enemyRespawnRequestPending;
  case kPacketPlaythroughData:
    return &s_playthroughRequestPending;
  default:
    return nullptr;
  }
}

// Reads the reply of the type and, unless the transport rejects it or it is stale, applies it.
// The epoch check comes after the read, as the transport judges the reply as a whole first.
template <typename Reply, typename Apply>
bool readAndApply(Reply& p_Reply, uint8_t p_Type, uint16_t p_RequestNumber, uint16_t p_Epoch, ReadSerializer& p_Reader,
                  bool p_CheckEpoch, Apply p_Apply)
{
  readReply(p_Reader, p_Reply);
  // A malformed reply counts as handled, but its pending flag and its buffered request are not
  // touched here.
  if (MasterserverConnection::wasPayloadMalformed(p_Reader, p_Reply.status, p_Type))
    return true;
  if (p_CheckEpoch && p_Epoch != currentEpoch())
  {
    // A stale reply is answered as far as the transport is concerned, so its request leaves the
    // buffer. The data is not applied, and a pending flag that p_Apply would lower stays up.
    MasterserverConnection::removeBufferedRequest(p_Type, p_RequestNumber);
    return true;
  }
  p_Apply(p_Reply);
  MasterserverConnection::removeBufferedRequest(p_Type, p_RequestNumber);
  return true;
}
} // namespace

void logClient(const char* p_Function, int p_Line, int p_Level, const String& p_Text)
{
  if (Tessel::Core::Log* log = Tessel::Core::LogManager::getDefaultLog())
    log->logMessage("plugin/src/VTMasterserverConnection", p_Function, p_Line, p_Level, p_Text);
}

void init()
{
  MasterserverConnection::setCallbacks(&onPacketReceived, &onTick);
  BuffedEnemies::init();
  PlayerBanners::init();
  PlayerCorpses::init();
  PlayerMessages::init();
  if (isOnlineHidden())
    logClient("Vantrel::VTMasterserverConnection::init", __LINE__, 2, "Online functionality is currently hidden.");
}

void shutdown()
{
  PlayerMessages::shutdown();
}

void update(float p_Seconds)
{
  BuffedEnemies::update(p_Seconds);
  PlayerBanners::update(p_Seconds);
  PlayerCorpses::update(p_Seconds);
  PlayerMessages::update(p_Seconds);
  s_eventNoticeCooldown -= p_Seconds;

  if (!isOnlineHidden())
  {
    const bool inMenuLevel = mainLevelName() == kMenuLevel;
    const uint32_t state = MasterserverConnection::getState();
    // The chain deals with at most one matter per frame, a failure before all others. In the menu
    // level the failure string is left in place for the menu.
    if (MasterserverConnection::getFailureStringID().valid() && !inMenuLevel)
    {
      if (Tessel::Core::PlatformContext::getPlayerID() != 0u)
        showMessageBox(kConnectionFailedText);
      // Reset even when no box was shown for lack of a player id; otherwise this branch would be
      // taken every frame and block the ones below.
      MasterserverConnection::resetFailureStringID();
    }
    else if (s_contentHiddenForMissingName && !s_contentHiddenNoticeShown && !inMenuLevel)
    {
      showMessageBox(kContentHiddenText);
      s_contentHiddenNoticeShown = true;
    }
    else if (state == MasterserverConnection::StateConnecting)
    {
      // In the menu level the flag stays down, so the notice still comes if the connection is
      // being made after the level has changed.
      if (!s_connectingNoticeShown && !inMenuLevel)
      {
        s_connectingNoticeShown = true;
        queueNotice(kConnectingText, kConnectionNoticeSeconds, false);
      }
    }
    else if (s_connectingNoticeShown)
    {
      // The connected notice only follows a connecting notice that was shown. If the attempt ended
      // in any other state, the flag is lowered silently.
      s_connectingNoticeShown = false;
      if (state == MasterserverConnection::StateOnline)
        queueNotice(kConnectedText, kConnectionNoticeSeconds, false);
    }
  }

  const bool debugView = MasterserverConnection::getDebugViewEnabled();
  if (debugView != s_debugViewEnabled)
  {
    s_debugViewEnabled = debugView;
    BuffedEnemies::setDebugViewEnabled(debugView);
    PlayerBanners::setDebugViewEnabled(debugView);
    PlayerCorpses::setDebugViewEnabled(debugView);
  }
}

void onTick(float p_Seconds)
{
  if (isOffline())
    s_playthroughRequestOnConnect = true;
  const uint16_t epoch = currentEpoch();
  // Asks once per connection and once per epoch change: going from epoch 3 to 4 while online sends
  // one request, and s_lastEpoch then holds 4. While not online neither marker changes, so the
  // request stays due.
  if ((s_playthroughRequestOnConnect || epoch != s_lastEpoch) &&
      MasterserverConnection::getState() == MasterserverConnection::StateOnline)
  {
    requestPlaythroughData();
    s_playthroughRequestOnConnect = false;
    s_lastEpoch = epoch;
  }
  const Name32 level = mainLevelName();
  // Leaving here freezes both timers and also holds back retrieved names, whose flag stays up
  // until a gameplay level runs.
  if (level == kNonGameplayLevelA || level == kNonGameplayLevelB)
    return;
  s_secondsSinceRespawnRequest += p_Seconds;
  s_secondsSinceGameplayRequest += p_Seconds;
  if (s_secondsSinceGameplayRequest > kGameplayRequestInterval)
  {
    requestGameplayData();
    s_secondsSinceGameplayRequest = 0.0f;
  }
  // The completion only raises the flag, and the four users of names are told here, together and
  // once, however many look-ups finished since the last tick.
  if (s_playerNamesRetrieved)
  {
    BuffedEnemies::onPlayerNamesUpdated();
    PlayerBanners::onPlayerNamesUpdated();
    PlayerCorpses::onPlayerNamesUpdated();
    PlayerMessages::onPlayerNamesUpdated();
    s_playerNamesRetrieved = false;
  }
}

bool onPacketReceived(uint8_t p_Type, uint16_t p_RequestNumber, uint16_t p_Epoch, ReadSerializer& p_Reader, const String& p_Text)
{
  (void)p_Text;
  // Types without a pending flag pass, such as gameplay data and statistics. A reply that nobody
  // waits for is reported as handled, without being read.
  if (bool* pending = pendingFlagOf(p_Type); pending != nullptr && !*pending)
    return true;

  switch (p_Type)
  {
  case kPacketAddPlayerMessage:
  case kPacketRatePlayerMessage:
  case kPacketPlayerDeathAvenged:
  case kPacketBannerTouched:
  case kPacketMilestoneEvent:
  {
    OnlineStatusReply reply(p_Type);
    // There is nothing to apply, but the reply still has to be read to be checked and to take its
    // request out of the buffer.
    return readAndApply(reply, p_Type, p_RequestNumber, p_Epoch, p_Reader, false, [](const OnlineStatusReply&) {});
  }
  case kPacketBannerPlaced:
  {
    OnlineStatusReply reply(p_Type);
    return readAndApply(reply, p_Type, p_RequestNumber, p_Epoch, p_Reader, false,
                        [](const OnlineStatusReply& p_Reply) { PlayerBanners::setOwnBannerId(p_Reply.bannerId); });
  }
  case kPacketStatistics:
  {
    OnlineStatisticsReply reply;
    readReply(p_Reader, reply);
    if (MasterserverConnection::wasPayloadMalformed(p_Reader, reply.status, p_Type))
      return true;
    if (OnlineStatistics* statistics = OnlineStatistics::getInstancePtr())
    {
      // Written out instead of using readAndApply because a stale reply must not just be skipped:
      // the statistics have to hear that it was discarded.
      if (p_Epoch == currentEpoch())
        statistics->applyReply(reply);
      else
        statistics->discardReply();
    }
    MasterserverConnection::removeBufferedRequest(p_Type, p_RequestNumber);
    return true;
  }
  case kPacketLevelData0:
  {
    OnlineLevelReply0 reply;
    return readAndApply(reply, p_Type, p_RequestNumber, p_Epoch, p_Reader, true, [](const OnlineLevelReply0& p_Reply) {
      applyCounters(p_Reply.counters, true);
      applyReceivedMessages(0, p_Reply.slots, 19);
      // The three level replies may arrive in any order, and the last one asks for the names so
      // that all ids go out together. If 0 and 2 are in, reply 1 finds both flags down and sends
      // the request. Its own flag is lowered only afterwards and is not part of the test.
      if (!s_levelRequest1Pending && !s_levelRequest2Pending)
        requestPlayerNames();
      s_levelRequest0Pending = false;
    });
  }
  case kPacketLevelData1:
  {
    OnlineLevelReply1 reply;
    return readAndApply(reply, p_Type, p_RequestNumber, p_Epoch, p_Reader, true, [](const OnlineLevelReply1& p_Reply) {
      // A gear value of -1 stands for no corpse.
      if (p_Reply.corpse.gear.gearValue == -1)
        PlayerCorpses::clear();
      else
        PlayerCorpses::setData(p_Reply.corpse);
      applyRevengeEnemy(p_Reply.revengeEnemy);
      applyReceivedMessages(19, p_Reply.slots, 17);
      if (!s_levelRequest0Pending && !s_levelRequest2Pending)
        requestPlayerNames();
      s_levelRequest1Pending = false;
    });
  }
  case kPacketLevelData2:
  {
    OnlineLevelReply2 reply;
    return readAndApply(reply, p_Type, p_RequestNumber, p_Epoch, p_Reader, true, [](const OnlineLevelReply2& p_Reply) {
      applyRemoteBannerRecord(p_Reply.banner);
      // Slots 36 to 49 complete the 50 received messages, after 0 to 18 and 19 to 35 from the
      // other two replies. The ranges must keep meeting without overlap, as each reply clears its
      // own.
      applyReceivedMessages(36, p_Reply.slots, 14);
      if (!s_levelRequest0Pending && !s_levelRequest1Pending)
        requestPlayerNames();
      s_levelRequest2Pending = false;
    });
  }
  case kPacketEnemyRespawnData:
  {
    OnlineEnemyRespawnReply reply;
    return readAndApply(reply, p_Type, p_RequestNumber, p_Epoch, p_Reader, true, [](const OnlineEnemyRespawnReply& p_Reply) {
      applyCounters(p_Reply.counters, true);
      applyRevengeEnemy(p_Reply.revengeEnemy);
      applyRemoteBannerRecord(p_Reply.banner);
      requestPlayerNames();
      s_enemyRespawnRequestPending = false;
    });
  }
  case kPacketGameplayData:
  {
    OnlineGameplayReply reply;
    return readAndApply(reply, p_Type, p_RequestNumber, p_Epoch, p_Reader, true, [](const OnlineGameplayReply& p_Reply) {
      applyCounters(p_Reply.counters, false);
      // When the player is not ready the counters are stored all the same, so the notice and
      // rewards can follow at a later call.
      if (isPlayerReadyForServerEvents())
      {
        showServerEventNotice();
        PlayerBanners::refreshOwnBannerIfChanged();
        PlayerMessages::rewardLikes();
      }
    });
  }
  case kPacketPlaythroughData:
  {
    OnlinePlaythroughReply reply;
    return readAndApply(reply, p_Type, p_RequestNumber, p_Epoch, p_Reader, true, [](const OnlinePlaythroughReply& p_Reply) {
      if (p_Reply.ownBanner.bannerId == -1)
        PlayerBanners::clearOwnBanner();
      else
        PlayerBanners::setOwnBanner(p_Reply.ownBanner);
      // Cleared before the 15 entries are filled in, so messages from an earlier playthrough do
      // not remain.
      PlayerMessages::clearOwnMessages();
      for (int32_t i = 0; i < 15; ++i)
        PlayerMessages::setOwnMessage(i, p_Reply.entries[i]);
      s_playthroughRequestPending = false;
    });
  }
  default:
    // False tells the transport that this type is not known here; every other path returns true.
    return false;
  }
}

bool applyLoadingData()
{
  const bool pending = s_playthroughRequestPending || s_levelRequest0Pending || s_levelRequest1Pending || s_levelRequest2Pending;
  const bool offline = isOffline();
  // One missing reply is enough to drop everything, even parts that did arrive, so a level never
  // mixes online data with leftovers. Lowering the flags afterwards makes onPacketReceived ignore
  // replies that come too late.
  if (pending || offline)
  {
    BuffedEnemies::clearData();
    PlayerBanners::clearRemoteBanner();
    PlayerBanners::clearOwnBanner();
    PlayerCorpses::clear();
    PlayerMessages::clearForOfflineFallback();
    s_playthroughRequestPending = false;
    s_levelRequest0Pending = false;
    s_levelRequest1Pending = false;
    s_levelRequest2Pending = false;
    if (pending && !offline)
      logClient("Vantrel::VTMasterserverConnection::applyLoadingData", __LINE__, 2,
                "Offline data was used before the connection timed out (level load).");
  }
  else
  {
    showServerEventNotice();
    PlayerBanners::refreshOwnBannerIfChanged();
    PlayerMessages::rewardLikes();
  }
  // Runs for both branches and only after the data is settled, since these calls put into the
  // level whatever was received or cleared above.
  BuffedEnemies::onLevelLoaded();
  PlayerBanners::applyRemoteBanner();
  PlayerBanners::refreshOwnBanner();
  PlayerCorpses::updateData();
  PlayerMessages::placeMessagesForLevel();
  s_secondsSinceRespawnRequest = 0.0f;
  s_secondsSinceGameplayRequest = 0.0f;
  // Tells only whether the connection is offline: a level that fell back because of a slow reply
  // still returns true.
  return !offline;
}

bool applyResetData()
{
  if (!s_resetDataRequested)
    return true;
  // The request is used up whatever the outcome, so a further call returns true at once until it
  // is raised again.
  s_resetDataRequested = false;
  showServerEventNotice();
  PlayerBanners::refreshOwnBannerIfChanged();
  PlayerMessages::rewardLikes();
  if (s_enemyRespawnRequestPending)
  {
    // No reply can be expected when offline or with an empty request buffer, so the old data is
    // cleared and the reset goes on.
    if (isOffline() || MasterserverConnection::countBufferedRequests() == 0u)
    {
      BuffedEnemies::clearData();
      PlayerBanners::clearRemoteBanner();
      s_enemyRespawnRequestPending = false;
    }
    else
    {
      logClient("Vantrel::VTMasterserverConnection::applyResetData", __LINE__, 2,
                "Online data (enemy respawn) was not updated because it was not received fast enough.");
      // The old data stays and the pending flag remains up, so the reply is still accepted when it
      // arrives.
      return false;
    }
  }
  BuffedEnemies::onLevelLoaded();
  PlayerBanners::applyRemoteBanner();
  s_secondsSinceRespawnRequest = 0.0f;
  s_secondsSinceGameplayRequest = 0.0f;
  return true;
}

bool isLoadingDataReady()
{
  const bool pending = s_playthroughRequestPending || s_levelRequest0Pending || s_levelRequest1Pending || s_levelRequest2Pending;
  // Waiting makes sense only while something is pending, the connection is not offline and a
  // request is still buffered. If one of these fails the load may go on, and applyLoadingData then
  // picks online data or the fallback.
  return !(pending && !isOffline() && MasterserverConnection::countBufferedRequests() > 0u);
}

void addPlayerNameRequest(uint64_t p_PlayerId)
{
  if (s_playerNameRequestCount >= kMaxPlayerNameRequests)
  {
    logClient("Vantrel::VTMasterserverConnection::addPlayerNameRequest", __LINE__, 1, "Too many player names requested.");
    return;
  }
  const uint64_t* begin = s_playerNameRequests;
  const uint64_t* end = begin + s_playerNameRequestCount;
  // Several messages can come from the same player, so an id already queued is not added twice.
  if (std::find(begin, end, p_PlayerId) != end)
    return;
  s_playerNameRequests[s_playerNameRequestCount++] = p_PlayerId;
}

void requestPlayerNames()
{
  if (s_playerNameRequestCount <= 0)
    return;
  // The list is emptied before the look-up: a completion that queues ids again keeps them.
  uint64_t ids[kMaxPlayerNameRequests];
  const int32_t count = s_playerNameRequestCount;
  std::copy(s_playerNameRequests, s_playerNameRequests + count, ids);
  s_playerNameRequestCount = 0;
  Tessel::Core::PlatformContext::retrievePlayerNames(ids, static_cast<uint32_t>(count), &onPlayerNamesRetrieved);
}

void onPlayerNamesRetrieved(bool p_Success)
{
  // Raised on failure as well, because some of the names may have arrived and those should still
  // be shown.
  s_playerNamesRetrieved = true;
  if (!p_Success)
    logClient("Vantrel::VTMasterserverConnection::onPlayerNamesRetrieved", __LINE__, 2, "Could not retrieve (all) player names.");
}

bool isNameFallbackAllowed()
{
  return true;
}

void reportHiddenContent()
{
  s_contentHiddenForMissingName = true;
}

void resetHiddenContentNotice()
{
  // Both flags go down together: with the second one left up, hidden content reported later would
  // not bring up the message box again.
  s_contentHiddenForMissingName = false;
  s_contentHiddenNoticeShown = false;
}

void showServerEventNotice()
{
  // Events that arrive during the cooldown are not lost, as the notified count stays behind. With
  // 5 events on the server and 3 notified, one notice covers both new ones and the count moves to
  // 5.
  if (s_serverEventCount <= s_notifiedEventCount || s_eventNoticeCooldown > 0.0f)
    return;
  queueNotice(kServerEventText, kServerEventNoticeSeconds, true);
  s_notifiedEventCount = s_serverEventCount;
  // Gives 600 to 900 seconds, so 10 to 15 minutes between notices: a random 2.5 makes 750 seconds.
  s_eventNoticeCooldown = Tessel::Math2::Util::randomFloat(0.0f, 5.0f) * 60.0f + 600.0f;
}

uint16_t getNotifiedEventCount() { return s_notifiedEventCount; }
// Restoring this count keeps events the player has already been told about from being announced
// again.
void setNotifiedEventCount(uint16_t p_Count) { s_notifiedEventCount = p_Count; }
uint16_t getRewardedLikeCount() { return s_rewardedLikeCount; }
void setRewardedLikeCount(uint16_t p_Count) { s_rewardedLikeCount = p_Count; }
int32_t getRewardedBannerId() { return s_rewardedBannerId; }
void setRewardedBannerId(int32_t p_Id) { s_rewardedBannerId = p_Id; }
} // namespace Vantrel::VTMasterserverConnection
