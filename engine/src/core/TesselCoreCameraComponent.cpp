/*
 * Projects world points to screen shares for the interface and builds the orientation that makes a
 * camera face a target. Both work with a camera that looks along its local +z.
 */
#include "TesselCoreCameraComponent.h"

#include "TesselCoreLevel.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Tessel::Core
{
glm::vec2 CameraComponent::getTransformedPositionFor3DUI(const glm::vec3& p_World, const GameObject* p_Camera, float* p_Depth)
{
  const GameObject* camera = p_Camera != nullptr ? p_Camera : LevelManager::getInstance()->getActiveCamera();
  const CameraComponent* component = camera != nullptr ? camera->findComponent<CameraComponent>() : nullptr;
  if (camera == nullptr)
  {
    if (p_Depth != nullptr)
      *p_Depth = -1.0f;
    // Without a camera the answer is the screen's centre, and the depth of -1 tells it from a real
    // hit.
    return glm::vec2(0.5f);
  }
  const float fovY = component != nullptr ? component->getFOVy() : 0.8726646f;
  const float aspect = component != nullptr ? component->m_AspectRatio : 16.0f / 9.0f;
  // The camera looks along its local +z with +x to its left and +y up.
  const glm::vec3 local = glm::inverse(camera->getWorldOrientation()) * (p_World - camera->getWorldPosition());
  const float distance = local.z;
  // Depth runs from 0 at the near plane to 1 at the far plane, not linearly; a point level with or
  // behind the camera gives -1.
  if (p_Depth != nullptr)
    *p_Depth = distance > 0.0f ? kUiFarPlane * (distance - kUiNearPlane) / (distance * (kUiFarPlane - kUiNearPlane)) : -1.0f;
  if (distance <= 0.0f)
    return glm::vec2(0.5f);
  const float tanHalf = std::tan(fovY * 0.5f);
  const float x = -local.x / (distance * tanHalf * aspect);
  const float y = local.y / (distance * tanHalf);
  return glm::vec2(0.5f + 0.5f * x, 0.5f - 0.5f * y);
}

glm::quat CameraComponent::getLookAtOrientation(const glm::vec3& p_Position, const glm::vec3& p_Target)
{
  const glm::vec3 view = p_Target - p_Position;
  // Written as a negation so that a NaN length also yields the identity instead of reaching
  // normalize().
  if (!(glm::length(view) > 1.0e-3f))
    return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  return glm::quatLookAtLH(glm::normalize(view), glm::vec3(0.0f, 1.0f, 0.0f));
}
} // namespace Tessel::Core
