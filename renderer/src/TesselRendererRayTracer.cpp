#include "TesselRendererRayTracer.h"

namespace Tessel::Renderer::RayTracer
{
void onMeshCreated(Resources::Ref /*p_MeshRef*/)
{
}

void onMeshDestroyed(Resources::Ref /*p_MeshRef*/)
{
}
} // namespace Tessel::Renderer::RayTracer
