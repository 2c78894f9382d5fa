// The seed of a level's random numbers: it follows from the game mode and the level alone, and
// seeding starts the game's draws over from it.

#include "TesselCoreRandomSeed.h"
#include "TesselMath2Util.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace Tessel::Core;
using Tessel::Foundation::Name32;

namespace
{
// Takes from both generators in turn, so a sequence matches only if both were started over. Whole
// numbers up to 1000 are exact as floats, so the results can be compared for equality.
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

// Restores the generators the test found.
class StandInRandomSeed : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The generator states outlive a test, and TearDown writes these copies back so that seeding
    // here does not change the draws of later tests.
    m_Float = Tessel::Math2::Util::Detail::randomFloatState();
    m_Int = Tessel::Math2::Util::Detail::randomIntState();
  }
  void TearDown() override
  {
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
  // "ab" with "c" and "a" with "bc" join to the same letters, so the seed must depend on where the
  // mode ends. The empty pair still has to give a seed other than 0.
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
  // The set drops duplicates, so a full count means no two pairs share a seed.
  EXPECT_EQ(seeds.size(), std::size(cases));
}

TEST_F(StandInRandomSeed, SeedingStartsTheDrawsOverAndKeepsTheTwoGeneratorsApart)
{
  RandomSeed::seed("CombatLimbs", "combat_limbs_arena");
  const std::vector<float> first = draws();
  // Moves both generators on, so the match below can come only from seeding again.
  draws();
  RandomSeed::seed("CombatLimbs", "combat_limbs_arena");
  EXPECT_EQ(draws(), first);
  RandomSeed::seed("CombatLimbs", "key_driven_demo");
  EXPECT_NE(draws(), first);
  EXPECT_NE(Tessel::Math2::Util::Detail::randomFloatState(), Tessel::Math2::Util::Detail::randomIntState());
}
