#pragma once
// The ray tracer's hooks into the resource types. This renderer builds no acceleration
// structures, so the hooks have nothing to do; they stay so that meshes announce themselves.

#include "TesselRendererResources.h"

namespace Tessel::Renderer::RayTracer
{
constexpr bool isAvailable()
{
  return false;
}
// After a mesh's buffers exist.
void onMeshCreated(Resources::Ref p_MeshRef);
// Before a mesh's buffers are released.
void onMeshDestroyed(Resources::Ref p_MeshRef);
} // namespace Tessel::Renderer::RayTracer
