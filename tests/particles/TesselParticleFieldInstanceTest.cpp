// Force-field and vector-field instances: creation and release, clocks and transforms, their
// uniform blocks byte for byte; mesh emission entries on the CPU side; spawning the shipped
// default effect through an effect component of the main level.
#include "TesselCoreLevel.h"
#include "TesselCoreLevelContent.h"
#include "TesselCoreParticleGpuEffectComponent.h"
#include "TesselParticleSystemEffectInstances.h"
#include "TesselParticleSystemInstanceUpdate.h"
#include "TesselParticleSystemMeshEmissionEntry.h"
#include "TesselParticleSystemParticleFX.h"
#include "particles/TesselParticleInstanceTestSupport.h"

#include <cmath>
#include <filesystem>

using namespace TesselParticleTest;
using PS::ForceFieldInstance;
using PS::VectorFieldInstance;

namespace
{
auto& FF = ForceFieldInstance::ms_Data;
auto& VF = VectorFieldInstance::ms_Data;

struct ForceFieldInstanceTest : InstanceFixture
{
};
struct VectorFieldInstanceTest : InstanceFixture
{
  void SetUp() override
  {
    InstanceFixture::SetUp();
    RR::Image::createResource(RName("volume_tex"));
  }
  Tessel::Foundation::Ref makeVectorField(const char* p_Name, bool p_MotionField)
  {
    const auto field = PS::VectorField::create(Name32(p_Name));
    PS::VectorField::setVolumeTextureName(field, Name32("volume_tex"));
    PS::VectorField::setMotionFieldEnabled(field, p_MotionField);
    return field;
  }
};
struct MeshEmissionEntryTest : InstanceFixture
{
};
struct EffectSpawnTest : InstanceFixture
{
};
} // namespace

TEST_F(ForceFieldInstanceTest, CreationCopiesTheDefinitionAndReleaseFreesTheSlot)
{
  const auto field = PS::ForceField::create(Name32("push"));
  PS::ForceField::setForceFactor(field, 3.0f);
  PS::ForceField::setCollisionGroup(field, 5u);
  const RR::Ref first = ForceFieldInstance::create(field, Name32("spawn"), 2.0f, 4u, 0xFFFFu);
  ASSERT_TRUE(ForceFieldInstance::isAlive(first));
  EXPECT_EQ(first.d.id, 0u);
  EXPECT_EQ(first.d.generationId, 0u);
  EXPECT_EQ(FF.forceFactor[first.d.id], 3.0f);
  EXPECT_EQ(FF.collisionGroup[first.d.id], 5u);
  EXPECT_EQ(FF.lifetimeEnd[first.d.id], 2.0f);
  EXPECT_EQ(FF.nodeIndex[first.d.id], 4u);
  EXPECT_EQ(FF.boneIndex[first.d.id], 0xFFFFu);
  EXPECT_EQ(FF.forceFieldName[first.d.id], RName("push").m_Hash);
  // Two of one spawn: the map keeps the newer; the older's release keeps the entry.
  const RR::Ref second = ForceFieldInstance::create(field, Name32("spawn"), -1.0f, 0xFFFFu, 0xFFFFu);
  const uint8_t minimumLevel = Tessel::Renderer::Logging::getMinimumLevel();
  Tessel::Renderer::Logging::setMinimumLevel(Tessel::Renderer::Logging::kDebug);
  m_Log.clear();
  ForceFieldInstance::release(first);
  Tessel::Renderer::Logging::setMinimumLevel(minimumLevel);
  EXPECT_EQ(m_Log.count("found, but ref is not matching"), 1u);
  EXPECT_EQ(ForceFieldInstance::findByName(RName("spawn")), second);
  const RR::Ref third = ForceFieldInstance::create(field, Name32("other"), -1.0f, 0xFFFFu, 0xFFFFu);
  EXPECT_EQ(third.d.id, 0u);
  EXPECT_EQ(third.d.generationId, 1u);

  PS::ForceField::setForceFieldEnabled(field, false);
  const size_t freeIds = ForceFieldInstance::ms_FreeIds.size();
  EXPECT_FALSE(ForceFieldInstance::create(field, Name32("off"), -1.0f, 0xFFFFu, 0xFFFFu).isValid());
  EXPECT_EQ(ForceFieldInstance::ms_FreeIds.size(), freeIds);
}

TEST_F(ForceFieldInstanceTest, GoneDefinitionReleasesTheInstanceOnRecreation)
{
  const auto field = PS::ForceField::create(Name32("fleeting"));
  const RR::Ref ref = ForceFieldInstance::create(field, Name32("spawn"), -1.0f, 0xFFFFu, 0xFFFFu);
  RR::RefList list{ref};
  ForceFieldInstance::destroyInternalResources(list);
  PS::ForceField::destroy(field);
  m_Log.clear();
  ForceFieldInstance::createInternalResources(list);
  EXPECT_EQ(m_Log.count("Failed to find force field 'fleeting'!", Tessel::Renderer::Logging::kWarning), 1u);
  EXPECT_FALSE(ForceFieldInstance::isAlive(ref));
}

TEST_F(ForceFieldInstanceTest, TransformsAndTickFollowNodeBoneAndSteps)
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
  EXPECT_FLOAT_EQ(FF.boundingSphere[ref.d.id].w, 0.5f * std::sqrt(12.0f));
  EXPECT_EQ(FF.previousWorldPosition[ref.d.id], glm::vec3(0.0f));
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
  ForceFieldInstance::tick(RR::RefList{ref}, 0u);
  EXPECT_EQ(FF.elapsedTime[ref.d.id], 0.0f);
  ForceFieldInstance::tick(RR::RefList{ref}, 2u);
  EXPECT_FLOAT_EQ(FF.elapsedTime[ref.d.id], 0.032f);
}

TEST_F(ForceFieldInstanceTest, UniformBlocksByteForByte)
{
  const auto emitter = makeEmitter("pushed", 32u);
  const RR::Ref emitterInstance = createInstance(emitter);
  giveEmitterCommands(emitterInstance);
  PS::EmitterInstance::ms_Data.emitterInstanceFlags[emitterInstance.d.id] |= PS::EmitterInstanceFlags::LocalSpace;
  const auto vectorField = PS::VectorField::create(Name32("stirred"));
  PS::VectorField::setVolumeTextureName(vectorField, Name32("volume_tex"));
  RR::Image::createResource(RName("volume_tex"));
  const RR::Ref motionField = VectorFieldInstance::create(vectorField, Name32("stirred"), -1.0f, 0xFFFFu, 0xFFFFu);
  ASSERT_TRUE(motionField.isValid());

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
    FF.localPosition[ref.d.id] = glm::vec3(4.0f, 0.0f, 0.0f);
    FF.localScale[ref.d.id] = glm::vec3(2.0f, 1.0f, 1.0f);
    ForceFieldInstance::updateTransforms(RR::RefList{ref});
    FF.affectedEmitterRefs[ref.d.id] = {emitterInstance};
    FF.emitterComputeCommandRefs[ref.d.id] = {makeCommand()};
    FF.affectedMotionFieldRefs[ref.d.id] = {motionField};
    FF.motionFieldComputeCommandRefs[ref.d.id] = {makeCommand()};
    PS::ms_ParticleTimeState.stepLength[0] = 0.016f;
    ForceFieldInstance::updateUniformBuffers(ref, 2u);

    const auto block = readBlock<PS::ForceFieldEmitterUniformData>(FF.emitterComputeCommandRefs[ref.d.id][0]);
    EXPECT_EQ(block.forceFieldType, entry.type);
    EXPECT_EQ(block.currentListOffset, PS::EmitterInstance::ms_Data.particleIndexListOffsets[0][emitterInstance.d.id]);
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
    const auto motion = readBlock<PS::ForceFieldMotionFieldUniformData>(FF.motionFieldComputeCommandRefs[ref.d.id][0]);
    EXPECT_EQ(motion.radius, 1.5f);
    EXPECT_EQ(motion.motionFieldBufferOffset, VF.motionFieldBufferOffset[motionField.d.id]);
    const auto prepare = readBlock<PS::EmitterInstanceOps::PrepareSimulationBlock>(
        PS::EmitterInstance::ms_Data.resourceRefs[PS::EmitterInstanceRefSlot::PrepareSimulationCommand][emitterInstance.d.id]);
    EXPECT_EQ(prepare.indirectBufferOffset, PS::EmitterInstance::ms_Data.indirectBufferOffset[emitterInstance.d.id]);
    ForceFieldInstance::release(ref);
    PS::ForceField::destroy(field);
  }
}

TEST_F(VectorFieldInstanceTest, MotionFieldRegionsAndTheVolumeTexture)
{
  const auto field = makeVectorField("swirl", true);
  const RR::Ref first = VectorFieldInstance::create(field, Name32("spawn"), -1.0f, 0xFFFFu, 0xFFFFu);
  const RR::Ref second = VectorFieldInstance::create(field, Name32("spawn"), -1.0f, 0xFFFFu, 0xFFFFu);
  ASSERT_TRUE(first.isValid() && second.isValid());
  EXPECT_EQ(VF.motionFieldBufferOffset[first.d.id], 0u);
  EXPECT_EQ(VF.motionFieldBufferOffset[second.d.id], 65536u);
  EXPECT_EQ(VF.fieldFlags[first.d.id], PS::VectorFieldInstanceFlags::MotionField);
  EXPECT_EQ(VF.volumeImageRef[first.d.id], RR::Image::findByName(RName("volume_tex")));
  VectorFieldInstance::release(first);
  const RR::Ref third = VectorFieldInstance::create(field, Name32("spawn"), -1.0f, 0xFFFFu, 0xFFFFu);
  EXPECT_EQ(VF.motionFieldBufferOffset[third.d.id], 0u);

  const auto plain = makeVectorField("plain", false);
  const size_t regions = PS::ms_FreeMotionFieldBufferOffsets.size();
  const RR::Ref withoutMotion = VectorFieldInstance::create(plain, Name32("plain"), -1.0f, 0xFFFFu, 0xFFFFu);
  EXPECT_EQ(PS::ms_FreeMotionFieldBufferOffsets.size(), regions);
  VectorFieldInstance::release(withoutMotion);
  EXPECT_EQ(PS::ms_FreeMotionFieldBufferOffsets.size(), regions);

  PS::VectorField::setVolumeTextureName(plain, Name32("no_such_texture"));
  m_Log.clear();
  const uint32_t nextId = VectorFieldInstance::ms_FreeIds.back();
  const uint16_t generation = VectorFieldInstance::ms_Generations[nextId];
  EXPECT_FALSE(VectorFieldInstance::create(plain, Name32("plain"), -1.0f, 0xFFFFu, 0xFFFFu).isValid());
  EXPECT_EQ(m_Log.count("Failed to find vector field texture 'no_such_texture'!"), 1u);
  EXPECT_EQ(VectorFieldInstance::ms_Generations[nextId], generation + 1u);

  PS::VectorField::setVectorFieldEnabled(plain, false);
  EXPECT_FALSE(VectorFieldInstance::create(plain, Name32("plain"), -1.0f, 0xFFFFu, 0xFFFFu).isValid());
}

TEST_F(VectorFieldInstanceTest, AllRegionsTakenRefusesTheInstance)
{
  const auto field = makeVectorField("many", true);
  for (uint32_t index = 0u; index < 64u; ++index)
    ASSERT_TRUE(VectorFieldInstance::create(field, Name32("many"), -1.0f, 0xFFFFu, 0xFFFFu).isValid());
  m_Log.clear();
  EXPECT_FALSE(VectorFieldInstance::create(field, Name32("many"), -1.0f, 0xFFFFu, 0xFFFFu).isValid());
  EXPECT_EQ(m_Log.count("!ms_FreeMotionFieldBufferOffsets.empty()"), 1u);
}

TEST_F(VectorFieldInstanceTest, UniformBlocksByteForByte)
{
  const auto field = makeVectorField("blocks", true);
  PS::VectorField::setTilingFactor(field, -2.7f);
  PS::VectorField::setMotionFieldDecay(field, 0.25f);
  const RR::Ref ref = VectorFieldInstance::create(field, Name32("blocks"), -1.0f, 0xFFFFu, 0xFFFFu);
  VF.localPosition[ref.d.id] = glm::vec3(4.0f, 0.0f, 0.0f);
  VF.localScale[ref.d.id] = glm::vec3(2.0f, 1.0f, 1.0f);
  VF.motionFieldComputeCommandRef[ref.d.id] = makeCommand();
  VF.motionFieldDecayComputeCommandRef[ref.d.id] = makeCommand();
  VectorFieldInstance::updateTransforms(RR::RefList{ref});
  EXPECT_FLOAT_EQ(VF.boundingSphere[ref.d.id].w, 0.5f * std::sqrt(6.0f));
  const auto emitter = makeEmitter("moved", 16u);
  const RR::Ref emitterInstance = createInstance(emitter);
  giveEmitterCommands(emitterInstance);
  PS::EmitterInstance::ms_Data.emitterInstanceFlags[emitterInstance.d.id] |= PS::EmitterInstanceFlags::LocalSpace;
  VF.affectedEmitterRefs[ref.d.id] = {emitterInstance};
  VF.emitterComputeCommandRefs[ref.d.id] = {makeCommand()};
  PS::ms_ParticleTimeState.stepLength[0] = 0.016f;
  VectorFieldInstance::tick(RR::RefList{ref}, 1u);
  VectorFieldInstance::updateUniformBuffers(ref, 1u);

  const auto motion = readBlock<PS::MotionFieldUniformData>(VF.motionFieldComputeCommandRef[ref.d.id]);
  EXPECT_FLOAT_EQ(motion.elapsedTime, 0.016f);
  EXPECT_EQ(motion.motionFieldBufferOffset, VF.motionFieldBufferOffset[ref.d.id]);
  const auto decay = readBlock<PS::MotionFieldDecayUniformData>(VF.motionFieldDecayComputeCommandRef[ref.d.id]);
  EXPECT_FLOAT_EQ(decay.motionFieldDecay, 0.25f);
  const auto block = readBlock<PS::VectorFieldEmitterUniformData>(VF.emitterComputeCommandRefs[ref.d.id][0]);
  EXPECT_EQ(block.tilingFactor, -2);
  EXPECT_EQ(block.volumeImageId, VF.volumeImageRef[ref.d.id].d.id);
  EXPECT_EQ(block.poolSize, 16u);
  EXPECT_EQ(block.volumeTextureAxis, 2u);
  EXPECT_FLOAT_EQ(block.inverseWorldMatrix[12], -2.0f);
  EXPECT_FLOAT_EQ(block.inverseWorldMatrix[15], 1.0f);
}

TEST_F(MeshEmissionEntryTest, EntriesTakeTheModelsStreamsOnce)
{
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
  PS::MeshEmissionEntries::create(Name32("statue"), model, true);
  ASSERT_EQ(PS::ms_MeshEmissionEntryRefs.size(), 1u);
  const RR::Ref entry = PS::ms_MeshEmissionEntryRefs[0];
  EXPECT_EQ(PS::MeshEmissionEntry::ms_Data.descIndexStream[entry.d.id].sizeInBytes, 36u);
  EXPECT_EQ(PS::MeshEmissionEntry::ms_Data.descIndexStream[entry.d.id].strideInBytes, 4u);
  EXPECT_EQ(PS::MeshEmissionEntry::ms_Data.descUV0Stream[entry.d.id].sizeInBytes, 0u);
  // A second entry of the name is not made; a model without streams releases its entry.
  PS::MeshEmissionEntries::create(Name32("statue"), model, true);
  EXPECT_EQ(PS::ms_MeshEmissionEntryRefs.size(), 1u);
  Tessel::Core::Model* empty = models->create(Name32("empty"));
  PS::MeshEmissionEntries::create(Name32("empty"), empty, true);
  EXPECT_EQ(PS::ms_MeshEmissionEntryRefs.size(), 1u);
  EXPECT_EQ(PS::MeshEmissionEntry::ms_ActiveRefs.size(), 1u);

  // Refused before any buffer is made: no mesh, a mesh without materials, a stride of 0.
  m_Log.clear();
  RR::RefList list{entry};
  PS::MeshEmissionEntry::createInternalResources(list);
  EXPECT_EQ(m_Log.count("Failed to find mesh 'statue'!"), 1u);
  makeMesh("statue");
  m_Log.clear();
  PS::MeshEmissionEntry::createInternalResources(list);
  EXPECT_EQ(m_Log.count("Failed to find material"), 1u);
  EXPECT_FALSE(PS::MeshEmissionEntry::areInternalResourcesCreated(entry));
  EXPECT_EQ(RR::Buffer::ms_ActiveRefs.size(), 0u);
  PS::MeshEmissionEntries::destroyAll();
  EXPECT_TRUE(PS::ms_MeshEmissionEntryRefs.empty());
  models->destroyAll();
}

TEST_F(EffectSpawnTest, DefaultEffectSpawnsOneInstancePerMemberAndLeavesWithItsObject)
{
  namespace fs = std::filesystem;
  fs::create_directories(m_Root + "particle_effects");
  fs::copy_file("particle_effects/default_sparks.effect.json", m_Root + "particle_effects/default_sparks.effect.json");
  for (const char* file : {"EmitterManager.json", "ForceFieldManager.json", "VectorFieldManager.json"})
  {
    fs::create_directories(m_Root + "mgr");
    fs::copy_file(std::string("mgr/") + file, m_Root + "mgr/" + file);
  }
  PS::loadDefinitions();
  const auto effect = PS::ParticleFX::Pool::findObjectByName(Name32("default_sparks"), false);
  ASSERT_TRUE(effect.valid());
  const auto emitter = PS::ParticleFX::getEmitters(effect)[0];
  makeMesh(PS::Emitter::getModelName(emitter).c_str());

  EffectComponentLevel level({"default_sparks"});
  Tessel::Core::GameObject* object = level.component(0).getGameObject();
  object->setWorldPosition(glm::vec3(5.0f, 0.0f, 0.0f));
  PS::updateInstances(1.0f / 60.0f);
  const PS::EffectInstances::SpawnedInstances* spawned = PS::EffectInstances::find(&level.component(0));
  ASSERT_NE(spawned, nullptr);
  ASSERT_EQ(spawned->emitters.size(), PS::ParticleFX::getEmitters(effect).size());
  EXPECT_EQ(spawned->forceFields.size(), PS::ParticleFX::getForceFields(effect).size());
  EXPECT_EQ(spawned->vectorFields.size(), PS::ParticleFX::getVectorFields(effect).size());
  const RR::Ref instance = spawned->emitters[0];
  // Named after the effect, unlimited, on the object's node.
  EXPECT_EQ(PS::EmitterInstance::ms_Data.name[instance.d.id], RName("default_sparks").m_Hash);
  EXPECT_EQ(PS::EmitterInstance::ms_Data.lifetime[instance.d.id], -1.0f);
  EXPECT_EQ(PS::EmitterInstance::ms_Data.nodeIndex[instance.d.id], spawned->nodeIndex);
  EXPECT_EQ(PS::EmitterInstance::ms_Data.worldPosition[instance.d.id], glm::vec3(5.0f, 0.0f, 0.0f));
  for (int frame = 1; frame <= 10; ++frame)
  {
    object->setWorldPosition(glm::vec3(5.0f + frame, 0.0f, 0.0f));
    PS::updateInstances(1.0f / 60.0f);
    EXPECT_EQ(PS::EmitterInstance::ms_Data.worldPosition[instance.d.id], glm::vec3(5.0f + frame, 0.0f, 0.0f));
  }
  const RR::RefList forceFields = spawned->forceFields;
  // The object leaves the level: every instance is released.
  Tessel::Core::LevelManager::getInstance()->getMainLevel()->removeObject(object);
  PS::updateInstances(1.0f / 60.0f);
  EXPECT_FALSE(PS::EmitterInstance::isAlive(instance));
  for (const RR::Ref ref : forceFields)
    EXPECT_FALSE(ForceFieldInstance::isAlive(ref));
  EXPECT_EQ(PS::EffectInstances::getSpawnedEffectCount(), 0u);
}

TEST_F(EffectSpawnTest, MembersThatAreRefusedAreLeftOut)
{
  const auto effect = PS::ParticleFX::create(Name32("mixed"));
  EXPECT_TRUE(PS::ParticleFX::createEmitterInstances(effect, Name32("mixed"), -1.0f, 0xFFFFu, 0xFFFFu, nullptr, nullptr,
                                                     false)
                  .empty());
  const auto on = makeEmitter("on");
  const auto off = makeEmitter("off");
  const auto last = makeEmitter("last");
  PS::Emitter::setEmitterEnabled(off, false);
  PS::ParticleFX::addEmitter(effect, on);
  PS::ParticleFX::addEmitter(effect, off);
  PS::ParticleFX::addEmitter(effect, last);
  const auto disabledField = PS::ForceField::create(Name32("off_field"));
  PS::ForceField::setForceFieldEnabled(disabledField, false);
  PS::ParticleFX::addForceField(effect, disabledField);
  const RR::RefList emitters =
      PS::ParticleFX::createEmitterInstances(effect, Name32("mixed"), -1.0f, 0xFFFFu, 0xFFFFu, nullptr, nullptr, false);
  ASSERT_EQ(emitters.size(), 2u);
  EXPECT_EQ(PS::EmitterInstance::ms_Data.emitterRef[emitters[0].d.id], on);
  EXPECT_EQ(PS::EmitterInstance::ms_Data.emitterRef[emitters[1].d.id], last);
  EXPECT_TRUE(PS::ParticleFX::createForceFieldInstances(effect, Name32("mixed"), -1.0f, 0xFFFFu, 0xFFFFu).empty());
}

// The game's starting level places an orbiting object showing the default effect; the emitter
// instance stays on the object's node every frame.
TEST_F(EffectSpawnTest, StartLevelObjectCarriesTheDefaultEffectAlongItsOrbit)
{
  namespace fs = std::filesystem;
  for (const char* file : {"particle_effects/default_sparks.effect.json", "mgr/EmitterManager.json",
                           "mgr/ForceFieldManager.json", "mgr/VectorFieldManager.json", "levels/empty_arena.level.json"})
  {
    fs::create_directories(fs::path(m_Root + file).parent_path());
    fs::copy_file(file, m_Root + file);
  }
  PS::loadDefinitions();
  makeMesh("renderer_procedural_plane");
  auto* levels = Tessel::Core::LevelManager::getInstance();
  Tessel::Core::Level* level = levels->createLevel(Name32("empty_arena"));
  ASSERT_TRUE(levels->setMainLevelName(Name32("empty_arena")));
  EXPECT_TRUE(level->getObjects().empty());
  Tessel::Core::LevelContent::update(*level, 0.0f);
  ASSERT_EQ(level->getObjects().size(), 1u);
  Tessel::Core::GameObject* object = level->getObjects()[0].get();
  const auto* effect = object->findComponent<Tessel::Core::ParticleGpuEffectComponent>();
  ASSERT_NE(effect, nullptr);
  glm::vec3 previous(0.0f);
  for (int frame = 0; frame < 120; ++frame)
  {
    Tessel::Core::LevelContent::update(*level, 1.0f / 60.0f);
    PS::updateInstances(1.0f / 60.0f);
    const PS::EffectInstances::SpawnedInstances* spawned = PS::EffectInstances::find(effect);
    ASSERT_NE(spawned, nullptr);
    ASSERT_EQ(spawned->emitters.size(), 1u);
    const glm::vec3 position = PS::EmitterInstance::ms_Data.worldPosition[spawned->emitters[0].d.id];
    EXPECT_NEAR(glm::distance(position, object->getWorldPosition()), 0.0f, 1e-3f) << frame;
    if (frame > 0)
    {
      EXPECT_GT(glm::distance(position, previous), 1.0f) << frame;
    }
    previous = position;
  }
  levels->setMainLevel(Tessel::Core::Ptr<Tessel::Core::Level>());
  levels->destroyLevels();
  PS::updateInstances(1.0f / 60.0f);
  EXPECT_EQ(PS::EffectInstances::getSpawnedEffectCount(), 0u);
}

TEST_F(EffectSpawnTest, LevelContentSkipsWhatItCannotPlace)
{
  writeText(m_Root + "levels/content_test.level.json",
            R"({"objects": [{"position": [1, 2, 3]}, {"name": "bad_position", "position": [1, "x", 3]},
                            {"name": "still", "orbit": {"radius": 5, "period": 0}},
                            {"name": "kept", "position": [1, 2, 3], "orbit": {"radius": 2, "period": 1}}]})");
  writeText(m_Root + "levels/broken_test.level.json", "{ not json");
  auto* levels = Tessel::Core::LevelManager::getInstance();
  Tessel::Core::Level* level = levels->createLevel(Name32("content_test"));
  EXPECT_EQ(Tessel::Core::LevelContent::load(*level), 2u);
  ASSERT_EQ(level->getObjects().size(), 2u);
  EXPECT_EQ(level->getObjects()[0]->getComponentCount(), 0u);
  Tessel::Core::GameObject* kept = level->getObjects()[1].get();
  EXPECT_EQ(kept->getWorldPosition(), glm::vec3(3.0f, 2.0f, 3.0f));
  level->setContentPlaced();
  Tessel::Core::LevelContent::update(*level, 0.25f);
  EXPECT_NEAR(kept->getWorldPosition().x, 1.0f, 1e-5f);
  EXPECT_NEAR(kept->getWorldPosition().z, 5.0f, 1e-5f);
  EXPECT_EQ(Tessel::Core::LevelContent::load(*levels->createLevel(Name32("broken_test"))), 0u);
  EXPECT_EQ(Tessel::Core::LevelContent::load(*levels->createLevel(Name32("no_content_test"))), 0u);
  levels->destroyLevels();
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
    PS::MeshEmissionEntries::create(Name32(name), model, true);
  }
  RR::Material::createResource(RName("stone"));
  ASSERT_EQ(PS::ms_MeshEmissionEntryRefs.size(), 2u);
  RR::Buffer::initializeResourceType(1u, RR::ResourceType::kBuffer);
  m_Log.clear();
  PS::MeshEmissionEntry::createInternalResources(PS::ms_MeshEmissionEntryRefs);
  EXPECT_EQ(m_Log.count("Mesh emission entry 'no_stride' has an index stream without element size"), 1u);
  EXPECT_EQ(m_Log.count("'Buffer' resource pool exhausted (available Refs in total: 1)!"), 1u);
  EXPECT_EQ(m_Log.count("No buffers left for mesh emission entry 'too_many_buffers'"), 1u);
  for (const RR::Ref entry : PS::ms_MeshEmissionEntryRefs)
    EXPECT_FALSE(PS::MeshEmissionEntry::areInternalResourcesCreated(entry));
  // The buffer made before the pool ran out went back.
  EXPECT_TRUE(RR::Buffer::ms_ActiveRefs.empty());
  models->destroyAll();
}
