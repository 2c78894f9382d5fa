#include "TesselCoreCameraControllerComponent.h"

#include "TesselCoreChaseCamera.h"

namespace Tessel::Core
{
void CameraControllerComponent::update(void*)
{
  ++m_UpdateCount;
  if (GameObject* camera = getGameObject())
    ChaseCamera::followReference(*camera, m_TimeSinceLastUpdate);
}
} // namespace Tessel::Core
