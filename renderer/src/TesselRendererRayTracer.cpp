/*
 * Provides a ray tracer that does nothing: it reports itself unavailable, answers a probe request
 * with zero coefficients, and leaves the lifetime, mesh and debug-window hooks empty.
 */
#include "TesselRendererRayTracer.h"

namespace Tessel::Renderer::RayTracer
{
void init()
{
}

void shutdown()
{
}

bool isAvailable()
{
  return false;
}

IrradianceProbeRecord computeIrradianceProbe(const glm::vec3& /*p_Position*/)
{
  IrradianceProbeRecord record;
  for (glm::vec4& coefficient : record.coefficients)
    coefficient = glm::vec4(0.0f);
  return record;
}

void onMeshCreated(Resources::Ref /*p_MeshRef*/)
{
}

void onMeshDestroyed(Resources::Ref /*p_MeshRef*/)
{
}

void drawDebugWindow(bool* /*p_Open*/)
{
}
} // namespace Tessel::Renderer::RayTracer
