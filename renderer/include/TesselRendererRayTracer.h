#pragma once
// The renderer's hooks into a ray tracer. This renderer has none: every hook does nothing or
// answers a constant, and isAvailable is false, so that every caller keeps to its path without
// one (no ray tracer window, irradiance probes are always captured).

#include "TesselRendererResources.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace Tessel::Renderer::RayTracer
{
// The irradiance of a probe as the probe's irradiance data takes it: seven vectors.
struct IrradianceProbeRecord
{
  glm::vec4 coefficients[7];
};
static_assert(sizeof(IrradianceProbeRecord) == 112u);

// Render system start-up, after the image streaming; shutdown, after the screenshot manager's.
void init();
void shutdown();
bool isAvailable();
// Only reached when isAvailable is true.
IrradianceProbeRecord computeIrradianceProbe(const glm::vec3& p_Position);
// After a mesh's buffers exist.
void onMeshCreated(Resources::Ref p_MeshRef);
// After a mesh's buffers are released, before its created flag is cleared.
void onMeshDestroyed(Resources::Ref p_MeshRef);
// Every frame while the debug interface's "Ray Tracer" switch is on; p_Open is that switch.
void drawDebugWindow(bool* p_Open);
} // namespace Tessel::Renderer::RayTracer
