// The characters of the main level in its physics scene: their capsules follow their objects
// once a level syncs them, rays that ask for dynamic shapes strike them and name the
// controller, rays of level geometry alone pass them, and a controller that goes takes its
// capsule with it.

#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCorePhysics.h"

#include <gtest/gtest.h>

using namespace Tessel::Core;
using Tessel::Foundation::Name32;

namespace
{
class PhysicsCharacters : public ::testing::Test
{
protected:
  PhysicsCharacters()
  {
    PhysicsScene::getInstance()->clear();
    level->addObject(character);
    auto* controller = new CharacterControllerComponent();
    controller->m_CapsuleRadius = 40.0f;
    controller->m_CapsuleHeight = 180.0f;
    character->addComponent(Ptr<GameObjectComponent>(controller));
    character->setWorldPosition(glm::vec3(0.0f, 0.0f, 500.0f));
    level->syncPhysicsCharacters();
  }
  ~PhysicsCharacters() override { PhysicsScene::getInstance()->clear(); }

  CharacterControllerComponent* controller() const { return character->findComponent<CharacterControllerComponent>(); }

  Ptr<Level> level{new Level(Name32("physics_characters"))};
  Ptr<GameObject> character{new GameObject(Name32("walker"))};
};

constexpr uint32_t kBoth = PhysicsScene::kQueryStatic | PhysicsScene::kQueryDynamic;

TEST_F(PhysicsCharacters, RaysStrikeTheCapsuleWhereTheObjectStands)
{
  struct Case
  {
    const char* name;
    glm::vec3 origin;
    glm::vec3 direction;
    uint32_t flags;
    bool hits;
    float distance;
  };
  const Case cases[] = {
      {"its side", glm::vec3(0.0f, 100.0f, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f), kBoth, true, 460.0f},
      {"its top", glm::vec3(0.0f, 400.0f, 500.0f), glm::vec3(0.0f, -1.0f, 0.0f), kBoth, true, 220.0f},
      // 30 below the lower sphere's centre: met sqrt(40 * 40 - 30 * 30) before the axis.
      {"its lower end", glm::vec3(0.0f, 10.0f, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f), kBoth, true, 500.0f - 26.4575f},
      {"beside it", glm::vec3(50.0f, 100.0f, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f), kBoth, false, 0.0f},
      {"above it", glm::vec3(0.0f, 200.0f, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f), kBoth, false, 0.0f},
      {"level geometry only", glm::vec3(0.0f, 100.0f, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f), PhysicsScene::kQueryStatic,
       false, 0.0f},
      {"from inside it", glm::vec3(0.0f, 100.0f, 500.0f), glm::vec3(0.0f, 0.0f, 1.0f), kBoth, false, 0.0f},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    RaycastHit hit;
    ASSERT_EQ(PhysicsScene::getInstance()->raycast(c.origin, c.direction, 1000.0f, 0xFFFFFFFFu, &hit, c.flags), c.hits);
    if (!c.hits)
      continue;
    EXPECT_NEAR(hit.distance, c.distance, 1e-2f);
    EXPECT_EQ(hit.objectType, Name32("CharacterController"));
    EXPECT_EQ(hit.object, controller());
  }
}

TEST_F(PhysicsCharacters, TheSceneFollowsTheLevelsSyncAndTheControllersLife)
{
  RaycastHit hit;
  const glm::vec3 origin(0.0f, 100.0f, 0.0f);
  const glm::vec3 forward(0.0f, 0.0f, 1.0f);
  // A wall just in front of the character stands between; level geometry names no object.
  PhysicsScene::getInstance()->addBox(glm::vec3(-100.0f, 0.0f, 300.0f), glm::vec3(100.0f, 300.0f, 310.0f), Name32("wall"));
  ASSERT_TRUE(PhysicsScene::getInstance()->raycast(origin, forward, 1000.0f, 0xFFFFFFFFu, &hit, kBoth));
  EXPECT_EQ(hit.object, nullptr);
  EXPECT_FALSE(hit.objectType.valid());
  PhysicsScene::getInstance()->clear();

  // A move shows once the level syncs; a collision group outside the mask is passed.
  level->syncPhysicsCharacters();
  character->setWorldPosition(glm::vec3(0.0f, 0.0f, 800.0f));
  ASSERT_TRUE(PhysicsScene::getInstance()->raycast(origin, forward, 1000.0f, 0xFFFFFFFFu, &hit, kBoth));
  EXPECT_NEAR(hit.distance, 460.0f, 1e-2f);
  level->syncPhysicsCharacters();
  ASSERT_TRUE(PhysicsScene::getInstance()->raycast(origin, forward, 1000.0f, 0xFFFFFFFFu, &hit, kBoth));
  EXPECT_NEAR(hit.distance, 760.0f, 1e-2f);
  controller()->setCollisionGroup(31u);
  level->syncPhysicsCharacters();
  EXPECT_FALSE(PhysicsScene::getInstance()->raycast(origin, forward, 1000.0f, 0x7FFFFFFFu, &hit, kBoth));

  character->removeComponent(CharacterControllerComponent::getComponentTypeName());
  EXPECT_EQ(PhysicsScene::getInstance()->getCharacterCount(), 0u);
}

// "CharacterControllerPosition" of the controller itself reads where the character stands and,
// animated or set, places the controller and its object.
TEST_F(PhysicsCharacters, TheControllersPositionPropertyPlacesTheCharacter)
{
  CharacterControllerComponent* body = controller();
  ASSERT_TRUE(body->hasProperty(Name32("CharacterControllerPosition")));
  EXPECT_EQ(body->getAny(Name32("CharacterControllerPosition")).getValue<glm::vec3>(), glm::vec3(0.0f, 0.0f, 500.0f));
  body->setAny(Name32("CharacterControllerPosition"),
               Tessel::Foundation::NonRTTIAny(glm::vec3(10.0f, 0.0f, 20.0f), Name32("Vector3")));
  EXPECT_EQ(character->getWorldPosition(), glm::vec3(10.0f, 0.0f, 20.0f));
  ASSERT_FALSE(body->m_Placements.empty());
  EXPECT_EQ(body->m_Placements.back(), glm::vec3(10.0f, 0.0f, 20.0f));
}
} // namespace
