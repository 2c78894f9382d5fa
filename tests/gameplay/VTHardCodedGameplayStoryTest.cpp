// The story phase, the playthrough, the kinds of level and the small setters the scripts,
// the save game and a new game use.

#include "VTGameplay.h"
#include "VTHardCodedGameplay.h"

#include "TesselCoreLevel.h"
#include "TesselCoreQuest.h"

#include <gtest/gtest.h>

#include <optional>

namespace hard_coded_gameplay_story_test
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Vantrel::HardCodedGameplay;

// The quest manager holds only the quests a case makes.
class QuestsOfOneCase
{
public:
  // The manager is a singleton shared with other tests, so it is emptied on entry as well as on
  // exit; quests left behind by an earlier test would otherwise change the result of a case.
  QuestsOfOneCase() { QuestManager::getInstance()->clear(); }
  ~QuestsOfOneCase() { QuestManager::getInstance()->clear(); }
  Quest* add(const char* p_Name) { return QuestManager::getInstance()->add(Name32(p_Name)); }
};

// An item: absent, present and open, or present and done.
enum class Item
{
  // Absent differs from Open: the quest has no such entry at all, and a lookup has to cope with
  // finding nothing.
  Absent,
  Open,
  Done,
};

// Maps the state to at most one call: Absent adds nothing, Open adds the item with false and Done
// with true.
void addItem(Quest* p_Quest, Name32 p_Item, Item p_State)
{
  if (p_State != Item::Absent)
    p_Quest->addChecklistItem(p_Item, p_State == Item::Done);
}

TEST(HardCodedGameplayStory, StoryPhaseFollowsTheTwoChecklistItems)
{
  // Describes one quest setup and the phase it must give; the two items apply only when
  // questExists is true.
  struct Case
  {
    const char* what;
    bool questExists;
    Item first;
    Item second;
    int32_t phase;
  };
  // The second item decides on its own: once it is done the phase is 2, even with the first open
  // or missing. The first item done gives 1 only while the second is not done. A missing quest,
  // missing items and open items all give 0.
  const Case cases[] = {
      {"no story quest", false, Item::Absent, Item::Absent, 0},
      {"quest without items", true, Item::Absent, Item::Absent, 0},
      {"both items open", true, Item::Open, Item::Open, 0},
      {"first done", true, Item::Done, Item::Open, 1},
      {"first done, second missing", true, Item::Done, Item::Absent, 1},
      {"both done", true, Item::Done, Item::Done, 2},
      {"only the second done", true, Item::Open, Item::Done, 2},
      {"second done, first missing", true, Item::Absent, Item::Done, 2},
  };
  for (const Case& c : cases)
  {
    // Declared inside the loop so that its destructor empties the manager before the next case
    // adds quests of the same names.
    QuestsOfOneCase quests;
    if (c.questExists)
    {
      Quest* story = quests.add("GLBL");
      addItem(story, Name32("PostChange"), c.first);
      addItem(story, Name32(0x2FE0EE5Fu), c.second);
    }
    // Items of the same names in another quest do not count.
    Quest* other = quests.add("GLBL_other");
    // Both decoy items are done, so a lookup by item name across quests would give 2 in each case,
    // including the one without a story quest.
    other->addChecklistItem(Name32("PostChange"), true);
    other->addChecklistItem(Name32(0x2FE0EE5Fu), true);
    EXPECT_EQ(HardCodedGameplay::getStoryPhase(), c.phase) << c.what;
  }
}

TEST(HardCodedGameplayStory, PlaythroughNumberComesFromTheNewGamePlusQuest)
{
  struct Case
  {
    const char* what;
    bool questExists;
    // An empty optional leaves the variable unset, which is a different setup from storing 0,
    // although both must read as 0.
    std::optional<int32_t> variable;
    int32_t expected;
  };
  const Case cases[] = {
      {"no quest", false, std::nullopt, 0},
      {"quest without the variable", true, std::nullopt, 0},
      {"first playthrough", true, 0, 0},
      {"third playthrough", true, 3, 3},
      {"beyond the menus' display", true, 1200, 1200},
  };
  for (const Case& c : cases)
  {
    QuestsOfOneCase quests;
    if (c.questExists)
    {
      Quest* quest = quests.add("GLBL_new_game_plus");
      // A second variable with a value no case expects: returning the wrong variable would show up
      // as 7.
      quest->setCustomVariable(Name32("OtherNumber"), 7);
      if (c.variable)
        quest->setCustomVariable(Name32("PlaythroughNumber"), *c.variable);
    }
    // The static member and the free function must agree, and neither clamps: 1200 comes back as
    // 1200.
    EXPECT_EQ(HardCodedGameplay::getPlaythroughNumber(), c.expected) << c.what;
    EXPECT_EQ(Vantrel::getPlaythroughNumber(), c.expected) << c.what;
  }
}

TEST(HardCodedGameplayStory, KindsOfLevel)
{
  struct Case
  {
    Name32 level;
    bool gameplay;
    bool specialRules;
  };
  // Levels count as gameplay levels unless they are the blank name or one of two excluded names,
  // so the unlisted "empty_arena" does. Special rules need one of three listed names. The last
  // entry is one above an excluded value and shows that the match is exact.
  const Case cases[] = {
      {Name32::Blank, false, false},
      {Name32(0x687AA501u), false, false},
      {Name32(0x6A5B2565u), false, false},
      {Name32(0x48CE9C2Du), true, true},
      {Name32(0x68304B1Du), true, true},
      {Name32(0x1061CF06u), true, true},
      {Name32("empty_arena"), true, false},
      {Name32(0x687AA502u), true, false},
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(HardCodedGameplay::isGameplayLevel(c.level), c.gameplay) << c.level.getString().c_str();
    EXPECT_EQ(HardCodedGameplay::isSpecialRulesLevel(c.level), c.specialRules) << c.level.getString().c_str();
  }
}

TEST(HardCodedGameplayStory, CooldownsOnlyGrowUnlessForced)
{
  // The same seconds go to both setters, but only the battery's takes the force flag, hence two
  // expected values.
  struct Case
  {
    const char* what;
    float seconds;
    bool force;
    float energyAfterScript;
    float batteryAfter;
  };
  // Both start at 3 s.
  const Case cases[] = {
      {"longer", 5.0f, false, 5.0f, 5.0f},
      {"equal", 3.0f, false, 3.0f, 3.0f},
      {"shorter", 1.0f, false, 3.0f, 3.0f},
      {"negative", -2.0f, false, 3.0f, 3.0f},
      {"shorter, forced", 1.0f, true, 3.0f, 1.0f},
      {"zero, forced", 0.0f, true, 3.0f, 0.0f},
  };
  for (const Case& c : cases)
  {
    // A fresh object for each case, since a cooldown raised to 5 s by one case would hide the
    // result of the next.
    HardCodedGameplay gameplay;
    gameplay.m_EnergyDecayCooldown = 3.0f;
    gameplay.m_BatteryDecayCooldown = 3.0f;
    // This setter has no way to force: 1 s against the running 3 s leaves 3 s, while the forced
    // battery call below drops to 1 s.
    gameplay.scriptSetEnergyDecayCooldown(c.seconds);
    gameplay.setBatteryDecayCooldown(c.seconds, c.force);
    EXPECT_FLOAT_EQ(gameplay.m_EnergyDecayCooldown, c.energyAfterScript) << c.what;
    EXPECT_FLOAT_EQ(gameplay.m_BatteryDecayCooldown, c.batteryAfter) << c.what;
  }
}

TEST(HardCodedGameplayStory, ANewGameMeetsTheCrashLevelOpeningAgain)
{
  HardCodedGameplay gameplay;
  // Each field gets a value other than the one expected after a reset, so a field the reset skips
  // is noticed.
  gameplay.m_CrashLevelStartDelay = 4.5f;
  gameplay.m_CrashLevelStandUpStarted = true;
  gameplay.m_CrashAlreadyHappened = true;
  gameplay.m_EnergyDecayCooldown = 2.0f;
  gameplay.m_EnergyMarker = 2;
  gameplay.m_SaveStateFlag = true;
  gameplay.resetForNewGame();
  EXPECT_FLOAT_EQ(gameplay.m_CrashLevelStartDelay, 0.0f);
  EXPECT_FALSE(gameplay.m_CrashLevelStandUpStarted);
  EXPECT_FALSE(gameplay.m_CrashAlreadyHappened);
  // The other rules keep their state across a new game.
  EXPECT_FLOAT_EQ(gameplay.m_EnergyDecayCooldown, 2.0f);
  EXPECT_EQ(gameplay.m_EnergyMarker, 2);
  EXPECT_TRUE(gameplay.m_SaveStateFlag);
}

TEST(HardCodedGameplayStory, TheLevelUpdateCallbackGoesToItsOneLevel)
{
  LevelManager* levels = LevelManager::getInstance();
  // The level manager is shared between tests, so levels made elsewhere are removed before the
  // case without the target level.
  levels->destroyLevels();
  HardCodedGameplay gameplay;
  // Without the level nothing is registered, and nothing fails.
  gameplay.registerLevelUpdateCallback();
  // This level also has special rules, which shows that the callback is chosen by the exact level
  // and not by its kind.
  Level* other = levels->createLevel(Name32(0x48CE9C2Du));
  Level* target = levels->createLevel(Name32(0x1061CF06u));
  EXPECT_EQ(target->getOnUpdateCallback(), nullptr);
  gameplay.registerLevelUpdateCallback();
  EXPECT_EQ(target->getOnUpdateCallback(), &Vantrel::syncLevelSoundLoop);
  EXPECT_EQ(other->getOnUpdateCallback(), nullptr);
  // The level's update runs it: the first call resyncs at once and starts the second's wait.
  target->update(0.25f);
  // The first update sets the timer to a full 1.0 s and does not take its own 0.25 s off; the
  // second gives 1.0 - 0.25 = 0.75.
  EXPECT_FLOAT_EQ(gameplay.m_LevelSoundResyncTimer, 1.0f);
  target->update(0.25f);
  EXPECT_FLOAT_EQ(gameplay.m_LevelSoundResyncTimer, 0.75f);
  // Removes the level with its callback while the gameplay object still exists, and leaves the
  // manager empty for later tests.
  levels->destroyLevels();
}
} // namespace hard_coded_gameplay_story_test
