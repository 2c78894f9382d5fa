// The companion drone's module against its steps: where the fire-window ring sits on the 3D
// HUD sheet.

#include "VTDroneCompanionWorld.h"

#include "TesselCoreCameraComponent.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"

namespace VTDroneTest
{
namespace DroneLetterCompanion
{
class EnemyLetterCompanion : public CompanionWorld
{
};

// While the drone waits for the trigger, the ring is drawn a tenth of the view below the
// drone's place on the screen, as the hint markers place themselves over their hints: the
// sheet counts y upward from its centre where the projection counts it downward from the top.
TEST_F(EnemyLetterCompanion, TheFireWindowRingSitsJustBelowTheDrone)
{
  Tessel::UI3D::ShapeManager shapes;
  Tessel::UI3D::Shape* ring = shapes.createShape(Name32(0xFE67B753u));
  ring->addChild(new Tessel::UI3D::Shape(Name32("dial")));
  ring->setAlphaValue(0.0f);
  addBurstModule();
  giveAmmo(5u);
  Drone& drone = spawnCompanion();
  step();
  fire(drone, PlayerDroneEvents::EventDroneUseModule);
  step();
  ASSERT_EQ(data(drone).m_CurrentState, PlayerDroneState::kFiring);
  step();
  step();
  ASSERT_EQ(data(drone).m_ChargeRingShown, 1u);

  // The drone's place on the sheet: the projection (the view's centre when the drone is not in
  // the view's depth range) turned into the sheet's frame.
  float depth = 0.0f;
  glm::vec2 projected = Tessel::Core::CameraComponent::getTransformedPositionFor3DUI(drone.get()->getWorldPosition(), nullptr, &depth);
  if (depth < 0.9f || depth > 1.0f)
    projected = glm::vec2(0.5f);
  const float droneY = 0.5f - projected.y;
  EXPECT_NEAR(ring->getPosition().scaleY, std::clamp(droneY - 0.1f, -0.48f, 0.48f), 1e-5f);
  EXPECT_LT(ring->getPosition().scaleY, droneY);
}
} // namespace DroneLetterCompanion
} // namespace VTDroneTest
