// The particle system's table of engine calls: the engine's side reads the particle clocks along
// their parent chain, and without an installed table the particle system leaves the engine's
// levels, components and nodes alone (the renderer on its own).
#include "TesselCoreNode.h"
#include "TesselCoreTimer.h"
#include "TesselParticleSystemEmitter.h"
#include "TesselParticleSystemEngineCalls.h"
#include "TesselParticleSystemInstanceSupport.h"
#include "TesselParticleSystemParticleFX.h"
#include "particles/TesselParticleEngineTestSupport.h"

#include <gtest/gtest.h>

using namespace TesselParticleTest;
namespace PS = Tessel::ParticleSystem;
using Tessel::Foundation::Name32;

namespace
{
using ParticleEngineCallsTest = WithEngine<DefinitionsFixture>;

struct ClockCase
{
  const char* name;
  float speed;
  float parentSpeed;
  bool stopParent;
  float maxStep;
  PS::EngineClockReading expected;
};

const ClockCase kClockCases[] = {
    {"running", 1.0f, 1.0f, false, 0.0f, {false, 1.0f, 0.0f}},
    {"slowed by its parent", 2.0f, 0.25f, false, 0.0f, {false, 0.5f, 0.0f}},
    {"stopped with its parent", 1.0f, 1.0f, true, 0.0f, {true, 1.0f, 0.0f}},
    {"capped step", 1.0f, 1.0f, false, 0.05f, {false, 1.0f, 0.05f}},
};
} // namespace

TEST_F(ParticleEngineCallsTest, ClockReadingsFollowTheClockChain)
{
  const PS::EngineCalls* engine = PS::getEngineCalls();
  ASSERT_NE(engine, nullptr);
  Tessel::Core::ClockManager* clocks = Tessel::Core::ClockManager::getInstance();
  for (const ClockCase& c : kClockCases)
  {
    SCOPED_TRACE(c.name);
    Tessel::Core::Clock* parent = clocks->createClock(Name32("particle_test_parent"));
    Tessel::Core::Clock* clock = clocks->createClock(Name32(PS::kParticleRealTimeClockName));
    parent->setSpeedMultiplier(c.parentSpeed);
    c.stopParent ? parent->stop() : parent->start();
    clock->setParentClock(parent);
    clock->setSpeedMultiplier(c.speed);
    clock->setMaxStep(c.maxStep);
    ASSERT_EQ(engine->findClock(Name32(PS::kParticleRealTimeClockName)), clock);
    PS::EngineClockReading reading;
    engine->readClock(clock, reading);
    EXPECT_EQ(reading.stopped, c.expected.stopped);
    if (!c.expected.stopped)
      EXPECT_FLOAT_EQ(reading.speedMultiplier, c.expected.speedMultiplier);
    EXPECT_FLOAT_EQ(reading.maxStep, c.expected.maxStep);
    clock->setParentClock(nullptr);
  }
  EXPECT_EQ(engine->findClock(Name32("no_such_clock")), nullptr);
}

// The renderer on its own: with the table taken back, a definition change reaches no component
// of the main level and instances read no engine node or bone.
TEST_F(ParticleEngineCallsTest, WithoutTheTableNothingOfTheEngineIsReached)
{
  EffectComponentLevel level({"fire"});
  const Tessel::Foundation::Ref effect = PS::ParticleFX::create(Name32("fire"));
  const Tessel::Foundation::Ref emitter = PS::Emitter::create(Name32("flame"));
  PS::ParticleFX::addEmitter(effect, emitter);
  Tessel::Core::Node::setTransform(2u, glm::vec3(5.0f, 0.0f, 0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), glm::vec3(3.0f));
  Tessel::Core::BoneData::boneData[4] = {glm::vec3(0.0f, 2.0f, 0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)};

  PS::installEngineCalls(nullptr);
  PS::Emitter::setCylinderHeight(emitter, 3.0f);
  EXPECT_EQ(level.component(0).getEmitterRefresh().requestCount, 0u);
  const PS::EngineNodeTransform node = PS::Internal::readNode(2u);
  EXPECT_EQ(node.position, glm::vec3(0.0f));
  EXPECT_EQ(node.scale, glm::vec3(1.0f));
  glm::vec3 bonePosition(9.0f);
  glm::quat boneOrientation(0.0f, 1.0f, 0.0f, 0.0f);
  PS::Internal::readBone(4u, bonePosition, boneOrientation);
  EXPECT_EQ(bonePosition, glm::vec3(0.0f));
  EXPECT_EQ(boneOrientation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));

  // Installed again, the same change and reads reach the engine.
  Tessel::Core::ParticleEngineCalls::install();
  PS::Emitter::setCylinderHeight(emitter, 4.0f);
  EXPECT_EQ(level.component(0).getEmitterRefresh().requestCount, 1u);
  EXPECT_EQ(PS::Internal::readNode(2u).position, glm::vec3(5.0f, 0.0f, 0.0f));
  PS::Internal::readBone(4u, bonePosition, boneOrientation);
  EXPECT_EQ(bonePosition, glm::vec3(0.0f, 2.0f, 0.0f));
}
