#include "TesselRendererParticleSystemLifecycle.h"

#include "TesselParticleSystem.h"
#include "TesselRendererResourcesParticleData.h"
#include "TesselRendererResourcesMesh.h"

#include "TesselParticleSystemEmitter.h"
#include "TesselParticleSystemInternal.h"

namespace Tessel::ParticleSystem
{
// Before a configuration reload: the emitter instances give their compute and draw commands
// back; their particle ranges, budget and textures stay.
void releaseAllInstanceResources()
{
  for (const RendererRef ref : EmitterInstance::ms_ActiveRefs)
  {
    if (!EmitterInstance::areInternalResourcesCreated(ref))
      continue;
    if (Internal::releaseEmitterInstanceComputeCommands != nullptr)
      Internal::releaseEmitterInstanceComputeCommands(ref);
    if (Internal::destroyEmitterInstanceDrawCommands != nullptr)
      Internal::destroyEmitterInstanceDrawCommands(ref);
  }
}

// After the reload: every emitter instance binds its mesh emission entries again and gets its
// commands anew.
void rebuildAllInstanceResources()
{
  for (const RendererRef ref : EmitterInstance::ms_ActiveRefs)
  {
    if (!EmitterInstance::areInternalResourcesCreated(ref))
      continue;
    EmitterInstance::_resolveMeshEmissionEntries(ref);
    if (Internal::createEmitterInstanceComputeCommands != nullptr)
      Internal::createEmitterInstanceComputeCommands(ref);
    const EngineRef emitter = EmitterInstance::ms_Data.emitterRef[ref.d.id];
    if (Internal::setupEmitterInstanceDrawCommands == nullptr || !Emitter::Pool::isAlive(emitter))
      continue;
    const auto mesh = Renderer::Resources::Mesh::ms_NameResourceMap.find(toRendererName(Emitter::getModelName(emitter)).m_Hash);
    if (mesh != Renderer::Resources::Mesh::ms_NameResourceMap.end())
      Internal::setupEmitterInstanceDrawCommands(ref, mesh->second);
  }
}
} // namespace Tessel::ParticleSystem
