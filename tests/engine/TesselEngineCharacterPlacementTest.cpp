// A character put somewhere by hand (a teleport, a finisher's placement): it stands there, and
// the jump does not show as the velocity of the frame.

#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreNodeComponent.h"

#include <gtest/gtest.h>

using namespace Tessel::Core;
using Tessel::Foundation::Name32;

namespace EngineCharacterPlacementTest
{
TEST(AiStepsCharacterPlacement, APlacedCharacterStandsThereWithoutTheJumpAsItsVelocity)
{
  Ptr<GameObject> character(new GameObject(Name32("placed")));
  character->addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
  character->addComponent(Ptr<GameObjectComponent>(new CharacterControllerComponent()));
  auto* controller = character->findComponent<CharacterControllerComponent>();
  const float frame = 0.1f;

  // A frame of its own moves: its velocity.
  controller->move(glm::vec3(10.0f, 0.0f, 0.0f), 2u);
  controller->endFrame(frame);
  EXPECT_NEAR(controller->getCurrentVelocity().x, 100.0f, 1e-3f);

  // Moved a little, then put far away: it stands there and the frame shows no motion.
  controller->move(glm::vec3(5.0f, 0.0f, 0.0f), 2u);
  const glm::vec3 placed(2000.0f, 50.0f, -700.0f);
  controller->onPositionSet(character->findComponent<NodeComponent>(), placed);
  EXPECT_EQ(character->getWorldPosition(), placed);
  controller->endFrame(frame);
  EXPECT_EQ(controller->getCurrentVelocity(), glm::vec3(0.0f));

  // Its moves go on from there.
  controller->move(glm::vec3(0.0f, 0.0f, 3.0f), 2u);
  controller->endFrame(frame);
  EXPECT_EQ(character->getWorldPosition(), placed + glm::vec3(0.0f, 0.0f, 3.0f));
  EXPECT_NEAR(controller->getCurrentVelocity().z, 30.0f, 1e-3f);
}
} // namespace EngineCharacterPlacementTest
