/*
 * Keeps the state of force field instances and writes the uniform blocks their compute commands
 * read. Creation fills a slot with defaults and then copies in the parameters of the force field
 * it refers to; from then on the arrays in ms_Data, indexed by the id of a ref, are what the
 * methods share. Ticking advances ages, the transform update refreshes world positions and
 * matrices, and the uniform update copies parameters and transforms into one block per affected
 * emitter and motion field. The transform update has to run before the uniform update, or the
 * blocks carry the previous placement.
 */
#include "TesselParticleSystemForceFieldInstance.h"

#include "TesselFoundationObjectManager.h"
#include "TesselParticleSystemEmitter.h"
#include "TesselParticleSystemEmitterInstance.h"
#include "TesselParticleSystemForceField.h"
#include "TesselParticleSystemInternal.h"
#include "TesselRendererFoundationRandom.h"
#include "TesselRendererProfiler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Tessel::ParticleSystem
{
namespace
{
namespace FFR = Tessel::Renderer::Resources;

// The return value repeats the liveness test of the assert, so callers can skip a dead or
// incompatible ref even where the assert does not stop the program.
bool checkForceFieldInstance(InstanceRef ffieldInstRef)
{
  TESSELR_ASSERT(ffieldInstRef.isValid() && Tessel::ParticleSystem::ForceFieldInstance::isAlive(ffieldInstRef));
  return ForceFieldInstance::isAlive(ffieldInstRef) && ForceFieldInstance::isCompatible(ffieldInstRef);
}

// Puts the data of a slot back to defaults, so that values from an earlier user of the same id do
// not show through. create calls it before storing its own arguments; called later, it would erase
// them.
void writeForceFieldCreationValues(uint32_t p_Id)
{
  ForceFieldInstanceData& data = ForceFieldInstance::ms_Data;
  data.timeChannel[p_Id] = 0;
  // A negative end means the instance does not expire by age: classifyFieldInstance compares the
  // age only when the end is 0 or more.
  data.lifetimeEnd[p_Id] = -1.0f;
  data.sceneNodeIndex[p_Id] = kNoNodeIndex;
  data.boneIndex[p_Id] = kNoBoneIndex;
  data.localPosition[p_Id] = glm::vec3(0.0f);
  data.localRotation[p_Id] = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  data.localScale[p_Id] = glm::vec3(1.0f);
  data.forceFieldName[p_Id] = 0u;
  data.forceFieldRef[p_Id] = EngineRef::Invalid;
  data.forceFieldType[p_Id] = 0u;
  data.collisionGroup[p_Id] = 0u;
  // These parameter defaults hold until createInternalResources copies the values of the force
  // field over them.
  data.forceFactor[p_Id] = 10.0f;
  data.noiseIntensity[p_Id] = 10.0f;
  data.particlesAngularVelocity[p_Id] = 0.0f;
  data.particlesRestitution[p_Id] = 0.2f;
  data.particlesRestitutionXZ[p_Id] = 1.0f;
  data.particlesAngularRestitution[p_Id] = 0.5f;
  data.particlesFlagsToSet[p_Id] = 0u;
  data.previousWorldPosition[p_Id] = glm::vec3(0.0f);
  data.worldPosition[p_Id] = glm::vec3(0.0f);
  data.worldRotation[p_Id] = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  data.worldScale[p_Id] = glm::vec3(1.0f);
  // Both matrices agree with the identity position, rotation and scale above.
  // updateTransformsRange rebuilds them only when one of those three changes, so a default that
  // disagreed would persist for a field that stays at the origin.
  data.worldMatrix[p_Id] = glm::mat4(1.0f);
  data.inverseWorldMatrix[p_Id] = glm::mat4(1.0f);
  data.age[p_Id] = 0.0f;
  // With no state flags set, KeepParameters is off, so a new instance loads its parameters from
  // the force field.
  data.stateFlags[p_Id] = 0u;
  data.boundingSphere[p_Id] = glm::vec4(0.0f);
  data.visibilityMask[p_Id] = 0u;
  // Emitters pair with simulation commands by index, and motion fields with their own commands, so
  // the four lists are emptied together.
  data.affectedEmitterRefs[p_Id].clear();
  data.affectedMotionFieldRefs[p_Id].clear();
  data.simulationCommandRefs[p_Id].clear();
  data.motionFieldCommandRefs[p_Id].clear();
}

// Both pointers must give access to p_Count floats, and the two ranges must not overlap. glm
// stores the floats of a vector or matrix contiguously, so the address of the first component is
// enough.
void copyFloats(float* p_Target, const float* p_Source, uint32_t p_Count)
{
  std::memcpy(p_Target, p_Source, sizeof(float) * p_Count);
}
} // namespace

// Returns an invalid ref when the force field is disabled or turns out to be gone while its
// parameters are loaded, and passes on the invalid ref when no resource could be created. A
// negative p_LifetimeEnd gives an instance that does not expire by age.
InstanceRef ForceFieldInstance::create(EngineRef p_ForceField, Tessel::Foundation::Name32 p_Name, float p_LifetimeEnd,
                                       uint16_t p_NodeIndex, uint16_t p_BoneIndex)
{
  // Tested before a slot is taken, so this exit has nothing to undo.
  if (!ForceField::getForceFieldEnabled(p_ForceField))
    return InstanceRef();
  const Tessel::Renderer::Foundation::Name name = toRendererName(p_Name);
  const InstanceRef ref = createResource(name);
  if (!ref.isValid())
    return ref;
  writeForceFieldCreationValues(ref.d.id);
  ForceFieldInstanceData& data = ms_Data;
  // The name hash is kept beside the ref so that the warning in createInternalResources can still
  // name a force field that is no longer alive.
  data.forceFieldName[ref.d.id] =
      toRendererName(Tessel::Foundation::ObjectManagerBase<ForceFieldData>::getName(p_ForceField)).m_Hash;
  data.forceFieldRef[ref.d.id] = p_ForceField;
  data.lifetimeEnd[ref.d.id] = p_LifetimeEnd;
  if (p_NodeIndex != kNoNodeIndex)
    data.sceneNodeIndex[ref.d.id] = p_NodeIndex;
  if (p_BoneIndex != kNoBoneIndex)
    data.boneIndex[ref.d.id] = p_BoneIndex;
  RefList created{ref};
  createInternalResources(created);
  // createInternalResources returns nothing, yet it destroys the instance when the force field is
  // gone. Comparing generations is how that is noticed here, so the caller does not receive a ref
  // to a destroyed instance.
  return ms_Generations[ref.d.id] == ref.d.generationId ? ref : InstanceRef();
}

// The order matters: destroyInternalResources skips refs that are not alive, so the commands have
// to be released before the resource itself is destroyed.
void ForceFieldInstance::release(InstanceRef p_Ref)
{
  RefList list{p_Ref};
  destroyInternalResources(list);
  destroyResource(p_Ref);
}

void ForceFieldInstance::createInternalResources(RefList& p_Refs)
{
  ForceFieldInstanceData& data = ms_Data;
  for (const InstanceRef ffieldInstRef : p_Refs)
  {
    if (!checkForceFieldInstance(ffieldInstRef))
      continue;
    TESSELR_ASSERT(false == areInternalResourcesCreated(ffieldInstRef) && "Internal resources already created");
    // An instance that already has its resources is left as it is, so a repeated call does not
    // overwrite parameters changed on the instance since.
    if (areInternalResourcesCreated(ffieldInstRef))
      continue;
    const uint32_t id = ffieldInstRef.d.id;
    // With KeepParameters set, the values in the slot stay and the force field is not consulted,
    // so a dead force field does not destroy the instance on this path.
    if ((data.stateFlags[id] & ForceFieldInstanceFlags::KeepParameters) == 0u)
    {
      const InstanceRef p_ForceFieldInstanceRef = ffieldInstRef;
      TESSELR_ASSERT(p_ForceFieldInstanceRef.isValid() &&
                     Tessel::ParticleSystem::ForceFieldInstance::isAlive(p_ForceFieldInstanceRef));
      const EngineRef forceField = data.forceFieldRef[id];
      if (!forceField.valid() || !ForceField::Pool::isAlive(forceField))
      {
        Tessel::Renderer::Logging::logMessage(Tessel::Renderer::Logging::kWarning, "Failed to find force field '%s'!",
                                              FFR::Internal::nameText(data.forceFieldName[id]).c_str());
        // The instance goes away here and the loop moves on, which keeps the created flag below
        // from being set on a destroyed slot.
        destroyResource(ffieldInstRef);
        continue;
      }
      // The instance gets its own copies, and the uniform blocks are filled from these. A later
      // change to the force field does not reach them until the parameters are loaded again.
      data.forceFieldType[id] = ForceField::getForceFieldType(forceField);
      data.collisionGroup[id] = ForceField::getCollisionGroup(forceField);
      data.forceFactor[id] = ForceField::getForceFactor(forceField);
      data.noiseIntensity[id] = ForceField::getNoiseIntensity(forceField);
      data.particlesAngularVelocity[id] = ForceField::getParticlesAngularVelocity(forceField);
      data.particlesRestitution[id] = ForceField::getParticlesRestitution(forceField);
      data.particlesRestitutionXZ[id] = ForceField::getParticlesRestitutionXZ(forceField);
      data.particlesAngularRestitution[id] = ForceField::getParticlesAngularRestitution(forceField);
      data.particlesFlagsToSet[id] = ForceField::getParticlesFlagsToSet(forceField);
    }
    // This bit lives in flags, not in stateFlags, and is set for instances that kept their
    // parameters too.
    data.flags[id] |= FFR::kInternalResourcesCreatedFlag;
  }
}

void ForceFieldInstance::destroyInternalResources(RefList& p_Refs)
{
  for (const InstanceRef ffieldInstRef : p_Refs)
  {
    if (!checkForceFieldInstance(ffieldInstRef))
      continue;
    TESSELR_ASSERT(areInternalResourcesCreated(ffieldInstRef) && "Internal resources not created");
    if (!areInternalResourcesCreated(ffieldInstRef))
      continue;
    Internal::releaseForceFieldInstanceCommands(ffieldInstRef);
    // The complement is computed as an int, so it is narrowed back to the width of the flag byte;
    // the other bits stay as they are.
    ms_Data.flags[ffieldInstRef.d.id] &= static_cast<uint8_t>(~FFR::kInternalResourcesCreatedFlag);
  }
}

void ForceFieldInstance::destroyResource(InstanceRef p_Ref)
{
  destroyResourceCommon(p_Ref);
}

// p_Range packs the begin and end of one share of the list. The end is clamped to the list size,
// so a range reaching past the list reads nothing beyond it.
void ForceFieldInstance::tickRange(const RefList& p_Refs, uint32_t p_StepCount, uint64_t p_Range)
{
  TESSELR_PROFILE_SCOPE("Particle System", "FFI: Tick", 0x80ff00ffu);
  const uint32_t end = std::min<uint32_t>(instanceRangeEnd(p_Range), uint32_t(p_Refs.size()));
  for (uint32_t index = instanceRangeBegin(p_Range); index < end; ++index)
  {
    const InstanceRef ffieldInstRef = p_Refs[index];
    if (!checkForceFieldInstance(ffieldInstRef))
      continue;
    const uint32_t id = ffieldInstRef.d.id;
    // Any nonzero time channel selects the second clock. Two steps of 0.02 add 0.04 to the age; a
    // clock that made no step this frame has a step length of 0 and adds nothing.
    ms_Data.age[id] += float(p_StepCount) * ms_ParticleTimeState.stepLength[ms_Data.timeChannel[id] != 0 ? 1 : 0];
  }
}

void ForceFieldInstance::updateTransformsRange(const RefList& p_Refs, uint64_t p_Range)
{
  TESSELR_PROFILE_SCOPE("Particle System", "FFI: updateTransforms", 0x80ff00ffu);
  const uint32_t end = std::min<uint32_t>(instanceRangeEnd(p_Range), uint32_t(p_Refs.size()));
  for (uint32_t index = instanceRangeBegin(p_Range); index < end; ++index)
  {
    const InstanceRef ffieldInstRef = p_Refs[index];
    if (!checkForceFieldInstance(ffieldInstRef))
      continue;
    const uint32_t id = ffieldInstRef.d.id;
    glm::vec3 position;
    glm::quat orientation;
    glm::vec3 scale;
    Internal::computeFieldWorldTransform(ms_Data.localPosition[id], ms_Data.localRotation[id], ms_Data.localScale[id],
                                         ms_Data.sceneNodeIndex[id], ms_Data.boneIndex[id],
                                         (ms_Data.stateFlags[id] & ForceFieldInstanceFlags::FollowBoneRotation) != 0u,
                                         position, orientation, scale);
    bool changed = false;
    if (Internal::vectorDiffers(ms_Data.worldPosition[id], position))
    {
      // The old position is saved before it is overwritten. Both go into the uniform blocks, so
      // swapping these two lines would make them equal and lose the movement.
      ms_Data.previousWorldPosition[id] = ms_Data.worldPosition[id];
      ms_Data.worldPosition[id] = position;
      changed = true;
    }
    // The store call stands to the left of || so that it always runs. With changed first, a moved
    // position would short-circuit the call and leave the new scale or rotation unstored.
    changed = Internal::storeChangedComponents(ms_Data.worldScale[id], scale) || changed;
    changed = Internal::storeChangedComponents(ms_Data.worldRotation[id], orientation) || changed;
    if (changed)
    {
      ms_Data.worldMatrix[id] = Internal::buildWorldMatrix(position, orientation, scale);
      // Matrix and inverse are refreshed together, since the uniform blocks for emitters carry
      // both and they must describe the same placement.
      ms_Data.inverseWorldMatrix[id] = glm::inverse(ms_Data.worldMatrix[id]);
    }
    // The radius is half the diagonal of a box with the size of the scale: a scale of (2, 2, 1)
    // has length 3 and gives 1.5.
    ms_Data.boundingSphere[id] = glm::vec4(position, 0.5f * glm::length(scale));
  }
}

void ForceFieldInstance::tick(const RefList& p_Refs, uint32_t p_StepCount)
{
  TESSELR_PROFILE_SCOPE("Particle System", "FFI: Tick", 0x80ff00ffu);
  // The task captures the list by reference, so the list has to stay alive and unchanged until the
  // work on it is done.
  Internal::runInstanceTask(uint32_t(p_Refs.size()), [&p_Refs, p_StepCount](uint64_t p_Range, uint32_t, uint32_t) {
    tickRange(p_Refs, p_StepCount, p_Range);
  });
}

void ForceFieldInstance::updateTransforms(const RefList& p_Refs)
{
  TESSELR_PROFILE_SCOPE("Particle System", "FFI: Update Transforms", 0x80ff00ffu);
  Internal::runInstanceTask(uint32_t(p_Refs.size()),
                            [&p_Refs](uint64_t p_Range, uint32_t, uint32_t) { updateTransformsRange(p_Refs, p_Range); });
}

// Writes the blocks in two passes, first for the affected emitters and then for the affected
// motion fields. The lists in the slot are used by reference inside the tasks, so they must not be
// changed meanwhile.
void ForceFieldInstance::updateUniformBuffers(InstanceRef p_ForceFieldInstanceRef, uint32_t p_StepCount)
{
  TESSELR_ASSERT(p_ForceFieldInstanceRef.isValid() &&
                 Tessel::ParticleSystem::ForceFieldInstance::isAlive(p_ForceFieldInstanceRef));
  if (!isAlive(p_ForceFieldInstanceRef) || !isCompatible(p_ForceFieldInstanceRef))
    return;
  const uint32_t r = p_ForceFieldInstanceRef.d.id;
  const RefList& emitters = ms_Data.affectedEmitterRefs[r];
  const RefList& emitterCommands = ms_Data.simulationCommandRefs[r];
  // Emitter and command are matched by index, so the shorter list sets the count: three emitters
  // with two commands write blocks for the first two.
  const uint32_t emitterCount = uint32_t(std::min(emitters.size(), emitterCommands.size()));
  Internal::runInstanceTask(emitterCount, [r, p_StepCount, &emitters, &emitterCommands](uint64_t p_Range, uint32_t, uint32_t) {
    TESSELR_PROFILE_SCOPE("Particle System", "FFI: updateUniformBuffers", 0x80ff00ffu);
    const uint32_t end = std::min<uint32_t>(instanceRangeEnd(p_Range), uint32_t(emitters.size()));
    for (uint32_t index = instanceRangeBegin(p_Range); index < end; ++index)
    {
      const InstanceRef emitterInstRef = emitters[index];
      TESSELR_ASSERT(emitterInstRef.isValid() && Tessel::ParticleSystem::EmitterInstance::isAlive(emitterInstRef));
      if (!EmitterInstance::isAlive(emitterInstRef))
        continue;
      const EmitterInstanceOps::PrepareSimulationBlock prepare = EmitterInstanceOps::makePrepareSimulationBlock(emitterInstRef);
      const uint32_t emitterName = EmitterInstance::ms_Data.name[emitterInstRef.d.id];
      // The preparation block of the emitter goes first; when that write reports failure, the
      // force field block for this emitter is left out as well.
      if (!Internal::writePerInstanceBlock(
              EmitterInstance::ms_Data.resourceRefs[EmitterInstanceRefSlot::PrepareSimulationCommand][emitterInstRef.d.id],
              &prepare, sizeof(prepare), emitterName))
        continue;
      ForceFieldEmitterUniformData block{};
      block.forceFieldType = ms_Data.forceFieldType[r];
      block.simulationFlags = Emitter::getSimulationFlags(EmitterInstance::ms_Data.emitterRef[emitterInstRef.d.id]);
      block.particlesFlagsToSet = ms_Data.particlesFlagsToSet[r];
      block.currentListOffset = EmitterInstanceOps::currentListOffset(emitterInstRef);
      copyFloats(block.previousWorldPosition, &ms_Data.previousWorldPosition[r][0], 3u);
      block.radius = 0.5f * glm::length(ms_Data.worldScale[r]);
      copyFloats(block.worldPosition, &ms_Data.worldPosition[r][0], 3u);
      block.forceFactor = ms_Data.forceFactor[r];
      // The four type parameters change meaning with the type. Type 0 takes a random number drawn
      // per emitter, the step length, the noise intensity and the angular velocity; other types
      // take the restitution values and a zero. The reader of the block has to branch on
      // forceFieldType in the same way.
      if (block.forceFieldType == 0u)
      {
        block.typeParameters[0] = float(Tessel::Renderer::Foundation::RendererRandom::nextU32());
        block.typeParameters[1] = ms_ParticleTimeState.stepLength[ms_Data.timeChannel[r] != 0 ? 1 : 0];
        block.typeParameters[2] = ms_Data.noiseIntensity[r];
        block.typeParameters[3] = ms_Data.particlesAngularVelocity[r];
      }
      else
      {
        block.typeParameters[0] = ms_Data.particlesRestitution[r];
        block.typeParameters[1] = ms_Data.particlesAngularRestitution[r];
        block.typeParameters[2] = ms_Data.particlesRestitutionXZ[r];
        block.typeParameters[3] = 0.0f;
      }
      block.stepCount = p_StepCount;
      block.poolSize = EmitterInstance::ms_Data.poolSize[emitterInstRef.d.id];
      copyFloats(block.worldMatrix, &ms_Data.worldMatrix[r][0][0], 16u);
      // A copy, because the translation column is replaced just for emitters in local space.
      // Writing to the stored matrix would change it for the other emitters of this field.
      glm::mat4 inverse = ms_Data.inverseWorldMatrix[r];
      if ((EmitterInstance::ms_Data.stateFlags[emitterInstRef.d.id] & EmitterInstanceFlags::LocalSpace) != 0u)
        inverse[3] = Internal::localSpaceTranslationColumn(ms_Data.worldPosition[r], ms_Data.worldScale[r]);
      copyFloats(block.inverseWorldMatrix, &inverse[0][0], 16u);
      Internal::writePerInstanceBlock(emitterCommands[index], &block, sizeof(block), ms_Data.name[r]);
    }
  });

  const RefList& motionFields = ms_Data.affectedMotionFieldRefs[r];
  const RefList& motionFieldCommands = ms_Data.motionFieldCommandRefs[r];
  const uint32_t motionFieldCount = uint32_t(std::min(motionFields.size(), motionFieldCommands.size()));
  Internal::runInstanceTask(motionFieldCount, [r, &motionFields, &motionFieldCommands](uint64_t p_Range, uint32_t, uint32_t) {
    TESSELR_PROFILE_SCOPE("Particle System", "VFI: updateUniformBuffers", 0x80ff00ffu);
    const uint32_t end = std::min<uint32_t>(instanceRangeEnd(p_Range), uint32_t(motionFields.size()));
    for (uint32_t index = instanceRangeBegin(p_Range); index < end; ++index)
    {
      const InstanceRef vfieldInstRef = motionFields[index];
      TESSELR_ASSERT(vfieldInstRef.isValid() && Tessel::ParticleSystem::VectorFieldInstance::isAlive(vfieldInstRef));
      if (!VectorFieldInstance::isAlive(vfieldInstRef))
        continue;
      ForceFieldMotionFieldUniformData block{};
      copyFloats(block.worldPosition, &ms_Data.worldPosition[r][0], 3u);
      block.radius = 1.5f;
      copyFloats(block.previousWorldPosition, &ms_Data.previousWorldPosition[r][0], 3u);
      block.forceFactor = ms_Data.forceFactor[r];
      // The offset belongs to the affected vector field instance, while the transform and force
      // factor in this block come from the force field.
      block.motionFieldBufferOffset = VectorFieldInstance::ms_Data.motionFieldBufferOffset[vfieldInstRef.d.id];
      copyFloats(block.inverseWorldMatrix, &ms_Data.inverseWorldMatrix[r][0][0], 16u);
      Internal::writePerInstanceBlock(motionFieldCommands[index], &block, sizeof(block), ms_Data.name[r]);
    }
  });
}
} // namespace Tessel::ParticleSystem
