// What the online statistics send to the master server (milestones, the statistics request)
// and what they keep of the statistics reply.
#include "VTOnlineStatistics.h"
#include "VTOnlineStatisticsTables.h"

#include "TesselCoreAIComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreCombatGearPieceComponent.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreItem.h"
#include "TesselCoreQuest.h"
#include "VTApplicationAccess.h"
#include "VTApplicationModule.h"
#include "VTBaseDroneAIBehavior.h"
#include "VTHardCodedGameplay.h"
#include "VTMasterserverConnection.h"

namespace Vantrel
{
// The exchange's records hold one entry per row of the statistics tables.
static_assert(kTrackedLevelCount == kStatisticLevelCount && kTrackedBossCount == kStatisticBossCount);

using namespace Tessel::Core;

namespace
{
// The player's data-container values a milestone carries, in record order.
const Name32 kMilestoneDataVariables[6] = {Name32(0xE9D60F08u), Name32(0x4449CD43u), Name32(0xC7A2DF34u),
                                          Name32(0xBEAC8C80u), Name32(0x228AADCBu), Name32(0x9C795CACu)};
// The player's gear-piece children, in record order.
const Name32 kMilestoneGearChildren[kTrackedGearPieceCount] = {Name32("arm_l"),     Name32("arm_r"),     Name32("leg_l"),
                                                               Name32("leg_r"),     Name32("upperbody"), Name32("lowerbody"),
                                                               Name32("head")};
const Name32 kStatisticsQuest(0x0D128FCFu);
const Name32 kStatisticsQuestItem(0x50D19633u);
// The inventory the client info counts: items of these masks whose type carries the flag.
constexpr uint32_t kClientInfoIncludeMask = 0x400u;
constexpr uint32_t kClientInfoExcludeMask = 0x600000u;
constexpr uint32_t kClientInfoItemFlag = 0x4000u;

// Null when no application is running or when its module is of another class, so callers test the
// result before use.
VantrelAppModule* getGameModule()
{
  return Application::hasInstance() ? dynamic_cast<VantrelAppModule*>(Application::getInstance()->getApplicationModule())
                                    : nullptr;
}

bool areCheatsEnabled()
{
  const VantrelAppModule* module = getGameModule();
  return module != nullptr && module->getCheatsEnabled();
}

// The drone item of the player's drone behaviour (blank without drone or AI component).
Name32 captureDroneItem()
{
  // Each link of the chain may be missing, and the cast gives null when the behaviour data belongs
  // to another kind of AI. In those cases the blank name is returned.
  const VantrelAppModule* module = getGameModule();
  const GameObject* drone = module != nullptr ? module->getPlayerDrone() : nullptr;
  const AIComponent* ai = drone != nullptr ? drone->findComponent<AIComponent>() : nullptr;
  const auto* data = ai != nullptr ? dynamic_cast<const BaseDroneAIBehaviorData*>(ai->getAIBehaviorData()) : nullptr;
  return data != nullptr ? data->getDroneItemName() : Name32::Blank;
}

// 0 without the quest or its item, 2 when the item is done, else 1.
uint8_t captureQuestState()
{
  const Quest* quest = QuestManager::getInstance()->getByName(kStatisticsQuest);
  // The item is looked up before isDone is asked, so a quest that lacks the item reports 0 and is
  // not mistaken for one still open (1).
  if (quest == nullptr || !quest->hasChecklistItem(kStatisticsQuestItem))
    return 0u;
  return quest->isDone(kStatisticsQuestItem) ? 2u : 1u;
}
} // namespace

// Sorts the matching items into six counters, two halves of three. Sell value 1 goes to counters 0
// to 2 and sell value 0 to counters 3 to 5. Within a half, level 3 adds 1, level 4 adds 2 and
// other levels add nothing. An item of level 4 with sell value 0 thus lands in counter 3 + 2 = 5.
// The tier sums here and on the server (1 + 4 and 2 + 5) rely on this layout. Without a player or
// an inventory the counters keep their defaults.
OnlineInventoryCounts OnlineStatistics::captureClientInfo(const GameObject* p_Player)
{
  OnlineInventoryCounts info;
  const InventoryComponent* inventory = p_Player != nullptr ? p_Player->findComponent<InventoryComponent>() : nullptr;
  if (inventory == nullptr)
    return info;
  for (const Ptr<ItemInstance>& item : inventory->getItemListMatching(kClientInfoIncludeMask, kClientInfoExcludeMask))
  {
    const ItemType* type = item ? item->getItemType() : nullptr;
    if (type == nullptr || (type->getItemFlags() & kClientInfoItemFlag) == 0u)
      continue;
    const uint32_t sellValue = type->getSellValue();
    // The value is unsigned, so past this test it is 0 or 1, which is what the choice of half
    // below relies on.
    if (sellValue > 1u)
      continue;
    const int32_t level = type->getItemLevel();
    const uint32_t group = level == 3 ? 1u : (level == 4 ? 2u : 0u);
    // Counts past 255 wrap, as the byte on the wire does.
    ++info.counts[(sellValue == 1u ? 0u : 3u) + group];
  }
  return info;
}

// A missing child or gear component gives the default piece, so the caller can store the result
// without a test.
OnlineMilestoneGearPiece OnlineStatistics::captureGearPiece(const GameObject* p_Player, Name32 p_Child)
{
  OnlineMilestoneGearPiece piece;
  const GameObject* child = p_Player != nullptr ? p_Player->getChildByName(p_Child) : nullptr;
  const CombatGearPieceComponent* gear = child != nullptr ? child->findComponent<CombatGearPieceComponent>() : nullptr;
  if (gear == nullptr)
    return piece;
  const ItemType* type = gear->getItemType();
  // The resolved type names the piece when there is one, otherwise the name stored in the
  // component does. The level comes from the item instance, so a piece can have a name and still
  // report level 0.
  piece.value = (type != nullptr ? type->getName() : gear->getItemTypeName()).getHash();
  const Ptr<ItemInstance>& instance = gear->getItemInstance();
  piece.itemLevel = instance ? instance->getItemLevel() : 0;
  return piece;
}

// Takes a snapshot of the moment of the call from the module, the running statistics and the
// player. The player's components are tested one by one, so a missing one leaves its own fields at
// their defaults and the rest are still filled.
OnlineMilestoneRecord OnlineStatistics::makeMilestone(uint8_t p_Kind, Name32 p_Name, int32_t p_Value) const
{
  OnlineMilestoneRecord record;
  if (const VantrelAppModule* module = getGameModule())
  {
    record.buildNumber = module->getBuildInfoValue(0u);
    record.buildRevision = module->getBuildInfoValue(1u);
    record.cheatsEnabled = module->getCheatsEnabled();
  }
  record.playthroughNumber = HardCodedGameplay::getPlaythroughNumber();
  record.kind = p_Kind;
  record.name = p_Name.getHash();
  // The bits are kept, not the sign: -1 travels as 0xFFFFFFFF and converts back to -1 if read as a
  // signed value.
  record.value = static_cast<uint32_t>(p_Value);
  // Asks through the base module class, so the time is filled even when getGameModule() found a
  // module of another class.
  const ApplicationModule* module = Application::hasInstance() ? Application::getInstance()->getApplicationModule() : nullptr;
  record.timePlayed = module != nullptr ? static_cast<float>(module->getTimePlayed()) : 0.0f;
  record.xpGained = desc.xpGained;
  record.playerDeaths = desc.playerDeaths;
  // Without the player the snapshot keeps its defaults: zero values, -1 data, no gear.
  GameObject* player = getPlayer();
  // This return also skips the drone, although captureDroneItem() gets it from the module and not
  // from the player.
  if (player == nullptr)
    return record;
  if (const CharacterStatsComponent* stats = player->findComponent<CharacterStatsComponent>())
  {
    record.characterLevel = stats->getCharacterLevel();
    record.health = stats->_getExternalCombinedHealth();
    record.stamina = stats->_getExternalCombinedStamina();
    record.mana = stats->_getExternalCombinedMana();
  }
  if (const GenericDataComponent* data = player->findComponent<GenericDataComponent>())
  {
    // The bound has to match the length of kMilestoneDataVariables. The position in that table is
    // what identifies a value to the receiver, since no names are sent.
    for (uint32_t i = 0u; i < 6u; ++i)
      record.dataValues[i] = data->getIntVariable(kMilestoneDataVariables[i]);
  }
  if (const CombatGearComponent* gear = player->findComponent<CombatGearComponent>())
  {
    // Name and level come from different places: the name from slot 0 itself, the level from the
    // live item instance. The level is 0 when there is no instance.
    record.weapon = gear->getCombatGearSlotItemTypeName(0u).getHash();
    const ItemInstance* weapon = gear->getCombatGearSlotItemInstance(0u).getLive();
    record.weaponItemLevel = weapon != nullptr ? weapon->getItemLevel() : 0;
  }
  record.drone = captureDroneItem().getHash();
  // One index serves both the child table and the record, so reordering the table changes which
  // piece the receiver sees at a position.
  for (uint32_t i = 0u; i < kTrackedGearPieceCount; ++i)
    record.gearPieces[i] = captureGearPiece(player, kMilestoneGearChildren[i]);
  record.inventory = captureClientInfo(player);
  return record;
}

bool OnlineStatistics::sendMilestone(uint8_t p_Kind, Name32 p_Name, int32_t p_Value)
{
  return VTMasterserverConnection::sendMilestoneEvent(makeMilestone(p_Kind, p_Name, p_Value));
}

// Combines the accumulated statistics of desc and exDesc with a live look at the quest and the
// player's inventory. It changes no member, so requestStatistics() must keep what it needs from
// the result.
OnlineStatisticsRequest OnlineStatistics::makeStatisticsRequest() const
{
  OnlineStatisticsRequest request;
  request.cheatsEnabled = areCheatsEnabled();
  request.playthroughNumber = HardCodedGameplay::getPlaythroughNumber();
  request.totalPlayTime = desc.totalPlayTime;
  request.xpGained = desc.xpGained;
  request.xpLost = desc.xpLost;
  request.xpDroppedOnDeath = desc.xpDroppedOnDeath;
  request.characterLevel = desc.characterLevel;
  request.playerDeaths = desc.playerDeaths;
  request.enemiesKilled = desc.enemiesKilled;
  Name32 topKiller;
  // Fills the name and the count together. The server's averaging treats a name hash of 0 as no
  // killer.
  desc.findTopKiller(topKiller, request.topKillerCount);
  request.topKillerName = topKiller.getHash();
  for (uint32_t i = 0u; i < kTrackedLevelCount; ++i)
  {
    // Only the even entries of the table are used as keys: level 3 reads entry 6. applyReply()
    // uses the same step, so a level's own figures and its averages share one key.
    const Name32 level = kStatisticLevelNames[2u * i];
    request.levels[i] = {desc.levelPlayTime.get(level), desc.levelDeaths.get(level)};
  }
  for (uint32_t i = 0u; i < kTrackedBossCount; ++i)
  {
    const Name32 boss = kStatisticBossNames[i];
    request.bosses[i] = {desc.bossKillTime.get(boss), desc.bossKillLevel.get(boss), desc.bossDeaths.get(boss)};
  }
  // The positions are fixed by averageOnlineStatistics(), which turns totals 0 to 4 into the
  // averages of finishers, primary item uses, tracked actions, event frames and player value loss,
  // in that order.
  request.totals[0] = exDesc.characterFinishers + exDesc.gearFinishers;
  request.totals[1] = exDesc.primaryItemUses;
  request.totals[2] = exDesc.trackedActions;
  request.totals[3] = exDesc.eventFrames;
  request.totals[4] = exDesc.playerValueLoss;
  request.questState = captureQuestState();
  request.inventory = captureClientInfo(getPlayer());
  return request;
}

// Sends the current statistics and remembers the figures that the reply will be compared with. The
// flags are set before the send and do not depend on its result; applyReply() or discardReply()
// ends the pending state.
bool OnlineStatistics::requestStatistics()
{
  // A request while one is pending starts over.
  requestPending = true;
  replyReceived = false;
  const OnlineStatisticsRequest request = makeStatisticsRequest();
  const uint8_t* counts = request.inventory.counts;
  // The same byte sum as tier3Items() and tier4Items() on the server, so that the player's number
  // and the average are built alike. Changing one side alone would make them incomparable.
  tier3ItemCount = static_cast<uint8_t>(counts[1] + counts[4]);
  tier4ItemCount = static_cast<uint8_t>(counts[2] + counts[5]);
  // The share in the reply refers to the state that was sent, so that state is kept here; the
  // quest may move on before the answer arrives.
  questState = request.questState;
  return VTMasterserverConnection::requestOnlineStats(request);
}

// Keeps the whole reply and also spreads its level and boss averages into maps keyed by name. The
// status and hasAverages fields are not examined here; they remain readable in m_Reply.
void OnlineStatistics::applyReply(const OnlineStatisticsReply& p_Reply)
{
  requestPending = false;
  replyReceived = true;
  m_Reply = p_Reply;
  for (uint32_t i = 0u; i < kTrackedLevelCount; ++i)
  {
    const Name32 level = kStatisticLevelNames[2u * i];
    levelAverageTime.set(level, p_Reply.levels[i].averageTime);
    levelAverageDeaths.set(level, p_Reply.levels[i].averageDeaths);
  }
  for (uint32_t i = 0u; i < kTrackedBossCount; ++i)
  {
    const Name32 boss = kStatisticBossNames[i];
    bossAverageTime.set(boss, p_Reply.bosses[i].averageTime);
    bossAverageLevel.set(boss, p_Reply.bosses[i].averageLevel);
    bossAverageDeaths.set(boss, p_Reply.bosses[i].averageDeaths);
  }
}

// Changes the two flags and nothing else. m_Reply survives too, so replyReceived tells whether it
// answers the latest request.
void OnlineStatistics::discardReply()
{
  // The averages of an earlier reply stay for the screen.
  requestPending = false;
  replyReceived = false;
}
} // namespace Vantrel
