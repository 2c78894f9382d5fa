#pragma once
// The perspective camera the gpu tests look at their scenes through.

#include "TesselRendererFoundationName.h"
#include "TesselRendererResourcesCamera.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>

namespace Tessel::Renderer::Testing
{
// The camera p_Name with its frustum "<p_Name>_Frustum", at p_Position looking along
// p_Direction: one radian of vertical field of view, near plane 10, far plane 100,000, no jitter.
// Invalid when the pools cannot take it.
inline Resources::Ref createTestCamera(const char* p_Name, const glm::vec3& p_Position, const glm::vec3& p_Direction,
                                       float p_AspectRatio = 16.0f / 9.0f)
{
  using Resources::Camera;
  const Resources::Ref camera = Camera::createResource(Foundation::Name(p_Name));
  const Resources::Ref frustum = Resources::Frustum::createResource(Foundation::Name((std::string(p_Name) + "_Frustum").c_str()));
  if (!camera.isValid() || !frustum.isValid())
    return Resources::Ref();
  SOA_RES(Resources::Frustum, frustumFlags, frustum) = 0u;
  SOA_RES(Camera, frustumRef, camera) = frustum;
  SOA_RES(Camera, descProjectionType, camera) = Resources::CameraProjectionType::kPerspective;
  SOA_RES(Camera, descFieldOfView, camera) = 1.0f;
  SOA_RES(Camera, descAspectRatio, camera) = p_AspectRatio;
  SOA_RES(Camera, descNearPlane, camera) = 10.0f;
  SOA_RES(Camera, descFarPlane, camera) = 100000.0f;
  SOA_RES(Camera, descJitter, camera) = glm::vec2(0.0f);
  SOA_RES(Camera, descPosition, camera) = p_Position;
  SOA_RES(Camera, descRotation, camera) = glm::quatLookAtRH(glm::normalize(p_Direction), glm::vec3(0.0f, 1.0f, 0.0f));
  return camera;
}
} // namespace Tessel::Renderer::Testing
