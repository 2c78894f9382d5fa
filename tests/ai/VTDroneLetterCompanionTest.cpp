// The companion drone's module against its steps: where the fire-window ring sits on the 3D
// HUD sheet, and the animations of the ring and of the return into the case, which run on real
// time.

#include "VTDroneCompanionWorld.h"

#include "TesselCoreCameraComponent.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreTimer.h"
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
  Drone& drone = spawnOrderedToFire(5u);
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

// The game's clock stopped for the life of the guard, as a paused game has it.
class StoppedGameClock
{
public:
  StoppedGameClock() : m_Clock(ClockManager::getInstance()->getClock(Name32("DefaultClock"))) { m_Clock->stop(); }
  ~StoppedGameClock() { m_Clock->start(); }
  StoppedGameClock(const StoppedGameClock&) = delete;
  StoppedGameClock& operator=(const StoppedGameClock&) = delete;

private:
  Tessel::Core::Clock* m_Clock;
};

// The ring's fade-in when the fire window opens, the scale pop of a return flight that runs out
// of time and the fade-in of the ring's frame when the drone settles into its case all run on
// real time: a stopped game clock does not hold them.
TEST_F(EnemyLetterCompanion, TheRingAndTheCasesAnimationsRunOnRealTime)
{
  Tessel::UI3D::ShapeManager shapes;
  Tessel::UI3D::Shape* ring = shapes.createShape(Name32(0xFE67B753u));
  ring->addChild(new Tessel::UI3D::Shape(Name32("dial")));
  Tessel::UI3D::Shape* frame = shapes.createShape(Name32("ring_frame"));
  frame->addChild(new Tessel::UI3D::Shape(Name32(0x41A65139u)));
  ring->setAlphaValue(0.0f);
  m_CompanionDesc.TimeOut = 0.0f;
  Drone& drone = spawnOrderedToFire(5u);
  ASSERT_EQ(data(drone).m_CurrentState, PlayerDroneState::kFiring);
  step();
  step();
  ASSERT_EQ(data(drone).m_ChargeRingShown, 1u);
  {
    StoppedGameClock pause;
    InterpolatorManager::getInstance()->update(0.3f);
  }
  EXPECT_FLOAT_EQ(ring->getAlphaValue(), 1.0f) << "the ring's fade-in";

  // Far from its case with no time to fly: the drone pops into the case and settles there.
  drone.get()->setWorldPosition(glm::vec3(900.0f, 300.0f, 900.0f));
  setState(drone, static_cast<uint8_t>(DroneState::Idle));
  ASSERT_EQ(data(drone).m_CurrentState, PlayerDroneState::kReturnFlight);
  frame->setAlphaValue(0.0f);
  step();
  ASSERT_EQ(data(drone).m_CurrentState, PlayerDroneState::kSettling);
  ASSERT_NEAR(drone.get()->getScale().x, 0.01f, 1e-6f);
  {
    StoppedGameClock pause;
    InterpolatorManager::getInstance()->update(1.1f);
  }
  EXPECT_NEAR(drone.get()->getScale().x, 1.0f, 1e-5f) << "the pop into the case";
  EXPECT_FLOAT_EQ(frame->getAlphaValue(), 1.0f) << "the ring's frame on settling";
}

// An unleashable module skill glides the drone toward its target over the middle of the
// unleash window, on real time as well.
TEST_F(EnemyLetterCompanion, TheUnleashGlideRunsOnRealTime)
{
  addBurstModule();
  Skill* first = SkillManager::getInstance()->getSkillByName(Name32("gun_first"));
  ASSERT_NE(first, nullptr);
  first->m_Unleashable = true;
  first->m_UnleashActionTimeWindow = glm::vec2(0.2f, 0.4f);
  giveAmmo(5u);
  Ptr<GameObject> enemy = makeCharacter("enemy", glm::vec3(0.0f, 0.0f, 2000.0f), 2u);
  m_Player->findComponent<ActorControllerComponent>()->m_LookAtTarget = enemy.get();
  Drone& drone = spawnCompanion();
  step();
  fire(drone, PlayerDroneEvents::EventDroneUseModule);
  step();
  ASSERT_EQ(data(drone).m_CurrentState, PlayerDroneState::kFiring);
  step();
  fire(drone, PlayerDroneEvents::EventDroneTrigger);
  for (int frame = 0; frame < 10 && !drone.get()->isPropertyAnimated(Name32("Position")); ++frame)
    step();
  ASSERT_TRUE(drone.get()->isPropertyAnimated(Name32("Position")));
  ASSERT_NEAR(data(drone).m_UnleashApproachTime, 0.3f, 1e-6f);
  const glm::vec3 before = drone.position();
  {
    StoppedGameClock pause;
    InterpolatorManager::getInstance()->update(0.35f);
  }
  EXPECT_GT(glm::length(drone.position() - before), 1000.0f) << "the glide toward the target";
}
} // namespace DroneLetterCompanion
} // namespace VTDroneTest
