// The sides characters fight on, as the shipped descriptions and levels give them: the player
// and its drone against the enemies, whom the enemies' blows do not hurt.

#include "TesselCoreCharacterBodyDesc.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreDataManagers.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLevelContent.h"
#include "TesselCoreLog.h"
#include "TesselCoreSkillLibrary.h"
#include "TesselCoreSkillManager.h"
#include "TesselCoreSpecialGameplayObjectsManager.h"
#include "TesselFoundationJsonUtil.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

using namespace Tessel::Core;
using Tessel::Foundation::Name32;

namespace
{
// Releases the process-wide stores a test fills. The skills, special object descriptions and
// levels live in statics that outlast a test, so without this the next test in the same run would
// start with them.
class StandInFactions : public ::testing::Test
{
protected:
  // Runs after the test body's locals are gone, so hero and drone have already been released. The
  // main level is replaced by a null Ptr before the levels are destroyed, so the manager does not
  // keep a main level that is being torn down.
  ~StandInFactions() override
  {
    SpecialGameplayObjectsManager::clear();
    SkillLibrary::clear();
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
    LevelManager::getInstance()->destroyLevels();
  }
  // Precondition: p_Object is not null and carries a CharacterStatsComponent, since the result is
  // dereferenced at once. The expectation records a null without returning, which is why the loop
  // over the cases asserts both pointers before calling this.
  static const CharacterStatsComponent& statsOf(const GameObject* p_Object)
  {
    EXPECT_NE(p_Object, nullptr);
    return *p_Object->findComponent<CharacterStatsComponent>();
  }
};

// The player's side and the enemies are hostile to each other both ways, as the shipped
// faction table says, and neither side to itself: the arena's enemies are no targets for each
// other, and the player's drone none for the player.
TEST_F(StandInFactions, TheShippedSidesAreHostileToEachOtherAndNotToThemselves)
{
  // Paths are relative to the working directory, so the test has to run where bin/ is. Each load
  // is asserted because everything after it reads what it filled.
  rapidjson::Document skills;
  ASSERT_TRUE(Tessel::Foundation::JsonUtil::loadFromFile("bin/SkillManager.bin", skills));
  SkillLibrary::load(skills, "SkillManager.bin");
  rapidjson::Document objects;
  ASSERT_TRUE(Tessel::Foundation::JsonUtil::loadFromFile("bin/SpecialGameObjectDescsManager.bin", objects));
  ASSERT_TRUE(SpecialGameplayObjectsManager::load(objects));
  // Collects the text of whatever is logged while the two characters are built; a single entry
  // fails the test. The listener holds a reference to this vector, so the previous listener is put
  // back as soon as both objects exist.
  std::vector<std::string> reports;
  auto previous = LogManager::getDefaultLog()->setListener(
      [&reports](const LogEntry& p_Entry) { reports.emplace_back(p_Entry.text.c_str()); });
  Ptr<GameObject> hero = SpecialGameplayObjectsManager::createObject(*SpecialGameplayObjectsManager::getObjectDesc(Name32("char_hero")));
  Ptr<GameObject> drone =
      SpecialGameplayObjectsManager::createObject(*SpecialGameplayObjectsManager::getObjectDesc(Name32("char_drone_player")));
  LogManager::getDefaultLog()->setListener(previous);
  // The streamed message is evaluated only when the expectation fails, that is when reports has an
  // entry, so front() is not called on an empty vector.
  EXPECT_TRUE(reports.empty()) << reports.front();
  // The levels' behaviours are no matter here (their library is not loaded).
  previous = LogManager::getDefaultLog()->setListener([](const LogEntry&) {});
  Level* arena = LevelManager::getInstance()->createLevel(Name32("arena_families"));
  LevelManager::getInstance()->setMainLevelName(Name32("arena_families"));
  // The returned count must be above zero, or the getByName lookups below would have nothing to
  // find.
  const uint32_t arenaPlaced = LevelContent::load(*arena);
  ASSERT_GT(arenaPlaced, 0u);
  Level* demo = LevelManager::getInstance()->createLevel(Name32("ui_demo"));
  const uint32_t demoPlaced = LevelContent::load(*demo);
  LogManager::getDefaultLog()->setListener(previous);
  ASSERT_GT(demoPlaced, 0u);
  rapidjson::Document factionData;
  ASSERT_TRUE(Tessel::Foundation::JsonUtil::loadFromFile("bin/FactionHostilityFlags.bin", factionData));
  DataManagerDesc factionDesc = FactionHostilityFlagDefinition::createDescription();
  factionDesc.initFromData(factionData);
  // Read straight from the shipped flags, apart from any character, so the answers of the stats
  // components can be held against the data itself.
  FactionHostilityFlagDefinition table;
  table.initFromDescription(factionDesc);

  // Hostility is directed, so each row asks one way; the hero and arena_aggressive appear twice
  // with the roles swapped. The last three rows pair members of one side and expect false.
  const struct
  {
    const char* name;
    const GameObject* from;
    const GameObject* towards;
    bool hostile;
  } cases[] = {
      {"the hero towards an arena enemy", hero.get(), arena->getByName(Name32("arena_aggressive")), true},
      {"an arena enemy towards the hero", arena->getByName(Name32("arena_aggressive")), hero.get(), true},
      {"the demo enemy towards the hero", demo->getByName(Name32("demo_enemy")), hero.get(), true},
      {"a boss towards the player's drone", arena->getByName(Name32("arena_boss_baseboss")), drone.get(), true},
      {"the player's drone towards the turret", drone.get(), arena->getByName(Name32("arena_turret")), true},
      {"the hero towards its drone", hero.get(), drone.get(), false},
      {"an arena enemy towards a boss", arena->getByName(Name32("arena_agile")), arena->getByName(Name32("arena_boss_baseboss")), false},
      {"a hostile drone towards the turret", arena->getByName(Name32("arena_drone_melee")), arena->getByName(Name32("arena_turret")),
       false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.from, nullptr);
    ASSERT_NE(c.towards, nullptr);
    EXPECT_EQ(statsOf(c.from).isHostileTowards(&statsOf(c.towards)), c.hostile);
  }
  EXPECT_TRUE(table.isHostile(Name32("player"), Name32("enemy")));
  EXPECT_TRUE(table.isHostile(Name32("enemy"), Name32("player")));
  EXPECT_FALSE(table.isHostile(Name32("enemy"), Name32("enemy")));
  EXPECT_FALSE(table.isHostile(Name32("player"), Name32("player")));
  // Ties both routes together: the hero's own answer about the turret must equal the table's
  // answer for player towards enemy, which was just expected to be true.
  EXPECT_EQ(statsOf(hero.get()).isHostileTowards(&statsOf(arena->getByName(Name32("arena_turret")))),
            table.isHostile(Name32("player"), Name32("enemy")));

  // The enemies' shipped blows leave their own side unhurt.
  for (const char* name : {"arena_slash", "arena_boss_sweep", "demo_enemy_throw", "demo_enemy_riposte"})
  {
    const Skill* skill = SkillLibrary::getSkill(Name32(name));
    ASSERT_NE(skill, nullptr) << name;
    // Compared exactly: a small remainder would still let a blow hurt its own side.
    EXPECT_EQ(skill->getFriendlyFirePowerModifier(), 0.0f) << name;
  }
}

// A faction that is not a name leaves the character's faction as it was, with the entry's
// other parts read.
TEST_F(StandInFactions, AFactionThatIsNoNameIsLeftOut)
{
  // The faction is observed through its effect: a character whose faction became "enemy" is
  // hostile to an untouched one, and a character left with its default faction is not.
  const struct
  {
    const char* entry;
    // What read() returns. An absent faction is sound, as in the last row, while a number or an
    // empty string is not.
    bool sound;
    bool changed;
  } cases[] = {
      {R"({"faction": "enemy", "capsule": {"radius": 30, "height": 150}})", true, true},
      {R"({"faction": 3, "capsule": {"radius": 30, "height": 150}})", false, false},
      {R"({"faction": "", "capsule": {"radius": 30, "height": 150}})", false, false},
      {R"({"capsule": {"radius": 30, "height": 150}})", true, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.entry);
    rapidjson::Document entry;
    entry.Parse(c.entry);
    CharacterBodyDesc body;
    EXPECT_EQ(body.read(entry), c.sound);
    // Checked for unsound entries too: with "faction": 3, read() returns false but the radius is
    // still 30, so a bad faction does not stop the rest of the entry from being read.
    EXPECT_EQ(body.capsuleRadius, 30.0f);
    GameObject character(Name32("character"));
    // Added before body.apply(character), since the faction ends up in this component. Both
    // characters start from the same default-constructed stats, so a difference between them comes
    // from apply.
    character.addComponent(Ptr<GameObjectComponent>(new CharacterStatsComponent()));
    GameObject player(Name32("player"));
    player.addComponent(Ptr<GameObjectComponent>(new CharacterStatsComponent()));
    body.apply(character);
    EXPECT_EQ(statsOf(&character).isHostileTowards(&statsOf(&player)), c.changed);
  }
}
} // namespace
