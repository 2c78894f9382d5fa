// The finishing move's energy cost against its steps: the finisher skill keeps its cost as the
// (negative) change of energy it makes, and the finishing move costs the negation.

#include "VTActionStateWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace NextMainLetterFinisherTest
{
using namespace ActionStateTest;

// The base cost is taken once for the process, at the state's first activation, so the case
// runs in a process of its own, with the finisher skill known before the state exists.
TEST(NextMainLetterFinisher, TheFinisherSkillsEnergyChangeIsWhatItCosts)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        Skill finisher(Name32(0x3B043687u));
        finisher.m_EnergyCost = -35;
        SkillManager::getInstance()->addSkill(&finisher);
        World world;
        const int32_t cost = world.state->getFinisherManaCost(true);
        std::_Exit(cost >= 0 && cost < 256 ? cost : 255);
      },
      ::testing::ExitedWithCode(35), "");
}
} // namespace NextMainLetterFinisherTest
