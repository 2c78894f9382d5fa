// Around a renderer configuration reload every particle command is given back and destroyed,
// and built anew afterwards on the reloaded programs and materials; the instances, their
// offsets and their particles stay. Also the pruning of field pairs whose partner has gone
// and the simulation distance of a field.
#include "TesselParticleSystem.h"

#include "TesselParticleSystemEmitter.h"
#include "TesselParticleSystemEmitterInstance.h"
#include "TesselParticleSystemVectorFieldInstance.h"
#include "TesselRendererLogging.h"
#include "TesselRendererResourcesComputeCommand.h"
#include "TesselRendererResourcesMesh.h"
#include "TesselRendererResourcesParticleData.h"

#include <algorithm>

namespace Tessel::ParticleSystem
{
namespace RR = Tessel::Renderer::Resources;

namespace
{
// The loops below walk a copy, so a call that changes the active list while they run cannot
// invalidate their iterators.
CommandRefList activeCopy(const CommandRefList& p_ActiveRefs)
{
  return CommandRefList(p_ActiveRefs.begin(), p_ActiveRefs.end());
}

// The largest simulation distance of the live emitter instances of the pairs, never below 0.
// A dead pair is dropped by moving the last pair (and the last command) into its place, which
// is then examined again; its command goes to p_Release.
float pruneEmitterPairs(CommandRefList& p_Pairs, CommandRefList& p_Commands, CommandRefList& p_Release)
{
  float best = 0.0f;
  for (size_t i = 0u; i < p_Pairs.size();)
  {
    const CommandRef emitterInstRef = p_Pairs[i];
    if (EmitterInstance::isAlive(emitterInstRef))
    {
      // The emitter a live instance was made from can have been destroyed since.
      const EngineRef emitter = EmitterInstance::ms_Data.emitterRef[emitterInstRef.d.id];
      // With a dead emitter the pair stays, since its instance still lives, but it adds nothing to
      // the distance.
      if (Emitter::Pool::isAlive(emitter))
      {
        const float distance = Emitter::getSimulationDistance(emitter);
        // Distances of 10, 25 and 5 take the result from 0 to 10 to 25, where it stays.
        if (!(best > distance))
          best = distance;
      }
      ++i;
      continue;
    }
    // For the pairs A, B, C with B dead, C moves to index 1 and the size drops to 2. The index is
    // not advanced, so C is tested next. If the dead pair is the last one, it is assigned to
    // itself and popped, which ends the loop.
    p_Pairs[i] = p_Pairs.back();
    p_Pairs.pop_back();
    // The command list runs parallel to the pairs but may be empty, in which case only the pair is
    // dropped.
    if (i < p_Commands.size())
    {
      p_Release.push_back(p_Commands[i]);
      p_Commands[i] = p_Commands.back();
      p_Commands.pop_back();
    }
  }
  return best;
}

} // namespace

namespace Internal
{
// More than a getter: it also prunes the field's emitter pairs and queues the commands of dropped
// pairs for release, so the pair indices can change across a call. The result is 0 for a dead
// field as well as for one without live emitters.
float getForceFieldInstanceSimulationDistance(CommandRef p_FFieldInstanceRef)
{
  TESSELR_ASSERT(p_FFieldInstanceRef.isValid() && Tessel::ParticleSystem::ForceFieldInstance::isAlive(p_FFieldInstanceRef));
  if (!ForceFieldInstance::isAlive(p_FFieldInstanceRef))
    return 0.0f;
  const uint32_t id = p_FFieldInstanceRef.d.id;
  return pruneEmitterPairs(ForceFieldInstance::ms_Data.affectedEmitterRefs[id],
                           ForceFieldInstance::ms_Data.simulationCommandRefs[id], ms_ForceFieldEmitterCommandsToRelease);
}

// Works like its force field counterpart, with the pruning included, but queues the dropped
// commands in the list kept for vector fields.
float getVectorFieldInstanceSimulationDistance(CommandRef p_VFieldInstanceRef)
{
  TESSELR_ASSERT(p_VFieldInstanceRef.isValid() && Tessel::ParticleSystem::VectorFieldInstance::isAlive(p_VFieldInstanceRef));
  if (!VectorFieldInstance::isAlive(p_VFieldInstanceRef))
    return 0.0f;
  const uint32_t id = p_VFieldInstanceRef.d.id;
  return pruneEmitterPairs(VectorFieldInstance::ms_Data.affectedEmitterRefs[id],
                           VectorFieldInstance::ms_Data.simulationCommandRefs[id], ms_VectorFieldEmitterCommandsToRelease);
}

// Drops the motion fields that are dead, have reached the end of their lifetime or are flagged to
// retire. The order of the remaining ones is not kept, because the last entry fills each gap.
void removeDeadMotionFieldsToAffect(CommandRef p_FFieldInstanceRef)
{
  TESSELR_ASSERT(p_FFieldInstanceRef.isValid() && Tessel::ParticleSystem::ForceFieldInstance::isAlive(p_FFieldInstanceRef));
  if (!ForceFieldInstance::isAlive(p_FFieldInstanceRef))
    return;
  const uint32_t id = p_FFieldInstanceRef.d.id;
  CommandRefList& fields = ForceFieldInstance::ms_Data.affectedMotionFieldRefs[id];
  CommandRefList& commands = ForceFieldInstance::ms_Data.motionFieldCommandRefs[id];
  for (size_t i = 0u; i < fields.size();)
  {
    const CommandRef p_VectorFieldInstanceRef = fields[i];
    TESSELR_ASSERT(p_VectorFieldInstanceRef.isValid() &&
                   Tessel::ParticleSystem::VectorFieldInstance::isAlive(p_VectorFieldInstanceRef));
    // A dead entry's columns belong to another instance by now: it is dropped unread.
    bool ended = !VectorFieldInstance::isAlive(p_VectorFieldInstanceRef);
    if (!ended)
    {
      const uint32_t fieldId = p_VectorFieldInstanceRef.d.id;
      const float lifetime = VectorFieldInstance::ms_Data.lifetimeEnd[fieldId];
      // A negative lifetime never ends by age: with -1 the field stays at age 100. With a lifetime
      // of 5 it ends as soon as the age is 5, and with 0 it ends at age 0. The retire flag ends it
      // regardless of either value.
      ended = (lifetime >= 0.0f && lifetime <= VectorFieldInstance::ms_Data.age[fieldId]) ||
              (VectorFieldInstance::ms_Data.stateFlags[fieldId] & VectorFieldInstanceFlags::Retire) != 0u;
    }
    if (!ended)
    {
      ++i;
      continue;
    }
    fields[i] = fields.back();
    fields.pop_back();
    // Moves the commands in the same way as the fields so that both lists keep matching indices.
    // The removed command is queued and not destroyed here.
    if (i < commands.size())
    {
      ms_ForceFieldMotionFieldCommandsToRelease.push_back(commands[i]);
      commands[i] = commands.back();
      commands.pop_back();
    }
  }
}
} // namespace Internal

// The first half of a reload, to be followed by rebuildAllInstanceResources. It gives up commands
// only and leaves the instances in their active lists, which is where the rebuild finds them
// again. Before initialisation it does nothing.
void releaseAllInstanceResources()
{
  if (!ms_Initialized)
    return;
  for (const CommandRef emitterInstRef : activeCopy(EmitterInstance::ms_ActiveRefs))
  {
    TESSELR_ASSERT(emitterInstRef.isValid() && Tessel::ParticleSystem::EmitterInstance::isAlive(emitterInstRef));
    Internal::releaseEmitterInstanceComputeCommands(emitterInstRef);
    Internal::destroyEmitterInstanceDrawCommands(emitterInstRef);
  }
  for (const CommandRef vfieldInstRef : activeCopy(VectorFieldInstance::ms_ActiveRefs))
  {
    TESSELR_ASSERT(vfieldInstRef.isValid() && Tessel::ParticleSystem::VectorFieldInstance::isAlive(vfieldInstRef));
    Internal::releaseVectorFieldInstanceCommands(vfieldInstRef);
  }
  for (const CommandRef ffieldInstRef : activeCopy(ForceFieldInstance::ms_ActiveRefs))
  {
    TESSELR_ASSERT(ffieldInstRef.isValid() && Tessel::ParticleSystem::ForceFieldInstance::isAlive(ffieldInstRef));
    Internal::releaseForceFieldInstanceCommands(ffieldInstRef);
  }
  // Placed after the three loops, so that a single flush covers whatever has been queued for
  // release up to here.
  Internal::flushComputeCommandsToRelease();
  // This command belongs to no instance, so none of the loops above reaches it.
  Internal::destroyComputeCommand(ms_ClearIndexBufferComputeCommandRef);
}

// The order matters: programs and images come first because the commands are built on them, then
// emitter instances, vector fields and force fields. Fields follow the emitter instances they are
// paired with, and force fields also follow the vector fields they act on.
void rebuildAllInstanceResources()
{
  if (!ms_Initialized)
    return;
  Internal::createComputePrograms();
  Internal::findGBufferImages();
  Internal::createClearIndexBufferComputeCommand(ms_ClearIndexBufferComputeCommandRef);
  if (ms_ClearIndexBufferComputeCommandRef.isValid())
  {
    // The creation of internal resources takes a list, hence the list of one.
    CommandRefList single{ms_ClearIndexBufferComputeCommandRef};
    RR::ComputeCommand::createInternalResources(single);
  }
  for (const CommandRef emitterInstRef : activeCopy(EmitterInstance::ms_ActiveRefs))
  {
    TESSELR_ASSERT(emitterInstRef.isValid() && Tessel::ParticleSystem::EmitterInstance::isAlive(emitterInstRef));
    // Done ahead of the checks below, so it also reaches instances that are then skipped for want
    // of an emitter or a mesh.
    EmitterInstance::_resolveMeshEmissionEntries(emitterInstRef);
    const EngineRef emitter = EmitterInstance::ms_Data.emitterRef[emitterInstRef.d.id];
    // An instance can outlive its emitter. Without the emitter there is no model name to look up,
    // so no commands are built for it and the loop goes on.
    if (!Emitter::Pool::isAlive(emitter))
      continue;
    const Tessel::Renderer::Foundation::Name meshName = toRendererName(Emitter::getModelName(emitter));
    const auto mesh = RR::Mesh::ms_NameResourceMap.find(meshName.m_Hash);
    // A missing mesh costs only this instance its commands; it stays active and the remaining ones
    // are still rebuilt.
    if (mesh == RR::Mesh::ms_NameResourceMap.end() || !mesh->second.isValid())
    {
      Tessel::Renderer::Logging::logMessage(Tessel::Renderer::Logging::kWarning, "Failed to find mesh '%s'!",
                                            RR::Internal::nameText(meshName.m_Hash).c_str());
      continue;
    }
    Internal::setupEmitterInstanceDrawCommands(emitterInstRef, mesh->second);
    Internal::createEmitterInstanceComputeCommands(emitterInstRef);
  }
  for (const CommandRef vfieldInstRef : activeCopy(VectorFieldInstance::ms_ActiveRefs))
  {
    TESSELR_ASSERT(vfieldInstRef.isValid() && Tessel::ParticleSystem::VectorFieldInstance::isAlive(vfieldInstRef));
    if ((VectorFieldInstance::ms_Data.stateFlags[vfieldInstRef.d.id] & VectorFieldInstanceFlags::MotionField) != 0u)
      Internal::createVectorFieldMotionFieldComputeCommands(vfieldInstRef);
    // Called for its pruning, the distance is ignored. The copy taken next therefore holds live
    // emitter instances only, and no command is built for a dead partner.
    Internal::getVectorFieldInstanceSimulationDistance(vfieldInstRef);
    const CommandRefList pairs = VectorFieldInstance::ms_Data.affectedEmitterRefs[vfieldInstRef.d.id];
    Internal::createVectorFieldInstanceComputeCommands(vfieldInstRef, pairs, false);
  }
  for (const CommandRef ffieldInstRef : activeCopy(ForceFieldInstance::ms_ActiveRefs))
  {
    TESSELR_ASSERT(ffieldInstRef.isValid() && Tessel::ParticleSystem::ForceFieldInstance::isAlive(ffieldInstRef));
    Internal::getForceFieldInstanceSimulationDistance(ffieldInstRef);
    const CommandRefList emitterPairs = ForceFieldInstance::ms_Data.affectedEmitterRefs[ffieldInstRef.d.id];
    Internal::createForceFieldInstanceComputeCommands(ffieldInstRef, emitterPairs, false);
    // Must run before the list is copied, so that ended, retired or dead motion fields get no new
    // commands.
    Internal::removeDeadMotionFieldsToAffect(ffieldInstRef);
    const CommandRefList motionFieldPairs = ForceFieldInstance::ms_Data.affectedMotionFieldRefs[ffieldInstRef.d.id];
    Internal::createForceFieldMotionFieldComputeCommands(ffieldInstRef, motionFieldPairs, false);
  }
}
} // namespace Tessel::ParticleSystem
