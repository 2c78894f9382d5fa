// Look input, camera return and pose mode: the look stick turns the free camera, which
// returns to following the player once the player stops looking around; while locked on it
// snaps the camera back to the lock-on view; in the face-the-camera pose mode it turns the
// character and tilts the pose camera instead.

#include "TesselCoreCombat.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreLevel.h"
#include "VTCameraNames.h"
#include "VTGameplay.h"
#include "VTInputDeviceKinds.h"
#include "VTMathUtil.h"
#include "VTNextMainGameState.h"
#include "VTWorldFrame.h"

#include <cmath>

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
// Look input takes one of three paths: a locked target is simply locked again, the pose mode turns
// the character and tilts the camera's parent, and otherwise the camera is switched to free orbit
// and turned. That last path starts m_CameraReturnTimer, which updateCameraAutoReturn counts down
// once the camera is still, handing the camera back to automatic following. enterFaceCameraMode
// sets the flag that sends later look input down the pose path.
const Name32 kPoseSequence(0xD04403E2u);
constexpr uint32_t kAutoFollow = 3u;
constexpr float kLookReturnDelay = 0.5f;

// Relocks the same target: the camera goes back into the lock-on view.
void relock(NextMainGameState& p_State)
{
  // The target must be read before unlocking clears it. Passing true stores the limb, which
  // setLockedTarget then finds again under the same name.
  GameObject* target = p_State.getLockedTarget();
  p_State.unlockTarget(true);
  p_State.setLockedTarget(target);
}

void rotateLocal(GameObject& p_Object, const glm::vec3& p_Euler)
{
  // The new rotation is multiplied on the right, so it turns about the object's own axes and not
  // the world's.
  p_Object.setWorldOrientation(p_Object.getWorldOrientation() * eulerAnglesToQuaternion(p_Euler));
}

float currentYawDegrees(const GameObject& p_Object)
{
  return quaternionToEulerAngles(p_Object.getWorldOrientation()).y * kDegreesPerRadian;
}
} // namespace

void NextMainGameState::onLookInput(float p_X, float p_Y)
{
  const bool finisherPlaying = isFinisherSequencePlaying();
  CameraControllerComponent* controller = m_CameraController.getLive();
  // Set again on every look during a finisher and cleared at the end of this method once the
  // sequence is past its first half second. The early returns in between leave it set.
  if (finisherPlaying && controller != nullptr)
    controller->m_FollowFlag = 1u;
  if (hasLockedTarget())
  {
    relock(*this);
    return;
  }
  if (p_X >= 0.5f || p_Y >= 0.5f)
  {
    if (HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr())
      gameplay->onLookInput();
  }
  if (m_AlternateStance && m_AnalogControl)
  {
    // The factor under the root scales the length by 0.2, so an input of length 2.5 gives 0.5 and
    // still passes, while (3, 4) gives 1 and is ignored. In this stance input from devices other
    // than the gamepad is ignored altogether.
    const float deflection = std::sqrt((p_X * p_X + p_Y * p_Y) * 0.04f);
    const uint32_t device = Globals::inputSystem != nullptr ? Globals::inputSystem->getInputDeviceTypeUsedLast() : 0u;
    if (deflection > 0.5f || device != kGamepadDevice)
      return;
  }
  if (m_FirstPersonView)
  {
    const CameraComponent* poseCamera = m_FirstPersonCamera.getLive();
    if (poseCamera != nullptr)
    {
      GameObject* cameraObject = poseCamera->getGameObject();
      // Pitch goes to the camera's parent and yaw to the player, so tilting the view does not tilt
      // the character.
      if (GameObject* parent = cameraObject != nullptr ? cameraObject->getParent() : nullptr)
        rotateLocal(*parent, glm::vec3(p_Y * m_FrameTime * 0.5f, 0.0f, 0.0f));
      if (m_PlayerObject != nullptr)
        rotateLocal(*m_PlayerObject, glm::vec3(0.0f, p_X * m_FrameTime * -0.5f, 0.0f));
      if (ActorControllerComponent* player = actor())
      {
        // The player was turned directly, so the controller's current and desired yaw are both
        // brought to the new heading; a stale desired yaw would turn the character back.
        player->syncCurrentYaw();
        if (m_PlayerObject != nullptr)
          player->setDesiredYaw(currentYawDegrees(*m_PlayerObject));
      }
    }
  }
  else if (controller != nullptr)
  {
    if (controller->getCameraControllerType() != kFreeOrbit)
    {
      // The old type has to be saved before it is replaced. Desired yaw and pitch then start from
      // the previous angles, so the orbit begins where the camera was.
      controller->m_SavedControllerType = static_cast<uint8_t>(controller->getCameraControllerType());
      controller->setCameraControllerType(kFreeOrbit);
      controller->setDesiredYaw(controller->getPreviousYaw());
      controller->setDesiredPitch(controller->getPreviousPitch());
      updateCameraMode();
    }
    m_CameraReturnTimer = kLookReturnDelay;
    // The look turns by radians; the camera takes degrees.
    controller->adjustYawBy(-(p_X * m_FrameTime * m_CameraSensitivity) * kDegreesPerRadian);
    controller->adjustPitchBy(-(p_Y * m_FrameTime * m_CameraSensitivity) * kDegreesPerRadian);
  }
  // Past its first half second the player may look around for the rest of the finisher.
  if (finisherPlaying && controller != nullptr && m_FinisherSequence != nullptr &&
      m_FinisherSequence->getSequenceName() == m_FinisherSequenceName && m_FinisherSequence->getCurrentTime() > 0.5f)
    controller->m_FollowFlag = 0u;
}

void NextMainGameState::updateCameraAutoReturn(float p_Seconds)
{
  CameraControllerComponent* controller = m_CameraController.getLive();
  if (controller == nullptr)
    return;
  const uint32_t type = controller->getCameraControllerType();
  // A lock that finds the camera in free orbit or automatic following is renewed. This can change
  // the camera type, so the next check reads it again instead of using the value from above.
  if (hasLockedTarget() && (type == kFreeOrbit || type == kAutoFollow))
    relock(*this);
  // At a desired distance of 200 or less the free camera stays as it is.
  if (controller->getCameraControllerType() != kFreeOrbit || !(controller->m_DesiredDistance > 200.0f))
    return;
  // Still means that both angles are within one degree of their previous values. Movement pauses
  // the countdown but does not restart it; look input does that.
  const bool still = std::fabs(controller->getDesiredYaw() - controller->getPreviousYaw()) < 1.0f &&
                     std::fabs(controller->getDesiredPitch() - controller->getPreviousPitch()) < 1.0f;
  if (!still || !(m_CameraReturnTimer > 0.0f) ||
      TimedActionSequenceManager::getInstance()->isSomeActionSequencePlayingThatNeedsCutsceneGameState())
    return;
  m_CameraReturnTimer -= p_Seconds;
  if (m_CameraReturnTimer > 0.0f)
    return;
  controller->setCameraControllerType(kAutoFollow);
  updateCameraMode();
  // A steep camera has farther to swing back, so beyond 35 degrees of pitch the blend takes 2
  // instead of 0.5.
  m_CameraBlendTime = std::fabs(controller->getDesiredPitch()) > 35.0f ? 2.0f : 0.5f;
}

void NextMainGameState::enterFaceCameraMode()
{
  m_FirstPersonView = true;
  const InfluenceNodeControllerComponent* influence = m_CameraInfluence.getLive();
  const GameObject* influenceObject = influence != nullptr ? influence->getGameObject() : nullptr;
  // The player is turned half a circle from the influence object's yaw. Without that object the
  // yaw is 0 and the player ends up at 180 degrees.
  const float yaw = influenceObject != nullptr ? quaternionToEulerAngles(influenceObject->getWorldOrientation()).y : 0.0f;
  ActorControllerComponent* player = actor();
  if (player != nullptr)
    player->setDesiredYaw((yaw + kPi) * kDegreesPerRadian);
  if (m_PlayerObject != nullptr)
    m_PlayerObject->setWorldOrientation(glm::angleAxis(yaw + kPi, glm::vec3(0.0f, 1.0f, 0.0f)));
  // Follows the change of orientation, so that the controller picks up the new heading and not the
  // old one.
  if (player != nullptr)
    player->syncCurrentYaw();
  const CameraComponent* poseCamera = m_FirstPersonCamera.getLive();
  if (Level* level = LevelManager::getInstance()->getMainLevel(); level != nullptr && poseCamera != nullptr)
    level->setActiveCamera(poseCamera->getGameObject(), 0.2f);
  updateCameraMode();
  if (player != nullptr)
    player->setMoveDirection(glm::vec3(0.0f), 0.0f);
  TimedActionSequenceManager::getInstance()->playActionSequence(kPoseSequence, nullptr, 0u);
}
} // namespace Vantrel
