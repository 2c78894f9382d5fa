// The locked target's hit zones and its finishing move against their steps: each indicator
// sits where its bone's bind point lies on the enemy, the bind point carried by the enemy's
// orientation and world scale, as the marker's own anchor is; a finisher that left the player
// in the air puts the player back on the ground on real time.

#include "TesselCoreCameraComponent.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreModelComponent.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "TesselCoreTimer.h"
#include "VTActionStateWorld.h"
#include "VTUIEnemyMarker.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <string>

namespace NextMainLetterHitZonesTest
{
using namespace ActionStateTest;
using Vantrel::NextMainGameState;

// Where the marker sheet puts a shape centred on a world point (the camera of the main level).
glm::vec2 sheetPoint(const glm::vec3& p_World)
{
  const glm::vec2 at = CameraComponent::getTransformedPositionFor3DUI(p_World, nullptr, nullptr);
  return glm::vec2(at.x - 0.5f, 0.5f - at.y);
}

TEST(NextMainLetterHitZones, IndicatorsSitOnTheBonesOfAScaledAndTurnedTarget)
{
  const struct
  {
    const char* label;
    float scale;
    float yawDegrees;
  } cases[] = {
      {"plain", 1.0f, 0.0f},
      {"twice the size", 2.0f, 0.0f},
      {"half the size, turned", 0.5f, 90.0f},
  };
  for (const auto& c : cases)
  {
    World world;
    Tessel::UI3D::ShapeManager shapes;
    Vantrel::UIEnemyMarker marker;
    Ptr<GameObject> camera(new GameObject(Name32("letter_hit_zone_camera")));
    camera->addComponent(Ptr<GameObjectComponent>(new CameraComponent()));
    LevelManager::getInstance()->getMainLevel()->setActiveCamera(camera.get());

    Ptr<GameObject> enemy = world.makeCharacter("enemy", glm::vec3(0.0f, 0.0f, 600.0f));
    enemy->addComponent(Ptr<GameObjectComponent>(new ModelComponent()));
    enemy->findComponent<CharacterStatsComponent>()->setHealth(1.0f);
    enemy->findComponent<ActorControllerComponent>()->addActorFlags(0x10000u);
    enemy->setScale(glm::vec3(c.scale));
    enemy->setWorldOrientation(glm::angleAxis(glm::radians(c.yawDegrees), glm::vec3(0.0f, 1.0f, 0.0f)));
    Skeleton* skeleton = enemy->findComponent<ModelComponent>()->getSkeleton();
    skeleton->addBone(Name32("RigRoot"), glm::vec3(0.0f));
    const glm::vec3 bindPoints[2] = {glm::vec3(0.0f, 160.0f, 0.0f), glm::vec3(30.0f, 110.0f, 0.0f)};
    for (int32_t limb : {1, 2})
    {
      const Name32 bone(("letter_bone_" + std::to_string(limb)).c_str());
      world.addLimb(*enemy, limb, bone);
      skeleton->addBone(bone, bindPoints[limb - 1]);
    }

    NextMainGameState& state = *world.state;
    state.setLockedTarget(enemy.get());
    ASSERT_EQ(state.m_TargetHitZones.size(), 2u) << c.label;
    state.updateTargetMarkers(state.m_LockedTarget);
    for (const Vantrel::TargetHitZoneData& zone : state.m_TargetHitZones)
    {
      ASSERT_NE(zone.indicator, nullptr) << c.label;
      const glm::vec3 world3 =
          enemy->getWorldPosition() + enemy->getWorldOrientation() * (bindPoints[zone.limb - 1] * c.scale);
      const glm::vec2 expected = sheetPoint(world3);
      EXPECT_NEAR(zone.indicator->getPosition().scaleX, expected.x, 1e-4f) << c.label << ", zone " << zone.limb;
      EXPECT_NEAR(zone.indicator->getPosition().scaleY, expected.y, 1e-4f) << c.label << ", zone " << zone.limb;
    }
  }
}

// The finisher is offered, decided and started through the state's own steps (the prompt decides
// it when it rises); the player leaves
// the ground during it (the controller no longer stands on anything) and is lifted. Once the
// sequence is over, the return to the ground where the finisher began runs on real time: the
// finisher's time dilation, or a stopped game clock, does not hold it.
TEST(NextMainLetterFinisher, TheReturnToTheGroundAfterAFinisherRunsOnRealTime)
{
  World world;
  Tessel::UI3D::ShapeManager shapes;
  Vantrel::UIEnemyMarker marker;
  TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
  sequences->clear();
  for (const char* part : {"attacker", "target", "camera"})
    sequences->addSequence(Name32((std::string("Finisher_as_hand1_head_") + part).c_str()), Name32(), {}, 2.0f, Name32());
  world.player->addComponent(Ptr<GameObjectComponent>(new CharacterControllerComponent()));
  world.actor().setSkillSelectorName(Name32("hero_hand1"));
  world.stats().setManaAbsolute(300);
  Ptr<GameObject> enemy = world.makeCharacter("enemy", glm::vec3(0.0f, 0.0f, 300.0f));
  enemy->findComponent<CharacterStatsComponent>()->setHealth(0.1f);
  enemy->findComponent<ActorControllerComponent>()->addActorFlags(0x10000u);
  // The head's piece is worn through: its finisher severs it.
  CombatGearPieceComponent& head = world.addLimb(*enemy, 1, Name32("head"));
  head.m_FinisherWeight = 1;
  head.setDurability(0.0f);

  NextMainGameState& state = *world.state;
  ASSERT_TRUE(state.refreshPlayerCache());
  state.setLockedTarget(enemy.get());
  state.updateFinisherAvailability();
  ASSERT_TRUE(state.isFinisherAvailable());
  state.updateTargetMarkers(state.m_LockedTarget);
  state.activateFinisher();
  ASSERT_TRUE(state.isFinisherSequencePlaying());

  CharacterControllerComponent& character = *world.player->findComponent<CharacterControllerComponent>();
  character.setOnGround(false);
  state.updateFinisherGravity();
  EXPECT_FALSE(character.isAffectedByGravity());
  world.player->setWorldPosition(glm::vec3(0.0f, 250.0f, 0.0f));
  sequences->cancelActionSequence(state.m_FinisherSequence);
  ASSERT_FALSE(state.isFinisherSequencePlaying());

  Tessel::Core::Clock* gameClock = ClockManager::getInstance()->getClock(Name32("DefaultClock"));
  ASSERT_NE(gameClock, nullptr);
  gameClock->stop();
  state.updateFinisherGravity();
  InterpolatorManager::getInstance()->update(0.4f);
  gameClock->start();
  EXPECT_TRUE(character.isAffectedByGravity());
  EXPECT_NEAR(world.player->getWorldPosition().y, 0.0f, 1e-3f);
  // The prompt's shown mark is process-wide: with the lock gone it falls, as in play, so that
  // the next state does not start with a prompt it never offered.
  state.unlockTarget(false);
  state.updateFinisherAvailability();
  state.updateTargetMarkers(state.m_LockedTarget);
  sequences->clear();
}
} // namespace NextMainLetterHitZonesTest
