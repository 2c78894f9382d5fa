// Gameplay camera control: the yaw, pitch and snap requests of events applied together, the
// return from the face-the-camera pose mode, the influence-node bits and the influence
// controller's resynchronisation.

#include "TesselCoreCombat.h"
#include "TesselCoreLevel.h"
#include "VTCameraNames.h"
#include "VTNextMainGameState.h"
#include "VTWorldFrame.h"

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
const Name32 kAnimatedControllerProperty(0xA78A85FDu);
const Name32 kPoseDefaultCamera(0x6446B0C1u);
const Name32 kLeavePoseSequence(0x59554A63u);
// Passed as the time since the last update just before an explicit update, so that the controller
// covers its whole way in that one step instead of easing over several frames.
constexpr float kLongAgo = 99.0f;
constexpr float kResyncAge = 99999.0f;
// The request bits can be combined in m_CameraRequestFlags: yaw and snap together make 0x5.
constexpr uint8_t kRequestYaw = 0x1u;
constexpr uint8_t kRequestPitch = 0x2u;
constexpr uint8_t kRequestSnap = 0x4u;
} // namespace

// Stops the controller's property animation before following the reference object again, so the
// two do not compete. It does nothing while m_CameraInfluenceHeld is set.
void NextMainGameState::followCameraReference()
{
  if (m_CameraInfluenceHeld)
    return;
  if (CameraControllerComponent* controller = m_CameraController.getLive())
  {
    controller->stopAnimatingProperty(kAnimatedControllerProperty);
    controller->followReferenceObject();
  }
}

void NextMainGameState::updateCameraMode()
{
  followCameraReference();
}

// Works through the requests gathered since the last call in one go. With no bits set it leaves
// the controller type and the return timer alone.
void NextMainGameState::applyCameraRequests(bool p_Snap)
{
  if (m_CameraRequestFlags == 0u)
    return;
  // The weak pointer may have expired with a level change, so the cameras are looked up again
  // before the requests are applied.
  if (!m_CameraController.isValid())
    cacheCameraData();
  if (CameraControllerComponent* controller = m_CameraController.getLive())
  {
    // The type has to be saved before the switch to the free orbit, or the former type would be
    // lost.
    controller->m_SavedControllerType = static_cast<uint8_t>(controller->getCameraControllerType());
    controller->setCameraControllerType(kFreeOrbit);
    // Requests are stored in radians while the controller takes degrees: 1.5708 becomes about 90.
    if ((m_CameraRequestFlags & kRequestYaw) != 0u)
      controller->setDesiredYawLocal(m_RequestedCameraYaw * kDegreesPerRadian);
    if ((m_CameraRequestFlags & kRequestPitch) != 0u)
      controller->setDesiredPitch(m_RequestedCameraPitch * kDegreesPerRadian);
    followCameraReference();
    if (p_Snap || (m_CameraRequestFlags & kRequestSnap) != 0u)
    {
      controller->setTimeSinceLastUpdate(kLongAgo);
      controller->update(nullptr);
    }
  }
  // The bits are cleared even when no controller was found, so such requests are dropped and not
  // applied later to another camera.
  m_CameraRequestFlags = 0u;
  m_CameraReturnTimer = 0.5f;
}

// Turns the orbit to a local yaw of 180 degrees and finishes that turn at once, then hands the
// view back through the influence controller.
void NextMainGameState::leaveFaceCameraMode()
{
  m_FirstPersonView = false;
  followCameraReference();
  if (CameraControllerComponent* controller = m_CameraController.getLive())
  {
    controller->setCameraControllerType(kFreeOrbit);
    controller->setDesiredYawLocal(180.0f);
    controller->setTimeSinceLastUpdate(kLongAgo);
    controller->update(nullptr);
  }
  m_CameraReturnTimer -= 0.1f;
  // The influence controller stays alive for the rest of the switch.
  Ptr<InfluenceNodeControllerComponent> influence = m_CameraInfluence.lock();
  if (influence)
  {
    // The pose camera is made the default with no blend and updated at once. The third-person
    // default set further down then blends for 0.35 from this exact view; in the reverse order the
    // pose view would be the end and not the start.
    influence->setDefaultCameraName(kPoseDefaultCamera, 0.0f);
    influence->setTimeSinceLastUpdate(kLongAgo);
    influence->update(nullptr);
  }
  Level* level = LevelManager::getInstance()->getMainLevel();
  const CameraComponent* camera = m_Camera.getLive();
  if (level != nullptr && camera != nullptr)
    level->setActiveCamera(camera->getGameObject());
  if (influence)
    influence->setDefaultCameraName(kThirdPersonCamera, 0.35f);
  TimedActionSequenceManager::getInstance()->playActionSequence(kLeavePoseSequence, nullptr, 0u);
}

// The bits are added with OR, so the nodes already enabled in the mask stay enabled.
void NextMainGameState::enableInfluenceNodeBits()
{
  if (InfluenceNodeControllerComponent* influence = m_CameraInfluence.getLive())
    influence->setInfluenceNodeMask(influence->getInfluenceNodeMask() | 0x60u);
}

// The age is set first, so that the update after the configuration sync counts as long overdue and
// catches up in one step.
void NextMainGameState::resyncCameraInfluence()
{
  if (InfluenceNodeControllerComponent* influence = m_CameraInfluence.getLive())
  {
    influence->setTimeSinceLastUpdate(kResyncAge);
    influence->syncCameraConfiguration();
    influence->update(nullptr);
  }
}
} // namespace Vantrel
