// The seed of a level's random numbers: it follows from the game mode and the level alone, and a
// level that becomes the main level starts the game's draws over from it.

#include "TesselCoreLevel.h"
#include "TesselCoreRandomSeed.h"
#include "TesselMath2Util.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace Tessel::Core;
using Tessel::Foundation::Name32;

namespace
{
std::vector<float> draws()
{
  std::vector<float> values;
  for (int i = 0; i < 4; ++i)
  {
    values.push_back(Tessel::Math2::Util::randomFloat(0.0f, 1.0f));
    values.push_back(static_cast<float>(Tessel::Math2::Util::randomInt(0, 1000)));
  }
  return values;
}

// Restores the generators the test found and leaves no main level, as it found none.
class StandInRandomSeed : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_Float = Tessel::Math2::Util::Detail::randomFloatState();
    m_Int = Tessel::Math2::Util::Detail::randomIntState();
  }
  void TearDown() override
  {
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
    Tessel::Math2::Util::Detail::randomFloatState() = m_Float;
    Tessel::Math2::Util::Detail::randomIntState() = m_Int;
  }

private:
  uint32_t m_Float = 0u;
  uint32_t m_Int = 0u;
};
} // namespace

TEST_F(StandInRandomSeed, SeedsTellModesAndLevelsApart)
{
  struct Case
  {
    const char* mode;
    const char* level;
  };
  const Case cases[] = {{"CombatLimbs", "combat_limbs_arena"}, {"KeyDriven", "combat_limbs_arena"},
                        {"CombatLimbs", "key_driven_demo"},    {"ab", "c"},
                        {"a", "bc"},                           {"", ""}};
  std::set<uint32_t> seeds;
  for (const Case& c : cases)
  {
    const uint32_t seed = RandomSeed::of(c.mode, c.level);
    EXPECT_NE(seed, 0u) << c.mode << " " << c.level;
    EXPECT_EQ(seed, RandomSeed::of(c.mode, c.level)) << c.mode << " " << c.level;
    seeds.insert(seed);
  }
  EXPECT_EQ(seeds.size(), std::size(cases));
}

TEST_F(StandInRandomSeed, SeedingStartsTheDrawsOverAndKeepsTheTwoGeneratorsApart)
{
  RandomSeed::seed("CombatLimbs", "combat_limbs_arena");
  const std::vector<float> first = draws();
  draws();
  RandomSeed::seed("CombatLimbs", "combat_limbs_arena");
  EXPECT_EQ(draws(), first);
  RandomSeed::seed("CombatLimbs", "key_driven_demo");
  EXPECT_NE(draws(), first);
  EXPECT_NE(Tessel::Math2::Util::Detail::randomFloatState(), Tessel::Math2::Util::Detail::randomIntState());
}

TEST_F(StandInRandomSeed, ALevelBecomingTheMainLevelDrawsTheSameWhateverWasDrawnBefore)
{
  const Ptr<Level> level(new Level(Name32("seeded_level")));
  LevelManager::getInstance()->setMainLevel(level);
  const std::vector<float> first = draws();
  // As many draws as a loading screen that took longer would make.
  for (int i = 0; i < 37; ++i)
    Tessel::Math2::Util::randomFloat(0.0f, 1.0f);
  LevelManager::getInstance()->setMainLevel(Ptr<Level>());
  LevelManager::getInstance()->setMainLevel(level);
  EXPECT_EQ(draws(), first);
  LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(Name32("another_seeded_level"))));
  EXPECT_NE(draws(), first);
}
