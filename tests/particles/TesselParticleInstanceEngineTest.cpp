// Particle instances on the engine's data: emitter and force-field instances follow the engine's
// scene nodes and bones, bursts fire their sound events on the node's object, mesh emission
// entries take an engine model's streams, and the particle system needs the engine's clocks.
#include "TesselCoreApplication.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreModel.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreTimer.h"
#include "TesselParticleSystem.h"
#include "TesselParticleSystemMeshEmissionEntry.h"
#include "particles/TesselParticleEngineTestSupport.h"
#include "particles/TesselParticleInstanceTestSupport.h"
#include "renderer/support/TesselRendererScopedSystemScheduler.h"

#include <cmath>
#include <memory>

using namespace TesselParticleTest;
using PS::EmitterInstance;
using PS::ForceFieldInstance;

namespace
{
// Shorthand for the static column data of the two instance types. A column is indexed by the id
// inside a ref, as in EI.age[ref.d.id], so a ref's id picks its row in every column.
auto& EI = EmitterInstance::ms_Data;
auto& FF = ForceFieldInstance::ms_Data;

using EmitterInstanceEngineFrameTest = WithEngine<InstanceFixture>;
using ForceFieldInstanceEngineTest = WithEngine<InstanceFixture>;
using MeshEmissionEntryTest = WithEngine<InstanceFixture>;

// For tests that call PS::init() themselves. The start state and the particle index ranges are
// static and outlive a test, so both ends of the test put them back by hand.
class ParticleSystemEngineLifecycleTest : public WithEngine<InstanceFixture>
{
protected:
  void SetUp() override
  {
    // The base fixture goes first in SetUp and last in TearDown, so the particle state is reset
    // while the engine and the pools are up.
    WithEngine<InstanceFixture>::SetUp();
    PS::Internal::resetParticleIndexRanges();
  }
  void TearDown() override
  {
    // Cleared without a regular shutdown: a test that fails because init() did succeed must not
    // leave the flag set for the next one.
    PS::ms_Initialized = false;
    PS::Internal::resetParticleIndexRanges();
    WithEngine<InstanceFixture>::TearDown();
  }
};
} // namespace

// Creates the same instance twice, with and without a model component, and compares the columns
// that create() fills from the component.
TEST_F(EmitterInstanceEngineFrameTest, ParticlesLetterAMoveToMeshComponentIsRecordedWhateverItsModelName)
{
  // A component with a blank model name still hands over its mesh instance; without a component
  // the columns keep their defaults.
  const auto emitter = makeEmitter("moving");
  // No mesh instance is created behind this ref. It is just a recognisable value whose raw form
  // goes into the component and has to come back out of the instance's column.
  RR::Ref meshInstance(5u, 1u, RR::ResourceType::kMeshInstance);
  Tessel::Core::ModelComponent component;
  component.setMeshInstanceRef(meshInstance._raw);
  for (const bool withComponent : {true, false})
  {
    const RR::Ref ref = EmitterInstance::create(emitter, Name32("mover"), -1.0f, 0xFFFFu, 0xFFFFu, nullptr,
                                                withComponent ? &component : nullptr, false);
    ASSERT_TRUE(EmitterInstance::isAlive(ref)) << withComponent;
    EXPECT_EQ(EI.attachedModelName[ref.d.id], 0u) << withComponent;
    // One check for both rounds: with the component the column must equal the ref, without it the
    // column must differ from it.
    EXPECT_EQ(EI.attachedMeshInstanceRef[ref.d.id] == meshInstance, withComponent) << withComponent;
    EXPECT_FALSE(EI.moveToMeshEntryRef[ref.d.id].isValid()) << "a blank name binds no entry";
    EmitterInstance::release(ref);
  }
}

// Places one instance per case with a local offset of (1, 0, 0) and compares the world position,
// scale, matrix and sphere that updateInstanceTransforms derives from the node and the bone.
TEST_F(EmitterInstanceEngineFrameTest, TransformsFollowNodeAndBone)
{
  const auto emitter = makeEmitter("placed");
  PS::Emitter::setBoundingSphereRadiusDefault(emitter, 8.0f);
  // A quarter turn about z takes the offset (1, 0, 0) to (0, 1, 0), so a rotation that was left
  // out or applied twice shows up in x and y.
  const glm::quat quarterTurnZ = glm::angleAxis(glm::half_pi<float>(), glm::vec3(0.0f, 0.0f, 1.0f));
  Tessel::Core::Node::setTransform(3u, glm::vec3(10.0f, 0.0f, 0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), glm::vec3(2.0f));
  Tessel::Core::Node::setTransform(4u, glm::vec3(0.0f, 5.0f, 0.0f), quarterTurnZ, glm::vec3(1.0f));
  Tessel::Core::BoneData::boneData[9] = {glm::vec3(0.0f, 0.0f, 4.0f), quarterTurnZ};
  // Node or bone 0xFFFF leaves that parent out. Bone 9 counts once the follow flag is set: the
  // offset turns to (0, 1, 0) and the bone's (0, 0, 4) is added, giving (0, 1, 4). Node 3 has
  // scale 2 but gives 10 + 1 = 11, not 12. Node 4 turns the offset and adds its 5 along y, giving
  // (0, 6, 0).
  const struct
  {
    uint16_t node;
    uint16_t bone;
    bool followBone;
    glm::vec3 position;
    glm::vec3 scale;
  } cases[] = {
      {0xFFFFu, 0xFFFFu, false, {1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}},
      {0xFFFFu, 9u, false, {1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}},
      {0xFFFFu, 9u, true, {0.0f, 1.0f, 4.0f}, {1.0f, 1.0f, 1.0f}},
      // The local offset is rotated, never scaled; the scale multiplies.
      {3u, 0xFFFFu, false, {11.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f}},
      {4u, 0xFFFFu, false, {0.0f, 6.0f, 0.0f}, {1.0f, 1.0f, 1.0f}},
  };
  for (const auto& entry : cases)
  {
    const RR::Ref ref = createInstance(emitter, -1.0f, entry.node, entry.bone);
    EI.localPosition[ref.d.id] = glm::vec3(1.0f, 0.0f, 0.0f);
    // Set on the instance after creation and before the update, because the update is what reads
    // it. Without the flag, the second case must ignore bone 9 entirely.
    if (entry.followBone)
      EI.stateFlags[ref.d.id] |= PS::EmitterInstanceFlags::FollowBoneRotation;
    EmitterInstance::updateInstanceTransforms(RR::RefList{ref});
    const glm::vec3 position = EI.worldPosition[ref.d.id];
    EXPECT_NEAR(position.x, entry.position.x, 1e-5f) << entry.node << " " << entry.bone;
    EXPECT_NEAR(position.y, entry.position.y, 1e-5f) << entry.node << " " << entry.bone;
    EXPECT_NEAR(position.z, entry.position.z, 1e-5f) << entry.node << " " << entry.bone;
    EXPECT_EQ(EI.worldScale[ref.d.id], entry.scale);
    // glm matrices are column-major, so index 3 is the translation column; it must agree with the
    // separately stored position.
    EXPECT_EQ(EI.worldMatrix[ref.d.id][3], glm::vec4(EI.worldPosition[ref.d.id], 1.0f));
    // The sphere radius does scale, unlike the offset: the default 8 becomes 16 under node 3.
    EXPECT_FLOAT_EQ(EI.boundingSphere[ref.d.id].w, 8.0f * entry.scale.x);
    EmitterInstance::release(ref);
  }
}

// Moves a game object over five frames and checks that the instance follows through the node, then
// checks that an update without a noticeable move leaves the stored matrix alone.
TEST_F(EmitterInstanceEngineFrameTest, TransformsKeepTheMatrixWithinEpsilonAndFollowAMovingObject)
{
  const auto emitter = makeEmitter("moving");
  PS::Emitter::setBoundingSphereRadiusDefault(emitter, 8.0f);
  // Set beside the default of 8 so that the radius checked below shows which of the two wins.
  PS::Emitter::setBoundingSphereRadiusOverride(emitter, 10.0f);
  Tessel::Core::GameObject object(Name32("mover"));
  const uint16_t node = Tessel::Core::Node::acquire(&object);
  const RR::Ref ref = createInstance(emitter, -1.0f, node);
  // The three factors differ on purpose: a radius taken from x would be 10 and from z 20, while
  // the largest factor, 3 in y, gives 30.
  EI.localScale[ref.d.id] = glm::vec3(1.0f, 3.0f, 2.0f);
  for (int frame = 1; frame <= 5; ++frame)
  {
    object.setWorldPosition(glm::vec3(float(frame), 0.0f, 0.0f));
    // The order matters: the object's new position has to reach the node before the instance reads
    // the node, otherwise the instance lags one frame behind.
    Tessel::Core::Node::updateFromObjects();
    EmitterInstance::updateInstanceTransforms(RR::RefList{ref});
    EXPECT_EQ(EI.worldPosition[ref.d.id], glm::vec3(float(frame), 0.0f, 0.0f));
    EXPECT_EQ(EI.worldDisplacement[ref.d.id], glm::vec3(frame == 1 ? 1.0f : 1.0f, 0.0f, 0.0f));
  }
  // Override 10 is taken as it is: 10 x the largest scale.
  EXPECT_FLOAT_EQ(EI.boundingSphere[ref.d.id].w, 30.0f);
  // A move below 2^-23 stores nothing but still reports the displacement.
  const glm::mat4 before = EI.worldMatrix[ref.d.id];
  object.setWorldPosition(glm::vec3(5.0f + 1e-7f, 0.0f, 0.0f));
  Tessel::Core::Node::updateFromObjects();
  // A marker in an element that a rebuild of the matrix would overwrite. If 42 is still there
  // after the update, the matrix was not written.
  EI.worldMatrix[ref.d.id][0][1] = 42.0f;
  EmitterInstance::updateInstanceTransforms(RR::RefList{ref});
  EXPECT_EQ(EI.worldMatrix[ref.d.id][0][1], 42.0f);
  EXPECT_EQ(EI.worldPosition[ref.d.id].x, 5.0f);
  EI.worldMatrix[ref.d.id] = before;
}

// Places an instance properly first, then breaks its node's matrix. The last good transform has to
// survive, since non-finite values would spread into the matrix and the bounding sphere.
TEST_F(EmitterInstanceEngineFrameTest, DegenerateNodeMatrixKeepsThePreviousTransform)
{
  const auto emitter = makeEmitter("degenerate");
  Tessel::Core::Node::setTransform(2u, glm::vec3(3.0f, 0.0f, 0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), glm::vec3(1.0f));
  Tessel::Core::BoneData::boneData[1] = {glm::vec3(1.0f, 0.0f, 0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)};
  const RR::Ref ref = createInstance(emitter, -1.0f, 2u, 1u);
  EmitterInstance::updateInstanceTransforms(RR::RefList{ref});
  const glm::vec3 placed = EI.worldPosition[ref.d.id];
  // Written straight into the node data. An all-zero matrix has axes of length 0, so normalising
  // them to get a rotation would divide by zero.
  Tessel::Core::Node::nodeData[2].worldMatrix = glm::mat4(0.0f);
  EmitterInstance::updateInstanceTransforms(RR::RefList{ref});
  EXPECT_EQ(EI.worldPosition[ref.d.id], placed);
  EXPECT_TRUE(PS::Internal::isFiniteMatrix(EI.worldMatrix[ref.d.id]));
  EXPECT_TRUE(std::isfinite(EI.boundingSphere[ref.d.id].x));
}

// Drives prepareEmission step by step and reads back both the instance's burst columns and the
// command block it writes.
TEST_F(EmitterInstanceEngineFrameTest, BurstsFireOnTimeAndStopPerInstance)
{
  const auto emitter = makeEmitter("bursts");
  PS::Emitter::setBurstIntervalMin(emitter, 0.5f);
  PS::Emitter::setBurstIntervalMax(emitter, 0.5f);
  PS::Emitter::setBurstParticleCountMin(emitter, 10u);
  PS::Emitter::setBurstParticleCountMax(emitter, 10u);
  PS::Emitter::setBurstCount(emitter, 3u);
  PS::Emitter::setEmissionFlags(emitter, 0x0080u);
  PS::Emitter::setBurstSoundEventName(emitter, Name32("burst_sound"));
  PS::Emitter::setPoolSize(emitter, 64u);
  Tessel::Core::GameObject object(Name32("burster"));
  const uint16_t node = Tessel::Core::Node::acquire(&object);
  const RR::Ref ref = createInstance(emitter, -1.0f, node);
  // The loop below reads the prepare-emission block through the instance's resource refs, so the
  // commands must exist before the first call.
  giveEmitterCommands(ref);
  // The setters above work on the same definition, so the later check compares with this snapshot
  // instead of expecting a fixed value.
  const uint8_t changeFlagsBefore = PS::Emitter::getChangeFlags(emitter);
  // Frames of one step of 0.2 s each.
  PS::ms_ParticleTimeState.stepLength[0] = 0.2f;
  PS::ms_ParticleTimeState.stepCount[0] = 1u;
  // Interval 0.5 s, step 0.2 s. The first call bursts at once and the timer then runs 0.2, 0.4. At
  // 0.6 the second burst fires and the excess 0.1 is kept; 0.3 and 0.5 follow, and the third fires
  // with 0.0 left. After that the timer runs past 0.5 without a burst, because the count of 3 is
  // used up.
  const struct
  {
    uint32_t counter;
    float timer;
    float amount;
  } updates[] = {{1u, 0.2f, 10.0f}, {1u, 0.4f, 0.0f}, {2u, 0.1f, 10.0f}, {2u, 0.3f, 0.0f}, {3u, 0.0f, 10.0f},
                 {3u, 0.2f, 0.0f},  {3u, 0.4f, 0.0f}, {3u, 0.6f, 0.0f}};
  int step = 0;
  for (const auto& expected : updates)
  {
    EmitterInstance::prepareEmission(RR::RefList{ref});
    const auto block = readBlock<PS::EmitterInstanceOps::PrepareEmissionBlock>(
        EI.resourceRefs[PS::EmitterInstanceRefSlot::PrepareEmissionCommand][ref.d.id]);
    EXPECT_EQ(EI.burstsDone[ref.d.id], expected.counter) << step;
    EXPECT_NEAR(EI.burstTimer[ref.d.id], expected.timer, 1e-5f) << step;
    EXPECT_FLOAT_EQ(block.emissionAmount, expected.amount) << step;
    // While bursting, the time step in the block is 1, so the amount is the particle count itself
    // and not a rate. Once the bursts are spent, the block carries the real step of 0.2 and the
    // emission rate instead.
    EXPECT_FLOAT_EQ(block.emissionTimeStep, 1.0f) << step;
    ++step;
  }
  // Three bursts, three sound events on the node's object.
  EXPECT_EQ(object.getFiredAnimationEvents().size(), 3u);
  EXPECT_EQ(object.getFiredAnimationEvents()[0].flags, 2u);
  // Spent with 0x0080: the instance goes on continuously; the definition stays as it was.
  EXPECT_TRUE(EmitterInstance::isBurstingStopped(ref));
  // Being spent is state of the instance. Changing the interval on the definition instead would
  // also stop the bursts of other instances made from it.
  EXPECT_EQ(PS::Emitter::getBurstIntervalMin(emitter), 0.5f);
  EXPECT_EQ(PS::Emitter::getChangeFlags(emitter), changeFlagsBefore);
  EmitterInstance::prepareEmission(RR::RefList{ref});
  const auto continuous = readBlock<PS::EmitterInstanceOps::PrepareEmissionBlock>(
      EI.resourceRefs[PS::EmitterInstanceRefSlot::PrepareEmissionCommand][ref.d.id]);
  EXPECT_FLOAT_EQ(continuous.emissionTimeStep, 0.2f);
  EXPECT_FLOAT_EQ(continuous.emissionAmount, PS::Emitter::getEmissionRate(emitter));
}

// The same list ticked, placed and written on workers gives what one thread gives.
TEST_F(EmitterInstanceEngineFrameTest, ParallelBodiesEqualTheSingleThreadedRun)
{
  const auto emitter = makeEmitter("parallel", 8u);
  PS::Emitter::setPoolSize(emitter, 8u);
  RR::RefList list;
  for (int index = 0; index < 200; ++index)
  {
    // The 200 instances share 7 nodes, so instances handled by different workers read the same
    // node data.
    list.push_back(createInstance(emitter, -1.0f, uint16_t(index % 7)));
    EI.localPosition[list.back().d.id] = glm::vec3(float(index), 0.5f, -1.0f);
  }
  for (uint16_t node = 0u; node < 7u; ++node)
    Tessel::Core::Node::setTransform(node, glm::vec3(float(node), 2.0f, 0.0f),
                                     glm::angleAxis(0.1f * node, glm::vec3(0.0f, 1.0f, 0.0f)), glm::vec3(1.0f + node));
  PS::ms_ParticleTimeState.stepLength[0] = 0.016f;
  // Takes 18 floats per instance in list order: 16 of the matrix, the age and the sphere radius.
  // The order is fixed, so two snapshots can be compared element by element.
  auto snapshot = [&]() {
    std::vector<float> values;
    for (const RR::Ref ref : list)
    {
      const glm::mat4& m = EI.worldMatrix[ref.d.id];
      values.insert(values.end(), &m[0][0], &m[0][0] + 16);
      values.push_back(EI.age[ref.d.id]);
      values.push_back(EI.boundingSphere[ref.d.id].w);
    }
    return values;
  };
  PS::Internal::setInstanceTaskScheduler(nullptr);
  EmitterInstance::tickInstances(list, 2u);
  EmitterInstance::updateInstanceTransforms(list);
  const std::vector<float> single = snapshot();
  // Back to the starting values before the second run. Ages add up, so they would end at 0.064
  // instead of 0.032, and an unmoved instance keeps its old matrix, so without the reset the
  // second run could pass without writing any transform.
  for (const RR::Ref ref : list)
  {
    EI.age[ref.d.id] = 0.0f;
    EI.emissionTime[ref.d.id] = 0.0f;
    EI.worldPosition[ref.d.id] = glm::vec3(0.0f);
    EI.worldRotation[ref.d.id] = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    EI.worldScale[ref.d.id] = glm::vec3(1.0f);
    EI.worldMatrix[ref.d.id] = glm::mat4(1.0f);
  }
  {
    // The scheduler lives as long as this block while the particle system keeps a pointer to it.
    // No instance work may run between the end of the block and the reset that follows.
    Tessel::Renderer::Testing::ScopedSystemScheduler scheduler(3u);
    PS::Internal::setInstanceTaskScheduler(&scheduler.scheduler());
    EmitterInstance::tickInstances(list, 2u);
    EmitterInstance::updateInstanceTransforms(list);
  }
  PS::Internal::resetInstanceTaskScheduler();
  // Compared exactly, without a tolerance: splitting the list must not change a single result.
  EXPECT_EQ(snapshot(), single);
}

// Follows one force field through a first placement, a move, an update without a move, and two
// ticks.
TEST_F(ForceFieldInstanceEngineTest, TransformsAndTickFollowNodeBoneAndSteps)
{
  const auto field = PS::ForceField::create(Name32("placed"));
  Tessel::Core::Node::setTransform(1u, glm::vec3(1.0f, 0.0f, 0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), glm::vec3(2.0f));
  Tessel::Core::BoneData::boneData[2] = {glm::vec3(0.0f, 3.0f, 0.0f),
                                         glm::angleAxis(glm::half_pi<float>(), glm::vec3(0.0f, 0.0f, 1.0f))};
  const RR::Ref ref = ForceFieldInstance::create(field, Name32("spawn"), -1.0f, 1u, 2u);
  FF.localPosition[ref.d.id] = glm::vec3(1.0f, 0.0f, 0.0f);
  ForceFieldInstance::updateTransforms(RR::RefList{ref});
  // Flag 0x02 clear: node + (bone + local), the bone's rotation ignored, nothing scaled.
  EXPECT_EQ(FF.worldPosition[ref.d.id], glm::vec3(2.0f, 3.0f, 0.0f));
  EXPECT_EQ(FF.worldScale[ref.d.id], glm::vec3(2.0f));
  // Half the diagonal of a box with edges of 2: 0.5 x sqrt(4 + 4 + 4), about 1.73.
  EXPECT_FLOAT_EQ(FF.boundingSphere[ref.d.id].w, 0.5f * std::sqrt(12.0f));
  // The first update already shifts the old position, here the initial zero, into the previous
  // one.
  EXPECT_EQ(FF.previousWorldPosition[ref.d.id], glm::vec3(0.0f));
  // Matrix times inverse must be the identity; one diagonal element and the x translation are
  // sampled, which catches an inverse left over from before the move.
  const glm::mat4 product = FF.worldMatrix[ref.d.id] * FF.inverseWorldMatrix[ref.d.id];
  EXPECT_NEAR(product[0][0], 1.0f, 1e-5f);
  EXPECT_NEAR(product[3][0], 0.0f, 1e-5f);
  // A move of 1 along x keeps the old position as the previous one.
  Tessel::Core::Node::setTransform(1u, glm::vec3(2.0f, 0.0f, 0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), glm::vec3(2.0f));
  ForceFieldInstance::updateTransforms(RR::RefList{ref});
  EXPECT_EQ(FF.previousWorldPosition[ref.d.id], glm::vec3(2.0f, 3.0f, 0.0f));
  // Unmoved: the previous position stays.
  ForceFieldInstance::updateTransforms(RR::RefList{ref});
  EXPECT_EQ(FF.previousWorldPosition[ref.d.id], glm::vec3(2.0f, 3.0f, 0.0f));

  PS::ms_ParticleTimeState.stepLength[0] = 0.016f;
  // The second argument is the number of steps. Zero steps leave the age alone; two steps of 0.016
  // s add 0.032.
  ForceFieldInstance::tick(RR::RefList{ref}, 0u);
  EXPECT_EQ(FF.age[ref.d.id], 0.0f);
  ForceFieldInstance::tick(RR::RefList{ref}, 2u);
  EXPECT_FLOAT_EQ(FF.age[ref.d.id], 0.032f);
}

// Checks first which entries are made and kept, then how far createInternalResources gets before
// it refuses one.
TEST_F(MeshEmissionEntryTest, EntriesTakeTheModelsStreamsOnce)
{
  // Uses the running model manager if there is one. Otherwise the test owns one, which has to
  // outlive the models it creates, so it is held until the end of the test.
  auto* models = Tessel::Core::ModelManager::getInstancePtr();
  std::unique_ptr<Tessel::Core::ModelManager> owned;
  if (models == nullptr)
  {
    owned = std::make_unique<Tessel::Core::ModelManager>();
    models = owned.get();
  }
  Tessel::Core::Model* model = models->create(Name32("statue"));
  const uint32_t indices[9] = {0, 1, 2, 0, 2, 3, 1, 2, 3};
  const float positions[12] = {};
  model->setMeshStream(Tessel::Core::Model::kIndices, indices, sizeof(indices), 4u);
  model->setMeshStream(Tessel::Core::Model::kPositions, positions, sizeof(positions), 12u);
  PS::Internal::createMeshEmissionEntry(Name32("statue"), model, true);
  ASSERT_EQ(PS::ms_MeshEmissionEntries.size(), 1u);
  const RR::Ref entry = PS::ms_MeshEmissionEntries[0];
  // Nine indices of 4 bytes make 36. No uv0 stream was set on the model, so its source stays at
  // size 0.
  EXPECT_EQ(PS::MeshEmissionEntry::ms_Data.indexSource[entry.d.id].sizeInBytes, 36u);
  EXPECT_EQ(PS::MeshEmissionEntry::ms_Data.indexSource[entry.d.id].strideInBytes, 4u);
  EXPECT_EQ(PS::MeshEmissionEntry::ms_Data.uv0Source[entry.d.id].sizeInBytes, 0u);
  // A second entry of the name is not made; a model without streams releases its entry.
  PS::Internal::createMeshEmissionEntry(Name32("statue"), model, true);
  EXPECT_EQ(PS::ms_MeshEmissionEntries.size(), 1u);
  Tessel::Core::Model* empty = models->create(Name32("empty"));
  PS::Internal::createMeshEmissionEntry(Name32("empty"), empty, true);
  EXPECT_EQ(PS::ms_MeshEmissionEntries.size(), 1u);
  // The pool is checked as well as the list: an entry dropped from the list but not released would
  // still count here.
  EXPECT_EQ(PS::MeshEmissionEntry::ms_ActiveRefs.size(), 1u);

  // Refused before any buffer is made: no mesh, a mesh without materials, a stride of 0.
  m_Log.clear();
  RR::RefList list{entry};
  PS::MeshEmissionEntry::createInternalResources(list);
  EXPECT_EQ(m_Log.count("Failed to find mesh 'statue'!"), 1u);
  // With the mesh present, the next call gets past the mesh lookup and stops at the missing
  // material.
  makeMesh("statue");
  m_Log.clear();
  PS::MeshEmissionEntry::createInternalResources(list);
  EXPECT_EQ(m_Log.count("Failed to find material"), 1u);
  EXPECT_FALSE(PS::MeshEmissionEntry::areInternalResourcesCreated(entry));
  EXPECT_EQ(RR::Buffer::ms_ActiveRefs.size(), 0u);
  PS::Internal::destroyAllMeshEmissionEntries();
  EXPECT_TRUE(PS::ms_MeshEmissionEntries.empty());
  models->destroyAll();
}

// Entries that cannot get their buffers are refused before anything reaches the GPU.
TEST_F(MeshEmissionEntryTest, BadIndexStreamsAndExhaustedBufferPoolsAreRefused)
{
  Tessel::Core::ModelManager* models = Tessel::Core::ModelManager::getInstancePtr();
  std::unique_ptr<Tessel::Core::ModelManager> owned;
  if (models == nullptr)
  {
    owned = std::make_unique<Tessel::Core::ModelManager>();
    models = owned.get();
  }
  const uint32_t indices[3] = {0u, 1u, 2u};
  const float positions[9] = {};
  for (const char* name : {"no_stride", "too_many_buffers"})
  {
    Tessel::Core::Model* model = models->create(Name32(name));
    model->setMeshStream(Tessel::Core::Model::kIndices, indices, sizeof(indices),
                         std::string(name) == "no_stride" ? 0u : 4u);
    model->setMeshStream(Tessel::Core::Model::kPositions, positions, sizeof(positions), 12u);
    makeMesh(name, "stone");
    PS::Internal::createMeshEmissionEntry(Name32(name), model, true);
  }
  RR::Material::createResource(RName("stone"));
  ASSERT_EQ(PS::ms_MeshEmissionEntries.size(), 2u);
  // Cuts the buffer pool to a single ref. The second entry has an index and a position stream, so
  // it gets one buffer, finds the pool empty for the next and has to give the first back.
  RR::Buffer::initializeResourceType(1u, RR::ResourceType::kBuffer);
  m_Log.clear();
  PS::MeshEmissionEntry::createInternalResources(PS::ms_MeshEmissionEntries);
  EXPECT_EQ(m_Log.count("Mesh emission entry 'no_stride' has an index stream without element size"), 1u);
  EXPECT_EQ(m_Log.count("'Buffer' resource pool exhausted (available Refs in total: 1)!"), 1u);
  EXPECT_EQ(m_Log.count("No buffers left for mesh emission entry 'too_many_buffers'"), 1u);
  for (const RR::Ref entry : PS::ms_MeshEmissionEntries)
    EXPECT_FALSE(PS::MeshEmissionEntry::areInternalResourcesCreated(entry));
  // The buffer made before the pool ran out went back.
  EXPECT_TRUE(RR::Buffer::ms_ActiveRefs.empty());
  models->destroyAll();
}

// Without its real-time clock the particle system does not start: it says so and creates nothing
// (its game-time clock is one of the engine's own and always there).
TEST_F(ParticleSystemEngineLifecycleTest, MissingClockFailsTheStart)
{
  Tessel::Core::ClockManager* clocks = Tessel::Core::ClockManager::getInstance();
  clocks->clear();
  ASSERT_NE(clocks->getByName(Name32(Tessel::Core::Application::kParticleGameTimeClockName)), nullptr);
  // Counted before the call because the fixture may hold buffers of its own; what matters is that
  // init() adds none.
  const size_t buffers = RR::Buffer::ms_ActiveRefs.size();
  EXPECT_FALSE(PS::init());
  EXPECT_FALSE(PS::ms_Initialized);
  // Both pointers stay null, although the game-time clock was there to be found.
  EXPECT_EQ(PS::ms_Clocks[0], nullptr);
  EXPECT_EQ(PS::ms_Clocks[1], nullptr);
  EXPECT_EQ(RR::Buffer::ms_ActiveRefs.size(), buffers);
  EXPECT_EQ(m_Log.count("Particle clock '0x22E2545B' does not exist: the particle system does not start",
                        Tessel::Renderer::Logging::kError),
            1u);
}
