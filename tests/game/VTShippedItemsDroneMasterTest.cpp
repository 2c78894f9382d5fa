// The hero of the shipped data keeps the two object names its drone's module takes its target
// from; the one of the enemy it fights follows the lock-on of the action-driven game. The
// shipped drone runs the player drone's behaviour from its making, and the hero carries the
// drone's case on its bone.

#include "TesselCoreAIComponent.h"
#include "TesselCoreAttachToBoneComponent.h"
#include "TesselCoreNodeComponent.h"
#include "VTDroneAIBehaviorPlayer.h"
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

TEST(ShippedItemsDroneMaster, TheDroneRunsItsBehaviourAndTheHeroCarriesItsCase)
{
  TestWorld world;
  GameObject* hero = world.module->getPlayer();
  GameObject* drone = world.module->getPlayerDrone();
  ASSERT_NE(hero, nullptr);
  ASSERT_NE(drone, nullptr);
  const AIComponent* ai = drone->findComponent<AIComponent>();
  ASSERT_NE(ai, nullptr);
  const auto* data = dynamic_cast<const Vantrel::DroneAIBehaviorPlayerData*>(ai->getAIBehaviorData());
  ASSERT_NE(data, nullptr) << "the drone runs no player drone behaviour";
  EXPECT_FALSE(data->getMasterName().valid()) << "the drone has no master before it is handed over";
  // The shipped data gives the return flight its speed: the data's description alone holds 0,
  // which would hold the drone where it stands until its flight home times out.
  EXPECT_FLOAT_EQ(data->getReturnSpeedScale(), 3.0f);
  const auto* bones = hero->findComponent<AttachToBoneComponent>();
  ASSERT_NE(bones, nullptr);
  GameObject* droneCase = bones->getAttachedObjectByName(Name32(0x250C5FF7u));
  ASSERT_NE(droneCase, nullptr) << "the hero carries no drone case";
  EXPECT_EQ(bones->getAttachedBoneName(droneCase), Name32(0x414AE8F9u));
  EXPECT_TRUE(droneCase->findComponent<NodeComponent>()->isAttachedToBone());
}
} // namespace
