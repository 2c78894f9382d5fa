// The key-driven state's camera steps of the frame: the orbit turned by the look keys and its
// return to the saved controller type, the lock-on camera with its distance, the manual offsets
// that follow the limb aim, the photo-mode and debug fly cameras, the scripted influence camera
// with the HUD fading against it, the bobbing while moving, and keeping or dropping the lock.

#include "VTKeyMainGameStateInput.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCameraComponent.h"
#include "TesselCoreCameraControllerComponent.h"
#include "TesselCoreCameraShake.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreConversation.h"
#include "TesselCoreCursor.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreInfluenceNodeControllerComponent.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLevel.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCorePhysics.h"
#include "TesselMath2.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTApplicationModule.h"
#include "VTHUD3D.h"
#include "VTWorldFrame.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace Vantrel
{
using namespace Tessel::Core;
using namespace KeyInput;

namespace
{
// This one node works in two opposite ways: updateCameraInfluence acts only while it is the
// influence node, and updateInfluenceHud hides the indicator for it.
const Name32 kScriptedInfluenceNode(0xB58BEFF2u);
const Name32 kIgnoredInfluenceNode(0x6F6777FDu);
const Name32 kInfluenceTargets[2] = {Name32(0x002BA89Bu), Name32(0x541467D2u)};
const Name32 kMaxInfluenceCamera("MaxInfluenceCamera");
const Name32 kGlobalSmoothTimeCamera("GlobalSmoothTimeCamera");
const Name32 kGlobalSmoothTime(0x9D4D8B3Eu);
const Name32 kDesiredDistance("DesiredDistance");
const Name32 kDesiredPitch("DesiredPitch");
const Name32 kLookedAroundVariable(0xEAEC1E17u);
const Name32 kRollAlias("roll");

// Callers subtract two opposite keys to get a signed axis, so equal values on both cancel to zero.
float virtualKey(uint32_t p_Key) { return InputSystem::getVirtualKeyStatusArray()[p_Key]; }
float rawKey(uint32_t p_Key) { return InputSystem::getKeyStatusArray()[p_Key]; }

// Properties are text and only the exact value "true" counts. A missing application, a different
// module type or an absent property all read as off.
bool settingOn(Name32 p_Property)
{
  const Application* application = Application::getInstancePtr();
  VantrelAppModule* module = application != nullptr ? dynamic_cast<VantrelAppModule*>(application->getApplicationModule()) : nullptr;
  return module != nullptr && module->hasProperty(p_Property) && module->getPropertyValue(p_Property) == "true";
}

// Every camera animation runs on real time, off the game clock.
void animateTo(Tessel::Core::Object* p_Object, Name32 p_Property, float p_Target, float p_Seconds, uint32_t p_Mode)
{
  if (p_Object == nullptr)
    return;
  if (Interpolator* animation = p_Object->animate(p_Property, p_Target, p_Seconds, p_Mode))
    animation->setClock(nullptr);
}

// The camera the influence controller falls back to, by its name in the main level.
GameObject* defaultCamera(const InfluenceNodeControllerComponent* p_Controller)
{
  // The lookup runs on each call, and the result is null without a controller or a main level, so
  // callers check it before use.
  const Level* level = LevelManager::getInstance()->getMainLevel();
  return p_Controller != nullptr && level != nullptr ? level->getByName(p_Controller->m_DefaultCameraName) : nullptr;
}

// True only while some instance waits for a choice; a conversation in any other state does not
// count, so it neither blocks the look keys nor frees the cursor.
bool conversationRunning()
{
  const ConversationManager* conversations = ConversationManager::getInstance();
  if (conversations == nullptr)
    return false;
  for (const ConversationInstance& instance : conversations->getInstances())
  {
    if (instance.getInstanceState() == ConversationInstance::kWaitingForChoice)
      return true;
  }
  return false;
}

bool cutscenePlaying() { return TimedActionSequenceManager::getInstance()->isSomeActionSequencePlayingThatNeedsCutsceneGameState(); }

// Height is ignored and the root is skipped, so callers must compare with squared distances: 300
// apart in x and 400 in z gives 250000, which is 500 squared.
float horizontalDistanceSquared(const GameObject& p_A, const GameObject& p_B)
{
  const glm::vec3 apart = p_A.getWorldPosition() - p_B.getWorldPosition();
  return apart.x * apart.x + apart.z * apart.z;
}

const CharacterStatsBlueprint* blueprintOf(const GameObject* p_Object)
{
  const CharacterStatsComponent* stats = p_Object != nullptr ? p_Object->findComponent<CharacterStatsComponent>() : nullptr;
  return stats != nullptr ? stats->getCharacterStatsBlueprint() : nullptr;
}

// Look keys ease in: a half deflection gives half, a quarter gives 0.15625.
float shapeLook(float p_Value)
{
  // The curve works on the magnitude and copysign restores the direction. It is meant for -1 to 1:
  // full deflection stays 1, but an input of 1.5 would come out as 0.
  const float c = std::fabs(p_Value);
  return std::copysign(3.0f * c * c - 2.0f * c * c * c, p_Value);
}
} // namespace

// The current type is saved before it is overwritten, because updateCameraLook returns to it
// later. Both callers rule out type 1 first; calling this while already in orbit would save orbit
// as the type to return to.
void MainGameState::switchCameraToOrbit(CameraControllerComponent& p_Camera, float p_ReturnDelay)
{
  p_Camera.m_SavedControllerType = static_cast<uint8_t>(p_Camera.getCameraControllerType());
  p_Camera.setCameraControllerType(1u);
  // Starting from the angles the camera already had keeps the switch from swinging the view
  // towards an old desired angle.
  p_Camera.setDesiredYaw(p_Camera.getPreviousYaw());
  p_Camera.setDesiredPitch(p_Camera.getPreviousPitch());
  applyCameraControllerSensitivity();
  m_CameraReturnDelay = p_ReturnDelay;
}

void MainGameState::updatePhotoModeCamera(float p_Seconds)
{
  if (!m_CameraEditMode)
    return;
  // Runs on every call in edit mode, and takes the walking bob's effect with it; updateCameraShake
  // creates a new one when its weak reference is no longer live.
  if (Level* level = LevelManager::getInstance()->getMainLevel())
    level->getCameraShakeEffectManager().clearAllEffects();
  CameraControllerComponent* controller = m_CameraController.getLive();
  CameraComponent* camera = m_Camera.getLive();
  glm::vec3 input(virtualKey(kMoveRight) - virtualKey(kMoveLeft), 0.0f, virtualKey(kMoveBackward) - virtualKey(kMoveForward));
  // The keys are turned from the camera's frame into the world here and then into the tracked
  // object's frame below. Only x and z are used afterwards, so with an upright tracked object and
  // a camera pitched 60 degrees, the forward key moves at half speed.
  if (camera != nullptr && camera->getGameObject() != nullptr)
    input = camera->getGameObject()->getWorldOrientation() * input;
  const ActorControllerComponent* actor = m_PlayerActorController.getLive();
  const ActorControllerComponent::MovementInstanceController* movement = actor != nullptr ? actor->getMovementInstanceController() : nullptr;
  if (movement != nullptr && movement->m_TrackedObject != nullptr)
    input = glm::inverse(movement->m_TrackedObject->getWorldOrientation()) * input;
  // Two key pairs feed the same axis, so holding both raise keys doubles the speed.
  const float up = rawKey(248u) - rawKey(249u) + rawKey(16u) - rawKey(18u);
  if (camera != nullptr)
  {
    // Angles are in radians: the limits are 20 and 60 degrees, and one fully pressed key crosses
    // that range in about 2.8 seconds.
    const float fov = camera->getFOVy() + p_Seconds * 0.25f * (rawKey(250u) - rawKey(251u)) + p_Seconds * 0.25f * (rawKey(46u) - rawKey(47u));
    camera->setFOVy(std::clamp(fov, 0.34906584f, 1.0471976f));
  }
  if (controller == nullptr)
    return;
  glm::vec3 look = controller->getLookAtDisplacement();
  look.x += p_Seconds * input.x * 200.0f;
  look.y += p_Seconds * up * 200.0f;
  look.z += p_Seconds * input.z * 200.0f;
  if (up != 0.0f)
  {
    const glm::vec3 target = controller->getTargetPosition();
    float floor = 0.0f;
    // The probe starts 20 above the target, and the bound keeps the look-at point at least 20
    // above the floor found. With the target at 100 and the floor at 50, look.y may not go below
    // -30, which puts the point at 70.
    if (PhysXHelper::findNearestFloorBelow(glm::vec3(target.x, target.y + 20.0f, target.z), floor, 200.0f, 0x7FFFFFF7u, nullptr))
      look.y = std::max(look.y, floor + 20.0f - target.y);
    else if (look.y > 100.0f)
      look.y = 100.0f;
  }
  controller->setLookAtDisplacement(glm::clamp(look, glm::vec3(-100.0f), glm::vec3(100.0f)));
}

// Leaves type 3 for the orbit when the camera has been pushed in to under 35 percent of its
// desired distance: with 600 wanted, below 210. The short delay lets the saved type come back soon
// after the view settles.
void MainGameState::updateCloseRangeFallback()
{
  CameraControllerComponent* controller = m_CameraController.getLive();
  if (controller == nullptr || controller->getCurrentDistance() >= 0.35f * controller->getDesiredDistance() ||
      getLockedTarget() != nullptr || controller->getCameraControllerType() != 3u || m_CameraEditMode)
    return;
  switchCameraToOrbit(*controller, 0.1f);
}

void MainGameState::updateCameraInfluence()
{
  InfluenceNodeControllerComponent* influence = m_InfluenceNodeController.getLive();
  if (influence == nullptr)
    return;
  const GameObject* node = influence->getCameraInfluenceNode();
  // Only the scripted camera gives way to the influence of a locked target.
  if (node == nullptr || node->getName() != kScriptedInfluenceNode)
    return;
  const GameObject* target = getLockedTarget();
  const bool influencing = target != nullptr && (target->getName() == kInfluenceTargets[0] || target->getName() == kInfluenceTargets[1]);
  // The two thresholds leave a gap in which neither branch runs, so a blend under way is not
  // restarted every frame. A lock dropped at an influence of 0.5 is not blended back until the
  // influence reaches 0.9.
  if (influencing && influence->m_Influence < 0.1f)
  {
    influence->setMaxInfluenceCamera(0.1f);
    animateTo(influence, kMaxInfluenceCamera, 1.0f, 0.35f, 0u);
  }
  else if (!influencing && influence->m_Influence >= 0.9f)
  {
    influence->setMaxInfluenceCamera(0.9f);
    animateTo(influence, kMaxInfluenceCamera, 0.0f, 0.35f, 0u);
  }
}

void MainGameState::updateInfluenceHud()
{
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  Tessel::UI3D::Shape* shape = shapes != nullptr ? shapes->getShapeByName(m_InfluenceIndicatorShapeId.getName()) : nullptr;
  const InfluenceNodeControllerComponent* influence = m_InfluenceNodeController.getLive();
  if (shape == nullptr || influence == nullptr)
    return;
  const GameObject* node = influence->getCameraInfluenceNode();
  // Both named nodes are excluded, and a live locked node is needed as well; an influence node
  // alone does not show the indicator.
  const bool visible = node != nullptr && node->getName() != kScriptedInfluenceNode && node->getName() != kIgnoredInfluenceNode &&
                       m_LockedTargetNode.getLive() != nullptr;
  shape->setVisible(visible);
  HUD3D* hud = HUD3D::getInstancePtr();
  if (hud == nullptr)
    return;
  // The HUD fades as the influence grows: 0.75 leaves an alpha of 0.25. When the indicator is
  // hidden, full alpha returns in one step, which also overrides a lower alpha set elsewhere.
  if (visible)
    hud->setHudAlpha(1.0f - influence->m_Influence);
  else if (hud->getHudAlpha() < 1.0f)
    hud->setHudAlpha(1.0f);
}

void MainGameState::updateCollisionSmoothing()
{
  const CameraControllerComponent* controller = m_CameraController.getLive();
  InfluenceNodeControllerComponent* influence = m_InfluenceNodeController.getLive();
  if (controller == nullptr || influence == nullptr || controller->getCameraControllerType() != 4u)
    return;
  const float smooth = influence->getGlobalSmoothTimeCamera();
  const bool collided = controller->m_CollidedLastUpdate;
  // A collision wants a quick camera; without one a slow blend goes back to the quick one too.
  if ((collided && smooth < 0.5f) || (!collided && smooth > 0.2f && smooth < 0.6f))
  {
    influence->stopAnimatingProperty(kGlobalSmoothTime);
    influence->setGlobalSmoothTimeCamera(0.2f);
  }
}

// Keeps the movement controller's tracked object in step with the lock, drops a lock that is too
// close, and switches between orbit and lock-on camera by distance. Without a target it tries to
// take back the pending one.
void MainGameState::updateTrackedEnemy()
{
  ActorControllerComponent* actor = m_PlayerActorController.getLive();
  ActorControllerComponent::MovementInstanceController* movement = actor != nullptr ? actor->getMovementInstanceController() : nullptr;
  if (movement == nullptr)
    return;
  CameraControllerComponent* controller = m_CameraController.getLive();
  const uint32_t type = controller != nullptr ? controller->getCameraControllerType() : 0u;
  // The type reads as 0 without a controller, so a value of 4 or 5 also proves that the pointer
  // used below is not null.
  if (getLockedTarget() == nullptr && (type == 4u || type == 5u))
  {
    NodeComponent* enemy = controller->getEnemyNodeComponent().getLive();
    if (enemy != nullptr)
      movement->setTrackedObject(enemy->getGameObject());
  }
  GameObject* target = getLockedTarget();
  if (target == nullptr || m_Player == nullptr)
  {
    updatePendingLock();
    return;
  }
  const float distance = horizontalDistanceSquared(*m_Player, *target);
  const CharacterStatsBlueprint* blueprint = blueprintOf(target);
  // A target without a blueprint gets 0 for both distances, so it is neither released for being
  // close nor able to change the camera type.
  const float lockOnDistance = blueprint != nullptr ? blueprint->m_LockOnCameraDistance : 0.0f;
  const float release = blueprint != nullptr ? blueprint->getLockBreakDistance() : 0.0f;
  if (distance < release * release)
  {
    // Too close to keep: the lock moves on and this target is taken again once it is far enough.
    m_PendingLockTarget = target->getComponent<NodeComponent>();
    // The pending target is stored before this call because the call gives up the current lock.
    // updatePendingLock accepts the stored target only while the timer set next is above zero.
    switchTargetOrUnlock();
    m_TargetTimer = 5.0f;
  }
  else if (lockOnDistance > 0.000001f && controller != nullptr)
  {
    const float far = lockOnDistance + 100.0f;
    // Entering and leaving use different distances so the camera does not flip at the border. With
    // a lock-on distance of 500, type 4 starts beyond 600 and ends below 500; in between, the
    // current type stays.
    if (distance >= lockOnDistance * lockOnDistance && distance > far * far && type != 4u && type != 5u)
    {
      controller->setCameraControllerType(4u);
      if (InfluenceNodeControllerComponent* influence = m_InfluenceNodeController.getLive())
      {
        // The blend starts from a slow 0.6 and eases down to 0.2 in half a second. A smooth time
        // already above 0.5 is kept as the starting point.
        if (influence->getGlobalSmoothTimeCamera() <= 0.5f)
          influence->setGlobalSmoothTimeCamera(0.6f);
        animateTo(influence, kGlobalSmoothTimeCamera, 0.2f, 0.5f, 6u);
      }
      animateTo(controller->getGameObject(), kDesiredDistance, 435.0f, 0.5f, 0u);
    }
    else if (distance < lockOnDistance * lockOnDistance && type == 4u)
    {
      const GameObject* cameraObject = controller->getGameObject();
      // The orbit takes its yaw from where the camera looks now, converted from radians to
      // degrees, so that leaving the lock-on camera does not turn the view.
      if (cameraObject != nullptr)
        controller->setDesiredYaw(Tessel::Math2::getYaw(cameraObject->getWorldOrientation(), true).m_Value * kDegreesPerRadian);
      controller->setCameraControllerType(1u);
      animateTo(controller->getGameObject(), kDesiredDistance, 600.0f, 0.5f, 0u);
    }
  }
  Name32 bone = blueprint != nullptr ? blueprint->m_CameraReferenceBone : Name32();
  // The blueprint's bone comes first, then the actor's look-at bone. With no blueprint nothing is
  // written, and the bone set earlier stays.
  if (!bone.valid() && actor->getLookAtBoneName().valid())
    bone = actor->getLookAtBoneName();
  if (blueprint != nullptr)
    movement->setTrackedObjectBoneName(bone);
}

// Retakes the target that updateTrackedEnemy let go for being too close, once it is at least the
// release distance away, still active and lockable. Without that distance test the lock would be
// dropped again at once.
void MainGameState::updatePendingLock()
{
  NodeComponent* node = m_PendingLockTarget.getLive();
  GameObject* target = node != nullptr ? node->getGameObject() : nullptr;
  if (m_TargetTimer <= 0.0f || target == nullptr || m_Player == nullptr || !target->isActive())
    return;
  const CharacterStatsComponent* stats = target->findComponent<CharacterStatsComponent>();
  const CharacterStatsBlueprint* blueprint = blueprintOf(target);
  const float release = blueprint != nullptr ? blueprint->getLockBreakDistance() : 0.0f;
  if (stats == nullptr || !stats->getLockable() || horizontalDistanceSquared(*m_Player, *target) < release * release)
    return;
  lockOnTarget(target, 1.0f, 7);
  // The lock may not have been taken, so the pending target is cleared only once it is the locked
  // one; otherwise later calls try again until the timer runs out.
  if (getLockedTarget() == target)
    m_PendingLockTarget = nullptr;
}

// Handles three cases: the free camera turned by its own keys, types other than 4 and 5 turned
// directly with a timed return from orbit, and type 4 given small manual offsets. Type 5 takes no
// look input here.
void MainGameState::updateCameraLook(float p_Seconds)
{
  float x = shapeLook(virtualKey(kLookLeft) - virtualKey(kLookRight));
  float y = shapeLook(virtualKey(kLookUp) - virtualKey(kLookDown));
  if (m_FreeCameraActive)
  {
    GameObject* camera = defaultCamera(m_InfluenceNodeController.getLive());
    if (NodeComponent* node = camera != nullptr ? camera->findComponent<NodeComponent>() : nullptr)
    {
      node->pitch(p_Seconds * (virtualKey(kLookCamUp) - virtualKey(kLookCamDown)) * m_LookSensitivity, 0);
      node->yaw(p_Seconds * (virtualKey(kLookCamLeft) - virtualKey(kLookCamRight)) * m_LookSensitivity, 1);
    }
    return;
  }
  CameraControllerComponent* controller = m_CameraController.getLive();
  if (controller == nullptr || !controller->getCameraMoveFlag())
    return;
  const uint32_t type = controller->getCameraControllerType();
  if (type != 4u && type != 5u)
  {
    // While a choice is pending, devices other than the pad do not turn the camera, since
    // updateConversationCursor has freed the cursor. Otherwise real look input stops a running
    // pitch animation, which would work against the player.
    if (conversationRunning() && inputDevice() != kDevicePad)
      x = y = 0.0f;
    else if ((x != 0.0f || y != 0.0f) && controller->getGameObject() != nullptr)
      controller->getGameObject()->stopAnimatingProperty(kDesiredPitch);
    if (m_PadDirectionalSkill)
      x = y = 0.0f;
    const bool input = x != 0.0f || y != 0.0f;
    // A camera within 100 of the target holds back the return just as input does, but only real
    // input switches to the orbit.
    if (input || controller->getLastDistanceToTarget() < 100.0f)
    {
      if (input && controller->getCameraControllerType() != 1u && !m_CameraEditMode)
        switchCameraToOrbit(*controller, 0.5f);
    }
    else if (controller->getCameraControllerType() == 1u && controller->getDesiredDistance() > 200.0f)
    {
      // While the camera is still a degree or more from its desired angles, the delay is set back
      // to 0.1, so the countdown starts only after the view has settled. This also shortens the
      // 0.5 given on look input.
      if (std::fabs(controller->getDesiredYaw() - controller->getPreviousYaw()) >= 1.0f ||
          std::fabs(controller->getDesiredPitch() - controller->getPreviousPitch()) >= 1.0f)
        m_CameraReturnDelay = 0.1f;
      else if (m_CameraReturnDelay > 0.0f && !cutscenePlaying())
      {
        m_CameraReturnDelay -= p_Seconds;
        // The return happens on the frame the delay crosses zero. Afterwards the delay is no
        // longer positive, so this block stays idle until something sets it again.
        if (m_CameraReturnDelay <= 0.0f)
        {
          controller->setCameraControllerType(controller->m_SavedControllerType);
          applyCameraControllerSensitivity();
          m_SlopePitchPause = std::fabs(controller->getDesiredPitch()) > 35.0f ? 2.0f : 0.5f;
          if (controller->getCameraControllerType() == 2u)
            controller->setDesiredYaw(0.0f);
        }
      }
    }
    const ActorControllerComponent* actor = m_PlayerActorController.getLive();
    const SkillInstance* running = actor != nullptr ? actor->getCurrentSkillInstance() : nullptr;
    // Without a lock, the first 0.35 seconds of a skill hold the camera still, except for skills
    // whose cooldown alias is the roll.
    const bool turning = getLockedTarget() != nullptr || running == nullptr ||
                         (running->getSkill() != nullptr && running->getSkill()->getCooldownAlias() == kRollAlias) ||
                         running->getCurrentTime() >= 0.35f;
    if (turning)
    {
      // The sensitivity is in radians per second and the controller takes degrees: a sensitivity
      // of 2 at full deflection for 0.01 seconds turns 0.02 radians, about 1.15 degrees.
      controller->adjustPitchBy(-(m_LookSensitivity * y * p_Seconds) * kDegreesPerRadian);
      controller->adjustYawBy(m_LookSensitivity * x * p_Seconds * kDegreesPerRadian);
      TimedActionSequenceInstance* interaction = interactionSequence;
      // The limit is on the squared length, so the shaped deflection must exceed 0.1, about 0.2 on
      // the key itself. Looking around in the sequence's first half second does not count.
      if (x * x + y * y > 0.01f && interaction != nullptr && interaction->isPlaying() && interaction->getCurrentTime() > 0.5f)
      {
        if (GenericDataComponent* data = m_PlayerGenericData.getLive())
          data->setVariable(kLookedAroundVariable, Tessel::Foundation::NonRTTIAny(true, Name32("Bool")));
      }
    }
    return;
  }
  if (type != 4u)
    return;
  if (Cursor::isLocked())
  {
    x -= m_ManualLookOffset[0];
    y -= m_ManualLookOffset[1];
  }
  if (manualCameraAdjustDisabled)
    return;
  // After the keys are released, the code below first sets the angles to zero; a later call then
  // reaches this branch, which clears the controller's offsets and hands the adjust switch back to
  // the setting.
  if (x * x + y * y < 1e-12f && std::fabs(m_FreeLookYaw) < 0.01f && std::fabs(m_FreeLookPitch) < 0.01f && !m_AimInputValid)
  {
    controller->setManualYawPitchAdjustEnabled(settingOn(Name32("CameraRotationAdjustEnabled")));
    controller->setManualYawAdjust(0.0f);
    controller->setManualPitchAdjust(0.0f);
    return;
  }
  float yawCandidate = 0.0f;
  float pitchCandidate = 0.0f;
  float pitchBeforeRule = 0.0f;
  if (m_AimInputValid)
  {
    yawCandidate = -0.1f * m_AimInput[0];
    pitchCandidate = 0.1f * m_AimInput[1];
    pitchBeforeRule = pitchCandidate;
  }
  else
  {
    // Full deflection gives 0.125 radians, about 7 degrees, so the keys only lean the view around
    // the lock.
    yawCandidate = 0.125f * x;
    pitchCandidate = 0.125f * y;
    pitchBeforeRule = pitchCandidate;
    // Looking almost straight down gives no pitch target, but pitchBeforeRule keeps the input so
    // that the spring below still knows a key is held.
    if (y < -0.5f && std::fabs(0.125f * x) < 0.01f)
      pitchCandidate = 0.0f;
  }
  m_FreeLookYawTarget = yawCandidate;
  m_FreeLookPitchTarget = -pitchCandidate;
  // Zone 2 allows no pitch offset at all; zone 0 blocks only the positive one, which comes from
  // looking down.
  if (m_TargetedHitZone == 2 || (m_TargetedHitZone == 0 && m_FreeLookPitchTarget > 0.0f))
    m_FreeLookPitchTarget = 0.0f;
  // The spring runs only when a rule has zeroed the target while pitch input is still held. On a
  // plain release pitchBeforeRule is zero, and the pitch jumps to its target in the other branch.
  if (m_FreeLookPitchTarget == 0.0f && m_FreeLookPitch > 0.0f && pitchBeforeRule != 0.0f)
  {
    // The pitch springs back to level at rate 4.
    const float omega = 4.0f;
    const float step = omega * p_Seconds;
    // Critically damped step towards zero, where e approximates exp(-step) and stays stable on
    // long frames. A pitch of 0.1 at rest after 0.1 seconds: step is 0.4, e about 0.67, temp 0.04,
    // and the new pitch about 0.094. The velocity must carry over to the next frame.
    const float e = 1.0f / (1.0f + step + 0.48f * step * step + 0.235f * step * step * step);
    const float change = m_FreeLookPitch;
    const float temp = (m_FreeLookPitchVelocity + omega * change) * p_Seconds;
    m_FreeLookPitchVelocity = (m_FreeLookPitchVelocity - omega * temp) * e;
    m_FreeLookPitch = (change + temp) * e;
  }
  else
  {
    m_FreeLookPitchVelocity = 0.0f;
    m_FreeLookPitch = m_FreeLookPitchTarget;
  }
  m_FreeLookYaw = m_FreeLookYawTarget;
  // An axis that is not synced keeps the offset the controller already has.
  if (m_LimbTargetSyncedToCamHorz)
    controller->setManualYawAdjust(m_FreeLookYaw * kDegreesPerRadian);
  if (m_LimbTargetSyncedToCamVert)
    controller->setManualPitchAdjust(m_FreeLookPitch * kDegreesPerRadian);
  controller->setManualYawPitchAdjustEnabled(false);
}

void MainGameState::moveDebugFlyCamera(float p_Seconds)
{
  if (!m_FreeCameraActive)
    return;
  GameObject* camera = defaultCamera(m_InfluenceNodeController.getLive());
  NodeComponent* node = camera != nullptr ? camera->findComponent<NodeComponent>() : nullptr;
  if (node == nullptr)
    return;
  // The axes are not normalised, so moving along two of them at once is about 1.41 times as fast
  // as along one.
  const glm::vec3 keys(virtualKey(kMoveCamRight) - virtualKey(kMoveCamLeft), virtualKey(kMoveCamUp) - virtualKey(kMoveCamDown),
                       virtualKey(kMoveCamBackward) - virtualKey(kMoveCamForward));
  node->move(keys * (p_Seconds * 850.0f), 0);
}

void MainGameState::updateConversationCursor()
{
  if (!conversationRunning() || inputDevice() == kDevicePad)
    return;
  if (Cursor::isLocked())
    Cursor::setLocked(false);
  Cursor::setVisible(true);
}

// The order matters: updateCameraShake first resets the effect to zero intensity, and the walking
// strength is written over it here. When bobbing is inactive the early return leaves that zero in
// place.
void MainGameState::updateCameraBobbing(float p_Seconds)
{
  updateCameraShake();
  if (!isCameraBobbingActive())
    return;
  CameraShakeEffect* effect = m_CameraShakeEffect.getLive();
  const CharacterControllerComponent* character = m_Player != nullptr ? m_Player->findComponent<CharacterControllerComponent>() : nullptr;
  // A frame of zero length counts as standing still, which avoids dividing by zero.
  const float speed = character != nullptr && p_Seconds > 0.0f ? glm::length(character->getLastDisplacement()) / p_Seconds : 0.0f;
  // A speed of 500 gives 0.4. With a lock it falls to 0.08, and in actor state 9 with a lock it
  // rises again to 0.64. The limit of 2.5 is reached at 3125 without a lock.
  float bobbing = speed * 0.0008f;
  const bool locked = getLockedTarget() != nullptr;
  if (locked)
    bobbing *= 0.2f;
  const ActorControllerComponent* actor = m_PlayerActorController.getLive();
  if (actor != nullptr && actor->getActorState() != 9u)
  {
    if (effect != nullptr)
      effect->setAmplitude(glm::vec3(0.1f, 0.1f, 0.125f));
  }
  else if (locked)
    bobbing *= 8.0f;
  bobbing = std::clamp(bobbing, 0.0f, 2.5f);
  m_ShakeIntensity = smoothDamp(m_ShakeIntensity, bobbing, m_ShakeIntensityVelocity, 0.5f, p_Seconds);
  if (effect != nullptr)
    effect->setIntensity(0.1f * m_ShakeIntensity);
}

// Makes sure an effect exists and writes its full setup again on each call, so a newly created
// effect and an old one are in the same state before the bob is applied.
void MainGameState::updateCameraShake()
{
  Level* level = LevelManager::getInstance()->getMainLevel();
  if (level == nullptr)
    return;
  // The level's manager owns the effect; the state only watches it.
  if (m_CameraShakeEffect.getLive() == nullptr)
    m_CameraShakeEffect = level->getCameraShakeEffectManager().createEffect();
  CameraShakeEffect* effect = m_CameraShakeEffect.getLive();
  if (effect == nullptr)
    return;
  // A bob without end on the game camera; the walk gives it its strength (updateCameraBobbing).
  effect->setCameraName(Name32("gameCamera"));
  effect->setMode(2);
  effect->setDuration(-1.0f);
  effect->setStartTime(0.0f);
  effect->setFrequencies(3.0f, 1.9f, 2.5f);
  effect->setAmplitude(glm::vec3(isCameraBobbingActive() ? 0.1f : 0.0f));
  effect->setRotationAmplitude(glm::vec3(0.0f));
  effect->setNoiseOffset(glm::vec3(0.0f));
  effect->setIntensity(0.0f);
}

bool MainGameState::isCameraBobbingActive() const
{
  const InfluenceNodeControllerComponent* influence = m_InfluenceNodeController.getLive();
  // No influence controller counts as no influence; from half influence upwards the bob stops.
  return m_CameraBobbingEnabled && (influence == nullptr || influence->m_Influence < 0.5f);
}

// Runs while either the lock-on camera or a locked target remains, since one can outlast the
// other. It first decides whether the enemy is lost, and only for a kept enemy updates the pitch
// and the hit zones.
void MainGameState::updateLockOn(float p_Seconds)
{
  CameraControllerComponent* controller = m_CameraController.getLive();
  const uint32_t type = controller != nullptr ? controller->getCameraControllerType() : 0u;
  if (type != 4u && type != 5u && getLockedTarget() == nullptr)
    return;
  WeakPtr<NodeComponent> enemyRef = controller != nullptr ? controller->getEnemyNodeComponent() : WeakPtr<NodeComponent>();
  m_LockedLookIdleTime += p_Seconds;
  NodeComponent* enemy = enemyRef.getLive();
  GameObject* enemyObject = enemy != nullptr ? enemy->getGameObject() : nullptr;
  const CharacterStatsComponent* stats = enemyObject != nullptr ? enemyObject->findComponent<CharacterStatsComponent>() : nullptr;
  bool lost = false;
  // A running release delay skips the loss tests, so the lock camera stays through it. An enemy
  // without stats is judged by the scene graph alone.
  if (m_LockReleaseDelay <= 0.0f)
  {
    if (enemyObject == nullptr)
      lost = true;
    else if (stats != nullptr && stats->getHealth() <= 0.0f)
      lost = true;
    else
      lost = !enemyObject->isInActiveSceneGraph();
  }
  if (lost)
  {
    if (settingOn(Name32("AutoSwitchLockOn")) && !cutscenePlaying() && lockOnNearestTarget(500.0f, Tessel::Math2::Radian(kFullTurn), true))
    {
      const GameObject* target = getLockedTarget();
      // A new target more than 750 above or below the player is not accepted, and the code goes on
      // to the release below. Without a target or player to compare, the switch stands.
      if (target == nullptr || m_Player == nullptr || std::fabs(target->getWorldPosition().y - m_Player->getWorldPosition().y) <= 750.0f)
        return;
    }
    const float sideways = virtualKey(kLookRight) - virtualKey(kLookLeft);
    const float upwards = virtualKey(kLookUp) - virtualKey(kLookDown);
    // Looking around by more than half deflection puts the release off for a second. If the keys
    // are still held when the delay ends, it is put off again.
    if (std::sqrt(sideways * sideways + upwards * upwards) > 0.5f)
      m_LockReleaseDelay = 1.0f;
    else
      switchTargetOrUnlock();
    return;
  }
  if (enemy == nullptr)
    return;
  if (type == 4u || type == 5u)
    updateTargetCameraPitch(enemyRef);
  updateHitZoneTargeting(enemyRef);
}
} // namespace Vantrel
