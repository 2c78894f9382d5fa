// The object an actor is told to look at by name is found in the main level, among its objects
// and then the parts hanging below them, as the look-at target the game's steps read.

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreLevel.h"

#include <gtest/gtest.h>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;

TEST(StandInActorLookAt, TheNamedObjectOrPartOfTheMainLevelBecomesTheLookAtTarget)
{
  Ptr<Level> level(new Level(Name32("look_at_test_level")));
  Ptr<GameObject> boss(new GameObject(Name32("look_at_test_boss")));
  Ptr<GameObject> arm(new GameObject(Name32("look_at_test_arm")));
  Ptr<GameObject> claw(new GameObject(Name32("look_at_test_claw")));
  arm->addChild(claw);
  boss->addChild(arm);
  level->addObject(boss);
  LevelManager::getInstance()->setMainLevel(level);

  struct Case
  {
    const char* name;
    GameObject* target;
  };
  const Case cases[] = {
      {"look_at_test_boss", boss.get()}, {"look_at_test_arm", arm.get()}, {"look_at_test_claw", claw.get()},
      {"look_at_test_nobody", nullptr},  {"", nullptr},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    ActorControllerComponent looker;
    looker.setLookAtTargetName(Name32(c.name[0] != '\0' ? c.name : "look_at_test_boss"));
    looker.setLookAtTargetName(c.name[0] != '\0' ? Name32(c.name) : Name32::Blank);
    EXPECT_EQ(looker.getLookAtTarget(), c.target);
    EXPECT_EQ(looker.getLookAtTargetName(), c.target != nullptr ? c.target->getName() : Name32::Blank);
  }
  LevelManager::getInstance()->setMainLevel(Ptr<Level>());
}
} // namespace
