#pragma once
// The instances of the particle effects shown by the effect components of the main level: a
// component's effect is spawned once its game object is in the main level (on the object's
// scene node) and its instances are released once the object has left the level or the
// component is gone. Refresh requests of the definitions rebuild a component's instances.

#include "TesselRendererResourcesManager.h"

#include <cstdint>

namespace Tessel::Core
{
class Level;
class ParticleGpuEffectComponent;
} // namespace Tessel::Core

namespace Tessel::Core::ParticleEffectInstances
{
// Brings the spawned effects in line with the level's effect components.
void sync(Level* p_Level);
// Releases every spawned effect's instances and nodes.
void releaseAll();
// The instances spawned for a component (empty lists when it has none).
struct SpawnedInstances
{
  Tessel::Renderer::Resources::RefList emitters;
  Tessel::Renderer::Resources::RefList forceFields;
  Tessel::Renderer::Resources::RefList vectorFields;
  uint16_t nodeIndex = 0xFFFFu;
};
const SpawnedInstances* find(const ParticleGpuEffectComponent* p_Component);
uint32_t getSpawnedEffectCount();
} // namespace Tessel::Core::ParticleEffectInstances
