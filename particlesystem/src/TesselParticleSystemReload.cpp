// Around a renderer configuration reload every particle command is given back and destroyed,
// and built anew afterwards on the reloaded programs and materials; the instances, their
// offsets and their particles stay. Also the pruning of field pairs whose partner has gone.
#include "TesselParticleSystem.h"

#include "TesselParticleSystemEmitter.h"
#include "TesselParticleSystemEmitterInstance.h"
#include "TesselParticleSystemVectorFieldInstance.h"
#include "TesselRendererLogging.h"
#include "TesselRendererResourcesComputeCommand.h"
#include "TesselRendererResourcesMesh.h"
#include "TesselRendererResourcesParticleData.h"

#include <glm/vec4.hpp>

#include <algorithm>

namespace Tessel::ParticleSystem
{
namespace RR = Tessel::Renderer::Resources;

namespace
{
CommandRefList activeCopy(const CommandRefList& p_ActiveRefs)
{
  return CommandRefList(p_ActiveRefs.begin(), p_ActiveRefs.end());
}

// Drops the pairs whose partner fails p_Alive, moving the last pair (and its command, when the
// command list holds one for it) into the freed place; the commands go to p_Reuse.
template <typename IsAlive>
void prunePairs(CommandRefList& p_Pairs, CommandRefList& p_Commands, CommandRefList& p_Reuse, IsAlive p_Alive)
{
  for (size_t i = 0u; i < p_Pairs.size();)
  {
    if (p_Alive(p_Pairs[i]))
    {
      ++i;
      continue;
    }
    p_Pairs[i] = p_Pairs.back();
    p_Pairs.pop_back();
    if (i < p_Commands.size())
    {
      p_Reuse.push_back(p_Commands[i]);
      p_Commands[i] = p_Commands.back();
      p_Commands.pop_back();
    }
  }
}

// The largest simulation distance of the live emitters of the pairs, after the dead ones went.
glm::vec4 pruneEmitterPairs(CommandRefList& p_Pairs, CommandRefList& p_Commands, CommandRefList& p_Reuse)
{
  prunePairs(p_Pairs, p_Commands, p_Reuse, [](CommandRef p_Ref) { return EmitterInstance::isAlive(p_Ref); });
  float simulationDistance = 0.0f;
  for (const CommandRef emitterInstRef : p_Pairs)
  {
    const EngineRef emitter = EmitterInstance::ms_Data.emitterRef[emitterInstRef.d.id];
    if (Emitter::Pool::isAlive(emitter))
      simulationDistance = std::max(simulationDistance, Emitter::getSimulationDistance(emitter));
  }
  return glm::vec4(simulationDistance, 0.0f, 0.0f, 0.0f);
}
} // namespace

namespace Internal
{
glm::vec4 pruneForceFieldEmitterPairs(CommandRef p_FFieldInstanceRef)
{
  const uint32_t id = p_FFieldInstanceRef.d.id;
  return pruneEmitterPairs(ForceFieldInstance::ms_Data.affectedEmitterRefs[id],
                           ForceFieldInstance::ms_Data.emitterComputeCommandRefs[id], ms_FreeFFieldEmitterComputeCommands);
}

glm::vec4 pruneVectorFieldEmitterPairs(CommandRef p_VFieldInstanceRef)
{
  const uint32_t id = p_VFieldInstanceRef.d.id;
  return pruneEmitterPairs(VectorFieldInstance::ms_Data.affectedEmitterRefs[id],
                           VectorFieldInstance::ms_Data.emitterComputeCommandRefs[id], ms_FreeVFieldEmitterComputeCommands);
}

void pruneForceFieldMotionFieldPairs(CommandRef p_FFieldInstanceRef)
{
  const uint32_t id = p_FFieldInstanceRef.d.id;
  prunePairs(ForceFieldInstance::ms_Data.affectedMotionFieldRefs[id], ForceFieldInstance::ms_Data.motionFieldComputeCommandRefs[id],
             ms_FreeFFieldMotionFieldComputeCommands, [](CommandRef p_Ref) {
               return VectorFieldInstance::isAlive(p_Ref) &&
                      (VectorFieldInstance::ms_Data.fieldFlags[p_Ref.d.id] & VectorFieldInstanceFlags::Retire) == 0u;
             });
}
} // namespace Internal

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
  Internal::destroySpareComputeCommands();
  Internal::destroyComputeCommand(ms_ClearIndexBufferComputeCommandRef);
}

void rebuildAllInstanceResources()
{
  if (!ms_Initialized)
    return;
  Internal::createComputePrograms();
  Internal::lookUpGBufferImages();
  Internal::createClearIndexBufferComputeCommand(ms_ClearIndexBufferComputeCommandRef);
  if (ms_ClearIndexBufferComputeCommandRef.isValid())
  {
    CommandRefList single{ms_ClearIndexBufferComputeCommandRef};
    RR::ComputeCommand::createInternalResources(single);
  }
  for (const CommandRef emitterInstRef : activeCopy(EmitterInstance::ms_ActiveRefs))
  {
    TESSELR_ASSERT(emitterInstRef.isValid() && Tessel::ParticleSystem::EmitterInstance::isAlive(emitterInstRef));
    EmitterInstance::_resolveMeshEmissionEntries(emitterInstRef);
    const EngineRef emitter = EmitterInstance::ms_Data.emitterRef[emitterInstRef.d.id];
    if (!Emitter::Pool::isAlive(emitter))
      continue;
    const Tessel::Renderer::Foundation::Name meshName = toRendererName(Emitter::getModelName(emitter));
    const auto mesh = RR::Mesh::ms_NameResourceMap.find(meshName.m_Hash);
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
    if ((VectorFieldInstance::ms_Data.fieldFlags[vfieldInstRef.d.id] & VectorFieldInstanceFlags::MotionField) != 0u)
      Internal::createVectorFieldMotionFieldComputeCommands(vfieldInstRef);
    Internal::pruneVectorFieldEmitterPairs(vfieldInstRef);
    const CommandRefList pairs = VectorFieldInstance::ms_Data.affectedEmitterRefs[vfieldInstRef.d.id];
    Internal::createVectorFieldInstanceComputeCommands(vfieldInstRef, pairs, false);
  }
  for (const CommandRef ffieldInstRef : activeCopy(ForceFieldInstance::ms_ActiveRefs))
  {
    TESSELR_ASSERT(ffieldInstRef.isValid() && Tessel::ParticleSystem::ForceFieldInstance::isAlive(ffieldInstRef));
    Internal::pruneForceFieldEmitterPairs(ffieldInstRef);
    const CommandRefList emitterPairs = ForceFieldInstance::ms_Data.affectedEmitterRefs[ffieldInstRef.d.id];
    Internal::createForceFieldInstanceComputeCommands(ffieldInstRef, emitterPairs, false);
    Internal::pruneForceFieldMotionFieldPairs(ffieldInstRef);
    const CommandRefList motionFieldPairs = ForceFieldInstance::ms_Data.affectedMotionFieldRefs[ffieldInstRef.d.id];
    Internal::createForceFieldMotionFieldComputeCommands(ffieldInstRef, motionFieldPairs, false);
  }
}
} // namespace Tessel::ParticleSystem
