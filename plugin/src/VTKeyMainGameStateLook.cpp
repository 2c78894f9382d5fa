// Camera and look control of the key-driven state: dropping the lock-on and handing the
// camera back to its follow mode, the look keys as the limb-aim vector, finding a new target
// when the tracked one is lost, and the camera pitch on slopes and towards a locked target.

#include "VTKeyMainGameStateInput.h"

#include "TesselCoreCombat.h"
#include "TesselCoreModelComponent.h"
#include "TesselMath2.h"
#include "TesselUI3DShape.h"
#include "VTCameraNames.h"
#include "VTCombatHelper.h"
#include "VTGameplay.h"
#include "VTLimbHighlighting.h"
#include "VTPropertyNames.h"
#include "VTUI3DHealthBar.h"
#include "VTUIEnemyMarker.h"

#include <cmath>

namespace Vantrel
{
using namespace Tessel::Core;
using namespace KeyInput;
using Tessel::Foundation::NonRTTIAny;

namespace
{
const Name32 kFieldOfViewProperty(0xE019F2ACu);
const Name32 kCameraDistanceProperty(0xBD5CF08Fu);
const Name32 kCameraPitchProperty(0x83F6E9C6u);
const Name32 kLockSequence(0x3513732Cu);
const Name32 kEventTargetUnlocked(0x2D33B8EEu);
constexpr float kRadiansToDegrees = 57.29578f;

// A null controller is accepted, so callers can pass the result of a lookup straight in.
void clearAim(ActorControllerComponent* p_Actor)
{
  if (p_Actor == nullptr)
    return;
  p_Actor->setCurrentAimedBone(Name32());
  p_Actor->m_AimedBoneBlend = 0.0f;
}

// Whether the third-person camera is among the cameras the influence nodes blend, in any of
// the controller's slots.
bool hasThirdPersonSlot(const InfluenceNodeControllerComponent* p_Influence)
{
  if (p_Influence == nullptr)
    return false;
  for (uint32_t i = 0u; i < InfluenceNodeControllerComponent::kCameraInfluenceSlotCount; ++i)
  {
    // A slot can name two cameras, and a match on either one counts.
    const InfluenceNodeControllerComponent::CameraInfluenceSlot& slot = p_Influence->getCameraInfluenceSlot(i);
    if (slot.name == kThirdPersonCamera || slot.secondName == kThirdPersonCamera)
      return true;
  }
  return false;
}
} // namespace

// Drops the lock in a fixed order and can stop early, returning true: without a camera only the
// lock fields, the highlights and, in lock mode 1, the aim are reset, and with a movement that
// tracks nothing the marker, relock and health bar steps are skipped. A missing movement
// controller does not stop it, which is why movement is tested again further down. After a full
// run the result comes from the level's camera overrides, or is true when there are no gameplay
// rules.
bool MainGameState::unlockTarget(bool p_SetFollowType, bool p_KeepPreviousTarget, bool p_HideMarker, bool p_RememberAim)
{
  // 1. In lock mode "Always" each target keeps its aim for the next lock.
  if (m_LockMode == 1)
  {
    // This has to run before the aim is zeroed below. A mirrored x is flipped back before it is
    // stored, so a mirrored aim of (0.6, 0.2) is remembered as (-0.6, 0.2). Without p_RememberAim
    // the memory of every target is dropped, not just that of the current one.
    if (!p_RememberAim)
      m_TargetAimMemory.clear();
    else if (GameObject* locked = getLockedTarget())
      m_TargetAimMemory[locked->getName()] = {m_AimInputMirrored ? -m_AimInput[0] : m_AimInput[0], m_AimInput[1]};
  }
  // 2. to 4.
  if (!p_KeepPreviousTarget)
    m_PreviousLockedTarget = m_LockedTargetComponent;
  m_LockedTargetComponent = nullptr;
  m_LockLossTimer = 0.0f;
  CameraControllerComponent* camera = m_CameraController.getLive();
  if (camera != nullptr && !m_FinisherActive)
    camera->setLookAtDisplacement(glm::vec3(0.0f, 155.0f, 0.0f));
  LimbHighlighting::removeHighlights(LimbHighlighting::kAnyGroup, 1);
  m_FreeCameraOffset[0] = m_FreeCameraOffset[1] = 0.0f;
  // Done ahead of the camera check, so in this mode the aim is gone even when the function leaves
  // early. The cleared valid flag also decides which aim mode clearManualLookOffsets picks below.
  if (m_LockMode == 1)
  {
    m_AimInputValid = false;
    m_AimInput[0] = m_AimInput[1] = 0.0f;
  }
  // 5. and 6.
  if (camera == nullptr)
    return true;
  // 0.87266463 is 50 degrees in radians.
  if (CameraComponent* view = m_Camera.getLive())
    animateOnRealTime(view->getGameObject(), kFieldOfViewProperty, NonRTTIAny(0.87266463f, Name32("Float")), 0.35f, 0u);
  TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
  if (TimedActionSequenceInstance* sequence = sequences->getActionSequenceInstance(kLockSequence))
    sequences->cancelActionSequence(sequence);
  m_AimInput[0] = m_AimInput[1] = 0.0f;
  m_LastHitZone = -1;
  m_SecondHitZone = -1;
  clearManualLookOffsets();
  // 7. A movement that tracks nothing keeps the camera as it is.
  ActorControllerComponent* actor = m_PlayerActorController.getLive();
  ActorControllerComponent::MovementInstanceController* movement = actor != nullptr ? actor->getMovementInstanceController() : nullptr;
  if (movement != nullptr && movement->m_TrackedObject == nullptr)
    return true;
  // 8. to 10. The camera leaves the enemy and follows the player again.
  if (p_HideMarker)
  {
    if (UIEnemyMarker* marker = UIEnemyMarker::getInstancePtr())
      marker->setMarkerShapeVisible(false);
  }
  InfluenceNodeControllerComponent* influence = m_InfluenceNodeController.getLive();
  if (influence != nullptr)
    influence->setAdditionalRotationSmoothing(0.0f);
  m_AimSmoothing = 0.0f;
  m_InfluenceResetPending = true;
  m_InfluenceResetTimer = 0.5f;
  // A controller that is missing counts as having no such slot, so the camera still gets type 1
  // and its distance is still animated.
  if (!hasThirdPersonSlot(influence))
  {
    camera->setCameraControllerType(1u);
    animateOnRealTime(camera, kCameraDistanceProperty, NonRTTIAny(435.0f, Name32("Float")), 0.35f, 0u);
  }
  // Comes after the type 1 call above, so type 3 is what remains when both apply. It is also the
  // type updateSlopeCameraPitch needs to do its work.
  if (p_SetFollowType)
    camera->setCameraControllerType(3u);
  camera->m_EnemyNode = nullptr;
  // 11. and 12. What the movement tracked is the next relock candidate.
  GameObject* previousRelock = objectOf(m_RelockTarget);
  // The old candidate was read just before this, because the unlock event near the end is fired
  // for it and not for the object released now.
  m_RelockTarget = nullptr;
  applyCameraControllerSensitivity();
  if (movement != nullptr)
  {
    // The tracked object must be read before setTrackedObject clears it, or there would be nothing
    // left to relock.
    if (movement->m_TrackedObject != nullptr)
      m_RelockTarget = movement->m_TrackedObject->getComponent<NodeComponent>();
    movement->setTrackedObject(nullptr);
  }
  // 13. to 15.
  if (UI3DHealthBar* bar = UI3DHealthBar::getInstancePtr())
    bar->hideEnemyInfo();
  if (UIEnemyMarker* marker = UIEnemyMarker::getInstancePtr())
    marker->hideMarker();
  if (actor != nullptr)
    actor->setLookAtTargetName(Name32());
  m_TargetedHitZone = 0;
  m_RememberedHitZone = 0;
  for (uint8_t i = 0; i < m_HitZoneEntries.size(); ++i)
  {
    Tessel::UI3D::Shape* shape = m_HitZoneEntries[i].shape;
    if (Tessel::UI3D::Shape* child = shape != nullptr ? shape->getChildByIndex(0u) : nullptr)
      child->setAlphaValue(0.0f);
  }
  rebuildHitZoneEntries();
  updateTrackedPartMarkers();
  if (previousRelock != nullptr)
    fireEvent(kEventTargetUnlocked, new EventArgs(previousRelock, Name32(), 0u));
  clearAim(actor);
  // The drone carries an aim of its own, so it is cleared together with the player's.
  if (AIComponent* drone = m_PlayerDroneAI.getLive())
    clearAim(drone->getGameObject() != nullptr ? drone->getGameObject()->findComponent<ActorControllerComponent>() : nullptr);
  HardCodedGameplay* rules = HardCodedGameplay::getInstancePtr();
  return rules == nullptr || rules->applyLevelCameraOverrides(nullptr);
}

// Besides filling p_Out this keeps the hold timer running and may start m_LimbAimDelay, so the
// time passed in must be that of the current step. It reads m_AimInput but leaves storing a new
// aim to the caller.
void MainGameState::getLookInputVector(float (&p_Out)[2], bool p_KeepZero, float p_Seconds)
{
  // 1. An attack or the right-stick shift keeps the stored aim.
  if (virtualStatus(kAttackHorizontal) > 0.5f || virtualStatus(kAttackVertical) > 0.5f || virtualStatus(kShiftRightStick) > 0.5f)
  {
    p_Out[0] = m_AimInput[0];
    p_Out[1] = m_AimInput[1];
    return;
  }
  // 2. to 4.
  float x = virtualStatus(kLookRight) - virtualStatus(kLookLeft);
  float y = virtualStatus(kLookUp) - virtualStatus(kLookDown);
  const float length = std::sqrt(x * x + y * y);
  const float lastLength = std::sqrt(m_LastHitZoneInput[0] * m_LastHitZoneInput[0] + m_LastHitZoneInput[1] * m_LastHitZoneInput[1]);
  const bool pad = isPadInUse();
  // A stick on its way back to the centre should not count as aiming. Below 0.5 the hold always
  // restarts; between 0.5 and 0.75 it restarts only if the last hit zone input was longer. A
  // length of 0.6 after 0.9 restarts it, while 0.6 after 0.4 goes on counting.
  if (length < 0.5f || (length < 0.75f && lastLength > length))
  {
    m_LookHoldTime = 0.0f;
  }
  else
  {
    if (length > 1e-8f)
    {
      // Two keys at once give (1, 1) with length 1.41, which becomes (0.71, 0.71), so diagonals
      // are no stronger than single directions.
      x /= length;
      y /= length;
    }
    // Holding block on the pad freezes the hold time rather than resetting it, unless the duck hop
    // is bound to the move keys.
    const bool blockHeld = pad && !m_DuckHopBoundToMoveKeys && virtualStatus(kAttackBlock) > 0.0f;
    if (!m_PadDirectionalSkill && !blockHeld)
      m_LookHoldTime += p_Seconds;
  }
  // 5. and 6.
  float v[2] = {x + m_ManualLookOffset[0], y - m_ManualLookOffset[1]};
  // The manual offsets are already added in, so the flips turn them together with the keys.
  if (!m_LimbTargetSyncedToCamVert)
    v[1] = -v[1];
  if (!m_LimbTargetSyncedToCamHorz)
    v[0] = -v[0];
  // A zero vector has no direction. Once an aim is valid it is replaced by (0, -1), unless the
  // caller asks to see the zero.
  if (!p_KeepZero && v[0] * v[0] + v[1] * v[1] < 1e-12f && m_AimInputValid)
    v[1] = -1.0f;
  // 7. On the pad the stick has to be held a moment before it aims.
  if (pad)
  {
    // The default of 0.001 passes as soon as any hold time has built up. A restarted hold has time
    // 0 and fails either threshold, so the stored aim is returned for it.
    float threshold = m_RightStickLocksEnemies ? 0.25f : 0.001f;
    const NodeComponent* target = m_LockedTargetComponent.getLive();
    if (target != nullptr && threshold < 0.01f && m_Player != nullptr && target->getGameObject() != nullptr)
    {
      const glm::vec3 offset = target->getGameObject()->getWorldPosition() - m_Player->getWorldPosition();
      // Compares squared lengths: 250000 is 500 units squared. Close to the target the short
      // threshold is raised to 0.05, while the 0.25 one is left alone.
      if (glm::dot(offset, offset) < 250000.0f)
        threshold = 0.05f;
    }
    if (threshold > m_LookHoldTime)
    {
      p_Out[0] = m_AimInputValid ? m_AimInput[0] : 0.0f;
      p_Out[1] = m_AimInputValid ? m_AimInput[1] : 0.0f;
      return;
    }
    // Only the first aim at a locked target starts the delay, and a delay already running is not
    // restarted.
    if (m_LockMode == 1 && !(m_LimbAimDelay > 0.0f) && getLockedTarget() != nullptr && !m_AimInputValid)
      m_LimbAimDelay = 0.001f;
  }
  // 8.
  p_Out[0] = v[0];
  p_Out[1] = v[1];
}

// Turns a direction into an angle from 0 up to a full turn, with up as zero and growing
// counterclockwise: up (0, 1) gives 0, left (-1, 0) gives 1.57, down (0, -1) gives 3.14 and right
// (1, 0) gives 4.71.
void MainGameState::getAngleFromDirection(float& p_Out, const float (&p_Direction)[2])
{
  // A vector too short to have a direction is treated as up and so ends at 0.
  float angle = 1.5707964f;
  if (!(std::fabs(p_Direction[0]) < 1e-5f && std::fabs(p_Direction[1]) < 1e-5f))
  {
    angle = std::atan2(p_Direction[1], p_Direction[0]);
    if (angle < 0.0f)
      angle += 6.2831855f;
  }
  // Adding three quarters of a turn moves the zero from right to up. The angle is at most one turn
  // before this, so a single subtraction brings it back into range.
  angle += 4.712389f;
  if (angle >= 6.2831855f)
    angle -= 6.2831855f;
  p_Out = angle;
}

bool MainGameState::relockNearestTarget()
{
  const ActorControllerComponent* actor = m_PlayerActorController.getLive();
  const ActorControllerComponent::MovementInstanceController* movement = actor != nullptr ? actor->getMovementInstanceController() : nullptr;
  // While something is still tracked, the call only unlocks and leaves that object as the relock
  // candidate; a search needs a movement that tracks nothing.
  if (movement == nullptr || movement->m_TrackedObject != nullptr)
    return unlockTarget(true, true, true, false);
  // The narrow search reaches far, 3000 units within 1.178 radians or 67.5 degrees. Only if it
  // fails is the full circle tried, within 500 units.
  return lockOnNearestTarget(3000.0f, Tessel::Math2::Radian(1.1780972f), false) ||
         lockOnNearestTarget(500.0f, Tessel::Math2::Radian(6.2831855f), true);
}

// Returns the size of the x offset, or that of y when x is negligible. If both are within 1e-6, no
// state is touched.
float MainGameState::clearManualLookOffsets()
{
  float offset = std::fabs(m_ManualLookOffset[0]);
  if (offset <= 1e-6f)
    offset = std::fabs(m_ManualLookOffset[1]);
  if (offset <= 1e-6f)
    return offset;
  m_ManualLookOffset[0] = 0.0f;
  m_LockedLookIdleTime = 0.0f;
  m_HitZoneAimMode = m_AimInputValid ? 0 : 3;
  m_AimInputMirrored = false;
  return offset;
}

void MainGameState::updateSlopeCameraPitch(float p_Seconds)
{
  const CharacterControllerComponent* character = m_Player != nullptr ? m_Player->findComponent<CharacterControllerComponent>() : nullptr;
  CameraControllerComponent* camera = m_CameraController.getLive();
  if (character == nullptr || camera == nullptr)
    return;
  // 1. A pause counts down only while the camera follows.
  const bool following = camera->getCameraControllerType() == 3u;
  if (m_SlopePitchPause > 0.0f)
  {
    if (following)
      m_SlopePitchPause -= p_Seconds;
    // The step in which the pause runs out still ends here, so the pitch moves again from the next
    // call.
    return;
  }
  // 2. and 3. The slope the player walks along, forward or back.
  const glm::vec3& velocity = character->getCurrentVelocity();
  // The keys give the vertical speed its sign, so backing up a hill reads as going down. With
  // neither key or both held, the slope is 0.
  glm::vec3 u(velocity.x, (virtualStatus(kMoveForward) - virtualStatus(kMoveBackward)) * velocity.y, velocity.z);
  const float length = glm::length(u);
  if (length > 1e-8f)
    u /= length;
  // A player standing still has a zero vector, which would otherwise divide by zero below.
  if (u.z == 0.0f || !following)
    return;
  const float slope = Tessel::Math2::asin(u.y / std::sqrt(u.x * u.x + u.z * u.z)).valueRadians();
  // Level ground aims for 10 degrees and a climb lowers that: a slope of 0.2 radians gives 0.1745
  // - 0.132 = 0.0425, about 2.4 degrees.
  const float target = 0.17453292f - 0.66f * slope;
  const float change = camera->getDesiredPitch() / kRadiansToDegrees - target;
  // The spring's step grows with the player's speed, not with the frame time.
  constexpr float kOmega = 8.0f;
  const float dt = 0.001f * length;
  const float k = kOmega * dt;
  // Approximates exp(-k) without calling it: for k = 1 it gives 1 / 2.715 = 0.368. It stays
  // between 0 and 1, so a long step cannot overshoot through this factor.
  const float e = 1.0f / (1.0f + k + 0.48f * k * k + 0.235f * k * k * k);
  // Needs the velocity of the previous call, so it must be computed before the next line replaces
  // it.
  const float step = (m_SlopePitchVelocity + kOmega * change) * dt;
  m_SlopePitchVelocity = (m_SlopePitchVelocity - kOmega * step) * e;
  camera->setDesiredPitch((target + (change + step) * e) * kRadiansToDegrees);
}

void MainGameState::updateTargetCameraPitch(WeakPtr<NodeComponent> p_Target)
{
  const NodeComponent* node = p_Target.getLive();
  GameObject* target = node != nullptr ? node->getGameObject() : nullptr;
  CameraControllerComponent* camera = m_CameraController.getLive();
  if (target == nullptr || camera == nullptr || m_Player == nullptr)
    return;
  // 1. and 2.
  glm::vec3 point(m_TargetPitchPoint[0], m_TargetPitchPoint[1], m_TargetPitchPoint[2]);
  // A pitch point of zero means none is set, and the target's own position is used.
  if (glm::dot(point, point) < 1e-12f)
    point = target->getWorldPosition();
  const float height = camera->getLookAtDisplacement().y;
  const glm::vec3 player = m_Player->getWorldPosition();
  // The height difference is part of this length and cannot exceed it, which keeps the ratio given
  // to asin below between -1 and 1.
  const float distance = glm::length(glm::vec3(point.x, point.y + height, point.z) - player);
  const ModelComponent* model = target->findComponent<ModelComponent>();
  const float bulk = model != nullptr ? 0.25f * model->getBoundingBoxHeight() - 35.0f : 0.0f;
  const float blend = std::max(distance - 100.0f, 0.0f) / 900.0f;
  // Blends from 30 degrees, less a quarter degree per unit of bulk, at 100 units to 15 degrees at
  // 1000. A model 180 high has bulk 10, so at 550 units the blend is 0.5 and the pitch (27.5 + 15)
  // / 2 = 21.25 degrees, before the height correction.
  float pitch = distance >= 1000.0f ? 0.2617994f : (1.0f - blend) * (0.5235988f - 0.004363323f * bulk) + blend * 0.2617994f;
  // 3. and 4.
  pitch -= Tessel::Math2::asin((point.y + height - player.y) / std::max(distance, 1200.0f)).valueRadians();
  // An animation still running on the pitch would compete with the value set below.
  camera->stopAnimatingProperty(kCameraPitchProperty);
  const ActorControllerComponent* actor = m_PlayerActorController.getLive();
  const ActorControllerComponent::MovementInstanceController* movement = actor != nullptr ? actor->getMovementInstanceController() : nullptr;
  // 114.59156 is twice the usual factor, so a pitch of 15 degrees is set as 30 when nothing is
  // tracked.
  if (movement != nullptr)
    camera->setDesiredPitch(movement->m_TrackedObject != nullptr ? pitch * kRadiansToDegrees : pitch * 114.59156f);
}

uint32_t MainGameState::selectHitZoneFromLook()
{
  const CameraControllerComponent* camera = m_CameraController.getLive();
  const NodeComponent* enemy = camera != nullptr ? camera->getEnemyNodeComponent().getLive() : nullptr;
  if (enemy == nullptr || enemy->getGameObject() == nullptr)
    return 0u;
  // The swing is passed as zero and the scratch result is dropped; the aim is the only direction
  // supplied.
  const float swing[2] = {0.0f, 0.0f};
  int32_t scratch = 0;
  return CombatHelper::selectHitZoneByDirection(enemy->getGameObject(), m_Player, true, m_AimInput, swing, &scratch);
}

// Reads what the movement tracks, not m_LockedTargetComponent. The two can differ, since
// unlockTarget without a camera clears the component but not the tracked object.
GameObject* MainGameState::getLockedTargetStrict() const
{
  const ActorControllerComponent* actor = m_PlayerActorController.getLive();
  const ActorControllerComponent::MovementInstanceController* movement = actor != nullptr ? actor->getMovementInstanceController() : nullptr;
  return movement != nullptr ? movement->m_TrackedObject : nullptr;
}
} // namespace Vantrel
