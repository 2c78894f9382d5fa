// The frame updates the components of what a level holds, so an object ticks from the moment a
// level takes it until the level lets it go; searches for targets among the living (a lock that
// moves on to the next enemy) pass over what does not tick.

#include "TesselCoreGameObject.h"
#include "TesselCoreLevel.h"

#include <gtest/gtest.h>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;

TEST(StandInLevelTicking, AnObjectTicksWhileALevelHoldsIt)
{
  Ptr<Level> level(new Level(Name32("ticking_test_level")));
  Ptr<GameObject> enemy(new GameObject(Name32("ticking_test_enemy")));
  Ptr<GameObject> loose(new GameObject(Name32("ticking_test_loose")));
  EXPECT_FALSE(enemy->isTicking()) << "an object no level holds ticked";

  level->addObject(enemy);
  EXPECT_TRUE(enemy->isTicking()) << "an object the level took did not tick";
  EXPECT_FALSE(loose->isTicking()) << "an object beside the level ticked";

  ASSERT_TRUE(level->removeObject(enemy.get()));
  EXPECT_FALSE(enemy->isTicking()) << "an object the level let go kept ticking";
  EXPECT_FALSE(level->removeObject(loose.get()));
  EXPECT_FALSE(loose->isTicking());
}
} // namespace
