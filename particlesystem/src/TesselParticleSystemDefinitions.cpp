/*
 * Starts, loads, counts and shuts down the definition managers of emitters, particle effects,
 * force fields and vector fields, along with the particle system's shared state. initDefinitions
 * sizes each manager from the capacities and sets the one flag this code keeps; loadDefinitions
 * then fills the managers through their interfaces and returns the counts read from their pools.
 * shutdownDefinitions clears the flag again.
 */
#include "TesselParticleSystemDefinitions.h"

#include "TesselParticleSystemEmitter.h"
#include "TesselParticleSystemForceField.h"
#include "TesselParticleSystemInternal.h"
#include "TesselParticleSystemParticleFX.h"
#include "TesselParticleSystemVectorField.h"
#include "TesselRendererLogging.h"

namespace Tessel::ParticleSystem
{
namespace
{
bool g_DefinitionsInitialized = false;
} // namespace

void initDefinitions(const DefinitionCapacities& p_Capacities, const char* p_GameRootPath)
{
  // A repeated init first tears down the previous set, asking the managers to keep their
  // containers, and then initializes again with the new capacities.
  if (g_DefinitionsInitialized)
    shutdownDefinitions(true);
  Emitter::init(p_Capacities.emitters);
  ParticleFX::initManager(p_Capacities.effects);
  ForceField::initManager(p_Capacities.forceFields);
  VectorField::initManager(p_Capacities.vectorFields);
  initSharedState(p_GameRootPath);
  g_DefinitionsInitialized = true;
}

DefinitionCounts countDefinitions()
{
  DefinitionCounts counts;
  counts.emitters = Emitter::Pool::ms_ActiveObjectCount;
  counts.effects = ParticleFX::Pool::ms_ActiveObjectCount;
  counts.forceFields = ForceField::Pool::ms_ActiveObjectCount;
  counts.vectorFields = VectorField::Pool::ms_ActiveObjectCount;
  return counts;
}

DefinitionCounts loadDefinitions()
{
  Emitter::getManagerInterface().load(nullptr, nullptr);
  ForceField::getManagerInterface().load(nullptr, nullptr);
  VectorField::getManagerInterface().load(nullptr, nullptr);
  ParticleFX::getManagerInterface().load(nullptr, nullptr);
  // Read after all four loads, so these are pool totals, not a tally of what this call added.
  const DefinitionCounts counts = countDefinitions();
  Tessel::Renderer::Logging::logMessage(Tessel::Renderer::Logging::kInfo,
                                        "Particle definitions loaded: %u emitters, %u particle effects, %u force fields, "
                                        "%u vector fields",
                                        counts.emitters, counts.effects, counts.forceFields, counts.vectorFields);
  return counts;
}

void shutdownDefinitions(bool p_KeepContainers)
{
  // Undoes initDefinitions in reverse: shared state first, emitters last.
  shutdownSharedState();
  VectorField::deinitManager(p_KeepContainers);
  ForceField::deinitManager(p_KeepContainers);
  ParticleFX::deinitManager(p_KeepContainers);
  Emitter::shutdown(p_KeepContainers);
  g_DefinitionsInitialized = false;
}

bool areDefinitionsInitialized()
{
  return g_DefinitionsInitialized;
}
} // namespace Tessel::ParticleSystem
