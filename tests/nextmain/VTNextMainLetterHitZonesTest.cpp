// The locked target's hit-zone indicators against their steps: each indicator sits where its
// bone's bind point lies on the enemy, the bind point carried by the enemy's orientation and
// world scale, as the marker's own anchor is.

#include "TesselCoreCameraComponent.h"
#include "TesselCoreModelComponent.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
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
} // namespace NextMainLetterHitZonesTest
