#pragma once
// What the mesh instance code reads of cameras and frusta, in one place.

#include "TesselRendererResourceTypes.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace Tessel::Renderer::Resources
{
// Six normals, then the six distances.
inline const float (&frustumPlanes(Ref p_FrustumRef))[24]
{
  return SOA_RES(Frustum, planes, p_FrustumRef).values;
}

// The point render distances are measured from.
inline glm::vec3 frustumOrigin(Ref p_FrustumRef)
{
  return SOA_RES(Frustum, position, p_FrustumRef);
}

inline glm::mat4 frustumProjection(Ref p_FrustumRef)
{
  return SOA_RES(Frustum, descProjectionMatrix, p_FrustumRef);
}

inline Ref cameraFrustum(Ref p_CameraRef)
{
  return SOA_RES(Camera, frustumRef, p_CameraRef);
}

inline glm::vec3 cameraWorldPosition(Ref p_CameraRef)
{
  return SOA_RES(Camera, descPosition, p_CameraRef);
}

// Plain lookup, no default: the invalid Ref when no valid camera carries the name.
inline Ref findActiveCamera()
{
  static const uint32_t activeCameraName = Foundation::Name("ActiveCamera").m_Hash;
  const auto it = Camera::ms_NameResourceMap.find(activeCameraName);
  if (it == Camera::ms_NameResourceMap.end() || !it->second.isValid())
    return Ref();
  return it->second;
}

void setDrawCommandScreenCoverage(Ref p_DrawCommandRef, float p_Coverage);
} // namespace Tessel::Renderer::Resources
