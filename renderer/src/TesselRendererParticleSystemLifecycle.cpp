#include "TesselRendererParticleSystemLifecycle.h"

namespace Tessel::ParticleSystem
{
// No particle instance holds GPU objects of its own yet: there is nothing to release or rebuild.
void releaseAllInstanceResources()
{
}

void rebuildAllInstanceResources()
{
}
} // namespace Tessel::ParticleSystem
