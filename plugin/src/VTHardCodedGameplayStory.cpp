/*
 * Reads story progress out of the quests, checks level names against fixed lists and guards a few
 * small values of the gameplay object. The story phase and the playthrough number are looked up
 * afresh on each call, so no copy has to be kept in step with the quests. The cooldown setters
 * refuse a shorter wait unless it is forced. One level's update callback is tied to
 * syncLevelSoundLoop, which then runs with that level.
 */
#include "VTHardCodedGameplay.h"

#include "TesselCoreLevel.h"
#include "TesselCoreQuest.h"
#include "VTGameVariableNames.h"

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
const Name32 kStoryQuest("GLBL");
const Name32 kStoryFirstItem("PostChange");
const Name32 kStorySecondItem(0x2FE0EE5Fu);
// The menu and loading levels are not played in.
const Name32 kLevelsWithoutGameplay[] = {Name32(0x687AA501u), Name32(0x6A5B2565u)};
const Name32 kSpecialRuleLevelNames[] = {Name32(0x48CE9C2Du), Name32(0x68304B1Du), Name32(0x1061CF06u)};
// The level whose looping sound follows the exclusive track.
const Name32 kLevelSoundSyncLevel(0x1061CF06u);

// A missing quest and a missing checklist item both count as not done, so callers need no checks
// of their own.
bool isStoryItemDone(const Quest* p_Quest, Name32 p_Item)
{
  return p_Quest != nullptr && p_Quest->hasChecklistItem(p_Item) && p_Quest->isDone(p_Item);
}
} // namespace

int32_t HardCodedGameplay::getStoryPhase()
{
  const Quest* quest = QuestManager::getInstance()->getByName(kStoryQuest);
  const bool first = isStoryItemDone(quest, kStoryFirstItem);
  const bool second = isStoryItemDone(quest, kStorySecondItem);
  // The later item decides even when the earlier one was never ticked off.
  if (second)
    return 2;
  return first ? 1 : 0;
}

int32_t HardCodedGameplay::getPlaythroughNumber()
{
  const Quest* quest = QuestManager::getInstance()->getByName(kNewGamePlusQuest);
  if (quest != nullptr && quest->hasCustomVariable(kPlaythroughVariable))
    return quest->getCustomVariable(kPlaythroughVariable);
  return 0;
}

// Works by exclusion: a name in neither list entry nor blank counts as playable, so a new level
// without gameplay has to be added to the list.
bool HardCodedGameplay::isGameplayLevel(const Name32& p_Level)
{
  if (p_Level == Name32::Blank)
    return false;
  for (const Name32& level : kLevelsWithoutGameplay)
  {
    if (p_Level == level)
      return false;
  }
  return true;
}

bool HardCodedGameplay::isSpecialRulesLevel(Name32 p_Level)
{
  for (const Name32& level : kSpecialRuleLevelNames)
  {
    if (p_Level == level)
      return true;
  }
  return false;
}

bool HardCodedGameplay::getSaveStateFlag() const
{
  return m_SaveStateFlag;
}

void HardCodedGameplay::clearSaveStateFlag()
{
  m_SaveStateFlag = false;
}

void HardCodedGameplay::resetForNewGame()
{
  // A new game meets the crash level's opening again.
  m_CrashLevelStartDelay = 0.0f;
  m_CrashLevelStandUpStarted = false;
  m_CrashAlreadyHappened = false;
}

void HardCodedGameplay::registerLevelUpdateCallback()
{
  // Nothing is registered when the level cannot be found at the time of the call.
  if (Level* level = LevelManager::getInstance()->getLevelByName(kLevelSoundSyncLevel))
    level->setOnUpdateCallback(&syncLevelSoundLoop);
}

void HardCodedGameplay::scriptSetEnergyDecayCooldown(float p_Seconds)
{
  // Scripts may only lengthen the wait before energy decays.
  if (p_Seconds > m_EnergyDecayCooldown)
    m_EnergyDecayCooldown = p_Seconds;
}

void HardCodedGameplay::setBatteryDecayCooldown(float p_Seconds, bool p_Force)
{
  // With 5 seconds left, an unforced 3 changes nothing, while a forced 3 shortens the wait.
  if (p_Force || p_Seconds > m_BatteryDecayCooldown)
    m_BatteryDecayCooldown = p_Seconds;
}

int32_t getPlaythroughNumber()
{
  return HardCodedGameplay::getPlaythroughNumber();
}
} // namespace Vantrel
