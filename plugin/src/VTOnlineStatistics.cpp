// The player's online statistics: the counted events, the two saved descriptions and the
// counters the game rules and the player ghost report to.
#include "VTOnlineStatistics.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreGameState.h"
#include "TesselCoreLevel.h"
#include "TesselCoreQuest.h"
#include "TesselCoreTaskManager.h"
#include "TesselCoreLog.h"
#include "VTApplicationAccess.h"
#include "VTCharacterComponents.h"
#include "VTHardCodedGameplay.h"
#include "VTOnlinePlayerMessages.h"
#include "VTOnlineStatisticsTables.h"

#include <cmath>
#include <limits>

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
// The wall's second level counts as the wall in play time and deaths.
const Name32 kWallAnnexLevel(0x72E428D2u);
const Name32 kWallLevel("wall");
// One boss appears under two kinds; the statistics know it by the second.
const Name32 kBossAlias(0x818E7EEBu);
const Name32 kBossAliasTarget(0x9CA5B4BAu);
const Name32 kScriptedDefeatSeenName(0x6296194Eu);
const Name32 kIgnoredTopKiller(0x62114F7Bu);
const Name32 kKillQuest(0x20B6CFFDu);
const Name32 kQuestOpenText(0xDD049161u);
const Name32 kQuestDoneText(0x653006A1u);
// Bit masks, tested against the flags of the blueprint and of the stats component respectively.
constexpr uint32_t kBossBlueprintFlag = 0x1u;
constexpr uint32_t kCountsForPlayerStatsFlag = 0x2000u;

const Name32 kEventFirstSeen(0xFDE4D0F3u);
const Name32 kEventScriptedDefeat(0x83D66451u);
const Name32 kEventFrame(0x5F908EBCu);
const Name32 kEventAfterHit(0x717F17D7u);
// These events share one handler, onPlayerValueEvent, which adds their losses into a single
// counter.
const Name32 kPlayerValueEvents[] = {Name32(0xCCCA0AB6u), Name32(0x5F5739F6u), Name32(0x3CE26EA1u), Name32(0x30EED083u),
                                     Name32(0x932F7AE7u), Name32(0x9D8FED7Cu), Name32(0xC80E45B0u), Name32(0x0DA85167u),
                                     Name32(0x74679F3Du), Name32(0xD6A849A1u)};

// Kill-count thresholds of the kill checklist: reaching one ticks its item and unticks the
// previous threshold's.
struct KillThreshold
{
  uint32_t count;
  Name32 done;
  Name32 undone;
};
// Sorted from the highest count down, and each row's undone item is the done item of the row below
// it. A new threshold has to keep both; the lowest one has nothing to untick.
const KillThreshold kKillThresholds[] = {{2500u, Name32(0x236EEB18u), Name32(0xF271CCD4u)},
                                         {1000u, Name32(0xF271CCD4u), Name32(0xA1150860u)},
                                         {500u, Name32(0xA1150860u), Name32(0x9F9FDB18u)},
                                         {250u, Name32(0x9F9FDB18u), Name32::Blank}};

// The frame in which the frame event was counted last (none yet).
uint64_t s_LastCountedFrame = std::numeric_limits<uint64_t>::max();

// Holds a function that makes the handler instead of the handler itself, so the table needs no
// object until it is walked.
struct EventBinding
{
  Name32 event;
  EventHandler (*bind)(OnlineStatistics*);
};

// Takes the member as a template argument, which makes each instance a plain function that fits
// the bind pointer above.
template <bool (OnlineStatistics::*Member)(EventArgs&)>
EventHandler bindTo(OnlineStatistics* p_Statistics)
{
  return EventHandler::bind<Member>(p_Statistics);
}

// The one list of global events. The constructor connects what it returns and the destructor
// disconnects the same, so a row added here is handled at both ends.
std::vector<EventBinding> eventBindings()
{
  std::vector<EventBinding> bindings = {
      {LevelManager::EventMainLevelAboutToChange, &bindTo<&OnlineStatistics::onMainLevelAboutToChange>},
      {LevelManager::EventMainLevelChanged, &bindTo<&OnlineStatistics::onMainLevelChanged>},
      {ActorControllerComponent::EventDied, &bindTo<&OnlineStatistics::onCharacterDied>},
      {kEventFirstSeen, &bindTo<&OnlineStatistics::onFirstSeenEvent>},
      {kEventScriptedDefeat, &bindTo<&OnlineStatistics::onScriptedDefeatEvent>},
      {kEventFrame, &bindTo<&OnlineStatistics::onFrameEvent>},
      {kEventAfterHit, &bindTo<&OnlineStatistics::onAfterHitEvent>}};
  for (Name32 event : kPlayerValueEvents)
    bindings.push_back({event, &bindTo<&OnlineStatistics::onPlayerValueEvent>});
  return bindings;
}

Name32 foldWall(Name32 p_Level)
{
  return p_Level == kWallAnnexLevel ? kWallLevel : p_Level;
}

// Applied to bosses only, through kindOf, so that kills by and of either kind land under one key.
Name32 foldBoss(Name32 p_Kind)
{
  return p_Kind == kBossAlias ? kBossAliasTarget : p_Kind;
}

// The application module's time played, in seconds.
double getTimePlayed()
{
  // Reads as 0 without an application or its module, so callers need no check.
  const ApplicationModule* module = Application::hasInstance() ? Application::getInstance()->getApplicationModule() : nullptr;
  return module != nullptr ? module->getTimePlayed() : 0.0;
}

// The archetype of a character's blueprint (blank without stats or blueprint) and whether
// the blueprint marks a boss.
Name32 kindOf(GameObject* p_Object, bool& p_Boss)
{
  // Cleared before the early return so the caller never reads an unset flag.
  p_Boss = false;
  const CharacterStatsComponent* stats = statsOf(p_Object);
  const CharacterStatsBlueprint* blueprint = stats != nullptr ? stats->getCharacterStatsBlueprint() : nullptr;
  if (blueprint == nullptr)
    return Name32::Blank;
  p_Boss = (blueprint->getBlueprintFlags() & kBossBlueprintFlag) != 0u;
  return p_Boss ? foldBoss(blueprint->getArchetypeName()) : blueprint->getArchetypeName();
}

Name32 mainLevelName()
{
  return LevelManager::getInstance()->getMainLevelName();
}

// Narrowed to a byte to match the values of levelStoryPhase.
uint8_t currentStoryPhase()
{
  return static_cast<uint8_t>(HardCodedGameplay::getStoryPhase());
}
} // namespace

// ---- statistic maps -------------------------------------------------------------------------

namespace
{
void serializeValue(Serializer& p_Serializer, float& p_Value) { p_Serializer.serializeF32(p_Value); }
void serializeValue(Serializer& p_Serializer, uint32_t& p_Value) { p_Serializer.serializeU32(p_Value); }
void serializeValue(Serializer& p_Serializer, uint8_t& p_Value) { p_Serializer.serializeU8(p_Value); }
} // namespace

// One function for both directions: the entry count, then name and value pairs. A read empties the
// map before checking anything, so a failed read leaves it empty or partly filled. Callers that
// must keep their old values read into a scratch copy, as serializeWhole does.
template <typename T>
void StatisticMap<T>::serialize(Serializer& p_Serializer)
{
  // Written out when saving; when loading, the serializer overwrites it with the stored count.
  uint32_t count = static_cast<uint32_t>(m_Map.size());
  p_Serializer.serializeU32(count);
  if (p_Serializer.isWriting())
  {
    for (const auto& [key, value] : m_Map)
    {
      // The serializer takes references it may write to, while map keys are constant, so copies
      // are passed.
      Name32 name = key;
      T stored = value;
      p_Serializer.serializeName32(name);
      serializeValue(p_Serializer, stored);
    }
    return;
  }
  clear();
  // A count the data cannot hold fails the read before anything is inserted.
  if (p_Serializer.hasFailed() || !p_Serializer.isCountReadable(count, static_cast<uint32_t>(4u + sizeof(T))))
    return;
  // An entry takes 4 bytes of name plus its value: 8 bytes for a float or a 32-bit count, 5 for a
  // byte.
  for (uint32_t i = 0u; i < count && !p_Serializer.hasFailed(); ++i)
  {
    Name32 name;
    T value = T(0);
    p_Serializer.serializeName32(name);
    serializeValue(p_Serializer, value);
    // An entry cut off halfway is not inserted. If a name occurs twice, the later value wins.
    if (!p_Serializer.hasFailed())
      m_Map[name] = value;
  }
}

// The template is defined in this file, so each value type used elsewhere must be instantiated
// here. A new type also needs its own serializeValue overload.
template class StatisticMap<float>;
template class StatisticMap<uint32_t>;
template class StatisticMap<uint8_t>;

// ---- descriptions ---------------------------------------------------------------------------

namespace
{
// Reading goes into a scratch copy that replaces the description only when the whole record
// was read, and never during a checking pass: a damaged save leaves the running statistics as
// they were.
template <typename Desc, typename Fields>
void serializeWhole(Desc& p_Desc, Serializer& p_Serializer, const Fields& p_Fields)
{
  // Saving uses the live description directly. The same field list serves both directions, which
  // keeps the written and the read order identical.
  if (!p_Serializer.isReading())
  {
    p_Fields(p_Desc);
    return;
  }
  Desc read;
  p_Fields(read);
  if (!p_Serializer.hasFailed() && !p_Serializer.isDryRun())
    p_Desc = read;
}
} // namespace

void OnlineStatisticsDesc::setToDefault()
{
  totalPlayTime = 0.0f;
  xpGained = 0;
  xpLost = 0;
  xpReclaimed = 0;
  xpDroppedOnDeath = 0;
  characterLevel = 0u;
  playerDeaths = 0u;
  enemiesKilled = 0u;
  for (FloatStatisticMap* map : {&levelPlayTime, &bossKillTime})
    map->clear();
  for (CountStatisticMap* map : {&bossKillLevel, &levelDeaths, &enemyDeaths, &bossDeaths, &enemyKills, &seenNames, &bossesKilled})
    map->clear();
  levelStoryPhase.clear();
}

// The order of these calls is the layout of the saved record. Moving, inserting or removing one
// changes how existing data is read.
void OnlineStatisticsDesc::serialize(Serializer& p_Serializer)
{
  serializeWhole(*this, p_Serializer, [&p_Serializer](OnlineStatisticsDesc& p_Desc) {
    p_Serializer.serializeF32(p_Desc.totalPlayTime);
    p_Serializer.serializeI32(p_Desc.xpGained);
    p_Serializer.serializeI32(p_Desc.xpLost);
    p_Serializer.serializeI32(p_Desc.xpReclaimed);
    p_Serializer.serializeI32(p_Desc.xpDroppedOnDeath);
    p_Serializer.serializeU32(p_Desc.characterLevel);
    p_Serializer.serializeU32(p_Desc.playerDeaths);
    p_Serializer.serializeU32(p_Desc.enemiesKilled);
    p_Desc.levelPlayTime.serialize(p_Serializer);
    p_Desc.bossKillTime.serialize(p_Serializer);
    p_Desc.bossKillLevel.serialize(p_Serializer);
    p_Desc.levelDeaths.serialize(p_Serializer);
    p_Desc.enemyDeaths.serialize(p_Serializer);
    p_Desc.bossDeaths.serialize(p_Serializer);
    p_Desc.enemyKills.serialize(p_Serializer);
    p_Desc.levelStoryPhase.serialize(p_Serializer);
    p_Desc.seenNames.serialize(p_Serializer);
    p_Desc.bossesKilled.serialize(p_Serializer);
  });
}

// Finds the kind that killed the player most often, bosses aside, as those are counted in
// bossDeaths. The comparison is strict, so on a tie the first entry in map order stays: counts of
// 3, 5 and 5 give the first 5. With nothing to report it returns false, a blank kind and 0.
bool OnlineStatisticsDesc::findTopKiller(Name32& p_Kind, uint32_t& p_Count) const
{
  p_Kind = Name32::Blank;
  p_Count = 0u;
  for (const auto& [kind, count] : enemyDeaths.entries())
  {
    if (kind == Name32::Blank || kind == kIgnoredTopKiller)
      continue;
    if (count > p_Count)
    {
      p_Kind = kind;
      p_Count = count;
    }
  }
  return p_Count > 0u;
}

void OnlineStatisticsExDesc::setToDefault()
{
  for (uint32_t* counter : {&characterFinishers, &gearFinishers, &primaryItemUses, &otherItemUses, &primaryItemQuantity,
                            &otherItemQuantity, &trackedActions, &eventFrames, &afterHitEvents, &playerValueLoss})
    *counter = 0u;
  finishersByBodyPart.clear();
}

// As with the main description, the order of the counters and the map is the saved layout.
void OnlineStatisticsExDesc::serialize(Serializer& p_Serializer)
{
  serializeWhole(*this, p_Serializer, [&p_Serializer](OnlineStatisticsExDesc& p_Desc) {
    for (uint32_t* counter : {&p_Desc.characterFinishers, &p_Desc.gearFinishers, &p_Desc.primaryItemUses,
                              &p_Desc.otherItemUses, &p_Desc.primaryItemQuantity, &p_Desc.otherItemQuantity,
                              &p_Desc.trackedActions, &p_Desc.eventFrames, &p_Desc.afterHitEvents, &p_Desc.playerValueLoss})
      p_Serializer.serializeU32(*counter);
    p_Desc.finishersByBodyPart.serialize(p_Serializer);
  });
}

// ---- the object -----------------------------------------------------------------------------

OnlineStatistics::OnlineStatistics()
{
  desc.setToDefault();
  exDesc.setToDefault();
  // Until the first gameplay level begins, its time counts from now.
  levelTimerStart = getTimePlayed();
  // Only the global events are connected here. The XP event belongs to the player object, so
  // onMainLevelChanged connects it once a loaded player exists.
  for (const EventBinding& binding : eventBindings())
    Object::Connect(binding.event, binding.bind(this), 0u, false, false, nullptr);
}

OnlineStatistics::~OnlineStatistics()
{
  // The handlers hold a pointer to this object, so they must be gone before it is. Each one is
  // built again from the same table to name the connection to remove.
  for (const EventBinding& binding : eventBindings())
    Object::Disconnect(binding.event, binding.bind(this));
  // The connection knows whether the player is still there to disconnect from.
  if (xpConnection)
    xpConnection->disconnect();
  xpConnection = Ptr<Object::Connection>();
}

// Counts finishers only; the number of enemies killed is kept by countKillOf. A blank body part
// still raises the finisher counter but gets no entry in the map.
void OnlineStatistics::countKill(bool characterFinisher, Name32 p_BodyPart)
{
  if (characterFinisher)
    ++exDesc.characterFinishers;
  else
    ++exDesc.gearFinishers;
  if (p_BodyPart.valid())
    exDesc.finishersByBodyPart.add(p_BodyPart, 1u);
}

// Uses and quantities are counted apart: one use with an amount of 3 adds 1 to the uses and 3 to
// the quantity.
void OnlineStatistics::countItemUse(int32_t p_Amount, bool p_Primary)
{
  if (p_Primary)
  {
    ++exDesc.primaryItemUses;
    exDesc.primaryItemQuantity += static_cast<uint32_t>(p_Amount);
  }
  else
  {
    ++exDesc.otherItemUses;
    exDesc.otherItemQuantity += static_cast<uint32_t>(p_Amount);
  }
}

void OnlineStatistics::countTrackedAction()
{
  ++exDesc.trackedActions;
}

// Rebooks XP, so the sum of both counters stays the same. If onPlayerXPChanged has booked a loss
// of 500, moving 500 takes it out of xpLost and into xpDroppedOnDeath.
void OnlineStatistics::moveLostXpToDropped(int32_t p_Amount)
{
  desc.xpDroppedOnDeath += p_Amount;
  desc.xpLost -= p_Amount;
}

// The same rebooking for gains: XP picked up again stops counting as newly gained.
void OnlineStatistics::moveGainedXpToReclaimed(int32_t p_Amount)
{
  desc.xpReclaimed += p_Amount;
  desc.xpGained -= p_Amount;
}

// Resets the two descriptions only. The connections, the quest state and the start of the running
// level timer stay as they are.
void OnlineStatistics::resetToDefaults()
{
  desc.setToDefault();
  exDesc.setToDefault();
}

// Has a side effect: the time since levelTimerStart is booked to the current level before the
// description is returned. Calling it again does not count that time twice, because the booking
// restarts the timer. Without player stats the last known character level stays.
OnlineStatisticsDesc& OnlineStatistics::getUpdatedDesc()
{
  accumulateLevelTime(foldWall(mainLevelName()));
  if (const CharacterStatsComponent* stats = statsOf(getPlayer()))
    desc.characterLevel = stats->getCharacterLevel();
  return desc;
}

// States other than 1 and 2 have no text and give a blank name.
Name32 OnlineStatistics::getQuestStatusTextId() const
{
  if (questState == 1u)
    return kQuestOpenText;
  if (questState == 2u)
    return kQuestDoneText;
  return Name32::Blank;
}

// Adds the time since levelTimerStart to the total and to the level, then restarts the timer. With
// a start of 100 and a present time of 160, both grow by 60 and the next call counts from 160.
// Callers pass an already folded level name.
void OnlineStatistics::accumulateLevelTime(Name32 p_Level)
{
  const double now = getTimePlayed();
  const double elapsed = now - levelTimerStart;
  desc.totalPlayTime = static_cast<float>(desc.totalPlayTime + elapsed);
  desc.levelPlayTime.set(p_Level, static_cast<float>(desc.levelPlayTime.get(p_Level) + elapsed));
  levelTimerStart = getTimePlayed();
}

// ---- event handlers -------------------------------------------------------------------------

bool OnlineStatistics::onMainLevelAboutToChange(EventArgs& p_Args)
{
  const auto* change = dynamic_cast<const MainLevelChangeEventArgs*>(&p_Args);
  const Level* old = change != nullptr ? change->getOldLevel() : nullptr;
  // Folded before the test, so time in the annex is judged and booked as time at the wall. An
  // event without an old level gives a blank name.
  const Name32 level = foldWall(old != nullptr ? old->getName() : Name32::Blank);
  if (HardCodedGameplay::isGameplayLevel(level))
    accumulateLevelTime(level);
  return false;
}

bool OnlineStatistics::onMainLevelChanged(EventArgs& p_Args)
{
  const auto* change = dynamic_cast<const MainLevelChangeEventArgs*>(&p_Args);
  const Level* entered = change != nullptr ? change->getNewLevel() : nullptr;
  const Name32 level = entered != nullptr ? entered->getName() : Name32::Blank;
  if (HardCodedGameplay::isGameplayLevel(level))
  {
    // Restarting here drops the time spent between gameplay levels, which the handler above does
    // not book either.
    levelTimerStart = getTimePlayed();
    const uint8_t phase = currentStoryPhase();
    // A level is reported on its first visit and again only at a higher story phase. Entered at
    // phase 2, it is silent on a second visit at phase 2 and reported once more at phase 3. The
    // name is not folded, so the annex keeps a phase of its own.
    if (!desc.levelStoryPhase.contains(level) || desc.levelStoryPhase.get(level) < phase)
    {
      // Remembered before sending: a milestone that fails to send is not repeated.
      desc.levelStoryPhase.set(level, phase);
      sendMilestone(kMilestoneLevelEntered, level, phase);
    }
  }
  GameObject* player = getPlayer();
  // Tried at each change of the main level until a loaded player is found; the existing connection
  // then prevents a second one, which would count XP twice.
  if (!xpConnection && player != nullptr && player->isLoaded())
    xpConnection = player->connect(CharacterStatsComponent::EventXPChanged,
                                     EventHandler::bind<&OnlineStatistics::onPlayerXPChanged>(this));
  return false;
}

// Sorts a death into one of three cases: the player died, the player's side killed someone, or
// neither, which is ignored. The order matters, since the player's own death must return before
// the kill test; otherwise a suicide could count as a kill.
bool OnlineStatistics::onCharacterDied(EventArgs& p_Args)
{
  GameObject* victim = dynamic_cast<GameObject*>(p_Args.getSender());
  const auto* objectArgs = dynamic_cast<const ObjectEventArgs*>(&p_Args);
  GameObject* killer = objectArgs != nullptr ? dynamic_cast<GameObject*>(objectArgs->getObject()) : nullptr;
  if (victim == nullptr)
    return false;
  // A character that killed himself died of what last burned or shocked him.
  if (killer == victim)
  {
    if (const CharacterStatsComponent* stats = statsOf(victim))
      killer = stats->getLastElementalAffector();
  }
  GameObject* player = getPlayer();
  if (victim == player)
  {
    // Counted before the killer is looked at, so a death without a known killer still counts for
    // the player and the level.
    ++desc.playerDeaths;
    desc.levelDeaths.add(foldWall(mainLevelName()), 1u);
    const CharacterStatsComponent* killerStats = statsOf(killer);
    // Without a blueprint kindOf returns a blank name, so this check keeps blank kinds out of the
    // death maps.
    if (killerStats != nullptr && killerStats->getCharacterStatsBlueprint() != nullptr)
    {
      bool boss = false;
      const Name32 kind = kindOf(killer, boss);
      (boss ? desc.bossDeaths : desc.enemyDeaths).add(kind, 1u);
    }
    return false;
  }
  // Also reached when a character killed himself and no elemental affector was recorded; such a
  // death counts for nobody.
  if (killer == nullptr)
    return false;
  const CharacterStatsComponent* killerStats = statsOf(killer);
  const bool countsForPlayer = killerStats != nullptr && (killerStats->getFlags() & kCountsForPlayerStatsFlag) != 0u;
  // The killer can still be the victim here, when he has no stats or is his own last affector.
  // That kill is credited to the player as well.
  if (killer == player || countsForPlayer || killer == victim)
    countKillOf(victim, killer);
  return false;
}

// The total and the checklist come first, so a victim without stats or blueprint still counts
// there and only misses the statistics by kind.
void OnlineStatistics::countKillOf(GameObject* p_Victim, GameObject* p_Killer)
{
  const uint32_t old = desc.enemiesKilled;
  desc.enemiesKilled = old + 1u;
  updateKillChecklist(old, desc.enemiesKilled);
  const CharacterStatsComponent* victimStats = statsOf(p_Victim);
  if (victimStats == nullptr || victimStats->getCharacterStatsBlueprint() == nullptr)
    return;
  bool boss = false;
  const Name32 kind = kindOf(p_Victim, boss);
  if (!boss)
  {
    desc.enemyKills.add(kind, 1u);
    return;
  }
  // Overwritten by each further kill of that kind, so time and level describe the latest one. The
  // time is the whole time played, not the length of the fight.
  desc.bossKillTime.set(kind, static_cast<float>(getTimePlayed()));
  const CharacterStatsComponent* killerStats = statsOf(p_Killer);
  desc.bossKillLevel.set(kind, killerStats != nullptr ? killerStats->getCharacterLevel() : 0u);
  // Kept by object name, while the maps above use the kind, so two bosses of one kind each get
  // their own milestone. The milestone also carries how often that kind has killed the player, and
  // is marked before it is sent so that it goes out once.
  const Name32 bossName = p_Victim->getName();
  if (!desc.bossesKilled.contains(bossName))
  {
    desc.bossesKilled.set(bossName, 1u);
    sendMilestone(kMilestoneBossKilled, bossName, static_cast<int32_t>(desc.bossDeaths.get(kind)));
  }
}

// Acts only on the step that crosses a threshold, when the old count is below it and the new one
// is not. Going from 499 to 500 passes over 2500 and 1000, ticks the item of 500 and unticks that
// of 250; going from 500 to 501 matches no row.
void OnlineStatistics::updateKillChecklist(uint32_t p_Old, uint32_t p_New)
{
  for (const KillThreshold& threshold : kKillThresholds)
  {
    if (p_New < threshold.count || p_Old >= threshold.count)
      continue;
    Quest* quest = QuestManager::getInstance()->getByName(kKillQuest);
    if (quest != nullptr && quest->hasChecklistItem(threshold.done))
      quest->setDone(threshold.done, true);
    if (quest != nullptr && threshold.undone.valid() && quest->hasChecklistItem(threshold.undone))
      quest->setUndone(threshold.undone);
    // Only the highest threshold crossed is handled, even if one step were to cross several.
    return;
  }
}

// Reports each sender name once; the name is marked before the milestone goes out, and later
// events from it change nothing.
bool OnlineStatistics::onFirstSeenEvent(EventArgs& p_Args)
{
  const Object* sender = p_Args.getSender();
  if (sender == nullptr)
    return false;
  const Name32 name = sender->getName();
  if (!desc.seenNames.contains(name))
  {
    desc.seenNames.set(name, 1u);
    sendMilestone(kMilestoneFirstSeen, name, 0);
  }
  return false;
}

bool OnlineStatistics::onScriptedDefeatEvent(EventArgs&)
{
  // The scripted defeat at the wall counts as a death there by its boss, without a milestone
  // and without a player death.
  desc.levelDeaths.add(kWallLevel, 1u);
  desc.bossDeaths.add(kScriptedDefeatBoss, 1u);
  const uint8_t phase = currentStoryPhase();
  // Recording the phase here means that entering the annex later in the same phase sends no
  // milestone. The seen name below is marked for the same effect in onFirstSeenEvent.
  if (!desc.levelStoryPhase.contains(kWallAnnexLevel) || desc.levelStoryPhase.get(kWallAnnexLevel) < phase)
    desc.levelStoryPhase.set(kWallAnnexLevel, phase);
  if (!desc.seenNames.contains(kScriptedDefeatSeenName))
    desc.seenNames.set(kScriptedDefeatSeenName, 1u);
  return false;
}

// Counts frames, not events: three events within one frame add 1.
bool OnlineStatistics::onFrameEvent(EventArgs&)
{
  const uint64_t frame = TaskManager::getTotalFrameCounter();
  if (frame != s_LastCountedFrame)
  {
    ++exDesc.eventFrames;
    s_LastCountedFrame = frame;
  }
  return false;
}

bool OnlineStatistics::onAfterHitEvent(EventArgs&)
{
  ++exDesc.afterHitEvents;
  return false;
}

// Adds up what the player loses, and only while one of the two named game states is on top. Gains,
// zero and events from other senders are ignored.
bool OnlineStatistics::onPlayerValueEvent(EventArgs& p_Args)
{
  const GameStateManager* manager = GameStateManager::hasInstance() ? GameStateManager::getInstance() : nullptr;
  const Name32 top = manager != nullptr ? manager->getTopGameStateName() : Name32::Blank;
  if (top != Name32("NextMain") && top != Name32("ConversationGameState"))
    return false;
  const auto* value = dynamic_cast<const IntEventArgs*>(&p_Args);
  const GameObject* player = getPlayer();
  if (value == nullptr || value->getValue() >= 0 || player == nullptr || p_Args.getSender() != player)
    return false;
  // Widened to 64 bits before the sign is turned, since the lowest 32-bit value has no positive
  // counterpart in 32 bits. A value of -25 adds 25.
  exDesc.playerValueLoss += static_cast<uint32_t>(-static_cast<int64_t>(value->getValue()));
  return false;
}

// Connected to the player object itself, so the sender needs no check. Losses are kept as a
// positive number: a change of -30 raises xpLost by 30, and a change of 0 does nothing.
bool OnlineStatistics::onPlayerXPChanged(EventArgs& p_Args)
{
  const auto* change = dynamic_cast<const IntEventArgs*>(&p_Args);
  if (change == nullptr)
    return false;
  if (change->getValue() > 0)
    desc.xpGained += change->getValue();
  else if (change->getValue() < 0)
    desc.xpLost -= change->getValue();
  return false;
}
} // namespace Vantrel

namespace Vantrel
{
} // namespace Vantrel
