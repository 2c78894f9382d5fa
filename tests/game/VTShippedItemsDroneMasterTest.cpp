// The hero of the shipped data keeps the two object names its drone's module takes its target
// from; the one of the enemy it fights follows the lock-on of the action-driven game.

#include "TesselCoreNodeComponent.h"
#include "VTGameStates.h"
#include "VTTestWorld.h"

#include <gtest/gtest.h>

namespace
{
using namespace VantrelTest;

const Name32 kModuleTargetVariables[] = {Name32(0xE158C8EEu), Name32(0x337CA34Fu)};

Name32 nameHeld(const GameObject& p_Object, Name32 p_Variable)
{
  const Tessel::Foundation::NonRTTIAny value = p_Object.getAny(p_Variable);
  const Name32* name = value.getPointer<Name32>();
  return name != nullptr ? *name : Name32(0xFFFFFFFFu);
}

TEST(ShippedItemsDroneMaster, HeroNamesTheEnemyItIsLockedOn)
{
  TestWorld world;
  GameObject* hero = world.module->getPlayer();
  ASSERT_NE(hero, nullptr);
  for (const Name32 variable : kModuleTargetVariables)
  {
    EXPECT_TRUE(hero->hasDynamicValue(variable)) << variable.toHexString();
    EXPECT_EQ(nameHeld(*hero, variable), Name32::Blank);
  }
  ASSERT_TRUE(Vantrel::NextMainGameState::hasInstance());
  Vantrel::NextMainGameState* state = Vantrel::NextMainGameState::getInstance();
  GameObject enemy(Name32("test_locked_enemy"));
  enemy.addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
  ASSERT_TRUE(state->setLockedTarget(&enemy));
  world.module->update(0.016f);
  EXPECT_EQ(nameHeld(*hero, kModuleTargetVariables[1]), Name32("test_locked_enemy"));
  state->setLockedTarget(nullptr);
  world.module->update(0.016f);
  EXPECT_EQ(nameHeld(*hero, kModuleTargetVariables[1]), Name32::Blank);
}
} // namespace
