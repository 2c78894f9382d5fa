#include "TesselParticleSystemEngineCalls.h"

#include <atomic>

namespace Tessel::ParticleSystem
{
namespace
{
// Read by the per-frame update and the definitions' setters on any thread; installed at start.
std::atomic<const EngineCalls*> g_EngineCalls{nullptr};
} // namespace

void installEngineCalls(const EngineCalls* p_Calls)
{
  g_EngineCalls.store(p_Calls);
}

const EngineCalls* getEngineCalls()
{
  return g_EngineCalls.load();
}
} // namespace Tessel::ParticleSystem
