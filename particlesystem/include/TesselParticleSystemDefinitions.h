#pragma once
// Start-up and shutdown of the particle definitions for the host that drives the particle
// system: the four definition types with their managers, the particle system's shared state,
// and the shipped manager files and effect files.

#include <cstdint>

namespace Tessel::ParticleSystem
{
struct DefinitionCapacities
{
  uint32_t emitters = 4096u;
  uint32_t effects = 1024u;
  uint32_t forceFields = 1024u;
  uint32_t vectorFields = 1024u;
};

struct DefinitionCounts
{
  uint32_t emitters = 0u;
  uint32_t effects = 0u;
  uint32_t forceFields = 0u;
  uint32_t vectorFields = 0u;
};

// Each type's manager, then the particle system's shared state (which sizes itself by the
// emitter capacity). Safe to call again after shutdownDefinitions.
void initDefinitions(const DefinitionCapacities& p_Capacities = DefinitionCapacities(), const char* p_GameRootPath = "");
// The manager files of emitters, force fields and vector fields, then every effect file;
// logs the numbers of live definitions and returns them.
DefinitionCounts loadDefinitions();
DefinitionCounts countDefinitions();
// Frees the pools and deregisters the managers. The property and function containers are
// freed too unless p_KeepContainers (a host that starts the definitions again in the same
// process keeps them: the static properties register only once).
void shutdownDefinitions(bool p_KeepContainers = false);
bool areDefinitionsInitialized();
} // namespace Tessel::ParticleSystem
