// The player's online statistics in a running game: what the world's events count, what the
// game rules and the player ghost report, how the save game keeps the counts, and the records
// the statistics send.
#include "TesselCoreCombatGearPieceComponent.h"
#include "TesselCoreConversationGameState.h"
#include "TesselCoreItem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreQuest.h"
#include "TesselCoreTaskManager.h"
#include "TesselFoundationNetUtils.h"
#include "VTOnlineStatistics.h"
#include "VTSaveGameDesc.h"
#include "VTTestWorld.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace VantrelTest;
using Vantrel::OnlineStatistics;
using Vantrel::OnlineStatisticsDesc;
using Vantrel::OnlineStatisticsExDesc;

namespace
{
// Deaths and play time in this level are booked under kWall, while its story phase keeps this
// name.
const Name32 kWallAnnex(0x72E428D2u);
const Name32 kWall("wall");
// An archetype whose deaths and kills are booked under kBossKind. The tests create bosses with
// this one and look the counts up under the other.
const Name32 kBossAlias(0x818E7EEBu);
const Name32 kBossKind(0x9CA5B4BAu);
const Name32 kEnemyKind("arch_thug");

// A running game with a player and characters to fight.
struct StatisticsWorld
{
  std::filesystem::path directory;
  // Held by pointer because the world may start only after the user directory is set, and must go
  // before that directory is deleted.
  std::unique_ptr<TestWorld> world;
  GameObject* player = nullptr;
  // Stays empty when the game brings its own hero. The raw player pointer above refers to
  // whichever of the two is in use.
  Ptr<GameObject> ownPlayer;
  // Owns the blueprints that the characters' stats refer to by raw pointer. They have to outlive
  // the characters, so the destructor clears those first.
  std::vector<std::unique_ptr<CharacterStatsBlueprint>> blueprints;
  std::vector<Ptr<GameObject>> characters;

  StatisticsWorld()
  {
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/tessel-statistics-XXXXXX";
    directory = ::mkdtemp(pattern);
    // Set before the world is made, so the game starts on an empty user directory and tests do not
    // share files.
    Application::setUserDirectory(((directory).string() + "/").c_str());
    world = std::make_unique<TestWorld>();
    // The game's own hero stays the player: the statistics follow its experience from the
    // first level on.
    player = Application::getInstance()->getPlayer(0u);
    // Without a hero from the game a bare player is made, and ownPlayer keeps it alive.
    if (player == nullptr)
    {
      ownPlayer = world->makePlayer();
      player = ownPlayer.get();
    }
    // The statistics read levels, items, gear and data values from these components. A hero that
    // has them already keeps its own.
    addMissing<CharacterStatsComponent>();
    addMissing<InventoryComponent>();
    addMissing<CombatGearComponent>();
    addMissing<GenericDataComponent>();
    // Several tests expect this level 12, in boss kills, saved descriptions and milestones.
    player->findComponent<CharacterStatsComponent>()->setCharacterLevel(12u);
  }
  ~StatisticsWorld()
  {
    // The order matters: references to game objects are dropped while the world still runs, then
    // the world ends, and then its directory is removed.
    player = nullptr;
    ownPlayer = Ptr<GameObject>();
    characters.clear();
    world.reset();
    Application::setUserDirectory(".");
    // The overload with an error code does not throw on a failed removal. An exception leaving a
    // destructor would end the whole test program.
    std::error_code error;
    std::filesystem::remove_all(directory, error);
  }
  template <typename T>
  void addMissing()
  {
    // Checking first avoids a second component of the same type, which would make it unclear which
    // one findComponent returns.
    if (player->findComponent<T>() == nullptr)
      player->addComponent(Ptr<GameObjectComponent>(new T()));
  }
  OnlineStatistics& statistics() { return *OnlineStatistics::getInstance(); }
  // Read-only by design of the getter. Tests that need a starting count cast the const away, while
  // the extended description below is writable.
  const OnlineStatisticsDesc& desc() { return statistics().getDesc(); }
  OnlineStatisticsExDesc& exDesc() { return statistics().getExDesc(); }
  Application& application() { return *world->application; }

  // A character of that archetype (a boss when p_Boss), named p_Name.
  GameObject* character(Name32 p_Name, Name32 p_Kind, bool p_Boss, uint32_t p_StatsFlags = 0u)
  {
    // The lowest blueprint flag marks a boss. It decides whether a death or kill goes into the
    // boss tables or the enemy tables.
    auto blueprint = std::make_unique<CharacterStatsBlueprint>(Name32("bp"));
    blueprint->m_ArchetypeName = p_Kind;
    blueprint->m_Flags = p_Boss ? 1u : 0u;
    Ptr<GameObject> object(new GameObject(p_Name));
    auto* stats = new CharacterStatsComponent();
    // The stats get the raw address before the unique_ptr is moved into the vector. Moving it, or
    // growing the vector later, leaves the blueprint itself in place.
    stats->setCharacterStatsBlueprint(blueprint.get());
    stats->setStatsFlags(p_StatsFlags);
    object->addComponent(Ptr<GameObjectComponent>(stats));
    blueprints.push_back(std::move(blueprint));
    // This reference keeps the character alive until the world is destroyed, so the raw pointer
    // returned here is valid for the whole test.
    characters.push_back(object);
    return object.get();
  }
  // Fires the event and changes nothing else, neither health nor presence in the world. The same
  // character can therefore die several times in a test. A null killer stands for a death without
  // one.
  static void die(GameObject* p_Victim, GameObject* p_Killer)
  {
    p_Victim->fireEvent(ActorControllerComponent::EventDied, new ObjectEventArgs(p_Victim, p_Killer, 0u));
  }
  static void enterLevel(Name32 p_Level)
  {
    // The level is created before it is named as the main one. Tests use this pair as a level
    // change, which books play time, records the story phase and connects to the player's
    // experience.
    LevelManager::getInstance()->createLevel(p_Level);
    LevelManager::getInstance()->setMainLevelName(p_Level);
  }
};
} // namespace

TEST(OnlineStatistics, PlayerDeathsCountByLevelAndKillerKind)
{
  StatisticsWorld w;
  StatisticsWorld::enterLevel(kWallAnnex);
  GameObject* boss = w.character(Name32("boss_a"), kBossAlias, true);
  GameObject* thug = w.character(Name32("thug_a"), kEnemyKind, false);
  // Four deaths: one by the boss, two by the thug and one without a killer. The last counts for
  // the player and the level but for no kind, so the kind tables add up to 3.
  StatisticsWorld::die(w.player, boss);
  StatisticsWorld::die(w.player, thug);
  StatisticsWorld::die(w.player, thug);
  StatisticsWorld::die(w.player, nullptr);
  EXPECT_EQ(w.desc().playerDeaths, 4u);
  EXPECT_EQ(w.desc().levelDeaths.get(kWall), 4u) << "the wall's annex counts as the wall";
  EXPECT_EQ(w.desc().levelDeaths.get(kWallAnnex), 0u);
  EXPECT_EQ(w.desc().bossDeaths.get(kBossKind), 1u) << "the boss's second kind counts under its first";
  EXPECT_EQ(w.desc().enemyDeaths.get(kEnemyKind), 2u);
  Name32 top;
  uint32_t count = 0u;
  // The name and count come back through the arguments. The thug leads with 2 deaths against the
  // boss's 1.
  EXPECT_TRUE(w.desc().findTopKiller(top, count));
  EXPECT_EQ(top, kEnemyKind);
  EXPECT_EQ(count, 2u);
  // The story phase of the annex is kept under its own name.
  EXPECT_TRUE(w.desc().levelStoryPhase.contains(kWallAnnex));
  EXPECT_FALSE(w.desc().levelStoryPhase.contains(kWall));
}

TEST(OnlineStatistics, KillsCountOnlyForThePlayerAndItsHelpers)
{
  StatisticsWorld w;
  StatisticsWorld::enterLevel(Name32("harbor"));
  GameObject* player = w.player;
  GameObject* thug = w.character(Name32("thug_a"), kEnemyKind, false);
  GameObject* rival = w.character(Name32("rival"), Name32("arch_rival"), false);
  // The stats flag 0x2000 makes a character's kills count as the player's.
  GameObject* helper = w.character(Name32("turret"), Name32("arch_turret"), false, 0x2000u);
  GameObject* burning = w.character(Name32("burning"), kEnemyKind, false);
  // The victim remembers who last burned it. That is how a death by its own hand can still be
  // credited to the player.
  burning->findComponent<CharacterStatsComponent>()->_setLastElementalAffector(player);
  GameObject* plain = w.character(Name32("plain"), kEnemyKind, false);
  struct Case
  {
    const char* name;
    GameObject* victim;
    GameObject* killer;
    // The running total after this row, not the gain from it, so the rows depend on their order.
    // Rows two and three keep the 1 of the first row because they add nothing.
    uint32_t kills;
  };
  const Case cases[] = {
      {"by the player", thug, player, 1u},
      {"by another character", thug, rival, 1u},
      {"without killer", thug, nullptr, 1u},
      {"by a character that counts for the player", thug, helper, 2u},
      {"by himself, burned by the player", burning, burning, 3u},
      {"by himself without an affector", plain, plain, 3u},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    StatisticsWorld::die(c.victim, c.killer);
    EXPECT_EQ(w.desc().enemiesKilled, c.kills);
  }
  // The thug's two credited deaths and the burning character's one share an archetype, which makes
  // 3.
  EXPECT_EQ(w.desc().enemyKills.get(kEnemyKind), 3u);
  EXPECT_EQ(w.desc().playerDeaths, 0u);
}

TEST(OnlineStatistics, ABossKillKeepsTimeAndLevelAndIsAMilestoneOnce)
{
  StatisticsWorld w;
  StatisticsWorld::enterLevel(Name32("park"));
  GameObject* boss = w.character(Name32("boss_a"), kBossAlias, true);
  // The player loses to the boss first, so a death by that kind is on record when the kill
  // follows.
  StatisticsWorld::die(w.player, boss);
  w.world->module->setTimePlayed(600.0);
  StatisticsWorld::die(boss, w.player);
  // Two keys are in use: time and level go under the boss's kind, with the alias resolved, while
  // bossesKilled goes by the object's own name.
  EXPECT_FLOAT_EQ(w.desc().bossKillTime.get(kBossKind), 600.0f);
  EXPECT_EQ(w.desc().bossKillLevel.get(kBossKind), 12u);
  EXPECT_EQ(w.desc().bossesKilled.get(Name32("boss_a")), 1u);
  // The milestone of the first kill carries the deaths by that kind so far.
  const Vantrel::OnlineMilestoneRecord milestone =
      w.statistics().makeMilestone(OnlineStatistics::kMilestoneBossKilled, Name32("boss_a"), 1);
  EXPECT_EQ(milestone.kind, 2u);
  // The record carries the hash of the name, not its text.
  EXPECT_EQ(milestone.name, Name32("boss_a").getHash());
  EXPECT_EQ(milestone.value, 1u);
  // A second kill of the same boss overwrites the time and level only.
  w.world->module->setTimePlayed(900.0);
  w.player->findComponent<CharacterStatsComponent>()->setCharacterLevel(13u);
  StatisticsWorld::die(boss, w.player);
  EXPECT_FLOAT_EQ(w.desc().bossKillTime.get(kBossKind), 900.0f);
  EXPECT_EQ(w.desc().bossKillLevel.get(kBossKind), 13u);
  // The second kill finds the name already listed, so the table does not grow. Boss kills also
  // stay out of the enemy table, as the next check shows.
  EXPECT_EQ(w.desc().bossesKilled.size(), 1u);
  EXPECT_EQ(w.desc().enemyKills.size(), 0u);
}

TEST(OnlineStatistics, KillThresholdsTickTheKillChecklist)
{
  const Name32 items[] = {Name32(0x9F9FDB18u), Name32(0xA1150860u), Name32(0xF271CCD4u), Name32(0x236EEB18u)};
  struct Case
  {
    // The count before the one kill that the case adds, so 499 tests the step to 500.
    uint32_t before;
    // Reaching 250 changes nothing because item 0 is done from the start. Reaching 500 clears item
    // 0 and ticks item 1. Reaching 2500 ticks item 3 and leaves item 0 done, so a threshold does
    // not reset the whole list. The 250 case checks a kill just past a threshold.
    bool done[4];
  };
  // Items start as (done, not done, not done, not done); each case kills one more character.
  const Case cases[] = {
      {249u, {true, false, false, false}},
      {250u, {true, false, false, false}},
      {499u, {false, true, false, false}},
      {2499u, {true, false, false, true}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.before);
    // A new world per case, so neither kills nor quest states carry over from the case before.
    StatisticsWorld w;
    Quest* quest = QuestManager::getInstance()->add(Name32(0x20B6CFFDu));
    quest->addChecklistItem(items[0], true);
    for (int i = 1; i < 4; ++i)
      quest->addChecklistItem(items[i], false);
    // Planting the count saves firing up to 2499 deaths. The single real kill below then crosses
    // the threshold.
    const_cast<OnlineStatisticsDesc&>(w.desc()).enemiesKilled = c.before;
    GameObject* thug = w.character(Name32("thug"), kEnemyKind, false);
    StatisticsWorld::die(thug, w.player);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(quest->isDone(items[i]), c.done[i]) << "item " << i;
    // The next round adds a quest under the same name, so this one has to go first.
    QuestManager::getInstance()->clear();
  }
}

TEST(OnlineStatistics, GameRulesAndTheGhostReportTheirCounts)
{
  StatisticsWorld w;
  OnlineStatistics& statistics = w.statistics();
  // The first argument separates finishers on characters from those on gear. A blank body part
  // still counts as a finisher but makes no table entry, hence two character finishers and one
  // body part.
  statistics.countKill(true, Name32("head"));
  statistics.countKill(true, Name32::Blank);
  statistics.countKill(false, Name32::Blank);
  // Uses and quantity are separate: one call with 3 gives one use and a quantity of 3.
  statistics.countItemUse(3, true);
  statistics.countItemUse(1, false);
  statistics.countTrackedAction();
  EXPECT_EQ(w.exDesc().characterFinishers, 2u);
  EXPECT_EQ(w.exDesc().gearFinishers, 1u);
  EXPECT_EQ(w.exDesc().finishersByBodyPart.get(Name32("head")), 1u);
  EXPECT_EQ(w.exDesc().finishersByBodyPart.size(), 1u);
  EXPECT_EQ(w.exDesc().primaryItemUses, 1u);
  EXPECT_EQ(w.exDesc().primaryItemQuantity, 3u);
  EXPECT_EQ(w.exDesc().otherItemQuantity, 1u);
  EXPECT_EQ(w.exDesc().trackedActions, 1u);

  // Entering a level connects the player's experience changes.
  StatisticsWorld::enterLevel(Name32("harbor"));
  // The level had to be entered first. Experience changes made before that would not reach the
  // counters.
  auto* stats = w.player->findComponent<CharacterStatsComponent>();
  stats->changeExperienceAbsolute(100.0f, 1u);
  stats->changeExperienceAbsolute(-40.0f, 1u);
  stats->changeExperienceAbsolute(0.0f, 1u);
  // Gains and losses have separate counters, and a loss is kept as a positive number: +100 and -40
  // give 100 and 40, not 60. A change of zero adds to neither.
  EXPECT_EQ(w.desc().xpGained, 100);
  EXPECT_EQ(w.desc().xpLost, 40);
  // The ghost takes the lost experience and gives it back.
  statistics.moveLostXpToDropped(40);
  // The 40 is moved, not copied: it leaves the lost counter as it enters the dropped one.
  EXPECT_EQ(w.desc().xpLost, 0);
  EXPECT_EQ(w.desc().xpDroppedOnDeath, 40);
  statistics.addReclaimedExperience(40);
  // Reclaiming takes the amount off the gained experience, 100 - 40 = 60, and books it as
  // reclaimed instead.
  EXPECT_EQ(w.desc().xpGained, 60);
  EXPECT_EQ(w.desc().xpReclaimed, 40);
  // A second level change makes no second connection.
  StatisticsWorld::enterLevel(Name32("park"));
  stats->changeExperienceAbsolute(10.0f, 1u);
  // One connection gives 60 + 10 = 70. A second connection would count the change twice and give
  // 80.
  EXPECT_EQ(w.desc().xpGained, 70);
  // A new game starts afresh.
  statistics.resetToDefaults();
  // The reset has to clear both descriptions, so one value or more from each is checked.
  EXPECT_EQ(w.desc().xpGained, 0);
  EXPECT_EQ(w.exDesc().characterFinishers, 0u);
  EXPECT_EQ(w.exDesc().finishersByBodyPart.size(), 0u);
}

TEST(OnlineStatistics, FrameAndValueEventsCountWhereTheyShould)
{
  StatisticsWorld w;
  const Name32 frameEvent(0x5F908EBCu);
  // Setting the counter by hand decides what belongs to the same frame. No frame passes by itself
  // in this test.
  TaskManager::setTotalFrameCounter(100u);
  for (int i = 0; i < 3; ++i)
    w.player->fireEvent(frameEvent, nullptr);
  EXPECT_EQ(w.exDesc().eventFrames, 1u) << "three firings in one frame count one frame";
  // The next number makes a new frame, and the same event counts once more.
  TaskManager::setTotalFrameCounter(101u);
  w.player->fireEvent(frameEvent, nullptr);
  EXPECT_EQ(w.exDesc().eventFrames, 2u);
  w.player->fireEvent(Name32(0x717F17D7u), nullptr);
  EXPECT_EQ(w.exDesc().afterHitEvents, 1u);

  const Name32 valueEvent(0xCCCA0AB6u);
  // The same loss is fired before and after the state change below. Only the second one may count.
  w.player->fireEvent(valueEvent, new IntEventArgs(w.player, -7));
  EXPECT_EQ(w.exDesc().playerValueLoss, 0u) << "outside play the value events count nothing";
  ASSERT_TRUE(ConversationGameState::enter());
  // The update with no elapsed time lets the state manager carry out the pending change. The
  // events that follow depend on the conversation state being active.
  GameStateManager::getInstance()->update(0.0f);
  w.player->fireEvent(valueEvent, new IntEventArgs(w.player, -7));
  // A gain must not be set off against the loss: the total stays 7 and does not become 2.
  w.player->fireEvent(valueEvent, new IntEventArgs(w.player, 5));
  GameObject* other = w.character(Name32("other"), kEnemyKind, false);
  // A loss on another object is ignored. If it counted, the total would be 16.
  other->fireEvent(valueEvent, new IntEventArgs(other, -9));
  EXPECT_EQ(w.exDesc().playerValueLoss, 7u) << "only the player's losses count";
  ConversationGameState::leave();
}

TEST(OnlineStatistics, PlayTimeGoesToTheLevelPlayed)
{
  StatisticsWorld w;
  // The clock already stands at 10 s when the first level is entered. Those seconds belong to no
  // level and must stay out of the total.
  w.world->module->setTimePlayed(10.0);
  StatisticsWorld::enterLevel(Name32("harbor"));
  w.world->module->setTimePlayed(70.5);
  StatisticsWorld::enterLevel(kWallAnnex);
  w.world->module->setTimePlayed(100.5);
  // Saving adds the current level's time and refreshes the character level.
  const OnlineStatisticsDesc& updated = w.statistics().getUpdatedDesc();
  // Time is booked on leaving: 70.5 - 10 = 60.5 for the harbor, then 100.5 - 70.5 = 30 for the
  // annex under the wall's name. Together they make 90.5, not the 100.5 on the clock.
  EXPECT_FLOAT_EQ(updated.levelPlayTime.get(Name32("harbor")), 60.5f);
  EXPECT_FLOAT_EQ(updated.levelPlayTime.get(kWall), 30.0f);
  EXPECT_FLOAT_EQ(updated.totalPlayTime, 90.5f) << "only time in gameplay levels counts";
  EXPECT_EQ(updated.characterLevel, 12u);
  // Re-entering a level in the same story phase keeps its phase; the first-seen event is
  // remembered once.
  w.player->fireEvent(Name32(0xFDE4D0F3u), nullptr);
  // Fired twice on purpose: the list of seen names must still hold one entry.
  w.player->fireEvent(Name32(0xFDE4D0F3u), nullptr);
  EXPECT_EQ(updated.seenNames.size(), 1u);
  w.player->fireEvent(Name32(0x83D66451u), nullptr);
  // The returned description is a reference to the live one, so these checks see events fired
  // after it was fetched. The event books a death for the current level and for a fixed boss.
  EXPECT_EQ(updated.levelDeaths.get(kWall), 1u);
  EXPECT_EQ(updated.bossDeaths.get(Name32(0x3BB3E0F3u)), 1u);
  EXPECT_EQ(updated.playerDeaths, 0u) << "the scripted defeat is not a player death";
}

TEST(OnlineStatistics, SavedStatisticsReadBackWholeOrNotAtAll)
{
  StatisticsWorld w;
  OnlineStatisticsDesc desc;
  desc.totalPlayTime = 12.5f;
  // A negative value shows that the sign survives writing and reading.
  desc.xpGained = -3;
  desc.playerDeaths = 4u;
  desc.levelPlayTime.set(Name32("harbor"), 7.0f);
  desc.levelStoryPhase.set(Name32("harbor"), 2u);
  desc.bossDeaths.set(kBossKind, 9u);
  MemoryWriteSerializer writer;
  desc.serialize(writer);
  {
    // A separate object reads the data, so the values checked below must have come through the
    // stream.
    OnlineStatisticsDesc read;
    MemoryReadSerializer reader(writer.getData().data(), writer.getData().size());
    read.serialize(reader);
    ASSERT_FALSE(reader.hasFailed());
    EXPECT_FLOAT_EQ(read.totalPlayTime, 12.5f);
    EXPECT_EQ(read.xpGained, -3);
    EXPECT_EQ(read.playerDeaths, 4u);
    EXPECT_FLOAT_EQ(read.levelPlayTime.get(Name32("harbor")), 7.0f);
    EXPECT_EQ(read.levelStoryPhase.get(Name32("harbor")), 2u);
    EXPECT_EQ(read.bossDeaths.get(kBossKind), 9u);
  }
  struct Case
  {
    // Both cases must leave the target as it was: one because the data ends a byte early, the
    // other because a checking pass reads without storing.
    const char* name;
    size_t size;
    bool dryRun;
  };
  const Case cases[] = {{"cut short", writer.getData().size() - 1u, false}, {"a checking pass", writer.getData().size(), true}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    OnlineStatisticsDesc kept;
    // Neither 77 nor the 5 kills below occur in the stream, which has 4 deaths and no enemy kills.
    // Even a partial overwrite would show.
    kept.playerDeaths = 77u;
    kept.enemyKills.set(kEnemyKind, 5u);
    MemoryReadSerializer reader(writer.getData().data(), c.size);
    reader.setDryRun(c.dryRun);
    kept.serialize(reader);
    EXPECT_EQ(kept.playerDeaths, 77u);
    EXPECT_EQ(kept.enemyKills.get(kEnemyKind), 5u);
  }
  // A count larger than the data could hold fails before anything is made.
  Tessel::Core::MemoryWriteSerializer huge;
  float zero = 0.0f;
  int32_t izero = 0;
  uint32_t uzero = 0u;
  // These eight zeros stand in for the plain values that precede the first table: one float, four
  // signed and three unsigned integers. If the order in the description's serialize changes, this
  // must follow, or the count lands on the wrong field.
  huge.serializeF32(zero);
  for (int i = 0; i < 4; ++i)
    huge.serializeI32(izero);
  for (int i = 0; i < 3; ++i)
    huge.serializeU32(uzero);
  // This claims 268435456 entries with no data after it. Even at one byte per entry that would
  // need 256 MiB, so the read has to fail on comparing the count with the bytes left.
  uint32_t count = 0x10000000u;
  huge.serializeU32(count);
  OnlineStatisticsDesc target;
  MemoryReadSerializer reader(huge.getData().data(), huge.getData().size());
  target.serialize(reader);
  EXPECT_TRUE(reader.hasFailed());
}

TEST(OnlineStatistics, TheSaveGameKeepsBothDescriptions)
{
  StatisticsWorld w;
  // One count goes into the extended description here and one into the main description by the
  // death below, so both are covered.
  w.statistics().countKill(true, Name32("arm_l"));
  GameObject* thug = w.character(Name32("thug"), kEnemyKind, false);
  StatisticsWorld::die(w.player, thug);
  // The save game's body, written and read back as the save slots do: a checking pass first,
  // which leaves the running statistics alone, then the real read.
  Vantrel::VantrelSaveGameDesc saved;
  MemoryWriteSerializer writer;
  // Writing takes the counts from the running statistics. The test copies nothing into the save
  // description itself.
  saved.serialize(writer);
  // Clearing the live counts ensures that what is found after loading came from the data.
  w.statistics().resetToDefaults();
  Vantrel::VantrelSaveGameDesc loaded;
  MemoryReadSerializer check(writer.getData().data(), writer.getData().size());
  check.setDryRun(true);
  loaded.serialize(check);
  ASSERT_FALSE(check.hasFailed()) << check.getFailure();
  // No bytes left over means that writing and reading agree on the length of the body.
  EXPECT_EQ(check.getBytesLeft(), 0u);
  EXPECT_EQ(w.desc().playerDeaths, 0u);
  // The checking pass has used up its reader, so the real read starts with a new one at the first
  // byte.
  MemoryReadSerializer reader(writer.getData().data(), writer.getData().size());
  loaded.serialize(reader);
  ASSERT_FALSE(reader.hasFailed()) << reader.getFailure();
  EXPECT_EQ(w.desc().playerDeaths, 1u);
  EXPECT_EQ(w.desc().enemyDeaths.get(kEnemyKind), 1u);
  EXPECT_EQ(w.exDesc().characterFinishers, 1u);
  EXPECT_EQ(w.exDesc().finishersByBodyPart.get(Name32("arm_l")), 1u);
}

TEST(OnlineStatistics, TheStatisticsRequestCarriesTheStoredCounts)
{
  StatisticsWorld w;
  StatisticsWorld::enterLevel(Name32("harbor"));
  GameObject* thug = w.character(Name32("thug"), kEnemyKind, false);
  StatisticsWorld::die(w.player, thug);
  // One finisher on gear and one on a character make the 2 expected in the first total of the
  // request.
  w.statistics().countKill(false, Name32::Blank);
  w.statistics().countKill(true, Name32::Blank);
  // Three flagged items of sell value 1: one of level 3, two of level 7.
  for (const auto& [name, level] : {std::pair<const char*, int32_t>{"cell_a", 3}, {"cell_b", 7}, {"cell_c", 7}})
  {
    // The two flags, the sell value and the item level together decide whether and where an item
    // is counted in the inventory summary.
    ItemType* type = ItemTypeManager::getInstance()->addItemType(Name32(name), 0x4000u | 0x400u);
    type->setSellValue(1u);
    type->setItemLevel(level);
    w.player->findComponent<InventoryComponent>()->addItem(Name32(name), 1u);
  }
  Quest* quest = QuestManager::getInstance()->add(Name32(0x0D128FCFu));
  // The item is present but not done, which gives quest state 1. Without the item the state is 0.
  quest->addChecklistItem(Name32(0x50D19633u), false);

  const Vantrel::OnlineStatisticsRequest request = w.statistics().makeStatisticsRequest();
  EXPECT_EQ(request.playerDeaths, 1u);
  EXPECT_EQ(request.topKillerName, kEnemyKind.getHash());
  EXPECT_EQ(request.topKillerCount, 1u);
  EXPECT_EQ(request.levels[3].deaths, 1u) << "harbor is the fourth tracked level";
  EXPECT_EQ(request.totals[0], 2u);
  EXPECT_EQ(request.questState, 1u);
  // The two level 7 items land in the first byte and the level 3 item in the second. The other
  // bytes must stay zero.
  const uint8_t expected[6] = {2u, 1u, 0u, 0u, 0u, 0u};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(request.inventory.counts[i], expected[i]) << "byte " << i;

  // Sending keeps the summaries and marks the request pending, whether or not it went out.
  w.statistics().requestStatistics();
  EXPECT_TRUE(w.statistics().isRequestPending());
  EXPECT_FALSE(w.statistics().isReplyReceived());
  // These getters answer from the summaries kept when the request was made, so no reply is needed
  // for them.
  EXPECT_EQ(w.statistics().getTier3ItemCount(), 1u);
  EXPECT_EQ(w.statistics().getQuestStatusTextId(), Name32(0xDD049161u));
  QuestManager::getInstance()->clear();
}

TEST(OnlineStatistics, AReplyIsKeptAndAnOlderOneLeavesThePreviousAverages)
{
  StatisticsWorld w;
  Vantrel::OnlineStatisticsReply reply;
  reply.status = true;
  reply.averagePlayTime = 42.0f;
  // Levels and bosses come as arrays in a fixed order. Applying the reply turns the positions into
  // names: entry 3 is the harbor among the levels and kBossKind among the bosses.
  reply.levels[3].averageDeaths = 2.5f;
  reply.bosses[3].averageTime = 99.0f;
  w.statistics().requestStatistics();
  w.statistics().applyReply(reply);
  EXPECT_FALSE(w.statistics().isRequestPending());
  EXPECT_TRUE(w.statistics().isReplyReceived());
  EXPECT_FLOAT_EQ(w.statistics().getLevelAverageDeaths().get(Name32("harbor")), 2.5f);
  EXPECT_FLOAT_EQ(w.statistics().getBossAverageTime().get(kBossKind), 99.0f);
  w.statistics().requestStatistics();
  // Discarding ends the wait and clears the received flag but keeps the old averages. Code that
  // needs averages from the current request must check isReplyReceived and not just look for
  // values.
  w.statistics().discardReply();
  EXPECT_FALSE(w.statistics().isRequestPending());
  EXPECT_FALSE(w.statistics().isReplyReceived());
  EXPECT_FLOAT_EQ(w.statistics().getReply().averagePlayTime, 42.0f);
  EXPECT_FLOAT_EQ(w.statistics().getLevelAverageDeaths().get(Name32("harbor")), 2.5f);
}

TEST(OnlineStatistics, AMilestoneIsASnapshotOfThePlayer)
{
  StatisticsWorld w;
  auto* stats = w.player->findComponent<CharacterStatsComponent>();
  // Distinct values for health and mana, so swapped fields in the record would show.
  stats->_setExternalCombinedHealth(250);
  stats->setMaxMana(80);
  // Without the data values the record says so with -1; without gear, item levels are 0.
  auto* data = w.player->findComponent<GenericDataComponent>();
  Vantrel::OnlineMilestoneRecord bare = w.statistics().makeMilestone(OnlineStatistics::kMilestoneFirstSeen, Name32("door"), 0);
  EXPECT_EQ(bare.kind, 1u);
  EXPECT_EQ(bare.characterLevel, 12u);
  EXPECT_EQ(bare.health, 250);
  EXPECT_EQ(bare.mana, 80);
  EXPECT_EQ(bare.reserved[0], -1);
  EXPECT_EQ(bare.reserved[1], -1);
  EXPECT_EQ(bare.weaponItemLevel, 0);
  EXPECT_EQ(bare.drone, 0u);
  for (const Vantrel::OnlineMilestoneGearPiece& piece : bare.gearPieces)
    EXPECT_EQ(piece.itemLevel, 0);

  // These two variables feed the first and the last of the six data values. The ones between stay
  // unset.
  data->setIntVariable(Name32(0xE9D60F08u), 5);
  data->setIntVariable(Name32(0x9C795CACu), 9);
  // The hero's head piece (the game's hero has one; a bare player gets one).
  GameObject* head = w.player->getChildByName(Name32("head"));
  // Works on whichever player the world supplied, so the child and its component are each made
  // only where missing.
  if (head == nullptr)
  {
    Ptr<GameObject> made(new GameObject(Name32("head")));
    w.player->addChild(made);
    head = made.get();
  }
  auto* piece = head->findComponent<CombatGearPieceComponent>();
  if (piece == nullptr)
  {
    piece = new CombatGearPieceComponent();
    head->addComponent(Ptr<GameObjectComponent>(piece));
  }
  // The instance is cleared first, so the item type set next is what the piece reports.
  piece->setItemInstance(Ptr<ItemInstance>());
  piece->setItemType(ItemTypeManager::getInstance()->addItemType(Name32("helmet_a")));
  const Vantrel::OnlineMilestoneRecord record =
      w.statistics().makeMilestone(OnlineStatistics::kMilestoneLevelEntered, Name32("harbor"), 2);
  EXPECT_EQ(record.kind, 0u);
  EXPECT_EQ(record.name, Name32("harbor").getHash());
  EXPECT_EQ(record.value, 2u);
  EXPECT_EQ(record.dataValues[0], 5);
  EXPECT_EQ(record.dataValues[5], 9);
  // Two kinds of absence are kept apart: a missing variable reads 0, while a missing data
  // component reads -1.
  EXPECT_EQ(record.dataValues[1], 0) << "a value the player's data lacks reads 0";
  EXPECT_EQ(record.gearPieces[6].value, Name32("helmet_a").getHash()) << "the head is the seventh piece";

  // The player's data component gone, all six data values are -1.
  w.player->removeComponent(GenericDataComponent::getComponentTypeName());
  // The data pointer from above must not be used from here on, since its component has been
  // removed. Kind 0 is the level-entered milestone.
  const Vantrel::OnlineMilestoneRecord withoutData = w.statistics().makeMilestone(0u, Name32("harbor"), 2);
  for (int32_t value : withoutData.dataValues)
    EXPECT_EQ(value, -1);
}

TEST(OnlineStatistics, EnteringALevelRemembersTheHighestStoryPhase)
{
  StatisticsWorld w;
  // The story phase is derived from this quest: 0 while its item is open and 1 once it is done.
  Quest* story = QuestManager::getInstance()->add(Name32("GLBL"));
  story->addChecklistItem(Name32("PostChange"), false);
  StatisticsWorld::enterLevel(Name32("harbor"));
  EXPECT_EQ(w.desc().levelStoryPhase.get(Name32("harbor")), 0u);
  // The entry itself matters: it shows that phase 0 was stored, which a value of 0 alone would not
  // prove.
  EXPECT_TRUE(w.desc().levelStoryPhase.contains(Name32("harbor")));
  story->setDone(Name32("PostChange"), true);
  // The phase is recorded on entering, so finishing the item changes nothing for the harbor until
  // it is left and entered again. The park is recorded at phase 1 on the way.
  StatisticsWorld::enterLevel(Name32("park"));
  StatisticsWorld::enterLevel(Name32("harbor"));
  EXPECT_EQ(w.desc().levelStoryPhase.get(Name32("harbor")), 1u) << "a later phase is kept";
  // Going back to phase 0 tests the other direction: the park already holds 1 and must keep it.
  story->setDone(Name32("PostChange"), false);
  StatisticsWorld::enterLevel(Name32("park"));
  EXPECT_EQ(w.desc().levelStoryPhase.get(Name32("park")), 1u) << "an earlier phase does not lower it";
  // Without a recorded death the request names no top killer.
  const Vantrel::OnlineStatisticsRequest request = w.statistics().makeStatisticsRequest();
  EXPECT_EQ(request.topKillerName, 0u);
  EXPECT_EQ(request.topKillerCount, 0u);
  EXPECT_EQ(request.questState, 0u) << "the story quest has no statistics item";
  QuestManager::getInstance()->clear();
}
