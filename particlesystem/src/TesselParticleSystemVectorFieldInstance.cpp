/*
 * Runs the live instances of vector field definitions, from creation through per-step updates to
 * the uniform data their compute commands read. create fills a slot with defaults, and
 * createInternalResources then copies the definition's values, finds the volume image and, if
 * wanted, takes a motion field region. tick advances ages and updateTransforms refreshes the world
 * transforms, both split into ranges over a list of refs. updateUniformBuffers uses the results,
 * so it has to come after them to send current values. All state sits in the ms_Data arrays,
 * indexed by the ref's id.
 */
#include "TesselParticleSystemVectorFieldInstance.h"

#include "TesselFoundationObjectManager.h"
#include "TesselParticleSystem.h"
#include "TesselParticleSystemEmitter.h"
#include "TesselParticleSystemEmitterInstance.h"
#include "TesselParticleSystemInternal.h"
#include "TesselParticleSystemVectorField.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererStreamingSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Tessel::ParticleSystem
{
namespace
{
namespace VFR = Tessel::Renderer::Resources;

// The assert reports a bad ref, and the same liveness test is then made again as a return value,
// so where asserts don't stop the program the loops skip the entry and carry on with the next.
bool checkVectorFieldInstance(InstanceRef vfieldInstRef)
{
  TESSELR_ASSERT(vfieldInstRef.isValid() && Tessel::ParticleSystem::VectorFieldInstance::isAlive(vfieldInstRef));
  return VectorFieldInstance::isAlive(vfieldInstRef) && VectorFieldInstance::isCompatible(vfieldInstRef);
}

// Writes the starting state of a slot, so an instance doesn't inherit values from whoever held the
// same id before; the two lists are emptied for the same reason. stateFlags starts at 0, which
// leaves KeepSettings off, so during create the field settings below are replaced by the
// definition's.
void writeVectorFieldCreationValues(uint32_t p_Id)
{
  VectorFieldInstanceData& data = VectorFieldInstance::ms_Data;
  data.timeChannel[p_Id] = 0;
  data.lifetimeEnd[p_Id] = -1.0f;
  data.sceneNodeIndex[p_Id] = kNoNodeIndex;
  data.boneIndex[p_Id] = kNoBoneIndex;
  data.localPosition[p_Id] = glm::vec3(0.0f);
  data.localRotation[p_Id] = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  data.localScale[p_Id] = glm::vec3(1.0f);
  data.vectorFieldName[p_Id] = 0u;
  data.vectorFieldRef[p_Id] = EngineRef::Invalid;
  data.volumeTextureName[p_Id] = 0u;
  data.forceFieldCollisionMask[p_Id] = 0u;
  data.collisionGroup[p_Id] = 0u;
  data.damping[p_Id] = 0.003f;
  data.velocityFactor[p_Id] = 100.0f;
  data.tilingFactor[p_Id] = 1.0f;
  data.volumeTextureAxis[p_Id] = 2u;
  data.motionFieldDecay[p_Id] = 1.0f;
  data.motionFieldTilingFactor[p_Id] = 16.0f;
  data.motionFieldNoiseIntensity[p_Id] = 0.0f;
  data.motionFieldNoiseFrequency[p_Id] = 0.0f;
  data.motionFieldEnabled.set(p_Id, false);
  data.worldPosition[p_Id] = glm::vec3(0.0f);
  data.worldRotation[p_Id] = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  data.worldScale[p_Id] = glm::vec3(1.0f);
  // Both matrices match the position, rotation and scale set just above. updateTransformsRange
  // relies on this, since it rebuilds them only when one of those three changes.
  data.worldMatrix[p_Id] = glm::mat4(1.0f);
  data.inverseWorldMatrix[p_Id] = glm::mat4(1.0f);
  data.age[p_Id] = 0.0f;
  data.volumeImageRef[p_Id] = InstanceRef();
  data.stateFlags[p_Id] = 0u;
  data.boundingSphere[p_Id] = glm::vec4(0.0f);
  data.visibilityMask[p_Id] = 0u;
  data.motionFieldBufferOffset[p_Id] = 0u;
  data.motionFieldCommandRef[p_Id] = InstanceRef();
  data.motionFieldDecayCommandRef[p_Id] = InstanceRef();
  data.affectedEmitterRefs[p_Id].clear();
  data.simulationCommandRefs[p_Id].clear();
}
} // namespace

InstanceRef VectorFieldInstance::create(EngineRef p_VectorField, Tessel::Foundation::Name32 p_Name, float p_LifetimeEnd,
                                        uint16_t p_NodeIndex, uint16_t p_BoneIndex)
{
  // The getter returns false for a dead ref too, so a disabled and a missing definition both end
  // here with an invalid ref and no slot taken.
  if (!VectorField::getVectorFieldEnabled(p_VectorField))
    return InstanceRef();
  const Tessel::Renderer::Foundation::Name name = toRendererName(p_Name);
  const InstanceRef ref = createResource(name);
  if (!ref.isValid())
    return ref;
  const uint32_t id = ref.d.id;
  writeVectorFieldCreationValues(id);
  // The name is kept beside the ref so that a later warning can still print it once the definition
  // is gone.
  ms_Data.vectorFieldName[id] =
      toRendererName(Tessel::Foundation::ObjectManagerBase<VectorFieldData>::getName(p_VectorField)).m_Hash;
  ms_Data.vectorFieldRef[id] = p_VectorField;
  ms_Data.lifetimeEnd[id] = p_LifetimeEnd;
  if (p_NodeIndex != kNoNodeIndex)
    ms_Data.sceneNodeIndex[id] = p_NodeIndex;
  if (p_BoneIndex != kNoBoneIndex)
    ms_Data.boneIndex[id] = p_BoneIndex;
  // Has to be set before createInternalResources, which reads this flag to decide whether to take
  // a region and make the motion field commands.
  if (VectorField::getMotionFieldEnabled(p_VectorField))
    ms_Data.stateFlags[id] |= VectorFieldInstanceFlags::MotionField;
  RefList created{ref};
  createInternalResources(created);
  // createInternalResources returns nothing and destroys the instance if its definition, image or
  // region can't be had. Comparing the slot's generation with the one in ref shows whether this
  // instance survived, so the caller gets an invalid ref instead of a stale one.
  return ms_Generations[id] == ref.d.generationId ? ref : InstanceRef();
}

// Internal resources go first because destroyInternalResources skips dead refs and reads the
// slot's flags and image ref. With the order reversed, the region, commands and image reference
// would stay behind.
void VectorFieldInstance::release(InstanceRef p_Ref)
{
  RefList list{p_Ref};
  destroyInternalResources(list);
  destroyResource(p_Ref);
}

// Copies the field settings from the definition into the instance's arrays, and returns false when
// there is no live definition to copy from. The local transform is not among the copied values.
bool VectorFieldInstance::updateFromVectorField(InstanceRef p_VectorFieldInstanceRef)
{
  TESSELR_ASSERT(p_VectorFieldInstanceRef.isValid() &&
                 Tessel::ParticleSystem::VectorFieldInstance::isAlive(p_VectorFieldInstanceRef));
  if (!isAlive(p_VectorFieldInstanceRef) || !isCompatible(p_VectorFieldInstanceRef))
    return false;
  const uint32_t r = p_VectorFieldInstanceRef.d.id;
  const EngineRef vectorField = ms_Data.vectorFieldRef[r];
  if (!vectorField.valid() || !VectorField::Pool::isAlive(vectorField))
  {
    Tessel::Renderer::Logging::logMessage(Tessel::Renderer::Logging::kWarning, "Failed to find vector field '%s'!",
                                          VFR::Internal::nameText(ms_Data.vectorFieldName[r]).c_str());
    return false;
  }
  ms_Data.volumeTextureName[r] = toRendererName(VectorField::getVolumeTextureName(vectorField)).m_Hash;
  ms_Data.forceFieldCollisionMask[r] = VectorField::getForceFieldCollisionMask(vectorField);
  ms_Data.collisionGroup[r] = VectorField::getCollisionGroup(vectorField);
  ms_Data.damping[r] = VectorField::getDamping(vectorField);
  ms_Data.velocityFactor[r] = VectorField::getVelocityFactor(vectorField);
  ms_Data.tilingFactor[r] = VectorField::getTilingFactor(vectorField);
  ms_Data.volumeTextureAxis[r] = VectorField::getVolumeTextureAxis(vectorField);
  ms_Data.motionFieldDecay[r] = VectorField::getMotionFieldDecay(vectorField);
  ms_Data.motionFieldTilingFactor[r] = VectorField::getMotionFieldTilingFactor(vectorField);
  ms_Data.motionFieldNoiseIntensity[r] = VectorField::getMotionFieldNoiseIntensity(vectorField);
  ms_Data.motionFieldNoiseFrequency[r] = VectorField::getMotionFieldNoiseFrequency(vectorField);
  // Fills the column only. The code that takes, updates and releases motion field resources tests
  // the MotionField state flag, which create sets.
  ms_Data.motionFieldEnabled.set(r, VectorField::getMotionFieldEnabled(vectorField));
  return true;
}

void VectorFieldInstance::createInternalResources(RefList& p_Refs)
{
  for (const InstanceRef vfieldInstRef : p_Refs)
  {
    if (!checkVectorFieldInstance(vfieldInstRef))
      continue;
    TESSELR_ASSERT(false == areInternalResourcesCreated(vfieldInstRef) && "Internal resources already created");
    if (areInternalResourcesCreated(vfieldInstRef))
      continue;
    const uint32_t id = vfieldInstRef.d.id;
    // With KeepSettings set, the definition isn't consulted and the values already in the slot
    // stand. Otherwise a failed copy ends the instance here.
    if ((ms_Data.stateFlags[id] & VectorFieldInstanceFlags::KeepSettings) == 0u && !updateFromVectorField(vfieldInstRef))
    {
      destroyResource(vfieldInstRef);
      continue;
    }
    // The image is looked up by name hash, so it must already be registered under that name when
    // the instance is made.
    const auto imageIt = VFR::Image::ms_NameResourceMap.find(ms_Data.volumeTextureName[id]);
    if (imageIt == VFR::Image::ms_NameResourceMap.end() || !imageIt->second.isValid())
    {
      Tessel::Renderer::Logging::logMessage(Tessel::Renderer::Logging::kWarning,
                                            "Failed to find vector field texture '%s'!",
                                            VFR::Internal::nameText(ms_Data.volumeTextureName[id]).c_str());
      destroyResource(vfieldInstRef);
      continue;
    }
    ms_Data.volumeImageRef[id] = imageIt->second;
    if ((ms_Data.stateFlags[id] & VectorFieldInstanceFlags::MotionField) != 0u)
    {
      // All 64 regions taken: the instance is not made rather than sharing a region.
      if (!Internal::acquireMotionFieldBufferOffset(vfieldInstRef))
      {
        Tessel::Renderer::Logging::logMessage(Tessel::Renderer::Logging::kError,
                                              "No motion-field region left for vector field instance '%s'",
                                              VFR::Internal::nameText(ms_Data.name[id]).c_str());
        destroyResource(vfieldInstRef);
        continue;
      }
      Internal::createVectorFieldMotionFieldComputeCommands(vfieldInstRef);
    }
    // Added only after the last step that can fail. The failure paths above can therefore destroy
    // the slot directly, with no image reference to take back.
    VFR::StreamingSystem::addImageReference(ms_Data.volumeImageRef[id], vfieldInstRef);
    // Set last, so destroyInternalResources only unwinds instances that got through the whole
    // setup.
    ms_Data.flags[id] |= VFR::kInternalResourcesCreatedFlag;
  }
}

void VectorFieldInstance::destroyInternalResources(RefList& p_Refs)
{
  for (const InstanceRef vfieldInstRef : p_Refs)
  {
    if (!checkVectorFieldInstance(vfieldInstRef))
      continue;
    TESSELR_ASSERT(areInternalResourcesCreated(vfieldInstRef) && "Internal resources not created");
    if (!areInternalResourcesCreated(vfieldInstRef))
      continue;
    const uint32_t id = vfieldInstRef.d.id;
    // The flag must still hold what it held at creation: cleared in between, the region would not
    // be given back.
    if ((ms_Data.stateFlags[id] & VectorFieldInstanceFlags::MotionField) != 0u)
      Internal::releaseVectorFieldInstanceSlot(vfieldInstRef);
    Internal::releaseVectorFieldInstanceCommands(vfieldInstRef);
    VFR::StreamingSystem::removeImageReference(ms_Data.volumeImageRef[id], vfieldInstRef);
    ms_Data.flags[id] &= static_cast<uint8_t>(~VFR::kInternalResourcesCreatedFlag);
  }
}

void VectorFieldInstance::destroyResource(InstanceRef p_Ref)
{
  destroyResourceCommon(p_Ref);
}

void VectorFieldInstance::tickRange(const RefList& p_Refs, uint32_t p_StepCount, uint64_t p_Range)
{
  TESSELR_PROFILE_SCOPE("Particle System", "VFI: tick", 0x80ff00ffu);
  // The range's end is clamped to the list: a range of 8 to 16 over 10 refs handles 8 and 9.
  const uint32_t end = std::min<uint32_t>(instanceRangeEnd(p_Range), uint32_t(p_Refs.size()));
  for (uint32_t index = instanceRangeBegin(p_Range); index < end; ++index)
  {
    const InstanceRef vfieldInstRef = p_Refs[index];
    if (!checkVectorFieldInstance(vfieldInstRef))
      continue;
    const uint32_t id = vfieldInstRef.d.id;
    // Any non-zero channel uses the second step length. Three steps of length 0.5 add 1.5 to the
    // age, and a step count of 0 leaves it alone.
    ms_Data.age[id] += float(p_StepCount) * ms_ParticleTimeState.stepLength[ms_Data.timeChannel[id] != 0 ? 1 : 0];
  }
}

void VectorFieldInstance::updateTransformsRange(const RefList& p_Refs, uint64_t p_Range)
{
  TESSELR_PROFILE_SCOPE("Particle System", "VFI: updateTransforms", 0x80ff00ffu);
  const uint32_t end = std::min<uint32_t>(instanceRangeEnd(p_Range), uint32_t(p_Refs.size()));
  for (uint32_t index = instanceRangeBegin(p_Range); index < end; ++index)
  {
    const InstanceRef vfieldInstRef = p_Refs[index];
    if (!checkVectorFieldInstance(vfieldInstRef))
      continue;
    const uint32_t id = vfieldInstRef.d.id;
    glm::vec3 position;
    glm::quat orientation;
    glm::vec3 scale;
    Internal::computeFieldWorldTransform(ms_Data.localPosition[id], ms_Data.localRotation[id], ms_Data.localScale[id],
                                         ms_Data.sceneNodeIndex[id], ms_Data.boneIndex[id],
                                         (ms_Data.stateFlags[id] & VectorFieldInstanceFlags::FollowBoneRotation) != 0u,
                                         position, orientation, scale);
    bool changed = Internal::storeChangedComponents(ms_Data.worldPosition[id], position);
    // The call stands to the left of || on purpose. Written the other way round, a changed
    // position would short-circuit the expression and the new scale or rotation would never be
    // stored.
    changed = Internal::storeChangedComponents(ms_Data.worldScale[id], scale) || changed;
    changed = Internal::storeChangedComponents(ms_Data.worldRotation[id], orientation) || changed;
    // Skips the matrix build and the inversion for instances that haven't moved.
    if (changed)
    {
      ms_Data.worldMatrix[id] = Internal::buildWorldMatrix(position, orientation, scale);
      ms_Data.inverseWorldMatrix[id] = glm::inverse(ms_Data.worldMatrix[id]);
    }
    // The radius is half the diagonal of a box with the scale as its edge lengths: a scale of (2,
    // 2, 1) has length 3 and gives 1.5. It is written even without a change, because creation
    // leaves the radius at 0 and an instance resting at the default transform would otherwise keep
    // that.
    ms_Data.boundingSphere[id] = glm::vec4(position, 0.5f * glm::length(scale));
  }
}

void VectorFieldInstance::tick(const RefList& p_Refs, uint32_t p_StepCount)
{
  TESSELR_PROFILE_SCOPE("Particle System", "VFI: Tick", 0x80ff00ffu);
  // The lambda holds p_Refs by reference, so the list must stay alive and unchanged while the
  // ranges run. Each instance should appear once, since a duplicate would be aged twice, possibly
  // from two ranges at the same time.
  Internal::runInstanceTask(uint32_t(p_Refs.size()), [&p_Refs, p_StepCount](uint64_t p_Range, uint32_t, uint32_t) {
    tickRange(p_Refs, p_StepCount, p_Range);
  });
}

void VectorFieldInstance::updateTransforms(const RefList& p_Refs)
{
  TESSELR_PROFILE_SCOPE("Particle System", "VFI: Update Transforms", 0x80ff00ffu);
  Internal::runInstanceTask(uint32_t(p_Refs.size()),
                            [&p_Refs](uint64_t p_Range, uint32_t, uint32_t) { updateTransformsRange(p_Refs, p_Range); });
}

void VectorFieldInstance::updateUniformBuffers(InstanceRef p_VectorFieldInstanceRef, uint32_t p_StepCount)
{
  TESSELR_ASSERT(p_VectorFieldInstanceRef.isValid() &&
                 Tessel::ParticleSystem::VectorFieldInstance::isAlive(p_VectorFieldInstanceRef));
  if (!isAlive(p_VectorFieldInstanceRef) || !isCompatible(p_VectorFieldInstanceRef))
    return;
  const uint32_t r = p_VectorFieldInstanceRef.d.id;
  if ((ms_Data.stateFlags[r] & VectorFieldInstanceFlags::MotionField) != 0u)
  {
    // The initialisers follow the member order of the block. The trailing zeros pad five values to
    // eight, and in the decay block two values to four.
    const MotionFieldUniformData motion{ms_Data.age[r], ms_Data.motionFieldNoiseFrequency[r],
                                        ms_Data.motionFieldTilingFactor[r], ms_Data.motionFieldNoiseIntensity[r],
                                        ms_Data.motionFieldBufferOffset[r], {0u, 0u, 0u}};
    Internal::writePerInstanceBlock(ms_Data.motionFieldCommandRef[r], &motion, sizeof(motion), ms_Data.name[r]);
    const MotionFieldDecayUniformData decay{ms_Data.motionFieldDecay[r], ms_Data.motionFieldBufferOffset[r], {0u, 0u}};
    Internal::writePerInstanceBlock(ms_Data.motionFieldDecayCommandRef[r], &decay, sizeof(decay), ms_Data.name[r]);
  }
  const RefList& emitters = ms_Data.affectedEmitterRefs[r];
  const RefList& commands = ms_Data.simulationCommandRefs[r];
  // The lists run in parallel, with commands[i] serving emitters[i]. The shorter one sets the
  // count, so five emitters with three commands update three.
  const uint32_t count = uint32_t(std::min(emitters.size(), commands.size()));
  Internal::runInstanceTask(count, [r, p_StepCount, p_VectorFieldInstanceRef, &emitters, &commands](uint64_t p_Range, uint32_t,
                                                                                                   uint32_t) {
    TESSELR_PROFILE_SCOPE("Particle System", "VFI emittersToAffect: updateUniformBuffers", 0x80ff00ffu);
    const uint32_t end = std::min<uint32_t>(instanceRangeEnd(p_Range), uint32_t(emitters.size()));
    for (uint32_t index = instanceRangeBegin(p_Range); index < end; ++index)
    {
      const InstanceRef emitterInstRef = emitters[index];
      TESSELR_ASSERT(emitterInstRef.isValid() && Tessel::ParticleSystem::EmitterInstance::isAlive(emitterInstRef));
      if (!EmitterInstance::isAlive(emitterInstRef))
        continue;
      const uint32_t e = emitterInstRef.d.id;
      const EmitterInstanceOps::PrepareSimulationBlock prepare = EmitterInstanceOps::makePrepareSimulationBlock(emitterInstRef);
      // This block is built from the emitter alone and goes to the emitter's own command. If it
      // can't be written, the field's block for that emitter is left out as well.
      if (!Internal::writePerInstanceBlock(EmitterInstance::ms_Data.resourceRefs[EmitterInstanceRefSlot::PrepareSimulationCommand][e],
                                           &prepare, sizeof(prepare), EmitterInstance::ms_Data.name[e]))
        continue;
      TESSELR_ASSERT(SOA(volumeImageRef, p_VectorFieldInstanceRef).isValid());
      // The time domain is that of the field, not of the emitter it acts on.
      const int domain = ms_Data.timeChannel[r] != 0 ? 1 : 0;
      VectorFieldEmitterUniformData block{};
      block.simulationFlags = Emitter::getSimulationFlags(EmitterInstance::ms_Data.emitterRef[e]);
      block.currentListOffset = EmitterInstanceOps::currentListOffset(emitterInstRef);
      block.volumeImageId = ms_Data.volumeImageRef[r].d.id;
      block.stepCount = p_StepCount;
      const double tiling = std::trunc(double(ms_Data.tilingFactor[r]));
      // The fraction is dropped towards zero, so 2.9 becomes 2 and -1.5 becomes -1. NaN, infinity
      // and magnitudes from 2^31 up become 0, because converting a value outside the int32_t range
      // is undefined behaviour.
      block.tilingFactor = std::isfinite(tiling) && std::fabs(tiling) < 2147483648.0 ? int32_t(tiling) : 0;
      block.volumeTextureAxis = ms_Data.volumeTextureAxis[r];
      block.motionFieldBufferOffset = ms_Data.motionFieldBufferOffset[r];
      block.poolSize = EmitterInstance::ms_Data.poolSize[e];
      const glm::quat q = ms_Data.worldRotation[r];
      // Copied by component name, so the x, y, z, w order in the block doesn't depend on how glm
      // stores a quaternion.
      block.worldOrientation[0] = q.x;
      block.worldOrientation[1] = q.y;
      block.worldOrientation[2] = q.z;
      block.worldOrientation[3] = q.w;
      block.timeScale = ms_ParticleTimeState.timeScale[domain];
      block.damping = ms_Data.damping[r];
      block.velocityFactor = ms_Data.velocityFactor[r];
      block.stepLength = ms_ParticleTimeState.stepLength[domain];
      block.stepRatio = ms_ParticleTimeState.stepRatio[domain];
      block.averageStepLength = ms_ParticleTimeState.averageStepLength[domain];
      // Works on a copy, because the stored inverse is shared by all emitters this field affects.
      // For an emitter in local space only column 3, the translation, is replaced by one made from
      // the field's local position and scale; the other columns still come from the world inverse.
      glm::mat4 inverse = ms_Data.inverseWorldMatrix[r];
      if ((EmitterInstance::ms_Data.stateFlags[e] & EmitterInstanceFlags::LocalSpace) != 0u)
        inverse[3] = Internal::localSpaceTranslationColumn(ms_Data.localPosition[r], ms_Data.localScale[r]);
      // glm keeps a matrix column by column, so the block receives the first column first.
      std::memcpy(block.inverseWorldMatrix, &inverse[0][0], sizeof(block.inverseWorldMatrix));
      Internal::writePerInstanceBlock(commands[index], &block, sizeof(block), ms_Data.name[r]);
    }
  });
}
} // namespace Tessel::ParticleSystem
