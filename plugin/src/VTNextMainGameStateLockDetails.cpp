// What a lock change does beyond the target itself: the tutorial text and the pending tutorial
// sequence, the player's IK flag, where the player looks and aims, the lock-on camera's height
// and the free camera's field of view and distance after the lock ends.

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCameraComponent.h"
#include "TesselCoreCameraControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCorePhysicsSimulationComponent.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "VTApplicationModule.h"
#include "VTGameplay.h"
#include "VTLevelNames.h"
#include "VTNextMainGameState.h"
#include "VTRealTimeAnimation.h"
#include "VTWorldFrame.h"

#include <cmath>

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
const Name32 kLookAtBone("RigHead");
constexpr uint32_t kPhysicsFlagNoTarget = 0x400u;
constexpr uint32_t kFreeCameraType = 3u;
constexpr float kFreeCameraDistance = 435.0f;
constexpr float kQueuedAnimationBlend = 0.1f;
constexpr uint32_t kQueuedAnimationPriority = 999u;

// Null at any link, be it the object, its stats or the blueprint, comes out as null, so callers
// need only one test.
const CharacterStatsBlueprint* blueprintOf(const GameObject* p_Object)
{
  const CharacterStatsComponent* stats = p_Object != nullptr ? p_Object->findComponent<CharacterStatsComponent>() : nullptr;
  return stats != nullptr ? stats->getCharacterStatsBlueprint() : nullptr;
}

bool inIntroLevel()
{
  return LevelManager::getInstance()->getMainLevelName() == kIntroLevel;
}
} // namespace

void NextMainGameState::setLockIkFlag(bool p_NoTarget)
{
  PhysicsSimulationComponent* physics = m_PlayerObject != nullptr ? m_PlayerObject->findComponent<PhysicsSimulationComponent>() : nullptr;
  if (physics == nullptr)
    return;
  const uint32_t flags = physics->getFlags();
  // Only this one bit changes and the other physics flags are kept. The IK chains are set up again
  // afterwards, so that they are built with the new flag.
  physics->setFlags(p_NoTarget ? flags | kPhysicsFlagNoTarget : flags & ~kPhysicsFlagNoTarget);
  physics->initIKChains();
}

void NextMainGameState::prepareTargetLock()
{
  if (HardCodedGameplay* rules = HardCodedGameplay::getInstancePtr())
    rules->cancelPendingItemConversation();
  closeItemPickupPreview();
  Application* application = Application::getInstancePtr();
  ApplicationModule* module = application != nullptr ? application->getApplicationModule() : nullptr;
  // Asked only after the preview has closed, because closing may itself hide a pick-up text. What
  // is still showing then is moved, not removed.
  if (module != nullptr && module->isTutorialTextVisible())
    module->moveTutorialText();
}

// Points the camera, the movement and the player's gaze at the target. Without a blueprint the
// camera keeps its former height offset, and without an actor controller the rest is skipped.
void NextMainGameState::aimAtLockedTarget(GameObject* p_Target)
{
  const CharacterStatsBlueprint* blueprint = blueprintOf(p_Target);
  if (CameraControllerComponent* camera = m_CameraController.getLive(); camera != nullptr && blueprint != nullptr)
    camera->setEnemyHeightOffset(blueprint->m_CameraHeight);
  ActorControllerComponent* controller = actor();
  if (controller == nullptr)
    return;
  if (ActorControllerComponent::MovementInstanceController* movement = controller->getMovementInstanceController())
  {
    // A queued animation waiting behind a weight-consuming one plays at once when the lock
    // starts, so that the lock's movement set takes over without a pause.
    SkeletalAnimationComponent* animation = skeleton();
    // A null tracked object marks the start of a lock. When the player only switches targets it is
    // already set and queued animations are left alone, so this test has to come before
    // setTrackedObject.
    if (movement->m_TrackedObject == nullptr && animation != nullptr)
    {
      SkeletalAnimationSystem& system = animation->getAnimationSystem();
      if (SkeletalAnimationInstance* queued = system.getFirstQueuedAnimation();
          queued != nullptr && system.getFirstWeightConsumingAnimation() != nullptr)
      {
        // The short blend has to be set before the animation is started on the next line, or it
        // would come in with its former blend time.
        queued->setBlendInTime(kQueuedAnimationBlend);
        system._playQueuedAnimationIfApplicable(kQueuedAnimationPriority);
      }
    }
    movement->setTrackedObject(p_Target);
    // Outside the intro level the player strafes around the target unless sprinting. In the intro
    // level the setting is left as it was.
    if (!inIntroLevel())
      movement->m_StrafeTracked = !isPlayerSprinting();
  }
  // Without a blueprint, or with an invalid name, the bone is an empty name, which replaces the
  // one aimed at before.
  const Name32 aimedBone = blueprint != nullptr && blueprint->getName().valid() ? blueprint->getName() : Name32();
  controller->setLookAtTargetName(p_Target != nullptr ? p_Target->getName() : Name32(), kLookAtBone);
  controller->m_LookAtTarget = p_Target;
  controller->setCurrentAimedBone(aimedBone);
  controller->m_AimedBoneBlend = 0.0f;
}

// Serves both ends of a lock, so p_Target may be null here. What depends on the lock is worked out
// anew: camera sensitivity, the level's camera overrides and the cached movement speeds.
void NextMainGameState::settleLockChange(GameObject* p_Target)
{
  // A lock or an unlock starts the camera's settling over: it returns to its follow mode only
  // after the player has looked around again.
  m_CameraReturnTimer = 0.0f;
  applyCameraControllerSensitivity();
  if (HardCodedGameplay* rules = HardCodedGameplay::getInstancePtr())
    rules->applyLevelCameraOverrides(p_Target);
  cacheMovementSpeeds();
}

void NextMainGameState::releaseLockAim()
{
  if (CameraControllerComponent* camera = m_CameraController.getLive())
  {
    camera->m_CameraControllerType = kFreeCameraType;
    camera->m_EnemyNode = nullptr;
    // The state's own blend values and the camera's manual yaw and pitch are zeroed together.
    // Resetting only one side would leave them disagreeing about the adjustment.
    m_CameraBlendC = 0.0f;
    camera->setManualYawAdjust(0.0f);
    m_CameraBlendE = 0.0f;
    camera->setManualPitchAdjust(0.0f);
  }
  if (ActorControllerComponent* controller = actor())
  {
    controller->setLookAtTargetName(Name32());
    controller->setCurrentAimedBone(Name32());
    controller->m_AimedBoneBlend = 0.0f;
  }
}

// Does nothing during a finisher or in the intro level, so the view in use there is not
// overwritten.
void NextMainGameState::restoreFreeCameraView()
{
  if (isFinisherSequencePlaying() || inIntroLevel())
    return;
  CameraControllerComponent* camera = m_CameraController.getLive();
  animateOnRealTime(camera, Name32("LookAtDisplacement"),
                    Tessel::Foundation::NonRTTIAny(glm::vec3(0.0f, 155.0f, 0.0f), Name32("Vector3")), 0.1f, 1u);
  const Application* application = Application::getInstancePtr();
  const auto* module = application != nullptr ? dynamic_cast<const VantrelAppModule*>(application->getApplicationModule()) : nullptr;
  // The module gives the field of view in degrees and the camera takes radians: 60 becomes about
  // 1.047. If the module is of another type the field of view stays as it is, but the distance
  // below is still reset.
  if (CameraComponent* view = m_CinematicCamera.getLive(); view != nullptr && module != nullptr)
    view->setFOVy(module->getGameCameraFOV() * kDegreesToRadians);
  if (camera != nullptr)
    camera->setDesiredDistance(kFreeCameraDistance);
}
} // namespace Vantrel
