#include "TesselRendererParticleSystemFrame.h"

#include "TesselRendererProfiler.h"

// The renderer library itself creates no emitter, force-field or vector-field instances: until a
// particle system registers its resource types there is nothing to copy, cull or light.
namespace Tessel::ParticleSystem
{
void recordPendingBufferCopies()
{
}

void cullInstances(const Tessel::Renderer::Foundation::Vector<Tessel::Renderer::Resources::Ref>& p_FrustumRefs)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Cull Particle Instances", 0x80ff00ff);
  (void)p_FrustumRefs;
}

void updateParticleLights()
{
  TESSELR_PROFILE_SCOPE("Renderer", "Update Lights", 0x80ff00ff);
}
} // namespace Tessel::ParticleSystem
