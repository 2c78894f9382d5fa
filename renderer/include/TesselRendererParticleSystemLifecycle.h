#pragma once
// The particle system's instance resources around a renderer configuration reload: released
// before the configuration is loaded again, rebuilt after materials and mesh instances.

namespace Tessel::ParticleSystem
{
// Releases every particle instance's programs, draw commands and uniform data.
void releaseAllInstanceResources();
// Reloads the compute programs and re-creates every instance's programs and commands.
void rebuildAllInstanceResources();
} // namespace Tessel::ParticleSystem
