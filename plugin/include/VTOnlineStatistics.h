#pragma once
// The player's online statistics: what they count, how the save game keeps them and how they
// are exchanged with the master server. Everything runs on the game thread: every counter
// changes inside an engine event handler or a call from the game rules.

#include "TesselCoreEventArgs.h"
#include "TesselCoreObject.h"
#include "TesselCoreObjectDesc.h"
#include "TesselCorePtr.h"
#include "TesselCoreSerializer.h"
#include "TesselCoreSingleton.h"
#include "TesselFoundationMemory.h"
#include "TesselFoundationName32.h"
#include "VTOnlineStatisticsRecords.h"

#include <cstdint>
#include <unordered_map>

namespace Tessel::Core
{
class GameObject;
}

namespace Vantrel
{
using Tessel::Foundation::Name32;

// A statistic map: Name32 to a value; an absent key reads 0. Made with a maximum load factor
// of 1 and 8 buckets, and cleared back to 8 buckets.
template <typename T>
class StatisticMap
{
public:
  using Map = std::unordered_map<Name32, T, std::hash<Name32>, std::equal_to<Name32>,
                                 Tessel::Core::STLMemoryAllocator<std::pair<const Name32, T>>>;

  StatisticMap() { clear(); }
  T get(Name32 p_Key) const
  {
    const auto found = m_Map.find(p_Key);
    return found != m_Map.end() ? found->second : T(0);
  }
  bool contains(Name32 p_Key) const { return m_Map.count(p_Key) != 0u; }
  void set(Name32 p_Key, T p_Value) { m_Map[p_Key] = p_Value; }
  // An absent key is first inserted with 0.
  void add(Name32 p_Key, T p_Amount) { m_Map[p_Key] += p_Amount; }
  void clear()
  {
    m_Map = Map(8u);
    m_Map.max_load_factor(1.0f);
  }
  size_t size() const { return m_Map.size(); }
  const Map& entries() const { return m_Map; }
  // Saved form: the entry count, then name and value of each entry in iteration order. Reading
  // clears the map first and inserts or overwrites each pair read.
  void serialize(Tessel::Core::Serializer& p_Serializer);

private:
  Map m_Map;
};

using FloatStatisticMap = StatisticMap<float>;
using CountStatisticMap = StatisticMap<uint32_t>;
using ByteStatisticMap = StatisticMap<uint8_t>;


// The statistics every save game carries.
class OnlineStatisticsDesc : public Tessel::Core::ObjectDesc
{
public:
  OnlineStatisticsDesc() : ObjectDesc(Name32::Blank) {}
  void setToDefault() override;
  void serialize(Tessel::Core::Serializer& p_Serializer) override;
  // The enemy kind that killed the player most (not blank, not 0x62114F7B); the first in
  // iteration order wins a tie. Blank, 0 and false when no count is above 0.
  bool findTopKiller(Name32& p_Kind, uint32_t& p_Count) const;

  float totalPlayTime = 0.0f;
  int32_t xpGained = 0;
  int32_t xpLost = 0;
  int32_t xpReclaimed = 0;
  int32_t xpDroppedOnDeath = 0;
  uint32_t characterLevel = 0u;
  uint32_t playerDeaths = 0u;
  uint32_t enemiesKilled = 0u;
  FloatStatisticMap levelPlayTime;
  FloatStatisticMap bossKillTime;
  CountStatisticMap bossKillLevel;
  CountStatisticMap levelDeaths;
  CountStatisticMap enemyDeaths;
  CountStatisticMap bossDeaths;
  CountStatisticMap enemyKills;
  ByteStatisticMap levelStoryPhase;
  CountStatisticMap seenNames;
  CountStatisticMap bossesKilled;
};

// The extended statistics, saved from save version 77 on.
class OnlineStatisticsExDesc : public Tessel::Core::ObjectDesc
{
public:
  OnlineStatisticsExDesc() : ObjectDesc(Name32::Blank) {}
  void setToDefault() override;
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  uint32_t characterFinishers = 0u;
  uint32_t gearFinishers = 0u;
  uint32_t primaryItemUses = 0u;
  uint32_t otherItemUses = 0u;
  uint32_t primaryItemQuantity = 0u;
  uint32_t otherItemQuantity = 0u;
  uint32_t trackedActions = 0u;
  uint32_t eventFrames = 0u;
  uint32_t afterHitEvents = 0u;
  uint32_t playerValueLoss = 0u;
  CountStatisticMap finishersByBodyPart;
};

class OnlineStatistics : public Tessel::Core::Singleton<OnlineStatistics>
{
public:
  // Milestone kinds.
  static constexpr uint8_t kMilestoneLevelEntered = 0u;
  static constexpr uint8_t kMilestoneFirstSeen = 1u;
  static constexpr uint8_t kMilestoneBossKilled = 2u;

  // Connects the handlers of the counted events.
  OnlineStatistics();
  ~OnlineStatistics();

  // A finishing cut on a character (true, with the body part cut off, or blank) or a finished
  // weak point of a gear piece (false, blank).
  void countKill(bool characterFinisher, Name32 p_BodyPart);
  void countItemUse(int32_t p_Amount, bool p_Primary);
  void countTrackedAction();
  // The player ghost takes the experience lost at death, and gives it back when reclaimed.
  void moveLostXpToDropped(int32_t p_Amount);
  void moveGainedXpToReclaimed(int32_t p_Amount);
  // The ghost's names for the same two moves.
  void addDroppedExperience(int32_t p_Amount) { moveLostXpToDropped(p_Amount); }
  void addReclaimedExperience(int32_t p_Amount) { moveGainedXpToReclaimed(p_Amount); }
  // A new game starts the statistics afresh.
  void resetToDefaults();
  // The saved statistics with the current level's time added and the character level
  // refreshed.
  OnlineStatisticsDesc& getUpdatedDesc();
  OnlineStatisticsExDesc& getExDesc() { return exDesc; }
  const OnlineStatisticsDesc& getDesc() const { return desc; }
  // 0xDD049161 for an open quest, 0x653006A1 for a done one, blank otherwise.
  Name32 getQuestStatusTextId() const;

  // ---- the exchange with the master server ----
  bool sendMilestone(uint8_t p_Kind, Name32 p_Name, int32_t p_Value);
  bool requestStatistics();
  // The records the two senders send: a snapshot of the player at the milestone, and the
  // statistics as stored (the current level's time is not added first).
  OnlineMilestoneRecord makeMilestone(uint8_t p_Kind, Name32 p_Name, int32_t p_Value) const;
  OnlineStatisticsRequest makeStatisticsRequest() const;
  // A type-49 reply of the current connection epoch, and one of an older epoch.
  void applyReply(const OnlineStatisticsReply& p_Reply);
  void discardReply();
  // The six inventory counts both senders end with (all 0 without an inventory).
  static OnlineInventoryCounts captureClientInfo(const Tessel::Core::GameObject* p_Player);
  // The item type the player's gear piece child holds, and the piece's item level.
  static OnlineMilestoneGearPiece captureGearPiece(const Tessel::Core::GameObject* p_Player, Name32 p_Child);

  bool isRequestPending() const { return requestPending; }
  bool isReplyReceived() const { return replyReceived; }
  const OnlineStatisticsReply& getReply() const { return m_Reply; }
  const FloatStatisticMap& getLevelAverageTime() const { return levelAverageTime; }
  const FloatStatisticMap& getLevelAverageDeaths() const { return levelAverageDeaths; }
  const FloatStatisticMap& getBossAverageTime() const { return bossAverageTime; }
  const FloatStatisticMap& getBossAverageLevel() const { return bossAverageLevel; }
  const FloatStatisticMap& getBossAverageDeaths() const { return bossAverageDeaths; }
  uint8_t getTier3ItemCount() const { return tier3ItemCount; }
  uint8_t getTier4ItemCount() const { return tier4ItemCount; }
  uint8_t getQuestState() const { return questState; }
  double getLevelTimerStart() const { return levelTimerStart; }

  // ---- event handlers (every one returns false) ----
  bool onMainLevelAboutToChange(Tessel::Core::EventArgs& p_Args);
  bool onMainLevelChanged(Tessel::Core::EventArgs& p_Args);
  bool onCharacterDied(Tessel::Core::EventArgs& p_Args);
  bool onFirstSeenEvent(Tessel::Core::EventArgs& p_Args);
  bool onScriptedDefeatEvent(Tessel::Core::EventArgs& p_Args);
  bool onFrameEvent(Tessel::Core::EventArgs& p_Args);
  bool onAfterHitEvent(Tessel::Core::EventArgs& p_Args);
  bool onPlayerValueEvent(Tessel::Core::EventArgs& p_Args);
  bool onPlayerXPChanged(Tessel::Core::EventArgs& p_Args);

private:
  void accumulateLevelTime(Name32 p_Level);
  void countKillOf(Tessel::Core::GameObject* p_Victim, Tessel::Core::GameObject* p_Killer);
  void updateKillChecklist(uint32_t p_Old, uint32_t p_New);

  bool requestPending = false;
  bool replyReceived = false;
  double levelTimerStart = 0.0;
  OnlineStatisticsDesc desc;
  OnlineStatisticsExDesc exDesc;
  Tessel::Core::Ptr<Tessel::Core::Object::Connection> xpConnection;
  Tessel::Core::GameObject* m_XpConnectionPlayer = nullptr;
  OnlineStatisticsReply m_Reply;
  FloatStatisticMap levelAverageTime;
  FloatStatisticMap bossAverageTime;
  FloatStatisticMap bossAverageLevel;
  FloatStatisticMap levelAverageDeaths;
  FloatStatisticMap bossAverageDeaths;
  uint8_t tier3ItemCount = 0u;
  uint8_t tier4ItemCount = 0u;
  uint8_t questState = 0u;
};
} // namespace Vantrel
