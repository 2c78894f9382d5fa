// Force-field and vector-field instances: creation and release, clocks, their uniform blocks
// byte for byte. (Following the engine's nodes, mesh emission entries and effect spawning run
// with the engine's side installed, in the engine's particle tests.)
#include "TesselParticleSystemFrameUpdate.h"
#include "TesselParticleSystemInstanceUpdate.h"
#include "TesselParticleSystemPasses.h"
#include "TesselParticleSystemParticleFX.h"
#include "TesselRendererDebugMarkers.h"
#include "TesselRendererResourcesStaticMeshInstance.h"
#include "particles/TesselParticleInstanceTestSupport.h"

#include <cmath>
#include <string>

using namespace TesselParticleTest;
using PS::ForceFieldInstance;
using PS::VectorFieldInstance;

namespace
{
// FF and VF refer to the static per-instance tables themselves, not to copies, so the tests read
// and write live instance data. A column comes first and the slot second: FF.forceFactor[ref.d.id]
// is one instance's force factor.
auto& FF = ForceFieldInstance::ms_Data;
auto& VF = VectorFieldInstance::ms_Data;

struct ForceFieldInstanceTest : InstanceFixture
{
};
struct VectorFieldInstanceTest : InstanceFixture
{
  // The image has to exist before a vector-field instance is created, because creation looks the
  // texture up by name and refuses the instance when it finds none. The base fixture is set up
  // first.
  void SetUp() override
  {
    InstanceFixture::SetUp();
    RR::Image::createResource(RName("volume_tex"));
  }
  // p_MotionField decides whether instances of this definition take a region of the motion-field
  // buffer. The definition names the texture that SetUp creates, so a test that wants the lookup
  // to fail changes the name afterwards.
  Tessel::Foundation::Ref makeVectorField(const char* p_Name, bool p_MotionField)
  {
    const auto field = PS::VectorField::create(Name32(p_Name));
    PS::VectorField::setVolumeTextureName(field, Name32("volume_tex"));
    PS::VectorField::setMotionFieldEnabled(field, p_MotionField);
    return field;
  }
};
} // namespace

// Follows one slot through its life: filled from the definition and the create arguments,
// released, then handed out again under a higher generation. It relies on the fixture starting
// with unused slots, since the first Ref has to be id 0, generation 0.
TEST_F(ForceFieldInstanceTest, CreationCopiesTheDefinitionAndReleaseFreesTheSlot)
{
  const auto field = PS::ForceField::create(Name32("push"));
  PS::ForceField::setForceFactor(field, 3.0f);
  PS::ForceField::setCollisionGroup(field, 5u);
  // After the definition and the spawn name come the lifetime, the scene node index and the bone
  // index, which the checks below find unchanged in the instance's columns.
  const RR::Ref first = ForceFieldInstance::create(field, Name32("spawn"), 2.0f, 4u, 0xFFFFu);
  ASSERT_TRUE(ForceFieldInstance::isAlive(first));
  EXPECT_EQ(first.d.id, 0u);
  EXPECT_EQ(first.d.generationId, 0u);
  EXPECT_EQ(FF.forceFactor[first.d.id], 3.0f);
  EXPECT_EQ(FF.collisionGroup[first.d.id], 5u);
  EXPECT_EQ(FF.lifetimeEnd[first.d.id], 2.0f);
  EXPECT_EQ(FF.sceneNodeIndex[first.d.id], 4u);
  EXPECT_EQ(FF.boneIndex[first.d.id], 0xFFFFu);
  // The row stores the hash of the definition's name, "push". The spawn name "spawn" is what
  // findByName looks up, so the two names serve different lookups.
  EXPECT_EQ(FF.forceFieldName[first.d.id], RName("push").m_Hash);
  // Two of one spawn: the map keeps the newer; the older's release keeps the entry.
  const RR::Ref second = ForceFieldInstance::create(field, Name32("spawn"), -1.0f, 0xFFFFu, 0xFFFFu);
  // The minimum level is global, so it is saved, lowered to debug just for this release and put
  // back at once. Clearing the log in between makes the count cover the release alone.
  const uint8_t minimumLevel = Tessel::Renderer::Logging::getMinimumLevel();
  Tessel::Renderer::Logging::setMinimumLevel(Tessel::Renderer::Logging::kDebug);
  m_Log.clear();
  ForceFieldInstance::release(first);
  Tessel::Renderer::Logging::setMinimumLevel(minimumLevel);
  EXPECT_EQ(m_Log.count("found, but ref is not matching"), 1u);
  // Both instances were created as "spawn" and the entry now belongs to the second. Had the
  // release of the first erased by name without comparing Refs, this lookup would lose an instance
  // that is still alive.
  EXPECT_EQ(ForceFieldInstance::findByName(RName("spawn")), second);
  // Slot 0 is free again while the second instance still holds its own, so the third gets id 0.
  // The generation goes from 0 to 1, which is how the old Ref (0, 0) can be told from the new one
  // (0, 1).
  const RR::Ref third = ForceFieldInstance::create(field, Name32("other"), -1.0f, 0xFFFFu, 0xFFFFu);
  EXPECT_EQ(third.d.id, 0u);
  EXPECT_EQ(third.d.generationId, 1u);

  PS::ForceField::setForceFieldEnabled(field, false);
  // The number of free ids is compared before and after the refused creation, so that a disabled
  // definition is shown not to use up a slot.
  const size_t freeIds = ForceFieldInstance::ms_FreeIds.size();
  EXPECT_FALSE(ForceFieldInstance::create(field, Name32("off"), -1.0f, 0xFFFFu, 0xFFFFu).isValid());
  EXPECT_EQ(ForceFieldInstance::ms_FreeIds.size(), freeIds);
}

// An instance outlives its definition here. Recreating its resources looks the definition up by
// name again, and when that fails the instance is released with a warning instead of staying alive
// without a definition.
TEST_F(ForceFieldInstanceTest, GoneDefinitionReleasesTheInstanceOnRecreation)
{
  const auto field = PS::ForceField::create(Name32("fleeting"));
  const RR::Ref ref = ForceFieldInstance::create(field, Name32("spawn"), -1.0f, 0xFFFFu, 0xFFFFu);
  RR::RefList list{ref};
  ForceFieldInstance::destroyInternalResources(list);
  // The definition goes between the two resource calls: the instance has to be created while it
  // exists, and has to miss it when the resources are built again.
  PS::ForceField::destroy(field);
  m_Log.clear();
  ForceFieldInstance::createInternalResources(list);
  EXPECT_EQ(m_Log.count("Failed to find force field 'fleeting'!", Tessel::Renderer::Logging::kWarning), 1u);
  EXPECT_FALSE(ForceFieldInstance::isAlive(ref));
}

// Sets the inputs of the uniform blocks by hand, runs the update once per field type and reads the
// blocks back from the commands' memory. The emitter and the motion field are shared by both
// passes of the loop, while the force field is made anew in each.
TEST_F(ForceFieldInstanceTest, UniformBlocksByteForByte)
{
  const auto emitter = makeEmitter("pushed", 32u);
  const RR::Ref emitterInstance = createInstance(emitter);
  giveEmitterCommands(emitterInstance);
  // The flag makes this a local-space emitter, which is what puts the field's inverse translation
  // and scale into the matrix checked below.
  PS::EmitterInstance::ms_Data.stateFlags[emitterInstance.d.id] |= PS::EmitterInstanceFlags::LocalSpace;
  const auto vectorField = PS::VectorField::create(Name32("stirred"));
  PS::VectorField::setVolumeTextureName(vectorField, Name32("volume_tex"));
  // The image is created before the instance that needs it, because a vector field whose texture
  // cannot be found yields an invalid Ref.
  RR::Image::createResource(RName("volume_tex"));
  const RR::Ref motionField = VectorFieldInstance::create(vectorField, Name32("stirred"), -1.0f, 0xFFFFu, 0xFFFFu);
  ASSERT_TRUE(motionField.isValid());

  // The meaning of typeParameters depends on the type. Type 0 has the step length in entry 1,
  // while type 2 has the restitution, the angular restitution and the XZ restitution in entries 0
  // to 2. The same setters run for both, so the block's content differs by type alone.
  const struct
  {
    uint8_t type;
  } types[] = {{0u}, {2u}};
  for (const auto& entry : types)
  {
    const auto field = PS::ForceField::create(Name32("blocks"));
    PS::ForceField::setForceFieldType(field, entry.type);
    PS::ForceField::setParticlesRestitution(field, 0.25f);
    PS::ForceField::setParticlesAngularRestitution(field, 0.75f);
    PS::ForceField::setParticlesRestitutionXZ(field, 0.5f);
    const RR::Ref ref = ForceFieldInstance::create(field, Name32("blocks"), -1.0f, 0xFFFFu, 0xFFFFu);
    // Position 4 and scale 2 along x give -4 / 2 = -2 in matrix entry 12. The radius is half the
    // diagonal of the scaled unit box: 0.5 * sqrt(4 + 1 + 1), about 1.22.
    FF.localPosition[ref.d.id] = glm::vec3(4.0f, 0.0f, 0.0f);
    FF.localScale[ref.d.id] = glm::vec3(2.0f, 1.0f, 1.0f);
    // The world position and radius are derived here from the local values written above, so this
    // has to run before the uniform buffers are filled.
    ForceFieldInstance::updateTransforms(RR::RefList{ref});
    // Emitters and simulation commands are parallel lists: the command at index i carries the
    // block for the emitter at index i. The motion fields and their commands below are paired in
    // the same way, so the lists must keep equal lengths and order.
    FF.affectedEmitterRefs[ref.d.id] = {emitterInstance};
    FF.simulationCommandRefs[ref.d.id] = {makeCommand()};
    FF.affectedMotionFieldRefs[ref.d.id] = {motionField};
    FF.motionFieldCommandRefs[ref.d.id] = {makeCommand()};
    // The step length is global state read during the update, so it is set first. With a step
    // count of 2 the type 0 block still holds 0.016 and not 0.032; the count travels in its own
    // member.
    PS::ms_ParticleTimeState.stepLength[0] = 0.016f;
    ForceFieldInstance::updateUniformBuffers(ref, 2u);

    const auto block = readBlock<PS::ForceFieldEmitterUniformData>(FF.simulationCommandRefs[ref.d.id][0]);
    EXPECT_EQ(block.forceFieldType, entry.type);
    EXPECT_EQ(block.currentListOffset, PS::EmitterInstance::ms_Data.particleIndexOffsets[0][emitterInstance.d.id]);
    EXPECT_FLOAT_EQ(block.radius, 0.5f * std::sqrt(6.0f));
    EXPECT_EQ(block.worldPosition[0], 4.0f);
    EXPECT_EQ(block.stepCount, 2u);
    EXPECT_EQ(block.poolSize, 32u);
    if (entry.type == 0u)
    {
      EXPECT_FLOAT_EQ(block.typeParameters[1], 0.016f);
      EXPECT_FLOAT_EQ(block.typeParameters[2], 10.0f);
    }
    else
    {
      EXPECT_FLOAT_EQ(block.typeParameters[0], 0.25f);
      EXPECT_FLOAT_EQ(block.typeParameters[1], 0.75f);
      EXPECT_FLOAT_EQ(block.typeParameters[2], 0.5f);
      EXPECT_EQ(block.typeParameters[3], 0.0f);
    }
    // A local-space emitter reads (-P/S, 1) as the fourth column.
    EXPECT_FLOAT_EQ(block.inverseWorldMatrix[12], -2.0f);
    EXPECT_FLOAT_EQ(block.inverseWorldMatrix[13], 0.0f);
    EXPECT_FLOAT_EQ(block.inverseWorldMatrix[15], 1.0f);
    const auto motion = readBlock<PS::ForceFieldMotionFieldUniformData>(FF.motionFieldCommandRefs[ref.d.id][0]);
    EXPECT_EQ(motion.radius, 1.5f);
    EXPECT_EQ(motion.motionFieldBufferOffset, VF.motionFieldBufferOffset[motionField.d.id]);
    const auto prepare = readBlock<PS::EmitterInstanceOps::PrepareSimulationBlock>(
        PS::EmitterInstance::ms_Data.resourceRefs[PS::EmitterInstanceRefSlot::PrepareSimulationCommand][emitterInstance.d.id]);
    EXPECT_EQ(prepare.indirectBufferOffset, PS::EmitterInstance::ms_Data.indirectBufferSlot[emitterInstance.d.id]);
    // Both the instance and the definition go at the end of the pass, because the next one creates
    // them again under the same name, "blocks".
    ForceFieldInstance::release(ref);
    PS::ForceField::destroy(field);
  }
}

// Motion-field regions are handed out with the instance and come back with its release. The test
// also covers what a refused creation leaves behind: no instance, but a slot whose generation has
// moved on.
TEST_F(VectorFieldInstanceTest, MotionFieldRegionsAndTheVolumeTexture)
{
  const auto field = makeVectorField("swirl", true);
  const RR::Ref first = VectorFieldInstance::create(field, Name32("spawn"), -1.0f, 0xFFFFu, 0xFFFFu);
  const RR::Ref second = VectorFieldInstance::create(field, Name32("spawn"), -1.0f, 0xFFFFu, 0xFFFFu);
  ASSERT_TRUE(first.isValid() && second.isValid());
  EXPECT_EQ(VF.motionFieldBufferOffset[first.d.id], 0u);
  // Regions lie 65536 apart, so the second instance starts where the first one's region ends.
  EXPECT_EQ(VF.motionFieldBufferOffset[second.d.id], 65536u);
  EXPECT_EQ(VF.stateFlags[first.d.id], PS::VectorFieldInstanceFlags::MotionField);
  EXPECT_EQ(VF.volumeImageRef[first.d.id], RR::Image::findByName(RName("volume_tex")));
  VectorFieldInstance::release(first);
  // The first instance's release returned offset 0, and the next creation takes it again even
  // though the second instance still holds 65536.
  const RR::Ref third = VectorFieldInstance::create(field, Name32("spawn"), -1.0f, 0xFFFFu, 0xFFFFu);
  EXPECT_EQ(VF.motionFieldBufferOffset[third.d.id], 0u);

  const auto plain = makeVectorField("plain", false);
  // An instance without a motion field must neither take a region nor return one. A return on
  // release without a matching take would put an offset into the free list that was never handed
  // out to it.
  const size_t regions = PS::ms_FreeMotionFieldBufferOffsets.size();
  const RR::Ref withoutMotion = VectorFieldInstance::create(plain, Name32("plain"), -1.0f, 0xFFFFu, 0xFFFFu);
  EXPECT_EQ(PS::ms_FreeMotionFieldBufferOffsets.size(), regions);
  VectorFieldInstance::release(withoutMotion);
  EXPECT_EQ(PS::ms_FreeMotionFieldBufferOffsets.size(), regions);

  PS::VectorField::setVolumeTextureName(plain, Name32("no_such_texture"));
  m_Log.clear();
  // The id at the back of the free list is the next to be handed out. It and its generation are
  // read before the call, because the failed creation returns no Ref to read them from.
  const uint32_t nextId = VectorFieldInstance::ms_FreeIds.back();
  const uint16_t generation = VectorFieldInstance::ms_Generations[nextId];
  EXPECT_FALSE(VectorFieldInstance::create(plain, Name32("plain"), -1.0f, 0xFFFFu, 0xFFFFu).isValid());
  EXPECT_EQ(m_Log.count("Failed to find vector field texture 'no_such_texture'!"), 1u);
  // The texture lookup fails after the slot has been taken, so the slot is released again and its
  // generation rises by one: from 3, say, to 4.
  EXPECT_EQ(VectorFieldInstance::ms_Generations[nextId], generation + 1u);

  PS::VectorField::setVectorFieldEnabled(plain, false);
  EXPECT_FALSE(VectorFieldInstance::create(plain, Name32("plain"), -1.0f, 0xFFFFu, 0xFFFFu).isValid());
}

TEST_F(VectorFieldInstanceTest, AllRegionsTakenRefusesTheInstance)
{
  const auto field = makeVectorField("many", true);
  // This takes all 64 regions. The next creation must then be refused, with the failed check's own
  // expression in the log.
  for (uint32_t index = 0u; index < 64u; ++index)
    ASSERT_TRUE(VectorFieldInstance::create(field, Name32("many"), -1.0f, 0xFFFFu, 0xFFFFu).isValid());
  m_Log.clear();
  EXPECT_FALSE(VectorFieldInstance::create(field, Name32("many"), -1.0f, 0xFFFFu, 0xFFFFu).isValid());
  EXPECT_EQ(m_Log.count("!ms_FreeMotionFieldBufferOffsets.empty()"), 1u);
}

// The vector field's counterpart of the force-field block test, with the same position and scale,
// so the radius of about 1.22 and the matrix entry of -2 come out the same. It also covers the
// motion field's own two blocks, for movement and decay.
TEST_F(VectorFieldInstanceTest, UniformBlocksByteForByte)
{
  const auto field = makeVectorField("blocks", true);
  PS::VectorField::setTilingFactor(field, -2.7f);
  PS::VectorField::setMotionFieldDecay(field, 0.25f);
  const RR::Ref ref = VectorFieldInstance::create(field, Name32("blocks"), -1.0f, 0xFFFFu, 0xFFFFu);
  VF.localPosition[ref.d.id] = glm::vec3(4.0f, 0.0f, 0.0f);
  VF.localScale[ref.d.id] = glm::vec3(2.0f, 1.0f, 1.0f);
  VF.motionFieldCommandRef[ref.d.id] = makeCommand();
  VF.motionFieldDecayCommandRef[ref.d.id] = makeCommand();
  VectorFieldInstance::updateTransforms(RR::RefList{ref});
  EXPECT_FLOAT_EQ(VF.boundingSphere[ref.d.id].w, 0.5f * std::sqrt(6.0f));
  const auto emitter = makeEmitter("moved", 16u);
  const RR::Ref emitterInstance = createInstance(emitter);
  giveEmitterCommands(emitterInstance);
  PS::EmitterInstance::ms_Data.stateFlags[emitterInstance.d.id] |= PS::EmitterInstanceFlags::LocalSpace;
  VF.affectedEmitterRefs[ref.d.id] = {emitterInstance};
  VF.simulationCommandRefs[ref.d.id] = {makeCommand()};
  PS::ms_ParticleTimeState.stepLength[0] = 0.016f;
  // One tick of 0.016 s comes before the buffers are filled, and the motion block is expected to
  // show 0.016 as its elapsed time. The step length must already be set when the tick runs.
  VectorFieldInstance::tick(RR::RefList{ref}, 1u);
  VectorFieldInstance::updateUniformBuffers(ref, 1u);

  const auto motion = readBlock<PS::MotionFieldUniformData>(VF.motionFieldCommandRef[ref.d.id]);
  EXPECT_FLOAT_EQ(motion.elapsedTime, 0.016f);
  EXPECT_EQ(motion.motionFieldBufferOffset, VF.motionFieldBufferOffset[ref.d.id]);
  const auto decay = readBlock<PS::MotionFieldDecayUniformData>(VF.motionFieldDecayCommandRef[ref.d.id]);
  EXPECT_FLOAT_EQ(decay.motionFieldDecay, 0.25f);
  const auto block = readBlock<PS::VectorFieldEmitterUniformData>(VF.simulationCommandRefs[ref.d.id][0]);
  // The float -2.7 becomes the integer -2: the conversion cuts towards zero, where rounding down
  // would give -3.
  EXPECT_EQ(block.tilingFactor, -2);
  EXPECT_EQ(block.volumeImageId, VF.volumeImageRef[ref.d.id].d.id);
  EXPECT_EQ(block.poolSize, 16u);
  EXPECT_EQ(block.volumeTextureAxis, 2u);
  EXPECT_FLOAT_EQ(block.inverseWorldMatrix[12], -2.0f);
  EXPECT_FLOAT_EQ(block.inverseWorldMatrix[15], 1.0f);
}


// A field's affected lists lose their ended entries before use: dead emitter instances (their
// commands onto the release list, the last pair moved into the gap and looked at again), and the
// simulation distance is the largest of the live emitters', 0 without one.
TEST_F(ForceFieldInstanceTest, ParticlesLetterTheSimulationDistanceDropsDeadEmittersAndTheirCommands)
{
  const auto field = PS::ForceField::create(Name32("pull"));
  struct Case
  {
    const char* what;
    std::vector<float> distances; // of the listed emitters' definitions
    // Runs parallel to distances: a true entry means that emitter instance is released after the
    // lists are filled, which leaves a stale Ref in them.
    std::vector<bool> dead;
    std::vector<size_t> kept;     // indices of the listed entries that stay, in their new order
    std::vector<size_t> released; // indices of the commands released, in order
    float result;
  };
  // With all three dead, command 0 is released and pair 2 moves into the gap; it is looked at
  // again and released, then pair 1 follows, hence the order 0, 2, 1. Negative distances give 0
  // because the maximum starts from 0.
  const Case cases[] = {
      {"an empty list", {}, {}, {}, {}, 0.0f},
      {"the middle one dead", {30.0f, 40.0f, 50.0f}, {false, true, false}, {0u, 2u}, {1u}, 50.0f},
      {"the first one dead", {30.0f, 20.0f}, {true, false}, {1u}, {0u}, 20.0f},
      {"all dead", {30.0f, 20.0f, 10.0f}, {true, true, true}, {}, {0u, 2u, 1u}, 0.0f},
      {"only negative distances", {-5.0f, -1.0f}, {false, false}, {0u, 1u}, {}, 0.0f},
  };
  // The counter runs on across the cases, so that each emitter definition gets a name of its own.
  uint32_t index = 0u;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    const RR::Ref fieldInstance = ForceFieldInstance::create(field, Name32("pull"), -1.0f, 0xFFFFu, 0xFFFFu);
    ASSERT_TRUE(fieldInstance.isValid());
    std::vector<RR::Ref> emitters;
    std::vector<RR::Ref> commands;
    for (size_t i = 0u; i < c.distances.size(); ++i)
    {
      const auto emitter = makeEmitter(("pulled_" + std::to_string(index++)).c_str(), 16u);
      PS::Emitter::setSimulationDistance(emitter, c.distances[i]);
      emitters.push_back(createInstance(emitter));
      commands.push_back(makeCommand());
    }
    FF.affectedEmitterRefs[fieldInstance.d.id].assign(emitters.begin(), emitters.end());
    FF.simulationCommandRefs[fieldInstance.d.id].assign(commands.begin(), commands.end());
    // The emitters are released after the lists were assigned, because the pruning is meant to
    // meet Refs that were valid when they were paired.
    for (size_t i = 0u; i < emitters.size(); ++i)
      if (c.dead[i])
        PS::EmitterInstance::release(emitters[i]);
    // The release list is global and still holds what the previous case left in it, so it is
    // emptied just before the call under test.
    PS::ms_ForceFieldEmitterCommandsToRelease.clear();

    // The query also does the pruning: it removes dead entries from both lists while it looks for
    // the maximum. The list checks below therefore depend on this call having run.
    EXPECT_EQ(PS::Internal::getForceFieldInstanceSimulationDistance(fieldInstance), c.result);
    std::vector<RR::Ref> keptEmitters;
    std::vector<RR::Ref> keptCommands;
    for (const size_t i : c.kept)
    {
      keptEmitters.push_back(emitters[i]);
      keptCommands.push_back(commands[i]);
    }
    EXPECT_EQ(std::vector<RR::Ref>(FF.affectedEmitterRefs[fieldInstance.d.id].begin(), FF.affectedEmitterRefs[fieldInstance.d.id].end()),
              keptEmitters);
    EXPECT_EQ(std::vector<RR::Ref>(FF.simulationCommandRefs[fieldInstance.d.id].begin(),
                                   FF.simulationCommandRefs[fieldInstance.d.id].end()),
              keptCommands);
    std::vector<RR::Ref> released;
    for (const size_t i : c.released)
      released.push_back(commands[i]);
    EXPECT_EQ(std::vector<RR::Ref>(PS::ms_ForceFieldEmitterCommandsToRelease.begin(), PS::ms_ForceFieldEmitterCommandsToRelease.end()),
              released);
    ForceFieldInstance::release(fieldInstance);
  }
  PS::ms_ForceFieldEmitterCommandsToRelease.clear();
}

// The vector field's twin prunes its own lists onto its own release list.
TEST_F(VectorFieldInstanceTest, ParticlesLetterTheSimulationDistanceDropsDeadEmittersOntoItsOwnReleaseList)
{
  const auto field = makeVectorField("drift", false);
  const RR::Ref fieldInstance = VectorFieldInstance::create(field, Name32("drift"), -1.0f, 0xFFFFu, 0xFFFFu);
  ASSERT_TRUE(fieldInstance.isValid());
  const auto near = makeEmitter("drifting_near", 16u);
  const auto far = makeEmitter("drifting_far", 16u);
  PS::Emitter::setSimulationDistance(near, 80.0f);
  // The emitter about to be released has the larger distance, 900, so a result of 80 shows that
  // dead emitters are left out of the maximum.
  PS::Emitter::setSimulationDistance(far, 900.0f);
  const RR::Ref gone = createInstance(far);
  const RR::Ref stays = createInstance(near);
  const RR::Ref goneCommand = makeCommand();
  const RR::Ref staysCommand = makeCommand();
  // The dead pair stands first, so the live one has to move from index 1 to 0 in both lists. If
  // just one list were changed, the emitter would be left with the wrong command.
  VF.affectedEmitterRefs[fieldInstance.d.id] = {gone, stays};
  VF.simulationCommandRefs[fieldInstance.d.id] = {goneCommand, staysCommand};
  PS::EmitterInstance::release(gone);
  PS::ms_VectorFieldEmitterCommandsToRelease.clear();
  // The force fields' list is emptied as well, so that finding it empty at the end shows the
  // command did not go there.
  PS::ms_ForceFieldEmitterCommandsToRelease.clear();

  EXPECT_EQ(PS::Internal::getVectorFieldInstanceSimulationDistance(fieldInstance), 80.0f);
  EXPECT_EQ(VF.affectedEmitterRefs[fieldInstance.d.id].size(), 1u);
  EXPECT_EQ(VF.affectedEmitterRefs[fieldInstance.d.id][0], stays);
  EXPECT_EQ(VF.simulationCommandRefs[fieldInstance.d.id][0], staysCommand);
  ASSERT_EQ(PS::ms_VectorFieldEmitterCommandsToRelease.size(), 1u);
  EXPECT_EQ(PS::ms_VectorFieldEmitterCommandsToRelease[0], goneCommand);
  EXPECT_TRUE(PS::ms_ForceFieldEmitterCommandsToRelease.empty());
  PS::ms_VectorFieldEmitterCommandsToRelease.clear();
}

// A force field's motion-field list loses the vector-field instances that have ended: an endless
// one stays at any age, one of lifetime 2 goes once its age reaches 2, and a retired one goes.
TEST_F(VectorFieldInstanceTest, ParticlesLetterEndedMotionFieldsLeaveTheForceFieldsList)
{
  const auto motion = makeVectorField("stirred", true);
  const RR::Ref endless = VectorFieldInstance::create(motion, Name32("endless"), -1.0f, 0xFFFFu, 0xFFFFu);
  const RR::Ref timed = VectorFieldInstance::create(motion, Name32("timed"), 2.0f, 0xFFFFu, 0xFFFFu);
  const RR::Ref retired = VectorFieldInstance::create(motion, Name32("retired"), -1.0f, 0xFFFFu, 0xFFFFu);
  ASSERT_TRUE(endless.isValid() && timed.isValid() && retired.isValid());
  const auto pull = PS::ForceField::create(Name32("stirrer"));
  const RR::Ref force = ForceFieldInstance::create(pull, Name32("stirrer"), -1.0f, 0xFFFFu, 0xFFFFu);
  ASSERT_TRUE(force.isValid());
  const RR::Ref commands[3] = {makeCommand(), makeCommand(), makeCommand()};
  FF.affectedMotionFieldRefs[force.d.id] = {endless, timed, retired};
  FF.motionFieldCommandRefs[force.d.id] = {commands[0], commands[1], commands[2]};
  PS::ms_ForceFieldMotionFieldCommandsToRelease.clear();

  // An age of 1 s: only the retired one has ended.
  PS::ms_ParticleTimeState.stepLength[0] = 0.5f;
  const RR::RefList fields{endless, timed, retired};
  // Two steps of 0.5 s bring the age to 1 s, which is below the timed one's lifetime of 2.
  VectorFieldInstance::tick(fields, 2u);
  // The flag is set by hand and the instance is not released, so its slot is still in use. The
  // pruning has to look at the flag and the age, not just at whether the Ref is alive.
  VF.stateFlags[retired.d.id] |= PS::VectorFieldInstanceFlags::Retire;
  PS::Internal::removeDeadMotionFieldsToAffect(force);
  EXPECT_EQ(FF.affectedMotionFieldRefs[force.d.id], (PS::InstanceRefList{endless, timed}));
  EXPECT_EQ(FF.motionFieldCommandRefs[force.d.id], (PS::InstanceRefList{commands[0], commands[1]}));
  // An age of exactly 2 s ends the timed one; the endless one stays.
  VectorFieldInstance::tick(fields, 2u);
  PS::Internal::removeDeadMotionFieldsToAffect(force);
  EXPECT_EQ(FF.affectedMotionFieldRefs[force.d.id], (PS::InstanceRefList{endless}));
  EXPECT_EQ(FF.motionFieldCommandRefs[force.d.id], (PS::InstanceRefList{commands[0]}));
  // The list is not emptied between the two calls, so it collects both removals in order: the
  // retired one's command first, then the timed one's.
  EXPECT_EQ(PS::ms_ForceFieldMotionFieldCommandsToRelease, (PS::InstanceRefList{commands[2], commands[1]}));
  PS::ms_ForceFieldMotionFieldCommandsToRelease.clear();
}

namespace
{
// The dispatch hook is a free function without access to the fixture, so its counts go into a
// variable at file level, which SetUp empties for each test.
std::vector<size_t> g_FieldDispatches;

void ignoreBarrier(uint16_t, RR::Ref, uint32_t, uint32_t, uint32_t, uint32_t)
{
}

void recordFieldDispatch(const PS::CommandRefList& p_Commands, uint16_t)
{
  g_FieldDispatches.push_back(p_Commands.size());
}

// The field passes recorded without a device: their dispatches are counted instead.
struct FieldPassTest : VectorFieldInstanceTest
{
  void SetUp() override
  {
    VectorFieldInstanceTest::SetUp();
    // The marker count is global and is saved for TearDown. The markers are set up before a pass
    // runs, with the index back at 0.
    m_SavedMarkers = Tessel::Renderer::DebugMarkers::ms_MarkersCount;
    Tessel::Renderer::DebugMarkers::ms_MarkersCount = 1024u;
    Tessel::Renderer::DebugMarkers::ms_MarkerIndex = 0u;
    PS::Internal::g_RecordBufferBarrier = &ignoreBarrier;
    PS::Internal::g_DispatchComputeCommands = &recordFieldDispatch;
    g_FieldDispatches.clear();
  }
  void TearDown() override
  {
    // The hooks are global, so they are put back before the base fixture is torn down; otherwise
    // later tests would go on recording into these stubs.
    PS::Internal::g_RecordBufferBarrier = &PS::Internal::recordVulkanBufferBarrier;
    PS::Internal::g_DispatchComputeCommands = m_SavedDispatch;
    Tessel::Renderer::DebugMarkers::ms_MarkersCount = m_SavedMarkers;
    Tessel::Renderer::DebugMarkers::ms_MarkerIndex = 0u;
    VectorFieldInstanceTest::TearDown();
  }
  uint32_t m_SavedMarkers = 0u;
  // This initialiser runs when the fixture is constructed, before SetUp replaces the hook, so it
  // holds the dispatcher that was installed before the test.
  PS::Internal::ComputeCommandDispatch m_SavedDispatch = PS::Internal::g_DispatchComputeCommands;
};
} // namespace

// The field passes name what they check as the fields call it: a field instance that has gone by
// its kind's Ref, an emitter that has gone from a field's list as the entry of emittersToAffect.
// What has gone is reported and not dispatched; the rest of the field's emitters still are.
TEST_F(FieldPassTest, ParticlesLetterTheFieldPassesReportWhatHasGoneInTheirOwnWords)
{
  // These texts are the checked expressions as they are spelled in the passes, variable names
  // included. Renaming ffieldInstRef, vfieldInstRef or emittersToAffect there changes the log
  // message and has to be followed here.
  const char* const kDeadForceField =
      "ffieldInstRef.isValid() && Tessel::ParticleSystem::ForceFieldInstance::isAlive(ffieldInstRef)";
  const char* const kDeadVectorField =
      "vfieldInstRef.isValid() && Tessel::ParticleSystem::VectorFieldInstance::isAlive(vfieldInstRef)";
  const char* const kDeadEmitter =
      "emittersToAffect[i].isValid() && Tessel::ParticleSystem::EmitterInstance::isAlive(emittersToAffect[i])";
  struct Case
  {
    const char* what;
    bool vectorField;
    bool fieldGone;
    const char* report;
    std::vector<size_t> dispatches; // the command counts handed to the dispatcher, in order
  };
  const Case cases[] = {
      {"a force field that has gone", false, true, kDeadForceField, {}},
      {"a vector field that has gone", true, true, kDeadVectorField, {}},
      // The preparation of the two emitters, then the field's own commands: only the live one's.
      {"a force field with an emitter that has gone", false, false, kDeadEmitter, {1u, 1u}},
      {"a vector field with an emitter that has gone", true, false, kDeadEmitter, {1u, 1u}},
  };
  const auto pull = PS::ForceField::create(Name32("reporting_pull"));
  const auto drift = makeVectorField("reporting_drift", false);
  uint32_t index = 0u;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    const RR::Ref field = c.vectorField ? VectorFieldInstance::create(drift, Name32("reporting"), -1.0f, 0xFFFFu, 0xFFFFu)
                                        : ForceFieldInstance::create(pull, Name32("reporting"), -1.0f, 0xFFFFu, 0xFFFFu);
    ASSERT_TRUE(field.isValid());
    const RR::Ref stays = createInstance(makeEmitter(("reported_" + std::to_string(index++)).c_str(), 16u));
    const RR::Ref gone = createInstance(makeEmitter(("reported_" + std::to_string(index++)).c_str(), 16u));
    giveEmitterCommands(stays);
    giveEmitterCommands(gone);
    // The pairing's result, as the field's command builder leaves it.
    auto& emitters = c.vectorField ? VF.affectedEmitterRefs[field.d.id] : FF.affectedEmitterRefs[field.d.id];
    auto& commands = c.vectorField ? VF.simulationCommandRefs[field.d.id] : FF.simulationCommandRefs[field.d.id];
    emitters = {stays, gone};
    commands = {makeCommand(), makeCommand()};
    // The release comes after the pairing, so the field's list still names the emitter that has
    // gone when the pass reads it.
    PS::EmitterInstance::release(gone);
    if (c.fieldGone)
    {
      if (c.vectorField)
        VectorFieldInstance::release(field);
      else
        ForceFieldInstance::release(field);
    }
    // Creation and release may log and dispatch too, so both records are emptied right before the
    // pass is run.
    m_Log.clear();
    g_FieldDispatches.clear();
    if (c.vectorField)
      PS::Internal::simulateVectorFields(PS::CommandRefList{field});
    else
      PS::Internal::simulateForceFields(PS::CommandRefList{field});
    // Exactly one error is expected, although the emitters go through the preparation as well as
    // the field's own loop.
    EXPECT_EQ(m_Log.count(c.report, Tessel::Renderer::Logging::kError), 1u);
    EXPECT_EQ(g_FieldDispatches, c.dispatches);
    PS::EmitterInstance::release(stays);
    if (!c.fieldGone)
    {
      if (c.vectorField)
        VectorFieldInstance::release(field);
      else
        ForceFieldInstance::release(field);
    }
  }
}

namespace
{
// The force-field pass's recording as one sequence: each barrier by its buffer and its four
// masks (the renderer's own flag values), each dispatch by the count of commands handed over.
std::vector<std::string> g_PassEvents;

void recordPassBarrier(uint16_t, RR::Ref p_Buffer, uint32_t p_SrcAccess, uint32_t p_DstAccess, uint32_t p_SrcStages,
                       uint32_t p_DstStages)
{
  // The buffer is recognised by comparing Refs, so the four must differ from one another. With
  // equal Refs the first match would win and the order could not be checked.
  const char* buffer = p_Buffer == PS::ms_ParticleDispatchIndirectBufferRef ? "dispatch"
                       : p_Buffer == PS::ms_ParticleIndexBufferRef          ? "index"
                       : p_Buffer == PS::ms_ParticleBufferRef               ? "particles"
                       : p_Buffer == PS::ms_ParticleExtensionBufferRef      ? "extension"
                                                                            : "other";
  g_PassEvents.push_back(std::string("barrier ") + buffer + " " + std::to_string(p_SrcAccess) + " " + std::to_string(p_DstAccess) +
                         " " + std::to_string(p_SrcStages) + " " + std::to_string(p_DstStages));
}

void recordPassDispatch(const PS::CommandRefList& p_Commands, uint16_t)
{
  g_PassEvents.push_back("dispatch " + std::to_string(p_Commands.size()));
}

// The field passes recorded without a device, the four particle buffers told apart.
struct ForceFieldPassOrderTest : FieldPassTest
{
  void SetUp() override
  {
    FieldPassTest::SetUp();
    // The order here is index, particles, extension, dispatch-indirect, and TearDown restores by
    // the same positions. A change to one has to be made in the other.
    m_Saved = {PS::ms_ParticleIndexBufferRef, PS::ms_ParticleBufferRef, PS::ms_ParticleExtensionBufferRef,
               PS::ms_ParticleDispatchIndirectBufferRef};
    RR::Ref* const buffers[4] = {&PS::ms_ParticleIndexBufferRef, &PS::ms_ParticleBufferRef, &PS::ms_ParticleExtensionBufferRef,
                                 &PS::ms_ParticleDispatchIndirectBufferRef};
    // The buffers get made-up Refs with ids 900 to 903, which are told apart by value. They can
    // stand for buffers because the hooks record the calls and touch no device.
    for (uint32_t i = 0u; i < 4u; ++i)
      *buffers[i] = RR::Ref(900u + i, 0u, RR::ResourceType::kBuffer);
    // These replace the hooks that the base SetUp has just installed, so they must come after it.
    // The base TearDown puts the real ones back, which leaves just the buffer Refs to this
    // fixture.
    PS::Internal::g_RecordBufferBarrier = &recordPassBarrier;
    PS::Internal::g_DispatchComputeCommands = &recordPassDispatch;
    g_PassEvents.clear();
  }
  void TearDown() override
  {
    PS::ms_ParticleIndexBufferRef = m_Saved[0];
    PS::ms_ParticleBufferRef = m_Saved[1];
    PS::ms_ParticleExtensionBufferRef = m_Saved[2];
    PS::ms_ParticleDispatchIndirectBufferRef = m_Saved[3];
    FieldPassTest::TearDown();
  }
  std::vector<RR::Ref> m_Saved;
};
} // namespace

// Two force fields on one emitter instance and one on none: each field with emitters prepares
// them, waits on the dispatch-indirect, index, particle and extension buffers in that order (the
// dispatch arguments for the indirect dispatch, the particle data for the compute shaders), then
// dispatches its batch, so that the second field's batch sees the first one's writes; the field
// that affects no emitter adds no barrier and no dispatch to the pass.
TEST_F(ForceFieldPassOrderTest, EachForceFieldWaitsOnItsFourBuffersInOrderBeforeItsBatch)
{
  using Access = RR::MemoryBarrierAccessFlags::Enum;
  using Stage = RR::MemoryBarrierPipelineStageFlags::Enum;
  const std::string rw = std::to_string(uint32_t(Access::kShaderRead | Access::kShaderWrite));
  const std::string compute = std::to_string(uint32_t(Stage::kComputeShader));
  // Builds a line in the format recordPassBarrier writes. The source side is fixed to shader reads
  // and writes in the compute stage, so the destination access and stage are what varies.
  const auto barrier = [&](const char* p_Buffer, const std::string& p_Dst, const std::string& p_DstStage) {
    return std::string("barrier ") + p_Buffer + " " + rw + " " + p_Dst + " " + compute + " " + p_DstStage;
  };
  const std::string indirect = std::to_string(uint32_t(Access::kIndirectCommandRead));
  // In Vulkan the arguments of an indirect dispatch are read in the draw-indirect stage, so that
  // buffer's barrier targets this stage and not the compute shader.
  const std::string drawIndirect = std::to_string(uint32_t(Stage::kDrawIndirect));
  // The preparation of one emitter, as that pass records it.
  const RR::Ref emitter = createInstance(makeEmitter("ordered_sparks", 16u));
  giveEmitterCommands(emitter);
  g_PassEvents.clear();
  // The preparation is run alone and its events are kept as the expected prefix, so the test does
  // not spell out that pass's own barriers. The check below guards against an empty prefix, which
  // would make the comparison prove less.
  PS::Internal::prepareSimulation(PS::CommandRefList{emitter});
  const std::vector<std::string> prepare = g_PassEvents;
  ASSERT_FALSE(prepare.empty());

  const auto pull = PS::ForceField::create(Name32("ordered_pull"));
  std::vector<RR::Ref> fields;
  for (const char* name : {"first_pull", "second_pull", "idle_pull"})
  {
    fields.push_back(ForceFieldInstance::create(pull, Name32(name), -1.0f, 0xFFFFu, 0xFFFFu));
    ASSERT_TRUE(fields.back().isValid()) << name;
  }
  // Just the first two fields get an emitter and a command; "idle_pull" keeps empty lists. Both
  // use the same emitter, so the second batch depends on what the first one wrote.
  for (size_t i = 0u; i < 2u; ++i)
  {
    FF.affectedEmitterRefs[fields[i].d.id] = {emitter};
    FF.simulationCommandRefs[fields[i].d.id] = {makeCommand()};
  }
  g_PassEvents.clear();
  PS::Internal::simulateForceFields(PS::CommandRefList(fields.begin(), fields.end()));

  std::vector<std::string> expected;
  // Each of the two fields adds the preparation's events, four barriers and one dispatch: with a
  // preparation of n events, 2 * (n + 5) in all.
  for (int field = 0; field < 2; ++field)
  {
    expected.insert(expected.end(), prepare.begin(), prepare.end());
    expected.push_back(barrier("dispatch", indirect, drawIndirect));
    expected.push_back(barrier("index", rw, compute));
    expected.push_back(barrier("particles", rw, compute));
    expected.push_back(barrier("extension", rw, compute));
    expected.push_back("dispatch 1");
  }
  // Comparing the whole sequence also covers the third field, since one extra event from it would
  // make the vectors differ.
  EXPECT_EQ(g_PassEvents, expected);
  for (const RR::Ref field : fields)
    ForceFieldInstance::release(field);
  PS::EmitterInstance::release(emitter);
}
